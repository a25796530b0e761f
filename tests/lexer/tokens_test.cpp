// Text words and the grammar's tokens.
#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <string>
#include <vector>

#include "tests/lexer/lexer_fixture.h"
#include "tree/expr.h"

namespace {

using vemlo_test::LexerTest;
using V = std::vector<std::string>;

// What the EXEC and NOTE callbacks were given.
V& Handed() {
    // The callbacks are plain function pointers with no context argument, so this function-local
    // static is the record they share with the tests; the fixture constructor clears it so each
    // test starts with an empty list.
    static V handed;
    return handed;
}

// EXEC callback: records the token's description, deletes the item it was given, and returns
// nullptr so no expression node is built for the handed text.
DovExpr* TakeExecToken(DovTokenItem* item) {
    Handed().push_back(LexerTest::Describe(item->token));
    delete item;
    return nullptr;
}

// NOTE callback: a null item is recorded as "(end)"; the item is described but not deleted here,
// and 0 is returned.
int SeeNoteText(DovTokenItem* item) {
    Handed().push_back(item ? LexerTest::Describe(item->token) : "(end)");
    return 0;
}

class Tokens : public LexerTest {
protected:
    // Every test starts with ANSI85 and both the SQL and CICS switches on, so EXEC SQL and EXEC
    // CICS are tokenized by the lexer itself; a test that wants other behaviour changes these
    // fields after construction.
    Tokens() {
        Handed().clear();
        Dialect(DIAL_ANSI85);
        lexer.sqlSwitch = 1;
        lexer.cicsSwitch = 1;
        lexer.execTokenCallback = TakeExecToken;
        lexer.noteTextCallback = SeeNoteText;
    }
    // The set is reset to DovNoDials before adding, so each call replaces the dialects rather than
    // adding to them; two calls leave only the last one.
    void Dialect(int dialect) {
        lexer.dials = DovNoDials();
        DovDialsAdd(lexer.dials, dialect);
    }
    // The tokens of `text` written from column 8 of one line.
    V Of(const std::string& text) { return Lex(Fixed(text), &DovLexer::GetToken); }
    // An empty vector comes back when Open fails.
    std::vector<ItemPtr> ItemsOf(const std::string& source) {
        if (!Open(source)) return {};
        return Items(&DovLexer::GetToken);
    }
};

// Each case gives the text, the exact token descriptions and how many messages it raises; e.g.
// seventeen digits before ".5" give no message while eighteen give one, and "**" between blanks is
// the single OP_EXP here.
TEST_F(Tokens, Words) {
    struct Case {
        std::string text;
        V tokens;
        int messages;
    };
    const Case cases[] = {
        {"12.5", {"TK_REAL_NUM_LIT 12.5"}, 0},
        {"-7", {"TK_INT_NUM_LIT -7"}, 0},
        {"+0.5", {"TK_REAL_NUM_LIT +0.5"}, 0},
        {"1E5", {"TK_INT_NUM_LIT 1E5"}, 0},
        {"1.5E-3", {"TK_REAL_NUM_LIT 1.5E-3"}, 0},
        {std::string(19, '9'), {"TK_USER_DEFD_WORD " + std::string(19, '9')}, 0},
        {"+" + std::string(19, '1'), {"TK_INT_NUM_LIT +" + std::string(19, '1')}, 1},
        {std::string(17, '1') + ".5", {"TK_REAL_NUM_LIT " + std::string(17, '1') + ".5"}, 0},
        {std::string(18, '1') + ".5", {"TK_REAL_NUM_LIT " + std::string(18, '1') + ".5"}, 1},
        {"A--B", {"TK_USER_DEFD_WORD A--B"}, 0},
        {"-AB", {"TK_USER_DEFD_WORD -AB"}, 1},
        {"AB-", {"TK_USER_DEFD_WORD AB-"}, 1},
        {"A_B", {"TK_USER_DEFD_WORD A_B"}, 1},
        {"move a to b.", {"RW_MOVE", "TK_USER_DEFD_WORD A", "RW_TO", "TK_USER_DEFD_WORD B", "SEP_DOT"}, 0},
        {"PIC IS 9(5)V99.", {"RW_PIC", "RW_IS", "TK_PIC_CHAR_STRING 9(5)V99", "SEP_DOT"}, 0},
        {"PICTURE S9(4) COMP.", {"RW_PICTURE", "TK_PIC_CHAR_STRING S9(4)", "RW_COMP", "SEP_DOT"}, 0},
        {"PIC X (3)", {"RW_PIC", "TK_PIC_CHAR_STRING X", "SEP_LEFT_PAR", "TK_INT_NUM_LIT 3", "SEP_RIGHT_PAR"}, 0},
        {"A(1) ** B >= C", {"TK_USER_DEFD_WORD A", "SEP_LEFT_PAR", "TK_INT_NUM_LIT 1", "SEP_RIGHT_PAR", "OP_EXP",
                            "TK_USER_DEFD_WORD B", "OP_GE", "TK_USER_DEFD_WORD C"},
         0},
        {"X'C1' H'0F'", {"TK_NONNUM_LIT X'C1'", "TK_INT_NUM_LIT H'0F'"}, 0},
        {std::string(31, 'W'), {"TK_USER_DEFD_WORD " + std::string(31, 'W')}, 1},
        {"A, B; C", {"TK_USER_DEFD_WORD A", "TK_USER_DEFD_WORD B", "TK_USER_DEFD_WORD C"}, 0},
        {"SWITCH-1", {"TK_USER_DEFD_WORD SWITCH-1"}, 0},
        // A period with a word straight after it ends the sentence there.
        {"TO PRINT-REC.PERFORM W", {"RW_TO", "TK_USER_DEFD_WORD PRINT-REC", "SEP_DOT", "RW_PERFORM",
                                    "TK_USER_DEFD_WORD W"},
         0},
        {"A.B.C9", {"TK_USER_DEFD_WORD A", "SEP_DOT", "TK_USER_DEFD_WORD B", "SEP_DOT", "TK_USER_DEFD_WORD C9"}, 0},
        {"PIC ZZ.ZZ.", {"RW_PIC", "TK_PIC_CHAR_STRING ZZ.ZZ", "SEP_DOT"}, 0},
        {"X1.5", {"TK_USER_DEFD_WORD X1.5"}, 1},
        {"A.-B", {"TK_USER_DEFD_WORD A.-B"}, 1},
    };
    // Messages are cleared per case so the count belongs to that text alone; SCOPED_TRACE names
    // the failing text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Messages().clear();
        EXPECT_EQ(Of(c.text), c.tokens);
        EXPECT_EQ(static_cast<int>(Messages().size()), c.messages);
    }
}

