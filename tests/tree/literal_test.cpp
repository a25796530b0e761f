/*
 * Tests the two literal helpers: DovStringImageValue decodes a quoted, hex, bit, national or DBCS
 * image into its bytes plus an error text, and DovStringImage builds an image for a value. A table
 * fixes the exact results, and length limits are checked against kDovMaxLiteralValue and a
 * 160-byte hex cut. Random values must survive image-then-decode unchanged, and random images must
 * never give a value alongside an error or one longer than the limit.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tree/tree.h"

namespace {

// Builds the std::string from the explicit length, so embedded zero and high bytes compare instead
// of ending the string.
std::string S(const VString& v) { return std::string(v.CStr(), static_cast<std::size_t>(v.Len())); }

// One decoder case; an empty error means the image must decode cleanly.
struct ImageCase {
    const char* image;
    std::string value;
    const char* error;
};

TEST(DovStringImageValue, Table) {
    // The table's expectations include these: quote doubling is kept in the value, text after the
    // closing quote is ignored, an odd count of hex digits pads the last byte with a zero digit
    // (X'ABC' gives AB then C0), X'00' becomes a blank, prefixes match in either case, and
    // bit-string contents come back as written but upper-cased (b'1x' gives 1X).
    const ImageCase cases[] = {
        {"'AB''C'", "AB''C", ""},
        {"\"SAY \"\"HI\"\"\"", "SAY \"\"HI\"\"", ""},
        {"'ABC' trailing", "ABC", ""},
        {"''", "", ""},
        {"X'C1C2'", "\xC1\xC2", ""},
        {"x'0a'", "\x0A", ""},
        {"h\"41\"", "A", ""},
        {"X'00'", " ", ""},
        {"X'ABC'", "\xAB\xC0", ""},
        {"X''", "", ""},
        {"X'GG'", "", "$Bad hex string image: not hexadecimal digits"},
        {"X'C1", "", "$Bad hex string image: Unterminated string image$"},
        {"XC1", "", "$Bad string image: [x|H|h|H] must be followed by ['|\"]$"},
        {"B'101'", "101", ""},
        {"b'1x'", "1X", ""},
        {"B101", "", "$Bad string image: [b|B] must be followed by ['|\"]$"},
        {"B'10", "", "$Bad bit string image: Unterminated string image$"},
        {"'ABC", "", "$Bad string image: Unterminated string image$"},
        {"'AB''", "", "$Bad string image: Unterminated string image$"},
        // National and DBCS literals: their text as written.
        {"N\"abc\"", "abc", ""},
        {"n'x''y'", "x''y", ""},
        {"G'ab'", "ab", ""},
        {"g\"\"", "", ""},
        {"N'open", "", "$Bad string image: Unterminated string image$"},
        {"NX'41'", "", "$Bad string image: Bad string image format$"},
        {"Z'..'", "", "$Bad string image: Bad string image format$"},
        {"", "", "$Bad string image: Bad string image format$"},
    };
    for (const ImageCase& c : cases) {
        // The error starts as non-empty text, so each case proves the decoder overwrites it, with
        // an empty string on success.
        VString error = "stale";
        VString value = DovStringImageValue(c.image, error);
        EXPECT_EQ(S(value), c.value) << c.image;
        EXPECT_STREQ(error.CStr(), c.error) << c.image;
    }
}

// A 400-character quoted value is cut to kDovMaxLiteralValue, and 400 hex digits are cut to 160
// bytes; neither cut counts as an error.
TEST(DovStringImageValue, LongValuesAreCut) {
    std::string text(400, 'A');
    VString error;
    EXPECT_EQ(DovStringImageValue(VString(("'" + text + "'").c_str()), error).Len(), kDovMaxLiteralValue);
    std::string hex(400, 'F');
    EXPECT_EQ(DovStringImageValue(VString(("X'" + hex + "'").c_str()), error).Len(), 160);
    EXPECT_TRUE(error.IsEmpty());
}

// Choice of form: apostrophes when the value allows them, double quotes when it holds a lone
// apostrophe, and hex when it has unprintable bytes or both quote kinds.
TEST(DovStringImage, Forms) {
    EXPECT_STREQ(DovStringImage("").CStr(), "''");
    EXPECT_STREQ(DovStringImage("ABC").CStr(), "'ABC'");
    EXPECT_STREQ(DovStringImage(VString("A\x01", 2)).CStr(), "X'4101'");
    EXPECT_STREQ(DovStringImage("\xC1\xC2").CStr(), "X'C1C2'");
    // Doubled apostrophes keep their round trip.
    EXPECT_STREQ(DovStringImage("AB''C").CStr(), "'AB''C'");
    // A lone apostrophe cannot stand between apostrophes.
    EXPECT_STREQ(DovStringImage("DON'T").CStr(), "\"DON'T\"");
    EXPECT_STREQ(DovStringImage("'").CStr(), "\"'\"");
    // Both kinds of quote, neither doubled: only the hexadecimal form is exact.
    EXPECT_STREQ(DovStringImage("A'B\"C").CStr(), "X'4127422243'");
}

TEST(DovStringImage, RoundTripsThroughTheDecoder) {
    // Images the decoder accepts and gives back unchanged.
    for (const char* image : {"'AB''C'", "''''", "'X'", "\"DON'T\""}) {
        VString error;
        VString value = DovStringImageValue(image, error);
        EXPECT_STREQ(DovStringImage(value).CStr(), image);
    }
    // Random values without zero bytes (the decoder turns X'00' into a
    // blank) come back from their image.
    std::mt19937 rng(7);
    // The alphabet has no zero byte; sizeof minus one leaves out the terminating NUL. Both quote
    // kinds and unprintable bytes are present, so every image form is produced.
    const char alphabet[] = "AB'\" \x01\x7F\xC1-";
    for (int round = 0; round < 2000; ++round) {
        std::string value;
        int len = static_cast<int>(rng() % 12);
        for (int i = 0; i < len; ++i) value += alphabet[rng() % (sizeof alphabet - 1)];
        // The VString is built with its length so the bytes pass through exactly.
        VString v(value.data(), static_cast<int>(value.size()));
        VString image = DovStringImage(v);
        VString error;
        VString back = DovStringImageValue(image, error);
        ASSERT_TRUE(error.IsEmpty()) << image;
        ASSERT_EQ(S(back), value) << image;
    }
}

TEST(DovStringImageValue, RandomImagesNeverFailBadly) {
    std::mt19937 rng(11);
    // Here a zero byte sits inside the alphabet; sizeof counts it, and only the final terminator
    // is excluded, so zero bytes are drawn too.
    const char alphabet[] = "'\"XxHhBbZ019AFG \x00\xFF";
    for (int round = 0; round < 20000; ++round) {
        std::string image;
        int len = static_cast<int>(rng() % 10);
        for (int i = 0; i < len; ++i) image += alphabet[rng() % (sizeof alphabet - 1)];
        VString error;
        // Built with explicit length, so an image with an embedded zero is passed whole.
        VString value = DovStringImageValue(VString(image.data(), static_cast<int>(image.size())), error);
        // Only invariants are checked for random input: an error always comes with an empty value,
        // and no value exceeds the limit.
        if (!error.IsEmpty()) {
            EXPECT_TRUE(value.IsEmpty());
        }
        EXPECT_LE(value.Len(), kDovMaxLiteralValue);
    }
}

}  // namespace
