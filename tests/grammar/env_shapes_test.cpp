// Golden shapes of the environment division rules: null values for absent
// parts, SPECIAL-NAMES clauses and their checks, SELECT entries, and the
// lexer switches that SOURCE-COMPUTER and SPECIAL-NAMES imply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/grammar/data_fixture.h"
#include "tree/oper.h"

namespace {

using vemlo_test::CountOper;
using vemlo_test::FindOper;
using vemlo_test::ParseCobol;
using vemlo_test::Shape;

// The two lines that open every program built here; Program and the long-paragraph test copy them
// ahead of the lines under test.
const char* kId[] = {"IDENTIFICATION DIVISION.", "PROGRAM-ID. P."};

// Returns kId followed by the body lines in their given order. An empty body gives just the two
// identification lines, which is how the first absent-parts case gets a program with no
// environment division at all.
std::vector<std::string> Program(std::initializer_list<std::string> body) {
    std::vector<std::string> lines(std::begin(kId), std::end(kId));
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

// Renders argument 1 of the program node, the slot these tests read as the environment division;
// "~" in an expected shape marks a null slot. When the parse yields no program node the text "no
// program" is returned, so a comparison fails with a readable value instead of dereferencing null.
std::string EnvShape(const vemlo_test::DataParse& p) {
    DovExpr* program = p.Program();
    return program ? Shape(program->Args(1)) : "no program";
}

// Concatenates the lines, each followed by a newline, for traces and failure messages; an empty
// vector gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Each case adds one more environment part and expects the division node to grow by that part
// only. The last case writes FILE-CONTROL with no INPUT-OUTPUT SECTION header: the section node is
// still built, with a null header slot and a null configuration slot before it.
TEST(EnvShapes, AbsentPartsGiveNullValues) {
    struct Case {
        std::vector<std::string> lines;
        const char* shape;
    } cases[] = {
        {Program({}), "~"},
        {Program({"ENVIRONMENT DIVISION."}), "DIVISION_ENVIRONMENT(DIVISION_ENVIRONMENT_HEADER)"},
        {Program({"ENVIRONMENT DIVISION.", "CONFIGURATION SECTION.", "INPUT-OUTPUT SECTION."}),
         "DIVISION_ENVIRONMENT(DIVISION_ENVIRONMENT_HEADER,SECTION_CONFIGURATION(SECTION_CONFIGURATION_HEADER),"
         "SECTION_INPUT_OUTPUT(SECTION_INPUT_OUTPUT_HEADER))"},
        {Program({"ENVIRONMENT DIVISION.", "FILE-CONTROL."}),
         "DIVISION_ENVIRONMENT(DIVISION_ENVIRONMENT_HEADER,~,SECTION_INPUT_OUTPUT(~,PARA_FILE_CONTROL("
         "PARA_FILE_CONTROL_HEADER)))"},
    };
    for (const Case& c : cases) {
        // Default options; every case here must parse without a syntax error.
        auto p = ParseCobol(c.lines);
        EXPECT_EQ(p.SyntaxErrors(), 0);
        EXPECT_EQ(EnvShape(p), c.shape);
    }
}

// A syntax error inside a paragraph of the configuration section is a
// paragraph of its own, up to its period: the section keeps the paragraphs
// before and after it, and the input-output section after it still reads.
TEST(EnvShapes, AnErrorInAConfigurationParagraphIsAParagraphOfItsOwn) {
    struct Case {
        std::vector<std::string> lines;
        const char* error;  // the shape of the error node: the paragraph's words up to its period
    } const cases[] = {
        {Program({"ENVIRONMENT DIVISION.", "CONFIGURATION SECTION.", "SPECIAL-NAMES.", "    CONSOLE IS 5 TO.",
                  "OBJECT-COMPUTER. Y.", "INPUT-OUTPUT SECTION."}),
         "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST( ,SPECIAL-NAMES,., ,CONSOLE, ,IS, ,5, ,TO,.))"},
        {Program({"ENVIRONMENT DIVISION.", "CONFIGURATION SECTION.", "SOURCE-COMPUTER. X TO Z.",
                  "OBJECT-COMPUTER. Y.", "INPUT-OUTPUT SECTION."}),
         "STMT__SYNTAX_ERROR(EX_EXEC_TOKEN_LIST( ,SOURCE-COMPUTER,., ,X, ,TO, ,Z,.))"},
    };
    for (const Case& c : cases) {
        // The whole program text goes into the trace, so a failing case shows which paragraph held
        // the error.
        SCOPED_TRACE(Joined(c.lines));
        auto p = ParseCobol(c.lines);
        // A program with one syntax error is expected to give the fixture status 2 together with
        // exactly one counted error.
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.SyntaxErrors(), 1);
        // Both cases expect the same layout: header, a null slot, OBJECT-COMPUTER, three null
        // slots, then the error node last. In the SOURCE-COMPUTER case the error does not take
        // SOURCE-COMPUTER's slot, which stays null; the error node always lands in the final slot,
        // after the paragraphs that parsed.
        EXPECT_EQ(EnvShape(p),
                  "DIVISION_ENVIRONMENT(DIVISION_ENVIRONMENT_HEADER,SECTION_CONFIGURATION(SECTION_CONFIGURATION_HEADER,"
                  "~,PARA_OBJECT_COMPUTER(Y),~,~,~," + std::string(c.error) +
                      "),SECTION_INPUT_OUTPUT(SECTION_INPUT_OUTPUT_HEADER))");
    }
}

TEST(EnvShapes, SwitchNumbersAndTheirMessage) {
    // Three switch forms under -lang=mf: a number out of range, a number with an ON STATUS name,
    // and the one-word SWITCH-1.
    auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "SPECIAL-NAMES.", "    SWITCH 9 IS S9",
                                 "    SWITCH 3 IS S3 ON STATUS IS S3-ON", "    SWITCH-1 IS S1."}),
                        {"-lang=mf"});
    EXPECT_EQ(p.SyntaxErrors(), 0);
    // The bad number is reported by a message, not counted as a syntax error, so the count above
    // stays zero.
    EXPECT_TRUE(p.Said("Bad switch number: 9"));
    DovExpr* list = FindOper(p.root, SNX_FUNC_SWITCH_LIST);
    ASSERT_NE(list, nullptr);
    // The shapes show the refused SWITCH 9 kept as SW_SWITCH_0 with its name, while SWITCH 3 and
    // SWITCH-1 keep their own numbers; the list holds all three in written order.
    EXPECT_EQ(Shape(list),
              "SNX_FUNC_SWITCH_LIST(SNX_FUNC_SWITCH(SW_SWITCH_0,SNX_IS(def:S9)),"
              "SNX_FUNC_SWITCH(SW_SWITCH_3,SNX_IS(def:S3),SNX_ON_STATUS(def:S3-ON)),"
              "SNX_FUNC_SWITCH(SW_SWITCH_1,SNX_IS(def:S1)))");
}

TEST(EnvShapes, ConsoleIsCrtAndCrtElsewhere) {
    // CONSOLE IS CRT is the one allowed use of CRT; SYSOUT IS CRT is the misuse that must draw the
    // message below.
    auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "SPECIAL-NAMES.", "    CONSOLE IS CRT",
                                 "    SYSOUT IS CRT", "    SYSIN IS KBD."}),
                        {"-lang=mf"});
    EXPECT_EQ(p.SyntaxErrors(), 0);
    // The misuse is reported by message only; parsing goes on and the syntax error count stays
    // zero.
    EXPECT_TRUE(p.Said("CRT can only appear in CONSOLE IS CRT"));
    DovExpr* para = FindOper(p.root, PARA_SPECIAL_NAMES);
    ASSERT_NE(para, nullptr);
    // CONSOLE IS CRT gets its own node in slot 8 of the paragraph rather than joining the switch
    // list in slot 1.
    EXPECT_EQ(Shape(para->Args(8)), "SNX_CONSOLE_IS_CRT");
    // The refused SYSOUT IS CRT still sits in the switch list, as IOF_CRT rather than an SNX_IS
    // definition, ahead of SYSIN's mnemonic name KBD.
    EXPECT_EQ(Shape(para->Args(1)),
              "SNX_FUNC_SWITCH_LIST(SNX_FUNC_SWITCH(IOF_SYSOUT,IOF_CRT),SNX_FUNC_SWITCH(IOF_SYSIN,SNX_IS(def:KBD)))");
}

