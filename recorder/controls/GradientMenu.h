// CGradientMenu: turns the items of a menu (the main window's menu bar)
// into owner-drawn items painted over a light horizontal gradient that
// fades to white 800 pixels from the left, clipped to the main window's
// width. An item with a sub-menu keeps opening it. CGradientMenuData is the
// record each converted item carries: its text.
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

class CGradientMenuData {
public:
    explicit CGradientMenuData(const CString& text)
        : m_strText(text)
    {
    }
    virtual ~CGradientMenuData() = default;

    CString m_strText;
};

class CGradientMenu : public CMenu {
public:
    CGradientMenu() = default;
    // Deletes every record and sub-menu object, then destroys the menu.
    ~CGradientMenu() override;

    // Converts every item of `menu` by position; this object takes the
    // menu's handle to draw its items.
    void Convert(CMenu* menu);

    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    // The span of the gradient, and its colours at both ends.
    static constexpr int kGradientSpan = 800;
    static COLORREF GradientColour(int x);

private:
    void Clear();

    std::vector<std::unique_ptr<CGradientMenu>> m_subMenus;
    std::vector<std::unique_ptr<CGradientMenuData>> m_records;
    CString m_strLastText;
    int m_nBarWidth = 0;
};
