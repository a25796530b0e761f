// Syntax errors and error nodes. The tokens that the grammar's error
// recovery skips are kept in the tree inside the pending syntax-error node
// of the working parser (a STMT__SYNTAX_ERROR whose argument 0 is an
// EX_EXEC_TOKEN_LIST of TOKEN_STRING items), so that no source text is lost.
#pragma once

#include <vector>

#include "parser/grammar_types.h"

class DovParserImpl;

// The grammar's error report: "<text>. at token: <spelling>" at MSG_ERR, at
// the first token of `posn` that is no blank, comma, semicolon or comment.
void ReportSyntaxError(const char* text, int code, YYSTYPE* value, YYPOSN* posn);

// The pending syntax-error node of `parser`, made when there is none; a
// fresh one when the pending node is already attached somewhere.
DovExpr* GenErrNode(DovParserImpl* parser);

// Discard hooks of error recovery. `mode`: 0 a skipped lookahead, 1 a cell
// popped during recovery, 2 a cell discarded at abort (-1: a position hook
// call that only wants a new pending error node).
void DeleteErrValue(YYSTYPE value, int mode);
void DeleteErrPosn(YYPOSN posn, int mode);

// Moves the tokens of `tokens` into the pending syntax-error node, when one
// is pending; `type` only shows in the trace.
void AttachErrTokens(DovTokenList* tokens, int type);

// Error recovery is about to pop cells (begin true) or has popped them
// (false). The cells go from the top of the stack down, so the tokens of
// each lie before all that the pending node holds and go in front of its
// list: while the pops run, their items wait aside, and at the end they go
// in front all at once, so that a recovery through N levels of nesting
// costs N, not N * N.
void DovRecoveryPops(bool begin);
// The first token shifted after a recovery: what the recovery skipped after
// its error alternative was reduced (an alternative without a sync token,
// the error clause of a data entry), which no alternative takes, goes after
// the tokens of the node that alternative took; where that node is no
// longer in the tree (a clause refused), in front of the token, into its
// position `posn`. The text stays in the order it was read. A COPY marker
// shifted first (`last` false) takes what was skipped before it; what is
// skipped after it goes in front of the next token shifted.
void DovRecoveryShift(YYPOSN* posn, bool last);
// The syntax-error node `error`, which has no place in the tree, becomes
// its words: its text's tokens, in order, go to the end of `tokens` (a
// marker among its items goes into the text with them), and the node goes.
void DovErrorNodeToWords(DovExpr* error, DovTokenList& tokens);
// Puts the items waiting aside in front of their node's list.
void DovSettleErrFront(DovParserImpl* parser);

// The tokens of `owner`, a node that error recovery throws away (moved to
// `tokens` by the caller), into the pending syntax-error node: a pending node
// inside `owner` is forgotten, and with none pending a fresh one keeps them
// for the error alternative that ends the recovery.
void AttachDiscardedTokens(DovTokenList* tokens, const DovExpr* owner, int mode);
// Moves the tokens of `node`, which error recovery throws away, to the end
// of `tokens`, but for the COPY, INCLUDE and REPLACE marker nodes within it:
// each leaves `node` and a token stands for its words among `tokens`, for
// AttachErrTokens to keep the marker in the error's text as a node. True
// when `node` is such a marker itself: it is then no longer the caller's.
bool LiftMarkersForError(DovParserImpl* parser, DovExpr* node, DovTokenList& tokens);
// The words a recovery skipped right before a marker stand in front of the
// marker's own words (DovRecoveryShift). Where the marker is discarded into
// an error's text, they become items of their own in front of it (appended
// to `items`), so that the marker begins with its own words again.
void SplitSkippedWords(DovExpr* marker, std::vector<DovExpr*>& items);
// True when `token` stands for a marker that LiftMarkersForError took out.
bool IsLiftedMarker(const DovParserImpl* parser, const DovToken* token);
// Where no error's text takes them, the markers that LiftMarkersForError took
// out for one go into the text: each token among `tokens` that stands for
// one gives way to the marker's words, and the marker node goes.
void FoldLiftedMarkers(DovParserImpl* parser, DovTokenList& tokens);

// Makes the tokens of `tokens` words kept as text, as the words of an
// error's text are: blanks preserved blanks, words preserved strings of
// their spelling; comments, members' ends and the placeholders of COPY
// markers the parser still holds (whose words take their place once the
// markers are placed or folded) keep their codes.
void DovKeepTokensAsText(DovTokenList& tokens);

// Marks every node of the subtree of `node` and its argument slots as
// coming from the source (flag and slot code 1 where they are still 0).
void DovMarkFromSource(DovExpr* node);
// The same marks, and every empty slot gets a null node (DovFillNullArgs), in
// one walk. The subtrees of `marked` (data divisions marked before a change
// that adds nodes not from the source to them) are only filled.
void DovMarkFromSourceFillingNullArgs(DovExpr* root, const DovExpr* const* marked, int markedCount);
