#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "lexer/src_file.h"
#include "tests/lexer/lexer_fixture.h"

namespace {

using vemlo_test::LexerTest;
using vemlo_test::ReadLine;

DovDials Dials(const std::vector<int>& dialects) {
    DovDials d = DovNoDials();
    for (int n : dialects) DovDialsAdd(d, n);
    return d;
}

// "code|text" for each line read.
std::vector<std::string> Coded(const std::vector<ReadLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(std::to_string(l.code) + "|" + l.text);
    return out;
}

std::string Ordinary(const std::string& text) { return "0|" + text; }
std::string Comment(const std::string& text) { return std::to_string(CM_COMMENT) + "|" + text; }
std::string Blank(const std::string& text) { return std::to_string(CM_BLANK_LINE) + "|" + text; }

struct FormatCase {
    const char* what;
    int format;
    std::vector<int> dialects;
    int debugging;
    std::string source;
    std::vector<std::string> want;
};

class LineFormats : public LexerTest {};

TEST_F(LineFormats, Table) {
    const std::string c80 = "000100 MOVE A TO B." + std::string(53, ' ') + "SEQ12345";
    const FormatCase cases[] = {
        {"tab to the next multiple of 8", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0, "0001\tX\n000200\tMOVE\n",
         {Ordinary("0001    X"), Ordinary("000200  MOVE")}},
        {"other control characters stay as written, near a tab far into the line", LINE_FORMAT_FREE,
         {DIAL_ANSI85}, 0, "ABCDEFGHIJKLMNOPQRS\x01T\nU\x0bV\fW\n0123456789ABCDEFGH\tI\n",
         {Ordinary("ABCDEFGHIJKLMNOPQRS\x01T"), Ordinary("U\x0bV\fW"), Ordinary("0123456789ABCDEFGH      I")}},
        {"tab in free format", LINE_FORMAT_FREE, {DIAL_ANSI85}, 0, "A\tB\n\t\tC\n",
         {Ordinary("A       B"), Ordinary("                C")}},
        {"CR and ^Z stripped", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0, "000100 MOVE\r\n000200 X\x1a\r\n\x1a",
         {Ordinary("000100 MOVE"), Ordinary("000200 X")}},
        {"a carriage return alone ends a line as LF and CR LF do", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0,
         "000100 A\r000200 B\r\n000300 C\n\r000500 E\r",
         {Ordinary("000100 A"), Ordinary("000200 B"), Ordinary("000300 C"), Blank(""), Ordinary("000500 E")}},
        {"a file of carriage returns alone in free format", LINE_FORMAT_FREE, {DIAL_ANSI85}, 0, "A\r\rB\x1a\rC",
         {Ordinary("A"), Blank(""), Ordinary("B"), Ordinary("C")}},
        // A file whose first line feed stands alone ends its lines with line
        // feeds: a carriage return before one belongs to the line end, any
        // other is a character of its line (the last byte of the file aside).
        {"a carriage return inside a line of an LF file is a character", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0,
         "000100 A\rB\n000200 C\r\n000300\r* D\n\r\n000500 E\r",
         {Ordinary("000100 A\rB"), Ordinary("000200 C"), Ordinary("000300\r* D"), Blank(""), Ordinary("000500 E")}},
        {"LF and CR LF mixed, the first line ending in LF", LINE_FORMAT_FREE, {DIAL_ANSI85}, 0,
         "A\nB\r\nC\nD\x1a\r\n", {Ordinary("A"), Ordinary("B"), Ordinary("C"), Ordinary("D")}},
        {"a form-feed line ended by a carriage return alone before CR LF lines", LINE_FORMAT_FIXED, {DIAL_ANSI85},
         0, "\f\r000200 A\r\n000300 B\r\n", {Blank(""), Ordinary("000200 A"), Ordinary("000300 B")}},
        {"a byte-order mark in front of the first line is no text", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0,
         "\xEF\xBB\xBF" "000100*NOTE\r\n000200 \xEF\xBB\xBF\r\n",
         {Comment("000100*NOTE"), Ordinary("000200 \xEF\xBB\xBF")}},
        {"a byte-order mark in front of a free-format line", LINE_FORMAT_FREE, {DIAL_ANSI85}, 0,
         "\xEF\xBB\xBF" "D X.\n", {Comment("D X.")}},
        {"columns 73-80 cut", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0, c80 + "\n",
         {Ordinary("000100 MOVE A TO B.")}},
        {"a fixed line past column 80 is cut without a word", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0,
         c80 + std::string(300, 'Z') + "\n", {Ordinary("000100 MOVE A TO B.")}},
        {"blanks past the limit lose nothing", LINE_FORMAT_FREE, {DIAL_ANSI85}, 0,
         std::string(256, 'Y') + std::string(100, ' ') + "\t\f\r\n",
         {Ordinary(std::string(256, 'Y'))}},
        {"last line without newline", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0, "000100 A\n000200 B",
         {Ordinary("000100 A"), Ordinary("000200 B")}},
        {"blank lines", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0, "000100\n\n      \f\n000200 A\n",
         {Blank("000100"), Blank(""), Blank(""), Ordinary("000200 A")}},
        // Trailing blanks go in runs of every length, across a form feed,
        // up to the line's last other character wherever it stands.
        {"trailing blanks and form feeds", LINE_FORMAT_FREE, {DIAL_ANSI85}, 0,
         "A" + std::string(40, ' ') + "\n" + std::string(17, 'B') + std::string(16, ' ') + "\n" + "C" +
             std::string(20, ' ') + "\f" + std::string(30, ' ') + "\n" + std::string(15, ' ') + "D" +
             std::string(16, ' ') + "\n" + std::string(48, ' ') + "\n",
         {Ordinary("A"), Ordinary(std::string(17, 'B')), Ordinary("C"), Ordinary(std::string(15, ' ') + "D"),
          Blank("")}},
        {"blank line in free format", LINE_FORMAT_FREE, {DIAL_ANSI85}, 0, "\n   \nX\n", {Blank(""), Blank(""), Ordinary("X")}},
        {"comment indicators", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0, "000100* NOTE\n000200/PAGE\n000300-  'X'\n",
         {Comment("000100* NOTE"), Comment("000200/PAGE"), Ordinary("000300-  'X'")}},
        {"* and / in column 1", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0, "*00100 MOVE\n/00200 MOVE\n",
         {Comment("*00100 MOVE"), Comment("/00200 MOVE")}},
        {"* and / in column 1 under rm", LINE_FORMAT_FIXED, {DIAL_RM}, 0, "*00100 MOVE\n/00200 MOVE\n",
         {Ordinary("*00100 MOVE"), Ordinary("/00200 MOVE")}},
        {"* in column 1 under rm85", LINE_FORMAT_FIXED, {DIAL_RM85}, 0, "*00100 MOVE\n", {Ordinary("*00100 MOVE")}},
        {"debugging lines off, in either case", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0,
         "000100D    DISPLAY X.\n000200d    Y\n", {Comment("000100D    DISPLAY X."), Comment("000200d    Y")}},
        {"debugging lines on, in either case", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 1,
         "000100D    DISPLAY X.\n000200d    DISPLAY Y.\n",
         {Ordinary("000100     DISPLAY X."), Ordinary("000200     DISPLAY Y.")}},
        {"free debugging lines off", LINE_FORMAT_FREE, {DIAL_ANSI85}, 0, "D DISPLAY X.\nd Y\nDISPLAY Z.\n",
         {Comment("D DISPLAY X."), Comment("d Y"), Ordinary("DISPLAY Z.")}},
        {"free debugging lines on", LINE_FORMAT_FREE, {DIAL_ANSI85}, 1, "d DISPLAY X.\n",
         {Ordinary("  DISPLAY X.")}},
        {"free comments", LINE_FORMAT_FREE, {DIAL_ANSI85}, 0, "* C\n/ P\n", {Comment("* C"), Comment("/ P")}},
        {"-INC lines", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0, "-inc MEMBER  X\n-INC\n",
         {std::to_string(CM_LIBR_INC) + "|-inc MEMBER  X", Blank("-INC")}},
        {"END-OF-LIB", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0, "END-OF-LIB\n", {Comment("*ND-OF-LIB")}},
        {"@ lines under fsc", LINE_FORMAT_FIXED, {DIAL_FSC}, 0, "000100 @OPTIONS MAIN\n000200 @X\n",
         {Comment("000100 @OPTIONS MAIN"), Ordinary("000200 @X")}},
        {"@ lines without fsc", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0, "000100 @OPTIONS MAIN\n",
         {Ordinary("000100 @OPTIONS MAIN")}},
        {"#FILE and #LINE are comments", LINE_FORMAT_FIXED, {DIAL_ANSI85}, 0, "#FILE \"a b.cbl\"\n#LINE 7\n",
         {Comment("#FILE \"a b.cbl\""), Comment("#LINE 7")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lexer.lineFormat = c.format;
        lexer.dials = Dials(c.dialects);
        ASSERT_TRUE(Open(c.source));
        lexer.debuggingLines = c.debugging;  // the grammar sets it after Reset
        auto lines = ReadLines();
        EXPECT_EQ(Coded(lines), c.want);
        EXPECT_TRUE(Messages().empty()) << MessageTexts()[0];
        lexer.CloseInput();
        Messages().clear();
    }
}

// The wide formats keep 256 characters of a line: text past them is lost,
// and the user is told at the line, whatever way the text comes there
// (blanks, tabs, a NUL, a CR LF line end, a line that crosses the reader's
// chunks, the last line of the file).
TEST_F(LexerTest, TextPastTheLineLimitIsReported) {
    const std::string cut = "969@2:Line has more than 256 characters, we ignore the rest";
    struct Case {
        const char* what;
        int format;
        std::string line;  // the second line of the file
        std::string kept;
        bool told;
    } const cases[] = {
        {"free, a statement after 300 blanks", LINE_FORMAT_FREE, std::string(300, ' ') + "MOVE A TO B.\n", "", true},
        {"free keeps 256", LINE_FORMAT_FREE, std::string(300, 'Y') + "\n", std::string(256, 'Y'), true},
        {"var keeps 256", LINE_FORMAT_VAR, "000100 " + std::string(300, 'X') + "\n",
         "000100 " + std::string(249, 'X'), true},
        {"fsc-free keeps 256", LINE_FORMAT_FSC_FREE, std::string(256, ' ') + "X\n", "", true},
        {"tabs that expand past the limit", LINE_FORMAT_FREE, "A" + std::string(32, '\t') + "B\n", "A", true},
        {"a CR LF line one past the limit", LINE_FORMAT_FREE, std::string(257, 'C') + "\r\n", std::string(256, 'C'),
         true},
        {"a CR LF line at the limit", LINE_FORMAT_FREE, std::string(256, 'C') + "\r\n", std::string(256, 'C'), false},
        {"text after a NUL past the limit", LINE_FORMAT_FREE, std::string(260, 'N') + '\0' + "Q\n",
         std::string(256, 'N'), true},
        {"a line across the reader's chunks", LINE_FORMAT_FREE, std::string(kDovReadChunk, ' ') + "W\n", "", true},
        {"fixed format drops columns 73 and on by design", LINE_FORMAT_FIXED, std::string(300, 'F') + "\n",
         std::string(72, 'F'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lexer.lineFormat = c.format;
        Messages().clear();
        auto lines = ReadAll("* FIRST\n" + c.line + "AFTER\n");
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1].text, c.kept);
        EXPECT_EQ(lines[2].text, "AFTER");
        std::vector<std::string> want;
        if (c.told) want.push_back(cut);
        if (c.line.find('\0') != std::string::npos)
            want.insert(want.begin(), "969@2:Line has 1 NULL (0x00) characters, we replace them with spaces");
        EXPECT_EQ(MessageTexts(), want);
        lexer.CloseInput();
    }
    // The file's last line, with no line end.
    lexer.lineFormat = LINE_FORMAT_FREE;
    Messages().clear();
    auto lines = ReadAll("A\n" + std::string(256, ' ') + "END");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{cut});
}

TEST_F(LexerTest, NulCharactersAreBlanksWithAWarning) {
    static const char kSource[] = "000100 A\0B\0\0C\n000200 D\n";
    auto lines = ReadAll(std::string(kSource, sizeof kSource - 1));
    EXPECT_EQ(Coded(lines), (std::vector<std::string>{"0|000100 A B  C", "0|000200 D"}));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"969@1:Line has 3 NULL (0x00) characters, we replace them with spaces"});
}

