// COPY statements where real programs place them inside the procedure
// division: between the words of one statement, between WHEN phrases, in a
// sentence after a statement. The program reads as it would with each
// member's text pasted in place of its COPY statement: the same statements,
// scopes and phrases, no message the pasted program does not give, an
// error where the pasted program has it, in the file its token comes from.
// A member whose begin and end both stand between statements is a COPY
// statement, whatever its first word; any other member is text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/grammar/grammar_fixture.h"
#include "tests/lexer/temp_dir.h"
#include "tests/support/tree_shape.h"
#include "tree/walk.h"

using vemlo_grammar_test::FindAll;
using vemlo_grammar_test::FindFirst;
using vemlo_grammar_test::GrammarRun;

namespace {

using Members = std::map<std::string, std::string>;

// A fixed-format program: a file INFILE, data, then the procedure division
// with paragraphs P1 (whose sentences are `body`) and P2.
std::string Program(const std::string& body) {
    return "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. PROG.\n       ENVIRONMENT DIVISION.\n"
           "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
           "           SELECT INFILE ASSIGN TO \"X\" ORGANIZATION INDEXED\n"
           "               ACCESS DYNAMIC RECORD KEY RK.\n       DATA DIVISION.\n       FILE SECTION.\n"
           "       FD  INFILE.\n       01  REC.\n           05  RK PIC X.\n       WORKING-STORAGE SECTION.\n"
           "       01  X PIC 9.\n       01  Y PIC 9.\n       01  A PIC 9.\n       01  I PIC 9.\n"
           "       01  TB.\n           05  T PIC 9 OCCURS 5.\n       PROCEDURE DIVISION.\n       P1.\n" +
           body + "       P2.\n           EXIT.\n";
}

// `text` with every line "           COPY NAME." replaced by the member's
// lines (members nested in members too); "COPY NAME REPLACING ==A== BY ==B==."
// replaces each A of the member's text by B.
std::string Pasted(const std::string& text, const Members& members) {
    std::string out;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size() - 1;
        const std::string line = text.substr(from, end - from + 1);
        from = end + 1;
        const std::size_t copy = line.find("COPY ");
        if (copy == std::string::npos || line.find_first_not_of(' ') != copy) {
            out += line;
            continue;
        }
        std::string name = line.substr(copy + 5, line.find('.', copy) - copy - 5);
        // A comma or semicolon before the period separates as a blank does.
        name.erase(name.find_last_not_of(" ,;") + 1);
        std::string member;
        if (const std::size_t replacing = name.find(" REPLACING =="); replacing != std::string::npos) {
            const std::size_t by = name.find("== BY ==", replacing);
            const std::string from = name.substr(replacing + 13, by - replacing - 13);
            const std::string to = name.substr(by + 8, name.rfind("==") - by - 8);
            member = members.at(name.substr(0, replacing));
            for (std::size_t at = member.find(from); at != std::string::npos; at = member.find(from, at + to.size()))
                member.replace(at, from.size(), to);
        } else {
            member = members.at(name);
        }
        out += Pasted(member, members);
    }
    return out;
}

std::vector<std::string> MarkerNodes(DovExpr* root);

class CopyMembers : public ::testing::Test {
protected:
    // Parses `body` (the sentences of P1) with `members` under `dialect`.
    // `entries` go at the end of WORKING-STORAGE.
    int Parse(GrammarRun& run, const std::string& body, const Members& members, int dialect = DIAL_ANSI85,
              int secondary = 0, const std::string& entries = std::string()) {
        if (dialect != DIAL_ANSI85 || secondary) run.UseDialects(dialect, secondary);
        Provide(run, members);
        std::string text = Program(body);
        text.insert(text.find("       PROCEDURE DIVISION.\n"), entries);
        return run.ParseText(text);
    }
    // Writes `members` where `run` finds them.
    void Provide(GrammarRun& run, const Members& members) {
        for (const auto& [name, text] : members) dir_.Write(name + ".cpy", text);
        run.parser().copyDirs.Append(dir_.Path().c_str());
        run.parser().copySuffixes.Append(".cpy");
    }
    // Reads `text` with `members` under `dialect`.
    int ParseCut(GrammarRun& run, const std::string& text, const Members& members, int dialect) {
        if (dialect != DIAL_ANSI85) run.UseDialects(dialect);
        Provide(run, members);
        return run.ParseText(text);
    }
    // Reads `text` with the text of `members` pasted in, under `dialect`.
    static int ParsePasted(GrammarRun& run, const std::string& text, const Members& members, int dialect) {
        if (dialect != DIAL_ANSI85) run.UseDialects(dialect);
        return run.ParseText(Pasted(text, members));
    }
    // Reads `text` (which carries a syntax error) with `members` in ANSI85,
    // VSII and MF, and with the members' text pasted in: the first is read
    // (status below 3) with every token in its place and gives the messages
    // the second gives; `compare` checks the two trees further.
    template <class Compare>
    void ExpectReadAsPastedWithError(const std::string& text, const Members& members, const Compare& compare) {
        for (const int dialect : {DIAL_ANSI85, DIAL_VSII, DIAL_MF}) {
            SCOPED_TRACE(dialect);
            GrammarRun run;
            EXPECT_LT(ParseCut(run, text, members, dialect), 3) << run.MessageText();
            EXPECT_EQ(run.TokenDifference(), "");
            GrammarRun pasted;
            ParsePasted(pasted, text, members, dialect);
            EXPECT_GT(pasted.SyntaxErrors(), 0);
            EXPECT_EQ(run.Messages(), pasted.Messages());
            compare(run.root(), pasted.root());
        }
    }
    // Reads `text` (which carries a syntax error) with `members` in ANSI85,
    // VSII and MF: it is read (status below 3) with every token in its place,
    // its marker nodes are `markers`, and it gives as many messages and error
    // nodes as the program with the members pasted in.
    void ExpectMarkersAndErrorsAsPasted(const std::string& text, const Members& members,
                                        const std::vector<std::string>& markers) {
        for (const int dialect : {DIAL_ANSI85, DIAL_VSII, DIAL_MF}) {
            SCOPED_TRACE(dialect);
            std::size_t messages = 0;
            std::size_t errors = 0;
            {
                GrammarRun run;
                EXPECT_LT(ParseCut(run, text, members, dialect), 3) << run.MessageText();
                messages = run.Messages().size();
                errors = FindAll(run.root(), STMT__SYNTAX_ERROR).size();
                EXPECT_EQ(MarkerNodes(run.root()), markers);
                EXPECT_EQ(run.TokenDifference(), "");
            }
            GrammarRun pasted;
            ParsePasted(pasted, text, members, dialect);
            EXPECT_GT(pasted.SyntaxErrors(), 0);
            EXPECT_EQ(messages, pasted.Messages().size()) << pasted.MessageText();
            EXPECT_EQ(errors, FindAll(pasted.root(), STMT__SYNTAX_ERROR).size());
        }
    }
    vemlo_test::TempDir dir_;
};