// A user-defined word may have 31 characters where MF is among the
// dialects, 30 elsewhere.
TEST_F(Tokens, UserWordLengthFollowsTheDialects) {
    struct Case {
        int dialect;
        std::size_t length;
        std::vector<std::string> messages;
    };
    // The 31- and 32-character words are built here only to spell the expected message texts.
    const std::string w31(31, 'W'), w32(32, 'W');
    const Case cases[] = {
        {DIAL_MF, 31, {}},
        {DIAL_MF, 32, {"970@1:User defined word '" + w32 + "' is longer than 31 characters."}},
        {DIAL_VSII, 31, {"970@1:User defined word '" + w31 + "' is longer than 30 characters."}},
        {DIAL_VSII, 30, {}},
    };
    // With MF, 31 passes and 32 is reported against 31; with VSII, 31 is reported against 30 and
    // 30 passes.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dialect) + "/" + std::to_string(c.length));
        Messages().clear();
        // Dialect replaces the set, so each case runs with exactly one dialect.
        Dialect(c.dialect);
        const std::string word(c.length, 'W');
        EXPECT_EQ(Of(word), V{"TK_USER_DEFD_WORD " + word});
        EXPECT_EQ(MessageTexts(), c.messages);
    }
}

TEST_F(Tokens, DecimalPointIsComma) {
    ASSERT_TRUE(Open(Fixed("12,5 1.5")));
    // The decimal point is switched after Open but before the first GetToken, and it applies:
    // "12,5" becomes a real literal, while "1.5" becomes a user word with one message.
    lexer.decimalPoint = ',';
    EXPECT_EQ(Words(&DovLexer::GetToken), (V{"TK_REAL_NUM_LIT 12,5", "TK_USER_DEFD_WORD 1.5"}));
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(Tokens, WordsBreakWithoutSeparatorSpace) {
    // With no separator space required, operators break words; a leading minus before a name
    // splits off as OP_MINUS while "+7" stays a signed literal, "**" between blanks comes out as
    // two OP_MUL, and "+++9" after PIC stays one picture string.
    lexer.sepSpaceRequired = 0;
    ASSERT_TRUE(Open(Fixed("A+B A,B ** -X +7 PIC +++9")));
    std::vector<ItemPtr> items = Items(&DovLexer::GetToken);
    const V got = Described(items);
    EXPECT_EQ(got, (V{"TK_USER_DEFD_WORD A", "OP_PLUS", "TK_USER_DEFD_WORD B", "TK_USER_DEFD_WORD A",
                      "TK_USER_DEFD_WORD B", "OP_MUL", "OP_MUL", "OP_MINUS", "TK_USER_DEFD_WORD X",
                      "TK_INT_NUM_LIT +7", "RW_PIC", "TK_PIC_CHAR_STRING +++9"}));
    // A+B: three tokens in three consecutive columns.
    EXPECT_EQ(items[0]->token->Beg().Column(), 7u);
    // Columns are 0-based and the text starts at column 7; End is one past the last character, so
    // B spans 9 to 10.
    EXPECT_EQ(items[1]->token->Beg().Column(), 8u);
    EXPECT_EQ(items[2]->token->Beg().Column(), 9u);
    EXPECT_EQ(items[2]->token->End().Column(), 10u);
}

// A comma or semicolon split off the front, the back or the middle of a
// word, and a word of nothing but commas: each stays a separator token at
// its own column, kept in front of the next word, as the separators that
// a blank follows are (no source text is lost).
TEST_F(Tokens, CommasAndSemicolonsSplitOffWordsKeepTheirPlace) {
    lexer.sepSpaceRequired = 0;
    // Columns (0-based): I 7, ',' 9, J 10, ';' 12, K 13, ',' 15 and 16, L 18, ',' 19, M 20, ';' 21.
    ASSERT_TRUE(Open(Fixed("I ,J ;K ,, L,M; N")));
    // Each returned item carries the separators that came before its word in its list, so the
    // words alone are the six names.
    std::vector<ItemPtr> items = Items(&DovLexer::GetToken);
    // Lists each kept token as description@begin-end, the end column exclusive.
    auto kept = [](const DovTokenItem& item) {
        V out;
        for (const DovToken* t : item.list)
            out.push_back(Describe(t) + "@" + std::to_string(t->Beg().Column()) + "-" +
                          std::to_string(t->End().Column()));
        return out;
    };
    V words;
    for (const auto& item : items) words.push_back(Describe(item->token));
    ASSERT_EQ(words, (V{"TK_USER_DEFD_WORD I", "TK_USER_DEFD_WORD J", "TK_USER_DEFD_WORD K",
                        "TK_USER_DEFD_WORD L", "TK_USER_DEFD_WORD M", "TK_USER_DEFD_WORD N"}));
    EXPECT_EQ(kept(*items[1]), (V{"SEP_SPACE@8-9", "SEP_COMMA@9-10"}));
    EXPECT_EQ(kept(*items[2]), (V{"SEP_SPACE@11-12", "SEP_SEMI@12-13"}));
    // Before L come the blank, the two commas and the blank after them, each at its own column:
    // 14, 15, 16, 17.
    EXPECT_EQ(kept(*items[3]), (V{"SEP_SPACE@14-15", "SEP_COMMA@15-16", "SEP_COMMA@16-17", "SEP_SPACE@17-18"}));
    // No blank stands between L and the comma, so only the comma is kept before M.
    EXPECT_EQ(kept(*items[4]), (V{"SEP_COMMA@19-20"}));
    EXPECT_EQ(kept(*items[5]), (V{"SEP_SEMI@21-22", "SEP_SPACE@22-23"}));
    // The word itself begins after its kept separators: J at 10, M at 20.
    EXPECT_EQ(items[1]->token->Beg().Column(), 10u);
    EXPECT_EQ(items[4]->token->Beg().Column(), 20u);
    EXPECT_TRUE(Messages().empty());
}

// A floating-point literal is one word, the sign of its exponent included,
// also where words break at operators; a word that only looks like one in
// part (1E+3, where 1E may be a name) breaks as before.
TEST_F(Tokens, FloatingPointLiteralsKeepTheirExponentSign) {
    // Words break at operators here, which is what puts the exponent sign at risk of being split
    // off.
    lexer.sepSpaceRequired = 0;
    ASSERT_TRUE(Open(Fixed("1.5E+3 -1.5E-3 Y+2.0E+1 1E+3 1.5E+X")));
    std::vector<ItemPtr> items = Items(&DovLexer::GetToken);
    const V got = Described(items);
    // Traces: Y is a name, so "Y+2.0E+1" breaks at the first plus and 2.0E+1 stays whole; "1E+3"
    // and "1.5E+X" break at their plus into 1E / 3 and 1.5E / X.
    ASSERT_EQ(got, (V{"TK_REAL_NUM_LIT 1.5E+3", "TK_REAL_NUM_LIT -1.5E-3", "TK_USER_DEFD_WORD Y", "OP_PLUS",
                      "TK_REAL_NUM_LIT 2.0E+1", "TK_INT_NUM_LIT 1E", "OP_PLUS", "TK_INT_NUM_LIT 3",
                      "TK_REAL_NUM_LIT 1.5E", "OP_PLUS", "TK_USER_DEFD_WORD X"}));
    // Counting from column 7: "1.5E+3" 7-12, blank 13, "-1.5E-3" 14-20, blank 21, Y 22, plus 23,
    // so 2.0E+1 takes 24 up to 30 exclusive.
    EXPECT_EQ(items[4]->token->Beg().Column(), 24u);
    EXPECT_EQ(items[4]->token->End().Column(), 30u);
    EXPECT_TRUE(Messages().empty());
    // With DECIMAL-POINT IS COMMA the comma is the point.
    Messages().clear();
    // Reset clears the lexer state before the second input is opened; the decimal point is then
    // set after Open.
    lexer.Reset();
    ASSERT_TRUE(Open(Fixed("1,5E+3")));
    lexer.decimalPoint = ',';
    EXPECT_EQ(Words(&DovLexer::GetToken), V{"TK_REAL_NUM_LIT 1,5E+3"});
}

// Inside EXEC SQL a sign after an operand (a closing parenthesis, a name, a
// literal) is an operator, with or without a blank before it; elsewhere it
// starts a signed number.
TEST_F(Tokens, SqlSignAfterAnOperandIsAnOperator) {
    // Each sign follows an operand, whether a closing parenthesis, a name with a blank between, a
    // literal or a number, so every one comes out as ST_PLUS or ST_MINUS.
    EXPECT_EQ(Of("EXEC SQL SELECT MAX(N)+1, N +1, 'A' -2, 3 -4 END-EXEC"),
              (V{"RW_EXEC", "TK_SQL", "STK_SELECT", "STK_MAX", "ST_LEFT_PAR", "ST_IDENT N", "ST_RIGHT_PAR", "ST_PLUS",
                 "ST_EXACT_NUM_LIT 1", "ST_COMMA", "ST_IDENT N", "ST_PLUS", "ST_EXACT_NUM_LIT 1", "ST_COMMA",
                 "ST_STR_LITER 'A'", "ST_MINUS", "ST_EXACT_NUM_LIT 2", "ST_COMMA", "ST_EXACT_NUM_LIT 3", "ST_MINUS",
                 "ST_EXACT_NUM_LIT 4", "RW_END_EXEC"}));
    // After an opening parenthesis, a comma, an equals sign or a keyword the sign joins the
    // number: -1, -2, -3, +4.
    EXPECT_EQ(Of("EXEC SQL SELECT (-1), -2 WHERE A = -3 AND B IN (+4) END-EXEC"),
              (V{"RW_EXEC", "TK_SQL", "STK_SELECT", "ST_LEFT_PAR", "ST_EXACT_NUM_LIT -1", "ST_RIGHT_PAR", "ST_COMMA",
                 "ST_EXACT_NUM_LIT -2", "STK_WHERE", "ST_IDENT A", "ST_EQ", "ST_EXACT_NUM_LIT -3", "STK_AND",
                 "ST_IDENT B", "STK_IN", "ST_LEFT_PAR", "ST_EXACT_NUM_LIT +4", "ST_RIGHT_PAR", "RW_END_EXEC"}));
    // An approximate literal keeps its exponent's sign; after an operand
    // the sign before it is an operator.
    EXPECT_EQ(Of("EXEC SQL SELECT 1.5E+3, (N)-2.5E-1 END-EXEC"),
              (V{"RW_EXEC", "TK_SQL", "STK_SELECT", "ST_APPROX_NUM_LIT 1.5E+3", "ST_COMMA", "ST_LEFT_PAR", "ST_IDENT N",
                 "ST_RIGHT_PAR", "ST_MINUS", "ST_APPROX_NUM_LIT 2.5E-1", "RW_END_EXEC"}));
    // After the block a sign starts a number again.
    EXPECT_EQ(Of("EXEC SQL SELECT (N) END-EXEC -1"),
              (V{"RW_EXEC", "TK_SQL", "STK_SELECT", "ST_LEFT_PAR", "ST_IDENT N", "ST_RIGHT_PAR", "RW_END_EXEC",
                 "TK_INT_NUM_LIT -1"}));
    EXPECT_TRUE(Messages().empty());
}

// The words on either side of an inner period keep their own columns.
TEST_F(Tokens, InnerPeriodSplitsInPlace) {
    // REC fills columns 7-9, so it ends at 10, where the dot begins, and STOP begins at 11.
    ASSERT_TRUE(Open(Fixed("REC.STOP")));
    std::vector<ItemPtr> items = Items(&DovLexer::GetToken);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->token->End().Column(), 10u);
    EXPECT_EQ(items[1]->token->code, SEP_DOT);
    EXPECT_EQ(items[1]->token->Beg().Column(), 10u);
    EXPECT_EQ(items[2]->token->code, RW_STOP);
    EXPECT_EQ(items[2]->token->Beg().Column(), 11u);
}

