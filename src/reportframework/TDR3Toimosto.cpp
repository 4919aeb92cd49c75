/*
 * Sums invoices into a map keyed by year and month, then merges the map into the report's month
 * rows. Reading and writing are separate steps, so each month is written once per build, whichever
 * phase tables its invoices came from. The year offset decides both the month key and the column
 * and total that receive the amount. The change percent is not stored: a calculated field derives
 * it from the two amount columns.
 */
#include "reportframework/TDR3Toimosto.h"

#include <cmath>
#include <exception>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "data/TDV3Fields.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TFields.h"

namespace {

// Markka per euro: the invoicing rate of an order counts markka per unit of its currency.
constexpr double kToimostoMarkkaPerEuro = 5.94573;

}  // namespace

TDR3Toimosto::TDR3Toimosto(vcl::TComponent* owner) : TDR3Raportti(owner) {
    // Runs for each record whose calculated fields are needed. Without a defined percent the field
    // is cleared, so it shows as empty and not as a change of 0.
    KVLTable->OnCalcFields = [](vcl::TDataSet* dataSet) {
        vcl::TField* change = dataSet->FindField(kToimostoChangeField);
        if (change == nullptr) return;
        double percent = 0;
        if (ChangePercent(dataSet->FieldByName("LASKUSUMMA")->AsFloat(),
                          dataSet->FieldByName("SUMMA4")->AsFloat(), percent))
            change->SetAsFloat(percent);
        else
            change->Clear();
    };
}

// Must run while the table is closed. Every stored column gets a field as well, so that the
// calculated one joins a complete set.
void TDR3Toimosto::MakeFields() {
    KVLTable->InitFieldDefs();
    vcl::TFieldDefs& defs = KVLTable->FieldDefs();
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(KVLTable.get());
    AddCalculatedField(*this, kToimostoChangeField, vcl::ftFloat);
    // The reference cast throws if a column is not numeric; fieldsMade_ is set last and then stays
    // false.
    for (const char* name : {"LASKUSUMMA", "SUMMA4", kToimostoChangeField})
        dynamic_cast<vcl::TNumericField&>(*KVLTable->FieldByName(name)).DisplayFormat = DecimalFormat(2);
    fieldsMade_ = true;
}

// Fields come before the base class opens the table. If the table does not exist yet, none are
// made and a later call on a closed table tries again.
void TDR3Toimosto::OpenIfClosed() {
    if (!fieldsMade_ && !KVLTable->Active() && TableExists()) MakeFields();
    TDR3Raportti::OpenIfClosed();
}

bool TDR3Toimosto::ChangePercent(double current, double previous, double& percent) {
    if (IsZeroAtDecimals(current, 2) || IsZeroAtDecimals(previous, 2)) return false;
    // Dividing by the absolute value keeps the sign meaningful for negative years: from -100 to
    // -50 gives +50, as does 100 to 150.
    percent = (current - previous) / std::fabs(previous) * 100;
    return true;
}

double TDR3Toimosto::NetEuro(const COB1Ostotila& header) {
    double total = header.Tilausyht;
    double vat = header.Alvosuus;
    // Rounded once here, so the zero test and the conversion use the same rate.
    const double rate = RoundTo(header.Laskutuskurssi, 5);
    // Without a currency code or a rate the amounts are euro already: a zero rate
    // must not wipe the invoice out.
    if (header.Valuutta != "EUR" && !header.Valuutta.empty() && !IsZeroAtDecimals(rate, 5)) {
        // Total and VAT are rounded separately before the subtraction. With rate 11.89146 the
        // factor is 2, so a total of 100 with VAT 20 becomes 200 - 40 = 160.
        total = RoundTo(rate / kToimostoMarkkaPerEuro * total, 2);
        vat = RoundTo(rate / kToimostoMarkkaPerEuro * vat, 2);
    }
    return total - vat;
}

// Adds one phase table's invoices to months and to the total of the year being built. An invoice
// whose order header cannot be found or read is left out of both.
void TDR3Toimosto::AddPhaseRows(TDB1AOstokeyt& phases, TDB1AOstotila& headers, int32_t yearOffset,
                                std::map<MonthKey, double>& months) {
    COB1Ostokeyt phase;
    COB1Ostotila header;
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
        if (phases.ReadCurrent(&phase) != 0) continue;
        if (!headers.FindKey(phase.Lista) || headers.ReadCurrent(&header) != 0) continue;
        int year = 0, month = 0, day = 0;
        vcl::DecodeDate(header.Laskupaiva, year, month, day);
        const double net = NetEuro(header);
        // The offset moves last year's invoice onto this year's row: March 2023 with offset 1 is
        // added under (2024, 3).
        months[{year + yearOffset, month}] += net;
        (yearOffset == 0 ? PurchasesTotal : PreviousYearTotal) += net;
    }
}

// Adds to a month row that exists and inserts one that does not, so building the same offset twice
// without emptying the table doubles its column.
void TDR3Toimosto::WriteMonths(const std::map<MonthKey, double>& months, int32_t yearOffset) {
    BuildScope scope(*this);
    DO3Raportti found;
    for (const auto& [key, amount] : months) {
        DO3Raportti& row = *RowObject;
        row.Clear();
        row.LISTA = key.first;
        row.RIVI = key.second;
        row.VALUUTTA = "EUR";
        (yearOffset == 0 ? row.LASKUSUMMA : row.SUMMA4) = amount;
        if (!LocateKeys({key.first, key.second}, 2)) {
            Insert(&row);
            continue;
        }
        found.Clear();
        if (ReadIntoForUpdate(&found) != 0) continue;
        // Both columns can be added because Clear left the one not being built at zero; the other
        // year's amount is unchanged.
        found.AddFrom(&row, raportti::AddLaskusumma | raportti::AddSumma4);
        Update(&found, false);
    }
}

void TDR3Toimosto::Build(const std::string& filter, int32_t yearOffset, TKVL1Database* module) {
    // Offset 0 restarts both totals, so it has to be built before offset 1.
    if (yearOffset == 0) PurchasesTotal = PreviousYearTotal = 0;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    OpenIfClosed();
    std::map<MonthKey, double> months;
    bool read = false;
    try {
        TDB1AOstotila headers(module, true);
        for (int state : {kPurchasePayable, kPurchasePaid}) {
            TDB1AOstokeyt phases(module, true, PurchasePhaseTable(state));
            phases.SetFilter(filter);
            AddPhaseRows(phases, headers, yearOffset, months);
            phases.ClearFilter();
        }
        // Set before writing starts: if WriteMonths fails halfway, the block below must not run it
        // again and add the same months twice.
        read = true;
        WriteMonths(months, yearOffset);
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
    try {
        // A failed read keeps what it had added, as a failed write keeps what it wrote.
        if (!read) WriteMonths(months, yearOffset);
        KVLTable->First();
    } catch (const std::exception&) {
        Built = 0;
    }
}
