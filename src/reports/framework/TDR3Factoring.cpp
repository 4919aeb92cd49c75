#include "reports/framework/TDR3Factoring.h"

#include <cctype>
#include <exception>

#include "app/CKVL3Istunto.h"
#include "app/Ckvl3lib.h"
#include "app/Ckvl4struc.h"
#include "data/CDAO3Asiakas.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/vcl/TFields.h"

namespace tdr3factoring {
namespace {

constexpr int16_t kMarkedBit = 0x0800;

bool IsEuro(const std::string& currency) {
    std::string upper = currency;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "EUR";
}

}  // namespace
}  // namespace tdr3factoring

std::string FactoringKindText(int16_t kind) {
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

TDR3Factoring::TDR3Factoring(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Factoring::ApplyDisplayFormats() {
    if (!KVLTable->Active()) return;
    for (const char* name : {"LASKUSUMMA", "ALVOSUUS", "SUMMA1", "SUMMA2"})
        if (auto* field = dynamic_cast<vcl::TNumericField*>(KVLTable->FindField(name)))
            field->DisplayFormat = DecimalFormat(2);
}

void TDR3Factoring::AddPhaseRows(TDB1AMyynkeyt& phases, TDB1AMyyntila& headers, CDAO3Asiakas& customers,
                                 int32_t source) {
    COB1Myyntila header;
    MyynkeytRec rec{};
    DO3Raportti& row = *RowObject;
    legacydb::TTable& table = *phases.KVLTable;
    for (table.First(); !table.Eof(); table.Next()) {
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
        if (!IsZeroAtDecimals(row.LASKUTUSKURSSI, 5) && !tdr3factoring::IsEuro(header.Valuutta)) {
            const double factor = row.LASKUTUSKURSSI / MarkkaPerEuro;
            row.ALVOSUUS *= factor;
            row.LASKUSUMMA *= factor;
            row.SUMMA1 *= factor;
        }
        row.ALVOSUUS = RoundTo(row.ALVOSUUS, 2);
        row.LASKUSUMMA = RoundTo(row.LASKUSUMMA, 2);
        row.SUMMA1 = RoundTo(row.SUMMA1, 2);
        row.SUMMA2 = row.LASKUSUMMA - row.ALVOSUUS - row.SUMMA1;
        row.TEKSTI1 = FactoringKindText(rec.Laskulaji);
        row.TEKSTI2 = (rec.Toiminta & tdr3factoring::kMarkedBit) != 0 ? "X" : "";
        row.SUMMA5 = rec.Laskulaji;
        row.SUMMA6 = rec.Laskutyyppi;
        if (customers.Table()->FindById(rec.LaskuasID)) row.LUKU1 = customers.CurrentSidoslajitunnus();
        row.LUKU3 = source;
        Total1 += row.LASKUSUMMA;
        Insert(&row);
    }
}

void TDR3Factoring::Build(const std::string& filter, TKVL1Database* module) {
    if (filter.empty()) return;
    Built = 1;
    Total1 = 0;
    if (module == nullptr) module = CKVL3Istunto::Current().ReportDatabase();
    CDAO3Asiakas customers;
    TDB1AMyyntila headers(module, true);
    OpenIfClosed();
    {
        BuildScope scope(*this);
        auto addTable = [&](TDB1AMyynkeyt& phases, int32_t source) {
            try {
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
