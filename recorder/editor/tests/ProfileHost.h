// The application with a settings folder of its own and a main window: the
// host of the tests of pieces that keep what they show in the program's
// profile (the image list box, the multimedia catalogue).
#pragma once

#include "testing/ScratchFolder.h"

#include <afxwin.h>
#include <gdi/imagefile.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

class ProfileHost : public ScratchFolder {
public:
    // `folder` names the scratch folder, `program` the application; the
    // main window is a visible popup window over `area`.
    ProfileHost(const char* folder, const char* program, const char* title, const CRect& area)
        : ScratchFolder(folder)
        , app(program)
    {
        const char* old = std::getenv("LINTAVO_CONFIG_DIR");
        m_previous = old ? old : "";
        setenv("LINTAVO_CONFIG_DIR", (path() + "/settings").c_str(), 1);
        window.CreateEx(0, AfxRegisterWndClass(0), title, WS_POPUP | WS_VISIBLE, area, nullptr, 0);
        app.m_pMainWnd = &window;
        app.SetRegistryKey("Lintavo Tests");
    }
    ~ProfileHost()
    {
        app.m_pMainWnd = nullptr;
        window.DestroyWindow();
        setenv("LINTAVO_CONFIG_DIR", m_previous.c_str(), 1);
    }
    ProfileHost(const ProfileHost&) = delete;
    ProfileHost& operator=(const ProfileHost&) = delete;

    // A PNG picture of one colour in the scratch folder; answers its path.
    std::string Png(const std::string& name, int width = 4, int height = 4, uint32_t argb = 0xFF00FF00)
    {
        gdi::ImageData image;
        image.width = width;
        image.height = height;
        image.pixels.assign(size_t(width) * height, argb);
        const std::string file = path() + "/" + name;
        EXPECT_TRUE(gdi::WritePngFile(file.c_str(), image));
        return file;
    }

    CWinApp app;
    CWnd window;

private:
    std::string m_previous;
};
