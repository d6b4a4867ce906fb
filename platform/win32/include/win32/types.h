// Base types of the Win32 interface as this suite uses them.
//
// Every integer type here has the width it has on 32-bit Windows, whatever the
// width of C "long" on this machine: LONG and DWORD are 32 bits, so a value
// stored in a file or exchanged with another program has one size everywhere.
// Pointer-sized types (WPARAM, LPARAM, LRESULT, *_PTR) follow the pointer.
// Text is 8-bit in the ANSI code page, which is UTF-8 here; wide text is UTF-16
// held in char16_t.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
#define FAR
#define NEAR
#define CONST const
#define VOID void

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// The count includes the terminator, so a buffer of this size holds a path of at most 259 bytes.
#define MAX_PATH 260

// A 32-bit integer, not C++ bool. Test it against zero rather than against TRUE, since any nonzero
// value counts as true.
typedef int32_t BOOL;
typedef uint8_t BYTE;
// One byte, unlike the four of BOOL, so the two cannot replace each other inside a structure.
typedef uint8_t BOOLEAN;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t INT;
typedef unsigned int UINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORD64;
typedef uint64_t UINT64;
typedef int64_t INT64;
typedef int32_t INT32;
typedef uint32_t UINT32;
typedef uint16_t UINT16;
typedef uint8_t UINT8;
typedef float FLOAT;
typedef double DOUBLE;
typedef char CHAR;
typedef unsigned char UCHAR;
// wchar_t is 32 bits on Linux, so L"" literals and the wcs functions do not fit this type; L16
// makes literals that do.
typedef char16_t WCHAR;
typedef char TCHAR;

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef uintptr_t SIZE_T;
typedef intptr_t SSIZE_T;

// Widening depends on the source type: on a 64-bit machine an int of -1 fills all 64 bits, while a
// DWORD of 0xFFFFFFFF leaves the upper half zero.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef int32_t HRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef DWORD LCID;
typedef WORD LANGID;

typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* PVOID;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef CHAR* PSTR;
typedef const CHAR* PCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* LPLONG;
typedef LONG* PLONG;
typedef BOOL* LPBOOL;
typedef INT* LPINT;
typedef UINT* LPUINT;
typedef COLORREF* LPCOLORREF;

#define _T(x) x
#define TEXT(x) x
// Pastes the prefix on, so L16("ab") becomes u"ab". The argument must be the literal itself: a
// macro that names a string is not expanded before pasting.
#define L16(x) u##x

// Handles. Each kind is its own pointer type, so that passing a brush where a
// window is expected does not compile.
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
// The structure only gives each handle a distinct pointer type; a handle value need not point to
// one and must not be dereferenced. DECLARE_HANDLE(HWND) makes struct HWND__ and HWND as a pointer
// to it. Every such handle converts to HANDLE (void*) by itself, but the way back needs a cast.
#define DECLARE_HANDLE(name)                                                                                           \
    struct name##__ {                                                                                                  \
        int unused;                                                                                                    \
    };                                                                                                                 \
    typedef struct name##__* name
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HKEY);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HGDIOBJ_);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HACCEL);
DECLARE_HANDLE(HMONITOR);
DECLARE_HANDLE(HHOOK);
DECLARE_HANDLE(HDWP);
DECLARE_HANDLE(HMETAFILE);
DECLARE_HANDLE(HENHMETAFILE);
DECLARE_HANDLE(HGLRC);
DECLARE_HANDLE(HDROP);
DECLARE_HANDLE(HIMAGELIST_);
DECLARE_HANDLE(HTREEITEM_);
// GDI objects share one handle space: SelectObject and DeleteObject take any
// of them, so they are all the same type.
typedef void* HGDIOBJ;
// As these are all void*, the compiler does not notice a font passed for a brush, and overloads
// cannot tell them apart.
typedef HGDIOBJ HBITMAP;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HPEN;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HRGN;
typedef HGDIOBJ HPALETTE;
// The same type as HICON, just as HMODULE below is the same type as HINSTANCE, so no cast is
// needed between them.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HKEY* PHKEY;
typedef int HFILE;

// Going through LONG_PTR sets every bit at pointer width. The value is not null, so a test for
// null does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define HFILE_ERROR ((HFILE)-1)

// Word and byte packing.
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
// The low word comes first: MAKELONG(0x5678, 0x1234) is 0x12345678. The high half is widened to
// DWORD before the shift, because a WORD would promote to int and could be shifted into its sign
// bit. The result is signed, so a high word of 0x8000 or more makes it negative.
#define MAKELONG(a, b)                                                                                                 \
    ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
