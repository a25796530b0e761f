#include "printer/src_print.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "lbase/message.h"
#include "printer/print_oper.h"
#include "printer/print_state.h"
#include "printer/printer_impl.h"
#include "printer/settings.h"
#include "printer/src_copy.h"
#include "printer/templates/comment.h"
#include "printer/templates/interpreter.h"
#include "printer/templates/print_templates.h"
#include "printer/templates/template_reader.h"
#include "tree/expr.h"
#include "tree/oper.h"
#include "tree/token.h"

using dov_template_detail::TemplateHead;
using dov_template_detail::TemplateItem;
using dov_template_detail::TemplateReader;

namespace {

bool Present(const DovExpr* e) { return e && e->Oper() != NULL_NODE; }

bool IsKeptWord(int code) { return code == PRESERVED_STRING || code == PRESERVED_SPACE; }

// The copybook output that a token's text belongs in. A copybook that ends
// inside a statement or clause: the first word or comment of the including
// file after it closes the copybook's file (blanks of the including file
// that stand inside the COPY statement, carried by its REPLACING phrase, do
// not count). Copybook text that no begin node announced (its blanks
// included) opens its copybook's output; what the including file holds
// before the COPY statement ends has been copied by then. 0 or a result
// character.
char FollowCopybookOf(const DovToken& t) {
    DovPrintState& st = DovPrinting;
    if (!DovPosnGiven(t.Beg()) || !DovPosnGiven(t.End())) return 0;
    if (st.currentLevel >= 2 && st.currentLevel <= kDovPrintCopyLevels) {
        const DovPrintCopyLevel& inner = st.copyLevels[st.currentLevel - 1];
        const DovPrintCopyLevel& outer = st.copyLevels[st.currentLevel - 2];
        // A blank that runs from the copybook into the including file
        // belongs to the latter.
        const DovTxtPosn& at = t.Beg().FileIndex() == t.End().FileIndex() ? t.Beg() : t.End();
        if (inner.srcFile >= 0 && outer.srcFile >= 0 && inner.srcFile != outer.srcFile &&
            static_cast<int>(at.FileIndex()) == outer.srcFile &&
            (!DovIsBlankRun(t.code) || !DovPosnGiven(outer.savedSrcPosn) ||
             DovTxtPosnCompare(outer.savedSrcPosn, at) <= 0)) {
            if (char rc = DovCloseCopybookEarly()) return rc;
            if (!st.closedEarly.IsEmpty()) st.closedEarlyAt = at;
        }
    }
    // A blank that runs from the including file into the copybook is copied
    // from the copybook's line: it opens the copybook's output.
    if (DovPrintSettings().gen_src && st.currentLevel >= 1 && st.currentLevel < kDovPrintCopyLevels &&
        (t.Beg().FileIndex() == t.End().FileIndex() || DovIsBlankRun(t.code))) {
        const int file = static_cast<int>(t.End().FileIndex());
        // The end of a member that holds text, written and closed before a
        // member after it opened (a member read as text whose end the
        // parse put behind that member's), ends nothing: an empty copy of
        // the member cannot be right. The end of an empty member stands
        // for another copy of it.
        const bool emptyMember = t.Beg().Line() <= 1 && t.Beg().Column() <= 1;
        bool known = file == st.closedEarlyFile ||
                     (t.code == SEP_COPY_EOF && !emptyMember && st.writtenFiles.count(file) != 0);
        for (int i = 0; i < st.currentLevel && !known; ++i) known = st.copyLevels[i].srcFile == file;
        if (!known && st.copyLevels[st.currentLevel - 1].srcFile >= 0)
            if (char rc = DovOpenCopybookOfText(file)) return rc;
    }
    return 0;
}

// True for a token of a copybook closed early: its text was copied with the
// rest of the copybook.
bool InCopybookClosedEarly(const DovToken& t) {
    const int file = DovPrinting.closedEarlyFile;
    return file >= 0 && DovPosnGiven(t.Beg()) && static_cast<int>(t.Beg().FileIndex()) == file &&
           static_cast<int>(t.End().FileIndex()) == file;
}

// Blanks, commas, semicolons and comments: what stands between words.
bool Separating(int code) { return DovIsBlankRun(code) || code == SEP_COMMA || code == SEP_SEMI || code == CM_COMMENT; }

// True when `outer` spans `inner` in the same file.
bool Spans(const DovTxtPosnRange& outer, const DovToken& inner) {
    return outer.beg.FileIndex() == inner.Beg().FileIndex() && outer.end.FileIndex() == inner.End().FileIndex() &&
           DovTxtPosnCompare(outer.beg, inner.Beg()) <= 0 && DovTxtPosnCompare(inner.End(), outer.end) <= 0;
}

// A keyword pair read as one token (END PROGRAM, DATA DIVISION) spans the
// blanks and comments between its two words, and the list holds those in
// front of it as well: they are copied with the pair's text, not before it.
// Only the next token that is neither blank nor comment can be the pair.
// The same holds for the blanks and comments of text that COPY REPLACING or
// REPLACE replaced: they stand in front of the token that spans it.
// `later` is that next token, found by LaterToken (null: none).
bool InsideLaterToken(const DovToken* later, const DovToken& t) {
    if (!later || !DovPosnGiven(t.Beg()) || !DovPosnGiven(t.End())) return false;
    if (const DovTxtPosnRange* replaced = DovReplacedTextRange(later)) return Spans(*replaced, t);
    return DovPosnGiven(later->Beg()) && DovPosnGiven(later->End()) && Spans(later->range, t);
}

// The first token from `from` on that is neither blank nor comment.
const DovToken* LaterToken(DovTokenList::Iterator from) {
    for (DovTokenList::Iterator it = from; it != DovTokenList::Iterator(); ++it)
        if (!Separating((*it)->code) && (*it)->code != CM_PERSISTENT) return *it;
    return nullptr;
}

// A blank that COPY ... REPLACING carried over from its replacement text
// stands in another file than the copybook text on both sides of it: the
// replaced word is copied from the copybook, which has its own blank in
// front of it.
bool ForeignBlank(DovTokenList::Iterator from, const DovToken& t) {
    if (t.code != SEP_SPACE || !DovPosnGiven(t.Beg()) || !DovPosnGiven(DovPrinting.last_line_src_posn)) return false;
    const std::uint32_t before = DovPrinting.last_line_src_posn.FileIndex();
    if (t.Beg().FileIndex() == before) return false;
    for (DovTokenList::Iterator it = from; it != DovTokenList::Iterator(); ++it) {
        const DovToken* next = *it;
        if (!DovPosnGiven(next->Beg())) continue;
        return next->Beg().FileIndex() == before;
    }
    return false;
}

// True for a token printed ahead of its list (DovPrintState::printedAhead),
// which is then forgotten: the list's print passes over it once.
bool TakePrintedAhead(const DovToken& t) {
    std::vector<const DovToken*>& ahead = DovPrinting.printedAhead;
    if (ahead.empty()) return false;
    const auto it = std::find(ahead.begin(), ahead.end(), &t);
    if (it == ahead.end()) return false;
    ahead.erase(it);
    return true;
}

// Printed through the templates into copybook files: `comment`, followed
// (from `next` on, past blanks and comments) by a COPY statement read as
// text of its own file that is the first word of a member not opened yet,
// is a comment of that member's text in front of a nested member (a member
// whose text opens with a comment line, then COPY of a member that holds a
// paragraph). It waits for the member's output, where the nested
// statement prints it (OpenFoldedCopy prints the comments of its file in
// front of its COPY word): printed with its list now, it would go to the
// including file's output.
bool WaitsForItsMember(DovTokenList::Iterator next, DovTokenList::Iterator end, const DovToken& comment) {
    DovPrintState& st = DovPrinting;
    if (st.foldedCopies.Empty() || st.copyDir.IsEmpty() || !DovPosnGiven(comment.Beg())) return false;
    const auto file = comment.Beg().FileIndex();
    for (; next != end; ++next) {
        const DovToken* u = *next;
        if (DovIsBlankRun(u->code) || DovIsComment(u->code)) continue;
        if (u->code != TK_COPY || !DovPosnGiven(u->Beg()) || u->Beg().FileIndex() != file) return false;
        const DovFoldedCopy* c = st.foldedCopies.UnopenedWithFirstWord(u);
        return c && c->file == static_cast<int>(file) && !c->wordless && !c->unopened;
    }
    return false;
}

// Printed through the templates: a comment printed already, ahead of the
// list that holds it (DovPrintCommentsAhead), is passed over; a comment of
// the file that includes the copybook being written ends the copybook's
// text, as a word of it does. 0 or a result character; `skip` set for a
// comment printed already.
char FollowCommentThroughTemplates(const DovToken& t, bool& skip) {
    // A list printed again in part (an end or a COPY statement read as text
    // printed apart from its list) passes over the comments it printed.
    if (TakePrintedAhead(t) || DovPrinting.commentsPrintedInPlace.count(&t) != 0) {
        skip = true;
        return 0;
    }
    if (char rc = FollowCopybookOf(t)) return rc;
    if (DovPosnGiven(t.Beg())) DovLeaveInlineMembers(static_cast<int>(t.Beg().FileIndex()), nullptr, nullptr);
    return 0;
}

// A comment without source positions (or any comment when the printer does
// not print from source), or a persistent one: a comment line of its own.
// True when the token is such a comment (printed or, without comment
// printing, left out).
bool CommentLine(const DovToken& t, int& ended) {
    const DovPrettyPrinter& settings = DovPrintSettings();
    if (t.code == CM_PERSISTENT ||
        (t.code == CM_COMMENT && ((!DovPosnGiven(t.Beg()) && !DovPosnGiven(t.End())) || !settings.gen_src))) {
        if (t.code == CM_PERSISTENT || settings.gen_print_comments) {
            PrintComment(t.image, 0);
            ended = 1;
        }
        return true;
    }
    return false;
}

// Copies a token's text from the source: the text REPLACE replaced for the
// first token of such a run, else the token's own range. 0 or a result
// character; `stop` set when the rest of the list is to be left.
char CopyToken(const DovToken& t, int& ended, bool& stop) {
    // The words in front of a copybook's begin node, printed before its
    // level was compared, stand where they were written.
    if (TakePrintedAhead(t)) return 0;
    if (char rc = FollowCopybookOf(t)) {
        stop = true;
        return rc;
    }
    if (InCopybookClosedEarly(t)) return 0;
    DovPrintState& st = DovPrinting;
    if (t.code == SEP_COPY_EOF && st.currentLevel >= 2 && st.currentLevel <= kDovPrintCopyLevels &&
        st.copyLevels[st.currentLevel - 1].srcFile == static_cast<int>(t.Beg().FileIndex()))
        st.copyLevels[st.currentLevel - 1].endSeen = true;
    const DovTxtPosnRange* replaced = DovPrintSettings().gen_src ? DovReplacedTextRange(&t) : nullptr;
    return DovCopySourceText(t.code, replaced ? *replaced : t.range, ended, stop);
}

// A word kept as text (or a blank run among such words) set where the
// source had it, and the word printed when `print` is set: with a blank in
// front when the source parts it from the word printed last (`lastWord`,
// which follows the words printed) and the output does not. A word without
// text (a COPY marker among the words of an EXEC block) has no place to
// take: set there, it would leave a line of blanks behind.
void SetKeptWord(const DovToken& t, bool print, const DovToken*& lastWord) {
    if (t.code == PRESERVED_STRING && t.image.IsEmpty()) return;
    // A word the parser supplied (the period that ends a sentence kept as
    // text at a COPY statement or at the end of the text) holds no text of
    // the source: it takes no place there.
    const bool placed = DovPosnGiven(t.Beg()) && DovPosnGiven(t.End());
    const bool supplied = placed && t.code == PRESERVED_STRING && t.Beg() == t.End();
    if (placed && !supplied) DovPlaceKeptText(t.code, t.range);
    if (t.code == PRESERVED_SPACE || !print) {
        lastWord = nullptr;
        return;
    }
    DovPrintState& st = DovPrinting;
    const bool glued = lastWord && placed && lastWord->End() == t.Beg();
    if (st.g_xpos > 0 && st.lastChar != ' ' && !glued) PrintChar(' ', 1, 0);
    // A literal that runs past the right margin continues as a literal of
    // the program does, so that it reads back as one word.
    if (DovLiteralImage(t.image) && st.g_xpos + t.image.Len() > st.rightMargin)
        DovPrintLiteralText(t.image, 1);
    else
        PrintStr(t.image, 1, 0);
    lastWord = &t;
}

// Printed through the templates into copybook files, along a token list:
// whether a token stands inside the text of a member kept as text, from its
// COPY word to its end token (or to its last word kept as text, where its
// output closes). Its comments there print with the words kept as text,
// into its output, where a list's words kept as text print apart from its
// other tokens.
class KeptMemberSpans {
public:
    KeptMemberSpans()
        : on_(!DovPrintSettings().gen_src && !DovPrinting.copyDir.IsEmpty() && !DovPrinting.foldedCopies.Empty()) {}
    void Step(const DovToken* t) {
        if (!on_) return;
        while (!ends_.empty() && ends_.back() == t) ends_.pop_back();
        if (t->code != PRESERVED_STRING) return;
        const DovFoldedCopy* c = DovPrinting.foldedCopies.WithCopyWord(t);
        if (c && c->keptText && !c->unopened) ends_.push_back(c->keptLast ? c->keptLast : c->endWord);
    }
    bool Inside() const { return !ends_.empty(); }

private:
    bool on_;
    std::vector<const DovToken*> ends_;
};

// Printed through the templates into copybook files: `*it`, a word kept as
// text or a comment among such words, opens the output of the member kept
// as text it begins (DovKeptCopyToken); where it is the COPY word of such a
// member's statement, which that prints, `it` is left at the statement's
// last word and `passed` set: its words are not printed as they stand.
char KeptCopyToken(DovTokenList::Iterator& it, DovTokenList::Iterator end, bool& passed) {
    passed = false;
    const DovToken* last = nullptr;
    if (char rc = DovKeptCopyToken(**it, &last)) return rc;
    if (!last) return 0;
    for (DovTokenList::Iterator at = it; at != end; ++at)
        if (*at == last) {
            it = at;
            passed = true;
            return 0;
        }
    return 0;
}

}  // namespace

