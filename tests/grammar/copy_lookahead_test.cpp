// COPY and REPLACE statements between a word and the word that decides how
// it reads, inside a sentence of the procedure division: the word after
// FUNCTION (a function's name, even where it is a reserved word), ON and
// NOT before the word that makes them a phrase's head, the subsystem word
// after EXEC, OF after ADDRESS or LENGTH inside EXEC CICS, a sign after an
// operand inside EXEC SQL. Whatever the member holds (nothing, comments,
// the deciding word, a nested member, REPLACING's text), the program reads
// as it does with the member's text pasted in.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/grammar/grammar_fixture.h"
#include "tests/lexer/temp_dir.h"
#include "tests/support/tree_shape.h"

using vemlo_grammar_test::FindAll;
using vemlo_grammar_test::GrammarRun;

namespace {

using Members = std::map<std::string, std::string>;

std::string Program(const std::string& body) {
    return "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. PROG.\n       DATA DIVISION.\n"
           "       WORKING-STORAGE SECTION.\n       01  X PIC X(8).\n       01  Y PIC X(8).\n"
           "       01  N PIC 9(4).\n       01  M PIC 9(4).\n       PROCEDURE DIVISION.\n       P1.\n" +
           body + "           STOP RUN.\n";
}

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string("           ") + line + "\n";
    return text;
}

