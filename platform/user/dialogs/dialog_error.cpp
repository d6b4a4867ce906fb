// CommDlgExtendedError: the error the last common dialog call of this thread
// left.
#include "dialog_error.h"

namespace lintavo::user::dialogs {

namespace {
thread_local DWORD t_error = 0;
} // namespace

void SetDialogError(DWORD error)
{
    t_error = error;
}

} // namespace lintavo::user::dialogs

DWORD CommDlgExtendedError()
{
    return lintavo::user::dialogs::t_error;
}
