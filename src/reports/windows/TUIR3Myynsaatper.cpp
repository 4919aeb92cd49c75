/*
 * Lists the receivables open on one day, so the shared period strip is cut down to a single date
 * and only StartDate is used. Choosing a day stores it, and Build passes it to the module if the
 * grid is already on screen. The sort menu reorders the shown rows without a rebuild, while every
 * build puts the tick back on the name order.
 */
#include "reports/windows/TUIR3Myynsaatper.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Myynsaatper.h"

namespace tuir3myynsaatper {
namespace {

// NIMI;LASKUNO and LASKUNO;LISTA.
constexpr int32_t kReceivablesByName = 1;
constexpr int32_t kReceivablesByNumber = 2;

// The widest text of a column as the grid draws it, within its item margins and grid line.
int TextWidth(QWidget& grid, const QString& widest) {
    // The margin counts on both sides and the last pixel is for the grid line. With a style margin
    // of 2, margin is 3, and a text 66 pixels wide needs 66 + 6 + 1 = 73.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return grid.fontMetrics().horizontalAdvance(widest) + 2 * margin + 1;
}

}  // namespace
}  // namespace tuir3myynsaatper

TUIR3Myynsaatper::TUIR3Myynsaatper(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Myynsaatper>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Myyntisaatavat per ", std::move(module));
    Period.Create(PanelRapo, "Myyntisaatavat per", "Näytä asiakkaat");
    // The strip is made for two dates; the dash and the end date have no meaning here and are
    // hidden.
    Period.LblVali->hide();
    Period.DateLoppu->hide();
    Period.SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVAikavali = MenuValitse->Add("&Aikaväli", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuLajittelu = MenuForm.Add("&Lajittelu");
    MenuLNimi = MenuLajittelu->Add("&Asiakasnimellä");
    MenuLNimi->SetChecked(true);
    MenuLNimi->OnClick = [this](QObject*) {
        // Without a grid on screen there is nothing to sort, and the tick stays where it is.
        if (GridVisible()) ChooseSort(MenuLajittelu, MenuLNimi, tuir3myynsaatper::kReceivablesByName);
    };
    MenuLNumero = MenuLajittelu->Add("&Laskunumerolla");
    MenuLNumero->OnClick = [this](QObject*) {
        if (GridVisible()) ChooseSort(MenuLajittelu, MenuLNumero, tuir3myynsaatper::kReceivablesByNumber);
    };
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        ExportReport(sender, {0, 0, 0, 0, 0, 0}, "", ExportFileName("Myynsaatper"));
    };
    SetFooter("NIMI", {{"LASKUSUMMA", &Module->Total1}});
}

void TUIR3Myynsaatper::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myynsaatper::UpdateTitle() {
    SetCaption(StartDate != 0 ? Title + " " + vcl::DateToStr(StartDate) : Title);
    // The 0 stands for the end date, whose field is hidden.
    Period.Show(StartDate, 0);
}

void TUIR3Myynsaatper::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("NIMI", 1, "Nimi", 217);
        AddGridColumn("LASKUNO", 1, "Laskuno", 50);
        QWidget& grid = *GridForm->DBGrid;
        // 64 is the least width. A larger font widens the column, so that a full date still fits:
        // a need of 73 gives 73, a need of 60 gives 64.
        AddGridColumn("LASKUPAIVA", 1, "Laskupäivä",
                      std::max(64, tuir3myynsaatper::TextWidth(grid, QStringLiteral("00.00.0000"))));
        AddGridColumn("LASKUSUMMA", 0, "Laskusumma", 90);
        AddGridColumn("VALUUTTA", 1, "Val",
                      std::max(30, tuir3myynsaatper::TextWidth(grid, QStringLiteral("EUR"))));
    });
}

void TUIR3Myynsaatper::Build() {
    // Date 0 means that no day has been chosen yet; nothing is built and the title stays.
    if (StartDate == 0) return;
    UpdateTitle();
    RunBuild([this] { Module->Build(StartDate); });
    // Moves the tick back from the invoice number item if that was the last choice.
    TickItem(MenuLajittelu, MenuLNimi);
}

void TUIR3Myynsaatper::MenuTTulostaClick(QObject* sender) {
    // 4 is the one-based place of LASKUSUMMA in SetupColumns, the only amount in this list.
    PrintReport(sender, {4, 0, 0, 0, 0, 0}, "");
}

void TUIR3Myynsaatper::MenuVAikavaliClick() {
    // Rebuilds only a report already on screen; otherwise the day is kept for a later build.
    if (AskDate() && GridVisible()) Build();
}
