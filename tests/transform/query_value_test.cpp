// Value records, the variable list, the value stack and the register " H".
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "transform/transform.h"
#include "tree/leaf.h"

namespace {

// Builds a string-kind value holding a fresh DovCharString with owned set to 1, the form the stack
// tests push.
DovQueryValue* Str(const char* text) { return new DovQueryValue(QV_STR, VString(), new DovCharString(text), 1); }

// Create(true) must give exactly three entries in the order E, ROOT, " H": the first two
// node-kind, the register with no kind yet, and none of them holding or owning a node.
TEST(QueryVarList, FreshVariables) {
    DovQueryVarList vars;
    vars.Create(true);
    ASSERT_EQ(vars.Count(), 3);
    EXPECT_STREQ(vars.ValueAt(0)->name.CStr(), "E");
    EXPECT_STREQ(vars.ValueAt(1)->name.CStr(), "ROOT");
    EXPECT_STREQ(vars.ValueAt(2)->name.CStr(), " H");
    EXPECT_EQ(vars.ValueAt(0)->kind, QV_NODE);
    EXPECT_EQ(vars.ValueAt(1)->kind, QV_NODE);
    EXPECT_EQ(vars.ValueAt(2)->kind, QV_NONE);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(vars.ValueAt(i)->node, nullptr);
        EXPECT_EQ(vars.ValueAt(i)->owned, 0);
    }
    // Find compares the whole name, leading space included, so "H" alone is not found and gives
    // -1.
    EXPECT_EQ(vars.Find("H"), -1);
    EXPECT_EQ(vars.Find(" H"), 2);
    EXPECT_EQ(vars.Find("ROOT"), 1);
    // DovQueryH hands back the register entry itself, here the one at index 2.
    EXPECT_EQ(DovQueryH(&vars), vars.ValueAt(2));
    // At checks its index at both ends and answers nullptr past the last entry or below zero.
    EXPECT_EQ(vars.At(3), nullptr);
    EXPECT_EQ(vars.At(-1), nullptr);
    DovQueryVarList empty;
    // Create(false) leaves the list empty, so Top and DovQueryH both answer nullptr there.
    empty.Create(false);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.Top(), nullptr);
    EXPECT_EQ(DovQueryH(&empty), nullptr);
}

TEST(QueryVarList, StackOperations) {
    DovQueryVarList stack;
    // A nullptr push is ignored and the count stays 0.
    stack.Push(nullptr);
    EXPECT_EQ(stack.Count(), 0);
    auto* a = Str("a");
    // Cleared first so the next check shows that Push itself sets owned.
    a->owned = 0;
    stack.Push(a);
    EXPECT_EQ(a->owned, 1);  // pushing takes ownership
    stack.Push(Str("b"));
    DovQueryValue* top = nullptr;
    // Top with an out-pointer both fills it and returns the same entry, the last pushed "b".
    EXPECT_EQ(stack.Top(&top), top);
    EXPECT_STREQ(top->node->Value().CStr(), "b");
    // Pop hands the entry to the caller still marked owned, so the test deletes it.
    DovQueryValue* popped = stack.Pop();
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(popped->owned, 1);
    EXPECT_STREQ(popped->node->Value().CStr(), "b");
    delete popped;
    EXPECT_EQ(stack.Count(), 1);
    // Drop discards the top without returning it and answers how many entries remain: 1, then 0.
    EXPECT_EQ(stack.Drop(), 1);
    EXPECT_EQ(stack.Drop(), 0);
    // Append answers the index the new entry got, 0 and then 1.
    EXPECT_EQ(stack.Append(Str("x")), 0);
    EXPECT_EQ(stack.Append(Str("y")), 1);
    DovQueryVarList copy;
    // Copy makes entries that point at the same nodes with owned 0, so destroying the copy leaves
    // the original's "y" readable, as the last check shows.
    copy.Copy(stack);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.ValueAt(1)->node, stack.ValueAt(1)->node);
    EXPECT_EQ(copy.ValueAt(1)->owned, 0);  // the copy only refers to the nodes
    copy.Destroy();
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_STREQ(stack.ValueAt(1)->node->Value().CStr(), "y");
}

TEST(QueryVarList, PopOfAnEmptyStackSaysSoOncePerAttempt) {
    DovQueryVarList stack;
    // Each Pop on an empty stack prints its message to stdout, preceded by a newline, and returns
    // nullptr; two attempts give it twice.
    testing::internal::CaptureStdout();
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n!!! POP->Assert!\n!!! POP->Assert!");
}

