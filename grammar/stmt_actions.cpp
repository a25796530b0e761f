/*
 * Builds the nodes of the statements whose grammar actions must check or choose something, and
 * gathers the tokens of every discarded node onto the statement that keeps them. The file-scope
 * callMode is set by DovCallModeSet and DovCallModeNode and read by each later DovCallParam, so a
 * BY phrase must be reduced before the parameters it governs. DovPhrasePair carries two phrases
 * upward, and TakePair splits them again inside CALL, READ and WRITE. Screen items go through
 * ScreenHolder in the order Start, Clause, Finish.
 */
#include "grammar/stmt_actions.h"

#include "parser/parser_impl.h"
#include "parser/token_adapter.h"
#include "tree/walk.h"

namespace {

// The BY phrase in force for the parameters of CALL ... USING.
DovOper callMode = EX_PT_BY_REFERENCE;

// A NULL_NODE placeholder counts as absent, just like a null pointer.
bool Present(DovExpr* node) { return node && node->Oper() != NULL_NODE; }

// Both reporters stay silent when no parser is working, and they report at the parser's current
// position.
void Warn(const char* text) {
    if (WorkingParser) WorkingParser->ParserError(MSG_WARN, WorkingParser->CurrentPosn(), VString(text));
}

void Error(const char* text) {
    if (WorkingParser) WorkingParser->ParserError(MSG_ERR, WorkingParser->CurrentPosn(), VString(text));
}

bool InDeclaratives() { return WorkingParser && WorkingParser->declaratives; }

// Deletes a phrase that is not kept; its tokens go to `owner`.
void Drop(DovExpr* phrase, DovExpr* owner) {
    if (!phrase) return;
    DovGatherTokens(phrase, &owner->Tokens());
    delete phrase;
}

// Of an AT phrase and an INVALID KEY phrase one is kept; the other is
// dropped. Both present: reported, the AT phrase stays.
DovExpr* ChooseException(DovExpr* at, DovExpr* invalid, const char* bothText, DovExpr* owner) {
    // Both phrases present: the INVALID KEY phrase is deleted with its tokens kept, and the AT
    // phrase wins.
    if (Present(at) && Present(invalid)) {
        Error(bothText);
        Drop(invalid, owner);
        return at;
    }
    if (Present(invalid)) {
        Drop(at, owner);
        return invalid;
    }
    // Only the AT phrase, or neither: the INVALID phrase, which may be a null node, is dropped,
    // and the AT value is returned even when it is null.
    Drop(invalid, owner);
    return at;
}

// Takes the two phrases out of a DovPhrasePair and deletes it; tokens it
// holds itself go to `owner`.
void TakePair(YYSTYPE pairValue, DovExpr* owner, DovExpr*& first, DovExpr*& second) {
    DovExpr* pair = DovN(pairValue);
    // With no pair, `first` and `second` keep what the caller set, which is nullptr in every
    // caller shown.
    if (!pair) return;
    first = pair->NumArgs() > 0 ? pair->DelArg(0, 0, 1) : nullptr;
    second = pair->NumArgs() > 1 ? pair->DelArg(1, 0, 1) : nullptr;
    DovGatherTokens(pair, &owner->Tokens());
    delete pair;
}

}  // namespace

YYSTYPE DovEvalRange(YYSTYPE from, YYSTYPE to) {
    auto* range = new DovExprOper(EX_EXPR_RANGE);
    range->SetArg(0, DovN(from));
    // A missing `to` leaves slot 1 unset rather than holding a null node.
    if (DovExpr* t = DovN(to)) range->SetArg(1, t);
    return range;
}

YYSTYPE DovGotoStmt(YYSTYPE procedures, YYSTYPE& depending) {
    DovExpr* labels = DovN(procedures);
    DovExpr* dep = DovN(depending);
    // The DEPENDING node passes to the statement, so its cell is not released.
    if (Present(dep)) return new DovExprOper(STMT_GOTO_DEPENDING, labels, dep);
    if (labels && labels->Oper() == EX_LIST && labels->NumArgs() > 1)
        Error("More than one procedure name in GO TO without DEPENDING");
    // Without DEPENDING, the cell is released here, because no node took it over.
    DovDeleteExprCell(&depending);
    return new DovExprOper(STMT_GOTO, labels);
}

void DovEnterStmt() { Warn("ENTER statement is ignored"); }

