// The engine: pre-order walks with the path above each node, cut-off, stop
// codes, the path re-check and restart for transformations that change the
// tree, nesting limits, after-pointers and the trace lines.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "lbase/debug/debug_context.h"
#include "tests/transform/transform_fixture.h"
#include "transform/transform.h"
#include "tree/tree.h"

namespace {

using vemlo_test::HookCapture;
using vemlo_test::Leaf;
using vemlo_test::MessageLines;
using vemlo_test::Name;
using vemlo_test::Op;
using vemlo_test::PathNames;
using vemlo_test::Posn;
using vemlo_test::Scripted;
using Strings = std::vector<std::string>;

// R( A( b, NULL, <empty>, C( d ) ), <empty>, NULL, e )
DovExpr* SampleTree() {
    // Two kinds of gap are placed on purpose: DovNullNode entries and empty nullptr slots. The
    // walks below expect both to be skipped, so only six named nodes are visited. The caller owns
    // the returned root and deletes it.
    return Op("R", {Op("A", {Leaf("b"), new DovNullNode, nullptr, Op("C", {Leaf("d")})}), nullptr, new DovNullNode,
                    Leaf("e")});
}

// A snapshot of the shared walk path's base and top. Each walk is expected to leave both exactly
// as it found them, even when it stops early or fails.
struct PathMark {
    std::int32_t base, top;
};
// Both fields are read from DovTransWalkPath() at the same moment, so the pair describes one state
// of the path.
PathMark Mark() { return {DovTransWalkPath().base, DovTransWalkPath().top}; }

// Each visits entry is "name[path]", with the path from the start node joined by '/'. For example
// "d[R/A/C/d]" shows d reached through R, A and C.
TEST(Walker, PreOrderWithPathSkippingNullNodesAndEmptySlots) {
    // With modifies true the walk takes the path re-check route, and with false it does not. The
    // order and paths must come out the same either way.
    for (bool modifies : {false, true}) {
        SCOPED_TRACE(modifies);
        DovExpr* root = SampleTree();
        Scripted t(modifies);
        DovTokenList msgs;
        PathMark before = Mark();
        // The arguments are the start node, apply=1, the message list and no after-pointer. A walk
        // that meets no stop code returns 0.
        EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 0);
        EXPECT_EQ(t.visits, (Strings{"R[R]", "A[R/A]", "b[R/A/b]", "C[R/A/C]", "d[R/A/C/d]", "e[R/e]"}));
        EXPECT_EQ(Mark().base, before.base);
        EXPECT_EQ(Mark().top, before.top);
        EXPECT_TRUE(msgs.IsEmpty());
        delete root;
    }
}

// A 0 result means the transformation applied. Even so, the re-checking walk must not visit a node
// again, so names lists each node exactly once.
TEST(Walker, EveryNodeOnceWhenTheTransformationApplies) {
    // A transformation that applies everywhere but changes nothing.
    for (bool modifies : {false, true}) {
        SCOPED_TRACE(modifies);
        DovExpr* root = SampleTree();
        Scripted t(modifies);
        t.body = [](Scripted&, DovExpr*, int, DovTokenList*, DovExpr**) -> char { return 0; };
        DovTokenList msgs;
        EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 0);
        EXPECT_EQ(t.names, (Strings{"R", "A", "b", "C", "d", "e"}));
        delete root;
    }
}

// The walk starts at A with apply 0 and no cut-off. The paths begin at A rather than R, so they
// are relative to the start node, not the whole tree.
TEST(Walker, StartOnASubtreeSeesOnlyIt) {
    DovExpr* root = SampleTree();
    DovExpr* a = root->Args(0);
    Scripted t;
    std::vector<DovExpr*> starts;
    t.cut_off = nullptr;
    t.body = [&](Scripted&, DovExpr*, int, DovTokenList*, DovExpr**) -> char { return 'A'; };
    DovTokenList msgs;
    EXPECT_EQ(t.ApplyAll(a, 0, &msgs, nullptr), 0);
    EXPECT_EQ(t.visits, (Strings{"A[A]", "b[A/b]", "C[A/C]", "d[A/C/d]"}));
    // The view's first entry is the start node's parent.
    delete root;
}