TEST(EnvShapes, CurrencySignOfOneCharacter) {
    // A two-character literal must draw the length message.
    auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "SPECIAL-NAMES.", "    CURRENCY SIGN IS \"AB\"."}));
    EXPECT_TRUE(p.Said("Currency Sign literal must have length of one"));
    // Two single-character signs: no length message, but the second CURRENCY clause is reported as
    // a repeat.
    auto q = ParseCobol(Program({"ENVIRONMENT DIVISION.", "SPECIAL-NAMES.", "    CURRENCY SIGN IS \"E\"",
                                 "    CURRENCY \"F\"."}));
    EXPECT_FALSE(q.Said("Currency Sign literal"));
    EXPECT_TRUE(q.Said("is set more than once"));
}

// The category the data layout gives a PICTURE follows the program's
// CURRENCY SIGN and DECIMAL-POINT IS COMMA; a contained program uses its
// container's. Without the clauses '$' stays the only currency symbol.
TEST(EnvShapes, SpecialNamesSymbolsDecideThePictureCategory) {
    // Each case writes the SPECIAL-NAMES clauses and one PICTURE; the expected category and length
    // are read from the entry, or the category message is expected instead.
    struct Case {
        const char* what;
        std::vector<std::string> names;  // SPECIAL-NAMES clauses, none: no paragraph
        const char* pic;
        bool nested;  // the item lies in a contained program
        int category;  // NULL_NODE: refused with the message
        long long length;
    } cases[] = {
        {"declared sign", {"CURRENCY SIGN IS \"<\"."}, "<(3),<<<.99", false, PIC_NUM_EDITED, 10},
        {"no clause", {}, "<(3),<<<.99", false, NULL_NODE, 0},
        {"no clause, dollar", {}, "$$9.99", false, PIC_NUM_EDITED, 6},
        {"declared sign replaces the dollar", {"CURRENCY SIGN IS \"W\"."}, "$$9.99", false, NULL_NODE, 0},
        {"declared sign in a contained program", {"CURRENCY SIGN IS \"W\"."}, "WWW9", true, PIC_NUM_EDITED, 4},
        {"decimal comma, floating point", {"DECIMAL-POINT IS COMMA."}, "+9,9(3)E+99", false, PIC_EXT_FLOAT, 10},
        {"decimal point, floating point with a comma", {}, "+9,9(3)E+99", false, NULL_NODE, 0},
        {"both clauses", {"CURRENCY SIGN IS \"W\"", "DECIMAL-POINT IS COMMA."}, "W.WW9,99", false, PIC_NUM_EDITED,
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // OUTER always has a configuration section so that the SPECIAL-NAMES paragraph, when
        // present, has a place.
        std::vector<std::string> lines = {"IDENTIFICATION DIVISION.", "PROGRAM-ID. OUTER.", "ENVIRONMENT DIVISION.",
                                          "CONFIGURATION SECTION."};
        // An empty clause list writes no SPECIAL-NAMES header at all rather than an empty
        // paragraph.
        if (!c.names.empty()) lines.push_back("SPECIAL-NAMES.");
        for (const std::string& n : c.names) lines.push_back("    " + n);
        // For a contained program OUTER's procedure division is closed and INNER opened here, so
        // the data division written next belongs to INNER and INNER has no SPECIAL-NAMES of its
        // own.
        if (c.nested) lines.insert(lines.end(), {"PROCEDURE DIVISION.", "    STOP RUN.", "IDENTIFICATION DIVISION.",
                                                 "PROGRAM-ID. INNER."});
        // The tested item E is the only data entry in the program, so the first DECL_DD_ENTRY
        // found is E.
        lines.insert(lines.end(), {"DATA DIVISION.", "WORKING-STORAGE SECTION.", std::string("01 E PIC ") + c.pic + ".",
                                   "PROCEDURE DIVISION.", "    STOP RUN."});
        // Both END PROGRAM markers are needed for the nesting to close without a syntax error.
        if (c.nested) lines.insert(lines.end(), {"END PROGRAM INNER.", "END PROGRAM OUTER."});
        auto p = ParseCobol(lines);
        EXPECT_EQ(p.SyntaxErrors(), 0);
        DovExpr* entry = FindOper(p.root, DECL_DD_ENTRY);
        ASSERT_NE(entry, nullptr);
        if (c.nested) {
            // Confirms E lies in INNER: slot 2 of the outer program holds no data entry.
            EXPECT_EQ(FindOper(p.Program()->Args(2), DECL_DD_ENTRY), nullptr);
        }
        // Slot 16 of the entry carries the category node and slot 17 the length, as the checks
        // below read them.
        const DovExpr* category = entry->Args(16);
        // The message is expected exactly when the case marks the picture as refused, and never
        // otherwise.
        EXPECT_EQ(p.Said("Cannot determine category for PIC string"), c.category == NULL_NODE);
        // Refused pictures have no category or length to check.
        if (c.category == NULL_NODE) continue;
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->Oper(), c.category);
        ASSERT_NE(entry->Args(17), nullptr);
        // The length counts the picture's character positions with repeats expanded: "<(3),<<<.99"
        // gives 3+1+3+1+2 = 10, "W.WW9,99" gives 1+1+2+1+1+2 = 8, and "+9,9(3)E+99" gives
        // 1+1+1+3+1+1+2 = 10.
        EXPECT_EQ(entry->Args(17)->IntValue(), c.length);
    }
}

TEST(EnvShapes, AlphabetsAndClasses) {
    // A1 names a standard alphabet; A2 mixes a THRU range with literals joined by ALSO; the class
    // mixes a range with one literal.
    auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "SPECIAL-NAMES.", "    ALPHABET A1 IS STANDARD-1",
                                 "    ALPHABET A2 IS \"A\" THRU \"Z\" \"0\" ALSO \"1\" ALSO \"2\"",
                                 "    CLASS HEXA IS \"0\" THRU \"9\" \"A\"."}));
    EXPECT_EQ(p.SyntaxErrors(), 0);
    // "0" ALSO "1" ALSO "2" becomes one range node holding an ALSO list, not three separate
    // ranges.
    EXPECT_EQ(Shape(FindOper(p.root, SNX_ALPHABET_LIST)),
              "SNX_ALPHABET_LIST(SNX_ALPHABET(def:A1,SNX_STANDARD_1),SNX_ALPHABET(def:A2,SNX_ALPHA_RANGE_LIST("
              "EX_ALPH_LITER_RANGE(\"A\",\"Z\"),EX_ALPH_LITER_RANGE(EX_ALPH_ALSO_LIST(\"0\",\"1\",\"2\")))))");
    // The lone "A" of the class is a range node with a single argument, beside the two-bound "0"
    // THRU "9".
    EXPECT_EQ(Shape(FindOper(p.root, SNX_CLASS_LIST)),
              "SNX_CLASS_LIST(SNX_CLASS(def:HEXA,SNX_ALPHA_RANGE_LIST(EX_ALPH_LITER_RANGE(\"0\",\"9\"),"
              "EX_ALPH_LITER_RANGE(\"A\"))))");
}