// A word split at an inner period that goes on onto a continuation line: the
// fragments written on the continuation line stand at its columns, and one
// that begins right at the break spans it, as a continued word does.
TEST_F(Tokens, InnerPeriodSplitsInPlaceAcrossAContinuationLine) {
    // Each expected token gives its code and begin and end line and column; lines are counted from
    // 1.
    struct Place {
        int code;
        unsigned begLine, begColumn, endLine, endColumn;  // columns counted from 0
    };
    // Each source is two lines, the second written with '-' as its indicator so it continues the
    // first; the continuation text starts four blanks in, at column 11.
    const struct {
        const char* what;
        std::string source;
        std::vector<Place> places;
    } cases[] = {
        {"the period ends the first line", Fixed("DISPLAY REC.") + Fixed("    STOP", '-'),
         {{RW_DISPLAY, 1, 7, 1, 14}, {TK_USER_DEFD_WORD, 1, 15, 1, 18}, {SEP_DOT, 1, 18, 1, 19}, {RW_STOP, 1, 19, 2, 15}}},
        {"the period begins the continuation line", Fixed("DISPLAY REC") + Fixed("    .STOP", '-'),
         {{RW_DISPLAY, 1, 7, 1, 14}, {TK_USER_DEFD_WORD, 1, 15, 1, 18}, {SEP_DOT, 1, 18, 2, 12}, {RW_STOP, 2, 12, 2, 16}}},
        {"the next word is cut by the break", Fixed("DISPLAY REC.ST") + Fixed("    OP", '-'),
         {{RW_DISPLAY, 1, 7, 1, 14}, {TK_USER_DEFD_WORD, 1, 15, 1, 18}, {SEP_DOT, 1, 18, 1, 19}, {RW_STOP, 1, 19, 2, 13}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open(c.source));
        std::vector<ItemPtr> items = Items(&DovLexer::GetToken);
        ASSERT_EQ(items.size(), c.places.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const DovToken& t = *items[i]->token;
            const Place& p = c.places[i];
            // The index is streamed so a failure names which token differs.
            EXPECT_EQ(t.code, p.code) << i;
            EXPECT_EQ(std::vector<unsigned>({t.Beg().Line(), t.Beg().Column(), t.End().Line(), t.End().Column()}),
                      std::vector<unsigned>({p.begLine, p.begColumn, p.endLine, p.endColumn}))
                << i;
        }
    }
}

TEST_F(Tokens, ExecSql) {
    std::vector<ItemPtr> items = ItemsOf(Fixed("EXEC SQL SELECT X INTO :Y FROM T END-EXEC."));
    const V got = Described(items);
    EXPECT_EQ(got, (V{"RW_EXEC", "TK_SQL", "STK_SELECT", "ST_IDENT X", "STK_INTO", "ST_COLON", "ST_IDENT Y",
                      "STK_FROM", "ST_IDENT T", "RW_END_EXEC", "SEP_DOT"}));
    // SELECT carries the blank after SQL, and END-EXEC (item 9) carries the blank before it.
    EXPECT_EQ(Kept(*items[2]), V{"SEP_SPACE"});
    EXPECT_EQ(Kept(*items[9]), V{"SEP_SPACE"});
    EXPECT_TRUE(Messages().empty());

    // Inside SQL "<=" comes out as ST_LT then ST_EQ, and 1.5 is an approximate literal, not a
    // COBOL real; the two lines are lexed as one block.
    EXPECT_EQ(Lex(Fixed("EXEC SQL SELECT A, B.C INTO :X FROM T") + Fixed("  WHERE A<=1.5 AND B='x' END-EXEC"),
                  &DovLexer::GetToken),
              (V{"RW_EXEC", "TK_SQL", "STK_SELECT", "ST_IDENT A", "ST_COMMA", "ST_IDENT B", "ST_DOT", "ST_IDENT C",
                 "STK_INTO", "ST_COLON", "ST_IDENT X", "STK_FROM", "ST_IDENT T", "STK_WHERE", "ST_IDENT A", "ST_LT",
                 "ST_EQ", "ST_APPROX_NUM_LIT 1.5", "STK_AND", "ST_IDENT B", "ST_EQ", "ST_STR_LITER 'x'",
                 "RW_END_EXEC"}));
    // SQL is tokenized by the lexer, so nothing is handed to the EXEC callback.
    EXPECT_TRUE(Handed().empty());
}

TEST_F(Tokens, SqlDashDashCommentsRunToTheLineEnd) {
    std::vector<ItemPtr> items =
        ItemsOf(Fixed("EXEC SQL INSERT INTO T VALUES (:A) -- 01 here") + Fixed("  , (:B) END-EXEC."));
    const V got = Described(items);
    EXPECT_EQ(got, (V{"RW_EXEC", "TK_SQL", "STK_INSERT", "STK_INTO", "ST_IDENT T", "STK_VALUES", "ST_LEFT_PAR",
                      "ST_COLON", "ST_IDENT A", "ST_RIGHT_PAR", "ST_COMMA", "ST_LEFT_PAR", "ST_COLON", "ST_IDENT B",
                      "ST_RIGHT_PAR", "RW_END_EXEC", "SEP_DOT"}));
    // The inline comment is kept in front of the comma (item 10) and appears there exactly once;
    // on failure the whole kept list is printed.
    V kept = Kept(*items[10]);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "CM_INLINE_COMMENT --"), 1) << ::testing::PrintToString(kept);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Tokens, ExecOfOtherSubsystemsGoesToTheCallback) {
    // For a subsystem other than SQL or CICS only RW_EXEC and RW_END_EXEC reach the caller; each
    // inner word goes to the callback as TK_CHAR_STRING, parentheses as separators.
    EXPECT_EQ(Of("EXEC DLI GU USING PCB(1) END-EXEC"), (V{"RW_EXEC", "RW_END_EXEC"}));
    EXPECT_EQ(Handed(), (V{"TK_CHAR_STRING DLI", "TK_CHAR_STRING GU", "TK_CHAR_STRING USING", "TK_CHAR_STRING PCB",
                           "SEP_LEFT_PAR", "TK_CHAR_STRING 1", "SEP_RIGHT_PAR"}));
    Handed().clear();
    // With the SQL switch off, SQL is handled like any other subsystem and its words, "SQL"
    // included, are handed to the callback.
    lexer.sqlSwitch = 0;
    EXPECT_EQ(Of("EXEC SQL COMMIT END-EXEC"), (V{"RW_EXEC", "RW_END_EXEC"}));
    EXPECT_EQ(Handed(), (V{"TK_CHAR_STRING SQL", "TK_CHAR_STRING COMMIT"}));
    Handed().clear();
    // A literal where the subsystem name belongs raises one message, yet the text still reaches
    // the callback, the literal as TK_NONNUM_LIT.
    EXPECT_EQ(Of("EXEC 'LIT' X END-EXEC"), (V{"RW_EXEC", "RW_END_EXEC"}));
    EXPECT_EQ(Handed(), (V{"TK_NONNUM_LIT 'LIT'", "TK_CHAR_STRING X"}));
    EXPECT_EQ(MessageTexts(), V{"970@1:EXEC subsystem specifier expected."});
}

