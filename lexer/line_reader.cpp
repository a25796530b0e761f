// The line reader: physical lines of the current input level, normalised for
// the source format and sorted into ordinary lines, blank lines, comment
// lines (including the compiler-directing lines that the grammar does not
// parse) and -INC lines.
#include <cstring>
#include <exception>
#include <string>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lbase/strutil.h"
#include "lexer/lexer_object.h"
#include "lexer/line_ends.h"
#include "lexer/src_file.h"

namespace {

constexpr int kCtrlZ = 26;
constexpr int kMaxFirstWord = 50;

bool IsBlank(char c) { return c == ' '; }

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The first word of a line, upper-cased, as the line classification tests
// it: most lines are told apart by its length and first character before any
// comparison of the whole word.
struct FirstWord {
    const char* text;
    int len;
    template <std::size_t N>
    bool Is(const char (&name)[N]) const {
        return len == static_cast<int>(N - 1) && text[0] == name[0] && std::memcmp(text, name, N - 1) == 0;
    }
    template <std::size_t... N>
    bool IsOneOf(const char (&... names)[N]) const {
        return (Is(names) || ...);
    }
};

// Whether the word after the blanks from `from` on is DIVISION, alone or
// with its period.
bool SecondWordIsDivision(const char* buf, int from, int len) {
    int i = from;
    while (i < len && IsBlank(buf[i])) ++i;
    static constexpr char kDivision[] = "DIVISION";
    constexpr int n = sizeof kDivision - 1;
    if (len - i < n || DovStrNCaseCompare(buf + i, kDivision, n) != 0) return false;
    return i + n == len || IsBlank(buf[i + n]) || buf[i + n] == '.';
}

// The line feed that ends the line from `p` on when no byte below 14 (a
// tab, a NUL, a carriage return, another control character) comes before it
// in the chunk that ends at `end`; null otherwise, and when the chunk ends
// first: such a line takes the general way.
const char* PlainLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi8(13);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // A byte at most 13 is its own minimum with 13.
        if (const int low = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, top), v))) {
            const char* at = p + __builtin_ctz(static_cast<unsigned>(low));
            return *at == '\n' ? at : nullptr;
        }
    }
#endif
    for (; p < end; ++p) {
        if (static_cast<unsigned char>(*p) > 13) continue;
        return *p == '\n' ? p : nullptr;
    }
    return nullptr;
}

// The length of the line in `buf` without the blanks that end it, found
// sixteen bytes at a time; the length as it is when fewer than sixteen
// bytes are left or the last one is no blank.
int WithoutTrailingBlanks(const char* buf, int len) {
#if defined(__SSE2__)
    const __m128i blanks = _mm_set1_epi8(' ');
    while (len >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + len - 16));
        const unsigned others = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))) ^ 0xffffu;
        if (others == 0) {
            len -= 16;
            continue;
        }
        // The last byte that is no blank ends the line.
        return len - 16 + (31 - __builtin_clz(others)) + 1;
    }
#endif
    return len;
}

// "#FILE name" or "#FILE "name"": the positions of the following lines
// name that file. A line that names nothing (the word alone, blanks, "")
// or a name that no position can name (the table of file names is full)
// leaves the positions as they were.
enum class FileDirective { kTaken, kNoName, kTooMany };
FileDirective FileLine(DovInputFile* in) {
    const char* buf = in->line;
    const int len = in->lineLen;
    int i = 6;
    while (i < len && IsBlank(buf[i])) ++i;
    int start = i, end;
    if (i < len && buf[i] == '"') {
        start = ++i;
        while (i < len && buf[i] != '"') ++i;
        end = i;
    } else {
        while (i < len && !IsBlank(buf[i]) && buf[i] != '\t') ++i;
        end = i;
    }
    if (end <= start) return FileDirective::kNoName;
    const VString path(buf + start, end - start);
    const int index = DovSrcFileIndexOf(path);
    if (index < 0) return FileDirective::kTooMany;
    in->path = path;
    in->posn.SetFileIndex(static_cast<std::uint32_t>(index));
    return FileDirective::kTaken;
}

