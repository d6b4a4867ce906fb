// BSTR allocation and VARIANT conversion.
#include <win32/base.h>
#include <win32/variant.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// A BSTR block: the 32-bit byte length, then the text and two zero bytes.
constexpr size_t kPrefix = sizeof(DWORD);

BSTR AllocateBytes(const void* bytes, UINT length)
{
    if (length > 0x7FFFFFF0u)
        return nullptr;
    char* block = static_cast<char*>(std::malloc(kPrefix + length + sizeof(OLECHAR) + 1));
    if (!block)
        return nullptr;
    DWORD byte_length = length;
    std::memcpy(block, &byte_length, kPrefix);
    if (bytes)
        std::memcpy(block + kPrefix, bytes, length);
    else
        std::memset(block + kPrefix, 0, length);
    std::memset(block + kPrefix + length, 0, sizeof(OLECHAR) + 1);
    return reinterpret_cast<BSTR>(block + kPrefix);
}

std::string ToUtf8(const OLECHAR* text, UINT length)
{
    if (length == 0)
        return {};
    int needed = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(needed > 0 ? needed : 0), '\0');
    if (needed > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, int(length), out.data(), needed, nullptr, nullptr);
    return out;
}

BSTR FromUtf8(const std::string& text)
{
    if (text.empty())
        return SysAllocStringLen(nullptr, 0);
    int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    BSTR out = SysAllocStringLen(nullptr, UINT(needed));
    if (out)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out, needed);
    return out;
}

bool IsNumeric(VARTYPE type)
{
    switch (type) {
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
        return true;
    default:
        return false;
    }
}

double NumericValue(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I2:
        return v.iVal;
    case VT_UI2:
        return v.uiVal;
    case VT_I4:
        return v.lVal;
    case VT_UI4:
        return v.ulVal;
    case VT_R4:
        return v.fltVal;
    case VT_R8:
        return v.dblVal;
    case VT_BOOL:
        return v.boolVal ? -1.0 : 0.0;
    default:
        return 0.0;
    }
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    return lstrcmpiA(a.c_str(), b) == 0;
}

// Reads a number from text: surrounding blanks allowed, nothing else.
HRESULT ParseNumber(const std::string& text, double* out)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (*begin == '\0')
        return DISP_E_TYPEMISMATCH;
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(begin, &end);
    if (end == begin)
        return DISP_E_TYPEMISMATCH;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || std::isnan(value))
        return DISP_E_TYPEMISMATCH;
    if (errno == ERANGE && std::isinf(value))
        return DISP_E_OVERFLOW;
    *out = value;
    return S_OK;
}

std::string FormatNumber(const VARIANT& v, USHORT flags)
{
    char buffer[64];
    switch (v.vt) {
    case VT_I2:
        std::snprintf(buffer, sizeof buffer, "%d", int(v.iVal));
        break;
    case VT_UI2:
        std::snprintf(buffer, sizeof buffer, "%u", unsigned(v.uiVal));
        break;
    case VT_I4:
        std::snprintf(buffer, sizeof buffer, "%d", int(v.lVal));
        break;
    case VT_UI4:
        std::snprintf(buffer, sizeof buffer, "%u", unsigned(v.ulVal));
        break;
    case VT_R4:
        std::snprintf(buffer, sizeof buffer, "%.7G", double(v.fltVal));
        break;
    case VT_R8:
        std::snprintf(buffer, sizeof buffer, "%.15G", v.dblVal);
        break;
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL)
            return v.boolVal ? "True" : "False";
        return v.boolVal ? "-1" : "0";
    default:
        return {};
    }
    return buffer;
}

