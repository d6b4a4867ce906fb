// What the common dialogs of this area share: the error CommDlgExtendedError
// answers, and the writing of a file dialog's result.
#pragma once

#include <commdlg.h>

#include <string>
#include <vector>

namespace lintavo::user::dialogs {

// The error of the last common dialog call on this thread.
void SetDialogError(DWORD error);

// Writes the chosen paths into the structure (lpstrFile, nFileOffset,
// nFileExtension, lpstrFileTitle); false with FNERR_BUFFERTOOSMALL when
// lpstrFile cannot hold them.
bool FillFileResult(OPENFILENAMEA& ofn, const std::vector<std::string>& paths);

} // namespace lintavo::user::dialogs
