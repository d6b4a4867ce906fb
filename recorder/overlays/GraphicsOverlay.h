// The callout overlay: a drawn figure (text box, callout with a pointer,
// arrow, symbol, animated mark or magnifying lens) laid over the frames of
// a recording. Its figure and painting are CCalloutFigure's; this class adds
// the rectangle and pointer tip, the overlay switches, hit testing and the
// areas a frame covers or changes, animation timing, the magnifier zoom,
// cloning, storage and the Flash character.
#pragma once

#include "recorder/overlays/Figures.h"
#include "recorder/overlays/Overlay.h"

#include <afxwin.h>
#include <gdiplus.h>

#include <algorithm>

class CGraphicsOverlay : public IOverlay, public CCalloutFigure {
    ORMET_TYPE(CGraphicsOverlay)

    CGraphicsOverlay();
    explicit CGraphicsOverlay(CPOM* pom);
    ~CGraphicsOverlay() override;

    void SetFadeInOut(BOOL fade) override { m_bFadeInOut = fade; }
    BOOL GetFadeInOut() override { return m_bFadeInOut; }
    // Clamped to 0..100.
    void SetTransparencyPercent(LONG percent) override;
    LONG GetTransparencyPercent() override { return m_lTransparencyPercent; }
    void SetGrayOutBackground(BOOL grayOut) override { m_bGrayOutBackground = grayOut; }
    BOOL GetGrayOutBackground() override { return m_bGrayOutBackground; }

    // Moving the anchor moves a pointer tip with it.
    void SetPosition(LONG x, LONG y) override;
    void GetPosition(LONG& x, LONG& y) override { x = m_iXpos, y = m_iYpos; }
    // A tip right of or below the body follows the change of size.
    void SetSize(LONG width, LONG height) override;
    void GetSize(LONG& width, LONG& height) override { width = m_iWidth, height = m_iHeight; }
    void ResetSize() override;
    RECT GetRect() override { return RECT { m_iXpos, m_iYpos, m_iXpos + m_iWidth, m_iYpos + m_iHeight }; }
    void GetCornerPoints(POINT& p0, POINT& p1, POINT& p2, POINT& p3) override;
    double GetRotationAngle() override { return OrientationAngle(m_orientation); }

    BOOL Draw(CDC* dc, BYTE alpha, LONG frameOffset) override;

    BOOL CanHoldText() override { return StyleCanHoldText(m_graphicStyle); }
    void SetFont(const char* name, LONG size) override;
    void SetFontStyle(BOOL bold, BOOL italic, BOOL underline) override;
    void SetFontColor(COLORREF color) override;
    void SetText(const char* text) override;
    CString GetFontName() override { return CString(m_fontName.c_str()); }
    BOOL GetBold() override { return m_bBold; }
    BOOL GetItalic() override { return m_bItalic; }
    BOOL GetUnderline() override { return m_bUnderline; }
    LONG GetFontSize() override { return m_iFontSize; }
    COLORREF GetFontColor() override { return m_fontColor; }
    CString GetText() override { return CString(m_textString.c_str()); }

    BOOL IsAnimatedAt(LONG frame) override;
    BOOL HasPointer() override { return m_bHasPointer; }
    POINT GetPointerTipPos() override { return m_pointerTipPos; }
    void SetPointerTipPos(POINT tip) override;
    std::list<RECT> GetSecondaryRects(LONG frame) override;
    std::list<RECT> GetCoveredRects(LONG frame) override;
    std::list<RECT> GetChangedRects(LONG frame) override;
    BOOL HitTest(POINT point) override;
    double GetAspectRatio() override { return StyleAspectRatio(m_graphicStyle); }

    CSolidBackgroundStream* GetOwningSolidBackgroundStream() override { return m_pOwningStream; }
    std::set<CString> GetSourceFileNames() override { return {}; }
    IOverlay* Clone() override;
    int WriteFlashShape(std::ostream& out, double scaleX, double scaleY, LONG step) override;
    LONG GetDrawingStepCount() override { return m_lAnimationFrameCount > 1 ? m_lAnimationFrameCount : 0; }

