/*
 * Builds address-label rows by chaining lookups from the mailing-list row through party, contact,
 * title and postal address. Some looked-up values are keys for further lookups, and a final
 * calculation picks the address to print. The four lookup modules are created with the fields but
 * opened only by OpenIfClosed, ahead of the main table.
 */
#include "data/TDV3Sidostarra.h"

#include "data/TDV3Fields.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/TField.h"

TDV3Sidostarra::TDV3Sidostarra(vcl::TComponent* owner) : TDB3Sidostarra(owner) {
    AddViewFields();
}

TDV3Sidostarra::TDV3Sidostarra(TKVL3Database* database, uint8_t openFlag) : TDB3Sidostarra(database, 0) {
    AddViewFields();
    if (openFlag == 1) OpenIfClosed();
}

// The lookup modules are members of this class, so the view has to let go of them before they are
// destroyed.
TDV3Sidostarra::~TDV3Sidostarra() {
    CloseView(*this);
}

// Needs the modules made by AddViewFields. Called from the constructor, it runs this override, not
// one of a further derived class.
void TDV3Sidostarra::OpenIfClosed() {
    DB3Sidosdet1->OpenIfClosed();
    DB3Sidoshenk1->OpenIfClosed();
    DB3Titteli1->OpenIfClosed();
    DB3Sidososoite1->OpenIfClosed();
    TDB3Sidostarra::OpenIfClosed();
}

void TDV3Sidostarra::AddViewFields() {
    DB3Sidosdet1 = std::make_unique<TDB3Sidosdet>(Database(), 0);
    DB3Sidoshenk1 = std::make_unique<TDB3Sidoshenk>(Database(), 0);
    DB3Titteli1 = std::make_unique<TDB3Titteli>(Database(), 0);
    DB3Sidososoite1 = std::make_unique<TDB3Sidososoite>(Database(), 0);
    CreateColumnFields(*this, Definition());
    // One name serves twice, as the view's field and as the SIDOSDET column it is read from.
    for (const char* name : {"NIMI", "NIMI2", "NIMI3", "LAHIOSOITE", "POSTIOSOITE", "MAA"})
        AddLookupField(*this, name, vcl::ftString, 30, *DB3Sidosdet1, "SIDOSID", "SIDOSID", name);
    AddLookupField(*this, "HENKNIMI", vcl::ftString, 30, *DB3Sidoshenk1, "SIDOSHENKID", "SIDOSHENKID",
                   "NIMI");
    // TITTELIID is not a column of its own here but a looked-up key; the TITTELI lookup below
    // depends on it.
    AddLookupField(*this, "TITTELIID", vcl::ftInteger, 0, *DB3Sidoshenk1, "SIDOSHENKID", "SIDOSHENKID",
                   "TITTELIID");
    AddLookupField(*this, "TITTELI", vcl::ftString, 30, *DB3Titteli1, "TITTELIID", "TITTELIID",
                   "TITTELINIMI");
    // First step to the postal address. If SIDOSID 7 leads to POSTISIDOSOSOITEID 12, the three P
    // fields below are read from the SIDOSOSOITE row with SIDOSOSOITEID 12.
    AddLookupField(*this, "POSTIOSOITEID", vcl::ftInteger, 0, *DB3Sidosdet1, "SIDOSID", "SIDOSID",
                   "POSTISIDOSOSOITEID");
    AddLookupField(*this, "PLAHIOSOITE", vcl::ftString, 30, *DB3Sidososoite1, "POSTIOSOITEID",
                   "SIDOSOSOITEID", "LAHIOSOITE");
    AddLookupField(*this, "PPOSTIOSOITE", vcl::ftString, 30, *DB3Sidososoite1, "POSTIOSOITEID",
                   "SIDOSOSOITEID", "POSTIOSOITE");
    AddLookupField(*this, "PMAA", vcl::ftString, 30, *DB3Sidososoite1, "POSTIOSOITEID", "SIDOSOSOITEID",
                   "MAA");
    for (const char* name : {"TLAHIOSOITE", "TPOSTIOSOITE", "TMAA"})
        AddCalculatedField(*this, name, vcl::ftString, 30);
    // Each part is chosen separately. With PLAHIOSOITE "Box 5" and PMAA empty, TLAHIOSOITE becomes
    // "Box 5" while TMAA takes the party's MAA.
    KVLTable->OnCalcFields = [](vcl::TDataSet* data) {
        // Each entry holds the postal field, the fallback field and the target, in that order.
        const char* const pairs[][3] = {{"PLAHIOSOITE", "LAHIOSOITE", "TLAHIOSOITE"},
                                        {"PPOSTIOSOITE", "POSTIOSOITE", "TPOSTIOSOITE"},
                                        {"PMAA", "MAA", "TMAA"}};
        for (const auto& pair : pairs) {
            const std::string postal = data->FieldByName(pair[0])->AsString();
            data->FieldByName(pair[2])->SetAsString(postal.empty() ? data->FieldByName(pair[1])->AsString()
                                                                   : postal);
        }
    };
}

void TDV3Sidostarra::SortByAakkosid() {
    SetIndexName("SIDOSTARRA_AAKKOSID");
}

void TDV3Sidostarra::SortByPostino() {
    SetIndexName("IDX_SIDOSTARRA_POSTINO");
}
