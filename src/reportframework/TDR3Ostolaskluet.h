// The data of the purchase invoice list: one report row per purchase invoice
// dated in a period, from the open payables (OSTOVELK) and the paid purchase
// invoices (OSTOMAKS), the amounts from the purchase order header in euros.
// The views narrow the rows shown by kind and area; each view sets Total1 to
// the invoice total of the rows it shows. The purchase posting generator reads
// LISTA, LASKUSUMMA and SUMMA5 of these rows.
//
// Columns: LISTA order number, NIMI supplier, LASKUNO internal invoice number,
// LASKUPAIVA, TEKSTI1 the supplier's invoice number, TEKSTI2 kind and area
// ("HYV/KO"), LASKUSUMMA, ALVOSUUS, SUMMA1 VAT-free, SUMMA2 = LASKUSUMMA -
// ALVOSUUS - SUMMA1, LASKUTUSKURSSI (5 decimals), KERROIN 1, VALUUTTA "EUR",
// SUMMA5 kind, SUMMA6 area (0 domestic, 1 EU, 2 outside), LUKU1 supplier
// number, LUKU2 delivery id.
//
// Errors: a phase row whose header is missing is skipped. An error while a
// phase table is read ends the build quietly with Built 0; the rows written
// so far stay. GUI thread.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class TKVL1Database;
namespace ui {
class TForm;
}

class TDR3Ostolaskluet : public TDR3Raportti {
  public:
    // The sort codes of LASKUPAIVA and LASKUNO ascending.
    static constexpr int32_t kInvoiceDateOrder = 170;
    static constexpr int32_t kInvoiceNumberOrder = 180;

    explicit TDR3Ostolaskluet(vcl::TComponent* owner);
    // Drops the row follower: the base's teardown still moves the table.
    ~TDR3Ostolaskluet() override;

    // The invoices dated from start to end (whole days, 0 = open); without
    // either date nothing happens. The caller empties the table first. Null
    // module: the session's report database.
    void Build(double start, double end, TKVL1Database* module = nullptr);
    void AddPhaseRows(TDB1AOstokeyt& phases, TDB1AOstotila& headers);

    void FilterAll();
    void FilterDomesticDebit();
    void FilterDomesticCash();
    void FilterEU();
    void FilterForeign();

    // Each move of the current row, while the table's controls are enabled,
    // posts the record-changed message to window (null: none).
    void FollowRowsIn(ui::TForm* window);

    // "VEL", "KÄT", "HYV", "KOR" or nothing, then "/KO", "/EU" or "/UL".
    static std::string KindAreaText(int16_t kind, int16_t area, double total);

  private:
    void ShowOnly(const std::string& filter);
    void ApplyDisplayFormats();
    ui::TForm* window_ = nullptr;
};
