#include "printer/templates/interpreter.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "lbase/message.h"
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
DovAttachedTokensFn DovPrintAttachedTokens = DovPrintAttachedComments;
DovKeptWordsFn DovPrintKeptWords = nullptr;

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

namespace {

bool Present(const DovExpr* e) { return e && e->Oper() != NULL_NODE; }

bool Printable(unsigned char c) { return c >= 0x20 && c < 0x7f; }

bool IsComment(int code) { return DovIsComment(code); }

// The first comment of a token list, or null.
// A COPY statement read as text whose member holds no word prints, and
// opens its member's output, where its COPY word is met among the tokens
// printed (a member of comments only or an empty one, after PROGRAM-ID or
// among the words of an EXEC block): it counts as a comment, which must be
// printed where it stands.
bool WordlessCopyWord(const DovToken& t) {
    if (t.code != TK_COPY) return false;
    const DovFoldedCopy* c = DovPrinting.foldedCopies.WithCopyWord(&t);
    return c && c->wordless;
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
          subStart_(DovPrinting.g_xpos) {}

    ~TemplateRun() {
        for (LeftOver& l : leftOver_)
            if (l.from) l.from->PrependList(*l.taken);
    }
    TemplateRun(const TemplateRun&) = delete;
    TemplateRun& operator=(const TemplateRun&) = delete;

    char Run(const char* tmpl);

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
    char PrintHeldEnds();
    char PrintArg(int index) {
        DovExpr* arg = Arg(index);
        if (!arg) return 0;
        if (char rc = PrintHeldEnds()) return rc;
        if (!length_ && DovBeforePrintArgument)
            if (char rc = DovBeforePrintArgument(node_, index)) return rc;
        if (char rc = DovPrintArgument(arg, length_ ? 1 : 0, index == 0 && askBelow_ ? 1 : 0)) return rc;
        if (char rc = EndsAfterArgument(index)) return rc;
        if (char rc = leftOver_.empty() ? 0 : PrintLeftOver(index, nullptr)) return rc;
        return AfterLastArgument(index);
    }
    // The words after the node's arguments are the template's own; a hook
    // may end there text that ends before them (a member whose end stands
    // in front of END-EXEC among the node's own tokens).
    char AfterLastArgument(int index) {
        if (length_ || !attached_ || ownAtStart_ || !DovAfterPrintArguments || node_->Tokens().IsEmpty()) return 0;
        for (int i = index + 1; i < node_->NumArgs(); ++i)
            if (Present(Arg(i))) return 0;
        TemplateReader reader(tmpl_, node_->NumArgs());
        while (reader.Next())
            if (reader.Item().kind == TemplateItem::kTail) return 0;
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
    int subIndex_ = 0;
    int subStart_;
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
    // Token lists whose tokens from a member's end on wait for the words
    // the template writes for the list's words in front of that end (Tokens).
    // `words`: how many of the list's words stand in front of the end, the
    // count of words the template writes before the end prints.
    struct HeldEnd {
        DovTokenList* tokens;
        const DovToken* end;
        int words;
    };
    std::vector<HeldEnd> heldEnds_;
    bool inWord_ = false;  // a word of the template's own text is being written
    // Where the template's own text that follows the token list being
    // printed starts (it runs up to the next argument or conditional): a
    // reader at that place, or the text of a tail; neither when unknown.
    const TemplateReader* segmentAt_ = nullptr;
    const char* tailFrom_ = nullptr;
    const char* tailTo_ = nullptr;
    char TemplateChar(char c);
    char WordWritten();
    std::int64_t commentsEnd_ = -1;  // the character count where left-over comments ended their line
};

// The end of a member (printed into a copybook file of its own) that
// stands behind a word of its member in `tokens`, or the COPY word of a
// statement read as text behind a word of its own file (WORKING-STORAGE
// COPY M. SECTION.); null when there is none. The template writes that
// word (a clause's keyword, PROCEDURE of a division header) after the
// list's tokens, so the member's output must stay open, or the statement
// wait, until it is written. `words` receives the words in front of it.
const DovToken* EndBehindWord(const DovTokenList& tokens, std::vector<const DovToken*>& words) {
    const DovPrintState& st = DovPrinting;
    if (DovPrintSettings().gen_src || st.copyDir.IsEmpty()) return nullptr;
    const DovToken* word = nullptr;
    const DovToken* copyWord = nullptr;  // a COPY statement read as text runs up to its period
    words.clear();
    for (const DovToken* t : tokens) {
        if (t->Beg().IsNull()) continue;
        const bool sameFile = word && word->Beg().FileIndex() == t->Beg().FileIndex();
        if (t->code == SEP_COPY_EOF) {
            if (sameFile && st.currentLevel >= 2) return t;
            continue;
        }
        if (IsComment(t->code) || t->code == SEP_SPACE || t->code == PRESERVED_SPACE || t->code == SEP_EOF) continue;
        if (copyWord) {
            // The statement's words are no words the template writes.
            if (t->code == SEP_DOT && t->Beg().FileIndex() == copyWord->Beg().FileIndex()) copyWord = nullptr;
            continue;
        }
        if (t->code == TK_COPY && sameFile) return t;
        if (t->code == TK_COPY) {
            copyWord = t;
            word = nullptr;
            continue;
        }
        word = t;
        words.push_back(t);
    }
    return nullptr;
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

// Whether the template writes word `text` for a token whose text is
// `source` (PIC for PICTURE, COMP for COMPUTATIONAL).
bool SameWord(const std::string& text, const VString& source) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(source.Len()));
    if (n == 0 || (n < 3 && text.size() != static_cast<std::size_t>(source.Len()))) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(source.CStr()[i])))
            return false;
    return true;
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

