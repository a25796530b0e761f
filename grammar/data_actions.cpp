/*
 * Builds the tree nodes of the environment, data, report and screen parts of a COBOL program for
 * the grammar's actions. Most entries follow one path: a Start action makes an operator node,
 * gives it to one of the shared clause holders and ties it to the rule's stack cell through
 * DovHolderStarted. Clause actions then fill its slots through SetClause or AddToList, and a
 * Finish action takes the node back. Data, report-group and screen entries then go with their
 * level to the working parser's AddDataEntry, whose pending dataList TakeDataList or
 * DovScreenSection later takes over. Divisions, sections and paragraphs whose parts are all absent
 * collapse to the header's value instead of a new node. DovResetHolders empties every holder
 * between parses.
 */
#include "grammar/data_actions.h"

#include <cstdio>
#include <string>

#include "grammar/cobol_actions.h"
#include "parser/error_nodes.h"
#include "parser/parser_impl.h"
#include "parser/token_adapter.h"
#include "tree/leaf.h"
#include "tree/named.h"
#include "tree/symtab.h"
#include "tree/walk.h"

namespace {

// The working parser; grammar runs without one (token-code tests) get a
// stand-in whose reports and data list go nowhere.
DovParserImpl* Parser() { return WorkingParser; }

void Report(int level, const DovTxtPosn& position, const char* text) {
    // Without a working parser the report is dropped.
    if (DovParserImpl* p = Parser()) p->ParserError(level, position, text);
}

// Places an entry through the working parser; without one the entry is
// released.
void AddEntry(int level, DovExpr* entry, int holderCode) {
    if (DovParserImpl* p = Parser())
        p->AddDataEntry(level, entry, holderCode);
    else
        delete entry;
}

void CheckLevel(DovExpr* number) {
    if (DovParserImpl* p = Parser()) p->CheckLevelNumber(number);
}

// The characters of a nonnumeric literal's image: the text between its
// quotes with doubled quotes single.
std::string LiteralText(const std::string& image) {
    // Images shorter than two characters, or not opened and closed by the same quote character,
    // come back unchanged.
    if (image.size() < 2) return image;
    const char quote = image[0];
    if ((quote != '"' && quote != '\'') || image.back() != quote) return image;
    std::string text;
    // Each character between the quotes is copied once, and a quote followed by a second quote
    // skips that second one. Example: 'It''s' copies I, t, one quote, then s, giving It's.
    for (std::size_t i = 1; i + 1 < image.size(); ++i) {
        text += image[i];
        if (image[i] == quote && image[i + 1] == quote) ++i;
    }
    return text;
}

void Forget(const DovExpr* node) {
    // Called before each node this file deletes after taking its tokens, so the parser drops what
    // it holds for the nodes inside it.
    if (DovParserImpl* p = Parser()) p->ForgetNodesWithin(node);
}

bool Absent(YYSTYPE value) {
    // A value is absent when it has no node or its node is a NULL_NODE.
    DovExpr* node = DovN(value);
    return !node || node->Oper() == NULL_NODE;
}

// True only when a parser is working and its lexer dials give `dialect` a nonzero level.
bool HasDialect(int dialect) { return WorkingParser && DovDialsLevel(WorkingParser->lexer.dials, dialect) != 0; }

// A definition of the name `text` in the current program's table.
DovExpr* DefineText(const char* text, int category, int flag) {
    DovParserImpl* p = Parser();
    // Without a parser or a current symbol table the definition is a bare null node.
    if (!p || !p->currentSymTab) return new DovNullNode;
    // The element is found or added by its text, so repeated calls with the same text share one
    // element.
    DovSymTabElt* element = SymTabFindOrAdd(p->currentSymTab, VString(text));
    return p->SymTabDefine(element, category, flag);
}

// Starts `node` in `holder` from the marker rule `r` and sets the first
// clauses from `values`.
void StartWith(DovGrammarReduction& r, DovClauseHolder& holder, DovExpr* node,
               std::initializer_list<std::pair<int, YYSTYPE>> values) {
    // Start has to come first, since DovHolderStarted is meant to run right after it. The values
    // are then set in the order listed, which gives their clause order.
    holder.Start(node);
    DovHolderStarted(r, holder);
    for (const auto& [slot, value] : values) holder.SetClause(slot, DovN(value));
}

// The entry a holder finished, through the position reduction of the rule
// that ends it, to AddDataEntry with its level.
void FinishEntry(DovGrammarReduction& r, DovClauseHolder& holder, int holderCode) {
    DovExpr* entry = holder.Finish();
    // A holder with no open node has nothing to add.
    if (!entry) return;
    // The rule's tokens go onto the entry before it leaves for the data list.
    r.ReducePosnNow(entry);
    DovExpr* level = entry->NumArgs() > 0 ? entry->Args(0) : nullptr;
    // The level is argument 0 when that is an integer constant, and 0 otherwise. Example: an entry
    // whose first argument is the constant 05 is added at level 5.
    int value = level && level->Oper() == INT_NUM_CONST ? static_cast<int>(level->IntValue()) : 0;
    AddEntry(value, entry, holderCode);
}

// The pending data list taken over, or a null node.
DovExpr* TakeDataList() {
    DovParserImpl* p = Parser();
    if (!p) return new DovNullNode;
    p->AddDataEntry(0, nullptr, 1);
    // The list is taken over and the parser's pointer cleared, so the next group of entries starts
    // a list of its own. With no list, a null node stands in its place.
    DovExpr* list = p->dataList;
    p->dataList = nullptr;
    return list ? list : new DovNullNode;
}

}  // namespace