TEST_F(Tokens, ExecCics) {
    // Inside CICS the options stay COBOL tokens, so LENGTH(-12) keeps a signed integer literal and
    // OF remains a reserved word.
    EXPECT_EQ(Of("EXEC CICS LINK PROGRAM(P) LENGTH(-12) RESP(R) OF X END-EXEC"),
              (V{"RW_EXEC", "TK_CICS", "CTK_LINK", "CTK_PROGRAM", "SEP_LEFT_PAR", "TK_USER_DEFD_WORD P",
                 "SEP_RIGHT_PAR", "CTK_LENGTH", "SEP_LEFT_PAR", "TK_INT_NUM_LIT -12", "SEP_RIGHT_PAR", "CTK_RESP",
                 "SEP_LEFT_PAR", "TK_USER_DEFD_WORD R", "SEP_RIGHT_PAR", "RW_OF", "TK_USER_DEFD_WORD X",
                 "RW_END_EXEC"}));
    EXPECT_TRUE(Messages().empty());
    // A period inside is reported and left out, its text kept.
    std::vector<ItemPtr> items = ItemsOf(Fixed("EXEC CICS RETURN. END-EXEC"));
    // EXEC, CICS, RETURN and END-EXEC: the period is not returned as a token but kept in front of
    // END-EXEC, then reported.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(Describe(items[3]->token), "RW_END_EXEC");
    EXPECT_EQ(Kept(*items[3]), (V{"SEP_DOT", "SEP_SPACE"}));
    EXPECT_EQ(MessageTexts(), V{"970@1:This token cannot be used in CICS: '.'."});
}

