/*
 * Tests the lexer's line reader on several kinds of source line. These are $IF/$ELSE/$END/$DISPLAY
 * directive lines, comment-entry paragraphs of the identification division, listing and options
 * lines, and PROGRAM-ID comments, each under chosen dialects and line formats. Each test sets
 * `dials` (and sometimes `lineFormat`) on the fixture's lexer and reads the whole source with
 * ReadAll. It then compares the text of the lines kept as code, built by Active, and the reported
 * messages, built in the form Msg produces. Some tests call GetDirectiveWord and
 * GetDirectiveOperand directly on one opened line, or collect tokens to check their columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lexer/lexer_fixture.h"

namespace {

using vemlo_test::LexerTest;
using vemlo_test::ReadLine;

// Starts from an empty dialect set and adds each listed dialect in turn, so an empty list yields
// no dialects at all.
DovDials Dials(std::initializer_list<int> dialects) {
    DovDials d = DovNoDials();
    for (int n : dialects) DovDialsAdd(d, n);
    return d;
}

// The text from column 8 of every line the line reader passes on as
// ordinary text.
std::vector<std::string> Active(const std::vector<ReadLine>& lines) {
    std::vector<std::string> out;
    // The size check keeps substr from throwing on lines shorter than seven characters; for
    // example "       A." yields "A.", and a line of seven or fewer characters yields "".
    for (const auto& l : lines)
        if (l.code == 0) out.push_back(l.text.size() > 7 ? l.text.substr(7) : "");
    return out;
}

// Builds "severity@line:text" so expected messages compare directly with MessageTexts, e.g.
// Msg(MSG_ERR, 10, "x") gives the number of MSG_ERR, then "@10:x".
std::string Msg(int severity, int line, const std::string& text) {
    return std::to_string(severity) + "@" + std::to_string(line) + ":" + text;
}

TEST_F(LexerTest, ConditionalCompilationUnderMf) {
    lexer.dials = Dials({DIAL_MF});
    const char* source =
        "      $IF X = \"A\"\n"              // 1 undefined: false
        "       SKIPPED-1.\n"
        "      $ELSE\n"
        "       ACTIVE-1.\n"                 // 4
        "      $END\n"
        "      $IF 10 > 9\n"                 // 6 true
        "       ACTIVE-2.\n"
        "      $ELSE\n"
        "       SKIPPED-2.\n"
        "      $ELSE\n"                      // 10 second $ELSE
        "       SKIPPED-3.\n"
        "      $END\n"
        "      $IF 1 LIKE 2\n"               // 13 bad operator: no level
        "       ACTIVE-3.\n"
        "      $IF 'A' < 3\n"                // 15 cannot be evaluated: false level
        "       SKIPPED-4.\n"
        "          $IF 1 = 1\n"              // 17 inside a skipped part
        "       SKIPPED-5.\n"
        "          $ELSE\n"
        "       SKIPPED-6.\n"
        "          $END\n"
        "       SKIPPED-7.\n"
        "      $END\n"
        "       ACTIVE-4.\n"                 // 24
        "      $IF X NOT DEFINED\n"
        "       ACTIVE-5.\n"
        "      $END\n"
        "      $IF 9 NOT > 10\n"
        "       ACTIVE-6.\n"
        "      $END\n"
        "      $IF 'AB' NOT = \"AB\"\n"
        "       SKIPPED-8.\n"
        "      $END\n"
        "      $END\n"                       // 34 no $IF
        "      $ELSE\n"                      // 35 no $IF
        "       $DISPLAY hello  world\n"     // 36 moved to the indicator
        "       ACTIVE-7.\n";
    auto lines = ReadAll(source);
    EXPECT_EQ(Active(lines), (std::vector<std::string>{"ACTIVE-1.", "ACTIVE-2.", "ACTIVE-3.", "ACTIVE-4.",
                                                         "ACTIVE-5.", "ACTIVE-6.", "ACTIVE-7."}));
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  Msg(MSG_WARN, 1, "Undefined constant 'X' in $IF condition. Assumed to be null-string."),
                  Msg(MSG_ERR, 10, "$IF at this level already has $ELSE. Ignored."),
                  Msg(MSG_ERR, 13, "Bad operation in $IF"),
                  Msg(MSG_ERR, 15, "Bad argument types in $IF."),
                  Msg(MSG_ERR, 15, "Condition could not be evaluated. Condition assumed False."),
                  Msg(MSG_ERR, 34, "No corresponding $IF for this $END. Ignored."),
                  Msg(MSG_ERR, 35, "No corresponding $IF for this $ELSE. Ignored."),
                  Msg(MSG_INFO, 36, "$DISPLAY: hello  world"),
              }));
    // Every directive line is a comment, the '$' moved to the indicator.
    EXPECT_EQ(lines[35].code, CM_COMMENT);
    // The '$' moves from column 8 into the indicator column, so the line keeps its length and the
    // freed blank ends up at the end.
    EXPECT_EQ(lines[35].text, "      $DISPLAY hello  world ");
    EXPECT_EQ(lexer.ifDepth, 0);
}

TEST_F(LexerTest, EleventhNestedIfIsRefused) {
    lexer.dials = Dials({DIAL_MS});
    std::string source;
    for (int i = 0; i < 11; ++i) source += "      $IF 1 = 1\n";
    source += "       INNER.\n";
    for (int i = 0; i < 11; ++i) source += "      $END\n";
    source += "       AFTER.\n";
    auto lines = ReadAll(source);
    EXPECT_EQ(Active(lines), (std::vector<std::string>{"INNER.", "AFTER."}));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  Msg(MSG_SEVERE, 11, "Embedded $IF: nesting too deep"),
                                  Msg(MSG_ERR, 23, "No corresponding $IF for this $END. Ignored."),
                              }));
}

TEST_F(LexerTest, IncompleteIfLines) {
    lexer.dials = Dials({DIAL_MF});
    auto lines = ReadAll("      $IF\n      $IF X\n      $IF 1 =\n       A.\n      $END\n       B.\n");
    EXPECT_EQ(Active(lines), (std::vector<std::string>{"B."}));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  Msg(MSG_ERR, 1, "Non-space token expected here"),
                                  Msg(MSG_ERR, 2, "Non-space token expected here"),
                                  Msg(MSG_ERR, 3, "Non-space token expected here"),
                                  Msg(MSG_ERR, 3, "Condition could not be evaluated. Condition assumed False."),
                              }));
}

// Without MF or MS, the '$' in the indicator column makes no directive, and the line passes as
// code with no message.
TEST_F(LexerTest, DollarLinesNeedMfOrMs) {
    lexer.dials = Dials({DIAL_ANSI85});
    auto lines = ReadAll("      $IF X = 1\n       A.\n");
    EXPECT_EQ(Active(lines), (std::vector<std::string>{"IF X = 1", "A."}));  // no directive here
    EXPECT_TRUE(Messages().empty());
}

// In free format the directive may follow blanks. Its text loses the two leading blanks and gains
// two trailing ones, so "  $IF 2 < 1" (11 characters) stays 11 characters long.
TEST_F(LexerTest, DollarLinesInFreeFormat) {
    lexer.dials = Dials({DIAL_MF});
    lexer.lineFormat = LINE_FORMAT_FREE;
    auto lines = ReadAll("  $IF 2 < 1\nSKIPPED.\n$ELSE\nACTIVE.\n$END\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "$IF 2 < 1  ");
    EXPECT_EQ(lines[1].code, CM_COMMENT);
    EXPECT_EQ(lines[3].code, 0);
}

// The same `index` advances through the line across all calls, so each call starts where the last
// one stopped. A return of 0 means a word or operand was read, and 2 that none was.
TEST_F(LexerTest, DirectiveWordsAndOperands) {
    ASSERT_TRUE(Open("       x-y 'it''s' \"a b\"c  0042 99999999999999999999 'open\n"));
    ASSERT_EQ(lexer.GetLine(), 0);
    int index = 0;
    VString word, text, name;
    ASSERT_EQ(lexer.GetDirectiveWord(word, index), 0);
    // The unquoted word is upper-cased: "x-y" becomes "X-Y".
    EXPECT_TRUE(word == "X-Y");
    int defined, isNumber;
    long long number;
    ASSERT_EQ(lexer.GetDirectiveOperand(text, name, defined, isNumber, number, index), 0);
    // A doubled quote inside the literal stands for one quote.
    EXPECT_TRUE(text == "it's");
    EXPECT_EQ(defined, 1);
    EXPECT_EQ(isNumber, 0);
    // A blank inside quotes does not end the word, and the quoted part keeps
    // its case.
    ASSERT_EQ(lexer.GetDirectiveWord(word, index), 0);
    EXPECT_TRUE(word == "\"a b\"C");
    ASSERT_EQ(lexer.GetDirectiveOperand(text, name, defined, isNumber, number, index), 0);
    EXPECT_EQ(isNumber, 1);
    EXPECT_EQ(number, 42);
    // The number drops the leading zeros, while the text keeps them as written.
    EXPECT_TRUE(text == "0042");
    ASSERT_EQ(lexer.GetDirectiveOperand(text, name, defined, isNumber, number, index), 0);
    // Twenty nines exceed the range of long long, so the operand is defined but not a number.
    EXPECT_EQ(isNumber, 0);  // too long for a number
    EXPECT_EQ(defined, 1);
    // The unterminated literal 'open fails here, and the following word call then finds only
    // blanks; these two failures give the two messages.
    EXPECT_EQ(lexer.GetDirectiveOperand(text, name, defined, isNumber, number, index), 2);
    EXPECT_EQ(lexer.GetDirectiveWord(word, index), 2);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  Msg(MSG_ERR, 1, "Non-numeric literal 'open has no ending delimiter"),
                                  Msg(MSG_ERR, 1, "Non-space token expected here"),
                              }));
}

// Under the default dials a comment-entry paragraph such as AUTHOR. or DATE-WRITTEN. runs on
// through area-B lines and ends at a line in area A. An AUTHOR. header found outside area A still
// opens a paragraph, with a warning giving its position.
TEST_F(LexerTest, CommentEntryParagraphs) {
    const char* source =
        "       IDENTIFICATION DIVISION.\n"
        "       PROGRAM-ID. P.\n"
        "       AUTHOR. JOHN\n"
        "           SMITH.\n"
        "       DATE-WRITTEN. TODAY.\n"
        "       SOMETHING IN AREA A.\n"
        "            AUTHOR. AGAIN.\n"
        "           MORE.\n"
        "       ENVIRONMENT DIVISION.\n";
    auto ansi = ReadAll(source);
    EXPECT_EQ(Active(ansi), (std::vector<std::string>{"IDENTIFICATION DIVISION.", "PROGRAM-ID. P.",
                                                       "SOMETHING IN AREA A.", "ENVIRONMENT DIVISION."}));
    // The '*' takes the blank in column 7, so the line keeps its length.
    EXPECT_EQ(ansi[2].text, "      *AUTHOR. JOHN");
    EXPECT_EQ(ansi[3].text, "      *    SMITH.");
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{Msg(MSG_WARN, 7,
                                            "Identification division section header 'AUTHOR.' appears at position 12")}));

    // Under OS/VS only the next division or PROGRAM-ID ends the paragraph.
    Messages().clear();
    lexer.dials = Dials({DIAL_OSVS});
    auto osvs = ReadAll(source);
    EXPECT_EQ(Active(osvs),
              (std::vector<std::string>{"IDENTIFICATION DIVISION.", "PROGRAM-ID. P.", "ENVIRONMENT DIVISION."}));
    // Under OS/VS this area-A line stays inside the DATE-WRITTEN paragraph and becomes a comment.
    EXPECT_EQ(osvs[5].text, "      *SOMETHING IN AREA A.");

    // Free format: the line moves right to make room for the '*'.
    lexer.dials = Dials({DIAL_ANSI85});
    lexer.lineFormat = LINE_FORMAT_FREE;
    auto free = ReadAll("AUTHOR. ME.\n            STILL ME.\nDATA DIVISION.\n");
    ASSERT_EQ(free.size(), 3u);
    // "AUTHOR. ME." is 11 characters and becomes 12 with the leading '*'.
    EXPECT_EQ(free[0].text, "*AUTHOR. ME.");
    EXPECT_EQ(free[1].text, "*            STILL ME.");
    EXPECT_EQ(free[2].code, 0);
}

// The comment token of a line that the comment mark moved right stands at
// the source's columns, not one past its end: so on the last line of a file
// with and without its line end, in the free format; the fixed format puts
// the mark in the indicator and moves nothing.
TEST_F(LexerTest, ACommentEntryLineKeepsItsSourceColumns) {
    struct Case {
        const char* what;
        int format;
        std::string source;
        // In free format " AUTHOR. ME." is 12 characters, so the token spans 0 to 12, not 0 to 13.
        // In fixed format the mark is in the indicator, column 6 counted from 0, and the
        // 18-character line ends the token at 18.
        std::uint32_t line, beg, end;  // of the comment token of the AUTHOR line
    } cases[] = {
        {"free, last line without a line end", LINE_FORMAT_FREE, " PROGRAM-ID. P1.\n AUTHOR. ME.", 2, 0, 12},
        {"free, last line with a line end", LINE_FORMAT_FREE, " PROGRAM-ID. P1.\n AUTHOR. ME.\n", 2, 0, 12},
        {"free, a later line of the paragraph", LINE_FORMAT_FREE,
         " PROGRAM-ID. P1.\n AUTHOR.\n              ME.", 3, 0, 17},
        {"fixed", LINE_FORMAT_FIXED, "       PROGRAM-ID. P1.\n       AUTHOR. ME.", 2, 6, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lexer.lineFormat = c.format;
        ASSERT_TRUE(Open(c.source));
        ItemPtr eof;
        // The end-of-file item is added to the list so that its tokens are searched too, as in the
        // cases where the AUTHOR line is the file's last.
        std::vector<ItemPtr> items = Items(&DovLexer::GetCharAB, &eof);
        items.push_back(std::move(eof));
        const DovToken* comment = nullptr;
        for (const auto& item : items)
            if (item)
                for (const DovToken* t : item->list)
                    if (t->code == CM_COMMENT && t->Beg().Line() == c.line) comment = t;
        // Among comment tokens on the expected line the loop keeps the last one found.
        ASSERT_NE(comment, nullptr);
        EXPECT_EQ(comment->Beg().Column(), c.beg);
        EXPECT_EQ(comment->End().Column(), c.end);
    }
}

// The comment-entry paragraphs belong to an IDENTIFICATION DIVISION: a
// line that starts with DATE (or AUTHOR., REMARKS. ...) after the header of
// another division is code, in any column; the header of an identification
// division, or a PROGRAM-ID, opens them again.
TEST_F(LexerTest, CommentEntriesOnlyInTheIdentificationDivision) {
    // The comment-entry paragraphs of P end at DATA DIVISION. ID DIVISION with PROGRAM-ID. Q.
    // opens them again, and PROGRAM-ID. R. opens them once more even after ENVIRONMENT DIVISION.
    // The DATE words inside the procedure division and the EXEC block stay code.
    const char* source =
        "       IDENTIFICATION DIVISION.\n"
        "       PROGRAM-ID. P.\n"
        "       DATE-WRITTEN. TODAY\n"
        "           AND TOMORROW.\n"
        "       DATA DIVISION.\n"
        "       01 X PIC X.\n"
        "       PROCEDURE DIVISION.\n"
        "           ACCEPT X FROM\n"
        "           DATE YYYYMMDD\n"
        "           EXEC DLI GU\n"
        "               DATE\n"
        "           END-EXEC\n"
        "       AUTHOR. STILL CODE.\n"
        "           GOBACK.\n"
        "       END PROGRAM P.\n"
        "       ID DIVISION.\n"
        "       PROGRAM-ID. Q.\n"
        "       REMARKS. A COMMENT\n"
        "           AGAIN.\n"
        "       ENVIRONMENT DIVISION.\n"
        "       PROGRAM-ID. R.\n"
        "       AUTHOR. ONE MORE.\n"
        "       PROCEDURE   DIVISION.\n"
        "       DATE\n";
    // Both dialects must give the same code lines and no messages.
    for (int dialect : {DIAL_ANSI85, DIAL_OSVS}) {
        SCOPED_TRACE(dialect);
        Messages().clear();
        lexer.dials = Dials({dialect});
        auto lines = ReadAll(source);
        EXPECT_EQ(Active(lines),
                  (std::vector<std::string>{"IDENTIFICATION DIVISION.", "PROGRAM-ID. P.", "DATA DIVISION.",
                                            "01 X PIC X.", "PROCEDURE DIVISION.", "    ACCEPT X FROM",
                                            "    DATE YYYYMMDD", "    EXEC DLI GU", "        DATE", "    END-EXEC",
                                            "AUTHOR. STILL CODE.", "    GOBACK.", "END PROGRAM P.", "ID DIVISION.",
                                            "PROGRAM-ID. Q.", "ENVIRONMENT DIVISION.", "PROGRAM-ID. R.",
                                            "PROCEDURE   DIVISION.", "DATE"}));
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
    }
}

TEST_F(LexerTest, ListingAndOptionsLines) {
    const char* source =
        "       PROCESS APOST\n"
        "       CBL LIB\n"
        "       *CONTROL NOSOURCE\n"
        "       IDENTIFICATION DIVISION.\n"
        "       PROCESS X\n"
        "       *CBL SOURCE\n"
        "       EJECT\n"
        "       SKIP2\n"
        "       TITLE 'X'\n"
        "       EJECT.\n"
        "           SKIP1.\n";
    // Per dialect: OS/VS removes PROCESS and CBL lines only before IDENTIFICATION DIVISION and
    // keeps TITLE. VSII also removes TITLE. MF keeps PROCESS, CBL, *CONTROL and *CBL but removes
    // EJECT, SKIP and TITLE. ANSI85 removes nothing.
    struct {
        std::initializer_list<int> dialects;
        std::vector<std::string> active;
    } cases[] = {
        {{DIAL_OSVS}, {"IDENTIFICATION DIVISION.", "PROCESS X", "TITLE 'X'"}},
        {{DIAL_VSII}, {"IDENTIFICATION DIVISION.", "PROCESS X"}},
        {{DIAL_MF},
         {"PROCESS APOST", "CBL LIB", "*CONTROL NOSOURCE", "IDENTIFICATION DIVISION.", "PROCESS X",
          "*CBL SOURCE"}},
        {{DIAL_ANSI85},
         {"PROCESS APOST", "CBL LIB", "*CONTROL NOSOURCE", "IDENTIFICATION DIVISION.", "PROCESS X", "*CBL SOURCE",
          "EJECT", "SKIP2", "TITLE 'X'", "EJECT.", "    SKIP1."}},
    };
    for (const auto& c : cases) {
        lexer.dials = Dials(c.dialects);
        EXPECT_EQ(Active(ReadAll(source)), c.active);
    }
    // Messages are not cleared between cases, so this checks that no dialect reported anything.
    EXPECT_TRUE(Messages().empty());
}

// With `progidComments` set, the text after the program name up to the period is dropped, so
// "PROG-1 IS INITIAL PROGRAM." becomes "PROG-1.". A line holding only the name keeps its spacing.
TEST_F(LexerTest, ProgramIdComments) {
    lexer.progidComments = 1;
    auto lines = ReadAll("       PROGRAM-ID. PROG-1 IS INITIAL PROGRAM.\n       PROGRAM-ID.   P2.\n");
    EXPECT_EQ(Active(lines), (std::vector<std::string>{"PROGRAM-ID. PROG-1.", "PROGRAM-ID.   P2."}));
}

}  // namespace
