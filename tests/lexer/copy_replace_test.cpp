// COPY, REPLACE, EXEC SQL INCLUDE and -INC.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/lexer/lexer_fixture.h"
#include "tests/support/corpus.h"
#include "tree/expr.h"
#include "tree/walk.h"

namespace {

using vemlo_test::LexerTest;
using V = std::vector<std::string>;

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() { unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

class CopyReplace : public LexerTest {
protected:
    CopyReplace() { UseFolder(dir.Path()); }

    void UseFolder(const std::string& folder) {
        lexer.copyDirs = VStringArray(1);
        lexer.copyDirs.items[lexer.copyDirs.count++] = folder.c_str();
    }

    // The words of the COPY layer up to the end of the main file: words and
    // literals by their image, other tokens by name. A marker is followed by
    // its node as "{OPER arg...}" with the path's last component and the
    // depth of an inlined member.
    V Words(const std::string& source) {
        if (!Open(source)) return {"(cannot open)"};
        return ReadWords();
    }
    // The same from the file opened last.
    V ReadWords() {
        V out;
        for (int guard = 0; guard < 10000; ++guard) {
            ItemPtr item(lexer.GetCopylessTextWord());
            const int code = item->token->code;
            if (code == SEP_EOF) break;
            if (code == TK_CHAR_STRING || code == TK_NONNUM_LIT) {
                out.push_back(item->token->image.CStr());
                continue;
            }
            out.push_back(Describe(item->token));
            if (DovExpr* node = lexer.TakeMarkerNode(code)) {
                out.push_back(NodeText(node));
                nodes.emplace_back(node);
            }
        }
        return out;
    }

    static std::string NodeText(const DovExpr* node) {
        std::string text = std::string("{") + DovOperName(node->Oper());
        if (node->Oper() == STMT_INLINED_COPY_BEG || node->Oper() == STMT_INLINED_INCLUDE_BEG) {
            std::string path = node->Args(2)->Image().CStr();
            text += " " + path.substr(path.rfind('/') + 1) + " " + node->Args(3)->Image().CStr();
        } else if (node->Oper() == STMT_INLINED_COPY_END || node->Oper() == STMT_INLINED_INCLUDE_END) {
            std::string path = node->Args(0)->Image().CStr();
            text += " " + path.substr(path.rfind('/') + 1) + " " + node->Args(1)->Image().CStr();
        }
        return text + "}";
    }

    std::string Member(const std::string& name, const std::string& text) { return dir.Write(name, text); }

    std::vector<std::unique_ptr<DovExpr>> nodes;
};

TEST_F(CopyReplace, MemberBetweenMarkers) {
    Member("MEM.cpy", Fixed("MOVE A TO B."));
    EXPECT_EQ(Words(Fixed("X. COPY MEM.") + Fixed("Y.")),
              (V{"X", "SEP_DOT", "SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG MEM.cpy 1}", "MOVE", "A", "TO", "B",
                 "SEP_DOT", "SEP_COPY_EOF", "{STMT_INLINED_COPY_END MEM.cpy 1}", "Y", "SEP_DOT"}));
    EXPECT_TRUE(Messages().empty());
    // The statement keeps its words: COPY before the name, the period last.
    DovExpr* copy = nodes[0].get();
    EXPECT_EQ(copy->ArgSlots(0)->tokens.First()->code, TK_COPY);
    EXPECT_STREQ(copy->Args(0)->Image().CStr(), "MEM");
    EXPECT_EQ(copy->Tokens().Last()->code, SEP_DOT);
    EXPECT_EQ(copy->Flag(), 1);
}

TEST_F(CopyReplace, NestedMembersAndMissingOnes) {
    Member("OUTER.cpy", Fixed("A. COPY INNER.") + Fixed("B."));
    Member("INNER.cpy", Fixed("C."));
    EXPECT_EQ(Words(Fixed("COPY OUTER.")),
              (V{"SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG OUTER.cpy 1}", "A", "SEP_DOT", "SEP_INLINED_COPY",
                 "{STMT_INLINED_COPY_BEG INNER.cpy 2}", "C", "SEP_DOT", "SEP_COPY_EOF",
                 "{STMT_INLINED_COPY_END INNER.cpy 2}", "B", "SEP_DOT", "SEP_COPY_EOF",
                 "{STMT_INLINED_COPY_END OUTER.cpy 1}"}));
    EXPECT_EQ(Words(Fixed("COPY NOWHERE. Z.")),
              (V{"SEP_UNINLINED_COPY", "{STMT_UNINLINED_COPY}", "Z", "SEP_DOT"}));
    EXPECT_EQ(MessageTexts(), V{"969@1:Cannot find/open file 'NOWHERE' in directories on Copylib path"});
}

// A member that copies itself, directly, through another member or under
// another name of its file, is entered once: the COPY inside is refused at
// once with a message, instead of each level copying it again up to the
// nesting limit (a member that copies itself twice was read 2^20 times).
TEST_F(CopyReplace, MemberCopyingItselfIsEnteredOnce) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> members;
        std::string source;
        V words;
        V messages;
    };
    const std::string self = dir.Path() + "/./NAMED.cpy";
    const Case cases[] = {
        {"itself",
         {{"SELF.cpy", Fixed("A. COPY SELF.") + Fixed("B.")}},
         Fixed("COPY SELF."),
         {"SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG SELF.cpy 1}", "A", "SEP_DOT", "SEP_UNINLINED_COPY",
          "{STMT_UNINLINED_COPY}", "B", "SEP_DOT", "SEP_COPY_EOF", "{STMT_INLINED_COPY_END SELF.cpy 1}"},
         {"971@1:COPY/-INC of 'SELF' inside its own text: not entered"}},
        {"through another member",
         {{"PING.cpy", Fixed("COPY PONG.")}, {"PONG.cpy", Fixed("P. COPY PING.")}},
         Fixed("COPY PING."),
         {"SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG PING.cpy 1}", "SEP_INLINED_COPY",
          "{STMT_INLINED_COPY_BEG PONG.cpy 2}", "P", "SEP_DOT", "SEP_UNINLINED_COPY", "{STMT_UNINLINED_COPY}",
          "SEP_COPY_EOF", "{STMT_INLINED_COPY_END PONG.cpy 2}", "SEP_COPY_EOF", "{STMT_INLINED_COPY_END PING.cpy 1}"},
         {"971@1:COPY/-INC of 'PING' inside its own text: not entered"}},
        {"twice",
         {{"TWICE.cpy", Fixed("COPY TWICE.") + Fixed("COPY TWICE.")}},
         Fixed("COPY TWICE.") + Fixed("Z."),
         {"SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG TWICE.cpy 1}", "SEP_UNINLINED_COPY", "{STMT_UNINLINED_COPY}",
          "SEP_UNINLINED_COPY", "{STMT_UNINLINED_COPY}", "SEP_COPY_EOF", "{STMT_INLINED_COPY_END TWICE.cpy 1}", "Z",
          "SEP_DOT"},
         {"971@1:COPY/-INC of 'TWICE' inside its own text: not entered",
          "971@2:COPY/-INC of 'TWICE' inside its own text: not entered"}},
        {"under another name",
         {{"NAMED.cpy", Fixed("N. COPY \"" + self + "\".")}},
         Fixed("COPY NAMED."),
         {"SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG NAMED.cpy 1}", "N", "SEP_DOT", "SEP_UNINLINED_COPY",
          "{STMT_UNINLINED_COPY}", "SEP_COPY_EOF", "{STMT_INLINED_COPY_END NAMED.cpy 1}"},
         {"971@1:COPY/-INC of '" + self + "' inside its own text: not entered"}},
        // The same member one after the other is no cycle.
        {"siblings",
         {{"SIB.cpy", Fixed("S.")}},
         Fixed("COPY SIB. COPY SIB."),
         {"SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG SIB.cpy 1}", "S", "SEP_DOT", "SEP_COPY_EOF",
          "{STMT_INLINED_COPY_END SIB.cpy 1}", "SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG SIB.cpy 1}", "S",
          "SEP_DOT", "SEP_COPY_EOF", "{STMT_INLINED_COPY_END SIB.cpy 1}"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messages().clear();
        for (const auto& [name, text] : c.members) Member(name, text);
        EXPECT_EQ(Words(c.source), c.words);
        EXPECT_EQ(MessageTexts(), c.messages);
    }
}

// A member's line longer than the reader keeps is reported at its own line
// in the member; the main file's lines after the COPY read on.
TEST_F(CopyReplace, TextPastTheLineLimitInAMemberIsReported) {
    lexer.lineFormat = LINE_FORMAT_FREE;
    Member("LONG.cpy", "MOVE C TO D.\n" + std::string(300, ' ') + "MOVE A TO B.\r\n");
    EXPECT_EQ(Words("COPY LONG.\nEXIT.\n"),
              (V{"SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG LONG.cpy 1}", "MOVE", "C", "TO", "D", "SEP_DOT",
                 "SEP_COPY_EOF", "{STMT_INLINED_COPY_END LONG.cpy 1}", "EXIT", "SEP_DOT"}));
    EXPECT_EQ(MessageTexts(), V{"969@2:Line has more than 256 characters, we ignore the rest"});
    ASSERT_EQ(Messages().size(), 1u);
    const std::string file = DovSrcFileName(static_cast<int>(Messages()[0].posn.FileIndex())).CStr();
    EXPECT_EQ(file.substr(file.rfind('/') + 1), "LONG.cpy");
}

// Whether a period that ends a line is a separator is seen from the next
// line, so the lines after a COPY statement are read before its member. A
// member of comment paragraphs copied into the identification division
// reads as such whatever those lines are (a division header, another
// comment paragraph, a comment), and they read as they would without it.
TEST_F(CopyReplace, AMemberOfCommentParagraphsIsReadBeforeTheLinesAfterItsCopy) {
    Member("AUTH.cpy", Fixed("AUTHOR. SOMEONE.") + Fixed("INSTALLATION. HERE.") + Fixed("    MORE TEXT."));
    const std::string head = Fixed("IDENTIFICATION DIVISION.") + Fixed("PROGRAM-ID. T.") + Fixed("COPY AUTH.");
    const V member = {"IDENTIFICATION", "DIVISION", "SEP_DOT", "PROGRAM-ID", "SEP_DOT", "T", "SEP_DOT",
                      "SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG AUTH.cpy 1}", "SEP_COPY_EOF",
                      "{STMT_INLINED_COPY_END AUTH.cpy 1}"};
    const struct {
        const char* what;
        std::string after;
    } cases[] = {
        {"a division header", Fixed("ENVIRONMENT DIVISION.")},
        {"another comment paragraph", Fixed("DATE-WRITTEN. TODAY.") + Fixed("ENVIRONMENT DIVISION.")},
        {"a comment line", Fixed("NOTHING", '*') + Fixed("ENVIRONMENT DIVISION.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nodes.clear();
        V expected = member;
        expected.insert(expected.end(), {"ENVIRONMENT", "DIVISION", "SEP_DOT"});
        EXPECT_EQ(Words(head + c.after), expected);
        EXPECT_TRUE(Messages().empty()) << MessageTexts().front();
    }
    // After the member, a comment paragraph of the including file is one
    // still, and the division header ends it.
    nodes.clear();
    V expected = member;
    expected.insert(expected.end(), {"ENVIRONMENT", "DIVISION", "SEP_DOT"});
    EXPECT_EQ(Words(Fixed("IDENTIFICATION DIVISION.") + Fixed("PROGRAM-ID. T.") + Fixed("COPY AUTH.") +
                    Fixed("SECURITY. NONE.") + Fixed("    AT ALL.") + Fixed("ENVIRONMENT DIVISION.")),
              expected);
}

// A member that is not found is reported at its name in the statement that
// names it, wherever the reading of the including file stands by then (the
// line after the period, past a comment line, or the end of the file).
TEST_F(CopyReplace, AMissingMemberIsReportedAtItsName) {
    struct Case {
        const char* what;
        std::string source;
        std::uint32_t line, column;  // 0-based column
    } const cases[] = {
        {"period ends the line", Fixed("COPY NOWHERE.") + Fixed("Z."), 1, 12},
        {"a comment line follows", Fixed("COPY NOWHERE.") + Fixed("REMARK", '*') + Fixed("Z."), 1, 12},
        {"text follows on the line", Fixed("COPY NOWHERE. Z.") + Fixed("Y."), 1, 12},
        {"statement over three lines", Fixed("COPY") + Fixed("    NOWHERE") + Fixed("    .") + Fixed("Z."), 2, 11},
        {"the file's last line", Fixed("Z.") + Fixed("COPY NOWHERE."), 2, 12},
        {"a literal names it", Fixed("COPY 'NOWHERE'.") + Fixed("Z."), 1, 12},
        {"-INC line", "-INC NOWHERE\n" + Fixed("Z."), 1, 5},
        {"EXEC SQL INCLUDE", Fixed("EXEC SQL INCLUDE NOWHERE END-EXEC.") + Fixed("Z."), 1, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messages().clear();
        Words(c.source);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text, "Cannot find/open file 'NOWHERE' in directories on Copylib path");
        EXPECT_EQ(Messages()[0].posn.Line(), c.line);
        EXPECT_EQ(Messages()[0].posn.Column(), c.column);
    }
}

TEST_F(CopyReplace, Replacing) {
    Member("MEM.cpy", Fixed("MOVE A TO B. MOVE A C TO D, E.") + Fixed("ADD 1 TO X."));
    Member("FN.cpy", Fixed("MOVE FUNCTION MAX (A, T (N + 1)) (1:2) TO B.") + Fixed("ADD 1 TO X."));
    struct Case {
        const char* what;
        std::string phrases;
        std::string member;  // the member's words, blank-separated
        const char* name = "MEM";
    };
    const Case cases[] = {
        {"pseudo-text", "==A== BY ==B==", "MOVE B TO B . MOVE B C TO D E . ADD 1 TO X ."},
        {"words", "A BY Q", "MOVE Q TO B . MOVE Q C TO D E . ADD 1 TO X ."},
        {"two words, partial match", "==A C== BY ==Z== ==TO B== BY ==INTO W==",
         "MOVE A INTO W . MOVE Z TO D E . ADD 1 TO X ."},
        {"empty replacement", "==MOVE A TO B.== BY ====", "MOVE A C TO D E . ADD 1 TO X ."},
        {"no cascade", "==1== BY ==5== ==5== BY ==7==", "MOVE A TO B . MOVE A C TO D E . ADD 5 TO X ."},
        {"comma", "==,== BY ==OR==", "MOVE A TO B . MOVE A C TO D OR E . ADD 1 TO X ."},
        {"first phrase first", "==A== BY ==ONE== ==A C== BY ==BOTH==",
         "MOVE ONE TO B . MOVE ONE C TO D E . ADD 1 TO X ."},
        {"literal and qualified word", "X IN Y BY ==Q== \"Z\" BY ==W==",
         "MOVE A TO B . MOVE A C TO D E . ADD 1 TO X ."},
        {"a word with subscripts and a reference modifier", "A BY T OF G (1, 2) (2:1) C BY Z",
         "MOVE T OF G ( 1 2 ) ( 2 : 1 ) TO B . MOVE T OF G ( 1 2 ) ( 2 : 1 ) Z TO D E . ADD 1 TO X ."},
        {"a word with a subscript and a reference modifier replaced", "T (1) (N:) BY A C BY Z",
         "MOVE A TO B . MOVE A Z TO D E . ADD 1 TO X ."},
        {"subscripts and a reference modifier that hold expressions and function references",
         "A BY T (FUNCTION MAX (1, N)) ((N + 1) * 2:1)",
         "MOVE T ( FUNCTION MAX ( 1 N ) ) ( ( N + 1 ) * 2 : 1 ) TO B . "
         "MOVE T ( FUNCTION MAX ( 1 N ) ) ( ( N + 1 ) * 2 : 1 ) C TO D E . ADD 1 TO X ."},
        {"a function reference with its arguments and a reference modifier", "A BY FUNCTION UPPER-CASE (B) (1:1) C BY Z",
         "MOVE FUNCTION UPPER-CASE ( B ) ( 1 : 1 ) TO B . MOVE FUNCTION UPPER-CASE ( B ) ( 1 : 1 ) Z TO D E . "
         "ADD 1 TO X ."},
        {"a function reference replaced", "FUNCTION MAX (A, T (N + 1)) (1:2) BY Z",
         "MOVE Z TO B . ADD 1 TO X .", "FN"},
        {"a function reference that does not match", "FUNCTION MAX (A, T (N)) (1:2) BY Z",
         "MOVE FUNCTION MAX ( A T ( N + 1 ) ) ( 1 : 2 ) TO B . ADD 1 TO X .", "FN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messages().clear();
        V words = Words(Fixed("COPY " + std::string(c.name) + " REPLACING " + c.phrases + ".") + Fixed("A."));
        ASSERT_GE(words.size(), 6u);
        // Separators as their spelling, for reading.
        static const std::map<std::string, std::string> spellings = {
            {"SEP_DOT", "."}, {"SEP_COMMA", ","}, {"SEP_LEFT_PAR", "("}, {"SEP_RIGHT_PAR", ")"}, {"SEP_COLON", ":"}};
        std::string spelled;
        for (std::size_t i = 2; i + 4 < words.size(); ++i) {
            const auto spelling = spellings.find(words[i]);
            std::string w = spelling == spellings.end() ? words[i] : spelling->second;
            spelled += (spelled.empty() ? "" : " ") + w;
        }
        EXPECT_EQ(spelled, c.member);
        // The text after the member is not replaced.
        EXPECT_EQ(words[words.size() - 2], "A");
        EXPECT_TRUE(Messages().empty()) << MessageTexts()[0];
    }
}

// Where separators need no space after them, a comma or semicolon written
// against a word of a COPY or REPLACE statement separates it as a blank
// would (before the period, around REPLACING and BY, between the pairs, at
// the start of a line, after COPY itself): the statement reads as it does
// written with blanks. Inside pseudo-text and the parentheses of an operand
// the words stay as written, as the library text they are compared with.
TEST_F(CopyReplace, ACommaOrSemicolonAgainstAStatementsWordSeparatesItWhereNoSpaceIsRequired) {
    Member("MEM.cpy", Fixed("MOVE A TO B. MOVE C TO T (1,2).") + Fixed("ADD 1 TO X."));
    struct Case {
        std::string written;
        std::string blank;
    } const cases[] = {
        {Fixed("COPY MEM;."), Fixed("COPY MEM.")},
        {Fixed("COPY MEM,."), Fixed("COPY MEM.")},
        {Fixed("COPY MEM ;."), Fixed("COPY MEM.")},
        {Fixed("COPY MEM") + Fixed(";."), Fixed("COPY MEM.")},
        {Fixed("COPY;MEM."), Fixed("COPY MEM.")},
        {Fixed("COPY,\"MEM\";SUPPRESS,REPLACING A BY Q."), Fixed("COPY \"MEM\" SUPPRESS REPLACING A BY Q.")},
        {Fixed("COPY MEM;REPLACING;A,BY;Q,C BY D;."), Fixed("COPY MEM REPLACING A BY Q C BY D.")},
        {Fixed("copy mem;replacing a,by q;."), Fixed("COPY MEM REPLACING A BY Q.")},
        {Fixed("COPY MEM REPLACING A BY \"X\";."), Fixed("COPY MEM REPLACING A BY \"X\".")},
        {Fixed("COPY MEM REPLACING A BY \"X\"") + Fixed(",C BY D") + Fixed(";."),
         Fixed("COPY MEM REPLACING A BY \"X\" C BY D.")},
        {Fixed("COPY MEM REPLACING ==A==;BY ==Q==,==C==,BY ==D==;."),
         Fixed("COPY MEM REPLACING ==A== BY ==Q== ==C== BY ==D==.")},
        {Fixed("COPY MEM REPLACING T (1,2);BY Q;."), Fixed("COPY MEM REPLACING T (1,2) BY Q.")},
        {Fixed("COPY MEM REPLACING A BY FUNCTION MAX (1,2);."), Fixed("COPY MEM REPLACING A BY FUNCTION MAX (1,2).")},
        {Fixed("REPLACE;==A==,BY ==Q==;.") + Fixed("COPY MEM.") + Fixed("REPLACE OFF;."),
         Fixed("REPLACE ==A== BY ==Q==.") + Fixed("COPY MEM.") + Fixed("REPLACE OFF.")},
        {Fixed("REPLACE,OFF,."), Fixed("REPLACE OFF.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        Messages().clear();
        ASSERT_TRUE(Open(c.blank + Fixed("MOVE A TO Y.")));
        lexer.sepSpaceRequired = 0;
        const V blank = ReadWords();
        ASSERT_TRUE(Messages().empty()) << MessageTexts()[0];
        ASSERT_TRUE(Open(c.written + Fixed("MOVE A TO Y.")));
        lexer.sepSpaceRequired = 0;
        EXPECT_EQ(ReadWords(), blank);
        EXPECT_TRUE(Messages().empty()) << MessageTexts()[0];
    }
    // Each piece keeps its own place: the name before the semicolon, the
    // semicolon after it.
    nodes.clear();
    ASSERT_TRUE(Open(Fixed("COPY MEM;.")));
    lexer.sepSpaceRequired = 0;
    ReadWords();
    ASSERT_FALSE(nodes.empty());
    const DovToken* name = nodes[0]->Args(0)->Tokens().Last();
    EXPECT_EQ(name->Beg().Column(), 12u);
    EXPECT_EQ(name->End().Column(), 15u);
    const DovToken* semicolon = nullptr;
    for (const DovToken* t : nodes[0]->Tokens())
        if (t->code == SEP_SEMI) semicolon = t;
    ASSERT_NE(semicolon, nullptr);
    EXPECT_EQ(semicolon->Beg().Column(), 15u);
    EXPECT_EQ(semicolon->End().Column(), 16u);
    // Where a space must follow, the semicolon is part of the name; where
    // the comma is the decimal point, it stays in the number.
    Messages().clear();
    lexer.sepSpaceRequired = 1;
    Words(Fixed("COPY MEM;."));
    EXPECT_EQ(MessageTexts(), V{"969@1:Cannot find/open file 'MEM;' in directories on Copylib path"});
    Member("DEC.cpy", Fixed("MOVE 1,5 TO B."));
    ASSERT_TRUE(Open(Fixed("COPY DEC REPLACING 1,5 BY 2,5.")));
    lexer.sepSpaceRequired = 0;
    lexer.decimalPoint = ',';
    EXPECT_EQ(ReadWords(), (V{"SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG DEC.cpy 1}", "MOVE", "2,5", "TO", "B",
                              "SEP_DOT", "SEP_COPY_EOF", "{STMT_INLINED_COPY_END DEC.cpy 1}"}));
}

// Where a comma or semicolon needs no space after it, a word of the library
// text written with one inside (WW,XX;YY) holds several words for the
// matching, as it does for the program, and so does a word of the FROM
// text: a phrase matches from any of its pieces on, and the word's rest
// reads on after the replaced piece. Where a space must follow, the word is
// one word.
TEST_F(CopyReplace, AWordWithAGluedCommaOrSemicolonMatchesAsTheWordsItHolds) {
    struct Case {
        std::string member;
        std::string phrase;
        V mf;     // the words where no space is required
        V ansi;   // where it is
    } const cases[] = {
        {"DISPLAY XX,YY.", "XX BY ZZ", {"DISPLAY", "ZZ", "YY"}, {"DISPLAY", "XX,YY"}},
        {"DISPLAY XX;YY.", "==XX== BY ==ZZ==", {"DISPLAY", "ZZ", "YY"}, {"DISPLAY", "XX;YY"}},
        {"DISPLAY WW,XX.", "XX BY ZZ", {"DISPLAY", "WW", "ZZ"}, {"DISPLAY", "WW,XX"}},
        {"DISPLAY WW,XX;YY.", "XX BY ZZ", {"DISPLAY", "WW", "ZZ", "YY"}, {"DISPLAY", "WW,XX;YY"}},
        {"DISPLAY WW,XX,YY.", "==XX YY== BY ==ZZ==", {"DISPLAY", "WW", "ZZ"}, {"DISPLAY", "WW,XX,YY"}},
        {"DISPLAY XX, YY.", "==XX,YY== BY ==ZZ==", {"DISPLAY", "ZZ"}, {"DISPLAY", "XX", "YY"}},
        {"DISPLAY XX;YY.", "==XX,YY== BY ==ZZ==", {"DISPLAY", "ZZ"}, {"DISPLAY", "XX;YY"}},
        {"DISPLAY XX,YY.", "==XX,YY== BY ==ZZ==", {"DISPLAY", "ZZ"}, {"DISPLAY", "ZZ"}},
        {"DISPLAY XX,YY.", "QQ BY ZZ", {"DISPLAY", "XX,YY"}, {"DISPLAY", "XX,YY"}},
        {"DISPLAY XXX,YY.", "XX BY ZZ", {"DISPLAY", "XXX,YY"}, {"DISPLAY", "XXX,YY"}},
        {"01 P PIC ZZ,ZZ9.", "XX BY ZZ", {"01", "P", "PIC", "ZZ,ZZ9"}, {"01", "P", "PIC", "ZZ,ZZ9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + " / " + c.phrase);
        Member("SEP.cpy", Fixed(c.member));
        for (const int required : {0, 1}) {
            ASSERT_TRUE(Open(Fixed("COPY SEP REPLACING " + c.phrase + ".")));
            lexer.sepSpaceRequired = required;
            V words;
            for (const std::string& w : ReadWords())
                if (w != "SEP_DOT" && w.rfind("SEP_", 0) != 0 && w[0] != '{') words.push_back(w);
            EXPECT_EQ(words, required ? c.ansi : c.mf) << "space required: " << required;
        }
    }
    // The rest of a word cut for a match keeps its place and its separator.
    Member("SEP.cpy", Fixed("DISPLAY WW,XX."));
    ASSERT_TRUE(Open(Fixed("COPY SEP REPLACING WW BY ZZ.")));
    lexer.sepSpaceRequired = 0;
    std::vector<ItemPtr> items;
    for (int guard = 0; guard < 100; ++guard) {
        items.emplace_back(lexer.GetCopylessTextWord());
        if (items.back()->token->code == SEP_EOF) break;
        if (DovExpr* node = lexer.TakeMarkerNode(items.back()->token->code)) nodes.emplace_back(node);
    }
    const DovTokenItem* rest = nullptr;
    for (const ItemPtr& item : items)
        if (item->token->code == TK_CHAR_STRING && item->token->image == "XX") rest = item.get();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->token->Beg().Column(), 18u);
    EXPECT_EQ(rest->token->End().Column(), 20u);
    bool comma = false;
    for (const DovToken* t : rest->list) comma = comma || (t->code == SEP_COMMA && t->Beg().Column() == 17u);
    EXPECT_TRUE(comma);
}

// Every word of a replacing text stands where the text it replaces stood,
// begin and end: found there, and a node made of such words spans that
// text. A word that is not replaced keeps its own place.
TEST_F(CopyReplace, EveryWordOfAReplacingTextStandsWhereTheReplacedTextStood) {
    struct Case {
        const char* what;
        std::string statement;
        V replacing;  // the words that stand for COND or for A C
        int from, to;  // the 0-based columns of the replaced text on the member's line 1
        V others;      // the other words of that line
    };
    const Case cases[] = {
        {"one word by five", "COPY MEM REPLACING ==COND== BY ==WS-X = 1 AND WS-Z==.",
         {"WS-X", "=", "1", "AND", "WS-Z"}, 10, 14, {"IF", "A", "C"}},
        {"two words by two", "COPY MEM REPLACING ==A C== BY ==P Q==.", {"P", "Q"}, 15, 18, {"IF", "COND"}},
        {"a REPLACE statement", "REPLACE ==COND== BY ==X = Y==. COPY MEM.", {"X", "=", "Y"}, 10, 14,
         {"IF", "A", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messages().clear();
        Member("MEM.cpy", Fixed("IF COND A C") + Fixed("   DISPLAY Z."));
        ASSERT_TRUE(Open(Fixed(c.statement)));
        // The words of the member's first line, by their place.
        V replacing, others;
        for (const ItemPtr& item : Items(&DovLexer::GetCopylessTextWord)) {
            const DovToken* t = item->token;
            if (t->code == SEP_SPACE || !t->Beg().IsSet() || t->Beg().Line() != 1 ||
                std::string(DovSrcFileName(t->Beg().FileIndex()).CStr()).find("MEM.cpy") == std::string::npos)
                continue;
            const bool spans = t->Beg() == DovTxtPosn(1, static_cast<std::uint32_t>(c.from), t->Beg().FileIndex()) &&
                               t->End() == DovTxtPosn(1, static_cast<std::uint32_t>(c.to), t->Beg().FileIndex());
            (spans ? replacing : others).push_back(t->image.CStr());
        }
        EXPECT_EQ(replacing, c.replacing);
        EXPECT_EQ(others, c.others);
        EXPECT_TRUE(Messages().empty());
    }
}

// Partial-word tags: the text around a tag joins with what replaces it into
// one text word, also where the tag is replaced by nothing, which leaves no
// gap: a word is joined across it as if it had never been there, while a
// blank of the source still separates.
TEST_F(CopyReplace, TextAroundAReplacedTagJoinsIntoOneWord) {
    struct Case {
        const char* what;
        std::string member;  // TAGS.cpy
        std::string statement;
        std::string words;   // the text words that follow, blank-separated
    };
    const Case cases[] = {
        {"a prefix tag and an emptied tag inside the words",
         Fixed("01 :PFX:-A::.") + Fixed("   05 :PFX:-A::-VAR0 PIC X."),
         "COPY TAGS REPLACING ==:PFX:== BY ==XX== ==::== BY ====.", "01 XX-A . 05 XX-A-VAR0 PIC X ."},
        {"tags at the start and the end of words",
         Fixed("01 :P:-REC:S:.") + Fixed("   05 :S:FLD-:P: PIC X.") + Fixed("   05 :P:-MID:S:-END PIC X."),
         "COPY TAGS REPLACING ==:P:== BY ==W== ==:S:== BY ====.",
         "01 W-REC . 05 FLD-W PIC X . 05 W-MID-END PIC X ."},
        {"blanks of the source around an emptied tag",
         Fixed("01 A ::B.") + Fixed("   05 C:: D PIC X."), "COPY TAGS REPLACING ==::== BY ====.",
         "01 A B . 05 C D PIC X ."},
        {"a text of two tags replaced by nothing, a blank between them",
         Fixed("01 R-:A: :B:-S."), "COPY TAGS REPLACING ==:A: :B:== BY ====.", "01 R--S ."},
        {"a REPLACE statement",
         Fixed("01 :T:-A::-B."), "REPLACE ==:T:== BY ==K== ==::== BY ====. COPY TAGS.", "01 K-A-B ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messages().clear();
        Member("TAGS.cpy", c.member);
        ASSERT_TRUE(Open(Fixed(c.statement)));
        std::string words;
        for (const ItemPtr& item : Items(&DovLexer::GetTextWord)) {
            const int code = item->token->code;
            if (code == SEP_REPLACE || code == SEP_INLINED_COPY || code == SEP_COPY_EOF) continue;
            words += (words.empty() ? "" : " ") +
                     (code == SEP_DOT ? std::string(".") : std::string(item->token->image.CStr()));
        }
        EXPECT_EQ(words, c.words);
        EXPECT_TRUE(Messages().empty()) << MessageTexts()[0];
        lexer.CloseInput();
    }
}

// In the library text that replacing matches, the parentheses of a picture
// are words of their own: X(S) is X ( S ), and with S replaced by 15 the
// picture string is X(15), one token from the X to the closing parenthesis.
// A picture without a match stays as it is written. Blanks that lay out a
// reference in the REPLACING phrase (X (15)) do not cut the picture.
TEST_F(CopyReplace, APictureIsBuiltAfterReplacing) {
    struct Case {
        const char* what;
        std::string member;     // PIC.cpy
        std::string statement;  // in the main file
        V pictures;             // each picture string: image, line and columns in the member
    };
    const Case cases[] = {
        {"a word", Fixed("02 NM PIC X(S)."), "COPY PIC REPLACING S BY 15.", {"X(15) 1:17-21"}},
        {"two repeaters, two phrases", Fixed("02 AMT PIC 9(S)V9(T)."), "COPY PIC REPLACING S BY 7 T BY 2.",
         {"9(7)V9(2) 1:18-27"}},
        {"pseudo-text with blanks inside its delimiters", Fixed("02 AMT PIC 9(S)V9(T)."),
         "COPY PIC REPLACING ==S== BY == 12 == ==T== BY ==3==.", {"9(12)V9(3) 1:18-27"}},
        {"the parentheses in the text", Fixed("02 NM PIC X(S)."), "COPY PIC REPLACING ==(S)== BY ==(9)==.",
         {"X(9) 1:17-21"}},
        {"a REPLACE statement", Fixed("02 NM PIC X(S)."), "REPLACE ==S== BY ==4==. COPY PIC.", {"X(4) 1:17-21"}},
        {"split by a continuation line", Fixed("02 NM PIC X(") + "000000-    S).\n" + Fixed("02 NN PIC 9(S") +
             "000000-    ).\n",
         "COPY PIC REPLACING S BY 7.", {"X(7) 1:17-2:13", "9(7) 3:17-4:12"}},
        {"PICTURE IS, a usage after the picture", Fixed("02 AMT PICTURE IS S9(S) COMP."),
         "COPY PIC REPLACING S BY 5.", {"S9(5) 1:25-30"}},
        {"one name in two repeaters", Fixed("02 NM PIC X(S)X(S)."), "COPY PIC REPLACING S BY 3.",
         {"X(3)X(3) 1:17-25"}},
        {"the picture ends the line", Fixed("02 NM PIC X(S)") + Fixed("    VALUE SPACE."),
         "COPY PIC REPLACING S BY 15.", {"X(15) 1:17-21"}},
        {"an edited picture", Fixed("02 AMT PIC Z(S),ZZ9.9(T)-."), "COPY PIC REPLACING S BY 3 T BY 2.",
         {"Z(3),ZZ9.9(2)- 1:18-32"}},
        {"the repeater on a continuation line", Fixed("02 NM PIC X") + "000000-    (S).\n",
         "REPLACE ==S== BY ==6==. COPY PIC.", {"X(6) 1:17-2:14"}},
        {"the picture made by the replacing text", Fixed("02 NM PIC PX OCCURS S."),
         "COPY PIC REPLACING ==PX== BY ==X(10)== S BY 3.", {"X(10) 1:17-19"}},
        {"PIC itself made by replacing", Fixed("02 NM TYP X(S)."), "COPY PIC REPLACING TYP BY PIC S BY 2.",
         {"X(2) 1:17-21"}},
        {"a value and an occurs count after the picture", Fixed("02 NM PIC 9(S) VALUE S OCCURS S."),
         "COPY PIC REPLACING S BY 4.", {"9(4) 1:17-21"}},
        {"no match", Fixed("02 NM PIC X(S)."), "COPY PIC REPLACING T BY 15.", {"X(S) 1:17-21"}},
        {"a reference with a subscript, blanks before the parenthesis", Fixed("02 NM PIC X(S)."),
         "COPY PIC REPLACING X (S) BY X (15).", {"X(15) 1:17-21"}},
        {"a reference with blanks inside its parentheses", Fixed("02 NM PIC X(S)X."),
         "COPY PIC REPLACING X ( S ) BY X ( 15 ).", {"X(15)X 1:17-22"}},
        {"a reference that does not match the picture", Fixed("02 NM PIC S9(S)."),
         "COPY PIC REPLACING X (S) BY X (15).", {"S9(S) 1:17-22"}},
        {"a blank before the replaced word", Fixed("02 NM PIC X (S)."), "COPY PIC REPLACING S BY 15.",
         {"X 1:17-18"}},
    };
    lexer.dials = DovNoDials();
    DovDialsAdd(lexer.dials, DIAL_ANSI85);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messages().clear();
        Member("PIC.cpy", c.member);
        ASSERT_TRUE(Open(Fixed(c.statement)));
        V pictures;
        for (const ItemPtr& item : Items(&DovLexer::GetToken)) {
            delete lexer.TakeMarkerNode(item->token->code);
            const DovToken* t = item->token;
            if (t->code != TK_PIC_CHAR_STRING) continue;
            std::string at = std::to_string(t->Beg().Line()) + ":" + std::to_string(t->Beg().Column()) + "-";
            if (t->End().Line() != t->Beg().Line()) at += std::to_string(t->End().Line()) + ":";
            pictures.push_back(std::string(t->image.CStr()) + " " + at + std::to_string(t->End().Column()));
        }
        EXPECT_EQ(pictures, c.pictures);
        EXPECT_TRUE(Messages().empty()) << MessageTexts()[0];
        lexer.CloseInput();
    }
}

// A comma or semicolon inside a picture string is the picture's own
// character, also where separators need no space after them: the picture is
// compared whole, or as pieces only by a FROM text that takes all of them,
// so a match never begins or ends inside it; the words after it are cut as
// before.
TEST_F(CopyReplace, APictureWithACommaInsideIsNeverCutByReplacing) {
    struct Case {
        const char* what;
        std::string member;     // PIC.cpy
        std::string statement;  // in the main file
        V mf;                   // pictures and names where no space is required after a comma
        V ansi;                 // where one is
    };
    const Case cases[] = {
        {"a name like the picture's first piece", Fixed("02 ZZ PIC ZZ,ZZ9.99."), "COPY PIC REPLACING ZZ BY AMT.",
         {"AMT", "ZZ,ZZ9.99"}, {"AMT", "ZZ,ZZ9.99"}},
        {"a text like the picture's last piece", Fixed("02 ZZ PIC ZZ,ZZ9.99."),
         "COPY PIC REPLACING ==ZZ9.99== BY ==99==.", {"ZZ", "ZZ,ZZ9.99"}, {"ZZ", "ZZ,ZZ9.99"}},
        {"the whole picture", Fixed("02 ZZ PIC ZZ,ZZ9.99."), "COPY PIC REPLACING ==ZZ,ZZ9.99== BY ==9(5)==.",
         {"ZZ", "9(5)"}, {"ZZ", "9(5)"}},
        {"the picture's pieces as words", Fixed("02 ZZ PIC ZZ,ZZ9.99."),
         "COPY PIC REPLACING ==ZZ ZZ9.99== BY ==9(5)==.", {"ZZ", "9(5)"}, {"ZZ", "ZZ,ZZ9.99"}},
        {"PICTURE IS, a value after the picture", Fixed("02 AMT PICTURE IS 9,999 VALUE 9."),
         "COPY PIC REPLACING ==9== BY ==1==.", {"AMT", "9,999"}, {"AMT", "9,999"}},
        {"a REPLACE statement", Fixed("02 ZZ PIC ZZ,ZZ9."), "REPLACE ==ZZ== BY ==AMT==. COPY PIC.",
         {"AMT", "ZZ,ZZ9"}, {"AMT", "ZZ,ZZ9"}},
        {"a name after the picture", Fixed("02 ZZ PIC ZZ,ZZ9.") + Fixed("DISPLAY ZZ,YY."),
         "COPY PIC REPLACING ZZ BY AMT.", {"AMT", "ZZ,ZZ9", "AMT", "YY"}, {"AMT", "ZZ,ZZ9", "ZZ,YY"}},
    };
    lexer.dials = DovNoDials();
    DovDialsAdd(lexer.dials, DIAL_ANSI85);
    for (const Case& c : cases) {
        for (const int required : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (required ? ", space required" : ", no space required"));
            Messages().clear();
            Member("PIC.cpy", c.member);
            ASSERT_TRUE(Open(Fixed(c.statement)));
            lexer.sepSpaceRequired = required;
            V words;
            for (const ItemPtr& item : Items(&DovLexer::GetToken)) {
                delete lexer.TakeMarkerNode(item->token->code);
                const DovToken* t = item->token;
                if (t->code == TK_PIC_CHAR_STRING || t->code == TK_USER_DEFD_WORD) words.push_back(t->image.CStr());
            }
            EXPECT_EQ(words, required ? c.ansi : c.mf);
            lexer.CloseInput();
        }
    }
}

TEST_F(CopyReplace, ManyPhrasesAndLongTexts) {
    // More phrases and longer texts than any fixed table would hold.
    std::string member, copy = Fixed("COPY BIG REPLACING"), want;
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        member += Fixed("W" + n);
        copy += Fixed("==W" + n + "== BY ==R" + n + "==");
        want += "R" + n + " ";
    }
    std::string from, to;
    copy += Fixed("==");
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        member += Fixed("L" + n);
        copy += Fixed("L" + n);
        to += Fixed("T" + n);
        want += "T" + n + " ";
    }
    copy += Fixed("== BY ==") + to + Fixed("==.");
    Member("BIG.cpy", member);
    std::string got;
    for (const std::string& w : Words(copy))
        if (w[0] != '{' && w.rfind("SEP_", 0) != 0) got += w + " ";
    EXPECT_EQ(got, want);
    EXPECT_TRUE(Messages().empty());
}

// A word is compared only with the phrases whose FROM text can begin there:
// a REPLACE statement or a REPLACING of many phrases, over text that uses
// each of them, takes work in proportion to the phrases and the text, not
// to their product. The phrases keep their order: the first that matches
// wins, also among those that begin with the same word. Phrases that all
// begin with the same word (`MOVE Zn`) are told apart by the second piece
// they compare, once it has been read.
TEST_F(CopyReplace, ManyPhrasesAreComparedOnlyWhereTheyCanMatch) {
    struct Case {
        const char* what;
        bool statement;      // a REPLACE statement; COPY REPLACING otherwise
        bool sameFirstWord;  // every phrase begins with MOVE
    } const cases[] = {{"REPLACE", true, false},
                       {"COPY REPLACING", false, false},
                       {"REPLACE, phrases with the same first word", true, true},
                       {"COPY REPLACING, phrases with the same first word", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto work = [&](int count) -> std::uint64_t {
            std::string phrases, text, want;
            for (int i = 0; i < count; ++i) {
                const std::string n = std::to_string(i);
                if (c.sameFirstWord) {
                    phrases += Fixed("==MOVE Z" + n + "== BY ==MOVE R" + n + "==");
                } else {
                    phrases += Fixed("==Z" + n + " Q== BY ==NEVER==");
                    phrases += Fixed("==Z" + n + "== BY ==R" + n + "==");
                }
                text += Fixed("MOVE Z" + n + " TO Y" + n + ".");
                want += "MOVE R" + n + " TO Y" + n + " ";
            }
            Member("MANY.cpy", text);
            const std::string source = c.statement ? Fixed("REPLACE") + phrases + Fixed(".") + text
                                                   : Fixed("COPY MANY REPLACING") + phrases + Fixed(".");
            lexer.phraseTries = 0;
            std::string got;
            for (const std::string& w : Words(source))
                if (w[0] != '{' && w.rfind("SEP_", 0) != 0) got += w + " ";
            EXPECT_EQ(got, want);
            EXPECT_TRUE(Messages().empty());
            return lexer.phraseTries;
        };
        const std::uint64_t n = work(300), n4 = work(1200);
        ASSERT_GT(n, 0u);
        EXPECT_LE(n4, 5 * n) << "N: " << n << ", 4N: " << n4;
    }
}

// A FROM text that fails only near its end is not compared again, at the
// next words, with the words it has already seen: N statements, matched by
// a FROM text of N statements and one more word but for that word, take work
// in proportion to N. Also where the text matches at last after a long run
// of words that match all of it but its end.
TEST_F(CopyReplace, ALongFromTextIsComparedWithEachWordABoundedNumberOfTimes) {
    struct Case {
        const char* what;
        bool statement;  // a REPLACE statement; COPY REPLACING otherwise
        bool matches;    // the text is N words A and B; otherwise N statements and DISPLAY
    } const cases[] = {{"REPLACE, failing at the end", true, false},
                       {"COPY REPLACING, failing at the end", false, false},
                       {"REPLACE, matching after a long run", true, true},
                       {"COPY REPLACING, matching after a long run", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto work = [&](int count) -> std::uint64_t {
            std::string from, text, want;
            for (int i = 0; i < count; ++i) {
                from += Fixed(c.matches ? "A" : "MOVE X TO Y");
                text += Fixed(c.matches ? "A" : "MOVE X TO Y");
                want += c.matches ? "A " : "MOVE X TO Y ";
            }
            if (c.matches) {
                // N words A then B: the FROM text (A, N times, then B)
                // matches at the second word.
                text += Fixed("A B");
                want = "A R ";
            }
            from += Fixed(c.matches ? "B" : "DISPLAY X");
            text += Fixed("STOP");
            want += "STOP ";
            const std::string phrase = Fixed("==") + from + Fixed("== BY ==R==");
            Member("LONG.cpy", text);
            const std::string source = c.statement ? Fixed("REPLACE") + phrase + Fixed(".") + text
                                                   : Fixed("COPY LONG REPLACING") + phrase + Fixed(".");
            lexer.phraseWordCompares = 0;
            std::string got;
            for (const std::string& w : Words(source))
                if (w[0] != '{' && w.rfind("SEP_", 0) != 0) got += w + " ";
            EXPECT_EQ(got, want);
            EXPECT_TRUE(Messages().empty());
            return lexer.phraseWordCompares;
        };
        const std::uint64_t n = work(300), n4 = work(1200);
        ASSERT_GT(n, 0u);
        EXPECT_LE(n4, 5 * n) << "N: " << n << ", 4N: " << n4;
    }
}

// What a failed try of a FROM text has shown of the words after it decides
// where that text is tried next and with which of its words; the result is
// the one of trying every text at every word. Texts whose starts repeat in
// them, other phrases that match in between, words cut at commas, words on
// the next lines and in a member, texts cut by a member's end.
TEST_F(CopyReplace, FailedTriesOfALongFromTextKeepTheResult) {
    struct Case {
        const char* what;
        std::string phrases;
        std::string text;
        const char* want;
        bool cut = false;  // a comma inside a word separates words
    } const cases[] = {
        {"a start that repeats", Fixed("==A B A B C== BY ==R==."), Fixed("A B A B A B C X"), "A B R X "},
        {"one word that repeats", Fixed("==A A B== BY ==R==."), Fixed("A A A A B A A"), "A A R A A "},
        {"a shorter repeat", Fixed("==A B A C== BY ==R==."), Fixed("A B A B A C A B A"), "A B R A B A "},
        {"no repeat", Fixed("==A B C D== BY ==R==."), Fixed("A B C A B C D"), "A B C R "},
        {"another phrase in between", Fixed("==A B A C== BY ==R1== ==B A B== BY ==R2==."),
         Fixed("A B A B A C"), "A R2 A C "},
        {"another phrase inside the repeat", Fixed("==A B A B C== BY ==R1== ==A B== BY ==R2==."),
         Fixed("A B A B A B C"), "R2 R1 "},
        {"the second phrase after the first fails", Fixed("==A A A B== BY ==R1== ==A A C== BY ==R2==."),
         Fixed("A A A C A A A B"), "A R2 R1 "},
        {"across lines", Fixed("==A B A B C== BY ==R==."), Fixed("A B") + Fixed("A B") + Fixed("A B C"), "A B R "},
        {"words not cut at commas", Fixed("==A B A B C== BY ==R==."), Fixed("A,B A B A,B C"), "A,B A B A,B C "},
        {"words cut at commas", Fixed("==A B A B C== BY ==R==."), Fixed("A,B A B A,B C"), "A,B R ", true},
        {"a FROM text cut at commas", Fixed("==A,B A B C== BY ==R==."), Fixed("A B A B A B C"), "A B R ", true},
        {"a FROM text and words cut at commas", Fixed("==A B,A B C== BY ==R==."), Fixed("A,B A,B A B,C"), "A,B R ",
         true},
        {"replaced by nothing", Fixed("==A A B== BY ====."), Fixed("A A A B A"), "A A "},
        {"a literal", Fixed("==\"Q\" \"Q\" B== BY ==R==."), Fixed("\"Q\" \"Q\" \"Q\" B"), "\"Q\" R "},
    };
    for (const Case& c : cases) {
        for (const bool statement : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (statement ? ", REPLACE" : ", COPY REPLACING"));
            Member("REP.cpy", c.text);
            std::string phrases = c.phrases;
            phrases.erase(phrases.rfind('.'), 1);
            const std::string source = statement ? Fixed("REPLACE") + c.phrases + c.text
                                                 : Fixed("COPY REP REPLACING") + phrases + Fixed(".");
            ASSERT_TRUE(Open(source));
            if (c.cut) lexer.sepSpaceRequired = 0;
            std::string got;
            for (const std::string& w : ReadWords())
                if (w[0] != '{' && w.rfind("SEP_", 0) != 0) got += w + " ";
            EXPECT_EQ(got, c.want);
        }
    }
}

// Among phrases that begin with the same word, the first in order whose
// whole FROM text matches wins, whether its text is of one piece or more,
// across lines, up to a member's end, inside EXEC blocks.
TEST_F(CopyReplace, TheFirstPhraseWinsAmongThoseWithTheSameFirstWord) {
    const std::string phrases = Fixed("==A B== BY ==R1== ==A C== BY ==R2== ==A== BY ==R3==") +
                                Fixed("==A C== BY ==R4== ==A D E== BY ==R5== ==A D== BY ==R6==");
    struct Case {
        const char* what;
        std::string text;   // after the REPLACE statement, or the member's text
        const char* after;  // after the COPY statement, in the member's case
        const char* want;
        const char* wantCopy = nullptr;  // COPY REPLACING, where it differs
    } const cases[] = {
        {"one line", Fixed("A B A C A D A D E A X A"), "", "R1 R2 R3 D R3 D E R3 X R3 "},
        {"across lines", Fixed("A") + Fixed("C A") + Fixed("D") + Fixed("E A"), "", "R2 R3 D E R3 "},
        {"at the end", Fixed("X A"), "", "X R3 "},
        // The REPLACE statement acts on the text with the member in it.
        {"up to a member's end", Fixed("A"), "C A B", "R2 R1 ", "R3 C A B "},
        {"in an EXEC block", Fixed("EXEC SQL A C A D X END-EXEC"), "", "EXEC SQL R2 R3 D X END-EXEC "},
    };
    for (const Case& c : cases) {
        for (const bool statement : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (statement ? ", REPLACE" : ", COPY REPLACING"));
            Member("SAME.cpy", c.text);
            const std::string source =
                statement ? Fixed("REPLACE") + phrases + Fixed(".") + (*c.after ? Fixed("COPY SAME.") + Fixed(c.after) : c.text)
                          : Fixed("COPY SAME REPLACING") + phrases + Fixed(".") + Fixed(c.after);
            std::string got;
            for (const std::string& w : Words(source))
                if (w[0] != '{' && w.rfind("SEP_", 0) != 0) got += w + " ";
            EXPECT_EQ(got, !statement && c.wantCopy ? c.wantCopy : c.want);
        }
    }
}

// The first piece a phrase is looked up by follows the decimal point: once
// DECIMAL-POINT IS COMMA is in force, a comma inside a word no longer
// separates it, and the phrase that matched the word's pieces matches the
// whole word.
TEST_F(CopyReplace, APhraseIsFoundAfterTheDecimalPointChanges) {
    ASSERT_TRUE(Open(Fixed("REPLACE ==XX,YY== BY ==ZZ==.") + Fixed("DISPLAY XX,YY.") + Fixed("DISPLAY XX,YY.")));
    lexer.sepSpaceRequired = 0;
    V words;
    for (int guard = 0; guard < 100; ++guard) {
        ItemPtr item(lexer.GetCopylessTextWord());
        const int code = item->token->code;
        if (code == SEP_EOF) break;
        delete lexer.TakeMarkerNode(code);
        if (code == TK_CHAR_STRING) words.push_back(item->token->image.CStr());
        if (code == SEP_DOT && words.size() == 2) lexer.decimalPoint = ',';
    }
    EXPECT_EQ(words, (V{"DISPLAY", "ZZ", "DISPLAY", "ZZ"}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CopyReplace, ReplaceStatementStaysInForceAcrossMembers) {
    Member("MEM.cpy", Fixed("MOVE \"FAIL\" TO R."));
    Member("REP.cpy", Fixed("MOVE OLD TO R."));
    V words = Words(Fixed("REPLACE ==\"FAIL\"== BY ==\"PASS\"==.") + Fixed("COPY MEM.") +
                    Fixed("MOVE \"FAIL\" TO S.") + Fixed("COPY REP REPLACING ==OLD== BY ==\"FAIL\"==.") +
                    Fixed("REPLACE OFF.") + Fixed("MOVE \"FAIL\" TO T."));
    V want = {"SEP_REPLACE",
              "{STMT_REPLACE}",
              "SEP_INLINED_COPY",
              "{STMT_INLINED_COPY_BEG MEM.cpy 1}",
              "MOVE",
              "\"PASS\"",
              "TO",
              "R",
              "SEP_DOT",
              "SEP_COPY_EOF",
              "{STMT_INLINED_COPY_END MEM.cpy 1}",
              "MOVE",
              "\"PASS\"",
              "TO",
              "S",
              "SEP_DOT",
              // REPLACING first, then REPLACE on what it gave.
              "SEP_INLINED_COPY",
              "{STMT_INLINED_COPY_BEG REP.cpy 1}",
              "MOVE",
              "\"PASS\"",
              "TO",
              "R",
              "SEP_DOT",
              "SEP_COPY_EOF",
              "{STMT_INLINED_COPY_END REP.cpy 1}",
              "SEP_REPLACE",
              "{STMT_REPLACE_OFF}",
              "MOVE",
              "\"FAIL\"",
              "TO",
              "T",
              "SEP_DOT"};
    EXPECT_EQ(words, want);
    EXPECT_TRUE(Messages().empty());
    // A second REPLACE ends the first.
    EXPECT_EQ(Words(Fixed("REPLACE ==A== BY ==B==. A.") + Fixed("REPLACE ==C== BY ==D==. A C.")),
              (V{"SEP_REPLACE", "{STMT_REPLACE}", "B", "SEP_DOT", "SEP_REPLACE", "{STMT_REPLACE}", "A", "D",
                 "SEP_DOT"}));
}

TEST_F(CopyReplace, CopyOfLibrary) {
    Member("lib/MEM.cpy", Fixed("IN-LIB."));
    Member("MEM.cpy", Fixed("IN-DIR."));
    {
        ScopedEnv env("VEMLO_TEST_LIB", dir.Path("lib").c_str());
        EXPECT_EQ(Words(Fixed("COPY MEM OF VEMLO_TEST_LIB.")),
                  (V{"SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG MEM.cpy 1}", "IN-LIB", "SEP_DOT", "SEP_COPY_EOF",
                     "{STMT_INLINED_COPY_END MEM.cpy 1}"}));
        EXPECT_NE(nodes[0]->Args(2)->Image().Find("/lib/MEM.cpy"), -1);
        EXPECT_TRUE(Messages().empty());
    }
    ScopedEnv env("VEMLO_TEST_LIB", nullptr);
    nodes.clear();
    EXPECT_EQ(Words(Fixed("COPY MEM IN VEMLO_TEST_LIB.")),
              (V{"SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG MEM.cpy 1}", "IN-DIR", "SEP_DOT", "SEP_COPY_EOF",
                 "{STMT_INLINED_COPY_END MEM.cpy 1}"}));
    EXPECT_EQ(MessageTexts(),
              V{"969@1:Environment variable 'VEMLO_TEST_LIB' is not defined, so library name is ignored"});
}

TEST_F(CopyReplace, ExecSqlInclude) {
    Member("SQLMEM.cpy", Fixed("01 HOST PIC X."));
    EXPECT_EQ(Words(Fixed("EXEC SQL INCLUDE SQLMEM END-EXEC.") + Fixed("EXEC SQL SELECT END-EXEC.")),
              (V{"SEP_INLINED_COPY", "{STMT_INLINED_INCLUDE_BEG SQLMEM.cpy 1}", "01", "HOST", "PIC", "X", "SEP_DOT",
                 "SEP_COPY_EOF", "{STMT_INLINED_INCLUDE_END SQLMEM.cpy 1}", "EXEC", "SQL", "SELECT", "END-EXEC",
                 "SEP_DOT"}));
    // The period right after END-EXEC belongs to the statement.
    DovExpr* include = nodes[0].get();
    EXPECT_EQ(include->Tokens().Last()->code, SEP_DOT);
    EXPECT_EQ(include->ArgSlots(0)->tokens.First()->image, "EXEC");
    Messages().clear();
    EXPECT_EQ(Words(Fixed("EXEC SQL INCLUDE SQLCA END-EXEC")),
              (V{"SEP_UNINLINED_COPY", "{STMT_UNINLINED_INCLUDE}"}));
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(CopyReplace, ACopyOfNoWordsBetweenExecSqlAndIncludeKeepsTheInclude) {
    // Read as if the member's text stood there: the include, with the
    // COPY's words and its member's end in front of the word after it.
    Member("SQLMEM.cpy", Fixed("01 HOST PIC X."));
    Member("EMPTY.cpy", "");
    Member("NOTE.cpy", "      * just a note\n");
    const V include = {"SEP_INLINED_COPY", "{STMT_INLINED_INCLUDE_BEG SQLMEM.cpy 1}", "01", "HOST", "PIC", "X",
                       "SEP_DOT", "SEP_COPY_EOF", "{STMT_INLINED_INCLUDE_END SQLMEM.cpy 1}", "NEXT", "SEP_DOT"};
    const std::string copies[] = {"COPY EMPTY.", "COPY NOTE.", "COPY ABSENT."};
    for (const std::string& copy : copies) {
        for (int at = 0; at < 2; ++at) {
            nodes.clear();
            Messages().clear();
            const std::string source = at == 0 ? Fixed("EXEC") + Fixed(copy) + Fixed("SQL INCLUDE SQLMEM END-EXEC.")
                                               : Fixed("EXEC SQL") + Fixed(copy) + Fixed("INCLUDE SQLMEM END-EXEC.");
            EXPECT_EQ(Words(source + Fixed("NEXT.")), include) << source;
            ASSERT_FALSE(nodes.empty());
            // Every word stays in the tree, in reading order.
            std::string text;
            for (const DovToken* t : nodes[0]->ArgSlots(0)->tokens)
                if (t->code == TK_CHAR_STRING || t->code == TK_COPY || t->code == SEP_COPY_EOF)
                    text += (t->code == SEP_COPY_EOF ? std::string("<end>") : std::string(t->image.CStr())) + " ";
            const bool absent = copy == "COPY ABSENT.";
            const std::string name = copy.substr(5, copy.size() - 6);
            const std::string cut = "COPY " + name + " " + (absent ? "" : "<end> ");
            EXPECT_EQ(text, at == 0 ? "EXEC " + cut + "SQL INCLUDE " : "EXEC SQL " + cut + "INCLUDE ") << source;
            EXPECT_EQ(Messages().size(), absent ? 1u : 0u) << source;
        }
    }
    // Several members, the last between SQL and INCLUDE.
    nodes.clear();
    EXPECT_EQ(Words(Fixed("EXEC") + Fixed("COPY EMPTY.") + Fixed("COPY NOTE.") + Fixed("SQL") + Fixed("COPY EMPTY.") +
                    Fixed("INCLUDE SQLMEM END-EXEC.") + Fixed("NEXT.")),
              include);
    // Any other EXEC goes on as it was read, the COPY a marker of its own.
    Member("SQLWORD.cpy", Fixed("SQL"));
    nodes.clear();
    EXPECT_EQ(Words(Fixed("EXEC") + Fixed("COPY EMPTY.") + Fixed("SQL SELECT END-EXEC.")),
              (V{"EXEC", "SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG EMPTY.cpy 1}", "SEP_COPY_EOF",
                 "{STMT_INLINED_COPY_END EMPTY.cpy 1}", "SQL", "SELECT", "END-EXEC", "SEP_DOT"}));
    nodes.clear();
    EXPECT_EQ(Words(Fixed("EXEC") + Fixed("COPY EMPTY.") + Fixed("SQL") + Fixed("COPY NOTE.") + Fixed("SELECT END-EXEC.")),
              (V{"EXEC", "SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG EMPTY.cpy 1}", "SEP_COPY_EOF",
                 "{STMT_INLINED_COPY_END EMPTY.cpy 1}", "SQL", "SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG NOTE.cpy 1}",
                 "SEP_COPY_EOF", "{STMT_INLINED_COPY_END NOTE.cpy 1}", "SELECT", "END-EXEC", "SEP_DOT"}));
}

TEST_F(CopyReplace, AnIncludeReadsAsItsWordsPastedInWhateverFilesTheyComeFrom) {
    // Each word of EXEC SQL INCLUDE member END-EXEC may come from a member,
    // and a COPY of no words may stand between any two: the include reads
    // as the program with the members' text pasted in, and the words of the
    // COPY statements and of the ends of members read inside it go into the
    // include's words, in reading order.
    Member("SQLMEM.cpy", Fixed("01 HOST PIC X."));
    Member("EMPTY.cpy", "");
    for (const char* word : {"EXEC", "SQL", "INCLUDE", "SQLMEM"})
        Member(std::string("W") + word + ".cpy", Fixed(word));
    struct Case {
        std::string source;  // up to the include's period
        std::string words;   // the include's words, a member's end as <end>
        V before;            // what is delivered in front of the include
    };
    const Case cases[] = {
        // The member's end between EXEC and SQL, its begin in front.
        {Fixed("COPY WEXEC.") + Fixed("SQL INCLUDE SQLMEM END-EXEC."), "EXEC <end> SQL INCLUDE SQLMEM END-EXEC",
         {"SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG WEXEC.cpy 1}"}},
        // A whole member inside the include.
        {Fixed("EXEC") + Fixed("COPY WSQL.") + Fixed("INCLUDE SQLMEM END-EXEC."),
         "EXEC COPY WSQL SQL <end> INCLUDE SQLMEM END-EXEC", {}},
        {Fixed("EXEC SQL") + Fixed("COPY WINCLUDE.") + Fixed("SQLMEM END-EXEC."),
         "EXEC SQL COPY WINCLUDE INCLUDE <end> SQLMEM END-EXEC", {}},
        {Fixed("EXEC SQL INCLUDE") + Fixed("COPY WSQLMEM.") + Fixed("END-EXEC."),
         "EXEC SQL INCLUDE COPY WSQLMEM SQLMEM <end> END-EXEC", {}},
        // A COPY of no words after INCLUDE, inline or on its own line.
        {Fixed("EXEC SQL INCLUDE COPY EMPTY. SQLMEM END-EXEC."),
         "EXEC SQL INCLUDE COPY EMPTY <end> SQLMEM END-EXEC", {}},
        {Fixed("EXEC SQL INCLUDE SQLMEM") + Fixed("COPY EMPTY.") + Fixed("END-EXEC."),
         "EXEC SQL INCLUDE SQLMEM COPY EMPTY <end> END-EXEC", {}},
    };
    const V include = {"SEP_INLINED_COPY", "{STMT_INLINED_INCLUDE_BEG SQLMEM.cpy 1}", "01", "HOST", "PIC", "X",
                       "SEP_DOT", "SEP_COPY_EOF", "{STMT_INLINED_INCLUDE_END SQLMEM.cpy 1}", "NEXT", "SEP_DOT"};
    for (const Case& c : cases) {
        nodes.clear();
        Messages().clear();
        V want = c.before;
        want.insert(want.end(), include.begin(), include.end());
        EXPECT_EQ(Words(c.source + Fixed("NEXT.")), want) << c.source;
        EXPECT_TRUE(Messages().empty()) << c.source;
        const DovExpr* node = nullptr;
        for (const auto& n : nodes)
            if (n->Oper() == STMT_INLINED_INCLUDE_BEG) node = n.get();
        ASSERT_NE(node, nullptr) << c.source;
        std::string text;
        DovTokenList words;
        DovGatherTokens(const_cast<DovExpr*>(node), &words);
        for (const DovToken* t : words) {
            if (t->code == SEP_COPY_EOF) text += " <end>";
            if (t->code == TK_CHAR_STRING || t->code == TK_COPY) text += " " + std::string(t->image.CStr());
        }
        EXPECT_EQ(text, " " + c.words) << c.source;
    }
}

TEST_F(CopyReplace, IncludeMemberComesBeforeWhatFollowsEndExec) {
    // What follows END-EXEC belongs to the including file and comes after
    // the member, also the end of that file.
    Member("SQLMEM.cpy", Fixed("01 HOST PIC X."));
    const V member = {"SEP_INLINED_COPY", "{STMT_INLINED_INCLUDE_BEG SQLMEM.cpy 1}", "01", "HOST", "PIC", "X",
                      "SEP_DOT", "SEP_COPY_EOF", "{STMT_INLINED_INCLUDE_END SQLMEM.cpy 1}"};
    V want = member;
    EXPECT_EQ(Words(Fixed("EXEC SQL INCLUDE SQLMEM END-EXEC")), want);
    want.push_back("NEXT");
    EXPECT_EQ(Words(Fixed("EXEC SQL INCLUDE SQLMEM END-EXEC") + Fixed("NEXT")), want);
    want = member;
    want.insert(want.end(), {"SEP_LEFT_PAR", "NEXT"});
    EXPECT_EQ(Words(Fixed("EXEC SQL INCLUDE SQLMEM END-EXEC(NEXT")), want);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CopyReplace, IncLines) {
    Member("INCMEM.cpy", Fixed("INCLUDED."));
    EXPECT_EQ(Words(Fixed("A.") + "-INC INCMEM\n" + Fixed("B.")),
              (V{"A", "SEP_DOT", "SEP_COPY_INC", "{STMT_INLINED_COPY_BEG INCMEM.cpy 1}", "INCLUDED", "SEP_DOT",
                 "SEP_COPY_EOF", "{STMT_INLINED_COPY_END INCMEM.cpy 1}", "B", "SEP_DOT"}));
    EXPECT_EQ(Words(Fixed("A.") + "-INC ABSENT\n" + Fixed("B.")),
              (V{"A", "SEP_DOT", "SEP_UNINLINED_COPY", "{STMT_UNINLINED_COPY}", "B", "SEP_DOT"}));
}

TEST_F(CopyReplace, BadStatementsAreReportedAndLexingGoesOn) {
    Member("MEM.cpy", Fixed("M."));
    struct Case {
        std::string source;
        V words;
        std::string message;
    };
    const Case cases[] = {
        {Fixed("COPY MEM REPLACING A C. NEXT."), {"C", "SEP_DOT", "NEXT", "SEP_DOT"},
         "970@1:We expect word BY after text-1 in COPY statement"},
        {Fixed("COPY MEM") + Fixed("MOVE X TO Y."), {"MOVE", "X", "TO", "Y", "SEP_DOT"},
         "970@2:COPY statement should be ended with separator period. Ignored."},
        {Fixed("COPY MEM COPY REPLACING A BY B. NEXT."),
         {"SEP_INLINED_COPY", "{STMT_INLINED_COPY_BEG MEM.cpy 1}", "M", "SEP_DOT", "SEP_COPY_EOF",
          "{STMT_INLINED_COPY_END MEM.cpy 1}", "NEXT", "SEP_DOT"},
         "970@1:COPY statement embedded within a COPY statement. Ignored."},
        {Fixed("COPY . NEXT."), {"NEXT", "SEP_DOT"}, "970@1:We expect file name after COPY word. Ignored"},
        {Fixed("COPY MEM OF . NEXT."), {"NEXT", "SEP_DOT"},
         "970@1:Expect library name after OF/IN word in COPY statement"},
        {Fixed("REPLACE OFF NEXT."), {"NEXT", "SEP_DOT"},
         "970@1:REPLACE OFF statement should be ended with separator period. Ignored."},
        {Fixed("REPLACE ==A== C. A."), {"C", "SEP_DOT", "A", "SEP_DOT"},
         "970@1:We expect word BY after text-1 in REPLACE statement"},
        {Fixed("REPLACE ==== BY ==B==. A."), {"A", "SEP_DOT"}, "970@1:The text after REPLACE keyword cannot be empty"},
        {Fixed("REPLACE ==A"), {}, "970@1:End-of-file in pseudo-text"},
        {Fixed("EXEC SQL INCLUDE . NEXT."), {"NEXT", "SEP_DOT"},
         "970@1:We expect file name after EXEC SQL INCLUDE. Ignored"},
        {Fixed("EXEC SQL INCLUDE MEM NEXT."), {"NEXT", "SEP_DOT"},
         "970@1:We expect END-EXEC after file name in EXEC SQL INCLUDE. Ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Messages().clear();
        EXPECT_EQ(Words(c.source), c.words);
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(MessageTexts()[0], c.message);
    }
}

TEST_F(CopyReplace, DroppedStatementKeepsItsWordsForTheNextToken) {
    ASSERT_TRUE(Open(Fixed("COPY MEM") + Fixed("MOVE X.")));
    ItemPtr move(lexer.GetCopylessTextWord());
    EXPECT_EQ(Describe(move->token), "TK_CHAR_STRING MOVE");
    EXPECT_EQ(Kept(*move), (V{"TK_COPY COPY", "SEP_SPACE", "TK_CHAR_STRING MEM", "SEP_SPACE"}));
}

// The NIST programs of COPY REPLACING and REPLACE say in their comments what
// each test expects of the text that reaches the compiler.
class NistCopyReplace : public CopyReplace {
protected:
    // The words of a program, blank-separated, with separators spelled.
    std::string Program(const char* name) {
        auto root = vemlo_test::CorpusDir();
        UseFolder((*root / "nist-copy").string());
        lexer.copySuffixes = VStringArray(2);
        lexer.copySuffixes.items[lexer.copySuffixes.count++] = ".CPY";
        lexer.dials = DovNoDials();
        DovDialsAdd(lexer.dials, DIAL_ANSI85);
        lexer.Reset();
        std::string text;
        if (lexer.SetInput((*root / "nist" / name).c_str()) != 0) return "(cannot open)";
        for (int guard = 0; guard < 1000000; ++guard) {
            ItemPtr item(lexer.GetCopylessTextWord());
            const int code = item->token->code;
            if (code == SEP_EOF) break;
            delete lexer.TakeMarkerNode(code);
            std::string w = code == TK_CHAR_STRING || code == TK_NONNUM_LIT ? item->token->image.CStr()
                            : code == SEP_DOT                                 ? "."
                            : code == SEP_LEFT_PAR                            ? "("
                            : code == SEP_RIGHT_PAR                           ? ")"
                            : code == SEP_INLINED_COPY                        ? "<<"
                            : code == SEP_COPY_EOF                            ? ">>"
                            : code == SEP_UNINLINED_COPY                      ? "<COPY?>"
                                                                              : Describe(item->token);
            text += w + " ";
        }
        lexer.CloseInput();
        return text;
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(NistCopyReplace, ProgramsSeeTheTextTheirCommentsExpect) {
    VEMLO_REQUIRE_CORPUS();
    std::string sm206 = Program("SM206A.CBL");
    // KP001: PERFORM FAIL. replaced by nothing.
    EXPECT_TRUE(Has(sm206, "<< PST-TEST-001 . MOVE \"PSEUDO-TEXT\" TO FEATURE . MOVE \"PST-TEST-001\" TO PAR-NAME "
                           "PERFORM PASS . PST-WRITE-001 . PERFORM PRINT-DETAIL . >>"));
    // KP003: +00001 becomes +2, the word 1 becomes -3.
    EXPECT_TRUE(Has(sm206, "ADD +2 TO WRK-DS-09V00-901 . SUBTRACT -3 FROM"));
    // KP004: the continued word HOWEVER belongs to the pseudo-text.
    EXPECT_TRUE(Has(sm206, "ADD 5 TO WRK-DS-09V00-901 . MOVE +2 TO WRK-DS-09V00-902 ."));
    EXPECT_TRUE(Has(sm206, "PERFORM DE-LETE ."));
    // KP005: replacement text is not replaced again.
    EXPECT_TRUE(Has(sm206, "<< MOVE 5 TO WRK-DS-09V00-901 . >>"));
    // KP006: the continued number 001005 is one word and matches neither.
    EXPECT_TRUE(Has(sm206, "<< ADD 001005 TO WRK-DS-09V00-901 . >>"));
    // KP007: the comment inside the text does not stop the match.
    EXPECT_TRUE(Has(sm206, "<< PERFORM PASS . >>"));
    // KP009: "G" replaced by "T".
    EXPECT_TRUE(Has(sm206, "<< IF WRK-XN-00001 = \"T\" >>"));

    std::string sm208 = Program("SM208A.CBL");
    // REPLACE in force across the member KK208A.
    EXPECT_TRUE(Has(sm208, "<< MOVE \"PASS\" TO P-OR-F . >>"));
    EXPECT_FALSE(Has(sm208, "<< MOVE \"FAIL\""));

    std::string sm401 = Program("SM401M.CBL");
    EXPECT_TRUE(Has(sm401, "<< DISPLAY \"COW SHEEP PIG HORSE LAMB DOG CAT \" . >>"));

    for (const char* name : {"SM201A.CBL", "SM203A.CBL", "SM205A.CBL", "SM207A.CBL"}) {
        SCOPED_TRACE(name);
        Messages().clear();
        std::string text = Program(name);
        EXPECT_FALSE(Has(text, "<COPY?>"));
        for (const auto& m : Messages()) EXPECT_LT(m.severity, MSG_ERR) << m.text;
    }
}

}  // namespace
