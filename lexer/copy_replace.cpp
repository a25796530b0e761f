// COPY, REPLACE, EXEC SQL INCLUDE and -INC. The COPY layer turns each
// statement into a node that waits for the parser and a marker token, opens
// the member as a new input level so that its text follows in line, and marks
// each member's end. Below it the replacing layer applies the REPLACING
// phrases of the member being read and, on top of them, the phrases of the
// REPLACE statement in force.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "lexer/lexer_object.h"
#include "tree/expr.h"
#include "tree/leaf.h"
#include "tree/walk.h"

namespace {

bool IsWord(const DovTokenItem* item, const char* word) {
    return item->token->code == TK_CHAR_STRING && item->token->image == word;
}

bool IsWordOrLiteral(const DovTokenItem* item) {
    return item->token->code == TK_CHAR_STRING || item->token->code == TK_NONNUM_LIT;
}

// Items that end a statement's operands whatever they are: the end of a
// level and the COPY markers.
bool EndsOperands(const DovTokenItem* item) {
    const int c = item->token->code;
    return c == SEP_EOF || (c >= SEP_UNINLINED_COPY && c <= SEP_REPLACE);
}

bool SameWord(const DovToken* a, const DovToken* b) {
    return a->code == b->code && a->image.Len() == b->image.Len() &&
           std::memcmp(a->image.CStr(), b->image.CStr(), a->image.Len()) == 0;
}

DovTokenItem* CopyItem(const DovTokenItem* item) {
    auto* copy = new DovTokenItem(new DovToken(*item->token));
    copy->list.Assign(item->list);
    return copy;
}

// Reading statement operands turns replacing off and on again.
class Unreplaced {
public:
    explicit Unreplaced(int& flag) : flag_(flag) { ++flag_; }
    ~Unreplaced() { --flag_; }
    Unreplaced(const Unreplaced&) = delete;
    Unreplaced& operator=(const Unreplaced&) = delete;

private:
    int& flag_;
};

// The label, then each token on a line of its own.
void PrintTokenArray(const char* label, const std::vector<DovTokenItem*>& items) {
    std::cout << label << '\n';
    for (const DovTokenItem* item : items) {
        item->token->Print(std::cout);
        std::cout << '\n';
    }
}

}  // namespace

// --- Replacing ---------------------------------------------------------------

// Words that are never read ahead of nor replaced: the end of a level, COPY
// markers, and the words that start COPY, REPLACE and EXEC SQL INCLUDE
// statements, which are handled before any replacing.
bool DovLexer::IsBarrier(const DovTokenItem* item) const {
    if (EndsOperands(item)) return true;
    if (item->token->code != TK_CHAR_STRING) return false;
    const VString& w = item->token->image;
    return (copyRecognition && DovIsWordImage(w, "COPY")) || DovIsWordImage(w, "REPLACE") || DovIsWordImage(w, "EXEC");
}

// A COPY statement, a -INC line or the end of a member, that a match under
// way reads as the layer above would have read it. A -INC line's item keeps
// its code once its member is open: it is one of the markers held.
bool DovLexer::OpensInLine(const DovTokenItem* item) const {
    const int c = item->token->code;
    if (c == SEP_EOF) return inputLevel > 1;
    if (c == SEP_COPY_INC) return !HeldInText(item);
    return c == TK_CHAR_STRING && !noteState && copyRecognition && DovIsWordImage(item->token->image, "COPY");
}

bool DovLexer::MarkerInText(const DovTokenItem* item) const {
    const int c = item->token->code;
    if (c == SEP_COPY_INC) return HeldInText(item);
    return c == SEP_UNINLINED_COPY || c == SEP_INLINED_COPY || c == SEP_COPY_EOF;
}

bool DovLexer::HeldInText(const DovTokenItem* item) const {
    for (const HeldMarker& held : textHeldMarkers)
        if (held.item == item) return true;
    return false;
}

// The last word read ahead starts a COPY statement or is a member's end:
// the statement is read (its member opens) or the member closes, and its
// marker takes the word's place. The statement's words are read past the
// words held for the match, with the nodes that wait for the parser set
// aside. A statement that is dropped leaves its words in front of the next
// item.
void DovLexer::ReadCopyInText(DovReplaceStage& stage) {
    DovTokenItem* item = stage.lookahead.back();
    stage.lookahead.pop_back();
    std::deque<DovTokenItem*> ahead;
    ahead.swap(stage.lookahead);
    DovTokenList carried, carriedUp;
    carried.AppendList(stage.carried);
    carriedUp.AppendList(copyCarried);
    // A -INC line's node is made as the line is read: it is this item's.
    const int code = item->token->code;
    DovExpr* const incNode = code == SEP_COPY_INC ? pendingInc : nullptr;
    if (incNode) pendingInc = nullptr;
    DovExpr* const waiting[4] = {pendingCopy, pendingInclude, pendingInc, copyEndNode};
    pendingCopy = pendingInclude = copyEndNode = nullptr;
    pendingInc = incNode;
    DovTokenItem* marker = code == SEP_EOF        ? MemberEnd(item)
                           : code == SEP_COPY_INC ? IncMember(item)
                                                  : CopyStatement(item);
    DovExpr* node = marker ? TakePendingNode(marker->token->code) : nullptr;
    pendingCopy = waiting[0];
    pendingInclude = waiting[1];
    pendingInc = waiting[2];
    copyEndNode = waiting[3];
    std::deque<DovTokenItem*> unread;
    unread.swap(stage.lookahead);
    stage.lookahead.swap(ahead);
    if (marker) {
        stage.lookahead.push_back(marker);
        textHeldMarkers.push_back(HeldMarker{marker, node});
    } else {
        DovTokenItem* next = unread.empty() ? StageSource(false) : unread.front();
        if (!unread.empty()) unread.pop_front();
        next->list.PrependList(copyCarried);
        stage.lookahead.push_back(next);
    }
    for (DovTokenItem* word : unread) stage.lookahead.push_back(word);
    stage.carried.AppendList(carried);
    copyCarried.AppendList(carriedUp);
    stage.WordsMoved();
}

DovTokenItem* DovLexer::StageSource(bool memberStage) {
    if (!memberStage && current && current->replacing) return StageGet(*current->replacing, true);
    return GetSpaceCollapsedRawTextWord();
}

// Where a comma or semicolon separates words with no blank after it, a
// word written with one inside (XX,YY) is compared as the words it holds,
// in the library text and in the FROM text alike: the offsets at which each
// of its pieces begins and ends; one piece, the whole word, otherwise.
void DovLexer::ComparedPieces(const DovToken* token, std::vector<std::pair<int, int>>& pieces, bool split) const {
    pieces.clear();
    const int n = token->image.Len();
    const char* p = token->image.CStr();
    split = split && token->code == TK_CHAR_STRING;
    int from = 0;
    for (int i = 0; split && i < n; ++i)
        if (IsStatementSeparator(p[i])) {
            if (i > from) pieces.emplace_back(from, i);
            from = i + 1;
        }
    if (n > from || pieces.empty()) pieces.emplace_back(from, n);
}

