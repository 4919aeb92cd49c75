// One byte at a time between a test and the child process it forks, to hold
// each side at the step the other must see.
#pragma once

#include <unistd.h>

#include <cstdlib>

namespace qdb::cursortest {

struct BytePipe {
    int fds[2];
    BytePipe() {
        if (pipe(fds) != 0) std::abort();
    }
    ~BytePipe() {
        close(fds[0]);
        close(fds[1]);
    }
    BytePipe(const BytePipe&) = delete;
    BytePipe& operator=(const BytePipe&) = delete;
    void Put(char c) {
        if (write(fds[1], &c, 1) != 1) std::abort();
    }
    char Get() {
        char c = 0;
        return read(fds[0], &c, 1) == 1 ? c : '\0';
    }
};

}  // namespace qdb::cursortest