// Takes bits 16 to 31 only; whatever a 64-bit argument holds above them is dropped.
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
// The DWORD step stops sign extension where WPARAM is 64 bits: for (0, 0xFFFF) it gives
// 0x00000000FFFF0000, where the signed LONG alone would widen to 0xFFFFFFFFFFFF0000. The two
// macros below depend on it in the same way.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// The cast to short restores the sign, which coordinates left of or above the origin need: a low
// word of 0xFFFB gives -5, while LOWORD alone would give 65531.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// Colours: 0x00BBGGRR.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
// RGB(0x11, 0x22, 0x33) is 0x00332211; the cut to WORD leaves 0x2211 and the shift 0x22.
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
// RGB leaves the top byte zero, so none of these three markers can equal a colour it builds.
// CLR_INVALID and CLR_NONE have the same value; only the context tells them apart.
#define CLR_INVALID 0xFFFFFFFF
#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L

// Result codes.
#define S_OK ((HRESULT)0)
// A success code: SUCCEEDED accepts it, but a comparison with S_OK does not.
#define S_FALSE ((HRESULT)1)
// The cast matters: the literal is unsigned, and only as a 32-bit signed number does its top bit
// make it negative, which is what FAILED tests.
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_ABORT ((HRESULT)0x80004004)
#define E_FAIL ((HRESULT)0x80004005)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
// This code and the three below equal HRESULT_FROM_WIN32 of error codes 5, 6, 14 and 87.
// ERROR_NOT_ENOUGH_MEMORY (8) therefore does not turn into E_OUTOFMEMORY.
#define E_ACCESSDENIED ((HRESULT)0x80070005)
#define E_HANDLE ((HRESULT)0x80070006)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
// Zero and values already negative pass unchanged; others keep their low 16 bits and gain facility
// 7 and the failure bit, so 2 becomes 0x80070002. The argument is evaluated twice and must have no
// side effects.
#define HRESULT_FROM_WIN32(x)                                                                                          \
    ((HRESULT)(x) <= 0 ? ((HRESULT)(x)) : ((HRESULT)(((x)&0x0000FFFF) | (7 << 16) | 0x80000000)))

// Error codes of GetLastError.
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_NOT_READY 21L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_HANDLE_EOF 38L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_CANNOT_MAKE 82L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_DISK_FULL 112L
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_ENVVAR_NOT_FOUND 203L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_DIRECTORY 267L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_CANCELLED 1223L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_BADDB 1009L
#define ERROR_BADKEY 1010L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_KEY_DELETED 1018L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_TIMEOUT 1460L
// A result of the wait functions, distinct from ERROR_TIMEOUT. It lies above WAIT_ABANDONED_0 + 63
// (191), the highest index answer for 64 objects, so it cannot be mistaken for one.
#define WAIT_TIMEOUT 258L