TEST(QueryVarList, RegisterReleasesOnlyWhatItOwns) {
    DovQueryVarList vars;
    vars.Create(true);
    auto* tree = new DovExprOper(EX_LIST);
    auto* leaf = new DovCharString("tree");
    // tree now holds leaf, and leaf goes into the register with owned 0.
    tree->AddArg(leaf);
    // A tree node in " H" is never deleted by a new value.
    DovQuerySetH(&vars, leaf, QV_STR, 0);
    // Storing an owned "one" over the unowned leaf must leave leaf alive, still reading "tree".
    DovQuerySetH(&vars, new DovCharString("one"), QV_STR, 1);
    EXPECT_STREQ(leaf->Value().CStr(), "tree");
    // An owned value that has been attached to a tree since belongs to it.
    DovExpr* attached = DovQueryH(&vars)->node;
    // The owned "one" becomes tree's second argument; replacing the register with "two" must not
    // free it.
    tree->AddArg(attached);
    DovQuerySetH(&vars, new DovCharString("two"), QV_STR, 1);
    EXPECT_EQ(tree->Args(1), attached);
    EXPECT_STREQ(attached->Value().CStr(), "one");
    // The same node stored again stays alive.
    DovExpr* two = DovQueryH(&vars)->node;
    // Storing the node the register already holds must not release it first; it still reads "two".
    DovQuerySetH(&vars, two, QV_STR, 1);
    EXPECT_STREQ(DovQueryH(&vars)->node->Value().CStr(), "two");
    // DovQueryResetH puts a new owned node of kind NULL_NODE in the register.
    DovQueryResetH(&vars);
    EXPECT_EQ(DovQueryH(&vars)->kind, QV_NODE);
    EXPECT_EQ(DovQueryH(&vars)->node->Oper(), NULL_NODE);
    EXPECT_EQ(DovQueryH(&vars)->owned, 1);
    // Reset again before tree is deleted, so the register holds only a node of its own when tree
    // and its arguments go.
    DovQueryResetH(&vars);
    delete tree;
}

TEST(QueryVarList, ReplaceNodeFollowsAndClears) {
    auto* root = new DovExprOper(EX_LIST);
    auto* sub = new DovExprOper(EX_LIST);
    auto* inner = new DovCharString("in");
    sub->AddArg(inner);
    root->AddArg(sub);
    auto* other = new DovCharString("other");
    DovQueryVarList vars;
    vars.Create(true);
    // The register holds sub, "IN" holds inner, which lies inside sub, and "ROOTV" holds root,
    // which contains sub.
    DovQuerySetH(&vars, sub, QV_NODE, 0);
    vars.Append(new DovQueryValue(QV_NODE, "IN", inner, 0));
    vars.Append(new DovQueryValue(QV_NODE, "ROOTV", root, 0));
    // Entries on the replaced node move to the new one, entries on a node inside it (IN) are
    // cleared, and entries on a node above it (ROOTV) stay.
    vars.ReplaceNode(sub, other);
    EXPECT_EQ(DovQueryH(&vars)->node, other);
    EXPECT_EQ(vars.ValueAt(vars.Find("IN"))->node, nullptr);
    EXPECT_EQ(vars.ValueAt(vars.Find("ROOTV"))->node, root);
    // Replacing with nullptr clears the entries that held root.
    vars.ReplaceNode(root, nullptr);
    EXPECT_EQ(vars.ValueAt(vars.Find("ROOTV"))->node, nullptr);
    delete root;
    // other was never attached to root, so it is freed on its own.
    delete other;
}

TEST(QueryVarList, DeleteVarNode) {
    auto* root = new DovExprOper(STMT_MOVE);
    auto* src = new DovCharString("A");
    // src becomes argument 0 of the move node so that deleting it leaves a slot to inspect.
    root->SetArg(0, src);
    DovQueryVarList vars;
    vars.Create(true);
    vars.Append(new DovQueryValue(QV_NODE, "V", src, 0));
    vars.Append(new DovQueryValue(QV_NODE, "W", nullptr, 0));
    DovQuerySetH(&vars, src, QV_NODE, 0);
    // The test expects 96 for an unknown name, 98 for a variable with no node, and 0 once V's node
    // is taken out.
    EXPECT_EQ(vars.DeleteVarNode("NOPE"), 96);
    EXPECT_EQ(vars.DeleteVarNode("W"), 98);
    EXPECT_EQ(vars.DeleteVarNode("V"), 0);
    // Taking the node out through V clears V and also the register, which held the same node.
    EXPECT_EQ(vars.ValueAt(vars.Find("V"))->node, nullptr);
    EXPECT_EQ(DovQueryH(&vars)->node, nullptr);
    ASSERT_NE(root->Args(0), nullptr);
    EXPECT_EQ(root->Args(0)->Oper(), NULL_NODE);  // the emptied slot holds a null node
    delete root;
}