std::uint64_t DovLexer::FirstPieceKey(int code, const char* text, int length) const {
    std::uint64_t hash = 14695981039346656037ull ^ static_cast<std::uint32_t>(code);
    for (int i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
    return hash;
}

std::uint64_t DovLexer::FirstPieceKey(const DovToken* token) const {
    const char* p = token->image.CStr();
    const int n = token->image.Len();
    if (token->code != TK_CHAR_STRING) return FirstPieceKey(token->code, p, n);
    int from = 0;
    while (from < n && IsStatementSeparator(p[from])) ++from;
    int to = from;
    while (to < n && !IsStatementSeparator(p[to])) ++to;
    return FirstPieceKey(token->code, p + from, to - from);
}

bool DovLexer::SecondPieceKey(const DovToken* first, const DovToken* next, bool split, std::uint64_t& key,
                              std::vector<std::pair<int, int>>& pieces) const {
    ComparedPieces(first, pieces, split);
    if (pieces.size() < 2 && !next) return false;
    const DovToken* word = pieces.size() >= 2 ? first : next;
    if (word == next) ComparedPieces(next, pieces, split);
    const auto [b, e] = pieces[word == first ? 1 : 0];
    key = FirstPieceKey(word->code, word->image.CStr() + b, e - b);
    return true;
}

void DovLexer::IndexPhrases(DovReplaceStage& stage) const {
    stage.index.clear();
    stage.bySecond[0].clear();
    stage.bySecond[1].clear();
    stage.indexDecimalPoint = decimalPoint;
    stage.WordsMoved();
    for (std::size_t p = 0; p < stage.phrases.size(); ++p) {
        const std::vector<DovTokenItem*>& from = stage.phrases[p].from;
        if (from.empty()) continue;
        const std::uint64_t first = FirstPieceKey(from[0]->token);
        const auto number = static_cast<std::uint32_t>(p);
        stage.index.emplace_back(first, number);
        for (int split = 0; split < 2; ++split) {
            std::uint64_t second = 0;
            const bool has = SecondPieceKey(from[0]->token, from.size() > 1 ? from[1]->token : nullptr, split != 0,
                                            second, stage.fromPieces);
            stage.bySecond[split].emplace_back(first, has ? 1u : 0u, second, number);
        }
    }
    std::sort(stage.index.begin(), stage.index.end());
    std::sort(stage.bySecond[0].begin(), stage.bySecond[0].end());
    std::sort(stage.bySecond[1].begin(), stage.bySecond[1].end());
}

std::size_t DovLexer::MatchPhrase(DovReplaceStage& stage, const std::vector<DovTokenItem*>& from, bool memberStage,
                                  std::size_t agreed, std::size_t* whole) {
    if (whole) *whole = 0;
    if (from.empty()) return 0;
    std::vector<std::pair<int, int>>& fromPieces = stage.fromPieces;
    std::vector<std::pair<int, int>>& wordPieces = stage.wordPieces;
    std::size_t w = agreed, wp = 0;  // the source word and its piece compared next
    bool wordOpen = false;
    bool allWhole = true;  // every word so far compared whole with a whole word
    for (std::size_t k = agreed; k < from.size(); ++k) {
        const auto failed = [&] {
            if (whole && allWhole) *whole = k;
            return std::size_t{0};
        };
        ComparedPieces(from[k]->token, fromPieces);
        for (const auto& [fb, fe] : fromPieces) {
            if (!wordOpen) {
                for (;;) {
                    if (w == stage.lookahead.size()) {
                        const DovTokenItem* last = stage.lookahead.back();
                        if (IsBarrier(last) && (memberStage || !MarkerInText(last))) return failed();
                        stage.lookahead.push_back(StageSource(memberStage));
                    }
                    // The REPLACE statement's text goes on past a COPY
                    // statement and past a member's end.
                    if (memberStage || w == 0) break;
                    if (MarkerInText(stage.lookahead[w])) {
                        ++w;
                        allWhole = false;
                    } else if (OpensInLine(stage.lookahead[w])) {
                        ReadCopyInText(stage);
                        allWhole = false;
                    } else {
                        break;
                    }
                }
                if (IsBarrier(stage.lookahead[w])) return failed();
                ComparedPieces(stage.lookahead[w]->token, wordPieces);
                wp = 0;
                wordOpen = true;
            }
            ++phraseWordCompares;
            const DovToken* word = stage.lookahead[w]->token;
            const auto isWhole = [](const std::vector<std::pair<int, int>>& pieces, const DovToken* t) {
                return pieces.size() == 1 && pieces[0].first == 0 && pieces[0].second == t->image.Len();
            };
            if (isWhole(fromPieces, from[k]->token) && isWhole(wordPieces, word)) {
                if (!SameWord(word, from[k]->token)) return failed();
            } else {
                allWhole = false;
                const auto [wb, we] = wordPieces[wp];
                if (word->code != from[k]->token->code || we - wb != fe - fb ||
                    std::memcmp(word->image.CStr() + wb, from[k]->token->image.CStr() + fb,
                                static_cast<std::size_t>(fe - fb)) != 0)
                    return failed();
            }
            if (++wp == wordPieces.size()) {
                ++w;
                wordOpen = false;
            }
        }
    }
    if (!wordOpen) return w;
    // The FROM text ends inside a word: the rest of the word is read again as
    // a word of its own; a picture string is never cut (ZZ,ZZ9.99 is one
    // picture, not ZZ and ZZ9.99).
    if (stage.lookahead[w]->token->inPictureString) return 0;
    DovTokenItem* rest = CutWord(stage.lookahead[w], wordPieces[wp - 1].second, wordPieces[wp].first);
    stage.lookahead.insert(stage.lookahead.begin() + static_cast<std::ptrdiff_t>(w) + 1, rest);
    stage.WordsMoved();
    return w + 1;
}

// A FROM text that matched its first m words at a place and then failed can
// begin again no sooner than m - b words further on, where b is the longest
// start of those m words that is also their end; there its first b words are
// known to match already. So a text is compared with each source word a
// bounded number of times, however long the text and however near its end
// it fails.
std::size_t DovLexer::TryPhrase(DovReplaceStage& stage, std::uint32_t p, bool memberStage) {
    ++phraseTries;
    const std::vector<DovTokenItem*>& from = stage.phrases[p].from;
    const bool split = SplitsWords();
    std::size_t agreed = 0;
    if (p < stage.known.size()) {
        const DovReplaceStage::Known& known = stage.known[p];
        if (known.epoch == stage.wordsEpoch && known.split == split && known.from >= stage.wordsPassed) {
            if (known.from > stage.wordsPassed) return 0;
            agreed = known.agreed;
        }
    }
    const std::uint64_t epoch = stage.wordsEpoch;
    std::size_t whole = 0;
    const std::size_t taken = MatchPhrase(stage, from, memberStage, agreed, &whole);
    if (taken || whole < 2 || epoch != stage.wordsEpoch || SplitsWords() != split) return taken;
    KeepFailedTry(stage, p, whole, epoch, split);
    return 0;
}

void DovLexer::KeepFailedTry(DovReplaceStage& stage, std::uint32_t p, std::size_t whole, std::uint64_t epoch,
                             bool split) {
    const std::vector<DovTokenItem*>& from = stage.phrases[p].from;
    if (stage.known.size() < stage.phrases.size()) stage.known.resize(stage.phrases.size());
    if (stage.borders.size() < stage.phrases.size()) stage.borders.resize(stage.phrases.size());
    std::vector<std::uint32_t>& borders = stage.borders[p];
    if (borders.empty()) {
        borders.assign(from.size() + 1, 0);
        std::uint32_t b = 0;
        for (std::size_t k = 1; k < from.size(); ++k) {
            while (b > 0 && !SameWord(from[k]->token, from[b]->token)) b = borders[b];
            if (SameWord(from[k]->token, from[b]->token)) ++b;
            borders[k + 1] = b;
        }
    }
    DovReplaceStage::Known& known = stage.known[p];
    known.epoch = epoch;
    known.from = stage.wordsPassed + whole - borders[whole];
    known.agreed = borders[whole];
    known.split = split;
}

DovTokenItem* DovLexer::CutWord(DovTokenItem* item, int cut, int rest) {
    DovToken* token = item->token;
    const int len = token->image.Len();
    const DovTxtPosn beg = token->Beg(), end = token->End();
    const bool onLine = beg.IsSet() && end.IsSet() && beg.Line() == end.Line() &&
                        end.Column() - beg.Column() == static_cast<std::uint32_t>(len);
    auto at = [&](int offset) {
        return onLine ? DovTxtPosn(beg.Line(), beg.Column() + static_cast<std::uint32_t>(offset), beg.FileIndex())
                      : (offset == 0 ? beg : end);
    };
    auto* second = new DovTokenItem(
        new DovToken(TK_CHAR_STRING, VString(token->image.CStr() + rest, len - rest), DovTxtPosnRange{at(rest), end}));
    for (int i = cut; i < rest; ++i) {
        DovToken* separator = new DovToken(token->image.CStr()[i] == ',' ? SEP_COMMA : SEP_SEMI, VString(),
                                           DovTxtPosnRange{at(i), at(i + 1)});
        second->list.AppendToken(separator);
    }
    token->image = VString(token->image.CStr(), cut);
    token->range.end = at(cut);
    return second;
}

DovTokenItem* DovLexer::RestWherePhraseStarts(DovReplaceStage& stage, DovTokenItem* item) {
    const VString& image = item->token->image;
    if (std::memchr(image.CStr(), ',', static_cast<std::size_t>(image.Len())) == nullptr &&
        std::memchr(image.CStr(), ';', static_cast<std::size_t>(image.Len())) == nullptr)
        return nullptr;
    if (item->token->inPictureString) return nullptr;
    std::vector<std::pair<int, int>>& pieces = stage.wordPieces;
    std::vector<std::pair<int, int>>& first = stage.fromPieces;
    ComparedPieces(item->token, pieces);
    if (pieces.size() < 2) return nullptr;
    const char* text = item->token->image.CStr();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const int length = pieces[i].second - pieces[i].first;
        const std::uint64_t key = FirstPieceKey(TK_CHAR_STRING, text + pieces[i].first, length);
        for (auto at = std::lower_bound(stage.index.begin(), stage.index.end(), std::make_pair(key, 0u));
             at != stage.index.end() && at->first == key; ++at) {
            const DovToken* head = stage.phrases[at->second].from[0]->token;
            if (head->code != TK_CHAR_STRING) continue;
            ComparedPieces(head, first);
            if (first[0].second - first[0].first == length &&
                std::memcmp(text + pieces[i].first, head->image.CStr() + first[0].first,
                            static_cast<std::size_t>(length)) == 0)
                return CutWord(item, pieces[0].second, pieces[1].first);
        }
    }
    return nullptr;
}

