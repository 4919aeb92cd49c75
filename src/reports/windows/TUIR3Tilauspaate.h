// "Tilauspäätteen tiedot ": the handheld order terminal's file as a report,
// read once when the window opens. "&Päivitä tilaukset" (F2, the build
// button) adds the lines to the orders they name and, when every order was
// stored, offers to delete the file; "T&yhjennä tiedosto" deletes it without
// touching any order. An unreadable file leaves the grid hidden and the
// commands inert. The order lists open it from their "Lu&e tilauspääte".
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TKVL3Rapoform.h"

class TDR3Tilauspaate;

class TUIR3Tilauspaate : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 239;
    // The rights level of entering orders.
    static constexpr int kOrderEntryLevel = 2;

    explicit TUIR3Tilauspaate(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    // "&Päivitä tilaukset".
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTTyhjennaClick();

    void LoadTerminalFile();
    // The file deleted and the report emptied; false, with the message, when it stays.
    bool DeleteTerminalFile();

    TDR3Tilauspaate* Module;
    ui::TMenuItem* MenuTN3;
    ui::TMenuItem* MenuTTyhjenna;
};
