// Clause holders, the clause-table check, the CICS holder and option lookup,
// and the normalisation of screen ACCEPT and DISPLAY items.
#include "parser/clauses.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "lbase/message.h"
#include "parser/error_nodes.h"
#include "parser/parser_impl.h"
#include "tree/named.h"
#include "tree/walk.h"

namespace {

void Report(int level, const DovTxtPosn& at, const VString& text) {
    if (WorkingParser)
        WorkingParser->ParserError(level, at, text);
    else if (DovMessageHook)
        DovMessageHook(level, at, text);
}

bool Present(const DovExpr* node) { return node && node->Oper() != NULL_NODE; }

// The last token of `node`'s text with a place in the source, or null.
const DovToken* LastPlacedToken(DovExpr* node) {
    if (!node) return nullptr;
    const DovToken* last = nullptr;
    for (const DovToken* t : node->Tokens())
        if (!t->Beg().IsNull()) last = t;
    if (last) return last;
    for (int i = node->NumArgs() - 1; i >= 0; --i) {
        if (const DovToken* t = LastPlacedToken(node->Args(i))) return t;
        for (const DovToken* t : node->ArgSlots(i)->tokens)
            if (!t->Beg().IsNull()) last = t;
        if (last) return last;
    }
    return nullptr;
}

// True when the words of `text` stand right behind `node`'s in the same
// file, with no member's end or COPY statement among them: behind the node
// they are in their place in the text of that file.
bool TextFollowsIn(DovExpr* node, const DovTokenList& text) {
    const DovToken* last = LastPlacedToken(node);
    if (!last) return false;
    for (const DovToken* t : text) {
        if (t->code == SEP_COPY_EOF || t->code == TK_COPY) return false;
        if (!t->Beg().IsNull() && t->Beg().FileIndex() != last->End().FileIndex()) return false;
    }
    return true;
}

// True when the words of `text` follow `node`'s in the text of the same file
// and stand after its last word there: a member's words read a second time
// stand in front of those the first reading gave. Among them may stand
// members of no word, each a COPY statement held for later and its end
// (the member's blanks and comments between them): they part no word of
// the file. A COPY statement held without its end among them, or an end
// without its statement, may still bring words of another file.
bool TextStandsBehind(DovExpr* node, const DovTokenList& text) {
    const DovToken* last = LastPlacedToken(node);
    if (!last) return false;
    const std::uint32_t file = last->End().FileIndex();
    int open = -1;  // the held record of the member begun and not ended
    const DovToken* first = nullptr;
    for (const DovToken* t : text) {
        if (t->code == SEP_COPY_EOF || t->code == TK_COPY) return false;
        if (t->code == SEP_COPY_INC) {
            const int index = WorkingParser ? WorkingParser->HeldRecordOf(t) : -1;
            if (index < 0) return false;
            const DovCopyMarker& m = WorkingParser->copyMarkers[static_cast<std::size_t>(index)];
            if (m.begin && open < 0 && m.partner >= 0)
                open = index;
            else if (m.end && open >= 0 && m.partner == open)
                open = -1;
            else
                return false;
            continue;
        }
        if (t->Beg().IsNull()) continue;
        if (t->Beg().FileIndex() != file) {
            const bool blankOrComment = t->code == SEP_SPACE || t->code == PRESERVED_SPACE ||
                                        t->code == CM_COMMENT || t->code == CM_PERSISTENT;
            if (open < 0 || !blankOrComment) return false;
            continue;
        }
        if (!first) first = t;
    }
    return open < 0 && (!first || DovTxtPosnCompare(last->End(), first->Beg()) <= 0);
}

// The name of an operation without its family prefix.
std::string OperNameWithout(const char* prefix, int oper) {
    std::string name = DovOperName(oper);
    if (name.rfind(prefix, 0) == 0) name.erase(0, std::strlen(prefix));
    return name;
}

// The words of a CICS statement as the program writes them: its operation's
// name without the prefix, a blank between the words (CS_STMT_SEND_MAP is
// SEND MAP).
VString CicsStatementWords(int oper) {
    std::string words = OperNameWithout("CS_STMT_", oper);
    std::replace(words.begin(), words.end(), '_', ' ');
    return VString(words.c_str());
}

// The keyword of a CICS option: its operation's name without the prefix
// (CS_CL_FILE is FILE).
VString CicsOptionWord(const DovExpr* option) { return VString(OperNameWithout("CS_CL_", option->Oper()).c_str()); }

// Values that an entry's slot for COPY and REPLACE markers and syntax errors
// takes: no clause of the program, so a slot already taken is no clause
// written twice.
bool IsMarkerOrError(const DovExpr* value) {
    return value && (value->Oper() == STMT__SYNTAX_ERROR || DovIsCopyMarker(value->Oper()));
}

// The item list of a syntax-error node; null for any other node.
DovExpr* ErrorTextOf(DovExpr* node) {
    if (!node || node->Oper() != STMT__SYNTAX_ERROR) return nullptr;
    DovExpr* list = DovArgOrNull(node, 0);
    return list && list->Oper() == EX_EXEC_TOKEN_LIST ? list : nullptr;
}

// Argument 0 of `node` when the node has operation `op`; null otherwise.
DovExpr* ArgZeroOf(const DovExpr* node, DovOper op) {
    return node && node->Oper() == op ? DovArgOrNull(node, 0) : nullptr;
}

}  // namespace

