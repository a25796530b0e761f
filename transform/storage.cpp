// The transformation storage, transformation files and their readers.
#include "transform/storage.h"

#include <unistd.h>

#include <fstream>
#include <istream>
#include <sstream>
#include <string>

#include "lbase/fileutil.h"
#include "lbase/strutil.h"
#include "transform/base.h"

namespace {

// FilePath puts this in place of an empty directory, so FilePath("", "T1") gives
// "-(no-dir)-/T1.dov" and never a path that starts at "/".
const char kNoDir[] = "-(no-dir)-";
const char kSuffix[] = ".dov";

constexpr int kNotRegistered = DOV_REG_NOT_REGISTERED;
constexpr int kDuplicate = DOV_REG_DUPLICATE;
constexpr int kFull = DOV_REG_FULL;
// Returned by DovTransform::Save when the stream has failed after it is closed, as opposed to the
// code of DovOpenOutFile when the open fails.
constexpr int kCannotOpenOut = 10;

// The refusal of a name whose file would lie outside its directory.
int RefuseName(const char* operation, const VString& name, VString& message) {
    message = DovFormat("%s: transformation name '%s' is not allowed: its file would lie outside the directory",
                        operation, DovEscapeString(name.CStr()).CStr());
    return DOV_STORE_NOT_DONE;
}

// Whether the file at `path` can be opened for writing, leaving it as it
// was: 0, or 10 with a message.
int ProbeWritable(const VString& path, VString& message) {
    // Taken before the open, because opening in Append mode creates a missing file; afterwards
    // only a file the probe itself created is unlinked, and an existing one is left as it was,
    // since appending nothing changes nothing.
    const bool existed = DovFileExists(path);
    std::ofstream probe;
    if (int rc = DovOpenOutFile(probe, path, DovFileMode::Text, DovWriteMode::Append)) {
        message = DovFormat("Cannot open file '%s' for output", path.CStr());
        return rc;
    }
    probe.close();
    if (!existed) unlink(DovRemoveDotDot(path).CStr());
    return 0;
}

}  // namespace

DovTranStorage DovGlobalTranStorage;
DovTranStorage* DovCurrentTranStorage = &DovGlobalTranStorage;

// The search list starts with the current directory, so a storage with no other directories looks
// up "./NAME.dov".
DovTranStorage::DovTranStorage() { dirs.Append("."); }

VString DovTranStorage::FilePath(const VString& dir, const VString& name) {
    // For example, dir "lib" and name "T1" give "lib/T1.dov".
    return (dir.IsEmpty() ? VString(kNoDir) : dir) + "/" + name + kSuffix;
}

// Any '/', '\\' or NUL byte refuses the name, as does the exact name ".."; every lookup, save,
// load, delete and rename checks this before building a path.
bool DovTranStorage::IsSafeName(const VString& name) {
    for (int i = 0; i < name.Len(); ++i)
        if (name[i] == '/' || name[i] == '\\' || name[i] == '\0') return false;
    return !(name == "..");
}

// --- lookups -------------------------------------------------------------------

int DovTranStorage::FindLoaded(const VString& name, DovTransform** out) const {
    // A linear scan of the first `count` entries that skips empty ones; the first entry with the
    // name wins, and `out` is written only on a hit.
    for (int i = 0; i < count; ++i) {
        if (loaded[i] && loaded[i]->name == name) {
            if (out) *out = loaded[i];
            return 1;
        }
    }
    return 0;
}

int DovTranStorage::FindFile(const VString& name, VString* dir) const {
    // Directories are tried in list order, and the first one holding NAME.dov is reported; an
    // unsafe name is never found.
    if (!IsSafeName(name)) return 0;
    for (const VStringListNode* d = dirs.head; d; d = d->next) {
        if (DovFileExists(FilePath(d->value, name))) {
            if (dir) *dir = d->value;
            return 1;
        }
    }
    return 0;
}

int DovTranStorage::Exists(const VString& name, DovTransform** out, VString* dir) const {
    // A transformation in memory is preferred over any file, and its directory comes back empty to
    // mark that hit.
    if (FindLoaded(name, out)) {
        if (dir) *dir = VString();
        return 1;
    }
    return FindFile(name, dir);
}

// --- taking transformations in ---------------------------------------------------

int DovTranStorage::New(DovTransform* t, VString& message) {
    if (!t) {
        message = "DovTranStorage::New: no transformation given";
        return kNotRegistered;
    }
    // Add checks no names, so New is where duplicates are refused: a name in memory or in a file
    // in any search directory.
    if (FindLoaded(t->name) || FindFile(t->name)) {
        message = DovFormat("DovTranStorage::New: transformation '%s' already registered", t->name.CStr());
        return kDuplicate;
    }
    return Add(t, message);
}