// Lines far longer than the buffer: every NUL of the line counts, also past
// the kept part; a tab before the end of the kept part still expands; the
// line after starts at its own first character whatever the long line's
// length.
TEST_F(LexerTest, LongLinesCountEveryNulAndKeepTheNextLineWhole) {
    lexer.lineFormat = LINE_FORMAT_FREE;
    std::string source = "\tA" + std::string(300, 'B') + '\0' + std::string(700, 'C') + '\0' + "D\n";
    for (int n : {510, 511, 512, 513, 1023, 1024, 1025}) source += std::string(n, 'E') + "\n";
    source += "LAST";
    auto lines = ReadAll(source);
    std::vector<std::string> want = {"0|        A" + std::string(247, 'B')};
    for (int i = 0; i < 7; ++i) want.push_back("0|" + std::string(256, 'E'));
    want.push_back("0|LAST");
    EXPECT_EQ(Coded(lines), want);
    std::vector<std::string> told = {"969@1:Line has 2 NULL (0x00) characters, we replace them with spaces",
                                     "969@1:Line has more than 256 characters, we ignore the rest"};
    for (int line = 2; line <= 8; ++line)
        told.push_back("969@" + std::to_string(line) + ":Line has more than 256 characters, we ignore the rest");
    EXPECT_EQ(MessageTexts(), told);
}

