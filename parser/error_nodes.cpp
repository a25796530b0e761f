// Parser messages, syntax errors and error nodes.
#include "parser/error_nodes.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "lbase/small_stack.h"
#include "parser/parser_impl.h"
#include "parser/token_adapter.h"
#include "tree/leaf.h"
#include "tree/walk.h"

namespace {

// Whether `inner` is `outer` or lies below it.
bool IsWithin(const DovExpr* inner, const DovExpr* outer) {
    for (const DovExpr* n = inner; n; n = n->Parent())
        if (n == outer) return true;
    return false;
}

// A new syntax-error node: STMT__SYNTAX_ERROR over an empty token list.
DovExpr* NewErrNode() {
    DovExpr* node = new DovExprOper(STMT__SYNTAX_ERROR);
    node->SetArg(0, new DovExprOper(EX_EXEC_TOKEN_LIST));
    return node;
}

bool ErrTrace(const DovParserImpl* parser) { return parser && parser->errRecoveryTrace; }

// The first token of a list that is no blank, comma, semicolon or comment.
const DovToken* FirstSignificant(const DovTokenList* list) {
    if (!list) return nullptr;
    for (const DovToken* t : *list)
        if (!t->IsBlankSeparator() && t->code != CM_COMMENT) return t;
    return nullptr;
}

// The token the grammar read in a position: the one with a grammar index
// (what stands in front of it, a COPY statement's words among them, is not
// the token); else the first that is no blank or comment.
const DovToken* TokenRead(const DovTokenList* list) {
    if (!list) return nullptr;
    for (const DovToken* t : *list)
        if (t->grammarIndex != 0) return t;
    return FirstSignificant(list);
}

// The grammar index of the first token of `tokens` the grammar read; 0 for none.
std::uint32_t FirstReadIndex(const DovTokenList& tokens) {
    for (const DovToken* t : tokens)
        if (t->grammarIndex != 0) return t->grammarIndex;
    return 0;
}

// The place in reading order of an item of an error's text: twice the
// grammar index of a token the grammar read, or a marker's place between
// two such tokens (MarkerReadOrder); 0 where it has none.
std::uint32_t ReadOrder(DovParserImpl* parser, const DovExpr* item) {
    if (!item) return 0;
    if (DovIsCopyMarker(item->Oper())) return parser->MarkerReadOrder(item);
    return 2 * FirstReadIndex(item->Tokens());
}

// The place in reading order of the first item of `items` that has one; 0
// for none.
std::uint32_t FirstReadOrder(DovParserImpl* parser, const std::vector<DovExpr*>& items) {
    for (const DovExpr* item : items)
        if (const std::uint32_t order = ReadOrder(parser, item)) return order;
    return 0;
}

// The same for the items kept in an error node's list: those waiting for its
// front (`front`, the first one last), then those of `list`.
std::uint32_t FirstReadOrder(DovParserImpl* parser, const std::vector<DovExpr*>& front, const DovExpr* list) {
    for (auto it = front.rbegin(); it != front.rend(); ++it)
        if (const std::uint32_t kept = ReadOrder(parser, *it)) return kept;
    for (int i = 0; i < list->NumArgs(); ++i)
        if (const std::uint32_t kept = ReadOrder(parser, list->Args(i))) return kept;
    return 0;
}

// The first token of an item of an error's text (a marker node's words
// begin in its first slot).
const DovToken* ItemFirstToken(DovExpr* item) {
    if (!item) return nullptr;
    if (const DovToken* t = item->LeadingTokens()->First()) return t;
    return item->Tokens().First();
}

// A token made a word kept as text; its text ("" for a comment or a
// member's end, which keep their codes: the printer closes the member's
// output at the end).
VString KeepAsText(DovToken* token) {
    VString text;
    if (token->code == SEP_SPACE) {
        token->code = PRESERVED_SPACE;
        token->image = " ";
        text = " ";
    } else if (token->code != CM_COMMENT && token->code != SEP_COPY_EOF) {
        text = DovTokenSpelling(*token);
        token->code = PRESERVED_STRING;
        token->image = text;
    }
    return text;
}

// An item of an error's text: one token, a word's spelling or a blank.
DovExpr* ErrTextItem(DovToken* token) {
    const VString text = KeepAsText(token);
    DovExpr* item = new DovTokenString(text);
    item->Tokens().AppendToken(token);
    return item;
}

}  // namespace

