// Control-flow statements: golden shapes of IF, EVALUATE, PERFORM, GO TO,
// ALTER, CALL, CANCEL, EXIT, STOP, ENTER and USE, their messages, and the
// binding of nested phrases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/grammar/grammar_fixture.h"
#include "tree/named.h"

namespace {

using vemlo_grammar_test::GrammarRun;

// One case pairs the statements of a paragraph with the printed shape expected of the first
// statement alone; Check never compares the shapes of any later statements.
struct Case {
    const char* source;  // statements of one paragraph
    const char* shape;   // of the first statement
};

// Breaks a statement text into lines that fit the program area (the words
// of the cases hold no blanks inside literals).
std::string Wrap(const std::string& text) {
    // Greedy line filling: out collects finished lines, line is the one being filled, and word is
    // the word being gathered from the text.
    std::string out, line, word;
    auto flush_word = [&] {
        // Runs of blanks leave word empty, so they are dropped here and collapse to a single
        // separator.
        if (word.empty()) return;
        // A word joins the current line while the result stays within 56 characters. Example: a
        // 50-character line takes "ERROR" (50+1+5=56) but not "REPORT" (57), which starts a new
        // line. A word longer than 56 still goes on a line of its own, because the check needs a
        // non-empty line.
        if (!line.empty() && line.size() + 1 + word.size() > 56) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    // Only blank and newline split words, so the caller's own line breaks are not kept; every word
    // is refilled.
    for (char ch : text) {
        if (ch == ' ' || ch == '\n') flush_word();
        else word += ch;
    }
    // Flushes the last word, since the text need not end with a blank.
    flush_word();
    // The last line gets no trailing newline.
    return out + line;
}

// The words of some statements (CHAIN, INVOKE, ADDRESS, RETURNING) are
// keywords of other dialects; those cases are read as mf.
void Check(const Case& c, int dialect = DIAL_ANSI85) {
    // Attaches the source text to every failure reported for this case.
    SCOPED_TRACE(c.source);
    GrammarRun run;
    // ANSI85 needs no set-up. Any other dialect is stored and its defaults resolved. A non-zero
    // result makes the ASSERT return from Check alone, so the caller's loop goes on with the next
    // case.
    if (dialect != DIAL_ANSI85) {
        VString error;
        run.parser().primaryDialect = dialect;
        ASSERT_EQ(run.parser().ResolveDialectDefaults(error), 0);
    }
    // A return value of 1 is tolerated here and anything larger fails. Syntax errors are checked
    // on their own two lines below.
    EXPECT_LE(run.ParseStatements(Wrap(c.source)), 1) << run.MessageText();
    EXPECT_EQ(run.StatementShape(0), c.shape);
    EXPECT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
    EXPECT_EQ(run.TokenDifference(), "");
}

// Cases on where ELSE binds among nested IFs, with and without END-IF, all read as ANSI85.
TEST(StmtControl, IfAndElse) {
    const Case cases[] = {
        {"IF A = 1 MOVE 1 TO B ELSE MOVE 2 TO B END-IF.",
         "STMT_IF(CMP_EQ(A,1),STMT_LIST(STMT_MOVE(1,EX_LIST(B))),EX_ELSE(STMT_LIST(STMT_MOVE(2,EX_LIST(B)))),"
         "EX_END_IF)"},
        // Unterminated: the period ends it.
        {"IF A = 1 THEN CONTINUE ELSE NEXT SENTENCE.",
         "STMT_IF(CMP_EQ(A,1),STMT_LIST(STMT_CONTINUE),EX_ELSE(STMT_LIST(STMT_NEXT_SENTENCE)),null)"},
        // ELSE binds to the nearest IF.
        {"IF A = 1 IF B = 2 CONTINUE ELSE STOP RUN.",
         "STMT_IF(CMP_EQ(A,1),STMT_LIST(STMT_IF(CMP_EQ(B,2),STMT_LIST(STMT_CONTINUE),"
         "EX_ELSE(STMT_LIST(STMT_STOP(EX_RUN,null,null))),null)),null,null)"},
        // END-IF closes the inner IF; the ELSE after it is the outer one's.
        {"IF A = 1 IF B = 2 CONTINUE END-IF ELSE STOP RUN.",
         "STMT_IF(CMP_EQ(A,1),STMT_LIST(STMT_IF(CMP_EQ(B,2),STMT_LIST(STMT_CONTINUE),null,EX_END_IF)),"
         "EX_ELSE(STMT_LIST(STMT_STOP(EX_RUN,null,null))),null)"},
    };
    // Each case gets a fresh GrammarRun inside Check, so one failing case does not disturb the
    // next.
    for (const Case& c : cases) Check(c);
}

// An object with no THRU prints its second slot as "-". WHEN OTHER keeps its node even with an
// empty statement list.
TEST(StmtControl, Evaluate) {
    const Case cases[] = {
        {"EVALUATE A ALSO TRUE WHEN 1 THRU 5 ALSO B > 2 CONTINUE WHEN OTHER STOP RUN END-EVALUATE.",
         "STMT_EVALUATE(EX_EVAL_SUBJ_LIST(A,EX_TRUE),EX_EVAL_WHEN_BLOCK_LIST(EX_EVAL_WHEN_BLOCK("
         "EX_EVAL_WHEN_PHRASE_LIST(EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST(EX_EXPR_RANGE(1,5),"
         "EX_EXPR_RANGE(CMP_GT(B,2),-)))),STMT_LIST(STMT_CONTINUE))),"
         "EX_EVAL_WHEN_OTHER(STMT_LIST(STMT_STOP(EX_RUN,null,null))),EX_END_EVALUATE)"},
        // Two WHEN phrases share one block; ANY and FALSE are objects.
        {"EVALUATE TRUE WHEN ANY WHEN FALSE CONTINUE.",
         "STMT_EVALUATE(EX_EVAL_SUBJ_LIST(EX_TRUE),EX_EVAL_WHEN_BLOCK_LIST(EX_EVAL_WHEN_BLOCK("
         "EX_EVAL_WHEN_PHRASE_LIST(EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST(EX_EXPR_RANGE(EX_ANY,-))),"
         "EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST(EX_EXPR_RANGE(EX_FALSE,-)))),STMT_LIST(STMT_CONTINUE))),"
         "null,null)"},
        // ANY as a subject.
        {"EVALUATE ANY ALSO A WHEN 1 ALSO 2 CONTINUE.",
         "STMT_EVALUATE(EX_EVAL_SUBJ_LIST(EX_ANY,A),EX_EVAL_WHEN_BLOCK_LIST(EX_EVAL_WHEN_BLOCK("
         "EX_EVAL_WHEN_PHRASE_LIST(EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST(EX_EXPR_RANGE(1,-),EX_EXPR_RANGE(2,-)))),"
         "STMT_LIST(STMT_CONTINUE))),null,null)"},
        // WHEN OTHER with no statements still has its node.
        {"EVALUATE A WHEN 1 CONTINUE WHEN OTHER END-EVALUATE.",
         "STMT_EVALUATE(EX_EVAL_SUBJ_LIST(A),EX_EVAL_WHEN_BLOCK_LIST(EX_EVAL_WHEN_BLOCK("
         "EX_EVAL_WHEN_PHRASE_LIST(EX_EVAL_WHEN_PHRASE(EX_EVAL_OBJ_LIST(EX_EXPR_RANGE(1,-)))),"
         "STMT_LIST(STMT_CONTINUE))),EX_EVAL_WHEN_OTHER(null),EX_END_EVALUATE)"},
    };
    for (const Case& c : cases) Check(c);
}

// Out-of-line PERFORMs print as STMT_PERFORM_PROC and inline ones as STMT_PERFORM_BLOCK. An inline
// loop with no statements has null in place of its STMT_LIST.
TEST(StmtControl, Perform) {
    const Case cases[] = {
        {"PERFORM P-1 THRU P-2.", "STMT_PERFORM_PROC(EX_PROC_RANGE(P-1,P-2),null)"},
        {"PERFORM P-1 3 TIMES.", "STMT_PERFORM_PROC(EX_PROC_RANGE(P-1,-),EX_PERF_TIMES(3))"},
        {"PERFORM P-1 WITH TEST AFTER UNTIL A > 1.",
         "STMT_PERFORM_PROC(EX_PROC_RANGE(P-1,-),EX_PERF_UNTIL(EX_PERF_WITH_TEST(EX_AFTER),CMP_GT(A,1)))"},
        {"PERFORM P-1 VARYING I FROM 1 BY 1 UNTIL I > 5 AFTER J FROM K BY 2 UNTIL J > 3.",
         "STMT_PERFORM_PROC(EX_PROC_RANGE(P-1,-),EX_PERF_VARYING(null,EX_PERF_VARN_LIST("
         "EX_PERF_VARIATION(I,1,1,CMP_GT(I,5)),EX_PERF_VARIATION(J,K,2,CMP_GT(J,3)))))"},
        {"PERFORM UNTIL A = 1 ADD 1 TO A END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_UNTIL(null,CMP_EQ(A,1)),STMT_LIST(STMT_ADD(EX_ARITH_ADD_TO(EX_LIST(1),"
         "EX_LIST(A)),null,null,null)),EX_END_PERFORM)"},
        {"PERFORM 4 TIMES CONTINUE END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_TIMES(4),STMT_LIST(STMT_CONTINUE),EX_END_PERFORM)"},
        {"PERFORM N TIMES CONTINUE END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_TIMES(N),STMT_LIST(STMT_CONTINUE),EX_END_PERFORM)"},
        {"PERFORM CONTINUE END-PERFORM.", "STMT_PERFORM_BLOCK(null,STMT_LIST(STMT_CONTINUE),EX_END_PERFORM)"},
        // A loop with no statement, run for its VARYING or UNTIL alone.
        {"PERFORM VARYING I FROM 1 BY 1 UNTIL I = 10 END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_VARYING(null,EX_PERF_VARN_LIST(EX_PERF_VARIATION(I,1,1,CMP_EQ(I,10)))),null,"
         "EX_END_PERFORM)"},
        {"PERFORM WITH TEST AFTER UNTIL A = 1 END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_UNTIL(EX_PERF_WITH_TEST(EX_AFTER),CMP_EQ(A,1)),null,EX_END_PERFORM)"},
        {"PERFORM 4 TIMES END-PERFORM.", "STMT_PERFORM_BLOCK(EX_PERF_TIMES(4),null,EX_END_PERFORM)"},
        {"PERFORM N TIMES END-PERFORM.", "STMT_PERFORM_BLOCK(EX_PERF_TIMES(N),null,EX_END_PERFORM)"},
    };
    for (const Case& c : cases) Check(c);
}

// The count of an inline PERFORM is any operand: a subscripted, qualified or
// reference-modified data name, a 78-level constant, LENGTH OF, a function.
// The word after PERFORM is a data name before TIMES or '(' and a procedure
// name otherwise; each use carries its own category.
TEST(StmtControl, PerformCountIsAnyOperand) {
    const std::string data =
        "DATA DIVISION.\nWORKING-STORAGE SECTION.\n78 N-TIMES VALUE 1 + 2.\n01 T.\n   05 CNT PIC 9 OCCURS 3.\n"
        "01 I PIC 9.\n01 L PIC X(4).";
    const Case cases[] = {
        {"PERFORM CNT (I) TIMES CONTINUE END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_TIMES(TABLE_ELT(CNT,SUBSCRIPT_LIST(I))),STMT_LIST(STMT_CONTINUE),EX_END_PERFORM)"},
        {"PERFORM CNT(I) TIMES CONTINUE END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_TIMES(TABLE_ELT(CNT,SUBSCRIPT_LIST(I))),STMT_LIST(STMT_CONTINUE),EX_END_PERFORM)"},
        {"PERFORM CNT OF T (1) TIMES END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_TIMES(TABLE_ELT(CNT OF T,SUBSCRIPT_LIST(1))),null,EX_END_PERFORM)"},
        {"PERFORM I OF T OF U TIMES END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_TIMES(I OF T OF U),null,EX_END_PERFORM)"},
        {"PERFORM L (1:1) TIMES END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_TIMES(REFERENCE_MOD(L,1,1)),null,EX_END_PERFORM)"},
        {"PERFORM N-TIMES TIMES CONTINUE END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_TIMES(N-TIMES),STMT_LIST(STMT_CONTINUE),EX_END_PERFORM)"},
        {"PERFORM LENGTH OF L TIMES CONTINUE END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_TIMES(SR_LENGTH_OF(L)),STMT_LIST(STMT_CONTINUE),EX_END_PERFORM)"},
        {"PERFORM FUNCTION LENGTH (L) TIMES END-PERFORM.",
         "STMT_PERFORM_BLOCK(EX_PERF_TIMES(INTR_FUNCTION(LENGTH,OP_PARENS(FUNC_ARG_LIST(L)))),null,EX_END_PERFORM)"},
        {"PERFORM P-1 CNT (I) TIMES.",
         "STMT_PERFORM_PROC(EX_PROC_RANGE(P-1,-),EX_PERF_TIMES(TABLE_ELT(CNT,SUBSCRIPT_LIST(I))))"},
        {"PERFORM P-1 N-TIMES TIMES.", "STMT_PERFORM_PROC(EX_PROC_RANGE(P-1,-),EX_PERF_TIMES(N-TIMES))"},
        {"PERFORM P-1 OF S-1 THRU P-2 OF S-1.", "STMT_PERFORM_PROC(EX_PROC_RANGE(P-1 OF S-1,P-2 OF S-1),null)"},
        {"PERFORM 100 OF S-1 THRU 200.", "STMT_PERFORM_PROC(EX_PROC_RANGE(100 OF S-1,200),null)"},
        {"PERFORM 100 4 TIMES.", "STMT_PERFORM_PROC(EX_PROC_RANGE(100,-),EX_PERF_TIMES(4))"},
    };
    // Unlike Check, this loop ignores the return value of ParseStatements and passes the data text
    // along with the statements, under mf.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        GrammarRun run;
        VString error;
        run.parser().primaryDialect = DIAL_MF;
        ASSERT_EQ(run.parser().ResolveDialectDefaults(error), 0);
        run.ParseStatements(Wrap(c.source), data);
        EXPECT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
        EXPECT_EQ(run.StatementShape(0), c.shape);
        EXPECT_EQ(run.TokenDifference(), "");
        for (DovExpr* times : vemlo_grammar_test::FindAll(run.root(), EX_PERF_TIMES))
            for (DovExpr* use : vemlo_grammar_test::FindAll(times, NAMED_OBJ_USE))
                EXPECT_NE(static_cast<DovNamedObjUse*>(use)->Category(), NC_PROC_NAME);
        for (DovExpr* range : vemlo_grammar_test::FindAll(run.root(), EX_PROC_RANGE))
            for (DovExpr* use : vemlo_grammar_test::FindAll(range, NAMED_OBJ_USE))
                EXPECT_EQ(static_cast<DovNamedObjUse*>(use)->Category(), NC_PROC_NAME);
    }
}

// The CALL case shows how the passing mode carries on: A, before any BY, gets EX_PT_BY_REFERENCE
// in its last slot. B has BY CONTENT written, so it appears in both slots. C has null first,
// because nothing is written, but still carries EX_PT_BY_CONTENT. ON OVERFLOW gives the same
// EX_ON_CALL_EXCEPTION node as ON EXCEPTION.
TEST(StmtControl, GoToAlterCall) {
    const Case cases[] = {
        {"GO TO P-1.", "STMT_GOTO(EX_LIST(P-1))"},
        {"GO P-1 P-2 DEPENDING ON K.", "STMT_GOTO_DEPENDING(EX_LIST(P-1,P-2),EX_DEPENDING_ON(K))"},
        {"ALTER P-1 TO PROCEED TO P-2.", "STMT_ALTER(EX_ALTER_ITEM(P-1,P-2))"},
        {"ALTER P-1 TO P-2 P-3 TO P-4.",
         "STMT_ALTER(EX_LIST(EX_ALTER_ITEM(P-1,P-2),EX_ALTER_ITEM(P-3,P-4)))"},
        {"CALL \"SUB\" USING A BY CONTENT B C ON EXCEPTION CONTINUE END-CALL.",
         "STMT_CALL(null,\"SUB\",null,EX_CALL_USING(EX_CALL_PARAM_LIST(EX_CALL_PARAM(null,A,null,EX_PT_BY_REFERENCE),"
         "EX_CALL_PARAM(EX_PT_BY_CONTENT,B,null,EX_PT_BY_CONTENT),EX_CALL_PARAM(null,C,null,EX_PT_BY_CONTENT))),"
         "null,EX_ON_CALL_EXCEPTION(STMT_LIST(STMT_CONTINUE)),null,EX_END_CALL)"},
        {"CALL P ON OVERFLOW CONTINUE.",
         "STMT_CALL(null,P,null,null,null,EX_ON_CALL_EXCEPTION(STMT_LIST(STMT_CONTINUE)),null,null)"},
        {"CANCEL \"SUB\" P.", "STMT_CANCEL(EX_LIST(\"SUB\",P))"},
        {"EXIT PROGRAM.", "STMT_EXIT_PROGRAM(null)"},
        {"STOP \"END\".", "STMT_STOP(null,\"END\",null)"},
    };
    for (const Case& c : cases) Check(c);
}

// The call convention or PROGRAM before the program, WITH ... LINKAGE, a
// parameter's SIZE, GIVING INTO and GIVING ADDRESS OF; CHAIN, INVOKE, ENTRY.
TEST(StmtControl, CallChainInvokeEntry) {
    // In STMT_CALL the first slot holds the convention word or EX_CALL_PROGRAM, and the third
    // holds WITH ... LINKAGE. RETURNING lands in the same EX_CALL_GIVING node as GIVING.
    const Case cases[] = {
        {"CALL PROGRAM \"SUB\".", "STMT_CALL(EX_CALL_PROGRAM,\"SUB\",null,null,null,null,null,null)"},
        {"CALL CONV \"SUB\" WITH LNK LINKAGE USING BY VALUE A SIZE 4 RETURNING ADDRESS OF P.",
         "STMT_CALL(CONV,\"SUB\",EX_CALL_WITH_LINKAGE(LNK),EX_CALL_USING(EX_CALL_PARAM_LIST(EX_CALL_PARAM("
         "EX_PT_BY_VALUE,A,EX_CALL_PARAM_SIZE(4),EX_PT_BY_VALUE))),EX_CALL_GIVING(EX_CALL_GIVING_ADDRESS_OF(P)),"
         "null,null,null)"},
        {"CALL X GIVING INTO R END-CALL.",
         "STMT_CALL(null,X,null,null,EX_CALL_GIVING(EX_CALL_GIVING_INTO(R)),null,null,EX_END_CALL)"},
        {"CHAIN \"NEXT\" USING A B END-CHAIN.",
         "STMT_CHAIN(\"NEXT\",EX_CALL_USING(EX_CALL_PARAM_LIST(EX_CALL_PARAM(null,A,null,EX_PT_BY_REFERENCE),"
         "EX_CALL_PARAM(null,B,null,EX_PT_BY_REFERENCE))),EX_END_CHAIN)"},
        {"CHAIN P.", "STMT_CHAIN(P,null,null)"},
        {"INVOKE OBJ \"M\" USING A RETURNING R.",
         "STMT_INVOKE(OBJ,\"M\",EX_CALL_USING(EX_CALL_PARAM_LIST(EX_CALL_PARAM(null,A,null,EX_PT_BY_REFERENCE))),R)"},
        {"INVOKE OBJ \"M\".", "STMT_INVOKE(OBJ,\"M\",null,null)"},
        {"ENTRY \"E\" USING A B.", "STMT_ENTRY(\"E\",null,null,IDENT_LIST(A,B),null)"},
        {"ENTRY \"E\" CONV WITH LNK LINKAGE GIVING R.",
         "STMT_ENTRY(\"E\",CONV,EX_CALL_WITH_LINKAGE(LNK),null,R)"},
    };
    // Read as mf, because CHAIN, INVOKE and the other words of these cases are keywords there.
    for (const Case& c : cases) Check(c, DIAL_MF);
}

// The GIVING argument of EXIT PROGRAM, GOBACK and STOP RUN.
TEST(StmtControl, ExitGiving) {
    // The second slot of EX_EXIT_ARG holds the SIZE value. "GOBACK RETURNING 0 SIZE IS 4" gives
    // EX_EXIT_ARG(0,4), with or without IS.
    const Case cases[] = {
        {"EXIT PROGRAM GIVING R.", "STMT_EXIT_PROGRAM(EX_EXIT_GIVING(EX_EXIT_ARG(R,-)))"},
        {"EXIT PROGRAM RETURNING ADDRESS OF P.",
         "STMT_EXIT_PROGRAM(EX_EXIT_GIVING(EX_EXIT_ARG(SR_ADDRESS_OF(P),-)))"},
        {"GOBACK RETURNING 0 SIZE IS 4.", "STMT_GOBACK(EX_EXIT_GIVING(EX_EXIT_ARG(0,4)))"},
        {"GOBACK GIVING \"X\".", "STMT_GOBACK(EX_EXIT_GIVING(EX_EXIT_ARG(\"X\",null)))"},
        {"GOBACK.", "STMT_GOBACK(null)"},
        {"STOP RUN GIVING ADDRESS OF P.",
         "STMT_STOP(EX_RUN,null,EX_EXIT_GIVING(EX_EXIT_ARG(SR_ADDRESS_OF(P),-)))"},
        {"STOP RUN RETURNING 8 SIZE 2.", "STMT_STOP(EX_RUN,null,EX_EXIT_GIVING(EX_EXIT_ARG(8,2)))"},
    };
    // Read as mf, like the CALL cases.
    for (const Case& c : cases) Check(c, DIAL_MF);
}

// GIVING ADDRESS OF: the keywords' tokens are the SR_ADDRESS_OF node's own.
TEST(StmtControl, ExitGivingAddressOfTokensGoToTheInnerNode) {
    GrammarRun run;
    VString error;
    run.parser().primaryDialect = DIAL_MF;
    ASSERT_EQ(run.parser().ResolveDialectDefaults(error), 0);
    // Short enough that it needs no Wrap.
    run.ParseStatements("EXIT PROGRAM GIVING ADDRESS OF P.");
    ASSERT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
    // The first SR_ADDRESS_OF in the tree; the ASSERT below stops the test if the parse produced
    // none.
    DovExpr* address = vemlo_grammar_test::FindFirst(run.root(), SR_ADDRESS_OF);
    ASSERT_NE(address, nullptr);
    // The words a node holds itself: in front of its slots and at its end.
    auto own_words = [](DovExpr* node) {
        std::vector<std::string> words;
        auto add = [&](const DovTokenList& list) {
            for (const DovToken* t : list)
                if (t && t->code != SEP_SPACE) words.push_back(DovTokenText(*t).CStr());
        };
        for (int i = 0; i < node->NumArgs(); ++i) add(node->ArgSlots(i)->tokens);
        add(node->Tokens());
        return words;
    };
    // ADDRESS and OF belong to the SR_ADDRESS_OF node itself.
    EXPECT_EQ(own_words(address), (std::vector<std::string>{"ADDRESS", "OF"}));
    // The enclosing EX_EXIT_ARG holds no words of its own at all.
    EXPECT_EQ(own_words(vemlo_grammar_test::FindFirst(run.root(), EX_EXIT_ARG)), std::vector<std::string>{});
    EXPECT_EQ(run.TokenDifference(), "");
}

// ON counter [AND EVERY n] [UNTIL n] statements [ELSE statements]; the ELSE
// binds to the nearest IF or ON.
TEST(StmtControl, OnStatement) {
    // In the third case ELSE goes to the inner IF, so STMT_ON's else slot is null. In the fourth,
    // END-IF closes the IF, so OTHERWISE becomes the ON statement's EX_ON_ELSE.
    const Case cases[] = {
        {"ON 2 AND EVERY 3 UNTIL 10 MOVE 1 TO A ELSE MOVE 2 TO A.",
         "STMT_ON(2,EX_ON_ANDEVERY(3),EX_ON_UNTIL(10),STMT_LIST(STMT_MOVE(1,EX_LIST(A))),"
         "EX_ON_ELSE(STMT_LIST(STMT_MOVE(2,EX_LIST(A)))))"},
        {"ON N NEXT SENTENCE.", "STMT_ON(N,null,null,STMT_LIST(STMT_NEXT_SENTENCE),null)"},
        {"ON 1 IF A = 1 NEXT SENTENCE ELSE STOP RUN.",
         "STMT_ON(1,null,null,STMT_LIST(STMT_IF(CMP_EQ(A,1),STMT_LIST(STMT_NEXT_SENTENCE),"
         "EX_ELSE(STMT_LIST(STMT_STOP(EX_RUN,null,null))),null)),null)"},
        {"ON 1 IF A = 1 NEXT SENTENCE END-IF OTHERWISE STOP RUN.",
         "STMT_ON(1,null,null,STMT_LIST(STMT_IF(CMP_EQ(A,1),STMT_LIST(STMT_NEXT_SENTENCE),null,EX_END_IF)),"
         "EX_ON_ELSE(STMT_LIST(STMT_STOP(EX_RUN,null,null))))"},
    };
    // OTHERWISE is a keyword of the old IBM dialects and of mf.
    for (const Case& c : cases) Check(c, DIAL_MF);
}

// NOTE (old IBM dialects): the text up to the period becomes comment lines
// of the STMT_NOTE node (one per source line, the words run together), in
// place of the NOTE keyword and its end token.
TEST(StmtControl, NoteKeepsItsTextAsComments) {
    GrammarRun run;
    VString error;
    // NOTE is recognised only in the old IBM dialects, so this run is set to OSVS.
    run.parser().primaryDialect = DIAL_OSVS;
    ASSERT_EQ(run.parser().ResolveDialectDefaults(error), 0);
    // The NOTE text spans two source lines and is followed by a MOVE. This checks both that the
    // note stops at its period and that the next statement is still parsed normally.
    run.ParseStatements("NOTE THIS IS\n  MORE TEXT.\nMOVE 1 TO A.");
    EXPECT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
    EXPECT_EQ(run.StatementShape(0), "STMT_NOTE");
    EXPECT_EQ(run.StatementShape(1), "STMT_MOVE(1,EX_LIST(A))");
    DovExpr* note = vemlo_grammar_test::FindFirst(run.root(), STMT_NOTE);
    ASSERT_NE(note, nullptr);
    std::vector<std::string> comments;
    // Every token the note holds must be non-null and must be neither the NOTE keyword nor its end
    // token. Only the persistent comment tokens are collected.
    for (const DovToken* t : note->Tokens()) {
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->code == RW_NOTE || t->code == TK_END_NOTE);
        if (t->code == CM_PERSISTENT) comments.push_back(t->image.CStr());
    }
    // Each source line gives one comment starting with "* ", with its words joined without blanks.
    // The NOTE word itself is included, giving NOTETHISIS.
    EXPECT_EQ(comments, (std::vector<std::string>{"* NOTETHISIS", "* MORETEXT"}));
}