void DovForgetSourceLines() {
    DovPrinting.writtenFiles.clear();
    DovPrinting.filesSinceCopyNode.clear();
    DovPrinting.writtenCopybooks.Clear();
    DovPrinting.copyOutputNames.clear();
    DovPrinting.copybookConflict = false;
    DovPrinting.memberLines.clear();
    DovPrinting.closedEarly = VString();
    DovPrinting.closedEarlyFile = -1;
    DovPrinting.printedAhead.clear();
    DovPrinting.commentsAhead.clear();
    DovPrinting.commentsPrintedInPlace.clear();
}

namespace {

// Printed through the templates into a copybook's output: a word of a third
// file among the copybook's tokens (the end of an empty member the parse
// read as text) means that the copybook's source no longer reads back to
// the text printed, as a node of another file does.
void NoteForeignWords(const DovTokenList& tokens) {
    DovPrintState& st = DovPrinting;
    if (DovPrintSettings().gen_src || st.copyDir.IsEmpty() || st.currentLevel < 2 ||
        st.currentLevel > kDovPrintCopyLevels)
        return;
    DovPrintCopyLevel& level = st.copyLevels[st.currentLevel - 1];
    if (level.mixed || level.srcFile < 0) return;
    for (const DovToken* t : tokens)
        if ((t->code == SEP_COPY_EOF || !Separating(t->code)) && DovPosnGiven(t->Beg()) &&
            static_cast<int>(t->Beg().FileIndex()) != level.srcFile) {
            DovNoteTextOfFile(level, static_cast<int>(t->Beg().FileIndex()));
            if (level.mixed) return;
        }
}

// Printed through the templates: the words of an SQL "--" comment from
// `it` on, to the last of them on its line (`it` is left there), after the
// text on the line when they fit, else on a line of their own; the comment
// runs to its line's end, so a line end follows.
void PrintInlineComment(DovTokenList::Iterator& it, DovTokenList::Iterator end) {
    const DovToken* first = *it;
    std::string text(first->image.CStr(), static_cast<std::size_t>(first->image.Len()));
    for (DovTokenList::Iterator next = it; ++next != end;) {
        const DovToken* t = *next;
        if (DovIsBlankRun(t->code)) continue;
        if (t->code != CM_INLINE_COMMENT || t->Beg().FileIndex() != first->Beg().FileIndex() ||
            t->Beg().Line() != first->Beg().Line())
            break;
        text += ' ';
        text.append(t->image.CStr(), static_cast<std::size_t>(t->image.Len()));
        it = next;
    }
    const DovPrintState& st = DovPrinting;
    if (st.g_xpos > 0) PrintChar(st.g_xpos + 1 + static_cast<int>(text.size()) > st.rightMargin ? '\n' : ' ', 0, 0);
    PrintStr(text.c_str(), 0, 0);
    PrintChar('\n', 0, 0);
}

}  // namespace