// The cut-off is true only for A. The expected names show that A's body is never asked either, and
// that b, C and d are not reached.
TEST(Walker, CutOffSkipsTheSubtree) {
    DovExpr* root = SampleTree();
    Scripted t;
    // It is static so the captureless lambda below can write to it without capturing anything.
    static DovExpr* seen_start;
    t.cut_off = [](DovExpr* node, DovExpr* start) -> int {
        seen_start = start;
        return Name(node) == "A";
    };
    std::string path_at_e;
    t.body = [&](Scripted&, DovExpr* node, int, DovTokenList*, DovExpr**) -> char {
        if (Name(node) == "e") path_at_e = PathNames();
        return 'A';
    };
    DovTokenList msgs;
    PathMark before = Mark();
    EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 0);
    EXPECT_EQ(t.names, (Strings{"R", "e"}));
    // Only R and e are left here. Nothing pushed while the walk was considering A remains on the
    // path.
    EXPECT_EQ(path_at_e, "R/e");
    EXPECT_EQ(seen_start, root);
    EXPECT_EQ(Mark().top, before.top);
    delete root;
}

// For each code the walk ends at b and ApplyAll returns that code unchanged. The path and
// NestedDepth must still be back at their starting values, although the walk left from the middle
// of the tree.
TEST(Walker, StopCodesEndTheWalkAndComeBack) {
    // 'C' and any code other than 0 and 'A' stop the walk where it is.
    for (char code : {'C', 'D', 'x'}) {
        for (bool modifies : {false, true}) {
            SCOPED_TRACE(std::string(1, code) + (modifies ? " modifies" : ""));
            DovExpr* root = SampleTree();
            Scripted t(modifies);
            t.body = [code](Scripted&, DovExpr* node, int, DovTokenList*, DovExpr**) -> char {
                return Name(node) == "b" ? code : 'A';
            };
            DovTokenList msgs;
            PathMark before = Mark();
            EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), code);
            EXPECT_EQ(t.names, (Strings{"R", "A", "b"}));
            EXPECT_EQ(Mark().base, before.base);
            EXPECT_EQ(Mark().top, before.top);
            EXPECT_EQ(DovTransform::NestedDepth(), 0);
            delete root;
        }
    }
}

// Stopping at A returns 'C' before A's children are entered, so b, C and d are never asked.
TEST(Walker, StopAtANodeDoesNotDescend) {
    DovExpr* root = SampleTree();
    Scripted t(true);
    t.body = [](Scripted&, DovExpr* node, int, DovTokenList*, DovExpr**) -> char {
        return Name(node) == "A" ? 'C' : 'A';
    };
    DovTokenList msgs;
    EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 'C');
    EXPECT_EQ(t.names, (Strings{"R", "A"}));
    delete root;
}

// ReplThis returns the node it displaced, which is deleted here. The visits go from c straight to
// d, so the new X and its y are not walked. The walk goes on at the next slot rather than inside
// the replacement.
TEST(Walker, ReplacingTheCurrentNodeGoesOnWithItsNextSibling) {
    // R( A( b, c, d ), e ): at c the transformation puts X( y ) in its place.
    DovExpr* root = Op("R", {Op("A", {Leaf("b"), Leaf("c"), Leaf("d")}), Leaf("e")});
    Scripted t(true);
    t.body = [](Scripted&, DovExpr* node, int, DovTokenList*, DovExpr**) -> char {
        if (Name(node) != "c") return 'A';
        delete node->ReplThis(Op("X", {Leaf("y")}));
        return 0;
    };
    DovTokenList msgs;
    PathMark before = Mark();
    EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 0);
    EXPECT_EQ(t.visits, (Strings{"R[R]", "A[R/A]", "b[R/A/b]", "c[R/A/c]", "d[R/A/d]", "e[R/e]"}));
    EXPECT_EQ(Name(root->Args(0)->Args(1)), "X");
    EXPECT_EQ(Mark().top, before.top);
    delete root;
}

// DelThis detaches the node and returns it for deletion. Deleting A takes its subtree with it,
// which is why b, c and d never appear.
TEST(Walker, DeletingTheCurrentNodeGoesOnWithItsNextSibling) {
    DovExpr* root = Op("R", {Op("A", {Leaf("b"), Leaf("c"), Leaf("d")}), Leaf("e")});
    Scripted t(true);
    t.body = [](Scripted&, DovExpr* node, int, DovTokenList*, DovExpr**) -> char {
        if (Name(node) != "A" && Name(node) != "c") return 'A';
        delete node->DelThis();
        return 0;
    };
    DovTokenList msgs;
    EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 0);
    // A goes with its subtree: nothing below it is walked.
    EXPECT_EQ(t.names, (Strings{"R", "A", "e"}));
    delete root;
}

