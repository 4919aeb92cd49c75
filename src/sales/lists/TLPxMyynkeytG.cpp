/*
 * Shows the invoices of one phase table in a single grid and adds up their sums. The constructor
 * points the inherited table at the receivables phase and moves the inherited grid into a panel of
 * its own. PrepareTable sets up the fields and AddInvoiceColumns the grid's columns. UpdateTotals
 * does more than add: it walks the table and may write converted sums back to it. Printing goes
 * through PrintWithTotals, which relies on the column order laid down by AddInvoiceColumns.
 */
#include "sales/lists/TLPxMyynkeytG.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "common/Ckvl3lib.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/ListCommands.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TKVL1Database.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "sales/lists/ListPaneWatch.h"

namespace tlpxmyynkeytg {

constexpr int kTitlePadding = 16;
constexpr double kMarkkaPerEuroRate = 5.94573;
constexpr int16_t kSumInEuros = 0x100;
constexpr int kPanelMargin = 8;
constexpr int kFormMargin = 16;
// Counted from one in the order AddInvoiceColumns adds them: Lasku, Laskupaiva, Tilapaiva,
// Laskuasnum, Laskunimi, then Laskusumma as the sixth. A column added before the sum shifts this
// number.
constexpr int kInvoiceSumColumn = 6;

}  // namespace tlpxmyynkeytg

TLPxMyynkeytG::TLPxMyynkeytG(ui::TForm* owner, int32_t windowId, TKVL1Database* module,
                             const std::string& alias)
    : TLPxMyynkeyt(owner, windowId, module, alias) {
    PhaseCode = kPhaseReceivable;
    TableForm->SetTableName(SalesPhaseTable(kPhaseReceivable));
    PanelForm = new ui::TPanel(ClientArea(), ui::TBevelCut::bvLowered, ui::TBevelCut::bvLowered);
    // The grid's panel takes the room the other panels leave.
    if (auto* box = qobject_cast<QBoxLayout*>(ClientArea()->layout()))
        box->addWidget(PanelForm, 1);
    else
        ClientArea()->layout()->addWidget(PanelForm);
    // Qt hides a widget when setParent moves it, so the show() below is needed for the grid to
    // appear in its panel.
    GridForm->setParent(PanelForm);
    GridForm->move(4, 4);
    GridForm->show();
    ListPaneWatch::Follow({PanelForm}, [this] { FormResize(); });
}

void TLPxMyynkeytG::AddInvoiceColumns() {
    using namespace tlpxmyynkeytg;
    const QFontMetrics metrics(GridForm->horizontalHeader()->font());
    auto add = [&](const char* field, const char* title, int width, bool right) -> ui::TColumn& {
        const int fitted =
            std::max(width, metrics.horizontalAdvance(QString::fromUtf8(title)) + kTitlePadding);
        if (right) return GridForm->AddColumn(field, title, fitted, vcl::TAlignment::taRightJustify);
        return GridForm->AddColumn(field, title, fitted);
    };
    add("Lasku", "Lasku", 70, true);
    add("Laskupaiva", "Laskupäivä", 76, false);
    add("Tilapaiva", "Eräpäivä", 76, false);
    add("Laskuasnum", "Asiakasno", 70, true);
    add("Laskunimi", "Laskunimi", 180, false);
    // Money in cents, as every other list shows it.
    add("Laskusumma", "Laskusumma", 90, true).DisplayFormat = "0.00";
    add("Eropaiva", "+/-", 40, true);
    GridForm->LayoutChanged();
}

void TLPxMyynkeytG::PrepareTable(const std::string& databaseName) {
    MakeStoredFields(databaseName);
    vcl::AddField<vcl::TIntegerField>(*TableForm, "Eropaiva", vcl::fkCalculated);
    // Whole days, the time of day cut off: an invoice due in three days gives 3, one five days
    // overdue gives -5.
    TableForm->OnCalcFields = [](vcl::TDataSet* data) {
        vcl::TField* date = data->FieldByName("Tilapaiva");
        const int day = date->IsNull() ? 0 : int(std::trunc(date->AsDateTime()));
        data->FieldByName("Eropaiva")->SetAsInteger(day - int(std::trunc(vcl::Date())));
    };
}

void TLPxMyynkeytG::FormResize() {
    using namespace tlpxmyynkeytg;
    if (NaturalGridWidth == 0) return;
    // With a natural width of 600, a window 800 wide gives a grid of 600 and a window 500 wide one
    // of 484. The height margin of 8 covers the grid's offset of 4 and as much below it.
    GridForm->resize(std::max(0, std::min(Width() - kFormMargin, NaturalGridWidth)),
                     std::max(0, PanelForm->height() - kPanelMargin));
}

double TLPxMyynkeytG::UpdateTotals() {
    using namespace tlpxmyynkeytg;
    double total = 0;
    if (ListIsEmpty(TableForm.get())) return total;
    WithBookmark(0);
    try {
        for (TableForm->First(); !TableForm->Eof(); TableForm->Next()) {
            MyynkeytRec rec{};
            if (CDAO1Myyntila::ReadPhaseRow(TableForm.get(), &rec) != 0) continue;
            if ((rec.Toiminta & kSumInEuros) == 0) {
                MyynkeytRec locked{};
                if (CDAO1Myyntila::ReadPhaseRowForEdit(TableForm.get(), &locked) == 0) {
                    locked.Laskusumma = RoundTo(locked.Laskusumma / kMarkkaPerEuroRate, 2);
                    // Sum and flag go out in one write, so a converted sum is never stored without
                    // the bit that keeps it from being divided again. 594.57 markka becomes 100.00
                    // euros.
                    locked.Toiminta = int16_t(locked.Toiminta | kSumInEuros);
                    if (CDAO1Myyntila::WritePhaseRow(TableForm.get(), &locked) == 0) rec = locked;
                }
                CancelPendingEdit(TableForm.get());
            }
            // Rounded before adding, so the total agrees with the cents shown: 10.004 twice gives
            // 20.00, not 20.01.
            total += RoundTo(rec.Laskusumma, 2);
        }
    } catch (const std::exception&) {
        CancelPendingEdit(TableForm.get());
    }
    TableForm->First();
    WithBookmark(1);
    return RoundTo(total, 2);
}

void TLPxMyynkeytG::PrintWithTotals(QObject* sender, const std::string& text) {
    if (ListIsEmpty(TableForm.get())) return;
    PrintSumReport(this, sender, *GridForm, *TableForm, Caption(), tlpxmyynkeytg::kInvoiceSumColumn, 0, 0, 0,
                   0, 0, text, 0, false);
}

void TLPxMyynkeytG::MenuTTulostaClick(QObject* sender) {
    PrintWithTotals(sender, "");
}
