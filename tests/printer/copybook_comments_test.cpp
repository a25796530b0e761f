// Comment lines of copybooks printed through the templates (gen-src off):
// every comment line of each source file comes out once, in its order, in
// the output of its own file: the main program's in the main output, a
// copybook's in the copybook's file under the copy directory or, without
// one, between the enter and exit lines the printer writes around it in
// the main output. The comments a member ends with (which its end node
// holds, or the first node of the including file after it), comments
// between entries and statements, a member of comments alone, nested
// members, members between and inside statements, EXEC SQL INCLUDE
// members and members that end inside a data entry. A copybook's file
// starts with its first text: the line end and blanks that follow the COPY
// statement belong to the including file. Printed with a copy directory,
// the program still reads back to the same tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grammar/cobol_grammar.h"
#include "printer/printer.h"
#include "tests/lexer/temp_dir.h"
#include "tests/printer/printer_fixture.h"
#include "tests/support/comment_lines.h"
#include "tests/support/files.h"
#include "tests/support/tree_shape.h"

namespace {

namespace fs = std::filesystem;

struct Copybook {
    const char* name;
    const char* text;
};

struct Fixture {
    const char* name;
    const char* lang;
    std::string program;
    std::vector<Copybook> copybooks;
};

const char kHead[] =
    "      * main head\n"
    "       IDENTIFICATION DIVISION.\n"
    "       PROGRAM-ID. T.\n"
    "       DATA DIVISION.\n"
    "       WORKING-STORAGE SECTION.\n";

// A program of `data` entries and `procedure` statements (in paragraph P1).
std::string Program(const std::string& data, const std::string& procedure) {
    return kHead + data + "       PROCEDURE DIVISION.\n       P1.\n" + procedure + "           STOP RUN.\n";
}

std::vector<Fixture> Fixtures() {
    return {
        {"a member's last comment line",
         "ansi85",
         Program("       COPY TC.\n       01 B PIC X.\n      * main after\n", ""),
         {{"TC.cpy", "       01 A PIC X.\n      * trailing comment\n"}}},
        {"comments before, between and after a member's entries",
         "ansi85",
         Program("      * before copy\n       COPY ONE.\n      * after copy\n       01 B PIC X.\n", ""),
         {{"ONE.cpy",
           "      * one head\n       01 X1 PIC X.\n      * one between\n       01 X2 PIC X.\n"
           "      * one tail\n      * one tail 2\n"}}},
        {"a member of comment lines alone",
         "ansi85",
         Program("       01 B PIC X.\n       COPY ONLYC.\n       01 C PIC X.\n", ""),
         {{"ONLYC.cpy", "      * only comment 1\n      * only comment 2\n"}}},
        {"nested members",
         "ansi85",
         Program("       COPY OUTER.\n       01 C PIC X.\n", ""),
         {{"OUTER.cpy",
           "      * outer head\n       01 O1 PIC X.\n      * outer before inner\n       COPY INNER.\n"
           "      * outer after inner\n       01 O2 PIC X.\n      * outer tail\n"},
          {"INNER.cpy", "      * inner head\n       01 I1 PIC X.\n      * inner tail\n"}}},
        {"a member of statements between statements, and one of a paragraph",
         "ansi85",
         Program("       01 B PIC X.\n",
                 "           DISPLAY B.\n           COPY STMTS.\n      * after stmts\n           DISPLAY B.\n"
                 "           COPY PARAS.\n       P9.\n"),
         {{"STMTS.cpy",
           "      * stmts head\n           DISPLAY \"S1\".\n      * stmts mid\n           DISPLAY \"S2\".\n"
           "      * stmts tail\n"},
          {"PARAS.cpy",
           "      * paras head\n       P2.\n      * paras mid\n           DISPLAY \"P2\".\n      * paras tail\n"}}},
        {"a member inside a statement, copied twice",
         "ansi85",
         Program("       01 B PIC X.\n",
                 "           IF B = \"X\"\n              COPY INIF.\n              DISPLAY \"Y\"\n           END-IF.\n"
                 "           IF B = \"Z\"\n              DISPLAY \"Z\"\n              COPY INIF.\n"
                 "           END-IF.\n"),
         {{"INIF.cpy", "      * inif head\n              DISPLAY \"I\"\n      * inif tail\n"}}},
        {"an EXEC SQL INCLUDE member",
         "mf",
         Program("       01 B PIC X.\n           EXEC SQL INCLUDE SQLINC END-EXEC.\n      * after include\n"
                 "       01 C PIC X.\n",
                 ""),
         {{"SQLINC.cpy", "      * sqlinc head\n       01 S1 PIC X.\n      * sqlinc tail\n"}}},
        {"a member whose end node stands among the clauses of the entry it ends in",
         "ansi85",
         Program("       77  COPY KW3.   VALUE 3543.\n       01 B PIC X.\n", ""),
         {{"KW3.cpy", "      * kw3 head\n           RCD-7 PIC 9(5)\n      * kw3 tail\n"}}},
        {"a member whose end node comes after a clause and a comment of the including file",
         "ansi85",
         Program("       77  COPY KW4.\n      * after kw4\n                  VALUE 3543.\n       01 B PIC X.\n", ""),
         {{"KW4.cpy", "      * kw4 head\n           RCD-7 PIC 9(5)\n      * kw4 tail\n"}}},
        {"a member that ends in front of a word of the including file's entry",
         "ansi85",
         Program("       77  COPY KW2.\n      * after kw2\n                             14003.\n", ""),
         {{"KW2.cpy",
           "      * kw2 head\n           RCD-4    PIC 9(5) VALUE 02734.\n"
           "       77  RCD-5    PICTURE IS 99999 VALUE IS\n      * kw2 tail\n"}}},
    };
}

class CopybookComments : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { DovInstallGrammar(); }
};

