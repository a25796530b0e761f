// The parse run: statuses, the grammar and printer hooks, lex-only mode, the
// lexer's settings and a clean start after every kind of return.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "parser/parser.h"
#include "tests/lexer/temp_dir.h"
#include "tests/support/child_process.h"
#include "tree/walk.h"

namespace {

// One message as a hook received it; the text is copied into a std::string so it stays readable
// after the VString passed to the hook is gone.
struct Caught {
    int level;
    DovTxtPosn posn;
    std::string text;
};

// The hooks below are plain functions and captureless lambdas, so what they receive is kept in
// globals; SetUp clears every one of them, so no test sees another test's messages, progress
// reports or grammar calls.
std::vector<Caught> callbackMessages;
std::vector<Caught> hookMessages;
std::vector<std::string> progressTexts;
// Each root the parser hands to DovSlotPosnHook, in call order; a successful parse is expected to
// pass its final tree exactly once.
std::vector<DovExpr*> slotPosnRoots;
// Body run by the fake grammar's parse hook; when it is empty the grammar does nothing and returns
// 0, so the parse succeeds on any readable source.
std::function<int()> grammarBody;
// Names of the grammar hooks in the order the parser calls them, so a test can check that "clear"
// comes before "parse" and "drop" comes after a failure.
std::vector<std::string> grammarCalls;

void CatchCallback(int level, const DovTxtPosn& posn, const VString& text) {
    callbackMessages.push_back({level, posn, text.CStr()});
}
void CatchHook(int level, const DovTxtPosn& posn, const VString& text) {
    hookMessages.push_back({level, posn, text.CStr()});
}
// Every progress report in these tests is expected to carry a null position; only the text is
// kept.
void CatchProgress(const DovTxtPosn& posn, const VString& text) {
    EXPECT_TRUE(posn.IsNull());
    progressTexts.push_back(text.CStr());
}

class ParseRun : public ::testing::Test {
protected:
    // The three global hooks are saved before being replaced and restored in TearDown, so tests
    // outside this suite still see the hooks they installed.
    void SetUp() override {
        savedGrammar = DovGrammar;
        savedSlotPosn = DovSlotPosnHook;
        savedHook = DovMessageHook;
        // Starting from default hooks leaves acceptsDials and every other hook not set here empty,
        // unless a test installs one itself.
        DovGrammar = DovGrammarHooks();
        DovGrammar.parse = [] {
            grammarCalls.push_back("parse");
            // Checks from inside the grammar that Parse registered this parser as the working one
            // before handing control to the grammar.
            EXPECT_NE(WorkingParser, nullptr);
            return grammarBody ? grammarBody() : 0;
        };
        DovGrammar.clearState = [] { grammarCalls.push_back("clear"); };
        DovGrammar.dropLeftovers = [] { grammarCalls.push_back("drop"); };
        DovSlotPosnHook = [](DovExpr* root) { slotPosnRoots.push_back(root); };
        DovMessageHook = CatchHook;
        callbackMessages.clear();
        hookMessages.clear();
        progressTexts.clear();
        slotPosnRoots.clear();
        grammarCalls.clear();
        grammarBody = nullptr;
        parser.messageCallback = CatchCallback;
        VString error;
        // An ASSERT in SetUp stops the test before its body runs, so no test starts with
        // unresolved dialect defaults.
        ASSERT_EQ(parser.ResolveDialectDefaults(error), 0);
        // Four fixed-format lines with sequence numbers in the first six columns; the lex-only
        // test counts 4 lines and 14 tokens in this text.
        source = dir.Write("prog.cbl",
                           "000100 IDENTIFICATION DIVISION.\n"
                           "000200 PROGRAM-ID. P.\n"
                           "000300 PROCEDURE DIVISION.\n"
                           "000400     STOP RUN.\n");
    }
    void TearDown() override {
        DovGrammar = savedGrammar;
        DovSlotPosnHook = savedSlotPosn;
        DovMessageHook = savedHook;
        grammarBody = nullptr;
        // Checked after every test: each way Parse returns, failures included, has to unregister
        // the working parser.
        EXPECT_EQ(WorkingParser, nullptr);
    }

    // Parses the test source; the tree is kept in `root`.
    int ParseSource() {
        // The previous tree is deleted first because Parse overwrites `root`, and a tree from an
        // earlier call would otherwise be lost.
        delete root;
        root = nullptr;
        return parser.Parse(source.c_str(), root, &messages);
    }

