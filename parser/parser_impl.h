// DovParserImpl: the working parser. Parse turns one COBOL source file into
// a program tree: it configures and feeds its embedded lexer, runs the
// grammar (installed through parser/hooks.h), finishes the source, marks the
// tree, computes the data layout and classifies the messages.
//
// Grammar actions and lexer callbacks hold no parser of their own: they
// reach the one parser inside Parse through WorkingParser.
//
// The members are defined in these files of parser/:
//   options.cpp        DovParser (parser/options.h)
//   parse_run.cpp      constructors, Parse and its helpers, WorkingParser
//   error_nodes.cpp    ParserError, syntax errors and error nodes
//   token_adapter.cpp  yylex, RdcPosn, TokenExpr, EXEC and NOTE collectors
//   copy_markers.cpp   the places of COPY markers in the procedure division
//   programs.cpp       source root, program stack, procedure structure
//   symbols.cpp        FindNameInProg, SymTabDefine, SymTabQualResolve
//   data_entries.cpp   CheckLevelNumber, AddDataEntry, PlaceDataEntry
//   clauses.cpp        clause holders and the CICS option table
//   data_layout.cpp    lengths and offsets (parser/data_layout.h)
//   data_map.cpp       the data map listing
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lexer/lexer_object.h"
#include "parser/grammar_types.h"
#include "parser/options.h"
#include "tree/expr.h"
#include "tree/named.h"
#include "tree/token.h"

// Program stack: the source root and up to 19 nested programs.
constexpr int kDovMaxProgramLevels = 20;
// Level stack of the data entries of one record.
constexpr int kDovMaxDataLevels = 50;

// One level of a record being built: its effective level (66 counts as 2,
// 77 as 1) and its holder node.
struct DovDataLevel {
    int level = 0;
    DovExpr* holder = nullptr;
};

// A COPY, EXEC SQL INCLUDE or REPLACE marker of the procedure division, from
// the token adapter's reading of it to the place it takes (copy_markers.cpp).
struct DovCopyMarker {
    enum State : std::uint8_t {
        kHeld,       // read inside a sentence: a placeholder token stands for it in the text
        kDelivered,  // given to the grammar, which has not placed it yet
        kPlaced,     // a statement or a procedure element of the tree
        kFolded,     // its words went into the text, or nothing more is known of it
    };
    DovExpr* node = nullptr;          // the marker's node, while held, delivered or placed
    DovToken* placeholder = nullptr;  // while held: the token standing for it
    const DovToken* next = nullptr;   // placed: the first token after its words
    std::uint32_t before = 0;         // grammar index of the token read before it
    std::uint32_t after = 0;          // of the token read after it; 0 until that is read
    int partner = -1;                 // the record of the other end of its member
    int sameNodeBefore = -1;          // delivered: the latest delivered record of the same node before it
    int level = -1;                   // a member end's nesting level
    State state = kHeld;
    bool begin = false;               // a member's begin
    bool end = false;                 // a member's end
    bool inToken = false;             // read between the two words of a keyword pair
    bool mustFold = false;            // the other end of its member went into the text
    bool inErrorText = false;         // an end placed in a syntax error's text, still paired
    bool stray = false;               // held where no procedure element took its placeholder
};

// An item the token adapter read ahead of the one it delivers, with the node
// of a marker, taken from the lexer as the marker was read.
struct DovAheadItem {
    DovTokenItem* item = nullptr;
    DovExpr* marker = nullptr;
};

class DovParserImpl : public DovParser {
public:
    // Default options, no root, the lexer built with the parser's callbacks.
    DovParserImpl();
    // The same with the options of `options` (not its option table).
    explicit DovParserImpl(const DovParser& options);
    DovParserImpl(const DovParserImpl& other) : DovParserImpl(static_cast<const DovParser&>(other)) {}
    // Copies the options and resets the parse state; the lexer stays.
    DovParserImpl& operator=(const DovParser& options);
    DovParserImpl& operator=(const DovParserImpl& other) { return *this = static_cast<const DovParser&>(other); }
    ~DovParserImpl() override;

