/*
 * Runs the COBOL grammar on a source text and checks what it built. ParseFile swaps the grammar's
 * lex service for RecordingLex, which copies each token handed to the grammar into the file-wide
 * list delivered. It also points the grammar's rule counters and look-work counter at the run's
 * own fields, and restores all of these after Parse. Shape, FindFirst and FindAll walk the tree to
 * give compact text forms and nodes of one operation. TokenDifference compares delivered with the
 * tree's tokens in clause order, and TokenLossOrDuplication compares both sorted by position.
 * Since delivered is shared by every GrammarRun, both checks describe the latest parse made by any
 * run.
 */
#include "tests/grammar/grammar_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "grammar/grammar.h"
#include "parser/hooks.h"
#include "parser/parser_impl.h"
#include "parser/token_adapter.h"
#include "tree/oper.h"
#include "tree/named.h"
#include "tree/qualname.h"
#include "tree/walk.h"

namespace vemlo_grammar_test {

namespace {

// One token as the checks compare it: its code, its image copied by length (so the text need not
// be zero-terminated), and its begin and end positions.
struct Delivered {
    int code;
    std::string image;
    DovTxtPosn beg, end;
};

// Cleared and filled only during ParseFile; delivered_lexemes counts the adapter's calls and is
// copied into lexemes_ after the parse.
std::vector<Delivered> delivered;
int delivered_lexemes = 0;

// Declared ahead because Record and RecordNode call each other.
void RecordNode(DovExpr* node);

// A COPY marker inside a sentence reaches the grammar as a placeholder in
// the position of the token after it: the marker's words stand there.
void Record(const DovTokenList& list) {
    for (const DovToken* t : list) {
        if (!t) continue;
        // An index of 0 or more names the copyMarkers entry whose node's tokens are recorded in
        // place of this token, which is itself not recorded; without a WorkingParser every token
        // is recorded as it is.
        if (const int held = WorkingParser ? WorkingParser->HeldRecordOf(t) : -1; held >= 0) {
            RecordNode(WorkingParser->copyMarkers[static_cast<std::size_t>(held)].node);
            continue;
        }
        delivered.push_back({t->code, std::string(t->image.CStr(), t->image.Len()), t->Beg(), t->End()});
    }
}

void RecordNode(DovExpr* node) {
    if (!node) return;
    // The gathering runs on a copy of the node, not on the node the parser keeps.
    DovExpr* copy = node->Copy();
    DovTokenList gathered;
    DovGatherTokens(copy, &gathered);
    delete copy;
    Record(gathered);
}

// The token adapter, recording every token it hands the grammar (those of
// the position, those a COPY marker's node carries, also a marker inside a
// sentence, and at the end those kept for the end of the file).
int RecordingLex() {
    // Only what this call adds to the tokens read with the end of input is
    // delivered now.
    std::size_t trailing_before = 0;
    // Counts the non-null end-of-input tokens before yylex, so that at end of input only those
    // this call appended are recorded: with 2 before and 5 after, the tokens at indices 2, 3 and 4
    // are recorded.
    if (WorkingParser)
        for (const DovToken* t : WorkingParser->endOfInputTokens) trailing_before += t ? 1 : 0;
    const int code = yylex();
    ++delivered_lexemes;
    // A COPY marker's node tokens are recorded before the position's own tokens, the order in
    // which they stand in the source.
    if (code == SEP_INLINED_COPY || code == SEP_UNINLINED_COPY) RecordNode(DovValueNode(yylval));
    if (yyposn) Record(*yyposn);
    if (code == 0 && WorkingParser) {
        std::size_t i = 0;
        DovTokenList added;
        for (const DovToken* t : WorkingParser->endOfInputTokens) {
            if (!t) continue;
            if (i++ >= trailing_before) {
                // Copies go into a fresh list, so that the parser's endOfInputTokens list is left
                // as it is.
                DovToken* copy = new DovToken(*t);
                added.AppendToken(copy);
            }
        }
        Record(added);
    }
    return code;
}

// Pre-order walk. In first mode it stops at the first match and at every later call once out is
// non-empty. In all mode it keeps descending below a match, so nested matches are collected too. A
// SYMBOL_TABLE_ELT_LIST can still match itself; only its children are skipped.
void Walk(DovExpr* node, DovOper op, std::vector<DovExpr*>& out, bool first) {
    if (!node || (first && !out.empty())) return;
    if (node->Oper() == op) {
        out.push_back(node);
        if (first) return;
    }
    // Symbol tables hold the elements, not the program text.
    if (node->Oper() == SYMBOL_TABLE_ELT_LIST) return;
    for (int i = 0; i < node->NumArgs(); ++i) Walk(node->Args(i), op, out, first);
}

// The tests run in order: a NAMED_OBJ_USE without an OF_IN_LIST first slot falls through to the
// later cases. For example, a MOVE node with slots A and an empty slot prints STMT_MOVE(A,-).
void ShapeTo(const DovExpr* node, std::ostringstream& out) {
    if (!node) {
        out << '-';
        return;
    }
    const int op = node->Oper();
    if (op == NULL_NODE) {
        out << "null";
        return;
    }
    if (op == NAMED_OBJ_USE) {
        const DovExpr* names = node->NumArgs() > 0 ? node->Args(0) : nullptr;
        if (names && (names->Oper() == OF_IN_LIST)) {
            out << DovQualNameStr(names).CStr();
            return;
        }
    }
    if (op == NAMED_OBJ_DEF) {
        out << "def:" << node->Image().CStr();
        return;
    }
    if (op == SYMBOL_TABLE_ELT) {
        out << "elt:" << node->Image().CStr();
        return;
    }
    if (node->IsTerminal()) {
        out << node->Image().CStr();
        return;
    }
    out << DovOperName(static_cast<DovOper>(op));
    if (node->NumArgs() <= 0) return;
    out << '(';
    for (int i = 0; i < node->NumArgs(); ++i) {
        if (i) out << ',';
        ShapeTo(node->Args(i), out);
    }
    out << ')';
}

}  // namespace

// A null root gives "(none)" rather than the "-" of an empty slot, so a missing node and an empty
// slot read differently.
std::string Shape(const DovExpr* node) {
    if (!node) return "(none)";
    std::ostringstream out;
    ShapeTo(node, out);
    return out.str();
}

DovExpr* FindFirst(DovExpr* root, DovOper op) {
    std::vector<DovExpr*> out;
    Walk(root, op, out, true);
    return out.empty() ? nullptr : out[0];
}

std::vector<DovExpr*> FindAll(DovExpr* root, DovOper op) {
    std::vector<DovExpr*> out;
    Walk(root, op, out, false);
    return out;
}

// Here the status of ResolveDialectDefaults is not checked, whereas UseDialects expects it to be
// 0.
GrammarRun::GrammarRun() {
    parser_.primaryDialect = DIAL_ANSI85;
    VString error;
    parser_.ResolveDialectDefaults(error);
    parser_.resolveNames = 0;
    parser_.fillNullArgs = 0;
}

// The run owns the last parsed tree, and each new ParseFile deletes the previous one.
GrammarRun::~GrammarRun() { delete root_; }

void GrammarRun::UseDialects(int primary, int secondary) {
    parser_.primaryDialect = primary;
    parser_.secondaryDialect = secondary;
    VString error;
    EXPECT_EQ(parser_.ResolveDialectDefaults(error), 0) << error.CStr();
}

int GrammarRun::ParseText(const std::string& source) { return ParseFile(dir_.Write("snippet.cbl", source)); }

// The grammar must be installed before its services and tables are read. rule_counts_ is sized
// from the installed tables so the grammar writes one counter per rule. The saved services,
// counters and hooks are put back in reverse order after Parse.
int GrammarRun::ParseFile(const std::string& file) {
    delete root_;
    root_ = nullptr;
    messages_.Clear();
    const DovGrammarHooks saved_hooks = DovGrammar;
    DovInstallGrammar();
    const DovGrammarServices saved = DovCobolGrammar.services;
    DovCobolGrammar.services.lex = RecordingLex;
    delivered.clear();
    delivered_lexemes = 0;
    rule_counts_.assign(static_cast<std::size_t>(DovCobolGrammar.tables->rule_count), 0u);
    unsigned* const saved_counts = DovCobolGrammar.rule_counts;
    DovCobolGrammar.rule_counts = rule_counts_.data();
    look_work_ = 0;
    std::uint64_t* const saved_work = DovCobolGrammar.look_work;
    DovCobolGrammar.look_work = &look_work_;
    const int status = parser_.Parse(file.c_str(), root_, &messages_);
    DovCobolGrammar.look_work = saved_work;
    DovCobolGrammar.rule_counts = saved_counts;
    DovCobolGrammar.services = saved;
    DovGrammar = saved_hooks;
    lexemes_ = delivered_lexemes;
    return status;
}

int GrammarRun::ParseStatements(const std::string& lines) { return ParseStatements(lines, ""); }

// Division lines get 7 spaces, starting in column 8 (area A), and statement lines get 11, starting
// in column 12. For example, "MOVE 1 TO A." becomes "           MOVE 1 TO A.". An empty division
// adds no lines.
int GrammarRun::ParseStatements(const std::string& lines, const std::string& division) {
    std::string source =
        "       IDENTIFICATION DIVISION.\n"
        "       PROGRAM-ID. T.\n";
    std::istringstream d(division);
    for (std::string line; std::getline(d, line);) source += "       " + line + "\n";
    source +=
        "       PROCEDURE DIVISION.\n"
        "       P-0.\n";
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) source += "           " + line + "\n";
    return ParseText(source);
}