    // Tests that point `root` at a stack placeholder set it back to null before the end, so this
    // delete only ever sees a tree Parse returned or null.
    ~ParseRun() override { delete root; }

    vemlo_test::TempDir dir;
    std::string source;
    DovParserImpl parser;
    DovExpr* root = nullptr;
    DovTokenList messages;
    DovGrammarHooks savedGrammar;
    DovSlotPosnFn savedSlotPosn = nullptr;
    DovMessageCallback savedHook = nullptr;
};

// Messages are tokens whose code is their level, so this counts the messages of one level: for a
// list holding two warnings and one error, code MSG_WARN gives 2.
int CountCode(const DovTokenList& list, int code) {
    int n = 0;
    for (const DovToken* t : list) n += t->code == code;
    return n;
}

TEST_F(ParseRun, AMissingFileGivesTheLexersStatusAndMessage) {
    // A placeholder that is not a real tree: Parse must set `root` to null even when it fails, and
    // the reset after the check keeps the destructor from deleting a stack object if it did not.
    DovNullNode placeholder;
    root = &placeholder;  // the caller's root is cleared
    EXPECT_EQ(parser.Parse(dir.Path("absent.cbl").c_str(), root, &messages), 11);
    EXPECT_EQ(root, nullptr);
    if (root == &placeholder) root = nullptr;
    EXPECT_EQ(WorkingParser, nullptr);
    // The lexer's failure to open the file arrives as one error message that names the missing
    // file.
    ASSERT_EQ(CountCode(messages, MSG_ERR), 1);
    EXPECT_NE(messages.First()->image.Find("absent.cbl"), -1) << messages.First()->image;
    // The grammar is never reached, not even its clear hook, when the file cannot be read.
    EXPECT_TRUE(grammarCalls.empty());
    // The same object parses the next file.
    messages.Clear();
    // The failed call left nothing behind: the same object parses the real source and returns a
    // tree.
    EXPECT_EQ(ParseSource(), 0);
    ASSERT_NE(root, nullptr);
}

TEST_F(ParseRun, DialectsTheGrammarRefusesGive20BeforeTheFileIsOpened) {
    // Each refused dialect is combined with ANSI85 in a fresh parser; the path does not exist, yet
    // the status is 20 and not the missing-file status, which shows the dialect check runs first.
    for (int dialect : {DIAL_WANG, DIAL_DML}) {
        SCOPED_TRACE(dialect);
        callbackMessages.clear();
        DovParserImpl refusing;
        refusing.messageCallback = CatchCallback;
        DovDialsAdd(refusing.dials, DIAL_ANSI85);
        DovDialsAdd(refusing.dials, dialect);
        DovExpr* none = nullptr;
        DovTokenList list;
        EXPECT_EQ(refusing.Parse(dir.Path("absent.cbl").c_str(), none, &list), 20);
        EXPECT_EQ(none, nullptr);
        // The refusal goes to the message callback at severe level and not into the caller's list.
        EXPECT_TRUE(list.IsEmpty());
        ASSERT_EQ(callbackMessages.size(), 1u);
        EXPECT_EQ(callbackMessages[0].level, MSG_SEVERE);
        EXPECT_EQ(callbackMessages[0].text,
                  std::string("Parser cannot parse this mix of dialects: ") + DovDialsText(refusing.dials).CStr());
        // The lexer's dialect set is still empty, so the lexer settings have not been copied when
        // the dialect check refuses.
        EXPECT_EQ(refusing.lexer.dials, DovNoDials());  // the lexer is not touched
        EXPECT_EQ(WorkingParser, nullptr);
        // And it parses once the set is acceptable.
        refusing.dials = DovNoDials();
        DovDialsAdd(refusing.dials, DIAL_MF);
        EXPECT_EQ(refusing.Parse(source.c_str(), none, &list), 0);
        delete none;
    }
    // An installed grammar answers for itself.
    DovGrammar.acceptsDials = [](DovDials) { return false; };
    EXPECT_EQ(ParseSource(), 20);
}

TEST_F(ParseRun, LexOnlyReadsEveryTokenAndBuildsNoTree) {
    // In lex-only mode the grammar is never called, yet every token up to the end of input is read
    // and counted.
    parser.lexOnly = 1;
    DovNullNode placeholder;
    root = &placeholder;
    EXPECT_EQ(parser.Parse(source.c_str(), root, &messages), 0);
    EXPECT_EQ(root, nullptr);
    if (root == &placeholder) root = nullptr;
    EXPECT_TRUE(grammarCalls.empty());
    EXPECT_EQ(parser.lineCount, 4);
    // IDENTIFICATION DIVISION . PROGRAM-ID . P . PROCEDURE DIVISION . STOP RUN . and the end
    EXPECT_EQ(parser.tokenCount, 14);
    EXPECT_EQ(WorkingParser, nullptr);
    // Messages still reach the list, and still leave the status at 0.
    const std::string bad = dir.Write("bad.cbl", "000100 MOVE 'OPEN TO X.\n");
    EXPECT_EQ(parser.Parse(bad.c_str(), root, &messages), 0);
    EXPECT_EQ(CountCode(messages, MSG_ERR), 1);
    EXPECT_EQ(parser.lineCount, 1);
}

TEST_F(ParseRun, WarningsOnlyWithWarningsOffGive1AndAnEmptyList) {
    grammarBody = [] {
        WorkingParser->ParserError(MSG_WARN, DovTxtPosn(2, 7, 0), "a warning");
        WorkingParser->ParserError(MSG_INFO, DovTxtPosn(2, 7, 0), "some information");
        return 0;
    };
    // With keepWarnings off the warning is counted for the status yet left out of the list, so the
    // status is 1 while the list stays empty.
    parser.keepWarnings = 0;
    EXPECT_EQ(ParseSource(), 1);
    EXPECT_TRUE(messages.IsEmpty());
    ASSERT_EQ(callbackMessages.size(), 1u);  // information goes to the callback only
    EXPECT_EQ(callbackMessages[0].level, MSG_INFO);
    // With keepWarnings on the same two messages give the same status 1, and the warning is now
    // kept in the list.
    parser.keepWarnings = 1;
    EXPECT_EQ(ParseSource(), 1);
    EXPECT_EQ(CountCode(messages, MSG_WARN), 1);
}

TEST_F(ParseRun, AnErrorAlreadyInTheListGives2) {
    // Parse does not clear the caller's list first: an error already in it makes the status 2
    // although the grammar reports nothing.
    messages.AddNewToken(MSG_ERR, DovNullPosn, "from before");
    EXPECT_EQ(ParseSource(), 2);
    messages.Clear();
    // One error among warnings still gives 2: an error outranks warnings whatever their order.
    grammarBody = [] {
        WorkingParser->ParserError(MSG_WARN, DovNullPosn, "w");
        WorkingParser->ParserError(MSG_ERR, DovNullPosn, "e");
        WorkingParser->ParserError(MSG_WARN, DovNullPosn, "w");
        return 0;
    };
    EXPECT_EQ(ParseSource(), 2);
    // Severe messages go to the callback and leave the status alone.
    messages.Clear();
    grammarBody = [] {
        WorkingParser->ParserError(MSG_SEVERE, DovNullPosn, "s");
        return 0;
    };
    EXPECT_EQ(ParseSource(), 0);
    ASSERT_EQ(callbackMessages.size(), 1u);
    EXPECT_EQ(callbackMessages[0].level, MSG_SEVERE);
}

// The grammar body calls Parse again, once on the working parser and once on another object, while
// the outer parse is still running.
TEST_F(ParseRun, ANestedParseIsRefusedWith23) {
    DovParserImpl other;
    int inner = -1, innerOther = -1;
    grammarBody = [&] {
        DovExpr* r = nullptr;
        DovTokenList l;
        inner = parser.Parse(source.c_str(), r, &l);
        // Both inner calls share the list `l`; each refusal goes to DovMessageHook, which is why
        // `l` stays empty and two hook messages are expected.
        innerOther = other.Parse(source.c_str(), r, &l);
        EXPECT_EQ(WorkingParser, &parser);  // the working instance stays registered
        EXPECT_TRUE(l.IsEmpty());
        return 0;
    };
    EXPECT_EQ(ParseSource(), 0);
    EXPECT_EQ(inner, 23);
    EXPECT_EQ(innerOther, 23);
    // One hook message per refused call; the first is terminal and carries no position.
    ASSERT_EQ(hookMessages.size(), 2u);
    EXPECT_EQ(hookMessages[0].level, MSG_TERMINAL);
    EXPECT_TRUE(hookMessages[0].posn.IsNull());
    EXPECT_EQ(hookMessages[0].text, "Cannot have more than one working instance of DovParserImpl object");
    EXPECT_EQ(WorkingParser, nullptr);
    // After the outer parse ends, both objects parse normally, so a refusal leaves neither object
    // marked as working.
    grammarBody = nullptr;
    EXPECT_EQ(ParseSource(), 0);
    // The tree from ParseSource is deleted here because other.Parse below writes its own tree into
    // the same pointer.
    delete root;
    EXPECT_EQ(other.Parse(source.c_str(), root, &messages), 0);
}

TEST_F(ParseRun, AGrammarFailureGives3AndTheNextParseStartsClean) {
    // The grammar reports an error, leaves state of every kind behind and returns 1; the parse
    // must give 3 and the next parse must find all of it reset.
    grammarBody = [] {
        DovParserImpl* p = WorkingParser;
        p->ParserError(MSG_ERR, DovNullPosn, "syntax error");
        // Leave every kind of state behind: a pending error node inside a
        // loose data list, an open program holding the current section, a
        // loose record on the level stack, queued tokens, a pushed-back item.
        DovExpr* errNode = GenErrNode(p);
        p->dataList = DovListExpr(DECL_DD_LIST, errNode, nullptr);
        DovExpr* program = new DovExprOper(COBOL_PROGRAM);
        p->programStack[p->programCount++] = program;
        p->currentSection = new DovExprOper(SECTION_PROC);
        program->SetArg(0, p->currentSection);
        p->levelStack[0].holder = new DovExprOper(DECL_DD);
        p->levelStack[0].level = 1;
        p->levelDepth = 1;
        p->parkedMarkers = new DovExprOper(DECL_DD_LIST);
        p->trailingTokens.AddNewToken(SEP_DOT, DovNullPosn, ".");
        p->endOfInputTokens.AddNewToken(CM_COMMENT, DovNullPosn, "* last");
        p->noteQueue.AddNewToken(CM_COMMENT, DovNullPosn, "* note");
        p->pushedBack = new DovTokenItem(new DovToken(SEP_DOT, "."));
        p->noteComment = new DovToken(CM_PERSISTENT, "* ");
        DovTokenItem* exec = new DovTokenItem(new DovToken(TK_CHAR_STRING, "SELECT"));
        // The collected token is expected to show up as execList, which the next parse must find
        // null.
        CollectExecToken(exec);
        // Non-default values that the next parse must find back at their defaults: '$', 0 and 1.
        p->currencySign = '#';
        p->procDivision = 1;
        p->nameClassification = 0;
        return 1;
    };
    DovNullNode placeholder;
    root = &placeholder;
    EXPECT_EQ(parser.Parse(source.c_str(), root, &messages), 3);
    EXPECT_EQ(root, nullptr);
    if (root == &placeholder) root = nullptr;
    // The tree is thrown away but the messages of the failed parse stay in the caller's list.
    EXPECT_EQ(CountCode(messages, MSG_ERR), 1);  // the messages stay
    EXPECT_EQ(WorkingParser, nullptr);
    // The grammar's state is cleared before it runs, and its leftovers are dropped after the
    // failing run.
    EXPECT_EQ(grammarCalls, (std::vector<std::string>{"clear", "parse", "drop"}));

    bool checked = false;
    // The second parse checks from inside the grammar, while the parser is still working, that
    // every field set above was reset before the grammar ran.
    grammarBody = [&] {
        DovParserImpl* p = WorkingParser;
        EXPECT_EQ(p->errNode, nullptr);
        EXPECT_EQ(p->dataList, nullptr);
        EXPECT_EQ(p->parkedMarkers, nullptr);
        // A fresh parse starts with exactly one entry on the program stack, the new source root.
        EXPECT_EQ(p->programCount, 1);
        EXPECT_EQ(p->programStack[0], p->root);
        EXPECT_EQ(p->programStack[1], nullptr);
        EXPECT_EQ(p->currentSection, nullptr);
        EXPECT_EQ(p->levelDepth, 0);
        EXPECT_TRUE(p->trailingTokens.IsEmpty());
        EXPECT_TRUE(p->endOfInputTokens.IsEmpty());
        EXPECT_TRUE(p->noteQueue.IsEmpty());
        EXPECT_EQ(p->pushedBack, nullptr);
        EXPECT_EQ(p->noteComment, nullptr);
        EXPECT_EQ(p->execList, nullptr);
        EXPECT_EQ(p->currencySign, '$');
        EXPECT_EQ(p->procDivision, 0);
        EXPECT_EQ(p->nameClassification, 1);
        // The parser writes to the list the caller passed to this call.
        EXPECT_EQ(p->messages, &messages);
        checked = true;
        return 0;
    };
    messages.Clear();
    EXPECT_EQ(ParseSource(), 0);
    EXPECT_TRUE(checked);
    ASSERT_NE(root, nullptr);
}

TEST_F(ParseRun, TheLexersErrorFlagFailsTheParse) {
    // The grammar returns 0, but the lexer's error flag alone turns the parse into status 3 with
    // no tree, and the flag is cleared before Parse returns.
    grammarBody = [] {
        WorkingParser->lexer.errorFlag = 1;
        return 0;
    };
    EXPECT_EQ(ParseSource(), 3);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(parser.lexer.errorFlag, 0);
}

TEST_F(ParseRun, WithoutAGrammarTheParseFails) {
    // With no parse hook installed the parse fails with 3, and the reason goes into the caller's
    // list as one error with this exact text.
    DovGrammar.parse = nullptr;
    EXPECT_EQ(ParseSource(), 3);
    ASSERT_EQ(CountCode(messages, MSG_ERR), 1);
    EXPECT_TRUE(messages.First()->image == "DovParserImpl::Parse: no grammar is installed");
}

TEST_F(ParseRun, ASuccessfulParseFinishesTheTree) {
    DovToken* trailing = nullptr;
    DovToken* last = nullptr;
    grammarBody = [&] {
        // What was read with the end of input goes behind what the grammar
        // kept for the end of the file (an END PROGRAM that ends no program).
        WorkingParser->endOfInputTokens.AddNewToken(CM_COMMENT, DovTxtPosn(10, 0, 0), "* last");
        // The first token of each single-token list is kept so the test can find it later among
        // the END node's tokens.
        last = WorkingParser->endOfInputTokens.First();
        WorkingParser->trailingTokens.AddNewToken(CM_COMMENT, DovTxtPosn(9, 0, 0), "* after");
        trailing = WorkingParser->trailingTokens.First();
        return 0;
    };
    // With a progress callback set, the finishing steps after the grammar report their names, each
    // followed by "*".
    parser.progressCallback = CatchProgress;
    EXPECT_EQ(ParseSource(), 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Oper(), COBOL_FILE);
    // The tree now belongs to the caller; the parser no longer holds it.
    EXPECT_EQ(parser.root, nullptr);  // the parser forgot it
    // Slot 1 of the COBOL_FILE root holds the END_COBOL_FILE node; the tokens the grammar kept
    // come first on it and those read with the end of input last.
    DovExpr* end = DovArgOrNull(root, 1);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->Oper(), END_COBOL_FILE);
    EXPECT_EQ(end->Tokens().First(), trailing);
    EXPECT_EQ(end->Tokens().Last(), last);
    // Both lists were emptied by the move, so a later parse cannot attach these tokens a second
    // time.
    EXPECT_TRUE(parser.trailingTokens.IsEmpty());
    EXPECT_TRUE(parser.endOfInputTokens.IsEmpty());
    // Marked as coming from the source, slots included.
    EXPECT_EQ(root->Flag(), 1);
    EXPECT_EQ(end->Flag(), 1);
    EXPECT_EQ(root->ArgSlots(1)->code, 1);
    // Empty slots hold null nodes.
    ASSERT_NE(DovArgOrNull(root, 0), nullptr);
    EXPECT_EQ(DovArgOrNull(root, 0)->Oper(), NULL_NODE);
    // The slot-position hook is called once, with the finished root.
    EXPECT_EQ(slotPosnRoots, std::vector<DovExpr*>{root});
    EXPECT_EQ(progressTexts,
              (std::vector<std::string>{"Preparing SourcePrint", "*", "Computing Lengths & Offsets", "*"}));

