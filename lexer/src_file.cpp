/*
 * Reads source text back by position once parsing is done. A run-wide store of kept texts (from
 * pipes, or from files whose size only reading tells) and notes of moved, renumbered or rewritten
 * files decide whether a file index may be read at all. DovSrcFile then reads either the kept
 * text, through DovTextReadBuf, or the file itself, and walks forward with Getc, counting lines
 * and TAB columns, until it reaches the target. Open files are capped by a most-recent-first list
 * in DovHeldSource: holding one more makes the oldest LetGo, which closes its file and remembers
 * its byte offset, and TakeUp reopens and seeks there on the next read.
 */
#include "lexer/src_file.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <vector>

#include "lbase/fileutil.h"
#include "lbase/message.h"

int DovSrcFileTraceFlags = 0;

namespace {

// The failure code of Open, SetPosn and GetSrcLine is this character constant, whose int value
// callers compare; 0 means success.
constexpr int kSetPosnFailed = '5';

}  // namespace

VString DovSrcFileOpenName(std::uint32_t index) {
    DovNameTable& names = DovSrcFileNames();
    // An index past the table gives the empty name, so the messages below then show ''.
    if (index < static_cast<std::uint32_t>(names.Count())) return names.At(static_cast<int>(index)).name;
    return VString();
}

VString DovSrcOpenFailedMessage(std::uint32_t index) {
    return DovFormat("SrcPrintText: cannot open file '%s'", DovSrcFileOpenName(index).CStr());
}

VString DovSrcPastEndMessage(const DovTxtPosn& target) {
    return DovFormat("EOF encountered while reading source file: %s", DovTxtPosnStr(target).CStr());
}

VString DovSrcUnreadableMessage(std::uint32_t index) {
    return DovFormat("SrcPrintText: unreadable source file '%s'", DovSrcFileOpenName(index).CStr());
}

namespace {

// The kept texts: a few at most (one for each source read from a pipe).
struct KeptSource {
    std::uint32_t index;
    // Shared, so a reader that took the text (DovSrcFile::kept_) keeps it alive after
    // DovForgetSourceText erases the entry.
    std::shared_ptr<const std::string> text;
    bool pipe = false;  // `read` tells the pipe
    DovPipeRead read;
};
// A function-local static, built on first use, so it exists before any caller from another file's
// static setup reaches it.
std::vector<KeptSource>& KeptSources() {
    static std::vector<KeptSource> kept;
    return kept;
}

}  // namespace

void DovKeepSourceText(std::uint32_t index, std::string text) {
    // Forgetting first keeps at most one entry per index; the lookups return the first match, so a
    // second entry would be hidden behind the old one.
    DovForgetSourceText(index);
    KeptSources().push_back({index, std::make_shared<const std::string>(std::move(text)), false, {}});
}

void DovKeepPipeText(std::uint32_t index, std::string text, const DovPipeRead& pipe) {
    DovForgetSourceText(index);
    KeptSources().push_back({index, std::make_shared<const std::string>(std::move(text)), true, pipe});
}

std::shared_ptr<const std::string> DovKeptPipeText(const char* path, bool& cut) {
    DovFileVersion file;
    // `cut` is written only on a match, so the caller must set it beforehand; a path whose version
    // cannot be taken matches nothing.
    if (!DovFileVersionOf(path, file)) return nullptr;
    for (const KeptSource& k : KeptSources())
        // A reading that stopped at the limit left a writer that may write
        // on until the pipe is closed: that pipe is told by the file alone.
        if (k.pipe && (k.read.cut ? k.read.file.file.device == file.file.device &&
                                        k.read.file.file.number == file.file.number
                                  : k.read.file == file)) {
            cut = k.read.cut;
            return k.text;
        }
    return nullptr;
}

// Erasing the first match is enough, as the two keep functions never leave two entries for one
// index.
void DovForgetSourceText(std::uint32_t index) {
    std::vector<KeptSource>& kept = KeptSources();
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->index == index) {
            kept.erase(it);
            return;
        }
}

std::shared_ptr<const std::string> DovKeptSourceText(std::uint32_t index) {
    for (const KeptSource& k : KeptSources())
        if (k.index == index) return k.text;
    return nullptr;
}