char SrcPrintText(DovTokenList& tokens, int fromSrc, int* endedOut, DovKeptWords kept) {
    const DovPrettyPrinter& settings = DovPrintSettings();
    NoteForeignWords(tokens);
    const bool trace = DovPrintDebug(DOV_PDBG_SOURCE);
    if (trace) std::cout << "#+++SrcPrintText: src_p=" << fromSrc << " gen_xpos=" << DovPrinting.g_xpos << '\n';
    const bool copy = fromSrc && settings.gen_src;
    if (settings.gen_src) DovHoldListText(tokens, copy);
    char rc = 0;
    int ended = 0;
    const DovToken* lastKept = nullptr;
    // The token after the run of blanks and comments the loop is in, found
    // once for the whole run.
    const DovToken* later = nullptr;
    bool laterFound = false;
    KeptMemberSpans spans;
    for (DovTokenList::Iterator it = tokens.begin(); it != tokens.end(); ++it) {
        DovToken* t = *it;
        spans.Step(t);
        if (kept != DovKeptWords::kPrinted && t->code == CM_COMMENT && spans.Inside()) continue;
        DovTokenList::Iterator next = it;
        ++next;
        if (laterFound && t == later) laterFound = false;
        if (settings.gen_src && DovInsideReplacedText(t)) continue;
        if (settings.gen_src && Separating(t->code)) {
            if (!laterFound) {
                later = LaterToken(next);
                laterFound = true;
            }
            if (InsideLaterToken(later, *t)) continue;
        }
        if (copy && ForeignBlank(next, *t)) continue;
        // A member kept as text opens at its first word or comment where
        // the words kept as text print; its end closes it wherever it
        // prints. Items of a syntax error's text print their own words: a
        // member there whose text begins with a comment, or holds nothing,
        // opens at that comment or its end token wherever it prints.
        if ((kept == DovKeptWords::kPrinted && IsKeptWord(t->code)) || t->code == CM_COMMENT ||
            t->code == SEP_COPY_EOF) {
            bool passed = false;
            rc = KeptCopyToken(it, tokens.end(), passed);
            if (rc) break;
            if (passed) continue;
        }
        if (!settings.gen_src && (t->code == CM_COMMENT || t->code == CM_PERSISTENT)) {
            if (WaitsForItsMember(next, tokens.end(), *t)) continue;
            bool skip = false;
            rc = FollowCommentThroughTemplates(*t, skip);
            if (rc) break;
            if (skip) continue;
            if (!DovPrinting.copyDir.IsEmpty()) DovPrinting.commentsPrintedInPlace.insert(t);
        }
        if (!settings.gen_src && t->code == CM_INLINE_COMMENT) {
            PrintInlineComment(it, tokens.end());
            ended = 1;
            continue;
        }
        if (!settings.gen_src && (t->code == TK_COPY || t->code == TK_CHAR_STRING)) {
            rc = DovOpenWordlessCopy(*t);
            if (rc) break;
        }
        if (!settings.gen_src && t->code == SEP_COPY_EOF && DovPosnGiven(t->Beg())) {
            if (DovEndInlineMemberAt(static_cast<int>(t->Beg().FileIndex()))) {
                ended = 1;
                continue;
            }
            rc = DovEndMemberReadAsText(*t);
            if (rc) break;
        }
        if (CommentLine(*t, ended)) continue;
        if (t->code == CM_COMMENT && DovPosnGiven(t->Beg()) != DovPosnGiven(t->End())) {
            DovExpr::AddError(MSG_WARN, "SrcPrintText: token bad beg or end position. Ignored.");
            continue;
        }
        bool stop = false;
        if (t->code == CM_COMMENT || copy) {
            rc = CopyToken(*t, ended, stop);
        } else if (IsKeptWord(t->code) && kept != DovKeptWords::kLater) {
            SetKeptWord(*t, kept == DovKeptWords::kPrinted, lastKept);
            if (kept == DovKeptWords::kPrinted && (rc = DovCloseKeptCopiesAfter(*t)) != 0) break;
        } else if (t->inDroppedStatement && (t->code == SEP_EQEQ || t->code == SEP_DOT)) {
            // A pseudo-text delimiter or a period keeps no image of its own.
            const bool glued = lastKept && lastKept->End() == t->Beg();
            if (DovPrinting.g_xpos > 0 && DovPrinting.lastChar != ' ' && !glued) PrintChar(' ', 1, 0);
            PrintStr(t->code == SEP_EQEQ ? "==" : ".", 1, 0);
            lastKept = t;
        } else if (t->inDroppedStatement && !t->IsBlankSeparator() && !DovIsComment(t->code) &&
                   !t->image.IsEmpty()) {
            SetKeptWord(*t, true, lastKept);
        }
        if (stop) break;
    }
    if (endedOut) *endedOut = ended;
    if (trace) std::cout << "#---SrcPrintText: rc=" << static_cast<int>(rc) << '\n';
    return rc;
}

