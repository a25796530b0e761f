// The template interpreter: both passes over a paragraph of MOVE statements
// printed through the built-in template table, a long list, and a long
// run of words kept as text (an EXEC block's or a syntax error's).
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>

#include "printer/printer.h"
#include "printer/templates/interpreter.h"
#include "printer/templates/print_templates.h"
#include "tree/tree.h"

namespace {

class NullBuf : public std::streambuf {
protected:
    int_type overflow(int_type ch) override { return ch; }
};

// n statements "MOVE WS-SOURCE TO WS-TARGET-A WS-TARGET-B".
DovExprOper* Statements(int n) {
    auto* list = new DovExprOper(STMT_LIST);
    for (int i = 0; i < n; ++i) {
        auto* dests = new DovExprOper(IDENT_LIST, {new DovCharString("WS-TARGET-A"), new DovCharString("WS-TARGET-B")});
        list->AddArg(new DovExprOper(STMT_MOVE, new DovExprOper(IDENT_LIST, {new DovCharString("WS-SOURCE")}), dests));
    }
    return list;
}

// Runs both passes of `node` in a pass of `printer` into a null stream.
void BothPasses(DovPrettyPrinterImpl& printer, DovExpr* node, std::ostream& out, DovTokenList& messages) {
    DovBeginPrintPass(&printer, &messages, nullptr);
    DovPrinting.SetLineFormatColumns(printer.gen_line_format);
    DovPrinting.copyLevels[0].stream = &out;
    DovPrinting.currentLevel = 1;
    DovPrinting.g_xpos = 0;
    DovTemplatePrintNode(node, 1, 0);
    DovPrinting.g_xpos = 0;
    DovTemplatePrintNode(node, 0, 0);
    DovEndPrintPass();
}

// n names in one IDENT_LIST.
DovExprOper* LongList(int n) {
    auto* list = new DovExprOper(IDENT_LIST);
    for (int i = 0; i < n; ++i) list->AddArg(new DovCharString("WS-ITEM"));
    return list;
}

// n words and blanks kept as text, in one list, each with its token on
// lines of 10 words.
DovExprOper* TextWords(int n) {
    auto* list = new DovExprOper(EX_EXEC_TOKEN_LIST);
    for (int i = 0; i < n; ++i) {
        const bool word = i % 2 == 0;
        const auto line = static_cast<std::uint32_t>(i / 20 + 1);
        const auto column = static_cast<std::uint32_t>(i % 20 * 5 + 7);
        auto* leaf = new DovTokenString(word ? "WORD" : " ");
        DovToken* token = new DovToken(word ? TK_CHAR_STRING : SEP_SPACE, leaf->Image(),
                                       {DovTxtPosn(line, column, 0), DovTxtPosn(line, column + (word ? 4 : 1), 0)});
        leaf->Tokens().AppendToken(token);
        list->AddArg(leaf);
    }
    return list;
}

// Times both passes over the tree `build` makes of range(0) items, in a
// printer with the built-in template table.
void TimeBothPasses(benchmark::State& state, DovExprOper* (*build)(int)) {
    const int n = static_cast<int>(state.range(0));
    DovPrettyPrinterImpl printer;
    DovTokenList messages;
    NullBuf buf;
    std::ostream out(&buf);
    DovBeginPrintPass(&printer, &messages, nullptr);
    RecomputeGenTable(&printer);
    DovEndPrintPass();
    DovExprOper* tree = build(n);
    for (auto _ : state) BothPasses(printer, tree, out, messages);
    delete tree;
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_TemplateStatements(benchmark::State& state) { TimeBothPasses(state, Statements); }
BENCHMARK(BM_TemplateStatements)->Arg(1000)->Arg(20000);

void BM_TemplateLongList(benchmark::State& state) { TimeBothPasses(state, LongList); }
BENCHMARK(BM_TemplateLongList)->Arg(1000)->Arg(20000);

void BM_TemplateTextWords(benchmark::State& state) { TimeBothPasses(state, TextWords); }
BENCHMARK(BM_TemplateTextWords)->Arg(1000)->Arg(20000);

}  // namespace
