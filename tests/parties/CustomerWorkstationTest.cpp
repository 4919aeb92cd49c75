// The second workstation of the party tests: this program run again with
// only the test below, on the data directory it is given. "hold" reads one
// customer (its row locked) and saves it when told; "add" enters a new
// customer through the edit window, pressing save until it is stored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "PartiesTestSupport.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "data/TKVL3Table.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/TempDir.h"

namespace partiestest {
namespace {

bool Hold(int32_t id, int readFd, int writeFd) {
    CBUS3Asiakas business;
    if (!business.Dao()->Table()->FindById(id) || business.Read() != 0) return false;
    char c = 'r';
    if (write(writeFd, &c, 1) != 1 || read(readFd, &c, 1) != 1) return false;
    business.Customer()->PUHELIN = "040 555";
    if (business.Save(false) != 0) return false;
    c = 's';
    return write(writeFd, &c, 1) == 1;
}

bool Add(const std::string& name, int readFd) {
    char c = 0;
    if (read(readFd, &c, 1) != 1) return false;
    KeyAndNumberAnswers answers;
    answers.Install();
    CustomerOwner owner;
    TUIE3Asiakas& editor = owner.OpenEditor(1);
    editor.EditNimi->SetAsString(name);
    for (int attempt = 0; attempt < 4 && owner.Saves == 0; ++attempt) editor.BtnTalt->click();
    return owner.Saves == 1;
}

}  // namespace

TEST(CustomerWorkstation, Run) {
    const char* mode = std::getenv("QUORV_PARTY_MODE");
    if (!mode) GTEST_SKIP() << "run by the two-workstation tests";
    int readFd = -1, writeFd = -1;
    std::sscanf(std::getenv("QUORV_PARTY_FDS"), "%d %d", &readFd, &writeFd);
    const std::string argument = std::getenv("QUORV_PARTY_ARG");
    testsupport::TempDir work("quorv-party-work");
    SalesDataDir = CustomerDataDir = std::getenv("QUORV_PARTY_DIR");
    WorkDir = work.Path();
    ui::RecordingPrompter messages;
    ui::ScopedPrompter prompter(messages);
    TKVL3Database database;
    database.Connect();
    SetSessionDatabase(&database);
    bool done = false;
    if (std::string(mode) == "hold") done = Hold(std::atoi(argument.c_str()), readFd, writeFd);
    if (std::string(mode) == "add") done = Add(argument, readFd);
    for (const ui::Message& message : messages.Messages()) std::fprintf(stderr, "%s\n", message.Text.c_str());
    SetSessionDatabase(nullptr);
    EXPECT_TRUE(done);
}

}  // namespace partiestest
