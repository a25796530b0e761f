/*
 * Tokens are named, spelled and serialized here, and the tokens a list owns are linked into a
 * ring. Print gives the debug form and operator<< the message form. DovTokenText rebuilds a
 * token's source text. Both forms fall back to one another and to the keyword tables through small
 * code-to-string switches. DovTokenList keeps only a pointer to its last token, whose link leads
 * to the first. All relinking goes through LinkFirst, LinkLast, SpliceIn and TakeChain, and the
 * public methods pass ownership of tokens between lists, items and callers.
 */
#include "tree/token.h"

#include <iostream>

#include "lbase/fast_ostream.h"
#include "lbase/tic.h"
#include "tree/keyword_table.h"

// Every token of a parse is one block: the grammar index lives in what the
// code and the flag leave free before the image.
static_assert(sizeof(DovToken) <= 48, "DovToken grew past 48 bytes");

// The names table is indexed from kDovFirstTokenCode, so a code outside the generated range gets
// null instead of reading past the table.
const char* DovTokenName(int code) {
    if (code < kDovFirstTokenCode || code > kDovLastTokenCode) return nullptr;
    return DovTokenNames[code - kDovFirstTokenCode];
}

namespace {

// Spelling of the separators and operators, shared by the message form and
// the text of a token; null for other codes.
const char* FixedSymbol(int code) {
    // The lexer's separator codes and the statement scanner's codes share one spelling, so both
    // forms give the same text for either.
    switch (code) {
        case SEP_LEFT_PAR: case ST_LEFT_PAR: return "(";
        case SEP_RIGHT_PAR: case ST_RIGHT_PAR: return ")";
        case SEP_DOT: case ST_DOT: return ".";
        case SEP_SPACE: return " ";
        case SEP_COMMA: case ST_COMMA: return ",";
        case SEP_SEMI: case ST_SEMI: return ";";
        case SEP_COLON: case ST_COLON: return ":";
        case SEP_AMPER: return "&";
        case SEP_EQEQ: return "==";
        case OP_PLUS: case ST_PLUS: return "+";
        case OP_MINUS: case ST_MINUS: return "-";
        case OP_MUL: case ST_STAR: return "*";
        case OP_DIV: case ST_SLASH: return "/";
        case OP_EXP: return "**";
        case OP_EQ: case ST_EQ: return "=";
        case OP_GT: case ST_GT: return ">";
        case OP_GE: return ">=";
        case OP_LT: case ST_LT: return "<";
        case OP_LE: return "<=";
        case ST_LEFT_BRK: return "[";
        case ST_RIGHT_BRK: return "]";
        case ST_PERC: return "%";
        case ST_QMARK: return "?";
        case ST_VERT: return "|";
        default: return nullptr;
    }
}

// Category word of words and literals in messages; null for other codes.
const char* CategoryWord(int code) {
    // Each word ends in a blank so that operator<< can write the image straight after it.
    switch (code) {
        case TK_AREA_A_NAME: return "area-a-name ";
        case TK_NONNUM_LIT: return "nonnum-literal ";
        case TK_INT_NUM_LIT: return "num-literal ";
        case TK_REAL_NUM_LIT: return "real-num-literal ";
        case TK_PIC_CHAR_STRING: return "pic-char-string ";
        case TK_CHAR_STRING: return "char-string ";
        case TK_USER_DEFD_WORD: return "user-word ";
        case UW_SYMBOLIC_CHAR: return "symbolic-char-name ";
        case UW_SYMBOLIC_CONSTANT: return "symbolic-const-name ";
        case UW_CONSTANT_NAME: return "constant-name ";
        case UW_USER_FIG_CONST: return "figurative-const-name ";
        case ST_EXACT_NUM_LIT: return "exact-numeric-literal ";
        case ST_APPROX_NUM_LIT: return "approx-numeric-literal ";
        case ST_STR_LITER: return "string-literal ";
        case ST_IDENT: return "identifier ";
        case ST_DELIM_IDENT: return "delimited-identifier ";
        default: return nullptr;
    }
}

// Tokens whose text is their image: words, literals, preserved text and
// comments.
bool TextIsImage(int code) {
    switch (code) {
        case TK_AREA_A_NAME:
        case PRESERVED_STRING:
        case TK_NONNUM_LIT: case TK_INT_NUM_LIT: case TK_REAL_NUM_LIT: case TK_PIC_CHAR_STRING:
        case TK_CHAR_STRING: case TK_USER_DEFD_WORD:
        case TK_FUNC_NAME_NO_ARGS: case TK_FUNC_NAME_WITH_ARGS:
        case UW_SYMBOLIC_CHAR: case UW_SYMBOLIC_CONSTANT: case UW_CONSTANT_NAME: case UW_USER_FIG_CONST:
        case CM_BLANK_LINE: case CM_COMMENT: case CM_INLINE_COMMENT: case CM_PERSISTENT: case CM_LIBR_INC:
        case TK_COPY: case TK__INC:
        case RW__NOT_KEYWORD:
        case ST_EXACT_NUM_LIT: case ST_APPROX_NUM_LIT: case ST_STR_LITER: case ST_IDENT: case ST_DELIM_IDENT:
            return true;
        default:
            return false;
    }
}

// Fixed words of the tokens the parser makes from two keywords.
const char* FixedWord(int code) {
    // These codes stand for two keywords read as one, and their text is the fixed word joined by
    // an underscore.
    switch (code) {
        case RW_DATA_DIVISION: return "DATA_DIVISION";
        case RW_FILE_SECTION: return "FILE_SECTION";
        case RW_INPUT_OUTPUT_SECTION: return "INPUT_OUTPUT_SECTION";
        case RW_ENVIRONMENT_DIVISION: return "ENVIRONMENT_DIVISION";
        case RW_ID_DIVISION: return "ID_DIVISION";
        case RW_END_DECLARATIVES: return "END_DECLARATIVES";
        case RW_END_PROGRAM: return "END_PROGRAM";
        case CMB_NOT_ON_AT: return "NOT";
        case CMB_ON_BEF_KWD: return "ON";
        case TK_CICS: return "CICS";
        case TK_SQL: return "SQL";
        default: return nullptr;
    }
}

// This is DovTokenText's last resort for a code no table spells, so its text is never empty.
VString DebugStr(const DovToken& token) {
    FastOstrstream os;
    token.Print(os);
    return VString(os);
}

}  // namespace

