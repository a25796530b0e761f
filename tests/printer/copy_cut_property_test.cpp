// COPY members cut out of every statement form, wherever the cut falls.
//
// Each statement form (every statement with every phrase and terminator)
// stands as the first sentence of a paragraph; a run of its words is cut
// out into a member, and a COPY statement takes its place: on a line of
// its own or among the words on their line, with REPLACING, with a comment
// line first, as an empty or comment-only member, with a member nested in
// the member (some after an empty member COPYed in front of the sentence),
// with LF, CR LF or CR line ends. For each such program:
//
// 1. its tree, without the COPY marker statements, is the tree of the
//    program with the member's text pasted in, and it parses with no
//    message the pasted program does not give;
// 2. a member whose begin and end both fall between two statements of one
//    statement list (or before the first or after the last of one, or at a
//    sentence's start or after its period) stands in the tree as its begin
//    and end nodes; any other member leaves no node;
// 3. every statement begins at its own first word, in the file that word
//    comes from;
// 4. printed from source, the program and every copybook come back byte for
//    byte; printed through the templates and parsed again, it gives an
//    equal tree.
//
// The same programs, each with a syntax error in front of the COPY
// statement, in the middle of the member or right after the COPY statement
// (inside an EXEC block the word is the subsystem's text, after FUNCTION an
// unknown function's name), printed from source, come back byte for byte
// too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "grammar/cobol_grammar.h"
#include "lbase/txtposn.h"
#include "tests/lexer/temp_dir.h"
#include "tests/printer/printer_fixture.h"
#include "tests/printer/statement_forms.h"
#include "tests/support/failure_report.h"
#include "tests/support/files.h"
#include "tests/support/tree_shape.h"
#include "tree/walk.h"

namespace {

namespace fs = std::filesystem;

// A word of a form's sentence and the layout it had.
struct Word {
    std::string text;
    bool startsLine = false;
    int indent = 0;  // blanks after column 12 when it starts a line
};

// The words of a form's statements, then STOP and RUN. (the sentence's
// end); a literal in quotes is one word.
std::vector<Word> SentenceWords(const std::string& statements) {
    std::vector<Word> words;
    std::istringstream lines(statements + "\nSTOP RUN.");
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t i = 0;
        int indent = 0;
        while (i < line.size() && line[i] == ' ') ++i, ++indent;
        bool first = true;
        while (i < line.size()) {
            std::size_t j = i;
            if (line[i] == '"') {
                j = line.find('"', i + 1);
                j = j == std::string::npos ? line.size() : j + 1;
            }
            while (j < line.size() && line[j] != ' ') ++j;
            words.push_back({line.substr(i, j - i), first, indent});
            first = false;
            i = j;
            while (i < line.size() && line[i] == ' ') ++i;
        }
    }
    return words;
}

// Fixed-format text from column 12: a word that starts a line starts an
// output line; a line that would pass column 72 goes on on the next one.
// The place of every word written is noted (1-based line, 0-based column).
class Writer {
public:
    explicit Writer(int firstLine = 1) : line_(firstLine - 1) {}
    void Put(const std::string& word, bool startsLine, int indent) {
        if (!open_ || startsLine) {
            NewLine(indent);
        } else if (column_ + 1 + static_cast<int>(word.size()) > 72) {
            NewLine(4);
        } else {
            text_ += ' ';
            ++column_;
        }
        places_.push_back({line_, column_});
        text_ += word;
        column_ += static_cast<int>(word.size());
    }
    void Comment(const std::string& text) {
        if (open_) text_ += '\n';
        text_ += "      * " + text + '\n';
        ++line_;
        open_ = false;
    }
    std::string Text() const { return open_ ? text_ + '\n' : text_; }
    const std::vector<std::pair<int, int>>& Places() const { return places_; }

private:
    void NewLine(int indent) {
        if (open_) text_ += '\n';
        ++line_;
        text_ += std::string(static_cast<std::size_t>(11 + indent), ' ');
        column_ = 11 + indent;
        open_ = true;
    }
    std::string text_;
    int line_;
    int column_ = 0;
    bool open_ = false;
    std::vector<std::pair<int, int>> places_;
};

int LineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// One program of the test: a cut [from, to) of the sentence's words into
// member KM, with the variations chosen.
struct Cut {
    std::size_t from, to;
    bool ownLine;         // the COPY statement on a line of its own
    bool replacing;       // COPY ... REPLACING a word of the member
    bool commentFirst;    // the member starts with a comment line
    std::size_t nestFrom, nestTo;  // a nested member KN holds these words (none when equal)
    const char* lineEnd;
    // An empty member KE COPYed on a line of its own in front of the
    // sentence, written before KM.
    bool earlierMember = false;
    // A syntax error (a word no statement takes) in front of the COPY
    // statement, in the middle of the member, or right after the COPY
    // statement; none by default.
    enum class Error { kNone, kBefore, kInside, kAfter } error = Error::kNone;
};

// The word of the syntax error: a data description clause, which no
// statement takes, no keyword pair begins or ends with, and after which the
// lexer reads on as before.
const char kErrorWord[] = "REDEFINES";

struct Files {
    std::string program;
    std::map<std::string, std::string> members;  // name -> text
    std::string replaced;                         // the word COPY ... REPLACING puts in for RX
};

// The words COPY ... REPLACING puts into a member: names, and the first
// words of keyword pairs (NEXT SENTENCE, EXIT PERFORM), which then stand for
// a text of another length.
bool Replaceable(const std::string& w) {
    return w == "A" || w == "B" || w == "N" || w == "M" || w == "K" || w == "NEXT" || w == "EXIT";
}

Files Build(const std::vector<Word>& words, const Cut& cut) {
    Files files;
    // The member's words (the nested member's cut out of them).
    auto memberText = [&](std::size_t from, std::size_t to, bool comment, const std::string& nested,
                          std::size_t nestFrom, std::size_t nestTo, std::string* replaced, std::size_t errorAt) {
        Writer w;
        if (comment) w.Comment("MEMBER TEXT");
        for (std::size_t i = from; i < to; ++i) {
            if (i == errorAt) w.Put(kErrorWord, i == from, 0);
            if (!nested.empty() && i == nestFrom) w.Put(nested, true, 0);
            if (!nested.empty() && i >= nestFrom && i < nestTo) continue;
            std::string text = words[i].text;
            if (replaced && replaced->empty() && Replaceable(text)) {
                *replaced = text;
                text = "RX";
            }
            w.Put(text, words[i].startsLine || i == from, words[i].indent);
        }
        if (errorAt == to) w.Put(kErrorWord, from == to, 0);
        if (!nested.empty() && nestFrom == to) w.Put(nested, true, 0);
        return w.Text();
    };
    const std::size_t none = ~std::size_t{0};
    const bool nested = cut.nestFrom != none;
    if (nested) files.members["KN"] = memberText(cut.nestFrom, cut.nestTo, false, "", 0, 0, nullptr, none);
    std::string replaced;
    const std::size_t errorAt = cut.error == Cut::Error::kInside ? cut.from + (cut.to - cut.from) / 2 : none;
    files.members["KM"] = memberText(cut.from, cut.to, cut.commentFirst, nested ? "COPY KN." : "", cut.nestFrom,
                                     cut.nestTo, cut.replacing ? &replaced : nullptr, errorAt);
    if (cut.from == cut.to && !cut.commentFirst && !nested && errorAt == none) files.members["KM"] = "";
    const std::string copy =
        replaced.empty() ? "COPY KM." : "COPY KM REPLACING ==RX== BY ==" + replaced + "==.";
    files.replaced = replaced;
    Writer w;
    if (cut.earlierMember) {
        w.Put("COPY KE.", true, 0);
        files.members["KE"] = "";
    }
    bool afterCopy = false;
    for (std::size_t i = 0; i <= words.size(); ++i) {
        if (i == cut.from) {
            if (cut.error == Cut::Error::kBefore) w.Put(kErrorWord, false, 0);
            w.Put(copy, cut.ownLine, 0);
            afterCopy = true;
        }
        if (i == cut.to && cut.error == Cut::Error::kAfter) {
            w.Put(kErrorWord, cut.ownLine, 0);
            afterCopy = false;
        }
        if (i >= cut.from && i < cut.to) continue;
        if (i == words.size()) break;
        w.Put(words[i].text, words[i].startsLine || (afterCopy && cut.ownLine), words[i].indent);
        afterCopy = false;
    }
    files.program = vemlo_test::StatementProgramHead() + w.Text() + "       P2.\n           EXIT.\n";
    files.program = vemlo_test::WithLineEnds(files.program, cut.lineEnd);
    for (auto& [name, text] : files.members) text = vemlo_test::WithLineEnds(text, cut.lineEnd);
    return files;
}

