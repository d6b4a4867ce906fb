// The framework's dialog classes: the common dialogs.
#pragma once

#include <afxwin.h>

#include <afx/common_dialogs.h>
