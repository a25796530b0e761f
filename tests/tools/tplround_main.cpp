// tplround: prints one source file through the templates (gen-src off),
// parses the printed text again under the same options and compares the two
// trees by shape (operation names, argument slots, leaf images; no positions,
// tokens or comments), for developers chasing round-trip differences.
//
//   tplround [parser options] [-out=DIR] [-src] [-inline] [-comments] FILE
//
// With -src the file is printed from source (gen-src) instead, and the
// printed main file and copybooks are compared with their sources byte for
// byte (exit status 0: the same bytes).
//
// With -inline (not with -src) the copybooks are printed in the main
// output, between the printer's enter and exit comment lines, as the
// printer does without a copy directory; the trees are then compared as if
// each COPY member's text stood in place of its COPY statement.
//
// With -comments the comment lines (fixed format) of each printed file are
// compared with those of its source (the main file, each copybook's file,
// or each copybook's text between its enter and exit lines): every comment
// line of a source must come out once, in its order, in the output of its
// own file.
// Each comment lost or added is shown, then a count line "comments: N lost,
// M added"; any such comment makes the exit status 1.
//
// The printed program goes to DIR/<file name> and its copybooks under
// DIR/copies (DIR defaults to a fresh folder under the temporary directory),
// as the round-trip test writes them, each under the name of the file read
// (its letter case and extension as found). The printed text is
// parsed with its copybooks taken from DIR/copies alone (the -copylib-dir
// folders serve the first parse only), under the same options: the suffix
// list and the letter-case retry find them as they found the originals.
// Printed from source, each copybook is compared with the file the first
// parse read for it (found as the parser found it: through the folder and
// suffix lists, in the letter case it was found in). The shapes are the
// round-trip test's (tests/support/tree_shape.h): DIR/before.shape and
// DIR/after.shape hold the two trees, one node a line, indented by depth,
// so that `diff` shows where they part. The first difference and its
// context are written to standard output. The two parses must also give the
// same errors (severity and text, positions aside, in their order): an error
// the printed text alone reads with, or one it no longer reads with, is
// shown as "errors differ" even where the trees are equal. Exit status 0:
// equal trees and errors; 1: different trees or errors, or the printed text
// does not parse; 2: the file does not
// parse, a bad command line, an output that would destroy what the run
// reads (the printed file in the place of FILE, or FILE or a -copylib-dir
// folder inside DIR/copies, which is emptied first), or a printed file that
// would be no regular file (a FIFO or a device at its place).
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "tests/support/comment_lines.h"
#include "tests/support/files.h"
#include "grammar/cobol_grammar.h"
#include "lbase/cmdline.h"
#include "lbase/fileutil.h"
#include "lbase/strutil.h"
#include "lbase/txtposn.h"
#include "lbase/vstring_list.h"
#include "lexer/src_file.h"
#include "parser/parser.h"
#include "printer/gen_output.h"
#include "printer/printer.h"
#include "tests/support/tree_shape.h"
#include "tree/tree.h"

