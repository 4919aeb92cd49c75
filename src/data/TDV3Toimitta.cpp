/*
 * Drives the supplier lists: party details come from a lookup module, and sort orders, searches
 * and filters all act on the one table cursor. A kind number picks the search, 1 to 3 for a
 * nearest-value jump and 4 to 6 for a contains search. Each filter call replaces the former filter
 * completely.
 */
#include "data/TDV3Toimitta.h"

#include "data/TDV3Asiakas.h"
#include "data/TDV3Fields.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"

TDV3Toimitta::TDV3Toimitta(vcl::TComponent* owner) : TDB3Toimitta(owner) {
    AddViewFields();
}

TDV3Toimitta::TDV3Toimitta(TKVL3Database* database, uint8_t openFlag) : TDB3Toimitta(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

// DB3Sidosdet1 goes away before the base's table does, so the view is closed while both exist.
TDV3Toimitta::~TDV3Toimitta() {
    CloseView(*this);
}

void TDV3Toimitta::AddViewFields() {
    DB3Sidosdet1 = std::make_unique<TDB3Sidosdet>(Database(), 0);
    CreateColumnFields(*this, Definition());
    AddPartyDetailLookups(*this, *DB3Sidosdet1, true);
    SetFilter(PartyActiveFilter(0));
    PostRowChanges(*this, window_);
}

void TDV3Toimitta::OpenIfClosed() {
    // Opened ahead of the suppliers, whose detail fields are read from it.
    DB3Sidosdet1->OpenIfClosed();
    TDB3Toimitta::OpenIfClosed();
}

void TDV3Toimitta::SortByName() {
    SetIndexName("UNQ_TOIMITTA_NIMI");
}

void TDV3Toimitta::SortByNumber() {
    SetIndexName("UNQ_TOIMITTA_NO");
}

void TDV3Toimitta::SortByPostino() {
    SetIndexName("IDX_TOIMITTA_POSTINO");
}

void TDV3Toimitta::GotoNearestBy(int kind, const std::string& text) {
    switch (kind) {
        case 1:
            GotoNearestText("AAKKOSID", text);
            break;
        case 2:
            // StrToInt throws on text that is not a whole number, so callers have to expect an
            // exception for kind 2.
            GotoNearestInt("TOIMITTANO", vcl::StrToInt(text));
            break;
        case 3:
            GotoNearestText("POSTINO", text);
            break;
        default:
            break;
    }
}

// Kinds outside 4 to 6 return false without moving the cursor.
bool TDV3Toimitta::FindNextBy(int kind, const std::string& text) {
    switch (kind) {
        case 4:
            return FindNextContaining("NIMI", text);
        case 5:
            return FindNextContaining("POSTITOIMI", text);
        case 6:
            return FindNextContaining("PUHELIN", text);
        default:
            return false;
    }
}

bool TDV3Toimitta::FindFirstBy(int kind, const std::string& text) {
    // Runs before the kind is checked, so the cursor leaves its row even when the kind is unknown.
    KVLTable->First();
    return FindNextBy(kind, text);
}

int TDV3Toimitta::SetListFilter(int16_t groupFrom, int16_t groupTo, int16_t activeValue) {
    std::string filter = PartyActiveFilter(activeValue);
    // The filter is applied in both cases; the result only tells whether a group range was added
    // to it.
    const int result = AppendGroupRange(filter, groupFrom, groupTo) ? 0 : 1;
    SetFilter(filter);
    return result;
}

// Drops a group range set earlier by SetListFilter.
void TDV3Toimitta::SetActiveFilter(int16_t activeValue) {
    SetFilter(PartyActiveFilter(activeValue));
}

void TDV3Toimitta::Refresh() {
    KVLTable->Refresh();
    // The lookup table may still be closed, in which case there is nothing to reread.
    if (DB3Sidosdet1->KVLTable->Active()) DB3Sidosdet1->KVLTable->Refresh();
}
