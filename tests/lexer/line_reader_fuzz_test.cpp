// Random mutations of a source full of directives through the line reader in
// every format and many dialect sets: no crash, no hang, lines in order (each
// line numbered one after the line before it, unless it is a #LINE line that
// renumbers them, so never 0), and the file's positions noted as moved
// exactly when a #FILE or #LINE line left the next line elsewhere.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "lexer/src_file.h"
#include "tests/lexer/lexer_fixture.h"

namespace {

using vemlo_test::LexerTest;

const char kBaseText[] =
    "000100 IDENTIFICATION DIVISION.\n"
    "000200 PROGRAM-ID. FUZZ IS INITIAL.\n"
    "000300 AUTHOR. SOMEONE\n"
    "000400     ELSE.\n"
    "      $IF X = \"A\"\n"
    "      $IF 10 > 9\n"
    "      $SET CONSTANT A\"x y\" B(12) C(\n"
    "      $ELSE\n"
    "       $DISPLAY hi\n"
    "      $END\n"
    "      $END\n"
    "#LINE 4000\n"
    "#FILE \"other.cbl\"\n"
    "-INC MEMBER\n"
    "000500D    DISPLAY 'X'.\n"
    "       PROCESS APOST\n"
    "       CBL X\n"
    "       EJECT\n"
    "END-OF-LIB\n"
    "000600 @OPTIONS\n"
    "\tMOVE\t1 TO X.\r\n"
    "*COMMENT\n";

TEST_F(LexerTest, RandomMutationsOfDirectiveLines) {
    std::mt19937 rng(20240611);
    const char specials[] = {'\0', '\t', '\r', '\n', '\x1a', '$', '"', '\'', ' ', '*', '/', 'D', '(', ')', '\f'};
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text(kBaseText, sizeof kBaseText - 1);
        int edits = 1 + static_cast<int>(rng() % 30);
        for (int e = 0; e < edits; ++e) {
            std::size_t at = rng() % (text.size() + 1);
            switch (rng() % 5) {
                case 0: text.insert(at, 1, specials[rng() % sizeof specials]); break;
                case 1: if (at < text.size()) text.erase(at, 1 + rng() % 8); break;
                case 2: text.insert(at, std::string(rng() % 400, static_cast<char>('A' + rng() % 26))); break;
                case 3: if (at < text.size()) text[at] = static_cast<char>(rng() % 256); break;
                default: {
                    // Digits into a #LINE number: numbers near and past the top.
                    const std::size_t line = text.find("#LINE ");
                    if (line != std::string::npos)
                        text.insert(line + 6 + rng() % 5, std::string(1 + rng() % 12, static_cast<char>('0' + rng() % 10)));
                    break;
                }
            }
        }
        lexer.lineFormat = 1 + static_cast<int>(rng() % 4);
        lexer.dials.word = static_cast<std::uint32_t>(rng());
        lexer.progidComments = static_cast<int>(rng() % 2);
        ASSERT_TRUE(Open(text));
        lexer.debuggingLines = static_cast<int>(rng() % 2);
        int limit = lexer.LineLimit();
        std::uint32_t before = 0, real = 0;
        bool moved = false;
        for (int guard = 0;; ++guard) {
            ASSERT_LT(guard, 100000);
            int code = lexer.GetLine();
            if (code == SEP_EOF) break;
            // Every line counts in the file read; a #FILE or #LINE line that
            // leaves the next line elsewhere than the file read has it moves
            // the file's positions.
            ++real;
            ASSERT_EQ(lexer.current->realLine, real);
            if (DovIsPositionDirective(lexer.current->line, lexer.current->lineLen) &&
                (lexer.current->posn.FileIndex() != lexer.current->fileIndex || lexer.current->posn.Line() != real))
                moved = true;
            // A #LINE line stands as the line before the one it numbers.
            const std::uint32_t line = lexer.current->posn.Line();
            if (std::strncmp(lexer.current->line, "#LINE ", 6) != 0) {
                ASSERT_EQ(line, before + 1);
            }
            before = line;
            ASSERT_TRUE(code == 0 || code == CM_BLANK_LINE || code == CM_COMMENT || code == CM_LIBR_INC);
            ASSERT_LE(lexer.current->lineLen, limit);
            ASSERT_LE(lexer.ifDepth, kDovMaxIfDepth);
            int index = static_cast<int>(rng() % (limit + 4)) - 2;
            VString text1, name;
            int defined, isNumber;
            long long number;
            lexer.GetDirectiveOperand(text1, name, defined, isNumber, number, index);
        }
        ASSERT_EQ(DovPositionsMoved(lexer.current->fileIndex), moved);
        lexer.CloseInput();
        for (const auto& m : Messages()) refused += m.text.rfind("Bad line number in #LINE", 0) == 0 && m.text.find("(at most") != std::string::npos;
        Messages().clear();
    }
    EXPECT_GT(refused, 0) << "no #LINE number past the largest taken came up";
}

}  // namespace
