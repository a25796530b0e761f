// Symbol tables: the lookup of names from the innermost open program, the
// making of definitions, and the resolution of uses with qualifiers, the
// paragraph tie-break, ambiguity, ASSIGN names, undefined names and GLOBAL
// items of enclosing programs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/parser/structure_fixture.h"

namespace structure_test {
namespace {

std::string FullName(const DovExpr* def) { return def ? DovFullQualNameStr(def).CStr() : "(none)"; }

// ---------------------------------------------------------------------------
// FindNameInProg
// ---------------------------------------------------------------------------

TEST_F(StructureTest, WithNoProgramOpenNamesGoToTheSourceLevel) {
    InitSourceTree(&parser);
    // The source-level table is argument 3 of the root node. The count taken here shows that the
    // first lookup adds exactly one entry and the second lookup of the same name adds none.
    DovExpr* table = DovArgOrNull(Root(), 3);
    const int before = table->NumArgs();
    DovSymTabElt* elt = Elt("LOOSE-NAME");
    ASSERT_NE(elt, nullptr);
    EXPECT_EQ(elt->Parent(), table);
    // A name that has only been looked up, and not defined, has no category yet.
    EXPECT_EQ(elt->Category(), NC_UNKNOWN);
    EXPECT_EQ(table->NumArgs(), before + 1);
    EXPECT_EQ(Elt("LOOSE-NAME"), elt);
}

// Names looked up while A is open go into A's own table, which is argument 6 of the program node.
// That table is put in order only when End closes the program.
TEST_F(StructureTest, NewNamesGoToTheInnermostProgramInSortedOrder) {
    InitSourceTree(&parser);
    DovExpr* program = Program("A");
    std::vector<DovSymTabElt*> entered;
    // The names are entered in the order M, B, Z, C, so entered[1] is B and entered[2] is Z.
    for (const char* n : {"M", "B", "Z", "C"}) entered.push_back(Elt(n));
    // Until the program is finished the names are found, in any order.
    EXPECT_EQ(Elt("Z"), entered[2]);
    EXPECT_EQ(Elt("B"), entered[1]);
    End("A");
    DovExpr* table = DovArgOrNull(program, 6);
    std::vector<std::string> names;
    for (int i = 0; i < table->NumArgs(); ++i) names.push_back(DovArgOrNull(table, i)->Image().CStr());
    // After End the table reads B, C, M, Z. This is alphabetical, whatever order the names were
    // entered in.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "M", "Z"}));
    // Special registers are found at source level, not entered again.
    EXPECT_EQ(Elt("RETURN-CODE")->Parent(), DovArgOrNull(Root(), 3));
}

// Pairs a name category with whether a program nested inside the defining one finds the same
// element.
struct VisibilityCase {
    int category;
    bool visible;
};

class NestedVisibility : public StructureTest, public ::testing::WithParamInterface<VisibilityCase> {};

// SHARED is defined in OUTER with the case's category, then looked up again from inside INNER. A
// lent category gives back OUTER's element. Any other category makes a fresh, uncategorized
// element in INNER's table, and OUTER's element is left where it was.
TEST_P(NestedVisibility, AnEnclosingProgramLendsOnlySomeCategories) {
    const VisibilityCase& c = GetParam();
    InitSourceTree(&parser);
    DovExpr* outer = Program("OUTER");
    DovSymTabElt* outerElt = Elt("SHARED");
    // The unique_ptr deletes the returned definition at the end of the test. The element keeps the
    // category it was given.
    std::unique_ptr<DovNamedObjDef> def(parser.SymTabDefine(outerElt, c.category, 0));
    DovExpr* inner = Program("INNER");
    DovSymTabElt* seen = Elt("SHARED");
    if (c.visible) {
        EXPECT_EQ(seen, outerElt);
    } else {
        EXPECT_NE(seen, outerElt);
        EXPECT_EQ(seen->Parent(), DovArgOrNull(inner, 6));
        EXPECT_EQ(seen->Category(), NC_UNKNOWN);
    }
    EXPECT_EQ(outerElt->Parent(), DovArgOrNull(outer, 6));
}

// Symbolic characters, symbolic constants, user figurative constants and constant names are lent
// to nested programs. Data, file, condition, index, paragraph and mnemonic names are not.
INSTANTIATE_TEST_SUITE_P(
    Categories, NestedVisibility,
    ::testing::Values(VisibilityCase{NC_SYMBOLIC_CHAR, true}, VisibilityCase{NC_SYMBOLIC_CONSTANT, true},
                      VisibilityCase{NC_USER_FIGURATIVE_CONST, true}, VisibilityCase{NC_CONSTANT_NAME, true},
                      VisibilityCase{NC_DATA_NAME, false}, VisibilityCase{NC_FILE_NAME, false},
                      VisibilityCase{NC_CONDITION_NAME, false}, VisibilityCase{NC_INDEX_NAME, false},
                      VisibilityCase{NC_PARA_NAME, false}, VisibilityCase{NC_MNEMONIC_NAME, false}));

// A nested program's name is entered at source level, not in the table of the program that
// encloses it. So it is found from a sibling program and after the outer one has ended, and the
// same element comes back each time.
TEST_F(StructureTest, ANestedProgramsNameIsKnownEverywhere) {
    InitSourceTree(&parser);
    Program("OUTER");
    DovExpr* inner = Program("INNER");
    // This is the PROGRAM-ID definition. Argument 0 of the program is its identification division,
    // that division's argument 1 is the PROGRAM-ID paragraph, and that paragraph's argument 0 is
    // the definition. The same layout is built by hand in TwoProgramsOfTheSameLiteralName.
    auto* def = static_cast<DovNamedObjDef*>(DovArgOrNull(DovArgOrNull(DovArgOrNull(inner, 0), 1), 0));
    DovSymTabElt* name = def->Element();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Parent(), DovArgOrNull(Root(), 3));
    End("INNER");
    Program("SIBLING");
    EXPECT_EQ(Elt("INNER"), name);
    End("SIBLING");
    End("OUTER");
    EXPECT_EQ(Elt("INNER"), name);
    EXPECT_TRUE(messages.IsEmpty());
}

// Each program's table comes in name order when the program is finished,
// a nested one's before its parent's; a parse given up midway takes its
// open programs, still out of order, with it.
TEST_F(StructureTest, TablesAreSortedWhenTheirProgramIsFinished) {
    // Reads the images of a program's table entries in their current order.
    auto names = [](DovExpr* program) {
        DovExpr* table = DovArgOrNull(program, 6);
        std::vector<std::string> out;
        for (int i = 0; i < table->NumArgs(); ++i) out.push_back(DovArgOrNull(table, i)->Image().CStr());
        return out;
    };
    const std::vector<std::string> sorted{"B", "C", "M", "Z"};
    // The first pass closes both programs normally. The second gives the parse up while both
    // programs are still open.
    for (bool abort : {false, true}) {
        NewFile();
        InitSourceTree(&parser);
        DovExpr* outer = Program("OUTER");
        // Z and M go into OUTER before INNER opens.
        for (const char* n : {"Z", "M"}) Elt(n);
        DovExpr* inner = Program("INNER");
        for (const char* n : {"M", "B", "Z", "C"}) Elt(n);
        Elt("LOCAL");
        if (abort) {
            // Giving up with FinishSource(1) leaves the program count at 1. The table checks below
            // apply only to the normal path.
            parser.FinishSource(1);
            EXPECT_EQ(parser.programCount, 1);
            continue;
        }
        End("INNER");
        // LOCAL falls between C and M in alphabetical order. M and Z appear here even though OUTER
        // also holds them.
        EXPECT_EQ(names(inner), (std::vector<std::string>{"B", "C", "LOCAL", "M", "Z"}));
        // Back in OUTER: its later names join the early ones.
        for (const char* n : {"C", "B"}) Elt(n);
        End("OUTER");
        // OUTER ends with its two early names (Z, M) and its two later ones (C, B) together in
        // order. INNER's copies of M and Z do not appear a second time here.
        EXPECT_EQ(names(outer), sorted);
        EXPECT_TRUE(messages.IsEmpty());
    }
}

TEST_F(StructureTest, FindNameInProgTrace) {
    InitSourceTree(&parser);
    // At trace level 1 each lookup prints a line naming the word it looks up. The level is a
    // global, so it is set back to 0 for the tests that follow.
    DovSymTabTraceLevel = 1;
    ::testing::internal::CaptureStdout();
    Elt("TRACED");
    const std::string out = ::testing::internal::GetCapturedStdout();
    DovSymTabTraceLevel = 0;
    // An rfind starting at position 0 can only match at the start, so this checks that the output
    // begins with the expected prefix.
    EXPECT_EQ(out.rfind("*FindNameInProg: TRACED\n", 0), 0u) << out;
}

// ---------------------------------------------------------------------------
// SymTabDefine
// ---------------------------------------------------------------------------

struct DuplicateCase {
    // Used as the test name suffix by the name generator of the instantiation.
    const char* label;
    int dialect;
    bool warns;
};

class DuplicateDefinition : public StructureTest, public ::testing::WithParamInterface<DuplicateCase> {};

// TWICE is defined as a data-name twice in one program. The warning is expected only in the
// dialects marked with warns. Both definitions are still made in every dialect.
TEST_P(DuplicateDefinition, WarnsOnlyOutsideTheTolerantDialects) {
    UseDialects({GetParam().dialect});
    InitSourceTree(&parser);
    Program("PROG");
    DovNamedObjDef* first = Define("TWICE", NC_DATA_NAME);
    DovNamedObjDef* second = Define("TWICE", NC_DATA_NAME);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::vector<std::string> expected;
    if (GetParam().warns) expected.push_back("WARN:Duplicate definition of data-name 'TWICE'");
    EXPECT_EQ(Messages(), expected);
    // Both definitions are references of the one element.
    EXPECT_EQ(first->Element(), second->Element());
    EXPECT_EQ(first->Element()->References().Count(), 2);
    // With flag 1 (paragraph names) never.
    messages.Clear();
    // This extra definition is not attached to any tree node, so it is deleted at once.
    delete Define("TWICE", NC_DATA_NAME, 1);
    EXPECT_TRUE(messages.IsEmpty());
    // The two definitions were never placed in the tree, so the test deletes them itself.
    delete first;
    delete second;
}

// ANSI74, OSVS, RM, DOSVS and ICOBOL warn. ANSI85, VSII, XOPEN, MF, MS, RM85 and WANG stay silent.
INSTANTIATE_TEST_SUITE_P(
    Dialects, DuplicateDefinition,
    ::testing::Values(DuplicateCase{"ansi74", DIAL_ANSI74, true}, DuplicateCase{"osvs", DIAL_OSVS, true},
                      DuplicateCase{"rm", DIAL_RM, true}, DuplicateCase{"dosvs", DIAL_DOSVS, true},
                      DuplicateCase{"icobol", DIAL_ICOBOL, true}, DuplicateCase{"ansi85", DIAL_ANSI85, false},
                      DuplicateCase{"vsii", DIAL_VSII, false}, DuplicateCase{"xopen", DIAL_XOPEN, false},
                      DuplicateCase{"mf", DIAL_MF, false}, DuplicateCase{"ms", DIAL_MS, false},
                      DuplicateCase{"rm85", DIAL_RM85, false}, DuplicateCase{"wang", DIAL_WANG, false}),
    [](const ::testing::TestParamInfo<DuplicateCase>& info) { return std::string(info.param.label); });

// NAME-X is first defined as a data-name and then as a paragraph name with flag 1. With
// sameParaDataName 0 this gives an error, and with 1 it is accepted. In both cases a paragraph
// definition is returned and joins the element's references.
TEST_F(StructureTest, RedefiningADataNameAsAParagraph) {
    for (int same : {0, 1}) {
        SCOPED_TRACE(same);
        messages.Clear();
        parser.sameParaDataName = same;
        InitSourceTree(&parser);
        Program("PROG");
        DovNamedObjDef* data = Define("NAME-X", NC_DATA_NAME);
        DovNamedObjDef* para = Define("NAME-X", NC_PARA_NAME, 1);
        ASSERT_NE(para, nullptr);
        std::vector<std::string> expected;
        if (!same) expected.push_back("ERR:data-name 'NAME-X' is already defined. You cannot redefine it as para-name");
        EXPECT_EQ(Messages(), expected);
        EXPECT_EQ(para->Category(), NC_PARA_NAME);
        EXPECT_EQ(para->Element()->Category(), NC_DATA_NAME);  // the first category stays
        // The element has two references: the data definition and the paragraph definition.
        EXPECT_EQ(para->Element()->References().Count(), 2);
        delete data;
        delete para;
        NewFile();
    }
}

// Defining S1 twice as a section name, with flag 1, leaves the element's category as it was and
// gives no message.
TEST_F(StructureTest, DefiningTheSameCategoryAgainKeepsIt) {
    InitSourceTree(&parser);
    Program("PROG");
    DovSymTabElt* elt = Elt("S1");
    DovNamedObjDef* a = parser.SymTabDefine(elt, NC_SECTION_NAME, 1);
    DovNamedObjDef* b = parser.SymTabDefine(elt, NC_SECTION_NAME, 1);
    EXPECT_EQ(elt->Category(), NC_SECTION_NAME);
    EXPECT_TRUE(messages.IsEmpty());
    delete a;
    delete b;
}

// Passing a node that is not a symbol table element, or null, makes SymTabDefine return null and
// report a terminal-level message. The reinterpret_cast only gets the wrong node past the
// compiler, so the refusal comes from the node's own kind. Each call gives one message, so there
// are two, and the first one's text is checked.
TEST_F(StructureTest, SymTabDefineRefusesOtherNodes) {
    InitSourceTree(&parser);
    DovExpr* notElt = new DovExprOper(SENTENCE_EMPTY);
    EXPECT_EQ(parser.SymTabDefine(reinterpret_cast<DovSymTabElt*>(notElt), NC_DATA_NAME, 0), nullptr);
    EXPECT_EQ(parser.SymTabDefine(nullptr, NC_DATA_NAME, 0), nullptr);
    delete notElt;
    ASSERT_EQ(CaughtMessages().size(), 2u);
    EXPECT_EQ(CaughtMessages()[0].level, MSG_TERMINAL);
    EXPECT_EQ(CaughtMessages()[0].text, "DovParserImpl::SymTabDefine: expect SYMBOL_TABLE_ELT node");
}

TEST_F(StructureTest, SymTabDefineTrace) {
    // With structureTrace set, each definition prints a line that starts with "=SymTabDef: " and
    // contains the defined name.
    parser.structureTrace = 1;
    InitSourceTree(&parser);
    ::testing::internal::CaptureStdout();
    DovNamedObjDef* def = Define("TRACED", NC_DATA_NAME);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("=SymTabDef: ", 0), 0u) << out;
    EXPECT_NE(out.find("TRACED"), std::string::npos);
    delete def;
}