DovTokenItem* DovLexer::StageGet(DovReplaceStage& stage, bool memberStage) {
    for (;;) {
        DovTokenItem* item = nullptr;
        if (!stage.output.empty()) {
            item = stage.output.front();
            stage.output.pop_front();
        } else if (stage.phrases.empty() || replaceSuspended) {
            if (!stage.lookahead.empty()) {
                item = stage.lookahead.front();
                stage.lookahead.pop_front();
                ++stage.wordsPassed;
            } else {
                item = StageSource(memberStage);
            }
        } else {
            if (stage.lookahead.empty()) stage.lookahead.push_back(StageSource(memberStage));
            if (stage.indexDecimalPoint != decimalPoint) IndexPhrases(stage);
            // The phrases are tried in their order; the first whose whole
            // FROM text matches the words that follow wins. Only those whose
            // first piece is the word's can.
            int matched = -1;
            std::size_t n = 0;  // the source words the match takes
            if (!IsBarrier(stage.lookahead.front())) {
                const std::uint64_t key = FirstPieceKey(stage.lookahead.front()->token);
                const auto tryPhrase = [&](std::uint32_t p) {
                    if (const std::size_t taken = TryPhrase(stage, p, memberStage)) {
                        matched = static_cast<int>(p);
                        n = taken;
                    }
                };
                const DovToken* word = stage.lookahead.front()->token;
                const auto inBucket = [&](auto at) { return at != stage.index.end() && at->first == key; };
                auto at = std::lower_bound(stage.index.begin(), stage.index.end(), std::make_pair(key, 0u));
                const auto first = at;
                std::uint32_t next = 0;  // the phrases before it are tried
                int wordCut = -1;        // whether the word is compared as pieces; -1: not yet known
                for (; inBucket(at) && matched < 0; ++at) {
                    // Once the second piece here is known without reading
                    // further (the word is cut, or a phrase tried has read
                    // the next word), only the phrases with that second
                    // piece, or with none, are left to try.
                    if (at != first) {
                        if (wordCut < 0) {
                            ComparedPieces(word, stage.wordPieces);
                            wordCut = stage.wordPieces.size() > 1;
                        }
                        if (wordCut || stage.lookahead.size() > 1) break;
                    }
                    tryPhrase(at->second);
                    next = at->second + 1;
                }
                if (matched < 0 && inBucket(at)) {
                    const bool split = SplitsWords();
                    const DovTokenItem* after = stage.lookahead.size() > 1 && !IsBarrier(stage.lookahead[1])
                                                    ? stage.lookahead[1]
                                                    : nullptr;
                    // A COPY statement or a member's end next: the second
                    // word is further on; each phrase is tried.
                    const bool acrossCopy = !memberStage && stage.lookahead.size() > 1 &&
                                            (MarkerInText(stage.lookahead[1]) || OpensInLine(stage.lookahead[1]));
                    std::uint64_t second = 0;
                    const bool has =
                        SecondPieceKey(word, after ? after->token : nullptr, split, second, stage.wordPieces);
                    const auto& by = stage.bySecond[split ? 1 : 0];
                    auto one = std::lower_bound(by.begin(), by.end(), std::make_tuple(key, 0u, std::uint64_t{0}, next));
                    auto two = has ? std::lower_bound(by.begin(), by.end(), std::make_tuple(key, 1u, second, next))
                                   : by.end();
                    const auto inOne = [&] { return one != by.end() && std::get<0>(*one) == key && std::get<1>(*one) == 0; };
                    const auto inTwo = [&] {
                        return two != by.end() && std::get<0>(*two) == key && std::get<1>(*two) == 1 &&
                               std::get<2>(*two) == second;
                    };
                    while (matched < 0 && (inOne() || inTwo() || acrossCopy)) {
                        if (SplitsWords() != split || acrossCopy) {
                            // Reading on changed how words are cut: the
                            // rest are tried one by one.
                            for (at = std::lower_bound(stage.index.begin(), stage.index.end(), std::make_pair(key, next));
                                 inBucket(at) && matched < 0; ++at)
                                tryPhrase(at->second);
                            break;
                        }
                        auto& pick = !inTwo() || (inOne() && std::get<3>(*one) < std::get<3>(*two)) ? one : two;
                        next = std::get<3>(*pick) + 1;
                        tryPhrase(std::get<3>(*pick));
                        ++pick;
                    }
                }
            }
            if (matched < 0) {
                item = stage.lookahead.front();
                stage.lookahead.pop_front();
                ++stage.wordsPassed;
                // A match may begin inside the word (WW,XX): the word's
                // first piece goes on alone and its rest is compared next.
                if (DovTokenItem* rest = RestWherePhraseStarts(stage, item)) {
                    stage.lookahead.push_front(rest);
                    stage.WordsMoved();
                }
            } else {
                const DovReplacePhrase& phrase = stage.phrases[static_cast<std::size_t>(matched)];
                if (traceFlags & 0x04) {
                    PrintTokenArray("**Match_FR:", phrase.from);
                    PrintTokenArray("**Match_TO:", phrase.to);
                    std::cout << "**\n";
                }
                // Where the replaced text holds COPY statements or member
                // ends, their markers go on first, as they are, and the
                // replacing text stands where the replaced words after the
                // last of them stood, in one file. The words before it go on
                // as blank runs over their text, each with the marker that
                // follows it, so that every member's text is still held by
                // tokens in that member's place.
                std::size_t first = 0;  // the first replaced word the replacing text stands for
                for (std::size_t i = n; i-- > 0;)
                    if (MarkerInText(stage.lookahead[i])) {
                        first = i + 1;
                        break;
                    }
                const DovTxtPosn beg = stage.lookahead[first]->token->Beg();
                const DovTxtPosn end = stage.lookahead[n - 1]->token->End();
                // The comments and blanks of the replaced words go on with
                // the next word delivered. Words replaced by nothing go on
                // as blank runs over their text, so that a token still holds
                // every character of the source. What stands from the first
                // replaced word to the last is gone for the joining of text
                // words: the words around it join as if it had never been
                // there.
                DovTokenList before;  // what goes on with the next marker
                DovTokenList after;   // what goes on with the replacing text, past the markers
                for (std::size_t i = 0; i < n; ++i) {
                    DovTokenItem* word = stage.lookahead.front();
                    stage.lookahead.pop_front();
                    ++stage.wordsPassed;
                    if (MarkerInText(word)) {
                        word->list.PrependList(before);
                        stage.output.push_back(word);
                        continue;
                    }
                    if (i > 0)
                        for (DovToken* t : word->list)
                            if (t->IsBlankSeparator()) t->inReplacedText = true;
                    DovTokenList& kept = i < first ? before : first > 0 ? after : stage.carried;
                    if (!phrase.to.empty() && i >= first) {
                        kept.AppendItemDropToken(word);
                        continue;
                    }
                    kept.AppendList(word->list);
                    DovToken* blank = word->token;
                    word->token = nullptr;
                    delete word;
                    blank->code = SEP_SPACE;
                    blank->image = VString();
                    blank->inReplacedText = true;
                    if (first > 0 && i == n - 1 && phrase.to.empty()) {
                        // Nothing replaces the words past the markers: what
                        // they held goes on as a blank's kept tokens.
                        auto* run = new DovTokenItem(new DovToken(SEP_SPACE, VString(), blank->range));
                        run->list.AppendList(after);
                        run->list.AppendToken(blank);
                        stage.output.push_back(run);
                        continue;
                    }
                    kept.AppendToken(blank);
                }
                // Every word of the replacing text stands where the text it
                // replaces stood: it is found there, and a node made of
                // such words spans that text.
                // The blanks in front of the text's first word stand in the
                // statement, not between the words around the replaced text:
                // whether the first word touches the word before it is
                // settled by the replaced words' own blanks, carried in front
                // of it (X(S) with S replaced by 15 is the picture X(15)).
                for (std::size_t j = 0; j < phrase.to.size(); ++j) {
                    DovTokenItem* copy = CopyItem(phrase.to[j]);
                    copy->token->range = DovTxtPosnRange{beg, end};
                    if (j == 0) {
                        for (DovToken* t : copy->list)
                            if (t->IsBlankSeparator()) t->inReplacedText = true;
                        copy->list.PrependList(after);
                    }
                    stage.output.push_back(copy);
                }
                continue;
            }
        }
        if (!stage.carried.IsEmpty()) item->list.PrependList(stage.carried);
        return item;
    }
}

