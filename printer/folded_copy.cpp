#include "printer/folded_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "lbase/strutil.h"
#include "lbase/txtposn.h"
#include "printer/print_state.h"
#include "tree/expr.h"
#include "tree/oper.h"
#include "tree/token.h"
#include "tree/walk.h"

namespace {

bool Between(int code) { return DovIsBlankRun(code) || DovIsComment(code); }

// A member's end token: among the text, or made an item of a syntax
// error's text, where it keeps its place and spells nothing.
bool EndToken(const DovToken* t) {
    return t->code == SEP_COPY_EOF || (t->code == PRESERVED_STRING && t->image.IsEmpty() && DovPosnGiven(t->Beg()));
}

int FileOf(const DovToken* t) { return static_cast<int>(t->Beg().FileIndex()); }

VString ImageOf(DovExpr* node, int slot) {
    const DovExpr* arg = DovArgOrNull(node, slot);
    return arg && arg->IsTerminal() ? arg->Image() : VString();
}

// True for a node that is, or stands inside, a statement, a description
// entry or a statement's phrase.
bool InsideEntryOrStatement(const DovExpr* node) {
    for (; node; node = node->Parent())
        if (DovOperIsEntryOrStatement(node->Oper())) return true;
    return false;
}

// True for a node that stands in a data description entry, inside no
// statement or other entry of it.
bool InsideDataEntry(const DovExpr* node) {
    for (; node; node = node->Parent())
        if (DovOperIsEntryOrStatement(node->Oper())) return node->Oper() == DECL_DD_ENTRY;
    return false;
}

// The text of a syntax error that `holder` is, or is an item of: its words
// stand one in each item's list; null for any other node.
const DovExpr* ErrorTextOf(const DovExpr* holder) {
    const DovExpr* parent = holder->Parent();
    if (holder->Oper() == TOKEN_STRING && parent && parent->Oper() == EX_EXEC_TOKEN_LIST) holder = parent;
    parent = holder->Parent();
    return holder->Oper() == EX_EXEC_TOKEN_LIST && parent && parent->Oper() == STMT__SYNTAX_ERROR ? holder : nullptr;
}

bool IsExecBlock(DovOper op) {
    return op == STMT_EXEC || op == STMT_EXEC_IN_DCL || op == STMT_EXEC_SQL || op == STMT_EXEC_SQL_IN_DCL ||
           op == STMT_EXEC_CICS;
}

}  // namespace

bool DovEndsCopyStatement(const DovToken* t, bool& inPseudoText) {
    const bool kept = t->code == PRESERVED_STRING;
    if (t->code == SEP_EQEQ || (kept && std::strcmp(t->image.CStr(), "==") == 0)) inPseudoText = !inPseudoText;
    return (t->code == SEP_DOT || (kept && std::strcmp(t->image.CStr(), ".") == 0)) && !inPseudoText;
}

bool DovIsKeptCopyWord(const DovToken* t) {
    return t->code == PRESERVED_STRING && DovStrCaseCompare(t->image.CStr(), "COPY") == 0;
}

bool DovIsStatementCode(DovOper op) {
    return DovOperIsEntryOrStatement(op) && std::strncmp(DovOperName(op), "STMT_", 5) == 0;
}