namespace {

// Prints the tokens from the first of the list up to and with `last` as
// text read in place (a member's last comments into its file, its end
// closing it) and leaves them in the list; the comments among them are not
// printed again with the node. 0 or a result character.
char PrintTextUpTo(DovTokenList& tokens, const DovToken* last) {
    DovTokenList lead;
    for (DovToken* t = tokens.PopFront(); t; t = tokens.PopFront()) {
        lead.AppendToken(t);
        if (t == last) break;
    }
    const char rc = SrcPrintText(lead, 0);
    std::vector<const DovToken*>& ahead = DovPrinting.printedAhead;
    for (const DovToken* t : lead)
        if (t->code == CM_COMMENT || t->code == CM_PERSISTENT) ahead.push_back(t);
    tokens.PrependList(lead);
    return rc;
}

// Printed through the templates into copybook files: the tokens of another
// file in front of a begin node's own COPY word, up to the last end of a
// member among them (a member read as text that ends right before the COPY
// statement of the file around it), print into the output open: that
// member's last comments go into its file and its end closes it, before the
// begin node is matched with the level open. 0 or a result character.
char EndMembersInFrontOfCopy(DovArgSlot& slot, const DovToken& own) {
    if (DovPrinting.copyDir.IsEmpty()) return 0;
    const std::uint32_t file = own.Beg().FileIndex();
    const DovToken* last = nullptr;
    for (const DovToken* t : slot.tokens) {
        if (!DovPosnGiven(t->Beg()) || t->Beg().FileIndex() == file) break;
        if (t->code == SEP_COPY_EOF) last = t;
    }
    if (!last) return 0;
    return PrintTextUpTo(slot.tokens, last);
}

// A member's end the parse folded into the marker that holds `tokens` (two
// ends in a row where the tree had room for one): the end token, among
// them, of the member open at `level`; null when there is none.
const DovToken* FoldedEndOf(const DovTokenList& tokens, const DovPrintCopyLevel& level) {
    if (level.srcFile < 0) return nullptr;
    for (const DovToken* t : tokens)
        if (t->code == SEP_COPY_EOF && DovPosnGiven(t->Beg()) && static_cast<int>(t->Beg().FileIndex()) == level.srcFile)
            return t;
    return nullptr;
}

}  // namespace