bool DovClausePresent(const DovExpr* node, int i) { return Present(DovArgOrNull(node, i)); }

// --- DovClauseHolder ---------------------------------------------------------

namespace {

DovClauseHolder* gHolders = nullptr;

bool Within(const DovExpr* inner, const DovExpr* outer) {
    for (const DovExpr* n = inner; n; n = n->Parent())
        if (n == outer) return true;
    return false;
}

}  // namespace

DovClauseHolder::DovClauseHolder() : nextHolder_(gHolders) { gHolders = this; }

DovClauseHolder::~DovClauseHolder() {
    for (DovClauseHolder** p = &gHolders; *p; p = &(*p)->nextHolder_)
        if (*p == this) {
            *p = nextHolder_;
            break;
        }
    delete current;
    current = nullptr;
    gathered.Clear();
}

void DovClauseHoldersForget(const DovExpr* node) {
    if (!node) return;
    for (DovClauseHolder* h = gHolders; h; h = h->nextHolder_) {
        std::vector<DovExpr*>* waiting = h->waitingSlot_;
        if (waiting) std::erase_if(*waiting, [node](const DovExpr* option) { return Within(option, node); });
        if (Within(h->current, node)) {
            h->current = nullptr;
            h->counter = 0;
            // The options that waited for the statement's form lose it too:
            // their text goes on with the holder's gathered tokens.
            if (waiting) {
                for (DovExpr* option : *waiting) {
                    DovGatherTokens(option, &h->gathered);
                    delete option;
                }
                waiting->clear();
            }
        }
        if (h->parkedSlot_ && Within(*h->parkedSlot_, node)) *h->parkedSlot_ = nullptr;
    }
}

void DovClauseHolder::GatherAndDelete(DovExpr* node) {
    if (!node) return;
    // A COPY marker (a second one in an entry: a member that ends inside it,
    // a member next to another) and each marker within the node leave it, a
    // token standing for each among the gathered ones, so that a syntax
    // error of the entry that takes them keeps each a node of its text;
    // elsewhere their words go there (FoldLiftedMarkers).
    if (node->Parent()) node->DelThis();
    if (LiftMarkersForError(WorkingParser, node, gathered)) return;
    if (WorkingParser) WorkingParser->ForgetNodesWithin(node);
    delete node;
}

DovExpr* DovClauseHolder::Start(DovExpr* node) {
    // An entry left unfinished (after a syntax error): its source tokens go
    // to the next node rather than being lost with it.
    if (current && current != node) {
        DovTokenList kept;
        kept.AppendList(gathered);
        GatherAndDelete(current);
        FoldLiftedMarkers(WorkingParser, gathered);
        // The discarded node's text comes before the new node's.
        if (node)
            node->LeadingTokens()->PrependList(gathered);
        gathered.PrependList(kept);
    }
    current = node;
    counter = 0;
    return node;
}

void DovClauseHolder::SetClause(int n, DovExpr* value) {
    if (!current || n < 0 || n >= current->NumArgs()) {
        Report(MSG_SEVERE, DovSrcPosnBeg(value),
               current ? DovFormat("DovClauseHolder::SetClause: clause #%d is not available in %s", n,
                                   DovOperName(current->Oper()))
                       : VString("DovClauseHolder::SetClause: no current node"));
        GatherAndDelete(value);
        return;
    }
    if (DovClausePresent(current, n) && !MarkerMakesWayForError(n, value)) {
        if (JoinErrorText(n, value)) return;
        // A COPY inside an entry puts its start and its end here, and a
        // syntax error has been reported as such: only a clause the program
        // writes twice is reported.
        if (IsMarkerOrError(value)) {
            GatherAndDelete(value);
            return;
        }
        Report(MSG_ERR, DovSrcPosnBeg(value),
               DovFormat("Clause %s is set more than once. Ignoring second instance.",
                         DovOperArgName(current->Oper(), n).CStr()));
        // The CICS holder keeps a refused option's text itself.
        if (gatheredInFront_)
            KeepRefusedClauseText(value);
        else
            GatherAndDelete(value);
        return;
    }
    TakeGathered(value);
    if (DovExpr* old = current->DelArg(n, -1, 1)) {
        // A NULL_NODE placeholder: any text it holds stays in the slot.
        DovGatherTokens(old, &current->ArgSlots(n)->tokens);
        delete old;
    }
    current->SetArg(n, value, counter, 0);
    ++counter;
}