namespace {

// The statement of the procedure division (no EXEC block) that a node is
// or stands inside, inside no entry; null when there is none.
const DovExpr* StatementOf(const DovExpr* node) {
    for (; node; node = node->Parent())
        if (DovOperIsEntryOrStatement(node->Oper()))
            return DovIsStatementCode(node->Oper()) && !IsExecBlock(node->Oper()) ? node : nullptr;
    return nullptr;
}

// True for token list `tokens` of `holder` when it stands among the words
// of an EXEC block, past EXEC and the subsystem's word (which the block's
// template prints as its own text, in front of the tokens that precede
// them).
bool AmongExecWords(DovExpr* holder, DovTokenList* tokens) {
    if (IsExecBlock(holder->Oper()) && tokens == holder->LeadingTokens()) return false;
    for (const DovExpr* node = holder; node; node = node->Parent())
        if (IsExecBlock(node->Oper())) return true;
    return false;
}

// The same, for a block whose text the parser does not read (its words in
// lines, as the source has them).
bool AmongExecLines(DovExpr* holder, DovTokenList* tokens) {
    if (!AmongExecWords(holder, tokens)) return false;
    for (const DovExpr* node = holder; node; node = node->Parent())
        if (IsExecBlock(node->Oper())) return node->Oper() == STMT_EXEC || node->Oper() == STMT_EXEC_IN_DCL;
    return false;
}

// The walk over the tree's token lists in the order of the text.
struct Finder {
    // The COPY statement being read as words: its list, its COPY word and
    // file; `complete` once its period is read; `inside` when the list
    // stands in a statement or entry.
    DovTokenList* list = nullptr;
    const DovToken* copyWord = nullptr;
    int file = -1;
    bool complete = false;
    // Between the two == of a pseudo-text of its REPLACING phrase, where a
    // period is a word of the text, not the statement's end.
    bool inPseudoText = false;
    bool inside = false;
    bool inExec = false;
    bool inExecLines = false;
    bool inDataEntry = false;
    bool inStatement = false;
    // The statement stands behind words of the statement it stands in, in
    // the same list (STOP COPY M. with M holding RUN.).
    bool behindWords = false;
    // Its words are kept as text.
    bool keptWords = false;
    // The token list being walked, and the syntax error's text it is a
    // list of (null for none); that of the statement being read.
    const DovTokenList* walked = nullptr;
    const DovExpr* walkedText = nullptr;
    const DovExpr* listText = nullptr;
    // The statement the token list walked stands in, and that of the last
    // word of the text that is no word of a COPY statement read as text.
    const DovExpr* statementHere = nullptr;
    const DovExpr* statementOfWord = nullptr;
    // For an EXEC SQL INCLUDE read as text, how many of its words EXEC,
    // SQL, INCLUDE, the name and END-EXEC are read; 0 for a COPY statement.
    int includeWords = 0;
    const DovToken* nameWord = nullptr;
    const DovToken* lastWord = nullptr;
    // The first comment of another file after the statement's period: the
    // first line of its member's text, where the text holds no word.
    const DovToken* lead = nullptr;
    // The members whose text has begun, innermost last: the name of the
    // file read, and the statement read as words that began it (an index
    // into `candidates`), or -1 for a begin node.
    std::vector<std::pair<VString, int>> open;
    std::vector<DovFoldedCopy> candidates;
    // Per candidate: whether its member's text holds a word other than the
    // words of COPY statements read as text.
    std::vector<bool> holdsWords;
    // Per candidate: whether its statement stands in a data description
    // entry.
    std::vector<bool> inEntry;
    // Per candidate: whether its statement stands in a statement of the
    // procedure division.
    std::vector<bool> inStmt;
    // Per candidate of no word: whether words of the same list stand right
    // in front of its statement and right behind its end (the member stands
    // between two words of a statement, as between STOP and RUN).
    std::vector<bool> wordBehind;
    // Per candidate: whether its statement stands behind words of its
    // statement and its member's first word follows in the same list.
    std::vector<bool> midStatement;
    // Per candidate: whether its statement stands behind words of its
    // statement, in whatever list of that statement.
    std::vector<bool> behindOf;
    // Per candidate: whether its member's first word is the word of a leaf
    // (a name or literal the template prints where the node stands, as
    // against a keyword it writes of its own).
    std::vector<bool> firstInLeaf;
    // Per candidate: the last word of its member's text walked, and whether
    // two words of that text share one source span (the words of a longer
    // text that COPY ... REPLACING put in for one word of the member).
    std::vector<const DovToken*> lastWordOf;
    std::vector<bool> replacedWords;
    // Per candidate whose statement is kept as text: whether a word of its
    // member's text stands in another list, or is no word kept as text (a
    // member whose text the parse read in part: `left`), and whether a word
    // kept as text in the statement's list follows such a word (`apart`);
    // the member's last word kept as text there.
    std::vector<bool> left, apart;
    std::vector<const DovToken*> keptLastOf;
    // Per candidate whose statement the parse read as words: whether its
    // member's first word is a word kept as text in the statement's own
    // list of a data entry (a clause refused whose words begin in a member
    // that a member in front of the clause copies). Its text then prints, and
    // parts between the files, as that of a statement kept as text does.
    std::vector<bool> keptFirst;
    // Per candidate: the syntax error's text its statement stands in.
    std::vector<const DovExpr*> textOf;
    // Per candidate: the statement its COPY statement stands in front of,
    // and the number of words of its member's text.
    std::vector<const DovExpr*> stmtOf;
    std::vector<int> wordCount;
    // Per candidate: the candidate whose member's text it stands in (-1
    // for none, or a member a begin node opened), and its index in `found`
    // (-1 while it is not there).
    std::vector<int> parentOf;
    std::vector<int> foundAt;
    // Candidates whose statement stands in a member no begin node or
    // statement read as text has opened yet: a member's begin node may
    // stand in a slot the walk meets after the member's text (a member that
    // opens the configuration section's paragraphs, whose begin node stands
    // in the section's COPY slot behind them). That node tells their level.
    // Each with the file that holds its statement.
    std::vector<std::pair<int, int>> awaitingHolder;
    const DovExpr* statementOfCopy = nullptr;
    const DovExpr* walkedHolder = nullptr;
    std::vector<DovFoldedCopy> found;
    // The members printed as the text they are: their file and that of
    // their COPY statement.
    std::vector<std::pair<int, int>> asText;
    // The main file: that of the first word of the text, which no COPY
    // statement can come before.
    int mainFile = -1;

