/*
 * Free string helpers over VString and C strings: byte translation between EBCDIC and ASCII
 * through a pair of 256-entry tables, the reverse one built at compile time from the forward one;
 * file-name splitting that scans from the end for the last dot or separator; escaping of bytes for
 * messages into a FastOstrstream; case-folding comparisons built on one Fold step; and
 * integer-literal parsing that checks each step so the result never wraps. The only state shared
 * among them is the two constant tables.
 */
#include "lbase/strutil.h"

#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>

#include "lbase/fast_ostream.h"

namespace {

bool IsSep(char c) { return c == '/' || c == '\\'; }

// Taking whichever of dot or separator comes last lets callers tell an extension from a dot inside
// a directory part: in "a.b/c" the hit is the '/', so there is no extension.
int LastDotOrSep(const VString& s) {
    for (int i = s.Len() - 1; i >= 0; --i)
        if (s[i] == '.' || IsSep(s[i])) return i;
    return -1;
}

int LastSep(const VString& s) {
    for (int i = s.Len() - 1; i >= 0; --i)
        if (IsSep(s[i])) return i;
    return -1;
}

// The folded byte is read back through signed char, so any byte DovCharToLower returns at 128 or
// above becomes a negative int and sorts before every ASCII byte.
int Fold(char c) { return static_cast<signed char>(DovCharToLower(static_cast<unsigned char>(c))); }

// Only digits and upper-case A-F count; a lower-case letter gives -1 and is then reported as a bad
// character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::array<unsigned char, 256> InvertTable(const unsigned char (&t)[256]) {
    std::array<unsigned char, 256> inv{};
    // Whatever byte the forward table gives for i maps back to i; when two inputs share a byte,
    // the later one wins.
    for (int i = 0; i < 256; ++i) inv[t[i]] = static_cast<unsigned char>(i);
    return inv;
}

constexpr unsigned char kEbcdicToAscii[256] = {
#include "lbase/ebcdic_table.inc"
};

}  // namespace

const std::array<unsigned char, 256> DovEbcdicToAsciiTable = std::to_array(kEbcdicToAscii);
const std::array<unsigned char, 256> DovAsciiToEbcdicTable = InvertTable(kEbcdicToAscii);

void DovEbcdicToAscii(const VString& in, VString& out) {
    in.Translate(out, reinterpret_cast<const char*>(DovEbcdicToAsciiTable.data()));
}

void DovAsciiToEbcdic(const VString& in, VString& out) {
    in.Translate(out, reinterpret_cast<const char*>(DovAsciiToEbcdicTable.data()));
}

VString DovReplaceExtension(const VString& name, const VString& suffix) {
    int i = LastDotOrSep(name);
    // The dot is cut only when it is the last dot-or-separator: "dir/x.c" with ".o" gives
    // "dir/x.o", while "d.x/y" with ".o" gives "d.x/y.o".
    VString stem = (i >= 0 && name[i] == '.') ? name.SubStr(0, i) : name;
    return stem + suffix;
}

VString DovExtension(const VString& name) {
    int i = LastDotOrSep(name);
    // The extension keeps its dot: "x.tar.gz" gives ".gz".
    if (i >= 0 && name[i] == '.') return name.SubStr(i, 2048);
    return VString();
}

VString DovBaseName(const VString& path, bool with_extension) {
    int len = path.Len();
    int end = len;
    // Without the extension, the end moves to the last dot anywhere in the path; "dir/file.txt"
    // gives end 8, sep 3, start 4, so "file".
    if (!with_extension) {
        for (int i = len - 1; i >= 0; --i)
            if (path[i] == '.') {
                end = i;
                break;
            }
    }
    int sep = LastSep(path);
    // A path ending in a separator has an empty base name, since start is moved to len.
    int start = sep < 0 ? 0 : (sep == len - 1 ? len : sep + 1);
    // A dot in a directory part, as in "d.x/file", puts end before start; the whole last part is
    // kept then.
    if (end < start) end = len;
    return path.SubStr(start, end - start);
}

VString DovDirName(const VString& path) {
    int sep = LastSep(path);
    // A separator at index 0 also gives an empty result: "/x" has no directory part here, just as
    // "x" has none.
    if (sep <= 0) return VString();
    return path.SubStr(0, sep);
}

// Each "x/.." is taken out with the part x in front of it; a "." part in
// front of ".." goes first ("a/./../b" is "b"), and a ".." part in front of
// another stays ("../../b"). Other "." parts stay.
VString DovRemoveDotDot(const VString& path) {
    std::string s(path.CStr(), static_cast<std::size_t>(path.Len()));
    std::size_t from = 0;
    for (;;) {
        std::size_t i = from;
        bool found = false;
        for (; i + 3 < s.size(); ++i) {
            if (IsSep(s[i]) && s[i + 1] == '.' && s[i + 2] == '.' && IsSep(s[i + 3])) {
                found = true;
                break;
            }
        }
        if (!found) break;
        // j walks back to the start of the part x in front of the match; for "a/b/../c" the match
        // is at 3, j is 2, len is 1, and the last branch joins "a/" with "c".
        std::size_t j = i;
        while (j > 0 && !IsSep(s[j - 1])) --j;
        const std::size_t len = i - j;
        // A lone "." part goes with its separator and the scan restarts, so the ".." now follows
        // the part before it and is matched next.
        if (len == 1 && s[j] == '.') {
            s.erase(j, 2);
            from = 0;
        } else if (len == 2 && s[j] == '.' && s[j + 1] == '.') {
            // A ".." in front of ".." is kept; the scan resumes past this match.
            from = i + 1;
        } else {
            // Keeps the separator in front of x and drops x with the "/../" after it; a ".." at
            // the very start is never matched, since the pattern needs a separator before it.
            s = s.substr(0, j) + s.substr(i + 4);
            from = 0;
        }
    }
    return VString(s.data(), static_cast<int>(s.size()));
}