bool DovClauseHolder::JoinErrorText(int n, DovExpr* value) {
    if (!IsMarkerOrError(value)) return false;
    // Only where the slot's value is the last clause set: the two stand next
    // to each other in the text, with no clause read between them.
    if (current->ArgSlots(n)->order != counter - 1) return false;
    DovExpr* present = current->Args(n);
    DovExpr* presentText = ErrorTextOf(present);
    DovExpr* valueText = ErrorTextOf(value);
    // Only an error whose words are all items of its text.
    auto wholeText = [](DovExpr* error) { return error->Tokens().IsEmpty() && error->ArgSlots(0)->tokens.IsEmpty(); };
    const bool markerAfterError = presentText && !valueText && DovIsCopyMarker(value->Oper());
    const bool errorAfterMarker = valueText && !presentText && IsMarkerOrError(present) && wholeText(value);
    const bool twoErrors = presentText && valueText && wholeText(value);
    if (!markerAfterError && !errorAfterMarker && !twoErrors) return false;
    // Gathered since the slot's value: only markers that found the slot
    // taken, which go into the error's text after it, in their order. (Gone
    // through only where they are then taken: a run of markers that meet a
    // marker in the slot is gathered in time linear in its length.)
    for (const DovToken* t : gathered) {
        if (WorkingParser) ++WorkingParser->markerLookSteps;
        if (!IsLiftedMarker(WorkingParser, t)) return false;
    }
    const auto takeLifted = [this](DovExpr* text, int at) {
        while (DovToken* t = gathered.PopFront())
            if (DovExpr* marker = WorkingParser->MarkerForErrorText(t)) text->InsArg(marker, at++);
        return at;
    };
    if (markerAfterError) {
        // A marker after an error, shifted by its recovery: an item of the
        // error's text. The words the recovery skipped right before it were
        // skipped after the error's text was made: they stay in front of
        // the marker, as they stand in front of the next token shifted
        // where no member ends there.
        takeLifted(presentText, presentText->NumArgs());
        presentText->AddArg(value);
    } else if (errorAfterMarker) {
        // An error after a marker: the marker is its text's first item, the
        // error takes the marker's slot and place in the clause order.
        DovArgSlot* slot = current->ArgSlots(n);
        const int order = slot->order;
        current->DelArg(n, 0, 0);
        valueText->InsArg(present, 0);
        takeLifted(valueText, 1);
        current->SetArg(n, value, order, 0);
    } else {
        // Two errors: the second one's items follow the first one's.
        takeLifted(presentText, presentText->NumArgs());
        while (valueText->NumArgs() > 0)
            if (DovExpr* item = valueText->DelArg(0, 1, 0)) presentText->AddArg(item);
        if (WorkingParser) WorkingParser->ForgetNodesWithin(value);
        delete value;
    }
    return true;
}

bool DovClauseHolder::MarkerMakesWayForError(int n, DovExpr* value) {
    DovExpr* marker = current->Args(n);
    if (!value || value->Oper() != STMT__SYNTAX_ERROR || !marker || !DovIsCopyMarker(marker->Oper())) return false;
    // Next to each other, the error's text takes the marker as an item.
    if (current->ArgSlots(n)->order == counter - 1) return false;
    const int order = current->ArgSlots(n)->order;
    DovTokenList words;
    words.AppendList(current->ArgSlots(n)->tokens);
    current->DelArg(n, 0, 0);
    current->SetArg(n, new DovNullNode, -1, 0);
    current->ArgSlots(n)->code = 0;
    DovGatherTokens(marker, &words);
    if (WorkingParser) {
        WorkingParser->EntryMarkerFolded(marker);
        WorkingParser->ForgetNodesWithin(marker);
    }
    delete marker;
    // The clauses read after the marker move down one in the order; the
    // first of them takes its words in front of its own.
    DovExpr* after = nullptr;
    auto moveDown = [&](DovArgSlot* slot) {
        if (!slot || slot->order <= order) return;
        if (slot->order == order + 1) after = slot->arg;
        --slot->order;
    };
    for (int i = 0; i < current->NumArgs(); ++i) {
        DovArgSlot* slot = current->ArgSlots(i);
        DovExpr* child = slot->arg;
        if (slot->order < 0 && child && DovOperIsList(child->Oper()))
            for (int k = 0; k < child->NumArgs(); ++k) moveDown(child->ArgSlots(k));
        else
            moveDown(slot);
    }
    --counter;
    if (after)
        after->LeadingTokens()->PrependList(words);
    else
        gathered.PrependList(words);
    return true;
}

