// Source printing: the text of unchanged nodes and of the tokens attached to
// slots and nodes is copied character for character from the source files;
// where a slot of an unchanged node holds changed content, only the part of
// the node's template that belongs to that slot (its excerpt) is printed.
// How the text is copied (the rule of the copy) is src_copy.h's.
#pragma once

#include "lbase/vstring.h"
#include "printer/slot_posn.h"

class DovExpr;
class DovTokenList;

// What SrcPrintText does with the words a parse kept as text (preserved
// strings and blanks) when it does not copy them from the source:
// kPlaced only sets them where the source had them (a leaf's words, which
// the leaf prints as its image), kLater leaves them to SrcPrintKeptWords
// (the template prints them at the end of its node), kPrinted sets and
// prints them.
enum class DovKeptWords { kPlaced, kLater, kPrinted };

// Prints the tokens of `tokens` in order: comments without source positions
// (or all comments when the printer does not print from source) as comment
// lines when the printer prints comments, persistent comments always, and
// every other token copied from its source when `fromSrc` is set (the
// words kept as text as `kept` says when it is not). `*ended` (when given)
// tells whether the text ended with a line end. 0, or '0' (bad file index),
// '/' (line end or end of file where text was expected) or '5' (a source
// position that cannot be reached).
char SrcPrintText(DovTokenList& tokens, int fromSrc, int* ended = nullptr, DovKeptWords kept = DovKeptWords::kPlaced);

// Printed from source, the words in front of a copybook begin node's own
// COPY statement that come from another file (the words of a COPY or a
// member's end that the parse read as text, standing before it), and the
// output of the file its COPY statement stands in when that is a member
// read as text: what its level is to be compared with. Printed through the
// templates into copybook files, those tokens up to the last end of a
// member among them: the member's last comments and its end, which closes
// its output. 0 or a result character.
char DovPrintCopyNodeLead(DovExpr* node);

// Printed from source, the tokens an end node of `level` holds in front of
// its own that stand in members read as text inside its member (their last
// comments and their ends), printed into those members' outputs, which they
// close in turn; the node's print passes over them. 0 or a result
// character.
char DovPrintInnerMemberEnds(DovExpr* node, int level);

// Printed through the templates into copybook files, the tokens an end
// node of `level` holds up to the end tokens of members read as text inside
// its member (a nested member that opens a section): their last comments go
// into their outputs, which those ends close, before the node's own end is
// matched with the output open. 0 or a result character.
char DovEndInnerMembersReadAsText(DovExpr* node, int level);

// The words of `tokens` kept as text, set where the source had them and
// printed; 0.
char SrcPrintKeptWords(DovTokenList& tokens);

// Forgets what the copybook output remembers of the files written; every
// pass starts with it.
void DovForgetSourceLines();

// Printed through the templates: the comments of `tokens` in front of
// `upTo` (all of them when it is not in the list) that stand in source file
// `file`, printed now, each as a comment line, ahead of the rest of the
// list; the list's print passes over them. A copybook that ends in front of
// a node's first word thus keeps its last comments before its output
// closes.
void DovPrintCommentsAhead(const DovTokenList& tokens, const DovToken* upTo, int file);
// The same comments, held for a print of DovPrintCommentsAhead to come (a
// member opened once the template has written words of its own): the
// list's print passes over them, before that print or after it.
void DovHoldCommentsAhead(const DovTokenList& tokens, const DovToken* upTo, int file);

// The print pass of an unchanged operator node: its slots in source order,
// each slot's tokens from the source, each child from its source or, when
// changed, through the slot's excerpt of the holder's template; then the
// node's own tokens. 0 or a result character.
char SlotPrint(DovExpr* node);

// The part of the holder's template that prints the entry's slot: "$1" or
// the list separator and element for a list, the then-part of the slot's
// conditional, or "$N". Empty (with a warning when the slot has a child)
// when the template does not print the slot. 0 or FindCGentry's or
// ArgNoError's result.
char ComputeCGexcerpt(VString& excerpt, const DovPrintSlot& entry);