char DovPrintCopyNodeLead(DovExpr* node) {
    DovArgSlot* slot = node && node->NumArgs() > 0 ? node->ArgSlots(0) : nullptr;
    const DovToken* own = slot ? slot->tokens.Last() : nullptr;
    if (!own || !DovPosnGiven(own->Beg())) return 0;
    if (!DovPrintSettings().gen_src) return EndMembersInFrontOfCopy(*slot, *own);
    // An include's member opens where its statement ends: a COPY statement
    // among its words (after INCLUDE, or after the member name) may have
    // opened the member that holds the rest of them, END-EXEC and its
    // period, and the include is nested in that member. Its words, in
    // order, are those of the first slot, of the member name and its own.
    std::vector<DovTokenList*> lists{&slot->tokens};
    if (node->Oper() == STMT_INLINED_INCLUDE_BEG) {
        const DovToken* last = node->Tokens().Last();
        if (last && DovPosnGiven(last->Beg())) {
            own = last;
            if (DovExpr* name = DovArgOrNull(node, 0); name && name->NumArgs() == 0) lists.push_back(&name->Tokens());
            lists.push_back(&node->Tokens());
        }
    }
    const std::uint32_t file = own->Beg().FileIndex();
    std::vector<DovTokenList> leads(lists.size());
    const DovToken* first = nullptr;
    for (std::size_t i = 0; i < lists.size() && !first; ++i) {
        DovTokenList& tokens = *lists[i];
        while (tokens.First() && DovPosnGiven(tokens.First()->Beg()) && tokens.First()->Beg().FileIndex() != file) {
            DovToken* t = tokens.PopFront();
            leads[i].AppendToken(t);
        }
        first = tokens.First();
    }
    // Printed here, they are not printed again with the node.
    char rc = 0;
    for (std::size_t i = 0; i < leads.size() && rc == 0; ++i)
        if (!leads[i].IsEmpty()) rc = SrcPrintText(leads[i], 1);
    std::vector<const DovToken*>& ahead = DovPrinting.printedAhead;
    ahead.clear();
    for (std::size_t i = 0; i < leads.size(); ++i) {
        for (const DovToken* t : leads[i]) ahead.push_back(t);
        lists[i]->PrependList(leads[i]);
    }
    if (rc == 0 && first) rc = FollowCopybookOf(*first);
    return rc;
}