DovTokenItem* DovLexer::GetRpldTextWord() {
    // Stages that pass would hand on what the space-collapsing layer gives
    // (and trace nothing): it is asked directly, a plain word taken from
    // the line.
    if (StagesPass()) {
        if (DovTokenItem* word = LineWord()) return word;
        return GetSpaceCollapsedRawTextWord();
    }
    DovTokenItem* item = StageGet(replaceStage, false);
    Trace(0x10, "GetRpldTextWord: ", item);
    return item;
}

void DovLexer::UngetRpldTextWord(DovTokenItem* item) {
    if (!item) return;
    Trace(0x10, "UngetRpldTextWord: ", item);
    replaceStage.output.push_front(item);
}

// A word read for a statement that turned out not to belong to it goes back
// in front of the source words, where replacing will see it.
void DovLexer::UnreadWord(DovTokenItem* item) {
    if (!item) return;
    replaceStage.lookahead.push_front(item);
    replaceStage.WordsMoved();
}

void DovLexer::ClearReplacingPhrases() { replaceStage.ClearPhrases(); }

// Asked only when a comma or semicolon arrives: the phrases in force are
// those of the REPLACE statement and the REPLACING phrases of the member
// being read.
bool DovLexer::PhraseReplaces(int code) const {
    auto replaces = [code](const DovReplaceStage* stage) {
        if (!stage) return false;
        for (const DovReplacePhrase& phrase : stage->phrases)
            if (phrase.from.size() == 1 && phrase.from[0]->token->code == code) return true;
        return false;
    };
    return replaces(&replaceStage) || (current && replaces(current->replacing));
}

// --- Statement operands ---------------------------------------------------------

DovTokenItem* DovLexer::GetCopylessWordSkippingCopy(bool asText) {
    DovTokenList kept;
    for (;;) {
        DovTokenItem* item = GetRpldTextWord();
        const int c = item->token->code;
        if (c == SEP_SPACE || c == SEP_COMMA || c == SEP_SEMI || c == CM_COMMENT) {
            kept.AppendItem(item);
            continue;
        }
        if (c == TK_CHAR_STRING && !asText && sepSpaceRequired == 0) {
            item = SplitAtSeparators(item, kept);
            if (!item) continue;
        }
        if (c == TK_CHAR_STRING && copyRecognition &&
            (item->token->image == "COPY" || (keepWordCase && item->token->image.ToUpper() == "COPY"))) {
            item->token->image = "COPY";
            Report(MSG_ERR, item->token->Beg(), "COPY statement embedded within a COPY statement. Ignored.");
            kept.AppendItem(item);
            continue;
        }
        item->list.PrependList(kept);
        return item;
    }
}

DovTokenItem* DovLexer::SplitAtSeparators(DovTokenItem* item, DovTokenList& kept) {
    DovToken* token = item->token;
    const char* p = token->image.CStr();
    const int n = token->image.Len();
    int from = 0;
    while (from < n && IsStatementSeparator(p[from])) ++from;
    int to = from;
    while (to < n && !IsStatementSeparator(p[to])) ++to;
    if (from == 0 && to == n) return item;
    // The pieces' places on the word's line; a word that does not stand on
    // one line as written gives each piece its own place.
    const DovTxtPosn beg = token->Beg();
    const DovTxtPosn end = token->End();
    const bool onLine = beg.IsSet() && end.IsSet() && beg.Line() == end.Line() &&
                        end.Column() - beg.Column() == static_cast<std::uint32_t>(n);
    auto piece = [&](int offset, int length) {
        if (!onLine) return DovTxtPosnRange{beg, end};
        const std::uint32_t column = beg.Column() + static_cast<std::uint32_t>(offset);
        return DovTxtPosnRange{DovTxtPosn(beg.Line(), column, beg.FileIndex()),
                               DovTxtPosn(beg.Line(), column + static_cast<std::uint32_t>(length), beg.FileIndex())};
    };
    if (from > 0) {
        kept.AppendList(item->list);
        for (int i = 0; i < from; ++i) {
            DovToken* separator = new DovToken(p[i] == ',' ? SEP_COMMA : SEP_SEMI, VString(), piece(i, 1));
            kept.AppendToken(separator);
        }
        if (from == n) {
            delete item;
            return nullptr;
        }
    }
    if (to < n) {
        // A member's name keeps its case; the words after it do not.
        VString rest(p + to, n - to);
        if (keepWordCase) rest = rest.ToUpper();
        UnreadWord(new DovTokenItem(new DovToken(TK_CHAR_STRING, rest, piece(to, n - to))));
    }
    const DovTxtPosnRange range = piece(from, to - from);
    token->image = VString(p + from, to - from);
    token->range = range;
    return item;
}

