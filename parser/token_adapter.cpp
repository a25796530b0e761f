// The token adapter between the lexer and the grammar (yylex), the position
// reduction that hands the tokens of each reduction to the nodes that hold
// its values (RdcPosn), and the collectors of EXEC blocks and NOTE
// paragraphs. Everything works on the working parser.
#include "parser/token_adapter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "lbase/strutil.h"
#include "parser/error_nodes.h"
#include "parser/parser_impl.h"
#include "tree/leaf.h"
#include "tree/named.h"
#include "tree/walk.h"

YYSTYPE yylval = nullptr;
YYPOSN yyposn = nullptr;

namespace {

// The message of a literal that does not decode: the decoder's text without
// its '$' marks, and the literal.
VString LiteralMessage(const VString& error, const VString& image) {
    std::string text;
    for (int i = 0; i < error.Len(); ++i)
        if (error[i] != '$') text += error[i];
    return DovFormat("%s: %s", text.c_str(), image.CStr());
}

// Keyword pairs that the grammar sees as one token; rows with the same first
// code stand together.
struct MergeRow {
    int first;
    int second;
    int merged;
};

const MergeRow kMergeTable[] = {
    {RW_DATA, RW_DIVISION, RW_DATA_DIVISION},
    {RW_FILE, RW_SECTION, RW_FILE_SECTION},
    {RW_INPUT_OUTPUT, RW_SECTION, RW_INPUT_OUTPUT_SECTION},
    {RW_ENVIRONMENT, RW_DIVISION, RW_ENVIRONMENT_DIVISION},
    {RW_ID, RW_DIVISION, RW_ID_DIVISION},
    {RW_IDENTIFICATION, RW_DIVISION, RW_ID_DIVISION},
    {RW_END, RW_PROGRAM, RW_END_PROGRAM},
    {RW_END, RW_DECLARATIVES, RW_END_DECLARATIVES},
    {RW_EXIT, RW_PERFORM, RW_EXIT_PERFORM},
    {RW_NEXT, RW_SENTENCE, RW_NEXT_SENTENCE},
    {RW_WITH, RW_DATA, RW_WITH_DATA},
    {OP_MUL, OP_MUL, OP_EXP},
    {OP_GT, OP_EQ, OP_GE},
    {OP_LT, OP_EQ, OP_LE},
    {OP_LT, OP_GT, OP_NE},
    {STK_WITH, STK_HOLD, STK_WITH_HOLD},
    {STK_WITH, STK_RETURN, STK_WITH_RETURN},
    {0, 0, 0},
};

// The text of a token code alone (a keyword's word, a symbol).
std::string CodeText(int code) {
    DovToken token;
    token.code = static_cast<std::int16_t>(code);
    const VString text = DovTokenText(token);
    return std::string(text.CStr(), static_cast<std::size_t>(text.Len()));
}

bool IsWordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }

// The two words of a keyword pair read as one token, a blank between them
// where the source parts them (always between two words; between two
// symbols, > = say, where the token's columns hold more than the two);
// empty for a code that no pair makes. Of two pairs that make one code (ID
// DIVISION, IDENTIFICATION DIVISION), the longest that the token's columns
// hold: where they cannot tell (the pair spans lines), the longest, whose
// words every dialect reserves. A token whose columns hold its first word
// alone (a COPY statement or a member's end between the words) spells that
// word: the second is a token of its own. So does a token the adapter read
// apart from its second word (pairWordsApart) whose columns are those of the
// text COPY ... REPLACING replaced: the first word its image spells, else
// the first row's.
std::string PairSpelling(const DovToken& token) {
    const DovTxtPosn& beg = token.Beg();
    const DovTxtPosn& end = token.End();
    const bool spanKnown = beg.IsSet() && end.IsSet() && beg.FileIndex() == end.FileIndex() &&
                           beg.Line() == end.Line() && beg.Column() <= end.Column();
    const std::size_t span = spanKnown ? end.Column() - beg.Column() : 0;
    std::string best, shortest, byImage, first;
    for (const MergeRow* row = kMergeTable; row->first; ++row) {
        if (row->merged != token.code) continue;
        const std::string a = CodeText(row->first), b = CodeText(row->second);
        if (spanKnown && span == a.size()) return a;
        if (token.pairWordsApart) {
            if (byImage.empty() && DovStrCaseCompare(token.image.CStr(), a.c_str()) == 0) byImage = a;
            if (first.empty()) first = a;
            continue;
        }
        const bool words = !a.empty() && !b.empty() && IsWordCharacter(a.back()) && IsWordCharacter(b.front());
        const bool blank = words || !spanKnown || span > a.size() + b.size();
        const std::string text = a + (blank ? " " : "") + b;
        if (shortest.empty() || text.size() < shortest.size()) shortest = text;
        if ((!spanKnown || text.size() <= span) && text.size() > best.size()) best = text;
    }
    if (token.pairWordsApart) return byImage.empty() ? first : byImage;
    return best.empty() ? shortest : best;
}

// Header keywords that belong in Area A.
constexpr int kAreaAHeaders[] = {RW_IDENTIFICATION, RW_ID, RW_CONFIGURATION, RW_SPECIAL_NAMES, RW_INPUT_OUTPUT,
                                 RW_FILE_CONTROL, RW_I_O_CONTROL, RW_FD, RW_SD, RW_CD, RW_RD, RW_WORKING_STORAGE,
                                 RW_LOCAL_STORAGE, RW_LINKAGE, RW_COMMUNICATION, RW_DECLARATIVES,
                                 RW_END_DECLARATIVES, RW_END_PROGRAM};