TEST(EnvShapes, AssignDiskAgainstDiskFrom) {
    // Three ASSIGN forms: a device word, a device word with FROM and a literal, and a literal file
    // name.
    auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "FILE-CONTROL.", "    SELECT F1 ASSIGN TO DISK",
                                 "        FILE STATUS IS FS1.", "    SELECT F2 ASSIGN DISK FROM \"f2.dat\".",
                                 "    SELECT OPTIONAL F3 ASSIGN TO \"f3\" ORGANIZATION IS INDEXED",
                                 "        ACCESS MODE IS DYNAMIC RECORD KEY IS K3",
                                 "        ALTERNATE RECORD KEY IS K4 WITH DUPLICATES."}),
                        {"-lang=mf"});
    EXPECT_EQ(p.SyntaxErrors(), 0);
    DovExpr* list = FindOper(p.root, DECL_FC_ENTRY_LIST);
    ASSERT_NE(list, nullptr);
    // Three SELECT entries give three list elements, in source order.
    ASSERT_EQ(list->NumArgs(), 3);
    // The expected strings list slots only up to the last filled one: F1 runs to its FILE STATUS
    // slot, while F2 below stops after ASSIGN.
    EXPECT_EQ(Shape(list->Args(0)),
              "DECL_FC_ENTRY(~,use:F1,FCX_ASSIGN(FCX_DEVICE(~,DEV_DISK)),~,~,~,~,~,FCX_FILE_STATUS(use:FS1))");
    // DISK FROM a literal is a distinct device kind that carries the literal as a list.
    EXPECT_EQ(Shape(list->Args(1)), "DECL_FC_ENTRY(~,use:F2,FCX_ASSIGN(FCX_DEVICE(~,DEV_DISK_FROM_FILE,EX_LIST("
                                    "\"f2.dat\"))))");
    // A literal after ASSIGN TO gives DEV_DISK_FILE with the literal; OPTIONAL fills the first
    // slot, which F1 and F2 leave null.
    EXPECT_EQ(Shape(list->Args(2)),
              "DECL_FC_ENTRY(FCX_OPTIONAL,use:F3,FCX_ASSIGN(FCX_DEVICE(~,DEV_DISK_FILE,EX_LIST(\"f3\"))),"
              "FCX_ORGANIZATION(FCX_ORG_INDEXED),FCX_ACCESS_MODE(FCX_AM_DYNAMIC),~,FCX_RECORD_KEY(use:K3),"
              "FCX_ALTERNATE_RECORD_KEY_LIST(FCX_ALTERNATE_RECORD_KEY(use:K4,~,~,~,FCX_ALTKEY_WITH_DUPLICATES)))");
}

// LOCK MODE with its lock phrase: LOCK ON RECORD or RECORDS, LOCK ON
// MULTIPLE RECORD or RECORDS, or nothing after ON.
TEST(EnvShapes, LockModeWithTheLockPhrase) {
    struct Case {
        const char* phrase;
        const char* shape;
    } cases[] = {
        {"MANUAL", "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_MANUAL))"},
        {"AUTOMATIC WITH LOCK ON RECORD", "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_AUTOMATIC,FCX_LOCK_ON_RECORD))"},
        {"AUTOMATIC WITH LOCK ON RECORDS", "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_AUTOMATIC,FCX_LOCK_ON_RECORD))"},
        {"MANUAL WITH LOCK ON", "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_LOCK_ON_RECORD))"},
        {"MANUAL WITH LOCK ON MULTIPLE RECORDS",
         "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_LOCK_ON_MULT_RECS))"},
        {"EXCLUSIVE WITH LOCK ON MULTIPLE RECORD",
         "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_EXCLUSIVE,FCX_LOCK_ON_MULT_RECS))"},
        // WITH is optional in every form.
        {"MANUAL LOCK ON MULTIPLE RECORDS", "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_LOCK_ON_MULT_RECS))"},
        {"AUTOMATIC LOCK ON RECORD", "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_AUTOMATIC,FCX_LOCK_ON_RECORD))"},
        {"MANUAL LOCK ON", "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_LOCK_ON_RECORD))"},
        {"EXCLUSIVE LOCK ON MULTIPLE", "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_EXCLUSIVE,FCX_LOCK_ON_MULT_RECS))"},
    };
    // Each phrase is placed in its own SELECT under -lang=mf and must give exactly the expected
    // lock node.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        // The clause line ends the entry with a period, so here the phrase ends at the period; the
        // next test checks it ending at another clause.
        auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "FILE-CONTROL.", "    SELECT F1 ASSIGN TO \"F1\"",
                                     std::string("        LOCK MODE IS ") + c.phrase + "."}),
                            {"-lang=mf"});
        EXPECT_EQ(p.SyntaxErrors(), 0);
        EXPECT_EQ(Shape(FindOper(p.root, FCX_LOCK_MODE_IS)), c.shape);
    }
}

// The lock clause with every optional word left out or written: MODE and IS
// after LOCK, IS after LOCKING, WITH before the lock phrase, in the phrase's
// every form (ROLLBACK where the dialects reserve it beside the lock modes).
// The clause is followed by another, so that the phrase's end is tested too.
TEST(EnvShapes, TheLockClauseWithAndWithoutItsOptionalWords) {
    // Options go with each clause because LOCKING and ROLLBACK are words only under the listed
    // dialect settings.
    struct Case {
        const char* clause;
        std::vector<std::string> options;
        const char* shape;
    } cases[] = {
        {"LOCK MODE IS MANUAL", {"-lang=mf"}, "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_MANUAL))"},
        {"LOCK MODE AUTOMATIC", {"-lang=mf"}, "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_AUTOMATIC))"},
        {"LOCK IS EXCLUSIVE", {"-lang=mf"}, "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_EXCLUSIVE))"},
        {"LOCK MANUAL LOCK ON RECORDS", {"-lang=acu"},
         "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_LOCK_ON_RECORD))"},
        {"LOCK MODE IS AUTOMATIC WITH LOCK ON MULTIPLE RECORD", {"-lang=xopen"},
         "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_AUTOMATIC,FCX_LOCK_ON_MULT_RECS))"},
        {"LOCK MODE IS MANUAL WITH ROLLBACK", {"-lang=mf", "-lang2=idms"},
         "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_ROLLBACK))"},
        {"LOCK MODE IS MANUAL ROLLBACK", {"-lang=mf", "-lang2=idms"},
         "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_ROLLBACK))"},
        {"LOCK EXCLUSIVE ROLLBACK", {"-lang=fsc", "-lang2=idms"},
         "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_EXCLUSIVE,FCX_ROLLBACK))"},
        {"LOCKING IS MANUAL", {"-lang=mf", "-lang2=icobol", "-line-format=fixed"},
         "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_MANUAL))"},
        {"LOCKING AUTOMATIC WITH LOCK ON", {"-lang=mf", "-lang2=icobol", "-line-format=fixed"},
         "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_AUTOMATIC,FCX_LOCK_ON_RECORD))"},
        {"LOCKING EXCLUSIVE LOCK ON MULTIPLE RECORDS", {"-lang=mf", "-lang2=icobol", "-line-format=fixed"},
         "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_EXCLUSIVE,FCX_LOCK_ON_MULT_RECS))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clause);
        // RECORD KEY IS K1 follows the lock clause, so the phrase must stop before RECORD; the FD
        // defines K1 so the key is resolved.
        auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "FILE-CONTROL.", "    SELECT F1 ASSIGN TO \"F1\"",
                                     std::string("        ") + c.clause, "        RECORD KEY IS K1.",
                                     "DATA DIVISION.", "FILE SECTION.", "FD F1.", "01 K1 PIC X."}),
                            c.options);
        // On failure the fixture's messages are printed, one per line.
        EXPECT_EQ(p.SyntaxErrors(), 0) << Joined(p.messages);
        EXPECT_EQ(Shape(FindOper(p.root, FCX_LOCK_MODE_IS)), c.shape);
        // Proves the following clause survived intact rather than being taken into the lock
        // phrase.
        EXPECT_EQ(Shape(FindOper(p.root, FCX_RECORD_KEY)), "FCX_RECORD_KEY(use:K1)");
    }
}