// The table ends at an entry with a null word, and the scan is linear, so when two entries share a
// code the first one wins.
const char* DovKeywordWordOfCode(int code) {
    for (const KeywordEntry* e = DovKeywordTable; e->word; ++e)
        if (e->code == code) return e->word;
    return nullptr;
}

const char* DovSqlKeywordName(int code) {
    if (code < kDovSqlKeywordFirst || code > kDovSqlKeywordLast) return nullptr;
    return DovSqlKeywordNames[code - kDovSqlKeywordFirst];
}

const char* DovCicsKeywordName(int code) {
    if (code < kDovCicsKeywordFirst || code > kDovCicsKeywordLast) return nullptr;
    return DovCicsKeywordNames[code - kDovCicsKeywordFirst];
}

// TK_NONNUM_LIT counts as a separator here even though its code lies outside both SEP ranges.
int DovToken::IsSeparator() const {
    return (code >= SEP_UNINLINED_COPY && code <= SEP_REPLACE) || (code >= SEP_LEFT_PAR && code <= SEP_EOF) ||
           code == TK_NONNUM_LIT;
}

int DovToken::IsBlankSeparator() const { return code == SEP_SPACE || code == SEP_COMMA || code == SEP_SEMI; }

int DovIsBlankSeparator(DovToken* token) { return token && token->IsBlankSeparator(); }

