// Small programs printed through the templates alone (gen-src off) and
// parsed again: each case is one construct whose template once printed text
// that did not parse back to the same tree (a keyword printed twice or not
// at all, doubled parentheses, two text parts run together on one line, a
// doubled or a missing period, embedded text spread over many lines, a line
// of blanks inside text kept as it stands, pseudo-text run together with its
// delimiters, a continued literal split between the two quotes of a pair,
// a channel printed as a user word, a period printed twice, a replaced
// text in a syntax error printed without the blanks the replacing leaves);
// and every statement with every optional phrase and its explicit
// terminator. The
// trees are compared by operation names, argument slots and leaf images.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "grammar/cobol_grammar.h"
#include "tests/printer/printer_fixture.h"
#include "tests/printer/statement_forms.h"
#include "tests/support/tree_shape.h"

namespace {

namespace fs = std::filesystem;

class Scratch {
public:
    Scratch() {
        dir_ = fs::temp_directory_path() / ("vemlo_tpl_round_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "copies");
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }
    const fs::path& Dir() const { return dir_; }

private:
    fs::path dir_;
};

using vemlo_test::ParseUnder;

// A program: the identification division, then `body` as it stands.
std::string Program(const std::string& body) {
    return "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n" + body;
}

const char kData[] =
    "       DATA DIVISION.\n"
    "       WORKING-STORAGE SECTION.\n"
    "       01  A PIC X(8).\n"
    "       01  N PIC 9(4).\n";

// A program whose procedure division holds one EXEC SQL block with `sql`
// (written on one line; keep it short enough for the fixed format).
std::string SqlProgram(const std::string& sql) {
    return Program(std::string(kData) + "       PROCEDURE DIVISION.\n           EXEC SQL\n               " + sql +
                   "\n           END-EXEC.\n           STOP RUN.\n");
}

struct Case {
    const char* name;
    std::string text;
    const char* lang;
    bool syntaxError = false;  // the parser reads the text as a syntax error on purpose
    const char* printed = nullptr;  // text the printed program must hold, where the tree cannot tell
    // Printed from source, the text is not the source's on purpose: a NOTE
    // statement's text comes back as a comment line.
    bool sourceTextChanges = false;
};

std::vector<Case> Cases() {
    const std::string data = kData;
    return {
        {"file section after the data division header",
         Program("       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                 "           SELECT F ASSIGN TO \"F\".\n       DATA DIVISION.\n       FILE SECTION.\n"
                 "       FD  F.\n       01  R PIC X(80).\n       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85"},
        {"environment division right after PROGRAM-ID",
         Program("       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SOURCE-COMPUTER. X.\n" +
                 data + "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85"},
        {"GO TO DEPENDING ON",
         Program(data + "       PROCEDURE DIVISION.\n       P1.\n           GO TO P2 P3 DEPENDING ON N.\n"
                        "       P2.\n           STOP RUN.\n       P3.\n           STOP RUN.\n"),
         "ansi85"},
        {"FUNCTION arguments and a reference modification among them",
         Program(data + "       PROCEDURE DIVISION.\n           COMPUTE N = FUNCTION MAX(1, N, 3).\n"
                        "           MOVE FUNCTION UPPER-CASE(A(1:2)) TO A.\n           STOP RUN.\n"),
         "ansi85"},
        {"THRU ranges and single values",
         Program(data + "       PROCEDURE DIVISION.\n           EVALUATE N\n           WHEN 1 THRU 5\n"
                        "               MOVE 0 TO N\n           WHEN 7\n               MOVE 1 TO N\n"
                        "           END-EVALUATE.\n           STOP RUN.\n"),
         "ansi85"},
        {"ACCEPT FROM and DISPLAY UPON",
         Program("       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SPECIAL-NAMES.\n"
                 "           CONSOLE IS CNS.\n" +
                 data + "       PROCEDURE DIVISION.\n           ACCEPT A FROM DATE.\n           DISPLAY A UPON CNS.\n"
                        "           STOP RUN.\n"),
         "ansi85"},
        {"an I-O-CONTROL paragraph without clauses",
         Program("       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                 "           SELECT F ASSIGN TO \"F\".\n       I-O-CONTROL.\n       DATA DIVISION.\n"
                 "       FILE SECTION.\n       FD  F.\n       01  R PIC X(80).\n       PROCEDURE DIVISION.\n"
                 "           STOP RUN.\n"),
         "ansi85"},
        {"a data division header without sections behind a FILE-CONTROL entry's literal",
         Program("       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                 "           SELECT F ASSIGN TO 'F'.\n       DATA DIVISION.\n       PROCEDURE DIVISION.\n"
                 "           STOP RUN.\n"),
         "vsii"},
        {"a data division header without sections right after PROGRAM-ID",
         Program("       DATA DIVISION.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"), "vsii", false,
         "       PROGRAM-ID. T.\n       DATA DIVISION.\n"},
        {"a data division header without sections between two comments",
         Program("      * C1\n       DATA DIVISION.\n      * C2\n       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "vsii", false, "      * C1\n       DATA DIVISION.\n      * C2\n"},
        {"pseudo-text whose text is an equal sign, and empty pseudo-text",
         Program(data + "       PROCEDURE DIVISION.\n       P1.\n       REPLACE == = == BY ==EQUAL==\n"
                        "               ==NOT== BY ====.\n           IF N = 1 MOVE 0 TO N.\n"
                        "       REPLACE OFF.\n           STOP RUN.\n"),
         "ansi85"},
        {"a literal of doubled quotes continued where a pair would be split at the margin",
         Program(data + "       PROCEDURE DIVISION.\n           MOVE  \"" + std::string(54, '"') +
                 "\n      -    \"" + std::string(60, '"') + "\n      -    \"" + std::string(26, '"') +
                 "\" TO A.\n           STOP RUN.\n"),
         "ansi85"},
        {"the same in pseudo-text",
         Program(data + "       PROCEDURE DIVISION.\n       P1.\n       REPLACE ==\"Z\"== BY  ==\"" +
                 std::string(42, '"') + "\n      -    \"" + std::string(60, '"') + "\n      -    \"" +
                 std::string(38, '"') + "\"==.\n           MOVE \"Z\" TO A.\n       REPLACE OFF.\n           STOP RUN.\n"),
         "ansi85"},
        {"embedded SQL kept as text, over several lines",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n"
                 "                EXEC SQL DECLARE Z#T TABLE\n"
                 "                        (ACCTNO     CHAR(8)  NOT NULL,\n"
                 "                         COMMENTS   CHAR(50) NOT NULL)\n"
                 "                         END-EXEC.\n"
                 "       01  A PIC X.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "vsii", true},
        // Without the period after its END-EXEC, the marker of the INCLUDE
        // that follows would end the entry with a period of its own.
        {"an SQL block in the data division before an SQL INCLUDE whose member is missing",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n"
                 "       EXEC SQL BEGIN DECLARE SECTION END-EXEC.\n       01  A PIC X.\n"
                 "       EXEC SQL END DECLARE SECTION END-EXEC.\n       EXEC SQL INCLUDE NOSUCHMEMBER END-EXEC.\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "mf", false, "EXEC SQL INCLUDE NOSUCHMEMBER END-EXEC.\n"},
        // Text kept as it stands: a blank of it must not be printed where a
        // line ends anyway (after the line end of EXEC SQL, at the right
        // margin), or a line of blanks reads back as one more element.
        {"an SQL statement kept as text on the line after EXEC SQL, left of the indentation",
         Program(data + "       PROCEDURE DIVISION.\n       P1.\n       EXEC SQL\n           DROP TABLE IF EXISTS T\n"
                        "       END-EXEC.\n           STOP RUN.\n"),
         "mf", true},
        {"a sentence kept as text whose first line ends at the right margin",
         Program(data + "       PROCEDURE DIVISION.\n       P1.\n           DISPLAY FUNCTION TRIM(A,                            TRAILING)\n"
                        "           CALL \"X\" USING A.\n           STOP RUN.\n"),
         "vsii", true},
        // A REPLACE statement's replacement in a sentence kept as text: the
        // blanks of the text it replaced stand in front of its words, and
        // only the replacing done again when the text is read gives them.
        {"a sentence kept as text that a REPLACE of two words changed",
         Program(data + "       PROCEDURE DIVISION.\n           REPLACE ==INTO N== BY ==INTO A==.\n       P1.\n"
                        "           DIVIDE N INTO N GIVING N REDEFINES.\n           STOP RUN.\n"),
         "vsii", true},
        {"a sentence kept as text where a REPLACE of two words put in one word",
         Program(data + "       PROCEDURE DIVISION.\n           REPLACE ==INTO N== BY ==A==.\n       P1.\n"
                        "           MOVE N TO A DIVIDE N INTO N GIVING N REDEFINES.\n           STOP RUN.\n"),
         "vsii", true},
        // The replaced text ends its line: printed as the source has it, the
        // replacement's other words take no place of their own, which would
        // leave a line of blanks behind the printed text.
        {"a sentence kept as text whose replaced text of two words ends its line",
         Program(data + "       PROCEDURE DIVISION.\n           REPLACE ==TO N== BY ==TO A==.\n       P1.\n"
                        "           REDEFINES ADD 1 TO N\n           END-ADD MOVE 1 TO A.\n           STOP RUN.\n"),
         "vsii", true},
        {"the same, its period on a line of its own",
         Program(data + "       PROCEDURE DIVISION.\n           REPLACE ==TO N== BY ==TO A==.\n       P1.\n"
                        "           REDEFINES ADD 1 TO N\n           .\n           STOP RUN.\n"),
         "vsii", true},
        // Text kept as text up to the program's end: the period the parser
        // supplies there holds no text and takes no place, after a replaced
        // text or after a line of blanks.
        {"a sentence kept as text without a period, its replaced text ending the program",
         Program(data + "       PROCEDURE DIVISION.\n           REPLACE ==GIVING N== BY ==GIVING A==.\n       P1.\n"
                        "           MOVE A TO N GIVING N\n"),
         "vsii", true},
        // A replacing text that holds its match again: its words printed
        // under the printed REPLACE statement would be replaced once more.
        {"a REPLACE whose replacing text holds its match first",
         Program(data + "       PROCEDURE DIVISION.\n           REPLACE ==N== BY ==N A==.\n           DISPLAY N.\n"
                        "           STOP RUN.\n"),
         "vsii"},
        {"a REPLACE whose replacing text holds its match last",
         Program(data + "       PROCEDURE DIVISION.\n           REPLACE ==N== BY ==A N==.\n           DISPLAY N.\n"
                        "           STOP RUN.\n"),
         "vsii"},
        {"a REPLACE of two words whose replacing text holds them, the match over two lines",
         Program(data + "       PROCEDURE DIVISION.\n           REPLACE ==A N== BY ==A N A==.\n           DISPLAY A\n"
                        "               N.\n           STOP RUN.\n"),
         "vsii"},
        {"a sentence kept as text without a period, a line of blanks ending the program",
         Program(data + "       PROCEDURE DIVISION.\n       P1.\n           MOVE 1\n           \n"), "vsii", true},
        // A syntax error as the first word after the procedure division
        // header, in area A or B, before any paragraph or sentence.
        {"a syntax error in area A right after the procedure division header",
         Program(data + "       PROCEDURE DIVISION.\n       REDEFINES P1.\n           MOVE 1 TO A.\n       P2.\n"
                        "           STOP RUN.\n"),
         "vsii", true},
        {"a syntax error in area B right after the procedure division header",
         Program(data + "       PROCEDURE DIVISION.\n           TO.\n           MOVE 1 TO A.\n"), "vsii", true},
        // The file-control entries print on the line after the section
        // header when the paragraph has no header of its own: no blank line
        // goes into the text of an error there.
        {"a syntax error right after the INPUT-OUTPUT SECTION header",
         Program("       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       TO P1.\n" + data +
                 "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n"),
         "vsii", true},
        // The configuration and file sections print what they hold on the
        // line after the header in front of them when they have no header of
        // their own, for the same reason.
        {"a syntax error right after the ENVIRONMENT DIVISION header",
         Program("       ENVIRONMENT DIVISION.\n       TO P1.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                 "           SELECT F ASSIGN TO \"F\".\n" + data + "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n"),
         "vsii", true},
        {"a syntax error right after the CONFIGURATION SECTION header",
         Program("       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       TO P1.\n"
                 "       SOURCE-COMPUTER. X.\n" + data + "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n"),
         "vsii", true},
        {"a syntax error right after the DATA DIVISION header",
         Program("       DATA DIVISION.\n       TO P1.\n       WORKING-STORAGE SECTION.\n       01  A PIC X(8).\n"
                 "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n"),
         "vsii", true},
        {"a syntax error right after the FILE SECTION header",
         Program("       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                 "           SELECT F ASSIGN TO \"F\".\n       DATA DIVISION.\n       FILE SECTION.\n"
                 "       TO P1.\n       FD  F.\n       01  R PIC X.\n       WORKING-STORAGE SECTION.\n"
                 "       01  A PIC X(8).\n       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n"),
         "vsii", true},
        // A division, section or paragraph whose header the parse supplies
        // absent starts no line of its own: what it holds goes on the line
        // after the text in front of it, with no blank line between that
        // would go into the text of an error there.
        {"a syntax error right after PROGRAM-ID, the environment division's headers absent",
         Program("           SELECT\n       SECTION.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"), "vsii", true,
         "       PROGRAM-ID. T.\n           SELECT"},
        {"a syntax error with a blank line behind a SOURCE-COMPUTER paragraph without headers, comments around",
         Program("      * C1\n       SOURCE-COMPUTER. X.\n      * C2\n           SELECT\n\n       SECTION.\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "vsii", true, "       SOURCE-COMPUTER. X.\n      * C2\n           SELECT"},
        {"a FILE-CONTROL header right after the ENVIRONMENT DIVISION header, a comment in front",
         Program("       ENVIRONMENT DIVISION.\n      * C1\n       FILE-CONTROL.\n           SELECT F ASSIGN TO \"F\".\n"
                 "       DATA DIVISION.\n       FILE SECTION.\n       FD  F.\n       01  R PIC X(80).\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "vsii", false, "       ENVIRONMENT DIVISION.\n      * C1\n       FILE-CONTROL.\n           SELECT F"},
        {"a FILE-CONTROL header without entries between the INPUT-OUTPUT SECTION and I-O-CONTROL headers",
         Program("       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n       I-O-CONTROL.\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "vsii", false, "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n       I-O-CONTROL.\n"},
        {"an I-O-CONTROL paragraph right after the ENVIRONMENT DIVISION header",
         Program("       ENVIRONMENT DIVISION.\n       I-O-CONTROL.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "vsii", false, "       ENVIRONMENT DIVISION.\n       I-O-CONTROL.\n"},
        // The identification division has no slot for an error: its words
        // print as text in front of PROGRAM-ID, a comment between two errors
        // in its place.
        {"a syntax error right after the IDENTIFICATION DIVISION header",
         "       IDENTIFICATION DIVISION.\n       TO P1.\n       PROGRAM-ID. T.\n" + data +
             "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n",
         "vsii", true},
        {"two syntax errors and a comment right after the IDENTIFICATION DIVISION header",
         "       IDENTIFICATION DIVISION.\n       TO P1.\n      * BETWEEN\n       REDEFINES P2 P3.\n"
         "       PROGRAM-ID. T.\n" + data + "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n",
         "vsii", true, "BETWEEN\n       REDEFINES"},
        {"a syntax error right after the IDENTIFICATION DIVISION header of a program after END PROGRAM",
         Program("       PROCEDURE DIVISION.\n           STOP RUN.\n       END PROGRAM T.\n"
                 "       IDENTIFICATION DIVISION.\n       TO P1.\n       PROGRAM-ID. U.\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n       END PROGRAM U.\n"),
         "vsii", true},
        // An error among the paragraphs after PROGRAM-ID (a line in area A
        // that is no paragraph) has no slot either: its words print as text
        // behind the division's paragraphs.
        {"a syntax error among the paragraphs after PROGRAM-ID",
         Program("       AUTHOR. ME.\n       TO P1.\n" + data + "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n"),
         "vsii", true},
        {"a line without a period among the paragraphs after PROGRAM-ID, the ENVIRONMENT DIVISION header after it",
         Program("       AUTHOR. ME.\n       Message expected for above statement: OBSOLETE\n"
                 "       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SOURCE-COMPUTER. X.\n" + data +
                 "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n"),
         "ansi85", true},
        {"two syntax errors and a comment after PROGRAM-ID",
         Program("       TO P1.\n      * BETWEEN\n       REDEFINES P2 P3.\n" + data +
                 "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n"),
         "vsii", true, "TO P1.\n      * BETWEEN\n       REDEFINES"},
        {"a comment after PROGRAM-ID, two syntax errors and a comment behind it",
         Program("      * AHEAD\n       TO P1.\n      * BETWEEN\n       REDEFINES P2 P3.\n      * BEHIND\n" + data +
                 "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n"),
         "vsii", true, "AHEAD\n       TO P1.\n      * BETWEEN\n       REDEFINES P2 P3.\n      * BEHIND"},
        {"a syntax error after a REPLACE statement behind PROGRAM-ID, and a second one",
         Program("       REPLACE OFF.\n       TO P1.\n       REDEFINES P2 P3.\n" + data +
                 "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n"),
         "vsii", true},
        {"a syntax error after PROGRAM-ID of a first program without the division header",
         "       PROGRAM-ID. T.\n       TO P1.\n" + data + "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n",
         "vsii", true},
        {"a syntax error after PROGRAM-ID of a nested program",
         Program(data + "       PROCEDURE DIVISION.\n           STOP RUN.\n       IDENTIFICATION DIVISION.\n"
                        "       PROGRAM-ID. U.\n       TO P1.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"
                        "       END PROGRAM U.\n       END PROGRAM T.\n"),
         "vsii", true},
        // A nonnumeric literal continued on the next line among the words of
        // a syntax error continues as the source had it: without the
        // continuation line's hyphen it would read as other words.
        {"a continued literal in a syntax error right after the IDENTIFICATION DIVISION header",
         "       IDENTIFICATION DIVISION.\n       BADWORD \"LIT\n      -    \"ERAL\" X.\n       PROGRAM-ID. T.\n" +
             data + "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n",
         "ansi85", true},
        {"a continued literal in a syntax error after PROGRAM-ID",
         Program("       BADWORD \"LIT\n      -    \"ERAL\" X.\n" + data +
                 "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n"),
         "ansi85", true},
        {"a continued literal in a syntax error right after the DATA DIVISION header",
         Program("       DATA DIVISION.\n       BADWORD \"LIT\n      -    \"ERAL\" X.\n"
                 "       WORKING-STORAGE SECTION.\n       01  A PIC X(8).\n"
                 "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n"),
         "ansi85", true},
        {"a continued literal in a sentence kept as text",
         Program(data + "       PROCEDURE DIVISION.\n           BADWORD \"LIT\n      -    \"ERAL\" X.\n"
                        "           MOVE 1 TO A.\n"),
         "ansi85", true},
        // An error among the I-O-CONTROL paragraph's clauses has no slot in
        // their list: its words print as text where they stood among the
        // clauses.
        {"a syntax error as the only clause of the I-O-CONTROL paragraph",
         Program("       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                 "           SELECT F ASSIGN TO \"F\".\n       I-O-CONTROL.\n           XXXXX053.\n"
                 "       DATA DIVISION.\n       FILE SECTION.\n       FD  F.\n       01  R PIC X.\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85", true},
        {"a syntax error behind a clause of the I-O-CONTROL paragraph",
         Program("       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                 "           SELECT F ASSIGN TO \"F\".\n       I-O-CONTROL.\n           SAME RECORD AREA FOR F.\n"
                 "           XXXXX053.\n       DATA DIVISION.\n       FILE SECTION.\n       FD  F.\n"
                 "       01  R PIC X.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85", true},
        {"a syntax error in front of a clause of the I-O-CONTROL paragraph",
         Program("       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                 "           SELECT F ASSIGN TO \"F\".\n       I-O-CONTROL.\n           XXXXX053.\n"
                 "           SAME RECORD AREA FOR F.\n       DATA DIVISION.\n       FILE SECTION.\n       FD  F.\n"
                 "       01  R PIC X.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85", true},
        {"two syntax errors between clauses of the I-O-CONTROL paragraph",
         Program("       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                 "           SELECT F ASSIGN TO \"F\".\n       I-O-CONTROL.\n           SAME SORT AREA FOR F.\n"
                 "           XXXXX053.\n           YYYYY ZZZZZ.\n           SAME RECORD AREA FOR F.\n"
                 "       DATA DIVISION.\n       FILE SECTION.\n       FD  F.\n"
                 "       01  R PIC X.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85", true},
        // A syntax error among a data entry's clauses prints where it stood
        // among them: in front of the first, it would read as an error at
        // that clause's keyword.
        {"a data entry whose error stands between two of its clauses",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01  G.\n"
                 "           03  E PIC X(4) VALUE VALUE\n               \"ABCD\".\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85", true},
        {"a data entry whose error stands behind its clauses written in another order than the template's",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n"
                 "       01  E VALUE 1 PIC 9 USAGE DISPLAY REDEFINES.\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85", true},
        // Printed behind the template's last clause, the error's word would
        // join that clause's words (a second value, a count's TIMES).
        {"a data entry whose unknown word stands behind clauses the template prints VALUE last of",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n"
                 "       01  E VALUE \"A\" PIC X(8) ZORKW.\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "vsii", true},
        {"a data entry whose unknown word stands behind clauses the template prints OCCURS last of",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n"
                 "       01  E OCCURS 4 PIC S9(4) ZORKW.\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "vsii", true},
        {"a data entry whose error stands in front of its clauses",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n"
                 "       01  E REDEFINES PIC 9 VALUE 1.\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85", true},
        // Printed behind the clause in front of it, the error's glued words
        // (S9(18)) lie left of the text printed and go to a line of their
        // own, as one word.
        {"a data entry whose error of glued words stands between two of its clauses",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n"
                 "       77  SUB-COMP3    PICTURE PICTURE S9(18) VALUE 49   COMPUTATIONAL.\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85", true},
        // Indented as deep as it goes, the CALL fills its line up to the
        // right margin: its USING list starts on the next line, its items
        // aligned there.
        {"a list that would start at the right margin of a deeply indented line",
         Program(data + "       PROCEDURE DIVISION.\n" + [] {
             std::string ifs;
             for (int i = 0; i < 20; ++i) ifs += "           IF N = 1\n";
             return ifs;
         }() + "           CALL 'PPPPPPPPPPPPPPPPPP' USING A N\n           .\n           STOP RUN.\n"),
         "ansi85"},
        // C10 to C12 are the channels, not user words.
        {"the channels C10, C11 and C12 in SPECIAL-NAMES",
         Program("       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SPECIAL-NAMES.\n"
                 "           C10 IS CH-TEN C11 IS CH-ELEVEN\n           C12 IS CH-TWELVE.\n" +
                 data + "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "vsii"},
        // A paragraph without clauses ends with the period of its header.
        {"paragraphs of the configuration section without clauses",
         Program("       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SOURCE-COMPUTER.\n"
                 "       OBJECT-COMPUTER.\n       SPECIAL-NAMES.\n" +
                 data + "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "mf"},
        // The data name of the header's RETURNING or GIVING phrase is all
        // the tree holds of it.
        {"a procedure division header with USING and RETURNING",
         Program(data + "       LINKAGE SECTION.\n       01  L PIC X(8).\n"
                        "       PROCEDURE DIVISION USING L RETURNING N.\n           GOBACK.\n"),
         "mf"},
        // The leading option of a CICS command prints its own keyword.
        {"CICS ADDRESS SET",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01  P USAGE POINTER.\n"
                 "       LINKAGE SECTION.\n       01  L PIC X(80).\n       PROCEDURE DIVISION.\n"
                 "           EXEC CICS ADDRESS SET(ADDRESS OF L) USING(P) END-EXEC.\n           STOP RUN.\n"),
         "vsii"},
        // MAP after other options and RESP among the items of ASSIGN: both
        // print in the form the tree holds.
        {"CICS SEND MAP and ASSIGN RESP after other options",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01  D PIC X(80).\n"
                 "       01  R PIC S9(8) COMP.\n       PROCEDURE DIVISION.\n"
                 "           EXEC CICS SEND MAPSET('S1') FROM(D) MAP('M1') END-EXEC.\n"
                 "           EXEC CICS ASSIGN RESP(R) APPLID(D) NOHANDLE END-EXEC.\n           STOP RUN.\n"),
         "vsii"},
        // SQL statements whose keywords come from a clause node of their own
        // (FROM, the parentheses of a column list or of a query, TO).
        {"SQL DELETE FROM a table", SqlProgram("DELETE FROM EMP WHERE EMP_NO > :N"), "mf"},
        {"SQL concatenation, its bars touching the operands or not",
         SqlProgram("SELECT 'A' || B||:A INTO :A FROM T"), "mf"},
        {"SQL DELETE at a cursor", SqlProgram("DELETE FROM EMP WHERE CURRENT OF C1"), "mf"},
        {"SQL INSERT with a column list", SqlProgram("INSERT INTO EMP (EMP_NO, EMP_NAME) VALUES (:N, :A)"), "mf"},
        {"SQL INSERT of rows of one value, in parentheses and bare", SqlProgram("INSERT INTO EMP VALUES (:N), 5, (:A, 6)"),
         "mf"},
        {"SQL SELECT from a query in parentheses", SqlProgram("SELECT B INTO :A FROM (SELECT B FROM T) X"), "mf"},
        {"SQL CONNECT TO DEFAULT", SqlProgram("CONNECT TO DEFAULT"), "mf"},
        {"SQL CONNECT TO a server with a name and a user", SqlProgram("CONNECT TO 'DB' AS 'C' USER 'U'"), "mf"},
        {"SQL DISCONNECT a connection", SqlProgram("DISCONNECT 'C'"), "mf"},
        {"SQL DESCRIBE INPUT", SqlProgram("DESCRIBE INPUT P USING SQL DESCRIPTOR D"), "mf"},
        {"SQL DESCRIBE OUTPUT", SqlProgram("DESCRIBE P USING SQL DESCRIPTOR D"), "mf"},
        {"SQL SET DESCRIPTOR COUNT", SqlProgram("SET DESCRIPTOR D :N = COUNT"), "mf"},
        {"SQL SET CONCURRENCY", SqlProgram("SET CONCURRENCY LOCKCC"), "mf"},
        {"SQL SET SCROLLOPTION", SqlProgram("SET SCROLLOPTION FAST FORWARD"), "mf"},
        // FOR stands before INITIAL; the table of destinations keeps its
        // INDEXED BY.
        {"a CD FOR INITIAL INPUT, and a CD whose destination table is INDEXED BY",
         Program("       DATA DIVISION.\n       COMMUNICATION SECTION.\n       CD  CI FOR INITIAL INPUT.\n"
                 "       01  CI-REC PIC X(80).\n       CD  CO FOR OUTPUT\n"
                 "           DESTINATION TABLE OCCURS 2 TIMES INDEXED BY DX.\n       01  CO-REC PIC X(80).\n"
                 "       CD  CX INITIAL I-O.\n       01  CX-REC PIC X(80).\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85"},
        // The comma between the words of a replacement text stays: T (1, 2)
        // run together would be T (12).
        {"COPY REPLACING by words with commas between them",
         Program("       PROCEDURE DIVISION.\n           COPY NOSUCHMEMBER REPLACING XX BY T (1, 2).\n"
                 "           COPY NOSUCHMEMBER REPLACING XX BY ==T (1, 2)==.\n"
                 "           COPY NOSUCHMEMBER REPLACING XX BY T (I, J).\n"
                 "           COPY NOSUCHMEMBER REPLACING XX BY ==A; B==.\n           STOP RUN.\n"),
         "ansi85", false, "REPLACING XX BY T (1, 2).\n"},
        // A REPLACE statement between the clauses of an entry holds for the
        // text after it: it prints where the source has it, and the period
        // that follows it (the entry's, the sentence's) stays apart from its
        // own, or ".." reads as one more word of it.
        {"REPLACE statements between the clauses of data entries, alone, two in a row and with REPLACE OFF",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01  A\n"
                 "           REPLACE ==QQ== BY ==QQ==.\n           PIC X.\n       01  B\n"
                 "           REPLACE ==QQ== BY ==QQ==.\n           PIC X\n           REPLACE OFF.\n"
                 "           VALUE \"B\".\n       01  C PIC X\n           REPLACE ==QQ== BY ==QQ==.\n"
                 "           REPLACE ==RR== BY ==RR==.\n           VALUE \"C\".\n       01  D PIC X\n"
                 "           REPLACE OFF.\n           .\n       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85"},
        {"REPLACE statements in a SELECT entry, a file description and the configuration section",
         Program("       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SOURCE-COMPUTER. X1.\n"
                 "           REPLACE ==QQ== BY ==QQ==.\n       OBJECT-COMPUTER. X2.\n       SPECIAL-NAMES.\n"
                 "           REPLACE OFF.\n           CONSOLE IS CRT.\n       INPUT-OUTPUT SECTION.\n"
                 "       FILE-CONTROL.\n           SELECT F ASSIGN TO \"F\"\n           REPLACE ==QQ== BY ==QQ==.\n"
                 "           ORGANIZATION IS SEQUENTIAL.\n       DATA DIVISION.\n       FILE SECTION.\n"
                 "       FD  F\n           REPLACE ==QQ== BY ==QQ==.\n           LABEL RECORDS STANDARD.\n"
                 "       01  R PIC X.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85"},
        {"REPLACE and REPLACE OFF around each statement of one sentence",
         Program(data + "       PROCEDURE DIVISION.\n           REPLACE ==N== BY ==A==.\n           MOVE N TO A\n"
                        "           REPLACE OFF.\n           REPLACE ==N== BY ==A==.\n           MOVE N TO A\n"
                        "           REPLACE OFF.\n           .\n           STOP RUN.\n"),
         "ansi85"},
        // The sign of a screen entry's LINE and COLUMN is "-" (there is no
        // MINUS).
        {"a screen entry's LINE and COLUMN with a plus and a minus sign",
         Program("       DATA DIVISION.\n       SCREEN SECTION.\n       01  S1.\n"
                 "           05  LINE - 1 COL - 2 VALUE \"A\".\n           05  LINE + 1 COL PLUS 3 VALUE \"B\".\n"
                 "       PROCEDURE DIVISION.\n           DISPLAY S1.\n           STOP RUN.\n"),
         "mf"},
        // WITH is a clause of its own; NO ADVANCING prints no second one.
        {"DISPLAY at a line and column with and without WITH before NO ADVANCING",
         Program(data + "       PROCEDURE DIVISION.\n           DISPLAY A LINE 1 COLUMN 1 WITH NO ADVANCING.\n"
                        "           DISPLAY A LINE 2 COLUMN 1 NO ADVANCING.\n           DISPLAY A WITH NO ADVANCING.\n"
                        "           DISPLAY A NO ADVANCING.\n           STOP RUN.\n"),
         "mf"},
        // The text of a syntax error goes on past a comment line or a blank
        // line at the start of a line, with no line of blanks of its own.
        {"an entry with no period before a comment line and the next entry",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n       01 B PIC 9\n"
                 "      * comment\n       01 C PIC 9.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85", true},
        {"an entry with no period before a blank line and the next entry",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n       01 B PIC 9\n"
                 "\n       01 C PIC 9.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85", true},
        // The words of a syntax error take the source's columns: one left
        // of the text printed goes to a line of its own, and the items the
        // source wrote glued to it follow it there as one word (A(1)), not
        // each on a line of its own, where they read back as other words.
        {"a syntax error whose glued words start left of where the entry prints them",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01  G.\n"
                 "       03 E A(1) PIC X.\n       03 F A(1)B(2) PIC X.\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "ansi85", true},
    };
}

// Prints the tree of `c` through the templates, parses the printed text
// again and compares the two trees; the second parse gives no message the
// first did not (a clause printed twice reads back to the same tree, but
// with "... is set more than once").
void ExpectRoundTrip(const Case& c, const Scratch& scratch) {
    std::vector<std::string> firstMessages, secondMessages;
    DovExpr* first = ParseUnder(scratch.Write("in.cbl", c.text), c.lang, scratch.Dir() / "copies", &firstMessages);
    ASSERT_NE(first, nullptr) << c.text;
    const std::vector<std::string> before = vemlo_test::TreeShape(first);
    // A case the parser does not read tests nothing of the printer.
    if (!c.syntaxError) {
        for (const std::string& line : before)
            EXPECT_EQ(line.find("SYNTAX_ERROR"), std::string::npos) << c.text;
    }
    VString text;
    DovTokenList messages;
    DovPrettyPrinterImpl printer;
    ASSERT_EQ(printer.PrintToString(text, first, &messages), 0);
    delete first;
    if (c.printed) {
        EXPECT_NE(std::string(text.CStr()).find(c.printed), std::string::npos) << text.CStr();
    }
    for (const DovToken* m : messages)
        EXPECT_EQ(std::string(m->image.CStr()).find("must not be NULL"), std::string::npos) << m->image.CStr();
    DovExpr* second =
        ParseUnder(scratch.Write("out.cbl", text.CStr()), c.lang, scratch.Dir() / "copies", &secondMessages);
    if (!second) {
        ADD_FAILURE() << "the printed text does not parse:\n" << text.CStr();
        return;
    }
    for (const std::string& m : secondMessages) {
        const auto known = std::find(firstMessages.begin(), firstMessages.end(), m);
        EXPECT_NE(known, firstMessages.end()) << "new message: " << m << "\nprinted:\n" << text.CStr();
        if (known != firstMessages.end()) firstMessages.erase(known);
    }
    const std::vector<std::string> after = vemlo_test::TreeShape(second);
    delete second;
    EXPECT_EQ(vemlo_test::ShapeDifference(before, after), "") << "printed:\n" << text.CStr();
}

// A sentence with a syntax error keeps its tokens as text; every keyword
// pair that the parser reads as one token, and every operator made of two
// characters, is printed in that text as its words, the way the source
// spells it, and never as the token's name or debug form. The printed
// program parses back to an equal tree, and printed from source it comes
// back byte for byte.
TEST(TemplateRoundTrip, TokensReadAsOneInsideASyntaxErrorPrintAsTheirWords) {
    DovInstallGrammar();
    Scratch scratch;
    const std::string data = kData;
    const Case cases[] = {
        {"keyword pairs and operators in a sentence in error",
         Program(data + "       PROCEDURE DIVISION.\n"
                        "           DISPLAY A ) NEXT SENTENCE EXIT PERFORM WITH DATA N * * 2\n"
                        "               N > = 1 N < = 1 N < > 1 N <> 1 N ** 2 N >= 1 N <= 1\n"
                        "               FILE SECTION INPUT-OUTPUT SECTION\n"
                        "               ENVIRONMENT DIVISION DATA DIVISION.\n"
                        "           IF N = 1 NEXT  SENTENCE ELSE MOVE 1 TO .\n"
                        "           STOP RUN.\n"),
         "mf", true},
        {"SQL keyword pairs in an SQL statement in error",
         SqlProgram("DECLARE C1 CURSOR ) WITH HOLD WITH RETURN FOR SELECT B FROM T"), "mf", true},
    };
    const char* words[] = {"NEXT SENTENCE", "EXIT PERFORM", "WITH DATA", "N * * 2", "N > = 1", "N < = 1",
                           "N < > 1", "N <> 1", "N ** 2", "N >= 1", "N <= 1", "1 FILE SECTION",
                           "INPUT-OUTPUT SECTION", "ENVIRONMENT DIVISION DATA DIVISION.", "NEXT SENTENCE ELSE",
                           "WITH HOLD", "WITH RETURN"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRoundTrip(c, scratch);
        for (int fromSource : {0, 1}) {
            DovExpr* root = ParseUnder(scratch.Write("in.cbl", c.text), c.lang, scratch.Dir() / "copies");
            ASSERT_NE(root, nullptr);
            VString text;
            DovTokenList messages;
            DovPrettyPrinterImpl printer;
            printer.gen_src = fromSource;
            EXPECT_EQ(printer.PrintToString(text, root, &messages), 0);
            delete root;
            const std::string printed = text.CStr();
            if (fromSource) {
                EXPECT_EQ(printed, c.text);
                continue;
            }
            for (const char* word : words) {
                if (c.text.find(word) == std::string::npos) continue;
                EXPECT_NE(printed.find(word), std::string::npos) << word << " in\n" << printed;
            }
            for (const char* name : {"posn=", "RW_", "OP_", "STK_", "_DIVISION", "_SECTION"})
                EXPECT_EQ(printed.find(name), std::string::npos) << name << " in\n" << printed;
        }
    }
}

TEST(TemplateRoundTrip, EachConstructParsesBackToAnEqualTree) {
    DovInstallGrammar();
    Scratch scratch;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        ExpectRoundTrip(c, scratch);
    }
}

// A program whose IDENTIFICATION DIVISION header is left out: printed
// through the templates, its text starts with PROGRAM-ID on the first line,
// with no blank line in front.
TEST(TemplateRoundTrip, AProgramWithoutItsIdentificationHeaderStartsOnTheFirstLine) {
    DovInstallGrammar();
    Scratch scratch;
    std::vector<std::string> messages;
    DovExpr* root = vemlo_test::ParseSorted(
        scratch.Write("noid.cbl", "       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"), "vsii",
        scratch.Dir() / "copies", messages);
    ASSERT_NE(root, nullptr);
    const std::string printed = vemlo_test::PrintQuietly(root, 0);
    EXPECT_EQ(printed.substr(0, printed.find('\n')), "       PROGRAM-ID. T.") << printed;
    delete root;
}

// Every statement with every optional phrase it takes and its explicit
// terminator (tests/printer/statement_forms.h), printed through the
// templates and parsed again: a template that leaves a phrase or the
// terminator out (END-DISPLAY and the exception phrases of DISPLAY were once
// lost so) or prints a keyword the grammar does not read gives another tree.
// Statements of the report writer, of the communication section and of
// declaratives stand in programs of their own.
std::vector<Case> StatementForms() {
    std::vector<Case> cases;
    for (const vemlo_test::StatementForm& f : vemlo_test::StatementForms())
        cases.push_back({f.name, vemlo_test::StatementProgram(f.statements), f.lang});
    // Every clause of FILE-CONTROL the grammar reads, in the entries of
    // files of each kind.
    cases.push_back(
        {"FILE-CONTROL with every clause",
         Program("       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SPECIAL-NAMES.\n"
                 "           ALPHABET ALPH IS NATIVE.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                 "           SELECT OPTIONAL F1 ASSIGN TO \"F1\"\n"
                 "               ORGANIZATION IS INDEXED ACCESS MODE IS DYNAMIC\n"
                 "               RECORD KEY IS K1\n"
                 "               ALTERNATE RECORD KEY IS K2 WITH DUPLICATES\n"
                 "               ALTERNATE RECORD KEY IS K3 SUPPRESS WHEN \"X\"\n"
                 "               FILE STATUS IS FS FS2\n"
                 "               LOCK MODE IS MANUAL WITH LOCK ON MULTIPLE RECORDS\n"
                 "               PASSWORD IS PW\n"
                 "               RESERVE 2 AREAS.\n"
                 "           SELECT NOT OPTIONAL F2 ASSIGN TO DISK \"F2\"\n"
                 "               ORGANIZATION IS RELATIVE ACCESS MODE IS RANDOM\n"
                 "               RELATIVE KEY IS N\n"
                 "               LOCK MODE IS EXCLUSIVE\n"
                 "               RESERVE NO ALTERNATE AREAS.\n"
                 "           SELECT F3 ASSIGN TO EXTERNAL F3NAME\n"
                 "               LINE SEQUENTIAL\n"
                 "               LOCK MODE IS AUTOMATIC WITH LOCK ON RECORDS\n"
                 "               PADDING CHARACTER IS \"*\"\n"
                 "               RECORD DELIMITER IS STANDARD-1.\n"
                 "           SELECT F4 ASSIGN TO DYNAMIC F4NAME\n"
                 "               ORGANIZATION IS RECORD SEQUENTIAL\n"
                 "               ACCESS MODE IS SEQUENTIAL\n"
                 "               LOCK MODE AUTOMATIC WITH LOCK ON\n"
                 "               RECORD DELIMITER IS ALPH\n"
                 "               RESERVE 3 AREA.\n"
                 "           SELECT F5 ASSIGN TO PRINTER\n"
                 "               ORGANIZATION BINARY SEQUENTIAL.\n"
                 "           SELECT F6 ASSIGN KEYBOARD.\n"
                 "           SELECT F7 ASSIGN TO DISPLAY.\n"
                 "           SELECT F8 ASSIGN TO DISK FROM F4NAME\n"
                 "               ORGANIZATION INDEXED\n"
                 "               RECORD KEY IS SK = K8A + K8B.\n"
                 "           SELECT F9 ASSIGN TO LINE ADVANCING \"LP\"\n"
                 "               SEQUENTIAL.\n"
                 "           SELECT F10 ASSIGN TO INPUT \"I\" \"J\".\n"
                 "           SELECT F11 ASSIGN TO MULTIPLE REEL \"T\".\n"
                 "           SELECT F12 ASSIGN TO PRINTER-1.\n"
                 "           SELECT SRT ASSIGN TO \"W\" SORT STATUS IS FS.\n"
                 "       DATA DIVISION.\n       FILE SECTION.\n"
                 "       FD  F1.\n       01  R1.\n           05  K1 PIC X(4).\n           05  K2 PIC X(4).\n"
                 "           05  K3 PIC X(4).\n"
                 "       FD  F2.\n       01  R2 PIC X(10).\n       FD  F3.\n       01  R3 PIC X(10).\n"
                 "       FD  F4.\n       01  R4 PIC X(10).\n       FD  F5.\n       01  R5 PIC X(10).\n"
                 "       FD  F6.\n       01  R6 PIC X(10).\n       FD  F7.\n       01  R7 PIC X(10).\n"
                 "       FD  F8.\n       01  R8.\n           05  K8A PIC X(4).\n           05  K8B PIC X(4).\n"
                 "       FD  F9.\n       01  R9 PIC X(10).\n       FD  F10.\n       01  R10 PIC X(10).\n"
                 "       FD  F11.\n       01  R11 PIC X(10).\n       FD  F12.\n       01  R12 PIC X(10).\n"
                 "       SD  SRT.\n       01  RS PIC X(10).\n"
                 "       WORKING-STORAGE SECTION.\n       01  FS PIC XX.\n       01  FS2 PIC X(6).\n"
                 "       01  PW PIC X(8).\n       01  N PIC 9(4).\n       01  F3NAME PIC X(20).\n"
                 "       01  F4NAME PIC X(20).\n       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "mf"});
    cases.push_back(
        {"declaratives: USE AFTER ERROR and EXCEPTION, USE FOR DEBUGGING",
         Program("       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n"
                 "       SOURCE-COMPUTER. X WITH DEBUGGING MODE.\n       INPUT-OUTPUT SECTION.\n"
                 "       FILE-CONTROL.\n           SELECT SQF ASSIGN TO \"S\".\n       DATA DIVISION.\n"
                 "       FILE SECTION.\n       FD  SQF.\n       01  SR PIC X(80).\n       PROCEDURE DIVISION.\n"
                 "       DECLARATIVES.\n       D1 SECTION.\n           USE AFTER STANDARD ERROR PROCEDURE ON SQF.\n"
                 "       D1P.\n           EXIT.\n       D2 SECTION.\n"
                 "           USE AFTER STANDARD EXCEPTION PROCEDURE ON INPUT.\n       D2P.\n           EXIT.\n"
                 "       D3 SECTION.\n           USE FOR DEBUGGING ON ALL PROCEDURES.\n       D3P.\n"
                 "           EXIT.\n       END DECLARATIVES.\n       M SECTION.\n       P1.\n"
                 "           STOP RUN.\n"),
         "ansi85"});
    cases.push_back(
        {"the report writer: INITIATE, GENERATE, TERMINATE, SUPPRESS, USE BEFORE REPORTING",
         Program("       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                 "           SELECT PRF ASSIGN TO \"P\".\n       DATA DIVISION.\n       FILE SECTION.\n"
                 "       FD  PRF REPORT RPT.\n       WORKING-STORAGE SECTION.\n       01  N PIC 9(4).\n"
                 "       REPORT SECTION.\n       RD  RPT PAGE LIMIT IS 60 LINES HEADING 1 FIRST DETAIL 3.\n"
                 "       01  DL TYPE IS DETAIL LINE PLUS 1.\n           05  COLUMN 1 PIC 9(4) SOURCE N.\n"
                 "       PROCEDURE DIVISION.\n       DECLARATIVES.\n       D1 SECTION.\n"
                 "           USE BEFORE REPORTING DL.\n       D1P.\n           SUPPRESS PRINTING.\n"
                 "       END DECLARATIVES.\n       M SECTION.\n       P1.\n           OPEN OUTPUT PRF.\n"
                 "           INITIATE RPT.\n           GENERATE DL.\n           GENERATE RPT.\n"
                 "           TERMINATE RPT.\n           CLOSE PRF.\n           STOP RUN.\n"),
         "ansi85"});
    cases.push_back(
        {"the communication statements: ENABLE, RECEIVE, ACCEPT MESSAGE COUNT, SEND (WITH an end indicator too), "
         "PURGE, DISABLE",
         Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01  A PIC X(80).\n"
                 "       COMMUNICATION SECTION.\n       CD  CI FOR INPUT\n           SYMBOLIC QUEUE IS Q1\n"
                 "           MESSAGE COUNT IS MC.\n       CD  CO FOR OUTPUT\n"
                 "           DESTINATION COUNT IS DC\n           TEXT LENGTH IS TL\n"
                 "           STATUS KEY IS SK\n           SYMBOLIC DESTINATION IS SD1.\n"
                 "       PROCEDURE DIVISION.\n       P1.\n           ENABLE INPUT TERMINAL CI WITH KEY \"K\".\n"
                 "           RECEIVE CI MESSAGE INTO A NO DATA CONTINUE\n"
                 "               WITH DATA CONTINUE END-RECEIVE.\n           ACCEPT CI MESSAGE COUNT.\n"
                 "           SEND CO FROM A WITH EMI AFTER ADVANCING 2 LINES.\n"
                 "           SEND CO FROM A WITH A.\n           PURGE CO.\n"
                 "           DISABLE OUTPUT CO WITH KEY \"K\".\n           STOP RUN.\n"),
         "ansi85"});
    cases.push_back(
        {"split keys, LOCK ON RECORDS, REPORT IS and REPORTS ARE",
         Program("       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                 "           SELECT IXF ASSIGN TO \"I\" ORGANIZATION IS INDEXED\n"
                 "               RECORD KEY IS K1 = IXA IXB IXC\n"
                 "               ALTERNATE RECORD KEY IS K2 = IXA + IXB\n"
                 "               LOCK MODE IS MANUAL WITH LOCK ON MULTIPLE RECORDS.\n"
                 "           SELECT IYF ASSIGN TO \"J\" ORGANIZATION IS INDEXED\n"
                 "               RECORD KEY IS K3 = IYA ALSO IYB IYC\n"
                 "               LOCK MODE IS AUTOMATIC WITH LOCK ON RECORDS.\n"
                 "           SELECT PRF ASSIGN TO \"P\".\n"
                 "           SELECT PRG ASSIGN TO \"Q\".\n"
                 "       DATA DIVISION.\n       FILE SECTION.\n"
                 "       FD  IXF.\n       01  IXR.\n           05  IXA PIC X.\n           05  IXB PIC X.\n"
                 "           05  IXC PIC X.\n"
                 "       FD  IYF.\n       01  IYR.\n           05  IYA PIC X.\n           05  IYB PIC X.\n"
                 "           05  IYC PIC X.\n"
                 "       FD  PRF REPORT IS RPT.\n       FD  PRG REPORTS ARE RPT RPU.\n"
                 "       REPORT SECTION.\n       RD  RPT.\n       RD  RPU.\n"
                 "       PROCEDURE DIVISION.\n           STOP RUN.\n"),
         "mf"});
    cases.push_back({"PERFORM TIMES with a 78-level constant",
                     Program("       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       78  N-TIMES VALUE 3.\n"
                             "       01  N PIC 9(4).\n       PROCEDURE DIVISION.\n"
                             "           PERFORM N-TIMES TIMES\n               ADD 1 TO N\n           END-PERFORM.\n"
                             "           STOP RUN.\n"),
                     "mf"});
    const std::string data =
        "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01  A PIC X(8).\n       01  N PIC 9(4).\n";
    cases.push_back({"EXHIBIT NAMED, ON with AND EVERY, UNTIL and ELSE",
                     Program(data + "       PROCEDURE DIVISION.\n           EXHIBIT NAMED A N.\n"
                                    "           ON 2 AND EVERY 3 UNTIL 10\n               MOVE 1 TO N\n"
                                    "           ELSE\n               MOVE 2 TO N.\n           STOP RUN.\n"),
                     "osvs"});
    cases.push_back({"NOTE", Program(data + "       PROCEDURE DIVISION.\n           NOTE THIS IS A NOTE.\n"
                                            "           STOP RUN.\n"),
                     "osvs", false, nullptr, true});
    return cases;
}

TEST(TemplateRoundTrip, EveryStatementWithEveryPhraseParsesBackToAnEqualTree) {
    DovInstallGrammar();
    Scratch scratch;
    for (const Case& c : StatementForms()) {
        SCOPED_TRACE(c.name);
        ExpectRoundTrip(c, scratch);
    }
}

// Printed from source, each of them comes back byte for byte, and source
// printing finds every slot in its template (a slot the template leaves
// out gives "printing arg #N that is not in the table").
// Printed from source, the case's text comes back byte for byte, without
// a message of the printer.
void ExpectSameFromSource(const Case& c, const Scratch& scratch) {
    DovExpr* root = ParseUnder(scratch.Write("in.cbl", c.text), c.lang, scratch.Dir() / "copies");
    ASSERT_NE(root, nullptr) << c.text;
    VString text;
    DovTokenList messages;
    DovPrettyPrinterImpl printer;
    printer.gen_src = 1;
    EXPECT_EQ(printer.PrintToString(text, root, &messages), 0);
    delete root;
    EXPECT_EQ(std::string(text.CStr()), c.text);
    EXPECT_EQ(vemlo_test::Texts(messages), "");
}

TEST(TemplateRoundTrip, EveryStatementWithEveryPhrasePrintsFromSourceWithoutAMessage) {
    DovInstallGrammar();
    Scratch scratch;
    for (const Case& c : StatementForms()) {
        SCOPED_TRACE(c.name);
        if (c.sourceTextChanges) continue;
        ExpectSameFromSource(c, scratch);
    }
}

// The constructs read as a syntax error on purpose, printed from source: the
// error's text and what stands around it come back as the source has them.
TEST(TemplateRoundTrip, EachConstructWithASyntaxErrorPrintsFromSourceByteForByte) {
    DovInstallGrammar();
    Scratch scratch;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        if (!c.syntaxError || c.sourceTextChanges) continue;
        ExpectSameFromSource(c, scratch);
    }
}

}  // namespace