// What every token read asks of its code, by code: 1 + the index of the
// code's first row in kMergeTable (0: the code begins no pair), and whether
// it is an Area A header.
struct CodeFacts {
    std::uint8_t first_merge_row = 0;
    bool area_a_header = false;
};
static_assert(std::size(kMergeTable) <= 256, "kMergeTable rows no longer fit CodeFacts::first_merge_row");
constexpr std::array<CodeFacts, kDovLastTokenCode + 1> kCodeFacts = [] {
    std::array<CodeFacts, kDovLastTokenCode + 1> facts{};
    for (std::size_t i = std::size(kMergeTable) - 1; i-- > 0;)
        facts[static_cast<std::size_t>(kMergeTable[i].first)].first_merge_row = static_cast<std::uint8_t>(i + 1);
    for (int code : kAreaAHeaders) facts[static_cast<std::size_t>(code)].area_a_header = true;
    return facts;
}();

bool KnownCode(int code) { return code >= 0 && code <= kDovLastTokenCode; }

const MergeRow* FirstMergeRow(int code) {
    if (!KnownCode(code)) return nullptr;
    const int row = kCodeFacts[static_cast<std::size_t>(code)].first_merge_row;
    return row ? &kMergeTable[row - 1] : nullptr;
}

bool IsOneOf(int code, std::initializer_list<int> codes) {
    for (int c : codes)
        if (c == code) return true;
    return false;
}

// Codes before which an open statement gets the period the source left out.
bool ClosesStatement(int code) {
    switch (code) {
        case RW_END_DECLARATIVES:
        case RW_END_PROGRAM:
        case RW_IDENTIFICATION:
        case RW_ID:
        case 0:
            return true;
        default:
            return false;
    }
}

bool IsAreaAHeader(int code) { return KnownCode(code) && kCodeFacts[static_cast<std::size_t>(code)].area_a_header; }

// Headers after which no name classification switched off for a computer
// name can still be meant.
bool EndsSourceComputer(int code) {
    return IsOneOf(code, {0, RW_OBJECT_COMPUTER, RW_SPECIAL_NAMES, RW_REPOSITORY, RW_INPUT_OUTPUT_SECTION,
                          RW_FILE_CONTROL, RW_I_O_CONTROL, RW_DATA_DIVISION, RW_FILE_SECTION, RW_WORKING_STORAGE,
                          RW_LOCAL_STORAGE, RW_LINKAGE, RW_PROCEDURE, RW_ID_DIVISION, RW_END_PROGRAM});
}

bool IsMarker(int code) {
    return code == SEP_UNINLINED_COPY || code == SEP_INLINED_COPY || code == SEP_COPY_EOF || code == SEP_REPLACE;
}

bool Tracing(const DovParserImpl* p) { return p->tokenTrace != 0; }

// Whether the procedure division's current sentence has begun: the last
// code delivered is no period (nor the marker of a COPY not inlined, which
// gets no period of its own at a sentence's start), nor a header that ends
// the division (END PROGRAM, the next program's IDENTIFICATION DIVISION),
// which a look past a marker may read before the grammar has ended it.
bool InSentence(const DovParserImpl* p) {
    return p->procDivision && p->lastCode != SEP_DOT && p->lastCode != SEP_UNINLINED_COPY && p->lastCode != 0 &&
           p->lastCode != RW_END_PROGRAM && p->lastCode != RW_ID_DIVISION;
}

// A period that the adapter supplies: empty image, both positions `at`.
DovTokenItem* NewPeriod(const DovTxtPosn& at) {
    return new DovTokenItem(new DovToken(SEP_DOT, VString(), DovTxtPosnRange{at, at}));
}

// The codes the lexer gives the items that stand for a COPY, INCLUDE or
// REPLACE statement or a member's end.
bool IsLexerMarker(int code) { return DovIsMarkerToken(code); }

// An item from the lexer; a marker comes with its node, which the lexer
// hands over as the marker is read (it keeps one pending node of a kind).
DovAheadItem ReadFromLexer(DovParserImpl* p) {
    DovAheadItem a;
    a.item = p->lexer.GetToken();
    const int code = a.item->token->code;
    // Members whose begins went into the words of an EXEC SQL INCLUDE:
    // their ends go into the text as well, when they come.
    if (p->lexer.HasFoldedBegins()) p->NoteBeginsFoldedByLexer(p->lexer.TakeFoldedBegins());
    if (IsLexerMarker(code)) {
        a.marker = p->lexer.TakeMarkerNode(code);
        p->NoteMemberMarker(a.marker);
    }
    return a;
}

// The next item to process: one read ahead before, else one from the lexer.
DovAheadItem NextItem(DovParserImpl* p) {
    if (p->aheadItems.empty()) return ReadFromLexer(p);
    const DovAheadItem a = p->aheadItems.front();
    p->aheadItems.pop_front();
    if (p->aheadMarkers > 0) --p->aheadMarkers;
    return a;
}

// The code of the next token that is no marker, read ahead as far as
// needed; `at` receives the number of markers before it. What a word is
// read as depends on the word after it in the text the grammar reads, the
// members' text pasted in: COPY statements and member ends in between do
// not count. The markers a look found stay counted, so that a run of them
// is gone through once, however many of its markers look past the rest.
int PeekPastMarkers(DovParserImpl* p, std::size_t* at = nullptr) {
    for (std::size_t i = p->aheadMarkers;; ++i) {
        if (i == p->aheadItems.size()) p->aheadItems.push_back(ReadFromLexer(p));
        ++p->markerLookSteps;
        const int code = p->aheadItems[i].item->token->code;
        if (!IsLexerMarker(code)) {
            p->aheadMarkers = i;
            if (at) *at = i;
            return code;
        }
    }
}

// Whether `node` is the end of the member whose begin went into the text
// last (its words then go there too).
bool EndsFoldedMember(const DovParserImpl* p, const DovExpr* node) {
    return p->EndsFoldedMember(node);
}

// Whether the marker `value` is folded into the text as the adapter reads
// it: the end of a member whose begin was folded, and the begin of a member
// that starts where the tree has no place for a marker before the words it
// brings: the computer name after "SOURCE-COMPUTER." or "OBJECT-COMPUTER.",
// and the CONFIGURATION SECTION header (always the section's first clause).
bool FoldsAtLexTime(DovParserImpl* p, DovExpr* value) {
    if (DovIsCopyEndNode(value)) {
        if (!EndsFoldedMember(p, value)) return false;
        p->DropFoldedMember(value);
        return true;
    }
    if (!DovIsCopyBeginNode(value) || p->pushedBack) return false;
    const int next = PeekPastMarkers(p);
    const bool name = p->computerName == 2 && (next == TK_USER_DEFD_WORD || next == TK_CHAR_STRING);
    if (!name && next != RW_CONFIGURATION) return false;
    p->NoteFoldedBegin(value);
    return true;
}

