/*
 * Turns the product lines of one order or offer into weight rows by multiplying each quantity by
 * the unit figures of its product. Both builds zero the totals, open the source tables, walk the
 * lines and hand each one through the shared RowObject to AddWeightRow, which completes, numbers
 * and stores it. Built turns 1 only after the whole walk; an exception ends it with Built still 0
 * and the totals holding what was added so far.
 */
#include "reportframework/TDR3Myynpaino.h"

#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "data/DO3Myyntirivi.h"
#include "data/RecordRefs.h"
#include "data/TDB3Tarjousrivi.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"

TDR3Myynpaino::TDR3Myynpaino(vcl::TComponent* owner) : TDR3Raportti(owner) {}

// The caller must have cleared RowObject and set SUMMA1, the quantity, since the weights and the
// volume are multiplied from it. Without a product the cleared zeros stay and the row is stored
// all the same.
void TDR3Myynpaino::AddWeightRow(int32_t productId, TDB1ATuotteet& products, bool groupFromProduct) {
    DO3Raportti& row = *RowObject;
    COB1Tuotteet product;
    if (productId != 0 && products.FindKey(productId) && products.ReadCurrent(&product) == 0) {
        if (groupFromProduct) row.TEKSTI1 = product.Ryhmaindex;
        row.SUMMA2 = row.SUMMA1 * product.Yksikkopainokg;
        // A part package counts in proportion: 30 pieces at 12 to a package of 6 kg make 2.5
        // packages and 15 kg. The test for 0 keeps a product without a package size from dividing
        // by zero.
        row.SUMMA3 = product.Kollissakpl == 0 ? 0 : row.SUMMA1 / product.Kollissakpl * product.Kollipainokg;
        row.SUMMA4 = row.SUMMA1 * product.YksikkotilDM3;
    }
    // Numbers start at 1 in each AddOrderRows or AddOfferRows call. A row that fails to store uses
    // up its number but stays out of the totals, so these match the stored rows.
    row.LISTA = ++written_;
    if (Insert(&row) != 0) return;
    Total3 += row.SUMMA2;
    Total4 += row.SUMMA3;
    Total5 += row.SUMMA4;
}

void TDR3Myynpaino::AddOrderRows(int32_t lista, TDB1AMyynrivi& rows, TDB1ATuotteet& products) {
    written_ = 0;
    COB1Myynrivi orderRow;
    rows.SetRangeInt(lista);
    legacydb::TTable& table = *rows.KVLTable;
    for (table.First(); !table.Eof(); table.Next()) {
        if (rows.ReadCurrent(&orderRow) != 0 || IsZeroAtDecimals(orderRow.Maara, 2)) continue;
        DO3Raportti& row = *RowObject;
        row.Clear();
        row.TEKSTI1 = orderRow.Ryhma;
        row.NIMI = orderRow.Tuotenumero;
        row.TEKSTI2 = orderRow.Tuotenimi;
        row.SUMMA1 = orderRow.Maara;
        AddWeightRow(orderRow.Tuoteindex, products, false);
    }
    table.CancelRange();
}

void TDR3Myynpaino::AddOfferRows(int32_t tarjousId, TDB3Tarjousrivi& rows, TDB1ATuotteet& products) {
    written_ = 0;
    DO3Myyntirivi offerRow;
    rows.SetRangeTo(tarjousId);
    vcl::TDataSet& table = *rows.KVLTable;
    for (table.First(); !table.Eof(); table.Next()) {
        if (rows.ReadInto(&offerRow) != 0 || offerRow.RecordId != tarjousId) continue;
        if (IsZeroAtDecimals(offerRow.MAARA, 2)) continue;
        DO3Raportti& row = *RowObject;
        row.Clear();
        row.NIMI = offerRow.TUOTETUNNUS;
        row.TEKSTI2 = offerRow.TUOTENIMI;
        row.SUMMA1 = offerRow.MAARA;
        // The offer loop sets no group, so true lets AddWeightRow take it from the product; an
        // order line brings its own and passes false.
        AddWeightRow(RecordIdOf(offerRow.Tuote.get()), products, true);
    }
    rows.KVLTable->CancelRange();
}

void TDR3Myynpaino::BuildFromOrder(int32_t lista, TKVL1Database* module) {
    Total3 = Total4 = Total5 = 0;
    Built = 0;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        OpenIfClosed();
        BuildScope scope(*this);
        TDB1AMyynrivi rows(module, true);
        TDB1ATuotteet products(module, true);
        AddOrderRows(lista, rows, products);
        Built = 1;
    } catch (const std::exception& error) {
        if (*error.what() != '\0') ShowError(0, error.what());
    }
    SetDecimals({{"SUMMA1", 2}, {"SUMMA2", 2}, {"SUMMA3", 2}, {"SUMMA4", 2}});
    // OpenIfClosed runs inside the try, so after an error the table can still be closed here.
    if (KVLTable->Active()) KVLTable->First();
}

void TDR3Myynpaino::BuildFromOffer(int32_t tarjousId, TKVL1Database* module, TKVL3Database* database) {
    Total3 = Total4 = Total5 = 0;
    Built = 0;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    // The installed company database: the session's in the program.
    if (database == nullptr) database = SessionDatabase();
    try {
        OpenIfClosed();
        BuildScope scope(*this);
        TDB3Tarjousrivi rows(database, 1);
        rows.OpenIfClosed();
        TDB1ATuotteet products(module, true);
        AddOfferRows(tarjousId, rows, products);
        Built = 1;
    } catch (const std::exception& error) {
        if (*error.what() != '\0') ShowError(0, error.what());
    }
    SetDecimals({{"SUMMA1", 2}, {"SUMMA2", 2}, {"SUMMA3", 2}, {"SUMMA4", 2}});
    if (KVLTable->Active()) KVLTable->First();
}
