/*
 * Opens the customer-group and supplier-group pickers through the form factory on the group code
 * index, or answers null from both creators when the list header is absent at compile time, so
 * callers must cope with getting no picker.
 */
#include "parties/PartyGroupLookups.h"

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Tablelist.h"

#if __has_include("parties/TUIL3Asiaryhm.h")
#include "parties/TUIL3Asiaryhm.h"
#define QUORV_HAS_GROUP_LISTS 1
#endif

namespace {

#ifdef QUORV_HAS_GROUP_LISTS
template <class List>
TKVL3Tablelist* CreatePartyGroupLookup(ui::TForm* owner, int32_t lookupId, int16_t code) {
    return Ckvl3formfactory::CreateTableListLookup<List>(
        owner, lookupId, "UNQ_SIDOSLAJI", [code](List& list) {
            // Code 0 means no group has been entered, so the cursor is left where the opened list
            // has it.
            if (code != 0) list.Business()->Dao()->GotoNearestKeyInt(code);
        });
}
#endif

}  // namespace

TKVL3Tablelist* CreateAsiaryhmLookup(ui::TForm* owner, int16_t code) {
#ifdef QUORV_HAS_GROUP_LISTS
    return CreatePartyGroupLookup<TUIL3Asiaryhm>(owner, Ckvl3formfactory::kAsiaryhmLookup, code);
#else
    (void)owner;
    (void)code;
    return nullptr;
#endif
}

TKVL3Tablelist* CreateToimryhmLookup(ui::TForm* owner, int16_t code) {
#ifdef QUORV_HAS_GROUP_LISTS
    return CreatePartyGroupLookup<TUIL3Toimryhm>(owner, Ckvl3formfactory::kToimryhmLookup, code);
#else
    (void)owner;
    (void)code;
    return nullptr;
#endif
}
