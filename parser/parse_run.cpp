// The parse run: the working parser's construction, Parse with its steps,
// and the release of whatever a parse leaves behind.
#include <iostream>
#include <vector>

#include "parser/clauses.h"
#include "parser/data_layout.h"
#include "parser/error_nodes.h"
#include "parser/hooks.h"
#include "parser/parser_impl.h"
#include "parser/token_adapter.h"
#include "tree/symtab.h"
#include "tree/walk.h"

DovParserImpl* WorkingParser = nullptr;
DovGrammarHooks DovGrammar;
DovSlotPosnFn DovSlotPosnHook = nullptr;
int DovCanParseSql = 1;
int DovCanParseCics = 1;

bool DovDefaultGrammarAcceptsDials(DovDials set) {
    return DovDialsLevel(set, DIAL_WANG) == 0 && DovDialsLevel(set, DIAL_DML) == 0;
}

namespace {

// The lexer's callbacks reach the parser that is working.
void LexerMessage(int level, const DovTxtPosn& position, const VString& text) {
    if (WorkingParser)
        WorkingParser->ParserError(level, position, text);
    else if (DovMessageHook)
        DovMessageHook(level, position, text);
}

DovExpr* LexerNameLookup(const VString& name) { return WorkingParser ? WorkingParser->FindNameInProg(name) : nullptr; }

DovExpr* LexerCurrentRoot() { return WorkingParser ? WorkingParser->root : nullptr; }

int IsInfoOrWarning(DovToken* token) { return token->code == MSG_INFO || token->code == MSG_WARN; }

// The topmost node above `node` (itself when it has no parent).
DovExpr* TopOf(DovExpr* node) {
    while (node->Parent()) node = node->Parent();
    return node;
}

}  // namespace

DovParserImpl::DovParserImpl()
    : lexer(LexerMessage, CollectExecToken, CollectNoteText, LexerNameLookup, LexerCurrentRoot) {
    ResetParseState();
}

DovParserImpl::DovParserImpl(const DovParser& options)
    : DovParser(options), lexer(LexerMessage, CollectExecToken, CollectNoteText, LexerNameLookup, LexerCurrentRoot) {
    ResetParseState();
}

DovParserImpl& DovParserImpl::operator=(const DovParser& options) {
    if (this != &options) DovParser::operator=(options);
    DropParseState(nullptr, 0);
    ResetParseState();
    return *this;
}

DovParserImpl::~DovParserImpl() {
    DropParseState(nullptr, 0);
    if (WorkingParser == this) WorkingParser = nullptr;
}

void DovParserImpl::ResetParseState() {
    root = nullptr;
    messages = nullptr;
    currentPosn = DovNullPosn;
    for (DovExpr*& p : programStack) p = nullptr;
    programCount = 0;
    currentSymTab = nullptr;
    procHolder = nullptr;
    procSectionSlot = 0;
    currentSection = nullptr;
    currentParagraph = nullptr;
    procDivision = 0;
    declaratives = 0;
    dataDivision = 0;
    debuggingOperand = 0;
    currencySign = '$';
    screenItems = 0;
    screenItemsElsewhere = 0;
    for (DovDataLevel& l : levelStack) l = DovDataLevel();
    levelDepth = 0;
    dataList = nullptr;
    parkedMarkers = nullptr;
    errNode = nullptr;
    errorReduction = 0;
    errPopping = false;
    for (DovExpr* item : errFront) delete item;
    errFront.clear();
    errFrontNode = nullptr;
    errValueNode = nullptr;
    errSkipNode = nullptr;
    errTakenItems = -1;
    // A token standing for a lifted marker belongs to the list that holds it
    // (a node's, or a clause holder's gathered tokens), which deletes it.
    for (auto& lifted : errMarkers) delete lifted.second;
    errMarkers.clear();
    markersRead.clear();
    markerReadOrder.clear();
    markersReadIndexed = 0;
    pushedBack = nullptr;
    pushedBackBehind.Clear();
    for (DovAheadItem& a : aheadItems) {
        delete a.item;
        delete a.marker;
    }
    aheadItems.clear();
    aheadMarkers = 0;
    grammarTokens = 0;
    lastCode = 0;
    oldCopySkip = 0;
    foldedCopyLevels.clear();
    membersOpen.clear();
    memberEnds.clear();
    beginsAwaitingEnd.clear();
    endsToFold.clear();
    nameClassification = 1;
    execList = nullptr;
    execMarkerWords.Clear();
    noteComment = nullptr;
    noteQueue.Clear();
    trailingTokens.Clear();
    endOfInputTokens.Clear();
    computerName = 0;
    sourceComputerOpen = 0;
    DropCopyMarkers();
}

