// Finding a node's place, moving between siblings, removing and replacing
// nodes, joining lists and searching up and down the tree.
#include <ostream>

#include "lbase/small_stack.h"
#include "tree/expr.h"
#include "tree/walk.h"

namespace {

// Reports a severe "no parent" message and gives null, so a pointer-returning method can return
// its result directly.
DovExpr* NoParent(const DovExpr* node, const char* label) {
    DovExprReport(node, MSG_SEVERE, label, "no parent");
    return nullptr;
}

}  // namespace

// Gives this node's index among its parent's arguments, found through FindArg. The parent,
// possibly null, is stored through `parent` before any check. The result is -1 for a root and -2
// when the parent does not list this node, which is also reported; callers such as NextSib and
// DelThis treat any negative result as failure.
int DovExpr::FindMe(DovExpr** parent) const {
    if (parent) *parent = parent_;
    if (!parent_) return -1;
    int i = parent_->FindArg(this);
    if (i >= 0) return i;
    DovExprReport(this, MSG_SEVERE, "DovExpr::FindMe", "expr tree corrupted: cannot find me among children of my parent");
    return -2;
}

// Does the same search as FindMe, but returns the parent's slot record for this node, or null for
// a root or a broken link.
DovArgSlot* DovExpr::FindMySlot() const {
    if (!parent_) return nullptr;
    int i = parent_->FindArg(this);
    if (i >= 0) return parent_->ArgSlots(i);
    DovExprReport(this, MSG_SEVERE, "DovExpr::FindMySlot",
                  "expr tree corrupted: cannot find me among children of my parent");
    return nullptr;
}

// Gives the sibling at index i + 1 of the same parent. A last child gives null with a severe
// report, so this is not a quiet way to probe for the end of a list.
DovExpr* DovExpr::NextSib() const {
    int i = FindMe(nullptr);
    if (i < 0) return NoParent(this, "DovExpr::NextSib");
    if (i + 1 < parent_->NumArgs()) return parent_->Args(i + 1);
    DovExprReport(this, MSG_SEVERE, "DovExpr::NextSib", "no next sibling");
    return nullptr;
}

// Mirrors NextSib with index i - 1; the first child gives null with a report.
DovExpr* DovExpr::PrevSib() const {
    int i = FindMe(nullptr);
    if (i < 0) return NoParent(this, "DovExpr::NextSib");
    if (i > 0) return parent_->Args(i - 1);
    DovExprReport(this, MSG_SEVERE, "DovExpr::NextSib", "no previous sibling");
    return nullptr;
}

// Removes this node from its parent by index through DelArg and returns what DelArg gives back; a
// root gives null. Callers such as DovDropNullNodes delete the returned pointer.
DovExpr* DovExpr::DelThis() {
    int i = FindMe(nullptr);
    if (i < 0) return NoParent(this, "DovExpr::DelThis");
    return parent_->DelArg(i, -1, 1);
}

// A null `other` becomes a plain removal. Otherwise the old node comes out of slot i and `other`
// is set at the same index, so its position is kept; the old node is returned to the caller. The
// parent is held in a local so SetArg does not depend on this node's links after DelArg.
DovExpr* DovExpr::ReplThis(DovExpr* other) {
    if (!other) return DelThis();
    int i = FindMe(nullptr);
    if (i < 0) return NoParent(this, "DovExpr::ReplThis");
    DovExpr* parent = parent_;
    DovExpr* old = parent->DelArg(i, 0, 0);
    parent->SetArg(i, other, -1, 0);
    return old;
}

DovArgSlot* DovExpr::SetSlotOrder(int order) {
    // The order is the slot's: a parsed tree's waiting work reads it first.
    DovSettleTree();
    // A root has no slot to order, so it gives null.
    int i = FindMe(nullptr);
    if (i < 0) return nullptr;
    DovArgSlot* slot = parent_->ArgSlots(i);
    slot->order = order;
    return slot;
}

// --- lists -------------------------------------------------------------------