bool IsMarker(const DovExpr* node) {
    return node && (DovIsCopyBegin(node->Oper()) || DovIsCopyEnd(node->Oper()));
}

// The statements of the procedure division in pre-order (the members of
// every statement list), markers aside; and the markers met in lists.
void Statements(DovExpr* node, std::vector<DovExpr*>& out, std::vector<DovExpr*>& markers) {
    if (!node || node->Oper() == SYMBOL_TABLE_ELT_LIST) return;
    for (int i = 0; i < node->NumArgs(); ++i) {
        DovExpr* child = node->Args(i);
        if (!child) continue;
        if (DovOperIsList(node->Oper()) && IsMarker(child)) {
            markers.push_back(child);
            continue;
        }
        if (node->Oper() == STMT_LIST) out.push_back(child);
        Statements(child, out, markers);
    }
}

// The end of the last word of a subtree (no blank, no comment).
DovTxtPosn LastWordEnd(DovExpr* node) {
    DovTxtPosn end;
    DovNamedWalk(node, &end, "LastWordEnd", nullptr, nullptr, [](DovTokenList* list, DovExpr*, DovExpr*, void* ctx) {
        auto* e = static_cast<DovTxtPosn*>(ctx);
        for (const DovToken* t : *list) {
            if (t->code == SEP_SPACE || t->code == CM_COMMENT || t->End().IsNull()) continue;
            if (e->IsNull() || t->End().Line() > e->Line() ||
                (t->End().Line() == e->Line() && t->End().Column() > e->Column()))
                *e = t->End();
        }
        return static_cast<int>(DOV_WALK_DESCEND);
    });
    return end;
}

// The lines of the files read, as the lexer counts lines (cleared for each
// program: the files are written again).
std::map<std::string, std::vector<std::string>> g_lines;

// The word at a position of a source file.
std::string WordAt(const DovTxtPosn& at) {
    std::map<std::string, std::vector<std::string>>& files = g_lines;
    const std::string name = DovSrcFileName(at.FileIndex()).CStr();
    auto it = files.find(name);
    if (it == files.end()) {
        std::vector<std::string> lines(1);
        const std::string bytes = vemlo_test::ReadFileBytes(name);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n') {
                if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
                lines.emplace_back();
            } else {
                lines.back() += bytes[i];
            }
        }
        it = files.emplace(name, lines).first;
    }
    const std::vector<std::string>& lines = it->second;
    if (at.Line() == 0 || at.Line() > lines.size()) return "(no line)";
    const std::string& line = lines[at.Line() - 1];
    std::size_t end = at.Column();
    while (end < line.size() && line[end] != ' ' && line[end] != '.') ++end;
    return at.Column() <= line.size() ? line.substr(at.Column(), end - at.Column()) : "(no column)";
}

std::vector<std::string> Errors(const DovTokenList& messages) {
    std::vector<std::string> texts;
    for (const DovToken* m : messages)
        if (m->code == MSG_ERR || m->code == MSG_WARN) texts.push_back(m->image.CStr());
    return texts;
}

// The cuts of a form's words: from every word to a few places after it,
// each with the variations of its number k among all the programs, which
// `programs` counts on.
std::vector<Cut> Cuts(const std::vector<Word>& words, int& programs) {
    static const char* const lineEnds[] = {"\n", "\r\n", "\r"};
    const std::size_t n = words.size();
    std::vector<Cut> cuts;
    for (std::size_t from = 0; from <= n; ++from) {
        const std::size_t ends[] = {from, from + 1, from + 2, (from + n + 1) / 2, n};
        for (std::size_t e = 0; e < std::size(ends); ++e) {
            const std::size_t to = ends[e];
            if (to > n || (e > 0 && to == ends[e - 1])) continue;
            // A line that starts with DATE is an identification division
            // paragraph's comment line wherever it stands.
            auto startsLineWithDate = [&](std::size_t i) { return i < n && words[i].text == "DATE"; };
            if (startsLineWithDate(from) || startsLineWithDate(to)) continue;
            const std::size_t k = static_cast<std::size_t>(programs++);
            Cut cut{from, to, k % 2 == 0, k % 5 == 1, k % 7 == 3, ~std::size_t{0}, ~std::size_t{0},
                    lineEnds[k % 3]};
            if (k % 4 == 2) {
                // A member nested at the start of the member, at its end,
                // inside it, or empty.
                const std::size_t middle = from + (to - from) / 2;
                const std::size_t places[][2] = {{from, middle}, {middle, to}, {from + 1, middle}, {middle, middle}};
                const auto& place = places[(k / 4) % 4];
                if (place[0] <= place[1] && place[1] <= to && !startsLineWithDate(place[0]) &&
                    !startsLineWithDate(place[1])) {
                    cut.nestFrom = place[0];
                    cut.nestTo = place[1];
                }
                cut.earlierMember = (k / 16) % 2 == 1;
            }
            cuts.push_back(cut);
        }
    }
    return cuts;
}

