// The places of COPY, EXEC SQL INCLUDE and REPLACE markers in the procedure
// division.
//
// A marker that the lexer delivers inside a sentence may stand between two
// statements, or between two words of one statement: what the member holds
// decides, and only the reading of the whole sentence tells. So the grammar
// never sees such a marker. The token adapter holds it (HoldCopyMarker) and
// puts a placeholder token where the marker's words stand in the text; the
// grammar reads the sentence as it would read the member's text pasted in
// place of the COPY statement. When the sentence, or another procedure
// element, is finished, SettleCopyMarkers gives each marker it holds its
// place:
//
// - between two statements of one statement list, or before the first or
//   after the last statement of one (of the innermost, where the marker
//   ends several), it becomes a statement of that list;
// - anywhere else its words go into the text, in front of the token after
//   them, as if the marker had not been there (folded).
//
// The two ends of a member go together: when one of them is folded, so is
// the other, also when the grammar or an earlier sentence placed it already
// (its node then leaves the tree and its words go in front of the token
// after them). Markers at the start of a sentence are the grammar's
// procedure elements, as before; so are those after a division's header.
//
// But a syntax error takes every word of its sentence into its text, and a
// marker among them with it: such a marker has no place, and takes none
// from the other end of its member, which keeps the place the grammar or an
// earlier sentence gave it, or takes its own. The tree then holds that end
// as a node, begin without end or end without begin, and the other end's
// words in the error's text, in the order they were read.
//
// The placed markers of an element go into each statement list at once:
// the list's slots are built once, each statement behind the first new one
// moving once, and each token list holding placeholders is gone through
// once, so that the work grows with the number of markers and statements,
// not with their product (`markerPlacementMoves` counts it).
//
// Positions: every token the grammar reads gets its grammar index (its
// place in the sequence read), so that the first and last token of each
// statement are known whatever files they come from. A held marker knows
// the index of the token before it and of the token after it.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "lbase/strutil.h"
#include "parser/parser_impl.h"
#include "tree/leaf.h"
#include "tree/walk.h"

int DovParserImpl::HeldRecordOf(const DovToken* placeholder) const {
    if (!placeholder || placeholder->code != SEP_COPY_INC || placeholder->image.IsEmpty()) return -1;
    long index = 0;
    for (const char* c = placeholder->image.CStr(); *c; ++c) {
        if (*c < '0' || *c > '9') return -1;
        index = index * 10 + (*c - '0');
        if (index >= static_cast<long>(copyMarkers.size())) return -1;
    }
    const DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
    return m.state == DovCopyMarker::kHeld && m.placeholder == placeholder ? static_cast<int>(index) : -1;
}

int DovCopyLevel(const DovExpr* node) {
    if (!node) return -1;
    const DovExpr* level = DovArgOrNull(node, DovIsCopyBegin(node->Oper()) ? 3 : 1);
    return level ? static_cast<int>(level->IntValue()) : -1;
}

const DovExpr* DovCopyFileNode(const DovExpr* node) {
    if (!node) return nullptr;
    return DovArgOrNull(node, DovIsCopyBegin(node->Oper()) ? 2 : 0);
}

void DovParserImpl::NoteFoldedBegin(const DovExpr* begin) {
    const DovExpr* file = DovCopyFileNode(begin);
    foldedCopyLevels.push_back({DovCopyLevel(begin), file ? file->Image() : VString(), begin ? begin->Serial() : -1});
}

void DovParserImpl::NoteBeginsFoldedByLexer(const std::vector<DovLexer::FoldedBegin>& begins) {
    for (const DovLexer::FoldedBegin& b : begins) {
        foldedCopyLevels.push_back({b.level, b.file, b.serial});
        membersOpen.emplace_back(b.serial, b.level);
    }
}

void DovParserImpl::NoteMemberMarker(const DovExpr* marker) {
    if (DovIsCopyBeginNode(marker)) {
        membersOpen.emplace_back(marker->Serial(), DovCopyLevel(marker));
        return;
    }
    if (!DovIsCopyEndNode(marker)) return;
    const int level = DovCopyLevel(marker);
    while (!membersOpen.empty() && membersOpen.back().second > level) membersOpen.pop_back();
    if (membersOpen.empty() || membersOpen.back().second != level) return;
    // An end is looked for while the entry or sentence that reads it is
    // open: the last few are enough.
    constexpr std::size_t kKept = 32;
    if (memberEnds.size() >= 2 * kKept)
        memberEnds.erase(memberEnds.begin(), memberEnds.end() - static_cast<std::ptrdiff_t>(kKept));
    memberEnds.emplace_back(marker->Serial(), membersOpen.back().first);
    membersOpen.pop_back();
}

std::int32_t DovParserImpl::BeginSerialOf(const DovExpr* end) const {
    const std::int32_t serial = end->Serial();
    for (std::size_t k = memberEnds.size(); k-- > 0;)
        if (memberEnds[k].first == serial) return memberEnds[k].second;
    return -1;
}

