// The printer's passes: the main pass into a string or a file, its
// refusals, generated positions, and fragment printing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "printer/templates/print_templates.h"
#include "tests/printer/printer_fixture.h"

namespace {

using vemlo_test::ResetPrintState;

DovExprOper* Move(const char* from, const char* to) {
    return new DovExprOper(STMT_MOVE, new DovCharString(from), new DovCharString(to));
}

std::vector<std::string> Texts(const DovTokenList& list) {
    std::vector<std::string> v;
    for (const DovToken* t : list) v.push_back(t->image.CStr());
    return v;
}

bool HasText(const DovTokenList& list, const std::string& part) {
    for (const DovToken* t : list)
        if (std::string(t->image.CStr()).find(part) != std::string::npos) return true;
    return false;
}

// Two MOVE statements print one to a line, each after seven blanks, and a second pass over the
// same tree reuses the generation table built by the first instead of building another.
TEST(PrintPass, PrintsATreeThroughItsTemplatesAndBuildsTheTableOnce) {
    ResetPrintState();
    DovPrettyPrinterImpl printer;
    auto* list = new DovExprOper(STMT_LIST);
    list->AddArg(Move("A", "B"));
    list->AddArg(Move("C", "D"));
    VString text;
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToString(text, list, &messages), 0) << Texts(messages).size();
    // Seven blanks put MOVE in column 8, the first column of Area B in the fixed format.
    EXPECT_STREQ(text.CStr(), "       MOVE A TO B\n       MOVE C TO D\n");
    ASSERT_NE(printer.gen_table, nullptr);
    PrintTemplate* table = printer.gen_table;
    EXPECT_EQ(printer.PrintToString(text, list, &messages), 0);
    // Pointer equality is the only proof here that the second pass did not rebuild the table.
    EXPECT_EQ(printer.gen_table, table);
    // A pass that returns clears the in-use mark, so the next pass may start.
    EXPECT_EQ(DovPrinting.inUse, 0);
    delete list;
}

// A pass opened by hand with DovBeginPrintPass holds the shared printing state, and another
// printer's pass is refused while it runs, with kDovPrintInUse and a message.
TEST(PrintPass, ASecondPassWhileOneRunsIsRefused) {
    ResetPrintState();
    DovPrettyPrinterImpl running, other;
    DovTokenList runningMessages, messages;
    ASSERT_EQ(DovBeginPrintPass(&running, &runningMessages, nullptr), 0);
    DovExprOper* move = Move("A", "B");
    VString text;
    EXPECT_EQ(other.PrintToString(text, move, &messages), kDovPrintInUse);
    EXPECT_TRUE(HasText(messages, "PrettyPrint is already in use"));
    // The refusal must leave the running pass's mark alone: it is still 1, not cleared by the
    // refused printer.
    EXPECT_EQ(DovPrinting.inUse, 1);
    // The running pass is ended before ResetPrintState, so the reset starts from a state with no
    // pass open.
    DovEndPrintPass();
    ResetPrintState();
    delete move;
}

// A refused PrintToFile must not open its output file at all: the file written beforehand still
// starts with its own first line.
TEST(PrintPass, ARefusedPassLeavesItsOutputFileAlone) {
    ResetPrintState();
    const std::string path = ::testing::TempDir() + "vemlo_print_pass_kept.cbl";
    { std::ofstream(path) << "KEEP ME\n"; }
    DovPrettyPrinterImpl running, other;
    DovTokenList runningMessages, messages;
    ASSERT_EQ(DovBeginPrintPass(&running, &runningMessages, nullptr), 0);
    DovExprOper* move = Move("A", "B");
    EXPECT_EQ(other.PrintToFile(path.c_str(), move, &messages), kDovPrintInUse);
    DovEndPrintPass();
    ResetPrintState();
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "KEEP ME");
    std::remove(path.c_str());
    delete move;
}