namespace {

// Counts both null pointers and NULL_NODE placeholders as missing list operands.
bool Absent(const DovExpr* e) { return !e || e->Oper() == NULL_NODE; }

// Deletes only placeholder nodes; real nodes and null pass through.
void DropIfNullNode(DovExpr* e) {
    if (e && e->Oper() == NULL_NODE) delete e;
}

}  // namespace

// Joins two operands into one list of `op`, reusing an existing list where it can. Two lists of
// `op` merge into e1. A single list of `op` takes the other operand at its end or front. Two
// non-lists become a new two-child node. Example: (LIST a b) with c gives (LIST a b c), and a with
// (LIST b) gives (LIST a b). A non-list `op` is reported, but the join still goes ahead.
DovExpr* DovListExpr(DovOper op, DovExpr* e1, DovExpr* e2) {
    if (!DovOperIsList(op))
        DovMessageHook(MSG_SEVERE, DovSrcPosnBeg(e1), DovFormat("DovListExpr: oper %s is not a list oper", DovOperName(op)));
    // With both operands missing, e1 is returned as it is, possibly null or a placeholder. e2 is
    // freed only when it is a separate node, so the returned node is never deleted.
    if (Absent(e1) && Absent(e2)) {
        if (e2 != e1) DropIfNullNode(e2);
        return e1;
    }
    // With only e1 missing, e1 is freed if it is a placeholder, and e2 becomes the list, wrapped
    // when it is not already of `op`.
    if (Absent(e1)) {
        DropIfNullNode(e1);
        return e2->Oper() == op ? e2 : new DovExprOper(op, {e2});
    }
    if (Absent(e2)) {
        DropIfNullNode(e2);
        return e1->Oper() == op ? e1 : new DovExprOper(op, {e1});
    }
    if (e1 == e2) {
        // One node cannot stand in a list twice.
        return e1->Oper() == op ? e1 : new DovExprOper(op, {e1});
    }
    if (e1->Oper() == op && e2->Oper() == op) {
        while (e2->NumArgs() > 0) {
            // The slot's tokens are copied before DelArg removes it, then attached to the new last
            // slot of e1, so the tokens around each element follow it into e1.
            DovTokenList tokens;
            tokens.AppendList(e2->ArgSlots(0)->tokens);
            DovExpr* child = e2->DelArg(0, 1, 1);
            e1->AddArg(child);
            e1->ArgSlots(e1->NumArgs() - 1)->tokens.AppendList(tokens);
        }
        // e2 is unlinked from any parent before it is freed, so that parent keeps no pointer to
        // freed memory.
        if (e2->Parent()) e2->DelThis();
        delete e2;
        return e1;
    }
    if (e1->Oper() == op) {
        e1->AddArg(e2);
        return e1;
    }
    if (e2->Oper() == op) {
        e2->InsArg(e1, 0);
        return e2;
    }
    return new DovExprOper(op, {e1, e2});
}

// Puts a fresh NULL_NODE into every empty slot of `node` itself; nodes below it are not touched.
void DovFillNullSlots(DovExpr* node) {
    const int count = node->NumArgs();
    for (int i = 0; i < count; ++i)
        if (!node->SlotAt(i)->arg) node->SetArg(i, new DovNullNode, -1, 0);
}

namespace {

// Pre-order, as a walk would: a node's empty slots are filled, then its
// children's subtrees. The operator children wait in a list, the first one
// last, instead of being filled by a call per level.
void FillNullArgsBelow(DovExpr* node) {
    DovSmallStack<DovExpr*> waiting;
    for (;;) {
        const int count = node->NumArgs();
        DovFillNullSlots(node);
        // Every slot is read right after DovFillNullSlots, so `child` is never null here. Leaves
        // are not queued because they have no slots to fill.
        for (int i = count; i-- > 0;) {
            DovExpr* child = node->SlotAt(i)->arg;
            if (child->NumArgs() > 0) waiting.push_back(child);
        }
        if (waiting.empty()) return;
        node = waiting.back();
        waiting.pop_back();
    }
}

}  // namespace