// ---- Environment division ------------------------------------------------------

YYSTYPE DovEnvDivision(YYSTYPE* header, YYSTYPE* config, YYSTYPE* io) {
    // When header, configuration and input-output parts are all absent, the header's cell is
    // cleared and its value handed on, and the other two cells are freed. Otherwise a
    // DIVISION_ENVIRONMENT is built from the three.
    if (Absent(*header) && Absent(*config) && Absent(*io)) {
        YYSTYPE result = *header;
        *header = nullptr;
        DovDeleteExprCell(config);
        DovDeleteExprCell(io);
        return result;
    }
    return DovConstructNode(DIVISION_ENVIRONMENT, *header, *config, *io);
}

void DovConfigStart(DovGrammarReduction& r) {
    ConfigurationHolder.Start(new DovExprOper(SECTION_CONFIGURATION));
    DovHolderStarted(r, ConfigurationHolder);
}

void DovConfigClause(int slot, YYSTYPE value) { ConfigurationHolder.SetClause(slot, DovN(value)); }

void DovConfigHeader(YYSTYPE header) {
    DovExpr* section = ConfigurationHolder.current;
    DovExpr* node = DovN(header);
    // Without an open section or a header node, or when the section already has a header, the
    // header goes in as an ordinary clause, which the holder may refuse.
    if (!section || !node || DovClausePresent(section, CS_HEADER)) {
        DovConfigClause(CS_HEADER, header);
        return;
    }
    // The end of a member that began before the section (its begin went into
    // the text in front of the section) has no clause before the header:
    // its words stand in front of the header, with those of a second end
    // the slot refused.
    if (DovExpr* end = DovArgOrNull(section, CS_UNINLINED_COPY); DovIsCopyEndNode(end)) {
        // The end's order number is kept so that the clauses written after it can move down one
        // when it leaves.
        const int order = section->ArgSlots(CS_UNINLINED_COPY)->order;
        DovTokenList words;
        // The end's words come first, then the holder's gathered words once their lifted markers
        // are folded.
        DovGatherTokens(end, &words);
        FoldLiftedMarkers(WorkingParser, ConfigurationHolder.gathered);
        words.AppendList(ConfigurationHolder.gathered);
        Forget(end);
        // The end node is deleted and its slot reset to a null node with order -1 and code 0, so
        // it no longer counts as a clause.
        delete section->DelArg(CS_UNINLINED_COPY, -1, 1);
        section->SetArg(CS_UNINLINED_COPY, new DovNullNode, -1, 0);
        section->ArgSlots(CS_UNINLINED_COPY)->order = -1;
        section->ArgSlots(CS_UNINLINED_COPY)->code = 0;
        // Example: with the end at order 2, clauses at orders 3 and 4 become 2 and 3.
        for (int i = 0; i < section->NumArgs(); ++i)
            if (DovArgSlot* slot = section->ArgSlots(i); slot && slot->order > order) --slot->order;
        // The holder's clause count drops by one for the removed end.
        --ConfigurationHolder.counter;
        // The collected words go in front of the header's own leading tokens.
        node->LeadingTokens()->PrependList(words);
    }
    // The header is the section's first clause even after a COPY marker:
    // it takes order 0 and the clauses before it move up one.
    for (int i = 0; i < section->NumArgs(); ++i)
        if (DovArgSlot* slot = section->ArgSlots(i); slot && slot->order >= 0) ++slot->order;
    // Whatever held the header slot is deleted, the header is set at order 0, and the count grows
    // by one for it.
    delete section->DelArg(CS_HEADER, -1, 1);
    section->SetArg(CS_HEADER, node, 0, 0);
    ++ConfigurationHolder.counter;
}