// Steps 0 and -3 are both refused before any text is printed; the message reads "negative" for 0
// too and ends with the step given.
TEST(PrintPass, AnIndentationStepBelowOneIsRefused) {
    for (int step : {0, -3}) {
        ResetPrintState();
        DovPrettyPrinterImpl printer;
        printer.gen_indent_step = step;
        DovExprOper* move = Move("A", "B");
        VString text;
        DovTokenList messages;
        EXPECT_EQ(printer.PrintToString(text, move, &messages), kDovPrintBadIndentStep);
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_TRUE(HasText(messages, "PrettyPrint: negative indentation step: " + std::to_string(step)));
        delete move;
    }
}

// The free format makes the pass switch the Area A and B rules off on the printer itself, and
// switching back to the fixed format later does not switch them on again.
TEST(PrintPass, AFreeFormatPassTurnsTheAreaRulesOffForGood) {
    ResetPrintState();
    DovPrettyPrinterImpl printer;
    printer.gen_line_format = DOV_GEN_LF_FSC_FREE;
    DovExprOper* move = Move("A", "B");
    VString text;
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToString(text, move, &messages), 0);
    EXPECT_EQ(printer.gen_observe_ab_rules, 0);
    // In the free format one blank stands where the fixed format has seven.
    EXPECT_STREQ(text.CStr(), " MOVE A TO B\n");
    printer.gen_line_format = DOV_GEN_LF_FIXED;
    EXPECT_EQ(printer.PrintToString(text, move, &messages), 0);
    EXPECT_EQ(printer.gen_observe_ab_rules, 0);
    delete move;
}

// An output path in a folder that does not exist gives the result 10 and exactly one message, and
// the in-use mark is cleared on this failure too.
TEST(PrintPass, AFileThatCannotBeOpenedIsReported) {
    ResetPrintState();
    DovPrettyPrinterImpl printer;
    DovExprOper* move = Move("A", "B");
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToFile("/nonexistent-vemlo-dir/out.cbl", move, &messages), 10);
    EXPECT_EQ(Texts(messages), std::vector<std::string>{"Cannot open file '/nonexistent-vemlo-dir/out.cbl' for output"});
    EXPECT_EQ(DovPrinting.inUse, 0);
    delete move;
}

// An end of an inlined copy with no copy open fails the pass, whose result compares equal to the
// character '7'; what was printed before the failure stays in the string.
TEST(PrintPass, PrintToStringKeepsTheTextPrintedBeforeAFailure) {
    ResetPrintState();
    DovPrettyPrinterImpl printer;
    printer.gen_copy_dir = "unused-dir";
    auto* list = new DovExprOper(STMT_LIST);
    list->AddArg(Move("A", "B"));
    list->AddArg(new DovExprOper(STMT_INLINED_COPY_END));  // closes nothing that was opened
    VString text;
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToString(text, list, &messages), '7');
    EXPECT_STREQ(text.CStr(), "       MOVE A TO B\n");
    EXPECT_TRUE(HasText(messages, "SourcePrint: empty file stack"));
    delete list;
}

// The printed text "       MOVE A TO B\n" is 7 + 11 + 1 = 19 characters, over the limit of 10, so
// the string is emptied, not left as "old" nor cut to 10.
TEST(PrintPass, ATextLongerThanAStringMayBeIsReportedNotCut) {
    ResetPrintState();
    DovPrettyPrinterImpl printer;
    DovExprOper* move = Move("A", "B");
    const std::size_t saved = DovPrintStringLimit;
    DovPrintStringLimit = 10;
    VString text = "old";
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToString(text, move, &messages), kDovPrintTooLong);
    // The limit is restored right after the call so that no later test runs under it, even if an
    // expectation below fails.
    DovPrintStringLimit = saved;
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(HasText(messages, "PrettyPrint: printed text of 19 characters does not fit a string"));
    delete move;
}

