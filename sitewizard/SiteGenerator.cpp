// The site generator: the pages of the site made from the template files by
// replacing placeholder words and removing or repeating marked blocks.
#include "sitewizard/DoravelDlg.h"

#include "sitewizard/ButtonTitle.h"
#include "sitewizard/SiteFiles.h"
#include "sitewizard/SiteResources.h"
#include "sitewizard/SiteText.h"
#include "sitewizard/VideoFilePropReader.h"

#include "uiext/RegistryAndFileHelpers.h"

#include <windows.h>

#include <cstring>
#include <functional>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

// The buffer starts zeroed, so a string that cannot be loaded comes back empty; a text longer than
// 1023 bytes is cut.
std::string LoadText(UINT id)
{
    char buffer[1024] = {};
    LoadStringA(nullptr, id, buffer, sizeof buffer);
    return buffer;
}

using Placeholders = std::vector<std::pair<std::string_view, std::string>>;

// Fills the placeholders in one pass over the template: at each place the
// first placeholder of the list that stands there is replaced, so a longer
// placeholder listed first wins over one that begins it, and no inserted
// text is read again as a placeholder.
std::string FillPlaceholders(const std::string& text, const Placeholders& placeholders)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    size_t at = 0;
    while (at < text.size()) {
        // Jumps to the next "_", since a placeholder can only be recognised if it begins with one.
        size_t next = text.find('_', at);
        if (next == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, next - at);
        at = next;
        bool replaced = false;
        for (const auto& [name, value] : placeholders) {
            // Near the end of the text compare sees fewer characters than the name has and reports
            // a difference, so no bounds check is needed.
            if (text.compare(at, name.size(), name) == 0) {
                out += value;
                at += name.size();
                replaced = true;
                break;
            }
        }
        // An underscore that starts no placeholder is copied and passed by one character, so in
        // "x__INSERT_TITLE_TEXT_" the first "_" stays and the second begins the placeholder.
        if (!replaced)
            out += text[at++];
    }
    return out;
}

// The text between the first `begin` and the first `end` after it, with
// both positions, or false when either is missing.
bool FindBlock(const std::string& text, std::string_view begin, std::string_view end, size_t* blockBegin,
               size_t* blockEnd)
{
    size_t from = text.find(begin);
    if (from == std::string::npos)
        return false;
    // The search starts behind the begin marker, so an end marker standing earlier in the text is
    // ignored. The positions handed back include both markers, and they are written only on
    // success.
    size_t to = text.find(end, from + begin.size());
    if (to == std::string::npos)
        return false;
    *blockBegin = from;
    *blockEnd = to + end.size();
    return true;
}

// Succeeds only when the whole file was read; on failure *text keeps its old content. An empty
// file is a success with empty text.
bool ReadWholeFile(const std::string& path, std::string* text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size {};
    // The limit of 1 GiB keeps the size within the DWORD that ReadFile takes.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart < (1 << 30);
    std::string bytes;
    if (ok) {
        bytes.resize(size_t(size.QuadPart));
        DWORD read = 0;
        ok = bytes.empty()
            || (ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size());
    }
    // Closed before the result is looked at, so success and failure both release the handle.
    CloseHandle(file);
    if (!ok)
        return false;
    // A template is text up to its first zero byte.
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    *text = std::move(bytes);
    return true;
}

} // namespace

void CDoravelDlg::ShowError(UINT id, const std::string& path) const
{
    std::string format = LoadText(id);
    // The path is put in by hand rather than by a printf function, so a "%" in it is shown as it
    // is. Only the first "%s" is replaced, and a message without one is shown unchanged.
    std::string text = format;
    size_t at = format.find("%s");
    if (at != std::string::npos)
        text = format.substr(0, at) + path + format.substr(at + 2);
    std::string caption = LoadText(IDS_SITE_PRODUCT_NAME);
    MessageBoxA(m_hOwner, text.c_str(), caption.c_str(), MB_OK | MB_ICONHAND);
}

namespace {

// The generator's work on one run: reading templates, writing and copying
// site files, each failure shown once.
class SiteWriter {
public:
    // Both folders are put directly in front of file names and must end with a separator. The
    // callback shows the failures, so callers of the methods below only have to return false.
    SiteWriter(std::string templateFolder, std::string destination, std::function<void(UINT, const std::string&)> error)
        : m_templates(std::move(templateFolder))
        , m_destination(std::move(destination))
        , m_error(std::move(error))
    {
    }