void DovLexer::AddOperandToken(DovTokenItem* item, std::vector<DovTokenItem*>& text, DovExpr*& list) {
    auto* shown = new DovCharString(DovTokenText(*item->token));
    shown->Tokens().Assign(item->list);
    auto* token = new DovToken(*item->token);
    shown->Tokens().AppendToken(token);
    list = DovListExpr(COPY_TOKEN_LIST, list, shown);
    text.push_back(item);
}

DovTokenItem* DovLexer::ReadReplacingOperand(DovTokenItem* first, std::vector<DovTokenItem*>& text,
                                             DovExpr*& operand) {
    operand = nullptr;
    if (first->token->code == SEP_EQEQ) {
        DovExpr* tokens = nullptr;
        DovTokenList opening;
        opening.AppendItem(first);
        DovTokenItem* item = nullptr;
        bool closed = false;
        for (;;) {
            item = GetCopylessWordSkippingCopy(true);
            if (item->token->code == SEP_EQEQ) {
                closed = true;
                break;
            }
            if (EndsOperands(item)) {
                Report(MSG_ERR, item->token->Beg(), "End-of-file in pseudo-text");
                break;
            }
            AddOperandToken(item, text, tokens);
        }
        // ==,== and ==;==: the separator that the space-collapsing layer
        // hung on the closing delimiter is the text.
        if (closed && text.empty()) {
            DovTokenList rest;
            DovToken* sep = nullptr;
            while (DovToken* t = item->list.PopFront()) {
                if (!sep && (t->code == SEP_COMMA || t->code == SEP_SEMI)) {
                    sep = t;
                } else {
                    rest.AppendToken(t);
                }
            }
            item->list.AppendList(rest);
            if (sep) AddOperandToken(new DovTokenItem(sep), text, tokens);
        }
        auto* eqeqs = new DovExprOper(COPY_EQEQS);
        if (tokens) eqeqs->SetArg(0, tokens);
        eqeqs->ArgSlots(0)->tokens.AppendList(opening);
        operand = eqeqs;
        if (!closed) return item;
        eqeqs->Tokens().AppendItem(item);
        return GetCopylessWordSkippingCopy();
    }
    if (!IsWordOrLiteral(first)) return first;

    DovExpr* tokens = nullptr;
    AddOperandToken(first, text, tokens);
    DovTokenItem* item = GetCopylessWordSkippingCopy();
    // A function reference: FUNCTION and the function's name; its arguments
    // and a reference modifier are the parenthesised parts after it.
    if (IsWord(first, "FUNCTION") && item->token->code == TK_CHAR_STRING && !IsWord(item, "BY")) {
        AddOperandToken(item, text, tokens);
        item = GetCopylessWordSkippingCopy();
    }
    while (IsWord(item, "OF") || IsWord(item, "IN")) {
        AddOperandToken(item, text, tokens);
        item = GetCopylessWordSkippingCopy();
        if (!IsWordOrLiteral(item)) break;
        AddOperandToken(item, text, tokens);
        item = GetCopylessWordSkippingCopy();
    }
    // Subscripts, then a reference modifier: T (1) (2:1), each part read up
    // to its closing parenthesis, whatever it holds (arithmetic, function
    // references, nested parentheses). The blanks beside a parenthesis only
    // lay the statement out, as in any reference: in the text they stand
    // for, the words there touch, as those of a picture string do
    // (REPLACING X (S) BY X (15) makes the picture X(15)).
    while (item->token->code == SEP_LEFT_PAR) {
        int depth = 0;
        bool afterLeft = false;
        for (;;) {
            const int c = item->token->code;
            if (EndsOperands(item) || c == SEP_DOT) break;
            AddOperandToken(item, text, tokens);
            if (afterLeft || c == SEP_LEFT_PAR || c == SEP_RIGHT_PAR)
                for (DovToken* t : item->list)
                    if (t->IsBlankSeparator()) t->inReplacedText = true;
            afterLeft = c == SEP_LEFT_PAR;
            if (c == SEP_LEFT_PAR) ++depth;
            if (c == SEP_RIGHT_PAR) --depth;
            item = GetCopylessWordSkippingCopy(depth > 0);
            if (depth == 0) break;
        }
    }
    operand = tokens;
    return item;
}

// The phrases of REPLACING or REPLACE from `item` on, up to the item that
// ends them (returned). `failed` is set when a phrase has no BY or no text
// after it; the statement is then dropped.
DovTokenItem* DovLexer::ReadPhrases(DovTokenItem* item, DovExpr*& list, std::vector<DovReplacePhrase>& phrases,
                                    bool isReplace, bool& failed) {
    failed = false;
    const char* const emptyText =
        isReplace ? "The text after REPLACE keyword cannot be empty" : "The text after REPLACING keyword cannot be empty";
    if (item->token->code == SEP_DOT || EndsOperands(item)) {
        Report(MSG_ERR, item->token->Beg(), emptyText);
        failed = isReplace;
        return item;
    }
    while (item->token->code != SEP_DOT && !EndsOperands(item)) {
        DovReplacePhrase phrase;
        DovExpr* fromNode = nullptr;
        const DovTxtPosn at = item->token->Beg();
        item = ReadReplacingOperand(item, phrase.from, fromNode);
        if (phrase.from.empty()) {
            Report(MSG_ERR, at, emptyText);
            if (isReplace) failed = true;
        }
        if (!IsWord(item, "BY")) {
            Report(MSG_ERR, item->token->Beg(),
                   isReplace ? "We expect word BY after text-1 in REPLACE statement"
                             : "We expect word BY after text-1 in COPY statement");
            list = DovListExpr(COPY_REPLACING_LIST, list, new DovExprOper(COPY_REPLACING_BY, fromNode, nullptr));
            failed = true;
            return item;
        }
        auto* by = new DovExprOper(COPY_REPLACING_BY, fromNode, nullptr);
        by->ArgSlots(1)->tokens.AppendItem(item);
        list = DovListExpr(COPY_REPLACING_LIST, list, by);
        item = GetCopylessWordSkippingCopy();
        DovExpr* toNode = nullptr;
        const bool pseudo = item->token->code == SEP_EQEQ;
        item = ReadReplacingOperand(item, phrase.to, toNode);
        by->SetArg(1, toNode);
        if (!pseudo && phrase.to.empty()) {
            Report(MSG_ERR, item->token->Beg(), "Replacing text expected after BY");
            failed = true;
            return item;
        }
        // A FROM text that is one comma or semicolon stands for that
        // separator.
        if (phrase.from.size() == 1) {
            DovToken* t = phrase.from[0]->token;
            if (t->code == TK_CHAR_STRING && (t->image == "," || t->image == ";")) {
                t->code = t->image == "," ? SEP_COMMA : SEP_SEMI;
                t->image = VString();
            }
        }
        if (traceFlags & 0x04) {
            std::cout << "##Repl phrase # " << phrases.size() << '\n';
            PrintTokenArray("####FR:", phrase.from);
            PrintTokenArray("####TO:", phrase.to);
            std::cout << "##\n";
        }
        if (!phrase.from.empty()) phrases.push_back(std::move(phrase));
    }
    return item;
}