// Replacing B also destroys c, the node being visited, so the walk cannot continue from c. It has
// to use the path it kept. Unlike replacing only the current node, the new X and y do get walked
// here.
TEST(Walker, ReplacingAnAncestorRestartsAtTheDeepestNodeStillInTheTree) {
    // R( A( B( c, d ), f ), g ): at c the transformation replaces B by X( y ).
    DovExpr* root = Op("R", {Op("A", {Op("B", {Leaf("c"), Leaf("d")}), Leaf("f")}), Leaf("g")});
    Scripted t(true);
    t.body = [](Scripted&, DovExpr* node, int, DovTokenList*, DovExpr**) -> char {
        if (Name(node) != "c") return 'A';
        DovExpr* b = node->Parent();
        delete b->ReplThis(Op("X", {Leaf("y")}));  // also deletes this node
        return 0;
    };
    DovTokenList msgs;
    PathMark before = Mark();
    EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 0);
    // A, the deepest node left of the old chain, walks its slot 0 again.
    EXPECT_EQ(t.visits, (Strings{"R[R]", "A[R/A]", "B[R/A/B]", "c[R/A/B/c]", "X[R/A/X]", "y[R/A/X/y]", "f[R/A/f]",
                                 "g[R/g]"}));
    EXPECT_EQ(Mark().base, before.base);
    EXPECT_EQ(Mark().top, before.top);
    EXPECT_TRUE(msgs.IsEmpty());
    delete root;
}

// On the chain R/A/B/c it is A that leaves the tree, so R is the deepest node that remains. Z is
// then visited in A's old slot, before g.
TEST(Walker, ReplacingTheGrandparentRestartsHigherUp) {
    // R( A( B( c ) ), g ): at c, A is replaced by Z; R walks its slot 0 again.
    DovExpr* root = Op("R", {Op("A", {Op("B", {Leaf("c")})}), Leaf("g")});
    Scripted t(true);
    t.body = [](Scripted&, DovExpr* node, int, DovTokenList*, DovExpr**) -> char {
        if (Name(node) != "c") return 'A';
        delete node->Parent()->Parent()->ReplThis(Op("Z"));
        return 0;
    };
    DovTokenList msgs;
    EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 0);
    EXPECT_EQ(t.names, (Strings{"R", "A", "B", "c", "Z", "g"}));
    delete root;
}

// This runs with apply 0 and modifies false. Even though the body returns 0 at every node, the
// expected names have no repeats.
TEST(Walker, WithoutModifiesTreeNoPathCheck) {
    // The grep's kind: the walk trusts the tree. A transformation that says
    // it changes nothing but applies everywhere sees each node once.
    DovExpr* root = Op("R", {Op("A", {Leaf("b")}), Leaf("c")});
    Scripted t(false);
    t.body = [](Scripted&, DovExpr*, int, DovTokenList*, DovExpr**) -> char { return 0; };
    DovTokenList msgs;
    EXPECT_EQ(t.ApplyAll(root, 0, &msgs, nullptr), 0);
    EXPECT_EQ(t.names, (Strings{"R", "A", "b", "c"}));
    delete root;
}

// The slots are: 0 empty, 1 x, 2 empty, 3 z, 4 empty. After x, slot 2 must be passed over to reach
// z, and the empty slot 4 simply ends R's arguments.
TEST(Walker, EmptySlotAfterTheCurrentArgumentIsNoWayBack) {
    // R( <empty>, x, <empty> ): the argument after x is an empty slot, so the
    // walk must go on past x, not back to the first empty slot.
    DovExpr* root = Op("R", {nullptr, Leaf("x"), nullptr, Leaf("z"), nullptr});
    Scripted t(true);
    t.body = [](Scripted&, DovExpr*, int, DovTokenList*, DovExpr**) -> char { return 0; };
    DovTokenList msgs;
    EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 0);
    EXPECT_EQ(t.names, (Strings{"R", "x", "z"}));
    delete root;
}

