/*
 * Exports a titled series of pictures as a WordprocessingML package and opens the result.
 * ExportToWord picks the styles, saves a document without paragraphs to try the path, then adds
 * the title and a block of paragraphs per picture before it saves again. LoadPicture turns a file
 * into PNG bytes and a pixel size; DocumentWriter keeps the XML tree and those bytes, and its Save
 * writes them as one ZIP. A picture's position in the writer's list ties together its
 * relationship, its media entry and its caption number, so Picture must be called before its
 * Caption.
 */
#include "office/word.h"

#include "template_styles.h"

#include <gdiplus.h>
#include <shellapi.h>
#include <win32/file.h>
#include <win32/msgbox.h>
#include <win32/resource.h>
#include <win32/unicode.h>

#include <pugixml.hpp>
#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

using lintavo::office::kBuiltInStyles;
using lintavo::office::StylesOfTemplate;
using lintavo::office::ToString;

// The program's string table holds these; a program without them (a test)
// gets the same texts from here.
constexpr UINT kProgramTitle = 101;
constexpr UINT kVersionTooOld = 341;
constexpr UINT kBadTemplate = 344;
constexpr UINT kHeadingText = 346;
constexpr UINT kDescriptionText = 347;

// Asks the running program's own string table first. A result of 0 means that there is no such
// text, and the fallback is used; a stored text longer than 1023 characters is cut to fit the
// buffer.
std::string LoadText(UINT id, const char* fallback)
{
    char buffer[1024] = {};
    if (LoadStringA(nullptr, id, buffer, sizeof buffer) > 0)
        return buffer;
    return fallback;
}

// Replaces just the first %s, by plain search and not by printf, so percent signs in the path stay
// as they are. A format without %s comes back unchanged.
std::string Fill(const std::string& format, const std::string& path)
{
    std::string text = format;
    size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

void Tell(const std::string& text, UINT icon)
{
    std::string caption = LoadText(kProgramTitle, "Quorvane Lintavo");
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | icon);
}