void DovKeepTokensAsText(DovTokenList& tokens) {
    for (DovToken* t : tokens)
        if (t->code != CM_INLINE_COMMENT && t->code != CM_PERSISTENT && t->code != PRESERVED_STRING &&
            t->code != PRESERVED_SPACE && !(WorkingParser && WorkingParser->HeldRecordOf(t) >= 0))
            KeepAsText(t);
}

void SplitSkippedWords(DovExpr* marker, std::vector<DovExpr*>& items) {
    if (!marker || !DovIsCopyMarker(marker->Oper()) || marker->NumArgs() == 0) return;
    // The skipped words were items of an error's text: their tokens are the
    // preserved ones; the marker's own words never are.
    DovTokenList* lead = marker->LeadingTokens();
    int skipped = 0, at = 0;
    for (const DovToken* t : *lead) {
        ++at;
        if (t->code == PRESERVED_STRING || t->code == PRESERVED_SPACE) skipped = at;
    }
    for (; skipped > 0; --skipped) {
        DovToken* token = lead->PopFront();
        if (token->code == PRESERVED_STRING || token->code == PRESERVED_SPACE) {
            // Made an item's token once already: it keeps its spelling.
            DovExpr* item = new DovTokenString(token->image);
            item->Tokens().AppendToken(token);
            items.push_back(item);
        } else {
            items.push_back(ErrTextItem(token));
        }
    }
}

void DovParserImpl::ParserError(int level, const DovTxtPosn& position, const VString& text) {
    // A message without a place of its own stands at the token read last,
    // or, before the first token, where the lexer stands.
    DovTxtPosn at = position;
    if (at.IsNull()) at = currentPosn.IsNull() ? lexer.CurrentPosn() : currentPosn;
    if (!messages) {
        if (messageCallback)
            messageCallback(MSG_TERMINAL, at, "DovParserImpl::ParserError: no list of error messages specified");
        return;
    }
    if (level == MSG_WARN || level == MSG_ERR)
        messages->AddNewToken(level, at, text);
    else if (messageCallback)
        messageCallback(level, at, text);
    if (errRecoveryTrace) std::cout << at << ": ERROR: lev=" << level - MSG_INFO << ": " << text << '\n';
}

void ReportSyntaxError(const char* text, int code, YYSTYPE* value, YYPOSN* posn) {
    const DovToken* first = TokenRead(posn ? *posn : nullptr);
    const DovTxtPosn at = first ? first->Beg() : DovNullPosn;
    const VString spelling = TokenExpr(code, value);
    const VString message = DovFormat("%s. at token: %s", text ? text : "", spelling.CStr());
    if (WorkingParser)
        WorkingParser->ParserError(MSG_ERR, at, message);
    else if (DovMessageHook)
        DovMessageHook(MSG_ERR, at, message);
}

DovExpr* GenErrNode(DovParserImpl* parser) {
    if (!parser) return NewErrNode();
    DovSettleErrFront(parser);
    const bool trace = ErrTrace(parser);
    if (!parser->errNode) {
        if (trace) std::cout << "  GenErrNode: no err_node, generate new\n";
        parser->errNode = NewErrNode();
        return parser->errNode;
    }
    if (parser->errNode->Parent()) {
        if (trace) std::cout << "  GenErrNode: err_node is attached, generate new one\n";
        return NewErrNode();
    }
    if (trace) std::cout << "  GenErrNode: err_node is UN-attached, use it\n";
    return parser->errNode;
}

namespace {

// The words of a block of another subsystem go to the EXEC-token
// collector, not to the grammar: when recovery throws the block's END-EXEC
// away, the words collected for it go into the error's text in front of
// END-EXEC and its blanks, where they were read (printed from source, a
// member's words among them are written into the member).
void TakeOpenExecWords(DovParserImpl* parser, DovTokenList& tokens) {
    if (!parser->execList) return;
    bool end = false;
    for (const DovToken* t : tokens) end = end || t->code == RW_END_EXEC;
    if (!end) return;
    DovTokenList words;
    DovGatherTokens(parser->execList, &words);
    parser->ForgetNodesWithin(parser->execList);
    delete parser->execList;
    parser->execList = nullptr;
    words.AppendList(parser->execMarkerWords);
    DovTokenList out, blanks;
    while (DovToken* token = tokens.PopFront()) {
        if (token->code == RW_END_EXEC && !words.IsEmpty()) {
            out.AppendList(words);
            out.AppendList(blanks);
        } else if (DovIsBlankSeparator(token) || token->code == CM_COMMENT) {
            blanks.AppendToken(token);
            continue;
        }
        out.AppendList(blanks);
        out.AppendToken(token);
    }
    out.AppendList(blanks);
    tokens.AppendList(out);
}

}  // namespace