char DovPrintInnerMemberEnds(DovExpr* node, int level) {
    DovPrintState& st = DovPrinting;
    if (!DovPrintSettings().gen_src || level < 0) return 0;
    if (level + 1 >= st.currentLevel) return 0;
    DovTokenList& tokens = node->Tokens();
    std::vector<int> files;
    for (int i = level + 1; i < st.currentLevel && i < kDovPrintCopyLevels; ++i)
        if (st.copyLevels[i].srcFile >= 0 && (st.copyLevels[i].implicit || FoldedEndOf(tokens, st.copyLevels[i])))
            files.push_back(st.copyLevels[i].srcFile);
    if (files.empty()) return 0;
    DovTokenList lead;
    while (tokens.First() && DovPosnGiven(tokens.First()->Beg()) &&
           std::find(files.begin(), files.end(), static_cast<int>(tokens.First()->Beg().FileIndex())) != files.end()) {
        DovToken* t = tokens.PopFront();
        lead.AppendToken(t);
    }
    if (lead.IsEmpty()) return 0;
    // Printed here, they are not printed again with the node.
    const char rc = SrcPrintText(lead, 1);
    std::vector<const DovToken*>& ahead = DovPrinting.printedAhead;
    for (const DovToken* t : lead) ahead.push_back(t);
    tokens.PrependList(lead);
    return rc;
}

