// The token adapter: keyword pairs, recoding by the next token and by
// dialect, Area A checks, missing periods, values and positions, COPY
// markers with and without irreversible inlining, and the modes that follow
// from the tokens themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/mutate.h"
#include "tests/parser/token_fixture.h"

namespace {

using vemlo_test::Codes;
using vemlo_test::FindCode;
using vemlo_test::FindImage;
using vemlo_test::Lexeme;
using vemlo_test::TokenAdapterRun;

// A procedure division holding `statements` (fixed format, Area B).
std::string Program(const std::string& statements) {
    // Seven leading blanks start each header in column 8, which is Area A. Eleven blanks start the
    // statements in column 12, which is Area B. The statements get no period of their own, so a
    // case that leaves one out also tests the adapter's supplied period.
    return "       IDENTIFICATION DIVISION.\n"
           "       PROGRAM-ID. P.\n"
           "       PROCEDURE DIVISION.\n"
           "           " + statements + "\n";
}

// Contains is true when `run` occurs as one contiguous stretch of `codes`, in order. A code that
// turns up elsewhere, or with other codes between, does not count.
bool Contains(const std::vector<int>& codes, const std::vector<int>& run) {
    return std::search(codes.begin(), codes.end(), run.begin(), run.end()) != codes.end();
}

// A table row: `name` labels the trace, `statements` is wrapped by Program, and `expected` must
// appear in the delivered codes with nothing between.
struct CodeCase {
    const char* name;
    const char* statements;
    std::vector<int> expected;  // a run of consecutive codes
};

// Each row checks either a merge or a recode. Merges join split operators and keyword pairs into
// one code. Recodes change ON and NOT by the word that follows: before SIZE or OVERFLOW, ON
// becomes CMB_ON_BEF_KWD, and before a data name it stays RW_ON. Before AT, INVALID or ON, NOT
// becomes CMB_NOT_ON_AT, and before a data name it stays RW_NOT.
TEST(TokenAdapter, MergingAndRecodingTable) {
    const CodeCase cases[] = {
        {"greater-equal with a blank", "IF A >  = B STOP RUN.", {RW_IF, TK_USER_DEFD_WORD, OP_GE, TK_USER_DEFD_WORD}},
        {"less-equal", "IF A < = B STOP RUN.", {TK_USER_DEFD_WORD, OP_LE, TK_USER_DEFD_WORD}},
        {"not-equal", "IF A < > B STOP RUN.", {TK_USER_DEFD_WORD, OP_NE, TK_USER_DEFD_WORD}},
        {"power", "COMPUTE A = B * * 2.", {TK_USER_DEFD_WORD, OP_EXP, TK_INT_NUM_LIT}},
        {"less alone", "IF A < B STOP RUN.", {TK_USER_DEFD_WORD, OP_LT, TK_USER_DEFD_WORD}},
        {"exit perform", "PERFORM UNTIL A EXIT PERFORM END-PERFORM.", {RW_EXIT_PERFORM, RW_END_PERFORM}},
        {"next sentence", "IF A NEXT SENTENCE.", {RW_NEXT_SENTENCE, SEP_DOT}},
        {"on size", "ADD 1 TO A ON SIZE ERROR STOP RUN.", {CMB_ON_BEF_KWD, RW_SIZE, RW_ERROR}},
        {"on overflow", "CALL 'X' ON OVERFLOW STOP RUN.", {CMB_ON_BEF_KWD, RW_OVERFLOW}},
        {"on with a data name", "SORT F ON KEY1 ASCENDING.", {TK_USER_DEFD_WORD, RW_ON, TK_USER_DEFD_WORD}},
        {"not at", "READ F NOT AT END STOP RUN.", {CMB_NOT_ON_AT, RW_AT, RW_END}},
        {"not invalid", "READ F NOT INVALID KEY STOP RUN.", {CMB_NOT_ON_AT, RW_INVALID}},
        {"not on size", "ADD 1 TO A NOT ON SIZE ERROR STOP RUN.", {CMB_NOT_ON_AT, CMB_ON_BEF_KWD, RW_SIZE}},
        {"not with a data name", "IF NOT A STOP RUN.", {RW_IF, RW_NOT, TK_USER_DEFD_WORD}},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run per row, so no mode or lookahead left by one row can change the codes of the
        // next.
        TokenAdapterRun run;
        const auto codes = Codes(run.Run(Program(c.statements)));
        EXPECT_TRUE(Contains(codes, c.expected));
    }
}

// A statement keyword reaches the grammar as itself, with no value: UNDELETE
// is not read as UNLOCK.
TEST(TokenAdapter, UndeleteAndUnlockArriveAsThemselves) {
    TokenAdapterRun run;
    // The dialect is chosen before Run, and the expected RW_UNDELETE code depends on it.
    run.Dialect(DIAL_FSC);
    const auto lexemes = run.Run(Program("UNDELETE F RECORD. UNLOCK G RECORD."));
    // The two statements must arrive back to back with distinct codes, so each keyword is read as
    // its own statement.
    EXPECT_TRUE(Contains(Codes(lexemes), {RW_UNDELETE, TK_USER_DEFD_WORD, RW_RECORD, SEP_DOT, RW_UNLOCK}));
    for (int code : {RW_UNDELETE, RW_UNLOCK}) {
        const Lexeme* keyword = FindCode(lexemes, code);
        ASSERT_NE(keyword, nullptr) << code;
        // An empty valueOper means the keyword carries no semantic value for the grammar.
        EXPECT_EQ(keyword->valueOper, "");
    }
}

// Every header pair in this program but PROCEDURE DIVISION must arrive merged under one code, END
// PROGRAM included.
TEST(TokenAdapter, MergedPairsOfTheDivisionHeaders) {
    TokenAdapterRun run;
    const auto lexemes = run.Run(
        "       IDENTIFICATION DIVISION.\n"
        "       PROGRAM-ID. P.\n"
        "       ENVIRONMENT DIVISION.\n"
        "       INPUT-OUTPUT SECTION.\n"
        "       DATA DIVISION.\n"
        "       FILE SECTION.\n"
        "       PROCEDURE DIVISION.\n"
        "           STOP RUN.\n"
        "       END PROGRAM P.\n");
    const auto codes = Codes(lexemes);
    for (int merged : {RW_ID_DIVISION, RW_ENVIRONMENT_DIVISION, RW_INPUT_OUTPUT_SECTION, RW_DATA_DIVISION,
                       RW_FILE_SECTION, RW_END_PROGRAM})
        EXPECT_NE(std::find(codes.begin(), codes.end(), merged), codes.end()) << merged;
    // Exactly one bare RW_DIVISION is left, the one after PROCEDURE. Any other header left
    // unmerged would raise the count.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), RW_DIVISION), 1);  // PROCEDURE DIVISION stays a pair
    // The merged token spans both words.
    const Lexeme* id = FindCode(lexemes, RW_ID_DIVISION);
    ASSERT_NE(id, nullptr);
    ASSERT_FALSE(id->posn.empty());
    // Seven blanks come before IDENTIFICATION, and the expected begin is 7, so columns count from
    // zero.
    EXPECT_EQ(id->posn.back().beg.Column(), 7);
    // "IDENTIFICATION DIVISION" is 14 + 1 + 8 = 23 characters, so the merged span ends at 7 + 23 =
    // 30, one past the final N.
    EXPECT_EQ(id->posn.back().end.Column(), 23 + 7);  // one past DIVISION
}

TEST(TokenAdapter, TheBlankOfASplitOperatorStaysInThePosition) {
    TokenAdapterRun run;
    const auto lexemes = run.Run(Program("IF A >  = B STOP RUN."));
    const Lexeme* ge = FindCode(lexemes, OP_GE);
    ASSERT_NE(ge, nullptr);
    // The blank before '>' and the one between '>' and '=' come first.
    const auto codes = ge->PosnCodes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.back(), OP_GE);
    // "A >  = B" has one blank before '>' and two between '>' and '='. Two SEP_SPACE tokens means
    // the two blanks between the symbols form one token.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), SEP_SPACE), 2);
    // '>' at column c, blanks at c+1 and c+2, '=' at c+3. The merged operator therefore ends at
    // c+4.
    EXPECT_EQ(ge->posn.back().end.Column(), ge->posn.back().beg.Column() + 4);  // '>', two blanks, '='
}

