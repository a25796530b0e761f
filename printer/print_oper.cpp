#include "printer/print_oper.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "lbase/fileutil.h"
#include "lbase/message.h"
#include "lbase/strutil.h"
#include "lexer/lexer_object.h"
#include "lexer/reading.h"
#include "lexer/src_file.h"
#include "printer/print_state.h"
#include "printer/printer_impl.h"
#include "printer/settings.h"
#include "printer/slot_posn.h"
#include "printer/src_copy.h"
#include "printer/src_print.h"
#include "printer/templates/comment.h"
#include "printer/templates/interpreter.h"
#include "printer/templates/print_templates.h"
#include "printer/templates/template_reader.h"
#include "tree/expr.h"
#include "tree/leaf.h"
#include "tree/oper.h"
#include "tree/walk.h"

char DovLastPrintResult = 0;

namespace {

const DovPrettyPrinter& Settings() { return DovPrintSettings(); }

bool Trace() { return (Settings().debug_flags & DOV_PDBG_CHARS) != 0; }

void RecordBeg(DovExpr* node) {
    if (Settings().gen_posn) DovRecordGenBeg(node);
}

void RecordEnd(DovExpr* node) {
    if (Settings().gen_posn) DovRecordGenEnd(node);
}

void TraceEnter(DovExpr* node, int src) {
    if (Trace())
        std::cout << "\n#PrettyPrintOper()+++: op=" << DovOperName(node->Oper()) << " src_p=" << src
                  << " g_xs=" << DovPrinting.g_xs << '\n';
}

char TrackCopybookText(const DovExpr* node);
bool UnreplacedWord(const DovExpr* node, VString& word);
bool CopyNameAsFile(const DovExpr* node, VString& word);
bool Word(const DovToken* t);
int FileOf(const DovToken* word);
const std::vector<std::string>* MemberLines(int file);

// A leaf of uninterpreted text that holds blanks alone.
bool BlankItem(const DovExpr* node) {
    if (node->Oper() != TOKEN_STRING) return false;
    const VString& image = node->Image();
    if (image.IsEmpty()) return false;
    for (int i = 0; i < image.Len(); ++i)
        if (image.CStr()[i] != ' ') return false;
    return true;
}

// The blank of uninterpreted text (the tokens of a syntax error or of an
// EXEC block, one TOKEN_STRING each) where a line ends anyway: at the start
// of a line, or at the right margin, where the output layer would begin a
// new line for it. The line end already parts the words. Printed, the blank
// would stand alone on a line of blanks whenever the next word goes to a
// line of its own (its source column lies left of the blank), and that line
// would read back as one more element of the text. Likewise a blank right
// after a blank: a keyword pair read as one token (NEXT SENTENCE) keeps the
// blank between its words in front of it, as an item of its own after the
// blank before the pair; the pair's text holds that blank, and one blank
// parts the words as well as two (printed, the second would push the pair
// past its column onto a line of its own).
bool BlankLeftOut(const DovExpr* node) {
    const DovPrintState& st = DovPrinting;
    const bool lineEnds = st.g_xpos == 0 || st.g_xpos >= st.rightMargin;
    if (!lineEnds && st.lastChar != ' ') return false;
    return BlankItem(node);
}

// The one preserved token of a leaf of uninterpreted text, or null.
const DovToken* TextToken(const DovExpr* node) {
    if (!node || node->Oper() != TOKEN_STRING) return nullptr;
    const DovToken* only = nullptr;
    for (const DovToken* t : node->Tokens()) {
        if (t->Beg().IsNull()) continue;
        if (only) return nullptr;
        only = t;
    }
    return only;
}

// The file of the first word of the tree `node` stands in: the program's
// own file; -1 when the tree holds no word.
int FirstWordFile(const DovExpr* node) {
    for (const DovToken* t : node->Tokens())
        if (Word(t)) return FileOf(t);
    for (int i = 0; i < node->NumArgs(); ++i) {
        if (const DovArgSlot* slot = node->ArgSlots(i))
            for (const DovToken* t : slot->tokens)
                if (Word(t)) return FileOf(t);
        if (const DovExpr* child = node->Args(i))
            if (const int file = FirstWordFile(child); file >= 0) return file;
    }
    return -1;
}

int ProgramFile(const DovExpr* node) {
    while (node->Parent()) node = node->Parent();
    return FirstWordFile(node);
}

// The parts of the lines a token spans over several lines of `lines`, each
// with the column it starts in, blanks around it left out: a REPLACE
// statement's match whose words go on to the next line. Comment lines among
// them hold no part; false for a continuation line or a tab.
using SourcePart = std::pair<std::size_t, std::string>;
bool SourceParts(const DovToken* t, const std::vector<std::string>& lines, std::vector<SourcePart>& parts) {
    const DovPrintState& st = DovPrinting;
    const DovTxtPosn beg = t->Beg(), end = t->End();
    if (end.Line() <= beg.Line() || beg.Line() < 1 || end.Line() > lines.size()) return false;
    // Fixed form: the indicator area, then the text area up to the margin.
    const bool fixed = st.areaA > 1;
    const std::size_t textFrom = fixed ? 7 : 0;
    for (std::uint32_t n = beg.Line(); n <= end.Line(); ++n) {
        const std::string& line = lines[n - 1];
        std::size_t from = n == beg.Line() ? beg.Column() : textFrom;
        std::size_t to = n == end.Line() ? end.Column() : std::min<std::size_t>(line.size(), st.rightMargin);
        if (to > line.size() || line.find('\t') < to) return false;
        if (n != beg.Line() && fixed && line.size() > 6 && line[6] != ' ') {
            if (line[6] == '*' || line[6] == '/') continue;
            return false;
        }
        while (from < to && line[from] == ' ') ++from;
        while (to > from && line[to - 1] == ' ') --to;
        if (from < to) parts.emplace_back(from, line.substr(from, to - from));
    }
    return !parts.empty();
}

// The source text a token spans in the file printed at this level
// (outside a copybook, the program's own file alone: a member's text
// printed in line is no longer under its REPLACING, and a COPY statement
// in such text, which names that member's file as the including one, does
// not change that); empty where it spans no such text. `node` is a node of
// the tree. Text on one line comes as written; text over several lines
// (SourceParts) as its parts joined on one line, one blank between them:
// the match takes the words whatever parts them.
VString PrintedFileText(const DovToken* t, const DovExpr* node) {
    const DovPrintState& st = DovPrinting;
    if (!t || t->Beg().IsNull() || t->End().IsNull()) return VString();
    if (st.currentLevel < 1 || st.currentLevel > kDovPrintCopyLevels) return VString();
    const DovTxtPosn beg = t->Beg(), end = t->End();
    const int file = static_cast<int>(beg.FileIndex());
    const int printed = st.copyLevels[st.currentLevel - 1].srcFile;
    if (end.FileIndex() != beg.FileIndex() || end.Line() < beg.Line() ||
        (end.Line() == beg.Line() && end.Column() <= beg.Column()))
        return VString();
    if (st.currentLevel == 1 ? file != ProgramFile(node) : printed < 0 || file != printed) return VString();
    const std::vector<std::string>* lines = MemberLines(file);
    if (!lines || beg.Line() < 1 || beg.Line() > lines->size()) return VString();
    if (end.Line() == beg.Line()) {
        const std::string& line = (*lines)[beg.Line() - 1];
        if (end.Column() > line.size() || line.find('\t') < end.Column()) return VString();
        return VString(line.data() + beg.Column(), static_cast<int>(end.Column() - beg.Column()));
    }
    std::vector<SourcePart> parts;
    if (!SourceParts(t, *lines, parts)) return VString();
    std::string joined;
    for (const SourcePart& part : parts) {
        if (!joined.empty()) joined += ' ';
        joined += part.second;
    }
    return VString(joined.data(), static_cast<int>(joined.size()));
}

// Text of several words that does not fit on the rest of the line: each
// word that would pass the right margin starts a new line, so that no word
// is split and the text reads as the same words.
void PrintWordsToMargin(const VString& text, int mark) {
    const DovPrintState& st = DovPrinting;
    const char* c = text.CStr();
    const int len = text.Len();
    for (int i = 0; i < len;) {
        if (c[i] == ' ') {
            ++i;
            continue;
        }
        int j = i;
        while (j < len && c[j] != ' ') ++j;
        const int apart = st.g_xpos > 0 && st.lastChar != ' ' ? 1 : 0;
        if (st.g_xpos > 0 && st.g_xpos + apart + (j - i) > st.rightMargin)
            PrintChar('\n', mark, 0);
        else if (apart)
            PrintChar(' ', mark, 0);
        PrintStr(VString(c + i, j - i), mark, 0);
        i = j;
    }
}

// Replaced text whose source spans several lines, printed as those lines
// have it: its first line's part here, each next part on a line of its
// own in its source column, so that the words after it, set by their
// source columns, follow it as they did. False, printing nothing, where
// the text spans one line or a part would not fit between its column and
// the right margin.
bool PrintReplacedLines(const DovExpr* node) {
    DovPrintState& st = DovPrinting;
    const DovToken* t = TextToken(node);
    if (!t || t->End().Line() <= t->Beg().Line()) return false;
    const std::vector<std::string>* lines = MemberLines(static_cast<int>(t->Beg().FileIndex()));
    std::vector<SourcePart> parts;
    if (!lines || !SourceParts(t, *lines, parts)) return false;
    const std::size_t textFrom = st.areaA > 1 ? static_cast<std::size_t>(st.areaA) : 0;
    if (st.g_xpos + parts.front().second.size() > static_cast<std::size_t>(st.rightMargin)) return false;
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (parts[i].first < textFrom || parts[i].first + parts[i].second.size() > static_cast<std::size_t>(st.rightMargin))
            return false;
    const int mark = node->Flag();
    PrintStr(VString(parts.front().second.data(), static_cast<int>(parts.front().second.size())), mark, 0);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        PrintChar('\n', mark, 0);
        while (static_cast<std::size_t>(st.g_xpos) < parts[i].first) PutcMargin(' ', 0);
        PrintStr(VString(parts[i].second.data(), static_cast<int>(parts[i].second.size())), mark, 0);
    }
    return true;
}

// The text a REPLACE statement (or COPY ... REPLACING) replaced, where a
// word of uninterpreted text is one it put in: the word's token spans the
// text replaced (PrintedFileText), and that text is other than the word.
// Printed as the source has it, the text read again is replaced again,
// with the blanks the replacing leaves in front of its words; the
// replacing's own words, printed, would come back without them. Where the
// replaced text held a COPY statement, the token spans the words behind
// it alone. Empty for any other leaf.
VString ReplacedText(const DovExpr* node) {
    const DovToken* t = TextToken(node);
    if (!t || !Word(t)) return VString();
    const VString text = PrintedFileText(t, node);
    if (text.IsEmpty() || text == node->Image()) return VString();
    return text;
}

// The words a REPLACE statement's match took in front of a COPY statement
// inside the text it replaced: the replacing text stands behind the
// member, and the words in front went on as blank runs over their text, in
// front of the statement's marker. Printed there as the source has them,
// the text read again matches across the statement as it did.
void PrintReplacedWordsInFront(const DovExpr* marker) {
    const DovArgSlot* slot = marker->NumArgs() > 0 ? marker->ArgSlots(0) : nullptr;
    if (!slot) return;
    for (const DovToken* t : slot->tokens) {
        if (t->code != SEP_SPACE || !t->inReplacedText) continue;
        const VString text = PrintedFileText(t, marker);
        const char* c = text.CStr();
        int from = 0, to = text.Len();
        while (from < to && c[from] == ' ') ++from;
        while (to > from && c[to - 1] == ' ') --to;
        if (from == to) continue;
        const DovPrintState& st = DovPrinting;
        if (st.g_xpos > 0 && st.lastChar != ' ') PrintChar(' ', 1, 0);
        PrintStr(VString(c + from, to - from), 1, 0);
    }
}

// The index of `node` among the elements of `list`, -1 when it is none.
// The printer meets a list's leaves in order (each pass), so the search
// starts at the one found last: a long text (an EXEC block, a syntax
// error's words) costs no scan of the list per leaf.
int IndexInList(const DovExpr* list, const DovExpr* node) {
    static const DovExpr* lastList = nullptr;
    static int last = -1;
    const int n = list->NumArgs();
    const int from = list == lastList ? std::clamp(last, 0, n) : 0;
    lastList = list;
    for (int i = from; i < n; ++i)
        if (list->Args(i) == node) return last = i;
    for (int i = 0; i < from; ++i)
        if (list->Args(i) == node) return last = i;
    return last = -1;
}

// How a leaf of uninterpreted text prints where a REPLACE statement's
// replacement stands in it (ReplacedText): the first of the replacement's
// words prints the replaced text (`text`); its other words, and the blanks
// among them or inside the replaced text, print nothing. kOwn otherwise.
enum class ReplacedPart { kOwn, kText, kNothing };
ReplacedPart InReplacement(DovExpr* node, VString& text) {
    const DovExpr* list = node->Parent();
    if (node->Oper() != TOKEN_STRING || !list || list->Oper() != EX_EXEC_TOKEN_LIST) return ReplacedPart::kOwn;
    const int at = IndexInList(list, node);
    if (at < 0) return ReplacedPart::kOwn;
    auto sameSpan = [](const DovToken* a, const DovToken* b) {
        return a && b && a->Beg() == b->Beg() && a->End() == b->End();
    };
    // The nearest words before and after the leaf. A blank is no word, even
    // where its token is text kept as a string (the items taken from a
    // member whose COPY statement the text holds).
    auto word = [](const DovExpr* item) {
        const DovToken* t = TextToken(item);
        return t && Word(t) && !BlankItem(item);
    };
    const DovExpr* before = nullptr;
    const DovExpr* after = nullptr;
    for (int i = at - 1; i >= 0 && !before; --i)
        if (word(list->Args(i))) before = list->Args(i);
    for (int i = at + 1; i < list->NumArgs() && !after; ++i)
        if (word(list->Args(i))) after = list->Args(i);
    // The replacement's words share the span of the text replaced; the
    // first of them tells whether that text prints.
    auto printsReplaced = [&](const DovToken* t) {
        return before && sameSpan(TextToken(before), t) && !ReplacedText(before).IsEmpty();
    };
    const DovToken* self = TextToken(node);
    if (word(node)) {
        if (printsReplaced(self)) return ReplacedPart::kNothing;
        text = ReplacedText(node);
        return text.IsEmpty() ? ReplacedPart::kOwn : ReplacedPart::kText;
    }
    // A blank: one among the replacement's words, or one the replaced
    // text held in front of them.
    if (!after) return ReplacedPart::kOwn;
    const DovToken* next = TextToken(after);
    if (printsReplaced(next)) return ReplacedPart::kNothing;
    if (ReplacedText(after).IsEmpty()) return ReplacedPart::kOwn;
    const bool inside = self && self->Beg().FileIndex() == next->Beg().FileIndex() &&
                        self->Beg().Line() == next->Beg().Line() && self->Beg().Column() > next->Beg().Column() &&
                        self->Beg().Column() < next->End().Column();
    return inside ? ReplacedPart::kNothing : ReplacedPart::kOwn;
}

// A period of uninterpreted text that the parser supplied where a COPY
// statement not inlined ends a sentence, or the END-EXEC and period supplied
// where the text ends inside an EXEC block: it holds no text of the source,
// and the text read again supplies it again. Printed, it would stand after
// the statement's own period as one more word of the text, or close the
// block the source left open.
bool SuppliedPeriod(const DovExpr* node) {
    if (node->Oper() != TOKEN_STRING || !(node->Image() == "." || node->Image() == "END-EXEC")) return false;
    const DovToken* t = node->Tokens().Last();
    return t && t->code == PRESERVED_STRING && DovPosnGiven(t->Beg()) && t->Beg() == t->End();
}

// The library a COPY statement's member name is qualified by, printed anew
// after the name as the statement wrote it (" OF LIB"): the name node keeps
// the words of the phrase among its tokens, and the statement without them
// would search the copy library in place of the library named. Empty for
// any other leaf.
VString LibraryPhrase(const DovExpr* node) {
    const DovExpr* copy = node->Parent();
    if (node->Oper() == OF_IN_LIST || !copy || DovArgOrNull(copy, 0) != node ||
        (!DovIsCopyBegin(copy->Oper()) && copy->Oper() != STMT_UNINLINED_COPY))
        return VString();
    std::vector<const DovToken*> words;
    for (const DovToken* t : node->Tokens())
        if (Word(t)) words.push_back(t);
    if (words.size() != 3 || (DovStrCaseCompare(words[1]->image.CStr(), "OF") != 0 &&
                              DovStrCaseCompare(words[1]->image.CStr(), "IN") != 0))
        return VString();
    VString text(" ");
    text += DovTokenText(*words[1]);
    text += " ";
    text += DovTokenText(*words[2]);
    return text;
}

// Prints the library phrase of `node` (LibraryPhrase), if any, in the pass
// `lengthPass` names; its length.
int PrintLibraryPhrase(const DovExpr* node, int lengthPass) {
    const VString library = LibraryPhrase(node);
    if (!library.IsEmpty()) PrintStr(library, node->Flag(), lengthPass);
    return library.Len();
}

