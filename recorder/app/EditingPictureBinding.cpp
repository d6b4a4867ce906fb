// The main window's editing picture: made as the editor's picture with its
// drop target, and handed the selected object's outline.
#include "recorder/app/RavloDlg.h"

#include "recorder/editor/VideoPicture.h"

namespace {

CVideoPicture* EditorPicture(const std::unique_ptr<CWnd>& window)
{
    return dynamic_cast<CVideoPicture*>(window.get());
}

} // namespace

CWnd* CRavloDlg::MakeEditingPicture()
{
    return new CVideoPicture;
}

COleDropTarget* CRavloDlg::MakePictureDropTarget()
{
    return new CVideoPictureDropTarget(this);
}

void CRavloDlg::SetPictureSelection(const POINT* corners, BOOL movable, BOOL hasPointer, POINT tip)
{
    if (CVideoPicture* picture = EditorPicture(m_pEditingPicture))
        picture->SetSelection(corners[0], corners[1], corners[2], corners[3], movable, hasPointer, tip.x, tip.y);
}

void CRavloDlg::DrawPictureSelection()
{
    if (CVideoPicture* picture = EditorPicture(m_pEditingPicture))
        picture->DrawSelection();
}

void CRavloDlg::ClearPictureSelection()
{
    if (CVideoPicture* picture = EditorPicture(m_pEditingPicture))
        picture->ClearSelection();
}
