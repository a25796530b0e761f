// Text words: character strings that touch are joined (a picture string with
// its parentheses), and where separators need no space, or inside EXEC SQL,
// words are split again at operator characters.
#include <cstring>
#include <string>
#include <utility>

#include "lexer/lexer_object.h"
#include "tree/expr.h"

namespace {

bool IsCopyMarker(int code) {
    return code == SEP_UNINLINED_COPY || code == SEP_INLINED_COPY || code == SEP_COPY_INC || code == SEP_REPLACE;
}

// Nothing but comments stands between the item and the word before it, and
// text that COPY ... REPLACING or REPLACE replaced, which leaves no gap.
bool Touches(const DovTokenItem* item) {
    for (const DovToken* t : item->list)
        if (t->IsBlankSeparator() && !t->inReplacedText) return false;
    return true;
}

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

// A period inside a word, after a letter or digit and before a letter, in a
// word that holds a letter before it ("PRINT-REC.PERFORM"): the period ends
// the sentence and the next word begins there, as if a space followed it.
// Numbers ("1.5") have no letter before their point; picture strings are
// never split.
bool IsInnerPeriod(const char* word, int at, int length) {
    if (at <= 0 || at + 1 >= length || word[at] != '.' || !IsLetter(word[at + 1])) return false;
    const char before = word[at - 1];
    if (!IsLetter(before) && !(before >= '0' && before <= '9')) return false;
    for (int i = 0; i < at; ++i)
        if (IsLetter(word[i])) return true;
    return false;
}

bool HasInnerPeriod(const VString& word) {
    const char* p = word.CStr();
    const int n = word.Len();
    // Only the periods need the full test; most words have none.
    for (const char* dot = n > 2 ? static_cast<const char*>(std::memchr(p + 1, '.', n - 2)) : nullptr; dot;
         dot = static_cast<const char*>(std::memchr(dot + 1, '.', p + n - 1 - (dot + 1))))
        if (IsInnerPeriod(p, static_cast<int>(dot - p), n)) return true;
    return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of a floating-point literal written from `from` on ([sign]
// mantissa E sign exponent, as 1.5E+3), or -1 when the text there is none:
// its exponent's sign is no operator. The mantissa holds digits and, unless
// `digitsAlone`, the decimal point (1E+3 may be the name 1E plus 3); the
// literal ends at the word's end or where the word breaks anyway.
int FloatLiteralEnd(const char* p, int from, int n, char point, bool digitsAlone) {
    int i = from;
    if (i < n && (p[i] == '+' || p[i] == '-')) ++i;
    int digits = 0;
    bool pointSeen = false;
    for (; i < n; ++i) {
        if (IsDigit(p[i])) {
            ++digits;
        } else if (p[i] == point && !pointSeen) {
            pointSeen = true;
        } else {
            break;
        }
    }
    if (digits == 0 || (!pointSeen && !digitsAlone)) return -1;
    if (i + 2 >= n || p[i] != 'E' || (p[i + 1] != '+' && p[i + 1] != '-') || !IsDigit(p[i + 2])) return -1;
    i += 2;
    while (i < n && IsDigit(p[i])) ++i;
    return i;
}

bool IsTokenCode(DovExpr* node, int code) {
    if (!node) return false;
    const DovToken* first = node->LeadingTokens()->First();
    return first && first->code == code;
}

}  // namespace

DovTokenItem* DovLexer::GetTextWord() {
    DovTokenList carried;
    DovTokenItem* result = nullptr;
    while (!result) {
        DovTokenItem* item = GetCopylessTextWord();
        const int code = item->token->code;
        if (code == TK_CHAR_STRING) {
            // The text is built only when a word joins on; a word alone
            // keeps its image.
            std::string text;
            bool joined = false;
            bool reported = false;
            for (;;) {
                DovTokenItem* next = GetCopylessTextWord();
                const int n = next->token->code;
                const bool joins =
                    Touches(next) && (n == TK_CHAR_STRING ||
                                      (picSeen && (n == SEP_LEFT_PAR || n == SEP_RIGHT_PAR || n == SEP_COMMA)));
                if (!joins) {
                    UnGetCopylessTextWord(next);
                    break;
                }
                const std::string piece = n == TK_CHAR_STRING
                                              ? std::string(next->token->image.CStr(), next->token->image.Len())
                                              : std::string(DovTokenText(*next->token).CStr(), 1);
                if (!joined) {
                    text.assign(item->token->image.CStr(), item->token->image.Len());
                    joined = true;
                }
                if (!reported && text.size() + piece.size() > kDovMaxRawWord) {
                    Report(MSG_ERR, next->token->Beg(),
                           DovFormat("DovLexer::GetTextWord: text-word '%s...' is too long. Truncated", text.c_str()));
                    reported = true;
                }
                if (!reported) text += piece;
                item->token->range.end = next->token->End();
                carried.AppendItemDropToken(next);
            }
            if (joined || item->token->image.IsEmpty())
                item->token->image = VString(text.data(), static_cast<int>(text.size()));
            result = item;
        } else if (!execState && !noteState && code == SEP_SPACE) {
            carried.AppendItemDropToken(item);
        } else if (!execState && !noteState && (code == SEP_COMMA || code == SEP_SEMI)) {
            carried.AppendItem(item);
        } else {
            result = item;
        }
    }

    if (IsCopyMarker(result->token->code)) {
        // The tokens in front of a COPY or REPLACE statement belong to its
        // node; the marker goes on without them.
        DovExpr* node = nullptr;
        if (IsTokenCode(pendingCopy, TK_COPY))
            node = pendingCopy;
        else if (pendingInclude)
            node = pendingInclude;
        else if (IsTokenCode(pendingInc, TK__INC))
            node = pendingInc;
        else if (pendingReplace)
            node = pendingReplace;
        if (node) {
            DovTokenList* leading = node->LeadingTokens();
            leading->PrependList(result->list);
            leading->PrependList(carried);
        }
    }
    if (!carried.IsEmpty()) result->list.PrependList(carried);
    Trace(0x10, "GetTextWord: ", result);
    return result;
}

bool DovLexer::IsWordBreak(const char* c) const {
    switch (c[0]) {
        case '*': case '+': case '/': case ';': case '<': case '=': case '>':
            return true;
        case ',':
            return (sepSpaceRequired == 0 && decimalPoint != ',') || execSql;
        case '.':
            return execSql && !(c[1] >= '0' && c[1] <= '9');
        case '|':
            // SQL writes concatenation as two bars, with or without blanks
            // around them: each bar is an operator character of its own.
            return execSql;
        default:
            return false;
    }
}

// Where the word being split breaks: at its operator characters when it is
// split at them, and outside EXEC SQL at an inner period.
bool DovLexer::IsFragmentBreak(const char* word, int at, int length) const {
    if (brokenAtOperators && IsWordBreak(word + at)) return true;
    return !execSql && IsInnerPeriod(word, at, length);
}

// The next fragment of the word being split: its offset and length, or false
// when the word has no more. A comma or semicolon passed over on the way is
// a separator of its own, appended to `skipped` (at its place in the word,
// when the word's place is known), so that its text stays in a token.
bool DovLexer::NextFragment(int& offset, int& length, DovTokenList& skipped) {
    const char* p = brokenWord.CStr();
    const int n = brokenWord.Len();
    for (;;) {
        const int i = brokenIndex;
        if (i >= n) return false;
        int end;
        // A sign that leads the word: before a letter it is an operator, and
        // so it is before a number inside EXEC SQL after an operand (a name,
        // a literal, a closing parenthesis: MAX(N)+1, N +1); otherwise it
        // starts a number ("--" starts an SQL comment).
        const bool leadingSign = i == 0 && brokenAtOperators && (p[0] == '-' || p[0] == '+');
        const bool signIsOperator = leadingSign && execSql && sqlOperandEnd && n > 1 &&
                                    (IsDigit(p[1]) || p[1] == static_cast<char>(decimalPoint));
        // A floating-point literal is one fragment, the sign of its exponent
        // included; it ends where the word would break after it.
        const int floatEnd =
            brokenAtOperators && (i == 0 || (p[i] != '-' && p[i] != '+')) && !signIsOperator
                ? FloatLiteralEnd(p, i, n, static_cast<char>(decimalPoint), execSql)
                : -1;
        if (floatEnd > 0 && (floatEnd == n || IsFragmentBreak(p, floatEnd, n))) {
            end = floatEnd;
        } else if (leadingSign) {
            end = 1;
            if (!(n > 1 && p[1] >= 'A' && p[1] <= 'Z') && !signIsOperator)
                while (end < n && !IsFragmentBreak(p, end, n)) ++end;
        } else if (IsFragmentBreak(p, i, n)) {
            if ((p[i] == ',' || p[i] == ';') && !execState && !noteState) {
                const DovTxtPosnRange at =
                    brokenBeg.IsSet() && brokenEnd.IsSet() ? FragmentRange(i, 1) : DovTxtPosnRange{};
                DovToken* separator = new DovToken(p[i] == ',' ? SEP_COMMA : SEP_SEMI, VString(), at);
                skipped.AppendToken(separator);
                ++brokenIndex;
                continue;
            }
            end = i + 1;
        } else {
            end = i + 1;
            while (end < n && !IsFragmentBreak(p, end, n)) ++end;
        }
        offset = i;
        length = end - i;
        brokenIndex = end;
        return true;
    }
}

// The place of a fragment of the word being split: shifted by its offset on
// the word's line, or the word's own place when that is not known. In a word
// whose last part stands on a continuation line, the offsets from that
// part's start on are placed on that line; a fragment that begins where the
// part does spans the line break, as a continued word does.
DovTxtPosnRange DovLexer::FragmentRange(int offset, int length) const {
    if (!brokenBeg.IsSet() || !brokenEnd.IsSet()) return DovTxtPosnRange{brokenBeg, brokenEnd};
    auto at = [this](int k) {
        if (brokenSplit >= 0 && k > brokenSplit)
            return DovTxtPosn(brokenSplitAt.Line(), brokenSplitAt.Column() + static_cast<std::uint32_t>(k - brokenSplit),
                              brokenSplitAt.FileIndex());
        return DovTxtPosn(brokenBeg.Line(), brokenBeg.Column() + static_cast<std::uint32_t>(k), brokenBeg.FileIndex());
    };
    return DovTxtPosnRange{at(offset), at(offset + length)};
}

// Where the last part of the word being split begins, when the word goes on
// from one line onto the latest continuation line: its characters there run
// from the continuation's first one to the word's end.
void DovLexer::FindBrokenSplit() {
    brokenSplit = -1;
    if (!brokenBeg.IsSet() || !brokenEnd.IsSet() || !continuedAt.IsSet() || brokenBeg.Line() == brokenEnd.Line() ||
        brokenBeg.FileIndex() != brokenEnd.FileIndex() || continuedAt.FileIndex() != brokenEnd.FileIndex() ||
        continuedAt.Line() != brokenEnd.Line() || brokenEnd.Column() < continuedAt.Column())
        return;
    const int tail = static_cast<int>(brokenEnd.Column() - continuedAt.Column());
    if (tail > brokenWord.Len()) return;
    brokenSplit = brokenWord.Len() - tail;
    brokenSplitAt = continuedAt;
}

DovTokenItem* DovLexer::GetBrokenTextWord() {
    DovTokenList carried;
    DovTokenItem* result = nullptr;
    int offset = 0, length = 0;
    if (brokenIndex < brokenWord.Len() && NextFragment(offset, length, carried)) {
        // A later fragment: a word of its own, placed by its offset; an
        // inner period is a separator period.
        if (!execSql && length == 1 && brokenWord.CStr()[offset] == '.')
            result = new DovTokenItem(new DovToken(SEP_DOT, VString(), FragmentRange(offset, length)));
        else
            result = new DovTokenItem(new DovToken(TK_CHAR_STRING, VString(brokenWord.CStr() + offset, length),
                                                   FragmentRange(offset, length)));
    }
    while (!result) {
        if (brokenWord.Ptr()) brokenWord = VString();
        brokenIndex = 0;
        DovTokenItem* word = GetTextWord();
        const bool atOperators = sepSpaceRequired == 0 || execSql;
        if (word->token->code == TK_CHAR_STRING && !picSeen &&
            (atOperators || (!execState && !noteState && HasInnerPeriod(word->token->image)))) {
            brokenAtOperators = atOperators;
            // The word's text moves over for the split; a word that stays
            // whole gets it back, and nothing remains to split.
            brokenWord = std::move(word->token->image);
            brokenBeg = word->token->Beg();
            brokenEnd = word->token->End();
            FindBrokenSplit();
            DovTokenList skipped;
            if (!NextFragment(offset, length, skipped)) {
                // Only commas and semicolons: nothing to deliver but them.
                carried.AppendItemDropToken(word);
                carried.AppendList(skipped);
                continue;
            }
            word->list.AppendList(skipped);
            // The first fragment keeps the word's item.
            if (length == brokenWord.Len()) {
                word->token->image = std::move(brokenWord);
                brokenIndex = 0;
            } else {
                word->token->image = VString(brokenWord.CStr() + offset, length);
                if (brokenBeg.IsSet() && brokenEnd.IsSet()) word->token->range = FragmentRange(offset, length);
            }
        }
        result = word;
    }
    if (!carried.IsEmpty()) result->list.PrependList(carried);
    Trace(0x10, "GetBrokenTextWord: ", result);
    return result;
}