    void Forget() {
        list = nullptr;
        copyWord = nullptr;
        complete = false;
        inPseudoText = false;
        lead = nullptr;
        includeWords = 0;
        nameWord = nullptr;
        lastWord = nullptr;
        keptWords = false;
    }

    // The statement whose first word is `t` stands in `tokens` of `holder`.
    void Begins(const DovToken* t, DovTokenList* tokens, DovExpr* holder) {
        list = tokens;
        listText = ErrorTextOf(holder);
        copyWord = t;
        file = FileOf(t);
        inside = InsideEntryOrStatement(holder);
        inExec = AmongExecWords(holder, tokens);
        inExecLines = AmongExecLines(holder, tokens);
        inDataEntry = InsideDataEntry(holder);
        // Only a statement that stands in front of every word of its
        // statement (a member that begins it).
        inStatement = statementHere && statementHere != statementOfWord;
        behindWords = statementHere && holder == statementHere && statementHere == statementOfWord &&
                      WordAhead(*tokens, t);
        statementOfCopy = statementHere;
        keptWords = t->code == PRESERVED_STRING;
    }

    // The words of an EXEC SQL INCLUDE read as text, in order: `t` is the
    // next one.
    bool IncludeWord(const DovToken* t) const {
        static const char* const kWords[] = {"EXEC", "SQL", "INCLUDE", nullptr, "END-EXEC"};
        if (t->code != TK_CHAR_STRING || includeWords < 0 || includeWords >= 5) return false;
        const char* w = kWords[includeWords];
        return !w || DovStrCaseCompare(t->image.CStr(), w) == 0;
    }