TEST(TokenAdapter, MissingPeriodsBeforeEndProgramAndTheEndOfInput) {
    {
        TokenAdapterRun run;
        // STOP RUN has no period and END PROGRAM follows, so the adapter has to supply a period
        // between RW_RUN and RW_END_PROGRAM.
        const auto lexemes = run.Run(Program("STOP RUN") + "       END PROGRAM P.\n");
        const auto codes = Codes(lexemes);
        ASSERT_TRUE(Contains(codes, {RW_RUN, SEP_DOT, RW_END_PROGRAM, TK_USER_DEFD_WORD, SEP_DOT}));
        const Lexeme* period = nullptr;
        // The loop keeps the lexeme just before END PROGRAM. There is only one END PROGRAM, so
        // that lexeme is the supplied period.
        for (std::size_t i = 0; i + 1 < lexemes.size(); ++i)
            if (lexemes[i + 1].code == RW_END_PROGRAM) period = &lexemes[i];
        ASSERT_NE(period, nullptr);
        ASSERT_FALSE(period->posn.empty());
        // The supplied period stands at the begin of END PROGRAM, empty.
        const Lexeme* end = FindCode(lexemes, RW_END_PROGRAM);
        // The supplied period has an empty image and a zero-width span at the begin of END
        // PROGRAM, so it adds no text to the printed source.
        EXPECT_EQ(period->posn.back().image, "");
        EXPECT_EQ(DovTxtPosnCompare(period->posn.back().beg, end->posn.back().beg), 0);
        EXPECT_EQ(DovTxtPosnCompare(period->posn.back().end, end->posn.back().beg), 0);
    }
    {
        TokenAdapterRun run;
        // With nothing after STOP RUN, the period is supplied just before the end-of-input lexeme.
        const auto lexemes = run.Run(Program("STOP RUN"));
        ASSERT_GE(lexemes.size(), 3u);
        EXPECT_EQ(lexemes[lexemes.size() - 3].code, RW_RUN);
        EXPECT_EQ(lexemes[lexemes.size() - 2].code, SEP_DOT);
        // Code 0 marks the end of input and comes last.
        EXPECT_EQ(lexemes.back().code, 0);
    }
    // IDENTIFICATION DIVISION and ID DIVISION (an mf word) arrive merged and
    // close the statement as their first words do.
    for (const char* header : {"IDENTIFICATION DIVISION.", "ID DIVISION."}) {
        SCOPED_TRACE(header);
        TokenAdapterRun run;
        // The MF dialect is set so that the ID spelling is taken as a header word.
        run.Dialect(DIAL_MF);
        const auto codes = Codes(run.Run(Program("STOP RUN") + "       " + header + "\n"));
        // Either spelling of the header ends the open statement, so a period is supplied between
        // RUN and the merged RW_ID_DIVISION.
        EXPECT_TRUE(Contains(codes, {RW_RUN, SEP_DOT, RW_ID_DIVISION, SEP_DOT}));
    }
    {
        // With the period present nothing is added.
        TokenAdapterRun run;
        const auto codes = Codes(run.Run(Program("STOP RUN.") + "       END PROGRAM P.\n"));
        EXPECT_TRUE(Contains(codes, {RW_RUN, SEP_DOT, RW_END_PROGRAM}));
        // Six periods are written: after the two header lines, after P, after PROCEDURE DIVISION,
        // after STOP RUN and after END PROGRAM P. A count of six proves none was added.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), SEP_DOT), 6);
    }
}

