#include "tree/walk.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "lbase/small_stack.h"
#include "tree/walk_each.h"

int DovWalkTrace = 0;

namespace {

bool IsBlankOrComment(int code) {
    return code == SEP_SPACE || code == SEP_COMMA || code == SEP_SEMI || code == CM_COMMENT || code == CM_PERSISTENT;
}

// The first token of a COPY statement (the word COPY, a -INC line) or the
// end of a member. Where the parser found no place for such a marker, its
// words went into the text in front of the token after them, which comes
// from another file (the member's first word, or the word after the member):
// a node that begins there begins at that word.
bool OpensMarkerText(int code) { return code == TK_COPY || code == TK__INC || code == SEP_COPY_EOF; }

// The first word of a REPLACE statement, whose words (up to its period) went
// into the text in front of the word after it, in the same file.
bool OpensReplaceText(const DovToken* t) {
    if (t->code != TK_CHAR_STRING || t->image.Len() != 7) return false;
    static const char kWord[] = "REPLACE";
    for (int i = 0; i < 7; ++i) {
        const char c = t->image[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != kWord[i]) return false;
    }
    return true;
}

}  // namespace

namespace {

// Trace lines: "+++WalkTheTree: " for the plain walk (`walk` null), the
// walk's name and "+++: " for a named walk; "---" and the result on the way
// out.
void TraceEnter(const char* walk, DovOper oper, const void* node) {
    if (walk)
        std::cout << walk << "+++: ";
    else
        std::cout << "+++WalkTheTree: ";
    std::cout << DovOperName(oper) << " e=" << node << std::endl;
}

void TraceLeave(const char* walk, DovOper oper, const void* node, int r) {
    if (walk)
        std::cout << walk << "---: ";
    else
        std::cout << "---WalkTheTree: ";
    std::cout << DovOperName(oper) << " e=" << node << " ret=" << r << std::endl;
}

}  // namespace

int WalkTheTree(DovExpr* node, void* context, DovWalkCallback cb) {
    return DovWalkEach(node, [context, cb](DovExpr* n) { return cb(n, context); });
}

void DovWalkTraceEnter(DovOper oper, const void* node) { TraceEnter(nullptr, oper, node); }

void DovWalkTraceLeave(DovOper oper, const void* node, int r) { TraceLeave(nullptr, oper, node, r); }

// Pre-order with the post-order and token-list callbacks, a frame per
// level of the nodes whose arguments are being walked. A node's walk ends
// with its post-order callback and its trace line; a stop (4) ends every
// node still open at once, without their post-order callbacks. A node whose
// pre-order callback answers that it removed itself (3, it may be deleted)
// gets no post-order call.
int DovExpr::NamedWalk(DovExpr* root, void* context, const char* name, PreFn pre, PostFn post, TokensFn tokens) {
    DovSmallStack<dov_walk_detail::Frame> frames;
    DovExpr* enter = this;  // the next node to start, if any
    int r = DOV_WALK_DESCEND;
    for (;;) {
        DovExpr* ended = nullptr;  // the node whose walk ends with `r`
        DovOper endedOper = NULL_NODE;
        bool gone = false;  // the pre-order callback took the node out
        if (enter) {
            DovExpr* node = enter;
            enter = nullptr;
            // Taken before the pre-order callback, which may delete the node.
            const DovOper oper = node->Oper();
            if (DovWalkTrace) TraceEnter(name, oper, node);
            r = pre ? pre(node, root, context) : DOV_WALK_DESCEND;
            if (r == DOV_WALK_DESCEND)
                frames.push_back({node, 0, node->Oper()});
            else
                ended = node, endedOper = oper, gone = r == DOV_WALK_REMOVED;
        }
        if (!ended) {
            dov_walk_detail::Frame& f = frames.back();
            DovExpr* node = f.node;
            if (f.slot < node->NumArgs()) {
                DovArgSlot* slot = node->SlotAt(f.slot);
                if (tokens && slot) {
                    r = tokens(&slot->tokens, node, root, context);
                    if (r == DOV_WALK_STOP) break;
                    // The callback may have changed the node's slots, which
                    // moves their records: the slot is taken again.
                    if (f.slot >= node->NumArgs()) continue;
                    slot = node->SlotAt(f.slot);
                }
                if (DovExpr* child = slot ? slot->arg : nullptr) {
                    enter = child;
                    continue;
                }
                ++f.slot;
                continue;
            }
            if (tokens) {
                r = tokens(&node->Tokens(), node, root, context);
                if (r == DOV_WALK_STOP) break;
            }
            endedOper = node->Oper();
            frames.pop_back();
            ended = node;
        }
        // The callbacks may have deleted the node: its trace line uses the
        // operation taken before, and a node that its pre-order callback
        // took out gets no post-order call.
        if (post && !gone) r = post(ended, root, context, r);
        if (DovWalkTrace) TraceLeave(name, endedOper, ended, r);
        if (frames.empty()) return r;
        if (r == DOV_WALK_STOP) break;
        // A child that removed itself: its index is walked again.
        if (r != DOV_WALK_REMOVED) ++frames.back().slot;
    }
    while (!frames.empty()) {
        if (DovWalkTrace) TraceLeave(name, frames.back().node->Oper(), frames.back().node, r);
        frames.pop_back();
    }
    return r;
}

