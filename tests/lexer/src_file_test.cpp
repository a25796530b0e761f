#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "lexer/src_file.h"
#include "lbase/fileutil.h"
#include "lbase/message.h"
#include "tests/lexer/temp_dir.h"
#include "tests/support/child_process.h"

namespace {

using vemlo_test::TempDir;

int FileIx(const std::string& path) { return DovSrcFileNames().FindOrAdd(path.c_str(), false, true); }

std::string Str(const VString& s) { return std::string(s.CStr(), s.Len()); }

// The line `line` of file `ix` through a reader; "!" and the message on failure.
std::string LineOf(DovSrcFile& src, int line, int ix) {
    DovTxtPosn p(line, 17, ix);
    VString text, msg;
    int rc = src.GetSrcLine(p, text, msg);
    EXPECT_EQ(p.Column(), 0u);
    if (rc != 0) return "!" + std::to_string(rc) + " " + Str(msg);
    return Str(text);
}

std::string Numbered(int lines, const char* eol) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "LINE " + std::to_string(i) + eol;
    return text;
}

TEST(DovSrcFile, ReachesAnyLineOfALongFile) {
    TempDir dir;
    int ix = FileIx(dir.Write("long.cbl", Numbered(3000, "\n")));
    DovSrcFile src;
    EXPECT_EQ(LineOf(src, 2500, ix), "LINE 2500");
    EXPECT_EQ(src.posn, DovTxtPosn(2501, 0, ix));
    EXPECT_EQ(LineOf(src, 2501, ix), "LINE 2501");  // read on, no rewind
    EXPECT_EQ(LineOf(src, 12, ix), "LINE 12");      // rewinds
    EXPECT_EQ(LineOf(src, 3000, ix), "LINE 3000");
    EXPECT_EQ(LineOf(src, 3000, ix), "LINE 3000");  // same line twice: rewinds again
}

TEST(DovSrcFile, CrLfGivesTheSameLinesAndPositions) {
    TempDir dir;
    int lf = FileIx(dir.Write("lf.cbl", Numbered(50, "\n")));
    int crlf = FileIx(dir.Write("crlf.cbl", Numbered(50, "\r\n")));
    DovSrcFile a, b;
    for (int line : {1, 7, 49, 50, 3}) {
        EXPECT_EQ(LineOf(a, line, lf), LineOf(b, line, crlf));
        EXPECT_EQ(a.posn.Line(), b.posn.Line());
        EXPECT_EQ(a.posn.Column(), b.posn.Column());
    }
    VString msg;
    ASSERT_EQ(b.SetPosn(DovTxtPosn(9, 5, crlf), msg), 0);
    EXPECT_EQ(b.Getc(), '9');
}

// Lines as the lexer reads them: a carriage return alone ends a line as
// CR LF and LF do, and a byte-order mark in front of the first line is no
// text of it, also after a rewind.
TEST(DovSrcFile, LoneCarriageReturnsAndAByteOrderMarkReadAsTheLexerReadsThem) {
    TempDir dir;
    const int lf = FileIx(dir.Write("plain.cbl", "LINE 1\nLINE 2\n\nLINE 4\n"));
    const int cr = FileIx(dir.Write("cr.cbl", "\xEF\xBB\xBF" "LINE 1\rLINE 2\r\n\rLINE 4\r"));
    DovSrcFile a, b;
    for (int line : {1, 2, 3, 4, 1, 5}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(LineOf(a, line, lf), LineOf(b, line, cr));
        EXPECT_EQ(a.posn, DovTxtPosn(b.posn.Line(), b.posn.Column(), lf));
    }
    VString msg;
    ASSERT_EQ(b.SetPosn(DovTxtPosn(4, 5, cr), msg), 0);
    EXPECT_EQ(b.Getc(), '4');
    ASSERT_EQ(b.SetPosn(DovTxtPosn(1, 0, cr), msg), 0);
    EXPECT_EQ(b.Getc(), 'L');
    EXPECT_EQ(b.posn, DovTxtPosn(1, 1, cr));
}

