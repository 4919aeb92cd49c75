#include <QApplication>
#include <QDir>
#include <QImage>

#include "TerminalTestSupport.h"
#include "TillSaleSupport.h"
#include "app/MenuWindows.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/ui/DialogRunner.h"
#include "support/WindowDriving.h"
#include "till/terminal/TUIE3Maksupaatemaksu.h"
#include "till/terminal/TUIP3Kassmaksu.h"

namespace {

using namespace till_test;

class TerminalPayment : public TillCompany {
  protected:
    void SetUp() override {
        TillCompany::SetUp();
        CardTerminalInUse = true;
        CardTerminalPort = 1;
        CardTerminalDevice = sim_.SlavePath();
        TUIP3Kassmaksu::SetDriverFactoryForTest([](ui::TForm* owner, DO3Kassamaksu& payment) {
            auto driver = std::make_unique<TUIM3MaksupaatePoint>(owner, payment);
            driver->SetAckLimit(std::chrono::milliseconds(300));
            driver->SetSilenceLimit(std::chrono::milliseconds(1500));
            return std::unique_ptr<TKVL3MaksupaateFrame>(std::move(driver));
        });
        // The customer picker is the customer register's, made through its lookup.
        RegisterMenuWindows();
        window_ = ui::CreateForm<TUIE3Maksupaatemaksu>(nullptr);
        window_->Show();
    }
    void TearDown() override {
        TUIP3Kassmaksu::SetDriverFactoryForTest(nullptr);
        delete window_;
    }

    // Fills the window and presses "Veloita"; the split goes all on the card and OK,
    // then cancels when it is still open.
    void Charge(const std::string& text, double amount) {
        window_->EditTuote->SetAsString(text);
        window_->NumHinta->SetAsFloat(amount);
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) {
            auto& split = dynamic_cast<TUIP3Kassmaksu&>(form);
            split.maksuPankkikorttiClick();
            split.ButtonOk->click();
        });
        runner.Then([](ui::TForm& form) { dynamic_cast<TUIP3Kassmaksu&>(form).ButtonPer->click(); });
        window_->BtnOK->click();
    }

    void AddTerminalCustomer(int32_t id, const std::string& key, const std::string& name) {
        company_.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
            "SIDOSLAJITUNNUS, VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            std::to_string(id) + ", '" + key + "', " + std::to_string(id) +
            ", 100, 'HELSINKI', 0, 0, 0, 0, 0, 1)");
        company_.Exec(
            "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, "
            "PUHELIN, FAKSI, EMAIL, VERSIO, TAPAHTUMA) VALUES (" +
            std::to_string(id) + ", 1, '" + name +
            "', '', 'Katu 1', '00100 HELSINKI', 'Suomi', "
            "'', '', '', 0, 1)");
    }
    static void RunPostedMessages() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    TUIL3Asiakas* OpenCustomerPicker() {
        window_->SBAsiakas->click();
        auto* picker = dynamic_cast<TUIL3Asiakas*>(window_->CustomerLookup());
        EXPECT_NE(picker, nullptr);
        if (picker) {
            EXPECT_EQ(picker->LookupId, 37);
        }
        return picker;
    }

    Sim sim_;
    TUIE3Maksupaatemaksu* window_ = nullptr;
};

std::string Approved(long long cents) {
    ResultFields f;
    f.Cents = cents;
    f.ReceiptFlag = '0';
    return Frame(ResultText(f));
}

TEST_F(TerminalPayment, AnApprovedChargeStoresItsCardRowAndPaymentTogetherAndARefusedOneNothing) {
    struct Case {
        const char* what;
        std::string frames;
        bool stored;
    };
    const Case cases[] = {
        {"approved", Approved(1990), true},
        {"refused", Frame(StatusText('0', "1005")), false},
        {"approved again, the next number", Approved(1990), true},
    };
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sim sim;
        CardTerminalDevice = sim.SlavePath();
        sim.Script(AcceptedThen(c.frames));
        const int32_t number = Series(kTerminalPaymentSeries);
        Charge("Lahjakortti", c.stored ? 19.90 : 7.00);
        const std::string key = std::to_string(number);
        stored += c.stored ? 1 : 0;
        EXPECT_EQ(Series(kTerminalPaymentSeries), c.stored ? number + 1 : number);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM PAATEMAKSU"), stored);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM KASSAMAKSUEX WHERE RIVI = 20"), stored);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM PAATEMAKSU WHERE KASSAMYYNID = " + key), c.stored ? 1 : 0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM KASSAMAKSUEX WHERE RIVI = 20 AND KASSAMYYNID = " + key),
                  c.stored ? 1 : 0);
        EXPECT_TRUE(CDAO3Maksupyynto::BlockingRows().empty());
        // A stored charge clears the window for the next one; a refused one keeps the entries.
        EXPECT_EQ(window_->EditTuote->AsString(), c.stored ? "" : "Lahjakortti");
        EXPECT_FALSE(window_->Till().HasUnsavedApproval());
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PAATEMAKSU WHERE TEKSTI = 'Lahjakortti'"), 2);
    QDir().mkpath(QUORV_SCREENSHOT_DIR);
    window_->grab().save(QString(QUORV_SCREENSHOT_DIR) + "/TUIE3Maksupaatemaksu.png", "PNG");
}