// The value of a user-defined word: its symbol-table element, with the code
// its name category gives; a plain character string when it is not looked up.
DovExpr* UserWordValue(DovParserImpl* p, DovToken* token, int& code, bool lookUp) {
    if (!lookUp) {
        code = TK_CHAR_STRING;
        return new DovCharString(token->image);
    }
    DovSymTabElt* element = p->FindNameInProg(token->image);
    if (element) {
        switch (element->Category()) {
            case NC_SYMBOLIC_CHAR: code = UW_SYMBOLIC_CHAR; break;
            case NC_SYMBOLIC_CONSTANT: code = UW_SYMBOLIC_CONSTANT; break;
            case NC_USER_FIGURATIVE_CONST: code = UW_USER_FIG_CONST; break;
            case NC_CONSTANT_NAME: code = UW_CONSTANT_NAME; break;
            default: break;
        }
    }
    return element;
}

void PrintTokens(std::ostream& os, const DovTokenList& list) { list.Print(os); }

// A marker item's kept tokens, and a member end's own token, go to the
// marker's node, in front of what it holds (with `before` in front of
// those); the item is freed. The code the grammar would see for it.
int IntoMarkerNode(DovTokenItem* item, DovExpr* node, DovTokenList& before) {
    int code = item->token->code;
    before.AppendList(item->list);
    if (code == SEP_COPY_EOF) {
        before.AppendToken(item->token);
        node->Tokens().PrependList(before);
        code = SEP_INLINED_COPY;
    } else {
        node->LeadingTokens()->PrependList(before);
        if (code == SEP_REPLACE || code == SEP_COPY_INC) code = SEP_INLINED_COPY;
    }
    delete item;
    return code;
}

// A marker read between the two words of a keyword pair that the grammar
// reads as one token `merged` (NEXT / SENTENCE): in the procedure division
// it is held (its placeholder goes to `inner`, behind the pair's first word)
// and its member goes into the text; elsewhere, before a pair that ends the
// procedure division (END PROGRAM, the next program's IDENTIFICATION
// DIVISION), whose sentence no longer takes a marker, and where its member's
// begin went into the text, its words go there at once.
void AbsorbMarker(DovParserImpl* p, DovAheadItem a, DovTokenList& inner, int merged) {
    DovExpr* node = a.marker;
    if (!node) {
        inner.AppendItem(a.item);
        return;
    }
    DovTokenList none;
    IntoMarkerNode(a.item, node, none);
    if (p->irrevInline) {
        DovGatherComments(node, &inner);
        delete node;
        return;
    }
    if (EndsFoldedMember(p, node)) {
        p->DropFoldedMember(node);
    } else if (p->procDivision && merged != RW_END_PROGRAM && merged != RW_ID_DIVISION) {
        DovToken* placeholder = p->HoldCopyMarker(node, true);
        inner.AppendToken(placeholder);
        return;
    } else if (DovIsCopyBeginNode(node)) {
        p->NoteFoldedBegin(node);
    }
    DovGatherTokens(node, &inner);
    delete node;
}

// Step 3 of yylex: the code the grammar reads for an item of `code` read
// from the lexer (markers and the end of input, dialect keywords, ON and NOT
// before the words that make them phrase heads); `special` tells whether
// the code is one of those, which steps 4 and 5 leave alone.
int RecodeToken(DovParserImpl* p, const DovTokenItem* item, int code, bool& special) {
    // The old-COPY skip passes over every word alike, whatever code the
    // grammar would read for it: only markers and the end of input are
    // left to it.
    if (p->oldCopySkip && !IsLexerMarker(code) && code != SEP_EOF) {
        special = false;
        return code;
    }
    special = true;
    switch (code) {
        case SEP_UNINLINED_COPY:
            if (p->lastCode != SEP_DOT && p->lastCode != SEP_UNINLINED_COPY)
                p->pushedBack = NewPeriod(item->token->End());
            break;
        case SEP_INLINED_COPY:
            if (p->lexer.oldCopy && p->lastCode != SEP_DOT) p->oldCopySkip = 1;
            break;
        case SEP_COPY_INC: case SEP_COPY_EOF: case SEP_REPLACE: break;
        case SEP_EOF: code = 0; break;
        case RW_ROLLBACK: case RW_ALTERNATE: case RW_ASSIGN:
            if (DovDialsLevel(p->lexer.dials, DIAL_WANG))
                code = code == RW_ROLLBACK ? RW_ROLLBACK_WANG
                       : code == RW_ALTERNATE ? RW_ALTERNATE_WANG : RW_ASSIGN_WANG;
            break;
        case RW_ON:
            if (IsOneOf(PeekPastMarkers(p),
                        {RW_ASCENDING, RW_DESCENDING, RW_SIZE, RW_ESCAPE, RW_EXCEPTION, RW_OVERFLOW})) {
                code = CMB_ON_BEF_KWD;
            }
            break;
        case RW_NOT:
            if (IsOneOf(PeekPastMarkers(p), {RW_END, RW_END_OF_PAGE, RW_EOP, RW_SIZE, RW_AT, RW_ON, RW_ESCAPE,
                                             RW_EXCEPTION, RW_OVERFLOW, RW_INVALID})) {
                code = CMB_NOT_ON_AT;
            }
            break;
        default: special = false; break;
    }
    return code;
}