// A file whose first line feed stands alone ends its lines with line feeds:
// a carriage return inside a line is a character of it (one column, left
// out of the line given), one before a line feed belongs to the line end;
// each newline tells the line end it stood for.
TEST(DovSrcFile, EveryLineEndAsTheFileWritesIt) {
    TempDir dir;
    const int lf = FileIx(dir.Write("mixed.cbl", "A\rB\nCD\r\nEF\n"));
    const int cr = FileIx(dir.Write("ff.cbl", "\f\rAB\r\nC\n\rD"));
    DovSrcFile a, b;
    VString msg;
    EXPECT_EQ(LineOf(a, 1, lf), "AB");
    EXPECT_EQ(LineOf(a, 2, lf), "CD");
    ASSERT_EQ(a.SetPosn(DovTxtPosn(1, 2, lf), msg), 0);
    EXPECT_EQ(a.Getc(), 'B');
    std::string ends;
    for (int c = a.Getc(); c >= 0; c = a.Getc())
        if (c == '\n') ends += std::string(a.LineEnd()) + "|";
    EXPECT_EQ(ends, "\n|\r\n|\n|");
    ASSERT_EQ(b.SetPosn(DovTxtPosn(1, 0, cr), msg), 0);
    ends.clear();
    for (int c = b.Getc(); c >= 0; c = b.Getc())
        if (c == '\n') ends += std::string(b.LineEnd()) + "|";
    EXPECT_EQ(ends, "\r|\r\n|\n|\r|");
    EXPECT_EQ(LineOf(b, 5, cr), "D");
}

TEST(DovSrcFile, TabsCountToTheNextMultipleOfEight) {
    TempDir dir;
    int ix = FileIx(dir.Write("tab.cbl", "one\ntwo\n\tABCDEF\n"));
    DovSrcFile src;
    VString msg;
    ASSERT_EQ(src.SetPosn(DovTxtPosn(3, 10, ix), msg), 0);
    EXPECT_EQ(src.Getc(), 'C');
    EXPECT_EQ(src.posn, DovTxtPosn(3, 11, ix));
}

TEST(DovSrcFile, LinesAreCutAtEightyCharacters) {
    TempDir dir;
    std::string eighty(80, 'E'), hundred(100, 'H');
    int ix = FileIx(dir.Write("wide.cbl", hundred + "\n" + eighty + "\r\n" + "AB\x1a" + "CD\n"));
    DovSrcFile src;
    EXPECT_EQ(LineOf(src, 1, ix), std::string(80, 'H'));
    EXPECT_EQ(LineOf(src, 2, ix), eighty);
    EXPECT_EQ(LineOf(src, 3, ix), "ABCD");
    // The Ctrl-Z is not returned but counts as a column.
    VString msg;
    ASSERT_EQ(src.SetPosn(DovTxtPosn(3, 3, ix), msg), 0);
    EXPECT_EQ(src.Getc(), 'C');
}

TEST(DovSrcFile, FailuresGiveFiveWithTheirText) {
    TempDir dir;
    int ix = FileIx(dir.Write("short.cbl", "A\nB\n"));
    int missing = FileIx(dir.Path("missing.cbl"));
    DovSrcFile src;
    EXPECT_EQ(LineOf(src, 1, missing), "!53 SrcPrintText: cannot open file '" + dir.Path("missing.cbl") + "'");
    EXPECT_EQ(LineOf(src, 1, 60000), "!53 SrcPrintText: cannot open file ''");
    EXPECT_EQ(LineOf(src, 9, ix),
              "!53 EOF encountered while reading source file: " + dir.Path("short.cbl") + ":9:1");
    // After running into the end the reader still serves earlier lines.
    EXPECT_EQ(LineOf(src, 2, ix), "B");
    EXPECT_EQ(LineOf(src, 3, ix), "");  // the empty line after the last newline
}

