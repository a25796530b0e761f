// Value records, the variable list and the value stack of the query
// evaluator, and the query object itself.
#include <iostream>

#include "transform/query/query.h"
#include "tree/leaf.h"

namespace {

// True when `node` lies strictly below `above`.
bool IsBelow(const DovExpr* node, const DovExpr* above) {
    for (const DovExpr* p = node ? node->Parent() : nullptr; p; p = p->Parent())
        if (p == above) return true;
    return false;
}

void ClearRecord(DovQueryValue* v) {
    v->node = nullptr;
    v->owned = 0;
}

// The last stamp given to a variable list. Like the evaluator's current
// string it is shared by the process: queries run on one thread at a time.
std::uint64_t lastStamp = 0;

}  // namespace

void DovQueryValue::Free() {
    // A node attached to a tree belongs to that tree.
    if (owned && node && !node->Parent()) delete node;
    node = nullptr;
    owned = 0;
    name = VString();
}

void DovQueryVarList::Create(bool variables) {
    Destroy();
    if (!variables) return;
    Append(new DovQueryValue(QV_NODE, "E", nullptr, 0));
    Append(new DovQueryValue(QV_NODE, "ROOT", nullptr, 0));
    Append(new DovQueryValue(QV_NONE, " H", nullptr, 0));
}

void DovQueryVarList::Restamp() { stamp_ = ++lastStamp; }

int DovQueryVarList::Append(DovQueryValue* value) {
    auto* cell = new DovQueryVarCell{value, nullptr};
    if (!head) {
        head = cell;
        Restamp();
        return 0;
    }
    // A cell at the end leaves every record where it was and the first of
    // its name: the list keeps its stamp, and the variable steps that the
    // compiler resolved before a later declaration stay resolved.
    int index = 1;
    DovQueryVarCell* c = head;
    for (; c->next; c = c->next) ++index;
    c->next = cell;
    return index;
}

int DovQueryVarList::Find(const VString& name) const {
    int index = 0;
    for (DovQueryVarCell* c = head; c; c = c->next, ++index)
        if (c->value && c->value->name == name) return index;
    return -1;
}

DovQueryValue* DovQueryVarList::LookupAnew(const VString& name, DovQueryVarMemo& memo) const {
    DovQueryValue* value = ValueAt(Find(name));
    if (value) {
        memo.stamp = stamp_;
        memo.value = value;
    }
    return value;
}

int DovQueryVarList::Count() const {
    int n = 0;
    for (DovQueryVarCell* c = head; c; c = c->next) ++n;
    return n;
}

const DovQueryVarCell* DovQueryVarList::At(int index) const {
    if (index < 0) return nullptr;
    const DovQueryVarCell* c = head;
    for (; c && index > 0; --index) c = c->next;
    return c;
}

DovQueryValue* DovQueryVarList::ValueAt(int index) const {
    const DovQueryVarCell* c = At(index);
    return c ? c->value : nullptr;
}

DovQueryValue* DovQueryVarList::Top(DovQueryValue** out) const {
    DovQueryValue* v = head ? head->value : nullptr;
    if (out) *out = v;
    return v;
}

void DovQueryVarList::Push(DovQueryValue* value) {
    if (!value) return;
    value->owned = 1;
    head = new DovQueryVarCell{value, head};
    Restamp();
}

DovQueryValue* DovQueryVarList::Pop() {
    if (!head) {
        std::cout << "\n!!! POP->Assert!" << std::flush;
        return nullptr;
    }
    DovQueryValue* top = head->value;
    DovQueryValue* out = nullptr;
    if (top) {
        out = new DovQueryValue(top->kind, top->name, top->node, top->owned);
        top->owned = 0;
    }
    Drop();
    return out;
}

int DovQueryVarList::Drop() {
    if (!head) return 0;
    DovQueryVarCell* cell = head;
    head = cell->next;
    Restamp();
    delete cell->value;
    delete cell;
    return 1;
}

void DovQueryVarList::Copy(const DovQueryVarList& source) {
    if (&source == this) return;
    Destroy();
    for (DovQueryVarCell* c = source.head; c; c = c->next) {
        DovQueryValue* v = c->value;
        Append(v ? new DovQueryValue(v->kind, v->name, v->node, 0) : nullptr);
    }
}

void DovQueryVarList::Destroy() {
    if (!head) return;
    FreeCells(head);
    head = nullptr;
    Restamp();
}

void DovQueryVarList::FreeCells(DovQueryVarCell* cells) {
    while (cells) {
        DovQueryVarCell* next = cells->next;
        delete cells->value;
        delete cells;
        cells = next;
    }
}

