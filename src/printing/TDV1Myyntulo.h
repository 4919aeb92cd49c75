// The row data set of the sales-document form: a query of its own legacy-db
// session (so printing never shares cursors or transactions with the open
// windows) that yields one record per product row and per comment row of one
// sales list, in row-number order. It only drives the detail band: its
// calculated fields are filled by the form, to which the calculation event
// sends message 32882 (both parameters 0). Errors: EDBEngineError of the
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

class TDV1Myyntulo {
  public:
    // The owner is the report form that answers message 32882.
    explicit TDV1Myyntulo(ui::TForm* owner);
    ~TDV1Myyntulo();
    TDV1Myyntulo(const TDV1Myyntulo&) = delete;
    TDV1Myyntulo& operator=(const TDV1Myyntulo&) = delete;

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

// The statement of the row query.
inline constexpr const char* kMyyntuloRowSql =
    "SELECT Lista, Rivi FROM \"MYYNRIVI.DB\" Myynrivi WHERE  Lista = :MYYNLIS  UNION ALL  SELECT Lista, Rivi "
    "FROM \"KOMMRIVI.DB\" Kommrivi WHERE  Lista = :MYYNLIST ORDER BY Rivi";