// The words of the leaves under `node`, in order.
void LeafWords(const DovExpr* node, std::vector<VString>& words) {
    if (!node) return;
    if (node->IsTerminal()) {
        if (node->Oper() != NULL_NODE && !node->Image().IsEmpty()) words.push_back(node->Image());
        return;
    }
    for (int i = 0; i < node->NumArgs(); ++i) LeafWords(node->Args(i), words);
}

bool SameWord(const VString& a, const VString& b) { return DovStrCaseCompare(a.CStr(), b.CStr()) == 0; }

// Whether `words` holds `match` as a run of words.
bool HoldsRun(const std::vector<VString>& words, const std::vector<VString>& match) {
    if (match.empty() || words.size() < match.size()) return false;
    for (std::size_t i = 0; i + match.size() <= words.size(); ++i) {
        std::size_t k = 0;
        while (k < match.size() && SameWord(words[i + k], match[k])) ++k;
        if (k == match.size()) return true;
    }
    return false;
}

void NoteMatchedAgain(const DovExpr* node, std::vector<std::pair<std::vector<VString>, std::size_t>>& found) {
    if (!node || node->IsTerminal()) return;
    if (node->Oper() == STMT_REPLACE) {
        const DovExpr* list = DovArgOrNull(node, 0);
        for (int i = 0; list && i < list->NumArgs(); ++i) {
            const DovExpr* pair = list->Args(i);
            if (!pair || pair->Oper() != COPY_REPLACING_BY) continue;
            std::vector<VString> match, replacing;
            LeafWords(DovArgOrNull(pair, 0), match);
            LeafWords(DovArgOrNull(pair, 1), replacing);
            if (HoldsRun(replacing, match)) found.emplace_back(std::move(match), replacing.size());
        }
        return;
    }
    for (int i = 0; i < node->NumArgs(); ++i) NoteMatchedAgain(node->Args(i), found);
}

// The one word token of a leaf, or null.
const DovToken* LeafWord(const DovExpr* node) {
    const DovToken* only = nullptr;
    for (const DovToken* t : node->Tokens()) {
        if (!Word(t)) continue;
        if (only) return nullptr;
        only = t;
    }
    return only;
}

// An order of tokens by the text they span, their files' indexes first.
bool RangeBefore(const DovToken* a, const DovToken* b) {
    auto key = [](const DovTxtPosn& p) { return std::tuple(p.FileIndex(), p.Line(), p.Column()); };
    return std::tuple(key(a->Beg()), key(a->End())) < std::tuple(key(b->Beg()), key(b->End()));
}

void CollectLeafWords(const DovExpr* node, std::vector<const DovToken*>& words) {
    if (!node) return;
    if (node->IsTerminal()) {
        const DovToken* t = LeafWord(node);
        if (t && !t->End().IsNull()) words.push_back(t);
        return;
    }
    for (int i = 0; i < node->NumArgs(); ++i) CollectLeafWords(node->Args(i), words);
}

// How many leaves of the tree have a word with the range of `t`.
std::size_t LeavesWithRange(const DovToken* t) {
    const std::vector<const DovToken*>& words = DovPrinting.leafWordsByRange;
    const auto run = std::equal_range(words.begin(), words.end(), t, RangeBefore);
    return static_cast<std::size_t>(run.second - run.first);
}

// How a leaf of a statement prints where a REPLACE statement's replacing
// text that holds its match again stands in its place (NoteMatchedAgain):
// its words share the range of the text replaced; the first of them prints
// that text (`text`), the others nothing. Read again under the printed
// REPLACE statement, the text is replaced as it was. kOwn otherwise.
ReplacedPart ReplacedAgain(const DovExpr* node, VString& text) {
    DovPrintState& st = DovPrinting;
    if (st.matchedAgain.empty() || !node->IsTerminal()) return ReplacedPart::kOwn;
    const DovToken* t = LeafWord(node);
    if (!t || t->Beg().IsNull() || t->End().IsNull()) return ReplacedPart::kOwn;
    if (st.replacedAgainWord && t->Beg() == st.replacedAgainRange.beg && t->End() == st.replacedAgainRange.end)
        return t == st.replacedAgainWord ? ReplacedPart::kText : ReplacedPart::kNothing;
    const VString source = PrintedFileText(t, node);
    if (source.IsEmpty()) return ReplacedPart::kOwn;
    std::vector<VString> words;
    const char* c = source.CStr();
    for (int i = 0, n = source.Len(); i < n;) {
        if (c[i] == ' ') {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && c[j] != ' ') ++j;
        words.emplace_back(c + i, j - i);
        i = j;
    }
    // Each word of the replacing text a leaf: a keyword among them prints
    // through its statement's template, where the text replaced would not
    // stand for it.
    for (const auto& [match, replacingWords] : st.matchedAgain) {
        if (match.size() != words.size() || LeavesWithRange(t) != replacingWords) continue;
        std::size_t k = 0;
        while (k < match.size() && SameWord(words[k], match[k])) ++k;
        if (k < match.size()) continue;
        st.replacedAgainWord = t;
        st.replacedAgainRange = DovTxtPosnRange{t->Beg(), t->End()};
        text = source;
        return ReplacedPart::kText;
    }
    return ReplacedPart::kOwn;
}

char LeafPrint(DovExpr* node, int lengthPass) {
    if (lengthPass) {
        if (node->IsTerminal() && !SuppliedPeriod(node)) {
            PrintStr(node->Image(), node->Flag(), 1);
            node->SetPrintedLength(node->Image().Len() + PrintLibraryPhrase(node, 1));
        } else {
            node->SetPrintedLength(0);
        }
        return 0;
    }
    RecordBeg(node);
    VString replaced;
    // A blank of a replacement that prints nothing tells nothing of where
    // the text goes on either: a blank of a REPLACE statement's replacing
    // text keeps its place in that statement, and taken as text of that
    // statement's file it would end the member written at the blank, in
    // front of the replacement's last words.
    if (!Settings().gen_src && BlankItem(node) && InReplacement(node, replaced) == ReplacedPart::kNothing) {
        RecordEnd(node);
        return 0;
    }
    if (char rc = TrackCopybookText(node)) return rc;
    const int src = DovUnchangedFromSource(node);
    TraceEnter(node, src);
    // A word or blank of a replacement that prints nothing takes no place
    // either: set where its token spans the replaced text, it would break
    // the line the replaced text was printed on.
    ReplacedPart part = src ? ReplacedPart::kOwn : InReplacement(node, replaced);
    if (part == ReplacedPart::kOwn && !src && !Settings().gen_src) part = ReplacedAgain(node, replaced);
    if (part == ReplacedPart::kNothing) {
        RecordEnd(node);
        return 0;
    }
    if (char rc = SrcPrintText(node->Tokens(), src)) return rc;
    if (!src && node->IsTerminal() && !BlankLeftOut(node) && !SuppliedPeriod(node)) {
        VString word;
        const VString& text = part == ReplacedPart::kText                             ? replaced
                              : UnreplacedWord(node, word) || CopyNameAsFile(node, word) ? word
                                                                                       : node->Image();
        // A literal among the words of uninterpreted text (a syntax error's,
        // an EXEC block's) continues as a literal of the program does.
        if ((node->Oper() == CHAR_STRING || (node->Oper() == TOKEN_STRING && part == ReplacedPart::kOwn)) &&
            DovLiteralImage(text) && DovPrinting.g_xpos + text.Len() > DovPrinting.rightMargin)
            DovPrintLiteralText(text, node->Flag());
        else if (part == ReplacedPart::kText && PrintReplacedLines(node))
            ;
        else if (part == ReplacedPart::kText && DovPrinting.g_xpos + text.Len() > DovPrinting.rightMargin)
            PrintWordsToMargin(text, node->Flag());
        else
            PrintStr(text, node->Flag(), 0);
        PrintLibraryPhrase(node, 0);
    }
    RecordEnd(node);
    return 0;
}

// The lines of source file `file`, read once a print as the lexer reads
// them (past a byte-order mark; a line feed, CR LF or a carriage return alone
// ends a line); null when the file cannot be read.
const std::vector<std::string>* MemberLines(int file) {
    std::vector<std::pair<int, std::vector<std::string>>>& known = DovPrinting.memberLines;
    for (const auto& k : known)
        if (k.first == file) return &k.second;
    DovSrcFile in;
    VString message;
    if (in.SetPosn(DovTxtPosn(1, 0, static_cast<std::uint32_t>(file)), message) != 0) return nullptr;
    std::vector<std::string> lines(1);
    for (int c = in.Getc(); c >= 0; c = in.Getc()) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(static_cast<char>(c));
    }
    known.emplace_back(file, std::move(lines));
    return &known.back().second;
}

// In a copybook whose words print as its source has them (one that COPY
// ... REPLACING changed, printed through the templates), the source's text
// of a leaf whose one word stands on one line of the copybook's file, where
// it differs from the leaf's image other than in letter case: the word the
// REPLACING phrase replaced, which it replaces again when the printed text
// is read. False for any other leaf, which prints its image.
bool UnreplacedWord(const DovExpr* node, VString& word) {
    const DovPrintState& st = DovPrinting;
    if (st.currentLevel < 2 || st.currentLevel > kDovPrintCopyLevels) return false;
    const DovPrintCopyLevel& level = st.copyLevels[st.currentLevel - 1];
    if (!level.unreplaced || level.srcFile <= 0) return false;
    const DovToken* only = nullptr;
    for (const DovToken* t : node->Tokens()) {
        if (!Word(t)) continue;
        if (only) return false;
        only = t;
    }
    if (!only || only->End().IsNull()) return false;
    const DovTxtPosn beg = only->Beg(), end = only->End();
    if (static_cast<int>(beg.FileIndex()) != level.srcFile || end.FileIndex() != beg.FileIndex() ||
        end.Line() != beg.Line() || end.Column() <= beg.Column())
        return false;
    const std::vector<std::string>* lines = MemberLines(level.srcFile);
    if (!lines || beg.Line() < 1 || beg.Line() > lines->size()) return false;
    const std::string& line = (*lines)[beg.Line() - 1];
    // Columns count a tab as the lexer does; a line with one is left alone.
    if (end.Column() > line.size() || line.find('\t') < end.Column()) return false;
    const char* text = line.data() + beg.Column();
    const int len = static_cast<int>(end.Column() - beg.Column());
    // Text of more than one word is a match of several words, which each
    // word put in its place spans (a REPLACE statement's among them, whose
    // keywords the template prints on its own): the leaf prints its image.
    if (std::memchr(text, ' ', static_cast<std::size_t>(len))) return false;
    const VString& image = node->Image();
    if (len == image.Len()) {
        int i = 0;
        while (i < len && DovCharToUpper(static_cast<unsigned char>(text[i])) ==
                              DovCharToUpper(static_cast<unsigned char>(image.CStr()[i])))
            ++i;
        if (i == len) return false;
    }
    word = VString(text, len);
    return true;
}

// The letters of a name as `file` (the path of a copybook read) spells them,
// where the name is a word that the copybook search turned into that file
// name: the same letters in another case, the whole file name or followed
// by the suffix the search added (`X.cpy` read as a word comes as X.CPY, and
// the search would try X.CPY, then x.cpy, before X.cpy). False otherwise.
bool SpelledAsFile(const VString& image, const VString& file, VString& word) {
    std::string name = file.CStr();
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const std::size_t len = static_cast<std::size_t>(image.Len());
    if (name.size() < len || (name.size() > len && name[len] != '.')) return false;
    const std::string base = name.substr(0, len);
    if (base == image.CStr()) return false;
    for (std::size_t i = 0; i < len; ++i)
        if (DovCharToUpper(static_cast<unsigned char>(image.CStr()[i])) !=
            DovCharToUpper(static_cast<unsigned char>(base[i])))
            return false;
    word = VString(base.c_str(), static_cast<int>(base.size()));
    return true;
}

// The member name of a COPY statement (or EXEC SQL INCLUDE) printed anew
// while copybooks are written to files of their own: spelled as the file
// it was read from, under whose name the copybook is written, so that the
// printed statement finds that file (a word comes in upper case, and the
// search would not find MixedCaseRec.cpy from MIXEDCASEREC). False for any
// other leaf, and where the name is not a word of the file's letters. A
// member that copies itself, where the lexer stopped it at its deepest
// nesting (written at the deepest level): the COPY statement left as it
// stands names the file it stands in, which is written under its own name.
bool CopyNameAsFile(const DovExpr* node, VString& word) {
    const DovPrintState& st = DovPrinting;
    if (st.copyDir.IsEmpty() || node->Oper() != CHAR_STRING) return false;
    DovExpr* copy = node->Parent();
    if (copy && copy->Oper() == STMT_UNINLINED_COPY && DovArgOrNull(copy, 0) == node) {
        const DovToken* name = node->Tokens().Last();
        if (st.currentLevel < kDovMaxInputLevels || !name || !DovPosnGiven(name->Beg())) return false;
        const int file = static_cast<int>(name->Beg().FileIndex());
        return file == st.copyLevels[st.currentLevel - 1].srcFile &&
               SpelledAsFile(node->Image(), DovSrcFileName(static_cast<std::uint32_t>(file)), word);
    }
    if (!copy || !DovIsCopyBegin(copy->Oper()) || DovArgOrNull(copy, 0) != node) return false;
    const DovExpr* path = DovArgOrNull(copy, 2);
    if (!path || !path->IsTerminal()) return false;
    return SpelledAsFile(node->Image(), path->Image(), word);
}

char StrConstPrint(DovExpr* node, int lengthPass) {
    if (lengthPass) return LeafPrint(node, 1);
    RecordBeg(node);
    if (char rc = TrackCopybookText(node)) return rc;
    const int src = DovUnchangedFromSource(node);
    TraceEnter(node, src);
    if (char rc = SrcPrintText(node->Tokens(), src)) return rc;
    if (!src) {
        VString word;
        DovPrintLiteralText(UnreplacedWord(node, word) ? word : node->Image(), node->Flag());
        PrintLibraryPhrase(node, 0);
    }
    RecordEnd(node);
    return 0;
}

// A row of a VALUES list that holds one value. The grammar makes such a row
// of "VALUES v" and of "VALUES (v)" alike, the parentheses of the second
// being a parenthesised value inside the row; printed with the row's own
// parentheses, the value would come back with one pair more. It prints
// alone, as the source wrote it.
bool SingleValueRow(DovExpr* node) {
    if (node->Oper() != SQL_ROW_CONSTRUCTOR || node->NumArgs() < 1) return false;
    const DovExpr* list = node->Args(0);
    return list && list->Oper() == SQL_EXPR_LIST && list->NumArgs() == 1;
}

// A sentence that a COPY statement not inlined ends: the parser supplied its
// period (an empty one where the statement ends), and the statement's own
// period ends it when printed. Its template without the period after its
// statements, or empty where the sentence has a period of its own.
std::string SentenceEndedByCopy(DovExpr* node, const char* text) {
    if (!text || node->Oper() != SENTENCE || node->NumArgs() < 1) return {};
    const DovExpr* stmts = node->Args(0);
    const int n = stmts ? stmts->NumArgs() : 0;
    const DovExpr* last = n > 0 ? stmts->Args(n - 1) : nullptr;
    if (!last || last->Oper() != STMT_UNINLINED_COPY) return {};
    const DovToken* period = nullptr;
    for (const DovToken* t : node->Tokens())
        if (t->code == SEP_DOT) period = t;
    if (!period || !DovPosnGiven(period->Beg()) || !(period->Beg() == period->End())) return {};
    std::string out = text;
    const std::size_t at = out.find("$1.");
    if (at == std::string::npos) return {};
    out.erase(at + 2, 1);
    return out;
}

// Adds to `files` the source file of each word of `tokens` not in it yet
// (a separator comma or semicolon aside, which COPY ... REPLACING may carry
// over from the file of its statement).
void WordFiles(const DovTokenList& tokens, std::vector<int>& files) {
    for (const DovToken* t : tokens)
        if (Word(t) && t->code != SEP_COMMA && t->code != SEP_SEMI && DovPosnGiven(t->Beg()) &&
            std::find(files.begin(), files.end(), FileOf(t)) == files.end())
            files.push_back(FileOf(t));
}

// ... of each word of `node`'s subtree (its own tokens, its slots' tokens
// and its arguments').
void WordFiles(const DovExpr* node, std::vector<int>& files) {
    if (!node) return;
    WordFiles(node->Tokens(), files);
    for (int i = 0; i < node->NumArgs(); ++i) {
        const DovArgSlot* slot = node->ArgSlots(i);
        if (!slot) continue;
        WordFiles(slot->tokens, files);
        WordFiles(slot->arg, files);
    }
}

// The smallest and the largest order of the elements of list `list`; -1 and
// -1 when it is no list, is empty, or an element has no order.
std::pair<int, int> ElementOrders(const DovExpr* list) {
    if (!list || !DovOperIsList(list->Oper()) || list->NumArgs() == 0) return {-1, -1};
    int first = INT32_MAX, last = -1;
    for (int i = 0; i < list->NumArgs(); ++i) {
        const DovArgSlot* slot = list->ArgSlots(i);
        if (!slot || slot->order < 0) return {-1, -1};
        first = std::min(first, slot->order);
        last = std::max(last, slot->order);
    }
    return {first, last};
}

