// The base of every report window: a layer-3 list window whose grid shows the report's
// scratch table. It gives the menus and tool buttons all reports share, the period and
// date questions, the caption and filter texts, the footer of totals and the steps of
// the common flow (build, sort and filter items, lookups for criteria, print and
// export); each report window adds its data module, criteria, columns and handlers.
//
// The report has three states: not built (grid hidden, outputs disabled), built with
// rows (grid shown and focused, outputs enabled) and built empty (grid shown, outputs
// disabled). Changing a criterion of a built report builds it again at once.
//
// The private messages child closed, lookup accepted and record changed arrive as
// posted (queued) window messages and go to OnChildClosed, OnLookupAccepted and
// OnDataChanged. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/Ckvl3printfactory.h"
#include "forms/TKVL3Listform.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowMessages.h"

class TDR3Raportti;
class TKVL3Grid;
namespace vcl {
class TDataSet;
}

class TKVL3Rapoform : public TKVL3Listform {
  public:
    explicit TKVL3Rapoform(ui::TForm* owner);
    ~TKVL3Rapoform() override;

    // The search button is hidden, and the control bar's layout closes its gap.
    ui::TMenuItem* MenuTMuodosta;
    ui::TMenuItem* MenuTN2;
    ui::TMenuItem* MenuTSahkoinen;
    ui::TMenuItem* MenuValitse;
    ui::TPanel* PanelRapo;
    TKVL3Grid* GridForm;
    // The report's data module, owned by the window (see InitReport); null before.
    TDR3Raportti* TableForm = nullptr;

    std::string Title;
    double StartDate = 0;
    double EndDate = 0;
    uint8_t ColumnsDefined = 0;
    int32_t NudgeStep = 1;
    // Set while a print, preview or export has the focus away from the window.
    bool Busy = false;
    // Windows that close when they lose the activation set this.
    bool CloseWhenDeactivated = false;

    // The list's widths, widened where the build and help buttons need more.
    void ArrangeToolBars() override;
    int RefreshOnActivate() override { return 1; }
    void NextRecord() override;
    void PriorRecord() override;

    virtual void UpdateTitle() = 0;
    virtual void SetupColumns() = 0;
    // The window's build; F2, "&Muodosta" and the build button run it.
    virtual void Build() {}
    virtual void TBApuaClick() {}

    void EnableOutputs(bool enabled);
    // The period or the one date asked; true when OK stored it (a cancelled question
    // leaves the dates and the caption, and needs no rebuild).
    bool AskDateRange();
    bool AskDate();
    std::string PeriodCaption(uint8_t withPrefix) const;
    bool HasPeriod() const { return StartDate != 0 || EndDate != 0; }
    void AddGridColumn(const std::string& fieldName, uint8_t alignLeft, const std::string& title, int width);
    static std::string NumberRangeFilter(int32_t from, int32_t to);
    void NudgeGridWidth();
    bool GridVisible() const;

    // A product number column beside a product name: the number's share of 334 pixels
    // by the product number length (24 gives 167 each), the number at least 88.
    static int ProductNumberColumnWidth(int productNumberLength);
    static int ProductNameColumnWidth(int productNumberLength);

    // The footer: the label column shows "Yhteensä", each totalled column its total with
    // two decimals, every other cell stays empty. The totals are read, never computed.
    // A total is written as the amounts above it are, with the decimal comma.
    void SetFooter(const std::string& labelField, std::vector<std::pair<std::string, const double*>> totals);
    std::string FooterText(const std::string& fieldName) const;
    // A totalled column shown with other than two decimals.
    void SetFooterDecimals(const std::string& fieldName, int decimals);
    // A number in the footer as the grid's cells show one with these decimals.
    static std::string FooterNumber(double value, int decimals);

  protected:
    // The concrete window's constructor calls this once: the window id, the module's
    // scratch table "RAP" + id made new (and dropped with the module), the title as the
    // caption, the grid hidden until the first build and bound to the table.
    void InitReport(int32_t windowId, const std::string& title, std::unique_ptr<TDR3Raportti> module);
    // A window whose grid shows a query of its own instead of a scratch table: its
    // id, title and caption, the grid hidden and bound to the query, which the print
    // and export then read.
    void InitQueryReport(int32_t windowId, const std::string& title, vcl::TDataSet* query);
    // One build: the hourglass and a frozen grid, the table emptied (or opened the first
    // time), then fill, the columns and the outputs by the rows. The cursor and the
    // controls come back also when a step throws.
    void RunBuild(const std::function<void()>& fill);
    // The usual SetupColumns: the grid shown when the report is built, the columns added
    // by addColumns the first time only, the grid focused once built.
    void SetupGrid(const std::function<void()>& addColumns);
    // After a criterion changed: the caption, and a rebuild when a report is shown.
    void CriteriaChanged();
    // Ticks item and unticks the other items of its menu.
    static void TickItem(ui::TMenuItem* menu, ui::TMenuItem* item);
    // A sort item: ticked, the sort run and the first row of the new order made current.
    void ChooseSort(ui::TMenuItem* menu, ui::TMenuItem* item, int32_t sortCode);
    // A filter item of a built report: ticked, the filter and its totals set by filter,
    // the footer redrawn. Does nothing before the first build.
    void ChooseFilter(ui::TMenuItem* menu, ui::TMenuItem* item, const std::function<void()>& filter);
    // The lookup child of a criterion closed without a choice.
    void LookupChildClosed(const ui::TMessage& message, ListWindowBase*& child);
    // The lookup child accepted a row: take reads it into the criterion (false: nothing
    // read). The child goes, and a shown report is built again.
    void LookupChildAccepted(const ui::TMessage& message, ListWindowBase*& child,
                             const std::function<bool()>& take);
    // Print or preview by the sender's Tag, and the export; Busy is set meanwhile.
    void PrintReport(TPrintSender sender, std::array<int, 6> totals, const std::string& extraTitle);
    void PrintGrid(TPrintSender sender, int linesPerRow, const std::string& extraTitle);
    void ExportReport(TPrintSender sender, std::array<int, 6> totals, const std::string& extraTitle,
                      const std::string& fileName);
    // The workbook of the report in the work directory.
    static std::string ExportFileName(const std::string& baseName);

    virtual void OnChildClosed(ui::TMessage& message) { (void)message; }
    virtual void OnLookupAccepted(ui::TMessage& message) { (void)message; }
    virtual void OnDataChanged(ui::TMessage& message) { (void)message; }
    bool ClosesWhenDeactivated() const override;

  private:
    void RunBusyOutput(const std::function<void()>& output);

    vcl::TDataSet& Table() const;

    std::unique_ptr<TDR3Raportti> module_;
    vcl::TDataSet* query_ = nullptr;
    std::string footerLabelField_;
    std::vector<std::pair<std::string, const double*>> footerTotals_;
    std::vector<std::pair<std::string, int>> footerDecimals_;
};