char DovEndInnerMembersReadAsText(DovExpr* node, int level) {
    DovPrintState& st = DovPrinting;
    if (DovPrintSettings().gen_src || st.copyDir.IsEmpty() || level < 0) return 0;
    DovTokenList& tokens = node->Tokens();
    // The node's member is written at the level its begin node gave, or
    // lower where the members around its COPY statement were read as their
    // text (its output then has that level as its node level): the members
    // open inside it are those written deeper.
    int own = level;
    for (int i = st.currentLevel - 1; i > 0 && i < kDovPrintCopyLevels; --i)
        if (st.copyLevels[i].nodeLevel == level) {
            own = i;
            break;
        }
    // The last of the end tokens, among the node's, of the members open
    // inside its own.
    const DovToken* last = nullptr;
    // Or, for a member a begin node opened whose end node the parse folded
    // into this one, its end token.
    for (const DovToken* t : tokens)
        for (int i = own + 1; i < st.currentLevel && i < kDovPrintCopyLevels; ++i) {
            const DovPrintCopyLevel& inner = st.copyLevels[i];
            if (inner.endInText && (inner.endToken ? inner.endToken == t : FoldedEndOf(tokens, inner) == t)) last = t;
        }
    if (!last) return 0;
    return PrintTextUpTo(tokens, last);
}

void DovPrintCommentsAhead(const DovTokenList& tokens, const DovToken* upTo, int file) {
    DovPrintState& st = DovPrinting;
    DovPrintState::CommentsAheadScan& scan = st.commentsAhead[{&tokens, file}];
    // A list that no longer starts where it did is looked through anew.
    if (scan.first != tokens.First()) {
        scan.passed.clear();
        scan.last = nullptr;
        scan.first = tokens.First();
    }
    // The comments in front of a word passed already are printed.
    if (upTo && scan.passed.count(upTo) != 0) return;
    DovTokenList::Iterator it = tokens.begin();
    if (scan.last) {
        // The last token looked at is the list's own (the list starts as
        // it did); the look goes on behind it.
        it = DovTokenList::Iterator(const_cast<DovToken*>(scan.last), tokens.Last());
        ++it;
    }
    int ended = 0;
    std::vector<const DovToken*>& ahead = st.printedAhead;
    for (; it != tokens.end(); ++it) {
        const DovToken* t = *it;
        ++st.readAsTextLooks;
        scan.passed.insert(t);
        if (t == upTo) break;
        scan.last = t;
        if ((t->code != CM_COMMENT && t->code != CM_PERSISTENT) || !DovPosnGiven(t->Beg()) ||
            static_cast<int>(t->Beg().FileIndex()) != file || st.commentsPrintedInPlace.count(t) != 0)
            continue;
        // One held for this print (DovHoldCommentsAhead) is passed over
        // where its list prints once still.
        const bool held = !ahead.empty() && std::find(ahead.begin(), ahead.end(), t) != ahead.end();
        if (CommentLine(*t, ended) && !held) ahead.push_back(t);
    }
}

void DovHoldCommentsAhead(const DovTokenList& tokens, const DovToken* upTo, int file) {
    for (const DovToken* t : tokens) {
        if (t == upTo) break;
        if ((t->code != CM_COMMENT && t->code != CM_PERSISTENT) || !DovPosnGiven(t->Beg()) ||
            static_cast<int>(t->Beg().FileIndex()) != file || DovPrinting.commentsPrintedInPlace.count(t) != 0)
            continue;
        DovPrinting.printedAhead.push_back(t);
    }
}

char SrcPrintKeptWords(DovTokenList& tokens) {
    const DovToken* lastKept = nullptr;
    KeptMemberSpans spans;
    int ended = 0;
    for (DovTokenList::Iterator it = tokens.begin(); it != tokens.end(); ++it) {
        const DovToken* t = *it;
        spans.Step(t);
        if (t->code == CM_COMMENT && spans.Inside()) {
            CommentLine(*t, ended);
            lastKept = nullptr;
            continue;
        }
        if (!IsKeptWord(t->code) && t->code != SEP_COPY_EOF) continue;
        bool passed = false;
        if (char rc = KeptCopyToken(it, tokens.end(), passed)) return rc;
        if (passed) continue;
        if (t->code == SEP_COPY_EOF) {
            if (DovPosnGiven(t->Beg()))
                if (char rc = DovEndMemberReadAsText(*t)) return rc;
            continue;
        }
        SetKeptWord(*t, true, lastKept);
        if (char rc = DovCloseKeptCopiesAfter(*t)) return rc;
    }
    return 0;
}

