// Programs with syntax errors around COPY members, printed from source: the
// program and every copybook come back byte for byte. A table of the ways
// they went wrong (a member's word written into the program, the line after
// a COPY statement joined onto it, a member's first lines lost, the last
// line end lost after a member holding a whole program), and small
// generated programs (tests/support/small_programs.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "grammar/cobol_grammar.h"
#include "printer/printer.h"
#include "tests/lexer/temp_dir.h"
#include "tests/printer/printer_fixture.h"
#include "tests/support/failure_report.h"
#include "tests/support/files.h"
#include "tests/support/small_programs.h"

namespace {

namespace fs = std::filesystem;

using Members = std::map<std::string, std::string>;  // name -> text (NAME.cpy)

// T.cbl and its members written into `in` (emptied first), parsed under
// `lang` and printed from source into `out`, the copybooks into out/copies:
// "" when the program and every member come back byte for byte, "no tree"
// when the parse gives none, else what differs.
std::string FromSourceDifference(const fs::path& in, const fs::path& out, const std::string& program,
                                 const Members& members, const std::string& lang = "ansi85", bool free = false) {
    std::error_code ec;
    fs::remove_all(in, ec);
    fs::remove_all(out, ec);
    const fs::path copies = out / "copies";
    fs::create_directories(in);
    fs::create_directories(copies);
    std::ofstream(in / "T.cbl", std::ios::binary) << program;
    for (const auto& [name, text] : members) std::ofstream(in / (name + ".cpy"), std::ios::binary) << text;
    vemlo_test::OptionParser parser({"-lang=" + lang, "-copylib-dir=" + in.string(), "-copylib-sfx=.cpy",
                                     std::string("-line-format=") + (free ? "free" : "fixed")});
    if (!parser.Ok()) return "bad options";
    DovTokenList messages;
    DovExpr* root = parser.Parse(in / "T.cbl", messages);
    if (!root) return "no tree";
    DovPrettyPrinterImpl printer;
    printer.gen_src = 1;
    printer.gen_copy_dir = copies.string().c_str();
    if (free) printer.gen_line_format = DOV_GEN_LF_FREE;
    DovTokenList printMessages;
    const int rc = printer.PrintToFile((out / "T.cbl").string().c_str(), root, &printMessages);
    delete root;
    std::string why;
    if (rc != 0 || !printMessages.IsEmpty())
        why += "print result " + std::to_string(rc) + " " + vemlo_test::Texts(printMessages) + "\n";
    const std::string printed = vemlo_test::ReadFileBytes(out / "T.cbl");
    if (printed != program) why += "--- printed T.cbl\n" + printed;
    for (const auto& [name, text] : members) {
        const fs::path written = copies / (name + ".cpy");
        if (!fs::exists(written))
            why += "--- " + name + " not written\n";
        else if (vemlo_test::ReadFileBytes(written) != text)
            why += "--- printed " + name + "\n" + vemlo_test::ReadFileBytes(written);
    }
    return why;
}

class SyntaxErrorPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite() { DovInstallGrammar(); }
    vemlo_test::TempDir scratch_;
};

const char kHead[] =
    "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
    "       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n       01 B PIC 9.\n";
const char kProcedure[] = "       PROCEDURE DIVISION.\n       P1.\n";

