// GUID creation, text form and ordering.
#include <win32/base.h>
#include <win32/guid.h>

#include "hex.h"

#include <cerrno>
#include <cstdio>
#include <sys/random.h>

namespace {

// Creates random GUIDs, converts them to and from the braced text form and compares them. The
// narrow and wide functions share one formatter and one parser template, so they accept and
// produce the same form. The length of 38 counts 32 digits, 4 dashes and 2 braces but not the
// terminator, so buffers need 39 characters.
constexpr int kGuidTextLength = 38;

void FormatGuid(const GUID& guid, char* out)
{
    std::snprintf(out, kGuidTextLength + 1, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.Data1),
                  unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}

// Parses exactly the braced 38-character form from any character type.
template <typename Char>
bool ParseGuid(const Char* text, GUID* guid)
{
    if (!text || !guid)
        return false;
    static const char kShape[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    BYTE digits[16] = {};
    int nibble = 0;
    for (int i = 0; i < kGuidTextLength; ++i) {
        auto c = text[i];
        // Stops at the terminator, so that a shorter text is not read beyond its end.
        if (c == 0)
            return false;
        if (kShape[i] != 'X') {
            if (c != Char(kShape[i]))
                return false;
            continue;
        }
        // Wide characters above ASCII are sorted out before the conversion to int.
        int value = (c > 0x7F) ? -1 : lintavo::win32::HexDigitValue(int(c));
        if (value < 0)
            return false;
        // Two digits fill a byte, the high half first: '3' then 'F' leaves 0x03, then 0x3F.
        digits[nibble / 2] = BYTE((digits[nibble / 2] << 4) | value);
        ++nibble;
    }
    if (text[kGuidTextLength] != 0)
        return false;
    // The bytes are in text order, so the fields are put together from the high byte down,
    // whatever the machine's byte order: "01020304" becomes 0x01020304. The target is written only
    // here, so a failed parse leaves it unchanged.
    guid->Data1 = (DWORD(digits[0]) << 24) | (DWORD(digits[1]) << 16) | (DWORD(digits[2]) << 8) | digits[3];
    guid->Data2 = WORD((digits[4] << 8) | digits[5]);
    guid->Data3 = WORD((digits[6] << 8) | digits[7]);
    for (int i = 0; i < 8; ++i)
        guid->Data4[i] = digits[8 + i];
    return true;
}

} // namespace

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_INVALIDARG;
    BYTE bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from what is already filled.
        ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return E_FAIL;
        }
        filled += size_t(got);
    }
    std::memcpy(guid, bytes, sizeof bytes);
    // Version 4 in the top bits of Data3, the RFC 4122 variant in Data4[0].
    guid->Data3 = WORD((guid->Data3 & 0x0FFF) | 0x4000);
    // Keeps the low six bits and forces the top two to binary 10: 0xFF becomes 0xBF.
    guid->Data4[0] = BYTE((guid->Data4[0] & 0x3F) | 0x80);
    return S_OK;
}

int StringFromGUID2(REFGUID guid, LPOLESTR text, int max_chars)
{
    if (!text || max_chars < kGuidTextLength + 1)
        return 0;
    char narrow[kGuidTextLength + 1];
    FormatGuid(guid, narrow);
    for (int i = 0; i <= kGuidTextLength; ++i)
        text[i] = OLECHAR(narrow[i]);
    // Counts the terminator, 39 in all, whereas GuidToStringA answers 38 without it.
    return kGuidTextLength + 1;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    // A null text also ends here as CO_E_CLASSSTRING, since ParseGuid refuses it.
    return ParseGuid(text, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid)
{
    if (!iid)
        return E_INVALIDARG;
    return ParseGuid(text, iid) ? S_OK : E_INVALIDARG;
}

int GuidToStringA(REFGUID guid, LPSTR text, int max_chars)
{
    if (!text || max_chars < kGuidTextLength + 1)
        return 0;
    FormatGuid(guid, text);
    return kGuidTextLength;
}

BOOL GuidFromStringA(LPCSTR text, GUID* guid)
{
    return ParseGuid(text, guid) ? TRUE : FALSE;
}

int CompareGuid(REFGUID a, REFGUID b)
{
    // Compares the bytes as stored, which gives a consistent order but not that of the text. On a
    // little-endian machine a Data1 of 0x00000100 sorts before 0x00000001, because its lowest byte
    // comes first.
    int result = std::memcmp(&a, &b, sizeof(GUID));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
