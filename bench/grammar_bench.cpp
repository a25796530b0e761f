// Speed of the grammar frame on the COBOL tables: a long procedure division
// of paragraphs and simple statements, fed as plain token codes (no values,
// no positions), so that only the automaton's own work is measured. Then
// whole parses of statements nested to a given depth, each level opening a
// trial that stays open to the end of the sentence, with their time and
// peak heap per level of nesting; and the same with one syntax error under
// the levels (tests/support/deep_programs.h), which every alternative of
// every level meets. Then many COPY members read inside statements under an
// open trial, many COPY statements between the statements of one sentence,
// a NOT phrase that every level of nested READs may take
// before the statement around them does, and many REPLACE and REPLACING
// phrases.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/heap_meter.h"
#include "bench/synthetic_program.h"
#include "grammar/grammar.h"
#include "tests/support/deep_programs.h"
#include "parser/parser_impl.h"
#include "tree/token_codes.h"

namespace {

std::vector<int> tokens;
std::size_t next_token = 0;

int Codes() {
    yylval = nullptr;
    yyposn = nullptr;
    return next_token < tokens.size() ? tokens[next_token++] : 0;
}

void BM_FrameCobolProcedure(benchmark::State& state) {
    tokens = {RW_ID_DIVISION, SEP_DOT, RW_PROGRAM_ID, SEP_DOT, TK_USER_DEFD_WORD, SEP_DOT,
              RW_PROCEDURE,   RW_DIVISION, SEP_DOT};
    for (int p = 0; p < state.range(0); ++p) {
        const int para[] = {TK_AREA_A_NAME, SEP_DOT, RW_PERFORM, TK_USER_DEFD_WORD, RW_THRU, TK_USER_DEFD_WORD,
                            RW_GO,          RW_TO,   TK_USER_DEFD_WORD, SEP_DOT, RW_CONTINUE, RW_EXIT, SEP_DOT};
        tokens.insert(tokens.end(), std::begin(para), std::end(para));
    }
    DovCobolGrammar.services = {};
    DovCobolGrammar.services.lex = Codes;
    for (auto _ : state) {
        next_token = 0;
        benchmark::DoNotOptimize(yyparse());
    }
    DovCobolGrammar.services = {};
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(tokens.size()));
}
BENCHMARK(BM_FrameCobolProcedure)->Arg(1000);

// One level of a nested program: the line that opens it, the line that
// closes it, and what the innermost level holds.
struct Nesting {
    const char* name;
    const char* open;
    const char* close;
    const char* inner;
};

// Inline PERFORMs with a count: the count opens a trial (a count or a
// procedure name) that the sentence's period commits. The parenthesised
// conditions open one trial per parenthesis inside the PERFORM's trial.
const Nesting kInlinePerform = {"perform", "PERFORM 2 TIMES", "END-PERFORM", "CONTINUE"};
const Nesting kPerformParenIf = {"perform-if", "PERFORM 2 TIMES IF T (1) = ((1))", "END-IF END-PERFORM",
                                 "CONTINUE"};

// A fixed-format program whose one sentence nests `depth` levels.
void WriteNested(std::ostream& out, const Nesting& n, long long depth) {
    out << "       IDENTIFICATION DIVISION.\n"
           "       PROGRAM-ID. DEEP.\n"
           "       DATA DIVISION.\n"
           "       WORKING-STORAGE SECTION.\n"
           "       01 W.\n"
           "          05 T PIC 9 OCCURS 2.\n"
           "       PROCEDURE DIVISION.\n"
           "       P1.\n";
    for (long long i = 0; i < depth; ++i) out << "           " << n.open << '\n';
    out << "           " << n.inner << '\n';
    for (long long i = 0; i < depth; ++i) out << "           " << n.close << '\n';
    out << "           .\n"
           "           STOP RUN.\n";
}

double CpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Parses `text` again and again (as file DEEP.cbl in a folder of the
// bench's own) and sets the counters "ns/level" (CPU time of one parse per
// level, the deletion of the tree not counted) and "peakB/level" (the most
// heap in use during a parse, above the level before it, per level; the
// tree is part of it). Names are resolved, as vemlo resolves them. A status
// other than `expected` stops the benchmark with an error. With a `base`
// text (the same program without its levels), each iteration parses it too
// and "ns/level" counts only the time above it: what the levels cost.
// `members`: copybooks (name, text) written beside the program, where the
// parse finds them (suffix .cpy).
void ParseTimed(benchmark::State& state, const std::string& name, const std::string& text, long long depth,
                int expected, const std::string& base = std::string(),
                const std::vector<std::pair<std::string, std::string>>& members = {}) {
    const vemlo_bench::BenchTempDir dir("vemlo-bench-nested-" + name);
    std::filesystem::create_directories(dir.path);
    const std::string file = (dir.path / "DEEP.cbl").string();
    const std::string baseFile = (dir.path / "BASE.cbl").string();
    std::ofstream(file) << text;
    if (!base.empty()) std::ofstream(baseFile) << base;
    for (const auto& [member, memberText] : members) std::ofstream(dir.path / (member + ".cpy")) << memberText;
    DovInstallGrammar();
    DovParserImpl parser;
    if (!members.empty()) {
        parser.copyDirs.Append(dir.path.string().c_str());
        parser.copySuffixes.Append(".cpy");
    }
    VString error;
    parser.ResolveDialectDefaults(error);
    long long peak = 0;
    double cpuNs = 0;
    for (auto _ : state) {
        const long long before = vemlo_bench::HeapInUse();
        vemlo_bench::ResetHeapPeak();
        DovExpr* root = nullptr;
        DovTokenList messages;
        double start = CpuNs();
        const int status = parser.Parse(file.c_str(), root, &messages);
        cpuNs += CpuNs() - start;
        peak = std::max(peak, vemlo_bench::HeapPeak() - before);
        delete root;
        if (status != expected) {
            state.SkipWithError("the nested program does not parse as expected");
            break;
        }
        if (base.empty()) continue;
        root = nullptr;
        messages.Clear();
        start = CpuNs();
        parser.Parse(baseFile.c_str(), root, &messages);
        cpuNs -= CpuNs() - start;
        delete root;
    }
    state.counters["ns/level"] = cpuNs / double(depth) / double(std::max<long long>(1, state.iterations()));
    state.counters["peakB/level"] = double(peak) / double(depth);
}

// Arg: the depth of nesting.
void NestedParse(benchmark::State& state, const Nesting& n) {
    const long long depth = state.range(0);
    std::ostringstream text;
    WriteNested(text, n, depth);
    ParseTimed(state, n.name, text.str(), depth, 0);
}

void BM_NestedInlinePerform(benchmark::State& state) { NestedParse(state, kInlinePerform); }
BENCHMARK(BM_NestedInlinePerform)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_NestedPerformParenIf(benchmark::State& state) { NestedParse(state, kPerformParenIf); }
BENCHMARK(BM_NestedPerformParenIf)->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Args: the shape (its index in vemlo_test::BrokenNestings(), named in the
// label) and the depth. One syntax error under the levels: status 2. The
// time per level is counted above the same program without levels, whose
// heading and data division would otherwise hide the levels' own cost.
void BM_ErrorUnderNesting(benchmark::State& state) {
    const auto& shapes = vemlo_test::BrokenNestings();
    const auto& n = shapes[static_cast<std::size_t>(state.range(0))];
    const int depth = static_cast<int>(state.range(1));
    state.SetLabel(n.name);
    ParseTimed(state, "broken", vemlo_test::BrokenProgram(n, depth), depth, 2, vemlo_test::BrokenProgram(n, 0));
}
BENCHMARK(BM_ErrorUnderNesting)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (std::size_t i = 0; i < vemlo_test::BrokenNestings().size(); ++i)
            for (int depth : {8, 16, 32, 64}) b->Args({static_cast<long long>(i), depth});
    })
    ->Unit(benchmark::kMicrosecond);

