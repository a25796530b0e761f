// Input that is no regular file, seen from outside: a folder or a device is
// refused before any file is read; a source from a pipe (a named one, or the
// pipe of a process substitution) is read once and its matches print their
// source lines; positions that name what cannot be read give a message in
// place of the line; line numbers never run out.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lbase/fileutil.h"
#include "lexer/src_file.h"
#include "tests/lexer/temp_dir.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/tool/run_vemlo.h"

namespace {

using vemlo_tool_test::FixtureDir;
using vemlo_tool_test::RunVemlo;
using vemlo_tool_test::VemloRun;

std::string Fixture(const std::string& name) { return vemlo_test::ReadFileBytes(FixtureDir() + "/" + name); }

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// What the search of TWOMOVES.cbl prints, told about a file named `name`.
std::string SearchOfTwoMovesAs(const std::string& name) {
    const VemloRun run = RunVemlo({"-q=STMT_MOVE", "TWOMOVES.cbl"});
    EXPECT_TRUE(run.exited && run.status == 0) << run.out;
    return ReplaceAll(run.out, "TWOMOVES.cbl", name);
}

// TWOMOVES.cbl with `line` put in front of its line `before` (1-based).
std::string TwoMovesWith(const std::string& line, int before) {
    const std::string text = Fixture("TWOMOVES.cbl");
    std::size_t at = 0;
    for (int n = 1; n < before; ++n) at = text.find('\n', at) + 1;
    return text.substr(0, at) + line + "\n" + text.substr(at);
}

// A folder cannot be read and a device may never end (/dev/zero): neither is
// an input file, and the run stops before any file is read.
TEST(VemloInput, FoldersAndDevicesAreNoInputFiles) {
    for (const std::string path : {".", "/dev/zero", "/dev/null"}) {
        SCOPED_TRACE(path);
        const VemloRun run = RunVemlo({"-q=STMT_MOVE", "TWOMOVES.cbl", path});
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 11);
        EXPECT_EQ(run.out, "ERROR: Cannot open file '" + path + "' for input\n");
    }
}

// A source from a named pipe is read once, by the parse: the start-up check
// does not open it (which would spend it, or wait for the writer), and the
// matches print their lines from what the parse read.
TEST(VemloInput, ASourceFromANamedPipeIsSearchedAndItsLinesPrinted) {
    const vemlo_test::TempDir dir;
    const std::string fifo = dir.Path("PIPE.cbl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    vemlo_test::FifoWriter writer(fifo, Fixture("TWOMOVES.cbl"));
    const VemloRun run = RunVemlo({"-q=STMT_MOVE", fifo});
    EXPECT_TRUE(writer.Finish());
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, SearchOfTwoMovesAs(fifo));
}

// A pipe may never end (vemlo <(yes)): its source is read up to the limit
// of sources whose size only reading tells (the copybook limit) and no
// further, with a message at the line where it stopped, where it read on
// until memory ran out. What was read is searched, and its matches print
// their lines.
TEST(VemloInput, ASourceFromAPipeIsReadUpToTheLimit) {
    const vemlo_test::TempDir dir;
    const std::string fifo = dir.Path("PIPE.cbl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string text = Fixture("TWOMOVES.cbl");
    constexpr std::size_t kLimit = std::size_t{1} << 20;
    while (text.size() < kLimit + kLimit / 2) text += "      * more and more\n";
    const auto cutLine = std::count(text.begin(), text.begin() + kLimit, '\n') + 1;
    vemlo_test::FifoWriter writer(fifo, text);
    const VemloRun run = RunVemlo({"-copylib-max-size=1", "-q=STMT_MOVE", "PIPE.cbl"}, dir.Path());
    EXPECT_FALSE(writer.Finish());  // cut off
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    const std::string search = SearchOfTwoMovesAs("PIPE.cbl");
    EXPECT_EQ(run.out, "*Reading* PIPE.cbl\nPIPE.cbl:" + std::to_string(cutLine) +
                           ":1: ERROR: Cannot read file 'PIPE.cbl': more than 1 MB\n" +
                           ReplaceAll(search.substr(search.find('\n') + 1), "Errors: 0", "Errors: 1"));
}

// The pipe of a process substitution (vemlo <(cat TWOMOVES.cbl)): vemlo is
// given /dev/fd/N of a pipe whose read end it inherits.
TEST(VemloInput, ASourceFromAProcessSubstitutionIsSearchedAndItsLinesPrinted) {
    const std::string text = Fixture("TWOMOVES.cbl");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(ends[1]);
    const std::string path = "/dev/fd/" + std::to_string(ends[0]);
    const VemloRun run = RunVemlo({"-q=STMT_MOVE", path});
    close(ends[0]);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, SearchOfTwoMovesAs(path));
}

