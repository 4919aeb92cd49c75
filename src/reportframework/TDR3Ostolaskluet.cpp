/*
 * Turns the purchase invoices of a period into report rows and then narrows the rows shown. Build
 * walks the payable and the paid phase table with one shared header table, and AddPhaseRows joins
 * each phase row to its header, converts the amounts and inserts the row. Rows go through
 * RowObject, which Init creates, so Init has to come before Build. Total1 is gathered while rows
 * are inserted and summed anew by each view, whose filters test the kind in SUMMA5 and the area in
 * SUMMA6.
 */
#include "reportframework/TDR3Ostolaskluet.h"

#include <cctype>
#include <cmath>
#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1AOstotila.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/TFields.h"
#include "reportframework/ReportFilters.h"

namespace tdr3ostolaskluet {
namespace {

constexpr int16_t kPurchaseCreditNote = 2;

// Case is ignored, so "eur" matches. An empty code does not, and such a document is converted
// whenever it carries a rate.
bool IsEuroCode(const std::string& currency) {
    std::string upper = currency;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "EUR";
}

}  // namespace
}  // namespace tdr3ostolaskluet

TDR3Ostolaskluet::TDR3Ostolaskluet(vcl::TComponent* owner) : TDR3Raportti(owner) {
    // The message is posted, not sent, so the window handles it after the move is finished. Loops
    // that disable the controls while they walk the table post nothing.
    KVLTable->AfterScroll = [this](vcl::TDataSet* dataSet) {
        if (window_ != nullptr && !dataSet->ControlsDisabled())
            ui::PostMessage(window_, ui::kMsgRecordChanged, 0, 0);
    };
}

TDR3Ostolaskluet::~TDR3Ostolaskluet() {
    KVLTable->AfterScroll = nullptr;
}

void TDR3Ostolaskluet::FollowRowsIn(ui::TForm* window) {
    window_ = window;
}

std::string TDR3Ostolaskluet::KindAreaText(int16_t kind, int16_t area, double total) {
    // A negative total overrides the kind in the text alone: kind 0, area 0 and -12.50 give
    // "HYV/KO", while SUMMA5 keeps the stored kind and the filters go by that.
    if (total < 0) kind = tdr3ostolaskluet::kPurchaseCreditNote;
    std::string text;
    switch (kind) {
        case 0:
        case 4:
            text = "VEL";
            break;
        case 1:
            text = "KÄT";
            break;
        case 2:
            text = "HYV";
            break;
        case 3:
            text = "KOR";
            break;
        // An unknown kind leaves the first part empty, so kind 9 with area 1 gives "/EU".
        default:
            break;
    }
    switch (area) {
        case 0:
            return text + "/KO";
        case 1:
            return text + "/EU";
        case 2:
            return text + "/UL";
        default:
            return text;
    }
}

void TDR3Ostolaskluet::ApplyDisplayFormats() {
    SetDecimals({{"LASKUSUMMA", 2}, {"ALVOSUUS", 2}, {"SUMMA1", 2}, {"SUMMA2", 2}});
}

