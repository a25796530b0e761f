// Operands, identifiers, literals, expressions and conditions: golden
// shapes of snippets inside a minimal program, the precedence table and the
// trial-parsing cases. Every case also checks token conservation.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>

#include "tests/grammar/grammar_fixture.h"

namespace {

using vemlo_grammar_test::GrammarRun;

// One snippet and the shape its first statement must print as. The dialect defaults to
// DIAL_ANSI85, so a case names another only where its wording needs one, as the DIAL_FSC and
// DIAL_MF cases below do.
struct Case {
    const char* source;  // statements of one paragraph
    const char* shape;   // of the first statement
    int dialect = DIAL_ANSI85;
};

// Each case gets a fresh GrammarRun, so no case sees parser state that another left behind. The
// checks are EXPECTs and do not stop at the first failure: a case that parses to the wrong shape
// still reports its messages and its token difference.
void Check(const Case& c) {
    SCOPED_TRACE(c.source);
    GrammarRun run;
    // Only a case whose dialect differs from the default switches dialects; the ANSI85 cases run
    // on the run's own settings.
    if (c.dialect != DIAL_ANSI85) run.UseDialects(c.dialect);
    EXPECT_EQ(run.ParseStatements(c.source), 0) << run.MessageText();
    EXPECT_EQ(run.StatementShape(0), c.shape);
    EXPECT_EQ(run.Messages().size(), 0u) << run.MessageText();
    // Token conservation, which every case in this file checks: the run reports its token
    // difference as text, and only an empty text passes.
    EXPECT_EQ(run.TokenDifference(), "");
}

// The tail that every IF shape here shares: the THEN branch holds the single CONTINUE, the ELSE
// slot prints null, and EX_END_IF comes last. Every IF snippet therefore ends in CONTINUE END-IF
// to match it.
const char* const kIfEnd = ",STMT_LIST(STMT_CONTINUE),null,EX_END_IF)";

// Wraps a condition shape into a whole statement shape. For example, If("CMP_EQ(A,B)") gives
// "STMT_IF(CMP_EQ(A,B),STMT_LIST(STMT_CONTINUE),null,EX_END_IF)".
std::string If(const std::string& condition) { return "STMT_IF(" + condition + kIfEnd; }

TEST(Conditions, RelationsAbbreviationsClassAndSign) {
    // The cases below point into these strings through c_str, so this array must stay in scope as
    // long as they do. shapes[i] belongs to the i-th case, so a new condition needs its shape
    // added at the same position.
    const std::string shapes[] = {
        If("LOG_OR(CMP_EQ(A,B),CMP_GT(null,C))"),
        If("LOG_OR(CMP_EQ(A,B),C)"),
        If("LOG_NOT(CMP_NOT_NUM(A))"),
        If("CMP_NOT_EQ(A,B)"),
        If("CMP_NOT_GT(A,B)"),
        If("CMP_NOT_EQ(A,B)"),
        If("CMP_NOT_EQ(A,B)"),
        If("CMP_NOT_EQ(A,B)"),
        If("LOG_AND(CMP_GT(A,B),CMP_NOT_LT(null,C))"),
        If("LOG_OR(CMP_GT(A,B),CMP_LT(null,C))"),
        If("LOG_AND(CMP_POS(A),CMP_ZER(B))"),
        If("LOG_OR(CMP_NOT_NEG(A),CMP_ALPH_UPPER(B))"),
        If("CMP_IS_NOT_CLASS(A,ALPHA-X)"),
        If("CMP_IS_CLASS(A,ALPHA-X)"),
        If("CMP_GE(A,B)"),
        If("CMP_GE(A,B)"),
        If("CMP_GE(A,B)"),
        If("CMP_LE(A,B)"),
        If("CMP_LT(A,B)"),
        If("CMP_GT(A,B)"),
        If("CMP_EQ(A,B)"),
        If("LOG_AND(OP_PARENS(CMP_EQ(A,B)),C)"),
        If("CMP_EQ(A,OP_PARENS(LOG_AND(B,C)))"),
        If("CMP_EQ(A,FIG_ZERO)"),
        If("CMP_EQ(A,AR_ADD(B,1))"),
    };
    // In an abbreviated relation the implied subject prints as null, as in CMP_GT(null,C) for "A =
    // B OR > C", while a bare C after OR is a condition of its own. A NOT before the operator
    // folds into it (CMP_NOT_EQ, CMP_NOT_GT), but a leading NOT stays a LOG_NOT around the whole
    // condition. <> gives CMP_NOT_EQ, and both "> =" and ">=" give CMP_GE. A class name alone
    // gives CMP_IS_CLASS.
    const Case cases[] = {
        {"IF A = B OR > C CONTINUE END-IF.", shapes[0].c_str()},
        {"IF A = B OR C CONTINUE END-IF.", shapes[1].c_str()},
        {"IF NOT A IS NOT NUMERIC CONTINUE END-IF.", shapes[2].c_str()},
        {"IF A NOT = B CONTINUE END-IF.", shapes[3].c_str()},
        {"IF A NOT > B CONTINUE END-IF.", shapes[4].c_str()},
        {"IF A UNEQUAL B CONTINUE END-IF.", shapes[5].c_str(), DIAL_FSC},
        {"IF A IS UNEQUAL TO B CONTINUE END-IF.", shapes[6].c_str(), DIAL_FSC},
        {"IF A <> B CONTINUE END-IF.", shapes[7].c_str()},
        {"IF A > B AND NOT < C CONTINUE END-IF.", shapes[8].c_str()},
        {"IF A GREATER B OR IS LESS THAN C CONTINUE END-IF.", shapes[9].c_str()},
        {"IF A IS POSITIVE AND B ZERO CONTINUE END-IF.", shapes[10].c_str()},
        {"IF A NOT NEGATIVE OR B IS ALPHABETIC-UPPER CONTINUE END-IF.", shapes[11].c_str()},
        {"IF A IS NOT ALPHA-X CONTINUE END-IF.", shapes[12].c_str()},
        {"IF A ALPHA-X CONTINUE END-IF.", shapes[13].c_str()},
        {"IF A GREATER THAN OR EQUAL TO B CONTINUE END-IF.", shapes[14].c_str()},
        {"IF A > = B CONTINUE END-IF.", shapes[15].c_str()},
        {"IF A >= B CONTINUE END-IF.", shapes[16].c_str()},
        {"IF A LESS OR EQUAL B CONTINUE END-IF.", shapes[17].c_str()},
        {"IF A IS LESS THAN B CONTINUE END-IF.", shapes[18].c_str()},
        {"IF A EXCEEDS B CONTINUE END-IF.", shapes[19].c_str(), DIAL_FSC},
        {"IF A IS EQUAL B CONTINUE END-IF.", shapes[20].c_str()},
        {"IF (A = B) AND C CONTINUE END-IF.", shapes[21].c_str()},
        {"IF A = (B AND C) CONTINUE END-IF.", shapes[22].c_str()},
        {"IF A IS EQUAL TO ZEROES CONTINUE END-IF.", shapes[23].c_str()},
        {"IF A = B + 1 CONTINUE END-IF.", shapes[24].c_str()},
    };
    for (const Case& c : cases) Check(c);
}

TEST(Precedence, ArithmeticAndLogicalHierarchy) {
    // NOT binds tighter than AND, and AND tighter than OR, so "NOT A AND B OR C" nests as
    // LOG_OR(LOG_AND(LOG_NOT(A),B),C). A doubled NOT stays as two nodes.
    const std::string ifs[] = {If("LOG_OR(LOG_AND(LOG_NOT(A),B),C)"), If("LOG_OR(LOG_AND(A,B),LOG_AND(C,D))"),
                               If("LOG_OR(A,LOG_AND(B,C))"), If("LOG_AND(LOG_NOT(LOG_NOT(A)),B)")};
    // A run of one operator flattens into one node holding all its operands: AR_SUB(A,B,C) for A -
    // B - C, and AR_EXP(A,B,C) for A ** B ** C. A change of operator nests the earlier part, as in
    // AR_ADD(AR_SUB(A,B),C). A sign binds tighter than **, so "- A ** 2" gives
    // AR_EXP(AR_UN_MINUS(A),2).
    const Case cases[] = {
        {"COMPUTE X = A + B * C.", "STMT_COMPUTE(EX_LIST(X),AR_ADD(A,AR_MUL(B,C)),null,null,null)"},
        {"COMPUTE X = A * B + C.", "STMT_COMPUTE(EX_LIST(X),AR_ADD(AR_MUL(A,B),C),null,null,null)"},
        {"COMPUTE X = A - B - C.", "STMT_COMPUTE(EX_LIST(X),AR_SUB(A,B,C),null,null,null)"},
        {"COMPUTE X = A - B + C.", "STMT_COMPUTE(EX_LIST(X),AR_ADD(AR_SUB(A,B),C),null,null,null)"},
        {"COMPUTE X = A / B * C.", "STMT_COMPUTE(EX_LIST(X),AR_MUL(AR_DIV(A,B),C),null,null,null)"},
        {"COMPUTE X = A ** B ** C.", "STMT_COMPUTE(EX_LIST(X),AR_EXP(A,B,C),null,null,null)"},
        {"COMPUTE X = A * B ** C.", "STMT_COMPUTE(EX_LIST(X),AR_MUL(A,AR_EXP(B,C)),null,null,null)"},
        {"COMPUTE X = - A ** 2.", "STMT_COMPUTE(EX_LIST(X),AR_EXP(AR_UN_MINUS(A),2),null,null,null)"},
        {"COMPUTE X = A * - B.", "STMT_COMPUTE(EX_LIST(X),AR_MUL(A,AR_UN_MINUS(B)),null,null,null)"},
        {"COMPUTE X = + A - B.", "STMT_COMPUTE(EX_LIST(X),AR_SUB(AR_UN_PLUS(A),B),null,null,null)"},
        {"COMPUTE X = A + B + C.", "STMT_COMPUTE(EX_LIST(X),AR_ADD(A,B,C),null,null,null)"},
        {"COMPUTE X = A + (B + C).", "STMT_COMPUTE(EX_LIST(X),AR_ADD(A,OP_PARENS(AR_ADD(B,C))),null,null,null)"},
        {"IF NOT A AND B OR C CONTINUE END-IF.", ifs[0].c_str()},
        {"IF A AND B OR C AND D CONTINUE END-IF.", ifs[1].c_str()},
        {"IF A OR B AND C CONTINUE END-IF.", ifs[2].c_str()},
        {"IF NOT NOT A AND B CONTINUE END-IF.", ifs[3].c_str()},
    };
    for (const Case& c : cases) Check(c);
}

TEST(Operands, IdentifiersLiteralsAndFunctions) {
    // Arithmetic inside a subscript builds index nodes (OP_ADD_IX, OP_SUB_IX), while the same
    // expression as the start of a reference modification builds AR_ADD; an omitted length prints
    // null. Qualifiers print in the name, with IN shown as OF. ZERO, ZEROS and ZEROES all give
    // FIG_ZERO.
    const Case cases[] = {
        {"MOVE X(1:) TO B.", "STMT_MOVE(REFERENCE_MOD(X,1,null),EX_LIST(B))"},
        {"MOVE X(I + 1) TO B.", "STMT_MOVE(TABLE_ELT(X,SUBSCRIPT_LIST(OP_ADD_IX(I,1))),EX_LIST(B))"},
        {"MOVE X OF G IN R(1, 2)(3:4) TO B.",
         "STMT_MOVE(REFERENCE_MOD(TABLE_ELT(X OF G OF R,SUBSCRIPT_LIST(1,2)),3,4),EX_LIST(B))"},
        {"MOVE A(ALL, ZERO, I - 2) TO B.",
         "STMT_MOVE(TABLE_ELT(A,SUBSCRIPT_LIST(EX_INDEX_ALL,FIG_ZERO,OP_SUB_IX(I,2))),EX_LIST(B))"},
        {"MOVE A(I + 1:L) TO B.", "STMT_MOVE(REFERENCE_MOD(A,AR_ADD(I,1),L),EX_LIST(B))"},
        {"MOVE ZERO TO A.", "STMT_MOVE(FIG_ZERO,EX_LIST(A))"},
        {"MOVE ZEROS TO A.", "STMT_MOVE(FIG_ZERO,EX_LIST(A))"},
        {"MOVE ZEROES TO A.", "STMT_MOVE(FIG_ZERO,EX_LIST(A))"},
        {"MOVE SPACE TO A B.", "STMT_MOVE(FIG_SPACE,EX_LIST(A,B))"},
        {"MOVE HIGH-VALUES TO A.", "STMT_MOVE(FIG_HIGH_VALUE,EX_LIST(A))"},
        {"MOVE LOW-VALUE TO A.", "STMT_MOVE(FIG_LOW_VALUE,EX_LIST(A))"},
        {"MOVE QUOTES TO A.", "STMT_MOVE(FIG_QUOTE,EX_LIST(A))"},
        {"MOVE ALL \"*\" TO A.", "STMT_MOVE(FIG_ALL(\"*\"),EX_LIST(A))"},
        {"MOVE ALL SPACES TO A.", "STMT_MOVE(FIG_ALL(FIG_SPACE),EX_LIST(A))"},
        {"MOVE \"A\" & \"B\" & SPACES TO A.", "STMT_MOVE(STR_CONCATENATE(\"A\",\"B\",FIG_SPACE),EX_LIST(A))"},
        {"MOVE 1.5 TO A.", "STMT_MOVE(1.5,EX_LIST(A))"},
        {"MOVE ADDRESS OF A TO B.", "STMT_MOVE(SR_ADDRESS_OF(A),EX_LIST(B))", DIAL_MF},
        {"MOVE LENGTH OF A TO B.", "STMT_MOVE(SR_LENGTH_OF(A),EX_LIST(B))"},
        {"MOVE NULL TO A.", "STMT_MOVE(FIG_NULL,EX_LIST(A))", DIAL_MF},
        {"COMPUTE A ROUNDED B = 1.5.", "STMT_COMPUTE(EX_LIST(IDENT_ROUNDED(A),B),1.5,null,null,null)"},
        // The FUNCTION forms: with arguments, without (no argument node).
        {"MOVE FUNCTION CURRENT-DATE TO D.", "STMT_MOVE(INTR_FUNCTION(CURRENT-DATE,-),EX_LIST(D))"},
        {"COMPUTE X = FUNCTION MAX(A 1 B - 1).",
         "STMT_COMPUTE(EX_LIST(X),INTR_FUNCTION(MAX,OP_PARENS(FUNC_ARG_LIST(A,1,AR_SUB(B,1)))),null,null,null)"},
        {"COMPUTE X = FUNCTION LENGTH(A) + 1.",
         "STMT_COMPUTE(EX_LIST(X),AR_ADD(INTR_FUNCTION(LENGTH,OP_PARENS(FUNC_ARG_LIST(A))),1),null,null,null)"},
    };
    for (const Case& c : cases) Check(c);
}

TEST(Operands, AFunctionNameTheLexerDoesNotKnowIsReportedAndKept) {
    // These cases bypass Check, because the unknown name is reported and Check demands a result of
    // 0 and no messages.
    struct Unknown {
        const char* source;
        const char* shape;
    } const cases[] = {
        {"MOVE FUNCTION NO-SUCH TO D.", "STMT_MOVE(INTR_FUNCTION(NO-SUCH,null),EX_LIST(D))"},
        {"MOVE FUNCTION NO-SUCH(1) TO D.", "STMT_MOVE(INTR_FUNCTION(NO-SUCH,OP_PARENS(FUNC_ARG_LIST(1))),EX_LIST(D))"},
        // CONFLICT C06: the arguments are tried first, then the reference
        // modification.
        {"MOVE FUNCTION NO-SUCH(1:2) TO D.", "STMT_MOVE(REFERENCE_MOD(INTR_FUNCTION(NO-SUCH,null),1,2),EX_LIST(D))"},
    };
    for (const Unknown& c : cases) {
        SCOPED_TRACE(c.source);
        GrammarRun run;
        // ParseStatements returns 2 here, yet SyntaxErrors stays 0: the unknown function is kept
        // as an INTR_FUNCTION node and the statement keeps its shape. With no arguments its slot
        // prints null, where the known CURRENT-DATE prints "-".
        EXPECT_EQ(run.ParseStatements(c.source), 2);
        EXPECT_EQ(run.StatementShape(0), c.shape);
        EXPECT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

// The subscript / reference-modification conflicts: each identifier is built
// once (its rule reduced once outside trial mode), and no message comes from
// the trials.
TEST(OperandTrials, EachIdentifierIsBuiltOnceWithoutMessages) {
    // These rule texts are matched against the reductions the run counts. A text that no longer
    // matches the grammar counts 0, which still passes every case expecting 0 and fails only the
    // cases expecting more.
    const char* const kTable = "identifier_base : data_name SEP_LEFT_PAR mark_paren subscript_list SEP_RIGHT_PAR";
    const char* const kRefMod =
        "identifier : identifier_base SEP_LEFT_PAR mark_paren arith_expr SEP_COLON opt_arith_expr SEP_RIGHT_PAR";
    // tables and refmods give how often each rule may be reduced outside trial mode for the
    // snippet. A higher count means an identifier was built more than once.
    struct Trial {
        const char* source;
        const char* shape;
        int tables;
        int refmods;
    } const cases[] = {
        {"MOVE A(1) TO B.", "STMT_MOVE(TABLE_ELT(A,SUBSCRIPT_LIST(1)),EX_LIST(B))", 1, 0},
        {"MOVE A (1:2) TO B.", "STMT_MOVE(REFERENCE_MOD(A,1,2),EX_LIST(B))", 0, 1},
        {"IF A (1) = B CONTINUE END-IF.",
         "STMT_IF(CMP_EQ(TABLE_ELT(A,SUBSCRIPT_LIST(1)),B),STMT_LIST(STMT_CONTINUE),null,EX_END_IF)", 1, 0},
        {"MOVE A(1:FUNCTION LENGTH(B)) TO C.",
         "STMT_MOVE(REFERENCE_MOD(A,1,INTR_FUNCTION(LENGTH,OP_PARENS(FUNC_ARG_LIST(B)))),EX_LIST(C))", 0, 1},
        {"MOVE FUNCTION CURRENT-DATE(1:8) TO D.",
         "STMT_MOVE(REFERENCE_MOD(INTR_FUNCTION(CURRENT-DATE,-),1,8),EX_LIST(D))", 0, 1},
        {"COMPUTE X = FUNCTION MAX(A(1) B(2)).",
         "STMT_COMPUTE(EX_LIST(X),INTR_FUNCTION(MAX,OP_PARENS(FUNC_ARG_LIST(TABLE_ELT(A,SUBSCRIPT_LIST(1)),"
         "TABLE_ELT(B,SUBSCRIPT_LIST(2))))),null,null,null)",
         2, 0},
        // A subscripted name followed by a parenthesised condition.
        {"IF A (1) AND (B = C) CONTINUE END-IF.",
         "STMT_IF(LOG_AND(TABLE_ELT(A,SUBSCRIPT_LIST(1)),OP_PARENS(CMP_EQ(B,C))),STMT_LIST(STMT_CONTINUE),null,"
         "EX_END_IF)",
         1, 0},
        {"IF A (1) = (B) CONTINUE END-IF.",
         "STMT_IF(CMP_EQ(TABLE_ELT(A,SUBSCRIPT_LIST(1)),OP_PARENS(B)),STMT_LIST(STMT_CONTINUE),null,EX_END_IF)", 1,
         0},
        {"MOVE X(1, 2)(3:4) TO B.",
         "STMT_MOVE(REFERENCE_MOD(TABLE_ELT(X,SUBSCRIPT_LIST(1,2)),3,4),EX_LIST(B))", 1, 1},
    };
    for (const Trial& c : cases) {
        SCOPED_TRACE(c.source);
        GrammarRun run;
        EXPECT_EQ(run.ParseStatements(c.source), 0) << run.MessageText();
        EXPECT_EQ(run.StatementShape(0), c.shape);
        EXPECT_TRUE(run.Messages().empty()) << run.MessageText();
        // X(1, 2)(3:4) expects one reduction of each rule: the subscripted base is reduced once,
        // and the reference modification wraps it once.
        EXPECT_EQ(run.Reductions(kTable), c.tables);
        EXPECT_EQ(run.Reductions(kRefMod), c.refmods);
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

// Function references whose arguments are subscripted or reference-modified
// identifiers, expressions, literals and other function references, in the
// operand positions of statements, expressions and conditions (a function on
// either side of an operator). Each argument stands as written: a
// parenthesis after a name opens its subscripts or reference modification
// where it can be read so, and else begins the next argument. Every line
// stays within column 72.
TEST(OperandTrials, FunctionArgumentsInEveryOperandPosition) {
    // The function reference that replaces @ in each template below, with the shape it must print
    // as in place of @ in the statement's shape.
    struct Call {
        const char* source;
        const char* shape;
    } const calls[] = {
        {"FUNCTION SUM(EK(1) N)", "INTR_FUNCTION(SUM,OP_PARENS(FUNC_ARG_LIST(TABLE_ELT(EK,SUBSCRIPT_LIST(1)),N)))"},
        {"FUNCTION MAX(N EK(1))", "INTR_FUNCTION(MAX,OP_PARENS(FUNC_ARG_LIST(N,TABLE_ELT(EK,SUBSCRIPT_LIST(1)))))"},
        {"FUNCTION SUM(EK(I + 1) EK(2))",
         "INTR_FUNCTION(SUM,OP_PARENS(FUNC_ARG_LIST(TABLE_ELT(EK,SUBSCRIPT_LIST(OP_ADD_IX(I,1))),"
         "TABLE_ELT(EK,SUBSCRIPT_LIST(2)))))"},
        {"FUNCTION SUM(EK(ALL))",
         "INTR_FUNCTION(SUM,OP_PARENS(FUNC_ARG_LIST(TABLE_ELT(EK,SUBSCRIPT_LIST(EX_INDEX_ALL)))))"},
        {"FUNCTION SUM(EN(1, I - 2) N 3)",
         "INTR_FUNCTION(SUM,OP_PARENS(FUNC_ARG_LIST(TABLE_ELT(EN,SUBSCRIPT_LIST(1,OP_SUB_IX(I,2))),N,3)))"},
        {"FUNCTION ORD-MAX(A(1:2) B)", "INTR_FUNCTION(ORD-MAX,OP_PARENS(FUNC_ARG_LIST(REFERENCE_MOD(A,1,2),B)))"},
        {"FUNCTION MAX(EK(1) (2))",
         "INTR_FUNCTION(MAX,OP_PARENS(FUNC_ARG_LIST(TABLE_ELT(EK,SUBSCRIPT_LIST(1)),OP_PARENS(2))))"},
        {"FUNCTION MAX(EK(1) - 1 N)",
         "INTR_FUNCTION(MAX,OP_PARENS(FUNC_ARG_LIST(AR_SUB(TABLE_ELT(EK,SUBSCRIPT_LIST(1)),1),N)))"},
        {"FUNCTION MAX((N + 1) EK(2) * 2)",
         "INTR_FUNCTION(MAX,OP_PARENS(FUNC_ARG_LIST(OP_PARENS(AR_ADD(N,1)),"
         "AR_MUL(TABLE_ELT(EK,SUBSCRIPT_LIST(2)),2))))"},
        {"FUNCTION MAX(\"A\" A(1:1))", "INTR_FUNCTION(MAX,OP_PARENS(FUNC_ARG_LIST(\"A\",REFERENCE_MOD(A,1,1))))"},
        {"FUNCTION MAX(FUNCTION LENGTH(A) EK(1) N)",
         "INTR_FUNCTION(MAX,OP_PARENS(FUNC_ARG_LIST(INTR_FUNCTION(LENGTH,OP_PARENS(FUNC_ARG_LIST(A))),"
         "TABLE_ELT(EK,SUBSCRIPT_LIST(1)),N)))"},
        {"FUNCTION MAX(FUNCTION CURRENT-DATE(1:4) EK(1))",
         "INTR_FUNCTION(MAX,OP_PARENS(FUNC_ARG_LIST(REFERENCE_MOD(INTR_FUNCTION(CURRENT-DATE,-),1,4),"
         "TABLE_ELT(EK,SUBSCRIPT_LIST(1)))))"},
        {"FUNCTION UPPER-CASE(A(I:1))(1:2)",
         "REFERENCE_MOD(INTR_FUNCTION(UPPER-CASE,OP_PARENS(FUNC_ARG_LIST(REFERENCE_MOD(A,I,1)))),1,2)"},
    };
    // `@` stands for the call; `|` starts a new line.
    const std::string length = "INTR_FUNCTION(LENGTH,OP_PARENS(FUNC_ARG_LIST(A)))";
    // The shapes of the fixed function operands that the templates set beside the call.
    // CURRENT-DATE, having no arguments, prints - in its argument slot.
    const std::string date = "INTR_FUNCTION(CURRENT-DATE,-)";
    // Each pair is a statement template and its shape. Between them they put the call after and
    // before an operator, inside parentheses, in a condition, as a MOVE source, and as a DISPLAY
    // item.
    const std::pair<std::string, std::string> positions[] = {
        {"COMPUTE N = FUNCTION LENGTH(A)|+ @.",
         "STMT_COMPUTE(EX_LIST(N),AR_ADD(" + length + ",@),null,null,null)"},
        {"COMPUTE N = FUNCTION CURRENT-DATE|* @.",
         "STMT_COMPUTE(EX_LIST(N),AR_MUL(" + date + ",@),null,null,null)"},
        {"COMPUTE N = @|- FUNCTION LENGTH(A).",
         "STMT_COMPUTE(EX_LIST(N),AR_SUB(@," + length + "),null,null,null)"},
        {"COMPUTE N = (@|+ 1) * FUNCTION LENGTH(A).",
         "STMT_COMPUTE(EX_LIST(N),AR_MUL(OP_PARENS(AR_ADD(@,1))," + length + "),null,null,null)"},
        {"IF FUNCTION LENGTH(A)|< @|CONTINUE END-IF.",
         "STMT_IF(CMP_LT(" + length + ",@),STMT_LIST(STMT_CONTINUE),null,EX_END_IF)"},
        {"IF (@|> N) AND|(FUNCTION LENGTH(A) = 1)|CONTINUE END-IF.",
         "STMT_IF(LOG_AND(OP_PARENS(CMP_GT(@,N)),OP_PARENS(CMP_EQ(" + length +
             ",1))),STMT_LIST(STMT_CONTINUE),null,EX_END_IF)"},
        {"IF N = 1 OR|@|CONTINUE END-IF.",
         "STMT_IF(LOG_OR(CMP_EQ(N,1),@),STMT_LIST(STMT_CONTINUE),null,EX_END_IF)"},
        {"MOVE @|TO N.", "STMT_MOVE(@,EX_LIST(N))"},
        {"DISPLAY FUNCTION LENGTH(A)|@.",
         "STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_ANSI_ITEM(" + length +
             ",-,-,-),DISPLAY_ANSI_ITEM(@,-,-,-)),null,null,null)"},
    };
    // Every template runs with every call, 9 templates by 13 calls, which makes 117 parses, each
    // on its own GrammarRun.
    for (const auto& [where, statement] : positions) {
        for (const Call& call : calls) {
            std::string source = where, shape = statement;
            // find returns the first @. Each template and each shape holds exactly one, so find
            // never yields npos here, which replace would throw on.
            source.replace(source.find('@'), 1, call.source);
            shape.replace(shape.find('@'), 1, call.shape);
            // The | marks become line breaks only after the call is put in. Call sources hold no
            // |, so line breaks fall only where the template places them.
            std::replace(source.begin(), source.end(), '|', '\n');
            SCOPED_TRACE(source);
            std::istringstream lines(source);
            // 61 leaves room, within column 72, for an 11-space indent, the one statements have in
            // the hand-written programs here. ASSERT_LE returns from the whole test, so one
            // overlong line stops every later combination too.
            for (std::string line; std::getline(lines, line);) ASSERT_LE(line.size(), 61u) << line;
            GrammarRun run;
            EXPECT_EQ(run.ParseStatements(source), 0) << run.MessageText();
            EXPECT_EQ(run.StatementShape(0), shape);
            EXPECT_TRUE(run.Messages().empty()) << run.MessageText();
            EXPECT_EQ(run.TokenDifference(), "");
        }
    }
}

// In the fixed format what stands past column 72 is not read: a statement
// written on into column 73 loses its last parenthesis and is a syntax error
// at the next word, and the sentence is lost up to its period; the next
// sentence is read. Written in a format without that margin, it is read.
TEST(OperandTrials, AFunctionCallRunningPastColumn72LosesItsLastParenthesis) {
    // On the fourth line, N sits in column 72 and the last parenthesis in column 74, past the
    // margin. The sentence has no period until after DISPLAY N on the fifth line.
    const std::string source =
        "       IDENTIFICATION DIVISION.\n"
        "       PROGRAM-ID. T.\n"
        "       PROCEDURE DIVISION.\n"
        "           COMPUTE N = FUNCTION LENGTH ( A ) + FUNCTION SUM ( EK ( 1 ) N )\n"
        "           DISPLAY N.\n"
        "           COMPUTE N = 1.\n";
    // The shape the first COMPUTE has when its last parenthesis is read.
    const char* const kShape =
        "STMT_COMPUTE(EX_LIST(N),AR_ADD(INTR_FUNCTION(LENGTH,OP_PARENS(FUNC_ARG_LIST(A))),"
        "INTR_FUNCTION(SUM,OP_PARENS(FUNC_ARG_LIST(TABLE_ELT(EK,SUBSCRIPT_LIST(1)),N)))),null,null,null)";
    {
        // This run keeps the line format the run starts with; only the second run sets one.
        GrammarRun run;
        run.ParseText(source);
        EXPECT_EQ(run.SyntaxErrors(), 1) << run.MessageText();
        EXPECT_EQ(run.FirstMessagePosition().Line(), 5u);
        // Recovery skips to the period after DISPLAY N, losing both statements of the first
        // sentence, so only the last COMPUTE remains.
        ASSERT_EQ(run.Statements().size(), 1u);
        EXPECT_EQ(run.StatementShape(0), "STMT_COMPUTE(EX_LIST(N),1,null,null,null)");
    }
    GrammarRun run;
    // DOV_LF_VAR reads the whole line, so the parenthesis in column 74 is kept and all three
    // statements parse. The first then has the full kShape, and tokens are conserved.
    run.parser().lineFormat = DOV_LF_VAR;
    EXPECT_EQ(run.ParseText(source), 0) << run.MessageText();
    ASSERT_EQ(run.Statements().size(), 3u);
    EXPECT_EQ(run.StatementShape(0), kShape);
    EXPECT_EQ(run.StatementShape(2), "STMT_COMPUTE(EX_LIST(N),1,null,null,null)");
    EXPECT_EQ(run.TokenDifference(), "");
}

// The name of WITH ... LINKAGE and a function name are read as plain words
// even when the grammar reads them ahead during a trial.
TEST(OperandTrials, FunctionAndLinkageModesHoldForReadAheadTokens) {
    // PASCAL is the WITH ... LINKAGE name, and LENGTH is read while the grammar settles the
    // conflict in A(1: ...). Both must come through as plain words even though the grammar may
    // read them ahead in a trial.
    GrammarRun run;
    ASSERT_EQ(run.ParseText("       IDENTIFICATION DIVISION.\n"
                            "       PROGRAM-ID. T.\n"
                            "       PROCEDURE DIVISION WITH PASCAL LINKAGE USING A.\n"
                            "       P-0.\n"
                            "           MOVE A(1:FUNCTION LENGTH(A)) TO B.\n"),
              0)
        << run.MessageText();
    // The linkage name prints as the plain word PASCAL inside its node.
    EXPECT_EQ(run.ShapeOf(EX_CALL_WITH_LINKAGE), "EX_CALL_WITH_LINKAGE(PASCAL)");
    // The function reference inside the reference modification has the same INTR_FUNCTION shape it
    // has outside a trial.
    EXPECT_EQ(run.StatementShape(0),
              "STMT_MOVE(REFERENCE_MOD(A,1,INTR_FUNCTION(LENGTH,OP_PARENS(FUNC_ARG_LIST(A)))),EX_LIST(B))");
    EXPECT_EQ(run.TokenDifference(), "");
}

}  // namespace
