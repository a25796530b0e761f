// DovLexer: the COBOL lexer object, its settings, the callbacks through which
// it reaches the parser, and the stack of open input files (the main source,
// COPY and -INC members, EXEC SQL INCLUDE members).
//
// The lexer is a stack of layers, each pulling from the one below and each
// with its own push-back: tokens over text words, over COPY/REPLACE, over raw
// words and separators, over characters, over lines, over the input files.
// This header holds the state of every layer; each layer's operations live in
// a source file of their own.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lbase/fileutil.h"
#include "lbase/message.h"
#include "lbase/txtposn.h"
#include "lbase/vstring.h"
#include "lbase/vstring_list.h"
#include "lexer/line_ends.h"
#include "lexer/src_file.h"
#include "tree/dials.h"
#include "tree/token.h"

class DovExpr;

// Source line formats (the lexer's `lineFormat`).
enum DovLineFormat : int {
    LINE_FORMAT_FIXED = 1,
    LINE_FORMAT_FREE = 2,
    LINE_FORMAT_FSC_FREE = 3,
    LINE_FORMAT_VAR = 4,
};

// Copybook-name case retries (the lexer's `copyNameCase`).
enum DovCopyNameCase : int {
    COPY_NAME_EXACT = 0,
    COPY_NAME_LOWER = 1,
    COPY_NAME_UPPER = 2,
};

// Kind of the main input level; member levels carry the operation code of the
// node that marks their end (STMT_INLINED_COPY_END, STMT_INLINED_INCLUDE_END).
constexpr int kDovMainInputKind = 1;

constexpr int kDovMaxInputLevels = 20;      // main file and nested members
constexpr int kDovLineBufferSize = 256;     // characters of a line kept in the wide formats
constexpr int kDovFixedLineLimit = 72;      // characters kept in the fixed format
constexpr int kDovReadChunk = 8192;         // bytes the line reader takes from a stream at once
constexpr int kDovMaxIfDepth = 10;          // nested $IF levels
constexpr int kDovIfInSkipped = 4;          // $IF state of a $IF met inside a skipped part
constexpr int kDovMaxCopyPath = 1535;       // longest copybook path tried
constexpr int kDovMaxNonnumLiteral = 160;   // bytes of a nonnumeric literal
constexpr int kDovMaxPrefixedLiteral = 320; // bytes of an X'..', N'..' (and so on) literal
constexpr int kDovMaxRawWord = 158;         // characters of a raw or joined text word
constexpr int kDovMaxNumericDigits = 18;    // digits of a numeric literal
constexpr int kDovMaxUserWord = 30;         // characters of a user-defined word
constexpr int kDovMaxUserWordMf = 31;       // the same where MF is among the dialects
constexpr int kDovDefaultCopyMaxMb = 64;    // largest copybook read, in MB
// The largest number a #LINE line may give: the lines after it still have
// room for 2^31 more numbers before the largest line number.
constexpr std::uint32_t kDovMaxLineDirective = 0x7fffffff;

// A line that says where the lines after it come from ("#FILE name" or
// "#LINE n"): it begins in column 1 in every format, and its columns 1 to
// 6 are no sequence area.
// The word alone (its blanks gone with the line's end) is a directive too,
// one that names nothing.
inline bool DovIsPositionDirective(const char* line, int len) {
    return len >= 5 && line[0] == '#' && (len == 5 || line[5] == ' ') &&
           (std::strncmp(line, "#FILE", 5) == 0 || std::strncmp(line, "#LINE", 5) == 0);
}

// The functions through which the lexer reaches its owner (the parser).
struct DovLexerCallbacks {
    // Every diagnostic: severity (MSG_INFO..MSG_TERMINAL), position, text.
    using Message = DovMessageCallback;
    // Each token inside EXEC ... END-EXEC of a subsystem the lexer does not
    // classify; the callback takes the item over.
    using ExecToken = DovExpr* (*)(DovTokenItem* item);
    // Each token of a NOTE paragraph, and null at its end; the lexer deletes
    // the item afterwards.
    using NoteText = int (*)(DovTokenItem* item);
    // A preprocessor-constant name in a $IF operand: the symbol-table element
    // of the name, or null.
    using NameLookup = DovExpr* (*)(const VString& name);
    // The source root into which $SET CONSTANT declares 78-level constants.
    using CurrentRoot = DovExpr* (*)();
    // Line progress: the position of the current input level and a text.
    using Progress = void (*)(const DovTxtPosn& position, const VString& text);
};

// One phrase of a COPY ... REPLACING or a REPLACE statement: the FROM text
// and the TO text as the items read for them (each item's kept tokens are the
// blanks and comments in front of the token).
struct DovReplacePhrase {
    DovReplacePhrase() = default;
    DovReplacePhrase(const DovReplacePhrase&) = delete;
    DovReplacePhrase& operator=(const DovReplacePhrase&) = delete;
    DovReplacePhrase(DovReplacePhrase&& other) noexcept;
    DovReplacePhrase& operator=(DovReplacePhrase&& other) noexcept;
    ~DovReplacePhrase() { Clear(); }
    void Clear();

    std::vector<DovTokenItem*> from;
    std::vector<DovTokenItem*> to;
};

