// The stock-group choice window that the group tools open: the groups of VARRYHMA in
// a multi-select grid, the groups to work on marked by the user. A concrete tool adds
// its caption, window id and one action, and runs the action through
// RunMarkedProducts, which changes the products of every marked group one by one.
//
// A run, group by group in the table's order, each group's products in the order of
// the product table's group index (products whose group key is exactly the group's):
// each product is locked, changed and posted on its own, only the fields the change
// altered written back with the stamps (a locked product is tried
// again for a moment before it counts as failed). A product that another user moved
// out of the group before it was locked is left alone. A product that cannot be
// locked, is refused by the change or cannot be written is reported by number and
// name and left as it was; the run goes on. Cancel in the progress window stops after
// the current product: the group being handled and those not reached stay marked, so
// the next run finishes them, and the user is told how many products were changed. A
// group's mark is cleared only when the group has been gone through. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/TKVLPXGrid.h"

class COB1Tuoteryhma;
class COB1Tuotteet;
class TKVL1Database;
class TKVL3Slider;
class TDB1ATuotteet;

// What a run did: products written, and the number and name of those left as they were.
struct BulkProductRun {
    int Changed = 0;
    std::vector<std::string> Failed;
    bool Cancelled = false;
    int GroupsDone = 0;
};

class TLPxVarryhmaVal : public TKVLPXGridval {
  public:
    // The change of one product: an empty result writes it, a text refuses it (the
    // product is left as it was and the text is shown with its number and name).
    using ProductChange = std::function<std::optional<std::string>(COB1Tuotteet&, const COB1Tuoteryhma&)>;

    TLPxVarryhmaVal(ui::TForm* owner, int32_t windowId, TKVL1Database* module);

    void SearchByNumber() override { SearchGroup(); }
    void SearchByText() override { SearchGroup(); }
    void SearchGroup();
    // The current group row as a new record (the caller owns it); null when unreadable.
    std::unique_ptr<COB1Tuoteryhma> CurrentGroup();

    // The run over the marked groups; progressCaption is followed by the group's Ryhma.
    BulkProductRun RunMarkedProducts(const std::string& progressCaption, const ProductChange& change);

    // Called after each product with the progress window (tests press its cancel here).
    std::function<void(TKVL3Slider&)> AfterProduct;
    // How long a product locked by another user is waited for.
    int LockWaitMilliseconds = 3000;
    BulkProductRun LastRun;

  private:
    std::string progressCaption_;
    // False when cancelled.
    bool RunGroup(const COB1Tuoteryhma& group, TDB1ATuotteet& frame, TKVL3Slider& slider,
                  const ProductChange& change, BulkProductRun& run);
};

namespace legacydb {
class TTable;
}

// Locks the table's current row for a change, waiting up to the given time while another
// user holds it; the engine's text (nothing shown) when it cannot be locked.
std::optional<std::string> LockRowForChange(legacydb::TTable& table, int waitMilliseconds);

// "Tuotetiedot eivät päivittyneet\n" with the product's number and name.
std::string ProductNotUpdatedText(const std::string& number, const std::string& name);
// The note of a cancelled run: how many products were changed before it stopped.
std::string BulkRunCancelledText(int changed);
