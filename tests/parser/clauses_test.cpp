// Clause holders, the clause-table check, the CICS holder, and the
// normalisation of screen ACCEPT and DISPLAY items, on nodes built as the
// grammar actions build them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/parser/services_fixture.h"
#include "tree/symtab.h"

namespace vemlo_test {
namespace {

// Slots of DECL_DD_ENTRY used below.
constexpr int kPicture = 4;
constexpr int kUsage = 5;
// Occurs holds a list that AddToList grows one item at a time, so the list's own slots also
// receive order numbers.
constexpr int kOccurs = 13;

// It adds nothing to the parser services fixture and only gives these tests their own suite name.
class ClausesTest : public ParserServicesTest {};

// An option or clause node whose keyword token is its own.
DovExpr* Opt(DovOper op, const char* keyword, int line = 1, int column = 0) {
    DovExpr* node = new DovExprOper(op);
    // The keyword token goes into the node's own token list. TokenImages on the entry then shows
    // where the holder moved each clause's text, and a refused clause can be traced by its
    // keyword.
    DovToken* t = Tok(keyword, line, column);
    node->Tokens().AppendToken(t);
    return node;
}

// Order numbers count calls across SetClause and AddToList, not slot numbers: Usage, set first,
// gets 0 though its slot is higher; Picture gets 1; the two Occurs items get 2 and 3. Finish hands
// back the node and resets current and counter.
TEST_F(ClausesTest, ClausesGoToTheirSlotsNumberedInSourceOrder) {
    DovClauseHolder holder;
    DovExpr* entry = holder.Start(new DovExprOper(DECL_DD_ENTRY));
    holder.SetClause(kUsage, Opt(DX_USAGE, "COMP"));
    holder.SetClause(kPicture, Opt(DX_VALUE, "PIC"));
    // The Occurs slot is empty before this call and holds EX_LIST('A','B') after the next one, so
    // the list is made on first use and appended to afterwards.
    holder.AddToList(kOccurs, EX_LIST, Leaf("A"));
    holder.AddToList(kOccurs, EX_LIST, Leaf("B"));
    EXPECT_EQ(holder.Finish(), entry);
    EXPECT_EQ(holder.current, nullptr);
    EXPECT_EQ(holder.counter, 0);
    EXPECT_EQ(entry->ArgSlots(kUsage)->order, 0);
    EXPECT_EQ(entry->ArgSlots(kPicture)->order, 1);
    DovExpr* list = DovArgOrNull(entry, kOccurs);
    ASSERT_EQ(Shape(list), "EX_LIST('A','B')");
    EXPECT_EQ(list->ArgSlots(0)->order, 2);
    EXPECT_EQ(list->ArgSlots(1)->order, 3);
    EXPECT_TRUE(Messages().empty());
    delete entry;
}

TEST_F(ClausesTest, NullNodeInASlotCountsAsAbsent) {
    DovClauseHolder holder;
    DovExpr* entry = holder.Start(new DovExprOper(DECL_DD_ENTRY));
    // A null node placed by hand occupies the slot. SetClause still replaces it without the
    // repeated-clause message, and the placeholder's token moves in front of the new clause's
    // text.
    entry->SetArg(kPicture, new DovNullNode);
    DovToken* t = Tok("KEPT");
    DovArgOrNull(entry, kPicture)->Tokens().AppendToken(t);
    holder.SetClause(kPicture, Opt(DX_VALUE, "PIC"));
    EXPECT_EQ(DovArgOrNull(entry, kPicture)->Oper(), DX_VALUE);
    EXPECT_TRUE(Messages().empty());
    // Text that the placeholder held stays in front of the clause.
    EXPECT_EQ(TokenImages(entry), "KEPT PIC");
    delete holder.Finish();
}

// The slot for COPY markers and syntax errors takes the start and the end of
// a member copied inside the entry, and what recovery made of a syntax
// error: none of them is a clause the program writes twice, so none is
// reported; their text stays with the entry all the same.
TEST_F(ClausesTest, MarkersAndSyntaxErrorsInTheCopySlotAreNoRepeatedClause) {
    constexpr int kCopySlot = 15;  // DD_UNINLINED_COPY
    // With any of these as the second node in the copy slot, the holder stays silent; the first
    // node stays in the slot and the second's text joins the entry after it.
    const DovOper seconds[] = {STMT_INLINED_COPY_END, STMT__SYNTAX_ERROR, STMT_UNINLINED_COPY,
                               STMT_INLINED_COPY_BEG, STMT_INLINED_INCLUDE_END};
    for (DovOper second : seconds) {
        SCOPED_TRACE(DovOperName(second));
        ClearMessages();
        DovClauseHolder holder;
        DovExpr* entry = holder.Start(new DovExprOper(DECL_DD_ENTRY));
        holder.SetClause(kCopySlot, Opt(STMT_INLINED_COPY_BEG, "COPY"));
        holder.SetClause(kCopySlot, Opt(second, "SECOND"));
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(DovArgOrNull(entry, kCopySlot)->Oper(), STMT_INLINED_COPY_BEG);
        EXPECT_EQ(holder.Finish(), entry);
        EXPECT_EQ(TokenImages(entry), "COPY SECOND");
        delete entry;
    }
}

// The repeated clause's text follows the clause read last, as in the source.
TEST_F(ClausesTest, RepeatedClauseGivesOneMessageAndItsTokensFollowTheClauseReadLast) {
    DovClauseHolder holder;
    DovExpr* entry = holder.Start(new DovExprOper(DECL_DD_ENTRY));
    // Positions are given so that the message's place can be checked.
    holder.SetClause(kPicture, Opt(DX_VALUE, "PIC1", 4, 20));
    DovExpr* first = DovArgOrNull(entry, kPicture);
    holder.SetClause(kUsage, Opt(DX_USAGE, "COMP", 4, 30));
    holder.SetClause(kPicture, Opt(DX_VALUE, "PIC2", 5, 12));
    DovToken* period = Tok(".");
    entry->Tokens().AppendToken(period);
    EXPECT_EQ(holder.Finish(), entry);

    std::vector<std::string> got = Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "E:Clause Picture is set more than once. Ignoring second instance.");
    EXPECT_EQ(messages.First()->Beg(), DovTxtPosn(5, 12, 1));
    // The first Picture stays in its slot with order 0; the second never replaces it.
    EXPECT_EQ(DovArgOrNull(entry, kPicture), first);
    EXPECT_EQ(entry->ArgSlots(kPicture)->order, 0);
    // The refused PIC2 text sits after COMP, the clause read last, and before the period appended
    // to the entry itself.
    EXPECT_EQ(TokenImages(entry), "PIC1 COMP PIC2 .");
    delete entry;
}

// When the repeated clause is the parser's pending syntax-error node, the holder clears
// parser.errNode, so the parser no longer refers to the node the holder refused.
TEST_F(ClausesTest, RepeatedClauseThatIsThePendingErrorNodeIsForgotten) {
    DovClauseHolder holder;
    holder.Start(new DovExprOper(DECL_DD_ENTRY));
    holder.SetClause(kPicture, Opt(DX_VALUE, "PIC"));
    DovExpr* err = GenErrNode(&parser);
    ASSERT_EQ(parser.errNode, err);
    // err is still only the parser's pending node, not yet in any tree, when it is offered as a
    // second Picture.
    holder.SetClause(kPicture, err);
    EXPECT_EQ(parser.errNode, nullptr);
    delete holder.Finish();
}

// The refused clause's text stands behind the clause read before it, as in
// the source (printed from source, the entry keeps the order of its words),
// made words kept as text (printed through the templates, they stay); behind
// a clause without arguments, in front of the next clause's.
TEST_F(ClausesTest, TokensOfARefusedClauseFollowTheClauseReadBeforeIt) {
    // The test runs twice. With a clause node before the refused one, the refused text is appended
    // to that node's tokens. With a leaf before it, the text waits and becomes leading tokens of
    // the next clause set, here Usage.
    for (const bool leafBefore : {false, true}) {
        SCOPED_TRACE(leafBefore ? "a leaf before it" : "a clause node before it");
        DovClauseHolder holder;
        DovExpr* entry = holder.Start(new DovExprOper(DECL_DD_ENTRY));
        DovExpr* before = leafBefore ? Leaf("PIC1") : Opt(DX_VALUE, "PIC1");
        holder.SetClause(kPicture, before);
        holder.SetClause(kPicture, Opt(DX_VALUE, "PIC2"));
        DovExpr* usage = Opt(DX_USAGE, "COMP");
        holder.SetClause(kUsage, usage);
        // Once the next clause is set, gathered is empty, so no refused text is left waiting in
        // the holder.
        EXPECT_TRUE(holder.gathered.IsEmpty());
        EXPECT_EQ(TokenImages(before), leafBefore ? "PIC1" : "PIC1 PIC2");
        EXPECT_EQ(TokenImages(usage), leafBefore ? "PIC2 COMP" : "COMP");
        const DovTokenList& kept = leafBefore ? *usage->LeadingTokens() : before->Tokens();
        ASSERT_FALSE(kept.IsEmpty());
        // The last kept token is a PRESERVED_STRING: the refused keyword is kept as a made word,
        // so printing through the templates still shows it.
        EXPECT_EQ(kept.Last()->code, PRESERVED_STRING);
        EXPECT_EQ(holder.Finish(), entry);
        delete entry;
    }
}

// A Start while a node is unfinished deletes that node but moves its tokens into the new one. It
// also resets counter, so the new node's first clause gets order 0.
TEST_F(ClausesTest, SecondStartDeletesTheUnfinishedNodeAndKeepsItsTokens) {
    DovClauseHolder holder;
    DovExpr* first = holder.Start(new DovExprOper(DECL_DD_ENTRY));
    holder.SetClause(kPicture, Opt(DX_VALUE, "LOST?"));
    (void)first;
    // From here on, first is freed and must not be touched.
    DovExpr* second = holder.Start(new DovExprOper(DECL_DD_ENTRY));
    EXPECT_EQ(holder.counter, 0);
    holder.SetClause(kPicture, Opt(DX_VALUE, "PIC"));
    EXPECT_EQ(second->ArgSlots(kPicture)->order, 0);
    EXPECT_EQ(holder.Finish(), second);
    EXPECT_EQ(TokenImages(second), "LOST? PIC");
    delete second;
}

TEST_F(ClausesTest, HolderDestroyedWhileCollectingDeletesItsNode) {
    // Checked by the leak checker: nothing of this survives.
    auto* holder = new DovClauseHolder;
    holder->Start(new DovExprOper(DECL_DD_ENTRY));
    holder->SetClause(kPicture, Opt(DX_VALUE, "PIC"));
    // Setting Picture twice makes the holder hold a refusal as well as a node when it is deleted.
    holder->SetClause(kPicture, Opt(DX_VALUE, "PIC"));
    delete holder;
    // With no statement started, the option is parked, so deleting the CICS holder must free a
    // parked option too.
    auto* cics = new DovCicsClauseHolder;
    cics->AddOption(Opt(CS_CL_SET, "SET"));
    delete cics;
}

TEST_F(ClausesTest, NodeDeletedByErrorRecoveryIsForgottenByItsHolder) {
    // Error recovery deletes a value that has no parent: the entry a holder
    // collects, or a parked CICS option. The holders must not touch them
    // again.
    DovClauseHolder holder;
    DovExpr* entry = holder.Start(new DovExprOper(DECL_DD_ENTRY));
    holder.SetClause(kPicture, Opt(DX_VALUE, "PIC"));
    // A pending error node must exist to receive the tokens of the nodes that DeleteErrValue
    // deletes.
    GenErrNode(&parser);
    // The entry has no parent, so DeleteErrValue deletes it; afterwards the holder's current is
    // null rather than pointing at freed memory.
    DeleteErrValue(entry, 1);
    EXPECT_EQ(holder.current, nullptr);
    // Because current was cleared, this Start does not try to delete the entry a second time.
    DovExpr* next = holder.Start(new DovExprOper(DECL_DD_ENTRY));
    EXPECT_EQ(holder.Finish(), next);
    delete next;

    DovCicsClauseHolder cics;
    DovExpr* option = Opt(CS_CL_MAP, "MAP");
    cics.AddOption(option);
    // The parked option has no parent either. Once it is deleted, parked is null, so the next
    // Start places nothing in slot 0.
    DeleteErrValue(option, 1);
    EXPECT_EQ(cics.parked, nullptr);
    DovExpr* stmt = cics.Start(new DovExprOper(CS_STMT_SEND_MAP));
    EXPECT_EQ(DovArgOrNull(stmt, 0), nullptr);
    delete cics.Finish();
    // The deleted nodes' text went to the pending error node.
    EXPECT_EQ(TokenImages(parser.errNode), "PIC MAP");
    // The test frees the pending node itself and clears the parser's pointer to it.
    delete parser.errNode;
    parser.errNode = nullptr;
}

// Each misplaced clause is reported at severe level with the method's name, and its node is freed,
// yet its keyword text stays. NOWHERE comes before any Start and lands in the entry started next;
// PAST (slot 7) and BEFORE (slot -1) lie outside DX_VALUE's slots.
TEST_F(ClausesTest, ClauseOutsideTheNodeIsReportedAndItsNodeFreed) {
    DovClauseHolder holder;
    holder.SetClause(0, Opt(DX_VALUE, "NOWHERE"));
    DovExpr* entry = holder.Start(new DovExprOper(DX_VALUE));
    holder.SetClause(7, Opt(DX_VALUE, "PAST"));
    holder.AddToList(-1, EX_LIST, Opt(DX_VALUE, "BEFORE"));
    std::vector<std::string> got = Messages();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "S:DovClauseHolder::SetClause: no current node");
    EXPECT_EQ(got[1], "S:DovClauseHolder::SetClause: clause #7 is not available in DX_VALUE");
    EXPECT_EQ(got[2], "S:DovClauseHolder::AddToList: clause #-1 is not available in DX_VALUE");
    EXPECT_EQ(holder.Finish(), entry);
    EXPECT_EQ(TokenImages(entry), "NOWHERE PAST BEFORE");
    delete entry;
}