// The entry of `foldedCopyLevels` whose member `end` ends, the innermost
// first; -1 for none. Not only the last: a begin that an action folds as
// the grammar replays its way can come after a member whose end the way
// has already placed, which leaves its entry behind the others. Such an
// entry stays for good, so only the last few are looked at: the work per
// end stays the same however many of them a long program leaves.
int DovParserImpl::FoldedMemberOf(const DovExpr* end) const {
    if (!DovIsCopyEndNode(end) || foldedCopyLevels.empty()) return -1;
    constexpr std::size_t kLook = 8;
    const int level = DovCopyLevel(end);
    const DovExpr* file = DovCopyFileNode(end);
    const std::size_t from = foldedCopyLevels.size() > kLook ? foldedCopyLevels.size() - kLook : 0;
    const std::int32_t begin = BeginSerialOf(end);
    for (std::size_t k = foldedCopyLevels.size(); k-- > from;) {
        const FoldedMember& m = foldedCopyLevels[k];
        // Both begins known: the end is its own begin's only.
        if (begin >= 0 && m.begin >= 0) {
            if (m.begin == begin) return static_cast<int>(k);
            continue;
        }
        if (m.level == level && (m.file.IsEmpty() || !file || file->Image() == m.file)) return static_cast<int>(k);
    }
    return -1;
}

void DovParserImpl::DropFoldedMember(const DovExpr* end) {
    const int k = FoldedMemberOf(end);
    if (k >= 0) foldedCopyLevels.erase(foldedCopyLevels.begin() + k);
}

bool DovIsCopyBeginNode(const DovExpr* node) { return node && DovIsCopyBegin(node->Oper()); }
bool DovIsCopyEndNode(const DovExpr* node) { return node && DovIsCopyEnd(node->Oper()); }

const DovToken* DovFirstTokenOf(DovExpr* node) {
    const DovToken* first = nullptr;
    DovNamedWalk(node, &first, "FirstTokenOf", nullptr, nullptr, [](DovTokenList* list, DovExpr*, DovExpr*, void* ctx) {
        if (list->IsEmpty()) return static_cast<int>(DOV_WALK_DESCEND);
        *static_cast<const DovToken**>(ctx) = list->First();
        return static_cast<int>(DOV_WALK_STOP);
    });
    return first;
}

namespace {

// Puts `words` in front of `next` when `list` holds it.
bool InsertBeforeIn(DovTokenList& list, const DovToken* next, DovTokenList& words) {
    bool holds = false;
    for (const DovToken* t : list)
        if (t == next) {
            holds = true;
            break;
        }
    if (!holds) return false;
    DovTokenList front;
    while (DovToken* t = list.PopFront()) {
        if (t == next) {
            front.AppendList(words);
            front.AppendToken(t);
            break;
        }
        front.AppendToken(t);
    }
    front.AppendList(list);
    list.AppendList(front);
    return true;
}

struct InsertSearch {
    const DovToken* next;
    DovTokenList* words;
    bool done;
};

bool InsertInSubtree(DovExpr* root, const DovToken* next, DovTokenList& words) {
    InsertSearch search{next, &words, false};
    DovNamedWalk(root, &search, "DovInsertBeforeToken", nullptr, nullptr,
                 [](DovTokenList* list, DovExpr*, DovExpr*, void* ctx) -> int {
                     auto* s = static_cast<InsertSearch*>(ctx);
                     if (!InsertBeforeIn(*list, s->next, *s->words)) return DOV_WALK_DESCEND;
                     s->done = true;
                     return DOV_WALK_STOP;
                 });
    return search.done;
}

// Puts `words` in front of `next`, which stands after slot `from` of
// `holder` (in a later slot, in the holder's own tokens, or after the
// holder in one of the nodes around it). Where no such token is found, the
// words stay at the end of `holder`'s tokens.
void PutBefore(const DovToken* next, DovTokenList& words, DovExpr* holder, int from) {
    DovExpr* at = holder;
    int k = from;
    while (next && at) {
        for (; k < at->NumArgs(); ++k) {
            DovArgSlot* slot = at->ArgSlots(k);
            if (!slot) continue;
            if (InsertBeforeIn(slot->tokens, next, words)) return;
            if (slot->arg && InsertInSubtree(slot->arg, next, words)) return;
        }
        if (InsertBeforeIn(at->Tokens(), next, words)) return;
        DovExpr* up = at->Parent();
        if (up) k = up->FindArg(at) + 1;
        at = up;
    }
    holder->Tokens().AppendList(words);
}

bool HasTokens(DovExpr* node) { return DovFirstTokenOf(node) != nullptr; }

bool IsProcedureList(DovOper op) { return op == SENTENCE_LIST || op == PARA_PROC_LIST || op == SECTION_PROC_LIST; }

// A marker node: it holds the words of a COPY, INCLUDE or REPLACE statement
// or of a member's end, and no text of the program.
bool IsMarkerNode(const DovExpr* node) { return node && DovIsCopyMarker(node->Oper()); }

// The first and last grammar index of every statement of a statement list
// within a procedure element, and the placeholders the element holds.
struct ElementScan {
    struct Frame {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
    };
    // The parser (for the held records) and the indexes asked about.
    const DovParserImpl* parser;
    std::vector<std::uint32_t> befores, afters;
    // Where a placeholder was found: its list, and whether that list lies
    // in a syntax error's text.
    struct Found {
        DovTokenList* list;
        bool inError;
    };
    // Answers: the statement that begins with a token (the outermost) and
    // the one that ends with it (the innermost), where each placeholder
    // stands, and the lists holding placeholders, in walk order.
    std::unordered_map<std::uint32_t, DovExpr*> beginsWith, endsWith;
    std::unordered_map<int, Found> placeholders;
    std::vector<DovTokenList*> lists;
    std::vector<Frame> frames;
    int errorDepth = 0;  // syntax-error nodes open around the walk's place
    // The first grammar index of the whole element.
    std::uint32_t first = 0;

