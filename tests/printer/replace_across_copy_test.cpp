// A REPLACE statement acts on the text with every COPY member in it: a FROM
// text matches words of a member and words around it as one text, and a
// COPY statement or a -INC line between two words never changes what it
// matches. Each
// program below, with its members, reads as the same program with the
// members' text pasted in (the same tree, marker nodes aside, and the same
// messages), keeps its COPY's begin and end nodes at the COPY's line, prints
// back from source byte for byte and through the templates to an equal tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "grammar/cobol_grammar.h"
#include "tests/lexer/temp_dir.h"
#include "tests/printer/printer_fixture.h"
#include "tests/support/files.h"
#include "tests/support/tree_shape.h"
#include "tree/walk.h"

namespace {

namespace fs = std::filesystem;

const char* const kHead =
    "       IDENTIFICATION DIVISION.\n"
    "       PROGRAM-ID. PROG.\n"
    "       PROCEDURE DIVISION.\n"
    "       P1.\n"
    "           REPLACE ==GO TO P9== BY ==GO TO P2==.\n";
const char* const kTail =
    "       P2.\n"
    "           STOP RUN.\n";

std::string Line(const std::string& text) { return "           " + text + "\n"; }

struct Case {
    const char* what;
    std::map<std::string, std::string> members;  // name (no suffix) -> text
    std::string text;                            // after the REPLACE statement, with COPY statements
    std::string pasted;                          // the same with the members' text pasted in
    int copies;                                  // members whose begin and end nodes stay in the tree
    bool templates = true;                       // prints through the templates to an equal tree
};

std::vector<std::string> Errors(const DovTokenList& messages) {
    std::vector<std::string> texts;
    for (const DovToken* m : messages)
        if (m->code == MSG_ERR || m->code == MSG_WARN) texts.push_back(m->image.CStr());
    return texts;
}

// The COPY begin and end nodes, each with the line it begins at.
void Markers(DovExpr* node, std::vector<std::pair<DovExpr*, std::uint32_t>>& out) {
    if (!node || node->Oper() == SYMBOL_TABLE_ELT_LIST) return;
    if (DovIsCopyBegin(node->Oper()) || DovIsCopyEnd(node->Oper())) out.emplace_back(node, DovSrcPosnBeg(node).Line());
    for (int i = 0; i < node->NumArgs(); ++i) Markers(node->Args(i), out);
}

class ReplaceAcrossCopy : public ::testing::Test {
protected:
    static void SetUpTestSuite() { DovInstallGrammar(); }
    vemlo_test::TempDir scratch_;
};

TEST_F(ReplaceAcrossCopy, AMatchGoesOnAcrossACopyStatementAsIfTheMemberWerePasted) {
    const Case cases[] = {
        {"an empty member", {{"KE", ""}}, Line("GO") + Line("COPY KE.") + Line("TO P9."),
         Line("GO") + Line("TO P9."), 1},
        {"on one line", {{"KE", ""}}, Line("GO COPY KE. TO P9."), Line("GO TO P9."), 1},
        {"a comment-only member", {{"KC", "      * ONLY A COMMENT\n"}},
         Line("GO") + Line("COPY KC.") + Line("TO P9."), Line("GO") + "      * ONLY A COMMENT\n" + Line("TO P9."),
         1},
        {"a member with a word of the text", {{"KW", Line("TO")}}, Line("GO") + Line("COPY KW.") + Line("P9."),
         Line("GO") + Line("TO") + Line("P9."), 1},
        {"a member where the text ends", {{"KS", Line("TO P9.")}}, Line("GO") + Line("COPY KS."),
         Line("GO") + Line("TO P9."), 1},
        {"a member where the text begins", {{"KN", Line("GO")}}, Line("COPY KN.") + Line("TO P9."),
         Line("GO") + Line("TO P9."), 1},
        {"a nested empty member", {{"KO", Line("COPY KE.")}, {"KE", ""}},
         Line("GO") + Line("COPY KO.") + Line("TO P9."), Line("GO") + Line("TO P9."), 2},
        {"a word, then a nested member", {{"KT", Line("TO") + Line("COPY KE.")}, {"KE", ""}},
         Line("GO") + Line("COPY KT.") + Line("P9."), Line("GO") + Line("TO") + Line("P9."), 2},
        // The member's REPLACING acts first, then the REPLACE statement.
        // Through the templates the member is written as it is, and the
        // text around it as replaced: that text no longer reads the same.
        {"a member with REPLACING", {{"KR", Line("XX")}},
         Line("GO") + Line("COPY KR REPLACING ==XX== BY ==TO==.") + Line("P9."),
         Line("GO") + Line("TO") + Line("P9."), 1, false},
        // Replaced by nothing: the words keep their text for the print.
        {"a text replaced by nothing", {{"KW", Line("TO")}},
         Line("REPLACE ==GO TO P9== BY ====.") + Line("GO") + Line("COPY KW.") + Line("P9.") + Line("STOP RUN."),
         Line("REPLACE ==GO TO P9== BY ====.") + Line("GO") + Line("TO") + Line("P9.") + Line("STOP RUN."), 1},
        // The COPY statement's own words are not replaced.
        {"a COPY naming a FROM word", {{"P9", ""}}, Line("GO") + Line("COPY P9.") + Line("TO P9."),
         Line("GO") + Line("TO P9."), 1},
        // A REPLACE statement in the member ends the text before it; the
        // member, inside a statement, leaves no node.
        {"a REPLACE OFF in the member", {{"KF", Line("REPLACE OFF.")}},
         Line("GO") + Line("COPY KF.") + Line("TO P9."), Line("GO") + Line("REPLACE OFF.") + Line("TO P9."), 0,
         false},
        {"a REPLACE in the member", {{"KP", Line("REPLACE ==GO TO P9== BY ==GO TO P2==.")}},
         Line("COPY KP.") + Line("GO TO P9."), Line("REPLACE ==GO TO P9== BY ==GO TO P2==.") + Line("GO TO P9."), 1},
        // A -INC line includes its member as a COPY statement does.
        {"-INC of an empty member", {{"KE", ""}}, Line("GO") + "-INC KE\n" + Line("TO P9."),
         Line("GO") + Line("TO P9."), 1},
        {"-INC of a comment-only member", {{"KC", "      * ONLY A COMMENT\n"}},
         Line("GO") + "-INC KC\n" + Line("TO P9."), Line("GO") + "      * ONLY A COMMENT\n" + Line("TO P9."), 1},
        {"-INC of a member with a word of the text", {{"KW", Line("TO")}}, Line("GO") + "-INC KW\n" + Line("P9."),
         Line("GO") + Line("TO") + Line("P9."), 1},
        {"-INC of a member where the text ends", {{"KS", Line("TO P9.")}}, Line("GO") + "-INC KS\n",
         Line("GO") + Line("TO P9."), 1},
        {"-INC of a member where the text begins", {{"KN", Line("GO")}}, "-INC KN\n" + Line("TO P9."),
         Line("GO") + Line("TO P9."), 1},
        {"-INC of a member with a -INC", {{"KO", "-INC KE\n"}, {"KE", ""}}, Line("GO") + "-INC KO\n" + Line("TO P9."),
         Line("GO") + Line("TO P9."), 2},
        {"-INC of a member with a COPY", {{"KO", Line("COPY KW.")}, {"KW", Line("TO")}},
         Line("GO") + "-INC KO\n" + Line("P9."), Line("GO") + Line("TO") + Line("P9."), 2},
        {"a COPY of a member with a -INC", {{"KO", Line("TO") + "-INC KE\n"}, {"KE", ""}},
         Line("GO") + Line("COPY KO.") + Line("P9."), Line("GO") + Line("TO") + Line("P9."), 2},
        {"two -INC lines", {{"KE", ""}, {"KW", Line("TO")}}, Line("GO") + "-INC KE\n" + "-INC KW\n" + Line("P9."),
         Line("GO") + Line("TO") + Line("P9."), 2},
    };
    const fs::path in = scratch_.Fresh("in"), pastedDir = scratch_.Fresh("pasted"), src = scratch_.Fresh("src"),
                   tpl = scratch_.Fresh("tpl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, text] : c.members) std::ofstream(in / (name + ".cpy"), std::ios::binary) << text;
        const std::string program = std::string(kHead) + c.text + kTail;
        std::ofstream(in / "T.cbl", std::ios::binary) << program;
        std::ofstream(pastedDir / "T.cbl", std::ios::binary) << std::string(kHead) + c.pasted + kTail;
        const std::vector<std::string> options = {"-copylib-dir=" + in.string(), "-copylib-sfx=.cpy"};

        vemlo_test::OptionParser pastedParser({});
        DovTokenList pastedMessages;
        DovExpr* pastedRoot = pastedParser.Parse(pastedDir / "T.cbl", pastedMessages);
        ASSERT_NE(pastedRoot, nullptr) << vemlo_test::Texts(pastedMessages) << (pastedDir / "T.cbl");
        vemlo_test::OptionParser parser(options);
        DovTokenList messages;
        DovExpr* root = parser.Parse(in / "T.cbl", messages);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(Errors(messages), Errors(pastedMessages));
        EXPECT_EQ(vemlo_test::ShapeDifference(vemlo_test::PastedTreeShape(pastedRoot), vemlo_test::PastedTreeShape(root)),
                  "");
        delete pastedRoot;

        // The begin and end nodes, at the lines of their COPY statements or
        // -INC lines.
        std::vector<std::pair<DovExpr*, std::uint32_t>> markers;
        Markers(root, markers);
        EXPECT_EQ(markers.size(), static_cast<std::size_t>(2 * c.copies));
        for (const auto& [node, line] : markers) {
            if (!DovIsCopyBegin(node->Oper())) continue;
            const fs::path file(DovSrcFileName(DovSrcPosnBeg(node).FileIndex()).CStr());
            std::istringstream lines(vemlo_test::ReadFileBytes(file));
            std::string text;
            for (std::uint32_t i = 0; i < line; ++i) std::getline(lines, text);
            EXPECT_TRUE(text.find("COPY ") != std::string::npos || text.rfind("-INC ", 0) == 0) << file << ":" << line;
        }

        // From source, byte for byte.
        {
            const fs::path copies = scratch_.Fresh("src/copies");
            DovPrettyPrinterImpl printer;
            printer.gen_src = 1;
            printer.gen_copy_dir = copies.string().c_str();
            DovTokenList printMessages;
            EXPECT_EQ(printer.PrintToFile((src / "T.cbl").string().c_str(), root, &printMessages), 0);
            EXPECT_TRUE(printMessages.IsEmpty()) << vemlo_test::Texts(printMessages);
            EXPECT_EQ(vemlo_test::ReadFileBytes(src / "T.cbl"), program);
            for (const auto& [name, text] : c.members)
                EXPECT_EQ(vemlo_test::ReadFileBytes(copies / (name + ".cpy")), text) << name;
        }
        // Through the templates, an equal tree.
        if (c.templates) {
            const fs::path copies = scratch_.Fresh("tpl/copies");
            DovPrettyPrinterImpl printer;
            printer.gen_copy_dir = copies.string().c_str();
            DovTokenList printMessages;
            ASSERT_EQ(printer.PrintToFile((tpl / "T.cbl").string().c_str(), root, &printMessages), 0);
            vemlo_test::OptionParser reader({"-copylib-dir=" + copies.string(), "-copylib-sfx=.cpy"});
            DovTokenList readMessages;
            DovExpr* second = reader.Parse(tpl / "T.cbl", readMessages);
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(vemlo_test::ShapeDifference(vemlo_test::TreeShape(root), vemlo_test::TreeShape(second)), "")
                << vemlo_test::ReadFileBytes(tpl / "T.cbl");
            delete second;
        }
        delete root;
        for (const auto& [name, text] : c.members) fs::remove(in / (name + ".cpy"));
    }
}

}  // namespace
