// COPY and REPLACE statements between a word and the word that decides how
// it reads, inside a sentence of the procedure division: the word after
// FUNCTION (a function's name, even where it is a reserved word), ON and
// NOT before the word that makes them a phrase's head, the subsystem word
// after EXEC, OF after ADDRESS or LENGTH inside EXEC CICS, a sign after an
// operand inside EXEC SQL. Whatever the member holds (nothing, comments,
// the deciding word, a nested member, REPLACING's text), the program reads
// as it does with the member's text pasted in; a -INC line's member alike.
#include <gtest/gtest.h>

#include <iostream>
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

// Wraps `body` in a fixed-format program whose header lines begin at column 8 after seven spaces.
// The program declares X and Y as PIC X(8) and N and M as PIC 9(4), which are the operands the
// cases' MOVE, COMPUTE, ADD and EXEC lines use. It opens paragraph P1 and closes with STOP RUN on
// a line of its own. The body is spliced in unchanged, so its lines must already carry their own
// indentation and newlines.
std::string Program(const std::string& body) {
    // The header ends with "P1." and a newline, so the first body line starts a new line inside
    // paragraph P1; STOP RUN follows the last body line.
    return "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. PROG.\n       DATA DIVISION.\n"
           "       WORKING-STORAGE SECTION.\n       01  X PIC X(8).\n       01  Y PIC X(8).\n"
           "       01  N PIC 9(4).\n       01  M PIC 9(4).\n       PROCEDURE DIVISION.\n       P1.\n" +
           body + "           STOP RUN.\n";
}

// Builds area-B text from `lines`, each written from column 12 behind eleven spaces and ended by a
// newline. It serves both program bodies and members' contents, so a member made with Lines reads
// exactly as the same line would in the program. An empty list gives an empty string.
std::string Lines(std::initializer_list<const char*> lines) {
    // Text grows one line per element; "COPY MEMB." becomes "           COPY MEMB.\n".
    std::string text;
    // Every line gets the same indentation and its own newline, so joining two results of Lines
    // keeps one statement fragment per line.
    for (const char* line : lines) text += std::string("           ") + line + "\n";
    return text;
}