// ---------------------------------------------------------------------------
// SymTabQualResolve
// ---------------------------------------------------------------------------

// WORKING-STORAGE of two records with the same field names:
//   01 REC-A. 05 GRP. 10 FLD.   01 REC-B. 05 GRP. 10 FLD.   01 SOLO.
class Resolution : public StructureTest {
protected:
    // REC-A and REC-B each hold a GRP that holds a FLD. FLD and GRP therefore each have two
    // definitions and need qualifiers, while SOLO has only one.
    void SetUp() override {
        StructureTest::SetUp();
        InitSourceTree(&parser);
        program = Program("PROG");
        // Dd takes a level number and a name. Sub then nests the second entry under the first.
        DovExpr* recA = Dd(1, "REC-A");
        DovExpr* grpA = Dd(5, "GRP");
        Sub(grpA, Dd(10, "FLD"));
        Sub(recA, grpA);
        DovExpr* recB = Dd(1, "REC-B");
        DovExpr* grpB = Dd(5, "GRP");
        Sub(grpB, Dd(10, "FLD"));
        Sub(recB, grpB);
        Storage(program, {recA, recB, Dd(1, "SOLO")});
        ProcDiv(program);
    }
    // Resolves one use in a sentence of the program, now.
    DovNamedObjUse* Resolve(DovNamedObjUse* use) {
        // Sentence places the use in the procedure division. The use is resolved right away
        // instead of waiting for End.
        Sentence({use});
        parser.SymTabQualResolve(use);
        return use;
    }