char ComputeCGexcerpt(VString& excerpt, const DovPrintSlot& entry) {
    excerpt = VString();
    DovExpr* holder = entry.holder;
    PrintTemplate* found = nullptr;
    if (char rc = FindCGentry(&found, holder)) return rc;
    const char* tmpl = found && found->text ? found->text : "";
    std::string out;
    bool done = false;
    if (DovOperIsList(holder->Oper())) {
        if (entry.index == 0) {
            out = "$1";
        } else {
            // The separator and the element; a '\r' head stays in front.
            const TemplateHead head = TemplateReader::Head(tmpl);
            if (head.noBreak) out = '\r';
            out += head.rest;
            out += "$" + std::to_string(entry.index + 1);
        }
        done = true;
    } else {
        // The slot's argument as the template first writes it: "$N", or in
        // a conditional of its own the part it prints when the argument is
        // there. The conditionals of other arguments are passed over whole.
        TemplateReader reader(tmpl, holder->NumArgs());
        while (!done && reader.NextArgument()) {
            const TemplateItem& item = reader.Item();
            // "{$" without a number is text.
            const bool cond = item.kind == TemplateItem::kCondOpen;
            if (cond && !item.HasNumber()) continue;
            if (item.index < 0) return ArgNoError(item.number, holder);
            if (item.index == entry.index) {
                if (cond && (item.ch == '?' || item.ch == '='))
                    out = reader.PartText();
                else
                    out.assign(item.at, item.end);
                done = true;
            } else if (cond && !reader.SkipPart(true)) {
                break;
            }
        }
    }
    if (!done) {
        DovExpr* child = entry.slot ? entry.slot->arg : nullptr;
        if (child && child->Oper() != SYMBOL_TABLE_ELT_LIST && holder->Oper() != DECL_DD_HIDDEN)
            child->AddPError(MSG_WARN, DovFormat("ComputeCGexcerpt: oper %s: printing arg #%d that is not in the table",
                                                 DovOperName(holder->Oper()), entry.index + 1));
    }
    excerpt = VString(out.c_str());
    if (DovPrintDebug(DOV_PDBG_LOOKUP)) std::cout << "CGexcerpt: '" << out << "'\n";
    return 0;
}

char SlotPrint(DovExpr* node) {
    std::vector<DovPrintSlot> entries;
    VString message;
    if (SourcePrint(node, entries, message)) node->AddPError(MSG_WARN, message);
    const bool trace = DovPrintDebug(DOV_PDBG_CHARS);
    if (trace) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const DovExpr* c = entries[i].slot ? entries[i].slot->arg : nullptr;
            std::cout << "**SlotPrint: #" << i << ": " << (c ? DovOperName(c->Oper()) : "-NULL-")
                      << " from_src=" << (entries[i].slot ? entries[i].slot->code : 0)
                      << " arg_ix=" << entries[i].index << " root=" << DovOperName(entries[i].holder->Oper()) << '\n';
        }
        std::cout << "**\n";
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DovPrintSlot& entry = entries[i];
        DovArgSlot* slot = entry.slot;
        if (!slot) continue;
        DovExpr* child = slot->arg;
        const bool present = Present(child);
        const int flag = DovSlotFromSource(*slot) ? 1 : 0;
        if (trace)
            std::cout << "==SlotPrint: #" << i << (present ? "" : "(NULL)") << " slot_src_p=" << flag << '\n';
        if (char rc = SrcPrintText(slot->tokens, flag, nullptr, DovKeptWords::kPrinted)) return rc;
        if (!present) continue;
        VString excerpt;
        if (char rc = ComputeCGexcerpt(excerpt, entry)) return rc;
        if (flag) {
            // Only the excerpt's tabs, backtabs and argument count here: its
            // words came from the source with the slot's tokens.
            TemplateReader reader(excerpt.CStr() ? excerpt.CStr() : "", entry.holder->NumArgs());
            while (reader.Next()) {
                const TemplateItem& item = reader.Item();
                if (item.kind == TemplateItem::kControl && item.ch == '\t') {
                    ++DovPrinting.g_xs;
                    if (trace) std::cout << "[]g_xs: ++ to " << DovPrinting.g_xs << '\n';
                } else if (item.kind == TemplateItem::kControl && item.ch == '\b') {
                    --DovPrinting.g_xs;
                    if (trace) std::cout << "[]g_xs: -- to " << DovPrinting.g_xs << '\n';
                } else if (item.kind == TemplateItem::kArg) {
                    if (item.index < 0) return ArgNoError(item.number, entry.holder);
                    if (item.index != entry.index) {
                        child->AddPError(MSG_SEVERE, "SourcePrint: Wrong arg_no when accounting for tab and backtab");
                        return ',';
                    }
                    // A changed child takes the place of the source's: it
                    // keeps the separation that stood in front of that.
                    if (!DovUnchangedFromSource(child)) DovCopySeparation();
                    if (char rc = DovPrintArgument(child, 0, 0)) return rc;
                }
            }
        } else if (auto* holder = dynamic_cast<DovExprOper*>(entry.holder)) {
            if (char rc = holder->print(excerpt.CStr(), 0, 0, 0)) return rc;
        }
    }
    if (trace) std::cout << "==SlotPrint: TAIL\n";
    return SrcPrintText(node->Tokens(), 1);
}
