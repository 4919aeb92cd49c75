// The row data set of a printed order document: a query of its own legacy-db
// session (so printing never shares cursors or transactions with the open
// windows) that yields one record per product row and per comment row of one
// list, in row-number order. It only drives the detail band: its calculated
// fields are filled by the form, to which the calculation event sends message
// 32882 (both parameters 0). The list number is bound to the statement's two
// parameters, never written into it. Errors: EDBEngineError of the session or
// query (missing alias or table). GUI thread only.
#pragma once

#include <array>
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

class PrintRowQuery {
  public:
    // The owner is the report form that answers message 32882.
    PrintRowQuery(ui::TForm* owner, const char* sql, std::array<const char*, 2> listParams);
    virtual ~PrintRowQuery();
    PrintRowQuery(const PrintRowQuery&) = delete;
    PrintRowQuery& operator=(const PrintRowQuery&) = delete;

    // Closes the query when open, binds both parameters to the list number, opens.
    void OpenList(int32_t list);
    void QueryFormCalcFields(vcl::TDataSet* dataSet);

    std::unique_ptr<legacydb::TSession> SessionForm;
    std::unique_ptr<legacydb::TQuery> QueryForm;

  protected:
    // The display formats of the document's prices, once the fields are made.
    virtual void SetPriceFormats() {}

  private:
    // The data fields of the statement, then the calculated fields, once.
    void CreateFields();
    ui::TForm* owner_;
    std::array<const char*, 2> listParams_;
};
