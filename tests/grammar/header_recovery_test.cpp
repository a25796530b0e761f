// A syntax error as the first word after a header, before any entry of the
// list that the header opens: the recovery takes it there as it does after
// a first entry, so the program still yields its tree, the error node holds
// the words skipped and the rest parses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/grammar/grammar_fixture.h"

namespace {

using vemlo_grammar_test::GrammarRun;

struct Case {
    const char* name;
    const char* source;
    const char* error;  // the shape of the error node
    DovOper within;     // the operation of the node that holds it
};

const char* const kHead =
    "       IDENTIFICATION DIVISION.\n"
    "       PROGRAM-ID. T.\n";

const Case kCases[] = {
    {"keyword in area A after the procedure division header",
     "       PROCEDURE DIVISION.\n"
     "       REDEFINES P1.\n"
     "           MOVE 1 TO A.\n"
     "       P2.\n"
     "           STOP RUN.\n",
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST( ,REDEFINES, ,P1,.))", SENTENCE_LIST},
    {"keyword in area B after the procedure division header",
     "       PROCEDURE DIVISION.\n"
     "           TO P1.\n"
     "           MOVE 1 TO A.\n",
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST( ,TO, ,P1,.))", SENTENCE_LIST},
    {"keyword and period after the procedure division header",
     "       PROCEDURE DIVISION.\n"
     "       TO.\n"
     "           MOVE 1 TO A.\n",
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST( ,TO,.))", SENTENCE_LIST},
    {"keyword after the INPUT-OUTPUT SECTION header",
     "       ENVIRONMENT DIVISION.\n"
     "       INPUT-OUTPUT SECTION.\n"
     "       TO P1.\n"
     "       PROCEDURE DIVISION.\n"
     "           MOVE 1 TO A.\n",
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST( ,TO, ,P1,.))", DECL_FC_ENTRY_LIST},
    // The configuration section takes it as a paragraph, with its header
    // or without (right after the division header).
    {"keyword after the ENVIRONMENT DIVISION header",
     "       ENVIRONMENT DIVISION.\n"
     "       TO P1.\n"
     "       INPUT-OUTPUT SECTION.\n"
     "       FILE-CONTROL.\n"
     "           SELECT F ASSIGN TO \"F\".\n"
     "       PROCEDURE DIVISION.\n"
     "           MOVE 1 TO A.\n",
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST( ,TO, ,P1,.))", SECTION_CONFIGURATION},
    {"keyword after the CONFIGURATION SECTION header",
     "       ENVIRONMENT DIVISION.\n"
     "       CONFIGURATION SECTION.\n"
     "       TO P1.\n"
     "       SOURCE-COMPUTER. X.\n"
     "       PROCEDURE DIVISION.\n"
     "           MOVE 1 TO A.\n",
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST( ,TO, ,P1,.))", SECTION_CONFIGURATION},
    // The file section takes it in front of its first file description,
    // with its header or without (right after the division header).
    {"keyword after the DATA DIVISION header",
     "       DATA DIVISION.\n"
     "       TO P1.\n"
     "       WORKING-STORAGE SECTION.\n"
     "       01  A PIC 9.\n"
     "       PROCEDURE DIVISION.\n"
     "           MOVE 1 TO A.\n",
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST( ,TO, ,P1,.))", DECL_FD_LIST},
    {"keyword after the FILE SECTION header",
     "       DATA DIVISION.\n"
     "       FILE SECTION.\n"
     "       TO P1.\n"
     "       FD  F.\n"
     "       01  R PIC X.\n"
     "       PROCEDURE DIVISION.\n"
     "           MOVE 1 TO A.\n",
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST( ,TO, ,P1,.))", DECL_FD_LIST},
    {"keyword after the header of a program after END PROGRAM",
     "       PROCEDURE DIVISION.\n"
     "           STOP RUN.\n"
     "       END PROGRAM T.\n"
     "       IDENTIFICATION DIVISION.\n"
     "       PROGRAM-ID. U.\n"
     "       PROCEDURE DIVISION.\n"
     "       TO P1.\n"
     "           MOVE 1 TO A.\n",
     "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST( ,TO, ,P1,.))", SENTENCE_LIST},
};

TEST(HeaderRecovery, AnErrorAsTheFirstWordAfterAHeaderIsRecovered) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GrammarRun run;
        EXPECT_EQ(run.ParseText(std::string(kHead) + c.source), 2) << run.MessageText();
        ASSERT_NE(run.root(), nullptr);
        EXPECT_EQ(run.SyntaxErrors(), 1) << run.MessageText();
        const std::vector<DovExpr*> errors = vemlo_grammar_test::FindAll(run.root(), STMT__SYNTAX_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(vemlo_grammar_test::Shape(errors[0]), c.error);
        ASSERT_NE(errors[0]->Parent(), nullptr);
        EXPECT_EQ(std::string(DovOperName(errors[0]->Parent()->Oper())), DovOperName(c.within));
        EXPECT_EQ(vemlo_grammar_test::FindAll(run.root(), STMT_MOVE).size(), 1u);
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

// The identification division has no slot for an error node: a syntax
// error between its header and PROGRAM-ID keeps its words as text in front
// of PROGRAM-ID, one among the paragraphs after PROGRAM-ID (a line in area
// A that is no paragraph) behind them, and the program still yields its
// tree with the error reported once.
TEST(HeaderRecovery, AnErrorRightAfterTheIdentificationDivisionHeaderIsKeptAsText) {
    struct IdCase {
        const char* name;
        const char* source;
        const char* kept;     // the first word kept as text in the division of PROGRAM-ID U
        bool behind = false;  // behind PROGRAM-ID's words, else in front of them
    };
    const char* const tail =
        "       PROCEDURE DIVISION.\n"
        "           MOVE 1 TO A.\n";
    const IdCase cases[] = {
        {"one error", "       IDENTIFICATION DIVISION.\n       TO P1.\n       PROGRAM-ID. U.\n", "TO"},
        {"two errors and a comment line",
         "       IDENTIFICATION DIVISION.\n       TO P1.\n      * NOTE\n       REDEFINES P2 P3.\n"
         "       PROGRAM-ID. U.\n",
         "TO"},
        {"a program after END PROGRAM",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n"
         "           STOP RUN.\n       END PROGRAM T.\n"
         "       IDENTIFICATION DIVISION.\n       TO P1.\n       PROGRAM-ID. U.\n",
         "TO"},
        {"a nested program",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n"
         "           STOP RUN.\n"
         "       IDENTIFICATION DIVISION.\n       TO P1.\n       PROGRAM-ID. U.\n",
         "TO"},
        {"an error among the paragraphs after PROGRAM-ID",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. U.\n       AUTHOR. ME.\n       TO P1.\n", "TO", true},
        {"a line without a period after PROGRAM-ID, up to the ENVIRONMENT DIVISION header",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. U.\n"
         "       Message expected for above statement: OBSOLETE\n       ENVIRONMENT DIVISION.\n"
         "       CONFIGURATION SECTION.\n       SOURCE-COMPUTER. X.\n",
         "MESSAGE", true},
        // The REPLACE statement in front of the error goes into its text.
        {"two errors after PROGRAM-ID and a comment line, behind a REPLACE statement",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. U.\n       REPLACE OFF.\n       TO P1.\n"
         "      * NOTE\n       REDEFINES P2 P3.\n",
         "REPLACE", true},
        {"an error after PROGRAM-ID of a first program without the division header",
         "       PROGRAM-ID. U.\n       TO P1.\n", "TO", true},
        {"an error after PROGRAM-ID of a nested program",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n"
         "           STOP RUN.\n"
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. U.\n       TO P1.\n",
         "TO", true},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.name);
        GrammarRun run;
        EXPECT_EQ(run.ParseText(std::string(c.source) + tail), 2) << run.MessageText();
        ASSERT_NE(run.root(), nullptr);
        EXPECT_EQ(run.SyntaxErrors(), 1) << run.MessageText();
        EXPECT_TRUE(vemlo_grammar_test::FindAll(run.root(), STMT__SYNTAX_ERROR).empty());
        EXPECT_EQ(vemlo_grammar_test::FindAll(run.root(), STMT_MOVE).size(), 1u);
        EXPECT_EQ(run.TokenDifference(), "");
        // The paragraph of program U holds the words, kept as text, in front
        // of its keyword.
        const DovExpr* para = nullptr;
        for (DovExpr* p : vemlo_grammar_test::FindAll(run.root(), PARA_PROGRAM_ID))
            if (DovExpr* name = DovArgOrNull(p, 0); name && std::string(name->Image().CStr()) == "U") para = p;
        ASSERT_NE(para, nullptr);
        ASSERT_NE(para->Parent(), nullptr);
        ASSERT_EQ(para->Parent()->Oper(), DIVISION_IDENTIFICATION);
        // In front of PROGRAM-ID the paragraph leads with them; behind it
        // they end the division.
        DovExpr* holder = c.behind ? para->Parent() : const_cast<DovExpr*>(para);
        DovTokenList& words = c.behind ? holder->Tokens() : *holder->LeadingTokens();
        const DovToken* first = nullptr;
        bool keywordAfter = false;
        for (const DovToken* t : words) {
            if (!first && t->code == PRESERVED_STRING) first = t;
            if (first && t->code == RW_PROGRAM_ID) keywordAfter = true;
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(std::string(first->image.CStr()), c.kept);
        EXPECT_EQ(keywordAfter, !c.behind);
    }
}


// The I-O-CONTROL paragraph's clause list has no slot for an error node
// either: a syntax error among its clauses (a word that starts none) keeps
// its words as text where they were read (in front of the clause after
// them, behind the clause before them, or behind the clauses), so the tree
// holds the paragraph's words in reading order, and the program still
// yields its tree with the error reported once.
TEST(HeaderRecovery, AnErrorAmongTheIoControlClausesIsKeptAsText) {
    struct IocCase {
        const char* name;
        const char* clauses;  // the lines after the I-O-CONTROL header
        size_t kept;          // clauses kept in the paragraph's list
        const char* words;    // the paragraph's words in tree order
    };
    const IocCase cases[] = {
        {"the only clause", "           XXXXX053.\n", 0, "I-O-CONTROL . XXXXX053 ."},
        {"behind a clause", "           SAME RECORD AREA FOR F.\n           XXXXX053.\n", 1,
         "I-O-CONTROL . SAME RECORD AREA FOR F . XXXXX053 ."},
        {"two lines without a period", "           XXXXX053\n           YYYYY ZZZZZ.\n", 0,
         "I-O-CONTROL . XXXXX053 YYYYY ZZZZZ ."},
        {"in front of a clause", "           XXXXX053.\n           SAME RECORD AREA FOR F.\n", 1,
         "I-O-CONTROL . XXXXX053 . SAME RECORD AREA FOR F ."},
        {"two between clauses",
         "           SAME SORT AREA FOR F.\n           XXXXX053.\n           YYYYY ZZZZZ.\n"
         "           SAME RECORD AREA FOR F.\n",
         2, "I-O-CONTROL . SAME SORT AREA FOR F . XXXXX053 . YYYYY ZZZZZ . SAME RECORD AREA FOR F ."},
    };
    for (const IocCase& c : cases) {
        SCOPED_TRACE(c.name);
        GrammarRun run;
        const std::string source = std::string(kHead) +
                                   "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n"
                                   "       FILE-CONTROL.\n           SELECT F ASSIGN TO \"F\".\n"
                                   "       I-O-CONTROL.\n" +
                                   c.clauses +
                                   "       DATA DIVISION.\n       FILE SECTION.\n       FD  F.\n       01  R PIC X.\n"
                                   "       PROCEDURE DIVISION.\n           MOVE 1 TO A.\n";
        EXPECT_EQ(run.ParseText(source), 2) << run.MessageText();
        ASSERT_NE(run.root(), nullptr);
        EXPECT_EQ(run.SyntaxErrors(), 1) << run.MessageText();
        EXPECT_TRUE(vemlo_grammar_test::FindAll(run.root(), STMT__SYNTAX_ERROR).empty());
        EXPECT_EQ(vemlo_grammar_test::FindAll(run.root(), STMT_MOVE).size(), 1u);
        EXPECT_EQ(vemlo_grammar_test::FindAll(run.root(), DECL_FD).size(), 1u);
        EXPECT_EQ(run.TokenDifference(), "");
        const std::vector<DovExpr*> paras = vemlo_grammar_test::FindAll(run.root(), PARA_I_O_CONTROL);
        ASSERT_EQ(paras.size(), 1u);
        EXPECT_EQ(vemlo_grammar_test::FindAll(paras[0], IOCX_SAME_AREA).size(), c.kept);
        std::string words;
        for (const std::string& w : vemlo_grammar_test::TreeTokens(paras[0]))
            if (w.find_first_not_of(' ') != std::string::npos) words += (words.empty() ? "" : " ") + w;
        EXPECT_EQ(words, c.words);
    }
}

}  // namespace
