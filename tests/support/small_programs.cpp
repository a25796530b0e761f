#include "tests/support/small_programs.h"

#include <initializer_list>
#include <iterator>
#include <vector>

namespace vemlo_test {

namespace {

// One line each; some are syntax errors, some stray scope terminators.
const char* const kProcedurePieces[] = {
    "IF ( A ) = 1",
    "IF ( B ) = 1 AND ( A ) = 2",
    "ELSE",
    "END-IF",
    "EVALUATE ( A )",
    "EVALUATE TRUE",
    "WHEN 1",
    "WHEN ( A ) = 1",
    "WHEN OTHER",
    "END-EVALUATE",
    "PERFORM UNTIL ( A ) = 1",
    "PERFORM P2 UNTIL ( B ) = 1",
    "END-PERFORM",
    ".",
    "MOVE A TO B",
    "MOVE A TO",
    "MOVE A TO .",
    "MOVE 1 TO A.",
    "DISPLAY A",
    "CONTINUE",
    "STOP RUN.",
};

// The statements a user writes next, each one line.
const char* const kMorePieces[] = {
    "EVALUATE ( A ) ALSO ( B + 1 )",
    "WHEN ( 1 ) ALSO ANY",
    "WHEN ( A ) THRU ( B )",
    "WHEN",
    "PERFORM VARYING A FROM 1 BY 1 UNTIL ( A ) > 5",
    "PERFORM P2 VARYING A FROM ( B ) BY 1 UNTIL A = 9",
    "PERFORM WITH TEST AFTER UNTIL ( A ) = 1",
    "PERFORM P2 THRU P3",
    "PERFORM 2 TIMES",
    "PERFORM VARYING",
    "ELSE IF ( A ) = 2",
    "IF NOT ( A = 1 ) THEN",
    "NEXT SENTENCE",
    "SEARCH TB",
    "SEARCH TB VARYING I",
    "AT END",
    "WHEN TB ( I ) = 1",
    "END-SEARCH",
    "READ F",
    "READ F NEXT RECORD",
    "NOT AT END",
    "END-READ",
    "STRING A DELIMITED BY SIZE INTO S",
    "UNSTRING S DELIMITED BY \",\" INTO A B",
    "ON OVERFLOW",
    "NOT ON OVERFLOW",
    "END-STRING",
    "END-UNSTRING",
    "ADD 1 TO A",
    "COMPUTE A = ( A + 1 ) * 2",
    "DIVIDE A INTO B GIVING A",
    "ON SIZE ERROR",
    "NOT ON SIZE ERROR",
    "END-ADD",
    "END-COMPUTE",
    "END-DIVIDE",
    "ADD TO A",
    "GO TO P2",
    "DISPLAY \"A. B\" A",
    "MOVE 'IT''S' TO S",
    "REPLACE ==A== BY ==B==.",
    "REPLACE OFF.",
    "IF",
    "MOVE",
    ")",
    "( A",
    "END-IF .",
    "B.",
    "TO B",
    "A TO B.",
    "B",
    "MOVE FUNCTION UPPER-CASE ( S ) TO S",
    "COMPUTE A = FUNCTION MAX ( A B )",
    "FUNCTION",
    "END-PERFORM .",
    "EXIT.",
    "IF A = 1 MOVE A TO B ELSE MOVE B TO A END-IF",
    "SET I TO 1",
    "INITIALIZE A",
    "CALL \"X\" USING A",
    "CALL \"X\" USING",
    "EXEC SQL SELECT A INTO :A FROM T END-EXEC",
    "EXEC CICS RETURN END-EXEC",
    "EXEC SQL",
    "END-EXEC",
};

// EXEC blocks over several lines, one line each: the lines a COPY statement
// may stand between, or a member may hold.
const char* const kSqlLines[] = {"EXEC SQL", "SELECT A", "INTO :A", "FROM T", "WHERE B = :B", "END-EXEC", "END-EXEC."};
const char* const kCicsLines[] = {"EXEC CICS READ", "FILE('F')", "INTO(A)", "LENGTH(", "LENGTH OF A)",
                                  "RIDFLD(B)", "END-EXEC", "END-EXEC."};

// Paragraph and section headers, written in area A.
const char* const kHeaders[] = {"P3.", "P4.", "S1 SECTION.", "P3"};

// Clauses of a data entry, for an entry cut by a COPY statement.
const char* const kClauses[] = {"PIC 9", "PIC 9.", "PIC X(3) VALUE \"ABC\".", "OCCURS 2 PIC 9.",
                                "VALUE 1", "PIC",    "VALUE.",                 "."};

// What text in columns 73 to 80 may hold.
const char* const kTails[] = {"00010000", "ABC.DEF ", "   .    ", "COPY X. "};

}  // namespace

SmallProgram SmallPrograms::Next() {
    SmallProgram p;
    // Most programs in the fixed format; some numbered (columns 1-6 and
    // 73-80), some with tabs, some in the free format, some under another
    // dialect.
    free_ = Chance(6);
    numbered_ = !free_ && Chance(4);
    tabs_ = Chance(5);
    const int dialect = Pick(6);
    if (dialect == 0) p.lang = "mf";
    if (dialect == 1) p.lang = "vsii";
    p.free = free_;
    floating_ = p.lang == "mf";
    depth_ = 0;
    statementMembers_.clear();
    wide_ = Chance(2);

    // Each line is drawn in turn, so that the draws come in the text's
    // order: the same start value gives the same programs.
    std::string text;
    auto lines = [&](int area, std::initializer_list<const char*> texts) {
        for (const char* t : texts) text += Line(area, t);
    };
    // A member at the start of the file: comment lines only, empty, or the
    // division's header.
    switch (Chance(5) ? Pick(3) : 3) {
        case 0: text += MemberOfLines({}, p.members); break;
        case 1: text += MemberOfLines({"IDENTIFICATION DIVISION."}, p.members); break;
        case 2: text += MemberOfLines({"IDENTIFICATION DIVISION.", "PROGRAM-ID. T."}, p.members); break;
        default: break;
    }
    if (text.find("IDENTIFICATION") == std::string::npos) lines(0, {"IDENTIFICATION DIVISION."});
    if (text.find("PROGRAM-ID") == std::string::npos) lines(0, {"PROGRAM-ID. T."});
    if (wide_) {
        if (Chance(4))
            text += MemberOfLines({"ENVIRONMENT DIVISION."}, p.members);
        else
            lines(0, {"ENVIRONMENT DIVISION."});
        if (Chance(3)) {
            // SPECIAL-NAMES clauses, some of them many times, members among
            // them.
            lines(0, {"CONFIGURATION SECTION.", "SPECIAL-NAMES."});
            const int clauses = 1 + Pick(3);
            for (int i = 0; i < clauses; ++i)
                text += Chance(2) ? CopyOf(kSpecialNamesMember, true, p.members) : SpecialNamesClause();
            lines(1, {"."});
        }
        lines(0, {"INPUT-OUTPUT SECTION.", "FILE-CONTROL."});
        switch (Pick(4)) {
            case 0: text += MemberOfLines({"SELECT F ASSIGN TO \"F\"."}, p.members); break;
            case 1:
                lines(1, {"SELECT F ASSIGN TO"});
                text += MemberOfLines({"\"F\"."}, p.members);
                break;
            default: lines(1, {"SELECT F ASSIGN TO \"F\"."});
        }
    }
    lines(0, {"DATA DIVISION."});
    if (wide_) lines(0, {"FILE SECTION.", "FD F.", "01 R PIC X."});
    lines(0, {"WORKING-STORAGE SECTION.", "01 A PIC 9.", "01 B PIC 9."});
    if (wide_) {
        lines(0, {"01 S PIC X(9).", "01 G."});
        lines(1, {"05 TB PIC 9 OCCURS 5 INDEXED BY I."});
    }
    const int entries = Pick(4);
    for (int i = 0; i < entries; ++i) text += Chance(3) ? Copy(true, p.members) : Entry();
    lines(0, {"PROCEDURE DIVISION.", "P1."});
    const int statements = 1 + Pick(wide_ ? 9 : 7);
    for (int i = 0; i < statements; ++i)
        text += execBlocks_ && wide_ && Chance(8) ? ExecBlock(p.members)
                : Chance(3)                          ? Copy(false, p.members)
                                                     : Statement();
    lines(1, {"STOP RUN."});
    lines(0, {"P2."});
    lines(1, {"EXIT."});
    if (wide_ && Chance(4)) {
        lines(0, {"P3."});
        lines(1, {"EXIT."});
    }
    // Whole programs from one member, COPYed with REPLACING in front of the
    // program's END PROGRAM or behind it.
    bool ended = false;  // END PROGRAM written
    if (wide_ && Chance(5)) {
        const std::string name = "C" + std::to_string(++copies_);
        std::string program = Line(0, "IDENTIFICATION DIVISION.") + Line(0, "PROGRAM-ID. NAME.") +
                              Line(0, "PROCEDURE DIVISION.");
        // Its statements COPY a member of their own, or not.
        if (membersTwice_ && Chance(3)) program += CopyOf(kStatementMember, true, p.members);
        program += Line(1, "EXIT PROGRAM.") + Line(0, "END PROGRAM NAME.");
        if (Chance(4)) program.pop_back();
        p.members[name] = program;
        const int copies = 1 + Pick(2);
        const bool inside = Chance(2);
        if (!inside) lines(0, {"END PROGRAM T."});
        for (int i = 0; i < copies; ++i)
            text += Line(0, "COPY " + name + " REPLACING ==NAME== BY ==S" + std::to_string(++names_) + "==.");
        if (inside) lines(0, {"END PROGRAM T."});
        ended = true;
    }
    // A member at the end of the file: statements, or after END PROGRAM.
    if (Chance(6)) {
        if (!ended && Chance(3)) lines(0, {"END PROGRAM T."});
        text += Copy(false, p.members);
    }
    // Line ends of two characters, and a last line without its line end.
    if (Chance(10)) {
        auto crlf = [](std::string& t) {
            std::string out;
            for (char c : t) {
                if (c == '\n') out += '\r';
                out += c;
            }
            t = out;
        };
        crlf(text);
        for (auto& [name, member] : p.members) crlf(member);
    }
    if (Chance(10) && !text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    p.program = text;
    return p;
}

// A line of `text` in the program's format, in area A (`area` 0) or B (1).
std::string SmallPrograms::Line(int area, const std::string& text) {
    std::string line;
    if (free_) {
        line = area == 0 ? "" : std::string(1 + static_cast<std::size_t>(Pick(4)), ' ');
        if (tabs_ && Chance(3)) line = area == 0 ? "" : "\t";
    } else {
        line = numbered_ ? Sequence() : std::string(6, ' ');
        line += area == 0 ? " " : std::string(5 + static_cast<std::size_t>(Pick(4)), ' ');
        // A tab from column 7 goes to column 9: area A.
        if (tabs_ && Chance(3)) line = line.substr(0, 6) + (area == 0 ? "\t" : "\t   ");
    }
    std::string body = text;
    if (tabs_ && Chance(3) && text.find_first_of("\"'") == std::string::npos)
        for (char& c : body)
            if (c == ' ' && Chance(3)) c = '\t';
    // In the fixed format the text stays in columns 8 to 72.
    if (!free_ && Width(line + body) > 72) body = text;
    line += body;
    if (floating_ && Chance(8) && (free_ || Width(line) < 64)) line += " *> NOTE";
    // Blanks behind the text, as editors leave them.
    if (Chance(8) && (free_ || Width(line) < 70)) line += std::string(1 + static_cast<std::size_t>(Pick(3)), ' ');
    return Tail(line) + "\n";
}

// The columns `line` takes once its tabs are expanded.
std::size_t SmallPrograms::Width(const std::string& line) {
    std::size_t width = 0;
    for (char c : line) width = c == '\t' ? (width / 8 + 1) * 8 : width + 1;
    return width;
}

// Columns 1 to 6 of a numbered line.
std::string SmallPrograms::Sequence() {
    const std::string n = std::to_string(100 * ++sequence_ % 1000000);
    return std::string(6 - n.size(), '0') + n;
}

// `line` with text in columns 73 to 80 when the program is numbered.
std::string SmallPrograms::Tail(const std::string& line) {
    if (!numbered_ || Chance(4)) return line;
    const std::size_t width = Width(line);
    if (width > 72) return line;
    return line + std::string(72 - width, ' ') + kTails[Pick(static_cast<int>(std::size(kTails)))];
}

// A comment line, a debugging line (off: a comment) or a blank line.
std::string SmallPrograms::CommentLine(const std::string& what) {
    const int kind = Pick(5);
    if (kind == 4) return "\n";
    if (free_) return std::string(kind == 3 ? "D    DISPLAY A" : kind == 2 ? "/ " + what : "* " + what) + "\n";
    const std::string indicator = kind == 3 ? "D" : kind == 2 ? "/" : "*";
    return Tail((numbered_ ? Sequence() : std::string(6, ' ')) + indicator +
                (kind == 3 ? "    DISPLAY A" : " " + what)) +
           "\n";
}

// Two lines, the second continuing the first: a literal or a word.
std::string SmallPrograms::Continued() {
    const std::string head = free_ ? "    " : (numbered_ ? Sequence() : std::string(6, ' ')) + "     ";
    const std::string mark = free_ ? "-" : (numbered_ ? Sequence() : std::string(6, ' ')) + "-";
    if (Chance(2)) return head + "DISP\n" + mark + "    LAY A\n";
    std::string first = head + "DISPLAY \"ABC";
    if (!free_) first += std::string(72 - first.size(), 'X');
    std::string text = Tail(first) + "\n";
    return text + Tail(mark + "    \"DEF\"") + "\n";
}

// A SPECIAL-NAMES clause or a comment line.
std::string SmallPrograms::SpecialNamesClause() {
    const char* const clauses[] = {"ALPHABET AL", "CLASS CL IS \"A\" THRU \"C\"", "DECIMAL-POINT IS COMMA",
                                   "SYMBOLIC CHARACTERS SC IS 1", "CONSOLE IS CNS", "CURRENCY SIGN IS \"$\""};
    if (Chance(6)) return CommentLine("CLAUSE");
    const int n = Pick(static_cast<int>(std::size(clauses)));
    return Line(1, n == 0 ? "ALPHABET AL" + std::to_string(++names_) + " IS NATIVE" : clauses[n]);
}

std::string SmallPrograms::Statement() {
    if (Chance(12)) return CommentLine("NOTE");
    if (wide_ && Chance(10)) return Continued();
    if (wide_ && Chance(10)) return Line(0, kHeaders[Pick(static_cast<int>(std::size(kHeaders)))]);
    if (Chance(16) && !free_ && !numbered_)
        return PeriodAt(11, Chance(2) ? "MOVE A TO B" : "MOVE A TO", Chance(2) ? 72 : 73);
    if (wide_ && Chance(2)) return Line(1, kMorePieces[Pick(static_cast<int>(std::size(kMorePieces)))]);
    return Line(1, kProcedurePieces[Pick(static_cast<int>(std::size(kProcedurePieces)))]);
}

// A data entry: with its period, without, or with the period in column 73
// (in the fixed format).
std::string SmallPrograms::Entry() {
    if (Chance(12)) return CommentLine("ENTRY");
    const int area = Chance(2) ? 0 : 1;
    const std::string text = std::string(area == 0 ? "01 " : "05 ") + "D" + std::to_string(++names_) + " PIC 9";
    switch (Pick(3)) {
        case 0: return Line(area, text + ".");
        case 1: return Line(area, text);
        default:
            if (free_ || numbered_) return Line(area, text + " .");
            return PeriodAt(area == 0 ? 7 : 11, text, Chance(2) ? 72 : 73);
    }
}

// `text` from column `at` + 1 with a period in column `column` (72: the
// last of area B; 73: past it, no longer program text).
std::string SmallPrograms::PeriodAt(std::size_t at, const std::string& text, std::size_t column) {
    const std::string line = std::string(at, ' ') + text;
    return line + std::string(column - 1 - line.size(), ' ') + ".\n";
}

// An EXEC SQL or EXEC CICS block over several lines, with or without its
// END-EXEC: COPY statements stand between its lines, behind a line's text,
// or hold some of its lines; members of comments only or empty among them.
std::string SmallPrograms::ExecBlock(std::map<std::string, std::string>& members) {
    std::vector<std::string> block;
    if (Chance(2)) {
        block.push_back(Chance(3) ? "EXEC SQL SELECT A" : "EXEC SQL");
        for (const char* part : {"SELECT A", "INTO :A", "FROM T", "WHERE B = :B"})
            if (!Chance(3) && !(block[0].size() > 8 && std::string(part) == "SELECT A")) block.push_back(part);
    } else {
        block.push_back(Chance(3) ? "EXEC CICS READ FILE('F')" : "EXEC CICS READ");
        for (const char* part : {"FILE('F')", "INTO(A)", "LENGTH(", "LENGTH OF A)", "RIDFLD(B)"}) {
            const std::string option = part;
            if (option == "FILE('F')" && block[0].size() > 14) continue;
            if (option == "LENGTH OF A)" && block.back() != "LENGTH(") continue;
            if (option == "LENGTH(" ? Chance(3) : !Chance(4)) block.push_back(option);
        }
    }
    if (!Chance(5)) block.push_back(Chance(2) ? "END-EXEC" : "END-EXEC.");

    std::vector<std::string> lines;  // the program's lines, without their layout
    for (std::size_t i = 0; i < block.size();) {
        std::string copy;
        if (Chance(3)) {
            // A member of the next one or two lines.
            const std::string name = "C" + std::to_string(++copies_);
            std::string member = Chance(3) ? CommentLine("MEMBER " + name) : "";
            for (int n = 1 + Pick(2); n > 0 && i < block.size(); --n) member += Line(1, block[i++]);
            if (Chance(8)) member.pop_back();
            members[name] = member;
            copy = "COPY " + name + ".";
        } else if (Chance(6)) {
            const std::string name = "C" + std::to_string(++copies_);
            members[name] = Chance(2) ? CommentLine("MEMBER " + name) : "";
            copy = "COPY " + name + ".";
        } else {
            lines.push_back(block[i++]);
        }
        if (copy.empty()) continue;
        if (!lines.empty() && Chance(4) && lines.back().size() + copy.size() < 40)
            lines.back() += " " + copy;
        else
            lines.push_back(copy);
    }
    std::string text;
    for (const std::string& l : lines) {
        if (Chance(10)) text += CommentLine("IN EXEC");
        text += Line(1, l);
    }
    return text;
}

// A COPY statement and its member: zero to two lines, a comment line first
// or not, of data entries, of clauses of an entry the COPY statement cuts,
// or of statements. The statement stands on a line of its own, behind a
// statement or an entry's name, or spans two lines; it may replace text; a
// member may COPY another one and may end without a line end.
std::string SmallPrograms::Copy(bool data, std::map<std::string, std::string>& members) {
    return CopyOf(data ? (wide_ && Chance(3) ? kClauseMember : kEntryMember) : kStatementMember, false, members);
}

std::string SmallPrograms::MemberOfLines(std::initializer_list<const char*> texts,
                                         std::map<std::string, std::string>& members) {
    const std::string name = "C" + std::to_string(++copies_);
    std::string member = Chance(3) ? CommentLine("MEMBER " + name) : "";
    for (const char* t : texts) member += Line(t[0] == '"' || t[0] == 'S' ? 1 : 0, t);
    members[name] = member;
    return Line(Pick(2), "COPY " + name + ".");
}

std::string SmallPrograms::CopyOf(int kind, bool nested, std::map<std::string, std::string>& members) {
    // A member of statements COPYed once more.
    if (membersTwice_ && kind == kStatementMember && !nested && !statementMembers_.empty() && Chance(10))
        return Line(1, "COPY " + statementMembers_[static_cast<std::size_t>(Pick(static_cast<int>(statementMembers_.size())))] + ".");
    const std::string name = "C" + std::to_string(++copies_);
    ++depth_;
    std::string member = Chance(3) ? CommentLine("MEMBER " + name) : "";
    const int lines = Pick(wide_ ? 4 : 3);
    for (int i = 0; i < lines; ++i) {
        if (wide_ && depth_ < 3 && Chance(6))
            member += CopyOf(kind, true, members);
        else if (kind == kClauseMember)
            member += Line(1, kClauses[Pick(static_cast<int>(std::size(kClauses)))]);
        else if (kind == kSpecialNamesMember)
            member += SpecialNamesClause();
        else
            member += kind == kEntryMember ? Entry() : Statement();
        if (wide_ && Chance(8)) member += CommentLine("INSIDE");
    }
    --depth_;
    if (wide_ && !member.empty() && member.back() == '\n' && Chance(6)) member.pop_back();
    members[name] = member;
    if (kind == kStatementMember && !nested) statementMembers_.push_back(name);

    // The statement on one line, or its REPLACING phrase or its period on
    // the next ones.
    std::vector<std::string> statement{"COPY " + name};
    if (wide_ && Chance(4)) {
        const char* const replacing[] = {"REPLACING ==A== BY ==B==", "REPLACING A BY B",
                                         "REPLACING ==MOVE A== BY ==DISPLAY==", "REPLACING ==D1== BY ==E1== B BY A",
                                         "REPLACING ==PIC 9== BY ==PIC X==", "REPLACING ==MOVE A", "REPLACING ==.== BY ==. ==",
                                         "REPLACING ==TO== BY ==TO B==", "REPLACING ==.== BY ====", "REPLACING ==A TO== BY ==A TO .=="};
        const std::string phrase = replacing[Pick(static_cast<int>(std::size(replacing)))];
        if (phrase == "REPLACING ==MOVE A")
            statement.insert(statement.end(), {phrase, "TO B== BY ==DISPLAY A=="});  // over a line end
        else if (Chance(2) && phrase.back() == '=')
            statement[0] += " " + phrase;
        else
            statement.push_back(phrase);
    } else if (wide_ && Chance(8)) {
        statement.push_back("");
    }
    statement.back() += ".";
    std::string text;
    auto rest = [&] {
        for (std::size_t i = 1; i < statement.size(); ++i) {
            if (Chance(6)) text += CommentLine("BETWEEN");
            text += Line(1, statement[i]);
        }
    };
    if (kind == kClauseMember && !nested) {
        // The entry's level and name, then its clauses from the member.
        const std::string entry = "05 D" + std::to_string(++names_);
        if (Chance(2)) {
            text = Line(1, entry + " " + statement[0]);
        } else {
            text = Line(1, entry);
            text += Line(1, statement[0]);
        }
        rest();
        if (Chance(2)) text += Line(1, Chance(2) ? "." : "PIC 9.");
        return text;
    }
    // A statement in front of the COPY statement or behind it on its line,
    // the COPY statement between a statement's words, where the line has
    // room.
    if (kind == kStatementMember && wide_ && statement.size() == 1 && statement[0].size() < 40) {
        const char* const around[][2] = {{"MOVE A TO B ", ""}, {"", " DISPLAY A"}, {"MOVE A ", " TO B"},
                                         {"MOVE ", " A TO B."},  {"IF ", " A = 1"},   {"", " COPY C0."}};
        if (Chance(2)) {
            const auto& [before, after] = around[Pick(static_cast<int>(std::size(around)))];
            statement[0] = before + statement[0] + after;
            if (statement[0].find("C0.") != std::string::npos) members["C0"] = "      * C0\n";
        }
    }
    text = Line(kind == kEntryMember ? 0 : 1, statement[0]);
    rest();
    return text;
}

}  // namespace vemlo_test