    // Parses `fileName`. Status: 0 parsed, no warning or error in the list
    // (also lex-only mode); 1 the list holds a warning and no error; 2 it
    // holds an error; 3 the grammar failed, no tree; 20 the grammar cannot
    // parse this mix of dialects; 23 another DovParserImpl is working;
    // otherwise the lexer's result for opening the input.
    // The status counts what the parse itself reports. The slot positions
    // (DovSlotPosnHook) are left until the tree is first needed in full,
    // after Parse has returned, so the warnings of that pass ("SourcePrint:
    // bad order of fixed clauses ...") are neither in `messages` nor in the
    // status: they go to the message list of the print that first needs the
    // tree, or else through DovMessageHook when anything else needs it first
    // (a dump, a copy, a change, a token walk; tree/expr.h, DovSettleTree).
    // Only a parse whose tokens are traced runs the pass inside Parse; its
    // warnings are then the parse's, in the list and the status.
    int Parse(const char* fileName, DovExpr*& root, DovTokenList* messages) override;

    // --- Messages and error nodes (error_nodes.cpp) ----------------------
    // The message sink of the parse and of the lexer: warnings and errors
    // become message tokens of the message list, the other levels go to the
    // message callback. An empty position stands for the current token's.
    void ParserError(int level, const DovTxtPosn& position, const VString& text);
    // Where an empty message position points: the begin of the token the
    // token adapter delivered last.
    const DovTxtPosn& CurrentPosn() const { return currentPosn; }
    // Forgets every node of the parse state (pending lists, records, the
    // current section ...) that lies within `node`, which is about to be
    // deleted by its owner.
    void ForgetNodesWithin(const DovExpr* node);

    // --- Programs and procedure structure (programs.cpp) -----------------
    DovExpr* StartProgram();
    void EndProgram(DovExpr* header);
    int FinishSource(int abort);
    void FinishProgram(int n);
    int ProcessNewProc(DovExpr* node);
    // Forgets the current section and paragraph.
    void ResetProcState();