// The parser's procedure-division flag, set as the grammar sets it after
// the division header.
void ProcedureFlagAfterHeader(const Lexeme& lexeme) {
    // The static flag outlives each call and each run. It is set by PROCEDURE and cleared only at
    // the next period, which is also the point where procDivision is raised.
    static bool sawProcedure = false;
    if (lexeme.code == RW_PROCEDURE) sawProcedure = true;
    if (sawProcedure && lexeme.code == SEP_DOT) {
        // WorkingParser points at the parser only while Run is delivering lexemes. The
        // DamagedSources test asserts that it is null once Run returns.
        WorkingParser->procDivision = 1;
        sawProcedure = false;
    }
}

// The adapter needs procDivision raised after the header before it classes Area A words. The
// callback passed at 190 raises it as the grammar would.
TEST(TokenAdapter, AreaANamesInFixedFormatUnderAnsi85Only) {
    const std::string source = "       IDENTIFICATION DIVISION.\n"
                               "       PROGRAM-ID. P.\n"
                               "       PROCEDURE DIVISION.\n"
                               "       MAIN-PARA.\n"
                               "           PERFORM SUB-PARA.\n"
                               "       100.\n"
                               "           STOP RUN.\n";
    struct Case {
        int dialect;
        int nameCode;
    };
    // ANSI85 must class the Area A paragraph names as TK_AREA_A_NAME. MF must leave them as
    // ordinary words.
    for (const Case& c : {Case{DIAL_ANSI85, TK_AREA_A_NAME}, Case{DIAL_MF, TK_USER_DEFD_WORD}}) {
        SCOPED_TRACE(c.dialect);
        TokenAdapterRun run;
        run.Dialect(c.dialect);
        const auto lexemes = run.Run(source, ProcedureFlagAfterHeader);
        const Lexeme* main = FindImage(lexemes, "MAIN-PARA");
        const Lexeme* sub = FindImage(lexemes, "SUB-PARA");
        const Lexeme* number = FindImage(lexemes, "100");
        ASSERT_TRUE(main && sub && number);
        EXPECT_EQ(main->code, c.nameCode);
        // The numeric paragraph name 100 follows the same split. Without the Area A class it is
        // read as an integer literal.
        EXPECT_EQ(number->code, c.nameCode == TK_AREA_A_NAME ? TK_AREA_A_NAME : TK_INT_NUM_LIT);
        // SUB-PARA begins in column 12, in Area B, so it keeps the word code under both dialects.
        EXPECT_EQ(sub->code, TK_USER_DEFD_WORD);  // in Area B
        // Whatever its code, the Area A name still carries a symbol-table value.
        EXPECT_EQ(main->valueOper, "SYMBOL_TABLE_ELT");
    }
}

