// The grep's query files: the file argument, the whole-file reader,
// the reader of named sections, and both through Prepare with real files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <sys/stat.h>

#include "tests/support/child_process.h"
#include "tests/transform/grep_test_util.h"
#include "transform/transform.h"

namespace {

using vemlo_test::GrepRun;
using vemlo_test::Messages;
using vemlo_test::ScratchDir;
using Strings = std::vector<std::string>;

using vemlo_test::Str;

// The file part ends at the first colon found from the third character on, so a colon in the first
// two characters (as in "C:q.txt" or ":x") stays in the file name. The rest is the section name,
// upper-cased and possibly empty; "ab:c:d" gives file "ab" and name "C:D", since only that first
// colon splits.
TEST(GrepQueryFile, SplitTable) {
    struct Case {
        const char* qf;
        const char* file;
        const char* name;
    };
    const Case cases[] = {
        {"q.txt", "q.txt", ""},
        {"q.txt:main", "q.txt", "MAIN"},
        {"q.txt:", "q.txt", ""},
        {"C:q.txt", "C:q.txt", ""},
        {"C:dir/q.txt:Main", "C:dir/q.txt", "MAIN"},
        {":x", ":x", ""},
        {"C:", "C:", ""},
        {"C::x", "C:", "X"},
        {"ab:c:d", "ab", "C:D"},
        {"dir/q.txt:sec-1", "dir/q.txt", "SEC-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qf);
        // Both outputs start as "stale", so every row also checks that the split overwrites them
        // rather than keeping or appending to what was there.
        VString file = "stale", name = "stale";
        WyrGrepSplitQueryFile(c.qf, file, name);
        EXPECT_EQ(Str(file), c.file);
        EXPECT_EQ(Str(name), c.name);
    }
}

// What the section reader gives for a file and a wanted name; "<none>" when
// no section has the name.
std::string Named(const std::string& content, const char* name) {
    std::istringstream is(content);
    VString text = "<none>";
    // The limit is the largest a VString may hold, so length never decides a row here; a too-long
    // result is returned as its own marker so that it cannot pass for section text.
    WyrGrepReadResult r = WyrGrepReadNamedQuery(is, name, text, VString::kMaxLen);
    if (r == WyrGrepReadResult::kTooLong) return "<too long>";
    if (r == WyrGrepReadResult::kNotFound) {
        EXPECT_EQ(Str(text), "<none>");
    }
    return Str(text);
}

// Read from the rows: a header is a line that begins with QUERY in any case, followed by the name
// after optional blanks. Trailing blanks are cut and case is ignored when matching. Lines that
// begin with '#' or '*' in the first column are comments. The next header ends a section, and the
// last matching section wins.
TEST(GrepQueryFile, NamedSectionsTable) {
    struct Case {
        const char* what;
        std::string content;
        const char* name;
        const char* expected;
    };
    // The first line end decides how lines are split: when it holds a carriage return, a lone
    // carriage return also ends a line, and after a lone line feed a carriage return stays inside
    // the line. Lines are trimmed and joined with line feeds. Empty lines at either end of a
    // section are dropped, while those inside are kept.
    const Case cases[] = {
        {"mixed case header with blanks", "query   Main  \nSTMT_MOVE\n", "MAIN", "STMT_MOVE"},
        {"keyword run into the name", "QUERYMAIN\nSTMT_IF\n", "MAIN", "STMT_IF"},
        {"the keyword alone names nothing", "QUERY\nSTMT_IF\n", "MAIN", "<none>"},
        {"a longer name is another name", "QUERY MAINX\nSTMT_IF\n", "MAIN", "<none>"},
        {"two sections: the later wins", "QUERY MAIN\nSTMT_IF\nQUERY MAIN\nSTMT_MOVE\n", "MAIN", "STMT_MOVE"},
        {"no header carries the name", "QUERY OTHER\nSTMT_IF\n", "MAIN", "<none>"},
        {"blanks before '#': a query line", "QUERY MAIN\n  # not a comment\n", "MAIN", "# not a comment"},
        {"comment lines skipped", "# c\nQUERY MAIN\n# c\nSTMT_MOVE\n* c\nOR STMT_IF\n#", "MAIN",
         "STMT_MOVE\nOR STMT_IF"},
        {"a commented header is no header", "*QUERY MAIN\nSTMT_IF\n", "MAIN", "<none>"},
        {"trimmed and joined", "QUERY MAIN\n \t STMT_MOVE  \n\tOR\r\n   STMT_IF \t\n\n", "MAIN",
         "STMT_MOVE\nOR\nSTMT_IF"},
        {"empty lines inside are kept", "QUERY MAIN\n\n\nSTMT_MOVE\n\n\nOR STMT_IF\n\n\n", "MAIN",
         "STMT_MOVE\n\n\nOR STMT_IF"},
        {"reading goes on past empty lines", "QUERY MAIN\nSTMT_IF\n\n\nQUERY MAIN\n\nSTMT_MOVE\n", "MAIN",
         "STMT_MOVE"},
        {"another header ends the section", "QUERY MAIN\nSTMT_IF\nQUERY B\nSTMT_MOVE\n", "MAIN", "STMT_IF"},
        {"lines between sections are skipped", "QUERY A\nx\nQUERY MAIN\nSTMT_IF\nQUERY B\ny\nz\nQUERY C\n", "MAIN",
         "STMT_IF"},
        {"last line without a line feed", "QUERY MAIN\nSTMT_MOVE", "MAIN", "STMT_MOVE"},
        {"carriage returns", "QUERY MAIN\r\nSTMT_MOVE\r\nOR STMT_IF\r\n", "MAIN", "STMT_MOVE\nOR STMT_IF"},
        {"carriage returns alone end the lines", "QUERY MAIN\rSTMT_MOVE\rOR STMT_IF\rQUERY B\rSTMT_ADD\r", "MAIN",
         "STMT_MOVE\nOR STMT_IF"},
        {"carriage returns alone, no last line end", "QUERY A\rSTMT_IF\rQUERY MAIN\rSTMT_MOVE", "MAIN", "STMT_MOVE"},
        {"CR LF first: a carriage return alone ends a line", "QUERY MAIN\r\nSTMT_MOVE\rQUERY B\r\nSTMT_IF", "MAIN",
         "STMT_MOVE"},
        {"a lone line feed first: a carriage return stays in its line", "QUERY MAIN\nSTMT_MOVE\rQUERY B\n", "MAIN",
         "STMT_MOVE\rQUERY B"},
        {"byte-order mark before the header", "\xEF\xBB\xBFQUERY MAIN\nSTMT_MOVE\n", "MAIN", "STMT_MOVE"},
        {"byte-order mark and carriage returns", "\xEF\xBB\xBFQUERY MAIN\rSTMT_MOVE\r", "MAIN", "STMT_MOVE"},
        {"byte-order mark alone", "\xEF\xBB\xBF", "MAIN", "<none>"},
        {"an empty section", "\n\nQUERY MAIN\n\n\n", "MAIN", ""},
        {"a header on the unterminated last line starts nothing", "QUERY MAIN", "MAIN", "<none>"},
        {"NUL bytes stay in the line", std::string("QUERY MAIN\nA\0B\n", 15), "MAIN", nullptr},
        {"empty file", "", "MAIN", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null expected value marks the NUL row, whose answer is built with an explicit length;
        // a const char* would end at the NUL byte.
        if (c.expected)
            EXPECT_EQ(Named(c.content, c.name), c.expected);
        else
            EXPECT_EQ(Named(c.content, c.name), std::string("A\0B", 3));
    }
}

// The whole-file reader must succeed for every row, and the "stale" preset shows its text replaces
// the old value.
std::string Whole(const std::string& content) {
    std::istringstream is(content);
    VString text = "stale";
    EXPECT_EQ(WyrGrepReadWholeQuery(is, text, VString::kMaxLen), WyrGrepReadResult::kOk);
    return Str(text);
}

TEST(GrepQueryFile, WholeFileTable) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string content;
        std::string expected;
    };
    // The text is cut into blocks at NUL bytes. A block that starts with '#' or '*' and is ended
    // by a NUL is skipped, and the first other block is the query. A file with no NUL is therefore
    // taken whole, untrimmed, even when it starts with '#'. A byte-order mark counts only at the
    // very first byte.
    const Case cases[] = {
        {"taken as it is", " STMT_MOVE\n OR STMT_IF \n", " STMT_MOVE\n OR STMT_IF \n"},
        {"empty file", "", ""},
        {"one block starting with '#'", "# find moves\nSTMT_MOVE\n", "# find moves\nSTMT_MOVE\n"},
        {"a long one block starting with '#'", "#" + std::string(6000, 'x') + "\nSTMT_MOVE",
         "#" + std::string(6000, 'x') + "\nSTMT_MOVE"},
        {"comment blocks give way", "#c\0*d\0STMT_IF\0rest"s, "STMT_IF"},
        {"the first block that is no comment", "A\0B"s, "A"},
        {"a comment block before the end", "#c\0"s, ""},
        {"header lines mean nothing here", "QUERY MAIN\nSTMT_IF\n", "QUERY MAIN\nSTMT_IF\n"},
        {"byte-order mark in front", "\xEF\xBB\xBFSTMT_MOVE\n", "STMT_MOVE\n"},
        {"byte-order mark alone", "\xEF\xBB\xBF", ""},
        {"byte-order mark in front of a comment block", "\xEF\xBB\xBF#c\0STMT_IF"s, "STMT_IF"},
        {"a byte-order mark past the start is text", " \xEF\xBB\xBFSTMT_MOVE", " \xEF\xBB\xBFSTMT_MOVE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Whole(c.content), c.expected);
    }
}

// The limit applies to the text as it would be returned. For example, "aaaaa\nbbbbb" is 11 bytes
// and fails against 10, while "aaaa\nbbbbb" is exactly 10 and passes. Empty lines that trimming
// drops are not counted, and text that is too long is reported rather than cut.
TEST(GrepQueryFile, LimitIsReportedNotCut) {
    const std::uint32_t limit = 10;
    struct Case {
        const char* what;
        std::string content;
        const char* name;  // null: the whole file
        bool too_long;
    };
    const Case cases[] = {
        {"whole file at the limit", std::string(10, 'a'), nullptr, false},
        {"whole file past the limit", std::string(11, 'a'), nullptr, true},
        {"a line at the limit", "QUERY M\n" + std::string(10, 'a') + "\n", "M", false},
        {"a line past the limit", "QUERY M\n" + std::string(11, 'a') + "\n", "M", true},
        {"a section past the limit", "QUERY M\naaaaa\nbbbbb\n", "M", true},
        {"a section at the limit", "QUERY M\naaaa\nbbbbb\n\n\n\n", "M", false},
        {"leading and trailing empty lines do not count", "QUERY M\n\n\n\naaaaaaaaaa\n\n\n\n\n", "M", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream is(c.content);
        VString text;
        // A null name selects the whole-file reader, so both readers are tested against the same
        // limit.
        WyrGrepReadResult r = c.name ? WyrGrepReadNamedQuery(is, c.name, text, limit)
                                     : WyrGrepReadWholeQuery(is, text, limit);
        EXPECT_EQ(r == WyrGrepReadResult::kTooLong, c.too_long);
        if (!c.too_long) {
            // Where the read passes, the text really does fit within the limit, which shows that a
            // pass is never reached by cutting the text.
            EXPECT_LE(text.Len(), 10);
        }
    }
}

// The arguments of the table through Prepare: each names a real file
// whose text tells which one was read.
TEST(GrepQueryFile, QueryFileArgumentsThroughPrepare) {
    ScratchDir dir;
    dir.Write("q.txt", "QUERY MAIN\nSTMT_MOVE\nQUERY OTHER\nSTMT_IF\n");
    // Its name holds a colon in the second character, so the split must keep it whole for this
    // file to be read.
    dir.Write("C:q.txt", "STMT_GOTO");
    dir.Write("C:dir/q.txt", "query   Main  \nSTMT_ADD\n");
    dir.Write(":x", "STMT_DISPLAY");
    // An editor's byte-order mark and a file that ends its lines with
    // carriage returns alone.
    dir.Write("bom.txt", "\xEF\xBB\xBFSTMT_CALL");
    dir.Write("cr.txt", "\xEF\xBB\xBFQUERY MAIN\rSTMT_MOVE\rQUERY OTHER\rSTMT_IF\r");
    struct Case {
        const char* qf;
        const char* query;
    };
    // An empty section name, as in "q.txt:", reads the whole file, headers included. The section
    // rows match names in any case, and the cr.txt rows need both the byte-order mark and lone
    // carriage returns to be handled.
    const Case cases[] = {
        {"q.txt", "QUERY MAIN\nSTMT_MOVE\nQUERY OTHER\nSTMT_IF\n"},
        {"q.txt:main", "STMT_MOVE"},
        {"q.txt:MAIN", "STMT_MOVE"},
        {"q.txt:Main", "STMT_MOVE"},
        {"q.txt:other", "STMT_IF"},
        {"q.txt:", "QUERY MAIN\nSTMT_MOVE\nQUERY OTHER\nSTMT_IF\n"},
        {"C:q.txt", "STMT_GOTO"},
        {"C:dir/q.txt:Main", "STMT_ADD"},
        {"C:dir/q.txt:main", "STMT_ADD"},
        {"C:dir/q.txt:MAIN", "STMT_ADD"},
        {":x", "STMT_DISPLAY"},
        {"bom.txt", "STMT_CALL"},
        {"cr.txt:other", "STMT_IF"},
        {"cr.txt:main", "STMT_MOVE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qf);
        GrepRun run;
        run.grep.query_file = c.qf;
        run.grep.print_query = 1;
        // The return value is not checked here. The query text and the echoed first message show
        // which file or section was read, because print_query puts it first.
        run.Prepare();
        EXPECT_EQ(Str(run.grep.query_text), c.query);
        ASSERT_FALSE(run.msgs.IsEmpty());
        EXPECT_EQ(Messages(run.msgs)[0], std::string("INFO|Query: ") + c.query);
    }
}

// When the named section is missing but a query was given with option q, that query is kept and no
// message is written. Without option q the same file ends in the no-query error, 'T'.
TEST(GrepQueryFile, MissingSectionKeepsOptionQ) {
    ScratchDir dir;
    dir.Write("q.txt", "QUERY OTHER\nSTMT_IF\n");
    GrepRun with_q;
    with_q.grep.query_text = "STMT_MOVE";
    with_q.grep.query_file = "q.txt:main";
    EXPECT_EQ(with_q.Prepare(), 0);
    EXPECT_EQ(Str(with_q.grep.query_text), "STMT_MOVE");
    EXPECT_TRUE(with_q.msgs.IsEmpty());

    GrepRun without_q;
    without_q.grep.query_file = "q.txt:main";
    EXPECT_EQ(without_q.Prepare(), 'T');
    EXPECT_EQ(Messages(without_q.msgs), (Strings{"ERR|No query specified"}));
}

// Prepare of `run` with the query "STMT_MOVE" and the query file `qf`,
// which it refuses with the one error "<before><file><after>" (the file part
// of the argument), the query text kept as nothing was read.
void RefusedQueryFile(GrepRun& run, const char* qf, const std::string& before, const std::string& after) {
    // The preset query must survive, which shows that a refused file never overwrites query_text.
    run.grep.query_text = "STMT_MOVE";
    run.grep.query_file = qf;
    EXPECT_EQ(run.Prepare(), 'T');
    VString file, name;
    // The expected message names only the file part of the argument, split the same way Prepare
    // splits it.
    WyrGrepSplitQueryFile(qf, file, name);
    EXPECT_EQ(Messages(run.msgs), (Strings{"ERR|" + before + Str(file) + after}));
    EXPECT_EQ(Str(run.grep.query_text), "STMT_MOVE");
}

TEST(GrepQueryFile, UnreadableFiles) {
    ScratchDir dir;
    // A real folder, so the message must say that it is a folder rather than that it is missing.
    std::filesystem::create_directory(dir.Path() / "adir");
    // A folder or a device is never opened, and the message says which it is.
    const struct {
        const char* qf;
        const char* after;
    } cases[] = {
        {"nothere.txt", "'"},
        {"nothere.txt:main", "'"},
        {"adir", "': it is a folder"},
        {"adir:main", "': it is a folder"},
        {"/dev/null", "': it is not a regular file"},
        {"/dev/zero:main", "': it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qf);
        GrepRun run;
        RefusedQueryFile(run, c.qf, "Cannot open query file '", c.after);
        // The error concerns the option, not a place in the input, so it carries no position.
        EXPECT_EQ(run.msgs.First()->Beg(), DovNullPosn);
    }
}

// A whole query file that holds bytes but no query (NUL bytes first, or a
// comment and then a NUL byte) says so; a query ended by a NUL byte is the
// text in front of it.
TEST(GrepQueryFile, NulBytesBeforeAnyQueryText) {
    ScratchDir dir;
    // These two files hold bytes but no text for a query, which Prepare reports apart from an
    // empty file.
    dir.Write("nul.txt", std::string(3, '\0'));
    dir.Write("comment.txt", std::string("# a note\0\0", 10));
    dir.Write("ended.txt", std::string("STMT_IF\0junk", 12));
    for (const char* qf : {"nul.txt", "comment.txt"}) {
        SCOPED_TRACE(qf);
        GrepRun run;
        run.grep.query_file = qf;
        EXPECT_EQ(run.Prepare(), 'T');
        EXPECT_EQ(Messages(run.msgs),
                  (Strings{std::string("ERR|No query specified: a NUL byte ends the query in file '") + qf +
                           "' before any text"}));
    }
    // A query file that is a pipe is read once: every input file is told
    // why it gave no query, and none reads on in it.
    const std::uint32_t saved = WyrGrep::max_query_len;
    // max_query_len is shared by all runs, so it is saved here and restored after the pipe cases.
    WyrGrep::max_query_len = 20;
    const struct {
        std::string text;
        std::string before, after;
    } pipes[] = {
        {std::string(2, '\0'), "No query specified: a NUL byte ends the query in file '", "' before any text"},
        {std::string(30, 'a') + "\0STMT_MOVE", "Query file '", "' is too long"},
    };
    int n = 0;
    for (const auto& c : pipes) {
        // Each case gets its own FIFO, numbered so that the names differ.
        const std::string fifo = (dir.Path() / ("q" + std::to_string(++n) + ".pipe")).string();
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // The writer feeds the FIFO while Prepare reads it, since a FIFO can only be read while
        // something writes to it.
        vemlo_test::FifoWriter writer(fifo, c.text);
        GrepRun piped;
        piped.grep.query_file = fifo.c_str();
        // Two Prepares on one run stand for two input files. The second must repeat the first
        // error without reading the pipe again, so both give the same single message.
        for (int file = 0; file < 2; ++file) {
            SCOPED_TRACE(fifo + " input file " + std::to_string(file));
            // Clearing the messages makes each check see only the message of its own Prepare.
            piped.msgs.Clear();
            EXPECT_EQ(piped.Prepare(), 'T');
            EXPECT_EQ(Messages(piped.msgs), (Strings{"ERR|" + c.before + fifo + c.after}));
        }
        EXPECT_TRUE(writer.Finish());
    }
    WyrGrep::max_query_len = saved;
    // With the limit restored, a query ended by a NUL keeps only the text in front of the NUL.
    GrepRun ended;
    ended.grep.query_file = "ended.txt";
    EXPECT_EQ(ended.Prepare(), 0);
    EXPECT_EQ(Str(ended.grep.query_text), "STMT_IF");
}

// A 30-byte query against a limit of 20 is refused both as a whole file and as a section, with the
// same message and the option q text kept.
TEST(GrepQueryFile, TooLongFileIsAnError) {
    ScratchDir dir;
    dir.Write("long.txt", std::string(30, 'a'));
    dir.Write("sec.txt", "QUERY M\n" + std::string(30, 'a') + "\n");
    const std::uint32_t saved = WyrGrep::max_query_len;
    WyrGrep::max_query_len = 20;
    for (const char* qf : {"long.txt", "sec.txt:m"}) {
        SCOPED_TRACE(qf);
        GrepRun run;
        RefusedQueryFile(run, qf, "Query file '", "' is too long");
    }
    WyrGrep::max_query_len = saved;
}

// Every Prepare reads the query file again: a changed file gives the new
// query to the next input file.
TEST(GrepQueryFile, ReadAgainForEveryFile) {
    ScratchDir dir;
    dir.Write("q.txt", "STMT_MOVE");
    GrepRun run;
    run.grep.query_file = "q.txt";
    EXPECT_EQ(run.Prepare(), 0);
    EXPECT_EQ(Str(run.grep.query_text), "STMT_MOVE");
    // Changing the file between the two calls shows that Prepare reads the file again rather than
    // reusing text it read before.
    dir.Write("q.txt", "STMT_IF");
    EXPECT_EQ(run.Prepare(), 0);
    EXPECT_EQ(Str(run.grep.query_text), "STMT_IF");
    // The compiled query holds the new text too, so the next match uses "STMT_IF".
    EXPECT_EQ(Str(run.grep.query.text), "STMT_IF");
}

}  // namespace
