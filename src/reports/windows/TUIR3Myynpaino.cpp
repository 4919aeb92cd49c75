/*
 * Shows the weights of a single document, with no period or selection of its own. ShowFor is the
 * way in: it finds or makes the window under the given owner, shows it and calls RunForOrder,
 * which has the module build from an order or an offer. As no menu command starts a build, the
 * constructor sets up the columns, marks the report as built and hides the build and selection
 * menus.
 */
#include "reports/windows/TUIR3Myynpaino.h"

#include <memory>

#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Myynpaino.h"

TUIR3Myynpaino::TUIR3Myynpaino(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Myynpaino>(nullptr);
    Module = module.get();
    // Several can be open at once: each takes the next scratch table number.
    const int32_t tableNumber = ++CKVL3Istunto::Current().ReportCounter;
    // Takes the table number where the other report windows pass their window id, so WindowId is
    // set separately on the next line.
    InitReport(tableNumber, "Paino myyntitilaukselle : ", std::move(module));
    WindowId = kWindowId;
    Module->Reset();
    // Set by hand after Reset, as this window has no Build of its own; the rows come later from
    // RunForOrder.
    Module->Built = 1;
    GridForm->DBGrid->setVisible(true);
    MenuTMuodosta->SetEnabled(false);
    MenuTMuodosta->SetVisible(false);
    MenuTN2->SetVisible(false);
    TBCustom1->setVisible(false);
    MenuValitse->SetEnabled(false);
    MenuValitse->SetVisible(false);
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        // The one-based places of SUMMA2, SUMMA3 and SUMMA4 in SetupColumns. The quantity in place
        // 4 is left out of the totals, as it is in the footer.
        ExportReport(sender, {5, 6, 7, 0, 0, 0}, PeriodCaption(1), ExportFileName("Myyntitilauspaino"));
    };
    SetFooter("TEKSTI1",
              {{"SUMMA2", &Module->Total3}, {"SUMMA3", &Module->Total4}, {"SUMMA4", &Module->Total5}});
    CloseWhenDeactivated = true;
    SetupColumns();
}

void TUIR3Myynpaino::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myynpaino::UpdateTitle() {
    SetCaption(Title);
}

void TUIR3Myynpaino::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("TEKSTI1", 1, "Ryhmä", 50);
        // This width and the next both depend on the product number length, so the two columns are
        // sized together.
        AddGridColumn("NIMI", 1, "Tuotenumero", ProductNumberColumnWidth(ProductNumberLength));
        AddGridColumn("TEKSTI2", 1, "Tuotenimi", ProductNameColumnWidth(ProductNumberLength));
        AddGridColumn("SUMMA1", 0, "Määrä", 70);
        AddGridColumn("SUMMA2", 0, "Paino kg", 70);
        AddGridColumn("SUMMA3", 0, "Kollipaino kg", 70);
        AddGridColumn("SUMMA4", 0, "Tilavuus dm3", 70);
    });
}

void TUIR3Myynpaino::RunForOrder(int32_t id, const std::string& text, bool offer) {
    SetCaption(Title + std::to_string(id) + " " + text);
    // Captures the parameters by reference, so the step has to run before RunForOrder returns.
    RunBuild([&] {
        if (offer)
            Module->BuildFromOffer(id);
        else
            Module->BuildFromOrder(id);
    });
}

void TUIR3Myynpaino::MenuTTulostaClick(QObject* sender) {
    PrintReport(sender, {5, 6, 7, 0, 0, 0}, PeriodCaption(1));
}

TUIR3Myynpaino* TUIR3Myynpaino::ShowFor(ui::TForm* owner, int32_t id, const std::string& text, bool offer) {
    // Found by its C++ type: the form classes carry no meta-object of their
    // own, so a meta-object search would take any child widget for it.
    TUIR3Myynpaino* window = nullptr;
    // Each pass overwrites window, so it ends up null unless the loop breaks on a match. Only
    // direct children of owner are searched.
    for (QObject* child : owner->children())
        if ((window = dynamic_cast<TUIR3Myynpaino*>(child)) != nullptr) break;
    // A window already open under this owner is reused and refilled for the new document.
    if (window == nullptr) window = ui::CreateForm<TUIR3Myynpaino>(owner);
    window->show();
    window->RunForOrder(id, text, offer);
    return window;
}
