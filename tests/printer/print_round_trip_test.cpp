// The round trip of every corpus program that parses, and of the line
// format fixtures: printed from source (gen-src) it comes back byte for
// byte, main file and copybooks, also when their line ends are CR LF or a
// carriage return alone and a byte-order mark stands in front; printed
// through the templates alone it
// parses again, under the same options, to an equal tree (compared by
// operation names, argument shape and the images of leaves, without
// positions, tokens and comments).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "tests/support/files.h"
#include "grammar/cobol_grammar.h"
#include "tests/lexer/temp_dir.h"
#include "tests/printer/printer_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/comment_lines.h"
#include "tests/support/corpus.h"
#include "tests/support/corpus_parser.h"
#include "tests/support/tree_shape.h"
#include "tree/walk.h"

namespace {

namespace fs = std::filesystem;

// The head of a test program: its identification, the working-storage
// entries given, and the procedure division's header, with the header of
// its first paragraph when one is named.
std::string ProgramHead(std::string_view entries, std::string_view paragraph = {}) {
    std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                       "       WORKING-STORAGE SECTION.\n";
    head.append(entries).append("       PROCEDURE DIVISION.\n");
    if (!paragraph.empty()) head.append("       ").append(paragraph).append(".\n");
    return head;
}

struct Suite {
    std::string name;
    std::vector<fs::path> programs;
    fs::path copybooks;  // empty: none
    std::vector<std::string> options;
    const char* suffix;  // copybook suffix, or null
    bool fixtures = false;  // programs of this test's own, which must parse
};

std::vector<Suite> Suites() {
    std::vector<Suite> suites;
    const fs::path data = VEMLO_PRINTER_TEST_DATA;
    suites.push_back({"fixed",
                      {data / "round_trip_fixed.cbl", data / "round_trip_replace.cbl", data / "round_trip_display.cbl"},
                      {},
                      {"-lang=ansi85", "-line-format=fixed"},
                      nullptr,
                      true});
    // The second ends in a comment entry with no line end after it.
    suites.push_back({"free",
                      {data / "round_trip_free.cbl", data / "round_trip_free_entry.cbl"},
                      {},
                      {"-lang=ansi85", "-line-format=free"},
                      nullptr,
                      true});
    suites.push_back({"var", {data / "round_trip_var.cbl"}, {}, {"-lang=ansi85", "-line-format=var"}, nullptr, true});
    // Floating comments, with and without text after the mark.
    suites.push_back(
        {"free-mf", {data / "round_trip_free_mf.cbl"}, {}, {"-lang=mf", "-line-format=free"}, nullptr, true});
    // Commas and semicolons that touch the next word, which split them off.
    suites.push_back(
        {"fixed-mf", {data / "round_trip_separators_mf.cbl"}, {}, {"-lang=mf", "-line-format=fixed"}, nullptr, true});
    // The project's own programs are always there; only the corpus may be absent.
    for (const Suite& s : suites)
        for (const fs::path& program : s.programs)
            if (!fs::is_regular_file(program)) ADD_FAILURE() << "missing fixture " << program;
    if (auto dir = vemlo_test::CorpusDir()) {
        for (const vemlo_test::CorpusFolder& f : vemlo_test::kCorpusFolders) {
            Suite s{f.name, {}, *dir / f.copybooks, {std::string("-lang=") + f.lang}, f.suffix};
            for (const auto& file : vemlo_test::CorpusFiles(f.name))
                if (file.extension() != ".cpy" && file.extension() != ".CPY") s.programs.push_back(file);
            suites.push_back(s);
        }
    }
    return suites;
}

// A parser set up with a suite's options and the given copybook folder.
class SuiteParser {
public:
    SuiteParser(const Suite& suite, const fs::path& copybooks) {
        std::vector<std::string> words = suite.options;
        if (!copybooks.empty()) words.push_back("-copylib-dir=" + copybooks.string());
        if (suite.suffix) words.push_back(std::string("-copylib-sfx=") + suite.suffix);
        ok_ = vemlo_test::SetParserOptions(parser_, words).empty();
    }
    bool Ok() const { return ok_; }
    DovExpr* Parse(const fs::path& file) {
        DovExpr* root = nullptr;
        DovTokenList messages;
        parser_.Parse(file.string().c_str(), root, &messages);
        messages_.clear();
        for (const DovToken* m : messages) messages_.insert(m->image.CStr());
        return root;
    }
    // The texts of the last parse's messages that `other`'s last parse did
    // not give, one a line.
    std::string MessagesNotIn(const SuiteParser& other) const {
        std::string text;
        for (const std::string& m : messages_)
            if (!other.messages_.count(m)) text += m + "\n";
        return text;
    }

private:
    std::set<std::string> messages_;
    DovParserImpl parser_;
    bool ok_ = false;
};

void SetLineFormat(const Suite& suite, DovPrettyPrinterImpl& printer) {
    if (suite.options.back() == "-line-format=free") printer.gen_line_format = DOV_GEN_LF_FREE;
    if (suite.options.back() == "-line-format=var") printer.gen_line_format = DOV_GEN_LF_VAR;
}

// Corpus programs that do not round-trip yet, one "<test> <program>" per line
// (test: source or templates; anything after the program is its reason),
// read from data/round_trip_known.txt. The templates do not yet print every
// node the corpus holds.
// A listed program that fails is reported, not failed; any other failure
// fails, and a listed program that now passes is named so that its line can
// go.
const std::set<std::string>& KnownRoundTripFailures(const std::string& test) {
    static std::map<std::string, std::set<std::string>> known;
    if (known.empty()) {
        std::ifstream in(fs::path(VEMLO_PRINTER_TEST_DATA) / "round_trip_known.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string kind, program;
            if (words >> kind >> program) known[kind].insert(program);
        }
        known[""];
    }
    return known[test];
}

void ReportRoundTrip(const std::string& test, const std::vector<std::string>& failures,
                     const std::set<std::string>& failed) {
    const std::set<std::string>& known = KnownRoundTripFailures(test);
    int listed = 0;
    for (const std::string& f : failures) {
        const std::string program = f.substr(0, f.find(": "));
        if (known.count(program)) {
            ++listed;
            std::cout << "  known: " << test << " " << f << "\n";
        } else {
            ADD_FAILURE() << f;
        }
    }
    for (const std::string& program : known)
        if (!failed.count(program)) std::cout << "  now passes, remove its line: " << test << " " << program << "\n";
    std::cout << "  known " << test << " round-trip failures: " << listed << "\n";
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The source of a copybook written as `name`: the file of the copybook
// folder whose name, with or without its extension, is `name` (letter case
// aside).
fs::path CopybookSource(const fs::path& folder, const std::string& name) {
    if (folder.empty() || !fs::is_directory(folder)) return {};
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string file = Lower(e.path().filename().string()), stem = Lower(e.path().stem().string());
        if (file == Lower(name) || stem == Lower(name)) return e.path();
    }
    return {};
}

// The first line where `got` differs from `want`, both shown.
std::string FirstDifference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ha = static_cast<bool>(std::getline(a, la)), hb = static_cast<bool>(std::getline(b, lb));
        if (!ha && !hb) return "line ends differ";
        if (!ha || !hb || la != lb)
            return "line " + std::to_string(line) + ": source \"" + (ha ? la : "<end>") + "\", printed \"" +
                   (hb ? lb : "<end>") + "\"";
    }
}

// Prints every program of the suites from source and compares the main file
// and each copybook written with its source, byte for byte; the differences
// go to `failures`, the counts to `programs` and `parsed`.
void RoundTripFromSource(const std::vector<Suite>& suites, const vemlo_test::TempDir& scratch, int& programs,
                         int& parsed, std::vector<std::string>& failures) {
    for (const Suite& suite : suites) {
        SuiteParser parser(suite, suite.copybooks);
        ASSERT_TRUE(parser.Ok()) << suite.name;
        for (const fs::path& program : suite.programs) {
            ++programs;
            DovExpr* root = parser.Parse(program);
            if (!root) {
                EXPECT_FALSE(suite.fixtures) << program << " does not parse";
                continue;
            }
            ++parsed;
            const fs::path copies = scratch.Fresh("copies");
            DovPrettyPrinterImpl printer;
            printer.gen_src = 1;
            printer.gen_copy_dir = copies.string().c_str();
            SetLineFormat(suite, printer);
            VString text;
            DovTokenList messages;
            const int rc = printer.PrintToString(text, root, &messages);
            delete root;
            const std::string name = suite.name + "/" + program.filename().string();
            if (rc != 0) {
                failures.push_back(name + ": print result " + std::to_string(rc) +
                                   (messages.First() ? std::string(": ") + messages.First()->image.CStr() : ""));
                continue;
            }
            const std::string printed(text.CStr(), static_cast<std::size_t>(text.Len()));
            const std::string source = vemlo_test::ReadFileBytes(program);
            if (printed != source)
                failures.push_back(name + ": main file differs: " + FirstDifference(source, printed));
            for (const auto& e : fs::recursive_directory_iterator(copies)) {
                if (!e.is_regular_file()) continue;
                const std::string rel = fs::relative(e.path(), copies).string();
                const fs::path source = CopybookSource(suite.copybooks, rel);
                if (source.empty() || vemlo_test::ReadFileBytes(source) != vemlo_test::ReadFileBytes(e.path()))
                    failures.push_back(name + ": copybook " + rel + " differs");
            }
        }
    }
}

void ReportFromSource(int programs, int parsed, const std::vector<std::string>& failures) {
    ASSERT_GT(parsed, 0) << "none of the " << programs << " programs parses into a tree";
    std::cout << "Printed from source: " << parsed << " of " << programs << " programs\n";
    std::set<std::string> failed;
    for (const std::string& f : failures) failed.insert(f.substr(0, f.find(": ")));
    ReportRoundTrip("source", failures, failed);
}

TEST(PrintRoundTrip, PrintedFromSourceEveryParsedProgramComesBackByteForByte) {
    DovInstallGrammar();
    const vemlo_test::TempDir scratch;
    int programs = 0, parsed = 0;
    std::vector<std::string> failures;
    RoundTripFromSource(Suites(), scratch, programs, parsed, failures);
    ReportFromSource(programs, parsed, failures);
}

// The layouts a source file may have besides LF line ends: CR LF, a carriage
// return alone, and each of LF and CR LF behind a UTF-8 byte-order mark.
std::string InLayout(const std::string& text, int layout) {
    static const char* const kLineEnds[] = {"\r\n", "\r", "\n", "\r\n"};
    return (layout >= 2 ? "\xEF\xBB\xBF" : "") + vemlo_test::WithLineEnds(text, kLineEnds[layout % 4]);
}

// The suites with every program and copybook written into `scratch` in one
// of the layouts, taken in turn.
std::vector<Suite> InOtherLayouts(const std::vector<Suite>& suites, const vemlo_test::TempDir& scratch) {
    std::vector<Suite> out;
    int next = 0;
    auto convert = [&next](const fs::path& from, const fs::path& to) {
        std::ofstream(to, std::ios::binary) << InLayout(vemlo_test::ReadFileBytes(from), next++ % 4);
    };
    for (const Suite& suite : suites) {
        Suite s = suite;
        const fs::path folder = scratch.Fresh("layouts/" + suite.name);
        s.programs.clear();
        for (const fs::path& program : suite.programs) {
            s.programs.push_back(folder / program.filename());
            convert(program, s.programs.back());
        }
        if (!suite.copybooks.empty()) {
            s.copybooks = folder / "copy";
            fs::create_directories(s.copybooks);
            for (const auto& e : fs::directory_iterator(suite.copybooks))
                if (e.is_regular_file()) convert(e.path(), s.copybooks / e.path().filename());
        }
        out.push_back(s);
    }
    return out;
}

// Every program and copybook of the suites, its line ends made CR LF or a
// lone carriage return, some of them behind a byte-order mark: printed from
// source, each comes back byte for byte as well, its line ends and its mark
// kept, the main file and each copybook as it was.
TEST(PrintRoundTrip, PrintedFromSourceEveryParsedProgramKeepsItsLineEndsAndByteOrderMark) {
    DovInstallGrammar();
    const vemlo_test::TempDir scratch;
    int programs = 0, parsed = 0;
    std::vector<std::string> failures;
    RoundTripFromSource(InOtherLayouts(Suites(), scratch), scratch, programs, parsed, failures);
    ReportFromSource(programs, parsed, failures);
}

// Printed through the templates, every parsed program parses again to an equal
// tree, and every comment line of its main file (in the fixed format) comes
// out in the printed main file.
TEST(PrintRoundTrip, PrintedThroughTheTemplatesEveryParsedProgramParsesToAnEqualTreeAndKeepsItsComments) {
    DovInstallGrammar();
    const vemlo_test::TempDir scratch;
    int programs = 0, parsed = 0;
    std::vector<std::string> failures;
    for (const Suite& suite : Suites()) {
        SuiteParser parser(suite, suite.copybooks);
        ASSERT_TRUE(parser.Ok()) << suite.name;
        for (const fs::path& program : suite.programs) {
            ++programs;
            DovExpr* root = parser.Parse(program);
            if (!root) {
                EXPECT_FALSE(suite.fixtures) << program << " does not parse";
                continue;
            }
            ++parsed;
            const std::vector<std::string> before = vemlo_test::TreeShape(root);
            const fs::path out = scratch.Fresh("out");
            const fs::path copies = scratch.Fresh("copies");
            DovPrettyPrinterImpl printer;
            printer.gen_copy_dir = copies.string().c_str();
            SetLineFormat(suite, printer);
            DovTokenList messages;
            const fs::path printed = out / program.filename();
            const int rc = printer.PrintToFile(printed.string().c_str(), root, &messages);
            delete root;
            const std::string name = suite.name + "/" + program.filename().string();
            if (rc != 0) {
                failures.push_back(name + ": print result " + std::to_string(rc));
                continue;
            }
            // Every comment line of a main file in the fixed format comes out
            // in the printed main file.
            const std::string& format = suite.options.back();
            if (format != "-line-format=free" && format != "-line-format=var") {
                const vemlo_test::CommentDifference d =
                    vemlo_test::CompareCommentLines(vemlo_test::CommentLines(vemlo_test::ReadFileBytes(program)),
                                                    vemlo_test::CommentLines(vemlo_test::ReadFileBytes(printed)));
                for (const std::string& c : d.lost) failures.push_back(name + ": comment lost: " + c);
            }
            // The copybooks are found again under their suffix.
            if (suite.suffix)
                for (const auto& e : fs::recursive_directory_iterator(copies))
                    if (e.is_regular_file() && e.path().extension().empty())
                        fs::copy_file(e.path(), e.path().string() + suite.suffix);
            SuiteParser again(suite, copies);
            DovExpr* second = again.Parse(printed);
            if (!second) {
                failures.push_back(name + ": the printed text does not parse");
                continue;
            }
            const std::vector<std::string> after = vemlo_test::TreeShape(second);
            delete second;
            if (before != after) failures.push_back(name + ": trees differ, " + vemlo_test::ShapeDifference(before, after, 3));
        }
    }
    ASSERT_GT(parsed, 0) << "none of the " << programs << " programs parses into a tree";
    std::cout << "Printed through the templates and parsed again: " << parsed << " of " << programs << " programs\n";
    std::set<std::string> failed;
    for (const std::string& f : failures) failed.insert(f.substr(0, f.find(": ")));
    ReportRoundTrip("templates", failures, failed);
}

// The folders of one case: its sources, written byte for byte as given
// (file name, text), the printed program and the copybooks the print writes.
struct CaseFolders {
    CaseFolders(const vemlo_test::TempDir& scratch, const std::vector<std::pair<const char*, std::string>>& files)
        : in(scratch.Fresh("in")), out(scratch.Fresh("out")), copies(scratch.Fresh("copies")) {
        for (const auto& [name, text] : files) std::ofstream(in / name, std::ios::binary) << text;
    }
    fs::path in, out, copies;
};

// T.cbl of `in`, with its copybooks there (suffix .cpy), parsed under `lang`
// and printed from source into `text` with the copy folder `copies`: the
// print's result, or -1 when the program does not parse.
int PrintFromSource(const fs::path& in, const char* lang, const fs::path& copies, VString& text,
                    DovTokenList& messages) {
    Suite suite{"fixture", {}, in, {lang}, ".cpy"};
    SuiteParser parser(suite, in);
    EXPECT_TRUE(parser.Ok());
    DovExpr* root = parser.Ok() ? parser.Parse(in / "T.cbl") : nullptr;
    EXPECT_NE(root, nullptr);
    if (!root) return -1;
    DovPrettyPrinterImpl printer;
    printer.gen_src = 1;
    printer.gen_copy_dir = copies.string().c_str();
    const int rc = printer.PrintToString(text, root, &messages);
    delete root;
    return rc;
}

// The program T.cbl and its copybook KTEXT.cpy, parsed under `lang` and
// printed from source with a copy folder: the program comes back byte for
// byte, and so does the copybook, in its own file under the copy folder.
void ExpectBackFromSource(const vemlo_test::TempDir& scratch, const char* lang, const std::string& program,
                          const std::string& copybook) {
    const CaseFolders dirs(scratch, {{"T.cbl", program}, {"KTEXT.cpy", copybook}});
    VString text;
    DovTokenList messages;
    EXPECT_EQ(PrintFromSource(dirs.in, lang, dirs.copies, text, messages), 0);
    EXPECT_EQ(std::string(text.CStr()), program);
    EXPECT_EQ(vemlo_test::ReadFileBytes(dirs.copies / "KTEXT.cpy"), copybook);
}

// T.cbl of `in`, with its copybooks there (suffix .cpy), printed through
// the templates into `out` and its copybooks into `copies`, then parsed
// again from there, under `lang` (ANSI-85 unless given): "" when the print
// succeeds and the tree is equal, else what went wrong. `printerMessages`
// receives the print's messages.
std::string TemplatesRoundTrip(const fs::path& in, const fs::path& out, const fs::path& copies,
                               std::string* printerMessages = nullptr, std::string* newMessages = nullptr,
                               std::string* lostMessages = nullptr, const char* lang = "-lang=ansi85") {
    Suite suite{"fixture", {}, in, {lang}, ".cpy"};
    SuiteParser parser(suite, in);
    if (!parser.Ok()) return "bad options";
    DovExpr* root = parser.Parse(in / "T.cbl");
    if (!root) return "the program does not parse";
    const std::vector<std::string> before = vemlo_test::TreeShape(root);
    DovPrettyPrinterImpl printer;
    printer.gen_copy_dir = copies.string().c_str();
    DovTokenList messages;
    const int rc = printer.PrintToFile((out / "T.cbl").string().c_str(), root, &messages);
    delete root;
    if (printerMessages) *printerMessages = vemlo_test::Texts(messages);
    if (rc != 0) return "print result " + std::to_string(rc);
    SuiteParser again(suite, copies);
    DovExpr* second = again.Parse(out / "T.cbl");
    if (!second) return "the printed text does not parse:\n" + vemlo_test::ReadFileBytes(out / "T.cbl");
    if (newMessages) *newMessages = again.MessagesNotIn(parser);
    if (lostMessages) *lostMessages = parser.MessagesNotIn(again);
    const std::string difference = vemlo_test::ShapeDifference(before, vemlo_test::TreeShape(second));
    delete second;
    return difference.empty() ? "" : difference + vemlo_test::ReadFileBytes(out / "T.cbl");
}

// The program of `dirs` printed through the templates reads back as an equal
// tree, and the print gives no message, nor does the reread gain or lose one.
void ExpectQuietTemplatesRoundTrip(const CaseFolders& dirs) {
    std::string printerMessages, newMessages, lostMessages;
    EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies, &printerMessages, &newMessages, &lostMessages), "");
    EXPECT_EQ(printerMessages, "");
    EXPECT_EQ(newMessages, "");
    EXPECT_EQ(lostMessages, "");
}

// The kinds of line end a text holds ("CR LF", "CR", "LF"), and "mark" for a
// byte-order mark in front.
std::set<std::string> Layout(const std::string& text) {
    std::set<std::string> kinds;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) kinds.insert("mark");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            kinds.insert("CR LF"), ++i;
        else if (text[i] == '\r')
            kinds.insert("CR");
        else if (text[i] == '\n')
            kinds.insert("LF");
    }
    return kinds;
}

// Printed through the templates, the main file and each copybook file are
// laid out as their sources are: every line with the source's line end, the
// byte-order mark in front when the source has one; and they parse back to
// an equal tree.
TEST(PrintRoundTrip, PrintedThroughTheTemplatesEachFileIsLaidOutAsItsSource) {
    DovInstallGrammar();
    const std::string program = InLayout(
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n       COPY KCR.\n       COPY KMARK.\n       PROCEDURE DIVISION.\n"
        "           MOVE 1 TO N.\n           STOP RUN.\n",
        3);
    const struct {
        const char* name;
        std::string text;
        std::set<std::string> layout;
    } copybooks[] = {
        {"KCR.cpy", InLayout("      * CR\n       01  N PIC 9(4).\n", 1), {"CR"}},
        {"KMARK.cpy", InLayout("       01  M PIC 9(4).\n", 2), {"mark", "LF"}},
    };
    const vemlo_test::TempDir scratch;
    const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
    std::ofstream(in / "T.cbl", std::ios::binary) << program;
    for (const auto& c : copybooks) std::ofstream(in / c.name, std::ios::binary) << c.text;
    EXPECT_EQ(TemplatesRoundTrip(in, out, copies), "");
    EXPECT_EQ(Layout(vemlo_test::ReadFileBytes(out / "T.cbl")), (std::set<std::string>{"mark", "CR LF"}));
    for (const auto& c : copybooks) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Layout(vemlo_test::ReadFileBytes(copies / c.name)), c.layout);
    }
}

// Printed from source, every line keeps its own line end, line by line:
// LF and CR LF mixed in one file, a form-feed line ended by a carriage
// return alone before CR LF lines; a carriage return inside a line of a
// file that ends its lines with line feeds is a character of it and comes
// back as one. Printed through the templates, the lines written anew take
// the line end of the file's first line feed.
TEST(PrintRoundTrip, PrintedFromSourceEveryLineKeepsItsOwnLineEnd) {
    DovInstallGrammar();
    const std::string lines[] = {"       IDENTIFICATION DIVISION.", "       PROGRAM-ID. T.", "       DATA DIVISION.",
                                 "       WORKING-STORAGE SECTION.", "       COPY KTEXT.", "       PROCEDURE DIVISION.",
                                 "           MOVE 1 TO N.", "           STOP RUN."};
    auto join = [&](const std::vector<std::string>& ends, const std::string& head) {
        std::string text = head;
        for (std::size_t i = 0; i < std::size(lines); ++i) text += lines[i] + ends[i % ends.size()];
        return text;
    };
    const struct {
        const char* what;
        std::string program, copybook;
        std::set<std::string> templated;  // the line ends of the program printed through the templates
    } cases[] = {
        {"LF and CR LF mixed", join({"\n", "\r\n", "\r\n", "\n"}, ""),
         "      * ONE\r\n       01  N PIC 9(4).\n      * TWO\r\n", {"LF"}},
        {"a form-feed line ended by a carriage return alone, then CR LF", join({"\r\n"}, "\f\r"),
         "\f\r       01  N PIC 9(4).\r\n      * TWO\r\n", {"CR LF"}},
        {"a carriage return inside a comment line of an LF file", join({"\n"}, "      * A\rB\n"),
         "      * C\rD\n       01  N PIC 9(4).\r\n", {"LF", "CR"}},  // "CR": the comment's own
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectBackFromSource(scratch, "-lang=ansi85", c.program, c.copybook);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"KTEXT.cpy", c.copybook}});
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies), "");
        EXPECT_EQ(Layout(vemlo_test::ReadFileBytes(dirs.out / "T.cbl")), c.templated);
    }
}

// A program read from a named pipe, which the parse reads once, prints back
// from source byte for byte (byte-order mark and CR LF line ends included),
// its copybook in its own file, without opening the pipe again.
TEST(PrintRoundTrip, AProgramReadFromAPipePrintsBackFromSource) {
    DovInstallGrammar();
    const std::string program = "\xEF\xBB\xBF"
                                "       IDENTIFICATION DIVISION.\r\n       PROGRAM-ID. T.\r\n"
                                "       DATA DIVISION.\r\n       WORKING-STORAGE SECTION.\r\n"
                                "       COPY KTEXT.\r\n       PROCEDURE DIVISION.\r\n"
                                "      * MOVE IT.\r\n           MOVE 1 TO N.\r\n           STOP RUN.\r\n";
    const std::string copybook = "       01  N PIC 9(4).\r\n";
    const vemlo_test::TempDir scratch;
    const fs::path in = scratch.Fresh("in"), copies = scratch.Fresh("copies");
    std::ofstream(in / "KTEXT.cpy", std::ios::binary) << copybook;
    const fs::path fifo = in / "T.cbl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Suite suite{"fixture", {}, in, {"-lang=ansi85"}, ".cpy"};
    SuiteParser parser(suite, in);
    ASSERT_TRUE(parser.Ok());
    vemlo_test::FifoWriter writer(fifo.string(), program);
    DovExpr* root = parser.Parse(fifo);
    EXPECT_TRUE(writer.Finish());
    ASSERT_NE(root, nullptr);
    DovPrettyPrinterImpl printer;
    printer.gen_src = 1;
    printer.gen_copy_dir = copies.string().c_str();
    VString text;
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToString(text, root, &messages), 0) << vemlo_test::Texts(messages);
    delete root;
    EXPECT_EQ(std::string(text.CStr(), static_cast<std::size_t>(text.Len())), program);
    EXPECT_EQ(vemlo_test::ReadFileBytes(copies / "KTEXT.cpy"), copybook);
}

// A copybook that COPY ... REPLACING changed, with a node in it changed so
// that it prints through the templates and not as its source: its words
// print as the source has them (the REPLACING phrase replaces them again
// when the text is read), read from the copybook as the lexer reads it,
// whatever its line ends and with or without a byte-order mark; the printed
// program parses back to the changed tree.
TEST(PrintRoundTrip, AChangedCopybookWithReplacingPrintsItsSourceWordsInEveryLayout) {
    DovInstallGrammar();
    const std::string program =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n       COPY KREP REPLACING ==:P:== BY ==XX==.\n"
        "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const std::string copybook = "       01  :P:-A PIC X.\n       01  :P:-B PIC X.\n";
    const vemlo_test::TempDir scratch;
    for (int layout = 0; layout < 4; ++layout) {
        SCOPED_TRACE(layout);
        const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
        std::ofstream(in / "T.cbl", std::ios::binary) << program;
        std::ofstream(in / "KREP.cpy", std::ios::binary) << InLayout(copybook, layout);
        Suite suite{"fixture", {}, in, {"-lang=ansi85"}, ".cpy"};
        SuiteParser parser(suite, in);
        ASSERT_TRUE(parser.Ok());
        DovExpr* root = parser.Parse(in / "T.cbl");
        ASSERT_NE(root, nullptr);
        // The picture of the second item becomes 9, as a transformation
        // would change it.
        std::vector<DovExpr*> pictures;
        WalkTheTree(root, &pictures, [](DovExpr* n, void* c) -> int {
            if (!n) return DOV_WALK_SKIP;
            if (n->Oper() == DX_PICTURE && n->Args(0) && std::string(n->Args(0)->Image().CStr()) == "X")
                static_cast<std::vector<DovExpr*>*>(c)->push_back(n);
            return DOV_WALK_DESCEND;
        });
        ASSERT_EQ(pictures.size(), 2u);
        pictures[1]->SetArg(0, new DovCharString("9"));
        const std::vector<std::string> changed = vemlo_test::TreeShape(root);
        DovPrettyPrinterImpl printer;
        printer.gen_copy_dir = copies.string().c_str();
        DovTokenList messages;
        EXPECT_EQ(printer.PrintToFile((out / "T.cbl").string().c_str(), root, &messages), 0);
        delete root;
        const std::string written = vemlo_test::ReadFileBytes(copies / "KREP.cpy");
        EXPECT_NE(written.find(":P:-A"), std::string::npos) << written;
        EXPECT_NE(written.find(":P:-B"), std::string::npos) << written;
        SuiteParser again(suite, copies);
        DovExpr* second = again.Parse(out / "T.cbl");
        ASSERT_NE(second, nullptr) << vemlo_test::ReadFileBytes(out / "T.cbl") << written;
        EXPECT_EQ(vemlo_test::ShapeDifference(changed, vemlo_test::TreeShape(second)), "") << written;
        delete second;
    }
}

