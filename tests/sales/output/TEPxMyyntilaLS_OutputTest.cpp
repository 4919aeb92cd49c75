// An order saved in the editor with an output kind chosen leaves as its
// document: the order confirmation of the new list number in the document
// folder, and with no document folder set the message naming the setting
// while the order itself stays saved.
#include <QApplication>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/WindowDriver.h"
#include "printing/CUIQ2Myyntulo.h"
#include "printing/MyyntuloTestSupport.h"
#include "sales/OrderCustomerAndProduct.h"
#include "sales/OrderOutputSettings.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "support/WindowDriving.h"

namespace orderoutputtest {
namespace {

class OrderOutput : public printingtest::MyyntuloTest {
  protected:
    void SetUp() override {
        MyyntuloTest::SetUp();
        settings_.emplace();
        salestest::AddOrderCustomerAndProduct(company_, product_);
    }
    void TearDown() override {
        settings_.reset();
        MyyntuloTest::TearDown();
    }

    // A new order of two products for customer 1001, typed in as a user would.
    std::unique_ptr<TEPxMyyntilaLA> NewOrder() {
        auto window = std::make_unique<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ui_test::ProcessEvents();
        testsupport::Type(window->EditToimasno, "1001");
        window->EditToimasiakas->setFocus();
        ui_test::ProcessEvents();
        window->MenuF2Click();
        window->AddProductRow(product_);
        window->NumMaara->SetAsFloat(2);
        window->NumMaaraExit();
        return window;
    }

    // The output kind chosen, then F9 answered Yes; returns the list number saved.
    int32_t SaveWithOutput(TEPxMyyntilaLA& window, int32_t kind, int32_t mode) {
        window.ClearAfterSave = 0;
        window.OutputKind = kind;
        window.OutputMode = mode;
        company_.Messages().Answer(ui::Button::Yes);
        QTest::keyClick(&window, Qt::Key_F9);
        ui_test::ProcessEvents();
        return window.LastSavedList;
    }

    COB1Tuotteet product_;
    std::optional<salestest::OrderOutputSettings> settings_;
};

TEST_F(OrderOutput, ASavedOrderLeavesAsItsOrderConfirmationFile) {
    REQUIRE_TOOL("pdfinfo");
    const int32_t list = CDAO3Numesarj::PeekValue(4);
    auto window = NewOrder();
    testsupport::SaveScreenshot(*window, "OrderOutputBeforeSave.png");
    ASSERT_EQ(SaveWithOutput(*window, kMyyntuloConfirmation, kMyyntuloElectronic), list);
    const std::string pdf = PdfPath("Tilvah_" + std::to_string(list) + ".pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(report_test::PdfInfoField(pdf, "Title"), "Tilausvahvistus " + std::to_string(list));
    const std::vector<std::string> pages = report_test::PdfPages(pdf);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages.front().find("Tuote Yksi"), std::string::npos);
    // Only the save question was asked.
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(OrderOutput, WithoutADocumentFolderTheSettingIsNamedAndTheOrderStaysSaved) {
    DocumentDir.clear();
    auto window = NewOrder();
    const int32_t list = SaveWithOutput(*window, kMyyntuloWorkOrder, kMyyntuloElectronic);
    ASSERT_NE(list, 0);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), kDocumentDirNotSetText);
    COB1Myyntila header;
    EXPECT_EQ(CDAO1Myyntila::LoadHeader(list, &header), 0);
    EXPECT_EQ(header.Myyntilista, list);
}

}  // namespace
}  // namespace orderoutputtest