// A pipe named twice on the command line (a named pipe, a process
// substitution's /dev/fd/N, the same pipe as /dev/stdin and /dev/fd/0):
// the second naming searches the text the first reading kept, as a regular
// file named twice is searched twice, where it waited for a writer that is
// gone or read nothing and gave a syntax error.
TEST(VemloInput, APipeNamedTwiceIsSearchedTwice) {
    const std::string text = Fixture("TWOMOVES.cbl");
    const vemlo_test::TempDir dir;
    const std::string fifo = dir.Path("PIPE.cbl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        vemlo_test::FifoWriter writer(fifo, text);
        const VemloRun run = RunVemlo({"-q=STMT_MOVE", fifo, "TWOMOVES.cbl", fifo});
        EXPECT_TRUE(writer.Finish());
        ASSERT_TRUE(run.exited) << run.signal;
        EXPECT_EQ(run.status, 0);
        const std::string once = SearchOfTwoMovesAs(fifo);
        EXPECT_EQ(run.out, once + "\n" + SearchOfTwoMovesAs("TWOMOVES.cbl") + "\n" + once + "\n");
    }
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(ends[1]);
    const std::string first = "/dev/fd/" + std::to_string(ends[0]);
    const std::string self = "/proc/self/fd/" + std::to_string(ends[0]);
    const VemloRun run = RunVemlo({"-q=STMT_MOVE", first, first, self});
    close(ends[0]);
    ASSERT_TRUE(run.exited) << run.signal;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              SearchOfTwoMovesAs(first) + "\n" + SearchOfTwoMovesAs(first) + "\n" + SearchOfTwoMovesAs(self) + "\n");
}

// A #FILE line that names a folder, a device or a FIFO: the matches after it
// are reported with a message that their source is unreadable, in place of
// the line, and the run ends normally (nothing reads for ever, nothing
// waits for a writer).
TEST(VemloInput, MatchesInAnUnreadableSourceSayItIsUnreadable) {
    const vemlo_test::TempDir dir;
    const std::string fifo = dir.Path("FIFO.cbl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& named : {std::string("."), std::string("/dev/zero"), fifo}) {
        SCOPED_TRACE(named);
        dir.Write("T.cbl", TwoMovesWith("#FILE " + named, 8));
        const VemloRun run = RunVemlo({"-q=STMT_MOVE", "T.cbl"}, dir.Path());
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, 0);
        const std::string unreadable = ": ERROR: SrcPrintText: unreadable source file '" + named + "'\n";
        EXPECT_EQ(run.out, "*Reading* T.cbl\n" + named + ":10:12" + unreadable + named + ":12:12" + unreadable +
                               "Errors: 2, Warnings: 0\n");
        EXPECT_EQ(run.err, "");
    }
}

