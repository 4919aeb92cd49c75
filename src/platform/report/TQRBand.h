// A band of a report: the page header (top of every page), the detail (once
// per record, never split across pages), the page footer (at the bottom of every
// page) or the summary (once, after the last detail). The band owns its items.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/QRItems.h"

namespace report {

enum class TQRBandType { rbPageHeader, rbDetail, rbPageFooter, rbSummary };

class TQRBand {
  public:
    TQRBand(TQuickRep& report, std::string name, TQRBandType type);
    TQRBand(const TQRBand&) = delete;
    TQRBand& operator=(const TQRBand&) = delete;

    const std::string& Name() const { return name_; }
    TQRBandType BandType() const { return type_; }
    TQuickRep& Report() const { return report_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    double Height() const { return height_; }
    void SetHeight(double mm) { height_ = mm; }
    // A page header or summary band that is a sheet row: its items also give one row of
    // the workbook output, a page header's (first page only) before the detail rows, a
    // summary's after them. Detail bands always give their rows.
    bool SheetRow() const { return sheetRow_; }
    void SetSheetRow(bool on) { sheetRow_ = on; }
    // The printable width of the page, or of one column for a detail band of a
    // report with several columns.
    double Width() const;

    // Runs before each print of the band; setting the flag false skips this print.
    std::function<void(TQRBand& sender, bool& printBand)> BeforePrint;

    template <typename Item>
    Item& Add(std::string name) {
        auto item = std::make_unique<Item>(*this, std::move(name));
        Item& ref = *item;
        items_.push_back(std::move(item));
        return ref;
    }
    const std::vector<std::unique_ptr<TQRPrintable>>& Items() const { return items_; }
    // Null when the band has no item of that name.
    TQRPrintable* FindItem(const std::string& name) const;

  private:
    TQuickRep& report_;
    std::string name_;
    TQRBandType type_;
    bool enabled_ = true;
    bool sheetRow_ = false;
    double height_ = 10;
    std::vector<std::unique_ptr<TQRPrintable>> items_;
};

}  // namespace report