// The reader takes a file in chunks of kDovReadChunk bytes: a line break, a
// CR LF, a tab, a NUL or the file's end at any place around a chunk's end
// gives the same lines as at the start of a file.
TEST_F(LexerTest, LinesAcrossTheReadChunksReadAsAtTheStart) {
    lexer.lineFormat = LINE_FORMAT_FREE;
    const std::string tail =
        std::string("A\tB\r\n\r\nC") + '\0' + "D\r\n" + std::string(300, 'E') + "\t\r\n\nF\rG\r\rLAST";
    const auto want = Coded(ReadAll(tail));
    const auto wantMessages = Messages().size();
    ASSERT_EQ(want.size(), 9u);
    for (int pad = kDovReadChunk - 40; pad <= kDovReadChunk + 8; ++pad) {
        // One comment line of `pad` bytes, its line break included.
        const std::string source = "*" + std::string(static_cast<std::size_t>(pad - 2), 'X') + "\n" + tail;
        Messages().clear();
        auto lines = Coded(ReadAll(source));
        ASSERT_EQ(lines.size(), want.size() + 1) << "pad " << pad;
        lines.erase(lines.begin());
        EXPECT_EQ(lines, want) << "pad " << pad;
        // The pad line itself is longer than the reader keeps: one warning more.
        EXPECT_EQ(Messages().size(), wantMessages + 1) << "pad " << pad;
        lexer.CloseInput();
    }
    // Files that end at a chunk's end, with and without a line break.
    for (const char* last : {"\n", "Z", "\r\n", "\r"}) {
        const std::string source = std::string(kDovReadChunk - std::string(last).size(), 'Y') + last;
        auto lines = ReadAll(source);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, std::string(256, 'Y'));
        EXPECT_EQ(lexer.GetLine(), SEP_EOF);
        lexer.CloseInput();
    }
}