void DovClauseHolder::AddToList(int n, DovOper listOp, DovExpr* value) {
    if (!current || n < 0 || n >= current->NumArgs()) {
        Report(MSG_SEVERE, DovSrcPosnBeg(value),
               current ? DovFormat("DovClauseHolder::AddToList: clause #%d is not available in %s", n,
                                   DovOperName(current->Oper()))
                       : VString("DovClauseHolder::AddToList: no current node"));
        GatherAndDelete(value);
        return;
    }
    TakeGathered(value);
    current->SetArgToList(n, listOp, value);
    if (value) value->SetSlotOrder(counter);
    ++counter;
}

void DovClauseHolder::KeepRefusedClauseText(DovExpr* value) {
    // The clause's words, apart from what was gathered before it.
    DovTokenList before;
    before.AppendList(gathered);
    GatherAndDelete(value);
    DovTokenList text;
    text.AppendList(gathered);
    gathered.AppendList(before);
    FoldLiftedMarkers(WorkingParser, text);
    // Kept as text (the words an error skipped are kept so too), they are
    // printed as they stand whatever prints the node.
    DovKeepTokensAsText(text);
    // They follow the clause read last, whose node prints them behind its
    // own text: where they stood. A clause without arguments (a leaf, a
    // keyword) prints its own text only, a COPY marker or a syntax error
    // prints its words as text already, and text of another file (a
    // member's) keeps its place among the member's words: they go on with
    // the next clause then, or with the entry, which prints them behind its
    // clauses.
    DovExpr* last = nullptr;
    auto consider = [&](DovArgSlot* slot) {
        if (slot && slot->order >= 0 && slot->order == counter - 1 && Present(slot->arg)) last = slot->arg;
    };
    for (int i = 0; i < current->NumArgs() && !last; ++i) {
        DovArgSlot* slot = current->ArgSlots(i);
        DovExpr* child = slot->arg;
        if (slot->order < 0 && child && DovOperIsList(child->Oper()))
            for (int k = 0; k < child->NumArgs() && !last; ++k) consider(child->ArgSlots(k));
        else
            consider(slot);
    }
    if (last && last->NumArgs() > 0 && !IsMarkerOrError(last) && TextFollowsIn(last, text))
        last->Tokens().AppendList(text);
    else
        gathered.AppendList(text);
}

void DovClauseHolder::TakeGathered(DovExpr* value) {
    FoldLiftedMarkers(WorkingParser, gathered);
    // The text of a clause refused before this one (or of a member's end
    // after its begin took the COPY slot) stands in front of it.
    if (value && gatheredInFront_)
        value->LeadingTokens()->PrependList(gathered);
    else if (value)
        value->Tokens().AppendList(gathered);
}

DovExpr* DovClauseHolder::Finish() {
    DovExpr* node = current;
    if (!node) {
        Report(MSG_SEVERE, DovNullPosn, "DovClauseHolder::Finish: no current node");
        return nullptr;
    }
    FoldLiftedMarkers(WorkingParser, gathered);
    node->Tokens().AppendList(gathered);
    current = nullptr;
    counter = 0;
    return node;
}

// --- CheckClauseTable ----------------------------------------------------------

void CheckClauseTable(DovExpr* node, std::span<const int> requirements, const char* entryKind,
                      const DovTxtPosn& position) {
    if (!node) return;
    const int n = std::min(node->NumArgs(), static_cast<int>(requirements.size()));
    for (int i = 0; i < n; ++i) {
        const bool present = DovClausePresent(node, i);
        if (requirements[i] == CLAUSE_FORBIDDEN && present)
            Report(MSG_ERR, position,
                   DovFormat("In %s clause '%s' is present. It must not be present.", entryKind,
                             DovOperArgName(node->Oper(), i).CStr()));
        else if (requirements[i] == CLAUSE_REQUIRED && !present)
            Report(MSG_ERR, position,
                   DovFormat("In %s clause '%s' is missing. It must be present.", entryKind,
                             DovOperArgName(node->Oper(), i).CStr()));
    }
}

// --- The CICS holder -------------------------------------------------------------