// Copybook text the tree holds with no copybook node in front of it: each
// program, with its copybook in a scratch folder, printed from source comes
// back byte for byte, and so does the copybook, written to the copy folder
// under the name of the file read.
TEST(PrintRoundTrip, CopybookTextWithoutABeginNodeInFrontOfItComesBackInItsOwnFile) {
    DovInstallGrammar();
    struct Case {
        const char* name;
        const char* program;
        const char* copybook;  // KTEXT.cpy
    } cases[] = {
        {"a section header taken from the copybook before its begin node",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
         "       COPY   KTEXT.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "      *HEADER KTEXT\n       CONFIGURATION SECTION.\n       SOURCE-COMPUTER.\n           X1.\n"},
        {"a paragraph's contents, with no copybook nodes in the tree",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
         "       CONFIGURATION SECTION.\n       SOURCE-COMPUTER.                 COPY KTEXT.\n"
         "       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "      *HEADER KTEXT\n           X1.\n      *END KTEXT\n"},
        {"a COPY inside a statement the parser recovers from",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       01  N PIC 9(4).\n       01  M PIC 9(4).\n"
         "       PROCEDURE DIVISION.\n           ADD     COPY KTEXT. TO N.\n           STOP RUN.\n",
         "      *HEADER KTEXT\n           M\n      *END KTEXT\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectBackFromSource(scratch, "-lang=ansi85", c.program, c.copybook);
    }
}

// A member that opens a division, copied right after PROGRAM-ID, where the
// tree has no place for a begin node: the parse reads the COPY statement as
// text and keeps the member's end node. Likewise a member whose COPY
// statement and end both went into the text (a whole identification
// division in front of the program, a section or paragraph header, the
// next program after END PROGRAM, a paragraph whose sentence the program
// ends, a member of comments only in front of a division or of the
// program), and a member that holds the procedure division's header and
// ends inside its first sentence; the program's comments in front of such
// a COPY statement stay in front of it. Printed through the templates, the COPY
// statement is printed, the member's text goes into its own file, written
// once, and the program parses back to an equal tree, with no message;
// printed from source, the program and the member come back byte for byte.
TEST(PrintRoundTrip, AMemberThatOpensADivisionIsWrittenToItsOwnFile) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n";
    const std::string data = "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01 V1 PIC X.\n";
    const std::string io = "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n";
    const std::string select = "       FILE-CONTROL.\n           SELECT F ASSIGN TO \"F\".\n";
    const std::string fd = "       FD  F.\n       01  R PIC X(80).\n";
    const std::string program = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. PNAME.\n       PROCEDURE DIVISION.\n"
                                "           DISPLAY \"PNAME\"\n           GOBACK.\n       END PROGRAM PNAME.\n";
    struct Case {
        const char* name;
        std::string rest;     // of the program, after PROGRAM-ID
        std::string member;   // KTEXT.cpy
        const char* header;   // the division header the member holds
        std::string nested;   // KREC.cpy, copied by the member
        bool whole = false;   // `rest` is the whole program
    } cases[] = {
        {"the data division",
         "       COPY KTEXT.\n       PROCEDURE DIVISION.\n           DISPLAY V1.\n           STOP RUN.\n", data,
         "DATA DIVISION", ""},
        {"the procedure division, ended in the program",
         "       COPY KTEXT.\n           STOP RUN.\n", "       PROCEDURE DIVISION.\n           DISPLAY \"COPY\"\n",
         "PROCEDURE DIVISION", ""},
        {"the environment division",
         "       COPY KTEXT.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SOURCE-COMPUTER. IBM-370.\n",
         "ENVIRONMENT DIVISION", ""},
        {"the data division, with REPLACING",
         "       COPY KTEXT REPLACING ==V1== BY ==V2==.\n       PROCEDURE DIVISION.\n           DISPLAY V2.\n"
         "           STOP RUN.\n",
         data, "DATA DIVISION", ""},
        {"the data division, copying a member of its own",
         "       COPY KTEXT.\n       PROCEDURE DIVISION.\n           DISPLAY V1.\n           STOP RUN.\n",
         "      * A COMMENT FIRST\n       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       COPY KREC.\n",
         "DATA DIVISION", "       01 V1 PIC X.\n"},
        {"the procedure division, after a member of its own that opens the data division", "       COPY KTEXT.\n",
         "       COPY KREC.\n       PROCEDURE DIVISION.\n           DISPLAY V1.\n           STOP RUN.\n",
         "PROCEDURE DIVISION", data},
        {"the whole identification division, in front of the program, comment first",
         "       COPY KTEXT.\n" + data + "       PROCEDURE DIVISION.\n           STOP RUN.\n", "      * A COMMENT FIRST\n" + head,
         "IDENTIFICATION DIVISION", "", true},
        {"the file section", io + select + "       DATA DIVISION.\n       COPY KTEXT.\n       PROCEDURE DIVISION.\n"
                             "           STOP RUN.\n",
         "       FILE SECTION.\n" + fd, "FILE SECTION", ""},
        {"the FILE-CONTROL paragraph",
         io + "       COPY KTEXT.\n       DATA DIVISION.\n       FILE SECTION.\n" + fd +
             "       PROCEDURE DIVISION.\n           STOP RUN.\n",
         select, "FILE-CONTROL", ""},
        {"a paragraph whose sentence the program ends",
         data + "       PROCEDURE DIVISION.\n       COPY KTEXT.\n               TO V1.\n           STOP RUN.\n",
         "       P1.\n           MOVE SPACE\n", "P1.", ""},
        {"the procedure division, ended inside its first sentence",
         data + "       COPY KTEXT.\n               TO V1.\n           STOP RUN.\n",
         "       PROCEDURE DIVISION.\n           MOVE SPACE\n", "PROCEDURE DIVISION", ""},
        {"the next program, after END PROGRAM",
         "       PROCEDURE DIVISION.\n           STOP RUN.\n       END PROGRAM T.\n       COPY KTEXT.\n", program,
         "PROGRAM-ID. PNAME", ""},
        {"the whole identification division, after comments of the program",
         "      * MAIN NOTE\n      *\n       COPY KTEXT.\n" + data +
             "       PROCEDURE DIVISION.\n           STOP RUN.\n",
         head, "IDENTIFICATION DIVISION", "", true},
        {"a paragraph whose sentence the program ends, after a comment of the program",
         data + "       PROCEDURE DIVISION.\n           DISPLAY V1.\n      * MAIN NOTE\n       COPY KTEXT.\n"
                "               TO V1.\n           STOP RUN.\n",
         "       P1.\n           MOVE SPACE\n", "P1.", ""},
        {"a member of comments only in front of the program, after a comment of the program",
         "      * MAIN NOTE\n       COPY KTEXT.\n" + head + "       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "      * NOTHING BUT A COMMENT\n", "NOTHING BUT A COMMENT", "", true},
        {"a member of comments only in front of the program",
         "       COPY KTEXT.\n" + head + "       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "      * NOTHING BUT A COMMENT\n", "NOTHING BUT A COMMENT", "", true},
        {"a member of comments only after PROGRAM-ID",
         "       COPY KTEXT.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "      * NOTHING BUT A COMMENT\n      * AND ANOTHER\n", "AND ANOTHER", ""},
        {"a member of comments only after the ENVIRONMENT DIVISION header",
         "       ENVIRONMENT DIVISION.\n       COPY KTEXT.\n       CONFIGURATION SECTION.\n"
         "       SOURCE-COMPUTER. X.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "      * NOTHING BUT A COMMENT\n", "NOTHING BUT A COMMENT", ""},
        // Members nested in such a member, each ending with the member
        // around it (their ends fall into the text of the section they
        // open or close).
        {"the environment division, copying a member that opens the configuration section",
         "       COPY KTEXT.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "       ENVIRONMENT DIVISION.\n       COPY KREC.\n", "ENVIRONMENT DIVISION",
         "      * CONFIGURATION FIRST\n       CONFIGURATION SECTION.\n       SOURCE-COMPUTER. IBM-370.\n"
         "      * CONFIGURATION LAST\n"},
        {"the environment division, copying the paragraphs of its configuration section",
         "       COPY KTEXT.\n" + data + "       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       COPY KREC.\n", "ENVIRONMENT DIVISION",
         "       SOURCE-COMPUTER. IBM-370.\n       SPECIAL-NAMES.\n           DECIMAL-POINT IS COMMA.\n"},
        {"the configuration section, right in front of a COPY of the input-output section",
         "       ENVIRONMENT DIVISION.\n       COPY KTEXT.\n      * MAIN REMARK\n       COPY KREC.\n"
         "       DATA DIVISION.\n       FILE SECTION.\n" + fd + "       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "       CONFIGURATION SECTION.\n       SOURCE-COMPUTER. IBM-370.\n      * CONFIGURATION LAST\n",
         "CONFIGURATION SECTION", "       INPUT-OUTPUT SECTION.\n" + select},
        {"a program copied twice after END PROGRAM, with two REPLACING phrases",
         "       PROCEDURE DIVISION.\n           STOP RUN.\n       END PROGRAM T.\n"
         "       COPY KTEXT REPLACING ==PNAME== BY ==SUB1==.\n       COPY KTEXT REPLACING ==PNAME== BY ==SUB2==.\n",
         program, "PROGRAM-ID. PNAME", ""},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string program = c.whole ? c.rest : head + c.rest;
        {
            const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
            std::ofstream(in / "T.cbl") << program;
            std::ofstream(in / "KTEXT.cpy") << c.member;
            if (!c.nested.empty()) std::ofstream(in / "KREC.cpy") << c.nested;
            std::string messages;
            EXPECT_EQ(TemplatesRoundTrip(in, out, copies, &messages), "");
            EXPECT_EQ(messages, "");
            const std::string main = vemlo_test::ReadFileBytes(out / "T.cbl");
            EXPECT_NE(("\n" + main).find("\n       COPY KTEXT"), std::string::npos) << main;
            EXPECT_EQ(main.find(c.header), std::string::npos) << main;
            // The program's comments in front of the COPY statement stay
            // there, in the program's file.
            if (program.find("MAIN NOTE") != std::string::npos) {
                EXPECT_LT(main.find("MAIN NOTE"), main.find("COPY KTEXT")) << main;
            }
            const std::string member = vemlo_test::ReadFileBytes(copies / "KTEXT.cpy");
            EXPECT_NE(member.find(c.header), std::string::npos) << member;
            if (!c.nested.empty()) {
                EXPECT_TRUE(fs::exists(copies / "KREC.cpy"));
            }
            std::vector<std::string> written;
            for (const auto& e : fs::directory_iterator(copies)) written.push_back(e.path().filename().string());
            std::sort(written.begin(), written.end());
            const std::vector<std::string> expected =
                c.nested.empty() ? std::vector<std::string>{"KTEXT.cpy"} : std::vector<std::string>{"KREC.cpy", "KTEXT.cpy"};
            EXPECT_EQ(written, expected);
        }
        if (!c.nested.empty()) continue;
        ExpectBackFromSource(scratch, "-lang=ansi85", program, c.member);
    }
}

// A member that holds no word, not even a comment (an empty file, or blank
// lines only), right after PROGRAM-ID, where the parse reads its COPY
// statement as text: printed through the templates, the statement stays in
// the program and the member is written to its own file.
TEST(PrintRoundTrip, AMemberWithoutWordsOrCommentsAfterProgramIdIsWrittenToItsOwnFile) {
    DovInstallGrammar();
    const std::string program = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       COPY KTEXT.\n"
                                "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01 V1 PIC X.\n"
                                "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const vemlo_test::TempDir scratch;
    for (const std::string& member : {std::string(), std::string("\n\n")}) {
        SCOPED_TRACE(member.empty() ? "empty" : "blank lines");
        const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
        std::ofstream(in / "T.cbl") << program;
        std::ofstream(in / "KTEXT.cpy") << member;
        std::string messages;
        EXPECT_EQ(TemplatesRoundTrip(in, out, copies, &messages), "");
        EXPECT_EQ(messages, "");
        const std::string main = vemlo_test::ReadFileBytes(out / "T.cbl");
        EXPECT_NE(main.find("PROGRAM-ID. T.\n       COPY KTEXT.\n"), std::string::npos) << main;
        EXPECT_TRUE(fs::exists(copies / "KTEXT.cpy"));
    }
}

// `program` copies KTEXT (`member`): printed through the templates it reads
// back to an equal tree without a message, the COPY statement stays in the
// main file and `memberWords` are in the member's file and not in the main
// file; printed from source, both come back byte for byte.
void ExpectMemberInItsOwnFile(const vemlo_test::TempDir& scratch, const std::string& program, const std::string& member,
                              const std::vector<std::string>& memberWords) {
    const CaseFolders dirs(scratch, {{"T.cbl", program}, {"KTEXT.cpy", member}});
    ExpectQuietTemplatesRoundTrip(dirs);
    const std::string mainText = vemlo_test::ReadFileBytes(dirs.out / "T.cbl");
    const std::string memberText = vemlo_test::ReadFileBytes(dirs.copies / "KTEXT.cpy");
    EXPECT_NE(mainText.find("COPY KTEXT."), std::string::npos) << mainText;
    for (const std::string& word : memberWords) {
        EXPECT_NE(memberText.find(word), std::string::npos) << word << " in\n" << memberText;
        EXPECT_EQ(mainText.find(word), std::string::npos) << word << " in\n" << mainText;
    }
    ExpectBackFromSource(scratch, "-lang=ansi85", program, member);
}

// A COPY statement inside a file description, a data entry or the
// CONFIGURATION SECTION, whose member holds clauses or paragraphs that the
// template prints before the COPY statement's own slot: printed through the
// templates, the COPY statement comes in front of the first of them, each
// of the member's words goes into the member's file and none stays in the
// main file, and the printed program parses back to an equal tree without a
// message (the text after the member starts a line of its own where the
// member's text ended its line, a paragraph header in Area A).
TEST(PrintRoundTrip, ClausesOfAMemberInsideAnEntryOrSectionAreWrittenToItsOwnFile) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n";
    const std::string io = "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                           "           SELECT F ASSIGN TO \"F\".\n";
    const std::string proc = "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const struct {
        const char* what;
        std::string program, member;
        std::vector<std::string> memberWords;  // in the member's file, not in the main file
    } cases[] = {
        {"a file description ended by its member",
         head + io + "       DATA DIVISION.\n       FILE SECTION.\n       FD F\n           COPY KTEXT.\n"
                     "       01 FR PIC X(80).\n" + proc,
         "      * THE MEMBER\n           LABEL RECORDS STANDARD\n           BLOCK CONTAINS 2 RECORDS\n"
         "           DATA RECORD IS FR.\n",
         {"THE MEMBER", "LABEL", "BLOCK", "DATA RECORD"}},
        {"a data entry whose member ends inside it",
         head + "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01 A COPY KTEXT.\n"
                "           VALUE 7.\n" + proc,
         "           PIC 9(3) USAGE DISPLAY\n", {"9(3)"}},
        // The template's clause order is not the text's: the clauses after
        // the COPY statement (the member's) print after it, and those in
        // front of it stay in the main file.
        {"a data entry whose member goes on after its VALUE clause and holds the next entry",
         head + "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01  A PICTURE S99999   VALUE ZERO\n"
                "           COPY KTEXT.\n" + proc,
         "           SIGN TRAILING.\n       01  B PIC X.\n", {"TRAILING", "PIC X."}},
        {"a data entry whose member holds clauses the template prints first",
         head + "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01  A VALUE ZERO COPY KTEXT.\n"
                "           PIC 9(3).\n" + proc,
         "           SIGN LEADING\n           USAGE DISPLAY\n", {"LEADING", "DISPLAY"}},
        {"a SELECT entry ended by its member, after a clause the template prints last",
         head + "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                "           SELECT F ASSIGN TO \"F\" FILE STATUS IS FS\n           COPY KTEXT.\n"
                "       DATA DIVISION.\n       FILE SECTION.\n       FD F.\n       01 R PIC X.\n"
                "       WORKING-STORAGE SECTION.\n       01 FS PIC XX.\n" + proc,
         "           ORGANIZATION IS SEQUENTIAL.\n", {"SEQUENTIAL"}},
        {"the configuration section",
         head + "       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SOURCE-COMPUTER. X1.\n"
                "       COPY KTEXT.\n       SPECIAL-NAMES. CONSOLE IS CRT.\n" + proc,
         "       OBJECT-COMPUTER. X2.\n", {"OBJECT-COMPUTER", "X2"}},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectMemberInItsOwnFile(scratch, c.program, c.member, c.memberWords);
    }
}

// A member that ends or begins inside a clause, an entry or a header: its
// last words are a clause's keyword (PIC, VALUE, OCCURS), the first word
// of a division header, a level number or a paragraph or section name, and
// the text after the COPY statement goes on with the rest. Printed through
// the templates, the keyword the template writes stays in the member, the
// program parses back to an equal tree without a message, and the member
// is written to its own file; printed from source, both come back byte for
// byte.
TEST(PrintRoundTrip, AMemberThatSplitsAClauseOrHeaderIsWrittenToItsOwnFile) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                             "       WORKING-STORAGE SECTION.\n";
    const std::string proc = "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const struct {
        const char* what;
        std::string program, member;
        std::vector<std::string> memberWords;  // in the member's file, not in the main file
    } cases[] = {
        {"a picture string after the member that ends with PIC",
         head + "       01 G1.\n           COPY KTEXT.\n                X(44)  VALUE \"E\".\n" + proc,
         "           03 D PIC\n", {"PIC"}},
        {"a VALUE clause's literal after the member that ends with VALUE",
         head + "       01 A PIC X(4)\n           COPY KTEXT.\n           SPACES.\n" + proc,
         "           JUSTIFIED VALUE\n", {"JUSTIFIED", "VALUE"}},
        {"an OCCURS clause's count after the member that ends with OCCURS",
         head + "       01 G.\n           03 D PIC 9 COPY KTEXT.\n           4 TIMES.\n" + proc,
         "           OCCURS\n", {"OCCURS"}},
        {"DIVISION after the member that ends with PROCEDURE",
         head + "       01\n           COPY KTEXT.\n                 DIVISION.\n           STOP RUN.\n",
         "          RESULT          PIC S9(06) COMP.\n\n       PROCEDURE\n", {"RESULT", "PROCEDURE"}},
        {"a member that holds a level number only",
         head + "           COPY KTEXT.\n           G1.\n           03 D PIC X.\n" + proc, "       01\n", {"01"}},
        {"an empty member between a condition-name and its VALUE clause",
         head + "       01 E PIC X.\n           88 E-Y\n           COPY KTEXT.\n           VALUE \"Y\" \"y\".\n" + proc,
         "", {}},
        {"the values after the member that ends with a condition-name's VALUE",
         head + "       01 E PIC X.\n           COPY KTEXT.\n           \"Y\" \"y\".\n" + proc,
         "           88 E-Y VALUE\n", {"E-Y", "VALUE"}},
        {"the period after the member that holds a paragraph name",
         head + "       PROCEDURE DIVISION.\n           STOP RUN.\n           COPY KTEXT.\n           .\n"
                "           EXIT.\n",
         "       P-1\n", {"P-1"}},
        {"an empty member between WORKING-STORAGE and SECTION",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n       WORKING-STORAGE\n"
         "           COPY KTEXT.\n           SECTION.\n       01 A PIC X.\n" + proc,
         "", {}},
        {"a member of a comment between PROCEDURE and DIVISION",
         head + "       01 A PIC X.\n       PROCEDURE\n           COPY KTEXT.\n           DIVISION.\n"
                "           STOP RUN.\n",
         "      * NOTHING HERE\n", {"NOTHING HERE"}},
        {"SECTION after the member that holds a section name",
         head + "       PROCEDURE DIVISION.\n           COPY KTEXT.\n           SECTION.\n       P-1.\n"
                "           STOP RUN.\n",
         "       MAIN\n", {"MAIN"}},
        {"a member that holds a paragraph name's period alone",
         head + "       PROCEDURE DIVISION.\n           STOP RUN.\n       P-1\n           COPY KTEXT.\n"
                "           EXIT.\n",
         "           .\n", {}},
        {"a period member on the paragraph name's line, copied twice and REPLACING",
         head + "       PROCEDURE DIVISION.\n           STOP RUN.\n       P-1 COPY KTEXT.\n"
                "           DISPLAY \"A\".\n       P-2\n           COPY KTEXT REPLACING ==X== BY ==Y==.\n"
                "           EXIT.\n",
         "       .\n", {}},
        // The template's clause order is not the text's: the clauses print
        // in the order of the text, so that the member keeps its words.
        {"a file description whose member ends with BLOCK, in front of RECORD",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
         "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT F1 ASSIGN TO \"F1\".\n"
         "       DATA DIVISION.\n       FILE SECTION.\n           COPY KTEXT.\n           CONTAINS 10 RECORDS\n"
         "           RECORD CONTAINS 80 CHARACTERS\n           LABEL RECORDS ARE STANDARD.\n"
         "       01 R1 PIC X(80).\n" + proc,
         "       FD F1\n           BLOCK\n", {"FD", "BLOCK"}},
        {"a file description whose member ends inside RECORD, after BLOCK",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
         "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT F1 ASSIGN TO \"F1\".\n"
         "       DATA DIVISION.\n       FILE SECTION.\n           COPY KTEXT.\n           CONTAINS 80.\n"
         "       01 R1 PIC X(80).\n" + proc,
         "       FD F1 BLOCK CONTAINS 10 RECORDS\n           RECORD\n", {"FD", "BLOCK", "RECORD"}},
        // The line breaks measure the clauses in the order they print: the
        // clauses after the member's end stay inside the right margin.
        {"the clauses after a member that holds a picture, up to the right margin",
         head + "       01 B\n           COPY KTEXT.\n           COMP VALUE 12 SYNC.\n" + proc,
         "           PIC 9(4)\n", {"9(4)"}},
        {"a value after the member that ends with VALUE, near the right margin",
         head + "       01 G1.\n           05 D1 PIC S9(5) USAGE COMP-5\n           COPY KTEXT.\n"
                "           ZERO SIGN LEADING.\n" + proc,
         "           VALUE\n", {"VALUE"}},
        // After the member, the template goes on with a word of its own
        // (CHARACTER) or with the rest of a clause it measured on the
        // member's line: the including file's line ends before it instead.
        {"SEPARATE after the member that ends with the sign, near the right margin",
         head + "       01 G1.\n           05 D5 PIC S99\n           COPY KTEXT.\n           SEPARATE VALUE -1.\n" + proc,
         "           SIGN IS TRAILING\n", {"TRAILING"}},
        {"the rest of a record clause after the member that begins it, near the right margin",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
         "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT F ASSIGN TO \"F\".\n"
         "           SELECT S ASSIGN TO \"S\".\n       DATA DIVISION.\n       FILE SECTION.\n       FD F.\n"
         "       01 R1 PIC X(80)\n           COPY KTEXT.\n           CONTAINS 20 CHARACTERS.\n"
         "       01 SR1 PIC X(20).\n" + proc,
         "           .\n       SD S\n           RECORD\n", {"SD", "RECORD"}},
        // USAGE, which the template leaves out, stays where a member's
        // boundary follows it.
        {"an empty member between USAGE and the usage", head + "       01 N1 PIC 9 VALUE 1 USAGE\n"
         "           COPY KTEXT.\n           DISPLAY.\n" + proc, "", {}},
        {"a member of a comment between USAGE and IS", head + "       01 N1 PIC 99 USAGE\n"
         "           COPY KTEXT.\n           IS DISPLAY.\n" + proc, "      * USAGE IS DISPLAY\n", {"USAGE IS DISPLAY"}},
        {"the usage after the member that ends with USAGE",
         head + "           COPY KTEXT.\n           COMP VALUE ZERO SIGN LEADING.\n" + proc,
         "       01 D1 PIC S9(5) USAGE\n", {"D1", "USAGE"}},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectMemberInItsOwnFile(scratch, c.program, c.member, c.memberWords);
    }
}

// A member that holds the period of a paragraph or section header and goes
// on after it: a statement (whose keywords the grammar may hand to a later
// slot, as STOP RUN's), the next paragraph or section, a comment or blank
// line first, a nested member that begins with the period, and a syntax
// error after the member. The parse reads the COPY statement as text, the
// period being no place for its begin node. Printed through the templates,
// the period the template writes goes into the member's file with what
// follows it there, in the source's order, and the program reads back to
// an equal tree; printed from source, both come back byte for byte.
TEST(PrintRoundTrip, AMemberThatHoldsAHeadersPeriodAndGoesOnIsWrittenToItsOwnFile) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                             "       WORKING-STORAGE SECTION.\n       01 N PIC 9.\n       PROCEDURE DIVISION.\n"
                             "           STOP RUN.\n";
    const std::string para = head + "       P-1\n           COPY KTEXT.\n";
    const std::string sentence = head + "       P-1.\n           CALL \"P2\"\n           COPY KTEXT.\n";
    const struct {
        const char* what;
        std::string program, member;
        std::vector<std::string> memberWords;  // in the member's file, not in the main file
    } cases[] = {
        {"a statement after the period, STOP RUN after the member", para + "           STOP RUN.\n",
         "           .\n           DISPLAY \"IN\".\n", {"\"IN\""}},
        {"a statement after the period, the next paragraph after the member", para + "       P-2.\n           EXIT.\n",
         "           .\n           DISPLAY \"IN\".\n", {"\"IN\""}},
        {"a paragraph after the period", para + "           STOP RUN.\n",
         "           .\n       P-8.\n           DISPLAY \"IN\".\n", {"P-8", "\"IN\""}},
        {"a section after the period", para + "       P-2.\n           EXIT.\n",
         "           .\n       S-8 SECTION.\n       P-8.\n           DISPLAY \"IN\".\n", {"S-8", "P-8"}},
        {"an IF ended by END-IF after the period", para + "           STOP RUN.\n",
         "           .\n           IF N = 1\n              DISPLAY \"IN\"\n           END-IF.\n", {"END-IF"}},
        {"a comment line in front of the period", para + "           EXIT.\n", "      * PERIOD\n           .\n",
         {"PERIOD"}},
        {"a comment line in front of the period and a statement", para + "           STOP RUN.\n",
         "      * PERIOD\n           .\n           DISPLAY \"IN\".\n", {"PERIOD", "\"IN\""}},
        {"a blank line in front of the period and a statement", para + "           STOP RUN.\n",
         "\n           .\n           DISPLAY \"IN\".\n", {"\"IN\""}},
        {"a comment line after the statement", para + "           STOP RUN.\n",
         "           .\n           DISPLAY \"IN\".\n      * AFTER\n", {"\"IN\"", "AFTER"}},
        {"a statement after END-PERFORM, a stray END-IF after the member",
         head + "       P-1.\n           PERFORM UNTIL N > 3\n              ADD 1 TO N\n           END-PERFORM\n"
                "           COPY KTEXT.\n           END-IF.\n           STOP RUN.\n",
         "           DISPLAY \"IN\".\n", {"\"IN\""}},
        {"a section's period", head + "       S-1 SECTION\n           COPY KTEXT.\n           STOP RUN.\n",
         "      * PERIOD\n           .\n           DISPLAY \"IN\".\n", {"PERIOD", "\"IN\""}},
        {"a section's period, the section empty", head + "       S-1 SECTION\n           COPY KTEXT.\n",
         "      * PERIOD\n           .\n", {"PERIOD"}},
        {"a stray END-IF after the member", para + "           END-IF.\n           STOP RUN.\n",
         "           .\n           DISPLAY \"IN\".\n", {"\"IN\""}},
        // The member ends behind the first word of a keyword pair whose
        // second word follows in the main file.
        {"a sentence's period and STOP, RUN after the member", sentence + "           RUN.\n",
         "           .\n           DISPLAY \"IN\"\n           STOP\n", {"\"IN\""}},
        {"a sentence's period and STOP with a comment, RUN after the member", sentence + "           RUN.\n",
         "           .\n           STOP\n      * AFTER\n", {"AFTER"}},
        {"a sentence's period and EXIT, PROGRAM after the member", sentence + "           PROGRAM.\n",
         "           .\n           DISPLAY \"IN\"\n           EXIT\n", {"\"IN\""}},
        {"a sentence's period and GO, TO after the member", sentence + "           TO P-1.\n",
         "           .\n           DISPLAY \"IN\"\n           GO\n", {"\"IN\""}},
        {"a sentence's period and STOP RUN, the period after the member", sentence + "           .\n",
         "           .\n           DISPLAY \"IN\"\n           STOP RUN\n", {"\"IN\""}},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectMemberInItsOwnFile(scratch, c.program, c.member, c.memberWords);
        // The member's comment comes out in front of its period, as in its source.
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"KTEXT.cpy", c.member}});
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies), "");
        const std::string member = vemlo_test::ReadFileBytes(dirs.copies / "KTEXT.cpy");
        if (c.member.find("PERIOD") != std::string::npos) {
            EXPECT_LT(member.find("PERIOD"), member.find('.')) << member;
        }
    }
}