namespace {

namespace fs = std::filesystem;

const char kUsage[] = "usage: tplround [parser options] [-out=DIR] [-src] [-inline] [-comments] FILE\n";

void Write(const fs::path& p, const std::vector<std::string>& lines) {
    std::ofstream o(p);
    for (const auto& l : lines) o << l << '\n';
}

struct Setup {
    std::vector<std::string> words;     // parser options, -copylib-dir aside
    std::vector<std::string> copyDirs;  // the -copylib-dir words of the first parse
    int lineFormat = DOV_GEN_LF_FIXED;
};

// The error messages of a parse (errors, severe and terminal ones), each
// as its severity and text without the position: the printed text must read
// back with the errors the program read with, in their order.
using ErrorTexts = std::vector<std::string>;

// Parses `file` under the options of `setup`; the copybooks come from the
// folders given on the command line, or, when `copies` is given, from that
// folder alone (the printed copybooks, never the original ones).
DovExpr* Parse(const Setup& setup, const std::string& copies, const std::string& file, bool show,
               ErrorTexts& errors) {
    DovParserImpl parser;
    const DovCommandLineFlagTable& table = *parser.DefineOptions(kDovParserOptionGroups);
    std::vector<std::string> words = setup.words;
    if (copies.empty()) words.insert(words.end(), setup.copyDirs.begin(), setup.copyDirs.end());
    else words.push_back("-copylib-dir=" + copies);
    std::vector<const char*> argv;
    for (const auto& w : words) argv.push_back(w.c_str());
    VStringList files, problems;
    if (SetCLFlag(table, 0, static_cast<int>(argv.size()), argv.data(), files, problems) != 0) {
        for (const VStringListNode* n = problems.head; n; n = n->next) std::cerr << "tplround: " << n->value << '\n';
        return nullptr;
    }
    VString error;
    if (parser.ResolveDialectDefaults(error) != 0) {
        std::cerr << "tplround: " << error << '\n';
        return nullptr;
    }
    DovExpr* root = nullptr;
    DovTokenList messages;
    parser.Parse(file.c_str(), root, &messages);
    // Without a tree the messages say why.
    if (show || !root)
        for (const DovToken* m : messages) DovPrintPosnMessage(m->code, m->Beg(), m->image);
    for (const DovToken* m : messages)
        if (m->code >= MSG_ERR) errors.push_back((m->code == MSG_ERR ? "ERROR: " : "SEVERE ERROR: ") + std::string(m->image.CStr()));
    return root;
}

// The files a parse read, the main file `main` aside: the copybooks, each
// as the lexer found it.
std::vector<fs::path> FilesRead(const std::string& main) {
    std::vector<fs::path> files;
    const DovNameTable& names = DovSrcFileNames();
    for (int i = 1; i < names.Count(); ++i) {
        const VString& name = DovSrcFileName(static_cast<std::uint32_t>(i));
        if (std::string(name.CStr()) != main) files.emplace_back(name.CStr());
    }
    return files;
}

// The files read, by their last part in lower case, in the order read.
using ReadByName = std::unordered_map<std::string, std::vector<const fs::path*>>;
ReadByName IndexByName(const std::vector<fs::path>& read) {
    ReadByName byName;
    for (const fs::path& file : read) byName[VString(file.filename().string().c_str()).ToLower().CStr()].push_back(&file);
    return byName;
}

// The copybook folders that -copylib-dir words name (the option's list
// parts its folders with ',' or ';'; an empty part, or no word at all,
// names the current folder).
std::vector<std::string> CopyFolders(const std::vector<std::string>& copyDirWords) {
    std::vector<std::string> folders;
    for (const std::string& w : copyDirWords) {
        std::string dirs = w.substr(std::strlen("-copylib-dir="));
        std::replace(dirs.begin(), dirs.end(), ';', ',');
        std::stringstream list(dirs);
        for (std::string dir; std::getline(list, dir, ',');) folders.push_back(dir.empty() ? "." : dir);
    }
    if (copyDirWords.empty()) folders.push_back(".");
    return folders;
}

// The file read whose path is `rel` (the printed copybook's path below the
// copy folder) in one of the copybook folders `folders`; else one whose path
// ends in `rel`, with the same letter case, or else with any. Where two
// folders below the copybook folder hold files of one name (x.cpy and
// sub/x.cpy), `x.cpy` is the one in the copybook folder itself.
fs::path SourceOf(const fs::path& rel, const ReadByName& read, const std::vector<std::string>& folders) {
    auto endsIn = [&](const fs::path& file, bool anyCase) {
        auto f = file.end(), r = rel.end();
        while (r != rel.begin()) {
            if (f == file.begin()) return false;
            --f, --r;
            if (anyCase ? DovStrCaseCompare(f->c_str(), r->c_str()) != 0 : *f != *r) return false;
        }
        return true;
    };
    const auto named = read.find(VString(rel.filename().string().c_str()).ToLower().CStr());
    if (named == read.end()) return {};
    for (const std::string& folder : folders)
        for (const fs::path* file : named->second)
            if (file->lexically_normal() == (fs::path(folder) / rel).lexically_normal()) return *file;
    for (bool anyCase : {false, true})
        for (const fs::path* file : named->second)
            if (endsIn(*file, anyCase)) return *file;
    return {};
}

// The bytes of a source the parse read: the text the lexer kept of one read
// only once (a pipe), else the file's.
std::string SourceBytes(const fs::path& source) {
    if (const std::shared_ptr<const std::string> kept = DovKeptSourceText(source.string().c_str())) return *kept;
    return vemlo_test::ReadFileBytes(source);
}

// Printed from source: the main file and every copybook written must equal
// their sources (the files the parse read) byte for byte; the first
// differing line of each is shown.
bool SameAsSource(const fs::path& source, const fs::path& printed, const fs::path& copies,
                  const std::vector<fs::path>& read, const std::vector<std::string>& folders) {
    bool same = true;
    auto compare = [&](const fs::path& want, const fs::path& got) {
        const std::string a = SourceBytes(want), b = vemlo_test::ReadFileBytes(got);
        if (a == b) return;
        same = false;
        std::istringstream la(a), lb(b);
        std::string x, y;
        for (int line = 1;; ++line) {
            const bool ha = static_cast<bool>(std::getline(la, x)), hb = static_cast<bool>(std::getline(lb, y));
            if (!ha && !hb) break;
            if (ha && hb && x == y) continue;
            std::cout << got.string() << " differs at line " << line << ":\n- " << (ha ? x : "<end>") << "\n+ "
                      << (hb ? y : "<end>") << '\n';
            return;
        }
        std::cout << got.string() << ": line ends differ\n";
    };
    compare(source, printed);
    const ReadByName byName = IndexByName(read);
    for (const auto& e : fs::recursive_directory_iterator(copies)) {
        if (!e.is_regular_file()) continue;
        const fs::path original = SourceOf(fs::relative(e.path(), copies), byName, folders);
        if (original.empty()) {
            same = false;
            std::cout << e.path().string() << ": no such copybook among the files the parse read\n";
        } else {
            compare(original, e.path());
        }
    }
    std::cout << (same ? "same bytes\n" : "");
    return same;
}

// The file read that an enter line names (the name may be cut at the
// right margin), or an empty path.
fs::path ReadFileNamed(const std::string& name, const fs::path& main, const std::vector<fs::path>& read) {
    for (const fs::path& f : read)
        if (f.string() == name) return f;
    if (main.string() == name) return main;
    for (const fs::path& f : read)
        if (!name.empty() && f.string().rfind(name, 0) == 0) return f;
    return {};
}

// The comment lines of each printed file against those of its source: the
// main file, and each copybook's file under `copies` or, printed in line,
// each copybook's text between its enter and exit lines. Shows each comment
// lost or added and the counts; true when none is.
bool SameComments(const fs::path& source, const fs::path& printed, const fs::path& copies,
                  const std::vector<fs::path>& read, const std::vector<std::string>& folders, bool inlined) {
    std::size_t lost = 0, added = 0;
    auto compare = [&](const fs::path& want, const std::string& got, const std::string& where) {
        const vemlo_test::CommentDifference d = vemlo_test::CompareCommentLines(
            vemlo_test::CommentLines(SourceBytes(want)), vemlo_test::CommentLines(got));
        for (const std::string& c : d.lost) std::cout << "comment lost from " << where << ": " << c << '\n';
        for (const std::string& c : d.added) std::cout << "comment added to " << where << ": " << c << '\n';
        lost += d.lost.size();
        added += d.added.size();
    };
    const std::string text = vemlo_test::ReadFileBytes(printed);
    if (inlined) {
        for (const vemlo_test::PrintedPart& part : vemlo_test::SplitInlineCopybooks(text)) {
            if (part.file.empty()) {
                compare(source, part.text, printed.string());
                continue;
            }
            const fs::path original = ReadFileNamed(part.file, source, read);
            if (original.empty())
                std::cout << printed.string() << ": copybook '" << part.file << "' is none of the files read\n";
            else
                compare(original, part.text, printed.string() + " (copybook " + original.string() + ")");
        }
    } else {
        compare(source, text, printed.string());
        const ReadByName byName = IndexByName(read);
        for (const auto& e : fs::recursive_directory_iterator(copies)) {
            if (!e.is_regular_file()) continue;
            const fs::path original = SourceOf(fs::relative(e.path(), copies), byName, folders);
            if (!original.empty()) compare(original, vemlo_test::ReadFileBytes(e.path()), e.path().string());
        }
    }
    std::cout << "comments: " << lost << " lost, " << added << " added\n";
    return lost == 0 && added == 0;
}

// A path made absolute and normal, links followed as far as it exists,
// without a trailing separator.
fs::path Resolved(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec).lexically_normal();
    if (r.has_parent_path() && r.filename().empty()) r = r.parent_path();
    return r;
}

