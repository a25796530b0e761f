// Syntax errors around COPY statements: the syntax-error node keeps every
// word that recovery skipped, of the program and of the member, in the
// order the text was read, which across a COPY statement and its member is
// not the order of positions; so does a discarded statement whose phrases
// were collected in any order.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/grammar/grammar_fixture.h"
#include "tests/lexer/temp_dir.h"

namespace {

using vemlo_grammar_test::GrammarRun;

struct Case {
    const char* what;
    std::string sentences;                       // P1's, each line from column 12
    std::map<std::string, std::string> members;  // name -> text (NAME.cpy)
    int dialect = DIAL_ANSI85;
};

TEST(ErrorTextOrder, WordsAroundAMemberStayInReadingOrder) {
    const Case cases[] = {
        {"a condition in parentheses, its member's IF and a MOVE without its receiver",
         "IF ( A ) = 1\nCOPY CI.\nMOVE A TO .\n", {{"CI", "           IF ( B ) = 1\n"}}},
        {"a member of two broken MOVE statements between a MOVE and a stray WHEN",
         "MOVE A TO B\nCOPY C2.\nWHEN 1\nSTOP RUN.\n", {{"C2", "           MOVE A TO\n           MOVE A TO\n"}}},
        {"a member inside a statement whose phrases are collected in any order",
         "DISPLAY A WITH\nCOPY KM.\nREDEFINES\nDISPLAY A LOW\nSTOP RUN.\n",
         {{"KM", "      * MEMBER TEXT\n           REVERSE HIGH\n"}},
         DIAL_ACU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vemlo_test::TempDir dir;
        for (const auto& [name, text] : c.members) dir.Write(name + ".cpy", text);
        std::string source =
            "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. P.\n       DATA DIVISION.\n"
            "       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n       01 B PIC 9.\n"
            "       PROCEDURE DIVISION.\n       P1.\n";
        for (std::size_t from = 0; from < c.sentences.size();) {
            const std::size_t end = c.sentences.find('\n', from);
            source += "           " + c.sentences.substr(from, end - from) + "\n";
            from = end + 1;
        }
        GrammarRun run;
        if (c.dialect != DIAL_ANSI85) run.UseDialects(c.dialect);
        run.parser().copyDirs.Append(dir.Path().c_str());
        run.parser().copySuffixes.Append(".cpy");
        run.ParseFile(dir.Write("T.cbl", source));
        ASSERT_NE(run.root(), nullptr);
        EXPECT_GT(run.SyntaxErrors(), 0) << run.MessageText();
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

}  // namespace