void DovNamedWalk(DovExpr* node, void* context, const char* name, DovExpr::PreFn pre, DovExpr::PostFn post,
                  DovExpr::TokensFn tokens) {
    // The walk may change what it is offered.
    DovSettleTree();
    if (node) node->NamedWalk(node, context, name, pre, post, tokens);
}

DovTxtPosn DovSrcPosnBeg(DovExpr* node) {
    DovTxtPosn result = DovNullPosn;
    if (!node) return result;
    node->NamedWalk(node, &result, "DovSrcPosnBegWalker", nullptr, nullptr,
                    [](DovTokenList* list, DovExpr*, DovExpr*, void* ctx) -> int {
                        // The latest marker's words, and the file they are in,
                        // while no word of another file follows them: a
                        // marker node whose list holds the words of markers
                        // folded in front of its own begins at its own. (A
                        // placeholder of a marker the parser still holds
                        // inside a sentence has no place of its own.)
                        const DovToken* marker = nullptr;
                        std::uint32_t markerFile = 0;
                        const DovToken* replace = nullptr;
                        for (DovToken* t : *list) {
                            if (IsBlankOrComment(t->code) || t->code == SEP_COPY_INC) continue;
                            if (replace) {
                                if (t->code == SEP_DOT) replace = nullptr;
                                continue;
                            }
                            if (marker && t->range.beg.FileIndex() == markerFile) continue;
                            if (OpensReplaceText(t)) {
                                replace = t;
                                continue;
                            }
                            if (OpensMarkerText(t->code)) {
                                marker = t;
                                markerFile = t->range.beg.FileIndex();
                                continue;
                            }
                            *static_cast<DovTxtPosn*>(ctx) = t->range.beg;
                            return DOV_WALK_STOP;
                        }
                        if (!marker && !replace) return DOV_WALK_DESCEND;
                        *static_cast<DovTxtPosn*>(ctx) = (marker ? marker : replace)->range.beg;
                        return DOV_WALK_STOP;
                    });
    return result;
}

DovExpr* DovResetFromSrc(DovExpr* node) {
    DovTreeChanged(DOV_CHANGE_DONE, node, nullptr, 0);
    DovResetFromSrcWalk(node);
    return node;
}

void DovResetFromSrcWalk(DovExpr* node) {
    // The slot codes it clears are read by a parsed tree's waiting work.
    DovSettleTree();
    if (node) {
        node->NamedWalk(
            node, nullptr, "ResetFromSrcWalker",
            [](DovExpr* n, DovExpr* root, void*) -> int {
                DovArgSlot* slot = n->FindMySlot();
                if (n != root && slot && slot->code >= 0) slot->code = 0;
                n->SetFlag(0);
                return (slot && slot->code < 0) ? DOV_WALK_SKIP : DOV_WALK_DESCEND;
            },
            nullptr, nullptr);
    }
}