// IS between a device and its mnemonic name is optional, as it is after a
// switch (and after a device name that the dialect does not reserve, which
// is read as a switch); so are PROGRAM and one of COLLATING and SEQUENCE in
// the collating sequence of OBJECT-COMPUTER.
TEST(EnvShapes, OptionalWordsOfTheConfigurationParagraphs) {
    // Each case names the paragraph, the dialect, the operator of the node to look for and its
    // expected shape.
    struct Case {
        const char* paragraph;
        const char* lang;
        int op;
        const char* shape;
    } cases[] = {
        {"SPECIAL-NAMES. SYSOUT PR.", "-lang=mf", SNX_FUNC_SWITCH, "SNX_FUNC_SWITCH(IOF_SYSOUT,SNX_IS(def:PR))"},
        {"SPECIAL-NAMES. SYSOUT IS PR.", "-lang=mf", SNX_FUNC_SWITCH, "SNX_FUNC_SWITCH(IOF_SYSOUT,SNX_IS(def:PR))"},
        {"SPECIAL-NAMES. C01 TOP-PAGE.", "-lang=vsii", SNX_FUNC_SWITCH,
         "SNX_FUNC_SWITCH(IOF_C01,SNX_IS(def:TOP-PAGE))"},
        {"SPECIAL-NAMES. C01 TOP-PAGE.", "-lang=ansi85", SNX_FUNC_SWITCH, "SNX_FUNC_SWITCH(C01,SNX_IS(def:TOP-PAGE))"},
        {"SPECIAL-NAMES. CONSOLE CRT.", "-lang=mf", PARA_SPECIAL_NAMES,
         "PARA_SPECIAL_NAMES(~,~,~,~,~,~,~,~,SNX_CONSOLE_IS_CRT)"},
        {"OBJECT-COMPUTER. X-86 PROGRAM COLLATING SEQUENCE IS A1.", "-lang=ansi85", EX_CC_COLLATING_SEQUENCE,
         "EX_CC_COLLATING_SEQUENCE(use:A1)"},
        {"OBJECT-COMPUTER. X-86 SEQUENCE IS A1.", "-lang=ansi85", EX_CC_COLLATING_SEQUENCE,
         "EX_CC_COLLATING_SEQUENCE(use:A1)"},
        {"OBJECT-COMPUTER. X-86 PROGRAM SEQUENCE A1 SEGMENT-LIMIT 3.", "-lang=vsii", EX_CC_COLLATING_SEQUENCE,
         "EX_CC_COLLATING_SEQUENCE(use:A1)"},
        {"OBJECT-COMPUTER. X-86 COLLATING A1.", "-lang=mf", EX_CC_COLLATING_SEQUENCE,
         "EX_CC_COLLATING_SEQUENCE(use:A1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paragraph) + " " + c.lang);
        // A second SPECIAL-NAMES paragraph defines alphabet A1, so the collating sequence cases
        // have a name to use.
        auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "CONFIGURATION SECTION.", c.paragraph,
                                     "SPECIAL-NAMES. ALPHABET A1 IS NATIVE."}),
                            {c.lang});
        EXPECT_EQ(p.SyntaxErrors(), 0);
        // The same C01 paragraph gives IOF_C01 under vsii but a plain C01 switch under ansi85,
        // where the dialect does not reserve the device name.
        EXPECT_EQ(Shape(FindOper(p.root, c.op)), c.shape);
    }
}

// SOURCE-COMPUTER without OBJECT-COMPUTER: the later names are looked up
// again, so the data and procedure divisions parse.
TEST(EnvShapes, SourceComputerAloneKeepsLaterNames) {
    // The program goes on into a data and a procedure division after SOURCE-COMPUTER, so names
    // after the configuration section must still be read.
    auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "CONFIGURATION SECTION.", "SOURCE-COMPUTER. X-86.",
                                 "DATA DIVISION.", "WORKING-STORAGE SECTION.", "01 A PIC 9.",
                                 "PROCEDURE DIVISION.", "    MOVE 1 TO A.", "    STOP RUN."}));
    EXPECT_EQ(p.SyntaxErrors(), 0);
    EXPECT_EQ(Shape(FindOper(p.root, PARA_SOURCE_COMPUTER)), "PARA_SOURCE_COMPUTER(X-86)");
    // The working-storage entry being found shows the data division was parsed after the lone
    // SOURCE-COMPUTER.
    EXPECT_NE(FindOper(p.root, DECL_DD_ENTRY), nullptr);
}

TEST(EnvShapes, DecimalPointIsCommaMakesARealLiteral) {
    // With the comma as decimal point, 12,5 in the MOVE must be one numeric literal rather than
    // two integers and a separator.
    auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "CONFIGURATION SECTION.", "SPECIAL-NAMES.",
                                 "    DECIMAL-POINT IS COMMA.", "DATA DIVISION.", "WORKING-STORAGE SECTION.",
                                 "01 A PIC 99V9.", "PROCEDURE DIVISION.", "    MOVE 12,5 TO A.", "    STOP RUN."}));
    EXPECT_EQ(p.SyntaxErrors(), 0);
    DovExpr* real = FindOper(p.root, REAL_NUM_CONST);
    ASSERT_NE(real, nullptr);
    // The literal's image keeps the comma exactly as written.
    EXPECT_STREQ(real->Image().CStr(), "12,5");
}

TEST(EnvShapes, DebuggingModeCompilesDebuggingLines) {
    // Builds the same program with and without WITH DEBUGGING MODE; the line beginning with D
    // holds a second MOVE.
    const auto source = [](bool debugging) {
        return Program({"ENVIRONMENT DIVISION.", "CONFIGURATION SECTION.",
                        debugging ? "SOURCE-COMPUTER. X-86 WITH DEBUGGING MODE." : "SOURCE-COMPUTER. X-86.",
                        "DATA DIVISION.", "WORKING-STORAGE SECTION.", "01 A PIC 9.", "PROCEDURE DIVISION.",
                        "    MOVE 1 TO A.", "D   MOVE 2 TO A.", "    STOP RUN."});
    };
    auto with = ParseCobol(source(true));
    auto without = ParseCobol(source(false));
    EXPECT_EQ(with.SyntaxErrors(), 0);
    EXPECT_EQ(without.SyntaxErrors(), 0);
    // With debugging mode the D line is compiled, giving two MOVE statements; without it the line
    // is skipped and only one remains.
    EXPECT_EQ(CountOper(with.root, STMT_MOVE), 2);
    EXPECT_EQ(CountOper(without.root, STMT_MOVE), 1);
    // The debugging clause appears as its own argument after the computer name.
    EXPECT_EQ(Shape(FindOper(with.root, PARA_SOURCE_COMPUTER)), "PARA_SOURCE_COMPUTER(X-86,EX_CC_DEBUGGING_MODE)");
}