std::shared_ptr<const std::string> DovKeptSourceText(const char* path) {
    for (const KeptSource& k : KeptSources())
        if (DovSrcFileOpenName(k.index) == path) return k.text;
    return nullptr;
}

namespace {

std::vector<std::uint32_t>& MovedPositions() {
    static std::vector<std::uint32_t> moved;
    return moved;
}

std::vector<std::uint32_t>& RenumberedSources() {
    static std::vector<std::uint32_t> renumbered;
    return renumbered;
}

// A linear search: the notes hold one entry per noted index, kept unique by the two note
// functions.
bool Holds(const std::vector<std::uint32_t>& indexes, std::uint32_t index) {
    return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
}

}  // namespace

void DovNoteMovedPositions(std::uint32_t index) {
    if (!DovPositionsMoved(index)) MovedPositions().push_back(index);
}

void DovForgetMovedPositions(std::uint32_t index) {
    for (std::vector<std::uint32_t>* notes : {&MovedPositions(), &RenumberedSources()})
        notes->erase(std::remove(notes->begin(), notes->end(), index), notes->end());
}

bool DovPositionsMoved(std::uint32_t index) { return Holds(MovedPositions(), index); }

void DovNoteRenumberedSource(std::uint32_t index) {
    if (!DovSourceRenumbered(index)) RenumberedSources().push_back(index);
}

bool DovSourceRenumbered(std::uint32_t index) { return Holds(RenumberedSources(), index); }

VString DovSrcMovedMessage(std::uint32_t index) {
    return DovFormat("SrcPrintText: positions in '%s' were moved by #FILE or #LINE lines",
                     DovSrcFileOpenName(index).CStr());
}

namespace {

// The files as the lexer read them, by file index (a file not read is
// noted as such).
struct ReadSource {
    bool read = false;
    DovFileVersion version;
};
std::vector<ReadSource>& ReadSources() {
    static std::vector<ReadSource> read;
    return read;
}

// Whether the file the lexer read as `index` is no longer the one of its
// name; a file that is gone is not (its open tells).
bool ChangedSinceRead(std::uint32_t index) {
    const std::vector<ReadSource>& read = ReadSources();
    // An index never noted, or whose version could not be taken when noted, counts as unchanged.
    if (index >= read.size() || !read[index].read) return false;
    DovFileVersion now;
    // A file whose version cannot be taken now is reported as unchanged, so the open that follows
    // reports it instead.
    return DovFileVersionOf(DovSrcFileOpenName(index).CStr(), now) && !(now == read[index].version);
}

}  // namespace

void DovNoteSourceRead(std::uint32_t index, const char* path) {
    std::vector<ReadSource>& read = ReadSources();
    // Grown on demand: noting index 5 in an empty table makes six entries, with 0 to 4 left
    // unread. The size_t widening keeps the +1 from wrapping an index at the 32-bit limit.
    if (index >= read.size()) read.resize(std::size_t{index} + 1);
    // `read` is false when the version cannot be taken, which turns the change check off for this
    // index.
    read[index].read = DovFileVersionOf(path, read[index].version);
}

VString DovSrcChangedMessage(std::uint32_t index) {
    return DovFormat("SrcPrintText: source file '%s' changed after it was read", DovSrcFileOpenName(index).CStr());
}

bool DovSrcReadable(std::uint32_t index, std::shared_ptr<const std::string>& kept, VString& message) {
    kept = DovKeptSourceText(index);
    // A kept text wins over the change check: it no longer depends on the file on disk.
    if (kept) return true;
    if (ChangedSinceRead(index)) {
        message = DovSrcChangedMessage(index);
        return false;
    }
    // A file whose size only reading tells (the files of /proc) is read
    // once, up to a limit, and kept: some of them never end, and the
    // readers would read them again and again.
    std::string text;
    switch (DovAccessSource(DovSrcFileOpenName(index).CStr(), kDovMaxUnsizedFile, &text)) {
        case DovSourceAccess::Missing:
        // Kept stays null here, so the caller opens the file by name; a missing file then fails at
        // that open.
        case DovSourceAccess::Stream: return true;
        case DovSourceAccess::Text:
            DovKeepSourceText(index, std::move(text));
            // Fetched again from the store, as `text` was moved into it.
            kept = DovKeptSourceText(index);
            return true;
        default: message = DovSrcUnreadableMessage(index); return false;
    }
}

