// The offer window offscreen on a stored offer, with its sums and currency dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Ckvl4struc.h"
#include "data/DO3Myyntirivi.h"
#include "data/TDB3Tarjous.h"
#include "forms/FormWindowState.h"
#include "offers/CBUS3Tarjous.h"
#include "offers/TUIE3TarjousA.h"
#include "offers/TUIP3Tarjousdialogs.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowDriver.h"
#include "support/NewCompany.h"

namespace {

using testsupport::NewCompany;

TEST(OfferRowText, RowsArePaddedAndZeroAmountsLeftBlank) {
    auto product = CreateRecord<DO3Myyntirivi>();
    product->TUOTETUNNUS = "A-1";
    product->TUOTENIMI = "Ruuvi";
    product->YKSIKKO = "kpl";
    product->ALENNUS = "5";
    product->MAARA = 0.004;
    product->HINTA = 12.5;
    struct Case {
        double quantity, price;
        std::string quantityText, priceText;
    };
    const Case cases[] = {{0.004, 12.5, std::string(10, ' '), "     12.50"},
                          {0.005, 0, "      0.01", std::string(10, ' ')},
                          {3, 0.004, "      3.00", std::string(10, ' ')}};
    for (const Case& c : cases) {
        product->MAARA = c.quantity;
        product->HINTA = c.price;
        const std::string expected = "      A-1  Ruuvi " + c.quantityText + " kpl  " + c.priceText + " 5    ";
        EXPECT_EQ(OfferRowText(*product, 4, 5, 2), expected) << c.quantity;
    }
    // A longer value is not cut: it pushes the rest right.
    product->TUOTETUNNUS = "ABCDEFG";
    EXPECT_EQ(OfferRowText(*product, 4, 5, 2).substr(0, 19), "      ABCDEFG Ruuvi");
    auto empty = CreateRecord<DO3Myyntirivi>();
    EXPECT_EQ(OfferRowText(*empty, 24, 24, 2), " " + std::string(4, ' ') + " " + std::string(24, ' ') + " " +
                                                   std::string(24, ' ') + " " + std::string(10, ' ') + " " +
                                                   std::string(4, ' ') + " " + std::string(10, ' ') + " " +
                                                   std::string(5, ' '));
    auto comment = CreateRecord<DO3Myyntirivi>();
    comment->Kommentti = true;
    comment->TEKSTI = "Huom";
    EXPECT_EQ(OfferRowText(*comment, 24, 24, 2), " Huom");
    EXPECT_EQ(OfferRowHeading(10),
              "Ryhmä TuotenumeroTuotenimi" + std::string(57 - 26, ' ') + "    Määrä           Hinta  Alen");
}

class OfferWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        SetWindowStatePath(state_.File("QrvIkkuna"));
        table_ = std::make_unique<TDB3Tarjous>(&company_.Database(), 1);
        business_ = std::make_unique<CBUS3Tarjous>(table_.get());
        DO3Tarjous& offer = *business_->Offer();
        offer.Clear();
        offer.Sidosnimi->NIMI = "Virtasen Paja";
        offer.Sidosnimi->NIMI2 = "Huolto";
        offer.Sidosnimi->Osoite->LAHIOSOITE = "Kujatie 3";
        offer.Rows.clear();
        auto product = offer.CreateRow();
        product->TUOTETUNNUS = "P100";
        product->TUOTENIMI = "Pumppu";
        product->YKSIKKO = "kpl";
        product->MAARA = 2;
        product->HINTA = 150;
        offer.Rows.push_back(std::move(product));
        auto comment = offer.CreateRow();
        comment->Kommentti = true;
        comment->TEKSTI = "Asennus erikseen";
        offer.Rows.push_back(std::move(comment));
        offer.Text1()->MUISTIO = "Soita ensin";
        offer.Text2()->MUISTIO = "Tarjoamme";
        offer.Text3()->MUISTIO = "Ystävällisin terveisin";
        offer.TOIMKULUT = 20;
        ASSERT_EQ(business_->PrepareNew(0, kTarjousTilaKasitelty), 0);
        ASSERT_EQ(business_->Save(true), 0);
        id_ = offer.RecordId;
        ASSERT_TRUE(table_->FindById(id_));
    }
    void TearDown() override { SetWindowStatePath(""); }

    NewCompany company_;
    testsupport::TempDir state_{"quorv-offer-state"};
    std::unique_ptr<TDB3Tarjous> table_;
    std::unique_ptr<CBUS3Tarjous> business_;
    int32_t id_ = 0;
};