    bool Save(CStorage* storage, bool saveReferenced) override;
    bool Load(CStorage* storage) override;

    // Operations of the callout itself.
    virtual BOOL ApplyStyleDefaults(BOOL hasPointer);
    virtual void ResetProperties();
    virtual void SetGraphicStyle(int style) { m_graphicStyle = style; }
    virtual int GetGraphicStyle() { return m_graphicStyle; }
    virtual void SetPointerStyle(int style) { m_pointerStyle = style; }
    virtual int GetPointerStyle() { return m_pointerStyle; }
    virtual void SetFillColor1(COLORREF c) { m_fillClr1 = c; }
    virtual COLORREF GetFillColor1() { return m_fillClr1; }
    virtual void SetFillColor2(COLORREF c) { m_fillClr2 = c; }
    virtual COLORREF GetFillColor2() { return m_fillClr2; }
    virtual void SetOutlineColor(COLORREF c) { m_outlineClr = c; }
    virtual COLORREF GetOutlineColor() { return m_outlineClr; }
    virtual void SetMakeFillTransparent(BOOL transparent) { m_bMakeFillTransparent = transparent; }
    virtual BOOL GetMakeFillTransparent() { return m_bMakeFillTransparent; }
    virtual void SetOutlinePenWidth(LONG width);
    virtual LONG GetOutlinePenWidth() { return m_lOutlinePenWidth; }
    virtual void SetHasPointer(BOOL hasPointer) { m_bHasPointer = hasPointer; }
    // The lens area in device pixels, into `region` (which must hold no
    // handle); FALSE for a style that is not a magnifier's.
    virtual BOOL GetMagnifierRegion(Gdiplus::Graphics* g, CRgn& region);
    virtual void SetAnimationFrameCount(LONG count) { m_lAnimationFrameCount = count; }
    virtual LONG GetAnimationFrameCount() { return m_lAnimationFrameCount; }
    virtual void SetLoopAnimation(BOOL loop) { m_bLoopAnimation = loop; }
    virtual BOOL GetLoopAnimation() { return m_bLoopAnimation; }
    virtual int GetOrientation() { return m_orientation; }
    virtual void SetOrientation(int orientation) { m_orientation = orientation; }
    // Rebuilds the body and pointer regions for a frame; a frame below 0
    // only marks them stale.
    virtual void BuildHitRegions(LONG frame);

    // The default size the style and text give (ApplyStyleDefaults, ResetSize).
    void GetDefaultSize(LONG& width, LONG& height) const { width = m_iDefaultWidth, height = m_iDefaultHeight; }

private:
    void InitializeFields();
    void MarkHitRegionsStale() { m_hitRegionFrame = -1; }
    // The area of body and pointer at a frame, rebuilding the regions.
    Gdiplus::Region AreaAt(LONG frame);
    void EnsureHitRegions(LONG frame);
    int EffectiveAlpha(int alpha) const { return (alpha * (100 - m_lTransparencyPercent) / 100) & 0xFF; }
    void Magnify(CDC* dc, Gdiplus::Graphics& g);

    LONG m_iXpos { 0 }, m_iYpos { 0 };
    LONG m_iWidth { 0 }, m_iHeight { 0 };
    LONG m_iDefaultWidth { 0 }, m_iDefaultHeight { 0 };
    POINT m_pointerTipPos { 0, 0 };
    BOOL m_bFadeInOut { FALSE };
    LONG m_lTransparencyPercent { 0 };
    BOOL m_bGrayOutBackground { FALSE };
    LONG m_hitRegionFrame { -1 };
    Gdiplus::Region m_bodyRegion;
    Gdiplus::Region m_pointerRegion;
};
