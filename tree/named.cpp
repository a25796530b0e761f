#include "tree/named.h"

#include <ostream>
#include <cstddef>

#include "tree/symtab.h"
#include "tree/walk.h"

namespace {


// Link targets are looked at only while they are alive.
DovSymTabElt* AsElement(DovExpr* node) {
    return DovIsLiveLinkedNode(node) ? DovAsNamed<DovSymTabElt>(node) : nullptr;
}

// Only a DovNamedObjDef carries a definition's live mark.
DovNamedObjDef* AsDefinition(DovExpr* node) {
    return DovIsLiveDefinition(node) ? static_cast<DovNamedObjDef*>(node) : nullptr;
}

DovNamedObjUse* AsNamedUse(DovExpr* node) {
    return DovIsLiveLinkedNode(node) ? DovAsNamed<DovNamedObjUse>(node) : nullptr;
}

// Points `link`, the element link of `self`, at `element` (null: none),
// keeping the old and the new element's "References" in step.
void RelinkElement(DovExpr* self, DovLink& link, DovSymTabElt* element) {
    if (DovSymTabElt* old = AsElement(link.target)) old->Links().Remove(self);
    link = DovLink(element);
    if (element) element->Links().Append(DovLink(self));
}

// Links `node` through `link`, its element link, to the element of `name`
// in its table, adding the element when the name is new. '!' when the node
// has no table.
char RelinkByName(DovExpr* node, DovLink& link, const char* label, const VString& name, VString* error) {
    DovTextChanged(node, name);
    DovExpr* table = SymTabAround(node);
    if (!table) {
        VString text = DovFormat("no symbol table to enter name '%s' in", name.CStr());
        DovExprReport(node, MSG_SEVERE, label, text);
        if (error) *error = text;
        return '!';
    }
    RelinkElement(node, link, SymTabFindOrAdd(table, name));
    return 0;
}

const VString& ElementName(const DovLink& link) {
    DovSymTabElt* elt = AsElement(link.target);
    return elt ? elt->Name() : VString::Empty;
}

void PrintCategory(std::ostream& os, DovNameCategory category) { os << " cat=" << category; }

}  // namespace

// --- DovSymTabElt ------------------------------------------------------------

DovSymTabElt::DovSymTabElt(const VString& name, DovNameCategory category, const DovLinkList& references)
    : DovExpr(SYMBOL_TABLE_ELT), name_(name), category_(category), references_(references) {}

DovSymTabElt::DovSymTabElt(const DovSymTabElt& other)
    : DovExpr(other), name_(other.name_), category_(other.category_), word_(other.word_) {}

DovSymTabElt::~DovSymTabElt() {
    Unlink();
    references_.Clear();
}

const std::vector<DovNamedObjDef*>& DovSymTabElt::Definitions() const {
    const std::uint64_t now = DovDefinitionGeneration();
    if (definitions_stamp_ == now) return definitions_;
    definitions_.clear();
    for (const DovLink& l : references_)
        if (DovIsLiveDefinition(l.target)) definitions_.push_back(static_cast<DovNamedObjDef*>(l.target));
    definitions_stamp_ = now;
    return definitions_;
}

void DovSymTabElt::Unlink() {
    for (DovLink& l : references_) {
        if (!DovIsLiveLinkedNode(l.target)) continue;
        DovLink* back = nullptr;
        if (auto* use = DovAsNamed<DovNameUse>(l.target))
            back = &use->Link();
        else if (auto* def = DovAsNamed<DovNamedObjDef>(l.target))
            back = &def->Link();
        if (back && back->target == this) *back = DovLink();
    }
    // The nodes listed no longer point here: keeping them would leave
    // pointers that nothing updates when those nodes go away.
    references_.Clear();
    definitions_stamp_ = 0;
}

char DovSymTabElt::SetImage(const VString& name, VString* error) {
    DovTextChanged(this, name);
    DovExpr* table = Parent();
    if (table && table->Oper() == SYMBOL_TABLE_ELT_LIST) {
        DovSymTabElt* other = SymTabFind(table, name);
        if (other && other != this) {
            // Two elements of one name would split the name's references.
            VString text = DovFormat("name '%s' is already in the symbol table", name.CStr());
            DovExprReport(this, MSG_SEVERE, "DovSymTabElt::SetImage", text);
            if (error) *error = text;
            return '!';
        }
    }
    SetName(name);
    DovSymTabResort(this);
    DovResetFromSrc(this);
    return 0;
}