void AttachErrTokens(DovTokenList* tokens, int type) {
    DovParserImpl* parser = WorkingParser;
    if (!tokens || tokens->IsEmpty() || !parser || !parser->errNode) return;
    TakeOpenExecWords(parser, *tokens);
    const bool trace = ErrTrace(parser);
    if (trace) {
        std::cout << "!!AttachErrTokens: type=" << type << ' ';
        tokens->Print(std::cout);
        std::cout << '\n';
    }
    // One item per token; a COPY, INCLUDE or REPLACE marker among them (a
    // placeholder of one the parser holds inside a sentence, or one taken
    // out of a node that recovery throws away) stays a node, an item of its
    // own in its place of the text.
    // The token of a member's end that went into the text (its begin did)
    // is no word: it goes in front of the next item, or behind the last.
    std::vector<DovExpr*> items;
    DovTokenList endWords;
    while (DovToken* token = tokens->PopFront()) {
        if (token->code == SEP_COPY_EOF) {
            endWords.AppendToken(token);
            continue;
        }
        // A marker whose member's other end went into the text goes there too.
        if (DovTokenList words; parser->FoldMustFoldInto(token, words)) {
            tokens->PrependList(words);
            continue;
        }
        const std::size_t first = items.size();
        if (DovExpr* marker = parser->MarkerForErrorText(token)) {
            SplitSkippedWords(marker, items);
            items.push_back(marker);
        } else {
            items.push_back(ErrTextItem(token));
        }
        if (!endWords.IsEmpty()) items[first]->LeadingTokens()->PrependList(endWords);
    }
    if (!endWords.IsEmpty()) {
        if (items.empty()) {
            auto* item = new DovTokenString(VString());
            item->Tokens().AppendList(endWords);
            items.push_back(item);
        } else {
            items.back()->Tokens().AppendList(endWords);
        }
    }
    if (items.empty()) return;
    DovExpr* errNode = parser->errNode;
    // Items waiting for another node go to it first.
    if (parser->errFrontNode && parser->errFrontNode != errNode) DovSettleErrFront(parser);
    DovExpr* list = DovArgOrNull(errNode, 0);
    if (!list || list->Oper() != EX_EXEC_TOKEN_LIST) {
        // A slot emptied by someone else gets a fresh list.
        DovSettleErrFront(parser);
        list = new DovExprOper(EX_EXEC_TOKEN_LIST);
        errNode->SetArg(0, list);
    }
    // Tokens skipped before the ones already kept go in front of them.
    int insertAt = -1;
    DovExpr* firstItem =
        !parser->errFront.empty() ? parser->errFront.back() : list->NumArgs() > 0 ? DovArgOrNull(list, 0) : nullptr;
    if (firstItem) {
        // The order the grammar read them in tells; positions only where
        // either holds no token the grammar read. (A member COPYed twice
        // gives its words the same positions under both COPY statements, and
        // tokens of two files have no order by position.)
        const std::uint32_t incomingRead = FirstReadOrder(parser, items);
        const std::uint32_t keptRead = FirstReadOrder(parser, parser->errFront, list);
        if (incomingRead != 0 && keptRead != 0) {
            if (incomingRead < keptRead) insertAt = 0;
        } else {
            const DovToken* kept = ItemFirstToken(firstItem);
            const DovToken* incoming = ItemFirstToken(items.front());
            if (kept && incoming && DovTxtPosnCompare(incoming->Beg(), kept->Beg()) == -1) insertAt = 0;
        }
    }
    // While recovery pops cells, the items for the front of a node that only
    // the parser holds wait aside (the first one last).
    const bool aside = insertAt >= 0 && parser->errPopping && !errNode->Parent();
    const std::size_t asideFrom = parser->errFront.size();
    for (DovExpr* item : items) {
        if (aside)
            parser->errFront.push_back(item);
        else if (insertAt >= 0)
            list->InsArg(item, insertAt++);
        else
            list->AddArg(item);
    }
    if (aside) {
        std::reverse(parser->errFront.begin() + static_cast<std::ptrdiff_t>(asideFrom), parser->errFront.end());
        parser->errFrontNode = errNode;
    }
    if (trace) {
        DovSettleErrFront(parser);
        errNode->Print(std::cout);
    }
}

