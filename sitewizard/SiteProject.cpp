// The site project file: an INI file of three sections written and read
// through the private-profile functions.
#include "sitewizard/DoravelDlg.h"

#include "sitewizard/ProfileText.h"
#include "sitewizard/SiteFiles.h"
#include "sitewizard/SiteResources.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

const char kDesign[] = "TemplateDesign";
const char kTitlePage[] = "TitlePage";
const char kVideos[] = "VideoFiles";

// The value of a key, at most `limit` characters of it.
std::string ReadValue(const char* section, const char* key, size_t limit, const char* file)
{
    std::string buffer(limit + 1, '\0');
    DWORD length = GetPrivateProfileStringA(section, key, "", buffer.data(), DWORD(buffer.size()), file);
    buffer.resize(length);
    return buffer;
}

// The videos the wizard offers to add, by their extension in any case.
bool IsOfferedVideo(const std::string& path)
{
    std::string name = FileNameOf(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const char* extension = name.c_str() + dot;
    for (const char* offered : { ".avi", ".wmv", ".swf", ".gif" })
        if (strcasecmp(extension, offered) == 0)
            return true;
    return false;
}

} // namespace

CDoravelDlg::CDoravelDlg(std::string programFolder)
    : CCustomBackgroundDlg(IDD, nullptr)
    , m_strProgramFolder(programFolder.empty() ? ProgramFolder() : std::move(programFolder))
{
    m_wndPage3.SetTemplateFolder(TemplateFolder());
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(128));
}

bool CDoravelDlg::SaveProject(const char* path)
{
    if (!path || !*path)
        return false;
    // The old file stays until the new one is complete: a save that fails
    // half way must not cost the user the project saved before.
    std::string temporary = std::string(path) + ".tmp";
    DeleteFileA(temporary.c_str());
    const char* file = temporary.c_str();

    bool written = true;
    auto write = [&](const char* section, const char* key, const std::string& value) {
        if (written)
            written = WritePrivateProfileStringA(section, key, value.c_str(), file) != FALSE;
    };
    write(kDesign, "PageWidth", std::to_string(m_wndPage2.GetPageWidth()));
    write(kDesign, "TemplateName", m_wndPage3.GetTemplateName());
    write(kTitlePage, "TitleText", EncodeProfileText(m_wndPage4.GetTitle()));
    write(kTitlePage, "DescriptionText", EncodeProfileText(m_wndPage4.GetDescription()));
    write(kTitlePage, "PictureFilePath", EncodeProfileText(m_wndPage4.GetPictureFilePath()));
    for (int i = 0; i < m_wndPage5.GetVideoCount(); ++i) {
        std::string number = std::to_string(i + 1);
        write(kVideos, ("VideoFile" + number).c_str(), m_wndPage5.GetVideoFile(i));
        write(kVideos, ("VideoTitle" + number).c_str(), EncodeProfileText(m_wndPage5.GetVideoTitle(i)));
    }
    if (written && MoveFileExA(file, path, MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileA(file);
    return false;
}

void CDoravelDlg::LoadProject(const char* path, std::vector<std::string>* skipped)
{
    std::string project = path ? path : "";
    const char* file = project.c_str();

    m_strCaption = std::string("Pellicade - ") + FileNameOf(project);
    char product[64] = {};
    if (LoadStringA(nullptr, IDS_SITE_PRODUCT_NAME, product, sizeof product) > 0)
        m_strCaption = std::string(product) + " - " + FileNameOf(project);

    m_wndPage2.SetPageWidth(int(GetPrivateProfileIntA(kDesign, "PageWidth", -1, file)));

    std::string style = ReadValue(kDesign, "TemplateName", 255, file);
    if (!style.empty())
        m_wndPage3.SetTemplateName(style);

    // A decoded "|0|" ends the text where it stands, as it would in a C
    // string.
    m_wndPage4.SetTitle(DecodeProfileText(ReadValue(kTitlePage, "TitleText", 1999, file)).c_str());
    m_wndPage4.SetDescription(DecodeProfileText(ReadValue(kTitlePage, "DescriptionText", 9999, file)).c_str());
    m_wndPage4.SetPictureFilePath(DecodeProfileText(ReadValue(kTitlePage, "PictureFilePath", 259, file)).c_str());

    if (strcasecmp(project.c_str(), m_strLastLoadedProject.c_str()) != 0) {
        m_strLastLoadedProject = project;
        m_wndPage5.ClearVideos();
        for (int i = 1;; ++i) {
            std::string number = std::to_string(i);
            std::string video = ReadValue(kVideos, ("VideoFile" + number).c_str(), 259, file);
            if (video.empty())
                break;
            std::string title = ReadValue(kVideos, ("VideoTitle" + number).c_str(), 999, file);
            // A project from someone else could name any file under a
            // harmless title, which the build would then publish.
            if (!IsOfferedVideo(video)) {
                if (skipped)
                    skipped->push_back(video);
                continue;
            }
            m_wndPage5.AddVideo(video, DecodeProfileText(title).c_str());
        }
    }
    m_wndPage6.SetProjectPath(project);
}
