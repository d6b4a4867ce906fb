// Keeps the record hot key (2) away while a modal dialog of the main window
// runs: pressing it there must not start a recording under the dialog. The
// key is registered again with the stored key on every way out of the
// outermost such scope, whatever the dialog answered: a box opened over a
// dialog does not give the key back while the dialog is still up.
#pragma once

#include "recorder/app/RavloDlg.h"

class CRecordHotKeyGuard {
public:
    explicit CRecordHotKeyGuard(CRavloDlg& window)
        : m_window(window)
    {
        if (m_window.m_nRecordHotKeyHolds++ == 0)
            m_window.UnregisterRecordHotKey();
    }
    ~CRecordHotKeyGuard()
    {
        if (--m_window.m_nRecordHotKeyHolds == 0)
            m_window.RegisterRecordHotKey();
    }
    CRecordHotKeyGuard(const CRecordHotKeyGuard&) = delete;
    CRecordHotKeyGuard& operator=(const CRecordHotKeyGuard&) = delete;

private:
    CRavloDlg& m_window;
};