int DovTranStorage::Add(DovTransform* t, VString& message) {
    if (!t) {
        message = "DovTranStorage::Add: no transformation given";
        return kNotRegistered;
    }
    // Only the pointer is stored; when the storage is full the caller still holds the object, and
    // Load deletes it.
    if (count >= DOV_MAX_STORED_TRANSFORMS) {
        message = "DovTranStorage::Load: too many transformations loaded";
        return kFull;
    }
    loaded[count++] = t;
    return 0;
}

// --- files -----------------------------------------------------------------------

int DovTransform::Save(VString& message) const {
    // The file goes to dir_name, which may be empty and then becomes the "-(no-dir)-" directory.
    if (!DovTranStorage::IsSafeName(name)) return RefuseName("DovTransform::Save", name, message);
    VString path = DovTranStorage::FilePath(dir_name, name);
    std::ofstream out;
    // Truncate empties an existing file before PutTic writes the new record.
    int rc = DovOpenOutFile(out, path, DovFileMode::Text, DovWriteMode::Truncate);
    if (rc) {
        message = DovFormat("Cannot open file '%s' for output", path.CStr());
        return rc;
    }
    PutTic(out);
    out.close();
    // A full disk shows only here; the file is not what it claims to be.
    if (out.fail()) {
        message = DovFormat("Cannot write file '%s'", path.CStr());
        return kCannotOpenOut;
    }
    return 0;
}

int DovTranStorage::Save(const DovTransform* t, VString& message) {
    if (!t) {
        message = "DovTranStorage::Save: no transformation given";
        return kNotRegistered;
    }
    return t->Save(message);
}

char DovReadTransformation(std::istream& is, DovTransform*& out, VString& message) {
    // Null from the start, so a caller sees no transformation on every failing return below.
    out = nullptr;
    VString version, class_name;
    char rc = version.GetTic(is, ':', message);
    if (!rc) rc = class_name.GetTic(is, ':', message);
    if (rc) return rc;
    DovTransform* t = nullptr;
    // NewByName's nonzero code is passed on, narrowed to the char that the reading functions
    // return.
    if (int r = DovTransform::NewByName(class_name, t, message)) return static_cast<char>(r);
    if (!t) {
        message = DovFormat("DovReadTransformation: class '%s' made no transformation", class_name.CStr());
        return DOV_TR_NOT_REGISTERED;
    }
    // Cleared so that, after GetTic fails, an empty message shows that GetTic gave no reason of
    // its own.
    message = VString();
    rc = t->GetTic(is, message);
    if (rc) {
        // A half-read transformation is of no use to anyone.
        if (message.IsEmpty())
            message = DovFormat("DovReadTransformation: cannot read transformation of class '%s'", class_name.CStr());
        delete t;
        return rc;
    }
    out = t;
    return 0;
}

char DovReadTransformationFile(const VString& path, DovTransform*& out, VString& message) {
    out = nullptr;
    // A stored transformation is a regular file: a FIFO's open would wait
    // for a writer, a folder or a device is no transformation. A file whose
    // size only reading tells (of /proc) has been read whole, never waiting
    // for data that may never come.
    std::string bytes;
    // Text means the bytes are already read into `bytes`; Stream and Missing go on to a normal
    // open, where a missing file gets DovOpenInFile's own failure code; any other kind of source
    // is refused with 11.
    const DovSourceAccess access = DovAccessSource(path.CStr(), kDovMaxUnsizedFile, &bytes);
    if (access == DovSourceAccess::Text) {
        std::istringstream text(std::move(bytes));
        return DovReadTransformation(text, out, message);
    }
    std::ifstream in;
    if (access != DovSourceAccess::Stream && access != DovSourceAccess::Missing) {
        message = DovFormat("Cannot open file '%s' for input", path.CStr());
        return 11;
    }
    if (int rc = DovOpenInFile(in, path.CStr(), DovFileMode::Text, DovOpenTrace::On)) {
        message = DovFormat("Cannot open file '%s' for input", path.CStr());
        return static_cast<char>(rc);
    }
    char rc = DovReadTransformation(in, out, message);
    in.close();
    return rc;
}

int DovTranStorage::Load(const VString& name, DovTransform*& out, VString& message) {
    out = nullptr;
    if (!IsSafeName(name)) return RefuseName("DovTranStorage::Load", name, message);
    // An already loaded transformation is returned as it is, without reading its file or changing
    // its dir_name.
    if (FindLoaded(name, &out)) return 0;
    VString dir;
    if (!FindFile(name, &dir)) {
        message = DovFormat("Cannot find transformation '%s' for load", name.CStr());
        return DOV_TR_NOT_FOUND;
    }
    DovTransform* t = nullptr;
    if (char rc = DovReadTransformationFile(FilePath(dir, name), t, message)) return rc;
    if (int rc = Add(t, message)) {
        // The storage is unchanged by a failed load, and the object has no
        // other owner.
        delete t;
        return rc;
    }
    // Set only after Add succeeds, so a later Save writes back to the directory where the file was
    // found.
    t->dir_name = dir;
    out = t;
    return 0;
}