// A set of phrases with the state of matching them against a stream of words:
// the words read ahead while a FROM text is compared, and the replacement
// words still to be delivered. A member's REPLACING phrases live with its
// input level; the phrases of a REPLACE statement apply on top of them to
// everything read until the next REPLACE or REPLACE OFF.
struct DovReplaceStage {
    DovReplaceStage() = default;
    DovReplaceStage(const DovReplaceStage&) = delete;
    DovReplaceStage& operator=(const DovReplaceStage&) = delete;
    ~DovReplaceStage() { Clear(); }
    // Drops the phrases and every item held.
    void Clear();
    void ClearPhrases() {
        phrases.clear();
        index.clear();
        bySecond[0].clear();
        bySecond[1].clear();
        indexDecimalPoint = 0;
        known.clear();
        borders.clear();
        ++wordsEpoch;
    }
    void SetPhrases(std::vector<DovReplacePhrase>&& taken) {
        ClearPhrases();
        phrases = std::move(taken);
    }
    bool Idle() const { return output.empty() && lookahead.empty() && carried.IsEmpty(); }

    std::vector<DovReplacePhrase> phrases;
    // The phrases by the first piece their FROM text is compared by (the
    // first word, up to a comma or semicolon that separates words): its hash
    // and the phrase's number, in that order, so that a word is compared
    // only with the phrases that can match there, in the phrases' order.
    // Made when first needed, again when the decimal point changes.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> index;
    // The same phrases by their first piece's hash, then by the second piece
    // compared: 0 for a FROM text of one piece, 1 and the second piece's hash
    // otherwise; then the phrase's number. [1] where words are cut at the
    // separators, [0] where they are compared whole.
    std::vector<std::tuple<std::uint64_t, std::uint32_t, std::uint64_t, std::uint32_t>> bySecond[2];
    int indexDecimalPoint = 0;  // 0: not made
    // Where MatchPhrase cuts the words it compares (kept for their room).
    std::vector<std::pair<int, int>> fromPieces, wordPieces;
    std::deque<DovTokenItem*> output;     // delivered first: replacement text, words put back
    std::deque<DovTokenItem*> lookahead;  // source words read while comparing, not yet delivered
    DovTokenList carried;                 // kept tokens of replaced words, for the next word out

    // What a FROM text that failed to match showed of the words after the
    // place tried, so that the next tries of the same text do not compare
    // those words again (a long text that fails only near its end would
    // otherwise cost its length at every word). Kept only where every word
    // compared was compared whole.
    struct Known {
        std::uint64_t epoch = 0;   // valid while `wordsEpoch` is this
        std::uint64_t from = 0;    // the text cannot begin at a word before this one
        std::uint32_t agreed = 0;  // at that word, its first `agreed` words are known to match
        bool split = false;        // how words were cut when they were compared
    };
    // Marks that the source words in the lookahead no longer stand where
    // they were counted (a word was cut or put back, the lookahead dropped).
    void WordsMoved() { ++wordsEpoch; }
    std::vector<Known> known;  // by phrase; made when first needed
    // By phrase, made when first needed: for each length k of a start of the
    // FROM text, the length of the longest start that is also an end of
    // those k words, shorter than k.
    std::vector<std::vector<std::uint32_t>> borders;
    std::uint64_t wordsPassed = 0;  // source words taken off the lookahead's front so far
    std::uint64_t wordsEpoch = 1;
};

// One open input level.
class DovInputFile {
public:
    DovInputFile() = default;
    DovInputFile(const DovInputFile&) = delete;
    DovInputFile& operator=(const DovInputFile&) = delete;
    // Closes the stream and drops the pushed-back items.
    ~DovInputFile();

    VString path;               // as opened; a #FILE line names another file here
    VString opened;             // as opened, whatever #FILE lines say
    // The file's device and number, to know it under another name (a
    // member that copies itself); `hasIdentity` false where none was found.
    DovFileIdentity identity;
    bool hasIdentity = false;
    std::ifstream stream;
    // A level read from a text in memory instead of `stream` (SetInputText).
    std::unique_ptr<std::stringbuf> text;
    // Where the line reader takes the level's bytes from.
    std::streambuf* Bytes() { return text ? static_cast<std::streambuf*>(text.get()) : stream.rdbuf(); }
    int kind = kDovMainInputKind;
    DovTxtPosn posn;            // line of the current line; file index of `path`
    std::uint32_t realLine = 0; // the current line's number in the file read, whatever #LINE lines say
    char line[kDovLineBufferSize + 1] = {};
    int lineLen = 0;
    int readIndex = 0;          // the character layer's place in `line`
    // Free format: the line's length as the source has it when a comment
    // mark moved the line right by one column; -1 for a line not moved.
    int unshiftedLen = -1;
    // The one-item slots of the character and separator layers. What a layer
    // read ahead belongs to the level it came from: a member opened meanwhile
    // is read first.
    DovTokenItem* pushBack = nullptr;
    DovTokenItem* sepPushBack = nullptr;
    // The line reader takes the stream's bytes a chunk at a time into
    // `chunk` (made at the first read; the stream itself is unbuffered) and
    // finds the lines there.
    std::unique_ptr<char[]> chunk;
    int chunkPos = 0;
    int chunkLen = 0;
    bool streamDone = false;    // the stream has given its last byte
    // The first chunk has been read: it decided how the file ends its lines
    // and whether a byte-order mark stands in front.
    bool started = false;
    DovLineEndRule lineEndRule = DovLineEndRule::kCarriageReturn;
    bool crHeld = false;        // the chunk before ended in a carriage return that the next byte decides
    int eofPending = 0;         // the last line had no newline; SEP_EOF comes next
    int lastLineEnd = 0;        // column after the last line's last character (the end of the file)
    int ended = 0;              // SEP_EOF has been returned for this level
    bool lineNumbersEnded = false;  // a line after the largest line number was met (and reported)
    // The file index of the file opened (a #FILE line changes the one of
    // `posn`, not this one).
    std::uint32_t fileIndex = 0;
    // The main source read from a pipe, which cannot be read again: its
    // bytes are kept as they are read, and handed on under `fileIndex`
    // when the level closes (DovKeepSourceText), for the readers by position.
    bool keepText = false;
    std::string keptText;
    // A main source from a pipe, and whether its reading stopped at
    // `readLimit`. Its text is kept as that pipe's, which a later naming of
    // the same pipe in the run reads again (it cannot read the pipe).
    bool fromPipe = false;
    DovPipeRead pipeRead;
    // Read from the kept text of a pipe whose reading stopped at the limit:
    // the end of the text is that stop again.
    bool endIsLimit = false;
    // The most bytes read of a level whose size is not known before it is
    // read (a pipe, which may never end); past it the level's reading fails.
    std::uintmax_t readLimit = UINTMAX_MAX;
    std::uintmax_t bytesRead = 0;
    DovReplaceStage* replacing = nullptr;  // the REPLACING phrases of the COPY that opened it
    // The line whose end the character layer last read past, and the
    // comment-entry state (identification division, comment paragraph)
    // before the lines read after it. Telling whether a period at a line's
    // end is a separator reads the next lines: a member whose COPY ends
    // there is read in the state before them, and the state they left comes
    // back at the member's end.
    std::uint32_t aheadFromLine = 0;
    int aheadIdDivision = 1;
    int aheadCommentEntry = 0;
    bool stateAfterMember = false;
    int afterIdDivision = 0;
    int afterCommentEntry = 0;
};

