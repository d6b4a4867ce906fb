// The drag and drop wrappers: each callback goes to the plug when there is
// one, else to the framework's class.
#include "uiext/OleDragDrop.h"

#include <user/clipboard.h>

#include <algorithm>
#include <cstring>

EOleDataSourceRender::~EOleDataSourceRender() = default;

// A render that does not override this supplies no data.
BOOL EOleDataSourceRender::OnRenderGlobalData(LPFORMATETC, HGLOBAL*)
{
    return FALSE;
}

IMPLEMENT_DYNAMIC(EOleDataSource, COleDataSource)

EOleDataSource::EOleDataSource() = default;
EOleDataSource::~EOleDataSource() = default;

// Null brings back the framework's own rendering.
void EOleDataSource::SetDataRender(EOleDataSourceRender* render)
{
    m_pRender = render;
}

BOOL EOleDataSource::OnRenderGlobalData(LPFORMATETC format, HGLOBAL* block)
{
    // The render's answer is final: FALSE from it does not fall back to the base class.
    if (m_pRender)
        return m_pRender->OnRenderGlobalData(format, block);
    return COleDataSource::OnRenderGlobalData(format, block);
}

BOOL EOleDataSource::OnRenderData(LPFORMATETC format, LPSTGMEDIUM medium)
{
    // For a format in global memory the base class calls OnRenderGlobalData, so a render is
    // reached through here as well.
    return COleDataSource::OnRenderData(format, medium);
}

// Builds the block of a CF_HDROP transfer for one path. The caller receives it unlocked and owns
// it; an empty path or a failed allocation gives null.
HGLOBAL EOleDataSource::CreateDropFileHandle(LPCSTR path)
{
    // The header, the path, its zero and the zero that ends the list; the
    // block is never smaller than the 280 bytes callers have always had.
    constexpr size_t kMinimumSize = 280;
    if (!path || !*path)
        return nullptr;
    const size_t length = std::strlen(path);
    // DROPFILES takes 20 bytes, so a path of 100 characters needs 122 and gets 280, while one of
    // 300 gets 322.
    const size_t size = std::max(kMinimumSize, sizeof(DROPFILES) + length + 2);
    // The zero fill supplies both closing zeros, which are not written below, and leaves fWide at
    // 0, which marks the path as ANSI text.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    auto* header = reinterpret_cast<DROPFILES*>(bytes);
    // An offset from the start of the block, not a pointer: the list begins right after the
    // header.
    header->pFiles = sizeof(DROPFILES);
    std::memcpy(bytes + sizeof(DROPFILES), path, length);
    GlobalUnlock(block);
    return block;
}

EOleDropSourcePlug::~EOleDropSourcePlug() = default;

IMPLEMENT_DYNCREATE(EOleDropSource, COleDropSource)

BEGIN_MESSAGE_MAP(EOleDropSource, COleDropSource)
END_MESSAGE_MAP()

EOleDropSource::EOleDropSource() = default;
EOleDropSource::~EOleDropSource() = default;

SCODE EOleDropSource::GiveFeedback(DROPEFFECT effect)
{
    // The plug replaces the base class here, so it alone chooses the cursor feedback.
    if (m_pPlug)
        return m_pPlug->GiveFeedback(effect);
    return COleDropSource::GiveFeedback(effect);
}

BOOL EOleDropSource::OnBeginDrag(CWnd* window)
{
    // The base class runs even with a plug, because it sets up the drag state that
    // QueryContinueDrag relies on. Its answer counts only when there is no plug.
    BOOL started = COleDropSource::OnBeginDrag(window);
    if (m_pPlug)
        return m_pPlug->OnBeginDrag(window);
    return started;
}

SCODE EOleDropSource::QueryContinueDrag(BOOL escape_pressed, DWORD key_state)
{
    SCODE answer = COleDropSource::QueryContinueDrag(escape_pressed, key_state);
    if (m_pPlug)
        m_pPlug->QueryContinueDrag(escape_pressed, key_state);
    return answer;
}

EOleDropTargetPlug::~EOleDropTargetPlug() = default;

DROPEFFECT EOleDropTargetPlug::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    // MFC reads -1 as "not handled" and then calls OnDrop, so a plug that overrides just OnDrop
    // still gets the drop.
    return DROPEFFECT(-1);
}

IMPLEMENT_DYNAMIC(EOleDropTarget, COleDropTarget)

EOleDropTarget::EOleDropTarget() = default;
EOleDropTarget::~EOleDropTarget() = default;

BOOL EOleDropTarget::Register(CWnd* window)
{
    // The window itself is the plug if its class derives from EOleDropTargetPlug. Otherwise this
    // is null and the callbacks below go to the base class, which forwards them to views.
    m_pPlug = dynamic_cast<EOleDropTargetPlug*>(window);
    return COleDropTarget::Register(window);
}

DROPEFFECT EOleDropTarget::OnDragEnter(CWnd* window, COleDataObject* data, DWORD key_state, CPoint point)
{
    if (m_pPlug)
        return m_pPlug->OnDragEnter(window, data, key_state, point);
    return COleDropTarget::OnDragEnter(window, data, key_state, point);
}

DROPEFFECT EOleDropTarget::OnDragOver(CWnd* window, COleDataObject* data, DWORD key_state, CPoint point)
{
    if (m_pPlug)
        return m_pPlug->OnDragOver(window, data, key_state, point);
    return COleDropTarget::OnDragOver(window, data, key_state, point);
}

void EOleDropTarget::OnDragLeave(CWnd* window)
{
    // Unlike the other callbacks, this one reaches both the plug and the base class.
    if (m_pPlug)
        m_pPlug->OnDragLeave(window);
    COleDropTarget::OnDragLeave(window);
}

BOOL EOleDropTarget::OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    // Runs after OnDropEx has answered -1; the plug's answer is returned without asking the base
    // class.
    if (m_pPlug)
        return m_pPlug->OnDrop(window, data, effect, point);
    return COleDropTarget::OnDrop(window, data, effect, point);
}

DROPEFFECT EOleDropTarget::OnDropEx(CWnd* window, COleDataObject* data, DROPEFFECT drop_default, DROPEFFECT drop_list,
                                    CPoint point)
{
    if (m_pPlug)
        return m_pPlug->OnDropEx(window, data, drop_default, drop_list, point);
    return COleDropTarget::OnDropEx(window, data, drop_default, drop_list, point);
}