// --- taking transformations out ------------------------------------------------------

int DovTranStorage::DelFromMem(const VString& name, int complain, VString& message) {
    for (int i = 0; i < count; ++i) {
        if (loaded[i] && loaded[i]->name == name) {
            // Later entries shift down one place and keep their order; the object itself is not
            // deleted, which Rename relies on to keep using `t`.
            for (int k = i + 1; k < count; ++k) loaded[k - 1] = loaded[k];
            loaded[--count] = nullptr;
            return 0;
        }
    }
    // Without `complain`, a name that is not loaded counts as success.
    if (!complain) return 0;
    message = DovFormat("DovTranStorage::DelFromMem: transformation '%s' not found", name.CStr());
    return kNotRegistered;
}

int DovTranStorage::DelFromFile(const VString& name, int complain, VString& message) {
    if (!IsSafeName(name)) return RefuseName("DovTranStorage::DelFromFile", name, message);
    // Each directory once: a file that is kept (DOV_NO_RM) or cannot be
    // removed is not found again and again.
    int n = 0;
    for (const VStringListNode* d = dirs.head; d; d = d->next) {
        VString path = FilePath(d->value, name);
        if (!DovFileExists(path)) continue;
        // An existing file in an empty-named directory ends the scan: neither it nor files in
        // later directories are removed.
        if (d->value.IsEmpty()) break;
        // The first failed removal returns its code; files already removed from earlier
        // directories stay removed.
        if (int rc = DovRmFile(path)) return rc;
        ++n;
    }
    if (n == 0) {
        if (!complain) return 0;
        message = DovFormat("DovTranStorage::DelFromFile: transformation named '%s.dov' not found", name.CStr());
        return kNotRegistered;
    }
    // The count of deleted files is reported through the message while the call still returns 0.
    if (n > 1)
        message = DovFormat("DovTranStorage::DelFromFile: %d transformation files named '%s.dov' deleted", n,
                            name.CStr());
    return 0;
}

int DovTranStorage::Delete(const VString& name, int complain, VString& message) {
    if (!IsSafeName(name)) return RefuseName("DovTranStorage::Delete", name, message);
    // Memory first: when `complain` is set and the name is not loaded, its files are left alone.
    int rc = DelFromMem(name, complain, message);
    if (rc) return rc;
    return DelFromFile(name, complain, message);
}

int DovTranStorage::Rename(const VString& old_name, const VString& new_name, const VString& new_dir, int overwrite,
                           int update_refs, VString& message) {
    if (!IsSafeName(old_name)) return RefuseName("DovTranStorage::Rename", old_name, message);
    if (!IsSafeName(new_name)) return RefuseName("DovTranStorage::Rename", new_name, message);
    DovTransform* t = nullptr;
    // Loading puts the transformation in memory, so `t` is the stored object that is renamed in
    // place.
    if (int rc = Load(old_name, t, message)) return rc;
    // The same name and directory only rewrite the file.
    if (new_name == old_name && new_dir == t->dir_name) return Save(t, message);

    DovTransform* existing = nullptr;
    VString existing_dir;
    // Exists also finds `t` itself, so moving a transformation to another directory under the same
    // name counts as a clash and needs `overwrite`.
    const bool clash = Exists(new_name, &existing, &existing_dir) != 0;
    if (clash && !overwrite) {
        message = DovFormat("Cannot rename transformation '%s' to '%s/%s' because transformation '%s/%s' already exists",
                            old_name.CStr(), new_dir.CStr(), new_name.CStr(), existing_dir.CStr(), new_name.CStr());
        return kDuplicate;
    }
    // Nothing is deleted before it is sure that the new file can be written:
    // otherwise a rename into a missing directory would leave no file at all.
    if (int rc = ProbeWritable(FilePath(new_dir, new_name), message)) return rc;
    // With `complain` 0, an entry that is only in memory or only in a file is no failure.
    if (clash) {
        if (int rc = DelFromMem(new_name, 0, message)) return rc;
        if (int rc = DelFromFile(new_name, 0, message)) return rc;
    }
    if (int rc = DelFromMem(old_name, 0, message)) return rc;
    if (int rc = DelFromFile(old_name, 0, message)) return rc;
    // `t` is no longer in the storage here; New puts it back under its new name, and its files
    // named old_name are gone.
    t->name = new_name;
    t->dir_name = new_dir;
    if (int rc = New(t, message)) return rc;
    if (int rc = Save(t, message)) return rc;
    // The rename and the save have already taken place when this code is returned.
    if (update_refs) {
        message = "DovTranStorage::Rename: update refs not implemented";
        return DOV_STORE_NOT_DONE;
    }
    return 0;
}
