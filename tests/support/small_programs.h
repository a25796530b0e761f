// Small programs drawn at random, with syntax errors and COPY
// members: the same start value gives the same programs.
//
// Their procedure division is a run of lines, each one piece: IF, EVALUATE,
// WHEN and PERFORM with conditions in parentheses, ELSE and the scope
// terminators wherever they fall, stray periods, MOVE with and without its
// receiver, other statements; between the lines stand COPY statements of
// members of zero to two such lines, some with a comment line first. Their
// data division has entries with and without their period, some with the
// period in column 72 or 73, where it is no longer program text, and COPY
// statements of members of such entries. A member may open the file (comment
// lines only, or the IDENTIFICATION DIVISION header) or end it, behind the
// last paragraph or behind END PROGRAM.
//
// Half of them reach further: SPECIAL-NAMES clauses, SEARCH, READ, STRING, UNSTRING and arithmetic
// with their conditional phrases, PERFORM VARYING, REPLACE, paragraph and
// section headers, continuation lines; members of an entry's clauses cut by
// the COPY statement, members that COPY others, that end without a line
// end, COPY statements with REPLACING, over two lines, or with other text
// on their line. Some programs are written with numbers in columns 1-6 and
// text in 73-80, with tabs, with comment and debugging lines, with blanks
// behind the text, in the free format, or under another dialect (mf with
// floating comments, vsii); some with line ends of two characters or no
// line end after their last line. Members may hold the ENVIRONMENT
// DIVISION header, a SELECT entry or its end, or a whole program (with a
// member of its own, with or without its last line end), COPYed with
// REPLACING in front of END PROGRAM or behind it. EXEC SQL and EXEC CICS
// blocks run over several lines, with or without END-EXEC, COPY statements
// between their lines or behind a line's text, members holding some of their
// lines, or comment lines only (DrawExecBlocks). A member of statements may
// be COPYed twice (DrawMembersTwice).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace vemlo_test {

// A program (T.cbl) and its members, by name (written as NAME.cpy; read
// under ANSI-85 with the suffix .cpy).
struct SmallProgram {
    std::string program;
    std::map<std::string, std::string> members;
    std::string lang = "ansi85";  // the dialect read under
    bool free = false;            // read in the free format
};

class SmallPrograms {
public:
    explicit SmallPrograms(std::uint32_t start) : random_(start) {}
    // EXEC SQL and EXEC CICS blocks over several lines, cut by COPY
    // statements (ExecBlock), among the statements drawn: off unless asked
    // for (it draws other programs from the same start value).
    void DrawExecBlocks(bool on) { execBlocks_ = on; }
    // A member of statements COPYed a second time, or inside a member of a
    // whole program COPYed twice: off unless asked for (it draws other
    // programs from the same start value).
    void DrawMembersTwice(bool on) { membersTwice_ = on; }
    SmallProgram Next();

private:
    int Pick(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    bool Chance(int n) { return Pick(n) == 0; }
    std::string Statement();
    std::string Entry();
    std::string Copy(bool data, std::map<std::string, std::string>& members);
    enum MemberKind { kEntryMember, kClauseMember, kStatementMember, kSpecialNamesMember };
    std::string CopyOf(int kind, bool nested, std::map<std::string, std::string>& members);
    // A COPY statement of a new member that holds `texts`, one line each,
    // with or without a comment line first.
    std::string MemberOfLines(std::initializer_list<const char*> texts, std::map<std::string, std::string>& members);
    std::string Line(int area, const std::string& text);
    std::string Sequence();
    std::string Tail(const std::string& line);
    static std::size_t Width(const std::string& line);
    std::string CommentLine(const std::string& what);
    std::string Continued();
    std::string SpecialNamesClause();
    std::string PeriodAt(std::size_t at, const std::string& text, std::size_t column);
    std::string ExecBlock(std::map<std::string, std::string>& members);

    std::mt19937 random_;
    int names_ = 0;
    int copies_ = 0;
    int sequence_ = 0;
    int depth_ = 0;          // members being drawn, one inside the other
    std::vector<std::string> statementMembers_;  // of this program, COPYed from the program
    bool free_ = false;      // the free format
    bool numbered_ = false;  // text in columns 1-6 and 73-80
    bool tabs_ = false;      // tabs among the blanks
    bool floating_ = false;  // comments behind the text (*>)
    bool wide_ = false;      // the further statements, members and layouts
    bool execBlocks_ = false;
    bool membersTwice_ = false;
};

// The start value and the number of programs a test draws: its own unless
// VEMLO_SMALL_PROGRAMS_SEED or VEMLO_SMALL_PROGRAMS_COUNT is set, for a
// longer run by hand.
struct SmallProgramsRun {
    std::uint32_t start;
    int count;
};

inline SmallProgramsRun SmallProgramsRunFromEnvironment(std::uint32_t start, int count) {
    if (const char* s = std::getenv("VEMLO_SMALL_PROGRAMS_SEED"))
        start = static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10));
    if (const char* c = std::getenv("VEMLO_SMALL_PROGRAMS_COUNT")) count = std::atoi(c);
    return {start, count};
}

}  // namespace vemlo_test
