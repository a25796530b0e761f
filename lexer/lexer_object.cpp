/*
 * Sets up and tears down the lexer and owns its heap items. The constructors store the callbacks
 * and call Init, which seeds the copybook directory "." and suffix ".cpy" and then runs Reset.
 * Reset restores every flag, frees what the layers hold and pops all open input levels. Statement
 * nodes wait in pending fields until the parser takes one by its separator code, and
 * DropPendingNodes deletes any that are never taken. Moving a replace phrase hands over its item
 * pointers and empties the source, so each item is deleted once.
 */
#include "lexer/lexer_object.h"

#include <iostream>
#include <utility>

#include "lexer/keywords.h"
#include "tree/expr.h"

DovReplacePhrase::DovReplacePhrase(DovReplacePhrase&& other) noexcept
    : from(std::move(other.from)), to(std::move(other.to)) {
    // The moved-from vectors are emptied so that their Clear or destructor cannot delete items
    // this phrase now owns.
    other.from.clear();
    other.to.clear();
}

DovReplacePhrase& DovReplacePhrase::operator=(DovReplacePhrase&& other) noexcept {
    // A self-move is skipped, because Clear would otherwise delete the very items that are about
    // to be kept.
    if (this != &other) {
        Clear();
        from = std::move(other.from);
        to = std::move(other.to);
        other.from.clear();
        other.to.clear();
    }
    return *this;
}

void DovReplacePhrase::Clear() {
    for (DovTokenItem* item : from) delete item;
    for (DovTokenItem* item : to) delete item;
    from.clear();
    to.clear();
}

void DovReplaceStage::Clear() {
    ClearPhrases();
    for (DovTokenItem* item : output) delete item;
    for (DovTokenItem* item : lookahead) delete item;
    output.clear();
    lookahead.clear();
    WordsMoved();
    carried.Clear();
}

DovInputFile::~DovInputFile() {
    // A level owns its push-back items and its replacing state, so they go with it.
    if (stream.is_open()) stream.close();
    delete pushBack;
    delete sepPushBack;
    delete replacing;
}

DovLexer::DovLexer(DovLexerCallbacks::Message message, DovLexerCallbacks::ExecToken execToken,
                   DovLexerCallbacks::NoteText noteText, DovLexerCallbacks::NameLookup nameLookup,
                   DovLexerCallbacks::CurrentRoot currentRoot)
    : messageCallback(message),
      execTokenCallback(execToken),
      noteTextCallback(noteText),
      nameLookupCallback(nameLookup),
      currentRootCallback(currentRoot) {
    Init();
}

// Copying is refused at run time: the new lexer is still initialised, but a terminal message is
// reported.
DovLexer::DovLexer(const DovLexer&) {
    Init();
    Report(MSG_TERMINAL, DovNullPosn, "DovLexer::DovLexer(const DovLexer &) must not be called");
}

void DovLexer::Init() {
    // Reset runs after the appends, so the empty bare-name suffix lands after ".cpy" and
    // "name.cpy" is tried before "name".
    copyDirs.Append(".");
    copySuffixes.Append(".cpy");
    Reset();
}

DovLexer::~DovLexer() {
    // Levels left open by an aborted parse go with the lexer.
    while (inputLevel > 0) {
        VString name;
        PopInput(true, name);
    }
    DropLayerState();
}

void DovLexer::PrintTrace(const char* label, const DovTokenItem* item) {
    std::cout << label;
    item->Print(std::cout);
    std::cout << '\n';
}

// The position comes from `item`'s token, or is the null position when it has none. What is
// deleted is the slot's item, not `item`.
void DovLexer::LoseSlot(DovTokenItem*& slot, DovTokenItem* item, const char* message) {
    Report(MSG_TERMINAL, item->token ? item->token->Beg() : DovNullPosn, message);
    delete slot;
    slot = nullptr;
}

void DovLexer::Report(int severity, const DovTxtPosn& posn, const VString& text) {
    // With no message callback set, messages are printed by DovPrintPosnMessage.
    if (messageCallback)
        messageCallback(severity, posn, text);
    else
        DovPrintPosnMessage(severity, posn, text);
}

// Deletes the statement nodes that were made but never taken: a node the
// parser takes is no longer pointed to from here.
void DovLexer::DropPendingNodes() {
    for (DovExpr** field : {&pendingCopy, &pendingInclude, &pendingInc, &copyEndNode, &pendingReplace}) {
        delete *field;
        *field = nullptr;
    }
    for (HeldMarker& held : execHeldMarkers) delete held.node;
    execHeldMarkers.clear();
    foldedBegins.clear();
    for (HeldMarker& held : textHeldMarkers) delete held.node;
    textHeldMarkers.clear();
}

void DovLexer::SetPending(DovExpr*& field, DovExpr* node) {
    // Storing the node already held keeps it. Any other node held before is deleted, so a field
    // owns at most one node.
    if (field && field != node) delete field;
    field = node;
}