// A member that holds a paragraph's period by way of a member it copies
// first, whose text goes on after the period: printed through the
// templates, each file holds its own text, and the program reads back to
// an equal tree, also with a syntax error after the members or with
// REPLACING.
TEST(PrintRoundTrip, ANestedMemberThatHoldsAParagraphsPeriodIsWrittenToItsOwnFile) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n"
                             "           STOP RUN.\n       P-1\n";
    const std::string inner = "      * INNER\n           .\n           DISPLAY \"K2\".\n";
    const std::string plain = "           COPY KTEXT.\n", replacing = "           COPY KTEXT REPLACING ==K2== BY ==K3==.\n";
    for (const std::string& program : {head + plain + "           STOP RUN.\n",
                                      head + plain + "           END-IF.\n           STOP RUN.\n",
                                      head + replacing + "           STOP RUN.\n"}) {
        SCOPED_TRACE(program);
        const vemlo_test::TempDir scratch;
        const CaseFolders dirs(scratch, {{"T.cbl", program}, {"KTEXT.cpy", "           COPY KTWO.\n"},
                                         {"KTWO.cpy", inner}});
        std::string messages;
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies, &messages), "");
        EXPECT_EQ(messages, "");
        EXPECT_EQ(vemlo_test::ReadFileBytes(dirs.copies / "KTEXT.cpy").find("DISPLAY"), std::string::npos);
        const std::string two = vemlo_test::ReadFileBytes(dirs.copies / "KTWO.cpy");
        EXPECT_NE(two.find("DISPLAY"), std::string::npos) << two;
        EXPECT_LT(two.find("INNER"), two.find('.')) << two;
        EXPECT_EQ(vemlo_test::ReadFileBytes(dirs.out / "T.cbl").find("DISPLAY"), std::string::npos);
    }
}

// The words of a text with each run of blanks and line ends made one blank,
// and none at either end.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A case of a program and its members (name without suffix, text), read
// under `lang`.
struct ProgramCase {
    const char* what;
    std::string program;
    std::vector<std::pair<std::string, std::string>> members;
    const char* lang = "-lang=ansi85";
};

// A program and its members printed through the templates: it reads back
// to an equal tree with no message, and each member's file holds the
// member's words. Gives the printed program.
std::string ExpectMembersInTheirOwnFiles(const std::string& program,
                                         const std::vector<std::pair<std::string, std::string>>& members,
                                         const char* lang = "-lang=ansi85") {
    const vemlo_test::TempDir scratch;
    const CaseFolders dirs(scratch, {{"T.cbl", program}});
    for (const auto& [name, text] : members) std::ofstream(dirs.in / (name + ".cpy"), std::ios::binary) << text;
    std::string messages;
    EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies, &messages, nullptr, nullptr, lang), "");
    EXPECT_EQ(messages, "");
    for (const auto& [name, text] : members)
        EXPECT_EQ(Squeezed(vemlo_test::ReadFileBytes(dirs.copies / (name + ".cpy"))), Squeezed(text)) << name;
    return vemlo_test::ReadFileBytes(dirs.out / "T.cbl");
}

// Members that end in a row where the tree has room for one end: the
// outer member's end node holds the inner ones' ends too. Printed through
// the templates, each inner member's output closes before the outer one's,
// without a message; each file holds its own words, and the program parses
// back to an equal tree. Also with three members, comments around the COPY
// statements, REPLACING, a syntax error in front and inside a statement.
TEST(PrintRoundTrip, MembersEndingInARowEachCloseTheirOwnOutputThroughTheTemplates) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                             "       WORKING-STORAGE SECTION.\n";
    const std::string procedure = "       PROCEDURE DIVISION.\n";
    const std::string entryEnd = "          A PIC 9.\n" + procedure + "           GOBACK.\n";
    const ProgramCase cases[] = {
        {"two members end after a level number", head + "       COPY KM.\n" + entryEnd,
         {{"KM", "           COPY KN.\n"}, {"KN", "       01\n"}}},
        {"three members end after a level number", head + "       COPY KM.\n" + entryEnd,
         {{"KM", "           COPY KN.\n"}, {"KN", "           COPY KO.\n"}, {"KO", "       01\n"}}},
        {"two members with comments first and last", head + "       COPY KM.\n" + entryEnd,
         {{"KM", "      * KM\n           COPY KN.\n      * KM LAST\n"}, {"KN", "      * KN\n       01\n      * KN LAST\n"}}},
        {"the outer member COPYed with REPLACING", head + "       COPY KM REPLACING ==B== BY ==C==.\n" + entryEnd,
         {{"KM", "           COPY KN.\n"}, {"KN", "       01\n"}}},
        {"a syntax error in front", head + "       01 HV PIC X(20).\n           .\n       COPY KM.\n" + entryEnd,
         {{"KM", "           COPY KN.\n"}, {"KN", "       01\n"}}},
        {"two members end inside IF",
         head + "       01 A PIC 9.\n" + procedure + "           IF A = 1\n           COPY KM.\n           ELSE\n"
                "             STOP RUN.\n           GOBACK.\n",
         {{"KM", "           COPY KN.\n"}, {"KN", "           MOVE 1 TO A\n"}}},
        // A replacing text that holds its match again: the member's words
        // read again under the printed statement are replaced as they were.
        {"a member under a REPLACE whose replacing text holds its match",
         head + "       01 A PIC 9.\n       01 B PIC 9.\n" + procedure +
             "           REPLACE ==A== BY ==A B==.\n           COPY KM.\n           GOBACK.\n",
         {{"KM", "           DISPLAY A B.\n"}}},
        {"a member COPYed with REPLACING whose replacing text holds its match",
         head + "       01 A PIC 9.\n       01 B PIC 9.\n" + procedure +
             "           COPY KM REPLACING ==A== BY ==A B==.\n           GOBACK.\n",
         {{"KM", "           DISPLAY A B.\n"}}},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectMembersInTheirOwnFiles(c.program, c.members);
    }
}

// The configuration section's paragraphs where members hold them or follow
// them: SPECIAL-NAMES with no clause ends at the period after its name,
// whatever its COPY slot holds (a COPY statement of a member of no word or
// of none found, or the end of the member that holds the paragraph), so no
// further period prints in front of the next division's header. Members
// read as text inside a member whose begin node stands behind their text
// (in the section's COPY slot) each go to their own file at their level.
TEST(PrintRoundTrip, MembersAroundTheConfigurationSectionsParagraphsReadBackThroughTheTemplates) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
                             "       CONFIGURATION SECTION.\n";
    const std::string rest = "       DATA DIVISION.\n       PROCEDURE DIVISION.\n           GOBACK.\n";
    const ProgramCase cases[] = {
        {"a member of SPECIAL-NAMES alone", head + "       COPY KO.\n" + rest, {{"KO", "       SPECIAL-NAMES.\n"}}},
        {"an empty member after SPECIAL-NAMES", head + "       SPECIAL-NAMES.\n       COPY KE.\n" + rest,
         {{"KE", ""}}},
        {"a member of a comment after SPECIAL-NAMES", head + "       SPECIAL-NAMES.\n       COPY KC.\n" + rest,
         {{"KC", "      * NOTE\n"}}},
        {"a member not found after SPECIAL-NAMES", head + "       SPECIAL-NAMES.\n       COPY KX.\n" + rest, {}},
        {"SPECIAL-NAMES after SOURCE-COMPUTER in one member", head + "       COPY KH.\n" + rest,
         {{"KH", "       SOURCE-COMPUTER. X.\n       SPECIAL-NAMES.\n"}}},
        {"three members, the outer one COPYed with REPLACING",
         head + "       COPY KM REPLACING ==KR== BY ==SYSOUT==.\n" + rest,
         {{"KM", "               COPY KN.\n"},
          {"KN", "           COPY KO REPLACING ==KQ== BY ==KR==.\n"},
          {"KO", "       SPECIAL-NAMES.\n"}}},
        {"the same before the procedure division",
         head + "       COPY KM REPLACING ==KR== BY ==SYSOUT==.\n       PROCEDURE DIVISION.\n           GOBACK.\n",
         {{"KM", "               COPY KN.\n"},
          {"KN", "           COPY KO REPLACING ==KQ== BY ==KR==.\n"},
          {"KO", "       SPECIAL-NAMES.\n"}}},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string printed = ExpectMembersInTheirOwnFiles(c.program, c.members);
        EXPECT_EQ(printed.find(". ."), std::string::npos) << printed;
    }
}

// A member behind a statement's leading word that holds the statement's
// next words and its argument (GO, then a member holding TO P9): printed
// through the templates, its file keeps every word of it, the argument's
// too, and the period where it stood. One that holds the next word alone,
// the argument after it (EXIT, a member holding PERFORM, then CYCLE),
// keeps that word and no more, also where COPY ... REPLACING put the word
// in (its file is written as its source, which the argument printed in it
// would have been lost from). One that ends the last statement of an
// in-line PERFORM (EXIT, a member holding PERFORM CYCLE) leaves END-PERFORM,
// which the block's template writes, to the including file. Under
// -old-copy, the words passed over go back into the member's file, among
// its comments as it has them.
TEST(PrintRoundTrip, AMemberBehindALeadingWordKeepsTheArgumentItHoldsThroughTheTemplates) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n"
                             "       P1.\n";
    const std::string tail = "       P9.\n           STOP RUN.\n";
    const ProgramCase cases[] = {
        {"TO and the label, the period in the member", head + "           GO\n           COPY KM.\n" + tail,
         {{"KM", "               TO P9.\n"}}},
        {"TO and the label, the period after the COPY statement",
         head + "           GO\n           COPY KM.\n           .\n" + tail, {{"KM", "               TO P9\n"}}},
        {"TO and the label, under a REPLACE statement that matches none of them",
         head + "           REPLACE ==END-IF== BY ==END-IF==.\n           GO COPY KM.\n           .\n" + tail,
         {{"KM", "               TO P9\n"}}},
        {"RUN behind STOP", head + "           STOP\n           COPY KM.\n" + tail, {{"KM", "               RUN.\n"}}},
        // Under -old-copy the parse passes over the member's words up to
        // the period: they go back in front of the sentence's period.
        {"TO and the label passed over under -old-copy", head + "           GO\n           COPY KM.\n" + tail,
         {{"KM", "               TO P9.\n"}}, "-old-copy"},
        // The member's words passed over print among its comments, in the
        // order the member has them.
        {"a data entry's words between comments passed over under -old-copy",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       77  COPY KM.   VALUE 3543.\n       PROCEDURE DIVISION.\n"
         "           STOP RUN.\n",
         {{"KM", "      *HEADER KM\n           RCD-7 PIC 9(5)\n      *END KM\n"}}, "-old-copy"},
        {"PERFORM behind EXIT, CYCLE after the member",
         head + "           PERFORM UNTIL 1 = 1 EXIT\n           COPY KM.\n           CYCLE END-PERFORM.\n" + tail,
         {{"KM", "               PERFORM\n"}}, "-lang=mf"},
        {"PERFORM put in by REPLACING behind EXIT, CYCLE after the member",
         head + "           PERFORM UNTIL 1 = 1 EXIT\n           COPY KM REPLACING ==RX== BY ==PERFORM==.\n"
                "           CYCLE END-PERFORM.\n" + tail,
         {{"KM", "               RX\n"}}, "-lang=mf"},
        {"PERFORM CYCLE behind EXIT, END-PERFORM after the member",
         head + "           PERFORM UNTIL 1 = 1 EXIT\n           COPY KM.\n           END-PERFORM.\n" + tail,
         {{"KM", "               PERFORM CYCLE\n"}}, "-lang=mf"},
        {"PERFORM put in by REPLACING behind EXIT, CYCLE and END-PERFORM after it",
         head + "           PERFORM UNTIL 1 = 1 EXIT\n           COPY KM REPLACING ==RX== BY ==PERFORM==.\n"
                "           END-PERFORM.\n" + tail,
         {{"KM", "               RX CYCLE\n"}}, "-lang=mf"},
        {"RUN put in by REPLACING behind STOP, END-PERFORM after the member",
         head + "           PERFORM UNTIL 1 = 1 STOP\n           COPY KM REPLACING ==RX== BY ==RUN==.\n"
                "           END-PERFORM.\n" + tail,
         {{"KM", "               RX\n"}}, "-lang=mf"},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectMembersInTheirOwnFiles(c.program, c.members, c.lang);
    }
}

// A member that ends inside a statement, with a member nested in it that
// is printed as the text it is (its COPY statement inside a statement) and
// ends right there too: the two ends stand in a row in front of the
// including file's next word. Printed through the templates, the outer
// member's output closes at the inner end's heels, so that the word the
// template writes next (END-PERFORM, RUN) goes to the including file; the
// program reads back to an equal tree.
TEST(PrintRoundTrip, AMemberEndingWithANestedMemberPrintedAsTextLeavesTheNextWordToTheIncludingFile) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01  A PIC X(8).\n", "P1");
    struct Case {
        const char* name;
        std::string program;
        const char* outer;  // KM.cpy
        const char* inner;  // KN.cpy
        const char* next;   // the including file's word after the ends
        const char* lang;
    } const cases[] = {
        {"an in-line PERFORM's last statement, END-PERFORM after the members",
         head + "           PERFORM UNTIL A = 1 EXIT\n               COPY KM.\n           END-PERFORM\n"
                "           STOP RUN.\n",
         "           PERFORM\n           COPY KN.\n", "           CYCLE\n", "END-PERFORM", "-lang=mf"},
        // The nested member's text counts as printed into the outer
        // member's file, which then holds the text printed: its source,
        // which COPYs the nested member, would not read back.
        {"the same, PERFORM put in by the outer COPY statement's REPLACING",
         head + "           PERFORM UNTIL A = 1 EXIT\n               COPY KM REPLACING ==RX== BY ==PERFORM==.\n"
                "           END-PERFORM\n           STOP RUN.\n",
         "           RX\n           COPY KN.\n", "           CYCLE\n", "END-PERFORM", "-lang=mf"},
        {"STOP in the nested member, RUN after the members",
         head + "           COPY KM.\n           RUN.\n", "           MOVE A TO\n           COPY KN.\n",
         "           A\n           STOP\n", "RUN", "-lang=vsii"},
        {"the nested member in a DISPLAY's screen phrases",
         head + "           COPY KM.\n           RUN.\n", "           DISPLAY A \"Z\"\n           COPY KN.\n",
         "           LOW\n           STOP\n", "RUN", "-lang=acu"},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"KM.cpy", c.outer}, {"KN.cpy", c.inner}});
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies, nullptr, nullptr, nullptr, c.lang), "");
        EXPECT_NE(vemlo_test::ReadFileBytes(dirs.out / "T.cbl").find(c.next), std::string::npos);
        EXPECT_EQ(vemlo_test::ReadFileBytes(dirs.copies / "KM.cpy").find(c.next), std::string::npos);
    }
}

// The COPY statements of a text, each as its name, in the order of the
// text.
std::vector<std::string> CopyNames(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream in(text);
    for (std::string word, before; in >> word; before = word)
        if (before == "COPY") names.push_back(word.substr(0, word.find('.')));
    return names;
}

// COPY statements whose member was never opened (no such file, or nested
// past the limit), among members that end behind the first word of STOP
// RUN, GOBACK or EXIT PROGRAM, nested in one another (the nested member may
// end the statement in front of STOP, whose end stands in front of STOP),
// and in DECLARATIVES:
// where the parse reads the statement as text (no place in the tree for its
// node). Printed through the templates, every COPY statement of the source
// stands in the printed files as it was (REPLACING and all), each member
// found is written to its own file, and the program reads back to an equal
// tree with the same messages, none lost and none new.
TEST(PrintRoundTrip, CopyStatementsReadAsTextKeepTheirPlaceThroughTheTemplates) {
    DovInstallGrammar();
    const std::string id = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n";
    const std::string data = "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01 A PIC X.\n";
    const std::string proc = "       PROCEDURE DIVISION.\n";
    const std::string file = "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                             "           SELECT F ASSIGN TO \"F\".\n       DATA DIVISION.\n       FILE SECTION.\n"
                             "       FD  F.\n       01  R PIC X(80).\n";
    const ProgramCase cases[] = {
        // Members never opened.
        {"a missing member after PROGRAM-ID", id + "       COPY NOSUCH.\n" + proc + "           STOP RUN.\n", {}},
        {"a missing member with REPLACING after PROGRAM-ID, comments around",
         id + "      * BEFORE\n       COPY NOSUCH REPLACING ==A== BY ==B==.\n      * AFTER\n" + data + proc +
             "           STOP RUN.\n",
         {}},
        {"a missing member at the head of a member after PROGRAM-ID",
         id + "       COPY KM.\n" + proc + "           STOP RUN.\n",
         {{"KM", "       COPY NOSUCH.\n       ENVIRONMENT DIVISION.\n"}}},
        {"a missing member in the configuration section's member",
         id + "       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       COPY KM.\n" + proc +
             "           STOP RUN.\n",
         {{"KM", "       COPY NOSUCH.\n       SOURCE-COMPUTER. X1.\n"}}},
        {"a missing member between data entries", id + data + "       COPY NOSUCH REPLACING ==A== BY ==B==.\n"
                                                        "       01 C PIC X.\n" + proc + "           STOP RUN.\n",
         {}},
        {"a missing member between sentences", id + data + proc + "           DISPLAY A.\n"
                                                    "           COPY NOSUCH.\n           STOP RUN.\n",
         {}},
        {"a member that copies itself, nested past the limit", id + proc + "           COPY KM.\n           STOP RUN.\n",
         {{"KM", "           DISPLAY 1\n           COPY KM.\n"}}},
        // Members around STOP RUN, GOBACK and EXIT PROGRAM.
        {"a member that holds STOP RUN, copied by a member", id + proc + "           COPY KM.\n",
         {{"KM", "           DISPLAY 1\n           COPY KN.\n"}, {"KN", "           STOP RUN.\n"}}},
        {"a nested member that ends behind STOP", id + proc + "           DISPLAY 1\n           COPY KM.\n"
                                                      "                RUN.\n",
         {{"KM", "           DISPLAY 2\n           COPY KN.\n"}, {"KN", "           STOP\n"}}},
        {"two members nested in a member that ends behind STOP", id + proc + "           COPY KM.\n           RUN.\n",
         {{"KM", "           DISPLAY 1\n           COPY KN.\n"}, {"KN", "           COPY KO.\n"}, {"KO", "           STOP\n"}}},
        {"a member that ends behind STOP after a nested member that ends EXIT SECTION",
         id + proc + "       P1.\n           DISPLAY 1\n           COPY KM.\n           RUN.\n",
         {{"KM", "           EXIT\n           COPY KN.\n           STOP\n"}, {"KN", "           SECTION\n"}}},
        {"the same with GO TO P2, a comment first in the nested member",
         id + proc + "       P1.\n           DISPLAY 1\n           COPY KM.\n           RUN.\n       P2.\n"
                     "           EXIT.\n",
         {{"KM", "           GO\n           COPY KN.\n           STOP\n"}, {"KN", "      * NOTE\n           TO P2\n"}}},
        {"a member of STOP, comment first, after a sentence", id + proc + "           DISPLAY 1.\n           COPY KM.\n"
                                                                  "               RUN.\n",
         {{"KM", "      * THE MEMBER\n           STOP\n"}}},
        {"a member that holds EXIT PROGRAM, copied by a member, GOBACK after",
         id + proc + "           COPY KM.\n           GOBACK.\n",
         {{"KM", "           DISPLAY 1\n           COPY KN.\n"}, {"KN", "           EXIT PROGRAM.\n"}}},
        // Members of no word between the two words of a statement.
        {"an empty member between STOP and RUN", id + proc + "       P1.\n           DISPLAY 1.\n           STOP\n"
                                                     "           COPY KM.\n               RUN.\n",
         {{"KM", ""}}},
        {"a member of a comment between STOP and RUN", id + proc + "       P1.\n           STOP\n"
                                                           "           COPY KM.\n               RUN.\n",
         {{"KM", "      * NOTE\n"}}},
        {"an empty member between EXIT and PROGRAM", id + proc + "       P1.\n           EXIT\n"
                                                         "           COPY KM.\n               PROGRAM.\n",
         {{"KM", ""}}},
        {"an empty member between GO and TO", id + proc + "       P1.\n           GO\n           COPY KM.\n"
                                                  "               TO P2.\n       P2.\n           STOP RUN.\n",
         {{"KM", ""}}},
        // Members of words that go on with the statement behind its
        // leading words.
        {"a member that holds RUN behind STOP", id + proc + "       P1.\n           DISPLAY 1\n           STOP\n"
                                                 "           COPY KM.\n       P2.\n           DISPLAY 2.\n",
         {{"KM", "               RUN.\n"}}},
        {"a member that holds RUN and a paragraph header behind STOP",
         id + proc + "       P1.\n           STOP\n           COPY KM.\n           DISPLAY 2.\n",
         {{"KM", "      * NOTE\n               RUN.\n       P2.\n"}}},
        {"a member that holds PROGRAM, a section and a paragraph behind EXIT",
         id + proc + "       S1 SECTION.\n       P1.\n           EXIT\n           COPY KM.\n"
                     "           DISPLAY 2\n           EXIT PROGRAM.\n",
         {{"KM", "               PROGRAM.\n       S2 SECTION.\n       P21.\n"}}},
        {"a member that begins with a member that holds RUN, behind STOP",
         id + proc + "       P1.\n           STOP\n           COPY KM.\n           DISPLAY 2.\n",
         {{"KM", "      * NOTE\n           COPY KN.\n"}, {"KN", "               RUN.\n       P2.\n"}}},
        // A member read as text that begins with a COPY statement whose
        // member the tree opens with a begin node: it opens first, the
        // inner member one level in.
        {"a member that begins with an empty member and ends behind EXIT",
         id + data + proc + "       P1.\n       COPY KM.\n               PROGRAM.\n",
         {{"KM", "       COPY KN.\n           MOVE 1 TO A.\n           EXIT\n"}, {"KN", ""}}},
        {"a member that begins with a member of words and ends behind EXIT",
         id + data + proc + "       P1.\n       COPY KM.\n               PROGRAM.\n",
         {{"KM", "       COPY KN.\n           MOVE 1 TO A.\n           EXIT\n"}, {"KN", "           DISPLAY 1\n"}}},
        {"a member of a member that holds DECLARATIVES and a section's header",
         id + file + proc + "           COPY KM.\n           DISPLAY \"E\".\n       END DECLARATIVES.\n"
                            "       MAIN SECTION.\n           STOP RUN.\n",
         {{"KM", "           COPY KN.\n"},
          {"KN", "      * MEMBER KN\n       DECLARATIVES.\n       D1 SECTION.\n"
                 "           USE AFTER ERROR PROCEDURE ON F.\n       D1-P.\n"}}},
        // DECLARATIVES.
        {"a member that holds a declarative section", id + file + proc + "       DECLARATIVES.\n       COPY KM.\n"
                                                          "       END DECLARATIVES.\n       MAIN SECTION.\n"
                                                          "           STOP RUN.\n",
         {{"KM", "       D1 SECTION.\n           USE AFTER ERROR PROCEDURE ON F.\n       D1-P.\n"
                 "           DISPLAY \"E\".\n"}}},
        {"a member that holds a declarative section's header", id + file + proc + "       DECLARATIVES.\n"
                                                                    "       COPY KM.\n"
                                                                    "           USE AFTER ERROR PROCEDURE ON F.\n"
                                                                    "       D1-P.\n           DISPLAY \"E\".\n"
                                                                    "       END DECLARATIVES.\n       MAIN SECTION.\n"
                                                                    "           STOP RUN.\n",
         {{"KM", "       D1 SECTION.\n"}}},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.what);
        const vemlo_test::TempDir scratch;
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}});
        std::vector<std::string> before = CopyNames(c.program);
        for (const auto& [name, text] : c.members) {
            std::ofstream(dirs.in / (name + ".cpy"), std::ios::binary) << text;
            for (const std::string& n : CopyNames(text)) before.push_back(n);
        }
        std::string messages, added, lost;
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies, &messages, &added, &lost), "");
        EXPECT_EQ(added, "");
        EXPECT_EQ(lost, "");
        std::vector<std::string> after = CopyNames(vemlo_test::ReadFileBytes(dirs.out / "T.cbl"));
        for (const auto& [name, text] : c.members) {
            EXPECT_TRUE(fs::exists(dirs.copies / (name + ".cpy"))) << name;
            for (const std::string& n : CopyNames(vemlo_test::ReadFileBytes(dirs.copies / (name + ".cpy"))))
                after.push_back(n);
        }
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << vemlo_test::ReadFileBytes(dirs.out / "T.cbl");
        const std::string main = vemlo_test::ReadFileBytes(dirs.out / "T.cbl");
        if (c.program.find("REPLACING") != std::string::npos) {
            EXPECT_NE(main.find("REPLACING ==A== BY ==B=="), std::string::npos) << main;
        }
    }
}