// The index of the word before which the syntax error of `cut` stands.
std::size_t ErrorAt(const Cut& cut) {
    switch (cut.error) {
        case Cut::Error::kInside: return cut.from + (cut.to - cut.from) / 2;
        case Cut::Error::kAfter: return cut.to;
        default: return cut.from;
    }
}

// Whether a word put before word `at` stands inside an EXEC block, where it
// is the subsystem's text (no syntax error of the program).
bool InsideExec(const std::vector<Word>& words, std::size_t at) {
    bool inside = false;
    for (std::size_t i = 0; i < at && i < words.size(); ++i) {
        if (words[i].text == "EXEC") inside = true;
        if (words[i].text == "END-EXEC") inside = false;
    }
    return inside;
}

// Whether a word put before word `at` stands right after FUNCTION, where it
// is read as a function's name (an unknown one), no syntax error.
bool AfterFunction(const std::vector<Word>& words, std::size_t at) {
    return at > 0 && at <= words.size() && words[at - 1].text == "FUNCTION";
}

// The program with the member's text pasted in and the syntax error where
// the program with the COPY statement has it: in front of word ErrorAt(cut),
// or behind the nested member's words where that word is one of them (the
// member holds the error behind the nested member's COPY statement).
std::string PastedWithError(const std::vector<Word>& words, const Cut& cut) {
    std::size_t at = ErrorAt(cut);
    if (cut.error == Cut::Error::kInside && cut.nestFrom != ~std::size_t{0} && cut.nestFrom < at && at < cut.nestTo)
        at = cut.nestTo;
    Writer w(LineCount(vemlo_test::StatementProgramHead()) + 1);
    for (std::size_t i = 0; i <= words.size(); ++i) {
        if (i == at) w.Put(kErrorWord, false, 0);
        if (i == words.size()) break;
        w.Put(words[i].text, words[i].startsLine, words[i].indent);
    }
    return vemlo_test::StatementProgramHead() + w.Text() + "       P2.\n           EXIT.\n";
}

// A tree's shape as its words read: the text of a syntax error or an EXEC
// block word by word (the item of a keyword pair read as one token gives
// its two words), without the blanks (a separator comma or semicolon is
// one), the comments and the lines of an EXEC block's text, which the
// layout decides.
std::vector<std::string> WordShape(const std::vector<std::string>& shape) {
    static const std::string item = "TOKEN_STRING '";
    std::vector<std::string> out;
    for (const std::string& line : shape) {
        const std::size_t at = line.find_first_not_of(' ');
        const std::string text = at == std::string::npos ? line : line.substr(at);
        if (text == "EX_EXEC_TOKEN_LIST") continue;
        if (text.rfind(item, 0) == 0 && text.size() > item.size() && text.back() == '\'') {
            std::istringstream words(text.substr(item.size(), text.size() - item.size() - 1));
            for (std::string word; words >> word;)
                if (word != "," && word != ";") out.push_back(line.substr(0, at) + item + word + "'");
            continue;
        }
        out.push_back(line);
    }
    return out;
}

// What a program of the test is, for its failure message.
std::string Describe(const vemlo_test::StatementForm& form, const Cut& cut) {
    static const char* const errors[] = {"", " error before", " error inside", " error after"};
    return std::string(form.name) + " [" + std::to_string(cut.from) + "," + std::to_string(cut.to) + ")" +
           (cut.ownLine ? " own line" : " inline") + (cut.replacing ? " replacing" : "") +
           (cut.commentFirst ? " comment" : "") + (cut.nestFrom != ~std::size_t{0} ? " nested" : "") +
           (cut.earlierMember ? " after KE" : "") +
           (cut.lineEnd[0] == '\n' ? "" : cut.lineEnd[1] ? " CRLF" : " CR") + errors[static_cast<int>(cut.error)];
}