    // Set in SetUp, for tests that add more entries to the same program.
    DovExpr* program = nullptr;
};

struct QualCase {
    // The used name comes first, followed by its qualifiers from innermost to outermost, as in
    // "FLD OF GRP OF REC-A".
    std::vector<const char*> names;
    const char* resolved;  // full qualified name, or null for unresolved
};

class Qualifiers : public Resolution, public ::testing::WithParamInterface<QualCase> {};

TEST_P(Qualifiers, NarrowTheDefinitions) {
    const QualCase& c = GetParam();
    // Every case is resolved as a data-name, and a resolved use keeps that category.
    DovNamedObjUse* use = Resolve(Use(c.names, NC_DATA_NAME));
    if (c.resolved) {
        EXPECT_EQ(FullName(use->Definition()), c.resolved);
        EXPECT_EQ(use->Category(), NC_DATA_NAME);
    } else {
        EXPECT_EQ(use->Definition(), nullptr);
    }
    // Narrowing to one or to none says nothing.
    EXPECT_EQ(Messages(), std::vector<std::string>());
}

// {"FLD","REC-B"} leaves out the GRP level and still resolves to FLD OF GRP OF REC-B.
// {"REC-A","FLD"} lists the qualifiers in reverse; REC-A is not under any FLD, so nothing is left.
INSTANTIATE_TEST_SUITE_P(
    Names, Qualifiers,
    ::testing::Values(QualCase{{"FLD", "GRP", "REC-A"}, "FLD OF GRP OF REC-A"},
                      QualCase{{"FLD", "REC-B"}, "FLD OF GRP OF REC-B"},
                      QualCase{{"GRP", "REC-A"}, "GRP OF REC-A"}, QualCase{{"SOLO"}, "SOLO"},
                      QualCase{{"FLD", "SOLO"}, nullptr},          // a qualifier that holds no FLD
                      QualCase{{"FLD", "GRP", "NOWHERE"}, nullptr},  // an undefined qualifier
                      QualCase{{"REC-A", "FLD"}, nullptr}));

// A SQL_VAR_NAME_LIST lists the qualifiers first and the name last. REC-B, GRP, FLD therefore
// means FLD OF GRP OF REC-B, the reverse of the OF order used by Use.
TEST_F(Resolution, SqlNamesHaveTheQualifiersFirst) {
    auto* list = new DovExprOper(SQL_VAR_NAME_LIST);
    for (const char* n : {"REC-B", "GRP", "FLD"}) list->AddArg(new DovNameUse(DovLink(Elt(n))));
    DovNamedObjUse* use = Resolve(DovMakeNamedObjUse(list, NC_DATA_NAME, 0));
    EXPECT_EQ(FullName(use->Definition()), "FLD OF GRP OF REC-B");
    EXPECT_TRUE(messages.IsEmpty());
}

// Resolving records the use in the definition's Uses list. The entry's target is the use and its
// index is the use's serial.
TEST_F(Resolution, ResolvedUsesLinkBothWays) {
    DovNamedObjUse* use = Resolve(Use({"SOLO"}, NC_DATA_NAME));
    DovNamedObjDef* def = use->Definition();
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->Uses().Count(), 1);
    EXPECT_EQ(def->Uses().begin()->target, use);
    EXPECT_EQ(def->Uses().begin()->index, use->Serial());
    // A resolved use is left alone.
    parser.SymTabQualResolve(use);
    EXPECT_EQ(def->Uses().Count(), 1);
    EXPECT_EQ(use->Definition(), def);
}

struct AmbiguityCase {
    const char* label;
    int setting;
    // When this is false, the use is made after the storage entries.
    bool useFirst;  // the use is made before both definitions
    std::vector<std::string> messages;
    const char* resolved;
};

class Ambiguity : public StructureTest, public ::testing::WithParamInterface<AmbiguityCase> {};

