/*
 * Tests the command-line option engine from the outside: SetCLFlag turns each "-name" or
 * "-name=value" word into a write to a variable bound in a flag table, and sends other words to a
 * file list. DovSelectCommandLineFlags and DovAddCommandLineFlags build tables from records, and
 * every table here stops at 120 entries. DovSetCLFlagsFromString splits text into words, and
 * DovSetCLFlagsFromStream reads option lines until a "[...]" line. The Options fixture binds one
 * option of each kind to its own fields and builds its table in the constructor, so each case
 * starts from known defaults. Table-driven cases pair inputs with expected return codes, where 21
 * goes with any message, and seeded random rounds check that parsing never leaves counts beyond
 * capacity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lbase/lbase.h"

namespace {

// Walks the list from head through next in order, copying each value, so whole message or file
// lists can be compared with one EXPECT_EQ.
std::vector<std::string> ToVector(const VStringList& list) {
    std::vector<std::string> out;
    for (auto* n = list.head; n; n = n->next) out.emplace_back(n->value.CStr());
    return out;
}

// Variables behind a table with one option of every kind.
struct Options {
    // n starts at 9 rather than 0 so a failed numeric word, which leaves it untouched, can be told
    // apart from "-n=", which stores 0.
    int x = 0, n = 9, l = 0;
    int a[4] = {};
    // Starts at -1 so a failed array parse, which never writes the count, can be told apart from
    // an empty value, which writes 0.
    int a_count = -1;
    // The non-empty default shows whether a failed "-s" word touched the string.
    VString s = "unset";
    VString q;
    // Starts with room for four, and its cases check that old slots beyond the new count are
    // emptied.
    VStringArray z{4};
    VStringArray z1{1};  // a string list that starts with room for one element
    // Selection names; the cases show "-l=beta" storing index 1 and a bare number such as "-l=7"
    // stored as it is.
    const VString choices[4] = {"alpha", "beta", "gamma", VString()};
    DovCommandLineFlagTable table;

    // Each record gives kind, name, int target, choices, string target, count target, array size,
    // help text and a mask number, and string-list records add a list target; the record with kind
    // 0 ends the array.
    Options() {
        const DovCommandLineFlag records[] = {
            {'-', "hdr", nullptr, nullptr, nullptr, nullptr, 0, "Settings", 1},
            {'b', "x", &x, nullptr, nullptr, nullptr, 0, "a switch", 1},
            {'n', "n", &n, nullptr, nullptr, nullptr, 0, "a number", 1},
            {'a', "a", a, nullptr, nullptr, &a_count, 4, "numbers", 1},
            {'s', "s", nullptr, nullptr, &s, nullptr, 0, "a string", 1},
            {'s', "q", nullptr, nullptr, &q, nullptr, 0, "a query", 1},
            {'z', "z", nullptr, nullptr, nullptr, nullptr, 0, "strings", 1, &z},
            {'z', "z1", nullptr, nullptr, nullptr, nullptr, 0, "few strings", 1, &z1},
            {'l', "l", &l, choices, nullptr, nullptr, 0, "a choice", 1},
            // A heading as the components write them, with no name: no
            // word finds it (a lone dash is an unknown option).
            {'-', "", nullptr, nullptr, nullptr, nullptr, 0, "More settings", 1},
            {0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0},
        };
        // Every record carries mask 1, so selecting with 1 takes all of them into the table.
        DovSelectCommandLineFlags(table, records, 1);
    }

    // argv points into the strings held by words, so words must live until SetCLFlag returns;
    // starting at 0 and ending at the size parses every word.
    int Set(const std::vector<std::string>& words, VStringList& files, VStringList& messages) {
        std::vector<const char*> argv;
        for (const auto& w : words) argv.push_back(w.c_str());
        return SetCLFlag(table, 0, static_cast<int>(argv.size()), argv.data(), files, messages);
    }
};

// One SetCLFlag case: the word parsed alone, the single message expected, a step run before
// parsing and a check run after.
struct FlagCase {
    const char* word;
    // An empty message also means the return code must be 0 and no message may appear.
    const char* message;  // "" when the word is good
    // Always called, so cases with nothing to prepare pass none.
    std::function<void(Options&)> prepare;
    // May be null when only the return code and message matter.
    std::function<void(const Options&)> check;
};

// Converts to std::string so EXPECT_EQ can compare values and print them on failure.
std::string Str(const VString& s) { return s.CStr(); }

TEST(SetCLFlag, OneWordAtATime) {
    // A 1000-character element checks that a list element is kept whole and not cut at some buffer
    // size.
    const std::string long_element(1000, 'd');
    const std::string long_z = "-z=" + long_element + ",e";
    auto none = [](Options&) {};
    // Cases are grouped by option kind, and each case runs against a fresh Options built in the
    // loop below.
    const FlagCase cases[] = {
        // Booleans.
        {"-x", "", none, [](const Options& o) { EXPECT_EQ(o.x, 1); }},
        {"-no-x", "", [](Options& o) { o.x = 1; }, [](const Options& o) { EXPECT_EQ(o.x, 0); }},
        {"-x=1", "Assigning non-boolean value to boolean flag: -x=1", none,
         [](const Options& o) { EXPECT_EQ(o.x, 0); }},
        {"-no-x=", "Assigning non-boolean value to boolean flag: -no-x=", [](Options& o) { o.x = 1; },
         [](const Options& o) { EXPECT_EQ(o.x, 1); }},
        // Names.
        {"-", "Unknown option: -", none, nullptr},
        {"-no-", "Unknown option: -no-", none, nullptr},
        {"-X", "Unknown option: -X", none, nullptr},
        {"-xx", "Unknown option: -xx", none, nullptr},
        {"-=1", "Unknown option: -=1", none, nullptr},
        {"-hdr", "SetCLFlag: bad flag code", none, nullptr},
        {"-no-n=5", "Non-boolean flag -no-n=5 has no- prefix", none, [](const Options& o) { EXPECT_EQ(o.n, 9); }},
        // Numbers.
        {"-n=", "", none, [](const Options& o) { EXPECT_EQ(o.n, 0); }},
        {"-n=042", "", none, [](const Options& o) { EXPECT_EQ(o.n, 42); }},
        {"-n", "Numeric option requires a value: -n", none, [](const Options& o) { EXPECT_EQ(o.n, 9); }},
        {"-n=-3", "Not a numeric value: -n=-3", none, [](const Options& o) { EXPECT_EQ(o.n, 9); }},
        {"-n=+3", "Not a numeric value: -n=+3", none, nullptr},
        {"-n=3 ", "Not a numeric value: -n=3 ", none, nullptr},
        {"-n=2147483647", "", none, [](const Options& o) { EXPECT_EQ(o.n, INT_MAX); }},
        {"-n=2147483648", "Not a numeric value: -n=2147483648", none,
         [](const Options& o) { EXPECT_EQ(o.n, 9); }},
        {"-n=99999999999999999999999", "Not a numeric value: -n=99999999999999999999999", none, nullptr},
        // Number lists.
        {"-a=1,,2", "", none,
         [](const Options& o) {
             // "-a=1,,2": the empty element between the commas stores 0 and still counts, so the
             // count is 3.
             EXPECT_EQ(o.a_count, 3);
             EXPECT_EQ(o.a[0], 1);
             EXPECT_EQ(o.a[1], 0);
             EXPECT_EQ(o.a[2], 2);
         }},
        {"-a=1,", "", none, [](const Options& o) { EXPECT_EQ(o.a_count, 1); }},
        {"-a=", "", none, [](const Options& o) { EXPECT_EQ(o.a_count, 0); }},
        {"-a=1,2,3,4", "", none, [](const Options& o) { EXPECT_EQ(o.a_count, 4); }},
        {"-a", "Numeric array option requires a value: -a", none,
         [](const Options& o) { EXPECT_EQ(o.a_count, -1); }},
        {"-a=1,x", "Not a numeric value: -a=1,x", none,
         [](const Options& o) {
             // "-a=1,x": elements are written as they parse, so a[0] holds 1, but the count is
             // written only on success and stays -1.
             EXPECT_EQ(o.a[0], 1);
             EXPECT_EQ(o.a_count, -1);
         }},
        {"-a=4294967297", "Not a numeric value: -a=4294967297", none, nullptr},
        {"-a=1,2,3,4,5,6", "Too many elements in numeric array option: ',6'", none,
         [](const Options& o) {
             // Four elements fill a, and the message quotes the text after the first element
             // beyond the array: ",6" here, "" for "-a=1,2,3,4,5".
             EXPECT_EQ(o.a[3], 4);
             EXPECT_EQ(o.a_count, -1);
         }},
        {"-a=1,2,3,4,5", "Too many elements in numeric array option: ''", none, nullptr},
        // Strings.
        {"-s=two words", "", none, [](const Options& o) { EXPECT_EQ(Str(o.s), "two words"); }},
        {"-s=a=b", "", none, [](const Options& o) { EXPECT_EQ(Str(o.s), "a=b"); }},
        {"-s=", "", none, [](const Options& o) { EXPECT_TRUE(o.s.IsEmpty()); }},
        {"-s", "String option requires a value: -s", none,
         [](const Options& o) { EXPECT_EQ(Str(o.s), "unset"); }},
        // String lists.
        {"-z=a;b,c", "", [](Options& o) { o.z.Append("old"); },
         [](const Options& o) {
             // Both ';' and ',' split elements; the "old" element from prepare is replaced, not
             // kept, and slot 3 is left empty.
             EXPECT_EQ(o.z.count, 3);
             EXPECT_EQ(Str(o.z.items[0]) + Str(o.z.items[1]) + Str(o.z.items[2]), "abc");
             EXPECT_TRUE(o.z.items[3].IsEmpty());
         }},
        {"-z=c:/x,,y;", "", none,
         [](const Options& o) {
             // A colon does not split, an empty element between commas is kept, and a trailing ';'
             // adds no element, giving three.
             EXPECT_EQ(o.z.count, 3);
             EXPECT_EQ(Str(o.z.items[0]), "c:/x");
             EXPECT_TRUE(o.z.items[1].IsEmpty());
             EXPECT_EQ(Str(o.z.items[2]), "y");
         }},
        {"-z=", "",
         [](Options& o) {
             // Two earlier elements give "-z=" something it must clear.
             o.z.Append("old");
             o.z.Append("older");
         },
         [](const Options& o) {
             // An empty value gives zero elements and empties the slots the old elements used.
             EXPECT_EQ(o.z.count, 0);
             EXPECT_TRUE(o.z.items[0].IsEmpty());
             EXPECT_TRUE(o.z.items[1].IsEmpty());
         }},
        {long_z.c_str(), "", none,
         [&long_element](const Options& o) {
             // The 1000-character element and "e" make two elements, the first kept in full.
             EXPECT_EQ(o.z.count, 2);
             EXPECT_EQ(Str(o.z.items[0]), long_element);
         }},
        {"-z", "String array option requires a value: -z", none, nullptr},
        // A list grows to take every element, whatever room it started with.
        {"-z1=a,b,c,d", "", none,
         [](const Options& o) {
             // ASSERT, not EXPECT, because the next line reads items[3], which exists only if the
             // list grew from its starting room of one.
             ASSERT_EQ(o.z1.count, 4);
             EXPECT_EQ(Str(o.z1.items[0]) + Str(o.z1.items[1]) + Str(o.z1.items[2]) + Str(o.z1.items[3]), "abcd");
             // Slots past the count up to the grown capacity must be empty.
             for (int i = o.z1.count; i < o.z1.capacity; ++i) EXPECT_TRUE(o.z1.items[i].IsEmpty());
         }},
        {"-z1=a", "", none, [](const Options& o) { EXPECT_EQ(o.z1.count, 1); }},
        // Selections.
        {"-l=beta", "", none, [](const Options& o) { EXPECT_EQ(o.l, 1); }},
        {"-l", "", [](Options& o) { o.l = 2; }, [](const Options& o) { EXPECT_EQ(o.l, 0); }},
        {"-l=", "", [](Options& o) { o.l = 2; }, [](const Options& o) { EXPECT_EQ(o.l, 0); }},
        {"-l=7", "", none, [](const Options& o) { EXPECT_EQ(o.l, 7); }},
        {"-l=Beta", "Selection option is assigned illegal value: -l=Beta", [](Options& o) { o.l = 2; },
         [](const Options& o) { EXPECT_EQ(o.l, 2); }},
        {"-l=99999999999", "Selection option is assigned illegal value: -l=99999999999", none, nullptr},
    };
    // A fresh Options per case keeps one case's writes from reaching the next.
    for (const auto& c : cases) {
        // The trace is cut to 40 characters because the long list case is over 1000 characters.
        SCOPED_TRACE(std::string(c.word).substr(0, 40));
        Options o;
        c.prepare(o);
        VStringList files, messages;
        int rc = o.Set({c.word}, files, messages);
        // A word starting with '-' is always treated as an option, never a file, even when it
        // fails.
        EXPECT_TRUE(files.IsEmpty());
        // An expected message means failure: return code 21 and exactly that one message.
        if (*c.message) {
            EXPECT_EQ(rc, 21);
            EXPECT_EQ(ToVector(messages), std::vector<std::string>{c.message});
        } else {
            EXPECT_EQ(rc, 0);
            EXPECT_TRUE(messages.IsEmpty()) << messages;
        }
        // The check runs after failures too, to prove a failed word left its variable as it was.
        if (c.check) c.check(o);
    }
}

// 3000 elements go into z1, which started with room for one, so the list must grow many times.
TEST(SetCLFlag, AStringListTakesAnyNumberOfElements) {
    Options o;
    std::string value, quoted;
    for (int i = 0; i < 3000; ++i) {
        const std::string element = "dir" + std::to_string(i);
        value += (i ? "," : "") + element;
        // The help listing quotes each element, so this builds "\"dir0\",\"dir1\",..." to compare
        // with it.
        quoted += (i ? ",\"" : "\"") + element + "\"";
    }
    VStringList files, messages;
    ASSERT_EQ(o.Set({"-z1=" + value}, files, messages), 0) << messages;
    ASSERT_EQ(o.z1.count, 3000);
    EXPECT_EQ(Str(o.z1.items[2999]), "dir2999");
    // Both listings show every element.
    std::ostringstream one;
    // Finds the z1 record by name among table.count entries, so the test does not rely on where it
    // sits in the table.
    DovPrintCommandLineFlag(*std::find_if(o.table.flags, o.table.flags + o.table.count,
                                          [](const DovCommandLineFlag& f) { return std::string(f.name) == "z1"; }),
                            one);
    // The single-option listing writes the option back as a command word, with elements joined by
    // commas and unquoted.
    EXPECT_EQ(one.str(), "-z1=" + value);
    std::ostringstream help;
    DovPrintCommandLineFlags(o.table, help, 0, 0, nullptr);
    // The help listing shows the current value of a string list in quotes after its type.
    EXPECT_NE(help.str().find("-z1=string list (now: " + quoted + ")\n"), std::string::npos);
    // A shorter list afterwards leaves nothing of the longer one behind.
    ASSERT_EQ(o.Set({"-z1=x"}, files, messages), 0);
    EXPECT_EQ(o.z1.count, 1);
    // Every slot beyond the single new element must be emptied, across the whole grown capacity.
    for (int i = 1; i < o.z1.capacity; ++i) EXPECT_TRUE(o.z1.items[i].IsEmpty()) << i;
}

// One bad word does not stop the rest: later options still take effect, words without a leading
// dash, even an empty one, go to files in order, and the return code is 21.
TEST(SetCLFlag, EveryWordIsHandled) {
    Options o;
    VStringList files, messages;
    int rc = o.Set({"-x", "-bad", "one.cbl", "-n=x", "-s=ok", "two.cbl", ""}, files, messages);
    EXPECT_EQ(rc, 21);
    EXPECT_EQ(ToVector(messages), (std::vector<std::string>{"Unknown option: -bad", "Not a numeric value: -n=x"}));
    EXPECT_EQ(ToVector(files), (std::vector<std::string>{"one.cbl", "two.cbl", ""}));
    EXPECT_EQ(o.x, 1);
    EXPECT_EQ(Str(o.s), "ok");
}

// Parses from index 1 up to but not including 3, so the program name and "-s=never" are both
// skipped.
TEST(SetCLFlag, StartsAtFirstAndStopsBeforeEnd) {
    Options o;
    const char* argv[] = {"prog", "-x", "-n=5", "-s=never"};
    VStringList files, messages;
    EXPECT_EQ(SetCLFlag(o.table, 1, 3, argv, files, messages), 0);
    EXPECT_EQ(o.x, 1);
    EXPECT_EQ(o.n, 5);
    EXPECT_EQ(Str(o.s), "unset");
    EXPECT_TRUE(files.IsEmpty());
}

// A default table holds no records, so every option word is unknown.
TEST(SetCLFlag, EmptyTableKnowsNothing) {
    DovCommandLineFlagTable table;
    const char* argv[] = {"-x"};
    VStringList files, messages;
    EXPECT_EQ(SetCLFlag(table, 0, 1, argv, files, messages), 21);
    EXPECT_EQ(ToVector(messages), std::vector<std::string>{"Unknown option: -x"});
}

// Two records share the name "v"; the lookup takes the first, and the second variable is never
// written.
TEST(SetCLFlag, FirstRecordOfANameWins) {
    int first = 0, second = 0;
    const DovCommandLineFlag records[] = {
        {'n', "v", &first, nullptr, nullptr, nullptr, 0, "", 1},
        {'n', "v", &second, nullptr, nullptr, nullptr, 0, "", 1},
        {0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0},
    };
    DovCommandLineFlagTable table;
    DovSelectCommandLineFlags(table, records, 1);
    const char* argv[] = {"-v=3"};
    VStringList files, messages;
    EXPECT_EQ(SetCLFlag(table, 0, 1, argv, files, messages), 0);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);
}

// Random option words must keep these rules: return code 0 exactly when there are no messages, and
// no count beyond its capacity.
TEST(SetCLFlag, RandomWordsNeverHurt) {
    // Words built from the characters that mean something to the engine.
    const char alphabet[] = "-=,;:xnaszlbeto0159 no-";
    unsigned rngState = 12345;
    // A fixed seed makes every run produce the same words, so a failing word can be reproduced.
    auto next = [&rngState] { return (rngState = rngState * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 3000; ++round) {
        Options o;
        std::string word = "-";
        int len = static_cast<int>(next() % 12);
        // sizeof minus one leaves out the terminating NUL of the alphabet.
        for (int i = 0; i < len; ++i) word += alphabet[next() % (sizeof alphabet - 1)];
        VStringList files, messages;
        int rc = o.Set({word}, files, messages);
        EXPECT_EQ(rc == 0, messages.IsEmpty()) << word;
        EXPECT_LE(o.a_count, 4);
        EXPECT_LE(o.z.count, o.z.capacity);
        EXPECT_LE(o.z1.count, o.z1.capacity);
    }
}

// --- Registry ---------------------------------------------------------------

TEST(CommandLineFlagTable, SelectKeepsOrderAndTerminates) {
    // Records are chosen by mask: here a record is taken when its last number shares a bit with
    // the mask, so mask 1 takes 1 and 3, and mask 6 takes 2, 3 and 4.
    int v[4] = {};
    const DovCommandLineFlag records[] = {
        {'n', "a", &v[0], nullptr, nullptr, nullptr, 0, "", 1},
        {'n', "b", &v[1], nullptr, nullptr, nullptr, 0, "", 2},
        {'n', "c", &v[2], nullptr, nullptr, nullptr, 0, "", 3},
        {'n', "d", &v[3], nullptr, nullptr, nullptr, 0, "", 4},
        {0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0},
        {'n', "after-end", &v[0], nullptr, nullptr, nullptr, 0, "", 1},
    };
    DovCommandLineFlagTable table;
    // A count of 7 before the call shows that Select restarts the table instead of appending to
    // it.
    table.count = 7;
    DovCommandLineFlagTable& same = DovSelectCommandLineFlags(table, records, 1);
    EXPECT_EQ(&same, &table);
    // Only "a" (1) and "c" (3) match mask 1; the record after the kind-0 terminator is never read.
    ASSERT_EQ(table.count, 2);
    EXPECT_STREQ(table.flags[0].name, "a");
    EXPECT_STREQ(table.flags[1].name, "c");
    // The entry after the last record is kept as a kind-0 terminator.
    EXPECT_EQ(table.flags[2].kind, 0);

    VString message;
    // Add appends: mask 6 takes b, c and d after the two entries already there, giving a, c, b, c,
    // d.
    EXPECT_EQ(DovAddCommandLineFlags(table, records, message, 6), 0);
    ASSERT_EQ(table.count, 5);
    EXPECT_STREQ(table.flags[2].name, "b");
    EXPECT_STREQ(table.flags[4].name, "d");
    EXPECT_EQ(table.flags[5].kind, 0);

    DovCommandLineFlagTable other;
    // Adding from a table uses the same mask rule: mask 2 takes c (3), b (2) and c (3) in table
    // order.
    EXPECT_EQ(DovAddCommandLineFlags(other, table, message, 2), 0);
    ASSERT_EQ(other.count, 3);
    EXPECT_STREQ(other.flags[0].name, "c");
    EXPECT_STREQ(other.flags[1].name, "b");
    EXPECT_STREQ(other.flags[2].name, "c");
    // The one-record form appends records[1] and moves the terminator to slot 4.
    EXPECT_EQ(DovAddCommandLineFlags(other, records[1], message), 0);
    EXPECT_EQ(other.count, 4);
    EXPECT_EQ(other.flags[4].kind, 0);
    // Successful adds leave the message unchanged.
    EXPECT_TRUE(message.IsEmpty());
}

// 130 records meet the 120-entry limit, and each way of adding must stop there.
TEST(CommandLineFlagTable, The121stRecordIsRefused) {
    std::vector<int> vars(130);
    std::vector<std::string> names(130);
    std::vector<DovCommandLineFlag> records;
    for (int i = 0; i < 130; ++i) {
        names[i] = "o" + std::to_string(i);
        records.push_back({'n', names[i].c_str(), &vars[i], nullptr, nullptr, nullptr, 0, "", 1});
    }
    records.push_back({0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0});

    DovCommandLineFlagTable table;
    VString message;
    // The first 120 records go in, then the call returns 23 with a message, keeping the terminator
    // after entry 119.
    EXPECT_EQ(DovAddCommandLineFlags(table, records.data(), message, 1), 23);
    EXPECT_EQ(Str(message), "DovAddCommandLineFlags: too many options");
    EXPECT_EQ(table.count, 120);
    EXPECT_STREQ(table.flags[119].name, "o119");
    EXPECT_EQ(table.flags[120].kind, 0);

    VString again;
    // A full table refuses even a single record.
    EXPECT_EQ(DovAddCommandLineFlags(table, records[0], again), 23);
    EXPECT_EQ(Str(again), "DovAddCommandLineFlags: too many options");
    DovCommandLineFlagTable copy;
    // A full table fits into an empty one exactly; a second copy overflows, returns 23 and leaves
    // 120.
    EXPECT_EQ(DovAddCommandLineFlags(copy, table, again, 1), 0);
    EXPECT_EQ(DovAddCommandLineFlags(copy, table, again, 1), 23);
    EXPECT_EQ(copy.count, 120);

    // Selecting more than a table holds fills it and stops.
    DovCommandLineFlagTable selected;
    // Select reports nothing, but it also stops at 120 entries with a terminator after them.
    DovSelectCommandLineFlags(selected, records.data(), 1);
    EXPECT_EQ(selected.count, 120);
    EXPECT_EQ(selected.flags[120].kind, 0);

    // The options in the table still work.
    const char* argv[] = {"-o119=8"};
    VStringList files, messages;
    EXPECT_EQ(SetCLFlag(table, 0, 1, argv, files, messages), 0);
    EXPECT_EQ(vars[119], 8);
}

// --- Environment string ---------------------------------------------------------

struct EnvCase {
    // Text passed whole to DovSetCLFlagsFromString, with the expected return code, every expected
    // message in order, and an optional check.
    const char* text;
    int rc;
    std::vector<std::string> messages;
    std::function<void(const Options&)> check;
};

TEST(DovSetCLFlagsFromString, CutsAtBlanksAndQuotes) {
    // From these cases: blanks and tabs split words, a quote keeps blanks inside a word and an
    // unclosed one runs to the end, nothing after a closing quote is parsed ("-x" stays 0, "-bad"
    // gives no message), and non-option words are refused, only the first being reported.
    const EnvCase cases[] = {
        {"", 0, {}, nullptr},
        {"-x -n=3", 0, {}, [](const Options& o) { EXPECT_EQ(o.x + o.n, 4); }},
        {"  -x \t -n=3", 0, {}, [](const Options& o) { EXPECT_EQ(o.x + o.n, 4); }},
        {"-q=\"x y\" -x", 0, {},
         [](const Options& o) {
             EXPECT_EQ(Str(o.q), "x y");
             EXPECT_EQ(o.x, 0);
         }},
        {"-x -q=\"a b", 0, {}, [](const Options& o) { EXPECT_EQ(Str(o.q), "a b"); }},
        {"-q=a\"\"b -bad", 0, {}, [](const Options& o) { EXPECT_EQ(Str(o.q), "a"); }},
        // A blank starts no word: blanks alone give none, blanks before,
        // between and after the words add none.
        {" ", 0, {}, nullptr},
        {"   \t  ", 0, {}, nullptr},
        {"-x ", 0, {}, [](const Options& o) { EXPECT_EQ(o.x, 1); }},
        {" -x  \t", 0, {}, [](const Options& o) { EXPECT_EQ(o.x, 1); }},
        {"-x    -n=3   ", 0, {}, [](const Options& o) { EXPECT_EQ(o.x + o.n, 4); }},
        {"-q=\"x  y \"  ", 0, {}, [](const Options& o) { EXPECT_EQ(Str(o.q), "x  y "); }},
        // A quote does start one: two quotes make an empty word.
        {"-x \"\"", 21, {"File names not allowed in options taken from environment variables: "},
         [](const Options& o) { EXPECT_EQ(o.x, 1); }},
        {"-x prog.cbl b.cbl", 21, {"File names not allowed in options taken from environment variables: prog.cbl"},
         nullptr},
        {"-x \"a.cbl\"", 21, {"File names not allowed in options taken from environment variables: a.cbl"}, nullptr},
        {"\"-x\"", 21, {"File names not allowed in options taken from environment variables: \"-x"}, nullptr},
        {"-y a.cbl", 21, {"Unknown option: -y"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Options o;
        VStringList messages;
        // Both the return code and the whole message list must match, so an extra or missing
        // message fails the case.
        EXPECT_EQ(DovSetCLFlagsFromString(o.table, c.text, messages), c.rc);
        EXPECT_EQ(ToVector(messages), c.messages);
        if (c.check) c.check(o);
    }
}

// 6000 words check that the word count has no fixed limit; the last "-x" wins, so x ends at 1.
TEST(DovSetCLFlagsFromString, ManyWords) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "-no-x -x ";
    text += "-n=5";
    Options o;
    VStringList messages;
    EXPECT_EQ(DovSetCLFlagsFromString(o.table, text.c_str(), messages), 0);
    EXPECT_EQ(o.x, 1);
    EXPECT_EQ(o.n, 5);
}

// Random texts of blanks, quotes and option characters must keep return code 0 exactly when there
// are no messages.
TEST(DovSetCLFlagsFromString, RandomTextsNeverHurt) {
    const char alphabet[] = " \t\"-xnq=a,b";
    unsigned rngState = 777;
    auto next = [&rngState] { return (rngState = rngState * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        int len = static_cast<int>(next() % 16);
        for (int i = 0; i < len; ++i) text += alphabet[next() % (sizeof alphabet - 1)];
        Options o;
        VStringList messages;
        int rc = DovSetCLFlagsFromString(o.table, VString(text.c_str()), messages);
        EXPECT_EQ(rc == 0, messages.IsEmpty()) << text;
    }
}

// --- Stream -------------------------------------------------------------------

TEST(DovSetCLFlagsFromStream, ReadsUpToTheNextSection) {
    Options o;
    const std::string long_value(400, 'v');
    // Holds a CRLF line, a blank line, a 400-character value, then a "[next]" line that ends the
    // read before "-n=7".
    std::istringstream in("-x\n-s=two words\r\n\n-s=" + long_value + "\n-n=4\n[next]\n-n=7\n");
    VString messages;
    EXPECT_EQ(DovSetCLFlagsFromStream(o.table, in, messages), 0);
    EXPECT_TRUE(messages.IsEmpty()) << messages;
    EXPECT_EQ(o.x, 1);
    EXPECT_EQ(o.n, 4);
    // Lines apply in order, so the later long value replaces "two words" and is kept in full.
    EXPECT_EQ(Str(o.s), long_value);
    std::string rest;
    // The "[next]" line was read and consumed, so the stream is left at the line after it.
    std::getline(in, rest);
    EXPECT_EQ(rest, "-n=7");
}

// 150 lines come before the errors, and reading goes on past them, so the last line still sets n
// to 6.
TEST(DovSetCLFlagsFromStream, JoinsMessagesAndReadsToTheEnd) {
    Options o;
    std::string text;
    for (int i = 0; i < 150; ++i) text += "-x\n";
    text += "-bad\n-n=x\n-n=6";
    std::istringstream in(text);
    VString messages = "earlier";
    EXPECT_EQ(DovSetCLFlagsFromStream(o.table, in, messages), 21);
    // New messages are appended to the existing text, each after "; ".
    EXPECT_EQ(Str(messages), "earlier; Unknown option: -bad; Not a numeric value: -n=x");
    EXPECT_EQ(o.n, 6);
}

}  // namespace