YYSTYPE DovConfigFinish() {
    DovExpr* section = ConfigurationHolder.Finish();
    // No open section gives an absent node.
    if (!section) return DovAbsentNode();
    for (int i = 0; i < section->NumArgs(); ++i)
        if (DovClausePresent(section, i)) return section;
    // Nothing but empty slots: the tokens (comments) stay with a null node.
    DovExpr* null = new DovNullNode;
    DovTokenList tokens;
    DovGatherTokens(section, &tokens);
    null->Tokens().AppendList(tokens);
    Forget(section);
    delete section;
    return null;
}

void DovDebuggingLinesOn() {
    if (WorkingParser) WorkingParser->lexer.debuggingLines = 1;
}

void DovSpecialNamesStart(DovGrammarReduction& r, YYPOSN* header, int count) {
    // SN_NOT_USED is filled with an absent node so that its slot exists. The `count` header
    // position lists are then appended to that slot's tokens in order, and null entries are
    // skipped.
    StartWith(r, SpecialNamesHolder, new DovExprOper(PARA_SPECIAL_NAMES), {{SN_NOT_USED, DovAbsentNode()}});
    DovTokenList& front = SpecialNamesHolder.current->ArgSlots(SN_NOT_USED)->tokens;
    for (int i = 0; i < count; ++i)
        if (header[i]) front.AppendList(*header[i]);
}

void DovSpecialNamesSet(int slot, YYSTYPE value) { SpecialNamesHolder.SetClause(slot, DovN(value)); }

void DovSpecialNamesAdd(int slot, DovOper listOp, YYSTYPE value) {
    SpecialNamesHolder.AddToList(slot, listOp, DovN(value));
}

void DovSpecialNamesCurrency(YYSTYPE clause) {
    DovExpr* node = DovN(clause);
    // The literal is read as argument 0 before the clause is set.
    DovExpr* literal = node ? node->Args(0) : nullptr;
    SpecialNamesHolder.SetClause(SN_CURRENCY_SIGN, node);
    // The node may have been refused (a second CURRENCY clause): only the
    // one in the paragraph counts.
    DovExpr* para = SpecialNamesHolder.current;
    if (!para || !node || para->Args(SN_CURRENCY_SIGN) != node || !literal) return;
    // The text is the literal without its quotes and with doubled quotes halved. Example: "$"
    // gives $, which becomes the parser's currency sign, while "$$" has two characters and is
    // reported.
    const std::string text = LiteralText(literal->Image().CStr());
    if (text.size() != 1) {
        Report(MSG_ERR, DovSrcPosnBeg(literal), "Currency Sign literal must have length of one");
        return;
    }
    if (DovParserImpl* p = Parser()) p->currencySign = static_cast<unsigned char>(text[0]);
}

YYSTYPE DovSpecialNamesFinish() { return SpecialNamesHolder.Finish(); }

void DovSwitchStart(DovGrammarReduction& r, YYSTYPE* sw, YYSTYPE* mnemonic) {
    // The phrase opens in PhraseHolder with its switch and mnemonic as its first two clauses.
    StartWith(r, PhraseHolder, new DovExprOper(SNX_FUNC_SWITCH),
              {{SNX_FUNC_SWITCH__SW_IOF, *sw}, {SNX_FUNC_SWITCH__MNEM, *mnemonic}});
}