    static bool Asked(const std::vector<std::uint32_t>& set, std::uint32_t index) {
        return std::binary_search(set.begin(), set.end(), index);
    }

    void Run(DovExpr* element) {
        DovNamedWalk(
            element, this, "DovCopyMarkerPlaces",
            [](DovExpr* node, DovExpr*, void* ctx) -> int {
                auto* scan = static_cast<ElementScan*>(ctx);
                scan->frames.emplace_back();
                if (node->Oper() == STMT__SYNTAX_ERROR) ++scan->errorDepth;
                return node->Oper() == SYMBOL_TABLE_ELT_LIST ? DOV_WALK_SKIP : DOV_WALK_DESCEND;
            },
            [](DovExpr* node, DovExpr*, void* ctx, int result) -> int {
                static_cast<ElementScan*>(ctx)->Ended(node);
                return result;
            },
            [](DovTokenList* list, DovExpr*, DovExpr*, void* ctx) -> int {
                static_cast<ElementScan*>(ctx)->Tokens(list);
                return DOV_WALK_DESCEND;
            });
    }

    void Tokens(DovTokenList* list) {
        Frame& f = frames.back();
        bool holds = false;
        for (const DovToken* t : *list) {
            if (t->grammarIndex != 0) {
                if (f.first == 0 || t->grammarIndex < f.first) f.first = t->grammarIndex;
                if (t->grammarIndex > f.last) f.last = t->grammarIndex;
            } else if (t->code == SEP_COPY_INC) {
                const int index = parser->HeldRecordOf(t);
                if (index < 0) continue;
                placeholders[index] = Found{list, errorDepth > 0};
                holds = true;
            }
        }
        if (holds) lists.push_back(list);
    }

    void Ended(DovExpr* node) {
        if (node->Oper() == STMT__SYNTAX_ERROR) --errorDepth;
        const Frame f = frames.back();
        frames.pop_back();
        if (f.first != 0 && node->Parent() && node->Parent()->Oper() == STMT_LIST) {
            if (Asked(afters, f.first)) beginsWith[f.first] = node;
            if (Asked(befores, f.last)) endsWith.emplace(f.last, node);
        }
        if (frames.empty()) first = f.first;
        if (frames.empty() || f.first == 0) return;
        Frame& up = frames.back();
        if (up.first == 0 || f.first < up.first) up.first = f.first;
        if (f.last > up.last) up.last = f.last;
    }
};

// A marker node that goes into a statement list: at `position` (an index
// of the list as it stands before any goes in), in front of the statement
// there (whose slot's tokens, standing before the marker's words, it then
// takes) or behind the statement before it.
struct ListEntry {
    int position;
    bool beforeAnchor;
    DovExpr* node;
};

// Puts the marker nodes of `entries` (in the order of the text at each
// place) into `list`, building its slots once, from the last: each slot
// record from the first place on moves once. Adds the records moved and
// filled to `moves`.
void InsertIntoList(DovExpr* list, std::vector<ListEntry>& entries, std::uint64_t& moves) {
    // At one place, what stands behind the statement before it comes first
    // in the text, what stands in front of the statement there last.
    std::stable_sort(entries.begin(), entries.end(), [](const ListEntry& a, const ListEntry& b) {
        if (a.position != b.position) return a.position < b.position;
        return !a.beforeAnchor && b.beforeAnchor;
    });
    const int count = list->NumArgs();
    for (std::size_t i = 0; i < entries.size(); ++i) list->AddArg(nullptr);
    int to = list->NumArgs() - 1;  // the slot filled next
    int from = count - 1;          // the record moved next
    std::size_t e = entries.size();
    while (e > 0) {
        const int position = entries[e - 1].position;
        for (; from >= position; --from, --to, ++moves) list->SetArg(to, list->DelArgSlot(from, 0, 0));
        const int anchor = to + 1;  // where the statement at `position` now stands
        int front = -1;             // the slot of the first entry in front of it
        for (; e > 0 && entries[e - 1].position == position; --e, --to, ++moves) {
            list->SetArg(to, entries[e - 1].node, -1, 0);
            if (entries[e - 1].beforeAnchor) front = to;
        }
        if (front >= 0 && anchor < list->NumArgs())
            list->ArgSlots(front)->tokens.AppendList(list->ArgSlots(anchor)->tokens);
    }
}

}  // namespace