// An EXEC SQL INCLUDE the parse read as text (its member finishes a data
// entry a member began), with and without the period after
// END-EXEC: printed through the templates, the INCLUDE stays in the main
// file and its member in its own file, and the program reads back to an
// equal tree without a message.
TEST(PrintRoundTrip, AnSqlIncludeReadAsTextKeepsItsMemberInItsOwnFile) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                             "       WORKING-STORAGE SECTION.\n       01 A PIC 9.\n";
    const std::string procedure = "       PROCEDURE DIVISION.\n";
    const ProgramCase cases[] = {
        {"an entry a COPY begins and an INCLUDE finishes",
         head + "           COPY KM.\n           EXEC SQL INCLUDE KN END-EXEC.\n" + procedure + "           GOBACK.\n",
         {{"KM", "       01 F2\n"}, {"KN", "           PIC X(4).\n"}}},
        {"the same, no period after END-EXEC",
         head + "           COPY KM.\n           EXEC SQL INCLUDE KN END-EXEC\n" + procedure + "           GOBACK.\n",
         {{"KM", "       01 F2\n"}, {"KN", "           PIC X(4).\n"}}},
        {"the INCLUDE's member begins with an INCLUDE of an empty member",
         head + "           COPY KM.\n           EXEC SQL INCLUDE KN END-EXEC\n" + procedure + "           GOBACK.\n",
         {{"KM", "       01 F2\n"}, {"KN", "           EXEC SQL INCLUDE KE END-EXEC.\n           PIC X(4).\n"}, {"KE", ""}}},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(ExpectMembersInTheirOwnFiles(c.program, c.members).find("EXEC SQL INCLUDE KN END-EXEC"),
                  std::string::npos);
    }
    // An INCLUDE read as text whose member holds no word stays in the
    // text: the program reads back to an equal tree.
    const vemlo_test::TempDir scratch;
    const CaseFolders dirs(scratch, {{"T.cbl", "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n"
                                                "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n"
                                                "           EXEC SQL INCLUDE KN END-EXEC\n" + procedure +
                                                "           GOBACK.\n"}});
    for (const auto& [name, text] :
         std::vector<std::pair<std::string, std::string>>{
             {"KN", "           COPY KM.\n           EXEC SQL\n           INCLUDE KE\n           END-EXEC.\n"
                    "           PIC X(4).\n"},
             {"KM", "           COPY KO.\n"},
             {"KO", "       01 F1\n"},
             {"KE", ""}})
        std::ofstream(dirs.in / (name + ".cpy"), std::ios::binary) << text;
    EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies), "");
}

// A member whose COPY statement stands among the words of an EXEC SQL
// INCLUDE and whose end comes after END-EXEC (the member holds the rest of
// the include and an entry): its begin went into the include's words, and
// its end goes into the text with it, so that the tree holds no end
// without its begin. Printed through the templates, the program reads back
// to an equal tree without a message; printed from source, the program and
// the member come back byte for byte. So too when the member begins after
// INCLUDE or after the member name: the include is nested in the member
// that holds END-EXEC (or in a member that one copies).
TEST(PrintRoundTrip, AMemberBegunAmongTheWordsOfAnSqlIncludeLeavesNoEndOfItBehind) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                             "       WORKING-STORAGE SECTION.\n       01  A PIC X(8).\n";
    const std::string procedure = "       PROCEDURE DIVISION.\n       P1.\n           STOP RUN.\n";
    const std::string entry = "       01  B PIC X(8).\n";
    const struct {
        const char* what;
        std::string include, member;
        std::string nested = "";  // KNEST.cpy, copied by the member
    } cases[] = {
        {"the member holds INCLUDE and the rest", "           EXEC SQL COPY KTEXT.\n",
         "           INCLUDE KI END-EXEC.\n" + entry},
        {"the member holds SQL and the rest", "           EXEC COPY KTEXT.\n",
         "           SQL INCLUDE KI END-EXEC.\n" + entry},
        {"the member ends right after the include's period", "           EXEC SQL COPY KTEXT.\n",
         "           INCLUDE KI END-EXEC.\n"},
        {"the member, after the name, holds END-EXEC and the rest", "           EXEC SQL INCLUDE KI COPY KTEXT.\n",
         "           END-EXEC.\n" + entry},
        {"the member, after the name, holds END-EXEC alone", "           EXEC SQL INCLUDE KI COPY KTEXT.\n",
         "           END-EXEC\n"},
        {"the member, after INCLUDE, holds the name and the rest", "           EXEC SQL INCLUDE COPY KTEXT.\n",
         "           KI END-EXEC.\n" + entry},
        {"END-EXEC in a member that the member copies", "           EXEC SQL INCLUDE KI COPY KTEXT.\n",
         "           COPY KNEST.\n" + entry, "           END-EXEC.\n       01  C PIC X(8).\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = head + c.include + procedure;
        const std::string included = "       01  H PIC X.\n";
        const CaseFolders dirs(scratch, {{"T.cbl", program}, {"KTEXT.cpy", c.member}, {"KI.cpy", included}});
        if (!c.nested.empty()) std::ofstream(dirs.in / "KNEST.cpy", std::ios::binary) << c.nested;
        ExpectQuietTemplatesRoundTrip(dirs);
        VString text;
        DovTokenList sourceMessages;
        const fs::path copies = scratch.Fresh("src-copies");
        EXPECT_EQ(PrintFromSource(dirs.in, "-lang=ansi85", copies, text, sourceMessages), 0);
        EXPECT_EQ(std::string(text.CStr()), program);
        EXPECT_EQ(vemlo_test::ReadFileBytes(copies / "KTEXT.cpy"), c.member);
        EXPECT_EQ(vemlo_test::ReadFileBytes(copies / "KI.cpy"), included);
        if (!c.nested.empty()) {
            EXPECT_EQ(vemlo_test::ReadFileBytes(copies / "KNEST.cpy"), c.nested);
        }
    }
}

// A member that holds a division, section or paragraph header, or parts
// its words, where the template writes those words and the header's
// period as text of its own: the header's words in the member, its period
// after the COPY statement; a member of no word between a header's words
// or in front of its period; a COPY statement between the two words of a
// keyword pair read as one token (INPUT-OUTPUT SECTION). Printed through the
// templates, the COPY statement stays in the main file, the member's file
// holds its words and no more, and the program parses back to an equal tree
// without a message; printed from source, both come back byte for byte.
TEST(PrintRoundTrip, AMemberThatHoldsOrPartsAHeaderIsWrittenToItsOwnFile) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n";
    const std::string data = "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01 A PIC X.\n";
    const std::string io = "       FILE-CONTROL.\n           SELECT F ASSIGN TO \"F\".\n       DATA DIVISION.\n"
                           "       FILE SECTION.\n       FD F.\n       01 R PIC X.\n";
    const std::string stop = "           STOP RUN.\n";
    const struct {
        const char* what;
        std::string program, member;
        const char* printed;  // the member's file, its blanks squeezed
        std::string nested = "";       // KREC.cpy, copied by the member
        const char* nestedPrinted = "";  // its file, its blanks squeezed
    } cases[] = {
        {"an empty member in front of the procedure division header's period",
         head + data + "       PROCEDURE DIVISION\n           COPY KTEXT.\n           .\n" + stop, "", ""},
        {"an empty member in front of a section header's period",
         head + data + "       PROCEDURE DIVISION.\n       MAIN SECTION\n           COPY KTEXT.\n           .\n"
                       "       P-1.\n" + stop,
         "", ""},
        {"an empty member between INPUT-OUTPUT and SECTION",
         head + "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT\n           COPY KTEXT.\n           SECTION.\n" + io +
             "       PROCEDURE DIVISION.\n" + stop,
         "", ""},
        {"a member of a comment between INPUT-OUTPUT and SECTION",
         head + "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT\n           COPY KTEXT.\n           SECTION.\n" + io +
             "       PROCEDURE DIVISION.\n" + stop,
         "      * NOTHING HERE\n", "* NOTHING HERE"},
        {"the procedure division header's words, its period after the member",
         head + data + "       COPY KTEXT.\n           .\n" + stop, "       PROCEDURE DIVISION\n", "PROCEDURE DIVISION"},
        {"a section header's words, its period after the member",
         head + data + "       PROCEDURE DIVISION.\n           COPY KTEXT.\n           .\n       P-1.\n" + stop,
         "       MAIN SECTION\n", "MAIN SECTION"},
        {"the last entry's period and the procedure division header's words",
         head + "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       01 A PIC X\n           COPY KTEXT.\n"
                "           .\n" + stop,
         "           .\n       PROCEDURE DIVISION\n", ". PROCEDURE DIVISION"},
        {"DIVISION and its period after IDENTIFICATION",
         "       IDENTIFICATION\n           COPY KTEXT.\n       PROGRAM-ID. T.\n" + data + "       PROCEDURE DIVISION.\n" +
             stop,
         "           DIVISION.\n", "DIVISION."},
        {"DIVISION alone after ENVIRONMENT",
         head + "       ENVIRONMENT\n           COPY KTEXT.\n           .\n       INPUT-OUTPUT SECTION.\n" + io +
             "       PROCEDURE DIVISION.\n" + stop,
         "           DIVISION\n", "DIVISION"},
        {"the last clause's period and DATA, DIVISION after the member",
         head + "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                "           SELECT F ASSIGN TO \"F\"\n           COPY KTEXT.\n           DIVISION.\n"
                "       FILE SECTION.\n       FD F.\n       01 R PIC X.\n       PROCEDURE DIVISION.\n" + stop,
         "           .\n       DATA\n", ". DATA"},
        {"the last clause, its period and DATA, the COPY statement in front of the clause",
         head + "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                "           SELECT OPTIONAL FILE-WITH-A-RATHER-LONG-NAME-X\n           COPY KTEXT.\n"
                "           DIVISION.\n       FILE SECTION.\n       FD FILE-WITH-A-RATHER-LONG-NAME-X.\n"
                "       01 R PIC X.\n       PROCEDURE DIVISION.\n" + stop,
         "           ASSIGN TO \"F\".\n       DATA\n", "ASSIGN TO \"F\". DATA"},
        {"SECTION and its period after a section name",
         head + data + "       PROCEDURE DIVISION.\n       MAIN COPY KTEXT.\n       P-1.\n" + stop, "           SECTION.\n",
         "SECTION."},
        {"a section header's words, copied with REPLACING",
         head + data + "       PROCEDURE DIVISION.\n           COPY KTEXT REPLACING ==MAIN== BY ==SECT1==.\n"
                       "           .\n       P-1.\n" + stop,
         "       MAIN SECTION\n", "MAIN SECTION"},
        // The members around the one that holds the words end with it.
        {"the procedure division header's words in a member copied by the member",
         head + data + "       COPY KTEXT.\n           .\n" + stop, "      * OUTER\n       COPY KREC.\n",
         "* OUTER COPY KREC.", "       PROCEDURE DIVISION\n", "PROCEDURE DIVISION"},
        {"the rest of the program's head in a member copied by the member",
         head + "       COPY KTEXT.\n           .\n" + stop,
         "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       COPY KREC.\n",
         "DATA DIVISION. WORKING-STORAGE SECTION. COPY KREC.", "       01 A PIC X.\n       PROCEDURE DIVISION\n",
         "01 A PIC X. PROCEDURE DIVISION"},
        {"SECTION in a member copied by the member after a section name",
         head + data + "       PROCEDURE DIVISION.\n       MAIN\n           COPY KTEXT.\n           .\n       P-1.\n" + stop,
         "       COPY KREC.\n", "COPY KREC.", "           SECTION\n", "SECTION"},
        {"an empty member copied by the member in front of the procedure division header's period",
         head + data + "       PROCEDURE DIVISION\n           COPY KTEXT.\n           .\n" + stop, "       COPY KREC.\n",
         "COPY KREC.", "", ""},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"KTEXT.cpy", c.member}, {"KREC.cpy", c.nested}});
        ExpectQuietTemplatesRoundTrip(dirs);
        const std::string mainText = vemlo_test::ReadFileBytes(dirs.out / "T.cbl");
        EXPECT_NE(mainText.find("COPY KTEXT"), std::string::npos) << mainText;
        EXPECT_EQ(Squeezed(vemlo_test::ReadFileBytes(dirs.copies / "KTEXT.cpy")), c.printed) << mainText;
        if (c.member.find("COPY KREC.") != std::string::npos) {
            EXPECT_EQ(Squeezed(vemlo_test::ReadFileBytes(dirs.copies / "KREC.cpy")), c.nestedPrinted) << mainText;
            continue;
        }
        ExpectBackFromSource(scratch, "-lang=ansi85", c.program, c.member);
    }
}

// Members whose begin goes into the text while the end of another member
// of the same level is still to be read: an empty member whose COPY
// statement stands before WORKING-STORAGE SECTION with no division header,
// then an empty member after a level number (the grammar folds the second
// begin first, as it looks ahead); a member that holds the environment
// division's header and an empty member, both before a member that begins
// with the CONFIGURATION SECTION header (folded as read). Each end goes
// with its own member's begin, not with the other's: printed through the
// templates the program parses back to an equal tree with no printer
// message, and printed from source it comes back byte for byte.
TEST(PrintRoundTrip, AFoldedMembersEndIsNotTakenForAnothersOfTheSameLevel) {
    DovInstallGrammar();
    const ProgramCase cases[] = {
        {"an empty member, then another after a level number",
         "       PROGRAM-ID.\n           T.\n       COPY KONE.\n       WORKING-STORAGE SECTION.\n       01\n"
         "       COPY KTWO.\n           X PICTURE 9.\n",
         {{"KONE", ""}, {"KTWO", ""}}},
        {"the same with a member of a blank line",
         "       PROGRAM-ID.\n           T.\n       COPY KONE.\n       WORKING-STORAGE SECTION.\n       01\n"
         "       COPY KTWO.\n           X PICTURE 9.\n",
         {{"KONE", ""}, {"KTWO", "\n"}}},
        {"a division header and an empty member before a member read as text",
         "       PROGRAM-ID.\n           T.\n           COPY KONE.\n           COPY KTWO.\n       COPY KREST.\n",
         {{"KONE", "       ENVIRONMENT DIVISION.\n"},
          {"KTWO", ""},
          {"KREST", "       CONFIGURATION SECTION.\n       SOURCE-COMPUTER.\n           XXX.\n       DATA DIVISION.\n"
                    "       WORKING-STORAGE SECTION.\n       01 A PIC X.\n       PROCEDURE DIVISION.\n"
                    "           STOP RUN.\n"}}},
        // The two ends are of one file and one level: only the member's
        // own begin tells them apart.
        {"one empty member copied twice, the second time after a level number",
         "       PROGRAM-ID.\n           T.\n       COPY KONE.\n       WORKING-STORAGE SECTION.\n       01\n"
         "       COPY KONE.\n           X PICTURE 9.\n",
         {{"KONE", ""}}},
        {"a member of the data division header read as text, then an empty member",
         "       PROGRAM-ID. T.\n           COPY KONE.\n       COPY KTWO.\n",
         {{"KONE", "       DATA DIVISION.\n"}, {"KTWO", ""}}},
        // The outer member's text goes into the including file's text (its
        // begin is folded into an entry's clause); the members it copies
        // keep their markers, and each is written to its own file once.
        {"a member that goes on with the procedure division header and copies a member",
         "       PROGRAM-ID. T.\n       DATA DIVISION.\n       FILE SECTION.\n       FD  F.\n"
         "       01  R PIC X(9) VALUE\n           COPY KONE.\n",
         {{"KONE", "           \"T\".\n       PROCEDURE DIVISION.\n       COPY KTWO.\n"},
          {"KTWO", "       S1 SECTION.\n"}}},
        {"an entry's last clause in a member that copies a member that copies an empty member",
         "       PROGRAM-ID. T.\n       WORKING-STORAGE SECTION.\n"
         "           02 E PIC X(132) OCCURS 10 TIMES\n           COPY KONE.\n",
         {{"KONE", "               INDEXED BY I.\n           COPY KTWO.\n"},
          {"KTWO", "               COPY KTHREE.\n"},
          {"KTHREE", ""}}},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}});
        for (const auto& [name, text] : c.members) std::ofstream(dirs.in / (name + ".cpy"), std::ios::binary) << text;
        ExpectQuietTemplatesRoundTrip(dirs);
        VString text;
        DovTokenList printed;
        EXPECT_EQ(PrintFromSource(dirs.in, "-lang=ansi85", scratch.Fresh("from-source"), text, printed), 0);
        EXPECT_EQ(std::string(text.CStr()), c.program);
        EXPECT_EQ(vemlo_test::Texts(printed), "");
    }
}

// A keyword pair whose words a member's end or a COPY statement parts, in
// the text of a syntax error: each word is an item of the text once, so
// printed through the templates the member's file holds its own word and
// the main file the other.
TEST(PrintRoundTrip, AKeywordPairPartedByAMemberInAnErrorsTextPrintsEachWordInItsFile) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01 A PIC 9.\n");
    const struct {
        const char* what;
        std::string program, member, memberWord, mainWord;
    } cases[] = {
        {"the pair's first word in the member",
         head + "           IF A = 1 REDEFINES\n           COPY KTEXT.\n              SENTENCE\n           END-IF.\n"
                "           STOP RUN.\n",
         "              NEXT\n", "NEXT", "SENTENCE"},
        {"the pair's second word in the member",
         head + "           IF A = 1 REDEFINES NEXT\n           COPY KTEXT.\n           END-IF.\n"
                "           STOP RUN.\n",
         "              SENTENCE\n", "SENTENCE", "NEXT"},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"KTEXT.cpy", c.member}});
        std::string messages, again;
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies, &messages, &again), "");
        const std::string main = vemlo_test::ReadFileBytes(dirs.out / "T.cbl");
        const std::string member = vemlo_test::ReadFileBytes(dirs.copies / "KTEXT.cpy");
        EXPECT_NE(member.find(c.memberWord), std::string::npos) << member;
        EXPECT_EQ(member.find(c.mainWord), std::string::npos) << member;
        EXPECT_NE(main.find(c.mainWord), std::string::npos) << main;
        EXPECT_EQ(main.find(c.memberWord), std::string::npos) << main;
    }
}

// A REPLACE statement whose match spans a COPY statement in a sentence
// kept as text: the words it replaced in front of the statement stand
// there as blanks, and its replacement behind the member. Printed through
// the templates, the replaced words print in front of the COPY statement
// and the words behind it as the source has them, so that the text read
// again matches across the statement as it did; the program parses back
// to an equal tree without a new message.
TEST(PrintRoundTrip, AReplacedTextAcrossACopyStatementInAnErrorsTextMatchesAgain) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01 A PIC 9.\n       01 B PIC 9.\n");
    const struct {
        const char* what;
        std::string program, member;
    } cases[] = {
        {"two words replaced by themselves, a member of a comment between them",
         head + "           REPLACE ==GIVING B== BY ==GIVING B==.\n       P1.\n"
                "           REDEFINES DIVIDE A INTO B GIVING COPY KTEXT. B REMAINDER B\n           MOVE 1 TO A.\n"
                "           STOP RUN.\n",
         "      * MEMBER TEXT\n"},
        {"two words replaced by others, a member of a comment between them",
         head + "           REPLACE ==GIVING B== BY ==GIVING A==.\n       P1.\n"
                "           REDEFINES DIVIDE A INTO B GIVING COPY KTEXT. B REMAINDER B\n           MOVE 1 TO A.\n"
                "           STOP RUN.\n",
         "      * MEMBER TEXT\n"},
        {"two words replaced by themselves, an empty member between them",
         head + "           REPLACE ==TO B== BY ==TO B==.\n       P1.\n"
                "           REDEFINES MOVE 1 TO\n           COPY KTEXT.\n           B MOVE 1 TO A.\n"
                "           STOP RUN.\n",
         ""},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"KTEXT.cpy", c.member}});
        std::string messages, again;
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies, &messages, &again), "");
        EXPECT_EQ(again, "");
    }
}

// Sentences in error under a REPLACE statement, with members around them.
// A member whose COPY statement begins a sentence and whose first word is
// the error: the grammar, trying the ways the REPLACE statement in front of
// the paragraph opens, takes the statement's words into the text after its
// member's end was read; the end goes into the text with them, so that the
// tree holds no end without its begin. A member copied into a statement
// that holds a COPY statement of its own, printed in line: the replaced
// text of a sentence in error after it still prints as the source has it,
// so that the text read again is replaced again. In a member that COPY
// ... REPLACING changed, whose words print as its source has them, a word
// that a REPLACE statement's match of two words put in prints as itself,
// not as the text of the whole match, which the keyword printed in front
// of it would stand in front of twice. A match whose words go on to the
// next line prints as those lines have it, so that the text read again is
// replaced again and the words after it keep their place. A member whose
// COPY statement stands in an entry's error text and whose text holds no
// word, or begins with a comment, is written to its own file all the same,
// its output opened at its end or that comment; so too a member of no word
// whose COPY statement alone such a member holds, its end in front of the
// outer member's. Printed through the
// templates, each program parses back to an equal tree; the print gives
// no message, and the text read again none the program did not give.
TEST(PrintRoundTrip, ASentenceInErrorUnderAReplaceStatementNearMembersReadsBackTheSame) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01 A PIC 9.\n       01 B PIC 9.\n       01 D PIC 9.\n");
    // An entry whose OCCURS clause runs into a COPY statement: the words
    // from OCCURS on are the error's text.
    const std::string entry = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                              "       WORKING-STORAGE SECTION.\n       01 M PIC 9 OCCURS 2\n";
    const std::string tail = "       01 Z PIC X.\n       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const std::string idHead = "       IDENTIFICATION DIVISION.\n";
    const std::string idTail = "       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const struct {
        const char* what;
        std::string program, member, nested;
    } cases[] = {
        {"a member whose first word is the error begins the paragraph's first sentence",
         head + "           REPLACE ==TO B== BY ==TO A==.\n       P1.\n           COPY KTEXT. .\n"
                "           STOP RUN.\n",
         "           REDEFINES\n", ""},
        {"a member with a COPY statement copied into a statement, two words replaced after it",
         head + "           REPLACE ==GIVING D== BY ==GIVING B==.\n           MOVE\n           COPY KTEXT.\n"
                "           .\n           GIVING D\n",
         "           A TO B\n           COPY KNEST.\n", ""},
        {"the same, the member ending the sentence the statement stands in",
         head + "           REPLACE ==GIVING B== BY ==GIVING D==.\n           PERFORM UNTIL ( A OR B )\n"
                "           END-PERFORM\n           GO\n           COPY KTEXT.\n           GIVING B\n",
         "           DEPENDING A.\n           COPY KNEST.\n", "      * NESTED\n"},
        {"two words replaced in a statement of a member that COPY ... REPLACING changed",
         head + "           REPLACE ==FROM D== BY ==FROM A==.\n       P1.\n           REDEFINES.\n"
                "           COPY KTEXT REPLACING ==RX== BY ==D==.\n           INTO B.\n           STOP RUN.\n",
         "           SUBTRACT RX FROM D\n           DIVIDE B\n", ""},
        {"two words replaced, the match going on to the next line, a period after it",
         head + "           REPLACE ==GIVING D== BY ==GIVING B==.\n       P1.\n"
                "           REDEFINES DIVIDE A INTO B GIVING\n           D.\n           STOP RUN.\n",
         "", ""},
        {"two words replaced, the match going on to the next line, after members",
         head + "           REPLACE ==GIVING D== BY ==GIVING B==.\n           COPY KTEXT. X.\n"
                "           END-PERFORM COPY KNEST REPLACING ==R== BY ==D==.INTO A GIVING\n           D\n",
         "           MOVE\n", ""},
        {"a member of no word whose statement stands in an entry's error text",
         entry + "           COPY KTEXT. TIMES ZORKW.\n" + tail, "", ""},
        {"the same, the member a comment alone", entry + "           COPY KTEXT. TIMES ZORKW.\n" + tail,
         "      * ONLY A NOTE\n", ""},
        {"the same, the member a comment in front of its word", entry + "           COPY KTEXT. ZORKW.\n" + tail,
         "      * A NOTE\n           TIMES\n", ""},
        {"the same, the member holding only the COPY statement of a member of no word",
         entry + "           COPY KTEXT. TIMES ZORKW.\n" + tail, "           COPY KNEST.\n", ""},
        // An EXEC block the text leaves open behind a PERFORM: the words from
        // PERFORM on, the member's with them, are the error's text, which the
        // parser closes with an END-EXEC and a period of no text.
        {"a member whose end is the last item of an open EXEC block's error text",
         head + "           PERFORM UNTIL B = 2\n           EXEC CICS RETURN\n           COPY KTEXT.\n",
         "           MOVE A TO\n", ""},
        {"the same, a word behind the member's end",
         head + "           PERFORM UNTIL B = 2\n           EXEC CICS RETURN\n           COPY KTEXT.\n           D\n",
         "           MOVE A TO\n", ""},
        // Under a REPLACE statement that replaces the member's last words:
        // the blank between the words put in is the statement's, in the
        // program's file, and the member's output stays open up to its end.
        {"the same, a REPLACE statement putting in the member's last two words",
         head + "           REPLACE ==A TO== BY ==B TO==.\n           PERFORM UNTIL B = 2\n"
                "           EXEC CICS RETURN\n           COPY KTEXT.\n",
         "           MOVE A TO\n", ""},
        // The REPLACE statement in front of IDENTIFICATION DIVISION stands
        // as words in front of the header, where it prints.
        {"the same, the REPLACE statement in front of IDENTIFICATION DIVISION",
         "           REPLACE ==A TO== BY ==B TO==.\n" + head +
             "           PERFORM UNTIL B = 2\n           EXEC CICS RETURN\n           COPY KTEXT.\n",
         "           MOVE A TO\n", ""},
        // A member begun in the error's text that ends inside the statement
        // after it, in front of a keyword its template leaves out: the
        // keyword prints behind the member's end.
        {"a member begun in the error's text, ending in front of a keyword the statement's template leaves out",
         head + "           MOVE A TO NOT\n           COPY KTEXT.\n           RECORD\n           STOP RUN.\n",
         "           B.\n           DELETE D\n", ""},
        // A syntax error right after the IDENTIFICATION DIVISION header keeps
        // its words as text in front of PROGRAM-ID, with the members among them.
        {"a member holding the error in front of PROGRAM-ID", idHead + "       COPY KTEXT.\n" + idTail,
         "       BADWORD X.\n", ""},
        {"a member whose COPY statement stands among the words of the error in front of PROGRAM-ID",
         idHead + "       BADWORD COPY KTEXT.\n" + idTail, "       X.\n", ""},
        {"a member holding the error in front of PROGRAM-ID, a comment and a second error after it",
         idHead + "       COPY KTEXT.\n      * BETWEEN\n       BAD2 COPY KNEST.\n" + idTail, "       BADWORD X.\n",
         "       Y.\n"},
        // The same after PROGRAM-ID: the words are kept as text behind the
        // division's paragraphs.
        {"a member holding the error after PROGRAM-ID",
         idHead + "       PROGRAM-ID. T.\n       COPY KTEXT.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "       BADWORD X.\n", ""},
        {"a member whose COPY statement stands among the words of the error after PROGRAM-ID",
         idHead + "       PROGRAM-ID. T.\n       BADWORD COPY KTEXT.\n       PROCEDURE DIVISION.\n"
                  "           STOP RUN.\n",
         "       X.\n", ""},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"KTEXT.cpy", c.member}, {"KNEST.cpy", c.nested}});
        ExpectQuietTemplatesRoundTrip(dirs);
    }
}