// Stores a numeric value into a variant of the given type, checking range.
HRESULT StoreNumber(double value, VARTYPE type, VARIANT* out)
{
    if (type == VT_R8) {
        out->dblVal = value;
    } else if (type == VT_R4) {
        if (std::isfinite(value) && std::fabs(value) > 3.4028234663852886e38)
            return DISP_E_OVERFLOW;
        out->fltVal = float(value);
    } else if (type == VT_BOOL) {
        out->boolVal = value != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        // Integers: round half to even, then check the range of the type.
        double rounded = std::nearbyint(value);
        double low, high;
        switch (type) {
        case VT_I2:
            low = -32768.0;
            high = 32767.0;
            break;
        case VT_UI2:
            low = 0.0;
            high = 65535.0;
            break;
        case VT_I4:
            low = -2147483648.0;
            high = 2147483647.0;
            break;
        default:
            low = 0.0;
            high = 4294967295.0;
            break;
        }
        if (!(rounded >= low && rounded <= high))
            return DISP_E_OVERFLOW;
        switch (type) {
        case VT_I2:
            out->iVal = SHORT(rounded);
            break;
        case VT_UI2:
            out->uiVal = USHORT(rounded);
            break;
        case VT_I4:
            out->lVal = LONG(rounded);
            break;
        default:
            out->ulVal = ULONG(rounded);
            break;
        }
    }
    out->vt = type;
    return S_OK;
}

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    UINT length = 0;
    while (text[length])
        ++length;
    return SysAllocStringLen(text, length);
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    if (length > 0x3FFFFFF0u)
        return nullptr;
    return AllocateBytes(text, length * UINT(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length)
{
    return AllocateBytes(bytes, length);
}

UINT SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    DWORD byte_length;
    std::memcpy(&byte_length, reinterpret_cast<const char*>(text) - kPrefix, kPrefix);
    return byte_length;
}

UINT SysStringLen(BSTR text)
{
    return SysStringByteLen(text) / UINT(sizeof(OLECHAR));
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<char*>(text) - kPrefix);
}

void VariantInit(VARIANT* value)
{
    std::memset(value, 0, sizeof *value);
    value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value)
{
    if (!value)
        return E_INVALIDARG;
    if (value->vt == VT_BSTR)
        SysFreeString(value->bstrVal);
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source)
{
    if (!dest || !source)
        return E_INVALIDARG;
    if (dest == source)
        return S_OK;
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal
            = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source->bstrVal), SysStringByteLen(source->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    }
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT flags, VARTYPE type)
{
    if (!dest || !source)
        return E_INVALIDARG;
    bool known_source = source->vt == VT_EMPTY || source->vt == VT_BSTR || IsNumeric(source->vt);
    bool known_target = type == VT_EMPTY || type == VT_BSTR || IsNumeric(type);
    if (!known_source || !known_target)
        return DISP_E_BADVARTYPE;

    VARIANT result;
    VariantInit(&result);
    HRESULT hr = S_OK;
    if (source->vt == type) {
        hr = VariantCopy(&result, source);
    } else if (type == VT_EMPTY) {
        hr = DISP_E_TYPEMISMATCH;
    } else if (type == VT_BSTR) {
        std::string text = source->vt == VT_EMPTY ? std::string() : FormatNumber(*source, flags);
        result.vt = VT_BSTR;
        result.bstrVal = FromUtf8(text);
        if (!result.bstrVal)
            hr = E_OUTOFMEMORY;
    } else if (source->vt == VT_EMPTY) {
        hr = StoreNumber(0.0, type, &result);
    } else if (source->vt == VT_BSTR) {
        std::string text = ToUtf8(source->bstrVal, SysStringLen(source->bstrVal));
        double value = 0.0;
        if (type == VT_BOOL && EqualsNoCase(text, "True"))
            value = -1.0;
        else if (type == VT_BOOL && EqualsNoCase(text, "False"))
            value = 0.0;
        else
            hr = ParseNumber(text, &value);
        if (SUCCEEDED(hr))
            hr = StoreNumber(value, type, &result);
    } else {
        hr = StoreNumber(NumericValue(*source), type, &result);
    }
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    // Only now release what dest held: dest may be source.
    VariantClear(dest);
    *dest = result;
    return S_OK;
}