// Turns backslashes into slashes for the file calls: out\Manual.doc becomes out/Manual.doc.
// Messages keep the path as the caller gave it.
std::string NativePath(const std::string& path)
{
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

constexpr const char* kMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Also the prefix of the relationship types that Save builds by adding /officeDocument, /styles or
// /image.
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";

struct Picture {
    std::string png;
    UINT width = 0;
    UINT height = 0;
};

// GDI+ first tells how many bytes the list needs, which is more than count structures: the strings
// that MimeType points to lie in the same block. The block must therefore live until the
// comparison is done.
CLSID PngEncoder()
{
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> block(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    if (size && Gdiplus::GetImageEncoders(count, size, codecs) == Gdiplus::Ok)
        for (UINT i = 0; i < count; ++i)
            if (std::u16string(codecs[i].MimeType) == u"image/png")
                return codecs[i].Clsid;
    return {};
}

// The length of -1 makes the conversion count the terminating null, which the last resize drops:
// "abc" gives 4 units, then 3. A failed conversion gives 0 and ends as an empty string.
std::u16string Wide(const std::string& text)
{
    int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::u16string wide(length > 0 ? length : 1, u'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, reinterpret_cast<LPWSTR>(wide.data()), length);
    wide.resize(wide.size() - 1);
    return wide;
}

// Any picture GDI+ reads (the snapshots are BMP files), as PNG bytes.
bool LoadPicture(const std::string& path, Picture& picture)
{
    // GDI+ can return an object for a file it could not decode, so a width or height of zero also
    // counts as unreadable.
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromFile(Wide(NativePath(path)).c_str()));
    if (!bitmap || !bitmap->GetWidth() || !bitmap->GetHeight())
        return false;
    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof folder, folder);
    std::string pattern = NativePath(folder);
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    pattern += "picture-XXXXXX.png";
    // The 4 is the length of ".png", which mkstemps keeps while it replaces the six X's before it
    // and creates the file. The descriptor is closed at once because GDI+ writes by name.
    int handle = mkstemps(pattern.data(), 4);
    if (handle < 0)
        return false;
    close(handle);
    const CLSID encoder = PngEncoder();
    bool saved = bitmap->Save(Wide(pattern).c_str(), &encoder) == Gdiplus::Ok;
    if (saved) {
        std::ifstream in(pattern, std::ios::binary);
        picture.png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        saved = !picture.png.empty();
    }
    std::remove(pattern.c_str());
    picture.width = bitmap->GetWidth();
    picture.height = bitmap->GetHeight();
    return saved;
}

// The page: US Letter with margins of an inch, so the text is 6.5 inches wide.
constexpr long long kEmuPerPixel = 9525; // at 96 dots per inch
// An inch is 914400 EMU, so this is 5943600, or 624 pixels of 9525 EMU.
constexpr long long kTextWidthEmu = 6.5 * 914400;

// Builds the document in memory. Nothing reaches the disk until Save, which changes no member and
// so can run again after more paragraphs were added.
class DocumentWriter {
public:
    explicit DocumentWriter(std::string styles)
        : m_styles(std::move(styles))
    {
        pugi::xml_node root = m_document.append_child("w:document");
        root.append_attribute("xmlns:w") = kMain;
        root.append_attribute("xmlns:r") = kRelationships;
        root.append_attribute("xmlns:wp") = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
        root.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
        root.append_attribute("xmlns:pic") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
        m_body = root.append_child("w:body");
        // The section properties must be the last child of the body. They are made first, and
        // Paragraph inserts in front of them.
        pugi::xml_node section = m_body.append_child("w:sectPr");
        pugi::xml_node size = section.append_child("w:pgSz");
        // Sizes are in twentieths of a point, 1440 to the inch: 12240 by 15840 is 8.5 by 11
        // inches. The margins leave 12240 - 2 * 1440 = 9360, the 6.5 inches behind kTextWidthEmu,
        // so the two must change together.
        size.append_attribute("w:w") = 12240;
        size.append_attribute("w:h") = 15840;
        pugi::xml_node margins = section.append_child("w:pgMar");
        for (const char* side : { "w:top", "w:right", "w:bottom", "w:left" })
            margins.append_attribute(side) = 1440;
        for (const char* other : { "w:header", "w:footer" })
            margins.append_attribute(other) = 720;
        margins.append_attribute("w:gutter") = 0;
    }

    // A paragraph of one style, empty or with one run of text.
    pugi::xml_node Paragraph(const char* style, const std::string& text = {})
    {
        pugi::xml_node paragraph = m_body.insert_child_before("w:p", m_body.child("w:sectPr"));
        if (style)
            paragraph.append_child("w:pPr").append_child("w:pStyle").append_attribute("w:val") = style;
        if (!text.empty())
            Text(paragraph, text);
        return paragraph;
    }

    // Stores the bytes first, so that the number counts from 1 and matches the rIdPictureN and
    // imageN.png names that Save makes from the same list. The parameter type needs its leading
    // colons because the method hides the struct's name.
    void Picture(const ::Picture& picture)
    {
        m_pictures.push_back(picture.png);
        const size_t number = m_pictures.size();
        const std::string relationship = "rIdPicture" + std::to_string(number);
        long long width = picture.width * kEmuPerPixel;
        long long height = picture.height * kEmuPerPixel;
        // The height is computed before the width is overwritten, and multiplied before it is
        // divided to keep precision. 1248 x 100 pixels are 11887200 x 952500 EMU and become
        // 5943600 x 476250; 320 x 200 pixels fit and stay 3048000 x 1905000.
        if (width > kTextWidthEmu) {
            height = height * kTextWidthEmu / width;
            width = kTextWidthEmu;
        }
        pugi::xml_node inline_
            = Paragraph("Normal").append_child("w:r").append_child("w:drawing").append_child("wp:inline");
        for (const char* distance : { "distT", "distB", "distL", "distR" })
            inline_.append_attribute(distance) = 0;
        // The schema fixes the order of the children made from here on: extent, docPr,
        // cNvGraphicFramePr, graphic.
        Extent(inline_.append_child("wp:extent"), width, height);
        pugi::xml_node properties = inline_.append_child("wp:docPr");
        properties.append_attribute("id") = number;
        properties.append_attribute("name") = ("Picture " + std::to_string(number)).c_str();
        inline_.append_child("wp:cNvGraphicFramePr")
            .append_child("a:graphicFrameLocks")
            .append_attribute("noChangeAspect")
            = 1;
        pugi::xml_node data = inline_.append_child("a:graphic").append_child("a:graphicData");
        data.append_attribute("uri") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
        pugi::xml_node pic = data.append_child("pic:pic");
        pugi::xml_node names = pic.append_child("pic:nvPicPr");
        pugi::xml_node name = names.append_child("pic:cNvPr");
        name.append_attribute("id") = 0;
        name.append_attribute("name") = ("image" + std::to_string(number) + ".png").c_str();
        names.append_child("pic:cNvPicPr");
        pugi::xml_node fill = pic.append_child("pic:blipFill");
        fill.append_child("a:blip").append_attribute("r:embed") = relationship.c_str();
        fill.append_child("a:stretch").append_child("a:fillRect");
        pugi::xml_node shape = pic.append_child("pic:spPr");
        pugi::xml_node transform = shape.append_child("a:xfrm");
        pugi::xml_node offset = transform.append_child("a:off");
        offset.append_attribute("x") = 0;
        offset.append_attribute("y") = 0;
        Extent(transform.append_child("a:ext"), width, height);
        pugi::xml_node geometry = shape.append_child("a:prstGeom");
        geometry.append_attribute("prst") = "rect";
        geometry.append_child("a:avLst");
    }

    // "Figure N", the number a SEQ field that readers renumber, its last
    // result already filled in.
    void Caption()
    {
        // The number is the count of pictures stored so far, so the call belongs right after the
        // Picture it labels. The field's runs have to come in this order: begin, instruction,
        // separate, shown result, end.
        pugi::xml_node paragraph = Paragraph("Caption", "Figure ");
        Field(paragraph, "begin");
        pugi::xml_node instruction = paragraph.append_child("w:r").append_child("w:instrText");
        instruction.append_attribute("xml:space") = "preserve";
        instruction.text() = " SEQ Figure \\* ARABIC ";
        Field(paragraph, "separate");
        Text(paragraph, std::to_string(m_pictures.size()));
        Field(paragraph, "end");
    }

    // Writes the whole package to the path, replacing what was there only
    // once all of it is written.
    bool Save(const std::string& path) const
    {
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive)
            return false;
        std::string types
            = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
              R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
              R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
              R"(<Default Extension="xml" ContentType="application/xml"/>)"
              R"(<Default Extension="png" ContentType="image/png"/>)"
              R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
              R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
              R"(</Types>)";
        std::string packageRelationships = std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)")
            + "<Relationships xmlns=\"" + kPackageRelationships + "\">" + R"(<Relationship Id="rId1" Type=")"
            + kRelationships + R"(/officeDocument" Target="word/document.xml"/>)" + "</Relationships>";
        std::string documentRelationships = std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)")
            + "<Relationships xmlns=\"" + kPackageRelationships + "\">" + R"(<Relationship Id="rIdStyles" Type=")"
            + kRelationships + R"(/styles" Target="styles.xml"/>)";
        // These ids and targets must match the r:embed values set in Picture and the entry names
        // added below; the targets are relative to the word folder.
        for (size_t i = 1; i <= m_pictures.size(); ++i)
            documentRelationships += R"(<Relationship Id="rIdPicture)" + std::to_string(i) + R"(" Type=")"
                + kRelationships + R"(/image" Target="media/image)" + std::to_string(i) + R"(.png"/>)";
        documentRelationships += "</Relationships>";

        std::vector<std::pair<std::string, std::string>> parts {
            { "[Content_Types].xml", types },
            { "_rels/.rels", packageRelationships },
            { "word/document.xml", ToString(m_document) },
            { "word/_rels/document.xml.rels", documentRelationships },
            { "word/styles.xml", m_styles },
        };
        // The vector has to be complete before the first source is made: growing it could move the
        // strings that libzip points to.
        for (size_t i = 0; i < m_pictures.size(); ++i)
            parts.emplace_back("word/media/image" + std::to_string(i + 1) + ".png", m_pictures[i]);
        bool ok = true;
        for (const auto& [name, contents] : parts) {
            // The archive copies nothing: the strings outlive zip_close below.
            zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
            // A source that was added belongs to the archive; one that could not be added is still
            // owned here and is freed.
            if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
                zip_source_free(source);
                ok = false;
                break;
            }
        }
        // A failed zip_close leaves the archive open, so it too needs zip_discard, which drops the
        // changes. After an earlier failure zip_close is skipped, and nothing half filled is
        // written.
        if (!ok || zip_close(archive) != 0) {
            zip_discard(archive);
            return false;
        }
        return true;
    }