// A syntax error among an entry's clauses in any order, written in front
// of a clause present (`01 A PIC X VALUE VALUE "A".`): the template's place
// for it (after the name) would put it in front of clauses the source has
// ahead of it, which read another error. The same for one written after
// clauses the template prints in another order (`01 A VALUE "A" PIC X
// ZORKW.`): the template's place for it would put it behind another clause
// than the one it followed, whose words it may join (VALUE "A" ZORKW reads
// as a list of two values).
bool ErrorAheadOfAClause(const DovExpr* node, int fixed) {
    int error = -1;
    for (int s = fixed; s < node->NumArgs() && error < 0; ++s) {
        const DovArgSlot* slot = node->ArgSlots(s);
        if (slot && slot->arg && slot->arg->Oper() == STMT__SYNTAX_ERROR) error = slot->order;
    }
    if (error < 0) return false;
    int before = -1;  // the order of the clause the template prints last so far
    for (int s = fixed; s < node->NumArgs(); ++s) {
        const DovArgSlot* slot = node->ArgSlots(s);
        if (!slot || !slot->arg || slot->arg->Oper() == NULL_NODE) continue;
        if (slot->order > error) return true;
        if (slot->order < 0 || slot->arg->Oper() == STMT__SYNTAX_ERROR) continue;
        if (slot->order < before) return true;
        before = slot->order;
    }
    return false;
}

// True when `tokens` hold words kept as text.
bool HoldsKeptText(const DovTokenList& tokens) {
    for (const DovToken* t : tokens)
        if (t->code == PRESERVED_STRING) return true;
    return false;
}

// A clause written twice among an entry's clauses in any order: the second
// one's words are kept as text with the clause read before it (behind it)
// or after it (in front of it). The template's place for that clause may be
// in front of the clause's first instance (`01 A PIC X VALUE 1 REDEFINES B
// PIC 9.`, REDEFINES printed ahead of PIC X), which then reads back as the
// second one.
bool KeptTextAmongClauses(DovExpr* node, int fixed) {
    for (int s = fixed; s < node->NumArgs(); ++s) {
        DovExpr* arg = DovArgOrNull(node, s);
        if (!arg || arg->Oper() == NULL_NODE || arg->Oper() == STMT__SYNTAX_ERROR || DovIsCopyMarker(arg->Oper()))
            continue;
        if (HoldsKeptText(arg->Tokens()) || (arg->NumArgs() > 0 && HoldsKeptText(*arg->LeadingTokens())))
            return true;
    }
    return false;
}

// Printed through the templates into copybook files: the template of an
// entry whose clauses may stand in any order and that holds a COPY
// statement or a member's end among them (a COPY statement as a clause, or
// clauses whose words come from two files or more: a member that began in
// front of the entry and ends among them, `FD F1 BLOCK` in the member and
// `CONTAINS 10 RECORDS RECORD CONTAINS 80` after it), with the groups of those clauses
// in the order the text wrote them. A member that begins or ends between
// two clauses then holds the same clauses when printed as when read
// (`01 A PIC X VALUE 0 COPY M.` with M holding SIGN TRAILING: the template
// would print SIGN in front of VALUE). The same, printed into copybook files
// or not (`copybookFiles`), for an entry with a syntax error in front of a
// clause present, which prints where it stood, and for one with a clause
// written twice, whose second one's words print behind the first. Empty
// where the template stands. A list of clauses (ALTERNATE RECORD KEY) whose
// elements other clauses were written between prints in parts, its group
// once for each: `parts` receives the element ranges of each such list.
std::string ClausesInTextOrder(DovExpr* node, const char* text, bool copybookFiles,
                               std::vector<DovListParts>& parts) {
    const DovOper op = node->Oper();
    if (!text || !DovOperIsValid(op)) return {};
    const int fixed = DovOperCatalogue[op].fixedOrder;
    if (fixed < 0) return {};
    const bool errorAhead = ErrorAheadOfAClause(node, fixed) || KeptTextAmongClauses(node, fixed);
    if (!copybookFiles && !errorAhead) return {};
    bool marker = errorAhead;
    for (int s = fixed; s < node->NumArgs() && !marker; ++s) {
        const DovExpr* arg = DovArgOrNull(node, s);
        marker = arg && DovIsCopyMarker(arg->Oper());
    }
    if (!marker) {
        std::vector<int> files;
        for (int s = fixed; s < node->NumArgs() && files.size() < 2; ++s) {
            const DovArgSlot* slot = node->ArgSlots(s);
            if (!slot) continue;
            const DovExpr* arg = slot->arg;
            if (!arg || arg->Oper() == NULL_NODE) continue;
            WordFiles(slot->tokens, files);
            WordFiles(arg, files);
        }
        if (files.size() < 2) return {};
    }
    // The top-level groups of the template: "{$n...}", each with the index
    // of the argument it names first (-1: none).
    struct Group {
        std::size_t from, to;
        int arg;
    };
    std::vector<Group> groups;
    const std::size_t n = std::strlen(text);
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] != '{') continue;
        int depth = 0;
        std::size_t j = i;
        for (; j < n; ++j) {
            if (text[j] == '{') ++depth;
            else if (text[j] == '}' && --depth == 0) break;
        }
        if (j >= n) return {};
        int arg = -1;
        if (i + 2 < j && text[i + 1] == '$' && std::isdigit(static_cast<unsigned char>(text[i + 2])))
            arg = std::atoi(text + i + 2) - 1;
        groups.push_back({i, j + 1, arg});
        i = j;
    }
    // Runs of adjacent groups of clauses in any order, sorted by the order
    // their present clauses were written in; a clause without an order
    // leaves the template as it stands.
    std::string out;
    std::size_t copied = 0;
    bool changed = false;
    for (std::size_t g = 0; g < groups.size();) {
        std::size_t e = g;
        while (e < groups.size() && groups[e].arg >= fixed && groups[e].arg < node->NumArgs() &&
               (e == g || groups[e].from == groups[e - 1].to))
            ++e;
        if (e - g < 2) {
            g = e == g ? g + 1 : e;
            continue;
        }
        // Each present clause with the order it was written in; a list
        // with the orders of its elements.
        struct Key {
            int order;
            std::size_t k;
        };
        std::vector<Key> keyed;
        std::vector<std::vector<int>> orders(e - g);
        for (std::size_t k = g; k < e; ++k) {
            const DovArgSlot* slot = node->ArgSlots(groups[k].arg);
            const DovExpr* arg = DovArgOrNull(node, groups[k].arg);
            if (!arg || arg->Oper() == NULL_NODE) continue;
            if (!slot) return {};
            if (slot->order >= 0) {
                orders[k - g].push_back(slot->order);
                continue;
            }
            // A clause that may be written more than once (ALTERNATE RECORD
            // KEY) gathers its clauses in a list, each element with its
            // order.
            if (ElementOrders(arg).first < 0) return {};
            for (int i = 0; i < arg->NumArgs(); ++i) orders[k - g].push_back(arg->ArgSlots(i)->order);
        }
        // Whether a clause other than the `k`th group's was written between
        // orders `a` and `b`.
        const auto otherBetween = [&](std::size_t k, int a, int b) {
            for (std::size_t o = 0; o < orders.size(); ++o)
                for (const int order : orders[o])
                    if (o != k - g && order > std::min(a, b) && order < std::max(a, b)) return true;
            return false;
        };
        for (std::size_t k = g; k < e; ++k) {
            const std::vector<int>& own = orders[k - g];
            if (own.empty()) {
                keyed.push_back({INT32_MAX, k});
                continue;
            }
            const DovExpr* arg = DovArgOrNull(node, groups[k].arg);
            const int first = *std::min_element(own.begin(), own.end());
            const int last = *std::max_element(own.begin(), own.end());
            // A list stands where its first element was written; where
            // another clause was written between its elements, it parts in
            // runs of elements written one after the other, each printed
            // where its first element was written. Only a list whose
            // elements stand in the order they were written parts so.
            if (own.size() < 2 || !otherBetween(k, first, last)) {
                keyed.push_back({first, k});
                continue;
            }
            if (!std::is_sorted(own.begin(), own.end())) return {};
            DovListParts split{arg, {}, 0};
            int from = 0;
            for (int i = 1; i <= static_cast<int>(own.size()); ++i) {
                if (i < static_cast<int>(own.size()) && !otherBetween(k, own[i - 1], own[i])) continue;
                keyed.push_back({own[from], k});
                split.ranges.emplace_back(from, i - 1);
                from = i;
            }
            parts.push_back(std::move(split));
            changed = true;
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const Key& a, const Key& b) { return a.order < b.order; });
        // The clauses part with break points: a COPY statement's own line
        // end (a SELECT entry's) moved in front of them would end the
        // line that the break points measure, so it breaks where it does
        // not fit, as they do.
        // A COPY statement that stays the last clause keeps its own line
        // end: it ends no line the break points measure, and what follows
        // it (the member's text, the words after the entry) is not
        // measured with the clauses.
        const bool breaks = std::memchr(text + groups[g].from, '|', groups[e - 1].to - groups[g].from) != nullptr;
        std::size_t last = keyed.size();
        for (std::size_t k = 0; k < keyed.size(); ++k)
            if (keyed[k].order != INT32_MAX) last = k;
        out.append(text + copied, groups[g].from - copied);
        for (std::size_t k = 0; k < keyed.size(); ++k) {
            const Group& grp = groups[keyed[k].k];
            changed = changed || keyed[k].k != g + k;
            const DovExpr* arg = DovArgOrNull(node, grp.arg);
            if (breaks && k != last && arg && DovIsCopyMarker(arg->Oper()))
                out += "{$" + std::to_string(grp.arg + 1) + "?|$" + std::to_string(grp.arg + 1) + "}";
            else
                out.append(text + grp.from, grp.to - grp.from);
        }
        copied = groups[e - 1].to;
        g = e;
    }
    if (!changed) return {};
    out.append(text + copied);
    return out;
}

// The template of the part of list `node` (template `text`) to print now,
// where the entry printing its clauses in the order of the text prints it
// in parts: its elements of that part alone, as its template prints them
// all. Empty for a list printed whole.
std::string ListPartText(const DovExpr* node, const char* text) {
    std::vector<DovListParts>& all = DovPrinting.listParts;
    if (all.empty() || !text) return {};
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->list != node) continue;
        const dov_template_detail::TemplateHead head = dov_template_detail::TemplateReader::Head(text);
        if (!head.list || it->next >= it->ranges.size()) return {};
        const auto [from, to] = it->ranges[it->next++];
        // An element after the first prints, with its slot's tokens, in a
        // conditional, as the list's template prints it.
        const std::string first = std::to_string(from + 1);
        std::string part = head.noBreak ? "\r^x" : "^x";
        part += from == 0 ? "$1" : "{$" + first + "=$" + first + "}";
        for (int i = from + 2; i <= to + 1; ++i) {
            const std::string num = std::to_string(i);
            part += "{$" + num + "=" + head.rest + "$x$" + num + "}";
        }
        return part;
    }
    return {};
}

// The copybook name and level a copybook node carries.
void CopyNameAndLevel(const DovExpr* node, VString& name, int& level) {
    const int nameSlot = DovIsCopyBegin(node->Oper()) ? 2 : 0;
    DovExpr* n = DovArgOrNull(node, nameSlot);
    DovExpr* l = DovArgOrNull(node, nameSlot + 1);
    name = n ? n->Image() : VString();
    level = l ? static_cast<int>(l->IntValue()) : 0;
}

// A name that would place the copybook outside the copy directory: an
// absolute path, or one whose ".." parts climb above the folder its other
// parts went down into ("sub/../X" stays inside, "sub/../../X" does not).
bool LeavesCopyDir(const VString& name) {
    if (name.IsEmpty() || DovIsAbsolutePath(name.CStr())) return true;
    const char* s = name.CStr();
    const int n = name.Len();
    int start = 0, depth = 0;
    for (int i = 0; i <= n; ++i) {
        if (i == n || s[i] == '/' || s[i] == '\\') {
            const int len = i - start;
            if (len == 2 && s[start] == '.' && s[start + 1] == '.') {
                if (--depth < 0) return true;
            } else if (len > 0 && !(len == 1 && s[start] == '.') && i < n) {
                ++depth;
            }
            start = i + 1;
        }
    }
    return false;
}