TEST_F(OfferWindow, AStoredOfferIsShownReadOnlyOnItsPages) {
    TUIE3TarjousA window(nullptr, business_.get(), 0, kTarjousTilaKasitelty, "Tarjous");
    ASSERT_EQ(window.Load(), 0);
    EXPECT_EQ(window.Caption(), "Tarjous : Virtasen Paja");
    EXPECT_EQ(window.EditAsiakas->AsString(), "Virtasen Paja");
    EXPECT_EQ(window.EditOsasto->AsString(), "Huolto");
    EXPECT_EQ(window.EditLahiosoite->AsString(), "Kujatie 3");
    EXPECT_EQ(window.EditTarjousno->AsString(), business_->Offer()->TARJOUSNO);
    EXPECT_DOUBLE_EQ(window.NumToimkulu->AsFloat(), 20);
    EXPECT_FALSE(window.BtnOK->isEnabled());
    EXPECT_FALSE(window.BtnF8->isEnabled());
    EXPECT_FALSE(window.NumTarjousyhtM->isEnabled());
    EXPECT_EQ(window.MemoAlkuteksti->Text(), "Tarjoamme");
    EXPECT_EQ(window.MemoLopputeksti->Text(), "Ystävällisin terveisin");
    EXPECT_EQ(window.MemoMuistio->Text(), "Soita ensin");
    EXPECT_TRUE(window.MemoMuistio->isReadOnly());

    ASSERT_EQ(window.TableRivit->rowCount(), 3);
    const std::string productRow = window.TableRivit->item(1, 1)->text().toStdString();
    EXPECT_EQ(productRow.substr(0, 11), "      P100 ");
    EXPECT_NE(productRow.find("      2.00 kpl      150.00"), std::string::npos) << productRow;
    EXPECT_EQ(window.TableRivit->item(2, 1)->text().toStdString(), " Asennus erikseen");

    ui_test::ShowActive(window);
    EXPECT_EQ(window.PageControl->ActivePage(), window.TabTarjous);
    ui_test::PressKey(Qt::Key_F2);
    EXPECT_EQ(window.PageControl->ActivePage(), window.TabTuote);
    EXPECT_TRUE(window.BtnF2T->isVisible());
    EXPECT_FALSE(window.BtnF2M->isVisible());
    EXPECT_EQ(window.MenuF2->Caption(), "S&iirry tarjoussivulle");
    EXPECT_EQ(window.EditTuotetunnus->AsString(), "P100");
    ui_test::PressKey(Qt::Key_F3);
    EXPECT_EQ(window.LblTuote->Caption(), "Kommentti");
    EXPECT_EQ(window.EditKommentti->AsString(), "Asennus erikseen");
    EXPECT_FALSE(window.NumMaara->isEnabled());
    // Past the last row a new empty row appears.
    ui_test::PressKey(Qt::Key_F3);
    EXPECT_EQ(window.TableRivit->rowCount(), 4);
    ui_test::ProcessEvents();
    std::filesystem::create_directories(QUORV_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QUORV_SCREENSHOT_DIR "/offer-window-rows.png", "PNG"));
    window.PageControl->SetActivePage(window.TabTekstit);
    ui_test::PressKey(Qt::Key_F2);
    EXPECT_EQ(window.PageControl->ActivePage(), window.TabTarjous);
    ui_test::ProcessEvents();
    EXPECT_TRUE(window.grab().save(QUORV_SCREENSHOT_DIR "/offer-window.png", "PNG"));
    window.hide();
}

TEST_F(OfferWindow, TheDialogsShowTheSumsAndACancelledCurrencyChangesNothing) {
    TUIE3TarjousA window(nullptr, business_.get(), 0, kTarjousTilaKasitelty, "Tarjous");
    ASSERT_EQ(window.Load(), 0);
    DO3Tarjous& offer = *window.Offer();
    offer.VALKURSSI = 1;
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& sums = dynamic_cast<TUIP3Tarjoussumm&>(form);
        EXPECT_EQ(sums.Caption(), "Summatiedot");
        EXPECT_EQ(sums.EditValuutta->AsString(), "EUR");
        EXPECT_DOUBLE_EQ(sums.NumTilyht->AsFloat(), offer.TARJOUSYHT);
        EXPECT_DOUBLE_EQ(sums.NumAlvosuus->AsFloat(), offer.ALVSUMMA);
        EXPECT_FALSE(sums.NumTilyht->isEnabled());
        sums.ButtonOk->Click();
    });
    runner.Then([&](ui::TForm& form) {
        auto& currency = dynamic_cast<TUIP3Tarjousvaluutta&>(form);
        EXPECT_EQ(currency.Caption(), "Valuuttatiedot");
        EXPECT_EQ(currency.EditValkoodi->AsString(), "EUR");
        currency.NumTarjouskurs->SetAsFloat(7.5);
        currency.NumVaihteluraja->SetAsFloat(3);
        // An emptied code keeps the currency the dialog holds.
        currency.EditValkoodi->SetAsString("");
        currency.EditValkoodiExit();
        EXPECT_EQ(currency.EditValkoodi->AsString(), "EUR");
        ASSERT_NE(currency.Currency(), nullptr);
        currency.ButtonPer->Click();
    });
    runner.Then([&](ui::TForm& form) {
        auto& currency = dynamic_cast<TUIP3Tarjousvaluutta&>(form);
        currency.NumTarjouskurs->SetAsFloat(1.25);
        currency.NumHyvitysosuus->SetAsFloat(2);
        currency.ButtonOk->Click();
    });
    window.MenuLSumma->Click();
    window.MenuLValtieto->Click();
    EXPECT_DOUBLE_EQ(offer.VALKURSSI, 1);
    EXPECT_DOUBLE_EQ(offer.VAIHTELURAJA, 0);
    EXPECT_EQ(DO3Valuutta::Ensure(offer.Valuutta, 1)->VALUUTTATUNNUS, "EUR");
    window.MenuLValtieto->Click();
    EXPECT_DOUBLE_EQ(offer.VALKURSSI, 1.25);
    EXPECT_DOUBLE_EQ(offer.HYVITYSPROS, 2);
    EXPECT_EQ(window.EditVal[0]->AsString(), "EUR");
}

}  // namespace
