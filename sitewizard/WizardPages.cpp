/*
 * Translates between the values the pages store and the answers other code reads: a radio choice
 * to a width and back, a thumbnail path to a style name, a list index to a video's path or title.
 * Values that are absent or out of range come back as an empty text or -1, not as an error. Only
 * GetTemplateName looks past the stored members, since GetSelectedThumbnail asks the style page
 * while that has a window.
 */
#include "sitewizard/WizardPages.h"

#include "sitewizard/SiteFiles.h"

#include <algorithm>
#include <cctype>

void CWizPage1::SetProjectPath(const std::string& path)
{
    if (path.empty())
        return;
    m_strProjectPath = path;
    m_nMode = OpenExistingProject;
}

std::string CWizPage1::GetProjectPath() const
{
    return m_nMode == OpenExistingProject ? m_strProjectPath : std::string();
}

int CWizPage2::GetPageWidth() const
{
    switch (m_nSizeChoice) {
    case Size800:
        return 800;
    case Size1024:
        return 1024;
    default:
        return -1;
    }
}

void CWizPage2::SetPageWidth(int width)
{
    m_nSizeChoice = width == 800 ? Size800 : width == 1024 ? Size1024 : NoSize;
}

namespace {

std::string Lower(std::string text)
{
    // One byte in gives one byte out, so a position found in the result also fits the original
    // text.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return ch < 0x80 ? char(std::tolower(ch)) : char(ch); });
    return text;
}

} // namespace

void CWizPage3::SetTemplateName(const std::string& name)
{
    m_strRememberedStyle = name;
}

std::string CWizPage3::GetTemplateName() const
{
    // The name keeps its case: on a disk that tells case apart, a
    // lower-cased name would miss the style's files.
    std::string thumbnail = GetSelectedThumbnail();
    std::string lower = Lower(thumbnail);
    size_t slash = lower.find_last_of("/\\");
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    // Searching from the file name on keeps a folder called "x.page_tn.y" from matching;
    // "C:\t\Blue_800.page_tn.gif" gives "Blue_800".
    size_t marker = lower.find(".page_tn.", start);
    if (marker == std::string::npos)
        return {};
    return thumbnail.substr(start, marker - start);
}

std::string CWizPage5::GetVideoFile(int index) const
{
    return index >= 0 && index < GetVideoCount() ? m_entries[size_t(index)].path : std::string();
}

std::string CWizPage5::GetVideoTitle(int index) const
{
    return index >= 0 && index < GetVideoCount() ? m_entries[size_t(index)].title : std::string();
}

std::string CWizPage7::GetDestinationFolder() const
{
    if (m_strDestinationFolder.empty())
        return {};
    char last = m_strDestinationFolder.back();
    return last == '\\' || last == '/' ? m_strDestinationFolder : m_strDestinationFolder + "\\";
}