void DovSwitchPhrase(int slot, YYSTYPE value) { PhraseHolder.SetClause(slot, DovN(value)); }

YYSTYPE DovSwitchFinish() { return PhraseHolder.Finish(); }

YYSTYPE DovSwitchNumber(YYSTYPE* integer) {
    DovExpr* number = DovN(*integer);
    long long n = number ? number->IntValue() : 0;
    DovExpr* node = nullptr;
    // Integers 0 to 8 map to SW_SWITCH_0 + n, so 3 gives SW_SWITCH_0 + 3. Any other value is
    // reported and becomes SW_SWITCH_0, and a missing integer counts as 0.
    if (n >= 0 && n <= 8) {
        node = new DovExprOper(static_cast<DovOper>(SW_SWITCH_0 + n));
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "Bad switch number: %lld", n);
        Report(MSG_ERR, number ? DovSrcPosnBeg(number) : DovTxtPosn(), text);
        node = new DovExprOper(SW_SWITCH_0);
    }
    if (number) {
        // The integer's tokens move to the new node before its cell is freed.
        DovTokenList tokens;
        DovGatherTokens(number, &tokens);
        node->Tokens().AppendList(tokens);
    }
    DovDeleteExprCell(integer);
    return node;
}

void DovDeviceClause(DovGrammarReduction& r, YYSTYPE* device, YYSTYPE* value) {
    DovExpr* dev = DovN(*device);
    DovExpr* is = DovN(*value);
    const bool crt = is && is->Oper() == IOF_CRT;
    if (crt && dev && dev->Oper() == IOF_CONSOLE) {
        // CONSOLE IS CRT: one node with the tokens of both words.
        DovExpr* node = new DovExprOper(SNX_CONSOLE_IS_CRT);
        // The node ends up with the device's tokens, then the rule's, then the value's, in source
        // order.
        r.ReducePosnNow(node);
        DovTokenList tokens;
        DovGatherTokens(dev, &tokens);
        node->Tokens().PrependList(tokens);
        DovGatherTokens(is, &node->Tokens());
        DovDeleteExprCell(device);
        DovDeleteExprCell(value);
        SpecialNamesHolder.SetClause(SN_CONSOLE, node);
        return;
    }
    // CRT after any other device is reported, yet still built below as an ordinary switch entry.
    if (crt) Report(MSG_ERR, DovSrcPosnBeg(is), "CRT can only appear in CONSOLE IS CRT");
    // Every other device-value pair becomes an SNX_FUNC_SWITCH added to the SN_FUNC_SWITCH list.
    DovExpr* node = new DovExprOper(SNX_FUNC_SWITCH);
    node->SetArg(SNX_FUNC_SWITCH__SW_IOF, dev);
    node->SetArg(SNX_FUNC_SWITCH__MNEM, is);
    r.ReducePosnNow(node);
    SpecialNamesHolder.AddToList(SN_FUNC_SWITCH, SNX_FUNC_SWITCH_LIST, node);
}

YYSTYPE DovPlainWord(YYSTYPE* word) {
    DovExpr* node = DovN(*word);
    // The result is a new string holding a copy of the word's image.
    YYSTYPE text = new DovCharString(node ? node->Image() : VString());
    // An element of the symbol table stays there; any other value goes.
    if (node && node->Oper() != SYMBOL_TABLE_ELT) DovDeleteExprCell(word);
    return text;
}

YYSTYPE DovAlsoList(YYSTYPE* first, YYSTYPE* also) {
    DovExpr* list = DovN(*also);
    // An existing ALSO list gets the first literal inserted at position 0. Without one, a new
    // EX_ALPH_ALSO_LIST starts with it.
    if (list) {
        list->InsArg(DovN(*first), 0);
        return list;
    }
    return DovListFirst(EX_ALPH_ALSO_LIST, *first);
}