// A member whose COPY statement begins the first sentence of a paragraph
// under a REPLACE statement, its words the start of a syntax error: the
// statement, the member's text and its end all stand in the error's text,
// one word to an item. Printed through the templates, the statement prints
// in place and the member's text goes to its own file (a member that holds
// only a COPY statement: each to its own), so that the text read again
// finds each member and gives the messages the program gave.
TEST(PrintRoundTrip, AMemberWithinASyntaxErrorsTextIsWrittenToItsOwnFile) {
    DovInstallGrammar();
    const std::string program = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n"
                                "           REPLACE ==Q== BY ==R==.\n       P1.\n           COPY KTEXT. .\n";
    const struct {
        const char* what;
        std::string member, nested;
    } cases[] = {
        {"a member of one word", "           REDEFINES\n", ""},
        {"a member of two words", "           REDEFINES\n           OCCURS\n", ""},
        {"a member of no word", "", ""},
        {"a member of a comment alone", "      * ONLY A NOTE\n", ""},
        {"a member holding only a COPY statement", "           COPY KNEST.\n", "           REDEFINES\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CaseFolders dirs(scratch, {{"T.cbl", program}, {"KTEXT.cpy", c.member}, {"KNEST.cpy", c.nested}});
        ExpectQuietTemplatesRoundTrip(dirs);
    }
}

// A paragraph written twice whose second copy the parse refuses: its words
// stand as text in front of the next paragraph's keywords, in that
// paragraph's list, and a member's end may stand among them (the member
// holds both headers, the program the name after them). Printed through the
// templates, those words print in front of the next paragraph, each in the
// file it was read from, so that the program reads back to an equal tree
// with the same messages.
TEST(PrintRoundTrip, AParagraphRefusedInFrontOfTheNextPrintsInFrontOfItThroughTheTemplates) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
                             "       CONFIGURATION SECTION.\n";
    const struct {
        const char* what;
        std::string program, member;
    } cases[] = {
        {"the headers in the member, the second one's name after it",
         head + "           COPY KTEXT.\n           X.\n       OBJECT-COMPUTER.\n           Y.\n",
         "       SOURCE-COMPUTER. SOURCE-COMPUTER.\n"},
        {"no IDENTIFICATION DIVISION header, the program's name on a line of its own",
         "       PROGRAM-ID.\n           T.\n           COPY KTEXT.\n           X.\n       OBJECT-COMPUTER.\n"
         "           X.\n",
         "       SOURCE-COMPUTER. SOURCE-COMPUTER.\n"},
        {"the object computer's paragraph twice, then special names",
         head + "           COPY KTEXT.\n           X.\n       SPECIAL-NAMES.\n           CONSOLE IS CNSL.\n",
         "       OBJECT-COMPUTER. Y. OBJECT-COMPUTER.\n"},
        {"the whole second paragraph in the member",
         head + "           COPY KTEXT.\n       OBJECT-COMPUTER.\n           Y.\n",
         "       SOURCE-COMPUTER. SOURCE-COMPUTER. X.\n"},
        {"no member",
         head + "       SOURCE-COMPUTER. SOURCE-COMPUTER.\n           X.\n       OBJECT-COMPUTER.\n           Y.\n",
         ""},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"KTEXT.cpy", c.member}});
        std::string messages, again, lost;
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies, &messages, &again, &lost), "");
        EXPECT_EQ(messages, "");
        EXPECT_EQ(again, "");
        EXPECT_EQ(lost, "");
    }
}

// A COPY statement that cannot be used (no BY after a text, its period past
// the margin) inside a statement: its words stand in front of the
// statement's next word. Printed through the templates, they print there,
// so that the text read again holds the same statement and its message.
TEST(PrintRoundTrip, AnUnusableCopyStatementInsideAStatementPrintsItsWords) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01 Y PIC X(5).\n       01 Z PIC X(5).\n", "P1");
    const struct {
        const char* what;
        std::string program;
    } cases[] = {
        {"a literal after the phrase, where a text and BY should follow",
         head + "           MOVE Z COPY KTEXT REPLACING ==RX== BY ==Y== \"LIT\" TO Z.\n           STOP RUN.\n"},
        {"the period past the margin, the next line's literal read as a text",
         head + "           MOVE FUNCTION REVERSE ( Z ) COPY KTEXT REPLACING ==RX== BY ==Y==.\n"
                "           \"LIT\" TO Z\n           STOP RUN.\n"},
        // Its words in front of a statement's first word, which follows them
        // apart, not glued to the last of them.
        {"a REPLACE statement a word stands in for its period, in front of a statement",
         head + "           DISPLAY Y.\n           REPLACE ==Y== BY ==Z== X\n           DISPLAY Y.\n"
                "           STOP RUN.\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"KTEXT.cpy", "           TO RX.\n           MOVE\n"}});
        std::string messages, again, lost;
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies, &messages, &again, &lost), "");
        EXPECT_EQ(again, "");
        EXPECT_EQ(lost, "");
    }
}

// A member of comments only (or of nothing) copied between the clauses of
// a SELECT entry, a file description or a data entry: its comments and its
// end stand in the text of the clause after it, so the COPY statement
// prints in front of that clause, where the source has it, not at the
// end of the entry. Printed through the templates, the program parses back
// to an equal tree without a message, and the member is written to its
// file.
TEST(PrintRoundTrip, AMemberOfCommentsOnlyBetweenTheClausesOfAnEntryPrintsWhereTheSourceHasIt) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n";
    const std::string proc = "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const std::string ws = "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n";
    const struct {
        const char* what;
        std::string program, member;
    } cases[] = {
        {"a data entry", head + ws + "       01  A PIC X\n           COPY KTEXT.\n           VALUE \"A\".\n" + proc,
         "      * ONLY A COMMENT\n"},
        {"a data entry, twice", head + ws + "       01  A PIC X\n           COPY KTEXT.\n           COPY KTEXT.\n"
                                            "           VALUE \"A\".\n" + proc,
         "      * ONLY A COMMENT\n"},
        {"a data entry, an empty member", head + ws + "       01  A PIC X\n           COPY KTEXT.\n"
                                                      "           VALUE \"A\".\n" + proc, ""},
        {"a SELECT entry and a file description",
         head + "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                "           SELECT F ASSIGN TO \"F\"\n           COPY KTEXT.\n           ORGANIZATION IS SEQUENTIAL.\n"
                "       DATA DIVISION.\n       FILE SECTION.\n       FD  F\n           COPY KTEXT.\n"
                "           LABEL RECORDS STANDARD.\n       01  R PIC X.\n" + proc,
         "      * ONLY A COMMENT\n"},
        // Each ALPHABET clause is an element of one list, ordered among the
        // paragraph's clauses.
        {"between two ALPHABET clauses of SPECIAL-NAMES",
         head + "       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SPECIAL-NAMES.\n"
                "           ALPHABET A1 IS NATIVE\n           COPY KTEXT.\n           ALPHABET A2 IS \"Q\" ALSO \"R\".\n" +
             proc,
         "      * ONLY A COMMENT\n"},
        {"between two ALPHABET clauses of SPECIAL-NAMES, an empty member",
         head + "       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SPECIAL-NAMES.\n"
                "           ALPHABET A1 IS NATIVE\n           COPY KTEXT.\n           ALPHABET A2 IS STANDARD-1.\n" +
             proc,
         ""},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"KTEXT.cpy", c.member}});
        ExpectQuietTemplatesRoundTrip(dirs);
        EXPECT_TRUE(fs::exists(dirs.copies / "KTEXT.cpy"));
        ExpectBackFromSource(scratch, "-lang=ansi85", c.program, c.member);
    }
}

// Lines that move positions (#FILE, #LINE) print through the templates as
// they stand, their first six columns included (a name that begins with
// '/', '*' or 'D' puts a comment mark in column 7), also in a member, which
// is written to its own file only. Printed from source, a file whose
// positions such a line moved is refused with a message: its text would be
// read from the wrong place. A #LINE line that gives the number the next
// line has anyway moves nothing, and the program comes back byte for byte.
TEST(PrintRoundTrip, PositionDirectivesPrintWholeAndMovedTextIsNeverTakenByPosition) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01 V1 PIC X.\n");
    const std::string tail = "           DISPLAY V1.\n           STOP RUN.\n";
    const struct {
        const char* name;
        std::string program;
        std::string member;  // KTEXT.cpy, copied by the program
        std::vector<std::string> lines;  // directive lines that print as they stand
        const char* moved;   // the file refused printed from source
    } cases[] = {
        {"absolute #FILE name and #LINE in the program",
         head + "#FILE /abs/ORIG.cbl\n#LINE 100\n" + tail, "", {"#FILE /abs/ORIG.cbl", "#LINE 100"}, "T.cbl"},
        {"names that begin with a comment or debugging mark",
         head + "#FILE *STAR.cbl\n" + tail + "#FILE DEBUG.cbl\n", "", {"#FILE *STAR.cbl", "#FILE DEBUG.cbl"}, "T.cbl"},
        {"#FILE and #LINE in a member",
         head + "           COPY KTEXT.\n" + tail, "      * MEMBER\n#FILE ORIG.cbl\n#LINE 8\n           DISPLAY V1.\n",
         {"#FILE ORIG.cbl", "#LINE 8"}, "KTEXT.cpy"},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
        std::ofstream(in / "T.cbl") << c.program;
        if (!c.member.empty()) std::ofstream(in / "KTEXT.cpy") << c.member;
        std::string messages;
        EXPECT_EQ(TemplatesRoundTrip(in, out, copies, &messages), "");
        EXPECT_EQ(messages, "");
        const std::string printed =
            vemlo_test::ReadFileBytes(c.member.empty() ? out / "T.cbl" : copies / "KTEXT.cpy");
        for (const std::string& line : c.lines) EXPECT_NE(printed.find("\n" + line + "\n"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Exit copylib"), std::string::npos) << printed;
        if (!c.member.empty()) {
            EXPECT_EQ(vemlo_test::ReadFileBytes(out / "T.cbl").find("#FILE"), std::string::npos);
        }

        VString text;
        DovTokenList printMessages;
        EXPECT_NE(PrintFromSource(in, "-lang=ansi85", scratch.Fresh("copies"), text, printMessages), 0);
        EXPECT_NE(vemlo_test::Texts(printMessages).find("SrcPrintText: positions in '" + (in / c.moved).string() +
                                                         "' were moved by #FILE or #LINE lines"),
                  std::string::npos)
            << vemlo_test::Texts(printMessages);
    }
    ExpectBackFromSource(scratch, "-lang=ansi85", head + "#LINE 8\n" + tail, "");
}

// A word the reading splits at an inner period, written across a
// continuation line, printed from source: the words after the period come
// back where the continuation line has them, the break and the indicator
// included.
TEST(PrintRoundTrip, AWordSplitAtAnInnerPeriodAcrossAContinuationLineComesBackByteForByte) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01 A PIC 9.\n");
    const struct {
        const char* what;
        std::string program;
    } cases[] = {
        {"the period ends a header's line, the next header on the continuation line",
         "       IDENTIFICATION DIVISION.\n      - PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"},
        {"the period ends a sentence's line, the next statement on the continuation line",
         head + "           DISPLAY A.\n      -    STOP RUN.\n"},
        {"the period begins the continuation line",
         head + "           DISPLAY A\n      -    .STOP RUN.\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectBackFromSource(scratch, "-lang=ansi85", c.program, "");
    }
}

// A copybook COPYed inside a sentence (after another statement, not at a
// sentence's start) is a statement of its own: printed from source the
// program comes back byte for byte, and so does the copybook in its own
// file: the line after the COPY is not joined onto it, the blanks after the
// COPY stay, the last line end stays, and the copybook's columns 73-80 stay
// in the copybook.
TEST(PrintRoundTrip, ACopybookCopiedInsideASentenceComesBackByteForByte) {
    DovInstallGrammar();
    const std::string head =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n       01  N PIC 9(4).\n       01  M PIC X.\n"
        "       PROCEDURE DIVISION.\n";
    struct Case {
        const char* name;
        std::string program;
        const char* copybook;  // KTEXT.cpy
    } const cases[] = {
        {"the next line stays on its own line",
         head + "           IF N = 0\n           COPY KTEXT.\n           STOP RUN.\n", "           MOVE 1 TO N.\n"},
        {"the blanks after the COPY stay",
         head + "           MOVE 1 TO N\n           COPY KTEXT.   MOVE 2 TO N\n           STOP RUN.\n",
         "           MOVE 'Y' TO M\n"},
        {"the last line end stays", head + "           MOVE 1 TO N\n           COPY KTEXT.\n",
         "           MOVE 'Y' TO M\n"},
        {"the copybook's columns 73-80 stay in the copybook", head + "           MOVE 1 TO N\n           COPY KTEXT.\n",
         "000100     MOVE 'Y' TO M                                                KTEXT4.2\n"},
        {"after a statement inside an IF",
         head + "           IF N = 0\n              MOVE 1 TO N\n           COPY KTEXT.\n              MOVE 2 TO N\n"
                "           END-IF\n           STOP RUN.\n",
         "      * SETS M\n           MOVE 'Y' TO M\n"},
        {"inside an EVALUATE WHEN",
         head + "           EVALUATE N\n           WHEN 0\n              MOVE 1 TO N\n           COPY KTEXT.\n"
                "           WHEN OTHER\n              MOVE 2 TO N\n           END-EVALUATE\n           STOP RUN.\n",
         "           MOVE 'Y' TO M\n"},
        {"twice in a row",
         head + "           MOVE 1 TO N\n           COPY KTEXT.\n           COPY KTEXT.\n           STOP RUN.\n",
         "           MOVE 'Y' TO M\n"},
        {"supplying the sentence's period", head + "           MOVE 1 TO N\n           COPY KTEXT.\n           STOP RUN.\n",
         "           MOVE 'Y' TO M.\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectBackFromSource(scratch, "-lang=vsii", c.program, c.copybook);
    }
}

// COPY statements whose members the parse read as their text (inside a
// statement, inside a syntax error, inside a broken data entry, EXEC SQL
// INCLUDE), printed from source: the program comes back byte for byte, the
// line after the COPY on its own line whatever its length, and each
// copybook in its own file, an empty one as an empty file.
TEST(PrintRoundTrip, MembersReadAsTextComeBackByteForByte) {
    DovInstallGrammar();
    const std::string head =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n       01  N PIC 9(4).\n"
        "       01  BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB PIC 9(4).\n";
    const std::string proc = "       PROCEDURE DIVISION.\n       P1.\n";
    struct Case {
        const char* name;
        std::string program;
        const char* copybook;  // KTEXT.cpy
        const char* lang = "-lang=ansi85";
    } const cases[] = {
        {"a long line after the member",
         head + proc + "           MOVE 1 TO\n           COPY KTEXT.\n"
                       "                                         BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB.\n"
                       "           STOP RUN.\n",
         "              N\n"},
        {"a member inside the tokens of a syntax error",
         head + proc + "           MOVE 1 TO TO\n           COPY KTEXT.\n           MOVE 2 TO N.\n           STOP RUN.\n",
         "              N\n"},
        {"the same member read as text twice",
         head + proc + "           MOVE 1 TO\n           COPY KTEXT.\n           .\n           MOVE 1 TO TO\n"
                       "           COPY KTEXT.\n           .\n           STOP RUN.\n",
         "              N\n"},
        {"an EXEC SQL INCLUDE read as text",
         head + proc + "           MOVE 1 TO\n           EXEC SQL INCLUDE KTEXT END-EXEC.\n           STOP RUN.\n",
         "              N\n", "-sql"},
        {"a member after a broken data entry",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       01 A PIC X PIC\n       COPY KTEXT.\n       01 D PIC 9.\n" +
             proc + "           STOP RUN.\n",
         "      * FIRST LINE\n      * SECOND LINE\n           PIC 9.\n       01 C PIC 9.\n"},
        {"an empty member as a sentence", head + proc + "           COPY KTEXT.\n           STOP RUN.\n", ""},
        {"an empty member inside a statement",
         head + proc + "           PERFORM\n           COPY KTEXT.\n              UNTIL N = 1\n"
                       "              MOVE 1 TO N\n           END-PERFORM.\n           STOP RUN.\n",
         ""},
        // The words REPLACE put in place of the member's last words are
        // items of the block's text, the blank between them one of the
        // REPLACE statement's: the member keeps its own words.
        {"a member ending in the words a REPLACE replaces, among the words of an EXEC block left open",
         "           REPLACE ==A TO== BY ==B TO==.\n       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n"
         "       PROCEDURE DIVISION.\n           PERFORM UNTIL B = 2\n           EXEC CICS RETURN\n"
         "           COPY KTEXT.\n",
         "           MOVE A TO\n", "-lang=vsii"},
        // Under -old-copy the parse passes over a member copied in the
        // middle of an entry, and the entry's rest, up to the period.
        {"a member copied in the middle of a file description, under -old-copy",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
         "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT SF ASSIGN TO \"X\".\n"
         "       DATA DIVISION.\n       FILE SECTION.\n       SD  SF                  COPY KTEXT.\n"
         "       01  SR PIC X(10).\n" + proc + "           STOP RUN.\n",
         "      * FIRST LINE\n           DATA RECORD SR.\n", "-old-copy"},
        {"a member copied in the middle of a statement, the sentence's rest behind it, under -old-copy",
         head + proc + "           ADD COPY KTEXT. TO N ON SIZE ERROR\n               DISPLAY \"X\".\n"
                       "           STOP RUN.\n",
         "              1\n", "-old-copy"},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectBackFromSource(scratch, c.lang, c.program, c.copybook);
        EXPECT_TRUE(fs::exists(fs::path(scratch.Path("copies")) / "KTEXT.cpy"));
    }
}

// A member one end of which the parse read into a syntax error's text, where
// it stands as a node among the error's words, while the other stands in
// the tree (at a sentence's start, or between two statements of a later
// sentence), printed from source: the program comes back byte for byte, and
// the copybook in its own file, also when it is copied once more after the
// error. Printed through the templates, the COPY statement among the error's
// words starts a line of its own, and the program reads back to an equal
// tree.
TEST(PrintRoundTrip, AMemberWithOneEndInASyntaxErrorComesBackByteForByte) {
    DovInstallGrammar();
    const std::string head =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n       01  N PIC 9(4).\n       PROCEDURE DIVISION.\n";
    struct Case {
        const char* name;
        std::string program;
        const char* copybook;  // KTEXT.cpy
    } const cases[] = {
        {"the begin at a sentence's start, the end in the error",
         head + "       P1.\n           COPY KTEXT.\n           MOVE 2 TO N\n           MOVE TO N.\n       P2.\n"
                "           MOVE 3 TO N\n           COPY KTEXT.\n           MOVE 4 TO N.\n           STOP RUN.\n",
         "           MOVE 1 TO N\n"},
        {"the begin in the error, the end at the next sentence's start",
         head + "       P1.\n           MOVE TO N\n           COPY KTEXT.\n       P2.\n           STOP RUN.\n",
         "           IF N = 1\n               MOVE 2 TO N\n           END-IF.\n"},
        {"the begin in the error, the end between two statements",
         head + "       P1.\n           MOVE TO N\n           COPY KTEXT.\n           MOVE 4 TO N.\n"
                "           STOP RUN.\n",
         "           IF N = 1\n               MOVE 2 TO N\n           END-IF.\n           MOVE 3 TO N\n"},
        // The words of an EXEC block the parser does not know are the
        // error's; the member ends in front of the block's END-EXEC, which
        // stays in the program.
        {"the begin among an EXEC CICS block's words, the end before its END-EXEC, copied twice",
         head + "       P1.\n           EXEC CICS GET COUNTER(C1)\n           COPY KTEXT.\n           END-EXEC.\n"
                "           EXEC CICS DEFINE COUNTER(C1)\n           COPY KTEXT.\n           END-EXEC.\n"
                "           STOP RUN.\n",
         "                POOL(P1)\n                VALUE(N)\n"},
        {"the same in an EXEC SQL block inside an IF statement",
         head + "       P1.\n           IF N = 1\n           EXEC SQL DROP TABLE IF EXISTS\n           COPY KTEXT.\n"
                "           END-EXEC\n           END-IF.\n           STOP RUN.\n",
         "                T1\n"},
        // Comments in front of the COPY statement among the error's words
        // come once, with the statement.
        {"comment lines in front of the COPY statement in the error",
         head + "       P1.\n           MOVE TO N\n      * NOTE ONE\n      * NOTE TWO\n           COPY KTEXT.\n"
                "           STOP RUN.\n",
         "           MOVE 3 TO N.\n"},
        {"a comment line in front of the COPY statement in an EXEC SQL block's error",
         head + "       P1.\n           EXEC SQL DROP TABLE IF EXISTS\n      * NOTE ONE\n           COPY KTEXT.\n"
                "           END-EXEC.\n           STOP RUN.\n",
         "                T1\n"},
    };
    const vemlo_test::TempDir scratch;
    const auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectBackFromSource(scratch, "-lang=vsii", c.program, c.copybook);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"KTEXT.cpy", c.copybook}});
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies), "");
        // No word of the program stands in front of a COPY statement on its line.
        const std::string printed = vemlo_test::ReadFileBytes(dirs.out / "T.cbl");
        for (std::size_t at = printed.find("COPY KTEXT"); at != std::string::npos;
             at = printed.find("COPY KTEXT", at + 1))
            EXPECT_EQ(printed.find_first_not_of(' ', printed.rfind('\n', at) + 1), at) << printed;
        for (const char* note : {"* NOTE ONE", "* NOTE TWO"})
            EXPECT_EQ(count(printed, note), count(c.program, note)) << printed;
    }
}

// Printed through the templates, a member that starts a statement and ends
// inside it is the statement's text: the program reads back to the same
// tree, the statement whole.
TEST(PrintRoundTrip, AMemberEndingInsideAStatementPrintsAsItsTextThroughTheTemplates) {
    DovInstallGrammar();
    const vemlo_test::TempDir scratch;
    const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
    std::ofstream(in / "T.cbl") << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                                   "       WORKING-STORAGE SECTION.\n       01  A PIC 9.\n       01  B PIC 9.\n"
                                   "       01  C PIC 9.\n       PROCEDURE DIVISION.\n       P1.\n"
                                   "           MOVE 1 TO A\n           COPY KCPY.\n               B GIVING C.\n"
                                   "           STOP RUN.\n";
    std::ofstream(in / "KCPY.cpy") << "           ADD A\n";
    EXPECT_EQ(TemplatesRoundTrip(in, out, copies), "");
    EXPECT_EQ(vemlo_test::ReadFileBytes(out / "T.cbl").find("COPY"), std::string::npos);
}

// Printed through the templates, a member nested at the start of a member
// the parse read as text (the outer one ends inside a statement) opens its
// own file, also when another member was written before it: the words of
// the outer COPY statement stand in front of the inner begin node, but the
// inner COPY statement stands in the outer member's text. No warning, and
// the program reads back to an equal tree. So too where the outer member is
// read as a clause's text and the inner one holds a third member's COPY
// statement alone: the inner member is written a level lower than its nodes
// give, and its end node, which holds the third member's end token too,
// closes the third member's output and then its own; or where the inner
// member, of no word, stands in a syntax error's text: its output opens in
// the output the outer member's text prints in, and a third member copied
// by the inner one opens inside the inner one's output.
TEST(PrintRoundTrip, AMemberNestedInAMemberReadAsTextOpensItsOwnFileAfterAnotherMember) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01 A PIC 9.\n       01 C PIC 9.\n", "P1");
    struct Case {
        const char* name;
        std::string program;
        std::string before, inner;  // KB.cpy (COPYed first), KI.cpy (nested in KO.cpy)
        std::string outer = "           COPY KI.\n           MOVE C\n";  // KO.cpy
        std::string deepest = "";                                        // KJ.cpy, where KI copies it
    } cases[] = {
        {"an empty member first, an empty nested member",
         head + "           COPY KB.\n           COPY KO. TO C\n           STOP RUN.\n", "", ""},
        {"a member of a statement first, a nested member of a statement",
         head + "           COPY KB.\n           COPY KO. TO C\n           STOP RUN.\n", "           DISPLAY A\n",
         "           ADD 1 TO C\n"},
        {"the same inside EVALUATE, a statement between the two",
         head + "           EVALUATE TRUE\n           WHEN ( A = 1 )\n           COPY KB.\n           DISPLAY A\n"
                "           COPY KO. TO C\n           END-EVALUATE\n           STOP RUN.\n",
         "", "           ADD 1 TO C\n"},
        {"a member of a clause's text, its nested member ending behind a level number with a third",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       01 M PIC 9.\n           88 M-Z VALUE COPY KO. TB.\n"
         "           05 TB-E PIC X(2).\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "", "       COPY KJ.\n", "           0.\n       COPY KI.\n", "       01\n"},
        {"a member of a clause's text, its nested member of no word in a syntax error's text",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
         "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT F1 ASSIGN\n"
         "           COPY KO. 'F2' IS\n       DATA DIVISION.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "", "", "           'F1'.\n           SELECT F2 ASSIGN\n           COPY KI.\n"},
        {"a member of a clause's text, its nested member holding a third member's COPY statement alone",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       01 M PIC COPY KO. TB-E PIC X(2).\n"
         "       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "", "           COPY KJ.\n", "           S9(4).\n       01\n           COPY KI.\n",
         "           TB.\n           05\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program},
                                         {"KB.cpy", c.before},
                                         {"KO.cpy", c.outer},
                                         {"KI.cpy", c.inner},
                                         {"KJ.cpy", c.deepest}});
        std::string messages;
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies, &messages), "");
        EXPECT_EQ(messages, "");
        EXPECT_TRUE(fs::exists(dirs.copies / "KI.cpy"));
        if (!c.deepest.empty()) {
            EXPECT_EQ(Squeezed(vemlo_test::ReadFileBytes(dirs.copies / "KJ.cpy")), Squeezed(c.deepest));
        }
    }
}