// Geometry.
typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;
typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE, SIZEL;
typedef struct tagRECT {
    LONG left;
    LONG top;
    // Exclusive, like bottom, so the width is right - left with nothing added: left 10 and right
    // 30 cover the 20 columns 10 to 29.
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT, RECTL;
typedef const RECT* LPCRECT;
// Coordinates of 16 bits, the size in which MAKELPARAM packs a pair; values outside -32768 to
// 32767 do not fit.
typedef struct tagPOINTS {
    SHORT x;
    SHORT y;
} POINTS;
typedef POINT POINTL;

// 64-bit values in two halves, as file positions and performance counters use.
typedef union _LARGE_INTEGER {
    // The named and the unnamed structure overlay the same eight bytes, so either spelling reaches
    // the halves. LowPart stands first because the low half of a little-endian 64-bit number does.
    struct {
        DWORD LowPart;
        // Only the high half carries the sign: -1 is HighPart -1 with LowPart 0xFFFFFFFF.
        LONG HighPart;
    } u;
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;
typedef union _ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

// GUIDs compare by their 16 bytes.
typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID, *LPGUID;
// IID and CLSID are GUID under other names, so the operators below serve them too, and overloads
// cannot tell them apart.
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;
inline bool operator==(const GUID& a, const GUID& b)
{
    // Comparing raw bytes is valid because the fields (4 + 2 + 2 + 8) fill the 16 bytes without
    // padding.
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}
inline BOOL IsEqualGUID(REFGUID a, REFGUID b)
{
    return a == b;
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
// An inline constexpr variable can be defined in a header and still be one object throughout the
// program. Inline variables are not allowed inside a function, so use this at namespace scope.
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                                                   \
    inline constexpr GUID name = { l, w1, w2, { b1, b2, b3, b4, b5, b6, b7, b8 } }
// Builds a temporary at each use. It can be passed as a REFGUID, but its address cannot be taken.
#define GUID_NULL                                                                                                      \
    GUID                                                                                                               \
    {                                                                                                                  \
        0, 0, 0,                                                                                                       \
        {                                                                                                              \
            0, 0, 0, 0, 0, 0, 0, 0                                                                                     \
        }                                                                                                              \
    }

// Time.
typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;
typedef struct _FILETIME {
    // The halves need only 4-byte alignment, while a ULARGE_INTEGER may need 8. Copy them over one
    // by one for arithmetic instead of casting the pointer.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

// Bitmaps. These layouts are stored in files (BMP, AVI, clipboard), so their
// sizes are fixed.
typedef struct tagRGBQUAD {
    // Blue comes first in memory, whereas a little-endian COLORREF starts with red; copying one
    // over the other swaps the two.
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;
typedef struct tagRGBTRIPLE {
    // Rows of 24-bit pixels are padded to a multiple of 4 bytes, so an image is not one continuous
    // array of these: 5 pixels take 15 bytes and the row 16.
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
} RGBTRIPLE;
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // Positive when the bottom row is stored first, negative when the top row is; take the
    // absolute value before computing sizes.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // Zero means the full table for depths up to 8 bits, that is 256 entries at 8.
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;
typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Stands for a table of variable length, so sizeof(BITMAPINFO) covers one colour only. With
    // 256 colours the block needs 40 + 256 * 4 = 1064 bytes.
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;
#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    // The 2-byte packing puts this at offset 2; with natural alignment it would move to 4 and the
    // header would grow from 14 to 16 bytes.
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    // Counted from the start of the file, so it includes these 14 bytes.
    DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)
#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define BI_JPEG 4L
#define BI_PNG 5L

// Sound formats; WAVEFORMATEX is 18 bytes, packed, as it is stored in AVI
// and WAV files.
#pragma pack(push, 1)
typedef struct tWAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    // For PCM this is nSamplesPerSec * nBlockAlign: 44100 samples of 16-bit stereo, 4 bytes a
    // block, give 176400.
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    // The number of extra format bytes directly after the structure. Without the packing, sizeof
    // would be 20 and those bytes would be looked for 2 too far on.
    WORD cbSize;
} WAVEFORMATEX, *PWAVEFORMATEX, *LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;
typedef struct waveformat_tag {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
} WAVEFORMAT, *LPWAVEFORMAT;
// 16 bytes, the same as WAVEFORMATEX up to but not including cbSize; code given one of these
// through a WAVEFORMATEX pointer must not read that field.
typedef struct pcmwaveformat_tag {
    WAVEFORMAT wf;
    WORD wBitsPerSample;
} PCMWAVEFORMAT, *LPPCMWAVEFORMAT;
#pragma pack(pop)
#define WAVE_FORMAT_PCM 1
#define WAVE_FORMAT_ADPCM 0x0002
#define WAVE_FORMAT_IEEE_FLOAT 0x0003
#define WAVE_FORMAT_ALAW 0x0006
#define WAVE_FORMAT_MULAW 0x0007
// The same number as WAVE_FORMAT_DVI_ADPCM, so a switch can list only one of them.
#define WAVE_FORMAT_IMA_ADPCM 0x0011
#define WAVE_FORMAT_DVI_ADPCM 0x0011
#define WAVE_FORMAT_GSM610 0x0031
#define WAVE_FORMAT_MPEGLAYER3 0x0055

// AVI stream information, 140 bytes.
typedef DWORD FOURCC;
// The first character goes into the lowest byte, so a little-endian DWORD reads in order in a
// file: R, I, F, F give 0x46464952. The BYTE casts keep a negative char from spreading ones into
// the other bytes.
#define mmioFOURCC(ch0, ch1, ch2, ch3)                                                                                 \
    ((DWORD)(BYTE)(ch0) | ((DWORD)(BYTE)(ch1) << 8) | ((DWORD)(BYTE)(ch2) << 16) | ((DWORD)(BYTE)(ch3) << 24))
#define MAKEFOURCC(ch0, ch1, ch2, ch3) mmioFOURCC(ch0, ch1, ch2, ch3)
typedef struct _AVISTREAMINFOA {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    // dwRate / dwScale is the number of samples or frames per second, which allows fractions:
    // 30000 / 1001 is about 29.97. Check for a zero scale before dividing.
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    CHAR szName[64];
} AVISTREAMINFOA, *LPAVISTREAMINFOA, AVISTREAMINFO, *LPAVISTREAMINFO;

// Fonts.
#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64
typedef struct tagLOGFONTA {
    // Negative asks for a character height, positive for a cell height that also includes the
    // internal leading.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA, LOGFONT, *LPLOGFONT;
typedef struct tagTEXTMETRICA {
    // The sum of tmAscent and tmDescent. Internal leading lies within it; external leading is
    // extra space to add between lines.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA, TEXTMETRIC, *LPTEXTMETRIC;

// These checks stop the build when a type or packing change would alter a layout that files and
// callers depend on.
static_assert(sizeof(BOOL) == 4 && sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(WORD) == 2);
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
static_assert(sizeof(GUID) == 16);
static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8 && sizeof(SIZE) == 8);
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4 && sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(AVISTREAMINFOA) == 140);
static_assert(sizeof(LOGFONTA) == 60);
// Eleven LONGs and nine bytes make 53; the compiler pads the end to 56.
static_assert(sizeof(TEXTMETRICA) == 56);
static_assert(sizeof(SYSTEMTIME) == 16 && sizeof(FILETIME) == 8);
