// The part that the image and video clip overlays share: a rectangle of the
// frame with a natural size, the appearance switches, the effective alpha
// of a drawing, and the centred text.
#pragma once

#include "recorder/overlays/Overlay.h"
#include "recorder/overlays/OverlayText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

class CPlacedOverlay : public IOverlay {
public:
    void SetFadeInOut(BOOL fade) override { m_bFadeInOut = fade ? 1 : 0; }
    BOOL GetFadeInOut() override { return m_bFadeInOut; }
    // Clamped to 0..100.
    void SetTransparencyPercent(LONG percent) override { m_lTransparencyPercent = std::clamp<LONG>(percent, 0, 100); }
    LONG GetTransparencyPercent() override { return m_lTransparencyPercent; }
    void SetGrayOutBackground(BOOL grayOut) override { m_bGrayOutBackground = grayOut ? 1 : 0; }
    BOOL GetGrayOutBackground() override { return m_bGrayOutBackground; }

    void SetPosition(LONG x, LONG y) override { m_iXpos = x, m_iYpos = y; }
    void GetPosition(LONG& x, LONG& y) override { x = m_iXpos, y = m_iYpos; }
    void SetSize(LONG width, LONG height) override { m_iWidth = width, m_iHeight = height; }
    void GetSize(LONG& width, LONG& height) override { width = m_iWidth, height = m_iHeight; }
    void ResetSize() override { SetSize(m_iDefaultWidth, m_iDefaultHeight); }
    RECT GetRect() override { return RECT { m_iXpos, m_iYpos, m_iXpos + m_iWidth, m_iYpos + m_iHeight }; }
    double GetAspectRatio() override { return m_iDefaultHeight ? double(m_iDefaultWidth) / m_iDefaultHeight : 1.0; }
    CSolidBackgroundStream* GetOwningSolidBackgroundStream() override { return m_pOwningStream; }

    BOOL CanHoldText() override { return TRUE; }
    void SetFont(const char* name, LONG size) override { m_text.SetFont(name, size); }
    void SetFontStyle(BOOL bold, BOOL italic, BOOL underline) override { m_text.SetFontStyle(bold, italic, underline); }
    void SetFontColor(COLORREF color) override { m_text.m_fontColor = color; }
    void SetText(const char* text) override { m_text.SetText(text); }
    CString GetFontName() override { return m_text.m_fontName; }
    BOOL GetBold() override { return m_text.m_bBold; }
    BOOL GetItalic() override { return m_text.m_bItalic; }
    BOOL GetUnderline() override { return m_text.m_bUnderline; }
    LONG GetFontSize() override { return m_text.m_iFontSize; }
    COLORREF GetFontColor() override { return m_text.m_fontColor; }
    CString GetText() override { return m_text.m_textString; }

    void GetDefaultSize(LONG& width, LONG& height) const { width = m_iDefaultWidth, height = m_iDefaultHeight; }

protected:
    static bool FitsInLong(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }
    // Whether a picture of width x height may be made in memory: sizes come
    // from project files, and a memory bitmap or SWF bitmap of a damaged
    // size would be enormous. Within 16384 x 16384 and 2^26 pixels.
    static bool FitsInMemory(int64_t width, int64_t height)
    {
        return width > 0 && height > 0 && width <= 16384 && height <= 16384 && width * height <= (int64_t(1) << 26);
    }
    // The alpha of a drawing at track alpha `alpha` after the transparency.
    // Image and clip overlays hold it in 0..100, but a quiz keeps a stored
    // transparency as stored, so the percentage is held in range here.
    BYTE EffectiveAlpha(BYTE alpha) const
    {
        return static_cast<BYTE>(
            std::trunc(alpha * (100.0 - std::clamp<LONG>(m_lTransparencyPercent, 0, 100)) / 100.0));
    }
    // Copies place, size, natural size and switches into a clone.
    void CopyPlacementTo(CPlacedOverlay& clone) const
    {
        clone.m_iXpos = m_iXpos, clone.m_iYpos = m_iYpos;
        clone.m_iWidth = m_iWidth, clone.m_iHeight = m_iHeight;
        clone.m_iDefaultWidth = m_iDefaultWidth, clone.m_iDefaultHeight = m_iDefaultHeight;
        clone.m_bFadeInOut = m_bFadeInOut;
        clone.m_lTransparencyPercent = m_lTransparencyPercent;
        clone.m_bGrayOutBackground = m_bGrayOutBackground;
    }