// A statement that cannot be used: its words go on, as kept tokens, with the
// next item, and the word that did not fit is read again as text; a period
// ends the statement and goes with it.
void DovLexer::DropStatement(DovExpr* node, DovTokenItem* offending, DovTokenList& before) {
    copyCarried.AppendList(before);
    DovTokenList words;
    DovGatherTokens(node, &words);
    for (DovToken* t : words) t->inDroppedStatement = true;
    copyCarried.AppendList(words);
    delete node;
    if (offending->token->code == SEP_DOT)
        copyCarried.AppendItem(offending);
    else
        UnreadWord(offending);
}

DovExpr* DovLexer::MakeCopyNameNode(DovTokenItem* item) {
    DovExpr* node;
    if (item->token->code == TK_NONNUM_LIT)
        node = new DovStrConst(item->token->image);
    else
        node = new DovCharString(item->token->image);
    node->Tokens().AppendItem(item);
    return node;
}

// The file name that a member-name or library-name operand stands for: a
// literal's value, or the word.
VString DovLexer::MemberName(const DovTokenItem* item) {
    const DovToken* token = item->token;
    return token->code == TK_NONNUM_LIT ? DovNonnumLiteralValue(messageCallback, token->image, token->Beg())
                                        : token->image;
}

// The next significant word as the member name of a COPY or EXEC SQL
// INCLUDE (read past COPY statements with `pastCopy`, see
// IncludeWordPastCopy). A word comes in upper case as any other, and
// `written` receives it as the program spells it, which the copybook search
// tries first; for anything else `written` is emptied.
DovTokenItem* DovLexer::ReadMemberName(VString& written, bool pastCopy) {
    keepWordCase = 1;
    DovTokenItem* item = pastCopy ? IncludeWordPastCopy() : GetCopylessWordSkippingCopy();
    keepWordCase = 0;
    written = VString();
    if (item->token->code == TK_CHAR_STRING) {
        VString& image = item->token->image;
        const VString upper = image.ToUpper();
        if (!(upper == image)) {
            written = image;
            image = upper;
        }
    }
    return item;
}

// The marker token of a statement from `beg` to `end`, with the tokens that
// stood in front of the statement.
DovTokenItem* DovLexer::NewMarker(int code, const DovTxtPosn& beg, const DovTxtPosn& end, DovTokenList& before) {
    auto* marker = new DovTokenItem(new DovToken(code, VString(), DovTxtPosnRange{beg, end}));
    marker->list.AppendList(before);
    return marker;
}

// Opens the member of a COPY, EXEC SQL INCLUDE or -INC statement as the new
// current level, whose end will yield `endKind`. When it opens, the node
// becomes the matching *_BEG node with the path and the nesting depth. What
// stops the member from opening is reported at the member's name.
bool DovLexer::EnterMember(DovExpr* node, const VString& name, int endKind, std::uint32_t endLine,
                           const VString& written) {
    VString path;
    DovInputFile* parent = current;
    const int id = idDivision;
    const int entry = commentEntry;
    if (!PushInput(name, endKind, path, DovSrcPosnBeg(node->Args(0)), written)) return false;
    // The statement ended a line, and the lines after it were read to see
    // that: the member comes before them.
    if (parent && endLine && parent->aheadFromLine == endLine && parent->posn.Line() > endLine &&
        (parent->aheadIdDivision != id || parent->aheadCommentEntry != entry)) {
        parent->stateAfterMember = true;
        parent->afterIdDivision = id;
        parent->afterCommentEntry = entry;
        idDivision = parent->aheadIdDivision;
        commentEntry = parent->aheadCommentEntry;
    }
    node->SetOper(endKind == STMT_INLINED_INCLUDE_END ? STMT_INLINED_INCLUDE_BEG : STMT_INLINED_COPY_BEG, 0, 0);
    node->SetArg(2, new DovCharString(path));
    node->SetArg(3, new DovIntNumConst(static_cast<long long>(inputLevel - 1)));
    return true;
}

// --- Statements ---------------------------------------------------------------------

DovTokenItem* DovLexer::CopyStatement(DovTokenItem* copyItem) {
    Unreplaced unreplaced(replaceSuspended);
    auto* node = new DovExprOper(STMT_UNINLINED_COPY);
    const DovTxtPosn beg = copyItem->token->Beg();
    DovTokenList before;
    before.AppendList(copyItem->list);
    copyItem->token->code = TK_COPY;
    node->ArgSlots(0)->tokens.AppendItem(copyItem);

    VString written;
    DovTokenItem* item = ReadMemberName(written);
    if (!IsWordOrLiteral(item)) {
        Report(MSG_ERR, item->token->Beg(), "We expect file name after COPY word. Ignored");
        DropStatement(node, item, before);
        return nullptr;
    }
    VString name = MemberName(item);
    DovExpr* nameNode = MakeCopyNameNode(item);
    node->SetArg(0, nameNode);

    item = GetCopylessWordSkippingCopy();
    if (IsWord(item, "OF") || IsWord(item, "IN")) {
        nameNode->Tokens().AppendItem(item);
        item = GetCopylessWordSkippingCopy();
        if (!IsWordOrLiteral(item)) {
            Report(MSG_ERR, item->token->Beg(), "Expect library name after OF/IN word in COPY statement");
            DropStatement(node, item, before);
            return nullptr;
        }
        const VString library = MemberName(item);
        // The library names an environment variable that holds the folder.
        const char* folder = std::getenv(library.CStr());
        if (!folder) {
            Report(MSG_WARN, item->token->Beg(),
                   DovFormat("Environment variable '%s' is not defined, so library name is ignored", library.CStr()));
        } else if (*folder) {
            name = VString(folder) + "/" + name;
            if (!written.IsEmpty()) written = VString(folder) + "/" + written;
        }
        nameNode->Tokens().AppendItem(item);
        item = GetCopylessWordSkippingCopy();
    }
    if (IsWord(item, "SUPPRESS")) {
        node->ArgSlots(1)->tokens.AppendItem(item);
        item = GetCopylessWordSkippingCopy();
    }
    std::vector<DovReplacePhrase> phrases;
    if (IsWord(item, "REPLACING")) {
        auto* replacing = new DovExprOper(COPY_REPLACING);
        replacing->ArgSlots(0)->tokens.AppendItem(item);
        node->SetArg(1, replacing);
        DovExpr* list = nullptr;
        bool failed = false;
        item = ReadPhrases(GetCopylessWordSkippingCopy(), list, phrases, false, failed);
        if (list) replacing->SetArg(0, list);
        if (failed) {
            DropStatement(node, item, before);
            return nullptr;
        }
    }
    if (item->token->code != SEP_DOT) {
        Report(MSG_ERR, item->token->Beg(), "COPY statement should be ended with separator period. Ignored.");
        DropStatement(node, item, before);
        return nullptr;
    }
    DovTokenItem* marker = NewMarker(SEP_UNINLINED_COPY, beg, item->token->End(), before);
    node->Tokens().AppendItem(item);
    node->SetFlag(1);
    SetPending(pendingCopy, node);
    if (EnterMember(node, name, STMT_INLINED_COPY_END, marker->token->End().Line(), written)) {
        if (!phrases.empty()) {
            current->replacing = new DovReplaceStage;
            current->replacing->SetPhrases(std::move(phrases));
        }
        marker->token->code = SEP_INLINED_COPY;
    }
    return marker;
}

