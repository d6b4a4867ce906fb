// The image list box's tests' host: the application with a settings folder
// of its own, and a window holding a list that accepts files.
#pragma once

#include "recorder/editor/ImageListBox.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "testing/ScratchFolder.h"

#include <gdi/imagefile.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace imagelist_test {

// The application with a settings folder of its own, and a window holding
// a 200 x 300 list that accepts files.
class ListHost : public ScratchFolder {
public:
    ListHost()
        : ScratchFolder("imagelist")
    {
        const char* old = std::getenv("LINTAVO_CONFIG_DIR");
        m_previous = old ? old : "";
        setenv("LINTAVO_CONFIG_DIR", (path() + "/settings").c_str(), 1);
        m_window.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(50, 50, 300, 400), nullptr,
                          0);
        m_app.m_pMainWnd = &m_window;
        m_app.SetRegistryKey("Lintavo Tests");
        Open();
    }
    ~ListHost()
    {
        list.reset();
        m_app.m_pMainWnd = nullptr;
        m_window.DestroyWindow();
        setenv("LINTAVO_CONFIG_DIR", m_previous.c_str(), 1);
    }
    // A new list, as after a restart.
    void Open()
    {
        list = std::make_unique<CImageListBox>();
        list->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY, CRect(0, 0, 200, 300),
                     &m_window, 100);
        list->SetAcceptDropFiles(TRUE);
        list->SetAllowDelete(TRUE);
        ::DragAcceptFiles(list->m_hWnd, TRUE);
    }
    std::string Png(const std::string& name, int width = 4, int height = 4, uint32_t argb = 0xFF00FF00)
    {
        gdi::ImageData image;
        image.width = width;
        image.height = height;
        image.pixels.assign(size_t(width) * height, argb);
        std::string file = path() + "/" + name;
        EXPECT_TRUE(gdi::WritePngFile(file.c_str(), image));
        return file;
    }
    void Drop(const std::vector<std::string>& files)
    {
        ASSERT_TRUE(lintavo::user::automation::DropFiles(list->m_hWnd, { 20, 20 }, files));
        lintavo::user::automation::Pump();
    }
    std::string UserImages() { return std::string(m_app.GetProfileString("Settings", "UserImages", "")); }
    void SetUserImages(const std::string& value) { m_app.WriteProfileString("Settings", "UserImages", value.c_str()); }
    CString ImageFile(int index) { return static_cast<CBitmapOverlay*>(list->GetOverlay(index))->GetImageFile(); }

    std::unique_ptr<CImageListBox> list;

private:
    // The profile in the test's settings folder, under a key of its own.
    struct App : CWinApp {
        App()
            : CWinApp("ImageListTest")
        {
        }
        using CWinApp::SetRegistryKey;
    } m_app;
    CWnd m_window;
    std::string m_previous;
};

} // namespace imagelist_test