// The same in a file whose first line feed stands alone: a carriage return
// that ends a chunk is a character of its line unless a line feed follows.
TEST_F(LexerTest, LinesOfAnLfFileAcrossTheReadChunksReadAsAtTheStart) {
    lexer.lineFormat = LINE_FORMAT_FREE;
    const std::string tail = "A\rB\r\nC\r\n\rD\n\r\r\nE\r";
    const auto want = Coded(ReadAll("L\n" + tail));
    ASSERT_EQ(want, (std::vector<std::string>{Ordinary("L"), Ordinary("A\rB"), Ordinary("C"), Ordinary("\rD"),
                                              Ordinary("\r"), Ordinary("E")}));
    lexer.CloseInput();
    for (int pad = kDovReadChunk - 24; pad <= kDovReadChunk + 8; ++pad) {
        const std::string source = "L\n*" + std::string(static_cast<std::size_t>(pad - 4), 'X') + "\n" + tail;
        auto lines = Coded(ReadAll(source));
        ASSERT_EQ(lines.size(), want.size() + 1) << "pad " << pad;
        lines.erase(lines.begin() + 1);
        EXPECT_EQ(lines, want) << "pad " << pad;
        lexer.CloseInput();
    }
}

TEST_F(LexerTest, EmptyFileAndLoneLineBreak) {
    EXPECT_TRUE(ReadAll("").empty());
    // The end of an empty file has a place: its first line, column 1.
    EXPECT_EQ(lexer.CurrentPosn().Line(), 1u);
    EXPECT_EQ(lexer.CurrentPosn().Column(), 0u);
    EXPECT_TRUE(lexer.CurrentPosn().IsSet());
    lexer.CloseInput();
    auto lines = ReadAll("\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].code, CM_BLANK_LINE);
    lexer.CloseInput();
}

TEST_F(LexerTest, LastLineWithoutNewlineThenEofStays) {
    lexer.SetInput(dir.Write("a.cbl", "000100 A\n000200 B").c_str());
    EXPECT_EQ(lexer.GetLine(), 0);
    EXPECT_EQ(lexer.GetLine(), 0);
    EXPECT_EQ(lexer.CurrentPosn().Line(), 2u);
    EXPECT_EQ(lexer.GetLine(), SEP_EOF);
    EXPECT_EQ(lexer.GetLine(), SEP_EOF);
    EXPECT_EQ(lexer.CurrentPosn().Line(), 2u);
    EXPECT_EQ(lexer.linesRead, 2);
}

TEST_F(LexerTest, LineDirectivesRenumberAndRename) {
    auto lines = ReadAll("000100 A\n#LINE 100\n000200 B\n000300 C\n#FILE \"orig prog.cbl\"\n#LINE 5000\n000400 D\n");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2].line, 100u);
    EXPECT_EQ(lines[3].line, 101u);
    EXPECT_EQ(lines[6].line, 5000u);
    EXPECT_TRUE(DovSrcFileName(lexer.CurrentPosn().FileIndex()) == "orig prog.cbl");
    EXPECT_TRUE(lexer.current->path == "orig prog.cbl");
}