DovTokenItem* DovLexer::ReplaceStatement(DovTokenItem* replaceItem) {
    Unreplaced unreplaced(replaceSuspended);
    const DovTxtPosn beg = replaceItem->token->Beg();
    DovTokenList before;
    before.AppendList(replaceItem->list);
    DovTokenItem* item = GetCopylessWordSkippingCopy();

    DovExpr* node;
    if (IsWord(item, "OFF")) {
        node = new DovExprOper(STMT_REPLACE_OFF);
        node->Tokens().AppendItem(replaceItem);
        node->Tokens().AppendItem(item);
        item = GetCopylessWordSkippingCopy();
        if (item->token->code != SEP_DOT) {
            Report(MSG_ERR, item->token->Beg(),
                   "REPLACE OFF statement should be ended with separator period. Ignored.");
            DropStatement(node, item, before);
            return nullptr;
        }
        if (traceFlags & 0x04) std::cout << "##REPLACE OFF.\n";
        ClearReplacingPhrases();
    } else {
        node = new DovExprOper(STMT_REPLACE);
        node->ArgSlots(0)->tokens.AppendItem(replaceItem);
        std::vector<DovReplacePhrase> phrases;
        DovExpr* list = nullptr;
        bool failed = false;
        item = ReadPhrases(item, list, phrases, true, failed);
        if (list) node->SetArg(0, list);
        if (!failed && item->token->code != SEP_DOT) {
            Report(MSG_ERR, item->token->Beg(), "REPLACE statement should be ended with separator period. Ignored.");
            failed = true;
        }
        if (failed) {
            DropStatement(node, item, before);
            return nullptr;
        }
        // A new REPLACE ends the one in force.
        replaceStage.SetPhrases(std::move(phrases));
    }
    DovTokenItem* marker = NewMarker(SEP_REPLACE, beg, item->token->End(), before);
    node->Tokens().AppendItem(item);
    SetPending(pendingReplace, node);
    return marker;
}

// EXEC SQL INCLUDE member END-EXEC: like a COPY of the member. Any other
// EXEC goes on as it is.
//
// A COPY statement may stand between the words, as anywhere in the text:
// the words are read as if the member's text stood in its place, and the
// COPY's words (with the member's and its end) go in front of the next word,
// as they do inside any other EXEC block. Up to INCLUDE one such COPY is
// read ahead and kept as it came (marker, member, end), so that an EXEC that
// is no include goes on exactly as it was read.
DovTokenItem* DovLexer::ExecSqlInclude(DovTokenItem* execItem) {
    // Words of a statement dropped before EXEC go on in front of it.
    DovTokenList carriedBefore;
    carriedBefore.AppendList(copyCarried);
    std::vector<DovTokenItem*> read;
    std::vector<HeldMarker> held;
    // The words may come from any file: a COPY statement or a member's end
    // between them is read as it is anywhere in the text.
    DovTokenItem* sql = ExecWordPastCopy(read, held, kMainLevel);
    DovTokenItem* include = IsWord(sql, "SQL") ? ExecWordPastCopy(read, held, kMainLevel) : nullptr;
    if (!include || !IsWord(include, "INCLUDE")) {
        for (auto it = read.rbegin(); it != read.rend(); ++it) UngetRpldTextWord(*it);
        execHeldMarkers.insert(execHeldMarkers.begin(), held.begin(), held.end());
        copyCarried.PrependList(carriedBefore);
        return execItem;
    }
    copyCarried.PrependList(carriedBefore);
    // An include: what came between the words goes in front of the word
    // after it.
    DovTokenList kept;
    std::size_t next = 0;
    for (DovTokenItem* item : read) {
        if (item == sql || item == include) {
            item->list.PrependList(kept);
        } else if (next < held.size() && held[next].item == item) {
            FoldMarker(item, held[next].node, kept);
            ++next;
        } else {
            kept.AppendItem(item);
        }
    }

    Unreplaced unreplaced(replaceSuspended);
    const DovTxtPosn beg = execItem->token->Beg();
    DovTokenList before;
    before.AppendList(execItem->list);
    auto* node = new DovExprOper(STMT_UNINLINED_INCLUDE);
    DovTokenList& words = node->ArgSlots(0)->tokens;
    words.AppendItem(execItem);
    words.AppendItem(sql);
    words.AppendItem(include);

    VString written;
    DovTokenItem* item = ReadMemberName(written, true);
    if (!IsWordOrLiteral(item)) {
        Report(MSG_ERR, item->token->Beg(), "We expect file name after EXEC SQL INCLUDE. Ignored");
        DropStatement(node, item, before);
        return nullptr;
    }
    const VString name = MemberName(item);
    node->SetArg(0, MakeCopyNameNode(item));
    item = IncludeWordPastCopy();
    if (!IsWord(item, "END-EXEC")) {
        Report(MSG_ERR, item->token->Beg(), "We expect END-EXEC after file name in EXEC SQL INCLUDE. Ignored");
        DropStatement(node, item, before);
        return nullptr;
    }
    // A period written right after END-EXEC belongs to the statement.
    DovTokenItem* dot = nullptr;
    if (current && current->sepPushBack && current->sepPushBack->token->code == SEP_DOT)
        dot = TakeSlot(current->sepPushBack);
    DovTokenItem* marker = NewMarker(SEP_UNINLINED_COPY, beg, (dot ? dot : item)->token->End(), before);
    node->Tokens().AppendItem(item);
    node->Tokens().AppendItem(dot);
    node->SetFlag(1);
    SetPending(pendingInclude, node);
    if (EnterMember(node, name, STMT_INLINED_INCLUDE_END, marker->token->End().Line(), written))
        marker->token->code = SEP_INLINED_COPY;
    return marker;
}

// The next word after EXEC or EXEC SQL, read past COPY statements, -INC
// lines and the ends of their members: what it reads goes into `read`, the word last;
// the COPY markers and member ends keep their nodes in `held`.
DovTokenItem* DovLexer::ExecWordPastCopy(std::vector<DovTokenItem*>& read, std::vector<HeldMarker>& held, int floor) {
    for (;;) {
        DovTokenItem* item = GetRpldTextWord();
        const int c = item->token->code;
        if (c == SEP_EOF && inputLevel > floor) {
            item = MemberEnd(item);
            read.push_back(item);
            held.push_back(HeldMarker{item, TakePendingNode(SEP_COPY_EOF)});
            continue;
        }
        if (c == SEP_COPY_INC) {
            item = IncMember(item);
            read.push_back(item);
            held.push_back(HeldMarker{item, TakePendingNode(item->token->code)});
            continue;
        }
        if (!held.empty() && (c == SEP_SPACE || c == SEP_COMMA || c == SEP_SEMI || c == CM_COMMENT)) {
            read.push_back(item);
            continue;
        }
        if (c == TK_CHAR_STRING && copyRecognition && DovIsWordImage(item->token->image, "COPY")) {
            if (DovTokenItem* marker = CopyStatement(item)) {
                read.push_back(marker);
                held.push_back(HeldMarker{marker, TakePendingNode(marker->token->code)});
            } else {
                // Its words go on in front of the next item.
                DovTokenItem* next = GetRpldTextWord();
                next->list.PrependList(copyCarried);
                UngetRpldTextWord(next);
            }
            continue;
        }
        read.push_back(item);
        return item;
    }
}