// Each case is parsed twice. One run parses the program with the members' text written in place,
// and it must read without messages. The other parses the program with COPY, REPLACE or -INC lines
// and the members on disk, and it must give no messages and the same tree shape once read through
// PastedTreeShape. It must also leave no STMT_INLINED_COPY_BEG node and report no token
// difference.
TEST(CopyBetweenDecidingWords, TheProgramReadsAsItsMembersPastedIn) {
    // The asterisk lands in column 7, the indicator area of a fixed-format line, so the whole line
    // is a comment; a member holding only this line adds no words.
    const std::string comment = "      * NOTHING BUT A COMMENT\n";
    // One row per placement of a COPY or REPLACE line between two words whose reading depends on
    // each other.
    struct Case {
        // Label passed to SCOPED_TRACE so a failure names the case it came from.
        const char* what;
        // Member name to member text; each entry becomes the file name plus ".cpy" in the case's
        // temporary directory, and an empty map means the case needs no member, as for REPLACE
        // OFF.
        Members members;
        // Program body with the COPY, REPLACE or -INC line in it, passed through Program before
        // parsing.
        std::string body;
        // The same body with every member's text written where its COPY stood, and nothing where a
        // REPLACE OFF stood; this is the reference reading.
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
        // A -INC line includes its member as a COPY statement does.
        {"a -INC member between EXEC and SQL",
         {{"MEMB", comment}},
         Lines({"EXEC"}) + "-INC MEMB\n" + Lines({"SQL SELECT A INTO :N FROM T END-EXEC."}),
         Lines({"EXEC", "SQL SELECT A INTO :N FROM T END-EXEC."})},
        {"SQL in a -INC member after EXEC",
         {{"MEMB", Lines({"SQL"})}},
         Lines({"EXEC"}) + "-INC MEMB\n" + Lines({"SELECT A INTO :N FROM T END-EXEC."}),
         Lines({"EXEC", "SQL", "SELECT A INTO :N FROM T END-EXEC."})},
        {"a -INC member between FUNCTION and the name",
         {{"MEMB", comment}},
         Lines({"MOVE FUNCTION"}) + "-INC MEMB\n" + Lines({"UPPER-CASE ( X ) TO Y."}),
         Lines({"MOVE FUNCTION", "UPPER-CASE ( X ) TO Y."})},
        {"a -INC member between ON and SIZE",
         {{"MEMB", ""}},
         Lines({"ADD 1 TO N ON"}) + "-INC MEMB\n" + Lines({"SIZE ERROR MOVE 1 TO M END-ADD."}),
         Lines({"ADD 1 TO N ON", "SIZE ERROR MOVE 1 TO M END-ADD."})},
        {"two members between LENGTH and OF",
         {{"MEMB", comment}, {"EMPTY", ""}},
         Lines({"EXEC CICS READ FILE('F') INTO(X) LENGTH(LENGTH", "COPY MEMB.", "COPY EMPTY.", "OF X) END-EXEC."}),
         Lines({"EXEC CICS READ FILE('F') INTO(X) LENGTH(LENGTH", "OF X) END-EXEC."})},
    };
    // Cases run in order within one test; a failed ASSERT below returns from the whole test, so
    // cases after it are then not run.
    for (const Case& c : cases) {
        // Every expectation in this iteration is reported with the case's label attached.
        SCOPED_TRACE(c.what);
        // The reference parse uses no copy directory, so the pasted text must not itself need any
        // member.
        GrammarRun pasted;
        // The pasted text gets the same program wrapper as the body, so the two trees differ only
        // by what the members and statements bring in.
        pasted.ParseText(Program(c.pasted));
        // A reference that does not read cleanly would make the comparison meaningless, so this
        // stops the test and prints the parser's messages.
        ASSERT_TRUE(pasted.Messages().empty()) << pasted.MessageText();
        // A separate TempDir for each case, so a member name such as MEMB written by one case is
        // not what another case's COPY finds.
        vemlo_test::TempDir dir;
        // Each member becomes "<name>.cpy"; an empty text still creates the file, which is what
        // the empty-member cases depend on.
        for (const auto& [name, text] : c.members) dir.Write(name + ".cpy", text);
        GrammarRun run;
        // The directory is appended to the parser's copyDirs list, so "COPY MEMB." is looked up
        // there.
        run.parser().copyDirs.Append(dir.Path().c_str());
        // With ".cpy" among the suffixes, the bare name MEMB in a COPY or -INC line resolves to
        // the file MEMB.cpy written above.
        run.parser().copySuffixes.Append(".cpy");
        // Parses the body with its COPY, REPLACE or -INC lines; the members are read from the
        // directory configured above.
        run.ParseText(Program(c.body));
        // EXPECT rather than ASSERT, so the shape and token checks below still run and report for
        // this case.
        EXPECT_TRUE(run.Messages().empty()) << run.MessageText();
        // ShapeDifference returns an empty string when the two shapes match. Only the run with
        // members goes through PastedTreeShape; the reference goes through plain TreeShape.
        EXPECT_EQ(vemlo_test::ShapeDifference(vemlo_test::TreeShape(pasted.root()),
                                              vemlo_test::PastedTreeShape(run.root())),
                  "");
        // In this test no node of kind STMT_INLINED_COPY_BEG may remain anywhere in the run's
        // tree, for any placement inside the procedure division.
        EXPECT_TRUE(FindAll(run.root(), STMT_INLINED_COPY_BEG).empty());
        // TokenDifference must also come back empty, a check separate from the tree shape.
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

// Whole programs, with fixed-format lines written from column 8 ("A ...")
// or from column 12 (anything else).
std::string Text(std::initializer_list<const char*> lines) {
    // Lines that start with "A " lose those two characters and go to column 8, behind seven
    // spaces; all other lines go to column 12, behind eleven spaces. For example, "A 01  X"
    // becomes "       01  X" and "X PIC 9." becomes "           X PIC 9.".
    std::string text;
    // The && short-circuits, so an empty line never has its second character read; a line such as
    // "A" alone has '\0' second and goes to column 12.
    for (const char* line : lines)
        text += line[0] == 'A' && line[1] == ' ' ? std::string("       ") + (line + 2) + "\n"
                                                 : std::string("           ") + line + "\n";
    // Each element gives one newline-terminated line, so results of Text can be joined in any
    // order.
    return text;
}

// A program with one indexed file whose SELECT entry ends with `clause`,
// then `lines`, then its period.
std::string Select(const char* clause, std::initializer_list<const char*> lines) {
    // Opens a program whose only SELECT entry is F1, an indexed file with record key K1. Its last
    // clause line is `clause`, and the entry has no period yet, so the lines that follow still
    // belong to the same entry.
    std::string text = Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
                             "A INPUT-OUTPUT SECTION.", "A FILE-CONTROL.", "SELECT F1 ASSIGN TO \"F1\"",
                             "ORGANIZATION IS INDEXED", "RECORD KEY IS K1", clause});
    // The caller's lines continue the SELECT entry, and the period closes it on a line of its own
    // at column 12. A COPY among those lines therefore stands inside the entry and not after it.
    text += Text(lines) + Text({"."});
    // The FD record gives K1 for the record key and K2 for the alternate-key cases. Working
    // storage gives S1 and S2 for the FILE STATUS cases, and the procedure division is a lone STOP
    // RUN.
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
    // Same comment line as in the first test: the asterisk in column 7 makes the member add no
    // words.
    const std::string comment = "      * NOTHING BUT A COMMENT\n";
    // Rows of whole programs outside the procedure division; text and pasted are complete sources,
    // not bodies for Program.
    struct Case {
        const char* what;
        Members members;
        std::string text;
        std::string pasted;
        // Dialect for both parses of the row; rows that use extensions of another dialect, such as
        // LOCK MODE or the SPECIAL-NAMES switches, set DIAL_MF.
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
    // Unlike the first test, there is no STMT_INLINED_COPY_BEG check here. Outside the procedure
    // division a COPY may stand as an element of its own, as the comment above the test describes.
    for (const Case& c : cases) {
        // Labels every failure below with the case's description.
        SCOPED_TRACE(c.what);
        GrammarRun pasted;
        // UseDialects is called only for a dialect other than DIAL_ANSI85, so DIAL_ANSI85 rows
        // keep whatever dialect a fresh GrammarRun starts with. The run with members below is set
        // up the same way, so both parses share one dialect.
        if (c.dialect != DIAL_ANSI85) pasted.UseDialects(c.dialect);
        // The reference text is parsed as is, since each row holds a whole program.
        pasted.ParseText(c.pasted);
        // A failed reference stops the test and prints its messages, as in the first test.
        ASSERT_TRUE(pasted.Messages().empty()) << pasted.MessageText();
        // A separate directory per row keeps member names such as MEMB and EMPTY from crossing
        // between rows.
        vemlo_test::TempDir dir;
        // Each member is written as its name plus ".cpy"; rows with no members, such as the
        // REPLACE OFF ones, write nothing.
        for (const auto& [name, text] : c.members) dir.Write(name + ".cpy", text);
        GrammarRun run;
        // The same dialect as the reference parse, so the two trees can only differ by how the
        // COPY and REPLACE lines were read.
        if (c.dialect != DIAL_ANSI85) run.UseDialects(c.dialect);
        // copyDirs and copySuffixes together make "COPY MEMB." resolve to MEMB.cpy in this row's
        // directory.
        run.parser().copyDirs.Append(dir.Path().c_str());
        run.parser().copySuffixes.Append(".cpy");
        // Parses the program that holds the COPY, REPLACE or -INC lines.
        run.ParseText(c.text);
        // Non-fatal, so a row with messages still has its shape and tokens compared.
        EXPECT_TRUE(run.Messages().empty()) << run.MessageText();
        // A marker in a slot of its own (the COPY before a data name, a
        // section's marker) is an empty slot of the pasted program.
        auto slotsAlike = [](std::vector<std::string> shape) {
            // Rewrites every line that is only indentation followed by a single '-' into the same
            // indentation followed by "NULL_NODE". For example, "    -" becomes "    NULL_NODE".
            // The size check keeps back() off an empty line. A line of spaces alone is left as is,
            // because find_first_not_of then returns npos.
            for (std::string& line : shape)
                if (line.size() >= 1 && line.back() == '-' && line.find_first_not_of(' ') == line.size() - 1)
                    line.replace(line.size() - 1, 1, "NULL_NODE");
            // The shape was taken by value, so the caller's vector is untouched and the rewritten
            // copy is returned.
            return shape;
        };
        // Both shapes go through slotsAlike before comparing, so a '-' line on either side matches
        // a NULL_NODE line on the other. The reference also goes through plain TreeShape, as in
        // the first test.
        EXPECT_EQ(vemlo_test::ShapeDifference(slotsAlike(vemlo_test::TreeShape(pasted.root())),
                                              slotsAlike(vemlo_test::PastedTreeShape(run.root()))),
                  "");
        // Token streams must match even where the tree comparison has been loosened by slotsAlike.
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

// Programs of the cases below: `body` (lines written from column 8 when they
// start with "A ", else from column 12) in a program with a file of each
// organisation, the data the statements take and a procedure division.
std::string ProcProgram(std::initializer_list<const char*> lines) {
    // Gives the statement cases something to act on. SQF is a sequential file with record SR, IXF
    // an indexed file with dynamic access and key IXK, and SRT a sort file with key WK. Working
    // storage holds A, B, N and M, a table E indexed by X1, and the condition name YES under C88.
    std::string text = Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
                             "A INPUT-OUTPUT SECTION.", "A FILE-CONTROL.", "SELECT SQF ASSIGN TO \"S\".",
                             "SELECT IXF ASSIGN TO \"I\" ORGANIZATION IS INDEXED",
                             "ACCESS MODE IS DYNAMIC RECORD KEY IS IXK.", "SELECT SRT ASSIGN TO \"W\".",
                             "A DATA DIVISION.", "A FILE SECTION.", "A FD  SQF.", "A 01  SR PIC X(80).", "A FD  IXF.",
                             "A 01  IXR.", "05  IXK PIC X(8).", "A SD  SRT.", "A 01  WR.", "05  WK PIC X(8).",
                             "A WORKING-STORAGE SECTION.", "A 01  A PIC X(8).", "A 01  B PIC X(8).",
                             "A 01  N PIC 9(4).", "A 01  M PIC 9(4).", "A 01  TB.",
                             "05  E PIC 9 OCCURS 10 INDEXED BY X1.", "A 01  C88 PIC 9.", "88  YES VALUE 1.",
                             "A PROCEDURE DIVISION.", "A P1."});
    // The caller's lines go into paragraph P1, followed by STOP RUN. Paragraph P2 holds only EXIT,
    // which gives GO TO, PERFORM THRU and HANDLE CONDITION a target name.
    return text + Text(lines) + Text({"STOP RUN.", "A P2.", "EXIT."});
}

// A program whose data division's working storage holds `lines`.
std::string DataProgram(std::initializer_list<const char*> lines) {
    // Working storage holds N, for OCCURS DEPENDING ON N, and the group G. The caller's lines
    // follow G, so entries such as "05 F1 PIC X." are subordinates of G.
    return Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.",
                 "A WORKING-STORAGE SECTION.", "A 01  N PIC 9(4).", "A 01  G."}) +
           Text(lines) + Text({"A PROCEDURE DIVISION.", "STOP RUN."});
}