// Whether the file `path`, made of the copy directory `dir` and a name that
// stays inside it, is inside it once symbolic links are followed: a folder
// of the name, or the file itself, may be a link that an earlier run or
// someone else left there. A link at the file's place that leads nowhere
// would make its file wherever it points, and is taken as leading out.
bool StaysInCopyDir(const VString& dir, const VString& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string top = dir.CStr();
    while (top.size() > 1 && (top.back() == '/' || top.back() == '\\')) top.pop_back();
    const fs::path root = fs::weakly_canonical(fs::path(top.empty() ? "." : top), ec);
    if (ec) return true;
    const fs::path file(path.CStr());
    if (fs::is_symlink(fs::symlink_status(file, ec)) && !fs::exists(file, ec)) return false;
    const fs::path real = fs::weakly_canonical(file, ec);
    if (ec) return true;
    const fs::path rel = real.lexically_relative(root);
    return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

// Whether the relative `name` ends in a folder rather than a file: its
// last part is empty (a name ending in a slash) or "." (the folder itself).
bool NamesAFolder(const VString& name) {
    const char* s = name.CStr();
    int start = name.Len();
    while (start > 0 && s[start - 1] != '/' && s[start - 1] != '\\') --start;
    const int last = name.Len() - start;
    return last == 0 || (last == 1 && s[start] == '.');
}

// The name a copybook is written under: the name of the file it was read
// from (its last part, in its letter case and with the extension it was
// found with). Looked for in the copy directory, the printed COPY statement
// tries the spellings that the search tried before it found that file,
// none of which the copy directory holds unless another copybook was
// written under it, and then finds it. A COPY statement (or -INC line) whose
// name holds a folder had its file opened in that folder, not through the
// copy library: the folder stays in front of the name. Every COPY of one
// file writes the one file, whatever letter case or quotes the statements
// use.
VString CopybookOutputName(const VString& given, const VString& fileRead) {
    const std::string read = fileRead.CStr();
    const std::size_t slash = read.find_last_of("/\\");
    std::string name = slash == std::string::npos ? read : read.substr(slash + 1);
    const std::string written = given.CStr();
    const std::size_t folder = written.find_last_of("/\\");
    if (folder != std::string::npos) {
        const std::size_t from = !written.empty() && (written.front() == '\'' || written.front() == '"') ? 1 : 0;
        if (folder >= from) name = written.substr(from, folder + 1 - from) + name;
    }
    return VString(name.c_str(), static_cast<int>(name.size()));
}

// The member name a copybook begin node's statement gives (with the quotes
// of a literal), or empty.
VString StatementName(DovExpr* node) {
    DovExpr* given = node && DovIsCopyBegin(node->Oper()) ? DovArgOrNull(node, 0) : nullptr;
    // A -INC line's member name stands in a name list of its own.
    if (given && given->Oper() == OF_IN_LIST) given = given->NumArgs() > 0 ? given->Args(0) : nullptr;
    return given && given->IsTerminal() ? given->Image() : VString();
}

// Whether an output name holds a folder: a COPY statement whose name gives
// the folder found its file there, not through the copy library.
bool HasFolder(const VString& outName) { return std::strpbrk(outName.CStr(), "/\\") != nullptr; }

// The name a copybook read from `fileRead` is written under: the one chosen
// for its file where COPY statements reach it under more than one name, else
// the name this statement gives.
VString ChosenOutputName(const VString& given, const VString& fileRead) {
    const DovPrintState& st = DovPrinting;
    VString own = CopybookOutputName(given, fileRead);
    DovFileIdentity file;
    if (!st.copyOutputNames.empty() && HasFolder(own) && DovFileIdentityOf(fileRead.CStr(), file)) {
        const auto found = st.copyOutputNames.find(file);
        if (found != st.copyOutputNames.end()) own = found->second;
    }
    return own;
}

int NoteCopyOutputName(DovExpr* node, void* context) {
    if (!node || node->IsTerminal()) return DOV_WALK_SKIP;
    if (!DovIsCopyBegin(node->Oper())) return DOV_WALK_DESCEND;
    const DovExpr* path = DovArgOrNull(node, 2);
    if (!path || !path->IsTerminal()) return DOV_WALK_DESCEND;
    DovFileIdentity file;
    if (!DovFileIdentityOf(path->Image().CStr(), file)) return DOV_WALK_DESCEND;
    auto& names = *static_cast<std::map<DovFileIdentity, std::vector<VString>>*>(context);
    names[file].push_back(CopybookOutputName(StatementName(node), path->Image()));
    return DOV_WALK_DESCEND;
}

// A message of a copybook's output: on the node that opens it, or, for
// copybook text without a begin node, on no node.
void CopybookError(DovExpr* node, const VString& text) {
    if (node)
        node->AddPError(MSG_SEVERE, text);
    else
        DovExpr::AddError(MSG_SEVERE, text);
}

// The source-file index of the file named `name`, or -1.
int SourceFileIndex(const VString& name) {
    const int index = DovSrcFileNames().Find(name);
    return index > 0 ? index : -1;
}

// Why a copybook's file is not written.
enum class CopybookFileRefusal { kNone, kLeavesCopyDir, kNamesAFolder, kThroughLink, kNoFolder, kNotOpened };

// The path in the copy directory that copybook `outName` is written to, and
// its file, opened (and emptied) only when no earlier COPY of this print
// wrote it (else null). A copybook named by an absolute path is written in
// the copy directory under the path's last part, with its extension. Two
// such paths with one last part meet in one file, where the text of the
// first stays unless the second reads the same. `error` receives errno
// where the folders cannot be made.
CopybookFileRefusal OpenCopybookFile(const VString& outName, VString& path, std::ofstream*& file, int& error) {
    DovPrintState& st = DovPrinting;
    file = nullptr;
    const VString fileName = DovIsAbsolutePath(outName.CStr()) ? DovBaseName(outName, true) : outName;
    if (LeavesCopyDir(fileName)) return CopybookFileRefusal::kLeavesCopyDir;
    if (NamesAFolder(fileName)) return CopybookFileRefusal::kNamesAFolder;
    path = st.copyDir;
    path += fileName;
    if (st.writtenCopybooks.Find(path)) return CopybookFileRefusal::kNone;
    if (!StaysInCopyDir(st.copyDir, path)) return CopybookFileRefusal::kThroughLink;
    if (DovMkDir(path.CStr(), &error) != 0) return CopybookFileRefusal::kNoFolder;
    file = new std::ofstream;
    if (DovOpenOutFile(*file, path, DovFileMode::Text, DovWriteMode::Truncate) != 0) {
        delete file;
        file = nullptr;
        return CopybookFileRefusal::kNotOpened;
    }
    return CopybookFileRefusal::kNone;
}

// Opens the output of copybook `name` (the file read, source-file index
// `srcFile`) under `outName`, one level below the current one. The file is
// opened (and emptied) only when no earlier COPY of this print wrote it.
char OpenCopybookAs(DovExpr* node, const VString& name, const VString& outName, int srcFile) {
    DovPrintState& st = DovPrinting;
    const int level = st.currentLevel;
    if (level < 1 || level >= kDovPrintCopyLevels) {
        CopybookError(node, DovFormat("SourcePrint: copybook '%s' is nested deeper than %d files", name.CStr(),
                                      kDovPrintCopyLevels));
        return kDovCopybookRefused;
    }
    VString path;
    std::ofstream* file = nullptr;
    int error = 0;
    switch (OpenCopybookFile(outName, path, file, error)) {
        case CopybookFileRefusal::kNone:
            break;
        case CopybookFileRefusal::kLeavesCopyDir:
            CopybookError(node, DovFormat("SourcePrint: copybook name '%s' leads outside the copy directory; "
                                          "copybook not written",
                                          outName.CStr()));
            return kDovCopybookRefused;
        case CopybookFileRefusal::kNamesAFolder:
            CopybookError(node, DovFormat("SourcePrint: copybook name '%s' names a folder, not a file; "
                                          "copybook not written",
                                          outName.CStr()));
            return kDovCopybookRefused;
        case CopybookFileRefusal::kThroughLink:
            CopybookError(node, DovFormat("SourcePrint: copybook name '%s' leads outside the copy directory "
                                          "through a symbolic link; copybook not written",
                                          outName.CStr()));
            return kDovCopybookRefused;
        case CopybookFileRefusal::kNoFolder:
            CopybookError(node, DovFormat("SourcePrint: cannot create directory '%s': %s", path.CStr(),
                                          std::strerror(error)));
            return kDovCopybookRefused;
        case CopybookFileRefusal::kNotOpened:
            CopybookError(node, DovFormat("Starting Copybook: cannot open file '%s' for write", name.CStr()));
            return 10;
    }
    DovPrintCopyLevel& inner = st.copyLevels[level];
    inner = DovPrintCopyLevel{};
    inner.fileName = name;
    DovTakeSourceLayout(inner, name, true);
    inner.file = file;
    inner.path = path;
    inner.sourceName = name;
    inner.srcFile = srcFile;
    inner.beginNode = node;
    inner.stream = new std::ostringstream;
    DovPrintCopyLevel& outer = st.copyLevels[level - 1];
    outer.savedXpos = st.g_xpos;
    outer.savedSrcPosn = st.last_line_src_posn;
    outer.savedLineNo = st.line_no;
    // A line end that this level is to leave out belongs to this level.
    outer.savedSkipNewline = st.skipNewline;
    st.skipNewline = 0;
    if (Trace())
        std::cout << "***PrettyCOPY: Saved envt: file_name=" << outer.fileName.CStr() << " g_xpos=" << st.g_xpos
                  << " last_line_src_posn=" << st.last_line_src_posn << " line_no=" << st.line_no << "\n\n\n";
    st.last_line_src_posn = DovNullPosn;
    st.g_xpos = 0;
    st.line_no = 1;
    st.currentLevel = level + 1;
    // Printed through the templates, the line end that follows the COPY
    // statement ends the statement's line in the including file (written
    // there after the copybook closes), and a blank that follows it parts
    // it from what comes next there: neither opens the copybook's text.
    inner.leadingLayoutDropped = !Settings().gen_src;
    inner.openedAt = st.charCount;
    st.closedEarly = VString();
    st.closedEarlyFile = -1;
    return 0;
}

// A token of the source text proper: no comment line, blank or end of file.
// The words of an SQL "--" comment print where they stand, as text does.
bool Word(const DovToken* t) {
    return t && !t->Beg().IsNull() && t->code != CM_COMMENT && t->code != CM_PERSISTENT && t->code != SEP_SPACE &&
           t->code != PRESERVED_SPACE && t->code != SEP_COPY_EOF && t->code != SEP_EOF;
}

// The first word of a token list, or null. A separator comma or semicolon
// is no word of the text after it: one that COPY ... REPLACING carried over
// from its replacement text (T (1, 2) replacing a word of the copybook)
// stands in the file of the COPY statement, in front of words of the
// copybook.
const DovToken* FirstWordOf(const DovTokenList& tokens) {
    for (const DovToken* t : tokens)
        if (Word(t) && t->code != SEP_COMMA && t->code != SEP_SEMI) return t;
    return nullptr;
}

int FileOf(const DovToken* word) { return word ? static_cast<int>(word->Beg().FileIndex()) : -1; }

// A node's first word: of a leaf, its own first word; of an operation, the
// first word of its slots' tokens before its first argument (which answers
// for itself). Null when none tells.
const DovToken* StartWord(const DovExpr* node) {
    if (node->NumArgs() == 0) return FirstWordOf(node->Tokens());
    for (int i = 0; i < node->NumArgs(); ++i) {
        const DovArgSlot* slot = node->ArgSlots(i);
        if (!slot) continue;
        if (const DovToken* t = FirstWordOf(slot->tokens)) return t;
        if (slot->arg && slot->arg->Oper() != NULL_NODE) return nullptr;
    }
    return nullptr;
}

// The token list that holds a node's first word (StartWord), or null.
const DovTokenList* StartList(const DovExpr* node) {
    if (node->NumArgs() == 0) return FirstWordOf(node->Tokens()) ? &node->Tokens() : nullptr;
    for (int i = 0; i < node->NumArgs(); ++i) {
        const DovArgSlot* slot = node->ArgSlots(i);
        if (!slot) continue;
        if (FirstWordOf(slot->tokens)) return &slot->tokens;
        if (slot->arg && slot->arg->Oper() != NULL_NODE) return nullptr;
    }
    return nullptr;
}

// The source file of a node's first word, -1 when none tells.
int StartFile(const DovExpr* node) { return FileOf(StartWord(node)); }

// Printed through the templates, a begin node deeper than the level
// written: its COPY statement stands in the text of members the parse read
// as text (their words went into the text), which stands in the file
// written now. So it is when its member name comes from a file that no
// open level holds. (The words in front of it may be those of the outer
// COPY statement read as text, from the file written now.)
bool InMemberReadAsText(DovExpr* node, int level) {
    const DovPrintState& st = DovPrinting;
    if (Settings().gen_src || level <= st.currentLevel) return false;
    const DovExpr* member = DovArgOrNull(node, 0);
    const DovToken* name = member && member->NumArgs() == 0 ? FirstWordOf(member->Tokens()) : nullptr;
    const int file = name ? FileOf(name) : StartFile(node);
    if (file < 0) return false;
    for (int i = 0; i < st.currentLevel; ++i)
        if (st.copyLevels[i].srcFile == file) return false;
    return true;
}

// Printed through the templates, a begin node one level deeper than the
// begin of the member written now, whose COPY statement stands in that
// member's text: the member is written at a lower level than its begin
// gives (the members around its own COPY statement were read as text), and
// the members it copies are too.
bool InMemberWrittenDeeper(DovExpr* node, int level) {
    const DovPrintState& st = DovPrinting;
    if (Settings().gen_src || st.currentLevel < 2 || st.currentLevel >= kDovPrintCopyLevels) return false;
    const DovPrintCopyLevel& open = st.copyLevels[st.currentLevel - 1];
    if (open.nodeLevel + 1 != level || open.srcFile < 0) return false;
    const DovExpr* member = DovArgOrNull(node, 0);
    const DovToken* name = member && member->NumArgs() == 0 ? FirstWordOf(member->Tokens()) : nullptr;
    return (name ? FileOf(name) : StartFile(node)) == open.srcFile;
}

// Opens the output of the copybook read from `name`, whose COPY statement
// (begin node `node`, null when the parse read the statement as text) gives
// the member name `given`, stands in source file `including` at level
// `level`, and has a REPLACING phrase or not.
char OpenCopybookOf(DovExpr* node, const VString& name, const VString& given, int level, int including,
                    bool hasReplacing) {
    const std::vector<int>& before = DovPrinting.filesSinceCopyNode;
    const int file = SourceFileIndex(name);
    const bool templates = !Settings().gen_src;
    DovPrintState& st = DovPrinting;
    if (char rc = OpenCopybookAs(node, name, ChosenOutputName(given, name), file)) return rc;
    st.copyLevels[st.currentLevel - 1].nodeLevel = level;
    st.writtenFiles.insert(file);
    if (templates) {
        // Printed through the templates, the files of the two levels tell
        // where the copybook's text ends.
        DovPrintCopyLevel& outer = st.copyLevels[st.currentLevel - 2];
        if (outer.srcFile < 0) outer.srcFile = including;
        DovPrintCopyLevel& inner = st.copyLevels[st.currentLevel - 1];
        // Its source stands for it only when none of its text was printed
        // before its begin node (clauses of an entry the COPY statement
        // ends).
        inner.sourceFits = file > 0 && std::find(before.begin(), before.end(), file) == before.end();
        inner.preferSource = inner.sourceFits && hasReplacing;
        inner.unreplaced = hasReplacing;
    }
    return 0;
}

char OpenCopybook(DovExpr* node, const VString& name, int level) {
    DovExpr* replacing = DovArgOrNull(node, 1);
    const bool hasReplacing = replacing && replacing->Oper() != NULL_NODE;
    if (char rc = OpenCopybookOf(node, name, StatementName(node), level, StartFile(node), hasReplacing)) return rc;
    DovPrintState& st = DovPrinting;
    if (!Settings().gen_src) {
        st.copyLevels[st.currentLevel - 1].endInText = st.memberEnds.count(node) == 0;
    }
    return 0;
}

// The words of a COPY statement the parse read as text, from its COPY word
// to its period, each once: a blank between two of them unless the source
// has them touch, and a new line for one that does not fit. The member name
// is spelled as the file read (`file`), under whose name the copybook is
// written. The statement starts on a line of its own, but among the words
// of a line of an EXEC block's text, where it stays on that line. `given`
// receives the member name, `hasReplacing` whether a REPLACING phrase
// follows it.
void PrintCopyStatementWords(const DovFoldedCopy& copy, VString& given, bool& hasReplacing) {
    DovPrintState& st = DovPrinting;
    if (st.g_xpos > 0) PrintChar(copy.inExecLines ? ' ' : '\n', 0, 0);
    const DovToken* before = nullptr;
    bool inPseudoText = false;
    // The statement's words start at its COPY word, one of the list's: a
    // list may hold many such statements.
    const DovTokenList::Iterator from(const_cast<DovToken*>(copy.copyWord), copy.words->Last());
    for (auto it = from; it != copy.words->end(); ++it) {
        const DovToken* t = *it;
        ++st.readAsTextLooks;
        if (DovIsBlankRun(t->code) || DovIsComment(t->code)) continue;
        VString text = DovTokenText(*t);
        if (copy.nameWord ? t == copy.nameWord : before == copy.copyWord) {
            given = t->image;
            VString spelled;
            const bool named = t->code == TK_CHAR_STRING || t->code == PRESERVED_STRING;
            if (named && !copy.unopened && SpelledAsFile(t->image, DovSrcFileName(copy.file), spelled)) text = spelled;
        }
        if (DovStrCaseCompare(text.CStr(), "REPLACING") == 0) hasReplacing = true;
        if (before) {
            const bool glued = before->End().FileIndex() == t->Beg().FileIndex() && before->End() == t->Beg();
            if (!glued) PrintChar(st.g_xpos + 1 + text.Len() > st.rightMargin ? '\n' : ' ', 0, 0);
        }
        PrintStr(text, 0, 0);
        before = t;
        if (DovEndsCopyStatement(t, inPseudoText) || t == copy.lastWord) break;
    }
}

// Printed through the templates: closes the output of the member being
// written, whose text has ended, and goes on in the including file (a line
// of its own for what the member's text left on a line of its own; text
// kept apart from the COPY statement's period). 0 or a result character.
char EndMemberOutput() {
    DovPrintState& st = DovPrinting;
    const bool lineStart = st.g_xpos == 0 && !st.copyLevels[st.currentLevel - 1].inExecText;
    st.copyLevels[st.currentLevel - 1].endSeen = true;
    if (char rc = DovCloseCopybookEarly()) return rc;
    if (lineStart && st.g_xpos > 0) PrintChar('\n', 0, 0);
    if (st.g_xpos > 0) DovResumeAfterCopybook = st.charCount;
    return 0;
}

// Printed through the templates: `word`, the first word of a member whose
// COPY statement the parse read as text while the tree holds its end node
// (at the level written now), prints that statement from its words and
// opens the member's output, which the end node closes. 0 or a result
// character.
// Whether text of source file `file` prints in the output written now: the
// file is the one written at the current level, or a member printed as the
// text it is (no statement opens it) whose text goes, through the members
// around it, into that output.
bool StandsInTextWrittenNow(int file) {
    const DovPrintState& st = DovPrinting;
    if (file < 0 || st.currentLevel < 1 || st.currentLevel > kDovPrintCopyLevels) return false;
    const int here = st.copyLevels[st.currentLevel - 1].srcFile;
    if (here >= 0 && file == here) return true;
    const int in = st.foldedCopies.PrintedIn(file);
    if (in == file) return false;
    // The main output takes its file's index once a member opens.
    return here >= 0 ? in == here : st.currentLevel == 1;
}

char OpenFoldedCopy(const DovToken* word) {
    DovPrintState& st = DovPrinting;
    DovFoldedCopy* it = st.foldedCopies.UnopenedWithFirstWord(word);
    if (!it) return 0;
    // A member whose COPY statement is the first word of another member
    // read as text: that member opens first.
    if (it->level > st.currentLevel) {
        if (char rc = OpenFoldedCopy(it->copyWord)) return rc;
        it = st.foldedCopies.UnopenedWithFirstWord(word);
        if (!it) return 0;
    }
    // A statement standing in the text written now, where the members
    // around it were read as their text and print in the output of a file
    // further out (a member whose COPY statement stands in a clause): its
    // member opens inside that output, at a lower level than its own.
    const bool lower = it->level > st.currentLevel && StandsInTextWrittenNow(FileOf(it->copyWord));
    // The text of a member whose end is a token goes on no further than a
    // COPY statement of a file around it.
    while (it->level < st.currentLevel && st.currentLevel >= 2 && st.currentLevel <= kDovPrintCopyLevels &&
           st.copyLevels[st.currentLevel - 1].endInText)
        if (char rc = EndMemberOutput()) return rc;
    if (it->level != st.currentLevel && !lower) return 0;
    // Kept, so that its COPY word stands for the member's text when met again
    // (OpenFoldedCopyAt).
    it->opened = true;
    const DovFoldedCopy copy = *it;
    // The comments of the including file in front of the statement (a
    // header comment, a CBL or PROCESS card) stand in front of it, in the
    // including file, not in the member's output.
    DovPrintCommentsAhead(*copy.words, copy.copyWord, FileOf(copy.copyWord));
    VString given;
    bool hasReplacing = false;
    // Items of a syntax error's text printed the statement's words already.
    if (copy.inErrorItems && copy.nameWord)
        given = copy.nameWord->image;
    else
        PrintCopyStatementWords(copy, given, hasReplacing);
    const VString& name = DovSrcFileName(static_cast<std::uint32_t>(copy.file));
    if (Trace())
        std::cout << "\n\n***PrettyCOPY: Open file " << name.CStr() << " of a COPY read as text, stack_level="
                  << st.currentLevel << " ***\n";
    // Opened lower than its statement's level, its output keeps that level
    // as its node level, which the begin nodes of the members it copies
    // follow.
    const int level = lower ? copy.level : st.currentLevel;
    if (char rc = OpenCopybookOf(nullptr, name, given, level, FileOf(copy.copyWord), hasReplacing)) return rc;
    st.copyLevels[st.currentLevel - 1].endInText = copy.endWord != nullptr;
    st.copyLevels[st.currentLevel - 1].endToken = copy.endWord;
    st.copyLevels[st.currentLevel - 1].inExecText = copy.inExecLines;
    st.copyLevels[st.currentLevel - 1].keptText = copy.keptText;
    st.copyLevels[st.currentLevel - 1].keptLast = copy.keptLast;
    // Its output closes behind its last word kept as text, and the rest of
    // its text prints in the including file: its source, which holds that
    // rest too, does not stand for it.
    if (copy.keptLast) st.copyLevels[st.currentLevel - 1].sourceFits = false;
    st.filesSinceCopyNode.clear();
    return 0;
}

// The COPY word of the statement read as text that follows the end token
// of `copy`'s member, one of no word, with nothing but blanks, comments and
// the ends of members around it (whose text ends there too) between; null
// when another token follows, or that statement is opened already or names
// no member read.
const DovToken* StatementAfterWordless(const DovFoldedCopy& copy) {
    if (!copy.endWord || !copy.words) return nullptr;
    DovTokenList::Iterator it(const_cast<DovToken*>(copy.endWord), copy.words->Last());
    for (++it; it != copy.words->end(); ++it) {
        const DovToken* t = *it;
        if (DovIsBlankRun(t->code) || DovIsComment(t->code) || t->code == SEP_COPY_EOF) continue;
        if (t->code != TK_COPY) return nullptr;
        const DovFoldedCopy* next = DovPrinting.foldedCopies.WithCopyWord(t);
        return next && !next->opened && !next->unopened && next->firstWord ? t : nullptr;
    }
    return nullptr;
}

// Printed through the templates: the statement of `copy`, whose member holds
// no word, prints and opens the member's output (and those of the members
// around it, read as text), which its comments go to and its end token
// closes; so for each member around it that ends in front of `next`, the
// COPY word of the statement that follows. 0 or a result character;
// `closed` tells whether each of them closed.
char PrintWordlessMember(DovFoldedCopy& copy, const DovToken* next, bool& closed) {
    DovPrintState& st = DovPrinting;
    closed = false;
    if (char rc = OpenFoldedCopy(copy.firstWord)) return rc;
    if (!copy.opened) return 0;
    DovTokenList::Iterator it(const_cast<DovToken*>(copy.endWord), copy.words->Last());
    for (; it != copy.words->end() && *it != next; ++it) {
        const DovToken* end = *it;
        if (end->code != SEP_COPY_EOF) continue;
        const int open = st.currentLevel;
        DovPrintCommentsAhead(*copy.words, end, FileOf(end));
        if (char rc = DovEndMemberReadAsText(*end)) return rc;
        if (st.currentLevel == open) return 0;
    }
    closed = true;
    return 0;
}

// Printed through the templates: `word`, the first word of a node's or
// slot's text, opens the output of a member whose COPY statement the parse
// read as text, when it is that member's first word or the COPY word of
// the statement (the node's own text then comes from the member: a division
// header in its token list behind the statement); `word` then stands for
// the member's text, not for the including file's; and where that member
// begins with a COPY statement read as text in turn, for the text of that
// statement's member (a nested member that begins with a paragraph's
// period). 0 or a result character.
char OpenFoldedCopyAt(const DovToken*& word) {
    DovFoldedCopies& folded = DovPrinting.foldedCopies;
    if (folded.Empty() || !word) return 0;
    for (std::size_t steps = 0; steps < folded.All().size(); ++steps) {
        DovFoldedCopy* c = folded.WithCopyWord(word);
        // Items of a syntax error's text: the member opens at its first
        // word's item, once the statement's items have printed.
        if (!c || c->unopened || c->inErrorItems) break;
        word = c->firstWord;
        // A member of no word whose statement another follows in the list
        // (COPY statements in front of a header, the header's first word
        // in a later one's member): its comments and end print here, and
        // the text goes on with that next statement.
        if (const DovToken* next = c->wordless && !c->opened ? StatementAfterWordless(*c) : nullptr) {
            bool closed = false;
            if (char rc = PrintWordlessMember(*c, next, closed)) return rc;
            if (!closed) return 0;
            word = next;
        }
    }
    return OpenFoldedCopy(word);
}

// Printed through the templates: whether text that starts in source file
// `file` goes on in the file that includes the copybook being written.
bool ResumesIncludingFile(int file) {
    const DovPrintState& st = DovPrinting;
    if (st.copyDir.IsEmpty() || Settings().gen_src || st.currentLevel < 2 || st.currentLevel > kDovPrintCopyLevels)
        return false;
    const int outer = st.copyLevels[st.currentLevel - 2].srcFile;
    return file >= 0 && file == outer && file != st.copyLevels[st.currentLevel - 1].srcFile;
}

// Printed through the templates: the record index of the level, two or
// more out from the copybook being written, whose text `file` goes on with,
// where each member open inside it but the outermost ends in its text (no
// end node follows to close it); -1 when there is none.
int FurtherOutLevel(int file) {
    const DovPrintState& st = DovPrinting;
    if (st.copyDir.IsEmpty() || Settings().gen_src || file < 0 || st.currentLevel < 3 ||
        st.currentLevel > kDovPrintCopyLevels)
        return -1;
    for (int k = st.currentLevel - 1; k >= 1; --k) {
        const DovPrintCopyLevel& level = st.copyLevels[k];
        if (level.srcFile == file) return -1;
        if (st.copyLevels[k - 1].srcFile == file) return k + 1 < st.currentLevel ? k - 1 : -1;
        if (!level.endInText) return -1;
    }
    return -1;
}

// Printed through the templates: text that starts in the file that
// includes the copybook being written closes the copybook (its end node
// follows later in the tree, after the statement the copybook ends in).
// Text of a file further out first ends the members between whose ends
// stand in their text (a member nested in a member that opens a division,
// both ending at the division's end). `word`, where given, is the first
// word printed next: the including file's line, taken up after its COPY
// statement, ends first where that word would pass the right margin (the
// break before it was measured in the copybook's output).
char ResumeIncludingFile(int file, const DovToken* word = nullptr) {
    DovPrintState& st = DovPrinting;
    if (const int outer = FurtherOutLevel(file); outer >= 0)
        while (st.currentLevel > outer + 2)
            if (char rc = EndMemberOutput()) return rc;
    if (!ResumesIncludingFile(file)) return 0;
    // What the copybook's text left on a line of its own goes on on a line
    // of its own (a paragraph header after the COPY statement).
    const bool lineStart = st.g_xpos == 0;
    if (char rc = DovCloseCopybookEarly()) return rc;
    if (lineStart && st.g_xpos > 0) PrintChar('\n', 0, 0);
    if (word && st.g_xpos > 0 && word->Beg().Line() == word->End().Line() &&
        st.g_xpos + 1 + static_cast<int>(word->End().Column() - word->Beg().Column()) >= st.rightMargin)
        PrintChar('\n', 0, 0);
    // What follows is kept apart from the COPY statement's period.
    if (st.g_xpos > 0) DovResumeAfterCopybook = st.charCount;
    return 0;
}

// The first word of a node's text, looked for through its arguments in
// slot order; null when it has none.
const DovToken* FirstWordWithin(const DovExpr* node) {
    if (!node) return nullptr;
    if (node->NumArgs() == 0) return FirstWordOf(node->Tokens());
    for (int i = 0; i < node->NumArgs(); ++i) {
        const DovArgSlot* slot = node->ArgSlots(i);
        if (!slot) continue;
        if (const DovToken* t = FirstWordOf(slot->tokens)) return t;
        if (const DovToken* t = FirstWordWithin(slot->arg)) return t;
    }
    return FirstWordOf(node->Tokens());
}

// Printed through the templates: the COPY and REPLACE statements that stand
// in a clause slot of `holder` (an entry or paragraph) ahead of the slot
// whose source order index is `order`, each in source order. The template
// prints that slot last, but the statement holds for the text after it
// (REPLACE), or its member's comments and end stand in the next clause's
// text (a member of comments only), so it prints where the source has it.
// Without a copy folder the members print in line: only REPLACE statements
// move then. A clause that may be written more than once (ALPHABET) stands
// as an element of a list in one slot, each element with its own source
// order index among the clauses of the list's holder: the statements ahead
// of an element are looked for in the holder's slots.
char MarkersAhead(DovExpr* holder, int index) {
    DovPrintState& st = DovPrinting;
    const DovArgSlot* here = holder->ArgSlots(index);
    if (!here || here->order < 0) return 0;
    if (DovOperIsList(holder->Oper())) {
        DovExpr* owner = holder->Parent();
        if (!owner || DovOperIsList(owner->Oper())) return 0;
        holder = owner;
    }
    const int order = here->order;
    const bool copies = !st.copyDir.IsEmpty();
    for (;;) {
        DovExpr* first = nullptr;
        int firstOrder = order;
        for (int s = 0; s < holder->NumArgs(); ++s) {
            const DovArgSlot* slot = holder->ArgSlots(s);
            if (!slot || !slot->arg || slot->order < 0 || slot->order >= firstOrder) continue;
            const DovOper op = slot->arg->Oper();
            if (!DovIsCopyMarker(op) || (!copies && op != STMT_REPLACE && op != STMT_REPLACE_OFF)) continue;
            if (std::find(st.beginsAhead.begin(), st.beginsAhead.end(), slot->arg) != st.beginsAhead.end()) continue;
            if (st.markersPrinted.count(slot->arg) != 0) continue;
            first = slot->arg;
            firstOrder = slot->order;
        }
        if (!first) return 0;
        const char rc = DovPrettyPrintNode(first, 0, 0);
        st.beginsAhead.push_back(first);
        if (rc) return rc;
    }
}

// Printed through the templates into copybook files: argument `index` of
// `holder`, an entry or paragraph whose COPY statement stands in another
// of its slots (a begin node of the level written now) and whose member's
// text that argument begins. The template prints the clauses in its own
// order, not in the order of the text: the COPY statement prints here,
// ahead of its slot, and opens the member's output for the clause.
char OpenMemberAhead(DovExpr* holder, int index) {
    DovPrintState& st = DovPrinting;
    const DovArgSlot* here = holder->ArgSlots(index);
    // A list prints its elements in the order of the text.
    if (!here || !here->arg || DovIsCopyBegin(here->arg->Oper()) || DovOperIsList(holder->Oper())) return 0;
    for (int s = 0; s < holder->NumArgs(); ++s) {
        DovExpr* begin = DovArgOrNull(holder, s);
        if (s == index || !begin || !DovIsCopyBegin(begin->Oper())) continue;
        if (std::find(st.beginsAhead.begin(), st.beginsAhead.end(), begin) != st.beginsAhead.end()) continue;
        // A begin printed already (one that opened a member from the text
        // of a member read as text leaves its level as the level written).
        if (st.markersPrinted.count(begin) != 0) continue;
        VString name;
        int level = 0;
        CopyNameAndLevel(begin, name, level);
        if (level != st.currentLevel || st.closedEarly == name) continue;
        const int file = SourceFileIndex(name);
        const DovToken* word = FirstWordOf(here->tokens);
        if (!word) word = FirstWordWithin(here->arg);
        if (file <= 0 || FileOf(word) != file) continue;
        const char rc = DovPrettyPrintNode(begin, 0, 0);
        st.beginsAhead.push_back(begin);
        return rc;
    }
    return 0;
}

// Before a template prints argument `index`: the slot's first word.
char BeforeArgument(DovExpr* holder, int index) {
    const DovArgSlot* slot = holder && index < holder->NumArgs() ? holder->ArgSlots(index) : nullptr;
    const std::vector<const DovExpr*>& ordered = DovPrinting.inTextOrder;
    const bool inOrder = !ordered.empty() && ordered.back() == holder;
    if (slot && !inOrder && !Settings().gen_src && !DovPrinting.copyDir.IsEmpty())
        if (char rc = OpenMemberAhead(holder, index)) return rc;
    if (slot && !inOrder && !Settings().gen_src)
        if (char rc = MarkersAhead(holder, index)) return rc;
    const DovToken* word = slot ? FirstWordOf(slot->tokens) : nullptr;
    if (char rc = OpenFoldedCopyAt(word)) return rc;
    if (!word) return 0;
    // A member opened behind the statement's leading words, whose text goes
    // on with them and into the argument (GO COPY M. with M holding TO P9):
    // the slot's words after its COPY statement are the member's, and the
    // argument's text goes on in the member, not in the including file.
    if (!Settings().gen_src && !DovPrinting.copyDir.IsEmpty())
        for (const DovToken* t : slot->tokens)
            if (t->code == TK_COPY)
                if (const DovFoldedCopy* c = DovPrinting.foldedCopies.WithCopyWord(t);
                    c && c->midStatement && c->opened && c->firstWord)
                    word = c->firstWord;
    DovLeaveInlineMembers(FileOf(word), nullptr, nullptr);
    return ResumeIncludingFile(FileOf(word), word);
}

// Printed through the templates into copybook files: `word`, the first
// word of `tokens`, the text after an argument, which the template may
// write before it prints the list (a paragraph's period). A COPY statement
// read as text that it is, or begins the member of, opens here when the
// list holds the member's whole text (its words and its end), or when the
// template writes next, of its own, the member's first word (`owned` 1),
// which must go into the member's file: a paragraph's period that the
// member begins with, whatever follows it there. The member's comments in
// front of that word then come first, where the source has them; until a
// member whose first word the template writes later opens (`owned` 2),
// they wait for it.
char TextAfterArgument(const DovTokenList& tokens, const DovToken* word, int owned) {
    if (Settings().gen_src || DovPrinting.copyDir.IsEmpty()) return 0;
    // The first statement not opened yet that the word is the COPY word or
    // the member's first word of.
    DovFoldedCopies& folded = DovPrinting.foldedCopies;
    const DovFoldedCopy* byCopy = folded.UnopenedWithCopyWord(word);
    const DovFoldedCopy* byFirst = folded.UnopenedWithFirstWord(word);
    const DovFoldedCopy* c = !byCopy || (byFirst && byFirst < byCopy) ? byFirst : byCopy;
    if (!c) return 0;
    if (owned == 2) {
        DovHoldCommentsAhead(tokens, c->firstWord, c->file);
        return 0;
    }
    if (c->wordless && c->copyWord == word) return DovOpenWordlessCopy(*word);
    bool whole = false;
    for (const DovToken* t : tokens) whole = whole || t == c->endWord;
    if (!whole && !owned) return 0;
    if (char rc = OpenFoldedCopyAt(word)) return rc;
    if (owned && c->opened) DovPrintCommentsAhead(tokens, c->firstWord, c->file);
    return 0;
}

// Printed through the templates into copybook files: `copyWord`, the COPY
// word of a statement read as text whose member's first word the template
// writes next (a division header split by the member), opens the member.
char OpenCopyReadAsText(const DovToken& copyWord) {
    if (Settings().gen_src || DovPrinting.copyDir.IsEmpty()) return 0;
    const DovToken* word = &copyWord;
    return OpenFoldedCopyAt(word);
}

// Printed through the templates into copybook files: after the last
// argument of `holder`, whose template prints the words after its
// arguments itself (END-EXEC) and not its own tokens, which hold them, or
// before it where it is a keyword node of no token that writes the first
// of them (END-PERFORM). The end of the member being written, standing
// among those tokens in front of a word of the including file (a member
// read as part of an EXEC block's text, ending before the block's
// END-EXEC; one that ends an in-line PERFORM's last statement), ends the
// member's output here, so that the words the template prints next go on
// in the including file.
char AfterArguments(DovExpr* holder) {
    if (Settings().gen_src || DovPrinting.copyDir.IsEmpty()) return 0;
    bool end = false;
    for (const DovToken* t : holder->Tokens()) {
        if (t->code == SEP_COPY_EOF && DovPosnGiven(t->Beg())) {
            end = true;
        } else if (end && Word(t) && DovPosnGiven(t->Beg()) && ResumesIncludingFile(FileOf(t))) {
            // Each end in front of the word, innermost first: a member
            // nested in the one being written, printed as its text, ends
            // there too, and its text is of the output being written.
            DovPrintState& st = DovPrinting;
            for (const DovToken* u : holder->Tokens()) {
                if (u == t) break;
                if (u->code != SEP_COPY_EOF || !DovPosnGiven(u->Beg())) continue;
                if (st.currentLevel >= 2 && st.currentLevel <= kDovPrintCopyLevels)
                    DovNoteTextOfFile(st.copyLevels[st.currentLevel - 1], FileOf(u));
                if (char rc = DovEndMemberReadAsText(*u)) return rc;
            }
            return 0;
        }
    }
    return 0;
}

// The token list of `node` that holds `end`, the end of the member being
// written, in front of every word of the node's text: no word stands ahead
// of it in slot order, in the node's lists or its arguments' text. The
// grammar may hand a statement's keywords to a later slot (STOP RUN), so
// the node's text need not begin where its first slot does. Null when the
// end is not the node's, or words of the node come before it.
const DovTokenList* ListWithEndAhead(const DovExpr* node, const DovToken* end) {
    auto scan = [end](const DovTokenList& tokens, bool& word) {
        for (const DovToken* t : tokens) {
            if (t == end) return true;
            if (Word(t)) {
                word = true;
                return false;
            }
        }
        return false;
    };
    bool word = false;
    for (int i = 0; i < node->NumArgs() && !word; ++i) {
        const DovArgSlot* slot = node->ArgSlots(i);
        if (!slot) continue;
        if (scan(slot->tokens, word)) return &slot->tokens;
        if (!word && slot->arg && FirstWordWithin(slot->arg)) return nullptr;
    }
    if (!word && scan(node->Tokens(), word)) return &node->Tokens();
    return nullptr;
}

// Printed through the templates: the member read as text being written
// ends in front of the text of `node` (ListWithEndAhead), which goes on in
// the including file: the member's last comments, in front of its end, end
// its file, and its output closes before the node prints its keywords;
// and so for each member around it that ends there too.
char EndMemberAhead(const DovExpr* node) {
    const DovPrintState& st = DovPrinting;
    while (st.currentLevel >= 2 && st.currentLevel <= kDovPrintCopyLevels) {
        const int open = st.currentLevel;
        const DovPrintCopyLevel& level = st.copyLevels[open - 1];
        if (!level.endInText || !level.endToken) return 0;
        const DovToken* end = level.endToken;
        const DovTokenList* list = ListWithEndAhead(node, end);
        if (!list) return 0;
        // The members of no word whose statements stand in its text and
        // whose ends stand in front of its own there open and close first,
        // inside its output.
        for (const DovToken* t : *list) {
            if (t == end) break;
            if (t->code != SEP_COPY_EOF) continue;
            const DovFoldedCopy* inner = DovPrinting.foldedCopies.UnopenedWithFirstWord(t);
            if (!inner || !inner->wordless) continue;
            if (char rc = OpenFoldedCopy(t)) return rc;
            if (st.currentLevel == open + 1)
                if (char rc = DovEndMemberReadAsText(*t)) return rc;
            if (st.currentLevel != open) return 0;
        }
        DovPrintCommentsAhead(*list, end, level.srcFile);
        if (char rc = DovEndMemberReadAsText(*end)) return rc;
        if (st.currentLevel == open) return 0;
    }
    return 0;
}

// What the templates' print of each node tells about the copybooks: the
// file its text starts in, for the begin node that follows; the end of a
// copybook that ends inside a statement; and, in a copybook, a node that is
// not from the source or starts in a third file, after which the
// copybook's source no longer reads back to the text printed.
char TrackCopybookText(const DovExpr* node) {
    DovPrintState& st = DovPrinting;
    if (Settings().gen_src) return 0;
    const bool copyNode = DovIsCopyBegin(node->Oper()) || DovIsCopyEnd(node->Oper());
    if (st.copyDir.IsEmpty()) {
        // Printed in line: the members whose text ends in front of the node.
        if (!copyNode && !st.inlineMembers.empty())
            if (const DovToken* word = StartWord(node)) DovLeaveInlineMembers(FileOf(word), StartList(node), word);
        return 0;
    }
    const DovToken* word = StartWord(node);
    if (char rc = OpenFoldedCopyAt(word)) return rc;
    const int file = FileOf(word);
    // The file each node's text starts in (a begin node holds the
    // copybook's first comments, and a node's last tokens, its period say,
    // are printed after its arguments).
    if (!DovIsCopyBegin(node->Oper())) {
        std::vector<int>& files = st.filesSinceCopyNode;
        if (file >= 0 && std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    }
    if (st.currentLevel < 2 || st.currentLevel > kDovPrintCopyLevels) return 0;
    // A copybook that ends inside a statement: the first node whose text
    // starts in the including file goes on there.
    if (!copyNode)
        if (char rc = EndMemberAhead(node)) return rc;
    if (st.currentLevel < 2) return 0;
    if (!copyNode) {
        // The copybook's last comments, which stand in front of the word
        // (with the member's end), are the copybook's.
        if (ResumesIncludingFile(file))
            if (const DovTokenList* list = StartList(node))
                DovPrintCommentsAhead(*list, word, st.copyLevels[st.currentLevel - 1].srcFile);
        if (char rc = ResumeIncludingFile(file, word)) return rc;
        if (st.currentLevel < 2) return 0;
    }
    DovPrintCopyLevel& level = st.copyLevels[st.currentLevel - 1];
    if (node->Flag() == 0) level.changed = true;
    if (file >= 0 && file != level.srcFile) DovNoteTextOfFile(level, file);
    return 0;
}

bool Written(int file) {
    return file >= 0 && DovPrinting.writtenFiles.count(file) != 0;
}

// Closes the innermost copybook's output and takes back the including
// file's place; level >= 2.
void PopCopyLevel(const char* what, const VString& tracedName) {
    DovPrintState& st = DovPrinting;
    const int level = st.currentLevel;
    DovPrintCopyLevel& inner = st.copyLevels[level - 1];
    DovFinishCopybookFile(inner);
    delete inner.stream;
    inner.stream = nullptr;
    const DovPrintCopyLevel& outer = st.copyLevels[level - 2];
    st.g_xpos = outer.savedXpos;
    st.last_line_src_posn = outer.savedSrcPosn;
    st.line_no = outer.savedLineNo;
    st.skipNewline = outer.savedSkipNewline;
    if (Trace())
        std::cout << "***PrettyCOPY: " << what << ": file_name=" << tracedName.CStr() << " g_xpos=" << st.g_xpos
                  << " last_line_src_posn=" << st.last_line_src_posn << " line_no=" << st.line_no << "\n\n\n";
    st.currentLevel = level - 1;
}

// The output of the current level ends as its source file does: the rest
// of its last line copied, a line end where the text stops on a line (none
// after a last line that has none).
char EndOutputLine() {
    bool atEnd = false;
    if (char rc = DovCopySourceTail(&atEnd)) return rc;
    if (!atEnd && DovPrinting.g_xpos > 0) PutcLine('\n', 1);
    return 0;
}

char CloseCopybook(DovExpr* node) {
    DovPrintState& st = DovPrinting;
    const int level = st.currentLevel;
    // The main output is never closed here.
    if (level < 2 || level > kDovPrintCopyLevels) {
        node->AddPError(MSG_SEVERE, "SourcePrint: empty file stack");
        return '7';
    }
    if (char rc = EndOutputLine()) return rc;
    PopCopyLevel("Restored envt", st.copyLevels[level - 2].fileName);
    return 0;
}

}  // namespace

// A nonnumeric literal's text (its image, quotes and any prefix included),
// continued on as many lines as it needs: a continuation line has '-' in
// the indicator area and resumes with the quote character, under the
// literal's first column when that is at most 39. A continued line runs to
// the right margin (blanks left before it would belong to the literal), and
// the two quotes that stand for one quote inside the literal must not be
// split by a line end, where the first would read as the literal's end: a
// line whose last column would hold the first of them starts one column
// further right.
void DovPrintLiteralText(const VString& image, int mark) {
    DovPrintState& st = DovPrinting;
    const char* text = image.CStr();
    const int len = image.Len();
    int open = 0;
    if (len > 1 && text[0] != '\'' && text[0] != '"') open = 1;
    const char quote = len > open ? text[open] : '\'';
    // Whether text[k] is the first quote of a doubled quote (the pairs are
    // read from the opening quote on; the closing quote is no pair's).
    auto pairFirst = [&](int k) {
        for (int i = open + 1; i + 2 < len && i <= k; ++i)
            if (text[i] == quote && text[i + 1] == quote) {
                if (i == k) return true;
                ++i;
            }
        return false;
    };
    // True when text[from], printed at column `col`, leaves the first quote
    // of a pair in the line's last column (only asked where a line ends
    // inside the literal).
    auto splitsPair = [&](int from, int col) {
        const int last = from + (st.rightMargin - 1 - col);
        return col < st.rightMargin && from + (st.rightMargin - col) < len && last >= from && last < len &&
               pairFirst(last);
    };
    const int entryCol = st.g_xpos;
    int blanks = 0;
    if (st.g_xpos == 0 && IndentPos(st.g_xs) + len >= st.rightMargin) {
        if (len <= st.rightMargin - st.areaB)
            blanks = 11;
        else if (len <= st.rightMargin - st.areaA)
            blanks = 7;
        for (int i = 0; i < blanks; ++i) PutcMargin(' ', 0);
    }
    const int startCol = st.g_xpos > 0 ? st.g_xpos : IndentPos(st.g_xs);
    if (splitsPair(0, startCol)) PrintChar(' ', mark, 0);
    static const char kContinuation[] = "      -    ";
    for (int i = 0; i < len; ++i) {
        if (st.g_xpos >= st.rightMargin) {
            PrintChar('\n', mark, 0);
            for (const char* c = kContinuation; *c; ++c) PutcMargin(*c, 0);
            if (entryCol <= 39)
                while (st.g_xpos < entryCol) PrintChar(' ', mark, 0);
            if (splitsPair(i, st.g_xpos + 1)) PrintChar(' ', mark, 0);
            PrintChar(quote, mark, 0);
        }
        PrintChar(text[i], mark, 0);
    }
}

bool DovLiteralImage(const VString& image) {
    const char* t = image.CStr();
    const int len = image.Len();
    if (len < 2) return false;
    const int open = t[0] == '\'' || t[0] == '"' ? 0 : 1;
    return (t[open] == '\'' || t[open] == '"') && t[len - 1] == t[open] &&
           (open == 0 || std::isalpha(static_cast<unsigned char>(t[0])));
}

namespace {

bool ReadWholeFile(const VString& name, std::string& text) {
    if (!DovIsRegularFile(name.CStr())) return false;
    std::ifstream in(name.CStr(), std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return !in.bad();
}

// How a copybook's text reads, as the printed program reads it (in the line
// format printed); never empty, so that an empty reading means "not made".
std::string CopybookReading(const std::string& text) {
    int format = LINE_FORMAT_FIXED;
    switch (DovPrintSettings().gen_line_format) {
        case DOV_GEN_LF_FREE: format = LINE_FORMAT_FREE; break;
        case DOV_GEN_LF_FSC_FREE: format = LINE_FORMAT_FSC_FREE; break;
        case DOV_GEN_LF_VAR: format = LINE_FORMAT_VAR; break;
        default: break;
    }
    DovDials dials = DovNoDials();
    DovDialsAdd(dials, DIAL_ANSI85);
    return "=" + DovReadingOf(text, format, dials);
}

// Whether the copybooks read from `first` and `second` are two files of
// different bytes, which one output file cannot stand for; not so for one
// file (under two spellings of its path, or through a link), for two files
// of the same bytes, or where a file cannot be read again (the texts
// printed for them then tell).
bool TwoSources(const VString& first, const VString& second) {
    if (first == second) return false;
    DovFileIdentity a, b;
    if (DovFileIdentityOf(first.CStr(), a) && DovFileIdentityOf(second.CStr(), b) && !(a < b) && !(b < a))
        return false;
    auto bytes = [](const VString& name, std::string& text) {
        if (const std::shared_ptr<const std::string> kept = DovKeptSourceText(name.CStr())) {
            text = *kept;
            return true;
        }
        return ReadWholeFile(name, text);
    };
    std::string one, two;
    return bytes(first, one) && bytes(second, two) && one != two;
}

bool WriteWholeFile(const VString& path, const std::string& text) {
    std::ofstream out;
    if (DovOpenOutFile(out, path, DovFileMode::Text, DovWriteMode::Truncate) != 0) return false;
    out << text;
    out.close();
    return !out.fail();
}

// Writes the source of file `file`, the text of a member printed as the
// text it is inside a copybook whose source is written, to the copybook
// file of its name beside it, as DovFinishCopybookFile writes a copybook's
// text; false where that file cannot be written.
bool WriteSourceBeside(int file) {
    const VString& name = DovSrcFileName(static_cast<std::uint32_t>(file));
    std::string text;
    if (!ReadWholeFile(name, text)) return false;
    DovPrintCopyLevel side;
    std::ofstream* out = nullptr;
    int error = 0;
    if (OpenCopybookFile(ChosenOutputName(VString(), name), side.path, out, error) != CopybookFileRefusal::kNone)
        return false;
    side.fileName = name;
    side.sourceName = name;
    side.file = out;
    auto* stream = new std::ostringstream;
    *stream << text;
    side.stream = stream;
    DovFinishCopybookFile(side);
    delete side.stream;
    return true;
}

}  // namespace

void DovNoteTextOfFile(DovPrintCopyLevel& level, int file) {
    if (level.mixed || file < 0 || file == level.srcFile) return;
    if (level.srcFile > 0 && DovPrinting.foldedCopies.ReadAsTextWithin(file, level.srcFile)) {
        if (std::find(level.nestedText.begin(), level.nestedText.end(), file) == level.nestedText.end())
            level.nestedText.push_back(file);
        return;
    }
    level.mixed = true;
}

void DovFinishCopybookFile(DovPrintCopyLevel& inner) {
    if (!inner.stream || inner.path.IsEmpty()) return;
    DovPrintState& st = DovPrinting;
    // A source holding nothing but its byte-order mark keeps the mark.
    if (inner.markDue) {
        inner.markDue = false;
        inner.stream->write(kDovByteOrderMark, kDovByteOrderMarkLen);
    }
    // What reads back right under this COPY statement: the text printed,
    // and the copybook's source where it fits, first when preferred.
    std::vector<std::string> fits{static_cast<std::ostringstream*>(inner.stream)->str()};
    std::string source;
    // Members printed as text into it: where COPY ... REPLACING changed it,
    // its source, with their sources beside it, reads back as it was read;
    // the text printed does not. Elsewhere the text printed reads back, and
    // its source only with theirs.
    if (!inner.nestedText.empty()) {
        bool beside = inner.preferSource && inner.sourceFits && !inner.changed && !inner.mixed &&
                      ReadWholeFile(inner.sourceName, source);
        for (std::size_t i = 0; beside && i < inner.nestedText.size(); ++i)
            beside = WriteSourceBeside(inner.nestedText[i]);
        if (beside)
            fits = {source};
        else
            inner.mixed = true;
    }
    if (inner.sourceFits && !inner.changed && !inner.mixed && inner.nestedText.empty() &&
        ReadWholeFile(inner.sourceName, source) && source != fits.front())
        fits.insert(inner.preferSource ? fits.begin() : fits.end(), source);
    if (inner.preferSource && inner.changed)
        DovExpr::AddError(MSG_WARN, DovFormat("SourcePrint: copybook '%s' changed where COPY ... REPLACING "
                                              "replaced its text: written as printed, the REPLACING phrase "
                                              "applies to it once more",
                                              inner.fileName.CStr()));
    DovWrittenCopybook* written = st.writtenCopybooks.Find(inner.path);
    if (!written) {
        *inner.file << fits.front();
        st.writtenCopybooks.Add({inner.path, fits.front(), fits, {}, inner.sourceName});
    } else if (TwoSources(written->source, inner.sourceName)) {
        // Two files of one name (COPY X OF LIB1 and COPY X OF LIB2, two
        // absolute paths with one last part) whose texts differ: one file
        // cannot stand for both, and the one written keeps the first.
        CopybookError(inner.beginNode,
                      DovFormat("SourcePrint: copybooks '%s' and '%s' are two files that would both be written "
                                "to '%s': the file keeps the first, and the second is not written",
                                written->source.CStr(), inner.sourceName.CStr(), inner.path.CStr()));
        st.copybookConflict = true;
    } else {
        // Another COPY of the same file wrote it before: its text must read
        // back right under both, or it stays as it is. A text that reads as
        // one that fits this COPY fits it too, however it is laid out.
        std::vector<std::string> both, bothReadings;
        std::vector<std::string> fitReadings;
        written->readings.resize(written->fits.size());
        for (std::size_t i = 0; i < written->fits.size(); ++i) {
            const std::string& t = written->fits[i];
            bool alike = std::find(fits.begin(), fits.end(), t) != fits.end();
            if (!alike) {
                if (fitReadings.empty())
                    for (const std::string& f : fits) fitReadings.push_back(CopybookReading(f));
                if (written->readings[i].empty()) written->readings[i] = CopybookReading(t);
                alike = std::find(fitReadings.begin(), fitReadings.end(), written->readings[i]) != fitReadings.end();
            }
            if (alike) {
                both.push_back(t);
                bothReadings.push_back(written->readings[i]);
            }
        }
        if (both.empty()) {
            CopybookError(inner.beginNode,
                          DovFormat("SourcePrint: copybook '%s' reads differently under two COPY statements: "
                                    "file '%s' keeps the text of the first, the second would read another",
                                    inner.fileName.CStr(), inner.path.CStr()));
            st.copybookConflict = true;
        } else {
            written->fits = both;
            written->readings = bothReadings;
            if (std::find(both.begin(), both.end(), written->written) == both.end()) {
                if (WriteWholeFile(inner.path, both.front())) {
                    written->written = both.front();
                } else {
                    CopybookError(inner.beginNode,
                                  DovFormat("Starting Copybook: cannot open file '%s' for write", inner.path.CStr()));
                    st.copybookConflict = true;
                }
            }
        }
    }
    delete inner.file;
    inner.file = nullptr;
}

char DovOpenCopybookOfText(int file) {
    DovPrintState& st = DovPrinting;
    if (st.copyDir.IsEmpty() || file <= 0) return 0;
    // Its text begins again: what an earlier COPY of it copied is not behind
    // the copy.
    if (Written(file)) DovRestartSourceFile(file);
    const VString& name = DovSrcFileName(static_cast<std::uint32_t>(file));
    if (Trace())
        std::cout << "\n\n***PrettyCOPY: Open file " << name.CStr() << " for its text, stack_level=" << st.currentLevel
                  << " ***\n";
    if (char rc = OpenCopybookAs(nullptr, name, ChosenOutputName(VString(), name), file)) return rc;
    DovPrintCopyLevel& level = st.copyLevels[st.currentLevel - 1];
    level.srcFile = file;
    level.implicit = true;
    st.writtenFiles.insert(file);
    return 0;
}

char DovEndOpenOutputs() {
    DovPrintState& st = DovPrinting;
    for (;;) {
        const int level = st.currentLevel;
        if (level < 1 || level > kDovPrintCopyLevels) return 0;
        if (char rc = EndOutputLine()) return rc;
        if (level == 1 || !Settings().gen_src) return 0;
        PopCopyLevel("Ended with the print", st.copyLevels[level - 1].fileName);
    }
}

char DovCloseCopybookEarly() {
    DovPrintState& st = DovPrinting;
    const int level = st.currentLevel;
    if (level < 2 || level > kDovPrintCopyLevels) return 0;
    // Printed through the templates, the member's last comments, which its
    // end node holds, are printed before its output closes: the end node
    // that comes later prints nothing.
    if (!Settings().gen_src) {
        const DovPrintCopyLevel& inner = st.copyLevels[level - 1];
        const auto end = inner.beginNode ? st.memberEnds.find(inner.beginNode) : st.memberEnds.end();
        if (end != st.memberEnds.end()) DovPrintCommentsAhead(end->second.first->Tokens(), nullptr, inner.srcFile);
    }
    bool atEnd = false;
    if (char rc = DovCopySourceTail(&atEnd)) return rc;
    if (!atEnd && st.g_xpos > 0) PutcLine('\n', 1);
    const VString name = st.copyLevels[level - 1].fileName;
    const int srcFile = st.copyLevels[level - 1].srcFile;
    const bool ended = st.copyLevels[level - 1].endSeen;
    // Printed through the templates, the text the template goes on with
    // was measured on the member's line; the including file's line, taken
    // up after the COPY statement, ends first where that text would pass
    // the right margin.
    // Not in a line of an EXEC block's text, whose words stand at their
    // source columns: a line end there would split the line in two.
    const bool inExecText = st.copyLevels[level - 1].inExecText;
    const int rest = Settings().gen_src || inExecText ? 0 : DovTemplateRestOfStretch();
    PopCopyLevel("Closed early", name);
    // A line end the template writes next is that one, not a blank line.
    if (rest > 0 && st.g_xpos > 0 && st.g_xpos + 1 + rest >= st.rightMargin) {
        PrintChar('\n', 0, 0);
        st.skipNewline = 1;
    }
    // Where its end was printed, nothing of this copy of the member follows;
    // text of the file after this is another copy of it.
    st.closedEarly = ended ? VString() : name;
    st.closedEarlyFile = ended ? -1 : srcFile;
    st.closedEarlyAt = DovNullPosn;
    return 0;
}

namespace {

// The length pass: a begin node waits for the end node of its member's
// text, the next end node of the same name and level.
void PairMemberEnd(const DovExpr* node) {
    DovPrintState& st = DovPrinting;
    VString name;
    int level = 0;
    CopyNameAndLevel(node, name, level);
    std::vector<const DovExpr*>& open = st.openMembers;
    if (DovIsCopyBegin(node->Oper())) {
        open.push_back(node);
        return;
    }
    for (std::size_t i = open.size(); i-- > 0;) {
        VString beginName;
        int beginLevel = 0;
        CopyNameAndLevel(open[i], beginName, beginLevel);
        if (beginName == name && beginLevel == level) {
            DovPrintState::MemberEnd& end = st.memberEnds[open[i]];
            if (!end.first) end.first = node;
            end.last = node;
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// A copybook node printed in the including output: its tokens (comments
// and the like), the enter or exit comment line, and no line end after it.
char InlineCopybook(DovExpr* node, const VString& name) {
    const bool begin = DovIsCopyBegin(node->Oper());
    DovTokenList* tokens = &node->Tokens();
    if (begin) {
        DovArgSlot* slot = node->NumArgs() > 0 ? node->ArgSlots(0) : nullptr;
        tokens = slot ? &slot->tokens : nullptr;
    }
    if (tokens)
        if (char rc = SrcPrintText(*tokens, 0)) return rc;
    if (Settings().gen_enter_exit_copy_comments)
        PrintComment(DovFormat(begin ? "* === Enter copylib %s ===" : "* === Exit copylib %s ===", name.CStr()), 0);
    DovPrinting.skipNewline = 1;
    if (!Settings().gen_src) {
        // Printed through the templates, the member's text ends where text
        // of the including file goes on, or at its end node or end token.
        std::vector<DovInlineMember>& open = DovPrinting.inlineMembers;
        if (begin) {
            DovInlineMember m;
            m.file = SourceFileIndex(name);
            m.including = StartFile(node);
            m.name = name;
            const auto end = DovPrinting.memberEnds.find(node);
            if (end != DovPrinting.memberEnds.end()) m.endNode = end->second.last;
            open.push_back(m);
        } else {
            for (std::size_t i = open.size(); i-- > 0;)
                if (open[i].endNode == node) {
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(i), open.end());
                    break;
                }
        }
    }
    return 0;
}

// An end node whose member's exit line was printed before it (forgotten
// once asked about).
bool ExitLinePrinted(const DovExpr* node) {
    std::vector<const DovExpr*>& exited = DovPrinting.inlineEndsPrinted;
    const auto it = std::find(exited.begin(), exited.end(), node);
    if (it == exited.end()) return false;
    exited.erase(it);
    return true;
}

// The innermost members printed in line, from the top down to `at`: each
// gets its last comments and its exit line.
void ExitInlineMembers(std::size_t at, const DovTokenList* lead, const DovToken* upTo) {
    DovPrintState& st = DovPrinting;
    std::vector<DovInlineMember>& open = st.inlineMembers;
    while (open.size() > at) {
        const DovInlineMember m = open.back();
        open.pop_back();
        if (lead) DovPrintCommentsAhead(*lead, upTo, m.file);
        if (m.endNode) {
            DovPrintCommentsAhead(m.endNode->Tokens(), nullptr, m.file);
            st.inlineEndsPrinted.push_back(m.endNode);
        }
        if (Settings().gen_enter_exit_copy_comments)
            PrintComment(DovFormat("* === Exit copylib %s ===", m.name.CStr()), 0);
    }
}

// The last word token of a leaf, or null.
const DovToken* LastWord(const DovExpr* e) {
    const DovToken* last = nullptr;
    for (const DovToken* t : e->Tokens())
        if (Word(t)) last = t;
    return last;
}

// The words of pseudo-text, printed with a blank between two of them only
// where the source has one: pseudo-text matches text word by word, and
// 9(5) written as 9 ( 5 ) would no longer match the picture string 9(5).
// A separator comma or semicolon that the source has in front of a word (it
// is kept with the word's tokens, the word's own token last) is printed
// where it stood, so that T (1, 2) does not come out as T (12). A word that
// does not fit on the line starts the next one under the first.
char PrintPseudoTextWords(DovExprOper* list) {
    DovPrintState& st = DovPrinting;
    const int first = st.g_xpos > 0 ? st.g_xpos : IndentPos(st.g_xs);
    const DovToken* before = nullptr;  // the last token printed
    bool any = false;                  // something of the list is printed
    // A blank in front of the next piece of `len` columns unless the source
    // has it touch the token printed last; a new line when it does not fit.
    auto part = [&](const DovToken* next, int len) {
        if (!any) return;
        const bool glued = before && next && before->End().FileIndex() == next->Beg().FileIndex() &&
                           before->End() == next->Beg();
        if (glued) return;
        if (st.g_xpos + 1 + len > st.rightMargin && first + len <= st.rightMargin) {
            PrintChar('\n', list->Flag(), 0);
            while (st.g_xpos < first) PutcMargin(' ', 0);
        } else {
            PrintChar(' ', list->Flag(), 0);
        }
    };
    for (int i = 0; i < list->NumArgs(); ++i) {
        DovExpr* word = list->Args(i);
        if (!word) continue;
        const DovTokenList& tokens = word->Tokens();
        const DovToken* own = tokens.Last();
        for (const DovToken* t : tokens) {
            if (t == own || (t->code != SEP_COMMA && t->code != SEP_SEMI) || !Word(t)) continue;
            part(t, 1);
            PrintChar(t->code == SEP_COMMA ? ',' : ';', list->Flag(), 0);
            before = t;
            any = true;
        }
        const DovToken* b = nullptr;
        for (const DovToken* t : tokens)
            if (Word(t) && (t == own || (t->code != SEP_COMMA && t->code != SEP_SEMI))) {
                b = t;
                break;
            }
        part(b, word->IsTerminal() ? word->Image().Len() : word->PrintedLength());
        if (char rc = DovPrintArgument(word, 0, 0)) return rc;
        before = LastWord(word);
        any = true;
    }
    return 0;
}

// A -INC line (a COPY node whose member name stands in a name list of its
// own): the library member it names.
DovExpr* IncMemberName(DovExpr* node) {
    const DovOper op = node->Oper();
    if (op != STMT_INLINED_COPY_BEG && op != STMT_UNINLINED_COPY) return nullptr;
    DovExpr* names = DovArgOrNull(node, 0);
    if (!names || names->Oper() != OF_IN_LIST || names->NumArgs() < 1) return nullptr;
    DovExpr* name = names->Args(0);
    return name && name->IsTerminal() ? name : nullptr;
}

// A -INC line printed anew: "-INC" and the member name from column 1, on a
// line of its own (nothing may follow the name on its line, which would
// read as more of the name); a line end right after it is not doubled.
char PrintIncLine(DovExpr* node, DovExpr* name, int lengthPass) {
    DovPrintState& st = DovPrinting;
    VString text("-INC ");
    VString spelled;
    const DovExpr* path = DovArgOrNull(node, 2);
    const bool asFile = !DovPrinting.copyDir.IsEmpty() && path && path->IsTerminal() &&
                        SpelledAsFile(name->Image(), path->Image(), spelled);
    text += asFile ? spelled : name->Image();
    if (lengthPass) {
        PrintStr(text, node->Flag(), 1);
        node->SetPrintedLength(text.Len());
        return 0;
    }
    if (char rc = SrcPrintText(node->NumArgs() > 0 ? node->ArgSlots(0)->tokens : node->Tokens(), 0)) return rc;
    if (st.g_xpos > 0) PutcLine('\n', 1);
    if (node->Flag() == 0) st.gen_gen = 1;
    for (int i = 0; i < text.Len(); ++i) PutcLine(text.CStr()[i], 1);
    PutcLine('\n', 1);
    st.skipNewline = 1;
    return 0;
}

}  // namespace

void DovLeaveInlineMembers(int file, const DovTokenList* lead, const DovToken* upTo) {
    const DovPrintState& st = DovPrinting;
    if (file < 0 || st.inlineMembers.empty() || !st.copyDir.IsEmpty() || Settings().gen_src) return;
    const std::vector<DovInlineMember>& open = st.inlineMembers;
    for (std::size_t i = open.size(); i-- > 0;) {
        if (open[i].file == file) return;  // text of a member still open
        if (open[i].including == file) {
            ExitInlineMembers(i, lead, upTo);
            return;
        }
    }
}

namespace {

// A member whose file holds nothing but blanks and line ends.
bool BlankMember(const VString& name) {
    std::string text;
    return ReadWholeFile(name, text) && text.find_first_not_of(" \t\r\n\f") == std::string::npos;
}

}  // namespace

char DovEndMemberReadAsText(const DovToken& end) {
    DovPrintState& st = DovPrinting;
    if (Settings().gen_src || st.copyDir.IsEmpty() || st.currentLevel < 2 || st.currentLevel > kDovPrintCopyLevels)
        return 0;
    const DovPrintCopyLevel& level = st.copyLevels[st.currentLevel - 1];
    if (!level.endInText || level.srcFile != static_cast<int>(end.Beg().FileIndex())) return 0;
    // The end of an earlier copy of the same member, printed after this
    // one's output opened, is not this one's. A member of blanks alone
    // prints nothing before its end.
    if (level.endToken ? level.endToken != &end : st.charCount == level.openedAt && !BlankMember(level.sourceName))
        return 0;
    return EndMemberOutput();
}

char DovOpenWordlessCopy(const DovToken& word) {
    const DovPrintState& st = DovPrinting;
    if (Settings().gen_src || st.copyDir.IsEmpty()) return 0;
    // A COPY word belongs to one statement.
    DovFoldedCopy* c = DovPrinting.foldedCopies.WithCopyWord(&word);
    if (c && c->unopened && !c->opened) {
        // The first word of a member read as text (COPY statements at its
        // head) opens that member first.
        if (char rc = OpenFoldedCopy(&word)) return rc;
        // No member text follows: the statement prints as its words, on a
        // line of its own.
        c->opened = true;
        DovPrintCommentsAhead(*c->words, c->copyWord, c->file);
        VString given;
        bool hasReplacing = false;
        PrintCopyStatementWords(*c, given, hasReplacing);
        if (!c->inExecLines) PrintChar('\n', 0, 0);
        return 0;
    }
    return c && c->wordless && !c->opened ? OpenFoldedCopy(c->firstWord) : 0;
}

char DovCloseKeptCopiesAfter(const DovToken& t) {
    DovPrintState& st = DovPrinting;
    while (st.currentLevel >= 2 && st.currentLevel <= kDovPrintCopyLevels &&
           st.copyLevels[st.currentLevel - 1].keptText && st.copyLevels[st.currentLevel - 1].keptLast == &t) {
        const int open = st.currentLevel;
        if (char rc = EndMemberOutput()) return rc;
        if (st.g_xpos > 0) PrintChar('\n', 0, 0);
        if (st.currentLevel == open) return 0;
    }
    return 0;
}

char DovKeptCopyToken(const DovToken& t, const DovToken** last) {
    *last = nullptr;
    DovFoldedCopies& folded = DovPrinting.foldedCopies;
    if (Settings().gen_src || DovPrinting.copyDir.IsEmpty() || folded.Empty()) return 0;
    DovPrintState& st = DovPrinting;
    // A member kept as text opens at its first word, comment or, where its
    // text holds nothing, its end token.
    if (const DovFoldedCopy* first = folded.UnopenedWithFirstWord(&t); first && first->keptText)
        if (char rc = OpenFoldedCopy(&t)) return rc;
    if (t.code == SEP_COPY_EOF) {
        if (st.currentLevel < 2 || st.currentLevel > kDovPrintCopyLevels) return 0;
        const DovPrintCopyLevel& level = st.copyLevels[st.currentLevel - 1];
        if (!level.keptText || level.endToken != &t) return 0;
        *last = &t;
        if (char rc = DovEndMemberReadAsText(t)) return rc;
        if (st.g_xpos > 0) PrintChar('\n', 0, 0);
        return 0;
    }
    DovFoldedCopy* c = t.code == PRESERVED_STRING ? folded.WithCopyWord(&t) : nullptr;
    if (!c || !c->keptText || c->unopened) return 0;
    // It opens where its COPY word stands: whatever prints its list, what
    // follows the statement there is the member's text.
    if (!c->opened)
        if (char rc = OpenFoldedCopy(c->firstWord)) return rc;
    if (c->opened) *last = c->lastWord;
    return 0;
}

bool DovEndInlineMemberAt(int file) {
    const std::vector<DovInlineMember>& open = DovPrinting.inlineMembers;
    for (std::size_t i = open.size(); i-- > 0;)
        if (open[i].file == file) {
            if (open[i].endNode) return false;
            ExitInlineMembers(i, nullptr, nullptr);
            return true;
        }
    return false;
}

namespace {

// True when the COPY statement of begin node `node` stands where the
// including file's text had gone on past the copybook closed early.
bool ClosedEarlyAfter(DovExpr* node) {
    const DovTxtPosn& at = DovPrinting.closedEarlyAt;
    const DovTxtPosn copy = DovSrcPosnBeg(node);
    return DovPosnGiven(at) && DovPosnGiven(copy) && copy.FileIndex() == at.FileIndex() &&
           DovTxtPosnCompare(at, copy) <= 0;
}

char OperPrint(DovExprOper* node, int lengthPass, int breakRequest) {
    const DovOper op = node->Oper();
    if (op == SYMBOL_TABLE_ELT_LIST || op == SYMBOL_TABLE_ELT) return 0;
    DovPrintState& st = DovPrinting;
    // A begin node printed ahead of its slot (OpenMemberAhead) prints
    // nothing there.
    if (!lengthPass && !st.beginsAhead.empty() && DovIsCopyMarker(op)) {
        if (std::find(st.beginsAhead.begin(), st.beginsAhead.end(), node) != st.beginsAhead.end()) return 0;
    }
    int src = 0;
    if (!lengthPass && DovIsCopyMarker(op)) st.markersPrinted.insert(node);
    if (!lengthPass) {
        src = DovUnchangedFromSource(node);
        RecordBeg(node);
        if (char rc = TrackCopybookText(node)) return rc;
    } else if (DovIsCopyBegin(op) || DovIsCopyEnd(op)) {
        // The files of the copybook nodes, by the name they give.
        const DovExpr* file = DovArgOrNull(node, DovIsCopyBegin(op) ? 2 : 0);
        if (file && file->IsTerminal())
            (DovIsCopyBegin(op) ? st.copyBeginFiles : st.copyEndFiles).emplace_back(file->Image().CStr());
        PairMemberEnd(node);
    }
    const int entryLevel = st.g_xs;
    if (!lengthPass) TraceEnter(node, src);
    enum { kPlain, kOpen, kClose, kInline, kNone } action = kPlain;
    VString name;
    int level = 0;
    char rc = 0;
    if (!lengthPass && (DovIsCopyBegin(op) || DovIsCopyEnd(op))) {
        if (DovIsCopyBegin(op) && (src || !Settings().gen_src))
            if (char lead = DovPrintCopyNodeLead(node)) return lead;
        CopyNameAndLevel(node, name, level);
        // Printed from source, a member read as text inside this one (its
        // text opened its output) ends with it: its last comments and its
        // end, which this node holds, go into its output, which closes
        // first.
        if (DovIsCopyEnd(op) && src)
            if (char inner = DovPrintInnerMemberEnds(node, level)) return inner;
        if (DovIsCopyEnd(op))
            if (char inner = DovEndInnerMembersReadAsText(node, level)) return inner;
        while (DovIsCopyEnd(op) && Settings().gen_src && st.currentLevel > level + 1 && st.currentLevel >= 2 &&
               st.currentLevel <= kDovPrintCopyLevels &&
               (st.copyLevels[st.currentLevel - 1].implicit || st.copyLevels[st.currentLevel - 1].endSeen))
            if (char closed = DovCloseCopybookEarly()) return closed;
        if (DovIsCopyEnd(op)) st.filesSinceCopyNode.clear();
        if (DovIsCopyEnd(op) && !st.closedEarly.IsEmpty() && st.closedEarly == name &&
            st.currentLevel == level) {
            // Its file was closed when the including file's text went on.
            st.closedEarly = VString();
            RecordEnd(node);
            return 0;
        }
        if (st.copyDir.IsEmpty()) {
            action = kInline;
        } else if (DovIsCopyBegin(op)) {
            if (Trace())
                std::cout << "\n\n***PrettyCOPY: Open file " << name.CStr() << " file_level=" << level
                          << " stack_level=" << st.currentLevel << " ***\n";
            if (level == st.currentLevel && st.closedEarly == name && ClosedEarlyAfter(node)) {
                // Another COPY of the same member: the copy closed early
                // ended without its nodes (a syntax error took them in).
                st.closedEarly = VString();
                st.closedEarlyFile = -1;
            }
            if (level == st.currentLevel && st.closedEarly == name) {
                // Its text came first and was written, to its end, before
                // the COPY statement went on in the including file.
                action = kPlain;
            } else if (level + 1 == st.currentLevel && st.copyLevels[level].implicit &&
                       st.copyLevels[level].fileName == name) {
                // Its text came first and opened its output.
                st.copyLevels[level].implicit = false;
                action = kPlain;
            } else if (level == st.currentLevel || InMemberReadAsText(node, level) ||
                       InMemberWrittenDeeper(node, level)) {
                action = kOpen;
            } else {
                node->AddPError(MSG_WARN,
                                DovFormat("%s: SourcePrint: starting Copybook '%s' of level %d: copybook was NOT "
                                          "expected to be started at level %d. Copybook creation command ignored.",
                                          DovTxtPosnStr(DovSrcPosnBeg(node)).CStr(), name.CStr(), level,
                                          st.currentLevel));
                action = kInline;
            }
        } else if (st.currentLevel < 1) {
            node->AddPError(MSG_SEVERE, "SourcePrint: empty file stack");
            rc = '7';
            action = kNone;
        } else {
            const VString& open = st.copyLevels[st.currentLevel - 1].fileName;
            if (Trace())
                std::cout << "\n***PrettyCOPY: Close file " << name.CStr() << " file_level=" << level
                          << " stack_file=" << open.CStr() << " stack_level=" << st.currentLevel - 1 << " ***\n";
            const int opened = st.copyLevels[st.currentLevel - 1].nodeLevel;
            if ((st.currentLevel == level + 1 || (st.currentLevel >= 2 && opened == level)) && open == name) {
                action = kClose;
            } else if (st.currentLevel >= 2 && open == name && level > opened && level >= st.currentLevel) {
                // A member that copies itself, its inner COPY statements
                // read as its text: their text is the text of the open
                // output, and the end of each inner copy ends nothing.
                action = kPlain;
            } else {
                node->AddPError(MSG_WARN, DovFormat("SourcePrint: finishing Copybook '%s' of level %d: this copybook "
                                                    "was not started. Finish command ignored.",
                                                    name.CStr(), level));
                action = kInline;
            }
        }
    }
    // A copybook's text begins again: what was copied of it before (the
    // same copybook included earlier) is no longer behind the copy.
    if (DovIsCopyBegin(op) && (action == kOpen || action == kInline) && Settings().gen_src)
        DovRestartSourceFile(SourceFileIndex(name));
    if (action == kInline && ExitLinePrinted(node)) {
        // Its member's exit line stands where the including file's text
        // went on.
    } else if (action == kInline) {
        rc = InlineCopybook(node, name);
    } else if (action != kNone) {
        if (src) {
            rc = SlotPrint(node);
        } else if (op == COPY_TOKEN_LIST && !lengthPass) {
            rc = PrintPseudoTextWords(node);
        } else if (DovExpr* member = IncMemberName(node)) {
            rc = PrintIncLine(node, member, lengthPass);
        } else {
            PrintTemplate* entry = nullptr;
            rc = FindCGentry(&entry, node);
            // A COPY statement among the words of a syntax error starts a
            // line, as it does among statements. Only the line break: the
            // comments in front of the statement come with its own text.
            if (rc == 0 && DovIsCopyMarker(op) && node->Parent() && node->Parent()->Oper() == EX_EXEC_TOKEN_LIST) {
                if (!lengthPass) PrintReplacedWordsInFront(node);
                rc = node->print("\n", lengthPass, breakRequest, 0);
            }
            std::vector<DovListParts> parts;
            const std::string inTextOrder =
                rc != 0 ? std::string() : ClausesInTextOrder(node, entry->text, DovPrinting.copybookFiles, parts);
            const std::string listPart = rc != 0 || !entry ? std::string() : ListPartText(node, entry->text);
            const std::string noPeriod = rc != 0 || !entry ? std::string() : SentenceEndedByCopy(node, entry->text);
            const char* text = !inTextOrder.empty() ? inTextOrder.c_str()
                               : !listPart.empty()  ? listPart.c_str()
                               : !noPeriod.empty()  ? noPeriod.c_str()
                               : entry              ? entry->text
                                                    : nullptr;
            const std::size_t partsFrom = st.listParts.size();
            if (!inTextOrder.empty()) {
                st.inTextOrder.push_back(node);
                st.listParts.insert(st.listParts.end(), parts.begin(), parts.end());
            }
            // A member's end that closes its output prints its own tokens
            // there below, the words kept as text among its comments as they
            // stand: the template leaves them alone.
            const int attached = action == kClose && !src ? 0 : 1;
            if (rc == 0) rc = node->print(SingleValueRow(node) ? "$1" : text, lengthPass, breakRequest, attached);
            if (!inTextOrder.empty()) {
                st.inTextOrder.pop_back();
                st.listParts.resize(partsFrom);
            }
            // A REPLACE or COPY statement ends with its own period, which
            // the period or word printed next on its line must not touch
            // (".." is one word, and the statement would go on).
            const bool ownPeriod = op == STMT_REPLACE || op == STMT_REPLACE_OFF || op == STMT_UNINLINED_COPY;
            if (rc == 0 && ownPeriod && !lengthPass && st.g_xpos > 0) DovResumeAfterCopybook = st.charCount;
        }
        if (rc == 0 && action == kOpen) {
            rc = OpenCopybook(node, name, level);
            // A member that copies itself: its COPY statement, just copied,
            // stands in its own text, which begins again in the new output.
            if (rc == 0 && Settings().gen_src) DovRestartSourceFile(SourceFileIndex(name));
            st.filesSinceCopyNode.clear();
        }
        // Printed through the templates, the comments of the member's last
        // lines, which its end node holds, end the member's file.
        if (rc == 0 && action == kClose && !src) {
            const int open = st.currentLevel;
            rc = SrcPrintText(node->Tokens(), 0, nullptr, DovKeptWords::kPrinted);
            // A comment of the including file among them closed the
            // copybook already.
            if (rc == 0 && st.currentLevel != open) {
                st.closedEarly = VString();
                st.closedEarlyFile = -1;
                action = kPlain;
            }
        }
        if (rc == 0 && action == kClose) {
            rc = CloseCopybook(node);
            // The including file goes on at the end of the COPY statement.
            // Generated text that follows there (the period of a paragraph
            // whose clauses were in the copybook) is kept apart from the
            // statement's own period by a blank.
            if (rc == 0 && !src && st.g_xpos > 0) DovResumeAfterCopybook = st.charCount;
        }
    }
    if (!lengthPass) RecordEnd(node);
    if (rc == 0) {
        if (st.g_xs != entryLevel) {
            node->AddPError(MSG_SEVERE,
                            DovFormat("PrettyPrint: enter gen_xstart %d != exit gen_xstart %d", entryLevel, st.g_xs));
            rc = '8';
        } else if (st.g_xs < 0) {
            node->AddPError(MSG_SEVERE, DovFormat("PrettyPrint: negative gen_xtart: %d", st.g_xs));
            rc = '8';
        }
    }
    if (!lengthPass && Trace())
        std::cout << "#PrettyPrintOper()---: op=" << DovOperName(op) << " g_xs=" << st.g_xs
                  << " rc=" << static_cast<int>(rc) << '\n';
    return rc;
}

char AttachedTokens(DovTokenList& tokens, int* ended) { return SrcPrintText(tokens, 0, ended, DovKeptWords::kLater); }
char LeadingKeptWords(DovTokenList& tokens, int* ended) {
    return SrcPrintText(tokens, 0, ended, DovKeptWords::kPrinted);
}

void HookLeaf(DovExpr* node, int pass) { DovLastPrintResult = LeafPrint(node, pass & 1); }
void HookStrConst(DovExpr* node, int pass) { DovLastPrintResult = StrConstPrint(node, pass & 1); }
void HookOper(DovExpr* node, int pass) {
    auto* oper = dynamic_cast<DovExprOper*>(node);
    DovLastPrintResult = oper ? OperPrint(oper, pass & 1, (pass >> 1) & 1) : LeafPrint(node, pass & 1);
}

}  // namespace

char DovPrettyPrintNode(DovExpr* node, int lengthPass, int breakRequest) {
    if (!node) return 0;
    if (auto* oper = dynamic_cast<DovExprOper*>(node)) return OperPrint(oper, lengthPass, breakRequest);
    if (dynamic_cast<DovStrConst*>(node)) return StrConstPrint(node, lengthPass);
    return LeafPrint(node, lengthPass);
}

void DovInstallPrintOperations() {
    DovPrettyPrint.leaf = HookLeaf;
    DovPrettyPrint.str_const = HookStrConst;
    DovPrettyPrint.oper = HookOper;
    DovPrintArgument = DovPrettyPrintNode;
    DovPrintAttachedTokens = AttachedTokens;
    DovPrintKeptWords = SrcPrintKeptWords;
    DovPrintLeadingKeptWords = LeadingKeptWords;
    DovBeforePrintArgument = BeforeArgument;
    DovAfterPrintArguments = AfterArguments;
    DovTextAfterArgument = TextAfterArgument;
    DovOpenCopyReadAsText = OpenCopyReadAsText;
}

// --- generated positions ----------------------------------------------------

namespace {

// The output offset, when it fits the 24 bits of a word below the unset
// mark.
bool GenOffsetFits(std::int64_t at) { return at >= 0 && at < DovGenPosn::kUnset; }
bool GenByteFits(int value) { return value >= 0 && value <= 0xff; }

void UnsetGenPosn(DovExpr* node) {
    node->GenBeg() = DovGenPosn{};
    node->GenEnd() = DovGenPosn{};
}

// The words of `node` are left unset: the first time in a pass, a warning.
void GenPosnDoesNotFit(DovExpr* node) {
    UnsetGenPosn(node);
    DovPrintState& st = DovPrinting;
    if (st.genPosnFull) return;
    st.genPosnFull = true;
    node->AddPError(MSG_WARN,
                    DovFormat("generated positions are not recorded past offset %u, column 255 or level 255 of "
                              "the output (offset %lld, column %d, level %d here)",
                              DovGenPosn::kUnset - 1, static_cast<long long>(st.charCount), st.g_xpos, st.g_xs));
}

}  // namespace

void DovRecordGenBeg(DovExpr* node) {
    const DovPrintState& st = DovPrinting;
    if (!GenOffsetFits(st.charCount) || !GenByteFits(st.g_xpos) || !GenByteFits(st.g_xs)) {
        GenPosnDoesNotFit(node);
        return;
    }
    node->GenBeg().posn = static_cast<std::uint32_t>(st.charCount);
    node->GenBeg().flag = static_cast<std::uint8_t>(st.g_xpos);
    node->GenEnd().flag = static_cast<std::uint8_t>(st.g_xs);
}

void DovRecordGenEnd(DovExpr* node) {
    const std::int64_t at = DovPrinting.charCount;
    if (!node->GenBeg().IsSet()) {
        UnsetGenPosn(node);
    } else if (!GenOffsetFits(at)) {
        GenPosnDoesNotFit(node);
    } else {
        node->GenEnd().posn = static_cast<std::uint32_t>(at);
    }
}

void DovRecordGenPlace(DovExpr* node) {
    DovRecordGenBeg(node);
    if (node->GenBeg().IsSet()) node->GenEnd().posn = node->GenBeg().posn;
}

void DovChooseCopyOutputNames(DovExpr* root) {
    DovPrintState& st = DovPrinting;
    st.copyOutputNames.clear();
    if (st.copyDir.IsEmpty() || !root) return;
    std::map<DovFileIdentity, std::vector<VString>> names;
    WalkTheTree(root, &names, NoteCopyOutputName);
    // One file reached through a folder and through the copy library (or a
    // library) is written once: under the name without the folder, which
    // the printed COPY finds in the copy folder. Names without a folder (a
    // link's and its file's) each stay, and so does a folder's name where
    // another file is written under the name without it (two files of one
    // name, the one refused).
    std::map<std::string, int> plainNames;
    for (auto& [file, given] : names) {
        std::set<std::string> own;
        for (const VString& name : given)
            if (!HasFolder(name)) own.insert(DovRemoveDotDot(name).CStr());
        for (const std::string& name : own) ++plainNames[name];
    }
    for (auto& [file, given] : names) {
        const VString* plain = nullptr;
        bool folder = false;
        for (const VString& name : given) {
            if (HasFolder(name))
                folder = true;
            else if (!plain)
                plain = &name;
        }
        if (plain && folder && plainNames[DovRemoveDotDot(*plain).CStr()] == 1)
            st.copyOutputNames.emplace(file, *plain);
    }
}

void DovNoteMatchedAgain(const DovExpr* root) {
    DovPrintState& st = DovPrinting;
    st.matchedAgain.clear();
    st.replacedAgainWord = nullptr;
    st.leafWordsByRange.clear();
    NoteMatchedAgain(root, st.matchedAgain);
    if (st.matchedAgain.empty()) return;
    CollectLeafWords(root, st.leafWordsByRange);
    std::stable_sort(st.leafWordsByRange.begin(), st.leafWordsByRange.end(), RangeBefore);
}
