// The data of the sales invoice list: one report row per invoice that a
// filter text selects in the open receivables (MYYNSAAT) and the paid
// invoices (MAKSETUT), the amounts from the invoice header in euros: the
// total, the VAT, the VAT-free and the VAT-liable sales, with the invoice's
// kind and type codes, the invoiced customer's group code and the table the
// invoice was found in. The posting generator reads LISTA, LASKUNO,
// LASKUSUMMA, SUMMA5 and SUMMA6 of these rows.
//
// Columns: LISTA order list number, NIMI invoicing name, LASKUNO, LASKUPAIVA,
// LASKUSUMMA total with VAT, LASKUTUSKURSSI the rate to 5 decimals, VALUUTTA
// "EUR", ALVOSUUS, SUMMA1 VAT-free, SUMMA2 = LASKUSUMMA - ALVOSUUS - SUMMA1,
// SUMMA5 kind, SUMMA6 type, LUKU1 customer group code (0 when the customer is
// missing), LUKU2 customer number, LUKU3 1 open or 2 paid, TEKSTI1 the kind
// abbreviation, TEKSTI2 "X" for bit 0x0800 of the phase row's Toiminta.
//
// Errors: a phase row that cannot be read, or whose header is missing, is
// skipped. An order standing in both phase tables is listed once (from the
// open receivables); Total1 is the sum of the rows stored. Any other error
// while one phase table is read ends the build with Built 0 and no message of
// its own; the rows written so far stay. GUI thread.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class CDAO3Asiakas;
class TKVL1Database;
namespace ui {
class TForm;
}

class TDR3Myynlaskluet : public TDR3Raportti {
  public:
    // Source codes of LUKU3.
    static constexpr int32_t kOpenInvoices = 1;
    static constexpr int32_t kPaidInvoices = 2;
    // The sort code of LASKUNO ascending.
    static constexpr int32_t kInvoiceNumberOrder = 180;

    explicit TDR3Myynlaskluet(vcl::TComponent* owner);
    // Drops the row follower: the base's teardown still moves the table.
    ~TDR3Myynlaskluet() override;

    // The invoices the filter (over the phase tables' fields) selects; an empty
    // filter does nothing. The caller empties the table first. Null module:
    // the session's report database.
    void Build(const std::string& filter, TKVL1Database* module = nullptr);
    // The rows of one phase table under its filter.
    void AddPhaseRows(TDB1AMyynkeyt& phases, TDB1AMyyntila& headers, CDAO3Asiakas& customers, int32_t source);
    // Each move of the current row, while the table's controls are enabled,
    // posts the record-changed message to window (null: none).
    void FollowRowsIn(ui::TForm* window);

  private:
    void ApplyDisplayFormats();
    ui::TForm* window_ = nullptr;
};

// "VEL" for kinds 0 and 4, "KÄT" 1, "HYV" 2, "KOR" 3, else empty.
std::string InvoiceKindText(int16_t kind);
