/*
 * Shows the order terminal's file in a grid and applies its lines to the orders. The constructor
 * loads the file straight away, and Module->Built decides from then on whether update, clear,
 * print and export do anything. Build is the update command here, not a reload: it has the module
 * store the lines and offers to delete the file only when all were stored. Module->AppliedLines
 * remembers earlier updates, so that a repeated one is confirmed first.
 */
#include "reports/windows/TUIR3Tilauspaate.h"

#include <QApplication>
#include <QMenu>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "reportframework/TDR3Tilauspaate.h"

namespace tuir3tilauspaate {

// The message number shared by Build and MenuTTyhjennaClick, passed with an empty text; the two
// texts below go with number 0 instead.
constexpr int kQuestionDeleteTerminalFile = 39;
constexpr const char* kTerminalAppliedAgainText =
    "Tilauspäätteen rivit on jo lisätty tilauksille.\nLisätäänkö ne tilauksille uudelleen ?";
constexpr const char* kTerminalNotAllStoredText =
    "Kaikkia tilauksia ei päivitetty.\nTilauspäätteen tiedostoa ei poisteta.";

}  // namespace tuir3tilauspaate

TUIR3Tilauspaate::TUIR3Tilauspaate(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Tilauspaate>(nullptr);
    Module = module.get();
    // Each order list may keep a window of its own open: each takes the next scratch table number.
    InitReport(++CKVL3Istunto::Current().ReportCounter, "Tilauspäätteen tiedot ", std::move(module));
    // InitReport was given the running counter, so the window's own id is set after it.
    WindowId = kWindowId;
    MenuTMuodosta->SetCaption("&Päivitä tilaukset");
    TBCustom1->setToolTip("Päivitä tilaukset");
    MenuTN3 = MenuTiedosto->AddSeparator();
    MenuTTyhjenna = MenuTiedosto->Add("T&yhjennä tiedosto");
    // Both stand right after the update item.
    for (ui::TMenuItem* item : {MenuTN3, MenuTTyhjenna}) {
        // insertAction places each item directly before MenuTN2, so the loop order is the menu
        // order: the separator first, then the clear command.
        MenuTiedosto->Menu()->removeAction(item->Action());
        MenuTiedosto->Menu()->insertAction(MenuTN2->Action(), item->Action());
    }
    MenuTTyhjenna->OnClick = [this](QObject*) { MenuTTyhjennaClick(); };
    MenuValitse->SetEnabled(false);
    MenuValitse->SetVisible(false);
    MenuTSahkoinen->OnClick = [this](QObject* sender) {
        if (Module->Built == 1) ExportReport(sender, {0, 0, 0, 0, 0, 0}, "", ExportFileName("Tilauspääte"));
    };
    GridForm->DBGrid->SetShowFooter(false);
    LoadTerminalFile();
}

void TUIR3Tilauspaate::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tilauspaate::UpdateTitle() {
    SetCaption(Title + " " + PeriodCaption(0));
}

void TUIR3Tilauspaate::SetupColumns() {
    SetupGrid([this] {
        AddGridColumn("LAJI", 1, "Laji", 50);
        AddGridColumn("LISTA", 0, "Lista", 64);
        AddGridColumn("TEKSTI1", 1, "Tuote", 64);
        AddGridColumn("SUMMA1", 0, "Määrä", 90);
    });
}

void TUIR3Tilauspaate::LoadTerminalFile() {
    UpdateTitle();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    vcl::TDataSet& table = *Module->KVLTable;
    table.DisableControls();
    // Turns the table's controls back on and restores the cursor on leaving the function, also
    // when loading throws.
    struct Restore {
        vcl::TDataSet& table;
        ~Restore() {
            table.EnableControls();
            QApplication::restoreOverrideCursor();
        }
    } restore{table};
    Module->Reset();
    Module->LoadFile();
    SetupColumns();
    // A file that was read but holds no rows still shows its empty grid, with the outputs off.
    EnableOutputs(Module->Built == 1 && table.RecordCount() > 0);
    GridForm->DBGrid->setVisible(Module->Built == 1);
}

void TUIR3Tilauspaate::Build() {
    using namespace tuir3tilauspaate;
    if (Module->Built != 1) return;
    // A higher number means fewer rights: level 2 may update orders, level 3 gets the message and
    // stops.
    if (CKVL3Istunto::Current().UserLevel() > kOrderEntryLevel) {
        ShowInfo(4, "");
        return;
    }
    if (!Module->AppliedLines.empty() && ShowQuestion(0, kTerminalAppliedAgainText) != IDYES) return;
    bool allStored = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The inner block ends the wait cursor before the messages below are shown.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        allStored = Module->UpdateOrders(this);
    }
    if (!allStored) {
        ShowInfo(0, kTerminalNotAllStoredText);
        return;
    }
    if (ShowQuestion(kQuestionDeleteTerminalFile, "") == IDYES) DeleteTerminalFile();
}

void TUIR3Tilauspaate::MenuTTyhjennaClick() {
    if (Module->Built != 1) return;
    if (ShowQuestion(tuir3tilauspaate::kQuestionDeleteTerminalFile, "") == IDYES) DeleteTerminalFile();
}

bool TUIR3Tilauspaate::DeleteTerminalFile() {
    // When the file cannot be removed, the rows, Built and AppliedLines stay as they are, so
    // another update still asks about lines already applied.
    if (std::remove(Module->FilePath.c_str()) != 0) {
        // Saved at once, because building the message may call functions that change errno.
        const int error = errno;
        ShowError(0, "Ei voitu poistaa tiedostoa " + Module->FilePath + " " + std::strerror(error));
        return false;
    }
    Module->Reset();
    Module->AppliedLines.clear();
    // Nothing is left to update or delete.
    Module->Built = 0;
    EnableOutputs(false);
    return true;
}

void TUIR3Tilauspaate::MenuTTulostaClick(QObject* sender) {
    if (Module->Built == 1) PrintGrid(sender, 1, "");
}
