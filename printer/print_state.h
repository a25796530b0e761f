// The print state of the one print pass that may run in the process, and
// the output layer through which every character of a pass goes: it indents
// new lines, breaks a line that would run past the right margin onto a
// continuation line, fills columns 73 and up at each line end and counts the
// characters written so that nodes can record where their text went.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lbase/fileutil.h"
#include "lbase/txtposn.h"
#include "lbase/vstring.h"
#include "lexer/lexer_object.h"
#include "lexer/src_file.h"
#include "printer/folded_copy.h"
#include "tree/token.h"

class DovExpr;
class DovPrettyPrinter;
class DovPrettyPrinterImpl;
class DovSrcFile;
class DovTokenList;

// Output files a pass may have open at once: the main output and nested
// copybook files, as many as the lexer nests input files, so that every
// member of a parsed tree is written to a file of its own.
constexpr int kDovPrintCopyLevels = kDovMaxInputLevels;

// A list printed in parts: the ranges of its element indexes (first and
// last), in the order they print, and the next one to print.
struct DovListParts {
    const DovExpr* list = nullptr;
    std::vector<std::pair<int, int>> ranges;
    std::size_t next = 0;
};

// One output file level: the file (empty name for the main output), the
// stream that receives its text, and what starting a nested level saves.
struct DovPrintCopyLevel {
    VString fileName;
    std::ostream* stream = nullptr;
    int savedXpos = 0;
    DovTxtPosn savedSrcPosn;
    int savedLineNo = 1;
    int savedSkipNewline = 0;  // the skip-newline flag of this level while a nested one is written
    int srcFile = -1;  // source-file index of the text copied into this level, once known
    bool implicit = false;  // opened by the copybook's own text, with no begin node printed yet
    // The level its begin node gives: more than the level it is written at
    // when the members around its COPY statement were read as their text
    // (printed through the templates, their text stands in the including
    // file).
    int nodeLevel = 0;
    // The end of the member's text (its end token) was printed into it: a
    // member the parse read as text, which no end node follows.
    bool endSeen = false;
    // Printed through the templates: the member's end is a token among the
    // text, which no end node follows: `endToken` for a member whose COPY
    // statement the parse read as text, or any end token of its file once
    // text is printed into the level for a member that ends inside a
    // sentence. That token closes the output.
    bool endInText = false;
    const DovToken* endToken = nullptr;
    // The member's COPY statement stands among the words of a line of an
    // EXEC block's text, which goes on where the statement stands: an
    // empty member leaves no line end behind it.
    bool inExecText = false;
    // The member's COPY statement, text and end are words kept as text (a
    // clause the parse refused): what follows its end goes on on a line of
    // its own.
    bool keptText = false;
    // ... its output closing behind this word where its end token stands
    // in another list.
    const DovToken* keptLast = nullptr;
    // A copybook level gathers its text in `stream` (an ostringstream) and
    // writes its file at its end (DovFinishCopybookFile): the file `path`,
    // opened at the begin node unless an earlier COPY of this print wrote
    // it (`file` null). Printed through the templates, the copybook's
    // source (`sourceName`) reads back to the same text as the printed one
    // when none of its text was printed before its begin node
    // (`sourceFits`), no node printed into it is other than from the source
    // (`changed`) and none comes from another file (`mixed`); a copybook
    // that COPY ... REPLACING changed prefers its source (`preferSource`),
    // and its words print as the source has them (`unreplaced`), so that
    // the REPLACING phrase, printed again, gives the same text once more.
    std::ostream* file = nullptr;
    VString path;
    VString sourceName;
    DovExpr* beginNode = nullptr;  // for messages; null for copybook text without one
    bool sourceFits = false;
    bool preferSource = false;
    bool unreplaced = false;
    bool changed = false;
    bool mixed = false;
    // The files of members printed as the text they are (their COPY
    // statement and end inside one entry or statement of the copybook's
    // text, or of such a member's) whose text was printed into it: no text
    // of another file as `mixed` counts it. Where COPY ... REPLACING
    // changed the copybook, the replacing would apply to their text
    // printed in it, which it never reached; its source, which holds their
    // COPY statements, is written instead, and theirs beside it.
    std::vector<int> nestedText;
    // The file is written as its source file is laid out: with its line end
    // for every newline, and its byte-order mark before the first byte
    // (`markDue` until that is written).
    DovSrcLayout layout;
    bool markDue = false;
    // Blanks and line ends in front of the level's first text are left out
    // (`leadingLayoutDropped`) while nothing is written into the level since
    // it was opened at character count `openedAt`.
    bool leadingLayoutDropped = false;
    std::int64_t openedAt = 0;
};

