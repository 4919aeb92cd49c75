/*
 * Lists cash receipts with their VAT classes, then the sums of all receipts. Fill passes each
 * receipt number to AddReceipt, which loads the sale, adds its group and adds its figures to
 * classes_. The closing group is built from classes_, so it has to come after the last receipt.
 */
#include "reports/windows/TUIR3Alveritkassa.h"

#include <QTreeWidgetItem>
#include <cmath>
#include <cstdio>
#include <exception>

#include "data/CKVL3Oblist.h"
#include "finance/CLK1Tilirivi.h"
#include "reportframework/DO3Raportti.h"
#include "reports/windows/TUIR3Alverit.h"
#include "till/CLK1Kassamyynti.h"

namespace tuir3alveritkassa {

// Pads with zeros to six digits: 1234 becomes "001234", while longer numbers are shown in full.
std::string ReceiptText(int32_t number) {
    char text[24];
    std::snprintf(text, sizeof text, "%06ld", static_cast<long>(number));
    return text;
}

}  // namespace tuir3alveritkassa

TUIR3Alveritkassa::TUIR3Alveritkassa(ui::TForm* owner) : TKVL3ReportView(owner) {
    SetCaption("Kassamyynti alv-erittelyllä");
    SetColumns({{"Kuitti", 170, false},
                {"Päivä", 90, false},
                {"Alv %", 70, true},
                {"Veroton", 110, true},
                {"Vero", 110, true},
                {"Verollinen", 110, true}});
}

// Cents become a decimal number only here, for display; 123456 is shown as 1234.56, padded on the
// left to eleven characters.
std::string TUIR3Alveritkassa::AmountText(int64_t cents) {
    char text[40];
    std::snprintf(text, sizeof text, "%11.2lf", static_cast<double>(cents) / 100);
    return text;
}

void TUIR3Alveritkassa::Fill(const CKVL3Oblist& rows) {
    for (int i = 0; i < rows.Count(); ++i) {
        const auto* row = dynamic_cast<const DO3Raportti*>(rows.Items(i));
        if (row == nullptr) continue;
        // Counts only receipts that failed to load; list entries of another type are passed over
        // above.
        if (!AddReceipt(row->LASKUNO)) ++skipped_;
    }
    QTreeWidgetItem* group = AddTopLevel({"Yhteensä kaikki kuitit"});
    group->setFirstColumnSpanned(true);
    MakeBold(group);
    Sums all;
    // The map's order lists the classes by rising VAT percent.
    for (const auto& [rate, sums] : classes_) {
        AddItem(group, {"", "", VatPercentText(rate / 10.0), AmountText(sums.Net), AmountText(sums.Vat),
                        AmountText(sums.Gross)});
        all.Net += sums.Net;
        all.Vat += sums.Vat;
        all.Gross += sums.Gross;
    }
    MakeBold(
        AddItem(group, {"Yht.", "", "", AmountText(all.Net), AmountText(all.Vat), AmountText(all.Gross)}));
}

bool TUIR3Alveritkassa::AddReceipt(int32_t receiptNumber) {
    CLK1Kassamyynti sale(nullptr);
    sale.Clear(false);
    try {
        // Number 0 is refused without a load, and a result other than 0 means failure. Both leave
        // before a group is added, so a failed receipt leaves no trace in the view or in the sums.
        if (receiptNumber == 0 || sale.LoadReceipt(receiptNumber) != 0) return false;
    } catch (const std::exception&) {
        return false;
    }
    const COB1Kassmyyn& header = sale.Header();
    const std::string number = tuir3alveritkassa::ReceiptText(receiptNumber);
    // The moment of sale carries the time of day as a fraction; floor keeps the day, 45000.75
    // becoming 45000.
    const std::string date = ViewDateText(std::floor(header.Myyntihetki));
    QTreeWidgetItem* group = AddTopLevel({number, date});
    MakeBold(group);
    Sums receipt;
    // The header's class arrays run in parallel, and only their first VatClassCount entries are
    // read.
    for (int k = 0; k < header.VatClassCount; ++k) {
        // The gross is the receipt's own stored figure, rounded by itself, and not net plus VAT
        // added up here.
        const Sums line{PostingCents(header.Veroton[k]), PostingCents(header.Vero[k]),
                        PostingCents(header.Verollinen[k])};
        AddItem(group, {number, date, VatPercentText(header.Alvluokka[k] / 10.0), AmountText(line.Net),
                        AmountText(line.Vat), AmountText(line.Gross)});
        // A class met for the first time starts from zero sums. The key is in tenths of a percent,
        // so 240 is shown as "24.0%".
        Sums& total = classes_[header.Alvluokka[k]];
        total.Net += line.Net;
        total.Vat += line.Vat;
        total.Gross += line.Gross;
        receipt.Net += line.Net;
        receipt.Vat += line.Vat;
        receipt.Gross += line.Gross;
    }
    AddItem(group,
            {"Yht.", "", "", AmountText(receipt.Net), AmountText(receipt.Vat), AmountText(receipt.Gross)});
    return true;
}
