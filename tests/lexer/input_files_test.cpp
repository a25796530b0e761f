#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "generated/tree/oper_enum.h"
#include "lexer/keywords.h"
#include "lexer/src_file.h"
#include "tests/lexer/lexer_fixture.h"
#include "tests/support/child_process.h"

namespace {

using vemlo_test::LexerTest;

class ScopedDebugTrace {
public:
    ScopedDebugTrace() { setenv("DOV_DEBUG", "1", 1); }
    ~ScopedDebugTrace() { unsetenv("DOV_DEBUG"); }
};

void SetList(VStringArray& array, std::initializer_list<std::string> items) {
    array = VStringArray(static_cast<int>(items.size()) > 0 ? static_cast<int>(items.size()) : 1);
    for (const auto& item : items) array.items[array.count++] = item.c_str();
}

class CopybookSearch : public LexerTest {
protected:
    // The paths that a member search tried, in order, from the open traces.
    std::vector<std::string> Probes(const std::string& member, bool* found = nullptr, std::string* path = nullptr,
                                    const std::string& written = std::string()) {
        ScopedDebugTrace trace;
        testing::internal::CaptureStdout();
        VString opened;
        bool ok = lexer.PushInput(member.c_str(), STMT_INLINED_COPY_END, opened, DovNullPosn, written.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        if (found) *found = ok;
        if (path) *path = opened.CStr();
        std::vector<std::string> probes;
        std::istringstream lines(out);
        const std::string head = "@@DovOpenInFile: file='";
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(head, 0) == 0) probes.push_back(line.substr(head.size(), line.find("', bin") - head.size()));
        return probes;
    }
    std::string main_;

    void SetUp() override {
        main_ = dir.Write("main.cbl", "       MAIN-LINE.\n");
        ASSERT_EQ(lexer.SetInput(main_.c_str()), 0);
    }
};

TEST_F(CopybookSearch, DirectoriesBySuffixesWithTheLowerCaseRetry) {
    const std::string a = dir.Path("a"), b = dir.Path("b") + "/";
    SetList(lexer.copyDirs, {a, b});
    SetList(lexer.copySuffixes, {".cpy", "cbl", ""});
    lexer.Reset();
    ASSERT_EQ(lexer.SetInput(main_.c_str()), 0);
    bool found = true;
    auto probes = Probes("X", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(probes, (std::vector<std::string>{a + "/X.cpy", a + "/x.cpy", a + "/X.cbl", a + "/x.cbl", a + "/X",
                                                 a + "/x", b + "X.cpy", b + "x.cpy", b + "X.cbl", b + "x.cbl",
                                                 b + "X", b + "x"}));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"969@0:Cannot find/open file 'X' in directories on Copylib path"});
    EXPECT_EQ(lexer.inputLevel, 1);

    // The first path that opens ends the search.
    dir.Write("b/x.cbl", "       MEMBER-LINE.\n");
    std::string path;
    probes = Probes("X", &found, &path);
    EXPECT_TRUE(found);
    EXPECT_EQ(path, b + "x.cbl");
    EXPECT_EQ(probes.back(), b + "x.cbl");
    EXPECT_EQ(lexer.inputLevel, 2);
    EXPECT_EQ(lexer.current->kind, STMT_INLINED_COPY_END);
    EXPECT_EQ(lexer.CurrentPosn(), DovTxtPosn(0, 0, DovSrcFileNames().FindOrAdd(path.c_str(), false, false)));
    EXPECT_EQ(lexer.GetLine(), 0);
    EXPECT_EQ(std::string(lexer.current->line), "       MEMBER-LINE.");
}

TEST_F(CopybookSearch, NamesWithADotOrNoDirectory) {
    SetList(lexer.copyDirs, {""});
    SetList(lexer.copySuffixes, {".cpy"});
    lexer.copyNameCase = COPY_NAME_EXACT;
    lexer.Reset();
    ASSERT_EQ(lexer.SetInput(main_.c_str()), 0);
    EXPECT_EQ(Probes("X"), (std::vector<std::string>{"X.cpy", "X"}));
    EXPECT_EQ(Probes("X.INC"), (std::vector<std::string>{"X.INC", "X.INC"}));
    lexer.copyNameCase = COPY_NAME_UPPER;
    EXPECT_EQ(Probes("ab"), (std::vector<std::string>{"ab.cpy", "AB.CPY", "ab", "AB"}));
}