int FindCicsOptionSlot(int statement, int option) {
    const DovCicsOptionRow* end = CicsOptionTable + CicsOptionTableSize;
    const DovCicsOptionRow* row =
        std::lower_bound(CicsOptionTable, end, std::pair<int, int>(statement, option),
                         [](const DovCicsOptionRow& r, const std::pair<int, int>& key) {
                             return r.statement != key.first ? r.statement < key.first : r.option < key.second;
                         });
    if (row == end || row->statement != statement || row->option != option) return -1;
    return row->slot;
}

DovCicsClauseHolder::DovCicsClauseHolder() {
    parkedSlot_ = &parked;
    waitingSlot_ = &waiting;
    gatheredInFront_ = false;
}

DovCicsClauseHolder::~DovCicsClauseHolder() { Reset(); }

void DovCicsClauseHolder::Reset() {
    delete parked;
    parked = nullptr;
    for (DovExpr* option : waiting) delete option;
    waiting.clear();
    waitingText_.clear();
    refusedBeforeForm_.Clear();
    headText.Clear();
}

int FindCicsForm(int statement, int option) {
    for (int i = 0; i < CicsFormTableSize; ++i)
        if (CicsFormTable[i].statement == statement && CicsFormTable[i].option == option) return CicsFormTable[i].form;
    return 0;
}

bool HasCicsForm(int statement) {
    for (int i = 0; i < CicsFormTableSize; ++i)
        if (CicsFormTable[i].statement == statement) return true;
    return false;
}

int DovCicsClauseHolder::PlaceOption(DovExpr* option) {
    const int slot = FindCicsOptionSlot(current->Oper(), option->Oper());
    if (slot < 0) {
        // The text a syntax error skipped is no option: the syntax error
        // has been reported where it stands.
        if (option->Oper() != STMT__SYNTAX_ERROR)
            Report(MSG_ERR, DovSrcPosnBeg(option),
                   DovFormat("Option %s can not be used in CICS statement %s. Option ignored.",
                             CicsOptionWord(option).CStr(), CicsStatementWords(current->Oper()).CStr()));
        KeepRefusedText([&] { GatherAndDelete(option); });
        return -1;
    }
    if (DovClausePresent(current, slot)) {
        // An option written twice is refused by SetClause.
        KeepRefusedText([&] { SetClause(slot, option); });
        return slot;
    }
    SetClause(slot, option);
    return slot;
}

void DovCicsClauseHolder::KeepRefusedText(const std::function<void()>& refuse) {
    DovTokenList kept;
    kept.AppendList(gathered);
    refuse();
    DovTokenList text;
    text.AppendList(gathered);
    gathered.AppendList(kept);
    FoldLiftedMarkers(WorkingParser, text);
    // Kept as text (as the other holders keep a refused clause's), the
    // option's words print as they stand whatever prints the node that
    // holds them, its own file's words and a member's alike: a member that
    // begins or ends among them is one the tree holds no node of, and the
    // words of both files print where they stand.
    // A statement whose options hold such text prints them in the order
    // they were placed in (ClausesInTextOrder), each with the text kept
    // behind it: the text stays behind the option placed last, where it
    // was read, and read back it is refused in its turn again, after the
    // text refused before it and (written twice) after the instance kept.
    if (placingWaiting_) {
        // Of the options that waited for the statement's form, placed in
        // the order read: behind the one placed last, in the same file;
        // else with the next one placed (the statement at Finish).
        DovExpr* last = LastOption();
        const bool behindLast = last && TextStandsBehind(last, text);
        DovKeepTokensAsText(text);
        (behindLast ? last->Tokens() : gathered).AppendList(text);
        return;
    }
    // While the statement waits for its form, the text of an option that
    // neither form takes goes in front of the key option, or with the
    // statement: all such text in the order read, a member's among it
    // (with the COPY statement in front of it), so that read back each
    // one is refused in the first form again, in its turn.
    const bool waitsForForm = HasCicsForm(current->Oper());
    DovKeepTokensAsText(text);
    if (waitsForForm)
        refusedBeforeForm_.AppendList(text);
    else
        KeepText(text);
}

DovExpr* DovCicsClauseHolder::LastOption() const {
    if (!waiting.empty()) return waiting.back();
    DovExpr* last = nullptr;
    int lastOrder = -1;
    auto consider = [&](const DovArgSlot* slot) {
        if (slot && slot->arg && slot->order > lastOrder) {
            last = slot->arg;
            lastOrder = slot->order;
        }
    };
    for (int i = 1; current && i < current->NumArgs(); ++i) {
        const DovArgSlot* slot = current->SlotAt(i);
        if (!slot || !slot->arg) continue;
        if (DovOperIsList(slot->arg->Oper()))
            for (int k = 0; k < slot->arg->NumArgs(); ++k) consider(slot->arg->SlotAt(k));
        else
            consider(slot);
    }
    // Slot 0 holds the statement's null marker, or a second form's key
    // option, which the statement prints first.
    if (!last && current && current->NumArgs() > 0) consider(current->SlotAt(0));
    return last;
}