// Whether `inner` is `outer` or lies within it.
bool Within(const fs::path& inner, const fs::path& outer) {
    const fs::path a = Resolved(inner), b = Resolved(outer);
    auto ia = a.begin();
    for (auto ib = b.begin(); ib != b.end(); ++ib, ++ia)
        if (ia == a.end() || *ia != *ib) return false;
    return true;
}

// What the output would destroy before it is read: the printed file in
// the place of the input, or an input file or copybook folder inside the
// copybook folder, which is emptied first. True, with the reason told, when
// the run must not go on.
bool OutputDestroysInput(const std::string& file, const fs::path& printed, const fs::path& copies,
                         const std::vector<std::string>& copyDirWords) {
    VStringList inputs;
    inputs.Append(file.c_str());
    DovGenNaming naming;
    naming.genFile = printed.string().c_str();
    VString error;
    if (DovCheckGenOutputs(inputs, naming, error) != 0) {
        std::cerr << "tplround: " << error << '\n';
        return true;
    }
    std::vector<std::string> held{file};
    for (const std::string& dir : CopyFolders(copyDirWords)) held.push_back(dir);
    for (const std::string& h : held)
        if (Within(h, copies)) {
            std::cerr << "tplround: the folder '" << copies.string() << "', emptied for the printed copybooks, holds '"
                      << h << "'\n";
            return true;
        }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    DovInstallGrammar();
    Setup setup;
    std::string outDir, file;
    bool fromSource = false, inlined = false, comments = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("-out=", 0) == 0) {
            outDir = a.substr(5);
        } else if (a == "-src") {
            fromSource = true;
        } else if (a == "-inline") {
            inlined = true;
        } else if (a == "-comments") {
            comments = true;
        } else if (!a.empty() && a[0] == '-') {
            if (a == "-line-format=free") setup.lineFormat = DOV_GEN_LF_FREE;
            if (a == "-line-format=var") setup.lineFormat = DOV_GEN_LF_VAR;
            (a.rfind("-copylib-dir=", 0) == 0 ? setup.copyDirs : setup.words).push_back(a);
        } else if (file.empty()) {
            file = a;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (file.empty() || (fromSource && inlined)) {
        std::cerr << kUsage;
        return 2;
    }
    const fs::path out = outDir.empty() ? fs::temp_directory_path() / ("tplround_" + std::to_string(::getpid()))
                                        : fs::path(outDir);
    const fs::path copies = out / "copies";
    const fs::path printed = out / fs::path(file).filename();
    if (OutputDestroysInput(file, printed, copies, setup.copyDirs)) return 2;
    // The printed file is read back: only a regular file can be (a FIFO
    // would wait for a reader while it is written, a device gives back
    // something else).
    const DovPathKind printedKind = DovPathKindOf(printed.string().c_str());
    if (printedKind != DovPathKind::Regular && printedKind != DovPathKind::Missing) {
        std::cerr << "tplround: the printed file '" << printed.string() << "' would be no regular file\n";
        return 2;
    }
    std::error_code ec;
    fs::remove_all(copies, ec);
    fs::create_directories(copies, ec);
    if (ec || !fs::is_directory(copies)) {
        std::cerr << "tplround: cannot make the folder '" << copies.string() << "': "
                  << (ec ? ec.message() : std::string("not a folder")) << '\n';
        return 2;
    }

    ErrorTexts errorsBefore, errorsAfter;
    DovExpr* root = Parse(setup, "", file, false, errorsBefore);
    if (!root) {
        std::cerr << "tplround: " << file << " does not parse\n";
        return 2;
    }
    // Printed in line, the COPY statements are gone and their members' text
    // stands in their place.
    const std::vector<std::string> before = inlined ? vemlo_test::PastedTreeShape(root) : vemlo_test::TreeShape(root);
    const std::vector<fs::path> read = FilesRead(file);
    const std::vector<std::string> folders = CopyFolders(setup.copyDirs);
    {
        DovPrettyPrinterImpl printer;
        if (!inlined) printer.gen_copy_dir = copies.string().c_str();
        printer.gen_line_format = setup.lineFormat;
        printer.gen_src = fromSource ? 1 : 0;
        DovTokenList messages;
        const int rc = printer.PrintToFile(printed.string().c_str(), root, &messages);
        for (const DovToken* m : messages) DovPrintPosnMessage(m->code, m->Beg(), m->image);
        delete root;
        if (rc != 0) {
            std::cout << "print result " << rc << '\n';
            return 1;
        }
    }
    std::cout << "printed: " << printed.string() << '\n';
    const bool sameComments = !comments || SameComments(file, printed, copies, read, folders, inlined);
    if (fromSource) return SameAsSource(file, printed, copies, read, folders) && sameComments ? 0 : 1;
    DovExpr* second = Parse(setup, copies.string(), printed.string(), true, errorsAfter);
    Write(out / "before.shape", before);
    if (!second) {
        std::cout << "the printed text does not parse\n";
        return 1;
    }
    const std::vector<std::string> after =
        inlined ? vemlo_test::PastedTreeShape(second) : vemlo_test::TreeShape(second);
    delete second;
    Write(out / "after.shape", after);
    if (before == after && errorsBefore != errorsAfter) {
        // The same tree, but read with other errors: an error that leaves no
        // node of its own (or one the program read clean with) is still a
        // difference.
        std::cout << "errors differ (" << errorsBefore.size() << " read first, " << errorsAfter.size()
                  << " read back):\n";
        const vemlo_test::CommentDifference d = vemlo_test::CompareCommentLines(errorsBefore, errorsAfter);
        for (const std::string& e : d.lost) std::cout << "- " << e << '\n';
        for (const std::string& e : d.added) std::cout << "+ " << e << '\n';
        return 1;
    }
    if (before == after) {
        std::cout << "equal trees\n";
        return sameComments ? 0 : 1;
    }
    std::cout << "trees differ (" << (out / "before.shape").string() << ", " << (out / "after.shape").string()
              << "): " << vemlo_test::ShapeDifference(before, after);
    return 1;
}