private:
    // The xml:space attribute keeps spaces at the ends, such as the one after "Figure"; pugixml
    // escapes markup characters when the tree is written.
    static void Text(pugi::xml_node paragraph, const std::string& text)
    {
        pugi::xml_node node = paragraph.append_child("w:r").append_child("w:t");
        node.append_attribute("xml:space") = "preserve";
        node.text() = text.c_str();
    }
    static void Field(pugi::xml_node paragraph, const char* kind)
    {
        paragraph.append_child("w:r").append_child("w:fldChar").append_attribute("w:fldCharType") = kind;
    }
    static void Extent(pugi::xml_node node, long long width, long long height)
    {
        node.append_attribute("cx") = width;
        node.append_attribute("cy") = height;
    }

    std::string m_styles;
    pugi::xml_document m_document;
    // A handle into m_document, not a copy, so it is valid only as long as that tree is.
    pugi::xml_node m_body;
    std::vector<std::string> m_pictures;
};

void ReportInaccessible(const std::string& path)
{
    Tell(Fill("The file '%s' is inaccessible.\nMake sure that it is not read-only or locked by another application.",
              path),
         MB_ICONERROR);
}

} // namespace

int GetWordVersion()
{
    return 12;
}

bool ExportToWord(const std::string& documentPath, const std::string& templatePath, const std::string& title,
                  const std::vector<std::string>& picturePaths)
{
    if (GetWordVersion() < 9) {
        Tell(LoadText(kVersionTooOld,
                      "Your current version of Microsoft Word is not supported.\nYou must have "
                      "Microsoft Word version 9 or higher."),
             MB_ICONWARNING);
        return false;
    }

    std::string styles = kBuiltInStyles;
    if (!templatePath.empty()) {
        // A template is a few kilobytes; anything far larger is not one.
        std::ifstream in(NativePath(templatePath), std::ios::binary);
        std::string package;
        if (in)
            package.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that cannot be read leaves package empty. From here on an empty string stands for
        // each kind of unusable template, so they share one message.
        styles = package.size() < (64u << 20) ? StylesOfTemplate(package) : std::string();
        if (styles.empty()) {
            Tell(Fill(LoadText(kBadTemplate, "The Microsoft Word template file '%s' was not found or is invalid."),
                      templatePath),
                 MB_ICONERROR);
            return true;
        }
    }

    // The empty document is saved first, so that a path that cannot be
    // written is known before any picture is converted.
    const std::string path = NativePath(documentPath);
    DocumentWriter writer(styles);
    // An empty path is caught before Save is called. This first file has a body without
    // paragraphs, not even the title.
    if (documentPath.empty() || !writer.Save(path)) {
        ReportInaccessible(documentPath);
        return false;
    }

    writer.Paragraph("Title", title);
    const std::string heading = LoadText(kHeadingText, "<Type heading text>");
    const std::string description = LoadText(kDescriptionText, "<Type description text>");
    for (const std::string& picturePath : picturePaths) {
        writer.Paragraph("Heading1", heading);
        writer.Paragraph("Normal");
        writer.Paragraph("Normal", description);
        writer.Paragraph("Normal");
        Picture picture;
        // Returning here skips the second save, so the paragraphs added so far are dropped and the
        // file keeps its empty body.
        if (!LoadPicture(picturePath, picture))
            return false;
        writer.Picture(picture);
        writer.Caption();
        for (int i = 0; i < 2; ++i)
            writer.Paragraph("Normal");
    }

    // The paragraph the typing would go on in.
    writer.Paragraph("Normal");
    if (!writer.Save(path)) {
        ReportInaccessible(documentPath);
        return false;
    }
    // Comes after the second save has closed the package, so the opener finds the finished file.
    // The result is not looked at, as the document is already written.
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, 1 /* shown normally */);
    return true;
}