// A null root becomes a lone NULL_NODE, so afterwards the reference always names a tree.
void DovFillNullArgs(DovExpr*& root) {
    if (!root) {
        root = new DovNullNode;
        return;
    }
    FillNullArgsBelow(root);
}

namespace {

// Result after a node took itself out of its parent: in a list its slot is
// gone, so the walk must look at the same index again.
int RemovedResult(const DovExpr* parent) {
    return parent && DovOperIsList(parent->Oper()) ? DOV_WALK_REMOVED : DOV_WALK_SKIP;
}

}  // namespace

// Walks the tree, removing and freeing every NULL_NODE that has a parent. A NULL_NODE root stays,
// since it has no parent to leave. The result is WalkTheTree's.
int DovDropNullNodes(DovExpr* root) {
    return WalkTheTree(root, nullptr, [](DovExpr* n, void*) -> int {
        if (n->Oper() != NULL_NODE) return DOV_WALK_DESCEND;
        DovExpr* parent = n->Parent();
        if (!parent) return DOV_WALK_SKIP;
        int r = RemovedResult(parent);
        // r is taken before the free. Inside a list the walk then looks at the same index again;
        // elsewhere it skips the freed node.
        delete n->DelThis();
        return r;
    });
}

// In every list node, frees the null and NULL_NODE elements. i advances only past kept elements,
// because each removal closes the gap. Example: in (a, NULL, b), at i = 1 the placeholder is
// freed, b moves to index 1, and the list ends as (a, b).
int DovDropNullListArgs(DovExpr* root) {
    return WalkTheTree(root, nullptr, [](DovExpr* n, void*) -> int {
        if (!DovOperIsList(n->Oper())) return DOV_WALK_DESCEND;
        int i = 0;
        while (i < n->NumArgs()) {
            DovExpr* a = n->ArgSlots(i)->arg;
            if (a && a->Oper() != NULL_NODE)
                ++i;
            else
                delete n->DelArg(i, 1, 1);
        }
        // A list left empty is itself removed from its parent and freed; an empty root list stays.
        if (n->NumArgs() > 0) return DOV_WALK_DESCEND;
        DovExpr* parent = n->Parent();
        if (!parent) return DOV_WALK_SKIP;
        int r = RemovedResult(parent);
        delete n->DelThis();
        return r;
    });
}

// Replaces `node` with its own children in its parent when both have the same operation, so (LIST
// a (LIST b c) d) becomes (LIST a b c d). A null or parentless node gives FindMe's negative value.
// Differing operations give the parent's operation and change nothing. After a splice the result
// is 0 and `node` is freed.
int DovSpliceList(DovExpr* node) {
    DovExpr* parent = nullptr;
    int i = node ? node->FindMe(&parent) : -1;
    if (i < 0) return i;
    if (parent->Oper() != node->Oper()) return parent->Oper();
    parent->DelArg(i, -1, 1);
    // Child k goes to index i + k, so the children keep their order where `node` stood.
    for (int k = 0; k < node->NumArgs(); ++k) {
        DovExpr* child = node->DelArg(k, 0, 0);
        parent->InsArg(child, i + k);
    }
    delete node;
    return 0;
}

// A null node is ignored. The comment joins the node's leading tokens with no source position,
// after pending tree work is settled.
void DovAddComment(DovExpr* node, const VString& text) {
    if (!node) return;
    DovSettleTree();
    node->LeadingTokens()->AddNewToken(CM_COMMENT, DovNullPosn, text);
}


// --- searches ----------------------------------------------------------------

