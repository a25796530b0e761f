/*
 * Implements the printer-test helpers declared in the header: a scoped print pass, token and leaf
 * builders, a scoped working parser, a parser configured from option strings, and round-trip
 * checks. A round trip records the tree's shape, prints the tree, deletes it, parses the printed
 * text again with the same language and copybook folder, and then compares the shapes and the
 * sorted message texts. PrintPass and ResetPrintState both act on the one process-wide DovPrinting
 * state. For that reason the constructor resets before it begins a pass, and the destructor ends
 * the pass before it resets.
 */
#include "tests/printer/printer_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/support/tree_shape.h"

namespace vemlo_test {

void ResetPrintState() {
    // The readers are freed before the whole state is replaced by a default one. After the
    // assignment, the old readers can no longer be reached through DovPrinting.
    DovPrinting.FreeSourceReaders();
    DovPrinting = DovPrintState{};
}

PrintPass::PrintPass(DovPrettyPrinterImpl& printer) {
    // Resetting first clears any pass left in use by an earlier test. Without it,
    // DovBeginPrintPass would refuse with kDovPrintInUse.
    ResetPrintState();
    EXPECT_EQ(DovBeginPrintPass(&printer, &messages_, nullptr), 0);
    DovPrinting.SetLineFormatColumns(printer.gen_line_format);
    // Level 0's stream is out_, and the pass writes at level 1 above it. out_ is a member, so it
    // is still alive while the destructor body ends the pass.
    DovPrinting.copyLevels[0].stream = &out_;
    DovPrinting.currentLevel = 1;
}

PrintPass::~PrintPass() {
    // The pass is ended on the live state before that state is wiped.
    DovEndPrintPass();
    ResetPrintState();
}

std::vector<std::string> PrintPass::Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out_.str());
    // getline drops each '\n', and a final line end adds no empty element: "a\nb\n" gives {"a",
    // "b"}, while a '\r' stays on its line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> PrintPass::MessageTexts() const {
    std::vector<std::string> texts;
    for (const DovToken* t : messages_) texts.push_back(t->image.CStr());
    return texts;
}

DovToken* Tok(int code, const char* image, int line, int col, int endCol, int file) {
    // Both ends of the range lie on `line`, so a token never spans lines here.
    return new DovToken(code, image, DovTxtPosnRange{P(line, col, file), P(line, endCol, file)});
}

DovExpr* Leaf(const char* image, int line, int col, int endCol, int file) {
    auto* leaf = new DovCharString(image);
    // The leaf's single token is a word token with the same image as the leaf.
    Add(leaf->Tokens(), W(image, line, col, endCol, file));
    return leaf;
}

void Add(DovTokenList& list, DovToken* token) { list.AppendToken(token); }

WorkingParserScope::WorkingParserScope() {
    // messages is pointed at messages_ before the parser becomes global, so no message raised in
    // the scope lands elsewhere.
    parser_.messages = &messages_;
    WorkingParser = &parser_;
}

WorkingParserScope::~WorkingParserScope() {
    // Teardown runs in reverse order, so the global never points at a parser whose messages
    // pointer is cleared.
    WorkingParser = nullptr;
    parser_.messages = nullptr;
}

std::vector<std::string> WorkingParserScope::Texts() const {
    std::vector<std::string> texts;
    for (const DovToken* t : messages_) texts.push_back(t->image.CStr());
    return texts;
}

std::string Texts(const DovTokenList& messages) {
    std::string s;
    // Each text is followed by "\n", and an empty list gives "".
    for (const DovToken* m : messages) s += std::string(m->image.CStr()) + "\n";
    return s;
}

OptionParser::OptionParser(const std::vector<std::string>& options) {
    const DovCommandLineFlagTable& table = *parser_.DefineOptions(kDovParserOptionGroups);
    std::vector<const char*> argv;
    // argv holds pointers into the caller's strings and is only used inside this constructor.
    for (const std::string& w : options) argv.push_back(w.c_str());
    VStringList files, problems;
    VString error;
    // The && short-circuits, so dialect defaults are resolved only after the flags parse. files,
    // problems and error are discarded, and ok_ records only success.
    ok_ = SetCLFlag(table, 0, static_cast<int>(argv.size()), argv.data(), files, problems) == 0 &&
          parser_.ResolveDialectDefaults(error) == 0;
}