    // The member `name` ends: with its end node (`end`, at `level`) or with
    // its end token `endWord` in the text (its statement's level then counts
    // the members open around it when it began).
    void Ends(const VString& name, const DovExpr* end, int level, const DovToken* endWord = nullptr) {
        for (std::size_t i = open.size(); i-- > 0;) {
            if (!(open[i].first == name)) continue;
            const int candidate = open[i].second;
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
            // A member whose COPY statement stands inside a statement or
            // entry and whose end went into the text as well is printed as
            // the text it is: the template prints the keywords of that
            // statement or entry in its own order, and its words cannot be
            // parted between the two files. A member of no word (comments,
            // blank lines or nothing) among the words of an EXEC block
            // parts no word from its file: the block's template prints the
            // tokens in the order of the text, its COPY statement where it
            // stands.
            if (candidate < 0) return;
            const DovFoldedCopy& copy = candidates[static_cast<std::size_t>(candidate)];
            // A member whose text is COPY statements read as text, comments
            // and blank lines holds no word a template prints: like a member
            // of no word, its statement prints, and opens its output, where
            // its COPY word is met among the tokens printed, and each
            // statement in it in turn (a chain of members in an entry's
            // tail). Only in a data description entry, whose tail the
            // template leaves to its tokens.
            const auto k = static_cast<std::size_t>(candidate);
            const bool onlyCopies = !end && copy.inside && inEntry[k] && !holdsWords[k];
            // Where it ends inside that statement, its text holds the
            // statement's leading word alone.
            const bool frontOf = inStmt[k] && (statementHere != stmtOf[k] || wordCount[k] <= 1);
            // A member that begins a statement of the procedure division
            // and ends inside it: the template writes the statement's
            // leading words after the statement opens the member's output,
            // and the member's end is held until they are written (a member
            // that ends between STOP and RUN).
            // A member of no word between two words of a statement (STOP,
            // the member, RUN): its statement prints where its COPY word
            // stands among the statement's words, and loses none.
            const bool between = copy.wordless && wordBehind[k];
            // A member of words that goes on with the statement its COPY
            // statement stands in, behind the statement's leading words
            // (STOP, the member holding RUN): the template writes those
            // words of its own, and the statement prints, and opens the
            // member's output, once it has written them.
            const bool mid = !end && endWord && !copy.wordless && midStatement[k];
            // A member of words behind the leading words of its statement
            // whose text goes on in a node of that statement and ends in a
            // later statement (DISPLAY, the member holding A. STOP, then
            // RUN): the template writes the statement's words up to that
            // node, where the member's output opens, and the member's text
            // then holds the statements' words in the order of the text.
            // Not where a text its REPLACING put in for one word spans
            // words of both statements: that text prints at its first word
            // only.
            const bool intoNext = !end && endWord && !copy.wordless && behindOf[k] && !midStatement[k] &&
                                  stmtOf[k] && statementHere != stmtOf[k] && firstInLeaf[k] && !replacedWords[k];
            // A statement kept as text with its member's text in its own
            // list: the words print in the order of the text, wherever the
            // list stands, and part between the two files. The member's
            // output closes at its end token; where the end token stands in
            // another list, or the member's text goes on in words the parse
            // read (the entry's period), behind its last word kept as text:
            // the template may write other text first, and what the member
            // holds after those words reads back the same in the including
            // file. Where words kept as text of the member follow such
            // words, the statement stays the text it is.
            // A statement read as words in front of such text of its
            // member prints so too; where the text does not part so, the
            // member is taken as any other below.
            if (copy.keptText || keptFirst[k]) {
                const bool own = Walking(copy.words, textOf[k]) && !left[k];
                // Its end node stands as the last item of that text (no
                // word follows it there): the node closes the output.
                const bool endItem = end && end->Parent() && ErrorTextOf(end->Parent());
                if (((!end && endWord) || endItem) && !apart[k] && (own || keptLastOf[k])) {
                    foundAt[k] = static_cast<int>(found.size());
                    found.push_back(copy);
                    found.back().keptText = true;
                    found.back().endWord = endWord;
                    if (endItem) found.back().level = level;
                    if (!own) found.back().keptLast = keptLastOf[k];
                    return;
                }
                if (copy.keptText) return;
            }
            if (end || !copy.inside || (copy.wordless && copy.inExec) || onlyCopies || frontOf || between || mid ||
                intoNext) {
                DovFoldedCopy c = copy;
                c.midStatement = mid;
                if (onlyCopies) c.wordless = true;
                if (end) c.level = level;
                c.endWord = end ? nullptr : endWord;
                foundAt[k] = static_cast<int>(found.size());
                found.push_back(c);
            } else if (copy.copyWord && DovPosnGiven(copy.copyWord->Beg())) {
                asText.emplace_back(copy.file, FileOf(copy.copyWord));
            }
            return;
        }
    }

    // The statement read, its text in the file with index `fileIndex`.
    DovFoldedCopy Read(int fileIndex) const {
        DovFoldedCopy c;
        c.words = list;
        c.copyWord = copyWord;
        c.file = fileIndex;
        c.inside = inside;
        c.inExec = inExec;
        c.inExecLines = inExecLines;
        c.keptText = keptWords;
        c.inErrorItems = listText != nullptr;
        c.level = static_cast<int>(open.size()) + 1;
        return c;
    }