// Step 8 of yylex: the value of a token of `code` (which a user-defined
// word's category may change); a marker's value is its node.
DovExpr* TokenValue(DovParserImpl* p, DovToken* token, int& code, DovExpr* marker) {
    DovExpr* value = nullptr;
    switch (code) {
        case TK_CHAR_STRING: case TK_PIC_CHAR_STRING: case TK_FUNC_NAME_NO_ARGS: case TK_FUNC_NAME_WITH_ARGS:
        case ST_IDENT:
            value = new DovCharString(token->image);
            break;
        case TK_REAL_NUM_LIT: case ST_APPROX_NUM_LIT:
            value = new DovRealNumConst(token->image);
            break;
        case TK_NONNUM_LIT: case ST_STR_LITER: {
            // A literal that does not decode (X"0G") keeps its text and
            // is reported where it stands.
            VString error;
            value = new DovStrConst(token->image, &error);
            if (!error.IsEmpty()) p->ParserError(MSG_ERR, token->Beg(), LiteralMessage(error, token->image));
            break;
        }
        case TK_INT_NUM_LIT: case ST_EXACT_NUM_LIT: {
            std::int64_t number = 0;
            VString error;
            if (DovIntLiteralValue(token->image, number, error)) p->ParserError(MSG_ERR, token->Beg(), error);
            value = new DovIntNumConst(token->image, number);
            break;
        }
        case TK_USER_DEFD_WORD: case TK_AREA_A_NAME: {
            // Computer names and the name of WITH ... LINKAGE are plain
            // words, however far ahead of the grammar they are read.
            bool lookUp = p->nameClassification != 0 && p->computerName != 2;
            if (lookUp && p->lastCode == RW_WITH && !p->pushedBack && PeekPastMarkers(p) == RW_LINKAGE)
                lookUp = false;
            value = UserWordValue(p, token, code, lookUp);
            break;
        }
        case SEP_UNINLINED_COPY: case SEP_INLINED_COPY: case SEP_COPY_INC:
            value = marker;
            if (!value) p->ParserError(MSG_ERR, token->Beg(), "yylex: bad uninlined copy expr");
            break;
        case SEP_COPY_EOF: case SEP_REPLACE:
            value = marker;
            break;
        default:
            break;
    }
    return value;
}

// Step 10 of yylex: the last delivered code, and the modes that follow
// from it.
void NoteDeliveredCode(DovParserImpl* p, int code) {
    if (code != SEP_SPACE && code != CM_COMMENT && code != SEP_INLINED_COPY && code != SEP_COPY_EOF &&
        code != SEP_REPLACE)
        p->lastCode = code;
    if (code == RW_SOURCE_COMPUTER || code == RW_OBJECT_COMPUTER)
        p->computerName = 1;
    else if (p->computerName == 1 && code == SEP_DOT)
        p->computerName = 2;
    else if (code != SEP_INLINED_COPY)
        p->computerName = 0;
    if (code == RW_SOURCE_COMPUTER) {
        p->sourceComputerOpen = 1;
    } else if (p->sourceComputerOpen && EndsSourceComputer(code)) {
        p->nameClassification = 1;
        p->sourceComputerOpen = 0;
    }
}

// Step 5 of yylex: keyword pairs, read as the members' text pasted in reads
// them: a pair split by a COPY statement or a member's end is one token too.
// The markers between its words stay inside it. The code the item now has.
int MergeKeywordPair(DovParserImpl* p, DovTokenItem* item, int code, DovTokenList& P, DovTokenList& behind) {
    const MergeRow* row = FirstMergeRow(code);
    if (!row) return code;
    std::size_t markers = 0;
    const int second = PeekPastMarkers(p, &markers);
    const MergeRow* match = nullptr;
    for (; row->first == code; ++row)
        if (row->second == second) {
            match = row;
            break;
        }
    if (!match) return code;
    code = match->merged;
    item->token->code = static_cast<std::int16_t>(code);
    if (markers == 0) {
        DovTokenItem* word = NextItem(p).item;
        item->token->range.end = word->token->End();
        P.AppendItemDropToken(word);
    } else {
        // The words lie in two places: each keeps its own.
        item->token->pairWordsApart = true;
        while (markers-- > 0) AbsorbMarker(p, NextItem(p), behind, code);
        behind.AppendItem(NextItem(p).item);
    }
    return code;
}

// Step 6 of yylex: a name in Area A of the procedure division is an Area A
// name; a header that belongs in Area A but stands in Area B is warned of.
// The code the item now has.
int CheckAreas(DovParserImpl* p, DovTokenItem* item, int code, bool fixedColumns) {
    const DovLexer& lexer = p->lexer;
    if (code == TK_USER_DEFD_WORD || code == TK_INT_NUM_LIT) {
        const int column = item->token->Beg().Column();  // 0-based
        if (p->procDivision && fixedColumns && !DovDialsLevel(lexer.dials, DIAL_MF) &&
            !DovDialsLevel(lexer.dials, DIAL_MS) && item->token->Beg().IsSet() && column >= 7 && column <= 10) {
            code = TK_AREA_A_NAME;
            item->token->code = static_cast<std::int16_t>(code);
        }
    } else if (IsAreaAHeader(code) && !(code == RW_LINKAGE && p->lastCode != SEP_DOT)) {
        // (LINKAGE after anything but a period closes WITH ... LINKAGE:
        // no section header.)
        if (fixedColumns && item->token->Beg().IsSet() && item->token->Beg().Column() >= 11)
            p->ParserError(MSG_WARN, item->token->Beg(),
                           DovFormat("This token should appear in Area A, not in Area B: %s",
                                     TokenExpr(code, nullptr).CStr()));
    }
    return code;
}

// Step 11 of yylex: the trace of the token delivered.
void TraceDelivered(const DovParserImpl* p, int code) {
    std::cout << " yylex: " << TokenExpr(code, &yylval) << '\n';
    if (p->tokenTrace) {
        std::cout << " yyposn=";
        PrintTokens(std::cout, *yyposn);
        std::cout << '\n';
    }
}

// Keeps the begins whose member's end is still to come (see
// beginsAwaitingEnd): an end takes its begin, and any inner one left, off.
void NoteMemberEnds(DovParserImpl* p, const DovExpr* marker) {
    if (DovIsCopyBeginNode(marker)) {
        p->beginsAwaitingEnd.emplace_back(marker, DovCopyLevel(marker));
    } else if (DovIsCopyEndNode(marker)) {
        const int level = DovCopyLevel(marker);
        while (!p->beginsAwaitingEnd.empty() && p->beginsAwaitingEnd.back().second >= level)
            p->beginsAwaitingEnd.pop_back();
    }
}