// With gen_posn on, each node records a begin and an end offset into the printed text; a begin
// also keeps the column in its flag.
TEST(PrintPass, GeneratedPositionsHoldOffsetColumnAndLevel) {
    ResetPrintState();
    DovPrettyPrinterImpl printer;
    printer.gen_posn = 1;
    auto* list = new DovExprOper(STMT_LIST);
    DovExprOper* first = Move("A", "B");
    DovExprOper* second = Move("CC", "D");
    list->AddArg(first);
    list->AddArg(second);
    VString text;
    DovTokenList messages;
    ASSERT_EQ(printer.PrintToString(text, list, &messages), 0);
    ASSERT_STREQ(text.CStr(), "       MOVE A TO B\n       MOVE CC TO D\n");
    DovExpr* a = first->Args(0);
    // A's begin flag is 12 as well, its column on the first line.
    EXPECT_EQ(a->GenBeg().posn, 12u);  // "       MOVE " before it
    EXPECT_EQ(a->GenBeg().flag, 12);
    EXPECT_EQ(a->GenEnd().posn, 13u);
    DovExpr* cc = second->Args(0);
    // The second line starts at offset 19, so CC begins at 19 + 12 = 31 and ends at 19 + 14 = 33.
    EXPECT_EQ(cc->GenBeg().posn, 19u + 12u);
    EXPECT_EQ(cc->GenEnd().posn, 19u + 14u);
    EXPECT_EQ(first->GenBeg().posn, 0u);  // the indentation comes with the first character
    // The final line end comes from the pass, after the root.
    EXPECT_EQ(list->GenEnd().posn, static_cast<std::uint32_t>(text.Len() - 1));
    delete list;
}

// A word holds the offset in 24 bits and the column or level in a byte: a
// node whose begin does not fit (here the level inside 300 nested IF
// statements) keeps both words unset, never a wrapped value, and the pass
// warns once; the nodes that fit keep theirs.
TEST(PrintPass, GeneratedPositionsThatDoNotFitAreLeftUnsetWithAWarning) {
    // The IFs are built from the inside out, so ifs.front() is the innermost IF, 300 levels down,
    // and ifs.back() is the root at level 0.
    ResetPrintState();
    DovPrettyPrinterImpl printer;
    printer.gen_posn = 1;
    constexpr int kDepth = 300;
    DovExprOper* move = Move("A", "B");
    DovExpr* inner = move;
    std::vector<DovExpr*> ifs;
    for (int i = 0; i < kDepth; ++i) {
        inner = new DovExprOper(STMT_IF, new DovCharString("C"), inner);
        ifs.push_back(inner);
    }
    VString text;
    DovTokenList messages;
    ASSERT_EQ(printer.PrintToString(text, inner, &messages), 0);
    int warnings = 0;
    for (const DovToken* t : messages)
        warnings += std::string(t->image.CStr()).find("generated positions are not recorded past offset 16777214, "
                                                      "column 255 or level 255") != std::string::npos;
    // Many nodes lie past level 255, yet the warning is counted to appear just once.
    EXPECT_EQ(warnings, 1) << Texts(messages).size();
    DovExpr* outer = ifs.back();
    EXPECT_TRUE(outer->GenBeg().IsSet());
    EXPECT_TRUE(outer->GenEnd().IsSet());
    EXPECT_EQ(outer->GenBeg().posn, 0u);
    // The innermost IF, its MOVE and the MOVE's first argument all lie past level 255: both
    // position words stay unset and both flags stay 0.
    for (DovExpr* node : {static_cast<DovExpr*>(move), move->Args(0), ifs.front()}) {
        EXPECT_FALSE(node->GenBeg().IsSet()) << node->GenBeg().posn;
        EXPECT_FALSE(node->GenEnd().IsSet()) << node->GenEnd().posn;
        EXPECT_EQ(node->GenBeg().flag, 0);
        EXPECT_EQ(node->GenEnd().flag, 0);
    }
    // Deleting the root frees the chain: inner is the outermost IF after the loop.
    delete inner;
}

