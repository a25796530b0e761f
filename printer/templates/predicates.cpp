#include "printer/templates/predicates.h"

#include "tree/expr.h"
#include "tree/qualname.h"

namespace {

// Argument n (from 1) of `node`, or null when absent.
DovExpr* Arg(DovExpr* node, int n) { return node ? DovArgOrNull(node, n - 1) : nullptr; }

bool Is(const DovExpr* e, DovOper op) { return e && e->Oper() == op; }

}  // namespace

int CondDiskDevice(DovExpr* node) { return Is(Arg(node, 2), DEV_DISK_FILE); }

int CondFdCopyAtEnd(DovExpr* node) { return Is(Arg(node, 14), STMT_UNINLINED_COPY); }

namespace {

// A syntax error whose words end with a COPY statement not inlined, whose
// period ends the entry as well.
bool ErrorEndsWithCopy(DovExpr* e) {
    DovExpr* words = Is(e, STMT__SYNTAX_ERROR) ? Arg(e, 1) : nullptr;
    const int n = words ? words->NumArgs() : 0;
    return n > 0 && Is(Arg(words, n), STMT_UNINLINED_COPY);
}

}  // namespace

int CondDdCopy(DovExpr* node) {
    return Is(Arg(node, 16), STMT_UNINLINED_COPY) || Is(Arg(node, 2), STMT_UNINLINED_COPY) ||
           ErrorEndsWithCopy(Arg(node, 16));
}

namespace {

// The entry's last slot `errorSlot` (from 1) holds a syntax error that stood
// in the source ahead of a clause present from argument 4 (after level, COPY
// before the name and name) up to the error's slot.
bool ErrorAheadOfClause(DovExpr* node, int errorSlot) {
    if (!node || node->NumArgs() < errorSlot || !Is(Arg(node, errorSlot), STMT__SYNTAX_ERROR)) return false;
    const int error = node->ArgSlots(errorSlot - 1)->order;
    if (error < 0) return false;
    for (int i = 3; i < errorSlot - 1; ++i) {
        const DovArgSlot* slot = node->ArgSlots(i);
        if (slot->order > error && slot->arg && slot->arg->Oper() != NULL_NODE) return true;
    }
    return false;
}

}  // namespace

int CondDdErrorAhead(DovExpr* node) { return ErrorAheadOfClause(node, 16); }

int CondValueErrorAhead(DovExpr* node) { return ErrorAheadOfClause(node, 5); }

int CondUsageCut(DovExpr* node) {
    auto cut = [](const DovTokenList& tokens) {
        for (const DovToken* t : tokens)
            if (t->code == TK_COPY || (t->code == SEP_COPY_EOF && !t->Beg().IsNull())) return true;
        return false;
    };
    const DovExpr* usage = Arg(node, 1);
    const DovArgSlot* slot = node && node->NumArgs() > 0 ? node->ArgSlots(0) : nullptr;
    return (usage && cut(usage->Tokens())) || (slot && cut(slot->tokens));
}

int CondValueRanges(DovExpr* node) {
    DovExpr* ranges = Arg(node, 1);
    return Is(ranges, EX_VALUE_RANGE_LIST) && ranges->NumArgs() > 1;
}

int CondNoName(DovExpr* node) {
    DovExpr* name = node ? DovNamedObjDefForDecl(node) : nullptr;
    return !name || name->Oper() == NULL_NODE;
}

int CondEqualsAtEdge(DovExpr* node) {
    DovExpr* words = Arg(node, 1);
    if (!words || words->Oper() == NULL_NODE || words->NumArgs() == 0) return 0;
    DovExpr* first = Arg(words, 1);
    DovExpr* last = Arg(words, words->NumArgs());
    const bool starts = first && first->Image().Len() > 0 && first->Image().CStr()[0] == '=';
    const bool ends = last && last->Image().Len() > 0 && last->Image().CStr()[last->Image().Len() - 1] == '=';
    return starts || ends;
}

int CondCallMnemonic(DovExpr* node) {
    DovExpr* mnemonic = Arg(node, 1);
    return mnemonic && mnemonic->Oper() != NULL_NODE;
}

int CondElseIf(DovExpr* node) {
    DovExpr* stmts = Arg(node, 1);
    return Is(stmts, STMT_LIST) && stmts->NumArgs() == 1 && Is(Arg(stmts, 1), STMT_IF);
}

int CondMoveSources(DovExpr* node) {
    DovExpr* sources = Arg(node, 1);
    return Is(sources, IDENT_LIST) && sources->NumArgs() > 1;
}

// A paragraph with no clause: a COPY statement or the begin or end of a
// member in its COPY slot is no clause, and the paragraph's one period is
// the one after its name (SPECIAL-NAMES. then a member that holds nothing).
int CondNoClauses(DovExpr* node) {
    if (!node) return 0;
    for (int n = 1; n <= node->NumArgs(); ++n) {
        DovExpr* arg = Arg(node, n);
        if (!arg) continue;
        const DovOper op = arg->Oper();
        if (op != NULL_NODE && op != STMT_UNINLINED_COPY && !DovIsCopyBegin(op) && !DovIsCopyEnd(op)) return 0;
    }
    return 1;
}

int CondExecLines(DovExpr* node) {
    DovExpr* lines = Arg(node, 2);
    return lines && lines->Oper() != NULL_NODE && lines->Oper() == EX_EXEC_LINE_LIST && lines->NumArgs() > 1;
}

namespace {

// The last token of `node`'s own list of code `code` is one the parser
// supplied at the end of the text: it holds no text of the source (its
// range is empty).
bool SuppliedTail(DovExpr* node, int code) {
    if (!node) return false;
    const DovToken* last = nullptr;
    for (const DovToken* t : node->Tokens())
        if (t->code == code) last = t;
    return last && !last->Beg().IsNull() && last->Beg() == last->End();
}

}  // namespace

int CondEndExecSupplied(DovExpr* node) { return SuppliedTail(node, RW_END_EXEC); }

int CondPeriodSupplied(DovExpr* node) { return SuppliedTail(node, SEP_DOT); }

int CondBareDataHeader(DovExpr* node) { return Is(Arg(node, 3), DIVISION_DATA_HEADER); }