// Gives `level` the layout of the source file at `path`; the byte-order mark,
// when the source has one, only with `withMark` (a whole file, not a
// fragment of one).
void DovTakeSourceLayout(DovPrintCopyLevel& level, const VString& path, bool withMark);

// A copybook printed in line through the templates, between its enter and
// exit lines: the source-file indexes of its text and of the file that
// includes it (-1 when not known), its name, and the end node of its text
// (null when the member's end is a token among the including file's text).
struct DovInlineMember {
    int file = -1;
    int including = -1;
    VString name;
    const DovExpr* endNode = nullptr;
};

// A copybook file written in this print: the text it holds, and the texts
// that read back right under every COPY statement of it printed so far (the
// text printed under each, or the member's source where that fits), with
// how each of them reads (made when first compared; empty until then), and
// the file read that it was first written for.
struct DovWrittenCopybook {
    VString path;
    std::string written;
    std::vector<std::string> fits;
    std::vector<std::string> readings;
    VString source;
};

// The copybook files written in one print, found by path in time that does
// not grow with their number: a path that is a record's once "." and ".."
// parts and doubled separators are taken out, or, when it names a file that
// exists, the path of the same file (a link, a letter case the file system
// does not tell apart). The first record of a file is the one found.
class DovWrittenCopybooks {
public:
    DovWrittenCopybook* Find(const VString& path);
    // A record of a file now written (its path names it).
    void Add(DovWrittenCopybook record);
    void Clear();

private:
    std::deque<DovWrittenCopybook> records_;  // records stay in place as more come
    std::unordered_map<std::string, DovWrittenCopybook*> byPath_;
    std::map<DovFileIdentity, DovWrittenCopybook*> byFile_;
};

