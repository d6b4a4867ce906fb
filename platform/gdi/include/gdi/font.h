// Fonts and text of the GDI layer: logical fonts resolved through fontconfig
// and drawn with FreeType, text output, text metrics, glyph outlines and
// kerning, and DrawText.
//
// 8-bit text is UTF-8 (the ANSI code page). A single character code from 0 to
// 255 (GetGlyphOutlineA, GetCharWidth32A, kerning pairs) is a byte of
// Windows-1252; larger codes are Unicode code points.
#pragma once

#include <gdi/wingdi.h>

// ---------------------------------------------------------------------------
// Logical fonts.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_EMBEDDED 0x80

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// tmPitchAndFamily bits (TMPF_FIXED_PITCH set means a variable-pitch font).
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirectA(const LOGFONTA* font);
inline constexpr auto& CreateFont = CreateFontA;
inline constexpr auto& CreateFontIndirect = CreateFontIndirectA;

typedef struct tagENUMLOGFONTEXA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
} ENUMLOGFONTEXA, *LPENUMLOGFONTEXA;
typedef struct tagNEWTEXTMETRICA {
    TEXTMETRICA tm; // the TEXTMETRICA fields, in their order
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
} NEWTEXTMETRICA;
typedef struct tagFONTSIGNATURE {
    DWORD fsUsb[4];
    DWORD fsCsb[2];
} FONTSIGNATURE;
typedef struct tagNEWTEXTMETRICEXA {
    NEWTEXTMETRICA ntmTm;
    FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXA;
typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM param);
// Calls `proc` once per installed family and character set that match
// `font` (an empty face name matches every family; DEFAULT_CHARSET every
// character set). The LOGFONTA points at an ENUMLOGFONTEXA, the TEXTMETRICA at
// a NEWTEXTMETRICEXA. Returns the last value of `proc` (enumeration stops
// when it returns 0).
int EnumFontFamiliesExA(HDC dc, LOGFONTA* font, FONTENUMPROCA proc, LPARAM param, DWORD flags);
inline constexpr auto& EnumFontFamiliesEx = EnumFontFamiliesExA;

// ---------------------------------------------------------------------------
// Text output.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
// `dx`, when given, holds the distance from each character's origin to the
// next (one entry per character, not per byte).
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
inline constexpr auto& TextOut = TextOutA;
inline constexpr auto& ExtTextOut = ExtTextOutA;

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
inline constexpr auto& GetTextExtentPoint32 = GetTextExtentPoint32A;
BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
inline constexpr auto& GetTextMetrics = GetTextMetricsA;
int GetTextFaceA(HDC dc, int count, LPSTR face);
inline constexpr auto& GetTextFace = GetTextFaceA;

typedef struct _ABC {
    int abcA;
    UINT abcB;
    int abcC;
} ABC, *LPABC;
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths);
BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC widths);
inline constexpr auto& GetCharWidth32 = GetCharWidth32A;
inline constexpr auto& GetCharABCWidths = GetCharABCWidthsA;

// ---------------------------------------------------------------------------
// Glyph outlines and kerning.
typedef struct _FIXED {
    WORD fract;
    short value;
} FIXED;
typedef struct _MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
} MAT2, *LPMAT2;
typedef struct tagPOINTFX {
    FIXED x;
    FIXED y;
} POINTFX, *LPPOINTFX;
typedef struct tagTTPOLYCURVE {
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];
} TTPOLYCURVE, *LPTTPOLYCURVE;
typedef struct tagTTPOLYGONHEADER {
    DWORD cb;
    DWORD dwType;
    POINTFX pfxStart;
} TTPOLYGONHEADER, *LPTTPOLYGONHEADER;
typedef struct _GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    short gmCellIncX;
    short gmCellIncY;
} GLYPHMETRICS, *LPGLYPHMETRICS;
typedef struct tagKERNINGPAIR {
    WORD wFirst;
    WORD wSecond;
    int iKernAmount;
} KERNINGPAIR, *LPKERNINGPAIR;

#define GGO_METRICS 0
#define GGO_BITMAP 1
#define GGO_NATIVE 2
#define GGO_GRAY2_BITMAP 4
#define GGO_GRAY4_BITMAP 5
#define GGO_GRAY8_BITMAP 6
#define GGO_GLYPH_INDEX 0x0080
#define GGO_UNHINTED 0x0100
#define TT_POLYGON_TYPE 24
#define TT_PRIM_LINE 1
#define TT_PRIM_QSPLINE 2
#define TT_PRIM_CSPLINE 3

// GGO_NATIVE: TTPOLYGONHEADER and TTPOLYCURVE records in 16.16 fixed point,
// y up, unhinted. GGO_BITMAP: 1 bit per pixel, GGO_GRAY8_BITMAP: 0 to 64 per
// pixel, rows padded to 4 bytes, top row first. With no buffer the size
// needed is returned.
DWORD GetGlyphOutlineA(HDC dc, UINT ch, UINT format, LPGLYPHMETRICS metrics, DWORD size, LPVOID buffer,
                       const MAT2* matrix);
inline constexpr auto& GetGlyphOutline = GetGlyphOutlineA;
// The font's kerning pairs among the 256 single-byte codes; with no buffer
// (or `count` 0) the number of pairs.
DWORD GetKerningPairsA(HDC dc, DWORD count, LPKERNINGPAIR pairs);
inline constexpr auto& GetKerningPairs = GetKerningPairsA;

// ---------------------------------------------------------------------------
// DrawText (a window-system function on Windows; it only draws text).
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
inline constexpr auto& DrawText = DrawTextA;

namespace gdi {
// The Unicode character of a Windows-1252 byte.
WCHAR win1252ToUnicode(BYTE b);
// The fontconfig family that a Windows face name stands for ("Arial" gives
// "Liberation Sans"); other names are returned as given.
const char* substituteFace(const char* face);
} // namespace gdi