TEST_F(CopybookSearch, LibraryFolderMembersGetSuffixesAndRetries) {
    // COPY X OF LIB reaches the search as LIB's folder, '/' and X.
    SetList(lexer.copyDirs, {dir.Path("unused")});
    SetList(lexer.copySuffixes, {".cpy", ".cbl"});
    lexer.Reset();
    ASSERT_EQ(lexer.SetInput(main_.c_str()), 0);
    const std::string lib = dir.Path("LIB");
    dir.Write("LIB/x.cbl", "       LIB-MEMBER.\n");
    bool found = false;
    std::string path;
    auto probes = Probes(lib + "/X", &found, &path);
    EXPECT_TRUE(found);
    EXPECT_EQ(probes, (std::vector<std::string>{lib + "/X.cpy", lib + "/x.cpy", lib + "/X.cbl", lib + "/x.cbl"}));
    EXPECT_EQ(path, lib + "/x.cbl");
    // The folder part keeps its case; the bare name is the last try.
    probes = Probes(lib + "/Y", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(probes.back(), lib + "/y");
    EXPECT_EQ(probes.size(), 6u);
}

TEST_F(CopybookSearch, TenSuffixesKeepTheBareNameLast) {
    SetList(lexer.copyDirs, {dir.Path("d")});
    SetList(lexer.copySuffixes, {".s0", ".s1", ".s2", ".s3", ".s4", ".s5", ".s6", ".s7", ".s8", ".s9"});
    ASSERT_EQ(lexer.copySuffixes.count, lexer.copySuffixes.capacity);
    lexer.Reset();
    lexer.Reset();  // a second reset adds no second bare-name try
    ASSERT_EQ(lexer.SetInput(main_.c_str()), 0);
    lexer.copyNameCase = COPY_NAME_EXACT;
    dir.Write("d/M", "       BARE.\n");
    bool found = false;
    auto probes = Probes("M", &found);
    EXPECT_TRUE(found);
    ASSERT_EQ(probes.size(), 11u);
    EXPECT_EQ(probes.back(), dir.Path("d") + "/M");
}

TEST_F(CopybookSearch, FoldersAreNotMembers) {
    SetList(lexer.copyDirs, {dir.Path("d")});
    SetList(lexer.copySuffixes, {".cpy"});
    lexer.Reset();
    ASSERT_EQ(lexer.SetInput(main_.c_str()), 0);
    dir.Write("d/SUB/file", "x");
    bool found = true;
    Probes("SUB", &found);
    EXPECT_FALSE(found);
}

// A member is a regular file. A device (also through a link), a FIFO or a
// folder met on the path is never opened, let alone read (/dev/zero never
// ends; a FIFO's open waits for a writer): the search goes on, and when
// nothing else is found the message names what was met. A regular file
// later on the path is the member.
TEST_F(CopybookSearch, OnlyRegularFilesAreMembers) {
    const std::string d = dir.Path("d"), e = dir.Path("e");
    dir.Write("d/SUB.cpy/file", "x");
    ASSERT_EQ(mkfifo((d + "/PIPE.cpy").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", d + "/ZERO.cpy");
    dir.Write("d/LATER.cpy/file", "x");
    dir.Write("e/LATER.cpy", "       LATER-MEMBER.\n");
    SetList(lexer.copyDirs, {d, e});
    SetList(lexer.copySuffixes, {".cpy"});
    lexer.Reset();
    ASSERT_EQ(lexer.SetInput(main_.c_str()), 0);
    struct Case {
        std::string member;
        std::string path;  // what the message names; empty when the member is found
    };
    const Case cases[] = {
        {"/dev/zero", "/dev/zero"}, {"/dev/urandom", "/dev/urandom"}, {"ZERO", d + "/ZERO.cpy"},
        {"PIPE", d + "/PIPE.cpy"},  {"SUB", d + "/SUB.cpy"},          {"LATER", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Messages().clear();
        bool found = false;
        std::string path;
        Probes(c.member, &found, &path);
        if (c.path.empty()) {
            EXPECT_TRUE(found);
            EXPECT_EQ(path, e + "/LATER.cpy");
            EXPECT_TRUE(Messages().empty());
            VString name;
            lexer.PopInput(false, name);
        } else {
            EXPECT_FALSE(found);
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{"969@0:Cannot find/open file '" + c.member +
                                                                "' in directories on Copylib path: '" + c.path +
                                                                "' is not a regular file"});
        }
        EXPECT_EQ(lexer.inputLevel, 1);
    }
}

// A file on the path that is there but does not open (a link to itself, as
// a file the user may not read) and a copy folder that is a file are named
// when nothing else is found, with the reason, where the message named
// nothing; a folder that is not there is no reason. A member found further
// on is read with no message.
TEST_F(CopybookSearch, WhatDoesNotOpenIsNamed) {
    const std::string d = dir.Path("d"), e = dir.Path("e");
    const std::string file = dir.Write("file.cpy", "       FILE-LINE.\n");
    dir.Write("e/LATER.cpy", "       LATER-MEMBER.\n");
    ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
    std::filesystem::create_symlink("LOOP.cpy", d + "/LOOP.cpy");
    std::filesystem::create_symlink("LATER.cpy", d + "/LATER.cpy");
    struct Case {
        std::vector<std::string> dirs;
        std::string member;
        std::string reason;  // after the message's colon; "-" when found
    } const cases[] = {
        {{d}, "LOOP", ": '" + d + "/LOOP.cpy' does not open: " + std::strerror(ELOOP)},
        {{file}, "LOOP", ": '" + file + "' is not a folder"},
        {{file, d}, "LOOP", ": '" + d + "/LOOP.cpy' does not open: " + std::strerror(ELOOP)},
        {{dir.Path("none")}, "LOOP", ""},
        {{file, d, e}, "LATER", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dirs.front() + " " + c.member);
        lexer.copyDirs = VStringArray(static_cast<int>(c.dirs.size()));
        for (const std::string& one : c.dirs) lexer.copyDirs.items[lexer.copyDirs.count++] = one.c_str();
        SetList(lexer.copySuffixes, {".cpy"});
        lexer.Reset();
        ASSERT_EQ(lexer.SetInput(main_.c_str()), 0);
        Messages().clear();
        bool found = false;
        std::string path;
        Probes(c.member, &found, &path);
        EXPECT_EQ(found, c.reason == "-");
        if (found) {
            EXPECT_EQ(path, e + "/LATER.cpy");
            EXPECT_TRUE(Messages().empty());
            VString name;
            lexer.PopInput(false, name);
        } else {
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{"969@0:Cannot find/open file '" + c.member +
                                                                "' in directories on Copylib path" + c.reason});
        }
        EXPECT_EQ(lexer.inputLevel, 1);
    }
}

// The name as the program writes it comes first, then as the lexer reads it
// (upper case), then the retry of -copynames-case; a path tried once is not
// tried again.
TEST_F(CopybookSearch, TheNameAsWrittenComesFirst) {
    const std::string a = dir.Path("a");
    SetList(lexer.copyDirs, {a});
    SetList(lexer.copySuffixes, {".cpy"});
    lexer.Reset();
    ASSERT_EQ(lexer.SetInput(main_.c_str()), 0);
    struct Case {
        int nameCase;
        std::string written;
        std::vector<std::string> probes;
    } const cases[] = {
        {COPY_NAME_LOWER, "CopyBook1",
         {a + "/CopyBook1.cpy", a + "/COPYBOOK1.cpy", a + "/copybook1.cpy", a + "/CopyBook1", a + "/COPYBOOK1",
          a + "/copybook1"}},
        {COPY_NAME_UPPER, "CopyBook1",
         {a + "/CopyBook1.cpy", a + "/COPYBOOK1.cpy", a + "/COPYBOOK1.CPY", a + "/CopyBook1", a + "/COPYBOOK1"}},
        {COPY_NAME_EXACT, "CopyBook1", {a + "/CopyBook1.cpy", a + "/COPYBOOK1.cpy", a + "/CopyBook1", a + "/COPYBOOK1"}},
        {COPY_NAME_LOWER, "copybook1",
         {a + "/copybook1.cpy", a + "/COPYBOOK1.cpy", a + "/copybook1", a + "/COPYBOOK1"}},
        {COPY_NAME_LOWER, "", {a + "/COPYBOOK1.cpy", a + "/copybook1.cpy", a + "/COPYBOOK1", a + "/copybook1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        SCOPED_TRACE(c.nameCase);
        Messages().clear();
        lexer.copyNameCase = c.nameCase;
        bool found = true;
        EXPECT_EQ(Probes("COPYBOOK1", &found, nullptr, c.written), c.probes);
        EXPECT_FALSE(found);
        // The warning names the member as the program writes it.
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"969@0:Cannot find/open file '" +
                                                            (c.written.empty() ? "COPYBOOK1" : c.written) +
                                                            "' in directories on Copylib path"});
    }
    // Found under its own spelling whatever the case setting.
    dir.Write("a/CopyBook1.cpy", "       CB-LINE.\n");
    for (int nameCase : {COPY_NAME_EXACT, COPY_NAME_LOWER, COPY_NAME_UPPER}) {
        lexer.copyNameCase = nameCase;
        bool found = false;
        std::string path;
        Probes("COPYBOOK1", &found, &path, "CopyBook1");
        EXPECT_TRUE(found);
        EXPECT_EQ(path, a + "/CopyBook1.cpy");
        VString name;
        lexer.PopInput(false, name);
    }
}

// A file larger than -copylib-max-size is no copybook: it is passed over as
// a device is, and named when nothing else is found. A file whose status
// gives no size (those of /proc) is measured by reading it up to the limit.
TEST_F(CopybookSearch, FilesLargerThanTheLimitAreNotRead) {
    const std::string d = dir.Path("d"), e = dir.Path("e");
    dir.Write("d/BIG.cpy", std::string(1024 * 1024, ' ') + "\n");  // one byte more than 1 MB
    dir.Write("d/EXACT.cpy", std::string(1024 * 1024 - 1, ' ') + "\n");
    dir.Write("d/EMPTY.cpy", "");
    dir.Write("e/LATER.cpy", "       LATER-MEMBER.\n");
    dir.Write("d/LATER.cpy", std::string(2 * 1024 * 1024, '\n'));
    SetList(lexer.copyDirs, {d, e});
    SetList(lexer.copySuffixes, {".cpy"});
    lexer.copyMaxMb = 1;
    lexer.Reset();
    ASSERT_EQ(lexer.SetInput(main_.c_str()), 0);
    struct Case {
        std::string member;
        std::string opened;    // the path opened; empty when none
        std::string tooLarge;  // what the message names
    };
    std::vector<Case> cases = {
        {"BIG", "", d + "/BIG.cpy"},
        {"EXACT", d + "/EXACT.cpy", ""},
        {"EMPTY", d + "/EMPTY.cpy", ""},
        {"LATER", e + "/LATER.cpy", ""},
    };
    std::error_code ec;
    if (std::filesystem::exists("/proc/self/pagemap", ec)) cases.push_back({"/proc/self/pagemap", "", "/proc/self/pagemap"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Messages().clear();
        bool found = false;
        std::string path;
        Probes(c.member, &found, &path);
        EXPECT_EQ(found, !c.opened.empty());
        if (found) {
            EXPECT_EQ(path, c.opened);
            EXPECT_TRUE(Messages().empty());
            VString name;
            lexer.PopInput(false, name);
        } else {
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{"969@0:Cannot find/open file '" + c.member +
                                                                "' in directories on Copylib path: '" + c.tooLarge +
                                                                "' is larger than 1 MB"});
        }
        EXPECT_EQ(lexer.inputLevel, 1);
    }
    // 0: no limit.
    lexer.copyMaxMb = 0;
    bool found = false;
    std::string path;
    Probes("BIG", &found, &path);
    EXPECT_TRUE(found);
    EXPECT_EQ(path, d + "/BIG.cpy");
}

TEST_F(CopybookSearch, OverlongPathsAndSwitchedOffInlining) {
    std::string longDir(1600, 'd');
    SetList(lexer.copyDirs, {longDir});
    bool found = true;
    EXPECT_TRUE(Probes("X", &found).empty());
    EXPECT_FALSE(found);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"970@0:COPYLIB file name too long: dir='" + longDir +
                                                        "', name='X'"});
    Messages().clear();
    lexer.copyInline = 0;
    dir.Write("Y.cpy", "");
    SetList(lexer.copyDirs, {dir.Path()});
    EXPECT_TRUE(Probes("Y", &found).empty());
    EXPECT_FALSE(found);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CopybookSearch, TwentyLevelsOpenTheTwentyFirstIsRefused) {
    SetList(lexer.copyDirs, {dir.Path()});
    // A member of its own at each level: one open below is refused as a
    // member copying itself.
    std::vector<std::string> members;
    for (int level = 0; level <= kDovMaxInputLevels + 1; ++level)
        members.push_back(dir.Write("M" + std::to_string(level) + ".cpy", "       M1.\n       M2.\n"));
    VString path;
    for (int level = 2; level <= kDovMaxInputLevels; ++level)
        ASSERT_TRUE(lexer.PushInput(("M" + std::to_string(level)).c_str(), STMT_INLINED_COPY_END, path)) << level;
    EXPECT_EQ(lexer.inputLevel, 20);
    EXPECT_EQ(lexer.GetLine(), 0);
    EXPECT_FALSE(lexer.PushInput("M21", STMT_INLINED_INCLUDE_END, path));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"971@1:COPY/-INC statements are nested too deep"});
    // Reading goes on in the current level.
    EXPECT_EQ(lexer.GetLine(), 0);
    EXPECT_EQ(std::string(lexer.current->line), "       M2.");
    EXPECT_EQ(lexer.GetLine(), SEP_EOF);

    VString name;
    for (int level = 20; level > 1; --level) {
        EXPECT_EQ(lexer.PopInput(false, name), STMT_INLINED_COPY_END);
        EXPECT_TRUE(name == members[static_cast<std::size_t>(level)].c_str());
    }
    EXPECT_EQ(lexer.PopInput(false, name), kDovMainInputKind);  // the main level stays
    EXPECT_EQ(lexer.inputLevel, 1);
    EXPECT_EQ(lexer.PopInput(true, name), kDovMainInputKind);
    EXPECT_TRUE(name == main_.c_str());
    EXPECT_EQ(lexer.inputLevel, 0);
    EXPECT_EQ(lexer.current, nullptr);
}