// The fragment's stored span is 100..150 (50 characters) and it prints as 70, a growth of 20.
// Positions from its old end on move by 20: after goes from 150..160 to 170..180, and the list's
// end from 300 to 320. Positions in front of it stay put: before, and the list's begin.
TEST(FragmentPrint, MovesThePositionsBehindTheFragmentByItsGrowth) {
    ResetPrintState();
    DovPrettyPrinterImpl printer;
    printer.gen_posn = 1;
    // FragmentPrint needs the generation table that a full pass would build, so the test builds it
    // here first.
    ASSERT_EQ(RecomputeGenTable(&printer), 0);
    auto* list = new DovExprOper(STMT_LIST);
    auto* before = new DovCharString("X");
    auto* fragment = new DovCharString(std::string(70, 'F').c_str());
    auto* after = new DovCharString("Y");
    list->AddArg(before);
    list->AddArg(fragment);
    list->AddArg(after);
    auto set = [](DovExpr* n, std::uint32_t b, std::uint32_t e, int col, int level) {
        n->GenBeg() = DovGenPosn{b, static_cast<std::uint8_t>(col)};
        n->GenEnd() = DovGenPosn{e, static_cast<std::uint8_t>(level)};
    };
    set(list, 0, 300, 0, 0);
    set(before, 90, 95, 7, 0);
    set(fragment, 100, 150, 10, 0);
    set(after, 150, 160, 12, 0);
    // A right margin of 219 leaves room for the 70 characters starting at column 10 on one line.
    DovPrinting.rightMargin = 219;
    std::ostringstream out;
    DovTokenList messages;
    EXPECT_EQ(printer.FragmentPrint(out, fragment, &messages), 0);
    EXPECT_EQ(out.str(), std::string(70, 'F'));
    EXPECT_EQ(fragment->GenBeg().posn, 100u);
    EXPECT_EQ(fragment->GenEnd().posn, 170u);
    EXPECT_EQ(before->GenBeg().posn, 90u);
    EXPECT_EQ(before->GenEnd().posn, 95u);
    // A begin equal to the fragment's old end, 150, counts as behind it and moves too; the column
    // in its flag stays 12.
    EXPECT_EQ(after->GenBeg().posn, 170u);
    EXPECT_EQ(after->GenEnd().posn, 180u);
    EXPECT_EQ(after->GenBeg().flag, 12);
    EXPECT_EQ(list->GenBeg().posn, 0u);
    EXPECT_EQ(list->GenEnd().posn, 320u);
    EXPECT_EQ(DovPrinting.inUse, 0);

    // A root fragment prints but moves nothing.
    auto* root = new DovCharString("ROOT");
    set(root, 5, 9, 8, 0);
    std::ostringstream rootOut;
    // The root node belongs to no list, so it prints and no position anywhere moves.
    EXPECT_EQ(printer.FragmentPrint(rootOut, root, &messages), 0);
    EXPECT_EQ(rootOut.str(), "ROOT");
    delete root;
    delete list;
}

// Both refusals still return 0 and only add a message: with no table, FragmentPrint prints
// nothing; with a copy folder set, it warns that fragment print writes no copy files.
TEST(FragmentPrint, NeedsAGenerationTableAndWritesNoCopybooks) {
    ResetPrintState();
    DovPrettyPrinterImpl printer;
    auto* leaf = new DovCharString("Z");
    std::ostringstream out;
    DovTokenList messages;
    EXPECT_EQ(printer.FragmentPrint(out, leaf, &messages), 0);
    EXPECT_TRUE(HasText(messages, "Must have gen_table set before using fragment print"));
    EXPECT_TRUE(out.str().empty());
    ASSERT_EQ(RecomputeGenTable(&printer), 0);
    printer.gen_copy_dir = "copies";
    DovTokenList more;
    EXPECT_EQ(printer.FragmentPrint(out, leaf, &more), 0);
    EXPECT_TRUE(HasText(more, "Do NOT print copy files in fragment print"));
    delete leaf;
}

}  // namespace
