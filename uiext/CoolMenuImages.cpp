// The menu manager's command images: tool bar resources and single bitmaps
// loaded into one image list, and the map from command to image.
#include "uiext/CoolMenuManager.h"

#include <afx/sys_color_bitmap.h>

#include <vector>

namespace {

// A TOOLBAR resource: version, image width and height, item count, then
// the command of each item (0 a separator), little-endian 16-bit words.
struct ToolbarResource {
    int width = 0;
    int height = 0;
    std::vector<WORD> items;
};

bool ReadToolbar(const BYTE* bytes, DWORD size, ToolbarResource* out)
{
    auto word = [bytes](DWORD at) { return WORD(bytes[at] | (bytes[at + 1] << 8)); };
    if (!bytes || size < 8)
        return false;
    WORD count = word(6);
    // The count is believed only as far as the resource holds items.
    if (8 + 2 * DWORD(count) > size)
        return false;
    out->width = word(2);
    out->height = word(4);
    for (WORD i = 0; i < count; ++i)
        out->items.push_back(word(8 + 2 * DWORD(i)));
    return out->width > 0 && out->height > 0;
}

// The light grey of a tool bar bitmap becomes the button face, pixel by
// pixel, so that it is the mask colour the list takes out.
void FaceForLightGrey(HBITMAP bitmap)
{
    BITMAP info {};
    if (!::GetObjectA(bitmap, sizeof info, &info))
        return;
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            if (::GetPixel(memory, x, y) == RGB(192, 192, 192))
                ::SetPixel(memory, x, y, face);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

} // namespace

BOOL CCoolMenuManager::LoadToolbar(UINT id)
{
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return FALSE;
    FaceForLightGrey(bitmap);

    ToolbarResource toolbar;
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_TOOLBAR);
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), RT_TOOLBAR);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    if (!loaded
        || !ReadToolbar(static_cast<const BYTE*>(::LockResource(loaded)), ::SizeofResource(module, found), &toolbar)) {
        ::DeleteObject(bitmap);
        return FALSE;
    }
    if (m_sizeImage.cx == 0) {
        m_sizeImage = CSize(toolbar.width, toolbar.height);
        m_sizeButton = CSize(toolbar.width + 4, toolbar.height + 4);
        m_imageList.Create(toolbar.width, toolbar.height, ILC_MASK | ILC_COLORDDB, 0, 10);
    } else if (m_sizeImage != CSize(toolbar.width, toolbar.height)) {
        ::DeleteObject(bitmap);
        return FALSE;
    }
    int position = m_imageList.GetImageCount();
    ::ImageList_AddMasked(m_imageList.m_hImageList, bitmap, ::GetSysColor(COLOR_BTNFACE));
    // Every command takes the next image, whether or not it keeps it: a
    // command of an earlier tool bar keeps that one's image.
    for (WORD command : toolbar.items) {
        if (command == 0)
            continue;
        int image = -1;
        if (!m_imageIndexByCmd.Lookup(command, image) || image < 0)
            m_imageIndexByCmd[command] = position;
        ++position;
    }
    m_aToolbarIds.Add(id);
    ::DeleteObject(bitmap);
    return TRUE;
}

BOOL CCoolMenuManager::LoadToolbars(const UINT* ids, int count)
{
    BOOL all = TRUE;
    for (int i = 0; i < count; ++i)
        if (!LoadToolbar(ids[i]))
            all = FALSE;
    return all;
}

BOOL CCoolMenuManager::AddSingleBitmap(UINT bitmapId, UINT count, UINT* ids)
{
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(bitmapId), RT_BITMAP);
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(bitmapId), RT_BITMAP);
    if (!found)
        return FALSE;
    HBITMAP bitmap = AfxLoadSysColorBitmap(module, found, FALSE);
    if (!bitmap)
        return FALSE;
    if (m_sizeImage.cx == 0) {
        m_sizeImage = CSize(16, 15);
        m_sizeButton = CSize(20, 19);
        m_imageList.Create(16, 15, ILC_MASK, 0, 10);
    }
    int position = m_imageList.GetImageCount();
    ::ImageList_AddMasked(m_imageList.m_hImageList, bitmap, ::GetSysColor(COLOR_BTNFACE));
    // Only a command that takes an image takes a position: a skipped one's
    // image goes to the next command that has none.
    for (UINT i = 0; i < count; ++i) {
        if (ids[i] == 0)
            continue;
        WORD command = LOWORD(ids[i]);
        int image = -1;
        if (!m_imageIndexByCmd.Lookup(command, image) || image < 0)
            m_imageIndexByCmd[command] = position++;
    }
    ::DeleteObject(bitmap);
    return TRUE;
}