VString DovEscapeString(const char* text) {
    // Null and empty text both give an empty VString.
    if (!text || !*text) return VString();
    FastOstrstream os;
    static const char kHex[] = "0123456789abcdef";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        switch (*p) {
            case '\b': os << "\\b"; break;
            case '\t': os << "\\t"; break;
            case '\n': os << "\\n"; break;
            case '\f': os << "\\f"; break;
            case '\r': os << "\\r"; break;
            default:
                if (std::isprint(*p)) {
                    os << static_cast<char>(*p);
                } else {
                    // A byte below 16 has a space in place of its high digit: byte 7 gives "\0x
                    // 7", byte 200 gives "\0xc8".
                    os << "\\0x" << (*p >= 16 ? kHex[*p >> 4] : ' ') << kHex[*p & 15];
                }
        }
    }
    return VString(os);
}

int DovCharCaseCompare(char a, char b) {
    int x = Fold(a), y = Fold(b);
    return x == y ? 0 : (x > y ? 1 : -1);
}

int DovStrNCaseCompare(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        int x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) return x > y ? 1 : -1;
        // Equal after folding and zero means both strings ended together, so the loop stops even
        // when n is larger.
        if (x == 0) return 0;
    }
    return 0;
}

int DovStrCaseCompare(const char* a, const char* b) {
    for (std::size_t i = 0;; ++i) {
        int x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) return x > y ? 1 : -1;
        if (x == 0) return 0;
    }
}

int DovIntLiteralValue(const VString& text, std::int64_t& value, VString& message) {
    // The magnitude is gathered unsigned and checked before each step
    // against the largest one the result can hold: nothing wraps.
    constexpr std::uint64_t kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Every overflow returns 33 with value set to the bound on the side the number ran past.
    auto tooLarge = [&](std::int64_t nearest) {
        message = DovFormat("Integer number '%s' does not fit in 64 bits", text.CStr());
        value = nearest;
        return 33;
    };
    std::uint64_t v = 0;
    int len = text.Len();
    // Hex form: 'H', then any delimiter character. "H'0A1B'" reads bytes 10 and 27, so v = 10 *
    // 256 + 27 = 2843, and stops at the quote at index 6.
    if (len >= 2 && text[0] == 'H') {
        char delim = text[1];
        // Pairs of digits, one byte each, up to the delimiter at the start of a pair.
        bool overflow = false;
        // The delimiter counts only at the start of a pair: with no delimiter, or an odd digit
        // count as in "H'ABC'", the second digit of a pair lands on the end or the delimiter and
        // is reported as a bad character.
        for (int i = 2; !(i < len && text[i] == delim); i += 2) {
            int byte = 0;
            for (int k = i; k < i + 2; ++k) {
                int digit = k < len ? HexDigit(text[k]) : -1;
                if (digit < 0) {
                    // "%.1s": the end of the text shows as nothing rather than as a NUL byte.
                    message = DovFormat("Bad character '%.1s' in hexadecimal number '%s'",
                                        k < len ? text.CStr() + k : "", text.CStr());
                    return 33;
                }
                byte = byte * 16 + digit;
            }
            // The digits are read to the end all the same: a bad one is
            // reported before the size.
            if (overflow || v > (kLargest - static_cast<std::uint64_t>(byte)) / 256)
                overflow = true;
            else
                v = v * 256 + static_cast<std::uint64_t>(byte);
        }
        if (overflow) return tooLarge(std::numeric_limits<std::int64_t>::max());
        value = static_cast<std::int64_t>(v);
        return 0;
    }
    int i = 0;
    bool negative = false;
    if (i < len && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // A negative number may reach 2^63, one past the largest positive value, since the lowest
    // int64 is -2^63.
    const std::uint64_t limit = negative ? kLargest + 1 : kLargest;
    bool overflow = false;
    for (; i < len; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') {
            message = DovFormat("Expecting integer number here, not '%s'", text.CStr());
            return 33;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // The test equals v * 10 + digit > limit without forming the product: for a positive
        // number, v 922337203685477580 takes digit 7 but overflows on 8.
        if (overflow || v > (limit - digit) / 10)
            overflow = true;
        else
            v = v * 10 + digit;
    }
    if (overflow)
        return tooLarge(negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max());
    // 0 - v in unsigned arithmetic, cast back, gives -v, including -2^63 for v of 2^63; a text
    // with no digits, as "" or "-", gives 0.
    value = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return 0;
}

VString DovIntText(long long value) {
    char text[24];
    // Twenty-four bytes hold the longest long long, 20 characters with its sign.
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return VString(text, static_cast<int>(r.ptr - text));
}
