// COPY statements the parse read as text: where the tree has no place for a
// begin node (a COPY between the IDENTIFICATION DIVISION and a member that
// opens the next division, a COPY in front of a program's first header or
// after END PROGRAM, a member that holds a section or paragraph header),
// the statement's words stand in a token list and the member's text follows
// in the tree, up to the end node the tree holds or to the end token its
// text holds where the end went into the text as well. Printed through the
// templates into copybook files, the member's first word prints the COPY
// statement from its words and opens the member's output, which the end
// node or the end token closes, so that the printed program reads back as
// the same tree and the member is written to its own file.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tree/oper.h"

class DovExpr;
class DovToken;
class DovTokenList;

// One such COPY statement: its words (in `words`, from `copyWord` to the
// period after it), the first word of its member's text, the member's
// source-file index and the level of the file that holds the statement (its
// end node's level); `endWord`, the member's end token among the text where
// it has no end node.
struct DovFoldedCopy {
    DovTokenList* words = nullptr;
    const DovToken* copyWord = nullptr;
    // An EXEC SQL INCLUDE read as text: `copyWord` is its EXEC, `nameWord`
    // its member name and `lastWord` its END-EXEC or the period after it
    // (a COPY statement's name is the word after COPY, its last its period).
    const DovToken* nameWord = nullptr;
    const DovToken* lastWord = nullptr;
    const DovToken* firstWord = nullptr;
    const DovToken* endWord = nullptr;
    int file = -1;
    int level = 0;
    bool inside = false;  // the statement stands inside a statement or description entry
    bool inExec = false;  // ... inside an EXEC block
    // ... among the words of an EXEC block whose text the parser does not
    // read, which keeps the lines of the text: the statement stays on its
    // line there.
    bool inExecLines = false;
    bool opened = false;  // printed, and its member's output opened
    // Its member's text holds no word (comments, blank lines or nothing):
    // `firstWord` is its first comment or its end token, and the statement
    // opens its output where its COPY word is met.
    bool wordless = false;
    // Its member was never opened (no file of that name, or COPY statements
    // nested too deep): no text follows the statement, which prints where
    // its COPY word is met, as the words it is; `firstWord` is null.
    bool unopened = false;
    // Its statement stands behind leading words of the statement it stands
    // in, in the same token list, and its member's text, which ends in a
    // token, goes on with that statement's next word (STOP COPY M. with M
    // holding RUN.): it opens once the template has written those words.
    bool midStatement = false;
    // Its statement's words, its member's text and the member's end are
    // words kept as text in one token list (a clause or paragraph the parse
    // refused, with the COPY statement inside it): the words print where
    // they stand, the statement where its COPY word stands, opening the
    // member's output, which the end token closes.
    bool keptText = false;
    // ... and where its end token stands in another list, behind text the
    // template may write first: the last word or comment of its member's
    // text among those words, behind which its output closes.
    const DovToken* keptLast = nullptr;
    // Its statement's words and its member's text are items of a syntax
    // error's text, one word each: each item prints its own word, and the
    // member's output opens at its first word.
    bool inErrorItems = false;
};

// The COPY statements read as text of one print, in the order of the text,
// looked up by their COPY word and by their member's first word: the print
// asks at the first word of every node and slot, so a lookup costs the
// same however many statements there are.
class DovFoldedCopies {
public:
    void Assign(std::vector<DovFoldedCopy> copies);
    void Clear();
    bool Empty() const { return all_.empty(); }
    const std::vector<DovFoldedCopy>& All() const { return all_; }
    // The first statement whose COPY word is `word`; null when none.
    DovFoldedCopy* WithCopyWord(const DovToken* word);
    // The first statement not opened yet whose COPY word (member's first
    // word) is `word`; null when none.
    DovFoldedCopy* UnopenedWithCopyWord(const DovToken* word) { return FirstUnopened(byCopyWord_, word); }
    DovFoldedCopy* UnopenedWithFirstWord(const DovToken* word) { return FirstUnopened(byFirstWord_, word); }
    // The members printed as the text they are, which no statement of
    // `All` opens (their COPY statement and end both stand inside one entry
    // or statement): each as its source-file index and that of the file
    // that holds its COPY statement.
    void AssignReadAsText(std::vector<std::pair<int, int>> members) { asText_ = std::move(members); }
    // Whether the text of file `file` is that of such a member, whose COPY
    // statement stands in file `holder` or in the text of another such
    // member that does.
    bool ReadAsTextWithin(int file, int holder) const;
    // The file whose output the text of file `file` prints in: `file`
    // itself, or, for such a member, the first file around it (through
    // the members around it that are such members too) that is none.
    int PrintedIn(int file) const;

private:
    // The indexes of the statements of one word, in order; those in front
    // of `unopenedFrom` are opened (a statement never closes again).
    struct Keyed {
        std::vector<std::uint32_t> at;
        std::size_t unopenedFrom = 0;
    };
    using Index = std::unordered_map<const DovToken*, Keyed>;
    DovFoldedCopy* FirstUnopened(Index& index, const DovToken* word);
    // The file that holds the COPY statement of `file`, a member printed
    // as the text it is; -1 for a file that is no such member.
    int HolderOf(int file) const;

    std::vector<DovFoldedCopy> all_;
    Index byCopyWord_, byFirstWord_;
    std::vector<std::pair<int, int>> asText_;
};

// Whether a member's end node has no begin node: `ends` holds the file of
// each end node of a tree, `begins` that of each begin node (the files read,
// as the nodes name them), and an end takes one begin of its file. The
// length pass gathers both, so that a tree without such an end is not
// walked for the statements below.
bool DovEndWithoutBegin(std::vector<std::string> begins, std::vector<std::string> ends);

// Whether a copybook read by the parses of the process, other than the file
// whose source-file index is `mainFile`, is named by none of `begins` (as
// above): a member whose COPY statement and end both went into the text
// leaves no copybook node, only its text, in the tree.
bool DovCopybookWithoutBegin(std::vector<std::string> begins, int mainFile);

// Whether a copybook of the tree at `root` ends more often (its end tokens)
// than `begins` (as above) names it: a member copied again whose COPY
// statement went into the text, while an earlier COPY of it left a begin
// node (a whole program copied inside a program and again after its END
// PROGRAM).
bool DovCopiedMoreThanBegun(DovExpr* root, const std::vector<std::string>& begins);

// Whether `t`, the next token of a COPY statement read in order, is the
// period that ends it: a period between the two == of a pseudo-text is a
// word of the text. `inPseudoText` carries that state from token to token.
// The words of a statement kept as text count as the words they spell.
bool DovEndsCopyStatement(const DovToken* t, bool& inPseudoText);

// Whether `t` is the COPY word of a COPY statement kept as text (the words
// of a clause or paragraph the parse refused).
bool DovIsKeptCopyWord(const DovToken* t);

// A statement (an entry-or-statement code whose name begins with STMT_), as
// against an entry, a phrase or a clause.
bool DovIsStatementCode(DovOper op);

// The COPY statements of the tree at `root` that the parse read as text, in
// the order of the text; `asText`, where given, receives the members among
// them that print as the text they are (as DovFoldedCopies keeps them).
std::vector<DovFoldedCopy> DovFindFoldedCopies(DovExpr* root, std::vector<std::pair<int, int>>* asText = nullptr);
