// The stack of open input files and the copybook search.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "lbase/fileutil.h"
#include "lexer/lexer_object.h"
#include "lexer/src_file.h"

namespace {

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Index of the first character of the last path component.
int LastComponentStart(const std::string& path) {
    int start = 0;
    for (int i = 0; i < static_cast<int>(path.size()); ++i)
        if (IsPathSeparator(path[i])) start = i + 1;
    return start;
}

// The suffix as appended to a member name: a '.' goes in front of a
// non-empty suffix that has none.
std::string SuffixText(const VString& suffix) {
    std::string s(suffix.CStr(), suffix.Len());
    if (!s.empty() && s[0] != '.') s.insert(s.begin(), '.');
    return s;
}

// The path with the characters from `from` on turned to the retry's case.
std::string CaseRetry(const std::string& path, int from, int copyNameCase) {
    std::string out = path;
    for (std::size_t i = from; i < out.size(); ++i)
        out[i] = static_cast<char>(copyNameCase == COPY_NAME_UPPER ? DovCharToUpper(out[i]) : DovCharToLower(out[i]));
    return out;
}

}  // namespace

// Opens `path` as the level's file, as DovAccessSource found it (`text`
// holds what it read). A source is a regular file: a file whose size only
// reading tells is read from the text read once, and kept for the readers
// by position. The main source may also come from a pipe: read once, up to
// the limit of sources whose size is unknown, its text kept. A folder or a
// device never is one: a folder cannot be read, a device may never end.
bool DovLexer::TryOpen(DovInputFile* in, const VString& path, DovSourceAccess access, std::string& text) {
    switch (access) {
        case DovSourceAccess::Text:
            in->text = std::make_unique<std::stringbuf>(std::move(text), std::ios::in);
            in->keepText = true;
            return true;
        case DovSourceAccess::Pipe: {
            if (in->kind != kDovMainInputKind) return false;
            in->readLimit = UnsizedSourceLimit();
            in->keepText = true;
            in->fromPipe = true;
            // A pipe named again in the run is read from what its first
            // reading kept: it is spent, and its open could wait for a
            // writer that is gone.
            bool cut = false;
            if (const std::shared_ptr<const std::string> kept = DovKeptPipeText(path.CStr(), cut)) {
                in->text = std::make_unique<std::stringbuf>(*kept, std::ios::in);
                in->endIsLimit = cut;
                return true;
            }
            break;
        }
        case DovSourceAccess::NoFile:
        case DovSourceAccess::TooLong:
        case DovSourceAccess::Waits: return false;
        // A file whose reading fails is opened: its reading then says why.
        case DovSourceAccess::Fails:
        case DovSourceAccess::Stream:
        case DovSourceAccess::Missing: break;
    }
    // The line reader keeps a chunk of its own, so the stream needs no
    // buffer (which is only possible before it is opened).
    if (!in->stream.is_open()) in->stream.rdbuf()->pubsetbuf(nullptr, 0);
    return DovOpenInFile(in->stream, path.CStr(), DovFileMode::Binary, DovOpenTrace::On) == 0;
}

