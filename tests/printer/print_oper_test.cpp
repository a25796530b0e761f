// The node print operations: copybook output (inline and into files),
// string literals with continuation lines, symbol-table nodes, and the
// order in which an unchanged node's clauses come out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/files.h"
#include "tests/printer/printer_fixture.h"

namespace {

namespace fs = std::filesystem;
using vemlo_test::Add;
using vemlo_test::P;
using vemlo_test::PrintPass;
using vemlo_test::ResetPrintState;
using vemlo_test::W;

// Builds a STMT_MOVE node with two word leaves; the tests below expect Move("A", "B") to print as
// the line "       MOVE A TO B", after seven blanks.
DovExprOper* Move(const char* from, const char* to) {
    return new DovExprOper(STMT_MOVE, new DovCharString(from), new DovCharString(to));
}

// A copybook begin node: the name of the COPY statement and the file read
// for it (the same unless given).
DovExprOper* CopyBeg(const char* name, int level, const char* fileRead = nullptr) {
    auto* beg = new DovExprOper(STMT_INLINED_COPY_BEG);
    // Slot 0 holds the name as the COPY statement wrote it; the printed COPY statement is built
    // from it.
    beg->SetArg(0, new DovCharString(name));
    // Slot 2 holds the file read, which the cases below show decides the name of the written file;
    // it falls back to the statement name.
    beg->SetArg(2, new DovCharString(fileRead ? fileRead : name));
    // Slot 3 holds the nesting level; a begin node at another level than the printer expects is
    // printed inline (see ABeginNodeOfAnotherLevelIsInline).
    beg->SetArg(3, new DovIntNumConst(level));
    return beg;
}

// The end node keeps its name in slot 0 and its level in slot 1, not in slots 0 and 3 as the begin
// node does. The cases below close a copybook with the name of the file read, and a name that
// matches no open copybook is ignored.
DovExprOper* CopyEnd(const char* name, int level) {
    auto* end = new DovExprOper(STMT_INLINED_COPY_END);
    end->SetArg(0, new DovCharString(name));
    end->SetArg(1, new DovIntNumConst(level));
    return end;
}

// MOVE A TO B, COPY name (MOVE C TO D), MOVE E TO F.
DovExprOper* ProgramWithCopybook(const char* begName, const char* endName) {
    // Separate begin and end names let a test build an end node that matches no open copybook;
    // with equal names, the MOVE C TO D between them is the copybook's only content.
    auto* list = new DovExprOper(STMT_LIST);
    list->AddArg(Move("A", "B"));
    list->AddArg(CopyBeg(begName, 1));
    list->AddArg(Move("C", "D"));
    list->AddArg(CopyEnd(endName, 1));
    list->AddArg(Move("E", "F"));
    return list;
}

// Printer messages arrive as tokens whose image is the message text; this reports whether any
// image contains `part` as a substring.
bool HasText(const DovTokenList& list, const std::string& part) {
    for (const DovToken* t : list)
        if (std::string(t->image.CStr()).find(part) != std::string::npos) return true;
    return false;
}

// A fresh temporary folder that is removed with everything in it when the object goes out of
// scope.
class TempDir {
public:
    TempDir() {
        // The process id keeps parallel test processes apart, and the counter gives every instance
        // in one process its own folder, so tests that make several TempDirs never share one.
        path_ = fs::temp_directory_path() / ("vemlo_print_oper_" + std::to_string(::getpid()) + "_" + std::to_string(++n_));
        // Clears whatever a former run with the same pid and counter left behind, so file counts
        // start from an empty folder.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload is used so that a failed removal does not throw out of the
        // destructor.
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    static inline int n_ = 0;
    fs::path path_;
};

// Without gen_copy_dir the copybook body is printed in place of the COPY statement, framed by
// Enter and Exit comment lines, and no message is raised.
TEST(CopybookOutput, WithoutACopyDirectoryTheCopybookIsPrintedInlineBetweenComments) {
    // The print state is reset first, so what an earlier print left in it does not change this
    // one.
    ResetPrintState();
    DovPrettyPrinterImpl printer;
    DovExprOper* program = ProgramWithCopybook("BOOK", "BOOK");
    VString text;
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToString(text, program, &messages), 0);
    EXPECT_STREQ(text.CStr(),
                 "       MOVE A TO B\n"
                 "      * === Enter copylib BOOK ===\n"
                 "       MOVE C TO D\n"
                 "      * === Exit copylib BOOK ===\n"
                 "       MOVE E TO F\n");
    EXPECT_TRUE(messages.IsEmpty());
    delete program;
}

TEST(CopybookOutput, WithACopyDirectoryTheCopybookGoesIntoItsOwnFile) {
    ResetPrintState();
    TempDir dir;
    // The copy directory is tried with and without a trailing slash; both must give the same
    // output.
    for (const std::string& copyDir : {dir.Path().string(), dir.Path().string() + "/"}) {
        SCOPED_TRACE(copyDir);
        DovPrettyPrinterImpl printer;
        printer.gen_copy_dir = copyDir.c_str();
        // A name with a folder part makes the printer create that folder under the copy directory
        // and write the copybook there.
        DovExprOper* program = ProgramWithCopybook("sub/BOOK", "sub/BOOK");
        VString text;
        DovTokenList messages;
        EXPECT_EQ(printer.PrintToString(text, program, &messages), 0);
        EXPECT_STREQ(text.CStr(),
                     "       MOVE A TO B\n"
                     "       COPY sub/BOOK.\n"
                     "       MOVE E TO F\n");
        // Only the copybook body goes into the file; the statements around it stay in the main
        // text.
        const std::string book = vemlo_test::ReadFileBytes(dir.Path() / "sub" / "BOOK");
        EXPECT_NE(book.find("       MOVE C TO D\n"), std::string::npos) << book;
        EXPECT_EQ(book.find("MOVE A"), std::string::npos);
        EXPECT_TRUE(messages.IsEmpty());
        delete program;
        // Removes the copybook folder so the second pass writes the file afresh instead of finding
        // the first pass's file.
        fs::remove_all(dir.Path() / "sub");
    }
}

// Each copybook is written under the name of the file it was read from, in
// its letter case and with the extension it was found with; a word naming
// it in the printed COPY statement is spelled as that file, which the
// statement then finds first (a word comes in upper case from the lexer).
TEST(CopybookOutput, TheFileTakesTheNameOfTheFileReadAndTheStatementSpellsIt) {
    // The name as the COPY statement spelled it, the file the parser read, the file name expected
    // under the copy directory, and the expected COPY statement text.
    struct Case {
        const char* statementName;
        const char* fileRead;
        const char* written;
        const char* printed;
    } cases[] = {
        {"BOOK", "/library/copy/book.cpy", "book.cpy", "COPY book."},
        {"MIXEDCASEREC", "./MixedCaseRec.cpy", "MixedCaseRec.cpy", "COPY MixedCaseRec."},
        {"BOOK", "/library/copy/BOOK.CPY", "BOOK.CPY", "COPY BOOK."},
        {"'BOOK'", "/library/copy/book.cpy", "book.cpy", "COPY 'BOOK'."},
        {"BOOK", "/library/copy/BOOK", "BOOK", "COPY BOOK."},
        {"BOOK", "/library/copy/Book", "Book", "COPY Book."},
        // A name with an extension is looked for as it stands (with a
        // letter-case retry).
        {"'hrk.Wrk'", "/library/copy/hrk.wrk", "hrk.wrk", "COPY 'hrk.Wrk'."},
        // A name with a folder was opened in that folder.
        {"'sub/Book'", "sub/book.cpy", "sub/book.cpy", "COPY 'sub/Book'."},
        // A word that names the file with its extension comes in upper
        // case too; spelled as the file, it finds that file before x.cpy.
        {"X.CPY", "/library/copy/X.cpy", "X.cpy", "COPY X.cpy."},
        {"BOOK.CPY", "./book.cpy", "book.cpy", "COPY book.cpy."},
        {"A.B", "/library/copy/a.b.cpy", "a.b.cpy", "COPY a.b."},
        {"X.CPY", "/library/copy/X.CPY", "X.CPY", "COPY X.CPY."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statementName);
        ResetPrintState();
        // A new folder for each case, so the count of written files below sees only this case's
        // file.
        TempDir dir;
        DovPrettyPrinterImpl printer;
        printer.gen_copy_dir = dir.Path().string().c_str();
        auto* list = new DovExprOper(STMT_LIST);
        list->AddArg(CopyBeg(c.statementName, 1, c.fileRead));
        list->AddArg(Move("C", "D"));
        // The end node names the file read, not the statement name, which is what closes the open
        // copybook here.
        list->AddArg(CopyEnd(c.fileRead, 1));
        VString text;
        DovTokenList messages;
        EXPECT_EQ(printer.PrintToString(text, list, &messages), 0);
        EXPECT_TRUE(messages.IsEmpty());
        // The body went into the file, so the printed text is only the COPY line.
        EXPECT_EQ(std::string(text.CStr()), std::string("       ") + c.printed + "\n");
        EXPECT_NE(vemlo_test::ReadFileBytes(dir.Path() / c.written).find("MOVE C TO D"), std::string::npos);
        int files = 0;
        // The walk is recursive so that a copybook written into a subfolder, as for 'sub/Book', is
        // counted too.
        for (const auto& e : fs::recursive_directory_iterator(dir.Path())) files += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1);
        delete list;
    }
}