TEST_F(LexerTest, SetInputTwiceAndMissingMainFile) {
    std::string main = dir.Write("m.cbl", "X\n");
    EXPECT_EQ(lexer.SetInput(main.c_str()), 0);
    EXPECT_EQ(lexer.SetInput(main.c_str()), 11);
    lexer.CloseInput();
    EXPECT_EQ(lexer.SetInput(dir.Path("none.cbl").c_str()), 11);
    EXPECT_EQ(lexer.SetInput(dir.Path().c_str()), 11);  // a folder
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "971@0:DovLexer::SetInput: input_level!=0",
                                  "970@0:Cannot open main file '" + dir.Path("none.cbl") + "' for input",
                                  "970@0:Cannot open main file '" + dir.Path() + "' for input",
                              }));
}

// The main source is a regular file or a pipe: a folder cannot be read and
// a device may never end (/dev/zero), so neither is opened.
TEST_F(LexerTest, MainSourceIsNoFolderNorDevice) {
    for (const std::string& path : {dir.Path(), std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        Messages().clear();
        lexer.Reset();
        EXPECT_EQ(lexer.SetInput(path.c_str()), 11);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"970@0:Cannot open main file '" + path + "' for input"});
        EXPECT_EQ(lexer.inputLevel, 0);
    }
}

