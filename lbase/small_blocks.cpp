#include "lbase/small_blocks.h"

#ifndef VEMLO_SMALL_BLOCKS_OFF

#if defined(__linux__)
#include <sys/mman.h>
#endif
#ifdef VEMLO_SMALL_BLOCKS_POISON
#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>
#endif

namespace {

constexpr std::size_t kRegionMax = 1024 * 1024;

// Once a run has taken this much, each region is four whole huge pages,
// which the system may back by huge pages: a large program then costs a
// page fault per 2 MB of records instead of one per 4 KB. A small run never
// takes one, so what it holds stays as small as before.
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr std::size_t kHugeRegion = 4 * kHugePage;
constexpr std::size_t kHugeAfter = 16 * 1024 * 1024;

// Chunks not yet handed out of the last region taken from the heap.
char* g_region_next = nullptr;
char* g_region_end = nullptr;

#ifdef VEMLO_SMALL_BLOCKS_POISON
// The regions taken, for the leak check at exit: the heap block and the
// chunks carved from it. A plain array from malloc, which no destructor
// takes away before the check.
struct Region {
    void* raw;
    char* begin;
    char* end;
    bool used;
};
Region* g_regions = nullptr;
std::size_t g_region_count = 0;
std::size_t g_region_room = 0;

void NoteRegion(void* raw, char* begin, char* end) {
    if (g_region_count == g_region_room) {
        const std::size_t room = g_region_room ? 2 * g_region_room : 64;
        auto* grown = static_cast<Region*>(std::realloc(g_regions, room * sizeof(Region)));
        if (!grown) throw std::bad_alloc();
        g_regions = grown;
        g_region_room = room;
    }
    g_regions[g_region_count++] = Region{raw, begin, end, false};
}

Region* RegionOf(const void* chunk) {
    for (std::size_t i = 0; i < g_region_count; ++i)
        if (chunk >= g_regions[i].begin && chunk < g_regions[i].end) return &g_regions[i];
    return nullptr;
}

// The blocks given back and not yet back in their chunks, oldest first, in
// a ring.
struct HeldBlock {
    void* p;
    std::size_t k;
};
constexpr std::size_t kHeldBack = 4096;
HeldBlock g_held[kHeldBack];
std::size_t g_held_first = 0;
std::size_t g_held_count = 0;
std::size_t g_held_of[DovSmallBlocks::kClasses] = {};  // per class

HeldBlock& HeldAt(std::size_t i) { return g_held[(g_held_first + i) % kHeldBack]; }

// Registered before any static object is made, so that it runs after their
// destructors (which may still give blocks back) and before the leak check,
// which the sanitizer registered before it.
[[gnu::constructor(101)]] void ReleaseAtExit() {
    std::atexit([] { DovSmallBlocks::ReleaseForLeakCheck(); });
}
#endif

}  // namespace

void* DovSmallBlocks::NewChunk() {
    if (g_region_next == g_region_end) {
        // Regions grow with the run (1, 2, 4 ... chunks, up to 1 MB), so a
        // short run takes little; each is aligned by hand inside a block one
        // chunk longer, since aligned heap requests of this size leave gaps
        // in the heap that nothing else fills.
        std::size_t n = chunks_taken_ == 0 ? 1 : chunks_taken_;
        if (n > kRegionMax / kChunk) n = kRegionMax / kChunk;
        std::size_t align = kChunk;
        if (chunks_taken_ * kChunk >= kHugeAfter) {
            n = kHugeRegion / kChunk;
            align = kHugePage;
        }
        auto* raw = static_cast<char*>(::operator new(n * kChunk + align));
        const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(raw) + align - 1) & ~(std::uintptr_t{align} - 1);
        g_region_next = reinterpret_cast<char*>(at);
        g_region_end = g_region_next + n * kChunk;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Only a hint: where the system has no huge pages to give, the
        // region is ordinary memory.
        if (align == kHugePage) madvise(g_region_next, n * kChunk, MADV_HUGEPAGE);
#endif
#ifdef VEMLO_SMALL_BLOCKS_POISON
        NoteRegion(raw, g_region_next, g_region_end);
        // No block of it is in use yet; a chunk's header opens with the chunk.
        VEMLO_SMALL_BLOCKS_HIDE(g_region_next, n * kChunk);
#endif
    }
    void* c = g_region_next;
    g_region_next += kChunk;
    ++chunks_taken_;
    VEMLO_SMALL_BLOCKS_SHOW(c, kHeader);
    return c;
}

void* DovSmallBlocks::TakeSlow(std::size_t k) {
#ifdef VEMLO_SMALL_BLOCKS_POISON
    // Before a class moves on to another chunk, its blocks held back go to
    // their chunks, so that it takes no chunk more than without them.
    if (g_held_of[k]) {
        // The others keep their order, moved up over the gaps.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < g_held_count; ++i) {
            const HeldBlock held = HeldAt(i);
            if (held.k == k)
                GiveToChunk(held.p, held.k);
            else
                HeldAt(kept++) = held;
        }
        g_held_count = kept;
        g_held_of[k] = 0;
        return TakeOfClass(k);
    }
