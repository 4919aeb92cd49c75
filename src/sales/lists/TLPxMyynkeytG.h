// The single-grid phase list of invoices (receivables by default): a days
// column "+/-" (due date less today) and the total of the listed invoice
// sums. A row whose sum is still in markka is converted to euros once, the
// first time a total is taken over it. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "sales/lists/TLPxMyynkeyt.h"

class TLPxMyynkeytG : public TLPxMyynkeyt {
  public:
    TLPxMyynkeytG(ui::TForm* owner, int32_t windowId, TKVL1Database* module, const std::string& alias);

    ui::TPanel* PanelForm;

    void PrepareTable(const std::string& databaseName) override;
    // The grid follows its panel's own size: the window's resize comes before
    // the layout has given the panel its new height.
    void FormResize() override;
    // The invoice columns of the receivables and the statement, each at least
    // as wide as its title.
    void AddInvoiceColumns();
    // The sum of the listed invoices, each rounded to cents.
    double UpdateTotals();
    // The grid printed with the window caption as title and the total of the
    // sixth column (the invoice sums); a text that is not empty is printed as
    // a header line under the title.
    void PrintWithTotals(QObject* sender, const std::string& text);
    void MenuTTulostaClick(QObject* sender) override;
};