// D01, D02: a COPY marker after a paragraph or entry stays with it.
TEST(EnvTrials, IoControlAndObjectComputer) {
    // F1 writes RESERVE 2 ALTERNATE AREAS; F2 writes RESERVE 2 directly followed by ALTERNATE
    // RECORD KEY, where ALTERNATE must start the next clause instead of belonging to RESERVE.
    auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "CONFIGURATION SECTION.",
                                 "OBJECT-COMPUTER. X-86 MEMORY SIZE 8 WORDS SEGMENT-LIMIT IS 5.",
                                 "INPUT-OUTPUT SECTION.", "FILE-CONTROL.", "    SELECT F1 ASSIGN TO \"a\"",
                                 "        RESERVE 2 ALTERNATE AREAS.", "    SELECT F2 ASSIGN TO \"b\"",
                                 "        RESERVE 2 ALTERNATE RECORD KEY IS K2.", "I-O-CONTROL.",
                                 "    SAME RECORD AREA FOR F1 F2", "    RERUN ON F1 EVERY 100 RECORDS OF F2."}),
                        {"-lang=mf"});
    EXPECT_EQ(p.SyntaxErrors(), 0);
    EXPECT_EQ(Shape(FindOper(p.root, PARA_OBJECT_COMPUTER)),
              "PARA_OBJECT_COMPUTER(X-86,EX_CC_CLAUSE_LIST(EX_CC_MEMORY_SIZE(8,EX_CC_WORDS),EX_CC_SEGMENT_LIMIT(5)))");
    // Both SELECT entries keep a RESERVE clause.
    EXPECT_EQ(CountOper(p.root, FCX_RESERVE), 2);
    // Only F2 has an alternate key, so exactly one node shows ALTERNATE was not taken by F1's
    // RESERVE.
    EXPECT_EQ(CountOper(p.root, FCX_ALTERNATE_RECORD_KEY), 1);
    EXPECT_EQ(Shape(FindOper(p.root, PARA_I_O_CONTROL)),
              "PARA_I_O_CONTROL(STMT_LIST(IOCX_SAME_AREA(IOCX_RECORD,EX_LIST(use:F1,use:F2)),"
              "IOCX_RERUN(IOCX_RERUN_ON(use:F1),IOCX_RECORDS_OF(100,use:F2))))");
}

// The I-O-CONTROL clauses with each optional word left out and written: ON
// after APPLY's kind, AREA and FOR after SAME, TAPE and CONTAINS after
// MULTIPLE FILE, END and the OFs of RERUN's condition. Each clause is
// followed by another, so that its end is tested too.
TEST(EnvShapes, TheIoControlClausesWithAndWithoutTheirOptionalWords) {
    struct Case {
        const char* clause;
        const char* shape;
    } cases[] = {
        {"APPLY WRITE-ONLY ON F1", "IOCX_APPLY(IOCX_WRITE_ONLY,EX_LIST(use:F1))"},
        {"APPLY WRITE-ONLY F1 F2", "IOCX_APPLY(IOCX_WRITE_ONLY,EX_LIST(use:F1,use:F2))"},
        {"APPLY WRITE-ONLY F2", "IOCX_APPLY(IOCX_WRITE_ONLY,EX_LIST(use:F2))"},
        {"SAME AREA FOR F1 F2", "IOCX_SAME_AREA(~,EX_LIST(use:F1,use:F2))"},
        {"SAME RECORD F1 F2", "IOCX_SAME_AREA(IOCX_RECORD,EX_LIST(use:F1,use:F2))"},
        {"SAME SORT AREA F1 F2", "IOCX_SAME_AREA(IOCX_SORT,EX_LIST(use:F1,use:F2))"},
        {"MULTIPLE FILE F1 POSITION 1 F2", "IOCX_MULTIPLE_FILE(EX_LIST(IOCX_FILE_POSN(use:F1,IOCX_POSITION(1)),"
                                           "IOCX_FILE_POSN(use:F2)))"},
        {"MULTIPLE FILE TAPE CONTAINS F1 F2",
         "IOCX_MULTIPLE_FILE(EX_LIST(IOCX_FILE_POSN(use:F1),IOCX_FILE_POSN(use:F2)))"},
        {"RERUN EVERY REEL F1", "IOCX_RERUN(~,IOCX_END_OF(IOCX_REEL,use:F1))"},
        {"RERUN ON F2 EVERY END OF UNIT OF F1", "IOCX_RERUN(IOCX_RERUN_ON(use:F2),IOCX_END_OF(IOCX_UNIT,use:F1))"},
        {"RERUN EVERY 100 RECORDS F1", "IOCX_RERUN(~,IOCX_RECORDS_OF(100,use:F1))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clause);
        // Each clause is tried first, ending at the next clause, and then last, ending at the
        // period; the fixed SAME clause fills the other place.
        for (bool last : {false, true}) {
            const std::string other = "SAME RECORD AREA FOR F1 F2";
            // Both files have SELECT and FD entries, so the file names in the clauses resolve.
            auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "INPUT-OUTPUT SECTION.", "FILE-CONTROL.",
                                         "    SELECT F1 ASSIGN TO \"F1\".", "    SELECT F2 ASSIGN TO \"F2\".",
                                         "I-O-CONTROL.", "    " + (last ? other : std::string(c.clause)),
                                         "    " + (last ? std::string(c.clause) : other) + ".", "DATA DIVISION.",
                                         "FILE SECTION.", "FD F1.", "01 R1 PIC X.", "FD F2.", "01 R2 PIC X."}),
                                {"-lang=vsii"});
            EXPECT_EQ(p.SyntaxErrors(), 0);
            DovExpr* list = FindOper(p.root, PARA_I_O_CONTROL);
            ASSERT_NE(list, nullptr);
            ASSERT_NE(list->Args(0), nullptr);
            // Argument 0 of the paragraph is its clause list; the tested clause is at index 0 when
            // written first and 1 when written last.
            EXPECT_EQ(Shape(list->Args(0)->Args(last ? 1 : 0)), c.shape);
        }
    }
}

// D11: after the lock mode, LOCK starts the lock phrase when ON follows
// (WITH left out), else the next clause; the phrase without WITH also serves
// OPEN. The entry's other clauses keep their places.
TEST(EnvTrials, LockPhraseWithoutWith) {
    // F1 omits WITH before LOCK ON MULTIPLE RECORDS, then a RECORD KEY clause; F2 writes LOCK MODE
    // twice; OPEN uses the phrase without WITH.
    auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "FILE-CONTROL.",
                                 "    SELECT F1 ASSIGN TO \"F1\" ORGANIZATION IS INDEXED",
                                 "        LOCK MODE IS MANUAL LOCK ON MULTIPLE RECORDS", "        RECORD KEY IS K1.",
                                 "    SELECT F2 ASSIGN TO \"F2\"", "        LOCK MODE IS AUTOMATIC",
                                 "        LOCK MODE IS MANUAL.", "DATA DIVISION.", "FILE SECTION.", "FD F1.",
                                 "01 R1.", "   05 K1 PIC X.", "FD F2.", "01 R2 PIC X.", "PROCEDURE DIVISION.",
                                 "    OPEN MANUAL LOCK ON RECORDS INPUT F1.", "    STOP RUN."}),
                        {"-lang=mf"});
    EXPECT_EQ(p.SyntaxErrors(), 0);
    // The second LOCK MODE clause is read as one, and refused as a repeat.
    EXPECT_TRUE(p.Said("Clause Lock Mode is set more than once. Ignoring second instance."));
    DovExpr* list = FindOper(p.root, DECL_FC_ENTRY_LIST);
    ASSERT_NE(list, nullptr);
    // The repeated clause must not split F2 into a third entry.
    ASSERT_EQ(list->NumArgs(), 2);
    // F1's lock mode keeps its phrase and sits in slot 9, after the record key, with ACCESS and
    // the other unwritten clauses left null.
    EXPECT_EQ(Shape(list->Args(0)),
              "DECL_FC_ENTRY(~,use:F1,FCX_ASSIGN(FCX_DEVICE(~,DEV_DISK_FILE,EX_LIST(\"F1\"))),"
              "FCX_ORGANIZATION(FCX_ORG_INDEXED),~,~,FCX_RECORD_KEY(use:K1),~,~,"
              "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_LOCK_ON_MULT_RECS)))");
    // F2 keeps its first mode, AUTOMATIC; the refused second one leaves no trace in its node.
    EXPECT_EQ(Shape(FindOper(list->Args(1), FCX_LOCK_MODE_IS)),
              "FCX_LOCK_MODE_IS(FCX_LOCK_MODE_WITH(FCX_AUTOMATIC))");
    // OPEN reuses the mode node of the file clause, with RECORDS mapped to the single-record lock.
    EXPECT_EQ(Shape(FindOper(p.root, EX_OPEN_LOCKING)),
              "EX_OPEN_LOCKING(FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_LOCK_ON_RECORD))");
}

