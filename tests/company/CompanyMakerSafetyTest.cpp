// Making a company never overwrites anything and leaves nothing half made;
// the quorv program makes one from its command line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CompanyMaker.h"
#include "data/DO3Kayttaja.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Every file under a directory with its contents.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
    // Keys are relative paths and directories get a marker, so an empty directory that appears or
    // vanishes also shows when two snapshots are compared.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        files[fs::relative(entry.path(), directory).string()] =
            entry.is_regular_file() ? testsupport::ReadAll(entry.path().string()) : "<dir>";
    return files;
}

std::vector<std::string> Names(const std::string& directory) {
    // Lists the direct entries in the unspecified order of directory_iterator. The tests therefore
    // compare whole lists only where one name is expected, and otherwise the size.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

NewCompanyOptions Options() {
    return testsupport::NewCompanyDefaults();
}

TEST(CompanyMaker, SecondMakingIsRefusedAndChangesNothing) {
    testsupport::TempDir root("quorv-maker");
    const std::string target = root.File("yritys");
    MakeNewCompany(target, Options());
    const auto before = Snapshot(target);
    ASSERT_FALSE(before.empty());

    NewCompanyOptions other = Options();
    // Gives the second attempt data of its own, so that writing over the first company would show
    // in the snapshot.
    other.AdminPassword = "Toinen";
    try {
        MakeNewCompany(target, other);
        FAIL() << "a second company was made over the first";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("uutta yritystä ei luotu"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(Snapshot(target), before);
    // Nothing may remain beside the target either, such as a working directory.
    EXPECT_EQ(Names(root.Path()), std::vector<std::string>{"yritys"});
}

TEST(CompanyMaker, DirectoryHoldingAnythingIsRefusedAndKept) {
    testsupport::TempDir root("quorv-maker");
    fs::create_directory(root.File("tiedot"));
    testsupport::WriteAll(root.File("tiedot/muistio.txt"), "tärkeä");
    // A plain file at the target path must be refused as well and keep its contents.
    testsupport::WriteAll(root.File("tiedosto"), "ei hakemisto");
    for (const char* name : {"tiedot", "tiedosto"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(MakeNewCompany(root.File(name), Options()), std::exception);
    }
    EXPECT_EQ(testsupport::ReadAll(root.File("tiedot/muistio.txt")), "tärkeä");
    EXPECT_EQ(testsupport::ReadAll(root.File("tiedosto")), "ei hakemisto");
    EXPECT_EQ(Names(root.File("tiedot")), std::vector<std::string>{"muistio.txt"});
    EXPECT_EQ(Names(root.Path()).size(), 2u);
}

TEST(CompanyMaker, EmptyDirectoryAndTrailingSeparatorAreTaken) {
    testsupport::TempDir root("quorv-maker");
    fs::create_directory(root.File("tyhja"));
    MakeNewCompany(root.File("tyhja"), Options());
    EXPECT_TRUE(fs::exists(root.File("tyhja/setupseq.dat")));
    // This target does not exist beforehand and its path ends in a slash; the count of two below
    // shows that the slash led to no extra entry.
    MakeNewCompany(root.File("toinen/"), Options());
    EXPECT_TRUE(fs::exists(root.File("toinen/setupseq.dat")));
    EXPECT_EQ(Names(root.Path()).size(), 2u);
}

TEST(CompanyMaker, FailureAtAnyStepLeavesNothingBehind) {
    for (const char* failing : {"qdb-tables", "legacy-tables", "rows"}) {
        SCOPED_TRACE(failing);
        testsupport::TempDir root("quorv-maker");
        NewCompanyOptions options = Options();
        std::vector<std::string> seen;
        // Records the step and then throws, in the role of a disk that fills up. When the last
        // recorded step is the failing one, that step was reached and no later one was reported.
        options.AfterStep = [&](const std::string& step) {
            seen.push_back(step);
            if (step == failing) throw std::runtime_error("levy täynnä");
        };
        EXPECT_THROW(MakeNewCompany(root.File("yritys"), options), std::runtime_error);
        EXPECT_EQ(seen.back(), failing);
        // The whole root must be empty, so neither the target nor a partial company under another
        // name is left.
        EXPECT_TRUE(Names(root.Path()).empty());
    }
}

TEST(CompanyMaker, BadInputIsRefusedWithoutMakingAnything) {
    struct Case {
        const char* name;
        std::string login, password, directory;
    };
    // Two rows go past a length limit: a password one character over kMaxPasswordLength and a
    // login of 13 characters. In the last row the parent directory does not exist, and it must not
    // be created either.
    const Case cases[] = {{"no password", "ADMIN", "", "yritys"},
                          {"password too long", "ADMIN", std::string(kMaxPasswordLength + 1, '9'), "yritys"},
                          {"no login", "", "Salasana", "yritys"},
                          {"login too long", "PAAKAYTTAJA12", "Salasana", "yritys"},
                          {"login with a blank", "PAA KAYTTAJA", "Salasana", "yritys"},
                          {"parent missing", "ADMIN", "Salasana", "puuttuu/yritys"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case ties anything left behind to the case that left it.
        testsupport::TempDir root("quorv-maker");
        NewCompanyOptions options;
        options.AdminLogin = c.login;
        options.AdminPassword = c.password;
        EXPECT_THROW(MakeNewCompany(root.File(c.directory), options), std::exception);
        EXPECT_TRUE(Names(root.Path()).empty());
    }
}

TEST(CompanyMaker, FixtureCompaniesAreSeparateAndPutTheSettingsBack) {
    const std::string savedDir = SalesDataDir;
    const std::string savedAlias = SalesAlias;
    std::vector<std::string> made;
    for (int i = 0; i < 2; ++i) {
        // Lives for one round of the loop. Its destructor must put SalesDataDir and SalesAlias
        // back and remove the directory, which is checked after the loop.
        testsupport::NewCompany company;
        made.push_back(company.Directory());
        EXPECT_EQ(SalesDataDir, company.Directory());
        EXPECT_EQ(SalesAlias, company.Alias());
        EXPECT_EQ(SessionDatabase(), &company.Database());
        EXPECT_EQ(DataModule(), &company.LegacyModule());
    }
    EXPECT_NE(made[0], made[1]);
    EXPECT_EQ(SalesDataDir, savedDir);
    EXPECT_EQ(SalesAlias, savedAlias);
    for (const std::string& directory : made) EXPECT_FALSE(fs::exists(directory));
}

// Runs the quorv program; its exit status, or -1.
int RunQuorv(const std::vector<std::string>& arguments) {
    // The first element is the program's own path, and the list must end in a null pointer. The
    // casts are there because execv takes pointers to non-const char; they point into the caller's
    // strings, which outlive the call.
    std::vector<char*> argv{const_cast<char*>(QUORV_PATH)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Without this the child would inherit a copy of any buffered output and could write it a
    // second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // No terminal: the program must not wait for a password.
        std::freopen("/dev/null", "r", stdin);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(QUORV_PATH, argv.data());
        // Reached only if execv fails. _exit ends the child at once, without the exit handlers it
        // inherited from the test program, and 127 differs from the statuses expected below.
        _exit(127);
    }
    int status = 0;
    // A failed fork or wait gives -1, and so does a program ended by a signal, so a crash cannot
    // match an expected status.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(QuorvProgram, NewCompanyFromTheCommandLine) {
    testsupport::TempDir root("quorv-program");
    const std::string password = root.Write("pw", "Salasana\n");
    const std::string target = root.File("yritys");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
    };
    // The cases share one target and depend on their order: those before "made" must leave it
    // without a company, and "made twice" needs the one just made. Status 2 goes with an unusable
    // command line, 1 with a company that could not be made.
    const Case cases[] = {
        // Without arguments the window program starts: the shell's tests run that.
        {"an argument of no use", {"--help"}, 2},
        {"directory missing", {"--new-company"}, 2},
        {"unknown argument", {"--new-company", target, "--x"}, 2},
        {"no terminal and no password file",
         {"--new-company", target, "--billing-name", "Kauppa Oy", "--company-name", "Kauppa"},
         1},
        {"no terminal and no names", {"--new-company", target, "--admin-password-file", password}, 1},
        {"no terminal and one name",
         {"--new-company", target, "--billing-name", "Kauppa Oy", "--admin-password-file", password},
         1},
        {"a name option without its name", {"--new-company", target, "--company-name"}, 2},
        {"password file missing",
         {"--new-company", target, "--billing-name", "Kauppa Oy", "--company-name", "Kauppa",
          "--admin-password-file", root.File("ei")},
         1},
        {"made",
         {"--new-company", target, "--billing-name", "Kauppa Oy", "--company-name", "Kauppa",
          "--admin-password-file", password},
         0},
        {"made twice",
         {"--new-company", target, "--billing-name", "Kauppa Oy", "--company-name", "Kauppa",
          "--admin-password-file", password},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunQuorv(c.arguments), c.status);
        // "made twice" ends with status 1, yet the file must exist, because the first company
        // stays.
        EXPECT_EQ(fs::exists(target + "/setupseq.dat"), c.status == 0 || std::string(c.name) == "made twice");
    }
}

}  // namespace