YYSTYPE DovInputOutputSection(YYSTYPE* header, YYSTYPE* fileControl, YYSTYPE* ioControl) {
    // This follows the same collapse as DovEnvDivision: with all three parts absent, the header's
    // value is handed on and the rest freed.
    if (Absent(*header) && Absent(*fileControl) && Absent(*ioControl)) {
        YYSTYPE result = *header;
        *header = nullptr;
        DovDeleteExprCell(fileControl);
        DovDeleteExprCell(ioControl);
        return result;
    }
    return DovConstructNode(SECTION_INPUT_OUTPUT, *header, *fileControl, *ioControl);
}

YYSTYPE DovFileControl(YYSTYPE* header, YYSTYPE* entries) {
    // With header and entries both absent, the header's value is handed on and the entries' cell
    // freed.
    if (Absent(*header) && Absent(*entries)) {
        YYSTYPE result = *header;
        *header = nullptr;
        DovDeleteExprCell(entries);
        return result;
    }
    return DovConstructNode(PARA_FILE_CONTROL, *header, *entries);
}

void DovFileControlStart(DovGrammarReduction& r, YYSTYPE* optional, YYSTYPE* name) {
    // The entry opens with its OPTIONAL phrase and file name as its first clauses.
    StartWith(r, FileControlHolder, new DovExprOper(DECL_FC_ENTRY), {{FC_OPTIONAL, *optional}, {FC_FILE_NAME, *name}});
}

void DovFileControlClause(int slot, YYSTYPE value) { FileControlHolder.SetClause(slot, DovN(value)); }

void DovFileControlList(int slot, DovOper listOp, YYSTYPE value) {
    FileControlHolder.AddToList(slot, listOp, DovN(value));
}

YYSTYPE DovFileControlFinish() { return FileControlHolder.Finish(); }

void DovAltKeyStart(DovGrammarReduction& r, YYSTYPE* key) {
    StartWith(r, PhraseHolder, new DovExprOper(FCX_ALTERNATE_RECORD_KEY), {{ALTRECKEY_KEY, *key}});
}

void DovAltKeyPhrase(int slot, YYSTYPE value) { PhraseHolder.SetClause(slot, DovN(value)); }

YYSTYPE DovAltKeyFinish() { return PhraseHolder.Finish(); }

// ---- Data division ---------------------------------------------------------------

YYSTYPE DovDataDivision(YYSTYPE* cells, YYSTYPE* result) {
    // No section: the header's value (a null node when it is missing too).
    bool empty = true;
    // Cell 0 holds the header and cells 2 to 9 the sections. The division is empty when every
    // section cell is absent.
    for (int i = 2; i < 10 && empty; ++i) empty = Absent(cells[i]);
    if (empty) {
        *result = cells[0];
        cells[0] = nullptr;
        for (int i = 1; i < 10; ++i) DovDeleteExprCell(&cells[i]);
    } else {
        // Sections without the header: the warning, at the first section.
        if (Absent(cells[0]) && !HasDialect(DIAL_MF))
            for (int i = 2; i < 10; ++i)
                if (!Absent(cells[i])) {
                    Report(MSG_WARN, DovSrcPosnBeg(DovN(cells[i])), "DATA DIVISION header is missing");
                    break;
                }
        DovExpr* division = new DovExprOper(DIVISION_DATA);
        division->SetArg(DS_HEADER, DovN(cells[0]));
        // Each section cell goes into the division slot of the same index.
        for (int i = 2; i < 10; ++i) division->SetArg(i, DovN(cells[i]));
        *result = division;
    }
    // The grammar hook sees the result cell, whichever branch filled it.
    if (WorkingParser && WorkingParser->grammarHook) WorkingParser->grammarHook(result);
    return *result;
}

YYSTYPE DovDataHeaderMissing() { return DovAbsentNode(); }

void DovDataDivisionSeen() {
    if (DovParserImpl* p = Parser()) p->dataDivision = 1;
}

YYSTYPE DovFileSection(YYSTYPE* header, YYSTYPE* entries) {
    // With header and entries both absent, the header's value is handed on and the entries' cell
    // freed.
    if (Absent(*header) && Absent(*entries)) {
        YYSTYPE result = *header;
        *header = nullptr;
        DovDeleteExprCell(entries);
        return result;
    }
    return DovConstructNode(SECTION_FILE, *header, *entries);
}

