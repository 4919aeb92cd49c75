/*
 * Joins each phase row the filter selects to its order header by list number and to its customer
 * by id, and stores the amounts in euros. Build sends the open receivables and then the paid
 * invoices through AddPhaseRows with the same header and customer readers. That order decides
 * which table wins when an order stands in both, and a failure in the first table leaves the
 * second unread. Apart from building, moves of the current row can be reported to a window.
 */
#include "reportframework/TDR3Myynlaskluet.h"

#include <cctype>
#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/TFields.h"

namespace tdr3myynlaskluet {
namespace {

constexpr int16_t kMarkedBit = 0x0800;

bool IsEuro(const std::string& currency) {
    std::string upper = currency;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 may have.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "EUR";
}

}  // namespace
}  // namespace tdr3myynlaskluet

std::string InvoiceKindText(int16_t kind) {
    switch (kind) {
        case 0:
        case 4:
            return "VEL";
        case 1:
            return "KÄT";
        case 2:
            return "HYV";
        case 3:
            return "KOR";
        default:
            return std::string();
    }
}

TDR3Myynlaskluet::TDR3Myynlaskluet(vcl::TComponent* owner) : TDR3Raportti(owner) {
    KVLTable->AfterScroll = [this](vcl::TDataSet* dataSet) {
        // The window is read at each move, so FollowRowsIn takes effect at once. The message is
        // posted, not sent, so the window handles it after the move is over.
        if (window_ != nullptr && !dataSet->ControlsDisabled())
            ui::PostMessage(window_, ui::kMsgRecordChanged, 0, 0);
    };
}

TDR3Myynlaskluet::~TDR3Myynlaskluet() {
    // The handler reads window_, which no longer exists once this class's part of the object is
    // gone.
    KVLTable->AfterScroll = nullptr;
}

void TDR3Myynlaskluet::FollowRowsIn(ui::TForm* window) {
    // The window is borrowed, not owned: pass null before it is destroyed, or the next move posts
    // to a dead pointer.
    window_ = window;
}

void TDR3Myynlaskluet::ApplyDisplayFormats() {
    if (!KVLTable->Active()) return;
    for (const char* name : {"LASKUSUMMA", "ALVOSUUS", "SUMMA1", "SUMMA2"})
        if (auto* field = dynamic_cast<vcl::TNumericField*>(KVLTable->FindField(name)))
            field->DisplayFormat = DecimalFormat(2);
}

void TDR3Myynlaskluet::AddPhaseRows(TDB1AMyynkeyt& phases, TDB1AMyyntila& headers, CDAO3Asiakas& customers,
                                    int32_t source) {
    COB1Myyntila header;
    MyynkeytRec rec{};
    DO3Raportti& row = *RowObject;
    legacydb::TTable& table = *phases.KVLTable;
    for (table.First(); !table.Eof(); table.Next()) {
        // The order of the tests matters: rec.Lista is valid only after ReadRec succeeds, and
        // ReadCurrent needs the header that FindKey has found.
        if (phases.ReadRec(&rec, 0) != 0 || !headers.FindKey(rec.Lista) || headers.ReadCurrent(&header) != 0)
            continue;
        row.Clear();
        row.LISTA = rec.Lista;
        row.LASKUNO = header.Laskunumero;
        row.LASKUPAIVA = header.Laskupaiva;
        row.VALUUTTA = "EUR";
        row.LUKU2 = header.Laskuasnum;
        row.NIMI = header.Laskunimi;
        row.ALVOSUUS = header.Alvosuus;
        row.LASKUSUMMA = header.Tilausyht;
        row.SUMMA1 = header.Eialvyht;
        row.LASKUTUSKURSSI = RoundTo(header.Laskutuskurssi, 5);
        // The documents' rates are markka per currency unit.
        if (!IsZeroAtDecimals(row.LASKUTUSKURSSI, 5) && !tdr3myynlaskluet::IsEuro(header.Valuutta)) {
            // With 5.94573 markka to the euro, a rate of 5.00000 gives a factor of about 0.84094,
            // so 100.00 in the document's currency becomes 84.09 euros.
            const double factor = row.LASKUTUSKURSSI / MarkkaPerEuro;
            row.ALVOSUUS *= factor;
            row.LASKUSUMMA *= factor;
            row.SUMMA1 *= factor;
        }
        row.ALVOSUUS = RoundTo(row.ALVOSUUS, 2);
        row.LASKUSUMMA = RoundTo(row.LASKUSUMMA, 2);
        row.SUMMA1 = RoundTo(row.SUMMA1, 2);
        // Taken from the rounded amounts, so the three parts add up to the total shown: 134.00
        // less VAT 24.00 and VAT-free 10.00 leaves 100.00.
        row.SUMMA2 = row.LASKUSUMMA - row.ALVOSUUS - row.SUMMA1;
        row.TEKSTI1 = InvoiceKindText(rec.Laskulaji);
        row.TEKSTI2 = (rec.Toiminta & tdr3myynlaskluet::kMarkedBit) != 0 ? "X" : "";
        row.SUMMA5 = rec.Laskulaji;
        row.SUMMA6 = rec.Laskutyyppi;
        if (customers.Table()->FindById(rec.LaskuasID)) row.LUKU1 = customers.CurrentSidoslajitunnus();
        row.LUKU3 = source;
        // An order in both phase tables is refused the second time; the total
        // counts only the rows the report holds.
        if (Insert(&row) == 0) Total1 += row.LASKUSUMMA;
    }
}

void TDR3Myynlaskluet::Build(const std::string& filter, TKVL1Database* module) {
    if (filter.empty()) return;
    // Starts as success; only a failure in addTable lowers it, and that also leaves out the
    // sorting below.
    Built = 1;
    Total1 = 0;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    CDAO3Asiakas customers;
    TDB1AMyyntila headers(module, true);
    OpenIfClosed();
    {
        BuildScope scope(*this);
        auto addTable = [&](TDB1AMyynkeyt& phases, int32_t source) {
            try {
                // Opened inside the try, so a phase table that cannot be opened ends the same way
                // as one that fails while being read.
                phases.Open();
                phases.SetFilter(filter);
                AddPhaseRows(phases, headers, customers, source);
                phases.ClearFilter();
            } catch (const std::exception&) {
                Built = 0;
            }
        };
        {
            TDB1AMyynsaat open(module, false);
            addTable(open, kOpenInvoices);
        }
        if (Built == 1) {
            TDB1AMyynmaks paid(module, false);
            addTable(paid, kPaidInvoices);
        }
    }
    if (Built == 1) SetSortOrder(kInvoiceNumberOrder);
    ApplyDisplayFormats();
    if (KVLTable->Active()) KVLTable->First();
}
