// The driver's start-up, seen from outside: banner, listings, option
// sources, input checks and the statuses of the built program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/tool/run_vemlo.h"

using vemlo_tool_test::Banner;
using vemlo_tool_test::RunVemlo;
using vemlo_tool_test::VemloRun;

namespace {

// True when `text` begins with `prefix`. A text shorter than the prefix only compares unequal,
// since compare from index 0 never throws.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

// Status 21 is what these tests expect for every stop before any file is read. Here the banner and
// the error both go to standard output, and standard error stays empty.
TEST(VemloCli, NoArgumentsPrintsBannerAndEndsWith21) {
    const VemloRun run = RunVemlo({});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 21);
    EXPECT_EQ(run.out, Banner() + "ERROR: No input files specified\n");
    EXPECT_EQ(run.err, "");
}

// -help alone still ends with the no-input error and status 21. The listing stands between
// "Command-Line arguments parsed:" and that closing error.
TEST(VemloCli, HelpListsEveryGroupInRegistrationOrder) {
    const VemloRun run = RunVemlo({"-help"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 21);
    ASSERT_TRUE(StartsWith(run.out, Banner() + "Command-Line arguments parsed:\n")) << run.out;
    const std::string tail = "ERROR: No input files specified\n";
    // Guards the substr below: with a shorter output the start index would wrap around as size_t
    // and substr would throw instead of failing the test.
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);

    // Headings in the order of registration.
    const std::vector<std::string> headings = {
        "*** Settings ***",        "*** Grep ***",         "*** Generic Reporting ***", "*** Cobol Dialects ***",
        "*** Extra Features ***",  "*** Copy Libraries ***", "*** Parser Messages ***",  "*** Length and Offset ***",
    };
    // Every line starting with "*** " counts as a heading, so a missing, extra or repeated heading
    // fails the comparison, not only a reordering.
    std::vector<std::string> seen;
    for (const std::string& line : vemlo_test::TextLines(run.out))
        if (StartsWith(line, "*** ")) seen.push_back(line);
    EXPECT_EQ(seen, headings);

    // progress, bailout-level and stat come last, under the parser's last
    // heading, with no heading of their own.
    const auto lengthAt = run.out.find("*** Length and Offset ***");
    // Each option is searched with a newline in front, so only a line that starts with it matches,
    // not the same text inside another option's line.
    const auto progressAt = run.out.find("\n-progress=");
    const auto bailoutAt = run.out.find("\n-bailout-level=");
    const auto statAt = run.out.find("\n-stat=");
    ASSERT_NE(progressAt, std::string::npos);
    ASSERT_NE(bailoutAt, std::string::npos);
    ASSERT_NE(statAt, std::string::npos);
    // This chain fixes the order: heading, lo-unfold-flex-arrays, progress, bailout-level, stat.
    // The later find of "***" from stat onward proves no heading follows them.
    EXPECT_LT(lengthAt, run.out.find("\n-lo-unfold-flex-arrays="));
    EXPECT_LT(run.out.find("\n-lo-unfold-flex-arrays="), progressAt);
    EXPECT_LT(progressAt, bailoutAt);
    EXPECT_LT(bailoutAt, statAt);
    EXPECT_EQ(run.out.find("***", statAt), std::string::npos);
    // The selection option's line lists its allowed values joined by '|'.
    EXPECT_NE(run.out.find("-bailout-level=warnings|errors|severe"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\tDisplay Parsing Progress Indicator\n"), std::string::npos);
    EXPECT_NE(run.out.find("\tLevel of parser messages that cause bailout\n"), std::string::npos);
    EXPECT_NE(run.out.find("\tPrint short source program statistics\n"), std::string::npos);
    EXPECT_NE(run.out.find("\tInform about every trasnformation performed\n"), std::string::npos);
    // This program does not generate: no output-file options.
    EXPECT_EQ(run.out.find("gen-file"), std::string::npos);
    EXPECT_EQ(run.out.find("*** Cobol Output File ***"), std::string::npos);
}

TEST(VemloCli, VersionWithAFileGoesOnToTheFile) {
    // With a file named, -v prints the banner and the run goes on to read the file and end with
    // its summary. The status is not checked here.
    const VemloRun run = RunVemlo({"-v", "-q=STMT_MOVE", "TWOMOVES.cbl"});
    ASSERT_TRUE(run.exited);
    ASSERT_TRUE(StartsWith(run.out, Banner() + "*Reading* TWOMOVES.cbl\n")) << run.out;
    EXPECT_NE(run.out.find("\nErrors: "), std::string::npos);
}

TEST(VemloCli, ValuesInTheShortForm) {
    const VemloRun run = RunVemlo({"-pf", "-bailout-level=errors", "-no-print-src"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 21);
    // -pf prints each option's value on its own line right after the banner: a flag as -name or
    // -no-name, a valued option as -name=value. The first four lines pin help, pf, v and q in that
    // order.
    ASSERT_TRUE(StartsWith(run.out, Banner() + "-no-help\n-pf\n-no-v\n-q=\n")) << run.out;
    const std::vector<std::string> lines = vemlo_test::TextLines(run.out);
    auto has = [&](const std::string& l) {
        for (const std::string& x : lines)
            if (x == l) return true;
        return false;
    };
    EXPECT_TRUE(has("-no-print-src"));
    EXPECT_TRUE(has("-bailout-level=errors"));
    // Options not given show their defaults: conv-warn on, find-only off, lang ansi85, lang2 none.
    EXPECT_TRUE(has("-conv-warn"));
    EXPECT_TRUE(has("-no-find-only"));
    EXPECT_TRUE(has("-lang=ansi85"));
    EXPECT_TRUE(has("-lang2=none"));
    EXPECT_EQ(lines.back(), "ERROR: No input files specified");
}

TEST(VemloCli, CommandLineOverridesTheEnvironment) {
    // env goes to RunVemlo as the options taken from the environment. The args must win wherever
    // both set the same option, and env settings not overridden must still show.
    struct Case {
        const char* env;
        std::vector<std::string> args;
        std::vector<std::string> expected;  // lines that must appear
    } cases[] = {
        {"-bailout-level=warnings -stat", {"-pf"}, {"-bailout-level=warnings", "-stat"}},
        {"-bailout-level=warnings -stat", {"-pf", "-bailout-level=severe", "-no-stat"},
         {"-bailout-level=severe", "-no-stat"}},
        {"-silent", {"-pf", "-no-silent"}, {"-no-silent"}},
        {"-q=\"STMT_MOVE OR STMT_IF\"", {"-pf"}, {"-q=STMT_MOVE OR STMT_IF"}},
    };
    // The last case quotes a value with a blank inside in the environment. It must reach the
    // listing as one value, with its quotes gone.
    for (const Case& c : cases) {
        const VemloRun run = RunVemlo(c.args, std::string(), c.env);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 21);
        const std::vector<std::string> lines = vemlo_test::TextLines(run.out);
        for (const std::string& want : c.expected) {
            bool found = false;
            // Once a match is found, the || short-circuits and the comparisons for the remaining
            // lines are skipped.
            for (const std::string& l : lines) found = found || l == want;
            EXPECT_TRUE(found) << c.env << ": no line " << want << "\n" << run.out;
        }
    }
}

TEST(VemloCli, EnvironmentSilentAppliesToTheRun) {
    // -silent from the environment drops the *Reading* line. -no-silent on the command line brings
    // it back, and without -v the output then starts with it rather than with a banner.
    const VemloRun quiet = RunVemlo({"-q=STMT_MOVE", "TWOMOVES.cbl"}, std::string(), "-silent");
    ASSERT_TRUE(quiet.exited);
    EXPECT_EQ(quiet.out.find("*Reading*"), std::string::npos) << quiet.out;
    const VemloRun loud = RunVemlo({"-no-silent", "-q=STMT_MOVE", "TWOMOVES.cbl"}, std::string(), "-silent");
    ASSERT_TRUE(loud.exited);
    EXPECT_TRUE(StartsWith(loud.out, "*Reading* TWOMOVES.cbl\n")) << loud.out;
}

// Whether the bad word comes from the command line or the environment, each case ends with status
// 21 and an ERROR first, before any file is read or the banner printed. A plain file name in the
// environment is refused as well.
TEST(VemloCli, BadOptionsStopBeforeAnyFile) {
    struct Case {
        const char* env;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {nullptr, {"-no-such-option", "TWOMOVES.cbl"}, "Unknown option"},
        {nullptr, {"-no-q", "TWOMOVES.cbl"}, "no- prefix"},
        {nullptr, {"-bailout-level=never", "TWOMOVES.cbl"}, "Selection option is assigned illegal value"},
        {"TWOMOVES.cbl", {"TWOMOVES.cbl"}, "File names not allowed in options taken from environment variables: "
                                          "TWOMOVES.cbl"},
        {"-no-such-option", {"TWOMOVES.cbl"}, "Unknown option"},
    };
    for (const Case& c : cases) {
        const VemloRun run = RunVemlo(c.args, std::string(), c.env);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 21) << c.message;
        EXPECT_TRUE(StartsWith(run.out, "ERROR: ")) << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("*Reading*"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Vemlo ver"), std::string::npos) << run.out;
    }
}

// Every input file is opened before any is parsed. The missing second file gives status 11, and
// the output is only the open error, with no *Reading* line for the first file.
TEST(VemloCli, UnreadableSecondFileStopsBeforeTheFirstIsParsed) {
    const VemloRun run = RunVemlo({"-q=STMT_MOVE", "TWOMOVES.cbl", "NO-SUCH-FILE.cbl"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 11);
    EXPECT_EQ(run.out, "ERROR: Cannot open file 'NO-SUCH-FILE.cbl' for input\n");
}

TEST(VemloCli, DirectoryIsNoInputFile) {
    // A directory opens as a stream on this system, but holds no source.
    const VemloRun run = RunVemlo({"-q=STMT_MOVE", "TWOMOVES.cbl", "."});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 11);
    EXPECT_EQ(run.out, "ERROR: Cannot open file '.' for input\n");
}

// "Errors: " closes each file's output. With two files, each summary is followed by an empty line,
// the last one too, so the output ends in two newlines.
TEST(VemloCli, EveryFileEndsWithItsSummaryAndSeveralFilesWithAnEmptyLine) {
    const VemloRun one = RunVemlo({"-q=STMT_MOVE", "TWOMOVES.cbl"});
    ASSERT_TRUE(one.exited);
    std::vector<std::string> lines = vemlo_test::TextLines(one.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "*Reading* TWOMOVES.cbl");
    EXPECT_TRUE(StartsWith(lines.back(), "Errors: ")) << one.out;

    const VemloRun two = RunVemlo({"-q=STMT_MOVE", "TWOMOVES.cbl", "CORE.cbl"});
    ASSERT_TRUE(two.exited);
    lines = vemlo_test::TextLines(two.out);
    int summaries = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!StartsWith(lines[i], "Errors: ")) continue;
        ++summaries;
        // Keeps lines[i + 1] in range before it is read.
        ASSERT_LT(i + 1, lines.size());
        EXPECT_EQ(lines[i + 1], "");
    }
    EXPECT_EQ(summaries, 2);
    const auto first = two.out.find("*Reading* TWOMOVES.cbl\n");
    const auto second = two.out.find("*Reading* CORE.cbl\n");
    EXPECT_EQ(first, 0u);
    EXPECT_LT(first, second);
    EXPECT_EQ(two.out.substr(two.out.size() - 2), "\n\n");
}

TEST(VemloCli, ProgressLeavesABlankedLineOnStandardError) {
    const VemloRun run = RunVemlo({"-progress", "-q=STMT_GOTO", "TWOMOVES.cbl"});
    ASSERT_TRUE(run.exited);
    // Standard error must end with this blanked field followed by a carriage return, and hold no
    // newline at all.
    const std::string blanking = std::string(27, ' ') + "\r";
    ASSERT_GE(run.err.size(), blanking.size());
    // The driver's call after the parse: the null position and no text.
    EXPECT_EQ(run.err.substr(run.err.size() - blanking.size()), blanking);
    // The blanking is either all of standard error or follows an earlier progress line that ended
    // with '\r'.
    EXPECT_TRUE(run.err.size() == blanking.size() || run.err[run.err.size() - blanking.size() - 1] == '\r');
    EXPECT_EQ(run.err.find('\n'), std::string::npos);
    // With progress a single file also ends with an empty line.
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "\n\n") << run.out;
    // No run of six blanks may reach standard output.
    EXPECT_EQ(run.out.find("      "), std::string::npos);
}