void DovRecoveryPops(bool begin) {
    DovParserImpl* parser = WorkingParser;
    if (!parser) return;
    DovSettleErrFront(parser);
    parser->errPopping = begin;
    // A new recovery: what it skips is its own error alternative's.
    if (begin) {
        parser->errSkipNode = parser->errValueNode = nullptr;
        parser->errTakenItems = -1;
    }
}

namespace {

// The words of `text`, an error's text or the error node that holds it, in
// order, to the end of `tokens`: a marker among its items goes into the
// text with them. The caller disposes of `text`.
void TextWords(DovParserImpl* parser, DovExpr* text, DovTokenList& tokens) {
    const DovExpr* list = text->Oper() == STMT__SYNTAX_ERROR ? DovArgOrNull(text, 0) : text;
    if (list && list->Oper() == EX_EXEC_TOKEN_LIST)
        for (int i = 0; i < list->NumArgs(); ++i)
            if (const DovExpr* item = list->Args(i); item && DovIsCopyMarker(item->Oper()))
                parser->MarkerLeftForError(item, true);
    DovGatherTokens(text, &tokens);
}

}  // namespace

void DovErrorNodeToWords(DovExpr* error, DovTokenList& tokens) {
    DovParserImpl* parser = WorkingParser;
    if (!error) return;
    if (parser) {
        DovSettleErrFront(parser);
        TextWords(parser, error, tokens);
        parser->ForgetNodesWithin(error);
    } else {
        DovGatherTokens(error, &tokens);
    }
    delete error;
}

void DovRecoveryShift(YYPOSN* posn, bool last) {
    DovParserImpl* parser = WorkingParser;
    if (!parser || !posn) return;
    DovExpr* node = parser->errSkipNode;
    DovExpr* taken = parser->errValueNode;
    const int takenItems = parser->errTakenItems;
    parser->errSkipNode = nullptr;
    parser->errValueNode = nullptr;
    parser->errTakenItems = -1;
    if (!node || node != parser->errNode || node->Parent()) return;
    DovExpr* list = taken && taken->Parent() ? DovArgOrNull(taken, 0) : nullptr;
    if (list && list->Oper() != EX_EXEC_TOKEN_LIST) list = nullptr;
    // What is skipped past a marker stands behind it: in the error's text
    // where the marker went into it (it is the text's last item, new since
    // the marker was shifted), otherwise in front of the next token shifted.
    if (takenItems >= 0 && list) {
        const int n = list->NumArgs();
        const DovExpr* lastItem = n > takenItems ? list->Args(n - 1) : nullptr;
        if (!lastItem || !DovIsCopyMarker(lastItem->Oper())) list = nullptr;
    }
    if (!last) {
        parser->errSkipNode = node;
        if (list) parser->errValueNode = taken;
    }
    DovSettleErrFront(parser);
    DovExpr* skipped = DovArgOrNull(node, 0);
    if (skipped && skipped->Oper() == EX_EXEC_TOKEN_LIST && skipped->NumArgs() > 0 && list) {
        if (ErrTrace(parser)) std::cout << "!!DovRecoveryShift: the skipped items go to the error node taken\n";
        while (skipped->NumArgs() > 0)
            if (DovExpr* item = skipped->DelArg(0, 1, 0)) list->AddArg(item);
    }
    if (!last && list) parser->errTakenItems = list->NumArgs();
    if (!skipped || skipped->Oper() != EX_EXEC_TOKEN_LIST || skipped->NumArgs() == 0) return;
    DovTokenList tokens;
    TextWords(parser, skipped, tokens);
    if (ErrTrace(parser)) {
        std::cout << "!!DovRecoveryShift: in front of the token shifted ";
        tokens.Print(std::cout);
        std::cout << '\n';
    }
    // The emptied items go; the node stays pending with an empty list.
    node->SetArg(0, new DovExprOper(EX_EXEC_TOKEN_LIST));
    if (!*posn) *posn = new DovTokenList;
    (*posn)->PrependList(tokens);
}