// "#LINE n": the next line is line n; there is no line 0. A number above
// kDovMaxLineDirective leaves too little room for the lines after it, and a
// word that is no number (a sign, a letter among the digits) gives none:
// the line is then refused (with the word in `word`) and the numbering goes
// on as it was.
enum class LineDirective { kTaken, kTooLarge, kNoNumber };
LineDirective LineNumberLine(DovInputFile* in, std::string& word) {
    const char* buf = in->line;
    const int len = in->lineLen;
    int i = 6;
    while (i < len && IsBlank(buf[i])) ++i;
    const int start = i;
    std::uint64_t n = 0;
    for (; i < len && buf[i] >= '0' && buf[i] <= '9'; ++i)
        if (n <= kDovMaxLineDirective) n = n * 10 + static_cast<unsigned>(buf[i] - '0');
    if (i == start || (i < len && !IsBlank(buf[i]))) {
        while (i < len && !IsBlank(buf[i])) ++i;
        word.assign(buf + start, static_cast<std::size_t>(i - start));
        return LineDirective::kNoNumber;
    }
    if (n > kDovMaxLineDirective) {
        word.assign(buf + start, static_cast<std::size_t>(i - start));
        return LineDirective::kTooLarge;
    }
    in->posn.SetLine(n > 0 ? static_cast<std::uint32_t>(n - 1) : 0);
    return LineDirective::kTaken;
}

// Reads the level's next chunk of bytes; the first one also decides how the
// file ends its lines and skips a byte-order mark. A level whose text is
// kept keeps the bytes. A read that fails ends the level's bytes: its
// reason is returned (no error otherwise).
std::error_code ReadChunk(DovInputFile* in) {
    if (!in->chunk) in->chunk = std::make_unique<char[]>(kDovReadChunk);
    std::streamsize got = 0;
    std::error_code failure;
    if (std::streambuf* sb = in->Bytes()) {
        try {
            got = sb->sgetn(in->chunk.get(), kDovReadChunk);
            // The first chunk decides how the file ends its lines: it holds
            // the whole start that decides (a read that stops short reads on).
            while (!in->started && got > 0 && got < static_cast<std::streamsize>(kDovLineEndProbe)) {
                const std::streamsize more = sb->sgetn(in->chunk.get() + got, kDovReadChunk - got);
                if (more <= 0) break;
                got += more;
            }
        } catch (const std::system_error& e) {
            failure = e.code();
        } catch (const std::exception&) {
            failure = std::make_error_code(std::errc::io_error);
        }
    }
    // A level that may never end (a pipe) stops at its limit.
    if ((got > 0 && in->readLimit - in->bytesRead < static_cast<std::uintmax_t>(got)) ||
        (got <= 0 && !failure && in->endIsLimit)) {
        got = got > 0 ? static_cast<std::streamsize>(in->readLimit - in->bytesRead) : 0;
        failure = std::make_error_code(std::errc::file_too_large);
        in->pipeRead.cut = true;
    }
    if (got > 0) in->bytesRead += static_cast<std::uintmax_t>(got);
    in->chunkPos = 0;
    in->chunkLen = got > 0 ? static_cast<int>(got) : 0;
    if (got <= 0 || failure) in->streamDone = true;
    if (in->keepText && got > 0) in->keptText.append(in->chunk.get(), static_cast<std::size_t>(got));
    if (!in->started) {
        in->started = true;
        in->lineEndRule = DovDecideLineEnds(in->chunk.get(), static_cast<std::size_t>(in->chunkLen)).rule;
        // A UTF-8 byte-order mark in front of the first line is no text.
        if (in->chunkLen >= kDovByteOrderMarkLen && DovIsByteOrderMark(in->chunk.get()))
            in->chunkPos = kDovByteOrderMarkLen;
    }
    return failure;
}

// Whether a piece of a line holds anything but blanks (and the characters
// that count as blanks at a line's end): dropping it loses text.
bool HoldsText(const char* p, const char* e) {
    for (; p < e; ++p) {
        const char c = *p;
        if (c != ' ' && c != '\t' && c != '\0' && c != '\r' && c != '\f' && c != kCtrlZ) return true;
    }
    return false;
}

