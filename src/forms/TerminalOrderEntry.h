// An order held open in its editor, with no one at the keys, for the lines of
// the order terminal's file: the report framework's terminal update adds them
// to sales and purchase orders through this, and the sales and purchasing
// areas open their editors behind it (AreaWindowKinds.h).
#pragma once

#include <functional>
#include <string>

class COB1Tuotteet;

class TerminalOrderEntry {
  public:
    virtual ~TerminalOrderEntry() = default;

    // Reads the order into the editor and goes to a new row after its last
    // one (or to its empty last row); false when the order cannot be read.
    virtual bool Open() = 0;
    // A product row of the quantity, then a new row.
    virtual void AddProduct(COB1Tuotteet& product, double quantity) = 0;
    // A comment row of the text, then a new row.
    virtual void AddComment(const std::string& text) = 0;
    // Drops the new row and stores the order into the phase it was opened
    // from; 0 when stored. An editor whose save replaces the order's phase
    // record calls releasePhaseRecord first, so the caller lets go of it.
    virtual int Save(const std::function<void()>& releasePhaseRecord) = 0;
};