DovTextReadBuf::pos_type DovTextReadBuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                 std::ios_base::openmode which) {
    // Positions are offsets from the text's first byte. With size 10 and the read point at 4,
    // seekoff(3, cur) gives 7; seekoff(-1, beg) or an output-mode seek gives -1 and leaves the
    // read point as it was; seeking to 10 stands at the end.
    const off_type size = egptr() - eback();
    const off_type from = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : size;
    const off_type to = from + off;
    if (!(which & std::ios_base::in) || to < 0 || to > size) return pos_type(off_type(-1));
    setg(eback(), eback() + to, egptr());
    return pos_type(to);
}

DovTextReadBuf::pos_type DovTextReadBuf::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

bool DovPassByteOrderMark(std::streambuf& buf) {
    char head[kDovByteOrderMarkLen];
    // Fewer than three bytes, or three that are not the mark, seek back to 0, so the caller must
    // start at the file's first byte.
    if (buf.sgetn(head, kDovByteOrderMarkLen) == kDovByteOrderMarkLen && DovIsByteOrderMark(head)) return true;
    buf.pubseekpos(0, std::ios::in);
    return false;
}

DovSrcLayout DovSrcFileLayout(const char* path) {
    DovSrcLayout layout;
    std::ifstream in;
    // `keptBuf` and `in` live for the whole function, so `buf` stays valid whichever of them it
    // points at.
    DovTextReadBuf keptBuf;
    std::streambuf* buf = &keptBuf;
    const std::shared_ptr<const std::string> kept = DovKeptSourceText(path);
    if (kept) {
        keptBuf.Set(*kept);
    } else {
        if (!DovIsRegularFile(path)) return layout;
        in.open(path, std::ios::in | std::ios::binary);
        if (!in) return layout;
        buf = in.rdbuf();
    }
    try {
        layout.lineEnd = DovProbeLineEnds(*buf).lineEnd;
        layout.byteOrderMark = DovPassByteOrderMark(*buf);
    } catch (const std::exception&) {
        // A read that throws gives the plain defaults, not a half-probed layout.
        return DovSrcLayout{};  // a file whose reading fails
    }
    return layout;
}

namespace {

// The sources held open, the one used last first.
DovHeldSource* g_held[kDovMaxHeldSources];
int g_heldCount = 0;

}  // namespace

int DovHeldSource::HeldCount() { return g_heldCount; }

void DovHeldSource::Hold() {
    // Already first: nothing to reorder, and no file let go.
    if (g_heldCount > 0 && g_held[0] == this) return;
    int i = 0;
    while (i < g_heldCount && g_held[i] != this) ++i;
    if (i == g_heldCount) {
        if (g_heldCount == kDovMaxHeldSources) {
            // Out of the list before it closes its file.
            DovHeldSource* oldest = g_held[--g_heldCount];
            oldest->LetGo();
        }
        i = g_heldCount++;
    }
    // Shifts entries [0, i) one place right to free the front. Holding C in A B C: i = 2, A and B
    // move to 1 and 2, giving C A B.
    std::move_backward(g_held, g_held + i, g_held + i + 1);
    g_held[0] = this;
}

void DovHeldSource::Release() {
    for (int i = 0; i < g_heldCount; ++i)
        if (g_held[i] == this) {
            // Shifts later entries left, so the most-recent-first order survives.
            std::move(g_held + i + 1, g_held + g_heldCount, g_held + i);
            --g_heldCount;
            return;
        }
}

DovSrcFile::DovSrcFile(const DovSrcFile&) : std::basic_ios<char>(), std::ifstream(), DovHeldSource() {
    DovMessageHook(MSG_TERMINAL, DovNullPosn, "DovSrcFile(const DovSrcFile &) must not be called");
}