    // Without the layout and without filling.
    progressTexts.clear();
    // Turning off lengths and offsets removes the second progress step, and turning off filling
    // leaves empty slot 0 as a null pointer.
    parser.lengthsAndOffsets = 0;
    parser.fillNullArgs = 0;
    grammarBody = nullptr;
    EXPECT_EQ(ParseSource(), 0);
    EXPECT_EQ(progressTexts, (std::vector<std::string>{"Preparing SourcePrint", "*"}));
    EXPECT_EQ(DovArgOrNull(root, 0), nullptr);
    // Without a printer hook the slot positions are skipped.
    DovSlotPosnHook = nullptr;
    // Without a printer hook the slot-position step is skipped and the parse still returns 0.
    EXPECT_EQ(ParseSource(), 0);
}

TEST_F(ParseRun, PrintTreeShowsTheTreeOrNull) {
    // The tree printer writes to stdout, so both parses run in a child process whose output is
    // captured; the first prints a COBOL_FILE tree, and the second, whose grammar returns 1,
    // prints "(NULL)" after a blank line.
    vemlo_test::ChildResult r = vemlo_test::RunInChild([&] {
        parser.printTree = 1;
        ParseSource();
        grammarBody = [] { return 1; };
        ParseSource();
        std::cout.flush();
    });
    ASSERT_TRUE(r.exited);
    const std::string head = "***Program Tree after parsing***\n";
    ASSERT_EQ(r.out.find(head), 0u) << r.out;
    EXPECT_NE(r.out.find("COBOL_FILE"), std::string::npos);
    EXPECT_NE(r.out.find("\n\n" + head + "(NULL)\n\n"), std::string::npos) << r.out;
}