// The next word of an EXEC SQL INCLUDE after INCLUDE. A COPY statement, a
// -INC line or a member's end before it is read as anywhere in the text (a
// member opens, one ends) and its words go in front of the word, as the
// words of a COPY statement between EXEC, SQL and INCLUDE do: the include
// reads as it would with the members' text pasted in.
DovTokenItem* DovLexer::IncludeWordPastCopy() {
    const int keepCase = keepWordCase;
    DovTokenList kept;
    for (;;) {
        keepWordCase = keepCase;
        DovTokenItem* item = GetRpldTextWord();
        keepWordCase = 0;
        const int c = item->token->code;
        if (c == SEP_SPACE || c == SEP_COMMA || c == SEP_SEMI || c == CM_COMMENT) {
            kept.AppendItem(item);
            continue;
        }
        if (c == SEP_EOF && inputLevel > kMainLevel) {
            item = MemberEnd(item);
            FoldMarker(item, TakePendingNode(SEP_COPY_EOF), kept);
            continue;
        }
        if (c == SEP_COPY_INC) {
            item = IncMember(item);
            FoldMarker(item, TakePendingNode(item->token->code), kept);
            continue;
        }
        if (c == TK_CHAR_STRING && sepSpaceRequired == 0) {
            keepWordCase = keepCase;
            item = SplitAtSeparators(item, kept);
            keepWordCase = 0;
            if (!item) continue;
        }
        if (item->token->code == TK_CHAR_STRING && copyRecognition && item->token->image.ToUpper() == "COPY") {
            item->token->image = "COPY";
            if (DovTokenItem* marker = CopyStatement(item))
                FoldMarker(marker, TakePendingNode(marker->token->code), kept);
            else
                kept.AppendList(copyCarried);
            continue;
        }
        keepWordCase = keepCase;
        item->list.PrependList(kept);
        return item;
    }
}

// A COPY marker or a member's end that becomes text: its kept tokens and
// the words of its node go into `kept`, and the node is dropped.
//
// A begin's member whose end is not read among the words waits in
// `foldedBegins`; an end read there takes its begin off again.
void DovLexer::FoldMarker(DovTokenItem* marker, DovExpr* node, DovTokenList& kept) {
    if (marker->token->code == SEP_COPY_EOF) {
        kept.AppendItem(marker);
        const DovExpr* level = DovArgOrNull(node, 1);
        if (!foldedBegins.empty() && level && foldedBegins.back().level == static_cast<int>(level->IntValue()))
            foldedBegins.pop_back();
    } else {
        kept.AppendItemDropToken(marker);
        if (node) {
            const DovExpr* file = DovArgOrNull(node, 2);
            const DovExpr* level = DovArgOrNull(node, 3);
            if (DovIsCopyBegin(node->Oper()) && level)
                foldedBegins.push_back(
                    {node->Serial(), static_cast<int>(level->IntValue()), file ? file->Image() : VString()});
            DovGatherTokens(node, &kept);
        }
    }
    delete node;
}

// The member of a -INC line, named in the node the character layer made.
DovTokenItem* DovLexer::IncMember(DovTokenItem* item) {
    DovExpr* node = pendingInc;
    DovExpr* names = node ? node->Args(0) : nullptr;
    DovExpr* nameNode = names && names->NumArgs() > 0 ? names->Args(0) : nullptr;
    if (nameNode && !EnterMember(node, nameNode->Image(), STMT_INLINED_COPY_END, 0))
        item->token->code = SEP_UNINLINED_COPY;
    return item;
}

// SEP_EOF of a member: the level closes and the end is marked; the main
// file's SEP_EOF passes.
DovTokenItem* DovLexer::MemberEnd(DovTokenItem* item) {
    if (inputLevel <= 1) {
        SetPending(copyEndNode, nullptr);
        return item;
    }
    VString path;
    // A member level's kind is the operation code of its end node.
    auto* node = new DovExprOper(static_cast<DovOper>(PopInput(false, path)));
    node->SetArg(0, new DovCharString(path));
    node->SetArg(1, new DovIntNumConst(static_cast<long long>(inputLevel)));
    SetPending(copyEndNode, node);
    item->token->code = SEP_COPY_EOF;
    return item;
}

// COPY;X and REPLACE,==A== where separators need no space after them: the
// statement's word ends at the separator, and the rest is read again.
DovTokenItem* DovLexer::SplitGluedStatementWord(DovTokenItem* item) {
    const VString& w = item->token->image;
    const int n = w.Len();
    const char* p = w.CStr();
    const bool copy = copyRecognition && n > 4 && std::memcmp(p, "COPY", 4) == 0 && IsStatementSeparator(p[4]);
    if (!copy && !(n > 7 && std::memcmp(p, "REPLACE", 7) == 0 && IsStatementSeparator(p[7]))) return item;
    DovTokenList kept;  // stays empty: the word does not start with a separator
    return SplitAtSeparators(item, kept);
}

// A marker read ahead, whose statement or member end is done already: its
// node waits for the parser again.
bool DovLexer::TakeHeldMarker(DovTokenItem* item) {
    const int c = item->token->code;
    if (c < SEP_UNINLINED_COPY || c > SEP_COPY_EOF) return false;
    for (std::vector<HeldMarker>* held : {&execHeldMarkers, &textHeldMarkers})
        if (!held->empty() && held->front().item == item) {
            DovExpr* node = held->front().node;
            held->erase(held->begin());
            SetPending(c == SEP_COPY_EOF ? copyEndNode : pendingCopy, node);
            return true;
        }
    return false;
}

DovTokenItem* DovLexer::GetCopylessTextWord() {
    DovTokenItem* out = TakeSlot(copylessPushBack);
    if (out && replaceReadInExec) {
        replaceReadInExec = false;
        if (!execState && !noteState && out->token->code == TK_CHAR_STRING && DovIsWordImage(out->token->image, "REPLACE"))
            out = ReplaceStatement(out);
    }
    while (!out) {
        DovTokenItem* item = GetRpldTextWord();
        const int c = item->token->code;
        replaceReadInExec = false;
        if (TakeHeldMarker(item)) {
            out = item;
        } else if (c == SEP_EOF) {
            out = MemberEnd(item);
        } else if (c == SEP_COPY_INC) {
            out = IncMember(item);
        } else if (c == TK_CHAR_STRING && !noteState) {
            if (sepSpaceRequired == 0 && !execState) item = SplitGluedStatementWord(item);
            const VString& w = item->token->image;
            if (copyRecognition && DovIsWordImage(w, "COPY")) {
                out = CopyStatement(item);
            } else if (DovIsWordImage(w, "REPLACE")) {
                replaceReadInExec = execState != 0;
                out = execState ? item : ReplaceStatement(item);
            } else if (DovIsWordImage(w, "EXEC")) {
                out = ExecSqlInclude(item);
            } else {
                out = item;
            }
        } else {
            out = item;
        }
        if (out && !copyCarried.IsEmpty()) out->list.PrependList(copyCarried);
    }
    Trace(0x10, "GetCopylessTextWord: ", out);
    return out;
}

void DovLexer::UnGetCopylessTextWord(DovTokenItem* item) {
    if (!item) return;
    Trace(0x10, "UnGetCopylessTextWord: ", item);
    PutSlot(copylessPushBack, item, "DovLexer::UnGetCopylessTextWord: cannot do 2nd unget");
}