void DovFdStart(DovGrammarReduction& r, YYSTYPE* level, YYSTYPE* name) {
    // The FD opens with its level and file name as its first clauses.
    StartWith(r, FdHolder, new DovExprOper(DECL_FD_ENTRY), {{FD_LEVEL, *level}, {FD_FILE_NAME, *name}});
}

void DovFdClause(int slot, YYSTYPE value) { FdHolder.SetClause(slot, DovN(value)); }

void DovFdList(int slot, DovOper listOp, YYSTYPE value) { FdHolder.AddToList(slot, listOp, DovN(value)); }

YYSTYPE DovFdFinish() { return FdHolder.Finish(); }

void DovContextWords(int on) {
    if (WorkingParser) WorkingParser->lexer.extraKeywords = on;
}

void DovValueOfContextWords() {
    if (HasDialect(DIAL_WANG)) DovContextWords(1);
}

int DovLexerSwitches() {
    const DovParserImpl* p = WorkingParser;
    // The switches pack into bits: 1 for extra keywords and 2 for debugging lines. With both on
    // the value is 3, and without a parser it is 0. DovSetLexerSwitches unpacks the same bits.
    return p ? (p->lexer.extraKeywords ? 1 : 0) | (p->lexer.debuggingLines ? 2 : 0) : 0;
}

void DovSetLexerSwitches(int switches) {
    if (DovParserImpl* p = WorkingParser) {
        p->lexer.extraKeywords = switches & 1;
        p->lexer.debuggingLines = (switches & 2) ? 1 : 0;
    }
}

void DovLinageStart(DovGrammarReduction& r, YYSTYPE* pageSize) {
    StartWith(r, DataEntryHolder, new DovExprOper(FDX_LINAGE), {{FDX_LINAGE__PAGE_SIZE, *pageSize}});
}

YYSTYPE DovLinageFinish() {
    // LINAGE-COUNTER is defined only while a LINAGE phrase is open.
    if (DataEntryHolder.current)
        DataEntryHolder.SetClause(FDX_LINAGE__COUNTER, DefineText("LINAGE-COUNTER", NC_DATA_NAME, 1));
    return DataEntryHolder.Finish();
}

void DovDataClause(int slot, YYSTYPE value) { DataEntryHolder.SetClause(slot, DovN(value)); }

YYSTYPE DovPeriodAfterLast(DovGrammarReduction& r, YYSTYPE list) {
    DovExpr* node = DovN(list);
    // For a non-null list with arguments the period goes to its last item, and otherwise to the
    // node itself.
    DovExpr* last = node && node->Oper() != NULL_NODE && node->NumArgs() > 0 ? node->Args(node->NumArgs() - 1) : node;
    // Without a node, the rule's tokens are left in r.pos, from which they are appended.
    r.ReducePosnNow(nullptr);
    if (last && r.pos) last->Tokens().AppendList(*r.pos);
    return list;
}

void DovLinageNoise(DovGrammarReduction& r) {
    DovExpr* linage = DataEntryHolder.current;
    r.ReducePosnNow(nullptr);
    if (!linage || !r.pos) return;
    // The clause written last is the one with the highest order number.
    DovExpr* last = nullptr;
    int order = -1;
    // The noise words' tokens go behind the clause with the highest order number, the one written
    // last.
    for (int i = 0; i < linage->NumArgs(); ++i)
        if (DovArgSlot* slot = linage->ArgSlots(i); slot && slot->arg && slot->order > order) {
            order = slot->order;
            last = slot->arg;
        }
    if (last) last->Tokens().AppendList(*r.pos);
}

YYSTYPE DovRecordEntries() { return TakeDataList(); }

// Markers are added at level 99.
void DovDataMarker(YYSTYPE marker, int holderCode) { AddEntry(99, DovN(marker), holderCode); }

void DovDataLoose(YYSTYPE node) {
    DovParserImpl* p = Parser();
    // Without a parser the node is deleted.
    if (!p) {
        delete DovN(node);
        return;
    }
    p->AddDataEntry(0, nullptr, 1);
    // The node is appended to the parser's pending list as an item of a DECL_DD_LIST.
    p->dataList = DovListExpr(DECL_DD_LIST, p->dataList, DovN(node));
}

