// Line ends of source files: where a line of a source file ends, decided in
// this one place for every reader of source text (the lexer's line reader,
// the source-file reader, the grep's source lines) and for the layout of the
// files the printer writes in a source's place.
//
// A line feed always ends a line. A carriage return depends on the file,
// whose kind its first line feed decides:
//
// - A file whose first line feed stands alone (no carriage return before
//   it) ends its lines with line feeds. A carriage return right before a
//   line feed belongs to that line end (CR LF), and so does one that is the
//   file's last byte; any other is a character of its line.
// - Any other file (its first line feed follows a carriage return, or it has
//   none) ends a line at a carriage return too: CR LF is one line end, a
//   carriage return alone another.
//
// The first kDovLineEndProbe bytes of a file decide; a file without a line
// feed there is of the second kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>

// Bytes of a file's start that decide how it ends its lines.
constexpr std::size_t kDovLineEndProbe = 4096;

enum class DovLineEndRule : std::uint8_t {
    kLineFeed,        // only a line feed ends a line (CR LF included)
    kCarriageReturn,  // a carriage return ends a line too
};

// The line ends of a file: its rule, and the line end of the lines written
// anew in its place (CR LF, a carriage return alone or LF, as its first line
// end that the rule reads as one; LF for a file without any).
struct DovLineEnds {
    DovLineEndRule rule = DovLineEndRule::kCarriageReturn;
    const char* lineEnd = "\n";
};

// The texts of the three line ends.
inline constexpr char kDovLf[] = "\n";
inline constexpr char kDovCrLf[] = "\r\n";
inline constexpr char kDovCr[] = "\r";

// The line ends of a file that starts with `bytes` (`len` of them; at most
// kDovLineEndProbe are looked at).
DovLineEnds DovDecideLineEnds(const char* bytes, std::size_t len);
// The same, read from the start of `buf`, which is put back at its start.
// A buffer that cannot go back (a pipe) gives the rule of a file without a
// line feed and is left where the reading stopped, which is its start
// when nothing could be read.
DovLineEnds DovProbeLineEnds(std::streambuf& buf);

// The first line end in the bytes [p, end) of a file under `rule`: the
// offset where the line's text stops and the text of the line end (null when
// the bytes hold none). When a carriage return is the last byte and the
// byte after it decides what it is (`crOpen`), the text stops before it and
// DovLineEndAfterCr tells the rest.
struct DovLineEndFound {
    std::size_t textEnd = 0;
    const char* lineEnd = nullptr;  // kDovLf, kDovCrLf, kDovCr or null
    bool crOpen = false;
    std::size_t Size() const { return lineEnd ? (lineEnd[1] ? 2 : 1) : 0; }
};
DovLineEndFound DovFindLineEnd(DovLineEndRule rule, const char* p, const char* end);

// What a carriage return makes with the byte after it (`next`, or -1 at the
// file's end): kDovCrLf (the line feed belongs to it), kDovCr (it ends the
// line alone; also the last byte of any file), or null (a character of its
// line).
const char* DovLineEndAfterCr(DovLineEndRule rule, int next);
