// Entries with a clause written twice: the parse reports the second one and
// keeps the first in the tree, and the second one's words stay in the tree
// as text. Printed through the templates, the program parses back to an
// equal tree with the same messages (the second clause is printed, so it is
// reported again); printed from source, it comes back byte for byte. Each
// kind of clause written twice in the entries that take it (working-storage,
// linkage and file section records, FD and SD entries, SELECT entries),
// under each dialect.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grammar/cobol_grammar.h"
#include "tests/lexer/temp_dir.h"
#include "tests/printer/printer_fixture.h"
#include "tests/support/tree_shape.h"

namespace {

namespace fs = std::filesystem;

const char kHead[] = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n";
const char kProc[] = "       PROCEDURE DIVISION.\n           STOP RUN.\n";

// A program whose working-storage section holds `entry` between two others.
std::string Storage(const std::string& entry) {
    return std::string(kHead) + "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01  A PIC X(4).\n" +
           entry + "       01  Z PIC X.\n" + kProc;
}

// `entry` in the linkage section.
std::string Linkage(const std::string& entry) {
    return std::string(kHead) + "       DATA DIVISION.\n       LINKAGE SECTION.\n       01  A PIC X(4).\n" + entry +
           "       01  Z PIC X.\n" + kProc;
}

// A file F with `select` as its SELECT entry and `fd` as its file
// description, then `record` as its record.
std::string File(const std::string& select, const std::string& fd, const std::string& record) {
    return std::string(kHead) + "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n" +
           select + "       DATA DIVISION.\n       FILE SECTION.\n" + fd + record + kProc;
}

const char kSelect[] = "           SELECT F ASSIGN TO \"F\".\n";
const char kFd[] = "       FD  F.\n";
const char kRecord[] = "       01  R PIC X(80).\n";

struct Case {
    const char* name;
    std::string text;
};

std::vector<Case> Cases() {
    // The data-entry clauses, each written twice (the second one different
    // where the clause takes a value), and a clause between them or not.
    const std::vector<std::pair<const char*, std::string>> entries = {
        {"PICTURE", "       01  B PIC 9 PIC X.\n"},
        {"PICTURE with a clause between", "       01  B PIC 9 VALUE 1 PIC X(2).\n"},
        {"PICTURE on lines of their own", "       01  B\n           PIC 9\n           PIC X\n           VALUE 1.\n"},
        {"VALUE", "       01  B PIC 9 VALUE 1 VALUE 2.\n"},
        {"USAGE", "       01  B PIC 9 USAGE COMP USAGE DISPLAY.\n"},
        {"USAGE without its keyword", "       01  B PIC 9 COMP DISPLAY.\n"},
        {"OCCURS", "       01  G.\n           05  B PIC 9 OCCURS 2 OCCURS 3 TIMES.\n"},
        {"REDEFINES", "       01  B REDEFINES A REDEFINES A PIC X(4).\n"},
        {"JUSTIFIED", "       01  B PIC X(4) JUST RIGHT JUSTIFIED.\n"},
        {"SYNCHRONIZED", "       01  B PIC 9 COMP SYNC SYNCHRONIZED LEFT.\n"},
        {"BLANK WHEN ZERO", "       01  B PIC 9 BLANK WHEN ZERO BLANK ZERO.\n"},
        {"SIGN", "       01  B PIC S9 SIGN LEADING SIGN IS TRAILING SEPARATE.\n"},
        {"three times", "       01  B PIC 9 PIC X PIC 99.\n"},
        // A clause between the two that the template prints in front of the
        // first one; the second one's words go with it.
        {"PICTURE behind REDEFINES", "       01  B PIC 9 VALUE 1 REDEFINES A PIC X.\n"},
        {"USAGE around PICTURE", "       01  B USAGE COMP PIC 9 USAGE DISPLAY.\n"},
        {"VALUE around PICTURE", "       01  B VALUE 1 PIC 9 VALUE 2.\n"},
        {"OCCURS around PICTURE", "       01  G.\n           05  B OCCURS 2 PIC 9 OCCURS 3.\n"},
        {"SIGN around PICTURE", "       01  B SIGN LEADING PIC S9 SIGN TRAILING.\n"},
        {"SYNCHRONIZED around PICTURE", "       01  B COMP SYNC PIC 9 SYNC LEFT.\n"},
        {"VALUE behind a clause without an argument", "       01  B VALUE 1 BLANK ZERO VALUE 2 PIC 9.\n"},
        {"VALUE around PICTURE on lines of their own",
         "       01  B\n           VALUE 1\n           PIC 9\n           VALUE 2.\n"},
    };
    std::vector<Case> cases;
    for (const auto& [kind, entry] : entries) {
        cases.push_back({kind, Storage(entry)});
        cases.push_back({kind, Linkage(entry)});
        if (entry.find("REDEFINES") == std::string::npos)
            cases.push_back({kind, File(kSelect, kFd, "       01  R.\n" + std::string(entry).replace(7, 2, "05"))});
    }
    const std::vector<std::pair<const char*, std::string>> fds = {
        {"FD LABEL RECORDS", "       FD  F LABEL RECORDS STANDARD LABEL RECORD OMITTED.\n"},
        {"FD BLOCK CONTAINS", "       FD  F BLOCK CONTAINS 2 RECORDS BLOCK 4.\n"},
        {"FD RECORD CONTAINS", "       FD  F RECORD CONTAINS 80 CHARACTERS RECORD 80.\n"},
        {"FD DATA RECORDS", "       FD  F\n           DATA RECORD R\n           DATA RECORDS ARE R.\n"},
        {"FD EXTERNAL", "       FD  F IS EXTERNAL EXTERNAL.\n"},
        {"FD BLOCK CONTAINS around RECORD CONTAINS",
         "       FD  F BLOCK CONTAINS 2 RECORDS\n           RECORD CONTAINS 80 CHARACTERS\n           BLOCK 4.\n"},
        {"FD DATA RECORDS behind RECORD CONTAINS",
         "       FD  F\n           DATA RECORD R\n           RECORD 80\n           DATA RECORD R.\n"},
        {"FD BLOCK CONTAINS behind RECORD CONTAINS", "       FD  F BLOCK 4 RECORD 80 BLOCK CONTAINS 2 RECORDS.\n"},
        {"SD RECORD CONTAINS", "       SD  F RECORD CONTAINS 80 CHARACTERS RECORD 80.\n"},
    };
    for (const auto& [kind, fd] : fds) cases.push_back({kind, File(kSelect, fd, kRecord)});
    const std::vector<std::pair<const char*, std::string>> selects = {
        {"SELECT ORGANIZATION", "           SELECT F ASSIGN TO \"F\"\n"
                                "               ORGANIZATION SEQUENTIAL ORGANIZATION IS SEQUENTIAL.\n"},
        {"SELECT ACCESS MODE", "           SELECT F ASSIGN TO \"F\" ACCESS SEQUENTIAL\n"
                               "               ACCESS MODE IS SEQUENTIAL.\n"},
        {"SELECT FILE STATUS", "           SELECT F ASSIGN TO \"F\" FILE STATUS IS S1 STATUS S2.\n"},
        {"SELECT RESERVE", "           SELECT F ASSIGN TO \"F\" RESERVE 2 AREAS RESERVE 3.\n"},
        {"SELECT ASSIGN", "           SELECT F ASSIGN TO \"F\" ASSIGN \"G\".\n"},
    };
    for (const auto& [kind, select] : selects) cases.push_back({kind, File(select, kFd, kRecord)});
    return cases;
}

TEST(DuplicateClausePrint, AClauseWrittenTwicePrintsBackWithItsMessage) {
    DovInstallGrammar();
    const vemlo_test::TempDir scratch;
    const fs::path dir = scratch.Path();
    for (const char* lang : {"ansi85", "vsii", "mf"})
        for (const Case& c : Cases()) {
            SCOPED_TRACE(std::string(c.name) + " (" + lang + ")\n" + c.text);
            std::vector<std::string> firstMessages;
            DovExpr* first = vemlo_test::ParseSorted(scratch.Write("in.cbl", c.text), lang, dir, firstMessages);
            ASSERT_NE(first, nullptr);
            // The case is what it says: the second clause is reported.
            const bool reported = std::any_of(firstMessages.begin(), firstMessages.end(), [](const std::string& m) {
                return m.find("is set more than once") != std::string::npos;
            });
            EXPECT_TRUE(reported);
            for (const std::string& m : firstMessages) EXPECT_EQ(m.find("syntax error"), std::string::npos) << m;
            vemlo_test::ExpectPrintsBackInOneFile(first, c.text, firstMessages, lang, dir, dir / "out.cbl");
        }
}

// An entry without its period before a COPY statement whose member holds
// the next entry: the member's level number is a syntax error, and its
// PICTURE the entry's second one. Printed through the templates (the member
// into a copybook file of its own), the program reads back to an equal tree
// with the same messages.
TEST(DuplicateClausePrint, AClauseWrittenTwiceInAMemberAfterASyntaxErrorPrintsBack) {
    DovInstallGrammar();
    const vemlo_test::TempDir scratch;
    const fs::path dir = scratch.Path();
    const std::string program = std::string(kHead) +
                                "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n"
                                "       01 B PIC 9\n       COPY CK2.\n" +
                                kProc;
    scratch.Write("in/CK2.cpy", "       01 C PIC 9.\n");
    for (const char* lang : {"ansi85", "vsii", "mf"}) {
        SCOPED_TRACE(lang);
        std::vector<std::string> firstMessages;
        DovExpr* first = vemlo_test::ParseSorted(scratch.Write("in/T.cbl", program), lang, dir / "in", firstMessages);
        ASSERT_NE(first, nullptr);
        vemlo_test::ExpectPrintsBackIntoFiles(first, firstMessages, lang, dir / "out");
    }
}

// `fd` as the file description of a file F whose record is R.
std::string FileSection(const std::string& fd) { return File(kSelect, fd, kRecord); }

// An entry with a clause written twice and a COPY statement among its
// clauses, the member holding clauses of the entry (one of the two, or the
// clauses after them), or a COPY statement of a second member that does
// (`nested`, CK4). Printed through the templates, each member into a
// copybook file of its own, the program reads back to an equal tree with
// the same messages.
TEST(DuplicateClausePrint, AClauseWrittenTwiceNextToAMemberPrintsBack) {
    DovInstallGrammar();
    struct MemberCase {
        const char* name;
        const char* entry;
        const char* member;
        const char* nested = nullptr;
        std::string (*program)(const std::string&) = Storage;
    };
    const MemberCase cases[] = {
        // The second clause follows one without an argument, in front of
        // the COPY statement.
        {"BLANK WHEN ZERO in front of the member", "       01  B\n           BLANK ZERO\n           BLANK ZERO\n"
                                                  "           COPY CK3.\n",
         "           SYNC.\n"},
        {"JUSTIFIED in front of the member", "       01  B JUST RIGHT JUSTIFIED\n           COPY CK3.\n",
         "           SIGN LEADING.\n"},
        {"the first one in the member", "       01  B COPY CK3.\n           PIC 9 VALUE 2.\n", "           VALUE 1\n"},
        {"the second one in the member", "       01  B VALUE 1 PIC 9 COPY CK3.\n", "           VALUE 2.\n"},
        {"the clause between them in the member", "       01  B USAGE COMP COPY CK3.\n           USAGE DISPLAY.\n",
         "           PIC 9\n"},
        {"REDEFINES after the first one in the member", "       01  B PIC 9 VALUE 1 COPY CK3.\n",
         "           REDEFINES A PIC X.\n"},
        // The second one in a member whose COPY statement follows the
        // entry's own (the entry's COPY slot holds the first member): the
        // statement's period ends no entry, the second member's does.
        {"the second one in a member behind the member of the first", "       01  B COPY CK3.\n",
         "           PIC 9\n           COPY CK4.\n", "           PIC 9.\n"},
        {"the second one in a member behind the entry's member", "       01  B COPY CK3.\n           COPY CK4.\n",
         "           PIC 9\n", "           PIC 9.\n"},
        // The second one's COPY statement, with REPLACING, kept as text:
        // the member's text goes on past its words kept as text into the
        // next entry, which prints in the including file, so the member's
        // file holds what was printed into it, not its whole source.
        {"the second one's member, COPYed with REPLACING, holding the next entry's start",
         "       01  B PIC X(8) PIC COPY CK3 REPLACING ==ZZREP== BY ==C==.\n           X(8).\n",
         "           X(8).\n       01 ZZREP PIC\n"},
        // A member kept as text (the second DATA RECORDS) whose nested
        // member holds the clause after it, ended in the including file.
        {"FD DATA RECORDS, the second one in a member with a nested one",
         "       FD  F DATA RECORD R\n           DATA RECORD COPY CK3.\n           8.\n",
         "           R COPY CK4.\n", "           BLOCK\n", FileSection},
        // The second one begins in a member that the entry's member copies
        // first, and ends behind the entry's COPY statement: its words, the
        // nested member's COPY statement and both members' ends are kept as
        // text in front of the clause after them.
        {"OCCURS, the second one begun in a member nested in the entry's member",
         "       01  B PIC S9(4) OCCURS 3 COPY CK3. 3 COMP-3.\n", "           COPY CK4.\n", "           OCCURS\n"},
    };
    const vemlo_test::TempDir scratch;
    const fs::path dir = scratch.Path();
    for (const MemberCase& c : cases)
        for (const char* lang : {"ansi85", "vsii"}) {
            const std::string program = c.program(c.entry);
            SCOPED_TRACE(std::string(c.name) + " (" + lang + ")\n" + program + c.member + (c.nested ? c.nested : ""));
            scratch.Write("in/CK3.cpy", c.member);
            if (c.nested) scratch.Write("in/CK4.cpy", c.nested);
            std::vector<std::string> firstMessages;
            DovExpr* first = vemlo_test::ParseSorted(scratch.Write("in/T.cbl", program), lang, dir / "in", firstMessages);
            ASSERT_NE(first, nullptr);
            vemlo_test::ExpectPrintsBackIntoFiles(first, firstMessages, lang, dir / "out");
            EXPECT_TRUE(fs::exists(dir / "out" / "copies" / "CK3.cpy"));
            if (c.nested) {
                EXPECT_TRUE(fs::exists(dir / "out" / "copies" / "CK4.cpy"));
            }
        }
}

}  // namespace