void DovSymTabElt::SetName(const VString& name) {
    DovExpr* table = Parent();
    if (table && table->HasNameIndex()) DovNameIndexSlotsChanging(table, false);
    name_ = name;
}

void DovSymTabElt::Print(std::ostream& os) const {
    DovDumpIndent(os);
    os << "SYMBOL_TABLE_ELT " << name_;
    PrintCategory(os, category_);
    if (DovDumpVerbosity > 1) os << " refs=" << references_;
    DovExpr::Print(os);
}

// --- DovNameUse --------------------------------------------------------------

DovNameUse::DovNameUse(const DovLink& element) : DovExpr(NAME_USE), element_(element) {
    if (DovSymTabElt* elt = AsElement(element_.target)) elt->Links().Append(DovLink(this));
}

DovNameUse::DovNameUse(const DovNameUse& other) : DovExpr(other), element_(other.element_) {
    if (DovSymTabElt* elt = AsElement(element_.target)) elt->Links().Append(DovLink(this));
}

DovNameUse::~DovNameUse() { Unlink(); }

void DovNameUse::Unlink() {
    RelinkElement(this, element_, nullptr);
}

const VString& DovNameUse::Image() const { return ElementName(element_); }

DovSymTabElt* DovNameUse::Element() const { return AsElement(element_.target); }

void DovNameUse::SetElement(DovSymTabElt* element) { RelinkElement(this, element_, element); }

char DovNameUse::SetImage(const VString& name, VString* error) {
    return RelinkByName(this, element_, "DovNameUse::SetImage", name, error);
}

void DovNameUse::Print(std::ostream& os) const {
    DovDumpIndent(os);
    os << "NAME_USE img=" << Image() << " ste=" << element_;
    DovExpr::Print(os);
}

// --- DovNamedObjDef ----------------------------------------------------------

DovNamedObjDef::DovNamedObjDef(DovNameCategory category, const DovLink& element, const DovLinkList& uses)
    : DovExpr(NAMED_OBJ_DEF), category_(category), element_(element), uses_(uses) {
    if (DovSymTabElt* elt = AsElement(element_.target)) elt->Links().Append(DovLink(this));
}

DovNamedObjDef::DovNamedObjDef(const DovNamedObjDef& other)
    : DovExpr(other), category_(other.category_), element_(other.element_) {
    if (DovSymTabElt* elt = AsElement(element_.target)) elt->Links().Append(DovLink(this));
}

DovNamedObjDef::~DovNamedObjDef() { Unlink(); }

void DovNamedObjDef::Unlink() {
    for (DovLink& l : uses_) {
        auto* use = AsNamedUse(l.target);
        if (use && use->Link().target == this) use->Link() = DovLink();
    }
    uses_.Clear();
    RelinkElement(this, element_, nullptr);
}

const VString& DovNamedObjDef::Image() const { return ElementName(element_); }

DovSymTabElt* DovNamedObjDef::Element() const { return AsElement(element_.target); }

void DovNamedObjDef::SetElement(DovSymTabElt* element) { RelinkElement(this, element_, element); }

char DovNamedObjDef::SetImage(const VString& name, VString* error) {
    return RelinkByName(this, element_, "DovNamedObjDef::SetImage", name, error);
}

void DovNamedObjDef::Print(std::ostream& os) const {
    DovDumpIndent(os);
    os << "NAMED_OBJ_DEF img=" << Image();
    PrintCategory(os, category_);
    if (DovDumpVerbosity > 1) os << " ste=" << element_ << " uses=" << uses_;
    DovExpr::Print(os);
}

// --- DovNamedObjUse ----------------------------------------------------------

DovNamedObjUse::DovNamedObjUse() : DovExprOper(NAMED_OBJ_USE) {}

DovNamedObjUse::DovNamedObjUse(DovExpr* names, DovNameCategory category, int setting)
    : DovExprOper(NAMED_OBJ_USE), category_(category), setting_(setting) {
    SetArg(0, names, -1, 0);
}

DovNamedObjUse::DovNamedObjUse(const DovNamedObjUse& other)
    : DovExprOper(other), category_(other.category_), definition_(other.definition_), setting_(other.setting_) {
    if (auto* def = AsDefinition(definition_.target)) def->Links().Append(DovLink(this));
}

DovNamedObjUse::~DovNamedObjUse() { Unlink(); }

void DovNamedObjUse::Unlink() {
    if (auto* def = AsDefinition(definition_.target)) def->Links().Remove(this);
    definition_ = DovLink();
}