    // `t`, the first word after the statement read: of its member when it
    // comes from another file (a member not found leaves the text in the
    // file of the statement).
    // `ownCopy`: `t` is the COPY word of the begin node whose member was
    // opened last (the walk meets a node before its tokens): the member
    // read as text holds that one, which stands one level in from it.
    void Candidate(const DovToken* t, bool wordless = false, bool ownCopy = false) {
        if (!DovPosnGiven(t->Beg()) || FileOf(t) == file) return;
        const bool inner = ownCopy && !open.empty() && open.back().second < 0;
        std::pair<VString, int> innerOpen;
        if (inner) {
            innerOpen = open.back();
            open.pop_back();
        }
        DovFoldedCopy c = Read(FileOf(t));
        c.wordless = wordless;
        c.nameWord = nameWord;
        c.lastWord = lastWord;
        c.firstWord = t;
        // The level of the file that holds the statement: one in from
        // that file's member, where it is open. Members the walk passes
        // open inside it may have ended in the text before (a member whose
        // end node stands in an entry's last slot).
        int holder = -1;
        const VString& holderName = DovSrcFileName(static_cast<std::uint32_t>(file));
        for (std::size_t i = open.size(); i-- > 0 && holder < 0;)
            if (open[i].first == holderName) holder = static_cast<int>(i);
        if (holder >= 0) c.level = holder + 2;
        // A statement of the main file stands at its level, whatever the
        // walk still has open: a member's end node may stand in a slot the
        // walk meets after later text (the end of a member that holds
        // ENVIRONMENT DIVISION, in the configuration section's COPY slot
        // behind its paragraphs).
        if (holder < 0 && file == mainFile) c.level = 1;
        if (holder < 0 && file != mainFile) awaitingHolder.emplace_back(static_cast<int>(candidates.size()), file);
        parentOf.push_back(holder >= 0 ? open[static_cast<std::size_t>(holder)].second : -1);
        foundAt.push_back(-1);
        open.emplace_back(DovSrcFileName(t->Beg().FileIndex()), static_cast<int>(candidates.size()));
        candidates.push_back(c);
        holdsWords.push_back(false);
        inEntry.push_back(inDataEntry);
        inStmt.push_back(inStatement);
        stmtOf.push_back(statementOfCopy);
        wordCount.push_back(0);
        wordBehind.push_back(false);
        midStatement.push_back(behindWords && walked == list);
        behindOf.push_back(statementOfCopy && statementOfCopy == statementOfWord);
        firstInLeaf.push_back(walkedHolder && walked == &walkedHolder->Tokens() && walkedHolder->NumArgs() == 0);
        lastWordOf.push_back(nullptr);
        replacedWords.push_back(false);
        apart.push_back(false);
        left.push_back(false);
        keptLastOf.push_back(nullptr);
        keptFirst.push_back(inDataEntry && !keptWords && !wordless && !listText && t->code == PRESERVED_STRING &&
                            walked == list);
        textOf.push_back(listText);
        if (inner) open.push_back(innerOpen);
    }

    // The statement read ends where `t` (null at the end of the text), a
    // word or end of its own file, follows it: no member text came after
    // it, as no member was opened.
    void Unopened(const DovToken* t) {
        if (!copyWord || !complete || (t && (!DovPosnGiven(t->Beg()) || FileOf(t) != file))) return;
        DovFoldedCopy c = Read(file);
        c.unopened = true;
        found.push_back(c);
    }

    // `t`, a word of the text that is no word of a COPY statement read as
    // text: each member open around it holds a word.
    void Word(const DovToken* t) {
        if (!DovPosnGiven(t->Beg())) return;
        statementOfWord = statementHere;
        for (const auto& [name, candidate] : open)
            if (candidate >= 0) {
                const auto k = static_cast<std::size_t>(candidate);
                holdsWords[k] = true;
                ++wordCount[k];
                const DovToken* last = lastWordOf[k];
                if (last && last->Beg() == t->Beg() && last->End() == t->End()) replacedWords[k] = true;
                lastWordOf[k] = t;
                if (!candidates[k].keptText && !keptFirst[k]) continue;
                if (t->code != PRESERVED_STRING || !Walking(candidates[k].words, textOf[k]))
                    left[k] = true;
                else if (left[k])
                    apart[k] = true;
                else
                    keptLastOf[k] = t;
            }
    }

    // A member whose end is a token stands one level in from the member
    // read as text that holds its statement, whose end node, where it has
    // one, tells that member's level.
    void NestedLevels() {
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            const int p = parentOf[k];
            if (foundAt[k] < 0 || p < 0 || foundAt[static_cast<std::size_t>(p)] < 0) continue;
            DovFoldedCopy& c = found[static_cast<std::size_t>(foundAt[k])];
            if (c.endWord) c.level = found[static_cast<std::size_t>(foundAt[static_cast<std::size_t>(p)])].level + 1;
        }
    }

    // The begin node `node` of a member met after statements read as text
    // in that member's text: each stands one level in from it, unless an
    // end node told its level.
    void HolderBegins(DovExpr* node) {
        const VString name = ImageOf(node, 2);
        const DovExpr* levelNode = DovArgOrNull(node, 3);
        if (!levelNode) return;
        const int level = static_cast<int>(levelNode->IntValue()) + 1;
        std::size_t kept = 0;
        for (const auto& [k, holderFile] : awaitingHolder) {
            const auto at = static_cast<std::size_t>(k);
            if (!(DovSrcFileName(static_cast<std::uint32_t>(holderFile)) == name)) {
                awaitingHolder[kept++] = {k, holderFile};
                continue;
            }
            candidates[at].level = level;
            if (foundAt[at] >= 0 && found[static_cast<std::size_t>(foundAt[at])].endWord)
                found[static_cast<std::size_t>(foundAt[at])].level = level;
        }
        awaitingHolder.resize(kept);
    }

