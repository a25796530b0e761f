/*
 * Tests the lbase file helpers: opening input and output streams with path normalisation and trace
 * lines, making every directory prefix of a path, telling kinds of paths apart, choosing how a
 * source is read, temporary names, removal and running a program. A test that checks the trace
 * printed under DOV_DEBUG runs its code through RunInChild and compares the child's captured
 * stdout, so setenv and chdir stay in the child. The FileHelpers fixture gives each test a fresh
 * directory under /tmp, removes it afterwards, and keeps DOV_DEBUG and DOV_NO_RM unset for the
 * test's length.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

#include "lbase/lbase.h"
#include "tests/support/child_process.h"

namespace {

using vemlo_test::RunInChild;

// The open helpers' switches cannot stand in for each other, nor be ints.
static_assert(std::is_invocable_v<decltype(&DovOpenInFile), std::ifstream&, const char*, DovFileMode, DovOpenTrace>);
// Swapping the two switches fails to compile because each switch is its own type with no
// conversion to the other.
static_assert(!std::is_invocable_v<decltype(&DovOpenInFile), std::ifstream&, const char*, DovOpenTrace, DovFileMode>);
static_assert(!std::is_invocable_v<decltype(&DovOpenInFile), std::ifstream&, const char*, int, int>);
// The same checks for the output helper, which takes its path as a VString where the input helper
// takes a const char*.
static_assert(std::is_invocable_v<decltype(&DovOpenOutFile), std::ofstream&, const VString&, DovFileMode, DovWriteMode>);
static_assert(!std::is_invocable_v<decltype(&DovOpenOutFile), std::ofstream&, const VString&, DovWriteMode, DovFileMode>);
static_assert(!std::is_invocable_v<decltype(&DovOpenOutFile), std::ofstream&, const VString&, int, int>);

// Sets (or, with null, removes) an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied at once, because a later setenv may change or free the storage that
    // getenv points to.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // had_ keeps a variable set to an empty string apart from an absent one, so each is put back
    // as it was.
    ~ScopedEnv() {
        if (had_) {
            setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing Xs in place, so the template must be a writable array
        // rather than a string literal.
        char buf[] = "/tmp/vemlo-fileutil-XXXXXX";
        // A failed ASSERT in SetUp stops the test before it runs with an empty dir_.
        ASSERT_NE(mkdtemp(buf), nullptr);
        dir_ = buf;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps TearDown from throwing if the directory is already gone or
        // cannot be removed.
        std::filesystem::remove_all(dir_, ec);
    }

    std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }
    static bool IsDir(const std::string& p) {
        struct stat st;
        // stat follows symbolic links, so a link to a directory also counts as a directory here.
        return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    static std::string Read(const std::string& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::string dir_;
    // Member initialisers run before SetUp for every test, so each test starts with both variables
    // absent, and the destructors restore them afterwards.
    ScopedEnv no_debug_{"DOV_DEBUG", nullptr};
    ScopedEnv no_keep_{"DOV_NO_RM", nullptr};
};

// Setting DOV_DEBUG to an empty string turns the trace on. The path a/b/../c.txt is normalised to
// a/c.txt before opening, so a/b is never needed or made. The trace line comes before the test's
// own output.
TEST_F(FileHelpers, OpenOutFileDropsDotDotAndTraces) {
    ASSERT_EQ(mkdir(Path("a").c_str(), 0755), 0);
    const std::string root = dir_;
    auto r = RunInChild([&] {
        setenv("DOV_DEBUG", "", 1);
        // The relative path must resolve inside the test directory, and chdir only moves the
        // child. A failed chdir leaves the output empty, so the comparison fails.
        if (chdir(root.c_str()) != 0) return;
        std::ofstream out;
        int rc = DovOpenOutFile(out, "a/b/../c.txt", DovFileMode::Text, DovWriteMode::Truncate);
        out << "one\n";
        out.close();
        std::cout << "rc=" << rc << std::endl;
    });
    EXPECT_EQ(r.out, "@@DovOpenOutFile: file='a/b/../c.txt' norm='a/c.txt', bin=0, ret=0\nrc=0\n");
    EXPECT_EQ(Read(Path("a/c.txt")), "one\n");
    EXPECT_FALSE(IsDir(Path("a/b")));
}

TEST_F(FileHelpers, OpenOutFileAppendsOrTruncates) {
    const VString path = Path("f.txt").c_str();
    // Each row is the mode, the text written and the whole file expected afterwards. Truncate "ab"
    // gives "ab", Append "cd" gives "abcd", and Truncate "e" leaves just "e".
    for (auto [mode, text, want] : {std::tuple{DovWriteMode::Truncate, "ab", "ab"},
                                    std::tuple{DovWriteMode::Append, "cd", "abcd"},
                                    std::tuple{DovWriteMode::Truncate, "e", "e"}}) {
        std::ofstream out;
        ASSERT_EQ(DovOpenOutFile(out, path, DovFileMode::Binary, mode), 0);
        out << text;
        out.close();
        EXPECT_EQ(Read(path.CStr()), want);
    }
    std::ofstream out;
    // The stream starts in a bad state, yet the later calls on it still return 0.
    out.setstate(std::ios::badbit);
    // A missing parent directory makes the open fail with 10: the output helper does not create
    // directories.
    EXPECT_EQ(DovOpenOutFile(out, Path("missing/x.txt").c_str(), DovFileMode::Text, DovWriteMode::Truncate), 10);
    // An open stream is closed first and reopened on the new file.
    EXPECT_EQ(DovOpenOutFile(out, path, DovFileMode::Text, DovWriteMode::Truncate), 0);
    // Opening another file on the same stream also succeeds.
    EXPECT_EQ(DovOpenOutFile(out, Path("g.txt").c_str(), DovFileMode::Text, DovWriteMode::Truncate), 0);
    EXPECT_TRUE(DovFileExists(Path("g.txt").c_str()));
}

TEST_F(FileHelpers, OpenInFile) {
    { std::ofstream(Path("in.txt")) << "data"; }
    const std::string in_path = Path("in.txt"), missing = Path("missing.txt");
    // In the expected output, a failed open returns 11 and leaves in.fail() set ("111"). A trace
    // line appears only with DovOpenTrace::On. The same stream opens in.txt and reads "data" after
    // the failure. A null path also gives 11, with no trace.
    auto r = RunInChild([&] {
        setenv("DOV_DEBUG", "1", 1);
        std::ifstream in;
        std::cout << DovOpenInFile(in, missing.c_str(), DovFileMode::Binary, DovOpenTrace::On) << in.fail()
                  << std::endl;
        std::cout << DovOpenInFile(in, in_path.c_str(), DovFileMode::Text, DovOpenTrace::On);
        std::string word;
        in >> word;
        std::cout << word << std::endl;
        std::cout << DovOpenInFile(in, missing.c_str(), DovFileMode::Text, DovOpenTrace::Off) << std::endl;
        std::cout << DovOpenInFile(in, nullptr, DovFileMode::Text, DovOpenTrace::Off) << std::endl;
    });
    EXPECT_EQ(r.out, "@@DovOpenInFile: file='" + missing + "', bin=1, ret=11\n111\n@@DovOpenInFile: file='" +
                         in_path + "', bin=0, ret=0\n0data\n11\n11\n");
}

// Every prefix before the last separator is made and the last part is taken as a file name. A
// second call finds the directories present, prints no trace and returns 0. Backslashes count as
// separators, and the trace shows them as '/'. A path with no separator, or a null one, makes
// nothing, returns 0 and leaves err at 0.
TEST_F(FileHelpers, MkDirMakesEveryPrefix) {
    const std::string root = dir_;
    auto r = RunInChild([&] {
        setenv("DOV_DEBUG", "", 1);
        if (chdir(root.c_str()) != 0) return;
        int err = 0;
        std::cout << DovMkDir("./x/y/file", &err) << std::endl;
        std::cout << DovMkDir("./x/y/file", &err) << std::endl;
        std::cout << DovMkDir("p\\q\\file", &err) << std::endl;
        std::cout << DovMkDir("nosep", &err) << DovMkDir(nullptr, &err) << err << std::endl;
    });
    EXPECT_EQ(r.out,
              "@@DovMkDir: dir='./x', ret=0\n@@DovMkDir: dir='./x/y', ret=0\n0\n0\n"
              "@@DovMkDir: dir='p', ret=0\n@@DovMkDir: dir='p/q', ret=0\n0\n000\n");
    EXPECT_TRUE(IsDir(Path("x/y")));
    EXPECT_FALSE(IsDir(Path("x/y/file")));
    EXPECT_TRUE(IsDir(Path("p/q")));
    EXPECT_FALSE(DovFileExists(Path("nosep").c_str()));
}

TEST_F(FileHelpers, MkDirLongPathAndFailure) {
    std::string deep = dir_;
    // There are twelve components of 61 characters each, so the path is over 730 characters long.
    for (int i = 0; i < 12; ++i) deep += "/" + std::string(60, char('a' + i));
    EXPECT_EQ(DovMkDir((deep + "/file").c_str(), nullptr), 0);
    EXPECT_TRUE(IsDir(deep));

    { std::ofstream(Path("plain")) << "x"; }
    int err = 0;
    // "plain" is a regular file, so making plain/sub fails: the call returns 1 and stores ENOTDIR
    // in err. With a null err pointer it still returns 1.
    EXPECT_EQ(DovMkDir(Path("plain/sub/file").c_str(), &err), 1);
    EXPECT_EQ(err, ENOTDIR);
    EXPECT_EQ(DovMkDir(Path("plain/sub/file").c_str(), nullptr), 1);
}

TEST(DovIsAbsolutePath, Cases) {
    struct Case {
        const char* path;
        bool want;
    };
    // A path is absolute if it starts with either slash, or if its second character is ':' after a
    // single leading character. So "C:x" is absolute but "ab:c" is not, and "", null and "./x" are
    // not.
    for (const Case& c : {Case{"/x", true}, Case{"\\x", true}, Case{"C:x", true}, Case{"x", false},
                          Case{"", false}, Case{nullptr, false}, Case{"ab:c", false}, Case{"./x", false}}) {
        EXPECT_EQ(DovIsAbsolutePath(c.path), c.want) << (c.path ? c.path : "(null)");
    }
}

TEST_F(FileHelpers, RmFileAndNoRm) {
    const std::string kept = Path("kept.txt"), gone = Path("gone.txt");
    { std::ofstream(kept) << "x"; }
    { std::ofstream(gone) << "x"; }
    auto r = RunInChild([&] {
        setenv("DOV_DEBUG", "", 1);
        setenv("DOV_NO_RM", "", 1);
        // With DOV_NO_RM present, even empty, the file is kept, 0 is returned and no trace is
        // printed.
        std::cout << DovRmFile(kept.c_str());
        unsetenv("DOV_NO_RM");
        std::cout << DovRmFile(gone.c_str());
        // Removing a file that is already gone traces ret=-1 but still returns 0.
        std::cout << DovRmFile(gone.c_str()) << std::endl;
    });
    EXPECT_EQ(r.out, "0@@DovRmFile: file='" + gone + "', ret=0\n0@@DovRmFile: file='" + gone + "', ret=-1\n0\n");
    EXPECT_TRUE(DovFileExists(kept.c_str()));
    EXPECT_FALSE(DovFileExists(gone.c_str()));
    // DovFileExists is true for a directory too, and false for an empty path.
    EXPECT_TRUE(DovFileExists(dir_.c_str()));
    EXPECT_FALSE(DovFileExists(""));
}

TEST_F(FileHelpers, TempFileName) {
    // TMPDIR ends in '/', yet the name begins with Path("vx"), so the separator is not doubled.
    // The name is the prefix followed by six more characters.
    ScopedEnv tmp("TMPDIR", (dir_ + "/").c_str());
    VString a = DovTempFileName("vx", "src/prog.cbl");
    VString b = DovTempFileName("vx", "");
    ASSERT_FALSE(a.IsEmpty());
    EXPECT_TRUE(a.StartsWith(Path("vx").c_str())) << a;
    EXPECT_EQ(a.Len(), static_cast<int>(Path("vx").size()) + 6);
    // The name is returned only after the file exists, so two calls give different names.
    EXPECT_TRUE(DovFileExists(a));  // reserved: nobody else gets the name
    EXPECT_FALSE(a == b);
    // A '/' in the prefix becomes '_', so the name stays directly in TMPDIR.
    EXPECT_TRUE(DovTempFileName("a/b", "").StartsWith(Path("a_b").c_str()));
    {
        ScopedEnv debug("DOV_DEBUG", "");
        // Under DOV_DEBUG, the source's base name without its extension replaces the prefix. With
        // no source, the prefix is kept.
        EXPECT_TRUE(DovTempFileName("vx", "src/prog.cbl").StartsWith(Path("prog").c_str()));
        EXPECT_TRUE(DovTempFileName("vx", "").StartsWith(Path("vx").c_str()));
    }
    {
        ScopedEnv bad("TMPDIR", Path("no-such-dir").c_str());
        // When TMPDIR names no directory, the file is made somewhere other than dir_. TearDown
        // would not remove it, so it is unlinked here.
        VString fallback = DovTempFileName("vemlo-test-", "");
        ASSERT_FALSE(fallback.IsEmpty());
        EXPECT_FALSE(fallback.StartsWith(dir_.c_str())) << fallback;
        unlink(fallback.CStr());
    }
}

TEST(DovCallExec, RunsAndWaits) {
    ScopedEnv no_debug("DOV_DEBUG", nullptr);
    VStringList args;
    args.Append("-c");
    args.Append("exit 5");
    char status = -1;
    VString message;
    // The first argument is a path, and status receives the program's exit code (5 from "exit 5").
    // The message stays empty when the program ran.
    EXPECT_EQ(DovCallExec("/bin/sh", &status, args, message), 0);
    EXPECT_EQ(status, 5);
    EXPECT_TRUE(message.IsEmpty());

    VStringList none;
    // A name without a slash is looked up along PATH; an empty argument list is allowed.
    EXPECT_EQ(DovCallExec("true", &status, none, message), 0);  // found along PATH
    EXPECT_EQ(status, 0);
}

// What a path names, links followed: only a regular file is read again and
// from any place, a pipe once, and the rest never.
TEST_F(FileHelpers, PathKinds) {
    { std::ofstream(Path("plain.cbl")) << "x"; }
    // The path cases cover a FIFO, links to a file and to the FIFO, and an anonymous pipe named
    // through /dev/fd.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink(Path("plain.cbl").c_str(), Path("link").c_str()), 0);
    ASSERT_EQ(symlink(Path("fifo").c_str(), Path("fifo-link").c_str()), 0);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The read end stays open through the loop so that this /dev/fd path keeps naming the pipe.
    const std::string pipePath = "/dev/fd/" + std::to_string(ends[0]);
    const struct {
        std::string path;
        DovPathKind want;
    } cases[] = {
        {Path("plain.cbl"), DovPathKind::Regular}, {Path("link"), DovPathKind::Regular},
        {Path("missing"), DovPathKind::Missing},   {Path("plain.cbl/x"), DovPathKind::Missing},
        {"", DovPathKind::Missing},                {Path("fifo"), DovPathKind::Pipe},
        {Path("fifo-link"), DovPathKind::Pipe},    {pipePath, DovPathKind::Pipe},
        {dir_, DovPathKind::Other},                {"/dev/null", DovPathKind::Other},
        {"/dev/zero", DovPathKind::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // "plain.cbl/x" goes through a regular file yet counts as Missing. Directories and devices
        // are Other. DovIsRegularFile agrees with DovPathKindOf only for Regular.
        EXPECT_EQ(DovPathKindOf(c.path.c_str()), c.want);
        EXPECT_EQ(DovIsRegularFile(c.path.c_str()), c.want == DovPathKind::Regular);
    }
    EXPECT_EQ(DovPathKindOf(nullptr), DovPathKind::Missing);
    close(ends[0]);
    close(ends[1]);
}

// How the readers of sources take a path: a regular file with a size as a
// stream, one whose size only reading tells read whole at once (up to the
// limit), a pipe once as it comes, nothing else at all; only the unsized
// file is read here, and what is read is no more than the limit.
TEST_F(FileHelpers, SourceAccess) {
    { std::ofstream(Path("plain.cbl")) << "abc"; }
    { std::ofstream(Path("empty.cbl")); }
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", Path("zero-link").c_str()), 0);
    ASSERT_EQ(symlink(Path("plain.cbl").c_str(), Path("plain-link").c_str()), 0);
    // Without these /proc files, their rows use "" and expect Missing, so the table holds on any
    // system.
    const bool procStatus = DovSizeUnknown("/proc/self/status");
    const bool procMem = DovSizeUnknown("/proc/self/mem");
    const struct {
        std::string path;
        std::uintmax_t limit;
        DovSourceAccess want;
        std::string text;
    } cases[] = {
        {Path("plain.cbl"), 1, DovSourceAccess::Stream, ""},
        {Path("empty.cbl"), 0, DovSourceAccess::Text, ""},
        {Path("plain-link"), 1, DovSourceAccess::Stream, ""},
        {Path("missing"), 5, DovSourceAccess::Missing, ""},
        {"", 5, DovSourceAccess::Missing, ""},
        {Path("fifo"), 5, DovSourceAccess::Pipe, ""},
        {dir_, 5, DovSourceAccess::NoFile, ""},
        {Path("zero-link"), 5, DovSourceAccess::NoFile, ""},
        {"/dev/null", 5, DovSourceAccess::NoFile, ""},
        {procStatus ? "/proc/self/status" : "", 5, procStatus ? DovSourceAccess::TooLong : DovSourceAccess::Missing,
         ""},
        {procMem ? "/proc/self/mem" : "", 5, procMem ? DovSourceAccess::Fails : DovSourceAccess::Missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // "before" shows whether the text is replaced: every outcome but TooLong must leave
        // exactly c.text.
        std::string text = "before";
        EXPECT_EQ(DovAccessSource(c.path.c_str(), c.limit, &text), c.want);
        if (c.want != DovSourceAccess::TooLong) {
            EXPECT_EQ(text, c.text);
        }
        // Even a TooLong read leaves no more than the limit. For example, plain.cbl has three
        // bytes but limit 1, and is classed Stream without being read.
        EXPECT_LE(text.size(), c.limit);
        // Passing no text buffer must not change the answer.
        EXPECT_EQ(DovAccessSource(c.path.c_str(), c.limit, nullptr), c.want);
    }
    EXPECT_EQ(DovAccessSource(nullptr, 5, nullptr), DovSourceAccess::Missing);
    if (procStatus) {
        std::string text;
        // With the full limit, status is read whole; rfind at position 0 tests that the text
        // starts with "Name:".
        EXPECT_EQ(DovAccessSource("/proc/self/status", kDovMaxUnsizedFile, &text), DovSourceAccess::Text);
        EXPECT_EQ(text.rfind("Name:", 0), 0u) << text;
    }
}

// A file whose size its status does not give is read without ever waiting
// for data: one that has none to give yet (a FIFO whose writer writes
// nothing, as /proc/kmsg reads) says so at once. Should a read wait,
// the writer lets go after a while, so that the test fails rather than
// hangs.
TEST_F(FileHelpers, UnsizedReadsNeverWait) {
    { std::ofstream(Path("plain.cbl")) << "abcdef"; }
    std::string text;
    // Limit 6 on a six-byte file reads it all and reports Ended. Limit 5 reports ReadsOn, because
    // more remains past the limit.
    EXPECT_EQ(DovReadUnsized(Path("plain.cbl").c_str(), 6, &text), DovUnsizedRead::Ended);
    EXPECT_EQ(text, "abcdef");
    EXPECT_EQ(DovReadUnsized(Path("plain.cbl").c_str(), 5, nullptr), DovUnsizedRead::ReadsOn);
    EXPECT_EQ(DovReadUnsized(Path("missing").c_str(), 5, &text), DovUnsizedRead::Fails);
    EXPECT_EQ(DovReadUnsized(nullptr, 5, &text), DovUnsizedRead::Fails);

    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    // Opening the FIFO read-write on Linux does not block, and leaves a writer present that writes
    // nothing.
    const int writer = open(Path("fifo").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    // The guard closes the writer after at most 20 seconds, so a read that blocks ends at end of
    // file instead of hanging.
    std::thread guard([&] {
        std::unique_lock<std::mutex> lock(m);
        done.wait_for(lock, std::chrono::seconds(20), [&] { return finished; });
        close(writer);
    });
    EXPECT_EQ(DovReadUnsized(Path("fifo").c_str(), 5, &text), DovUnsizedRead::Waits);
    // A FIFO with no data is neither read into text nor counted as larger than the limit.
    EXPECT_FALSE(DovReadFileUpTo(Path("fifo").c_str(), 5, text));
    EXPECT_FALSE(DovFileLargerThan(Path("fifo").c_str(), 5));
    {
        // finished is set under the mutex before notifying, so the guard's predicate sees it and
        // the writer is closed at once.
        std::lock_guard<std::mutex> lock(m);
        finished = true;
    }
    done.notify_one();
    guard.join();
}

TEST(DovCallExec, MissingProgram) {
    auto r = RunInChild([] {
        setenv("DOV_DEBUG", "", 1);
        VStringList args;
        args.Append("one");
        args.Append("two words");
        char status = 0;
        VString message;
        // The trace lists each argument quoted on its own line. A failed exec gives 13 both as the
        // return code and in status, and a message is filled in. The child still exits with 0.
        int rc = DovCallExec("vemlo-no-such-program", &status, args, message);
        std::cout << "rc=" << rc << " status=" << int(status) << "\n" << message << std::endl;
    });
    EXPECT_EQ(r.out,
              "@@DovCallExec: 'vemlo-no-such-program', args:\n  'one'\n  'two words'\n"
              "\nDovCallExec: cannot exec 'vemlo-no-such-program': No such file or directory\n"
              "rc=13 status=13\n"
              "DovCallExec: cannot exec 'vemlo-no-such-program', probably because executable was not found\n");
    EXPECT_EQ(r.exit_status, 0);
}

}  // namespace
