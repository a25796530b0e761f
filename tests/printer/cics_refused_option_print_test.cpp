// EXEC CICS options the command refuses: one written twice, or one the
// command does not take. The parse reports it and keeps its words in the
// tree as text. Printed through the templates, the program parses back to an
// equal tree with the same messages in their order (the refused option is
// printed, so it is reported again, in its turn; a block without END-EXEC at
// the end of the text is printed without one, so it is unended again);
// printed from source, it comes back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "grammar/cobol_grammar.h"
#include "tests/lexer/temp_dir.h"
#include "tests/printer/printer_fixture.h"
#include "tests/support/tree_shape.h"

namespace {

namespace fs = std::filesystem;

const char kHead[] = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                     "       WORKING-STORAGE SECTION.\n       01  A PIC X(8).\n       01  B PIC X(8).\n"
                     "       01  L PIC S9(4) COMP.\n       PROCEDURE DIVISION.\n";

struct Case {
    const char* name;
    const char* block;    // EXEC CICS and its options, without END-EXEC
    const char* message;  // the refusal's message holds it
};

const Case kCases[] = {
    {"an option with an argument written twice, the last one", "EXEC CICS FORMATTIME ABSTIME(A) TIME(B) TIME(B)",
     "Clause Time is set more than once"},
    {"an option with an argument written twice, one between", "EXEC CICS XCTL PROGRAM('P') COMMAREA(A)\n"
                                                              "               COMMAREA(A) LENGTH(L)",
     "Clause Commarea is set more than once"},
    {"the only option written twice", "EXEC CICS ASKTIME ABSTIME(A) ABSTIME(B)",
     "Clause Abstime is set more than once"},
    {"an option without an argument written twice", "EXEC CICS READ UPDATE FILE('F') INTO(A) RIDFLD(B) UPDATE",
     "Clause Update is set more than once"},
    {"a keyword option written twice, in the statement's second form",
     "EXEC CICS SEND MAP('M') MAPSET('S') ERASE ERASE",
     "Clause Erase is set more than once"},
    {"the key option of the second form written twice", "EXEC CICS SEND MAP('M') ERASE MAP('N')",
     "Clause Map is set more than once"},
    {"an option written twice while the statement waits for its form", "EXEC CICS SEND FROM(A) LENGTH(L) FROM(B)",
     "Clause From is set more than once"},
    {"a keyword option written twice while the statement waits for its form", "EXEC CICS SEND ERASE ERASE FROM(A)",
     "is set more than once"},
    {"an option the command does not take, first", "EXEC CICS LINK FILE('E') PROGRAM('P')",
     "Option FILE can not be used in CICS statement LINK"},
    {"an option the command does not take, last", "EXEC CICS LINK PROGRAM('P') FILE('E')",
     "Option FILE can not be used in CICS statement LINK"},
    {"an option the command does not take, twice", "EXEC CICS LINK FILE('E') PROGRAM('P') FILE('F')",
     "Option FILE can not be used in CICS statement LINK"},
    {"the only option, not taken", "EXEC CICS ASKTIME FILE('F')",
     "Option FILE can not be used in CICS statement ASKTIME"},
    {"a keyword option the command does not take", "EXEC CICS RETURN TRANSID('T') MAPONLY",
     "Option MAPONLY can not be used in CICS statement RETURN"},
    {"a keyword option not taken, no other option", "EXEC CICS RETURN MAPONLY",
     "Option MAPONLY can not be used in CICS statement RETURN"},
    {"an option neither form takes, the statement keeping its first form", "EXEC CICS SEND PROGRAM('P') FROM(A)",
     "Option PROGRAM can not be used in CICS statement SEND"},
    {"an option neither form takes, ahead of the option that decides the second form",
     "EXEC CICS SEND FROM(A) PROGRAM('P') MAP('M')", "Option PROGRAM can not be used in CICS statement SEND."},
    {"an option the second form does not take, read in it", "EXEC CICS SEND MAP('M') CTLCHAR(A) FROM(B)",
     "Option CTLCHAR can not be used in CICS statement SEND MAP."},
    {"an option written twice, another option between whose slot comes first",
     "EXEC CICS LINK COMMAREA(A) PROGRAM('P') COMMAREA(B)", "Clause Commarea is set more than once"},
    {"an option written twice ahead of the option that decides the second form",
     "EXEC CICS SEND PROGRAM('P') FROM(A) FROM(B) MAP('M')", "Clause From/Maponly is set more than once"},
    {"an option not taken in front of every option, then one written twice",
     "EXEC CICS LINK FILE('E') PROGRAM('P') COMMAREA(A) COMMAREA(A)", "Option FILE can not be used in CICS statement LINK"},
    {"an option not taken in front of the only option, written twice",
     "EXEC CICS ASKTIME FILE('E') ABSTIME(A) ABSTIME(A)", "Clause Abstime is set more than once"},
    {"a keyword option not taken in front of every option, then one written twice",
     "EXEC CICS XCTL MAPONLY COMMAREA(A) PROGRAM('P') PROGRAM('P')",
     "Option MAPONLY can not be used in CICS statement XCTL"},
    {"an option not taken and one written twice, behind an option whose slot comes first",
     "EXEC CICS FORMATTIME TIME(B) ABSTIME(A) FILE('E') TIME(B)",
     "Option FILE can not be used in CICS statement FORMATTIME"},
    {"two options written twice, the first instance read before the other's",
     "EXEC CICS READ UPDATE FILE('E') FILE('F1') UPDATE", "Clause File/Dataset is set more than once"},
    {"options refused both ways between options whose slots come in another order",
     "EXEC CICS LINK COMMAREA(A) PROGRAM('P') FILE('E')\n"
     "               COMMAREA(B) MAPONLY",
     "Option MAPONLY can not be used in CICS statement LINK"},
    {"an option written twice around the key option, then one the second form does not take",
     "EXEC CICS SEND NOHANDLE MAP('M') NOHANDLE FMH", "Option FMH can not be used in CICS statement SEND MAP"},
    {"an option written twice after the key option, its instance read before it",
     "EXEC CICS RECEIVE TERMINAL INTO(B) MAP('X') INTO(B)\n"
     "               SET(A) CONVID(L)",
     "Option CONVID can not be used in CICS statement RECEIVE MAP"},
    {"an option written twice after the key option, options read before it",
     "EXEC CICS ADDRESS RESP2(A) RESP(B) USING(L) SET(L) RESP(A)", "Clause Resp is set more than once"},
    {"options refused both ways, on lines of their own", "EXEC CICS FORMATTIME ABSTIME(A)\n"
                                                         "                 FILE('F')\n"
                                                         "                 TIME(B)\n"
                                                         "                 TIME(B)",
     "Clause Time is set more than once"},
};

// Reads `text`, expects a message holding each of `expected` (and one of
// an unended block exactly when `unended`), prints the tree back from
// source (byte for byte) and through the templates, and reads the latter
// back: an equal tree with the same messages.
void ExpectPrintsBack(const vemlo_test::TempDir& scratch, const std::string& text,
                      const std::vector<const char*>& expected, bool unended) {
    std::vector<std::string> firstMessages;
    DovExpr* first = vemlo_test::ParseSorted(scratch.Write("in.cbl", text), "vsii", scratch.Path(), firstMessages);
    ASSERT_NE(first, nullptr);
    // The case is what it says.
    auto reported = [&](const char* what) {
        return std::any_of(firstMessages.begin(), firstMessages.end(),
                           [&](const std::string& m) { return m.find(what) != std::string::npos; });
    };
    for (const char* what : expected) EXPECT_TRUE(reported(what)) << what;
    EXPECT_EQ(reported("Unexpected end-of-file within EXEC"), unended);
    vemlo_test::ExpectPrintsBackInOneFile(first, text, firstMessages, "vsii", scratch.Path(), scratch.Path("out.cbl"));
    // The messages come back in the order they were read in: each refused
    // text prints where it is read again in its turn.
    std::vector<std::string> inOrder, againInOrder;
    DovExpr* root = vemlo_test::ParseUnder(scratch.Path("in.cbl"), "vsii", scratch.Path(), &inOrder);
    ASSERT_NE(root, nullptr);
    const std::string printed = vemlo_test::PrintQuietly(root, 0);
    delete root;
    DovExpr* again = vemlo_test::ParseUnder(scratch.Write("again.cbl", printed), "vsii", scratch.Path(), &againInOrder);
    delete again;
    EXPECT_EQ(againInOrder, inOrder) << printed;
}

TEST(CicsRefusedOptionPrint, ARefusedOptionPrintsBackWithItsMessage) {
    DovInstallGrammar();
    const vemlo_test::TempDir scratch;
    for (const Case& c : kCases)
        for (const bool endExec : {true, false}) {
            // Without END-EXEC the block runs to the end of the text.
            const std::string text = std::string(kHead) + "           " + c.block +
                                     (endExec ? "\n           END-EXEC\n           STOP RUN.\n" : "\n");
            SCOPED_TRACE(std::string(c.name) + (endExec ? "" : ", no END-EXEC") + "\n" + text);
            ExpectPrintsBack(scratch, text, {c.message}, !endExec);
        }
}

// A refused option whose words a member's begin or end stands next to or
// among (the member holds the block's head and the option's first
// instance, the refused option alone, nothing, or a comment; or a COPY
// statement of a member of no word, KNEST, and a refused option), the member
// leaving no node of its own: printed through the templates into the
// program's and the members' files, the option's words print as they stand
// and read back refused again, the messages in the order read.
TEST(CicsRefusedOptionPrint, ARefusedOptionNextToAMembersEndPrintsBackWithItsMessage) {
    DovInstallGrammar();
    const vemlo_test::TempDir scratch;
    const struct {
        const char* name;
        const char* block;   // the block's lines, END-EXEC and the period aside
        const char* member;  // KTEXT's text
        const char* message;
        const char* second = "";  // KTEXT2's text
        const char* nested = nullptr;  // KNEST's text
    } cases[] = {
        {"the block's head and the first instance in the member, the second behind its end",
         "           COPY KTEXT. ABSTIME(A)", "           EXEC CICS ASKTIME ABSTIME(A)\n",
         "Clause Abstime is set more than once"},
        {"an option not taken behind the member's end", "           COPY KTEXT. FILE('F')",
         "           EXEC CICS ASKTIME ABSTIME(A)\n", "Option FILE can not be used in CICS statement ASKTIME"},
        {"the second instance alone in the member", "           EXEC CICS ASKTIME ABSTIME(A)\n           COPY KTEXT.",
         "           ABSTIME(A)\n", "Clause Abstime is set more than once"},
        {"an empty member between the two instances", "           EXEC CICS ASKTIME ABSTIME(A) COPY KTEXT. ABSTIME(A)",
         "", "Clause Abstime is set more than once"},
        {"a member of a comment between the two instances",
         "           EXEC CICS LINK PROGRAM('P') COMMAREA(A)\n           COPY KTEXT.\n           COMMAREA(B)",
         "      * a comment\n", "Clause Commarea is set more than once"},
        {"refused text behind an option with an argument, an empty member, then another refused option",
         "           EXEC CICS START MINUTES(L) FILE('F') COPY KTEXT. FRSET", "",
         "Option FRSET can not be used in CICS statement START"},
        {"an option written twice behind another, an empty member, then a refused option",
         "           EXEC CICS START RESP2(A) MINUTES(L) RESP2(A)\n           COPY KTEXT. FRSET", "",
         "Option FRSET can not be used in CICS statement START"},
        {"refused text behind an option with an argument, a member of a comment, then a keyword option not taken",
         "           EXEC CICS LINK PROGRAM('P') COMMAREA(A) FILE('F')\n           COPY KTEXT.\n           MAPONLY",
         "      * a comment\n", "Option MAPONLY can not be used in CICS statement LINK"},
        {"a keyword option not taken, an empty member, then an option not taken",
         "           EXEC CICS RETURN TRANSID('T') MAPONLY COPY KTEXT. FILE('F')", "",
         "Option FILE can not be used in CICS statement RETURN"},
        {"an option neither form takes, then one in a member, the statement keeping its first form",
         "           EXEC CICS SEND PROGRAM('P') COPY KTEXT.", "           ITEM(A)\n",
         "Option ITEM can not be used in CICS statement SEND"},
        {"an option neither form takes, then one in a member, then the option that decides the second form",
         "           EXEC CICS SEND PROGRAM('P') COPY KTEXT. MAP('M')", "           ITEM(A)\n",
         "Option ITEM can not be used in CICS statement SEND"},
        {"an option waiting for the form, a member of an option neither form takes, the first written twice",
         "           EXEC CICS RECEIVE TERMID(L) COPY KTEXT. TERMID(L)", "           ATTACHID('X')\n",
         "Option ATTACHID can not be used in CICS statement RECEIVE"},
        {"refused text behind an option with an argument, an empty member, then a member of refused text",
         "           EXEC CICS START MINUTES(L) FILE('F') COPY KTEXT.\n           COPY KTEXT2. FRSET", "",
         "Option FRSET can not be used in CICS statement START", "           FILE('G')\n"},
        // Refused text behind an option's closing parenthesis, then a
        // member whose text begins with a member of no word: the words
        // refused in front of the member print behind the option, with
        // those in it.
        {"refused text behind an option with an argument, then a member of a member of no word and an option "
         "written twice",
         "           EXEC CICS LINK PROGRAM('P') COMMAREA(A) FILE('F') COPY KTEXT.",
         "           COPY KNEST. COMMAREA(B)\n", "Clause Commarea is set more than once", "", ""},
        {"the same, the nested member of a comment",
         "           EXEC CICS FORMATTIME TIME(B) FILE('E') COPY KTEXT.", "           COPY KNEST. TIME(B)\n",
         "Clause Time is set more than once", "", "      * a comment\n"},
        // Options that waited for the statement's form, placed at its end:
        // the text refused behind the member of no word stays behind the
        // option placed last, where it was read, not in front of the
        // options.
        {"options waiting for the form, one not taken and one written twice, an empty member, then one not taken "
         "again",
         "           EXEC CICS RECEIVE MAPSET('X') SET(L) SET(L)\n           COPY KTEXT. MAPSET('X')", "",
         "Option MAPSET can not be used in CICS statement RECEIVE"},
        {"the same, the member of a comment",
         "           EXEC CICS RECEIVE MAPSET('X') SET(L) SET(L)\n           COPY KTEXT. MAPSET('X')",
         "      * a comment\n", "Option MAPSET can not be used in CICS statement RECEIVE"},
    };
    for (const auto& c : cases)
        for (const bool endExec : {true, false}) {
            // Without END-EXEC the block runs to the end of the text.
            const std::string text =
                std::string(kHead) + c.block + (endExec ? "\n           END-EXEC\n           STOP RUN.\n" : "\n");
            SCOPED_TRACE(std::string(c.name) + (endExec ? "" : ", no END-EXEC") + "\n" + text);
            scratch.Write("KTEXT.cpy", c.member);
            scratch.Write("KTEXT2.cpy", c.second);
            if (c.nested) scratch.Write("KNEST.cpy", c.nested);
            std::vector<std::string> messages;
            DovExpr* first = vemlo_test::ParseSorted(scratch.Write("in.cbl", text), "vsii", scratch.Path(), messages);
            ASSERT_NE(first, nullptr);
            EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                                    [&](const std::string& m) { return m.find(c.message) != std::string::npos; }));
            vemlo_test::ExpectPrintsBackIntoFiles(first, messages, "vsii", scratch.Path("out"));
            // Read back, each refused text is refused in its turn again.
            if (!endExec) continue;
            std::vector<std::string> inOrder, againInOrder;
            delete vemlo_test::ParseUnder(scratch.Path("in.cbl"), "vsii", scratch.Path(), &inOrder);
            const fs::path out = scratch.Path("out");
            delete vemlo_test::ParseUnder(out / "T.cbl", "vsii", out / "copies", &againInOrder);
            EXPECT_EQ(againInOrder, inOrder);
        }
}

// Blocks of every kind that run to the end of the text, the END-EXEC and
// the sentence's period supplied there, and a last sentence without its
// period: printed through the templates without them, they read back the
// same.
TEST(CicsRefusedOptionPrint, TextEndingInsideABlockPrintsBackUnended) {
    DovInstallGrammar();
    const vemlo_test::TempDir scratch;
    const struct {
        const char* tail;
        bool unended;
    } cases[] = {
        {"           EXEC CICS RETURN\n", true},
        {"           EXEC CICS LINK PROGRAM('P')\n               COMMAREA(A)\n", true},
        {"           DISPLAY A\n           EXEC CICS RETURN\n", true},
        {"           EXEC SQL SELECT C INTO :A FROM T\n", true},
        {"           EXEC DLI GU USING PCB(1)\n", true},
        {"           DISPLAY A\n           STOP RUN\n", false},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(kHead) + c.tail;
        SCOPED_TRACE(text);
        ExpectPrintsBack(scratch, text, {}, c.unended);
    }
}

}  // namespace