TEST_F(TerminalPayment, ACustomerPickedThroughTheButtonIsStoredWithThePayment) {
    AddTerminalCustomer(300, "AALTO", "Aalto Oy");
    AddTerminalCustomer(400, "KOIVU", "Koivu Ky");
    TUIL3Asiakas* picker = OpenCustomerPicker();
    ASSERT_NE(picker, nullptr);
    picker->SelectFound("KOIVU");
    RunPostedMessages();
    testsupport::Press(*picker, Qt::Key_Space);
    RunPostedMessages();
    EXPECT_EQ(window_->CustomerLookup(), nullptr) << "the picker is freed once its row is taken";
    EXPECT_EQ(window_->ViewAsiakas->AsString(), "Koivu Ky");
    EXPECT_EQ(window_->Till().Customer().RecordId, 400);

    sim_.Script(AcceptedThen(Approved(1250)));
    const int32_t number = Series(kTerminalPaymentSeries);
    Charge("Lahjakortti", 12.50);
    EXPECT_EQ(Count("SELECT SIDOSID FROM PAATEMAKSU WHERE KASSAMYYNID = " + std::to_string(number)), 400);
    // The window is cleared for the next payment, its customer too.
    EXPECT_EQ(window_->ViewAsiakas->AsString(), "");
    EXPECT_EQ(window_->Till().Customer().RecordId, 0);
}

TEST_F(TerminalPayment, APickerClosedWithoutAChoiceLeavesThePaymentWithoutACustomer) {
    AddTerminalCustomer(300, "AALTO", "Aalto Oy");
    // The customer is only chosen from the list; its name cannot be typed.
    EXPECT_TRUE(window_->ViewAsiakas->isReadOnly());
    TUIL3Asiakas* picker = OpenCustomerPicker();
    ASSERT_NE(picker, nullptr);
    picker->Close();
    RunPostedMessages();
    EXPECT_EQ(window_->CustomerLookup(), nullptr);
    EXPECT_EQ(window_->ViewAsiakas->AsString(), "");
    // A second press opens a new picker.
    ASSERT_NE(OpenCustomerPicker(), nullptr);
    window_->CustomerLookup()->Close();
    RunPostedMessages();

    sim_.Script(AcceptedThen(Approved(500)));
    const int32_t number = Series(kTerminalPaymentSeries);
    Charge("Maksu", 5.00);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PAATEMAKSU WHERE SIDOSID = 0 AND KASSAMYYNID = " +
                    std::to_string(number)),
              1);
}

TEST_F(TerminalPayment, TheTextLiesOnTwoReceiptRowsAndAZeroAmountChargesNothing) {
    window_->EditTuote->SetAsString("Lahjakortti numero 12345678");
    window_->NumHinta->SetAsFloat(0);
    window_->BtnOK->click();
    CLK1Kassamyynti& till = window_->Till();
    ASSERT_GE(till.RowCount(), 2);
    EXPECT_EQ(till.Row(0)->Tuotenimi, "Lahjakortti numero 12345");
    EXPECT_EQ(till.Row(1)->Tuotenimi, "678");
    EXPECT_EQ(sim_.Received(), "");
}

TEST_F(TerminalPayment, AMandatorySalespersonStopsTheChargeBeforeTheSplit) {
    const bool saved = MandatorySalesSeller;
    MandatorySalesSeller = true;
    window_->EditTuote->SetAsString("Maksu");
    window_->NumHinta->SetAsFloat(10);
    window_->BtnOK->click();
    MandatorySalesSeller = saved;
    EXPECT_EQ(company_.MessageTexts().back(), "Myyjä puuttuu");
    EXPECT_EQ(sim_.Received(), "");
}

TEST_F(TerminalPayment, TheWindowDoesNotCloseOverAnApprovalNotYetStored) {
    window_->Till().CardPayment().TerminalPaid = true;
    EXPECT_FALSE(window_->Close());
    EXPECT_NE(company_.MessageTexts().back().find("ei ole taltioitu"), std::string::npos);
    window_->Till().CardPayment().TerminalPaid = false;
    EXPECT_TRUE(window_->Close());
}

}  // namespace