// DUP is defined under both REC-A and REC-B, and the use has no qualifier. It is resolved when End
// closes the program. The use always sits in the same sentence after the storage section. Only the
// moment the use is made changes, and that moment alone decides which definition counts as
// preceding it.
TEST_P(Ambiguity, NearestPrecedingDefinition) {
    const AmbiguityCase& c = GetParam();
    InitSourceTree(&parser);
    DovExpr* program = Program("PROG");
    // With useFirst the use is made before either DUP entry exists. It is placed in its sentence
    // only later, at the same point as in the other cases.
    DovNamedObjUse* use = c.useFirst ? Use({"DUP"}, NC_DATA_NAME, c.setting) : nullptr;
    DovExpr* recA = Dd(1, "REC-A");
    Sub(recA, Dd(5, "DUP"));
    DovExpr* recB = Dd(1, "REC-B");
    Sub(recB, Dd(5, "DUP"));
    Storage(program, {recA, recB});
    ProcDiv(program);
    if (!use) use = Use({"DUP"}, NC_DATA_NAME, c.setting);
    Sentence({use});
    End("PROG");
    // With setting 0 the ambiguity is reported. The report lists both definitions and then the one
    // chosen: #2 (REC-B) when both came first, #1 (REC-A) when neither did. With setting 1 it is
    // silent when a definition precedes the use. When none precedes it, one error is given and the
    // use stays unresolved.
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(FullName(use->Definition()), c.resolved);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Ambiguity,
    ::testing::Values(AmbiguityCase{"ReportedAfterBoth",
                                    0,
                                    false,
                                    {"ERR:Object 'DUP' used here is defined more than once.",
                                     "ERR:-- Definition #1: DUP OF REC-A", "ERR:-- Definition #2: DUP OF REC-B",
                                     "ERR:-- Using definition #2: DUP OF REC-B"},
                                    "DUP OF REC-B"},
                      AmbiguityCase{"ReportedBeforeBoth",
                                    0,
                                    true,
                                    {"ERR:Object 'DUP' used here is defined more than once.",
                                     "ERR:-- Definition #1: DUP OF REC-A", "ERR:-- Definition #2: DUP OF REC-B",
                                     "ERR:-- Using definition #1: DUP OF REC-A"},
                                    "DUP OF REC-A"},
                      AmbiguityCase{"SilentAfterBoth", 1, false, {}, "DUP OF REC-B"},
                      AmbiguityCase{"SilentBeforeBoth",
                                    1,
                                    true,
                                    {"ERR:Object 'DUP' used here is defined more than once, but none of "
                                     "definitions precedes the use"},
                                    "(none)"}),
    [](const ::testing::TestParamInfo<AmbiguityCase>& info) { return std::string(info.param.label); });

TEST_F(StructureTest, AmbiguityMessagesArePlacedAtTheirNodes) {
    InitSourceTree(&parser);
    DovExpr* program = Program("PROG");
    DovNamedObjDef* defs[2] = {};
    std::vector<DovExpr*> entries;
    for (int i = 0; i < 2; ++i) {
        DovExpr* rec = Dd(1, i == 0 ? "REC-A" : "REC-B");
        DovExpr* dup = Dd(5, "DUP");
        // The data-name definition is argument 2 of the data entry's argument 0.
        defs[i] = static_cast<DovNamedObjDef*>(DovArgOrNull(DovArgOrNull(dup, 0), 2));
        DovToken* t = new DovToken(TK_USER_DEFD_WORD, "DUP", {DovTxtPosn(10 + i, 12, 1), DovTxtPosn(10 + i, 15, 1)});
        defs[i]->Tokens().AppendToken(t);
        entries.push_back(Sub(rec, dup));
    }
    Storage(program, entries);
    ProcDiv(program);
    DovNamedObjUse* use = Use({"DUP"}, NC_DATA_NAME);
    DovToken* t = new DovToken(TK_USER_DEFD_WORD, "DUP", {DovTxtPosn(30, 16, 1), DovTxtPosn(30, 19, 1)});
    // The token goes to the name node, the first argument of the qualified name inside the use.
    DovArgOrNull(DovArgOrNull(use, 0), 0)->Tokens().AppendToken(t);
    Sentence({use});
    End("PROG");
    std::vector<int> lines;
    for (const DovToken* m : messages) lines.push_back(static_cast<int>(m->Beg().Line()));
    EXPECT_EQ(lines, (std::vector<int>{30, 10, 11, 30}));
}

// With sameParaDataName 1, BOTH is both a data item and a paragraph. The category the use expects
// picks between them: a procedure name takes the paragraph, a data-name takes the data item.
TEST_F(StructureTest, SameParaDataNameKeepsTheCandidatesOfTheExpectedKind) {
    parser.sameParaDataName = 1;
    InitSourceTree(&parser);
    DovExpr* program = Program("PROG");
    Storage(program, {Dd(1, "BOTH")});
    ProcDiv(program);
    Section("MAIN");
    Para("BOTH");
    DovNamedObjUse* asProc = Use({"BOTH"}, NC_PROC_NAME);
    DovNamedObjUse* asData = Use({"BOTH"}, NC_DATA_NAME);
    DovNamedObjUse* asAny = Use({"BOTH"}, NC_UNKNOWN);
    Sentence({asProc, asData, asAny});
    End("PROG");
    ASSERT_NE(asProc->Definition(), nullptr);
    EXPECT_EQ(asProc->Definition()->Category(), NC_PARA_NAME);
    ASSERT_NE(asData->Definition(), nullptr);
    EXPECT_EQ(asData->Definition()->Category(), NC_DATA_NAME);
    // No particular kind: every definition has one, so none stays; no message.
    EXPECT_EQ(asAny->Definition(), nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>());
}

// Three sections: S1 and S2 each have a paragraph P, S3 has none.
struct TieCase {
    const char* label;
    // Chooses the section in whose Q paragraph the use's sentence is placed.
    int useSection;  // 1..3
    std::vector<std::string> messages;
    const char* resolved;
};

class ParagraphTieBreak : public StructureTest, public ::testing::WithParamInterface<TieCase> {};

// The use is made before any section exists, then placed in section useSection. In S1 or S2, the P
// of the use's own section wins with no message. S3 has no P, so both definitions remain
// candidates. Neither of them precedes the use, so the first one is taken and reported.
TEST_P(ParagraphTieBreak, TheParagraphOfTheUsesSection) {
    const TieCase& c = GetParam();
    InitSourceTree(&parser);
    DovExpr* program = Program("PROG");
    ProcDiv(program);
    DovNamedObjUse* use = Use({"P"}, NC_PROC_NAME);
    for (int s = 1; s <= 3; ++s) {
        Section(("S" + std::to_string(s)).c_str());
        if (s < 3) Para("P");
        Para(("Q" + std::to_string(s)).c_str());
        if (s == c.useSection) Sentence({use});
    }
    End("PROG");
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(FullName(use->Definition()), c.resolved);
    // One definition gives the use the name's category; a choice among
    // several leaves the expected one.
    EXPECT_EQ(use->Category(), c.messages.empty() ? NC_PARA_NAME : NC_PROC_NAME);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, ParagraphTieBreak,
    ::testing::Values(TieCase{"First", 1, {}, "P OF S1"}, TieCase{"Second", 2, {}, "P OF S2"},
                      // The use was made before both: the first definition.
                      TieCase{"Third",
                              3,
                              {"ERR:Object 'P' used here is defined more than once.", "ERR:-- Definition #1: P OF S1",
                               "ERR:-- Definition #2: P OF S2", "ERR:-- Using definition #1: P OF S1"},
                              "P OF S1"}),
    [](const ::testing::TestParamInfo<TieCase>& info) { return std::string(info.param.label); });