// A line that stands whole in the current chunk, ended by a line feed, with
// no tab, NUL or carriage return in it (nearly every line): its first
// `limit` characters go into the buffer in one copy, as the general way
// would take them. The line's length in the buffer, or -1 when the line
// takes the general way (nothing is consumed then).
int TakePlainLine(DovInputFile* in, int limit, bool* cut) {
    if (in->crHeld || in->chunkPos >= in->chunkLen) return -1;
    const char* p = in->chunk.get() + in->chunkPos;
    const char* lf = PlainLineEnd(p, in->chunk.get() + in->chunkLen);
    if (!lf) return -1;
    const int text = static_cast<int>(lf - p);
    const int len = text < limit ? text : limit;
    if (cut && text > limit && HoldsText(p + limit, lf)) *cut = true;
    std::memcpy(in->line, p, static_cast<std::size_t>(len));
    in->chunkPos += text + 1;
    return len;
}

}  // namespace

// Reads one physical line into the level's buffer. Returns SEP_EOF when the
// file has ended with nothing read, else 0 with the line in the buffer.
int DovLexer::ReadPhysicalLine(DovInputFile* in) {
    const int limit = LineLimit();
    char* buf = in->line;
    // Text past the limit of the wide formats is lost: the user is told.
    // The fixed format drops its columns 73 and on by design.
    const bool tellCut = lineFormat != LINE_FORMAT_FIXED;
    bool cut = false;
    int len = TakePlainLine(in, limit, tellCut ? &cut : nullptr);
    const bool taken = len >= 0;
    if (!taken) len = 0;
    int nuls = 0;
    bool atEnd = false;

    // The line is taken in pieces: the part of it that stands in the
    // current chunk; a line that goes on past the chunk's end continues in
    // the next one. The characters go into the buffer as they come.
    auto store = [&](const char* p, const char* e) {
        while (p < e) {
            if (len >= limit) {
                // The buffer is full: only the NULs of the rest still count.
                for (const char* z = p; (z = static_cast<const char*>(std::memchr(z, '\0', e - z))); ++z) ++nuls;
                if (tellCut && !cut && HoldsText(p, e)) cut = true;
                return;
            }
            // Plain characters go over in one copy, up to a tab or a NUL.
            const char* q = static_cast<const char*>(std::memchr(p, '\t', e - p));
            if (!q) q = e;
            if (const char* z = static_cast<const char*>(std::memchr(p, '\0', q - p))) q = z;
            if (q > p) {
                const int n = static_cast<int>(q - p) < limit - len ? static_cast<int>(q - p) : limit - len;
                std::memcpy(buf + len, p, static_cast<std::size_t>(n));
                len += n;
                if (tellCut && !cut && n < q - p && HoldsText(p + n, q)) cut = true;
            }
            if (q == e) return;
            if (*q == '\0') {
                ++nuls;
                if (len < limit) buf[len++] = ' ';
            } else {
                // A blank, then blanks up to the next multiple of 8.
                do {
                    if (len < limit) buf[len++] = ' ';
                } while (len % 8 != 0 && len < limit);
            }
            p = q + 1;
        }
    };
    while (!taken) {
        if (in->chunkPos >= in->chunkLen && !in->streamDone) {
            if (const std::error_code failure = ReadChunk(in)) {
                const std::string why = failure == std::errc::file_too_large
                                            ? DovFormat("more than %ju MB", in->readLimit >> 20).CStr()
                                            : failure.message();
                Report(MSG_ERR, in->posn,
                       DovFormat("Cannot read file '%s': %s", DovSrcFileName(in->fileIndex).CStr(), why.c_str()));
            }
        }
        if (in->crHeld) {
            // A carriage return that ended the chunk before: the byte after
            // it tells what it is.
            in->crHeld = false;
            const int next = in->chunkPos < in->chunkLen ? static_cast<unsigned char>(in->chunk[in->chunkPos]) : -1;
            if (const char* end = DovLineEndAfterCr(in->lineEndRule, next)) {
                if (end == kDovCrLf) ++in->chunkPos;
                break;
            }
            static constexpr char kCr = '\r';
            store(&kCr, &kCr + 1);
        }
        if (in->chunkPos >= in->chunkLen) {
            atEnd = true;  // no line break: everything read is text
            break;
        }
        const char* p = in->chunk.get() + in->chunkPos;
        const char* const chunkEnd = in->chunk.get() + in->chunkLen;
        const DovLineEndFound found = DovFindLineEnd(in->lineEndRule, p, chunkEnd);
        store(p, p + found.textEnd);
        if (found.crOpen) {
            in->crHeld = true;
            in->chunkPos = in->chunkLen;
            continue;
        }
        in->chunkPos += static_cast<int>(found.textEnd + found.Size());
        if (found.lineEnd) break;
    }

    if (nuls > 0)
        Report(MSG_WARN, in->posn, DovFormat("Line has %d NULL (0x00) characters, we replace them with spaces", nuls));
    if (cut)
        Report(MSG_WARN, in->posn, DovFormat("Line has more than %d characters, we ignore the rest", limit));
    if (len > 0 && buf[len - 1] == kCtrlZ) --len;
    if (atEnd) {
        if (len == 0) {
            in->lineLen = 0;
            buf[0] = '\0';
            return SEP_EOF;
        }
        in->eofPending = 1;
    }
    in->lastLineEnd = len;
    // Trailing blanks go sixteen, then eight at a time while they can.
    len = WithoutTrailingBlanks(buf, len);
    static constexpr char kEightBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    while (len >= 8 && std::memcmp(buf + len - 8, kEightBlanks, 8) == 0) len -= 8;
    while (len > 0 && (IsBlank(buf[len - 1]) || buf[len - 1] == '\f')) --len;
    buf[len] = '\0';
    in->lineLen = len;
    return 0;
}