std::vector<DovExpr*> DovParserImpl::LooseTops(DovExpr* const* owned, int ownedCount) const {
    // The nodes the parse state points at may lie inside the root, inside
    // an open program, inside one another, or stand alone: each is freed
    // through its top, once.
    std::vector<DovExpr*> tops;
    auto note = [&](DovExpr* node) {
        if (!node) return;
        DovExpr* top = TopOf(node);
        for (int i = 0; i < ownedCount; ++i)
            if (owned[i] == top) return;
        for (DovExpr* t : tops)
            if (t == top) return;
        tops.push_back(top);
    };
    note(root);
    for (int i = 0; i < programCount && i < kDovMaxProgramLevels; ++i) note(programStack[i]);
    note(currentSymTab);
    note(procHolder);
    note(currentSection);
    note(currentParagraph);
    for (int i = 0; i < levelDepth && i < kDovMaxDataLevels; ++i) note(levelStack[i].holder);
    note(dataList);
    note(parkedMarkers);
    note(errNode);
    note(execList);
    return tops;
}

void DovParserImpl::ForgetNodesWithin(const DovExpr* node) {
    if (!node) return;
    // Items waiting to go in front of a node that goes away go into it
    // first, and away with it.
    for (const DovExpr* n = errFrontNode; n; n = n->Parent())
        if (n == node) {
            DovSettleErrFront(this);
            break;
        }
    auto forget = [node](DovExpr*& field) {
        for (const DovExpr* n = field; n; n = n->Parent())
            if (n == node) {
                field = nullptr;
                return;
            }
    };
    forget(root);
    for (int i = 0; i < programCount && i < kDovMaxProgramLevels; ++i) forget(programStack[i]);
    forget(currentSymTab);
    forget(procHolder);
    forget(currentSection);
    forget(currentParagraph);
    for (int i = 0; i < levelDepth && i < kDovMaxDataLevels; ++i) forget(levelStack[i].holder);
    forget(dataList);
    forget(parkedMarkers);
    forget(errNode);
    forget(errValueNode);
    forget(errSkipNode);
    forget(execList);
    DovClauseHoldersForget(node);
    // An end in an error's text that goes with the node no longer waits for
    // its begin.
    for (std::size_t k = errorTextEnds.size(); k-- > 0;) {
        const int index = errorTextEnds[static_cast<std::size_t>(k)];
        DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
        for (const DovExpr* n = m.node; n; n = n->Parent())
            if (n == node) {
                m.inErrorText = false;
                m.node = nullptr;
                m.state = DovCopyMarker::kFolded;
                UnpairMarker(index);
                errorTextEnds.erase(errorTextEnds.begin() + static_cast<std::ptrdiff_t>(k));
                break;
            }
    }
    // A marker the grammar still holds that goes with the node is never placed.
    for (std::size_t k = deliveredRecords.size(); k-- > 0;) {
        const int index = deliveredRecords[k];
        DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
        if (m.state != DovCopyMarker::kDelivered) continue;
        for (const DovExpr* n = m.node; n; n = n->Parent())
            if (n == node) {
                LeaveDelivered(index);  // it leaves folded
                m.node = nullptr;
                break;
            }
    }
}

void DovParserImpl::FreeLooseState(const std::vector<DovExpr*>& tops) {
    for (DovExpr* top : tops) delete top;
    delete pushedBack;
    delete noteComment;
    pushedBack = nullptr;
    noteComment = nullptr;
    ResetParseState();
}