class DovLexer {
public:
    DovLexer(DovLexerCallbacks::Message message, DovLexerCallbacks::ExecToken execToken,
             DovLexerCallbacks::NoteText noteText, DovLexerCallbacks::NameLookup nameLookup,
             DovLexerCallbacks::CurrentRoot currentRoot);
    // Refused: builds an empty lexer and reports a terminal message.
    DovLexer(const DovLexer&);
    DovLexer& operator=(const DovLexer&) = delete;
    ~DovLexer();

    // Prepares for the next source: applies the excluded keywords, clears the
    // state of every layer and closes any level still open.
    void Reset();

    // Opens the main source as level 1. 0, or 11 when it cannot be opened or
    // a level is still open.
    int SetInput(const char* fileName);
    // Opens `text` as the main source, a file of that text named `name`
    // that stands nowhere: its positions name no file of the source-file
    // table (file index 0). 0, or 11 when a level is still open.
    int SetInputText(const VString& name, const std::string& text);
    // Closes every open level and clears the error flag.
    void CloseInput();
    // Opens `name` as a new level of `kind`: the main file as given, a member
    // through the copybook directories and suffixes, `written` (the name as
    // the program spells it, when that differs from `name`, the name as the
    // lexer reads it) tried first. `path` receives the path opened. False
    // when nothing was opened (reported, except when members are not to be
    // inlined): at `at`, the statement that names the member, when it is
    // given, else at the current level's position.
    bool PushInput(const VString& name, int kind, VString& path, const DovTxtPosn& at = DovNullPosn,
                   const VString& written = VString());
    // Closes the current level; returns its kind and the path it was opened
    // as in `name` (not the name a #FILE line gave it). The
    // main level is closed only with `popMain` set; otherwise, and when no
    // level is open, nothing changes and the result is 1.
    int PopInput(bool popMain, VString& name);

    // The line reader: reads the next line of the current level into its
    // buffer and returns 0 (an ordinary line), SEP_EOF, CM_BLANK_LINE,
    // CM_COMMENT or CM_LIBR_INC.
    int GetLine();
    // Characters of a line the reader keeps in the current line format.
    int LineLimit() const { return lineFormat == LINE_FORMAT_FIXED ? kDovFixedLineLimit : kDovLineBufferSize; }

    // Directive operands, read from the current line from `index` on.
    // The next word (upper-cased outside quotes); 0, or 2 when there is none.
    int GetDirectiveWord(VString& word, int& index);
    // A $IF operand: a number, a literal or a constant name. `defined` is 0
    // for an unknown name, whose text is then empty. 0, or 2 on a bad word.
    int GetDirectiveOperand(VString& text, VString& name, int& defined, int& isNumber, long long& number,
                            int& index);
    // Declares a 78-level constant from NAME"text", NAME'text' or NAME(number)
    // into `root`. 0, or 2 after a message.
    int SetPreprocessorConstant(const VString& text, DovExpr* root);

    // --- Character layer ----------------------------------------------------
    // The next character of the current level as an item (code 0..255), a
    // SEP_SPACE for a line break, SEP_EOF at the end of the level, or
    // SEP_COPY_INC after a -INC line. Every item carries the comments and
    // blank lines met before it.
    DovTokenItem* GetCharAB();
    // One item back into the current level's slot.
    void UnGetCharAB(DovTokenItem* item);
    // Peeks at the next item: when it ends a separator (a blank, a line break,
    // the end, a COPY marker or "=="), `token` gets `code`.
    void SetCodeIfSepFollows(DovToken* token, int code);
    // One item back into the separator layer's slot of the current level.
    void UnGetSepOrChar(DovTokenItem* item);

    // --- Separators, literals and raw words -------------------------------
    // A separator, a whole nonnumeric literal, a COPY marker or one
    // (upper-cased) character.
    DovTokenItem* GetSepOrChar();
    // The same inside a word whose last character is a name's: a literal
    // prefix letter there is a character of the word.
    DovTokenItem* GetSepOrChar(bool inName);
    // A separator or literal as above, or a character-string word.
    DovTokenItem* GetRawTextWord();
    // The next raw word that is no blank; the blanks go into its kept list.
    DovTokenItem* GetSpaceCollapsedRawTextWord();
    void UnGetSpaceCollapsedRawTextWord(DovTokenItem* item);

