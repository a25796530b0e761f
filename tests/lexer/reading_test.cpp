#include <gtest/gtest.h>

#include <string>

#include "lexer/lexer_object.h"
#include "lexer/reading.h"

namespace {

DovDials Ansi85() {
    DovDials d = DovNoDials();
    DovDialsAdd(d, DIAL_ANSI85);
    return d;
}

std::string Fixed(const std::string& text) { return DovReadingOf(text, LINE_FORMAT_FIXED, Ansi85()); }

// Texts that differ in their layout alone read alike: blanks, line breaks,
// comment lines, continuation lines, line ends.
TEST(Reading, LayoutAloneDoesNotChangeIt) {
    const std::string base = "           10  R-X PIC X(10) VALUE 'AB  C'.\n";
    const std::string same[] = {
        "               10  R-X           PIC X(10)\n                   VALUE 'AB  C'.\n",
        "      * A COMMENT LINE\n           10  R-X PIC X(10) VALUE 'AB  C'.\n\n",
        "           10  R-X PIC X(10) VAL\n      -    UE 'AB  C'.\n",
        "           10  R-X PIC X(10) VALUE 'AB  C'.\r\n",
        "           10  R-X PIC X(10) VALUE 'AB  C'.",
    };
    for (const std::string& t : same) EXPECT_EQ(Fixed(t), Fixed(base)) << t;
    EXPECT_FALSE(Fixed(base).empty());
}

// Any other difference in the words makes another reading: a word, a
// literal's blanks, a separator, the member or the phrases of a COPY.
TEST(Reading, TheWordsMakeIt) {
    const std::string base = "           10  R-X PIC X(10) VALUE 'AB  C'.\n           COPY K1 REPLACING A BY B.\n";
    const std::string other[] = {
        "           10  R-Y PIC X(10) VALUE 'AB  C'.\n           COPY K1 REPLACING A BY B.\n",
        "           10  R-X PIC X(10) VALUE 'AB C'.\n           COPY K1 REPLACING A BY B.\n",
        "           10  R-X PIC X(10) VALUE 'AB  C'\n           COPY K1 REPLACING A BY B.\n",
        "           10  R-X PIC X(10) VALUE 'AB  C'.\n           COPY K2 REPLACING A BY B.\n",
        "           10  R-X PIC X(10) VALUE 'AB  C'.\n           COPY K1 REPLACING A BY C.\n",
        "           10  R-X PIC X(10) VALUE 'AB  C'.\n      -    COPY K1 REPLACING A BY B.\n",
    };
    for (const std::string& t : other) EXPECT_NE(Fixed(t), Fixed(base)) << t;
}

// A text the lexer finds fault with reads without a message: the text
// names no file, and its faults are told where it is read as one.
TEST(Reading, ATextWithFaultsSaysNothing) {
    for (const std::string t : {"       01  :P:-X PIC X.\n", "       01  A PIC X VALUE X'4G'.\n"}) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Fixed(t).empty());
        const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, "") << t;
    }
}

// A text in memory is read as a main file that stands nowhere: no file of
// the source-file table is named, and the lexer reads files again after it.
TEST(Reading, ATextInMemoryNamesNoFile) {
    const int files = DovSrcFileNames().Count();
    DovLexer lexer(nullptr, nullptr, nullptr, nullptr, nullptr);
    lexer.Reset();
    ASSERT_EQ(lexer.SetInputText(VString("(text)"), "       MOVE A TO B.\n"), 0);
    DovTokenItem* item = lexer.GetToken();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->token->image, VString("MOVE"));
    EXPECT_EQ(item->token->Beg().FileIndex(), 0u);
    delete item;
    EXPECT_EQ(lexer.SetInputText(VString("(text)"), "X"), 11);
    lexer.CloseInput();
    EXPECT_EQ(DovSrcFileNames().Count(), files);
}

}  // namespace