// Here the use is made in S3, after both P paragraphs. The nearest preceding one is S2's, which is
// definition #2. The qualified P OF S1 resolves without any message.
TEST_F(StructureTest, ParagraphFromAThirdSectionTakesTheNearestPrecedingOne) {
    InitSourceTree(&parser);
    DovExpr* program = Program("PROG");
    ProcDiv(program);
    Section("S1");
    Para("P");
    Section("S2");
    Para("P");
    Section("S3");
    DovNamedObjUse* use = Use({"P"}, NC_PROC_NAME);
    Sentence({use});
    DovNamedObjUse* qualified = Use({"P", "S1"}, NC_PROC_NAME);
    Sentence({qualified});
    End("PROG");
    EXPECT_EQ(FullName(use->Definition()), "P OF S2");
    EXPECT_EQ(FullName(qualified->Definition()), "P OF S1");
    EXPECT_EQ(Count("-- Using definition #2: P OF S2"), 1);
    // The four messages are the ambiguity header, the two "Definition" lines and the "Using" line,
    // all for the unqualified use.
    EXPECT_EQ(Messages().size(), 4u);
}

struct KindCase {
    const char* label;
    int defined;   // category of the definition
    int expected;  // category the use expects
    const char* message;
};

class KindCheck : public StructureTest, public ::testing::WithParamInterface<KindCase> {};

// NAME-X is defined as a data item or a paragraph and used where the case's category is expected.
// The kind error appears only with sameParaDataName 0. Under both settings the use resolves and
// takes the category of its definition, not the category it expected.
TEST_P(KindCheck, TheUseTakesTheNamesCategory) {
    const KindCase& c = GetParam();
    for (int same : {0, 1}) {
        SCOPED_TRACE(same);
        parser.sameParaDataName = same;
        messages.Clear();
        InitSourceTree(&parser);
        DovExpr* program = Program("PROG");
        ProcDiv(program);
        Section("MAIN");
        if (c.defined == NC_DATA_NAME)
            Storage(program, {Dd(1, "NAME-X")});
        else
            Para("NAME-X");
        DovNamedObjUse* use = Use({"NAME-X"}, c.expected);
        Sentence({use});
        End("PROG");
        std::vector<std::string> expected;
        if (c.message && !same) expected.push_back(c.message);
        EXPECT_EQ(Messages(), expected);
        ASSERT_NE(use->Definition(), nullptr);
        EXPECT_EQ(use->Category(), c.defined);
        NewFile();
    }
}

// NC_PROC_NAME accepts a paragraph, and NC_UNKNOWN accepts either kind without a message.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindCheck,
    ::testing::Values(
        KindCase{"DataAsProcedure", NC_DATA_NAME, NC_PROC_NAME,
                 "ERR:Paragraph or Section name is expected here, but you use data-name 'NAME-X' instead"},
        KindCase{"ParagraphAsData", NC_PARA_NAME, NC_DATA_NAME,
                 "ERR:Data, file, index, condition or similar name is expected here, but you use para-name "
                 "'NAME-X' instead"},
        KindCase{"ParagraphAsProcedure", NC_PARA_NAME, NC_PROC_NAME, nullptr},
        KindCase{"DataAsData", NC_DATA_NAME, NC_DATA_NAME, nullptr},
        KindCase{"DataAsAny", NC_DATA_NAME, NC_UNKNOWN, nullptr},
        KindCase{"ParagraphAsAny", NC_PARA_NAME, NC_UNKNOWN, nullptr}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.label); });

// While debuggingOperand is set, a data-name used where a procedure name is expected resolves with
// no message. The use then takes NC_DATA_NAME.
TEST_F(StructureTest, ADebuggingOperandMayNameAnything) {
    InitSourceTree(&parser);
    DovExpr* program = Program("PROG");
    Storage(program, {Dd(1, "WATCHED")});
    ProcDiv(program);
    Section("MAIN");
    DovNamedObjUse* use = Use({"WATCHED"}, NC_PROC_NAME);
    Sentence({use});
    parser.debuggingOperand = 1;
    parser.SymTabQualResolve(use);
    parser.debuggingOperand = 0;
    EXPECT_NE(use->Definition(), nullptr);
    EXPECT_EQ(use->Category(), NC_DATA_NAME);
    EXPECT_TRUE(messages.IsEmpty());
}

// With multiUndefdErrs 1, every undefined use gives its own message: three from the first sentence
// and one from the second. With 0, each name is reported once, in the order first used, with the
// "(1 error per name)" suffix.
TEST_F(StructureTest, UndefinedNames) {
    for (int every : {0, 1}) {
        SCOPED_TRACE(every);
        parser.multiUndefdErrs = every;
        messages.Clear();
        InitSourceTree(&parser);
        DovExpr* program = Program("PROG");
        ProcDiv(program);
        Sentence({Use({"MISSING"}, NC_DATA_NAME), Use({"MISSING"}, NC_DATA_NAME), Use({"OTHER"}, NC_DATA_NAME)});
        Sentence({Use({"MISSING"}, NC_DATA_NAME)});
        End("PROG");
        if (every)
            EXPECT_EQ(Messages(), (std::vector<std::string>{"ERR:Object named 'MISSING' is not defined",
                                                            "ERR:Object named 'MISSING' is not defined",
                                                            "ERR:Object named 'OTHER' is not defined",
                                                            "ERR:Object named 'MISSING' is not defined"}));
        else
            EXPECT_EQ(Messages(),
                      (std::vector<std::string>{"ERR:Object named 'MISSING' is not defined (1 error per name)",
                                                "ERR:Object named 'OTHER' is not defined (1 error per name)"}));
        NewFile();
    }
}

// OUTER-ITEM is a data item of OUTER without GLOBAL, so uses of it inside INNER stay unresolved.
// The two uses give a single message of the one-per-name form.
TEST_F(StructureTest, ANameOfAnEnclosingProgramIsNotDefinedInANestedOne) {
    InitSourceTree(&parser);
    DovExpr* outer = Program("OUTER");
    Storage(outer, {Dd(1, "OUTER-ITEM")});
    ProcDiv(outer);
    Program("INNER");
    // The top of programStack is INNER, the program just opened.
    ProcDiv(parser.programStack[parser.programCount - 1]);
    DovNamedObjUse* a = Use({"OUTER-ITEM"}, NC_DATA_NAME);
    DovNamedObjUse* b = Use({"OUTER-ITEM"}, NC_DATA_NAME);
    Sentence({a, b});
    End("INNER");
    End("OUTER");
    EXPECT_EQ(a->Definition(), nullptr);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"ERR:Object named 'OUTER-ITEM' is not defined (1 error per name)"}));
}