// "new" goes into slot 1, after a. "old" then goes into slot 0, which pushes a to slot 1. The
// result is R(old, a, new, b) with four arguments. Only b is walked afterwards, so the walk
// continues with the argument it had noted, not by slot number.
TEST(Walker, InsertedSiblingsAfterTheCurrentNodeAreNotWalked) {
    DovExpr* root = Op("R", {Leaf("a"), Leaf("b")});
    Scripted t(true);
    t.body = [](Scripted&, DovExpr* node, int, DovTokenList*, DovExpr**) -> char {
        if (Name(node) != "a") return 'A';
        DovExpr* parent = node->Parent();
        int at = parent->FindArg(node);
        parent->InsArg(Leaf("new"), at + 1);
        parent->InsArg(Leaf("old"), at);
        return 0;
    };
    DovTokenList msgs;
    EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 0);
    EXPECT_EQ(t.names, (Strings{"R", "a", "b"}));
    EXPECT_EQ(root->NumArgs(), 4);
    delete root;
}

// b is the argument the walk had noted as next. Its deletion is reported as one line, captured in
// hook.Texts(), and the walk goes on with c.
TEST(Walker, LostNextArgumentIsReportedAndTheWalkGoesOn) {
    // At a the transformation deletes b, the argument after it.
    DovExpr* root = Op("R", {Leaf("a"), Leaf("b"), Leaf("c")});
    Scripted t(true);
    t.body = [](Scripted&, DovExpr* node, int, DovTokenList*, DovExpr**) -> char {
        if (Name(node) != "a") return 'A';
        delete node->Parent()->Args(1)->DelThis();
        return 0;
    };
    HookCapture hook;
    DovTokenList msgs;
    EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 0);
    EXPECT_EQ(hook.Texts(), (Strings{"DovTransWalker: next expression to be transformed was lost"}));
    EXPECT_EQ(t.names, (Strings{"R", "a", "c"}));
    delete root;
}

// The inner walk's paths start at A, so it works on its own view of the path. When it returns,
// PathNames shows R/A again. The outer body returned 'A', so the outer walk still descends into b.
TEST(Walker, NestedApplyAllWorksOnItsOwnView) {
    // At A an inner transformation walks A's subtree; the outer walk then
    // goes on with the path it had.
    DovExpr* root = Op("R", {Op("A", {Leaf("b")}), Leaf("c")});
    Scripted inner(false, "Inner");
    Scripted outer(false, "Outer");
    std::string path_after_inner;
    outer.body = [&](Scripted&, DovExpr* node, int apply, DovTokenList* msgs, DovExpr**) -> char {
        if (Name(node) == "A") {
            EXPECT_EQ(inner.ApplyAll(node, apply, msgs, nullptr), 0);
            path_after_inner = PathNames();
        }
        return 'A';
    };
    DovTokenList msgs;
    EXPECT_EQ(outer.ApplyAll(root, 1, &msgs, nullptr), 0);
    EXPECT_EQ(inner.visits, (Strings{"A[A]", "b[A/b]"}));
    EXPECT_EQ(path_after_inner, "R/A");
    EXPECT_EQ(outer.visits, (Strings{"R[R]", "A[R/A]", "b[R/A/b]", "c[R/c]"}));
    delete root;
}

// The chain has DovExprPath::kCapacity + 5 levels below top, each node built with position 7:3.
// The walk stops with 'C' and one message that ends in that position. Base and top are restored
// all the same.
TEST(Walker, TooDeepATreeStopsWithThePathMessage) {
    DovExpr* root = Op("top");
    DovExpr* cur = root;
    for (int i = 0; i < DovExprPath::kCapacity + 5; ++i) {
        DovExpr* next = Op("n", {}, 7, 3);
        cur->AddArg(next);
        cur = next;
    }
    Scripted t;
    DovTokenList msgs;
    PathMark before = Mark();
    EXPECT_EQ(t.ApplyAll(root, 0, &msgs, nullptr), 'C');
    EXPECT_EQ(MessageLines(msgs), (Strings{"971:DovExprPath::Add: expr stack overflow@7:3"}));
    EXPECT_EQ(Mark().base, before.base);
    EXPECT_EQ(Mark().top, before.top);
    delete root;
}

// A transformation that names the operations where it may apply is asked
// only at nodes of those operations, with the same path above them, as long
// as it does not modify the tree and the walk is not traced; the walk's
// result and stop codes are those of a walk that asks at every node.
class OnlyAtLeaves : public Scripted {
public:
    // Only CHAR_STRING is named. The trace lines further down show that as the operation of a
    // Leaf, while Op nodes show EX_LIST.
    explicit OnlyAtLeaves(bool modifies) : Scripted(modifies) { ops.set(CHAR_STRING); }
    // Returning this set lets the walker skip asking at nodes of other operations, under the
    // conditions given in the comment above the class.
    const DovOperSet* ApplicableOperations() override { return &ops; }
    DovOperSet ops;
};

