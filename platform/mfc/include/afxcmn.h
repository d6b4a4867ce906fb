// The framework objects of the common controls and image lists.
#pragma once

#include <afxwin.h>

#include <afx/imagelist.h>
#include <afx/listctrl.h>
#include <afx/slider.h>
#include <afx/tabctrl.h>
#include <afx/tooltip.h>
#include <afx/treectrl.h>
