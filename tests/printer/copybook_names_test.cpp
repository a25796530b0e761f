// Where the printer writes the copybooks of a parsed program: every way two
// members can meet in one output file name (two libraries, two folders,
// names in two letter cases, a name with its suffix or a folder, a link, one
// file under two spellings), and every way a name could lead out of the copy
// folder. Two files never end in one output file unnoticed: each is written
// where its own name leads, one file is written once, and two files of one
// name and different texts are refused with a message that names both and a
// failing status. Printed from source and through the templates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grammar/cobol_grammar.h"
#include "parser/parser.h"
#include "printer/print_oper.h"
#include "printer/printer.h"
#include "printer/printer_impl.h"
#include "tests/lexer/temp_dir.h"
#include "tests/printer/printer_fixture.h"
#include "tests/support/corpus_parser.h"
#include "tests/support/files.h"
#include "tree/expr.h"

namespace {

namespace fs = std::filesystem;

// The program copies each member into a group of its own, so that members
// of one text define no name twice.
const char kHead[] =
    "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
    "       WORKING-STORAGE SECTION.\n";
const char kTail[] = "       PROCEDURE DIVISION.\n           STOP RUN.\n";

const char kA[] = "           05  A PIC X.\n";
const char kB[] = "           05  B PIC 9.\n";
const char kACommented[] = "      * the same field, another comment\n           05  A PIC X.\n";

// Replaces @IN@ (the sources' folder), @COPIES@ (the copy folder) and
// @OUT@ (a folder outside it) in `text`.
std::string Placed(std::string text, const fs::path& in, const fs::path& copies, const fs::path& out) {
    for (const auto& [mark, path] : {std::pair<std::string, const fs::path*>{"@IN@", &in},
                                     {"@COPIES@", &copies},
                                     {"@OUT@", &out}})
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, mark.size(), path->string());
    return text;
}

struct InFolder {
    explicit InFolder(const fs::path& dir) : before(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(before); }
    fs::path before;
};

struct Case {
    const char* name;
    // The sources under @IN@ (path, text); a text "->X" makes a link to X.
    std::vector<std::pair<std::string, std::string>> files;
    // The COPY statements (or -INC lines), each in a group of its own.
    std::vector<std::string> copies;
    // Links made in the copy folder before the print (path, target).
    std::vector<std::pair<std::string, std::string>> copyLinks;
    // The files the copy folder holds after the print (path, the source
    // under @IN@ whose bytes it holds printed from source).
    std::vector<std::pair<std::string, std::string>> written;
    // The print's result, and a message it gives ("": none at all).
    int result;
    std::string message;
    const char* folder = ".";  // where the program is read, under @IN@
};

// The name of the first level-5 entry of a member's text.
std::string FirstField(const std::string& text) {
    const std::size_t at = text.find("05  ");
    if (at == std::string::npos) return "?";
    return text.substr(at + 4, text.find(' ', at + 4) - at - 4);
}

// The files under `dir`, links and folders aside.
std::set<std::string> FilesUnder(const fs::path& dir) {
    std::set<std::string> files;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it)
        if (!it->is_symlink() && it->is_regular_file()) files.insert(fs::relative(it->path(), dir).string());
    return files;
}

