// The modal report view: a heading of two lines (the report's title and its
// period) over a tree of rows in columns. A row is a group (a top-level row
// that holds items and shows their sums) or an item; groups open and close,
// ExpandAll opens every one. Amounts are whole cents, shown with two decimals
// and a decimal point; a zero amount shows empty.
//
// The views of the postings and of VAT derive from it and add their rows; the
// window that opens one shows it modally and frees it. "Sulje", Enter and
// Escape close it. GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/TForm.h"

class QTreeWidget;
class QTreeWidgetItem;

class TKVL3ReportView : public ui::TForm {
  public:
    struct Column {
        std::string Title;
        int Width;
        bool AlignRight;
    };

    explicit TKVL3ReportView(ui::TForm* owner);
    ~TKVL3ReportView() override;

    // The report title and the period text of the heading.
    virtual void SetPeriod(const std::string& title, const std::string& period);
    // Opens every group of the view.
    void ExpandAll();

    ui::TLabel* LblTitle;
    ui::TLabel* LblPeriod;
    QTreeWidget* ViewRows;
    ui::TButton* BtnSulje;

    // What the view shows, for the reader of the view (and its tests): the top-level
    // rows, and the texts of one row's cells.
    int TopLevelCount() const;
    QTreeWidgetItem* TopLevel(int index) const;
    static std::vector<std::string> Cells(const QTreeWidgetItem* row);
    const std::string& Title() const { return title_; }
    const std::string& Period() const { return period_; }

    // Two decimals with a decimal point; empty for 0 when blankZero is set.
    static std::string CentsText(int64_t cents, bool blankZero = true);

  protected:
    void SetColumns(const std::vector<Column>& columns);
    // A new top-level row (a group when items go under it) at the end, or at index.
    QTreeWidgetItem* AddTopLevel(const std::vector<std::string>& cells, int index = -1);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* group, const std::vector<std::string>& cells);
    static void SetCells(QTreeWidgetItem* row, const std::vector<std::string>& cells);
    // Shows a row in bold (groups and totals).
    void MakeBold(QTreeWidgetItem* row) const;

  private:
    std::vector<Column> columns_;
    std::string title_, period_;
};
