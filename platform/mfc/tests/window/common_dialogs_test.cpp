// CFileDialog and CColorDialog: a subclass's message map, data exchange and
// painting in the file dialog's child, the notifications as overridables,
// several files walked, and a colour dialog subclass closing on a double
// click.
#include "platform/user/dialogs/template_builder.h"
#include "testing/ScratchFolder.h"

#include <afxdlgs.h>
#include <afxwin.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ua = lintavo::user::automation;
using lintavo::user::dialogs::ControlClass;
using lintavo::user::dialogs::TemplateBuilder;

namespace {

constexpr int kPreview = 1162;

// A file dialog with a preview beside the standard controls, as a
// project browser has.
class PreviewDialog : public CFileDialog {
public:
    PreviewDialog()
        : CFileDialog(TRUE, "ltpr", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR,
                      "Projects (*.ltpr)|*.ltpr|All files (*.*)|*.*||")
    {
        // With this flag hInstance is read as a template in memory, not as a module. The block
        // belongs to m_template, which is a member and so lasts as long as the dialog object;
        // members are built before this body runs, so it is ready although declared last.
        m_ofn.Flags |= OFN_ENABLETEMPLATEHANDLE;
        m_ofn.hInstance = reinterpret_cast<HINSTANCE>(const_cast<DLGTEMPLATE*>(m_template.Get()));
    }
    std::vector<std::string> m_changes;
    int m_folders = 0;
    int m_paints = 0;
    bool m_bound = false;
    CStatic m_preview;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CFileDialog::DoDataExchange(pDX);
        // Attaches the object to the control made from the template. m_bound records that this
        // happened while the dialog was open, as the handle does not outlast it.
        DDX_Control(pDX, kPreview, m_preview);
        m_bound = m_preview.m_hWnd != nullptr;
    }
    // The preview's control only marks its place; the dialog paints there.
    BOOL OnInitDialog() override
    {
        // The base class runs the data exchange, so m_preview has a window only after this call
        // and could not be hidden before it.
        CFileDialog::OnInitDialog();
        m_preview.ShowWindow(SW_HIDE);
        return TRUE;
    }
    // Reads the name at the moment of the notification, so the list keeps each selection in order
    // and not just the last.
    void OnFileNameChange() override { m_changes.push_back(std::string(GetFileName())); }
    void OnFolderChange() override { ++m_folders; }
    afx_msg void OnPaint()
    {
        // Its constructor calls BeginPaint, which validates the area; without that WM_PAINT would
        // keep coming.
        CPaintDC dc(this);
        ++m_paints;
        CRect place;
        // A hidden control still has its rectangle, given in screen coordinates and mapped below,
        // as two points, to this window's client area.
        m_preview.GetWindowRect(&place);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        CBrush red(RGB(200, 0, 0));
        dc.FillRect(&place, &red);
    }
    DECLARE_MESSAGE_MAP()

private:
    static TemplateBuilder Template()
    {
        TemplateBuilder t(WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS, 380, 200, "");
        // The static with the id stc32 marks where the standard controls go, here the left 300 of
        // 380 units. The preview starts at 305 and ends at 375, clear of them.
        t.Add(ControlClass::Static, SS_LEFT, 0, 0, 300, 200, stc32);
        t.Add(ControlClass::Static, SS_LEFT, 305, 10, 70, 60, kPreview, "");
        return t;
    }
    TemplateBuilder m_template = Template();
};