// A program whose FILE-CONTROL paragraph holds `lines` (the entry of file
// F1) and whose FD entry of F1 holds `fd` after the name.
std::string SelectProgram(std::initializer_list<const char*> lines, const char* fd = "") {
    // The caller's lines form the FILE-CONTROL paragraph and must declare F1. `fd` is written
    // after "FD  F1 " and before the period, so the default empty string gives "FD  F1 ." with a
    // space before the period. The record R1 holds K1, and working storage holds S1.
    return Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
                 "A INPUT-OUTPUT SECTION.", "A FILE-CONTROL."}) +
           Text(lines) + Text({"A DATA DIVISION.", "A FILE SECTION."}) + "       FD  F1 " + fd + ".\n" +
           Text({"A 01  R1.", "05  K1 PIC X(4).", "A WORKING-STORAGE SECTION.", "A 01  S1 PIC XX.",
                 "A PROCEDURE DIVISION.", "STOP RUN."});
}

// A program whose configuration section holds `lines`.
std::string EnvProgram(std::initializer_list<const char*> lines) {
    // The caller's lines fill the configuration section. A fixed input-output section, file
    // section and working storage follow, so paragraphs such as SPECIAL-NAMES or SOURCE-COMPUTER
    // are the only variable part.
    return Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
                 "A CONFIGURATION SECTION."}) +
           Text(lines) +
           Text({"A INPUT-OUTPUT SECTION.", "A FILE-CONTROL.", "SELECT F1 ASSIGN TO \"F1\".", "A DATA DIVISION.",
                 "A FILE SECTION.", "A FD  F1.", "A 01  R1.", "05  K1 PIC X(4).", "A WORKING-STORAGE SECTION.",
                 "A 01  S1 PIC XX.", "A PROCEDURE DIVISION.", "STOP RUN."});
}