DovNamedObjDef* DovNamedObjUse::Definition() const { return AsDefinition(definition_.target); }

void DovNamedObjUse::SetDefinition(DovNamedObjDef* def) {
    if (DovNamedObjDef* old = Definition()) old->Links().Remove(this);
    definition_ = DovLink(def);
    if (def) def->Links().Append(DovLink(this));
}

void DovNamedObjUse::Print(std::ostream& os) const {
    DovDumpIndent(os);
    os << "NAMED_OBJ_USE ";
    PrintCategory(os, category_);
    if (DovDumpVerbosity > 1) os << " def=" << definition_;
    DovExpr::Print(os);
    PrintArgs(os);
}

// --- file-level definitions --------------------------------------------------

int DovIsFileLevelDef(DovExpr* node) {
    if (!node) return 0;
    DovExpr* d = node;
    if (node->Oper() == NAMED_OBJ_USE) {
        DovNamedObjUse* use = AsNamedUse(node);
        d = use ? use->Definition() : nullptr;
    } else if (node->Oper() == SYMBOL_TABLE_ELT) {
        auto* elt = AsElement(node);
        d = nullptr;
        if (!elt) return 0;
        for (const DovLink& l : elt->References()) {
            if (!DovIsLiveLinkedNode(l.target) || l.target->Oper() != NAMED_OBJ_DEF) continue;
            if (d) return 0;  // more than one definition
            d = l.target;
        }
    }
    auto* def = AsDefinition(d);
    if (!def) return 0;
    DovExpr* p = def->Parent();
    if (!p) return 0;
    DovNameCategory cat = def->Category();
    if (cat != NC_PROC_NAME && cat != NC_PARA_NAME && cat != NC_SECTION_NAME) {
        p = p->Parent();
        if (!p) return 0;
    }
    while (p->Oper() == DECL_DD || p->Oper() == DECL_DD_LIST) {
        p = p->Parent();
        if (!p) return 0;
    }
    return p->Oper() == COBOL_FILE ? 1 : 0;
}

// --- live marks ----------------------------------------------------------------

namespace {

// The live marked nodes as bits over the address space: a page of marks
// covers 16 KB of addresses, a bit for every 8 bytes (node addresses are
// at least 8-aligned) in a bitmap of live nodes and one of definitions.
// Nodes are made one after another from the same chunks of memory, so a
// mark is set, cleared and read on a page that was just used, instead of
// at a random place of a table as large as the live nodes. The pages are
// found through a small open-addressing table with linear probing, keyed
// by the 16 KB range; a page whose last mark goes is given up, so the
// table shrinks again after a large file.
class LiveTable {
public:
    void Insert(const DovExpr* node, bool definition) {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(node);
        Page* page = PageOf(address >> kPageShift);
        if (!page) page = NewPage(address >> kPageShift);
        const std::size_t bit = BitOf(address);
        const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
        std::uint64_t& live = page->live[bit >> 6];
        if (live & mask) return;
        live |= mask;
        if (definition) page->definitions[bit >> 6] |= mask;
        ++page->count;
    }

    void Erase(const DovExpr* node) {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(node);
        Page* page = PageOf(address >> kPageShift);
        if (!page) return;
        const std::size_t bit = BitOf(address);
        const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
        if (!(page->live[bit >> 6] & mask)) return;
        page->live[bit >> 6] &= ~mask;
        page->definitions[bit >> 6] &= ~mask;
        if (--page->count == 0) DropPage(page);
    }

    // 0: not live; 1: live; 2: a live definition.
    int Lookup(const DovExpr* node) const {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(node);
        if (!node || (address & 7) != 0) return 0;
        const Page* page = PageOf(address >> kPageShift);
        if (!page) return 0;
        const std::size_t bit = BitOf(address);
        const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
        if (!(page->live[bit >> 6] & mask)) return 0;
        return (page->definitions[bit >> 6] & mask) ? 2 : 1;
    }

private:
    static constexpr unsigned kPageShift = 14;  // 16 KB of addresses a page
    static constexpr std::size_t kWords = (std::size_t{1} << kPageShift) / 8 / 64;

    struct Page {
        std::uintptr_t range;  // address >> kPageShift
        std::size_t count;     // live marks on the page
        std::uint64_t live[kWords];
        std::uint64_t definitions[kWords];
    };

    static std::size_t BitOf(std::uintptr_t address) {
        return (address >> 3) & ((std::size_t{1} << (kPageShift - 3)) - 1);
    }