    // --- COPY markers of the procedure division (copy_markers.cpp) -------
    // A marker read inside a sentence, kept out of the grammar's way; the
    // result is the placeholder token that stands for its words in the text
    // (the caller puts it where they stand). `insideToken`: read between the
    // two words of a keyword pair that the grammar reads as one token.
    DovToken* HoldCopyMarker(DovExpr* node, bool insideToken);
    // A marker given to the grammar: its place in reading order, and in the
    // procedure division a record of a member's begin or end.
    void NoteDeliveredMarker(DovExpr* node);
    // The token the grammar reads next takes its grammar index.
    void NoteGrammarToken(DovToken* token);
    // The first token after the words of the begin given to the grammar last.
    void NoteTokenAfterMarker(const DovToken* first);
    bool AwaitsTokenAfterMarker() const { return markerAwaitingNext >= 0; }
    // The grammar places a marker node: false when it is to go into the text
    // instead (the other end of its member did), which FoldPlacedMarker does.
    bool MarkerPlaced(DovExpr* node);
    // The record of a marker given to the grammar and not placed yet: its
    // index in copyMarkers, or -1; `leave` takes it off that list.
    int DeliveredRecord(const DovExpr* node, bool leave);
    // The words of marker `node`, which the grammar did not place, go into
    // the text in front of the token after them; `within` holds that token.
    void FoldUnplacedMarker(DovExpr* node, DovExpr* within);
    // A finished procedure element (a sentence, a header, a syntax error, a
    // marker): every held marker whose placeholder it holds takes its place.
    void SettleCopyMarkers(DovExpr* element);
    // The held record a placeholder token stands for, or -1.
    int HeldRecordOf(const DovToken* placeholder) const;
    // Every held marker whose placeholder `node` holds goes into the text there.
    void FoldHeldMarkersWithin(DovExpr* node);
    // The end of a procedure division (`division`): what is still held goes
    // into the text; the records are dropped.
    void EndCopyMarkers(DovExpr* division);
    // A placeholder met among tokens that leave their place (error
    // recovery): its marker's words take its place in `tokens`, in order;
    // the other end of its member keeps, or takes, a place of its own.
    // False for a token that is no placeholder.
    bool FoldPlaceholderInto(DovToken* placeholder, DovTokenList& tokens);
    // The same for a placeholder whose marker must go into the text (the
    // other end of its member did): false for any other token, which stays.
    bool FoldMustFoldInto(DovToken* placeholder, DovTokenList& tokens);
    // A begin given to the grammar went into the text after all (the grammar
    // folded it): its record leaves, and its member's end, held already
    // (read ahead inside the sentence), goes into the text as well.
    void DeliveredBeginFolded(const DovExpr* begin);
    // Every placeholder of `list` replaced by its marker's words, in order.
    void FoldPlaceholdersIn(DovTokenList& list);
    // A syntax error's text takes `token`: where it stands for a marker (a
    // placeholder, or a marker taken out of a node that recovery throws
    // away), the marker's node, which then stays in that text as an item of
    // its own, in reading order; the token is freed. The other end of its
    // member keeps, or takes, a place of its own. Null for any other token.
    // A COPY statement or a member's end among the words of an EXEC block
    // whose subsystem the parser does not read: the marker goes into the
    // block's text, and so does the end of a member whose COPY statement
    // went there.
    void MarkerInExecText(const DovExpr* node);
    DovExpr* MarkerForErrorText(DovToken* token);
    // Outside the procedure division's sentences: the marker `node` went
    // into the text of a data or environment entry (no slot was left for
    // it). Where it is a COPY's begin whose end is still to come, that end
    // goes into the text too, as it is read, so that no end stands in the
    // tree without its begin.
    void EntryMarkerFolded(const DovExpr* node);
    // A marker node that went into a syntax error's text as a node, or as
    // words (`folded`), leaves its record: the other end of its member
    // keeps, or takes, a place of its own.
    void MarkerLeftForError(const DovExpr* node, bool folded);
    // The marker node that `token` stands for, taken out of errMarkers (its
    // record goes; the token stays the caller's); null where it stands for none.
    DovExpr* TakeLiftedMarker(const DovToken* token);
    // The work of placing held markers in the last parse: the slot records
    // of statement lists filled or moved, and the tokens moved, to put the
    // markers in place. Set to 0 when a parse starts; tests bound it.
    std::uint64_t markerPlacementMoves = 0;
    // The items the looks past markers went through in the last parse: the
    // token adapter's, a clause holder's look at the markers gathered in an
    // entry, and the looks for the record of a marker the grammar was given.
    // Set to 0 when a parse starts; tests bound it.
    std::uint64_t markerLookSteps = 0;
    // The definitions gone through and the nodes walked to resolve the
    // names of the last parse. Set to 0 when a parse starts; tests bound it.
    std::uint64_t nameResolveSteps = 0;
    // The declarations of the definitions of a qualifier with many
    // homonyms, as a set, kept while no definition is made or destroyed
    // (DovDefinitionGeneration): N uses qualified by a name defined N times
    // look it up, not build it, each.
    struct QualifierScopes {
        bool built = false;
        std::uint64_t generation = 0;
        std::size_t definitions = 0;
        std::unordered_set<const DovExpr*> scopes;
    };
    std::unordered_map<const DovSymTabElt*, QualifierScopes> qualifierScopes;

    // --- Symbols (symbols.cpp) -------------------------------------------
    // The element of a name as seen from the innermost open program; a new
    // undefined element there when the name is not found. Never null.
    DovSymTabElt* FindNameInProg(const VString& name);
    DovNamedObjDef* SymTabDefine(DovSymTabElt* element, int category, int flag);
    // `program` is the program that encloses the use, when the caller
    // knows it (the resolution walk does); otherwise it is looked up.
    void SymTabQualResolve(DovNamedObjUse* use, DovExpr* program = nullptr);
    // Keeps the candidates declared below a declaration of `qualifier`, a
    // name with many definitions, looked up in qualifierScopes.
    void RestrictToScopesOf(DovLinkList& candidates, const DovSymTabElt* qualifier);

