// "Laskuluettelo alv-erittelyllä": the given sales invoices broken down by VAT
// rate. Each rate is a group, in rate order, with its sums of net, VAT and
// gross; under it one item per invoice that has rows at that rate (number,
// date, name and the invoice's amounts at the rate). The total line
// "Yhteensä" follows the groups. Sums are whole cents.
//
// An invoice that cannot be read is skipped and counted, never shown as a zero
// line. Shown modally by its opener.
#pragma once

#include <cstdint>
#include <map>

#include "reportframework/TKVL3ReportView.h"

class CKVL3Oblist;

class TUIR3Alverit : public TKVL3ReportView {
  public:
    explicit TUIR3Alverit(ui::TForm* owner);

    // The invoice-list rows (DO3Raportti: LISTA, LASKUNO, LASKUPAIVA, NIMI); the list
    // stays the caller's.
    void Fill(const CKVL3Oblist& rows);

    int SkippedInvoices() const { return skipped_; }

  private:
    struct Sums {
        int64_t Net = 0, Vat = 0;
    };
    struct Group {
        QTreeWidgetItem* Row = nullptr;
        Sums Total;
    };
    Group& RateGroup(int32_t rateTenths);

    std::map<int32_t, Group> rates_;
    int skipped_ = 0;
};

// A VAT percent as the VAT views show it: "%4.1lf%".
std::string VatPercentText(double percent);
// A day number as dd.mm.yyyy; empty for 0.
std::string ViewDateText(double day);
