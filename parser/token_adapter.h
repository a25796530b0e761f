// The token adapter between the lexer and the grammar, and the collectors of
// EXEC blocks and NOTE paragraphs. They work on the working parser. Defined
// in token_adapter.cpp.
#pragma once

#include "parser/grammar_types.h"
#include "tree/oper.h"

// The next grammar token code (0 = end of input); sets yylval and yyposn.
int yylex();
// A COPY marker (a COPY's begin, its member's end, a REPLACE) can stand
// anywhere in the text. Inside a sentence of the procedure division the
// adapter keeps it out of the grammar's way and the parser gives it its place
// when the sentence is finished (parser/copy_markers.cpp). Elsewhere it
// reaches the grammar, which may have no place for it (inside a clause of a
// data entry); where every alternative stops at it, the frame folds it away:
// `DovMarkerFoldable` tells the marker codes, and `DovFoldMarker` moves the
// marker's tokens (its node's and its position's) in front of the next
// token's position and frees its node, so that the text reads on as if the
// copied words stood there with no COPY around them. The end marker of a
// member whose begin was folded is folded by the adapter as it reads it, or,
// read ahead before that, by the frame (`DovMarkerFoldFollows`).
bool DovMarkerFoldable(int code);
bool DovMarkerFoldFollows(YYSTYPE value);
void DovFoldMarker(YYSTYPE value, YYPOSN posn, YYSTYPE* nextValue, YYPOSN* nextPosn);
// The bookkeeping of a marker whose node a grammar action folds into the
// text (the frame's fold, the markers of the identification division): a
// begin makes the end of its member fold too.
void DovMarkerFolded(DovExpr* node);
// The text of a token and its value, for messages and traces.
VString TokenExpr(int code, const YYSTYPE* value);
// The text of a token as the program spells it, for text that is printed as
// COBOL (the words of a syntax error, of an EXEC block, of a NOTE): a keyword
// pair read as one token is its two words (NEXT SENTENCE, DATA DIVISION,
// <>), a keyword recoded by dialect its own word; a COPY or REPLACE marker,
// the end of a NOTE paragraph or of the input has no text. Any other token
// is its DovTokenText.
VString DovTokenSpelling(const DovToken& token);
// Hands the tokens of a reduction to the nodes that hold its values.
void RdcPosn(YYPOSN* result, YYPOSN* positions, YYSTYPE* values, int count, int depth, int lookahead,
             YYPOSN* lookaheadPosn, YYSTYPE resultValue);
// The lexer's EXEC-token callback; returns the open EXEC token list.
DovExpr* CollectExecToken(DovTokenItem* item);
// The EXEC statement node of `code` built from the open EXEC token list.
DovExpr* SplitExecLines(DovOper code);
// Moves the comment lines of `from` that come before its first word (no
// blank) to the end of `to`, the slot of the line they stand on; a comment
// read after a word (the words of a COPY statement among them) stays
// behind it, in reading order. Whether `from` holds a word.
bool MoveLeadingComments(DovTokenList& from, DovTokenList& to);
// Puts the words of COPY statements and members' ends read after the last
// word of the block just split in front of `to` (the tokens of END-EXEC).
void TakeExecMarkerWords(DovTokenList& to);
// True for RW_NOTE and TK_END_NOTE.
bool IsNoteKeywordToken(const DovToken* token);
// The lexer's NOTE-text callback (null at the end of a NOTE statement);
// the item stays the caller's. Returns 0.
int CollectNoteText(DovTokenItem* item);
