// The template interpreter: DovExprOper::print (declared with the node
// class) writes an operator node through its print template, in a length
// pass that measures the node and a print pass that breaks its lines where
// the measurements ask for it. The template syntax is read by
// TemplateReader (printer/templates/template_reader.h); GetArgNo and
// ArgNoError read and report the argument numbers of the template language.
#pragma once

#include <cstdint>

class DovExpr;
class DovToken;
class DovTokenList;
class VString;

// Reads the argument number after the '$' at `*cursor`: 0 with the zero-based
// slot index in `*index` and the cursor on the last digit; ',' with
// "GetArgNo: illegal argument: $%d" for $0 (or a number past the int range)
// or "GetArgNo: argument number out of range: $%d" for a number beyond
// `numArgs`, both reported as errors on `node`.
char GetArgNo(int* index, const char** cursor, int numArgs, DovExpr* node);
// Reports argument number `n` of a template (as the template reader read
// it), which names no argument of `node`, with GetArgNo's messages: ','.
char ArgNoError(long long n, DovExpr* node);

// How the interpreter prints an argument node: the node's print operation,
// with the length-pass flag and the break request; 0 or a result character.
// The printer's node print operations install theirs; until then
// DovTemplatePrintNode prints terminal nodes by their image and operator
// nodes through their template.
using DovPrintNodeFn = char (*)(DovExpr* node, int lengthPass, int breakRequest);
extern DovPrintNodeFn DovPrintArgument;
// Run in the print pass before a template prints argument `index` of
// `holder` (null: nothing to do); a nonzero result stops the print.
using DovBeforeArgumentFn = char (*)(DovExpr* holder, int index);
extern DovBeforeArgumentFn DovBeforePrintArgument;
// Run in the print pass right after a template with no tail printed the
// last argument present of `holder`, while the node's own tokens (the words
// after its arguments, which the template prints itself) are not printed,
// or right before it where that argument has no token (a keyword node that
// writes the first of those words) (null: nothing to do); a nonzero result
// stops the print.
using DovAfterArgumentsFn = char (*)(DovExpr* holder);
extern DovAfterArgumentsFn DovAfterPrintArguments;
// Run in the print pass after a template printed an argument, with the
// token list that follows it and its first word (null: nothing to do): the
// COPY statement or the member that word begins is opened before the
// template writes the words that follow the argument. `owned` is 1 when
// `word` is the COPY word of a member read as text whose first word the
// template writes next of its own (a paragraph's period), which must go
// into the member; for a member whose first word it writes after other
// words of its own (a section's period after SECTION), the run calls it
// with `owned` 2 at once, which opens nothing yet, and with 1 once those
// are written. A nonzero result stops the print.
using DovTextAfterArgumentFn = char (*)(const DovTokenList& tokens, const DovToken* word, int owned);
extern DovTextAfterArgumentFn DovTextAfterArgument;
// In the print pass: the width, as the length pass measured it, of what
// the innermost template running has still to print of the stretch it is
// in, up to its next place to end a line; 0 when no template runs.
int DovTemplateRestOfStretch();
// Run in the print pass where a template has written the words in front
// of `copyWord`, the COPY word of a statement read as text, among whose
// list's words its member's text goes on (null: nothing to do): the
// statement is printed and its member opened before the template writes the
// member's words; a nonzero result stops the print.
using DovOpenCopyReadAsTextFn = char (*)(const DovToken& copyWord);
extern DovOpenCopyReadAsTextFn DovOpenCopyReadAsText;
char DovTemplatePrintNode(DovExpr* node, int lengthPass, int breakRequest);
// Whether the template writes word `word` for a token whose text is
// `source` (PIC for PICTURE, COMP for COMPUTATIONAL).
bool DovTemplateWordFor(const char* word, const VString& source);

// How the interpreter prints the tokens attached to a slot or a node (the
// comments and the like in front of them), with the from-source flag 0;
// `*ended` tells whether the text ended with a line end. 0 or a result
// character. Source printing installs its copying of token text; until then
// DovPrintAttachedComments writes the comment tokens as comment lines and
// leaves the others.
using DovAttachedTokensFn = char (*)(DovTokenList& tokens, int* ended);
extern DovAttachedTokensFn DovPrintAttachedTokens;
char DovPrintAttachedComments(DovTokenList& tokens, int* ended);

// How the interpreter prints, at the end of a node's template, the words a
// parse kept as text in the node's token lists (which it leaves out where
// it prints their lists): set where the source had them and printed. Source
// printing installs it; until then null: they are left out.
using DovKeptWordsFn = char (*)(DovTokenList& tokens);
extern DovKeptWordsFn DovPrintKeptWords;
// How the interpreter prints the words kept as text that a node's list
// holds in front of the node's first word, with the tokens among them (the
// ends of members, comments), in their order and in front of the node's
// text: as DovPrintAttachedTokens does, the words printed where they stand.
// Null: they wait for the end of the node as the others do.
extern DovAttachedTokensFn DovPrintLeadingKeptWords;
