// This test program run again as a child process with only one test, two pipes
// between them: the child finds its ends ("in out") in an environment variable of
// the parent's choosing, with the other variables it is given. The parent's side
// of a two-workstation test; OtherWorkstation.h is the child's.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class PipedChild {
  public:
    using Variables = std::vector<std::pair<std::string, std::string>>;

    // program: the test program's name; test: the one test the child runs.
    PipedChild(const char* program, const std::string& test, const Variables& variables,
               const std::string& pipesVariable) {
        if (pipe(toChild_) != 0 || pipe(fromChild_) != 0) return;
        // Made before the fork: the child only sets them and starts again.
        const std::string filter = "--gtest_filter=" + test;
        const std::string pipes = std::to_string(toChild_[0]) + " " + std::to_string(fromChild_[1]);
        std::fflush(nullptr);
        child_ = fork();
        if (child_ == 0) {
            close(toChild_[1]);
            close(fromChild_[0]);
            for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
            setenv(pipesVariable.c_str(), pipes.c_str(), 1);
            execl("/proc/self/exe", program, filter.c_str(), nullptr);
            _exit(127);
        }
        close(toChild_[0]);
        close(fromChild_[1]);
    }
    ~PipedChild() { Finish(); }
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    // False when the child is gone.
    bool Send(const std::string& bytes) {
        return child_ > 0 && write(toChild_[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // The child's next character; 0 when it is gone.
    char Receive() {
        char c = 0;
        return child_ > 0 && read(fromChild_[0], &c, 1) == 1 ? c : 0;
    }
    // Closes the pipes and waits for the child: its exit status (0: its own checks
    // passed), -1 when there is none.
    int Finish() {
        if (child_ <= 0) return -1;
        close(toChild_[1]);
        close(fromChild_[0]);
        int status = 0;
        const pid_t waited = waitpid(child_, &status, 0);
        child_ = 0;
        if (waited <= 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    int toChild_[2] = {-1, -1};
    int fromChild_[2] = {-1, -1};
    pid_t child_ = 0;
};

}  // namespace testsupport
