#include "grammar/frame.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

YYSTYPE yyretlval = nullptr;
YYPOSN yyretposn = nullptr;
int yynerrs = 0;
YYParseState* yypath = nullptr;
int DovGrammarTraceLevel = 0;

namespace {

constexpr int kErrorToken = 256;

// What the trials under one outermost trial point may redo before the frame
// stops trying other ways: so much per token queued since the point and per
// stack cell the trials unwound below it, and so much whatever their
// number. A valid program's trials redo a few tokens per token, or per
// level of nesting they unwind (a NOT phrase that each of many open
// statements may take before the outermost one does), at the most; a
// syntax error under ways that do not meet again would otherwise try every
// combination of them.
constexpr long long kTrialWorkPerToken = 64;
constexpr long long kTrialWorkFloor = 4096;
// The steps of the tables that a look past a foldable lookahead may take
// (each reading); past them the lookahead stays.
constexpr int kFoldLookSteps = 20000;
// The words (other than foldable tokens) after a foldable lookahead that
// the look reads on to.
constexpr int kFoldLookWords = 2;
// The longest repetition of codes whose coming back a look watches for, and
// the top cells of the stack it compares (see Run::PassRepeats).
constexpr int kLookRepeatCodes = 8;
constexpr int kLookRepeatCells = 8;
// The report of an error met after the trials were stopped.
constexpr char kTrialsStoppedError[] = "syntax error (too many readings tried; the furthest one is taken)";

// Gathers the tokens of a right-hand side into the result position: what the
// frame does for a grammar without a position reduction of its own.
void GatherPositions(YYPOSN* result, YYPOSN* posns, int count) {
    for (int i = 0; i < count; ++i) {
        if (!posns[i]) continue;
        if (!*result) *result = new DovTokenList;
        (*result)->AppendList(*posns[i]);
        delete posns[i];
        posns[i] = nullptr;
    }
}

// What a look past a foldable lookahead keeps of its stack at the first
// step for the code at `at`, to know the stack again: its size, its top
// cells, and the budget left then; and, since then, the fewest cells it has
// kept untouched (a reduction pops cells and pushes one over them), and the
// last index watched.
struct LookWatch {
    int at = -1;
    int depth = 0;
    int kept = 0;
    int budget = 0;
    int seen = -1;
    int top[kLookRepeatCells] = {};
};

void FreeChain(YYParseState*& head) {
    while (head) {
        YYParseState* next = head->save;
        YYFreeState(head);
        head = next;
    }
}

// The per-state, per-rule and per-nonterminal columns of a grammar's tables
// side by side, so that one lookup step reads one cache line instead of one
// line of every array, in as few bytes as the common rows need. Built once
// per grammar, from tables that never change.
//
// A state's row: a state with a default reduction reads nothing else of its
// row (the rule in `first`); most other states only their bases of shifts
// (`first`) and of lookahead reductions (`second`). A state with conflicts,
// or with a base that would read as one of the marks, has its bases read
// from the tables.
struct StateRow {
    static constexpr std::int32_t kDefaultReduction = INT32_MIN;
    static constexpr std::int32_t kFromTables = INT32_MIN + 1;
    std::int32_t first;
    std::int32_t second;
};
// A rule's row: its left-hand nonterminal and length, whether the tables
// list it among the rules with an action (kActionRule: in trial mode its
// action may write the cells left of its right-hand side) and whether the
// action function is to be called for it (kHasAction: the grammar has one),
// and whether that action only passes the value of one cell on (the cell's
// offset below the top in the bits above kActionRule). A rule whose
// nonterminal or length does not fit has them read from the tables.
struct RuleRow {
    static constexpr std::uint8_t kHasAction = 1;
    static constexpr std::uint8_t kFromTables = 2;
    static constexpr std::uint8_t kPassesValue = 4;
    static constexpr std::uint8_t kActionRule = 8;
    static constexpr int kOffsetShift = 4;
    static constexpr int kMaxOffset = 0xff >> kOffsetShift;
    std::int16_t lhs;
    std::uint8_t len;
    std::uint8_t flags;
};
struct GotoRow {
    int gindex;
    int dgoto;
};
struct PackedTables {
    const DovGrammarTables* tables;
    std::vector<StateRow> states;
    std::vector<RuleRow> rules;
    std::vector<GotoRow> gotos;
};

StateRow PackState(const DovGrammarTables& t, std::size_t i) {
    if (t.defred[i]) return StateRow{t.defred[i], StateRow::kDefaultReduction};
    const bool mark = t.rindex[i] == StateRow::kDefaultReduction || t.rindex[i] == StateRow::kFromTables;
    if (t.cindex[i] || mark) return StateRow{0, StateRow::kFromTables};
    return StateRow{t.sindex[i], t.rindex[i]};
}

RuleRow PackRule(const DovGrammarTables& t, std::size_t i) {
    const int lhs = t.lhs[i], len = t.len[i];
    if (lhs < INT16_MIN || lhs > INT16_MAX || len < 0 || len > UINT8_MAX) return RuleRow{0, 0, RuleRow::kFromTables};
    return RuleRow{static_cast<std::int16_t>(lhs), static_cast<std::uint8_t>(len), 0};
}

const PackedTables& PackedFor(const DovGrammarTables& t) {
    static std::vector<std::unique_ptr<PackedTables>> cache;
    for (const auto& p : cache)
        if (p->tables == &t) return *p;
    auto p = std::make_unique<PackedTables>();
    p->tables = &t;
    p->states.resize(static_cast<std::size_t>(t.state_count > 0 ? t.state_count : 0));
    for (std::size_t i = 0; i < p->states.size(); ++i) p->states[i] = PackState(t, i);
    p->rules.resize(static_cast<std::size_t>(t.rule_count > 0 ? t.rule_count : 0));
    for (std::size_t i = 0; i < p->rules.size(); ++i) p->rules[i] = PackRule(t, i);
    const std::uint8_t listed = t.action ? RuleRow::kActionRule | RuleRow::kHasAction : RuleRow::kActionRule;
    for (const int* a = t.action_rules; a && *a >= 0; ++a)
        if (static_cast<std::size_t>(*a) < p->rules.size()) p->rules[static_cast<std::size_t>(*a)].flags |= listed;
    for (const int* c = t.copy_rules; t.action && c && c[0] >= 0; c += 2) {
        const int offset = -c[1];
        if (static_cast<std::size_t>(c[0]) >= p->rules.size() || offset < 0 || offset > RuleRow::kMaxOffset) continue;
        RuleRow& row = p->rules[static_cast<std::size_t>(c[0])];
        if (row.flags == (RuleRow::kActionRule | RuleRow::kHasAction) && offset < row.len)
            row.flags |= static_cast<std::uint8_t>(RuleRow::kPassesValue | (offset << RuleRow::kOffsetShift));
    }
    p->gotos.resize(static_cast<std::size_t>(t.nonterminal_count > 0 ? t.nonterminal_count : 0));
    for (std::size_t i = 0; i < p->gotos.size(); ++i) p->gotos[i] = GotoRow{t.gindex[i], t.dgoto[i]};
    cache.push_back(std::move(p));
    return *cache.back();
}

// The position reduction of `r` onto `value`: inlined into the frame's
// reduction step, out of line for the actions.
inline __attribute__((always_inline)) void ReducePositions(DovGrammarReduction& r, YYSTYPE value) {
    YYPOSN* first_posn = r.psp + 1 - r.len;
    const DovGrammarServices& svc = r.grammar->services;
    if (svc.reduce_posn)
        svc.reduce_posn(&r.pos, first_posn, r.vsp + 1 - r.len, r.len, r.depth, r.lookahead, &yyposn, value);
    else
        GatherPositions(&r.pos, first_posn, r.len);
    r.reduce_posn = 0;
}

}  // namespace

void DovGrammarReduction::ReducePosnNow(YYSTYPE value) {
    if (trial || !reduce_posn) return;
    ReducePositions(*this, value);
}

