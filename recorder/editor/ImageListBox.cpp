/*
 * Shows overlays as framed thumbnails in an owner-drawn list, animates them by a timer and lets
 * them be dragged out as serialized copies. The item data of a row is an overlay pointer that owns
 * one reference, taken in AddImage and given back in DeleteItem. The timer advances m_nFrame,
 * which DrawItem passes to the overlays. Image files dropped on the list are added as bitmap
 * overlays and remembered in the "UserImages" profile value, from which DeleteSelected removes
 * them again.
 */
#include "recorder/editor/ImageListBox.h"

#include "persist/BinStorage.h"
#include "persist/Factory.h"
#include "persist/POM.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/quiz/ProjectClasses.h"

#include <afxole.h>
#include <user/dropfiles.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CImageListBox, CListBox)

BEGIN_MESSAGE_MAP(CImageListBox, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
ON_WM_DROPFILES()
END_MESSAGE_MAP()

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kUserImages = "UserImages";
constexpr int kItemSize = 70;
constexpr int kInset = 5;
constexpr int kPicture = 140;
// A dropped name longer than this is no path of this system.
constexpr UINT kMaxPathLength = 4096;

bool HasImageExtension(const std::string& path)
{
    static const char* const extensions[] = { ".bmp", ".jpg", ".jpeg", ".gif", ".png", ".wmf", ".emf", ".avi" };
    // The last dot may belong to a folder: "/a.b/file" gives ".b/file", which matches no
    // extension. "Photo.JPG" is lowered to ".jpg" and matches.
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return std::find(std::begin(extensions), std::end(extensions), extension) != std::end(extensions);
}

std::vector<std::string> ReadUserImages()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return {};
    return CImageListBox::SplitUserImages(app->GetProfileString(kSection, kUserImages, ""));
}

void WriteUserImages(const std::vector<std::string>& paths)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kSection, kUserImages, CImageListBox::JoinUserImages(paths).c_str());
}

} // namespace

// Registering the same name gives the same format number in other programs of the session too, so
// a drop target finds the data by registering this name.
CImageListBox::CImageListBox()
    : m_nOverlayFormat(::RegisterClipboardFormatA("LTOverlayObject"))
{
}

// The window goes while this class's DeleteItem can still release the items'
// overlays; the framework's destructor would destroy it too late for that.
CImageListBox::~CImageListBox()
{
    if (m_hWnd)
        DestroyWindow();
}

// Empty entries are skipped and the last one needs no semicolon: "a.bmp;;b.png" gives two paths.
// Null gives none.
std::vector<std::string> CImageListBox::SplitUserImages(const char* value)
{
    std::vector<std::string> paths;
    std::string text = value ? value : "";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            paths.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

// Ends each path with a semicolon, so two paths give "a.bmp;b.png;". SplitUserImages restores the
// same list as long as no path is empty or holds a semicolon.
std::string CImageListBox::JoinUserImages(const std::vector<std::string>& paths)
{
    std::string value;
    for (const std::string& path : paths)
        value += path + ";";
    return value;
}

BOOL CImageListBox::AddImage(IOverlay* overlay)
{
    if (!overlay)
        return FALSE;
    // WM_MEASUREITEM comes while the list is being created, before a list
    // made by Create or from a dialog template is attached to this object;
    // the fixed height is set here instead.
    if (GetItemHeight(0) != kItemSize)
        SetItemHeight(0, kItemSize);
    // This reference belongs to the new item, and the caller keeps its own. Both failure branches
    // give it back, so FALSE means that the list holds nothing of the overlay.
    overlay->AddRef();
    int index = AddString("");
    if (index < 0) {
        overlay->Release();
        return FALSE;
    }
    if (SetItemDataPtr(index, overlay) == LB_ERR) {
        // The item goes without its data: DeleteItem finds nothing to free.
        DeleteString(index);
        overlay->Release();
        return FALSE;
    }
    return TRUE;
}

// The pointer comes without a reference of its own and lasts only as long as something else holds
// the overlay. The range check also turns LB_ERR, the index of "no selection", into null, which
// DeleteSelected relies on.
IOverlay* CImageListBox::GetOverlay(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return static_cast<IOverlay*>(GetItemDataPtr(index));
}

void CImageListBox::StartAnimation()
{
    m_nFrame = 0;
    SetTimer(kAnimationTimer, 100, nullptr);
}

void CImageListBox::StopAnimation()
{
    KillTimer(kAnimationTimer);
    m_nFrame = 0;
}

void CImageListBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    item->itemWidth = kItemSize;
    item->itemHeight = kItemSize;
}

void CImageListBox::DeleteItem(LPDELETEITEMSTRUCT item)
{
    // The data is null when AddImage removes an item whose pointer could not be stored.
    if (auto* overlay = reinterpret_cast<IOverlay*>(item->itemData))
        overlay->Release();
    CListBox::DeleteItem(item);
}