// Step 9 of yylex: where the token read goes. A marker may be held, folded
// or given to the end of the file without a token for the grammar: false
// then, and the caller reads on; otherwise `yyposn` holds the position of
// the token delivered, with `code` and `value` as the grammar takes them.
bool PlaceToken(DovParserImpl* p, DovTokenItem*& item, int& code, DovExpr*& value, DovTokenList& front,
                DovTokenList& P, DovTokenList& behind) {
    if (IsLexerMarker(code) && value && p->irrevInline) {
        // Irreversible inlining: the marker is not delivered; its
        // comments stand before the next token.
        P.AppendList(item->list);
        DovGatherComments(value, &P);
        delete value;
        delete item;
        return false;
    }
    if (IsLexerMarker(code) && value) {
        // The marker's kept tokens (and a member end's token) go to its node.
        code = IntoMarkerNode(item, value, P);
        item = nullptr;
        NoteMemberEnds(p, value);
        if (FoldsAtLexTime(p, value)) {
            // The marker's tokens stand before the next token delivered.
            DovGatherTokens(value, &P);
            delete value;
            return false;
        }
        if (InSentence(p)) {
            // Inside a sentence of the procedure division the grammar
            // reads on as if the member's text stood in place of the
            // COPY statement; the marker takes its place when the
            // sentence is finished (copy_markers.cpp).
            DovToken* placeholder = p->HoldCopyMarker(value, false);
            front.AppendToken(placeholder);
            return false;
        }
        yyposn = new DovTokenList;
        value->LeadingTokens()->PrependList(front);
    } else if (IsLexerMarker(code)) {
        if (p->irrevInline) {
            P.AppendList(item->list);
            delete item;
            return false;
        }
        // No node to carry them: the tokens stay in the position.
        yyposn = new DovTokenList;
        yyposn->AppendList(front);
        yyposn->AppendList(P);
        yyposn->AppendList(item->list);
        if (code == SEP_COPY_EOF) yyposn->AppendToken(item->token);
        if (code != SEP_UNINLINED_COPY) code = SEP_INLINED_COPY;
        delete item;
    } else if (code == 0) {
        // What follows the last program belongs to the end of the file,
        // behind all that the grammar still gives it (CompleteTree).
        yyposn = new DovTokenList;
        p->endOfInputTokens.AppendList(front);
        p->endOfInputTokens.AppendList(P);
        delete item;
    } else {
        yyposn = new DovTokenList;
        yyposn->AppendList(front);
        yyposn->AppendList(P);
        p->NoteGrammarToken(item->token);
        yyposn->AppendToken(item->token);
        yyposn->AppendList(behind);
        delete item;
    }
    return true;
}

}  // namespace

int yylex() {
    DovParserImpl* p = WorkingParser;
    yylval = nullptr;
    yyposn = nullptr;
    if (!p) return 0;
    DovLexer& lexer = p->lexer;
    const bool fixedColumns = lexer.lineFormat != LINE_FORMAT_FREE && lexer.lineFormat != LINE_FORMAT_FSC_FREE;
    // The first token after a member's begin given to the grammar is noted
    // when it is delivered (a fold of the marker puts its words there).
    const bool noteFirst = p->AwaitsTokenAfterMarker();
    // In front of the token delivered: placeholders of the markers held
    // during this call, with what stands between them.
    DovTokenList front;
    DovTokenList P;
    // Behind the token delivered, in its position: what stood between the
    // two words of a keyword pair read across a marker, and the second word.
    DovTokenList behind;

    for (;;) {
        DovTokenItem* item = nullptr;
        DovExpr* marker = nullptr;
        int code = 0;
        if (p->pushedBack) {
            // 2. Delivered as it stands.
            item = p->pushedBack;
            p->pushedBack = nullptr;
            code = item->token->code;
            P.AppendList(item->list);
            behind.AppendList(p->pushedBackBehind);
        } else {
            // 3. Read and recode.
            const DovAheadItem read = NextItem(p);
            item = read.item;
            marker = read.marker;
            code = item->token->code;
            if (!IsLexerMarker(code)) P.AppendList(item->list);
            bool special = false;
            code = RecodeToken(p, item, code, special);
            if (!IsLexerMarker(code)) item->token->code = static_cast<std::int16_t>(code);
            // The code of a merged pair's first word (step 7 reads it).
            const int firstWord = code;

            if (!special) {
                // 4. Old-COPY skip: the grammar reads nothing up to the
                // period; the words skipped are kept as text in front of
                // it, with the tokens kept before them, so that the text
                // printed holds them where they stand.
                if (p->oldCopySkip) {
                    if (code != SEP_DOT) {
                        DovTokenList word;
                        word.AppendToken(item->token);
                        item->token = nullptr;
                        DovKeepTokensAsText(word);
                        P.AppendList(word);
                        delete item;
                        continue;
                    }
                    p->oldCopySkip = 0;
                }
                // 5. Keyword pairs, also across a COPY statement or a
                // member's end.
                code = MergeKeywordPair(p, item, code, P, behind);
            }

            // 6. Area checks.
            code = CheckAreas(p, item, code, fixedColumns);

            // 7. A period the source left out. A merged pair closes the
            // statement as its first word does (IDENTIFICATION DIVISION).
            if ((ClosesStatement(code) || ClosesStatement(firstWord)) && p->lastCode != SEP_DOT &&
                p->lastCode != 0) {
                DovTokenItem* period = NewPeriod(item->token->Beg());
                delete p->pushedBack;  // never set here: only markers push a period back
                p->pushedBack = item;
                // What stood behind the pair's first word stays with it.
                p->pushedBackBehind.AppendList(behind);
                item = period;
                code = SEP_DOT;
            }
        }

        // 8. The value.
        DovToken* token = item->token;
        p->currentPosn = token->Beg();
        DovExpr* value = TokenValue(p, token, code, marker);

        // 9. The position.
        if (!PlaceToken(p, item, code, value, front, P, behind)) continue;
        yylval = value;
        if (noteFirst) p->NoteTokenAfterMarker(IsMarker(code) && value ? DovFirstTokenOf(value) : yyposn->First());
        if (IsMarker(code) && value && (p->procDivision || DovIsCopyMarker(value->Oper())))
            p->NoteDeliveredMarker(value);

        // 10. The last delivered code, and the modes that follow from it.
        NoteDeliveredCode(p, code);

        // 11. Trace.
        if (lexer.traceFlags & 0x01) TraceDelivered(p, code);
        return code;
    }
}