// A #LINE line that numbers the lines of the file read anew (no #FILE line
// sent them to another file): the line of a match's number in that file is
// another line, so the match says its positions were moved, in the main
// file and in a member, and no line is printed from the wrong place. A
// number that keeps the lines where they stand moves nothing, and a #FILE
// line that names another file has the matches print that file's lines, as
// the lines' author means.
TEST(VemloInput, MatchesInAFileNumberedAnewPrintNoOtherLine) {
    const vemlo_test::TempDir dir;
    dir.Write("TWO.cbl", Fixture("TWOMOVES.cbl"));
    dir.Write("MEM.cpy", "#LINE 5\n           MOVE WS-B TO WS-A.\n");
    const std::string moved = ": ERROR: SrcPrintText: positions in 'T.cbl' were moved by #FILE or #LINE lines\n";
    const std::string first = "           MOVE \"ABCD\" TO WS-A.\n", second = "           MOVE WS-A TO WS-B.\n";
    struct Case {
        std::string program;
        std::string out;
    } const cases[] = {
        {TwoMovesWith("#LINE 1", 9), "T.cbl:1:12" + moved + "T.cbl:3:12" + moved + "Errors: 2, Warnings: 0\n"},
        {TwoMovesWith("#LINE 0", 9), "T.cbl:1:12" + moved + "T.cbl:3:12" + moved + "Errors: 2, Warnings: 0\n"},
        {TwoMovesWith("#LINE 100", 9), "T.cbl:100:12" + moved + "T.cbl:102:12" + moved + "Errors: 2, Warnings: 0\n"},
        {TwoMovesWith("#LINE 10", 9), "T.cbl:10:12: " + first + "T.cbl:12:12: " + second + "Errors: 0, Warnings: 0\n"},
        {TwoMovesWith("#FILE TWO.cbl", 9), "TWO.cbl:10:12:            DISPLAY WS-A.\nTWO.cbl:12:12:            STOP RUN.\n"
                                           "Errors: 0, Warnings: 0\n"},
        {TwoMovesWith("#FILE TWO.cbl\n#LINE 9", 9), "TWO.cbl:9:12: " + first + "TWO.cbl:11:12: " + second +
                                                       "Errors: 0, Warnings: 0\n"},
        {ReplaceAll(Fixture("TWOMOVES.cbl"), "DISPLAY WS-A.", "COPY MEM."),
         "T.cbl:9:12: " + first + "./MEM.cpy:5:12" + ReplaceAll(moved, "T.cbl", "./MEM.cpy") + "T.cbl:11:12: " + second +
             "Errors: 1, Warnings: 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        dir.Write("T.cbl", c.program);
        const VemloRun run = RunVemlo({"-q=STMT_MOVE", "T.cbl"}, dir.Path());
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "*Reading* T.cbl\n" + c.out);
    }
}

// A query file from a pipe is read once a run: every input file is searched
// with its query, not only the first. A query file whose reading fails is
// reported as such, with no crash.
TEST(VemloInput, AQueryFromAPipeServesEveryInputFile) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string query = "STMT_MOVE\n";
    ASSERT_EQ(write(ends[1], query.data(), query.size()), static_cast<ssize_t>(query.size()));
    close(ends[1]);
    const VemloRun run = RunVemlo({"-qf=/dev/fd/" + std::to_string(ends[0]), "TWOMOVES.cbl", "TWOMOVES.cbl"});
    close(ends[0]);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    const std::string once = SearchOfTwoMovesAs("TWOMOVES.cbl");
    EXPECT_EQ(run.out, once + "\n" + once + "\n");

    if (!DovIsRegularFile("/proc/self/mem")) return;
    const VemloRun unreadable = RunVemlo({"-qf=/proc/self/mem", "TWOMOVES.cbl"});
    ASSERT_TRUE(unreadable.exited) << unreadable.err;
    EXPECT_EQ(unreadable.status, 84);
    EXPECT_EQ(unreadable.out,
              "*Reading* TWOMOVES.cbl\nERROR: Cannot read query file '/proc/self/mem'\nErrors: 1, Warnings: 0\n");
}

