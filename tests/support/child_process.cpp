#include "tests/support/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

namespace vemlo_test {
namespace {

std::string Slurp(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    return text;
}

// Status of a child whose body threw: the exception must not travel on into
// the test runner's copy in the child, which would go on running tests there.
constexpr int kBodyThrew = 125;

}  // namespace

ChildResult RunInChild(const std::function<void()>& body) {
    ChildResult result;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    pid_t pid = -1;
    if (out && err) {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        pid = fork();
    }
    if (pid == 0) {
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        int status = 0;
        try {
            body();
        } catch (...) {
            status = kBodyThrew;
        }
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(status);
    }
    if (pid > 0) {
        int status = 0;
        pid_t got;
        while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (got == pid && WIFEXITED(status)) {
            result.exited = true;
            result.exit_status = WEXITSTATUS(status);
        } else if (got == pid && WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        }
        result.out = Slurp(out);
        result.err = Slurp(err);
    }
    if (out) std::fclose(out);
    if (err) std::fclose(err);
    return result;
}

FifoWriter::FifoWriter(const std::string& path, const std::string& text) {
    int opened[2];
    if (pipe2(opened, O_CLOEXEC) != 0) return;
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe in the child of a process with threads.
        close(opened[0]);
        const int fd = open(path.c_str(), O_WRONLY);
        if (fd < 0) _exit(1);
        if (write(opened[1], "o", 1) != 1) _exit(2);
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(3);
            done += static_cast<std::size_t>(n);
        }
        _exit(close(fd) == 0 ? 0 : 4);
    }
    close(opened[1]);
    if (pid < 0) {
        close(opened[0]);
        return;
    }
    pid_ = pid;
    opened_ = opened[0];
    fcntl(opened_, F_SETFL, O_NONBLOCK);
}

bool FifoWriter::Finish() {
    if (pid_ <= 0) return wrote_;
    // A writer whose open is through has its reader and ends by itself; one
    // still waiting for a reader would wait for ever.
    char byte = 0;
    ssize_t n;
    while ((n = read(opened_, &byte, 1)) < 0 && errno == EINTR) {
    }
    if (n != 1) kill(pid_, SIGKILL);
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    wrote_ = got == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    close(opened_);
    opened_ = -1;
    pid_ = -1;
    return wrote_;
}

}  // namespace vemlo_test