    void Node(DovExpr* node) {
        const DovOper op = node->Oper();
        if (DovIsCopyBegin(op)) {
            open.emplace_back(ImageOf(node, 2), -1);
            if (!awaitingHolder.empty()) HolderBegins(node);
        } else if (DovIsCopyEnd(op)) {
            const DovExpr* level = DovArgOrNull(node, 1);
            Ends(ImageOf(node, 0), node, level ? static_cast<int>(level->IntValue()) : 0);
        }
    }

    // Whether a word of the statement, no period or COPY, follows `at` in
    // its list up to `end`.
    template <typename It>
    static bool WordBehind(It at, It end) {
        for (++at; at != end; ++at) {
            const DovToken* t = *at;
            if (Between(t->code) || EndToken(t) || !DovPosnGiven(t->Beg())) continue;
            return t->code != SEP_DOT && t->code != SEP_COMMA && t->code != SEP_SEMI && t->code != TK_COPY;
        }
        return false;
    }

    // Whether a COPY statement follows `at` in its list up to `end`, with
    // nothing but blanks and comments between, whose member's text holds a
    // word (the first token behind its period, of another file); members
    // of no word between count as the blanks they are.
    template <typename It>
    static bool StatementOfWordsBehind(It at, It end) {
        const DovToken* copy = nullptr;
        bool inPseudoText = false, complete = false;
        for (++at; at != end; ++at) {
            const DovToken* t = *at;
            if (Between(t->code) || !DovPosnGiven(t->Beg())) continue;
            if (!copy) {
                if (t->code != TK_COPY) return false;
                copy = t;
            } else if (!complete) {
                complete = DovEndsCopyStatement(t, inPseudoText);
            } else if (EndToken(t)) {
                copy = nullptr;
                complete = false;
            } else {
                return t->Beg().FileIndex() != copy->Beg().FileIndex();
            }
        }
        return false;
    }

    // Whether a word of the statement, no period or COPY, stands in front
    // of `copy` in `tokens`.
    static bool WordAhead(const DovTokenList& tokens, const DovToken* copy) {
        bool word = false;
        for (const DovToken* t : tokens) {
            if (t == copy) return word;
            if (Between(t->code) || EndToken(t) || !DovPosnGiven(t->Beg())) continue;
            word = t->code != SEP_DOT && t->code != SEP_COMMA && t->code != SEP_SEMI && t->code != TK_COPY;
        }
        return false;
    }

    // Whether the list walked is `tokens`, or a list of syntax error's text
    // `text`.
    bool Walking(const DovTokenList* tokens, const DovExpr* text) const {
        return walked == tokens || (text && walkedText == text);
    }