void DovSettleErrFront(DovParserImpl* parser) {
    if (!parser) return;
    DovExpr* node = parser->errFrontNode;
    parser->errFrontNode = nullptr;
    if (parser->errFront.empty()) return;
    std::vector<DovExpr*> front;
    front.swap(parser->errFront);
    if (!node) {
        for (DovExpr* item : front) delete item;
        return;
    }
    DovExpr* list = DovArgOrNull(node, 0);
    if (!list || list->Oper() != EX_EXEC_TOKEN_LIST) {
        list = new DovExprOper(EX_EXEC_TOKEN_LIST);
        node->SetArg(0, list);
    }
    // The items kept so far come off from the end (nothing moves), the
    // waiting ones go in, then the kept ones again in their order.
    std::vector<DovExpr*> kept;
    kept.reserve(static_cast<std::size_t>(list->NumArgs()));
    while (list->NumArgs() > 0) kept.push_back(list->DelArg(list->NumArgs() - 1, 1, 0));
    for (auto it = front.rbegin(); it != front.rend(); ++it) list->AddArg(*it);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (*it) list->AddArg(*it);
}

void AttachDiscardedTokens(DovTokenList* tokens, const DovExpr* owner, int mode) {
    DovParserImpl* parser = WorkingParser;
    if (parser && parser->errNode && IsWithin(parser->errNode, owner)) {
        if (ErrTrace(parser)) std::cout << "=!!=ERR_NODE DELETED, set it to NULL\n";
        parser->errNode = nullptr;
    }
    if (parser && !parser->errNode && tokens && !tokens->IsEmpty()) parser->errNode = NewErrNode();
    AttachErrTokens(tokens, mode);
}

bool LiftMarkersForError(DovParserImpl* parser, DovExpr* node, DovTokenList& tokens) {
    if (!node) return false;
    if (!parser) {
        DovGatherTokens(node, &tokens);
        return false;
    }
    auto standIn = [parser, &tokens](DovExpr* marker, DovTokenList& at) {
        auto* token = new DovToken(SEP_COPY_INC, VString());
        parser->errMarkers.emplace(token, marker);
        at.AppendToken(token);
    };
    if (DovIsCopyMarker(node->Oper())) {
        standIn(node, tokens);
        return true;
    }
    std::vector<DovExpr*> markers;
    DovNamedWalk(
        node, &markers, "LiftMarkersForError",
        [](DovExpr* n, DovExpr* root, void* ctx) -> int {
            if (n == root || !DovIsCopyMarker(n->Oper())) return DOV_WALK_DESCEND;
            static_cast<std::vector<DovExpr*>*>(ctx)->push_back(n);
            return DOV_WALK_SKIP;
        },
        nullptr, nullptr);
    // Each marker leaves its slot, which keeps the tokens in front of it and
    // takes the token standing for its words after them.
    for (DovExpr* marker : markers) {
        DovExpr* parent = marker->Parent();
        const int slot = parent ? parent->FindArg(marker) : -1;
        if (slot < 0) continue;
        parent->DelArg(slot, 0, 0);
        standIn(marker, parent->ArgSlots(slot)->tokens);
    }
    DovGatherTokens(node, &tokens);
    return false;
}

bool IsLiftedMarker(const DovParserImpl* parser, const DovToken* token) {
    if (!parser || !token || token->code != SEP_COPY_INC) return false;
    return parser->errMarkers.contains(token);
}

void FoldLiftedMarkers(DovParserImpl* parser, DovTokenList& tokens) {
    if (!parser || parser->errMarkers.empty()) return;
    bool any = false;
    for (const DovToken* t : tokens) any = any || IsLiftedMarker(parser, t);
    if (!any) return;
    DovTokenList kept;
    while (DovToken* token = tokens.PopFront()) {
        DovExpr* marker = token->code == SEP_COPY_INC ? parser->TakeLiftedMarker(token) : nullptr;
        if (!marker) {
            kept.AppendToken(token);
            continue;
        }
        DovGatherTokens(marker, &kept);
        parser->EntryMarkerFolded(marker);
        parser->ForgetNodesWithin(marker);
        delete marker;
        delete token;
    }
    tokens.AppendList(kept);
}

void DeleteErrValue(YYSTYPE value, int mode) {
    DovExpr* node = DovValueNode(value);
    if (!node || node->Parent()) return;
    if (node->Oper() == COBOL_FILE || node->Oper() == COBOL_PROGRAM) return;
    DovParserImpl* parser = WorkingParser;
    if (parser && parser->errFrontNode && IsWithin(parser->errFrontNode, node)) DovSettleErrFront(parser);
    DovTokenList tokens;
    const bool taken = LiftMarkersForError(parser, node, tokens);
    AttachDiscardedTokens(&tokens, node, mode);
    if (taken) return;
    if (parser) parser->ForgetNodesWithin(node);
    delete node;
}