    // --- Data description entries (data_entries.cpp) ---------------------
    int CheckLevelNumber(DovExpr* entry);
    int AddDataEntry(int level, DovExpr* entry, int holderCode);
    int PlaceDataEntry(int level, DovExpr* entry, int holderCode);

    // --- The embedded lexer -----------------------------------------------
    DovLexer lexer;

    // --- Parse state, reset at the start of every parse ------------------
    DovExpr* root = nullptr;            // COBOL_FILE, the parser's until Parse hands it over
    DovTokenList* messages = nullptr;   // the caller's list, not owned
    DovTxtPosn currentPosn;             // begin of the token delivered last

    // Programs and procedures.
    DovExpr* programStack[kDovMaxProgramLevels] = {};  // [0] the root, then the open programs
    int programCount = 0;                               // entries in use
    DovExpr* currentSymTab = nullptr;   // SYMBOL_TABLE_ELT_LIST of the innermost open program
    DovExpr* procHolder = nullptr;      // DIVISION_PROCEDURE or DECLARATIVE_SECTIONS
    int procSectionSlot = 0;            // its slot of the section list (7 or 0)
    DovExpr* currentSection = nullptr;
    DovExpr* currentParagraph = nullptr;
    int procDivision = 0;               // inside the procedure division, after its header
    int declaratives = 0;               // between DECLARATIVES and END DECLARATIVES
    int dataDivision = 0;               // set by the grammar after the DATA DIVISION header
    int debuggingOperand = 0;           // while USE FOR DEBUGGING is parsed
    int currencySign = '$';
    // Screen ACCEPT and DISPLAY items made so far by this parse (the grammar
    // counts them): without any, finishing a program looks for none; and
    // of them those made outside the procedure division: without any, it
    // looks only there.
    int screenItems = 0;
    int screenItemsElsewhere = 0;

    // Data entries.
    DovDataLevel levelStack[kDovMaxDataLevels] = {};
    int levelDepth = 0;
    DovExpr* dataList = nullptr;        // DECL_DD_LIST of the section being read
    DovExpr* parkedMarkers = nullptr;   // DECL_DD_LIST of markers waiting for the next entry

    // Syntax errors.
    DovExpr* errNode = nullptr;         // the pending STMT__SYNTAX_ERROR node
    int errorReduction = 0;             // the next RdcPosn does no position reduction
    // While recovery pops cells (DovRecoveryPops): the items that go in
    // front of the list of `errFrontNode` (the pending node when they came),
    // the first item last. Empty outside a run of pops.
    bool errPopping = false;
    std::vector<DovExpr*> errFront;
    DovExpr* errFrontNode = nullptr;
    // The node an error alternative took (DovErrorValue) and the pending node
    // it left behind: what recovery skips into the latter before the next
    // token is shifted goes to the former, or, where that is gone, in front
    // of the token (DovRecoveryShift).
    DovExpr* errValueNode = nullptr;
    DovExpr* errSkipNode = nullptr;
    // Once a marker is shifted in the recovery window: the number of items
    // the text of `errValueNode` had then (-1 before). What is skipped after
    // the marker goes to that text only where the marker went into it.
    int errTakenItems = -1;
    // COPY, INCLUDE and REPLACE marker nodes taken out of a node that error
    // recovery throws away, each with the token that stands for its words
    // among that node's tokens (LiftMarkersForError), until the error's text
    // takes them (AttachErrTokens). Looked up by the token: a run of N
    // markers in one entry is gone through in time linear in N.
    std::unordered_map<const DovToken*, DovExpr*> errMarkers;
    // The place in reading order of each COPY, INCLUDE and REPLACE marker
    // node delivered or held (NoteMarkerRead): twice the grammar index of the
    // token read before it, plus one, so that it sorts between that token
    // and the next (a token's: twice its grammar index); 0 for a node not
    // noted. An error's text orders what recovery hands it by it: a member
    // COPYed twice gives its words the same positions under both COPY
    // statements. Noted in a list, looked up by node only where an error
    // asks (the later note of a node wins).
    void NoteMarkerRead(const DovExpr* node) { markersRead.emplace_back(node, 2 * grammarTokens + 1); }
    std::uint32_t MarkerReadOrder(const DovExpr* node);
    std::vector<std::pair<const DovExpr*, std::uint32_t>> markersRead;
    std::unordered_map<const DovExpr*, std::uint32_t> markerReadOrder;
    std::size_t markersReadIndexed = 0;  // of markersRead, in markerReadOrder