TEST(TokenAdapter, AHeaderInAreaBIsWarnedAbout) {
    TokenAdapterRun run;
    // WORKING-STORAGE SECTION is indented to column 12, while every other header sits in Area A.
    run.Run("       IDENTIFICATION DIVISION.\n"
            "       PROGRAM-ID. P.\n"
            "       DATA DIVISION.\n"
            "           WORKING-STORAGE SECTION.\n"
            "       LINKAGE SECTION.\n"
            "       PROCEDURE DIVISION.\n"
            "           STOP RUN.\n");
    const auto texts = run.MessageTexts();
    // Only the misplaced header draws a message; the headers placed in Area A draw none.
    ASSERT_EQ(texts.size(), 1u);
    // rfind with start position 0 checks that the text begins with the quoted prefix.
    EXPECT_EQ(texts[0].rfind("This token should appear in Area A, not in Area B: ", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find("WORKING-STORAGE"), std::string::npos) << texts[0];
    ASSERT_NE(run.messages.First(), nullptr);
    EXPECT_EQ(run.messages.First()->code, MSG_WARN);
    // The warning points at the fourth source line, so lines count from one.
    EXPECT_EQ(run.messages.First()->Beg().Line(), 4u);
    // A warning leaves the run with status 1.
    EXPECT_EQ(run.status, 1);
}

TEST(TokenAdapter, ValuesByCode) {
    TokenAdapterRun run;
    const auto lexemes = run.Run(Program("MOVE 42 TO A. MOVE 1.5 TO B. MOVE 'X''Y' TO C."));
    const Lexeme* integer = FindCode(lexemes, TK_INT_NUM_LIT);
    ASSERT_NE(integer, nullptr);
    EXPECT_EQ(integer->valueOper, "INT_NUM_CONST");
    // The integer value is converted from the digits of the literal.
    EXPECT_EQ(integer->intValue, 42);
    const Lexeme* real = FindCode(lexemes, TK_REAL_NUM_LIT);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->valueOper, "REAL_NUM_CONST");
    // A real literal keeps its text as written rather than a converted number.
    EXPECT_EQ(real->valueImage, "1.5");
    const Lexeme* literal = FindCode(lexemes, TK_NONNUM_LIT);
    ASSERT_NE(literal, nullptr);
    EXPECT_EQ(literal->valueOper, "STR_CONST");
    const Lexeme* word = FindImage(lexemes, "A");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->valueOper, "SYMBOL_TABLE_ELT");
    const Lexeme* keyword = FindCode(lexemes, RW_MOVE);
    ASSERT_NE(keyword, nullptr);
    EXPECT_EQ(keyword->valueOper, "");
    // The current position is the begin of the token delivered.
    EXPECT_EQ(DovTxtPosnCompare(keyword->at, keyword->posn.back().beg), 0);
}

// A literal beyond 64 bits is reported and keeps the nearest value that
// fits, which compares as the literal does; none is wrapped.
TEST(TokenAdapter, IntegerLiteralsBeyondSixtyFourBits) {
    TokenAdapterRun run;
    // The MF dialect is needed for the H"..." literal.
    run.Dialect(DIAL_MF);
    const auto lexemes =
        run.Run(Program("MOVE -99999999999999999999 TO A.\n           MOVE H\"0102030405060708090A\" TO B.\n"
                        "           MOVE 9 TO C."));
    std::vector<std::int64_t> values;
    for (const Lexeme& l : lexemes)
        if (l.code == TK_INT_NUM_LIT) values.push_back(l.intValue);
    // -99999999999999999999 is below the signed 64-bit range and must clamp to INT64_MIN. The 20
    // hex digits make 10 bytes, 80 bits, which must clamp to INT64_MAX. The 9 shows that a later
    // literal in range is left alone.
    EXPECT_EQ(values, (std::vector<std::int64_t>{INT64_MIN, INT64_MAX, 9}));
    const std::vector<std::string> texts = run.MessageTexts();
    // Each oversized literal gets its own message, quoting the literal as written.
    for (const char* literal : {"-99999999999999999999", "H\"0102030405060708090A\""})
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            std::string("Integer number '") + literal + "' does not fit in 64 bits"),
                  texts.end())
            << literal;
}

TEST(TokenAdapter, WithNameClassificationOffUserWordsArePlainStrings) {
    TokenAdapterRun run;
    bool inProcedure = false;
    // From PROCEDURE on, the callback clears nameClassification after every lexeme, so the words
    // of the MOVE are read with it off.
    const auto lexemes = run.Run(Program("MOVE ALPHA TO BETA."), [&](const Lexeme& l) {
        if (l.code == RW_PROCEDURE) inProcedure = true;
        if (inProcedure) WorkingParser->nameClassification = 0;
    });
    for (const char* name : {"ALPHA", "BETA"}) {
        const Lexeme* word = FindImage(lexemes, name);
        ASSERT_NE(word, nullptr) << name;
        // With classification off, a user word becomes TK_CHAR_STRING and carries its own image as
        // value, not a symbol-table entry.
        EXPECT_EQ(word->code, TK_CHAR_STRING);
        EXPECT_EQ(word->valueOper, "CHAR_STRING");
        EXPECT_EQ(word->valueImage, name);
    }
}

// A program that copies a member holding one statement.
struct CopyRun {
    // The run's directory is added to the copy search path and mem.cpy is written before Run
    // starts. The member holds a comment line and one DISPLAY statement.
    explicit CopyRun(int irreversible, int inlineCopy = 1) {
        run.parser.irrevInline = irreversible;
        run.parser.inlineCopy = inlineCopy;
        run.parser.copyDirs.Append(VString(run.dir.Path("").c_str()));
        run.dir.Write("mem.cpy", "      * member comment\n           DISPLAY 'IN'.\n");
        // The comment "before copy" lies between the first DISPLAY and the COPY, so tests can
        // follow where that comment ends up.
        lexemes = run.Run(Program("DISPLAY 'A'.\n      * before copy\n           COPY MEM.\n           STOP RUN."));
    }
    TokenAdapterRun run;
    std::vector<Lexeme> lexemes;
};