void DovCicsClauseHolder::KeepText(DovTokenList& tokens) {
    if (tokens.IsEmpty()) return;
    FoldLiftedMarkers(WorkingParser, tokens);
    // Of a statement that waits for its form the key option takes slot 0,
    // in front of the options read before it: there the text stays with
    // the statement's head.
    // Behind an option that waits for the form the text waits as well.
    if (current && HasCicsForm(current->Oper()) && !waiting.empty()) {
        waitingText_.push_back({waiting.back(), std::make_unique<DovTokenList>()});
        waitingText_.back().text->AppendList(tokens);
        return;
    }
    DovExpr* before = current && !HasCicsForm(current->Oper()) ? LastOption() : nullptr;
    if (before)
        before->Tokens().AppendList(tokens);
    else
        headText.AppendList(tokens);
}

void DovCicsClauseHolder::ReturnWaitingText(bool toHead) {
    for (WaitingText& w : waitingText_) (toHead ? headText : w.after->Tokens()).AppendList(*w.text);
    waitingText_.clear();
}

void DovCicsClauseHolder::PlaceWaiting() {
    ReturnWaitingText(false);
    gathered.AppendList(refusedBeforeForm_);
    std::vector<DovExpr*> options;
    options.swap(waiting);
    placingWaiting_ = true;
    for (DovExpr* option : options) PlaceOption(option);
    placingWaiting_ = false;
}

void DovCicsClauseHolder::DropWaiting() {
    ReturnWaitingText(false);
    gathered.AppendList(refusedBeforeForm_);
    std::vector<DovExpr*> options;
    options.swap(waiting);
    for (DovExpr* option : options) GatherAndDelete(option);
}

DovExpr* DovCicsClauseHolder::Start(DovExpr* statement) {
    // Text kept for an unfinished statement goes on with it.
    gathered.PrependList(headText);
    // The options waiting for an unfinished statement go with it.
    if (current)
        PlaceWaiting();
    else
        DropWaiting();
    DovClauseHolder::Start(statement);
    DovExpr* option = parked;
    parked = nullptr;
    if (option) {
        if (statement)
            PlaceOption(option);
        else
            GatherAndDelete(option);
    }
    return statement;
}

int DovCicsClauseHolder::AddOption(DovExpr* option) {
    if (!option) return -1;
    if (!current) {
        // Only the latest option waits; an earlier one keeps its tokens.
        if (parked && parked != option) GatherAndDelete(parked);
        parked = option;
        return -1;
    }
    const int statement = current->Oper();
    if (!HasCicsForm(statement)) return PlaceOption(option);
    if (const int form = FindCicsForm(statement, option->Oper())) {
        // The key option: the statement, which holds no option yet, becomes
        // its second form (no more slots than the first: the slots it drops
        // are empty), and the key option takes the place of the marker in
        // slot 0; every option is placed in source order.
        current->SetOper(static_cast<DovOper>(form), 0, 1);
        ReturnWaitingText(true);
        // The options that neither form takes, refused while the statement
        // waited for its form, were read in the first form: their text
        // prints in front of the key option, which the form prints first.
        if (DovTokenList* lead = option->LeadingTokens()) lead->PrependList(refusedBeforeForm_);
        PlaceWaiting();
        return PlaceOption(option);
    }
    // An option that neither form takes (a syntax-error node among them) is
    // refused now; any other waits for the form.
    bool taken = FindCicsOptionSlot(statement, option->Oper()) >= 0;
    for (int i = 0; i < CicsFormTableSize && !taken; ++i)
        if (CicsFormTable[i].statement == statement)
            taken = FindCicsOptionSlot(CicsFormTable[i].form, option->Oper()) >= 0;
    if (!taken) return PlaceOption(option);
    waiting.push_back(option);
    return -1;
}

DovExpr* DovCicsClauseHolder::Finish() {
    if (current) PlaceWaiting();
    if (current) current->Tokens().AppendList(headText);
    return DovClauseHolder::Finish();
}

// --- Screen ACCEPT and DISPLAY items ---------------------------------------------