// A pipe that never ends (<(yes)): a forked child writes `line` into it over
// and over until its reader is gone. Path() names its read end for a child
// process, which inherits it.
class EndlessPipe {
public:
    explicit EndlessPipe(const std::string& line) {
        std::string block;
        while (block.size() < (std::size_t{1} << 16)) block += line;
        int ends[2];
        if (pipe(ends) != 0) return;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            for (;;)
                if (write(ends[1], block.data(), block.size()) < 0 && errno != EINTR) _exit(0);
        }
        close(ends[1]);
        read_ = ends[0];
    }
    ~EndlessPipe() {
        if (read_ >= 0) close(read_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    EndlessPipe(const EndlessPipe&) = delete;
    EndlessPipe& operator=(const EndlessPipe&) = delete;
    bool Made() const { return read_ >= 0 && pid_ > 0; }
    std::string Path() const { return "/dev/fd/" + std::to_string(read_); }

private:
    int read_ = -1;
    pid_t pid_ = -1;
};

// A query file from a pipe that never ends is read up to the limit of files
// whose size only reading tells, and is too long: the whole file as the
// query, and a query looked for by name in lines that never name it, where
// it read on for ever.
TEST(VemloInput, AQueryFromAPipeThatNeverEndsIsTooLong) {
    for (const std::string& line : {std::string("y\n"), std::string("QUERY NAME\n"), std::string("#\n")})
        for (const std::string& name : {std::string(), std::string(":NAME")}) {
            SCOPED_TRACE(line + name);
            const EndlessPipe endless(line);
            ASSERT_TRUE(endless.Made());
            const VemloRun run = RunVemlo({"-qf=" + endless.Path() + name, "TWOMOVES.cbl"});
            ASSERT_TRUE(run.exited) << run.signal;
            EXPECT_EQ(run.status, 84);
            EXPECT_EQ(run.out, "*Reading* TWOMOVES.cbl\nERROR: Query file '" + endless.Path() +
                                   "' is too long\nErrors: 1, Warnings: 0\n");
        }
}

// A file whose status gives no size and that reads on and on (/proc/self/
// pagemap) is no main source, as a device is not, nor a copybook, also
// where copybooks have no size limit; positions that name it are an
// unreadable source: nothing reads it for ever.
TEST(VemloInput, AFileThatReadsOnWithoutASizeIsNoSource) {
    if (!DovSizeUnknown("/proc/self/pagemap") || !DovFileLargerThan("/proc/self/pagemap", kDovMaxUnsizedFile))
        GTEST_SKIP() << "no endless /proc/self/pagemap";
    for (const std::string limit : {"-copylib-max-size=64", "-copylib-max-size=0"}) {
        SCOPED_TRACE(limit);
        const VemloRun main = RunVemlo({limit, "-q=STMT_MOVE", "/proc/self/pagemap"});
        ASSERT_TRUE(main.exited);
        EXPECT_EQ(main.status, 11);
        EXPECT_NE(main.out.find("ERROR: Cannot open main file '/proc/self/pagemap' for input\n"), std::string::npos)
            << main.out;
    }
    const vemlo_test::TempDir member;
    member.Write("C.cbl", ReplaceAll(Fixture("TWOMOVES.cbl"), "DISPLAY WS-A.", "COPY \"/proc/self/pagemap\"."));
    const VemloRun copied = RunVemlo({"-copylib-max-size=0", "-q=STMT_MOVE", "C.cbl"}, member.Path());
    ASSERT_TRUE(copied.exited);
    EXPECT_EQ(copied.status, 0);
    EXPECT_EQ(copied.out,
              "*Reading* C.cbl\n"
              "C.cbl:10:17: Warning: Cannot find/open file '/proc/self/pagemap' in directories on Copylib path\n"
              "C.cbl:9:12:            MOVE \"ABCD\" TO WS-A.\n"
              "C.cbl:11:12:            MOVE WS-A TO WS-B.\n"
              "Errors: 0, Warnings: 1\n");

    const vemlo_test::TempDir dir;
    dir.Write("T.cbl", TwoMovesWith("#FILE /proc/self/pagemap", 8));
    const VemloRun named = RunVemlo({"-q=STMT_MOVE", "T.cbl"}, dir.Path());
    ASSERT_TRUE(named.exited);
    const std::string unreadable = ": ERROR: SrcPrintText: unreadable source file '/proc/self/pagemap'\n";
    EXPECT_EQ(named.out, "*Reading* T.cbl\n/proc/self/pagemap:10:12" + unreadable + "/proc/self/pagemap:12:12" +
                             unreadable + "Errors: 2, Warnings: 0\n");
}

// A #LINE number that leaves no room for the lines after it is refused: the
// lines keep their numbers, and each match prints its own line.
TEST(VemloInput, ALineNumberThatLeavesNoRoomIsRefused) {
    const vemlo_test::TempDir dir;
    dir.Write("T.cbl", TwoMovesWith("#LINE 4294967295", 9));
    const VemloRun run = RunVemlo({"-q=STMT_MOVE", "T.cbl"}, dir.Path());
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.out,
              "*Reading* T.cbl\n"
              "T.cbl:9:1: Warning: Bad line number in #LINE: 4294967295 (at most 2147483647). Ignored.\n"
              "T.cbl:10:12:            MOVE \"ABCD\" TO WS-A.\n"
              "T.cbl:12:12:            MOVE WS-A TO WS-B.\n"
              "Errors: 0, Warnings: 1\n");
}