BEGIN_MESSAGE_MAP(PreviewDialog, CFileDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

int FindItem(HWND dialog, const char* name)
{
    // Without LVFI_PARTIAL the whole name has to match. The search starts before the first item,
    // and -1 means that the name is not listed.
    LVFINDINFOA find {};
    find.flags = LVFI_STRING;
    find.psz = name;
    return int(SendDlgItemMessageA(dialog, lst1, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
}

TEST(CFileDialog, SubclassSeesEverySelectionAndPaintsInTheChild)
{
    ScratchFolder tree("cfiledialog");
    // The first filter lists only *.ltpr, so notes.txt must stay out of the list.
    for (const char* name : { "one.ltpr", "two.ltpr", "notes.txt" })
        std::ofstream(tree.path() + "/" + name) << "x";
    PreviewDialog dialog;
    dialog.m_ofn.lpstrInitialDir = tree.path().c_str();
    // Set up before DoModal, which does not return until the dialog closes; the function runs
    // while it is open.
    ua::AnswerNextModal([&](HWND window) {
        ua::Pump();
        ASSERT_TRUE(dialog.m_hWnd);
        // The object is attached to the child made from the template. The dialog with the list and
        // the buttons is its parent, so the clicks and IDOK below go to that window.
        EXPECT_EQ(::GetParent(dialog.m_hWnd), window);
        EXPECT_TRUE(dialog.m_bound);
        EXPECT_EQ(std::string(dialog.GetFolderPath()), tree.path());
        HWND list = GetDlgItem(window, lst1);
        EXPECT_EQ(FindItem(window, "notes.txt"), -1);
        for (const char* name : { "two.ltpr", "one.ltpr" }) {
            RECT r {};
            // The left member is also an input: it tells the list which part of the item to
            // measure.
            r.left = LVIR_LABEL;
            SendMessageA(list, LVM_GETITEMRECT, WPARAM(FindItem(window, name)), reinterpret_cast<LPARAM>(&r));
            ua::Click(ua::ClientPoint(list, r.left + 6, (r.top + r.bottom) / 2));
            ua::Pump();
        }
        // The preview is painted by the object.
        EXPECT_GE(dialog.m_paints, 1);
        RECT preview {};
        ::GetWindowRect(dialog.m_preview.m_hWnd, &preview);
        // Reading the screen, not the dialog's own device context, proves that the colour is
        // really visible and not covered by the control or a sibling.
        HDC screen = ::GetDC(nullptr);
        EXPECT_EQ(::GetPixel(screen, (preview.left + preview.right) / 2, (preview.top + preview.bottom) / 2),
                  RGB(200, 0, 0));
        ::ReleaseDC(nullptr, screen);
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Exactly two entries: neither opening the folder nor closing with OK counts as a change of
    // name.
    EXPECT_EQ(dialog.m_changes, (std::vector<std::string> { "two.ltpr", "one.ltpr" }));
    EXPECT_GE(dialog.m_folders, 1);
    EXPECT_EQ(std::string(dialog.GetPathName()), tree.path() + "/one.ltpr");
    EXPECT_EQ(std::string(dialog.GetFileName()), "one.ltpr");
    EXPECT_EQ(std::string(dialog.GetFileExt()), "ltpr");
    EXPECT_EQ(std::string(dialog.GetFileTitle()), "one");
    EXPECT_EQ(std::string(dialog.GetFolderPath()), tree.path());
}

TEST(CFileDialog, FilterFormAndSeveralFiles)
{
    // Answers in place of the dialog, so no window opens and the request can be examined as it was
    // passed on.
    lintavo::user::ScopedFileDialogResponder answer([](const lintavo::user::FileDialogRequest& request) {
        const char* filter = request.ofn.lpstrFilter;
        EXPECT_STREQ(filter, "Clips (*.avi)");
        // The bars of the MFC form become nulls, so the pattern starts one past the end of the
        // description.
        EXPECT_STREQ(filter + std::strlen(filter) + 1, "*.avi");
        EXPECT_EQ(std::string(request.ofn.lpstrDefExt), "avi");
        return std::optional<std::vector<std::string>>({ "/clips/a.avi", "/clips/b.avi", "/clips/c.avi" });
    });
    CFileDialog dialog(TRUE, "avi", nullptr, OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR, "Clips (*.avi)|*.avi||");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    std::vector<std::string> paths;
    // GetNextPathName moves the position on and sets it to null after the last file, which ends
    // the loop.
    for (POSITION at = dialog.GetStartPosition(); at;)
        paths.push_back(std::string(dialog.GetNextPathName(at)));
    EXPECT_EQ(paths, (std::vector<std::string> { "/clips/a.avi", "/clips/b.avi", "/clips/c.avi" }));
    EXPECT_EQ(std::string(dialog.GetFolderPath()), "/clips");
}

// A colour dialog that closes on a double click, as a colour picker of the
// suite's does.
class QuickColorDialog : public CColorDialog {
public:
    using CColorDialog::CColorDialog;
    int m_doubleClicks = 0;

protected:
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point)
    {
        ++m_doubleClicks;
        // The base class handles the click first, so the swatch is settled before the dialog is
        // told to close.
        CColorDialog::OnLButtonDblClk(flags, point);
        // Posted, not sent, so that the double click is fully handled before the dialog starts to
        // close.
        PostMessage(WM_COMMAND, IDOK, 0);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(QuickColorDialog, CColorDialog)
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

TEST(CColorDialog, SubclassClosesOnDoubleClickWithTheSwatchChosen)
{
    COLORREF custom[16];
    for (COLORREF& c : custom)
        c = RGB(10, 10, 10);
    // Starts from white, so the red expected at the end can only come from the swatch that is
    // clicked.
    QuickColorDialog dialog(RGB(255, 255, 255), CC_FULLOPEN);
    dialog.SetCustomColors(custom);
    ua::AnswerNextModal([&](HWND window) {
        ua::Pump();
        // Unlike the file dialog's object, this one is attached to the dialog itself.
        EXPECT_EQ(dialog.m_hWnd, window);
        // The basic grid's second row, first column: 18 by 14 units from (4, 14).
        RECT cell { 4, 28, 22, 42 };
        ::MapDialogRect(window, &cell);
        // Aims at the middle of the cell, (13, 35) in dialog units, after the mapping to pixels.
        ua::DoubleClick(ua::ClientPoint(window, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_doubleClicks, 1);
    EXPECT_EQ(dialog.GetColor(), RGB(255, 0, 0));
    // The saved colours belong to the class and not to one dialog, and are still there after it
    // has closed.
    EXPECT_EQ(CColorDialog::GetSavedCustomColors()[0], RGB(10, 10, 10));
}

} // namespace
