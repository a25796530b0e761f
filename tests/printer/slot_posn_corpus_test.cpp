// The slot-position pass over every program of the shared corpus that
// parses: it adds nothing but empty SEP_SPACE tokens, moves no statement's
// begin position, and warns only where the source deserves it.
//
// The pass runs inside Parse through the parser's hook; this test puts a
// checking wrapper in its place.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "grammar/cobol_grammar.h"
#include "parser/hooks.h"
#include "tests/printer/printer_fixture.h"
#include "tests/support/corpus_parser.h"

namespace {

struct Snapshot {
    std::map<const DovTokenList*, std::vector<std::pair<int, std::string>>> lists;
    std::map<const DovExpr*, DovTxtPosn> statementBegins;
};

void Take(DovExpr* node, Snapshot& s) {
    if (!node) return;
    if (DovOperIsEntryOrStatement(node->Oper())) s.statementBegins[node] = DovSrcPosnBeg(node);
    auto& own = s.lists[&node->Tokens()];
    for (const DovToken* t : node->Tokens()) own.emplace_back(t->code, t->image.CStr());
    for (int i = 0; i < node->NumArgs(); ++i) {
        DovArgSlot* slot = node->ArgSlots(i);
        if (!slot) continue;
        auto& list = s.lists[&slot->tokens];
        for (const DovToken* t : slot->tokens) list.emplace_back(t->code, t->image.CStr());
        Take(slot->arg, s);
    }
}

struct Findings {
    int trees = 0;
    std::vector<std::string> problems;  // conservation or begin-position faults
};
Findings* g_findings = nullptr;

void CheckingSlotPosn(DovExpr* root) {
    Snapshot before;
    Take(root, before);
    DovSetSlotPosn(root);
    Snapshot after;
    Take(root, after);
    ++g_findings->trees;
    if (before.statementBegins != after.statementBegins) g_findings->problems.push_back("a statement's begin moved");
    if (before.lists.size() != after.lists.size()) g_findings->problems.push_back("token lists differ");
    for (const auto& [list, old] : before.lists) {
        const auto& now = after.lists[list];
        bool ok = now.size() >= old.size();
        for (std::size_t i = 0; ok && i < old.size(); ++i) ok = now[i] == old[i];
        for (std::size_t i = old.size(); ok && i < now.size(); ++i) ok = now[i].first == SEP_SPACE && now[i].second.empty();
        if (!ok) g_findings->problems.push_back("a token list changed other than by gap tokens");
    }
}

// "SourcePrint:" warnings that the source deserves, as "<file>: <text>",
// each with the reason beside it.
const char* const kDeservedWarnings[] = {
    nullptr,
};

bool Deserved(const std::string& warning) {
    for (const char* const* w = kDeservedWarnings; *w; ++w)
        if (warning == *w) return true;
    return false;
}

TEST(SlotPosnCorpus, EveryParsedProgramOnlyGainsGapTokens) {
    VEMLO_REQUIRE_CORPUS();
    DovInstallGrammar();
    Findings findings;
    g_findings = &findings;
    const DovSlotPosnFn saved = DovSlotPosnHook;
    DovSlotPosnHook = CheckingSlotPosn;
    std::vector<std::string> warnings;
    int programs = 0;
    for (const vemlo_test::CorpusFolder& folder : vemlo_test::kCorpusFolders) {
        DovParserImpl parser;
        ASSERT_EQ(vemlo_test::SetCorpusOptions(parser, folder), "") << folder.name;
        for (const auto& file : vemlo_test::CorpusFiles(folder.name)) {
            if (file.extension() == ".cpy" || file.extension() == ".CPY") continue;
            ++programs;
            DovExpr* root = nullptr;
            DovTokenList messages;
            parser.Parse(file.string().c_str(), root, &messages);
            for (const DovToken* m : messages) {
                const std::string text = m->image.CStr();
                if (text.rfind("SourcePrint:", 0) == 0) warnings.push_back(file.filename().string() + ": " + text);
            }
            delete root;
        }
    }
    DovSlotPosnHook = saved;
    g_findings = nullptr;
    ASSERT_GT(findings.trees, 0) << "none of the " << programs << " corpus programs parses into a tree";
    std::cout << "Slot positions set on " << findings.trees << " of " << programs << " corpus programs\n";
    EXPECT_TRUE(findings.problems.empty()) << findings.problems.size() << " faults, first: " << findings.problems[0];
    for (const std::string& w : warnings) {
        std::cout << "  " << w << '\n';
        EXPECT_TRUE(Deserved(w)) << w;
    }
}

// The parse only notes its tree; the pass runs when the tree is first needed
// in full. After a search's walk over it, the tree then gets the slot
// positions, tokens and messages that the pass run inside the parse gives.
TEST(SlotPosnCorpus, ThePassLeftToLaterGivesTheTreeThePassInsideTheParseGives) {
    VEMLO_REQUIRE_CORPUS();
    DovInstallGrammar();
    const DovSlotPosnFn saved = DovSlotPosnHook;
    // The TIC text (which runs a waiting pass first) and the messages.
    auto dump = [](DovParserImpl& parser, const std::filesystem::path& file, bool deferred) {
        DovSlotPosnHook = deferred ? DovDeferSlotPosn : DovSetSlotPosn;
        DovExpr::node_ctr = 0;
        DovExpr* root = nullptr;
        DovTokenList messages;
        std::ostringstream out;
        out << parser.Parse(file.string().c_str(), root, &messages) << '\n';
        if (root) {
            EXPECT_EQ(DovPendingTreeRoot, deferred ? root : nullptr);
            int nodes = 0;
            WalkTheTree(root, &nodes, [](DovExpr*, void* n) -> int {
                ++*static_cast<int*>(n);
                return DOV_WALK_DESCEND;
            });
            DovExpr::PutTic(root, out);
        }
        for (const DovToken* m : messages) out << m->code << ' ' << m->Beg() << ' ' << m->image << '\n';
        delete root;
        return out.str();
    };
    int trees = 0;
    for (const vemlo_test::CorpusFolder& folder : vemlo_test::kCorpusFolders) {
        DovParserImpl parser;
        ASSERT_EQ(vemlo_test::SetCorpusOptions(parser, folder), "") << folder.name;
        for (const auto& file : vemlo_test::CorpusFiles(folder.name)) {
            if (file.extension() == ".cpy" || file.extension() == ".CPY") continue;
            const std::string inside = dump(parser, file, false);
            const std::string later = dump(parser, file, true);
            EXPECT_TRUE(inside == later) << file;
            trees += inside.find("\no") != std::string::npos;
        }
    }
    DovSlotPosnHook = saved;
    EXPECT_GT(trees, 0);
}

}  // namespace