// A #LINE number leaves room for the lines after it: up to 2147483647 it is
// taken, a larger one (also one past what 64 bits hold) is refused with a
// warning and the numbering goes on as it was, as it does after a word
// that is no number. Numbers never start again from 0.
TEST_F(LexerTest, LineDirectivesLeaveRoomForTheLinesAfterThem) {
    const auto refused = [](const std::string& digits, int at) {
        return "969@" + std::to_string(at) + ":Bad line number in #LINE: " + digits + " (at most 2147483647). Ignored.";
    };
    const auto noNumber = [](const std::string& word, int at) {
        return "969@" + std::to_string(at) + ":Bad line number in #LINE: '" + word + "'. Ignored.";
    };
    const std::string huge = "99999999999999999999999";
    const struct {
        std::string source;
        std::vector<std::uint32_t> lines;
        std::vector<std::string> messages;
    } cases[] = {
        {"#LINE 0\nA\nB\n", {0, 1, 2}, {}},  // the #LINE line itself is line n - 1
        {"#LINE 2147483647\nA\nB\n", {2147483646u, 2147483647u, 2147483648u}, {}},
        {"A\n#LINE 2147483648\nB\n", {1, 2, 3}, {refused("2147483648", 2)}},
        {"#LINE 4294967295\nA\nB\nC\n", {1, 2, 3, 4}, {refused("4294967295", 1)}},
        {"#LINE " + huge + "\nA\n", {1, 2}, {refused(huge, 1)}},
        // A word that is no number gives none.
        {"#LINE abc\nA\n", {1, 2}, {noNumber("abc", 1)}},
        {"A\n#LINE -5\nB\n", {1, 2, 3}, {noNumber("-5", 2)}},
        {"#LINE +7\nA\n", {1, 2}, {noNumber("+7", 1)}},
        {"#LINE 12abc\nA\n", {1, 2}, {noNumber("12abc", 1)}},
        {"#LINE 0x10 \"X.cbl\"\nA\n", {1, 2}, {noNumber("0x10", 1)}},
        {"#LINE 7 \"X.cbl\"\nA\n", {6, 7}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Messages().clear();
        std::vector<std::uint32_t> numbers;
        for (const auto& line : ReadAll(c.source)) numbers.push_back(line.line);
        EXPECT_EQ(numbers, c.lines);
        EXPECT_EQ(MessageTexts(), c.messages);
        lexer.CloseInput();
    }
}

// A #FILE or #LINE line that names nothing (the word alone, blanks, an
// empty or unclosed quote) is told with a warning and moves nothing; the
// line is no text of the program.
TEST_F(LexerTest, PositionDirectivesThatNameNothingAreReported) {
    const std::string noName = "969@2:Bad file name in #FILE: no name. Ignored.";
    const std::string noNumber = "969@2:Bad line number in #LINE: no number. Ignored.";
    const struct {
        std::string directive;
        std::string message;
    } cases[] = {
        {"#FILE", noName},      {"#FILE ", noName},     {"#FILE    ", noName}, {"#FILE  \t", noName},
        {"#FILE \"\"", noName}, {"#FILE \"", noName},    {"#LINE", noNumber},  {"#LINE   ", noNumber},
        {"#LINE \t", noNumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directive);
        Messages().clear();
        const auto lines = ReadAll("A\n" + c.directive + "\nB\n");
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2].line, 3u);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(lexer.CurrentPosn().FileIndex(), lexer.current->fileIndex);
        lexer.CloseInput();
    }
}