DovExpr* GrammarRun::Program() const { return FindFirst(root_, COBOL_PROGRAM); }

DovExpr* GrammarRun::ProcedureDivision() const { return FindFirst(root_, DIVISION_PROCEDURE); }

// With no procedure division, FindAll gets a null root and the result is empty. Each sentence
// contributes the members of its first slot.
std::vector<DovExpr*> GrammarRun::Statements() const {
    std::vector<DovExpr*> out;
    for (DovExpr* sentence : FindAll(ProcedureDivision(), SENTENCE)) {
        DovExpr* list = sentence->NumArgs() > 0 ? sentence->Args(0) : nullptr;
        if (!list) continue;
        for (int i = 0; i < list->NumArgs(); ++i) out.push_back(list->Args(i));
    }
    return out;
}

std::string GrammarRun::StatementShape(std::size_t i) const {
    // Rebuilds the whole statement list on every call.
    const std::vector<DovExpr*> all = Statements();
    return i < all.size() ? Shape(all[i]) : "(none)";
}

std::string GrammarRun::ShapeOf(DovOper op) const { return Shape(FindFirst(root_, op)); }

std::vector<std::string> GrammarRun::Messages() const {
    std::vector<std::string> out;
    for (const DovToken* t : messages_) {
        // MSG_ERR maps to ERROR and MSG_WARN to WARNING; every other code is reported as INFO.
        const char* level = t->code == MSG_ERR ? "ERROR: " : t->code == MSG_WARN ? "WARNING: " : "INFO: ";
        out.push_back(level + std::string(t->image.CStr()));
    }
    return out;
}

