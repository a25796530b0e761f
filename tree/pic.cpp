/*
 * Expands COBOL PIC strings whose symbols may carry repeat counts, such as X(3) or 9(N) with N a
 * 78-level constant, and classifies them. ParseRuns turns a string into symbol runs and a total
 * length, checking the bounds as it goes. Unroll writes the runs out as one string. DovPicCategory
 * then tests the runs against symbol sets to choose a category, a size and a digit count. Constant
 * counts are looked up in the context's symbol table and evaluated through the DovCalcValueExpr
 * hook; while that hook is null, such strings fail with DOV_PIC_BAD_CONSTANT.
 */
#include "tree/pic.h"

#include <cstring>
#include <string>
#include <vector>

#include "lbase/small_stack.h"
#include "tree/named.h"
#include "tree/symtab.h"
#include "tree/token.h"

DovCalcValueExprFn DovCalcValueExpr = nullptr;

namespace {

// One symbol of a PIC string with its repeat count.
struct PicRun {
    char symbol;
    // Repeat count of the symbol; runs with a count of 0 are never stored.
    std::int64_t count;
};

// The runs of one PIC string: those of the common short strings stay on the
// stack.
using PicRuns = DovSmallStack<PicRun, 16>;

// The value of a 78-level constant used as a repeat count: 0 and the value,
// or 'r' with the message.
int ConstantCount(const VString& name, const VString& pic, DovExpr* context, std::int64_t& count, VString& error) {
    // Without a context there is no symbol table to look the name up in.
    if (!context) {
        error = DovFormat("Using 78-level constant in PIC string with no context: %s", pic.CStr());
        return DOV_PIC_BAD_CONSTANT;
    }
    DovExpr* table = SymTabForExpr(context);
    DovSymTabElt* elt = table ? SymTabFind(table, name) : nullptr;
    // The constant's value comes from its definition; the element's
    // references may start with uses of the name.
    DovExpr* def = nullptr;
    if (elt)
        for (const DovLink& l : elt->References())
            if (l.target && l.target->Oper() == NAMED_OBJ_DEF) {
                def = l.target;
                break;
            }
    if (!def) {
        error = DovFormat("78-level name used in PIC string is not defined: %s", pic.CStr());
        return DOV_PIC_BAD_CONSTANT;
    }
    DovExpr* value = DovCalcValueExpr ? DovCalcValueExpr(def) : nullptr;
    if (!value) {
        error = DovFormat("Cannot compute value of 78-level constant used in PIC string: %s", pic.CStr());
        return DOV_PIC_BAD_CONSTANT;
    }
    // The evaluated expression is freed once its integer is read. Only negative values are
    // rejected here; ParseRuns checks the upper bound afterwards.
    count = value->IntValue();
    delete value;
    if (count < 0) {
        error = DovFormat("Negative value of 78-level constant used in PIC string: %s", pic.CStr());
        return DOV_PIC_BAD_CONSTANT;
    }
    return DOV_PIC_OK;
}

// Splits `pic` into symbols with their counts; `total` is the length of the
// unrolled text.
int ParseRuns(const VString& pic, DovExpr* context, PicRuns& runs, std::int64_t& total, VString& error) {
    runs.clear();
    total = 0;
    // A leading '(' has no symbol before it to repeat.
    if (!pic.IsEmpty() && pic[0] == '(') {
        error = DovFormat("DovUnrollPicStr: PIC string starts with '(': %s", pic.CStr());
        return DOV_PIC_STARTS_WITH_PAREN;
    }
    const int len = pic.Len();
    for (int i = 0; i < len; ++i) {
        char c = pic[i];
        std::int64_t count = 1;
        // Example: in "X(3)9" at i = 0, ')' is found at index 3, count becomes 3 and i jumps to 3,
        // so the loop resumes at '9' with a count of 1. The runs are X×3 and 9×1, with a total of
        // 4.
        if (i + 1 < len && pic[i + 1] == '(') {
            int close = i + 2;
            while (close < len && pic[close] != ')') ++close;
            if (close >= len) {
                error = DovFormat("PIC string repeater is not closed with ')': %s", pic.CStr());
                return DOV_PIC_UNCLOSED;
            }
            bool numeric = true;
            count = 0;
            for (int k = i + 2; k < close; ++k) {
                char d = pic[k];
                if (d < '0' || d > '9') {
                    numeric = false;
                    break;
                }
                // Held just above the bound instead of wrapping.
                if (count <= kDovPicMaxRepeat) count = count * 10 + (d - '0');
            }
            // Any non-digit inside the parentheses makes the whole text a constant name, so
            // "X(LEN)" looks up LEN.
            if (!numeric) {
                VString name = pic.SubStr(i + 2, close - i - 2);
                if (int r = ConstantCount(name, pic, context, count, error)) return r;
            }
            if (count > kDovPicMaxRepeat) {
                error = DovFormat("PIC string repeat count is too large: %s", pic.CStr());
                return DOV_PIC_TOO_LONG;
            }
            i = close;
        }
        // A count of 0, as from "X()" or "X(0)", drops the symbol entirely.
        if (count == 0) continue;
        runs.push_back({c, count});
        total += count;
        // The total is checked after each run, so the unrolled text never exceeds
        // kDovPicMaxUnrolled.
        if (total > kDovPicMaxUnrolled) {
            error = DovFormat("PIC string is too long to unroll: %s", pic.CStr());
            return DOV_PIC_TOO_LONG;
        }
    }
    return DOV_PIC_OK;
}

VString Unroll(const PicRuns& runs, std::int64_t total) {
    // Strings of up to 256 characters are built in the stack buffer; longer ones use a heap string
    // sized to `total`.
    char small[256];
    std::string large;
    char* out = small;
    if (total > static_cast<std::int64_t>(sizeof small)) {
        large.resize(static_cast<std::size_t>(total));
        out = large.data();
    }
    std::size_t at = 0;
    for (const PicRun& r : runs) {
        std::memset(out + at, r.symbol, static_cast<std::size_t>(r.count));
        at += static_cast<std::size_t>(r.count);
    }
    return VString(out, static_cast<int>(at));
}

bool In(char c, const char* set) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// True for an empty run list as well.
bool OnlyIn(const PicRuns& runs, const char* set) {
    for (const PicRun& r : runs)
        if (!In(r.symbol, set)) return false;
    return true;
}

bool Holds(const PicRuns& runs, const char* set) {
    for (const PicRun& r : runs)
        if (In(r.symbol, set)) return true;
    return false;
}

// Sums the repeat counts of the matching runs, so "9(5)V99" gives 7 for "9".
std::int64_t CountIn(const PicRuns& runs, const char* set) {
    std::int64_t n = 0;
    for (const PicRun& r : runs)
        if (In(r.symbol, set)) n += r.count;
    return n;
}

// `base` followed by the characters of `tail`, in `out`.
void Joined(char (&out)[24], const char* base, const char* tail) {
    // Copying stops one short of 24 characters, so the result is always terminated; longer input
    // is cut off.
    std::size_t n = 0;
    for (const char* p = base; *p && n + 1 < sizeof out; ++p) out[n++] = *p;
    for (const char* p = tail; *p && n + 1 < sizeof out; ++p) out[n++] = *p;
    out[n] = 0;
}

}  // namespace

