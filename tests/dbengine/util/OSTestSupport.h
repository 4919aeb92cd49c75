// A temporary directory and a forked child process for the tests of the
// operating-system layer.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "support/TempDir.h"

namespace qdb::ostest {

using testsupport::TempDir;

// A child process that runs setup, tells the parent whether it succeeded and
// then holds on (keeping its files and locks) until Finish. The child leaves
// with _exit, so nothing of the test framework runs twice.
class ChildProcess {
  public:
    explicit ChildProcess(const std::function<bool()>& setup) {
        if (pipe(FToParent) != 0 || pipe(FToChild) != 0) return;
        FPid = fork();
        if (FPid == 0) {
            close(FToParent[0]);
            close(FToChild[1]);
            char status = setup() ? '1' : '0';
            (void)!write(FToParent[1], &status, 1);
            char go;
            (void)!read(FToChild[0], &go, 1);
            _exit(status == '1' ? 0 : 1);
        }
        close(FToParent[1]);
        close(FToChild[0]);
    }
    ~ChildProcess() { Finish(); }

    // True when the child's setup succeeded.
    bool Ready() {
        char status = '0';
        return FPid > 0 && read(FToParent[0], &status, 1) == 1 && status == '1';
    }

    // Lets the child end and waits for it; its locks are gone afterwards.
    void Finish() {
        if (FPid <= 0) return;
        char go = 'x';
        (void)!write(FToChild[1], &go, 1);
        int status = 0;
        waitpid(FPid, &status, 0);
        close(FToParent[0]);
        close(FToChild[1]);
        FPid = -1;
    }

  private:
    pid_t FPid = -1;
    int FToParent[2] = {-1, -1};
    int FToChild[2] = {-1, -1};
};

// Runs check in a child process and returns its result.
inline bool InChild(const std::function<bool()>& check) {
    pid_t pid = fork();
    if (pid == 0) _exit(check() ? 0 : 1);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qdb::ostest