TEST_F(ParseRun, TheLexerGetsTheSettings) {
    // Lex-only mode is enough here: the lexer settings are copied before lexing, and the test
    // reads them from parser.lexer after the parse.
    parser.lexOnly = 1;
    parser.sqlSwitch = 0;
    parser.cicsSwitch = 1;
    parser.lineFormat = DOV_LF_VAR;
    parser.progidComments = 1;
    parser.sepSpaceRequired = 0;
    parser.inlineCopy = 0;
    parser.oldCopy = 1;
    parser.copyNameCase = 2;
    parser.progressInterval = 7;
    parser.progressCallback = CatchProgress;
    parser.copyDirs = VStringArray(1);
    // Twenty directories and 130 excluded keywords; the checks on counts and on the last item show
    // that each entry reaches the lexer.
    for (int i = 0; i < 20; ++i) parser.copyDirs.Append(DovFormat("dir%d", i));
    for (int i = 0; i < 130; ++i) parser.excludedKeywords.Append(DovFormat("NOWORD%d", i));
    parser.copySuffixes.Append(".CBL");
    EXPECT_EQ(ParseSource(), 0);
    const DovLexer& lx = parser.lexer;
    EXPECT_EQ(lx.sqlSwitch, 0);
    EXPECT_EQ(lx.cicsSwitch, 1);
    EXPECT_EQ(lx.dials, parser.dials);
    EXPECT_EQ(lx.lineFormat, DOV_LF_VAR);
    EXPECT_EQ(lx.progidComments, 1);
    EXPECT_EQ(lx.sepSpaceRequired, 0);
    EXPECT_EQ(lx.copyInline, 0);
    EXPECT_EQ(lx.oldCopy, 1);
    EXPECT_EQ(lx.copyNameCase, 2);
    EXPECT_EQ(lx.progressInterval, 7);
    EXPECT_EQ(lx.progress, CatchProgress);
    EXPECT_EQ(lx.copyDirs.count, 20);
    EXPECT_TRUE(lx.copyDirs.items[19] == "dir19");
    EXPECT_EQ(lx.excludedKeywords.count, 130);
    // The suffixes as given (the lexer may add its own last try).
    ASSERT_GE(lx.copySuffixes.count, 2);
    EXPECT_TRUE(lx.copySuffixes.items[1] == ".CBL");
    // SQL only when the grammar can parse it too.
    parser.sqlSwitch = 1;
    // With DovCanParseSql at 0 the lexer gets sqlSwitch 0 although the parser asks for 1; once it
    // is set to 1 the request goes through.
    DovCanParseSql = 0;
    EXPECT_EQ(ParseSource(), 0);
    EXPECT_EQ(parser.lexer.sqlSwitch, 0);
    DovCanParseSql = 1;
    EXPECT_EQ(ParseSource(), 0);
    EXPECT_EQ(parser.lexer.sqlSwitch, 1);
}

TEST_F(ParseRun, AssignmentKeepsTheLexerAndResetsTheParseState) {
    // Assigning another parser copies its options, here primaryDialect; the lexer keeps its
    // address, and parse state such as currencySign returns to its default '$'.
    DovParserImpl options;
    options.primaryDialect = DIAL_RM;
    DovLexer* before = &parser.lexer;
    parser.currencySign = '#';
    parser = options;
    EXPECT_EQ(&parser.lexer, before);
    EXPECT_EQ(parser.primaryDialect, DIAL_RM);
    EXPECT_EQ(parser.currencySign, '$');
}

}  // namespace