int DovParserImpl::AddCopyMarker(DovExpr* node, DovCopyMarker::State state) {
    DovCopyMarker m;
    m.node = node;
    m.state = state;
    m.begin = DovIsCopyBeginNode(node);
    m.end = DovIsCopyEndNode(node);
    m.level = m.begin || m.end ? DovCopyLevel(node) : -1;
    m.before = grammarTokens;
    const int index = static_cast<int>(copyMarkers.size());
    if (m.end) {
        for (std::size_t j = openCopyBegins.size(); j-- > 0;) {
            DovCopyMarker& b = copyMarkers[static_cast<std::size_t>(openCopyBegins[j])];
            if (b.level != m.level) continue;
            b.partner = index;
            m.partner = openCopyBegins[j];
            openCopyBegins.resize(j);
            break;
        }
    }
    copyMarkers.push_back(m);
    if (m.begin) openCopyBegins.push_back(index);
    return index;
}

DovToken* DovParserImpl::HoldCopyMarker(DovExpr* node, bool insideToken) {
    NoteMarkerRead(node);
    const int index = AddCopyMarker(node, DovCopyMarker::kHeld);
    DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
    m.inToken = insideToken;
    // The placeholder names its record, so that no other token is taken for it.
    m.placeholder = new DovToken(SEP_COPY_INC, DovFormat("%d", index));
    return m.placeholder;
}

std::uint32_t DovParserImpl::MarkerReadOrder(const DovExpr* node) {
    for (; markersReadIndexed < markersRead.size(); ++markersReadIndexed)
        markerReadOrder.insert_or_assign(markersRead[markersReadIndexed].first, markersRead[markersReadIndexed].second);
    const auto it = markerReadOrder.find(node);
    return it == markerReadOrder.end() ? 0 : it->second;
}

void DovParserImpl::NoteDeliveredMarker(DovExpr* node) {
    NoteMarkerRead(node);
    if (!procDivision || (!DovIsCopyBeginNode(node) && !DovIsCopyEndNode(node))) return;
    // Records that left go from the list once more of it has left than stays.
    if (deliveredRecords.size() > 2 * deliveredLive + 16) {
        markerLookSteps += deliveredRecords.size();
        std::erase_if(deliveredRecords, [this](int k) {
            return copyMarkers[static_cast<std::size_t>(k)].state != DovCopyMarker::kDelivered;
        });
    }
    const int index = AddCopyMarker(node, DovCopyMarker::kDelivered);
    deliveredRecords.push_back(index);
    ++deliveredLive;
    const auto [latest, first] = deliveredByNode.try_emplace(node, index);
    if (!first) {
        copyMarkers[static_cast<std::size_t>(index)].sameNodeBefore = latest->second;
        latest->second = index;
    }
    if (copyMarkers[static_cast<std::size_t>(index)].begin) markerAwaitingNext = index;
}

void DovParserImpl::NoteGrammarToken(DovToken* token) {
    token->grammarIndex = ++grammarTokens;
    for (std::size_t i = markersBeforeToken; i < copyMarkers.size(); ++i)
        if (copyMarkers[i].after == 0) copyMarkers[i].after = grammarTokens;
    markersBeforeToken = copyMarkers.size();
}

void DovParserImpl::NoteTokenAfterMarker(const DovToken* first) {
    if (markerAwaitingNext < 0) return;
    if (static_cast<std::size_t>(markerAwaitingNext) < copyMarkers.size())
        copyMarkers[static_cast<std::size_t>(markerAwaitingNext)].next = first;
    markerAwaitingNext = -1;
}

int DovParserImpl::DeliveredRecord(const DovExpr* node, bool leave) {
    ++markerLookSteps;
    const auto it = deliveredByNode.find(node);
    if (it == deliveredByNode.end()) return -1;
    const int index = it->second;
    if (leave) LeaveDelivered(index);
    return index;
}

void DovParserImpl::LeaveDelivered(int index) {
    DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
    const auto it = deliveredByNode.find(m.node);
    if (it != deliveredByNode.end()) {
        if (it->second == index) {
            if (m.sameNodeBefore >= 0)
                it->second = m.sameNodeBefore;
            else
                deliveredByNode.erase(it);
        } else {
            for (int k = it->second; k >= 0; ++markerLookSteps) {
                DovCopyMarker& later = copyMarkers[static_cast<std::size_t>(k)];
                if (later.sameNodeBefore == index) {
                    later.sameNodeBefore = m.sameNodeBefore;
                    break;
                }
                k = later.sameNodeBefore;
            }
        }
    }
    m.sameNodeBefore = -1;
    // The caller gives the record its next state; the list drops it when
    // the next record is given (NoteDeliveredMarker).
    m.state = DovCopyMarker::kFolded;
    --deliveredLive;
}

bool DovParserImpl::MarkerPlaced(DovExpr* node) {
    if (!node || deliveredLive == 0) return true;
    const int index = DeliveredRecord(node, false);
    if (index < 0) return true;
    DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
    if (m.mustFold) return false;
    DeliveredRecord(node, true);
    m.state = DovCopyMarker::kPlaced;
    return true;
}