// Writes the program and members of `files` into `in` (the members of
// earlier programs gone).
void WriteFiles(const fs::path& in, const Files& files) {
    std::ofstream(in / "T.cbl", std::ios::binary) << files.program;
    std::error_code ec;
    fs::remove(in / "KN.cpy", ec);
    fs::remove(in / "KE.cpy", ec);
    for (const auto& [name, text] : files.members) std::ofstream(in / (name + ".cpy"), std::ios::binary) << text;
}

// Printed from source with the copybooks into `copies` (emptied first):
// "" when the program and every member come back byte for byte, else what
// differs.
std::string FromSourceDifference(DovExpr* root, const Files& files, const fs::path& out, const fs::path& copies) {
    std::error_code ec;
    for (const char* name : {"KM.cpy", "KN.cpy", "KE.cpy"}) fs::remove(copies / name, ec);
    DovPrettyPrinterImpl printer;
    printer.gen_src = 1;
    printer.gen_copy_dir = copies.string().c_str();
    DovTokenList printMessages;
    const int rc = printer.PrintToFile((out / "T.cbl").string().c_str(), root, &printMessages);
    std::string why;
    if (rc != 0 || !printMessages.IsEmpty())
        why += "printed from source: result " + std::to_string(rc) + " " + vemlo_test::Texts(printMessages) + "\n";
    if (vemlo_test::ReadFileBytes(out / "T.cbl") != files.program)
        why += "printed from source:\n" + vemlo_test::ReadFileBytes(out / "T.cbl");
    for (const auto& [name, text] : files.members) {
        const fs::path written = copies / (name + ".cpy");
        if (!fs::exists(written) || vemlo_test::ReadFileBytes(written) != text)
            why += "copybook " + name + " printed from source:\n" +
                   (fs::exists(written) ? vemlo_test::ReadFileBytes(written) : "(not written)");
    }
    return why;
}

// Whether a member's end may fall before word i of the pasted program
// (whose words `pasted` wrote) and stand as a node: between two statements
// of one list, before the first or after the last of one, at the sentence's
// start or after its period. The first word of each statement goes to
// `firstWords`.
std::vector<bool> Boundaries(DovExpr* pastedRoot, const std::vector<Word>& words, const Writer& pasted,
                             std::vector<std::string>& firstWords) {
    const std::size_t n = words.size();
    std::vector<DovExpr*> pastedStatements, none;
    Statements(pastedRoot, pastedStatements, none);
    std::vector<bool> boundary(n + 1, false);  // before word i
    boundary[0] = boundary[n] = true;          // a sentence's start, after its period
    for (DovExpr* s : pastedStatements) {
        const DovTxtPosn beg = DovSrcPosnBeg(s), end = LastWordEnd(s);
        firstWords.push_back(WordAt(beg));
        for (std::size_t i = 0; i < n; ++i) {
            const auto [line, column] = pasted.Places()[i];
            if (beg.Line() == static_cast<std::uint32_t>(line) && beg.Column() == static_cast<std::uint32_t>(column))
                boundary[i] = true;
            const std::uint32_t wordEnd = static_cast<std::uint32_t>(column + static_cast<int>(words[i].text.size()));
            const std::uint32_t endColumn = words[i].text.back() == '.' ? wordEnd - 1 : wordEnd;
            if (end.Line() == static_cast<std::uint32_t>(line) && end.Column() == endColumn) boundary[i + 1] = true;
        }
    }
    return boundary;
}

// The member begin and end nodes anywhere in the tree (in lists, slots and
// the texts of syntax errors).
int MarkerNodeCount(DovExpr* root) {
    int count = 0;
    DovNamedWalk(
        root, &count, "MarkerNodeCount",
        [](DovExpr* node, DovExpr*, void* ctx) -> int {
            if (!IsMarker(node)) return DOV_WALK_DESCEND;
            ++*static_cast<int*>(ctx);
            return DOV_WALK_SKIP;
        },
        nullptr, nullptr);
    return count;
}