// CheckClauseTable reads one requirement per slot. A forbidden slot holding a clause, or a
// required slot holding nothing, each gives one error naming the slot at the given position; the
// null node in Usage counts as absent, so the forbidden Usage is not reported.
TEST_F(ClausesTest, CheckClauseTableReportsForbiddenAndMissingClauses) {
    DovExpr* entry = new DovExprOper(DECL_DD_ENTRY);
    entry->SetArg(0, IntLeaf("66"));
    entry->SetArg(kPicture, Opt(DX_VALUE, "PIC"));
    entry->SetArg(kUsage, new DovNullNode);  // absent
    // The table starts with every slot allowed and has one entry per argument slot of the entry
    // node.
    std::vector<int> req(entry->NumArgs(), CLAUSE_ALLOWED);
    req[0] = CLAUSE_REQUIRED;
    req[kPicture] = CLAUSE_FORBIDDEN;
    req[kUsage] = CLAUSE_FORBIDDEN;
    // Slot 12 is required but left empty; the message names it 'Renames'.
    req[12] = CLAUSE_REQUIRED;
    CheckClauseTable(entry, req, "66-level data-name", DovTxtPosn(9, 3, 1));
    std::vector<std::string> got = Messages();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "E:In 66-level data-name clause 'Picture' is present. It must not be present.");
    EXPECT_EQ(got[1], "E:In 66-level data-name clause 'Renames' is missing. It must be present.");
    EXPECT_EQ(messages.First()->Beg(), DovTxtPosn(9, 3, 1));
    EXPECT_NE(DovArgOrNull(entry, kPicture), nullptr);  // nothing is changed

    // A slot without a display name is named by its number; slots past the
    // table are allowed; a node without arguments has nothing to check.
    ClearMessages();
    DovExpr* leaf = Leaf("X");
    CheckClauseTable(leaf, req, "x", DovNullPosn);
    // A one-entry table covers slot 0 only, where the 66 leaf is allowed; forbidden Picture and
    // the empty Renames slot lie past the table and pass.
    CheckClauseTable(entry, std::vector<int>{CLAUSE_ALLOWED}, "x", DovNullPosn);
    EXPECT_TRUE(Messages().empty());
    delete leaf;
    delete entry;
}