int DovLexer::GetLine() {
    DovInputFile* in = current;
    if (!in) return SEP_EOF;
    in->readIndex = 0;
    if (in->ended) {
        in->lineLen = 0;
        in->line[0] = '\0';
        return SEP_EOF;
    }
    if (in->eofPending) {
        in->eofPending = 0;
        in->ended = 1;
        in->lineLen = 0;
        in->line[0] = '\0';
        in->posn.SetColumn(static_cast<std::uint32_t>(in->lastLineEnd));
        return SEP_EOF;
    }

    // Line numbers never start again from 0: past the largest one, the
    // lines keep it.
    const bool numbered = in->posn.Line() < DovTxtPosn::kMaxLine;
    if (numbered) in->posn.SetLine(in->posn.Line() + 1);
    if (in->realLine < DovTxtPosn::kMaxLine) ++in->realLine;
    in->posn.SetColumn(0);
    in->unshiftedLen = -1;
    if (ReadPhysicalLine(in) == SEP_EOF) {
        // The end of the file stands at the end of its last line, not on a
        // line after it; the end of an empty file at the start of its first
        // line, so that it has a place of its own.
        if (numbered && in->posn.Line() > 1) in->posn.SetLine(in->posn.Line() - 1);
        in->posn.SetColumn(static_cast<std::uint32_t>(in->lastLineEnd));
        in->ended = 1;
        return SEP_EOF;
    }
    if (!numbered && !in->lineNumbersEnded) {
        in->lineNumbersEnded = true;
        Report(MSG_WARN, in->posn,
               DovFormat("Line numbers end at %u: this line and the lines after it keep that number", DovTxtPosn::kMaxLine));
    }
    // Only lines that exist count, not the attempt that meets the end.
    ++linesRead;
    if (progress && progressInterval > 0 && in->posn.Line() % static_cast<std::uint32_t>(progressInterval) == 0)
        progress(in->posn, VString());
    return ClassifyLine(in);
}

// Turns the line into a comment: '*' in the indicator column; in the free
// format the line moves right by one to make room for it.
void DovLexer::MakeComment(DovInputFile* in) {
    if (lineFormat == LINE_FORMAT_FREE) {
        in->unshiftedLen = in->lineLen;
        int len = in->lineLen < kDovLineBufferSize ? in->lineLen + 1 : kDovLineBufferSize;
        std::memmove(in->line + 1, in->line, len - 1);
        in->line[0] = '*';
        in->lineLen = len;
        in->line[len] = '\0';
    } else {
        in->line[6] = '*';
    }
}