    void Tokens(DovTokenList* tokens, DovExpr* holder) {
        const DovOper op = holder->Oper();
        // The statement of a COPY node holds its own COPY word, the last in
        // its first slot (words of statements read as text may stand in
        // front of it); an end node holds its own end token.
        const bool copyNode = DovIsCopyBegin(op) || op == STMT_UNINLINED_COPY;
        const DovToken* ownCopy = nullptr;
        if (copyNode && holder->NumArgs() > 0 && tokens == &holder->ArgSlots(0)->tokens)
            for (const DovToken* t : *tokens)
                if (t->code == TK_COPY) ownCopy = t;
        // An end node holds its own end token, the last of its file; the
        // end tokens in front of it are of members read as text inside
        // its member (a nested member that opens a section).
        const DovToken* ownEnd = nullptr;
        if (DovIsCopyEnd(op) && tokens == &holder->Tokens()) {
            const VString name = ImageOf(holder, 0);
            for (const DovToken* t : *tokens)
                if (t->code == SEP_COPY_EOF && DovPosnGiven(t->Beg()) &&
                    DovSrcFileName(t->Beg().FileIndex()) == name)
                    ownEnd = t;
        }
        const bool endNode = DovIsCopyEnd(op) && tokens == &holder->Tokens();
        statementHere = StatementOf(holder);
        walked = tokens;
        walkedHolder = holder;
        walkedText = ErrorTextOf(holder);
        for (auto at = tokens->begin(); at != tokens->end(); ++at) {
            const DovToken* t = *at;
            if (mainFile < 0 && DovPosnGiven(t->Beg()) && !Between(t->code) && !EndToken(t)) mainFile = FileOf(t);
            if (Between(t->code)) {
                if (copyWord && complete && !lead && t->code == CM_COMMENT && DovPosnGiven(t->Beg()) &&
                    FileOf(t) != file && Walking(list, listText))
                    lead = t;
                continue;
            }
            if (EndToken(t)) {
                // The end of a member read as text. A member that holds
                // no word (comments or blank lines only, or nothing) ends
                // right after its statement: its text is its comments.
                // The print opens such a member where its COPY word (an
                // INCLUDE's EXEC) is met.
                if (!endNode && copyWord && complete && Walking(list, listText) && DovPosnGiven(t->Beg()) &&
                    FileOf(t) != file) {
                    Candidate(lead ? lead : t, true);
                    // ... or in front of a statement whose member holds the
                    // words that go on with the statement (DISPLAY, the
                    // member, then a member holding A STOP): the print
                    // passes from its statement on to that one.
                    wordBehind.back() = (WordAhead(*tokens, copyWord) && WordBehind(at, tokens->end())) ||
                                        StatementOfWordsBehind(at, tokens->end());
                } else
                    Unopened(t);
                if (!endNode || (t != ownEnd && DovPosnGiven(t->Beg())))
                    Ends(DovSrcFileName(t->Beg().FileIndex()), nullptr, 0, t);
                Forget();
                continue;
            }
            if (t->code == TK_COPY || DovIsKeptCopyWord(t)) {
                // A member that begins with a COPY statement: its first
                // word is that statement's COPY word.
                // One that goes on with the statement behind its leading
                // words passes that on to the statement it begins with.
                bool chained = false;
                if (copyWord && complete) {
                    Unopened(t);
                    Candidate(t, false, t == ownCopy);
                    chained = DovPosnGiven(t->Beg()) && FileOf(t) != file && midStatement.back();
                }
                Forget();
                if (t == ownCopy) continue;
                Begins(t, tokens, holder);
                behindWords = behindWords || chained;
                continue;
            }
            // An EXEC SQL INCLUDE read as text: its words are text words,
            // from EXEC to END-EXEC and the period that may follow.
            if ((!copyWord || complete) && t->code == TK_CHAR_STRING && DovStrCaseCompare(t->image.CStr(), "EXEC") == 0) {
                if (copyWord) Candidate(t);
                Forget();
                Begins(t, tokens, holder);
                includeWords = 1;
                continue;
            }
            if (!copyWord) {
                Word(t);
                continue;
            }
            if (!complete) {
                // The words run to the period (END-EXEC) in the one list and
                // file.
                if (!Walking(list, listText) || FileOf(t) != file || (includeWords > 0 && !IncludeWord(t))) {
                    Forget();
                    Word(t);
                } else if (listText && includeWords == 0 && !nameWord) {
                    // Items of a syntax error's text print their own words:
                    // the name is kept for the member's output.
                    nameWord = t;
                    if (DovEndsCopyStatement(t, inPseudoText)) {
                        complete = true;
                        lastWord = t;
                    }
                } else if (includeWords > 0) {
                    if (++includeWords == 4) nameWord = t;
                    if (includeWords == 5) {
                        complete = true;
                        lastWord = t;
                    }
                } else if (DovEndsCopyStatement(t, inPseudoText)) {
                    complete = true;
                    lastWord = t;
                }
                continue;
            }
            if (includeWords > 0 && lastWord && lastWord->code != SEP_DOT && t->code == SEP_DOT && tokens == list &&
                FileOf(t) == file) {
                lastWord = t;
                continue;
            }
            if (t->code == SEP_COMMA || t->code == SEP_SEMI) continue;
            Unopened(t);
            // Items of a syntax error's text: the member's comments in
            // front of its first word are items too, and print in its
            // output.
            Candidate(listText && lead ? lead : t);
            Word(t);
            Forget();
        }
    }
};

}  // namespace

void DovFoldedCopies::Assign(std::vector<DovFoldedCopy> copies) {
    Clear();
    all_ = std::move(copies);
    for (std::size_t i = 0; i < all_.size(); ++i) {
        const auto at = static_cast<std::uint32_t>(i);
        if (all_[i].copyWord) byCopyWord_[all_[i].copyWord].at.push_back(at);
        if (all_[i].firstWord) byFirstWord_[all_[i].firstWord].at.push_back(at);
    }
}

void DovFoldedCopies::Clear() {
    all_.clear();
    asText_.clear();
    byCopyWord_.clear();
    byFirstWord_.clear();
}

DovFoldedCopy* DovFoldedCopies::WithCopyWord(const DovToken* word) {
    if (all_.empty() || !word) return nullptr;
    const auto found = byCopyWord_.find(word);
    if (found == byCopyWord_.end()) return nullptr;
    ++DovPrinting.readAsTextLooks;
    return &all_[found->second.at.front()];
}