void DovParserImpl::FoldUnplacedMarker(DovExpr* node, DovExpr* within) {
    const DovToken* next = nullptr;
    const int index = DeliveredRecord(node, true);
    if (index >= 0) {
        DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
        next = m.next;
        m.state = DovCopyMarker::kFolded;
        m.node = nullptr;
    }
    DovTokenList words;
    DovGatherTokens(node, &words);
    ForgetNodesWithin(node);
    delete node;
    if (within) PutBefore(next, words, within, 0);
}

// Record `index` goes into the text: the other end of its member goes too.
// A placed end is noted in `retroFolds`; an end still to come is folded by
// the token adapter as it reads it.
void DovParserImpl::FoldMemberOf(int index, std::vector<int>& retroFolds) {
    DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
    // An end that went into a syntax error's text waiting for its begin
    // follows it into the text only as an item of that text; elsewhere it
    // keeps its place.
    if (m.partner >= 0) {
        DovCopyMarker& other = copyMarkers[static_cast<std::size_t>(m.partner)];
        if (other.inErrorText) {
            const DovExpr* holder = other.node ? other.node->Parent() : nullptr;
            if (!holder || holder->Oper() != EX_EXEC_TOKEN_LIST) UnpairMarker(index);
            other.inErrorText = false;
            std::erase(errorTextEnds, m.partner);
        }
    }
    if (m.partner >= 0) {
        DovCopyMarker& other = copyMarkers[static_cast<std::size_t>(m.partner)];
        if (other.state == DovCopyMarker::kPlaced)
            retroFolds.push_back(m.partner);
        else if (other.state != DovCopyMarker::kFolded)
            other.mustFold = true;
        return;
    }
    if (!m.begin) return;
    NoteFoldedLevel(m.level);
    auto open = std::find(openCopyBegins.begin(), openCopyBegins.end(), index);
    if (open != openCopyBegins.end()) openCopyBegins.erase(open);
}

// Record `index` went into text that has no place for it (a syntax error's):
// the other end of its member keeps the place it has, or takes its own.
void DovParserImpl::UnpairMarker(int index) {
    DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
    if (m.partner >= 0) {
        for (const int k : {index, m.partner}) {
            DovCopyMarker& r = copyMarkers[static_cast<std::size_t>(k)];
            if (!r.inErrorText) continue;
            r.inErrorText = false;
            std::erase(errorTextEnds, k);
        }
        copyMarkers[static_cast<std::size_t>(m.partner)].partner = -1;
        m.partner = -1;
        return;
    }
    if (!m.begin) return;
    auto open = std::find(openCopyBegins.begin(), openCopyBegins.end(), index);
    if (open != openCopyBegins.end()) openCopyBegins.erase(open);
}

// A marker the tree holds leaves it: its node goes, and its words (and the
// tokens in front of it in its list) go in front of the token after them.
void DovParserImpl::FoldPlaced(int index) {
    DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
    DovExpr* node = m.node;
    m.node = nullptr;
    m.state = DovCopyMarker::kFolded;
    DovExpr* parent = node ? node->Parent() : nullptr;
    const int slot = parent ? parent->FindArg(node) : -1;
    if (slot < 0) return;
    if (parent->Oper() == EX_EXEC_TOKEN_LIST) {
        // An item of a text (a syntax error's): its words go in front of
        // the next item, or behind the one before, as the words of a marker
        // met among the words of an EXEC block do.
        DovTokenList words;
        words.AppendList(parent->ArgSlots(slot)->tokens);
        parent->DelArg(slot, 1, 0);
        DovGatherTokens(node, &words);
        ForgetNodesWithin(node);
        delete node;
        if (DovExpr* next = DovArgOrNull(parent, slot)) {
            next->LeadingTokens()->PrependList(words);
        } else if (DovExpr* before = slot > 0 ? DovArgOrNull(parent, slot - 1) : nullptr) {
            before->Tokens().AppendList(words);
        } else {
            auto* item = new DovTokenString(VString());
            item->Tokens().AppendList(words);
            parent->AddArg(item);
        }
        return;
    }
    DovTokenList words;
    const bool list = DovOperIsList(parent->Oper()) != 0;
    if (list) {
        words.AppendList(parent->ArgSlots(slot)->tokens);
        parent->DelArg(slot, 1, 0);
    } else {
        parent->DelArg(slot, 0, 1);
    }
    DovGatherTokens(node, &words);
    ForgetNodesWithin(node);
    delete node;
    // Another marker placed right after it stands between its words and the
    // token after them: they go in front of that marker's words.
    if (list && slot < parent->NumArgs() && IsMarkerNode(parent->Args(slot)))
        parent->Args(slot)->LeadingTokens()->PrependList(words);
    else
        PutBefore(m.next, words, parent, list ? slot : slot + 1);
    // A paragraph or section the grammar opened for the marker alone (no
    // header came before it) goes with it, as does a list left empty.
    DovExpr* emptied = list ? parent : nullptr;
    while (emptied && emptied->NumArgs() == 0 && IsProcedureList(emptied->Oper()) && !HasTokens(emptied)) {
        DovExpr* holder = emptied->Parent();
        if (!holder) break;
        holder->DelArg(holder->FindArg(emptied), 0, 0);
        ForgetNodesWithin(emptied);
        delete emptied;
        emptied = nullptr;
        const DovOper op = holder->Oper();
        if ((op != PARA_PROC && op != SECTION_PROC) || DovArgOrNull(holder, 0) || HasTokens(holder)) break;
        bool content = false;
        for (int i = 0; i < holder->NumArgs(); ++i) content = content || DovArgOrNull(holder, i);
        if (content || !holder->Parent()) break;
        emptied = holder->Parent();
        emptied->DelArg(emptied->FindArg(holder), 1, 0);
        ForgetNodesWithin(holder);
        delete holder;
    }
}