TEST_F(Tokens, EndOfFileInsideExecAndNote) {
    // At end of file inside EXEC the lexer supplies RW_END_EXEC itself and reports the missing
    // end.
    EXPECT_EQ(Of("EXEC SQL COMMIT"), (V{"RW_EXEC", "TK_SQL", "STK_COMMIT", "RW_END_EXEC"}));
    EXPECT_EQ(MessageTexts(), V{"970@1:Unexpected end-of-file within EXEC ... END-EXEC statement"});
    Messages().clear();
    Dialect(DIAL_OSVS);
    // Under OSVS NOTE starts a comment paragraph; at end of file a SEP_DOT is supplied and the
    // message raised.
    EXPECT_EQ(Of("NOTE NO END"), (V{"RW_NOTE", "SEP_DOT"}));
    EXPECT_EQ(MessageTexts(), V{"970@1:Unexpected end-of-file within NOTE statement"});
}

TEST_F(Tokens, NoteParagraph) {
    Dialect(DIAL_OSVS);
    // NOTE paragraphs exist under OSVS; the text runs onto a second line and ends at the period
    // before MOVE.
    std::vector<ItemPtr> items = ItemsOf(Fixed("NOTE THIS IS") + Fixed("  TEXT. MOVE"));
    const V got = Described(items);
    EXPECT_EQ(got, (V{"RW_NOTE", "TK_END_NOTE", "SEP_DOT", "RW_MOVE"}));
    // The callback sees the NOTE word itself, each word of the paragraph and a newline token for
    // the line break, but not the period; the caller gets TK_END_NOTE then the SEP_DOT.
    EXPECT_EQ(Handed(), (V{"RW_NOTE", "TK_CHAR_STRING THIS", "TK_CHAR_STRING IS", "TK_CHAR_STRING \n",
                           "TK_CHAR_STRING TEXT"}));
    // The end of the paragraph stands where its period does.
    EXPECT_EQ(items[1]->token->Beg(), items[2]->token->Beg());

    // Under ANSI85 NOTE is an ordinary user word and the callback is never called.
    Dialect(DIAL_ANSI85);
    Handed().clear();
    EXPECT_EQ(Of("NOTE X."), (V{"TK_USER_DEFD_WORD NOTE", "TK_USER_DEFD_WORD X", "SEP_DOT"}));
    EXPECT_TRUE(Handed().empty());
}