void DovParserImpl::DropParseState(DovExpr* const* owned, int ownedCount) {
    DovSettleErrFront(this);
    FreeLooseState(LooseTops(owned, ownedCount));
}

void DovParserImpl::Progress(const char* text) const {
    if (progressCallback) progressCallback(DovNullPosn, VString(text));
}

void DovParserImpl::SetLexerOptions() {
    lexer.sqlSwitch = (DovCanParseSql && sqlSwitch) ? 1 : 0;
    lexer.cicsSwitch = (DovCanParseCics && cicsSwitch) ? 1 : 0;
    lexer.dials = dials;
    lexer.lineFormat = lineFormat;
    lexer.progidComments = progidComments;
    lexer.sepSpaceRequired = sepSpaceRequired;
    lexer.excludedKeywords = excludedKeywords;
    lexer.copyInline = inlineCopy;
    lexer.oldCopy = oldCopy;
    lexer.copyNameCase = copyNameCase;
    lexer.copyMaxMb = copyMaxMb;
    lexer.copyDirs = copyDirs;
    lexer.copySuffixes = copySuffixes;
    lexer.progress = progressCallback;
    lexer.progressInterval = progressInterval;
    lexer.traceFlags = errRecoveryTrace;
}

bool DovParserImpl::RunGrammar() {
    // 7. A fresh grammar state and the source root.
    if (DovGrammar.clearState) DovGrammar.clearState();
    InitSourceTree(this);

    // 8. The grammar.
    bool failed;
    if (DovGrammar.parse) {
        failed = DovGrammar.parse() != 0;
    } else {
        ParserError(MSG_ERR, DovNullPosn, "DovParserImpl::Parse: no grammar is installed");
        failed = true;
    }
    if (lexer.errorFlag || !root) failed = true;
    lexer.CloseInput();
    if (DovGrammar.dropLeftovers) DovGrammar.dropLeftovers();
    if (!failed) return true;

    // 9. No tree: the open programs, then the root and every loose node of
    // the parse go.
    DovExpr* open[kDovMaxProgramLevels] = {};
    int openCount = 0;
    for (int i = 1; i < programCount && i < kDovMaxProgramLevels; ++i) open[openCount++] = programStack[i];
    const std::vector<DovExpr*> loose = LooseTops(open, openCount);
    FinishSource(1);
    FreeLooseState(loose);
    return false;
}

int DovParserImpl::CompleteTree(DovExpr*& rootOut) {
    // 10. The tree goes to the caller.
    FinishSource(0);
    SymTabSettleOrder(SymTabOfHolder(root));
    DovExpr* tree = root;
    root = nullptr;
    rootOut = tree;

    // 11. The tokens after the last program.
    DovExpr* end = new DovExprOper(END_COBOL_FILE);
    end->Tokens().AppendList(trailingTokens);
    end->Tokens().AppendList(endOfInputTokens);
    tree->SetArg(1, end, -1, 0);

    // 12. Every node comes from the source. With null nodes to put in empty
    // slots (15), the walk that puts them there marks the nodes; only the
    // data divisions, to which the layout (14) adds nodes of its own, are
    // marked before it.
    std::vector<DovExpr*> markedFirst;
    if (!fillNullArgs) {
        DovMarkFromSource(tree);
    } else if (lengthsAndOffsets) {
        DovForEachLaidOutDataDivision(
            tree,
            [](DovExpr* data, void* list) {
                DovMarkFromSource(data);
                static_cast<std::vector<DovExpr*>*>(list)->push_back(data);
            },
            &markedFirst);
    }

    // 13. Slot positions: the hook is called once the tree is complete
    // (below); it reads nothing that the layout and the null nodes change.
    Progress("Preparing SourcePrint");
    Progress("*");

    // 14. Lengths and offsets.
    if (lengthsAndOffsets) {
        Progress("Computing Lengths & Offsets");
        DovLayoutSettings settings;
        settings.storageMode = storageMode;
        settings.trailingSepSign = trailingSepSign;
        settings.pointerSize = pointerSize;
        settings.procPointerSize = procPointerSize;
        settings.indexSize = indexSize;
        settings.unfoldFlexArrays = unfoldFlexArrays;
        DovTokenList scratch;
        DovCalcLengthsAndOffsets(tree, messages ? messages : &scratch, 1, 1, 1, settings);
        Progress("*");
    }

    // 15. Empty slots get null nodes (and the nodes their marks).
    if (fillNullArgs)
        DovMarkFromSourceFillingNullArgs(rootOut, markedFirst.data(), static_cast<int>(markedFirst.size()));

    // The slot positions of step 13 (the printer's hook notes the tree and
    // sets them when the tree is first needed in full).
    if (DovSlotPosnHook) DovSlotPosnHook(rootOut);

    // 16. The status from the messages.
    int status = 0;
    if (messages) {
        for (const DovToken* token : *messages) {
            if (token->code == MSG_WARN && status == 0) status = 1;
            if (token->code == MSG_ERR) status = 2;
        }
        if (!keepWarnings) messages->RemoveIf(IsInfoOrWarning);
    }

    // Loose nodes of the parse that did not reach the tree.
    DovExpr* kept[1] = {rootOut};
    DropParseState(kept, 1);
    return status;
}