// Counters never wrap: they stop at the largest value of their type.
struct DovPrintState {
    DovPrettyPrinterImpl* printer = nullptr;  // the printer whose pass runs
    DovTokenList* messages = nullptr;         // where printer messages go
    int inUse = 0;                            // 1 while a pass runs
    int debugWord = 0;                        // the printer's debug flags during the pass
    int areaA = 7;                            // 0-based start of area A
    int areaB = 11;                           // 0-based start of area B
    int rightMargin = 72;                     // characters a line holds before column 73
    int g_xs = 0;                             // indentation level
    int g_xpos = 0;                           // characters already on the current line
    int gen_gen = 0;                          // the line holds generated or changed text
    int line_no = 1;                          // line of the current output file, from 1
    std::int64_t charCount = 0;               // characters written since the pass began
    bool genPosnFull = false;                 // a generated position did not fit its word (warned)
    DovTxtPosn last_line_src_posn;            // source position of the text being copied
    char lastChar = 0;                        // the last character handed to PutcLine
    // The text of the next line end written, where copied source text gives
    // it (its source line's own); null: the output level's line end.
    const char* nextLineEnd = nullptr;
    int skipNewline = 0;                      // drop the next newline at the start of a line
    int readerCount = 0;                      // source readers, one per source-file index
    DovSrcFile* readers = nullptr;
    DovSrcFile* currentReader = nullptr;      // the reader on the source line being copied
    VString copyDir;                          // directory for copybook files of the pass
    // The print pass writes copybooks to files of their own (set for its
    // length pass as well, whose measures must follow the same templates).
    bool copybookFiles = false;
    DovPrintCopyLevel copyLevels[kDovPrintCopyLevels];
    int currentLevel = 0;                     // 1 = main output; 0 = measuring only
    VString closedEarly;                      // a copybook closed before its end node, by name
    int closedEarlyFile = -1;                 // and the source-file index of its text, copied to its end
    // Where the including file's text went on and closed it, when known: a
    // COPY statement of the same name from there on is another copy.
    DovTxtPosn closedEarlyAt = DovNullPosn;
    // Tokens printed ahead of the list that holds them, which its print
    // passes over: those a copybook begin node holds in front of its own
    // words, printed before the node (DovPrintCopyNodeLead), and, printed
    // through the templates, a copybook's last comments in front of the
    // first word of the including file (DovPrintCommentsAhead).
    std::vector<const DovToken*> printedAhead;
    // How far DovPrintCommentsAhead has looked through each token list for
    // the comments of each file: the list's first token then, the last
    // token looked at, and every token it went past or stopped at. A later
    // look goes on from there; a look up to a word passed already finds
    // nothing new.
    struct CommentsAheadScan {
        const DovToken* first = nullptr;
        const DovToken* last = nullptr;
        std::unordered_set<const DovToken*> passed;
    };
    std::map<std::pair<const DovTokenList*, int>, CommentsAheadScan> commentsAhead;
    // Printed through the templates into copybook files: the comments the
    // print of their own list has printed, which print no more ahead of a
    // word behind them (a COPY statement read as text among the words of
    // an EXEC block opens its member where the list's print meets it).
    std::unordered_set<const DovToken*> commentsPrintedInPlace;
    std::unordered_set<int> writtenFiles;     // source-file indexes of the copybooks written in this print
    std::vector<int> filesSinceCopyNode;      // files of the tokens printed since the last copybook node
    DovWrittenCopybooks writtenCopybooks;     // the copybook files written in this print
    // The output name without a folder of each copybook source file that
    // COPY statements of the tree reach both through a folder and through
    // the copy library (or a library): written once, under that name.
    std::map<DovFileIdentity, VString> copyOutputNames;
    // The files of the copybook begin nodes and end nodes the length pass
    // met, and, printed through the templates into copybook files, the COPY
    // statements
    // the parse read as text whose member's end node the tree holds, until
    // their member's first word prints them.
    std::vector<std::string> copyBeginFiles, copyEndFiles;
    // The begin nodes the length pass met whose end node it has not met
    // yet, innermost last, and each begin node with the end node of its
    // member's text (the first and the last pairing, where length passes
    // met it more than once).
    std::vector<const DovExpr*> openMembers;
    struct MemberEnd {
        const DovExpr* first = nullptr;
        const DovExpr* last = nullptr;
    };
    std::unordered_map<const DovExpr*, MemberEnd> memberEnds;
    // Printed through the templates with the copybooks in line: the members
    // whose enter line is printed and whose exit line is not, innermost
    // last, and the end nodes whose exit line was printed before them.
    std::vector<DovInlineMember> inlineMembers;
    std::vector<const DovExpr*> inlineEndsPrinted;
    DovFoldedCopies foldedCopies;
    // The statements and tokens looked at to print the COPY statements read
    // as text and the comments ahead of them, over every print of the
    // process: a measure of that work, which the printer itself never reads.
    std::uint64_t readAsTextLooks = 0;
    // Printed through the templates into copybook files: the begin nodes
    // printed ahead of their slot, where the first clause of their member
    // came before the slot in the template's order; their slot prints
    // nothing.
    std::vector<const DovExpr*> beginsAhead;
    // The COPY and REPLACE markers printed in their own slot: none prints
    // again ahead of a later slot.
    std::unordered_set<const DovExpr*> markersPrinted;
    // The entries being printed with their clauses in the order of the
    // text (a COPY statement or a member's end among them): their markers
    // print in their own place, none ahead of its slot.
    std::vector<const DovExpr*> inTextOrder;
    // ... and the lists among their clauses whose elements other clauses
    // were written between (ALTERNATE RECORD KEY, a member holding RECORD
    // KEY, ALTERNATE RECORD KEY): each prints in parts, each part where its
    // first element was written.
    std::vector<DovListParts> listParts;
    bool copybookConflict = false;            // a copybook read differently under two COPY statements
    // The lines of copybook sources whose words print as the source has
    // them, by source-file index, read once a print.
    std::vector<std::pair<int, std::vector<std::string>>> memberLines;
    // The matches (their words, and the number of words of their replacing
    // text) of the tree's REPLACE statements whose replacing text holds the
    // match again, noted once a print through the templates; the word
    // tokens of the tree's leaves then, by range; the word that last
    // printed such a replaced text.
    std::vector<std::pair<std::vector<VString>, std::size_t>> matchedAgain;
    std::vector<const DovToken*> leafWordsByRange;
    const DovToken* replacedAgainWord = nullptr;
    DovTxtPosnRange replacedAgainRange;