// IN-FILE is used in a SELECT (FC) entry but has no FD. The use stays unresolved and a
// file-specific error replaces the general undefined-name one.
TEST_F(StructureTest, FileNameWithoutFd) {
    InitSourceTree(&parser);
    DovExpr* program = Program("PROG");
    DovNamedObjUse* use = Use({"IN-FILE"}, NC_FILE_NAME);
    DovExpr* select = Op(DECL_FC_ENTRY, {{1, use}});
    // Argument 1 of the program is the environment division. Its argument 2 is the input-output
    // section, whose argument 1 is FILE-CONTROL, whose argument 1 is the list of FC entries.
    program->SetArg(1, Op(DIVISION_ENVIRONMENT, {{2, Op(SECTION_INPUT_OUTPUT, {{1, Op(PARA_FILE_CONTROL, {{1, List(DECL_FC_ENTRY_LIST, {select})}})}})}}), -1, 0);
    End("PROG");
    EXPECT_EQ(use->Definition(), nullptr);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"ERR:File-name 'IN-FILE' is defined in FC entry but not in FD entry"}));
}

// An FD entry that defines IN-FILE lets the SELECT's use resolve, with no message.
TEST_F(StructureTest, FileNameWithFd) {
    InitSourceTree(&parser);
    DovExpr* program = Program("PROG");
    DovNamedObjUse* use = Use({"IN-FILE"}, NC_FILE_NAME);
    DovExpr* select = Op(DECL_FC_ENTRY, {{1, use}});
    program->SetArg(1, Op(DIVISION_ENVIRONMENT, {{2, Op(SECTION_INPUT_OUTPUT, {{1, Op(PARA_FILE_CONTROL, {{1, List(DECL_FC_ENTRY_LIST, {select})}})}})}}), -1, 0);
    DovExpr* fd = Op(DECL_FD, {{0, Op(DECL_FD_ENTRY, {{1, Define("IN-FILE", NC_FILE_NAME)}})}});
    // Argument 3 of the data division holds the file section.
    DataDiv(program)->SetArg(3, Op(SECTION_FILE, {{1, List(DECL_FD_LIST, {fd})}}), -1, 0);
    End("PROG");
    EXPECT_NE(use->Definition(), nullptr);
    EXPECT_TRUE(messages.IsEmpty());
}

// ASSIGN [EXTERNAL] name in a SELECT entry.
struct AssignCase {
    const char* label;
    // Marks the device as ASSIGN TO EXTERNAL.
    bool external;        // ASSIGN TO EXTERNAL
    int assignExternal;   // the option
    bool defined;         // the name is a data item of the program
    // "ref" means an external file reference, "def" a new data-name definition, and "use" that the
    // use stays and resolves.
    const char* outcome;  // "ref", "def" or "use"
};

class AssignNames : public StructureTest, public ::testing::WithParamInterface<AssignCase> {};

// The ASSIGN name ends as one of three nodes. With EXTERNAL, or with the option set and the name
// undefined, it becomes an FCX_EXTERNAL_FILE_REF holding the name as a character string. Plain and
// undefined, it becomes a new data-name definition. A defined name without EXTERNAL stays a
// resolved use. ExternalDefined shows that EXTERNAL wins over an existing definition.
TEST_P(AssignNames, ExternalReferenceDefinitionOrUse) {
    const AssignCase& c = GetParam();
    parser.assignExternal = c.assignExternal;
    InitSourceTree(&parser);
    DovExpr* program = Program("PROG");
    if (c.defined) Storage(program, {Dd(1, "DEVNAME")});
    DovNamedObjUse* use = Use({"DEVNAME"}, NC_DATA_NAME);
    DovToken* t = new DovToken(TK_USER_DEFD_WORD, "DEVNAME", {DovTxtPosn(5, 30, 1), DovTxtPosn(5, 37, 1)});
    DovArgOrNull(DovArgOrNull(use, 0), 0)->Tokens().AppendToken(t);
    DovExpr* refs = List(EX_LIST, {use});
    DovExpr* device = Op(FCX_DEVICE, {{2, refs}});
    // FCX_EXTERNAL as argument 0 of the device marks ASSIGN TO EXTERNAL.
    if (c.external) device->SetArg(0, new DovExprOper(FCX_EXTERNAL), -1, 0);
    DovExpr* select = Op(DECL_FC_ENTRY, {{2, Op(FCX_ASSIGN, {{0, device}})}});
    program->SetArg(1, Op(DIVISION_ENVIRONMENT, {{2, Op(SECTION_INPUT_OUTPUT, {{1, Op(PARA_FILE_CONTROL, {{1, List(DECL_FC_ENTRY_LIST, {select})}})}})}}), -1, 0);
    End("PROG");
    EXPECT_TRUE(messages.IsEmpty()) << Messages()[0];
    ASSERT_EQ(refs->NumArgs(), 1);
    DovExpr* now = DovArgOrNull(refs, 0);
    const std::string outcome = c.outcome;
    if (outcome == "ref") {
        ASSERT_EQ(now->Oper(), FCX_EXTERNAL_FILE_REF);
        DovExpr* text = DovArgOrNull(now, 0);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Oper(), CHAR_STRING);
        EXPECT_TRUE(text->Image() == "DEVNAME");
    } else if (outcome == "def") {
        ASSERT_EQ(now->Oper(), NAMED_OBJ_DEF);
        auto* def = static_cast<DovNamedObjDef*>(now);
        EXPECT_EQ(def->Category(), NC_DATA_NAME);
        EXPECT_EQ(def->Element()->Category(), NC_DATA_NAME);
    } else {
        ASSERT_EQ(now, use);
        EXPECT_NE(use->Definition(), nullptr);
    }
    // The name's token stays in the tree.
    ASSERT_FALSE(now->Tokens().IsEmpty() && DovSrcPosnBeg(now).IsNull());
    EXPECT_EQ(DovSrcPosnBeg(now), DovTxtPosn(5, 30, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssignNames,
    ::testing::Values(AssignCase{"ExternalUndefined", true, 0, false, "ref"},
                      AssignCase{"ExternalDefined", true, 0, true, "ref"},
                      AssignCase{"OptionUndefined", false, 1, false, "ref"},
                      AssignCase{"OptionDefined", false, 1, true, "use"},
                      AssignCase{"PlainUndefined", false, 0, false, "def"},
                      AssignCase{"PlainDefined", false, 0, true, "use"}),
    [](const ::testing::TestParamInfo<AssignCase>& info) { return std::string(info.param.label); });

// SECOND opens while FIRST is still open, so it is nested inside FIRST. Both end in one
// FinishSource call. Each undefined DEVNAME becomes a definition whose element lies in its own
// program's table, not in the other program's.
TEST_F(StructureTest, AssignNamesOfProgramsEndedTogetherStayInTheirPrograms) {
    InitSourceTree(&parser);
    std::vector<DovExpr*> programs;
    std::vector<DovExpr*> lists;
    for (const char* name : {"FIRST", "SECOND"}) {
        DovExpr* program = Program(name);
        DovExpr* refs = List(EX_LIST, {Use({"DEVNAME"}, NC_DATA_NAME)});
        DovExpr* select = Op(DECL_FC_ENTRY, {{2, Op(FCX_ASSIGN, {{0, Op(FCX_DEVICE, {{2, refs}})}})}});
        program->SetArg(1, Op(DIVISION_ENVIRONMENT, {{2, Op(SECTION_INPUT_OUTPUT, {{1, Op(PARA_FILE_CONTROL, {{1, List(DECL_FC_ENTRY_LIST, {select})}})}})}}), -1, 0);
        programs.push_back(program);
        lists.push_back(refs);
    }
    parser.FinishSource(0);  // both end in one call, the outer one first
    for (int i = 0; i < 2; ++i) {
        auto* def = dynamic_cast<DovNamedObjDef*>(DovArgOrNull(lists[i], 0));
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->Element()->Parent(), DovArgOrNull(programs[i], 6));
    }
}

