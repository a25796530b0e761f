// DovSrcFile: reads source text back after parsing. Given a source position
// it opens the file that the position's file index names and moves to that
// line and column, counting columns as the line reader does (a TAB advances
// to the next multiple of 8).
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <streambuf>
#include <string>

#include "lbase/fileutil.h"
#include "lbase/txtposn.h"
#include "lbase/vstring.h"
#include "lexer/line_ends.h"

// Trace flags of the source-file reader, shared with the pretty printer,
// which sets them at the start of each print: 0x20 positions and characters,
// 0x01 opening, closing and rewinding.
extern int DovSrcFileTraceFlags;

// What the readers of source lines share (this one and the grep's): the
// longest line they give, the characters a line keeps, the name they open
// for a file index and their two messages.
constexpr int kDovMaxSrcLine = 80;
// All but line feeds, carriage returns and Ctrl-Z.
inline bool DovSrcLineKeeps(int c) { return c != '\n' && c != '\r' && c != 26; }
// Whether every byte of `p[0..n)` is one a line keeps; a scan for each of
// the three, as lines seldom hold any.
inline bool DovSrcSpanKeepsAll(const char* p, std::size_t n) {
    return !std::memchr(p, '\n', n) && !std::memchr(p, '\r', n) && !std::memchr(p, 26, n);
}
// The UTF-8 byte-order mark that may stand in front of a file's first line:
// no text of the line.
inline constexpr char kDovByteOrderMark[] = "\xEF\xBB\xBF";
constexpr int kDovByteOrderMarkLen = 3;
inline bool DovIsByteOrderMark(const char* bytes) {
    return bytes[0] == kDovByteOrderMark[0] && bytes[1] == kDovByteOrderMark[1] && bytes[2] == kDovByteOrderMark[2];
}
// At the start of a file read through `buf` (seekable): true, and past it,
// when a byte-order mark stands there; otherwise false, and back at the
// start.
bool DovPassByteOrderMark(std::streambuf& buf);
// The file index's name in the source-file table; the empty name for an
// index the table does not hold (entry 0 is the placeholder name).
VString DovSrcFileOpenName(std::uint32_t index);
// "SrcPrintText: cannot open file '<name>'".
VString DovSrcOpenFailedMessage(std::uint32_t index);
// "EOF encountered while reading source file: <position>".
VString DovSrcPastEndMessage(const DovTxtPosn& target);
// "SrcPrintText: unreadable source file '<name>'": a file that is no regular
// file (a folder, a device, a pipe whose text was not kept), or one whose
// reading fails.
VString DovSrcUnreadableMessage(std::uint32_t index);

// The text of a source that can be read only once (the main source from a
// pipe): the lexer keeps what it reads of it, under the file index it
// opened it as, and the readers by position read that text in the file's
// place. A later reading of the same name replaces it.
void DovKeepSourceText(std::uint32_t index, std::string text);
// A pipe read as a main source: the file it is, as its reading left it
// (DovFileVersionOf: a pipe of that name made anew, or written again, is
// another; of one whose reading stopped at the limit only the file counts),
// and whether its reading stopped at the limit of sources whose
// size is unknown.
struct DovPipeRead {
    DovFileVersion file;
    bool cut = false;
};
// Keeps the text read of the pipe `pipe` under `index`, so that the same
// pipe, named again in the run under whatever name, reads that text again.
void DovKeepPipeText(std::uint32_t index, std::string text, const DovPipeRead& pipe);
// The text kept of the pipe at `path`, read earlier in the run (null for
// none), and in `cut` whether that reading stopped at the limit.
std::shared_ptr<const std::string> DovKeptPipeText(const char* path, bool& cut);
// Forgets the kept text of `index`, if there is one.
void DovForgetSourceText(std::uint32_t index);
// The kept text of `index`, or of the file named `path`; null for none.
std::shared_ptr<const std::string> DovKeptSourceText(std::uint32_t index);
std::shared_ptr<const std::string> DovKeptSourceText(const char* path);

// Positions that no longer say where their text stands: a #FILE or #LINE
// line moved the positions of the lines after it away from the file read
// (to another file's name, or to other line numbers). The lexer notes the
// file it read and the file the positions then name. The source-file reader
// refuses such a file (printed from source its text would be taken from
// the wrong place); the grep's source lines read the file the positions
// name, as the lines' author means, unless that is the file read itself
// with its lines numbered anew (a #LINE line that no #FILE line sent
// elsewhere): the line of that number in it is another line, and the grep
// refuses it too (DovSourceRenumbered). A new reading of a file as a main
// source forgets both notes.
void DovNoteMovedPositions(std::uint32_t index);
void DovForgetMovedPositions(std::uint32_t index);
bool DovPositionsMoved(std::uint32_t index);
void DovNoteRenumberedSource(std::uint32_t index);
bool DovSourceRenumbered(std::uint32_t index);
// "SrcPrintText: positions in '<name>' were moved by #FILE or #LINE lines".
VString DovSrcMovedMessage(std::uint32_t index);

// The file that file index `index` names as the lexer read it: a reader by
// position that finds another there (the file was written again after the
// parse) takes no text from it, as its lines are no longer those the
// positions name. A later reading replaces the note.
void DovNoteSourceRead(std::uint32_t index, const char* path);
// "SrcPrintText: source file '<name>' changed after it was read".
VString DovSrcChangedMessage(std::uint32_t index);