void DovRaiseComments(DovExpr* node) {
    DovNamedWalk(node, nullptr, "DovRaiseCommentsWalker",
                 [](DovExpr* n, DovExpr*, void*) -> int {
                     DovArgSlot* slot = n->FindMySlot();
                     if (!slot || n->NumArgs() == 0) return DOV_WALK_DESCEND;
                     for (DovToken* t : slot->tokens)
                         if (t->code != CM_COMMENT && t->code != SEP_SPACE) return DOV_WALK_DESCEND;
                     DovTokenList& first = n->ArgSlots(0)->tokens;
                     while (first.First() && first.First()->code == CM_COMMENT) {
                         DovToken* t = first.PopFront();
                         slot->tokens.AppendToken(t);
                     }
                     return DOV_WALK_DESCEND;
                 },
                 nullptr, nullptr);
}

void DovDropSpaceTokens(DovExpr* node) {
    DovNamedWalk(node, nullptr, "ProcessToken", nullptr, nullptr,
                 [](DovTokenList* list, DovExpr*, DovExpr*, void*) -> int {
                     list->RemoveIf([](DovToken* t) -> int { return t->code == SEP_SPACE; });
                     return DOV_WALK_DESCEND;
                 });
}

namespace {

// The order number of a slot: its own, or for a list a clause holder made
// (it numbers the list's elements as they come) its first element's.
int ClauseOrder(DovArgSlot* slot) {
    if (!slot) return -1;
    if (slot->order >= 0) return slot->order;
    DovExpr* list = slot->arg;
    if (!list || !DovOperIsList(list->Oper()) || list->NumArgs() == 0) return -1;
    const DovArgSlot* first = list->SlotAt(0);
    return first ? first->order : -1;
}

struct GatherFrame {
    DovExpr* node;
    int next;       // the next entry of the node's slot order
    int count;      // its slots
    int orderFrom;  // where its slot order starts in the order pool, or -1 for slot order
};

// Walks the subtree at `node` in the order the text was read: `enter(n)`
// at each node, which answers whether to go into its slots; then each
// slot's tokens (`tokens(list, holder)`) and its argument, the node's own
// tokens last. The clauses that a holder collected in any order (their
// slots carry order numbers) are taken in the order they were written.
template <typename Enter, typename Tokens>
void WalkInTextOrder(DovExpr* node, Enter enterNode, Tokens tokens) {
    // The slot orders of the nodes on the stack whose clauses are not in
    // slot order, one after another, and two scratch rows; kept from call to
    // call, so that a walk allocates nothing once they have grown.
    static std::vector<int> pool, numbered, sorted;
    const std::size_t poolFrom = pool.size();
    DovSmallStack<GatherFrame> frames;
    auto enter = [&frames, &enterNode](DovExpr* n) {
        if (!enterNode(n)) return;
        GatherFrame f{n, 0, n->NumArgs(), -1};
        // The clauses a holder collected in any order take, in the order
        // they were written, the places of the slots that have an order.
        bool inOrder = true;
        for (int i = 0, last = -1; i < f.count && inOrder; ++i) {
            const int order = ClauseOrder(n->SlotAt(i));
            if (order < 0) continue;
            inOrder = order >= last;
            last = order;
        }
        if (!inOrder) {
            numbered.clear();
            for (int i = 0; i < f.count; ++i)
                if (ClauseOrder(n->SlotAt(i)) >= 0) numbered.push_back(i);
            sorted = numbered;
            std::stable_sort(sorted.begin(), sorted.end(), [n](int a, int b) {
                return ClauseOrder(n->SlotAt(a)) < ClauseOrder(n->SlotAt(b));
            });
            f.orderFrom = static_cast<int>(pool.size());
            for (int i = 0; i < f.count; ++i) pool.push_back(i);
            for (std::size_t k = 0; k < numbered.size(); ++k)
                pool[static_cast<std::size_t>(f.orderFrom + numbered[k])] = sorted[k];
        }
        frames.push_back(f);
    };
    enter(node);
    while (!frames.empty()) {
        GatherFrame& f = frames.back();
        if (f.next == f.count) {
            tokens(f.node->Tokens(), f.node);
            if (f.orderFrom >= 0) pool.resize(static_cast<std::size_t>(f.orderFrom));
            frames.pop_back();
            continue;
        }
        const int i = f.orderFrom < 0 ? f.next : pool[static_cast<std::size_t>(f.orderFrom + f.next)];
        ++f.next;
        // `f` is not used past here: entering a child may move the stack.
        DovExpr* holder = f.node;
        DovArgSlot* slot = holder->SlotAt(i);
        if (!slot) continue;
        tokens(slot->tokens, holder);
        if (slot->arg) enter(slot->arg);
    }
    pool.resize(poolFrom);
}

}  // namespace