// These three cases show that only the non-modifying walk without tracing skips R, A and C. The
// leaf paths match those of the full walk.
TEST(Walker, ATransformationIsAskedOnlyAtTheOperationsItNames) {
    struct Case {
        bool modifies;
        int debug;
        Strings visits;
    };
    const Strings leaves = {"b[R/A/b]", "d[R/A/C/d]", "e[R/e]"};
    const Strings all = {"R[R]", "A[R/A]", "b[R/A/b]", "C[R/A/C]", "d[R/A/C/d]", "e[R/e]"};
    const Case cases[] = {{false, 0, leaves}, {true, 0, all}, {false, 2, all}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.modifies) + " " + std::to_string(c.debug));
        // DovTransformDebugLevel is a global, so it is saved and restored around each case. Stdout
        // is captured because level 2 prints trace lines, which are discarded here.
        const int saved = DovTransformDebugLevel;
        DovTransformDebugLevel = c.debug;
        DovExpr* root = SampleTree();
        OnlyAtLeaves t(c.modifies);
        DovTokenList msgs;
        PathMark before = Mark();
        testing::internal::CaptureStdout();
        EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 0);
        testing::internal::GetCapturedStdout();
        DovTransformDebugLevel = saved;
        EXPECT_EQ(t.visits, c.visits);
        EXPECT_EQ(Mark().base, before.base);
        EXPECT_EQ(Mark().top, before.top);
        delete root;
    }
    // A stop code at a leaf ends the walk as it does when every node is asked.
    for (bool only : {false, true}) {
        SCOPED_TRACE(only);
        DovExpr* root = SampleTree();
        OnlyAtLeaves t(false);
        // Calling set() with no argument widens ops so the walk asks at each node, as the expected
        // names for the false case show.
        if (!only) t.ops.set();
        t.body = [](Scripted&, DovExpr* node, int, DovTokenList*, DovExpr**) -> char {
            // Every node except d answers DOV_TR_NOT_APPLICABLE. The 'X' at d stops the walk, so e
            // is never asked in either case.
            return Name(node) == "d" ? 'X' : static_cast<char>(DOV_TR_NOT_APPLICABLE);
        };
        DovTokenList msgs;
        EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 'X');
        EXPECT_EQ(t.names, only ? (Strings{"b", "d"}) : (Strings{"R", "A", "b", "C", "d"}));
        delete root;
    }
}

TEST(Walker, NullStartNodeIsNothingToDo) {
    Scripted t(true);
    DovTokenList msgs;
    // This is a non-null value that is never dereferenced. It only lets the check below prove that
    // ApplyAll writes nullptr for a null start.
    DovExpr* after = reinterpret_cast<DovExpr*>(1);
    EXPECT_EQ(t.ApplyAll(nullptr, 1, &msgs, &after), 0);
    EXPECT_EQ(after, nullptr);
    EXPECT_TRUE(t.names.empty());
    // No entries are left on the path after a walk that had nothing to do.
    EXPECT_EQ(DovTransWalkPath().top, DovTransWalkPath().base);
}

