// The factoring material over a new company: invoices in the open and the paid
// phase, in euros and other currencies, of every kind; the data module's rows
// and the window driven offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/FormWindowState.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Factoring.h"
#include "reports/windows/TUIR3Factoring.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace factoring_test {

// One invoice as SetUp stores it, split between a header record and a phase record that share the
// list number. The paid flag picks the table that the phase goes into.
struct Invoice {
    int32_t list;
    int32_t number;
    int day;  // of December 2026
    const char* name;
    double total, vat, vatFree;
    const char* currency;
    double rate;
    int16_t kind, type, toiminta;
    bool paid;
};

// The invoice numbers do not rise with the list numbers, so rows left in stored order would not
// match the expected ones. The odd values are deliberate cases: a small-letter "eur" with a rate
// of 9.9, a rate close to zero, and a date outside the reported period.
const std::vector<Invoice> kInvoices = {
    {501, 7005, 3, "Dollari Inc", 100, 0, 0, "USD", 6.5, 0, 2, 0, false},
    {502, 7001, 4, "Euro Oy", 124, 24, 0, "eur", 9.9, 0, 0, 0, false},
    {503, 7003, 5, "Pieni kurssi Oy", 50, 0, 0, "SEK", 0.000004, 4, 0, 0x0800, true},
    {504, 7002, 6, "Vapaa Oy", 124, 21.6, 10, "EUR", 5.94573, 5, 1, 0, true},
    {505, 7004, 7, "Käteinen Ky", 31, 6, 0, "EUR", 5.94573, 1, 0, 0, true},
    {506, 7006, 28, "Myöhäinen Oy", 999, 0, 0, "EUR", 5.94573, 0, 0, 0, false},  // after the period
};

double Day(int day) {
    return vcl::EncodeDate(2026, 12, day);
}

class FactoringReport : public ::testing::Test {
  protected:
    // Runs after the fixture's members are built, so the new company is there before the tables
    // are opened.
    void SetUp() override {
        TDB1AMyyntila headers(nullptr, true);
        TDB1AMyynsaat open(nullptr, true);
        TDB1AMyynmaks paid(nullptr, true);
        for (const Invoice& i : kInvoices) {
            COB1Myyntila header;
            header.Myyntilista = i.list;
            header.Laskunumero = i.number;
            header.Laskupaiva = int32_t(Day(i.day));
            header.Laskunimi = i.name;
            // Makes the customer number traceable: list 502 gives 1502. The phase record gets
            // 99999 instead, so a row showing 1502 proves that the customer was taken from the
            // header.
            header.Laskuasnum = 1000 + i.list;
            header.Tilausyht = i.total;
            header.Alvosuus = i.vat;
            header.Eialvyht = i.vatFree;
            header.Valuutta = i.currency;
            header.Laskutuskurssi = i.rate;
            ASSERT_EQ(headers.AppendFromObject(&header), 0);
            COB1Myynkeyt phase;
            phase.Index = i.list;
            phase.Lista = i.list;
            phase.Tilapaiva = int32_t(Day(1));
            phase.Lasku = i.number;
            phase.Laskupaiva = int32_t(Day(i.day));
            phase.Laskulaji = i.kind;
            phase.Laskutyyppi = i.type;
            phase.Toiminta = i.toiminta;
            phase.LaskuasID = 99999;  // no such customer
            // The cast gives both branches of the conditional one common type, the base class; the
            // open and the paid table are otherwise unrelated types.
            ASSERT_EQ((i.paid ? static_cast<TDB1AMyynkeyt&>(paid) : open).AppendFromObject(&phase), 0);
        }
        // Keeps the window state inside the temporary directory, away from other tests and real
        // settings.
        SetWindowStatePath(dir_.Path() + "/QrvIkkuna");
    }

  public:
    // Public because the expected rows below are built outside the fixture. The values are filled
    // by position, so this order, the list in Rows() and kDecemberRows must change together.
    struct Row {
        int32_t number;
        double total, vat, free, liable, rate;
        std::string kindText, mark;
        double kind;
        int32_t group, customer, source;
        bool operator==(const Row&) const = default;
    };
    // Reads the module's table from first to last row and checks on the way that each row is in
    // euros, whatever the invoice's currency was. It moves the table's cursor and leaves it on the
    // first row.
    static std::vector<Row> Rows(TDR3Factoring& module) {
        std::vector<Row> rows;
        auto& t = *module.KVLTable;
        for (t.First(); !t.Eof(); t.Next()) {
            auto f = [&t](const char* name) { return t.FieldByName(name); };
            rows.push_back({f("LASKUNO")->AsInteger(), f("LASKUSUMMA")->AsFloat(), f("ALVOSUUS")->AsFloat(),
                            f("SUMMA1")->AsFloat(), f("SUMMA2")->AsFloat(), f("LASKUTUSKURSSI")->AsFloat(),
                            f("TEKSTI1")->AsString(), f("TEKSTI2")->AsString(), f("SUMMA5")->AsFloat(),
                            f("LUKU1")->AsInteger(), f("LUKU2")->AsInteger(), f("LUKU3")->AsInteger()});
            EXPECT_EQ(f("VALUUTTA")->AsString(), "EUR");
        }
        t.First();
        return rows;
    }

