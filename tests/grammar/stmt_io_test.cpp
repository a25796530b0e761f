// Input-output statements: golden shapes of OPEN, CLOSE, READ, WRITE,
// REWRITE, DELETE, START, RETURN, RELEASE, SORT, MERGE, the report writer
// and communication statements, ACCEPT and DISPLAY items, and the choice
// between the AT and INVALID KEY phrases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexer/keywords.h"
#include "tests/grammar/grammar_fixture.h"
#include "tests/grammar/stmt_cases.h"
#include "tree/named.h"

namespace {

using vemlo_grammar_test::GrammarRun;
using vemlo_stmt_test::Case;
using vemlo_stmt_test::CheckCases;
using vemlo_stmt_test::Wrap;

// Each row pairs one statement's source with the golden shape of its tree. A shape lists the
// node's arguments in slot order, and null or - stands in a slot that was left empty. For example,
// F without REVERSED gives EX_OPEN_FILE_NAME(F,null), and one OPEN mode followed by two files
// gives one EX_OPEN_CLAUSE whose list holds both.
TEST(StmtIo, Files) {
    // The READ, WRITE and START rows show that a statement keeps separate slots for the positive
    // and the NOT form of its exception phrase. Writing one of the pair leaves the other slot
    // null, and an explicit END-x terminator fills the last slot.
    const Case cases[] = {
        {"OPEN INPUT F G OUTPUT H I-O J EXTEND K.",
         "STMT_OPEN(EX_LIST(EX_OPEN_CLAUSE(null,IOCX_INPUT,EX_LIST(EX_OPEN_FILE_NAME(F,null),EX_OPEN_FILE_NAME(G,null))),"
         "EX_OPEN_CLAUSE(null,IOCX_OUTPUT,EX_LIST(EX_OPEN_FILE_NAME(H,null))),EX_OPEN_CLAUSE(null,IOCX_I_O,EX_LIST("
         "EX_OPEN_FILE_NAME(J,null))),EX_OPEN_CLAUSE(null,IOCX_EXTEND,EX_LIST(EX_OPEN_FILE_NAME(K,null)))))"},
        {"OPEN INPUT F REVERSED OUTPUT G WITH NO REWIND.",
         "STMT_OPEN(EX_LIST(EX_OPEN_CLAUSE(null,IOCX_INPUT,EX_LIST(EX_OPEN_FILE_NAME(F,IOCX_REVERSED))),"
         "EX_OPEN_CLAUSE(null,IOCX_OUTPUT,EX_LIST(EX_OPEN_FILE_NAME(G,IOCX_WITH_NO_REWIND)))))"},
        {"CLOSE F WITH LOCK G REEL FOR REMOVAL H.",
         "STMT_CLOSE(EX_LIST(EX_CLOSE_ITEM(F,null,IOCX_WITH_LOCK),EX_CLOSE_ITEM(G,IOCX_REEL,IOCX_FOR_REMOVAL),"
         "EX_CLOSE_ITEM(H,null,null)))"},
        {"READ F NEXT RECORD INTO X AT END CONTINUE NOT AT END STOP RUN END-READ.",
         "STMT_READ(F,EX_READ_NEXT,null,EX_READ_INTO(X),null,null,null,EX_ON_AT_END(STMT_LIST(STMT_CONTINUE)),"
         "EX_NOT_ON_AT_END(STMT_LIST(STMT_STOP(EX_RUN,null,null))),EX_END_READ)"},
        {"READ F KEY IS K INVALID KEY CONTINUE NOT INVALID KEY STOP RUN.",
         "STMT_READ(F,null,null,null,null,EX_READ_KEY_IS(REC_KEY_USE(K)),null,EX_ON_INVALID_KEY(STMT_LIST("
         "STMT_CONTINUE)),EX_NOT_ON_INVALID_KEY(STMT_LIST(STMT_STOP(EX_RUN,null,null))),null)"},
        // NOT INVALID KEY after AT END: the word after NOT decides.
        {"READ F AT END CONTINUE NOT INVALID KEY STOP RUN.",
         "STMT_READ(F,null,null,null,null,null,null,EX_ON_AT_END(STMT_LIST(STMT_CONTINUE)),"
         "EX_NOT_ON_INVALID_KEY(STMT_LIST(STMT_STOP(EX_RUN,null,null))),null)"},
        {"WRITE R FROM X AFTER ADVANCING PAGE AT END-OF-PAGE CONTINUE NOT AT EOP STOP RUN END-WRITE.",
         "STMT_WRITE(R,EX_WRITE_FROM(X),IOCX_ADVANCING(EX_AFTER,EX_PAGE),null,EX_ON_AT_EOP(STMT_LIST(STMT_CONTINUE)),"
         "EX_NOT_ON_AT_EOP(STMT_LIST(STMT_STOP(EX_RUN,null,null))),EX_END_WRITE)"},
        {"WRITE R BEFORE 2 LINES.", "STMT_WRITE(R,null,IOCX_ADVANCING(EX_BEFORE,EX_LINES(2)),null,null,null,null)"},
        {"WRITE R INVALID KEY CONTINUE NOT INVALID KEY STOP RUN.",
         "STMT_WRITE(R,null,null,null,EX_ON_INVALID_KEY(STMT_LIST(STMT_CONTINUE)),EX_NOT_ON_INVALID_KEY(STMT_LIST("
         "STMT_STOP(EX_RUN,null,null))),null)"},
        {"REWRITE R INVALID KEY CONTINUE END-REWRITE.",
         "STMT_REWRITE(R,null,null,EX_ON_INVALID_KEY(STMT_LIST(STMT_CONTINUE)),null,EX_END_REWRITE)"},
        {"DELETE FILE F G.", "STMT_DELETE_FILE(EX_LIST(F,G))"},
        {"DELETE F RECORD INVALID CONTINUE.", "STMT_DELETE(F,null,EX_ON_INVALID_KEY(STMT_LIST(STMT_CONTINUE)),null,null)"},
        {"START F KEY IS NOT LESS THAN K INVALID KEY CONTINUE END-START.",
         "STMT_START(F,CMP_NOT_LT(START_KEY,REC_KEY_USE(K)),null,EX_ON_INVALID_KEY(STMT_LIST(STMT_CONTINUE)),null,"
         "EX_END_START)"},
        {"START F KEY > K.", "STMT_START(F,CMP_GT(START_KEY,REC_KEY_USE(K)),null,null,null,null)"},
        {"RETURN S INTO X AT END CONTINUE END-RETURN.",
         "STMT_RETURN(S,EX_READ_INTO(X),EX_ON_AT_END(STMT_LIST(STMT_CONTINUE)),null,EX_END_RETURN)"},
        {"RELEASE R FROM X.", "STMT_RELEASE(R,EX_RELEASE_FROM(X))"},
    };
    // The whole table goes to CheckCases with no dialect argument, so every row here is expected
    // to parse without switching dialects.
    CheckCases(cases);
}

// UNDELETE and UNLOCK: each its own rule, statement and token; UNLOCK's noise
// word is RECORD or RECORDS.
TEST(StmtIo, UnlockAndUndelete) {
    // The last row holds two sentences, but its expected shape covers only the first statement.
    // The UNLOCK that follows is checked on its own below, in a separate run.
    const Case cases[] = {
        {"UNLOCK F RECORD.", "STMT_UNLOCK(F)"},
        {"UNLOCK F RECORDS.", "STMT_UNLOCK(F)"},
        {"UNDELETE F RECORD.", "STMT_UNDELETE(F)"},
        {"UNDELETE F. UNLOCK G.", "STMT_UNDELETE(F)"},
    };
    // The rows are parsed with FSC as the primary dialect, because these two words are exercised
    // under no other dialect in this test.
    CheckCases(cases, DIAL_FSC);

    // Sets up a given run for FSC and parses raw statement text. A failing ASSERT inside the
    // lambda returns only from the lambda, so the caller's EXPECTs still run on whatever the run
    // holds.
    auto run_fsc = [](const char* text, vemlo_grammar_test::GrammarRun& run) {
        VString error;
        // The primary dialect has to be set before ResolveDialectDefaults is called, because the
        // resolver works from that field.
        run.parser().primaryDialect = DIAL_FSC;
        // A nonzero status stops the setup; the message placed in error is not shown here.
        ASSERT_EQ(run.parser().ResolveDialectDefaults(error), 0);
        run.ParseStatements(text);
    };
    // A run of its own, so that the second statement of the two-sentence text can be reached by
    // its index.
    vemlo_grammar_test::GrammarRun two;
    run_fsc("UNDELETE F. UNLOCK G.", two);
    // Index 1 is the UNLOCK sentence. It must come out as a statement of its own rather than being
    // absorbed into the UNDELETE before it.
    EXPECT_EQ(two.StatementShape(1), "STMT_UNLOCK(G)");
    // Each alternative is reduced exactly once for the two sentences: the UNDELETE alternative
    // with the singular noise word, and the UNLOCK alternative with the plural one.
    EXPECT_EQ(two.Reductions("unlock_stmt : RW_UNDELETE io_file_name _record"), 1);
    EXPECT_EQ(two.Reductions("unlock_stmt : RW_UNLOCK io_file_name _records"), 1);
    // Out of place, the word is reported as itself.
    vemlo_grammar_test::GrammarRun misplaced;
    // UNDELETE stands where MOVE expects a receiving data item, so the parse is expected to fail
    // there.
    run_fsc("MOVE A TO UNDELETE.", misplaced);
    // The message must name the token as a keyword, not as a user word. The full message text is
    // printed if the search fails.
    EXPECT_NE(misplaced.MessageText().find("keyword UNDELETE"), std::string::npos) << misplaced.MessageText();
}

// Sort keys become an EX_LIST of EX_SORT_KEY nodes, one per ASCENDING or DESCENDING phrase, and
// each holds its own list of names. A and B share the first key, and C has its own. An OUTPUT
// PROCEDURE without THRU leaves the second slot of the range as -, as the MERGE row shows.
TEST(StmtIo, SortMergeReportsCommunication) {
    const Case cases[] = {
        {"SORT S ON ASCENDING KEY A B DESCENDING C WITH DUPLICATES IN ORDER COLLATING SEQUENCE IS ALPHA "
         "INPUT PROCEDURE IS P-1 THRU P-2 GIVING F.",
         "STMT_SORT(S,EX_LIST(EX_SORT_KEY(EX_ASCENDING,EX_LIST(A,B)),EX_SORT_KEY(EX_DESCENDING,EX_LIST(C))),"
         "EX_WITH_DUPS_IN_ORDER,EX_SORT_COLL_SEQCE(ALPHA),EX_INPUT_PROC_IS(EX_PROC_RANGE(P-1,P-2)),"
         "EX_GIVING(EX_LIST(F)))"},
        {"MERGE S ON ASCENDING KEY A USING F G OUTPUT PROCEDURE P-1.",
         "STMT_MERGE(S,EX_LIST(EX_SORT_KEY(EX_ASCENDING,EX_LIST(A))),null,EX_SORT_USING(EX_LIST(F,G)),"
         "EX_OUTPUT_PROC_IS(EX_PROC_RANGE(P-1,-)))"},
        {"GENERATE R.", "STMT_GENERATE(R)"},
        {"INITIATE R1 R2.", "STMT_INITIATE(EX_LIST(R1,R2))"},
        {"TERMINATE R1.", "STMT_TERMINATE(EX_LIST(R1))"},
        {"SUPPRESS PRINTING.", "STMT_SUPPRESS_PRINTING"},
        {"SEND CD1 FROM X WITH EMI AFTER ADVANCING 2 LINES.",
         "STMT_SEND(CD1,X,EX_SEND_EMI,IOCX_ADVANCING(EX_AFTER,EX_LINES(2)),null)"},
        {"RECEIVE CD1 MESSAGE INTO X NO DATA CONTINUE.",
         "STMT_RECEIVE(CD1,EX_RECV_MESSAGE,X,EX_ON_NO_DATA(STMT_LIST(STMT_CONTINUE)),null,null)"},
        {"ENABLE INPUT TERMINAL CD1 WITH KEY \"PW\".", "STMT_ENABLE(EX_ABLE_INPUT_TERMINAL,CD1,\"PW\")"},
        {"DISABLE OUTPUT CD1 KEY K.", "STMT_DISABLE(EX_ABLE_OUTPUT,CD1,K)"},
        {"PURGE CD1.", "STMT_PURGE(CD1)"},
        {"ACCEPT CD1 MESSAGE COUNT.", "STMT_ACCEPT_MSG_COUNT(CD1)"},
    };
    // No dialect argument: the report writer and communication forms are expected under the
    // default dialect.
    CheckCases(cases);
}

// The items are collected as screen items and turned into their plain
// forms when the program is finished.
TEST(StmtIo, AcceptDisplayItems) {
    // DATE gets a node of its own, ACCP_DATE, under ACCP_FROM, while DEV appears bare inside
    // ACCP_FROM. UNIT turns the single item into the function form. NO ADVANCING alone keeps the
    // plain ANSI form. In the last row, UPON together with NO ADVANCING also gives an ANSI item
    // that carries both phrases, whereas UPON alone (third row) gives the function form.
    const Case cases[] = {
        {"ACCEPT X FROM DATE.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_FUNC_ITEM(X,ACCP_FROM(ACCP_DATE(null)),-)),null,null,null)"},
        {"ACCEPT X FROM DEV.", "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_FUNC_ITEM(X,ACCP_FROM(DEV),-)),null,null,null)"},
        {"DISPLAY \"A\" X UPON C.",
         "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_ANSI_ITEM(\"A\",-,-,-),DISPLAY_FUNC_ITEM(X,DSPL_UPON(C),"
         "-)),null,null,null)"},
        {"DISPLAY \"A\" UNIT 3.",
         "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_FUNC_ITEM(\"A\",DSPL_UNIT(3),-)),null,null,null)"},
        {"DISPLAY \"A\" NO ADVANCING.",
         "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_ANSI_ITEM(\"A\",-,-,DSPL_NO_ADVANCING)),null,null,null)"},
        {"DISPLAY \"A\" X UPON C WITH NO ADVANCING.",
         "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_ANSI_ITEM(\"A\",-,-,-),DISPLAY_ANSI_ITEM(X,DSPL_UPON(C),-,"
         "DSPL_NO_ADVANCING)),null,null,null)"},
    };
    // Checked under the default dialect only.
    CheckCases(cases);
}

// After DISPLAY ... UPON and ACCEPT ... FROM a device keyword gives its IOF_
// node in every dialect that reserves the word, and a user word the use of a
// mnemonic-name; the finished item takes the form its device asks for
// (CONSOLE the plain item, CRT the screen item, any other device the device
// item).
TEST(StmtIo, DevicesAfterUponAndFrom) {
    // One device word, with what it must produce. The display and accept forms are only consulted
    // when the word is reserved in the dialect under test.
    struct Device {
        const char* word;
        // The expected Shape text of the device node. It is compared with argument 0 of each
        // phrase node when the word is reserved.
        const char* node;
        DovOper display;  // the DISPLAY item's form when the word is reserved
        DovOper accept;   // the ACCEPT item's
    };
    // The function forms double as what any unreserved word must yield: the checks at the end of
    // the loop fall back to them whenever the word is a user word.
    constexpr DovOper kDisplayFunc = DISPLAY_FUNC_ITEM, kAcceptFunc = ACCEPT_FUNC_ITEM;
    // Several words share one node: SYSIPT with SYSIN, SYSLIST and SYSLST with SYSOUT, and SYSPCH
    // with SYSPUNCH. Only CRT, CRT-UNDER and CONSOLE expect something other than the function
    // forms, and CRT-UNDER does so only for DISPLAY.
    const Device devices[] = {
        {"TAB", "IOF_TAB", kDisplayFunc, kAcceptFunc},
        {"PRINTER", "IOF_PRINTER", kDisplayFunc, kAcceptFunc},
        {"FORMFEED", "IOF_FORMFEED", kDisplayFunc, kAcceptFunc},
        {"CRT", "IOF_CRT", DISPLAY_SCREEN_ITEM, ACCEPT_SCREEN_ITEM},
        {"CRT-UNDER", "IOF_CRT_UNDER", DISPLAY_SCREEN_ITEM, kAcceptFunc},
        {"CONSOLE", "IOF_CONSOLE", DISPLAY_ANSI_ITEM, ACCEPT_ANSI_ITEM},
        {"COMMAND-LINE", "IOF_COMMAND_LINE", kDisplayFunc, kAcceptFunc},
        {"ARGUMENT-NUMBER", "IOF_ARG_NUMBER", kDisplayFunc, kAcceptFunc},
        {"ARGUMENT-VALUE", "IOF_ARG_VALUE", kDisplayFunc, kAcceptFunc},
        {"ENVIRONMENT-NAME", "IOF_ENV_NAME", kDisplayFunc, kAcceptFunc},
        {"ENVIRONMENT-VALUE", "IOF_ENV_VALUE", kDisplayFunc, kAcceptFunc},
        {"SYSIN", "IOF_SYSIN", kDisplayFunc, kAcceptFunc},
        {"SYSIPT", "IOF_SYSIN", kDisplayFunc, kAcceptFunc},
        {"SYSOUT", "IOF_SYSOUT", kDisplayFunc, kAcceptFunc},
        {"SYSLIST", "IOF_SYSOUT", kDisplayFunc, kAcceptFunc},
        {"SYSLST", "IOF_SYSOUT", kDisplayFunc, kAcceptFunc},
        {"SYSPCH", "IOF_SYSPUNCH", kDisplayFunc, kAcceptFunc},
        {"SYSPUNCH", "IOF_SYSPUNCH", kDisplayFunc, kAcceptFunc},
        {"C01", "IOF_C01", kDisplayFunc, kAcceptFunc},
        {"C02", "IOF_C02", kDisplayFunc, kAcceptFunc},
        {"C03", "IOF_C03", kDisplayFunc, kAcceptFunc},
        {"C04", "IOF_C04", kDisplayFunc, kAcceptFunc},
        {"C05", "IOF_C05", kDisplayFunc, kAcceptFunc},
        {"C06", "IOF_C06", kDisplayFunc, kAcceptFunc},
        {"C07", "IOF_C07", kDisplayFunc, kAcceptFunc},
        {"C08", "IOF_C08", kDisplayFunc, kAcceptFunc},
        {"C09", "IOF_C09", kDisplayFunc, kAcceptFunc},
        {"C10", "IOF_C010", kDisplayFunc, kAcceptFunc},
        {"C11", "IOF_C011", kDisplayFunc, kAcceptFunc},
        {"C12", "IOF_C012", kDisplayFunc, kAcceptFunc},
        {"CSP", "IOF_CSP", kDisplayFunc, kAcceptFunc},
        {"S01", "IOF_S01", kDisplayFunc, kAcceptFunc},
        {"S02", "IOF_S02", kDisplayFunc, kAcceptFunc},
        {"S03", "IOF_S03", kDisplayFunc, kAcceptFunc},
        {"S04", "IOF_S04", kDisplayFunc, kAcceptFunc},
        {"S05", "IOF_S05", kDisplayFunc, kAcceptFunc},
    };
    // Every primary dialect the grammar parses.
    const int dialects[] = {DIAL_ANSI74, DIAL_ANSI85, DIAL_OSVS, DIAL_VSII,   DIAL_SAA,    DIAL_XOPEN,
                            DIAL_MF,     DIAL_MS,     DIAL_RM,   DIAL_RM85,   DIAL_DOSVS,  DIAL_UNIVAC,
                            DIAL_FSC,    DIAL_NET,    DIAL_FSCNET, DIAL_ICOBOL, DIAL_ACU};
    // For each word, the 17 dialects are split by whether the lexer reserves it. The two flags
    // later demand at least one dialect of each kind, so every word is exercised both as a device
    // keyword and as a mnemonic-name.
    for (const Device& d : devices) {
        bool reservedSomewhere = false, userWordSomewhere = false;
        for (int dialect : dialects) {
            // Labels every failure below with the word and the dialect's name, because a single
            // EXPECT covers 17 dialect runs per word.
            SCOPED_TRACE(std::string(d.word) + " under " + DovDialectNames[dialect].CStr());
            // A new run for each word and dialect pair, configured from scratch.
            GrammarRun run;
            run.parser().primaryDialect = dialect;
            VString error;
            // Here the resolver's message is printed if setting up the dialect fails.
            ASSERT_EQ(run.parser().ResolveDialectDefaults(error), 0) << error.CStr();
            // For TAB the text is "DISPLAY X UPON TAB. ACCEPT X FROM TAB.", and it is handed
            // through Wrap before parsing.
            run.ParseStatements(Wrap(std::string("DISPLAY X UPON ") + d.word + ". ACCEPT X FROM " + d.word + "."));
            // Both readings of the word must parse without a syntax error in every dialect; the
            // messages are printed otherwise.
            ASSERT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
            // An empty TokenDifference is the condition the tests here use for the tree accounting
            // for the tokens the lexer delivered.
            EXPECT_EQ(run.TokenDifference(), "");
            // The lexer reserves these words inside ACCEPT and DISPLAY with its
            // extra keywords on.
            const bool reserved = DovReservedKeyword(d.word, run.parser().dials.word, true, true) != nullptr;
            (reserved ? reservedSomewhere : userWordSomewhere) = true;
            // Both phrases are inspected: the first DSPL_UPON and the first ACCP_FROM found in the
            // tree. Each holds the device in argument 0.
            for (DovOper phrase : {DSPL_UPON, ACCP_FROM}) {
                DovExpr* node = vemlo_grammar_test::FindFirst(run.root(), phrase);
                ASSERT_NE(node, nullptr);
                DovExpr* device = node->Args(0);
                ASSERT_NE(device, nullptr);
                // A reserved word must give its table node, for example IOF_SYSOUT for SYSLST.
                if (reserved) {
                    EXPECT_EQ(vemlo_grammar_test::Shape(device), d.node);
                } else {
                    // Otherwise the device must be a named-object use. The static_cast below is
                    // only reached after this ASSERT has confirmed the operation.
                    ASSERT_EQ(device->Oper(), NAMED_OBJ_USE);
                    // The category has to be the mnemonic-name one, not, for instance, a data
                    // name.
                    EXPECT_EQ(static_cast<DovNamedObjUse*>(device)->Category(), NC_MNEMONIC_NAME);
                }
            }
            // The finished item's form: a reserved word expects its table entry, and a user word
            // always expects the function form. For example, CONSOLE reserved expects
            // DISPLAY_ANSI_ITEM, but CONSOLE as a user word expects DISPLAY_FUNC_ITEM.
            EXPECT_NE(vemlo_grammar_test::FindFirst(run.root(), reserved ? d.display : kDisplayFunc), nullptr);
            EXPECT_NE(vemlo_grammar_test::FindFirst(run.root(), reserved ? d.accept : kAcceptFunc), nullptr);
        }
        // Checked once per word, after all 17 dialects have run. A word reserved everywhere, or
        // nowhere, fails one of these two.
        EXPECT_TRUE(reservedSomewhere) << d.word;
        EXPECT_TRUE(userWordSomewhere) << d.word;
    }
}

// UPON a mnemonic name WITH NO ADVANCING: both phrases stay, without a
// message about a lost clause.
TEST(StmtIo, DisplayUponWithNoAdvancingLosesNothing) {
    GrammarRun run;
    // 98765 is a numeric literal. OUT-DEVICE is not a device keyword, so it is read as a
    // mnemonic-name.
    run.ParseStatements(Wrap("DISPLAY 98765 UPON OUT-DEVICE WITH NO ADVANCING."));
    EXPECT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
    // There must be no syntax error and no message of any kind, which rules out a warning about a
    // dropped clause as well.
    EXPECT_EQ(run.MessageText(), "");
    // One ANSI item holds UPON in its second slot and NO ADVANCING in its fourth, with the third
    // left as -.
    EXPECT_EQ(run.StatementShape(0), "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_ANSI_ITEM(98765,DSPL_UPON(OUT-DEVICE),-,"
                                     "DSPL_NO_ADVANCING)),null,null,null)");
}

// OPEN with a locking mode before the open mode (mf words).
TEST(StmtIo, OpenWithLockingMode) {
    // The locking phrase fills the first slot of EX_OPEN_CLAUSE, which the OPEN rows in the Files
    // test leave null. It belongs only to the clause it precedes, so G's INPUT clause still has
    // null there.
    const Case cases[] = {
        {"OPEN EXCLUSIVE I-O F INPUT G.",
         "STMT_OPEN(EX_LIST(EX_OPEN_CLAUSE(EX_OPEN_LOCKING(FCX_LOCK_MODE_WITH(FCX_EXCLUSIVE,null)),IOCX_I_O,"
         "EX_LIST(EX_OPEN_FILE_NAME(F,null))),EX_OPEN_CLAUSE(null,IOCX_INPUT,EX_LIST(EX_OPEN_FILE_NAME(G,null)))))"},
        {"OPEN MANUAL WITH LOCK ON MULTIPLE RECORD I-O F.",
         "STMT_OPEN(EX_LIST(EX_OPEN_CLAUSE(EX_OPEN_LOCKING(FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_LOCK_ON_MULT_RECS)),"
         "IOCX_I_O,EX_LIST(EX_OPEN_FILE_NAME(F,null)))))"},
    };
    // EXCLUSIVE, MANUAL and the multiple-record lock are parsed as mf words.
    CheckCases(cases, DIAL_MF);
}

// CLOSE ... WITH DISP (a disposition of the old IBM dialects).
TEST(StmtIo, CloseWithDisp) {
    // DISP takes the third slot of F's close item, the slot WITH LOCK takes in the Files test. G
    // starts a new item with no options.
    const Case cases[] = {
        {"CLOSE F WITH DISP G.", "STMT_CLOSE(EX_LIST(EX_CLOSE_ITEM(F,null,IOCX_WITH_DISP),EX_CLOSE_ITEM(G,null,null)))"},
    };
    // Parsed under OSVS as the primary dialect.
    CheckCases(cases, DIAL_OSVS);
}

// START with FIRST / LAST KEY, WITH SIZE and REVERSED ORDER.
TEST(StmtIo, StartFirstLastSizeReversed) {
    // FIRST or LAST KEY puts START_KEY_FIRST_LAST in the second slot, where a comparison node
    // otherwise goes. WITH SIZE and REVERSED ORDER both go into the third slot. The last row shows
    // that WITH REVERSED without ORDER gives the same node, next to a >= comparison.
    const Case cases[] = {
        {"START F FIRST KEY IS K WITH SIZE 3 INVALID KEY CONTINUE.",
         "STMT_START(F,START_KEY_FIRST_LAST(START_KEY_FIRST,REC_KEY_USE(K)),EX_START_WITH_SIZE(3),"
         "EX_ON_INVALID_KEY(STMT_LIST(STMT_CONTINUE)),null,null)"},
        {"START F LAST KEY K REVERSED ORDER.",
         "STMT_START(F,START_KEY_FIRST_LAST(START_KEY_LAST,REC_KEY_USE(K)),EX_START_WITH_REV_ORDER,null,null,null)"},
        {"START F KEY >= K WITH REVERSED END-START.",
         "STMT_START(F,CMP_GE(START_KEY,REC_KEY_USE(K)),EX_START_WITH_REV_ORDER,null,null,EX_END_START)"},
    };
    // These START forms are checked under the default dialect.
    CheckCases(cases);
}

// The ACCEPT sources, the exception phrases with ESCAPE and the key's
// identifier, and each phrase of an ACCEPT or DISPLAY item in its clause.
// The words are keywords of mf or of the acu family.
TEST(StmtIo, AcceptDisplayPhrases) {
    // Screen phrases land in fixed slots whatever their source order. BLINK BELL is written but
    // comes out as DSPL_BELL then DSPL_BLINK, and AUTO ends up in argument 22, counting the
    // position slot as 0. ON EXCEPTION K keeps K as the first argument of the exception phrase,
    // while ON ESCAPE KEY gives the same node with null there.
    const Case mf[] = {
        {"ACCEPT X FROM ENVIRONMENT.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_FUNC_ITEM(X,ACCP_FROM(ACCP_ENVIRONMENT),-)),null,null,null)"},
        {"ACCEPT X FROM ESCAPE KEY.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_FUNC_ITEM(X,ACCP_FROM(ACCP_ESC_KEY),-)),null,null,null)"},
        {"ACCEPT X FROM EXCEPTION STATUS.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_FUNC_ITEM(X,ACCP_FROM(ACCP_EXC_STATUS),-)),null,null,null)"},
        {"ACCEPT X FROM LINE NUMBER.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_FUNC_ITEM(X,ACCP_FROM(ACCP_LINE_NUMBER),-)),null,null,null)"},
        {"ACCEPT X ON EXCEPTION K CONTINUE NOT ON EXCEPTION STOP RUN END-ACCEPT.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_ANSI_ITEM(X,-,-)),ON_ACCEPT_EXCEPTION(K,STMT_LIST(STMT_CONTINUE)),"
         "NOT_ON_ACCEPT_EXCEPTION(null,STMT_LIST(STMT_STOP(EX_RUN,null,null))),EX_END_ACCEPT)"},
        {"ACCEPT X ON ESCAPE KEY CONTINUE.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_ANSI_ITEM(X,-,-)),ON_ACCEPT_EXCEPTION(null,STMT_LIST(STMT_CONTINUE)),"
         "null,null)"},
        {"ACCEPT X AT 0101 WITH PROMPT IS \"_\" LEFT-JUSTIFY SPACE-FILL TAB NO BEEP.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_SCREEN_ITEM(null,X,-,-,DSPL_AT(0101),-,-,DSPL_WITH,ACCP_NO_BEEP,-,-,-,-,"
         "-,-,-,-,-,-,-,-,ACCP_PROMPT(\"_\"),-,-,-,-,-,ACCP_LEFT_JUSTIFY,-,-,-,-,ACCP_TAB,-,-,ACCP_SPACE_FILL,-,-,-)),"
         "null,null,null)"},
        {"ACCEPT X LINE 3 COL 4 MODE IS BLOCK BLINK BELL REVERSE-VIDEO SIZE 5 FOREGROUND-COLOR 2 CONTROL C AUTO "
         "REQUIRED.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_SCREEN_ITEM(null,X,DSPL_LINE_NUMBER(3),DSPL_COLUMN_NUMBER(4),-,-,"
         "DSPL_MODE_IS_BLOCK,-,DSPL_BELL,DSPL_BLINK,-,-,-,-,-,DSPL_REVERSE_VIDEO,DSPL_SIZE(5),-,"
         "DSPL_FOREGROUND_COLOR(2),-,DSPL_CONTROL(C),-,ACCP_AUTO,-,ACCP_REQUIRED,-,-,-,-,-,-,-,-,-,-,-,-,-,-)),"
         "null,null,null)"},
        {"DISPLAY \"A\" AT 0101 BLANK SCREEN ERASE EOL HIGHLIGHT UNDERLINE BACKGROUND-COLOR 3.",
         "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_SCREEN_ITEM(null,\"A\",-,-,DSPL_AT(0101),-,-,-,-,-,DSPL_ERASE("
         "DSPL_EOL),-,DSPL_HIGHLIGHT,-,-,-,-,DSPL_UNDERLINE,-,DSPL_BACKGROUND_COLOR(3),-,-,-,-,-,-,-,-,-,"
         "DSPL_BLANK(DSPL_SCREEN),-,-)),null,null,null)"},
        // POSITION ends with its operand: X is the next item.
        {"DISPLAY \"A\" POSITION 5 X UPON C.",
         "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_SCREEN_ITEM(null,\"A\",-,-,DSPL_POSITION(5),-,-,-,-,-,-,-,-,-,-,-,-,"
         "-,-,-,-,-,-,-,-,-,-,-,-,-,-,-),DISPLAY_FUNC_ITEM(X,DSPL_UPON(C),-)),null,null,null)"},
    };
    // The rows are parsed with mf as the primary dialect.
    CheckCases(mf, DIAL_MF);
    // The position phrase before the operand; after a literal, a
    // parenthesis opens the next item's.
    const Case ms[] = {
        {"DISPLAY (1, 1) ERASE.",
         "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_SCREEN_ITEM(EX_ADIS_MS_POSN(1,1),DSPL_MS_ERASE,-,-,-,-,-,-,-,-,-,-,-,-,"
         "-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-)),null,null,null)"},
        {"DISPLAY (L + 1, C) \"A\" (L - 2, 5) X.",
         "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_SCREEN_ITEM(EX_ADIS_MS_POSN(OP_ADD_IX(L,1),C),\"A\",-,-,-,-,-,-,-,-,-,-,"
         "-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-),DISPLAY_SCREEN_ITEM(EX_ADIS_MS_POSN(OP_SUB_IX(L,2),5),X,-,-,-,-,-,-,-,"
         "-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-)),null,null,null)"},
        {"ACCEPT (3, 10) X.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_SCREEN_ITEM(EX_ADIS_MS_POSN(3,10),X,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,"
         "-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-)),null,null,null)"},
        {"ACCEPT CD1 MESSAGE COUNT.", "STMT_ACCEPT_MSG_COUNT(CD1)"},
        // Several items. A parenthesis right after an identifier is read
        // as its subscripts (the shift of the subscript trial), not as the
        // next item's position.
        {"ACCEPT (1, 1) X Y.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_SCREEN_ITEM(EX_ADIS_MS_POSN(1,1),X,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,"
         "-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-),ACCEPT_ANSI_ITEM(Y,-,-)),null,null,null)"},
        {"ACCEPT (1, 1) X (2, 1) Y.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_SCREEN_ITEM(EX_ADIS_MS_POSN(1,1),TABLE_ELT(X,SUBSCRIPT_LIST(2,1)),-,-,-,-,"
         "-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-),ACCEPT_ANSI_ITEM(Y,-,-)),null,null,null)"},
    };
    // In ms, (1, 1) before the operand becomes EX_ADIS_MS_POSN in the first slot, and an item
    // without one, like Y, stays in the ANSI form. With (2, 1) directly after X, the parenthesis
    // is read as X's subscripts, giving TABLE_ELT(X,SUBSCRIPT_LIST(2,1)), so Y again has no
    // position.
    CheckCases(ms, DIAL_MS);
    // acu's HIGH, LOW and REVERSE get nodes of their own (DSPL_HIGH, DSPL_LOW and DSPL_REVERSE).
    // In TIMEOUT AFTER 5, the number 5 becomes ACCP_TIMEOUT's operand.
    const Case acu[] = {
        {"ACCEPT X ECHO CONVERT OFF TIMEOUT AFTER 5 UPPER REVERSE HIGH UPDATE.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_SCREEN_ITEM(null,X,-,-,-,-,-,-,-,-,-,-,DSPL_HIGH,-,-,DSPL_REVERSE,-,-,"
         "-,-,-,-,-,-,-,ACCP_ECHO,-,-,-,-,-,ACCP_CONVERT,-,ACCP_OFF,ACCP_TIMEOUT(5),-,ACCP_UPDATE,ACCP_UPPER,-)),"
         "null,null,null)"},
        {"DISPLAY \"A\" LOW.",
         "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_SCREEN_ITEM(null,\"A\",-,-,-,-,-,-,-,-,-,-,DSPL_LOW,-,-,-,-,-,-,-,-,-,"
         "-,-,-,-,-,-,-,-,-,-)),null,null,null)"},
    };
    CheckCases(acu, DIAL_ACU);
    const Case fsc[] = {
        {"ACCEPT X FROM USER NAME.",
         "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_FUNC_ITEM(X,ACCP_FROM(ACCP_USER_NAME),-)),null,null,null)"},
    };
    // USER NAME as an ACCEPT source is checked under FSC only.
    CheckCases(fsc, DIAL_FSC);
}

// ERASE as the operand of the first item needs no position in front of it
// (the position is a null node, and the item takes its plain form); after
// an item, ERASE is that item's attribute.
TEST(StmtIo, DisplayEraseWithoutAPosition) {
    const Case cases[] = {
        {"DISPLAY ERASE.", "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_ANSI_ITEM(DSPL_MS_ERASE,-,-,-)),null,null,null)"},
        {"DISPLAY ERASE \"A\" (2, 1) ERASE.",
         "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_ANSI_ITEM(DSPL_MS_ERASE,-,-,-),DISPLAY_ANSI_ITEM(\"A\",-,-,-),"
         "DISPLAY_SCREEN_ITEM(EX_ADIS_MS_POSN(2,1),DSPL_MS_ERASE,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,"
         "-,-)),null,null,null)"},
        {"DISPLAY \"A\" ERASE.",
         "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_SCREEN_ITEM(null,\"A\",-,-,-,-,-,-,-,-,DSPL_ERASE(null),-,-,-,-,-,-,-,-,-,"
         "-,-,-,-,-,-,-,-,-,-,-,-)),null,null,null)"},
    };
    // The same three rows must give identical shapes in each of the three dialects.
    for (int dialect : {DIAL_MF, DIAL_MS, DIAL_ACU}) {
        // The trace shows the dialect's number, not its name.
        SCOPED_TRACE(dialect);
        CheckCases(cases, dialect);
    }
}

// A second AUTO in one ACCEPT item is refused by the screen holder; the
// first stays. AUTO is a screen word, so the snippet is read as mf.
TEST(StmtIo, AcceptWithAutoTwice) {
    GrammarRun run;
    VString error;
    // AUTO is a screen word, so the run is switched to mf before parsing.
    run.parser().primaryDialect = DIAL_MF;
    ASSERT_EQ(run.parser().ResolveDialectDefaults(error), 0);
    run.ParseStatements(Wrap("ACCEPT X WITH AUTO AUTO."));
    // The repeated attribute is not a syntax error; it is reported by a message instead.
    EXPECT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
    // FindAll gathers every screen item in the tree. Exactly one must exist, which shows that the
    // second AUTO did not open another item.
    std::vector<DovExpr*> items = vemlo_grammar_test::FindAll(run.root(), ACCEPT_SCREEN_ITEM);
    ASSERT_EQ(items.size(), 1u);
    // Argument 22 of ACCEPT_SCREEN_ITEM is the AUTO slot, matching the LINE/COL row of
    // AcceptDisplayPhrases. It still holds the first AUTO.
    EXPECT_EQ(vemlo_grammar_test::Shape(items[0]->Args(22)), "ACCP_AUTO");
    // This must be the only message, with its text matched exactly.
    EXPECT_EQ(run.Messages(),
              std::vector<std::string>{"ERROR: Clause Auto is set more than once. Ignoring second instance."});
    // The refused AUTO must not show up as a token difference.
    EXPECT_EQ(run.TokenDifference(), "");
}

// READ with both AT END and INVALID KEY: reported, AT END kept.
TEST(StmtIo, ReadWithAtEndAndInvalidKey) {
    GrammarRun run;
    // Parsed under the default dialect. Both phrases are written, AT END first.
    run.ParseStatements(Wrap("READ F AT END CONTINUE INVALID KEY STOP RUN."));
    // AT END keeps its slot, and the INVALID KEY slots stay null even though their statements were
    // written.
    EXPECT_EQ(run.StatementShape(0),
              "STMT_READ(F,null,null,null,null,null,null,EX_ON_AT_END(STMT_LIST(STMT_CONTINUE)),null,null)");
    // A single message, compared as exact text.
    EXPECT_EQ(run.Messages(), std::vector<std::string>{"ERROR: Both AT AND and INVALID KEY used"});
    EXPECT_EQ(run.TokenDifference(), "");

    GrammarRun write;
    // WRITE has the same conflict, between AT END-OF-PAGE and INVALID KEY.
    write.ParseStatements(Wrap("WRITE R AT EOP CONTINUE INVALID KEY STOP RUN."));
    // The EOP phrase is kept in its slot, and the INVALID KEY slots stay null.
    EXPECT_EQ(write.StatementShape(0),
              "STMT_WRITE(R,null,null,null,EX_ON_AT_EOP(STMT_LIST(STMT_CONTINUE)),null,null)");
    EXPECT_EQ(write.Messages(), std::vector<std::string>{"ERROR: Both AT END-OF-PAGE and INVALID KEY used"});
    // The dropped phrase still leaves no token difference.
    EXPECT_EQ(write.TokenDifference(), "");
}

// An item left unfinished by a syntax error does not hand its tokens to
// the first item of the next parse.
TEST(StmtIo, UnfinishedItemDoesNotLeakIntoTheNextParse) {
    {
        // The broken run lives in its own block, so it is destroyed before the next run is built.
        GrammarRun broken;
        // FROM has no source, and the text is parsed raw, without Wrap.
        broken.ParseStatements("ACCEPT X FROM .");
        // Only the presence of an error is required; its count is not pinned.
        EXPECT_GT(broken.SyntaxErrors(), 0);
    }
    GrammarRun run;
    // The same "ACCEPT X FROM" start as the broken text, now completed with DEV, the form
    // AcceptDisplayItems shows parsing.
    run.ParseStatements("ACCEPT X FROM DEV.");
    EXPECT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
    // A token left over from the broken item would appear here as a difference.
    EXPECT_EQ(run.TokenDifference(), "");
}

// The statements' optional words, each statement written with every one of
// them and again with all of them left out: both read with no message and to
// the same statement, so that no left-out word lets the next one be taken
// for something else.
TEST(StmtIo, OptionalWordsWrittenAndLeftOut) {
    // Each pair holds the dialect to parse under, the statement with every optional word written,
    // and the same statement with all of them removed.
    struct Pair {
        int dialect;
        const char* written;
        const char* bare;
    } pairs[] = {
        {DIAL_MF, "READ F NEXT RECORD INTO W WITH NO LOCK AT END CONTINUE NOT AT END CONTINUE END-READ.",
         "READ F NEXT INTO W NO LOCK END CONTINUE NOT END CONTINUE END-READ."},
        {DIAL_MF, "READ F RECORD INTO W WITH KEPT LOCK KEY IS K INVALID KEY CONTINUE END-READ.",
         "READ F INTO W KEPT LOCK KEY K INVALID CONTINUE END-READ."},
        {DIAL_MF, "READ F PREVIOUS RECORD WITH IGNORE LOCK.", "READ F PREVIOUS IGNORE LOCK."},
        {DIAL_ANSI85, "WRITE R FROM W BEFORE ADVANCING 2 LINES AT END-OF-PAGE CONTINUE END-WRITE.",
         "WRITE R FROM W BEFORE 2 EOP CONTINUE END-WRITE."},
        {DIAL_ANSI85, "WRITE R AFTER ADVANCING PAGE NOT AT END-OF-PAGE CONTINUE END-WRITE.",
         "WRITE R AFTER PAGE NOT EOP CONTINUE END-WRITE."},
        {DIAL_ANSI85, "START F KEY IS NOT LESS THAN K INVALID KEY CONTINUE NOT INVALID KEY CONTINUE END-START.",
         "START F KEY NOT LESS K INVALID CONTINUE NOT INVALID CONTINUE END-START."},
        {DIAL_ANSI85, "START F KEY IS GREATER THAN OR EQUAL TO K.", "START F KEY GREATER OR EQUAL K."},
        {DIAL_MF, "START F FIRST KEY IS K WITH SIZE 2.", "START F FIRST KEY K SIZE 2."},
        {DIAL_ANSI85, "OPEN INPUT F WITH NO REWIND G OUTPUT H WITH NO REWIND.",
         "OPEN INPUT F NO REWIND G OUTPUT H NO REWIND."},
        {DIAL_MF, "OPEN I-O F WITH LOCK INPUT G.", "OPEN I-O F LOCK INPUT G."},
        {DIAL_MF, "OPEN MANUAL WITH LOCK ON MULTIPLE RECORDS I-O F.", "OPEN MANUAL LOCK ON MULTIPLE I-O F."},
        {DIAL_ANSI85, "CLOSE F REEL FOR REMOVAL G WITH LOCK H WITH NO REWIND.",
         "CLOSE F REEL REMOVAL G LOCK H NO REWIND."},
        {DIAL_ANSI85, "PERFORM WITH TEST AFTER UNTIL N > 1 CONTINUE END-PERFORM.",
         "PERFORM TEST AFTER UNTIL N > 1 CONTINUE END-PERFORM."},
        {DIAL_ANSI85, "PERFORM P THRU Q WITH TEST BEFORE VARYING N FROM 1 BY 1 UNTIL N > 1.",
         "PERFORM P THRU Q TEST BEFORE VARYING N FROM 1 BY 1 UNTIL N > 1."},
        {DIAL_ANSI85, "INSPECT W TALLYING N FOR CHARACTERS BEFORE INITIAL \"A\" AFTER INITIAL \"B\".",
         "INSPECT W TALLYING N FOR CHARACTERS BEFORE \"A\" AFTER \"B\"."},
        {DIAL_ANSI85, "INSPECT W REPLACING ALL \"A\" BY \"B\" AFTER INITIAL \"C\".",
         "INSPECT W REPLACING ALL \"A\" BY \"B\" AFTER \"C\"."},
        {DIAL_ANSI85, "INSPECT W CONVERTING \"A\" TO \"B\" BEFORE INITIAL \"C\".",
         "INSPECT W CONVERTING \"A\" TO \"B\" BEFORE \"C\"."},
        {DIAL_ANSI85, "SEARCH T VARYING N AT END CONTINUE WHEN A = 1 CONTINUE END-SEARCH.",
         "SEARCH T VARYING N END CONTINUE WHEN A = 1 CONTINUE END-SEARCH."},
        {DIAL_ANSI85, "CALL \"X\" USING W ON EXCEPTION CONTINUE NOT ON EXCEPTION CONTINUE END-CALL.",
         "CALL \"X\" USING W EXCEPTION CONTINUE NOT EXCEPTION CONTINUE END-CALL."},
        {DIAL_ANSI85, "CALL \"X\" USING W ON OVERFLOW CONTINUE END-CALL.",
         "CALL \"X\" USING W OVERFLOW CONTINUE END-CALL."},
        {DIAL_ANSI85,
         "SORT S ON ASCENDING KEY A ON DESCENDING KEY B WITH DUPLICATES IN ORDER COLLATING SEQUENCE IS C "
         "INPUT PROCEDURE IS P THRU Q OUTPUT PROCEDURE IS P.",
         "SORT S ASCENDING A DESCENDING B DUPLICATES SEQUENCE C INPUT PROCEDURE P THRU Q OUTPUT PROCEDURE P."},
        {DIAL_ANSI85, "SORT S ON ASCENDING KEY A WITH DUPLICATES IN ORDER USING F GIVING G.",
         "SORT S ASCENDING A DUPLICATES ORDER USING F GIVING G."},
        {DIAL_ANSI85, "MERGE S ON ASCENDING KEY A COLLATING SEQUENCE IS C USING F G OUTPUT PROCEDURE IS P.",
         "MERGE S ASCENDING A SEQUENCE C USING F G OUTPUT PROCEDURE P."},
        {DIAL_ANSI85, "RETURN S RECORD INTO W AT END CONTINUE NOT AT END CONTINUE END-RETURN.",
         "RETURN S INTO W END CONTINUE NOT END CONTINUE END-RETURN."},
        {DIAL_ANSI85, "DELETE F RECORD INVALID KEY CONTINUE END-DELETE.", "DELETE F INVALID CONTINUE END-DELETE."},
    };
    // The pairs reach beyond I/O to PERFORM, INSPECT, SEARCH and CALL, because their optional
    // words follow the same rule.
    for (const Pair& p : pairs) {
        // Slot 0 holds the written form's shape, and slot 1 the bare form's shape.
        std::string shape[2];
        for (int bare = 0; bare < 2; ++bare) {
            const char* source = bare ? p.bare : p.written;
            SCOPED_TRACE(source);
            GrammarRun run;
            // ANSI85 pairs skip the dialect setup and run with GrammarRun's default.
            if (p.dialect != DIAL_ANSI85) {
                VString error;
                run.parser().primaryDialect = p.dialect;
                ASSERT_EQ(run.parser().ResolveDialectDefaults(error), 0);
            }
            run.ParseStatements(Wrap(source));
            // Empty message text means the bare form must not draw even a warning.
            EXPECT_EQ(run.MessageText(), "");
            EXPECT_EQ(run.TokenDifference(), "");
            // Only statement 0 is compared, and each pair's text is a single sentence.
            shape[bare] = run.StatementShape(0);
        }
        // The written form must give a shape, so that two empty shapes cannot pass as equal.
        EXPECT_NE(shape[0], "");
        // The bare form must give the identical tree text. For example, the bare word END in "READ
        // F NEXT INTO W NO LOCK END CONTINUE" must yield the same AT END phrase that "AT END" does
        // in the written form.
        EXPECT_EQ(shape[1], shape[0]) << p.written;
    }
}

}  // namespace