// The attached tokens of a list. Where a member's end stands behind a word
// of the list, only the tokens in front of the end print now; the rest
// waits until the template has written the words (PrintHeldEnds, before
// the next argument or at the end of the node).
char TemplateRun::Tokens(DovTokenList& tokens, int* ended) {
    int dummy = 0;
    if (!ended) ended = &dummy;
    std::vector<const DovToken*> words;
    const DovToken* end = attached_ && (segmentAt_ || tailFrom_) ? EndBehindWord(tokens, words) : nullptr;
    std::vector<std::string> segment;
    if (end && segmentAt_) {
        segment = SegmentWords(*segmentAt_);
    } else if (end) {
        bool inWord = false;
        for (const char* t = tailFrom_; t < tailTo_; ++t) AddTemplateChar(*t, inWord, segment);
    }
    // The template's word that stands for the last word in front of the
    // end it writes (an optional word it leaves out stands for nothing; a
    // word an enclosing template wrote, STOP in front of RUN, for none).
    int upTo = 0;
    for (std::size_t w = words.size(); end && w-- > 0 && upTo == 0;) {
        const VString text = DovTokenText(*words[w]);
        for (std::size_t k = 0; k < segment.size() && upTo == 0; ++k)
            if (SameWord(segment[k], text)) upTo = static_cast<int>(k) + 1;
    }
    if (!end || upTo == 0) return DovPrintAttachedTokens(tokens, ended);
    DovTokenList head;
    TakeFront(tokens, end, false, head);
    const char rc = DovPrintAttachedTokens(head, ended);
    tokens.PrependList(head);
    heldEnds_.push_back({&tokens, end, upTo});
    return rc;
}

// A word of the template's text is written: a held end whose words are all
// written prints, with the ends held before it.
char TemplateRun::WordWritten() {
    inWord_ = false;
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
char TemplateRun::TemplateChar(char c) {
    if (!heldEnds_.empty()) {
        const bool apart = c == ' ' || PunctuationWord(c);
        if (apart && inWord_)
            if (char rc = WordWritten()) return rc;
        if (!apart) inWord_ = true;
    }
    Out(c);
    if (!heldEnds_.empty() && PunctuationWord(c)) return WordWritten();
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
    DovTokenList& tokens = index + 1 < node_->NumArgs() ? Slot(index + 1)->tokens : node_->Tokens();
    const DovToken* last = nullptr;
    const DovToken* word = nullptr;
    for (const DovToken* t : tokens) {
        if (t->code == SEP_SPACE || t->code == PRESERVED_SPACE) continue;
        if (t->code != SEP_COPY_EOF || t->Beg().IsNull()) {
            if (!IsComment(t->code) && t->code != SEP_EOF && !t->Beg().IsNull()) word = t;
            break;
        }
        last = t;
    }
    if (!last || st.currentLevel < 2) return word && DovTextAfterArgument ? DovTextAfterArgument(tokens, word) : 0;
    DovTokenList head;
    TakeFront(tokens, last, true, head);
    int ended = 0;
    const char rc = DovPrintAttachedTokens(head, &ended);
    tokens.PrependList(head);
    if (rc) return rc;
    return word && DovTextAfterArgument ? DovTextAfterArgument(tokens, word) : 0;
}

char TemplateRun::PrintHeldEnds() {
    inWord_ = false;
    if (heldEnds_.empty()) return 0;
    std::vector<HeldEnd> held;
    held.swap(heldEnds_);
    for (const HeldEnd& h : held) {
        DovTokenList head;
        TakeFront(*h.tokens, h.end, false, head);
        int ended = 0;
        const char rc = DovPrintAttachedTokens(*h.tokens, &ended);
        h.tokens->PrependList(head);
        if (rc) return rc;
    }
    return 0;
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
    return 0;
}

// The words of the node's lists kept as text: they follow what the
// template printed of the node, so that they come after its keywords, as in
// the source.
char TemplateRun::KeptWords() {
    if (!attached_ || !DovPrintKeptWords) return 0;
    for (int i = 0; i < node_->NumArgs(); ++i)
        if (DovArgSlot* slot = Slot(i))
            if (char rc = DovPrintKeptWords(slot->tokens)) return rc;
    return DovPrintKeptWords(node_->Tokens());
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
        if (char rc = Tokens(*tokens, &ended)) return rc;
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
        PlanLeftOver(p, tokens);
        const TemplateReader start(p, node_->NumArgs());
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
                if (char rc = PrintArg(index)) return rc;
                break;
            }
            case TemplateItem::kColumn:
                if (!length_) {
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
                if (char rc = KeptWords()) return rc;
                keptDone_ = true;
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
                const unsigned char ch = static_cast<unsigned char>(item.ch);
                if (!Printable(ch)) Error(MSG_WARN, DovFormat("DovExprOper::print: non-printable character %d", ch));
                if (char rc = TemplateChar(item.ch)) return rc;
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

char DovExprOper::print(const char* tmpl, int lengthPass, int breakRequest, int attachedTokens) {
    TemplateRun run(this, lengthPass, breakRequest, attachedTokens);
    return run.Run(tmpl);
}
