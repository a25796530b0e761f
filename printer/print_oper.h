// The node print operations: leaves print their image, string literals
// their image with continuation lines, operator nodes their template (or,
// when unchanged, their source text); copybook begin and end nodes open and
// close copybook output files when the printer has a copy directory.
#pragma once

class DovExpr;

// Prints (lengthPass 0) or measures (lengthPass 1) `node` with the version
// of its class; `breakRequest` asks an operator node to break wherever its
// template allows. 0 or a result character.
char DovPrettyPrintNode(DovExpr* node, int lengthPass, int breakRequest);

// A nonnumeric literal's text (its image, quotes and any prefix included),
// printed with `mark` and continued on as many lines as it needs, as a
// literal of the program must be: a continuation line has '-' in the
// indicator area and resumes with the quote character.
class VString;
void DovPrintLiteralText(const VString& image, int mark);
// True for an image that is a nonnumeric literal (a word of pseudo-text or
// of a syntax error's text, say): it continues as a literal must.
bool DovLiteralImage(const VString& image);

// The result of the last print operation reached through a node's virtual
// PrettyPrintOper, whose selector is lengthPass | breakRequest << 1.
extern char DovLastPrintResult;

// Installs the print operations as the tree's print hooks and as the
// template interpreter's argument printer, and source text copying as the
// interpreter's printer of attached tokens.
void DovInstallPrintOperations();

// Result of a copybook output that is refused or cannot be made.
constexpr char kDovCopybookRefused = '6';

// Closes the copybook file being written before its end node is printed,
// when the text of the including file goes on before the end node (a
// copybook that ends inside a statement): the rest of the copybook's source
// (its last line end, comments after its last word) is copied into it
// first, or, printed through the templates, the comments its end node holds
// are printed into it. Its end node then prints nothing. 0 or a result
// character.
char DovCloseCopybookEarly();

// Before a print through the templates: notes the matches of the tree's
// REPLACE statements whose replacing text holds the match again. Such a
// replacing text, printed under its printed REPLACE statement, would be
// replaced once more: its leaves print the text it replaced instead.
void DovNoteMatchedAgain(const DovExpr* root);

// Before a print that writes copybook files: the one output name of each
// copybook file that COPY statements of the tree reach under several names.
void DovChooseCopyOutputNames(DovExpr* root);

// At the end of a print, the output being written ends its last line.
// Printed from source, every output still open ends as its source file
// does: a copybook whose text the tree holds to the end of the program (no
// end node after it, as for a member holding a whole program COPYed after
// END PROGRAM) is closed with its last line end, and so is every output
// around it, the main one last (its last line end, or none where its
// source has none). 0 or a result character.
char DovEndOpenOutputs();

// Printed through the templates with the copybooks in line: text of
// source file `file` ends the members printed in line whose text stands in
// that file's text, innermost first: each gets its exit line, after its last
// comments (those its end node holds, and those of `lead` in front of
// `upTo` from its file), and its end node, when it comes, prints nothing.
class DovToken;
class DovTokenList;
void DovLeaveInlineMembers(int file, const DovTokenList* lead, const DovToken* upTo);

// Printed through the templates with the copybooks in line: the end token
// of a member's text in source file `file`, for a member whose text has no
// end node, prints the member's exit line (ending the members printed in
// line inside it). True when it ended one.
bool DovEndInlineMemberAt(int file);

// Printed through the templates into copybook files: `end`, the end token
// of a member's text, for the member being written whose end is such a
// token and no end node (its COPY statement read as text, or a member that
// ends inside a sentence), closes the member's output, and the including
// file goes on. 0 or a result character.
char DovEndMemberReadAsText(const DovToken& end);

// Printed through the templates into copybook files: `word`, a COPY word
// met among the tokens of a list, opens the output of the member whose
// statement it begins, where the parse read that statement as text and the
// member holds no word (no node's first word opens it). 0 or a result
// character.
char DovOpenWordlessCopy(const DovToken& word);

// Printed through the templates into copybook files: `t`, a token among
// words kept as text (a clause or paragraph the parse refused), that is the
// COPY word of a member's statement kept there as well, or the first word or
// comment of such a member, opens the member's output, the statement
// printed from its words. `*last` is then set, for the COPY word, to the
// statement's last word: its words are not printed again as they stand. The
// member's end token closes its output (`*last` is set to it): what follows
// goes on on a line of its own. 0 or a result character.
char DovKeptCopyToken(const DovToken& t, const DovToken** last);

// Printed through the templates into copybook files: `t`, printed as a
// word kept as text, is the last word of the text of a member kept as text
// whose end token stands in another list: the member's output closes behind
// it (and so for each member around it that ends there too), and what
// follows goes on on a line of its own. 0 or a result character.
char DovCloseKeptCopiesAfter(const DovToken& t);

// Printed from source: opens the output of the copybook whose text is
// source file `file`, one level below the current one, for copybook text
// the tree holds without a begin node in front of it (a COPY inside a
// statement the parser recovered from, a header taken from the copybook
// before the begin node). The copybook is written under the name of the
// file read; its begin node, when one follows, opens nothing more. A
// copybook an earlier COPY of the print wrote is written again only with a
// text that reads right under both (DovFinishCopybookFile). 0 or a result
// character; nothing happens when there is no copy directory.
char DovOpenCopybookOfText(int file);

// Writes the file of a copybook level at its end: the text printed, or,
// printed through the templates, the copybook's source where it reads back
// to the same text (preferred for a copybook that COPY ... REPLACING
// changed; a node printed into it that is not from the source gives a
// warning). A file that an earlier COPY of the print wrote is written again
// only with a text that reads right under both COPY statements; when there
// is none it keeps its text, and the conflict is reported at this COPY and
// fails the print (kDovPrintCopybookConflict).
struct DovPrintCopyLevel;
void DovFinishCopybookFile(DovPrintCopyLevel& level);

// Printed through the templates: text of source file `file` printed into
// copybook level `level`, of another file than its own: the text of a
// member printed as the text it is, nested in the copybook's (noted in
// its `nestedText`), or else text after which its source no longer reads
// back to the text printed (`mixed`).
void DovNoteTextOfFile(DovPrintCopyLevel& level, int file);
