// The quorv program making a new company on a terminal: it asks the names not
// given as options, and the company keeps what was typed and what was given.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "StoredSetting.h"
#include "common/Ckvl4struc.h"
#include "support/TempDir.h"

namespace new_company_terminal_test {

// The program on a pseudo-terminal; answers each prompt in turn as it appears.
struct TerminalRun {
    // Stays -1 when the fork fails or the program does not exit normally, which no real exit
    // status from 0 to 255 can be mistaken for.
    int status = -1;
    std::string output;
};

// Forks the program onto a pseudo-terminal and loops: answer the next prompt if it has appeared,
// wait briefly for output, append it. The loop ends when reading finds no more, on an error or
// after 60 seconds; the exit status is collected last. Prompts must be listed in the order they
// appear, since only the next one is looked for.
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments,
                          const std::vector<std::pair<std::string, std::string>>& answers) {
    // The array borrows the strings' own characters, so "arguments" must stay unchanged until
    // execv; the null pointer pushed last ends the list.
    std::vector<char*> argv{const_cast<char*>(QUORV_PATH)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        execv(QUORV_PATH, argv.data());
        // Reached only when execv fails. _exit leaves out the exit handlers the child inherited
        // from the test process.
        _exit(127);
    }
    TerminalRun run;
    if (pid < 0) return run;
    size_t next = 0, answeredUpTo = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        if (next < answers.size()) {
            // The search starts after the last prompt answered, so text already dealt with is not
            // answered twice.
            const size_t at = run.output.find(answers[next].first, answeredUpTo);
            if (at != std::string::npos) {
                const std::string line = answers[next].second + "\n";
                if (::write(master, line.data(), line.size()) != ssize_t(line.size())) break;
                answeredUpTo = at + answers[next].first.size();
                ++next;
            }
        }
        pollfd readable{master, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline || ::poll(&readable, 1, 200) < 0) break;
        // A hang-up also goes on to the read, so that output still waiting is taken before the
        // loop ends.
        if ((readable.revents & (POLLIN | POLLHUP)) == 0) continue;
        char buffer[512];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        run.output.append(buffer, size_t(n));
    }
    ::close(master);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

TEST(NewCompanyOnATerminal, TheNamesNotGivenAreAskedAndKept) {
    testsupport::TempDir root("quorv-terminal");
    const std::string password = root.Write("pw", "Salasana\n");
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::pair<std::string, std::string>> answers;
        int status;
        // Null where the run is to fail; the loop moves on before the names would be compared.
        const char* billingName;
        const char* companyName;
    };
    const Case cases[] = {
        {"both asked",
         {},
         {{"Laskutusnimi: ", "Kauppa Pajunen Oy"}, {"Yritysnimi: ", "Pajunen"}},
         0,
         "Kauppa Pajunen Oy",
         "Pajunen"},
        {"the billing name given",
         {"--billing-name", "Annettu Oy"},
         {{"Yritysnimi: ", "Annettu"}},
         0,
         "Annettu Oy",
         "Annettu"},
        {"an empty answer", {}, {{"Laskutusnimi: ", ""}}, 1, nullptr, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = root.File("yritys" + std::to_string(++n));
        std::vector<std::string> arguments{"--new-company", target};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"--admin-password-file", password});
        const TerminalRun run = RunOnTerminal(arguments, c.answers);
        EXPECT_EQ(run.status, c.status) << run.output;
        // A name given as an option must not be asked for as well.
        if (!c.options.empty()) EXPECT_EQ(run.output.find("Laskutusnimi: "), std::string::npos) << run.output;
        if (c.status != 0) {
            EXPECT_NE(run.output.find("Anna yrityksen laskutusnimi ja yritysnimi."), std::string::npos)
                << run.output;
            EXPECT_FALSE(std::filesystem::exists(target));
            continue;
        }
        // Read back from the files through a separate session once the program has ended, so this
        // is what was stored and not what was echoed.
        EXPECT_EQ(companytest::StoredText(target, kSetupInvoicingNameKey), c.billingName);
        EXPECT_EQ(companytest::StoredText(target, kSetupCompanyNameKey), c.companyName);
    }
}

}  // namespace new_company_terminal_test