TEST_F(Tokens, IntrinsicFunctionNames) {
    struct Case {
        const char* name;
        const char* token;
        int messages;
    };
    // Names with no arguments and with arguments get their own codes; RANDOM comes back as a plain
    // character string without a message, while the unknown FOO raises one.
    const Case cases[] = {
        {"CURRENT-DATE", "TK_FUNC_NAME_NO_ARGS CURRENT-DATE", 0},
        {"RANDOM", "TK_CHAR_STRING RANDOM", 0},
        {"MAX", "TK_FUNC_NAME_WITH_ARGS MAX", 0},
        {"FOO", "TK_CHAR_STRING FOO", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Messages().clear();
        ASSERT_TRUE(Open(Fixed(std::string("FUNCTION ") + c.name)));
        // GetToken returns an item the caller owns, held here in ItemPtr.
        ItemPtr function(lexer.GetToken());
        EXPECT_EQ(Describe(function->token), "RW_FUNCTION");
        // The grammar asks for a function name with reserved words off.
        lexer.intrinsicNames = 1;
        // Both flags are set for this one call and put back at once, so the next case starts with
        // the defaults.
        lexer.reservedCheck = 0;
        ItemPtr name(lexer.GetToken());
        lexer.intrinsicNames = 0;
        lexer.reservedCheck = 1;
        EXPECT_EQ(Describe(name->token), c.token);
        EXPECT_EQ(static_cast<int>(Messages().size()), c.messages);
    }
}

TEST_F(Tokens, JoinedWordTooLong) {
    // Raw words of 100 characters each, joined as one picture string.
    const std::string part(100, '9');
    // Four lines: "PIC" and 50 nines, then 50 more and "(2)", then 60 nines, then "(3)", the last
    // three as continuations.
    ASSERT_TRUE(Open(Fixed("PIC " + part.substr(0, 50)) + Fixed(part.substr(50) + "(2)", '-') +
                     Fixed(part.substr(0, 60), '-') + Fixed("(3)", '-')));
    std::vector<ItemPtr> items = Items(&DovLexer::GetToken);
    ASSERT_EQ(items.size(), 2u);
    const DovToken* pic = items[1]->token;
    EXPECT_EQ(pic->code, TK_PIC_CHAR_STRING);
    EXPECT_EQ(pic->image.Len(), 103);
    EXPECT_EQ(pic->End().Line(), 4u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text.rfind("DovLexer::GetTextWord: text-word '", 0), 0u);
}

TEST_F(Tokens, SecondUnGetIsTerminal) {
    ASSERT_TRUE(Open(Fixed("A B")));
    DovTokenItem* a = lexer.GetToken();
    DovTokenItem* b = lexer.GetToken();
    // Only one token can be pushed back; the second UnGetToken raises the terminal message below.
    lexer.UnGetToken(b);
    lexer.UnGetToken(a);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].severity, MSG_TERMINAL);
    EXPECT_EQ(Messages()[0].text, "DovLexer::UnGetToken: cannot unget");
    // After the rejected second call, the next token returned is A.
    ItemPtr back(lexer.GetToken());
    EXPECT_EQ(Describe(back->token), "TK_USER_DEFD_WORD A");
}