// The comment lines of `printed` against those of `source`, shown as a
// failure naming `where`.
void ExpectSameComments(const std::string& source, const std::string& printed, const std::string& where) {
    const vemlo_test::CommentDifference d =
        vemlo_test::CompareCommentLines(vemlo_test::CommentLines(source), vemlo_test::CommentLines(printed));
    for (const std::string& c : d.lost) ADD_FAILURE() << where << ": comment lost: " << c;
    for (const std::string& c : d.added) ADD_FAILURE() << where << ": comment added: " << c;
}

// The copybook whose file the enter line names.
const Copybook* Named(const Fixture& f, const std::string& file) {
    for (const Copybook& c : f.copybooks) {
        const std::string name = std::string("/") + c.name;
        if (file.size() >= name.size() && file.compare(file.size() - name.size(), name.size(), name) == 0) return &c;
    }
    return nullptr;
}

TEST_P(CopybookComments, EveryCommentLineComesOutOnceInItsOwnFile) {
    const bool toFiles = GetParam();
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        const vemlo_test::TempDir scratch;
        const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
        std::ofstream(in / "T.cbl", std::ios::binary) << f.program;
        for (const Copybook& c : f.copybooks) std::ofstream(in / c.name, std::ios::binary) << c.text;
        const std::vector<std::string> options = {std::string("-lang=") + f.lang, "-copylib-dir=" + in.string()};
        vemlo_test::OptionParser parser(options);
        ASSERT_TRUE(parser.Ok());
        DovTokenList parseMessages;
        DovExpr* root = parser.Parse(in / "T.cbl", parseMessages);
        ASSERT_NE(root, nullptr) << vemlo_test::Texts(parseMessages);
        const std::vector<std::string> shape = vemlo_test::TreeShape(root);
        DovPrettyPrinterImpl printer;
        if (toFiles) printer.gen_copy_dir = copies.string().c_str();
        DovTokenList messages;
        ASSERT_EQ(printer.PrintToFile((out / "T.cbl").string().c_str(), root, &messages), 0)
            << vemlo_test::Texts(messages);
        delete root;
        const std::string printed = vemlo_test::ReadFileBytes(out / "T.cbl");
        if (toFiles) {
            ExpectSameComments(f.program, printed, "main file");
            for (const Copybook& c : f.copybooks) {
                const std::string text = vemlo_test::ReadFileBytes(copies / c.name);
                ExpectSameComments(c.text, text, c.name);
                EXPECT_TRUE(!text.empty() && text.find_first_not_of(' ') != text.find('\n'))
                    << c.name << " begins with an empty line:\n"
                    << text;
            }
            // Its copybooks taken from the printed ones, the program reads
            // back to the same tree.
            vemlo_test::OptionParser again({std::string("-lang=") + f.lang, "-copylib-dir=" + copies.string()});
            ASSERT_TRUE(again.Ok());
            DovTokenList againMessages;
            DovExpr* second = again.Parse(out / "T.cbl", againMessages);
            ASSERT_NE(second, nullptr) << printed;
            EXPECT_EQ(vemlo_test::ShapeDifference(shape, vemlo_test::TreeShape(second)), "") << printed;
            delete second;
        } else {
            std::vector<std::string> entered;
            for (const vemlo_test::PrintedPart& part : vemlo_test::SplitInlineCopybooks(printed)) {
                if (part.file.empty()) {
                    ExpectSameComments(f.program, part.text, "main text");
                    continue;
                }
                const Copybook* c = Named(f, part.file);
                if (!c) {
                    ADD_FAILURE() << "enter line of no copybook: " << part.file;
                    continue;
                }
                ExpectSameComments(c->text, part.text, c->name);
                entered.push_back(c->name);
            }
            for (const Copybook& c : f.copybooks)
                EXPECT_NE(std::find(entered.begin(), entered.end(), c.name), entered.end())
                    << c.name << " is not printed in line:\n"
                    << printed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PrintedThroughTheTemplates, CopybookComments, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("IntoCopybookFiles") : std::string("InLine");
                         });

}  // namespace
