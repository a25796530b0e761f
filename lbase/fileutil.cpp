/*
 * Wraps POSIX calls for the rest of the program: stat-based tests of what a path names, bounded
 * reads of files whose status gives no size, opening fstreams, making directories, running another
 * program with fork and exec, and making temporary file names. ReadUpTo is the one read loop:
 * DovReadUnsized runs it without waiting, DovReadPipe runs it waiting. DovFileLargerThan,
 * DovReadFileUpTo and DovAccessSource trust a positive stat size and read only when the size is 0.
 * DOV_DEBUG is read again on each call, so tracing needs no setup and no order of calls.
 */
#include "lbase/fileutil.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <exception>
#include <fstream>
#include <memory>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "lbase/strutil.h"

namespace {

// Return codes of the open and exec helpers. 13 is also the exit code of a child whose exec
// failed, and that is how the parent tells a program that never started.
constexpr int kCannotOpenOut = 10;
constexpr int kCannotOpenIn = 11;
constexpr int kCannotRun = 13;

bool IsDirectory(const char* path) {
    struct stat st;
    // A null or empty path is not a directory, and stat is not called for it.
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Where temporary files go: $TMPDIR when it names a directory, else the C
// library's default.
std::string TempDir() {
    const char* env = std::getenv("TMPDIR");
    // Example: with TMPDIR unset or naming no directory, P_tmpdir is used if it is a directory,
    // otherwise "/tmp".
    std::string dir = IsDirectory(env) ? env : IsDirectory(P_tmpdir) ? P_tmpdir : "/tmp";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Trailing slashes are stripped first, so "/tmp//" becomes "/tmp". A bare "/" becomes empty,
    // so the caller's added "/" gives "/name" rather than "//name".
    if (dir == "/") dir.clear();
    return dir;
}

// A descriptor closed when it goes out of scope.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) close(fd);
    }
};

// What `path` names, its status into `st`.
DovPathKind KindOf(const char* path, struct stat& st) {
    // An empty path is Missing without a stat call. `st` is filled only when stat succeeds, so
    // callers read it only for Regular.
    if (!path || !*path || stat(path, &st) != 0) return DovPathKind::Missing;
    if (S_ISREG(st.st_mode)) return DovPathKind::Regular;
    if (S_ISFIFO(st.st_mode)) return DovPathKind::Pipe;
    return DovPathKind::Other;
}

}  // namespace