// A position tells apart 65,534 files of a run. Once that many names are
// met, a #FILE line that names one more is refused, as a #LINE number that
// leaves no room is, and so is a copybook or a main file that no position
// could name: the positions after them never name another file.
TEST(VemloInput, AFileThatNoPositionCouldNameIsRefused) {
    const vemlo_test::TempDir dir;
    const std::string text = Fixture("TWOMOVES.cbl");
    std::size_t at = 0;
    for (int n = 1; n < 9; ++n) at = text.find('\n', at) + 1;
    std::string program = text.substr(0, at);
    // With P.cbl itself, the table is full after the last of these.
    constexpr int kNames = 65533;
    for (int i = 1; i <= kNames; ++i) program += "#FILE X" + std::to_string(i) + "\n";
    program += "#FILE LAST\n           COPY MEM.\n" + text.substr(at);
    dir.Write("P.cbl", program);
    dir.Write("MEM.cpy", "           MOVE WS-B TO WS-A.\n");
    dir.Write("TWO.cbl", text);
    const VemloRun run = RunVemlo({"-q=STMT_MOVE", "P.cbl", "TWO.cbl"}, dir.Path());
    ASSERT_TRUE(run.exited) << run.signal;
    EXPECT_EQ(run.status, 11);
    const std::string last = "X" + std::to_string(kNames) + ":";
    const std::string line = std::to_string(8 + kNames + 1);
    const std::string tooMany = "more than 65534 source files in one run";
    EXPECT_EQ(run.out,
              "*Reading* P.cbl\n" + last + line + ":1: Warning: Bad file name in #FILE: " + tooMany + ". Ignored.\n" +
                  last + std::to_string(8 + kNames + 2) +
                  ":17: Warning: Cannot find/open file 'MEM' in directories on Copylib path: " + tooMany + "\n" + last +
                  std::to_string(8 + kNames + 3) + ":12: ERROR: SrcPrintText: cannot open file 'X65533'\n" + last +
                  std::to_string(8 + kNames + 5) +
                  ":12: ERROR: SrcPrintText: cannot open file 'X65533'\n"
                  "Errors: 2, Warnings: 2\n\n"
                  "*Reading* TWO.cbl\n"
                  "ERROR: Cannot open main file 'TWO.cbl' for input: " +
                  tooMany +
                  "\n"
                  "ERROR: TWO.cbl: Parsing errors have caused bailout. This file will not be processed.\n"
                  "Errors: 2, Warnings: 0\n\n");
}

