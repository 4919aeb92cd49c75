// "&Muuta" on a customer that another workstation holds in its edit window:
// the in-use message, no edit window; once the other has saved, the change
// opens. The other workstation is this program run again with one test.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CustomerWindowSupport.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Dao.h"
#include "data/DO3Asiakas.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "parties/CBUS3Asiakas.h"
#include "parties/TUIE3Asiakas.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"

namespace customerwindows {
namespace {

constexpr int32_t kHeldCustomer = 3;

// Starts this program again as a second workstation. The directory and the two pipe ends travel in
// environment variables, which the test named in the filter reads; the descriptors stay open
// across exec. Returns the child's process id, or -1 if fork fails.
pid_t StartHoldingWorkstation(const std::string& directory, int readFd, int writeFd) {
    // Output still in the buffers would be copied by fork and could then be printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, in the child alone. The parent's environment stays without it, so
        // the Run test skips itself there.
        setenv("QUORV_CUSTLIST_DIR", directory.c_str(), 1);
        setenv("QUORV_CUSTLIST_FDS", (std::to_string(readFd) + " " + std::to_string(writeFd)).c_str(), 1);
        execl("/proc/self/exe", "parties_tests", "--gtest_filter=CustomerListWorkstation.Run", nullptr);
        // Reached when exec fails. _exit leaves out the exit handlers inherited from the parent,
        // and 127 reaches the parent as a failed status.
        _exit(127);
    }
    return pid;
}

// Reads the customer (its row locked, as the edit window holds it), reports
// 'r', waits to be told, saves and reports 's'.
bool HoldAndSave(int readFd, int writeFd) {
    CBUS3Asiakas business;
    // FindById puts the table on the customer before Read reads and locks it.
    if (!business.Dao()->Table()->FindById(kHeldCustomer) || business.Read() != 0) return false;
    char c = 'r';
    // The 'r' goes out once the row is held, and the read then blocks, so the lock lasts until the
    // parent has made its checks.
    if (write(writeFd, &c, 1) != 1 || read(readFd, &c, 1) != 1) return false;
    business.Customer()->PUHELIN = "040 555";
    if (business.Save(false) != 0) return false;
    c = 's';
    return write(writeFd, &c, 1) == 1;
}

class CustomerInUse : public CustomerWindowTest {
  protected:
    void SetUp() override {
        CustomerWindowTest::SetUp();
        AddCustomer(company_, {1, "ALFA", 30, "Alfa Oy", "", 33100, "TAMPERE", "03-111", ""});
        AddCustomer(company_, {kHeldCustomer, "KONE", 20, "Kone Oy", "", 90100, "OULU", "08-333", ""});
    }
};

TEST_F(CustomerInUse, ChangeWhileAnotherWorkstationHoldsTheCustomerSaysSoThenOpensAfterItsSave) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t child = StartHoldingWorkstation(company_.Directory(), toChild[0], fromChild[1]);
    // With its own copy of the child's write end still open, the parent would wait for ever on a
    // child that died; closed, the read returns 0 and the ASSERT stops the test.
    close(toChild[0]);
    close(fromChild[1]);
    char c = 0;
    ASSERT_EQ(read(fromChild[0], &c, 1), 1);
    ASSERT_EQ(c, 'r') << "the other workstation holds the customer";

    std::unique_ptr<TUIL3AsiakasA> list(ui::CreateForm<TUIL3AsiakasA>(nullptr));
    list->SetIndex("UNQ_ASIAKAS_NIMI");
    Activate(*list);
    list->SelectFound("KONE");
    // No script is queued yet, so an edit window that opened by mistake would be counted in Shown.
    ui::ScriptedDialogRunner runner;
    list->MenuMMuuta->Click();
    EXPECT_EQ(runner.Shown().size(), 0u) << "no edit window on a customer in use";
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], kRowLockedText);
    EXPECT_EQ(list->EditForm(), nullptr);

    c = 'g';
    ASSERT_EQ(write(toChild[1], &c, 1), 1);
    ASSERT_EQ(read(fromChild[0], &c, 1), 1);
    EXPECT_EQ(c, 's');
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(toChild[1]);
    close(fromChild[0]);

    std::string shownPhone;
    // The phone is copied while the window is open, and the click then ends it.
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3Asiakas&>(form);
        shownPhone = editor.EditPuhelin->AsString();
        editor.BtnPer->click();
    });
    company_.Messages().Reset();
    list->MenuMMuuta->Click();
    for (const std::string& text : Texts()) ADD_FAILURE() << text;
    EXPECT_EQ(runner.PendingScripts(), 0u) << "the edit window opened";
    EXPECT_EQ(shownPhone, "040 555") << "with what the other workstation saved";
}

}  // namespace

TEST(CustomerListWorkstation, Run) {
    const char* directory = std::getenv("QUORV_CUSTLIST_DIR");
    if (!directory) GTEST_SKIP() << "run by the in-use test";
    int readFd = -1, writeFd = -1;
    std::sscanf(std::getenv("QUORV_CUSTLIST_FDS"), "%d %d", &readFd, &writeFd);
    testsupport::TempDir work("quorv-custlist-work");
    SalesDataDir = CustomerDataDir = directory;
    WorkDir = work.Path();
    ui::RecordingPrompter messages;
    ui::ScopedPrompter prompter(messages);
    TKVL3Database database;
    database.Connect();
    SetSessionDatabase(&database);
    const bool done = HoldAndSave(readFd, writeFd);
    // Withdrawn before the local database is destroyed, so the session pointer does not dangle.
    SetSessionDatabase(nullptr);
    EXPECT_TRUE(done);
}

}  // namespace customerwindows
