// Whole programs through the COBOL grammar: the parsedump tool's tree of the
// golden program and of a program with a garbage sentence, the corpus and
// randomly damaged sources (no crash, a clean status, and token conservation
// for every tree the grammar gives).
#include <gtest/gtest.h>
#include <filesystem>

#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "grammar/grammar.h"
#include "parser/hooks.h"
#include "tests/grammar/grammar_fixture.h"
#include "tests/lexer/temp_dir.h"
#include "tests/support/corpus.h"
#include "tests/support/failure_report.h"
#include "tests/support/small_programs.h"
#include "tests/tools/parsedump.h"

namespace {

using vemlo_grammar_test::GrammarRun;

const char kGolden[] =
    "       IDENTIFICATION DIVISION.\n"
    "       PROGRAM-ID. GOLDEN.\n"
    "       PROCEDURE DIVISION.\n"
    "       S1 SECTION.\n"
    "       P1.\n"
    "           PERFORM P2 THRU P3.\n"
    "           GO TO P3.\n"
    "       S2 SECTION.\n"
    "       P2.\n"
    "           CONTINUE.\n"
    "       P3.\n"
    "           STOP RUN.\n";

struct Dump {
    int status;
    std::string out;
};

Dump RunParsedump(const std::string& file) {
    const DovGrammarHooks saved = DovGrammar;
    DovInstallGrammar();
    std::vector<std::string> args = {"parsedump", "-lang=ansi85", file};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const int status = vemlo_tools::ParseDumpMain(static_cast<int>(argv.size()), argv.data(), out, err);
    DovGrammar = saved;
    return {status, out.str() + err.str()};
}

// The tree lines of the dump that name an operation, without their
// positions and slot names: "<depth>$ <slot>... [SLOT: ]NAME".
std::vector<std::string> Operations(const std::string& dump) {
    std::vector<std::string> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        const std::size_t dots = line.find_first_not_of(" .0123456789$-");
        if (dots == std::string::npos || line.find("posn=") != std::string::npos) continue;
        if (line.size() > 1 && (line[0] == ' ' || std::isdigit(static_cast<unsigned char>(line[0]))) &&
            line.find('$') != std::string::npos) {
            std::string name = line.substr(dots);
            name = name.substr(0, name.find(' '));
            // An argument's slot name stands before its operation.
            if (name.back() == ':') {
                name = line.substr(dots + name.size() + 1);
                name = name.substr(0, name.find(' '));
            }
            out.push_back(std::to_string(std::count(line.begin(), line.begin() + dots, '.')) + ":" + name);
        }
    }
    return out;
}

TEST(WholeProgram, ParsedumpGivesTheGoldenTree) {
    vemlo_test::TempDir dir;
    const Dump dump = RunParsedump(dir.Write("golden.cbl", kGolden));
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.out.find("status 0 tokens "), std::string::npos) << dump.out;
    // The procedure division's operations by depth, as the dump shows them.
    std::vector<std::string> ops = Operations(dump.out);
    const auto from = std::find(ops.begin(), ops.end(), "3:DIVISION_PROCEDURE");
    ASSERT_NE(from, ops.end()) << dump.out;
    const auto to = std::find(from, ops.end(), "3:NULL_NODE");
    const std::vector<std::string> division(from, to);
    const std::vector<std::string> expected = {
        "3:DIVISION_PROCEDURE", "4:NULL_NODE", "4:NULL_NODE", "4:NULL_NODE", "4:NULL_NODE", "4:NULL_NODE",
        "4:NULL_NODE", "4:NULL_NODE", "4:SECTION_PROC_LIST", "5:SECTION_PROC", "6:NAMED_OBJ_DEF", "6:NULL_NODE",
        "6:PARA_PROC_LIST", "7:PARA_PROC", "8:NAMED_OBJ_DEF", "8:SENTENCE_LIST", "9:SENTENCE", "10:STMT_LIST",
        "11:STMT_PERFORM_PROC", "12:EX_PROC_RANGE", "13:NAMED_OBJ_USE", "14:OF_IN_LIST", "15:NAME_USE",
        "13:NAMED_OBJ_USE", "14:OF_IN_LIST", "15:NAME_USE", "12:NULL_NODE", "9:SENTENCE", "10:STMT_LIST",
        "11:STMT_GOTO", "12:EX_LIST", "13:NAMED_OBJ_USE", "14:OF_IN_LIST", "15:NAME_USE", "5:SECTION_PROC",
        "6:NAMED_OBJ_DEF", "6:NULL_NODE", "6:PARA_PROC_LIST", "7:PARA_PROC", "8:NAMED_OBJ_DEF",
        "8:SENTENCE_LIST", "9:SENTENCE", "10:STMT_LIST", "11:STMT_CONTINUE", "7:PARA_PROC", "8:NAMED_OBJ_DEF",
        "8:SENTENCE_LIST", "9:SENTENCE", "10:STMT_LIST", "11:STMT_STOP", "12:EX_RUN", "12:NULL_NODE",
        "12:NULL_NODE"};
    EXPECT_EQ(division, expected) << dump.out;
}

