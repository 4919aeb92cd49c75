// The program registers the areas' windows at start; a benchmark of its windows
// does the same before its first run, so that one area opens another's window
// through the forms factory as it does in the program.
#include "app/MenuWindows.h"

namespace {

[[maybe_unused]] const bool areaWindowsRegistered = [] {
    RegisterMenuWindows();
    return true;
}();

}  // namespace