// Every form of the lock mode: each kind, each lock phrase with WITH written
// and left out, and each optional word of the phrase and of the clause's
// head, where the dialect reserves the words; the clause ends at a period or
// at the next clause, and OPEN takes the same mode.
TEST(EnvShapes, EveryLockModeFormWithAndWithoutItsOptionalWords) {
    const struct {
        const char* kind;
        const char* shape;
    } kinds[] = {{"MANUAL", "FCX_MANUAL"}, {"AUTOMATIC", "FCX_AUTOMATIC"}, {"EXCLUSIVE", "FCX_EXCLUSIVE"}};
    const struct {
        const char* phrase;
        const char* shape;
    } phrases[] = {
        {"", ""},
        {"LOCK ON", ",FCX_LOCK_ON_RECORD"},
        {"LOCK ON RECORD", ",FCX_LOCK_ON_RECORD"},
        {"LOCK ON RECORDS", ",FCX_LOCK_ON_RECORD"},
        {"LOCK ON MULTIPLE", ",FCX_LOCK_ON_MULT_RECS"},
        {"LOCK ON MULTIPLE RECORD", ",FCX_LOCK_ON_MULT_RECS"},
        {"LOCK ON MULTIPLE RECORDS", ",FCX_LOCK_ON_MULT_RECS"},
        {"ROLLBACK", ",FCX_ROLLBACK"},
    };
    const struct {
        const char* head;
        std::vector<const char*> langs;
    } heads[] = {
        {"LOCK MODE IS", {"-lang=mf"}},
        {"LOCK MODE", {"-lang=acu"}},
        {"LOCK IS", {"-lang=mf"}},
        {"LOCK", {"-lang=acu"}},
        {"LOCKING IS", {"-lang=mf", "-lang2=icobol", "-line-format=fixed"}},
        {"LOCKING", {"-lang=acu", "-lang2=icobol", "-line-format=fixed"}},
    };
    // The next-clause choices: nothing, so the clause ends at the period; a key clause; a status
    // clause; and a second lock clause, whose LOCK must end the phrase because ON does not follow.
    const char* nexts[] = {"", "RECORD KEY IS K1", "FILE STATUS IS FS", "LOCK MODE IS MANUAL"};
    // Six heads, three kinds and fifteen mode texts (the empty phrase once, each of seven phrases
    // with and without WITH) give 270 modes; four next clauses make 1,080 parses.
    for (const auto& h : heads)
        for (const auto& k : kinds)
            for (const auto& ph : phrases)
                for (const char* with : {"", " WITH"}) {
                    // WITH alone, with no phrase after it, is not a form under test.
                    if (!*ph.phrase && *with) continue;
                    // For MANUAL, " WITH" and "LOCK ON" the mode text is "MANUAL WITH LOCK ON"; an
                    // empty phrase leaves just the kind.
                    const std::string mode =
                        std::string(k.kind) + (*ph.phrase ? with + std::string(" ") + ph.phrase : "");
                    // The same example expects
                    // "FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_LOCK_ON_RECORD)".
                    const std::string want = std::string("FCX_LOCK_MODE_WITH(") + k.shape + ph.shape + ")";
                    for (const char* next : nexts) {
                        SCOPED_TRACE(std::string(h.head) + " " + mode + " " + next + " " + h.langs[0]);
                        // The identical mode text goes into the OPEN statement, so the file clause
                        // and OPEN must agree on it.
                        auto p = ParseCobol(
                            Program({"ENVIRONMENT DIVISION.", "FILE-CONTROL.",
                                     "    SELECT F1 ASSIGN TO \"F1\" ORGANIZATION IS INDEXED",
                                     "        " + std::string(h.head) + " " + mode, "        " + std::string(next) + ".",
                                     "DATA DIVISION.",
                                     "FILE SECTION.", "FD F1.", "01 R1.", "   05 K1 PIC X.",
                                     "WORKING-STORAGE SECTION.", "01 FS PIC XX.", "PROCEDURE DIVISION.",
                                     "    OPEN " + mode + " INPUT F1.", "    STOP RUN."}),
                            std::vector<std::string>(h.langs.begin(), h.langs.end()));
                        EXPECT_EQ(p.SyntaxErrors(), 0) << Joined(p.messages);
                        EXPECT_EQ(Shape(FindOper(p.root, FCX_LOCK_MODE_IS)), "FCX_LOCK_MODE_IS(" + want + ")");
                        EXPECT_EQ(Shape(FindOper(p.root, EX_OPEN_LOCKING)), "EX_OPEN_LOCKING(" + want + ")");
                        // CountOper is compared with a bool: exactly one key node when the next
                        // clause is RECORD KEY, and none otherwise, so the lock phrase neither
                        // eats nor duplicates it.
                        EXPECT_EQ(CountOper(p.root, FCX_RECORD_KEY), std::string(next).find("KEY") != std::string::npos);
                        // The same check for FILE STATUS, which must survive after any phrase.
                        EXPECT_EQ(CountOper(p.root, FCX_FILE_STATUS), std::string(next).find("STATUS") != std::string::npos);
                    }
                }
}

// ROLLBACK is a word of the file's lock mode and a statement only where the
// dialect reserves it; elsewhere it stays a name.
TEST(EnvShapes, RollbackIsANameWhereTheDialectDoesNotReserveIt) {
    // In each of these dialects ROLLBACK and COMMIT are data names that a MOVE can use.
    for (const char* lang : {"-lang=ansi85", "-lang=vsii", "-lang=xopen"}) {
        SCOPED_TRACE(lang);
        auto p = ParseCobol(Program({"DATA DIVISION.", "WORKING-STORAGE SECTION.", "01 ROLLBACK PIC X.",
                                     "01 COMMIT PIC X.", "PROCEDURE DIVISION.", "    MOVE ROLLBACK TO COMMIT.",
                                     "    STOP RUN."}),
                            {lang});
        EXPECT_EQ(p.SyntaxErrors(), 0) << Joined(p.messages);
        EXPECT_EQ(CountOper(p.root, STMT_MOVE), 1);
    }
    // Under -lang=mf the same words start statements, each counted once.
    auto p = ParseCobol(Program({"PROCEDURE DIVISION.", "    COMMIT.", "    ROLLBACK.", "    STOP RUN."}),
                        {"-lang=mf"});
    EXPECT_EQ(p.SyntaxErrors(), 0) << Joined(p.messages);
    EXPECT_EQ(CountOper(p.root, STMT_COMMIT), 1);
    EXPECT_EQ(CountOper(p.root, STMT_ROLLBACK), 1);
}

}  // namespace