DovTxtPosn GrammarRun::FirstMessagePosition() const {
    return messages_.First() ? messages_.First()->Beg() : DovNullPosn;
}

std::string GrammarRun::MessageText() const {
    std::string out;
    for (const std::string& m : Messages()) out += m + "\n";
    return out;
}

// Counts every message containing "syntax error", whatever its level.
int GrammarRun::SyntaxErrors() const {
    int n = 0;
    for (const std::string& m : Messages())
        if (m.find("syntax error") != std::string::npos) ++n;
    return n;
}

int GrammarRun::Reductions(const std::string& rule) const {
    const DovGrammarTables& t = *DovCobolGrammar.tables;
    // Bounded by both the table and rule_counts_, so before any parse (an empty vector) every rule
    // gives -1. Texts must match exactly.
    for (int i = 0; i < t.rule_count && i < static_cast<int>(rule_counts_.size()); ++i)
        if (t.rule_texts[i] && rule == t.rule_texts[i]) return static_cast<int>(rule_counts_[i]);
    return -1;
}

namespace {

void GatherList(const DovTokenList& list, std::vector<Delivered>& out) {
    for (const DovToken* t : list)
        if (t) out.push_back({t->code, std::string(t->image.CStr(), t->image.Len()), t->Beg(), t->End()});
}

// The order number of a slot: its own, or for a list that a holder made
// (AddToList numbers the list's elements) the first of its elements'.
int SlotOrder(const DovArgSlot* slot) {
    // A null slot gives -1, and so does a list whose elements all lack an order. With element
    // orders 7, 3 and -1, the list's order is 3.
    if (!slot) return -1;
    if (slot->order >= 0) return slot->order;
    const DovExpr* list = slot->arg;
    int first = -1;
    if (list && DovOperIsList(list->Oper()))
        for (int i = 0; i < list->NumArgs(); ++i) {
            const DovArgSlot* e = list->ArgSlots(i);
            if (e && e->order >= 0 && (first < 0 || e->order < first)) first = e->order;
        }
    return first;
}

void GatherInClauseOrder(const DovExpr* node, std::vector<Delivered>& out) {
    if (!node) return;
    const int n = node->NumArgs();
    // Slots with an order number take, in that order, the places of the
    // slots that have one; the others stay where they are.
    std::vector<int> slots(n), ordered;
    // With slot orders -1, 5, -1 and 2, ordered is [1,3] and sorted is [3,1], so slots becomes
    // [0,3,2,1]: unordered slots keep their places. The stable sort keeps equal orders in slot
    // order.
    for (int i = 0; i < n; ++i) {
        slots[i] = i;
        if (SlotOrder(node->ArgSlots(i)) >= 0) ordered.push_back(i);
    }
    std::vector<int> sorted = ordered;
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        return SlotOrder(node->ArgSlots(a)) < SlotOrder(node->ArgSlots(b));
    });
    for (std::size_t k = 0; k < ordered.size(); ++k) slots[ordered[k]] = sorted[k];
    // For each slot its tokens come first, then its subtree; the node's own tokens follow all
    // slots.
    for (int i : slots) {
        const DovArgSlot* slot = node->ArgSlots(i);
        if (!slot) continue;
        GatherList(slot->tokens, out);
        GatherInClauseOrder(slot->arg, out);
    }
    // Tokens() is not const, hence the cast.
    GatherList(const_cast<DovExpr*>(node)->Tokens(), out);
}

}  // namespace