// A copybook copied several times under different spellings of its name is
// written once, under its file's name.
TEST(CopybookOutput, ACopybookCopiedUnderTwoSpellingsIsWrittenOnce) {
    ResetPrintState();
    TempDir dir;
    DovPrettyPrinterImpl printer;
    printer.gen_copy_dir = dir.Path().string().c_str();
    auto* list = new DovExprOper(STMT_LIST);
    // The same file read, reached through an upper-case word and two quoted spellings.
    for (const char* name : {"PROG", "'prog'", "'Prog'"}) {
        list->AddArg(CopyBeg(name, 1, "./prog.cpy"));
        list->AddArg(Move("C", "D"));
        list->AddArg(CopyEnd("./prog.cpy", 1));
    }
    VString text;
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToString(text, list, &messages), 0);
    EXPECT_TRUE(messages.IsEmpty());
    // The unquoted word PROG is respelled as the file, prog; the quoted names are printed as they
    // stand.
    EXPECT_STREQ(text.CStr(), "       COPY prog.\n       COPY 'prog'.\n       COPY 'Prog'.\n");
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(dir.Path())) written.push_back(e.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"prog.cpy"});
    delete list;
}

// The end node names OTHER while BOOK is open: the end is ignored and reported, and BOOK is never
// closed.
TEST(CopybookOutput, AnEndNodeOfAnotherNameIsInlineAndTheCopybookStaysOpen) {
    ResetPrintState();
    TempDir dir;
    DovPrettyPrinterImpl printer;
    printer.gen_copy_dir = dir.Path().string().c_str();
    DovExprOper* program = ProgramWithCopybook("BOOK", "OTHER");
    VString text;
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToString(text, program, &messages), 0);
    EXPECT_TRUE(HasText(messages, "SourcePrint: finishing Copybook 'OTHER' of level 1: this copybook was not "
                                  "started. Finish command ignored."));
    // The rest of the program went into the copybook that stayed open.
    EXPECT_STREQ(text.CStr(), "       MOVE A TO B\n       COPY BOOK.");
    const std::string book = vemlo_test::ReadFileBytes(dir.Path() / "BOOK");
    // The ignored end node came out inline, as an Exit comment inside the copybook file.
    EXPECT_NE(book.find("* === Exit copylib OTHER ==="), std::string::npos) << book;
    EXPECT_NE(book.find("MOVE E TO F"), std::string::npos) << book;
    delete program;
}

