// The query compiler: every construct compiled into its steps, every
// rejection with its code and column.
#include <gtest/gtest.h>

#include <string>

#include "tests/transform/query_test_util.h"

namespace {

using vemlo_test::CompileDump;

// Each shared case holds a query and its expected dump, and the query is streamed on failure so
// the failing case can be told apart.
TEST(QueryCompile, EveryConstructAndRejection) {
    for (const vemlo_test::CompileCase& c : vemlo_test::QueryCompileCases()) EXPECT_EQ(CompileDump(c.query), c.expected) << "query: " << c.query;
}

// One assignment query with its expected dump twice: compiled with assignments forbidden, where
// the error is "E<code>@<column>", and with them allowed.
struct AssignCase {
    const char* query;
    const char* forbidden;
    const char* allowed;
};

// Each form of assignment: error 87 at the '=' in a searching query; the
// assignment step with its subchain when assignments are allowed.
const AssignCase kAssignCases[] = {
    {"NODE V AND OP = V", "E87@14", "VAR(0,0,'V') TRUE AND SETNODE{VAR(0,0,'V') TRUE}"},
    {"OP = ARG(1)", "E87@3", "SETNODE{ARG(0,0,'1') NOTNULL}"},
    {"ARG(1) = ARG(2)", "E87@7", "ARG(0,0,'1') SETNODE{ARG(1,0,'2') NOTNULL}"},
    {"IMAGE = \"x\"", "E87@6", "IMAGE STRVAL SETSTR{STRCONST(0,0,'x') TRUE}"},
    {"ARGNO = 5", "E87@6", "SETINT{INTCONST(5,0,'5') TRUE}"},
    {"INT X AND X = 5", "E87@12", "VAR(0,0,'X') TRUE AND VAR(0,0,'X') SETINT{INTCONST(5,0,'5') TRUE}"},
    {"OP = OP = OP", "E87@3", "SETNODE{SETNODE{NOTNULL}}"},
};

// The second argument of CompileDump decides whether assignments are allowed; for "OP = ARG(1)"
// the forbidden column is 3, the index of '=' counted from 0.
TEST(QueryCompile, AssignmentsOnlyWhenAllowed) {
    for (const AssignCase& c : kAssignCases) {
        EXPECT_EQ(CompileDump(c.query, false), c.forbidden) << "query: " << c.query;
        EXPECT_EQ(CompileDump(c.query, true), c.allowed) << "query: " << c.query;
    }
}

// Concatenates n copies of s; an n of zero or less gives the empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Columns are indices counted from 0: with limit 3, "((((TRUE))))" fails at the fourth '(', which
// is index 3.
TEST(QueryCompile, NestingIsBounded) {
    const int limit = kDovQueryMaxNesting;
    // Groups: the limit compiles, one more is error 92 at the '(' past it.
    const std::string groups = Repeat("(", limit) + "TRUE" + Repeat(")", limit);
    EXPECT_EQ(CompileDump(groups.c_str()).substr(0, 2), "[[");
    const std::string deeper = Repeat("(", limit + 1) + "TRUE" + Repeat(")", limit + 1);
    EXPECT_EQ(CompileDump(deeper.c_str()), "E92@" + std::to_string(limit));
    // Arithmetic parentheses count with the groups around them.
    const std::string arith = "1 + " + Repeat("(", limit + 1) + "1" + Repeat(")", limit + 1) + " > 1";
    // "1 + " is four characters, so the first '(' past the limit stands at index 4 + limit.
    EXPECT_EQ(CompileDump(arith.c_str()), "E92@" + std::to_string(4 + limit));
    const std::string inner = "1 + " + Repeat("(", limit - 1) + "1" + Repeat(")", limit - 1) + " > 1";
    // With limit - 1 parentheses plus the one implied level the sum still fits, and the dump
    // starts with its first constant.
    EXPECT_EQ(CompileDump(inner.c_str()).substr(0, 8), "INTCONST");
    // Chained assignments nest too.
    const std::string assigns = Repeat("OP = ", limit + 10) + "OP";
    // Each "OP = " is five characters with '=' at offset 3, so the '=' of the (limit+1)-th
    // assignment is at index 5 * limit + 3.
    EXPECT_EQ(CompileDump(assigns.c_str(), true), "E92@" + std::to_string(5 * limit + 3));
    // No text overflows the stack, however deep it opens.
    EXPECT_EQ(CompileDump(Repeat("(", 200000).c_str()), "E92@" + std::to_string(limit));
    EXPECT_EQ(CompileDump(Repeat("1 + (", 200000).c_str()).substr(0, 4), "E92@");
}

// Past the nesting limit the message names the limit, where a ')' that is
// missing or misplaced keeps its own; the code stays 92 either way.
TEST(QueryCompile, NestingLimitMessage) {
    const int limit = kDovQueryMaxNesting;
    const std::string deep = "Query nested deeper than " + std::to_string(limit) + " levels";
    struct Case {
        std::string query;
        bool assign;
        std::string message;
    };
    // The first four cases pass the limit and get the limit message; the last two have unbalanced
    // ')' within the limit and keep the missing-')' message.
    const Case cases[] = {
        {Repeat("(", limit + 44) + "TRUE" + Repeat(")", limit + 44), false, deep},
        {Repeat("(", 300), false, deep},
        {"1 + " + Repeat("(", limit + 1) + "1" + Repeat(")", limit + 1) + " > 1", false, deep},
        {Repeat("OP = ", limit + 10) + "OP", true, deep},
        {"(TRUE", false, "Expected ')' missing"},
        {Repeat("(", limit) + "TRUE" + Repeat(")", limit - 1), false, "Expected ')' missing"},
    };
    for (const Case& c : cases) {
        DovQuery q(c.query.c_str());
        q.allowAssignments = c.assign;
        VString message;
        int column = 0;
        // Only the code and the message are checked; the query is cut to 40 characters so failure
        // output stays short.
        EXPECT_EQ(q.Compile(nullptr, message, column), 92) << c.query.substr(0, 40);
        EXPECT_EQ(std::string(message.CStr()), c.message) << c.query.substr(0, 40);
    }
}

// Long chains without nesting compile with code 0, and Match(nullptr) is 1 because neither query
// reads a node.
TEST(QueryCompile, LongFlatQueriesCompileAndRelease) {
    const std::string chain = Repeat("TRUE AND ", 100000) + "TRUE";
    DovQuery q(chain.c_str());
    VString message;
    int column = 0;
    ASSERT_EQ(q.Compile(nullptr, message, column), 0);
    EXPECT_EQ(q.Match(nullptr), 1);
    // The sum of 50001 ones exceeds 5, so this query also matches.
    const std::string sum = Repeat("1 + ", 50000) + "1 > 5";
    DovQuery s(sum.c_str());
    ASSERT_EQ(s.Compile(nullptr, message, column), 0);
    EXPECT_EQ(s.Match(nullptr), 1);
}

TEST(QueryCompile, MessageAndColumnOfAnError) {
    // "OP == " is six characters, so column 6 is where the unknown name starts.
    DovQuery q("OP == NO_SUCH_NAME");
    VString message;
    int column = -1;
    EXPECT_EQ(q.Compile(nullptr, message, column), 85);
    EXPECT_STREQ(message.CStr(), "Invalid operation name");
    EXPECT_EQ(column, 6);
    // A failed compilation leaves no chain, and Match on a query without a chain gives 0.
    EXPECT_EQ(q.chain, nullptr);
    EXPECT_EQ(q.Match(nullptr), 0);
    // A new compilation replaces chain and variables.
    q.text = "INT N AND N > 1";
    EXPECT_EQ(q.Compile(nullptr, message, column), 0);
    EXPECT_EQ(q.vars->Find("N"), 3);
    q.text = "TRUE";
    EXPECT_EQ(q.Compile(nullptr, message, column), 0);
    // Recompiling "TRUE" drops N, so each compilation starts from a fresh variable list.
    EXPECT_EQ(q.vars->Find("N"), -1);
}

// With a caller's list passed to Compile, the declared variables go into that list and not into
// the query's own vars.
TEST(QueryCompile, CallersVariableList) {
    DovQueryVarList mine;
    mine.Create(true);
    DovQuery q("INT N AND N > 1");
    VString message;
    int column = 0;
    EXPECT_EQ(q.Compile(&mine, message, column), 0);
    EXPECT_EQ(mine.Find("N"), 3);
    EXPECT_EQ(q.vars->Find("N"), -1);
}

// Codes 108 and -1 lie outside the known codes and give the same text as 96.
TEST(QueryCompile, ErrorTexts) {
    const struct {
        int code;
        const char* text;
    } texts[] = {
        {0, "Ok"}, {30, "BAD Signal"}, {84, "Syntax error"}, {85, "Invalid operation name"},
        {86, "Invalid clause number constant"}, {87, "Unknown or disallowed command"},
        {88, "Open string constant"}, {89, "Parameter missing"}, {90, "String constant is not quoted"},
        {91, "Unexpected ')'"}, {92, "Expected ')' missing"}, {93, "Expected '(' missing"},
        {94, "Invalid integer number"}, {95, "Type mismatch"}, {96, "Unhandled error"}, {97, "',' required"},
        {98, "No such variable"}, {99, "Var already connected to a tree"},
        {100, "Var is not connected to any tree"}, {101, "No such arg (child) clause"}, {102, "No IMAGE/VALUE"},
        {103, "No INTVALUE"}, {104, "'DO' required"}, {105, "'THEN' required"}, {106, "';' required"},
        {107, "'END' required"}, {108, "Unhandled error"}, {-1, "Unhandled error"},
    };
    for (const auto& t : texts) EXPECT_STREQ(DovQueryErrorText(t.code), t.text) << t.code;
}

}  // namespace