// Whether the line whose first word is `upper` (`wordLen` characters,
// upper-cased, standing from `wordStart` to `wordEnd`) belongs to a comment
// entry of the IDENTIFICATION DIVISION: the line becomes a comment.
bool DovLexer::CommentEntryLine(DovInputFile* in, const char* upper, int wordLen, int wordStart, int wordEnd) {
    const FirstWord word{upper, wordLen};
    if (commentEntry) {
        bool ends = wordLen > 0 && wordStart < 11 &&
                    ((!Has(DIAL_OSVS) && !Has(DIAL_WANG)) ||
                     word.IsOneOf("PROGRAM-ID.", "ENVIRONMENT", "DATA", "PROCEDURE"));
        if (!ends) {
            MakeComment(in);
            return true;
        }
        commentEntry = 0;
    }

    // The comment-entry paragraphs belong to an IDENTIFICATION DIVISION:
    // its header or a PROGRAM-ID opens one, the header of any other division
    // ends it. Elsewhere AUTHOR, DATE and the rest are words like any other
    // (ACCEPT X FROM / DATE on the next line).
    const char* buf = in->line;
    const int len = in->lineLen;
    if (word.IsOneOf("IDENTIFICATION", "ID") && SecondWordIsDivision(buf, wordEnd, len))
        idDivision = 1;
    else if (word.IsOneOf("PROGRAM-ID.", "PROGRAM-ID"))
        idDivision = 1;
    else if (word.IsOneOf("ENVIRONMENT", "DATA", "PROCEDURE") && SecondWordIsDivision(buf, wordEnd, len))
        idDivision = 0;

    if (!idDivision || !word.IsOneOf("AUTHOR.", "DATE", "DATE-COMPILED.", "DATE-WRITTEN.", "INSTALLATION.",
                                     "REMARKS.", "SECURITY."))
        return false;
    if (lineFormat != LINE_FORMAT_FREE && (wordStart < 7 || wordStart > 10))
        Report(MSG_WARN, in->posn,
               DovFormat("Identification division section header '%s' appears at position %d", upper, wordStart));
    commentEntry = 1;
    MakeComment(in);
    return true;
}

// Whether the line whose first word is `upper` (`wordLen` characters,
// upper-cased) is a compiler-directing line the grammar does not read.
bool DovLexer::DirectingLine(const char* upper, int wordLen) {
    // A compiler-directing word may stand with a separator period (EJECT.).
    const FirstWord directive{upper, wordLen > 1 && upper[wordLen - 1] == '.' ? wordLen - 1 : wordLen};
    auto ibm = [this] { return Has(DIAL_OSVS) || Has(DIAL_VSII) || Has(DIAL_SAA) || Has(DIAL_DOSVS); };
    if (optionsLinesAllowed && directive.IsOneOf("CBL", "PROCESS") && ibm()) return true;
    if (directive.IsOneOf("*CONTROL", "*CBL") && ibm()) return true;
    optionsLinesAllowed = 0;
    if (directive.IsOneOf("EJECT", "SKIP1", "SKIP2", "SKIP3") && (ibm() || Has(DIAL_MF))) return true;
    return directive.Is("TITLE") && (Has(DIAL_VSII) || Has(DIAL_SAA) || Has(DIAL_MF));
}