void DovSrcFile::close() {
    // Out of the list first, so Hold never lets go of a reader whose file is closed; every state
    // field is reset so that the next SetPosn goes through Open.
    Release();
    src_ = nullptr;
    kept_.reset();
    failed_ = false;
    letGo_ = false;
    if (std::ifstream::is_open()) std::ifstream::close();
}

void DovSrcFile::LetGo() {
    // Only a real open file is let go; a kept text is never held.
    if (!std::ifstream::is_open()) return;
    // The current byte offset, read before the close, is where TakeUp seeks back to.
    const std::streamoff at = src_ ? std::streamoff(src_->pubseekoff(0, std::ios::cur, std::ios::in)) : 0;
    std::ifstream::close();
    src_ = nullptr;
    letGo_ = true;
    letGoAt_ = at;
    // A file that does not tell where it stands cannot go on there.
    if (at < 0) failed_ = true;
}

std::streambuf* DovSrcFile::TakeUp() {
    // Reopened by the name of the file index `posn` stands in, not by the index it first opened.
    std::ifstream::open(DovSrcFileOpenName(posn.FileIndex()).CStr(), std::ios::in | std::ios::binary);
    // A seek that lands short means the file is now shorter than the offset it was let go at.
    if (!std::ifstream::is_open() ||
        rdbuf()->pubseekpos(letGoAt_, std::ios::in) != std::streampos(letGoAt_)) {
        // Removed or shortened since: the file ends where it was let go.
        if (std::ifstream::is_open()) std::ifstream::close();
        failed_ = true;
        return nullptr;
    }
    letGo_ = false;
    src_ = rdbuf();
    // Taking a file up counts as a use, and may make another reader let go of its file.
    Hold();
    return src_;
}

int DovSrcFile::Open(std::uint32_t index, VString& message) {
    // Checked before any access, so a file whose positions name other text is never opened.
    if (DovPositionsMoved(index)) {
        message = DovSrcMovedMessage(index);
        return kSetPosnFailed;
    }
    std::shared_ptr<const std::string> kept;
    if (!DovSrcReadable(index, kept, message)) return kSetPosnFailed;
    if (kept) {
        kept_ = std::move(kept);
        keptBuf_.Set(*kept_);
        src_ = &keptBuf_;
    } else {
        std::ifstream::open(DovSrcFileOpenName(index).CStr(), std::ios::in | std::ios::binary);
        if (!std::ifstream::is_open()) {
            message = DovSrcOpenFailedMessage(index);
            return kSetPosnFailed;
        }
        src_ = rdbuf();
        Hold();
    }
    posn = DovTxtPosn(1, 0, index);
    failed_ = false;
    try {
        rule_ = DovProbeLineEnds(*src_).rule;
        SkipByteOrderMark();
    } catch (const std::exception&) {
        // Open still returns 0; SetPosn's check of failed_ reports the file as unreadable.
        failed_ = true;
    }
    return 0;
}

int DovSrcFile::SetPosn(const DovTxtPosn& target, VString& message) {
    if (DovSrcFileTraceFlags & 0x20) std::cout << "$SetPosn: " << target << std::endl;

    if (is_open() && posn.FileIndex() != target.FileIndex()) {
        if (DovSrcFileTraceFlags & 0x01)
            std::cout << "$SetPosn: CLOSE FILE " << DovSrcFileOpenName(posn.FileIndex()) << std::endl;
        close();
    }
    if (letGo_) {
        // Opened anew below when it cannot be taken up where it stood.
        if (!failed_ && !TakeUp()) close();
    } else if (src_ != &keptBuf_ && std::ifstream::is_open()) {
        // Reading a held file refreshes its place at the front of the list.
        Hold();
    }
    if (!is_open()) {
        if (DovSrcFileTraceFlags & 0x01)
            std::cout << "$SetPosn: OPEN FILE " << DovSrcFileOpenName(target.FileIndex()) << std::endl;
        clear();
        if (int rc = Open(target.FileIndex(), message)) return rc;
    }
    // A file whose reading failed is not read again.
    if (failed_) {
        message = DovSrcUnreadableMessage(target.FileIndex());
        return kSetPosnFailed;
    }

    // Lines can only be found by reading, so going back means rewinding: from 40:0 to a target of
    // 12:5, the reader returns to 1:0 and reads 11 newlines and 5 characters.
    if (DovTxtPosnCompare(posn, target) > 0) {
        if (DovSrcFileTraceFlags & 0x01) std::cout << std::endl << "$$$SetPosn: RESET $$$" << std::endl;
        posn = DovTxtPosn(1, 0, target.FileIndex());
        clear();
        try {
            src_->pubseekpos(0, std::ios::in);
            SkipByteOrderMark();
        } catch (const std::exception&) {
            failed_ = true;
        }
    }

    // A target column inside a TAB's span ends the walk just past the TAB, at the next multiple of
    // 8, and still returns 0.
    while (DovTxtPosnCompare(posn, target) < 0) {
        if (Getc() < 0) {
            // failed_ tells a failed read from a file that ended before the target.
            message = failed_ ? DovSrcUnreadableMessage(target.FileIndex()) : DovSrcPastEndMessage(target);
            return kSetPosnFailed;
        }
    }
    return 0;
}

