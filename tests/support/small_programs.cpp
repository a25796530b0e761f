#include "tests/support/small_programs.h"

#include <iterator>

namespace vemlo_test {

namespace {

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

}  // namespace

SmallProgram SmallPrograms::Next() {
    SmallProgram p;
    std::string text =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n       01 B PIC 9.\n";
    const int entries = Pick(4);
    for (int i = 0; i < entries; ++i) text += Chance(3) ? Copy(true, p.members) : Entry();
    text += "       PROCEDURE DIVISION.\n       P1.\n";
    const int lines = 1 + Pick(7);
    for (int i = 0; i < lines; ++i) text += Chance(3) ? Copy(false, p.members) : Statement();
    p.program = text + "           STOP RUN.\n       P2.\n           EXIT.\n";
    return p;
}

std::string SmallPrograms::Statement() {
    return std::string(11 + static_cast<std::size_t>(Pick(4)), ' ') +
           kProcedurePieces[Pick(static_cast<int>(std::size(kProcedurePieces)))] + "\n";
}

// A data entry: with its period, without, or with the period in column 73.
std::string SmallPrograms::Entry() {
    const std::string head = Chance(2) ? "       01 " : "           05 ";
    const std::string line = head + "D" + std::to_string(++names_) + " PIC 9";
    switch (Pick(3)) {
        case 0: return line + ".\n";
        case 1: return line + "\n";
        default: return line + std::string(72 - line.size(), ' ') + ".\n";
    }
}

// A COPY statement on a line of its own and its member: zero to two lines,
// a comment line first or not.
std::string SmallPrograms::Copy(bool data, std::map<std::string, std::string>& members) {
    const std::string name = "C" + std::to_string(++copies_);
    std::string member = Chance(3) ? "      * MEMBER " + name + "\n" : "";
    const int lines = Pick(3);
    for (int i = 0; i < lines; ++i) member += data ? Entry() : Statement();
    members[name] = member;
    return std::string(data ? 7 : 11 + static_cast<std::size_t>(Pick(2)), ' ') + "COPY " + name + ".\n";
}

}  // namespace vemlo_test
