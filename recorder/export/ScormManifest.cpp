/*
 * Builds the manifest of a course package from a template file and the stored export settings. The
 * template is read whole into memory, its placeholders are replaced by escaped texts and generated
 * elements, and the result is written in one go. Failures to read or write come back as false from
 * the file helpers, and only WriteScormManifest turns them into message boxes.
 */
#include "recorder/export/ScormManifest.h"

#include <afxwin.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

const char kCaption[] = "Export Wizard";

void ReportUnreadable(const char* path)
{
    const CString text
        = CString("The file '") + path + "' could not be opened and/or read. The installation may be corrupt.";
    MessageBoxA(nullptr, text, kCaption, MB_OK | MB_ICONERROR);
}

void ReportInaccessible(const char* path)
{
    const CString text = CString("The file '") + path
        + "' is inaccessible.\nMake sure that it is not read-only or locked by another application.";
    MessageBoxA(nullptr, text, kCaption, MB_OK | MB_ICONERROR);
}

bool ReadWhole(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Reaching the end of the file is the normal outcome, so only bad(), a real read error, counts
    // as failure below. An empty file gives an empty text and success.
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWhole(const char* path, const CString& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(text.GetString(), text.GetLength());
    // Closed before the test because buffered bytes may reach the disk only now; a full disk would
    // otherwise go unnoticed.
    out.close();
    return !out.fail();
}

CString FileElement(const CString& name)
{
    return "<file href=\"" + EscapeXmlText(name) + "\"/>\n";
}

} // namespace

CString EscapeXmlText(const CString& text)
{
    struct Reference {
        char character;
        const char* written;
    };
    static const Reference kReferences[] = {
        { '&', "&amp;" }, { '<', "&lt;" }, { '>', "&gt;" }, { '"', "&quot;" }, { '\'', "&apos;" },
    };
    CString escaped;
    // Each source character is looked at once and the references go to a separate string, so their
    // own ampersands are not escaped again: "R&D <1>" becomes "R&amp;D &lt;1&gt;".
    for (const char* c = text.GetString(); *c; ++c) {
        const char* written = nullptr;
        for (const Reference& reference : kReferences)
            if (reference.character == *c)
                written = reference.written;
        if (written)
            escaped += written;
        else
            escaped += *c;
    }
    return escaped;
}

CString FillScormManifest(const CString& templateText, const CExportSettings& scorm, const CString& pageFileName,
                          BOOL addCtrlBar)
{
    CString text = templateText;
    text.Replace("__MANIFEST_IDENTIFIER__", EscapeXmlText(scorm.m_strScormManifestId));
    text.Replace("__COURSE_TITLE_STRING__", EscapeXmlText(scorm.m_strScormCourseTitle));
    text.Replace("__DESCRIPTION_OF_LEARNING_OBJECT__", EscapeXmlText(scorm.m_strScormCourseDescription));

    CString keywords;
    const CString& list = scorm.m_strScormKeywords;
    // The bound includes the length itself so that the part after the last comma gets its turn.
    // For "a, b," start runs 0, 2, 5: "a", then " b" trimmed to "b", then an empty item that is
    // skipped; start becomes 6 and the loop ends. An empty list yields no elements.
    for (int start = 0; start <= list.GetLength();) {
        int comma = list.Find(',', start);
        if (comma < 0)
            comma = list.GetLength();
        CString item = list.Mid(start, comma - start);
        item.Trim();
        if (!item.IsEmpty())
            keywords
                += "<keyword>\n<langstring xml:lang=\"x-none\">" + EscapeXmlText(item) + "</langstring>\n</keyword>\n";
        start = comma + 1;
    }
    text.Replace("__KEYWORDS_FOR_LEARNING_OBJECT__", keywords);

    text.Replace("__MOVIE_TITLE__", EscapeXmlText(scorm.m_strScormMovieTitle));
    text.Replace("__MAIN_HTML_WRAPPER_FILE__", EscapeXmlText(pageFileName));

    const CString base = export_settings::WithoutExtension(pageFileName);
    CString files = FileElement(pageFileName) + FileElement(base + ".flv") + FileElement(base + ".swf")
        + FileElement("flash_embed.js") + FileElement("scorm_support.js");
    if (addCtrlBar)
        files += FileElement("ctrlbar.swf");
    text.Replace("__REFERENCED_FILES__", files);
    return text;
}

BOOL WriteScormManifest(const char* templatePath, const char* targetPath, const char* pageFileName, BOOL addCtrlBar)
{
    std::string templateText;
    // Checked before the target is opened, so an unreadable template leaves an existing manifest
    // untouched.
    if (!ReadWhole(templatePath, templateText)) {
        ReportUnreadable(templatePath);
        return FALSE;
    }
    CExportSettings scorm;
    scorm.ReadScorm();
    const CString text = FillScormManifest(templateText.c_str(), scorm, pageFileName, addCtrlBar);
    if (!WriteWhole(targetPath, text)) {
        ReportInaccessible(targetPath);
        return FALSE;
    }
    return TRUE;
}
