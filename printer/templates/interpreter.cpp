#include "printer/templates/interpreter.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "lbase/message.h"
#include "parser/token_adapter.h"
#include "printer/folded_copy.h"
#include "printer/print_state.h"
#include "printer/printer_impl.h"
#include "printer/settings.h"
#include "printer/templates/comment.h"
#include "printer/templates/print_templates.h"
#include "printer/templates/template_reader.h"
#include "tree/expr.h"
#include "tree/oper.h"
#include "tree/token.h"
#include "tree/walk.h"

DovPrintNodeFn DovPrintArgument = DovTemplatePrintNode;
DovBeforeArgumentFn DovBeforePrintArgument = nullptr;
DovAfterArgumentsFn DovAfterPrintArguments = nullptr;
DovTextAfterArgumentFn DovTextAfterArgument = nullptr;
DovOpenCopyReadAsTextFn DovOpenCopyReadAsText = nullptr;
DovAttachedTokensFn DovPrintAttachedTokens = DovPrintAttachedComments;
DovKeptWordsFn DovPrintKeptWords = nullptr;
DovAttachedTokensFn DovPrintLeadingKeptWords = nullptr;

char ArgNoError(long long n, DovExpr* node) {
    if (n < 1 || n > INT_MAX) {
        node->AddPError(MSG_ERR, DovFormat("GetArgNo: illegal argument: $%d", n > INT_MAX ? INT_MAX : static_cast<int>(n)));
        return ',';
    }
    node->AddPError(MSG_ERR, DovFormat("GetArgNo: argument number out of range: $%d", static_cast<int>(n)));
    return ',';
}

char GetArgNo(int* index, const char** cursor, int numArgs, DovExpr* node) {
    const long long n = dov_template_detail::ReadArgNumber(cursor);
    if (n < 1 || n > numArgs) return ArgNoError(n, node);
    *index = static_cast<int>(n) - 1;
    return 0;
}

char DovTemplatePrintNode(DovExpr* node, int lengthPass, int breakRequest) {
    if (!node || node->Oper() == NULL_NODE) return 0;
    if (node->IsTerminal()) {
        PrintStr(node->Image(), node->Flag(), lengthPass);
        return 0;
    }
    auto* oper = dynamic_cast<DovExprOper*>(node);
    if (!oper) return 0;
    PrintTemplate* entry = nullptr;
    if (char rc = FindCGentry(&entry, node)) return rc;
    return oper->print(entry->text, lengthPass, breakRequest, 1);
}

char DovPrintAttachedComments(DovTokenList& tokens, int* ended) {
    *ended = 0;
    const DovPrettyPrinter& settings = DovPrintSettings();
    for (DovToken* t : tokens) {
        if (t->code == CM_PERSISTENT || (t->code == CM_COMMENT && settings.gen_print_comments)) {
            PrintComment(t->image, 0);
            *ended = 1;
        }
    }
    return 0;
}

// Whether the template writes word `text` for a token whose text is
// `source` (PIC for PICTURE, COMP for COMPUTATIONAL).
bool DovTemplateWordFor(const char* word, const VString& source) {
    const std::string text(word ? word : "");
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(source.Len()));
    if (n == 0 || (n < 3 && text.size() != static_cast<std::size_t>(source.Len()))) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(source.CStr()[i])))
            return false;
    return true;
}

namespace {

bool Present(const DovExpr* e) { return e && e->Oper() != NULL_NODE; }

bool Printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

bool IsComment(int code) { return DovIsComment(code); }

// The first comment of a token list, or null.
// A COPY statement read as text whose member holds no word prints, and
// opens its member's output, where its COPY word is met among the tokens
// printed (a member of comments only or an empty one, after PROGRAM-ID or
// among the words of an EXEC block): it counts as a comment, which must be
// printed where it stands. So does one whose member was never opened.
bool WordlessCopyWord(const DovToken& t) {
    if (t.code != TK_COPY) return false;
    const DovFoldedCopy* c = DovPrinting.foldedCopies.WithCopyWord(&t);
    return c && (c->wordless || c->unopened);
}

const DovToken* FirstComment(const DovTokenList& tokens) {
    for (const DovToken* t : tokens)
        if (IsComment(t->code) || WordlessCopyWord(*t)) return t;
    return nullptr;
}

// The place of the first word of a token list (no blank, separator or
// comment), or the null position.
DovTxtPosn FirstWordPosn(const DovTokenList& tokens) {
    for (const DovToken* t : tokens)
        if (!IsComment(t->code) && t->code != SEP_SPACE && t->code != PRESERVED_SPACE && t->code != SEP_COMMA &&
            t->code != SEP_SEMI && !t->Beg().IsNull())
            return t->Beg();
    return DovNullPosn;
}

// True when `a` stands before `b` in the same source file.
bool Before(const DovTxtPosn& a, const DovTxtPosn& b) {
    return !a.IsNull() && !b.IsNull() && DovTxtPosnCompare(a, b) == -1;
}

using dov_template_detail::TemplateItem;
using dov_template_detail::TemplateReader;

class TemplateRun;
// The innermost run of the print pass.
TemplateRun* g_printRun = nullptr;

// One run of the interpreter over one node: the state of the template read.
class TemplateRun {
public:
    TemplateRun(DovExprOper* node, int lengthPass, int breakRequest, int attached)
        : node_(node),
          length_(lengthPass != 0),
          breakRequest_(breakRequest != 0),
          attached_(attached != 0 && lengthPass == 0),
          mark_(node->Flag()),
          entryCol_(DovPrinting.g_xpos),
          entryLevel_(DovPrinting.g_xs),
          subStart_(DovPrinting.g_xpos) {
        if (!length_) {
            outer_ = g_printRun;
            g_printRun = this;
        }
    }

    ~TemplateRun() {
        if (!length_) g_printRun = outer_;
        for (LeftOver& l : leftOver_)
            if (l.from) l.from->PrependList(*l.taken);
    }
    TemplateRun(const TemplateRun&) = delete;
    TemplateRun& operator=(const TemplateRun&) = delete;