DovExpr* OptionParser::Parse(const std::filesystem::path& file, DovTokenList& messages) {
    DovExpr* root = nullptr;
    // Parse's own result is ignored; root stays null unless the parse sets it.
    parser_.Parse(file.string().c_str(), root, &messages);
    return root;
}

DovExpr* ParseUnder(const std::filesystem::path& file, const std::string& lang, const std::filesystem::path& copies,
                    std::vector<std::string>* texts) {
    // For example, lang "mf" with copies "/c" gives the options {"-lang=mf", "-copylib-dir=/c"}.
    OptionParser parser({"-lang=" + lang, "-copylib-dir=" + copies.string()});
    if (!parser.Ok()) return nullptr;
    DovTokenList messages;
    DovExpr* root = parser.Parse(file, messages);
    if (texts)
        for (const DovToken* m : messages) texts->emplace_back(m->image.CStr(), m->image.Len());
    return root;
}

DovExpr* ParseSorted(const std::filesystem::path& file, const std::string& lang, const std::filesystem::path& copies,
                     std::vector<std::string>& texts) {
    DovExpr* root = ParseUnder(file, lang, copies, &texts);
    // Sorting makes comparisons independent of the order in which messages were raised.
    std::sort(texts.begin(), texts.end());
    return root;
}

std::string PrintQuietly(DovExpr* root, int fromSource) {
    VString text;
    DovTokenList messages;
    DovPrettyPrinterImpl printer;
    printer.gen_src = fromSource;
    // Both checks are non-fatal, so the text is returned even on failure.
    EXPECT_EQ(printer.PrintToString(text, root, &messages), 0);
    EXPECT_TRUE(messages.IsEmpty()) << Texts(messages);
    return text.CStr();
}

namespace {

// `second`, read back from `printed`, is the tree `before` with the messages
// `messages`. Deletes `second`.
void ExpectReadBackEqual(DovExpr* second, const std::vector<std::string>& before,
                         const std::vector<std::string>& messages, const std::vector<std::string>& secondMessages,
                         const std::string& printed) {
    ASSERT_NE(second, nullptr) << printed;
    EXPECT_EQ(secondMessages, messages) << "printed:\n" << printed;
    // An empty difference means the shapes match.
    EXPECT_EQ(ShapeDifference(before, TreeShape(second)), "") << "printed:\n" << printed;
    delete second;
}

}  // namespace

void ExpectPrintsBackInOneFile(DovExpr* root, const std::string& text, const std::vector<std::string>& messages,
                               const std::string& lang, const std::filesystem::path& copies,
                               const std::filesystem::path& printed) {
    const std::vector<std::string> before = TreeShape(root);
    // Printing from source must reproduce the input text exactly; the templated text is what gets
    // read back.
    EXPECT_EQ(PrintQuietly(root, 1), text);
    const std::string templated = PrintQuietly(root, 0);
    // root is deleted here, so callers must not touch it afterwards.
    delete root;
    // Binary mode writes the printed line ends unchanged.
    std::ofstream(printed, std::ios::binary) << templated;
    std::vector<std::string> secondMessages;
    DovExpr* second = ParseSorted(printed, lang, copies, secondMessages);
    ExpectReadBackEqual(second, before, messages, secondMessages, templated);
}

void ExpectPrintsBackIntoFiles(DovExpr* root, const std::vector<std::string>& messages, const std::string& lang,
                               const std::filesystem::path& out) {
    const std::vector<std::string> before = TreeShape(root);
    // Clearing `out` keeps copybooks from an earlier run from satisfying the re-parse.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out / "copies");
    DovPrettyPrinterImpl printer;
    const std::string copies = (out / "copies").string();
    // gen_copy_dir points into `copies`, which outlives PrintToFile.
    printer.gen_copy_dir = copies.c_str();
    printer.gen_src = 0;
    DovTokenList printMessages;
    EXPECT_EQ(printer.PrintToFile((out / "T.cbl").string().c_str(), root, &printMessages), 0);
    EXPECT_TRUE(printMessages.IsEmpty()) << Texts(printMessages);
    delete root;
    std::vector<std::string> secondMessages;
    DovExpr* second = ParseSorted(out / "T.cbl", lang, out / "copies", secondMessages);
    std::ifstream in(out / "T.cbl", std::ios::binary);
    // The file is read after the re-parse only to show it in failure output.
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExpectReadBackEqual(second, before, messages, secondMessages, printed);
}

}  // namespace vemlo_test
