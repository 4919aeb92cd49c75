// The data of "Asiakkaan tuoteryhmäkohtainen myynti": the invoiced sales rows
// of one customer in a period, one report row per product group (LISTA the
// group id, RIVI 0, NIMI the group code, TEKSTI1 its name) with the sales
// without VAT (LASKUSUMMA), the margin (SUMMA5) and the margin percent
// (SUMMA6) in euro. Rows whose quantity is zero at two decimals or whose
// product group is not in VARRYHMA are left out. Totals: Total1 sales, Total6
// margin, Total7 their margin percent. Rows in NIMI order.
//
// The invoices are those of the open receivables (MYYNSAAT) and the paid
// invoices (MAKSETUT) that the filter selects; an order in both counts once.
// The customer-group reports derive from this class and share its pass.
//
// Errors: an engine error ends the build with Built 0, the rows written so far
// stay; no message. Only what the report stores is totalled. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "reportframework/TDR3Raportti.h"

class COB1Myynrivi;
class COB1Myyntila;
class TKVL1Database;

class TDR3AsiakryhmaA : public TDR3Raportti {
  public:
    explicit TDR3AsiakryhmaA(vcl::TComponent* owner);
    ~TDR3AsiakryhmaA() override;

    // The filter selects the customer and the period on the phase tables; an
    // empty filter does nothing at all. Null module: the session's report database.
    void Build(const std::string& phaseFilter, TKVL1Database* module = nullptr);

  protected:
    // The pass of all three reports: the invoices the filter selects (all when
    // it is empty), only those billed to a customer of groupCode when one is
    // given (the full code compared), each row handed to AddSalesRow.
    void BuildSales(const std::string& phaseFilter, std::optional<int32_t> groupCode, TKVL1Database* module);
    virtual void ClearTotals();
    virtual void AddSalesRow(const COB1Myynrivi& row, const COB1Myyntila& header);
    virtual void SetColumnDecimals();

  private:
    struct ProductGroup {
        int32_t id = 0;
        std::string code, name;
    };
    // The group of a row's code in upper case; none when VARRYHMA lacks it.
    const ProductGroup* GroupOf(const std::string& code);

    std::map<std::string, std::optional<ProductGroup>> groups_;
    TKVL1Database* groupModule_ = nullptr;
};