// --- CICS -----------------------------------------------------------------------

TEST_F(ClausesTest, CicsOptionsGoToTheirTableSlots) {
    // AddOption returns the slot the option lands in, taken from the statement's option table.
    // Order still follows the calls, so RESP2 in slot 16 gets order 3.
    DovCicsClauseHolder holder;
    DovExpr* read = holder.Start(new DovExprOper(CS_STMT_READ));
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_FILE, "FILE")), 1);
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_INTO, "INTO")), 5);
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_RIDFLD, "RIDFLD")), 7);
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_RESP2, "RESP2")), 16);
    // A null option is refused with -1 and no message.
    EXPECT_EQ(holder.AddOption(nullptr), -1);
    EXPECT_EQ(holder.Finish(), read);
    EXPECT_EQ(read->ArgSlots(1)->order, 0);
    EXPECT_EQ(read->ArgSlots(16)->order, 3);
    EXPECT_TRUE(Messages().empty());
    delete read;
}

// Options that are alternatives of one another share a slot, so the second is a repeated clause.
// The message names the slot by the statement's argument name, the first option stays in the slot,
// and both texts remain on the statement.
TEST_F(ClausesTest, CicsAlternativesSharingASlotGiveTheRepeatedClauseMessage) {
    struct Case {
        DovOper statement, first, second;
    } cases[] = {
        {CS_STMT_READ, CS_CL_DATASET, CS_CL_FILE},
        {CS_STMT_START, CS_CL_AFTER, CS_CL_AT},
        {CS_STMT_SEND_TEXT, CS_CL_L40, CS_CL_HONEOM},
    };
    for (const Case& c : cases) {
        ClearMessages();
        DovCicsClauseHolder holder;
        DovExpr* stmt = holder.Start(new DovExprOper(c.statement));
        int slot = holder.AddOption(Opt(c.first, "FIRST"));
        EXPECT_EQ(holder.AddOption(Opt(c.second, "SECOND")), slot);
        std::vector<std::string> got = Messages();
        ASSERT_EQ(got.size(), 1u) << DovOperName(c.statement);
        const std::string expected = std::string("E:Clause ") + DovOperArgName(c.statement, slot).CStr() +
                                     " is set more than once. Ignoring second instance.";
        EXPECT_EQ(got[0], expected);
        EXPECT_EQ(DovArgOrNull(stmt, slot)->Oper(), c.first);
        EXPECT_EQ(holder.Finish(), stmt);
        EXPECT_EQ(TokenImages(stmt), "FIRST SECOND");
        delete stmt;
    }
}

