// The order editor's dialogs on their own: what OK writes, and what it must not.
#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/TestApplication.h"
#include "sales/BC1Myyntila.h"
#include "sales/editor/TEPxMyyntila.h"
#include "sales/editor/TUIP3Myyntiladialogs.h"
#include "support/WindowDriving.h"

namespace {

// Each test opens one dialog directly, sets its fields as a user would and checks what came of it,
// with no company or tables behind it. Three of the dialogs work on an order held in memory and
// are checked through that order after OK, while the back order split is given just two
// quantities. The prompter is installed for the length of each test.
class OrderEditorDialogs : public ::testing::Test {
  protected:
    void SetUp() override { ui_test::EnsureApplication(); }
    ui::RecordingPrompter messages_;
    // Declared after messages_, so it is destroyed first and never outlives the prompter it refers
    // to.
    ui::ScopedPrompter installed_{messages_};
};

TEST_F(OrderEditorDialogs, CurrencyRatesShowPerEuroAndAZeroFieldKeepsTheRate) {
    BC1Myyntila order;
    order.Valuutta = "SEK";
    // The order holds markkas per unit of currency and the field shows units per euro, so each is
    // kMarkkaPerEuro divided by the other: this rate shows as 11.
    order.Myyntikurssi = kMarkkaPerEuro / 11;
    order.Laskutuskurssi = kMarkkaPerEuro / 10;
    order.Maksukurssi = 0;
    order.PhaseRecord.Laskutyyppi = 2;
    TUIP3Myynvalu dialog(nullptr, order, order.PhaseRecord);
    EXPECT_EQ(dialog.RGLaskutyyppi->ItemIndex(), 2);
    EXPECT_NEAR(dialog.NumMyynkurs->AsFloat(), 11, 1e-9);
    EXPECT_NEAR(dialog.NumLaskukurs->AsFloat(), 10, 1e-9);
    EXPECT_EQ(dialog.NumMaksukurs->AsString(), "") << "a zero rate leaves its field empty";

    dialog.NumMyynkurs->SetAsFloat(12);
    // Zero has no inverse, so OK leaves the stored rate alone for this field and converts the
    // other two.
    dialog.NumLaskukurs->SetAsFloat(0);
    dialog.NumMaksukurs->SetAsFloat(9.5);
    dialog.ButtonOkClick();
    EXPECT_NEAR(order.Myyntikurssi, kMarkkaPerEuro / 12, 1e-12);
    EXPECT_NEAR(order.Laskutuskurssi, kMarkkaPerEuro / 10, 1e-12) << "a zero field keeps the rate";
    EXPECT_NEAR(order.Maksukurssi, kMarkkaPerEuro / 9.5, 1e-12);

    // A currency from the picker: EUR is 1.0 per euro, others their invoicing rate.
    dialog.TakeCurrency("eur", 7);
    EXPECT_NEAR(dialog.NumLaskukurs->AsFloat(), 1.0, 1e-9);
    dialog.TakeCurrency("NOK", 11.5);
    EXPECT_NEAR(dialog.NumMaksukurs->AsFloat(), 11.5, 1e-9);
    dialog.ButtonOkClick();
    EXPECT_EQ(order.Valuutta, "NOK");
}

TEST_F(OrderEditorDialogs, BackOrderSplitKeepsItsSums) {
    // The delivered quantity is capped at the ordered one and the rest is back order: 10 ordered
    // with 6 to deliver leaves 4, while 4 ordered with 6 to deliver becomes 4 and 0.
    struct Case {
        double ordered, toDeliver;
        double expectDeliver, expectBackOrder;
    } cases[] = {{10, 6, 6, 4}, {10, 10, 10, 0}, {4, 6, 4, 0}, {0, 3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ordered) + " / " + std::to_string(c.toDeliver));
        TUIP3RiviJalktoim dialog(nullptr, 2, 5);
        // The ordered quantity starts as the sum of the two constructor quantities, 2 + 5.
        EXPECT_NEAR(dialog.NumTilattuna->AsFloat(), 7, 1e-9);
        EXPECT_FALSE(dialog.NumJalktoim->isEnabled());
        dialog.NumToimitetaan->SetAsFloat(c.toDeliver);
        dialog.NumTilattuna->SetAsFloat(c.ordered);
        // Called by hand once both fields are set, so the split is worked out from the final pair.
        dialog.QuantitiesChanged();
        EXPECT_NEAR(dialog.NumToimitetaan->AsFloat(), c.expectDeliver, 1e-9);
        EXPECT_NEAR(dialog.NumJalktoim->AsFloat(), c.expectBackOrder, 1e-9);
    }
}

TEST_F(OrderEditorDialogs, AnInvoicedOrderKeepsItsInvoiceNumber) {
    for (const bool invoiced : {true, false}) {
        SCOPED_TRACE(invoiced ? "invoiced" : "not invoiced");
        BC1Myyntila order;
        order.Myyntilista = 12;
        order.Lahnumero = 300;
        order.Laskunumero = 4567;
        order.Laskupaiva = 46000;
        // Bit 0x20 marks the order as invoiced. With it the typed 0 is dropped and 4567 stays;
        // without it the 0 is written. The delivery note number changes to 301 either way.
        order.PhaseRecord.Toiminta = invoiced ? 0x20 : 0;
        TUIP3Myynlahe dialog(nullptr, order, order.PhaseRecord);
        EXPECT_EQ(dialog.NumLista->AsInteger(), 12);
        EXPECT_EQ(dialog.EditLahetepaiva->AsString(), "") << "no date shows empty";
        dialog.NumLaskuno->SetAsFloat(0);
        dialog.NumLaheteno->SetAsFloat(301);
        dialog.ButtonOkClick();
        EXPECT_EQ(order.Laskunumero, invoiced ? 4567 : 0);
        EXPECT_EQ(order.Lahnumero, 301);
        EXPECT_EQ(order.Laskupaiva, 46000);
    }
}

TEST_F(OrderEditorDialogs, SumsAreShownAndNothingIsWritten) {
    BC1Myyntila order;
    order.Tilausyht = 124;
    order.Eialvyht = 100;
    order.Alvosuus = 24;
    order.Valuutta = "EUR";
    TUIP3Myynsumm dialog(nullptr, order);
    EXPECT_NEAR(dialog.NumTilyht->AsFloat(), 124, 1e-9);
    EXPECT_NEAR(dialog.NumTileialv->AsFloat(), 100, 1e-9);
    EXPECT_EQ(dialog.EditValuutta->AsString(), "EUR");
    // The field can be overwritten, but the 1 stays in the dialog: after OK the order still has
    // 124.
    dialog.NumTilyht->SetAsFloat(1);
    dialog.ButtonOk->click();
    EXPECT_NEAR(order.Tilausyht, 124, 1e-9);
}

}  // namespace