// Code 0 is the end of input, a named code prints its name, and an unnamed code from 1 to 255
// prints as its character (65 gives TokenChar 'A'). Any other code prints as a number, and the
// image and range follow only when they are present.
void DovToken::Print(std::ostream& os) const {
    if (code == 0) {
        os << "LEX_EOF";
    } else if (const char* name = DovTokenName(code)) {
        os << name;
    } else if (code > 0 && code <= 255) {
        os << "TokenChar '" << static_cast<char>(code) << "'";
    } else {
        os << "Token #" << std::dec << code;
    }
    if (!image.IsEmpty()) os << ' ' << image;
    if (range.beg.IsSet() || range.end.IsSet()) os << " posn=" << range;
}

// The order of these tests sets the precedence, so a code that both has a symbol and appears in
// the keyword table prints as its symbol.
std::ostream& operator<<(std::ostream& os, const DovToken& token) {
    if (const char* symbol = FixedSymbol(token.code)) return os << symbol;
    if (const char* category = CategoryWord(token.code)) return os << category << token.image;
    if (const char* word = DovKeywordWordOfCode(token.code)) return os << "keyword " << word;
    token.Print(os);
    return os;
}

VString DovTokenMsgStr(const DovToken& token) {
    FastOstrstream os;
    os << token;
    return VString(os);
}

// The order of these tests matters: symbols and fixed words come before the image, and the image
// comes before the keyword tables. A word token therefore returns its own spelling even when its
// code is also listed as a keyword.
VString DovTokenText(const DovToken& token) {
    int code = token.code;
    if (code == PRESERVED_SPACE) return VString(" ");
    // This returns one fixed character, not text from any table.
    if (code == ST_RIGHT_ANGLE) return VString('\xac');
    if (const char* symbol = FixedSymbol(code)) return VString(symbol);
    if (const char* word = FixedWord(code)) return VString(word);
    if (TextIsImage(code)) return token.image;
    if (const char* word = DovKeywordWordOfCode(code)) return VString(word);
    if (const char* word = DovSqlKeywordName(code)) return VString(word);
    if (const char* word = DovCicsKeywordName(code)) return VString(word);
    return DebugStr(token);
}

// For code 42 with image AB the output is "T42," followed by the counted image and then the range.
// The flags and grammarIndex are not written.
void DovToken::PutTic(std::ostream& os) const {
    os << 'T' << std::dec << code << ',';
    image.PutTicCounted(os);
    range.PutTic(os);
}

// A zero result means success, and each nonzero result is passed back from the first step that
// failed. The fields read so far stay changed after a failure.
char DovToken::GetTic(std::istream& is, VString& message) {
    int c = is.get();
    if (c != 'T') {
        message = c == std::char_traits<char>::eof()
                      ? VString("DovToken::GetTic: 'T' is expected, found the end of the input")
                      : DovFormat("DovToken::GetTic: 'T' is expected, found '%c'", c);
        // Reaching end of input sets failbit as well as eofbit, so only failbit is cleared here,
        // letting the caller read the stream state or go on.
        if (c == std::char_traits<char>::eof()) is.clear(is.rdstate() & ~std::ios::failbit);
        return TIC_BAD_FORMAT;
    }
    int value = 0;
    if (char r = GetTicIntNo(is, value, false, ',', message)) return r;
    // The code is a 16-bit field: a larger number would come back as another
    // token, and one that wrapped below zero would be written as a negative
    // code, which this reader refuses.
    if (value < 0 || value > INT16_MAX) {
        message = DovFormat("DovToken::GetTic: token code %d is out of range", value);
        return TIC_BAD_INT;
    }
    // The range check above makes this narrowing exact.
    code = static_cast<std::int16_t>(value);
    if (char r = image.GetTicCounted(is, message)) return r;
    return range.GetTic(is, message);
}

DovTokenList::DovTokenList(const DovTokenList& other) { Assign(other); }

// Copy construction goes through Assign directly and prints nothing, so only assignment writes
// this line.
DovTokenList& DovTokenList::operator=(const DovTokenList& other) {
    std::cout << "=== &DovTokenList::operator = (const DovTokenList &tl)\n";
    return Assign(other);
}

// Every token is copied into a new block, so the two lists never share tokens, and the copies have
// no grammarIndex.
DovTokenList& DovTokenList::Assign(const DovTokenList& other) {
    // Clearing first would empty `other` too when it is this list.
    if (&other == this) return *this;
    Clear();
    for (const DovToken* t : other) LinkLast(new DovToken(*t));
    return *this;
}

