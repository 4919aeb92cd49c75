// The receivables window shows each open amount in euros and cents, whole
// euros too, as the other money columns of the reports do.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Myynsaatper.h"
#include "reports/windows/TUIR3Myynsaatper.h"
#include "support/NewCompany.h"
#include "support/ShownGrid.h"

namespace receivablesshown_test {
namespace {

class ReceivablesShown : public ::testing::Test {
  protected:
    // Writes an invoice as two rows, a header and an open receivable, tied together by the same
    // number in the list and invoice fields. The date and customer number are repeated in both, so
    // a change to one side has to be made in the other. Append returns 0 on success.
    void Add(int32_t list, const char* name, double amount) {
        TDB1AMyyntila headers(nullptr, true);
        COB1Myyntila header;
        header.Myyntilista = list;
        header.Laskunumero = list;
        header.Laskupaiva = int32_t(vcl::EncodeDate(2026, 12, 1));
        header.Laskuasnum = list;
        header.Laskunimi = name;
        header.Laskutuskurssi = 5.94573;
        ASSERT_EQ(headers.AppendFromObject(&header), 0);
        TDB1AMyynsaat open(nullptr, true);
        COB1Myynkeyt phase;
        phase.Index = list;
        phase.Lista = list;
        phase.Lasku = list;
        phase.Laskupaiva = header.Laskupaiva;
        phase.Laskusumma = amount;
        phase.Laskuasnum = list;
        phase.LaskuasID = 9000 + list;
        ASSERT_EQ(open.AppendFromObject(&phase), 0);
    }

    testsupport::NewCompany company_;
};

TEST_F(ReceivablesShown, WholeAndCentAmountsAreShownWithTwoDecimals) {
    // An ASSERT inside Add ends Add alone; the wrapper ends the test too, so the report is not
    // built on half the data.
    ASSERT_NO_FATAL_FAILURE(Add(801, "Aalto", 400));
    ASSERT_NO_FATAL_FAILURE(Add(802, "Berg", 102.55));
    ASSERT_NO_FATAL_FAILURE(Add(803, "Cedar", 7.5));
    ui::TForm owner;
    std::unique_ptr<TUIR3Myynsaatper> window(ui::CreateForm<TUIR3Myynsaatper>(&owner));
    // The invoices are dated 1.12., nine days before this date, and all three are expected in the
    // list.
    window->StartDate = vcl::EncodeDate(2026, 12, 10);
    window->UpdateTitle();
    window->show();
    window->MenuTMuodosta->Click();
    QApplication::processEvents();
    ASSERT_EQ(window->Module->Built, 1);
    const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*window->GridForm->DBGrid);
    EXPECT_EQ(shown.Cells("Laskusumma"), (std::vector<std::string>{"400,00", "102,55", "7,50"}));
    // 400.00 + 102.55 + 7.50 = 510.05.
    EXPECT_EQ(shown.FooterOf("Laskusumma"), "510,05");
}

}  // namespace
}  // namespace receivablesshown_test
