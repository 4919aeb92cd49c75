// "Myynti 12 kk alv 0%": the company's invoiced sales and margin in the twelve
// calendar months from the month of a start date, beside the twelve months
// before them, with the margin and change percent per month. Opened from the
// main menu into its slot 43. The customer and salesperson windows of the same
// report derive from it and add their party. GUI thread only.
//
// The earlier year is the twelve calendar months just before the start month,
// so every day before the period (29 February too) falls in one of the years.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "reportframework/TKVL3Rapoform.h"

class QHBoxLayout;
class TDR3Myyjamyynti;
class TDR3Myynnelj;
class TDR3Myyntilkoht;

class TUIR3Myynvuosi : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 43;
    static constexpr int kHelpContext = 4250;

    explicit TUIR3Myynvuosi(ui::TForm* owner);

    void InitWindowState() override;
    void UpdateTitle() override;
    void SetupColumns() override;
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;

    void MenuVAlkupaivaClick();
    void MenuTSahkoinenClick(QObject* sender);
    // The phase-table filter of the party and the days, both included.
    std::string InvoiceFilter(double start, double end) const;

    TDR3Myyjamyynti* Module;
    ui::TLabel* LblAlku;
    ui::TToolButton* SBAlku;
    ui::TEntryField* DateAlku;
    ui::TMenuItem* MenuVAlkupaiva;

  protected:
    // The window of a party's twelve months: the panel and menus are left to it.
    TUIR3Myynvuosi(ui::TForm* owner, int32_t windowId, const std::string& title,
                   std::unique_ptr<TDR3Myyjamyynti> module);
    // The party's label, button and name field first on the panel's row.
    void AddPartyCriterion(const std::string& label, ui::TLabel*& caption, ui::TToolButton*& button,
                           ui::TEntryField*& name);
    // The start-date field after the party's ones.
    void AddStartDateCriterion(const std::string& label, const std::string& menuCaption);
    // "(Myyjaid = n)" and the like; empty for the whole company.
    virtual std::string PartyClause() const { return {}; }
    // A party window builds only once its party is chosen.
    virtual bool HasParty() const { return true; }
    // The print's and workbook's subtitle.
    virtual std::string Subtitle() const { return {}; }
    virtual std::string WorkbookName() const { return "Vuosimyynti"; }

  private:
    QHBoxLayout* PanelRow();
    void AddFooterAndOutputs();
    int32_t windowId_;
};

// "Myynti vuosi neljänneksittäin" and "Tilauskohtainen": their title only, no
// criteria, columns or build; their menu items are hidden.
class TUIR3Myynnelj : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 44;
    explicit TUIR3Myynnelj(ui::TForm* owner);
    void InitWindowState() override;
    void UpdateTitle() override {}
    void SetupColumns() override;
};

class TUIR3Myyntilkoht : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 49;
    explicit TUIR3Myyntilkoht(ui::TForm* owner);
    void InitWindowState() override;
    void UpdateTitle() override {}
    void SetupColumns() override;
};