void DovParserImpl::EntryMarkerFolded(const DovExpr* node) {
    // An INCLUDE's end stays: the printer opens the member's file where an
    // INCLUDE read as text has its end.
    if (procDivision || !node || node->Oper() != STMT_INLINED_COPY_BEG) return;
    for (std::size_t k = beginsAwaitingEnd.size(); k-- > 0;) {
        ++markerLookSteps;
        if (beginsAwaitingEnd[k].first != node) continue;
        NoteFoldedBegin(node);
        return;
    }
    // An end delivered already, which the grammar may not have taken yet
    // (it is read ahead): it goes into the text where the grammar meets it.
    // Only the last few are looked at: a begin goes into the text within the
    // entry or sentence that holds it.
    constexpr std::size_t kLook = 16;
    const std::size_t from = memberEnds.size() > kLook ? memberEnds.size() - kLook : 0;
    for (std::size_t k = memberEnds.size(); k-- > from;) {
        ++markerLookSteps;
        if (memberEnds[k].second != node->Serial()) continue;
        endsToFold.push_back(memberEnds[k].first);
        return;
    }
}

void DovParserImpl::MarkerInExecText(const DovExpr* node) {
    if (DovIsCopyBeginNode(node)) {
        NoteFoldedBegin(node);
        return;
    }
    DropFoldedMember(node);
    // An end whose begin the procedure division's grammar was given takes
    // that begin into the text as well, as an end met among the words of an
    // EXEC SQL or EXEC CICS block does: the begin then goes in front of the
    // token after it once the element that holds the block is finished.
    if (!procDivision || !DovIsCopyEndNode(node)) return;
    const int index = AddCopyMarker(const_cast<DovExpr*>(node), DovCopyMarker::kFolded);
    DovCopyMarker& end = copyMarkers[static_cast<std::size_t>(index)];
    end.node = nullptr;
    if (end.partner < 0) return;
    DovCopyMarker& begin = copyMarkers[static_cast<std::size_t>(end.partner)];
    if (begin.state == DovCopyMarker::kHeld)
        begin.mustFold = true;
    else if (begin.state != DovCopyMarker::kFolded)
        execTextRetroFolds.push_back(end.partner);
}