    // Takes place, size, natural size, switches and text (with its font)
    // from an overlay that a load has filled and checked; `loaded` gets
    // this overlay's in exchange.
    void TakePlacedFrom(CPlacedOverlay& loaded)
    {
        std::swap(m_iXpos, loaded.m_iXpos), std::swap(m_iYpos, loaded.m_iYpos);
        std::swap(m_iWidth, loaded.m_iWidth), std::swap(m_iHeight, loaded.m_iHeight);
        std::swap(m_iDefaultWidth, loaded.m_iDefaultWidth), std::swap(m_iDefaultHeight, loaded.m_iDefaultHeight);
        std::swap(m_bFadeInOut, loaded.m_bFadeInOut);
        std::swap(m_lTransparencyPercent, loaded.m_lTransparencyPercent);
        std::swap(m_bGrayOutBackground, loaded.m_bGrayOutBackground);
        std::swap(m_text, loaded.m_text);
    }

    // The keys of place and natural size ("m_iXpos" to "m_iDefaultHeight")
    // and of the switches ("m_bFadeInOut" to "m_bGrayOutBackground"). The
    // loads fill the overlay they are called on (a load's scratch overlay),
    // fail on a missing key, refuse a place whose far edges (GetRect) do
    // not fit in 32 bits, and clamp a stored transparency.
    void SavePlacement(CStorage* storage) const
    {
        storage->Save("m_iXpos", m_iXpos);
        storage->Save("m_iYpos", m_iYpos);
        storage->Save("m_iWidth", m_iWidth);
        storage->Save("m_iHeight", m_iHeight);
        storage->Save("m_iDefaultWidth", m_iDefaultWidth);
        storage->Save("m_iDefaultHeight", m_iDefaultHeight);
    }
    bool LoadPlacement(CStorage* storage)
    {
        if (!storage->Load("m_iXpos", m_iXpos) || !storage->Load("m_iYpos", m_iYpos)
            || !storage->Load("m_iWidth", m_iWidth) || !storage->Load("m_iHeight", m_iHeight)
            || !storage->Load("m_iDefaultWidth", m_iDefaultWidth)
            || !storage->Load("m_iDefaultHeight", m_iDefaultHeight))
            return false;
        return FitsInLong(int64_t(m_iXpos) + m_iWidth) && FitsInLong(int64_t(m_iYpos) + m_iHeight);
    }
    void SaveSwitches(CStorage* storage) const
    {
        storage->Save("m_bFadeInOut", m_bFadeInOut);
        storage->Save("m_lTransparencyPercent", m_lTransparencyPercent);
        storage->Save("m_bGrayOutBackground", m_bGrayOutBackground);
    }
    bool LoadSwitches(CStorage* storage)
    {
        if (!storage->Load("m_bFadeInOut", m_bFadeInOut)
            || !storage->Load("m_lTransparencyPercent", m_lTransparencyPercent)
            || !storage->Load("m_bGrayOutBackground", m_bGrayOutBackground))
            return false;
        m_lTransparencyPercent = std::clamp<LONG>(m_lTransparencyPercent, 0, 100);
        return true;
    }

    LONG m_iXpos { 0 }, m_iYpos { 0 };
    LONG m_iWidth { 0 }, m_iHeight { 0 };
    LONG m_iDefaultWidth { 0 }, m_iDefaultHeight { 0 };
    LONG m_bFadeInOut { 0 };
    LONG m_lTransparencyPercent { 0 };
    LONG m_bGrayOutBackground { 0 };
    COverlayText m_text;
};
