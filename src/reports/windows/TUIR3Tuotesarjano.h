// "Tuotteen sarjanumero": the invoiced orders of one product whose comment rows
// mention a serial number. Opened by the product list for the product under its
// cursor, shown modally; it has no build command or criteria of its own.
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TKVL3Rapoform.h"

class COB1Tuotteet;
class TDR3Tuotesarjano;

class TUIR3Tuotesarjano : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 75;
    static constexpr int kHelpContext = 3470;

    explicit TUIR3Tuotesarjano(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override {}
    void SetupColumns() override;
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick(QObject* sender);
    // Fills the report for the product; a product without an id shows nothing.
    void RunForProduct(const std::string& serialText, const COB1Tuotteet& product);
    std::string Subtitle() const;

    TDR3Tuotesarjano* Module;
    ui::TLabel* LblTuote;
    ui::TEntryField* ViewTuote;
};