TEST(TokenAdapter, CopyMarkersCarryTheirTokensInTheirNodes) {
    // Inlining is on and reversible.
    CopyRun copy(0);
    const auto codes = Codes(copy.lexemes);
    // Two inlined-copy markers must appear: one where the COPY stands and one where the member
    // ends.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), SEP_INLINED_COPY), 2);  // the COPY and its end
    const Lexeme* marker = FindCode(copy.lexemes, SEP_INLINED_COPY);
    ASSERT_NE(marker, nullptr);
    // The marker has no position tokens of its own. The COPY's tokens, with the comment before it,
    // travel in `carried` instead.
    EXPECT_TRUE(marker->posn.empty());
    EXPECT_FALSE(marker->carried.empty());
    bool comment = false;
    for (const auto& t : marker->carried) comment |= t.code == CM_COMMENT && t.image.find("before copy") != std::string::npos;
    EXPECT_TRUE(comment);
    // The member's literal is still delivered between the markers.
    EXPECT_NE(FindImage(copy.lexemes, "'IN'"), nullptr);
}

TEST(TokenAdapter, IrreversibleInliningDeliversNoMarker) {
    CopyRun copy(1);
    const auto codes = Codes(copy.lexemes);
    // Irreversible inlining delivers none of the copy or replace marker codes.
    for (int marker : {SEP_INLINED_COPY, SEP_UNINLINED_COPY, SEP_COPY_EOF, SEP_REPLACE, SEP_COPY_INC})
        EXPECT_EQ(std::count(codes.begin(), codes.end(), marker), 0) << marker;
    // The comment before the COPY stands before the next token delivered.
    const Lexeme* display = nullptr;
    for (const Lexeme& l : copy.lexemes)
        if (l.code == RW_DISPLAY) display = &l;  // the member's DISPLAY comes second
    ASSERT_NE(display, nullptr);
    // The member's statement is spliced in as if it had been written at the COPY, between the
    // outer DISPLAY and STOP.
    ASSERT_TRUE(Contains(codes, {RW_DISPLAY, TK_NONNUM_LIT, SEP_DOT, RW_DISPLAY, TK_NONNUM_LIT, SEP_DOT, RW_STOP}));
    bool comment = false;
    // Every DISPLAY is searched, because the comment before the COPY must land in the position
    // tokens of the next lexeme delivered.
    for (const Lexeme& l : copy.lexemes)
        if (l.code == RW_DISPLAY)
            for (const auto& t : l.posn) comment |= t.code == CM_COMMENT && t.image.find("before copy") != std::string::npos;
    EXPECT_TRUE(comment);
}

TEST(TokenAdapter, AnUninlinedCopyIsFollowedByASuppliedPeriod) {
    // Inlining is off, so COPY arrives as one SEP_UNINLINED_COPY marker.
    CopyRun copy(0, 0);
    const auto codes = Codes(copy.lexemes);
    // COPY after a period: no period of its own.
    EXPECT_TRUE(Contains(codes, {SEP_DOT, SEP_UNINLINED_COPY, RW_STOP})) << codes.size();
    const Lexeme* marker = FindCode(copy.lexemes, SEP_UNINLINED_COPY);
    ASSERT_NE(marker, nullptr);
    // The uninlined marker carries a value for the grammar.
    EXPECT_FALSE(marker->valueOper.empty());

    TokenAdapterRun run;
    run.parser.inlineCopy = 0;
    // Here the COPY comes after a statement that lacks its period.
    const auto lexemes = run.Run(Program("MOVE A TO B\n           COPY MEM.\n           STOP RUN."));
    // A period must follow the marker before STOP, closing the MOVE.
    EXPECT_TRUE(Contains(Codes(lexemes), {TK_USER_DEFD_WORD, SEP_UNINLINED_COPY, SEP_DOT, RW_STOP}));
}

// Lexer and adapter modes follow from the tokens, so a word gets
// the same class whether the grammar reads it on trial or not. None of these
// runs sets a switch.
struct ModeCase {
    // When `whole` is true, `statements` is a complete program and is run as given, not wrapped by
    // Program.
    const char* name;
    int dialect;
    const char* statements;  // in the procedure division unless `whole`
    bool whole;
    const char* word;
    int code;
    const char* valueOper;
};