// Copybooks printed through the templates into their own files, and the
// program parsed again to an equal tree: a copybook that COPY ... REPLACING
// changed is written as its source, so that the REPLACING phrase printed
// with the statement gives the same text again (printed from the tree, 1 BY
// 5 and 5 BY 7 would make the 1 a 7), also when two COPY statements replace
// different text of it, and pseudo-text keeps its words as the source wrote
// them, 9(5) unparted; a copybook that ends inside a statement is closed
// where the including file's text goes on, so that the rest of the program
// does not land in it; a copybook copied twice, plain and with REPLACING or
// with two REPLACING phrases, is written once with a text that each COPY
// statement reads right (the file written at each COPY, the last one won).
TEST(PrintRoundTrip, CopybooksPrintedThroughTheTemplatesParseBackToAnEqualTree) {
    DovInstallGrammar();
    const std::string head =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n       01  N PIC 9(4).\n       01  M PIC 9(4).\n"
        "       PROCEDURE DIVISION.\n       P1.\n";
    const std::string fdHead =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
        "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT F1 ASSIGN TO \"A\".\n"
        "           SELECT F2 ASSIGN TO \"B\".\n       DATA DIVISION.\n       FILE SECTION.\n";
    const std::string fdTail = "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const std::string special =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
        "       CONFIGURATION SECTION.\n       SPECIAL-NAMES.\n           DECIMAL-POINT IS COMMA\n"
        "           COPY KCPY.\n           COPY KCPY.\n           .\n" + fdTail;
    struct Case {
        const char* name;
        std::string program;
        std::string copybook;  // KCPY.cpy
        bool asSource;         // the copybook's file holds its source
    } cases[] = {
        {"a copybook that REPLACING changed, copied twice",
         head + "           COPY KCPY REPLACING ==1== BY ==5==\n                               ==5== BY ==7==.\n"
                "           COPY KCPY REPLACING ==N== BY ==M==.\n           STOP RUN.\n",
         "      *HEADER KCPY\n           MOVE 1 TO N.\n", true},
        {"pseudo-text with a picture string, whose words are not to be parted",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       COPY KCPY REPLACING ==PIC 9(5)== BY ==PIC 9(3)==.\n"
         "       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "      *HEADER KCPY\n       01  B PIC 9(5).\n", true},
        {"a copybook that holds the period of the entry its COPY ends, copied twice",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       01  G COPY KCPY REPLACING ==F1== BY ==F2==.\n"
         "       01  H COPY KCPY REPLACING ==F1== BY ==F3==.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "      *HEADER KCPY\n           .\n           02  F1 PIC X.\n", true},
        {"a copybook that ends inside an IF statement",
         head + "           COPY KCPY.\n               MOVE 0 TO N\n           ELSE\n               MOVE 1 TO N.\n"
                "           STOP RUN.\n",
         "      *HEADER KCPY\n           IF N = 1\n", false},
        {"the same, with REPLACING",
         head + "           COPY KCPY REPLACING ==1== BY ==2==.\n               MOVE 0 TO N\n           ELSE\n"
                "               MOVE 1 TO N.\n           STOP RUN.\n",
         "      *HEADER KCPY\n           IF N = 1\n", true},
        // The clauses of an FD entry that a COPY statement ends are printed
        // before the statement, so that the copybook's file cannot be its
        // source; the words REPLACING replaced print as the source has them,
        // and both COPY statements read the one file right.
        {"a copybook ending FD entries, copied plain and with REPLACING",
         fdHead + "       FD  F1 COPY KCPY.\n       FD  F2 COPY KCPY REPLACING R1 BY R2.\n" + fdTail,
         "           LABEL RECORDS ARE STANDARD.\n       01  R1 PIC X(80).\n", false},
        {"the same, copied with two different REPLACING phrases",
         fdHead + "       FD  F1 COPY KCPY REPLACING R0 BY R1.\n       FD  F2 COPY KCPY REPLACING R0 BY R2.\n" +
             fdTail,
         "           LABEL RECORDS ARE STANDARD.\n       01  R0 PIC X(80).\n", false},
        // Printed under entries of different levels, the copybook's text
        // is indented differently under each COPY statement: it reads the
        // same all the same, and one file serves both.
        {"a copybook ending data entries of two levels",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       01  A-REC COPY KCPY.\n       01  B-GRP.\n"
         "           05  B-REC COPY KCPY.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "               PIC X(10)\n               VALUE SPACES.\n", false},
        {"a copybook of entries copied below groups of two levels",
         "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
         "       WORKING-STORAGE SECTION.\n       01  A-GRP.\n       COPY KCPY.\n       01  B-GRP.\n"
         "           05  B-SUB.\n       COPY KCPY.\n       PROCEDURE DIVISION.\n           STOP RUN.\n",
         "      * ENTRIES\n           10  R-X PIC X.\n           10  R-Y PIC X(4)\n                   VALUE 'ABCD'.\n",
         false},
        {"a copybook ending an FD entry, with a REPLACING phrase that swaps two words",
         fdHead + "       FD  F1 COPY KCPY REPLACING R1 BY R2 R2 BY R1.\n       FD  F2.\n       01  R3 PIC X.\n" +
             fdTail,
         "           LABEL RECORDS ARE STANDARD.\n       01  R1.\n           05  R2 PIC X(80).\n", false},
        // A member of nothing, or of blank lines, prints nothing before its
        // end: the period that follows its COPY statement stays in the
        // program.
        {"an empty copybook before the period of a paragraph, copied twice", special, "", false},
        {"a copybook of blank lines before the period of a paragraph, copied twice", special, "\n   \n\n", false},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"KCPY.cpy", c.copybook}});
        const fs::path& copies = dirs.copies;
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, copies), "")
            << "---\n" << vemlo_test::ReadFileBytes(copies / "KCPY.cpy");
        if (c.asSource) {
            EXPECT_EQ(vemlo_test::ReadFileBytes(copies / "KCPY.cpy"), c.copybook);
        }
    }
}

// A COPY statement whose member name is qualified by a library (OF or IN
// and the name of the environment variable that holds the library's
// folder) prints the library phrase through the templates as it was
// written, also for a member not found, so that the printed statement
// names the same library; the program parses back to an equal tree and
// the member is written to its own file.
TEST(PrintRoundTrip, TheLibraryOfACopyStatementIsPrintedThroughTheTemplates) {
    DovInstallGrammar();
    const vemlo_test::TempDir scratch;
    const fs::path library = scratch.Fresh("library");
    std::ofstream(library / "KLIB.cpy") << "           MOVE 1 TO N.\n";
    ASSERT_EQ(::setenv("VMLIBRARY", library.string().c_str(), 1), 0);
    const std::string program =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n       01  N PIC 9(4).\n       PROCEDURE DIVISION.\n"
        "           COPY KLIB OF VMLIBRARY.\n           COPY 'KLIB' IN 'VMLIBRARY' REPLACING ==1== BY ==2==.\n"
        "           COPY KNONE OF VMLIBRARY.\n           STOP RUN.\n";
    const CaseFolders dirs(scratch, {{"T.cbl", program}});
    EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies), "");
    const std::string printed = vemlo_test::ReadFileBytes(dirs.out / "T.cbl");
    for (const char* statement : {"COPY KLIB OF VMLIBRARY.", "COPY 'KLIB' IN 'VMLIBRARY' REPLACING ==1== BY ==2==.",
                                  "COPY KNONE OF VMLIBRARY."})
        EXPECT_NE(printed.find(statement), std::string::npos) << statement << "\n" << printed;
    EXPECT_TRUE(fs::exists(dirs.copies / "KLIB.cpy"));
    ::unsetenv("VMLIBRARY");
}

// Two copybooks whose output names differ as paths but name one file
// (COPY X found in a library folder, COPY "./X" found where the program is
// read): the file keeps the text of the first, and the second is reported,
// naming both files, and fails the print; two such copybooks of one text
// share the file. Printed from
// source and through the templates.
TEST(PrintRoundTrip, TwoCopybooksNeverEndInOneFileUnnoticed) {
    DovInstallGrammar();
    const std::string program =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n       COPY KCPY.\n       COPY \"./KCPY\".\n"
        "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const vemlo_test::TempDir scratch;
    // The second COPY statement names a file where the program is read.
    struct InFolder {
        explicit InFolder(const fs::path& dir) : before(fs::current_path()) { fs::current_path(dir); }
        ~InFolder() { fs::current_path(before); }
        fs::path before;
    };
    for (const bool sameText : {false, true}) {
        for (int fromSource = 0; fromSource <= 1; ++fromSource) {
            SCOPED_TRACE(std::string(sameText ? "one text" : "two texts") +
                         (fromSource ? ", printed from source" : ", printed through the templates"));
            const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
            fs::create_directories(in / "lib");
            std::ofstream(in / "T.cbl") << program;
            std::ofstream(in / "lib" / "KCPY.cpy") << "       01  LIB-A PIC X.\n";
            std::ofstream(in / "KCPY.cpy") << (sameText ? "       01  LIB-A PIC X.\n" : "       01  HERE-A PIC X.\n");
            const InFolder here(in);
            Suite suite{"fixture", {}, in / "lib", {"-lang=ansi85"}, ".cpy"};
            SuiteParser parser(suite, in / "lib");
            ASSERT_TRUE(parser.Ok());
            DovExpr* root = parser.Parse(in / "T.cbl");
            ASSERT_NE(root, nullptr);
            DovPrettyPrinterImpl printer;
            printer.gen_src = fromSource;
            printer.gen_copy_dir = copies.string().c_str();
            DovTokenList messages;
            const int rc = printer.PrintToFile((out / "T.cbl").string().c_str(), root, &messages);
            delete root;
            const std::string written = vemlo_test::ReadFileBytes(copies / "KCPY.cpy");
            EXPECT_NE(written.find("LIB-A"), std::string::npos) << written;
            if (sameText) {
                EXPECT_EQ(rc, 0) << vemlo_test::Texts(messages);
                EXPECT_EQ(vemlo_test::Texts(messages), "");
            } else {
                EXPECT_EQ(rc, kDovPrintCopybookConflict);
                EXPECT_NE(vemlo_test::Texts(messages).find("copybooks '" + (in / "lib" / "KCPY.cpy").string() +
                                                           "' and './KCPY.cpy' are two files that would both be "
                                                           "written to"),
                          std::string::npos)
                    << vemlo_test::Texts(messages);
            }
        }
    }
}

// A copybook whose name has an extension, found by the letter-case retry
// (COPY "hrk.Wrk" reads hrk.wrk), is written under the name of the file
// read, which the printed statement finds again by the same retry: the
// printed program parses back to an equal tree.
TEST(PrintRoundTrip, ACopybookNameWithAnExtensionIsWrittenUnderTheFilesName) {
    DovInstallGrammar();
    const vemlo_test::TempDir scratch;
    const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
    std::ofstream(in / "T.cbl") << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                                   "       WORKING-STORAGE SECTION.\n       COPY \"hrk.Wrk\".\n"
                                   "       PROCEDURE DIVISION.\n           MOVE 1 TO H-A.\n           STOP RUN.\n";
    std::ofstream(in / "hrk.wrk") << "       01  H-A PIC 9.\n";
    EXPECT_EQ(TemplatesRoundTrip(in, out, copies), "");
    EXPECT_NE(vemlo_test::ReadFileBytes(copies / "hrk.wrk").find("01  H-A"), std::string::npos);
    EXPECT_FALSE(fs::exists(copies / "hrk.Wrk"));
}

// A copybook that COPY ... REPLACING (or REPLACE) fills with a replacement
// text whose words a separator comma or semicolon parts (T (1, 2)): the
// separators stand in the including file, in front of words that stand for
// the copybook's text, and leave that text in the copybook. Printed through
// the templates, the COPY statement comes out once and whole, the copybook
// goes into its file, and the program parses back to an equal tree.
TEST(PrintRoundTrip, AReplacementTextWithSeparatorCommasLeavesTheCopybookWhole) {
    DovInstallGrammar();
    struct Case {
        const char* statements;
        const char* copybook;  // KREP.cpy
    } cases[] = {
        {"           COPY KREP REPLACING XX BY T (1, 2).\n", "           DISPLAY XX.\n"},
        {"           COPY KREP REPLACING ==XX== BY ==T (1; 2)==.\n", "           DISPLAY XX.\n"},
        {"           COPY KREP REPLACING XX BY T (1, 2) YY BY T (3, 4).\n", "           DISPLAY XX YY.\n"},
        {"           DISPLAY \"A\"\n           COPY KREP REPLACING XX BY T (1, 2).\n", "           DISPLAY XX.\n"},
        {"           REPLACE ==XX== BY ==T (1, 2)==.\n           COPY KREP.\n", "           DISPLAY XX.\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
        std::ofstream(in / "T.cbl") << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                                       "       WORKING-STORAGE SECTION.\n       01  T PIC X OCCURS 5.\n"
                                       "       PROCEDURE DIVISION.\n"
                                    << c.statements << "           STOP RUN.\n";
        std::ofstream(in / "KREP.cpy") << c.copybook;
        EXPECT_EQ(TemplatesRoundTrip(in, out, copies), "");
        const std::string main = vemlo_test::ReadFileBytes(out / "T.cbl");
        EXPECT_EQ(main.find("COPY"), main.rfind("COPY")) << main;
        EXPECT_NE(main.find("STOP RUN"), std::string::npos) << main;
        EXPECT_EQ(main.find("DISPLAY T"), std::string::npos) << main;
        EXPECT_NE(vemlo_test::ReadFileBytes(copies / "KREP.cpy").find("DISPLAY"), std::string::npos);
    }
}

// A COPY statement inside a statement or a data entry whose REPLACING
// pseudo-text holds a period (==XX.==): that period is a word of the
// replacement text, which may end the sentence or entry, not the COPY
// statement's own end. Printed through the
// templates, the COPY statement is never cut at it, and the program parses
// back to an equal tree with no new message.
TEST(PrintRoundTrip, APeriodInsideAPseudoTextDoesNotEndTheCopyStatement) {
    DovInstallGrammar();
    struct Case {
        const char* statements;
        const char* copybook;  // KREP.cpy
        const char* entries = "       01  XX PIC X.\n";
    } cases[] = {
        {"           DISPLAY XX\n           COPY KREP REPLACING ==ZZ== BY ==XX.==.\n", "           ZZ\n"},
        {"           DISPLAY\n           COPY KREP REPLACING ==ZZ== BY ==XX.==.\n", "           ZZ\n"},
        {"           DISPLAY XX COPY KREP REPLACING ==ZZ== BY ==XX.==.\n", "           ZZ\n"},
        {"           STOP\n           COPY KREP REPLACING ==ZZ== BY ==RUN.==.\n", "           ZZ\n"},
        {"           DISPLAY XX\n           COPY KREP REPLACING ==ZZ== BY ==XX. DISPLAY XX.==.\n", "           ZZ\n"},
        {"           DISPLAY XX\n           COPY KREP REPLACING ==ZZ== BY ==XX==\n"
         "                               ==YY== BY ==.==.\n",
         "           ZZ YY\n"},
        {"           COPY KREP REPLACING ==ZZ== BY ==XX.==.\n", "           DISPLAY ZZ\n"},
        {"", "           ZZ\n", "       01  XX PIC\n           COPY KREP REPLACING ==ZZ== BY ==X.==.\n"},
        {"", "           ZZ\n", "       01  XX\n           COPY KREP REPLACING ==ZZ== BY ==PIC X.==.\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entries) + c.statements);
        const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
        std::ofstream(in / "T.cbl") << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                                       "       WORKING-STORAGE SECTION.\n"
                                    << c.entries << "       PROCEDURE DIVISION.\n"
                                    << c.statements << "           STOP RUN.\n";
        std::ofstream(in / "KREP.cpy") << c.copybook;
        std::string added;
        EXPECT_EQ(TemplatesRoundTrip(in, out, copies, nullptr, &added), "");
        EXPECT_EQ(added, "");
    }
}

// A copybook copied twice whose text a change made different under the
// second COPY statement: its file keeps the text written first, which the
// first COPY reads, rather than the second text, which would change what
// the first reads; the conflict is reported at the second COPY and the
// print fails with the rest of its text written. Printed from source and
// through the templates.
TEST(PrintRoundTrip, ACopybookThatWouldReadDifferentlyUnderTwoCopiesIsNotOverwritten) {
    DovInstallGrammar();
    const std::string program =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n       01  G1.\n       COPY KCPY.\n       01  G2.\n"
        "       COPY KCPY.\n       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const std::string copybook = "           05  F PIC X.\n";
    const vemlo_test::TempDir scratch;
    for (int fromSource = 0; fromSource <= 1; ++fromSource) {
        SCOPED_TRACE(fromSource ? "printed from source" : "printed through the templates");
        const fs::path in = scratch.Fresh("in"), out = scratch.Fresh("out"), copies = scratch.Fresh("copies");
        std::ofstream(in / "T.cbl") << program;
        std::ofstream(in / "KCPY.cpy") << copybook;
        Suite suite{"fixture", {}, in, {"-lang=ansi85"}, ".cpy"};
        SuiteParser parser(suite, in);
        ASSERT_TRUE(parser.Ok());
        DovExpr* root = parser.Parse(in / "T.cbl");
        ASSERT_NE(root, nullptr);
        // The picture of the second copy's item becomes 9, as a
        // transformation would change it (the debug items the parser adds
        // have pictures of their own).
        std::vector<DovExpr*> pictures;
        WalkTheTree(root, &pictures, [](DovExpr* n, void* c) -> int {
            if (!n) return DOV_WALK_SKIP;
            if (n->Oper() == DX_PICTURE && n->Args(0) && std::string(n->Args(0)->Image().CStr()) == "X")
                static_cast<std::vector<DovExpr*>*>(c)->push_back(n);
            return DOV_WALK_DESCEND;
        });
        ASSERT_EQ(pictures.size(), 2u);
        pictures[1]->SetArg(0, new DovCharString("9"));
        DovPrettyPrinterImpl printer;
        printer.gen_src = fromSource;
        printer.gen_copy_dir = copies.string().c_str();
        DovTokenList messages;
        EXPECT_EQ(printer.PrintToFile((out / "T.cbl").string().c_str(), root, &messages), kDovPrintCopybookConflict);
        delete root;
        EXPECT_NE(vemlo_test::Texts(messages).find("SourcePrint: copybook '" + (in / "KCPY.cpy").string() +
                                                   "' reads differently under two COPY statements"),
                  std::string::npos)
            << vemlo_test::Texts(messages);
        const std::string written = vemlo_test::ReadFileBytes(copies / "KCPY.cpy");
        EXPECT_NE(written.find("PIC X"), std::string::npos) << written;
        EXPECT_EQ(written.find("PIC 9"), std::string::npos) << written;
        // The including file is complete.
        EXPECT_NE(vemlo_test::ReadFileBytes(out / "T.cbl").find("STOP RUN."), std::string::npos);
    }
}

// Members included more than once: the same member twice or more, a member
// that copies itself (the lexer stops it at its deepest nesting, the last
// COPY statement left as it stands), a chain of members nested as deep as
// the lexer goes, a member copied by two members, a member copied twice
// near a syntax error, and members after the program's END PROGRAM, one
// copied by the other after an END PROGRAM that ends no program (kept with
// the end of the file). Printed from source, the program comes back byte for
// byte, and each member once, in its own file, as its source has it.
// Printed through the templates (where marked), the program reads back to
// an equal tree.
TEST(PrintRoundTrip, MembersIncludedMoreThanOnceComeBackByteForByte) {
    DovInstallGrammar();
    const std::string head =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
        "       WORKING-STORAGE SECTION.\n";
    const std::string proc = "       01  A PIC X.\n       PROCEDURE DIVISION.\n";
    using Members = std::vector<std::pair<std::string, std::string>>;
    Members chain, folded;
    for (int i = 1; i <= 15; ++i) {
        const std::string next = "Z" + std::to_string(i + 1);
        chain.push_back({"Z" + std::to_string(i) + ".cpy",
                         "           MOVE " + std::to_string(i % 10) + " TO A\n           COPY " + next + ".\n"});
        folded.push_back({"Z" + std::to_string(i) + ".cpy", "           COPY " + next + ".\n"});
    }
    chain.push_back({"Z16.cpy", "           MOVE 0 TO A\n"});
    folded.push_back({"Z16.cpy", "      * LAST\n"});
    struct Case {
        const char* name;
        std::string program;
        Members members;
        bool templates = false;  // also printed through the templates
        const char* lang = "-lang=vsii";
        // Printed through the templates, each member is written once, in
        // its own file, with its own words and comments.
        bool templateFiles = false;
    } const cases[] = {
        {"a member that copies itself, after an entry's picture",
         head + "       01  FILLER PIC X\n           COPY ZSELF.\n       .\n", {{"ZSELF.cpy", "           COPY ZSELF.\n"}}},
        {"a member that copies itself, after PIC without its string",
         head + "       01  FILLER PIC\n           COPY ZSELF.\n", {{"ZSELF.cpy", "           COPY ZSELF.\n"}}, true},
        {"a member that copies itself, after a statement",
         head + proc + "           MOVE 1 TO A\n           COPY ZSELF.\n           STOP RUN.\n",
         {{"ZSELF.cpy", "           COPY ZSELF.\n"}}, true},
        {"a member that copies itself, copied by another member",
         head + proc + "           COPY PA.\n           STOP RUN.\n",
         {{"PA.cpy", "           MOVE 1 TO A\n           COPY ZSELF.\n"}, {"ZSELF.cpy", "           COPY ZSELF.\n"}}, true},
        {"a member that copies itself after an entry of its own",
         head + "       01  G.\n           COPY ZSELF.\n" + proc + "           STOP RUN.\n",
         {{"ZSELF.cpy", "           05 F PIC X.\n           COPY ZSELF.\n"}}, true},
        {"members nested fifteen deep among statements", head + proc + "           COPY Z1.\n           STOP RUN.\n",
         chain, true},
        {"members nested fifteen deep after an entry's picture",
         head + "       01  FILLER PIC X\n           COPY Z1.\n       .\n", folded, true, "-lang=vsii", true},
        {"a member that copies a member of comments only, after an entry's picture",
         head + "       01  FILLER PIC X\n           COPY Z1.\n       .\n",
         {{"Z1.cpy", "           COPY Z2.\n"}, {"Z2.cpy", "      * LAST\n"}}, true, "-lang=vsii", true},
        {"a member copied by two members",
         head + proc + "           COPY PA.\n           COPY PB.\n           STOP RUN.\n",
         {{"PA.cpy", "           MOVE 1 TO A\n           COPY MC.\n"},
          {"PB.cpy", "           MOVE 2 TO A\n           COPY MC.\n"},
          {"MC.cpy", "           MOVE 3 TO A\n"}},
         true},
        {"a member three times, with and without REPLACING",
         head + "       01  XX PIC X.\n" + proc + "           COPY M1 REPLACING ==XX== BY ==A==.\n           COPY M1.\n"
                "           COPY M1 REPLACING ==XX== BY ==A==.\n           STOP RUN.\n",
         {{"M1.cpy", "           MOVE 1 TO XX\n"}}, true},
        // A COPY statement that finds no member ends its sentence with its
        // own period.
        {"a missing member after a statement", head + proc + "           MOVE 1 TO A\n           COPY NOPE.\n           STOP RUN.\n",
         {}, true},
        {"a missing member after a syntax error",
         head + proc + "           MOVE TO A\n           COPY NOPE.\n           STOP RUN.\n", {}, true},
        {"a member that copies itself after a syntax error",
         head + proc + "           MOVE TO A\n           COPY ZSELF.\n           STOP RUN.\n",
         {{"ZSELF.cpy", "           COPY ZSELF.\n"}}, true},
        {"a missing member after PIC without its string",
         head + "       01  A PIC\n           COPY NOPE.\n" + proc + "           STOP RUN.\n", {}, true},
        {"a missing member after VALUE without its literal",
         head + "       01  B PIC X VALUE\n           COPY NOPE.\n" + proc + "           STOP RUN.\n", {}, true},
        {"a member, then a missing one", head + proc + "           COPY M1.\n           COPY NOPE.\n           STOP RUN.\n",
         {{"M1.cpy", "           MOVE 1 TO A\n"}}, true},
        {"a member under its own name and under its name in capitals",
         head + proc + "           COPY MixedRec.\n           COPY MIXEDREC.\n           STOP RUN.\n",
         {{"MixedRec.cpy", "           MOVE 1 TO A\n"}}, true},
        {"a member in mixed case that copies itself",
         head + proc + "           COPY ZSelf.\n           STOP RUN.\n",
         {{"ZSelf.cpy", "           MOVE 1 TO A\n           COPY ZSelf.\n"}}, true},
        {"a member in mixed case that copies its name in capitals, which finds no file",
         head + proc + "           COPY MixedRec.\n           STOP RUN.\n",
         {{"MixedRec.cpy", "           MOVE 1 TO A\n           COPY MIXEDREC.\n"}}, true},
        {"a member twice across a syntax error",
         head + proc + "           COPY M1.\n           MOVE TO A.\n           COPY M1.\n           STOP RUN.\n",
         {{"M1.cpy", "           MOVE 1 TO A\n"}}},
        // An EXEC block that runs to the end of the file: the members' words
        // are its text, where two copies of the member stand in the order
        // they were read.
        {"a member twice with REPLACING in an unterminated EXEC CICS block",
         head + "           EXEC CICS READ\n       COPY KC REPLACING ==NAME== BY ==S1==.\n"
                "       COPY KC REPLACING ==NAME== BY ==S2==.\n",
         {{"KC.cpy", "       END PROGRAM NAME.\n"}}},
        {"a member three times, one without REPLACING, in an unterminated EXEC CICS block",
         head + "           EXEC CICS READ\n       COPY KC REPLACING ==NAME== BY ==S1==.\n       COPY KC.\n"
                "       COPY KC REPLACING ==NAME== BY ==S1==.\n",
         {{"KC.cpy", "       END PROGRAM NAME.\n"}}},
        {"an END PROGRAM that ends no program in a member after END PROGRAM, an empty member copied after it",
         head + proc + "           STOP RUN.\n       END PROGRAM T.\n       COPY K5.\n",
         {{"K5.cpy", "       END PROGRAM T.\n       COPY K6.\n"}, {"K6.cpy", ""}}, true, "-lang=vsii", true},
        {"the same with REPLACING, a member of comments only copied after it",
         head + proc + "           STOP RUN.\n       END PROGRAM T.\n       COPY K5 REPLACING ==T== BY ==T==.\n",
         {{"K5.cpy", "       END PROGRAM T.\n       COPY K6.\n"}, {"K6.cpy", "      * LAST\n"}}, true, "-lang=vsii", true},
        {"a whole program and an END PROGRAM that ends no program in a member after END PROGRAM",
         head + proc + "           STOP RUN.\n       END PROGRAM T.\n       COPY K5.\n",
         {{"K5.cpy", "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. S.\n       PROCEDURE DIVISION.\n"
                     "           STOP RUN.\n       END PROGRAM S.\n       END PROGRAM T.\n       COPY K6.\n"},
          {"K6.cpy", ""}},
         true, "-lang=vsii", true},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}});
        for (const auto& [name, text] : c.members) std::ofstream(dirs.in / name, std::ios::binary) << text;
        VString text;
        DovTokenList messages;
        EXPECT_EQ(PrintFromSource(dirs.in, c.lang, dirs.copies, text, messages), 0) << vemlo_test::Texts(messages);
        EXPECT_EQ(std::string(text.CStr()), c.program);
        std::set<std::string> written;
        for (const auto& entry : fs::directory_iterator(dirs.copies)) written.insert(entry.path().filename().string());
        std::set<std::string> names;
        for (const auto& [name, member] : c.members) {
            names.insert(name);
            EXPECT_EQ(vemlo_test::ReadFileBytes(dirs.copies / name), member) << name;
        }
        EXPECT_EQ(written, names);
        if (c.templates) {
            fs::remove_all(dirs.copies);
            fs::create_directories(dirs.copies);
            EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies), "");
        }
        if (c.templateFiles) {
            // The templates lay the words out anew: lines compare without
            // their leading and trailing blanks.
            auto lines = [](const std::string& text) {
                std::vector<std::string> out;
                std::istringstream in(text);
                for (std::string line; std::getline(in, line);) {
                    const auto b = line.find_first_not_of(' ');
                    const auto e = line.find_last_not_of(' ');
                    if (b != std::string::npos) out.push_back(line.substr(b, e - b + 1));
                }
                return out;
            };
            std::set<std::string> printed;
            for (const auto& entry : fs::directory_iterator(dirs.copies))
                printed.insert(entry.path().filename().string());
            EXPECT_EQ(printed, names);
            for (const auto& [name, member] : c.members)
                EXPECT_EQ(lines(vemlo_test::ReadFileBytes(dirs.copies / name)), lines(member)) << name;
        }
    }
}