// Looks for a member: in every copybook directory (in list order) with every
// suffix (in list order), the name as the program writes it, then as the
// lexer reads it (a COBOL word in upper case), then the case retry. A name
// that holds a path separator (a COPY library's folder and the member) is
// tried as given with the suffixes and retries applied to its last component
// only.
bool DovLexer::OpenMember(DovInputFile* in, const VString& nameText, const VString& writtenText, VString& path,
                          const DovTxtPosn& at) {
    const std::string name(nameText.CStr(), nameText.Len());
    const std::string written = writtenText.IsEmpty() ? name : std::string(writtenText.CStr(), writtenText.Len());
    const bool hasFolder = name.find_first_of("/\\") != std::string::npos;
    const int nameStart = LastComponentStart(name);
    const bool hasDot = name.find('.', nameStart) != std::string::npos;

    // A member is a regular file: a device, a FIFO or a folder on the path is
    // never opened (a FIFO's open waits for a writer, a device may never
    // end), nor is a file larger than the size limit; such a file is only
    // named if nothing else is found. A file whose size only reading tells
    // (of /proc) is measured by reading; one whose reading would wait is
    // passed over as one that does not open.
    // A file on the path that is there but does not open (one the user may
    // not read), or a copy folder that is a file, is named the same way,
    // with the reason.
    std::string notRegular, tooLarge, unopened, notFolder;
    int unopenedError = 0;
    std::string dir;
    const std::uintmax_t limit =
        copyMaxMb > 0 ? static_cast<std::uintmax_t>(copyMaxMb) * 1024u * 1024u : UINTMAX_MAX;
    std::string read;
    auto tryPath = [&](const std::string& candidate) {
        const DovSourceAccess access = DovAccessSource(candidate.c_str(), UnsizedSourceLimit(), &read);
        if (access == DovSourceAccess::Pipe || access == DovSourceAccess::NoFile) {
            if (notRegular.empty()) notRegular = candidate;
            return false;
        }
        if (limit != UINTMAX_MAX &&
            (access == DovSourceAccess::TooLong ||
             (access == DovSourceAccess::Stream && DovFileLargerThan(candidate.c_str(), limit)))) {
            if (tooLarge.empty()) tooLarge = candidate;
            return false;
        }
        VString text(candidate.data(), static_cast<int>(candidate.size()));
        errno = 0;
        if (!TryOpen(in, text, access, read)) {
            const int error = errno;
            const bool opened = access == DovSourceAccess::Missing || access == DovSourceAccess::Stream ||
                                access == DovSourceAccess::Fails;
            if (opened && error == ENOTDIR && !hasFolder && !dir.empty()) {
                if (notFolder.empty()) notFolder = dir;
            } else if (opened && error != 0 && error != ENOENT && unopened.empty()) {
                unopened = candidate;
                unopenedError = error;
            }
            return false;
        }
        path = text;
        return true;
    };
    auto attempt = [&](const std::string& asWritten, const std::string& candidate, int retryFrom) {
        if (tryPath(asWritten)) return true;
        if (candidate != asWritten && tryPath(candidate)) return true;
        if (copyNameCase != COPY_NAME_LOWER && copyNameCase != COPY_NAME_UPPER) return false;
        const std::string retry = CaseRetry(candidate, retryFrom, copyNameCase);
        return retry != candidate && retry != asWritten && tryPath(retry);
    };

    if (name.empty()) return false;

    const int dirCount = hasFolder ? 1 : copyDirs.count;
    for (int d = 0; d < dirCount; ++d) {
        const VString dirText = hasFolder ? VString() : copyDirs.items[d];
        dir.assign(dirText.CStr(), dirText.Len());
        for (int s = 0; s < copySuffixes.count; ++s) {
            const VString& suffix = copySuffixes.items[s];
            if (static_cast<int>(dir.size()) + suffix.Len() + static_cast<int>(name.size()) + 5 > kDovMaxCopyPath) {
                Report(MSG_ERR, at.IsSet() ? at : CurrentPosn(),
                       DovFormat("COPYLIB file name too long: dir='%s', name='%s'", dir.c_str(), name.c_str()));
                path = VString();
                return false;
            }
            std::string candidate = dir;
            if (!dir.empty() && !IsPathSeparator(dir.back())) candidate += '/';
            int retryFrom = static_cast<int>(candidate.size()) + nameStart;
            std::string asWritten = candidate + written;
            candidate += name;
            if (!hasDot) {
                candidate += SuffixText(suffix);
                asWritten += SuffixText(suffix);
            }
            if (attempt(asWritten, candidate, retryFrom)) return true;
        }
    }
    const DovTxtPosn where = at.IsSet() ? at : CurrentPosn();
    if (!notRegular.empty())
        Report(MSG_WARN, where,
               DovFormat("Cannot find/open file '%s' in directories on Copylib path: '%s' is not a regular file",
                         written.c_str(), notRegular.c_str()));
    else if (!tooLarge.empty())
        Report(MSG_WARN, where,
               DovFormat("Cannot find/open file '%s' in directories on Copylib path: '%s' is larger than %d MB",
                         written.c_str(), tooLarge.c_str(), copyMaxMb));
    else if (!unopened.empty())
        Report(MSG_WARN, where,
               DovFormat("Cannot find/open file '%s' in directories on Copylib path: '%s' does not open: %s",
                         written.c_str(), unopened.c_str(), std::strerror(unopenedError)));
    else if (!notFolder.empty())
        Report(MSG_WARN, where,
               DovFormat("Cannot find/open file '%s' in directories on Copylib path: '%s' is not a folder",
                         written.c_str(), notFolder.c_str()));
    else
        Report(MSG_WARN, where,
               DovFormat("Cannot find/open file '%s' in directories on Copylib path", written.c_str()));
    return false;
}