TEST(TokenAdapter, ModesFollowFromTheTokens) {
    // One row for each mode the adapter enters: function names with and without arguments, RANDOM,
    // the word after a function name, a program name spelled like a keyword, a decimal comma,
    // computer names, a linkage type and a name after BY.
    const ModeCase cases[] = {
        {"function name in a reference modification", DIAL_ANSI85,
         "MOVE A(1:FUNCTION LENGTH(B)) TO C.", false, "LENGTH", TK_FUNC_NAME_WITH_ARGS, "CHAR_STRING"},
        {"function without arguments", DIAL_ANSI85, "MOVE FUNCTION CURRENT-DATE TO C.", false, "CURRENT-DATE",
         TK_FUNC_NAME_NO_ARGS, "CHAR_STRING"},
        {"random", DIAL_ANSI85, "COMPUTE X = FUNCTION RANDOM.", false, "RANDOM", TK_CHAR_STRING, "CHAR_STRING"},
        {"the word after the function name is read normally", DIAL_ANSI85,
         "MOVE FUNCTION CURRENT-DATE TO LENGTH-X.", false, "LENGTH-X", TK_USER_DEFD_WORD, "SYMBOL_TABLE_ELT"},
        {"program name spelled like a keyword", DIAL_ANSI85,
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. SORT.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         true, "SORT", TK_USER_DEFD_WORD, "SYMBOL_TABLE_ELT"},
        {"decimal comma", DIAL_ANSI85,
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. P.\n       ENVIRONMENT DIVISION.\n"
         "       CONFIGURATION SECTION.\n       SPECIAL-NAMES. DECIMAL-POINT IS COMMA.\n"
         "       PROCEDURE DIVISION.\n           MOVE 12,5 TO X.\n",
         true, "12,5", TK_REAL_NUM_LIT, "REAL_NUM_CONST"},
        {"source computer name", DIAL_ANSI85,
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. P.\n       ENVIRONMENT DIVISION.\n"
         "       CONFIGURATION SECTION.\n       SOURCE-COMPUTER. IBM-370.\n       OBJECT-COMPUTER. IBM-370X.\n"
         "       PROCEDURE DIVISION.\n           STOP RUN.\n",
         true, "IBM-370", TK_CHAR_STRING, "CHAR_STRING"},
        {"object computer name", DIAL_ANSI85,
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. P.\n       ENVIRONMENT DIVISION.\n"
         "       CONFIGURATION SECTION.\n       SOURCE-COMPUTER. IBM-370.\n       OBJECT-COMPUTER. IBM-370X.\n"
         "       PROCEDURE DIVISION.\n           STOP RUN.\n",
         true, "IBM-370X", TK_CHAR_STRING, "CHAR_STRING"},
        {"linkage type", DIAL_MF, "CALL 'X' WITH PASCAL LINKAGE.", false, "PASCAL", TK_CHAR_STRING, "CHAR_STRING"},
        {"a data name after WITH stays a name", DIAL_ANSI85, "INSPECT A REPLACING ALL 'A' BY B.", false, "B",
         TK_USER_DEFD_WORD, "SYMBOL_TABLE_ELT"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TokenAdapterRun run;
        run.Dialect(c.dialect);
        // `whole` decides whether the text is wrapped or run as given.
        const auto lexemes = run.Run(c.whole ? std::string(c.statements) : Program(c.statements));
        const Lexeme* word = FindImage(lexemes, c.word);
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(word->code, c.code);
        EXPECT_EQ(word->valueOper, c.valueOper);
    }
}

TEST(TokenAdapter, ContextKeywordsForTheRecordingMode) {
    TokenAdapterRun run;
    // The dialect is set before Run, and the expected RW_F code for the recording mode depends on
    // it.
    run.Dialect(DIAL_VSII);
    const auto lexemes = run.Run(
        "       IDENTIFICATION DIVISION.\n"
        "       PROGRAM-ID. P.\n"
        "       DATA DIVISION.\n"
        "       FILE SECTION.\n"
        "       FD F1 RECORDING MODE IS F.\n"
        "       01 R PIC X.\n"
        "       WORKING-STORAGE SECTION.\n"
        "       01 F PIC X.\n"
        "       PROCEDURE DIVISION.\n"
        "           MOVE F TO R.\n");
    const auto codes = Codes(lexemes);
    // Inside the FD entry, after RECORDING MODE IS, F becomes the keyword RW_F.
    EXPECT_TRUE(Contains(codes, {RW_RECORDING, RW_MODE, RW_IS, RW_F, SEP_DOT}));
    // The data name F elsewhere is a name.
    int names = 0;
    // This counts lexemes whose last position image is F. The test expects two of them.
    for (const Lexeme& l : lexemes)
        if (!l.posn.empty() && l.posn.back().image == "F") ++names;
    EXPECT_EQ(names, 2);
}

TEST(TokenAdapter, ContextKeywordsInsideAcceptAndDisplayOnly) {
    TokenAdapterRun run;
    run.Dialect(DIAL_MF);
    // The statements between ACCEPT and DISPLAY have no periods, so the adapter has to leave the
    // mode when MOVE begins, not at a period.
    const auto codes = Codes(run.Run(Program("ACCEPT R FROM COMMAND-LINE\n"
                                             "           MOVE COMMAND-LINE TO R\n"
                                             "           DISPLAY R UPON COMMAND-LINE.\n"
                                             "           MOVE COMMAND-LINE TO R.")));
    // COMMAND-LINE is a keyword after FROM in ACCEPT but a plain word in the MOVE that follows.
    EXPECT_TRUE(Contains(codes, {RW_FROM, RW_COMMAND_LINE, RW_MOVE, TK_USER_DEFD_WORD, RW_TO}));
    // The same holds after UPON in DISPLAY and in the MOVE after that period.
    EXPECT_TRUE(Contains(codes, {RW_UPON, RW_COMMAND_LINE, SEP_DOT, RW_MOVE, TK_USER_DEFD_WORD, RW_TO}));
}

TEST(TokenAdapter, CicsAssignNamesArePlainWordsOutsideTheParentheses) {
    TokenAdapterRun run;
    run.parser.cicsSwitch = 1;
    // DovCanParseCics is global, so it is saved before Run and restored after it, and no other
    // test sees the change.
    const int saved = DovCanParseCics;
    DovCanParseCics = 1;
    const auto lexemes = run.Run(Program("EXEC CICS ASSIGN ABCODE(X) END-EXEC.\n"
                                         "           EXEC CICS RETURN ABCODE(Y) END-EXEC."));
    DovCanParseCics = saved;
    const auto codes = Codes(lexemes);
    // Inside ASSIGN, ABCODE outside the parentheses is a plain TK_CHAR_STRING.
    EXPECT_TRUE(Contains(codes, {TK_CICS, CTK_ASSIGN, TK_CHAR_STRING, SEP_LEFT_PAR, TK_USER_DEFD_WORD, SEP_RIGHT_PAR,
                                 RW_END_EXEC}));
    // In RETURN the same word keeps its CICS keyword code CTK_ABCODE.
    EXPECT_TRUE(Contains(codes, {TK_CICS, CTK_RETURN, CTK_ABCODE, SEP_LEFT_PAR, TK_USER_DEFD_WORD}));
}

}  // namespace