// A #FILE or #LINE line that moves the positions of the lines after it
// away from the file read notes both the file read and the file then named,
// whose text may not be taken by position; one that gives the place the
// next line has anyway moves nothing. A #LINE line that numbers the file
// read anew, where no #FILE line sent its lines elsewhere, also notes it as
// renumbered. The end of the level names the file read, whatever a #FILE
// line said.
TEST_F(LexerTest, PositionDirectivesNoteTheFilesTheyMove) {
    const std::string self = dir.Path("src.cbl");
    const struct {
        std::string source;
        bool moved;
        bool renumbered;
    } cases[] = {
        {"A\n#LINE 3\nB\n", false, false},
        {"#FILE " + self + "\nA\n", false, false},
        {"A\n#LINE 2\nB\n", true, true},
        {"#LINE 1\nA\n", true, true},
        {"#LINE 0\nA\n", true, true},
        {"A\n#FILE other.cbl\nB\n", true, false},
        {"#FILE other.cbl\n#FILE " + self + "\nA\n", true, false},
        {"#FILE other.cbl\n#LINE 7\nA\n", true, false},
    };
    const std::uint32_t other = static_cast<std::uint32_t>(DovSrcFileNames().FindOrAdd("other.cbl", false, true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        DovForgetMovedPositions(other);
        ReadAll(c.source);
        const std::uint32_t read = lexer.current->fileIndex;
        EXPECT_EQ(DovPositionsMoved(read), c.moved);
        EXPECT_EQ(DovSourceRenumbered(read), c.renumbered);
        EXPECT_FALSE(DovSourceRenumbered(other));
        if (c.source.find("other") != std::string::npos) {
            EXPECT_TRUE(DovPositionsMoved(other));
        }
        VString closed;
        lexer.PopInput(true, closed);
        EXPECT_EQ(std::string(closed.CStr()), self);
    }
    DovForgetMovedPositions(other);
}

// Past the largest line number the lines keep it, with one warning, and the
// end of the file stands on the last of them.
TEST_F(LexerTest, LinesPastTheLargestNumberKeepIt) {
    ASSERT_TRUE(Open("A\nB\nC\nD\n"));
    constexpr std::uint32_t kTop = DovTxtPosn::kMaxLine;
    lexer.current->posn.SetLine(kTop - 2);
    std::vector<std::uint32_t> numbers;
    for (const auto& line : ReadLines()) numbers.push_back(line.line);
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{kTop - 1, kTop, kTop, kTop}));
    EXPECT_EQ(lexer.CurrentPosn().Line(), kTop);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"969@4294967295:Line numbers end at 4294967295: this line and "
                                                       "the lines after it keep that number"});
}

TEST_F(LexerTest, LineNumbersPastTwoThousand) {
    std::string source;
    for (int i = 1; i <= 5000; ++i) source += "       MOVE A TO B.\n";
    auto lines = ReadAll(source);
    ASSERT_EQ(lines.size(), 5000u);
    EXPECT_EQ(lines[2499].line, 2500u);
    EXPECT_EQ(lines.back().line, 5000u);
}

TEST_F(LexerTest, ProgressEveryIntervalLines) {
    static std::vector<std::uint32_t> seen;
    seen.clear();
    lexer.progress = [](const DovTxtPosn& p, const VString&) { seen.push_back(p.Line()); };
    lexer.progressInterval = 3;
    ReadAll("1\n2\n3\n4\n5\n6\n7\n");
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{3, 6}));
}

}  // namespace
