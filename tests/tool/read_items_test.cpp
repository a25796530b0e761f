// Whole runs on sources as users have them: an empty file among others, a
// program that writes its names in mixed case, a copybook that never ends.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/lexer/temp_dir.h"
#include "tests/support/files.h"
#include "tests/tool/queries.h"
#include "tests/tool/run_vemlo.h"

using vemlo_tool_test::ExampleQueries;
using vemlo_tool_test::RunVemlo;
using vemlo_tool_test::VemloRun;

namespace {

std::string ReadFixture(const std::string& name) {
    return vemlo_test::ReadFileBytes(vemlo_tool_test::FixtureDir() + "/" + name);
}

// An empty file has a place: its messages name it, at 1:1, also where
// nothing else (-silent) says which file they belong to.
TEST(VemloSources, AnEmptyFileIsNamedInItsMessages) {
    vemlo_test::TempDir dir;
    dir.Write("EMPTY.cbl", "");
    dir.Write("OTHER.cbl", ReadFixture("TWOMOVES.cbl"));
    const VemloRun run = RunVemlo({"-silent", "-q=STMT_GOTO", "EMPTY.cbl", "OTHER.cbl"}, dir.Path());
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.out.rfind("EMPTY.cbl:1:1: ERROR: syntax error. at token: LEX_EOF\n", 0), 0u) << run.out;
    for (std::size_t at = 0, nl; (nl = run.out.find('\n', at)) != std::string::npos; at = nl + 1) {
        const std::string line = run.out.substr(at, nl - at);
        if (line.find("ERROR: ") == std::string::npos) continue;
        EXPECT_NE(line.find("EMPTY.cbl"), std::string::npos) << line;
    }
}

// COBOL names are case-blind: the README's "MOVE into a field" query finds
// the same fields in the fixture written in mixed case, with the name in the
// query in upper case or spelled as the program spells it.
TEST(VemloSources, NameQueriesFindMixedCaseNames) {
    const vemlo_tool_test::ExampleQuery* example = nullptr;
    for (const auto& q : ExampleQueries())
        if (std::string(q.title) == "MOVE into a field") example = &q;
    ASSERT_NE(example, nullptr);
    // The fixture's names in mixed case: Ws-Total, Ws-Amount, ...
    std::string source = ReadFixture("CORE.cbl");
    for (std::size_t at = 0; (at = source.find("WS-", at)) != std::string::npos; at += 3) {
        source[at + 1] = 's';
        for (std::size_t i = at + 4; i < source.size() && (std::isalnum(static_cast<unsigned char>(source[i])) ||
                                                           source[i] == '-');
             ++i)
            source[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(source[i])));
    }
    ASSERT_NE(source.find("Ws-Total"), std::string::npos);
    vemlo_test::TempDir dir;
    dir.Write("CORE.cbl", source);
    std::vector<std::string> expected;
    for (const auto& f : example->findings) {
        const std::string finding = f;
        expected.push_back(finding.substr(0, finding.find(": ", finding.find(':', 9))) + ": Found");
    }
    const std::string upper = example->query;
    std::string asWritten = upper;
    const std::size_t name = asWritten.find("'WS-TOTAL'");
    ASSERT_NE(name, std::string::npos);
    asWritten.replace(name, 10, "'Ws-Total'");
    for (const std::string& query : {upper, asWritten}) {
        SCOPED_TRACE(query);
        const VemloRun run = RunVemlo({"-q=" + query, "-no-print-src", "CORE.cbl"}, dir.Path());
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 0) << run.out;
        std::vector<std::string> found;
        for (std::size_t at = 0, nl; (nl = run.out.find('\n', at)) != std::string::npos; at = nl + 1) {
            const std::string line = run.out.substr(at, nl - at);
            if (line.find(": Found") != std::string::npos) found.push_back(line);
        }
        EXPECT_EQ(found, expected);
    }
}

// A copybook that is a regular file by its status but never ends is refused
// with a message, and the run goes on to its end.
TEST(VemloSources, ACopybookThatNeverEndsIsRefused) {
    std::error_code ec;
    if (!std::filesystem::exists("/proc/self/pagemap", ec)) GTEST_SKIP() << "no /proc/self/pagemap";
    vemlo_test::TempDir dir;
    dir.Write("PM.cbl",
              "       IDENTIFICATION DIVISION.\n"
              "       PROGRAM-ID. PM.\n"
              "       DATA DIVISION.\n"
              "       WORKING-STORAGE SECTION.\n"
              "       COPY \"/proc/self/pagemap\".\n"
              "       01  A PIC X.\n"
              "       PROCEDURE DIVISION.\n"
              "           MOVE 'A' TO A.\n"
              "           STOP RUN.\n");
    const VemloRun run = RunVemlo({"-q=STMT_MOVE", "-no-print-src", "-copylib-max-size=1", "PM.cbl"}, dir.Path());
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.out,
              "*Reading* PM.cbl\n"
              "PM.cbl:5:13: Warning: Cannot find/open file '/proc/self/pagemap' in directories on Copylib path: "
              "'/proc/self/pagemap' is larger than 1 MB\n"
              "PM.cbl:8:12: Found\n"
              "Errors: 0, Warnings: 1\n");
}

}  // namespace