// Valid programs with a member that begins or ends inside a statement: the
// tree is the pasted program's, no marker node stands in it, and every token
// is in its place.
TEST_F(CopyMembers, AMemberInsideAStatementReadsAsItsTextPastedIn) {
    struct Case {
        const char* what;
        Members members;
        std::string body;
        int dialect = DIAL_ANSI85;
    } const cases[] = {
        {"a member's READ that the program goes on with",
         {{"MREAD", "           READ INFILE\n"}},
         "           COPY MREAD.\n               END MOVE 1 TO X END-READ.\n"},
        {"the same after a statement of the sentence",
         {{"MREAD", "           READ INFILE\n"}},
         "           MOVE 0 TO X\n           COPY MREAD.\n               END MOVE 1 TO X END-READ.\n"},
        {"END-CALL", {{"MCALL", "           CALL \"SUB\" USING X\n"}}, "           COPY MCALL.\n           END-CALL.\n"},
        {"END-ADD", {{"MADD", "           ADD 1 TO X\n"}},
         "           MOVE 0 TO Y\n           COPY MADD.\n           END-ADD.\n"},
        {"END-COMPUTE", {{"MCOMP", "           COMPUTE X = 1\n"}},
         "           MOVE 0 TO Y\n           COPY MCOMP.\n           END-COMPUTE.\n"},
        {"FROM", {{"MSUB", "           SUBTRACT 1\n"}}, "           MOVE 0 TO Y\n           COPY MSUB.\n           FROM X.\n"},
        {"THRU", {{"MPERF", "           PERFORM P1\n"}}, "           MOVE 0 TO Y\n           COPY MPERF.\n           THRU P2.\n"},
        {"a further operand", {{"MMOVE", "           MOVE 1 TO X\n"}},
         "           MOVE 0 TO Y\n           COPY MMOVE.\n              Y.\n"},
        {"a subscript", {{"MMOVE", "           MOVE 1 TO T\n"}}, "           COPY MMOVE.\n              (I).\n"},
        {"an empty member", {{"EMPTY", ""}},
         "           PERFORM\n           COPY EMPTY.\n              UNTIL X = 1\n              MOVE 1 TO X\n"
         "           END-PERFORM.\n"},
        {"a member of comments only", {{"NOTES", "      * NOTHING BUT A COMMENT\n"}},
         "           PERFORM\n           COPY NOTES.\n              UNTIL X = 1\n              MOVE 1 TO X\n"
         "           END-PERFORM.\n"},
        {"a member of comments only nested at the end of another member",
         {{"NOTES", "      * NOTHING BUT A COMMENT\n"}, {"MPERF", "           PERFORM\n           COPY NOTES.\n"}},
         "           MOVE 0 TO Y\n           COPY MPERF.\n              UNTIL X = 1\n              MOVE 1 TO X\n"
         "           END-PERFORM.\n"},
        {"inside parentheses", {{"MSUBS", "           MOVE T ( I\n"}}, "           COPY MSUBS.\n              ) TO A.\n"},
        {"between NOT ON and SIZE ERROR",
         {{"MNOT", "           ADD 1 TO X ON SIZE ERROR MOVE 1 TO Y\n              NOT ON\n"}},
         "           COPY MNOT.\n              SIZE ERROR MOVE 2 TO Y.\n"},
        {"between NEXT and SENTENCE", {{"MNEXT", "           IF X = 1 NEXT\n"}},
         "           MOVE 0 TO Y\n           COPY MNEXT.\n              SENTENCE.\n"},
        {"between EXIT and PERFORM", {{"MEXIT", "           PERFORM UNTIL X = 1 EXIT\n"}},
         "           COPY MEXIT.\n              PERFORM END-PERFORM.\n", DIAL_MF},
        {"a further operand after a COPY whose period follows a semicolon",
         {{"MMOVE", "           MOVE 1 TO X\n"}}, "           MOVE 0 TO Y\n           COPY MMOVE;.\n              Y.\n",
         DIAL_MF},
        {"a further operand after a COPY REPLACING whose period follows a comma",
         {{"MMOVE", "           MOVE 1 TO X\n"}},
         "           MOVE 0 TO Y\n           COPY MMOVE REPLACING ==1== BY ==2==,.\n              Y.\n", DIAL_MF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrammarRun pasted;
        Parse(pasted, Pasted(c.body, c.members), {}, c.dialect);
        ASSERT_EQ(pasted.SyntaxErrors(), 0) << pasted.MessageText();
        GrammarRun run;
        Parse(run, c.body, c.members, c.dialect);
        EXPECT_EQ(run.Messages(), pasted.Messages());
        EXPECT_EQ(vemlo_test::ShapeDifference(vemlo_test::TreeShape(pasted.root()),
                                              vemlo_test::PastedTreeShape(run.root())),
                  "");
        EXPECT_TRUE(FindAll(run.root(), STMT_INLINED_COPY_BEG).empty());
        EXPECT_TRUE(FindAll(run.root(), STMT_INLINED_COPY_END).empty());
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

// A member that ends between EXEC and the subsystem's word of a block whose
// text the parser does not read: the member's end goes into the block's
// text, and its begin with it, wherever the grammar had placed the begin
// (the tokens the block's text takes are no tokens the grammar reads).
TEST_F(CopyMembers, AMemberEndingInsideTheTextOfAnExecBlockLeavesNoNode) {
    struct Case {
        const char* what;
        Members members;
        std::string body;
    } const cases[] = {
        {"at a sentence's start",
         {{"MEXEC", "           EXEC\n"}},
         "           COPY MEXEC.\n           DLI GU USING PCB(1) INTO(X) END-EXEC\n           MOVE 1 TO X.\n"},
        {"the same after a statement of the sentence",
         {{"MEXEC", "           EXEC\n"}},
         "           MOVE 0 TO Y\n           COPY MEXEC.\n           DLI GU USING PCB(1) INTO(X) END-EXEC.\n"},
        {"the same after a sentence", {{"MEXEC", "           EXEC\n"}},
         "           MOVE 0 TO Y.\n           COPY MEXEC.\n           DLI GU INTO(X) END-EXEC\n           MOVE 1 TO X.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrammarRun pasted;
        Parse(pasted, Pasted(c.body, c.members), {});
        ASSERT_EQ(pasted.SyntaxErrors(), 0) << pasted.MessageText();
        GrammarRun run;
        Parse(run, c.body, c.members);
        EXPECT_EQ(run.Messages(), pasted.Messages());
        EXPECT_EQ(vemlo_test::ShapeDifference(vemlo_test::TreeShape(pasted.root()),
                                              vemlo_test::PastedTreeShape(run.root())),
                  "");
        EXPECT_TRUE(FindAll(run.root(), STMT_INLINED_COPY_BEG).empty());
        EXPECT_TRUE(FindAll(run.root(), STMT_INLINED_COPY_END).empty());
    }
}

// A member that goes on with the WHEN phrases of a block: the block keeps
// its three phrases and the statement they share.
TEST_F(CopyMembers, AMemberBetweenWhenPhrasesLeavesOneWhenBlock) {
    GrammarRun run;
    Parse(run,
          "           EVALUATE X\n           WHEN 1\n           COPY WHENS.\n           WHEN 3 DISPLAY 'A'\n"
          "           END-EVALUATE.\n",
          {{"WHENS", "           WHEN 2\n"}});
    EXPECT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
    const std::vector<DovExpr*> blocks = FindAll(run.root(), EX_EVAL_WHEN_BLOCK);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(FindAll(blocks[0], EX_EVAL_WHEN_PHRASE).size(), 3u);
    EXPECT_EQ(FindAll(blocks[0], STMT_DISPLAY).size(), 1u);
    EXPECT_TRUE(FindAll(run.root(), STMT_INLINED_COPY_BEG).empty());
    EXPECT_EQ(run.TokenDifference(), "");
}

// The operation codes of the statement list that holds `node`.
std::vector<int> ListAround(const DovExpr* node) {
    std::vector<int> ops;
    const DovExpr* list = node ? node->Parent() : nullptr;
    for (int i = 0; list && i < list->NumArgs(); ++i) ops.push_back(list->Args(i) ? list->Args(i)->Oper() : 0);
    return ops;
}

// A member of whole statements after a statement of the sentence is a COPY
// statement, its begin and end nodes statements of the sentence, whatever
// word it starts with (verbs the grammar reads through a keyword pair too).
TEST_F(CopyMembers, AMemberOfWholeStatementsIsACopyStatementWhateverItsFirstWord) {
    struct Case {
        const char* member;
        int dialect;
        int statement;  // the member's statement
        int secondary = 0;
    } const cases[] = {
        {"           COMMIT\n", DIAL_ANSI85, STMT_COMMIT, DIAL_IDMS},
        {"           ROLLBACK\n", DIAL_ANSI85, STMT_ROLLBACK, DIAL_IDMS},
        {"           UNLOCK INFILE\n", DIAL_MF, STMT_UNLOCK},
        {"           NEXT SENTENCE\n", DIAL_ANSI85, STMT_NEXT_SENTENCE},
        {"           CHAIN \"PROG\" USING X\n", DIAL_MF, STMT_CHAIN},
        {"           ENTER COBOL\n", DIAL_ANSI85, 0},
        {"           INVOKE X \"NEW\"\n", DIAL_MF, STMT_INVOKE},
        {"           READY TRACE\n", DIAL_VSII, STMT_READY_TRACE},
        {"           RESET TRACE\n", DIAL_VSII, STMT_RESET_TRACE},
        {"           SERVICE RELOAD X\n", DIAL_VSII, STMT_SERVICE_RELOAD},
        {"           UNDELETE INFILE\n", DIAL_FSC, STMT_UNDELETE},
        {"           MOVE 1 TO Y\n           UNLOCK INFILE\n", DIAL_MF, STMT_UNLOCK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        GrammarRun run;
        Parse(run, "           MOVE 1 TO X\n           COPY MEMB.\n           STOP RUN.\n", {{"MEMB", c.member}},
              c.dialect, c.secondary);
        EXPECT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
        const DovExpr* begin = FindFirst(run.root(), STMT_INLINED_COPY_BEG);
        const DovExpr* end = FindFirst(run.root(), STMT_INLINED_COPY_END);
        ASSERT_NE(begin, nullptr);
        ASSERT_NE(end, nullptr);
        std::vector<int> expected = {STMT_MOVE, STMT_INLINED_COPY_BEG};
        if (std::string(c.member).find("MOVE") != std::string::npos) expected.push_back(STMT_MOVE);
        if (c.statement) expected.push_back(c.statement);
        expected.insert(expected.end(), {STMT_INLINED_COPY_END, STMT_STOP});
        EXPECT_EQ(ListAround(begin), expected);
        EXPECT_EQ(begin->Parent(), end->Parent());
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

// A COPY statement between the two words of a header that ends the
// procedure division (END / PROGRAM, the next program's IDENTIFICATION /
// DIVISION): the sentence before it takes no marker any more, and the
// statement's words and its member's stand in the text of the header, each
// kept. So are those of a member of comments only, or of none, after the
// last END PROGRAM, at the end of the file, and of a member there that holds
// an END PROGRAM that ends no program (kept with the end of the file, an
// error) and copies a member after it: they stay in the order read.
TEST_F(CopyMembers, AMemberInsideAHeaderThatEndsTheProcedureDivisionKeepsEveryWord) {
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n"
                             "           STOP RUN.\n";
    const std::string program = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. S.\n       PROCEDURE DIVISION.\n"
                                "           STOP RUN.\n       END PROGRAM S.\n";
    struct Case {
        const char* what;
        std::string text;
        std::string member;
        int status = 0;
    } const cases[] = {
        {"END PROGRAM", head + "       END\n           COPY CUT.\n", "       PROGRAM T.\n"},
        {"a member of comments only after END PROGRAM", head + "       END PROGRAM T.\n           COPY CUT.\n",
         "      * ONLY A COMMENT\n"},
        {"an empty member after END PROGRAM", head + "       END PROGRAM T.\n           COPY CUT.\n", ""},
        {"the IDENTIFICATION DIVISION of a contained program",
         head + "       IDENTIFICATION\n           COPY CUT.\n                     . T2.\n"
                "       PROCEDURE DIVISION.\n           STOP RUN.\n       END PROGRAM T2.\n       END PROGRAM T.\n",
         "                      DIVISION.\n       PROGRAM-ID\n"},
        // A member that ends with such a header and a member of comments
        // nested after it: the look past the outer member's begin reads
        // the nested one before the division has ended.
        {"the IDENTIFICATION DIVISION of a contained program, a member nested after it",
         head + "           COPY CUT.\n                     . PROGRAM-ID. T2.\n"
                "       PROCEDURE DIVISION.\n           STOP RUN.\n       END PROGRAM T2.\n       END PROGRAM T.\n",
         "       IDENTIFICATION DIVISION\n           COPY NOTES.\n"},
        {"END PROGRAM, a member nested after it",
         head + "           COPY CUT.\n                     . \n",
         "       END PROGRAM T\n           COPY NOTES.\n"},
        {"an END PROGRAM that ends no program after END PROGRAM, an empty member nested after it",
         head + "       END PROGRAM T.\n       COPY CUT.\n", "       END PROGRAM T.\n       COPY EMPTY.\n", 2},
        {"an END PROGRAM that ends no program after END PROGRAM, with REPLACING, a member nested after it",
         head + "       END PROGRAM T.\n       COPY CUT REPLACING ==T== BY ==T==.\n",
         "       END PROGRAM T.\n       COPY NOTES.\n", 2},
        {"a whole program and an END PROGRAM that ends no program after END PROGRAM, a member nested after it",
         head + "       END PROGRAM T.\n       COPY CUT.\n", program + "       END PROGRAM T.\n       COPY EMPTY.\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vemlo_test::TempDir dir;
        dir.Write("CUT.cpy", c.member);
        dir.Write("NOTES.cpy", "      * NOTHING BUT A COMMENT\n");
        dir.Write("EMPTY.cpy", "");
        GrammarRun run;
        run.parser().copyDirs.Append(dir.Path().c_str());
        run.parser().copySuffixes.Append(".cpy");
        EXPECT_EQ(run.ParseText(c.text), c.status) << run.MessageText();
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

// Many members of whole statements in one sentence, each after a statement:
// every begin and end is a statement of the sentence, and putting them there
// moves each statement and token once, not once for every marker in front of
// it. The work for four times the members is about four times the work.
TEST_F(CopyMembers, TheMarkersOfOneSentenceTakeTheirPlacesInWorkInProportionToTheirNumber) {
    auto work = [this](std::size_t count) -> std::uint64_t {
        std::string body;
        for (std::size_t i = 0; i < count; ++i) body += "           MOVE 1 TO X\n           COPY MMOVE.\n";
        body += "           .\n";
        GrammarRun run;
        Parse(run, body, {{"MMOVE", "           MOVE 2 TO Y\n"}});
        EXPECT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
        const std::vector<DovExpr*> begins = FindAll(run.root(), STMT_INLINED_COPY_BEG);
        EXPECT_EQ(begins.size(), count);
        EXPECT_EQ(FindAll(run.root(), STMT_INLINED_COPY_END).size(), count);
        if (!begins.empty()) {
            EXPECT_EQ(ListAround(begins[0]).size(), 4 * count);
        }
        EXPECT_EQ(run.TokenDifference(), "");
        return run.parser().markerPlacementMoves;
    };
    const std::uint64_t n = work(300), n4 = work(1200);
    ASSERT_GT(n, 0u);
    EXPECT_LE(n4, 5 * n) << "N: " << n << ", 4N: " << n4;
}

// COPY statements of comment-only members in a row (or REPLACE statements):
// no word stands between their markers, and the look past them to the next
// word goes through the run once, not once for every marker of it, both in
// the token adapter and in the grammar's look at whether a marker is to go
// into the text; and an entry whose clause slot for markers is taken
// gathers the rest of the run without going through what it gathered
// before. Where each marker of the run is a conflict of the grammar (after
// PROGRAM-ID: one more marker there, or the next division's start; between
// SPECIAL-NAMES clauses; before a SELECT entry), the look goes through the
// run along one way, not once for each way. Where each marker is a
// procedure element of its own (between paragraphs, say), the grammar finds
// the record of each marker it places without going through the others;
// where the run reaches the end of the file, the looks of its markers go
// through it once for the run. The work for four times the markers is
// about four times the work.
TEST_F(CopyMembers, TheLookPastARunOfMarkersTakesWorkInProportionToItsLength) {
    enum Nodes { kEachMember, kNone, kFirstMember };  // the members' begins that are nodes of the tree
    enum Place { kP1, kData, kAt, kEnd };              // P1, WORKING-STORAGE, before the line `at`, the file's end
    struct Case {
        const char* what;
        const char* before;
        const char* line;
        const char* after;
        Nodes nodes;
        Place place;
        const char* at = nullptr;
    } const cases[] = {
        {"between statements", "           MOVE 1 TO X\n", "           COPY MNONE.\n", "           MOVE 2 TO Y.\n",
         kEachMember, kP1},
        {"in an EXEC SQL block", "           EXEC SQL SELECT A\n", "           COPY MNONE.\n",
         "             INTO :X FROM T END-EXEC.\n", kNone, kP1},
        {"between data entries", "       01  V PIC X.\n", "           COPY MNONE.\n", "       01  W PIC X.\n",
         kEachMember, kData},
        {"between the clauses of a data entry", "       01  V PIC X\n", "           COPY MNONE.\n",
         "           VALUE \"A\".\n", kFirstMember, kData},
        {"REPLACE statements between data entries", "       01  V PIC X.\n", "       REPLACE ==V== BY ==W==.\n",
         "       01  W PIC X.\n", kNone, kData},
        {"right after PROGRAM-ID", "", "           COPY MNONE.\n", "", kNone, kAt, "       ENVIRONMENT DIVISION.\n"},
        {"between the clauses of SPECIAL-NAMES",
         "       CONFIGURATION SECTION.\n       SPECIAL-NAMES.\n           C01 IS TOP-PAGE\n", "           COPY MNONE.\n",
         "           DECIMAL-POINT IS COMMA.\n", kFirstMember, kAt, "       INPUT-OUTPUT SECTION.\n"},
        {"before the first SELECT entry", "", "           COPY MNONE.\n", "", kEachMember, kAt,
         "           SELECT INFILE"},
        {"right after the PROCEDURE DIVISION header", "", "           COPY MNONE.\n", "", kEachMember, kAt,
         "       P1.\n"},
        {"between paragraphs", "", "           COPY MNONE.\n", "", kEachMember, kAt, "       P2.\n"},
        {"at the end of the file", "", "           COPY MNONE.\n", "", kEachMember, kEnd},
        {"right before END PROGRAM", "", "           COPY MNONE.\n", "       END PROGRAM PROG.\n", kEachMember, kEnd},
        {"after END PROGRAM", "       END PROGRAM PROG.\n", "           COPY MNONE.\n", "", kNone, kEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto work = [this, &c](std::size_t count) -> std::uint64_t {
            std::string run = c.before;
            for (std::size_t i = 0; i < count; ++i) run += c.line;
            run += c.after;
            GrammarRun parsed;
            const Members members = {{"MNONE", "      * nothing\n"}};
            if (c.place == kAt || c.place == kEnd) {
                Provide(parsed, members);
                std::string text = Program("           EXIT.\n");
                text.insert(c.place == kAt ? text.find(c.at) : text.size(), run);
                parsed.ParseText(text);
            } else {
                Parse(parsed, c.place == kData ? "           EXIT.\n" : run, members, DIAL_ANSI85, 0,
                      c.place == kData ? run : std::string());
            }
            EXPECT_EQ(parsed.SyntaxErrors(), 0) << parsed.MessageText();
            const std::size_t nodes = c.nodes == kEachMember ? count : c.nodes == kFirstMember ? 1 : 0;
            EXPECT_EQ(FindAll(parsed.root(), STMT_INLINED_COPY_BEG).size(), nodes);
            EXPECT_EQ(parsed.TokenDifference(), "");
            return parsed.parser().markerLookSteps + parsed.FrameLookWork();
        };
        // (Short runs too: a look bounded by a budget of steps may be
        // bounded for long runs and still go through every way of a short one.)
        for (const std::size_t count : {10, 300}) {
            const std::uint64_t n = work(count), n4 = work(4 * count);
            ASSERT_GT(n, 0u);
            EXPECT_LE(n4, 5 * n) << "N: " << count << ", work: " << n << ", 4N: " << n4;
        }
    }
}

// "BEG" or "END", the file and the line of every member begin and end node
// of the tree, in the order of the tree.
std::vector<std::string> MarkerNodes(DovExpr* root) {
    std::vector<std::string> found;
    DovNamedWalk(
        root, &found, "MarkerNodes",
        [](DovExpr* node, DovExpr*, void* ctx) -> int {
            if (!DovIsCopyBegin(node->Oper()) && !DovIsCopyEnd(node->Oper())) return DOV_WALK_DESCEND;
            const DovTxtPosn at = DovSrcPosnBeg(node);
            const std::string file = DovSrcFileName(at.FileIndex()).CStr();
            static_cast<std::vector<std::string>*>(ctx)->push_back(
                std::string(DovIsCopyBegin(node->Oper()) ? "BEG " : "END ") + file.substr(file.rfind('/') + 1) + ":" +
                std::to_string(at.Line()));
            return DOV_WALK_SKIP;
        },
        nullptr, nullptr);
    return found;
}

// The text of every syntax-error node, in the order the node holds it: its
// words, and [BEG] or [END] where a member's begin or end stands among them.
std::vector<std::string> ErrorWords(DovExpr* root) {
    std::vector<std::string> texts;
    for (DovExpr* error : FindAll(root, STMT__SYNTAX_ERROR)) {
        std::string words;
        const DovExpr* list = DovArgOrNull(error, 0);
        for (int i = 0; list && i < list->NumArgs(); ++i) {
            const DovExpr* item = list->Args(i);
            std::string text = !item                          ? ""
                               : DovIsCopyBegin(item->Oper()) ? "[BEG]"
                               : DovIsCopyEnd(item->Oper())   ? "[END]"
                                                              : item->Image().CStr();
            if (text.empty() || text == " ") continue;
            words += (words.empty() ? "" : " ") + text;
        }
        texts.push_back(words);
    }
    return texts;
}

// A member one end or both ends of which go into the text of a syntax error
// (as every word of a sentence the grammar could not read does): each end
// stays a node, in the error's text where it was read among its words, and
// the other end keeps the place the grammar gave it, at a sentence's start,
// or takes its own between two statements of a later sentence. So every
// COPY statement is found at its line. The error's words stand in the order
// they were read, the member's among the program's, and the program gives
// the messages of the pasted program.
TEST_F(CopyMembers, AMemberInASyntaxErrorsTextStaysANodeThere) {
    const Members members = {{"PINIT", "           MOVE 1 TO A\n"},
                             {"PASSERT", "           IF A = 1\n               MOVE 2 TO Y\n           END-IF.\n"},
                             {"PMORE", "           IF A = 1\n               MOVE 2 TO Y\n           END-IF.\n"
                                       "           MOVE 3 TO Y\n"},
                             {"PNEST", "           COPY PINIT.\n           MOVE 5 TO Y\n"},
                             {"PREP", "           MOVE 1 TO ZZ\n"},
                             {"PNONE", ""},
                             {"PNOTE", "      * A COMMENT FIRST\n           MOVE 6 TO Y\n"},
                             {"PNEXT", "              NEXT\n"},
                             {"PSENT", "              SENTENCE\n"},
                             {"PEQ", "              =\n"},
                             {"PXW", "              XW\n"},
                             {"PBAD", "           MOVE TO A\n"},
                             {"PHALF", "           MOVE 1\n"},
                             {"PPARA", "       PM.\n"},
                             {"PDOT", "           MOVE 1 TO A.\n"},
                             {"PSECT", "       PS SECTION.\n"}};
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> markers;
        std::vector<std::string> errors;
    } const cases[] = {
        {"the begin at a sentence's start, the end in the next sentence's error; a member copied in an error's "
         "sentence, its end at the next sentence's start",
         "           COPY PINIT.\n           MOVE 2 TO Y\n           MOVE TO Y.\n       PB.\n"
         "           MOVE 3 TO A\n           COPY PINIT.\n           MOVE 4 TO Y.\n       PC.\n"
         "           MOVE TO A\n           COPY PASSERT.\n       PD.\n           STOP RUN.\n",
         {"BEG snippet.cbl:22", "END PINIT.cpy:1", "BEG snippet.cbl:27", "END PINIT.cpy:1", "BEG snippet.cbl:31",
          "END PASSERT.cpy:3"},
         {"MOVE 1 TO A [END] MOVE 2 TO Y MOVE TO Y .", "MOVE TO A [BEG] IF A = 1 MOVE 2 TO Y END-IF ."}},
        {"the end between two statements of the next sentence",
         "           MOVE TO A\n           COPY PMORE.\n           MOVE 4 TO Y.\n",
         {"BEG snippet.cbl:23", "END PMORE.cpy:4"},
         {"MOVE TO A [BEG] IF A = 1 MOVE 2 TO Y END-IF ."}},
        {"three members in one sentence with an error",
         "           MOVE 1 TO X\n           COPY PINIT.\n           MOVE 2 TO Y\n           COPY PINIT.\n"
         "           MOVE TO X\n           COPY PINIT.\n           MOVE 3 TO Y.\n",
         {"BEG snippet.cbl:23", "END PINIT.cpy:1", "BEG snippet.cbl:25", "END PINIT.cpy:1", "BEG snippet.cbl:27",
          "END PINIT.cpy:1"},
         {"MOVE 1 TO X [BEG] MOVE 1 TO A [END] MOVE 2 TO Y [BEG] MOVE 1 TO A [END] MOVE TO X [BEG] MOVE 1 TO A "
          "[END] MOVE 3 TO Y ."}},
        {"a nested member, the error after it",
         "           MOVE 1 TO X\n           COPY PNEST.\n           MOVE TO Y.\n",
         {"BEG snippet.cbl:23", "BEG PNEST.cpy:1", "END PINIT.cpy:1", "END PNEST.cpy:2"},
         {"MOVE 1 TO X [BEG] [BEG] MOVE 1 TO A [END] MOVE 5 TO Y [END] MOVE TO Y ."}},
        {"a member with REPLACING, errors before and after it",
         "           MOVE TO X\n           COPY PREP REPLACING ==ZZ== BY ==A==.\n           MOVE TO Y.\n",
         {"BEG snippet.cbl:23", "END PREP.cpy:1"},
         {"MOVE TO X [BEG] MOVE 1 TO A [END] MOVE TO Y ."}},
        {"an empty member and one that begins with a comment",
         "           MOVE TO X\n           COPY PNONE.\n           COPY PNOTE.\n           MOVE 7 TO Y.\n",
         {"BEG snippet.cbl:23", "END PNONE.cpy:1", "BEG snippet.cbl:24", "END PNOTE.cpy:2"},
         {"MOVE TO X [BEG] [END] [BEG] MOVE 6 TO Y [END] MOVE 7 TO Y ."}},
        // A keyword pair whose words a member's begin or end parts: each
        // word an item of the text once, as the pasted program has them.
        {"a keyword pair parted by a member's end in an error's text",
         "           IF A = 1 REDEFINES\n           COPY PNEXT.\n              SENTENCE\n           END-IF.\n",
         {"BEG snippet.cbl:23", "END PNEXT.cpy:1"},
         {"IF A = 1 REDEFINES [BEG] NEXT [END] SENTENCE END-IF ."}},
        {"a keyword pair parted by a COPY statement in an error's text",
         "           IF A = 1 REDEFINES NEXT\n           COPY PSENT.\n           END-IF.\n",
         {"BEG snippet.cbl:23", "END PSENT.cpy:1"},
         {"IF A = 1 REDEFINES NEXT [BEG] SENTENCE [END] END-IF ."}},
        {"a pair of symbols parted by a member",
         "           IF A >\n           COPY PEQ.\n              1 REDEFINES\n           END-IF.\n",
         {"BEG snippet.cbl:23", "END PEQ.cpy:1"},
         {"IF A > [BEG] = [END] 1 REDEFINES END-IF ."}},
        // The pair's first word put in by COPY ... REPLACING in place of a
        // word of another length: still that word alone.
        {"a keyword pair whose first word COPY ... REPLACING put in, parted by the member's end",
         "           IF A = 1 REDEFINES\n           COPY PXW REPLACING ==XW== BY ==NEXT==.\n"
         "              SENTENCE\n           END-IF.\n",
         {"BEG snippet.cbl:23", "END PXW.cpy:1"},
         {"IF A = 1 REDEFINES [BEG] NEXT [END] SENTENCE END-IF ."}},
        {"a pair of symbols whose first COPY ... REPLACING put in, parted by the member's end",
         "           IF A\n           COPY PXW REPLACING ==XW== BY == > ==.\n              = 1 REDEFINES\n"
         "           END-IF.\n",
         {"BEG snippet.cbl:23", "END PXW.cpy:1"},
         {"IF A [BEG] > [END] = 1 REDEFINES END-IF ."}},
        {"the error inside the member", "           MOVE 3 TO A\n           COPY PBAD.\n           MOVE 4 TO Y.\n",
         {"BEG snippet.cbl:23", "END PBAD.cpy:1"},
         {"MOVE 3 TO A [BEG] MOVE TO A [END] MOVE 4 TO Y ."}},
        {"the error spanning the member's end", "           MOVE 3 TO A\n           COPY PHALF.\n           Y Y.\n",
         {"BEG snippet.cbl:23", "END PHALF.cpy:1"},
         {"MOVE 3 TO A [BEG] MOVE 1 [END] Y Y ."}},
        {"the error on the COPY's own line",
         "           MOVE 3 TO A\n           MOVE TO COPY PINIT.\n           MOVE 4 TO Y.\n",
         {"BEG snippet.cbl:23", "END PINIT.cpy:1"},
         {"MOVE 3 TO A MOVE TO [BEG] MOVE 1 TO A [END] MOVE 4 TO Y ."}},
        {"two errors in a row, a member after each",
         "           MOVE TO A\n           COPY PINIT.\n           MOVE TO Y\n           COPY PINIT.\n"
         "           MOVE 4 TO Y.\n",
         {"BEG snippet.cbl:23", "END PINIT.cpy:1", "BEG snippet.cbl:25", "END PINIT.cpy:1"},
         {"MOVE TO A [BEG] MOVE 1 TO A [END] MOVE TO Y [BEG] MOVE 1 TO A [END] MOVE 4 TO Y ."}},
        {"members that end with a period after errors",
         "           MOVE TO A\n           COPY PDOT.\n           MOVE TO Y\n           COPY PDOT.\n"
         "           MOVE 3 TO A.\n",
         {"BEG snippet.cbl:23", "END PDOT.cpy:1", "BEG snippet.cbl:25", "END PDOT.cpy:1"},
         {"MOVE TO A [BEG] MOVE 1 TO A .", "MOVE TO Y [BEG] MOVE 1 TO A ."}},
        {"a member that holds a paragraph header after an error",
         "           MOVE TO A\n           COPY PPARA.\n           MOVE 1 TO Y.\n",
         {"BEG snippet.cbl:23", "END PPARA.cpy:1"}, {"MOVE TO A [BEG] PM ."}},
        {"a member that holds a section header after an error's sentence",
         "           MOVE TO A.\n           COPY PSECT.\n       PT.\n           MOVE TO Y.\n",
         {"BEG snippet.cbl:23", "END PSECT.cpy:1"}, {"MOVE TO A .", "MOVE TO Y ."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int dialect : {DIAL_ANSI85, DIAL_VSII, DIAL_MF}) {
            SCOPED_TRACE(dialect);
            int errors = 0;
            {
                GrammarRun run;
                Parse(run, c.body, members, dialect);
                errors = run.SyntaxErrors();
                EXPECT_EQ(MarkerNodes(run.root()), c.markers);
                EXPECT_EQ(ErrorWords(run.root()), c.errors);
                EXPECT_EQ(run.TokenDifference(), "");
            }
            GrammarRun pasted;
            ParsePasted(pasted, Program(c.body), members, dialect);
            EXPECT_EQ(errors, pasted.SyntaxErrors()) << pasted.MessageText();
        }
    }
}

// COPY statements next to syntax errors in the environment and data
// divisions: each member's begin and end stay nodes (in an error's text
// where they were read among its words), and the program gives as many
// messages as the pasted one: a member between an entry and an error in
// the next one no longer ends the recovery of the first error early, nor
// does it make the parse give up. A second marker in one entry (a member
// copied inside another one that follows an entry without its period, a
// member after one that ends inside an entry) is a node of the error's text
// too.
TEST_F(CopyMembers, AMemberNextToASyntaxErrorOutsideTheProcedureDivisionStaysANode) {
    const Members members = {{"MD", "       01 MD1 PIC X.\n"},
                             {"MS", "           SELECT F3 ASSIGN TO \"F3\".\n"},
                             {"MN", "           COPY MC.\n           SELECT F4 ASSIGN TO \"F4\".\n"},
                             {"MC", "      * FIRST A COMMENT\n           SELECT F5 ASSIGN TO \"F5\" FILE STATUS IS FS.\n"},
                             {"MP", "       01 E2 PIC X\n"},
                             {"MZ", ""},
                             {"MNOTE", "      * ONLY A NOTE\n"},
                             {"MV", "           VALUE \"A\"\n"},
                             {"MH", "           .\n       PROCEDURE\n"},
                             {"MW", "      * A NOTE FIRST\n           .\n       WORKING-STORAGE\n"},
                             {"MQ", "       01 D PIC\n"}};
    auto program = [](const std::string& files, const std::string& entries) {
        return "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
               "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT F1 ASSIGN TO \"F1\".\n" +
               files + "       DATA DIVISION.\n       FILE SECTION.\n       FD F1.\n       01 R1 PIC X.\n"
                       "       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n" +
               entries + "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> markers;
    } const cases[] = {
        {"an unknown word before the member",
         program("", "       XYZZY\n           COPY MD.\n       01 B PIC 9.\n"),
         {"BEG snippet.cbl:14", "END MD.cpy:1"}},
        {"a wrong clause before the member, in the entry it ends",
         program("", "       01 E1 PIC X BADCLAUSE\n           COPY MD.\n       01 B PIC 9.\n"),
         {"BEG snippet.cbl:14", "END MD.cpy:1"}},
        {"an entry without its period, the member's entry, an entry without its file name",
         program("           SELECT G5 ASSIGN TO \"G5\"\n           COPY MS.\n"
                 "           SELECT ASSIGN TO \"G3\".\n",
                 ""),
         {"BEG snippet.cbl:8", "END MS.cpy:1"}},
        {"an entry without its period, a member whose first word copies another, a stray period",
         program("           SELECT G5 ASSIGN TO \"G5\"\n           COPY MN.\n           .\n", ""),
         {"BEG snippet.cbl:8", "BEG MN.cpy:1", "END MC.cpy:2", "END MN.cpy:2"}},
        {"a member whose last entry has no period, then another member",
         program("", "           COPY MP.\n           COPY MD.\n       01 B PIC 9.\n"),
         {"BEG snippet.cbl:13", "END MP.cpy:1", "BEG snippet.cbl:14", "END MD.cpy:1"}},
        // The word after the member is refused as the member's first word
        // would be: the error is that word's, and the member's ends are
        // read before it as they stand.
        {"a member right after a clause's keyword, the entry's period after it",
         program("", "       01 E1 PIC 9 VALUE\n           COPY MZ.\n           .\n       01 B PIC 9.\n"),
         {"BEG snippet.cbl:14", "END MZ.cpy:1"}},
        {"two errors in one entry, then a member before its period",
         program("", "       01 E1 PIC 9 VALUE 1 BADW VALUE\n           COPY MNOTE.\n           .\n"),
         {"BEG snippet.cbl:14", "END MNOTE.cpy:1"}},
        // A member that ends inside the picture clause of an entry whose
        // VALUE has no literal: its end has no place there, its begin keeps
        // its own between the entries.
        {"a member ending inside an entry with an error",
         program("", "           COPY MQ.\n           X VALUE .\n       01 B PIC 9.\n"),
         {"BEG snippet.cbl:13"}},
        {"an entry whose VALUE has no literal, then a member between entries",
         program("", "       01 E1 PIC X VALUE.\n           COPY MD.\n       01 B PIC 9.\n"),
         {"BEG snippet.cbl:14", "END MD.cpy:1"}},
        {"an entry cut after ASSIGN TO, the member a whole entry",
         program("           SELECT G5 ASSIGN TO\n           COPY MS.\n", ""),
         {"BEG snippet.cbl:8", "END MS.cpy:1"}},
        // Words the recovery skips between members: items of the error's
        // text of their own, each member found at its COPY's line.
        {"words skipped between two members in an entry with an error",
         program("", "       01 E1 PIC X BADW\n           COPY MNOTE.\n           BADW2\n           COPY MZ.\n"
                     "           .\n"),
         {"BEG snippet.cbl:14", "END MNOTE.cpy:1", "BEG snippet.cbl:16", "END MZ.cpy:1"}},
        // A member that ends inside a clause that the recovery reads: its
        // end goes into the text, as outside a recovery, and the word after
        // it goes on with the clause.
        {"a member's end inside a clause read after an error",
         program("", "       01 E1 PIC X BADW\n           COPY MV.\n           C1\n           .\n"),
         {"BEG snippet.cbl:14"}},
        // A member that ends between the two words of a header, read after
        // an error once the recovery has shifted a word: its end, which the
        // header has no place for, goes into the header's text, as it does
        // with no error before it.
        {"a member's end between PROCEDURE and DIVISION after an error",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       01 K PIC 9 ELSE\n           COPY MH.\n"
         "                 DIVISION.\n           STOP RUN.\n",
         {"BEG snippet.cbl:6"}},
        {"a member's end between WORKING-STORAGE and SECTION after an error",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       FILE SECTION.\n       FD F1.\n       01 R1 PIC X BADW\n           COPY MW.\n"
         "                 SECTION.\n       01 A PIC 9.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         {"BEG snippet.cbl:7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectMarkersAndErrorsAsPasted(c.text, members, c.markers);
    }
}

// A data or environment entry has one slot for a COPY marker or a syntax
// error. Where a member's begin and an error of the same entry both want it,
// with clauses between them, the error keeps its node (as in the pasted
// program) and the begin goes into the text where it stands; its end then
// follows it there rather than standing in the tree alone. Where the begin
// or the error has a place of its own, it keeps it.
TEST_F(CopyMembers, AnEntrysErrorKeepsItsNodeAndAMembersEndNeverStandsWithoutItsBegin) {
    const Members members = {{"MV", "           VALUE \"A\" .\n"},
                             {"MP", "           PIC 9 2 .\n"},
                             {"MB", "           PIC X BADW VALUE\n"},
                             {"M9", "           PIC 9\n"},
                             {"MD", "       01 MD1 PIC X.\n"}};
    auto program = [](const std::string& config, const std::string& files, const std::string& fd,
                      const std::string& entries) {
        return "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n" +
               (config.empty() ? std::string() : "       CONFIGURATION SECTION.\n" + config) +
               "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT F1 ASSIGN TO \"F1\".\n" +
               files + "       DATA DIVISION.\n       FILE SECTION.\n" +
               (fd.empty() ? std::string("       FD F1.\n") : fd) +
               "       01 R1 PIC X.\n       WORKING-STORAGE SECTION.\n       01 FS PIC XX.\n" + entries +
               "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> markers;
    } const cases[] = {
        {"an error, a clause, then a member that ends the entry",
         program("", "", "", "       01 A BADW PIC X\n           COPY MV.\n       01 C PIC 9.\n"), {}},
        {"a member right after the name whose text holds a clause and an error",
         program("", "", "", "       01 C\n           COPY MP.\n       01 E PIC X.\n"), {}},
        {"a member after the name holding a clause, an error and a clause's keyword",
         program("", "", "", "       01 A\n           COPY MB.\n           \"A\" .\n       01 C PIC 9.\n"), {}},
        {"a member after the name holding a clause, the entry without its period",
         program("", "", "", "       01 C\n           COPY M9.\n           OCCURS 2\n       01 E PIC X.\n"), {}},
        // Next to the error, the member stays a node of its text; between
        // entries it keeps its place.
        {"an error right before a member that ends the entry",
         program("", "", "", "       01 A PIC X BADW\n           COPY MV.\n       01 C PIC 9.\n"),
         {"BEG snippet.cbl:14", "END MV.cpy:1"}},
        {"an entry with an error, then a member between entries",
         program("", "", "", "       01 A BADW PIC X.\n           COPY MD.\n       01 C PIC 9.\n"),
         {"BEG snippet.cbl:14", "END MD.cpy:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectMarkersAndErrorsAsPasted(c.text, members, c.markers);
    }
}

// Words that the recovery of a data entry's error skips after a member
// whose end went into the error's text (an error at the word after the
// member, or in front of it) stay in that text, behind the member's end,
// as the pasted program has them in its error's text: not in the entry's
// own tokens. Only the member's ends stand between them.
TEST_F(CopyMembers, WordsSkippedAfterAMembersEndInAnErrorsTextStayInThatText) {
    const Members members = {{"MPIC", "           PIC\n"}, {"M05", "           05\n"}, {"MNOTE", "      * ONLY A NOTE\n"}};
    auto program = [](const std::string& entries) {
        return "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
               "       WORKING-STORAGE SECTION.\n       01 R1.\n           05 R1K PIC X(5).\n" +
               entries + "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    };
    auto withoutMarkers = [](std::vector<std::string> texts) {
        for (std::string& t : texts) {
            for (const char* m : {" [BEG]", " [END]", "[BEG] ", "[END] "})
                for (std::size_t at; (at = t.find(m)) != std::string::npos;) t.erase(at, 6);
        }
        return texts;
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> errors;
    } const cases[] = {
        {"a member holding PIC, the error at the word after it",
         program("           05 R1D\n           COPY MPIC.\n           ) X(5).\n"), {"[BEG] PIC [END] ) X(5)"}},
        {"a member holding the next level number, the error at it",
         program("           05 R1E PIC X(5)\n           COPY M05.\n           R1D PIC X(5).\n"),
         {"[BEG] 05 [END] R1D"}},
        {"a member of a comment after an unknown word",
         program("           05 R1E PIC X(5) BADW\n           COPY MNOTE.\n           ) X(5).\n"),
         {"BADW [BEG] [END] ) X ( 5 )"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int dialect : {DIAL_ANSI85, DIAL_VSII, DIAL_MF}) {
            SCOPED_TRACE(dialect);
            GrammarRun run;
            EXPECT_LT(ParseCut(run, c.text, members, dialect), 3) << run.MessageText();
            EXPECT_EQ(ErrorWords(run.root()), c.errors);
            EXPECT_EQ(run.TokenDifference(), "");
            GrammarRun pasted;
            ParsePasted(pasted, c.text, members, dialect);
            EXPECT_EQ(ErrorWords(pasted.root()), withoutMarkers(c.errors));
            EXPECT_EQ(run.Messages().size(), pasted.Messages().size()) << pasted.MessageText();
        }
    }
}

// A member after a clause that ends in a list (VALUE literals, OCCURS n,
// RENAMES a THRU b, a condition's VALUES) and before a word that the entry
// refuses with or without it: the member does not close the clause, so the
// error's recovery takes the clause into its text as in the pasted program,
// with the same messages. A member nested in one that ends there goes with
// it: both ends of each member stand in the tree, or neither does.
TEST_F(CopyMembers, AMemberAfterAClauseThatEndsInAListLeavesTheClauseToTheErrorAfterIt) {
    const Members members = {{"KC", "      * ONLY A NOTE\n"},
                             {"MA", "           W1\n           COPY MB.\n"},
                             {"MB", "      * INNER NOTE\n"},
                             {"MR", "       77 B28 VALUE\n           RENAMES\n           SPACES\n"},
                             {"MK", "       78 B29 VALUE RENAMES\n           'A'\n"}};
    auto data = [](const std::string& entries) {
        return "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
               "       WORKING-STORAGE SECTION.\n       01 W1 PIC 9.\n       01 W2 PIC 9.\n" +
               entries + "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    };
    auto withoutMarkers = [](std::vector<std::string> texts) {
        for (std::string& t : texts)
            for (const char* m : {" [BEG]", " [END]", "[BEG] ", "[END] ", "COPY KC . ", "COPY MA . ", "COPY MB . "})
                for (std::size_t at; (at = t.find(m)) != std::string::npos;) t.erase(at, std::strlen(m));
        return texts;
    };
    struct Case {
        const char* what;
        std::string text;
    } const cases[] = {
        {"a constant's value", data("       78 C1 VALUE 1\n           COPY KC.\n           ASSIGN.\n")},
        {"an entry's value", data("       01 C2 PIC 9 VALUE 1\n           COPY KC.\n           ASSIGN.\n")},
        {"an occurs count", data("       01 C3 PIC 9 OCCURS 3\n           COPY KC.\n           ASSIGN.\n")},
        {"an occurs count and TIMES",
         data("       01 C4 PIC 9 OCCURS 3 TIMES\n           COPY KC.\n           ASSIGN.\n")},
        {"a condition's values", data("       88 C5 VALUES 1 THRU 3\n           COPY KC.\n           ASSIGN.\n")},
        {"a renaming", data("       66 C6 RENAMES W1 THRU W2\n           COPY KC.\n           ASSIGN.\n")},
        {"a file status, the member's word and a nested member before the error",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
         "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
         "           SELECT F2 ASSIGN TO \"F2\" FILE STATUS IS\n           COPY MA.\n"
         "           BY RECORD KEY IS R1K.\n       DATA DIVISION.\n       FILE SECTION.\n       FD F2.\n"
         "       01 R1.\n           05 R1K PIC X(5).\n       WORKING-STORAGE SECTION.\n       01 W1 PIC 99.\n"
         "       PROCEDURE DIVISION.\n           STOP RUN.\n"},
        // A word that a second error in the recovery skips right before the
        // member's end goes, as in the pasted program, in front of what
        // follows it (here the end, which goes into the text): no item of
        // the error's text of its own.
        {"a word skipped right before the member's end, the entry's period after it",
         data("           COPY MR.\n           .\n")},
        {"a constant's word skipped right before the member's end",
         data("           COPY MK.\n           .\n       01 W3 PIC 9.\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectReadAsPastedWithError(c.text, members, [&](DovExpr* cut, DovExpr* pasted) {
            const std::vector<std::string> markers = MarkerNodes(cut);
            EXPECT_EQ(std::count_if(markers.begin(), markers.end(), [](const std::string& m) { return m.starts_with("BEG"); }),
                      std::count_if(markers.begin(), markers.end(), [](const std::string& m) { return m.starts_with("END"); }));
            EXPECT_EQ(withoutMarkers(ErrorWords(cut)), ErrorWords(pasted));
        });
    }
}

// Right after an error, while its recovery still hides errors: a member
// after a level number, whose text the name and the clauses of the entry
// follow, with a nested member between PIC and its picture string or
// holding the name. The
// member is not read as a clause before the entry's name (which the hidden
// recovery would take into an error's text): the entry reads as it does
// with the members' text pasted in. And a member's end after a constant's
// entry leaves the entries after it nested as they are without it.
TEST_F(CopyMembers, AMemberAfterALevelNumberInARecoveryReadsAsPasted) {
    const Members members = {{"MQ", "           R1K PIC\n           COPY MR2.\n"},
                             {"MR2", "           X(5)\n           .\n"},
                             {"MS", "           R1K PIC\n"},
                             {"MD", "           COPY MR3.\n"},
                             {"MR3", "      * A NOTE\n           .\n"},
                             {"MNM", "           COPY MNM2.\n"},
                             {"MNM2", "           R1K\n"}};
    auto data = [](const std::string& entries) {
        return "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
               "       WORKING-STORAGE SECTION.\n       01 W1 PIC 9.\n" +
               entries + "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    };
    struct Case {
        const char* what;
        std::string text;
    } const cases[] = {
        {"a nested member between PIC and the picture string",
         data("       01 R1 ASSIGN.\n           05\n           COPY MQ.\n       01 W3 PIC 9.\n")},
        {"the picture string after the member",
         data("       01 R1 ASSIGN.\n           05\n           COPY MS.\n           X(5).\n       01 W3 PIC 9.\n")},
        // Both ends of the outer member go into the text, around the inner
        // member's, which stand in the entry: the name is the entry's.
        {"a member holding a nested member of the entry's name alone",
         data("       01 R1 ASSIGN.\n           05\n           COPY MNM.\n           PIC X(5).\n       01 W3 PIC 9.\n")},
        // A member that ends after a constant's entry: the condition after it
        // goes below the constant, as it does with no member there.
        {"a nested member holding a constant's period, then a condition",
         data("           78 B29 VALUE 1\n           COPY MD.\n           88 D42 1.\n")},
    };
    // An empty slot and the null node are alike: a marker's slot is the
    // one, the pasted program's the other.
    auto slotsAlike = [](std::vector<std::string> shape) {
        for (std::string& line : shape)
            if (!line.empty() && line.back() == '-' && line.find_first_not_of(' ') == line.size() - 1)
                line.replace(line.size() - 1, 1, "NULL_NODE");
        return shape;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectReadAsPastedWithError(c.text, members, [&](DovExpr* cut, DovExpr* pasted) {
            EXPECT_EQ(vemlo_test::ShapeDifference(slotsAlike(vemlo_test::TreeShape(pasted)),
                                                  slotsAlike(vemlo_test::PastedTreeShape(cut))),
                      "");
        });
    }
}

// A member's begin that goes into the text of an entry after its end was
// read (the grammar reads ahead: the end is the lookahead, or in the queue
// of words read ahead) takes that end with it, so that no end stands in the
// tree without its begin: a nested member's begin that finds the entry's
// slot taken by the outer one's, a begin between PIC and its picture string
// or between the two words of a phrase, each with its end right before an
// error or ending a valid entry.
TEST_F(CopyMembers, AMembersEndReadBeforeItsBeginWentIntoTheTextGoesThereToo) {
    const Members members = {{"MPX", "           X(5)\n"},
                             {"MKEY", "           KEY\n"},
                             {"MN2", "           COPY MDOT.\n"},
                             {"MDOT", "           .\n"}};
    auto program = [](const std::string& files, const std::string& entries) {
        return "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
               "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n" +
               (files.empty() ? std::string("           SELECT F1 ASSIGN TO \"F1\".\n") : files) +
               "       DATA DIVISION.\n       FILE SECTION.\n       FD F1.\n       01 R1.\n"
               "           05 R1K PIC X(5).\n       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n" +
               entries + "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> markers;
    } const cases[] = {
        {"a member between PIC and its string, an unknown word after it",
         program("", "       01 E1 PIC\n           COPY MPX.\n           BADW .\n       01 C PIC 9.\n"), {}},
        {"a member between RECORD and KEY, an error after it",
         program("           SELECT F1 ASSIGN TO \"F1\" RECORD\n           COPY MKEY.\n           SELECT IS R1K.\n",
                 ""),
         {}},
        // The error took the entry's slot, with clauses after it: the
        // member's begin has no place, and its end goes with it.
        {"an error, then a nested member that ends the entry",
         program("", "       77 E57 ) PIC 9(4) VALUE ZERO\n           COPY MN2.\n"), {}},
        {"a nested member that ends a constant, an error in the next entry",
         program("", "       78 B29 VALUE 1\n           COPY MN2.\n           88 D42 1.\n"),
         {"BEG snippet.cbl:15", "END MN2.cpy:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectMarkersAndErrorsAsPasted(c.text, members, c.markers);
    }
    // With no error: the outer member keeps its two nodes, the nested one's
    // begin and end both go into the text.
    for (const int dialect : {DIAL_ANSI85, DIAL_VSII, DIAL_MF}) {
        SCOPED_TRACE(dialect);
        GrammarRun run;
        if (dialect != DIAL_ANSI85) run.UseDialects(dialect);
        Provide(run, members);
        EXPECT_EQ(run.ParseText(program("", "       01 E1 PIC 9\n           COPY MN2.\n       01 C PIC 9.\n")), 0)
            << run.MessageText();
        EXPECT_EQ(MarkerNodes(run.root()), (std::vector<std::string>{"BEG snippet.cbl:15", "END MN2.cpy:1"}));
        EXPECT_EQ(run.TokenDifference(), "");
    }
}

// A member whose text ends an IF's branch with OTHERWISE's branch: its begin
// and end close the two statement lists.
TEST_F(CopyMembers, AMemberThatStartsWithOtherwiseIsACopyStatement) {
    GrammarRun run;
    Parse(run, "           IF X = 1 MOVE 1 TO Y\n           COPY MOTHER.\n           END-IF.\n",
          {{"MOTHER", "           OTHERWISE MOVE 2 TO Y\n"}}, DIAL_MF);
    EXPECT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
    const DovExpr* begin = FindFirst(run.root(), STMT_INLINED_COPY_BEG);
    const DovExpr* end = FindFirst(run.root(), STMT_INLINED_COPY_END);
    ASSERT_NE(begin, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(ListAround(begin), (std::vector<int>{STMT_MOVE, STMT_INLINED_COPY_BEG}));
    EXPECT_EQ(ListAround(end), (std::vector<int>{STMT_MOVE, STMT_INLINED_COPY_END}));
    EXPECT_EQ(run.TokenDifference(), "");
}

// A member between END DECLARATIVES and its period, where no element takes
// it: its words stay in the text, in their place, and nothing else of it.
TEST_F(CopyMembers, AMemberInsideTheEndOfTheDeclarativesIsText) {
    dir_.Write("EMPTY.cpy", "");
    GrammarRun run;
    run.parser().copyDirs.Append(dir_.Path().c_str());
    run.parser().copySuffixes.Append(".cpy");
    EXPECT_EQ(run.ParseText("       IDENTIFICATION DIVISION.\n       PROGRAM-ID. PROG.\n       ENVIRONMENT DIVISION.\n"
                            "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT F ASSIGN TO \"X\".\n"
                            "       DATA DIVISION.\n       FILE SECTION.\n       FD  F.\n       01  R PIC X.\n"
                            "       PROCEDURE DIVISION.\n       DECLARATIVES.\n       D1 SECTION.\n"
                            "           USE AFTER ERROR PROCEDURE ON F.\n       END DECLARATIVES\n"
                            "           COPY EMPTY.\n           .\n       M SECTION.\n       P1.\n"
                            "           MOVE 1 TO R\n           COPY EMPTY.\n           STOP RUN.\n"),
              0)
        << run.MessageText();
    EXPECT_EQ(FindAll(run.root(), STMT_INLINED_COPY_BEG).size(), 1u);
    EXPECT_EQ(run.TokenDifference(), "");
}

// An invalid program is reported where the pasted one is, at the token in
// the file it comes from: the program's own word after the member, or the
// member's word.
TEST_F(CopyMembers, AnErrorIsReportedWhereThePastedProgramHasItInTheTokensFile) {
    struct Case {
        const char* what;
        Members members;
        std::string body;
        std::string file;  // where the error stands
        unsigned line, column;
    } const cases[] = {
        {"the program's word after the member",
         {{"MMOVE", "           MOVE 1 TO\n"}},
         "           MOVE 0 TO Y\n           COPY MMOVE.\n           MOVE 2 TO X.\n", "snippet.cbl", 24, 11},
        {"the member's word", {{"MTO", "           TO TO X\n"}}, "           MOVE 1\n           COPY MTO.\n", "MTO.cpy",
         1, 14},
        {"the member's word after a member's end in the program",
         {{"MMOVE", "           MOVE 1 TO\n"}},
         "           COPY MMOVE.\n           X Y TO.\n", "snippet.cbl", 23, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrammarRun run;
        Parse(run, c.body, c.members);
        ASSERT_EQ(run.SyntaxErrors(), 1) << run.MessageText();
        // The first message is the syntax error.
        const std::vector<std::string> messages = run.Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0].rfind("ERROR: syntax error", 0), 0u) << messages[0];
        const DovTxtPosn at = run.FirstMessagePosition();
        const std::string file = DovSrcFileName(at.FileIndex()).CStr();
        EXPECT_EQ(file.substr(file.rfind('/') + 1), c.file);
        EXPECT_EQ(at.Line(), c.line);
        EXPECT_EQ(at.Column(), c.column);
    }
}

// A COPY or REPLACE statement inside a sentence, in front of a name that is
// not defined: the message stands at the name, not at the statement whose
// words went into the text before it.
TEST_F(CopyMembers, AMessageAboutAWordStandsAtTheWordNotAtAStatementBeforeIt) {
    struct Case {
        const char* what;
        std::string body;
        unsigned line, column;  // the name's place
    } const cases[] = {
        {"REPLACE OFF before the receiver", "           MOVE 1 TO\n           REPLACE OFF.\n           UNDEF.\n", 24, 11},
        {"a REPLACE phrase before the sender",
         "           MOVE\n           REPLACE ==NOWHERE== BY ==ELSE==.\n              UNDEF TO X.\n", 24, 14},
        {"a member of comments before the receiver", "           MOVE 1 TO\n           COPY NOTES.\n           UNDEF.\n",
         24, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrammarRun run;
        run.parser().resolveNames = 1;
        Parse(run, c.body, {{"NOTES", "      * NOTHING BUT A COMMENT\n"}});
        ASSERT_EQ(run.SyntaxErrors(), 0) << run.MessageText();
        ASSERT_FALSE(run.Messages().empty());
        EXPECT_NE(run.Messages()[0].find("'UNDEF' is not defined"), std::string::npos) << run.MessageText();
        const DovTxtPosn at = run.FirstMessagePosition();
        EXPECT_EQ(at.Line(), c.line);
        EXPECT_EQ(at.Column(), c.column);
    }
}

}  // namespace