    // --- COPY and REPLACE ------------------------------------------------------
    // The words above COPY, REPLACE, EXEC SQL INCLUDE and -INC: statements
    // become marker tokens with a pending node, members are read in line.
    DovTokenItem* GetCopylessTextWord();
    void UnGetCopylessTextWord(DovTokenItem* item);
    // The words with the REPLACING phrases of the current member and the
    // REPLACE phrases in force applied.
    DovTokenItem* GetRpldTextWord();
    // Puts a word back in front of what GetRpldTextWord delivers next; it
    // is not matched again.
    void UngetRpldTextWord(DovTokenItem* item);
    // The next word that is no blank, comma, semicolon or comment, read
    // without replacing; a COPY met there is reported and skipped. Where
    // separators need no space after them, a comma or semicolon inside the
    // word separates it as a blank would (COPY X;. and XX,BY), unless
    // `asText`: pseudo-text and the parenthesised parts of an operand are
    // compared with the library text word for word as they stand.
    DovTokenItem* GetCopylessWordSkippingCopy(bool asText = false);
    // The word `item` cut at the commas and semicolons that separate
    // statement words: those in front of its first character string go to
    // `kept`, as separators, and what follows the first one after it is read
    // again as the next word. Null when the word holds nothing else.
    DovTokenItem* SplitAtSeparators(DovTokenItem* item, DovTokenList& kept);
    DovTokenItem* SplitGluedStatementWord(DovTokenItem* item);
    bool IsStatementSeparator(char c) const {
        return c == ';' || (c == ',' && decimalPoint != ',');
    }
    // Reads one operand of a REPLACING or REPLACE phrase starting at
    // `first`: ==pseudo-text==, or a word or literal with OF/IN qualifiers
    // and its parenthesised parts (subscripts, a reference modifier), or a
    // function reference (FUNCTION, the name, its parenthesised parts). The
    // items go to `text`, display copies to the tree node `operand`.
    // Returns the item after the operand.
    DovTokenItem* ReadReplacingOperand(DovTokenItem* first, std::vector<DovTokenItem*>& text, DovExpr*& operand);
    // Stores one operand item in `text` and a display copy in the
    // COPY_TOKEN_LIST `list` (made when null).
    void AddOperandToken(DovTokenItem* item, std::vector<DovTokenItem*>& text, DovExpr*& list);
    // Ends the phrases of the REPLACE statement in force.
    void ClearReplacingPhrases();
    // The member name of a COPY as a node that takes the item: a DovStrConst
    // for a literal, else a DovCharString.
    static DovExpr* MakeCopyNameNode(DovTokenItem* item);
    // The node that goes with a marker token just delivered, taken from the
    // lexer: the pending COPY, INCLUDE or -INC node for SEP_UNINLINED_COPY,
    // SEP_INLINED_COPY and SEP_COPY_INC, the COPY-end node for SEP_COPY_EOF,
    // the pending REPLACE node for SEP_REPLACE, or the node kept with a
    // marker read ahead inside EXEC. Null when none is pending.
    // A node left pending is the lexer's: it deletes it when it makes the
    // next one of its kind (a marker's read ahead, with the next token), and
    // on Reset.
    DovExpr* TakeMarkerNode(int code);
    // The begins of members that went into the words of an EXEC SQL
    // INCLUDE (a COPY statement between its words) and whose ends were not
    // read there: each such end is delivered later as a marker, which goes
    // into the text as well. The parser takes them before the marker read
    // with them (TakeFoldedBegins).
    struct FoldedBegin {
        std::int32_t serial;  // the begin node's serial number
        int level;
        VString file;
    };
    bool HasFoldedBegins() const { return !foldedBegins.empty(); }
    std::vector<FoldedBegin> TakeFoldedBegins() { return std::exchange(foldedBegins, {}); }

    // --- Text words and tokens ----------------------------------------------
    // Character strings that touch joined into one word (a picture string
    // with its parentheses after PIC).
    DovTokenItem* GetTextWord();
    // Words split at operator characters where separators need no space,
    // and inside EXEC SQL.
    DovTokenItem* GetBrokenTextWord();
    // Whether the word breaks before `c` (followed by c[1]).
    bool IsWordBreak(const char* c) const;
    bool IsFragmentBreak(const char* word, int at, int length) const;
    // The next token for the grammar; the caller owns the item.
    DovTokenItem* GetToken();
    // One token back; the next GetToken returns it.
    void UnGetToken(DovTokenItem* item);
    // Counts the token's line in codeLines when no earlier token of that
    // file counted it (markers and the end of input count no line).
    void CountCodeLine(const DovToken* token);

    // Position of the current level (null when none is open).
    DovTxtPosn CurrentPosn() const { return current ? current->posn : DovNullPosn; }
    // Sends a diagnostic to the message callback.
    void Report(int severity, const DovTxtPosn& posn, const VString& text);