// A whole program copied as a nested program and copied again after the
// END PROGRAM of the program around it: the second COPY statement starts a
// program, where the tree keeps it as text while the first left a begin
// node. Printed through the templates, the program keeps both COPY
// statements, with its last line end, and the member is written once;
// printed from source, all comes back byte for byte.
TEST(PrintRoundTrip, AWholeProgramCopiedInsideAProgramAndAfterItsEndKeepsBothCopyStatements) {
    DovInstallGrammar();
    const std::string head =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. MAINP.\n       PROCEDURE DIVISION.\n"
        "           DISPLAY \"M\".\n";
    const std::string member =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. SUBP.\n       PROCEDURE DIVISION.\n"
        "           DISPLAY \"S\".\n       END PROGRAM SUBP.\n";
    const struct {
        const char* name;
        std::string program;
    } cases[] = {
        {"nested, then after END PROGRAM",
         head + "       COPY SUBP.\n       END PROGRAM MAINP.\n       COPY SUBP.\n"},
        {"nested, then after END PROGRAM with REPLACING",
         head + "       COPY SUBP.\n       END PROGRAM MAINP.\n       COPY SUBP REPLACING ==SUBP== BY ==SUBQ==.\n"},
        {"both with REPLACING",
         head + "       COPY SUBP REPLACING ==SUBP== BY ==SUBR==.\n       END PROGRAM MAINP.\n"
                "       COPY SUBP REPLACING ==SUBP== BY ==SUBQ==.\n"},
        {"nested, then twice after END PROGRAM, under another spelling",
         head + "       COPY SUBP.\n       END PROGRAM MAINP.\n       COPY SUBP REPLACING ==SUBP== BY ==SUBQ==.\n"
                "       COPY 'SUBP' REPLACING ==SUBP== BY ==SUBS==.\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseFolders dirs(scratch, {{"T.cbl", c.program}, {"SUBP.cpy", member}});
        VString text;
        DovTokenList messages;
        EXPECT_EQ(PrintFromSource(dirs.in, "-lang=ansi85", dirs.copies, text, messages), 0)
            << vemlo_test::Texts(messages);
        EXPECT_EQ(std::string(text.CStr()), c.program);
        EXPECT_EQ(vemlo_test::ReadFileBytes(dirs.copies / "SUBP.cpy"), member);
        fs::remove_all(dirs.copies);
        fs::create_directories(dirs.copies);
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies), "");
        const std::string printed = vemlo_test::ReadFileBytes(dirs.out / "T.cbl");
        auto copyLines = [](const std::string& t) {
            std::vector<std::string> out;
            std::istringstream in(t);
            for (std::string line; std::getline(in, line);)
                if (line.find("COPY ") != std::string::npos) out.push_back(line.substr(line.find_first_not_of(' ')));
            return out;
        };
        EXPECT_EQ(copyLines(printed), copyLines(c.program)) << printed;
        EXPECT_EQ(printed.back(), '\n');
        EXPECT_EQ(printed.find("PROGRAM-ID. SUBP"), std::string::npos) << printed;
        std::vector<std::string> written;
        for (const auto& entry : fs::directory_iterator(dirs.copies)) written.push_back(entry.path().filename().string());
        EXPECT_EQ(written, std::vector<std::string>{"SUBP.cpy"});
    }
}

// A sentence whose period a member nested at the head of another member
// holds, where both members end inside a later statement: the parse folds
// both COPY statements into the text, and the outer one stands first, as
// read. Printed from source, the program and both members come back byte
// for byte (not as two COPY statements of the outer member).
TEST(PrintRoundTrip, MembersFoldedAfterASentenceEndKeepTheOrderTheyWereReadIn) {
    DovInstallGrammar();
    const std::string head =
        "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n"
        "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT SQF ASSIGN TO \"S\".\n"
        "       DATA DIVISION.\n       FILE SECTION.\n       FD  SQF.\n       01  SR PIC X(80).\n"
        "       WORKING-STORAGE SECTION.\n       01  N PIC 9(4).\n       PROCEDURE DIVISION.\n       P1.\n";
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::pair<std::string, std::string>> members;
    } cases[] = {
        {"the inner member holds the period and a statement's head",
         "           MOVE 0 TO N\n           COPY KM. TO N.\n           STOP RUN.\n",
         {{"KM", "           COPY KN. AT END ADD 1\n"}, {"KN", "           .\n           READ SQF\n"}}},
        {"the same after STOP RUN, the outer member comment first",
         "           STOP RUN\n           COPY KM. TO N.\n",
         {{"KM", "      * OUTER\n           COPY KN. AT END ADD 1\n"}, {"KN", "           .\n           READ SQF\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vemlo_test::TempDir scratch;
        const std::string program = head + c.body;
        const CaseFolders dirs(scratch, {{"T.cbl", program}});
        for (const auto& [name, text] : c.members) std::ofstream(dirs.in / (name + ".cpy"), std::ios::binary) << text;
        VString text;
        DovTokenList messages;
        EXPECT_EQ(PrintFromSource(dirs.in, "-lang=ansi85", dirs.copies, text, messages), 0);
        EXPECT_TRUE(messages.IsEmpty());
        EXPECT_EQ(std::string(text.CStr()), program);
        for (const auto& [name, member] : c.members)
            EXPECT_EQ(vemlo_test::ReadFileBytes(dirs.copies / (name + ".cpy")), member) << name;
    }
}

// A member that holds STOP, the program going on with RUN, printed through
// the templates: STOP goes to that member's file and the program reads back
// to an equal tree without a message. Before it may stand a member read as
// text that ends a sentence inside a statement (it holds the end of a MOVE
// and the period): the STOP member still opens before the template writes
// STOP. Behind it may stand a member of no word (empty, or comments only):
// its COPY statement prints where it stands, behind STOP, and its file is
// written. So too where the member of STOP begins inside the statement in
// front (it holds MOVE's receiver and STOP, or GO, EXIT) and prints as the
// text it is, also COPYed with REPLACING or nested in a member of its own
// (KF), or behind a member of no word (KN) that stands in front of the
// statement's words there: KN's statement prints where it stands, and the
// print goes on with the STOP member's.
TEST(PrintRoundTrip, AMemberOfStopKeepsStopAmongMembersReadAsTextOrOfNoWord) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01  N PIC 9(4).\n", "P1");
    const std::string tail = "       P2.\n           EXIT.\n";
    struct Case {
        const char* what;
        std::string body;
        const char* other;  // the second member's name: KQ before the STOP member, KE behind it, KD around it
        std::string text;   // its text
        // The STOP member's text: STOP alone, or with words of the
        // statement in front; written to its file either way.
        std::string stop = "           STOP\n";
        // What the COPY statement of the member behind stands behind in the
        // printed program.
        const char* behind = "COPY KS";
    } cases[] = {
        {"the member before holds the receiver and the period", "           MOVE 1 TO\n           COPY KQ. COPY KS. RUN.\n",
         "KQ.cpy", "           N.\n"},
        {"the member before holds all but the verb", "           MOVE\n           COPY KQ. COPY KS. RUN.\n", "KQ.cpy",
         "           1 TO N.\n"},
        {"the COPY statements on lines of their own", "           MOVE 1\n           COPY KQ.\n           COPY KS. RUN.\n",
         "KQ.cpy", "           TO N.\n"},
        {"a sentence after STOP RUN", "           MOVE 1 TO\n           COPY KQ. COPY KS. RUN.\n           STOP RUN.\n",
         "KQ.cpy", "           N.\n"},
        {"an empty member behind", "           COPY KS. COPY KE. RUN.\n", "KE.cpy", ""},
        {"a member of a comment behind", "           COPY KS. COPY KE. RUN.\n", "KE.cpy", "      * NOTHING\n"},
        {"a member behind, after a sentence, on lines of their own",
         "           MOVE 1 TO N.\n           COPY KS.\n           COPY KE.\n           RUN.\n", "KE.cpy", ""},
        {"the member of STOP begins inside MOVE, a member of a comment behind",
         "           MOVE 1 TO\n           COPY KS.\n           COPY KE.\n           RUN.\n", "KE.cpy",
         "      * NOTHING\n", "           N STOP\n"},
        {"the member of STOP begins inside MOVE, an empty member behind, REPLACING",
         "           MOVE 1 TO\n           COPY KS REPLACING ==XX== BY ==N==.\n"
         "           COPY KE REPLACING ==YY== BY ==N==.\n           RUN.\n",
         "KE.cpy", "", "           XX STOP\n"},
        {"the member of STOP begins inside MOVE, nested in a member (KF), a member of a comment behind",
         "           MOVE 1 TO\n           COPY KF.\n           COPY KE.\n           RUN.\n", "KE.cpy",
         "      * NOTHING\n", "           N STOP\n", "COPY KF"},
        {"the member begins inside DISPLAY and ends behind GO, a member of a comment behind",
         "           DISPLAY\n           COPY KS.\n           COPY KE.\n           TO P2.\n", "KE.cpy",
         "      * NOTHING\n", "           N GO\n"},
        {"the member begins inside MOVE and ends behind EXIT, a member of a comment behind",
         "           MOVE 1 TO\n           COPY KS. COPY KE. PROGRAM.\n", "KE.cpy", "      * NOTHING\n",
         "           N EXIT\n"},
        {"the member ends a statement and holds the next one's first word, nested behind DISPLAY in a member (KD)",
         "           COPY KD. RUN.\n", "KD.cpy", "           DISPLAY COPY KS.\n", "           N.\n           STOP\n"},
        {"the member begins inside DISPLAY behind an empty member (KN), an empty member behind",
         "           DISPLAY COPY KN. COPY KS. COPY KE. RUN.\n", "KE.cpy", "", "           N STOP\n"},
        {"the same, the members on lines of their own, KN a comment",
         "           DISPLAY\n           COPY KN.\n           COPY KS.\n           COPY KE. RUN.\n", "KE.cpy", "",
         "           N STOP\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vemlo_test::TempDir scratch;
        const bool commentKN = c.body.find("           COPY KN.\n") != std::string::npos;
        const CaseFolders dirs(scratch, {{"T.cbl", head + c.body + tail}, {c.other, c.text},
                                         {"KS.cpy", c.stop}, {"KF.cpy", "           COPY KS.\n"},
                                         {"KN.cpy", commentKN ? "      * NOTHING\n" : ""}});
        std::string messages;
        EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies, &messages), "");
        EXPECT_EQ(messages, "");
        // Written as printed: under REPLACING its words are those put in.
        if (c.body.find("REPLACING") == std::string::npos) {
            EXPECT_EQ(Squeezed(vemlo_test::ReadFileBytes(dirs.copies / "KS.cpy")), Squeezed(c.stop));
        } else {
            EXPECT_TRUE(fs::exists(dirs.copies / "KS.cpy"));
        }
        if (c.other != std::string("KQ.cpy")) {
            EXPECT_TRUE(fs::exists(dirs.copies / c.other));
        }
        if (c.body.find("COPY KN") != std::string::npos) {
            EXPECT_TRUE(fs::exists(dirs.copies / "KN.cpy"));
        }
        if (c.other == std::string("KE.cpy")) {
            // The COPY statement of the member of no word stays behind the
            // statement's first word, where it reads back as text: behind the
            // COPY statement of the member that holds that word.
            const std::string main = vemlo_test::ReadFileBytes(dirs.out / "T.cbl");
            EXPECT_NE(main.find("COPY KE"), std::string::npos) << main;
            EXPECT_LT(main.find(c.behind), main.find("COPY KE")) << main;
        }
    }
}

}  // namespace

// A member of no word (an empty file, or comment lines only) copied among
// the words of an EXEC SQL or EXEC CICS block, and an SQL "--" comment in
// the block: printed through the templates, the COPY statement stays where
// the source has it, the member is written to its own file (its comments
// there, not in the main file), the comment's words stay in the block, and
// the program parses back to an equal tree without a message. Printed from
// source, the program and the member come back byte for byte.
TEST(PrintRoundTrip, AWordlessMemberOrAnSqlCommentAmongTheWordsOfAnExecBlockStaysWhereItStands) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01  A PIC X(8).\n       01  N PIC 9(4).\n");
    const std::string tail = "           STOP RUN.\n";
    const struct {
        const char* what;
        std::string body, member;
        std::string memberComment;  // in the member's file, not in the main file
        std::string kept;           // in the main file
    } cases[] = {
        {"an empty member between two clauses of a SELECT",
         "           EXEC SQL\n             SELECT C1\n               COPY KTEXT.\n             INTO :A FROM T\n"
         "           END-EXEC.\n",
         "", "", ""},
        {"a comment-only member in front of END-EXEC",
         "           EXEC SQL\n             SELECT C1 INTO :A FROM T\n               COPY KTEXT.\n"
         "           END-EXEC.\n",
         "      * THE MEMBER\n", "THE MEMBER", ""},
        {"an empty member between the options of a CICS command",
         "           EXEC CICS READ FILE('F')\n               COPY KTEXT.\n               INTO(A) LENGTH(N)\n"
         "           END-EXEC.\n",
         "\n", "", ""},
        {"a comment-only member between the options of a CICS command",
         "           EXEC CICS READ FILE('F') INTO(A)\n               COPY KTEXT.\n               LENGTH(N)\n"
         "           END-EXEC.\n",
         "      * THE MEMBER\n", "THE MEMBER", ""},
        {"an SQL comment after a column, then an empty member",
         "           EXEC SQL\n             SELECT C1 -- THE COLUMN\n               COPY KTEXT.\n"
         "             INTO :A FROM T\n           END-EXEC.\n",
         "", "", "-- THE COLUMN"},
        {"an SQL comment on a line of its own in front of END-EXEC",
         "           EXEC SQL\n             SELECT C1 INTO :A FROM T\n               COPY KTEXT.\n"
         "             -- THE END\n           END-EXEC.\n",
         "", "", "-- THE END"},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = head + c.body + tail;
        const CaseFolders dirs(scratch, {{"T.cbl", program}, {"KTEXT.cpy", c.member}});
        ExpectQuietTemplatesRoundTrip(dirs);
        const std::string main = vemlo_test::ReadFileBytes(dirs.out / "T.cbl");
        EXPECT_NE(main.find("COPY KTEXT."), std::string::npos) << main;
        EXPECT_TRUE(fs::exists(dirs.copies / "KTEXT.cpy")) << main;
        if (!c.memberComment.empty()) {
            EXPECT_NE(vemlo_test::ReadFileBytes(dirs.copies / "KTEXT.cpy").find(c.memberComment), std::string::npos);
            EXPECT_EQ(main.find(c.memberComment), std::string::npos) << main;
        }
        if (!c.kept.empty()) {
            EXPECT_NE(main.find(c.kept), std::string::npos) << main;
        }
        ExpectBackFromSource(scratch, "-lang=ansi85", program, c.member);
    }
}

// A COPY statement among the words of an EXEC block of a subsystem the
// parser does not read (the block's words are its text), whose member ends
// after END-EXEC: the statement goes into the block's text, and so does the
// member's end. Printed through the templates, the program parses back to
// an equal tree without a message; from source, it comes back byte for
// byte.
TEST(PrintRoundTrip, AMemberBegunInTheTextOfAnExecBlockEndsInTheTextToo) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01  X PIC X.\n");
    const struct {
        const char* what;
        std::string body, member;
    } cases[] = {
        {"the subsystem's word in the member", "           EXEC\n           COPY KTEXT.\n",
         "                         COMMAREA(X)\n               END-EXEC\n           STOP RUN.\n"},
        {"the subsystem's word in the member, the member ending after the period", "           EXEC\n"
         "           COPY KTEXT.\n", "               XYZ COMMAREA(X) END-EXEC.\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = head + c.body + (c.body.back() == '\n' && c.member.find("STOP") == std::string::npos
                                                          ? "           STOP RUN.\n"
                                                          : "");
        const CaseFolders dirs(scratch, {{"T.cbl", program}, {"KTEXT.cpy", c.member}});
        ExpectQuietTemplatesRoundTrip(dirs);
        ExpectBackFromSource(scratch, "-lang=ansi85", program, c.member);
    }
}

// Members that cut an EXEC SQL block: one holding the subsystem's word, in
// front of an SQL statement the parser does not read (its words are a
// syntax error's text), and members whose last line ends in an SQL "--"
// comment, which ends at the member's end. Printed through the templates,
// the program parses back to an equal tree with no new message (the first
// member's end goes into the text with its begin, which has no place
// between EXEC and SQL); printed from source, the program and its members
// come back byte for byte.
TEST(PrintRoundTrip, MembersThatCutAnExecSqlBlockComeBack) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01  A PIC X(8).\n", "P1");
    const std::string tail = "           STOP RUN.\n";
    const struct {
        const char* what;
        std::string body, k1, k2;  // k2 empty: no second member
        bool inData = false;       // the body stands in WORKING-STORAGE, in front of A
    } cases[] = {
        {"the subsystem's word in a member, a statement the parser does not read after it",
         "           EXEC\n           COPY K1.\n             DROP TABLE IF EXISTS T END-EXEC.\n",
         "               SQL\n", ""},
        {"the subsystem's word in a member, the statement begun in the next one with an SQL comment",
         "           EXEC\n           COPY K1.\n           COPY K2.\n             IF EXISTS T END-EXEC.\n",
         "               SQL\n", "               DROP TABLE -- THE TABLE\n"},
        {"the subsystem's word in a member, the next one ending in an SQL comment",
         "           EXEC\n           COPY K1.\n           COPY K2.\n             INTO :A FROM T END-EXEC.\n",
         "               SQL\n", "               SELECT C1 -- THE COLUMN\n"},
        {"a member holding EXEC SQL and ending in an SQL comment",
         "           COPY K1.\n             INTO :A FROM T END-EXEC.\n",
         "           EXEC SQL SELECT C1 -- THE COLUMN\n", ""},
        {"a member ending in an SQL comment after the subsystem's word",
         "           EXEC\n           COPY K1.\n             INTO :A FROM T END-EXEC.\n",
         "               SQL SELECT C1 -- THE COLUMN\n", ""},
        {"the subsystem's word in a member copied again in front of END-EXEC, an SQL comment between",
         "           EXEC\n           COPY K1.\n           DROP TABLE T -- GONE\n           COPY K1.\n"
         "           END-EXEC.\n",
         "               SQL\n", ""},
        {"a member holding a cursor's declaration and ending in an SQL comment, END-EXEC after it",
         "           COPY K1.\n               END-EXEC.\n",
         "           EXEC SQL DECLARE C CURSOR FOR SELECT C1 FROM T -- THE CURSOR\n", "", true},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program =
            c.inData ? "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                       "       WORKING-STORAGE SECTION.\n" +
                           c.body + "       01  A PIC X(8).\n       PROCEDURE DIVISION.\n" + tail
                     : head + c.body + tail;
        {
            const CaseFolders dirs(scratch, {{"T.cbl", program}, {"K1.cpy", c.k1}, {"K2.cpy", c.k2}});
            ExpectQuietTemplatesRoundTrip(dirs);
        }
        const CaseFolders dirs(scratch, {{"T.cbl", program}, {"K1.cpy", c.k1}, {"K2.cpy", c.k2}});
        VString text;
        DovTokenList messages;
        EXPECT_EQ(PrintFromSource(dirs.in, "-lang=ansi85", dirs.copies, text, messages), 0);
        EXPECT_EQ(std::string(text.CStr()), program);
        EXPECT_EQ(vemlo_test::ReadFileBytes(dirs.copies / "K1.cpy"), c.k1);
        if (!c.k2.empty()) {
            EXPECT_EQ(vemlo_test::ReadFileBytes(dirs.copies / "K2.cpy"), c.k2);
        }
    }
}

// A member copied among the words of an EXEC block of a subsystem the
// parser does not read (DLI, or a word of its own): printed through the
// templates, the program parses back to an equal tree without a message (the
// COPY statement and the member's end make no word of the block); printed
// from source, the program and the member come back byte for byte.
TEST(PrintRoundTrip, AMemberAmongTheWordsOfAnExecBlockOfAnotherSubsystemMakesNoWordOfIt) {
    DovInstallGrammar();
    const std::string head = ProgramHead("       01  A PIC X(8).\n", "P1");
    const std::string tail = "           STOP RUN.\n";
    const struct {
        const char* what;
        std::string body, member;
    } cases[] = {
        {"a DLI block whose member ends it",
         "           EXEC DLI GU SEGMENT(A)\n           COPY KTEXT.\n           .\n",
         "               INTO(A) END-EXEC\n"},
        {"a member holding the last option",
         "           EXEC XYZ\n           COPY KTEXT.\n           END-EXEC.\n", "               COMMAREA(A)\n"},
        {"a member holding the subsystem's word",
         "           EXEC\n           COPY KTEXT.\n           END-EXEC.\n", "               XYZ COMMAREA(A)\n"},
        {"a member's first line and the block's on lines of the same number",
         "           EXEC DLI\n           COPY KTEXT.\n               SEGMENT(A) INTO(A) END-EXEC.\n",
         "               GU\n"},
        {"an empty member in front of END-EXEC",
         "           EXEC COMMAREA(A)\n           COPY KTEXT.\n           END-EXEC.\n", ""},
        {"a comment-only member in front of END-EXEC",
         "           EXEC DLI GU SEGMENT(A) INTO(A)\n           COPY KTEXT.\n           END-EXEC.\n",
         "      * THE MEMBER\n"},
        {"an empty member between two options",
         "           EXEC DLI GU SEGMENT(A)\n           COPY KTEXT.\n               INTO(A) END-EXEC.\n", ""},
        // A COPY statement among the words of a line: the line reads back
        // as one line, with no line end after the statement.
        {"an empty member among the words of a line",
         "           EXEC DLI GU USING PCB(1) COPY KTEXT. INTO(A)\n               END-EXEC.\n", ""},
        {"the same, far along the line",
         "           EXEC DLI GU USING PCB(1) SEGMENT(ROOT) COPY KTEXT. INTO(A)\n               END-EXEC.\n", ""},
        {"a comment-only member among the words of a line",
         "           EXEC DLI GU USING PCB(1) SEGMENT(ROOT) COPY KTEXT. INTO(A)\n               END-EXEC.\n",
         "      * THE MEMBER\n"},
        {"a member of words among the words of a line",
         "           EXEC DLI GU COPY KTEXT. INTO(A)\n               END-EXEC.\n", "               USING PCB(1)\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = head + c.body + tail;
        const CaseFolders dirs(scratch, {{"T.cbl", program}, {"KTEXT.cpy", c.member}});
        ExpectQuietTemplatesRoundTrip(dirs);
        ExpectBackFromSource(scratch, "-lang=ansi85", program, c.member);
    }
}

// A data entry whose syntax error stood ahead of some of its clauses prints
// the error after the name, where the parser skips it between clauses as it
// did in the source: printed last it would join the clause before it (VALUE
// 1 BOGUS reads as a list of values). Printed from source, the same bytes.
// A 78 entry's error between its name and VALUE (and a COPY statement the
// error's words end with, whose member holds the VALUE clause) stands in
// the text ahead of VALUE: the printer keeps that order, with no warning.
TEST(PrintRoundTrip, DataEntryErrorAheadOfClausesReadsBackAsTheSameTree) {
    DovInstallGrammar();
    const struct {
        const char* what;
        const char* entries;
        const char* member = "";  // KTEXT.cpy
    } cases[] = {
        {"VALUE on the next line", "       01 W5 PIC 9 BOGUS\n           VALUE 1.\n"},
        {"VALUE on the same line", "       01 W5 PIC 9 BOGUS VALUE 1.\n"},
        {"OCCURS after the error", "       01 W5 PIC 9 BOGUS\n           OCCURS 3.\n"},
        {"USAGE after the error", "       01 W5 PIC 9 BOGUS\n           USAGE COMP.\n"},
        {"REDEFINES after the error", "       01 W4 PIC 9.\n       01 W5 BOGUS\n           REDEFINES W4 PIC 9.\n"},
        {"error after the name", "       01 W5 BOGUS PIC 9 VALUE 1.\n"},
        {"error last", "       01 W5 PIC 9 VALUE 1 BOGUS ZZ.\n"},
        {"78 entry, error ahead of VALUE", "       78 C1 BOGUS VALUE 1.\n       01 W1 PIC 9.\n"},
        {"78 entry, error ahead of a member holding VALUE",
         "       78 C1 BOGUS\n           COPY KTEXT.\n       01 W1 PIC 9.\n", "           VALUE 1.\n"},
        {"78 entry, error ahead of a member holding VALUE and the next level",
         "       78 C1 BOGUS\n           COPY KTEXT.\n           W1 PIC 9.\n", "           VALUE 1. 01\n"},
    };
    const vemlo_test::TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = std::string("       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n"
                                                "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n") +
                                    c.entries + "       PROCEDURE DIVISION.\n           STOP RUN.\n";
        ExpectBackFromSource(scratch, "-lang=ansi85", program, c.member);
        ExpectQuietTemplatesRoundTrip(CaseFolders(scratch, {{"T.cbl", program}, {"KTEXT.cpy", c.member}}));
    }
}

// A line without the blanks around it.
std::string Trimmed(const std::string& line) {
    const std::size_t from = line.find_first_not_of(' ');
    return from == std::string::npos ? std::string() : line.substr(from, line.find_last_not_of(' ') + 1 - from);
}

// The lines of a file, each trimmed.
std::vector<std::string> TrimmedLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(vemlo_test::ReadFileBytes(file));
    for (std::string line; std::getline(in, line);) lines.push_back(Trimmed(line));
    return lines;
}

// A line of a file printed through the templates: T.cbl is the program,
// any other name a copybook written to the copy folder.
struct PrintedLine {
    const char* file;
    const char* line;
};

fs::path PrintedFile(const CaseFolders& dirs, const char* file) {
    return std::string(file) == "T.cbl" ? dirs.out / file : dirs.copies / file;
}

// The printed file holds the line (blanks around it aside), or does not.
void ExpectPrintedLine(const CaseFolders& dirs, const PrintedLine& l, bool holds) {
    const std::vector<std::string> lines = TrimmedLines(PrintedFile(dirs, l.file));
    EXPECT_EQ(std::find(lines.begin(), lines.end(), Trimmed(l.line)) != lines.end(), holds)
        << l.file << (holds ? " lacks: " : " holds: ") << l.line << "\n"
        << vemlo_test::ReadFileBytes(PrintedFile(dirs, l.file));
}

