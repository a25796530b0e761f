// Comment lines among the statements and entries of a program printed
// through the templates (gen-src off): a comment line stands in front of
// every line of every statement form (tests/printer/statement_forms.h) and
// of every line of the program around it, entries and headers included.
// Each comment line comes out once, in its order, and at its place: the
// word that follows it in the printed text is the word that follows it in
// the source. The hard cases are comments in front of keywords that the
// grammar hands to a slot the template leaves out (STOP RUN without
// RETURNING) or to the statement itself (END-PERFORM, EXIT PERFORM CYCLE),
// and those in front of a statement's first keyword held by a slot printed
// after it (STOP "X", STOP RUN RETURNING, CHARACTERS BY of INSPECT).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grammar/cobol_grammar.h"
#include "printer/printer.h"
#include "tests/lexer/temp_dir.h"
#include "tests/printer/printer_fixture.h"
#include "tests/printer/statement_forms.h"
#include "tests/support/comment_lines.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

bool IsComment(const std::string& line) { return line.size() > 6 && (line[6] == '*' || line[6] == '/'); }

// `program` with a comment line "* cN" in front of each of its lines but
// the first.
std::string Commented(const std::string& program) {
    std::string text;
    int n = 0;
    for (const std::string& line : vemlo_test::TextLines(program)) {
        if (!text.empty()) text += "      * c" + std::to_string(++n) + "\n";
        text += line + "\n";
    }
    return text;
}

// The first word of each comment line's next line that is no comment (up
// to a blank, a period or a parenthesis), in the comments' order; empty at
// the end of the text.
std::vector<std::string> WordsAfterComments(const std::string& text) {
    const std::vector<std::string> lines = vemlo_test::TextLines(text);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!IsComment(lines[i])) continue;
        std::string word;
        for (std::size_t j = i + 1; j < lines.size() && word.empty(); ++j) {
            if (IsComment(lines[j])) continue;
            const std::string& l = lines[j];
            std::size_t k = std::min<std::size_t>(7, l.size());
            while (k < l.size() && l[k] == ' ') ++k;
            while (k < l.size() && l[k] != ' ' && l[k] != '.' && l[k] != '(') word += l[k++];
            if (word.empty() && k < l.size()) word = l.substr(k, 1);
        }
        words.push_back(word);
    }
    return words;
}

// A word as the templates spell it: RETURNING of STOP RUN and CALL prints as
// GIVING.
std::string Spelled(const std::string& word) { return word == "RETURNING" ? "GIVING" : word; }

// The line after the comment line `comment` of `text`.
std::string LineAfter(const std::string& text, const std::string& comment) {
    const std::vector<std::string> lines = vemlo_test::TextLines(text);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].size() > 6 && lines[i].substr(6) == comment) return lines[i + 1];
    return {};
}

TEST(StatementComments, EveryCommentLineComesOutOnceAtItsPlace) {
    DovInstallGrammar();
    for (const vemlo_test::StatementForm& form : vemlo_test::StatementForms()) {
        SCOPED_TRACE(form.name);
        const std::string text = Commented(vemlo_test::StatementProgram(form.statements));
        const vemlo_test::TempDir scratch;
        const fs::path in = scratch.Fresh("in");
        std::ofstream(in / "T.cbl", std::ios::binary) << text;
        vemlo_test::OptionParser parser({std::string("-lang=") + form.lang});
        ASSERT_TRUE(parser.Ok());
        DovTokenList parseMessages;
        DovExpr* root = parser.Parse(in / "T.cbl", parseMessages);
        ASSERT_NE(root, nullptr) << vemlo_test::Texts(parseMessages);
        DovPrettyPrinterImpl printer;
        VString out;
        DovTokenList messages;
        ASSERT_EQ(printer.PrintToString(out, root, &messages), 0) << vemlo_test::Texts(messages);
        delete root;
        const std::string printed(out.CStr(), out.Len());
        const vemlo_test::CommentDifference d =
            vemlo_test::CompareCommentLines(vemlo_test::CommentLines(text), vemlo_test::CommentLines(printed));
        for (const std::string& c : d.lost)
            ADD_FAILURE() << "comment lost: " << c << " before " << LineAfter(text, c) << "\n" << printed;
        for (const std::string& c : d.added) ADD_FAILURE() << "comment added: " << c << "\n" << printed;
        if (!d.lost.empty() || !d.added.empty()) continue;
        const std::vector<std::string> want = WordsAfterComments(text), got = WordsAfterComments(printed);
        ASSERT_EQ(want.size(), got.size());
        const std::vector<std::string> comments = vemlo_test::CommentLines(text);
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(got[i], Spelled(want[i])) << "after " << comments[i] << "\n" << printed;
    }
}

}  // namespace
