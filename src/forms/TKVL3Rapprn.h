// The grid print report: one report column per visible grid column (its title, width,
// alignment and display format), the grid's dataset as the data, and the print
// settings record applied to the page, the fonts and the header. TKVL3RapprnSum adds
// a totals band that sums up to six grid columns.
//
// Layout. The header band shows the company name, the title, the date and page, the
// first extra header and the VAT line when asked; the column titles stand in a band of
// their own on every page. Columns wider than the page turn the page to landscape and,
// when still too wide, shrink in proportion, except in export mode, where the layout
// is left as the grid has it. In a workbook the column titles are the first row, the
// records follow, and the totals (as numbers) are the last row.
//
// The report reads the settings record at construction only. It walks the dataset
// itself: callers keep the dataset's place and its controls (see Ckvl3printfactory).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/Ckvl1struc.h"
#include "platform/report/TQuickRep.h"

namespace ui {
class TDBGrid;
class TForm;
}  // namespace ui
namespace vcl {
class TDataSet;
}

inline constexpr const char* kTotalsCaption = "Yhteensä";
inline constexpr const char* kVatLinePrefix = "VAT: ";

class TKVL3Rapprn {
  public:
    TKVL3Rapprn(ui::TForm* owner, vcl::TDataSet& dataSet, const ui::TDBGrid& grid,
                const SRAPTULAsetus& settings);
    virtual ~TKVL3Rapprn();
    TKVL3Rapprn(const TKVL3Rapprn&) = delete;
    TKVL3Rapprn& operator=(const TKVL3Rapprn&) = delete;

    report::TQuickRep& QuickRep() { return *quickRep_; }
    ui::TForm* Owner() const { return owner_; }
    const std::string& Caption() const { return caption_; }

    // One report column per visible grid column whose field the dataset has.
    struct Column {
        int GridIndex = 0;  // 0-based
        std::string FieldName;
        std::string Title;
        std::string Format;       // the grid column's display format
        std::string TotalFormat;  // that, or the field's; empty: the plain number
        double Left = 0;          // mm
        double Width = 0;         // mm
        bool RightAligned = false;
    };
    const std::vector<Column>& Columns() const { return columns_; }

  protected:
    report::TQRBand& Header() { return *header_; }
    double DataRowHeight() const { return dataRowHeight_; }
    const SRAPTULAsetus& Settings() const { return settings_; }

  private:
    void TakeColumns(vcl::TDataSet& dataSet, const ui::TDBGrid& grid);
    void FitToPage();
    void BuildHeader();
    void BuildColumnTitles();
    void BuildDetail();

    ui::TForm* owner_;
    SRAPTULAsetus settings_;
    std::string caption_;
    std::unique_ptr<report::TQuickRep> quickRep_;
    std::vector<Column> columns_;
    report::TQRBand* header_ = nullptr;
    double dataRowHeight_ = 0;
};

class TKVL3RapprnSum : public TKVL3Rapprn {
  public:
    // Total columns: 1-based grid column numbers, 0 for none. A number that names no
    // printed column is ignored.
    TKVL3RapprnSum(ui::TForm* owner, vcl::TDataSet& dataSet, const ui::TDBGrid& grid,
                   const SRAPTULAsetus& settings, const std::array<int, 6>& totalColumns);

    // The totals of the last pass, per report column (0 for a column not summed).
    const std::vector<double>& Totals() const { return totals_; }
    bool Summed(size_t column) const { return summed_.at(column); }

  private:
    void BuildTotals();
    std::string TotalText(size_t column) const;

    std::vector<bool> summed_;
    std::vector<double> totals_;
};
