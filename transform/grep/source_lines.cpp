#include "transform/grep/source_lines.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include "lbase/message.h"
#include "lexer/line_ends.h"
#include "lexer/src_file.h"

namespace {

constexpr int kReadFailed = '5';
constexpr std::size_t kMaxLineLen = kDovMaxSrcLine;
constexpr std::size_t kWindow = std::size_t{1} << 16;

// Reads up to one window of `buf`, from where its reading stands, into
// `window`; the count read goes to `len`. A read that fails reads nothing
// and marks the file failed.
void ReadWindow(std::streambuf& buf, char* window, std::size_t& len, bool& failed) {
    std::streamsize got = 0;
    try {
        got = buf.sgetn(window, static_cast<std::streamsize>(kWindow));
    } catch (const std::exception&) {
        failed = true;
    }
    len = static_cast<std::size_t>(std::max<std::streamsize>(got, 0));
}

}  // namespace

bool WyrGrepSourceLines::File::Open() {
    if (!buf.open(DovSrcFileOpenName(index).CStr(), std::ios::in | std::ios::binary)) return false;
    src = &buf;
    Hold();
    return true;
}

bool WyrGrepSourceLines::File::Use() {
    if (src == &buf) {
        Hold();
    } else if (letGo && !failed) {
        // Where it stands does not count: every read seeks first.
        if (!Open()) {
            failed = true;
            return false;
        }
        letGo = false;
        window = std::make_unique_for_overwrite<char[]>(kWindow);
        window_len = 0;
    }
    return !failed;
}

void WyrGrepSourceLines::File::LetGo() {
    buf.close();
    src = nullptr;
    letGo = true;
    window.reset();
    window_len = 0;
}

WyrGrepSourceLines::File* WyrGrepSourceLines::FileOf(std::uint32_t index, VString& message) {
    // The file read, its lines numbered anew by a #LINE line: the line of a
    // position's number in it is another line.
    if (DovSourceRenumbered(index)) {
        message = DovSrcMovedMessage(index);
        return nullptr;
    }
    if (index < byIndex_.size() && byIndex_[index]) return byIndex_[index];

    auto file = std::make_unique<File>();
    file->index = index;
    if (!DovSrcReadable(index, file->kept, message)) return nullptr;
    if (file->kept) {
        file->keptBuf.Set(*file->kept);
        file->src = &file->keptBuf;
    } else if (!file->Open()) {
        message = DovSrcOpenFailedMessage(index);
        return nullptr;
    }
    // Line starts past what 32 bits hold are not noted: those lines read as
    // past the end.
    constexpr std::uint64_t kMaxStart = std::numeric_limits<std::uint32_t>::max();
    file->window = std::make_unique_for_overwrite<char[]>(kWindow);
    file->line_starts.push_back(0);
    auto note = [&file](std::uint64_t start) {
        if (start <= kMaxStart) file->line_starts.push_back(static_cast<std::uint32_t>(start));
    };
    // A line ends where the lexer ends it (DovLineEnds); a carriage return
    // that ends a window is decided by the byte after it.
    DovLineEndRule rule = DovLineEndRule::kCarriageReturn;
    bool crLast = false;
    for (;;) {
        ReadWindow(*file->src, file->window.get(), file->window_len, file->failed);
        if (file->window_len == 0) break;
        file->window_at = file->size;
        const char* const begin = file->window.get();
        const char* const end = begin + file->window_len;
        // The first window decides how the file ends its lines; its first
        // line starts after a byte-order mark, as the lexer reads it.
        if (file->size == 0) {
            rule = DovDecideLineEnds(begin, file->window_len).rule;
            if (file->window_len >= kDovByteOrderMarkLen && DovIsByteOrderMark(begin))
                file->line_starts[0] = kDovByteOrderMarkLen;
        }
        const char* p = begin;
        if (crLast) {
            crLast = false;
            if (const char* lineEnd = DovLineEndAfterCr(rule, static_cast<unsigned char>(*begin))) {
                if (lineEnd == kDovCrLf) ++p;
                note(file->size + static_cast<std::uint64_t>(p - begin));
            }
        }
        while (p < end) {
            const DovLineEndFound found = DovFindLineEnd(rule, p, end);
            if (found.crOpen) {
                crLast = true;
                break;
            }
            if (!found.lineEnd) break;
            p += found.textEnd + found.Size();
            note(file->size + static_cast<std::uint64_t>(p - begin));
        }
        file->size += file->window_len;
    }
    if (crLast) note(file->size);
    if (index >= byIndex_.size()) byIndex_.resize(std::size_t{index} + 1, nullptr);
    byIndex_[index] = file.get();
    files_.push_back(std::move(file));
    return files_.back().get();
}

const char* WyrGrepSourceLines::BytesAt(File& file, std::uint64_t at, std::size_t want, std::size_t& got) {
    if (at < file.window_at || at + want > file.window_at + file.window_len) {
        // The window moves to start at `at`: matches come mostly in source
        // order, so the lines after it are the ones asked for next.
        file.window_len = 0;
        file.window_at = at;
        if (file.failed || file.src->pubseekpos(static_cast<std::streamoff>(at), std::ios::in) ==
                               std::streampos(std::streamoff(-1)))
            return got = 0, file.window.get();
        ReadWindow(*file.src, file.window.get(), file.window_len, file.failed);
    }
    const std::size_t offset = static_cast<std::size_t>(at - file.window_at);
    got = std::min(want, file.window_len - offset);
    return file.window.get() + offset;
}

int WyrGrepSourceLines::GetLine(const DovTxtPosn& at, VString& line, VString& message) {
    File* file = FileOf(at.FileIndex(), message);
    if (!file) return kReadFailed;
    auto unreadable = [&] {
        message = DovSrcUnreadableMessage(at.FileIndex());
        return kReadFailed;
    };
    if (!file->Use()) return unreadable();
    // Line 0 stands before the first line: it is empty.
    if (at.Line() == 0) {
        line = VString();
        return 0;
    }
    if (at.Line() > file->line_starts.size()) {
        message = DovSrcPastEndMessage(DovTxtPosn(at.Line(), 0, at.FileIndex()));
        return kReadFailed;
    }
    // The line ends at the line feed before the next line, or with the file.
    std::uint64_t pos = file->line_starts[at.Line() - 1];
    const std::uint64_t stop = at.Line() < file->line_starts.size() ? file->line_starts[at.Line()] - 1 : file->size;
    // Most lines hold neither carriage returns nor Ctrl-Z (a line feed ends
    // the span): their first 80 characters are the line.
    std::size_t got = 0;
    const char* p = BytesAt(*file, pos, static_cast<std::size_t>(std::min<std::uint64_t>(stop - pos, kMaxLineLen)), got);
    if (file->failed) return unreadable();
    if (DovSrcSpanKeepsAll(p, got)) {
        line = VString(p, static_cast<int>(got));
        return 0;
    }
    // Otherwise the line is taken a window at a time, leaving those out; a
    // file that has become shorter ends the line where it ends now.
    char text[kMaxLineLen];
    std::size_t len = 0;
    while (pos < stop && len < kMaxLineLen) {
        p = BytesAt(*file, pos, static_cast<std::size_t>(std::min<std::uint64_t>(stop - pos, kWindow)), got);
        if (file->failed) return unreadable();
        if (got == 0) break;
        for (const char* q = p; q != p + got && len < kMaxLineLen; ++q)
            if (DovSrcLineKeeps(static_cast<unsigned char>(*q))) text[len++] = *q;
        pos += got;
    }
    line = VString(text, static_cast<int>(len));
    return 0;
}