// The first copybook is expected at level 1; a begin node at level 3 is refused as a copybook and
// printed inline with its Enter comment.
TEST(CopybookOutput, ABeginNodeOfAnotherLevelIsInline) {
    ResetPrintState();
    TempDir dir;
    DovPrettyPrinterImpl printer;
    printer.gen_copy_dir = dir.Path().string().c_str();
    auto* list = new DovExprOper(STMT_LIST);
    list->AddArg(CopyBeg("BOOK", 3));
    list->AddArg(Move("C", "D"));
    VString text;
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToString(text, list, &messages), 0);
    EXPECT_TRUE(HasText(messages, "SourcePrint: starting Copybook 'BOOK' of level 3: copybook was NOT expected to be "
                                  "started at level 1. Copybook creation command ignored."));
    // A refused begin node creates no file.
    EXPECT_FALSE(fs::exists(dir.Path() / "BOOK"));
    EXPECT_NE(std::string(text.CStr()).find("* === Enter copylib BOOK ==="), std::string::npos);
    delete list;
}

// Prints a program that copies a copybook named `name` into the folder
// `inner`: the copybook is refused with the message that ends in `why`,
// and nothing is written into the folder.
void ExpectCopybookRefused(const fs::path& inner, const std::string& name, const std::string& why) {
    SCOPED_TRACE(name);
    DovPrettyPrinterImpl printer;
    printer.gen_copy_dir = inner.string().c_str();
    DovExprOper* program = ProgramWithCopybook(name.c_str(), name.c_str());
    VString text;
    DovTokenList messages;
    // A refused copybook name makes the whole print return kDovCopybookRefused, not 0.
    EXPECT_EQ(printer.PrintToString(text, program, &messages), kDovCopybookRefused);
    EXPECT_TRUE(HasText(messages, "SourcePrint: copybook name '" + name + "' " + why + "; copybook not written"));
    // is_empty checks that neither a file nor a folder was made inside the copy directory.
    EXPECT_TRUE(fs::is_empty(inner));
    delete program;
}

