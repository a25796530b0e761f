// Runs a piece of test code in a forked child and collects what it printed
// and how it ended. Used by tests of code that ends the process.
#pragma once

#include <functional>
#include <string>

namespace vemlo_test {

struct ChildResult {
    bool exited = false;     // ended through exit/_exit
    int exit_status = -1;    // valid when exited
    int signal = 0;          // the signal that ended it, when not exited
    std::string out;         // everything written to standard output
    std::string err;         // everything written to standard error
};

// Forks; the child runs `body` with standard output and standard error sent
// to files, then ends with status 0 if `body` returns, 125 if it throws.
// Nothing is collected when the child cannot be made.
ChildResult RunInChild(const std::function<void()>& body);

// The producer at the other end of a named pipe: a forked child opens the
// FIFO at `path` for writing (which waits for a reader), writes `text` (less
// than a pipe holds, so that the writes never wait) and closes it. Finish
// (or the destructor), called when the reader is done, waits for a writer
// that found its reader and ends one that is still waiting for one; it
// tells whether the writer wrote everything.
class FifoWriter {
public:
    FifoWriter(const std::string& path, const std::string& text);
    ~FifoWriter() { Finish(); }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;
    bool Finish();

private:
    int pid_ = -1;
    int opened_ = -1;  // the child writes one byte here once its open is through
    bool wrote_ = false;
};

}  // namespace vemlo_test
