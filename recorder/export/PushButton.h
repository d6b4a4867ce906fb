// The recorder's standard painted push button (the export dialogs' buttons
// and page 4's Browse): the five button pictures with their key colour.
#pragma once

#include "recorder/controls/ButtonCustom.h"
#include "recorder/resources/ExportResources.h"

class CPushButton : public CButtonCustom {
public:
    // RGB(12, 255, 0): the pictures' colour outside the rounded corners.
    static constexpr COLORREF kKeyColor = 65292;

    CPushButton()
        : CButtonCustom(IDB_PUSH_BUTTON_NORMAL, IDB_PUSH_BUTTON_HOT, IDB_PUSH_BUTTON_PRESSED, IDB_PUSH_BUTTON_DISABLED,
                        IDB_PUSH_BUTTON_FOCUSED, kKeyColor, FALSE, FALSE)
    {
    }
};
