// Speed of the main print pass over the trees of the NIST programs (built
// from their tokens while the parser gives no trees, see
// tests/transform/query_corpus_tree.h): each tree printed into a string,
// through the templates (range 0) or from its source (range 1). Reports the
// printed lines per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/synthetic_program.h"
#include "grammar/grammar.h"
#include "parser/parser_impl.h"
#include "printer/printer.h"
#include "printer/printer_impl.h"
#include "tests/transform/query_corpus_tree.h"

namespace {

std::filesystem::path CorpusFolder() {
    const char* env = std::getenv("VEMLO_CORPUS_DIR");
    return env && *env ? env : VEMLO_CORPUS_DIR;
}

void BM_PrintNistToStrings(benchmark::State& state) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusFolder() / "nist", ec))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        state.SkipWithError("corpus absent");
        return;
    }
    const std::string copyDir = (CorpusFolder() / "nist-copy").string();
    std::vector<DovExpr*> trees;
    for (const std::string& file : files)
        if (DovExpr* tree = vemlo_test::BuildCorpusTree(file, copyDir)) trees.push_back(tree);
    DovPrettyPrinterImpl printer;
    printer.gen_src = static_cast<int>(state.range(0));
    long long lines = 0, failures = 0;
    for (auto _ : state) {
        for (DovExpr* tree : trees) {
            VString text;
            DovTokenList messages;
            if (printer.PrintToString(text, tree, &messages) != 0) ++failures;
            lines += std::count(text.CStr(), text.CStr() + text.Len(), '\n');
            benchmark::DoNotOptimize(text.CStr());
        }
    }
    state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    state.counters["trees"] = static_cast<double>(trees.size());
    state.counters["failed_prints"] = static_cast<double>(failures);
    for (DovExpr* tree : trees) delete tree;
}
BENCHMARK(BM_PrintNistToStrings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Parses `dir`/in/`name` once, its members in `dir`/in, and prints it into
// `dir`/out/`name`, its copybooks into `dir`/out/copies, once per
// iteration, through the templates (gen_src 0) or from its source (1). The
// number of prints that failed; -1, the benchmark skipped, when the program
// does not parse.
long long ParseAndPrintEachIteration(benchmark::State& state, const std::filesystem::path& dir, const char* name,
                                     int genSrc) {
    DovInstallGrammar();
    DovParserImpl parser;
    parser.copyDirs.Append((dir / "in").string().c_str());
    parser.copySuffixes.Append(".cpy");
    VString error;
    parser.ResolveDialectDefaults(error);
    DovExpr* root = nullptr;
    DovTokenList parseMessages;
    const std::string file = (dir / "in" / name).string();
    if (parser.Parse(file.c_str(), root, &parseMessages) != 0 || !root) {
        state.SkipWithError("the program does not parse");
        delete root;
        return -1;
    }
    const std::filesystem::path out = dir / "out";
    long long failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        std::filesystem::remove_all(out, ec);
        std::filesystem::create_directories(out / "copies");
        state.ResumeTiming();
        DovPrettyPrinterImpl printer;
        printer.gen_src = genSrc;
        printer.gen_copy_dir = (out / "copies").string().c_str();
        DovTokenList messages;
        if (printer.PrintToFile((out / name).string().c_str(), root, &messages) != 0) ++failures;
    }
    delete root;
    return failures;
}

