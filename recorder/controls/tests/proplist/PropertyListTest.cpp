// The property rows and the property list dialog: the layout of every kind,
// the editing steps with their clamping and conversions, and the dialog's
// bands, centre line and change calls.
#include "recorder/controls/PropertyListDialog.h"
#include "recorder/controls/tests/proplist/data/ProplistTestIds.h"
#include "testing/ScratchFolder.h"

#include <commdlg.h>

#include <display/presenter.h>
#include <user/automation.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

class TestPropertyDialog : public CPropertyListDialog {
public:
    TestPropertyDialog()
        : CPropertyListDialog(IDD_TEST_PROPERTIES)
    {
    }
    int changes = 0;
    int cancels = 0;
    void OnPropertyChanged() override { ++changes; }
    // Counts the call and does not pass it to the base class, so the dialog stays open and a test
    // can press the close button repeatedly.
    void OnCancel() override { ++cancels; }
};

class PropertyListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.Create(IDD_TEST_PROPERTIES));
        CRect window, client;
        m_dialog.GetWindowRect(&window);
        m_dialog.GetClientRect(&client);
        // Adds the frame's share to the wanted size, so that the client area becomes 300 by 400.
        // The expected positions in these tests are worked out from that width, with the centre at
        // 150.
        m_dialog.SetWindowPos(nullptr, 20, 20, 300 + window.Width() - client.Width(),
                              400 + window.Height() - client.Height(), SWP_NOZORDER);
        ::SetActiveWindow(m_dialog.m_hWnd);
        ua::Pump();
    }
    void TearDown() override
    {
        // Lifts a separator forced by a test, so the next test starts with the usual one.
        lintavo::win32::ForceDecimalSeparator(nullptr);
        m_dialog.DestroyWindow();
        ua::Pump();
    }
    // Posted change messages delivered; how many calls they made.
    int Changes()
    {
        // Change notices are posted, not sent, so they arrive only when messages are pumped. The
        // counter then starts from 0 again: each call reports what happened since the last, and a
        // bare call discards the notices of the setup.
        ua::Pump();
        int n = m_dialog.changes;
        m_dialog.changes = 0;
        return n;
    }
    static CRect RectIn(CWnd* control, CWnd& row)
    {
        CRect r;
        control->GetWindowRect(&r);
        // Only the corner needs converting, since the size is the same in screen and client
        // coordinates. The second argument may be any window; the band test passes the dialog
        // itself.
        CPoint p = r.TopLeft();
        row.ScreenToClient(&p);
        return CRect(p, r.Size());
    }
    static std::string Text(CWnd* w)
    {
        CString text;
        w->GetWindowText(text);
        return std::string(text);
    }

    TestPropertyDialog m_dialog;
};

} // namespace

