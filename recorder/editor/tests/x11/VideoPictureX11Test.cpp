// The editing picture taking a file dragged from another program on a real
// X server: the drop arrives through XDND at the picture's drop target,
// which hands the first file to the main window and refuses other kinds.
#include "recorder/editor/VideoPicture.h"
#include "testing/X11Fixture.h"

#include <afxole.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DropWindow : public CWnd, public IPictureDropHandler {
public:
    std::vector<std::string> files;
    BOOL InsertMediaFile(const CString& path, CPoint) override
    {
        files.emplace_back(path);
        return TRUE;
    }
    BOOL InsertObjectsFromMemory(HGLOBAL, BOOL, CPoint) override { return FALSE; }
};

} // namespace

using VideoPictureX11 = x11test::X11Test;

TEST_F(VideoPictureX11, AFileDraggedFromAnotherProgramReachesTheMainWindow)
{
    X11_START();
    CWinApp app("VideoPictureX11Test");
    AfxOleInit();
    DropWindow main;
    main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 350), nullptr, 0);
    app.m_pMainWnd = &main;
    CVideoPicture picture;
    picture.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 400, 300), &main, 1114);
    CVideoPictureDropTarget target;
    ASSERT_TRUE(target.RegisterFor(&picture, &main));
    x11test::Client client(700, 500, 500, 50, "Source");
    ASSERT_NE(client.Window(), 0u);
    lintavo::user::automation::Pump();

    const auto pump = [] { lintavo::user::automation::Pump(); };
    const std::string drag = "drag 150 120 ";
    EXPECT_EQ(client.Drag(drag + "file:///tmp/notes.txt", pump),
              (std::vector<std::string> { "status 0 None", "left" }));
    EXPECT_TRUE(main.files.empty());
    EXPECT_EQ(client.Drag(drag + "file:///tmp/Holiday.JPG", pump),
              (std::vector<std::string> { "status 1 XdndActionCopy", "finished 1 XdndActionCopy" }));
    EXPECT_EQ(main.files, std::vector<std::string> { "/tmp/Holiday.JPG" });

    target.Revoke();
    picture.DestroyWindow();
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}