// Writes a program of `count` `MOVE W1 TO W2` / `COPY ...` pairs in one
// sentence and its members into `dir`/in, parses it once, and prints it into
// a file with its copybooks into a folder, through the templates (gen_src 0)
// or from its source (1), once per iteration. `distinct`: each COPY names a
// member of its own (`MOVE W3 TO W4`); else each names CN, whose one line
// copies CB (`MOVE W3 TO W4`). The time per COPY statement.
void PrintMembers(benchmark::State& state, const char* dirName, bool distinct) {
    const long long count = state.range(0);
    const vemlo_bench::BenchTempDir dir(dirName);
    std::filesystem::create_directories(dir.path / "in");
    std::ostringstream text;
    text << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. MEMBERS.\n       DATA DIVISION.\n"
            "       WORKING-STORAGE SECTION.\n       01 W1 PIC 9.\n       01 W2 PIC 9.\n       01 W3 PIC 9.\n"
            "       01 W4 PIC 9.\n       PROCEDURE DIVISION.\n       P1.\n";
    for (long long i = 0; i < count; ++i) {
        if (distinct) {
            text << "           MOVE W1 TO W2\n           COPY C" << i << ".\n";
            std::ofstream(dir.path / "in" / ("C" + std::to_string(i) + ".cpy")) << "           MOVE W3 TO W4\n";
        } else {
            text << "           MOVE W1 TO W2\n           COPY CN.\n";
        }
    }
    if (!distinct) {
        std::ofstream(dir.path / "in" / "CN.cpy") << "           COPY CB.\n";
        std::ofstream(dir.path / "in" / "CB.cpy") << "           MOVE W3 TO W4\n";
    }
    text << "           .\n           STOP RUN.\n";
    std::ofstream(dir.path / "in" / "MEMBERS.cbl") << text.str();
    const long long failures =
        ParseAndPrintEachIteration(state, dir.path, "MEMBERS.cbl", static_cast<int>(state.range(1)));
    if (failures < 0) return;
    state.SetLabel(state.range(1) ? "from source" : "templates");
    state.counters["ns/copybook"] = benchmark::Counter(static_cast<double>(count),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert,
                                                       benchmark::Counter::kIs1000);
    state.counters["failed_prints"] = static_cast<double>(failures);
}

// Args: the number of pairs, each COPY of a member of its own, and how the
// program is printed. Each copybook written is looked up among those
// written before it and among the files read.
void BM_PrintDistinctMembers(benchmark::State& state) { PrintMembers(state, "vemlo-bench-print-members", true); }
BENCHMARK(BM_PrintDistinctMembers)
    ->ArgsProduct({{2000, 8000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Args: the number of pairs, each COPY of the same member, which copies
// another, and how the program is printed. Each copybook opened finds the
// end of its text among those of all the copies before it.
void BM_PrintNestedMembers(benchmark::State& state) { PrintMembers(state, "vemlo-bench-print-nested", false); }
BENCHMARK(BM_PrintNestedMembers)
    ->ArgsProduct({{4000, 16000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Writes a program whose COPY statements the parse reads as text: `count`
// COPY statements of a member of comments alone among the words of one EXEC
// SQL block (shape 0), or `count` COPY statements of a member that copies
// such a member inside one data description entry (shape 1). Parses it once
// and prints it through the templates into a file, with its copybooks into
// a folder, once per iteration. The time per COPY statement.
void BM_PrintCopiesReadAsText(benchmark::State& state) {
    const long long count = state.range(0);
    const bool inExec = state.range(1) == 0;
    const vemlo_bench::BenchTempDir dir("vemlo-bench-print-read-as-text");
    std::filesystem::create_directories(dir.path / "in");
    std::ostringstream text;
    text << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. ASTEXT.\n       DATA DIVISION.\n"
            "       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n       01 X PIC X.\n";
    if (inExec) {
        text << "       PROCEDURE DIVISION.\n           EXEC SQL SELECT A\n";
    } else {
        text << "       01 V PIC X\n";
    }
    for (long long i = 0; i < count; ++i) text << (inExec ? "           COPY MNONE.\n" : "           COPY MN2.\n");
    if (inExec) {
        text << "           INTO :X FROM T END-EXEC.\n";
    } else {
        text << "           VALUE \"A\".\n       PROCEDURE DIVISION.\n";
    }
    text << "           STOP RUN.\n";
    std::ofstream(dir.path / "in" / "MNONE.cpy") << "      * nothing\n";
    std::ofstream(dir.path / "in" / "MN2.cpy") << "           COPY MNONE.\n";
    std::ofstream(dir.path / "in" / "ASTEXT.cbl") << text.str();
    const long long failures = ParseAndPrintEachIteration(state, dir.path, "ASTEXT.cbl", 0);
    if (failures < 0) return;
    state.SetLabel(inExec ? "in an EXEC SQL block" : "in a data description entry");
    state.counters["ns/copy"] = benchmark::Counter(static_cast<double>(count),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert,
                                                   benchmark::Counter::kIs1000);
    state.counters["failed_prints"] = static_cast<double>(failures);
}
BENCHMARK(BM_PrintCopiesReadAsText)
    ->ArgsProduct({{2000, 8000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