// A lookup through a memo answers as the search does, with one memo kept
// over every change of the list, over a second list asked in turn, and over
// a list rebuilt in the place of one that is gone.
TEST(QueryVarList, LookupThroughAMemoAnswersAsTheSearch) {
    // Values made here carry a kind and a name but no node, so only names and positions matter to
    // Lookup.
    auto named = [](const char* name, int kind) { return new DovQueryValue(kind, name, nullptr, 0); };
    // The list sits in raw storage so the last step can end its life and build a new list at the
    // same address while the memo is kept.
    alignas(DovQueryVarList) unsigned char room[sizeof(DovQueryVarList)];
    auto* vars = new (room) DovQueryVarList;
    DovQueryVarList other;
    DovQueryValue* later = named("N", QV_STR);  // made before the list it goes into
    // Each step changes one of the lists and is named for the failure message; both lists are
    // checked after every step.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"no N yet", [&] { vars->Create(true); }},
        {"one N", [&] { vars->Append(named("N", QV_INT)); }},
        {"a second N behind it", [&] { vars->Append(named("N", QV_STR)); }},
        {"a new first N", [&] { vars->Push(named("N", QV_NODE)); }},
        {"the new first N popped", [&] { delete vars->Pop(); }},
        {"a copy asked in turn", [&] { other.Copy(*vars); }},
        {"the copy emptied", [&] { other.Destroy(); }},
        {"the list emptied", [&] { vars->Destroy(); }},
        {"the list filled again", [&] {
             vars->Create(true);
             vars->Append(named("N", QV_INT));
         }},
        {"the list rebuilt in its place", [&] {
             vars->~DovQueryVarList();
             vars = new (room) DovQueryVarList;
             vars->Append(later);
         }},
    };
    // One memo serves both lists through all steps; the expected answer is always what Find and
    // ValueAt give.
    DovQueryVarMemo memo;
    for (const auto& [what, change] : steps) {
        change();
        // other is asked before vars each time, so the memo filled for one list is next consulted
        // for the other.
        EXPECT_EQ(other.Lookup("N", memo), other.ValueAt(other.Find("N"))) << what;
        EXPECT_EQ(vars->Lookup("N", memo), vars->ValueAt(vars->Find("N"))) << what;
        // Asked again with the memo just filled by the same question, the answer must not change.
        EXPECT_EQ(vars->Lookup("N", memo), vars->ValueAt(vars->Find("N"))) << what << ", asked again";
    }
    // After the rebuild the only N is later, so Lookup must return that very pointer.
    EXPECT_EQ(vars->Lookup("N", memo), later);
    // The list built with placement new is destroyed by hand, since room is plain storage.
    vars->~DovQueryVarList();
}

TEST(QueryVarList, CheckOperands) {
    // Each case pushes two type strings and names an operator; ok is what CheckOperands must
    // return.
    const struct {
        const char* second;  // pushed first
        const char* first;   // the top
        int oper;
        int ok;
    } cases[] = {
        {"I", "I", QK_SUB, 1}, {"I", "I", QK_ADD, 1}, {"I", "I", QK_MOD, 1}, {"S", "S", QK_ADD, 1},
        {"S", "S", QK_MUL, 0}, {"I", "S", QK_ADD, 0},  {"S", "I", QK_ADD, 0}, {"-", "-", QK_ADD, 1},
        {"-", "-", QK_SUB, 0},
    };
    for (const auto& c : cases) {
        DovQueryVarList types;
        types.Push(Str(c.second));
        types.Push(Str(c.first));
        EXPECT_EQ(types.CheckOperands(c.oper), c.ok) << c.second << c.first << c.oper;
        // On success one entry remains, whose value is the top operand's type; on failure both
        // operands are gone.
        EXPECT_EQ(types.Count(), c.ok ? 1 : 0);
        if (c.ok) {
            EXPECT_STREQ(types.Top()->node->Value().CStr(), c.first);
        }
    }
    DovQueryVarList one;
    one.Push(Str("I"));
    // With one operand the second pop finds the stack empty, prints the message once, and the call
    // returns 0 with the stack left empty.
    testing::internal::CaptureStdout();
    EXPECT_EQ(one.CheckOperands(QK_ADD), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n!!! POP->Assert!");
    EXPECT_EQ(one.Count(), 0);
}

}  // namespace