int DovParserImpl::Parse(const char* fileName, DovExpr*& rootOut, DovTokenList* messageList) {
    // 1. One working instance at a time.
    if (WorkingParser) {
        if (DovMessageHook)
            DovMessageHook(MSG_TERMINAL, DovNullPosn, "Cannot have more than one working instance of DovParserImpl object");
        return 23;
    }

    // 2. Register and start from a clean state. A tree of an earlier parse
    // that still waits for its slot positions gets them first, so that
    // what they report is not taken for this parse's.
    DovSettleTree();
    WorkingParser = this;
    DropParseState(nullptr, 0);
    markerPlacementMoves = 0;
    markerLookSteps = 0;
    nameResolveSteps = 0;
    qualifierScopes.clear();
    rootOut = nullptr;
    messages = messageList;
    auto finish = [this](int status) {
        WorkingParser = nullptr;
        return status;
    };

    // 3. Dialects the grammar cannot parse.
    bool (*accepts)(DovDials) = DovGrammar.acceptsDials ? DovGrammar.acceptsDials : DovDefaultGrammarAcceptsDials;
    if (!accepts(dials)) {
        ParserError(MSG_SEVERE, DovNullPosn,
                    DovFormat("Parser cannot parse this mix of dialects: %s", DovDialsText(dials).CStr()));
        messages = nullptr;
        return finish(20);
    }

    // 4. The lexer's settings.
    SetLexerOptions();

    // 5. Open the input.
    lexer.Reset();
    int status = lexer.SetInput(fileName);
    if (status != 0) {
        messages = nullptr;
        return finish(status);
    }

    if (lexOnly) {
        // 6. Only the tokens: read and drop them up to the end.
        for (;;) {
            DovTokenItem* item = lexer.GetToken();
            if (!item) break;
            const int code = item->token ? static_cast<int>(item->token->code) : static_cast<int>(SEP_EOF);
            if (item->token) currentPosn = item->token->Beg();
            delete lexer.TakeMarkerNode(code);
            delete item;
            if (code == SEP_EOF) break;
        }
        lexer.CloseInput();
        // What the lexer's callbacks collected meanwhile (EXEC blocks) goes.
        DropParseState(nullptr, 0);
        status = 0;
    } else {
        // 7. to 9. The grammar, 10. to 16. the tree.
        status = RunGrammar() ? CompleteTree(rootOut) : 3;
    }

    // 17. The tree on request.
    if (printTree) {
        std::cout << "***Program Tree after parsing***" << '\n';
        if (rootOut)
            rootOut->Print(std::cout);
        else
            std::cout << "(NULL)";
        std::cout << "\n\n";
    }

    // 18. Statistics.
    tokenCount = lexer.tokensReturned;
    lineCount = lexer.linesRead;
    codeLineCount = lexer.codeLines;

    // 19. Done.
    messages = nullptr;
    return finish(status);
}