namespace {

TEST(TokenAdapter, AReplaceMarkerArrivesAsAnInlinedCopyWithItsNode) {
    TokenAdapterRun run;
    // The REPLACE changes OLD-NAME in the MOVE that follows.
    const auto lexemes = run.Run(Program("REPLACE ==OLD-NAME== BY ==NEW-NAME==.\n           MOVE OLD-NAME TO B."));
    const auto codes = Codes(lexemes);
    // No SEP_REPLACE reaches the grammar; the REPLACE arrives as an inlined-copy marker.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), SEP_REPLACE), 0);
    const Lexeme* marker = FindCode(lexemes, SEP_INLINED_COPY);
    ASSERT_NE(marker, nullptr);
    // The marker carries a value and the REPLACE's own tokens.
    EXPECT_FALSE(marker->valueOper.empty());
    EXPECT_FALSE(marker->carried.empty());
    // NEW-NAME is found among the delivered lexemes.
    EXPECT_NE(FindImage(lexemes, "NEW-NAME"), nullptr);
}

TEST(TokenAdapter, OldCopySkipsTheMembersWordsUpToThePeriod) {
    // Every word is passed over alike, also those the adapter gives a code
    // of their own (ASSIGN, ROLLBACK, ALTERNATE, ON, NOT).
    struct Case {
        // `codes` lists words the grammar sees only when the skip is off. `skipped` lists the
        // words, in order, expected as kept text when the skip is on.
        const char* member;
        std::vector<int> codes;  // of words the grammar reads only without the skip
        std::vector<std::string> skipped;
    } const cases[] = {
        {"           DISPLAY 'IN'.\n", {RW_DISPLAY}, {"DISPLAY", "'IN'"}},
        {"           ASSIGN TO 'X' ROLLBACK ALTERNATE.\n", {RW_ASSIGN, RW_ALTERNATE},
         {"ASSIGN", "TO", "'X'", "ROLLBACK", "ALTERNATE"}},
        {"           ON NOT ON SIZE.\n", {RW_ON, CMB_NOT_ON_AT, CMB_ON_BEF_KWD}, {"ON", "NOT", "ON", "SIZE"}},
    };
    for (const Case& c : cases) {
        for (int oldCopy : {0, 1}) {
            SCOPED_TRACE(std::string(c.member) + " old-copy " + std::to_string(oldCopy));
            TokenAdapterRun run;
            run.parser.oldCopy = oldCopy;
            run.parser.copyDirs.Append(VString(run.dir.Path("").c_str()));
            run.dir.Write("mem.cpy", c.member);
            // COPY follows MOVE A TO B without a period, so the member's words run up to the
            // member's own period.
            const auto lexemes = run.Run(Program("MOVE A TO B COPY MEM.\n           STOP RUN."));
            const auto codes = Codes(lexemes);
            // Each listed code is present exactly when oldCopy is 0.
            for (int code : c.codes) EXPECT_EQ(std::count(codes.begin(), codes.end(), code) > 0, oldCopy == 0) << code;
            // The statement after the COPY is delivered whole in both modes.
            EXPECT_TRUE(Contains(codes, {RW_STOP, RW_RUN, SEP_DOT}));
            // The words skipped stay, kept as text, in front of the period
            // that ends the skip, so that the text printed from the tree
            // holds them.
            std::vector<std::string> kept;
            for (const Lexeme& l : lexemes)
                for (const vemlo_test::PosnToken& t : l.posn)
                    if (t.code == PRESERVED_STRING) {
                        // Kept words may hang only on a period lexeme.
                        EXPECT_EQ(l.code, SEP_DOT);
                        kept.push_back(t.image);
                    }
            // With oldCopy on, the kept words equal the member's words in order. With it off,
            // nothing is kept.
            EXPECT_EQ(kept, oldCopy ? c.skipped : std::vector<std::string>());
        }
    }
}

}  // namespace

