/*
 * Supplies CDocument's runtime class information, with CCmdTarget as its base.
 */
#include <afx/document.h>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