namespace {

class Run {
public:
    explicit Run(DovFrameGrammar& g) : g_(g), t_(*g.tables), svc_(g.services), packed_(PackedFor(t_)) {
        if (svc_.foldable && svc_.fold && t_.max_token >= 0) {
            foldable_.assign(static_cast<std::size_t>(t_.max_token) + 1, 0);
            for (int code = 0; code <= t_.max_token; ++code) foldable_[static_cast<std::size_t>(code)] = svc_.foldable(code);
        }
    }
    int Parse();

private:
    enum class Step { kLoop, kReduce, kError, kTrialFailed, kRecover, kAccept, kAbort, kCommit, kAccepted };

    // A lookup of base table `base` at `index` with column `column`: the
    // index into table/check, or -1 when there is no entry.
    int Lookup(const int* base, int index, int column) const { return LookupAt(base[index], column); }
    // The same lookup with the base already read.
    int LookupAt(int b, int column) const {
        if (b == 0) return -1;
        const int n = b + column;
        if (n < 0 || n > t_.table_size || t_.check[n] != column) return -1;
        return n;
    }
    bool Trial() const { return yyps->save != nullptr; }
    void Push(int state, YYSTYPE val, YYPOSN pos);
    Step Loop();
    Step Conflict(int n);
    Step Reduce(int rule, DovGrammarReduction& r);
    Step Goto(int len, int lhs);
    Step SyntaxError();
    Step TrialFailed();
    void EndTrials();
    bool FoldLookahead(bool window = false);
    int FoldLeavesError();
    void FoldRefusedInWindow();
    bool Refuses(int code);
    bool FoldQueued(int index);
    bool FoldMisleadingQueued(int at);
    void QueueSourceToken();
    bool Foldable(int code) const {
        return code >= 0 && static_cast<std::size_t>(code) < foldable_.size() && foldable_[static_cast<std::size_t>(code)];
    }
    bool FoldableMisleads();
    bool GoesWithFolded() const { return svc_.fold_follows && svc_.fold_follows(yylval); }
    bool FoldsBeforeShift();
    int PeekAfterLookahead(int i);
    int FoldableRunAhead();
    int Reach(std::vector<int> stack, const int* codes, int i, int count, int optional_from, int& budget,
              bool first_way = false) const;
    void LowsAt(std::vector<int> stack, int low, int low_at_mark, const int* codes, int i, int mark, int count,
                int drop_from, int& budget, std::vector<int>& out, bool first_way = false) const;
    void PassRepeats(LookWatch& watch, const std::vector<int>& stack, const int* codes, int& i, int limit,
                     int& budget) const;
    int RepeatEnd(const int* codes, int at, int period, int i, int limit) const;
    void ForgetQueuedRuns() {
        fold_run_end_ = -1;
        repeat_period_ = 0;
    }
    bool ReduceStack(std::vector<int>& stack, int rule) const;
    Step Recover(DovGrammarReduction& r);
    void ReduceTowardError(DovGrammarReduction& r);
    Step Commit();
    int Accept();
    int Abort();
    void ReleaseOwned();
    void FreeRecords();
    void OpenTrialPoint(int ctry);
    void SaveCellsFrom(int first);
    void RestoreStacks(YYParseState* point);
    void RestoreFrom(YYParseState* point);
    // The lookahead is the first token shifted since a recovery began: the
    // parser may put what the recovery skipped into its position.
    void RecoveryShift(bool last) {
        if (!Trial() && svc_.recovery_shift) svc_.recovery_shift(&yyposn, last);
    }
    // A token of `code` is shifted inside the recovery window (errflag > 0).
    // The window closes after three tokens of the text: a foldable token (a
    // COPY marker, which the text without it does not hold) is not counted,
    // and the first token of the text after it is the first one shifted.
    void CountRecoveryShift(int code) {
        const bool text = !Foldable(code);
        if (yyps->errflag == 3) RecoveryShift(text);
        if (text) --yyps->errflag;
    }
    void ReleaseValue(YYSTYPE v, int code) const {
        if (svc_.delete_value) svc_.delete_value(v, code);
    }
    void ReleasePosn(YYPOSN p, int code) const {
        if (svc_.delete_posn) svc_.delete_posn(p, code);
    }
    void ReleaseQueued(int from) const;
    void NoteErrorContext();
    void Trace(int level, const char* what, int a = -1, int b = -1) const;
    const char* TokenName(int code) const {
        if (t_.token_names && code >= 0 && code <= t_.max_token && t_.token_names[code]) return t_.token_names[code];
        return "?";
    }