namespace {

// The first node of `node`'s subtree in pre-order for which `hit` holds, or
// null; a frame per level of the nodes whose children are being searched.
template <typename Hit>
DovExpr* FindInSubtree(DovExpr* node, Hit hit) {
    // The root is tested first. Empty slots are skipped, and leaves are tested without pushing a
    // frame.
    if (!node) return nullptr;
    if (hit(node)) return node;
    struct Frame {
        DovExpr* node;
        int slot;
    };
    DovSmallStack<Frame> frames;
    frames.push_back({node, 0});
    while (!frames.empty()) {
        Frame& f = frames.back();
        if (f.slot >= f.node->NumArgs()) {
            frames.pop_back();
            continue;
        }
        DovExpr* child = f.node->SlotAt(f.slot++)->arg;
        if (!child) continue;
        if (hit(child)) return child;
        if (child->NumArgs() > 0) frames.push_back({child, 0});
    }
    return nullptr;
}

}  // namespace

// Gives 1 when target is node itself or any node below it, and 0 otherwise, including for a null
// node.
int DovExprContains(const DovExpr* node, const DovExpr* target) {
    return FindInSubtree(const_cast<DovExpr*>(node), [target](const DovExpr* n) { return n == target; }) ? 1 : 0;
}

DovExpr* DovFindOperBelow(DovExpr* node, DovOper op) {
    return FindInSubtree(node, [op](const DovExpr* n) { return n->Oper() == op; });
}

// Follows parent links to the top; null gives null.
DovExpr* DovExprRoot(DovExpr* node) {
    if (!node) return nullptr;
    while (node->Parent()) node = node->Parent();
    return node;
}

// Includes the node itself: the search starts at `node`.
DovExpr* DovEnclosingOper(DovExpr* node, DovOper op) {
    for (; node; node = node->Parent())
        if (node->Oper() == op) return node;
    return nullptr;
}

// Does the same search, giving 1 or 0, with the found node or null stored through `out`.
int DovHasEnclosingOper(DovExpr* node, DovOper op, DovExpr** out) {
    DovExpr* e = DovEnclosingOper(node, op);
    if (out) *out = e;
    return e ? 1 : 0;
}

DovExpr* DovEnclosingList(DovExpr* node) {
    for (; node; node = node->Parent())
        if (DovOperIsList(node->Oper())) return node;
    return nullptr;
}

// The climb stops at COBOL_PROGRAM, so the program node and anything above it are never returned.
DovExpr* DovEnclosingEntry(DovExpr* node) {
    for (; node && node->Oper() != COBOL_PROGRAM; node = node->Parent())
        if (DovOperIsEntryOrStatement(node->Oper())) return node;
    return nullptr;
}

// Uses the same COBOL_PROGRAM bound; the nearest node of one of the listed section operations is
// returned.
DovExpr* DovEnclosingSection(DovExpr* node) {
    for (; node && node->Oper() != COBOL_PROGRAM; node = node->Parent()) {
        switch (node->Oper()) {
            case SECTION_CONFIGURATION:
            case SECTION_INPUT_OUTPUT:
            case SECTION_FILE:
            case SECTION_WORKING_STORAGE:
            case SECTION_LOCAL_STORAGE:
            case SECTION_LINKAGE:
            case SECTION_COMMUNICATION:
            case SECTION_REPORT:
            case SECTION_SCREEN:
            case SECTION_PROC: return node;
            default: break;
        }
    }
    return nullptr;
}

// Climbs from `node`. At each list on the way, the climbing node must be the last element. IF and
// ELSE parents let the climb pass, and a SENTENCE parent gives 1. Any other parent, a non-last
// element or reaching the root gives 0. Example: take the last element of a list under an ELSE,
// whose IF sits directly under a SENTENCE. The climb goes list, ELSE, IF, then SENTENCE, and gives
// 1.
int DovIsLastInSentence(DovExpr* node) {
    for (DovExpr* cur = node; cur && cur->Parent(); cur = cur->Parent()) {
        DovExpr* parent = cur->Parent();
        if (parent->Oper() == SENTENCE) return 1;
        if (DovOperIsList(parent->Oper())) {
            if (parent->NumArgs() == 0 || parent->ArgSlots(parent->NumArgs() - 1)->arg != cur) return 0;
        } else if (parent->Oper() != STMT_IF && parent->Oper() != EX_ELSE) {
            return 0;
        }
    }
    return 0;
}