    // The template's real name in the template folder (its own case), or
    // the asked name when there is no such file.
    std::string TemplateName(const std::string& name) const
    {
        // The spelling matters beyond finding the file: GenerateMenuFrames also writes its pages
        // under the name returned here.
        std::string found = FindFileNoCase(m_templates, name);
        return found.empty() ? name : FileNameOf(found);
    }

    bool ReadTemplate(const std::string& name, std::string* text) const
    {
        std::string path = m_templates + TemplateName(name);
        if (ReadWholeFile(path, text))
            return true;
        m_error(IDS_SITE_FILE_NOT_READ, path);
        return false;
    }

    bool WriteSiteFile(const std::string& name, const std::string& text) const
    {
        std::string path = m_destination + name;
        // A plain write: a page of the site is made again on every build,
        // and flushing each to the disk would make a large site slow.
        HANDLE file
            = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            // A write that stores fewer bytes than asked, as on a full disk, counts as a failure.
            BOOL ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
            // CloseHandle stands first in the condition so that the handle is closed even when the
            // write failed.
            if (CloseHandle(file) && ok)
                return true;
        }
        m_error(IDS_SITE_FILE_NOT_WRITTEN, path);
        return false;
    }

    // Copies a file the site needs; a failure names the site file.
    bool Copy(const std::string& source, const std::string& name) const
    {
        std::string target = m_destination + name;
        // FALSE lets the copy replace an existing file, so a site can be built again into the same
        // folder.
        if (CopyFileA(source.c_str(), target.c_str(), FALSE))
            return true;
        m_error(IDS_SITE_FILE_NOT_WRITTEN, target);
        return false;
    }

    // Copies a file only when it exists; one that exists must arrive.
    bool CopyIfPresent(const std::string& source, const std::string& name) const
    {
        // A missing source gives true, so callers stop only when a file that is there could not be
        // copied.
        return !FileExists(source.c_str()) || Copy(source, name);
    }

    const std::string& templates() const { return m_templates; }
    const std::string& destination() const { return m_destination; }

private:
    std::string m_templates;
    std::string m_destination;
    std::function<void(UINT, const std::string&)> m_error;
};

// Looks for the dot in the file name only: C:\a.b\clip with ".flv" gives C:\a.b\clip.flv, not a
// cut at the folder's dot. The extension is passed with its dot.
std::string ReplaceExtension(const std::string& path, const std::string& extension)
{
    std::string name = FileNameOf(path);
    size_t dot = name.rfind('.');
    std::string base
        = path.substr(0, path.size() - name.size()) + (dot == std::string::npos ? name : name.substr(0, dot));
    return base + extension;
}

} // namespace

bool CDoravelDlg::GenerateVideoPages(const char* destination)
{
    // Stops at the first video that fails; pages and copies made for the earlier ones stay in the
    // destination.
    for (int i = 0; i < m_wndPage5.GetVideoCount(); ++i)
        if (!GenerateVideoPage(destination ? destination : "", i))
            return false;
    return true;
}