bool DovMarkerFoldable(int code) { return code == SEP_INLINED_COPY || code == SEP_UNINLINED_COPY; }

bool DovMarkerFoldFollows(YYSTYPE value) {
    const DovParserImpl* p = WorkingParser;
    const DovExpr* node = DovValueNode(value);
    if (!p || !node) return false;
    if (EndsFoldedMember(p, node)) return true;
    return !p->endsToFold.empty() &&
           std::find(p->endsToFold.begin(), p->endsToFold.end(), node->Serial()) != p->endsToFold.end();
}

namespace {

// The words of a REPLACE statement's node, from its keyword on (the tokens
// in front of the keyword, which the node carries for the text before it,
// are left alone): they are written back where they stand, as those of a
// statement dropped by the lexer are.
void MarkReplaceWordsKept(DovExpr* node) {
    const DovToken* keyword = nullptr;
    for (const DovToken* t : *node->LeadingTokens())
        if (t->code == TK_CHAR_STRING && DovStrCaseCompare(t->image.CStr(), "REPLACE") == 0) keyword = t;
    if (!keyword) return;
    struct Walk {
        const DovToken* keyword;
        bool on;
    } walk{keyword, false};
    DovTextOrderWalk(node, &walk, nullptr, [](DovTokenList* list, DovExpr*, DovExpr*, void* context) {
        Walk& w = *static_cast<Walk*>(context);
        for (DovToken* t : *list) {
            w.on = w.on || t == w.keyword;
            if (w.on) t->inDroppedStatement = true;
        }
        return static_cast<int>(DOV_WALK_DESCEND);
    });
}

}  // namespace

void DovMarkerFolded(DovExpr* node) {
    DovParserImpl* p = WorkingParser;
    if (!p || !node) return;
    // A REPLACE statement that the tree keeps no node for still replaces
    // the text after it: its words, which go on in front of the next word,
    // are written back where they stand.
    if (node->Oper() == STMT_REPLACE || node->Oper() == STMT_REPLACE_OFF) MarkReplaceWordsKept(node);
    // The end of a member whose begin is folded away goes with it.
    if (DovIsCopyBeginNode(node)) {
        p->NoteFoldedBegin(node);
        p->DeliveredBeginFolded(node);
    } else if (!p->endsToFold.empty() && std::erase(p->endsToFold, node->Serial()) > 0)
        return;
    else
        p->DropFoldedMember(node);
}

void DovFoldMarker(YYSTYPE value, YYPOSN posn, YYSTYPE* nextValue, YYPOSN* nextPosn) {
    DovTokenList tokens;
    if (posn) {
        tokens.AppendList(*posn);
        delete posn;
    }
    if (DovExpr* node = DovValueNode(value)) {
        DovMarkerFolded(node);
        DovGatherTokens(node, &tokens);
        if (DovParserImpl* p = WorkingParser) p->ForgetNodesWithin(node);
        delete node;
    }
    // The next token is another marker: its node holds its words, which
    // the folded ones stand in front of (a member's end holds its own in
    // its tail, as IntoMarkerNode gives them).
    if (DovExpr* next = nextValue ? DovValueNode(*nextValue) : nullptr; next && DovIsCopyMarker(next->Oper())) {
        if (DovIsCopyEndNode(next))
            next->Tokens().PrependList(tokens);
        else
            next->LeadingTokens()->PrependList(tokens);
        return;
    }
    if (!*nextPosn) *nextPosn = new DovTokenList;
    (*nextPosn)->PrependList(tokens);
}

VString TokenExpr(int code, const YYSTYPE* value) {
    DovToken token(code, VString());
    DovExpr* node = value ? DovValueNode(*value) : nullptr;
    if (node && node->IsTerminal()) token.image = node->Image();
    std::ostringstream out;
    out << token;
    if (node && !node->IsTerminal()) {
        out << "  TokenExpr:\n";
        node->Print(out);
    }
    return VString(out.str().c_str());
}