    DovFrameGrammar& g_;
    const DovGrammarTables& t_;
    const DovGrammarServices& svc_;
    const PackedTables& packed_;
    // Per token code: whether the services fold it (empty when they fold
    // nothing).
    std::vector<std::uint8_t> foldable_;
    int yychar_ = -1;
    int state_ = 0;
    int rule_ = 0;
    bool report_ = true;  // false for an error an action raised (YYERROR): no message
    // The error context: the furthest queue index that a failed trial reached,
    // with the alternatives that led there (state, ctry), outermost first.
    bool have_errctx_ = false;
    int errctx_lexeme_ = 0;
    std::vector<std::pair<int, int>> errctx_path_;
    // Under the trials since the outermost point: the queue index of the
    // foldable token at which an alternative failed because, taken, it would
    // have made a word after it an error or put it elsewhere (see
    // FoldableMisleads), and the queue index after the first
    // word that alternative refuses without it (the furthest such way; -1
    // when none).
    int misled_lexeme_ = -1;
    int misled_reach_ = 0;
    // The open trial points, and how many of them, from the outermost, are
    // still those of the error context's path with the same alternatives.
    std::size_t open_points_ = 0;
    std::size_t errctx_same_ = 0;
    // Set while replaying the way to the furthest error: the error met
    // there is reported even when an action raised it.
    bool replaying_error_ = false;
    // The working cells that the open trial points still need.
    DovSavedCells saved_;
    // The trial points that failed since the outermost one was opened.
    DovFailedPoints failed_;
    // Since the outermost trial point was opened: the queue index it was
    // opened at, and the work its trials have redone (for each alternative
    // that failed, the tokens it read from its point on, the cells below the
    // point its trials read, and one; the cells compared with failed
    // points).
    int trials_first_ = 0;
    long long trials_work_ = 0;
    // Since the outermost trial point was opened: the top cell it was opened
    // over, and the lowest cell its trials changed.
    int trials_top_ = 0;
    int trials_low_ = 0;
    // Set while replaying the way to the furthest error after the trials
    // were stopped for their work: the error's report says so.
    bool trials_stopped_ = false;
    // Whether the reduction under way is still to reduce its positions (the
    // run's reduction record refers to it).
    int reduce_posn_ = 0;

public:
    // The work of the looks past foldable lookaheads (see
    // DovFrameGrammar::look_work).
    mutable std::uint64_t look_work_ = 0;

private:
    // What the looks past foldable lookaheads learnt of the lexeme queue,
    // so that the tokens of a long run are read once for the run, not once
    // for each of its tokens: the queue entries from fold_run_from_ up to
    // fold_run_end_ are foldable, the one at fold_run_end_ is not, or is the
    // end of the input (-1: none known); and each entry from repeat_from_ +
    // repeat_period_ up to repeat_end_ holds the code of the entry
    // repeat_period_ before it (0: none known). Forgotten where queued
    // entries move or are written anew.
    int fold_run_from_ = 0;
    int fold_run_end_ = -1;
    mutable int repeat_period_ = 0;
    mutable int repeat_from_ = 0;
    mutable int repeat_end_ = 0;
    // The codes of the look under way where they are the queue's (its
    // lookahead's entry on), and that entry's index.
    const int* look_codes_ = nullptr;
    int look_base_ = 0;
};

void Run::Trace(int level, const char* what, int a, int b) const {
    if (DovGrammarTraceLevel < level) return;
    std::cout << "grammar[" << t_.name << "," << yyps->Depth() << (Trial() ? ",trial" : "") << "]: state "
              << state_ << ": " << what;
    if (a >= 0) std::cout << ' ' << a;
    if (b >= 0) std::cout << ' ' << b;
    if (yychar_ >= 0) std::cout << " (lookahead " << TokenName(yychar_) << ')';
    std::cout << '\n';
}

// Once per shift and per goto: inlined into the loop, the growth out of line.
inline __attribute__((always_inline)) void Run::Push(int state, YYSTYPE val, YYPOSN pos) {
    if (__builtin_expect(yyps->ssp >= yyps->ss + yyps->stacksize - 1, 0)) YYMoreStack(yyps);
    *++yyps->ssp = state;
    *++yyps->vsp = val;
    *++yyps->psp = pos;
    state_ = state;
}

// A trial is about to change the working cells from `first` up (a
// reduction pops its right-hand side and pushes its result; an action may
// write the cells of its right-hand side and the ones left of it): those
// that are still the innermost trial point's own are saved first. The outer
// points need none of them saved again: the cells below the innermost
// point's `low` have not changed since any of them was opened. Out of line:
// the reduction step, inlined into the loop, only tests for a trial.
__attribute__((noinline)) void Run::SaveCellsFrom(int first) {
    YYParseState& point = *yyps->save;
    if (first < trials_low_) trials_low_ = std::max(first, 0);
    if (first > point.low) return;
    if (first < 0) first = 0;
    saved_.Save(*yyps, first, point.low);
    point.low = first - 1;
    // A reduction reads the cell below the cells it changes (its goto),
    // nothing lower; `low` has not been below `reach` since the point was
    // opened.
    if (point.low < point.reach) point.reach = std::max(point.low, 0);
}

// The working stacks as they stood when `point` was opened.
void Run::RestoreStacks(YYParseState* point) {
    saved_.UndoTo(*yyps, point->mark);
    yyps->ssp = yyps->ss + point->top;
    yyps->vsp = yyps->vs + point->top;
    yyps->psp = yyps->ps + point->top;
    point->low = point->top;
}

void Run::RestoreFrom(YYParseState* point) {
    RestoreStacks(point);
    if (svc_.set_switches) svc_.set_switches(point->switches);
    state_ = point->state;
    yyps->errflag = point->errflag;
    yylexq.read = point->lexeme;
    yychar_ = -1;
}

void Run::OpenTrialPoint(int ctry) {
    YYParseState* save = YYNewPoint();
    save->save = yyps->save;
    save->state = state_;
    save->errflag = yyps->errflag;
    save->top = save->low = save->reach = yyps->Depth();
    save->mark = saved_.Size();
    save->ctry = ctry;
    if (svc_.switches) save->switches = svc_.switches();
    if (!yyps->save) {
        DovLexemeQueueCreate();
        if (yylexq.Drained()) {
            ForgetQueuedRuns();
            yylexq.read = yylexq.end = 0;
            if (yychar_ >= 0) {
                yylexq.yylexemes[0] = yychar_;
                yylexq.yylvals[0] = yylval;
                yylexq.yylpsns[0] = yyposn;
                yylexq.end = 1;
                yychar_ = -1;
            }
        }
    }
    if (yychar_ >= 0) {
        --yylexq.read;
        yychar_ = -1;
    }
    save->lexeme = yylexq.read;
    if (!yyps->save) {
        trials_first_ = save->lexeme;
        trials_top_ = trials_low_ = save->top;
    }
    yyps->save = save;
    ++open_points_;
}

Run::Step Run::Loop() {
    const StateRow row = packed_.states[static_cast<std::size_t>(state_)];
    if (row.second == StateRow::kDefaultReduction) {
        rule_ = row.first;
        return Step::kReduce;
    }
    if (yychar_ < 0) {
        yychar_ = YYLex1();
        if (yychar_ < 0) yychar_ = 0;
        Trace(2, "read");
        if (__builtin_expect(Foldable(yychar_), 0) && FoldableMisleads()) {
            // Met as a syntax error, it goes into the next token. In the
            // recovery window, where no error is met, one the grammar would
            // take goes there at once (as the foldable ones after it that
            // would mislead too); one it refuses is skipped with the text,
            // unless it goes with a folded one: a member's end follows its
            // begin into the next token, never standing in the text alone.
            if (yyps->errflag == 0) {
                report_ = true;
                return Step::kError;
            }
            while ((!Refuses(yychar_) || GoesWithFolded()) && FoldLookahead(true) && Foldable(yychar_) &&
                   FoldableMisleads()) {
            }
        }
        if (__builtin_expect(Foldable(yychar_), 0) && yyps->errflag > 0 && yyps->errflag < 3) FoldRefusedInWindow();
    }
    int sindex = row.first;
    int rindex = row.second;
    if (__builtin_expect(row.second == StateRow::kFromTables, 0)) {
        const std::size_t i = static_cast<std::size_t>(state_);
        if (const int n = LookupAt(t_.cindex[i], yychar_); n >= 0) return Conflict(n);
        sindex = t_.sindex[i];
        rindex = t_.rindex[i];
    }
    int n = LookupAt(sindex, yychar_);
    if (n >= 0) {
        if (__builtin_expect(Foldable(yychar_), 0) && FoldsBeforeShift()) return Step::kLoop;
        const int shifted = yychar_;
        yychar_ = -1;
        if (__builtin_expect(yyps->errflag > 0, 0)) CountRecoveryShift(shifted);
        Trace(2, "shift to", t_.table[n]);
        Push(t_.table[n], yylval, yyposn);
        return Step::kLoop;
    }
    n = LookupAt(rindex, yychar_);
    if (n >= 0) {
        rule_ = t_.table[n];
        return Step::kReduce;
    }
    report_ = true;
    return Step::kError;
}

// The lookahead has a conflict at index `n` of the lists: the alternative
// replayed, or the first one of a new trial point, is taken. Out of line:
// few states have conflicts.
__attribute__((noinline)) Run::Step Run::Conflict(int n) {
    int ctry;
    if (yypath) {
        YYParseState* rec = yypath;
        yypath = rec->save;
        ctry = rec->ctry;
        const bool same = rec->state == state_;
        YYFreeState(rec);
        if (!same) {
            Trace(1, "replay path disagrees at a conflict: abort");
            return Step::kAbort;
        }
        Trace(1, "conflict: replaying alternative", ctry);
    } else {
        if (Trial()) {
            // A point that failed before from the same state, token and
            // stacks fails again: its trials do not run twice.
            const int reach = failed_.Find(state_, yylexq.read - (yychar_ >= 0 ? 1 : 0), yyps->errflag,
                                           *yyps, trials_work_);
            if (reach >= 0) {
                Trace(1, "conflict: every alternative failed here before");
                YYParseState& outer = *yyps->save;
                outer.reach = std::min(outer.reach, reach);
                return Step::kTrialFailed;
            }
        }
        ctry = t_.table[n];
        if (t_.ctable[ctry] == -1) ++ctry;
        Trace(1, "conflict: trial point opened, alternative", ctry);
        OpenTrialPoint(ctry);
    }
    if (ctry == t_.table[n]) {
        if (yychar_ < 0) ++yylexq.read;
        const int shifted = yychar_;
        yychar_ = -1;
        if (yyps->errflag > 0) CountRecoveryShift(shifted);
        Push(t_.ctable[ctry], yylval, yyposn);
        return Step::kLoop;
    }
    rule_ = t_.ctable[ctry];
    return Step::kReduce;
}

// Once per reduction: inlined into the loop.
// `r` is the run's one reduction record (see Parse).
inline __attribute__((always_inline)) Run::Step Run::Reduce(int rule, DovGrammarReduction& r) {
    const RuleRow rr = packed_.rules[static_cast<std::size_t>(rule)];
    int len = rr.len;
    int lhs = rr.lhs;
    if (__builtin_expect(rr.flags & RuleRow::kFromTables, 0)) {
        len = t_.len[rule];
        lhs = t_.lhs[rule];
    }
    // The working record does not change while an action runs (one run at a
    // time, and only the frame grows the stacks).
    YYParseState& ps = *yyps;
    ps.val = nullptr;
    ps.pos = nullptr;
    reduce_posn_ = 1;
    const bool trial = ps.save != nullptr;
    if (DovGrammarTraceLevel >= 2) {
        Trace(2, "reduce by rule", rule);
        if (t_.rule_texts) std::cout << "    " << t_.rule_texts[rule] << '\n';
    }
    r.rule = rule;
    r.len = len;
    r.vsp = ps.vsp;
    r.psp = ps.psp;
    r.trial = trial;
    r.lookahead = yychar_;
    r.depth = ps.Depth();
    if (__builtin_expect(trial, 0))
        SaveCellsFrom(r.depth - len + 1 - (rr.flags & RuleRow::kActionRule ? kDovTrialActionReach : 0));
    if (rr.flags & RuleRow::kPassesValue) {
        if (!trial) ps.val = ps.vsp[-(rr.flags >> RuleRow::kOffsetShift)];
    } else if (rr.flags & RuleRow::kHasAction) {
        switch (t_.action(r)) {
        case DOV_ACTION_COMMIT:
            if (trial) return Step::kCommit;
            break;
        case DOV_ACTION_ERROR:
            report_ = false;
            return Step::kError;
        case DOV_ACTION_ACCEPT:
            if (trial) return Step::kCommit;
            // Nothing reached the start symbol: what the stacks hold is
            // released as at an abort.
            ReleaseOwned();
            FreeRecords();
            return Step::kAccepted;
        case DOV_ACTION_ABORT:
            return Step::kAbort;
        default:
            break;
        }
    }
    if (!trial) {
        if (reduce_posn_) ReducePositions(r, ps.val);
        if (g_.rule_counts) ++g_.rule_counts[rule];
    }
    return Goto(len, lhs);
}

// The reduction's right-hand side is popped and its result pushed in the
// state the nonterminal `lhs` goes to (the parse is accepted at the start
// symbol). Inlined into the reduction step.
inline __attribute__((always_inline)) Run::Step Run::Goto(int len, int lhs) {
    YYParseState& ps = *yyps;
    ps.ssp -= len;
    ps.vsp -= len;
    ps.psp -= len;
    const int below = *ps.ssp;
    if (below == 0 && lhs == 0) {
        Push(t_.final_state, ps.val, ps.pos);
        yyretlval = ps.val;
        yyretposn = ps.pos;
        if (yychar_ < 0) {
            yychar_ = YYLex1();
            if (yychar_ < 0) yychar_ = 0;
        }
        return yychar_ == 0 ? Step::kAccept : Step::kLoop;
    }
    if (lhs < 0) {
        const int n = Lookup(t_.gindex, lhs, below);
        state_ = below;
        Push(n >= 0 ? t_.table[n] : t_.dgoto[lhs], ps.val, ps.pos);
        return Step::kLoop;
    }
    const GotoRow& go = packed_.gotos[static_cast<std::size_t>(lhs)];
    const int n = LookupAt(go.gindex, below);
    state_ = below;
    Push(n >= 0 ? t_.table[n] : go.dgoto, ps.val, ps.pos);
    return Step::kLoop;
}

void Run::NoteErrorContext() {
    if (have_errctx_ && errctx_lexeme_ >= yylexq.read) return;
    if (!have_errctx_) errctx_same_ = 0;
    have_errctx_ = true;
    errctx_lexeme_ = yylexq.read;
    // Only the points opened or moved to another alternative since the last
    // note are taken again, so that trials failing ever further under many
    // open points cost no more than the points themselves. The chain is
    // innermost first; the path wants the outermost first.
    errctx_path_.resize(errctx_same_);
    YYParseState* p = yyps->save;
    for (std::size_t i = errctx_same_; i < open_points_; ++i, p = p->save) errctx_path_.emplace_back(p->state, p->ctry);
    std::reverse(errctx_path_.begin() + static_cast<std::ptrdiff_t>(errctx_same_), errctx_path_.end());
    errctx_same_ = open_points_;
}

Run::Step Run::SyntaxError() {
    // Inside the recovery window a table error skips tokens; an action's
    // YYERROR still rejects the alternative under trial, and so does a table
    // error once an alternative of these trials failed only at a foldable
    // token that misled it: the way that takes it as text is not to lose to
    // one that gets on only by the recovery the window hides.
    if (report_ && yyps->errflag != 0 && !(yyps->save && misled_lexeme_ >= 0)) return Step::kRecover;
    if (yyps->save) return TrialFailed();
    // A foldable lookahead goes into the token after it, unless the grammar
    // refuses that token as well: the error is then that token's, and the
    // foldable ones stay tokens that the recovery takes.
    const int refused = report_ || replaying_error_ ? FoldLeavesError() : -1;
    if ((report_ || replaying_error_) && refused < 0 && FoldLookahead()) {
        replaying_error_ = trials_stopped_ = false;
        // The token after it is a lookahead read afresh.
        while (Foldable(yychar_) && FoldableMisleads() && FoldLookahead()) {
        }
        return Step::kLoop;
    }
    if (report_ || replaying_error_) {
        Trace(1, "syntax error");
        const char* text = trials_stopped_ ? kTrialsStoppedError : "syntax error";
        if (svc_.report_syntax_error && refused >= 0)
            svc_.report_syntax_error(text, yylexq.yylexemes[refused], &yylexq.yylvals[refused],
                                     &yylexq.yylpsns[refused]);
        else if (svc_.report_syntax_error)
            svc_.report_syntax_error(text, yychar_, &yylval, &yyposn);
        ++yynerrs;
    }
    replaying_error_ = trials_stopped_ = false;
    return Step::kRecover;
}

// The alternative under trial failed: the innermost point's next
// alternative is tried; a point with none left fails in its turn, and when
// the outermost one has none left, the way that got furthest is replayed.
// When the trials have redone more work than the tokens read since the
// outermost point allow, no other alternative is tried: the way that got
// furthest so far is replayed.
Run::Step Run::TrialFailed() {
    for (;;) {
        NoteErrorContext();
        YYParseState* save = yyps->save;
        trials_work_ += yylexq.read - save->lexeme + (save->top - save->reach) + 1;
        const bool stop = trials_work_ > kTrialWorkPerToken * ((yylexq.end - trials_first_) + (trials_top_ - trials_low_)) +
                                             kTrialWorkFloor;
        if (stop) {
            while (save->save) {
                yyps->save = save->save;
                YYFreeState(save);
                save = yyps->save;
                --open_points_;
            }
            Trace(1, "trials stopped: too much work redone");
        }
        RestoreFrom(save);
        if (!stop) {
            const int ctry = ++save->ctry;
            errctx_same_ = std::min(errctx_same_, open_points_ - 1);
            if (t_.ctable[ctry] >= 0) {
                Trace(1, "trial failed: next alternative", ctry);
                rule_ = t_.ctable[ctry];
                return Step::kReduce;
            }
        }
        yyps->save = save->save;
        --open_points_;
        if (yyps->save) {
            // The stacks are the point's again: what its trials read of them
            // is noted with it, and is read by the way around it as well.
            failed_.Note(*save, *yyps);
            yyps->save->reach = std::min(yyps->save->reach, save->reach);
            YYFreeState(save);
            continue;
        }
        const int misled = misled_lexeme_;
        EndTrials();
        // Every alternative failed. When they all stopped at a token the
        // services fold, it goes into the next token and the conflict is
        // tried again from its first alternative; so does a token at which
        // one failed only because it was not taken as text (below).
        if (!stop && save->errflag == 0 && (FoldQueued(errctx_lexeme_ - 1) || FoldMisleadingQueued(misled))) {
            have_errctx_ = false;
            YYFreeState(save);
            return Step::kLoop;
        }
        // Run again, outside trial mode, the way that got furthest: the
        // error is met there with every action run, so that everything read
        // up to it is built and owned.
        Trace(1, "every alternative failed: replaying to the furthest error at lexeme", errctx_lexeme_);
        for (auto it = errctx_path_.rbegin(); it != errctx_path_.rend(); ++it) {
            YYParseState* rec = YYNewPoint();
            rec->state = it->first;
            rec->ctry = it->second;
            rec->save = yypath;
            yypath = rec;
        }
        have_errctx_ = false;
        replaying_error_ = true;
        trials_stopped_ = stop;
        YYFreeState(save);
        return Step::kLoop;
    }
}

// No trial point is open any more: the queue indexes of the failed points
// noted will mean other tokens, and the next trials have their own budget.
void Run::EndTrials() {
    trials_work_ = 0;
    failed_.Clear();
    misled_lexeme_ = -1;
}

// Every alternative failed, the furthest at a word no fold can mend: the
// foldable token at `at` (-1: none), at which an alternative failed because
// it was not to be taken (see FoldableMisleads), goes into the next token instead
// when without it that alternative gets further than the furthest error.
bool Run::FoldMisleadingQueued(int at) {
    return at >= 0 && misled_reach_ > errctx_lexeme_ && FoldQueued(at);
}

// Outside trial mode and outside the recovery window (inside it with
// `window`), a lookahead that the grammar's services fold goes into the
// token after it.
bool Run::FoldLookahead(bool window) {
    if (!svc_.foldable || !svc_.fold || (yyps->errflag != 0 && !window) || yychar_ <= 0 || !svc_.foldable(yychar_))
        return false;
    const int code = yychar_;
    const YYSTYPE value = yylval;
    const YYPOSN posn = yyposn;
    yychar_ = YYLex1();
    if (yychar_ < 0) yychar_ = 0;
    svc_.fold(value, posn, &yylval, &yyposn);
    Trace(1, "lookahead folded into the next token", code);
    return true;
}

// At a syntax error outside trials, with a foldable lookahead: the queue
// index of the first token after it and the foldable ones right after it
// when the grammar, in the states it stands in, refuses that token too
// (folding mends nothing there); -1 otherwise. A lookahead that goes with a
// folded one (the end of a member whose begin went into the text) is folded
// all the same: the error is then met at the token after it, and the
// member's two ends stay together.
int Run::FoldLeavesError() {
    if (!svc_.foldable || !svc_.fold || yyps->errflag != 0 || yychar_ <= 0 || !Foldable(yychar_)) return -1;
    if (svc_.fold_follows && svc_.fold_follows(yylval)) return -1;
    const int ahead = FoldableRunAhead();
    int code = PeekAfterLookahead(ahead);
    if (code < 0) code = 0;
    if (!Refuses(code)) return -1;
    Trace(1, "folding the lookahead leaves the error at the token after it");
    return yylexq.read + ahead;
}

// In the recovery window, once a word of the text is shifted, a foldable
// lookahead that the grammar refuses would start the recovery over, which
// pops what the error's alternative already holds: where the grammar takes
// the word after it (and the foldable ones right after it), it goes into
// that word, as it would outside the window.
void Run::FoldRefusedInWindow() {
    while (Foldable(yychar_) && !Trial() && Refuses(yychar_)) {
        const int code = PeekAfterLookahead(FoldableRunAhead());
        if (code <= 0 || Refuses(code) || !FoldLookahead(true)) return;
        Trace(1, "lookahead refused in the recovery window folded into the next token");
    }
}

// Whether the grammar, in the states it stands in, refuses a token of `code`
// at once (by the tables; false when the look runs out of steps).
bool Run::Refuses(int code) {
    int budget = kFoldLookSteps;
    const std::vector<int> stack(yyps->ss, yyps->ssp + 1);
    return Reach(stack, &code, 0, 1, 1, budget) == 0 && budget >= 0;
}

// A foldable lookahead about to be shifted that goes with a folded one now
// (an action run since it was read folded the token it goes with) goes into
// the next token instead. Outside trials and replays, where the actions run.
__attribute__((noinline)) bool Run::FoldsBeforeShift() {
    if (Trial() || yypath || replaying_error_ || !svc_.fold_follows || !svc_.fold_follows(yylval)) return false;
    if (!FoldLookahead(true)) return false;
    Trace(1, "lookahead goes with a token folded since it was read");
    return true;
}

// Whether the foldable lookahead just read is to go into the next token
// (see DovGrammarServices::fold_follows): the grammar is not to decide by
// it what the words around it mean. Met as a syntax error, it is folded
// outside trials; under a trial the alternative fails at it, and where
// every alternative does, it is folded when the trials end; in the
// recovery window, where the grammar meets no error, it is folded at once.
// Not under a trial in the recovery window nor on the replay of a way to an
// error.
__attribute__((noinline)) bool Run::FoldableMisleads() {
    if ((yyps->errflag != 0 && Trial()) || yypath || replaying_error_) return false;
    if (svc_.fold_follows && svc_.fold_follows(yylval)) {
        Trace(1, "lookahead goes with a folded one");
        // Under trial the alternative fails here only because the member's
        // end is not to be taken: it misled that alternative as much as a
        // begin would (an error the recovery window hides must not let the
        // next alternative win instead).
        if (Trial() && misled_lexeme_ < 0) {
            misled_lexeme_ = yylexq.read - 1;
            misled_reach_ = misled_lexeme_ + 1;
        }
        return true;
    }
    // The lookahead, the foldable tokens after it and the first other one,
    // as they stand in the lexeme queue (the lookahead's entry first).
    DovLexemeQueue& q = yylexq;
    int ahead = FoldableRunAhead();
    if (PeekAfterLookahead(ahead) <= 0) return false;  // the end of the input decides nothing
    const int first = ahead + 1;
    int count = first + 1;
    // A few more words, read on up to the end of the input, and the
    // foldable tokens among them: each of those is weighed as it comes, so
    // that with the lookahead taken it may be taken or not, and without it
    // it goes into the text.
    std::vector<int> words{PeekAfterLookahead(ahead)};
    std::vector<int> word_at{first};  // each word's index in `codes`
    while (static_cast<int>(words.size()) < kFoldLookWords) {
        const int code = PeekAfterLookahead(++ahead);
        ++look_work_;
        if (code <= 0) break;
        ++count;
        if (!Foldable(code)) {
            words.push_back(code);
            word_at.push_back(count - 1);
        }
    }
    // (Read once the queue holds every code the look reads.)
    const int* const codes = q.yylexemes + q.read - 1;
    look_codes_ = codes;
    look_base_ = q.read - 1;
    const std::vector<int> stack(yyps->ss, yyps->ssp + 1);
    // How many of the words the grammar would take, with the lookahead
    // taken first and without it: it goes into the text where taking it
    // makes the grammar refuse a word sooner, and where the grammar refuses
    // the very next word either way (outside the recovery window): taken,
    // it would close a phrase (a list of values, say) that the error's
    // recovery, met at that word without it, takes into its text.
    // The first way of the tables is gone along alone first: where it takes
    // every code, so does the whole look, and where the budget runs out on
    // it, so it does on the whole look. Along it a run of foldable codes
    // that repeats is passed over at once, conflict or not.
    int budget = kFoldLookSteps;
    int reach = Reach(stack, codes, 0, count, first + 1, budget, true);
    if (reach < count && budget >= 0) {
        budget = kFoldLookSteps;
        reach = Reach(stack, codes, 0, count, first + 1, budget);
    }
    if (budget < 0) return false;
    int without = static_cast<int>(words.size());
    if (reach < count) {
        int with = 0;
        for (int i = first; i < reach; ++i) with += Foldable(codes[i]) ? 0 : 1;
        budget = kFoldLookSteps;
        without = Reach(stack, words.data(), 0, static_cast<int>(words.size()), count, budget);
        if (budget < 0 || without < with || (without == with && (with > 0 || yyps->errflag != 0))) return false;
        Trace(1, "lookahead would make a word after it an error");
    } else {
        // The grammar takes every word with it. It still goes into the text
        // where, taken, it closes a phrase that the next word, without it,
        // goes on with (a switch's mnemonic name read as the next clause):
        // on the first way that takes every word, the lookahead is shifted
        // onto fewer of the stack's cells than the next word is without it.
        // Taken, the lookahead comes with the foldable tokens right after
        // it; the later ones are left out.
        std::vector<int> taken, text;
        const int depth = static_cast<int>(stack.size());
        const int size = static_cast<int>(words.size());
        budget = kFoldLookSteps;
        LowsAt(stack, depth, depth, words.data(), 0, 1, size, size, budget, text);
        if (budget < 0 || text.empty()) return false;
        // Only the first way that takes every word decides, unless the
        // budget runs out before every way is known: where the first way
        // alone already says no, the other ways are not gone through.
        const int left = budget;
        LowsAt(stack, depth, depth, codes, 0, 1, count, first + 1, budget, taken, true);
        if (budget < 0 || (!taken.empty() && taken.front() >= text.front())) return false;
        taken.clear();
        budget = left;
        LowsAt(stack, depth, depth, codes, 0, 1, count, first + 1, budget, taken);
        if (budget < 0 || taken.empty() || taken.front() >= text.front()) return false;
        Trace(1, "lookahead would put the word after it elsewhere");
    }
    if (Trial()) {
        // The alternative fails here. Where every alternative fails, the
        // way that takes this lookahead as text may still get further than
        // the furthest error met: how far it gets is noted with it, as the
        // queue index after the first word it refuses.
        const int at = yylexq.read - 1;
        const int refused = without < static_cast<int>(words.size()) ? word_at[static_cast<std::size_t>(without)] : count;
        if (misled_lexeme_ < 0 || at + refused + 1 > misled_reach_) {
            misled_lexeme_ = at;
            misled_reach_ = at + refused + 1;
        }
    }
    return true;
}

// How many foldable tokens stand right after the lookahead: the place,
// as PeekAfterLookahead counts, of the first token after it that is not
// foldable, or of the end of the input. A run of foldable tokens that an
// earlier look went through is not read again (the end of the input ends a
// run too), so that the looks of each token of a long run go through it
// once for the run.
int Run::FoldableRunAhead() {
    DovLexemeQueue& q = yylexq;
    PeekAfterLookahead(0);
    const bool known = fold_run_end_ >= 0 && q.read >= fold_run_from_ && q.read <= fold_run_end_;
    int ahead = known ? fold_run_end_ - q.read : 0;
    for (;; ++ahead) {
        const int code = PeekAfterLookahead(ahead);
        ++look_work_;
        if (code <= 0 || !Foldable(code)) break;
    }
    if (!known) fold_run_from_ = q.read;
    fold_run_end_ = q.read + ahead;
    return ahead;
}

// The code of the token `i` places after the lookahead (0 the next), read
// ahead into the lexeme queue as far as needed; the lookahead's value and
// position stay in yylval and yyposn. As when a trial point opens, the
// lookahead is the queue's entry before `read` while the queue holds more.
int Run::PeekAfterLookahead(int i) {
    DovLexemeQueue& q = yylexq;
    DovLexemeQueueCreate();
    // (Under a trial the lookahead was queued as it was read.)
    if (q.Drained() && !Trial()) {
        ForgetQueuedRuns();
        q.yylexemes[0] = yychar_;
        q.yylvals[0] = yylval;
        q.yylpsns[0] = yyposn;
        q.read = q.end = 1;
    }
    while (q.read + i >= q.end) {
        const YYSTYPE value = yylval;
        const YYPOSN posn = yyposn;
        QueueSourceToken();
        yylval = value;
        yyposn = posn;
    }
    return q.yylexemes[q.read + i];
}

// Reads the next token from the source onto the lexeme queue's end (its
// value and position stay in yylval and yyposn too).
void Run::QueueSourceToken() {
    DovLexemeQueue& q = yylexq;
    if (q.end >= q.capacity) yyexpand();
    int code = DovGrammarTokenSource();
    if (code < 0) code = 0;
    q.yylexemes[q.end] = code;
    q.yylvals[q.end] = yylval;
    q.yylpsns[q.end] = yyposn;
    ++q.end;
}

// How far the parser, in the states `stack`, would shift `codes` from `i`
// on: the index of the first one it would refuse (`count` when it takes
// them all or accepts), by the tables alone (no action runs), the furthest
// of every alternative of a conflict. A foldable code from `optional_from`
// on is taken or passed over, whichever gets further. `budget` counts the
// steps down; below zero nothing is known.
int Run::Reach(std::vector<int> stack, const int* codes, int i, int count, int optional_from, int& budget,
                bool first_way) const {
    const int taken_to = std::min(optional_from, count);
    LookWatch watch;
    while (i < count) {
        if (i > watch.seen && i < taken_to && Foldable(codes[i])) {
            PassRepeats(watch, stack, codes, i, taken_to, budget);
            if (i >= count) break;
        }
        if (--budget < 0) return i;
        ++look_work_;
        const std::size_t state = static_cast<std::size_t>(stack.back());
        const int code = codes[i];
        if (i >= optional_from && Foldable(code)) {
            if (first_way) {
                ++i;
                continue;
            }
            const int passed = Reach(stack, codes, i + 1, count, optional_from, budget);
            if (passed == count || budget < 0) return passed;
            return std::max(passed, Reach(std::move(stack), codes, i, count, i + 1, budget));
        }
        int rule = t_.defred[state];
        if (!rule) {
            if (const int n = LookupAt(t_.cindex[state], code); n >= 0) {
                int ctry = t_.table[n];
                if (first_way) {
                    if (t_.ctable[ctry] != -1) {
                        stack.push_back(t_.ctable[ctry]);
                        ++i;
                        continue;
                    }
                    rule = t_.ctable[ctry + 1];
                    if (rule < 0) return i;
                    watch.kept = std::min(watch.kept, static_cast<int>(stack.size()) - t_.len[rule]);
                    if (!ReduceStack(stack, rule)) return count;
                    continue;
                }
                int best = i;
                if (t_.ctable[ctry] != -1) {
                    std::vector<int> shifted = stack;
                    shifted.push_back(t_.ctable[ctry]);
                    best = std::max(best, Reach(std::move(shifted), codes, i + 1, count, optional_from, budget));
                }
                for (++ctry; t_.ctable[ctry] >= 0 && budget >= 0 && best < count; ++ctry) {
                    std::vector<int> reduced = stack;
                    if (!ReduceStack(reduced, t_.ctable[ctry])) return count;
                    best = std::max(best, Reach(std::move(reduced), codes, i, count, optional_from, budget));
                }
                return best;
            }
            if (const int n = LookupAt(t_.sindex[state], code); n >= 0) {
                stack.push_back(t_.table[n]);
                ++i;
                continue;
            }
            const int n = LookupAt(t_.rindex[state], code);
            if (n < 0) return i;
            rule = t_.table[n];
        }
        watch.kept = std::min(watch.kept, static_cast<int>(stack.size()) - t_.len[rule]);
        if (!ReduceStack(stack, rule)) return count;
    }
    return count;
}

// Called at the first step of a look for the code at `i` (a foldable one;
// every code below `limit` is taken as it comes, as one way of the
// tables). Where the stack is again the one watched at `at`, the codes from
// `at` on, as long as they repeat every `i - at` codes, would be taken the
// same way over again, step for step: the whole repetitions that the
// budget covers are passed over at once, their steps counted off the
// budget as if taken, and the look goes on after them. Otherwise the watch
// moves on to `i` where the stack has had a while to come back.
void Run::PassRepeats(LookWatch& watch, const std::vector<int>& stack, const int* codes, int& i, int limit,
                      int& budget) const {
    const int depth = static_cast<int>(stack.size());
    const int period = i - watch.at;
    const int compared = watch.depth - std::min(watch.depth, kLookRepeatCells);
    if (watch.at >= 0 && watch.kept >= compared) {
        bool same = depth == watch.depth;
        for (int k = watch.kept; k < depth && same; ++k) same = stack[static_cast<std::size_t>(k)] == watch.top[k - compared];
        if (same) {
            const int steps = watch.budget - budget;
            const int end = RepeatEnd(codes, watch.at, period, i, limit);
            const int times = std::min((end - i) / period, budget / steps);
            i += times * period;
            budget -= times * steps;
        } else if (period < kLookRepeatCodes) {
            watch.seen = i;
            return;
        }
    }
    watch.seen = i;
    watch.at = i;
    watch.depth = watch.kept = depth;
    watch.budget = budget;
    const int from = depth - std::min(depth, kLookRepeatCells);
    std::copy(stack.begin() + from, stack.end(), watch.top);
}

// The index of the first code from `i` on that is not the code `period`
// before it, or `limit` (`at` + `period` <= `i` <= `limit`: the codes from
// `at` up to `i` repeat so). The queue's codes are compared once for the
// run of them that the looks go through, not once for each look.
int Run::RepeatEnd(const int* codes, int at, int period, int i, int limit) const {
    const bool queued = codes == look_codes_;
    const bool known =
        queued && repeat_period_ == period && look_base_ + at >= repeat_from_ && look_base_ + i <= repeat_end_;
    int j = known ? std::min(std::max(i, repeat_end_ - look_base_), limit) : i;
    for (; j < limit && codes[j] == codes[j - period]; ++j) ++look_work_;
    if (queued && !known) {
        repeat_period_ = period;
        repeat_from_ = look_base_ + at;
        repeat_end_ = look_base_ + j;
    } else if (known) {
        repeat_end_ = std::max(repeat_end_, look_base_ + j);
    }
    return j;
}

// For each way the parser, in the states `stack`, may take `codes` from
// `i` up to `count`, by the tables alone, in the order in which the trials
// try them (a conflict's shift, then its reductions): how many cells of the
// stack it was given it keeps up to the shift of the code before `mark`
// (the fewest it had at any moment). A way that refuses a code or ends the
// input adds nothing. `low` is what the way has kept so far (-1 when the
// mark is passed: `low_at_mark` holds it then). `budget` counts the steps
// down; below zero the list is not whole.
void Run::LowsAt(std::vector<int> stack, int low, int low_at_mark, const int* codes, int i, int mark, int count,
                 int drop_from, int& budget, std::vector<int>& out, bool first_way) const {
    const int taken_to = std::min(drop_from, count);
    LookWatch watch;
    for (;;) {
        if (i == mark && low >= 0) {
            low_at_mark = low;
            low = -1;
        }
        if (i == count) break;
        if (i >= drop_from && Foldable(codes[i])) {
            ++i;
            continue;
        }
        if (i > watch.seen && i > mark && i < taken_to && Foldable(codes[i])) {
            PassRepeats(watch, stack, codes, i, taken_to, budget);
            continue;
        }
        if (--budget < 0) return;
        ++look_work_;
        const std::size_t state = static_cast<std::size_t>(stack.back());
        const int code = codes[i];
        int rule = t_.defred[state];
        if (!rule) {
            if (const int n = LookupAt(t_.cindex[state], code); n >= 0) {
                int ctry = t_.table[n];
                if (first_way) {
                    if (t_.ctable[ctry] != -1) {
                        stack.push_back(t_.ctable[ctry]);
                        ++i;
                        continue;
                    }
                    rule = t_.ctable[ctry + 1];
                    if (rule < 0) return;
                    if (low >= 0) low = std::min(low, static_cast<int>(stack.size()) - t_.len[rule]);
                    watch.kept = std::min(watch.kept, static_cast<int>(stack.size()) - t_.len[rule]);
                    if (!ReduceStack(stack, rule)) return;
                    continue;
                }
                if (t_.ctable[ctry] != -1) {
                    std::vector<int> shifted = stack;
                    shifted.push_back(t_.ctable[ctry]);
                    LowsAt(std::move(shifted), low, low_at_mark, codes, i + 1, mark, count, drop_from, budget, out);
                }
                for (++ctry; t_.ctable[ctry] >= 0 && budget >= 0; ++ctry) {
                    std::vector<int> reduced = stack;
                    const int kept = static_cast<int>(reduced.size()) - t_.len[t_.ctable[ctry]];
                    if (ReduceStack(reduced, t_.ctable[ctry]))
                        LowsAt(std::move(reduced), low >= 0 ? std::min(low, kept) : low, low_at_mark, codes, i, mark,
                               count, drop_from, budget, out);
                }
                return;
            }
            if (const int n = LookupAt(t_.sindex[state], code); n >= 0) {
                stack.push_back(t_.table[n]);
                ++i;
                continue;
            }
            const int n = LookupAt(t_.rindex[state], code);
            if (n < 0) return;
            rule = t_.table[n];
        }
        if (low >= 0) low = std::min(low, static_cast<int>(stack.size()) - t_.len[rule]);
        watch.kept = std::min(watch.kept, static_cast<int>(stack.size()) - t_.len[rule]);
        if (!ReduceStack(stack, rule)) return;
    }
    out.push_back(low_at_mark);
}

// Reduces `stack` by `rule` and goes to the state after it; false where the
// reduction accepts the input or the stack cannot take it, which is the end
// of what the tables alone can tell.
bool Run::ReduceStack(std::vector<int>& stack, int rule) const {
    const int len = t_.len[rule], lhs = t_.lhs[rule];
    if (lhs < 0 || len >= static_cast<int>(stack.size())) return false;
    stack.resize(stack.size() - static_cast<std::size_t>(len));
    const int below = stack.back();
    if (below == 0 && lhs == 0) return false;
    const int g = Lookup(t_.gindex, lhs, below);
    stack.push_back(g >= 0 ? t_.table[g] : t_.dgoto[lhs]);
    return true;
}

// The queued token at `index`, when the services fold its code, goes into
// the queued token after it (read from the source when none is queued yet)
// and leaves the queue.
bool Run::FoldQueued(int index) {
    DovLexemeQueue& q = yylexq;
    if (index < q.read || index >= q.end || q.yylexemes[index] <= 0 || !Foldable(q.yylexemes[index])) return false;
    if (index + 1 >= q.end) QueueSourceToken();
    Trace(1, "queued lexeme folded into the next one", index);
    svc_.fold(q.yylvals[index], q.yylpsns[index], &q.yylvals[index + 1], &q.yylpsns[index + 1]);
    // The entries on the shorter side of it close the gap: those before it
    // move up one (the entries after it stay where the looks found them),
    // or those after it down one.
    if (index - q.read <= q.end - 1 - index) {
        for (int i = index; i > q.read; --i) {
            q.yylexemes[i] = q.yylexemes[i - 1];
            q.yylvals[i] = q.yylvals[i - 1];
            q.yylpsns[i] = q.yylpsns[i - 1];
        }
        q.yylvals[q.read] = nullptr;
        q.yylpsns[q.read] = nullptr;
        ++q.read;
        fold_run_from_ = std::max(fold_run_from_, index + 1);
        repeat_from_ = std::max(repeat_from_, index + 1);
        return true;
    }
    for (int i = index; i + 1 < q.end; ++i) {
        q.yylexemes[i] = q.yylexemes[i + 1];
        q.yylvals[i] = q.yylvals[i + 1];
        q.yylpsns[i] = q.yylpsns[i + 1];
    }
    --q.end;
    ForgetQueuedRuns();
    return true;
}

// The longest chain of empty reductions made toward a state that shifts error.
constexpr int kMaxEmptyReductionsTowardError = 64;

// Where no state on the stack shifts error, popping would find none: the
// error is met before the list that takes it is open (the first word after a
// header, before the empty rules that start the header's entries are
// reduced). The empty reductions the tables make with error as the
// lookahead run first, as they would before any entry of the list, up to the
// state that shifts it. They are tried on the states alone first and made
// only where they end in such a state: their actions (a part reported
// missing) must not run for a recovery that fails. Outside trial mode; where
// a state on the stack shifts error, the recovery pops to it as before.
void Run::ReduceTowardError(DovGrammarReduction& r) {
    for (const int* s = yyps->ss; s <= yyps->ssp; ++s)
        if (Lookup(t_.sindex, *s, kErrorToken) >= 0) return;
    std::vector<int> stack(yyps->ss, yyps->ssp + 1);
    std::vector<int> rules;
    // Bounded: a chain of empty rules is short, and a table that would
    // reduce empty rules for ever must not hang the parse.
    while (Lookup(t_.sindex, stack.back(), kErrorToken) < 0) {
        if (static_cast<int>(rules.size()) == kMaxEmptyReductionsTowardError) return;
        const int state = stack.back();
        int rule = t_.defred[state];
        if (!rule) {
            const int n = Lookup(t_.rindex, state, kErrorToken);
            if (n < 0) return;
            rule = t_.table[n];
        }
        // Only the empty rules that open what follows the header: a
        // reduction that would close a part with words in it (a division
        // left for the next one) is no place for the error.
        if (t_.len[rule] != 0 || !ReduceStack(stack, rule)) return;
        rules.push_back(rule);
    }
    for (const int rule : rules) {
        Trace(1, "reduction toward a state that shifts error, rule", rule);
        if (Reduce(rule, r) != Step::kLoop) return;
    }
}

Run::Step Run::Recover(DovGrammarReduction& r) {
    const bool trial = Trial();
    if (yyps->errflag < 3) {
        yyps->errflag = 3;
        if (!trial) ReduceTowardError(r);
        const bool tell = !trial && svc_.recovery_pops;
        if (tell) svc_.recovery_pops(true);
        for (;;) {
            const int n = Lookup(t_.sindex, *yyps->ssp, kErrorToken);
            if (n >= 0) {
                if (tell) svc_.recovery_pops(false);
                state_ = *yyps->ssp;
                Trace(1, "recovery shifts error to", t_.table[n]);
                if (trial) SaveCellsFrom(yyps->Depth() + 1);
                // The error token carries no value of its own: the lookahead
                // stays the lookahead's, so no cell ever shares it.
                Push(t_.table[n], nullptr, nullptr);
                return Step::kLoop;
            }
            if (yyps->ssp <= yyps->ss) {
                if (tell) svc_.recovery_pops(false);
                // Under a trial (inside the recovery window of an earlier
                // error) only the alternative fails.
                if (trial) {
                    Trace(1, "recovery found no state that shifts error: the trial fails");
                    return Step::kTrialFailed;
                }
                Trace(1, "recovery found no state that shifts error: abort");
                return Step::kAbort;
            }
            if (!trial) {
                ReleaseValue(*yyps->vsp, 1);
                ReleasePosn(*yyps->psp, 1);
                *yyps->vsp = 0;
                *yyps->psp = nullptr;
            }
            --yyps->ssp;
            --yyps->vsp;
            --yyps->psp;
        }
    }
    if (yychar_ == 0) {
        if (trial) {
            Trace(1, "end of input in recovery: the trial fails");
            return Step::kTrialFailed;
        }
        Trace(1, "end of input in recovery: abort");
        return Step::kAbort;
    }
    Trace(1, "recovery skips a token");
    if (!trial) {
        ReleaseValue(yylval, 0);
        ReleasePosn(yyposn, 0);
        yylval = nullptr;
        yyposn = nullptr;
    }
    yychar_ = -1;
    return Step::kLoop;
}

Run::Step Run::Commit() {
    if (yypath) {
        Trace(1, "second commit while replaying: abort");
        return Step::kAbort;
    }
    while (yyps->save) {
        YYParseState* save = yyps->save;
        yyps->save = save->save;
        save->save = yypath;
        yypath = save;
    }
    open_points_ = 0;
    EndTrials();
    have_errctx_ = false;
    Trace(1, "trial committed: replaying from lexeme", yypath->lexeme);
    RestoreFrom(yypath);
    return Step::kLoop;
}

void Run::FreeRecords() {
    have_errctx_ = false;
    open_points_ = 0;
    EndTrials();
    FreeChain(yyps->save);
    YYFreeState(yyps);
    yyps = nullptr;
    FreeChain(yypath);
}

int Run::Accept() {
    // The end of input is still held as the lookahead: its value and
    // position are the run's, and nothing else takes them.
    if (yychar_ >= 0 && !yyps->save) {
        ReleaseValue(yylval, 2);
        // What went in front of the end of input (a foldable token after the
        // last word the grammar took) was read: it goes behind the start
        // symbol's position, which the caller owns.
        if (yyposn && !yyposn->IsEmpty()) {
            if (!yyretposn) yyretposn = new DovTokenList;
            yyretposn->AppendList(*yyposn);
        }
        ReleasePosn(yyposn, 2);
        yylval = nullptr;
        yyposn = nullptr;
    }
    FreeRecords();
    return 0;
}

void Run::ReleaseQueued(int from) const {
    for (int i = from; i < yylexq.end; ++i) {
        ReleaseValue(yylexq.yylvals[i], 2);
        ReleasePosn(yylexq.yylpsns[i], 2);
        yylexq.yylvals[i] = nullptr;
        yylexq.yylpsns[i] = nullptr;
    }
    yylexq.read = yylexq.end = 0;
}

void Run::ReleaseOwned() {
    // What the run still owns: in trial mode the stacks as the outermost
    // trial point had them and everything queued since it (what the trial
    // pushed above them are copies of queued values); otherwise the working
    // stacks, the held lookahead and the unread queue.
    int queued_from = yylexq.read;
    if (yyps->save) {
        YYParseState* outermost = yyps->save;
        while (outermost->save) outermost = outermost->save;
        RestoreStacks(outermost);
        queued_from = outermost->lexeme;
    } else if (yychar_ >= 0) {
        ReleaseValue(yylval, 2);
        ReleasePosn(yyposn, 2);
    }
    for (int i = 1; i <= yyps->Depth(); ++i) {
        ReleaseValue(yyps->vs[i], 2);
        ReleasePosn(yyps->ps[i], 2);
    }
    if (yylexq.yylexemes) ReleaseQueued(queued_from);
}

int Run::Abort() {
    ReleaseOwned();
    FreeRecords();
    return 1;
}

int Run::Parse() {
    // Nothing of an earlier run may reach this one: unread lexemes are
    // released and the replay path dropped.
    if (yylexq.yylexemes) ReleaseQueued(yylexq.read);
    FreeChain(yypath);
    if (yyps) {
        FreeChain(yyps->save);
        YYFreeState(yyps);
    }
    DovGrammarTokenSource = svc_.lex;
    yyps = YYNewState(12);
    yyps->save = nullptr;
    yyps->errflag = 0;
    *yyps->ss = 0;
    *yyps->vs = 0;
    *yyps->ps = nullptr;
    yynerrs = 0;
    yychar_ = -1;
    state_ = 0;
    // What the actions see of the reduction under way: one record for the
    // run, over the working record's $$ and result position; Reduce sets the
    // rest.
    DovGrammarReduction reduction{0, 0, nullptr, nullptr, yyps->val, yyps->pos, reduce_posn_, false, -1, 0, &g_};
    if (!svc_.lex) return Abort();
    Step step = Step::kLoop;
    for (;;) {
        switch (step) {
        case Step::kLoop:
            // Shifts and reductions follow one another without another
            // dispatch until some other step comes.
            do {
                step = Loop();
                if (step == Step::kReduce) step = Reduce(rule_, reduction);
            } while (step == Step::kLoop);
            break;
        case Step::kReduce:
            step = Reduce(rule_, reduction);
            break;
        case Step::kError:
            step = SyntaxError();
            break;
        case Step::kTrialFailed:
            step = TrialFailed();
            break;
        case Step::kRecover:
            step = Recover(reduction);
            break;
        case Step::kCommit:
            step = Commit();
            break;
        case Step::kAccept:
            if (Trial()) {
                step = Commit();
                break;
            }
            return Accept();
        case Step::kAbort:
            return Abort();
        case Step::kAccepted:
            return 0;
        }
    }
}

}  // namespace

int DovRunGrammar(DovFrameGrammar& grammar) {
    Run run(grammar);
    const int status = run.Parse();
    if (grammar.look_work) *grammar.look_work += run.look_work_;
    return status;
}
