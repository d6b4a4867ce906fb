#include "recorder/controls/ImageFileBrowseDialog.h"

#include <gdi/imagefile.h>
#include <win32/version.h>

#include <cctype>
#include <cstdint>
#include <string>

BEGIN_MESSAGE_MAP(CImageFileBrowseDialog, CFileDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// Whether the name ends in one of the picture extensions, in any case.
bool IsPictureName(const CString& path)
{
    std::string name(path);
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    auto ends = [&](const char* extension) {
        size_t n = std::char_traits<char>::length(extension);
        return name.size() >= n && name.compare(name.size() - n, n, extension) == 0;
    };
    return ends(".bmp") || ends(".jpg") || ends(".jpeg") || ends(".gif") || ends(".png");
}

} // namespace

CImageFileBrowseDialog::CImageFileBrowseDialog(LPCSTR fileName, LPCSTR filter, CWnd* parent)
    : CFileDialog(TRUE, nullptr, fileName, OFN_ENABLESIZING, filter, parent)
{
    Prepare();
}

CImageFileBrowseDialog::CImageFileBrowseDialog(LPCSTR initialPath, DWORD flags, LPCSTR filter)
    : CFileDialog(TRUE, nullptr, initialPath, flags | OFN_ENABLESIZING, filter, nullptr)
{
    Prepare();
}

CImageFileBrowseDialog::~CImageFileBrowseDialog()
{
    FreePreview();
}

void CImageFileBrowseDialog::Prepare()
{
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(kTemplate);
    m_title.LoadString(kTitle);
    m_ofn.lpstrTitle = m_title;
    // The systems before NT 4's successors know only the shorter structure.
    OSVERSIONINFOA version { sizeof version };
    if (::GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version.dwMajorVersion <= 4)
        m_ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400;
}

void CImageFileBrowseDialog::FreePreview()
{
    if (m_preview)
        ::DeleteObject(m_preview);
    m_preview = nullptr;
    m_previewSize = {};
}

void CImageFileBrowseDialog::DoDataExchange(CDataExchange* pDX)
{
    CFileDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPreviewId, m_previewStatic);
}

void CImageFileBrowseDialog::OnFileNameChange()
{
    FreePreview();
    CString path = GetPathName();
    if (IsPictureName(path)) {
        // A file that is no readable picture just shows nothing.
        gdi::ImageData image;
        if (gdi::ReadImageFile(path, image) && image.width > 0 && image.height > 0) {
            m_preview = gdi::BitmapFromImage(image, false);
            if (m_preview)
                m_previewSize = { image.width, image.height };
        }
    }
    Invalidate();
    CFileDialog::OnFileNameChange();
}

void CImageFileBrowseDialog::OnPaint()
{
    CPaintDC dc(this);
    if (!m_previewStatic.m_hWnd)
        return;
    // Only the preview's area is painted: the rest of the dialog holds the
    // file dialog's own controls.
    CRect area;
    m_previewStatic.GetClientRect(&area);
    m_previewStatic.MapWindowPoints(this, &area);
    dc.FillSolidRect(&area, RGB(0, 0, 0));
    if (!m_preview)
        return;
    const int w = area.Width(), h = area.Height();
    CRect fit = area;
    // Relatively wider than the area: the full width, centred vertically;
    // else the full height, centred horizontally.
    if (int64_t(m_previewSize.cx) * h > int64_t(w) * m_previewSize.cy) {
        int height = int(int64_t(m_previewSize.cy) * w / m_previewSize.cx);
        fit.top = area.top + (h - height) / 2;
        fit.bottom = fit.top + height;
    } else {
        int width = int(int64_t(m_previewSize.cx) * h / m_previewSize.cy);
        fit.left = area.left + (w - width) / 2;
        fit.right = fit.left + width;
    }
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), m_preview);
    int mode = dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchBlt(fit.left, fit.top, fit.Width(), fit.Height(), &memory, 0, 0, m_previewSize.cx, m_previewSize.cy,
                  SRCCOPY);
    dc.SetStretchBltMode(mode);
    ::SelectObject(memory.GetSafeHdc(), old);
}
