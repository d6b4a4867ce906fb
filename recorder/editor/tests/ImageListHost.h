// The image list box's tests' host: the application with a settings folder
// of its own, and a window holding a list that accepts files.
#pragma once

#include "recorder/editor/ImageListBox.h"
#include "recorder/editor/tests/ProfileHost.h"
#include "recorder/overlays/BitmapOverlay.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace imagelist_test {

// The application with a settings folder of its own, and a main window
// holding a 200 x 300 list that accepts files.
class ListHost : public ProfileHost {
public:
    ListHost()
        : ProfileHost("imagelist", "ImageListTest", "host", CRect(50, 50, 300, 400))
    {
        Open();
    }
    ~ListHost() { list.reset(); }
    // A new list, as after a restart.
    void Open()
    {
        list = std::make_unique<CImageListBox>();
        list->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(0, 0, 200, 300),
                     &window, 100);
        list->SetAcceptDropFiles(TRUE);
        list->SetAllowDelete(TRUE);
        ::DragAcceptFiles(list->m_hWnd, TRUE);
    }
    void Drop(const std::vector<std::string>& files)
    {
        ASSERT_TRUE(lintavo::user::automation::DropFiles(list->m_hWnd, { 20, 20 }, files));
        lintavo::user::automation::Pump();
    }
    std::string UserImages() { return std::string(app.GetProfileString("Settings", "UserImages", "")); }
    void SetUserImages(const std::string& value) { app.WriteProfileString("Settings", "UserImages", value.c_str()); }
    CString ImageFile(int index) { return static_cast<CBitmapOverlay*>(list->GetOverlay(index))->GetImageFile(); }

    std::unique_ptr<CImageListBox> list;
};

} // namespace imagelist_test
