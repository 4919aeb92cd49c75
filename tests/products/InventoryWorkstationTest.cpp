// The other workstation's side of the inventory tests (InventoryWorkstation.h);
// skipped unless run by one of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "InventoryWorkstation.h"
#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TTable.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/OtherWorkstation.h"

namespace inventoryworkstationtest {

// One command line; empty at the end of the pipe.
std::string ReadCommand(int fd) {
    std::string line;
    char c = 0;
    // Reads one byte at a time so that nothing after the newline is taken from the pipe. Both end
    // of file and a read error end the loop.
    while (read(fd, &c, 1) == 1) {
        // A blank line becomes a space, because the caller takes an empty string as the end; it
        // then gets the answer 'f'.
        if (c == '\n') return line.empty() ? " " : line;
        line += c;
    }
    return line;
}

TEST(InventorySecondWorkstation, Run) {
    using namespace inventoryworkstation;
    const char* directory = std::getenv(kDirectoryVariable);
    if (directory == nullptr) GTEST_SKIP() << "run by the inventory workstation tests";
    int in = -1, out = -1;
    // The parent passes the two descriptor numbers as text, first the one to read from and then
    // the one to write to.
    ASSERT_EQ(std::sscanf(std::getenv(kPipesVariable), "%d %d", &in, &out), 2);
    auto reply = [out](char c) { ASSERT_EQ(write(out, &c, 1), 1); };

    testsupport::OtherWorkstation workstation(directory, "QuorvInventoryOther", "quorv-inventory-other");
    ui::RecordingPrompter& messages = workstation.Messages();
    TKVL1Database module;
    SetDataModule(&module);

    std::unique_ptr<TDB1ATuotteet> held;
    for (std::string line = ReadCommand(in); !line.empty(); line = ReadCommand(in)) {
        std::istringstream command(line);
        std::string verb, number;
        command >> verb >> number;
        if (verb == "hold") {
            held = std::make_unique<TDB1ATuotteet>(&module, true);
            const bool found = held->LocateText("Tuoteindex", number);
            if (found) held->KVLTable->Edit();
            // Edit() alone proves nothing; the dataset is in dsEdit only if the row was really
            // opened for editing.
            reply(found && held->KVLTable->State() == vcl::dsEdit ? 'h' : 'f');
        } else if (verb == "release") {
            // Cancel ends the edit without saving. A release with nothing held still answers 'r'.
            if (held) held->KVLTable->Cancel();
            held.reset();
            reply('r');
        } else if (verb == "sell") {
            double quantity = 0;
            command >> quantity;
            TDB1ATuotteet products(&module, true);
            COB1Tuotteet p;
            // The quantity is taken from the row as read after the edit began, not from an earlier
            // copy.
            bool sold = products.LocateText("Tuoteindex", number) && products.EditAndRead(&p) == 0;
            if (sold) {
                p.Varastossa -= quantity;
                sold = products.UpdateFromObject(&p, false) == 0;
            }
            reply(sold ? 's' : 'f');
        } else {
            reply('f');
        }
    }
    // The pipe may close during a hold, so the edit is cancelled here too.
    if (held) held->KVLTable->Cancel();
    SetDataModule(nullptr);
    // A message shown in this process fails the test, which the parent sees in the exit status.
    EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace inventoryworkstationtest
