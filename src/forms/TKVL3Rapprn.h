// The grid print report: one report column per visible grid column (its title, width,
// alignment and display format), the grid's dataset as the data, and the print
// settings record applied to the page, the fonts and the header. TKVL3RapprnSum adds
// a totals band that sums up to six grid columns.
//
// Layout. The header band shows the company name, the title, the date and "Sivu" with
// the page number, the first extra header and the VAT line when asked; the column
// titles stand in a band of their own on every page. At most 15 visible grid columns
// are printed, each as wide as on screen scaled by the print font over the grid's font.
// A column that does not fit turns the page to landscape, and one that still does not
// fit starts a further line of the row; export mode keeps every column on one line in
// portrait. In a workbook the column titles are the first row, the records follow, and
// the totals (as numbers) are the last row.
//
// The report reads the settings record at construction only. It walks the dataset
// itself: callers keep the dataset's place and its controls (see Ckvl3printfactory).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl1struc.h"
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

// A total: its text on paper and its number in the workbook.
class TKVL3TotalLabel : public report::TQRLabel {
  public:
    using report::TQRLabel::TQRLabel;
    // Shows the total as "%.2lf" and gives the workbook the number.
    void SetTotal(double total);

  protected:
    report::SheetCell CurrentCell(const std::string&) const override {
        return {Caption(), isNumber_, number_};
    }

  private:
    bool isNumber_ = false;
    double number_ = 0;
};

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
        double Left = 0;          // mm, within its line
        double Width = 0;         // mm
        int Line = 0;             // 0-based line of a wrapped row
        bool RightAligned = false;
    };
    // The printed columns, in order of the visible grid columns.
    const std::vector<Column>& Columns() const { return columns_; }
    // Lines a record takes: more than 1 when the columns wrapped.
    int Lines() const { return lines_; }
    static constexpr int kMaxColumns = 15;

  protected:
    report::TQRBand& Header() { return *header_; }
    // One text line of a record, mm.
    double DataRowHeight() const { return dataRowHeight_; }
    // The summary band: "Yhteensä" at the left and one label per total, under the
    // column it totals. Returns the labels in the order given (null for a null column).
    std::vector<TKVL3TotalLabel*> AddTotalsBand(const std::vector<const Column*>& columns);
    const SRAPTULAsetus& Settings() const { return settings_; }

  private:
    void TakeColumns(vcl::TDataSet& dataSet, const ui::TDBGrid& grid);
    void LayOut();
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
    int lines_ = 1;
};

class TKVL3RapprnSum : public TKVL3Rapprn {
  public:
    // Total columns: 1-based grid column numbers (hidden ones count), 0 for none. With
    // the first 0 nothing is totalled. A number that names no printed column is
    // ignored. Each record's value is rounded to cents before it is added; totals
    // print as "%.2lf".
    TKVL3RapprnSum(ui::TForm* owner, vcl::TDataSet& dataSet, const ui::TDBGrid& grid,
                   const SRAPTULAsetus& settings, const std::array<int, 6>& totalColumns);

    // The totals of the last pass, per report column (0 for a column not summed).
    const std::vector<double>& Totals() const { return totals_; }
    bool Summed(size_t column) const { return summed_.at(column); }

  private:
    void BuildTotals();

    std::vector<bool> summed_;
    std::vector<double> totals_;
};