void DovTokenList::Clear() {
    // TakeChain has already broken the ring, so the loop ends at null and the list is empty before
    // any delete runs.
    for (DovToken* t = TakeChain(); t;) {
        DovToken* next = t->next_;
        delete t;
        t = next;
    }
}

// The first token is last_->next_, so cutting that link turns the ring into a chain that starts at
// the first token.
DovToken* DovTokenList::TakeChain() {
    if (!last_) return nullptr;
    DovToken* first = last_->next_;
    last_->next_ = nullptr;
    last_ = nullptr;
    return first;
}

// The token goes in behind last_, which makes it the first. A lone token links to itself.
void DovTokenList::LinkFirst(DovToken* token) {
    if (last_) {
        token->next_ = last_->next_;
        last_->next_ = token;
    } else {
        token->next_ = token;
        last_ = token;
    }
}

// Inserting as first and then moving last_ onto the token makes it the last. With ring A B (last
// B), adding C gives B→C→A with last_ at C, that is A B C.
void DovTokenList::LinkLast(DovToken* token) {
    LinkFirst(token);
    last_ = token;
}

// other must not be empty, because its last_ is dereferenced. With this list A B and other X Y,
// the links become B→X and Y→A while last_ stays at B, so the order reads X Y A B.
void DovTokenList::SpliceIn(DovTokenList& other) {
    if (last_) {
        DovToken* first = last_->next_;
        last_->next_ = other.last_->next_;
        other.last_->next_ = first;
    } else {
        last_ = other.last_;
    }
    other.last_ = nullptr;
}

void DovTokenList::AppendToken(DovToken*& token) {
    if (!token) return;
    LinkLast(token);
    token = nullptr;
}

void DovTokenList::PushFront(DovToken*& token) {
    if (!token) return;
    LinkFirst(token);
    token = nullptr;
}

// SpliceIn puts other's tokens in front, and moving last_ to other's old last rotates the ring so
// they come behind: X Y A B becomes A B X Y.
void DovTokenList::AppendTokensOf(DovTokenList& other) {
    // A list appended to itself would lose its ring.
    if (&other == this) return;
    DovToken* other_last = other.last_;
    SpliceIn(other);
    last_ = other_last;
}

// SpliceIn needs a nonempty other, so an empty one is filtered out here.
void DovTokenList::PrependList(DovTokenList& other) {
    if (&other == this || !other.last_) return;
    SpliceIn(other);
}

// AppendToken nulls item->token, so deleting the item frees only the item and not the token now in
// this list.
void DovTokenList::AppendItem(DovTokenItem* item) {
    if (!item) return;
    AppendList(item->list);
    AppendToken(item->token);
    delete item;
}

// The item still holds its token, so the item's destructor deletes it.
void DovTokenList::AppendItemDropToken(DovTokenItem* item) {
    if (!item) return;
    AppendList(item->list);
    delete item;  // deletes its token
}

// Unlike IsBlankSeparator, this also skips CM_COMMENT, but no other comment code.
DovToken* DovTokenList::FirstSignificant() const {
    for (DovToken* t : *this)
        if (t->code != SEP_SPACE && t->code != SEP_COMMA && t->code != SEP_SEMI && t->code != CM_COMMENT)
            return t;
    return nullptr;
}

DovToken* DovTokenList::Last() const { return last_; }

// When the first token is also the last, the list becomes empty.
DovToken* DovTokenList::PopFront() {
    if (!last_) return nullptr;
    DovToken* t = last_->next_;
    if (t == last_)
        last_ = nullptr;
    else
        last_->next_ = t->next_;
    t->next_ = nullptr;
    return t;
}

// The ring links only forward, so finding the predecessor of last_ walks the whole list; this
// takes time proportional to its length.
DovToken* DovTokenList::PopBack() {
    if (!last_) return nullptr;
    DovToken* t = last_;
    DovToken* prev = t->next_;
    while (prev->next_ != t) prev = prev->next_;
    if (prev == t) {
        last_ = nullptr;
    } else {
        prev->next_ = t->next_;
        last_ = prev;
    }
    t->next_ = nullptr;
    return t;
}