bool DovSizeUnknown(const char* path) {
    struct stat st;
    // Only a regular file reporting exactly 0 bytes counts. A missing path or a pipe gives false.
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

namespace {

// Reads the file at `path` up to `limit` bytes into `text` (when not null);
// with `wait` false no read ever waits for data.
DovUnsizedRead ReadUpTo(const char* path, std::uintmax_t limit, std::string* text, bool wait) {
    if (text) text->clear();
    if (!path) return DovUnsizedRead::Fails;
    // O_CLOEXEC keeps the descriptor out of a program started by exec. O_NONBLOCK is set only when
    // `wait` is false, and it also stops the open itself from waiting.
    const FdCloser file{open(path, O_RDONLY | O_CLOEXEC | (wait ? 0 : O_NONBLOCK))};
    if (file.fd < 0) return DovUnsizedRead::Fails;
    constexpr std::size_t kChunk = 1 << 16;
    // The buffer is left uninitialised, because read fills it before any byte is used.
    std::unique_ptr<char[]> chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    std::uintmax_t total = 0;
    for (;;) {
        const ssize_t got = read(file.fd, chunk.get(), kChunk);
        if (got < 0 && errno == EINTR) continue;
        // EAGAIN arises only without `wait`, when no data is there yet.
        if (got < 0) return errno == EAGAIN ? DovUnsizedRead::Waits : DovUnsizedRead::Fails;
        if (got == 0) return DovUnsizedRead::Ended;
        total += static_cast<std::uintmax_t>(got);
        // The limit is checked before appending, so ReadsOn leaves `text` holding only the earlier
        // chunks. Example: limit 100000 with two 65536-byte chunks gives total 131072, so it
        // returns ReadsOn with 65536 bytes kept. A file of exactly `limit` bytes reads on to the 0
        // and ends.
        if (total > limit) return DovUnsizedRead::ReadsOn;
        if (text) text->append(chunk.get(), static_cast<std::size_t>(got));
    }
}

}  // namespace

DovUnsizedRead DovReadUnsized(const char* path, std::uintmax_t limit, std::string* text) {
    // Opened so that a read never waits: a file of /proc that hands out
    // data only as it comes (/proc/kmsg) would otherwise hold the reader
    // for ever.
    return ReadUpTo(path, limit, text, false);
}

DovUnsizedRead DovReadPipe(const char* path, std::uintmax_t limit, std::string* text) {
    // Here the open blocks until a writer appears, and each read blocks until data comes.
    return ReadUpTo(path, limit, text, true);
}

bool DovFileLargerThan(const char* path, std::uintmax_t limit) {
    struct stat st;
    if (!path || stat(path, &st) != 0) return false;
    // A positive stat size decides at once, with no read.
    if (st.st_size > 0) return static_cast<std::uintmax_t>(st.st_size) > limit;
    // Waits and Fails count as not larger.
    return DovReadUnsized(path, limit, nullptr) == DovUnsizedRead::ReadsOn;
}

bool DovReadFileUpTo(const char* path, std::uintmax_t limit, std::string& text) {
    // Only Ended is true. On ReadsOn `text` still holds the partial bytes read.
    return DovReadUnsized(path, limit, &text) == DovUnsizedRead::Ended;
}

DovSourceAccess DovAccessSource(const char* path, std::uintmax_t limit, std::string* text) {
    // Cleared so that Missing, Pipe, NoFile and Stream give back an empty `text`.
    if (text) text->clear();
    struct stat st;
    switch (KindOf(path, st)) {
        case DovPathKind::Missing: return DovSourceAccess::Missing;
        case DovPathKind::Pipe: return DovSourceAccess::Pipe;
        case DovPathKind::Other: return DovSourceAccess::NoFile;
        case DovPathKind::Regular: break;
    }
    // A sized regular file is never opened here.
    if (st.st_size > 0) return DovSourceAccess::Stream;
    switch (DovReadUnsized(path, limit, text)) {
        case DovUnsizedRead::Ended: return DovSourceAccess::Text;
        case DovUnsizedRead::ReadsOn: return DovSourceAccess::TooLong;
        case DovUnsizedRead::Waits: return DovSourceAccess::Waits;
        case DovUnsizedRead::Fails: break;
    }
    return DovSourceAccess::Fails;
}

bool DovDebugEnabled() { return std::getenv("DOV_DEBUG") != nullptr; }

int DovOpenInFile(std::ifstream& in, const char* path, DovFileMode mode, DovOpenTrace trace) {
    bool binary = mode == DovFileMode::Binary;
    if (in.is_open()) in.close();
    // The stream is closed and its flags cleared, so a stream reused after an earlier open or
    // failure starts fresh.
    in.clear();
    if (path) {
        in.open(path, binary ? std::ios::in | std::ios::binary : std::ios::in);
    } else {
        // A null path sets failbit, so the result is 11.
        in.setstate(std::ios::failbit);
    }
    int rc = in.good() && in.is_open() ? 0 : kCannotOpenIn;
    if (trace == DovOpenTrace::On && DovDebugEnabled()) {
        std::cout << "@@DovOpenInFile: file='" << (path ? path : "") << "', bin=" << int(binary)
                  << ", ret=" << rc << std::endl;
    }
    return rc;
}

int DovOpenOutFile(std::ofstream& out, const VString& path, DovFileMode mode, DovWriteMode write) {
    bool binary = mode == DovFileMode::Binary;
    // The normalised path is opened; the trace shows both it and the given path.
    VString norm = DovRemoveDotDot(path);
    if (out.is_open()) out.close();
    out.clear();
    std::ios::openmode how = std::ios::out | (write == DovWriteMode::Append ? std::ios::app : std::ios::trunc);
    if (binary) how |= std::ios::binary;
    out.open(norm.CStr(), how);
    int rc = out.good() && out.is_open() ? 0 : kCannotOpenOut;
    if (DovDebugEnabled()) {
        std::cout << "@@DovOpenOutFile: file='" << path << "' norm='" << norm << "', bin=" << int(binary)
                  << ", ret=" << rc << std::endl;
    }
    return rc;
}

// Does nothing.
void DovNoteOpenedFile(const char*, int) {}

int DovMkDir(const char* path, int* error) {
    if (!path) return 0;
    std::string prefix;
    // The path is walked character by character. At each separator the prefix so far is made, so
    // the last component is never made. Example: "out\a/f.txt" makes "out", then "out/a"; a
    // backslash is stored as '/'.
    for (const char* p = path; *p; ++p) {
        if (*p != '/' && *p != '\\') {
            prefix += *p;
            continue;
        }
        // The empty prefix before a leading '/' and a bare "." are skipped, so "/x/f" makes "/x"
        // and "./x/f" makes "./x".
        if (!prefix.empty() && prefix != ".") {
            if (mkdir(prefix.c_str(), 0755) == 0) {
                if (DovDebugEnabled()) std::cout << "@@DovMkDir: dir='" << prefix << "', ret=0" << std::endl;
            } else if (errno != EEXIST && errno != EACCES) {
                // A refused permission is passed over: a directory further
                // down may still be ours to make, and the open will tell.
                if (error) *error = errno;
                return 1;
            }
        }
        prefix += '/';
    }
    return 0;
}

bool DovIsAbsolutePath(const char* path) {
    if (!path || !*path) return false;
    // path[1] may be read because path[0] is not the terminator. A second-character ':' catches
    // drive forms such as "C:".
    return path[0] == '/' || path[0] == '\\' || path[1] == ':';
}

int DovCallExec(const VString& program, char* status, const VStringList& args, VString& message) {
    std::vector<const char*> argv;
    argv.push_back(program.CStr());
    for (auto* n = args.head; n; n = n->next) argv.push_back(n->value.CStr());
    // argv holds the program as argv[0], then the args, then a null terminator. It points into
    // strings that outlive the call.
    argv.push_back(nullptr);
    if (DovDebugEnabled()) {
        std::cout << "@@DovCallExec: '" << program << "', args:" << std::endl;
        for (auto* n = args.head; n; n = n->next) std::cout << "  '" << n->value << "'" << std::endl;
    }

    // Nothing buffered may be written twice, once by each process.
    std::cout.flush();
    // Flushes every C stdio output stream as well as std::cout.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        message = DovFormat("DovCallExec: could not fork '%s'", program.CStr());
        return kCannotRun;
    }
    if (pid == 0) {
        char* const* vec = const_cast<char* const*>(argv.data());
        const char* p = program.CStr();
        // Names starting with '.' or '/' are run as paths; any other name is searched for in PATH.
        if (p[0] == '.' || p[0] == '/') {
            execv(program.CStr(), vec);
        } else {
            execvp(program.CStr(), vec);
        }
        // Reached only when exec failed.
        VString why = DovFormat("DovCallExec: cannot exec '%s': %s", program.CStr(), std::strerror(errno));
        std::printf("\n%s\n", why.CStr());
        std::fflush(stdout);
        // _exit: the parent's exit routines and buffers are not the child's.
        _exit(kCannotRun);
    }

    int wstatus = 0;
    pid_t got;
    // Retried when a signal interrupts the wait.
    while ((got = waitpid(pid, &wstatus, 0)) < 0 && errno == EINTR) {
    }
    if (got < 0) {
        message = DovFormat("DovCallExec: error while waiting for '%s'", program.CStr());
        return kCannotRun;
    }
    // A program killed by a signal reports 128 + the signal, as a shell does.
    int code = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    if (status) *status = static_cast<char>(code);
    // A program that itself exits with 13 is reported as not started.
    if (code == kCannotRun) {
        message = DovFormat("DovCallExec: cannot exec '%s', probably because executable was not found",
                            program.CStr());
        return kCannotRun;
    }
    return 0;
}