// The overlay fitted into a 100 x 100 square at (20, 20) of a white
// 140 x 140 picture, which is halftoned into 60 x 60 at (5, 5) of the item.
// A pointer goes to the picture's lower right corner, beside the fitted
// image and inside the picture, so that it shows in the thumbnail.
void CImageListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    auto* overlay = reinterpret_cast<IOverlay*>(item->itemData);
    if (!overlay || item->itemID == UINT(-1))
        return;
    // The negated test also catches a NaN, so the division below never meets zero. A ratio of 0.5
    // gives 50 x 100, and 2 gives 100 x 50.
    double ratio = overlay->GetAspectRatio();
    if (!(ratio > 0))
        ratio = 1.0;
    if (ratio < 1)
        overlay->SetSize(LONG(ratio * 100), 100);
    else
        overlay->SetSize(100, LONG(100 / ratio));
    overlay->SetPosition(20, 20);
    if (overlay->HasPointer())
        overlay->SetPointerTipPos({ kPicture - 10, kPicture - 10 });

    HDC dest = item->hDC;
    HDC picture = ::CreateCompatibleDC(dest);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dest, kPicture, kPicture);
    if (!picture || !bitmap) {
        ::DeleteObject(bitmap);
        ::DeleteDC(picture);
        return;
    }
    // The old bitmap is selected back before the clean-up, because a bitmap cannot be deleted
    // while a device context holds it.
    HGDIOBJ old = ::SelectObject(picture, bitmap);
    RECT all { 0, 0, kPicture, kPicture };
    ::FillRect(picture, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    {
        CDC dc;
        // The CDC only borrows the handle. Without Detach its destructor would delete the context
        // that StretchBlt still reads from.
        dc.Attach(picture);
        overlay->Draw(&dc, 255, m_nFrame);
        dc.Detach();
    }
    RECT cell = item->rcItem;
    // What the thumbnail leaves of a cell wider than 70 pixels is white, as
    // between the items.
    RECT inside { cell.left + kInset, cell.top + kInset, cell.right - kInset, cell.bottom - kInset };
    ::FillRect(dest, &inside, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    int oldMode = ::SetStretchBltMode(dest, HALFTONE);
    ::SetBrushOrgEx(dest, 0, 0, nullptr);
    ::StretchBlt(dest, cell.left + kInset, cell.top + kInset, kItemSize - 2 * kInset, kItemSize - 2 * kInset, picture,
                 0, 0, kPicture, kPicture, SRCCOPY);
    ::SetStretchBltMode(dest, oldMode);
    ::SelectObject(picture, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(picture);

    bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH frame = ::CreateSolidBrush(selected ? RGB(0, 0, 255) : ::GetSysColor(COLOR_BTNSHADOW));
    RECT framed { cell.left + kInset, cell.top + kInset, cell.right - kInset, cell.bottom - kInset };
    ::FrameRect(dest, &framed, frame);
    ::DeleteObject(frame);
}

// Whitens only what DrawItem leaves bare. The cells, shrunk by the same inset as there, are cut
// out of the clip region so that they do not flash white before being redrawn; the two insets must
// stay equal. Rows are walked from the top index to the first one below the client area, and
// RestoreDC lifts the clipping again.
BOOL CImageListBox::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    int saved = dc->SaveDC();
    for (int i = GetTopIndex(); i >= 0 && i < GetCount(); ++i) {
        CRect cell;
        if (GetItemRect(i, &cell) == LB_ERR || cell.top >= client.bottom)
            break;
        cell.DeflateRect(kInset, kInset);
        dc->ExcludeClipRect(&cell);
    }
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    dc->RestoreDC(saved);
    return TRUE;
}

void CImageListBox::OnPaint()
{
    // The control must paint before any CPaintDC exists: creating one validates the window, and
    // Default would then find nothing left to paint.
    if (GetCount() > 0 || m_strEmptyText.IsEmpty()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    client.DeflateRect(30, 40);
    CFont* oldFont = dc.SelectObject(GetFont());
    int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_strEmptyText, &client, DT_CENTER | DT_WORDBREAK | DT_NOCLIP);
    dc.SetBkMode(oldMode);
    if (oldFont)
        dc.SelectObject(oldFont);
}

void CImageListBox::OnTimer(UINT_PTR id)
{
    // Timers with other ids may be the list box's own, so they go on to the control.
    if (id != kAnimationTimer) {
        Default();
        return;
    }
    // Counts from 0 to kFrameCount - 1 and starts over. Invalidating without erasing keeps the
    // thumbnails on screen until they are drawn over.
    m_nFrame = (m_nFrame + 1) % kFrameCount;
    Invalidate(FALSE);
}

// Serializes a clone through a temporary object manager, so the listed overlay is neither moved
// nor renumbered. The caller owns the returned block; null means that cloning, saving or
// allocating failed. The nested scopes fix the order of destruction: storage manager first, then
// the copy's departure, then the object manager.
HGLOBAL CImageListBox::StoreOverlayCopy(IOverlay* overlay)
{
    if (!overlay)
        return nullptr;
    IOverlay* copy = overlay->Clone();
    if (!copy)
        return nullptr;
    copy->AddRef();
    HGLOBAL block = nullptr;
    {
        CFactory factory;
        RegisterOverlayClasses(factory);
        CPOM pom(&factory);
        // A clone may start in its original's manager: it leaves that one,
        // and takes a new id in the temporary one.
        copy->SetPOM(nullptr, ID_NULL_OBJECT);
        copy->Initialize(&pom, nullptr, ID_NULL_OBJECT);
        {
            CBinStorageManager manager(&pom);
            CStorage* storage = manager.CreateStorage(copy);
            void* data = nullptr;
            LONG length = 0;
            if (storage && copy->Save(storage, true) && manager.Save(data, length) && data && length > 0) {
                block = ::GlobalAlloc(GMEM_MOVEABLE, SIZE_T(length));
                if (void* at = block ? ::GlobalLock(block) : nullptr) {
                    std::memcpy(at, data, size_t(length));
                    ::GlobalUnlock(block);
                } else if (block) {
                    ::GlobalFree(block);
                    block = nullptr;
                }
            }
            // The buffer is copied into the block by now and is freed on failure as well; free
            // accepts null.
            std::free(data);
        }
        // The copy leaves the manager before the manager goes.
        copy->SetPOM(nullptr, ID_NULL_OBJECT);
    }
    copy->Release();
    return block;
}

void CImageListBox::OnLButtonDown(UINT, CPoint point)
{
    // The control handles the click first, so the pressed item is already selected when the drag
    // begins.
    Default();
    BOOL outside = TRUE;
    // ItemFromPoint names the nearest item even for a point beside the items, so the index counts
    // only when outside is false.
    UINT index = ItemFromPoint(point, outside);
    IOverlay* overlay = outside ? nullptr : GetOverlay(int(index));
    if (!overlay)
        return;
    HGLOBAL block = StoreOverlayCopy(overlay);
    if (!block)
        return;
    auto* source = new COleDataSource;
    // The data source takes over the block, which must not be freed here. The source is reference
    // counted, so it is released and not deleted: a drop target may still hold it after DoDragDrop
    // returns.
    source->CacheGlobalData(CLIPFORMAT(m_nOverlayFormat), block);
    source->DoDragDrop(DROPEFFECT_COPY);
    source->InternalRelease();
}

void CImageListBox::OnDropFiles(HDROP drop)
{
    if (!m_bAcceptDropFiles) {
        ::DragFinish(drop);
        return;
    }
    // The index 0xFFFFFFFF asks for the number of files. DragFinish frees the drop handle, so it
    // is called on the refusing path as well as after the loop.
    UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
        if (length == 0 || length > kMaxPathLength)
            continue;
        // The reported length leaves out the terminating zero, which still needs room: a name of 8
        // characters gets a buffer of 9. The resize then cuts the string to the characters copied.
        std::string path(length + 1, '\0');
        path.resize(::DragQueryFileA(drop, i, path.data(), length + 1));
        AddDroppedFile(path);
    }
    ::DragFinish(drop);
}