    char Run(const char* tmpl);
    // What is left to print of the current subdivision (print pass).
    int RestOfSubdivision() const {
        const int start = std::max(subStart_, IndentPos(DovPrinting.g_xs));
        const int done = Col() > start ? Col() - start : 0;
        return std::max(0, Width(subIndex_) - done);
    }

private:
    int Col() const { return DovPrinting.g_xpos; }
    int Margin() const { return DovPrinting.rightMargin; }
    bool Debug() const { return (DovPrintSettings().debug_flags & DOV_PDBG_CHARS) && !length_; }
    void Out(char c) { PrintChar(c, mark_, length_ ? 1 : 0); }
    void SetLevel(int level, const char* what) {
        DovPrinting.g_xs = level;
        if (Debug()) std::cout << what << level << '\n';
    }
    void Error(int severity, const VString& text) { node_->AddPError(severity, text); }
    DovArgSlot* Slot(int i) const { return i < node_->NumArgs() ? node_->ArgSlots(i) : nullptr; }
    DovExpr* Arg(int i) const { return DovArgOrNull(node_, i); }
    // At the start of a line, the items of uninterpreted text (the words
    // of a syntax error or of an EXEC block) are not padded to the column
    // of the first: the line end parts them already, and a line padded
    // for an item that prints nothing there (a blank, which a line end
    // leaves out, after a comment line or a blank line of the text) would
    // stand as a line of blanks alone and read back as one more element
    // of the text.
    bool TextItemAtLineStart() const { return Col() == 0 && node_->Oper() == EX_EXEC_TOKEN_LIST; }
    // An item of uninterpreted text that the source wrote glued to the item
    // in front of it (`S9(18)`, `A(1)`), the argument `reader` prints next:
    // it is not padded to the column of the first either. The items of such
    // text take the source's columns, so one that goes to a line of its own
    // (its column lies left of the text printed) is followed by the rest
    // of its word on that line; padded, each would stand apart from the
    // one before, start a line again, and read back as words of their own.
    bool GluedTextItem(TemplateReader reader) const {
        if (node_->Oper() != EX_EXEC_TOKEN_LIST || !reader.Next()) return false;
        const TemplateItem& item = reader.Item();
        if (item.kind != TemplateItem::kArg || item.index < 1) return false;
        const DovToken* before = PlacedWord(Arg(item.index - 1));
        const DovToken* self = PlacedWord(Arg(item.index));
        return before && self && before->End() == self->Beg();
    }
    // The one token with a source position of an item of uninterpreted
    // text, or null.
    static const DovToken* PlacedWord(const DovExpr* item) {
        if (!item || item->Oper() != TOKEN_STRING) return nullptr;
        const DovToken* only = nullptr;
        for (const DovToken* t : item->Tokens()) {
            if (!DovPosnGiven(t->Beg())) continue;
            if (only) return nullptr;
            only = t;
        }
        return only;
    }
    // Blanks up to 0-based column `target`.
    void PadTo(int target) {
        // At the start of a line the next character is indented first.
        if (Col() == 0 && IndentPos(DovPrinting.g_xs) >= target) return;
        while (Col() < target) {
            const int before = Col();
            Out(' ');
            if (Col() <= before) break;
        }
    }
    char Tokens(DovTokenList& tokens, int* ended);
    char EndsAfterArgument(int index);
    void LeftOutWords(int index, const DovTokenList& tokens, const DovToken* word);
    // Whether the template ends in a tail, which prints the node's own list.
    bool HasTail() const {
        TemplateReader reader(tmpl_, node_->NumArgs());
        while (reader.Next())
            if (reader.Item().kind == TemplateItem::kTail) return true;
        return false;
    }
    char TextAfter(int index, const DovTokenList& tokens, const DovToken* word);
    char PrintHeldEnds();
    char PrintArg(int index) {
        DovExpr* arg = Arg(index);
        if (!arg) return 0;
        if (char rc = PrintHeldEnds()) return rc;
        if (!length_ && DovBeforePrintArgument)
            if (char rc = DovBeforePrintArgument(node_, index)) return rc;
        // A last argument of no tokens (END-PERFORM, whose word the node's
        // own list holds) writes the first of the words after the
        // arguments: text that ends before them ends before it.
        const bool ownWords = !length_ && OwnWordsArg(index);
        if (ownWords)
            if (char rc = AfterLastArgument(index)) return rc;
        if (char rc = DovPrintArgument(arg, length_ ? 1 : 0, index == 0 && askBelow_ ? 1 : 0)) return rc;
        if (char rc = EndsAfterArgument(index)) return rc;
        if (char rc = leftOver_.empty() ? 0 : PrintLeftOver(index, nullptr)) return rc;
        return ownWords ? 0 : AfterLastArgument(index);
    }
    // Argument `index` is a keyword node with no token anywhere (its slot's
    // list, its own): the template writes its word, which the node's own
    // list holds.
    bool OwnWordsArg(int index) const {
        const DovExpr* arg = Arg(index);
        const DovArgSlot* slot = Slot(index);
        return Present(arg) && slot && slot->tokens.IsEmpty() && !arg->IsTerminal() && arg->NumArgs() == 0 &&
               arg->Tokens().IsEmpty();
    }
    // The words after the node's arguments are the template's own; a hook
    // may end there text that ends before them (a member whose end stands
    // in front of END-EXEC among the node's own tokens).
    char AfterLastArgument(int index) {
        if (length_ || !attached_ || ownAtStart_ || !DovAfterPrintArguments || node_->Tokens().IsEmpty()) return 0;
        for (int i = index + 1; i < node_->NumArgs(); ++i)
            if (Present(Arg(i))) return 0;
        if (HasTail()) return 0;
        return DovAfterPrintArguments(node_);
    }
    // Width of subdivision `i` as the last length pass measured it.
    int Width(int i) const {
        return node_->SubdivWidth(i);
    }
    void EndSubdivision() {
        widths_.push_back(Col() - subStart_);
        subStart_ = Col();
    }
    void LineEnd();
    char BreakPoint(char c);
    char Control(char c);
    char KeptWords();
    bool SlotsHoldKeptWords() const;
    bool KeptWordsLast() const;
    bool OwnKeptWordsWithLeftOver(const DovTokenList& tokens, int after) const;
    bool KeptWordsAheadOfPeriod() const;
    char KeptWordsBehindCommand(int index);
    void FindLeadingKeptWords(DovTokenList& tokens);
    void FindKeptWordsAheadOfMembers(DovTokenList& tokens);
    void PlanLeftOver(const char* tmpl, DovTokenList* atStart);
    char PrintLeftOver(int after, DovTokenList* atStart);
    DovTxtPosn ArgStart(int i) const {
        const DovTxtPosn word = FirstWordPosn(Slot(i)->tokens);
        return word.IsNull() ? DovSrcPosnBeg(Arg(i)) : word;
    }
    bool InFront(const DovTxtPosn& at, const DovTokenList* except) const;
    DovExprOper* node_;
    bool length_;
    bool breakRequest_;
    bool attached_;  // print the attached tokens (print pass only)
    int mark_;
    int entryCol_;
    int entryLevel_;
    const char* tmpl_ = "";  // the template's body, as Run reads it
    bool forced_ = false;
    bool askBelow_ = false;
    bool inCond_ = false;
    bool ignoreBreak_ = false;
    bool lineEnd_ = false;
    bool keptDone_ = false;  // the kept words were printed before the tail
    // The node's period in its own list with words kept as text behind it
    // (text the parse refused after the node's end: its paragraph written
    // again): those words print behind the period the tail writes, where
    // the source has them.
    const DovToken* keptBehind_ = nullptr;
    const DovToken* KeptBehindPeriod() const;
    char KeptWordsBehindPeriod();
    int subIndex_ = 0;
    int subStart_;
    TemplateRun* outer_ = nullptr;
    std::vector<int> widths_;
    // Comments that the template would leave out or print after text that
    // the source has behind them (PlanLeftOver): a token list with the place
    // of its first comment and the argument after whose part it is printed
    // (-1: in front of the node's text). `from` is the list that the
    // comments in front of its first word were taken from into `taken` for
    // the run (they go back when it ends); null for a list printed whole.
    struct LeftOver {
        DovTokenList* tokens;
        DovTokenList* from;
        std::unique_ptr<DovTokenList> taken;
        DovTxtPosn at;
        int after;
        bool printed;
    };
    std::vector<LeftOver> leftOver_;
    bool ownAtStart_ = false;        // the node's own tokens were printed in front of its text
    // The words kept as text that the list printed in front of the node's
    // text holds in front of the node's first word (text the parse refused
    // before the node's keywords), up to the last of them: they print there,
    // in their order with the members' ends among them, not with the
    // node's other kept words after its text.
    DovTokenList* keptLead_ = nullptr;
    const DovToken* keptLeadLast_ = nullptr;
    bool keptLeadPrinted_ = false;
    // Token lists whose tokens from a member's end on wait for the words
    // the template writes for the list's words in front of that end (Tokens).
    // `words`: how many of the list's words stand in front of the end, the
    // count of words the template writes before the end prints.
    // `range`: for an end held apart from its list (HoldEndsAhead), the
    // index of its range in `apart_`; -1 for one held in the list in front
    // of whose words it stands.
    struct HeldEnd {
        DovTokenList* tokens;
        const DovToken* end;
        int words;
        int range = -1;
        const DovToken* until = nullptr;  // the next end held in the list, which its tokens print up to
    };
    std::vector<HeldEnd> heldEnds_;
    // Members read as text whose first word the template's own text writes
    // (TextAfter): the list after the argument, the COPY word of the
    // member's statement and how many of the template's words are still to
    // be written before that one.
    struct PendingOpen {
        const DovTokenList* tokens;
        const DovToken* copyWord;
        int words;
    };
    std::vector<PendingOpen> pendingOpens_;
    bool CountingWords() const { return !heldEnds_.empty() || !pendingOpens_.empty(); }
    // Runs of a list's tokens, from `from` through `through`, printed apart
    // from the list where the template has written the words in front of
    // them (HoldEndsAhead); the list's print passes over them, before and
    // after.
    struct ApartRange {
        DovTokenList* tokens;
        const DovToken* from;
        const DovToken* through;
    };
    std::vector<ApartRange> apart_;
    bool HasApart(const DovTokenList& tokens) const {
        for (const ApartRange& r : apart_)
            if (r.tokens == &tokens) return true;
        return false;
    }
    char PrintApart(DovTokenList& tokens, const ApartRange* only, int* ended);
    std::vector<DovTokenList*> ListsAhead(TemplateReader reader);
    std::vector<std::string> WordsAhead(TemplateReader reader, int* stop = nullptr) const;
    char HoldEndsAhead(const TemplateReader& reader, const DovTokenList* inFront);
    char HoldEndsBehindLeadingWords(const TemplateReader& reader);
    void OpenMembersBehindOwnWords(const TemplateReader& reader);
    bool inWord_ = false;  // a word of the template's own text is being written
    // Where the template's own text that follows the token list being
    // printed starts (it runs up to the next argument or conditional): a
    // reader at that place, or the text of a tail; neither when unknown.
    const TemplateReader* segmentAt_ = nullptr;
    const char* tailFrom_ = nullptr;
    const char* tailTo_ = nullptr;
    // The template's place right after the argument being printed.
    const TemplateReader* argAt_ = nullptr;
    char TemplateChar(char c, const TemplateReader* ahead = nullptr);
    char WordWritten();
    std::int64_t commentsEnd_ = -1;  // the character count where left-over comments ended their line
};

// The ends of members (printed into copybook files of their own) that
// stand behind a word of their member in `tokens`, or the COPY word of a
// statement read as text behind a word of its own file or of a member
// printed as text into its output (WORKING-STORAGE COPY M. SECTION.; STOP,
// the end of a member that began in the statement in front, then COPY M.
// with M of no word, then RUN), in the order of the list, each with the
// words in front of it. The template writes those words (a clause's keyword, PROCEDURE of
// a division header) after the list's tokens, so the member's output must
// stay open, or the statement wait, until they are written. A statement
// whose member's words go on in the list (IDENTIFICATION COPY M. with M
// holding DIVISION) opens the member there, whose end behind its words
// follows.
struct EndBehindWords {
    const DovToken* end;
    std::vector<const DovToken*> words;
};
std::vector<EndBehindWords> EndsBehindWords(const DovTokenList& tokens) {
    std::vector<EndBehindWords> ends;
    const DovPrintState& st = DovPrinting;
    if (DovPrintSettings().gen_src || st.copyDir.IsEmpty()) return ends;
    const DovToken* word = nullptr;
    const DovToken* copyWord = nullptr;  // a COPY statement read as text runs up to its period
    std::vector<const DovToken*> words;
    for (const DovToken* t : tokens) {
        if (t->Beg().IsNull()) continue;
        const bool sameFile = word && word->Beg().FileIndex() == t->Beg().FileIndex();
        if (t->code == SEP_COPY_EOF) {
            if (sameFile && (st.currentLevel >= 2 || !ends.empty())) ends.push_back({t, words});
            continue;
        }
        if (IsComment(t->code) || t->code == SEP_SPACE || t->code == PRESERVED_SPACE || t->code == SEP_EOF) continue;
        if (copyWord) {
            // The statement's words are no words the template writes.
            if (t->code == SEP_DOT && t->Beg().FileIndex() == copyWord->Beg().FileIndex()) copyWord = nullptr;
            continue;
        }
        if (t->code == TK_COPY) {
            // Behind a word of its own file, or of a member printed as the
            // text it is into that file's output (a member that begins in
            // the statement in front and ends behind STOP).
            if (sameFile || (word && st.foldedCopies.PrintedIn(static_cast<int>(word->Beg().FileIndex())) ==
                                         st.foldedCopies.PrintedIn(static_cast<int>(t->Beg().FileIndex()))))
                ends.push_back({t, words});
            copyWord = t;
            word = nullptr;
            continue;
        }
        word = t;
        words.push_back(t);
    }
    return ends;
}

// A character of the template's own text that stands as a word of its own.
bool PunctuationWord(char c) { return c == '.' || c == ',' || c == ';' || c == '(' || c == ')' || c == ':'; }

// Adds the words of the template's own characters `c` to `words`.
void AddTemplateChar(char c, bool& inWord, std::vector<std::string>& words) {
    if (c == ' ' || PunctuationWord(c)) {
        inWord = false;
        if (c != ' ') words.emplace_back(1, c);
        return;
    }
    if (!inWord) words.emplace_back();
    inWord = true;
    words.back() += c;
}

// The words of the template's own text from `reader`'s place to the next
// argument, conditional or tail.
std::vector<std::string> SegmentWords(TemplateReader reader) {
    std::vector<std::string> words;
    bool inWord = false;
    while (reader.Next()) {
        const TemplateItem& item = reader.Item();
        if (item.kind == TemplateItem::kChar || item.kind == TemplateItem::kEscape)
            AddTemplateChar(item.ch, inWord, words);
        else if (item.kind == TemplateItem::kControl)
            inWord = false;
        else
            break;
    }
    return words;
}

// Moves the tokens of `tokens` in front of `stop` (and `stop` itself when
// `through`) to the end of `head`, for printing apart from the rest.
void TakeFront(DovTokenList& tokens, const DovToken* stop, bool through, DovTokenList& head) {
    while (DovToken* t = tokens.First()) {
        if (t == stop && !through) break;
        DovToken* taken = tokens.PopFront();
        head.AppendToken(taken);
        if (t == stop) break;
    }
}

// The count of the template's words, of `segment`, written up to the one
// that stands for the last of `words` (the words of the text in front of an
// end) it writes: an optional word it leaves out stands for nothing, and a
// word an enclosing template wrote (STOP in front of RUN) for none. A
// keyword pair read as one token whose second word stands behind the end
// (INPUT-OUTPUT COPY M. SECTION.) is its first word there. 0 when none.
int TemplateWordFor(const std::vector<const DovToken*>& words, const std::vector<std::string>& segment) {
    for (std::size_t w = words.size(); w-- > 0;) {
        const VString text = DovTokenSpelling(*words[w]);
        for (std::size_t k = 0; k < segment.size(); ++k)
            if (DovTemplateWordFor(segment[k].c_str(), text)) return static_cast<int>(k) + 1;
    }
    return 0;
}

// The attached tokens of a list. Where a member's end stands behind a word
// of the list, only the tokens in front of the end print now; the rest
// waits until the template has written the words (PrintHeldEnds, before
// the next argument or at the end of the node).
char TemplateRun::Tokens(DovTokenList& tokens, int* ended) {
    int dummy = 0;
    if (!ended) ended = &dummy;
    if (!keptLead_) FindKeptWordsAheadOfMembers(tokens);
    if (&tokens == keptLead_ && !keptLeadPrinted_) {
        keptLeadPrinted_ = true;
        DovTokenList head;
        TakeFront(tokens, keptLeadLast_, true, head);
        char rc = DovPrintLeadingKeptWords(head, ended);
        // The node's text follows them on their line where the source has
        // its first word there, else on the next line.
        if (rc == 0 && Col() > 0 && DovPrinting.lastChar != ' ') {
            const DovTxtPosn next = FirstWordPosn(tokens);
            const DovTxtPosn& at = keptLeadLast_->End();
            if (DovPosnGiven(next) && DovPosnGiven(at) && next.FileIndex() == at.FileIndex() && next.Line() == at.Line())
                Out(' ');
            else
                PrintChar('\n', 0, 0);
        }
        if (rc == 0 && !tokens.IsEmpty()) rc = Tokens(tokens, ended);
        tokens.PrependList(head);
        return rc;
    }
    if (HasApart(tokens)) return PrintApart(tokens, nullptr, ended);
    const std::vector<EndBehindWords> ends =
        attached_ && (segmentAt_ || tailFrom_) ? EndsBehindWords(tokens) : std::vector<EndBehindWords>();
    std::vector<std::string> segment;
    if (!ends.empty() && segmentAt_) {
        segment = SegmentWords(*segmentAt_);
    } else if (!ends.empty()) {
        bool inWord = false;
        for (const char* t = tailFrom_; t < tailTo_; ++t) AddTemplateChar(*t, inWord, segment);
    }
    // Each end waits for the template's word that stands for the last word
    // in front of it; an end the template's words do not tell waits with
    // the one before it.
    std::vector<HeldEnd> held;
    for (const EndBehindWords& e : ends) {
        const int upTo = TemplateWordFor(e.words, segment);
        if (upTo == 0 || (!held.empty() && upTo < held.back().words)) break;
        if (!held.empty()) held.back().until = e.end;
        held.push_back({&tokens, e.end, upTo});
    }
    if (held.empty()) return DovPrintAttachedTokens(tokens, ended);
    DovTokenList head;
    TakeFront(tokens, held.front().end, false, head);
    const char rc = DovPrintAttachedTokens(head, ended);
    tokens.PrependList(head);
    heldEnds_.insert(heldEnds_.end(), held.begin(), held.end());
    return rc;
}

// A word of the template's text is written: a held end whose words are all
// written prints, with the ends held before it.
char TemplateRun::WordWritten() {
    inWord_ = false;
    for (std::size_t i = 0; i < pendingOpens_.size();) {
        if (--pendingOpens_[i].words > 0) {
            ++i;
            continue;
        }
        const PendingOpen open = pendingOpens_[i];
        pendingOpens_.erase(pendingOpens_.begin() + static_cast<std::ptrdiff_t>(i));
        if (char rc = DovTextAfterArgument(*open.tokens, open.copyWord, 1)) return rc;
    }
    std::size_t due = 0;
    for (std::size_t i = 0; i < heldEnds_.size(); ++i)
        if (--heldEnds_[i].words <= 0) due = i + 1;
    if (due == 0) return 0;
    std::vector<HeldEnd> later(heldEnds_.begin() + static_cast<std::ptrdiff_t>(due), heldEnds_.end());
    heldEnds_.resize(due);
    const char rc = PrintHeldEnds();
    heldEnds_ = later;
    return rc;
}

// Writes a character of the template's own text, keeping count of its
// words while an end is held.
char TemplateRun::TemplateChar(char c, const TemplateReader* ahead) {
    if (CountingWords()) {
        const bool apart = c == ' ' || PunctuationWord(c);
        if (apart && inWord_)
            if (char rc = WordWritten()) return rc;
        if (!apart) inWord_ = true;
    }
    // The including file's line, taken up where a member closed inside the
    // node, ends in place of the blank in front of a word of the template
    // (`ahead`) that would pass the right margin.
    if (c == ' ' && ahead && !length_ && Col() > 0 && DovResumeAfterCopybook == DovPrinting.charCount) {
        TemplateReader reader = *ahead;
        int len = 0;
        while (reader.Next() && reader.Item().kind == TemplateItem::kChar && reader.Item().ch != ' ') ++len;
        if (len > 0 && Col() + 1 + len >= Margin()) {
            PrintChar('\n', 0, 0);
            return 0;
        }
    }
    Out(c);
    if (CountingWords() && PunctuationWord(c)) return WordWritten();
    return 0;
}

// After argument `index`: the ends of members that the text after the
// argument begins with (the tokens of the next slot, or the node's own
// after its last slot). The template may write that text's words (a
// paragraph's period, SECTION) before it prints the list, which would put
// them in the member.
char TemplateRun::EndsAfterArgument(int index) {
    const DovPrintState& st = DovPrinting;
    if (!attached_ || DovPrintSettings().gen_src || st.copyDir.IsEmpty()) return 0;
    // The ends a list begins with (the last of them), and the word after.
    const auto scan = [](const DovTokenList& list, const DovToken*& last, const DovToken*& word) {
        last = word = nullptr;
        for (const DovToken* t : list) {
            if (t->code == SEP_SPACE || t->code == PRESERVED_SPACE) continue;
            if (t->code != SEP_COPY_EOF || t->Beg().IsNull()) {
                if (!IsComment(t->code) && t->code != SEP_EOF && !t->Beg().IsNull()) word = t;
                break;
            }
            last = t;
        }
    };
    DovTokenList* tokens = index + 1 < node_->NumArgs() ? &Slot(index + 1)->tokens : &node_->Tokens();
    const DovToken* last = nullptr;
    const DovToken* word = nullptr;
    scan(*tokens, last, word);
    // The next argument is absent and its list empty: the text after the
    // argument goes on in the first list after it that holds a token (an
    // absent argument's, the next present one's, or the node's own), and
    // ends that list begins with end the member there.
    if (tokens->IsEmpty() && st.currentLevel >= 2) {
        DovTokenList* later = nullptr;
        for (int i = index + 1; i < node_->NumArgs() && !later; ++i)
            if (!Slot(i)->tokens.IsEmpty() || Present(Arg(i))) later = &Slot(i)->tokens;
        if (!later) later = &node_->Tokens();
        const DovToken* laterLast = nullptr;
        const DovToken* laterWord = nullptr;
        scan(*later, laterLast, laterWord);
        if (laterLast) {
            tokens = later;
            last = laterLast;
            word = laterWord;
        }
    }
    if (!last || st.currentLevel < 2) return TextAfter(index, *tokens, word);
    DovTokenList head;
    TakeFront(*tokens, last, true, head);
    int ended = 0;
    const int open = st.currentLevel;
    const char rc = DovPrintAttachedTokens(head, &ended);
    tokens->PrependList(head);
    if (rc) return rc;
    if (st.currentLevel < open) LeftOutWords(index, *tokens, word);
    return TextAfter(index, *tokens, word);
}

// The words from `word` on in `tokens`, the list after argument `index`
// behind the end of a member whose output just closed there, where the
// template writes none of them: the list is an absent argument's, or the
// node's own with no tail, and the template writes no word of its own up
// to the next argument present. They are keywords it leaves out (RECORD
// of DELETE F RECORD). Printed as the source has them, behind the member's
// end, they keep the end inside the statement when the text is read again,
// as the program had it; left out, the end would follow the statement.
void TemplateRun::LeftOutWords(int index, const DovTokenList& tokens, const DovToken* word) {
    if (!word || !argAt_) return;
    // The list's argument, the number of arguments for the node's own.
    int of = index + 1;
    while (of < node_->NumArgs() && &Slot(of)->tokens != &tokens) ++of;
    if (of < node_->NumArgs() ? Present(Arg(of)) : HasTail()) return;
    int stop = 0;
    if (!WordsAhead(*argAt_, &stop).empty() || stop < of) return;
    // A word the template writes anywhere (in a later argument's part) is
    // left to it.
    std::vector<std::string> own;
    bool inWord = false;
    TemplateReader reader(tmpl_, node_->NumArgs());
    while (reader.Next()) {
        const TemplateItem& item = reader.Item();
        if (item.kind == TemplateItem::kChar || item.kind == TemplateItem::kEscape)
            AddTemplateChar(item.ch, inWord, own);
        else
            inWord = false;
    }
    bool from = false;
    for (const DovToken* t : tokens) {
        from = from || t == word;
        if (!from || t->code == SEP_SPACE || t->code == PRESERVED_SPACE) continue;
        if (t->grammarIndex == 0 || t->IsSeparator() || t->code == PRESERVED_STRING || t->Beg().IsNull()) return;
        const VString text = DovTokenSpelling(*t);
        for (const std::string& w : own)
            if (DovTemplateWordFor(w.c_str(), text)) return;
        if (Col() > 0 && DovPrinting.lastChar != ' ') {
            if (Col() + 1 + text.Len() >= Margin())
                PrintChar('\n', 0, 0);
            else
                Out(' ');
        }
        for (int i = 0; i < text.Len(); ++i) Out(text.CStr()[i]);
    }
}


// The COPY word of a member read as text whose first word stands in one of
// `lists` (the text after an argument, in order, behind the statement's
// words) as a word the template writes of its own (`own`, WordsAhead)
// before it prints them: a section's or paragraph's period. `at` receives
// how many of the template's words come before it, `list` the list that
// holds it. Null when there is none, or the lists' words are not the
// template's.
const DovToken* MemberWordOwned(const std::vector<const DovTokenList*>& lists, const std::vector<std::string>& own,
                                int& at, const DovTokenList*& list) {
    DovFoldedCopies& folded = DovPrinting.foldedCopies;
    if (folded.Empty()) return nullptr;
    std::size_t k = 0;
    const DovToken* inStatement = nullptr;  // the COPY word of the statement being passed
    const DovToken* statement = nullptr;    // ... of the statement passed last
    for (const DovTokenList* tokens : lists) {
        for (const DovToken* t : *tokens) {
            if (t->Beg().IsNull() || IsComment(t->code) || t->code == SEP_SPACE || t->code == PRESERVED_SPACE ||
                t->code == SEP_COPY_EOF || t->code == SEP_EOF)
                continue;
            if (inStatement) {
                if (t->code == SEP_DOT && t->Beg().FileIndex() == inStatement->Beg().FileIndex()) inStatement = nullptr;
                continue;
            }
            if (t->code == TK_COPY) {
                inStatement = statement = t;
                continue;
            }
            if (k >= own.size() || !DovTemplateWordFor(own[k].c_str(), DovTokenText(*t))) return nullptr;
            if (const DovFoldedCopy* c = statement ? folded.UnopenedWithCopyWord(statement) : nullptr)
                if (c->firstWord == t) {
                    at = static_cast<int>(k);
                    list = tokens;
                    return statement;
                }
            ++k;
        }
    }
    return nullptr;
}

// The text after argument `index`, `tokens`, whose first word is `word`: a
// member read as text whose first word the template writes next of its
// own opens now, one whose first word it writes after words of its own
// opens when they are written. The words may stand in the lists of the
// absent arguments the template skips, and of the argument it prints next.
char TemplateRun::TextAfter(int index, const DovTokenList& tokens, const DovToken* word) {
    if (!DovTextAfterArgument) return 0;
    int at = -1;
    const DovToken* copyWord = nullptr;
    const DovTokenList* list = nullptr;
    if (argAt_ && !DovPrinting.foldedCopies.Empty()) {
        int stop = 0;
        const std::vector<std::string> own = WordsAhead(*argAt_, &stop);
        std::vector<const DovTokenList*> lists;
        for (int i = index + 1; i <= stop && i < node_->NumArgs(); ++i) lists.push_back(&Slot(i)->tokens);
        if (stop >= node_->NumArgs()) lists.push_back(&node_->Tokens());
        copyWord = own.empty() ? nullptr : MemberWordOwned(lists, own, at, list);
    }
    if (copyWord && at > 0) {
        pendingOpens_.push_back({list, copyWord, at});
        if (char rc = DovTextAfterArgument(*list, copyWord, 2)) return rc;
    }
    if (copyWord && at == 0 && copyWord != word) return DovTextAfterArgument(*list, copyWord, 1);
    return word ? DovTextAfterArgument(tokens, word, copyWord == word && at == 0 ? 1 : 0) : 0;
}

char TemplateRun::PrintHeldEnds() {
    inWord_ = false;
    if (heldEnds_.empty()) return 0;
    std::vector<HeldEnd> held;
    held.swap(heldEnds_);
    for (const HeldEnd& h : held) {
        if (h.range >= 0) {
            const ApartRange& range = apart_[static_cast<std::size_t>(h.range)];
            if (h.end->code == TK_COPY && DovOpenCopyReadAsText)
                if (char rc = DovOpenCopyReadAsText(*h.end)) return rc;
            int ended = 0;
            if (char rc = PrintApart(*range.tokens, &range, &ended)) return rc;
            continue;
        }
        // A COPY statement read as text whose member's first word the
        // template writes next opens the member.
        if (h.end->code == TK_COPY && DovOpenCopyReadAsText)
            if (char rc = DovOpenCopyReadAsText(*h.end)) return rc;
        DovTokenList head, tail;
        TakeFront(*h.tokens, h.end, false, head);
        if (h.until) {
            DovTokenList mid;
            TakeFront(*h.tokens, h.until, false, mid);
            tail.AppendList(*h.tokens);
            h.tokens->AppendList(mid);
        }
        int ended = 0;
        const char rc = DovPrintAttachedTokens(*h.tokens, &ended);
        h.tokens->PrependList(head);
        h.tokens->AppendList(tail);
        if (rc) return rc;
    }
    return 0;
}

// Prints the tokens of `tokens` that no range printed apart holds, or, with
// `only`, the tokens of that range alone, and leaves the list whole. The
// list printed is the list itself (a COPY statement read as text knows the
// list that holds its words).
char TemplateRun::PrintApart(DovTokenList& tokens, const ApartRange* only, int* ended) {
    std::vector<DovToken*> all;
    while (DovToken* t = tokens.PopFront()) all.push_back(t);
    const ApartRange* in = nullptr;
    for (DovToken* t : all) {
        if (!in)
            for (const ApartRange& r : apart_)
                if (r.tokens == &tokens && r.from == t) in = &r;
        if ((in != nullptr) == (only != nullptr) && (!only || in == only)) {
            DovToken* taken = t;
            tokens.AppendToken(taken);
        }
        if (in && in->through == t) in = nullptr;
    }
    const char rc = DovPrintAttachedTokens(tokens, ended);
    while (tokens.PopFront()) {
    }
    for (DovToken* t : all) tokens.AppendToken(t);
    return rc;
}

// The token lists whose words the template writes as text of its own from
// `reader`'s place up to the next argument present, in the order it reads
// them: those of the absent arguments whose parts it passes over, and that
// argument's (which it prints in front of the argument), or, where none is
// left, the node's own.
std::vector<DovTokenList*> TemplateRun::ListsAhead(TemplateReader reader) {
    std::vector<DovTokenList*> lists;
    while (reader.Next()) {
        const TemplateItem& item = reader.Item();
        if (item.kind == TemplateItem::kTail) break;
        if (item.kind == TemplateItem::kElse) {
            if (!reader.SkipPart(true)) break;
            continue;
        }
        const bool arg = item.kind == TemplateItem::kArg || (item.kind == TemplateItem::kCondOpen && item.hasArg);
        if (!arg || item.index < 0) continue;
        lists.push_back(&Slot(item.index)->tokens);
        if (Present(Arg(item.index))) return lists;
        if (item.kind == TemplateItem::kCondOpen && !reader.SkipPart(false)) break;
    }
    lists.push_back(&node_->Tokens());
    return lists;
}

// The words of the template's own text from `reader`'s place up to the
// next argument present or the tail, the parts of absent arguments passed
// over as the print passes over them (a section's period after its absent
// segment number). `stop`, when given, receives the index of the argument
// it stops at, or the number of arguments when none follows.
std::vector<std::string> TemplateRun::WordsAhead(TemplateReader reader, int* stop) const {
    std::vector<std::string> words;
    bool inWord = false;
    if (stop) *stop = node_->NumArgs();
    const auto stopAt = [stop](const TemplateItem& item) {
        if (stop && item.index >= 0) *stop = item.index;
    };
    while (reader.Next()) {
        const TemplateItem& item = reader.Item();
        switch (item.kind) {
            case TemplateItem::kChar:
            case TemplateItem::kEscape:
                AddTemplateChar(item.ch, inWord, words);
                break;
            case TemplateItem::kControl:
            case TemplateItem::kColumn:
            case TemplateItem::kTab:
                inWord = false;
                break;
            case TemplateItem::kClose:
            case TemplateItem::kRegister:
                break;
            case TemplateItem::kElse:
                // The part of an argument present ended: the rest of its
                // conditional is not printed.
                if (!reader.SkipPart(true)) return words;
                break;
            case TemplateItem::kCondOpen:
                if (!item.hasArg || item.index < 0 || Present(Arg(item.index))) {
                    if (item.hasArg) stopAt(item);
                    return words;
                }
                inWord = false;
                if (!reader.SkipPart(false)) {
                    stopAt(item);
                    return words;
                }
                break;
            case TemplateItem::kArg:
                stopAt(item);
                return words;
            default:  // the tail
                return words;
        }
    }
    return words;
}

// Printed through the templates into copybook files: the ends that stand
// behind words the template writes as text of its own, in lists that it
// prints after it has written those words and the text after them (a
// header's period), or never (the slot of an absent argument). Such an end
// is the end of the member being written (a member that holds MAIN
// SECTION, the period after its COPY statement), the COPY statement of a
// member that holds no word (PROCEDURE DIVISION COPY M. .), or a COPY
// statement read as text whose member's first word the template writes
// (MAIN COPY M. with M holding SECTION.), which opens the member. Each
// prints apart from its list, with the comments in front of it there, where
// the template has written the word in front of it, or at once where no
// word of the text stands between it and the argument printed last; the
// list's print passes over them. `reader` is the template's place; `inFront`
// the list printed in front of the node's text where nothing of it is
// printed yet (null after an argument), whose words count, and whose ends
// wait for the template's words as it prints (Tokens).
char TemplateRun::HoldEndsAhead(const TemplateReader& reader, const DovTokenList* inFront) {
    const DovPrintState& st = DovPrinting;
    if (!attached_ || DovPrintSettings().gen_src || st.copyDir.IsEmpty()) return 0;
    const std::vector<DovTokenList*> lists = ListsAhead(reader);
    std::vector<const DovToken*> words;
    std::vector<std::string> segment;
    bool segmentRead = false;
    int lastUpTo = 0;
    int opened = -1;  // the member's file a COPY statement held here opens
    // A COPY statement read as text runs up to its period; a range held
    // runs up to its last token.
    const DovToken* statement = nullptr;
    const DovToken* skipTo = nullptr;
    // Where the lists ahead hold the first word of `copy`'s member.
    auto firstWordAhead = [&](const DovFoldedCopy& copy) {
        for (const DovTokenList* list : lists)
            for (const DovToken* t : *list)
                if (t == copy.firstWord) return true;
        return false;
    };
    for (DovTokenList* list : lists) {
        if (HasApart(*list)) return 0;
        const DovToken* rangeFrom = list->First();
        bool startNext = false;
        for (const DovToken* t : *list) {
            if (startNext) rangeFrom = t;
            startNext = false;
            if (skipTo) {
                if (t == skipTo) {
                    skipTo = nullptr;
                    startNext = true;
                }
                continue;
            }
            if (!DovPosnGiven(t->Beg()) || IsComment(t->code) || t->code == SEP_SPACE || t->code == PRESERVED_SPACE ||
                t->code == SEP_EOF)
                continue;
            const int file = static_cast<int>(t->Beg().FileIndex());
            const bool behind = !words.empty() && static_cast<int>(words.back()->Beg().FileIndex()) == file;
            const DovToken* through = nullptr;
            if (statement) {
                if (t->code == SEP_DOT && file == static_cast<int>(statement->Beg().FileIndex())) statement = nullptr;
                continue;
            }
            if (t->code == SEP_COPY_EOF) {
                const bool writing = opened == file || (st.currentLevel >= 2 && st.currentLevel <= kDovPrintCopyLevels &&
                                                        st.copyLevels[st.currentLevel - 1].srcFile == file);
                if (list == inFront || !writing || (!behind && (!words.empty() || inFront))) continue;
                through = t;
            } else if (t->code == TK_COPY) {
                const DovFoldedCopy* copy = DovPrinting.foldedCopies.UnopenedWithCopyWord(t);
                const bool wordless = copy && copy->wordless && behind;
                const bool opens = copy && !copy->wordless && (behind || (words.empty() && !inFront)) &&
                                   firstWordAhead(*copy);
                if (list == inFront || (!wordless && !opens)) {
                    statement = t;
                    continue;
                }
                // The statement, and a wordless member's comments and end.
                const DovToken* end = wordless ? copy->endWord : nullptr;
                bool in = false;
                for (const DovToken* u : *list) {
                    in = in || u == t;
                    if (!in) continue;
                    through = u;
                    if (end ? u == end : u->code == SEP_DOT && static_cast<int>(u->Beg().FileIndex()) == file) break;
                }
                if (opens) opened = copy->file;
            } else {
                words.push_back(t);
                startNext = true;
                continue;
            }
            // The ends and COPY statements that follow with no word between
            // (members nested in the one that ends, or in one of no word)
            // go with it.
            bool after = false;
            const DovToken* inStatement = nullptr;
            for (const DovToken* u : *list) {
                if (!after) {
                    after = u == through;
                    continue;
                }
                if (inStatement) {
                    if (u->code == SEP_DOT && u->Beg().FileIndex() == inStatement->Beg().FileIndex()) {
                        through = u;
                        inStatement = nullptr;
                    }
                    continue;
                }
                if (IsComment(u->code) || u->code == SEP_SPACE || u->code == PRESERVED_SPACE) continue;
                if (!DovPosnGiven(u->Beg()) || (u->code != SEP_COPY_EOF && u->code != TK_COPY)) break;
                if (u->code == TK_COPY) inStatement = u;
                if (u->code == SEP_COPY_EOF) through = u;
            }
            int upTo = 0;
            if (!words.empty()) {
                if (!segmentRead) segment = WordsAhead(reader);
                segmentRead = true;
                upTo = TemplateWordFor(words, segment);
                if (upTo == 0 || upTo < lastUpTo) return 0;
            }
            apart_.push_back({list, rangeFrom, through});
            const int range = static_cast<int>(apart_.size()) - 1;
            if (upTo == 0) {
                // Nothing stands between the argument printed and the end.
                if (t->code == TK_COPY && DovOpenCopyReadAsText)
                    if (char rc = DovOpenCopyReadAsText(*t)) return rc;
                int ended = 0;
                if (char rc = PrintApart(*list, &apart_[static_cast<std::size_t>(range)], &ended)) return rc;
            } else {
                heldEnds_.push_back({list, t, upTo, range});
                lastUpTo = upTo;
            }
            if (through != t) {
                skipTo = through;
            } else {
                startNext = true;
            }
        }
    }
    return 0;
}

// At the node's start: the words the template writes of its own in front
// of its first argument may stand in the list of a later argument, which
// prints after that argument (STOP RUN: STOP sits with RUN behind the RUN
// child). The end of the member being written that stands right behind
// those words, the first of that list, prints apart once the template has
// written them, so that the child's text goes to the including file; so
// too the end of a member read as text that opens among those words (EXIT
// COPY M. with M holding PERFORM, then CYCLE). Only where the lists in
// front of the first argument hold no word, and the words in front of the
// end are the template's own, in order.
char TemplateRun::HoldEndsBehindLeadingWords(const TemplateReader& reader) {
    DovPrintState& st = DovPrinting;
    if (!attached_ || DovPrintSettings().gen_src || st.copyDir.IsEmpty()) return 0;
    const bool folded = !st.foldedCopies.Empty();
    if (!folded && (st.currentLevel < 2 || st.currentLevel > kDovPrintCopyLevels)) return 0;
    int stop = 0;
    const std::vector<std::string> own = WordsAhead(reader, &stop);
    if (own.empty() || stop >= node_->NumArgs()) return 0;
    auto isWord = [](const DovToken* t) {
        return DovPosnGiven(t->Beg()) && !IsComment(t->code) && t->code != SEP_SPACE && t->code != PRESERVED_SPACE &&
               t->code != SEP_EOF;
    };
    for (DovTokenList* list : ListsAhead(reader))
        for (const DovToken* t : *list)
            if (isWord(t)) return 0;
    // The lists of the absent arguments after it, up to that of the next
    // argument present (printed in front of it), or the node's own.
    std::vector<DovTokenList*> later;
    bool present = false;
    for (int i = stop + 1; i < node_->NumArgs() && !present; ++i) {
        later.push_back(&Slot(i)->tokens);
        present = Present(Arg(i));
    }
    if (!present) later.push_back(&node_->Tokens());
    // A COPY statement read as text in front of those words, whose member
    // begins with the first of them (a member that holds STOP, the program
    // going on with RUN): the member opens before the template writes it,
    // its comments in front of that word first, and its end is held as
    // below.
    // Members that begin with a COPY statement read as text in turn are
    // passed through to the innermost one.
    const DovToken* skipTo = nullptr;
    if (folded) {
        const DovToken* outer = nullptr;      // the first statement's COPY word
        const DovToken* statement = nullptr;  // ... the innermost's
        bool complete = false;
        for (DovTokenList* list : later) {
            bool done = false;
            for (const DovToken* t : *list) {
                if (!isWord(t)) continue;
                if (!statement) {
                    // The end of a member read as text in front of the
                    // statement (a member that held the sentence's period
                    // before it) is no word of the statement.
                    if (t->code == SEP_COPY_EOF) continue;
                    done = t->code != TK_COPY;
                    if (done) break;
                    outer = statement = t;
                    continue;
                }
                if (!complete) {
                    if (t->code == SEP_DOT && t->Beg().FileIndex() == statement->Beg().FileIndex()) {
                        complete = true;
                        skipTo = t;
                    }
                    continue;
                }
                const DovFoldedCopy* c = st.foldedCopies.UnopenedWithCopyWord(statement);
                done = true;
                if (!c || c->wordless || c->unopened || c->firstWord != t) {
                    skipTo = nullptr;
                    break;
                }
                if (t->code == TK_COPY) {
                    statement = t;
                    complete = false;
                    done = false;
                    continue;
                }
                if (!DovTemplateWordFor(own[0].c_str(), DovTokenSpelling(*t))) {
                    skipTo = nullptr;
                    break;
                }
                if (char rc = DovTextAfterArgument(*list, outer, 1)) return rc;
                break;
            }
            if (done) break;
        }
        const DovFoldedCopy* c = skipTo ? st.foldedCopies.WithCopyWord(statement) : nullptr;
        if (!c || !c->opened) skipTo = nullptr;
    }
    const bool inMember = st.currentLevel >= 2 && st.currentLevel <= kDovPrintCopyLevels;
    if (!inMember && !folded) return 0;
    int writing = inMember ? static_cast<int>(st.copyLevels[st.currentLevel - 1].srcFile) : -1;
    std::size_t k = 0;
    const DovToken* last = nullptr;
    const DovToken* inStatement = nullptr;  // the COPY word of such a statement, up to its period
    // The end of a member printed as the text it is inside the one written
    // stands right behind the last word: that member's text ended there,
    // and the written member's end may follow (STOP in the nested member,
    // its end, the written member's end, then RUN).
    bool nestedEnded = false;
    for (DovTokenList* list : later) {
        if (HasApart(*list)) return 0;
        bool afterLast = false;
        const DovToken* rangeFrom = nullptr;
        for (const DovToken* t : *list) {
            if (skipTo) {
                if (t == skipTo) skipTo = nullptr;
                continue;
            }
            if (afterLast && !rangeFrom) rangeFrom = t;
            if (!isWord(t)) continue;
            if (inStatement) {
                if (t->code == SEP_DOT && t->Beg().FileIndex() == inStatement->Beg().FileIndex()) inStatement = nullptr;
                continue;
            }
            // A COPY statement read as text behind some of the words, whose
            // member goes on with the next of them and ends behind it (EXIT
            // COPY M. with M holding PERFORM, then CYCLE): the member opens
            // once the words in front are written, and its end is held as
            // below, so that the argument's text goes to the including file.
            if (t->code == TK_COPY && last && k < own.size()) {
                const DovFoldedCopy* c = st.foldedCopies.UnopenedWithCopyWord(t);
                if (c && c->midStatement && c->endWord && c->firstWord &&
                    DovTemplateWordFor(own[k].c_str(), DovTokenSpelling(*c->firstWord))) {
                    writing = c->file;
                    inStatement = t;
                    continue;
                }
            }
            if (t->code == SEP_COPY_EOF) {
                // The end of a member nested in the one written, in front
                // of the node's words, closed its output before the node
                // (a member that holds EXIT, then a member that holds
                // SECTION, then STOP): no word of the node.
                if (!last && static_cast<int>(t->Beg().FileIndex()) != writing) continue;
                if (last && afterLast && static_cast<int>(t->Beg().FileIndex()) != writing &&
                    (nestedEnded || last->Beg().FileIndex() == t->Beg().FileIndex())) {
                    nestedEnded = true;
                    continue;
                }
                if (!last || !afterLast || static_cast<int>(t->Beg().FileIndex()) != writing ||
                    (!nestedEnded && last->Beg().FileIndex() != t->Beg().FileIndex()))
                    return 0;
                // The ends of members nested in it that follow with no word
                // between go with it, and so do the COPY statements of
                // members of no word that follow (a member of STOP, then an
                // empty member, then RUN): they print where they stand,
                // behind the words written.
                const DovToken* through = t;
                const DovToken* wordless = nullptr;  // such a statement's COPY word, until its member's end
                bool after = false;
                for (const DovToken* u : *list) {
                    if (!after) {
                        after = u == t;
                        continue;
                    }
                    if (IsComment(u->code) || u->code == SEP_SPACE || u->code == PRESERVED_SPACE) continue;
                    if (!DovPosnGiven(u->Beg())) break;
                    if (wordless) {
                        if (u->code == SEP_COPY_EOF && u->Beg().FileIndex() != wordless->Beg().FileIndex()) {
                            through = u;
                            wordless = nullptr;
                        }
                        continue;
                    }
                    if (WordlessCopyWord(*u)) {
                        wordless = u;
                        continue;
                    }
                    if (u->code != SEP_COPY_EOF) break;
                    through = u;
                }
                apart_.push_back({list, rangeFrom, through});
                heldEnds_.push_back({list, t, static_cast<int>(k), static_cast<int>(apart_.size()) - 1});
                return 0;
            }
            if (t->code == TK_COPY || k >= own.size() || !DovTemplateWordFor(own[k].c_str(), DovTokenSpelling(*t)))
                return 0;
            ++k;
            last = t;
            afterLast = true;
            nestedEnded = false;
            rangeFrom = nullptr;
        }
        afterLast = false;  // an end at the head of the next list is left to its list
    }
    return 0;
}

// At the node's start, printed through the templates into copybook files:
// a COPY statement read as text that stands in one of the node's lists
// behind words the template writes of its own in front of its first
// argument, whose member goes on with the statement's next word (STOP COPY
// M. with M holding RUN., EXIT COPY M. with M holding PROGRAM.). The
// statement prints, and opens the member's output, once the template has
// written those words, so that the words after them go into the member.
void TemplateRun::OpenMembersBehindOwnWords(const TemplateReader& reader) {
    DovPrintState& st = DovPrinting;
    if (!attached_ || DovPrintSettings().gen_src || st.copyDir.IsEmpty() || st.foldedCopies.Empty()) return;
    // Only the statement's own leading words (a phrase's keywords, LINE in
    // front of NUMBER, are no statement's).
    if (!DovIsStatementCode(node_->Oper())) return;
    std::vector<std::string> own;
    bool ownRead = false;
    auto look = [&](DovTokenList& list) {
        std::size_t k = 0;
        for (const DovToken* t : list) {
            if (!DovPosnGiven(t->Beg()) || IsComment(t->code) || t->code == SEP_SPACE ||
                t->code == PRESERVED_SPACE || t->code == SEP_EOF)
                continue;
            if (t->code == TK_COPY) {
                const DovFoldedCopy* c = st.foldedCopies.UnopenedWithCopyWord(t);
                if (!c || !c->midStatement || k == 0 || !c->firstWord) return false;
                // A member that begins with such a statement in turn: the
                // innermost member's first word.
                const DovToken* first = c->firstWord;
                for (std::size_t steps = 0; first->code == TK_COPY && steps < st.foldedCopies.All().size(); ++steps) {
                    const DovFoldedCopy* inner = st.foldedCopies.WithCopyWord(first);
                    if (!inner || !inner->midStatement || !inner->firstWord) return false;
                    first = inner->firstWord;
                }
                // The member's first word is the template's next word, or
                // the text of the argument that follows them.
                if (k < own.size() && !DovTemplateWordFor(own[k].c_str(), DovTokenSpelling(*first)))
                    return false;
                pendingOpens_.push_back({&list, t, static_cast<int>(k)});
                return true;
            }
            if (t->code == SEP_COPY_EOF) return false;
            if (!ownRead) own = WordsAhead(reader);
            ownRead = true;
            if (k >= own.size() || !DovTemplateWordFor(own[k].c_str(), DovTokenSpelling(*t))) return false;
            ++k;
        }
        return false;
    };
    for (int i = 0; i < node_->NumArgs(); ++i)
        if (DovArgSlot* slot = Slot(i))
            if (look(slot->tokens)) return;
    look(node_->Tokens());
}

void TemplateRun::LineEnd() {
    askBelow_ = false;
    if (length_) {
        if (!lineEnd_) {
            EndSubdivision();
            node_->SetPrintedLength(Col() - entryCol_);
        }
    }
    lineEnd_ = true;
}

char TemplateRun::BreakPoint(char c) {
    if (ignoreBreak_) {
        ignoreBreak_ = false;
        return 0;
    }
    if (length_) {
        if (lineEnd_) Error(MSG_ERR, "PrettyPrint: non-'\\n' separators after '\\n'");
        EndSubdivision();
        if (c != '!') Out(' ');
        subStart_ = Col();
        ++subIndex_;
        return 0;
    }
    const bool fits = Col() + Width(subIndex_ + 1) < Margin();
    switch (c) {
        case '|':
        case '&':
            if (Col() == 0) {
                Out(' ');
            } else if (forced_ || !fits) {
                Out('\n');
                SetLevel(entryLevel_ + (c == '|' ? 1 : 0), "==x=Gen_Xstart: ");
            } else {
                Out(' ');
            }
            break;
        case '%':
            if (Col() > 0 && !fits)
                Out('\n');
            else
                Out(' ');
            break;
        default:  // '!': only ends a subdivision
            break;
    }
    ++subIndex_;
    subStart_ = Col();
    return 0;
}

// The words of the node's lists kept as text: they follow what the
// template printed of the node, so that they come after its keywords, as in
// the source.
char TemplateRun::KeptWords() {
    if (!attached_ || !DovPrintKeptWords) return 0;
    // Those printed in front of the node's text are passed over.
    auto print = [this](DovTokenList& tokens) {
        if (&tokens != keptLead_ || !keptLeadPrinted_) return DovPrintKeptWords(tokens);
        DovTokenList head;
        TakeFront(tokens, keptLeadLast_, true, head);
        const char rc = DovPrintKeptWords(tokens);
        tokens.PrependList(head);
        return rc;
    };
    for (int i = 0; i < node_->NumArgs(); ++i)
        if (DovArgSlot* slot = Slot(i))
            if (char rc = print(slot->tokens)) return rc;
    if (!keptBehind_) return print(node_->Tokens());
    DovTokenList head;
    TakeFront(node_->Tokens(), keptBehind_, true, head);
    const char rc = print(head);
    node_->Tokens().PrependList(head);
    return rc;
}

const DovToken* TemplateRun::KeptBehindPeriod() const {
    if (keptLead_ == &node_->Tokens()) return nullptr;
    const DovToken* dot = nullptr;
    // The period of a COPY statement among the tokens (a member whose text
    // is the words kept as text behind it, a clause written twice) ends
    // that statement, not the node.
    const DovToken* copy = nullptr;
    bool inPseudoText = false;
    for (const DovToken* t : node_->Tokens()) {
        if (t->code == TK_COPY) {
            copy = t;
            inPseudoText = false;
        } else if (copy) {
            if (DovEndsCopyStatement(t, inPseudoText)) copy = nullptr;
        } else if (t->code == SEP_DOT)
            dot = t;
        else if (dot && t->code == PRESERVED_STRING && !t->image.IsEmpty())
            return dot;
    }
    return nullptr;
}

char TemplateRun::KeptWordsBehindPeriod() {
    const DovToken* dot = keptBehind_;
    keptBehind_ = nullptr;
    if (!dot) return 0;
    DovTokenList head;
    TakeFront(node_->Tokens(), dot, true, head);
    const char rc = DovPrintKeptWords(node_->Tokens());
    node_->Tokens().PrependList(head);
    return rc;
}

// The words kept as text that the leading list of an EXEC CICS block's
// command holds behind the command's words (an option refused in front of
// every option): they print in front of the first option the template
// writes (argument `index`), so that they are read, and refused, before the
// text refused behind any option, as in the source; with the node's other
// kept words after its text they would be read last.
char TemplateRun::KeptWordsBehindCommand(int index) {
    if (keptLead_ || index < 1 || !attached_ || !DovPrintKeptWords || !Present(Arg(index))) return 0;
    if (!node_->Parent() || node_->Parent()->Oper() != STMT_EXEC_CICS) return 0;
    DovArgSlot* first = Slot(0);
    if (!first || Present(first->arg)) return 0;
    const DovToken* last = nullptr;
    bool word = false;
    for (const DovToken* t : first->tokens) {
        if (t->code == PRESERVED_STRING) {
            if (word && !t->image.IsEmpty()) last = t;
            continue;
        }
        if (t->code == PRESERVED_SPACE || t->code == SEP_SPACE || IsComment(t->code) || t->Beg().IsNull()) continue;
        // A word of the command behind kept words: they stand among its
        // words, not behind them.
        if (last) return 0;
        word = true;
    }
    if (!last) return 0;
    // Printed now, they are passed over with the node's other kept words.
    keptLead_ = &first->tokens;
    keptLeadLast_ = last;
    keptLeadPrinted_ = true;
    DovTokenList head;
    TakeFront(first->tokens, last, true, head);
    char rc = DovPrintKeptWords(head);
    first->tokens.PrependList(head);
    // The option goes on on the next line, as its template would have it.
    if (rc == 0 && Col() > 0 && DovPrinting.lastChar != ' ') PrintChar('\n', 0, 0);
    return rc;
}

// True when a slot's own list holds a word kept as text.
bool TemplateRun::SlotsHoldKeptWords() const {
    for (int i = 0; i < node_->NumArgs(); ++i)
        for (const DovToken* t : Slot(i)->tokens)
            if (t->code == PRESERVED_STRING) return true;
    return false;
}

// True when the node's own list ends in words kept as text and holds no
// other word behind the first of them, and no other list of the node holds
// such words: they stand behind all of the node's text, its tail too.
bool TemplateRun::KeptWordsLast() const {
    if (!attached_ || SlotsHoldKeptWords()) return false;
    bool kept = false;
    for (const DovToken* t : node_->Tokens()) {
        if (t->code == PRESERVED_STRING) {
            kept = kept || !t->image.IsEmpty();
            continue;
        }
        if (kept && t->code != PRESERVED_SPACE && t->code != SEP_SPACE && !IsComment(t->code) && !t->Beg().IsNull())
            return false;
    }
    return kept;
}

// True when `tokens` is the node's own list, printed as left-over comments
// behind argument `after`, and the words kept as text in it are those that
// print last, behind all the node's text (KeptWordsLast), with no argument
// printed after `after`, and a comment stands behind the first of those
// words: the comments and the words then print together in the order the
// source has them, so that a comment between two errors' words stays
// between them. A list that holds text of members (tokens of another file,
// a member's end) is left to the printing that opens and closes their
// files.
bool TemplateRun::OwnKeptWordsWithLeftOver(const DovTokenList& tokens, int after) const {
    if (length_ || keptDone_ || &tokens != &node_->Tokens() || keptLead_ == &node_->Tokens() ||
        !DovPrintLeadingKeptWords || !KeptWordsLast())
        return false;
    for (int i = after + 1; i < node_->NumArgs(); ++i)
        if (Present(Arg(i))) return false;
    bool kept = false, commentBehind = false;
    int file = -1;
    for (const DovToken* t : tokens) {
        if (t->code == SEP_COPY_EOF) return false;
        if (!DovPosnGiven(t->Beg())) continue;
        const int at = static_cast<int>(t->Beg().FileIndex());
        if (file >= 0 && at != file) return false;
        file = at;
        kept = kept || (t->code == PRESERVED_STRING && !t->image.IsEmpty());
        commentBehind = commentBehind || (kept && IsComment(t->code));
    }
    return commentBehind;
}

// True when the node's own list holds words kept as text right in front of
// its period (blanks, comments and ends of members between), and its slots
// hold none: the words the parse passed over up to the period (the member
// of a COPY statement in the middle of an entry, and the entry's rest).
// They print in front of the period the template writes as its own text.
bool TemplateRun::KeptWordsAheadOfPeriod() const {
    if (!attached_ || !DovPrintKeptWords || SlotsHoldKeptWords()) return false;
    bool kept = false;
    for (const DovToken* t : node_->Tokens()) {
        if (t->code == PRESERVED_STRING) {
            kept = kept || !t->image.IsEmpty();
            continue;
        }
        if (t->code == PRESERVED_SPACE || t->code == SEP_SPACE || t->code == SEP_COPY_EOF || IsComment(t->code) ||
            t->Beg().IsNull())
            continue;
        return kept && t->code == SEP_DOT;
    }
    return false;
}

// The words kept as text in front of the first word of `tokens`, the list
// printed in front of the node's text, when a word of the node follows
// them there: the template writes its own words after the list, so those
// words, which the source has in front of the node's, print with the list.
// The blanks, comments and ends of members among them go with them; a COPY
// statement read as text ends the run, unless it is the node's own (words
// kept in front of the COPY statement of a member that begins among an
// entry's clauses, which its period would otherwise follow), or one whose
// member's text is words kept as text there (a clause refused whose words
// begin in a member nested in the one copied in front of the node): it
// prints with them, and opens its member's output, where it stands.
// The words of a COPY or REPLACE statement that stand as tokens, not as a
// node (one the lexer could not use, a REPLACE statement in front of
// IDENTIFICATION DIVISION), count as such words: the node's text follows
// them apart.
void TemplateRun::FindLeadingKeptWords(DovTokenList& tokens) {
    if (!DovPrintLeadingKeptWords || !DovPrintKeptWords) return;
    const DovToken* last = nullptr;
    const DovToken* statementEnd = nullptr;
    for (const DovToken* t : tokens) {
        if (statementEnd) {
            if (t == statementEnd) statementEnd = nullptr;
            continue;
        }
        if (t->code == TK_COPY && !DovIsCopyMarker(node_->Oper())) {
            const DovFoldedCopy* c = DovPrinting.foldedCopies.WithCopyWord(t);
            if (c && c->keptText && !c->unopened && c->lastWord) {
                statementEnd = c->lastWord;
                continue;
            }
        }
        if (t->code == PRESERVED_STRING) {
            if (!t->image.IsEmpty()) last = t;
            continue;
        }
        if (t->inDroppedStatement && !t->IsBlankSeparator() && !IsComment(t->code) && !t->Beg().IsNull()) {
            last = t;
            continue;
        }
        if (t->code == PRESERVED_SPACE || t->code == SEP_SPACE || t->code == SEP_COPY_EOF || IsComment(t->code) ||
            t->Beg().IsNull())
            continue;
        if (last && (t->code != TK_COPY || DovIsCopyMarker(node_->Oper())) && t->code != SEP_EOF) {
            keptLead_ = &tokens;
            keptLeadLast_ = last;
        }
        return;
    }
    // The list is the first slot's, and the slot's argument, the node's
    // first text, follows the words (a clause refused in front of the next
    // one, whose words stand in the element the next one begins).
    DovArgSlot* first = node_->NumArgs() > 0 ? Slot(0) : nullptr;
    if (last && first && &tokens == &first->tokens && Present(first->arg)) {
        keptLead_ = &tokens;
        keptLeadLast_ = last;
    }
}

// The words kept as text in `tokens` that stand in front of a COPY
// statement or a member's end of the same list: printed with the node's
// other kept words, after the list, they would land behind that member's
// end, in the file that copied it, or behind the member a COPY statement
// opens. They print where they stand in the list, as the list prints.
void TemplateRun::FindKeptWordsAheadOfMembers(DovTokenList& tokens) {
    if (!attached_ || length_ || !DovPrintLeadingKeptWords || !DovPrintKeptWords) return;
    const DovToken* kept = nullptr;
    const DovToken* last = nullptr;
    // A word the template writes itself (an option's closing parenthesis,
    // a statement's keyword) in front of the kept words, and behind them
    // alone members of no word or members printed as the text they are
    // (no statement opens their output: their words print in the place of
    // their COPY statement): printed now, the kept words would stand in
    // front of that word, inside the option's text or ahead of the
    // statement. The COPY statements print where they stand and the kept
    // words with the node's others, behind its text, in their order with
    // the members' words; neither kind of member parts them from a file.
    bool templateWord = false, noOwnOutput = true;
    for (const DovToken* t : tokens) {
        if (t->code == PRESERVED_STRING && !t->image.IsEmpty()) {
            kept = t;
        } else if (kept && (t->code == TK_COPY || t->code == SEP_COPY_EOF)) {
            last = kept;
            if (t->code == TK_COPY) {
                const DovFoldedCopy* c = DovPrinting.foldedCopies.WithCopyWord(t);
                noOwnOutput = noOwnOutput && (!c || c->wordless);
            }
        } else if (!kept && t->code != PRESERVED_STRING && t->code != PRESERVED_SPACE && t->code != SEP_SPACE &&
                   !IsComment(t->code) && !t->Beg().IsNull()) {
            templateWord = true;
        }
    }
    if (!last || (templateWord && noOwnOutput)) return;
    keptLead_ = &tokens;
    keptLeadLast_ = last;
}

// True when `at` stands in front of every word of the node, its own and its
// arguments', in the same source file (the words of `except` aside): the
// order of text in two files tells nothing.
bool TemplateRun::InFront(const DovTxtPosn& at, const DovTokenList* except) const {
    auto after = [&](const DovTxtPosn& word) { return word.IsNull() || DovTxtPosnCompare(at, word) == -1; };
    if (&node_->Tokens() != except && !after(FirstWordPosn(node_->Tokens()))) return false;
    for (int i = 0; i < node_->NumArgs(); ++i) {
        const DovTokenList& tokens = Slot(i)->tokens;
        if (&tokens != except && !after(FirstWordPosn(tokens))) return false;
        if (Present(Arg(i)) && !after(DovSrcPosnBeg(Arg(i)))) return false;
    }
    return true;
}

// The comments of a node's token lists that the template would print out
// of place. The grammar hands a statement's leading keywords, and the
// comments in front of them, to the next argument it reads, or to the node
// itself when no argument follows; the template prints a slot's tokens at
// the start of the slot's part, and the node's own at its tail, if at all:
// - a list that the template never prints (the slot of an absent argument,
//   whose conditional it skips, as STOP RUN without RETURNING; a slot it
//   does not name; the node's own when the template has no tail and the
//   first slot's tokens stand in front of its text instead, as END-PERFORM
//   or EXIT PERFORM CYCLE, which keyword nodes of no tokens print) has its
//   comments printed where they stand among the arguments the template
//   prints: right after the text of the last one whose text begins before
//   them, or in front of the node's text when there is none (behind the
//   last argument when some argument's text stands in another file);
// - the comments that stand in front of the node's first word in a list
//   printed later (STOP "X", whose literal's slot holds STOP) are taken
//   from it for the run and printed in front of the node's text.
// `atStart` is the list printed in front of the node's text. The template
// is read as the print pass will read it, to find the lists it prints.
void TemplateRun::PlanLeftOver(const char* tmpl, DovTokenList* atStart) {
    // A copybook's begin and end nodes print their tokens around the
    // copybook's output themselves.
    if (DovIsCopyBegin(node_->Oper()) || DovIsCopyEnd(node_->Oper())) return;
    const int n = node_->NumArgs();
    bool any = atStart != &node_->Tokens() && FirstComment(node_->Tokens());
    for (int i = 0; i < n && !any; ++i)
        any = &Slot(i)->tokens != atStart && FirstComment(Slot(i)->tokens);
    if (!any) return;
    std::vector<char> slotPrinted(static_cast<std::size_t>(n), 0);
    std::vector<int> printed;  // the arguments printed, in template order
    bool ownPrinted = atStart == &node_->Tokens();
    // Reads the template as far as the print pass would.
    auto read = [&] {
        TemplateReader reader(tmpl, n);
        bool inCond = false;
        while (reader.Next()) {
            const TemplateItem& item = reader.Item();
            switch (item.kind) {
                case TemplateItem::kArg:
                    if (item.index < 0) return;
                    if (!inCond && item.index >= 1) slotPrinted[static_cast<std::size_t>(item.index)] = 1;
                    if (Present(Arg(item.index))) printed.push_back(item.index);
                    break;
                case TemplateItem::kBadArg:
                    return;
                case TemplateItem::kRegister:
                    if (!item.ch) return;
                    break;
                case TemplateItem::kCondOpen:
                    if (inCond || !item.hasArg || item.index < 0 || (item.ch != '?' && item.ch != '=')) return;
                    if (Present(Arg(item.index))) {
                        inCond = true;
                        if (item.index >= 1) slotPrinted[static_cast<std::size_t>(item.index)] = 1;
                    } else {
                        const char stop = reader.SkipPart(false);
                        if (!stop) return;
                        inCond = stop == ':';
                    }
                    break;
                case TemplateItem::kElse:
                    if (!inCond || !reader.SkipPart(true)) return;
                    inCond = false;
                    break;
                case TemplateItem::kClose:
                    inCond = false;
                    break;
                case TemplateItem::kTail:
                    ownPrinted = true;
                    return;
                default:
                    break;
            }
        }
    };
    read();
    auto plan = [&](DovTokenList& tokens, bool printedLater) {
        if (&tokens == atStart) return;
        const DovToken* first = FirstComment(tokens);
        if (!first) return;
        if (!printedLater) {
            // Next to text of another file (a copybook's), the order tells
            // nothing: they follow the node's arguments.
            int after = -1;
            bool otherFile = false;
            for (int i : printed) {
                const DovTxtPosn start = ArgStart(i);
                if (Before(start, first->Beg())) after = i;
                otherFile = otherFile || (!start.IsNull() && start.FileIndex() != first->Beg().FileIndex());
            }
            if (otherFile) after = printed.back();
            leftOver_.push_back({&tokens, nullptr, nullptr, first->Beg(), after, false});
            return;
        }
        // The comments (and blanks) the list begins with, when they stand
        // in front of the node's first word.
        if (!Before(first->Beg(), FirstWordPosn(tokens)) || !InFront(first->Beg(), &tokens)) return;
        auto lead = std::make_unique<DovTokenList>();
        while (DovToken* t = tokens.First()) {
            if (!IsComment(t->code) && t->code != SEP_SPACE) break;
            t = tokens.PopFront();
            lead->AppendToken(t);
        }
        DovTokenList* leadList = lead.get();
        leftOver_.push_back({leadList, &tokens, std::move(lead), first->Beg(), -1, false});
    };
    for (int i = 0; i < n; ++i) plan(Slot(i)->tokens, slotPrinted[static_cast<std::size_t>(i)] != 0);
    plan(node_->Tokens(), ownPrinted);
}

// Prints the left-over comments that follow the text of argument `after`
// in the order of their places; for -1 (those in front of the node's
// text), `atStart`, the list printed there, takes its place among them.
char TemplateRun::PrintLeftOver(int after, DovTokenList* atStart) {
    DovTxtPosn startAt = DovNullPosn;
    if (atStart)
        for (const DovToken* t : *atStart)
            if (t->code != SEP_SPACE && t->code != PRESERVED_SPACE && !t->Beg().IsNull()) {
                startAt = t->Beg();
                break;
            }
    for (;;) {
        LeftOver* next = nullptr;
        for (LeftOver& l : leftOver_)
            if (!l.printed && l.after == after && (!next || Before(l.at, next->at))) next = &l;
        DovTokenList* tokens = next ? next->tokens : nullptr;
        const bool leftOver = !atStart || (next && Before(next->at, startAt));
        if (!leftOver) {
            tokens = atStart;
            atStart = nullptr;
        } else if (next) {
            next->printed = true;
        } else {
            return 0;
        }
        int ended = 0;
        if (leftOver && OwnKeptWordsWithLeftOver(*tokens, after)) {
            // The node's kept words print with its left-over comments, each
            // where the source has it, rather than all behind the comments.
            if (char rc = DovPrintLeadingKeptWords(*tokens, &ended)) return rc;
            keptDone_ = true;
        } else if (char rc = Tokens(*tokens, &ended)) {
            return rc;
        }
        // A line end that the template writes next is not doubled.
        if (leftOver && ended && Col() == 0) commentsEnd_ = DovPrinting.charCount;
    }
}

// A control character of the template.
char TemplateRun::Control(char c) {
    switch (c) {
        case '\t':
            if (!length_) SetLevel(DovPrinting.g_xs + 1, "==++Gen_Xstart: ");
            break;
        case '\b':
            if (!length_) SetLevel(DovPrinting.g_xs - 1, "==--Gen_Xstart: ");
            break;
        case '\n':
            LineEnd();
            // Left-over comments ended the line already.
            if (length_ || commentsEnd_ != DovPrinting.charCount || Col() != 0) Out('\n');
            if (!length_) SetLevel(entryLevel_, "==\\rGen_Xstart: ");
            break;
        case '\r':
            LineEnd();
            if (!length_) SetLevel(entryLevel_, "==\\rGen_Xstart: ");
            break;
        case '~':
            ignoreBreak_ = true;
            break;
        case '\xFF':
            if (!length_) DovPrinting.skipNewline = 1;
            break;
        default:  // '|', '&', '%', '!'
            return BreakPoint(c);
    }
    return 0;
}

char TemplateRun::Run(const char* tmpl) {
    bool noBreak = false;
    std::string expanded;
    const char* p = TemplateReader::Body(tmpl, node_->NumArgs(), &noBreak, expanded);
    tmpl_ = p;
    if (!length_ && !noBreak) {
        int s = Col() ? Col() : IndentPos(DovPrinting.g_xs);
        const int len = node_->PrintedLength();
        if (breakRequest_) {
            forced_ = true;
        } else if (s + len >= Margin()) {
            s = IndentPos(DovPrinting.g_xs + 1);
            forced_ = s + len >= Margin();
        }
        if (forced_ && s + Width(0) >= Margin()) askBelow_ = true;
    }
    if (Debug())
        std::cout << "-->PrettyProcess()-->:" << " op=" << DovOperName(node_->Oper()) << " p_s_l=" << attached_
                  << " g_xpos=" << Col() << " g_xs=" << DovPrinting.g_xs << " no_brk=" << noBreak
                  << " brk=" << forced_ << " ask_blw=" << askBelow_ << " cg=" << p << '\n';
    if (attached_) {
        bool any = false;
        for (int i = 0; i < node_->NumArgs() && !any; ++i) {
            DovArgSlot* slot = Slot(i);
            any = slot && (!slot->tokens.IsEmpty() || Present(slot->arg));
        }
        DovTokenList* tokens = nullptr;
        if (any)
            tokens = &Slot(0)->tokens;
        else
            tokens = &node_->Tokens();
        ownAtStart_ = !any;
        if (!length_) FindLeadingKeptWords(*tokens);
        PlanLeftOver(p, tokens);
        const TemplateReader start(p, node_->NumArgs());
        if (char rc = HoldEndsAhead(start, tokens)) return rc;
        if (char rc = HoldEndsBehindLeadingWords(start)) return rc;
        OpenMembersBehindOwnWords(start);
        segmentAt_ = &start;
        const char rc = PrintLeftOver(-1, tokens);
        segmentAt_ = nullptr;
        if (rc) return rc;
    }

    TemplateReader reader(p, node_->NumArgs());
    while (reader.Next()) {
        const TemplateItem& item = reader.Item();
        // Only the template's own characters go on a word of its text.
        if (inWord_ && item.kind != TemplateItem::kChar && item.kind != TemplateItem::kEscape)
            if (char rc = WordWritten()) return rc;
        switch (item.kind) {
            case TemplateItem::kArg: {
                if (item.index < 0) return ArgNoError(item.number, node_);
                const int index = item.index;
                if (attached_ && !inCond_ && index >= 1) {
                    Error(MSG_ERR, DovFormat("PrettyPrint: $%d: this arg must be enclosed in {...}", index + 1));
                    if (DovArgSlot* slot = Slot(index))
                        if (char rc = Tokens(slot->tokens, nullptr)) return rc;
                }
                if (char rc = KeptWordsBehindCommand(index)) return rc;
                argAt_ = &reader;
                const char rc = PrintArg(index);
                argAt_ = nullptr;
                if (rc) return rc;
                if (Present(Arg(index)))
                    if (char held = HoldEndsAhead(reader, nullptr)) return held;
                break;
            }
            case TemplateItem::kColumn:
                if (!length_ && !TextItemAtLineStart() && !GluedTextItem(reader)) {
                    const int target = node_->PrinterMark();
                    if (target >= Margin()) {
                        Error(MSG_ERR, DovFormat("PrettyPrint: command $x: cannot position to column %d", target));
                        return '*';
                    }
                    PadTo(target);
                }
                break;
            case TemplateItem::kTab: {
                const DovIntArray& tabs = DovPrintSettings().gen_tabs;
                const char n = item.ch;
                if (n < '1' || n > '0' + tabs.count) {
                    Error(MSG_ERR, DovFormat("PrettyPrint: command $pN: bad number: %s", item.at));
                    return ',';
                }
                if (!length_) {
                    const int target = tabs.items[n - '1'] - 1;
                    if (target >= Margin()) {
                        Error(MSG_ERR, DovFormat("PrettyPrint: command $p: cannot position to column %d", target));
                        return '*';
                    }
                    PadTo(target);
                }
                break;
            }
            case TemplateItem::kBadArg:
                Error(MSG_ERR, DovFormat("PrettyPrint: bad arg: $%c", item.ch));
                return '*';
            case TemplateItem::kRegister: {
                const char r = item.ch;
                if (!r) {
                    if (!length_) {
                        Error(MSG_ERR, DovFormat("PrettyPrint: command ^: unknown register '%c'", ' '));
                        return '-';
                    }
                    break;
                }
                if (length_) break;
                if (r != 'x') {
                    Error(MSG_ERR, DovFormat("PrettyPrint: command ^: unknown register '%c'", r));
                    return '-';
                }
                // A full line holds nothing more (an entry indented so deep
                // that its text reached the margin): what the register
                // marks starts the next line, one level deeper, as a break
                // point would put it, so that the elements aligned under it
                // have a column to go to.
                if (Col() >= Margin()) {
                    Out('\n');
                    SetLevel(entryLevel_ + 1, "==x=Gen_Xstart: ");
                    node_->SetPrinterMark(IndentPos(DovPrinting.g_xs));
                } else {
                    node_->SetPrinterMark(Col());
                }
                break;
            }
            case TemplateItem::kCondOpen: {
                if (inCond_) {
                    Error(MSG_ERR, "PrettyPrint: conditional expression max depth is 1");
                    return '.';
                }
                if (!item.hasArg) {
                    Error(MSG_ERR, "PrettyPrint: '$' expected after '{'");
                    return '-';
                }
                if (item.index < 0) return ArgNoError(item.number, node_);
                const int index = item.index;
                if (item.ch != '?' && item.ch != '=') {
                    Error(MSG_ERR, "PrettyPrint: '?' expected after $arg");
                    return '.';
                }
                DovExpr* arg = Arg(index);
                if (Present(arg)) {
                    inCond_ = true;
                    if (attached_ && index >= 1) {
                        int ended = 0;
                        segmentAt_ = &reader;
                        char rc = 0;
                        if (DovArgSlot* slot = Slot(index)) rc = Tokens(slot->tokens, &ended);
                        segmentAt_ = nullptr;
                        if (rc) return rc;
                        if (ended && (reader.Peek() == '\n' || reader.Peek() == '|')) reader.Skip();
                    }
                    break;
                }
                if (item.ch == '=')
                    Error(MSG_WARN, DovFormat("PrettyPrint: arg #%d must not be NULL", index));
                if (arg && DovPrintSettings().gen_posn) DovRecordGenPlace(arg);
                const char stop = reader.SkipPart(false);
                if (!stop) {
                    Error(MSG_ERR, "PrettyPrint: conditional expression not closed with '}'");
                    return '.';
                }
                inCond_ = stop == ':';
                break;
            }
            case TemplateItem::kElse:
                if (!inCond_) {
                    Error(MSG_ERR, "PrettyPrint: ':' not in conditional expression");
                    return '.';
                }
                if (!reader.SkipPart(true)) {
                    Error(MSG_ERR, "PrettyPrint: conditional expression not closed with '}'");
                    return '.';
                }
                inCond_ = false;
                break;
            case TemplateItem::kClose:
                if (!inCond_) {
                    Error(MSG_ERR, "PrettyPrint: '}' have no conditional expression to close");
                    return '.';
                }
                inCond_ = false;
                break;
            case TemplateItem::kTail: {
                if (char rc = PrintHeldEnds()) return rc;
                if (attached_ && !ownAtStart_) {
                    tailFrom_ = item.at + 1;
                    tailTo_ = item.end ? item.end : tailFrom_;
                    const char rc = Tokens(node_->Tokens(), nullptr);
                    tailFrom_ = tailTo_ = nullptr;
                    if (rc) return rc;
                }
                // Kept words that stand behind every word of the node (a
                // clause written twice after it) print after its tail.
                const bool keptLast = KeptWordsLast();
                if (!keptLast) {
                    if (attached_ && DovPrintKeptWords && item.end &&
                        std::find(item.at + 1, item.end, '.') != item.end)
                        keptBehind_ = KeptBehindPeriod();
                    if (char rc = KeptWords()) return rc;
                }
                keptDone_ = !keptLast;
                if (!item.end) {
                    Error(MSG_ERR, "PrettyPrint: tail text not closed with ']'");
                    return '.';
                }
                if (item.end[1]) {
                    Error(MSG_ERR, "PrettyPrint: text follows after tail");
                    return '.';
                }
                for (const char* t = item.at + 1; t < item.end; ++t)
                    if (char rc = TemplateChar(*t)) return rc;
                if (char rc = KeptWordsBehindPeriod()) return rc;
                break;
            }
            case TemplateItem::kEscape: {
                const unsigned char e = static_cast<unsigned char>(item.ch);
                if (!Printable(e)) Error(MSG_WARN, DovFormat("DovPrettyPrintOper: non-printable character %d", e));
                if (char rc = TemplateChar(item.ch)) return rc;
                break;
            }
            case TemplateItem::kControl:
                if (char rc = Control(item.ch)) return rc;
                break;
            default: {  // kChar
                if (item.ch == '.' && !keptDone_ && KeptWordsAheadOfPeriod()) {
                    if (char rc = KeptWords()) return rc;
                    keptDone_ = true;
                }
                const unsigned char ch = static_cast<unsigned char>(item.ch);
                if (!Printable(ch)) Error(MSG_WARN, DovFormat("DovExprOper::print: non-printable character %d", ch));
                if (char rc = TemplateChar(item.ch, &reader)) return rc;
            }
        }
    }

    if (length_) {
        if (!lineEnd_) {
            EndSubdivision();
            node_->SetPrintedLength(Col() - entryCol_);
        }
        node_->SetSubdivs(widths_.data(), static_cast<int>(widths_.size()));
    } else {
        for (const LeftOver& l : leftOver_)
            if (!l.printed)
                if (char rc = PrintLeftOver(l.after, nullptr)) return rc;
        if (!keptDone_)
            if (char rc = KeptWords()) return rc;
        if (char rc = PrintHeldEnds()) return rc;
        SetLevel(entryLevel_, "==ExGen_Xstart: ");
    }
    return 0;
}

}  // namespace

int DovTemplateRestOfStretch() {
    return g_printRun ? g_printRun->RestOfSubdivision() : 0;
}

char DovExprOper::print(const char* tmpl, int lengthPass, int breakRequest, int attachedTokens) {
    TemplateRun run(this, lengthPass, breakRequest, attachedTokens);
    return run.Run(tmpl);
}
