// Printed through the templates into copybook files, many COPY statements the
// parse read as text (members of comments alone between the words of an EXEC
// block or of a description entry; members that only copy such a
// member) take work in proportion to their number: each statement is looked
// up by its words, not among all the others, and the look for the comments
// in front of each one goes on where the last one stopped. The work is
// counted in statements and tokens looked at, for N statements and 4N.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grammar/cobol_grammar.h"
#include "printer/print_state.h"
#include "printer/printer.h"
#include "tests/lexer/temp_dir.h"
#include "tests/printer/printer_fixture.h"
#include "tests/support/comment_lines.h"
#include "tests/support/files.h"
#include "tests/support/tree_shape.h"

namespace {

namespace fs = std::filesystem;

std::string Line(const std::string& text) { return "           " + text + "\n"; }

const char kHead[] =
    "       IDENTIFICATION DIVISION.\n"
    "       PROGRAM-ID. T.\n"
    "       DATA DIVISION.\n"
    "       WORKING-STORAGE SECTION.\n"
    "       01  A PIC 9.\n"
    "       01  B PIC 9.\n"
    "       01  X PIC X.\n";

struct Shape {
    const char* what;
    const char* lang;
    std::string data;       // in front of the COPY statements
    std::string copy;       // one COPY statement, with what stands in front of it
    std::string after;      // after them, up to the procedure division
    std::string procedure;  // the procedure division's text around them, if there
    bool inProcedure;
};

struct Member {
    const char* name;
    const char* text;
};

const char kComment[] = "      * main\n";

const Member kMembers[] = {{"MNONE.cpy", "      * nothing\n"}, {"MN2.cpy", "           COPY MNONE.\n"}};

// The program of `shape` with `count` COPY statements.
std::string Program(const Shape& shape, int count) {
    std::string copies;
    for (int i = 0; i < count; ++i) copies += shape.copy;
    if (!shape.inProcedure)
        return kHead + shape.data + copies + shape.after + "       PROCEDURE DIVISION.\n" + Line("STOP RUN.");
    return kHead + std::string("       PROCEDURE DIVISION.\n") + shape.data + copies + shape.after;
}

class ReadAsTextWork : public ::testing::Test {
protected:
    void SetUp() override { DovInstallGrammar(); }

    // Prints the program into a file and its copybooks into a folder; the
    // work counted, and the printed program read back to the same tree.
    // `printed` receives the program printed.
    std::uint64_t Work(const Shape& shape, int count, std::string* printedOut = nullptr) {
        const vemlo_test::TempDir scratch;
        const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
        const std::string program = Program(shape, count);
        std::ofstream(in / "T.cbl", std::ios::binary) << program;
        for (const Member& m : kMembers) std::ofstream(in / m.name, std::ios::binary) << m.text;
        vemlo_test::OptionParser parser({std::string("-lang=") + shape.lang, "-copylib-dir=" + in.string()});
        EXPECT_TRUE(parser.Ok());
        DovTokenList parseMessages;
        DovExpr* root = parser.Parse(in / "T.cbl", parseMessages);
        EXPECT_NE(root, nullptr) << vemlo_test::Texts(parseMessages);
        if (!root) return 0;
        const std::vector<std::string> shapeBefore = vemlo_test::TreeShape(root);
        DovPrettyPrinterImpl printer;
        printer.gen_copy_dir = copies.string().c_str();
        DovTokenList messages;
        DovPrinting.readAsTextLooks = 0;
        EXPECT_EQ(printer.PrintToFile((out / "T.cbl").string().c_str(), root, &messages), 0)
            << vemlo_test::Texts(messages);
        const std::uint64_t work = DovPrinting.readAsTextLooks;
        delete root;
        const std::string printed = vemlo_test::ReadFileBytes(out / "T.cbl");
        if (printedOut) *printedOut = printed;
        vemlo_test::OptionParser again({std::string("-lang=") + shape.lang, "-copylib-dir=" + copies.string()});
        DovTokenList againMessages;
        DovExpr* second = again.Parse(out / "T.cbl", againMessages);
        EXPECT_NE(second, nullptr) << printed;
        if (second) {
            EXPECT_EQ(vemlo_test::ShapeDifference(shapeBefore, vemlo_test::TreeShape(second)), "") << printed;
        }
        delete second;
        return work;
    }
};

TEST_F(ReadAsTextWork, ManyCopyStatementsReadAsTextPrintInWorkLinearInTheirNumber) {
    const std::string none = Line("COPY MNONE."), nested = Line("COPY MN2.");
    const Shape shapes[] = {
        {"EXEC SQL", "mf", Line("EXEC SQL SELECT A"), none, Line("INTO :X FROM T END-EXEC."), "", true},
        {"EXEC SQL, a comment of the program in front of each", "mf", Line("EXEC SQL SELECT A"), kComment + none,
         Line("INTO :X FROM T END-EXEC."), "", true},
        {"EXEC SQL, nested members", "mf", Line("EXEC SQL SELECT A"), nested, Line("INTO :X FROM T END-EXEC."), "",
         true},
        {"EXEC CICS", "vsii", Line("EXEC CICS SEND"), none, Line("FROM(X) END-EXEC."), "", true},
        {"a data description entry, nested members", "ansi85", "       01  V PIC X\n", nested,
         Line("VALUE \"A\"."), "", false},
        {"a data description entry", "ansi85", "       01  V PIC X\n", none, Line("VALUE \"A\"."), "", false},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        const std::uint64_t n = Work(s, 60), n4 = Work(s, 240);
        ASSERT_GT(n, 0u);
        EXPECT_LE(n4, 5 * n) << "N: " << n << ", 4N: " << n4;
    }
}

}  // namespace

namespace {

// A comment of the program in front of each COPY statement read as text
// among the words of an EXEC block prints once, in front of its statement:
// the block's print has printed it when the statement opens its member.
TEST_F(ReadAsTextWork, TheProgramsCommentsAmongTheStatementsPrintOnce) {
    const Shape s = {"", "mf", Line("EXEC SQL SELECT A"), kComment + Line("COPY MNONE."),
                     Line("INTO :X FROM T END-EXEC."), "", true};
    std::string printed;
    Work(s, 3, &printed);
    const std::string program = Program(s, 3);
    const vemlo_test::CommentDifference d =
        vemlo_test::CompareCommentLines(vemlo_test::CommentLines(program), vemlo_test::CommentLines(printed));
    EXPECT_TRUE(d.lost.empty() && d.added.empty()) << printed;
    const std::string once = std::string(kComment) + "             COPY MNONE.\n";
    std::size_t count = 0;
    for (std::size_t at = printed.find(once); at != std::string::npos; at = printed.find(once, at + 1)) ++count;
    EXPECT_EQ(count, 3u) << printed;
}

}  // namespace
