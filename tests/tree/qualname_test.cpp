/*
 * Unit tests for the tree's qualified-name services: spelling a name as "X OF G OF R" or "R.G.X",
 * finding the shortest qualification that singles out one definition, resolving uses against the
 * symbol table, and renaming a definition together with every use of it. Most tests build a
 * program with the fixture helpers, where each DataRow gives a nesting level and a name, so level
 * 0 is a record and deeper levels are its groups and items. Uses made by the helpers below hang in
 * slot 3 of the program, so deleting the program frees them. Failures are seen through
 * MessageCapture and through the trace text that SymTabTrace returns.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/tree/tree_fixture.h"
#include "tree/tree.h"

namespace {

using vemlo_test::AddData;
using vemlo_test::DataRow;
using vemlo_test::FindDef;
using vemlo_test::MessageCapture;
using vemlo_test::NewProgramWithData;
using vemlo_test::NewProgram;
using vemlo_test::TableOf;
using vemlo_test::WorkingStorage;

// Takes the characters out of a VString so that EXPECT_EQ compares plain text.
std::string Str(const VString& s) { return s.CStr(); }

// The OF_IN_LIST of the given names, each a NAME_USE of the program's
// element of that name.
DovExpr* QualList(DovExpr* program, std::initializer_list<const char*> names, DovOper op = OF_IN_LIST) {
    // The first name is the item and each later one a qualifier of it, so {"X", "G", "R"} spells
    // "X OF G OF R".
    auto* list = new DovExprOper(op);
    // SymTabFindOrAdd enters a name that is not yet in the program's table, so a qualifier that
    // declares nothing, such as "NOWHERE", still gets an element to link to.
    for (const char* n : names) list->AddArg(new DovNameUse(DovLink(SymTabFindOrAdd(TableOf(program), n))));
    return list;
}

// The uses a test makes live in slot 3 of the program, so that the program
// owns them.
DovNamedObjUse* Use(DovExpr* program, std::initializer_list<const char*> names) {
    // Category NC_DATA_NAME and setting 0; tests that need another category set it on the returned
    // use.
    DovNamedObjUse* use = DovMakeNamedObjUse(QualList(program, names), NC_DATA_NAME, 0);
    program->SetArgToList(3, EX_LIST, use);
    return use;
}

// The qualified name of a use as it is now spelled.
std::string Spelled(DovNamedObjUse* use) { return Str(DovQualNameStr(use->Args(0))); }

// The two-argument service returns a fresh list that the caller owns and sets notUnique; the text
// is copied out before the list is deleted.
std::string ShortestName(DovExpr* def, int& notUnique) {
    DovExpr* list = DovShortestUniqueQualNameExpr(def, notUnique);
    std::string text = Str(DovQualNameStr(list));
    delete list;
    return text;
}

// Replaces the name of the data item `def` by a NULL_NODE: a FILLER item.
void MakeFiller(DovNamedObjDef* def) { def->Parent()->SetArg(2, new DovNullNode, -1, 0); }

// The default form puts the item first and joins with " OF "; the '.' form turns the order round
// so the outermost holder comes first. An SQL_VAR_NAME_LIST is spelled like an OF_IN_LIST, and an
// empty list gives empty text in both forms.
TEST(DovQualNameStr, BothForms) {
    DovExpr* program = NewProgram();
    DovExpr* list = QualList(program, {"X", "G", "R"});
    EXPECT_EQ(Str(DovQualNameStr(list)), "X OF G OF R");
    EXPECT_EQ(Str(DovQualNameStr(list, '.')), "R.G.X");
    DovExpr* sql = QualList(program, {"A", "B"}, SQL_VAR_NAME_LIST);
    EXPECT_EQ(Str(DovQualNameStr(sql)), "A OF B");
    DovExprOper empty(OF_IN_LIST);
    EXPECT_EQ(Str(DovQualNameStr(&empty)), "");
    EXPECT_EQ(Str(DovQualNameStr(&empty, '.')), "");
    // The lists hang in no tree, so the test deletes them itself, before the program whose table
    // their names link to.
    delete list;
    delete sql;
    delete program;
}

// Two items X in groups G1 and G2 of one record R: each is singled out by its
// group, and R, which removes no candidate, is not spelled.
TEST(DovShortestUniqueQualName, GroupsQualifyAndUselessQualifiersAreDropped) {
    // Levels 0, 1 and 2 make R the record, G1, G2 and Y its groups or items, and each X an item
    // under one group.
    DovExpr* program = NewProgramWithData(
        {DataRow(0, "R"), DataRow(1, "G1"), DataRow(2, "X"), DataRow(1, "G2"), DataRow(2, "X"), DataRow(1, "Y")});
    DovNamedObjDef* x1 = FindDef(program, "X OF G1 OF R");
    DovNamedObjDef* x2 = FindDef(program, "X OF G2 OF R");
    DovNamedObjDef* y = FindDef(program, "Y OF R");
    ASSERT_TRUE(x1 && x2 && y);
    // Starts at -1 so the check below proves that the service writes the flag.
    int notUnique = -1;
    EXPECT_EQ(ShortestName(x1, notUnique), "X OF G1");
    EXPECT_EQ(notUnique, 0);
    EXPECT_EQ(ShortestName(x2, notUnique), "X OF G2");
    EXPECT_EQ(notUnique, 0);
    // No homonym: the bare name; the full name still lists every holder.
    EXPECT_EQ(ShortestName(y, notUnique), "Y");
    EXPECT_EQ(notUnique, 0);
    // Unlike the shortest name, the full name keeps R, which removes no candidate.
    EXPECT_EQ(Str(DovFullQualNameStr(x2, '.')), "R.G2.X");

    // The one-argument form: a use resolved to the definition.
    DovNamedObjUse* use = DovShortestUniqueQualNameExpr(x2);
    EXPECT_EQ(use->Definition(), x2);
    EXPECT_EQ(use->Category(), NC_DATA_NAME);
    ASSERT_EQ(x2->Uses().Count(), 1);
    EXPECT_EQ(x2->Uses().begin()->target, use);
    EXPECT_EQ(Str(DovExprSourceText(use)), "X OF G2");
    delete use;
    EXPECT_TRUE(x2->Uses().IsEmpty());

    // Temporary names leave no references behind.
    EXPECT_EQ(x1->Element()->References().Count(), 2);
    delete program;
}

TEST(DovShortestUniqueQualName, FillerHoldersArePassedOver) {
    // Each record holds group F1 or F2 with an item X; AddData adds the second record to the same
    // program.
    DovExpr* program = NewProgramWithData({DataRow(0, "R1"), DataRow(1, "F1"), DataRow(2, "X")});
    AddData(program, {DataRow(0, "R2"), DataRow(1, "F2"), DataRow(2, "X")});
    ASSERT_TRUE(FindDef(program, "F1 OF R1") && FindDef(program, "F2 OF R2"));
    MakeFiller(FindDef(program, "F1 OF R1"));
    MakeFiller(FindDef(program, "F2 OF R2"));
    DovNamedObjDef* x1 = FindDef(program, "X OF R1");
    DovNamedObjDef* x2 = FindDef(program, "X OF R2");
    ASSERT_TRUE(x1 && x2);
    int notUnique = -1;
    // Once both groups are FILLERs, no group name can tell the two X items apart, so the record
    // name qualifies them instead.
    EXPECT_EQ(ShortestName(x1, notUnique), "X OF R1");
    EXPECT_EQ(notUnique, 0);
    EXPECT_EQ(ShortestName(x2, notUnique), "X OF R2");
    // The FILLER holder still counts as a named holder (its name is a
    // NULL_NODE) but is never spelled.
    DovExpr* filler = x1->Parent()->Parent()->Parent()->Parent();
    EXPECT_EQ(DovEnclosingNamedDecl(x1->Parent()->Parent()), filler);
    EXPECT_EQ(DovNamedObjDefForDecl(filler)->Oper(), NULL_NODE);
    delete program;
}

// Both X items sit under the one group G, so no chain of qualifiers separates them.
TEST(DovShortestUniqueQualName, AmbiguousEvenWithEveryQualifier) {
    DovExpr* program = NewProgramWithData({DataRow(0, "R"), DataRow(1, "G"), DataRow(2, "X"), DataRow(2, "X")});
    // WorkingStorage slot 0 is R's DECL_DD, whose slot 1 is its child list; G's DECL_DD is the
    // first child, and the same path leads from G to the first X's DECL_DD, then to its entry at
    // slot 0 and the name at entry slot 2.
    DovExpr* g = WorkingStorage(program)->Args(0)->Args(1)->Args(0);
    DovExpr* x = g->Args(1)->Args(0)->Args(0)->Args(2);
    // Starts at 0 so the check proves the service sets the flag to 1.
    int notUnique = 0;
    // When no qualification is unique the result is the bare name and the flag reports it.
    EXPECT_EQ(ShortestName(x, notUnique), "X");
    EXPECT_EQ(notUnique, 1);
    delete program;
}

// Paragraphs are qualified by their sections; the declaring node of a
// procedure name is its own SECTION_PROC or PARA_PROC.
TEST(DovShortestUniqueQualName, ParagraphsInSections) {
    // The procedure division is built by hand: a SECTION_PROC_LIST in program slot 3, each
    // section's name in its slot 0 and its PARA_PROC_LIST in slot 2, each paragraph's name in slot
    // 0. Both sections hold a paragraph P, so P needs its section to be unique.
    DovExpr* program = NewProgram();
    auto* sections = new DovExprOper(SECTION_PROC_LIST);
    std::vector<DovExpr*> paras;
    for (const char* s : {"S1", "S2"}) {
        auto* section = new DovExprOper(SECTION_PROC);
        section->SetArg(0, DovMakeNamedObjDef(s, NC_SECTION_NAME, false, program), -1, 0);
        auto* para = new DovExprOper(PARA_PROC);
        para->SetArg(0, DovMakeNamedObjDef("P", NC_PARA_NAME, false, program), -1, 0);
        section->SetArg(2, new DovExprOper(PARA_PROC_LIST, {para}), -1, 0);
        sections->AddArg(section);
        paras.push_back(para);
    }
    program->SetArg(3, sections, -1, 0);
    DovExpr* p2 = paras[1]->Args(0);
    EXPECT_EQ(DovNamedObjDeclForDef(p2), paras[1]);
    EXPECT_EQ(Str(DovFullQualNameStr(p2)), "P OF S2");
    int notUnique = -1;
    EXPECT_EQ(ShortestName(p2, notUnique), "P OF S2");
    EXPECT_EQ(notUnique, 0);
    delete program;
}

// A file's records are qualified by the file name defined in its FD entry.
TEST(DovFullQualName, RecordsOfAFile) {
    // An FD is a DECL_FD with its entry in slot 0 and its record list in slot 1; the file name
    // goes in entry slot 1 and the FD in program slot 2.
    DovExpr* program = NewProgram();
    auto* fdEntry = new DovExprOper(DECL_FD_ENTRY);
    fdEntry->SetArg(1, DovMakeNamedObjDef("F", NC_FILE_NAME, false, program), -1, 0);
    auto* records = new DovExprOper(DECL_DD_LIST);
    auto* fd = new DovExprOper(DECL_FD, fdEntry, records);
    program->SetArg(2, fd, -1, 0);
    // No count is passed with the rows, so the last row, all zeros and nulls, closes the list.
    const DovDataItemRow rows[] = {DataRow(0, "R"), DataRow(1, "X"), {0, 0, nullptr, nullptr, DU_NONE, nullptr}};
    VString message;
    // A return of 0 means the hierarchy was built; otherwise message would hold the error text.
    ASSERT_EQ(DovDeclDataItemHierarchy(records, rows, 0, program, message), 0);
    DovNamedObjDef* x = FindDef(program, "X OF R OF F");
    ASSERT_NE(x, nullptr);
    // The file name becomes the outermost qualifier, above the record.
    EXPECT_EQ(Str(DovFullQualNameStr(x, '.')), "F.R.X");
    delete program;
}

// Each case gives the declaring operator, the entry operator between it and the name (0 when there
// is none) and the slot that holds the name.
TEST(DovNamedObjDefForDecl, NameSlotOfEachDeclaringNode) {
    DovExpr* program = NewProgram();
    // A fresh definition for each case, because deleting the holder frees the name it holds.
    auto def = [&] { return DovMakeNamedObjDef("N", NC_DATA_NAME, false, program); };
    struct Case {
        DovOper holder;
        DovOper entry;  // 0: the name is the holder's own argument
        int slot;
    };
    const Case cases[] = {
        {PARA_PROGRAM_ID, DovOper(0), 0}, {SNX_ON_STATUS, DovOper(0), 0},   {SNX_ALPHABET, DovOper(0), 0},
        {SNX_CLASS, DovOper(0), 0},       {FCX_SPLIT_REC_KEY, DovOper(0), 0}, {DECL_CD_ENTRY, DovOper(0), 0},
        {SECTION_PROC, DovOper(0), 0},    {PARA_PROC, DovOper(0), 0},       {SNX_FUNC_SWITCH, DovOper(0), 1},
        {SNX_CALL_CONVENTION, DovOper(0), 1}, {DECL_FC_ENTRY, DovOper(0), 1}, {DECL_FD, DECL_FD_ENTRY, 1},
        {DECL_DD, DECL_DD_ENTRY, 2},      {DECL_DD, DECL_CONST_ENTRY, 2},   {DECL_RD, DECL_RD_ENTRY, 0},
        {DECL_RGD, DECL_RGD_ENTRY, 1},    {DECL_SCRD, DECL_SCRD_ENTRY, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DovOperName(c.holder));
        auto* holder = new DovExprOper(c.holder);
        DovExpr* name = def();
        // DovOper(0) is false, so cases without an entry put the name directly into the holder's
        // slot.
        if (c.entry) {
            auto* entry = new DovExprOper(c.entry);
            entry->SetArg(c.slot, name, -1, 0);
            holder->SetArg(0, entry, -1, 0);
        } else {
            holder->SetArg(c.slot, name, -1, 0);
        }
        EXPECT_EQ(DovNamedObjDefForDecl(holder), name);
        delete holder;
    }

    // Data and screen items: a FILLER's NULL_NODE counts, anything else does
    // not; an entry without its slot gives null.
    for (DovOper op : {DECL_DD, DECL_SCRD}) {
        DovOper entryOp = op == DECL_DD ? DECL_DD_ENTRY : DECL_SCRD_ENTRY;
        int slot = op == DECL_DD ? 2 : 1;
        auto* entry = new DovExprOper(entryOp);
        DovExprOper holder(op, entry, nullptr);
        // The entry does not yet have the name slot, so there is nothing to return.
        EXPECT_EQ(DovNamedObjDefForDecl(&holder), nullptr);
        entry->SetArg(slot, new DovNullNode, -1, 0);
        EXPECT_EQ(DovNamedObjDefForDecl(&holder)->Oper(), NULL_NODE);
        // A character string in the name slot is neither a definition nor a FILLER's NULL_NODE, so
        // it gives null.
        entry->SetArg(slot, new DovCharString("N"), -1, 0);
        EXPECT_EQ(DovNamedObjDefForDecl(&holder), nullptr);
    }
    DovExprOper emptyHolder(DECL_DD);
    EXPECT_EQ(DovNamedObjDefForDecl(&emptyHolder), nullptr);

    // An FD names its file through a use: the definition it is resolved to.
    DovNamedObjDef* file = def();
    auto* fdEntry = new DovExprOper(DECL_FD_ENTRY);
    DovNamedObjUse* use = DovMakeNamedObjUse(QualList(program, {"N"}), NC_FILE_NAME, 0);
    fdEntry->SetArg(1, use, -1, 0);
    DovExprOper fd(DECL_FD, fdEntry, nullptr);
    // Until the use is resolved there is no definition to return.
    EXPECT_EQ(DovNamedObjDefForDecl(&fd), nullptr);
    use->SetDefinition(file);
    EXPECT_EQ(DovNamedObjDefForDecl(&fd), file);

    // An operator that declares nothing, and null, both give null rather than an error.
    DovExprOper other(STMT_MOVE);
    EXPECT_EQ(DovNamedObjDefForDecl(&other), nullptr);
    EXPECT_EQ(DovNamedObjDefForDecl(nullptr), nullptr);
    EXPECT_EQ(DovEnclosingNamedDecl(nullptr), nullptr);
    delete file;
    delete program;
}

// Records R and S both hold a group G, but only R's G holds an X, so "X OF G" singles out one
// definition, while S's G holds Y.
TEST(SymTabResolve, QualifiersPickTheOneDefinition) {
    DovExpr* program =
        NewProgramWithData({DataRow(0, "R"), DataRow(1, "G"), DataRow(2, "X"), DataRow(1, "H"), DataRow(2, "X")});
    AddData(program, {DataRow(0, "S"), DataRow(1, "G"), DataRow(2, "Y")});
    DovNamedObjDef* xg = FindDef(program, "X OF G OF R");
    ASSERT_NE(xg, nullptr);
    DovNamedObjUse* use = Use(program, {"X", "G"});
    // The category is cleared first to show that resolution sets it from the definition it finds.
    use->SetCategory(NC_UNKNOWN);
    SymTabResolve(use);
    EXPECT_EQ(DovDefForNamedObjUse(use), xg);
    EXPECT_EQ(use->Category(), NC_DATA_NAME);
    ASSERT_EQ(xg->Uses().Count(), 1);
    EXPECT_EQ(xg->Uses().begin()->target, use);
    // The entry in the definition's Uses list is indexed by the use's serial number.
    EXPECT_EQ(xg->Uses().begin()->index, use->Serial());

    // A resolved use is left alone.
    SymTabResolve(use);
    EXPECT_EQ(xg->Uses().Count(), 1);

    // Unqualified, X is ambiguous; Y is not.
    DovNamedObjUse* bare = Use(program, {"X"});
    bare->SetCategory(NC_DATA_NAME);
    SymTabResolve(bare);
    EXPECT_EQ(DovDefForNamedObjUse(bare), nullptr);
    // A failed resolution sets the category back to NC_UNKNOWN even though it was NC_DATA_NAME
    // before.
    EXPECT_EQ(bare->Category(), NC_UNKNOWN);
    DovNamedObjUse* y = Use(program, {"Y", "G", "S"});
    SymTabResolve(y);
    EXPECT_EQ(DovDefForNamedObjUse(y), FindDef(program, "Y OF G OF S"));

    // A qualifier that declares nothing, or one the name is not under.
    DovNamedObjUse* unknown = Use(program, {"X", "NOWHERE"});
    SymTabResolve(unknown);
    EXPECT_EQ(DovDefForNamedObjUse(unknown), nullptr);
    DovNamedObjUse* wrong = Use(program, {"Y", "H"});
    SymTabResolve(wrong);
    EXPECT_EQ(DovDefForNamedObjUse(wrong), nullptr);
    delete program;
}

// Two X items under the same G: the qualifier keeps both, so the use stays unlinked, and the test
// expects that to happen silently, with no message.
TEST(SymTabResolve, TwoUnderTheSameGroupStayUnresolved) {
    DovExpr* program = NewProgramWithData({DataRow(0, "R"), DataRow(1, "G"), DataRow(2, "X"), DataRow(2, "X")});
    DovNamedObjUse* use = Use(program, {"X", "G"});
    use->SetCategory(NC_DATA_NAME);
    MessageCapture capture;
    SymTabResolve(use);
    EXPECT_EQ(DovDefForNamedObjUse(use), nullptr);
    EXPECT_EQ(use->Link().target, nullptr);
    EXPECT_EQ(use->Category(), NC_UNKNOWN);
    EXPECT_TRUE(capture.Messages().empty());
    delete program;
}

TEST(SymTabResolve, TraceLines) {
    DovExpr* program = NewProgramWithData({DataRow(0, "R"), DataRow(1, "G"), DataRow(2, "X")});
    DovNamedObjUse* use = Use(program, {"X", "G"});
    // SymTabTrace runs the lambda and returns the trace text written at level 1.
    std::string out = vemlo_test::SymTabTrace(1, [&] { SymTabResolve(use); });
    // The trace shows the use as written and then the matching definition in full.
    EXPECT_NE(out.find("*SymTabResolve: qe=X OF G\n"), std::string::npos) << out;
    EXPECT_NE(out.find("??Def: X OF G OF R\n"), std::string::npos) << out;
    EXPECT_NE(out.find("==Def: X OF G OF R\n"), std::string::npos) << out;
    DovExpr* x = FindDef(program, "X OF G OF R");
    // The returned name is deleted inside the lambda, so only the trace is kept.
    out = vemlo_test::SymTabTrace(1, [&] { delete DovShortestUniqueQualNameExpr(x); });
    EXPECT_NE(out.find("$$ShrtstUniqName for 'X OF G OF R' at "), std::string::npos) << out;
    EXPECT_NE(out.find(" is 'X' not_unique=0\n"), std::string::npos) << out;
    delete program;
}

TEST(DovRestrictDefs, KeepsTheOrderAndDropsWhatIsNoDefinition) {
    // Records G, H and K each hold an X; G also holds Y.
    DovExpr* program = NewProgramWithData({DataRow(0, "G"), DataRow(1, "X"), DataRow(1, "Y"), DataRow(0, "H"),
                                           DataRow(1, "X"), DataRow(0, "K"), DataRow(1, "X")});
    DovSymTabElt* x = SymTabFind(TableOf(program), "X");
    DovSymTabElt* g = SymTabFind(TableOf(program), "G");
    // A copy of X's references, which here are its three definitions.
    DovLinkList defs = x->References();
    // A name use linked to G's element is no definition, so DovRestrictDefs must report it and
    // drop it from the list.
    DovNameUse stray{DovLink(g)};
    defs.Append(DovLink(&stray));
    MessageCapture capture;
    // Keeps only those definitions of X that lie under one of the given qualifier definitions.
    DovRestrictDefs(defs, g->Definitions());
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].code, MSG_TERMINAL);
    EXPECT_EQ(capture.Messages()[0].text, "DovRestrictDefs: e1def expecting NAMED_OBJ_DEF");
    ASSERT_EQ(defs.Count(), 1);
    EXPECT_EQ(defs.begin()->target, FindDef(program, "X OF G"));

    // Every declaration of a qualifier's name counts.
    defs = x->References();
    std::vector<DovNamedObjDef*> quals = g->Definitions();
    for (DovNamedObjDef* d : SymTabFind(TableOf(program), "K")->Definitions()) quals.push_back(d);
    DovRestrictDefs(defs, quals);
    ASSERT_EQ(defs.Count(), 2);
    EXPECT_EQ(defs.begin()->target, FindDef(program, "X OF G"));
    EXPECT_EQ(defs.Nth(1).target, FindDef(program, "X OF K"));
    delete program;
}

TEST(DovRename, UndoOfAnAmbiguousNameRestoresTheOldName) {
    // X and Y are siblings under G, so renaming Y to X would leave two X items that no qualifier
    // separates.
    DovExpr* program = NewProgramWithData({DataRow(0, "R"), DataRow(1, "G"), DataRow(2, "X"), DataRow(2, "Y")});
    DovExpr* table = TableOf(program);
    DovNamedObjDef* y = FindDef(program, "Y OF G OF R");
    DovNamedObjUse* use = Use(program, {"Y"});
    SymTabResolve(use);
    ASSERT_EQ(DovDefForNamedObjUse(use), y);
    // With undo set, the failing rename returns 1 and everything is put back: spelling, element,
    // category, the single reference on X and the linked use.
    EXPECT_EQ(DovRenameDefAndAllUses(y, "X", 1), 1);
    EXPECT_EQ(Str(y->Image()), "Y");
    EXPECT_EQ(y->Element(), SymTabFind(table, "Y"));
    EXPECT_EQ(y->Element()->Category(), NC_DATA_NAME);
    EXPECT_EQ(SymTabFind(table, "X")->References().Count(), 1);
    EXPECT_EQ(Spelled(use), "Y");
    EXPECT_EQ(DovDefForNamedObjUse(use), y);
    delete program;
}

TEST(DovRename, UndoRecreatesTheDroppedElement) {
    // Renaming to Z and back drops Y's element and then enters it again; the failed rename to X
    // below drops it once more, and undo must create it anew.
    DovExpr* program = NewProgramWithData({DataRow(0, "R"), DataRow(1, "X"), DataRow(1, "Y")});
    DovExpr* table = TableOf(program);
    DovNamedObjDef* y = FindDef(program, "Y OF R");
    int before = table->NumArgs();
    DovRenameDef(y, "Z");
    EXPECT_EQ(SymTabFind(table, "Y"), nullptr);
    // Y's element left the table and Z's came in, so the count is unchanged.
    EXPECT_EQ(table->NumArgs(), before);
    DovRenameDef(y, "Y");
    EXPECT_EQ(DovRenameDefAndAllUses(y, "X", 1), 1);
    EXPECT_EQ(Str(y->Image()), "Y");
    ASSERT_NE(SymTabFind(table, "Y"), nullptr);
    EXPECT_EQ(SymTabFind(table, "Y")->References().Count(), 1);
    delete program;
}

TEST(DovRename, ASuccessfulRenameRespellsEveryUse) {
    DovExpr* program = NewProgramWithData(
        {DataRow(0, "R"), DataRow(1, "G1"), DataRow(2, "X"), DataRow(1, "G2"), DataRow(2, "Y")});
    DovNamedObjDef* x = FindDef(program, "X OF G1 OF R");
    DovNamedObjDef* y = FindDef(program, "Y OF G2 OF R");
    std::vector<DovNamedObjUse*> xs{Use(program, {"X"}), Use(program, {"X", "R"})};
    DovNamedObjUse* ys = Use(program, {"Y"});
    for (DovNamedObjUse* u : xs) SymTabResolve(u);
    SymTabResolve(ys);
    // The hook is a plain function pointer, so the lambda cannot capture; a static local is how it
    // reports the changed node.
    static DovExpr* changed = nullptr;
    DovTreeChangeHook = [](int kind, DovExpr* node, DovExpr*, int, const VString&) {
        if (kind == DOV_CHANGE_DONE && node->Oper() == NAMED_OBJ_DEF) changed = node;
    };
    MessageCapture capture;
    EXPECT_EQ(DovRenameDefAndAllUses(y, "X", 1), 0);
    // The hook is cleared at once so that later tree edits do not call it.
    DovTreeChangeHook = nullptr;
    EXPECT_EQ(changed, y);
    EXPECT_TRUE(capture.Messages().empty()) << capture.Joined();
    EXPECT_EQ(Str(y->Image()), "X");
    // The old spelling of the use was the last reference to Y.
    EXPECT_TRUE(SymTabFind(TableOf(program), "Y")->References().IsEmpty());
    // Even the use "X OF R" of the untouched X is re-spelled to its shortest unique name.
    for (DovNamedObjUse* u : xs) {
        EXPECT_EQ(Spelled(u), "X OF G1");
        EXPECT_EQ(DovDefForNamedObjUse(u), x);
    }
    EXPECT_EQ(Spelled(ys), "X OF G2");
    EXPECT_EQ(DovDefForNamedObjUse(ys), y);
    // The re-spelled names are linked like any other: resolving a copy of
    // one finds the same definition.
    DovNamedObjUse* again = DovMakeNamedObjUse(ys->Args(0)->Copy(), NC_DATA_NAME, 0);
    SymTabResolve(again);
    EXPECT_EQ(DovDefForNamedObjUse(again), y);
    delete again;
    // Every link of the edited tree still points into it, both ways.
    DovTokenList msgs;
    // DovCheckTree returns the number of problems and puts their text in msgs.
    EXPECT_EQ(DovCheckTree(program, &msgs), 0) << msgs;
    delete program;
}

// Renaming a group re-spells the uses of the items below it too.
TEST(DovRename, ItemsBelowARenamedGroupAreRespelled) {
    // Items X in group A of R1 and in group B of R2; renaming B to A makes both groups A, so only
    // the records separate the two X items.
    DovExpr* program = NewProgramWithData({DataRow(0, "R1"), DataRow(1, "A"), DataRow(2, "X")});
    AddData(program, {DataRow(0, "R2"), DataRow(1, "B"), DataRow(2, "X")});
    DovNamedObjUse* xa = Use(program, {"X", "A"});
    DovNamedObjUse* xb = Use(program, {"X", "B"});
    SymTabResolve(xa);
    SymTabResolve(xb);
    ASSERT_NE(DovDefForNamedObjUse(xa), nullptr);
    ASSERT_NE(DovDefForNamedObjUse(xb), nullptr);
    // Both uses change, though only group B was renamed.
    EXPECT_EQ(DovRenameDefAndAllUses(FindDef(program, "B OF R2"), "A", 1), 0);
    EXPECT_EQ(Spelled(xa), "X OF R1");
    EXPECT_EQ(Spelled(xb), "X OF R2");
    EXPECT_EQ(DovDefForNamedObjUse(xb), FindDef(program, "X OF A OF R2"));
    DovTokenList msgs;
    EXPECT_EQ(DovCheckTree(program, &msgs), 0) << msgs;
    delete program;
}

TEST(DovRename, WithoutUndoAnAmbiguousNameIsReported) {
    DovExpr* program = NewProgramWithData({DataRow(0, "R"), DataRow(1, "X"), DataRow(1, "Y")});
    DovNamedObjDef* y = FindDef(program, "Y OF R");
    MessageCapture capture;
    // Without undo the rename still returns 0 and keeps the new, ambiguous name.
    EXPECT_EQ(DovRenameDefAndAllUses(y, "X", 0), 0);
    EXPECT_EQ(Str(y->Image()), "X");
    ASSERT_EQ(capture.Messages().size(), 2u);  // once for each X
    EXPECT_EQ(capture.Messages()[0].code, MSG_SEVERE);
    EXPECT_EQ(capture.Messages()[0].text,
              "DovRenameDefUsesWalker: cannot create a unique name for this definition. Strange.");
    delete program;
}

TEST(DovRename, RenameDefLeavesTheUsesOnTheOldElement) {
    DovExpr* program = NewProgramWithData({DataRow(0, "R"), DataRow(1, "X")});
    DovNamedObjDef* x = FindDef(program, "X OF R");
    DovNamedObjUse* use = Use(program, {"X"});
    SymTabResolve(use);
    // A category set on the definition, to show that the new element takes it over.
    x->SetCategory(NC_CONSTANT_NAME);
    std::string out = vemlo_test::SymTabTrace(1, [&] { DovRenameDef(x, "Z"); });
    // rfind from position 0 tests that the trace begins with this text.
    EXPECT_EQ(out.rfind("**RenameDef: 'X OF R' at ", 0), 0u) << out;
    EXPECT_NE(out.find(" to 'Z'\n"), std::string::npos) << out;
    DovSymTabElt* z = SymTabFind(TableOf(program), "Z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(x->Element(), z);
    EXPECT_EQ(z->Category(), NC_CONSTANT_NAME);
    // DovRenameDef moves only the definition: the use keeps its old spelling and its link.
    EXPECT_EQ(Spelled(use), "X");
    EXPECT_EQ(DovDefForNamedObjUse(use), x);
    // DovRenameDefUses spells the use anew.
    DovRenameDefUses(x);
    EXPECT_EQ(Spelled(use), "Z");
    delete program;
}

// A definition without an element is entered in the table around it, never
// in the file's table when its own program has none.
TEST(DovRename, ADefinitionWithoutAnElementGoesToTheTableAroundIt) {
    // The file node lives on the stack with its own table; its program list holds one program with
    // a table and one without.
    DovExprOper file(COBOL_FILE);
    file.SetArg(kDovFileSymbolTableArg, new DovExprOper(SYMBOL_TABLE_ELT_LIST), -1, 0);
    DovExpr* fileTable = file.Args(kDovFileSymbolTableArg);
    DovExpr* program = NewProgram();
    auto* tableless = new DovExprOper(COBOL_PROGRAM);
    file.SetArg(0, new DovExprOper(COBOL_PROGRAM_LIST, program, tableless), -1, 0);

    // A definition made with an empty link has no element until it is renamed.
    auto* def = new DovNamedObjDef(NC_DATA_NAME, DovLink(), DovLinkList());
    program->SetArg(3, def, -1, 0);
    // The name goes into the nearest table above the definition, the program's.
    DovRenameDef(def, "N");
    EXPECT_EQ(def->Element(), SymTabFind(TableOf(program), "N"));
    EXPECT_EQ(fileTable->NumArgs(), 0);

    auto* stray = new DovNamedObjDef(NC_DATA_NAME, DovLink(), DovLinkList());
    tableless->SetArg(3, stray, -1, 0);
    MessageCapture capture;
    // Under the tableless program the service reports the name and leaves the definition without
    // an element rather than using the file's table.
    DovRenameDef(stray, "M");
    EXPECT_EQ(capture.Joined(), "DovRenameDef: no symbol table for name 'M'");
    EXPECT_EQ(stray->Element(), nullptr);
    EXPECT_EQ(fileTable->NumArgs(), 0);
}

TEST(NameUseBuilders, Shapes) {
    DovExpr* program = NewProgram();
    DovSymTabElt* elt = SymTabFindOrAdd(TableOf(program), "A");
    DovTokenList tokens;
    DovToken* word = vemlo_test::Word("A", 3, 7);
    tokens.AppendToken(word);
    DovNamedObjUse* use = DovMakeNamedObjUseForElt(elt, NC_CONSTANT_NAME, &tokens);
    EXPECT_TRUE(tokens.IsEmpty());
    EXPECT_EQ(use->Category(), NC_CONSTANT_NAME);
    // The use carries the element's name but is not resolved to any definition.
    EXPECT_EQ(use->Link().target, nullptr);
    EXPECT_EQ(use->Setting(), 0);
    DovExpr* list = use->Args(0);
    ASSERT_EQ(list->Oper(), OF_IN_LIST);
    ASSERT_EQ(list->NumArgs(), 1);
    EXPECT_EQ(vemlo_test::Images(list->Args(0)->Tokens()), "A");
    EXPECT_EQ(elt->References().Count(), 1);
    EXPECT_EQ(DovSrcPosnBeg(use).Line(), 3u);
    delete use;
    // The reference came from the name inside the use, and deleting the use removes it.
    EXPECT_TRUE(elt->References().IsEmpty());

    // The third argument of DovMakeNamedObjUse is the setting.
    use = DovMakeNamedObjUse(QualList(program, {"A", "B"}), NC_PROC_NAME, 1);
    EXPECT_EQ(use->Setting(), 1);
    EXPECT_EQ(use->Category(), NC_PROC_NAME);
    EXPECT_EQ(Spelled(use), "A OF B");
    delete use;

    // A data-name use enters a new name in the program's table.
    auto* stmt = new DovExprOper(STMT_MOVE);
    // The statement is placed in the program so that DovMakeDataNameUse can find the program's
    // table from it.
    program->SetArg(3, stmt, -1, 0);
    use = DovMakeDataNameUse("NEW-NAME", stmt);
    DovSymTabElt* added = SymTabFind(TableOf(program), "NEW-NAME");
    ASSERT_NE(added, nullptr);
    // The new element has no category of its own; only the use is a data name.
    EXPECT_EQ(added->Category(), NC_UNKNOWN);
    EXPECT_EQ(use->Category(), NC_DATA_NAME);
    EXPECT_EQ(Spelled(use), "NEW-NAME");
    delete use;

    // Outside every program there is no table: reported, and the use is
    // still well formed.
    MessageCapture capture;
    // Null context gives no table: a message, yet a use with one name.
    use = DovMakeDataNameUse("LOST", nullptr);
    EXPECT_EQ(capture.Joined(), "DovMakeDataNameUse: no symbol table for name 'LOST'");
    EXPECT_EQ(use->Args(0)->NumArgs(), 1);
    delete use;
    // A node that is no element gets no link.
    use = DovMakeNamedObjUseForElt(stmt, NC_DATA_NAME, nullptr);
    EXPECT_EQ(use->Args(0)->Args(0)->Link().target, nullptr);
    delete use;
    delete program;
}

// Nodes of the wrong kind are reported as terminal errors (the test hook
// returns, so each service must also come back with a harmless result).
TEST(QualNameServices, WrongNodesAreTerminalErrors) {
    DovCharString notDef("A");
    DovExprOper notUse(STMT_MOVE);
    // Each case holds the expected message, a captureless lambda that calls one service, and the
    // wrong node to pass it; null counts as wrong too.
    struct Case {
        const char* text;
        void (*call)(DovExpr*);
        DovExpr* node;
    };
    const Case cases[] = {
        {"DovQualNameStr: bad operation", [](DovExpr* n) { DovQualNameStr(n); }, &notUse},
        {"DovQualNameStr: bad operation", [](DovExpr* n) { DovQualNameStr(n, '.'); }, nullptr},
        {"DovNameUseForDef: bad def node", [](DovExpr* n) { delete DovNameUseForDef(n); }, &notDef},
        {"DovNamedObjDeclForDef: expecting NAMED_OBJ_DEF",
         [](DovExpr* n) { EXPECT_EQ(DovNamedObjDeclForDef(n), nullptr); }, &notDef},
        {"DovFullQualNameExpr: bad def node", [](DovExpr* n) { EXPECT_EQ(Str(DovFullQualNameStr(n)), ""); },
         &notDef},
        {"DovShortestUniqueQualNameExpr: bad def node",
         [](DovExpr* n) {
             // When the node is no definition the flag is set to 1, as for an ambiguous name.
             int flag = 0;
             delete DovShortestUniqueQualNameExpr(n, flag);
             EXPECT_EQ(flag, 1);
         },
         &notDef},
        {"DovShortestUniqueQualNameExpr: bad def node", [](DovExpr* n) { delete DovShortestUniqueQualNameExpr(n); },
         nullptr},
        {"DovDefForNamedObjUse: bad use node", [](DovExpr* n) { EXPECT_EQ(DovDefForNamedObjUse(n), nullptr); },
         &notDef},
        {"DovRenameDef: bad def node", [](DovExpr* n) { DovRenameDef(n, "B"); }, &notDef},
        {"DovRenameDefAndAllUses: bad def node",
         [](DovExpr* n) { EXPECT_EQ(DovRenameDefAndAllUses(n, "B", 1), 1); }, &notUse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MessageCapture capture;
        c.call(c.node);
        // Exactly one terminal message per wrong call.
        ASSERT_EQ(capture.Messages().size(), 1u) << capture.Joined();
        EXPECT_EQ(capture.Messages()[0].code, MSG_TERMINAL);
        EXPECT_EQ(capture.Messages()[0].text, c.text);
    }

    // A definition without an element has no homonyms to compare with.
    DovNamedObjDef lonely(NC_DATA_NAME, DovLink(), DovLinkList());
    MessageCapture capture;
    int flag = 0;
    // The definition lives on the stack and has no element, so there is no list of definitions to
    // compare against.
    delete DovShortestUniqueQualNameExpr(&lonely, flag);
    EXPECT_EQ(capture.Joined(), "DovShortestUniqueQualNameExpr: defs empty");
    EXPECT_EQ(flag, 1);

    // A use linked to a node that is no definition.
    DovExpr* program = NewProgram();
    DovNamedObjUse* use = DovMakeNamedObjUse(QualList(program, {"A"}), NC_DATA_NAME, 0);
    // The link points at a table element, not a definition, so the lookup reports a bad def node.
    use->Link() = DovLink(SymTabFind(TableOf(program), "A"));
    capture.Clear();
    EXPECT_EQ(DovDefForNamedObjUse(use), nullptr);
    EXPECT_EQ(capture.Joined(), "DovDefForNamedObjUse: bad def node");
    // The link is cleared again, leaving the use unlinked as it was made, before it is deleted.
    use->Link() = DovLink();
    // Services that take any node do nothing with a wrong one.
    capture.Clear();
    // Resolve, re-spell and the walker accept any node and quietly pass over ones they do not
    // handle.
    SymTabResolve(&notUse);
    SymTabResolve(nullptr);
    DovRenameDefUses(&notDef);
    // For a node that is no use the walker asks to go on into the children.
    EXPECT_EQ(DovRenameDefUsesWalker(&notDef, nullptr), DOV_WALK_DESCEND);
    EXPECT_TRUE(capture.Messages().empty());
    delete use;
    delete program;
}

}  // namespace