// An option missing from the statement's table returns -1 and gives an error at the option's own
// position, naming the option and the statement. Its text stays on the statement, after ABCODE.
TEST_F(ClausesTest, RefusedCicsOptionIsReportedAndKeepsItsTokens) {
    DovCicsClauseHolder holder;
    DovExpr* abend = holder.Start(new DovExprOper(CS_STMT_ABEND));
    holder.AddOption(Opt(CS_CL_ABCODE, "ABCODE"));
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_FILE, "FILE", 7, 30)), -1);
    std::vector<std::string> got = Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], "E:Option FILE can not be used in CICS statement ABEND. Option ignored.");
    EXPECT_EQ(messages.First()->Beg(), DovTxtPosn(7, 30, 1));
    EXPECT_EQ(holder.Finish(), abend);
    EXPECT_EQ(TokenImages(abend), "ABCODE FILE");
    delete abend;
}

// A syntax-error node offered as an option is refused with -1 but without a message. The holder
// clears parser.errNode, and GARBAGE, the token the node held, ends up on the statement.
TEST_F(ClausesTest, RefusedSyntaxErrorOptionIsDeletedAndForgotten) {
    DovCicsClauseHolder holder;
    DovExpr* link = holder.Start(new DovExprOper(CS_STMT_LINK));
    DovExpr* err = GenErrNode(&parser);
    DovTokenList skipped;
    DovToken* t = Tok("GARBAGE");
    skipped.AppendToken(t);
    // AttachErrTokens moves the skipped token into the pending error node, so that node carries
    // text that must survive its refusal.
    AttachErrTokens(&skipped, 0);
    EXPECT_EQ(holder.AddOption(err), -1);
    EXPECT_EQ(parser.errNode, nullptr);
    // The syntax error has been reported where it stands; the text it
    // skipped is no option to report a second time.
    EXPECT_TRUE(Messages().empty());
    holder.Finish();
    EXPECT_EQ(TokenImages(link), "GARBAGE");
    delete link;
}

// With no statement started, the option has no table to look up, so it is parked and -1 is
// returned. Start then places it in the statement's slot as the first clause in order.
TEST_F(ClausesTest, OptionBeforeItsStatementIsParkedAndPlacedAtStart) {
    DovCicsClauseHolder holder;
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_SET, "SET")), -1);
    ASSERT_NE(holder.parked, nullptr);
    DovExpr* stmt = holder.Start(new DovExprOper(CS_STMT_ADDRESS_SET));
    EXPECT_EQ(holder.parked, nullptr);
    EXPECT_EQ(DovArgOrNull(stmt, 0)->Oper(), CS_CL_SET);
    EXPECT_EQ(stmt->ArgSlots(0)->order, 0);
    // Order continues from the parked option, so USING gets order 1.
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_USING, "USING")), 1);
    EXPECT_EQ(stmt->ArgSlots(1)->order, 1);
    delete holder.Finish();
    EXPECT_TRUE(Messages().empty());
}

// A second parked option replaces the first, so only MAP2 is placed. MAP1's text is kept as
// refused text and goes behind the next clause placed, which is MAP2 itself.
TEST_F(ClausesTest, OnlyTheLaterOfTwoParkedOptionsIsPlaced) {
    DovCicsClauseHolder holder;
    holder.AddOption(Opt(CS_CL_MAP, "MAP1"));
    holder.AddOption(Opt(CS_CL_MAP, "MAP2"));
    DovExpr* stmt = holder.Start(new DovExprOper(CS_STMT_SEND_MAP));
    EXPECT_EQ(DovArgOrNull(stmt, 0)->Tokens().First()->image, "MAP2");
    holder.Finish();
    // The first one's text is kept; as any refused clause's text it goes to
    // the next clause placed.
    EXPECT_EQ(TokenImages(stmt), "MAP2 MAP1");
    delete stmt;
}

