// COPY statements the parse read as text while it kept their member's end
// node: where the tree has no place for a begin node (a COPY between the
// IDENTIFICATION DIVISION and a member that opens the next division), the
// statement's words stand in a token list and the member's text follows in
// the tree, up to the end node the tree does hold. Printed through the
// templates into copybook files, the member's first word prints the COPY
// statement from its words and opens the member's output, which the end
// node closes, so that the printed program reads back as the same tree.
#pragma once

#include <string>
#include <vector>

class DovExpr;
class DovToken;
class DovTokenList;

// One such COPY statement: its words (in `words`, from `copyWord` to the
// period after it), the first word of its member's text, the member's
// source-file index and the level of its end node.
struct DovFoldedCopy {
    DovTokenList* words = nullptr;
    const DovToken* copyWord = nullptr;
    const DovToken* firstWord = nullptr;
    int file = -1;
    int level = 0;
};

// Whether a member's end node has no begin node: `ends` holds the file of
// each end node of a tree, `begins` that of each begin node (the files read,
// as the nodes name them), and an end takes one begin of its file. The
// length pass gathers both, so that a tree without such an end is not
// walked for the statements below.
bool DovEndWithoutBegin(std::vector<std::string> begins, std::vector<std::string> ends);

// The COPY statements of the tree at `root` that the parse read as text and
// whose member's end node the tree holds, in the order of the text. A
// statement whose member's end went into the text as well is not among
// them (its member is printed as the text it is).
std::vector<DovFoldedCopy> DovFindFoldedCopies(DovExpr* root);