namespace {

// The SELECT entry names the file that its FD defines: one definition, so
// its uses resolve; a SELECT without FD is reported.
TEST(EnvShapes, SelectNamesTheFileOfItsFd) {
    // F has both a SELECT and an FD; G has only a SELECT.
    auto p = vemlo_test::ParseCobol({"IDENTIFICATION DIVISION.", "PROGRAM-ID. P.", "ENVIRONMENT DIVISION.",
                                     "FILE-CONTROL.", "    SELECT F ASSIGN TO \"f\".", "    SELECT G ASSIGN TO \"g\".",
                                     "DATA DIVISION.", "FILE SECTION.", "FD F.", "01 R PIC X.",
                                     "PROCEDURE DIVISION.", "    STOP RUN."},
                                    {"-lang=ansi85"});
    EXPECT_EQ(p.SyntaxErrors(), 0);
    // The SELECT and FD of F together must count as one definition, not a duplicate.
    EXPECT_FALSE(p.Said("defined more than once"));
    // G lacks an FD and must be named in the report, while F must not appear in any such report.
    EXPECT_TRUE(p.Said("File-name 'G' is defined in FC entry but not in FD entry"));
    EXPECT_FALSE(p.Said("File-name 'F'"));
}

// ORGANIZATION IS may be left out before RELATIVE, as before SEQUENTIAL or
// INDEXED: RELATIVE alone is the organisation, RELATIVE with KEY, IS or a
// key name the relative key, in either order and next to any other clause.
TEST(EnvShapes, RelativeOrganisationWithAndWithoutOrganizationIs) {
    // The expected text is the organisation shape and the relative key shape joined by a space,
    // "~" standing for an absent one.
    struct Case {
        const char* clauses;
        const char* shape;
    } cases[] = {
        {"RELATIVE ACCESS DYNAMIC RELATIVE KEY N", "FCX_ORGANIZATION(FCX_ORG_RELATIVE) FCX_RELATIVE_KEY(use:N)"},
        {"ACCESS DYNAMIC RELATIVE KEY IS N RELATIVE", "FCX_ORGANIZATION(FCX_ORG_RELATIVE) FCX_RELATIVE_KEY(use:N)"},
        {"RELATIVE RELATIVE N", "FCX_ORGANIZATION(FCX_ORG_RELATIVE) FCX_RELATIVE_KEY(use:N)"},
        {"RELATIVE RELATIVE IS N STATUS W", "FCX_ORGANIZATION(FCX_ORG_RELATIVE) FCX_RELATIVE_KEY(use:N)"},
        {"ORGANIZATION RELATIVE RELATIVE N", "FCX_ORGANIZATION(FCX_ORG_RELATIVE) FCX_RELATIVE_KEY(use:N)"},
        {"ORGANIZATION IS RELATIVE FILE STATUS W", "FCX_ORGANIZATION(FCX_ORG_RELATIVE) ~"},
        {"RELATIVE FILE STATUS IS W", "FCX_ORGANIZATION(FCX_ORG_RELATIVE) ~"},
        {"RELATIVE LOCK MODE MANUAL", "FCX_ORGANIZATION(FCX_ORG_RELATIVE) ~"},
        {"RELATIVE KEY N", "~ FCX_RELATIVE_KEY(use:N)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clauses);
        // N and W are defined in working storage so the key and status names resolve.
        auto p = ParseCobol(Program({"ENVIRONMENT DIVISION.", "FILE-CONTROL.", "    SELECT F1 ASSIGN TO \"F1\"",
                                     std::string("        ") + c.clauses + ".", "DATA DIVISION.", "FILE SECTION.",
                                     "FD F1.", "01 R1 PIC X.", "WORKING-STORAGE SECTION.", "01 N PIC 9(4).",
                                     "01 W PIC XX."}),
                            {"-lang=mf"});
        EXPECT_EQ(p.SyntaxErrors(), 0) << Joined(p.messages);
        // In "RELATIVE RELATIVE N" the first RELATIVE is the organisation and the second, followed
        // by a name, opens the key; "RELATIVE KEY N" alone gives only a key.
        EXPECT_EQ(Shape(FindOper(p.root, FCX_ORGANIZATION)) + " " + Shape(FindOper(p.root, FCX_RELATIVE_KEY)),
                  c.shape);
    }
}

// Every optional word of the SELECT clauses may be left out, in any order of
// the clauses: the entry is the one its fully written form gives.
TEST(EnvShapes, TheSelectClausesWithAndWithoutTheirOptionalWords) {
    // Each case gives the same entry twice: every optional word written in order, and every
    // optional word dropped with the clauses shuffled.
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> written;  // every optional word written
        std::vector<std::string> bare;     // every optional word left out, the clauses reordered
    } cases[] = {
        {{"-lang=mf"},
         {"ASSIGN TO \"F1\" ORGANIZATION IS INDEXED", "ACCESS MODE IS DYNAMIC RECORD KEY IS K1",
          "ALTERNATE RECORD KEY IS K2 WITH DUPLICATES", "FILE STATUS IS W RESERVE 2 AREAS",
          "LOCK MODE IS MANUAL WITH LOCK ON MULTIPLE RECORDS"},
         {"LOCK MANUAL LOCK ON MULTIPLE STATUS W RESERVE 2", "ALTERNATE K2 DUPLICATES RECORD K1",
          "ACCESS DYNAMIC INDEXED ASSIGN \"F1\""}},
        {{"-lang=mf"},
         {"ASSIGN TO \"F1\" ORGANIZATION IS RELATIVE", "RELATIVE KEY IS N ACCESS MODE IS RANDOM",
          "RESERVE 1 AREA FILE STATUS IS W N", "LOCK MODE IS EXCLUSIVE WITH LOCK ON RECORD"},
         {"RELATIVE N STATUS W N ASSIGN \"F1\"", "LOCK EXCLUSIVE LOCK ON", "ACCESS RANDOM RESERVE 1 RELATIVE"}},
        {{"-lang=ansi85"},
         {"ASSIGN TO \"F1\" ORGANIZATION IS SEQUENTIAL", "PADDING CHARACTER IS \"*\"",
          "RECORD DELIMITER IS STANDARD-1", "RESERVE NO ALTERNATE AREAS ACCESS MODE IS SEQUENTIAL"},
         {"RECORD DELIMITER STANDARD-1 PADDING \"*\" ACCESS SEQUENTIAL", "RESERVE NO SEQUENTIAL ASSIGN \"F1\""}},
        {{"-lang=mf", "-lang2=icobol", "-line-format=fixed"},
         {"ASSIGN TO \"F1\" LOCKING IS AUTOMATIC WITH LOCK ON RECORDS"}, {"LOCKING AUTOMATIC LOCK ON ASSIGN \"F1\""}},
        {{"-lang=mf", "-lang2=idms"},
         {"ASSIGN TO \"F1\" LOCK MODE IS MANUAL WITH ROLLBACK"}, {"LOCK MANUAL ROLLBACK ASSIGN \"F1\""}},
    };
    for (const Case& c : cases) {
        // Index 0 holds the written form's shape and index 1 the bare form's.
        std::string shape[2];
        for (int bare = 0; bare < 2; ++bare) {
            const std::vector<std::string>& clauses = bare ? c.bare : c.written;
            SCOPED_TRACE(clauses[0]);
            std::vector<std::string> lines = Program({"ENVIRONMENT DIVISION.", "FILE-CONTROL.", "    SELECT F1"});
            for (const std::string& clause : clauses) lines.push_back("        " + clause);
            // The entry's period goes on its last clause line only.
            lines.back() += ".";
            for (const char* line : {"DATA DIVISION.", "FILE SECTION.", "FD F1.", "01 R1.", "   05 K1 PIC X.",
                                     "   05 K2 PIC X.", "WORKING-STORAGE SECTION.", "01 N PIC 9(4).", "01 W PIC XX."})
                lines.push_back(line);
            auto p = ParseCobol(lines, c.options);
            // Stricter than a zero error count: neither form may draw any message, not even a
            // warning.
            EXPECT_TRUE(p.messages.empty()) << Joined(p.messages);
            // The whole file control entry is compared, so every clause must land in the same slot
            // in both forms.
            shape[bare] = Shape(FindOper(p.root, DECL_FC_ENTRY));
        }
        EXPECT_EQ(shape[1], shape[0]);
    }
}

// The shapes of every node of `op` under `node`, in walk order.
void ShapesOf(const DovExpr* node, int op, std::vector<std::string>& out) {
    // A null child is skipped, so null slots in the tree need no check at the call sites.
    if (!node) return;
    // The node is recorded before its arguments are walked left to right, so matches come out in
    // preorder, which for these entries is source order.
    if (node->Oper() == op) out.push_back(Shape(node));
    for (int i = 0; i < node->NumArgs(); ++i) ShapesOf(node->Args(i), op, out);
}

// Split keys: the components one after the other, joined by + or by ALSO;
// LOCK ON RECORD in its singular and plural, with and without MULTIPLE.
TEST(EnvShapes, SplitKeysAndLockPhrases) {
    // F1 and F2 use space-joined and ALSO-joined key components; F3 and F4 place the lock clause
    // before RECORD KEY, so their phrases must end at RECORD.
    auto p = ParseCobol(
        {"IDENTIFICATION DIVISION.", "PROGRAM-ID. P.", "ENVIRONMENT DIVISION.", "FILE-CONTROL.",
         "    SELECT F1 ASSIGN TO \"a\" ORGANIZATION INDEXED", "        RECORD KEY IS K1 = A B C",
         "        ALTERNATE RECORD KEY IS K2 = A + B OCCURS 2 TIMES",
         "            WITH DUPLICATES",
         "        LOCK MODE IS MANUAL WITH LOCK ON MULTIPLE RECORDS.",
         "    SELECT F2 ASSIGN TO \"b\" ORGANIZATION INDEXED", "        RECORD KEY IS K3 = A ALSO B C",
         "        ALTERNATE RECORD KEY IS K4 = A ALSO B ALSO C",
         "        LOCK MODE IS AUTOMATIC WITH LOCK ON RECORDS.",
         "    SELECT F3 ASSIGN TO \"c\" ORGANIZATION INDEXED",
         "        LOCK MODE IS MANUAL WITH LOCK ON RECORD", "        RECORD KEY IS K5 = A B.",
         "    SELECT F4 ASSIGN TO \"d\" ORGANIZATION INDEXED",
         "        LOCK MODE IS MANUAL WITH LOCK ON", "        RECORD KEY IS K6 = B.",
         "DATA DIVISION.", "FILE SECTION.", "FD F1.", "01 R1.", "   05 A PIC X.", "   05 B PIC X.", "   05 C PIC X.",
         "FD F2.", "01 R2 PIC X.", "FD F3.", "01 R3 PIC X.", "FD F4.", "01 R4 PIC X."},
        {"-lang=mf"});
    EXPECT_EQ(p.SyntaxErrors(), 0) << Joined(p.messages);
    std::vector<std::string> shapes;
    // Six split keys in walk order match the six keys in source order, K1 through K6.
    ShapesOf(p.root, FCX_SPLIT_REC_KEY, shapes);
    // A + B gives a plain component list like space-joined names; any ALSO makes the list an ALSO
    // list, even with B C joined by a space in K3.
    EXPECT_EQ(shapes, (std::vector<std::string>{
                          "FCX_SPLIT_REC_KEY(def:K1,SPLIT_KEY_COMP_LIST(use:A,use:B,use:C))",
                          "FCX_SPLIT_REC_KEY(def:K2,SPLIT_KEY_COMP_LIST(use:A,use:B),SPLIT_KEY_OCCURS(2))",
                          "FCX_SPLIT_REC_KEY(def:K3,SPLIT_KEY_COMP_ALSO_LIST(use:A,use:B,use:C))",
                          "FCX_SPLIT_REC_KEY(def:K4,SPLIT_KEY_COMP_ALSO_LIST(use:A,use:B,use:C))",
                          "FCX_SPLIT_REC_KEY(def:K5,SPLIT_KEY_COMP_LIST(use:A,use:B))",
                          "FCX_SPLIT_REC_KEY(def:K6,SPLIT_KEY_COMP_LIST(use:B))",
                      }));
    std::vector<std::string> locks;
    // Four lock clauses give four lock nodes, in source order.
    ShapesOf(p.root, FCX_LOCK_MODE_WITH, locks);
    // F3's LOCK ON RECORD and F4's bare LOCK ON both yield the single-record lock.
    EXPECT_EQ(locks, (std::vector<std::string>{
                         "FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_LOCK_ON_MULT_RECS)",
                         "FCX_LOCK_MODE_WITH(FCX_AUTOMATIC,FCX_LOCK_ON_RECORD)",
                         "FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_LOCK_ON_RECORD)",
                         "FCX_LOCK_MODE_WITH(FCX_MANUAL,FCX_LOCK_ON_RECORD)",
                     }));
}

}  // namespace