TEST_F(PropertyListTest, EveryKindLaysItsControlsOut)
{
    // x, y, width, height in a 300-pixel row (h = 150); 0 width: no control.
    struct Case {
        int kind;
        CRect value, editor, second;
    };
    // CRect with four numbers takes edges, so the table's widths and heights go through a point
    // and a size.
    auto r = [](int x, int y, int w, int h) { return CRect(CPoint(x, y), CSize(w, h)); };
    // A rectangle of four zeros stands for a control that must not exist.
    const CRect none;
    const Case cases[] = {
        { 0, r(155, 2, 150, 16), r(154, 1, 125, 16), r(279, -1, 20, 20) },
        { 1, r(155, 2, 150, 16), r(154, 1, 125, 16), r(279, -1, 20, 20) },
        { 2, r(155, 2, 150, 16), r(154, 1, 145, 16), none },
        { 3, none, r(154, 1, 145, 52), none },
        { 4, r(155, 2, 123, 16), r(154, 1, 118, 16), r(277, 2, 22, 13) },
        { 5, none, r(154, 2, 14, 14), none },
        { 6, none, r(154, 2, 32, 14), none },
        { 11, r(155, 2, 30, 16), r(184, 2, 14, 13), r(200, 2, 14, 13) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_dialog.RemoveAll();
        // All four targets are null: the layout must not depend on a value being attached.
        CPropItemWnd* row = m_dialog.AddProperty(c.kind, "Name", nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(row);
        CRect rowRect;
        row->GetClientRect(&rowRect);
        // Rows take the full client width; kind 3 is three times as high as the others, 54 against
        // 18.
        EXPECT_EQ(rowRect.Size(), CSize(300, c.kind == 3 ? 54 : 18));
        CPropertyItem* item = row->GetItem();
        // The name ends at 148, short of the centre at 150, and its height follows the row: 16 in
        // a row of 18, 52 in one of 54.
        EXPECT_EQ(RectIn(item->m_pNameLabel, *row), r(4, 2, 144, rowRect.Height() - 2));
        // Compares presence in both directions, so a control that is missing fails as well as one
        // that should not be there.
        EXPECT_EQ(item->m_pValueLabel != nullptr, !c.value.IsRectNull());
        if (item->m_pValueLabel) {
            EXPECT_EQ(RectIn(item->m_pValueLabel, *row), c.value);
        }
        EXPECT_EQ(RectIn(item->m_pEditor, *row), c.editor);
        EXPECT_EQ(item->m_pSecond != nullptr, !c.second.IsRectNull());
        if (item->m_pSecond) {
            EXPECT_EQ(RectIn(item->m_pSecond, *row), c.second);
        }
    }
    // The lists: at the right half's left, as wide as it less 5.
    for (int kind : { 7, 8, 9, 10 }) {
        SCOPED_TRACE(kind);
        m_dialog.RemoveAll();
        CPropItemWnd* row = m_dialog.AddProperty(kind, "Name", nullptr, nullptr, nullptr, nullptr);
        CRect editor = RectIn(row->GetEditor(), *row);
        EXPECT_EQ(editor.TopLeft(), CPoint(154, -1));
        // The left half ends at 150, and 150 less 5 gives 145. The height of a list is left
        // unchecked.
        EXPECT_EQ(editor.Width(), 145);
        EXPECT_TRUE(row->GetItem()->m_pValueLabel);
    }
}

TEST_F(PropertyListTest, IntegersAreClampedToTheRowsRange)
{
    int number = 5;
    CPropItemWnd* bounded = m_dialog.AddProperty(kPropInteger, "Bounded", nullptr, &number, nullptr, nullptr);
    ASSERT_TRUE(bounded->SetIntegerRange(-10, 100));
    // A minimum above the maximum is refused and the earlier range stays in force, as the clamping
    // to 100 and -10 below shows.
    EXPECT_FALSE(bounded->SetIntegerRange(5, 4));
    // No range is set for this row, so its values are limited by int itself.
    int free = 0;
    CPropItemWnd* unbounded = m_dialog.AddProperty(kPropInteger, "Free", nullptr, &free, nullptr, nullptr);
    EXPECT_EQ(Text(bounded->GetEditor()), "5");
    // Drops the notices raised while the rows were made.
    Changes();
    struct Case {
        CPropItemWnd* row;
        int* target;
        const char* typed;
        // The number the target must hold, which may differ from the box: an empty box counts as 0
        // and yet stays empty, so that the user can go on typing.
        int value;
        const char* shown;
    };
    const Case cases[] = {
        { bounded, &number, "42", 42, "42" },
        { bounded, &number, "101", 100, "100" },
        { bounded, &number, "-11", -10, "-10" },
        { bounded, &number, "", 0, "" },
        { bounded, &number, "999999999999999999999999999999", 100, "100" },
        { unbounded, &free, "2147483647", INT_MAX, "2147483647" },
        { unbounded, &free, "2147483648", INT_MAX, "2147483647" },
        { unbounded, &free, "-999999999999999999999999999999", INT_MIN, "-2147483648" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Setting the text of a single-line edit raises the same change notice as typing, so the
        // row converts and clamps at once.
        c.row->GetEditor()->SetWindowText(c.typed);
        EXPECT_EQ(*c.target, c.value);
        EXPECT_EQ(Text(c.row->GetEditor()), c.shown);
        // Clamping rewrites the box, as when 101 becomes 100, but the correction must not count as
        // a second change.
        EXPECT_EQ(Changes(), 1);
    }
}

TEST_F(PropertyListTest, RealsUnderEitherSeparator)
{
    for (const char* separator : { ".", "," }) {
        SCOPED_TRACE(separator);
        // Comes before the rows are made, because their first text is already formatted with the
        // separator.
        lintavo::win32::ForceDecimalSeparator(separator);
        // Clears the row of the previous round, whose target was a variable local to that round.
        m_dialog.RemoveAll();
        double real = 1.5;
        CString text;
        // With a text target and a real target both given, the box shows the text, which is empty
        // here, and not 1.5.
        CPropItemWnd* row = m_dialog.AddProperty(kPropReal, "Real", &text, nullptr, &real, nullptr);
        CWnd* edit = row->GetEditor();
        auto local = [&](std::string s) {
            for (char& ch : s)
                if (ch == '.')
                    ch = *separator;
            return s;
        };
        // The text target is empty, so the real is shown.
        EXPECT_EQ(Text(edit), "");
        text.Empty();
        m_dialog.RemoveAll();
        // With the real as its only target, the box shows the value with three decimals.
        row = m_dialog.AddProperty(kPropReal, "Real", nullptr, nullptr, &real, nullptr);
        edit = row->GetEditor();
        EXPECT_EQ(Text(edit), local("1.500"));
        Changes();
        edit->SetWindowText(local("2.25").c_str());
        EXPECT_DOUBLE_EQ(real, 2.25);
        // Erased: the smallest positive value at once.
        edit->SetWindowText("");
        EXPECT_DOUBLE_EQ(real, 2.2250738585072014e-308);
        // The value is far too small for three decimals, so it reads as zero although the target
        // is greater than zero. Unlike an integer row, this one refills an erased box.
        EXPECT_EQ(Text(edit), local("0.000"));
        edit->SetWindowText(local("3.5").c_str());
        // Not a number: the previous value's text comes back.
        edit->SetWindowText(local("3.5x").c_str());
        EXPECT_DOUBLE_EQ(real, 3.5);
        EXPECT_EQ(Text(edit), local("3.500"));
        // The word nan can be parsed as a floating-point value, but no range could hold it, so it
        // is treated like other text that is no number.
        edit->SetWindowText("nan");
        EXPECT_DOUBLE_EQ(real, 3.5);
        // Negative: the default minimum refuses it, a wider range takes it.
        edit->SetWindowText("-2");
        EXPECT_DOUBLE_EQ(real, 2.2250738585072014e-308);
        // Widening the range posts no change by itself; the count at the end of the round has no
        // room for one.
        ASSERT_TRUE(row->SetRealRange(-100, 100));
        edit->SetWindowText(local("-2.5").c_str());
        EXPECT_DOUBLE_EQ(real, -2.5);
        // The exponent form is understood: a billion is read as a number and then cut to the
        // maximum of 100.
        edit->SetWindowText("1e9");
        EXPECT_DOUBLE_EQ(real, 100);
        EXPECT_EQ(Text(edit), local("100.000"));
        // Eight texts were set since the last count, including the two refused ones: each input
        // posts once, and the corrections written back into the box post nothing.
        EXPECT_EQ(Changes(), 8);
    }
}

TEST_F(PropertyListTest, UpDownStepsStopAtTheBounds)
{
    int number = 8;
    CPropItemWnd* row = m_dialog.AddProperty(kPropInteger, "Steps", nullptr, &number, nullptr, nullptr);
    row->SetIntegerRange(0, 10);
    CWnd* spin = row->GetItem()->m_pSecond;
    // Imitates the spin control's notice before a step. It is sent and not posted, so the target
    // has changed when step returns.
    auto step = [&](int delta) {
        NMUPDOWN info {};
        info.hdr.hwndFrom = spin->m_hWnd;
        info.hdr.idFrom = kPropSecondId;
        info.hdr.code = UDN_DELTAPOS;
        info.iDelta = delta;
        row->SendMessage(WM_NOTIFY, kPropSecondId, reinterpret_cast<LPARAM>(&info));
    };
    Changes();
    const struct {
        int delta;
        // A positive delta lowers the value and a negative one raises it. From 8 the third step
        // stays at 10, and the step of 5 from 1 would give -4 but stops at 0.
        int value;
    } steps[] = { { -1, 9 }, { -1, 10 }, { -1, 10 }, { 4, 6 }, { 5, 1 }, { 5, 0 }, { 1, 0 } };
    for (const auto& s : steps) {
        step(s.delta);
        EXPECT_EQ(number, s.value);
        EXPECT_EQ(Text(row->GetEditor()), std::to_string(s.value));
        // A step that is stopped at a bound and changes nothing still posts its notice.
        EXPECT_EQ(Changes(), 1);
    }
    // Without a target, an integer step changes and posts nothing.
    m_dialog.RemoveAll();
    row = m_dialog.AddProperty(kPropInteger, "None", nullptr, nullptr, nullptr, nullptr);
    spin = row->GetItem()->m_pSecond;
    Changes();
    step(1);
    EXPECT_EQ(Changes(), 0);
}

TEST_F(PropertyListTest, TheAngleWrapsAndRowsWithoutTargetsStillPost)
{
    int angle = 0;
    CPropItemWnd* row = m_dialog.AddProperty(kPropAngle, "Angle", nullptr, &angle, nullptr, nullptr);
    row->SetSuffix(" deg");
    CPropertyItem* item = row->GetItem();
    // Setting the suffix refreshes the label at once, without waiting for an edit.
    EXPECT_EQ(Text(item->m_pValueLabel), "0 deg");
    Changes();
    ua::ClickWindow(item->m_pEditor->m_hWnd);
    ua::Pump();
    // The first button turns back by 45 degrees: 0 less 45 wraps to 315 and does not go negative.
    EXPECT_EQ(angle, 315);
    EXPECT_EQ(Text(item->m_pValueLabel), "315 deg");
    ua::ClickWindow(item->m_pSecond->m_hWnd);
    ua::Pump();
    // The second button adds 45, and 315 plus 45 comes round to 0, not 360.
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(Changes(), 2);

    m_dialog.RemoveAll();
    CPropItemWnd* text = m_dialog.AddProperty(kPropText, "Text", nullptr, nullptr, nullptr, nullptr);
    CPropItemWnd* check = m_dialog.AddProperty(kPropCheck, "Check", nullptr, nullptr, nullptr, nullptr);
    CPropItemWnd* turn = m_dialog.AddProperty(kPropAngle, "Turn", nullptr, nullptr, nullptr, nullptr);
    // From here the rows have nowhere to store a value, but each still reports the user's action
    // once; the integer step without a target, by contrast, reports nothing.
    Changes();
    text->GetEditor()->SetWindowText("typed");
    EXPECT_EQ(Changes(), 1);
    ua::ClickWindow(check->GetEditor()->m_hWnd);
    EXPECT_EQ(Changes(), 1);
    ua::ClickWindow(turn->GetItem()->m_pSecond->m_hWnd);
    EXPECT_EQ(Changes(), 1);
}

TEST_F(PropertyListTest, LabelsSwapForEditorsAndMultiLineTextStaysOpen)
{
    CString name = "first";
    CString notes = "line";
    int flag = 1;
    CPropItemWnd* row = m_dialog.AddProperty(kPropText, "Name", &name, nullptr, nullptr, nullptr);
    CPropItemWnd* multi = m_dialog.AddProperty(kPropMultiLineText, "Notes", &notes, nullptr, nullptr, nullptr);
    CPropItemWnd* check = m_dialog.AddProperty(kPropCheck, "Flag", nullptr, &flag, nullptr, nullptr);
    CPropertyItem* item = row->GetItem();
    EXPECT_EQ(Text(item->m_pValueLabel), "first");
    // A text row starts with its label in view and its editor hidden. The multi-line row has no
    // label to swap with, so its editor is in view from the start.
    EXPECT_FALSE(ua::StateOf(item->m_pEditor->m_hWnd).visible);
    EXPECT_TRUE(ua::StateOf(multi->GetEditor()->m_hWnd).visible);
    EXPECT_FALSE(multi->GetItem()->m_pValueLabel);
    EXPECT_EQ(ua::StateOf(check->GetEditor()->m_hWnd).checked, UINT(BST_CHECKED));

    // Clicking the label hides it, shows the editor in its place and moves the focus there.
    ua::ClickWindow(item->m_pValueLabel->m_hWnd);
    ua::Pump();
    EXPECT_TRUE(ua::StateOf(item->m_pEditor->m_hWnd).focused);
    EXPECT_FALSE(ua::StateOf(item->m_pValueLabel->m_hWnd).visible);
    // Set while the editor is open. The suffix belongs to the label alone and must not get into
    // the text being edited or into the target.
    row->SetSuffix(" px");
    // Selects the whole text, so that typing replaces the old name and does not add to it.
    item->m_pEditor->SendMessage(EM_SETSEL, 0, -1);
    ua::Type("second");
    ua::Pump();
    // The target follows the typing while the editor still has the focus, not just when it is
    // left.
    EXPECT_EQ(std::string(name), "second");
    // Moving the focus away closes the editor; the label returns with the new text and the suffix.
    multi->GetEditor()->SetFocus();
    ua::Pump();
    EXPECT_TRUE(ua::StateOf(item->m_pValueLabel->m_hWnd).visible);
    EXPECT_FALSE(ua::StateOf(item->m_pEditor->m_hWnd).visible);
    EXPECT_EQ(Text(item->m_pValueLabel), "second px");
    // The multi-line editor loses the focus here and has to stay visible, unlike the text row's.
    check->GetEditor()->SetFocus();
    ua::Pump();
    EXPECT_TRUE(ua::StateOf(multi->GetEditor()->m_hWnd).visible);
    ua::ClickWindow(check->GetEditor()->m_hWnd);
    ua::Pump();
    EXPECT_EQ(flag, 0);

    // Disabling a row greys its name as well as its value.
    row->EnableItem(FALSE);
    EXPECT_FALSE(ua::StateOf(item->m_pValueLabel->m_hWnd).enabled);
    EXPECT_FALSE(ua::StateOf(item->m_pNameLabel->m_hWnd).enabled);
    // Finds the row by its name and puts the focus straight into its editor.
    m_dialog.SetFocusToProperty("Notes");
    EXPECT_TRUE(ua::StateOf(multi->GetEditor()->m_hWnd).focused);
}

TEST_F(PropertyListTest, RowsBandsAndTheCentreLine)
{
    m_dialog.AddProperty(kPropText, "One", nullptr, nullptr, nullptr, nullptr);
    m_dialog.AddProperty(kPropMultiLineText, "Two", nullptr, nullptr, nullptr, nullptr);
    m_dialog.AddProperty(kPropText, "One", nullptr, nullptr, nullptr, nullptr);
    m_dialog.AddSpace(200, RGB(0x87, 0x87, 0x87), RGB(0x87, 0x87, 0x87));
    // Each entry is the lower edge of a band, added up from the top: 18, then 54 more for the
    // multi-line row, 18 more, and 200 for the space.
    EXPECT_EQ(m_dialog.StripeBottoms(), (std::vector<int> { 18, 72, 90, 290 }));
    ASSERT_EQ(m_dialog.StripeColors().size(), 4u);
    // Each pair is the left and the right colour of a band. The first two rows differ, so
    // neighbouring rows can be told apart.
    EXPECT_EQ(m_dialog.StripeColors()[0], std::make_pair(RGB(0xE3, 0xE3, 0xE3), RGB(0xBD, 0xBD, 0xBD)));
    EXPECT_EQ(m_dialog.StripeColors()[1], std::make_pair(RGB(0xFF, 0xFF, 0xFF), RGB(0xDB, 0xDB, 0xDB)));
    // The first of two rows of one name is found.
    EXPECT_EQ(m_dialog.FindProperty("One"), m_dialog.Rows()[0]);
    // Names are compared with regard to case, and an unknown name gives null.
    EXPECT_EQ(m_dialog.FindProperty("one"), nullptr);

    // The pixels are read from the window, so it has to be repainted before the colours are
    // compared.
    m_dialog.Invalidate();
    ua::Pump();
    HDC dc = ::GetDC(m_dialog.m_hWnd);
    // Allows one step of rounding per channel, since the bands run from one colour to the other.
    // The channels are bytes but are subtracted as ints, so a negative difference does not wrap.
    auto near = [](COLORREF a, COLORREF b) {
        return std::abs(GetRValue(a) - GetRValue(b)) <= 1 && std::abs(GetGValue(a) - GetGValue(b)) <= 1
            && std::abs(GetBValue(a) - GetBValue(b)) <= 1;
    };
    EXPECT_TRUE(near(::GetPixel(dc, 0, 1), RGB(0xE3, 0xE3, 0xE3)));
    EXPECT_TRUE(near(::GetPixel(dc, 299, 1), RGB(0xBD, 0xBD, 0xBD)));
    EXPECT_TRUE(near(::GetPixel(dc, 0, 19), RGB(0xFF, 0xFF, 0xFF)));
    EXPECT_TRUE(near(::GetPixel(dc, 299, 19), RGB(0xDB, 0xDB, 0xDB)));
    EXPECT_EQ(::GetPixel(dc, 150, 1), RGB(0x87, 0x87, 0x87));
    // The last band ends at 290, so a point at 390 shows that the centre line runs on below the
    // rows.
    EXPECT_EQ(::GetPixel(dc, 150, 390), RGB(0x87, 0x87, 0x87));
    ::ReleaseDC(m_dialog.m_hWnd, dc);

    // Cleared and refilled: from the top again, with new bands only.
    m_dialog.RemoveAll();
    EXPECT_TRUE(m_dialog.Rows().empty());
    EXPECT_TRUE(m_dialog.StripeBottoms().empty());
    EXPECT_TRUE(m_dialog.StripeColors().empty());
    CPropItemWnd* row = m_dialog.AddProperty(kPropText, "Again", nullptr, nullptr, nullptr, nullptr);
    // The new row starts at the top, so RemoveAll must also reset the position at which rows are
    // added.
    EXPECT_EQ(RectIn(row, m_dialog), CRect(0, 0, 300, 18));
    EXPECT_EQ(m_dialog.StripeBottoms(), std::vector<int> { 18 });

    // Resizing keeps the rows as wide as the client area.
    CRect window;
    m_dialog.GetWindowRect(&window);
    // SWP_NOMOVE makes the two zeros count for nothing. The window grows by 40, and the row
    // follows from 300 to 340.
    m_dialog.SetWindowPos(nullptr, 0, 0, window.Width() + 40, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(RectIn(row, m_dialog).Width(), 340);
}

// The dialog's frame is the recorder dialogs' painted one: the outline, the
// active caption's gradient, and a close button that cancels when pressed
// and released on it, not when the release lands elsewhere.
TEST_F(PropertyListTest, ThePaintedFrameAndItsCloseButton)
{
    ua::Pump();
    // The colours checked below are those of the active caption, so the dialog has to be active
    // first.
    ASSERT_TRUE(m_dialog.m_bActive);
    CRect window;
    m_dialog.GetWindowRect(&window);
    HDC screen = ::GetDC(nullptr);
    EXPECT_EQ(::GetPixel(screen, window.left, window.top), RGB(124, 108, 133));
    CRect caption = m_dialog.CaptionRect();
    ASSERT_GT(caption.Height(), 13);
    // The caption's rectangle is relative to the window's corner, so the window's position is
    // added to get a point on the screen. The same goes for the close button.
    const int x = window.left + caption.left + caption.Width() / 2;
    const COLORREF top = ::GetPixel(screen, x, window.top + caption.top);
    EXPECT_NEAR(GetBValue(top), 0xC1, 1);
    EXPECT_NEAR(GetRValue(top), 0xA1, 1);
    ::ReleaseDC(nullptr, screen);

    CPoint button = m_dialog.CloseButtonRect().CenterPoint() + window.TopLeft();
    // A point in the client area, well away from the close button.
    const CPoint elsewhere(window.left + 150, window.top + 200);
    // Hot while the pointer is on the button, normal again once it left.
    ua::MoveMouse(button);
    ua::Pump();
    // The number is that of the picture drawn for the button: 336 while the pointer is on it, 335
    // otherwise.
    EXPECT_EQ(m_dialog.m_nCloseBitmap, 336u);
    ua::MoveMouse(CPoint(20, 700));
    ua::Pump();
    EXPECT_EQ(m_dialog.m_nCloseBitmap, 335u);
    // The second press comes soon after the first, as a double click.
    for (const CPoint& release : { elsewhere, button }) {
        ua::MoveMouse(button);
        ua::Pump();
        ua::Press(button);
        ua::Pump();
        // The pointer moves while the button is down, so the dialog has to notice a release that
        // lands outside the close button.
        ua::MoveMouse(release);
        ua::Pump();
        ua::Release(release);
        ua::Pump();
        // The capture must be given up on either release, or the dialog would go on receiving the
        // mouse input meant for other windows.
        EXPECT_EQ(::GetCapture(), nullptr);
        // The counter runs on through both rounds: 0 after the release elsewhere, 1 after the one
        // on the button.
        EXPECT_EQ(m_dialog.cancels, release == button ? 1 : 0);
    }
    EXPECT_FALSE(m_dialog.m_bClosePressed);
}

TEST_F(PropertyListTest, Screenshot)
{
    // The variables are the rows' targets and have to outlive the checks. Size and style stay
    // empty on purpose: their rows take what they show from the numbers.
    CString text = "A title", path = "/pictures/photo.png", choice = "Second", face = "Arial", size, style;
    CString notes = "Two lines\r\nof notes";
    int number = 12, check = 1, fontSize = 18, styleBits = 3, angle = 90;
    double real = 0.75;
    COLORREF color = RGB(40, 120, 220);
    m_dialog.AddSpace(19, RGB(0x87, 0x87, 0x87), RGB(0x87, 0x87, 0x87));
    // AddProperty returns the new row, which lets the suffix be set in the same statement.
    m_dialog.AddProperty(kPropInteger, "Integer", nullptr, &number, nullptr, nullptr)->SetSuffix(" px");
    m_dialog.AddProperty(kPropReal, "Real", nullptr, nullptr, &real, nullptr);
    m_dialog.AddProperty(kPropText, "Text", &text, nullptr, nullptr, nullptr);
    m_dialog.AddProperty(kPropMultiLineText, "Notes", &notes, nullptr, nullptr, nullptr);
    m_dialog.AddProperty(kPropImageFile, "Image", &path, nullptr, nullptr, nullptr);
    m_dialog.AddProperty(kPropCheck, "Check", nullptr, &check, nullptr, nullptr);
    m_dialog.AddProperty(kPropColor, "Colour", nullptr, nullptr, nullptr, &color);
    CPropItemWnd* list = m_dialog.AddProperty(kPropChoice, "Choice", &choice, nullptr, nullptr, nullptr);
    // The editor comes back as a plain window; for a choice row it is a combo box, and its entries
    // are added after the row exists.
    auto* box = static_cast<CComboBox*>(list->GetEditor());
    box->AddString("First");
    box->AddString("Second");
    m_dialog.AddProperty(kPropFontFace, "Font", &face, nullptr, nullptr, nullptr);
    m_dialog.AddProperty(kPropFontSize, "Size", &size, &fontSize, nullptr, nullptr);
    m_dialog.AddProperty(kPropFontStyle, "Style", &style, &styleBits, nullptr, nullptr);
    m_dialog.AddProperty(kPropAngle, "Angle", nullptr, &angle, nullptr, nullptr);
    m_dialog.AddSpace(400, RGB(0xF0, 0xF0, 0xF0), RGB(0xD0, 0xD0, 0xD0));
    m_dialog.Invalidate();
    ua::Pump();
    auto* sizeLabel = m_dialog.FindProperty("Size")->GetItem()->m_pValueLabel;
    // The text target is empty, so the label shows the number 18 given beside it.
    EXPECT_EQ(Text(sizeLabel), "18");
    // The style value 3 has two bits set, and the label names both styles, joined by a plus sign.
    EXPECT_EQ(Text(m_dialog.FindProperty("Style")->GetItem()->m_pValueLabel), "Bold + Italic");
    EXPECT_EQ(Text(m_dialog.FindProperty("Real")->GetItem()->m_pValueLabel), "0.750");
    // An ordinary run checks the three labels and writes nothing. To store a new picture,
    // LINTAVO_SOURCE_DIR has to be set as well, since the path is built from it.
    if (std::getenv("LINTAVO_UPDATE_PICTURES")) {
        CRect window;
        m_dialog.GetWindowRect(&window);
        std::string dir = std::string(std::getenv("LINTAVO_SOURCE_DIR")) + "/recorder/controls/tests/proplist/";
        EXPECT_TRUE(display::Current().SaveScreenshot((dir + "property_list.png").c_str(), &window));
    }
}

TEST_F(PropertyListTest, TheBrowseButtonTakesTheChosenImagePath)
{
    ScratchFolder scratch("proplist_browse");
    ASSERT_FALSE(scratch.path().empty());
    std::string folder = scratch.path();
    std::string picture = folder + "/chosen.png";
    // The content is no real image. The row takes over the path that the dialog returns, whether
    // or not the file can be shown.
    if (FILE* f = std::fopen(picture.c_str(), "wb")) {
        std::fputs("x", f);
        std::fclose(f);
    }
    CString path = (folder + "/old.png").c_str();
    CPropItemWnd* row = m_dialog.AddProperty(kPropImageFile, "Image", &path, nullptr, nullptr, nullptr);
    Changes();
    std::string filter, title;
    // Has to be in place before the click below, because the button opens a modal dialog and the
    // click is not finished until that closes.
    ua::AnswerNextModal([&](HWND window) {
        ua::Pump();
        title = ua::TextOf(window);
        filter = ua::TextOf(::GetDlgItem(window, cmb1));
        ::SetWindowTextA(::GetDlgItem(window, edt1), picture.c_str());
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    });
    ua::ClickWindow(row->GetItem()->m_pSecond->m_hWnd);
    ua::Pump();
    EXPECT_EQ(title, "Select Image File");
    EXPECT_EQ(filter, "*.bmp;*.jpg;*.jpeg;*.gif;*.png");
    EXPECT_EQ(std::string(path), picture);
    // One choice reaches three places: the target, the hidden editor and the label.
    EXPECT_EQ(Text(row->GetEditor()), picture);
    EXPECT_EQ(Text(row->GetItem()->m_pValueLabel), picture);
    // Filling the editor with the path must not add a second notice to the one for the choice.
    EXPECT_EQ(Changes(), 1);
}