namespace {

// The argument count RdcPosn searches: the catalogue's fixed count, the
// node's own when the catalogue gives none; 0 for lists.
int SearchedArgs(const DovExpr* node) {
    const int fixed = DovOperArgCount(node->Oper());
    if (fixed < 0) return node->NumArgs();
    return fixed < node->NumArgs() ? fixed : node->NumArgs();
}

// Child k of an operator node, 0 <= k < NumArgs(), read from its slot; an
// empty slot goes through Args, which reports it where empty slots are
// reported.
inline DovExpr* SlotChild(const DovExpr* node, int k) {
    DovExpr* child = node->SlotAt(k)->arg;
    return child || !DovNullNodeSwitch ? child : node->Args(k);
}

// The tokens in `L` go to the slot of `top` that holds `term` (term #i of
// the rule), or else to the slot of one of its children that does; they
// stay in `L` when no slot holds it. Out of the reduction's common path:
// most reductions hand no tokens to a slot.
__attribute__((noinline)) void PlaceTermTokens(const DovParserImpl* p, DovExpr* top, DovExpr* term, int i,
                                               DovTokenList& L) {
    const bool trace = p && Tracing(p);
    const int bound = SearchedArgs(top);
    for (int k = 0; k < bound; ++k) {
        if (SlotChild(top, k) != term) continue;
        if (trace) {
            std::cout << "@@@RdcPosn: " << DovOperName(top->Oper()) << "[" << k << "] takes tokens from "
                      << DovOperName(term->Oper()) << " which is term #" << i << ": ";
            PrintTokens(std::cout, L);
            std::cout << '\n';
        }
        top->SlotAt(k)->tokens.AppendList(L);
        return;
    }
    for (int i2 = 0; i2 < bound; ++i2) {
        DovExpr* child = SlotChild(top, i2);
        if (!child) continue;
        const int n = child->NumArgs();
        for (int j = 0; j < n; ++j) {
            if (SlotChild(child, j) != term) continue;
            if (trace) {
                std::cout << "@@@RdcPosnII: " << DovOperName(top->Oper()) << "[" << i2 << "][" << j
                          << "] takes tokens from " << DovOperName(term->Oper()) << " which is term #" << i << ": ";
                PrintTokens(std::cout, L);
                std::cout << '\n';
            }
            child->SlotAt(j)->tokens.AppendList(L);
            return;
        }
    }
    if (trace)
        std::cout << "@@@RdcPosn: "
                  << DovFormat("Cannot find term-expr %s[%d] which is %s", DovOperName(top->Oper()), i,
                               DovOperName(term->Oper()))
                  << '\n';
}

// The trace of what is left after the terms were placed.
__attribute__((noinline, cold)) void TraceRemaining(const DovExpr* top, const DovTokenList& L) {
    if (L.IsEmpty()) return;
    if (top) {
        std::cout << "@@@RdcPosn: " << DovOperName(top->Oper()) << " TAIL takes remaining tokens: ";
    } else {
        std::cout << "@@@RdcPosn: YYPOSN takes the remaining tokens: ";
    }
    PrintTokens(std::cout, L);
    std::cout << '\n';
}

// The trace of a reduction that hands nothing on.
__attribute__((noinline, cold)) void TraceNothingToReduce(int count) {
    std::cout << "@@@RdcPosn: Nothing to reduce: term_no=" << count << '\n';
}

// Steps 3 to 5 of the position reduction: the terms' tokens to the slots of
// $$ that hold their values, the rest to $$ or up with the result position.
__attribute__((noinline)) void ReduceTermPositions(const DovParserImpl* p, YYPOSN* result, YYPOSN* positions,
                                                   YYSTYPE* values, int count, YYSTYPE resultValue) {
    // 3. Each term's tokens, and those of the keyword terms before it, go to
    // the slot of $$ that holds the term's value. The first term's list
    // becomes the gathering list; the others' are moved into it.
    DovExpr* top = DovValueNode(resultValue);
    DovTokenList* L = nullptr;
    bool any = false;  // a term had tokens
    for (int i = 0; i < count; ++i) {
        if (DovTokenList* list = positions[i]) {
            positions[i] = nullptr;
            if (!L) {
                L = list;
            } else {
                if (!list->IsEmpty()) L->AppendList(*list);
                delete list;
            }
        }
        if (!L || L->IsEmpty()) continue;
        any = true;
        if (!top || !values) continue;
        DovExpr* term = DovValueNode(values[i]);
        if (!term) continue;
        if (term == top) {
            // $$ is this term itself (a value passed on): what came before it
            // goes in front of it, not to its end.
            top->LeadingTokens()->PrependList(*L);
            continue;
        }
        PlaceTermTokens(p, top, term, i, *L);
    }

    // 4. Nothing handed on: the result is the first term's (empty) list, or a
    // new one when the rule has no term with a list.
    if (!any) {
        if (p && Tracing(p)) TraceNothingToReduce(count);
        *result = L ? L : new DovTokenList;
        return;
    }

    // 5. What is left goes to $$ itself, or up with the result position.
    if (p && Tracing(p)) TraceRemaining(top, *L);
    if (top) top->Tokens().AppendList(*L);
    *result = L;
}

}  // namespace

void RdcPosn(YYPOSN* result, YYPOSN* positions, YYSTYPE* values, int count, int, int, YYPOSN*,
             YYSTYPE resultValue) {
    DovParserImpl* p = WorkingParser;

    // 2. The error alternative's reduction keeps its terms' positions.
    if (p && p->errorReduction) {
        p->errorReduction = 0;
        if (Tracing(p)) std::cout << "@@@RdcPosn: error -- no reduce\n";
        *result = new DovTokenList;
        return;
    }

    // Most reductions hand nothing on: a rule without terms, or one term
    // without tokens, whose (empty) list becomes the result.
    if (count == 0 || (count == 1 && positions[0] && positions[0]->IsEmpty())) {
        if (p && Tracing(p)) TraceNothingToReduce(count);
        if (count == 0) {
            *result = new DovTokenList;
        } else {
            *result = positions[0];
            positions[0] = nullptr;
        }
        return;
    }
    ReduceTermPositions(p, result, positions, values, count, resultValue);
}

VString DovTokenSpelling(const DovToken& token) {
    switch (token.code) {
        case RW_ROLLBACK_WANG: return VString(CodeText(RW_ROLLBACK).c_str());
        case RW_ALTERNATE_WANG: return VString(CodeText(RW_ALTERNATE).c_str());
        case RW_ASSIGN_WANG: return VString(CodeText(RW_ASSIGN).c_str());
        case SEP_UNINLINED_COPY: case SEP_INLINED_COPY: case SEP_COPY_INC: case SEP_COPY_EOF: case SEP_REPLACE:
        case SEP_ERROR: case SEP_EOF: case TK_END_NOTE:
            return VString();
        default:
            break;
    }
    const std::string pair = PairSpelling(token);
    if (!pair.empty()) return VString(pair.data(), static_cast<int>(pair.size()));
    return DovTokenText(token);
}