// A parked option's refusal can only be judged once Start knows the statement; the message is the
// same as for a refusal in AddOption.
TEST_F(ClausesTest, ParkedOptionThatTheStatementRefusesIsReportedAtStart) {
    DovCicsClauseHolder holder;
    holder.AddOption(Opt(CS_CL_MAP, "MAP"));
    DovExpr* stmt = holder.Start(new DovExprOper(CS_STMT_SYNCPOINT));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "E:Option MAP can not be used in CICS statement SYNCPOINT. Option ignored.");
    holder.Finish();
    EXPECT_EQ(TokenImages(stmt), "MAP");
    delete stmt;
    // A null statement drops the parked option; its tokens wait for the next.
    holder.AddOption(Opt(CS_CL_MAP, "MAP"));
    holder.Start(nullptr);
    EXPECT_EQ(holder.parked, nullptr);
    // SYNCPOINT takes no MAP here, yet the text of the dropped MAP still ends up on it.
    stmt = holder.Start(new DovExprOper(CS_STMT_SYNCPOINT));
    holder.Finish();
    EXPECT_EQ(TokenImages(stmt), "MAP");
    delete stmt;
}

// SEND, RECEIVE and ADDRESS wait for their form: the key option (MAP, SET)
// wherever it comes makes the statement its second form in place, and the
// options before it are placed then, in source order; without it Finish
// places them into the first form, which refuses what only the second takes.
TEST_F(ClausesTest, CicsOptionsWaitForTheFormTheKeyOptionDecides) {
    DovCicsClauseHolder holder;
    DovExpr* send = holder.Start(new DovExprOper(CS_STMT_SEND));
    // Slot 0 holds a null node placed by hand; after the change of form, MAP lands in that slot,
    // since a null node counts as absent.
    send->SetArg(0, new DovNullNode);
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_MAPSET, "MAPSET")), -1);
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_FROM, "FROM")), -1);
    // Before the key option, options are not placed: each returns -1 and waits, in source order.
    EXPECT_EQ(holder.waiting.size(), 2u);
    // MAP changes the same node, which stays current, into CS_STMT_SEND_MAP and grows it to that
    // form's argument count; the waiting options are then placed and the waiting list is emptied.
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_MAP, "MAP")), 0);
    EXPECT_EQ(holder.current, send);
    EXPECT_EQ(send->Oper(), CS_STMT_SEND_MAP);
    EXPECT_EQ(send->NumArgs(), DovOperArgCount(CS_STMT_SEND_MAP));
    EXPECT_TRUE(holder.waiting.empty());
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_ERASE, "ERASE")), 9);
    EXPECT_EQ(holder.Finish(), send);
    EXPECT_EQ(Shape(send),
              "CS_STMT_SEND_MAP(CS_CL_MAP(-),-,-,CS_CL_MAPSET(-),CS_CL_FROM(-),-,-,-,-,CS_CL_ERASE,-,-,-,-,-,-,-)");
    // Clause order is source order.
    EXPECT_EQ(send->ArgSlots(3)->order, 0);
    EXPECT_EQ(send->ArgSlots(4)->order, 1);
    // MAP gets order 2 because MAPSET and FROM, read before it, take orders 0 and 1 when they are
    // placed.
    EXPECT_EQ(send->ArgSlots(0)->order, 2);
    EXPECT_EQ(send->ArgSlots(9)->order, 3);
    EXPECT_TRUE(Messages().empty());
    delete send;

    DovExpr* plain = holder.Start(new DovExprOper(CS_STMT_SEND));
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_MAPSET, "MAPSET", 3, 20)), -1);
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_FROM, "FROM")), -1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(holder.Finish(), plain);
    EXPECT_EQ(plain->Oper(), CS_STMT_SEND);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "E:Option MAPSET can not be used in CICS statement SEND. Option ignored.");
    EXPECT_EQ(messages.First()->Beg(), DovTxtPosn(3, 20, 1));
    EXPECT_EQ(DovArgOrNull(plain, 4)->Oper(), CS_CL_FROM);
    // MAPSET's refused text goes behind FROM, the clause placed before it, even though MAPSET came
    // first in the source.
    EXPECT_EQ(TokenImages(plain), "FROM MAPSET");
    delete plain;
}

// An option that neither form takes is refused at once; an unfinished
// statement's waiting options go with it at the next Start, and a statement
// deleted by its owner takes them along: their text is kept.
TEST_F(ClausesTest, CicsWaitingOptionsAreNeverLost) {
    DovCicsClauseHolder holder;
    DovExpr* receive = holder.Start(new DovExprOper(CS_STMT_RECEIVE));
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_INTO, "INTO")), -1);
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_FILE, "FILE")), -1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "E:Option FILE can not be used in CICS statement RECEIVE. Option ignored.");
    EXPECT_EQ(holder.waiting.size(), 1u);
    // The second Start deletes RECEIVE together with its waiting INTO. INTO's text, and FILE's
    // refused text before it, moves to the new statement.
    DovExpr* next = holder.Start(new DovExprOper(CS_STMT_SYNCPOINT));
    EXPECT_TRUE(holder.waiting.empty());
    holder.Finish();
    EXPECT_EQ(TokenImages(next), "INTO FILE");
    delete next;
    (void)receive;  // deleted by the second Start

    DovExpr* address = holder.Start(new DovExprOper(CS_STMT_ADDRESS));
    holder.AddOption(Opt(CS_CL_USING, "USING"));
    ASSERT_EQ(holder.waiting.size(), 1u);
    // DovClauseHoldersForget reaches this holder: current becomes null and the waiting USING is
    // dropped, while its text is kept for the next statement started.
    DovClauseHoldersForget(address);
    delete address;
    EXPECT_EQ(holder.current, nullptr);
    EXPECT_TRUE(holder.waiting.empty());
    DovExpr* last = holder.Start(new DovExprOper(CS_STMT_SYNCPOINT));
    holder.Finish();
    EXPECT_EQ(TokenImages(last), "USING");
    delete last;
}