// A main source from a pipe is read once, as it comes, and its text is kept
// under the index of the name it was opened as, for the readers by position
// (a #FILE line in it changes the name of the positions, not that index).
// A later reading of the name as a regular file drops the kept text.
TEST_F(LexerTest, MainSourceFromAPipeIsReadOnceAndItsTextKept) {
    const std::string fifo = dir.Path("pipe.cbl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string text = "\xEF\xBB\xBF";  // several read chunks, CR LF line ends, no line end at the end
    for (int i = 1; i <= 2000; ++i) text += "       LINE-" + std::to_string(i) + ".\r\n";
    text += "#FILE ORIGINAL.CBL\r\n       LAST.";
    vemlo_test::FifoWriter writer(fifo, text);
    lexer.Reset();
    ASSERT_EQ(lexer.SetInput(fifo.c_str()), 0);
    const std::uint32_t index = lexer.CurrentPosn().FileIndex();
    const std::vector<vemlo_test::ReadLine> lines = ReadLines();
    lexer.CloseInput();
    EXPECT_TRUE(writer.Finish());
    ASSERT_EQ(lines.size(), 2002u);
    EXPECT_EQ(lines[0].text, "       LINE-1.");
    EXPECT_EQ(lines[1999].text, "       LINE-2000.");
    EXPECT_EQ(lines.back().text, "       LAST.");
    EXPECT_EQ(lines.back().line, 2002u);
    EXPECT_TRUE(Messages().empty()) << MessageTexts()[0];
    const std::shared_ptr<const std::string> kept = DovKeptSourceText(index);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, text);
    EXPECT_EQ(DovKeptSourceText(fifo.c_str()), kept);

    ASSERT_EQ(unlink(fifo.c_str()), 0);
    ASSERT_TRUE(Open("       OTHER.\n", "pipe.cbl"));
    EXPECT_EQ(lexer.CurrentPosn().FileIndex(), index);
    EXPECT_EQ(DovKeptSourceText(index), nullptr);
    lexer.CloseInput();
    EXPECT_EQ(DovKeptSourceText(index), nullptr);
}

