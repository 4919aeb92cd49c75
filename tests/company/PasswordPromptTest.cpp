// The first user's password asked on the terminal: one that cannot be used is
// told of before it is asked a second time, and long passwords are taken whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/DO3Kayttaja.h"
#include "support/TempDir.h"

namespace {

// The program on a pseudo-terminal: what it writes is read, answers are typed.
class TerminalRun {
  public:
    explicit TerminalRun(const std::string& target) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const std::string slave = ptsname(master_);
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            const int fd = open(slave.c_str(), O_RDWR);
            dup2(fd, 0);
            dup2(fd, 1);
            dup2(fd, 2);
            execl(QUORV_PATH, QUORV_PATH, "--new-company", target.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~TerminalRun() {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    // Reads until the output ends with ": " (a prompt) or the program ends; the text read.
    std::string UntilPrompt() {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[512];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
            if (text.size() >= 2 && text.compare(text.size() - 2, 2, ": ") == 0) break;
        }
        return text;
    }
    void Type(const std::string& line) {
        const std::string typed = line + "\n";
        ASSERT_EQ(write(master_, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    }
    int Status() {
        int status = 0;
        if (waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
};

// Answers the prompts that are not about the password with a company name.
std::string UntilPasswordPrompt(TerminalRun& run) {
    for (int i = 0; i < 5; ++i) {
        const std::string text = run.UntilPrompt();
        if (text.find("alasana") != std::string::npos || text.empty()) return text;
        run.Type("Testikauppa Oy");
    }
    return {};
}

TEST(QuorvProgram, ATooLongPasswordIsRefusedBeforeItIsAskedAgainAndALongOneIsTaken) {
    testsupport::TempDir root("quorv-prompt");
    const std::string target = root.File("yritys");
    TerminalRun run(target);
    EXPECT_NE(UntilPasswordPrompt(run).find("Pääkäyttäjän salasana: "), std::string::npos);
    run.Type(std::string(kMaxPasswordLength + 1, 'x'));
    // Told at once, and the first question comes again (not "Salasana uudelleen").
    const std::string refused = run.UntilPrompt();
    EXPECT_NE(refused.find("liian pitkä"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Pääkäyttäjän salasana: "), std::string::npos) << refused;
    EXPECT_EQ(refused.find("uudelleen"), std::string::npos) << refused;

    const std::string longOne = "Pitkä salasana " + std::string(60, 'p');  // 75 characters
    run.Type(longOne);
    EXPECT_NE(run.UntilPrompt().find("Salasana uudelleen: "), std::string::npos);
    run.Type(longOne);
    run.UntilPrompt();
    EXPECT_EQ(run.Status(), 0);
    EXPECT_TRUE(std::filesystem::exists(target + "/setupseq.dat"));
}

}  // namespace
