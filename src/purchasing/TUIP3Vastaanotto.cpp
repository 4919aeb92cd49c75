/*
 * Lists the product rows of a purchase order in a scrolling grid, each with an editable arrived
 * quantity, and turns the fields into a list of arrivals. The constructor fills NumSaapui and
 * rows_ side by side, and ReadArrivals later joins them by index.
 */
#include "purchasing/TUIP3Vastaanotto.h"

#include <QGridLayout>
#include <QScrollArea>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "purchasing/CLK1Ostotilaus.h"

TUIP3Vastaanotto::TUIP3Vastaanotto(ui::TForm* owner, CLK1Ostotilaus& order) : TKVL3OK(owner) {
    SetCaption("Tavaran vastaanotto: ostotilaus " + std::to_string(order.Header().Ostolista));
    auto* outer = new QGridLayout(PanelForm);
    auto* scroll = new QScrollArea(PanelForm);
    scroll->setWidgetResizable(true);
    auto* lines = new QWidget(scroll);
    auto* grid = new QGridLayout(lines);
    const char* titles[] = {"Rivi", "Tuotenumero", "Tuotenimi", "Tilattu", "Saapui"};
    for (int column = 0; column < 5; ++column)
        grid->addWidget(new ui::TLabel(lines, titles[column]), 0, column);
    for (int i = 0; i < order.RowCount(); ++i) {
        const COB1Ostorivi& row = *order.Row(i);
        // Comment rows and rows with neither a product ID nor a product number get no line; a row
        // with a number alone is still listed.
        if (row.Kommenttirivi || (row.TuoteID == 0 && row.Tuotenumero.empty())) continue;
        // Grid row 0 holds the titles. Counting kept rows instead of using i leaves no gaps where
        // rows were skipped.
        const int line = int(rows_.size()) + 1;
        grid->addWidget(new ui::TLabel(lines, std::to_string(row.Ostorivi)), line, 0);
        grid->addWidget(new ui::TLabel(lines, row.Tuotenumero), line, 1);
        grid->addWidget(new ui::TLabel(lines, row.Tuotenimi), line, 2);
        grid->addWidget(new ui::TLabel(lines, FormatFixed(row.Maara, 2)), line, 3);
        auto* field = new ui::TEntryField(lines, ui::TEntryDataType::Numeric, &ControllerOK);
        field->SetPictureMask("#########.##");
        field->SetAsFloat(row.Maara);
        field->setFixedWidth(100);
        grid->addWidget(field, line, 4);
        NumSaapui.push_back(field);
        rows_.push_back({row.Ostorivi, row.Maara, row.TuoteID});
    }
    grid->setRowStretch(int(rows_.size()) + 1, 1);
    scroll->setWidget(lines);
    outer->addWidget(scroll, 0, 0);
    resize(560, 320);
}

// The list fills up as the fields commit, so after a failed commit it can hold the lines before
// the failing one; use it only when the result is true.
bool TUIP3Vastaanotto::ReadArrivals(std::vector<CLK1Vastaanotto::Arrival>& arrivals) const {
    arrivals.clear();
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (!NumSaapui[i]->Commit()) return false;
        // The stored copy carries the ordered quantity; only that is replaced, and the row number
        // and product ID stay as loaded.
        CLK1Vastaanotto::Arrival arrival = rows_[i];
        arrival.Quantity = NumSaapui[i]->AsFloat();
        if (!IsZeroAtDecimals(arrival.Quantity, 4)) arrivals.push_back(arrival);
    }
    if (arrivals.empty()) {
        ShowError(0, "Saapuneita määriä ei ole annettu");
        return false;
    }
    return true;
}