// The same pipe named again in the run, under its own name or another one
// (/dev/stdin and /dev/fd/0): it is spent, and its open would wait for a
// writer that is gone, so the text its first reading kept is read again,
// with the same lines and the same stop at the limit where the first
// reading stopped there.
TEST_F(LexerTest, APipeNamedAgainReadsWhatItsFirstReadingKept) {
    struct Case {
        const char* what;
        std::string text;
        int limitMb;  // 0: none
    };
    std::string longText;
    while (longText.size() < (std::size_t{3} << 19)) longText += "       MORE-AND-MORE.\n";
    const std::vector<Case> cases = {
        {"whole", "       FIRST.\n       SECOND.", 0},
        {"empty", "", 0},
        {"cut at the limit", longText, 1},
    };
    const int defaultLimit = lexer.copyMaxMb;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string fifo = dir.Path(std::string(c.what) + ".cbl");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const std::string link = dir.Path(std::string(c.what) + ".link");
        ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
        lexer.copyMaxMb = c.limitMb;
        std::vector<std::vector<vemlo_test::ReadLine>> readings;
        std::vector<std::vector<std::string>> messages;
        {
            vemlo_test::FifoWriter writer(fifo, c.text);
            for (const std::string& name : {fifo, link, fifo}) {
                Messages().clear();
                lexer.Reset();
                ASSERT_EQ(lexer.SetInput(name.c_str()), 0);
                readings.push_back(ReadLines());
                lexer.CloseInput();
                messages.push_back(MessageTexts());
            }
            EXPECT_EQ(writer.Finish(), c.limitMb == 0);
        }
        for (std::size_t i = 1; i < readings.size(); ++i) {
            ASSERT_EQ(readings[i].size(), readings[0].size());
            for (std::size_t n = 0; n < readings[0].size(); ++n) {
                EXPECT_EQ(readings[i][n].text, readings[0][n].text);
                EXPECT_EQ(readings[i][n].line, readings[0][n].line);
            }
            // The same message, of the name read.
            std::vector<std::string> named = messages[i];
            for (std::string& m : named)
                if (const std::size_t at = m.find(".link'"); at != std::string::npos) m.replace(at, 6, ".cbl'");
            EXPECT_EQ(named, messages[0]);
        }
        if (c.limitMb == 0) {
            EXPECT_TRUE(messages[0].empty());
        } else {
            ASSERT_EQ(messages[0].size(), 1u);
            EXPECT_NE(messages[0][0].find("more than 1 MB"), std::string::npos) << messages[0][0];
        }
    }
    lexer.copyMaxMb = defaultLimit;
}

