// The font choosers: families listed once, the size box's typing rules and
// the style list's entries.
#include "recorder/controls/FontComboBoxes.h"
#include "recorder/controls/tests/proplist/data/ProplistTestIds.h"

#include <user/automation.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace ua = lintavo::user::automation;

namespace {

// Gives each test a new parent dialog to create its combo boxes in, and reads their texts back as
// std::string.
class FontComboBoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.Create(IDD_TEST_STRIPES));
        m_parent.SetWindowPos(nullptr, 40, 40, 300, 260, SWP_NOZORDER);
        ::SetActiveWindow(m_parent.m_hWnd);
    }
    // The combo boxes are locals of the test body, so they are already destroyed when the parent
    // window goes.
    void TearDown() override
    {
        m_parent.DestroyWindow();
        ua::Pump();
    }
    std::string Entry(CComboBox& box, int index)
    {
        CString text;
        box.GetLBText(index, text);
        return std::string(text);
    }
    std::string Text(CWnd& w)
    {
        CString text;
        w.GetWindowText(text);
        return std::string(text);
    }

    CDialog m_parent { IDD_TEST_STRIPES };
};

} // namespace

TEST_F(FontComboBoxesTest, FacesAreListedOnceAndAnUnknownFaceSelectsTheFirst)
{
    CFontFaceComboBox faces;
    ASSERT_TRUE(
        faces.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(10, 10, 200, 210), &m_parent, 101));
    faces.FillFontList("No Such Face Anywhere");
    // With a single family, the first entry would also be the last, and the second box below could
    // not show that a known face is found.
    ASSERT_GT(faces.GetCount(), 1);
    EXPECT_EQ(faces.GetCurSel(), 0);
    std::set<std::string> seen;
    // insert reports false in its second member when the name is already in the set, so a family
    // listed twice fails with its name.
    for (int i = 0; i < faces.GetCount(); ++i)
        EXPECT_TRUE(seen.insert(Entry(faces, i)).second) << Entry(faces, i);

    CFontFaceComboBox second;
    ASSERT_TRUE(
        second.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(10, 40, 200, 240), &m_parent, 102));
    // Takes a face known to be in the list and expects the second box to select it at the same
    // index, which also needs both boxes to list the families in the same order.
    std::string last = Entry(faces, faces.GetCount() - 1);
    second.FillFontList(last.c_str());
    EXPECT_EQ(second.GetCurSel(), faces.GetCount() - 1);
}

TEST_F(FontComboBoxesTest, SizesAcceptWholeNumbersFromOneToAThousand)
{
    CFontSizeComboBox sizes;
    ASSERT_TRUE(
        sizes.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN, CRect(10, 10, 120, 210), &m_parent, 101));
    // 18 is not among the listed sizes: nothing is selected, yet the edit field shows it. 14 is
    // listed, so further down it is selected at index 2.
    sizes.FillSizes(18);
    EXPECT_EQ(sizes.GetCount(), 14);
    EXPECT_EQ(sizes.GetCurSel(), CB_ERR);
    EXPECT_EQ(Text(sizes), "18");
    sizes.ResetContent();
    sizes.FillSizes(14);
    EXPECT_EQ(sizes.GetCurSel(), 2);

    // One text typed character by character. For "1001" the texts 1, 10 and 100 are accepted, the
    // character at index 3 brings the warning, and the field goes back to "100".
    struct Case {
        const char* typed;
        int warnsAt; // the index of the character that warns, -1 for none
        const char* after;
    };
    const Case cases[] = {
        { "0", 0, "14" }, { "1a", 1, "1" }, { "1001", 3, "100" }, { "1000", -1, "1000" }, { "7", -1, "7" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sizes.SetWindowText("14");
        sizes.SetFocus();
        sizes.SetEditSel(0, -1);
        // The last valid text follows what was typed, so start from 14.
        ua::Type("14");
        ua::Pump();
        ASSERT_EQ(sizes.LastValidText(), CString("14"));
        // Selects the 14 again, so that the first character of the case replaces it instead of
        // being appended.
        sizes.SetEditSel(0, -1);
        std::string message, caption;
        for (int i = 0; c.typed[i]; ++i) {
            // The answer is set up only just before the character that should warn, because the
            // message box is modal and has to be closed from within the callback.
            if (i == c.warnsAt) {
                ua::AnswerNextModal([&](HWND box) {
                    caption = ua::TextOf(box);
                    if (ua::FindDescendant(box, "Static", "Please enter a whole, positive number."))
                        message = "the warning";
                    ua::PressKey(VK_RETURN);
                });
            }
            char one[2] = { c.typed[i], 0 };
            ua::Type(one);
            ua::Pump();
        }
        EXPECT_EQ(message, c.warnsAt >= 0 ? "the warning" : "");
        // Empty in both situations: the warning has no title, and without a warning the string is
        // never set.
        EXPECT_EQ(caption, "");
        EXPECT_EQ(Text(sizes), c.after);
    }
    EXPECT_TRUE(CFontSizeComboBox::IsValidSize("1"));
    // The range ends at 1000, and the 30-digit number is too large for any built-in integer type,
    // so it must be refused and not wrap round to a valid size. Signs, spaces and fractions are
    // refused as well.
    for (const char* bad : { "", "0", "1001", "99999", "999999999999999999999999999999", "-5", " 12", "1.5" })
        EXPECT_FALSE(CFontSizeComboBox::IsValidSize(bad)) << bad;
}

// An empty field is a passing state: it brings no new valid text, so the last one, 30, remains to
// be put back when the focus leaves.
TEST_F(FontComboBoxesTest, AnErasedSizeIsAllowedAndRestoredOnLeaving)
{
    CFontSizeComboBox sizes;
    ASSERT_TRUE(
        sizes.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN, CRect(10, 10, 120, 210), &m_parent, 101));
    // A second control is needed to take the focus away from the combo box.
    CButton other;
    ASSERT_TRUE(other.Create("Other", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(150, 10, 220, 30), &m_parent, 102));
    sizes.FillSizes(30);
    sizes.SetFocus();
    sizes.SetEditSel(0, -1);
    // Everything is selected, so a single Backspace empties the field.
    ua::PressKey(VK_BACK);
    ua::Pump();
    EXPECT_EQ(Text(sizes), "");
    EXPECT_EQ(sizes.LastValidText(), CString("30"));
    other.SetFocus();
    ua::Pump();
    EXPECT_EQ(Text(sizes), "30");
}

// An entry's index is the sum of its style bits: bold 1, italic 2, underline 4. Bold and underline
// without italic give 1 + 4 = 5, the entry expected to be selected.
TEST_F(FontComboBoxesTest, StylesInBitOrder)
{
    CFontStyleComboBox styles;
    ASSERT_TRUE(
        styles.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(10, 10, 200, 210), &m_parent, 101));
    styles.FillStyles(TRUE, FALSE, TRUE);
    const char* expected[] = { "Regular",
                               "Bold",
                               "Italic",
                               "Bold + Italic",
                               "Underline",
                               "Bold + Underline",
                               "Italic + Underline",
                               "Bold + Italic + Underline" };
    ASSERT_EQ(styles.GetCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Entry(styles, i), expected[i]);
    EXPECT_EQ(styles.GetCurSel(), 5);
}