    // The stream of the current level, or null (length pass, bad level).
    std::ostream* CurrentStream() const;
    // Sets area A, area B and the right margin for a gen-line-format value.
    void SetLineFormatColumns(int lineFormat);
    // Creates one closed reader per entry of the source-file-name table at
    // the null position; frees them again. No current reader after either.
    void CreateSourceReaders();
    void FreeSourceReaders();
    // Forgets the copybook files, begin and end nodes the length pass met
    // and the members printed in line.
    void ForgetMembers();
};

// The print state of the process.
extern DovPrintState DovPrinting;

// The settings the output layer reads: the current printer's, or the
// defaults when no printer is current.
const DovPrettyPrinter& DovPrintSettings();
// Whether the current printer's debug flag `bit` is on (never without one).
bool DovPrintDebug(int bit);

// A position counts as given when any of its fields is nonzero: line 0,
// column 0 of a file other than the first still names that file.
inline bool DovPosnGiven(const DovTxtPosn& p) { return p.Line() != 0 || p.Column() != 0 || p.FileIndex() != 0; }
// A run of blanks, as the lexer gives it or as a parse kept it.
inline bool DovIsBlankRun(int code) { return code == SEP_SPACE || code == PRESERVED_SPACE; }
// A comment, no word of the text: a comment line, one kept for printing, or
// a word of an SQL "--" comment, which runs to its line's end.
inline bool DovIsComment(int code) { return code == CM_COMMENT || code == CM_PERSISTENT || code == CM_INLINE_COMMENT; }

// Starts a pass of `printer` that reports into `messages`: refused with 41
// while another pass runs, before anything of the caller's is installed
// ("PrettyPrint is already in use" goes to `messages` on `node`, and the
// running pass keeps its printer and message list). Otherwise the printer
// and the list become current, the pass is marked in use and the printer's
// debug flags are copied into the debug word; 0.
int DovBeginPrintPass(DovPrettyPrinterImpl* printer, DovTokenList* messages, DovExpr* node);
// Ends the running pass: frees the source readers, no current reader, the
// in-use mark cleared.
void DovEndPrintPass();

// The character count of the print pass at which the including file goes on
// after a copybook file was closed behind a COPY statement printed through
// its template; -1 when none. Text that comes next on that line, other than
// a blank or a line end, is kept apart from the statement by a blank, so
// that a period or a word that follows does not run into the statement's
// own period (COPY KM.V1 would name another member).
extern std::int64_t DovResumeAfterCopybook;

// Output operations. `mark` is the from-source mark of the node being
// printed (0: generated or changed text); `counting` is nonzero in the
// length pass, in which characters are only measured.
void PrintStr(const char* text, int mark, int counting);
void PrintStr(const VString& text, int mark, int counting);
void PrintChar(char ch, int mark, int counting);
// The 0-based position at which text of indentation level `level` starts.
int IndentPos(int level);
void PutcMargin(char ch, int counting);
// `lineId` allows copying the identification area of the source line.
void PutcLine(char ch, int lineId);
void Putc(char ch);

// The text of a sequence number for columns 73 and up: `format` with its
// first integer conversion filled with `number`. Every other conversion is
// written as it stands, and widths and precisions are held to two digits,
// so that no option value can make the formatting read a missing argument
// or produce a runaway text.
VString DovFormatSequenceNumber(const VString& format, long long number);

// Generated positions (the printer's gen_posn setting): the output offset in
// the low 24 bits of a node's begin and end words, in the byte the column
// (begin word) and the indentation level (end word) at the node's begin.
// DovRecordGenBeg stores them at the current output place; an offset, column
// or level that does not fit leaves both words unset, and the pass warns
// once. DovRecordGenEnd stores the end offset of a node whose begin word is
// set, or unsets it. Neither wraps a value.
void DovRecordGenBeg(DovExpr* node);
void DovRecordGenEnd(DovExpr* node);
// Both words of `node` at the current output place, as DovRecordGenBeg
// stores the begin (an argument printed as nothing).
void DovRecordGenPlace(DovExpr* node);
