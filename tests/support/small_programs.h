// Small programs drawn at random, with syntax errors and COPY
// members: the same start value gives the same programs.
//
// Their procedure division is a run of lines, each one piece: IF, EVALUATE,
// WHEN and PERFORM with conditions in parentheses, ELSE and the scope
// terminators wherever they fall, stray periods, MOVE with and without its
// receiver, other statements; between the lines stand COPY statements of
// members of zero to two such lines, some with a comment line first. Their
// data division has entries with and without their period, some with the
// period in column 73, where it is no longer program text, and COPY
// statements of members of such entries.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace vemlo_test {

// A program (T.cbl) and its members, by name (written as NAME.cpy; read
// under ANSI-85 with the suffix .cpy).
struct SmallProgram {
    std::string program;
    std::map<std::string, std::string> members;
};

class SmallPrograms {
public:
    explicit SmallPrograms(std::uint32_t start) : random_(start) {}
    SmallProgram Next();

private:
    int Pick(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    bool Chance(int n) { return Pick(n) == 0; }
    std::string Statement();
    std::string Entry();
    std::string Copy(bool data, std::map<std::string, std::string>& members);

    std::mt19937 random_;
    int names_ = 0;
    int copies_ = 0;
};

}  // namespace vemlo_test
