// The customer view's contains-searches without stepping the view: a plain
// cursor over ASIAKAS in the view's index and filter, which reads only the
// party id and, for a field of its own, that field. A field of SIDOSDET (the
// name, the phone) is read in one pass over the parties when the search
// starts, which notes the parties whose field holds the text, instead of being
// looked up row by row as the view's lookup fields are.
//
// It finds what the view's own walk finds: the first customer from the given
// one on, in the view's order and filter, whose field upper-cased by the ANSI
// rules holds the upper-cased text. Each search reads afresh, so F3 sees what
// another workstation saved in between as the view does.
//
// Engine errors pass. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "data/TDB3Asiakas.h"
#include "data/TDB3Sidosdet.h"

class TKVL3Database;

namespace qdb {
class TQDBTable;
}

// What a search returns when it could not start (the view walks itself then).
inline constexpr int32_t kCustomerScanNotPlaced = -1;

class CustomerFieldScan {
  public:
    explicit CustomerFieldScan(TKVL3Database* database);
    ~CustomerFieldScan();
    CustomerFieldScan(const CustomerFieldScan&) = delete;
    CustomerFieldScan& operator=(const CustomerFieldScan&) = delete;

    // The SIDOSID of the first customer of the view, from the one with
    // startId on, whose field holds the text; 0 when none does.
    // kCustomerScanNotPlaced when the view has a range, startId is not a row
    // of the view as the scan reads it, or the text has no Windows-1252 form. fromDetails: the field
    // is SIDOSDET's (by SIDOSID), not ASIAKAS's.
    int32_t Find(qdb::TQDBTable& view, int32_t startId, const std::string& field, bool fromDetails,
                 const std::string& text);
    // As Find from the view's first row, whichever it is as the scan reads it;
    // the view itself need not stand there.
    int32_t FindFromFirst(qdb::TQDBTable& view, const std::string& field, bool fromDetails,
                          const std::string& text);

  private:
    // startId null: from the first row.
    int32_t Scan(qdb::TQDBTable& view, const int32_t* startId, const std::string& field, bool fromDetails,
                 const std::string& text);
    // Takes the view's order, and the filter given.
    void FollowView(qdb::TQDBTable& view, const std::string& filter, bool filtered);
    void NoteDetailMatches(const std::string& field);
    static void StopFiltering(qdb::TQDBTable& data);
    // The view's filter left to the start (when given) and the matching parties.
    std::string NarrowedFilter(qdb::TQDBTable& view, const int32_t* startId) const;
    static constexpr size_t kFewMatches = 32;
    // Whether the value, upper-cased, holds the upper-cased text.
    bool Holds(const std::string& value);

    std::unique_ptr<TDB3Asiakas> customers_;
    std::unique_ptr<TDB3Sidosdet> details_;
    // The text upper-cased in Windows-1252, and a buffer for each value.
    std::string wanted_;
    // The text is plain ASCII: values are searched as they are, unconverted.
    bool asciiWanted_ = false;
    std::string value_;
    // A party's field as read, reused from party to party.
    std::string text_;
    // The parties whose SIDOSDET field holds the text.
    std::unordered_set<int32_t> detailMatches_;
};