// Only a regular file is read by position. A folder, a device and a pipe
// whose text nobody kept are unreadable sources, never opened (a device may
// never end, a FIFO's open waits for a writer); a regular file whose reading
// fails is one as well. Nothing throws, and the reader serves other files
// afterwards.
TEST(DovSrcFile, WhatCannotBeReadByPositionIsAnUnreadableSource) {
    TempDir dir;
    const std::string fifo = dir.Path("fifo.cbl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> paths = {dir.Path(), "/dev/zero", "/dev/null", fifo};
    if (DovIsRegularFile("/proc/self/mem")) paths.push_back("/proc/self/mem");
    const int good = FileIx(dir.Write("good.cbl", "A\nB\n"));
    DovSrcFile src;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const int ix = FileIx(path);
        const std::string unreadable = "!53 SrcPrintText: unreadable source file '" + path + "'";
        EXPECT_EQ(LineOf(src, 1, ix), unreadable);
        EXPECT_EQ(LineOf(src, 3, ix), unreadable);
        VString msg;
        EXPECT_EQ(src.SetPosn(DovTxtPosn(2, 4, ix), msg), '5');
        EXPECT_EQ(Str(msg), unreadable.substr(4));
        EXPECT_EQ(src.Getc(), -1);
        EXPECT_EQ(LineOf(src, 2, good), "B");
        const DovSrcLayout layout = DovSrcFileLayout(path.c_str());
        EXPECT_FALSE(layout.byteOrderMark);
        EXPECT_STREQ(layout.lineEnd, kDovLf);
    }
}

// The kept text of a source read only once (the main source from a pipe) is
// read in its file's place, as the file would be: the same lines and
// positions, rewinds included, and the same layout; the FIFO itself is never
// opened. Once the text is forgotten the source is unreadable.
TEST(DovSrcFile, AKeptTextIsReadInItsFilesPlace) {
    TempDir dir;
    const std::string text = "\xEF\xBB\xBF" "LINE 1\r\nLINE 2\r\n\tTAB\r\n\r\nLAST";
    const std::string file = dir.Write("file.cbl", text);
    const std::string fifo = dir.Path("pipe.cbl");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int ixFile = FileIx(file), ixKept = FileIx(fifo);
    DovKeepSourceText(ixKept, text);
    DovSrcFile a, b;
    for (int line : {1, 3, 4, 2, 5, 1}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(LineOf(a, line, ixFile), LineOf(b, line, ixKept));
        EXPECT_EQ(a.posn, DovTxtPosn(b.posn.Line(), b.posn.Column(), ixFile));
    }
    VString msg;
    ASSERT_EQ(b.SetPosn(DovTxtPosn(3, 8, ixKept), msg), 0);
    EXPECT_EQ(b.Getc(), 'T');
    EXPECT_EQ(LineOf(b, 6, ixKept), "!53 EOF encountered while reading source file: " + fifo + ":6:1");
    const DovSrcLayout fromFile = DovSrcFileLayout(file.c_str()), fromKept = DovSrcFileLayout(fifo.c_str());
    EXPECT_TRUE(fromKept.byteOrderMark);
    EXPECT_EQ(fromKept.byteOrderMark, fromFile.byteOrderMark);
    EXPECT_STREQ(fromKept.lineEnd, fromFile.lineEnd);
    EXPECT_TRUE(b.is_open());
    b.close();
    EXPECT_FALSE(b.is_open());

    DovForgetSourceText(ixKept);
    EXPECT_EQ(DovKeptSourceText(ixKept), nullptr);
    EXPECT_EQ(LineOf(b, 1, ixKept), "!53 SrcPrintText: unreadable source file '" + fifo + "'");
}

