// Measuring and rearranging the child windows of a dialog: the bounding
// rectangle of a set of children, undoing a screen resolution other than 96
// dots per inch on their positions, and a proportional re-layout of a set of
// children into a target rectangle. All take the parent and a list of
// control ids (an array and its count).
#pragma once

#include <afxwin.h>

// The union of the window rectangles of the parent's direct children, in the
// parent's client coordinates, each normalised first; hidden children count
// and empty rectangles add nothing. With bExclude the listed ids are left out
// (an empty list takes every child), else only the listed ones count. No
// matching child gives the empty rectangle.
CRect GetChildrenRect(CWnd* pParent, const int* pIds, int nIds, BOOL bExclude);

// At a resolution other than 96 dots per inch, divides the client-relative
// rectangle of every direct child whose id is not listed by the resolution's
// factor. Bit 0 of nFlags lets the size change, bit 1 the position.
void UndoDpiScaling(CWnd* pParent, UINT nFlags, const int* pIds, int nIds);

// Scales the chosen set of children (GetChildrenRect with the same list) so
// that it exactly fills the target rectangle; each listed id that names a
// child is moved. Answers the set's former rectangle; a set without width or
// height is left where it is.
CRect LayoutChildrenProportionally(CWnd* pParent, const int* pIds, int nIds, BOOL bExclude, int xTarget, int yTarget,
                                   int cxTarget, int cyTarget);

// The same functions under the names the editor's dialogs use.
inline CRect GetControlsBoundingRect(CWnd* pParent, const int* pIds, int nIds, BOOL bExclude)
{
    return GetChildrenRect(pParent, pIds, nIds, bExclude);
}
inline void CompensateScreenDpi(CWnd* pParent, UINT nFlags, const int* pIds, int nIds)
{
    UndoDpiScaling(pParent, nFlags, pIds, nIds);
}
inline CRect FitControlsToRect(CWnd* pParent, const int* pIds, int nIds, BOOL bExclude, int xTarget, int yTarget,
                               int cxTarget, int cyTarget)
{
    return LayoutChildrenProportionally(pParent, pIds, nIds, bExclude, xTarget, yTarget, cxTarget, cyTarget);
}