void TDR3Ostolaskluet::AddPhaseRows(TDB1AOstokeyt& phases, TDB1AOstotila& headers) {
    COB1Ostokeyt phase;
    COB1Ostotila header;
    DO3Raportti& row = *RowObject;
    legacydb::TTable& table = *phases.KVLTable;
    for (table.First(); !table.Eof(); table.Next()) {
        row.Clear();
        if (phases.ReadCurrent(&phase) != 0 || !headers.FindKey(phase.Lista) ||
            headers.ReadCurrent(&header) != 0)
            continue;
        row.LISTA = phase.Lista;
        row.NIMI = phase.Toimittaja;
        row.LASKUNO = phase.Sisainenlasku;
        row.LASKUPAIVA = header.Laskupaiva;
        row.LASKUSUMMA = header.Tilausyht;
        row.LASKUTUSKURSSI = RoundTo(header.Laskutuskurssi, 5);
        row.KERROIN = 1.0;
        row.ALVOSUUS = header.Alvosuus;
        row.SUMMA1 = header.Eialvyht;
        row.SUMMA5 = phase.Laskulaji;
        row.SUMMA6 = phase.Laskutyyppi;
        row.LUKU1 = phase.Toimittajanum;
        row.LUKU2 = phase.ToimitusID;
        row.TEKSTI1 = phase.Lasku;
        row.TEKSTI2 = KindAreaText(phase.Laskulaji, phase.Laskutyyppi, row.LASKUSUMMA);
        // The documents' rates are markka per currency unit.
        if (!IsZeroAtDecimals(row.LASKUTUSKURSSI, 5) && !tdr3ostolaskluet::IsEuroCode(header.Valuutta)) {
            // A rate equal to MarkkaPerEuro gives factor 1, and twice that rate doubles the
            // amounts. A zero rate skips this, and the amounts are taken as euros already.
            const double factor = row.LASKUTUSKURSSI / MarkkaPerEuro;
            row.LASKUSUMMA *= factor;
            row.ALVOSUUS *= factor;
            row.SUMMA1 *= factor;
        }
        // The three amounts are rounded before the difference is taken, so SUMMA2 shows what the
        // printed columns leave over: 124.00 less 24.00 VAT and 99.99 net leaves 0.01.
        row.LASKUSUMMA = RoundTo(row.LASKUSUMMA, 2);
        row.ALVOSUUS = RoundTo(row.ALVOSUUS, 2);
        row.SUMMA1 = RoundTo(row.SUMMA1, 2);
        row.SUMMA2 = row.LASKUSUMMA - row.ALVOSUUS - row.SUMMA1;
        row.VALUUTTA = "EUR";
        // An order standing in both phase tables is listed once; the total
        // counts only the rows the report holds.
        if (Insert(&row) == 0) Total1 += row.LASKUSUMMA;
    }
}

void TDR3Ostolaskluet::Build(double start, double end, TKVL1Database* module) {
    const std::string filter =
        reportfilters::DayRangeFilter("Laskupaiva", std::floor(start), std::floor(end));
    // Returns before Built, Total1 or the table is touched, so the result of an earlier build
    // stays as it was.
    if (filter.empty()) return;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    OpenIfClosed();
    Total1 = 0;
    Built = 1;
    {
        BuildScope scope(*this);
        TDB1AOstotila headers(module, true);
        // Payables come first, so an order found in both tables keeps its payable row.
        for (int state : {kPurchasePayable, kPurchasePaid}) {
            try {
                TDB1AOstokeyt phases(module, true, PurchasePhaseTable(state));
                phases.SetFilter(filter);
                AddPhaseRows(phases, headers);
                phases.ClearFilter();
            } catch (const std::exception&) {
                Built = 0;
                break;
            }
        }
    }
    // Sorting waits until the block above has closed the scope and all rows are stored, because
    // the sort index does not follow later inserts.
    if (Built == 1) SetSortOrder(kInvoiceDateOrder);
    ApplyDisplayFormats();
    if (KVLTable->Active()) KVLTable->First();
}

void TDR3Ostolaskluet::ShowOnly(const std::string& filter) {
    if (filter.empty())
        ClearFilter();
    else
        SetFilter(filter);
    Total1 = SumField("LASKUSUMMA");
}

void TDR3Ostolaskluet::FilterAll() {
    ShowOnly("");
}

void TDR3Ostolaskluet::FilterDomesticDebit() {
    // Every domestic kind but 1 counts here, credit notes and corrections included, so this view
    // and the cash view together cover area 0.
    ShowOnly("(Summa6 = 0) AND (Summa5 <> 1)");
}

void TDR3Ostolaskluet::FilterDomesticCash() {
    ShowOnly("(Summa6 = 0) AND (Summa5 = 1)");
}

void TDR3Ostolaskluet::FilterEU() {
    ShowOnly("Summa6 = 1");
}

void TDR3Ostolaskluet::FilterForeign() {
    ShowOnly("Summa6 = 2");
}