    // Token adapter.
    DovTokenItem* pushedBack = nullptr; // delivered next without further processing
    DovTokenList pushedBackBehind;      // what stands behind its token in its position
    std::deque<DovAheadItem> aheadItems;  // read from the lexer, not yet processed
    std::size_t aheadMarkers = 0;       // how many of them, from the first, a look ahead found markers
    std::uint32_t grammarTokens = 0;    // tokens delivered so far: the last grammar index
    int lastCode = 0;                   // last delivered code that was no blank, comment or marker
    int oldCopySkip = 0;
    // The COPY members whose begin marker was folded into the text
    // (innermost last), by nesting level and the file the member was read
    // from: the end marker of such a member is folded as well, so that no
    // end stands in the tree without its begin. (A begin taken into a
    // syntax error's text is not among them: its end keeps a place of its
    // own.) The file tells the end of another member of the same level
    // apart: a begin read ahead can be folded before the end of the member
    // in front of it comes (an empty file stands for any member).
    // FoldedMemberOf finds the member an end ends; DropFoldedMember takes it
    // off once that end is folded. Where the begin's node is known, its
    // serial number names the member: two COPY statements of one member at
    // one level are then told apart as well.
    struct FoldedMember {
        int level;
        VString file;
        std::int32_t begin = -1;  // the begin node's serial number; -1 for any
    };
    std::vector<FoldedMember> foldedCopyLevels;
    void NoteFoldedBegin(const DovExpr* begin);
    // Begins the lexer folded into the words of an EXEC SQL INCLUDE (read
    // before the marker it hands over with them): noted as folded, and as
    // open for NoteMemberMarker, so that their ends find them.
    void NoteBeginsFoldedByLexer(const std::vector<DovLexer::FoldedBegin>& begins);
    void NoteFoldedLevel(int level) { foldedCopyLevels.push_back({level, VString(), -1}); }
    // The members as the lexer opens and closes them, strictly nested: the
    // begins still open (serial number and level, innermost last), and the
    // last ends read with the serial number of their begin (end first). A
    // marker is read from the lexer once, whatever the adapter and the
    // grammar then do with it, so an end finds its own begin here even
    // after that begin was folded and its node freed.
    std::vector<std::pair<std::int32_t, int>> membersOpen;
    std::vector<std::pair<std::int32_t, std::int32_t>> memberEnds;
    void NoteMemberMarker(const DovExpr* marker);
    std::int32_t BeginSerialOf(const DovExpr* end) const;
    int FoldedMemberOf(const DovExpr* end) const;
    bool EndsFoldedMember(const DovExpr* end) const { return FoldedMemberOf(end) >= 0; }
    void DropFoldedMember(const DovExpr* end);
    // The COPY begins delivered (or folded as read) whose member's end has
    // not been delivered yet, with their levels, innermost last: only the
    // end of such a member can still be folded as it is read. The nodes
    // are only compared, never read (a folded one is gone).
    std::vector<std::pair<const DovExpr*, int>> beginsAwaitingEnd;
    // The serial numbers of the ends, delivered already, whose begin went
    // into the text after them: the grammar takes a token some time after
    // the adapter delivers it (a look ahead reads on), so such an end
    // (found in `memberEnds`) goes into the text where the grammar meets it.
    std::vector<std::int32_t> endsToFold;
    int nameClassification = 1;         // user words are looked up in the symbol table
    DovExpr* execList = nullptr;        // the open EX_EXEC_TOKEN_LIST
    // The words of COPY statements and members' ends read among the words
    // of such a block, waiting to go in front of the next word's tokens.
    DovTokenList execMarkerWords;
    DovToken* noteComment = nullptr;    // the NOTE comment token being built
    DovTokenList noteQueue;             // finished NOTE comment tokens
    DovTokenList trailingTokens;        // tokens after the last program, for END_COBOL_FILE
    DovTokenList endOfInputTokens;      // those read with the end of input, the last of END_COBOL_FILE
    // Modes the adapter follows from the tokens it delivers: 1 after
    // SOURCE-COMPUTER or OBJECT-COMPUTER, 2 after its period (the computer
    // name comes next and is not looked up); and whether a SOURCE-COMPUTER
    // paragraph is open, whose name classification the next header restores.
    int computerName = 0;
    int sourceComputerOpen = 0;