  protected:
    testsupport::NewCompany company_;
    testsupport::TempDir dir_{"factoring"};
};

// The liable sum is the total less VAT and the VAT-free part: for 7002, 124 - 21.6 - 10 = 92.4.
// The dollar invoice is converted as 100 * 6.5 / 5.94573 = 109.322, rounded to 109.32. The euro
// invoice keeps its 124 despite the 9.9 rate. With the rate 0.000004 the amount stays 50 and the
// rate is given as 0. The last number is 1 for the open phase and 2 for the paid one; 7006 falls
// after the period.
const std::vector<FactoringReport::Row> kDecemberRows = {
    {7001, 124, 24, 0, 100, 9.9, "VEL", "", 0, 0, 1502, 1},
    {7002, 124, 21.6, 10, 92.4, 5.94573, "", "", 5, 0, 1504, 2},
    {7003, 50, 0, 0, 50, 0, "VEL", "X", 4, 0, 1503, 2},
    {7004, 31, 6, 0, 25, 5.94573, "KÄT", "", 1, 0, 1505, 2},
    {7005, 109.32, 0, 0, 109.32, 6.5, "VEL", "", 0, 0, 1501, 1},
};

TEST_F(FactoringReport, BuildsOneRowPerInvoiceInEurosInNumberOrder) {
    TDR3Factoring module(nullptr);
    module.Init("RAPF1", 1);
    module.Reset();
    module.Build("");
    // Built has to stay 0 here, so that the 1 after the second call can only come from the call
    // with a day range.
    EXPECT_EQ(module.Built, 0) << "an empty filter does nothing";
    module.Build(reportfilters::DayRangeFilter("Laskupaiva", Day(1), Day(20)));
    ASSERT_EQ(module.Built, 1);
    const std::vector<Row> rows = Rows(module);
    // Guards the indexing below, which uses the same position in both lists.
    ASSERT_EQ(rows.size(), kDecemberRows.size());
    double sum = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(kDecemberRows[i].number);
        const Row& got = rows[i];
        const Row& want = kDecemberRows[i];
        EXPECT_EQ(got.number, want.number);
        EXPECT_NEAR(got.total, want.total, 1e-9);
        EXPECT_NEAR(got.vat, want.vat, 1e-9);
        EXPECT_NEAR(got.free, want.free, 1e-9);
        EXPECT_NEAR(got.liable, want.liable, 1e-9);
        EXPECT_NEAR(got.rate, want.rate, 1e-9);
        EXPECT_EQ(got.kindText, want.kindText);
        EXPECT_EQ(got.mark, want.mark);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.group, want.group);
        EXPECT_EQ(got.customer, want.customer);
        EXPECT_EQ(got.source, want.source);
        sum += got.total;
    }
    EXPECT_NEAR(module.Total1, sum, 1e-9);
    // No invoice in the table has kind 2 or 3, so their texts are checked directly.
    EXPECT_EQ(FactoringKindText(2), "HYV");
    EXPECT_EQ(FactoringKindText(3), "KOR");
}

TEST_F(FactoringReport, TheWindowListsThePeriodWithItsTotal) {
    ui::TForm owner;
    // Declared after its owner and therefore destroyed before it.
    std::unique_ptr<TUIR3Factoring> window(ui::CreateForm<TUIR3Factoring>(&owner));
    auto& w = *window;
    EXPECT_EQ(w.Caption(), "Factoring aineisto ");
    EXPECT_EQ(w.Module->KVLTable->TableName(), "RAP109");
    w.StartDate = Day(1);
    w.EndDate = Day(20);
    // The caption shows the period only after this call; until then it ends in the bare space
    // checked above.
    w.UpdateTitle();
    EXPECT_EQ(w.Caption(), "Factoring aineisto 1.12.2026 - 20.12.2026");
    w.Build();
    ASSERT_TRUE(w.GridVisible());
    EXPECT_EQ(Rows(*w.Module).size(), kDecemberRows.size());
    EXPECT_EQ(w.FooterText("NIMI"), "Yhteensä");
    // The converted totals added up: 124 + 124 + 50 + 31 + 109.32 = 438.32, shown with a decimal
    // comma.
    EXPECT_EQ(w.FooterText("LASKUSUMMA"), "438,32");
    EXPECT_TRUE(w.MenuTTulosta->Enabled());
    w.show();
    // Lets the pending show and paint events run before the picture is taken.
    QApplication::processEvents();
    testsupport::SaveScreenshot(w, "TUIR3Factoring.png");
    EXPECT_TRUE(company_.MessageTexts().empty());
}

}  // namespace factoring_test