void DovParserImpl::SettleCopyMarkers(DovExpr* element) {
    // Begins given to the grammar whose ends went into the text of an EXEC
    // block (MarkerInExecText): once the element after the begin, which
    // holds the block, is finished, the begin goes in front of it. (The
    // grammar may place such a begin only after the block was read.)
    if (!execTextRetroFolds.empty()) {
        std::vector<int> later;
        std::sort(execTextRetroFolds.begin(), execTextRetroFolds.end());
        for (int index : execTextRetroFolds) {
            const DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
            if (m.state == DovCopyMarker::kPlaced && m.node != element)
                FoldPlaced(index);
            else if (m.state != DovCopyMarker::kFolded)
                later.push_back(index);
        }
        execTextRetroFolds.swap(later);
    }
    while (firstHeldMarker < copyMarkers.size() && (copyMarkers[firstHeldMarker].state != DovCopyMarker::kHeld ||
                                                    copyMarkers[firstHeldMarker].stray))
        ++firstHeldMarker;
    if (!element || firstHeldMarker >= copyMarkers.size()) return;

    // 1. Where the statements of the element begin and end, and which
    // placeholders it holds.
    ElementScan scan;
    scan.parser = this;
    for (std::size_t i = firstHeldMarker; i < copyMarkers.size(); ++i) {
        const DovCopyMarker& m = copyMarkers[i];
        if (m.state != DovCopyMarker::kHeld || m.stray) continue;
        scan.befores.push_back(m.before);
        if (m.after) scan.afters.push_back(m.after);
    }
    std::sort(scan.befores.begin(), scan.befores.end());
    std::sort(scan.afters.begin(), scan.afters.end());
    scan.Run(element);
    // A marker held before a token that an earlier place took without its
    // placeholder (END DECLARATIVES, say) is no element's: it goes into the
    // text where it stands at the division's end, and is not looked for here
    // again.
    for (std::size_t i = firstHeldMarker; i < copyMarkers.size(); ++i) {
        DovCopyMarker& m = copyMarkers[i];
        if (m.state == DovCopyMarker::kHeld && !m.stray && m.after && scan.first && m.after < scan.first &&
            !scan.placeholders.count(static_cast<int>(i)))
            m.stray = true;
    }
    if (scan.placeholders.empty()) return;

    // 2. Each marker's place by itself. One inside a syntax error's text
    // has none.
    struct Decision {
        int index;
        DovExpr* anchor;  // the statement it goes next to, null to fold
        bool afterAnchor;
        bool inError;
    };
    std::vector<Decision> decisions;
    std::unordered_map<int, std::size_t> decided;
    for (std::size_t i = firstHeldMarker; i < copyMarkers.size(); ++i) {
        const auto found = scan.placeholders.find(static_cast<int>(i));
        if (found == scan.placeholders.end()) continue;
        const DovCopyMarker& m = copyMarkers[i];
        Decision d{static_cast<int>(i), nullptr, false, found->second.inError};
        if (!m.inToken && !m.mustFold && !d.inError) {
            if (const auto e = scan.endsWith.find(m.before); e != scan.endsWith.end()) {
                d.anchor = e->second;
                d.afterAnchor = true;
            } else if (const auto b = scan.beginsWith.find(m.after); m.after && b != scan.beginsWith.end()) {
                d.anchor = b->second;
            }
        }
        decided[static_cast<int>(i)] = decisions.size();
        decisions.push_back(d);
    }

    // 3. The two ends of a member together, but for a marker that goes into
    // a syntax error's text: the other end keeps or takes its own place.
    std::vector<int> retroFolds;
    auto folds = [&](int index) {
        const DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
        if (m.state == DovCopyMarker::kFolded || m.mustFold) return true;
        const auto it = decided.find(index);
        return it != decided.end() && !decisions[it->second].anchor;
    };
    for (Decision& d : decisions) {
        DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(d.index)];
        if (d.inError) {
            UnpairMarker(d.index);
            continue;
        }
        if (m.end && m.partner >= 0 && folds(m.partner)) d.anchor = nullptr;
        if (!d.anchor || m.mustFold) {
            d.anchor = nullptr;
            FoldMemberOf(d.index, retroFolds);
        }
    }
    // An end folded after its begin was decided takes the begin along.
    for (Decision& d : decisions)
        if (copyMarkers[static_cast<std::size_t>(d.index)].mustFold) d.anchor = nullptr;

    // 4. Folded markers: their words take the placeholder's place; placed
    // ones leave it, noting the token after them. One pass over each list
    // that holds placeholders. In a run of placeholders with nothing
    // between them, a placed marker stands between the words of the folded
    // ones before it and the token after them: those words go in front of
    // its own words.
    for (DovTokenList* list : scan.lists) {
        DovTokenList kept;
        DovTokenList waiting;                // words of the run's folded markers since its last placed one
        std::vector<DovCopyMarker*> placed;  // the run's placed markers
        auto endRun = [&](const DovToken* after) {
            const DovToken* next = waiting.IsEmpty() ? after : waiting.First();
            for (DovCopyMarker* m : placed) m->next = next;
            placed.clear();
            kept.AppendList(waiting);
        };
        while (DovToken* t = list->PopFront()) {
            ++markerPlacementMoves;
            const int index = t->code == SEP_COPY_INC ? HeldRecordOf(t) : -1;
            const auto it = index >= 0 ? decided.find(index) : decided.end();
            if (it == decided.end()) {
                endRun(t);
                kept.AppendToken(t);
                continue;
            }
            const Decision& d = decisions[it->second];
            DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(d.index)];
            m.placeholder = nullptr;
            delete t;
            if (d.anchor) {
                m.state = DovCopyMarker::kPlaced;
                m.node->LeadingTokens()->PrependList(waiting);
                placed.push_back(&m);
            } else {
                DovGatherTokens(m.node, &waiting);
                delete m.node;
                m.node = nullptr;
                m.state = DovCopyMarker::kFolded;
            }
        }
        endRun(nullptr);
        list->AppendList(kept);
    }

    // 5. The placed ones go into their statement lists, each list built
    // once with all its new statements, in the order of the text at each
    // place.
    std::unordered_map<DovExpr*, std::vector<ListEntry>> entries;  // by statement list
    std::vector<DovExpr*> lists;                                    // in the order first met
    std::unordered_map<DovExpr*, std::unordered_map<DovExpr*, int>> positions;
    for (const Decision& d : decisions) {
        if (!d.anchor) continue;
        DovExpr* list = d.anchor->Parent();
        auto& where = positions[list];
        if (where.empty()) {
            for (int i = 0; i < list->NumArgs(); ++i) where[list->Args(i)] = i;
            lists.push_back(list);
        }
        entries[list].push_back(ListEntry{where[d.anchor] + (d.afterAnchor ? 1 : 0), !d.afterAnchor,
                                          copyMarkers[static_cast<std::size_t>(d.index)].node});
    }
    for (DovExpr* list : lists) InsertIntoList(list, entries[list], markerPlacementMoves);

    // 6. Members whose other end was placed before, in the order of the
    // text: where two of them go in front of one token, the words of the
    // first stand first (and one placed right behind another takes the
    // other's words in front of its own).
    std::sort(retroFolds.begin(), retroFolds.end());
    for (int index : retroFolds) FoldPlaced(index);
}