// The dump names each argument's slot as a query names it, and shows a link
// by its target's number among the dump's nodes (from 0): the same text in
// every run, whatever was parsed before in the process.
TEST(WholeProgram, ParsedumpNamesSlotsAndNumbersLinks) {
    vemlo_test::TempDir dir;
    const std::string file = dir.Write("move.cbl",
                                       "       IDENTIFICATION DIVISION.\n"
                                       "       PROGRAM-ID. M.\n"
                                       "       DATA DIVISION.\n"
                                       "       WORKING-STORAGE SECTION.\n"
                                       "       01  WS-A PIC X.\n"
                                       "       PROCEDURE DIVISION.\n"
                                       "           MOVE 'A' TO WS-A.\n");
    const Dump first = RunParsedump(file);
    RunParsedump(dir.Write("golden.cbl", kGolden));
    const Dump again = RunParsedump(file);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(first.out.find("0x"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find(". MOVE_SOURCE: STR_CONST 'A'"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find(". MOVE_DESTS: EX_LIST\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find(". PROG_SYMBOL_TABLE: SYMBOL_TABLE_ELT_LIST\n"), std::string::npos) << first.out;

    // The name's link leads to the node line of its symbol-table element.
    std::vector<std::string> nodes;
    std::istringstream in(first.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("        ", 0) != 0 && line.find("(NULL)") == std::string::npos &&
            line.rfind("status ", 0) != 0)
            nodes.push_back(line);
    const std::string link = "NAME_USE img=WS-A ste=Link(#";
    const std::size_t use = first.out.find(link);
    ASSERT_NE(use, std::string::npos) << first.out;
    const std::size_t target = std::stoul(first.out.substr(use + link.size()));
    ASSERT_LT(target, nodes.size());
    EXPECT_NE(nodes[target].find("SYMBOL_TABLE_ELT WS-A cat=data-name"), std::string::npos) << nodes[target];
}

TEST(WholeProgram, ParsedumpShowsOneSyntaxErrorForAGarbageSentence) {
    vemlo_test::TempDir dir;
    const Dump dump = RunParsedump(dir.Write("garbage.cbl",
                                             "       IDENTIFICATION DIVISION.\n"
                                             "       PROGRAM-ID. G.\n"
                                             "       PROCEDURE DIVISION.\n"
                                             "       P1.\n"
                                             "           STOP STOP RUN.\n"
                                             "       P2.\n"
                                             "           STOP RUN.\n"));
    EXPECT_EQ(dump.status, 1);  // a file of status 2
    std::size_t errors = 0;
    for (std::size_t at = dump.out.find("syntax error"); at != std::string::npos;
         at = dump.out.find("syntax error", at + 1))
        ++errors;
    EXPECT_EQ(errors, 1u) << dump.out;
    EXPECT_NE(dump.out.find(":5:17: ERROR: syntax error. at token: keyword STOP"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("STMT__SYNTAX_ERROR"), std::string::npos);
    EXPECT_NE(dump.out.find("img=P2 cat=para-name"), std::string::npos);
    EXPECT_NE(dump.out.find("status 2 tokens "), std::string::npos) << dump.out;
}

TEST(WholeProgram, GarbageSentenceKeepsEveryToken) {
    GrammarRun run;
    EXPECT_EQ(run.ParseText("       IDENTIFICATION DIVISION.\n       PROGRAM-ID. G.\n       PROCEDURE DIVISION.\n"
                            "       P1.\n           STOP STOP RUN.\n           GO TO TO TO.\n"
                            "       P2.\n           STOP RUN.\n"),
              2);
    EXPECT_EQ(run.SyntaxErrors(), 2) << run.MessageText();
    EXPECT_EQ(vemlo_grammar_test::FindAll(run.root(), STMT__SYNTAX_ERROR).size(), 2u);
    EXPECT_EQ(run.TokenDifference(), "");
}

namespace {

// Programs whose tree holds every delivered token but not all of them in
// source order, with the cause. Their check is that nothing is lost or
// added (the counts agree); every other program must keep the exact order.
struct KnownOrderFault {
    const char* program;
    const char* cause;
};
const std::vector<KnownOrderFault> kKnownOrderFaults = {};

const char* KnownOrderFaultOf(const std::filesystem::path& path) {
    for (const KnownOrderFault& k : kKnownOrderFaults)
        if (path.filename() == k.program) return k.cause;
    return nullptr;
}

// "(N delivered, M in the tree)" of a token difference: whether N == M.
bool SameTokenCount(const std::string& difference) {
    const std::size_t open = difference.rfind('(');
    if (open == std::string::npos) return false;
    std::istringstream in(difference.substr(open + 1));
    long delivered = -1, kept = -2;
    std::string word;
    in >> delivered >> word >> kept;
    return delivered == kept;
}

}  // namespace

TEST(WholeProgram, CorpusProgramsParseWithoutLosingTokens) {
    VEMLO_REQUIRE_CORPUS();
    struct Folder {
        const char* name;
        const char* copybooks;
        int dialect;
        const char* suffix;
    } const folders[] = {
        {"nist", "nist-copy", DIAL_ANSI85, ".CPY"},
        {"sql", "sql", DIAL_MF, nullptr},
        // Under VS COBOL II the floating comments of these programs are no
        // comments: the recovery from the syntax errors they cause keeps
        // their tokens too.
        {"sql", "sql", DIAL_VSII, nullptr},
        {"genapp", "genapp", DIAL_VSII, nullptr},
        {"course", "course", DIAL_VSII, nullptr},
    };
    int trees = 0;
    for (const Folder& folder : folders) {
        for (const auto& path : vemlo_test::CorpusFiles(folder.name)) {
            SCOPED_TRACE(path.string());
            GrammarRun run;
            run.UseDialects(folder.dialect);
            run.parser().copyDirs.Append((*vemlo_test::CorpusDir() / folder.copybooks).string().c_str());
            if (folder.suffix) run.parser().copySuffixes.Append(folder.suffix);
            const int status = run.ParseFile(path.string());
            ASSERT_EQ(WorkingParser, nullptr);
            if (status < 0 || status > 3) continue;  // not a source file the lexer opens
            if (!run.root()) continue;
            ++trees;
            const std::string difference = run.TokenDifference();
            if (const char* cause = KnownOrderFaultOf(path)) {
                EXPECT_NE(difference, "") << "known order fault no longer seen, drop its entry: " << cause;
                EXPECT_TRUE(difference.empty() || SameTokenCount(difference)) << difference;
                continue;
            }
            EXPECT_EQ(difference, "");
        }
    }
    RecordProperty("trees", trees);
}

TEST(WholeProgram, DamagedProgramsEndCleanlyAndKeepTheirTokens) {
    const std::string source =
        "       IDENTIFICATION DIVISION.\n"
        "       PROGRAM-ID. FUZZ.\n"
        "       PROCEDURE DIVISION USING A BY VALUE B.\n"
        "       S1 SECTION.\n"
        "       P1.\n"
        "           MOVE A(1:2) TO B(I + 1) C OF D.\n"
        "           IF A = B OR > C AND NOT D (1) NUMERIC\n"
        "              COMPUTE X ROUNDED = (A + B) ** - 2 / FUNCTION MAX(A B(1))\n"
        "           ELSE PERFORM P2 THRU P3 END-IF.\n"
        "       P2.\n"
        "           GO TO P1. .\n"
        "           STOP RUN.\n";
    const char alphabet[] = " .()=+-*:ABX19\n";
    std::mt19937 random(20261211);
    int trees = 0;
    for (int round = 0; round < 200; ++round) {
        std::string text = source;
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            const char c = alphabet[random() % (sizeof alphabet - 1)];
            switch (random() % 3) {
                case 0: text[at] = c; break;
                case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
                default: text.erase(at, 1 + random() % 12); break;
            }
        }
        // (A file whose last line has no line end is read as well: its end
        // stands at the end of that line, like any file's.)
        GrammarRun run;
        const int status = run.ParseText(text);
        ASSERT_TRUE(status >= 0 && status <= 3) << status << "\n" << text;
        ASSERT_EQ(WorkingParser, nullptr);
        if (run.root()) {
            ++trees;
            EXPECT_EQ(run.TokenDifference(), "") << text;
        }
    }
    EXPECT_GT(trees, 0);
}

// An aborted parse (here inside a trial: the subscript that never closes)
// leaves nothing that the next parse would read.
TEST(WholeProgram, AParseAfterAnAbortedOneStartsClean) {
    GrammarRun run;
    EXPECT_EQ(run.ParseText("       IDENTIFICATION DIVISION.\n       PROGRAM-ID. A.\n       PROCEDURE DIVISION USING B\n"
                            "           MOVE A(1 TO B\n"),
              3);
    EXPECT_EQ(run.root(), nullptr);
    ASSERT_EQ(run.ParseText(kGolden), 0) << run.MessageText();
    EXPECT_TRUE(run.Messages().empty());
    EXPECT_EQ(run.TokenDifference(), "");
}

}  // namespace

namespace {

// Small generated programs with syntax errors and COPY members
// (tests/support/small_programs.h): the tree holds every token the lexer
// delivered, once, what recovery skipped after a data entry's error clause
// included (also where the entry's COPY marker holds the clause's slot).
TEST(WholeProgram, GeneratedProgramsWithSyntaxErrorsAndMembersKeepEveryToken) {
    const vemlo_test::TempDir scratch;
    const vemlo_test::SmallProgramsRun programs = vemlo_test::SmallProgramsRunFromEnvironment(20260514, 1000);
    vemlo_test::SmallPrograms generator(programs.start);
    int trees = 0;
    std::vector<std::string> failures;
    for (int n = 0; n < programs.count; ++n) {
        const vemlo_test::SmallProgram g = generator.Next();
        const std::string dir = scratch.Path("p" + std::to_string(n));
        scratch.Write("p" + std::to_string(n) + "/T.cbl", g.program);
        for (const auto& [name, text] : g.members) scratch.Write("p" + std::to_string(n) + "/" + name + ".cpy", text);
        GrammarRun run;
        run.UseDialects(g.lang == "mf" ? DIAL_MF : g.lang == "vsii" ? DIAL_VSII : DIAL_ANSI85);
        if (g.free) run.parser().lineFormat = DOV_LF_FREE;
        run.parser().copyDirs.Append(dir.c_str());
        run.parser().copySuffixes.Append(".cpy");
        run.ParseFile(dir + "/T.cbl");
        ASSERT_EQ(WorkingParser, nullptr);
        if (!run.root()) continue;
        ++trees;
        const std::string difference = run.TokenLossOrDuplication();
        if (difference.empty()) continue;
        failures.push_back("program " + std::to_string(n) + ": " + difference + "\n" +
                           vemlo_test::ProgramWithMembers(g.program, g.members));
    }
    std::cout << "Generated programs: " << programs.count << ", trees: " << trees << ", with tokens lost or doubled: " << failures.size()
              << '\n';
    vemlo_test::ReportFailures(failures, "GENERATED_PROGRAMS_DUMP");
}

}  // namespace