// EX_LIST is not one of the list kinds a qualified name is built from. Resolution reports a severe
// message but still treats the last name in the list as the name, so ITEM resolves.
TEST_F(StructureTest, UnknownListOperation) {
    InitSourceTree(&parser);
    DovExpr* program = Program("PROG");
    Storage(program, {Dd(1, "ITEM")});
    ProcDiv(program);
    DovExpr* names = List(EX_LIST, {new DovNameUse(DovLink(Elt("ITEM")))});
    DovNamedObjUse* use = DovMakeNamedObjUse(names, NC_DATA_NAME, 0);
    Sentence({use});
    End("PROG");
    ASSERT_EQ(CaughtMessages().size(), 1u);
    EXPECT_EQ(CaughtMessages()[0].level, MSG_SEVERE);
    EXPECT_EQ(CaughtMessages()[0].text, "Qualified name 'ITEM' has unknown list oper EX_LIST");
    EXPECT_NE(use->Definition(), nullptr);  // the last name is the name
}

// A null use is refused with a terminal-level message.
TEST_F(StructureTest, SymTabQualResolveRefusesOtherNodes) {
    InitSourceTree(&parser);
    parser.SymTabQualResolve(nullptr);
    ASSERT_EQ(CaughtMessages().size(), 1u);
    EXPECT_EQ(CaughtMessages()[0].level, MSG_TERMINAL);
    EXPECT_EQ(CaughtMessages()[0].text, "DovParserImpl::SymTabQualResolve: expect NAMED_OBJ_USE node");
}

TEST_F(StructureTest, ResolutionTrace) {
    parser.structureTrace = 1;
    InitSourceTree(&parser);
    DovExpr* program = Program("PROG");
    DovExpr* rec = Dd(1, "REC");
    Sub(rec, Dd(5, "FLD"));
    Storage(program, {rec});
    ProcDiv(program);
    Sentence({Use({"FLD", "REC"}, NC_DATA_NAME)});
    ::testing::internal::CaptureStdout();
    End("PROG");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("*SymTabResolve: qe=FLD OF REC type=1 @"), std::string::npos) << out;
    EXPECT_NE(out.find("??Def: FLD OF REC\n"), std::string::npos) << out;
    EXPECT_NE(out.find("==Def: FLD OF REC\n"), std::string::npos) << out;
}

// Checks single steps of the resolving walker. It descends into null and into its own program. It
// resolves a use on the spot and skips the use's children. It skips a program node other than the
// one in its context.
TEST_F(StructureTest, TheWalkStep) {
    InitSourceTree(&parser);
    DovExpr* program = Program("PROG");
    Storage(program, {Dd(1, "ITEM")});
    ProcDiv(program);
    DovNamedObjUse* use = Use({"ITEM"}, NC_DATA_NAME);
    Sentence({use});
    DovResolveWalkContext context;
    context.parser = &parser;
    context.program = program;
    EXPECT_EQ(DovSymTabResolveWalker(nullptr, &context), DOV_WALK_DESCEND);
    EXPECT_EQ(DovSymTabResolveWalker(program, &context), DOV_WALK_DESCEND);
    EXPECT_EQ(DovSymTabResolveWalker(use, &context), DOV_WALK_SKIP);
    EXPECT_NE(use->Definition(), nullptr);
    // Another program is not entered.
    DovExpr* other = new DovExprOper(COBOL_PROGRAM);
    EXPECT_EQ(DovSymTabResolveWalker(other, &context), DOV_WALK_SKIP);
    delete other;
}

// ---------------------------------------------------------------------------
// GLOBAL items of an enclosing program
// ---------------------------------------------------------------------------

TEST_F(StructureTest, GlobalItemsOfAnEnclosingProgramResolveFromANestedOne) {
    InitSourceTree(&parser);
    DovExpr* outer = Program("OUTER");
    // 01 SHARED GLOBAL. 05 PART. 88 READY-FLAG.  01 PRIVATE. 05 HIDDEN-PART.
    DovExpr* shared = Dd(1, "SHARED", true);
    DovExpr* part = Dd(5, "PART");
    Cond(part, "READY-FLAG");
    Sub(shared, part);
    DovExpr* priv = Dd(1, "PRIVATE");
    Sub(priv, Dd(5, "HIDDEN-PART"));
    Storage(outer, {shared, priv});
    // FD LOG-FILE GLOBAL. 01 LOG-REC.
    DovExpr* fdEntry = Op(DECL_FD_ENTRY, {{1, Define("LOG-FILE", NC_FILE_NAME)}, {8, new DovExprOper(DX_GLOBAL)}});
    DovExpr* fd = Op(DECL_FD, {{0, fdEntry}, {1, List(DECL_DD_LIST, {Dd(1, "LOG-REC")})}});
    DataDiv(outer)->SetArg(3, Op(SECTION_FILE, {{1, List(DECL_FD_LIST, {fd})}}), -1, 0);
    ProcDiv(outer);

    DovExpr* inner = Program("INNER");
    ProcDiv(inner);
    std::vector<DovNamedObjUse*> seen;
    for (const char* n : {"SHARED", "PART", "READY-FLAG", "LOG-FILE", "LOG-REC"})
        seen.push_back(Use({n}, NC_UNKNOWN));
    DovNamedObjUse* qualified = Use({"PART", "SHARED"}, NC_DATA_NAME);
    DovNamedObjUse* priv1 = Use({"PRIVATE"}, NC_DATA_NAME);
    DovNamedObjUse* priv2 = Use({"HIDDEN-PART"}, NC_DATA_NAME);
    std::vector<DovExpr*> uses(seen.begin(), seen.end());
    uses.push_back(qualified);
    uses.push_back(priv1);
    uses.push_back(priv2);
    Sentence(uses);
    End("INNER");
    End("OUTER");

    for (DovNamedObjUse* use : seen) {
        ASSERT_NE(use->Definition(), nullptr) << DovQualNameStr(DovArgOrNull(use, 0));
        // The definition found lies inside OUTER's program node.
        EXPECT_EQ(DovEnclosingOper(use->Definition(), COBOL_PROGRAM), outer);
    }
    EXPECT_EQ(FullName(qualified->Definition()), "PART OF SHARED");
    EXPECT_EQ(priv1->Definition(), nullptr);
    EXPECT_EQ(priv2->Definition(), nullptr);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"ERR:Object named 'PRIVATE' is not defined (1 error per name)",
                                        "ERR:Object named 'HIDDEN-PART' is not defined (1 error per name)"}));
}

