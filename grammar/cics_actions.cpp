#include "grammar/cics_actions.h"

#include "parser/error_nodes.h"
#include "tree/leaf.h"
#include "tree/walk.h"

namespace {

// The pending syntax-error node that collects what recovery skips after an
// error option (and what it pops in an error it does not report), with the
// serial of the source root it belongs to, so that a node of an earlier
// parse is never touched. It stays the parser's pending node: an error
// reported later replaces it, the next error alternative takes it, the end
// of the parse frees it.
DovExpr* skipped_node = nullptr;
std::int32_t skipped_root = -1;
// The option read last before the error option of the pending node, or
// null when none was: the skipped text follows that option's text.
const DovExpr* skipped_after = nullptr;

std::int32_t RootSerial() {
    DovParserImpl* p = WorkingParser;
    return p && p->root ? p->root->Serial() : -1;
}

// The option of the current statement read last: the last one waiting for
// the statement's form, else the one placed last (the highest order); null
// when none is.
DovExpr* LastOptionRead() {
    if (!CicsHolder.waiting.empty()) return CicsHolder.waiting.back();
    const DovExpr* statement = CicsHolder.current;
    DovExpr* last = nullptr;
    int lastOrder = -1;
    auto consider = [&](const DovArgSlot* slot) {
        if (slot && slot->arg && slot->order > lastOrder) {
            last = slot->arg;
            lastOrder = slot->order;
        }
    };
    for (int i = 0; statement && i < statement->NumArgs(); ++i) {
        const DovArgSlot* slot = statement->SlotAt(i);
        if (!slot || !slot->arg) continue;
        if (DovOperIsList(slot->arg->Oper()))
            for (int k = 0; k < slot->arg->NumArgs(); ++k) consider(slot->arg->SlotAt(k));
        else
            consider(slot);
    }
    return last;
}

// `option` when it is still an option of the current statement (placed, or
// waiting for the statement's form), else null. Only compared, never read:
// the node may have been freed since.
DovExpr* StillAnOption(const DovExpr* option) {
    if (!option) return nullptr;
    for (DovExpr* waiting : CicsHolder.waiting)
        if (waiting == option) return waiting;
    DovExpr* statement = CicsHolder.current;
    for (int i = 0; statement && i < statement->NumArgs(); ++i) {
        const DovArgSlot* slot = statement->SlotAt(i);
        if (!slot || !slot->arg) continue;
        if (slot->arg == option) return slot->arg;
        if (DovOperIsList(slot->arg->Oper()))
            for (int k = 0; k < slot->arg->NumArgs(); ++k)
                if (const DovArgSlot* element = slot->arg->SlotAt(k); element && element->arg == option)
                    return element->arg;
    }
    return nullptr;
}

// Moves the tokens the pending node collected since the error option to
// where their text stands: behind the option read before the error, whose
// text they follow, or (none read, or that option gone) the holder's
// gathered tokens, which reach the statement. Held out of reading order, a
// member's words among them would be printed from source into the text of
// another file. A node the parser no longer holds as pending was taken or
// freed by others.
void TakeSkippedTokens() {
    DovParserImpl* p = WorkingParser;
    DovExpr* node = skipped_node;
    if (!node || !p || skipped_root != RootSerial() || p->errNode != node || node->Parent()) {
        skipped_node = nullptr;
        return;
    }
    if (DovExpr* before = StillAnOption(skipped_after))
        DovGatherTokens(node, &before->Tokens());
    else
        DovGatherTokens(node, &CicsHolder.gathered);
    // The node stays pending: the items that held the tokens go, so that
    // the next error's skipped tokens are ordered against tokens it holds,
    // not against empty items.
    if (DovExpr* list = DovArgOrNull(node, 0); list && list->Oper() == EX_EXEC_TOKEN_LIST) {
        while (list->NumArgs() > 0) {
            DovExpr* item = list->DelArg(list->NumArgs() - 1, 1, 0);
            if (item) p->ForgetNodesWithin(item);
            delete item;
        }
    }
}

// The value of an error alternative that has no sync token of its own: the
// pending syntax-error node, which stays pending, so that what recovery
// discards after the reduction (up to the next option or END-EXEC) goes to
// it. No position reduction (the error token has none).
DovExpr* ErrorValue(DovGrammarReduction& r) { return DovPendingErrorValue(r); }

}  // namespace

// ---- Command heads -------------------------------------------------------------

YYSTYPE DovCicsCommand(DovOper op, YYSTYPE marker) {
    DovExpr* statement = new DovExprOper(op);
    statement->SetArg(0, DovN(marker), -1, 0);
    return statement;
}

// ---- The statement frame ----------------------------------------------------------

