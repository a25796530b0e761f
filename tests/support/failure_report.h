// How the tests over many generated programs report what fails: each
// failing program with its members' texts, every failure kept in a file
// when asked, and the first few as test failures.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace vemlo_test {

// `program` as T.cbl and each member after a line "--- NAME".
inline std::string ProgramWithMembers(const std::string& program, const std::map<std::string, std::string>& members) {
    std::string text = "--- T.cbl\n" + program;
    for (const auto& [name, member] : members) text += "--- " + name + "\n" + member;
    return text;
}

// Reports the first ten of `failures` as test failures and expects none;
// every failure goes to the file the environment variable `dumpVariable`
// names, when it is set, each after a line "===".
inline void ReportFailures(const std::vector<std::string>& failures, const char* dumpVariable) {
    if (const char* dump = std::getenv(dumpVariable)) {
        std::ofstream out(dump);
        for (const std::string& f : failures) out << "=== " << f << '\n';
    }
    for (std::size_t i = 0; i < failures.size() && i < 10; ++i) ADD_FAILURE() << failures[i];
    EXPECT_EQ(failures.size(), 0u);
}

}  // namespace vemlo_test