std::string GrammarRun::TokenDifference() const {
    if (!root_) return "no tree";
    // The tree's tokens in source order: the walk order, except that the
    // clauses an entry collected in any order are visited in the order they
    // were written (their slots' order numbers).
    std::vector<Delivered> tree;
    GatherInClauseOrder(root_, tree);
    // Runs to the longer length, so tokens left over on either side are reported with "(end)" for
    // the side that has run out.
    const std::size_t n = std::max(tree.size(), delivered.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool have_a = i < delivered.size(), have_b = i < tree.size();
        if (have_a && have_b) {
            const Delivered& a = delivered[i];
            const Delivered& b = tree[i];
            const bool same_place = DovTxtPosnCompare(a.beg, b.beg) == 0 && DovTxtPosnCompare(a.end, b.end) == 0;
            // What recovery skipped is kept as preserved text in the error node.
            const bool preserved = b.code == PRESERVED_SPACE || b.code == PRESERVED_STRING;
            // A match needs the same begin and end. A preserved tree token then matches by place
            // alone; any other token must also agree in code and image.
            if (same_place && (preserved || (a.code == b.code && a.image == b.image))) continue;
        }
        std::ostringstream out;
        out << "token #" << i << ": delivered ";
        if (have_a) out << delivered[i].code << " '" << delivered[i].image << "' " << delivered[i].beg;
        else out << "(end)";
        out << ", tree ";
        if (have_b) out << tree[i].code << " '" << tree[i].image << "' " << tree[i].beg;
        else out << "(end)";
        out << " (" << delivered.size() << " delivered, " << tree.size() << " in the tree)";
        return out.str();
    }
    return "";
}