void DeleteErrPosn(YYPOSN posn, int mode) {
    if (!posn) {
        if (mode == -1 && WorkingParser) {
            DovParserImpl* parser = WorkingParser;
            DovSettleErrFront(parser);
            if (ErrTrace(parser)) std::cout << "-!!-CREATED NEW ERROR NODE\n";
            // A pending node that no error alternative took is replaced:
            // its tokens go to the new one and it is freed.
            DovExpr* old = parser->errNode;
            parser->errNode = NewErrNode();
            if (old && !old->Parent()) {
                parser->ForgetNodesWithin(old);
                DovTokenList tokens;
                DovGatherTokens(old, &tokens);
                AttachErrTokens(&tokens, mode);
                delete old;
            }
        }
        return;
    }
    AttachErrTokens(posn, mode);
    if (mode != 0) delete posn;
}

namespace {

// A slot and its child come from the source (code and flag 1 where they are
// still 0); returns the child.
inline DovExpr* MarkSlot(DovArgSlot* slot) {
    if (slot->code == 0) slot->code = 1;
    DovExpr* child = slot->arg;
    if (child && child->Flag() == 0) child->SetFlag(1);
    return child;
}

}  // namespace

void DovMarkFromSource(DovExpr* node) {
    if (!node) return;
    if (node->Flag() == 0) node->SetFlag(1);
    if (node->NumArgs() == 0) return;
    // The marks do not depend on each other, so the order is free: the
    // operator nodes wait on a stack, and are taken from it a batch at a
    // time, so that the memory of a whole batch (the nodes' slot records,
    // then their children) is on its way at once instead of one record
    // after the other.
    constexpr int kBatch = 16;
    DovSmallStack<DovExpr*> waiting;
    waiting.push_back(node);
    DovExpr* batch[kBatch];
    while (!waiting.empty()) {
        int n = 0;
        for (; n < kBatch && !waiting.empty(); ++n) {
            batch[n] = waiting.back();
            waiting.pop_back();
        }
        for (int b = 0; b < n; ++b) __builtin_prefetch(batch[b]->SlotAt(0), 1);
        for (int b = 0; b < n; ++b) {
            node = batch[b];
            const int count = node->NumArgs();
            // The children of the first slots are fetched before they are
            // marked; further ones a few slots ahead.
            constexpr int kAhead = 4;
            for (int i = 0; i < count && i < kAhead; ++i)
                if (DovExpr* child = node->SlotAt(i)->arg) __builtin_prefetch(child, 1);
            for (int i = 0; i < count; ++i) {
                DovArgSlot* slot = node->SlotAt(i);
                if (i + kAhead < count)
                    if (DovExpr* ahead = node->SlotAt(i + kAhead)->arg) __builtin_prefetch(ahead, 1);
                DovExpr* child = MarkSlot(slot);
                if (child && child->NumArgs() > 0) waiting.push_back(child);
            }
        }
    }
}

void DovMarkFromSourceFillingNullArgs(DovExpr* root, const DovExpr* const* marked, int markedCount) {
    if (!root) return;
    auto markedBefore = [marked, markedCount](const DovExpr* node) {
        return std::find(marked, marked + markedCount, node) != marked + markedCount;
    };
    // A subtree marked before is only filled, in its place of the order.
    if (markedBefore(root)) {
        DovFillNullArgs(root);
        return;
    }
    if (root->Flag() == 0) root->SetFlag(1);
    // Pre-order, as DovFillNullArgs fills: a node is marked, its empty slots
    // are filled (the null nodes are not marked: they come after the marks),
    // then its children's subtrees, the first child first. A subtree marked
    // before waits below a null entry, which tells it from the others.
    DovSmallStack<DovExpr*> waiting;
    DovExpr* node = root;
    for (;;) {
        const int count = node->NumArgs();
        for (int i = 0; i < count; ++i) MarkSlot(node->SlotAt(i));
        DovFillNullSlots(node);
        // What was marked before hangs below a program.
        const bool program = markedCount > 0 && node->Oper() == COBOL_PROGRAM;
        for (int i = count; i-- > 0;) {
            DovExpr* child = node->SlotAt(i)->arg;
            if (child->NumArgs() == 0) continue;
            waiting.push_back(child);
            if (program && markedBefore(child)) waiting.push_back(nullptr);
        }
        for (;;) {
            if (waiting.empty()) return;
            node = waiting.back();
            waiting.pop_back();
            if (node) break;
            DovExpr* filled = waiting.back();
            waiting.pop_back();
            DovFillNullArgs(filled);
        }
    }
}