TEST(CopybookNames, TwoFilesNeverMeetInOneOutputFileAndNoNameLeadsOutOfTheCopyFolder) {
    DovInstallGrammar();
    const int conflict = kDovPrintCopybookConflict, refused = kDovCopybookRefused;
    const std::string twoFiles = "SourcePrint: copybooks '@IN@/lib1/BOOK.cpy' and '@IN@/lib2/BOOK.cpy' are two "
                                 "files that would both be written to '@COPIES@/BOOK.cpy'";
    const Case cases[] = {
        // Libraries: the environment variable names the library's folder.
        {"two libraries, two texts",
         {{"lib1/BOOK.cpy", kA}, {"lib2/BOOK.cpy", kB}},
         {"COPY BOOK OF VMNLIB1.", "COPY BOOK IN VMNLIB2."},
         {},
         {{"BOOK.cpy", "lib1/BOOK.cpy"}},
         conflict,
         twoFiles},
        {"two libraries, texts that differ in a comment only",
         {{"lib1/BOOK.cpy", kA}, {"lib2/BOOK.cpy", kACommented}},
         {"COPY BOOK OF VMNLIB1.", "COPY BOOK IN VMNLIB2."},
         {},
         {{"BOOK.cpy", "lib1/BOOK.cpy"}},
         conflict,
         twoFiles},
        {"two libraries, one text",
         {{"lib1/BOOK.cpy", kA}, {"lib2/BOOK.cpy", kA}},
         {"COPY BOOK OF VMNLIB1.", "COPY BOOK IN VMNLIB2."},
         {},
         {{"BOOK.cpy", "lib1/BOOK.cpy"}},
         0,
         ""},
        {"one library under its folder and through a link to it",
         {{"lib1/BOOK.cpy", kA}, {"lib3", "->lib1"}},
         {"COPY BOOK OF VMNLIB1.", "COPY BOOK IN VMNLIB3."},
         {},
         {{"BOOK.cpy", "lib1/BOOK.cpy"}},
         0,
         ""},
        {"a nested member of the name of another library's member",
         {{"lib1/BOOK.cpy", kA}, {"lib1/OUTER.cpy", "           05  O PIC X.\n       COPY BOOK OF VMNLIB2.\n"},
          {"lib2/BOOK.cpy", kB}},
         {"COPY BOOK OF VMNLIB1.", "COPY OUTER OF VMNLIB1."},
         {},
         {{"BOOK.cpy", "lib1/BOOK.cpy"}, {"OUTER.cpy", "lib1/OUTER.cpy"}},
         conflict,
         twoFiles},
        {"a member that copies a member of its own name from another library",
         {{"lib1/BOOK.cpy", "           05  O PIC X.\n       COPY BOOK OF VMNLIB2.\n"}, {"lib2/BOOK.cpy", kB}},
         {"COPY BOOK OF VMNLIB1."},
         {},
         {{"BOOK.cpy", "lib2/BOOK.cpy"}},
         conflict,
         "SourcePrint: copybooks '@IN@/lib2/BOOK.cpy' and '@IN@/lib1/BOOK.cpy' are two files that would both be "
         "written to '@COPIES@/BOOK.cpy'"},
        {"two absolute paths with one last part",
         {{"lib1/BOOK.cpy", kA}, {"lib2/BOOK.cpy", kB}},
         {"COPY \"@IN@/lib1/BOOK\".", "COPY \"@IN@/lib2/BOOK.cpy\"."},
         {},
         {{"BOOK.cpy", "lib1/BOOK.cpy"}},
         conflict,
         twoFiles},
        // Folders: the copy library's folder, and a folder the name gives.
        {"a member of the copy library and one of its name in a folder",
         {{"BOOK.cpy", kA}, {"lib2/BOOK.cpy", kB}},
         {"COPY BOOK.", "COPY \"lib2/BOOK\"."},
         {},
         {{"BOOK.cpy", "BOOK.cpy"}, {"lib2/BOOK.cpy", "lib2/BOOK.cpy"}},
         0,
         ""},
        // One file reached through a folder the name gives and through the
        // copy library or a library: written once, under the library's name,
        // which the printed COPY finds in the copy folder.
        {"one file through its folder and its library, the folder first",
         {{"lib2/BOOK.cpy", kB}},
         {"COPY \"lib2/BOOK\".", "COPY BOOK OF VMNLIB2.", "COPY \"lib2/BOOK\" REPLACING B BY C."},
         {},
         {{"BOOK.cpy", "lib2/BOOK.cpy"}},
         0,
         ""},
        {"a file through its folder and its library, another of its name in the copy library",
         {{"BOOK.cpy", kA}, {"lib2/BOOK.cpy", kB}},
         {"COPY BOOK.", "COPY \"lib2/BOOK\".", "COPY BOOK OF VMNLIB2."},
         {},
         {{"BOOK.cpy", "BOOK.cpy"}, {"lib2/BOOK.cpy", "lib2/BOOK.cpy"}},
         conflict,
         "SourcePrint: copybooks '@IN@/BOOK.cpy' and '@IN@/lib2/BOOK.cpy' are two files that would both be "
         "written to '@COPIES@/BOOK.cpy'"},
        {"one file through the copy library and a folder that climbs back",
         {{"BOOK.cpy", kA}, {"sub/.keep", ""}},
         {"COPY \"sub/../BOOK\".", "COPY BOOK.", "COPY 'sub/../BOOK.cpy'."},
         {},
         {{"BOOK.cpy", "BOOK.cpy"}},
         0,
         ""},
        {"a folder that climbs back, alone",
         {{"BOOK.cpy", kA}, {"sub/.keep", ""}},
         {"COPY \"sub/./../BOOK\"."},
         {},
         {{"BOOK.cpy", "BOOK.cpy"}},
         0,
         ""},
        {"a folder that climbs back and out",
         {{"BOOK.cpy", kA}, {"sub/x/.keep", ""}},
         {"COPY \"x/../../BOOK\"."},
         {},
         {},
         refused,
         "SourcePrint: copybook name 'x/../../BOOK.cpy' leads outside the copy directory; copybook not written",
         "sub"},
        // Names.
        {"names that differ in letter case only",
         {{"Abc.cpy", kA}, {"ABC.cpy", kB}},
         {"COPY Abc.", "COPY ABC."},
         {},
         {{"Abc.cpy", "Abc.cpy"}, {"ABC.cpy", "ABC.cpy"}},
         0,
         ""},
        {"one file under two spellings, with its suffix and its folder",
         {{"BOOK.cpy", kA}},
         {"COPY BOOK.", "COPY \"BOOK.cpy\".", "COPY \"./BOOK\".", "COPY 'BOOK'."},
         {},
         {{"BOOK.cpy", "BOOK.cpy"}},
         0,
         ""},
        {"a member and a link to it, each under its own name",
         {{"BOOK.cpy", kA}, {"LINK.cpy", "->BOOK.cpy"}},
         {"COPY BOOK.", "COPY LINK."},
         {},
         {{"BOOK.cpy", "BOOK.cpy"}, {"LINK.cpy", "BOOK.cpy"}},
         0,
         ""},
        // Names that would lead out of the copy folder.
        {"a name that climbs out of the folder",
         {{"BOOK.cpy", kA}, {"sub/.keep", ""}},
         {"COPY \"../BOOK\"."},
         {},
         {},
         refused,
         "SourcePrint: copybook name '../BOOK.cpy' leads outside the copy directory; copybook not written",
         "sub"},
        {"an EXEC SQL INCLUDE name that climbs out of the folder",
         {{"BOOK.cpy", kA}, {"sub/.keep", ""}},
         {"EXEC SQL INCLUDE \"../BOOK\" END-EXEC."},
         {},
         {},
         refused,
         "SourcePrint: copybook name '../BOOK.cpy' leads outside the copy directory; copybook not written",
         "sub"},
        {"a -INC name that climbs out of the folder",
         {{"BOOK.cpy", kA}, {"sub/.keep", ""}},
         {"-INC ../BOOK"},
         {},
         {},
         refused,
         "SourcePrint: copybook name '../BOOK.cpy' leads outside the copy directory; copybook not written",
         "sub"},
        {"a folder of the name that is a link out of the copy folder",
         {{"lib2/BOOK.cpy", kB}},
         {"COPY \"lib2/BOOK\"."},
         {{"lib2", "@OUT@"}},
         {},
         refused,
         "SourcePrint: copybook name 'lib2/BOOK.cpy' leads outside the copy directory through a symbolic link; "
         "copybook not written"},
        {"a link out of the copy folder at the copybook's place",
         {{"BOOK.cpy", kA}},
         {"COPY BOOK."},
         {{"BOOK.cpy", "@OUT@/victim.cpy"}},
         {},
         refused,
         "SourcePrint: copybook name 'BOOK.cpy' leads outside the copy directory through a symbolic link; "
         "copybook not written"},
        {"a link at the copybook's place that leads nowhere",
         {{"BOOK.cpy", kA}},
         {"COPY BOOK."},
         {{"BOOK.cpy", "@OUT@/nowhere/made.cpy"}},
         {},
         refused,
         "SourcePrint: copybook name 'BOOK.cpy' leads outside the copy directory through a symbolic link; "
         "copybook not written"},
        {"an absolute name, written under its last part",
         {{"lib1/BOOK.cpy", kA}},
         {"COPY \"@IN@/lib1/BOOK\"."},
         {},
         {{"BOOK.cpy", "lib1/BOOK.cpy"}},
         0,
         ""},
    };
    const vemlo_test::TempDir scratch;
    for (const Case& c : cases) {
        for (const bool fromSource : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fromSource ? ", from source" : ", through the templates"));
            const fs::path in = scratch.Fresh("in"), copies = scratch.Fresh("copies"), out = scratch.Fresh("out");
            std::ofstream(out / "victim.cpy") << "untouched\n";
            for (const auto& [path, text] : c.files) {
                fs::create_directories((in / path).parent_path());
                if (text.rfind("->", 0) == 0)
                    fs::create_symlink(text.substr(2), in / path);
                else
                    std::ofstream(in / path, std::ios::binary) << text;
            }
            for (const auto& [path, target] : c.copyLinks)
                fs::create_symlink(Placed(target, in, copies, out), copies / path);
            std::string program = kHead;
            int group = 0;
            for (const std::string& copy : c.copies)
                program += "       01  G" + std::to_string(++group) + ".\n" +
                           (copy.rfind("-INC", 0) == 0 ? "" : "       ") + Placed(copy, in, copies, out) + "\n";
            program += kTail;
            std::ofstream(in / "T.cbl", std::ios::binary) << program;
            for (const char* lib : {"VMNLIB1", "VMNLIB2", "VMNLIB3"}) {
                const std::string folder = (in / ("lib" + std::string(lib).substr(6))).string();
                ASSERT_EQ(::setenv(lib, folder.c_str(), 1), 0);
            }
            const InFolder here(in / c.folder);
            DovParserImpl parser;
            ASSERT_EQ(vemlo_test::SetParserOptions(parser, {"-lang=ansi85", "-copylib-dir=" + in.string()}), "");
            DovExpr* root = nullptr;
            DovTokenList parsed;
            parser.Parse((in / "T.cbl").string().c_str(), root, &parsed);
            ASSERT_NE(root, nullptr);
            DovPrettyPrinterImpl printer;
            printer.gen_src = fromSource;
            printer.gen_copy_dir = copies.string().c_str();
            DovTokenList messages;
            const int rc = printer.PrintToFile((out / "T.cbl").string().c_str(), root, &messages);
            delete root;
            const std::string texts = vemlo_test::Texts(messages);
            EXPECT_EQ(rc, c.result) << texts;
            if (c.message.empty())
                EXPECT_EQ(texts, "");
            else
                EXPECT_NE(texts.find(Placed(c.message, in, copies, out)), std::string::npos) << texts;
            std::set<std::string> want;
            for (const auto& [path, source] : c.written) {
                want.insert(path);
                const std::string got = vemlo_test::ReadFileBytes(copies / path);
                if (fromSource)
                    EXPECT_EQ(got, vemlo_test::ReadFileBytes(in / source)) << path;
                else
                    EXPECT_NE(got.find(" " + FirstField(vemlo_test::ReadFileBytes(in / source)) + " "),
                              std::string::npos)
                        << path << ":\n" << got;
            }
            EXPECT_EQ(FilesUnder(copies), want);
            // Nothing was written out of the copy folder.
            EXPECT_EQ(vemlo_test::ReadFileBytes(out / "victim.cpy"), "untouched\n");
            EXPECT_FALSE(fs::exists(out / "nowhere"));
            EXPECT_FALSE(fs::exists(out / "BOOK.cpy"));
            EXPECT_FALSE(fs::exists(copies.parent_path() / "BOOK.cpy"));
        }
    }
    for (const char* lib : {"VMNLIB1", "VMNLIB2", "VMNLIB3"}) ::unsetenv(lib);
}

}  // namespace