// The statement forms are dealt out to a few shards, each a test of its own
// so that they run side by side; every shard still numbers the programs of
// the forms it passes over, so each program gets the variations it would
// get in one run over all the forms.
constexpr int kShards = 8;

class CopyCuts : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { DovInstallGrammar(); }
    // Whether the form with this index belongs to this shard.
    bool Mine(std::size_t formIndex) const { return static_cast<int>(formIndex % kShards) == GetParam(); }
    vemlo_test::TempDir scratch_;
};

TEST_P(CopyCuts, AMemberCutOutOfAnyStatementReadsAsItsTextPastedIn) {
    // The folders of each program, used again and again: the program and its
    // members, and the two prints with their copybook folders.
    struct Dirs {
        fs::path in, src, srcCopies, tpl, tplCopies;
        void Empty(const fs::path& folder) const {
            std::error_code ec;
            for (const char* name : {"KM.cpy", "KN.cpy", "KE.cpy"}) fs::remove(folder / name, ec);
        }
    } const dirs{scratch_.Fresh("in"), scratch_.Fresh("src"), scratch_.Fresh("src/copies"), scratch_.Fresh("tpl"),
                 scratch_.Fresh("tpl/copies")};
    int programs = 0;
    std::vector<std::string> failures;
    const std::vector<vemlo_test::StatementForm>& forms = vemlo_test::StatementForms();
    for (std::size_t f = 0; f < forms.size(); ++f) {
        const vemlo_test::StatementForm& form = forms[f];
        const std::vector<Word> words = SentenceWords(form.statements);
        if (!Mine(f)) {
            Cuts(words, programs);
            continue;
        }
        const std::vector<std::string> options = {std::string("-lang=") + form.lang};

        // The pasted program: its tree, its messages, and where each
        // statement of a list begins and ends (by word index).
        Writer pasted(LineCount(vemlo_test::StatementProgramHead()) + 1);
        for (const Word& w : words) pasted.Put(w.text, w.startsLine, w.indent);
        const fs::path base = scratch_.Fresh("pasted");
        std::ofstream(base / "T.cbl", std::ios::binary)
            << vemlo_test::StatementProgramHead() + pasted.Text() + "       P2.\n           EXIT.\n";
        vemlo_test::OptionParser pastedParser(options);
        ASSERT_TRUE(pastedParser.Ok());
        DovTokenList pastedMessages;
        DovExpr* pastedRoot = pastedParser.Parse(base / "T.cbl", pastedMessages);
        ASSERT_NE(pastedRoot, nullptr) << form.name;
        const std::vector<std::string> pastedShape = vemlo_test::PastedTreeShape(pastedRoot);
        std::vector<std::string> pastedWords;
        const std::vector<bool> boundary = Boundaries(pastedRoot, words, pasted, pastedWords);
        const std::vector<std::string> pastedErrors = Errors(pastedMessages);
        delete pastedRoot;

        // The cuts: from every word, to a few places after it.
        for (const Cut& cut : Cuts(words, programs)) {
            {
                const std::size_t from = cut.from, to = cut.to;
                const Files files = Build(words, cut);
                const std::string what = Describe(form, cut);
                auto fail = [&](const std::string& why) {
                    failures.push_back(what + ": " + why + "\n" +
                                       vemlo_test::ProgramWithMembers(files.program, files.members));
                };
                g_lines.clear();
                const fs::path in = dirs.in;
                WriteFiles(in, files);
                std::vector<std::string> withCopies = options;
                withCopies.push_back("-copylib-dir=" + in.string());
                withCopies.push_back("-copylib-sfx=.cpy");

                // 1. The tree, as pasted, and no other message.
                vemlo_test::OptionParser parser(withCopies);
                DovTokenList messages;
                DovExpr* root = parser.Parse(in / "T.cbl", messages);
                if (!root) {
                    fail("no tree");
                    continue;
                }
                if (Errors(messages) != pastedErrors) fail("messages: " + vemlo_test::Texts(messages));
                const std::string difference =
                    vemlo_test::ShapeDifference(pastedShape, vemlo_test::PastedTreeShape(root));
                if (!difference.empty()) fail("not the pasted tree: " + difference);

                // 2. The markers: the member's, where both its ends fall
                // between statements; the nested member's likewise.
                std::vector<DovExpr*> statements, markers;
                Statements(root, statements, markers);
                std::size_t expected = boundary[from] && boundary[to] ? 2 : 0;
                if (cut.nestFrom != ~std::size_t{0} && boundary[cut.nestFrom] && boundary[cut.nestTo]) expected += 2;
                if (cut.earlierMember) expected += 2;
                if (markers.size() != expected)
                    fail("markers: " + std::to_string(markers.size()) + " where " + std::to_string(expected) +
                         " were expected");

                // 3. Every statement at its own first word, a member's begin
                // at its COPY.
                for (DovExpr* marker : markers)
                    if (DovIsCopyBegin(marker->Oper()) && WordAt(DovSrcPosnBeg(marker)) != "COPY") {
                        fail("a member's begin is at '" + WordAt(DovSrcPosnBeg(marker)) + "'");
                        break;
                    }
                if (difference.empty() && statements.size() == pastedWords.size())
                    for (std::size_t s = 0; s < statements.size(); ++s) {
                        // (A word COPY ... REPLACING put in stands at RX.)
                        const std::string word = WordAt(DovSrcPosnBeg(statements[s]));
                        if (word != pastedWords[s] && !(word == "RX" && pastedWords[s] == files.replaced)) {
                            fail("statement " + std::to_string(s) + " begins at '" + word + "', not at '" +
                                 pastedWords[s] + "'");
                            break;
                        }
                    }

                // 4a. From source, byte for byte.
                if (const std::string d = FromSourceDifference(root, files, dirs.src, dirs.srcCopies); !d.empty())
                    fail(d);
                // 4b. Through the templates, an equal tree.
                {
                    const std::vector<std::string> before = vemlo_test::TreeShape(root);
                    const fs::path out = dirs.tpl, copies = dirs.tplCopies;
                    dirs.Empty(copies);
                    DovPrettyPrinterImpl printer;
                    printer.gen_copy_dir = copies.string().c_str();
                    DovTokenList printMessages;
                    const int rc = printer.PrintToFile((out / "T.cbl").string().c_str(), root, &printMessages);
                    std::vector<std::string> again = options;
                    again.push_back("-copylib-dir=" + copies.string());
                    again.push_back("-copylib-sfx=.cpy");
                    vemlo_test::OptionParser reader(again);
                    DovTokenList readMessages;
                    DovExpr* second = rc == 0 ? reader.Parse(out / "T.cbl", readMessages) : nullptr;
                    const std::string printed = vemlo_test::ReadFileBytes(out / "T.cbl");
                    if (rc != 0 || !printMessages.IsEmpty())
                        fail("printed through the templates: result " + std::to_string(rc) + " " +
                             vemlo_test::Texts(printMessages) + "\n" + printed);
                    else if (!second)
                        fail("printed through the templates, no tree:\n" + printed);
                    else if (const std::string d = vemlo_test::ShapeDifference(before, vemlo_test::TreeShape(second));
                             !d.empty())
                        fail("printed through the templates, another tree: " + d + printed);
                    delete second;
                }
                delete root;
            }
        }
    }
    std::cout << "Programs with a member cut out: " << programs << '\n';
    vemlo_test::ReportFailures(failures, "COPY_CUTS_DUMP");
}