TEST(CopyBetweenDecidingWords, TheProgramReadsAsItsMembersPastedIn) {
    const std::string comment = "      * NOTHING BUT A COMMENT\n";
    struct Case {
        const char* what;
        Members members;
        std::string body;
        std::string pasted;
    } const cases[] = {
        {"a member of comments only between FUNCTION and the name",
         {{"MEMB", comment}},
         Lines({"MOVE FUNCTION", "COPY MEMB.", "UPPER-CASE ( X ) TO Y."}),
         Lines({"MOVE FUNCTION", "UPPER-CASE ( X ) TO Y."})},
        {"an empty member before a name that is a reserved word",
         {{"MEMB", ""}},
         Lines({"COMPUTE N = FUNCTION", "COPY MEMB.", "LENGTH ( X ) + 1."}),
         Lines({"COMPUTE N = FUNCTION", "LENGTH ( X ) + 1."})},
        {"the name in the member",
         {{"MEMB", Lines({"UPPER-CASE"})}},
         Lines({"MOVE FUNCTION", "COPY MEMB.", "( X ) TO Y."}),
         Lines({"MOVE FUNCTION", "UPPER-CASE", "( X ) TO Y."})},
        {"FUNCTION in the member, the name after its end",
         {{"MEMB", Lines({"MOVE FUNCTION"})}},
         Lines({"COPY MEMB.", "REVERSE ( X ) TO Y."}),
         Lines({"MOVE FUNCTION", "REVERSE ( X ) TO Y."})},
        {"the name in a member nested after a member of comments",
         {{"MEMB", Lines({"COPY NOTES.", "COPY NAME."})}, {"NOTES", comment}, {"NAME", Lines({"RANDOM"})}},
         Lines({"COMPUTE N = FUNCTION", "COPY MEMB.", "* 10."}),
         Lines({"COMPUTE N = FUNCTION", "RANDOM", "* 10."})},
        {"the name made by REPLACING",
         {{"MEMB", Lines({"FN"})}},
         Lines({"MOVE FUNCTION", "COPY MEMB REPLACING ==FN== BY ==UPPER-CASE==.", "( X ) TO Y."}),
         Lines({"MOVE FUNCTION", "UPPER-CASE", "( X ) TO Y."})},
        {"REPLACE OFF between FUNCTION and the name",
         {},
         Lines({"MOVE FUNCTION", "REPLACE OFF.", "LOWER-CASE ( X ) TO Y."}),
         Lines({"MOVE FUNCTION", "LOWER-CASE ( X ) TO Y."})},
        {"a member between the name and its arguments",
         {{"MEMB", comment}},
         Lines({"COMPUTE N = FUNCTION MOD", "COPY MEMB.", "( N 3 )."}),
         Lines({"COMPUTE N = FUNCTION MOD", "( N 3 )."})},
        {"a member between ON and SIZE",
         {{"MEMB", ""}},
         Lines({"ADD 1 TO N ON", "COPY MEMB.", "SIZE ERROR MOVE 1 TO M END-ADD."}),
         Lines({"ADD 1 TO N ON", "SIZE ERROR MOVE 1 TO M END-ADD."})},
        {"SIZE in a member after NOT ON",
         {{"MEMB", Lines({"SIZE"})}},
         Lines({"ADD 1 TO N ON SIZE ERROR MOVE 1 TO M NOT", "COPY MEMB.", "ERROR MOVE 2 TO M END-ADD."}),
         Lines({"ADD 1 TO N ON SIZE ERROR MOVE 1 TO M NOT", "SIZE", "ERROR MOVE 2 TO M END-ADD."})},
        {"a member between EXEC and SQL",
         {{"MEMB", comment}},
         Lines({"EXEC", "COPY MEMB.", "SQL SELECT A INTO :N FROM T END-EXEC."}),
         Lines({"EXEC", "SQL SELECT A INTO :N FROM T END-EXEC."})},
        {"SQL in a member after EXEC",
         {{"MEMB", Lines({"SQL"})}},
         Lines({"EXEC", "COPY MEMB.", "SELECT A INTO :N FROM T END-EXEC."}),
         Lines({"EXEC", "SQL", "SELECT A INTO :N FROM T END-EXEC."})},
        {"a member between an operand and a signed number in EXEC SQL",
         {{"MEMB", ""}},
         Lines({"EXEC SQL SELECT A INTO :N FROM T WHERE C = D", "COPY MEMB.", "+1 END-EXEC."}),
         Lines({"EXEC SQL SELECT A INTO :N FROM T WHERE C = D", "+1 END-EXEC."})},
        {"a member between LENGTH and OF in EXEC CICS",
         {{"MEMB", comment}},
         Lines({"EXEC CICS READ FILE('F') INTO(X) LENGTH(LENGTH", "COPY MEMB.", "OF X) END-EXEC."}),
         Lines({"EXEC CICS READ FILE('F') INTO(X) LENGTH(LENGTH", "OF X) END-EXEC."})},
        {"OF in a member after ADDRESS in EXEC CICS",
         {{"MEMB", Lines({"OF"})}},
         Lines({"EXEC CICS GETMAIN SET(ADDRESS", "COPY MEMB.", "X) LENGTH(8) END-EXEC."}),
         Lines({"EXEC CICS GETMAIN SET(ADDRESS", "OF", "X) LENGTH(8) END-EXEC."})},
        {"OF in a member nested after a member of comments, after ADDRESS",
         {{"MEMB", Lines({"COPY NOTES.", "OF"})}, {"NOTES", comment}},
         Lines({"EXEC CICS GETMAIN SET(ADDRESS", "COPY MEMB.", "X) LENGTH(8) END-EXEC."}),
         Lines({"EXEC CICS GETMAIN SET(ADDRESS", "OF", "X) LENGTH(8) END-EXEC."})},
        {"two members between LENGTH and OF",
         {{"MEMB", comment}, {"EMPTY", ""}},
         Lines({"EXEC CICS READ FILE('F') INTO(X) LENGTH(LENGTH", "COPY MEMB.", "COPY EMPTY.", "OF X) END-EXEC."}),
         Lines({"EXEC CICS READ FILE('F') INTO(X) LENGTH(LENGTH", "OF X) END-EXEC."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrammarRun pasted;
        pasted.ParseText(Program(c.pasted));
        ASSERT_TRUE(pasted.Messages().empty()) << pasted.MessageText();
        vemlo_test::TempDir dir;
        for (const auto& [name, text] : c.members) dir.Write(name + ".cpy", text);
        GrammarRun run;
        run.parser().copyDirs.Append(dir.Path().c_str());
        run.parser().copySuffixes.Append(".cpy");
        run.ParseText(Program(c.body));
        EXPECT_TRUE(run.Messages().empty()) << run.MessageText();
        EXPECT_EQ(vemlo_test::ShapeDifference(vemlo_test::TreeShape(pasted.root()),
                                              vemlo_test::PastedTreeShape(run.root())),
                  "");
        EXPECT_TRUE(FindAll(run.root(), STMT_INLINED_COPY_BEG).empty());
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

// Whole programs, with fixed-format lines written from column 8 ("A ...")
// or from column 12 (anything else).
std::string Text(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += line[0] == 'A' && line[1] == ' ' ? std::string("       ") + (line + 2) + "\n"
                                                 : std::string("           ") + line + "\n";
    return text;
}

// A program with one indexed file whose SELECT entry ends with `clause`,
// then `lines`, then its period.
std::string Select(const char* clause, std::initializer_list<const char*> lines) {
    std::string text = Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
                             "A INPUT-OUTPUT SECTION.", "A FILE-CONTROL.", "SELECT F1 ASSIGN TO \"F1\"",
                             "ORGANIZATION IS INDEXED", "RECORD KEY IS K1", clause});
    text += Text(lines) + Text({"."});
    return text + Text({"A DATA DIVISION.", "A FILE SECTION.", "A FD  F1.", "A 01  R1.", "05  K1 PIC X(4).",
                        "05  K2 PIC X(4).", "A WORKING-STORAGE SECTION.", "A 01  S1 PIC XX.", "A 01  S2 PIC X(4).",
                        "A PROCEDURE DIVISION.", "STOP RUN."});
}

// Outside the procedure division the grammar reads a COPY or REPLACE
// statement (or a member's end) as an element of its own where it has a
// place for one: between clauses, entries and paragraphs. One that stands
// where the words around it still make one phrase (before an optional
// word such as TIMES or a period, between a level number and the name, in
// the PROGRAM-ID paragraph, after a member that ends with a paragraph
// header) goes into the text instead, so that the program reads as with
// the members' text pasted in.
TEST(CopyBetweenDecidingWords, OutsideTheProcedureDivisionTheProgramReadsAsItsMembersPastedIn) {
    const std::string comment = "      * NOTHING BUT A COMMENT\n";
    struct Case {
        const char* what;
        Members members;
        std::string text;
        std::string pasted;
        int dialect = DIAL_ANSI85;
    } const cases[] = {
        {"a member of comments between a level number and the name",
         {{"MEMB", comment}},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01", "COPY MEMB.", "X PIC 9.", "A PROCEDURE DIVISION.", "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01", "X PIC 9.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"an empty member nested in one, between a level number and FILLER",
         {{"MEMB", Text({"COPY EMPTY."})}, {"EMPTY", ""}},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01  G.", "02", "COPY MEMB.", "FILLER PIC X.", "A PROCEDURE DIVISION.", "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01  G.", "02", "FILLER PIC X.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"the level number in the member, the name after it",
         {{"MEMB", Text({"05"})}},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01  G.", "COPY MEMB.", "X PIC 9.", "A PROCEDURE DIVISION.", "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01  G.", "05", "X PIC 9.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"a member between OCCURS's count and TIMES",
         {{"MEMB", comment}},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01  G.", "05  T PIC X OCCURS 10", "COPY MEMB.", "TIMES.", "A PROCEDURE DIVISION.", "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01  G.", "05  T PIC X OCCURS 10", "TIMES.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"REPLACE OFF between SEPARATE and CHARACTER",
         {},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01  N PIC S9 SIGN IS TRAILING SEPARATE", "REPLACE OFF.", "CHARACTER.", "A PROCEDURE DIVISION.",
               "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01  N PIC S9 SIGN IS TRAILING SEPARATE", "CHARACTER.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"a member between the program's name and the period",
         {{"MEMB", comment}},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG", "COPY MEMB.", ".", "A PROCEDURE DIVISION.",
               "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG", ".", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"REPLACE OFF between the program's name and IS INITIAL",
         {},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG", "REPLACE OFF.", "IS INITIAL.",
               "A PROCEDURE DIVISION.", "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG", "IS INITIAL.", "A PROCEDURE DIVISION.",
               "STOP RUN."})},
        {"a member that ends with SOURCE-COMPUTER's period, the computer name after it",
         {{"MEMB", Text({"A SOURCE-COMPUTER."})}},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A CONFIGURATION SECTION.", "COPY MEMB.", "X-COMPUTER.", "A OBJECT-COMPUTER. Y-COMPUTER.",
               "A PROCEDURE DIVISION.", "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A CONFIGURATION SECTION.", "A SOURCE-COMPUTER.", "X-COMPUTER.", "A OBJECT-COMPUTER. Y-COMPUTER.",
               "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"a member of comments between the computer name and its period",
         {{"MEMB", comment}},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A CONFIGURATION SECTION.", "A OBJECT-COMPUTER. Y-COMPUTER", "COPY MEMB.", ".",
               "A PROCEDURE DIVISION.", "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A CONFIGURATION SECTION.", "A OBJECT-COMPUTER. Y-COMPUTER", ".", "A PROCEDURE DIVISION.",
               "STOP RUN."})},
        {"REPLACE OFF right after END-EXEC, before the sentence's period",
         {},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A PROCEDURE DIVISION.",
               "EXEC SQL COMMIT WORK END-EXEC", "REPLACE OFF.", ".", "EXEC CICS RETURN END-EXEC", "REPLACE OFF.",
               "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A PROCEDURE DIVISION.",
               "EXEC SQL COMMIT WORK END-EXEC", ".", "EXEC CICS RETURN END-EXEC", "STOP RUN."}),
         DIAL_MF},
        {"LOCK ON in a member after LOCK MODE, WITH left out",
         {{"MEMB", Text({"LOCK ON MULTIPLE RECORDS"})}},
         Select("LOCK MODE IS MANUAL", {"COPY MEMB."}),
         Select("LOCK MODE IS MANUAL", {"LOCK ON MULTIPLE RECORDS"}),
         DIAL_MF},
        {"WITH LOCK ON in a member after LOCK MODE",
         {{"MEMB", Text({"WITH LOCK ON MULTIPLE RECORDS"})}},
         Select("LOCK MODE IS MANUAL", {"COPY MEMB."}),
         Select("LOCK MODE IS MANUAL", {"WITH LOCK ON MULTIPLE RECORDS"}),
         DIAL_MF},
        {"LOCK ON in a member that opens with a comment",
         {{"MEMB", comment + Text({"LOCK ON RECORD"})}},
         Select("LOCK MODE IS AUTOMATIC", {"COPY MEMB."}),
         Select("LOCK MODE IS AUTOMATIC", {"LOCK ON RECORD"}),
         DIAL_MF},
        {"LOCK alone in a member, ON after it",
         {{"MEMB", Text({"LOCK"})}},
         Select("LOCK MODE IS MANUAL", {"COPY MEMB.", "ON MULTIPLE RECORDS"}),
         Select("LOCK MODE IS MANUAL", {"LOCK", "ON MULTIPLE RECORDS"}),
         DIAL_MF},
        {"WITH DUPLICATES in a member after an alternate key",
         {{"MEMB", Text({"WITH DUPLICATES"})}},
         Select("ALTERNATE RECORD KEY IS K2", {"COPY MEMB."}),
         Select("ALTERNATE RECORD KEY IS K2", {"WITH DUPLICATES"}),
         DIAL_MF},
        {"the second status item in a member",
         {{"MEMB", Text({"S2"})}},
         Select("FILE STATUS IS S1", {"COPY MEMB."}),
         Select("FILE STATUS IS S1", {"S2"}),
         DIAL_MF},
        // After LOCK ON, RECORD ends the lock phrase or starts the next
        // clause; a member between it and the word that tells which is
        // text, whichever way the trials of the two readings go.
        {"a member of comments between RECORD and DELIMITER after LOCK ON",
         {{"MEMB", comment}},
         Select("LOCK MODE IS AUTOMATIC LOCK ON RECORD", {"COPY MEMB.", "DELIMITER IS STANDARD-1"}),
         Select("LOCK MODE IS AUTOMATIC LOCK ON RECORD", {"DELIMITER IS STANDARD-1"}),
         DIAL_MF},
        {"an empty member between RECORD and DELIMITER after WITH LOCK ON",
         {{"MEMB", ""}},
         Select("LOCK MODE IS MANUAL WITH LOCK ON RECORD", {"COPY MEMB.", "DELIMITER STANDARD-1"}),
         Select("LOCK MODE IS MANUAL WITH LOCK ON RECORD", {"DELIMITER STANDARD-1"}),
         DIAL_MF},
        {"DELIMITER in a member after LOCK ON RECORD",
         {{"MEMB", Text({"DELIMITER IS STANDARD-1"})}},
         Select("LOCK MODE IS EXCLUSIVE LOCK ON RECORD", {"COPY MEMB."}),
         Select("LOCK MODE IS EXCLUSIVE LOCK ON RECORD", {"DELIMITER IS STANDARD-1"}),
         DIAL_MF},
        // A member between a switch and its mnemonic name: the name, which
        // could begin a clause of its own, stays the switch's.
        {"an empty member between a switch and its mnemonic name",
         {{"MEMB", ""}},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A CONFIGURATION SECTION.", "A SPECIAL-NAMES.", "SYSOUT PRT SWITCH-1 COPY MEMB.",
               "SW1 ON STATUS SW1-ON.", "A PROCEDURE DIVISION.", "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A CONFIGURATION SECTION.", "A SPECIAL-NAMES.", "SYSOUT PRT SWITCH-1", "SW1 ON STATUS SW1-ON.",
               "A PROCEDURE DIVISION.", "STOP RUN."}),
         DIAL_MF},
        {"the mnemonic name in a member after the switch, with a comment first",
         {{"MEMB", comment + Text({"SW1"})}},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A CONFIGURATION SECTION.", "A SPECIAL-NAMES.", "SWITCH-1", "COPY MEMB.", "OFF STATUS SW1-OFF.",
               "A PROCEDURE DIVISION.", "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A CONFIGURATION SECTION.", "A SPECIAL-NAMES.", "SWITCH-1", "SW1", "OFF STATUS SW1-OFF.",
               "A PROCEDURE DIVISION.", "STOP RUN."}),
         DIAL_MF},
        // RELATIVE alone is the organisation: a member after it, before the
        // key's KEY or name, leaves RELATIVE the key clause's.
        {"an empty member between RELATIVE and the relative key's name",
         {{"MEMB", ""}},
         Select("ACCESS MODE IS DYNAMIC RELATIVE", {"COPY MEMB.", "S2"}),
         Select("ACCESS MODE IS DYNAMIC RELATIVE", {"S2"}),
         DIAL_MF},
        {"KEY IS and the name in a member after RELATIVE, with a comment first",
         {{"MEMB", comment + Text({"KEY IS S2"})}},
         Select("ACCESS MODE IS DYNAMIC RELATIVE", {"COPY MEMB."}),
         Select("ACCESS MODE IS DYNAMIC RELATIVE", {"KEY IS S2"}),
         DIAL_MF},
        // A member's end after a device's name may close the SPECIAL-NAMES
        // paragraph, which ends its context words: that reading, tried and
        // given up, leaves the words after the member keywords still
        // (SWITCH-1).
        {"a device's name in a member at the start of SPECIAL-NAMES, a switch after the clause",
         {{"MEMB", Text({"SYSOUT"})}},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A CONFIGURATION SECTION.", "A SPECIAL-NAMES.", "COPY MEMB.", "IS PRT",
               "SWITCH-1 IS SW1 ON STATUS IS SW1-ON.", "A PROCEDURE DIVISION.", "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A CONFIGURATION SECTION.", "A SPECIAL-NAMES.", "SYSOUT", "IS PRT",
               "SWITCH-1 IS SW1 ON STATUS IS SW1-ON.", "A PROCEDURE DIVISION.", "STOP RUN."}),
         DIAL_MF},
        {"AREAS in a member after RESERVE's count",
         {{"MEMB", Text({"AREAS"})}},
         Select("RESERVE 2", {"COPY MEMB."}),
         Select("RESERVE 2", {"AREAS"}),
         DIAL_MF},
        // Each marker of an entry after its first goes into the first's
        // slot's text: a REPLACE statement among them is no clause written
        // twice.
        {"a member that holds a REPLACE statement, inside a data entry",
         {{"MEMB", Text({"REPLACE ==QQ== BY ==QQ==."})}},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01  X", "COPY MEMB.", "PIC 9.", "A PROCEDURE DIVISION.", "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01  X", "PIC 9.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"REPLACE and REPLACE OFF inside a SELECT entry",
         {},
         Select("ACCESS MODE IS DYNAMIC", {"REPLACE ==QQ== BY ==QQ==.", "REPLACE OFF.", "FILE STATUS IS S1"}),
         Select("ACCESS MODE IS DYNAMIC", {"FILE STATUS IS S1"}),
         DIAL_MF},
        {"a member that holds REPLACE OFF, then a REPLACE statement, inside an FD entry",
         {{"MEMB", Text({"REPLACE OFF."})}},
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A INPUT-OUTPUT SECTION.", "A FILE-CONTROL.", "SELECT F1 ASSIGN TO \"F1\".", "A DATA DIVISION.",
               "A FILE SECTION.", "A FD  F1", "COPY MEMB.", "REPLACE ==QQ== BY ==QQ==.", "LABEL RECORDS ARE STANDARD.",
               "A 01  R1 PIC X.", "A PROCEDURE DIVISION.", "STOP RUN."}),
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A INPUT-OUTPUT SECTION.", "A FILE-CONTROL.", "SELECT F1 ASSIGN TO \"F1\".", "A DATA DIVISION.",
               "A FILE SECTION.", "A FD  F1", "LABEL RECORDS ARE STANDARD.", "A 01  R1 PIC X.",
               "A PROCEDURE DIVISION.", "STOP RUN."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrammarRun pasted;
        if (c.dialect != DIAL_ANSI85) pasted.UseDialects(c.dialect);
        pasted.ParseText(c.pasted);
        ASSERT_TRUE(pasted.Messages().empty()) << pasted.MessageText();
        vemlo_test::TempDir dir;
        for (const auto& [name, text] : c.members) dir.Write(name + ".cpy", text);
        GrammarRun run;
        if (c.dialect != DIAL_ANSI85) run.UseDialects(c.dialect);
        run.parser().copyDirs.Append(dir.Path().c_str());
        run.parser().copySuffixes.Append(".cpy");
        run.ParseText(c.text);
        EXPECT_TRUE(run.Messages().empty()) << run.MessageText();
        // A marker in a slot of its own (the COPY before a data name, a
        // section's marker) is an empty slot of the pasted program.
        auto slotsAlike = [](std::vector<std::string> shape) {
            for (std::string& line : shape)
                if (line.size() >= 1 && line.back() == '-' && line.find_first_not_of(' ') == line.size() - 1)
                    line.replace(line.size() - 1, 1, "NULL_NODE");
            return shape;
        };
        EXPECT_EQ(vemlo_test::ShapeDifference(slotsAlike(vemlo_test::TreeShape(pasted.root())),
                                              slotsAlike(vemlo_test::PastedTreeShape(run.root()))),
                  "");
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

}  // namespace
