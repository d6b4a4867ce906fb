// CGradientDialog: a dialog base that paints its client area with a grey
// horizontal gradient (219 at the left to 175 at the right). A child made
// see-through (WS_EX_TRANSPARENT) paints nothing of its own: its parent
// repaints beneath it, so a see-through page inside a gradient dialog
// shows the parent's gradient, and its statics draw on it without a
// background of their own.
#pragma once

#include <afxwin.h>

class CGradientDialog : public CDialog {
public:
    CGradientDialog(UINT templateId, CWnd* parent = nullptr);

    // Unless see-through, invalidates itself; a see-through dialog has its
    // parent repainted instead (through the parent's own Invalidate when
    // that is a see-through gradient dialog too).
    virtual void Invalidate(BOOL erase = TRUE);
    // Shows or hides as the framework does; after hiding, the area it
    // covered is repainted as above.
    BOOL ShowWindow(int command);
    // Resizes (without moving) so that the client area gets this size.
    void SetClientSize(int width, int height);

protected:
    BOOL OnInitDialog() override;
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    bool IsSeeThrough() const;

    DECLARE_MESSAGE_MAP()
};