    // --- Settings, written by the parser before Reset -------------------
    DovDials dials;
    int lineFormat = LINE_FORMAT_FIXED;
    int progidComments = 0;       // text after the PROGRAM-ID name is a comment
    int sepSpaceRequired = 1;     // 0: a comma breaks a word unless it is the decimal point
    int sqlSwitch = 0;            // classify EXEC SQL
    int cicsSwitch = 0;           // classify EXEC CICS
    VStringArray excludedKeywords{100};
    int copyInline = 1;           // 0: COPY members are not opened
    int oldCopy = 0;              // read by the parser's token adapter
    int copyNameCase = COPY_NAME_LOWER;
    int copyMaxMb = kDovDefaultCopyMaxMb;  // larger copybooks are not read; 0: no limit
    VStringArray copyDirs{12};    // starting with "."
    VStringArray copySuffixes{10};// starting with ".cpy"; Reset makes the bare name the last try
    // Per-layer trace bits: 0x01 tokens, 0x02 preprocessor constants and $IF
    // operands, 0x04 REPLACING phrases, 0x08 NOTE and EXEC tokens, 0x10 word
    // layers, 0x20 the character layer.
    int traceFlags = 0;
    // Plain words come straight from the line while the layers below the
    // COPY layer hold nothing (LineWord); false makes every word take the
    // layers' own way, for tests that compare the two.
    bool lineWords = true;
    DovLexerCallbacks::Progress progress = nullptr;
    int progressInterval = 100;

    // --- Callbacks -------------------------------------------------------
    DovLexerCallbacks::Message messageCallback = nullptr;
    DovLexerCallbacks::ExecToken execTokenCallback = nullptr;
    DovLexerCallbacks::NoteText noteTextCallback = nullptr;
    DovLexerCallbacks::NameLookup nameLookupCallback = nullptr;
    DovLexerCallbacks::CurrentRoot currentRootCallback = nullptr;

    // --- Run state, cleared by Reset --------------------------------------
    // Switched by the grammar between tokens.
    int reservedCheck = 1;        // reserved words are recognised
    int extraKeywords = 0;        // words flagged as extra keywords count as reserved
    int intrinsicNames = 0;       // the next word names an intrinsic function
    int debuggingLines = 0;       // 1: 'D' lines are compiled (WITH DEBUGGING MODE)
    int decimalPoint = '.';       // ',' after DECIMAL-POINT IS COMMA

    // Modes that follow from the tokens themselves, so that a word gets the
    // same class however far ahead of the grammar it is read. Each is set by
    // the token that opens it (FollowModes) and read by the classification
    // of the words after it.
    struct TokenModes {
        int functionName = 0;     // the word after FUNCTION names an intrinsic function
        int programName = 0;      // PROGRAM-ID [.] seen: the next word is no reserved word
        int decimalPoint = 0;     // DECIMAL-POINT [IS] seen: COMMA makes ',' the decimal point
        int recordingMode = 0;    // RECORDING [MODE] [IS] seen: the mode word may be an extra keyword
        int procedure = 0;        // inside a PROCEDURE DIVISION
        int acceptDisplay = 0;    // inside an ACCEPT or DISPLAY statement: extra keywords count
        int cicsWords = 0;        // words of the current EXEC CICS command so far
        int cicsAssign = 0;       // inside EXEC CICS ASSIGN
        int cicsParens = 0;       // open parentheses inside EXEC CICS
    } modes;

    // Statistics, read by the parser after the parse.
    int tokensReturned = 0;
    int linesRead = 0;
    int lineWordsTaken = 0;       // words that LineWord took from the line
    // Lines of any source file (main file and copybooks) that hold at least
    // one token handed out by GetToken, and per file index the last line
    // counted.
    int codeLines = 0;
    std::vector<std::uint32_t> codeLineMarks;
    // Set by a layer that gives up; makes the parse fail.
    int errorFlag = 0;

    // Line reader.
    int optionsLinesAllowed = 1;  // CBL/PROCESS lines still accepted
    int commentEntry = 0;         // inside an identification comment paragraph
    int idDivision = 1;           // the lines are in an IDENTIFICATION DIVISION
    int ifDepth = 0;              // $IF stack: 3 true part, 2 false part,
    int ifStates[kDovMaxIfDepth] = {};  // 1 ELSE of a false $IF, 0 ELSE of a true $IF

    // Character layer.
    DovTokenList pendingComments; // comments and blank lines waiting for the next item
    int lineSeen = 0;             // an ordinary line has been read
    DovTxtPosn continuedAt;       // the first character of the latest continuation line
    int lastIndicatorReported = 0;

    // Separators, literals and raw words.
    int openLiteralDelim = 0;     // ' or " of a literal left open at the end of a line
    int keepWordCase = 0;         // words keep their letters' case (while a member's name is read)
    std::vector<DovTokenItem*> collapsedStack;  // pushed-back space-collapsed words, last on top
    // Where the space-collapsed words stand towards a picture string: none,
    // after PIC or PICTURE (IS may follow), or inside it (the words that
    // touch the one after PIC). Its words are marked (inPictureString).
    enum class PictureWords : std::uint8_t { kNone, kNext, kInside };
    PictureWords pictureWords = PictureWords::kNone;
    void MarkPictureWord(DovTokenItem* word, bool touches);

    // COPY and REPLACE.
    DovReplaceStage replaceStage; // the phrases of the REPLACE statement in force
    int replaceSuspended = 0;     // COPY and REPLACE statements are read without replacing
    // The FROM texts compared with the words that follow, each counted once
    // (the work of replacing, for a look at how it grows).
    std::uint64_t phraseTries = 0;
    std::uint64_t phraseWordCompares = 0;  // words of FROM texts compared with source words
    DovTokenItem* copylessPushBack = nullptr;
    // The last word read fresh by GetCopylessTextWord was REPLACE, passed on
    // as a word because an EXEC block was open: read ahead (to see whether
    // it touches the END-EXEC before it) and handed back, it is a REPLACE
    // statement when it is taken again after the block.
    bool replaceReadInExec = false;
    DovTokenList copyCarried;     // the words of a dropped statement, for the next item
    int copyRecognition = 1;      // the word COPY starts a COPY statement
    // Statement nodes handed to the parser's token adapter (TakeMarkerNode).
    DovExpr* pendingCopy = nullptr;
    DovExpr* pendingInclude = nullptr;
    DovExpr* pendingInc = nullptr;
    DovExpr* copyEndNode = nullptr;
    DovExpr* pendingReplace = nullptr;