int DovLexer::ClassifyLine(DovInputFile* in) {
    char* buf = in->line;
    int len = in->lineLen;
    const bool free = lineFormat == LINE_FORMAT_FREE;
    const int indicator = free ? 0 : 6;
    const int textStart = free ? 0 : 7;

    if (len > 4 && buf[0] == '-' && DovStrNCaseCompare(buf, "-INC ", 5) == 0) return CM_LIBR_INC;

    if (DovIsPositionDirective(buf, len)) {
        std::string word;
        if (buf[1] == 'F') {
            const FileDirective got = FileLine(in);
            if (got == FileDirective::kTooMany)
                Report(MSG_WARN, in->posn,
                       DovFormat("Bad file name in #FILE: %s. Ignored.", DovTooManySrcFilesText().CStr()));
            else if (got == FileDirective::kNoName)
                Report(MSG_WARN, in->posn, "Bad file name in #FILE: no name. Ignored.");
        } else {
            const LineDirective got = LineNumberLine(in, word);
            if (got == LineDirective::kTooLarge)
                Report(MSG_WARN, in->posn,
                       DovFormat("Bad line number in #LINE: %s (at most %u). Ignored.", word.c_str(),
                                 kDovMaxLineDirective));
            else if (got == LineDirective::kNoNumber && word.empty())
                Report(MSG_WARN, in->posn, "Bad line number in #LINE: no number. Ignored.");
            else if (got == LineDirective::kNoNumber)
                Report(MSG_WARN, in->posn, DovFormat("Bad line number in #LINE: '%s'. Ignored.", word.c_str()));
        }
        // The lines after it no longer stand where their positions say:
        // neither in the file read nor in the one now named may text be
        // taken by position.
        if (in->posn.FileIndex() != in->fileIndex || in->posn.Line() != in->realLine) {
            DovNoteMovedPositions(in->fileIndex);
            DovNoteMovedPositions(in->posn.FileIndex());
            if (in->posn.FileIndex() == in->fileIndex) DovNoteRenumberedSource(in->fileIndex);
        }
        return CM_COMMENT;
    }

    if (free) {
        if (len == 0) return CM_BLANK_LINE;
        if (buf[0] == '*' || buf[0] == '/') return CM_COMMENT;
        if ((buf[0] == 'D' || buf[0] == 'd') && len > 1 && IsBlank(buf[1])) {
            if (!debuggingLines) return CM_COMMENT;
            buf[0] = ' ';
        }
    } else {
        if (len <= 6) return CM_BLANK_LINE;
        if ((buf[0] == '*' || buf[0] == '/') && !Has(DIAL_RM) && !Has(DIAL_RM85)) return CM_COMMENT;
        char ind = buf[indicator];
        if (ind == '*' || ind == '/') return CM_COMMENT;
        if (ind == 'D' || ind == 'd') {
            if (!debuggingLines) return CM_COMMENT;
            buf[indicator] = ' ';
        }
    }

    if (len == 10 && std::strncmp(buf, "END-OF-LIB", 10) == 0) {
        buf[0] = '*';
        return CM_COMMENT;
    }

    if (len - (indicator + 1) >= 3 && buf[textStart] == '@' && Has(DIAL_FSC)) return CM_COMMENT;

    // The first word.
    // The dialect tests come after the cheaper tests of the characters.
    auto dollarDialect = [this] { return Has(DIAL_MF) || Has(DIAL_MS); };
    int wordStart;
    if (len > indicator && buf[indicator] == '$' && dollarDialect()) {
        wordStart = indicator;
    } else {
        wordStart = textStart;
        while (wordStart < len && IsBlank(buf[wordStart])) ++wordStart;
    }
    // The word's first kMaxFirstWord characters are upper-cased as it is
    // scanned.
    char upper[kMaxFirstWord + 1];
    int wordEnd = wordStart;
    int wordLen = 0;
    for (; wordEnd < len && static_cast<unsigned char>(buf[wordEnd]) > ' '; ++wordEnd) {
        if (wordLen == kMaxFirstWord) continue;
        // DovCharToUpper's rule: only a-z change.
        const char c = buf[wordEnd];
        upper[wordLen++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    upper[wordLen] = '\0';
    const FirstWord word{upper, wordLen};

    if (wordLen > 0 && upper[0] == '$' && dollarDialect()) {
        // The directive moves left so that its '$' stands in the indicator
        // column.
        if (wordStart > indicator) {
            int shift = wordStart - indicator;
            std::memmove(buf + indicator, buf + wordStart, len - wordStart);
            std::memset(buf + len - shift, ' ', shift);
            wordEnd -= shift;
        }
        return DollarDirective(in, VString(upper, wordLen), wordEnd);
    }

    // Inside the skipped part of a $IF.
    if (ifDepth > 0 && ifStates[ifDepth - 1] != 3 && ifStates[ifDepth - 1] != 1) return CM_COMMENT;

    if (CommentEntryLine(in, upper, wordLen, wordStart, wordEnd) || DirectingLine(upper, wordLen)) return CM_COMMENT;

    if (progidComments && word.Is("PROGRAM-ID.")) {
        int i = wordEnd;
        while (i < len && IsBlank(buf[i])) ++i;
        while (i < len && IsNameChar(buf[i])) ++i;
        if (i < len) {
            buf[i] = '.';
            in->lineLen = len = i + 1;
            buf[len] = '\0';
        }
    }
    return 0;
}