// FIELD is under both the GLOBAL REC-G and the local REC-L. From INNER only REC-G's FIELD is
// visible, so an unqualified use has one candidate and gives no ambiguity. In OUTER the qualified
// use picks REC-L's FIELD.
TEST_F(StructureTest, ANonGlobalHomonymDoesNotMakeAGlobalNameAmbiguous) {
    InitSourceTree(&parser);
    DovExpr* outer = Program("OUTER");
    DovExpr* global = Dd(1, "REC-G", true);
    Sub(global, Dd(5, "FIELD"));
    DovExpr* local = Dd(1, "REC-L");
    Sub(local, Dd(5, "FIELD"));
    Storage(outer, {global, local});
    ProcDiv(outer);
    DovNamedObjUse* outerUse = Use({"FIELD", "REC-L"}, NC_DATA_NAME);
    Sentence({outerUse});
    Program("INNER");
    ProcDiv(parser.programStack[parser.programCount - 1]);
    DovNamedObjUse* innerUse = Use({"FIELD"}, NC_DATA_NAME);
    Sentence({innerUse});
    End("INNER");
    End("OUTER");
    EXPECT_EQ(FullName(innerUse->Definition()), "FIELD OF REC-G");
    EXPECT_EQ(FullName(outerUse->Definition()), "FIELD OF REC-L");
    EXPECT_TRUE(messages.IsEmpty()) << Messages()[0];
}

// COUNTER is GLOBAL in OUTER, and INNER declares its own COUNTER. INNER's use resolves to INNER's
// item and OUTER's use to OUTER's item, with no ambiguity message.
TEST_F(StructureTest, ALocalDeclarationHidesAGlobalNameOfTheEnclosingProgram) {
    InitSourceTree(&parser);
    DovExpr* outer = Program("OUTER");
    Storage(outer, {Dd(1, "COUNTER", true)});
    ProcDiv(outer);
    DovNamedObjUse* outerUse = Use({"COUNTER"}, NC_DATA_NAME);
    Sentence({outerUse});
    DovExpr* inner = Program("INNER");
    // The word is looked up first (and found in OUTER), then declared.
    Storage(inner, {Dd(1, "COUNTER")});
    ProcDiv(inner);
    DovNamedObjUse* innerUse = Use({"COUNTER"}, NC_DATA_NAME);
    Sentence({innerUse});
    End("INNER");
    End("OUTER");
    ASSERT_NE(innerUse->Definition(), nullptr);
    ASSERT_NE(outerUse->Definition(), nullptr);
    EXPECT_EQ(DovEnclosingOper(innerUse->Definition(), COBOL_PROGRAM), inner);
    EXPECT_EQ(DovEnclosingOper(outerUse->Definition(), COBOL_PROGRAM), outer);
    EXPECT_EQ(outerUse->Definition()->Element()->References().Count(), 2);  // its definition and the name use
    EXPECT_TRUE(messages.IsEmpty()) << Messages()[0];
}

// Each error from INNER is reported exactly once, even though OUTER is closed afterwards. The
// FC-without-FD error comes before the undefined-name error.
TEST_F(StructureTest, NestedProgramsAreResolvedOnce) {
    parser.multiUndefdErrs = 1;
    InitSourceTree(&parser);
    Program("OUTER");
    DovExpr* inner = Program("INNER");
    ProcDiv(inner);
    Sentence({Use({"NOWHERE"}, NC_DATA_NAME)});
    DovExpr* fc = Op(DECL_FC_ENTRY, {{1, Use({"NO-FD"}, NC_FILE_NAME)}});
    inner->SetArg(1, Op(DIVISION_ENVIRONMENT, {{2, Op(SECTION_INPUT_OUTPUT, {{1, Op(PARA_FILE_CONTROL, {{1, List(DECL_FC_ENTRY_LIST, {fc})}})}})}}), -1, 0);
    End("INNER");
    End("OUTER");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"ERR:File-name 'NO-FD' is defined in FC entry but not in FD entry",
                                                    "ERR:Object named 'NOWHERE' is not defined"}));
}

// Two programs in a row are both named SAME. Each program's element is defined in that program's
// own table. Ending both gives no messages, leaves two programs at the root, and SAME is also
// found in the source-level table.
TEST_F(StructureTest, TwoProgramsOfTheSameLiteralName) {
    InitSourceTree(&parser);
    for (int i = 0; i < 2; ++i) {
        parser.StartProgram();
        // A literal program name is entered in the program's own table first.
        DovSymTabElt* elt = SymTabFindOrAdd(parser.currentSymTab, "SAME");
        DovNamedObjDef* def = parser.SymTabDefine(elt, NC_PROGRAM_NAME, 0);
        ASSERT_NE(def, nullptr);
        EXPECT_NE(def->Element(), nullptr);
        EXPECT_NE(def->Element()->Parent(), nullptr);  // in a table, never left loose
        parser.programStack[parser.programCount - 1]->SetArg(
            0, Op(DIVISION_IDENTIFICATION, {{1, Op(PARA_PROGRAM_ID, {{0, def}})}}), -1, 0);
        End("SAME");
    }
    EXPECT_TRUE(CaughtMessages().empty()) << CaughtMessages()[0].text;
    // "SAME SAME" means two programs at the root, side by side, not one nested in the other.
    EXPECT_EQ(ProgramShape(RootPrograms()), "SAME SAME");
    EXPECT_NE(SymTabFind(DovArgOrNull(Root(), 3), "SAME"), nullptr);
}

// DovIsGlobalDef holds for a GLOBAL entry's definition and for its subordinate's. It does not hold
// for a plain entry's definition or for null.
TEST_F(StructureTest, GlobalTest) {
    InitSourceTree(&parser);
    Program("PROG");
    DovExpr* global = Dd(1, "G", true);
    DovExpr* sub = Dd(5, "G-SUB");
    Sub(global, sub);
    DovExpr* plain = Dd(1, "P");
    // The definition is argument 2 of the data entry's argument 0.
    EXPECT_TRUE(DovIsGlobalDef(DovArgOrNull(DovArgOrNull(global, 0), 2)));
    EXPECT_TRUE(DovIsGlobalDef(DovArgOrNull(DovArgOrNull(sub, 0), 2)));
    EXPECT_FALSE(DovIsGlobalDef(DovArgOrNull(DovArgOrNull(plain, 0), 2)));
    EXPECT_FALSE(DovIsGlobalDef(nullptr));
    delete global;
    delete plain;
}

}  // namespace
}  // namespace structure_test