YYSTYPE DovStatementListAppend(DovGrammarReduction& r, YYSTYPE list, YYSTYPE statement) {
    if (!DovN(statement)) return list;
    DovTokenList pending;
    // Tokens left on the old list's own token list by statements without a node are saved before
    // the append.
    if (DovExpr* before = DovN(list); before && before->Oper() == STMT_LIST) pending.AppendList(before->Tokens());
    DovExpr* joined = DovN(DovListAppend(STMT_LIST, list, statement));
    if (!joined) return joined;
    // The reduction's tokens follow the saved ones, so source order is kept.
    if (r.reduce_posn) {
        r.ReducePosnNow(joined);
        pending.AppendList(joined->Tokens());
    }
    const int last = joined->NumArgs() - 1;
    // They go to the front of the last slot, the new statement's. For example, after appending a
    // third statement, last = 2.
    if (last >= 0) joined->ArgSlots(last)->tokens.PrependList(pending);
    else joined->Tokens().PrependList(pending);
    return joined;
}

void DovCallModeSet(DovOper mode) { callMode = mode; }

YYSTYPE DovCallModeNode(DovOper mode) {
    callMode = mode;
    return new DovExprOper(mode);
}

YYSTYPE DovCallParam(YYSTYPE byPhrase, YYSTYPE operand, YYSTYPE size) {
    // Each parameter gets a fresh leaf of the mode in force when it is reduced.
    return new DovExprOper(EX_CALL_PARAM, DovN(byPhrase), DovN(operand), DovN(size), new DovExprOper(callMode));
}

YYSTYPE DovCallStmt(DovGrammarReduction& r, YYSTYPE linkage, YYSTYPE usingPhrase, YYSTYPE giving,
                    YYSTYPE onException, YYSTYPE notOnException, YYSTYPE endCall) {
    auto* call = new DovExprOper(STMT_CALL);
    DovExpr* convention = nullptr;
    DovExpr* program = nullptr;
    // This is the cell of $2 of the rule, the DovPhrasePair of convention and program.
    YYSTYPE& target = r.vsp[2 - r.len];
    TakePair(target, call, convention, program);
    // The cell gets the convention when there is one, otherwise the program.
    target = convention ? convention : program;
    call->SetArg(0, convention);
    call->SetArg(1, program);
    call->SetArg(2, DovN(linkage));
    call->SetArg(3, DovN(usingPhrase));
    call->SetArg(4, DovN(giving));
    call->SetArg(5, DovN(onException));
    call->SetArg(6, DovN(notOnException));
    call->SetArg(7, DovN(endCall));
    return call;
}

YYSTYPE DovExitAddressArg(DovGrammarReduction& r, YYSTYPE ident) {
    auto* address = new DovExprOper(SR_ADDRESS_OF, DovN(ident));
    // The address node takes the rule's tokens before it is wrapped, so EX_EXIT_ARG holds none,
    // and its second slot stays empty.
    r.ReducePosnNow(address);
    return new DovExprOper(EX_EXIT_ARG, address, nullptr);
}

YYSTYPE DovNoteStmt(DovGrammarReduction& r) {
    // The note text is closed before the tokens are reduced onto the node.
    CollectNoteText(nullptr);
    auto* note = new DovExprOper(STMT_NOTE);
    r.ReducePosnNow(note);
    note->Tokens().RemoveIf([](DovToken* t) { return IsNoteKeywordToken(t) ? 1 : 0; });
    // The queued note text goes after the remaining tokens.
    if (WorkingParser) note->Tokens().AppendList(WorkingParser->noteQueue);
    return note;
}

YYSTYPE DovUseAfterStmt(YYSTYPE global, YYSTYPE event, YYSTYPE onWhat, YYSTYPE giving) {
    // The statement is still built outside DECLARATIVES; only a warning is given.
    if (!InDeclaratives()) Warn("USE AFTER PROCEDURE statement can appear in DECLARATIVES only");
    return new DovExprOper(STMT_USE_AFTER, DovN(global), DovN(event), DovN(onWhat), DovN(giving));
}

YYSTYPE DovUseBeforeReportingStmt(YYSTYPE global, YYSTYPE ident) {
    if (!InDeclaratives()) Warn("USE BEFORE REPORTING statement should appear in DECLARATIVES only");
    return new DovExprOper(STMT_USE_BEFORE_REPORTING, DovN(global), DovN(ident));
}

YYSTYPE DovUseForDebuggingStmt(YYSTYPE items) {
    if (!InDeclaratives()) Warn("USE FOR DEBUGGING statement should appear in DECLARATIVES only");
    return new DovExprOper(STMT_USE_FOR_DEBUGGING, DovN(items));
}

void DovDebuggingOperands(int on) {
    if (WorkingParser) WorkingParser->debuggingOperand = on;
}

YYSTYPE DovPhrasePair(YYSTYPE first, YYSTYPE second) { return new DovExprOper(EX_LIST, DovN(first), DovN(second)); }

