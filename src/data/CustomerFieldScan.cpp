#include "data/CustomerFieldScan.h"

#include "dbengine/components/TQDBSession.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/error/Win1252.h"
#include "dbengine/util/AnsiCase.h"
#include "platform/vcl/TField.h"

namespace {

// Upper-cases a Windows-1252 text in place.
void UpperNativeInPlace(std::string& text) {
    for (char& c : text) c = qdb::AnsiUpperChar(c);
}

// Whether the UTF-8 value holds the upper-case ASCII text, A-Z matching a-z.
// No other Windows-1252 letter upper-cases into ASCII, and the bytes of a
// UTF-8 sequence are never ASCII, so this is what the upper-cased
// Windows-1252 form would answer, without converting each value.
bool HoldsAscii(const std::string& value, const std::string& wanted) {
    if (wanted.size() > value.size()) return false;
    const size_t last = value.size() - wanted.size();
    for (size_t i = 0; i <= last; ++i) {
        size_t k = 0;
        while (k < wanted.size()) {
            char c = value[i + k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (c != wanted[k]) break;
            ++k;
        }
        if (k == wanted.size()) return true;
    }
    return false;
}

bool IsAscii(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

CustomerFieldScan::CustomerFieldScan(TKVL3Database* database)
    : customers_(std::make_unique<TDB3Asiakas>(database, 0)),
      details_(std::make_unique<TDB3Sidosdet>(database, 0)) {}

CustomerFieldScan::~CustomerFieldScan() = default;

int32_t CustomerFieldScan::Find(qdb::TQDBTable& view, int32_t startId, const std::string& field,
                                bool fromDetails, const std::string& text) {
    return Scan(view, &startId, field, fromDetails, text);
}

int32_t CustomerFieldScan::FindFromFirst(qdb::TQDBTable& view, const std::string& field, bool fromDetails,
                                         const std::string& text) {
    return Scan(view, nullptr, field, fromDetails, text);
}

int32_t CustomerFieldScan::Scan(qdb::TQDBTable& view, const int32_t* startId, const std::string& field,
                                bool fromDetails, const std::string& text) {
    // The scan follows the view's index and filter, not a range.
    if (view.GetRanged()) return kCustomerScanNotPlaced;
    // Every stored text has a Windows-1252 form, so the texts compare there as
    // their UTF-8 forms would; a text without one is left to the view.
    if (!qdb::TryUtf8ToWin1252(text, wanted_)) return kCustomerScanNotPlaced;
    UpperNativeInPlace(wanted_);
    asciiWanted_ = IsAscii(wanted_);
    detailMatches_.clear();
    if (fromDetails) NoteDetailMatches(field);
    // A few matching parties: the engine skips the other customers itself.
    const bool narrow = fromDetails && detailMatches_.size() <= kFewMatches;
    // From the first row with no party matching there is no customer to walk.
    if (narrow && !startId && detailMatches_.empty()) return 0;
    FollowView(view, narrow ? NarrowedFilter(view, startId) : view.Filter(), narrow || view.Filtered());
    qdb::TQDBTable& scan = *customers_->KVLTable;
    scan.Refresh();
    if (!startId) {
        // One matching party is found by its key: a walk to it in the view's order
        // would step over every customer before it.
        if (narrow && detailMatches_.size() == 1) {
            const int32_t only = *detailMatches_.begin();
            return scan.Locate("SIDOSID", vcl::Variant(only), vcl::TLocateOptions()) ? only : 0;
        }
        scan.First();
    } else if (!scan.Locate("SIDOSID", vcl::Variant(*startId), vcl::TLocateOptions()))
        return kCustomerScanNotPlaced;
    vcl::TField* id = scan.FieldByName("SIDOSID");
    vcl::TField* own = fromDetails ? nullptr : scan.FieldByName(field);
    for (; !scan.Eof(); scan.Next()) {
        const int32_t sidosId = id->AsInteger();
        if (own ? Holds(own->AsString()) : detailMatches_.count(sidosId) != 0) return sidosId;
    }
    return 0;
}

void CustomerFieldScan::FollowView(qdb::TQDBTable& view, const std::string& filter, bool filtered) {
    qdb::TQDBTable& scan = *customers_->KVLTable;
    if (scan.IndexName() != view.IndexName() || scan.IndexFieldNames() != view.IndexFieldNames()) {
        if (!view.IndexFieldNames().empty())
            scan.SetIndexFieldNames(view.IndexFieldNames());
        else
            scan.SetIndexName(view.IndexName());
    }
    if (scan.Filter() != filter) scan.SetFilterText(filter);
    if (scan.Filtered() != filtered) scan.SetFiltered(filtered);
    customers_->OpenIfClosed();
}

std::string CustomerFieldScan::NarrowedFilter(qdb::TQDBTable& view, const int32_t* startId) const {
    std::string ids = startId ? "SIDOSID = " + std::to_string(*startId) : std::string();
    for (const int32_t id : detailMatches_)
        ids += (ids.empty() ? "SIDOSID = " : " OR SIDOSID = ") + std::to_string(id);
    return view.Filtered() && !view.Filter().empty() ? "(" + view.Filter() + ") AND (" + ids + ")" : ids;
}

void CustomerFieldScan::NoteDetailMatches(const std::string& field) {
    // One pass over the parties is far cheaper than a keyed read per customer.
    details_->OpenIfClosed();
    qdb::TQDBTable& data = *details_->KVLTable;
    vcl::TField* key = data.FieldByName("SIDOSID");
    vcl::TField* value = data.FieldByName(field);
    const qdb::TQDBSession* session = data.GetDBSession();
    if (session != nullptr && session->SessionType() == qdb::stLocal && !data.Filtered()) {
        // The engine judges every party in one walk in file order, reading the file in
        // large runs. The matches are noted as it judges them and none is let through:
        // the filtered set stays empty, so no move of the cursor walks the key index
        // for them. A server would ask back about each record, so a remote table takes
        // the steps below.
        data.SetOnFilterRecord([this, key, value](vcl::TDataSet*, bool& accept) {
            value->AsString(text_);
            if (Holds(text_)) detailMatches_.insert(key->AsInteger());
            accept = false;
        });
        try {
            data.SetFiltered(true);
        } catch (...) {
            StopFiltering(data);
            throw;
        }
        StopFiltering(data);
        return;
    }
    data.Refresh();
    for (data.First(); !data.Eof(); data.Next())
        if (Holds(value->AsString())) detailMatches_.insert(key->AsInteger());
}

void CustomerFieldScan::StopFiltering(qdb::TQDBTable& data) {
    data.SetFiltered(false);
    data.SetOnFilterRecord(nullptr);
}

bool CustomerFieldScan::Holds(const std::string& value) {
    if (asciiWanted_) return HoldsAscii(value, wanted_);
    if (!qdb::TryUtf8ToWin1252(value, value_)) return false;
    UpperNativeInPlace(value_);
    return value_.find(wanted_) != std::string::npos;
}