// Each member shape cut between two words the lexer or the token adapter
// reads together (a keyword pair, a phrase head and its keyword, a word and
// the mode it opens for the next): the text marks the cut with '|' between
// the two words. A COPY statement stands there on a line of its own, for a
// member that is empty, of comments only, that holds the second word, that
// holds a member of comments and one that holds the second word, whose
// second word REPLACING makes, and for a member that holds the first word;
// REPLACE OFF stands there too. Each program reads as its text pasted in.
TEST(CopyBetweenDecidingWords, EveryMemberShapeBetweenTwoWordsReadTogetherReadsAsPasted) {
    // Each row is one program with a cut marked between two words read together; every member
    // shape below is built from that one text.
    struct Case {
        const char* what;
        // Only the first '|' in the text is used as the cut.
        std::string text;  // with '|' between the two words
        // Used for the reference parse and for every shape built from the row.
        int dialect = DIAL_ANSI85;
        bool replaceOff = true;  // REPLACE OFF between the words is a statement (not inside EXEC, no REPLACE in force)
    } const cases[] = {
        {"GO TO", ProcProgram({"GO |TO P2."})},
        {"GO TO ... DEPENDING ON", ProcProgram({"GO TO P1 P2 DEPENDING |ON N."})},
        {"NEXT SENTENCE", ProcProgram({"IF N = 1 NEXT |SENTENCE END-IF."})},
        {"STOP RUN", ProcProgram({"DISPLAY A", "STOP |RUN."})},
        {"EXIT PROGRAM", ProcProgram({"EXIT |PROGRAM."})},
        {"ON SIZE ERROR", ProcProgram({"ADD 1 TO N ON SIZE |ERROR CONTINUE END-ADD."})},
        {"SIZE ERROR without ON", ProcProgram({"ADD 1 TO N |SIZE ERROR CONTINUE END-ADD."})},
        {"NOT ON SIZE ERROR",
         ProcProgram({"ADD 1 TO N ON SIZE ERROR CONTINUE NOT |ON SIZE ERROR CONTINUE", "END-ADD."})},
        {"NOT SIZE ERROR", ProcProgram({"ADD 1 TO N SIZE ERROR CONTINUE", "NOT |SIZE ERROR CONTINUE END-ADD."})},
        {"AT END", ProcProgram({"READ SQF AT |END CONTINUE END-READ."})},
        {"NOT AT END", ProcProgram({"READ SQF AT END CONTINUE NOT |AT END CONTINUE END-READ."})},
        {"NOT END", ProcProgram({"READ SQF END CONTINUE NOT |END CONTINUE END-READ."})},
        {"INVALID KEY", ProcProgram({"READ IXF INVALID |KEY CONTINUE END-READ."})},
        {"NOT INVALID KEY", ProcProgram({"READ IXF INVALID KEY CONTINUE", "NOT |INVALID KEY CONTINUE END-READ."})},
        {"NOT INVALID without KEY", ProcProgram({"READ IXF INVALID CONTINUE NOT |INVALID CONTINUE END-READ."})},
        {"READ NEXT RECORD", ProcProgram({"READ IXF NEXT |RECORD AT END CONTINUE END-READ."})},
        {"IS NOT", ProcProgram({"IF N IS |NOT GREATER THAN M CONTINUE END-IF."})},
        {"NOT GREATER", ProcProgram({"IF N IS NOT |GREATER THAN M CONTINUE END-IF."})},
        {"GREATER THAN", ProcProgram({"IF N GREATER |THAN M CONTINUE END-IF."})},
        {"GREATER THAN OR", ProcProgram({"IF N GREATER THAN |OR EQUAL TO M CONTINUE END-IF."})},
        {"GREATER OR EQUAL", ProcProgram({"IF N GREATER OR |EQUAL M CONTINUE END-IF."})},
        {"LESS THAN OR EQUAL TO", ProcProgram({"IF N LESS THAN OR EQUAL |TO M CONTINUE END-IF."})},
        {"EQUAL TO", ProcProgram({"IF N EQUAL |TO M CONTINUE END-IF."})},
        {"> =", ProcProgram({"IF N > |= M CONTINUE END-IF."})},
        {"< >", ProcProgram({"IF N < |> M CONTINUE END-IF."})},
        {"* *", ProcProgram({"COMPUTE N = 2 * |* 3."})},
        {"NOT = abbreviated", ProcProgram({"IF N NOT |= 1 AND 2 CONTINUE END-IF."})},
        {"IS NUMERIC", ProcProgram({"IF A IS |NUMERIC CONTINUE END-IF."})},
        {"IS POSITIVE", ProcProgram({"IF N IS NOT |POSITIVE CONTINUE END-IF."})},
        {"DELIMITED BY", ProcProgram({"STRING A DELIMITED |BY SIZE INTO B END-STRING."})},
        {"DELIMITED BY SIZE", ProcProgram({"STRING A DELIMITED BY |SIZE INTO B END-STRING."})},
        {"WITH POINTER", ProcProgram({"STRING A DELIMITED SIZE INTO B WITH |POINTER N END-STRING."})},
        {"ON OVERFLOW", ProcProgram({"STRING A DELIMITED SIZE INTO B", "ON |OVERFLOW CONTINUE END-STRING."})},
        {"NOT ON OVERFLOW", ProcProgram({"STRING A DELIMITED SIZE INTO B", "NOT |ON OVERFLOW CONTINUE END-STRING."})},
        {"ON EXCEPTION", ProcProgram({"CALL \"SUB\" ON |EXCEPTION CONTINUE END-CALL."})},
        {"NOT ON EXCEPTION", ProcProgram({"CALL \"SUB\" NOT |ON EXCEPTION CONTINUE END-CALL."})},
        {"NOT EXCEPTION", ProcProgram({"CALL \"SUB\" NOT |EXCEPTION CONTINUE END-CALL."})},
        {"BY REFERENCE", ProcProgram({"CALL \"SUB\" USING BY |REFERENCE A BY CONTENT B END-CALL."})},
        {"LENGTH OF", ProcProgram({"MOVE LENGTH |OF A TO N."}), DIAL_MF},
        {"LENGTH OF's operand", ProcProgram({"MOVE LENGTH OF |A TO N."}), DIAL_MF},
        {"ADDRESS OF", ProcProgram({"CALL \"SUB\" USING BY REFERENCE ADDRESS |OF A."}), DIAL_MF},
        {"SET ADDRESS OF", ProcProgram({"SET ADDRESS |OF A TO NULL."}), DIAL_VSII},
        {"a reference modifier", ProcProgram({"MOVE A |(2 : 3) TO B."})},
        {"a subscript", ProcProgram({"MOVE E |(2) TO N."})},
        {"a reference modifier after a subscript", ProcProgram({"MOVE E (2) |(1 : 1) TO N."})},
        {"a subscript with an index's offset", ProcProgram({"MOVE E (X1 |+ 1) TO N."})},
        {"FUNCTION's name", ProcProgram({"MOVE FUNCTION |UPPER-CASE (A) TO B."})},
        {"a function's name and its arguments", ProcProgram({"MOVE FUNCTION UPPER-CASE |(A) TO B."})},
        {"a function with no arguments", ProcProgram({"MOVE FUNCTION |CURRENT-DATE TO A."})},
        {"a function's reference modifier", ProcProgram({"MOVE FUNCTION CURRENT-DATE |(1 : 4) TO A."})},
        {"WITH TEST AFTER", ProcProgram({"PERFORM WITH |TEST AFTER UNTIL N > 1 CONTINUE END-PERFORM."})},
        {"TEST AFTER", ProcProgram({"PERFORM WITH TEST |AFTER UNTIL N > 1 CONTINUE END-PERFORM."})},
        {"PERFORM a count TIMES", ProcProgram({"PERFORM N |TIMES CONTINUE END-PERFORM."})},
        {"PERFORM a paragraph THRU", ProcProgram({"PERFORM P2 |THRU P2."})},
        {"END-OF-PAGE", ProcProgram({"WRITE SR AT |END-OF-PAGE CONTINUE END-WRITE."})},
        {"NOT AT END-OF-PAGE", ProcProgram({"WRITE SR NOT |AT END-OF-PAGE CONTINUE END-WRITE."})},
        {"BEFORE ADVANCING", ProcProgram({"WRITE SR BEFORE |ADVANCING 2 LINES."})},
        {"ADVANCING PAGE", ProcProgram({"WRITE SR AFTER ADVANCING |PAGE."})},
        {"SEARCH AT END", ProcProgram({"SEARCH E AT |END CONTINUE WHEN E (X1) = 1 CONTINUE END-SEARCH."})},
        {"ACCEPT FROM DATE", ProcProgram({"ACCEPT A FROM |DATE."})},
        {"ACCEPT FROM DAY-OF-WEEK", ProcProgram({"ACCEPT A FROM |DAY-OF-WEEK."})},
        {"DISPLAY UPON", ProcProgram({"DISPLAY A |UPON CONSOLE."}), DIAL_MF},
        {"DISPLAY WITH NO ADVANCING", ProcProgram({"DISPLAY A WITH |NO ADVANCING."})},
        {"NO ADVANCING", ProcProgram({"DISPLAY A WITH NO |ADVANCING."})},
        {"DISPLAY at a line", ProcProgram({"DISPLAY A |LINE 3 COL 5."}), DIAL_MF},
        {"INITIALIZE REPLACING", ProcProgram({"INITIALIZE A REPLACING |ALPHANUMERIC DATA BY \"X\"."})},
        {"ALPHANUMERIC DATA", ProcProgram({"INITIALIZE A REPLACING ALPHANUMERIC |DATA BY \"X\"."})},
        {"INSPECT TALLYING FOR ALL", ProcProgram({"INSPECT A TALLYING N FOR |ALL \"X\"."})},
        {"SET UP BY", ProcProgram({"SET X1 UP |BY 1."})},
        {"SET TO TRUE", ProcProgram({"SET YES TO |TRUE."})},
        {"END-EXEC and the period", ProcProgram({"EXEC SQL COMMIT WORK END-EXEC |."}), DIAL_MF},
        {"the last word and END-EXEC", ProcProgram({"EXEC SQL COMMIT WORK |END-EXEC."}), DIAL_MF, false},
        {"EXEC and CICS", ProcProgram({"EXEC |CICS RETURN END-EXEC."}), DIAL_MF},
        {"EXEC CICS's first word", ProcProgram({"EXEC CICS |RETURN END-EXEC."}), DIAL_MF, false},
        {"WITH HOLD in EXEC SQL",
         ProcProgram({"EXEC SQL DECLARE C1 CURSOR WITH |HOLD FOR", "SELECT A FROM T END-EXEC."}), DIAL_MF, false},
        {"WITH RETURN in EXEC SQL",
         ProcProgram({"EXEC SQL DECLARE C1 CURSOR WITH |RETURN FOR", "SELECT A FROM T END-EXEC."}), DIAL_MF,
         false},
        {"a host variable after INTO in EXEC SQL",
         ProcProgram({"EXEC SQL SELECT C INTO |:N FROM T END-EXEC."}), DIAL_MF, false},
        {"ORDER BY in EXEC SQL",
         ProcProgram({"EXEC SQL DECLARE C1 CURSOR FOR SELECT C FROM T ORDER |BY C", "END-EXEC."}), DIAL_MF, false},
        {"IS NOT NULL in EXEC SQL",
         ProcProgram({"EXEC SQL DELETE FROM T WHERE C IS |NOT NULL END-EXEC."}), DIAL_MF, false},
        {"a CICS command's option", ProcProgram({"EXEC CICS READ |FILE('F') INTO(A) END-EXEC."}), DIAL_MF, false},
        {"HANDLE CONDITION in EXEC CICS",
         ProcProgram({"EXEC CICS HANDLE |CONDITION ERROR(P2) END-EXEC."}), DIAL_MF, false},
        {"a CICS option's parenthesis", ProcProgram({"EXEC CICS READ FILE |('F') INTO(A) END-EXEC."}), DIAL_MF, false},
        {"ON ASCENDING KEY", ProcProgram({"SORT SRT ON |ASCENDING KEY WK USING SQF GIVING SQF."})},
        {"ON DESCENDING KEY", ProcProgram({"MERGE SRT ON |DESCENDING KEY WK USING SQF SQF GIVING SQF."})},
        {"ASCENDING KEY", ProcProgram({"SORT SRT ON ASCENDING |KEY WK USING SQF GIVING SQF."})},
        {"EXIT PERFORM", ProcProgram({"PERFORM UNTIL N > 1 EXIT |PERFORM END-PERFORM."}), DIAL_MF},
        {"EXIT PERFORM CYCLE", ProcProgram({"PERFORM UNTIL N > 1 EXIT PERFORM |CYCLE END-PERFORM."}), DIAL_MF},
        {"PERFORM VARYING FROM", ProcProgram({"PERFORM VARYING N |FROM 1 BY 1 UNTIL N > 5 END-PERFORM."})},
        {"WITH and the linkage's name",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A LINKAGE SECTION.",
               "A 01  A PIC X.", "A PROCEDURE DIVISION WITH |PASCAL LINKAGE USING A.", "A P-0.", "STOP RUN."})},
        {"the linkage's name and LINKAGE",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A LINKAGE SECTION.",
               "A 01  A PIC X.", "A PROCEDURE DIVISION WITH PASCAL |LINKAGE USING A.", "A P-0.", "STOP RUN."})},
        {"CALL WITH and the linkage's name", ProcProgram({"CALL \"SUB\" WITH |PASCAL LINKAGE USING A."})},
        {"PROCEDURE DIVISION USING",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A LINKAGE SECTION.",
               "A 01  A PIC X.", "A PROCEDURE DIVISION |USING A.", "A P-0.", "STOP RUN."})},
        {"PROCEDURE DIVISION",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A PROCEDURE |DIVISION.", "A P-0.", "STOP RUN."})},
        {"DATA DIVISION",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA |DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 01  A PIC X.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"WORKING-STORAGE SECTION",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE |SECTION.",
               "A 01  A PIC X.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"FILE SECTION",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A FILE |SECTION.",
               "A WORKING-STORAGE SECTION.", "A 01  A PIC X.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"ENVIRONMENT DIVISION",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT |DIVISION.",
               "A CONFIGURATION SECTION.", "A SOURCE-COMPUTER. X.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"INPUT-OUTPUT SECTION",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A INPUT-OUTPUT |SECTION.", "A FILE-CONTROL.", "SELECT F1 ASSIGN TO \"F1\".", "A DATA DIVISION.",
               "A FILE SECTION.", "A FD  F1.", "A 01  R1 PIC X.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"CONFIGURATION SECTION",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A CONFIGURATION |SECTION.", "A SOURCE-COMPUTER. X.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"a paragraph's name and its period", ProcProgram({"A P3 |.", "CONTINUE."})},
        {"SECTION and its period", ProcProgram({"A S1 SECTION |.", "A P3.", "CONTINUE."})},
        {"SECTION and its segment number", ProcProgram({"A S1 SECTION |50.", "A P3.", "CONTINUE."})},
        {"a section's name and SECTION", ProcProgram({"A S1 |SECTION.", "A P3.", "CONTINUE."})},
        {"IDENTIFICATION DIVISION",
         Text({"A IDENTIFICATION |DIVISION.", "A PROGRAM-ID. PROG.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"PROGRAM-ID and the name",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. |PROG.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"the program's name and IS INITIAL",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG |IS INITIAL.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"END PROGRAM",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A PROCEDURE DIVISION.", "STOP RUN.",
               "A END |PROGRAM PROG."})},
        {"END PROGRAM's name",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A PROCEDURE DIVISION.", "STOP RUN.",
               "A END PROGRAM |PROG."})},
        {"END DECLARATIVES",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A INPUT-OUTPUT SECTION.", "A FILE-CONTROL.", "SELECT F1 ASSIGN TO \"F1\".", "A DATA DIVISION.",
               "A FILE SECTION.", "A FD  F1.", "A 01  R1 PIC X.", "A PROCEDURE DIVISION.", "A DECLARATIVES.",
               "A D1 SECTION.", "USE AFTER STANDARD ERROR PROCEDURE ON F1.", "A D2.", "CONTINUE.",
               "A END |DECLARATIVES.", "A S1 SECTION.", "A P1.", "STOP RUN."})},
        {"USE AFTER",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A ENVIRONMENT DIVISION.",
               "A INPUT-OUTPUT SECTION.", "A FILE-CONTROL.", "SELECT F1 ASSIGN TO \"F1\".", "A DATA DIVISION.",
               "A FILE SECTION.", "A FD  F1.", "A 01  R1 PIC X.", "A PROCEDURE DIVISION.", "A DECLARATIVES.",
               "A D1 SECTION.", "USE AFTER STANDARD |ERROR PROCEDURE ON F1.", "A D2.", "CONTINUE.",
               "A END DECLARATIVES.", "A S1 SECTION.", "A P1.", "STOP RUN."})},
        {"level 77 and the name",
         Text({"A IDENTIFICATION DIVISION.", "A PROGRAM-ID. PROG.", "A DATA DIVISION.", "A WORKING-STORAGE SECTION.",
               "A 77 |X PIC 9.", "A PROCEDURE DIVISION.", "STOP RUN."})},
        {"VALUES ARE", DataProgram({"05 F1 PIC 9.", "88 F1-ON VALUES |ARE 1 2."})},
        {"88 THRU", DataProgram({"05 F1 PIC 9.", "88 F1-ON VALUE 1 |THRU 2."})},
        {"an END-EXEC then a statement", ProcProgram({"EXEC CICS RETURN END-EXEC |MOVE A TO B."}), DIAL_MF},
        {"IF ELSE", ProcProgram({"IF N = 1 CONTINUE |ELSE CONTINUE END-IF."})},
        {"EVALUATE WHEN OTHER", ProcProgram({"EVALUATE N WHEN 1 CONTINUE WHEN |OTHER CONTINUE END-EVALUATE."})},
        {"a level number and the name", DataProgram({"05 |F1 PIC X."})},
        {"a level number and FILLER", DataProgram({"05 |FILLER PIC X."})},
        {"88 and its name", DataProgram({"05 F1 PIC 9.", "88 |F1-ON VALUE 1."})},
        {"PIC and the picture", DataProgram({"05 F1 PIC |X(5)."})},
        {"PIC IS and the picture", DataProgram({"05 F1 PIC IS |X(5)."})},
        {"PICTURE and IS", DataProgram({"05 F1 PICTURE |IS X(5)."})},
        {"PIC and a picture with a point", DataProgram({"05 F1 PIC |9(3).99 VALUE 0."})},
        {"USAGE IS", DataProgram({"05 F1 PIC 9 USAGE |IS COMP."})},
        {"USAGE IS COMP", DataProgram({"05 F1 PIC 9 USAGE IS |COMP."})},
        {"USAGE COMP-3", DataProgram({"05 F1 PIC 9 USAGE |COMP-3."}), DIAL_VSII},
        {"OCCURS DEPENDING", DataProgram({"05 F1 PIC X OCCURS 1 TO 10 |DEPENDING ON N."})},
        {"DEPENDING ON", DataProgram({"05 F1 PIC X OCCURS 1 TO 10 DEPENDING |ON N."})},
        {"OCCURS TO", DataProgram({"05 F1 PIC X OCCURS 1 |TO 10 DEPENDING ON N."})},
        {"ASCENDING KEY", DataProgram({"05 F1 OCCURS 10 ASCENDING |KEY IS F2.", "10 F2 PIC X."})},
        {"INDEXED BY", DataProgram({"05 F1 PIC X OCCURS 10 INDEXED |BY X2."})},
        {"VALUE IS", DataProgram({"05 F1 PIC X VALUE |IS \"A\"."})},
        {"VALUE and ALL", DataProgram({"05 F1 PIC X VALUE |ALL \"A\"."})},
        {"SIGN IS LEADING", DataProgram({"05 F1 PIC S9 SIGN |IS LEADING SEPARATE."})},
        {"JUSTIFIED RIGHT", DataProgram({"05 F1 PIC X JUSTIFIED |RIGHT."})},
        {"BLANK WHEN ZERO", DataProgram({"05 F1 PIC 9 BLANK |WHEN ZERO."})},
        {"SYNCHRONIZED LEFT", DataProgram({"05 F1 PIC 9 SYNC |LEFT."})},
        {"CONSOLE IS", EnvProgram({"A SPECIAL-NAMES.", "CONSOLE |IS CNS."}), DIAL_MF},
        {"a device's mnemonic name", EnvProgram({"A SPECIAL-NAMES.", "CONSOLE IS |CNS."}), DIAL_MF},
        {"C01 IS", EnvProgram({"A SPECIAL-NAMES.", "C01 |IS TOP-PAGE."}), DIAL_MF},
        {"DECIMAL-POINT IS COMMA", EnvProgram({"A SPECIAL-NAMES.", "DECIMAL-POINT |IS COMMA."})},
        {"DECIMAL-POINT COMMA", EnvProgram({"A SPECIAL-NAMES.", "DECIMAL-POINT IS |COMMA."})},
        {"CURRENCY SIGN", EnvProgram({"A SPECIAL-NAMES.", "CURRENCY |SIGN IS \"$\"."})},
        {"ALPHABET IS NATIVE", EnvProgram({"A SPECIAL-NAMES.", "ALPHABET AL IS |NATIVE."})},
        {"CLASS IS", EnvProgram({"A SPECIAL-NAMES.", "CLASS CL IS |\"A\" THRU \"Z\"."})},
        {"SYMBOLIC CHARACTERS", EnvProgram({"A SPECIAL-NAMES.", "SYMBOLIC |CHARACTERS BEL IS 8."})},
        {"a switch's ON STATUS", EnvProgram({"A SPECIAL-NAMES.", "SWITCH-1 IS SW1 ON |STATUS IS SW1-ON."}), DIAL_MF},
        {"SOURCE-COMPUTER's name", EnvProgram({"A SOURCE-COMPUTER. |IBM-370."})},
        {"WITH DEBUGGING MODE", EnvProgram({"A SOURCE-COMPUTER. IBM-370 WITH |DEBUGGING MODE."})},
        {"ASSIGN TO", SelectProgram({"SELECT F1 ASSIGN |TO \"F1\"."})},
        {"ORGANIZATION IS", SelectProgram({"SELECT F1 ASSIGN TO \"F1\" ORGANIZATION |IS INDEXED", "RECORD KEY K1."})},
        {"ORGANIZATION INDEXED",
         SelectProgram({"SELECT F1 ASSIGN TO \"F1\" ORGANIZATION IS |INDEXED", "RECORD KEY K1."})},
        {"ACCESS MODE", SelectProgram({"SELECT F1 ASSIGN TO \"F1\" ACCESS |MODE IS SEQUENTIAL."})},
        {"RECORD KEY", SelectProgram({"SELECT F1 ASSIGN TO \"F1\" ORGANIZATION INDEXED", "RECORD |KEY IS K1."})},
        {"FILE STATUS", SelectProgram({"SELECT F1 ASSIGN TO \"F1\" FILE |STATUS IS S1."})},
        {"LINE SEQUENTIAL", SelectProgram({"SELECT F1 ASSIGN TO \"F1\" ORGANIZATION LINE |SEQUENTIAL."}), DIAL_MF},
        {"SELECT OPTIONAL", SelectProgram({"SELECT |OPTIONAL F1 ASSIGN TO \"F1\"."})},
        {"RECORDING MODE", SelectProgram({"SELECT F1 ASSIGN TO \"F1\"."}, "RECORDING |MODE IS F"), DIAL_VSII},
        {"RECORDING MODE's letter", SelectProgram({"SELECT F1 ASSIGN TO \"F1\"."}, "RECORDING MODE IS |F"), DIAL_VSII},
        {"LABEL RECORDS", SelectProgram({"SELECT F1 ASSIGN TO \"F1\"."}, "LABEL |RECORDS ARE STANDARD")},
        {"BLOCK CONTAINS", SelectProgram({"SELECT F1 ASSIGN TO \"F1\"."}, "BLOCK |CONTAINS 10 RECORDS")},
    };
    // Failures are collected instead of asserted, so every row and shape runs and all of them are
    // reported at the end, even after the first difference.
    std::vector<std::string> failures;
    // Counts every program parsed with members or REPLACE OFF, across all rows and shapes, for the
    // summary line.
    int programs = 0;
    for (const Case& c : cases) {
        // The cut is the position of the '|' that separates the first word from the second.
        const std::size_t cut = c.text.find('|');
        // A row without '|' stops the whole test, since no shape can be built for it.
        ASSERT_NE(cut, std::string::npos) << c.what;
        // The '|' itself is dropped. For "GO |TO P2.", `before` ends with "GO " and `rest` starts
        // with "TO P2." and runs on to the end of the program.
        const std::string before = c.text.substr(0, cut), rest = c.text.substr(cut + 1);
        // The second word (a period behind it stays outside), the first.
        std::size_t end = rest.find_first_of(" \n");
        // The word is taken verbatim from the program text, so it may include parentheses or a
        // colon, as in ":N" or "FILE('F')".
        std::string second = rest.substr(0, end);
        // A period stuck to the word is left in the text, so "|PROG." gives "PROG" while keeping
        // the period. A lone "." stays as the second word, because its size is 1.
        if (second.size() > 1 && second.back() == '.') second.pop_back();
        // Everything after the second word, its trailing period included: for "TO P2." this is "
        // P2." followed by the rest of the program.
        const std::string after = rest.substr(second.size());
        // End of the first word, taken as one past the last non-space before the cut; the space
        // before the '|' is skipped.
        const std::size_t firstEnd = before.find_last_not_of(' ') + 1;
        // Start of the first word, one past the last space or newline before its end. For a line "
        // GO ", firstBeg is at the G and the first word is "GO".
        const std::size_t firstBeg = before.find_last_of(" \n", firstEnd - 1) + 1;
        // The first word itself, for example "NEXT" in "NEXT |SENTENCE" or "(2)" in "E (2) |(1 :
        // 1)".
        const std::string first = before.substr(firstBeg, firstEnd - firstBeg);
        // Same comment line as in the earlier tests, with the asterisk in column 7.
        const std::string comment = "      * NOTHING BUT A COMMENT\n";
        // The reference is the row's text with only the '|' removed, so "GO |TO" reads "GO TO"
        // with its one space.
        const std::string pastedText = before + rest;
        GrammarRun pasted;
        if (c.dialect != DIAL_ANSI85) pasted.UseDialects(c.dialect);
        // The reference is parsed once per row, and its shape is compared against every member
        // shape below.
        pasted.ParseText(pastedText);
        // A reference with messages is recorded as a failure, and its shapes are skipped because
        // there is nothing valid to compare them with.
        if (!pasted.Messages().empty()) {
            failures.push_back(std::string(c.what) + ", pasted: " + pasted.MessageText());
            continue;
        }
        // A marker in a slot of its own is an empty slot; so is a section
        // with no header that holds nothing but markers (a member that
        // begins before the section's header).
        auto slotsAlike = [](std::vector<std::string> shape) {
            // Same first pass as in the previous test: a line of indentation and a lone '-'
            // becomes that indentation plus "NULL_NODE".
            for (std::string& line : shape)
                if (line.size() >= 1 && line.back() == '-' && line.find_first_not_of(' ') == line.size() - 1)
                    line.replace(line.size() - 1, 1, "NULL_NODE");
            // Second pass, into a new vector. A line whose text starts with "SECTION_" is handled
            // when every line directly under it, two spaces deeper, is NULL_NODE, and there is at
            // least one of them. That section line and its children then collapse into a single
            // NULL_NODE at the section's indentation.
            std::vector<std::string> out;
            for (std::size_t i = 0; i < shape.size(); ++i) {
                // The indentation of the line, which for a tree shape is its depth.
                const std::size_t indent = shape[i].find_first_not_of(' ');
                // Only lines whose text after the indentation begins with the eight characters
                // "SECTION_" are considered for collapsing.
                if (shape[i].compare(indent, 8, "SECTION_") == 0) {
                    // Scans the lines right after the section line.
                    std::size_t j = i + 1;
                    while (j < shape.size() && shape[j] == std::string(indent + 2, ' ') + "NULL_NODE") ++j;
                    // At least one NULL_NODE child is required. The line after them must be the
                    // end of the shape or sit no deeper than the section, so a section with any
                    // other child is kept whole. For example, "  SECTION_X", "    NULL_NODE", "
                    // P" becomes "  NULL_NODE", "  P".
                    if (j > i + 1 && (j == shape.size() || shape[j].find_first_not_of(' ') <= indent)) {
                        out.push_back(std::string(indent, ' ') + "NULL_NODE");
                        // Jumps to the last collapsed child, so the loop's ++i resumes at the
                        // first line after the section.
                        i = j - 1;
                        continue;
                    }
                }
                // Every line not collapsed is copied unchanged.
                out.push_back(shape[i]);
            }
            return out;
        };
        // Unlike the earlier tests, the reference also goes through PastedTreeShape, and then
        // slotsAlike. It is computed once per row and compared against every shape of that row.
        const std::vector<std::string> pastedShape = slotsAlike(vemlo_test::PastedTreeShape(pasted.root()));
        // A newline and eleven spaces. Whatever follows starts a new line at column 12, so `before
        // + own + X + own + rest` puts X on a line of its own and moves the second word to the
        // start of the next line.
        const std::string own = "\n           ";
        // Start of the line holding the cut. When `before` has no newline, rfind gives npos, and
        // npos + 1 wraps to 0.
        const std::size_t lineBeg = before.rfind('\n') + 1;
        // One program variant for the row: a label for the failure report, the full source, and
        // the members it needs on disk.
        struct Shape {
            const char* what;
            std::string text;
            Members members;
        };
        // The second-word shapes continue with `after`, so the word appears once, inside the
        // member. The nested shape's KN copies KC, which holds only a comment, and then KW, which
        // holds the second word. The first-word shape cuts the first word out of `before`, puts it
        // in KF, and continues with all of `rest`.
        std::vector<Shape> shapes = {
            {"an empty member", before + own + "COPY KE." + own + rest, {{"KE", ""}}},
            {"a member of comments", before + own + "COPY KC." + own + rest, {{"KC", comment}}},
            {"the second word in the member", before + own + "COPY KW." + own + after,
             {{"KW", Lines({second.c_str()})}}},
            {"the second word in a member nested after one of comments", before + own + "COPY KN." + own + after,
             {{"KN", Lines({"COPY KC.", "COPY KW."})}, {"KC", comment}, {"KW", Lines({second.c_str()})}}},
            {"the first word in the member", before.substr(0, firstBeg) + own + "COPY KF." + own + rest,
             {{"KF", firstBeg - lineBeg < 11 ? "       " + first + "\n" : Lines({first.c_str()})}}},
        };
        // Only rows whose replaceOff is true get a REPLACE OFF statement between the two words;
        // the flag is false for the rows inside EXEC blocks.
        if (c.replaceOff) shapes.push_back({"REPLACE OFF", before + own + "REPLACE OFF." + own + rest, {}});
        // Skipped when the second word is a lone period; otherwise member KR holds RX, and
        // REPLACING turns it into the second word, with spaces inside the pseudo-text delimiters,
        // for example "== TO ==".
        if (second != ".")
            shapes.push_back({"the second word made by REPLACING",
                              before + own + "COPY KR REPLACING ==RX== BY == " + second + " ==." + own + after,
                              {{"KR", Lines({"RX"})}}});
        // Position of the first newline in `rest`, which is the length of the part of the cut's
        // line that follows the '|'.
        const std::size_t lineEnd = rest.find('\n');
        // The same-line shape is added only when the joined line stays under 72 characters. The
        // sum is the columns before the cut, nine for "COPY KE. ", and the rest of the line. For "
        // GO |TO P2.", that gives 14 + 9 + 6 = 29.
        if (cut - lineBeg + 9 + lineEnd < 72)
            shapes.push_back({"an empty member on the line", before + "COPY KE. " + rest, {{"KE", ""}}});
        // Every shape of the row is parsed separately, with its own directory and GrammarRun.
        for (const Shape& shape : shapes) {
            // Counted before parsing, so shapes that fail are included in the total.
            ++programs;
            // A fresh directory per shape; several shapes reuse names such as KC and KW with
            // different contents.
            vemlo_test::TempDir dir;
            // Writes only the members this shape names, each as its name plus ".cpy".
            for (const auto& [name, text] : shape.members) dir.Write(name + ".cpy", text);
            GrammarRun run;
            // Same dialect as the row's reference parse.
            if (c.dialect != DIAL_ANSI85) run.UseDialects(c.dialect);
            // copyDirs and copySuffixes make COPY KE and the other member names resolve to their
            // .cpy files in this shape's directory.
            run.parser().copyDirs.Append(dir.Path().c_str());
            run.parser().copySuffixes.Append(".cpy");
            run.ParseText(shape.text);
            // Collects every reason this shape differs from the reference; empty means it reads as
            // pasted.
            std::string why;
            // Parser messages are one reason on their own, though the shape and token checks still
            // run.
            if (!run.Messages().empty()) why += "messages: " + run.MessageText() + "\n";
            // Both sides have gone through PastedTreeShape and slotsAlike, so markers in slots of
            // their own and sections holding only markers compare as empty slots.
            const std::string d =
                vemlo_test::ShapeDifference(pastedShape, slotsAlike(vemlo_test::PastedTreeShape(run.root())));
            if (!d.empty()) why += "not the pasted tree:\n" + d;
            // The token comparison is a separate reason and is appended after the tree difference.
            if (const std::string t = run.TokenDifference(); !t.empty()) why += "tokens: " + t + "\n";
            // The report names the row and the shape, lists the reasons, and ends with the full
            // program text so the failing source can be read directly.
            if (!why.empty()) failures.push_back(std::string(c.what) + ", " + shape.what + ": " + why + shape.text);
        }
    }
    // ADD_FAILURE is non-fatal, so each collected failure is reported and the summary below still
    // prints.
    for (const std::string& f : failures) ADD_FAILURE() << f;
    // The summary is printed whether or not anything failed; "differing" is the number of failure
    // records, which includes rows whose reference did not parse.
    std::cout << "Programs with a member between two words: " << programs << ", differing: " << failures.size()
              << '\n';
}

}  // namespace