YYSTYPE DovReadStmt(YYSTYPE file, YYSTYPE nextPrev, YYSTYPE into, YYSTYPE lock, YYSTYPE key,
                    YYSTYPE atEnd, YYSTYPE invalid, YYSTYPE nots, YYSTYPE endRead) {
    static const char* const kBoth = "Both AT AND and INVALID KEY used";
    auto* read = new DovExprOper(STMT_READ);
    DovExpr* notAtEnd = nullptr;
    DovExpr* notInvalid = nullptr;
    // The NOT pair is split first, so its own tokens land on the READ node.
    TakePair(nots, read, notAtEnd, notInvalid);
    read->SetArg(0, DovN(file));
    read->SetArg(1, DovN(nextPrev));
    // Slots 2 and 6 always hold null nodes.
    read->SetArg(2, new DovNullNode);
    read->SetArg(3, DovN(into));
    read->SetArg(4, DovN(lock));
    read->SetArg(5, DovN(key));
    read->SetArg(6, new DovNullNode);
    read->SetArg(7, ChooseException(DovN(atEnd), DovN(invalid), kBoth, read));
    read->SetArg(8, ChooseException(notAtEnd, notInvalid, kBoth, read));
    read->SetArg(9, DovN(endRead));
    return read;
}

YYSTYPE DovWriteStmt(YYSTYPE record, YYSTYPE from, YYSTYPE advancing, YYSTYPE atEop,
                     YYSTYPE invalid, YYSTYPE nots, YYSTYPE endWrite) {
    static const char* const kBoth = "Both AT END-OF-PAGE and INVALID KEY used";
    auto* write = new DovExprOper(STMT_WRITE);
    DovExpr* notAtEop = nullptr;
    DovExpr* notInvalid = nullptr;
    TakePair(nots, write, notAtEop, notInvalid);
    write->SetArg(0, DovN(record));
    write->SetArg(1, DovN(from));
    write->SetArg(2, DovN(advancing));
    write->SetArg(3, new DovNullNode);
    write->SetArg(4, ChooseException(DovN(atEop), DovN(invalid), kBoth, write));
    write->SetArg(5, ChooseException(notAtEop, notInvalid, kBoth, write));
    write->SetArg(6, DovN(endWrite));
    return write;
}

YYSTYPE DovStartKey(YYSTYPE relation, YYSTYPE key) {
    // The relation's value is an integer taken as the operation code of the outer node.
    return new DovExprOper(static_cast<DovOper>(DovValueToInt(relation)), new DovExprOper(START_KEY), DovN(key));
}

void DovScreenItemStart(DovGrammarReduction& r, DovOper op, YYSTYPE* position, YYSTYPE* operand) {
    if (DovParserImpl* p = WorkingParser) {
        // Every item is counted, and items outside the procedure division are also counted
        // separately.
        ++p->screenItems;
        if (!p->procDivision) ++p->screenItemsElsewhere;
    }
    ScreenHolder.Start(new DovExprOper(op));
    DovHolderStarted(r, ScreenHolder);
    ScreenHolder.SetClause(0, position ? DovN(*position) : DovN(DovAbsentNode()));
    ScreenHolder.SetClause(1, DovN(*operand));
    // The cells are cleared, because ScreenHolder now owns their nodes.
    if (position) *position = nullptr;
    *operand = nullptr;
}

void DovScreenItemClause(DovGrammarReduction& r, int n, YYSTYPE phrase) {
    // The phrase takes the reduction's tokens before it goes to clause n.
    r.ReducePosnNow(DovN(phrase));
    ScreenHolder.SetClause(n, DovN(phrase));
}

YYSTYPE DovScreenItemFinish() { return ScreenHolder.Finish(); }

YYSTYPE DovPassOn(DovGrammarReduction& r, YYSTYPE value) {
    DovExpr* node = DovN(value);
    // Trial parses, or reductions without positions, hand the value on untouched.
    if (!node || r.trial || !r.reduce_posn) return value;
    DovTokenList own;
    // The value's earlier own tokens are set aside, so the reduction's tokens can be placed ahead
    // of them.
    own.AppendList(node->Tokens());
    r.ReducePosnNow(node);
    DovTokenList* lead = node->LeadingTokens();
    // When the leading list is a slot's list, the keyword tokens are moved in front of what that
    // slot already held.
    if (lead != &node->Tokens()) {
        DovTokenList front;
        front.AppendList(node->Tokens());
        front.AppendList(*lead);
        lead->AppendList(front);
    }
    // The earlier own tokens return behind whatever the node's list now holds.
    node->Tokens().AppendList(own);
    return value;
}
