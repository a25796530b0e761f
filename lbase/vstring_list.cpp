/*
 * Three string containers. VStringList is a singly linked list reached only through head, so
 * appending and counting walk the whole list while prepending takes one step; splicing moves the
 * other list's nodes and leaves it empty. VStringArray is a growable array of VString whose
 * capacity doubles when full. DovNameTable is an array of names with use counts, kept in insertion
 * order or sorted, plus a hash index from name to position that Find extends lazily and Insert
 * discards whenever entries shift.
 */
#include "lbase/vstring_list.h"

#include <limits>
#include <new>
#include <ostream>
#include <utility>

// --- VStringList -----------------------------------------------------------

VStringList::VStringList(const VStringList& other) { Assign(other); }

VStringList& VStringList::Assign(const VStringList& other) {
    if (this == &other) return *this;
    Clear();
    // tail points at the link to fill next, so the copy keeps the other list's order in one walk.
    VStringListNode** tail = &head;
    for (auto* n = other.head; n; n = n->next) {
        *tail = new VStringListNode{n->value, nullptr};
        tail = &(*tail)->next;
    }
    return *this;
}

void VStringList::Clear() {
    while (head) {
        auto* next = head->next;
        delete head;
        head = next;
    }
}

int VStringList::Count() const {
    int n = 0;
    for (auto* p = head; p; p = p->next) ++n;
    return n;
}

void VStringList::Append(const VString& s) {
    VStringListNode** tail = &head;
    while (*tail) tail = &(*tail)->next;
    *tail = new VStringListNode{s, nullptr};
}

void VStringList::Prepend(const VString& s) { head = new VStringListNode{s, head}; }

void VStringList::InsertAfter(VStringListNode* node, const VString& s) {
    // node must be a non-null node of this list.
    node->next = new VStringListNode{s, node->next};
}

void VStringList::Splice(VStringList& other) {
    if (this == &other || !other.head) return;
    VStringListNode** tail = &head;
    while (*tail) tail = &(*tail)->next;
    *tail = other.head;
    // The nodes now belong to this list; clearing other.head keeps the two lists from sharing
    // them.
    other.head = nullptr;
}

void VStringList::SpliceFront(VStringList& other) {
    if (this == &other || !other.head) return;
    // Walks other, not this list, to its last node, which is then linked to the old head.
    VStringListNode* last = other.head;
    while (last->next) last = last->next;
    last->next = head;
    head = other.head;
    other.head = nullptr;
}

std::ostream& operator<<(std::ostream& os, const VStringList& list) {
    os << "CL{ ";
    for (auto* n = list.head; n; n = n->next) {
        // An empty list prints "CL{  }CL".
        if (n != list.head) os << ", ";
        os << n->value;
    }
    return os << " }CL";
}

// --- VStringArray ----------------------------------------------------------

VStringArray::VStringArray(int cap) : capacity(cap > 0 ? cap : 0), items(new VString[capacity]) {}

VStringArray::VStringArray(const VStringArray& other)
    : count(other.count), capacity(other.capacity), items(new VString[other.capacity]) {
    for (int i = 0; i < count; ++i) items[i] = other.items[i];
}

VStringArray& VStringArray::operator=(const VStringArray& other) {
    if (this == &other) return *this;
    // The copy is made before the old array is freed, so a failing allocation leaves this array as
    // it was.
    VString* fresh = new VString[other.capacity];
    for (int i = 0; i < other.count; ++i) fresh[i] = other.items[i];
    delete[] items;
    items = fresh;
    count = other.count;
    capacity = other.capacity;
    return *this;
}

void VStringArray::Append(const VString& s) {
    if (count >= capacity) {
        // Doubling past what an int counts would wrap: as full as memory.
        if (capacity > std::numeric_limits<int>::max() / 2) throw std::bad_alloc();
        // An empty array starts at 4 slots, then 8, 16 and so on.
        const int grown = capacity > 0 ? capacity * 2 : 4;
        auto* fresh = new VString[grown];
        fresh[count] = s;  // before the move: `s` may be one of the items
        for (int i = 0; i < count; ++i) fresh[i] = std::move(items[i]);
        delete[] items;
        items = fresh;
        capacity = grown;
        ++count;
        return;
    }
    items[count++] = s;
}

void VStringArray::Clear() {
    // Held strings are replaced by empty ones so their storage can go, while the capacity stays.
    for (int i = 0; i < count; ++i) items[i] = VString();
    count = 0;
}

// --- DovNameTable ----------------------------------------------------------

namespace {
const DovNameTableEntry kEmptyEntry;
}

DovNameTable::DovNameTable(int cap) : entries(new DovNameTableEntry[cap > 0 ? cap : 1]), capacity(cap > 0 ? cap : 1) {}

int DovNameTable::FindOrAdd(const VString& name, bool sorted, bool add) {
    // place starts at the end: an unsorted add, or a sorted name above all others, goes last.
    int place = count;
    if (!sorted) {
        // The unsorted path looks the name up by hash and bumps the use count of a found entry.
        if (const int i = Find(name); i >= 0) {
            ++entries[i].count;
            return i;
        }
    }
    for (int i = 0; sorted && i < count; ++i) {
        const VString& have = entries[i].name;
        int c = have.Compare(name);
        if (c < 0) continue;
        // A Compare result of 0 is a match only with equal lengths; otherwise the new name goes in
        // front of this entry.
        if (c == 0 && have.Len() == name.Len()) {
            ++entries[i].count;
            return i;
        }
        place = i;
        break;
    }
    if (!add) return -1;
    return Insert(DovNameTableEntry{name, 1}, place);
}

int DovNameTable::Find(const VString& name) {
    // Entries added since the last lookup are indexed first; emplace keeps the first index seen
    // for a name, so duplicates resolve to the lowest one.
    for (; indexed_ < count; ++indexed_) {
        const VString& have = entries[indexed_].name;
        byName_.emplace(std::string(have.CStr(), static_cast<std::size_t>(have.Len())), indexed_);
    }
    const auto found = byName_.find(std::string(name.CStr(), static_cast<std::size_t>(name.Len())));
    return found == byName_.end() ? -1 : found->second;
}

int DovNameTable::Insert(const DovNameTableEntry& given, int index) {
    // Copied because the moves below could overwrite or move from `given`.
    DovNameTableEntry entry = given;  // `given` may live in this table
    if (index < 0) index = 0;
    if (index > count) index = count;
    if (count >= capacity) {
        // Doubling past what an int counts would wrap: as full as memory.
        if (capacity > std::numeric_limits<int>::max() / 2) throw std::bad_alloc();
        const int grown = capacity > 0 ? capacity * 2 : 1;
        auto* fresh = new DovNameTableEntry[grown];
        for (int i = 0; i < count; ++i) fresh[i] = std::move(entries[i]);
        delete[] entries;
        entries = fresh;
        capacity = grown;
    }
    if (index < count) {
        // Entries from index on shift up by one, so the name index is dropped and rebuilt on the
        // next Find; an append at the end keeps it.
        byName_.clear();
        indexed_ = 0;
    }
    for (int i = count - 1; i >= index; --i) entries[i + 1] = std::move(entries[i]);
    entries[index] = std::move(entry);
    ++count;
    return index;
}

const DovNameTableEntry& DovNameTable::At(int index) const {
    // An index out of range gets a shared empty entry, so the returned reference is always valid.
    return (index >= 0 && index < count) ? entries[index] : kEmptyEntry;
}