// How the readers by position get at the bytes of file index `index`: from
// its kept text (`kept` set), or from the file of its name when that is a
// regular file or nothing at all (its open then fails). A regular file
// whose size is unknown (an empty one, or one of /proc) is read whole and
// kept, unless it reads past kDovMaxUnsizedFile or its reading fails.
// False, with DovSrcChangedMessage in `message`, for a file that changed
// after the lexer read it (DovNoteSourceRead); false, with
// DovSrcUnreadableMessage in `message`, for a file too long or failing, and for
// anything else: such a file is never opened, as its open may wait for a
// writer and its reading may never end.
bool DovSrcReadable(std::uint32_t index, std::shared_ptr<const std::string>& kept, VString& message);

// The source files that the readers by position hold open: at most
// kDovMaxHeldSources at once, whatever the number of sources read. A reader
// that opens one more, or takes one up again, lets the one used longest ago
// close its file; that reader opens it again by name, where it stood, when
// it next reads it. A kept text is no open file and is never let go.
constexpr int kDovMaxHeldSources = 8;
class DovHeldSource {
public:
    DovHeldSource() = default;
    DovHeldSource(const DovHeldSource&) = delete;
    DovHeldSource& operator=(const DovHeldSource&) = delete;
    // The number of sources held open now.
    static int HeldCount();

protected:
    ~DovHeldSource() { Release(); }
    // Counts this one as holding its file open, used just now.
    void Hold();
    // This one holds no file open any more.
    void Release();
    // Closes the file, to open it again where it stood when next read;
    // called on the one used longest ago when one more is held.
    virtual void LetGo() = 0;
};

// Reads a text that stays in place (a kept source) as a file: the bytes
// in order, and seeks within them.
class DovTextReadBuf : public std::streambuf {
public:
    DovTextReadBuf() = default;
    explicit DovTextReadBuf(const std::string& text) { Set(text); }
    DovTextReadBuf(const DovTextReadBuf&) = delete;
    DovTextReadBuf& operator=(const DovTextReadBuf&) = delete;
    void Set(const std::string& text) {
        char* const p = const_cast<char*>(text.data());
        setg(p, p, p + text.size());
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
};

// What a source file has around its text, for text written back in its
// place: a byte-order mark in front, and the line end of lines written anew
// (DovLineEnds: that of its first line feed, or a carriage return alone in
// a file without one; a line feed for a file without either).
struct DovSrcLayout {
    bool byteOrderMark = false;
    const char* lineEnd = kDovLf;  // kDovLf, kDovCrLf or kDovCr
};
// The layout of the file at `path` (of its kept text, for one read only
// once); the defaults when it cannot be read or is no regular file.
DovSrcLayout DovSrcFileLayout(const char* path);

// Reads a source by position. The file is read through the stream's own
// buffer, or the source's kept text instead (DovKeepSourceText); only a
// regular file is opened, and a failed read ends the file (the reader never
// throws), after which the reader's messages call the file unreadable.
class DovSrcFile : public std::ifstream, private DovHeldSource {
public:
    DovSrcFile() = default;
    ~DovSrcFile() { Release(); }
    // Refused: builds a closed reader and reports a terminal message through
    // the library's message hook.
    DovSrcFile(const DovSrcFile&);
    DovSrcFile& operator=(const DovSrcFile&) = delete;

    // Whether a file (or a kept text) is open; closing lets go of either.
    // A file let go for others (DovHeldSource) still counts as open.
    bool is_open() const { return kept_ != nullptr || letGo_ || std::ifstream::is_open(); }
    void close();

    // Moves to `target`. 0 when the reader stands there, else '5' with the
    // reason in `message`. Reads forward within a file; an earlier position
    // rewinds it, another file index closes it and opens the other.
    int SetPosn(const DovTxtPosn& target, VString& message);

    // The next character (0..255), or -1 at the end of the file (and after
    // a failed read). A line end (DovLineEnds: a line feed, CR LF, or in
    // some files a carriage return alone) comes as one newline, whose text
    // LineEnd then gives; the position follows newlines and TABs. A
    // byte-order mark in front of the first line is skipped.
    int Getc();
    // The text of the line end that Getc gave last as a newline.
    const char* LineEnd() const { return lineEnd_; }

    // The source line at `position`'s line (at most 80 characters, without
    // line-end characters and Ctrl-Z) into `line`; 0, or SetPosn's result.
    // Sets the column of `position` to 0.
    int GetSrcLine(DovTxtPosn& position, VString& line, VString& message);

    // Position of the next character that Getc returns.
    DovTxtPosn posn;

private:
    // Opens the source of `index`: 0, or '5' with the reason in `message`.
    int Open(std::uint32_t index, VString& message);
    // At the start of the file: past a byte-order mark, if there is one.
    void SkipByteOrderMark();
    void LetGo() override;
    // Opens a file let go again, at the byte where it stood: its buffer, or
    // null (the file ended there) when that fails.
    std::streambuf* TakeUp();

    std::streambuf* src_ = nullptr;            // what Getc reads: the stream's buffer or keptBuf_
    std::shared_ptr<const std::string> kept_;  // the kept text read in the file's place
    DovTextReadBuf keptBuf_;
    bool failed_ = false;                      // a read failed: the file ended there
    bool letGo_ = false;                       // the file is closed until next read (LetGo)
    std::streamoff letGoAt_ = 0;               // the byte it stood at then
    DovLineEndRule rule_ = DovLineEndRule::kCarriageReturn;  // of the open file
    const char* lineEnd_ = kDovLf;
};