bool DovLexer::PushInput(const VString& name, int kind, VString& path, const DovTxtPosn& at,
                         const VString& written) {
    if (inputLevel >= kDovMaxInputLevels) {
        Report(MSG_SEVERE, at.IsSet() ? at : CurrentPosn(), "COPY/-INC statements are nested too deep");
        return false;
    }
    if (kind != kDovMainInputKind && !copyInline) return false;

    auto* in = new DovInputFile;
    in->kind = kind;
    VString opened;
    if (kind == kDovMainInputKind) {
        // A file of /proc whose size only reading tells and which reads on
        // past the limit, or would make its reader wait, is no source, as a
        // device is not.
        std::string text;
        const DovSourceAccess access = DovAccessSource(name.CStr(), UnsizedSourceLimit(), &text);
        if (!TryOpen(in, name, access, text)) {
            Report(MSG_ERR, DovNullPosn, DovFormat("Cannot open main file '%s' for input", name.CStr()));
            delete in;
            return false;
        }
        opened = name;
    } else if (!OpenMember(in, name, written, opened, at)) {
        delete in;
        return false;
    }

    // A file that no position could name is not read: its positions would
    // name another file.
    const int index = DovSrcFileIndexOf(opened);
    if (index < 0) {
        if (kind == kDovMainInputKind)
            Report(MSG_ERR, DovNullPosn,
                   DovFormat("Cannot open main file '%s' for input: %s", name.CStr(), DovTooManySrcFilesText().CStr()));
        else
            Report(MSG_WARN, at.IsSet() ? at : CurrentPosn(),
                   DovFormat("Cannot find/open file '%s' in directories on Copylib path: %s",
                             (written.IsEmpty() ? name : written).CStr(), DovTooManySrcFilesText().CStr()));
        delete in;
        return false;
    }
    // A member that is one of the files open below it (under its own name
    // or another) copies itself: its text would copy it again, level after
    // level, and a member that does so twice would be read 2^20 times before
    // the nesting limit stopped it.
    in->hasIdentity = DovFileIdentityOf(opened.CStr(), in->identity);
    for (int level = 0; level < inputLevel && kind != kDovMainInputKind; ++level) {
        const DovInputFile* open = inputs[level];
        const bool same = open->fileIndex == static_cast<std::uint32_t>(index) ||
                          (in->hasIdentity && open->hasIdentity && open->identity.device == in->identity.device &&
                           open->identity.number == in->identity.number);
        if (!same) continue;
        Report(MSG_SEVERE, at.IsSet() ? at : CurrentPosn(),
               DovFormat("COPY/-INC of '%s' inside its own text: not entered",
                         (written.IsEmpty() ? name : written).CStr()));
        delete in;
        return false;
    }
    DovNoteOpenedFile(opened.CStr(), 0);
    in->fileIndex = static_cast<std::uint32_t>(index);
    // This reading of the file replaces a text kept of an earlier one.
    DovForgetSourceText(in->fileIndex);
    if (kind == kDovMainInputKind) DovForgetMovedPositions(in->fileIndex);
    in->posn = DovTxtPosn(0, 0, static_cast<std::uint32_t>(index));
    in->path = opened;
    in->opened = opened;
    path = opened;
    inputs[inputLevel++] = in;
    current = in;
    return true;
}

int DovLexer::PopInput(bool popMain, VString& name) {
    if (inputLevel == 0 || (inputLevel == 1 && !popMain)) return kDovMainInputKind;
    DovInputFile* in = inputs[--inputLevel];
    inputs[inputLevel] = nullptr;
    // A pipe is told as its reading left it: closed first, so that nothing
    // written after is taken for a change.
    if (in->fromPipe) in->stream.close();
    if (in->fromPipe && DovFileVersionOf(in->opened.CStr(), in->pipeRead.file))
        DovKeepPipeText(in->fileIndex, std::move(in->keptText), in->pipeRead);
    else if (in->keepText)
        DovKeepSourceText(in->fileIndex, std::move(in->keptText));
    else if (!in->text)
        DovNoteSourceRead(in->fileIndex, in->opened.CStr());
    // The file closed is the one opened, also after a #FILE line.
    name = in->opened;
    int kind = inputLevel == 0 ? kDovMainInputKind : in->kind;
    delete in;
    current = inputLevel > 0 ? inputs[inputLevel - 1] : nullptr;
    if (current && current->stateAfterMember) {
        current->stateAfterMember = false;
        idDivision = current->afterIdDivision;
        commentEntry = current->afterCommentEntry;
    }
    return kind;
}

int DovLexer::SetInput(const char* fileName) {
    if (inputLevel != 0) {
        Report(MSG_SEVERE, DovNullPosn, "DovLexer::SetInput: input_level!=0");
        return 11;
    }
    VString path;
    return PushInput(VString(fileName), kDovMainInputKind, path) ? 0 : 11;
}

int DovLexer::SetInputText(const VString& name, const std::string& text) {
    if (inputLevel != 0) {
        Report(MSG_SEVERE, DovNullPosn, "DovLexer::SetInput: input_level!=0");
        return 11;
    }
    auto* in = new DovInputFile;
    in->text = std::make_unique<std::stringbuf>(text, std::ios::in);
    in->posn = DovTxtPosn(0, 0, 0);
    in->path = name;
    in->opened = name;
    inputs[inputLevel++] = in;
    current = in;
    return 0;
}

void DovLexer::CloseInput() {
    // Every level goes, also the members that an aborted parse left open:
    // otherwise the next SetInput would be refused.
    while (inputLevel > 0) {
        VString name;
        PopInput(true, name);
    }
    errorFlag = 0;
}