void DovCicsStart(DovGrammarReduction& r, YYSTYPE statement) {
    CicsHolder.Start(DovN(statement));
    DovHolderStarted(r, CicsHolder);
}

YYSTYPE DovCicsFinishCommand(DovGrammarReduction& r) {
    TakeSkippedTokens();
    skipped_node = nullptr;
    DovExpr* statement = CicsHolder.Finish();
    r.ReducePosnNow(statement);
    if (statement && statement->NumArgs() > 0) statement->ArgSlots(0)->tokens.AppendList(statement->Tokens());
    return statement;
}

void DovCicsItem(DovOper listOp, YYSTYPE item) { CicsHolder.AddToList(1, listOp, DovN(item)); }

YYSTYPE DovCicsFinishItems() {
    if (CicsHolder.current && !CicsHolder.current->Args(1)) CicsHolder.SetClause(1, new DovNullNode);
    return CicsHolder.Finish();
}

YYSTYPE DovCicsErrorStatement(DovGrammarReduction& r) {
    TakeSkippedTokens();
    skipped_node = nullptr;
    // A statement the holder still collects lost its place in the tree:
    // what it gathered goes with the error node.
    DovExpr* node = ErrorValue(r);
    DovExpr* unfinished = CicsHolder.current ? CicsHolder.Finish() : nullptr;
    if (unfinished) {
        if (DovParserImpl* p = WorkingParser) p->ForgetNodesWithin(unfinished);
        if (node) DovGatherTokens(unfinished, &node->Tokens());
        delete unfinished;
    } else if (node) {
        node->Tokens().AppendList(CicsHolder.gathered);
    }
    DovCicsWordSwitches(1);
    return node;
}

// ---- Switches ------------------------------------------------------------------------

void DovCicsWordSwitches(int on) {
    DovParserImpl* p = WorkingParser;
    if (!p) return;
    p->lexer.reservedCheck = on;
    p->nameClassification = on;
}

// ---- Options -------------------------------------------------------------------------

YYSTYPE DovCicsOption(DovGrammarReduction& r, DovOper op, YYSTYPE argument) {
    DovExpr* option = new DovExprOper(op, DovN(argument));
    r.ReducePosnNow(option);
    CicsHolder.AddOption(option);
    return option;
}

YYSTYPE DovCicsBareOption(DovGrammarReduction& r, DovOper op) {
    DovExpr* option = new DovExprOper(op);
    r.ReducePosnNow(option);
    CicsHolder.AddOption(option);
    return option;
}

YYSTYPE DovCicsErrorOption(DovGrammarReduction& r) {
    TakeSkippedTokens();
    skipped_node = nullptr;
    // Of a statement with a second form the key option takes slot 0, in
    // front of the options read before it: there the text stays with the
    // statement.
    DovExpr* before =
        CicsHolder.current && !HasCicsForm(CicsHolder.current->Oper()) ? LastOptionRead() : nullptr;
    DovExpr* node = ErrorValue(r);
    // The text the error holds follows that option's, as what recovery
    // skips after it does: the holder refuses the node.
    if (node && before) DovGatherTokens(node, &before->Tokens());
    CicsHolder.AddOption(node);
    // The error node was refused and freed; what recovery skips from here
    // on goes to a fresh pending node, which the statement empties later.
    DeleteErrPosn(nullptr, -1);
    if (DovParserImpl* p = WorkingParser) {
        skipped_node = p->errNode;
        skipped_root = RootSerial();
        skipped_after = before;
    }
    return nullptr;
}

// ---- Arguments, handlers and condition names -------------------------------------

YYSTYPE DovCicsAddressOf(YYSTYPE identifier) { return DovConstructNode(SR_ADDRESS_OF, identifier); }

YYSTYPE DovCicsLengthOf(YYSTYPE identifier) { return DovConstructNode(SR_LENGTH_OF, identifier); }

YYSTYPE DovCicsAssignGroup(YYSTYPE word, YYSTYPE reference) {
    return DovConstructNode(CS_GRP_ASSIGN, word, reference);
}

YYSTYPE DovCicsHandler(YYSTYPE name, YYSTYPE procedure) {
    return DovConstructNode(CS_GRP_CONDITION_HANDLER, name, procedure);
}

YYSTYPE DovCicsConditionWord(const char* text) { return new DovCharString(VString(text)); }

YYSTYPE DovCicsConditionUserWord(YYSTYPE word) {
    DovExpr* node = DovN(word);
    YYSTYPE name = new DovCharString(node ? node->Value() : VString());
    // A symbol-table element belongs to the table; any other value is ours.
    if (node && node->Oper() != SYMBOL_TABLE_ELT) DovDeleteExprCell(&word);
    return name;
}