    // Text words and tokens.
    DovTokenItem* tokenPushBack = nullptr;
    // Items read ahead inside EXEC, not yet classified: to see the word
    // after ADDRESS or LENGTH in EXEC CICS, and the subsystem word after a
    // COPY or REPLACE statement or a member's end that follows EXEC. The
    // token layer takes them before reading on. A marker among them keeps its node (taken from its pending field,
    // which the next marker of its kind would fill) until it is delivered;
    // then the node waits in `aheadMarkerNode` for TakeMarkerNode, which
    // takes it before any pending field (`aheadMarkerDelivered`: the item
    // last taken came from here; TakeAheadWord, DropAheadMarkerNode).
    struct AheadWord {
        DovTokenItem* item;
        DovExpr* node;
    };
    std::deque<AheadWord> execAhead;
    DovExpr* aheadMarkerNode = nullptr;
    bool aheadMarkerDelivered = false;
    int execState = 0;            // 0 outside EXEC, 1 after EXEC, 2 after the subsystem word
    int execSql = 0;
    // Inside EXEC SQL: the line of an SQL "--" comment whose words are still
    // coming (null when none).
    DovTxtPosn sqlCommentAt;
    // Inside EXEC SQL: the last token ends an operand (a name, a literal, a
    // closing parenthesis), so a sign that follows is an operator.
    int sqlOperandEnd = 0;
    int execCics = 0;
    int noteState = 0;
    // Inside NOTE: the end of the first token of the paragraph's latest line;
    // a token on another line hands a newline to the NOTE-text callback.
    DovTxtPosn noteEnd;
    int picSeen = 0;
    VString brokenWord;           // the word being split at operator characters
    int brokenIndex = 0;
    bool brokenAtOperators = false;  // false: the word is split at its inner periods only
    DovTxtPosn brokenBeg, brokenEnd;
    // A word being split whose last part stands on a continuation line: the
    // offset in the word where that part begins, and its first character's
    // place; -1 when the word stands on one line (or the place is unknown).
    int brokenSplit = -1;
    DovTxtPosn brokenSplitAt;

    // --- Input files -------------------------------------------------------
    DovInputFile* inputs[kDovMaxInputLevels] = {};
    int inputLevel = 0;           // open levels; 0 when no file is open
    DovInputFile* current = nullptr;

private:
    void Init();
    void DropLayerState();
    void DropPendingNodes();
    // Prints the label and the item when `bit` is set in the trace flags.
    void Trace(int bit, const char* label, const DovTokenItem* item) const {
        if (traceFlags & bit) PrintTrace(label, item);
    }
    static void PrintTrace(const char* label, const DovTokenItem* item);
    // The one-item push-back slots of the layers: TakeSlot empties the slot
    // and returns what it held (null when nothing); PutSlot fills it, an item
    // already waiting there being lost with the terminal `message`.
    static DovTokenItem* TakeSlot(DovTokenItem*& slot) {
        DovTokenItem* item = slot;
        slot = nullptr;
        return item;
    }
    void PutSlot(DovTokenItem*& slot, DovTokenItem* item, const char* message) {
        if (slot) LoseSlot(slot, item, message);
        slot = item;
    }
    // The terminal message for an item lost from a full slot, and its end.
    void LoseSlot(DovTokenItem*& slot, DovTokenItem* item, const char* message);

    // Character layer helpers.
    DovTokenItem* NewItem(int code, const DovTxtPosn& beg, const DovTxtPosn& end);
    DovTokenItem* TakePendingComments(DovTokenItem* item);
    DovTokenItem* StartLine(DovInputFile* in);
    void AppendCommentLine(DovInputFile* in, int code);
    DovTokenItem* IncLine(DovInputFile* in);

    // Separator layer helpers.
    DovTokenItem* ReadLiteral(DovTokenItem* lit, int prefix, DovTokenItem* delimItem);
    DovTokenItem* FloatingComment(DovTokenItem* first, const char* mark);
    // Joins the blanks and line breaks that follow into the SEP_SPACE `item`.
    void BlankRun(DovTokenItem* item);
    // The next replaced word (GetRpldTextWord) taken from the current line
    // in one go, exactly as the replacing, space-collapsing and raw-word
    // layers would deliver it: the blank run before it in its kept list, the
    // separator after it in the separator slot; asked only while the
    // replacing stages pass (StagesPass). Null unless the layers below are
    // idle (nothing pushed back but a blank run or a line break, no comment
    // waiting, no trace) and the line goes on with a character that starts
    // a plain word; only a blank run may then have been read, and it waits
    // in the separator slot.
    DovTokenItem* LineWord();
    // The raw-word layer's word from its item and first `size` characters
    // in `text` (room for kDovMaxRawWord + 1) on.
    DovTokenItem* RawWordRest(DovTokenItem* item, char* text, int size);
    // Whether a REPLACING or REPLACE phrase in force replaces the separator
    // `code` (SEP_COMMA, SEP_SEMI), which then counts as a word.
    bool PhraseReplaces(int code) const;

