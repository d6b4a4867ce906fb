/*
 * Checks a Base64 encoder and decoder against fixed pairs, then against each other over all 256
 * byte values, and finally feeds the decoder alone with wrapped and malformed text.
 */
#include "xml/base64.h"

#include <gtest/gtest.h>

#include <cstring>

using xml::Base64Decode;
using xml::Base64Encode;

TEST(Base64, EncodesTheStandardVectors)
{
    struct Case {
        const char* plain;
        const char* encoded;
    };
    for (auto [plain, encoded] :
         { Case { "", "" }, Case { "f", "Zg==" }, Case { "fo", "Zm8=" }, Case { "foo", "Zm9v" },
           Case { "foob", "Zm9vYg==" }, Case { "fooba", "Zm9vYmE=" }, Case { "foobar", "Zm9vYmFy" } }) {
        EXPECT_EQ(Base64Encode(plain, std::strlen(plain)), encoded);
        auto decoded = Base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
    }
}

TEST(Base64, AllByteValuesRoundTrip)
{
    std::vector<unsigned char> bytes(256);
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    auto decoded = Base64Decode(Base64Encode(bytes.data(), bytes.size()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, bytes);
}

TEST(Base64, DecodeAcceptsLineBreaksAndRefusesDamage)
{
    auto wrapped = Base64Decode("Zm9v\r\nYmFy\n  Zg==\n");
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(std::string(wrapped->begin(), wrapped->end()), "foobarf");

    // "Zm9" stops short of a group of four, "Z===" carries six bits, less than one byte, and
    // "Zg==Zg==" goes on after its padding.
    for (const char* bad : { "Zm9", "Zm9v!", "Z===", "Zg==Zg==", "Zg=a", "=Zg=", "Zm9vYg=", "\xff\xfe" })
        EXPECT_FALSE(Base64Decode(bad)) << bad;
}