// GO TO with several names needs DEPENDING: reported, and the list kept.
TEST(StmtControl, GoToWithoutDependingReported) {
    GrammarRun run;
    // Two names without DEPENDING still give STMT_GOTO with both names kept in the list.
    run.ParseStatements("GO TO P-1 P-2.");
    EXPECT_EQ(run.StatementShape(0), "STMT_GOTO(EX_LIST(P-1,P-2))");
    // Comparing the whole vector requires exactly this one message and no others.
    EXPECT_EQ(run.Messages(),
              std::vector<std::string>{"ERROR: More than one procedure name in GO TO without DEPENDING"});
    EXPECT_EQ(run.TokenDifference(), "");

    // A single name needs no DEPENDING and must produce no message at all.
    GrammarRun one;
    one.ParseStatements("GO TO P-1.");
    EXPECT_EQ(one.Messages(), std::vector<std::string>{});
}

// ENTER leaves no statement, only its warning.
TEST(StmtControl, EnterIsIgnored) {
    GrammarRun run;
    // The first statement is the CONTINUE, and no second statement exists, which prints as
    // "(none)".
    run.ParseStatements("ENTER COBOL CONTINUE.");
    EXPECT_EQ(run.StatementShape(0), "STMT_CONTINUE");
    EXPECT_EQ(run.StatementShape(1), "(none)");
    EXPECT_EQ(run.Messages(), std::vector<std::string>{"WARNING: ENTER statement is ignored"});
    // Its words stay in the tree, in front of the next statement's.
    EXPECT_EQ(run.TokenDifference(), "");

    // ENTER after a statement, with a routine name, and alone before the period. Only syntax
    // errors and tokens are checked here, not the warning.
    for (const char* text : {"CONTINUE ENTER COBOL.", "ENTER ASM ROUTINE CONTINUE.", "ENTER COBOL."}) {
        SCOPED_TRACE(text);
        GrammarRun more;
        more.ParseStatements(text);
        EXPECT_EQ(more.SyntaxErrors(), 0) << more.MessageText();
        EXPECT_EQ(more.TokenDifference(), "");
    }
}

