// The three font choosers of a text property: the installed families, a
// size list that also takes a typed whole number, and the eight
// combinations of bold, italic and underline (the index's bit 0 bold, bit 1
// italic, bit 2 underline).
#pragma once

#include <afxwin.h>

class CFontFaceComboBox : public CComboBox {
public:
    // Lists every installed family once, in the order the system names them,
    // and selects `face`, or the first family when it is not installed.
    void FillFontList(CString face);
};

class CFontSizeComboBox : public CComboBox {
public:
    static constexpr int kMinimumSize = 1;
    static constexpr int kMaximumSize = 1000;

    // The fourteen standard sizes; `size` is selected, or shown in the edit
    // field with no entry selected when it is not one of them.
    void FillSizes(int size);
    // The text put back after a bad entry.
    const CString& LastValidText() const { return m_lastValidText; }
    // Whether `text` is a size this box takes: digits only, 1 to 1000.
    static bool IsValidSize(const CString& text);

protected:
    afx_msg BOOL OnEditChange();
    afx_msg BOOL OnKillFocus();

    CString m_lastValidText;

    DECLARE_MESSAGE_MAP()
};

class CFontStyleComboBox : public CComboBox {
public:
    void FillStyles(BOOL bold, BOOL italic, BOOL underline);
};