// Copies one video with its companion files, works out the size of its player and writes its page,
// plus a full-size page for swf. The copy has to come first because the size is read from it.
bool CDoravelDlg::GenerateVideoPage(const std::string& destination, int index)
{
    SiteWriter site(TemplateFolder(), destination, [this](UINT id, const std::string& path) { ShowError(id, path); });
    std::string video = m_wndPage5.GetVideoFile(index);
    if (!FileExists(video.c_str())) {
        ShowError(IDS_SITE_VIDEO_MISSING, video);
        return false;
    }

    // clip.swf at index 2 gives the copy clip_2.swf, the base clip_2 and the page clip_2.htm.
    // GenerateMenuFrames derives its links the same way, so a change to this naming must be made
    // in both places.
    std::string copyName = VideoCopyName(video, index);
    size_t dot = copyName.rfind('.');
    std::string base = dot == std::string::npos ? copyName : copyName.substr(0, dot);
    std::string fileName = FileNameOf(video);
    size_t videoDot = fileName.rfind('.');
    std::string extension = videoDot == std::string::npos ? std::string() : fileName.substr(videoDot + 1);
    bool swf = strcasecmp(extension.c_str(), "swf") == 0;
    bool gif = strcasecmp(extension.c_str(), "gif") == 0;

    if (!site.Copy(video, copyName))
        return false;
    if (swf) {
        // The control bar keeps its name, while an .flv beside the video is renamed to the copy's
        // base, such as clip_2.flv.
        if (!site.CopyIfPresent(FolderOf(video) + "ctrlbar.swf", "ctrlbar.swf")
            || !site.CopyIfPresent(ReplaceExtension(video, ".flv"), base + ".flv"))
            return false;
    }
    // The source is looked up in any letter case, but the copy gets exactly the lower-case name
    // given here.
    for (const char* picture : { "fullscreen.bmp", "close.bmp" })
        if (!site.CopyIfPresent(site.templates() + site.TemplateName(picture), picture))
            return false;

    int pageWidth = m_wndPage2.GetPageWidth();
    int ownWidth = 0;
    int ownHeight = 0;
    CVideoFilePropReader reader;
    // A reader that succeeds with a zero width or height is treated like one that fails, which
    // also keeps the division below away from zero on this path.
    if (reader.ReadVideoSize((destination + copyName).c_str()) && reader.m_iWidth > 0 && reader.m_iHeight > 0) {
        ownWidth = reader.m_iWidth;
        ownHeight = reader.m_iHeight;
    } else {
        ownWidth = pageWidth;
        // Starting values in the ratio 4:3 for the question to the user: a page width of 1024
        // gives 768.
        ownHeight = pageWidth * 3 / 4;
        AskVideoDimensions(m_hOwner, video.c_str(), &ownWidth, &ownHeight);
    }

    // The scaled size is kept apart from the video's own, which the full-size swf page still
    // needs.
    int width = ownWidth;
    int height = ownHeight;
    int widest = pageWidth == 1024 ? 800 : 600;
    if (width > widest) {
        width = widest;
        // On a page 1024 wide a video of 1600 by 1200 becomes 800 by 600. The division is done in
        // double, as an integer 800 / 1600 would be 0. A video that is not too wide keeps its
        // size, whatever its height.
        height = int(double(widest) / ownWidth * ownHeight);
    }

    std::string pageTemplate;
    if (swf) {
        pageTemplate = "flashplayer_embed_videoframe.htm";
        if (!site.CopyIfPresent(m_strProgramFolder + "SwfEmbedFiles/flash_embed.js", "flash_embed.js"))
            return false;
    } else if (gif) {
        pageTemplate = "gif_embed_videoframe.htm";
    } else {
        pageTemplate = "mediaplayer_embed_videoframe.htm";
        // Added after the scaling, so the controls keep their full height: a picture height of 600
        // gives a player height of 646.
        height += 46; // the player's controls
    }

    auto fill = [&](const std::string& text, int w, int h, bool withScripts) {
        Placeholders values = {
            { "_INSERT_PLAYER_WIDTH_", std::to_string(w) },
            { "_INSERT_PLAYER_HEIGHT_", std::to_string(h) },
            { "_INSERT_HALF_PLAYER_WIDTH_", std::to_string(w / 2) },
            { "_INSERT_HALF_PLAYER_HEIGHT_", std::to_string(h / 2) },
            { "_INSERT_LOCALIZED_FULL_SCREEN_TEXT_", HtmlEncodeText(LoadText(IDS_SITE_FULL_SCREEN)) },
            { "_INSERT_LOCALIZED_CLOSE_TEXT_", HtmlEncodeText(LoadText(IDS_SITE_CLOSE)) },
        };
        // Without scripts these two placeholders are not in the list, and one that stood in the
        // template would remain as text.
        if (withScripts) {
            values.push_back(
                { "_INSERT_START_PLAYBACK_TO_GO_FULLSCREEN_", ScriptEncodeText(LoadText(IDS_SITE_START_PLAYBACK)) });
            values.push_back(
                { "_INSERT_ONLY_FULLSCREEN_ON_IE_", ScriptEncodeText(LoadText(IDS_SITE_FULL_SCREEN_IE_ONLY)) });
        }
        // Has to come before the shorter name in the next entry, which is its beginning. In the
        // other order the page would get "clip_2.swfWITHOUT_EXTENSION_".
        values.push_back({ "_INSERT_VIDEO_FILE_NAME_WITHOUT_EXTENSION_", base });
        values.push_back({ "_INSERT_VIDEO_FILE_NAME_", copyName });
        return FillPlaceholders(text, values);
    };

    std::string text;
    // The operands run from left to right, so the template is in `text` before fill reads it.
    if (!site.ReadTemplate(pageTemplate, &text) || !site.WriteSiteFile(base + ".htm", fill(text, width, height, true)))
        return false;
    if (swf) {
        // The full-size page uses the video's own width and height, without the limit applied
        // above.
        if (!site.ReadTemplate("flashplayer_embed_fullscreen_videoframe.htm", &text)
            || !site.WriteSiteFile(base + "_fullscreen.htm", fill(text, ownWidth, ownHeight, false)))
            return false;
    }
    return true;
}

