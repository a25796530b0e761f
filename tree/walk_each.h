// The plain pre-order walk with its step given as a callable, so that a walk
// of the library's own has its step inlined instead of called through a
// pointer at every node. WalkTheTree is this walk with a callback.
#pragma once

#include "lbase/small_stack.h"
#include "tree/walk.h"

// Trace lines of the plain walk (DovWalkTrace): "+++WalkTheTree: " on the way
// in, "---WalkTheTree: " and the result on the way out.
void DovWalkTraceEnter(DovOper oper, const void* node);
void DovWalkTraceLeave(DovOper oper, const void* node, int r);

namespace dov_walk_detail {

// A node whose arguments are being walked: the slot the walk is at (read
// again after every step, as the node may change under the walk) and, for
// the trace lines, the operation the node had when it was met.
struct Frame {
    DovExpr* node;
    int slot;
    DovOper oper;
};

// How many slots ahead of the walk the children are fetched.
constexpr int kFetchAhead = 4;

// Fetches what the walk below `node` reads after slot `slot`: the children
// of the next slots (all of the first ones when the walk enters the node),
// and the slot records of the next child, whose node was fetched before.
// Only hints to the memory: the step may still change the node. Always
// inlined: a call of its own would be taken for one without any effect.
[[gnu::always_inline]] inline void FetchAhead(const DovExpr* node, int slot, int n) {
    if (slot == 0)
        for (int i = 1; i < kFetchAhead && i < n; ++i)
            if (const DovExpr* c = node->SlotAt(i)->arg) __builtin_prefetch(c);
    if (slot + kFetchAhead < n)
        if (const DovExpr* c = node->SlotAt(slot + kFetchAhead)->arg) __builtin_prefetch(c);
    if (slot + 1 < n) {
        const DovArgSlot* next = node->SlotAt(slot + 1);
        __builtin_prefetch(next);
        if (const DovExpr* c = next->arg)
            if (c->NumArgs() > 0) __builtin_prefetch(c->SlotAt(0));
    }
}

// Leaves every node still open after a stop, innermost first.
template <typename Stack>
void LeaveAll(Stack& above, DovExpr* node, DovOper oper, int r) {
    for (; !above.empty(); above.pop_back()) {
        if (DovWalkTrace) DovWalkTraceLeave(oper, node, r);
        node = above.back().node;
        oper = above.back().oper;
    }
}

// The walk below `node` once its step asked to descend, with a frame per
// level of the nodes above the one being walked instead of a call, so that
// a tree of any depth is walked. The result is that of the last child's
// walk (`r` when there was none): a child that descended ends with the
// result of its own last child.
template <typename Step>
int WalkArgs(DovExpr* node, Step& step, int r) {
    DovSmallStack<Frame> above;
    DovOper oper = node->Oper();
    int slot = 0;
    for (;;) {
        const int n = node->NumArgs();
        if (slot < n) {
            DovExpr* child = node->SlotAt(slot)->arg;
            // What the walk reads once this child's subtree is done is
            // fetched meanwhile.
            FetchAhead(node, slot, n);
            if (!child) {
                ++slot;
                continue;
            }
            // Taken before the step, which may delete the node; the name is
            // read from the catalogue only when tracing.
            const DovOper childOper = child->Oper();
            if (DovWalkTrace) DovWalkTraceEnter(childOper, child);
            r = step(child);
            if (r == DOV_WALK_DESCEND && child->NumArgs() > 0) {
                above.push_back({node, slot, oper});
                node = child;
                oper = childOper;
                slot = 0;
                continue;
            }
            if (DovWalkTrace) DovWalkTraceLeave(childOper, child, r);
        } else {
            // The node's arguments are done: `r` is its result.
            if (above.empty()) return r;
            if (DovWalkTrace) DovWalkTraceLeave(oper, node, r);
            const Frame& up = above.back();
            node = up.node;
            slot = up.slot;
            oper = up.oper;
            above.pop_back();
        }
        // `r` is the result of the child at `slot`.
        if (r == DOV_WALK_STOP) {
            LeaveAll(above, node, oper, r);
            return r;
        }
        if (r != DOV_WALK_REMOVED) ++slot;
    }
}

}  // namespace dov_walk_detail

// Pre-order over `node` and its subtree: `step(node)` gives a DovWalkResult
// for each node, as a WalkTheTree callback does, with the same visits,
// results and trace lines.
template <typename Step>
int DovWalkEach(DovExpr* node, Step&& step) {
    if (!node) return DOV_WALK_SKIP;
    // Taken before the step, which may delete the node.
    const DovOper oper = node->Oper();
    if (DovWalkTrace) DovWalkTraceEnter(oper, node);
    int r = step(node);
    if (r == DOV_WALK_DESCEND && node->NumArgs() > 0) r = dov_walk_detail::WalkArgs(node, step, r);
    if (DovWalkTrace) DovWalkTraceLeave(oper, node, r);
    return r;
}