    // COPY and REPLACE helpers.
    DovTokenItem* StageGet(DovReplaceStage& stage, bool memberStage);
    // The number of source words that FROM text `from` matches at the front
    // of the stage's lookahead (read further as needed), 0 when it does not
    // match. A word it ends inside is cut there: its rest goes on as the
    // next word.
    // The first `agreed` words of the text are known to match there already.
    // `whole`, when given, is set to the number of words of the text that
    // matched before it failed, or 0 where a word was compared as pieces.
    std::size_t MatchPhrase(DovReplaceStage& stage, const std::vector<DovTokenItem*>& from, bool memberStage,
                            std::size_t agreed = 0, std::size_t* whole = nullptr);
    // Tries phrase `p` at the front of the stage's lookahead, skipping the
    // places and words that an earlier failed try of it has ruled out.
    std::size_t TryPhrase(DovReplaceStage& stage, std::uint32_t p, bool memberStage);
    // Keeps, for phrase `p`, where it can begin next and how many of its
    // words are known to match there, after it matched `whole` words and
    // failed.
    [[gnu::noinline, gnu::cold]] void KeepFailedTry(DovReplaceStage& stage, std::uint32_t p, std::size_t whole,
                                                   std::uint64_t epoch, bool split);
    // The hash of the first piece `token` is compared by where words are cut
    // at the separators (ComparedPieces), with its code: two tokens whose
    // first pieces differ never match, whether the cut is made or not.
    std::uint64_t FirstPieceKey(int code, const char* text, int length) const;
    std::uint64_t FirstPieceKey(const DovToken* token) const;
    // The stage's index, made for the decimal point in force.
    void IndexPhrases(DovReplaceStage& stage) const;
    void ComparedPieces(const DovToken* token, std::vector<std::pair<int, int>>& pieces) const {
        ComparedPieces(token, pieces, SplitsWords());
    }
    void ComparedPieces(const DovToken* token, std::vector<std::pair<int, int>>& pieces, bool split) const;
    // Whether words are cut at the separators where they are compared.
    bool SplitsWords() const { return sepSpaceRequired == 0 && !execState; }
    // The hash of the second piece compared of the words `first`, `next`
    // (null: none follows), words cut or not; false when there is none.
    bool SecondPieceKey(const DovToken* first, const DovToken* next, bool split, std::uint64_t& key,
                        std::vector<std::pair<int, int>>& pieces) const;
    // The word `item` ends at offset `cut`; returned, the word from offset
    // `rest` on, the separators between them in front of it.
    DovTokenItem* CutWord(DovTokenItem* item, int cut, int rest);
    // Where a phrase's FROM text may begin at a later piece of `item`'s
    // word, the word is cut after its first piece and the rest returned;
    // null otherwise.
    DovTokenItem* RestWherePhraseStarts(DovReplaceStage& stage, DovTokenItem* item);
    // Whether the replacing stages hand every word on as it comes: no phrase
    // at work, nothing held, no trace of the word layers. GetRpldTextWord
    // then reads the space-collapsing layer itself.
    bool StagesPass() const {
        return !(traceFlags & 0x10) && StagePasses(&replaceStage) && (!current || StagePasses(current->replacing));
    }
    bool StagePasses(const DovReplaceStage* stage) const {
        return !stage || (stage->Idle() && (stage->phrases.empty() || replaceSuspended));
    }
    DovTokenItem* StageSource(bool memberStage);
    bool IsBarrier(const DovTokenItem* item) const;
    DovTokenItem* MemberEnd(DovTokenItem* item);
    DovTokenItem* CopyStatement(DovTokenItem* copyItem);
    DovTokenItem* ReplaceStatement(DovTokenItem* replaceItem);
    DovTokenItem* ExecSqlInclude(DovTokenItem* execItem);
    struct HeldMarker {
        DovTokenItem* item;
        DovExpr* node;
    };
    DovTokenItem* ExecWordPastCopy(std::vector<DovTokenItem*>& read, std::vector<HeldMarker>& held, int floor);
    void FoldMarker(DovTokenItem* marker, DovExpr* node, DovTokenList& kept);
    // The markers of COPY statements read past EXEC for an EXEC SQL
    // INCLUDE that was none, read again in order: each gets its node back
    // as pending when it comes.
    std::vector<HeldMarker> execHeldMarkers;
    std::vector<FoldedBegin> foldedBegins;
    // A REPLACE statement's text is the text after COPY statements are
    // done: a FROM text is compared across a COPY statement and across the
    // end of a member. While a match is under way the COPY statement that
    // the words reach is read there (OpensInLine) and its marker, or the
    // member end's, stands among the words read ahead (MarkerInText); it
    // is delivered as it is, its node held in `textHeldMarkers` until then.
    bool OpensInLine(const DovTokenItem* item) const;
    bool MarkerInText(const DovTokenItem* item) const;
    bool HeldInText(const DovTokenItem* item) const;
    void ReadCopyInText(DovReplaceStage& stage);
    std::vector<HeldMarker> textHeldMarkers;
    bool TakeHeldMarker(DovTokenItem* item);
    DovTokenItem* IncMember(DovTokenItem* item);
    DovTokenItem* ReadPhrases(DovTokenItem* item, DovExpr*& list, std::vector<DovReplacePhrase>& phrases,
                              bool isReplace, bool& failed);
    void DropStatement(DovExpr* node, DovTokenItem* offending, DovTokenList& before);
    void UnreadWord(DovTokenItem* item);
    VString MemberName(const DovTokenItem* item);
    DovTokenItem* NewMarker(int code, const DovTxtPosn& beg, const DovTxtPosn& end, DovTokenList& before);
    bool EnterMember(DovExpr* node, const VString& name, int endKind, std::uint32_t endLine,
                     const VString& written = VString());
    DovTokenItem* ReadMemberName(VString& written, bool pastCopy = false);
    DovTokenItem* IncludeWordPastCopy();
    // The input level of the main file: a member's end comes at any level above.
    static constexpr int kMainLevel = 1;
    void SetPending(DovExpr*& field, DovExpr* node);
    // The node of a marker of `code` just read, taken from its pending
    // field; null when none is pending.
    DovExpr* TakePendingNode(int code);
    // The first of the words read ahead inside EXEC; its node (or none)
    // becomes the one TakeMarkerNode gives.
    DovTokenItem* TakeAheadWord();
    // Drops the node of a word read ahead that no one took.
    void DropAheadMarkerNode();