// A regular file whose status gives no size (an empty file, the files of
// /proc) is read once, whole, and its text kept: one that reads on past the
// limit (/proc/self/pagemap) is an unreadable source, never read again and
// again; a small one gives its lines.
TEST(DovSrcFile, AFileWithoutASizeIsReadOnceUpToALimit) {
    TempDir dir;
    const int empty = FileIx(dir.Write("empty.cbl", ""));
    DovSrcFile src;
    EXPECT_EQ(LineOf(src, 1, empty), "");
    EXPECT_EQ(LineOf(src, 2, empty), "!53 EOF encountered while reading source file: " + dir.Path("empty.cbl") + ":2:1");
    if (DovSizeUnknown("/proc/self/status")) {
        const int status = FileIx("/proc/self/status");
        EXPECT_EQ(LineOf(src, 1, status).rfind("Name:", 0), 0u);
        EXPECT_NE(DovKeptSourceText(status), nullptr);
        DovForgetSourceText(status);
    }
    if (DovSizeUnknown("/proc/self/pagemap") && DovFileLargerThan("/proc/self/pagemap", kDovMaxUnsizedFile)) {
        const int pagemap = FileIx("/proc/self/pagemap");
        EXPECT_EQ(LineOf(src, 3, pagemap), "!53 SrcPrintText: unreadable source file '/proc/self/pagemap'");
    }
}

// A file whose positions a #FILE or #LINE line moved is not read by
// position: its text stands elsewhere. A new reading forgets the note.
TEST(DovSrcFile, AFileWhosePositionsWereMovedIsRefused) {
    TempDir dir;
    const int ix = FileIx(dir.Write("moved.cbl", "A\nB\n"));
    DovSrcFile src;
    DovNoteMovedPositions(ix);
    EXPECT_TRUE(DovPositionsMoved(ix));
    EXPECT_EQ(LineOf(src, 2, ix),
              "!53 SrcPrintText: positions in '" + dir.Path("moved.cbl") + "' were moved by #FILE or #LINE lines");
    DovForgetMovedPositions(ix);
    EXPECT_FALSE(DovPositionsMoved(ix));
    EXPECT_EQ(LineOf(src, 2, ix), "B");
}

TEST(DovSrcFile, SwitchesBetweenManyFiles) {
    TempDir dir;
    // More files than a five-bit index could tell apart.
    std::vector<int> ix;
    for (int f = 0; f < 40; ++f)
        ix.push_back(FileIx(dir.Write("f" + std::to_string(f) + ".cbl", "F" + std::to_string(f) + "\n" +
                                                                          Numbered(2100, "\n"))));
    DovSrcFile src;
    for (int f = 39; f >= 0; f -= 3) {
        EXPECT_EQ(LineOf(src, 1, ix[f]), "F" + std::to_string(f));
        EXPECT_EQ(LineOf(src, 2101, ix[f]), "LINE 2100");
    }
    EXPECT_EQ(LineOf(src, 2, ix[0]), "LINE 1");
    EXPECT_EQ(LineOf(src, 1, ix[39]), "F39");  // opened again from its first line
}

TEST(DovSrcFile, TracesOpenCloseAndReset) {
    TempDir dir;
    std::string a = dir.Write("a.cbl", "X\nY\n"), b = dir.Write("b.cbl", "Z\n");
    int ia = FileIx(a), ib = FileIx(b);
    DovSrcFile src;
    DovSrcFileTraceFlags = 0x01;
    testing::internal::CaptureStdout();
    LineOf(src, 2, ia);
    LineOf(src, 1, ia);
    LineOf(src, 1, ib);
    std::string out = testing::internal::GetCapturedStdout();
    DovSrcFileTraceFlags = 0;
    EXPECT_EQ(out, "$SetPosn: OPEN FILE " + a + "\n\n$$$SetPosn: RESET $$$\n$SetPosn: CLOSE FILE " + a +
                       "\n$SetPosn: OPEN FILE " + b + "\n");
}

TEST(DovSrcFile, CopyingIsRefused) {
    auto r = vemlo_test::RunInChild([] {
        DovSrcFile a;
        DovSrcFile b(a);
        (void)b;
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.out.find("DovSrcFile(const DovSrcFile &) must not be called"), std::string::npos) << r.out;
}

}  // namespace