// Writes the menu frame, the title frame, the title page and the frameset, then copies the style's
// remaining files. It returns at the first failure and leaves what was already written; a missing
// style gives false without a message.
bool CDoravelDlg::GenerateMenuFrames(const char* destinationFolder)
{
    std::string style = m_wndPage3.GetTemplateName();
    if (style.empty())
        return false;
    SiteWriter site(TemplateFolder(), destinationFolder ? destinationFolder : "",
                    [this](UINT id, const std::string& path) { ShowError(id, path); });
    // Encoded once here because three of the pages insert it.
    const std::string title = HtmlEncodeText(m_wndPage4.GetTitle());

    // The side frame: the menu.
    std::string sideName = site.TemplateName(style + "_sideframe.htm");
    std::string text;
    if (!site.ReadTemplate(sideName, &text))
        return false;
    // The fixed texts go in before the video titles, so a placeholder word typed into a title is
    // not replaced by these calls.
    ReplaceAll(text, "_INSERT_HOME_BUTTON_TEXT_", HtmlEncodeText(LoadText(IDS_SITE_HOME)));
    size_t begin = 0;
    size_t end = 0;
    if (m_wndPage7.IsGetFlashOptionOn()) {
        // With the option on only the markers go and the button between them stays; otherwise the
        // block is erased together with its markers.
        ReplaceAll(text, "_GET_FLASH_BUTTON_BLOCK_BEGIN_", "");
        ReplaceAll(text, "_GET_FLASH_BUTTON_BLOCK_END_", "");
        ReplaceAll(text, "_INSERT_GET_FLASH_PLAYER_TEXT_", HtmlEncodeText(LoadText(IDS_SITE_GET_FLASH_PLAYER)));
    } else if (FindBlock(text, "_GET_FLASH_BUTTON_BLOCK_BEGIN_", "_GET_FLASH_BUTTON_BLOCK_END_", &begin, &end)) {
        text.erase(begin, end - begin);
    } else {
        // A template without the expected block is reported with the same message as one that
        // cannot be read.
        ShowError(IDS_SITE_FILE_NOT_READ, site.templates() + sideName);
        return false;
    }
    const std::string_view buttonBegin = "_BUTTON_BLOCK_BEGIN_";
    const std::string_view buttonEnd = "_BUTTON_BLOCK_END_";
    // This search must follow the Flash step: "_GET_FLASH_BUTTON_BLOCK_BEGIN_" ends with the very
    // marker looked for here, so a Flash block still in place could be taken for the video button.
    // Erasing it later would also shift the positions found.
    if (!FindBlock(text, buttonBegin, buttonEnd, &begin, &end)) {
        ShowError(IDS_SITE_FILE_NOT_READ, site.templates() + sideName);
        return false;
    }
    // Cuts out what lies between the markers. With `begin` at 1, a one-character pattern and
    // markers of 20 and 18 characters, `end` is 40, and the result starts at 21 with length 40 -
    // 18 - 1 - 20 = 1.
    std::string pattern = text.substr(begin + buttonBegin.size(), end - buttonEnd.size() - begin - buttonBegin.size());
    std::string buttons;
    // One fitter for the chosen style serves all buttons.
    ButtonTitleFitter fitter(style);
    for (int i = 0; i < m_wndPage5.GetVideoCount(); ++i) {
        std::string copyName = VideoCopyName(m_wndPage5.GetVideoFile(i), i);
        size_t dot = copyName.rfind('.');
        std::string page = (dot == std::string::npos ? copyName : copyName.substr(0, dot)) + ".htm";
        std::string whole = TrimBlanks(m_wndPage5.GetVideoTitle(i));
        buttons += FillPlaceholders(pattern,
                                    {
                                        { "_INSERT_VIDEO_PAGE_FILENAME_", page },
                                        { "_INSERT_VIDEO_TITLE_", HtmlEncodeText(fitter.Fit(whole)) },
                                        { "_INSERT_FULL_VIDEO_TITLE_", HtmlEncodeText(whole) },
                                    });
    }
    // The whole block, markers included, gives way to the buttons; without videos it simply
    // disappears.
    text.replace(begin, end - begin, buttons);
    if (!site.WriteSiteFile(sideName, text))
        return false;

    // The top frame: the site's title.
    std::string topName = site.TemplateName(style + "_topframe.htm");
    if (!site.ReadTemplate(topName, &text))
        return false;
    ReplaceAll(text, "_INSERT_TOP_TITLE_", title);
    if (!site.WriteSiteFile(topName, text))
        return false;

    // The title page, with or without its picture.
    std::string titlePageName = site.TemplateName(style + "_videoframe.htm");
    if (!site.ReadTemplate(titlePageName, &text))
        return false;
    std::string picture = m_wndPage4.GetPictureFilePath();
    // The copy and the link in the page both use this cleaned name, so they agree even when the
    // user's file name has characters unfit for a link.
    std::string pictureName = picture.empty() ? std::string() : SafeSiteName(FileNameOf(picture));
    if (!picture.empty()) {
        ReplaceAll(text, "_IMAGE_BLOCK_BEGIN_", "");
        ReplaceAll(text, "_IMAGE_BLOCK_END_", "");
        if (!site.Copy(picture, pictureName))
            return false;
    } else if (FindBlock(text, "_IMAGE_BLOCK_BEGIN_", "_IMAGE_BLOCK_END_", &begin, &end)) {
        // Removes the picture's placeholder along with its block, which is why the list below
        // names the picture only when there is one.
        text.erase(begin, end - begin);
    } else {
        ShowError(IDS_SITE_FILE_NOT_READ, site.templates() + titlePageName);
        return false;
    }
    std::string description = HtmlEncodeText(m_wndPage4.GetDescription());
    // Runs after the encoding; the other way round the inserted break tags would be encoded too
    // and show up as text.
    ReplaceAll(description, "\r\n", "<br>");
    Placeholders titlePage = { { "_INSERT_TITLE_TEXT_", title }, { "_INSERT_DESCRIPTION_TEXT_", description } };
    if (!picture.empty())
        titlePage.push_back({ "_INSERT_IMAGE_FILE_NAME_", pictureName });
    // A single pass for all the values, so a description that contains the word
    // "_INSERT_TITLE_TEXT_" keeps it as typed.
    text = FillPlaceholders(text, titlePage);
    if (!site.WriteSiteFile(titlePageName, text))
        return false;

    // The frameset, the site's first page.
    std::string framesetName = site.TemplateName(style + "_frameset.htm");
    if (!site.ReadTemplate(framesetName, &text))
        return false;
    ReplaceAll(text, "_INSERT_TITLE_TEXT_", title);
    // The frameset is written under a fixed name, not its template's, so that a web server can
    // find it as the start page.
    if (!site.WriteSiteFile("index.htm", text))
        return false;
    // Web servers differ in the name they look for in a folder, so the same page is also stored as
    // default.htm.
    if (!CopyFileA((site.destination() + "index.htm").c_str(), (site.destination() + "default.htm").c_str(), FALSE)) {
        ShowError(IDS_SITE_FILE_NOT_WRITTEN, site.destination() + "default.htm");
        return false;
    }

    // The style's other files: pictures, style sheets, the thumbnail.
    for (const std::string& name : ListFilesWithPrefix(site.templates(), style)) {
        // Three of these pages already stand in the destination, filled in, under the same names,
        // and copying the raw templates would overwrite them. The frameset was written as
        // index.htm and its template is not needed.
        if (strcasecmp(name.c_str(), sideName.c_str()) == 0 || strcasecmp(name.c_str(), topName.c_str()) == 0
            || strcasecmp(name.c_str(), titlePageName.c_str()) == 0
            || strcasecmp(name.c_str(), framesetName.c_str()) == 0)
            continue;
        if (!site.Copy(site.templates() + name, name))
            return false;
    }
    return true;
}
