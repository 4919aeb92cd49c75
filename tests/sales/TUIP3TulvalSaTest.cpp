// The reminder print choice: each button closes with its output mode, OK
// leaves the dialog open, "Peruuta" gives nothing; and the offer row's
// purchase price dialog with four price decimals.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/Ckvl4struc.h"
#include "data/DA3QuorvDbObj.h"
#include "data/DO3Myyntirivi.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/TestApplication.h"
#include "sales/TUIP3Tarjousostohinta.h"
#include "sales/TUIP3TulvalSa.h"

namespace tulvalsatest {
namespace {

TEST(TUIP3TulvalSa, EachChoiceClosesWithItsOutputModeAndOkStaysOpen) {
    ui_test::EnsureApplication();
    struct Case {
        const char* name;
        std::function<void(TUIP3TulvalSa&)> act;
        int result;
        int32_t choice;
    };
    const Case cases[] = {
        {"paper", [](TUIP3TulvalSa& d) { d.BtnPaperi->Click(); }, ui::mrOk, 0},
        {"electronic", [](TUIP3TulvalSa& d) { d.BtnSahko->Click(); }, ui::mrOk, 2},
        {"cancel", [](TUIP3TulvalSa& d) { d.ButtonPer->Click(); }, ui::mrCancel, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3TulvalSa&>(form);
            EXPECT_EQ(dialog.Caption(), "Valitse tulostus");
            dialog.ButtonOk->Click();
            EXPECT_EQ(dialog.ModalResult(), ui::mrNone);
            c.act(dialog);
        });
        TUIP3TulvalSa dialog(nullptr);
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_EQ(dialog.Choice, c.choice);
    }
}

TEST(TUIP3Tarjousostohinta, FourPurchasePriceDecimalsAreShownAndTaken) {
    ui_test::EnsureApplication();
    const int16_t kept = PurchasePriceDecimals;
    PurchasePriceDecimals = 4;
    auto row = CreateRecord<DO3Myyntirivi>();
    row->KATEHINTA = 1.2345;
    {
        TUIP3Tarjousostohinta dialog(nullptr, *row);
        EXPECT_EQ(dialog.NumOstohinta->PictureMask(), "#########.####");
        EXPECT_DOUBLE_EQ(dialog.NumOstohinta->AsFloat(), 1.2345);
        dialog.NumOstohinta->SetAsFloat(2.5678);
        dialog.ButtonOk->Click();
    }
    PurchasePriceDecimals = kept;
    EXPECT_DOUBLE_EQ(row->KATEHINTA, 2.5678);
}

}  // namespace
}  // namespace tulvalsatest
