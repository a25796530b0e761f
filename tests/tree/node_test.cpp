/*
 * Unit tests for expression tree nodes: null leaves, character-string leaves and operator nodes
 * with argument slots. Each test builds small trees by hand, edits them through the slot calls
 * (SetArg, InsArg, AddArg, DelArg, DelArgSlot, SetOper, ReplThis, the sibling inserts) and checks
 * parent links, slot counts, slot order and code fields, and the reports collected by
 * MessageCapture. Children belong to their parent and are freed with it, so a test deletes only
 * roots and nodes it has detached. Two tests swap the global hooks DovMessageHook and
 * DovTreeChangeHook, and put them back or clear them before checking results, because every test
 * shares them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/tree/tree_fixture.h"
#include "tree/tree.h"

namespace {

using vemlo_test::MessageCapture;
using vemlo_test::Word;

// The first positional operation with exactly n argument slots.
DovOper PositionalWith(int n) {
    // Scans codes 1 through 1400 in ascending order, skipping list operations, so the same n
    // always yields the same operation.
    for (int c = 1; c <= 1400; ++c)
        if (!DovOperIsList(static_cast<DovOper>(c)) && DovOperArgCount(static_cast<DovOper>(c)) == n)
            return static_cast<DovOper>(c);
    // No positional operation has n slots. SlotCountFollowsTheSlots checks for this with ASSERT_NE
    // before using the result.
    return NULL_NODE;
}

// A fresh null node has no generated positions, zero length and flag, no parent and no tokens.
// Serials are handed out in construction order, so b, made right after a, gets a's serial plus
// one.
TEST(DovExpr, NewNodesAndSerialNumbers) {
    DovNullNode a;
    DovNullNode b;
    EXPECT_EQ(b.Serial(), a.Serial() + 1);
    EXPECT_FALSE(a.GenBeg().IsSet());
    EXPECT_FALSE(a.GenEnd().IsSet());
    EXPECT_EQ(a.PrintedLength(), 0);
    EXPECT_EQ(a.Flag(), 0);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_TRUE(a.Tokens().IsEmpty());
    EXPECT_EQ(a.IsNull(), 1);
    // Lines of any length: the printed length is kept whole.
    a.SetPrintedLength(100000);
    EXPECT_EQ(a.PrintedLength(), 100000);
    // Negative lengths are stored as given, not clamped to zero.
    a.SetPrintedLength(-100000);
    EXPECT_EQ(a.PrintedLength(), -100000);
}

TEST(DovExpr, CopyIsDeepAndKeepsSerial) {
    // Builds MOVE(A, LIST(B)), puts tokens on slot 0 and on the node itself, and sets order and
    // code on slot 1, so the copy can be checked for each of them.
    auto* move = new DovExprOper(STMT_MOVE, new DovCharString("A"), new DovExprOper(EX_LIST, new DovCharString("B")));
    DovToken* kw = Word("MOVE");
    move->ArgSlots(0)->tokens.AppendToken(kw);
    DovToken* tail = Word("X");
    move->Tokens().AppendToken(tail);
    move->ArgSlots(1)->order = 4;
    move->ArgSlots(1)->code = 9;
    // The copy keeps the serial but has no parent. Its children are new objects whose parent
    // pointers point into the copy, down to the nested list.
    DovExpr* copy = move->Copy();
    EXPECT_EQ(copy->Serial(), move->Serial());
    EXPECT_EQ(copy->Parent(), nullptr);
    ASSERT_EQ(copy->NumArgs(), 2);
    EXPECT_NE(copy->Args(0), move->Args(0));
    EXPECT_EQ(copy->Args(0)->Parent(), copy);
    EXPECT_EQ(copy->Args(1)->Args(0)->Parent(), copy->Args(1));
    EXPECT_EQ(copy->ArgSlots(1)->order, 4);
    EXPECT_EQ(copy->ArgSlots(1)->code, 9);
    EXPECT_FALSE(copy->ArgSlots(0)->tokens.IsEmpty());
    // The original is deleted before the copy's images are read, which shows the copy owns its
    // children.
    delete move;
    EXPECT_TRUE(copy->Args(0)->Image() == "A");
    EXPECT_TRUE(copy->Args(1)->Args(0)->Image() == "B");
    delete copy;
}

// Subdivision widths and the printer mark are per-node printer fields that start empty or zero.
TEST(DovExprOper, PrinterFields) {
    auto* move = new DovExprOper(STMT_MOVE, new DovCharString("A"), new DovCharString("B"));
    EXPECT_EQ(move->SubdivCount(), 0);
    EXPECT_EQ(move->Subdivs(), nullptr);
    EXPECT_EQ(move->SubdivWidth(0), 0);
    EXPECT_EQ(move->PrinterMark(), 0);
    const int widths[] = {4, 7, 2};
    // Three widths are installed. An index outside 0..2, such as 3 or -1, reads back as 0 rather
    // than failing.
    move->SetSubdivs(widths, 3);
    move->SetPrinterMark(12);
    ASSERT_EQ(move->SubdivCount(), 3);
    EXPECT_EQ(move->Subdivs()[2], 2);
    EXPECT_EQ(move->SubdivWidth(1), 7);
    EXPECT_EQ(move->SubdivWidth(3), 0);
    EXPECT_EQ(move->SubdivWidth(-1), 0);
    EXPECT_EQ(move->PrinterMark(), 12);
    // Every node keeps its own fields; a copy has the widths, not the mark.
    auto* other = new DovExprOper(STMT_GOTO);
    EXPECT_EQ(other->SubdivCount(), 0);
    EXPECT_EQ(other->PrinterMark(), 0);
    // The copy takes the widths but not the mark, which reads 0 in the copy.
    auto* copy = static_cast<DovExprOper*>(move->Copy());
    ASSERT_EQ(copy->SubdivCount(), 3);
    EXPECT_EQ(copy->SubdivWidth(0), 4);
    EXPECT_EQ(copy->PrinterMark(), 0);
    // Replacing the widths of one leaves the other's.
    const int one[] = {9};
    // Replacing the copy's widths with a single entry leaves the original's three untouched, so
    // the two nodes do not share storage.
    copy->SetSubdivs(one, 1);
    EXPECT_EQ(copy->SubdivCount(), 1);
    EXPECT_EQ(move->SubdivCount(), 3);
    // Clearing the widths with a null array and count 0 does not affect the mark.
    move->SetSubdivs(nullptr, 0);
    EXPECT_EQ(move->SubdivCount(), 0);
    EXPECT_EQ(move->Subdivs(), nullptr);
    EXPECT_EQ(move->PrinterMark(), 12);
    delete move;
    delete other;
    // The copy's width survives deletion of the node it was copied from.
    EXPECT_EQ(copy->SubdivWidth(0), 9);
    delete copy;
    // A node made after the deletions starts without fields, wherever it is.
    for (int i = 0; i < 4; ++i) {
        // Each pass sets a mark before deleting, so if a new node reused a stale entry, the next
        // pass would read a nonzero mark.
        auto* fresh = new DovExprOper(STMT_MOVE);
        EXPECT_EQ(fresh->SubdivCount(), 0);
        EXPECT_EQ(fresh->PrinterMark(), 0);
        fresh->SetPrinterMark(i + 1);
        delete fresh;
    }
}

// Lengths that fit 16 bits stay in the node; the others go to the printer
// table. Either way a node reads back what it was given, a copy takes it,
// and a node made where a deleted one stood starts at 0.
TEST(DovExpr, PrintedLengthsOfEveryRange) {
    // The values sit on both sides of the 16-bit edges (32767, -32768 fit; 32768, -32769 region
    // and beyond do not) and include both int32 extremes.
    const int lengths[] = {0, 1, -1, 32767, -32767, -32768, 32768, 100000, -100000, INT32_MAX, INT32_MIN};
    for (int len : lengths) {
        for (int oper = 0; oper < 2; ++oper) {
            SCOPED_TRACE(testing::Message() << "length " << len << (oper ? " operator node" : " leaf"));
            // Each length is run through a leaf and an operator node, because both kinds store
            // printed lengths.
            DovExpr* node = oper ? static_cast<DovExpr*>(new DovExprOper(STMT_MOVE)) : new DovCharString("A");
            node->SetPrintedLength(len);
            EXPECT_EQ(node->PrintedLength(), len);
            DovExpr* copy = node->Copy();
            EXPECT_EQ(copy->PrintedLength(), len);
            // Back and forth across the boundary.
            node->SetPrintedLength(7);
            EXPECT_EQ(node->PrintedLength(), 7);
            node->SetPrintedLength(len);
            EXPECT_EQ(node->PrintedLength(), len);
            // 40000 does not fit, so the copy takes a table entry of its own, and the original's
            // value must not change.
            copy->SetPrintedLength(40000);
            EXPECT_EQ(node->PrintedLength(), len);
            EXPECT_EQ(copy->PrintedLength(), 40000);
            delete node;
            EXPECT_EQ(copy->PrintedLength(), 40000);
            delete copy;
            // A node made right after two deletions must not inherit a leftover table entry. For
            // an operator node the widths are checked as well.
            DovExpr* fresh = oper ? static_cast<DovExpr*>(new DovExprOper(STMT_MOVE)) : new DovCharString("B");
            EXPECT_EQ(fresh->PrintedLength(), 0);
            if (oper) {
                EXPECT_EQ(static_cast<DovExprOper*>(fresh)->SubdivCount(), 0);
            }
            delete fresh;
        }
    }
}

// The slot count is the slot array's length: it follows every edit, and
// nodes without slots have none.
TEST(DovExpr, SlotCountFollowsTheSlots) {
    // Null and string leaves have no slots.
    for (DovExpr* leaf : {static_cast<DovExpr*>(new DovNullNode), static_cast<DovExpr*>(new DovCharString("A"))}) {
        EXPECT_EQ(leaf->NumArgs(), 0);
        delete leaf;
    }
    DovExprOper list(EX_LIST);
    EXPECT_EQ(list.NumArgs(), 0);
    // Each AddArg on a list grows the slot array by exactly one.
    for (int i = 1; i <= 9; ++i) {
        list.AddArg(new DovCharString("x"));
        EXPECT_EQ(list.NumArgs(), i);
    }
    list.InsArg(new DovCharString("y"), 0);
    EXPECT_EQ(list.NumArgs(), 10);
    // With 1 as the second argument DelArg removes the slot (10 to 9). With 0 it leaves the count
    // unchanged.
    delete list.DelArg(0, 1, 0);
    EXPECT_EQ(list.NumArgs(), 9);
    delete list.DelArg(0, 0, 0);
    EXPECT_EQ(list.NumArgs(), 9);
    // DelArgSlot(8, 1, 0) drops the last of the nine slots.
    delete list.DelArgSlot(8, 1, 0);
    EXPECT_EQ(list.NumArgs(), 8);
    // The copy has as many slots as the original holds at that moment.
    DovExpr* copy = list.Copy();
    EXPECT_EQ(copy->NumArgs(), 8);
    delete copy;
    const DovOper three = PositionalWith(3);
    ASSERT_NE(three, NULL_NODE);
    // A positional node gets its catalogue slot count at construction.
    DovExprOper fixed(three);
    EXPECT_EQ(fixed.NumArgs(), 3);
    const DovOper one = PositionalWith(1);
    ASSERT_NE(one, NULL_NODE);
    // Passing 1 as the third argument lets SetOper shrink the slots to the new operation's count.
    // The SetOper test shows 0 leaves them at three.
    fixed.SetOper(one, 0, 1);
    EXPECT_EQ(fixed.NumArgs(), 1);
}

// A program or a file deletes its symbol table before its other children.
// In every order the references from outside the deleted tree are cut and
// those inside leave nothing behind.
TEST(DovExprOper, DeletingATreeWithItsSymbolTable) {
    // Pairs an operation with the slot index at which the symbol table is placed.
    struct Case {
        DovOper oper;
        int table_at;
    };
    const Case cases[] = {
        {COBOL_PROGRAM, kDovProgSymbolTableArg}, {COBOL_FILE, kDovFileSymbolTableArg}, {EX_LIST, 0}, {EX_LIST, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << DovOperName(c.oper) << ", table in slot " << c.table_at);
        auto* table = new DovExprOper(SYMBOL_TABLE_ELT_LIST);
        // One element. The definition, the name use inside use, the name use in the extra list and
        // outside_use below all link to it, which gives the four references checked before the
        // delete.
        auto* elt = new DovSymTabElt("ITEM", NC_DATA_NAME, DovLinkList());
        table->AddArg(elt);
        auto* def = new DovNamedObjDef(NC_DATA_NAME, DovLink(elt), DovLinkList());
        auto* use = new DovNamedObjUse(new DovNameUse(DovLink(elt)), NC_DATA_NAME, 0);
        use->SetDefinition(def);
        DovExpr* parts[3] = {def, use, new DovExprOper(EX_LIST, new DovNameUse(DovLink(elt)))};
        auto* root = new DovExprOper(c.oper);
        // List operations have no catalogue slots, so four are created through AddArg. Positional
        // ones fill their catalogue count.
        const int slots = root->NumArgs() > 0 ? root->NumArgs() : 4;
        ASSERT_LT(c.table_at, slots);
        for (int i = 0, part = 0; i < slots; ++i) {
            // The table slot gets the table and the other slots take the three parts in order.
            // Slots left over, such as the program's last three, stay null.
            DovExpr* child = i == c.table_at ? table : part < 3 ? parts[part++] : nullptr;
            if (DovOperIsList(c.oper))
                root->AddArg(child);
            else
                root->SetArg(i, child);
        }
        // References from outside the tree, to the element and to the
        // definition.
        DovNameUse outside_use{DovLink(elt)};
        // Built with a null name use, so its only tie into the tree is the definition set on the
        // next line.
        DovNamedObjUse outside_obj(nullptr, NC_DATA_NAME, 0);
        outside_obj.SetDefinition(def);
        EXPECT_EQ(elt->References().Count(), 4);
        delete root;
        // Both outside objects survive the delete with their targets cut to null, in every case
        // order.
        EXPECT_EQ(outside_use.Link().target, nullptr);
        EXPECT_EQ(outside_obj.Link().target, nullptr);
    }
}

// An operator node has no image, value or link. Each such call reports at MSG_SEVERE with the
// node's description and returns a fallback: an empty image, -1, '!', a link with null target and
// index -1, or an empty list.
TEST(DovExpr, OperationsAClassDoesNotCarry) {
    MessageCapture cap;
    DovExprOper move(STMT_MOVE);
    // Describes the node in each report: operation name, serial and slot count.
    const std::string head = "at expr node STMT_MOVE #" + std::to_string(move.Serial()) + " with 2 args: ";
    EXPECT_EQ(move.Image().Len(), 0);
    EXPECT_EQ(cap.Joined(), "Image() " + head + "this function must not be called");
    EXPECT_EQ(cap.Messages()[0].code, MSG_SEVERE);
    cap.Clear();
    EXPECT_EQ(move.IntValue(), -1);
    EXPECT_EQ(move.SetImage("x"), '!');
    DovLink& link = move.Link();
    EXPECT_EQ(link.target, nullptr);
    EXPECT_EQ(link.index, -1);
    EXPECT_TRUE(move.Links().IsEmpty());
    EXPECT_EQ(cap.Joined(), "IntValue() " + head + "this function must not be called\nSetImage() " + head +
                                "this function must not be called\nLink() " + head +
                                "this function must not be called\nLinks() " + head +
                                "this function must not be called");
    cap.Clear();
    DovNullNode leaf;
    // A leaf asked for its argument slots reports once per call, which gives two messages.
    EXPECT_EQ(leaf.FindArg(&move), -1);
    EXPECT_EQ(leaf.Args(0), nullptr);
    EXPECT_EQ(cap.Messages().size(), 2u);
}

// The hook below is a lambda without captures, so it reaches the node through this global and the
// output vector through the static.
DovExpr* g_recursive_node = nullptr;

TEST(DovExpr, RecursiveReportsAreCut) {
    DovNullNode leaf;
    g_recursive_node = &leaf;
    std::vector<std::string> seen;
    // Static, so the non-capturing lambda can name it.
    static std::vector<std::string>* out;
    out = &seen;
    DovMessageCallback saved = DovMessageHook;
    DovMessageHook = [](int, const DovTxtPosn&, const VString& text) {
        out->push_back(text.CStr());
        // The first report raises a second one from inside the hook. Only two texts arrive, the
        // second being the cut notice, so the nested report does not recurse.
        if (out->size() == 1) g_recursive_node->Value();  // a report raised while reporting
    };
    leaf.Image();
    // The hook is restored before the ASSERT, which would otherwise return early and leave this
    // test's hook installed.
    DovMessageHook = saved;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "Recursive error calls -- cut them");
}

TEST(DovExprOper, SlotsFollowTheCatalogue) {
    // COBOL_PROGRAM has seven catalogue slots, all empty at construction.
    DovExprOper prog(COBOL_PROGRAM);
    EXPECT_EQ(prog.NumArgs(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(prog.Args(i), nullptr);
    DovExprOper list(EX_LIST);
    EXPECT_EQ(list.NumArgs(), 0);

    // Fewer children than slots: every slot is there, the rest empty.
    DovOper three = PositionalWith(3);
    MessageCapture cap;
    // Two children for three slots: the third slot is there but null, and nothing is reported.
    DovExprOper few(three, new DovNullNode, new DovNullNode);
    EXPECT_EQ(few.NumArgs(), 3);
    EXPECT_EQ(few.Args(2), nullptr);
    EXPECT_TRUE(cap.Messages().empty());
    // More children than slots are kept, with a report.
    DovExprOper many(PositionalWith(1), new DovNullNode, new DovNullNode);
    EXPECT_EQ(many.NumArgs(), 2);
    EXPECT_NE(cap.Joined().find("bad arg_no, must be 1"), std::string::npos);
}

TEST(DovExprOper, SlotEditing) {
    MessageCapture cap;
    DovExprOper list(EX_LIST);
    auto* a = new DovCharString("A");
    list.AddArg(a);
    EXPECT_EQ(list.NumArgs(), 1);
    EXPECT_EQ(a->Parent(), &list);
    DovNullNode refused;
    // Index 3 is past the end of a one-slot list, so the insert is refused. The stack node is left
    // without a parent and is never owned by the list.
    list.InsArg(&refused, 3);
    EXPECT_NE(cap.Joined().find("arg #3 is not available."), std::string::npos);
    EXPECT_EQ(list.NumArgs(), 1);
    EXPECT_EQ(refused.Parent(), nullptr);

    DovToken* t = Word("T");
    list.ArgSlots(0)->tokens.AppendToken(t);
    // With -1 the list removes the slot and hands the child back detached, so the test must delete
    // it.
    DovExpr* got = list.DelArg(0, -1, 0);
    EXPECT_EQ(got, a);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(list.NumArgs(), 0);
    delete a;

    DovExprOper move(STMT_MOVE);
    // Order 5 and code 7 are stored on slot 0.
    move.SetArg(0, new DovCharString("X"), 5, 7);
    EXPECT_EQ(move.ArgSlots(0)->order, 5);
    EXPECT_EQ(move.ArgSlots(0)->code, 7);
    // Order -1 and code 0 keep the slot's existing order and code while the child is replaced.
    move.SetArg(0, new DovCharString("Y"), -1, 0);
    EXPECT_EQ(move.ArgSlots(0)->order, 5);
    EXPECT_EQ(move.ArgSlots(0)->code, 7);
    // In a positional node DelArg empties the slot but keeps it, with its order, so the count
    // stays 2.
    DovExpr* y = move.DelArg(0, -1, 0);
    EXPECT_EQ(move.NumArgs(), 2);
    EXPECT_EQ(move.Args(0), nullptr);
    EXPECT_EQ(move.ArgSlots(0)->order, 5);
    delete y;
    // FindArg returns -1 for a node that is not a child.
    EXPECT_EQ(move.FindArg(&list), -1);
}

// A clause order counts the clauses of one entry, which a long paragraph
// takes past 16 bits: it is kept whole. A slot code is an operation code or
// a mark: one outside 16 bits is refused with a report, on the quick way of
// SetArg (an empty slot, a child without a parent) and the checked one.
TEST(DovExprOper, ClauseOrdersPast16BitsAreKeptAndWideCodesRefused) {
    MessageCapture cap;
    DovExprOper move(STMT_MOVE);
    // Orders of 40000 and 70000 are stored whole, past 16 bits.
    move.SetArg(0, new DovCharString("X"), 40000, 7);
    EXPECT_EQ(move.ArgSlots(0)->order, 40000);
    move.SetArg(0, new DovCharString("Y"), 70000, 0);
    EXPECT_EQ(move.ArgSlots(0)->order, 70000);
    EXPECT_EQ(move.Args(1), nullptr);
    auto* z = new DovCharString("Z");
    move.SetArg(1, z, -1, 0);
    // SetSlotOrder on a child writes into its parent's slot record and returns that record.
    EXPECT_EQ(z->SetSlotOrder(2147483647), move.ArgSlots(1));
    EXPECT_EQ(move.ArgSlots(1)->order, 2147483647);
    EXPECT_EQ(cap.Joined(), "");
    struct Case {
        int slot;
        int code;
    };
    // Codes out of range: 40000 and 65536 are above 32767, and -32769 is below -32768.
    for (const Case c : {Case{0, 40000}, Case{1, -32769}, Case{0, 65536}}) {
        SCOPED_TRACE(c.code);
        cap.Clear();
        const int before = move.ArgSlots(c.slot)->code;
        // Slot 0 is refilled (the checked way), slot 1 kept.
        if (c.slot == 0)
            move.SetArg(0, new DovCharString("W"), -1, c.code);
        else
            move.SetArg(1, z, -1, c.code);
        EXPECT_NE(cap.Joined().find(DovFormat("slot code %d does not fit 16 bits", c.code).CStr()), std::string::npos)
            << cap.Joined();
        // After the refusal the slot keeps the code it had before.
        EXPECT_EQ(move.ArgSlots(c.slot)->code, before);
    }
    // The quick way: an empty slot of a new node.
    cap.Clear();
    DovExprOper fresh(STMT_MOVE);
    // An empty slot of a new node: order 32768 is stored, but code 40000 is refused and stays 0.
    fresh.SetArg(0, new DovCharString("V"), 32768, 40000);
    EXPECT_NE(cap.Joined().find("slot code 40000 does not fit 16 bits"), std::string::npos) << cap.Joined();
    EXPECT_EQ(fresh.ArgSlots(0)->code, 0);
    EXPECT_EQ(fresh.ArgSlots(0)->order, 32768);
    // -32768 is the lowest code that fits in 16 bits and is accepted.
    fresh.SetArg(1, new DovCharString("U"), -1, -32768);
    EXPECT_EQ(fresh.ArgSlots(1)->code, -32768);
}

// Storing x again in the slot it already occupies must not delete x. Only the order is updated.
TEST(DovExprOper, StoringANodeInItsOwnSlotKeepsIt) {
    DovExprOper move(STMT_MOVE);
    auto* x = new DovCharString("X");
    move.SetArg(0, x, -1, 0);
    move.SetArg(0, x, 3, 2);
    EXPECT_EQ(move.Args(0), x);
    EXPECT_TRUE(x->Image() == "X");
    EXPECT_EQ(move.ArgSlots(0)->order, 3);
}

// SetArg(i, record) takes a record of its own and deletes it; a record of a
// slot array, this node's or another's, is refused with a report, and both
// nodes keep their slots (deleting it would give back memory inside the
// array).
TEST(DovExprOper, ARecordOfASlotArrayIsNoRecordToHandOver) {
    MessageCapture cap;
    DovExprOper to(STMT_MOVE);
    DovExprOper from(EX_LIST);
    for (const char* image : {"A", "B", "C"}) from.AddArg(new DovCharString(image));
    DovToken* t = Word("T");
    from.ArgSlots(1)->tokens.AppendToken(t);
    struct Case {
        const char* what;
        DovArgSlot* record;
        const char* report;
    };
    // The first record lies in to's own slot array, the second in from's.
    const Case cases[] = {
        {"this node's", to.ArgSlots(1), "slot record is already held by this node"},
        {"another node's", from.ArgSlots(1), "slot record is held by another node's slot array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cap.Clear();
        to.SetArg(0, c.record);
        EXPECT_NE(cap.Joined().find(c.report), std::string::npos) << cap.Joined();
        // After refusal, slot 0 of to stays empty and from keeps all three children, with the
        // token on slot 1.
        EXPECT_EQ(to.Args(0), nullptr);
        ASSERT_EQ(from.NumArgs(), 3);
        EXPECT_TRUE(from.Args(1)->Image() == "B");
        EXPECT_TRUE(from.ArgSlots(1)->tokens.First()->image == "T");
    }
    // More records: the array's memory is its own still.
    for (int i = 0; i < 40; ++i) from.AddArg(new DovCharString("N"));
    EXPECT_TRUE(from.Args(1)->Image() == "B");
    // A record of its own, as DelArgSlot hands out, is taken.
    cap.Clear();
    // DelArgSlot(1, 1, 0) returns a record of its own, carrying B and its token. It is accepted
    // without a report, and from drops from 43 to 42 slots.
    to.SetArg(0, from.DelArgSlot(1, 1, 0));
    EXPECT_EQ(cap.Joined(), "");
    ASSERT_NE(to.Args(0), nullptr);
    EXPECT_TRUE(to.Args(0)->Image() == "B");
    EXPECT_TRUE(to.ArgSlots(0)->tokens.First()->image == "T");
    EXPECT_EQ(from.NumArgs(), 42);
}

TEST(DovExprOper, AttachingANodeThatHasAParentMovesIt) {
    MessageCapture cap;
    DovExprOper from(EX_LIST);
    DovExprOper to(STMT_MOVE);
    auto* x = new DovCharString("X");
    from.AddArg(x);
    // x still belongs to from. It is reported, moved to slot 1 of to, and from's slot 0 is left
    // null.
    to.SetArg(1, x, -1, 0);
    EXPECT_NE(cap.Joined().find("attaching node CHAR_STRING that has non-null parent."), std::string::npos);
    EXPECT_EQ(x->Parent(), &to);
    EXPECT_EQ(from.Args(0), nullptr);
}

TEST(DovExprOper, CyclesAreRefused) {
    MessageCapture cap;
    auto* root = new DovExprOper(EX_LIST);
    auto* mid = new DovExprOper(EX_LIST);
    root->AddArg(mid);
    // Both mid->AddArg(root) and mid->AddArg(mid) would make a cycle. Both are refused, mid stays
    // empty and root stays parentless.
    mid->AddArg(root);
    mid->AddArg(mid);
    EXPECT_EQ(mid->NumArgs(), 0);
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_NE(cap.Joined().find("own subtree"), std::string::npos);
    // Deleting root also frees mid, its only child.
    delete root;
}

TEST(DovExprOper, TheRootAboveANodeIsRefusedByEveryWayOfAttaching) {
    // The root has no parent, as a child just made has none: only the walk
    // up from the receiving node tells them apart.
    struct Case {
        const char* how;
        void (*attach)(DovExpr* to, DovExpr* node);
    };
    const Case cases[] = {
        {"SetArg", [](DovExpr* to, DovExpr* node) { to->SetArg(0, node, -1, 0); }},
        {"SetArgNoDel", [](DovExpr* to, DovExpr* node) { to->SetArgNoDel(0, node); }},
        {"InsArg", [](DovExpr* to, DovExpr* node) { to->InsArg(node, 0); }},
        {"AddArg", [](DovExpr* to, DovExpr* node) { to->AddArg(node); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        MessageCapture cap;
        auto* root = new DovExprOper(EX_LIST);
        auto* mid = new DovExprOper(EX_LIST);
        auto* leaf = new DovExprOper(EX_LIST);
        root->AddArg(mid);
        mid->AddArg(leaf);
        // Gives leaf one empty slot, so the SetArg and SetArgNoDel cases have an index 0 to fill.
        leaf->AddArg(nullptr);
        // root is leaf's grandparent, so attaching it under leaf would close a loop.
        c.attach(leaf, root);
        EXPECT_EQ(root->Parent(), nullptr);
        EXPECT_EQ(leaf->Args(0), nullptr);
        EXPECT_NE(cap.Joined().find("own subtree"), std::string::npos);
        // Nothing was attached, so deleting root frees mid and leaf once each.
        delete root;
    }
}

// A node with no slots has no children to walk, but inserting it into itself must still be
// refused.
TEST(DovExprOper, ANodeWithoutSlotsIsNotInsertedIntoItself) {
    const std::pair<const char*, void (*)(DovExpr*)> cases[] = {
        {"InsArg", [](DovExpr* node) { node->InsArg(node, 0); }},
        {"AddArg", [](DovExpr* node) { node->AddArg(node); }},
    };
    for (const auto& [how, attach] : cases) {
        SCOPED_TRACE(how);
        MessageCapture cap;
        auto* node = new DovExprOper(EX_LIST);
        attach(node);
        EXPECT_EQ(node->NumArgs(), 0);
        EXPECT_EQ(node->Parent(), nullptr);
        EXPECT_NE(cap.Joined().find("own subtree"), std::string::npos);
        delete node;
    }
}

// Deleting a child that is still attached clears its parent's slot, so the parent holds no
// dangling pointer. The destructor also reports the deletion.
TEST(DovExprOper, DeletingAnAttachedNodeClearsItsSlot) {
    MessageCapture cap;
    DovExprOper move(STMT_MOVE);
    auto* x = new DovCharString("X");
    move.SetArg(0, x, -1, 0);
    delete x;
    EXPECT_EQ(move.Args(0), nullptr);
    EXPECT_NE(cap.Joined().find("DovExpr::~DovExpr at expr node CHAR_STRING"), std::string::npos);
    EXPECT_NE(cap.Joined().find("deleting node that is being pointed to"), std::string::npos);
}

TEST(DovExprOper, SetOper) {
    MessageCapture cap;
    DovOper three = PositionalWith(3);
    DovOper one = PositionalWith(1);
    DovExprOper n(three, new DovNullNode, new DovCharString("B"), nullptr);
    // Flag 0 changes the operation but keeps all three slots, reporting the count mismatch.
    n.SetOper(one, 0, 0);
    EXPECT_EQ(n.Oper(), one);
    EXPECT_EQ(n.NumArgs(), 3);
    EXPECT_NE(cap.Joined().find("new arg_no 1 is not equal to old arg_no"), std::string::npos);
    cap.Clear();
    // With flag 1 the node shrinks to one slot. Slot 1 (B) is reported as non-null, and slot 2,
    // already null, is dropped without a report.
    n.SetOper(one, 0, 1);
    EXPECT_EQ(n.NumArgs(), 1);
    EXPECT_NE(cap.Joined().find("arg #1 is not NULL"), std::string::npos);
    EXPECT_EQ(cap.Joined().find("arg #2"), std::string::npos);
    cap.Clear();
    // Going from one slot back to three is refused.
    n.SetOper(three, 0, 1);
    EXPECT_EQ(cap.Joined().find("Growing nodes not allowed") != std::string::npos, true);
    // A positional node cannot become a list operation.
    n.SetOper(EX_LIST, 0, 0);
    EXPECT_NE(cap.Joined().find("changing the List/Positional kind of oper"), std::string::npos);
    // A code outside the catalogue would not fit the node's operation
    // field: refused, the node keeps its operation.
    const DovOper before = n.Oper();
    // None of these codes lies in the range 1..1400 that PositionalWith scans. Each is refused,
    // and the operation set before the loop stays.
    for (int bad : {0, 1401, 2048 + before, 0xffff}) {
        SCOPED_TRACE(bad);
        cap.Clear();
        n.SetOper(static_cast<DovOper>(bad), 0, 0);
        EXPECT_EQ(n.Oper(), before);
        EXPECT_NE(cap.Joined().find("bad operation code " + std::to_string(bad)), std::string::npos) << cap.Joined();
    }
}

TEST(DovExprOper, Siblings) {
    MessageCapture cap;
    DovExprOper list(EX_LIST, new DovCharString("A"), new DovCharString("B"));
    auto* b_oper = new DovExprOper(EX_LIST);
    // The list is a root, so there is no slot to replace and the call only reports.
    list.ReplThis(nullptr);  // a root: no parent
    EXPECT_NE(cap.Joined().find("no parent"), std::string::npos);
    // ReplThis puts b_oper in slot 1 and returns the replaced node for deletion.
    delete list.Args(1)->ReplThis(b_oper);
    EXPECT_EQ(list.Args(1), b_oper);
    // The inserts land next to b_oper in the parent list, giving A, AB, b_oper, C.
    b_oper->InsSibAfter(new DovCharString("C"));
    ASSERT_EQ(list.NumArgs(), 3);
    EXPECT_TRUE(list.Args(2)->Image() == "C");
    b_oper->InsSibBefore(new DovCharString("AB"));
    EXPECT_TRUE(list.Args(1)->Image() == "AB");
    EXPECT_EQ(list.Args(0)->NextSib(), list.Args(1));
    EXPECT_EQ(list.Args(3)->PrevSib(), list.Args(2));
    cap.Clear();
    // The last element has no next sibling and the first has no previous one. Each returns null
    // with a report.
    EXPECT_EQ(list.Args(3)->NextSib(), nullptr);
    EXPECT_NE(cap.Joined().find("no next sibling"), std::string::npos);
    EXPECT_EQ(list.Args(0)->PrevSib(), nullptr);
    EXPECT_NE(cap.Joined().find("no previous sibling"), std::string::npos);
    cap.Clear();
    DovExprOper root(EX_LIST);
    DovNullNode refused;
    // A root has no list to insert into, so refused stays unattached.
    root.InsSibAfter(&refused);
    EXPECT_NE(cap.Joined().find("no parent"), std::string::npos);
    EXPECT_EQ(refused.Parent(), nullptr);
}

TEST(DovExprOper, ReplThisNullInListAndFixedParents) {
    DovExprOper list(EX_LIST, new DovCharString("A"), new DovCharString("B"));
    // In a list, replacing with null removes the slot. In a positional node the slot stays and is
    // set to null.
    delete list.Args(0)->ReplThis(nullptr);
    EXPECT_EQ(list.NumArgs(), 1);
    DovExprOper move(STMT_MOVE, new DovCharString("A"), new DovCharString("B"));
    delete move.Args(0)->ReplThis(nullptr);
    EXPECT_EQ(move.NumArgs(), 2);
    EXPECT_EQ(move.Args(0), nullptr);
}

// The kind and index of one tree-change callback, in the order received.
struct HookEvent {
    int kind;
    int index;
};
std::vector<HookEvent>* g_events;

TEST(DovExprOper, TreeChangeHookOrder) {
    std::vector<HookEvent> events;
    g_events = &events;
    // Records only kind and index and ignores the nodes and text passed with them.
    DovTreeChangeHook = [](int kind, DovExpr*, DovExpr*, int index, const VString&) {
        g_events->push_back({kind, index});
    };
    DovExprOper list(EX_LIST);
    events.clear();
    list.InsArg(new DovNullNode, 0);
    list.SetArg(0, new DovNullNode, -1, 0);
    delete list.DelArg(0, 1, 0);
    // The hook is cleared before the comparison, because g_events points at a local that ends with
    // the test.
    DovTreeChangeHook = nullptr;
    std::vector<std::pair<int, int>> got;
    for (auto e : events) got.push_back({e.kind, e.index});
    // The insert, the replacement and the delete together produce these six events in this order.
    // Kinds are compared as raw numbers.
    std::vector<std::pair<int, int>> want = {{3, 0}, {1, 0}, {2, 0}, {1, 0}, {2, 0}, {4, 0}};
    EXPECT_EQ(got, want);
}

TEST(DovListExpr, Joins) {
    MessageCapture cap;
    auto* a = new DovExprOper(EX_LIST, new DovCharString("1"), new DovCharString("2"));
    auto* b = new DovExprOper(EX_LIST, new DovCharString("3"));
    DovToken* t = Word("T");
    b->ArgSlots(0)->tokens.AppendToken(t);
    // Joining two lists of the same operation appends b's elements to a, with their slot tokens,
    // and returns a.
    DovExpr* j = DovListExpr(EX_LIST, a, b);
    ASSERT_EQ(j, a);
    ASSERT_EQ(a->NumArgs(), 3);
    EXPECT_TRUE(a->Args(2)->Image() == "3");
    EXPECT_FALSE(a->ArgSlots(2)->tokens.IsEmpty());

    // Two non-list nodes make a new two-element list.
    DovExpr* two = DovListExpr(EX_LIST, new DovCharString("x"), new DovCharString("y"));
    EXPECT_EQ(two->Oper(), EX_LIST);
    EXPECT_EQ(two->NumArgs(), 2);
    // Joining a list with a null node returns the list unchanged: the null node is not appended.
    DovExpr* grown = DovListExpr(EX_LIST, two, new DovNullNode);
    EXPECT_EQ(grown, two);
    EXPECT_EQ(two->NumArgs(), 2);
    // A node followed by a list is put at the front of that list.
    DovExpr* front = DovListExpr(EX_LIST, new DovCharString("w"), two);
    EXPECT_EQ(front, two);
    EXPECT_TRUE(two->Args(0)->Image() == "w");
    DovExpr* one = DovListExpr(EX_LIST, new DovCharString("z"));
    EXPECT_EQ(one->NumArgs(), 1);
    // With both inputs null the result is null, and no report is raised in the calls up to here.
    EXPECT_EQ(DovListExpr(EX_LIST, nullptr, nullptr), nullptr);
    EXPECT_TRUE(cap.Messages().empty());
    // A non-list operation is reported, but a node with both arguments is still built.
    DovExpr* bad = DovListExpr(STMT_MOVE, new DovCharString("p"), new DovCharString("q"));
    EXPECT_NE(cap.Joined().find("DovListExpr: oper STMT_MOVE is not a list oper"), std::string::npos);
    EXPECT_EQ(bad->NumArgs(), 2);
    for (DovExpr* e : {j, two, one, bad}) delete e;
}

TEST(TreeSearch, EnclosingAndLast) {
    auto* prog = new DovExprOper(COBOL_PROGRAM);
    auto* move = new DovExprOper(STMT_MOVE, new DovCharString("A"), new DovCharString("B"));
    auto* sentence = new DovExprOper(SENTENCE);
    auto* stmts = new DovExprOper(STMT_LIST, move);
    sentence->SetArg(0, stmts, -1, 0);
    // Gives the nesting program slot 3, then SENTENCE, then STMT_LIST, then MOVE, then A, which
    // the searches below walk.
    prog->SetArg(3, sentence, -1, 0);
    DovExpr* a = move->Args(0);
    EXPECT_EQ(DovEnclosingEntry(a), move);
    // A sentence has no enclosing entry, so the result is null.
    EXPECT_EQ(DovEnclosingEntry(sentence), nullptr);
    EXPECT_EQ(DovExprRoot(a), prog);
    EXPECT_EQ(DovEnclosingOper(a, SENTENCE), sentence);
    EXPECT_EQ(DovEnclosingList(a), stmts);
    EXPECT_EQ(DovFindOperBelow(prog, STMT_MOVE), move);
    EXPECT_EQ(DovExprContains(prog, a), 1);
    // The move is the sentence's only statement. Appending another MOVE to the statement list
    // makes it no longer last.
    EXPECT_EQ(DovIsLastInSentence(move), 1);
    stmts->AddArg(new DovExprOper(STMT_MOVE));
    EXPECT_EQ(DovIsLastInSentence(move), 0);
    delete prog;
}

TEST(TreeEdit, DropNullsExaminesEveryListElement) {
    // Consecutive removals: the element that moves into a freed index must
    // be looked at too.
    auto* list = new DovExprOper(EX_LIST, new DovNullNode, new DovNullNode, new DovCharString("K"),
                                 new DovNullNode, new DovNullNode);
    // Two nulls in a row at the front, and two at the end, must all go. If the loop advanced past
    // a freed index, the second of each pair would survive.
    DovDropNullNodes(list);
    ASSERT_EQ(list->NumArgs(), 1);
    EXPECT_TRUE(list->Args(0)->Image() == "K");
    delete list;

    auto* outer = new DovExprOper(EX_LIST, new DovExprOper(EX_LIST, new DovNullNode),
                                  new DovExprOper(EX_LIST, new DovNullNode), new DovCharString("K"));
    // Sublists that hold only a null node are removed from the outer list.
    DovDropNullListArgs(outer);
    ASSERT_EQ(outer->NumArgs(), 1);
    EXPECT_TRUE(outer->Args(0)->Image() == "K");
    delete outer;

    DovExpr* none = nullptr;
    // A null pointer passed by reference is replaced with a new NULL_NODE node, which the test
    // then deletes.
    DovFillNullArgs(none);
    EXPECT_EQ(none->Oper(), NULL_NODE);
    delete none;
    DovExpr* move = new DovExprOper(STMT_MOVE);
    // The empty slots of a fresh MOVE are filled with null nodes.
    DovFillNullArgs(move);
    EXPECT_EQ(move->Args(1)->Oper(), NULL_NODE);
    delete move;
}

TEST(TreeEdit, SpliceList) {
    auto* inner = new DovExprOper(EX_LIST, new DovCharString("b"), new DovCharString("c"));
    auto* outer = new DovExprOper(EX_LIST, new DovCharString("a"), inner, new DovCharString("d"));
    // inner is replaced in place by its two elements, which are reparented to outer, giving a, b,
    // c, d.
    DovSpliceList(inner);
    ASSERT_EQ(outer->NumArgs(), 4);
    const char* want[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(outer->Args(i)->Image() == want[i]);
        EXPECT_EQ(outer->Args(i)->Parent(), outer);
    }
    delete outer;
}

}  // namespace