// USE outside DECLARATIVES warns and keeps its node; inside it is silent.
TEST(StmtControl, UseStatements) {
    // warning is the single message expected from the case, compared as the whole message list.
    struct UseCase {
        const char* source;
        const char* shape;
        const char* warning;
    } cases[] = {
        {"USE AFTER STANDARD ERROR PROCEDURE ON F.", "STMT_USE_AFTER(null,IOCX_ERROR,EX_LIST(F),null)",
         "WARNING: USE AFTER PROCEDURE statement can appear in DECLARATIVES only"},
        {"USE GLOBAL AFTER EXCEPTION PROCEDURE INPUT.", "STMT_USE_AFTER(EX_USE_GLOBAL,IOCX_ERROR,IOCX_INPUT,null)",
         "WARNING: USE AFTER PROCEDURE statement can appear in DECLARATIVES only"},
        {"USE BEFORE REPORTING R.", "STMT_USE_BEFORE_REPORTING(null,R)",
         "WARNING: USE BEFORE REPORTING statement should appear in DECLARATIVES only"},
        {"USE AFTER ERROR PROCEDURE ON F G GIVING S1 S2.",
         "STMT_USE_AFTER(null,IOCX_ERROR,EX_LIST(F,G),EX_USE_GIVING(EX_USE_ARG(S1,S2)))",
         "WARNING: USE AFTER PROCEDURE statement can appear in DECLARATIVES only"},
        {"USE AFTER ERROR PROCEDURE OUTPUT GIVING S1.",
         "STMT_USE_AFTER(null,IOCX_ERROR,IOCX_OUTPUT,EX_USE_GIVING(EX_USE_ARG(S1,-)))",
         "WARNING: USE AFTER PROCEDURE statement can appear in DECLARATIVES only"},
        {"USE FOR DEBUGGING ON ALL PROCEDURES P-1.",
         "STMT_USE_FOR_DEBUGGING(EX_LIST(EX_DEBUG_ALL_PROCEDURES,P-1))",
         "WARNING: USE FOR DEBUGGING statement should appear in DECLARATIVES only"},
    };
    // Parsed as bare statements, which places them outside DECLARATIVES and so draws the warning.
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.source);
        GrammarRun run;
        run.ParseStatements(Wrap(c.source));
        EXPECT_EQ(run.StatementShape(0), c.shape);
        EXPECT_EQ(run.Messages(), std::vector<std::string>{c.warning});
        EXPECT_EQ(run.TokenDifference(), "");
    }

    // A full program in fixed format: division and section headers start in column 8, and the USE
    // statement sits further right in the statement area.
    GrammarRun inside;
    inside.ParseText(
        "       IDENTIFICATION DIVISION.\n"
        "       PROGRAM-ID. T.\n"
        "       PROCEDURE DIVISION.\n"
        "       DECLARATIVES.\n"
        "       D-1 SECTION.\n"
        "           USE AFTER STANDARD ERROR PROCEDURE ON F.\n"
        "       END DECLARATIVES.\n"
        "       P-0.\n"
        "           STOP RUN.\n");
    // Inside DECLARATIVES the same USE gives no message and no syntax error.
    EXPECT_EQ(inside.Messages(), std::vector<std::string>{});
    EXPECT_EQ(inside.SyntaxErrors(), 0);
    // ShapeOf looks the STMT_USE_AFTER node up by kind, since it is not the first statement of a
    // paragraph here.
    EXPECT_EQ(inside.ShapeOf(STMT_USE_AFTER), "STMT_USE_AFTER(null,IOCX_ERROR,EX_LIST(F),null)");
}

}  // namespace
