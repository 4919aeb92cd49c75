/*
 * Sets up the customer list and its filters, sort orders and searches. Names and contacts are
 * lookup fields fed by DB3Sidosdet1, which is opened before the customers. Text searches run in a
 * separate scan that returns a SIDOSID, and the view then jumps to that row; if the scan cannot do
 * it, the view itself is walked. The filter helpers are free functions that other party views can
 * use.
 */
#include "data/TDV3Asiakas.h"

#include "common/Ckvl3virhe.h"
#include "data/CustomerFieldScan.h"
#include "data/TDV3Fields.h"
#include "data/WaitKeepingWindows.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"

namespace {

constexpr int kCustomerNothingFound = 10;

}  // namespace

// The value 1 gives "(TILA = 0) AND (AKTIIVI = 1)".
std::string PartyActiveFilter(int16_t activeValue) {
    return std::string(kActiveRowsFilter) + " AND " + FilterCondition("AKTIIVI", " = ", activeValue);
}

// Zero means a bound is not given, and one bound alone is ignored: 3 and 7 append both conditions,
// 3 and 0 leave the filter as it is. The text starts with " AND ", so the filter must already hold
// a condition.
bool AppendGroupRange(std::string& filter, int16_t groupFrom, int16_t groupTo) {
    if (groupFrom == 0 || groupTo == 0) return false;
    filter += " AND " + FilterCondition("SIDOSLAJITUNNUS", " >= ", groupFrom) + " AND " +
              FilterCondition("SIDOSLAJITUNNUS", " <= ", groupTo);
    return true;
}

void AddPartyDetailLookups(TKVL3Table& view, TKVL3Table& details, bool displayWidths) {
    struct Lookup {
        const char* name;
        int size;
    };
    const Lookup lookups[] = {{"NIMI", 30},       {"NIMI2", 30},       {"NIMI3", 30},
                              {"LAHIOSOITE", 30}, {"POSTIOSOITE", 30}, {"MAA", 30},
                              {"PUHELIN", 20},    {"FAKSI", 20},       {"EMAIL", 80}};
    for (const Lookup& lookup : lookups) {
        vcl::TField* field = AddLookupField(view, lookup.name, vcl::ftString, lookup.size, details, "SIDOSID",
                                            "SIDOSID", lookup.name);
        // The 20-character fields are also shown 30 wide; EMAIL alone gets 80.
        if (displayWidths) field->SetDisplayWidth(lookup.size == 80 ? 80 : 30);
    }
}

TDV3Asiakas::TDV3Asiakas(vcl::TComponent* owner) : TDB3Asiakas(owner) {
    AddViewFields();
}

TDV3Asiakas::TDV3Asiakas(TKVL3Database* database, uint8_t openFlag) : TDB3Asiakas(database, 0) {
    AddViewFields();
    // Inside the constructor this call reaches the override of this class, which opens the details
    // too, but not that of a class derived from it.
    if (openFlag == 1) OpenIfClosed();
}

TDV3Asiakas::~TDV3Asiakas() {
    // The view must close before DB3Sidosdet1 is destroyed, because its lookup fields point there.
    CloseView(*this);
}

void TDV3Asiakas::AddViewFields() {
    DB3Sidosdet1 = std::make_unique<TDB3Sidosdet>(Database(), 0);
    CreateColumnFields(*this, Definition());
    AddPartyDetailLookups(*this, *DB3Sidosdet1, false);
    SetFilter(PartyActiveFilter(0));
    // The handler keeps a reference to window_, so a later SetWindow takes effect without
    // installing it again.
    PostRowChanges(*this, window_);
}

void TDV3Asiakas::OpenIfClosed() {
    // Details first, so that the lookups have an open table when the first customer row is read.
    DB3Sidosdet1->OpenIfClosed();
    TDB3Asiakas::OpenIfClosed();
}

void TDV3Asiakas::SortByName() {
    SetIndexName("UNQ_ASIAKAS_NIMI");
}

void TDV3Asiakas::SortByNumber() {
    SetIndexName("UNQ_ASIAKAS_NO");
}