// The whole chain is taken off first, and the kept tokens are relinked with LinkLast, so they keep
// their order. The predicate sees each token exactly once.
void DovTokenList::RemoveIf(int (*pred)(DovToken*)) {
    for (DovToken* t = TakeChain(); t;) {
        DovToken* next = t->next_;
        if (pred(t))
            delete t;
        else
            LinkLast(t);
        t = next;
    }
}

// The images are appended before Clear deletes the tokens that hold them.
void DovTokenList::MoveImagesTo(VStringList& list) {
    for (const DovToken* t : *this)
        list.Append(t->image);
    Clear();
}

// Because the range begins and ends at posn, HasUnplacedToken counts the message as placed only
// when posn is set.
void DovTokenList::AddNewToken(int code, const DovTxtPosn& posn, const VString& text) {
    auto* token = new DovToken(code, text, DovTxtPosnRange{posn, posn});
    AppendToken(token);
}

DovTxtPosnRange DovTokenList::PosnRange() const {
    DovTxtPosnRange range;
    WidenPosnRange(range);
    return range;
}

// The begin is taken once, from the first token with a placed begin. The end is overwritten by
// every later placed end, so it ends at the last one.
void DovTokenList::WidenPosnRange(DovTxtPosnRange& range) const {
    for (const DovToken* t : *this) {
        if (range.beg.IsNull() && t->range.beg.IsSet()) range.beg = t->range.beg;
        if (t->range.end.IsSet()) range.end = t->range.end;
    }
}

// Only CM_COMMENT is exempt, so an unplaced blank or another comment code still counts as
// unplaced.
int DovTokenList::HasUnplacedToken() const {
    for (const DovToken* t : *this) {
        if (t->code != CM_COMMENT && (t->range.beg.IsNull() || t->range.end.IsNull())) return 1;
    }
    return 0;
}

// This is the debug form of each token; operator<< below uses the message form.
void DovTokenList::Print(std::ostream& os) const {
    os << '{';
    bool first = true;
    for (const DovToken* t : *this) {
        if (!first) os << ", ";
        first = false;
        t->Print(os);
    }
    os << '}';
}

std::ostream& operator<<(std::ostream& os, const DovTokenList& list) {
    os << '{';
    bool first = true;
    for (const DovToken* t : list) {
        if (!first) os << ", ";
        first = false;
        os << *t;
    }
    return os << '}';
}

// Two tokens give "-T…-T…#", and an empty list gives only "#".
void DovTokenList::PutTic(std::ostream& os) const {
    for (const DovToken* t : *this) {
        os << '-';
        t->PutTic(os);
    }
    os << '#';
}

// Tokens are appended to whatever the list already holds. On a failure, the tokens read before it
// stay linked and only the token being read is deleted.
char DovTokenList::GetTic(std::istream& is, VString& message) {
    while (is.peek() == '-') {
        is.get();
        auto* token = new DovToken;
        if (char r = token->GetTic(is, message)) {
            delete token;
            return r;
        }
        LinkLast(token);
    }
    int c = is.get();
    if (c != '#') {
        // As in DovToken::GetTic, end of input only clears failbit, so the caller can still
        // inspect the stream.
        if (c == std::char_traits<char>::eof()) is.clear(is.rdstate() & ~std::ios::failbit);
        message = "DovTokenList::GetTic: '#' is expected";
        return TIC_BAD_FORMAT;
    }
    return TIC_OK;
}

void DovTokenItem::Print(std::ostream& os) const {
    if (token)
        token->Print(os);
    else
        os << "-(NULL)-";
    os << ", ";
    list.Print(os);
}

// A missing token prints the same marker as Print, but the kept list is written in message form.
std::ostream& operator<<(std::ostream& os, const DovTokenItem& item) {
    if (item.token)
        os << *item.token;
    else
        os << "-(NULL)-";
    return os << ", " << item.list;
}