#endif
    Current& s = current_[k];
    if (Chunk* used = s.chunk) {
        // Used up: it comes back to the class's list when a block is freed.
        used->free = s.free;
        used->bump = s.bump;
        used->live = static_cast<std::uint32_t>(s.live);
        used->state = kFull;
        s.chunk = nullptr;
    }
    Chunk* c = avail_[k];
    if (c) {
        avail_[k] = c->next;
        if (c->next) c->next->prev = nullptr;
    } else {
        if ((c = empty_) != nullptr) {
            empty_ = c->next;
        } else {
            c = static_cast<Chunk*>(NewChunk());
            c->all = all_;
            all_ = c;
        }
        const std::size_t size = k * kStep;
        char* first = reinterpret_cast<char*>(c) + kHeader;
        c->free = nullptr;
        c->bump = first;
        c->end = first + (kChunk - kHeader) / size * size;
        c->live = 0;
        c->k = static_cast<std::uint8_t>(k);
    }
    c->prev = c->next = nullptr;
    c->state = kCurrent;
    s.chunk = c;
    s.free = c->free;
    s.bump = c->bump;
    s.end = c->end;
    s.live = c->live;
    return TakeOfClass(k);
}

void DovSmallBlocks::GiveSlow(Chunk* c) noexcept {
    const std::size_t k = c->k;
    if (c->live != 0) {
        // The first block freed in a used-up chunk: it can serve again.
        c->state = kAvail;
        c->prev = nullptr;
        c->next = avail_[k];
        if (c->next) c->next->prev = c;
        avail_[k] = c;
        return;
    }
    if (c->state == kAvail) {
        if (c->prev)
            c->prev->next = c->next;
        else
            avail_[k] = c->next;
        if (c->next) c->next->prev = c->prev;
    }
    c->state = kEmpty;
    c->next = empty_;
    empty_ = c;
}

std::size_t DovSmallBlocks::EmptyChunks() {
#ifdef VEMLO_SMALL_BLOCKS_POISON
    GiveHeldBack();
#endif
    std::size_t n = 0;
    for (const Chunk* c = empty_; c; c = c->next) ++n;
    return n;
}

std::size_t DovSmallBlocks::BlocksInUse(std::size_t k) {
    if (k == 0 || k >= kClasses) return 0;
#ifdef VEMLO_SMALL_BLOCKS_POISON
    GiveHeldBack();
#endif
    std::size_t n = 0;
    for (const Chunk* c = all_; c; c = c->all) {
        if (c->state == kEmpty || c->k != k) continue;
        n += c == current_[k].chunk ? current_[k].live : c->live;
    }
    return n;
}

#ifdef VEMLO_SMALL_BLOCKS_POISON
void DovSmallBlocks::HoldBack(void* p, std::size_t k) noexcept {
    VEMLO_SMALL_BLOCKS_SHOW(p, k * kStep);
    std::memset(p, 0xAA, k * kStep);
    VEMLO_SMALL_BLOCKS_HIDE(p, k * kStep);
    if (g_held_count == kHeldBack) GiveOldestHeld();
    HeldAt(g_held_count) = HeldBlock{p, k};
    ++g_held_count;
    ++g_held_of[k];
}

void DovSmallBlocks::GiveOldestHeld() noexcept {
    const HeldBlock oldest = g_held[g_held_first];
    g_held_first = (g_held_first + 1) % kHeldBack;
    --g_held_count;
    --g_held_of[oldest.k];
    GiveToChunk(oldest.p, oldest.k);
}

void DovSmallBlocks::GiveHeldBack() noexcept {
    while (g_held_count) GiveOldestHeld();
}

void DovSmallBlocks::NotInUse(void* p, std::size_t size) noexcept {
    std::fprintf(stderr, "DovSmallBlocks: a block of %zu bytes at %p is given back while not in use\n", size, p);
    __asan_describe_address(p);
    __sanitizer_print_stack_trace();
    std::abort();
}

void DovSmallBlocks::ReleaseForLeakCheck() noexcept {
    GiveHeldBack();
    // The current chunks keep their working fields in their headers again.
    for (Current& s : current_) {
        if (Chunk* c = s.chunk) {
            c->free = s.free;
            c->bump = s.bump;
            c->live = static_cast<std::uint32_t>(s.live);
            c->state = s.live ? kFull : kEmpty;
        }
    }
    for (Chunk* c = all_; c; c = c->all)
        if (c->state != kEmpty && c->live != 0)
            if (Region* r = RegionOf(c)) r->used = true;
    // A chunk that stays is in no list and names no other chunk, so a
    // record left over in it keeps only its own region; a block given back
    // to it later takes it into the lists again (GiveSlow).
    for (Chunk* c = all_; c;) {
        Chunk* next = c->all;
        if (const Region* r = RegionOf(c); r && r->used) {
            c->prev = c->next = c->all = nullptr;
            c->state = kFull;
        }
        c = next;
    }
    for (std::size_t i = 0; i < g_region_count; ++i)
        if (!g_regions[i].used) ::operator delete(g_regions[i].raw);
    std::free(g_regions);
    g_regions = nullptr;
    g_region_count = g_region_room = 0;
    g_region_next = g_region_end = nullptr;
    for (Current& s : current_) s = Current{};
    for (Chunk*& a : avail_) a = nullptr;
    empty_ = all_ = nullptr;
}
#endif

#else

std::size_t DovSmallBlocks::EmptyChunks() { return 0; }
std::size_t DovSmallBlocks::BlocksInUse(std::size_t) { return 0; }

#endif