namespace {

// A paragraph whose clauses go into lists takes any number of them, and
// numbers them all in one count, by which a print from source puts them in
// the order written: past 32,767 clauses the numbers go on rising (an
// ALPHABET clause before and after 33,000 CLASS clauses).
TEST(EnvShapes, ClauseOrdersOfALongParagraphKeepRising) {
    // 33,000 exceeds 32,767, so the clause numbers must pass the largest 16-bit signed value.
    constexpr int kClasses = 33000;
    std::vector<std::string> body{"ENVIRONMENT DIVISION.", "SPECIAL-NAMES.", "    ALPHABET A1 IS NATIVE"};
    // Each CLASS line is its own clause in the same paragraph, between the two ALPHABET clauses.
    for (int i = 0; i < kClasses; ++i) body.push_back("    CLASS C" + std::to_string(i) + " IS 'A'");
    body.push_back("    ALPHABET A2 IS NATIVE.");
    std::vector<std::string> lines(std::begin(kId), std::end(kId));
    lines.insert(lines.end(), body.begin(), body.end());
    // The body is built directly rather than with Program, but gives the same identification lines
    // ahead of it.
    auto p = ParseCobol(lines);
    ASSERT_EQ(p.SyntaxErrors(), 0);
    DovExpr* classes = FindOper(p.root, SNX_CLASS_LIST);
    DovExpr* alphabets = FindOper(p.root, SNX_ALPHABET_LIST);
    ASSERT_NE(classes, nullptr);
    ASSERT_NE(alphabets, nullptr);
    // All 33,000 classes must be in one list.
    ASSERT_EQ(classes->NumArgs(), kClasses);
    ASSERT_EQ(alphabets->NumArgs(), 2);
    // The first alphabet's number is the base the class numbers are checked against.
    const int first = alphabets->SlotAt(0)->order;
    EXPECT_GE(first, 0);
    // Classes and alphabets share one count: class i must be first + 1 + i, so with first at 0
    // class 32767 gets 32768.
    for (int i = 0; i < kClasses; ++i) ASSERT_EQ(classes->SlotAt(i)->order, first + 1 + i) << "class " << i;
    // The closing alphabet comes after every class: with first at 0 it is 33,001.
    EXPECT_EQ(alphabets->SlotAt(1)->order, first + 1 + kClasses);
}

}  // namespace
