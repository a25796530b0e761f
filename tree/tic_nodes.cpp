// The TIC text of the leaf and named node classes: the common header, then
// each class's own fields.
#include <istream>
#include <ostream>

#include "lbase/tic.h"
#include "tree/leaf.h"
#include "tree/literal.h"
#include "tree/named.h"

namespace {

// Link indexes go out as unsigned 32-bit numbers; the reader takes them
// back modulo 2^32, so "none" reads as -1.
void PutIndex(std::ostream& os, const DovLink& link) { os << static_cast<std::uint32_t>(link.index) << ':'; }

// Reads a signed number ended by ':' and keeps only its low 32 bits, so 4294967295 comes back as
// -1. The target is cleared here; DovResolveLinkIndexes later sets it from the index.
char GetIndex(std::istream& is, DovLink& link, VString& message) {
    long long v = 0;
    if (char r = GetTicIntNo(is, v, true, ':', message)) return r;
    link.target = nullptr;
    link.index = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return TIC_OK;
}

// Reads an unsigned number ended by ':'. Only 0 to 255 is accepted; anything else gives
// TIC_BAD_INT and leaves category unchanged.
char GetCategory(std::istream& is, DovNameCategory& category, VString& message) {
    int v = 0;
    if (char r = GetTicIntNo(is, v, false, ':', message)) return r;
    // An overlong number may have wrapped below zero.
    if (v < 0 || v > 255) {
        message = DovFormat("Name category %d is out of range", v);
        return TIC_BAD_INT;
    }
    category = static_cast<DovNameCategory>(v);
    return TIC_OK;
}

}  // namespace

// The common header comes first, then the counted text; GetTic reads them back in the same order.
void DovTokenString::PutTicNode(std::ostream& os) const {
    DovExpr::PutTicNode(os);
    text_.PutTicCounted(os);
}

char DovTokenString::GetTic(std::istream& is, VString& message) {
    if (char r = DovExpr::GetTic(is, message)) return r;
    return text_.GetTicCounted(is, message);
}

// After the header and the counted image, the value is written as a decimal number ended by '|'.
// The reader reads it up to that '|'.
void DovIntNumConst::PutTicNode(std::ostream& os) const {
    DovExpr::PutTicNode(os);
    image_.PutTicCounted(os);
    os << value_ << '|';
}

char DovIntNumConst::GetTic(std::istream& is, VString& message) {
    if (char r = DovExpr::GetTic(is, message)) return r;
    if (char r = image_.GetTicCounted(is, message)) return r;
    long long v = 0;
    // The value may be negative because the writer puts out the signed value.
    if (char r = GetTicIntNo(is, v, true, '|', message)) return r;
    value_ = v;
    return TIC_OK;
}

// Only the image is written. No separate value is stored for a real constant.
void DovRealNumConst::PutTicNode(std::ostream& os) const {
    DovExpr::PutTicNode(os);
    image_.PutTicCounted(os);
}

char DovRealNumConst::GetTic(std::istream& is, VString& message) {
    if (char r = DovExpr::GetTic(is, message)) return r;
    return image_.GetTicCounted(is, message);
}

void DovStrConst::PutTicNode(std::ostream& os) const {
    DovExpr::PutTicNode(os);
    image_.PutTicCounted(os);
}

char DovStrConst::GetTic(std::istream& is, VString& message) {
    if (char r = DovExpr::GetTic(is, message)) return r;
    if (char r = image_.GetTicCounted(is, message)) return r;
    // Only the image is stored: the value comes from it, as when built.
    VString error;
    // The read succeeds whatever DovStringImageValue puts into error.
    value_ = DovStringImageValue(image_, error);
    return TIC_OK;
}

void DovSymTabElt::PutTicNode(std::ostream& os) const {
    DovExpr::PutTicNode(os);
    name_.PutTicCounted(os);
    os << static_cast<unsigned>(category_) << ':';
    references_.PutTic(os);
}

// The fields are read in write order: name, category, then references.
char DovSymTabElt::GetTic(std::istream& is, VString& message) {
    if (char r = DovExpr::GetTic(is, message)) return r;
    if (char r = name_.GetTicCounted(is, message)) return r;
    if (char r = GetCategory(is, category_, message)) return r;
    // definitions_stamp_ is not in the text, so each read resets it to 0.
    definitions_stamp_ = 0;
    return references_.GetTic(is, message);
}

// Only the header and the index of element_ are written; the link target is found again from that
// index after the whole tree is read.
void DovNameUse::PutTicNode(std::ostream& os) const {
    DovExpr::PutTicNode(os);
    PutIndex(os, element_);
}

char DovNameUse::GetTic(std::istream& is, VString& message) {
    if (char r = DovExpr::GetTic(is, message)) return r;
    return GetIndex(is, element_, message);
}

void DovNamedObjDef::PutTicNode(std::ostream& os) const {
    DovExpr::PutTicNode(os);
    os << static_cast<unsigned>(category_) << ':';
    PutIndex(os, element_);
    uses_.PutTic(os);
}

// The order must match PutTicNode: category, element index, then the uses list.
char DovNamedObjDef::GetTic(std::istream& is, VString& message) {
    if (char r = DovExpr::GetTic(is, message)) return r;
    if (char r = GetCategory(is, category_, message)) return r;
    if (char r = GetIndex(is, element_, message)) return r;
    return uses_.GetTic(is, message);
}

// DovExprOper::PutTicNode calls this after the node's argument slots, so these fields follow the
// children in the text.
void DovNamedObjUse::PutTicTail(std::ostream& os) const {
    os << static_cast<unsigned>(category_) << ':';
    PutIndex(os, definition_);
}

// DovExprOper::GetTic calls this once every slot of this node has been read, matching the write
// order.
char DovNamedObjUse::GetTicTail(std::istream& is, VString& message) {
    if (char r = GetCategory(is, category_, message)) return r;
    return GetIndex(is, definition_, message);
}