int DovFoldedCopies::HolderOf(int file) const {
    const auto at = std::find_if(asText_.begin(), asText_.end(), [&](const auto& m) { return m.first == file; });
    return at == asText_.end() ? -1 : at->second;
}

bool DovFoldedCopies::ReadAsTextWithin(int file, int holder) const {
    // Each step goes one member out; a chain longer than the members would
    // go round.
    for (std::size_t steps = 0; steps <= asText_.size(); ++steps) {
        file = HolderOf(file);
        if (file < 0) return false;
        if (file == holder) return true;
    }
    return false;
}

int DovFoldedCopies::PrintedIn(int file) const {
    // As above.
    for (std::size_t steps = 0; steps <= asText_.size(); ++steps) {
        const int holder = HolderOf(file);
        if (holder < 0) return file;
        file = holder;
    }
    return file;
}

DovFoldedCopy* DovFoldedCopies::FirstUnopened(Index& index, const DovToken* word) {
    if (all_.empty() || !word) return nullptr;
    const auto found = index.find(word);
    if (found == index.end()) return nullptr;
    Keyed& keyed = found->second;
    while (keyed.unopenedFrom < keyed.at.size()) {
        ++DovPrinting.readAsTextLooks;
        DovFoldedCopy& copy = all_[keyed.at[keyed.unopenedFrom]];
        if (!copy.opened) return &copy;
        ++keyed.unopenedFrom;
    }
    return nullptr;
}

std::vector<DovFoldedCopy> DovFindFoldedCopies(DovExpr* root, std::vector<std::pair<int, int>>* asText) {
    Finder finder;
    if (!root) return finder.found;
    // In the order of the text: the clauses of an entry in any order are
    // met as they were written, so that a member's end stands behind its
    // statement whatever the slots of the clauses around them.
    DovTextOrderWalk(
        root, &finder,
        [](DovExpr* node, DovExpr*, void* c) -> int {
            if (!node || node->Oper() == SYMBOL_TABLE_ELT_LIST) return DOV_WALK_SKIP;
            static_cast<Finder*>(c)->Node(node);
            return DOV_WALK_DESCEND;
        },
        [](DovTokenList* list, DovExpr* holder, DovExpr*, void* c) -> int {
            static_cast<Finder*>(c)->Tokens(list, holder);
            return DOV_WALK_DESCEND;
        });
    finder.Unopened(nullptr);
    finder.NestedLevels();
    if (asText) *asText = std::move(finder.asText);
    return finder.found;
}

bool DovCopybookWithoutBegin(std::vector<std::string> begins, int mainFile) {
    std::sort(begins.begin(), begins.end());
    const int count = DovSrcFileNames().Count();
    for (int i = 1; i < count; ++i) {
        if (i == mainFile) continue;
        const VString& name = DovSrcFileName(static_cast<std::uint32_t>(i));
        if (!name.IsEmpty() && !std::binary_search(begins.begin(), begins.end(), std::string(name.CStr())))
            return true;
    }
    return false;
}

bool DovEndWithoutBegin(std::vector<std::string> begins, std::vector<std::string> ends) {
    if (ends.empty()) return false;
    std::sort(begins.begin(), begins.end());
    std::sort(ends.begin(), ends.end());
    return !std::includes(begins.begin(), begins.end(), ends.begin(), ends.end());
}

bool DovCopiedMoreThanBegun(DovExpr* root, const std::vector<std::string>& begins) {
    if (!root || begins.empty()) return false;
    std::unordered_map<std::uint32_t, int> ends;
    DovNamedWalk(
        root, &ends, "DovCopiedMoreThanBegun",
        [](DovExpr* node, DovExpr*, void*) -> int {
            return !node || node->Oper() == SYMBOL_TABLE_ELT_LIST ? DOV_WALK_SKIP : DOV_WALK_DESCEND;
        },
        nullptr,
        [](DovTokenList* list, DovExpr*, DovExpr*, void* c) -> int {
            auto& counts = *static_cast<std::unordered_map<std::uint32_t, int>*>(c);
            for (const DovToken* t : *list)
                if (t->code == SEP_COPY_EOF && DovPosnGiven(t->Beg())) ++counts[t->Beg().FileIndex()];
            return DOV_WALK_DESCEND;
        });
    std::unordered_map<std::string, int> begun;
    for (const std::string& b : begins) ++begun[b];
    for (const auto& [file, count] : ends) {
        const auto it = begun.find(DovSrcFileName(file).CStr());
        if (it != begun.end() && count > it->second) return true;
    }
    return false;
}