TEST(CopybookOutput, ANameThatLeavesTheCopyDirectoryIsRefused) {
    ResetPrintState();
    TempDir dir;
    const fs::path inner = dir.Path() / "copies";
    fs::create_directories(inner);
    for (const std::string& name : {std::string("../escaped"), std::string("a/../../escaped")}) {
        ExpectCopybookRefused(inner, name, "leads outside the copy directory");
        // The escaping path would have led next to the copies folder; nothing may appear there.
        EXPECT_FALSE(fs::exists(dir.Path() / "escaped"));
    }
}

// A name whose last part is "." or nothing names a folder: nothing is
// written, and the message says why.
TEST(CopybookOutput, ANameThatNamesAFolderIsRefused) {
    ResetPrintState();
    TempDir dir;
    const fs::path inner = dir.Path() / "copies";
    fs::create_directories(inner);
    // A trailing backslash counts as a folder separator just as a slash does.
    for (const std::string& name : {std::string("."), std::string("a/."), std::string("a/"), std::string("a\\")})
        ExpectCopybookRefused(inner, name, "names a folder, not a file");
}

// Three absolute paths share the last part book.cpy. The first and third copybooks have the same
// body, so the third is taken silently. The second holds MOVE G TO H, so it is reported as reading
// differently, the file keeps the first body, and the print returns nonzero.
TEST(CopybookOutput, AnAbsoluteNameIsWrittenUnderItsLastPart) {
    ResetPrintState();
    TempDir dir;
    const fs::path copies = dir.Path() / "copies";
    fs::create_directories(copies);
    const std::string first = (dir.Path() / "lib1" / "book.cpy").string();
    const std::string second = (dir.Path() / "lib2" / "book.cpy").string();
    const std::string third = (dir.Path() / "lib3" / "book.cpy").string();
    auto* list = new DovExprOper(STMT_LIST);
    list->AddArg(CopyBeg(first.c_str(), 1));
    list->AddArg(Move("C", "D"));
    list->AddArg(CopyEnd(first.c_str(), 1));
    list->AddArg(CopyBeg(third.c_str(), 1));
    list->AddArg(Move("C", "D"));
    list->AddArg(CopyEnd(third.c_str(), 1));
    list->AddArg(CopyBeg(second.c_str(), 1));
    list->AddArg(Move("G", "H"));
    list->AddArg(CopyEnd(second.c_str(), 1));
    DovPrettyPrinterImpl printer;
    printer.gen_copy_dir = copies.string().c_str();
    VString text;
    DovTokenList messages;
    EXPECT_NE(printer.PrintToString(text, list, &messages), 0);
    const std::string book = vemlo_test::ReadFileBytes(copies / "book.cpy");
    EXPECT_NE(book.find("MOVE C TO D"), std::string::npos) << book;
    EXPECT_EQ(book.find("MOVE G TO H"), std::string::npos) << book;
    EXPECT_FALSE(HasText(messages, "leads outside the copy directory"));
    EXPECT_FALSE(HasText(messages, "'" + third + "' reads differently"));
    EXPECT_TRUE(HasText(messages, "SourcePrint: copybook '" + second + "' reads differently under two COPY statements"));
    // The absolute path is not rebuilt under the temporary folder; only its last part is used.
    EXPECT_FALSE(fs::exists(dir.Path() / "lib1"));
    // Only one file, book.cpy, is written into the copies folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(copies), fs::directory_iterator()), 1);
    delete list;
}

