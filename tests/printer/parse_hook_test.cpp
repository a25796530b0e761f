// The slot-position pass of a parsed tree: Parse calls the parser's hook,
// which notes the tree; the pass runs when the tree is first needed in full
// (printed, dumped, written as TIC text, copied, changed, offered its token
// lists, or given to a transformation that changes trees), and its warnings
// go where that happens. A stand-in grammar hands Parse a small tree built
// by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "parser/hooks.h"
#include "tests/printer/printer_fixture.h"
#include "transform/base.h"

namespace {

using vemlo_test::Add;
using vemlo_test::Leaf;
using vemlo_test::P;
using vemlo_test::W;

// The data description entry the stand-in grammar parses: its fixed
// clauses carry the source order indexes 0, 2, 1.
DovExpr* g_entry = nullptr;

int GrammarOfOneEntry() {
    auto* entry = new DovExprOper(DECL_DD_ENTRY);
    Add(entry->ArgSlots(0)->tokens, W("01", 3, 7, 9));
    entry->SetArg(0, Leaf("01", 3, 7, 9), 0, 1);
    entry->SetArg(1, nullptr, 2, 1);
    Add(entry->ArgSlots(2)->tokens, W("NAME-X", 3, 11, 17));
    entry->SetArg(2, Leaf("X", 3, 20, 21), 1, 1);
    auto* list = new DovExprOper(COBOL_PROGRAM_LIST);
    list->AddArg(entry);
    WorkingParser->root->SetArg(0, list);
    g_entry = entry;
    return 0;
}

class ParseHook : public testing::Test {
protected:
    void SetUp() override {
        saved_ = DovGrammar;
        DovGrammar = DovGrammarHooks{};
        DovGrammar.parse = GrammarOfOneEntry;
        path_ = std::filesystem::temp_directory_path() / ("printer_parse_hook_" + std::to_string(::getpid()) + ".cbl");
        std::ofstream(path_) << "       IDENTIFICATION DIVISION.\n";
        VString error;
        ASSERT_EQ(parser_.ResolveDialectDefaults(error), 0) << error.CStr();
    }
    void TearDown() override {
        DovGrammar = saved_;
        DovInstallPrinterHooks();
        std::filesystem::remove(path_);
    }