bool DovParserImpl::FoldPlaceholderInto(DovToken* placeholder, DovTokenList& tokens) {
    const int index = HeldRecordOf(placeholder);
    if (index < 0) return false;
    DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
    DovGatherTokens(m.node, &tokens);
    delete m.node;
    delete placeholder;
    m.node = nullptr;
    m.placeholder = nullptr;
    m.state = DovCopyMarker::kFolded;
    UnpairMarker(index);
    return true;
}

void DovParserImpl::MarkerLeftForError(const DovExpr* node, bool folded) {
    if (!node) return;
    for (std::size_t k = copyMarkers.size(); k-- > 0;) {
        DovCopyMarker& m = copyMarkers[k];
        if (m.node != node || m.state == DovCopyMarker::kFolded || m.state == DovCopyMarker::kHeld) continue;
        if (m.state == DovCopyMarker::kDelivered) DeliveredRecord(node, true);
        m.state = folded ? DovCopyMarker::kFolded : DovCopyMarker::kPlaced;
        if (folded) m.node = nullptr;
        m.next = nullptr;
        UnpairMarker(static_cast<int>(k));
        return;
    }
}

DovExpr* DovParserImpl::TakeLiftedMarker(const DovToken* token) {
    const auto it = errMarkers.find(token);
    if (it == errMarkers.end()) return nullptr;
    DovExpr* node = it->second;
    errMarkers.erase(it);
    return node;
}

DovExpr* DovParserImpl::MarkerForErrorText(DovToken* token) {
    if (!token || token->code != SEP_COPY_INC) return nullptr;
    DovExpr* node = nullptr;
    if (const int index = HeldRecordOf(token); index >= 0) {
        DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
        node = m.node;
        m.placeholder = nullptr;
        m.state = DovCopyMarker::kPlaced;
        // An end whose begin the parser still holds stays with it: where the
        // begin has no place and goes into the text (between EXEC and SQL),
        // the end follows it there.
        if (!m.end || m.partner < 0 ||
            copyMarkers[static_cast<std::size_t>(m.partner)].state != DovCopyMarker::kHeld)
            UnpairMarker(index);
        else {
            m.inErrorText = true;
            errorTextEnds.push_back(index);
        }
    } else {
        node = TakeLiftedMarker(token);
        if (!node) return nullptr;
        MarkerLeftForError(node, false);
    }
    delete token;
    return node;
}

bool DovParserImpl::FoldMustFoldInto(DovToken* placeholder, DovTokenList& tokens) {
    const int index = HeldRecordOf(placeholder);
    return index >= 0 && copyMarkers[static_cast<std::size_t>(index)].mustFold &&
           FoldPlaceholderInto(placeholder, tokens);
}

void DovParserImpl::DeliveredBeginFolded(const DovExpr* begin) {
    if (deliveredLive == 0 || !DovIsCopyBeginNode(begin)) return;
    const int index = DeliveredRecord(begin, true);
    if (index < 0) return;
    DovCopyMarker& m = copyMarkers[static_cast<std::size_t>(index)];
    m.node = nullptr;
    if (m.partner < 0) return;
    DovCopyMarker& end = copyMarkers[static_cast<std::size_t>(m.partner)];
    if (end.state != DovCopyMarker::kHeld) return;
    end.mustFold = true;
    // Read already: no end to come is to fold for it.
    DropFoldedMember(end.node);
}

void DovParserImpl::FoldPlaceholdersIn(DovTokenList& list) {
    DovTokenList kept;
    while (DovToken* t = list.PopFront()) {
        DovTokenList words;
        if (FoldPlaceholderInto(t, words))
            kept.AppendList(words);
        else
            kept.AppendToken(t);
    }
    list.AppendList(kept);
}

void DovParserImpl::FoldHeldMarkersWithin(DovExpr* node) {
    bool held = false;
    for (std::size_t i = 0; i < copyMarkers.size() && !held; ++i)
        held = copyMarkers[i].state == DovCopyMarker::kHeld;
    if (!held || !node) return;
    DovNamedWalk(node, this, "DovFoldHeldMarkers", nullptr, nullptr,
                 [](DovTokenList* list, DovExpr*, DovExpr*, void* c) -> int {
                     auto* p = static_cast<DovParserImpl*>(c);
                     bool any = false;
                     for (const DovToken* t : *list) any = any || p->HeldRecordOf(t) >= 0;
                     if (any) p->FoldPlaceholdersIn(*list);
                     return DOV_WALK_DESCEND;
                 });
}

void DovParserImpl::EndCopyMarkers(DovExpr* division) {
    // What no element settled goes into the text where its placeholder
    // stands; a marker whose placeholder is gone goes with it.
    FoldHeldMarkersWithin(division);
    DropCopyMarkers();
}

void DovParserImpl::DropCopyMarkers() {
    for (DovCopyMarker& m : copyMarkers)
        if (m.state == DovCopyMarker::kHeld) delete m.node;
    copyMarkers.clear();
    openCopyBegins.clear();
    markersBeforeToken = 0;
    firstHeldMarker = 0;
    markerAwaitingNext = -1;
    deliveredRecords.clear();
    deliveredLive = 0;
    deliveredByNode.clear();
    errorTextEnds.clear();
    execTextRetroFolds.clear();
}