void DovQueryVarList::ReplaceNode(const DovExpr* old_node, DovExpr* new_node) {
    if (!old_node) return;
    for (DovQueryVarCell* c = head; c; c = c->next) {
        DovQueryValue* v = c->value;
        if (!v || !v->node) continue;
        if (v->node == old_node) {
            // The old node goes to whoever replaces or deletes it; the
            // record now only refers to a tree node.
            v->node = new_node;
            v->owned = 0;
        } else if (IsBelow(v->node, old_node)) {
            ClearRecord(v);
        }
    }
}

int DovQueryVarList::DeleteVarNode(const VString& name) {
    const int index = Find(name);
    if (index < 0) return 96;
    DovQueryValue* var = ValueAt(index);
    DovExpr* node = var->node;
    if (!node) return 98;
    ReplaceNode(node, nullptr);
    ClearRecord(var);
    DovExpr* parent = node->Parent();
    if (parent && !parent->IsNull()) {
        node->DelThis();
    } else if (parent) {
        return 0;  // held by something that is not a real node: leave it
    }
    delete node;
    if (parent) DovFillNullArgs(parent);
    return 0;
}

int DovQueryVarList::CheckOperands(int oper) {
    DovQueryValue* first = Pop();
    DovQueryValue* second = Pop();
    int ok = 0;
    if (first && second && first->node && second->node) {
        const VString a = first->node->Value();
        const VString b = second->node->Value();
        ok = a == b && (oper == QK_ADD || a == "I");
    }
    if (ok) {
        Push(first);
        first = nullptr;
    }
    delete first;
    delete second;
    return ok;
}

void DovQuerySetHReleasing(DovQueryVarList* vars, DovExpr* node, int kind, int owned) {
    DovQueryValue* h = DovQueryH(vars);
    if (!h) {
        if (owned && node && !node->Parent()) delete node;
        return;
    }
    if (h->node && h->node != node && h->owned && !h->node->Parent()) delete h->node;
    h->node = node;
    h->kind = kind;
    h->owned = owned;
}

void DovQueryResetH(DovQueryVarList* vars) { DovQuerySetH(vars, new DovNullNode, QV_NODE, 1); }

// ---------------------------------------------------------------------------

void DovQuery::Reset() {
    delete chain;
    chain = nullptr;
    delete vars;
    vars = nullptr;
    opsFor_ = nullptr;
    opsOnly_ = false;
}

namespace {

// True when every element of the chain is joined to the next by OR and is
// either a bare operation test (QK_OP with the relation "equal", alone or
// followed by the empty QK_TRUE step) or a group of the same kind; the
// operations go into `ops`. The evaluator then tests the node's operation
// against each in turn until one holds, and each test stores the node in
// " H".
bool ChainOfOperations(const DovQueryChain* chain, DovOperSet& ops) {
    if (!chain) return false;
    for (const DovQueryChain* link = chain; link; link = link->next) {
        if (link->next && link->connective != QK_OR) return false;
        if (const DovQueryNode* step = link->condition) {
            if (step->kind != QK_OP || step->value2 != 1 || step->subchain) return false;
            if (const DovQueryNode* rest = step->next; rest && (rest->kind != QK_TRUE || rest->next || rest->subchain))
                return false;
            if (step->value1 >= 0 && step->value1 < static_cast<std::int64_t>(ops.size()))
                ops.set(static_cast<std::size_t>(step->value1));
        } else if (!link->group || !ChainOfOperations(link->group, ops)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void DovQuery::ClassifyChain() {
    opsFor_ = chain;
    ops_.reset();
    opsOnly_ = ChainOfOperations(chain, ops_);
}

const DovOperSet* DovQuery::OperationsOnly() {
    if (!chain || !vars) return nullptr;
    if (chain != opsFor_) ClassifyChain();
    return opsOnly_ ? &ops_ : nullptr;
}

int DovQuery::Match(DovExpr* node) {
    if (!chain || !vars || !vars->Head() || !vars->Head()->value) return 0;
    // A tree node left in the register by an earlier match may belong to a
    // tree that is gone by now; values the register owns stay.
    if (DovQueryValue* h = DovQueryH(vars); h && h->node && !h->owned) DovQuerySetH(vars, nullptr, QV_NONE, 0);
    DovQueryValue* e = vars->Head()->value;
    e->node = node;
    if (chain != opsFor_) ClassifyChain();
    if (opsOnly_ && node) {
        // What the chain's first operation test leaves, and its answer.
        DovQuerySetH(vars, node, QV_NODE, 0);
        return ops_.test(node->Oper()) ? 1 : 0;
    }
    return DovQueryChain::Eval(chain, &e->node, vars, 0);
}

int DovQuery::MatchWith(DovQueryVarList* list, int flag) {
    if (!chain || !list || !list->Head() || !list->Head()->value) return 0;
    return DovQueryChain::Eval(chain, &list->Head()->value->node, list, flag);
}

int DovQueryMatchNode(DovExpr* node, DovQuery* query) { return query ? query->Match(node) : 0; }