    DovGrammarHooks saved_;
    std::filesystem::path path_;
    DovParserImpl parser_;
};

// The gap token between NAME-X and X that the pass adds to slot 2.
bool HasGap(DovExpr* entry) {
    for (const DovToken* t : entry->ArgSlots(2)->tokens)
        if (t->code == SEP_SPACE && t->Beg() == P(3, 17) && t->End() == P(3, 20)) return true;
    return false;
}

const char kOrderWarning[] =
    "SourcePrint: bad order of fixed clauses in DECL_DD_ENTRY: clause 'Copy before name' has index 2 instead of 1";

std::vector<std::string> g_hooked;
std::vector<std::string> g_severe;
void CatchHook(int level, const DovTxtPosn&, const VString& text) {
    if (level == MSG_WARN) g_hooked.emplace_back(text.CStr());
    if (level == MSG_SEVERE) g_severe.emplace_back(text.CStr());
}

// A transformation that takes the word NAME-X out of the entry's slot 2,
// straight from the slot's tokens (no slot operation); one that does not
// change trees only looks. Both note whether the tree still waited for its
// pass when they reached the entry.
class TakeNameWord : public DovTransform {
public:
    explicit TakeNameWord(bool changes) : DovTransform("TakeNameWord", "takes a word out"), changes_(changes) {}
    DovTransform* Clone() const override { return new TakeNameWord(*this); }
    bool ModifiesTree() const override { return changes_; }
    char TransformNode(DovExpr* node, int apply, DovTokenList*, DovExpr**) override {
        if (node != g_entry) return DOV_TR_NOT_APPLICABLE;
        waited = DovPendingTreeRoot != nullptr;
        if (apply && changes_) delete node->ArgSlots(2)->tokens.PopFront();
        return 0;
    }
    bool waited = false;

private:
    bool changes_;
};

TEST_F(ParseHook, APassRunInsideTheParseWarnsAsTheParse) {
    DovSlotPosnHook = DovSetSlotPosn;
    DovExpr* root = nullptr;
    DovTokenList messages;
    EXPECT_EQ(parser_.Parse(path_.string().c_str(), root, &messages), 1);
    ASSERT_NE(root, nullptr);
    ASSERT_FALSE(messages.IsEmpty());
    const DovToken* warning = messages.First();
    EXPECT_EQ(warning->code, MSG_WARN);
    EXPECT_STREQ(warning->image.CStr(), kOrderWarning);
    EXPECT_EQ(warning->Beg(), P(3, 7));
    EXPECT_TRUE(HasGap(g_entry));
    EXPECT_EQ(DovPendingTreeRoot, nullptr);
    delete root;
}

TEST_F(ParseHook, TheParseLeavesThePassToTheFirstPrintWhichWarns) {
    DovInstallPrinterHooks();
    DovExpr* root = nullptr;
    DovTokenList messages;
    EXPECT_EQ(parser_.Parse(path_.string().c_str(), root, &messages), 0);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(messages.IsEmpty());
    EXPECT_FALSE(HasGap(g_entry));
    EXPECT_EQ(DovPendingTreeRoot, root);

    DovPrettyPrinterImpl printer;
    VString text;
    DovTokenList printMessages;
    printer.PrintToString(text, root, &printMessages);
    EXPECT_TRUE(HasGap(g_entry));
    EXPECT_EQ(DovPendingTreeRoot, nullptr);
    bool warned = false;
    for (const DovToken* t : printMessages)
        warned = warned || (t->code == MSG_WARN && std::string(t->image.CStr()) == kOrderWarning && t->Beg() == P(3, 7));
    EXPECT_TRUE(warned);

    // Once is enough: a second print adds no second gap.
    printer.PrintToString(text, root, &printMessages);
    int gaps = 0;
    for (const DovToken* t : g_entry->ArgSlots(2)->tokens) gaps += t->code == SEP_SPACE;
    EXPECT_EQ(gaps, 1);
    delete root;
}

TEST_F(ParseHook, EveryUseThatNeedsTheWholeTreeRunsThePassFirst) {
    struct Use {
        const char* what;
        std::function<void(DovExpr* root)> run;
    };
    const Use uses[] = {
        {"TIC text", [](DovExpr* root) { std::ostringstream out; DovExpr::PutTic(root, out); }},
        {"dump", [](DovExpr* root) { std::ostringstream out; root->Print(out); }},
        {"dump of a node", [](DovExpr*) { std::ostringstream out; g_entry->Print(out); }},
        {"copy", [](DovExpr*) { delete g_entry->Copy(); }},
        {"slot change", [](DovExpr*) { g_entry->SetArg(1, new DovNullNode); }},
        {"operation change", [](DovExpr*) { g_entry->SetOper(DECL_DD_ENTRY, 0, 0); }},
        {"raising comments", [](DovExpr* root) { DovRaiseComments(root); }},
        {"gathering comments", [](DovExpr* root) { DovTokenList l; DovGatherComments(root, &l); }},
        {"gathering tokens", [](DovExpr*) { DovTokenList l; DovGatherTokens(g_entry->Args(0), &l); }},
        // Edits of a slot's order, tokens or codes that are no slot
        // operation: the pass reads the tree as parsed (the clause order
        // 0, 2, 1 that it warns of, X's tokens without the comment).
        {"slot order", [](DovExpr*) { g_entry->Args(2)->SetSlotOrder(2); }},
        {"comment", [](DovExpr*) { DovAddComment(g_entry->Args(2), "C"); }},
        {"reset from source", [](DovExpr*) { DovResetFromSrc(g_entry); }},
        {"text of a leaf", [](DovExpr*) { g_entry->Args(2)->SetImage("Y"); }},
        // Taking a child into another tree takes it out of its slot first.
        {"moving a child into another tree", [](DovExpr*) {
             auto* other = new DovExprOper(STMT_LIST);
             other->AddArg(g_entry->Args(2));
             EXPECT_EQ(g_entry->Args(2), nullptr);
             delete other;
         }},
        // The pass sees the word the transformation takes out: its gap
        // token starts where the word ends.
        {"changing transformation over the tree", [](DovExpr* root) {
             TakeNameWord take(true);
             DovTokenList m;
             EXPECT_EQ(take.ApplyAll(root, 1, &m, nullptr), 0);
             EXPECT_FALSE(take.waited);
         }},
        {"changing transformation at one node", [](DovExpr*) {
             TakeNameWord take(true);
             DovTokenList m;
             EXPECT_EQ(DovTransform::SearchTransform(&take, g_entry, 1, &m, nullptr), 0);
             EXPECT_FALSE(take.waited);
         }},
        {"another parse", [this](DovExpr*) {
             DovExpr* other = nullptr;
             DovTokenList m;
             DovExpr* entry = g_entry;
             parser_.Parse(path_.string().c_str(), other, &m);
             g_entry = entry;
             delete other;
         }},
    };
    DovInstallPrinterHooks();
    const DovMessageCallback savedHook = DovMessageHook;
    for (const Use& use : uses) {
        SCOPED_TRACE(use.what);
        DovExpr* root = nullptr;
        DovTokenList messages;
        ASSERT_EQ(parser_.Parse(path_.string().c_str(), root, &messages), 0);
        ASSERT_NE(root, nullptr);
        EXPECT_FALSE(HasGap(g_entry));
        g_hooked.clear();
        DovMessageHook = CatchHook;
        use.run(root);
        DovMessageHook = savedHook;
        EXPECT_TRUE(HasGap(g_entry));
        EXPECT_EQ(DovPendingTreeRoot, nullptr);
        // Outside a parse and a print the warning goes to the message hook.
        EXPECT_EQ(g_hooked, std::vector<std::string>{kOrderWarning});
        delete root;
    }
}

// A search pays nothing for the pass: a transformation that does not change
// trees, or one run in search mode, leaves the tree waiting.
TEST_F(ParseHook, ATransformationThatOnlyLooksLeavesThePassWaiting) {
    DovInstallPrinterHooks();
    DovExpr* root = nullptr;
    DovTokenList messages;
    ASSERT_EQ(parser_.Parse(path_.string().c_str(), root, &messages), 0);
    TakeNameWord look(false);
    EXPECT_EQ(look.ApplyAll(root, 1, &messages, nullptr), 0);
    EXPECT_TRUE(look.waited);
    TakeNameWord take(true);
    int found = 0;
    EXPECT_EQ(DovTransform::MatchesAt(&take, g_entry, found, &messages), 0);
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(take.waited);
    EXPECT_EQ(DovPendingTreeRoot, root);
    EXPECT_FALSE(HasGap(g_entry));
    delete root;
}

// Deleting a node that its parent still holds is a misuse, reported; the
// parent's slot lets go of the node before the pass runs, so the pass never
// reads the node being destroyed (it would add a gap token in front of it).
TEST_F(ParseHook, DeletingANodeStillInItsSlotRunsThePassWithoutTheNode) {
    DovInstallPrinterHooks();
    DovExpr* root = nullptr;
    DovTokenList messages;
    ASSERT_EQ(parser_.Parse(path_.string().c_str(), root, &messages), 0);
    DovExpr* level = g_entry->Args(0);
    ASSERT_NE(level, nullptr);
    const DovMessageCallback savedHook = DovMessageHook;
    g_hooked.clear();
    g_severe.clear();
    DovMessageHook = CatchHook;
    delete level;
    DovMessageHook = savedHook;
    ASSERT_EQ(g_severe.size(), 1u);
    EXPECT_NE(g_severe[0].find("deleting node that is being pointed to"), std::string::npos) << g_severe[0];
    EXPECT_EQ(g_entry->Args(0), nullptr);
    EXPECT_EQ(DovPendingTreeRoot, nullptr);
    EXPECT_TRUE(HasGap(g_entry));
    for (const DovToken* t : g_entry->ArgSlots(0)->tokens) EXPECT_NE(t->code, SEP_SPACE);
    EXPECT_EQ(g_hooked, std::vector<std::string>{kOrderWarning});
    delete root;
}

TEST_F(ParseHook, ATracedParseRunsThePassAtOnceWithItsTrace) {
    DovInstallPrinterHooks();
    parser_.tokenTrace = 1;
    DovExpr* root = nullptr;
    DovTokenList messages;
    testing::internal::CaptureStdout();
    EXPECT_EQ(parser_.Parse(path_.string().c_str(), root, &messages), 1);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("@SetSlotPosnOper: DECL_DD_ENTRY"), std::string::npos);
    EXPECT_TRUE(HasGap(g_entry));
    EXPECT_EQ(DovPendingTreeRoot, nullptr);
    delete root;
}

