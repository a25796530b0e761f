/*
 * Implements the setters and dump output of the leaf nodes. Each setter reports the new text
 * through DovTextChanged while the node still holds its old text, then stores it. The token
 * string, real and string SetImage call DovResetFromSrc after a successful store, while the
 * integer SetImage calls SetFlag(0) instead. Print writes an indented label and image, then the
 * DovExpr part.
 */
#include "tree/leaf.h"

#include <ostream>

#include "lbase/strutil.h"
#include "tree/literal.h"
#include "tree/walk.h"

namespace {


// Writes the label alone when the text is empty, otherwise the label, a space and the text.
void PrintLabel(std::ostream& os, const char* label, const VString& text) {
    DovDumpIndent(os);
    os << label;
    if (!text.IsEmpty()) os << ' ' << text;
}

}  // namespace

// --- DovTokenString ------------------------------------------------------------

char DovTokenString::SetImage(const VString& image, VString*) {
    DovTextChanged(this, image);
    text_ = image;
    DovResetFromSrc(this);
    return 0;
}

void DovTokenString::SetValue(const VString& value) {
    DovTextChanged(this, value);
    text_ = value;
}

void DovTokenString::Print(std::ostream& os) const {
    PrintLabel(os, "TOKEN_STRING", text_);
    DovExpr::Print(os);
}

// --- DovIntNumConst ------------------------------------------------------------

DovIntNumConst::DovIntNumConst(long long value)
    : DovExpr(INT_NUM_CONST), image_(DovIntText(value)), value_(value) {}

VString DovIntNumConst::Value() const { return DovIntText(static_cast<long long>(value_)); }

char DovIntNumConst::SetImage(const VString& image, VString* error) {
    DovTextChanged(this, image);
    image_ = image;
    SetFlag(0);
    VString message;
    // Seeded with the current value, so value_ is replaced only when decoding succeeds; a rejected
    // image is kept beside the previous value.
    std::int64_t value = value_;
    int r = DovIntLiteralValue(image, value, message);
    if (r != 0) {
        if (error) *error = message;
        // The decoder's nonzero code goes back as is, and its message goes to `error` when one is
        // given.
        return static_cast<char>(r);
    }
    value_ = value;
    return 0;
}

void DovIntNumConst::SetValue(long long value) {
    VString text = DovIntText(value);
    DovTextChanged(this, text);
    value_ = value;
    image_ = text;
}

void DovIntNumConst::Print(std::ostream& os) const {
    DovDumpIndent(os);
    os << "INT_NUM_CONST image=" << image_ << " value=" << static_cast<long long>(value_);
    DovExpr::Print(os);
}

// --- DovRealNumConst -----------------------------------------------------------

char DovRealNumConst::SetImage(const VString& image, VString*) {
    DovTextChanged(this, image);
    image_ = image;
    DovResetFromSrc(this);
    return 0;
}

void DovRealNumConst::Print(std::ostream& os) const {
    PrintLabel(os, "REAL_NUM_CONST", image_);
    DovExpr::Print(os);
}

// --- DovStrConst ---------------------------------------------------------------

DovStrConst::DovStrConst(const VString& image, VString* error) : DovExpr(STR_CONST), image_(image) {
    // A malformed image stays as written (so that it prints back as the
    // source has it), its value empty; the decoder's message goes to the
    // caller.
    VString message;
    value_ = DovStringImageValue(image, message);
    if (error) *error = message;
}

// Re-encodes the decoded characters, so this can differ from the image as written.
VString DovStrConst::Value() const { return DovStringImage(value_); }

char DovStrConst::SetImage(const VString& image, VString* error) {
    DovTextChanged(this, image);
    image_ = image;
    VString message;
    value_ = DovStringImageValue(image, message);
    if (error) *error = message;
    // A malformed image returns '!' and skips DovResetFromSrc; the empty-or-failed value_ is
    // already stored.
    if (!message.IsEmpty()) return '!';
    DovResetFromSrc(this);
    return 0;
}

void DovStrConst::SetValue(const VString& value) {
    // The image is derived from the value, so the two always agree after this call.
    VString image = DovStringImage(value);
    DovTextChanged(this, image);
    value_ = value;
    image_ = image;
}

void DovStrConst::PrettyPrintOper(int pass) {
    // The pretty-print hook is optional, and nothing is done when it is unset.
    if (DovPrettyPrint.str_const) DovPrettyPrint.str_const(this, pass);
}

void DovStrConst::Print(std::ostream& os) const {
    PrintLabel(os, "STR_CONST", image_);
    DovExpr::Print(os);
}
