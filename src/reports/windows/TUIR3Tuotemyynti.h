// "Tuotteen myynti 12 kk alv 0 % alkaen päivästä": one product's quantity,
// net sales and margin in the twelve months from a start month beside the
// twelve months before, invoiced rows and the till's sales together. The
// product comes from the product list (lookup 27). Opened from the main menu
// into its slot 50. GUI thread only.
//
// The earlier year is the twelve calendar months just before the start month,
// so every day before the period (29 February too) falls in one of the years.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "reportframework/TKVL3Rapoform.h"

class COB1Tuotteet;
class TDR3Tuotemyynti;

class TUIR3Tuotemyynti : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 50;
    static constexpr int kHelpContext = 4310;

    explicit TUIR3Tuotemyynti(ui::TForm* owner);
    ~TUIR3Tuotemyynti() override;

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void MenuVTuoteClick();
    void MenuVAlkupaivaClick();
    void MenuTSahkoinenClick(QObject* sender);
    // The product of the report; its caption at once.
    void ChooseProduct(std::unique_ptr<COB1Tuotteet> product);
    ui::TForm* ProductLookup() const { return productLookup_.List(); }

    TDR3Tuotemyynti* Module;
    std::unique_ptr<COB1Tuotteet> Product;
    ui::TLabel* LblTuote;
    ui::TToolButton* SBTuote;
    ui::TEntryField* ViewTuote;
    ui::TLabel* LblAlku;
    ui::TToolButton* SBAlku;
    ui::TEntryField* DateAlku;
    ui::TMenuItem* MenuVTuote;
    ui::TMenuItem* MenuVAlkupaiva;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    // One year's invoiced rows and till sales: flag 0 this year, 1 the year before.
    void FillYear(double start, double end, int16_t previousYear);
    std::string Subtitle() const;
    LookupChild productLookup_;
};