// A source written again after the lexer read it: its lines are no longer
// those the positions name, and a reader by position takes none of them
// (a shorter file, a longer one, another text of the same length, a file
// put in its place), where it took the new text as the old. A file that is
// gone cannot be opened.
TEST_F(LexerTest, ASourceWrittenAgainAfterItWasReadIsNotReadByPosition) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
    };
    const std::string text = "       FIRST.\n       SECOND.\n";
    auto rewrite = [](const std::string& path, const std::string& with) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << with;
        // A change within the clock's step still tells.
        const timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    };
    const std::vector<Case> cases = {
        {"untouched", [](const std::string&) {}},
        {"shorter", [&](const std::string& p) { rewrite(p, "       FIRST.\n"); }},
        {"longer", [&](const std::string& p) { rewrite(p, text + "       THIRD.\n"); }},
        {"same length", [&](const std::string& p) { rewrite(p, "       OTHER.\n       SECOND.\n"); }},
        {"another file in its place",
         [&](const std::string& p) {
             const std::string other = p + ".new";
             std::ofstream(other, std::ios::binary) << text;
             std::rename(other.c_str(), p.c_str());
         }},
        {"removed", [](const std::string& p) { std::remove(p.c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open(text, "again.cbl"));
        const std::uint32_t index = lexer.CurrentPosn().FileIndex();
        ReadLines();
        lexer.CloseInput();
        const std::string path = dir.Path("again.cbl");
        c.change(path);
        DovSrcFile src;
        VString line, message;
        DovTxtPosn at(2, 0, index);
        const int rc = src.GetSrcLine(at, line, message);
        if (std::string(c.what) == "untouched") {
            EXPECT_EQ(rc, 0);
            EXPECT_STREQ(line.CStr(), "       SECOND.");
        } else if (std::string(c.what) == "removed") {
            EXPECT_NE(rc, 0);
            EXPECT_EQ(std::string(message.CStr()), "SrcPrintText: cannot open file '" + path + "'");
        } else {
            EXPECT_NE(rc, 0);
            EXPECT_EQ(std::string(message.CStr()), "SrcPrintText: source file '" + path + "' changed after it was read");
        }
    }
}

// A regular file whose reading fails (the memory file of /proc fails every
// read) ends where the reading failed, with a message: the lexer does not
// throw, for the main source nor for a member.
TEST_F(LexerTest, AFileWhoseReadingFailsEndsWithAMessage) {
    const std::string mem = "/proc/self/mem";
    if (!DovIsRegularFile(mem.c_str())) GTEST_SKIP() << mem << " is not a regular file here";
    lexer.Reset();
    ASSERT_EQ(lexer.SetInput(mem.c_str()), 0);
    EXPECT_TRUE(ReadLines().empty());
    lexer.CloseInput();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(MessageTexts()[0].rfind("970@1:Cannot read file '/proc/self/mem': ", 0), 0u) << MessageTexts()[0];

    Messages().clear();
    ASSERT_TRUE(Open("       BEFORE.\n"));
    VString path;
    ASSERT_TRUE(lexer.PushInput(mem.c_str(), STMT_INLINED_COPY_END, path));
    EXPECT_EQ(lexer.GetLine(), SEP_EOF);
    EXPECT_EQ(Messages().size(), 1u);
    lexer.CloseInput();
}

TEST_F(LexerTest, CloseInputClosesMembersLeftOpen) {
    std::string main = dir.Write("m.cbl", "X\n");
    dir.Write("C.cpy", "Y\n");
    SetList(lexer.copyDirs, {dir.Path()});
    ASSERT_EQ(lexer.SetInput(main.c_str()), 0);
    VString path;
    ASSERT_TRUE(lexer.PushInput("C", STMT_INLINED_COPY_END, path));
    lexer.errorFlag = 1;
    lexer.CloseInput();
    EXPECT_EQ(lexer.inputLevel, 0);
    EXPECT_EQ(lexer.errorFlag, 0);
    EXPECT_EQ(lexer.SetInput(main.c_str()), 0);
}

TEST_F(LexerTest, ManyFilesGetTheirOwnIndexes) {
    std::vector<std::uint32_t> seen;
    for (int f = 0; f < 40; ++f) {
        ASSERT_TRUE(Open("X\n", ("f" + std::to_string(f) + ".cbl").c_str()));
        seen.push_back(lexer.CurrentPosn().FileIndex());
        EXPECT_TRUE(DovSrcFileName(seen.back()) == dir.Path("f" + std::to_string(f) + ".cbl").c_str());
        lexer.CloseInput();
    }
    for (int f = 1; f < 40; ++f) EXPECT_NE(seen[f], seen[f - 1]);
}

TEST(DovLexer, CopyingIsRefused) {
    auto r = vemlo_test::RunInChild([] {
        DovLexer a(nullptr, nullptr, nullptr, nullptr, nullptr);
        DovLexer b(a);
        (void)b;
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.out.find("DovLexer::DovLexer(const DovLexer &) must not be called"), std::string::npos) << r.out;
}

}  // namespace

namespace {

TEST_F(LexerTest, ExcludedKeywordsStayUnreservedForTheProcess) {
    ASSERT_NE(FindKeyword("ZERO-FILL"), nullptr);
    ASSERT_NE(FindKeyword("ZERO-FILL")->dials, 0u);
    SetList(lexer.excludedKeywords, {"zero-fill", "NOT-A-KEYWORD"});
    lexer.Reset();
    EXPECT_TRUE(lexer.excludedKeywords.items[0] == "ZERO-FILL");
    EXPECT_EQ(FindKeyword("ZERO-FILL")->dials, 0u);

    // A later parse without the option still finds it unreserved.
    DovLexer next(nullptr, nullptr, nullptr, nullptr, nullptr);
    next.Reset();
    EXPECT_EQ(DovReservedKeyword("ZERO-FILL", DovAllDials().word, true, true), nullptr);
}

}  // namespace

namespace {

// A position keeps a file's index in 16 bits, the last value naming no
// file: once a run has read that many distinct files, the next one is
// refused with a message (its matches could not name it), a main file and
// a member alike, while a file read before still opens. In a child, as the
// table of file names is the process's.
TEST_F(LexerTest, ARunReadsNoMoreFilesThanAPositionCanName) {
    const std::string main = dir.Write("main.cbl", "       MAIN-LINE.\n");
    const std::string other = dir.Write("other.cbl", "       OTHER-LINE.\n");
    dir.Write("MEMBER.cpy", "       MEMBER-LINE.\n");
    const vemlo_test::ChildResult child = vemlo_test::RunInChild([&] {
        ASSERT_EQ(lexer.SetInput(main.c_str()), 0);
        lexer.CloseInput();
        DovNameTable& names = DovSrcFileNames();
        for (int i = names.Count(); i < DovTxtPosn::kNoFile; ++i)
            names.FindOrAdd(VString(DovFormat("filler-%d.cbl", i)), false, true);
        ASSERT_EQ(names.Count(), DovTxtPosn::kNoFile);
        Messages().clear();
        EXPECT_EQ(lexer.SetInput(other.c_str()), 11);
        EXPECT_EQ(lexer.inputLevel, 0);
        ASSERT_EQ(lexer.SetInput(main.c_str()), 0);
        EXPECT_LT(lexer.current->posn.FileIndex(), DovTxtPosn::kNoFile);
        VString opened;
        SetList(lexer.copyDirs, {dir.Path()});
        EXPECT_FALSE(lexer.PushInput("MEMBER", STMT_INLINED_COPY_END, opened, DovTxtPosn(1, 8, 1), "MEMBER"));
        EXPECT_EQ(lexer.inputLevel, 1);
        const std::string limit = ": more than 65534 source files in one run";
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                      "970@0:Cannot open main file '" + other + "' for input" + limit,
                                      "969@1:Cannot find/open file 'MEMBER' in directories on Copylib path" + limit,
                                  }));
        std::exit(testing::Test::HasFailure() ? 1 : 0);
    });
    EXPECT_TRUE(child.exited) << child.err;
    EXPECT_EQ(child.exit_status, 0) << child.out << child.err;
}

}  // namespace