// The same programs with a syntax error (a word no statement takes) in
// front of the COPY statement, in the middle of the member or right after
// the COPY statement, by turns: every one that parses into a tree reads as
// the program with the member's text and the error pasted in (the same
// words in the error's text, the same messages) and, printed from source,
// comes back byte for byte, the program and every member.
TEST_P(CopyCuts, AMemberCutOutOfAnyStatementWithASyntaxErrorNearItPrintsBackFromSource) {
    const fs::path in = scratch_.Fresh("in"), out = scratch_.Fresh("out"), copies = scratch_.Fresh("out/copies"),
                   pastedIn = scratch_.Fresh("pasted-error");
    int programs = 0, trees = 0, withMarkers = 0;
    std::vector<std::string> failures;
    const std::vector<vemlo_test::StatementForm>& forms = vemlo_test::StatementForms();
    for (std::size_t f = 0; f < forms.size(); ++f) {
        const vemlo_test::StatementForm& form = forms[f];
        const std::vector<Word> words = SentenceWords(form.statements);
        if (!Mine(f)) {
            Cuts(words, programs);
            continue;
        }
        std::vector<std::string> options = {std::string("-lang=") + form.lang};
        options.push_back("-copylib-dir=" + in.string());
        options.push_back("-copylib-sfx=.cpy");
        vemlo_test::OptionParser parser(options);
        ASSERT_TRUE(parser.Ok());
        // Where the valid program's statements begin and end.
        std::vector<bool> boundary;
        {
            Writer pasted(LineCount(vemlo_test::StatementProgramHead()) + 1);
            for (const Word& w : words) pasted.Put(w.text, w.startsLine, w.indent);
            const fs::path base = scratch_.Fresh("pasted");
            std::ofstream(base / "T.cbl", std::ios::binary)
                << vemlo_test::StatementProgramHead() + pasted.Text() + "       P2.\n           EXIT.\n";
            vemlo_test::OptionParser pastedParser({std::string("-lang=") + form.lang});
            DovTokenList pastedMessages;
            DovExpr* pastedRoot = pastedParser.Parse(base / "T.cbl", pastedMessages);
            ASSERT_NE(pastedRoot, nullptr) << form.name;
            g_lines.clear();
            std::vector<std::string> firstWords;
            boundary = Boundaries(pastedRoot, words, pasted, firstWords);
            delete pastedRoot;
        }
        int k = programs;
        for (Cut cut : Cuts(words, programs)) {
            ++k;
            cut.error = static_cast<Cut::Error>(1 + k % 3);
            const Files files = Build(words, cut);
            WriteFiles(in, files);
            DovTokenList messages;
            DovExpr* root = parser.Parse(in / "T.cbl", messages);
            if (!root) continue;
            ++trees;
            std::string why;
            {
                // As the text pasted in reads, word for word.
                std::ofstream(pastedIn / "T.cbl", std::ios::binary) << PastedWithError(words, cut);
                DovTokenList pastedMessages;
                DovExpr* pastedRoot = parser.Parse(pastedIn / "T.cbl", pastedMessages);
                if (!pastedRoot) {
                    why += "no tree for the text pasted in\n";
                } else {
                    const std::string d = vemlo_test::ShapeDifference(
                        WordShape(vemlo_test::PastedTreeShape(pastedRoot)), WordShape(vemlo_test::PastedTreeShape(root)));
                    if (!d.empty()) why += "not the words of the text pasted in: " + d + "\n";
                    if (Errors(messages) != Errors(pastedMessages))
                        why += "messages: " + vemlo_test::Texts(messages) + " where the text pasted in gives " +
                               vemlo_test::Texts(pastedMessages) + "\n";
                }
                delete pastedRoot;
            }
            const char* expected = AfterFunction(words, ErrorAt(cut)) ? "Not a legal intrinsic function name"
                                                                      : "syntax error";
            if (!InsideExec(words, ErrorAt(cut)) && vemlo_test::Texts(messages).find(expected) == std::string::npos)
                why = std::string("no ") + expected + ": " + vemlo_test::Texts(messages) + "\n";
            // A member whose ends both fall between statements keeps both
            // its nodes (in the lists the grammar placed them in, or in the
            // error's text), as does a member nested in it.
            std::size_t markersExpected = boundary[cut.from] && boundary[cut.to] ? 2 : 0;
            if (markersExpected && cut.nestFrom != ~std::size_t{0} && boundary[cut.nestFrom] && boundary[cut.nestTo])
                markersExpected += 2;
            const int found = MarkerNodeCount(root);
            if (markersExpected) ++withMarkers;
            if (!InsideExec(words, ErrorAt(cut)) && !AfterFunction(words, ErrorAt(cut)) &&
                found < static_cast<int>(markersExpected))
                why += "marker nodes: " + std::to_string(found) + " where " + std::to_string(markersExpected) +
                       " were markersExpected\n";
            g_lines.clear();
            why += FromSourceDifference(root, files, out, copies);
            delete root;
            if (why.empty()) continue;
            failures.push_back(Describe(form, cut) + ": " + why + "\n" +
                               vemlo_test::ProgramWithMembers(files.program, files.members));
        }
    }
    std::cout << "Programs with a member cut out and a syntax error: " << programs << ", with a tree: " << trees
              << ", differing: " << failures.size() << ", with member nodes expected: " << withMarkers << '\n';
    vemlo_test::ReportFailures(failures, "COPY_CUTS_DUMP");
}

INSTANTIATE_TEST_SUITE_P(Shards, CopyCuts, ::testing::Range(0, kShards));

}  // namespace