VString DovTempFileName(const VString& prefix, const VString& file) {
    // Under DOV_DEBUG the temp name carries the input's base name, so the temp file can be traced
    // to it.
    VString stem = DovDebugEnabled() && !file.IsEmpty() ? DovBaseName(file, false) : prefix;
    std::string name = TempDir() + "/";
    // Separators become '_', so the file stays inside TempDir. Example: "a/b" gives "a_b".
    for (const char* p = stem.CStr(); *p; ++p) name += (*p == '/' || *p == '\\') ? '_' : *p;
    name += "XXXXXX";
    // mkstemp makes the file with O_EXCL, so nobody else can take the name
    // between our choosing it and the caller's opening it.
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) return VString();
    // The descriptor is closed, but the empty file stays for the caller to open by name.
    close(fd);
    return VString(buf.data());
}

int DovRmFile(const VString& path) {
    if (std::getenv("DOV_NO_RM")) return 0;
    // The unlink result is only traced; a failure still returns 0.
    int rc = unlink(path.CStr());
    if (DovDebugEnabled()) std::cout << "@@DovRmFile: file='" << path << "', ret=" << rc << std::endl;
    return 0;
}

bool DovFileExists(const VString& path) {
    struct stat st;
    return stat(path.CStr(), &st) == 0;
}

bool DovFileIdentityOf(const char* path, DovFileIdentity& identity) {
    struct stat st;
    if (!path || !*path || stat(path, &st) != 0) return false;
    identity.device = static_cast<std::uintmax_t>(st.st_dev);
    // The device and inode number together tell files apart, and operator< orders them device
    // first.
    identity.number = static_cast<std::uintmax_t>(st.st_ino);
    return true;
}

bool DovFileVersionOf(const char* path, DovFileVersion& version) {
    struct stat st;
    if (!path || !*path || stat(path, &st) != 0) return false;
    version.file.device = static_cast<std::uintmax_t>(st.st_dev);
    version.file.number = static_cast<std::uintmax_t>(st.st_ino);
    version.size = static_cast<std::uintmax_t>(st.st_size);
    version.changedSec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    // Nanoseconds are kept, so two changes within one second still differ.
    version.changedNsec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return true;
}

DovPathKind DovPathKindOf(const char* path) {
    struct stat st;
    return KindOf(path, st);
}