namespace {

// Slots of the screen items.
constexpr int kScreenPosnSpec = 0;
constexpr int kScreenDataName = 1;
constexpr int kScreenFromUpon = 5;
constexpr int kScreenWith = 7;
constexpr int kScreenCopy = 30;
constexpr int kDisplayNoAdvancing = 31;
// Slots of the program down to the CONSOLE IS CRT clause.
constexpr int kProgEnvirDiv = 1;
constexpr int kEnvirConfigSection = 1;
constexpr int kConfigSpecialNames = 3;
constexpr int kSpecialNamesConsole = 8;

bool ProgramHasConsoleClause(const DovExpr* program) {
    const DovExpr* envir = DovArgOrNull(program, kProgEnvirDiv);
    if (!Present(envir)) return false;
    const DovExpr* config = DovArgOrNull(envir, kEnvirConfigSection);
    if (!Present(config)) return false;
    const DovExpr* names = DovArgOrNull(config, kConfigSpecialNames);
    if (!Present(names)) return false;
    return DovClausePresent(names, kSpecialNamesConsole);
}

bool DefinedInScreenSection(DovExpr* name) {
    if (!name || name->Oper() != NAMED_OBJ_USE) return false;
    DovExpr* def = static_cast<DovNamedObjUse*>(name)->Definition();
    DovExpr* section = def ? DovEnclosingSection(def) : nullptr;
    return section && section->Oper() == SECTION_SCREEN;
}

// Whether a screen item must keep its screen form; `featureSlots` are the
// slots that only the screen form has.
bool KeepsScreenForm(DovExpr* item, DovExpr* program, bool crt,
                     std::initializer_list<std::pair<int, int>> featureSlots) {
    if (crt) return true;
    if (program && ProgramHasConsoleClause(program)) return true;
    for (auto [from, to] : featureSlots)
        for (int i = from; i <= to; ++i)
            if (DovClausePresent(item, i)) return true;
    return DefinedInScreenSection(DovArgOrNull(item, kScreenDataName));
}

// Reports every slot of `item` that holds a clause and is neither moved to
// the plain form nor `dropSilently`.
void ReportLostClauses(DovExpr* item, std::initializer_list<std::pair<int, int>> moves, int dropSilently,
                       const char* label) {
    // The item's place is looked for only when there is something to report.
    DovTxtPosn at;
    bool placed = false;
    for (int i = 0; i < item->NumArgs(); ++i) {
        if (i == dropSilently || !DovClausePresent(item, i)) continue;
        bool moved = false;
        for (auto [from, to] : moves) moved = moved || from == i;
        if (moved) continue;
        if (!placed) {
            at = DovSrcPosnBeg(item);
            placed = true;
        }
        Report(MSG_WARN, at, DovFormat("%s: clause #%d was lost", label, i));
    }
}

void MoveSlots(DovExpr* item, DovExpr* plain, std::initializer_list<std::pair<int, int>> moves, int dropSilently,
               const char* label) {
    ReportLostClauses(item, moves, dropSilently, label);
    DovMoveSlotRecords(item, plain, moves);
}

// Takes the text of slot `from` (its slot tokens and its subtree's tokens)
// in front of slot `to`'s tokens and deletes the child of `from`: a word
// that belongs to a later phrase keeps its place before that phrase.
void GiveTextToLaterSlot(DovExpr* item, int from, int to) {
    DovTokenList text;
    text.AppendList(item->ArgSlots(from)->tokens);
    if (DovExpr* child = item->DelArg(from, 0, 1)) {
        DovGatherTokens(child, &text);
        if (WorkingParser) WorkingParser->ForgetNodesWithin(child);
        delete child;
    }
    item->ArgSlots(to)->tokens.PrependList(text);
}

// Puts `plain` in the place of `item` and deletes the item.
void ReplaceItem(DovExpr* item, DovExpr* plain) {
    if (item->Parent()) item->ReplThis(plain);
    if (WorkingParser) WorkingParser->ForgetNodesWithin(item);
    delete item;
}

}  // namespace

void DovMoveSlotRecords(DovExpr* from, DovExpr* to, std::initializer_list<std::pair<int, int>> moves) {
    DovTokenList pending;
    for (int i = 0; i < from->NumArgs(); ++i) {
        int target = -1;
        for (auto [src, dst] : moves)
            if (src == i) target = dst;
        if (target >= 0 && target < to->NumArgs()) {
            DovArgSlot* slot = from->DelArgSlot(i, 0, 0);
            slot->tokens.PrependList(pending);
            to->SetArg(target, slot);
            continue;
        }
        // A slot with neither a child nor text has nothing to give.
        DovArgSlot* slot = from->ArgSlots(i);
        if (!slot->arg && slot->tokens.IsEmpty()) continue;
        pending.AppendList(slot->tokens);
        if (DovExpr* child = from->DelArg(i, 0, 1)) {
            DovGatherTokens(child, &pending);
            if (WorkingParser) WorkingParser->ForgetNodesWithin(child);
            delete child;
        }
    }
    to->Tokens().AppendList(pending);
    to->Tokens().AppendList(from->Tokens());
}