    // COPY markers of the procedure division being read (copy_markers.cpp).
    std::vector<DovCopyMarker> copyMarkers;
    std::vector<int> openCopyBegins;      // records of member begins whose end has not come
    std::size_t markersBeforeToken = 0;   // from this record on, `after` is still to come
    std::size_t firstHeldMarker = 0;      // no record before it is held
    int markerAwaitingNext = -1;          // a begin given to the grammar whose next token is to come
    // Records given to the grammar and not placed yet (kDelivered), in the
    // order given; those that left stay until the next is given.
    std::vector<int> deliveredRecords;
    std::size_t deliveredLive = 0;        // records of deliveredRecords still delivered
    // The latest delivered record of each node, the others of the same node
    // linked through sameNodeBefore.
    std::unordered_map<const DovExpr*, int> deliveredByNode;
    // Record `index` (delivered) leaves the delivered records.
    void LeaveDelivered(int index);
    std::vector<int> errorTextEnds;       // ends in a syntax error's text still paired with a held begin
    std::vector<int> execTextRetroFolds;  // placed begins whose ends went into an EXEC block's text

private:
    // The per-parse reset of every field above but the lexer.
    void ResetParseState();
    // The topmost nodes of everything the parse state points at, except
    // those in `owned` (nothing is freed).
    std::vector<DovExpr*> LooseTops(DovExpr* const* owned, int ownedCount) const;
    // Frees what a parse left behind (a root never handed over, the pending
    // error node, unfinished records, queued tokens) except the trees whose
    // tops are in `owned`, then resets the parse state.
    void DropParseState(DovExpr* const* owned, int ownedCount);
    void FreeLooseState(const std::vector<DovExpr*>& tops);
    // COPY markers (copy_markers.cpp).
    int AddCopyMarker(DovExpr* node, DovCopyMarker::State state);
    void FoldMemberOf(int index, std::vector<int>& retroFolds);
    void UnpairMarker(int index);
    void FoldPlaced(int index);
    void DropCopyMarkers();
    // Sends a progress text to the progress callback, when there is one.
    void Progress(const char* text) const;
    // Parse's steps: the lexer's settings from the options; the grammar
    // run over the open input and, after a failure, the release of what it
    // built (true: the file was accepted and the root stands); the steps
    // that complete an accepted tree and hand it to `rootOut`, with the
    // status from the messages.
    void SetLexerOptions();
    bool RunGrammar();
    int CompleteTree(DovExpr*& rootOut);
};

// The nesting level a member's begin or end node carries; -1 for none.
int DovCopyLevel(const DovExpr* node);
// The file a member's begin or end node names as read; null for none.
const DovExpr* DovCopyFileNode(const DovExpr* node);
// Whether a node is the marker of a member's begin (end).
bool DovIsCopyBeginNode(const DovExpr* node);
bool DovIsCopyEndNode(const DovExpr* node);
// The first token of a node's subtree, in walk order; null when it holds none.
const DovToken* DovFirstTokenOf(DovExpr* node);

// The instance inside Parse; null outside.
extern DovParserImpl* WorkingParser;

// The source root, its special registers and the preset constants, made
// before the grammar runs (programs.cpp).
void InitSourceTree(DovParserImpl* parser);
