// The base record of a transformation file, written and read back, and the
// reader on damaged input.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "tests/transform/transform_fixture.h"
#include "transform/transform.h"

namespace {

using vemlo_test::Scripted;

// Renders t through PutTic into a string for exact comparisons of the record.
std::string Written(const DovTransform& t) {
    std::ostringstream os;
    t.PutTic(os);
    return os.str();
}

// The reader of a file takes the version and the class name first.
char ReadBack(const std::string& text, DovTransform& t, VString& message) {
    std::istringstream is(text);
    VString version, cls;
    // Each later step runs only while rc is still 0, so the first nonzero code from version, class
    // name or record is what returns.
    char rc = version.GetTic(is, ':', message);
    if (!rc) rc = cls.GetTic(is, ':', message);
    if (!rc) rc = t.GetTic(is, message);
    return rc;
}

TEST(Record, WrittenAndReadBack) {
    // The name carries a colon and the description a newline, both of which the writer has to
    // escape.
    Scripted t(false, "My:Name", "line one\nline two");
    Scripted other(false, "other");
    // Only a ref's name and load flag are written; its transform pointer and owned flag are not.
    t.refs[0] = DovTransformRef{"other", &other, 0, 1};
    t.refs[1] = DovTransformRef{"kept\\x", nullptr, 0, 0};
    t.ref_count = 2;
    std::string text = Written(t);
    // The colon shows as \058, the newline as \n, the backslash in the ref name doubled, and 2 is
    // the ref count written before the description.
    EXPECT_EQ(text, "4-2-0:Scripted:My\\058Name:2:line one\\nline two\nother:1\nkept\\\\x:0\n");

    Scripted back(false, "", "");
    VString message;
    ASSERT_EQ(ReadBack(text, back, message), 0) << message;
    EXPECT_EQ(back.name, "My:Name");
    EXPECT_EQ(back.description, "line one\nline two");
    ASSERT_EQ(back.ref_count, 2);
    EXPECT_EQ(back.refs[0].name, "other");
    EXPECT_EQ(back.refs[0].load, 1);
    // Refs read back carry name and load only; transform is nullptr and owned 0.
    EXPECT_EQ(back.refs[0].transform, nullptr);
    EXPECT_EQ(back.refs[0].owned, 0);
    EXPECT_EQ(back.refs[1].name, "kept\\x");
    EXPECT_EQ(back.refs[1].load, 0);
}

TEST(Record, BadInputTable) {
    struct Case {
        const char* what;
        const char* text;
        char rc;
    };
    // Cases with a code must match it exactly; those with 0 need just some nonzero code.
    // 4294967295 is 2^32 - 1, which a 32-bit signed read sees as -1.
    const Case cases[] = {
        {"negative count", "v:C:n:-1:d\n", ';'},
        {"count without its colon", "v:C:n:1;d\n", ';'},
        {"too many references", "v:C:n:129:d\n", '>'},
        {"a count that wrapped below zero", "v:C:n:4294967295:d\n", '>'},
        {"ends inside the references", "v:C:n:2:d\nr:1\n", 0},
        {"bad load flag", "v:C:n:1:d\nr:x\n", ';'},
        {"a load flag that wrapped below zero", "v:C:n:1:d\nr:4294967295\n", ';'},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scripted back(false, "", "");
        VString message;
        char rc = ReadBack(c.text, back, message);
        // 0 here: any failure code will do.
        if (c.rc) {
            EXPECT_EQ(rc, c.rc);
        } else {
            EXPECT_NE(rc, 0);
        }
        // Whatever the failure, ref_count must stay within DOV_MAX_TRANSFORM_REFS.
        EXPECT_LE(back.ref_count, DOV_MAX_TRANSFORM_REFS);
    }
}

TEST(Record, RandomDamageNeverBreaksTheReader) {
    Scripted t(false, "name", "some\ndescription");
    Scripted other(false, "other");
    for (int i = 0; i < 5; ++i) t.refs[i] = DovTransformRef{DovFormat("ref%d", i), &other, 0, i % 2};
    t.ref_count = 5;
    const std::string good = Written(t);
    // A fixed seed makes every run apply the same 3000 damaged inputs, so a failure can be
    // replayed.
    std::mt19937 rng(4242);
    // The alphabet holds the characters the record gives meaning to: digits, colon, minus, newline
    // and backslash escapes.
    const char alphabet[] = "0123456789:-\n\\x";
    for (int round = 0; round < 3000; ++round) {
        std::string text = good;
        // One to four edits a round, each a replaced character, a deletion of one to three
        // characters, or an insertion.
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = rng() % text.size();
            switch (rng() % 3) {
            // sizeof alphabet - 1 leaves the terminating NUL out of the draw.
            case 0: text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
            case 1: text.erase(at, 1 + rng() % 3); break;
            default: text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
            }
        }
        Scripted back(false, "", "");
        VString message;
        // The return code is ignored; only that the read ends with ref_count in range is checked.
        ReadBack(text, back, message);
        EXPECT_LE(back.ref_count, DOV_MAX_TRANSFORM_REFS);
        EXPECT_GE(back.ref_count, 0);
    }
}

}  // namespace