// Arg: the number of statements `MOVE` / `COPY MA.` / `TO B` (the member
// holds the MOVE's operand) in one sentence under `IF ( A ) = 1`, whose
// parenthesis opens a trial that the sentence's period commits: the time per
// COPY statement.
void BM_CopyInsideStatementsUnderTrial(benchmark::State& state) {
    const long long count = state.range(0);
    std::ostringstream text;
    text << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. DEEP.\n       DATA DIVISION.\n"
            "       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n       01 B PIC 9.\n"
            "       PROCEDURE DIVISION.\n       P1.\n           IF ( A ) = 1\n";
    for (long long i = 0; i < count; ++i) text << "           MOVE\n           COPY MA.\n              TO B\n";
    text << "           END-IF.\n           STOP RUN.\n";
    ParseTimed(state, "copy", text.str(), count, 0, std::string(), {{"MA", "              A\n"}});
}
BENCHMARK(BM_CopyInsideStatementsUnderTrial)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Args: the number of `MOVE W1 TO W2` / `COPY CB.` pairs (the member holds
// `MOVE W3 TO W4`) in one sentence with one period at its end, and 1 when a
// `MOVE TO W2` without its sending operand stands before that period. Clean,
// each begin and end is held until the period and then becomes a statement of
// the sentence's one statement list; with the error, recovery discards the
// sentence's statements, and each name gives up its references while the
// error's own reference of W2 stays. The time per COPY statement.
void BM_CopyStatementsInOneSentence(benchmark::State& state) {
    const long long count = state.range(0);
    const bool broken = state.range(1) != 0;
    std::ostringstream text;
    text << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. DEEP.\n       DATA DIVISION.\n"
            "       WORKING-STORAGE SECTION.\n       01 W1 PIC 9.\n       01 W2 PIC 9.\n       01 W3 PIC 9.\n"
            "       01 W4 PIC 9.\n       PROCEDURE DIVISION.\n       P1.\n";
    for (long long i = 0; i < count; ++i) text << "           MOVE W1 TO W2\n           COPY CB.\n";
    if (broken) text << "           MOVE TO W2\n";
    text << "           .\n           STOP RUN.\n";
    state.SetLabel(broken ? "syntax error at the end" : "clean");
    ParseTimed(state, "copy-sentence", text.str(), count, broken ? 2 : 0, std::string(),
               {{"CB", "           MOVE W3 TO W4\n"}});
}
BENCHMARK(BM_CopyStatementsInOneSentence)
    ->ArgsProduct({{8000, 32000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Args: the number of `COPY CE.` statements in a row (the member holds one
// comment line, so no word stands between their markers) and where they
// stand: 0 between two statements of a sentence, 1 inside an EXEC SQL block,
// 2 between two clauses of a data entry, 3 right after PROGRAM-ID (where
// each marker is a conflict of the grammar), 4 right after the PROCEDURE
// DIVISION header, 5 between two paragraphs, 6 right before END PROGRAM, 7
// at the end of the file after the last sentence (4 to 7: each marker a
// procedure element of its own). Each marker that looks past the others to
// the next word must not read the whole run again, nor must the grammar
// go through the markers it was given to find the one it places. The time
// per COPY statement.
void BM_EmptyMembersInARow(benchmark::State& state) {
    const long long count = state.range(0);
    const long long place = state.range(1);
    std::ostringstream text;
    auto run = [&] {
        for (long long i = 0; i < count; ++i) text << "           COPY CE.\n";
    };
    text << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. DEEP.\n";
    if (place == 3) run();
    text << "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01 W1 PIC X.\n       01 W2 PIC X.\n";
    if (place == 2) {
        text << "       01 V PIC X\n";
        run();
        text << "           VALUE 'A'.\n";
    }
    text << "       PROCEDURE DIVISION.\n";
    if (place == 4) run();
    text << "       P1.\n";
    if (place == 0) {
        text << "           MOVE W1 TO W2\n";
        run();
        text << "           MOVE W2 TO W1.\n";
    } else if (place == 1) {
        text << "           EXEC SQL SELECT A\n";
        run();
        text << "             INTO :W1 FROM T END-EXEC.\n";
    }
    text << "           STOP RUN.\n";
    if (place >= 5) {
        if (place == 5) run();
        text << "       P2.\n           STOP RUN.\n";
        if (place == 6) run();
        if (place != 7) text << "       END PROGRAM DEEP.\n";
        if (place == 7) run();
    }
    static const char* const labels[] = {"between statements", "in EXEC SQL",       "between clauses",
                                         "after PROGRAM-ID",   "after the header",  "between paragraphs",
                                         "before END PROGRAM", "at the end of the file"};
    state.SetLabel(labels[place]);
    ParseTimed(state, "empty-members", text.str(), count, 0, std::string(), {{"CE", "      * nothing here\n"}});
}
BENCHMARK(BM_EmptyMembersInARow)
    ->ArgsProduct({{8000, 32000}, {0, 1, 2, 3, 4, 5, 6, 7}})
    ->Unit(benchmark::kMillisecond);

// Args: the number of homonyms and their shape: 0, a field F in each of N
// groups, used as `F OF Gn`; 1, a paragraph PX in each of N sections,
// performed from its own section as `PX`; 2, a subgroup H holding F in each
// of N groups, used as `F OF H OF Gn`. Each use finds its definition below
// a qualifier (or in its section), not among every homonym. The time per
// homonym.
void BM_QualifiedHomonyms(benchmark::State& state) {
    const long long count = state.range(0);
    const long long shape = state.range(1);
    std::ostringstream text;
    text << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. DEEP.\n       DATA DIVISION.\n"
            "       WORKING-STORAGE SECTION.\n       01 W PIC X.\n";
    const char* group = shape == 2 ? ".\n           05 H.\n             10 F PIC X.\n" : ".\n           05 F PIC X.\n";
    for (long long i = 0; shape != 1 && i < count; ++i) text << "       01 G" << i << group;
    text << "       PROCEDURE DIVISION.\n";
    for (long long i = 0; i < count; ++i) {
        if (shape == 1)
            text << "       S" << i << " SECTION.\n       PX.\n           PERFORM PX.\n";
        else
            text << "           MOVE F OF " << (shape == 2 ? "H OF G" : "G") << i << " TO W\n";
    }
    text << "           .\n";
    state.SetLabel(shape == 1   ? "paragraph in each section"
                   : shape == 2 ? "subgroup in each group"
                                : "field in each group");
    ParseTimed(state, "homonyms", text.str(), count, 0);
}
BENCHMARK(BM_QualifiedHomonyms)->ArgsProduct({{4000, 16000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// Arg: the number of tables in one group, each followed by an entry that
// redefines it (`05 On PIC X(4) OCCURS 3.` / `05 Qn REDEFINES On PIC
// X(12).`): the layout finds each redefined entry from its name, not by
// going through the group. The time per pair.
void BM_RedefinesInOneGroup(benchmark::State& state) {
    const long long count = state.range(0);
    std::ostringstream text;
    text << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. REDEF.\n       DATA DIVISION.\n"
            "       WORKING-STORAGE SECTION.\n       01 G.\n";
    for (long long i = 0; i < count; ++i)
        text << "           05 O" << i << " PIC X(4) OCCURS 3.\n           05 Q" << i << " REDEFINES O" << i
             << " PIC X(12).\n";
    text << "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    ParseTimed(state, "redefines", text.str(), count, 0);
}
BENCHMARK(BM_RedefinesInOneGroup)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Args: the number of phrases and where they stand: 0, one REPLACE statement
// of N phrases `==Zn== BY ==W1==` over N sentences `MOVE Zn TO W2.` that
// each use one; 1, COPY REPLACING of the same phrases, the member holding
// the N statements; 2, one REPLACE statement of N phrases
// `==MOVE Zn== BY ==MOVE W1==`, all beginning with the same word. Each word
// is compared with the phrases that begin with it and, once the next word is
// read, go on with that, not with every phrase. The time per phrase.
void BM_ManyReplacingPhrases(benchmark::State& state) {
    const long long count = state.range(0);
    const bool member = state.range(1) == 1;
    const bool sameFirst = state.range(1) == 2;
    std::ostringstream text, phrases, statements;
    for (long long i = 0; i < count; ++i) {
        if (sameFirst)
            phrases << "               ==MOVE Z" << i << "== BY ==MOVE W1==\n";
        else
            phrases << "               ==Z" << i << "== BY ==W1==\n";
        statements << "           MOVE Z" << i << " TO W2\n";
    }
    text << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. REPL.\n       DATA DIVISION.\n"
            "       WORKING-STORAGE SECTION.\n       01 W1 PIC X.\n       01 W2 PIC X.\n"
            "       PROCEDURE DIVISION.\n";
    if (member)
        text << "           COPY CZ REPLACING\n" << phrases.str() << "           .\n";
    else
        text << "           REPLACE\n" << phrases.str() << "           .\n" << statements.str();
    text << "           .\n           STOP RUN.\n";
    state.SetLabel(member ? "COPY REPLACING" : sameFirst ? "REPLACE, same first word" : "REPLACE");
    ParseTimed(state, "replacing", text.str(), count, 0, std::string(), {{"CZ", statements.str()}});
}
BENCHMARK(BM_ManyReplacingPhrases)->ArgsProduct({{4000, 16000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// Args: N and where the FROM text stands: 0, a REPLACE statement whose FROM
// text is N statements `MOVE W1 TO W2` and `DISPLAY W1`, over N statements
// `MOVE W1 TO W2` that match all of it but its last words, at every
// statement; 1, the same text as COPY REPLACING of a member holding the N
// statements. A failed try is not compared again at the words it has already
// seen: the time per statement stays flat.
void BM_LongFromTextFailingAtItsEnd(benchmark::State& state) {
    const long long count = state.range(0);
    const bool member = state.range(1) != 0;
    std::ostringstream text, from, statements;
    for (long long i = 0; i < count; ++i) {
        from << "               MOVE W1 TO W2\n";
        statements << "           MOVE W1 TO W2\n";
    }
    text << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. LONGFROM.\n       DATA DIVISION.\n"
         << "       WORKING-STORAGE SECTION.\n       01 W1 PIC X.\n       01 W2 PIC X.\n"
         << "       PROCEDURE DIVISION.\n";
    const std::string phrase = "           ==\n" + from.str() + "               DISPLAY W1\n           == BY ==STOP RUN==\n";
    if (member)
        text << "           COPY CZ REPLACING\n" << phrase << "           .\n";
    else
        text << "           REPLACE\n" << phrase << "           .\n" << statements.str();
    text << "           .\n           STOP RUN.\n";
    state.SetLabel(member ? "COPY REPLACING" : "REPLACE");
    ParseTimed(state, "longfrom", text.str(), count, 0, std::string(), {{"CZ", statements.str()}});
}
BENCHMARK(BM_LongFromTextFailingAtItsEnd)->ArgsProduct({{4000, 16000}, {0, 1}})->Unit(benchmark::kMillisecond);

// Arg: the number of uses `MOVE F OF G1 OF G0 TO W` of one field under two
// groups: each qualifier is looked at through its one definition, not
// through its uses. The time per use.
void BM_QualifiedUsesOfOneName(benchmark::State& state) {
    const long long count = state.range(0);
    std::ostringstream text;
    text << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. QUAL.\n       DATA DIVISION.\n"
            "       WORKING-STORAGE SECTION.\n       01 W PIC X.\n       01 G0.\n         05 G1.\n"
            "           10 F PIC X.\n       PROCEDURE DIVISION.\n";
    for (long long i = 0; i < count; ++i) text << "           MOVE F OF G1 OF G0 TO W\n";
    text << "           .\n";
    ParseTimed(state, "qualified-uses", text.str(), count, 0);
}
BENCHMARK(BM_QualifiedUsesOfOneName)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Arg: the depth of `READ F AT END` levels under `ADD 1 TO X ON SIZE ERROR`,
// with `NOT ON SIZE ERROR` after the innermost statement: each level's
// READ may take the NOT phrase on trial before the ADD does. The time per
// level.
void BM_NotPhraseUnderNestedReads(benchmark::State& state) {
    const long long depth = state.range(0);
    std::ostringstream text;
    text << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. DEEP.\n       ENVIRONMENT DIVISION.\n"
            "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT F ASSIGN TO \"F\".\n"
            "       DATA DIVISION.\n       FILE SECTION.\n       FD  F.\n       01  R PIC X.\n"
            "       WORKING-STORAGE SECTION.\n       01 X PIC 9.\n       PROCEDURE DIVISION.\n       P1.\n"
            "           ADD 1 TO X ON SIZE ERROR\n";
    for (long long i = 0; i < depth; ++i) text << "           READ F AT END\n";
    text << "           MOVE 1 TO X\n           NOT ON SIZE ERROR MOVE 2 TO X.\n           STOP RUN.\n";
    ParseTimed(state, "not-phrase", text.str(), depth, 0);
}
BENCHMARK(BM_NotPhraseUnderNestedReads)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond);

// Arg: the depth in IF and EVALUATE pairs (1000 pairs: 2,000 levels). One
// syntax error in the innermost statement; recovery pops every level, each
// cell's tokens going in front of what the error node holds: the time per
// level stays flat as the depth grows.
void BM_ErrorUnderDeepIfEvaluate(benchmark::State& state) {
    const vemlo_test::BrokenNesting* shape = nullptr;
    for (const auto& n : vemlo_test::BrokenNestings())
        if (std::string(n.name).rfind("IF and EVALUATE", 0) == 0) shape = &n;
    if (!shape) {
        state.SkipWithError("no IF and EVALUATE shape");
        return;
    }
    const int depth = static_cast<int>(state.range(0));
    ParseTimed(state, "broken-if", vemlo_test::BrokenProgram(*shape, depth), 2LL * depth, 2,
               vemlo_test::BrokenProgram(*shape, 0));
}
BENCHMARK(BM_ErrorUnderDeepIfEvaluate)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
