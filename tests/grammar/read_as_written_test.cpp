// Real source read as it is written: a line that starts with DATE outside
// the IDENTIFICATION DIVISION, a sign after a closing parenthesis inside
// EXEC SQL, a floating-point literal where separators need no space, a
// national literal, a COPY inside a data description entry, a copybook
// named in mixed case, a picture sized by COPY ... REPLACING and names
// written against a quote. Each reads to the tree its words give, with only the
// messages its faults call for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/grammar/grammar_fixture.h"
#include "tests/lexer/temp_dir.h"
#include "tree/leaf.h"

namespace {

using vemlo_grammar_test::FindAll;
using vemlo_grammar_test::GrammarRun;
using vemlo_grammar_test::Shape;

// A fixed-format line: `text` from column 8 (area A), or from column 12
// when it starts with a blank.
std::string L(const std::string& text) {
    return std::string("       ") + (text.empty() || text[0] != ' ' ? "" : "   ") + text + "\n";
}

const std::string kHead = L("IDENTIFICATION DIVISION.") + L("PROGRAM-ID. T.");

std::vector<std::string> StatementShapes(const GrammarRun& run) {
    std::vector<std::string> out;
    for (DovExpr* s : run.Statements()) out.push_back(Shape(s));
    return out;
}

// DATE, AUTHOR and the other comment-entry paragraphs belong to the
// IDENTIFICATION DIVISION; a line that starts with DATE anywhere else is
// code, and the statements after it stay in the tree.
TEST(ReadAsWritten, DateFirstOnALineOutsideTheIdentificationDivision) {
    const std::string data = L("DATA DIVISION.") + L("WORKING-STORAGE SECTION.") + L("01  WS-HOJE PIC 9(8).");
    const std::string kAcceptDate =
        "STMT_ACCEPT(ACCEPT_ITEM_LIST(ACCEPT_FUNC_ITEM(WS-HOJE,ACCP_FROM(ACCP_DATE(ACCP_DATE_YYYYMMDD)),-)),null,null,"
        "null)";
    struct Case {
        const char* what;
        std::string program;
        std::vector<std::string> statements;
    } const cases[] = {
        {"ACCEPT ... FROM with DATE on the next line",
         kHead + L("AUTHOR. SOMEONE.") + L("DATE-WRITTEN. TODAY.") + data + L("PROCEDURE DIVISION.") +
             L(" ACCEPT WS-HOJE FROM") + L(" DATE YYYYMMDD") + L(" IF WS-HOJE > 0") + L("    DISPLAY WS-HOJE") +
             L(" END-IF") + L(" CALL 'X'") + L(" GOBACK."),
         {kAcceptDate,
          "STMT_IF(CMP_GT(WS-HOJE,0),STMT_LIST(STMT_DISPLAY(DISPLAY_ITEM_LIST(DISPLAY_ANSI_ITEM(WS-HOJE,-,-,-)),"
          "null,null,null)),null,EX_END_IF)",
          "STMT_CALL(null,'X',null,null,null,null,null,null)", "STMT_GOBACK(null)"}},
        {"DATE in area A",
         kHead + data + L("PROCEDURE DIVISION.") + L(" ACCEPT WS-HOJE FROM") + L("DATE YYYYMMDD") +
             L(" GOBACK."),
         {kAcceptDate, "STMT_GOBACK(null)"}},
        {"a line of another preprocessor's EXEC block that starts with DATE",
         kHead + data + L("PROCEDURE DIVISION.") + L(" EXEC DLI GU USING PCB(1)") + L("     DATE") +
             L(" END-EXEC") + L(" GOBACK."),
         {"STMT_EXEC(DLI,EX_EXEC_LINE_LIST(EX_EXEC_TOKEN_LIST(GU,USING,PCB,(,1,)),EX_EXEC_TOKEN_LIST(DATE)))",
          "STMT_GOBACK(null)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrammarRun run;
        run.UseDialects(DIAL_VSII, DIAL_MF);
        EXPECT_EQ(run.ParseText(c.program), 0) << run.MessageText();
        EXPECT_EQ(run.MessageText(), "");
        EXPECT_EQ(StatementShapes(run), c.statements);
        // The words of an EXEC block go to its line lists, not as delivered.
        if (FindAll(run.root(), STMT_EXEC).empty()) {
            EXPECT_EQ(run.TokenDifference(), "");
        }
    }

    // Inside the IDENTIFICATION DIVISION the paragraphs stay comment
    // entries, also in a second program after the first one's code.
    GrammarRun run;
    run.UseDialects(DIAL_VSII, DIAL_MF);
    const std::string first = kHead + L("DATE-WRITTEN. MONDAY") + L(" MOVE X TO Y.") + data + L("PROCEDURE DIVISION.") +
                              L(" GOBACK.") + L("END PROGRAM T.");
    const std::string second = L("IDENTIFICATION DIVISION.") + L("PROGRAM-ID. U.") + L("AUTHOR. ME") +
                               L(" PERFORM NOTHING.") + L("PROCEDURE DIVISION.") + L(" GOBACK.") +
                               L("END PROGRAM U.");
    EXPECT_EQ(run.ParseText(first + second), 0) << run.MessageText();
    EXPECT_EQ(run.MessageText(), "");
    EXPECT_EQ(FindAll(run.root(), STMT_MOVE).size(), 0u);
    EXPECT_EQ(FindAll(run.root(), STMT_PERFORM_PROC).size(), 0u);
    EXPECT_EQ(FindAll(run.root(), STMT_GOBACK).size(), 2u);
}

// Inside EXEC SQL a sign after an operand (a closing parenthesis, a name, a
// literal) is an operator; after an operator, a comma or an opening
// parenthesis it still starts a signed number.
TEST(ReadAsWritten, SqlSignAfterAnOperandIsAnOperator) {
    const std::string data = L("DATA DIVISION.") + L("WORKING-STORAGE SECTION.") + L("01  N PIC S9(9) COMP.");
    const char* const selects[] = {
        " EXEC SQL SELECT MAX(N)+1 INTO :N FROM T END-EXEC.",  " EXEC SQL SELECT MAX(N) +1 INTO :N FROM T END-EXEC.",
        " EXEC SQL SELECT N +1 INTO :N FROM T END-EXEC.",      " EXEC SQL SELECT N+1 INTO :N FROM T END-EXEC.",
        " EXEC SQL SELECT MAX(N) + 1 INTO :N FROM T END-EXEC.", " EXEC SQL SELECT (N)-1.5 INTO :N FROM T END-EXEC.",
    };
    std::string shape;
    for (const char* select : selects) {
        SCOPED_TRACE(select);
        GrammarRun run;
        run.UseDialects(DIAL_VSII);
        EXPECT_EQ(run.ParseText(kHead + data + L("PROCEDURE DIVISION.") + L(select) + L(" GOBACK.")), 0);
        EXPECT_EQ(run.MessageText(), "");
        ASSERT_EQ(FindAll(run.root(), SQL_OP_ADD).size() + FindAll(run.root(), SQL_OP_SUB).size(), 1u);
        EXPECT_EQ(FindAll(run.root(), SQL_OP_UN_PLUS).size(), 0u);
        EXPECT_EQ(run.TokenDifference(), "");
    }
    // Signed numbers where an operand is due.
    GrammarRun run;
    run.UseDialects(DIAL_VSII);
    EXPECT_EQ(run.ParseText(kHead + data + L("PROCEDURE DIVISION.") + L(" EXEC SQL SELECT N INTO :N FROM T") +
                            L("     WHERE N = -1 OR N IN (-2, +3)") + L("     END-EXEC.") + L(" GOBACK.")),
              0);
    EXPECT_EQ(run.MessageText(), "");
    EXPECT_EQ(FindAll(run.root(), SQL_OP_SUB).size() + FindAll(run.root(), SQL_OP_UN_MINUS).size(), 0u);
    std::vector<std::string> numbers;
    for (DovExpr* n : FindAll(run.ProcedureDivision(), INT_NUM_CONST)) numbers.push_back(n->Image().CStr());
    EXPECT_EQ(numbers, (std::vector<std::string>{"-1", "-2", "+3"}));
}

// Where separators need no space (MF) a floating-point literal is one word,
// the sign of its exponent included; 1E+3 may be the name 1E plus 3 and is
// split as before.
TEST(ReadAsWritten, FloatingPointLiteralWhereSeparatorsNeedNoSpace) {
    for (int dialect : {DIAL_MF, DIAL_VSII}) {
        SCOPED_TRACE(dialect);
        GrammarRun run;
        run.UseDialects(dialect);
        const std::string program = kHead + L("DATA DIVISION.") + L("WORKING-STORAGE SECTION.") +
                                    L("01  X COMP-2.") + L("01  Y PIC 9(4).") + L("PROCEDURE DIVISION.") +
                                    L(" MOVE 1.5E+3 TO X") + L(" MOVE -1.5E-3 TO X") + L(" GOBACK.");
        EXPECT_EQ(run.ParseText(program), 0) << run.MessageText();
        EXPECT_EQ(run.MessageText(), "");
        EXPECT_EQ(StatementShapes(run), (std::vector<std::string>{"STMT_MOVE(1.5E+3,EX_LIST(X))",
                                                                  "STMT_MOVE(-1.5E-3,EX_LIST(X))",
                                                                  "STMT_GOBACK(null)"}));
    }
    GrammarRun run;
    run.UseDialects(DIAL_MF);
    EXPECT_EQ(run.ParseText(kHead + L("DATA DIVISION.") + L("WORKING-STORAGE SECTION.") + L("01  X COMP-2.") +
                            L("01  Y PIC 9(4).") + L("PROCEDURE DIVISION.") + L(" COMPUTE X = Y+1.5E+3") +
                            L(" GOBACK.")),
              0);
    EXPECT_EQ(run.MessageText(), "");
    EXPECT_EQ(run.StatementShape(0), "STMT_COMPUTE(EX_LIST(X),AR_ADD(Y,1.5E+3),null,null,null)");
}

// National and DBCS literals keep their text; a hexadecimal literal with a
// digit that is not one is reported at its place and keeps its text too.
TEST(ReadAsWritten, NationalLiteralsAndABadHexadecimalLiteral) {
    GrammarRun run;
    run.UseDialects(DIAL_MF);
    const std::string program = kHead + L("DATA DIVISION.") + L("WORKING-STORAGE SECTION.") +
                                L("01  A PIC N(3) VALUE N\"abc\".") + L("01  B PIC X(4).") +
                                L("PROCEDURE DIVISION.") + L(" MOVE G\"ab\" TO A") + L(" MOVE n'x''y' TO A") +
                                L(" MOVE X\"0G\" TO B") + L(" GOBACK.");
    run.ParseText(program);
    EXPECT_EQ(run.Messages(),
              std::vector<std::string>{"ERROR: Bad hex string image: not hexadecimal digits: X\"0G\""});
    std::vector<std::string> images, values;
    for (DovExpr* lit : FindAll(run.root(), STR_CONST)) {
        images.push_back(lit->Image().CStr());
        values.push_back(static_cast<DovStrConst*>(lit)->StrValue().CStr());
    }
    EXPECT_EQ(images, (std::vector<std::string>{"N\"abc\"", "G\"ab\"", "N'x''y'", "X\"0G\""}));
    EXPECT_EQ(values, (std::vector<std::string>{"abc", "ab", "x''y", ""}));
    EXPECT_EQ(run.TokenDifference(), "");
}

// A COPY inside a data description entry brings the start and the end of
// its member into the entry: neither is a clause written twice.
TEST(ReadAsWritten, CopyInsideADataEntryIsNoRepeatedClause) {
    vemlo_test::TempDir dir;
    dir.Write("VAL.cpy", L(" VALUE 1"));
    GrammarRun run;
    run.UseDialects(DIAL_ANSI85);
    run.parser().copyDirs = VStringArray(1);
    run.parser().copyDirs.items[run.parser().copyDirs.count++] = dir.Path().c_str();
    const std::string program = kHead + L("DATA DIVISION.") + L("WORKING-STORAGE SECTION.") +
                                L("01  A PIC 9 COPY VAL.") + L(" .") + L("01  B COPY VAL. PIC 9.") +
                                L("PROCEDURE DIVISION.") + L(" STOP RUN.");
    EXPECT_EQ(run.ParseFile(dir.Write("T.cbl", program)), 0) << run.MessageText();
    EXPECT_EQ(run.MessageText(), "");
    EXPECT_EQ(FindAll(run.root(), DX_VALUE).size(), 2u);
    // A clause the program does write twice is still reported.
    GrammarRun twice;
    twice.UseDialects(DIAL_ANSI85);
    twice.parser().copyDirs = run.parser().copyDirs;
    twice.ParseFile(dir.Write("U.cbl", kHead + L("DATA DIVISION.") + L("WORKING-STORAGE SECTION.") +
                                           L("01  A PIC 9 VALUE 2 COPY VAL.") + L(" .") +
                                           L("PROCEDURE DIVISION.") + L(" STOP RUN.")));
    EXPECT_EQ(twice.Messages(),
              std::vector<std::string>{"ERROR: Clause Value is set more than once. Ignoring second instance."});
}

// COPY CopyBook1. finds CopyBook1.cpy whatever -copynames-case says; a name
// written in lower case still finds its upper-case file, as it always did.
TEST(ReadAsWritten, CopybookNamedAsTheProgramWritesIt) {
    vemlo_test::TempDir dir;
    dir.Write("CopyBook1.cpy", L("01  CB-FIELD PIC X."));
    dir.Write("UPPER2.cpy", L("01  UP-FIELD PIC X."));
    for (int nameCase : {0, 1, 2}) {
        SCOPED_TRACE(nameCase);
        GrammarRun run;
        run.UseDialects(DIAL_ANSI85);
        run.parser().resolveNames = 1;
        run.parser().copyNameCase = nameCase;
        run.parser().copyDirs = VStringArray(1);
        run.parser().copyDirs.items[run.parser().copyDirs.count++] = dir.Path().c_str();
        const std::string program = kHead + L("DATA DIVISION.") + L("WORKING-STORAGE SECTION.") +
                                    L("COPY CopyBook1.") + L("COPY upper2.") + L("PROCEDURE DIVISION.") +
                                    L(" MOVE 'A' TO CB-FIELD UP-FIELD") + L(" STOP RUN.");
        EXPECT_EQ(run.ParseFile(dir.Write("T.cbl", program)), 0) << run.MessageText();
        EXPECT_EQ(run.MessageText(), "");
        std::vector<std::string> opened;
        for (DovExpr* copy : FindAll(run.root(), STMT_INLINED_COPY_BEG)) {
            // The tree keeps the name as COBOL reads it.
            opened.push_back(std::string(copy->Args(0)->Image().CStr()) + " " +
                             std::string(copy->Args(2)->Image().CStr()).substr(dir.Path().size() + 1));
        }
        EXPECT_EQ(opened, (std::vector<std::string>{"COPYBOOK1 CopyBook1.cpy", "UPPER2 UPPER2.cpy"}));
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

// A picture sized by COPY ... REPLACING: X(S) with S replaced by 15 is the
// picture X(15), as if the member said so.
TEST(ReadAsWritten, APictureSizedByCopyReplacing) {
    vemlo_test::TempDir dir;
    dir.Write("CB1.cpy", L("02 CUSTNAME PIC X(S).") + L("02 CUSTAMT PIC 9(S)V9(T)."));
    GrammarRun run;
    run.UseDialects(DIAL_MF);
    run.parser().copyDirs = VStringArray(1);
    run.parser().copyDirs.items[run.parser().copyDirs.count++] = dir.Path().c_str();
    const std::string program = kHead + L("DATA DIVISION.") + L("WORKING-STORAGE SECTION.") + L("01 CUST-REC.") +
                                L("COPY CB1 REPLACING S BY 15 T BY 2.") + L("PROCEDURE DIVISION.") +
                                L(" DISPLAY CUSTNAME CUSTAMT.") + L(" STOP RUN.");
    EXPECT_EQ(run.ParseFile(dir.Write("T.cbl", program)), 0) << run.MessageText();
    EXPECT_EQ(run.MessageText(), "");
    std::vector<std::string> pictures;
    for (DovExpr* pic : FindAll(run.root(), DX_PICTURE)) pictures.push_back(Shape(pic));
    pictures.resize(2);  // the dialect's own registers follow
    EXPECT_EQ(pictures, (std::vector<std::string>{"DX_PICTURE(X(15))", "DX_PICTURE(9(15)V9(2))"}));
    EXPECT_EQ(run.TokenDifference(), "");
}

// A name written against a quote, as compilers accept it: the name's last
// letter is no literal's prefix (N"...", X"...").
TEST(ReadAsWritten, NamesWrittenAgainstAQuote) {
    GrammarRun run;
    run.UseDialects(DIAL_MF);
    const std::string program =
        kHead + L("DATA DIVISION.") + L("WORKING-STORAGE SECTION.") + L("01 EXT-SSN PIC X(9).") +
        L("01 EXT-SEX PIC X.") + L("01 OUT-LINE PIC X(80).") + L("PROCEDURE DIVISION.") +
        L(" STRING \"'\" EXT-SSN\"', '\"  EXT-SEX\"', '\" DELIMITED BY SIZE") + L("     INTO OUT-LINE") +
        L(" STOP RUN.");
    EXPECT_EQ(run.ParseText(program), 0) << run.MessageText();
    EXPECT_EQ(run.MessageText(), "");
    EXPECT_EQ(run.StatementShape(0),
              "STMT_STRING(EX_LIST(EX_STR_DELIMITED_BY(EX_LIST(\"'\",EXT-SSN,\"', '\",EXT-SEX,\"', '\"),EX_STR_SIZE)),"
              "OUT-LINE,null,null,null,null)");
    EXPECT_EQ(run.TokenDifference(), "");
}

}  // namespace