    std::size_t Home(std::uintptr_t range) const {
        constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>((static_cast<std::uint64_t>(range) * kMix) >> shift_);
    }

    // Nearly every mark falls on a page found a moment ago.
    Page* PageOf(std::uintptr_t range) const {
        Page* recent = recent_[range & (kRecent - 1)];
        if (recent && recent->range == range) [[likely]]
            return recent;
        return FindPage(range);
    }

    [[gnu::noinline]] Page* FindPage(std::uintptr_t range) const {
        if (capacity_ == 0) return nullptr;
        for (std::size_t i = Home(range);; i = (i + 1) & (capacity_ - 1)) {
            Page* page = places_[i];
            if (!page) return nullptr;
            if (page->range == range) {
                recent_[range & (kRecent - 1)] = page;
                return page;
            }
        }
    }

    Page* NewPage(std::uintptr_t range) {
        if ((pages_ + 1) * 2 > capacity_) Resize(capacity_ == 0 ? 64 : capacity_ * 2);
        Page* page;
        if (!spare_.empty()) {
            page = spare_.back();
            spare_.pop_back();
        } else {
            page = new Page;
        }
        *page = Page{};
        page->range = range;
        Place(page);
        ++pages_;
        recent_[range & (kRecent - 1)] = page;
        return page;
    }

    void Place(Page* page) {
        std::size_t i = Home(page->range);
        while (places_[i]) i = (i + 1) & (capacity_ - 1);
        places_[i] = page;
    }

    // Takes the page out of the table; the pages of the probe run behind
    // it move back to where a search finds them without it.
    void DropPage(Page* page) {
        std::size_t i = Home(page->range);
        while (places_[i] != page) i = (i + 1) & (capacity_ - 1);
        places_[i] = nullptr;
        for (std::size_t j = (i + 1) & (capacity_ - 1); places_[j]; j = (j + 1) & (capacity_ - 1)) {
            Page* moved = places_[j];
            places_[j] = nullptr;
            Place(moved);
        }
        --pages_;
        if (recent_[page->range & (kRecent - 1)] == page) recent_[page->range & (kRecent - 1)] = nullptr;
        // A few pages are kept for the next marks; the rest go.
        if (spare_.size() < 64)
            spare_.push_back(page);
        else
            delete page;
        if (capacity_ > 64 && pages_ * 8 < capacity_) Resize(capacity_ / 2);
    }

    void Resize(std::size_t capacity) {
        Page** old = places_;
        const std::size_t oldCapacity = capacity_;
        places_ = new Page*[capacity]();
        capacity_ = capacity;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        for (std::size_t i = 0; i < oldCapacity; ++i)
            if (old[i]) Place(old[i]);
        delete[] old;
    }

    Page** places_ = nullptr;
    std::size_t capacity_ = 0;  // a power of two, or 0
    unsigned shift_ = 64;       // 64 - log2(capacity_)
    std::size_t pages_ = 0;     // pages in the table
    // The page found last for each of a few neighbouring ranges: the
    // records of each size class come from chunks of their own, so the
    // marks of a name use, an element and a definition made one after
    // another fall on different pages.
    static constexpr std::size_t kRecent = 8;
    mutable Page* recent_[kRecent] = {};
    std::vector<Page*> spare_;
};

// Made before any code runs and never destroyed (nodes may still be
// deleted while the program's statics go), so that a mark reaches the
// table without a test of whether it was made yet.
union LiveTableStore {
    constexpr LiveTableStore() : table() {}
    ~LiveTableStore() {}
    LiveTable table;
};
constinit LiveTableStore g_live_store;

inline LiveTable& LiveLinkedNodes() { return g_live_store.table; }

std::uint64_t g_definition_generation = 1;

}  // namespace

DovLiveMark::DovLiveMark(const DovExpr* node, bool definition) : node_(node), definition_(definition) {
    LiveLinkedNodes().Insert(node, definition);
    if (definition) ++g_definition_generation;
}

DovLiveMark::~DovLiveMark() {
    LiveLinkedNodes().Erase(node_);
    if (definition_) ++g_definition_generation;
}

bool DovIsLiveLinkedNode(const DovExpr* node) { return LiveLinkedNodes().Lookup(node) != 0; }

bool DovIsLiveDefinition(const DovExpr* node) { return LiveLinkedNodes().Lookup(node) == 2; }

std::uint64_t DovDefinitionGeneration() { return g_definition_generation; }
