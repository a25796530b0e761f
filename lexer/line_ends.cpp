#include "lexer/line_ends.h"

#include <cstring>
#include <ios>

DovLineEnds DovDecideLineEnds(const char* bytes, std::size_t len) {
    if (len > kDovLineEndProbe) len = kDovLineEndProbe;
    DovLineEnds ends;
    const char* const end = bytes + len;
    const char* lf = static_cast<const char*>(std::memchr(bytes, '\n', len));
    if (lf) {
        if (lf > bytes && lf[-1] == '\r') {
            ends.lineEnd = kDovCrLf;
        } else {
            ends.rule = DovLineEndRule::kLineFeed;
            ends.lineEnd = kDovLf;
        }
        return ends;
    }
    // No line feed: a carriage return ends the lines, if there is one.
    if (std::memchr(bytes, '\r', static_cast<std::size_t>(end - bytes))) ends.lineEnd = kDovCr;
    return ends;
}

DovLineEnds DovProbeLineEnds(std::streambuf& buf) {
    char head[kDovLineEndProbe];
    std::streamsize got = 0;
    // A read may stop short (a pipe): read on until the probe is full or
    // the file has ended.
    while (got < static_cast<std::streamsize>(kDovLineEndProbe)) {
        const std::streamsize n = buf.sgetn(head + got, static_cast<std::streamsize>(kDovLineEndProbe) - got);
        if (n <= 0) break;
        got += n;
    }
    if (got == 0) return DovLineEnds{};
    if (buf.pubseekpos(0, std::ios::in) == std::streampos(std::streamoff(-1))) return DovLineEnds{};
    return DovDecideLineEnds(head, static_cast<std::size_t>(got));
}

DovLineEndFound DovFindLineEnd(DovLineEndRule rule, const char* p, const char* end) {
    DovLineEndFound found;
    const char* const begin = p;
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* const stop = lf ? lf : end;
    while (const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)))) {
        found.textEnd = static_cast<std::size_t>(cr - begin);
        if (cr + 1 == end) {
            found.crOpen = true;
            return found;
        }
        if (cr + 1 == lf) {
            found.lineEnd = kDovCrLf;
            return found;
        }
        if (rule == DovLineEndRule::kCarriageReturn) {
            found.lineEnd = kDovCr;
            return found;
        }
        p = cr + 1;  // a character of the line
    }
    found.textEnd = static_cast<std::size_t>(stop - begin);
    if (lf) found.lineEnd = kDovLf;
    return found;
}

const char* DovLineEndAfterCr(DovLineEndRule rule, int next) {
    if (next == '\n') return kDovCrLf;
    // The last byte of a file ends its last line in either kind of file.
    return rule == DovLineEndRule::kCarriageReturn || next < 0 ? kDovCr : nullptr;
}