int DovUnrollPicStr(const VString& pic, VString& unrolled, DovExpr* context, VString& error) {
    // Cleared first, so on any error `unrolled` stays empty.
    unrolled = VString();
    PicRuns runs;
    std::int64_t total = 0;
    if (int r = ParseRuns(pic, context, runs, total, error)) return r;
    unrolled = Unroll(runs, total);
    return DOV_PIC_OK;
}

int DovUnrollPicStr(const VString& pic, VString& unrolled, VString& error) {
    return DovUnrollPicStr(pic, unrolled, nullptr, error);
}

int DovPicCategory(const VString& pic, VString& unrolled, int& category, int& size, int& digits, DovExpr* context,
                   VString& error, const DovPicSymbols& symbols) {
    // Stays NULL_NODE when none of the symbol sets below matches.
    category = NULL_NODE;
    unrolled = VString();
    PicRuns runs;
    std::int64_t total = 0;
    if (int r = ParseRuns(pic, context, runs, total, error)) return r;
    unrolled = Unroll(runs, total);

    // The program's currency symbol and decimal point take their places in
    // the edited and floating-point sets.
    const char currency[2] = {symbols.currency, 0};
    const char* point = symbols.decimalComma ? "," : ".";
    const char pointV[3] = {point[0], 'V', 0};
    char numEdited[24], numEditedCounted[24], extFloat[24], extFloatCounted[24];
    // The full set admits P and V, but the counted set leaves them out, so they add nothing to the
    // size; "ZZ9.99" gives a size of 6.
    Joined(numEdited, "B/PVZ09,.*+-CRDB", currency);
    Joined(numEditedCounted, "B/Z09,.*+-CRDB", currency);
    Joined(extFloat, "+-E9", pointV);
    Joined(extFloatCounted, "+-E9", point);

    // Size and digits come from the counted form; the bound on the unrolled
    // length keeps them within an int.
    std::int64_t n = total;
    // Digits are the count of 9 symbols, whatever the category.
    digits = static_cast<int>(CountIn(runs, "9"));
    // The first set that matches wins, so "999" is numeric rather than alphanumeric. An empty
    // string, or one whose counts are all 0, has no runs and is classed as alphabetic with a size
    // of 0.
    if (OnlyIn(runs, "AB")) {
        category = PIC_ALPHA;
    } else if (OnlyIn(runs, "9PSV")) {
        category = PIC_NUM;
        // Only 9s take up room, so "S9(5)V99" gives a size of 7.
        n = CountIn(runs, "9");
    } else if (OnlyIn(runs, "AX9")) {
        category = PIC_ALPHA_NUM;
    } else if (OnlyIn(runs, "AX9B0/") && Holds(runs, "AX") && Holds(runs, "B0/")) {
        // At least one A or X with at least one insertion character; A and
        // B alone were taken as alphabetic above.
        category = PIC_ALPHA_NUM_EDITED;
    } else if (OnlyIn(runs, numEdited)) {
        category = PIC_NUM_EDITED;
        n = CountIn(runs, numEditedCounted);
    } else if (OnlyIn(runs, extFloat)) {
        category = PIC_EXT_FLOAT;
        n = CountIn(runs, extFloatCounted);
    } else if (OnlyIn(runs, "1")) {
        category = PIC_BIT;
    } else if (OnlyIn(runs, "N") || OnlyIn(runs, "G")) {
        category = PIC_NATIONAL;
        // Two bytes per character, so "N(10)" gives a size of 20.
        n = 2 * total;
    } else if (OnlyIn(runs, "NB0/") || OnlyIn(runs, "GB")) {
        category = PIC_NATIONAL_EDITED;
        n = 2 * total;
    }
    size = static_cast<int>(n);
    // No set matched, as for "X9Z"; `size` has still been set from the full length.
    if (category == NULL_NODE) {
        error = DovFormat("Cannot determine category for PIC string: %s", pic.CStr());
        return DOV_PIC_NO_CATEGORY;
    }
    return DOV_PIC_OK;
}

int DovPicCategory(const VString& pic, VString& unrolled, int& category, int& size, int& digits, DovExpr* context,
                   VString& error) {
    // Uses default currency and decimal-point symbols.
    return DovPicCategory(pic, unrolled, category, size, digits, context, error, DovPicSymbols());
}

int DovPicCategoryMsg(const VString& pic, int& size, DovTokenList* messages) {
    VString unrolled;
    VString error;
    int category = NULL_NODE;
    int digits = 0;
    size = 0;
    int r = DovPicCategory(pic, unrolled, category, size, digits, nullptr, error);
    // Errors become MSG_ERR tokens when `messages` is given, but a constant count is never
    // recorded, and with no context every such count fails. `size` stays 0 when parsing fails, and
    // any failure gives NULL_NODE.
    if (r != 0 && r != DOV_PIC_BAD_CONSTANT && messages) messages->AddNewToken(MSG_ERR, DovNullPosn, error);
    return r == 0 ? category : NULL_NODE;
}