TEST_F(SyntaxErrorPrint, EachWayAMemberNearASyntaxErrorWentWrongComesBackByteForByte) {
    const std::string columns73(56, ' ');  // after "       01 A PIC 9": the period in column 73
    struct Case {
        const char* what;
        std::string program;
        Members members;
    } const cases[] = {
        // The member's words and the program's, skipped by recovery, stood
        // in the error node in another order than they were read.
        {"the member's word is not written into the program's line",
         kHead + std::string(kProcedure) + "           IF ( A ) = 1\n           COPY CI.\n           MOVE A TO .\n"
                                           "           STOP RUN.\n",
         {{"CI", "           IF ( B ) = 1\n"}}},
        {"the line after the COPY statement is not joined onto it",
         kHead + std::string(kProcedure) + "            MOVE A TO B\n           COPY C2.\n             WHEN 1\n"
                                           "           STOP RUN.\n",
         {{"C2", "            MOVE A TO\n            MOVE A TO\n"}}},
        // An entry without its period runs on into the member: the COPY
        // statement is its COPY clause, its error clause is refused, and
        // what recovery skipped after it (the member's level and name) was
        // lost or came after the member's next clause.
        {"a member's first entry after an entry whose period stands in column 73",
         kHead + std::string("       01 C PIC 9") + columns73 + ".\n       COPY CK2.\n" + kProcedure +
             "           STOP RUN.\n",
         {{"CK2", "      * TWO ENTRIES\n       01 D PIC 9.\n"}}},
        {"a member's first entry after an entry without its period",
         kHead + std::string("           05 C PIC 9\n       COPY CK2.\n") + kProcedure + "           STOP RUN.\n",
         {{"CK2", "           05 D PIC 9\n"}}},
        // A REPLACE statement in a member replaced a picture string that
        // touches the ')' after it: the word read ends past the replaced
        // text, and the replacing text's blank, which stands in the member,
        // reopened the member's output in the error's text.
        {"a member's REPLACE statement changing a picture string that a ')' touches, in an entry's error",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
         "           COPY KR.\n       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n"
         "           05 C PIC 9\n       01 C PIC 9).\n" +
             std::string(kProcedure) + "           STOP RUN.\n",
         {{"KR", "           REPLACE ==PIC 9== BY ==PIC X==.\n"}}},
        // A member that holds a whole program, COPYed after END PROGRAM:
        // no end node follows its text, and the program's last line end
        // was lost.
        {"a whole program COPYed after END PROGRAM",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n"
         "           STOP RUN.\n       END PROGRAM T.\n       COPY SUBP.\n",
         {{"SUBP", "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. SUBP.\n       PROCEDURE DIVISION.\n"
                   "           EXIT PROGRAM.\n       END PROGRAM SUBP.\n"}}},
        {"a whole program COPYed with REPLACING twice inside the program and twice after its END PROGRAM",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. MAINP.\n       PROCEDURE DIVISION.\n"
         "           CALL \"P1\".\n           STOP RUN.\n       COPY PROG REPLACING ==NAME== BY ==P1==.\n"
         "       COPY PROG REPLACING ==NAME== BY ==P2==.\n       END PROGRAM MAINP.\n"
         "       COPY PROG REPLACING ==NAME== BY ==P3==.\n       COPY PROG REPLACING ==NAME== BY ==P4==.\n",
         {{"PROG", "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. NAME.\n       PROCEDURE DIVISION.\n"
                   "           EXIT PROGRAM.\n       END PROGRAM NAME.\n"}}},
        // Text an EXEC CICS option list skipped after an option stood in
        // the statement in front of its first option.
        {"a member's stray word among the options of an EXEC CICS statement",
         kHead + std::string(kProcedure) + "           EXEC CICS READ FILE('F') COPY KM. INTO(A)\n"
                                           "               END-EXEC\n           STOP RUN.\n",
         {{"KM", "           REDEFINES\n"}}},
        {"two errors among the options of an EXEC CICS statement, a member between them",
         kHead + std::string(kProcedure) + "           EXEC CICS READ FILE('F') INTO(A) LENGTH(LENGTH OF\n"
                                           "           COPY KM.\n           A)\n               END-EXEC\n"
                                           "           STOP RUN.\n",
         {{"KM", "           REDEFINES\n           COPY KN.\n"}, {"KN", ""}}},
        {"a member's stray word before the option that decides the statement's form",
         kHead + std::string(kProcedure) + "           EXEC CICS SEND FROM(A) COPY KM. MAP('M')\n"
                                           "               END-EXEC\n           STOP RUN.\n",
         {{"KM", "           REDEFINES\n"}}},
        // An option written twice is refused: its text (with a COPY
        // statement among it) stood behind the next option read.
        {"an option written twice across a member, the member's next option after it",
         kHead + std::string(kProcedure) + "           EXEC CICS READ\n              INTO(A)\n           COPY KR.\n"
                                           "           STOP RUN.\n",
         {{"KR", "             INTO(A)\n              RIDFLD(B)\n"}}},
        {"a member COPYed twice, its options written twice by the second COPY",
         kHead + std::string(kProcedure) + "           EXEC CICS READ\n           COPY KR.\n           COPY KR.\n"
                                           "           STOP RUN.\n",
         {{"KR", "             INTO(A)\n             RIDFLD(B)\n"}}},
        {"a member COPYed twice after the option it repeats, END-EXEC in the program",
         kHead + std::string(kProcedure) + "           EXEC CICS READ INTO(A)\n           COPY KR.\n"
                                           "           COPY KR.\n           END-EXEC\n           STOP RUN.\n",
         {{"KR", "             RIDFLD(B)\n"}}},
        {"a repeated option and a syntax error in a member, the next option in the program",
         kHead + std::string(kProcedure) + "           EXEC CICS READ INTO(A) COPY KR.\n"
                                           "           RIDFLD(B) END-EXEC\n           STOP RUN.\n",
         {{"KR", "             INTO(A) XYZZY(B)\n"}}},
        {"a member with a repeated option before the option that decides the statement's form",
         kHead + std::string(kProcedure) + "           EXEC CICS SEND FROM(A)\n           COPY KR.\n"
                                           "           MAP('M') END-EXEC\n           STOP RUN.\n",
         {{"KR", "             FROM(B) LENGTH(B)\n"}}},
        // A block whose subsystem word (here the stray word) comes after a
        // member's end keeps its words as text: the members' ends stood
        // behind those words, which went into the member still open.
        {"EXEC ends two nested members, the stray word after it in the program",
         kHead + std::string(kProcedure) + "           COPY KM.\n           REDEFINES CICS RETURN END-EXEC\n"
                                           "           STOP RUN.\n",
         {{"KM", "           MOVE A TO B\n           COPY KN.\n"}, {"KN", "           EXEC\n"}}},
        // A member of comment lines in front of a clause that may be written
        // more than once: its end's text was held back for the next clause
        // and went behind the entry's clauses instead, out of the member.
        {"a comment-only member in front of an ALPHABET clause",
         std::string("       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
                     "       CONFIGURATION SECTION.\n       SPECIAL-NAMES.\n           ALPHABET AM IS NATIVE\n"
                     "       COPY CM.\n           ALPHABET AL IS NATIVE.\n") +
             kProcedure + "           STOP RUN.\n",
         {{"CM", "      * ONE\n      * TWO\n"}}},
        {"a comment-only member in front of an ALTERNATE RECORD KEY clause",
         std::string("       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
                     "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                     "           SELECT F ASSIGN TO \"F\" ORGANIZATION INDEXED RECORD KEY K\n       COPY CM.\n"
                     "           ALTERNATE RECORD KEY K2.\n       DATA DIVISION.\n       FILE SECTION.\n"
                     "       FD F.\n       01 R.\n           05 K PIC X.\n           05 K2 PIC X.\n") +
             kProcedure + "           STOP RUN.\n",
         {{"CM", "      * ONE\n"}}},
        {"a comment-only member in front of an FD's VALUE OF clause",
         std::string("       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
                     "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT F ASSIGN TO \"F\".\n"
                     "       DATA DIVISION.\n       FILE SECTION.\n       FD F\n       COPY CM.\n"
                     "           VALUE OF FILE-ID IS \"X\".\n       01 R PIC X.\n") +
             kProcedure + "           STOP RUN.\n",
         {{"CM", "      * ONE\n"}}},
        // A COPY statement in an entry, a clause its member holds, then the
        // entry's syntax error: the error took the COPY's place in the
        // clause order, so the member's begin and the error's words printed
        // in front of the member's clause.
        {"a member's PICTURE clause between its COPY statement and the entry's error",
         kHead + std::string("       01 D COPY MP.\n              USAGE XYZZY.\n") + kProcedure +
             "           STOP RUN.\n",
         {{"MP", "           PIC\n"}}},
        {"nested members inside a PICTURE clause, the entry's error after them",
         kHead + std::string("       01 G.\n              05 D COPY MQ.\n") + kProcedure + "           STOP RUN.\n",
         {{"MQ", "\n             PIC\n            COPY MR.\n"},
          {"MR", "      * MEMBER MR\n             COPY MS\n           .\n"},
          {"MS", ""}}},
        // A statement that runs on through members read as text, one
        // inside the other, and ends in the innermost: the outer member's
        // end node held the inner members' ends, which opened their
        // outputs once more after they had closed, and the program's text
        // after the member was lost.
        {"a statement that ends two members deep in members read as text",
         kHead + std::string(kProcedure) + "           COPY K0.\n           MOVE A TO B.\n           STOP RUN.\n",
         {{"K0", "           MOVE 1 TO\n           COPY K1.\n"},
          {"K1", "           COPY K2.\n      * K1 LAST\n"},
          {"K2", "           B.\n"}}},
        // Blanks behind a member's last period, copied when the member's
        // output closed, were copied once more into the program, and the
        // line after the next was joined onto the program's line.
        {"a member's ENVIRONMENT DIVISION header with blanks behind its period",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       COPY KE.\n"
         "       CONFIGURATION SECTION.\n       SOURCE-COMPUTER. X.\n" +
             std::string(kProcedure) + "           STOP RUN.\n",
         {{"KE", "       ENVIRONMENT DIVISION.   \n"}}},
        // A member COPYed by another, the two opened after PROGRAM-ID: the
        // inner member's end stood as a clause after the CONFIGURATION
        // SECTION header, the outer's among the next paragraph's words, and
        // the header was printed into the inner member.
        {"a member two deep that holds the ENVIRONMENT DIVISION header, CONFIGURATION SECTION next",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n           COPY KO.\n"
         "       CONFIGURATION SECTION.\n       SOURCE-COMPUTER. X.\n" +
             std::string(kProcedure) + "           STOP RUN.\n",
         {{"KO", "      * OUTER\n           COPY KE.\n"}, {"KE", "       ENVIRONMENT DIVISION.\n"}}},
        {"a member two deep that holds the CONFIGURATION SECTION header, a paragraph next",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
         "           COPY KO.\n       SOURCE-COMPUTER. X.\n" +
             std::string(kProcedure) + "           STOP RUN.\n",
         {{"KO", "      * OUTER\n           COPY KE.\n"}, {"KE", "       CONFIGURATION SECTION.\n"}}},
        {"a member two deep that holds the DATA DIVISION header, WORKING-STORAGE SECTION next",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n           COPY KO.\n"
         "       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n" +
             std::string(kProcedure) + "           STOP RUN.\n",
         {{"KO", "      * OUTER\n           COPY KE.\n"}, {"KE", "       DATA DIVISION.\n"}}},
        {"a member two deep that holds the PROCEDURE DIVISION header, a paragraph next",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n           COPY KO.\n"
         "       P1.\n           STOP RUN.\n",
         {{"KO", "      * OUTER\n           COPY KE.\n"}, {"KE", "       PROCEDURE DIVISION.\n"}}},
        // An EXEC SQL block whose SQL is a syntax error, its END-EXEC in a
        // member: the words a second error skipped after the block went into
        // the block's error text, in front of END-EXEC, and the member's
        // file came out empty.
        {"words skipped after an EXEC SQL block whose END-EXEC a member holds",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n           EXEC SQL SELECT A\n           WHERE B = :B\n"
         "           COPY KX.\n           STOP RUN.\n" +
             std::string(kProcedure) + "           STOP RUN.\n",
         {{"KX", "           END-EXEC\n"}}},
        {"words skipped after an EXEC SQL block in the procedure division read as entries",
         kHead + std::string("       01 D PIC 9\n       PROCEDURE DIVISION.\n           EXEC SQL SELECT A\n"
                             "           WHERE B = :B\n           COPY KX.\n           STOP RUN.\n"),
         {{"KX", "           END-EXEC\n"}}},
        // A member's text that error recovery put in front of its end node
        // stood in a slot that is neither printed nor placed: only the
        // blank run up to the member's end brought its last line back.
        {"a member's comment line first, cut into an entry after PIC behind an entry without its period",
         kHead + std::string("       01 D1 PIC 9\n           05 D2 PIC COPY KV.\n") + kProcedure +
             "           STOP RUN.\n",
         {{"KV", "      * MEMBER KV\n            VALUE 1\n"}}},
        {"a member's comment line first, in a clause member COPYed by another, after an entry without its period",
         kHead + std::string("       01 D1 PIC 9\n           05 D2 COPY KW\n              .\n") + kProcedure +
             "           STOP RUN.\n",
         {{"KW", "            PIC\n            COPY KV.\n"}, {"KV", "      * MEMBER KV\n            PIC 9\n"}}},
        {"EXEC ends a nested member, the stray word after it in the member around it",
         kHead + std::string(kProcedure) + "           COPY KM.\n           RETURN END-EXEC\n           STOP RUN.\n",
         {{"KM", "           COPY KN.\n           REDEFINES CICS\n"}, {"KN", "           EXEC\n"}}},
        // A nested member after an entry without its period: the nested
        // member's first line was lost.
        {"a nested member's first line, the outer member continuing an entry without its period",
         kHead + std::string("       01  F PIC X(58)\n           COPY AL.\n") + kProcedure + "           STOP RUN.\n",
         {{"AL", "           X\n           COPY KP.\n"}, {"KP", "           X\n      * tail\n"}}},
        {"a nested member's comment line first, after an entry without its period",
         kHead + std::string("       01  F PIC X(58)\n           COPY AL.\n") + kProcedure + "           STOP RUN.\n",
         {{"AL", "           X\n           COPY KP.\n"}, {"KP", "      *HEADER\n           X\n"}}},
        // EXEC SQL in one member, END-EXEC in another after a data entry:
        // the second member's file came out empty.
        {"EXEC SQL in one member and its END-EXEC in another, a data entry between",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n           COPY E1.\n           07 N PIC 9(2).\n"
         "           COPY E2.\n           GO TO X.\n",
         {{"E1", "           EXEC SQL\n"}, {"E2", "           END-EXEC\n"}}},
        // A member whose COPY statement and end a syntax error took in was
        // closed when the including file went on; the next COPY of the same
        // member was taken for it, and its line end after it became a blank.
        {"the same member COPYed again after a copy of it inside a PICTURE clause",
         kHead + std::string("       01 G.\n           03 EM-DATE PIC\n           COPY CD.\n"
                             "           X(8)  VALUE SPACES.\n           COPY CD.\n"),
         {{"CD", "           05 A PIC X.\n"}}},
        {"the same member COPYed again, a statement after it",
         kHead + std::string("       01 G.\n           03 EM-DATE PIC\n           COPY CD.\n"
                             "           X(8).\n           03 Z PIC X.\n           COPY CD.\n") +
             kProcedure + "           STOP RUN.\n",
         {{"CD", "           05 A PIC X.\n"}}},
        // Two members end in a row right after a level number, where the
        // entry has room for one marker: the inner member's end went into
        // the outer's end node, and the inner member's output stayed open.
        {"two members end in a row after a level number, the entry's name in the program",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       COPY KM.\n          A PIC 9.\n       01 B\n       COPY KM.\n"
         "            PIC 9.\n" +
             std::string(kProcedure) + "           STOP RUN.\n",
         {{"KM", "      * OUTER\n           COPY KN.\n"}, {"KN", "\n       01\n"}}},
        {"three members end in a row after a level number, an error entry in front",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       01 HV PIC X(20).\n           .\n       COPY KM.\n"
         "          HV-ID PIC S9(9) COMP.\n" +
             std::string(kProcedure) + "           STOP RUN.\n",
         {{"KM", "           COPY KN.\n      * KM LAST\n"}, {"KN", "           COPY KO.\n"}, {"KO", "       01\n"}}},
        // A syntax error takes an EXEC block and a member COPYed twice, with
        // a member of its own, into its text: the member's end stood there
        // as a word without text, so the first copy's output was taken for
        // one closed before its end, and the second copy's text was lost.
        {"a member COPYed twice inside an EXEC block a syntax error takes in, a member of its own in it",
         kHead + std::string(kProcedure) + "           PERFORM UNTIL A = 1\n           EXEC CICS READ\n"
                                           "           COPY KM.\n           COPY KM.\n           END-EXEC\n"
                                           "           STOP RUN.\n",
         {{"KM", "           COPY KN.\n"}, {"KN", "           Y\n"}}},
        {"the same with the block unterminated, the member's line cut after its period",
         kHead + std::string(kProcedure) + "           PERFORM UNTIL A = 1\n           EXEC CICS READ INTO(A)\n"
                                           "           COPY KM.\n           COPY KM.\n",
         {{"KM", "      * MEMBER KM\n           COPY KN."}, {"KN", "           Y\n"}}},
        // A member read as text ends an EXEC block, and the parse puts its
        // end behind the next member's text: that end reopened the first
        // member's output, an empty second copy of it.
        {"a member that ends an EXEC block, its end behind the next member's, in a program without PROCEDURE DIVISION",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       FD F.\n           EXEC CICS READ\n"
         "           COPY KE.\n           COPY KS.\n",
         {{"KE", "              END-EXEC\n"}, {"KS", "           EXEC SQL\n"}}},
        {"the same in WORKING-STORAGE, with REPLACING and a third member",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n           EXEC CICS READ\n           COPY KE REPLACING ==X== BY ==Y==.\n"
         "           COPY KS.\n           COPY KT.\n",
         {{"KE", "              END-EXEC\n"}, {"KS", "           EXEC SQL\n"}, {"KT", "           EXEC CICS\n"}}},
        {"an empty member COPYed in a paragraph and again after END PROGRAM, the file's last line without its end",
         kHead + std::string(kProcedure) + "              COPY KZ.\n           STOP RUN.\n"
                                           "       END PROGRAM T.\n           COPY KZ.",
         {{"KZ", ""}}},
        // An SQL "--" comment runs to its line's end: the end of a member
        // whose last line it ends was read as a word of the comment, and the
        // member's end was lost.
        {"an SQL comment on the last line of a member COPYed by another, inside an EXEC block a syntax error takes in",
         kHead + std::string(kProcedure) + "           PERFORM UNTIL A = 1\n           EXEC SQL SELECT A\n"
                                           "           COPY KM.\n           END-EXEC\n           STOP RUN.\n",
         {{"KM", "           COPY KN.\n"}, {"KN", "           INTO :A -- MORE\n"}}},
        // A member holding nothing but a byte-order mark prints no byte:
        // its file came out empty.
        {"a member holding only a byte-order mark, in a paragraph and inside an entry",
         kHead + std::string("       01 C PIC X\n       COPY KB.\n       .\n") + kProcedure +
             "           COPY KB.\n           STOP RUN.\n",
         {{"KB", "\xEF\xBB\xBF"}}},
        // Text an EXEC CICS option list skipped or refused before any option
        // went behind the option read next; what a second error skipped
        // went in front of what the first skipped.
        {"a member cut between the options of an unterminated EXEC CICS statement",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n"
         "           EXEC CICS READ\n           COPY KD.\n             INTO(A)\n",
         {{"KD", "           READ F NEXT RECORD\n"}}},
        {"an unterminated EXEC CICS statement in a member, then a member inside IF",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n"
         "           COPY KA.\n           IF COPY KB. A = 1\n",
         {{"KA", "           EXEC CICS READ\n"}, {"KB", "           PERFORM UNTIL A = 1\n"}}},
        {"a refused EXEC CICS option in a member after another option",
         kHead + std::string(kProcedure) + "           EXEC CICS LINK PROGRAM('P') COPY KF.\n"
                                           "               COMMAREA(A) END-EXEC\n           STOP RUN.\n",
         {{"KF", "               FILE('F')\n"}}},
        {"a refused EXEC CICS option in a member before any option",
         kHead + std::string(kProcedure) + "           EXEC CICS LINK COPY KF.\n"
                                           "               PROGRAM('P') END-EXEC\n           STOP RUN.\n",
         {{"KF", "               FILE('F') NEXT\n"}}},
        {"one member twice among the options of an EXEC CICS statement",
         kHead + std::string(kProcedure) + "           EXEC CICS READ COPY KE. INTO(A) COPY KE.\n"
                                           "               END-EXEC\n           STOP RUN.\n",
         {{"KE", "               NEXT RECORD F\n"}}},
        // A member COPYed twice gives its words the same positions under
        // both COPY statements: the words recovery skipped went into the
        // error's text by position, and a marker of the second copy stood
        // among the first copy's words.
        {"a member COPYed twice among skipped words, a member of its own first",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n           MOVE A TO B COPY KA.\n"
         "           COPY KA.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         {{"KA", "           COPY KB.\n           MOVE A TO B\n"}, {"KB", "           A TO B.\n"}}},
        {"a member COPYed twice, first inside an entry and then after it",
         kHead + std::string("       01 C PIC 9 COPY KA.\n       COPY KA.\n") + kProcedure + "           STOP RUN.\n",
         {{"KA", "           COPY KB.\n           MOVE A TO B\n"}, {"KB", "           A TO B.\n"}}},
        // The reader of a member whose last line has no line end stays on
        // that line: the line's sequence area, gathered by the first copy,
        // was written once more in front of the second copy's.
        {"a member with a sequence number and no last line end, COPYed twice",
         kHead + std::string(kProcedure) + "           COPY KS.\n           COPY KS.\n           STOP RUN.\n",
         {{"KS", "000100     MOVE A TO B"}}},
        {"a period-only member with a sequence number and no last line end, COPYed twice among entries",
         kHead + std::string("           COPY KS.\n           COPY KS.\n") + kProcedure + "           STOP RUN.\n",
         {{"KS", "000100     ."}}},
        // A syntax error right after the IDENTIFICATION DIVISION header: its
        // words, a member's among them, are kept as text in front of
        // PROGRAM-ID.
        {"a member holding a syntax error right after the IDENTIFICATION DIVISION header",
         "       IDENTIFICATION DIVISION.\n       COPY MI.\n       PROGRAM-ID. T.\n" + std::string(kProcedure) +
             "           STOP RUN.\n",
         {{"MI", "       BADWORD X.\n"}}},
        {"a COPY statement among the words of a syntax error right after the IDENTIFICATION DIVISION header",
         "       IDENTIFICATION DIVISION.\n       BADWORD COPY MI.\n       PROGRAM-ID. T.\n" +
             std::string(kProcedure) + "           STOP RUN.\n",
         {{"MI", "       X.\n"}}},
        // The same after PROGRAM-ID, among the division's paragraphs: kept
        // as text behind them.
        {"a member holding a syntax error after PROGRAM-ID",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       COPY MI.\n" + std::string(kProcedure) +
             "           STOP RUN.\n",
         {{"MI", "       BADWORD X.\n"}}},
        {"a COPY statement among the words of a syntax error after PROGRAM-ID",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       BADWORD COPY MI.\n" +
             std::string(kProcedure) + "           STOP RUN.\n",
         {{"MI", "       X.\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromSourceDifference(scratch_.Path("in"), scratch_.Path("out"), c.program, c.members), "");
    }
}

// EXEC blocks cut by members, with a syntax error in or near the block:
// the words the block's text holds, the text a CICS statement's error
// skipped and the comment lines of a member, each printed back in its own
// file.
TEST_F(SyntaxErrorPrint, AnExecBlockCutByAMemberNearASyntaxErrorComesBackByteForByte) {
    const std::string head = std::string(kHead) + "       01 N PIC 9(4).\n" + kProcedure;
    const std::string tail = "           STOP RUN.\n";
    struct Case {
        const char* what;
        std::string program;
        Members members;
    } const cases[] = {
        // Recovery threw the block away: the words of another subsystem's
        // block, which the grammar never sees, were lost with it.
        {"a block of another subsystem that begins in a member after an error",
         head + "           REDEFINES COPY KM. GU USING PCB(1) INTO(A)\n               END-EXEC\n"
                "           MOVE A TO B\n" + tail,
         {{"KM", "           EXEC DLI\n"}}},
        // The member's comment line went to the slot of its line, in front
        // of the COPY statement's words.
        {"a member's comment line in front of its first word inside a block",
         head + "           EXEC DLI REDEFINES\n           COPY KM.\n           USING PCB(1) INTO(A) END-EXEC\n" +
             tail,
         {{"KM", "      * MEMBER TEXT\n           COPY KN.\n           GU\n"}, {"KN", ""}}},
        // What a CICS statement's error skipped, read behind an option that
        // waited for the statement's form, went in front of the options.
        {"an error in a member behind an option of a statement of two forms",
         head + "           EXEC CICS RECEIVE INTO(A) COPY KM.\n" + tail,
         {{"KM", "           LENGTH(N) REDEFINES END-EXEC.\n"}}},
        {"an error in a member behind an option, the form's key option after it",
         head + "           EXEC CICS RECEIVE INTO(A) COPY KM. MAP('M1') END-EXEC.\n" + tail,
         {{"KM", "           LENGTH(N) REDEFINES\n"}}},
        {"an error in a member behind an option of SEND",
         head + "           EXEC CICS SEND FROM(A) COPY KM. END-EXEC.\n" + tail,
         {{"KM", "           LENGTH(N) REDEFINES\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromSourceDifference(scratch_.Path("in"), scratch_.Path("out"), c.program, c.members, "vsii"), "");
    }
}

// Every generated program that yields a tree, printed from source, comes
// back byte for byte; `execBlocks` adds EXEC SQL and EXEC CICS blocks cut by
// members to the statements drawn.
void ExpectGeneratedProgramsComeBack(const vemlo_test::TempDir& scratch, std::uint32_t start, bool execBlocks) {
    const vemlo_test::SmallProgramsRun run = vemlo_test::SmallProgramsRunFromEnvironment(start, 1000);
    vemlo_test::SmallPrograms generator(run.start);
    generator.DrawMembersTwice(true);
    generator.DrawExecBlocks(execBlocks);
    const int programs = run.count;
    int parsed = 0;
    std::vector<std::string> failures;
    for (int n = 0; n < programs; ++n) {
        const vemlo_test::SmallProgram g = generator.Next();
        const std::string why = FromSourceDifference(scratch.Path("in"), scratch.Path("out"), g.program, g.members, g.lang, g.free);
        if (why == "no tree") continue;
        ++parsed;
        if (why.empty()) continue;
        failures.push_back("program " + std::to_string(n) + " -lang=" + g.lang + (g.free ? " free" : "") + "\n" + vemlo_test::ProgramWithMembers(g.program, g.members) +
                           why);
    }
    std::cout << "Generated programs: " << programs << ", parsed: " << parsed << ", differing: " << failures.size()
              << '\n';
    vemlo_test::ReportFailures(failures, "GENERATED_PROGRAMS_DUMP");
}

TEST_F(SyntaxErrorPrint, EveryGeneratedProgramThatParsesComesBackByteForByte) {
    ExpectGeneratedProgramsComeBack(scratch_, 20260514, false);
}

TEST_F(SyntaxErrorPrint, EveryGeneratedProgramWithExecBlocksComesBackByteForByte) {
    ExpectGeneratedProgramsComeBack(scratch_, 20260515, true);
}

}  // namespace

// An END PROGRAM that ends no program (reported and ignored) keeps its
// words: printed through the templates they stand where they were read, so
// the text reads back with the same message, once for each of them.
TEST_F(SyntaxErrorPrint, AnEndProgramThatEndsNoProgramPrintsBackWithItsMessage) {
    const std::string program = std::string(kHead) + kProcedure + "           STOP RUN.\n       END PROGRAM T.\n";
    for (const std::string& stray : {std::string("       END PROGRAM T.\n"),
                                     std::string("       END PROGRAM T.\n       END PROGRAM U.\n")}) {
        const std::string text = program + stray;
        SCOPED_TRACE(text);
        std::vector<std::string> messages;
        DovExpr* root = vemlo_test::ParseSorted(scratch_.Write("in.cbl", text), "ansi85", scratch_.Path(), messages);
        ASSERT_NE(root, nullptr);
        EXPECT_FALSE(messages.empty());
        vemlo_test::ExpectPrintsBackInOneFile(root, text, messages, "ansi85", scratch_.Path(),
                                              scratch_.Path("out.cbl"));
    }
}
