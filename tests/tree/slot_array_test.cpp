#include <gtest/gtest.h>

#include <vector>

#include "tree/expr.h"

namespace {

// Each record is told by its order field; records with a tag of 3 also
// carry a token, so that moves as plain bytes are seen to keep token lists.
std::vector<int> Orders(const DovSlotArray& a) {
    std::vector<int> out;
    for (const DovArgSlot& s : a) out.push_back(s.order);
    return out;
}

void Tag(DovArgSlot& s, int tag) {
    s.order = tag;
    if (tag % 10 == 3) s.tokens.AddNewToken(TK_USER_DEFD_WORD, DovNullPosn, DovFormat("T%d", tag));
}

// Empties every record, as a node does before its array goes.
void Empty(DovSlotArray& a) {
    for (DovArgSlot& s : a) s.tokens.Clear();
    a.Release();
}

TEST(SlotArray, AppendAddsEmptyRecordsAndKeepsTheFront) {
    DovSlotArray a;
    EXPECT_TRUE(a.empty());
    a.Append(3);
    EXPECT_EQ(Orders(a), (std::vector<int>{-1, -1, -1}));
    for (const DovArgSlot& s : a) {
        EXPECT_EQ(s.arg, nullptr);
        EXPECT_EQ(s.code, 0);
        EXPECT_TRUE(s.tokens.IsEmpty());
    }
    Tag(a[1], 13);
    a.Append(37);
    EXPECT_EQ(a.size(), 40u);
    EXPECT_EQ(a[1].order, 13);
    ASSERT_FALSE(a[1].tokens.IsEmpty());
    EXPECT_STREQ(a[1].tokens.First()->image.CStr(), "T13");
    for (std::size_t i = 3; i < 40; ++i) EXPECT_EQ(a[i].order, -1);
    EXPECT_TRUE(a.Holds(a.At(39)));
    EXPECT_FALSE(a.Holds(a.At(40)));
    Empty(a);
    EXPECT_TRUE(a.empty());
}

TEST(SlotArray, InsertAndEraseAtEveryPlaceMatchAVector) {
    DovSlotArray a;
    std::vector<int> want;
    // Grows through every size class and past the largest one.
    for (int i = 0; i < 100; ++i) {
        const std::size_t at = (static_cast<std::size_t>(i) * 7) % (want.size() + 1);
        Tag(*a.InsertAt(at), i);
        want.insert(want.begin() + static_cast<std::ptrdiff_t>(at), i);
        ASSERT_EQ(Orders(a), want);
    }
    for (const DovArgSlot& s : a)
        if (s.order % 10 == 3) {
            ASSERT_FALSE(s.tokens.IsEmpty());
            EXPECT_EQ(s.tokens.First()->image, DovFormat("T%d", s.order));
            EXPECT_EQ(s.tokens.First(), s.tokens.Last());
        }
    for (std::size_t i = 0; !want.empty(); ++i) {
        const std::size_t at = (i * 5 + 3) % want.size();
        a[at].tokens.Clear();
        a.EraseAt(at);
        want.erase(want.begin() + static_cast<std::ptrdiff_t>(at));
        ASSERT_EQ(Orders(a), want);
    }
    EXPECT_TRUE(a.empty());
    a.InsertAt(0);
    a.EraseAt(0);
    EXPECT_TRUE(a.empty());
    a.Release();
}

#ifdef VEMLO_SMALL_BLOCKS_POISON
// A record's address kept across a change that grows the node's slots (here
// AddArg on a node of two) reads freed memory: under AddressSanitizer that
// is reported, also after new nodes took blocks of the old array's size.
TEST(SlotArrayDeathTest, ARecordKeptAcrossAGrowthIsReported) {
    auto* node = new DovExprOper(EX_LIST, new DovCharString("A"), new DovCharString("B"));
    DovArgSlot* kept = node->ArgSlots(1);
    node->AddArg(new DovCharString("C"));
    std::vector<DovExpr*> others;
    for (int i = 0; i < 32; ++i) others.push_back(new DovExprOper(EX_LIST, new DovNullNode, new DovNullNode));
    EXPECT_DEATH((void)*static_cast<volatile std::int32_t*>(&kept->order), "use-after-poison");
    for (DovExpr* o : others) delete o;
    delete node;
}

// What the pool hands out for the tree is poisoned when it goes back: a
// node deleted, a record of its own that SetArg took (its contents moved,
// the record deleted), and the long text of a string that was given
// another.
TEST(SlotArrayDeathTest, BlocksOfTheTreeGivenBackAreReported) {
    DovExpr* node = new DovExprOper(EX_LIST, new DovCharString("A"), nullptr);
    DovExpr* leaf = node->Args(0);
    delete node;
    EXPECT_DEATH((void)*reinterpret_cast<volatile char*>(leaf), "use-after-poison");
    EXPECT_DEATH((void)*reinterpret_cast<volatile char*>(node), "use-after-poison");

    DovExprOper from(EX_LIST, new DovCharString("A"), new DovCharString("B"));
    DovExprOper to(STMT_MOVE);
    DovArgSlot* record = from.DelArgSlot(1, 1, 0);
    ASSERT_NE(record, nullptr);
    to.SetArg(0, record);
    ASSERT_NE(to.Args(0), nullptr);
    EXPECT_DEATH((void)*static_cast<volatile std::int32_t*>(&record->order), "use-after-poison");

    VString text("a text longer than a short string keeps");
    const char* old = text.CStr();
    text = VString("another text, as long or longer than the first");
    EXPECT_DEATH((void)*static_cast<const volatile char*>(old), "use-after-poison");
}
#endif

}  // namespace