TEST_F(ParseHook, ASearchOfTheTreeLeavesThePassWaitingAndDeletingTheTreeDropsIt) {
    DovInstallPrinterHooks();
    DovExpr* root = nullptr;
    DovTokenList messages;
    ASSERT_EQ(parser_.Parse(path_.string().c_str(), root, &messages), 0);
    int nodes = 0;
    WalkTheTree(root, &nodes, [](DovExpr*, void* n) -> int {
        ++*static_cast<int*>(n);
        return DOV_WALK_DESCEND;
    });
    EXPECT_GT(nodes, 3);
    EXPECT_EQ(DovSrcPosnBeg(g_entry), P(3, 7));
    EXPECT_FALSE(HasGap(g_entry));
    EXPECT_EQ(DovPendingTreeRoot, root);
    delete root;
    EXPECT_EQ(DovPendingTreeRoot, nullptr);
}

TEST_F(ParseHook, WithoutThePrinterNoPassRuns) {
    DovSlotPosnHook = nullptr;
    DovExpr* root = nullptr;
    DovTokenList messages;
    EXPECT_EQ(parser_.Parse(path_.string().c_str(), root, &messages), 0);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(messages.IsEmpty());
    for (const DovToken* t : g_entry->ArgSlots(2)->tokens) EXPECT_NE(t->code, SEP_SPACE);
    delete root;
}

}  // namespace