// Members cut out of real programs, printed through the templates: the
// program reads back to an equal tree with no message, and each member's
// text is written to its own file (`holds`: a line each named file holds,
// `lacks`: a line it must not hold, blanks around them aside). Cases:
// - a member whose first line is a comment and whose text then goes on
//   with a COPY statement read as text, in the same token list (both COPY
//   statements stand where the tree has no place for a begin node): the
//   comment waits for the member's output, and the nested member's
//   paragraph is written to the nested member's file; a comment of the
//   program in front of the first statement, printed with the list, is not
//   printed again where the statements open their members;
// - a SELECT entry whose ALTERNATE RECORD KEY clauses (a list of them in
//   one slot) stand in front of a member that holds its RECORD KEY clause
//   and its period: the clauses print in the order of the text, so that the
//   member's clause and period go to its file;
// - members nested in a paragraph of the configuration section, after a
//   member whose end stands in the section's COPY slot behind the
//   paragraphs: a statement of the main file opens its member at the first
//   level, and the innermost member, holding PROCEDURE DIVISION, opens and
//   closes at its own.
TEST(PrintRoundTrip, MembersCutOutOfRealProgramsKeepTheirTextInTheirOwnFiles) {
    DovInstallGrammar();
    const std::string ident = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n";
    const std::string tail = "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const std::string select = ident + "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n"
                                       "       FILE-CONTROL.\n           SELECT F1 ASSIGN TO \"A\"\n";
    const std::string files = "       DATA DIVISION.\n       FILE SECTION.\n       FD  F1.\n       01  R1.\n"
                              "           05 K1 PIC X.\n           05 K2 PIC X.\n           05 K3 PIC X.\n" + tail;
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> files;
        std::vector<PrintedLine> holds, lacks;
    } cases[] = {
        {"a comment, then a nested member of two configuration paragraphs",
         {{"T.cbl", ident + "       COPY ZM2.\n           X1.\n" + tail},
          {"ZM2.cpy", "      * FIRST LINE OF ZM2\n           COPY ZM3.\n"},
          {"ZM3.cpy", "       SOURCE-COMPUTER.\n       OBJECT-COMPUTER.\n"}},
         {{"ZM2.cpy", "      * FIRST LINE OF ZM2"}, {"ZM3.cpy", "       SOURCE-COMPUTER."}},
         {{"T.cbl", "      * FIRST LINE OF ZM2"}, {"ZM2.cpy", "       SOURCE-COMPUTER."}}},
        {"a comment, then a nested member of one paragraph, the next one after it",
         {{"T.cbl", ident + "       COPY ZM2.\n           X1.\n" + tail},
          {"ZM2.cpy", "      * FIRST LINE OF ZM2\n           COPY ZM3.\n       OBJECT-COMPUTER.\n"},
          {"ZM3.cpy", "       SOURCE-COMPUTER.\n"}},
         {{"ZM2.cpy", "      * FIRST LINE OF ZM2"}, {"ZM3.cpy", "       SOURCE-COMPUTER."}},
         {{"T.cbl", "      * FIRST LINE OF ZM2"}, {"ZM2.cpy", "       SOURCE-COMPUTER."}}},
        {"two comments, then two members nested in turn",
         {{"T.cbl", ident + "       COPY ZM2.\n           X1.\n" + tail},
          {"ZM2.cpy", "      * FIRST LINE OF ZM2\n           COPY ZM3.\n"},
          {"ZM3.cpy", "      * FIRST LINE OF ZM3\n           COPY ZM4.\n"},
          {"ZM4.cpy", "       SOURCE-COMPUTER.\n       OBJECT-COMPUTER.\n"}},
         {{"ZM2.cpy", "      * FIRST LINE OF ZM2"},
          {"ZM3.cpy", "      * FIRST LINE OF ZM3"},
          {"ZM4.cpy", "       SOURCE-COMPUTER."}},
         {{"T.cbl", "      * FIRST LINE OF ZM2"}, {"ZM2.cpy", "      * FIRST LINE OF ZM3"}}},
        {"a comment of the program in front of the COPY statement",
         {{"T.cbl", ident + "      * MAIN COMMENT\n       COPY ZM2.\n           X1.\n" + tail},
          {"ZM2.cpy", "      * FIRST LINE OF ZM2\n           COPY ZM3.\n"},
          {"ZM3.cpy", "       SOURCE-COMPUTER.\n       OBJECT-COMPUTER.\n"}},
         {{"T.cbl", "      * MAIN COMMENT"}, {"ZM2.cpy", "      * FIRST LINE OF ZM2"}, {"ZM3.cpy", "       SOURCE-COMPUTER."}},
         {{"ZM3.cpy", "      * MAIN COMMENT"}, {"T.cbl", "      * FIRST LINE OF ZM2"}}},
        {"the same, the identification division a member of its own",
         {{"T.cbl", "       COPY ZM1.\n      * MAIN COMMENT\n       COPY ZM2.\n           X1.\n" + tail},
          {"ZM1.cpy", ident},
          {"ZM2.cpy", "      * FIRST LINE OF ZM2\n           COPY ZM3.\n"},
          {"ZM3.cpy", "       SOURCE-COMPUTER.\n       OBJECT-COMPUTER.\n"}},
         {{"T.cbl", "      * MAIN COMMENT"}, {"ZM2.cpy", "      * FIRST LINE OF ZM2"}, {"ZM3.cpy", "       SOURCE-COMPUTER."}},
         {{"ZM3.cpy", "      * MAIN COMMENT"}, {"T.cbl", "      * FIRST LINE OF ZM2"}}},
        {"ALTERNATE RECORD KEY, then a member holding RECORD KEY and the entry's period",
         {{"T.cbl", select + "           ALTERNATE RECORD KEY K2\n           COPY ZM1.\n" + files},
          {"ZM1.cpy", "           RECORD KEY IS K1.\n"}},
         {{"ZM1.cpy", "           RECORD KEY IS K1."}},
         {}},
        {"two ALTERNATE RECORD KEY clauses, then the member, which ends in a nested member",
         {{"T.cbl", select + "           ALTERNATE RECORD KEY K2\n           ALTERNATE RECORD KEY K3\n"
                             "           COPY ZM1.\n" + files},
          {"ZM1.cpy", "           RECORD KEY IS K1.\n           COPY ZM2.\n"},
          {"ZM2.cpy", "      * FIRST LINE OF ZM2\n"}},
         {{"ZM1.cpy", "           RECORD KEY IS K1."}, {"ZM2.cpy", "      * FIRST LINE OF ZM2"}},
         {}},
        {"a member of ENVIRONMENT DIVISION, then members nested in a paragraph, the last of PROCEDURE DIVISION",
         {{"T.cbl", "       PROGRAM-ID.\n           T.\n           COPY ZM1.\n       SOURCE-COMPUTER.\n"
                    "       COPY ZM3 .\n           STOP RUN.\n"},
          {"ZM1.cpy", "       ENVIRONMENT DIVISION.\n"},
          {"ZM3.cpy", "           COPY ZM4.\n"},
          {"ZM4.cpy", "           X1.\n               COPY ZM2.\n"},
          {"ZM2.cpy", "       PROCEDURE DIVISION.\n"}},
         {{"ZM1.cpy", "ENVIRONMENT DIVISION."}, {"ZM4.cpy", "COPY ZM2."}, {"ZM2.cpy", "PROCEDURE DIVISION."}},
         {{"T.cbl", "PROCEDURE DIVISION."}}},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseFolders dirs(scratch, c.files);
        ExpectQuietTemplatesRoundTrip(dirs);
        for (const PrintedLine& l : c.holds) ExpectPrintedLine(dirs, l, true);
        for (const PrintedLine& l : c.lacks) ExpectPrintedLine(dirs, l, false);
    }
}

// A member whose COPY statement and end both stand inside a data entry of
// another member's text (COPY between VALUE and its literal) prints as the
// text it is, in the file of the member around it. Where COPY ... REPLACING
// copied that member, its replacing would apply to the nested member's
// text printed there, which it never reached when read (a COPY REPLACING
// does not reach into the members its text copies): the member is written
// as its source, its COPY statement in place, and the nested member's
// source beside it. The same member copied without REPLACING keeps the text
// printed. Cases: the member copied from a member or from the program,
// members nested in turn, the COPY statement after PIC, OCCURS or VALUE,
// a replacing of the nested member's literal, and the member's words
// replaced as well.
TEST(PrintRoundTrip, MemberPrintedAsTextInsideAnEntryOfAReplacedMemberKeepsItsOwnFile) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                             "       WORKING-STORAGE SECTION.\n       01  R.\n";
    const std::string tail = "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const std::string zm3 = "           02  ZQR3 PIC X(42) VALUE\n           COPY ZM4.\n";
    const std::string zm4 = "           \"LIT\".\n           02  ZQR3 PIC X(39) VALUE SPACES.\n";
    const std::string replacing = "REPLACING ==ZQR3== BY ==FILLER==.\n";
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> files;
        std::vector<PrintedLine> holds;
    } cases[] = {
        {"copied by a member with REPLACING",
         {{"T.cbl", head + "           COPY ZM2.\n" + tail},
          {"ZM2.cpy", "           COPY ZM3 " + replacing},
          {"ZM3.cpy", zm3},
          {"ZM4.cpy", zm4}},
         {{"ZM3.cpy", "COPY ZM4."}, {"ZM4.cpy", "02  ZQR3 PIC X(39) VALUE SPACES."}}},
        {"copied by the program with REPLACING",
         {{"T.cbl", head + "           COPY ZM3 " + replacing + tail}, {"ZM3.cpy", zm3}, {"ZM4.cpy", zm4}},
         {{"ZM3.cpy", "COPY ZM4."}, {"ZM4.cpy", "\"LIT\"."}}},
        {"copied without REPLACING", {{"T.cbl", head + "           COPY ZM3.\n" + tail}, {"ZM3.cpy", zm3}, {"ZM4.cpy", zm4}}, {}},
        {"members nested in turn, each inside an entry",
         {{"T.cbl", head + "           COPY ZM3 " + replacing + tail},
          {"ZM3.cpy", zm3},
          {"ZM4.cpy", "           \"LIT\".\n           02  ZQR3 PIC X(3) VALUE\n           COPY ZM5.\n"},
          {"ZM5.cpy", "           \"ABC\".\n           02  ZQR3 PIC X.\n"}},
         {{"ZM3.cpy", "COPY ZM4."}, {"ZM4.cpy", "COPY ZM5."}, {"ZM5.cpy", "02  ZQR3 PIC X."}}},
        {"the COPY statement after PIC",
         {{"T.cbl", head + "           COPY ZM3 " + replacing + tail},
          {"ZM3.cpy", "           02  ZQR3 PIC\n           COPY ZM4.\n"},
          {"ZM4.cpy", "           X(5).\n           02  ZQR3 PIC X.\n"}},
         {{"ZM3.cpy", "COPY ZM4."}, {"ZM4.cpy", "02  ZQR3 PIC X."}}},
        {"the COPY statement after OCCURS",
         {{"T.cbl", head + "           COPY ZM3 " + replacing + tail},
          {"ZM3.cpy", "           02  ZQR3 PIC X(42) OCCURS\n           COPY ZM4.\n"},
          {"ZM4.cpy", "           3.\n           02  ZQR3 PIC X(39).\n"}},
         {{"ZM3.cpy", "COPY ZM4."}, {"ZM4.cpy", "02  ZQR3 PIC X(39)."}}},
        {"a replacing of the nested member's literal",
         {{"T.cbl", head + "           COPY ZM3 REPLACING ==\"LIT\"== BY ==\"XYZ\"==.\n" + tail},
          {"ZM3.cpy", zm3},
          {"ZM4.cpy", "           \"LIT\".\n"}},
         {{"ZM3.cpy", "COPY ZM4."}, {"ZM4.cpy", "\"LIT\"."}}},
        {"the member's own words replaced too",
         {{"T.cbl", head + "           COPY ZM3 " + replacing + tail},
          {"ZM3.cpy", "           02  ZQR3 PIC X(2).\n" + zm3},
          {"ZM4.cpy", zm4}},
         {{"ZM3.cpy", "02  ZQR3 PIC X(2)."}, {"ZM3.cpy", "COPY ZM4."}}},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseFolders dirs(scratch, c.files);
        ExpectQuietTemplatesRoundTrip(dirs);
        for (const PrintedLine& l : c.holds) ExpectPrintedLine(dirs, l, true);
    }
}

// An entry whose clauses print in the order of the text (a member begins
// among them) and whose list of clauses of one kind (ALTERNATE RECORD KEY,
// VALUE OF, ALPHABET) has a clause of another kind, or a member's COPY
// statement, written between two of its elements: the list prints in parts,
// each where its first element was written, so that each clause goes to the
// file it was read from and the member holds its clauses and the entry's
// period. Cases: the member holding a clause of another kind and the list's
// next element, the member holding the element first, a member nested in
// it holding the element, three parts, an element after the member, a
// member copied with REPLACING, comments around the member, an FD entry's
// VALUE OF list, SPECIAL-NAMES' ALPHABET list.
TEST(PrintRoundTrip, ListOfClausesSplitByAMemberPrintsInPartsInTheOrderOfTheText) {
    DovInstallGrammar();
    const std::string ident = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n";
    const std::string select = ident + "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                                       "           SELECT F1 ASSIGN TO \"A\"\n";
    const std::string files = "       DATA DIVISION.\n       FILE SECTION.\n       FD  F1.\n       01  R1.\n"
                              "           05 K1 PIC X.\n           05 K2 PIC X.\n           05 K3 PIC X.\n"
                              "           05 K4 PIC X.\n       WORKING-STORAGE SECTION.\n       01  FS PIC XX.\n"
                              "       PROCEDURE DIVISION.\n           STOP RUN.\n";
    const std::string alt2 = "           ALTERNATE RECORD KEY K2\n";
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> files;
        std::vector<PrintedLine> holds;
    } cases[] = {
        {"the member holds RECORD KEY, then the list's next element",
         {{"T.cbl", select + alt2 + "           COPY ZM1.\n" + files},
          {"ZM1.cpy", "           RECORD KEY IS K1\n           ALTERNATE RECORD KEY K3.\n"}},
         {{"T.cbl", "ALTERNATE RECORD KEY IS K2 COPY ZM1."}, {"ZM1.cpy", "ALTERNATE RECORD KEY IS K3."}}},
        {"the member holds the list's next element, then RECORD KEY",
         {{"T.cbl", select + alt2 + "           COPY ZM1.\n" + files},
          {"ZM1.cpy", "           ALTERNATE RECORD KEY K3\n           RECORD KEY IS K1.\n"}},
         {{"T.cbl", "ALTERNATE RECORD KEY IS K2 COPY ZM1."}}},
        {"a member nested in the member holds the list's next element",
         {{"T.cbl", select + alt2 + "           COPY ZM1.\n" + files},
          {"ZM1.cpy", "           RECORD KEY IS K1\n           COPY ZM2.\n"},
          {"ZM2.cpy", "           ALTERNATE RECORD KEY K3.\n"}},
         {{"T.cbl", "ALTERNATE RECORD KEY IS K2 COPY ZM1."}}},
        {"three parts, the last in the member",
         {{"T.cbl", select + alt2 + "           RECORD KEY K1\n           ALTERNATE RECORD KEY K3\n"
                                    "           COPY ZM1.\n" + files},
          {"ZM1.cpy", "           FILE STATUS FS\n           ALTERNATE RECORD KEY K4.\n"}},
         {{"T.cbl", "ALTERNATE RECORD KEY IS K3 COPY ZM1."}, {"ZM1.cpy", "ALTERNATE RECORD KEY IS K4."}}},
        {"an element after the member",
         {{"T.cbl", select + alt2 + "           COPY ZM1.\n           ALTERNATE RECORD KEY K4.\n" + files},
          {"ZM1.cpy", "           RECORD KEY IS K1\n           ALTERNATE RECORD KEY K3\n"}},
         {{"T.cbl", "ALTERNATE RECORD KEY IS K4."}}},
        {"the member copied with REPLACING",
         {{"T.cbl", select + alt2 + "           COPY ZM1 REPLACING ==K3== BY ==K4==.\n" + files},
          {"ZM1.cpy", "           RECORD KEY IS K1\n           ALTERNATE RECORD KEY K3.\n"}},
         {}},
        {"comments in front of the member and of its element",
         {{"T.cbl", select + alt2 + "      * A COMMENT\n           COPY ZM1.\n" + files},
          {"ZM1.cpy", "           RECORD KEY IS K1\n      * ZM1 COMMENT\n           ALTERNATE RECORD KEY K3.\n"}},
         {{"T.cbl", "* A COMMENT"}, {"ZM1.cpy", "* ZM1 COMMENT"}}},
        {"an FD entry's VALUE OF list",
         {{"T.cbl", select + "           .\n       DATA DIVISION.\n       FILE SECTION.\n       FD  F1\n"
                             "           VALUE OF X1 IS \"A\"\n           COPY ZM1.\n       01  R1.\n"
                             "           05 K1 PIC X.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"},
          {"ZM1.cpy", "           BLOCK CONTAINS 2 RECORDS\n           VALUE OF X2 IS \"B\".\n"}},
         {{"ZM1.cpy", "VALUE OF X2 IS \"B\"."}}},
        {"SPECIAL-NAMES' ALPHABET list",
         {{"T.cbl", ident + "       CONFIGURATION SECTION.\n       SPECIAL-NAMES.\n           ALPHABET A1 IS NATIVE\n"
                            "           COPY ZM1.\n       PROCEDURE DIVISION.\n           STOP RUN.\n"},
          {"ZM1.cpy", "           CLASS C1 IS \"A\"\n           ALPHABET A2 IS STANDARD-1.\n"}},
         {{"ZM1.cpy", "ALPHABET A2 IS STANDARD-1."}}},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseFolders dirs(scratch, c.files);
        ExpectQuietTemplatesRoundTrip(dirs);
        for (const PrintedLine& l : c.holds) {
            const std::string text = vemlo_test::ReadFileBytes(PrintedFile(dirs, l.file));
            EXPECT_NE(text.find(l.line), std::string::npos) << l.file << " lacks: " << l.line << "\n" << text;
        }
    }
}

// A COPY statement inside a clause or paragraph the parse refuses (written
// a second time: a configuration paragraph, a clause of SPECIAL-NAMES, a
// SELECT entry, a file description or a data entry): the statement's words, its member's text and the
// member's end are kept as text with the refused words. Printed through the
// templates, the statement prints where it stands and its member is written
// to its own file, whatever the member holds (nothing, one or two lines, a
// comment first, a nested COPY statement), its comments with it, so that
// the program reads back to an equal tree with the same messages. The
// words refused after a paragraph's period print behind that period, and
// those refused in front of the next clause in front of it.
TEST(PrintRoundTrip, ACopyStatementInsideRefusedTextWritesItsMemberToItsOwnFile) {
    DovInstallGrammar();
    const std::string head = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n";
    const std::string config = head + "       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n";
    const std::string data = head + "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n";
    const std::string tail = "       01 B PIC X.\n       PROCEDURE DIVISION.\n           STOP RUN.\n";
    // Each place: the program, with `@` where the COPY statement stands,
    // the member's words on one line and on two, its first word, whether
    // the program reads without them (a member of no line), and the first
    // word the program has after them.
    const struct {
        const char* where;
        std::string program, oneLine, firstLine, secondLine, word;
        bool empty;
        const char* next;
    } places[] = {
        {"a source computer's paragraph written twice, its name in the member",
         config + "       SOURCE-COMPUTER. SOURCE-COMPUTER.\n@       SPECIAL-NAMES.\n           CONSOLE IS CNSL.\n",
         "           XNAME.\n", "           XNAME\n", "           .\n", "XNAME", true, "SPECIAL-NAMES"},
        {"the second paragraph after a whole first one",
         config + "       SOURCE-COMPUTER. X1.\n       SOURCE-COMPUTER.\n@       OBJECT-COMPUTER. X2.\n",
         "           XNAME.\n", "           XNAME\n", "           .\n", "XNAME", true, "OBJECT-COMPUTER"},
        {"a clause of the special names written twice",
         config + "       SPECIAL-NAMES.\n           DECIMAL-POINT IS COMMA\n           DECIMAL-POINT IS\n@"
                  "           CONSOLE IS CNSL.\n",
         "           COMMA\n", "           COMMA\n", "\n", "COMMA", false, "CONSOLE"},
        {"a data entry's VALUE written twice, the entry's period in the member",
         data + "       01 A PIC X VALUE \"A\" VALUE\n@" + tail, "           \"XNAME\".\n", "           \"XNAME\"\n",
         "           .\n", "\"XNAME\"", false, "PROCEDURE"},
        {"a data entry's PICTURE written twice",
         data + "       01 A PIC X PIC\n@" + tail, "           X.\n", "           X\n", "           .\n", "X", true, "PROCEDURE"},
        {"a SELECT entry's ORGANIZATION written twice, the entry's period in the member",
         head + "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                "           SELECT F ASSIGN TO \"F\" ORGANIZATION IS SEQUENTIAL\n           ORGANIZATION IS\n@"
                "       DATA DIVISION.\n       FILE SECTION.\n       FD F.\n       01 R PIC X.\n" +
             tail.substr(tail.find("       PROCEDURE")),
         "           SEQUENTIAL.\n", "           SEQUENTIAL\n", "           .\n", "SEQUENTIAL", true, "DATA DIVISION"},
        {"a file description's LABEL RECORDS written twice",
         head + "       ENVIRONMENT DIVISION.\n       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
                "           SELECT F ASSIGN TO \"F\".\n       DATA DIVISION.\n       FILE SECTION.\n"
                "       FD F LABEL RECORDS ARE STANDARD LABEL RECORDS ARE\n@       01 R PIC X.\n" +
             tail.substr(tail.find("       PROCEDURE")),
         "           STANDARD.\n", "           STANDARD\n", "           .\n", "STANDARD", false, "PROCEDURE"},
    };
    const struct {
        const char* what;
        bool nested, words;
        std::string Member(const std::string& one, const std::string& first, const std::string& second) const {
            if (std::string(what) == "two lines") return first + second;
            if (std::string(what) == "a comment first") return "      * the member's comment\n" + one;
            return words ? one : "";
        }
    } members[] = {{"no line", false, false},
                   {"one line", false, true},
                   {"two lines", false, true},
                   {"a comment first", false, true},
                   {"nested", true, true}};
    const vemlo_test::TempDir scratch;
    for (const auto& p : places)
        for (const auto& m : members) {
            if (!m.words && !p.empty) continue;
            SCOPED_TRACE(std::string(p.where) + ", the member: " + m.what);
            std::string program = p.program;
            program.replace(program.find('@'), 1, m.nested ? "           COPY KOUTER.\n" : "           COPY KTEXT.\n");
            const std::string member = m.Member(p.oneLine, p.firstLine, p.secondLine);
            const CaseFolders dirs(scratch,
                                   {{"T.cbl", program}, {"KTEXT.cpy", member}, {"KOUTER.cpy", "           COPY KTEXT.\n"}});
            std::string messages, again, lost;
            EXPECT_EQ(TemplatesRoundTrip(dirs.in, dirs.out, dirs.copies, &messages, &again, &lost), "");
            EXPECT_EQ(messages, "");
            EXPECT_EQ(again, "");
            EXPECT_EQ(lost, "");
            // The member's file is written, its first word in it; the
            // program names it.
            ASSERT_TRUE(fs::exists(dirs.copies / "KTEXT.cpy"));
            const std::string written = vemlo_test::ReadFileBytes(dirs.copies / "KTEXT.cpy");
            if (m.words) {
                EXPECT_NE(written.find(p.word), std::string::npos) << written;
            }
            const std::string main = vemlo_test::ReadFileBytes(dirs.out / "T.cbl");
            // The member's comment goes with it.
            if (member.find("comment") != std::string::npos) {
                EXPECT_NE(written.find("the member's comment"), std::string::npos) << written;
                EXPECT_EQ(main.find("the member's comment"), std::string::npos) << main;
            }
            // The statement stands where the source has it, in front of
            // the text after it.
            const std::size_t copy = main.find(m.nested ? "COPY KOUTER." : "COPY KTEXT.");
            EXPECT_LT(copy, main.find(p.next)) << main;
            if (m.nested) {
                EXPECT_NE(main.find("COPY KOUTER."), std::string::npos) << main;
                EXPECT_NE(vemlo_test::ReadFileBytes(dirs.copies / "KOUTER.cpy").find("COPY KTEXT."), std::string::npos);
            } else {
                EXPECT_NE(main.find("COPY KTEXT."), std::string::npos) << main;
            }
        }
}

// COPY statements read as text in front of a header, whose member begins
// with the header: members of no word (comments, blank lines or nothing,
// and members of no word they nest) ahead of the one that holds the header
// each open and close in the order of the text, so that the header's
// member, and a member it nests at its end, are written to their own files
// and read back as the tree read. Printed from source, the program comes
// back byte for byte.
TEST(PrintRoundTrip, WordlessMembersInFrontOfAHeadersMemberEachOpenAndCloseInOrder) {
    DovInstallGrammar();
    const std::string ident = "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n";
    const std::string entry = "       01  A PIC X.\n";
    const std::string proc = "       PROCEDURE DIVISION.\n";
    const std::string stop = "           STOP RUN.\n";
    struct Header {
        const char* name;
        std::string before, member, after;  // the text in front of the header, the header's, after it
    } headers[] = {
        {"IDENTIFICATION DIVISION", "", ident, proc + stop},
        {"PROCEDURE DIVISION", ident, proc, stop},
        {"DATA DIVISION", ident, "       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n" + entry, proc + stop},
        {"a SECTION", ident + "       DATA DIVISION.\n", "       WORKING-STORAGE SECTION.\n" + entry, proc + stop},
        {"a paragraph", ident + proc + "       P0.\n           DISPLAY 1.\n", "       P1.\n", stop},
    };
    // The text of each member of no word, that of the member it nests
    // (ZV), and a comment of the program in front of each COPY statement.
    struct Wordless {
        const char* name;
        std::string text, nested, ahead;
    } kinds[] = {
        {"a comment alone", "      * NOTE\n", "", ""},
        {"nothing", "", "", ""},
        {"blank lines", "\n\n", "", ""},
        {"a comment alone, behind a comment of the program", "      * NOTE\n", "", "      * AHEAD\n"},
        {"a comment, then a member of a comment", "      * NOTE\n       COPY ZV.\n", "      * INNER\n", ""},
        {"a member of a comment, then a comment", "       COPY ZV.\n      * NOTE\n", "      * INNER\n", ""},
    };
    const vemlo_test::TempDir scratch;
    for (const Header& h : headers)
        for (const Wordless& kind : kinds)
            for (int count = 0; count <= 2; ++count)
                for (const bool nests : {false, true})
                    for (const bool bare : {false, true}) {
                        // `bare`: the program's text ends with the one
                        // header (or an empty PROCEDURE DIVISION) after it.
                        const std::string after = !bare ? h.after : h.after == stop ? "" : proc;
                        std::string program = h.before;
                        for (int i = 1; i <= count; ++i)
                            program += kind.ahead + "       COPY ZW" + std::to_string(i) + ".\n";
                        program += kind.ahead + "       COPY ZH.\n";
                        const std::string header = nests ? h.member + "       COPY ZN.\n" : h.member;
                        if (!nests) program += after;
                        SCOPED_TRACE(std::string(h.name) + ", " + std::to_string(count) + " of " + kind.name +
                                     (nests ? ", nesting the rest" : "") + (bare ? ", bare" : ""));
                        const CaseFolders dirs(scratch, {{"T.cbl", program},
                                                         {"ZW1.cpy", kind.text},
                                                         {"ZW2.cpy", kind.text},
                                                         {"ZV.cpy", kind.nested},
                                                         {"ZH.cpy", header},
                                                         {"ZN.cpy", after}});
                        ExpectQuietTemplatesRoundTrip(dirs);
                        // The header is written to its member's file.
                        const std::string first = h.member.substr(0, h.member.find('\n') + 1);
                        EXPECT_EQ(vemlo_test::ReadFileBytes(dirs.copies / "ZH.cpy").rfind(first, 0), 0U);
                        if (count > 0) {
                            EXPECT_EQ(vemlo_test::ReadFileBytes(dirs.copies / "ZW1.cpy"), kind.text);
                        }
                        const CaseFolders again(scratch, {{"T.cbl", program},
                                                          {"ZW1.cpy", kind.text},
                                                          {"ZW2.cpy", kind.text},
                                                          {"ZV.cpy", kind.nested},
                                                          {"ZH.cpy", header},
                                                          {"ZN.cpy", after}});
                        VString text;
                        DovTokenList messages;
                        EXPECT_EQ(PrintFromSource(again.in, "-lang=ansi85", again.copies, text, messages), 0);
                        EXPECT_EQ(std::string(text.CStr()), program);
                    }
}