// The soft limit on open files lowered while the object lives (the children
// run meanwhile inherit it), then restored.
class OpenFileLimit {
public:
    explicit OpenFileLimit(rlim_t soft) {
        if (getrlimit(RLIMIT_NOFILE, &saved_) != 0) return;
        rlimit lowered = saved_;
        lowered.rlim_cur = std::min(soft, saved_.rlim_max);
        set_ = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~OpenFileLimit() {
        if (set_) setrlimit(RLIMIT_NOFILE, &saved_);
    }
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;
    bool Set() const { return set_; }

private:
    rlimit saved_{};
    bool set_ = false;
};

// A program with many more copybooks than the process may open files: each
// match prints its source line, as without the limit (printed from source,
// tests/printer/many_copybooks_check.sh). The copybooks differ in their lines, line ends (LF, CR LF), tabs and comments,
// so that a reader taken up again at the wrong place or with the wrong line
// ends shows.
TEST(VemloInput, ManyMoreCopybooksThanOpenFilesAreReadBackWhole) {
    const vemlo_test::TempDir dir;
    constexpr int kMembers = 300;
    std::string program =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. MANY.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n       01 W1 PIC X.\n       01 W2 PIC X.\n"
        "       PROCEDURE DIVISION.\n";
    for (int i = 0; i < kMembers; ++i) {
        const std::string n = std::to_string(i);
        const std::string eol = i % 3 == 1 ? "\r\n" : "\n";
        std::string member = "      * member " + n + eol;
        for (int k = 0; k <= i % 4; ++k)
            member += (i % 5 == 2 ? "\t    MOVE W" : "           MOVE W") + std::to_string(1 + k % 2) + " TO W" +
                      std::to_string(2 - k % 2) + "  " + n + "-" + std::to_string(k) + eol;
        dir.Write("C" + n + ".cpy", member);
        program += "           MOVE W1 TO W2\n           COPY C" + n + ".\n";
        if (i % 7 == 0) program += "      * after " + n + "\n";
    }
    program += "           STOP RUN.\n";
    dir.Write("P.cbl", program);

    const std::vector<std::string> search = {"-q=STMT_MOVE", "-copylib-dir=.", "P.cbl"};
    const VemloRun unlimited = RunVemlo(search, dir.Path());
    ASSERT_TRUE(unlimited.exited && unlimited.status == 0) << unlimited.out;
    const OpenFileLimit limit(kMembers / 5);
    ASSERT_TRUE(limit.Set());
    const VemloRun limited = RunVemlo(search, dir.Path());
    ASSERT_TRUE(limited.exited);
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(limited.out.find("SrcPrintText"), std::string::npos);
    EXPECT_EQ(limited.out, unlimited.out);
}

// The same from a named pipe: the program read once keeps its text, while
// its copybooks are let go and opened again.
TEST(VemloInput, ASourceFromAPipeWithManyMoreCopybooksThanOpenFilesPrintsEveryLine) {
    const vemlo_test::TempDir dir;
    constexpr int kMembers = 200;
    std::string program = "       PROCEDURE DIVISION.\n";
    for (int i = 0; i < kMembers; ++i) {
        const std::string n = std::to_string(i);
        dir.Write("C" + n + ".cpy", "           MOVE W3 TO W4 " + n + "\n");
        program += "           MOVE W1 TO W2 " + n + "\n           COPY C" + n + ".\n";
    }
    program += "           STOP RUN.\n";
    dir.Write("P.cbl", program);
    const std::string fifo = dir.Path("PIPE.cbl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const VemloRun fromFile = RunVemlo({"-q=STMT_MOVE", "-copylib-dir=.", "P.cbl"}, dir.Path());
    ASSERT_TRUE(fromFile.exited && fromFile.status == 0) << fromFile.out;
    const OpenFileLimit limit(kMembers / 5);
    ASSERT_TRUE(limit.Set());
    vemlo_test::FifoWriter writer(fifo, program);
    const VemloRun run = RunVemlo({"-q=STMT_MOVE", "-copylib-dir=.", "PIPE.cbl"}, dir.Path());
    EXPECT_TRUE(writer.Finish());
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, ReplaceAll(fromFile.out, "P.cbl", "PIPE.cbl"));
}

}  // namespace