TEST(CopybookOutput, TheFileTakesTheNameOfTheFileReadNotItsPath) {
    ResetPrintState();
    TempDir dir;
    const fs::path copies = dir.Path() / "copies";
    fs::create_directories(copies);
    // The parser records the path of the file it read, absolute when the
    // copy library was given so.
    const std::string read = (dir.Path() / "lib" / "book.cpy").string();
    DovExprOper* program = ProgramWithCopybook(read.c_str(), read.c_str());
    // Args(1) is the begin node; its statement name becomes BOOK, while slot 2 keeps the absolute
    // path of the file read.
    program->Args(1)->SetArg(0, new DovCharString("BOOK"));
    DovPrettyPrinterImpl printer;
    printer.gen_copy_dir = copies.string().c_str();
    VString text;
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToString(text, program, &messages), 0);
    EXPECT_TRUE(messages.IsEmpty());
    // The COPY statement is spelled after the file read, without folder or extension: BOOK becomes
    // book.
    EXPECT_STREQ(text.CStr(), "       MOVE A TO B\n       COPY book.\n       MOVE E TO F\n");
    EXPECT_NE(vemlo_test::ReadFileBytes(copies / "book.cpy").find("MOVE C TO D"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.Path() / "lib"));
    delete program;
}

TEST(CopybookOutput, ACopybookThatCannotBeWrittenIsReported) {
    ResetPrintState();
    TempDir dir;
    std::ofstream(dir.Path() / "file") << "x";  // a file where a directory would have to be
    DovPrettyPrinterImpl printer;
    printer.gen_copy_dir = dir.Path().string().c_str();
    DovExprOper* program = ProgramWithCopybook("file/BOOK", "file/BOOK");
    VString text;
    DovTokenList messages;
    const int rc = printer.PrintToString(text, program, &messages);
    // A plain file stands where the folder would have to be made; the test accepts either the
    // refusal code or 10, with either message.
    EXPECT_TRUE(rc == kDovCopybookRefused || rc == 10) << rc;
    EXPECT_TRUE(HasText(messages, "SourcePrint: cannot create directory") ||
                HasText(messages, "Starting Copybook: cannot open file 'file/BOOK' for write"));
    delete program;
}

// The literal is 78 A's plus two quotes, 80 characters in all. The first line holds the opening
// quote and 64 A's, ending in column 72. The continuation line has a hyphen in column 7 and a new
// quote in column 12, followed by the remaining 14 A's and the closing quote, so 64 + 14 = 78.
TEST(StringLiteral, ALongLiteralContinuesUnderItsQuote) {
    ResetPrintState();
    DovPrettyPrinterImpl printer;
    const std::string body(78, 'A');
    auto* lit = new DovStrConst(VString(("'" + body + "'").c_str()), VString(body.c_str()));
    VString text;
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToString(text, lit, &messages), 0);
    EXPECT_STREQ(text.CStr(), ("       '" + std::string(64, 'A') + "\n      -    '" + std::string(14, 'A') + "'\n").c_str());
    EXPECT_TRUE(messages.IsEmpty());
    delete lit;
}

TEST(StringLiteral, ALiteralStartsInAreaBOrAreaAWhenItFitsThereOnly) {
    struct Case {
        int length;
        int blanks;
    } cases[] = {{60, 11}, {63, 7}};
    for (const Case& c : cases) {
        DovPrettyPrinterImpl printer;
        // PrintPass sets up a print on this printer; Text() gives what the pass has put out so
        // far.
        PrintPass pass(printer);
        DovPrinting.g_xs = 2;  // its indentation column 13 leaves no room
        const std::string image = "\"" + std::string(c.length - 2, 'Q') + "\"";
        DovStrConst lit(VString(image.c_str()), VString());
        EXPECT_EQ(DovPrettyPrintNode(&lit, 0, 0), 0);
        EXPECT_EQ(pass.Text(), std::string(c.blanks, ' ') + image);
    }
}

TEST(PrintOperations, SymbolTableNodesPrintNothing) {
    ResetPrintState();
    DovPrettyPrinterImpl printer;
    auto* list = new DovExprOper(STMT_LIST);
    list->AddArg(Move("A", "B"));
    auto* symbols = new DovExprOper(SYMBOL_TABLE_ELT_LIST);
    symbols->AddArg(new DovExprOper(SYMBOL_TABLE_ELT));
    list->AddArg(symbols);
    VString text;
    DovTokenList messages;
    EXPECT_EQ(printer.PrintToString(text, list, &messages), 0);
    EXPECT_STREQ(text.CStr(), "       MOVE A TO B\n");
    delete list;
}