void TDV3Asiakas::SortByPostino() {
    SetIndexName("IDX_ASIAKAS_POSTINO");
}

// Nothing here switches the index, so the caller chooses the matching sort order first.
void TDV3Asiakas::GotoNearestBy(int kind, const std::string& text) {
    switch (kind) {
        case 1:
            GotoNearestText("AAKKOSID", text);
            break;
        case 2:
            GotoNearestInt("ASIAKASNO", vcl::StrToInt(text));
            break;
        case 3:
            GotoNearestText("POSTINO", text);
            break;
        default:
            break;
    }
}

bool TDV3Asiakas::FindNextBy(int kind, const std::string& text) {
    return FindBy(kind, text, false);
}

bool TDV3Asiakas::FindFirstBy(int kind, const std::string& text) {
    return FindBy(kind, text, true);
}

bool TDV3Asiakas::FindBy(int kind, const std::string& text, bool fromFirst) {
    const char* field = kind == 4 ? "NIMI" : kind == 5 ? "POSTITOIMI" : kind == 6 ? "PUHELIN" : nullptr;
    // The scan starts from the first row itself, so that the view moves once, onto
    // the row found; what it cannot take starts from the first row as before.
    if (fromFirst && (field == nullptr || !KVLTable->Active())) {
        // With the view on its first row, the rest can run as a search from the current row.
        KVLTable->First();
        fromFirst = false;
    }
    if (field == nullptr) return false;
    if (!fromFirst && (!KVLTable->Active() || KVLTable->Eof())) return FindNextContaining(field, text);
    int32_t found = 0;
    try {
        {
            // The inner block ends the hourglass before the view moves or a message appears.
            Hourglass busy;
            if (!scan_) scan_ = std::make_unique<CustomerFieldScan>(Database());
            // POSTITOIMI is not among the looked-up detail fields; NIMI and PUHELIN are.
            const bool fromDetails = kind != 5;
            found = fromFirst ? scan_->FindFromFirst(*KVLTable, field, fromDetails, text)
                              : scan_->Find(*KVLTable, GetFieldInt("SIDOSID"), field, fromDetails, text);
        }
        // If Locate misses, found stays nonzero and the search goes on to the walk below instead
        // of reporting that nothing matched.
        if (found != kCustomerScanNotPlaced && found != 0 &&
            KVLTable->Locate("SIDOSID", vcl::Variant(found), vcl::TLocateOptions()))
            return true;
    } catch (...) {
        // An error leaves the view where a search from the first row began.
        if (fromFirst) KVLTable->First();
        throw;
    }
    if (fromFirst) {
        // Gives the walk its starting row; when nothing matched, the step back further down has no
        // earlier row to reach and the view stays on the first.
        KVLTable->First();
        if (KVLTable->Eof()) return FindNextContaining(field, text);
    }
    // A search the scan cannot take (a range, a text with no Windows-1252
    // form, a row gone under it) is walked on the view as before.
    if (found != 0) return FindNextContaining(field, text);
    // As the view's own walk leaves it: one row back from where it began.
    KVLTable->Prior();
    ShowError(kCustomerNothingFound, "");
    return false;
}

// SetListFilter(0, 3, 0, 1) returns 1: no staff id and just one group bound, so the active state
// alone filters.
int TDV3Asiakas::SetListFilter(int32_t staffId, int16_t groupFrom, int16_t groupTo, int16_t activeValue) {
    std::string filter = PartyActiveFilter(activeValue);
    int result = 1;
    if (staffId != 0) {
        filter += " AND " + FilterCondition("HENKKUNTAID", " = ", staffId);
        result = 0;
    }
    if (AppendGroupRange(filter, groupFrom, groupTo)) result = 0;
    SetFilter(filter);
    return result;
}

void TDV3Asiakas::SetActiveFilter(int16_t activeValue) {
    SetFilter(PartyActiveFilter(activeValue));
}

void TDV3Asiakas::Refresh() {
    KVLTable->Refresh();
    // The looked-up names come from this table, so refreshing the customers alone would not reread
    // them.
    if (DB3Sidosdet1->KVLTable->Active()) DB3Sidosdet1->KVLTable->Refresh();
}
