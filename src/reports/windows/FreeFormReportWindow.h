// The common part of the free-form report windows: the column catalogue in two
// lists (available and chosen, owned here with their records), the column chooser
// "&Kentät", and a build that writes the query, sets the grid's columns from the
// chosen list and opens the query, whose rows the grid, the print and the export
// show directly. There is no scratch table, no footer and no caption change.
//
// A statement the engine refuses leaves the grid hidden and the outputs disabled,
// and its message is shown. GUI thread only.
#pragma once

#include <functional>
#include <string>

#include "reportframework/TKVL3Rapoform.h"
#include "reportframework/gridKentta.h"

class TKVL3Query;

class FreeFormReportWindow : public TKVL3Rapoform {
  public:
    explicit FreeFormReportWindow(ui::TForm* owner);
    ~FreeFormReportWindow() override;

    void UpdateTitle() override {}
    void SetupColumns() override {}
    void Build() override;
    void MenuTTulostaClick(QObject* sender) override;
    void MenuTSahkoinenClick(QObject* sender);
    // Shift+F5: the chooser; "OK" rebuilds a built list.
    void MenuVKentatClick();

    // Whether the query is open (the list has been built).
    bool QueryOpen() const;
    void SetGridColumns();

    gridKenttaList Available;
    gridKenttaList Chosen;
    ui::TMenuItem* MenuVKentat;

  protected:
    struct Settings {
        int32_t WindowId;
        std::string Title;
        std::string ChooserCaption;
        std::string ExportName;
        // "OK" in the chooser rebuilds also with no column chosen (the grid then hides).
        bool RebuildWithoutColumns;
    };
    // The derived constructor calls this once its query module exists: a query frame of
    // the program's database, or any query with how to reopen it (true: open, else the
    // engine's message in error) and whether it is open.
    void InitFreeForm(const Settings& settings, TKVL3Query& query, gridKenttaList catalogue);
    void InitFreeForm(const Settings& settings, vcl::TDataSet& query, gridKenttaList catalogue,
                      std::function<bool(std::string& error)> reopen, std::function<bool()> isOpen);
    // Writes the query's statement for the chosen columns.
    virtual void BuildStatement() = 0;
    // Rebuilds a list that has been built.
    void CriteriaChangedRebuild();
    // Detaches the grid from the query; the derived destructor calls it before the
    // query goes.
    void ReleaseQuery();

  private:
    vcl::TDataSet* query_ = nullptr;
    std::function<bool(std::string&)> reopen_;
    std::function<bool()> isOpen_;
    Settings settings_;
};
