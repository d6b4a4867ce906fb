#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr GUID kSample = { 0x01234567, 0x89AB, 0xCDEF, { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF } };

std::u16string Wide(const char* text)
{
    std::u16string out;
    for (; *text; ++text)
        out.push_back(char16_t(*text));
    return out;
}

} // namespace

TEST(Guid, TextRoundTrip)
{
    OLECHAR text[39];
    ASSERT_EQ(StringFromGUID2(kSample, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{01234567-89AB-CDEF-0123-456789ABCDEF}");
    EXPECT_EQ(StringFromGUID2(kSample, text, 38), 0);

    GUID parsed {};
    ASSERT_EQ(CLSIDFromString(text, &parsed), S_OK);
    EXPECT_EQ(parsed, kSample);
    ASSERT_EQ(IIDFromString(Wide("{01234567-89ab-cdef-0123-456789abcdef}").c_str(), &parsed), S_OK);
    EXPECT_EQ(parsed, kSample);

    char narrow[39];
    ASSERT_EQ(GuidToStringA(kSample, narrow, sizeof narrow), 38);
    EXPECT_STREQ(narrow, "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    ASSERT_TRUE(GuidFromStringA(narrow, &parsed));
    EXPECT_EQ(parsed, kSample);
}

TEST(Guid, MalformedTextIsRefused)
{
    const char* bad[] = {
        "",
        "01234567-89AB-CDEF-0123-456789ABCDEF",    // no braces
        "{01234567-89AB-CDEF-0123-456789ABCDE}",   // one digit short
        "{01234567-89AB-CDEF-0123-456789ABCDEF}x", // trailing text
        "{01234567-89AB-CDEF-0123+456789ABCDEF}",
        "{0123456G-89AB-CDEF-0123-456789ABCDEF}",
    };
    for (const char* text : bad) {
        GUID parsed {};
        EXPECT_FALSE(GuidFromStringA(text, &parsed)) << text;
        EXPECT_EQ(CLSIDFromString(Wide(text).c_str(), &parsed), CO_E_CLASSSTRING) << text;
        EXPECT_EQ(IIDFromString(Wide(text).c_str(), &parsed), E_INVALIDARG) << text;
    }
    // A non-ASCII character whose low byte is a hex digit is not a digit.
    std::u16string sneaky = Wide("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    sneaky[1] = char16_t(0x0130);
    GUID parsed {};
    EXPECT_EQ(CLSIDFromString(sneaky.c_str(), &parsed), CO_E_CLASSSTRING);
}

TEST(Guid, CreatedGuidsAreVersion4AndDistinct)
{
    std::set<GUID, GuidLess> seen;
    for (int i = 0; i < 64; ++i) {
        GUID guid {};
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        EXPECT_EQ(guid.Data3 >> 12, 4);
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(Guid, OrdersByBytesInMemory)
{
    // Data1 is stored little-endian, so its lowest byte decides first.
    GUID a = { 0x00000002, 0, 0, {} };
    GUID b = { 0x00000100, 0, 0, {} };
    EXPECT_GT(CompareGuid(a, b), 0);
    EXPECT_TRUE(GuidLess()(b, a));
    EXPECT_EQ(CompareGuid(kSample, kSample), 0);
}

TEST(Bstr, KeepsLengthAndEmbeddedZeros)
{
    BSTR text = SysAllocStringLen(u"ab\0cd", 5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 5u);
    EXPECT_EQ(SysStringByteLen(text), 10u);
    EXPECT_EQ(text[5], u'\0');
    SysFreeString(text);
    BSTR plain = SysAllocString(u"hello");
    EXPECT_EQ(SysStringLen(plain), 5u);
    SysFreeString(plain);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

namespace {

VARIANT Make(VARTYPE type, double number)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    switch (type) {
    case VT_I2:
        v.iVal = SHORT(number);
        break;
    case VT_UI2:
        v.uiVal = USHORT(number);
        break;
    case VT_I4:
        v.lVal = LONG(number);
        break;
    case VT_UI4:
        v.ulVal = ULONG(number);
        break;
    case VT_R4:
        v.fltVal = float(number);
        break;
    case VT_R8:
        v.dblVal = number;
        break;
    case VT_BOOL:
        v.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    default:
        break;
    }
    return v;
}

VARIANT MakeText(const char16_t* text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

std::u16string TextOf(const VARIANT& v)
{
    return std::u16string(v.bstrVal, SysStringLen(v.bstrVal));
}

} // namespace

TEST(Variant, NumericConversionsRoundAndCheckRange)
{
    struct Case {
        VARTYPE from;
        double value;
        VARTYPE to;
        HRESULT result;
        double expected;
    } cases[] = {
        { VT_I4, 70000, VT_I2, DISP_E_OVERFLOW, 0 },
        { VT_I4, -1, VT_UI4, DISP_E_OVERFLOW, 0 },
        { VT_I4, -1, VT_UI2, DISP_E_OVERFLOW, 0 },
        { VT_UI2, 65535, VT_I4, S_OK, 65535 },
        { VT_R8, 2.5, VT_I4, S_OK, 2 }, // half to even
        { VT_R8, 3.5, VT_I4, S_OK, 4 },
        { VT_R8, -2.5, VT_I2, S_OK, -2 },
        { VT_R8, 4294967295.0, VT_UI4, S_OK, 4294967295.0 },
        { VT_R8, 4294967296.0, VT_UI4, DISP_E_OVERFLOW, 0 },
        { VT_R8, 1e300, VT_R4, DISP_E_OVERFLOW, 0 },
        { VT_R4, 0.5, VT_R8, S_OK, 0.5 },
        { VT_I4, 7, VT_BOOL, S_OK, -1 },
        { VT_BOOL, 1, VT_I4, S_OK, -1 },
        { VT_EMPTY, 0, VT_I4, S_OK, 0 },
    };
    for (const Case& c : cases) {
        VARIANT source = Make(c.from, c.value), dest;
        VariantInit(&dest);
        EXPECT_EQ(VariantChangeType(&dest, &source, 0, c.to), c.result) << c.from << "->" << c.to << " " << c.value;
        if (c.result == S_OK) {
            EXPECT_EQ(dest.vt, c.to);
            VARIANT as_real;
            VariantInit(&as_real);
            ASSERT_EQ(VariantChangeType(&as_real, &dest, 0, VT_R8), S_OK);
            EXPECT_EQ(as_real.dblVal, c.expected) << c.from << "->" << c.to << " " << c.value;
        } else {
            EXPECT_EQ(dest.vt, VT_EMPTY);
        }
    }
}

TEST(Variant, TextConversions)
{
    struct Case {
        const char16_t* text;
        VARTYPE to;
        HRESULT result;
        double expected;
    } from_text[] = {
        { u"42", VT_I4, S_OK, 42 },
        { u" -17 ", VT_I2, S_OK, -17 },
        { u"2.75", VT_R8, S_OK, 2.75 },
        { u"True", VT_BOOL, S_OK, -1 },
        { u"false", VT_BOOL, S_OK, 0 },
        { u"0", VT_BOOL, S_OK, 0 },
        { u"12abc", VT_I4, DISP_E_TYPEMISMATCH, 0 },
        { u"", VT_I4, DISP_E_TYPEMISMATCH, 0 },
        { u"99999", VT_I2, DISP_E_OVERFLOW, 0 },
        { u"1e999", VT_R8, DISP_E_OVERFLOW, 0 },
    };
    for (const Case& c : from_text) {
        VARIANT source = MakeText(c.text), dest;
        VariantInit(&dest);
        EXPECT_EQ(VariantChangeType(&dest, &source, 0, c.to), c.result);
        if (c.result == S_OK) {
            VARIANT real;
            VariantInit(&real);
            ASSERT_EQ(VariantChangeType(&real, &dest, 0, VT_R8), S_OK);
            EXPECT_EQ(real.dblVal, c.expected);
        }
        VariantClear(&source);
        VariantClear(&dest);
    }

    struct ToText {
        VARIANT value;
        USHORT flags;
        const char16_t* text;
    } to_text[] = {
        { Make(VT_I4, -123), 0, u"-123" }, { Make(VT_UI4, 4000000000.0), 0, u"4000000000" },
        { Make(VT_R8, 1.5), 0, u"1.5" },   { Make(VT_R4, 0.1), 0, u"0.1" },
        { Make(VT_BOOL, 1), 0, u"-1" },    { Make(VT_BOOL, 1), VARIANT_ALPHABOOL, u"True" },
        { Make(VT_EMPTY, 0), 0, u"" },
    };
    for (ToText& c : to_text) {
        VARIANT dest;
        VariantInit(&dest);
        ASSERT_EQ(VariantChangeType(&dest, &c.value, c.flags, VT_BSTR), S_OK);
        EXPECT_EQ(TextOf(dest), c.text);
        VariantClear(&dest);
    }
}

TEST(Variant, ConvertsInPlaceAndCopiesText)
{
    VARIANT v = MakeText(u"15");
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 15);
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
    EXPECT_NE(copy.bstrVal, v.bstrVal);
    EXPECT_EQ(TextOf(copy), u"15");
    // A failed conversion leaves the destination as it was.
    ASSERT_EQ(VariantChangeType(&copy, &copy, 0, VT_I4), S_OK);
    VARIANT bad = MakeText(u"x");
    EXPECT_EQ(VariantChangeType(&copy, &bad, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(copy.lVal, 15);
    VariantClear(&bad);
    VariantClear(&copy);
    VariantClear(&v);
}