DovExpr* CollectExecToken(DovTokenItem* item) {
    DovParserImpl* p = WorkingParser;
    if (!item) return p ? p->execList : nullptr;
    const VString text = item->token ? DovTokenSpelling(*item->token) : VString();
    // Comment lines keep their code: SplitExecLines gives them to the line
    // they stand on.
    auto recode = [](DovToken* t) {
        if (t->code == CM_COMMENT) return;
        if (t->code == SEP_SPACE) {
            t->code = PRESERVED_SPACE;
        } else {
            t->image = DovTokenSpelling(*t);
            t->code = PRESERVED_STRING;
        }
    };
    for (DovToken* t : item->list) recode(t);
    if (item->token) {
        // A COPY statement or a member's end: its member's other end goes
        // into the text as well. Its words are no word of the block: they
        // wait for the next word (or END-EXEC), in front of its tokens.
        if (p && DovIsMarkerToken(item->token->code))
            if (DovExpr* marker = p->lexer.TakeMarkerNode(item->token->code)) {
                p->NoteMemberMarker(marker);
                p->MarkerInExecText(marker);
                p->execMarkerWords.AppendList(item->list);
                DovTokenList words;
                DovGatherTokens(marker, &words);
                delete marker;
                // A member's end holds no word: its token stands for it.
                if (words.IsEmpty()) words.AppendToken(item->token);
                delete item->token;
                item->token = nullptr;
                p->execMarkerWords.AppendList(words);
                delete item;
                return p->execList;
            }
        recode(item->token);
    }
    auto* node = new DovTokenString(text);
    if (p) node->Tokens().AppendList(p->execMarkerWords);
    node->Tokens().AppendItem(item);
    if (!p) {
        delete node;
        return nullptr;
    }
    p->execList = DovListExpr(EX_EXEC_TOKEN_LIST, p->execList, node);
    return p->execList;
}

void TakeExecMarkerWords(DovTokenList& to) {
    if (DovParserImpl* p = WorkingParser) to.PrependList(p->execMarkerWords);
}

bool MoveLeadingComments(DovTokenList& from, DovTokenList& to) {
    DovTokenList kept;
    bool word = false;
    while (DovToken* t = from.PopFront()) {
        if (t->code == CM_COMMENT && !word) {
            to.AppendToken(t);
            continue;
        }
        word = word || !(DovIsBlankSeparator(t) || t->code == PRESERVED_SPACE);
        kept.AppendToken(t);
    }
    from.AppendList(kept);
    return word;
}

DovExpr* SplitExecLines(DovOper code) {
    DovParserImpl* p = WorkingParser;
    DovExpr* open = p ? p->execList : nullptr;
    if (p) p->execList = nullptr;
    // Words of COPY statements and members' ends after the block's last
    // word stay in `execMarkerWords`: they go in front of END-EXEC
    // (TakeExecMarkerWords).
    // 1. The subsystem name: the first element that is no blank, line end or
    // marker of a COPY or REPLACE statement or a member's end (a word without
    // text). The tokens of those before it (comment lines among them) go
    // with it, in front of its own.
    DovExpr* subsystem = nullptr;
    DovTokenList before;
    while (open && open->NumArgs() > 0) {
        DovExpr* element = open->DelArg(0, 1, 0);
        if (!element) continue;
        const VString& image = element->Image();
        if (image == " " || image == "\n" || image.IsEmpty()) {
            before.AppendList(element->Tokens());
            delete element;
            continue;
        }
        subsystem = element;
        break;
    }

    // 2. The rest, line by line.
    DovExpr* lines = new DovExprOper(EX_EXEC_LINE_LIST);
    DovExpr* line = nullptr;
    bool firstLineExempt = false;
    int lineNo = 0;
    DovTokenList lineEnd;  // the tokens of the line end just met
    auto endLine = [&] {
        if (lineNo == 0 && line) firstLineExempt = true;
        lines->AddArg(line);
        lines->ArgSlots(lines->NumArgs() - 1)->tokens.AppendList(lineEnd);
        line = nullptr;
        ++lineNo;
    };
    const int n = open ? open->NumArgs() : 0;
    for (int i = 0; i < n; ++i) {
        DovExpr* element = open->DelArg(i, 0, 1);
        if (!element) continue;
        if (element->Image() == "\n") {
            lineEnd.AppendList(element->Tokens());
            delete element;
            endLine();
            continue;
        }
        line = DovListExpr(EX_EXEC_TOKEN_LIST, line, element);
    }
    endLine();

    // 3. Comment lines inside the block belong to the line they stand on.
    for (int l = firstLineExempt ? 1 : 0; l < lines->NumArgs(); ++l) {
        DovExpr* current = lines->Args(l);
        if (!current) continue;
        DovTokenList& slotTokens = lines->ArgSlots(l)->tokens;
        for (int e = 0; e < current->NumArgs(); ++e) {
            DovExpr* element = current->Args(e);
            if (!element) continue;
            DovTokenList kept;
            while (DovToken* t = element->Tokens().PopFront()) {
                if (t->code == CM_COMMENT)
                    slotTokens.AppendToken(t);
                else
                    kept.AppendToken(t);
            }
            element->Tokens().AppendList(kept);
        }
    }

    // 4. The statement.
    auto* node = new DovExprOper(code);
    if (subsystem)
        subsystem->Tokens().PrependList(before);
    else
        node->Tokens().AppendList(before);
    node->SetArg(0, subsystem);
    node->SetArg(1, lines);
    delete open;
    return node;
}

bool IsNoteKeywordToken(const DovToken* token) {
    return token && (token->code == RW_NOTE || token->code == TK_END_NOTE);
}

int CollectNoteText(DovTokenItem* item) {
    DovParserImpl* p = WorkingParser;
    if (!p) return 0;
    if (!item || !item->token) {
        if (p->noteComment) p->noteQueue.AppendToken(p->noteComment);
        return 0;
    }
    const VString text = DovTokenSpelling(*item->token);
    if (text == "\n") {
        if (p->noteComment) p->noteQueue.AppendToken(p->noteComment);
        return 0;
    }
    if (!p->noteComment)
        p->noteComment = new DovToken(CM_PERSISTENT, "* ", DovTxtPosnRange{item->token->Beg(), item->token->End()});
    p->noteComment->image = p->noteComment->image + text;
    p->noteComment->range.end = item->token->End();
    return 0;
}