// The CICS holder also fills fixed slots by number through SetClause, and those calls count in the
// order. The null node takes order 0 and HANDLERS 1, so NOHANDLE, found in slot 2 by the table,
// gets order 2.
TEST_F(ClausesTest, CicsHolderSetsFixedSlotsThroughSetClause) {
    DovCicsClauseHolder holder;
    DovExpr* stmt = holder.Start(new DovExprOper(CS_STMT_HANDLE_AID));
    holder.SetClause(0, new DovNullNode);
    holder.SetClause(1, Leaf("HANDLERS"));
    EXPECT_EQ(holder.AddOption(Opt(CS_CL_NOHANDLE, "NOHANDLE")), 2);
    EXPECT_EQ(stmt->ArgSlots(2)->order, 2);
    delete holder.Finish();
}

// FindCicsOptionSlot maps a statement and an option to the option's slot. It gives -1 when the
// statement does not take the option, when either code is no CICS statement or option, and for
// codes 0 and 65535.
TEST_F(ClausesTest, FindCicsOptionSlotCases) {
    struct Case {
        int statement, option, slot;
    } cases[] = {
        {CS_STMT_HANDLE_AID, CS_CL_NOHANDLE, 2},
        {CS_STMT_ABEND, CS_CL_FILE, -1},
        {CS_STMT_ABEND, CS_CL_ABCODE, 1},
        {CS_STMT_ABEND, CS_CL_RESP2, 6},
        {CS_STMT_ADDRESS_SET, CS_CL_SET, 0},
        {CS_STMT_FORMATTIME, CS_CL_DATESEP, 5},
        {CS_STMT_FORMATTIME, CS_CL_TIMESEP, 15},
        {CS_STMT_SEND_MAP, CS_CL_CURSOR, 7},
        {CS_STMT_START, CS_CL_UNTIL, 3},
        {CS_STMT_READPREV, CS_CL_RRN, 11},
        {CS_STMT_XCTL, CS_CL_RESP2, 8},
        {CS_STMT_XCTL, CS_CL_ABCODE, -1},
        {CS_STMT_ASSIGN, CS_CL_NOHANDLE, 2},
        {STMT__SYNTAX_ERROR, CS_CL_FILE, -1},
        {CS_STMT_READ, STMT__SYNTAX_ERROR, -1},
        {0, 0, -1},
        {65535, 65535, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindCicsOptionSlot(c.statement, c.option), c.slot)
            << DovOperName(static_cast<std::uint16_t>(c.statement)) << " "
            << DovOperName(static_cast<std::uint16_t>(c.option));
}

// FindCicsForm gives the second form a key option turns a statement into, or 0 when the option is
// not that statement's key or the statement is already a form or has none. Among these cases,
// HasCicsForm is true just for SEND, RECEIVE and ADDRESS.
TEST_F(ClausesTest, FindCicsFormCases) {
    struct Case {
        int statement, option, form;
    } cases[] = {
        {CS_STMT_SEND, CS_CL_MAP, CS_STMT_SEND_MAP},
        {CS_STMT_RECEIVE, CS_CL_MAP, CS_STMT_RECEIVE_MAP},
        {CS_STMT_ADDRESS, CS_CL_SET, CS_STMT_ADDRESS_SET},
        {CS_STMT_SEND, CS_CL_MAPSET, 0},
        {CS_STMT_SEND_MAP, CS_CL_MAP, 0},
        {CS_STMT_SEND_TEXT, CS_CL_MAP, 0},
        {CS_STMT_GETMAIN, CS_CL_SET, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindCicsForm(c.statement, c.option), c.form) << DovOperName(static_cast<std::uint16_t>(c.statement));
        EXPECT_EQ(HasCicsForm(c.statement), c.statement == CS_STMT_SEND || c.statement == CS_STMT_RECEIVE ||
                                                c.statement == CS_STMT_ADDRESS);
    }
}

// --- ACCEPT and DISPLAY items ----------------------------------------------------------

class ScreenItemsTest : public ParserServicesTest {
protected:
    // The fixture owns the statement and program a test builds. Tests that free them early reset
    // the pointers, so nothing is freed twice here.
    void TearDown() override {
        delete stmt_;
        delete program_;
        ParserServicesTest::TearDown();
    }

    // A screen item in a statement: data name X in slot 1, the other slots as
    // given; the statement keeps it in its item list.
    DovExpr* Item(DovOper op, std::initializer_list<std::pair<int, DovExpr*>> clauses) {
        DovExpr* item = new DovExprOper(op);
        item->SetArg(1, Leaf("X"));
        for (auto [slot, node] : clauses) item->SetArg(slot, node);
        // The item goes into a one-item list in slot 0 of a DISPLAY or ACCEPT statement, chosen by
        // the item's operator, so that a replacement of the item can be read back through the
        // statement.
        stmt_ = new DovExprOper(op == DISPLAY_SCREEN_ITEM ? STMT_DISPLAY : STMT_ACCEPT);
        stmt_->SetArg(0, DovListExpr(op == DISPLAY_SCREEN_ITEM ? DISPLAY_ITEM_LIST : ACCEPT_ITEM_LIST, item));
        return item;
    }
    // This builds a phrase node (UPON or FROM) whose argument is a device node carrying the device
    // word as its text.
    static DovExpr* Device(DovOper phrase, DovOper device, const char* keyword, const char* word) {
        DovExpr* iof = new DovExprOper(device);
        DovToken* t = Tok(word);
        iof->Tokens().AppendToken(t);
        return Phrase(phrase, keyword, iof);
    }
    // The item is read anew through the statement because normalisation may put a different node
    // in the list.
    DovExpr* ItemNow() const { return DovArgOrNull(DovArgOrNull(stmt_, 0), 0); }
    DovExpr* Run() {
        // The program is the walk's context, so the step can see the program's SPECIAL-NAMES;
        // program_ is null unless a test asked for the console clause.
        WalkTheTree(stmt_, program_, DovScreenItemWalkStep);
        return ItemNow();
    }
    void UseProgramWithConsoleClause() {
        // Only the chain from the program down to SPECIAL-NAMES is built, with a leaf in slot 8 of
        // SPECIAL-NAMES; the "console is crt" cases rely on it.
        program_ = new DovExprOper(COBOL_PROGRAM);
        DovExpr* names = new DovExprOper(PARA_SPECIAL_NAMES);
        names->SetArg(8, Leaf("CONSOLE-IS-CRT"));
        DovExpr* config = new DovExprOper(SECTION_CONFIGURATION);
        config->SetArg(3, names);
        DovExpr* envir = new DovExprOper(DIVISION_ENVIRONMENT);
        envir->SetArg(1, config);
        program_->SetArg(1, envir);
    }

    DovExpr* stmt_ = nullptr;
    DovExpr* program_ = nullptr;
};

// Each case builds a DISPLAY screen item and checks what the walk makes of it. Without screen
// phrases or screen devices it becomes the ANSI form, or the function form for a device other than
// the console when NO ADVANCING is absent. A screen phrase, a CRT device or the console clause
// keeps it a screen item. The text never changes and nothing is reported.
TEST_F(ScreenItemsTest, DisplayNormalisationTable) {
    struct Case {
        const char* what;
        DovOper device;  // DSPL_UPON of this device; 0 for none
        int extraSlot;   // a screen phrase in this slot; -1 for none
        bool consoleClause;
        const char* shape;
    } cases[] = {
        {"plain", OP_NONE, -1, false, "DISPLAY_ANSI_ITEM('X',-,-,-)"},
        {"upon console", IOF_CONSOLE, -1, false, "DISPLAY_ANSI_ITEM('X',DSPL_UPON(IOF_CONSOLE),-,-)"},
        {"upon printer", IOF_PRINTER, -1, false, "DISPLAY_FUNC_ITEM('X',DSPL_UPON(IOF_PRINTER),-)"},
        {"upon sysout", IOF_SYSOUT, -1, false, "DISPLAY_FUNC_ITEM('X',DSPL_UPON(IOF_SYSOUT),-)"},
        // The function form has no NO ADVANCING phrase.
        {"no advancing", OP_NONE, 31, false, "DISPLAY_ANSI_ITEM('X',-,-,'PHRASE')"},
        {"upon sysout, no advancing", IOF_SYSOUT, 31, false,
         "DISPLAY_ANSI_ITEM('X',DSPL_UPON(IOF_SYSOUT),-,'PHRASE')"},
        {"upon crt", IOF_CRT, -1, false, "DISPLAY_SCREEN_ITEM"},
        {"upon crt-under", IOF_CRT_UNDER, -1, false, "DISPLAY_SCREEN_ITEM"},
        {"line 5", OP_NONE, 2, false, "DISPLAY_SCREEN_ITEM"},
        {"position phrase", OP_NONE, 0, false, "DISPLAY_SCREEN_ITEM"},
        {"mode is block", OP_NONE, 6, false, "DISPLAY_SCREEN_ITEM"},
        {"blank", OP_NONE, 29, false, "DISPLAY_SCREEN_ITEM"},
        {"console is crt", OP_NONE, -1, true, "DISPLAY_SCREEN_ITEM"},
        {"console is crt, upon console", IOF_CONSOLE, -1, true, "DISPLAY_SCREEN_ITEM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMessages();
        DovExpr* item = Item(DISPLAY_SCREEN_ITEM, {});
        if (c.device != OP_NONE) item->SetArg(5, Device(DSPL_UPON, c.device, "UPON", "DEV"));
        if (c.extraSlot >= 0) item->SetArg(c.extraSlot, Leaf("PHRASE"));
        if (c.consoleClause) UseProgramWithConsoleClause();
        const std::string before = TokenImages(stmt_);
        DovExpr* now = Run();
        std::string shape = Shape(now);
        // A kept screen item is not converted, so only its operator is compared.
        if (now->Oper() == DISPLAY_SCREEN_ITEM) shape = "DISPLAY_SCREEN_ITEM";
        EXPECT_EQ(shape, c.shape);
        EXPECT_EQ(TokenImages(stmt_), before);
        EXPECT_TRUE(Messages().empty());
        delete stmt_;
        delete program_;
        // The pointers are reset so the next case and TearDown do not free these again.
        stmt_ = program_ = nullptr;
    }
}

// The WITH word in slot 7 has no place in the ANSI form, yet no message is given and its text
// stays. NO ADVANCING moves from slot 31 to slot 3 with its order, and X keeps order 0.
TEST_F(ScreenItemsTest, DisplayWithNoAdvancingBecomesAnsiWithoutMessage) {
    DovExpr* with = Leaf("WITH");
    DovExpr* item = Item(DISPLAY_SCREEN_ITEM, {{7, with}, {31, Leaf("NO-ADVANCING")}});
    // Order 4 is set by hand so the test can see the order travel with the phrase to its new slot.
    item->ArgSlots(31)->order = 4;
    DovToken* t = Tok("END");
    item->Tokens().AppendToken(t);
    DovExpr* now = Run();
    EXPECT_EQ(Shape(now), "DISPLAY_ANSI_ITEM('X',-,-,'NO-ADVANCING')");
    EXPECT_EQ(now->ArgSlots(3)->order, 4);
    EXPECT_EQ(now->ArgSlots(0)->order, 0);
    EXPECT_TRUE(Messages().empty());
    // The WITH word's text stays, in its place.
    EXPECT_EQ(TokenImages(stmt_), "X WITH NO-ADVANCING END");
}

// DISPLAY X UPON device WITH NO ADVANCING: the ANSI form holds both
// phrases, so nothing is lost or reported, and the text stays in order.
TEST_F(ScreenItemsTest, NoAdvancingUponADeviceKeepsTheAnsiForm) {
    DovExpr* item = Item(DISPLAY_SCREEN_ITEM, {{5, Device(DSPL_UPON, IOF_PRINTER, "UPON", "PRINTER")},
                                               {7, Leaf("WITH")},
                                               {31, Leaf("NO-ADVANCING")}});
    item->ArgSlots(31)->order = 3;
    DovExpr* now = Run();
    EXPECT_EQ(Shape(now), "DISPLAY_ANSI_ITEM('X',DSPL_UPON(IOF_PRINTER),-,'NO-ADVANCING')");
    EXPECT_EQ(now->ArgSlots(3)->order, 3);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(TokenImages(stmt_), "X UPON PRINTER WITH NO-ADVANCING");
}

// This mirrors the DISPLAY table for ACCEPT. No device or FROM CONSOLE gives the ANSI form,
// another non-screen device gives the function form, and FROM CRT or any screen phrase keeps the
// screen item.
TEST_F(ScreenItemsTest, AcceptNormalisationTable) {
    struct Case {
        const char* what;
        DovOper device;
        int extraSlot;
        const char* shape;
    } cases[] = {
        {"plain", OP_NONE, -1, "ACCEPT_ANSI_ITEM('X',-,-)"},
        {"from console", IOF_CONSOLE, -1, "ACCEPT_ANSI_ITEM('X',ACCP_FROM(IOF_CONSOLE),-)"},
        {"from sysin", IOF_SYSIN, -1, "ACCEPT_FUNC_ITEM('X',ACCP_FROM(IOF_SYSIN),-)"},
        {"from crt", IOF_CRT, -1, "ACCEPT_SCREEN_ITEM"},
        // CRT-UNDER is not a screen device for ACCEPT.
        {"from crt-under", IOF_CRT_UNDER, -1, "ACCEPT_FUNC_ITEM('X',ACCP_FROM(IOF_CRT_UNDER),-)"},
        {"at", OP_NONE, 4, "ACCEPT_SCREEN_ITEM"},
        {"auto", OP_NONE, 22, "ACCEPT_SCREEN_ITEM"},
        {"timeout", OP_NONE, 34, "ACCEPT_SCREEN_ITEM"},
        {"lower", OP_NONE, 38, "ACCEPT_SCREEN_ITEM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMessages();
        DovExpr* item = Item(ACCEPT_SCREEN_ITEM, {});
        if (c.device != OP_NONE) item->SetArg(5, Device(ACCP_FROM, c.device, "FROM", "DEV"));
        if (c.extraSlot >= 0) item->SetArg(c.extraSlot, Leaf("PHRASE"));
        const std::string before = TokenImages(stmt_);
        DovExpr* now = Run();
        std::string shape = Shape(now);
        if (now->Oper() == ACCEPT_SCREEN_ITEM) shape = "ACCEPT_SCREEN_ITEM";
        EXPECT_EQ(shape, c.shape);
        EXPECT_EQ(TokenImages(stmt_), before);
        EXPECT_TRUE(Messages().empty());
        delete stmt_;
        stmt_ = nullptr;
    }
}

// For ACCEPT, unlike DISPLAY, the WITH word gives a warning that slot 7 was lost, though its text
// stays. Slot 30's node moves to the ANSI form's third slot.
TEST_F(ScreenItemsTest, AcceptWithWordIsReportedLostAndItsTokensStay) {
    DovExpr* item = Item(ACCEPT_SCREEN_ITEM, {{7, Leaf("WITH")}});
    item->SetArg(30, Leaf("COPYMARK"));
    DovExpr* now = Run();
    EXPECT_EQ(Shape(now), "ACCEPT_ANSI_ITEM('X',-,'COPYMARK')");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "W:ProcessAcceptItem: clause #7 was lost");
    EXPECT_EQ(TokenImages(stmt_), "X WITH COPYMARK");
}

// An item whose data name resolves to a SCREEN SECTION definition comes back as the same node.
// Once the use is unresolved, the next walk converts it to the ANSI form.
TEST_F(ScreenItemsTest, ItemNamingAScreenSectionEntryKeepsItsScreenForm) {
    // The item's data name resolves to a definition inside the SCREEN SECTION.
    DovExpr* section = new DovExprOper(SECTION_SCREEN);
    DovExpr* table = new DovExprOper(SYMBOL_TABLE_ELT_LIST);
    DovSymTabElt* elt = SymTabFindOrAdd(table, "SCR");
    // The definition and the symbol-table element are linked both ways, so the use can be resolved
    // to a definition that sits inside the section.
    auto* def = new DovNamedObjDef(NC_SCREEN_NAME, DovLink(elt), DovLinkList());
    elt->Links().Append(DovLink(def));
    section->SetArg(0, def);
    auto* use = new DovNamedObjUse(Leaf("SCR"), NC_SCREEN_NAME, 0);
    use->SetDefinition(def);
    DovExpr* item = Item(DISPLAY_SCREEN_ITEM, {});
    item->SetArg(1, use);
    EXPECT_EQ(Run(), item);
    // Unresolved, the same item converts.
    use->SetDefinition(nullptr);
    EXPECT_EQ(Run()->Oper(), DISPLAY_ANSI_ITEM);
    delete stmt_;
    stmt_ = nullptr;
    delete section;
    delete table;
}

// The step descends through nodes that are not screen items, accepts a null context, and on a
// screen item replaces it in its list and tells the walk to skip below it.
TEST_F(ScreenItemsTest, WalkDescendsIntoOtherNodesOnly) {
    DovExpr* item = Item(DISPLAY_SCREEN_ITEM, {});
    EXPECT_EQ(DovScreenItemWalkStep(stmt_, nullptr), DOV_WALK_DESCEND);
    EXPECT_EQ(DovScreenItemWalkStep(item, nullptr), DOV_WALK_SKIP);
    EXPECT_EQ(ItemNow()->Oper(), DISPLAY_ANSI_ITEM);
}

}  // namespace
}  // namespace vemlo_test
