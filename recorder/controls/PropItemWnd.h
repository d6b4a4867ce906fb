// One row of a property list: a see-through child window that owns the
// controls showing and editing one property. The name stands on the left
// half, the value on the right; for most kinds a label shows the value and
// a click on it swaps in the editor. Edits go straight into the caller's
// variables (the row's targets, any of which may be null), and after each
// commit the row posts kPropertyChanged to its parent.
#pragma once

#include "recorder/controls/StaticWithColor.h"

#include <afxcmn.h>
#include <afxwin.h>

#include <climits>

class CPropItemWnd;

// The kinds of property a row can edit.
enum PropertyKind {
    kPropInteger = 0, // edit with up-down control; int
    kPropReal = 1,    // edit with up-down control; double
    kPropText = 2,
    kPropMultiLineText = 3, // three rows tall, the editor always shown
    kPropImageFile = 4,     // edit with a browse button; text
    kPropCheck = 5,         // int, 0 or 1
    kPropColor = 6,         // COLORREF
    kPropChoice = 7,        // a list the owner fills; text
    kPropFontFace = 8,      // text
    kPropFontSize = 9,      // int and text
    kPropFontStyle = 10,    // int (bit 0 bold, 1 italic, 2 underline) and text
    kPropAngle = 11,        // int, 0 to 315 in steps of 45
};

// The message a row posts to its parent after each commit.
constexpr UINT kPropertyChanged = WM_USER + 1;

// The control ids inside a row.
constexpr UINT kPropValueLabelId = 100;
constexpr UINT kPropEditorId = 101;
constexpr UINT kPropSecondId = 102;
constexpr UINT kPropNameLabelId = 0xFFFF;

// The controls of one row, made for its kind, in the row's font.
class CPropertyItem {
public:
    CPropertyItem(CPropItemWnd& row, int kind);
    virtual ~CPropertyItem();
    CPropertyItem(const CPropertyItem&) = delete;
    CPropertyItem& operator=(const CPropertyItem&) = delete;

    int m_kind;
    CStaticWithColor* m_pNameLabel = nullptr;
    CStaticWithColor* m_pValueLabel = nullptr;
    CWnd* m_pEditor = nullptr;
    CWnd* m_pSecond = nullptr;
    CWnd* m_pExtra = nullptr;
    CFont m_font;
};

class CPropItemWnd : public CWnd {
public:
    CPropItemWnd(int kind, CString name, CString* text, int* number, double* real, COLORREF* color);
    ~CPropItemWnd() override;

    // Creates the row (empty, see-through) under `parent` and its controls;
    // the parent places it.
    BOOL Create(CWnd* parent);

    int GetKind() const { return m_kind; }
    const CString& GetName() const { return m_name; }
    CPropertyItem* GetItem() const { return m_pItem; }
    // The editor (an edit, combo box or button by kind), for instance to
    // fill a choice list; null before Create.
    CWnd* GetEditor() const { return m_pItem ? m_pItem->m_pEditor : nullptr; }

    // Text shown after the value (a unit); the label gets it at once.
    void SetSuffix(CString suffix);
    void SetUnit(CString unit) { SetSuffix(unit); }
    void EnableItem(BOOL enable);
    void Enable(BOOL enable) { EnableItem(enable); }
    // The bounds an integer or real row keeps its value in; FALSE (and no
    // change) when minimum > maximum.
    BOOL SetIntegerRange(int minimum, int maximum);
    BOOL SetRealRange(double minimum, double maximum);

    // A real value as the row shows it: three decimals, the user's
    // decimal separator.
    CString FormatReal(double value) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);

    void Layout(int width, int height);
    void Notify();
    void OpenEditor();
    void CloseEditor();
    void RepaintDialog();
    // Takes the edit's text into the targets, clamping and rewriting it
    // where the kind asks (steps of an edit's change and of its leaving).
    void CommitEditText();
    void StepUpDown(int delta);
    void CommitCombo(bool fromSelection);
    void Browse();
    void SetEditText(const CString& text);
    CString EditText() const;

    int m_kind;
    CString m_name;
    CString m_suffix;
    CPropertyItem* m_pItem = nullptr;
    CString* m_pText;
    int* m_pNumber;
    double* m_pReal;
    COLORREF* m_pColor;
    CString m_decimalSeparator;
    int m_minimum = INT_MIN;
    int m_maximum = INT_MAX;
    double m_realMinimum = 2.2250738585072014e-308;
    double m_realMaximum = 1.7976931348623157e+308;
    // Set while the row rewrites its own edit: the change that raises is
    // the row's own, not the user's.
    bool m_rewriting = false;

    friend class CPropertyItem;
    DECLARE_MESSAGE_MAP()
};
