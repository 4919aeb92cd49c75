// Another workstation for the inventory tests: this program run again with only
// InventorySecondWorkstation.Run, on the same company directory. It takes one command
// line at a time and answers with one character:
//   "hold <product number>"      edits the product and keeps it locked        -> 'h'
//   "release"                    lets the held product go                     -> 'r'
//   "sell <product number> <n>"  takes n from the product's stock and saves it -> 's'
// Any failure answers 'f'. It ends when its command pipe closes.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace inventoryworkstation {

inline constexpr const char* kDirectoryVariable = "QUORV_INVENTORY_DIR";
inline constexpr const char* kPipesVariable = "QUORV_INVENTORY_FDS";

class InventoryWorkstation {
  public:
    explicit InventoryWorkstation(const std::string& directory) {
        if (pipe(toChild_) != 0 || pipe(fromChild_) != 0) return;
        std::fflush(nullptr);
        child_ = fork();
        if (child_ == 0) {
            close(toChild_[1]);
            close(fromChild_[0]);
            setenv(kDirectoryVariable, directory.c_str(), 1);
            setenv(kPipesVariable,
                   (std::to_string(toChild_[0]) + " " + std::to_string(fromChild_[1])).c_str(), 1);
            execl("/proc/self/exe", "products_tests", "--gtest_filter=InventorySecondWorkstation.Run",
                  nullptr);
            _exit(127);
        }
        close(toChild_[0]);
        close(fromChild_[1]);
    }
    ~InventoryWorkstation() { Finish(); }
    InventoryWorkstation(const InventoryWorkstation&) = delete;
    InventoryWorkstation& operator=(const InventoryWorkstation&) = delete;

    // Sends one command and waits for its answer; 0 when the other side is gone.
    char Ask(const std::string& command) {
        const std::string line = command + "\n";
        if (child_ <= 0 || write(toChild_[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 0;
        char c = 0;
        return read(fromChild_[0], &c, 1) == 1 ? c : 0;
    }
    // Closes the commands; the exit status of the other side (0: its own checks passed).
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

}  // namespace inventoryworkstation