DovExpr* ProcessDisplayItem(DovExpr* item, DovExpr* program) {
    if (!item || item->Oper() != DISPLAY_SCREEN_ITEM) return item;
    const DovExpr* upon = ArgZeroOf(DovArgOrNull(item, kScreenFromUpon), DSPL_UPON);
    const bool crt = upon && (upon->Oper() == IOF_CRT || upon->Oper() == IOF_CRT_UNDER);
    if (KeepsScreenForm(item, program, crt, {{kScreenPosnSpec, kScreenPosnSpec}, {2, 4}, {6, 6}, {8, 29}})) return item;

    // WITH is the first word of WITH NO ADVANCING: its text goes with that
    // phrase, not in front of the next slot moved (the copy slot, whose text
    // is placed after the phrase's).
    if (DovClausePresent(item, kScreenWith) && DovClausePresent(item, kDisplayNoAdvancing))
        GiveTextToLaterSlot(item, kScreenWith, kDisplayNoAdvancing);
    DovExpr* ansi = new DovExprOper(DISPLAY_ANSI_ITEM);
    MoveSlots(item, ansi, {{kScreenDataName, 0}, {kScreenFromUpon, 1}, {kScreenCopy, 2}, {kDisplayNoAdvancing, 3}},
              kScreenWith, "ProcessDisplayItem");
    ansi->ArgSlots(0)->order = 0;
    ReplaceItem(item, ansi);

    DovExpr* device = ArgZeroOf(DovArgOrNull(ansi, 1), DSPL_UPON);
    if (!DovClausePresent(ansi, 1) || (device && device->Oper() == IOF_CONSOLE)) return ansi;
    // The function form has no NO ADVANCING phrase: an item with one, UPON
    // whatever device or mnemonic name, stays in the ANSI form, which holds
    // both.
    if (DovClausePresent(ansi, 3)) return ansi;

    // UPON a device other than the console: the function form.
    DovExpr* func = new DovExprOper(DISPLAY_FUNC_ITEM);
    MoveSlots(ansi, func, {{0, 0}, {1, 1}, {2, 2}}, -1, "ProcessDisplayItem");
    ReplaceItem(ansi, func);
    return func;
}

DovExpr* ProcessAcceptItem(DovExpr* item, DovExpr* program) {
    if (!item || item->Oper() != ACCEPT_SCREEN_ITEM) return item;
    const DovExpr* from = ArgZeroOf(DovArgOrNull(item, kScreenFromUpon), ACCP_FROM);
    const bool crt = from && from->Oper() == IOF_CRT;
    if (KeepsScreenForm(item, program, crt, {{kScreenPosnSpec, kScreenPosnSpec}, {2, 4}, {6, 6}, {8, 29}, {31, 38}}))
        return item;

    DovExpr* ansi = new DovExprOper(ACCEPT_ANSI_ITEM);
    MoveSlots(item, ansi, {{kScreenDataName, 0}, {kScreenFromUpon, 1}, {kScreenCopy, 2}}, -1, "ProcessAcceptItem");
    ansi->ArgSlots(0)->order = 0;
    ReplaceItem(item, ansi);

    DovExpr* device = ArgZeroOf(DovArgOrNull(ansi, 1), ACCP_FROM);
    if (!DovClausePresent(ansi, 1) || (device && device->Oper() == IOF_CONSOLE)) return ansi;

    DovExpr* func = new DovExprOper(ACCEPT_FUNC_ITEM);
    MoveSlots(ansi, func, {{0, 0}, {1, 1}, {2, 2}}, -1, "ProcessAcceptItem");
    ReplaceItem(ansi, func);
    return func;
}

int DovScreenItemWalkStep(DovExpr* node, void* program) {
    if (!node) return DOV_WALK_SKIP;
    switch (node->Oper()) {
        case ACCEPT_SCREEN_ITEM:
            ProcessAcceptItem(node, static_cast<DovExpr*>(program));
            return DOV_WALK_SKIP;
        case DISPLAY_SCREEN_ITEM:
            ProcessDisplayItem(node, static_cast<DovExpr*>(program));
            return DOV_WALK_SKIP;
        default:
            return DOV_WALK_DESCEND;
    }
}
