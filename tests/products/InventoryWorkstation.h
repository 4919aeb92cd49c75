// Another workstation for the inventory tests: this program run again with only
// InventorySecondWorkstation.Run, on the same company directory. It takes one command
// line at a time and answers with one character:
//   "hold <product number>"      edits the product and keeps it locked        -> 'h'
//   "release"                    lets the held product go                     -> 'r'
//   "sell <product number> <n>"  takes n from the product's stock and saves it -> 's'
// Any failure answers 'f'. It ends when its command pipe closes.
#pragma once

#include <string>

#include "support/PipedChild.h"

namespace inventoryworkstation {

inline constexpr const char* kDirectoryVariable = "QUORV_INVENTORY_DIR";
inline constexpr const char* kPipesVariable = "QUORV_INVENTORY_FDS";

class InventoryWorkstation : public testsupport::PipedChild {
  public:
    explicit InventoryWorkstation(const std::string& directory)
        : PipedChild("products_tests", "InventorySecondWorkstation.Run", {{kDirectoryVariable, directory}},
                     kPipesVariable) {}

    // Sends one command and waits for its answer; 0 when the other side is gone.
    char Ask(const std::string& command) { return Send(command + "\n") ? Receive() : 0; }
    // Finish(): closes the commands; the exit status of the other side (0: its own
    // checks passed).
};

}  // namespace inventoryworkstation