// The lexer reads the first line from after a UTF-8 byte-order mark, and
// so do the positions.
void DovSrcFile::SkipByteOrderMark() { DovPassByteOrderMark(*src_); }

int DovSrcFile::Getc() {
    int c = std::char_traits<char>::eof();
    std::streambuf* buf = failed_ ? nullptr : src_;
    // A reader that was let go reopens here, where it stood.
    if (!buf && letGo_ && !failed_) buf = TakeUp();
    if (buf) {
        try {
            c = buf->sbumpc();
            if (c == '\r') {
                // A line end as the lexer reads it.
                const int next = buf->sgetc();
                // DovLineEndAfterCr decides from the file's rule and the next byte; a carriage
                // return it does not count as a line end comes back as '\r' and takes a column.
                if (const char* end = DovLineEndAfterCr(rule_, next == std::char_traits<char>::eof() ? -1 : next)) {
                    // A CR LF is consumed whole, so the line feed is not read again as a second
                    // newline.
                    if (end == kDovCrLf) buf->sbumpc();
                    lineEnd_ = end;
                    c = '\n';
                }
            } else if (c == '\n') {
                lineEnd_ = kDovLf;
            }
        } catch (const std::exception&) {
            // A read that fails (EIO) ends the file.
            failed_ = true;
            c = std::char_traits<char>::eof();
        }
    }
    if (c == std::char_traits<char>::eof()) {
        // The end of the file leaves the position unchanged.
        c = -1;
    } else if (c == '\n') {
        posn.SetLine(posn.Line() + 1);
        posn.SetColumn(0);
    } else if (c == '\t') {
        // Column 3 becomes (0 + 1) * 8 = 8; column 8 becomes 16.
        posn.SetColumn((posn.Column() / 8 + 1) * 8);
    } else {
        posn.SetColumn(posn.Column() + 1);
    }
    if (DovSrcFileTraceFlags & 0x20) {
        std::cout << "-G '";
        if (c >= 0) std::cout << static_cast<char>(c);
        std::cout << "' p_aft:" << posn << std::endl;
    }
    return c;
}

int DovSrcFile::GetSrcLine(DovTxtPosn& position, VString& line, VString& message) {
    position.SetColumn(0);
    int rc = SetPosn(position, message);
    if (rc != 0) return rc;

    char text[kDovMaxSrcLine];
    int len = 0;
    // The loop ends once Getc passes the line's newline, which moves posn to the next line.
    while (posn.Line() == position.Line()) {
        int c = Getc();
        // The limit is checked after Getc, so on a longer line the 81st character is read and
        // dropped.
        if (c < 0 || len == kDovMaxSrcLine) break;
        if (!DovSrcLineKeeps(c)) continue;
        text[len++] = static_cast<char>(c);
    }
    // A read that fails partway reports the file, even when part of the line was gathered.
    if (failed_) {
        message = DovSrcUnreadableMessage(position.FileIndex());
        return kSetPosnFailed;
    }
    line = VString(text, len);
    return 0;
}
