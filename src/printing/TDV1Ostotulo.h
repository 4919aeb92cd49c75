// The row data set of the purchase-order form: a query of its own legacy-db
// session (printing never shares cursors or transactions with the open
// windows) that yields one record per product row (OSTORIVI) and per comment
// row (OSKORIVI) of one purchase list, in row-number order. It only drives the
// detail band: the form fills its calculated fields, to which the calculation
// event sends message 32882 (both parameters 0). Errors: EDBEngineError of the
// session or query (missing alias or table). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace legacydb {
class TQuery;
class TSession;
}  // namespace legacydb
namespace ui {
class TForm;
}
namespace vcl {
class TDataSet;
}

class TDV1Ostotulo {
  public:
    // The owner is the report form that answers message 32882.
    explicit TDV1Ostotulo(ui::TForm* owner);
    ~TDV1Ostotulo();
    TDV1Ostotulo(const TDV1Ostotulo&) = delete;
    TDV1Ostotulo& operator=(const TDV1Ostotulo&) = delete;

    // Closes the query when open, binds both parameters to the list number, opens.
    void OpenList(int32_t list);
    void QueryFormCalcFields(vcl::TDataSet* dataSet);

    std::unique_ptr<legacydb::TSession> SessionForm;
    std::unique_ptr<legacydb::TQuery> QueryForm;

  private:
    // The data fields of the statement, then the calculated fields, once.
    void CreateFields();
    ui::TForm* owner_;
};

// The statement of the row query; the list number is bound, never written into it.
inline constexpr const char* kOstotuloRowSql =
    "SELECT Ostorivi.Ostolista AS Li, Ostorivi.Ostorivi AS Ri FROM \"OSTORIVI.DB\" Ostorivi  WHERE  "
    "Ostorivi.Ostolista = :OSTOLIS UNION ALL  SELECT Oskorivi.Lista AS Li, Oskorivi.Rivi AS Ri FROM "
    "\"OSKORIVI.DB\" Oskorivi WHERE  Oskorivi.Lista = :OSTOLIST ORDER BY Ri";