TEST_F(Tokens, StatementTokensGoToTheCopyNode) {
    dir.Write("MEM.cpy", Fixed("M."));
    // copyDirs is made with room for one entry, and count is bumped as the path is stored.
    lexer.copyDirs = VStringArray(1);
    lexer.copyDirs.items[lexer.copyDirs.count++] = dir.Path().c_str();
    ASSERT_TRUE(Open(Fixed("A.") + Fixed("NOTE", '*') + Fixed("  COPY MEM.")));
    ItemPtr a(lexer.GetToken()), dot(lexer.GetToken()), marker(lexer.GetToken());
    // The COPY statement is replaced by a SEP_INLINED_COPY marker that carries no kept tokens of
    // its own.
    EXPECT_EQ(Describe(marker->token), "SEP_INLINED_COPY");
    EXPECT_TRUE(marker->list.IsEmpty());
    // The marker's code retrieves the node, owned here by unique_ptr; its first argument slot
    // holds the comment line, the blank and the COPY word that led up to the statement.
    std::unique_ptr<DovExpr> node(lexer.TakeMarkerNode(marker->token->code));
    ASSERT_NE(node, nullptr);
    V lead;
    for (const DovToken* t : node->ArgSlots(0)->tokens) lead.push_back(Describe(t));
    EXPECT_EQ(lead, (V{"CM_COMMENT *NOTE", "SEP_SPACE", "TK_COPY COPY"}));
}