TEST(PrintOperations, TheTreesVirtualPrintOperationReachesThePrinter) {
    DovPrettyPrinterImpl printer;
    PrintPass pass(printer);
    DovCharString leaf("WORD");
    // Argument 1 runs the length pass, which measures the leaf (4 for WORD) and puts out no text.
    leaf.PrettyPrintOper(1);  // length pass
    EXPECT_EQ(DovLastPrintResult, 0);
    EXPECT_EQ(leaf.PrintedLength(), 4);
    EXPECT_EQ(pass.Text(), "");
    // The position is put back to 0 before the output pass, which writes the word after seven
    // blanks.
    DovPrinting.g_xpos = 0;
    leaf.PrettyPrintOper(0);
    EXPECT_EQ(pass.Text(), "       WORD");
}

// An unchanged data entry whose clauses stand in the source in another
// order than in its slots, read from a real source file.
class SourceFile {
public:
    // Writes the source to a temporary file in binary mode, so its bytes stay exact, and registers
    // its path in the source file names. The index it gets is the file number used in the
    // positions below.
    explicit SourceFile(const std::string& text) {
        std::string name = "vemlo_print_oper_src_" + std::to_string(::getpid()) + ".cbl";
        path_ = fs::temp_directory_path() / name;
        std::ofstream(path_, std::ios::binary) << text;
        index_ = DovSrcFileNames().FindOrAdd(VString(path_.string().c_str()), false, true);
    }
    ~SourceFile() { fs::remove(path_); }
    int Index() const { return index_; }

private:
    fs::path path_;
    int index_;
};

// Like Leaf, with flag 1 set on it, as the test below also sets on the entry.
DovExpr* SrcLeaf(const char* image, int line, int col, int end, int file) {
    DovExpr* leaf = vemlo_test::Leaf(image, line, col, end, file);
    leaf->SetFlag(1);
    return leaf;
}

TEST(PrintOperations, ClausesOfAnUnchangedNodeComeOutInSourceOrder) {
    const char source[] = "       01  X  FIRST SECOND.\n";
    SourceFile src(source);
    const int f = src.Index();
    // Fixed clause order indexes 0, 1 in source order, then 1, 0 swapped. The printed text must
    // equal the source either way; only the swapped order warns.
    for (bool badFixedOrder : {false, true}) {
        SCOPED_TRACE(badFixedOrder);
        ResetPrintState();
        auto* entry = new DovExprOper(DECL_DD_ENTRY);
        entry->SetFlag(1);
        // The third argument of SetArg is the clause's source order index.
        entry->SetArg(0, SrcLeaf("01", 1, 7, 9, f), badFixedOrder ? 1 : 0);
        entry->SetArg(2, SrcLeaf("X", 1, 11, 12, f), badFixedOrder ? 0 : 1);
        // Two free clauses, in the source the other way round than in
        // their slots; their order indexes follow the fixed clauses'.
        entry->SetArg(6, SrcLeaf("FIRST", 1, 14, 19, f), 2);
        entry->SetArg(5, SrcLeaf("SECOND", 1, 20, 26, f), 3);
        // Every slot gets code 1.
        for (int i = 0; i < entry->NumArgs(); ++i) entry->ArgSlots(i)->code = 1;
        Add(entry->Tokens(), W(".", 1, 26, 27, f));
        Add(entry->Tokens(), new DovToken(SEP_SPACE, "", DovTxtPosnRange{P(1, 27, f), P(2, 0, f)}));
        DovPrettyPrinterImpl printer;
        printer.gen_src = 1;
        VString text;
        DovTokenList messages;
        EXPECT_EQ(printer.PrintToString(text, entry, &messages), 0);
        // FIRST comes before SECOND as in the source, although slot 5 (SECOND) precedes slot 6
        // (FIRST).
        EXPECT_STREQ(text.CStr(), source);
        EXPECT_EQ(HasText(messages, "SourcePrint: bad order of fixed clauses in DECL_DD_ENTRY"), badFixedOrder);
        delete entry;
    }
}

}  // namespace