// The replacing walker is called once, with rec.start equal to the root and rec.apply equal to 1.
// It does not descend, so the body never runs. Its 'A' result becomes 0 from ApplyAll.
TEST(Walker, AnotherWalkerFunctionIsRun) {
    DovExpr* root = Op("R", {Leaf("a")});
    Scripted t;
    static int calls;
    calls = 0;
    t.walker = [](DovExpr* node, DovTransWalkRecord& rec) -> char {
        ++calls;
        EXPECT_EQ(rec.start, node);
        EXPECT_EQ(rec.apply, 1);
        return 'A';
    };
    DovTokenList msgs;
    EXPECT_EQ(t.ApplyAll(root, 1, &msgs, nullptr), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(t.names.empty());
    delete root;
}

// --- SearchTransform and its kin ------------------------------------------------

// Applies itself at the same node inside its own TransformNode, deeper and
// deeper, and passes the innermost result out.
class Nester : public DovTransform {
public:
    // Clone copies the whole object, including calls and deepest.
    Nester() : DovTransform("Nester", "") {}
    DovTransform* Clone() const override { return new Nester(*this); }
    // Each call re-enters SearchTransform at the same node, one level deeper. The innermost
    // result, which is the limit's 'C', is handed back out through every level.
    char TransformNode(DovExpr* node, int apply, DovTokenList* msgs, DovExpr**) override {
        ++calls;
        deepest = std::max(deepest, NestedDepth());
        return SearchTransform(this, node, apply, msgs, nullptr);
    }
    // calls counts entries into TransformNode, and deepest records the largest NestedDepth seen
    // inside it.
    int calls = 0;
    int deepest = 0;
};

// 1024 applications run and the 1025th is refused with 'C'. The message carries the node's
// position 12:7, and NestedDepth unwinds back to 0.
TEST(SearchTransform, The1025thNestedApplicationStops) {
    DovExpr* node = Op("N", {}, 12, 7);
    Nester t;
    DovTokenList msgs;
    EXPECT_EQ(DovTransform::SearchTransform(&t, node, 0, &msgs, nullptr), 'C');
    EXPECT_EQ(t.calls, 1024);
    EXPECT_EQ(t.deepest, 1024);
    EXPECT_EQ(DovTransform::NestedDepth(), 0);
    EXPECT_EQ(MessageLines(msgs),
              (Strings{"971:DovTransform::SearchTransform: transformation stack limit exceeded@12:7"}));
    delete node;
}

// At level 1 each nested application would add a debug context. The only check is that
// DovDebugContextStackPtr is back at its starting value once all 1024 levels unwind.
TEST(SearchTransform, NestedLimitAtATraceLevelOutgrowsNoDebugContextStack) {
    // 1024 nested applications, more than the debug-context stack holds.
    DovExpr* node = Op("N", {}, 12, 7);
    Nester t;
    int saved = DovTransformDebugLevel;
    DovTransformDebugLevel = 1;
    int before = DovDebugContextStackPtr;
    DovTokenList msgs;
    EXPECT_EQ(DovTransform::SearchTransform(&t, node, 0, &msgs, nullptr), 'C');
    DovTransformDebugLevel = saved;
    EXPECT_EQ(t.calls, 1024);
    EXPECT_EQ(DovDebugContextStackPtr, before);
    delete node;
}

// The nesting limit hit at R ends the whole walk with 'C'. The walk path's top returns to 0.
TEST(SearchTransform, NestedLimitStopsAWalk) {
    DovExpr* root = Op("R", {Leaf("a"), Leaf("b")});
    Nester t;
    DovTokenList msgs;
    EXPECT_EQ(t.ApplyAll(root, 0, &msgs, nullptr), 'C');
    EXPECT_EQ(t.calls, 1024);  // all at R; a and b are never reached
    EXPECT_EQ(DovTransWalkPath().top, 0);
    delete root;
}

// Trace for node c in R(A(B(c))): with no change, or apply 0, or modifies false, after is c. After
// replacing c it is B. After replacing B it is A, since c is gone too. When the body sets *after
// itself, that value is what comes out.
TEST(SearchTransform, AfterPointer) {
    struct Case {
        const char* what;
        bool modifies;
        int apply;
        int action;  // 0 nothing, 1 replace the node, 2 replace its parent, 3 set after itself
        const char* expect;
    };
    const Case cases[] = {
        {"search mode: the node", true, 0, 0, "c"},
        {"no change: the node", true, 1, 0, "c"},
        {"grep kind: the node", false, 1, 0, "c"},
        {"node replaced: its parent", true, 1, 1, "B"},
        {"parent replaced: the grandparent", true, 1, 2, "A"},
        {"set by the transformation", true, 1, 3, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DovExpr* root = Op("R", {Op("A", {Op("B", {Leaf("c")})})});
        DovExpr* node = root->Args(0)->Args(0)->Args(0);
        Scripted t(c.modifies);
        // c is captured by reference. The loop's Case outlives each call made within its
        // iteration.
        t.body = [&c](Scripted&, DovExpr* n, int, DovTokenList*, DovExpr** after) -> char {
            if (c.action == 1) delete n->ReplThis(Leaf("new"));
            if (c.action == 2) delete n->Parent()->ReplThis(Leaf("new"));
            if (c.action == 3) *after = n->Parent()->Parent();
            return 0;
        };
        DovTokenList msgs;
        DovExpr* after = nullptr;
        EXPECT_EQ(DovTransform::SearchTransform(&t, node, c.apply, &msgs, &after), 0);
        EXPECT_EQ(Name(after), c.expect);
        delete root;
    }
}

// At the root there is no parent, so the body changes nothing and the root itself is reported.
TEST(SearchTransform, AfterPointerWhenTheNodeUnderTheRootGoes) {
    // The chain below the root is just the node; replacing it leaves the
    // root as the place to go on.
    DovExpr* root = Op("R", {Op("A", {Leaf("x")})});
    Scripted t(true);
    t.body = [](Scripted&, DovExpr* n, int, DovTokenList*, DovExpr**) -> char {
        if (n->Parent()) delete n->ReplThis(Leaf("new"));
        return 0;
    };
    DovTokenList msgs;
    DovExpr* after = nullptr;
    EXPECT_EQ(DovTransform::SearchTransform(&t, root->Args(0), 1, &msgs, &after), 0);
    EXPECT_EQ(after, root);
    // At the root itself the root stays the place.
    EXPECT_EQ(DovTransform::SearchTransform(&t, root, 1, &msgs, &after), 0);
    EXPECT_EQ(after, root);
    delete root;
}

// Without a change, with either apply 0 or apply 1, after is the start node a.
TEST(ApplyAll, AfterPointer) {
    DovExpr* root = Op("R", {Op("A", {Leaf("b")})});
    DovExpr* a = root->Args(0);
    Scripted t(true);
    DovTokenList msgs;
    DovExpr* after = nullptr;
    EXPECT_EQ(t.ApplyAll(a, 0, &msgs, &after), 0);
    EXPECT_EQ(after, a);
    EXPECT_EQ(t.ApplyAll(a, 1, &msgs, &after), 0);
    EXPECT_EQ(after, a);
    // A walk that replaces its start node leaves its parent as the place.
    t.body = [](Scripted&, DovExpr* n, int, DovTokenList*, DovExpr**) -> char {
        if (Name(n) != "A") return 'A';
        delete n->ReplThis(Leaf("new"));
        return 0;
    };
    EXPECT_EQ(t.ApplyAll(a, 1, &msgs, &after), 0);
    EXPECT_EQ(after, root);
    delete root;
}

// left starts at 3. MatchesAt answers with apply 0: left > 0 gives 0, so found is 1 and left is
// unchanged. ApplyRepeatedly applies while the result is 0: three applications take left from 3 to
// 0, and the fourth call gets 'A' with left at -1. That makes 1 + 4 = 5 names in all.
TEST(SearchTransform, MatchesAtAndApplyRepeatedly) {
    DovExpr* node = Op("N");
    Scripted t(true);
    int left = 3;
    t.body = [&left](Scripted&, DovExpr*, int apply, DovTokenList*, DovExpr**) -> char {
        if (apply) return left-- > 0 ? 0 : 'A';
        return left > 0 ? 0 : 'A';
    };
    DovTokenList msgs;
    int found = -1;
    EXPECT_EQ(DovTransform::MatchesAt(&t, node, found, &msgs), 0);
    EXPECT_EQ(found, 1);
    DovExpr* after = nullptr;
    EXPECT_EQ(DovTransform::ApplyRepeatedly(&t, node, &msgs, &after), 0);
    EXPECT_EQ(t.names.size(), 5u);  // one match, three applications, one refusal
    EXPECT_EQ(after, node);
    // With left at -1 the body answers 'A', so found is 0 and MatchesAt still returns 0.
    EXPECT_EQ(DovTransform::MatchesAt(&t, node, found, &msgs), 0);
    EXPECT_EQ(found, 0);

    // A stop code from the body comes back unchanged from both MatchesAt and ApplyRepeatedly, with
    // found 0. ApplyRepeatedly also accepts a null after-pointer.
    t.body = [](Scripted&, DovExpr*, int, DovTokenList*, DovExpr**) -> char { return 'x'; };
    EXPECT_EQ(DovTransform::MatchesAt(&t, node, found, &msgs), 'x');
    EXPECT_EQ(found, 0);
    EXPECT_EQ(DovTransform::ApplyRepeatedly(&t, node, &msgs, nullptr), 'x');
    delete node;
}

// Inside the body, the stack pointer sits one below its starting value, and the entry there
// describes the transformation by its name "Ctx". Both calls leave the pointer where it started.
TEST(SearchTransform, DebugContextNamesTheTransformationOnce) {
    DovExpr* node = Op("N");
    Scripted t(false, "Ctx");
    int ptr_inside = -1;
    std::string text_inside;
    t.body = [&](Scripted&, DovExpr*, int, DovTokenList*, DovExpr**) -> char {
        ptr_inside = DovDebugContextStackPtr;
        text_inside = DovDebugContextStack[DovDebugContextStackPtr]->Describe();
        return 0;
    };
    int saved = DovTransformDebugLevel;
    DovTransformDebugLevel = 1;
    int before = DovDebugContextStackPtr;
    DovTokenList msgs;
    testing::internal::CaptureStdout();
    EXPECT_EQ(DovTransform::SearchTransform(&t, node, 0, &msgs, nullptr), 0);
    EXPECT_EQ(DovTransform::SearchTransform(&t, node, 0, &msgs, nullptr), 0);
    testing::internal::GetCapturedStdout();
    DovTransformDebugLevel = saved;
    EXPECT_EQ(ptr_inside, before - 1);
    EXPECT_EQ(text_inside, "Ctx");
    EXPECT_EQ(DovDebugContextStackPtr, before);
    delete node;
}

// Addresses differ from run to run.
std::string NoAddresses(const std::string& text) {
    // Hex addresses are replaced by "ADDR" so the trace text can be compared exactly.
    return std::regex_replace(text, std::regex("0x[0-9a-f]+"), "ADDR");
}

// The root has position 3:7, and the leaf has none, so it prints "(null)". rc=65 is 'A' printed as
// a number. The stack check line appears only after a, where the body returned 0. The walker lines
// end with rc=65, yet ApplyAll reports rc=0 and a real eaft because an after-pointer was asked
// for.
TEST(Traces, LinesOfAWalkAtLevelTwo) {
    DovExpr* root = Op("R", {Leaf("a")}, 3, 7);
    Scripted t(true, "Tr");
    t.body = [](Scripted&, DovExpr* node, int, DovTokenList*, DovExpr**) -> char { return Name(node) == "a" ? 0 : 'A'; };
    int saved = DovTransformDebugLevel;
    DovTransformDebugLevel = 2;
    DovTokenList msgs;
    DovExpr* after = nullptr;
    testing::internal::CaptureStdout();
    EXPECT_EQ(t.ApplyAll(root, 1, &msgs, &after), 0);
    std::string out = NoAddresses(testing::internal::GetCapturedStdout());
    DovTransformDebugLevel = saved;
    // The position text comes from DovTxtPosnStr, so the expected line follows whatever format
    // that function prints.
    const std::string r = "e=ADDR op=EX_LIST @=" + std::string(DovTxtPosnStr(Posn(3, 7)).CStr());
    const std::string a = "e=ADDR op=CHAR_STRING @=(null)";
    EXPECT_EQ(out, "=>ApplyAll: Tr " + r + " t=1 eaft=asked\n" +
                       ":>TrnWkr: Tr " + r + " t=-1 eaft=no\n" +
                       "->ApplyOnce: Tr " + r + " t=1 eaft=no\n" +
                       "<-ApplyOnce: Tr " + r + " eaft=0 rc=65\n" +
                       ":>TrnWkr: Tr " + a + " t=-1 eaft=no\n" +
                       "->ApplyOnce: Tr " + a + " t=1 eaft=no\n" +
                       "<-ApplyOnce: Tr " + a + " eaft=0 rc=0\n" +
                       "TrWkr***: check expr stack: from 1 to 3\n" +
                       ":<TrWkr: Tr " + a + " eaft=0 rc=0\n" +
                       ":<TrWkr: Tr " + r + " eaft=0 rc=65\n" +
                       "<-ApplyAll: Tr " + r + " eaft=ADDR rc=0\n");
    delete root;
}

// IsTerminal cuts off a, so only R is asked. At level 1 the cut-off line is the only trace output
// the walk prints.
TEST(Traces, CutOffLineAtLevelOne) {
    DovExpr* root = Op("R", {Leaf("a")});
    Scripted t;
    t.cut_off = [](DovExpr* node, DovExpr*) -> int { return node->IsTerminal(); };
    int saved = DovTransformDebugLevel;
    DovTransformDebugLevel = 1;
    DovTokenList msgs;
    testing::internal::CaptureStdout();
    EXPECT_EQ(t.ApplyAll(root, 0, &msgs, nullptr), 0);
    std::string out = testing::internal::GetCapturedStdout();
    DovTransformDebugLevel = saved;
    EXPECT_EQ(out, "TrWkr---CutOff## : \n");
    EXPECT_EQ(t.names, (Strings{"R"}));
    delete root;
}

// A null node prints as "e=NULL" rather than in the e=/op=/@= form used for real nodes.
TEST(Traces, NullNodeText) { EXPECT_EQ(DovTransNodeText(nullptr), "e=NULL"); }

}  // namespace
