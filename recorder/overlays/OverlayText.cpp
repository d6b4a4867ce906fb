// The overlays' centred text and split SWF edges.
#include "recorder/overlays/OverlayText.h"

#include "recorder/swf/FlashShapes.h"

#include <algorithm>
#include <cstdlib>

std::u16string WideText(const char* text)
{
    if (!text)
        return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0)
        return {};
    std::u16string out(n, u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

void COverlayText::SetFont(const char* name, LONG size)
{
    m_fontName = name ? name : "";
    m_iFontSize = size;
    const INT style = (m_bBold ? Gdiplus::FontStyleBold : 0) | (m_bItalic ? Gdiplus::FontStyleItalic : 0)
        | (m_bUnderline ? Gdiplus::FontStyleUnderline : 0);
    const std::u16string family = WideText(m_fontName);
    const auto em = static_cast<Gdiplus::REAL>(size);
    m_font = std::make_unique<Gdiplus::Font>(reinterpret_cast<const WCHAR*>(family.c_str()), em, style,
                                             Gdiplus::UnitPixel);
    if (!m_font->IsAvailable())
        m_font
            = std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(), em, style, Gdiplus::UnitPixel);
}

void COverlayText::SetFontStyle(BOOL bold, BOOL italic, BOOL underline)
{
    m_bBold = bold ? 1 : 0;
    m_bItalic = italic ? 1 : 0;
    m_bUnderline = underline ? 1 : 0;
    SetFont(m_fontName, m_iFontSize);
}

void COverlayText::SetText(const char* text)
{
    m_textString = text ? text : "";
    if (!m_font)
        SetFont("Arial", 18);
}

void COverlayText::Reset()
{
    m_font.reset();
    m_fontName = "Arial";
    m_iFontSize = 18;
    m_bBold = m_bItalic = m_bUnderline = 0;
    m_fontColor = 0;
    m_textString.Empty();
}

void COverlayText::Draw(HDC dc, int x, int y, int width, int height, BYTE alpha, Gdiplus::SmoothingMode mode) const
{
    if (m_textString.IsEmpty() || !m_font)
        return;
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(mode);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    Gdiplus::SolidBrush brush(
        Gdiplus::Color(alpha, GetRValue(m_fontColor), GetGValue(m_fontColor), GetBValue(m_fontColor)));
    const std::u16string text = WideText(m_textString);
    const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y),
                             static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height));
    graphics.DrawString(reinterpret_cast<const WCHAR*>(text.c_str()), static_cast<INT>(text.size()), m_font.get(), box,
                        &format, &brush);
}

void COverlayText::CopyTo(COverlayText& clone) const
{
    clone.m_fontColor = m_fontColor;
    clone.m_textString = m_textString;
    clone.m_bBold = m_bBold, clone.m_bItalic = m_bItalic, clone.m_bUnderline = m_bUnderline;
    if (!m_textString.IsEmpty())
        clone.SetFont(m_fontName, m_iFontSize);
}

void COverlayText::Save(CStorage* storage) const
{
    storage->Save("m_fontName", static_cast<const char*>(m_fontName));
    storage->Save("m_bBold", m_bBold);
    storage->Save("m_bItalic", m_bItalic);
    storage->Save("m_bUnderline", m_bUnderline);
    storage->Save("m_iFontSize", m_iFontSize);
    storage->Save("m_fontColor", static_cast<ULONG>(m_fontColor));
    storage->Save("m_textString", static_cast<const char*>(m_textString));
}

bool COverlayText::Load(CStorage* storage)
{
    CString name, text;
    LONG bold = 0, italic = 0, underline = 0, size = 0;
    ULONG colour = 0;
    if (!storage->Load("m_fontName", name) || !storage->Load("m_bBold", bold) || !storage->Load("m_bItalic", italic)
        || !storage->Load("m_bUnderline", underline) || !storage->Load("m_iFontSize", size)
        || !storage->Load("m_fontColor", colour) || !storage->Load("m_textString", text))
        return false;
    m_fontName = name;
    m_bBold = bold, m_bItalic = italic, m_bUnderline = underline;
    m_iFontSize = size;
    m_fontColor = colour;
    m_textString = text;
    return true;
}

void AddStraightEdge(FlashShapeWithStyle& shape, int64_t dx, int64_t dy)
{
    constexpr int64_t kMax = 32767;
    const int64_t pieces = std::max<int64_t>(1, (std::max(std::llabs(dx), std::llabs(dy)) + kMax - 1) / kMax);
    int64_t doneX = 0, doneY = 0;
    for (int64_t i = 1; i <= pieces; ++i) {
        const int64_t x = dx * i / pieces, y = dy * i / pieces;
        shape.AddShapeRecordStraight(
            FlashShapeRecordStraight(static_cast<int32_t>(x - doneX), static_cast<int32_t>(y - doneY)));
        doneX = x, doneY = y;
    }
}
