// CBitmapRadioButton: a push-like radio button or check box of a template
// turned into a picture button. Its text names the picture: a bitmap for a
// BS_BITMAP button, else an icon, found through the framework's resource
// search (a language module first). A name that names nothing leaves the
// button as it was.
#pragma once

#include "uiext/HalvexApi.h"

#include <afxwin.h>

class HALVEX_API CBitmapRadioButton : public CButton {
public:
    CBitmapRadioButton();
    ~CBitmapRadioButton() override;

protected:
    void PreSubclassWindow() override;

    CBitmap m_bitmap;

    DECLARE_MESSAGE_MAP()
};
