// File and process helpers: opening files, making directories, removing
// files, temporary names and running another program. With the environment
// variable DOV_DEBUG set they trace what they do on standard output ("@@"
// lines); with DOV_NO_RM set no file is removed.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "lbase/vstring.h"
#include "lbase/vstring_list.h"

// The open helpers' switches are distinct types, so that two of them cannot
// be passed in each other's place.
enum class DovFileMode : bool { Text = false, Binary = true };
enum class DovOpenTrace : bool { Off = false, On = true };
enum class DovWriteMode : bool { Truncate = false, Append = true };

// Opens `path` for reading. Returns 0, or 11 when the file cannot be opened
// (the stream's failbit is then set). With trace on and DOV_DEBUG set it
// prints "@@DovOpenInFile: file='...', bin=..., ret=...".
int DovOpenInFile(std::ifstream& in, const char* path, DovFileMode mode, DovOpenTrace trace);

// Opens `path` for writing after dropping every directory name that a ".."
// component follows, together with that component. Returns 0, or 10.
int DovOpenOutFile(std::ofstream& out, const VString& path, DovFileMode mode, DovWriteMode write);

// Called by the lexer after it has opened an input file; a place for
// bookkeeping that this program does not need.
void DovNoteOpenedFile(const char* path, int offset);

// Makes, with mode 0755, every directory on the way to the file that `path`
// names ('/' and '\\' both separate). The file itself is never made. Returns
// 0, or 1 with errno stored through `error` (when not null).
int DovMkDir(const char* path, int* error);

// True when the path starts with '/' or '\\' or has ':' as its second
// character; false for null.
bool DovIsAbsolutePath(const char* path);

// Runs `program` with `args` and waits for it; the child's exit status goes
// through `status`. Returns 0, or 13 with a message when the program could
// not be started (also when it ends with status 13 of its own).
int DovCallExec(const VString& program, char* status, const VStringList& args, VString& message);

// Whether DOV_DEBUG is set.
bool DovDebugEnabled();

// A fresh name for a temporary file in $TMPDIR (or /tmp), starting with
// `prefix`; with DOV_DEBUG set and `file` not empty, the base name of `file`
// without its extension is the prefix instead. The file is created empty so
// that the name stays ours; the empty string when no file can be made there.
VString DovTempFileName(const VString& prefix, const VString& file);

// Removes the file unless DOV_NO_RM is set. Always returns 0.
int DovRmFile(const VString& path);

// True when the path exists.
bool DovFileExists(const VString& path);

// What a path names (links followed), as the readers of sources tell files
// apart: only a regular file can be read again and from any place; a pipe
// can be read once, as it comes (its open may wait for a writer); anything
// else is never read as a source (a folder cannot be read, a device may
// never end).
enum class DovPathKind {
    Missing,  // nothing, or nothing that can be looked at: its open fails
    Regular,  // a regular file
    Pipe,     // a FIFO, or the pipe of a process substitution (/dev/fd/N)
    Other,    // a folder, a device, a socket
};
DovPathKind DovPathKindOf(const char* path);
// The file `path` names (links followed) as the file system tells files
// apart: its device and its number there. False when nothing can be looked
// at under that path.
struct DovFileIdentity {
    std::uintmax_t device = 0;
    std::uintmax_t number = 0;
    bool operator<(const DovFileIdentity& o) const {
        return device != o.device ? device < o.device : number < o.number;
    }
};
bool DovFileIdentityOf(const char* path, DovFileIdentity& identity);
inline bool DovIsRegularFile(const char* path) { return DovPathKindOf(path) == DovPathKind::Regular; }
// What tells a file's content changed: the file it is, its size and the
// time of its last change. False when nothing can be looked at under `path`.
struct DovFileVersion {
    DovFileIdentity file;
    std::uintmax_t size = 0;
    std::int64_t changedSec = 0;
    std::int64_t changedNsec = 0;
    bool operator==(const DovFileVersion& o) const {
        return file.device == o.file.device && file.number == o.file.number && size == o.size &&
               changedSec == o.changedSec && changedNsec == o.changedNsec;
    }
};
bool DovFileVersionOf(const char* path, DovFileVersion& version);

// Whether the status of the regular file at `path` gives it no size (0
// bytes): an empty file, or one of the files of /proc and /sys, whose size
// only reading tells (and some of which never end).
bool DovSizeUnknown(const char* path);
// The most a reader takes of a file whose size its status does not give.
constexpr std::uintmax_t kDovMaxUnsizedFile = std::uintmax_t{64} << 20;
// How a file whose size its status does not give reads to its end.
enum class DovUnsizedRead {
    Ended,       // it ended within the limit
    ReadsOn,     // it holds more than the limit (some never end)
    Waits,       // a read would wait for data that may never come
                 // (/proc/kmsg)
    Fails,       // it does not open, or its reading fails
};
// Reads the file at `path` up to `limit` bytes, never waiting for data.
// `text` (when not null) receives the bytes read: the whole file when it
// ended.
DovUnsizedRead DovReadUnsized(const char* path, std::uintmax_t limit, std::string* text);
// Reads the pipe at `path` once, as it comes (its open waits for a writer,
// and each read for data), to its end or past `limit` bytes (some pipes
// never end: <(yes)). `text` (when not null) receives the bytes read: the
// whole text when it ended.
DovUnsizedRead DovReadPipe(const char* path, std::uintmax_t limit, std::string* text);
// Whether the regular file at `path` holds more than `limit` bytes. A file
// whose size is unknown is read up to the limit to find out (DovReadUnsized);
// one that cannot be opened, or whose reading fails or would wait, is not
// larger.
bool DovFileLargerThan(const char* path, std::uintmax_t limit);
// The whole file at `path` into `text`, when it holds at most `limit`
// bytes: true. False when it holds more, cannot be opened, or its reading
// fails or would wait.
bool DovReadFileUpTo(const char* path, std::uintmax_t limit, std::string& text);

// How a reader of sources (the lexer's main source and copybooks, the
// readers by position, query files, stored transformations) may take the
// file at `path`, links followed: the one test of what can be a source.
enum class DovSourceAccess {
    Missing,  // nothing there, or nothing that can be looked at: its open fails
    Stream,   // a regular file with a size: read as a stream, again and from any place
    Text,     // a regular file whose size only reading tells (of /proc, or an
              // empty one): read whole already, its bytes in `text`
    Pipe,     // read once, as it comes: its open may wait for a writer, and
              // it may never end (its reader takes at most `limit` bytes)
    NoFile,   // a folder, a device, a socket: never read (a folder cannot be
              // read, a device may never end)
    TooLong,  // of Text: it reads on past `limit` (some never end)
    Waits,    // of Text: a read would wait for data that may never come
    Fails,    // of Text: it does not open, or its reading fails
};
// Looks at the file at `path` and, for a regular file whose status gives
// no size, reads it up to `limit` bytes without ever waiting (DovReadUnsized)
// into `text` (when not null). Nothing else is opened.
DovSourceAccess DovAccessSource(const char* path, std::uintmax_t limit, std::string* text);