// Both lists are sorted by one ordering and then compared index by index. A lost or doubled token
// shifts all later pairs, and the first mismatch is reported.
std::string GrammarRun::TokenLossOrDuplication() const {
    if (!root_) return "no tree";
    DovExpr* copy = root_->Copy();
    DovTokenList gathered;
    DovGatherTokens(copy, &gathered);
    delete copy;
    std::vector<Delivered> tree;
    for (const DovToken* t : gathered)
        if (t) tree.push_back({t->code, std::string(t->image.CStr(), t->image.Len()), t->Beg(), t->End()});
    std::vector<Delivered> sent = delivered;
    // Positions of different files do not compare: the file comes first.
    // Tokens of one place (the words of a replacement all stand where the
    // replaced text stood) go by their text, then their code: a token that a
    // syntax error's text keeps is preserved, with its text but not its code.
    const auto before = [](const Delivered& a, const Delivered& b) {
        if (a.beg.FileIndex() != b.beg.FileIndex()) return a.beg.FileIndex() < b.beg.FileIndex();
        if (a.end.FileIndex() != b.end.FileIndex()) return a.end.FileIndex() < b.end.FileIndex();
        if (int c = DovTxtPosnCompare(a.beg, b.beg)) return c < 0;
        if (int c = DovTxtPosnCompare(a.end, b.end)) return c < 0;
        if (a.image != b.image) return a.image < b.image;
        return a.code < b.code;
    };
    // Stable sorts keep tokens that compare equal in their gathered or delivered order.
    std::stable_sort(tree.begin(), tree.end(), before);
    std::stable_sort(sent.begin(), sent.end(), before);
    const std::size_t n = std::max(tree.size(), sent.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (i < tree.size() && i < sent.size()) {
            const Delivered& a = sent[i];
            const Delivered& b = tree[i];
            const bool same_place = DovTxtPosnCompare(a.beg, b.beg) == 0 && DovTxtPosnCompare(a.end, b.end) == 0;
            const bool preserved = b.code == PRESERVED_SPACE || b.code == PRESERVED_STRING;
            if (same_place && (preserved || (a.code == b.code && a.image == b.image))) continue;
        }
        std::ostringstream out;
        out << "token #" << i << " in position order: delivered ";
        if (i < sent.size()) out << sent[i].code << " '" << sent[i].image << "' " << sent[i].beg;
        else out << "(end)";
        out << ", tree ";
        if (i < tree.size()) out << tree[i].code << " '" << tree[i].image << "' " << tree[i].beg;
        else out << "(end)";
        out << " (" << sent.size() << " delivered, " << tree.size() << " in the tree)";
        return out.str();
    }
    return "";
}


namespace {

void AddTokenSpellings(const DovTokenList& list, std::vector<std::string>& out) {
    // Uses DovTokenText for the spelling rather than the raw image.
    for (const DovToken* t : list) out.push_back(DovTokenText(*t).CStr());
}

// Unlike GatherInClauseOrder, this keeps slot order and ignores the slots' order numbers.
void CollectTokenSpellings(const DovExpr* node, std::vector<std::string>& out) {
    if (!node) return;
    for (int i = 0; i < node->NumArgs(); ++i) {
        if (const DovArgSlot* slot = node->ArgSlots(i)) AddTokenSpellings(slot->tokens, out);
        CollectTokenSpellings(node->Args(i), out);
    }
    AddTokenSpellings(node->Tokens(), out);
}

}  // namespace

std::vector<std::string> TreeTokens(const DovExpr* node) {
    std::vector<std::string> out;
    CollectTokenSpellings(node, out);
    return out;
}

}  // namespace vemlo_grammar_test