    // Text-word layer helpers.
    bool NextFragment(int& offset, int& length, DovTokenList& skipped);
    DovTxtPosnRange FragmentRange(int offset, int length) const;
    void FindBrokenSplit();

    // Token layer helpers.
    void EndExec();
    // Moves the token modes on past a token that GetToken returns.
    void FollowModes(int code);
    void ClassifyWord(DovToken* token);
    bool ExecWord(DovTokenItem* item, DovTokenList& carried);
    bool NoteWord(DovTokenItem*& item);
    void PlainWord(DovTokenItem* item);
    bool SqlComment(DovTokenItem* item, DovTokenList& carried);
    bool ClassifySql(DovTokenItem* item, DovTokenList& carried);
    bool ClassifySqlWord(DovTokenItem* item, DovTokenList& carried);
    bool ClassifyCics(DovTokenItem* item, DovTokenList& carried);
    bool NextIsOf();
    // The first item past the items just read: read ahead as far as needed,
    // past blanks, COPY and REPLACE statements and members' ends, and past
    // commas when `pastCommas`.
    const DovToken& WordAhead(bool pastCommas);
    // Whether the subsystem word that a marker just read after EXEC stands
    // before is neither SQL nor CICS (where these are read), nor END-EXEC or
    // the end of the input. The marker's node, still pending when the marker
    // was read fresh, waits for TakeMarkerNode as a marker read ahead does.
    bool OtherSubsystemAhead(int markerCode);
    int NumberCode(DovToken* token, bool longRunIsWord, int intCode, int realCode);
    void CheckDigits(const DovToken* token, int digits);
    bool LegalWord(DovToken* token, bool sql);
    bool Has(int dialect) const { return DovDialsLevel(dials, dialect) != 0; }
    // Whether the raw-word layer leaves the letters of a word as written.
    bool KeepWordCase() const { return keepWordCase || (execState && Has(DIAL_NET)); }
    bool OpenMember(DovInputFile* in, const VString& name, const VString& written, VString& path,
                    const DovTxtPosn& at);
    bool TryOpen(DovInputFile* in, const VString& path, DovSourceAccess access, std::string& text);
    // The most read of a source whose size only reading tells: the copybook
    // limit, or without one the readers' own.
    std::uintmax_t UnsizedSourceLimit() const {
        return copyMaxMb > 0 ? static_cast<std::uintmax_t>(copyMaxMb) * 1024u * 1024u : kDovMaxUnsizedFile;
    }

    // Line reader helpers.
    int ReadPhysicalLine(DovInputFile* in);
    int ClassifyLine(DovInputFile* in);
    bool CommentEntryLine(DovInputFile* in, const char* upper, int wordLen, int wordStart, int wordEnd);
    bool DirectingLine(const char* upper, int wordLen);
    int DollarDirective(DovInputFile* in, const VString& word, int wordEnd);
    void DollarIf(int index);
    void MakeComment(DovInputFile* in);
    void DeclareConstant(DovExpr* root, const VString& name, const VString& image, bool isString,
                         long long value);
};

// Whether a token stands for a COPY, INCLUDE or REPLACE statement or a
// member's end (SEP_UNINLINED_COPY to SEP_REPLACE). Such a marker stands
// outside the text that the words around it make: no reading of a word by
// the word before or after it counts it.
static_assert(SEP_INLINED_COPY == SEP_UNINLINED_COPY + 1 && SEP_COPY_INC == SEP_UNINLINED_COPY + 2 &&
                  SEP_COPY_EOF == SEP_UNINLINED_COPY + 3 && SEP_REPLACE == SEP_UNINLINED_COPY + 4,
              "the marker codes are no longer one run");
inline bool DovIsMarkerToken(int code) { return code >= SEP_UNINLINED_COPY && code <= SEP_REPLACE; }

// Whether a word's image is `text`: the length first, then the characters
// (a word never holds a NUL: the line reader turns them into blanks). Asked
// of every word for the few words that start statements and blocks.
template <std::size_t N>
inline bool DovIsWordImage(const VString& image, const char (&text)[N]) {
    return image.Len() == static_cast<int>(N - 1) && std::memcmp(image.CStr(), text, N - 1) == 0;
}

// The value of a nonnumeric literal image: an optional prefix (B, G, H, N or
// X, either case) skipped, the characters between the delimiters, a doubled
// delimiter standing for one. A malformed image is reported through
// `message` (when given) at `posn`; the value is then what could be read.
VString DovNonnumLiteralValue(DovMessageCallback message, const VString& image, const DovTxtPosn& posn);

// The value of a preprocessor constant from what the name lookup found (the
// name's symbol-table element): true for a 78-level constant with an integer
// value (`isNumber` 1, `text` its digits) or a string value (`text` the
// string); false for anything else.
bool DovPreprocessorConstantValue(DovExpr* element, VString& text, int& isNumber, long long& number);