// Paths are kept as they stand and compared exactly: on a case-sensitive
// file system another case names another file. A path holding ";" cannot be
// told apart from two entries of the value, so it is not taken.
void CImageListBox::AddDroppedFile(const std::string& path)
{
    if (path.find(';') != std::string::npos || !HasImageExtension(path))
        return;
    std::vector<std::string> paths = ReadUserImages();
    if (std::find(paths.begin(), paths.end(), path) != paths.end())
        return;
    auto* overlay = new CBitmapOverlay;
    // A local reference that keeps the overlay alive until the end of the method. If loading or
    // adding fails, the final Release gives up the only one; otherwise the item's remains.
    overlay->AddRef();
    if (overlay->LoadImage(path.c_str())) {
        overlay->SetFrameCountTemp(-1);
        if (AddImage(overlay)) {
            // The profile is written only after the image was loaded and listed, so a file that
            // fails leaves no entry.
            paths.push_back(path);
            WriteUserImages(paths);
        }
    }
    overlay->Release();
}

void CImageListBox::DeleteSelected()
{
    int index = GetCurSel();
    IOverlay* overlay = GetOverlay(index);
    if (!overlay)
        return;
    // The file name must be read before DeleteString, which releases the overlay through
    // DeleteItem. Overlays of other classes, and bitmaps whose file is not in the profile value,
    // just leave the list.
    if (auto* bitmap = dynamic_cast<CBitmapOverlay*>(overlay)) {
        std::string file = static_cast<const char*>(bitmap->GetImageFile());
        std::vector<std::string> paths = ReadUserImages();
        auto found = std::find(paths.begin(), paths.end(), file);
        if (found != paths.end()) {
            paths.erase(found);
            WriteUserImages(paths);
        }
    }
    DeleteString(UINT(index));
}

BOOL CImageListBox::PreTranslateMessage(MSG* msg)
{
    // The window check keeps the Delete key from acting when the message is meant for another
    // window. The message still goes on to the base class afterwards.
    if (m_bAllowDelete && msg->message == WM_KEYDOWN && msg->wParam == VK_DELETE && msg->hwnd == m_hWnd)
        DeleteSelected();
    return CListBox::PreTranslateMessage(msg);
}