void DovDataEntryStart(DovGrammarReduction& r, YYSTYPE* level, YYSTYPE* copy, YYSTYPE* name) {
    // The Wang dialect chooses DECL_DD_ENTRY_WANG_DISPLAY for the entry.
    DovExpr* entry = new DovExprOper(HasDialect(DIAL_WANG) ? DECL_DD_ENTRY_WANG_DISPLAY : DECL_DD_ENTRY);
    DataEntryHolder.Start(entry);
    DovHolderStarted(r, DataEntryHolder);
    if (DovExpr* number = DovN(*level)) {
        // The level is checked on the entry that carries it.
        DataEntryHolder.SetClause(DD_LEVEL, number);
        CheckLevel(number);
    }
    DataEntryHolder.SetClause(DD_COPY_BEF_NAME, DovN(*copy));
    DataEntryHolder.SetClause(DD_DATA_NAME, DovN(*name));
}

// The error clause of an entry is reduced as soon as `error` is shifted:
// what recovery then skips goes after its tokens when the token after it is
// shifted (DovRecoveryShift), in front of that token when the clause was
// refused.
void DovDataEntryFinish(DovGrammarReduction& r) { FinishEntry(r, DataEntryHolder, DECL_DD); }

YYSTYPE DovDefineConstantAgain(YYSTYPE& word) {
    // The warning is given and the name is still defined as a constant.
    Report(MSG_WARN, DovTxtPosn(), "Double definition of 78-level constant. Second definition is ignored.");
    return DovDefineName(word, NC_CONSTANT_NAME, 1);
}

YYSTYPE DovUndefinedConstant(YYSTYPE& word, YYPOSN* tokens) {
    // The warning is given, and the word still yields an unresolved constant use at its own
    // tokens.
    Report(MSG_WARN, DovTxtPosn(), "Undefined 78-level constant");
    return DovPlainNameUse(word, NC_CONSTANT_NAME, tokens);
}

YYSTYPE DovUsageComp() {
    // The RM and RM85 dialects take precedence: for COMP-1 they win over ACU.
    return DovKeywordNode(HasDialect(DIAL_RM) || HasDialect(DIAL_RM85) ? DU_COMP_RM : DU_COMP);
}

YYSTYPE DovUsageComp1() {
    if (HasDialect(DIAL_RM) || HasDialect(DIAL_RM85)) return DovKeywordNode(DU_COMP_1_RM);
    return DovKeywordNode(HasDialect(DIAL_ACU) ? DU_COMP_1_ACU : DU_COMP_1);
}

YYSTYPE DovUsageComp2() { return DovKeywordNode(HasDialect(DIAL_ACU) ? DU_COMP_2_ACU : DU_COMP_2); }

YYSTYPE DovRecordingMode(YYSTYPE mode) { return DovConstructNode(FDX_REC_MODE, mode); }

YYSTYPE DovValueOf(YYSTYPE items) { return DovConstructNode(FDX_VALUE_OF, items); }

YYSTYPE DovCdEntryStart(YYSTYPE* name) {
    // name, FOR, INITIAL, direction, phrases; the record entries come later.
    return DovConstructNode(DECL_CD_ENTRY, name[0], name[2], name[3], name[4], DovAbsentNode());
}

void DovRdStart(DovGrammarReduction& r, YYSTYPE* name) {
    StartWith(r, RdHolder, new DovExprOper(DECL_RD_ENTRY), {{RD_REPORT_NAME, *name}});
}

YYSTYPE DovRdFinish() {
    // No open entry gives a null value. Otherwise LINE-COUNTER and PAGE-COUNTER are defined in the
    // current table and set on the entry.
    DovExpr* entry = RdHolder.Finish();
    if (!entry) return nullptr;
    entry->SetArg(RD_LINE_COUNTER, DefineText("LINE-COUNTER", NC_DATA_NAME, 1));
    entry->SetArg(RD_PAGE_COUNTER, DefineText("PAGE-COUNTER", NC_DATA_NAME, 1));
    return entry;
}