DovExpr* DovLexer::TakeMarkerNode(int code) {
    // A marker delivered with a word read ahead inside EXEC takes precedence over the pending
    // fields. The caller becomes the owner of the returned node.
    if (aheadMarkerDelivered) {
        // The marker came from the words read ahead inside EXEC.
        DovExpr* node = aheadMarkerNode;
        aheadMarkerNode = nullptr;
        aheadMarkerDelivered = false;
        return node;
    }
    return TakePendingNode(code);
}

DovTokenItem* DovLexer::TakeAheadWord() {
    // A previous ahead node that was never taken is freed here. The front word's node is then held
    // until TakeMarkerNode or DropAheadMarkerNode, and execAhead must not be empty.
    delete aheadMarkerNode;
    const AheadWord ahead = execAhead.front();
    execAhead.pop_front();
    aheadMarkerNode = ahead.node;
    aheadMarkerDelivered = true;
    return ahead.item;
}

void DovLexer::DropAheadMarkerNode() {
    delete aheadMarkerNode;
    aheadMarkerNode = nullptr;
    aheadMarkerDelivered = false;
}

DovExpr* DovLexer::TakePendingNode(int code) {
    DovExpr** field = nullptr;
    switch (code) {
        case SEP_UNINLINED_COPY:
        case SEP_INLINED_COPY:
        case SEP_COPY_INC:
            // For the three copy codes the first non-null of pendingCopy, pendingInclude and
            // pendingInc is taken. When all three are null, the null of pendingInc is returned.
            field = pendingCopy ? &pendingCopy : pendingInclude ? &pendingInclude : &pendingInc;
            break;
        case SEP_COPY_EOF:
            field = &copyEndNode;
            break;
        case SEP_REPLACE:
            field = &pendingReplace;
            break;
        // Any other code returns null and leaves every field untouched.
        default:
            return nullptr;
    }
    DovExpr* node = *field;
    *field = nullptr;
    return node;
}

// Frees every item and node that the layers still hold and empties them.
void DovLexer::DropLayerState() {
    pendingComments.Clear();
    for (DovTokenItem* item : collapsedStack) delete item;
    collapsedStack.clear();
    pictureWords = PictureWords::kNone;
    replaceStage.Clear();
    replaceSuspended = 0;
    delete copylessPushBack;
    copylessPushBack = nullptr;
    copyCarried.Clear();
    delete tokenPushBack;
    tokenPushBack = nullptr;
    // Each word read ahead owns both its item and its marker node.
    for (const AheadWord& ahead : execAhead) {
        delete ahead.item;
        delete ahead.node;
    }
    execAhead.clear();
    DropAheadMarkerNode();
    DropPendingNodes();
    brokenWord = VString();
    brokenIndex = 0;
    brokenAtOperators = false;
}

void DovLexer::Reset() {
    // Excluded keywords: upper-cased in place, then dropped from the
    // reserved-word table for the rest of the process.
    for (int i = 0; i < excludedKeywords.count; ++i) {
        VString& word = excludedKeywords.items[i];
        // The word is stored upper-cased, so a later Reset finds the same entry. Setting dials to
        // 0 keeps the entry but drops it from the reserved words.
        word = word.ToUpper();
        if (KeywordEntry* entry = FindKeyword(word)) entry->dials = 0;
    }

    reservedCheck = 1;
    extraKeywords = 0;
    intrinsicNames = 0;
    debuggingLines = 0;
    decimalPoint = '.';
    modes = TokenModes();
    tokensReturned = 0;
    linesRead = 0;
    lineWordsTaken = 0;
    codeLines = 0;
    codeLineMarks.clear();
    errorFlag = 0;

    // The bare member name is always the last try.
    if (copySuffixes.count == 0 || !copySuffixes.items[copySuffixes.count - 1].IsEmpty())
        copySuffixes.Append(VString());

    optionsLinesAllowed = 1;
    commentEntry = 0;
    idDivision = 1;
    ifDepth = 0;

    lineSeen = 0;
    lastIndicatorReported = 0;
    openLiteralDelim = 0;
    keepWordCase = 0;
    copyRecognition = 1;
    replaceReadInExec = false;
    execState = execSql = execCics = sqlOperandEnd = 0;
    sqlCommentAt = DovNullPosn;
    noteState = 0;
    picSeen = 0;
    noteEnd = brokenBeg = brokenEnd = brokenSplitAt = continuedAt = DovNullPosn;
    brokenSplit = -1;
    DropLayerState();

    // Popping with popMain closes the main file as well as any members.
    while (inputLevel > 0) {
        VString name;
        PopInput(true, name);
    }
    // PopInput already leaves current null once the last level goes. This line covers the case
    // where no level was open.
    current = nullptr;
}
