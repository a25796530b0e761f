/*
 * Checks DovLinkList and the named nodes that hold links to one another. A name use or definition
 * links to a symbol-table element, and a named-object use links to its definition. Each target
 * keeps a list of back links in creation order, and copying or deleting either side must update
 * the other. Removal is compared step by step with a plain vector, and bulk-made nodes are checked
 * through the live-mark lookups. Further tests cover renaming through SetImage, which finds or
 * adds an element in the enclosing program's sorted table, the dump lines, and DovIsFileLevelDef.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tree/tree_fixture.h"
#include "tree/tree.h"

namespace {

using vemlo_test::MessageCapture;
using vemlo_test::NewProgram;
using vemlo_test::TableOf;

// Projects a list to its targets in order, so order and duplicates can be compared with a vector.
std::vector<DovExpr*> Targets(const DovLinkList& list) {
    std::vector<DovExpr*> out;
    for (const DovLink& l : list) out.push_back(l.target);
    return out;
}

// Text form: each link is written as "=" index ":" and the list ends with "&". Index -1 appears as
// 4294967295 and reads back as -1. Targets are not written, so the read list has null targets and
// GetTic returns 0.
TEST(DovLinkList, TicFormRoundTrip) {
    DovLinkList list;
    list.Append(DovLink(nullptr, 3));
    list.Append(DovLink());
    std::ostringstream os;
    list.PutTic(os);
    EXPECT_EQ(os.str(), "=3:=4294967295:&");

    std::istringstream is(os.str());
    DovLinkList back;
    VString message;
    ASSERT_EQ(back.GetTic(is, message), 0);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Nth(0).index, 3);
    EXPECT_EQ(back.Nth(1).index, -1);
    EXPECT_EQ(back.Nth(0).target, nullptr);

    // Failed reads return a code character: '<' with a message for a missing finisher, even on
    // empty input, and ';' for a malformed entry, whose message is not checked.
    struct Bad {
        const char* text;
        char result;
        const char* message;
    } bad[] = {
        {"=3:#", '<', "DovLinkList::GetTic: bad list finisher"},
        {"", '<', "DovLinkList::GetTic: bad list finisher"},
        {"=3x", ';', nullptr},
    };
    for (const Bad& b : bad) {
        std::istringstream in(b.text);
        DovLinkList l;
        VString msg;
        EXPECT_EQ(l.GetTic(in, msg), b.result) << b.text;
        if (b.message) {
            EXPECT_STREQ(msg.CStr(), b.message);
        }
    }
}

TEST(DovLinkList, NthAndRemove) {
    DovNullNode a;
    DovNullNode b;
    DovLinkList list;
    list.Append(DovLink(&a));
    list.Append(DovLink(&b));
    list.Append(DovLink(&a));
    // Nth past the end gives a link with a null target and index -1, not a failure.
    EXPECT_EQ(list.Nth(3).target, nullptr);
    EXPECT_EQ(list.Nth(3).index, -1);
    // Remove takes every link to the target: both links to a go, and b is left.
    list.Remove(&a);
    EXPECT_EQ(Targets(list), std::vector<DovExpr*>{&b});
    std::ostringstream os;
    os << DovLinkList();
    EXPECT_EQ(os.str(), "[]");
}

// Removals against a plain vector, in the shapes that matter: from the
// front in order (a tree being deleted), from the back, either of them
// behind a link that stays at its end (a use outside the deleted tree), at
// random; with
// targets that repeat, also ones made to repeat after a run of removals
// has found the list's targets distinct.
TEST(DovLinkList, RemovalKeepsTheOrderAndTakesEveryMatch) {
    // A fixed vector of 300 nodes gives stable, distinct target addresses; it is never resized
    // while lists point into it.
    std::vector<DovNullNode> nodes(300);
    struct Case {
        const char* what;
        int length;
        int distinct_targets;  // links name targets 0..distinct_targets-1 in turn
        int pick;  // 0: front in order, 1: back, 2: random, 3: second, 4: last but one
    } cases[] = {
        {"empty", 0, 1, 0},        {"one", 1, 1, 0},          {"front", 200, 300, 0},
        {"back", 200, 300, 1},     {"random", 200, 300, 2},   {"repeats front", 200, 7, 0},
        {"repeats random", 200, 7, 2}, {"below the check", 16, 300, 0}, {"at the check", 17, 300, 2},
        {"front behind one", 200, 300, 3}, {"back before one", 200, 300, 4}, {"repeats back before one", 200, 7, 4},
    };
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        DovLinkList list;
        std::vector<DovExpr*> model;
        for (int i = 0; i < c.length; ++i) {
            // Link i names node i modulo distinct_targets, so fewer distinct targets means
            // repeats, for example 7 targets over 200 links.
            list.Append(DovLink(&nodes[static_cast<std::size_t>(i % c.distinct_targets)], i));
            model.push_back(&nodes[static_cast<std::size_t>(i % c.distinct_targets)]);
        }
        for (int step = 0; !model.empty(); ++step) {
            const std::size_t last = model.size() - 1;
            // With pick 3 on a list of one, min(1, 0) chooses index 0, and with pick 4 a
            // one-element list also falls back to 0.
            std::size_t at = c.pick == 0   ? 0
                             : c.pick == 1 ? last
                             : c.pick == 3 ? std::min<std::size_t>(1, last)
                             : c.pick == 4 ? (last > 0 ? last - 1 : 0)
                                           : rng() % model.size();
            DovExpr* gone = model[at];
            list.Remove(gone);
            // The model erases every equal entry, matching Remove's rule of taking all matches.
            model.erase(std::remove(model.begin(), model.end(), gone), model.end());
            ASSERT_EQ(Targets(list), model) << c.what << " step " << step;
            ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
            if ((step == 20 || step == 25) && model.size() > 2) {
                // A target changed after the check, through Nth or an
                // iterator: the node now stands twice, and both go.
                DovExpr* twice = model[0];
                // Step 20 changes the second link through Nth's reference, and step 25 changes the
                // last link through an iterator; the model mirrors each change.
                if (step == 20) {
                    list.Nth(1).target = twice;
                    model[1] = twice;
                } else {
                    (list.end() - 1)->target = twice;
                    model.back() = twice;
                }
                list.Remove(twice);
                model.erase(std::remove(model.begin(), model.end(), twice), model.end());
                ASSERT_EQ(Targets(list), model) << c.what << " after the change";
            }
            if (step == 30 && !model.empty()) {
                // A copy is the same list and goes its own way.
                DovLinkList copy = list;
                ASSERT_EQ(Targets(copy), model);
                DovExpr* first = model[0];
                copy.Append(DovLink(first));
                copy.Remove(first);
                ASSERT_EQ(Targets(list), model);
                list = copy;
                model.erase(std::remove(model.begin(), model.end(), first), model.end());
                ASSERT_EQ(Targets(list), model) << c.what << " after the copy";
            }
        }
        EXPECT_TRUE(list.IsEmpty());
        // Removing from an empty list is harmless and leaves it empty.
        list.Remove(&nodes[0]);
        EXPECT_TRUE(list.IsEmpty());
    }
}

// Uses deleted in the order they were made, as a tree is deleted: the
// element's references keep the order of the others throughout.
TEST(NamedNodes, DeletingUsesInOrderKeepsTheReferencesInOrder) {
    // The element starts with no references; each new use appends itself to References in creation
    // order.
    DovSymTabElt elt("HOT", NC_DATA_NAME, DovLinkList());
    std::deque<DovNameUse*> uses;
    for (int i = 0; i < 100; ++i) uses.push_back(new DovNameUse(DovLink(&elt)));
    // One from the middle first, then the rest from the front.
    delete uses[50];
    uses.erase(uses.begin() + 50);
    // After each deletion from the front, the references must equal the remaining uses in the same
    // order; added makes sure only one extra use is made.
    for (bool added = false; !uses.empty();) {
        delete uses.front();
        uses.pop_front();
        ASSERT_EQ(Targets(elt.References()), std::vector<DovExpr*>(uses.begin(), uses.end()));
        // A new use in between goes to the end.
        if (uses.size() == 40 && !added) {
            uses.push_back(new DovNameUse(DovLink(&elt)));
            added = true;
        }
    }
}

// Marked nodes made and deleted in bulk, in the orders a parse and a tree's
// deletion give, in tables small and large (past 2^17 places the places
// follow the addresses).
TEST(LiveMarks, NodesMadeAndDeletedInBulk) {
    struct Case {
        const char* what;
        int count;
        int order;  // 0: deleted in the order made, 1: reversed, 2: shuffled
    } cases[] = {
        {"one", 1, 0},          {"small in order", 1000, 0},    {"small reversed", 1000, 1},
        {"small shuffled", 1000, 2}, {"large in order", 150000, 0}, {"large reversed", 150000, 1},
        {"large shuffled", 150000, 2},
    };
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        std::vector<DovExpr*> nodes;
        for (int i = 0; i < c.count; ++i)
            nodes.push_back(i % 5 == 0 ? static_cast<DovExpr*>(new DovNamedObjDef) : new DovNameUse);
        if (c.order == 1) std::reverse(nodes.begin(), nodes.end());
        if (c.order == 2) std::shuffle(nodes.begin(), nodes.end(), rng);
        // The first half goes; nothing is made meanwhile, so no address is
        // taken again.
        const std::size_t half = nodes.size() / 2;
        // The deleted addresses are kept only as values to ask the live lookup about.
        std::vector<const DovExpr*> gone(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(half));
        for (std::size_t i = 0; i < half; ++i) delete nodes[i];
        for (const DovExpr* n : gone) ASSERT_FALSE(DovIsLiveLinkedNode(n)) << c.what;
        nodes.erase(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(half));
        // New nodes among the old ones, then every node is asked.
        for (int i = 0; i < c.count / 2; ++i) nodes.push_back(new DovNameUse);
        for (DovExpr* n : nodes) {
            ASSERT_TRUE(DovIsLiveLinkedNode(n)) << c.what;
            // A definition is reported as live exactly when the node's operation is NAMED_OBJ_DEF.
            ASSERT_EQ(DovIsLiveDefinition(n), n->Oper() == NAMED_OBJ_DEF) << c.what;
        }
        for (DovExpr* n : nodes) delete n;
        // Once every node is deleted, none of the addresses reads as live.
        for (DovExpr* n : nodes) ASSERT_FALSE(DovIsLiveLinkedNode(n)) << c.what;
    }
}

TEST(NamedNodes, DeletingAnElementUnlinksDefinitionsAndUses) {
    auto* elt = new DovSymTabElt("ITEM", NC_DATA_NAME, DovLinkList());
    DovNamedObjDef def(NC_DATA_NAME, DovLink(elt), DovLinkList());
    DovNameUse use{DovLink(elt)};
    // The definition and the use both appear in the element's references in construction order,
    // and both take their image from the element's name.
    EXPECT_EQ(Targets(elt->References()), (std::vector<DovExpr*>{&def, &use}));
    EXPECT_STREQ(def.Image().CStr(), "ITEM");
    EXPECT_STREQ(use.Value().CStr(), "ITEM");
    // Deleting the element clears each link to a null target with index -1, so the images derived
    // from it become empty.
    delete elt;
    EXPECT_EQ(def.Link().target, nullptr);
    EXPECT_EQ(def.Link().index, -1);
    EXPECT_EQ(use.Link().target, nullptr);
    EXPECT_TRUE(def.Image().IsEmpty());
    EXPECT_TRUE(use.Image().IsEmpty());
}

TEST(NamedNodes, CopyingAUseAddsAReferenceAndDeletingItRemovesOnlyThatOne) {
    DovSymTabElt elt("X", NC_DATA_NAME, DovLinkList());
    DovNameUse use{DovLink(&elt)};
    // A copied use keeps the serial and registers itself as a further reference after the
    // original; deleting the copy removes only its own entry.
    DovExpr* copy = use.Copy();
    EXPECT_EQ(copy->Serial(), use.Serial());
    EXPECT_EQ(Targets(elt.References()), (std::vector<DovExpr*>{&use, copy}));
    delete copy;
    EXPECT_EQ(Targets(elt.References()), std::vector<DovExpr*>{&use});

    DovNamedObjDef def(NC_DATA_NAME, DovLink(&elt), DovLinkList());
    // A copied definition also references the element, for a count of 3, but starts with no uses
    // of its own.
    DovExpr* def_copy = def.Copy();
    EXPECT_EQ(elt.References().Count(), 3);
    EXPECT_TRUE(def_copy->Links().IsEmpty());
    delete def_copy;
    EXPECT_EQ(Targets(elt.References()), (std::vector<DovExpr*>{&use, &def}));

    // A copied element starts without references.
    DovExpr* elt_copy = elt.Copy();
    EXPECT_TRUE(elt_copy->Links().IsEmpty());
    EXPECT_STREQ(elt_copy->Image().CStr(), "X");
    delete elt_copy;
    EXPECT_EQ(use.Link().target, &elt);
}

TEST(NamedNodes, UsesOfNamedObjectsFollowTheirDefinition) {
    DovSymTabElt elt("REC", NC_DATA_NAME, DovLinkList());
    auto* def = new DovNamedObjDef(NC_DATA_NAME, DovLink(&elt), DovLinkList());
    // The named-object use takes the name use as its one argument and becomes its parent; its
    // definition stays null until SetDefinition appends it to the definition's Uses.
    auto* use = new DovNamedObjUse(new DovNameUse(DovLink(&elt)), NC_DATA_NAME, 5);
    EXPECT_EQ(use->NumArgs(), 1);
    EXPECT_EQ(use->Args(0)->Parent(), use);
    EXPECT_EQ(use->Definition(), nullptr);
    use->SetDefinition(def);
    EXPECT_EQ(Targets(def->Uses()), std::vector<DovExpr*>{use});

    // The copy links to the same definition, keeps setting 5, and copies the inner name use, which
    // adds a third reference to the element.
    DovExpr* copy = use->Copy();
    EXPECT_EQ(copy->Link().target, def);
    EXPECT_EQ(static_cast<DovNamedObjUse*>(copy)->Setting(), 5);
    EXPECT_EQ(Targets(def->Uses()), (std::vector<DovExpr*>{use, copy}));
    // The copy's name use is a second reference of the element.
    EXPECT_EQ(elt.References().Count(), 3);
    delete copy;
    EXPECT_EQ(Targets(def->Uses()), std::vector<DovExpr*>{use});
    EXPECT_EQ(elt.References().Count(), 2);

    // Deleting the definition clears the use's link, but the inner name use still references the
    // element until the use itself is deleted.
    delete def;
    EXPECT_EQ(use->Link().target, nullptr);
    EXPECT_EQ(Targets(elt.References()), std::vector<DovExpr*>{use->Args(0)});
    delete use;
    EXPECT_TRUE(elt.References().IsEmpty());
}

TEST(NamedNodes, SetImageRelinksByName) {
    DovExpr* prog = NewProgram();
    DovExpr* table = TableOf(prog);
    DovSymTabElt* a = SymTabFindOrAdd(table, "A");
    SymTabFindOrAdd(table, "C");
    auto* use = new DovNameUse(DovLink(a));
    // The use is placed under the program so that SetImage can find a symbol table; outside any
    // program it is refused, as a later test shows.
    prog->SetArg(2, new DovExprOper(EX_LIST, use));

    // "B" is not in the table, so a new element with category NC_UNKNOWN is inserted at index 1,
    // between A and C. The use's link moves there and A loses its reference.
    EXPECT_EQ(use->SetImage("B"), 0);
    ASSERT_EQ(table->NumArgs(), 3);
    EXPECT_STREQ(table->Args(1)->Image().CStr(), "B");
    EXPECT_EQ(static_cast<DovSymTabElt*>(table->Args(1))->Category(), NC_UNKNOWN);
    EXPECT_EQ(use->Link().target, table->Args(1));
    EXPECT_EQ(Targets(table->Args(1)->Links()), std::vector<DovExpr*>{use});
    EXPECT_TRUE(a->References().IsEmpty());

    // An existing name is reused.
    auto* def = DovMakeNamedObjDef("C", NC_DATA_NAME, false, prog);
    prog->ArgSlots(2)->arg->AddArg(def);
    EXPECT_EQ(def->SetImage("A"), 0);
    EXPECT_EQ(table->NumArgs(), 3);
    EXPECT_EQ(def->Link().target, a);
    EXPECT_TRUE(table->Args(2)->Links().IsEmpty());
    delete prog;
}

TEST(NamedNodes, SetImageOutsideAnyProgramIsRefused) {
    MessageCapture cap;
    DovSymTabElt elt("A", NC_DATA_NAME, DovLinkList());
    DovNameUse use{DovLink(&elt)};
    VString error;
    // With no program above the use, SetImage returns '!', sets the error text, keeps the old link
    // and reports one severe message.
    EXPECT_EQ(use.SetImage("B", &error), '!');
    EXPECT_STREQ(error.CStr(), "no symbol table to enter name 'B' in");
    EXPECT_EQ(use.Link().target, &elt);
    ASSERT_EQ(cap.Messages().size(), 1u);
    EXPECT_EQ(cap.Messages()[0].code, MSG_SEVERE);
}

TEST(NamedNodes, RenamingAnElementKeepsTheTableSorted) {
    MessageCapture cap;
    DovExpr* prog = NewProgram();
    DovExpr* table = TableOf(prog);
    for (const char* n : {"B", "D", "F"}) SymTabFindOrAdd(table, n);
    DovSymTabElt* b = SymTabFind(table, "B");
    // Renaming B to E moves the element to keep the order D, E, F, and a lookup by the new name
    // finds the same object.
    EXPECT_EQ(b->SetImage("E"), 0);
    std::vector<std::string> names;
    for (int i = 0; i < table->NumArgs(); ++i) names.push_back(table->Args(i)->Image().CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"D", "E", "F"}));
    EXPECT_EQ(SymTabFind(table, "E"), b);

    VString error;
    // A rename to a name already in the table is refused with '!', the old name stays, and one
    // message is reported.
    EXPECT_EQ(b->SetImage("F", &error), '!');
    EXPECT_STREQ(b->Name().CStr(), "E");
    EXPECT_EQ(cap.Messages().size(), 1u);
    delete prog;
}

TEST(NamedNodes, DumpLines) {
    int saved = DovDumpVerbosity;
    DovDumpVerbosity = 1;
    DovSymTabElt elt("ITEM", NC_DATA_NAME, DovLinkList());
    DovNamedObjDef def(NC_CONSTANT_NAME, DovLink(&elt), DovLinkList());
    DovNamedObjUse use(nullptr, NC_DATA_NAME, 0);
    // Worked example for the cut below: the first line has 36 characters and the second has 41, so
    // a search from offset 60 finds the third line's "cat=data-name\n"; adding its 14 characters
    // keeps exactly three lines. The use has a null argument, so its image is empty and two spaces
    // appear.
    std::ostringstream os;
    elt.Print(os);
    def.Print(os);
    use.Print(os);
    // (The use's argument lines follow, in the operator nodes' form.)
    EXPECT_EQ(os.str().substr(0, os.str().find("cat=data-name\n", 60) + 14),
              "SYMBOL_TABLE_ELT ITEM cat=data-name\n"
              "NAMED_OBJ_DEF img=ITEM cat=constant-name\n"
              "NAMED_OBJ_USE  cat=data-name\n");
    std::ostringstream detailed;
    DovDumpVerbosity = 2;
    DovNameUse unlinked;
    unlinked.Print(detailed);
    EXPECT_EQ(detailed.str().substr(0, 29), "NAME_USE img= ste=Link(#none)");
    // A target by its serial number, never by its address.
    DovNameUse linked{DovLink(&elt)};
    // At verbosity 2, the link field shows the target's serial, or "#none" when unlinked.
    std::ostringstream numbered;
    linked.Print(numbered);
    const std::string link = "NAME_USE img=ITEM ste=Link(#" + std::to_string(elt.Serial()) + ")";
    EXPECT_EQ(numbered.str().substr(0, link.size()), link);
    DovDumpVerbosity = saved;
}

TEST(NamedNodes, LinkOperationsByClass) {
    DovSymTabElt elt;
    DovNameUse use;
    DovNamedObjDef def;
    DovNamedObjUse obj;
    // Link layout per class: an element has no links and one list, References; a name use has one
    // link and no lists; a definition has a link plus its Uses list; a named-object use has a
    // Definition link, one argument, and is the only one of the four that is not terminal.
    EXPECT_EQ(elt.NumLinks(), 0);
    EXPECT_EQ(elt.NumLinkLists(), 1);
    EXPECT_STREQ(elt.LinkListName(0), "References");
    EXPECT_STREQ(use.LinkName(0), "Symbol Table Element");
    EXPECT_EQ(use.NumLinkLists(), 0);
    EXPECT_STREQ(def.LinkName(0), "Symbol Table Element");
    EXPECT_STREQ(def.LinkListName(0), "Uses");
    EXPECT_STREQ(obj.LinkName(0), "Definition");
    EXPECT_EQ(obj.NumLinkLists(), 0);
    EXPECT_EQ(obj.NumArgs(), 1);
    EXPECT_EQ(elt.IsTerminal() + use.IsTerminal() + def.IsTerminal(), 3);
    EXPECT_EQ(obj.IsTerminal(), 0);
}

// Random links between elements, definitions and uses, deleted in random
// order: every list must stay in step (the sanitizer build catches stale
// pointers).
TEST(NamedNodes, RandomLinkingAndDeletionStaysConsistent) {
    // Each round makes 4 elements and then 12 random actions: definitions, name uses, named-object
    // uses (only once a definition exists) and copies of any node but an element. The nodes are
    // then deleted in shuffled order.
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        std::vector<DovExpr*> nodes;
        std::vector<DovSymTabElt*> elts;
        std::vector<DovNamedObjDef*> defs;
        for (int i = 0; i < 4; ++i) {
            elts.push_back(new DovSymTabElt(DovFormat("N%d", i), NC_DATA_NAME, DovLinkList()));
            nodes.push_back(elts.back());
        }
        for (int i = 0; i < 12; ++i) {
            DovSymTabElt* e = elts[rng() % elts.size()];
            switch (rng() % 4) {
                case 0:
                    defs.push_back(new DovNamedObjDef(NC_DATA_NAME, DovLink(e), DovLinkList()));
                    nodes.push_back(defs.back());
                    break;
                case 1:
                    nodes.push_back(new DovNameUse(DovLink(e)));
                    break;
                case 2:
                    if (!defs.empty()) {
                        auto* u = new DovNamedObjUse(new DovNameUse(DovLink(e)), NC_DATA_NAME, 0);
                        u->SetDefinition(defs[rng() % defs.size()]);
                        nodes.push_back(u);
                    }
                    break;
                default: {
                    DovExpr* n = nodes[rng() % nodes.size()];
                    if (n->Oper() != SYMBOL_TABLE_ELT) nodes.push_back(n->Copy());
                }
            }
        }
        std::shuffle(nodes.begin(), nodes.end(), rng);
        while (!nodes.empty()) {
            DovExpr* gone = nodes.back();
            nodes.pop_back();
            delete gone;
            // Every remaining link is answered by a back link.
            for (DovExpr* n : nodes) {
                // Every forward link must appear exactly once in its target's back list, and every
                // back link's owner must link to this node.
                for (int k = 0; k < n->NumLinks(); ++k) {
                    DovExpr* t = n->Link(k).target;
                    if (!t) continue;
                    auto back = Targets(t->Links());
                    ASSERT_EQ(std::count(back.begin(), back.end(), n), 1);
                }
                for (int k = 0; k < n->NumLinkLists(); ++k)
                    for (const DovLink& l : n->Links(k)) ASSERT_EQ(l.target->Link().target, n);
            }
        }
    }
}

TEST(DovIsFileLevelDef, WhereTheDefinitionStands) {
    // COBOL_FILE > FILE_EXTERNAL_DEFS: DECL_DD_LIST > DECL_DD > DECL_DD_ENTRY > def
    auto* file = new DovExprOper(COBOL_FILE);
    // Layout: the file's symbol table sits in kDovFileSymbolTableArg, file-level data entries in
    // argument 2, and the program list in argument 0.
    file->SetArg(kDovFileSymbolTableArg, new DovExprOper(SYMBOL_TABLE_ELT_LIST));
    DovNamedObjDef* ext = DovMakeNamedObjDef("EXT-ITEM", NC_DATA_NAME, false, file);
    auto* entry = new DovExprOper(DECL_DD_ENTRY);
    entry->SetArg(2, ext);
    file->SetArg(2, new DovExprOper(DECL_DD_LIST, new DovExprOper(DECL_DD, entry)));

    DovExpr* prog = NewProgram();
    // The program's definition sits under its data division, not at file level.
    file->SetArg(0, new DovExprOper(COBOL_PROGRAM_LIST, prog));
    DovNamedObjDef* ws = DovMakeNamedObjDef("WS-ITEM", NC_DATA_NAME, false, prog);
    auto* ws_entry = new DovExprOper(DECL_DD_ENTRY);
    ws_entry->SetArg(2, ws);
    auto* data = new DovExprOper(DIVISION_DATA);
    data->SetArg(4, new DovExprOper(DECL_DD_LIST, new DovExprOper(DECL_DD, ws_entry)));
    prog->SetArg(2, data);

    auto* ext_use = new DovNamedObjUse(new DovNameUse(DovLink(ext->Element())), NC_DATA_NAME, 0);
    ext_use->SetDefinition(ext);
    auto* ws_use = new DovNamedObjUse(nullptr, NC_DATA_NAME, 0);
    ws_use->SetDefinition(ws);

    // A use is judged by its definition: the external one is file level, the working-storage one
    // is not.
    EXPECT_EQ(DovIsFileLevelDef(ext), 1);
    EXPECT_EQ(DovIsFileLevelDef(ext_use), 1);
    EXPECT_EQ(DovIsFileLevelDef(ws_use), 0);
    EXPECT_EQ(DovIsFileLevelDef(ws), 0);
    // An element with a single definition among its references.
    EXPECT_EQ(DovIsFileLevelDef(ext->Element()), 1);
    // An element counts only while exactly one definition is among its references; a second
    // definition makes it 0 until that definition is deleted.
    auto* second = new DovNamedObjDef(NC_DATA_NAME, DovLink(ext->Element()), DovLinkList());
    EXPECT_EQ(DovIsFileLevelDef(ext->Element()), 0);
    delete second;
    // A null pointer, a null node and a definition with no place in a tree all give 0.
    EXPECT_EQ(DovIsFileLevelDef(nullptr), 0);
    DovNullNode null_node;
    EXPECT_EQ(DovIsFileLevelDef(&null_node), 0);
    // A detached definition has no place.
    DovNamedObjDef loose(NC_PARA_NAME, DovLink(), DovLinkList());
    EXPECT_EQ(DovIsFileLevelDef(&loose), 0);

    // The two uses stand outside the file's tree, so they are deleted on their own before it.
    delete ext_use;
    delete ws_use;
    delete file;
}

}  // namespace