TEST_F(Tokens, StatisticsAndEnd) {
    ASSERT_TRUE(Open(Fixed("MOVE A TO B.") + Fixed("STOP RUN.")));
    // MOVE A TO B . STOP RUN . gives the 8 words; the counter also counts the final SEP_EOF.
    EXPECT_EQ(Words(&DovLexer::GetToken).size(), 8u);
    EXPECT_EQ(lexer.tokensReturned, 9);  // SEP_EOF counts
    EXPECT_EQ(lexer.linesRead, 2);
    // The end stays the end.
    ItemPtr again(lexer.GetToken());
    EXPECT_EQ(again->token->code, SEP_EOF);
}

// Random damage to a program never crashes the lexer, and it always reaches
// the end of the file.
TEST_F(Tokens, MutatedSourcesReachTheEnd) {
    // The base program covers a doubled quote inside a literal, a hex literal, COPY of an absent
    // member with REPLACING, REPLACE, EXEC SQL, an inline comment, a continued literal and a -INC
    // line.
    const std::string base = Fixed("IDENTIFICATION DIVISION.") + Fixed("PROGRAM-ID. P.") +
                             Fixed("DATA DIVISION.") + Fixed("01 X PIC X(10) VALUE 'ABC''D'.") +
                             Fixed("01 Y PIC 9(3)V99 VALUE 12.5.") + Fixed("PROCEDURE DIVISION.") +
                             Fixed("    MOVE X\"C1\" TO X. COPY NOTHERE REPLACING ==A== BY ==B==.") +
                             Fixed("    REPLACE ==X== BY ==Y==. EXEC SQL SELECT A INTO :B END-EXEC.") +
                             Fixed("    COMPUTE Y = Y ** 2 + 1. *> NOTE") + Fixed("    'CONTINUED", '-') +
                             "-INC MEMBER\n" + Fixed("    STOP RUN.");
    const char alphabet[] = " '\"=.,;()*-+<>:&\n\tXACOPYREPLACINGEXECSQLEND-EXEC9";
    // A fixed seed makes every round, and so any failure, repeat exactly.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        std::string source = base;
        // Each round makes between 1 and 12 edits.
        const int edits = 1 + static_cast<int>(random() % 12);
        for (int e = 0; e < edits; ++e) {
            // The base is far longer than 12 characters, so even 12 erasures leave it non-empty
            // and the modulo is never by zero.
            const std::size_t at = random() % source.size();
            // Subtracting one keeps the array's terminating NUL out of the picks.
            const char c = alphabet[random() % (sizeof alphabet - 1)];
            switch (random() % 3) {
                case 0: source[at] = c; break;
                case 1: source.insert(at, 1, c); break;
                default: source.erase(at, 1); break;
            }
        }
        lexer.dials = DovNoDials();
        // One dialect per round, chosen in the range 1 to kDovDialectCount.
        DovDialsAdd(lexer.dials, static_cast<int>(1 + random() % kDovDialectCount));
        lexer.sepSpaceRequired = static_cast<int>(random() % 2);
        ASSERT_TRUE(Open(source));
        int count = 0;
        bool ended = false;
        // The 10000-token cap turns a lexer that never reaches SEP_EOF into a failed assertion
        // instead of a hang.
        for (; count < 10000 && !ended; ++count) {
            ItemPtr item(lexer.GetToken());
            ended = item->token->code == SEP_EOF;
            // Any node behind a marker is taken and deleted at once, so none build up over the
            // round.
            delete lexer.TakeMarkerNode(item->token->code);
        }
        ASSERT_TRUE(ended) << source;
        // The input is closed so the next round can open a fresh source.
        lexer.CloseInput();
    }
}

}  // namespace
