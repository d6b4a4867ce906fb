#include "uiext/BitmapRadioButton.h"

BEGIN_MESSAGE_MAP(CBitmapRadioButton, CButton)
END_MESSAGE_MAP()

CBitmapRadioButton::CBitmapRadioButton() = default;
CBitmapRadioButton::~CBitmapRadioButton() = default;

void CBitmapRadioButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    CString name;
    GetWindowText(name);
    if (name.IsEmpty())
        return;
    if (GetStyle() & BS_BITMAP) {
        m_bitmap.DeleteObject();
        if (m_bitmap.LoadBitmap(name))
            SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bitmap.m_hObject));
        return;
    }
    HINSTANCE module = AfxFindResourceHandle(name, RT_GROUP_ICON);
    // The icon is shared (loaded by name from the module), so the button
    // need not destroy it.
    if (HICON icon = ::LoadIconA(module, name))
        SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}
