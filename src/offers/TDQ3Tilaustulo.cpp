/*
 * Runs the row query of one offer and keeps its row numbers. Open binds the offer id, makes the
 * fields on first use, sets their display formats, opens the query and then walks it once to
 * collect the numbers. A calculation event is passed on to the owner form as a message, except
 * during that walk, when reading_ holds it back.
 */
#include "offers/TDQ3Tilaustulo.h"

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBQuery.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TParams.h"
#include "platform/vcl/TStringField.h"

namespace {

struct TilaustuloCalcField {
    const char* name;
    int size;  // 0: a float field
};

constexpr TilaustuloCalcField kTilaustuloCalcFields[] = {
    {"RYHMA", 10},   {"TUOTETUNNUS", 24}, {"TUOTENIMI", 36}, {"MAARA", 0},   {"YKSIKKO", 10}, {"HINTA", 0},
    {"ALENNUS", 20}, {"YHTEIALV", 0},     {"ALVYHT", 0},     {"RIVIYHT", 0}, {"ALVPROS", 0},  {"TEKSTI", 80},
};

// HINTA is left out because Open gives it the decimals of the sales price setting.
constexpr const char* kTilaustuloTwoDecimalFields[] = {"MAARA", "YHTEIALV", "ALVYHT", "RIVIYHT", "ALVPROS"};

}  // namespace

TDQ3Tilaustulo::TDQ3Tilaustulo(ui::TForm* owner)
    : TKVL3Query(static_cast<TKVL3Database*>(nullptr)), owner_(owner) {
    KVLQuery->SetReadOnly(true);
    KVLQuery->SetSQL(kTilaustuloRowSql);
    KVLQuery->OnCalcFields = [this](vcl::TDataSet*) { KVLQueryCalcFields(); };
}

TDQ3Tilaustulo::~TDQ3Tilaustulo() {
    try {
        // An exception leaving a destructor would end the program, so a failing close is
        // swallowed.
        if (KVLQuery && KVLQuery->Active()) KVLQuery->Close();
    } catch (...) {
        // Nothing of a closing query is kept.
    }
}

void TDQ3Tilaustulo::Open(int32_t offerId) {
    if (KVLQuery->Active()) KVLQuery->Close();
    KVLQuery->ParamByName("TARJOUSID")->SetAsInteger(offerId);
    KVLQuery->ParamByName("KOMMTARJOUSID")->SetAsInteger(offerId);
    // The fields outlive a close, so a later Open finds them and must not add them twice.
    if (KVLQuery->FieldCount() == 0) CreateFields();
    // A setting of 0 counts as not set and gives two decimals.
    const int16_t decimals = SalesPriceDecimals != 0 ? SalesPriceDecimals : 2;
    for (const char* name : kTilaustuloTwoDecimalFields)
        static_cast<vcl::TFloatField*>(KVLQuery->FieldByName(name))->DisplayFormat = DecimalFormat(2);
    static_cast<vcl::TFloatField*>(KVLQuery->FieldByName("HINTA"))->DisplayFormat = DecimalFormat(decimals);
    Reopen();
    if (!Opened()) {
        // Reopen keeps the engine's error to itself: open once more and let it pass.
        KVLQuery->Open();
    }
    ReadRowNumbers();
}

void TDQ3Tilaustulo::CreateFields() {
    KVLQuery->FieldDefs().Update();
    // The statement's own columns need fields too, since ReadRowNumbers reads RI by field name.
    for (int i = 0; i < KVLQuery->FieldDefs().Count(); ++i)
        KVLQuery->FieldDefs().Items(i)->CreateField(KVLQuery.get());
    for (const TilaustuloCalcField& c : kTilaustuloCalcFields) {
        vcl::TField* field = nullptr;
        if (c.size > 0) {
            field = new vcl::TStringField(KVLQuery.get());
            field->SetSize(c.size);
        } else {
            field = new vcl::TFloatField(KVLQuery.get());
        }
        field->SetFieldName(c.name);
        field->SetCalculated(true);
        field->SetDataSet(KVLQuery.get());
    }
}

void TDQ3Tilaustulo::ReadRowNumbers() {
    rowNumbers_.clear();
    reading_ = true;
    try {
        for (KVLQuery->First(); !KVLQuery->Eof(); KVLQuery->Next())
            rowNumbers_.push_back(KVLQuery->FieldByName("RI")->AsInteger());
        // Leaves the query on its first record for the report.
        KVLQuery->First();
    } catch (...) {
        // Without this reset a failed walk would leave later records uncalculated.
        reading_ = false;
        throw;
    }
    reading_ = false;
}

void TDQ3Tilaustulo::KVLQueryCalcFields() {
    if (reading_ || !owner_) return;
    ui::SendMessage(owner_, report::kMsgCalcRecord, 0, 0);
}
