// Runs a test's body as a user without root's rights: file permissions do not bind
// root, so a test of what a read-only file or directory does would prove nothing
// when the suite runs as root (as it does in CI). There the body runs in a forked
// child that has dropped to the user "nobody"; its failures are printed by the
// child and fail the test in the parent.
#pragma once

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

namespace testsupport {

inline constexpr uid_t kUnprivilegedId = 65534;  // nobody / nogroup

// writable: the directories the body writes in, handed over to the unprivileged
// user (with everything below them) before it runs.
inline void RunUnprivileged(std::initializer_list<std::string> writable, const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    for (const std::string& path : writable) {
        ASSERT_EQ(::chown(path.c_str(), kUnprivilegedId, kUnprivilegedId), 0) << path;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            ASSERT_EQ(::lchown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId), 0) << entry.path();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(kUnprivilegedId, kUnprivilegedId,
                                                                         kUnprivilegedId) == 0 &&
                             ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 &&
                             ::geteuid() == kUnprivilegedId;
        if (!dropped) {
            std::fprintf(stderr, "could not drop root's rights\n");
            std::fflush(stderr);
            ::_exit(2);
        }
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the body failed as the unprivileged user (see above)";
}

}  // namespace testsupport
