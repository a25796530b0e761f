// Modes of the token layer that follow from the tokens themselves: the word
// after FUNCTION, the name after PROGRAM-ID, DECIMAL-POINT IS COMMA, the
// recording mode, the context words of ACCEPT and DISPLAY, the names of
// EXEC CICS ASSIGN and the words inside the parentheses of EXEC CICS. None
// of these cases sets a switch of the lexer.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/lexer/lexer_fixture.h"
#include "tree/expr.h"

namespace {

using vemlo_test::LexerTest;
using V = std::vector<std::string>;

class TokenModes : public LexerTest {
protected:
    V Of(int dialect, const std::string& text) {
        lexer.dials = DovNoDials();
        DovDialsAdd(lexer.dials, dialect);
        lexer.cicsSwitch = 1;
        return Lex(Fixed(text), &DovLexer::GetToken);
    }
};

TEST_F(TokenModes, Table) {
    struct Case {
        int dialect;
        const char* text;
        V tokens;
    };
    const Case cases[] = {
        {DIAL_ANSI85, "FUNCTION LENGTH(B) LENGTH",
         {"RW_FUNCTION", "TK_FUNC_NAME_WITH_ARGS LENGTH", "SEP_LEFT_PAR", "TK_USER_DEFD_WORD B", "SEP_RIGHT_PAR",
          "RW_LENGTH"}},
        {DIAL_ANSI85, "FUNCTION CURRENT-DATE TO", {"RW_FUNCTION", "TK_FUNC_NAME_NO_ARGS CURRENT-DATE", "RW_TO"}},
        {DIAL_ANSI85, "PROGRAM-ID. SORT IS INITIAL.",
         {"RW_PROGRAM_ID", "SEP_DOT", "TK_USER_DEFD_WORD SORT", "RW_IS", "RW_INITIAL", "SEP_DOT"}},
        {DIAL_ANSI85, "DECIMAL-POINT IS COMMA. MOVE 1,5 TO X.",
         {"RW_DECIMAL_POINT", "RW_IS", "RW_COMMA", "SEP_DOT", "RW_MOVE", "TK_REAL_NUM_LIT 1,5", "RW_TO",
          "TK_USER_DEFD_WORD X", "SEP_DOT"}},
        {DIAL_VSII, "RECORDING MODE IS F. F", {"RW_RECORDING", "RW_MODE", "RW_IS", "RW_F", "SEP_DOT",
                                               "TK_USER_DEFD_WORD F"}},
        {DIAL_VSII, "RECORDING V", {"RW_RECORDING", "RW_V"}},
        // Context words count only in a procedure division's ACCEPT and
        // DISPLAY, up to the next statement.
        {DIAL_MF, "ACCEPT X FROM COMMAND-LINE", {"RW_ACCEPT", "TK_USER_DEFD_WORD X", "RW_FROM",
                                                 "TK_USER_DEFD_WORD COMMAND-LINE"}},
        {DIAL_MF, "PROCEDURE DIVISION. ACCEPT X FROM COMMAND-LINE MOVE COMMAND-LINE",
         {"RW_PROCEDURE", "RW_DIVISION", "SEP_DOT", "RW_ACCEPT", "TK_USER_DEFD_WORD X", "RW_FROM", "RW_COMMAND_LINE",
          "RW_MOVE", "TK_USER_DEFD_WORD COMMAND-LINE"}},
        {DIAL_MF, "PROCEDURE DIVISION. DISPLAY X UPON COMMAND-LINE. COMMAND-LINE",
         {"RW_PROCEDURE", "RW_DIVISION", "SEP_DOT", "RW_DISPLAY", "TK_USER_DEFD_WORD X", "RW_UPON",
          "RW_COMMAND_LINE", "SEP_DOT", "TK_USER_DEFD_WORD COMMAND-LINE"}},
        {DIAL_ANSI85, "EXEC CICS ASSIGN ABCODE(LENGTH) APPLID(X) END-EXEC",
         {"RW_EXEC", "TK_CICS", "CTK_ASSIGN", "TK_CHAR_STRING ABCODE", "SEP_LEFT_PAR", "TK_USER_DEFD_WORD LENGTH",
          "SEP_RIGHT_PAR", "TK_CHAR_STRING APPLID", "SEP_LEFT_PAR", "TK_USER_DEFD_WORD X", "SEP_RIGHT_PAR",
          "RW_END_EXEC"}},
        // The options every command takes stay keywords among the names of
        // ASSIGN.
        {DIAL_ANSI85, "EXEC CICS ASSIGN SYSID(S) RESP(R) NOHANDLE RESP2(R2) END-EXEC",
         {"RW_EXEC", "TK_CICS", "CTK_ASSIGN", "TK_CHAR_STRING SYSID", "SEP_LEFT_PAR", "TK_USER_DEFD_WORD S",
          "SEP_RIGHT_PAR", "CTK_RESP", "SEP_LEFT_PAR", "TK_USER_DEFD_WORD R", "SEP_RIGHT_PAR", "CTK_NOHANDLE",
          "CTK_RESP2", "SEP_LEFT_PAR", "TK_USER_DEFD_WORD R2", "SEP_RIGHT_PAR", "RW_END_EXEC"}},
        // Inside an option's parentheses a word is a COBOL word, whatever
        // its spelling; ADDRESS OF and LENGTH OF keep their keywords.
        {DIAL_ANSI85, "EXEC CICS READ INTO(MAP) RESP(RESP) END-EXEC",
         {"RW_EXEC", "TK_CICS", "CTK_READ", "CTK_INTO", "SEP_LEFT_PAR", "TK_USER_DEFD_WORD MAP", "SEP_RIGHT_PAR",
          "CTK_RESP", "SEP_LEFT_PAR", "TK_USER_DEFD_WORD RESP", "SEP_RIGHT_PAR", "RW_END_EXEC"}},
        {DIAL_ANSI85, "EXEC CICS READ LENGTH(LENGTH  OF X) END-EXEC",
         {"RW_EXEC", "TK_CICS", "CTK_READ", "CTK_LENGTH", "SEP_LEFT_PAR", "CTK_LENGTH", "RW_OF",
          "TK_USER_DEFD_WORD X", "SEP_RIGHT_PAR", "RW_END_EXEC"}},
        {DIAL_ANSI85, "EXEC CICS GETMAIN SET(ADDRESS OF A(LENGTH)) END-EXEC",
         {"RW_EXEC", "TK_CICS", "CTK_GETMAIN", "CTK_SET", "SEP_LEFT_PAR", "CTK_ADDRESS", "RW_OF",
          "TK_USER_DEFD_WORD A", "SEP_LEFT_PAR", "TK_USER_DEFD_WORD LENGTH", "SEP_RIGHT_PAR", "SEP_RIGHT_PAR",
          "RW_END_EXEC"}},
        // Two words that look ahead, one after the other.
        {DIAL_ANSI85, "EXEC CICS LINK COMMAREA(LENGTH LENGTH OF X) END-EXEC",
         {"RW_EXEC", "TK_CICS", "CTK_LINK", "CTK_COMMAREA", "SEP_LEFT_PAR", "TK_USER_DEFD_WORD LENGTH", "CTK_LENGTH",
          "RW_OF", "TK_USER_DEFD_WORD X", "SEP_RIGHT_PAR", "RW_END_EXEC"}},
        {DIAL_ANSI85, "EXEC CICS RETURN ABCODE(X) END-EXEC",
         {"RW_EXEC", "TK_CICS", "CTK_RETURN", "CTK_ABCODE", "SEP_LEFT_PAR", "TK_USER_DEFD_WORD X", "SEP_RIGHT_PAR",
          "RW_END_EXEC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Messages().clear();
        EXPECT_EQ(Of(c.dialect, c.text), c.tokens);
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(TokenModes, AWordReadBackIsNotClassifiedAgain) {
    // FUNCTION, then LENGTH read ahead and given back: still a function name,
    // and the word after it a reserved word again.
    lexer.dials = DovNoDials();
    DovDialsAdd(lexer.dials, DIAL_ANSI85);
    ASSERT_TRUE(Open(Fixed("FUNCTION LENGTH LENGTH")));
    delete lexer.GetToken();
    DovTokenItem* name = lexer.GetToken();
    lexer.UnGetToken(name);
    ItemPtr again(lexer.GetToken());
    EXPECT_EQ(Describe(again->token), "TK_FUNC_NAME_WITH_ARGS LENGTH");
    ItemPtr next(lexer.GetToken());
    EXPECT_EQ(Describe(next->token), "RW_LENGTH");
}

// A COPY statement, a member's end or a REPLACE statement between a word
// and the word whose reading it decides leaves the reading as it is with the
// member's text pasted in: between any two words of each phrase, an empty
// member, a member of comments only, REPLACE OFF, a member (plain, nested
// in another, or made by REPLACING) that holds the word before the COPY or
// the word after it.
class MarkersBetweenWords : public TokenModes {
protected:
    MarkersBetweenWords() {
        lexer.copyDirs = VStringArray(1);
        lexer.copyDirs.items[lexer.copyDirs.count++] = dir.Path().c_str();
        dir.Write("KE.cpy", "");
        dir.Write("KC.cpy", Fixed("NOTHING BUT A COMMENT", '*'));
    }
    // One line a word, from column 12.
    static std::string Lines(const std::vector<std::string>& words) {
        std::string text;
        for (const std::string& w : words) text += Fixed("    " + w);
        return text;
    }
    // The tokens of `source` without the markers, and the messages.
    V Read(int dialect, const std::string& source) {
        lexer.dials = DovNoDials();
        DovDialsAdd(lexer.dials, dialect);
        lexer.cicsSwitch = 1;
        lexer.sqlSwitch = 1;
        Messages().clear();
        V out;
        for (const std::string& t : Lex(source, &DovLexer::GetToken))
            if (t.rfind("SEP_", 0) != 0 || t == "SEP_DOT" || t.rfind("SEP_LEFT", 0) == 0 || t.rfind("SEP_RIGHT", 0) == 0 ||
                t.rfind("SEP_COLON", 0) == 0)
                out.push_back(t);
        for (const auto& m : Messages()) out.push_back("message: " + m.text);
        return out;
    }
};

bool PlainWord(const std::string& w) {
    if (w.empty() || w.front() == '-' || w.back() == '-') return false;
    for (char c : w)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

TEST_F(MarkersBetweenWords, LeaveTheReadingOfTheWordsAsPasted) {
    struct Case {
        int dialect;
        const char* text;
    };
    const Case cases[] = {
        {DIAL_ANSI85, "MOVE FUNCTION UPPER-CASE ( X ) TO Y"},
        {DIAL_ANSI85, "FUNCTION LENGTH ( B ) LENGTH"},
        {DIAL_ANSI85, "FUNCTION CURRENT-DATE TO"},
        {DIAL_ANSI85, "FUNCTION RANDOM RANDOM"},
        {DIAL_ANSI85, "PROGRAM-ID. SORT IS INITIAL."},
        {DIAL_ANSI85, "DECIMAL-POINT IS COMMA. MOVE 1,5 TO X."},
        {DIAL_VSII, "RECORDING MODE IS F. F"},
        {DIAL_MF, "PROCEDURE DIVISION. ACCEPT X FROM COMMAND-LINE MOVE COMMAND-LINE"},
        {DIAL_ANSI85, "PIC IS 9(5)V99 VALUE 1"},
        {DIAL_ANSI85, "EXEC CICS READ LENGTH ( LENGTH OF X ) END-EXEC"},
        {DIAL_ANSI85, "EXEC CICS ASSIGN SYSID ( S ) RESP ( R ) END-EXEC"},
        {DIAL_ANSI85, "EXEC SQL SELECT A INTO :N FROM T WHERE C = D +1 END-EXEC"},
    };
    int programs = 0;
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::istringstream in(c.text);
        for (std::string w; in >> w;) words.push_back(w);
        const V pasted = Read(c.dialect, Lines(words));
        const bool exec = std::string(c.text).find("EXEC") != std::string::npos;
        for (std::size_t i = 1; i < words.size(); ++i) {
            // What stands in place of words [from, to): the statement, and
            // the member it names.
            struct Variant {
                std::size_t from, to;
                std::string statement;
                std::string member;  // the text of KW
            };
            std::vector<Variant> variants = {
                {i, i, "COPY KE.", ""},
                {i, i, "COPY KC.", ""},
                {i - 1, i, "COPY KW.", Lines({words[i - 1]})},
                {i, i + 1, "COPY KW.", Lines({words[i]})},
                {i, i + 1, "COPY KO.", ""},
            };
            if (!exec) variants.push_back({i, i, "REPLACE OFF.", ""});
            if (PlainWord(words[i])) variants.push_back({i, i + 1, "COPY KR REPLACING ==RX== BY ==" + words[i] + "==.", ""});
            dir.Write("KO.cpy", Fixed("    COPY KC.") + Lines({words[i]}));
            dir.Write("KR.cpy", Lines({"RX"}));
            for (const Variant& v : variants) {
                dir.Write("KW.cpy", v.member);
                std::vector<std::string> main(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(v.from));
                main.push_back(v.statement);
                main.insert(main.end(), words.begin() + static_cast<std::ptrdiff_t>(v.to), words.end());
                SCOPED_TRACE(Lines(main));
                EXPECT_EQ(Read(c.dialect, Lines(main)), pasted);
                ++programs;
            }
        }
    }
    EXPECT_GT(programs, 400);
}

// Inside EXEC CICS the word after LENGTH is read ahead past COPY statements
// and members' ends: each marker comes with its own node, also when the
// lexer is reset before they are delivered.
TEST_F(MarkersBetweenWords, MarkersReadAheadInsideExecCicsKeepTheirNodes) {
    dir.Write("KO.cpy", Fixed("    COPY KC.") + Lines({"OF"}));
    const std::string source = Lines({"EXEC CICS READ LENGTH ( LENGTH", "COPY KE.", "COPY KO.", "X ) END-EXEC"});
    lexer.dials = DovNoDials();
    DovDialsAdd(lexer.dials, DIAL_ANSI85);
    lexer.cicsSwitch = 1;
    ASSERT_TRUE(Open(source));
    V markers;
    for (int guard = 0; guard < 100; ++guard) {
        ItemPtr item(lexer.GetToken());
        const int code = item->token->code;
        if (code == SEP_EOF) break;
        if (!DovIsMarkerToken(code)) continue;
        std::unique_ptr<DovExpr> node(lexer.TakeMarkerNode(code));
        markers.push_back(Describe(item->token) + " " + (node ? DovOperName(node->Oper()) : "(no node)"));
    }
    EXPECT_EQ(markers, (V{"SEP_INLINED_COPY STMT_INLINED_COPY_BEG", "SEP_COPY_EOF STMT_INLINED_COPY_END",
                          "SEP_INLINED_COPY STMT_INLINED_COPY_BEG", "SEP_INLINED_COPY STMT_INLINED_COPY_BEG",
                          "SEP_COPY_EOF STMT_INLINED_COPY_END", "SEP_COPY_EOF STMT_INLINED_COPY_END"}));
    // Read up to the second LENGTH, which reads ahead, then start again.
    ASSERT_TRUE(Open(source));
    for (int i = 0; i < 6; ++i) delete lexer.GetToken();
    EXPECT_FALSE(lexer.execAhead.empty());
    lexer.Reset();
    EXPECT_TRUE(lexer.execAhead.empty());
}

// COPY statements and members' ends between EXEC and the subsystem word:
// before SQL or CICS each comes to the caller with its own node; before any
// other subsystem's word they go to the block's text in reading order, in
// front of that word.
TEST_F(MarkersBetweenWords, MarkersBeforeTheSubsystemWordGoWhereTheWordSends) {
    static V handed;
    lexer.execTokenCallback = [](DovTokenItem* item) -> DovExpr* {
        handed.push_back(Describe(item->token));
        delete item;
        return nullptr;
    };
    dir.Write("KO.cpy", Fixed("    COPY KE."));
    lexer.dials = DovNoDials();
    DovDialsAdd(lexer.dials, DIAL_ANSI85);
    lexer.cicsSwitch = 1;
    lexer.sqlSwitch = 1;
    struct Case {
        const char* subsystem;
        V delivered;  // the tokens the caller gets, markers with their nodes
        V text;       // the tokens handed to the block's text
    } const cases[] = {
        {"CICS RETURN",
         {"RW_EXEC", "SEP_INLINED_COPY STMT_INLINED_COPY_BEG", "SEP_INLINED_COPY STMT_INLINED_COPY_BEG",
          "SEP_COPY_EOF STMT_INLINED_COPY_END", "SEP_COPY_EOF STMT_INLINED_COPY_END", "TK_CICS", "CTK_RETURN",
          "RW_END_EXEC"},
         {}},
        {"SQL COMMIT",
         {"RW_EXEC", "SEP_INLINED_COPY STMT_INLINED_COPY_BEG", "SEP_INLINED_COPY STMT_INLINED_COPY_BEG",
          "SEP_COPY_EOF STMT_INLINED_COPY_END", "SEP_COPY_EOF STMT_INLINED_COPY_END", "TK_SQL", "STK_COMMIT", "RW_END_EXEC"},
         {}},
        {"FOO RETURN",
         {"RW_EXEC", "RW_END_EXEC"},
         {"SEP_INLINED_COPY", "SEP_INLINED_COPY", "SEP_COPY_EOF", "SEP_COPY_EOF", "TK_CHAR_STRING FOO",
          "TK_CHAR_STRING RETURN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subsystem);
        handed.clear();
        ASSERT_TRUE(Open(Lines({"EXEC", "COPY KO.", std::string(c.subsystem) + " END-EXEC"})));
        V delivered;
        for (int guard = 0; guard < 100; ++guard) {
            ItemPtr item(lexer.GetToken());
            const int code = item->token->code;
            if (code == SEP_EOF) break;
            if (code == SEP_SPACE) continue;
            std::string d = Describe(item->token);
            if (DovIsMarkerToken(code)) {
                std::unique_ptr<DovExpr> node(lexer.TakeMarkerNode(code));
                d += std::string(" ") + (node ? DovOperName(node->Oper()) : "(no node)");
            }
            delivered.push_back(d);
        }
        EXPECT_EQ(delivered, c.delivered);
        EXPECT_EQ(handed, c.text);
    }
    lexer.execTokenCallback = nullptr;
}

}  // namespace
