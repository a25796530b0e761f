// WyrGrepSourceLines: the source lines of the grep's matches. The first time
// a match needs a line of a source file, the file is read through once to
// note where its lines start; its lines are then read through a window of
// the file that moves with them, so that every further line, before or after
// the last one, is found without reading the file from its start again, and
// only the line starts (four bytes a line) and one window per file are held.
// A file stays open, with its window, while it is among the few sources
// used last (DovHeldSource); one used longer ago is opened again, and given
// a window again, when a line of it is asked for. The line starts are kept
// until Clear (the grep clears them for every new input file).
//
// A line is given as the source-file reader gives it: at most 80
// characters, without carriage returns, line feeds and Ctrl-Z, and with the
// reader's messages for a file that cannot be opened, one that cannot be
// read (no regular file, or a read that fails) and a line past the end of
// the file. A source read only once (a pipe) is read from the text the
// lexer kept of it.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lbase/txtposn.h"
#include "lbase/vstring.h"
#include "lexer/src_file.h"

class WyrGrepSourceLines {
public:
    // The line of `at` (its file index and line number; the column does not
    // count) into `line`: 0, or '5' with the reason in `message`.
    int GetLine(const DovTxtPosn& at, VString& line, VString& message);
    // Lets go of every file read.
    void Clear() {
        files_.clear();
        byIndex_.clear();
    }
    bool IsEmpty() const { return files_.empty(); }

private:
    struct File : DovHeldSource {
        ~File() { Release(); }
        // Opens the file of `index`, held: false when it cannot be opened.
        bool Open();
        // Makes the file ready to read, used now: opens one let go again,
        // with a new window; false (the file counts as failed) when that
        // fails.
        bool Use();
        void LetGo() override;

        std::uint32_t index = 0;
        std::filebuf buf;                        // open while the file is held
        std::shared_ptr<const std::string> kept; // or the kept text of the source
        DovTextReadBuf keptBuf;
        std::streambuf* src = nullptr;           // `buf`, or `keptBuf` over `kept`
        bool failed = false;                     // a read failed: the file is unreadable
        bool letGo = false;                      // closed, without a window, until used again
        std::uint64_t size = 0;                  // bytes when the starts were noted
        std::vector<std::uint32_t> line_starts;  // line n starts at [n - 1]
        std::unique_ptr<char[]> window;          // window_len bytes from window_at on
        std::size_t window_len = 0;
        std::uint64_t window_at = 0;
    };
    // The file of that index, read now if it is not yet; null, with the
    // reason in `message`, when it cannot be opened or is no regular file.
    File* FileOf(std::uint32_t index, VString& message);
    // The bytes of `file` from `at` on, at least `want` of them (at most one
    // window) unless the file has fewer now: their count goes to `got`.
    static const char* BytesAt(File& file, std::uint64_t at, std::size_t want, std::size_t& got);

    std::vector<std::unique_ptr<File>> files_;
    // Per source-file index: its file among `files_`, or null.
    std::vector<File*> byIndex_;
};