int DovGatherTokens(DovExpr* node, DovTokenList* list) {
    if (!node) return 0;
    DovSettleTree();
    WalkInTextOrder(
        node, [](DovExpr*) { return true; }, [list](DovTokenList& tokens, DovExpr*) { list->AppendList(tokens); });
    return DOV_WALK_DESCEND;
}

void DovTextOrderWalk(DovExpr* node, void* context, DovExpr::PreFn pre, DovExpr::TokensFn tokens) {
    if (!node) return;
    DovSettleTree();
    WalkInTextOrder(
        node, [node, context, pre](DovExpr* n) { return !pre || pre(n, node, context) == DOV_WALK_DESCEND; },
        [node, context, tokens](DovTokenList& list, DovExpr* holder) {
            if (tokens) tokens(&list, holder, node, context);
        });
}

void DovGatherComments(DovExpr* node, DovTokenList* list) {
    DovNamedWalk(node, list, "DovGatherCommentsWalker", nullptr, nullptr,
                 [](DovTokenList* l, DovExpr*, DovExpr*, void* ctx) -> int {
                     DovTokenList kept;
                     while (DovToken* t = l->PopFront()) {
                         if (t->code == CM_COMMENT)
                             static_cast<DovTokenList*>(ctx)->AppendToken(t);
                         else
                             kept.AppendToken(t);
                     }
                     l->AppendList(kept);
                     return DOV_WALK_DESCEND;
                 });
}

DovTokenList* DovExpr::LeadingTokens() {
    if (NumArgs() > 0 && !DovOperArgIsDerived(Oper(), 0)) return &ArgSlots(0)->tokens;
    return &Tokens();
}

// --- DovExprPath -------------------------------------------------------------

char DovExprPath::Overflow(DovExpr* node, DovTokenList* msgs) {
    if (msgs) {
        // At the deepest node that has a position: the node itself, or the
        // nearest one above it on the path (a leaf whose text lies in its
        // parent's slot has none of its own).
        DovTxtPosn at = DovSrcPosnBeg(node);
        for (int i = top < kCapacity ? top : kCapacity; at.IsNull() && i-- > 0;) at = DovSrcPosnBeg(nodes[i]);
        msgs->AddNewToken(MSG_SEVERE, at, "DovExprPath::Add: expr stack overflow");
    }
    return 'C';
}

char DovExprPath::Underflow(DovTokenList* msgs) {
    if (msgs) msgs->AddNewToken(MSG_SEVERE, DovNullPosn, "DovExprPath::Remove: empty expr stack");
    return 'C';
}

char DovExprPath::Set(DovExpr* node, DovTokenList* msgs) {
    top = kCapacity;
    base = kCapacity - 1;
    for (DovExpr* cur = node; cur && cur->Parent(); cur = cur->Parent()) {
        if (base < 0) break;
        nodes[base] = cur;
        --base;
    }
    if (base < 0) {
        if (msgs) msgs->AddNewToken(MSG_SEVERE, DovNullPosn, "DovExprPath::Set: expr path overflow");
        return 'C';
    }
    ++base;
    return 0;
}

DovExpr* DovExprPath::DeepestValid() const {
    if (IsEmpty()) return nullptr;
    for (int i = base + 1; i < top; ++i)
        if (nodes[i - 1]->FindArg(nodes[i]) < 0) return nodes[i - 1];
    return nodes[top - 1];
}