void DovRdClause(int slot, YYSTYPE value) { RdHolder.SetClause(slot, DovN(value)); }

YYSTYPE DovReportWithGroups(YYSTYPE* entry) {
    // The report's groups are the pending data list, taken over.
    YYSTYPE groups = TakeDataList();
    return DovConstructNode(DECL_RD, *entry, groups);
}

void DovReportGroupStart(DovGrammarReduction& r, YYSTYPE* level, YYSTYPE* name) {
    DovExpr* entry = new DovExprOper(DECL_RGD_ENTRY);
    DataEntryHolder.Start(entry);
    DovHolderStarted(r, DataEntryHolder);
    if (DovExpr* number = DovN(*level)) {
        DataEntryHolder.SetClause(RGD_LEVEL, number);
        CheckLevel(number);
    }
    DataEntryHolder.SetClause(RGD_DATA_NAME, DovN(*name));
}

void DovReportGroupFinish(DovGrammarReduction& r) { FinishEntry(r, DataEntryHolder, DECL_RGD); }

YYSTYPE DovScreenSection(DovGrammarReduction& r) {
    DovExpr* section = new DovExprOper(SECTION_SCREEN);
    if (DovParserImpl* p = Parser()) {
        p->AddDataEntry(0, nullptr, 1);
        section->SetArg(SECTION_SCREEN__DESCRS, p->dataList);
        p->dataList = nullptr;
    }
    // The reduction must come first so that the header's tokens are on the section when they move
    // to the entries' slot.
    r.ReducePosnNow(section);
    // The header's tokens belong to the slot of the entries.
    section->ArgSlots(SECTION_SCREEN__DESCRS)->tokens.AppendList(section->Tokens());
    return section;
}

void DovScreenEntryStart(DovGrammarReduction& r, YYSTYPE* level, YYSTYPE* name) {
    DovExpr* entry = new DovExprOper(DECL_SCRD_ENTRY);
    ScreenHolder.Start(entry);
    DovHolderStarted(r, ScreenHolder);
    if (DovExpr* number = DovN(*level)) {
        ScreenHolder.SetClause(IX_ADIS_LEVEL, number);
        CheckLevel(number);
    }
    ScreenHolder.SetClause(IX_ADIS_DATA_NAME, DovN(*name));
}

void DovScreenEntryFinish(DovGrammarReduction& r) { FinishEntry(r, ScreenHolder, DECL_SCRD); }

void DovScreenClause(int slot, YYSTYPE value) { ScreenHolder.SetClause(slot, DovN(value)); }

void DovScreenAttr(DovGrammarReduction& r, int slot, DovOper op) {
    DovExpr* node = new DovExprOper(op);
    // The attribute node takes the rule's tokens before it goes to its slot.
    r.ReducePosnNow(node);
    ScreenHolder.SetClause(slot, node);
}

// ---- Identification division ------------------------------------------------------

void DovMarkerTokensOn(DovGrammarReduction& r, YYSTYPE* marker) {
    DovExpr* node = DovN(*marker);
    *marker = nullptr;
    r.ReducePosnNow(nullptr);
    if (!node) return;
    // The rule's position gets the rule's tokens, then the folded marker's, in that order. A
    // position list is created when the rule has none.
    if (!r.pos) r.pos = new DovTokenList;
    DovMarkerFolded(node);
    DovGatherTokens(node, r.pos);
    Forget(node);
    delete node;
}

// ---- Between parses -------------------------------------------------------------------

void DovResetHolders() {
    // Each holder loses its open node, clause count and gathered tokens. CicsHolder also loses its
    // parked node and is Reset.
    DovClauseHolder* holders[] = {&ConfigurationHolder, &SpecialNamesHolder, &PhraseHolder, &FileControlHolder,
                                  &FdHolder,            &DataEntryHolder,    &RdHolder,     &ScreenHolder,
                                  &CicsHolder};
    for (DovClauseHolder* h : holders) {
        delete h->current;
        h->current = nullptr;
        h->counter = 0;
        h->gathered.Clear();
    }
    delete CicsHolder.parked;
    CicsHolder.parked = nullptr;
    CicsHolder.Reset();
}