namespace {

// 200 mutated copies of one program run with random copy switches and a random nameClassification
// pattern. Each run must end with code 0 and leave WorkingParser null.
TEST(TokenAdapter, DamagedSourcesReachTheEndOfInput) {
    const std::string source =
        "000100 IDENTIFICATION DIVISION.\n"
        "000200 PROGRAM-ID. FUZZ.\n"
        "000300 ENVIRONMENT DIVISION.\n"
        "000400 CONFIGURATION SECTION.\n"
        "000500 SOURCE-COMPUTER. X-1.\n"
        "000600 DATA DIVISION.\n"
        "000700 WORKING-STORAGE SECTION.\n"
        "000800 01 A PIC X(10) VALUE 'ABC'.\n"
        "000900 COPY MEMBER REPLACING ==X== BY ==Y==.\n"
        "001000 PROCEDURE DIVISION.\n"
        "001100 P1.\n"
        "001200     IF A > = 1 ADD 1 TO B ON SIZE ERROR NEXT SENTENCE.\n"
        "001300     MOVE FUNCTION LENGTH(A) TO B NOT AT END\n"
        "001400     EXEC SQL SELECT C INTO :A FROM T WITH HOLD END-EXEC\n"
        "001500     ACCEPT A FROM COMMAND-LINE\n"
        "001600     COPY MEMBER.\n"
        "001700     END PROGRAM FUZZ.\n";
    // The characters inserted by the mutation are punctuation that the adapter merges or splits,
    // plus a few letters and digits.
    const char alphabet[] = " .'\"=-*$()\n,;:><ABCXYZ09";
    // A fixed seed makes every round repeatable, so a failing text can be run again.
    std::mt19937 random(20261210);
    for (int round = 0; round < 200; ++round) {
        std::string text = source;
        // sizeof minus one leaves out the closing null character of the array.
        vemlo_test::MutateText(text, random, std::string_view(alphabet, sizeof alphabet - 1));
        TokenAdapterRun run;
        // Messages are discarded, so damaged text does not flood the output.
        run.parser.messageCallback = [](int, const DovTxtPosn&, const VString&) {};
        run.parser.oldCopy = static_cast<int>(random() % 2);
        run.parser.irrevInline = static_cast<int>(random() % 2);
        // Inlining is on in about three rounds of four.
        run.parser.inlineCopy = static_cast<int>(random() % 4 != 0);
        run.parser.copyDirs.Append(VString(run.dir.Path("").c_str()));
        run.dir.Write("MEMBER.cpy", "000100 01 X PIC X.\n");
        // Each bit of `flips` sets nameClassification for one lexeme, and the pattern repeats
        // every 32 lexemes.
        const unsigned flips = static_cast<unsigned>(random());
        int n = 0;
        const auto lexemes = run.Run(text, [&](const Lexeme& l) {
            ProcedureFlagAfterHeader(l);
            WorkingParser->nameClassification = (flips >> (n++ % 32)) & 1;
        });
        ASSERT_FALSE(lexemes.empty()) << text;
        EXPECT_EQ(lexemes.back().code, 0) << text;
        // ASSERT stops the loop at the first run that leaves WorkingParser set.
        ASSERT_EQ(WorkingParser, nullptr);
    }
}

}  // namespace

namespace {

TEST(TokenAdapter, NameClassificationLeftOffAfterTheSourceComputerNameComesBackAtTheNextHeader) {
    // The grammar's marker before the SOURCE-COMPUTER name switches name
    // classification off and nothing in that paragraph switches it on.
    TokenAdapterRun run;
    // `last` holds the code of the previous lexeme delivered.
    int last = 0;
    const auto lexemes = run.Run(
        "       IDENTIFICATION DIVISION.\n"
        "       PROGRAM-ID. P.\n"
        "       ENVIRONMENT DIVISION.\n"
        "       CONFIGURATION SECTION.\n"
        "       SOURCE-COMPUTER. X-1 WITH DEBUGGING MODE.\n"
        "       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n"
        "       01 COUNTER PIC 9.\n"
        "       PROCEDURE DIVISION.\n"
        "           STOP RUN.\n",
        [&](const Lexeme& l) {
            // The callback clears classification at the period after SOURCE-COMPUTER, just before
            // the computer name is read.
            if (last == RW_SOURCE_COMPUTER && l.code == SEP_DOT) WorkingParser->nameClassification = 0;
            last = l.code;
        });
    const Lexeme* computer = FindImage(lexemes, "X-1");
    ASSERT_NE(computer, nullptr);
    // With classification off, the computer name arrives as a plain string.
    EXPECT_EQ(computer->code, TK_CHAR_STRING);
    const Lexeme* counter = FindImage(lexemes, "COUNTER");
    ASSERT_NE(counter, nullptr);
    // COUNTER comes after the DATA DIVISION header, and the test expects it to be classed as a
    // name again.
    EXPECT_EQ(counter->code, TK_USER_DEFD_WORD);
    EXPECT_EQ(counter->valueOper, "SYMBOL_TABLE_ELT");
}

}  // namespace
