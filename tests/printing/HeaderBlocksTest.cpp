// The company block and the two party blocks of the page header, by item
// positions: optional lines, the second column, pre-printed paper and the
// caption-and-value items of an RTF export.
#include "MyyntuloTestSupport.h"

namespace printingtest {
namespace {

class HeaderBlocks : public MyyntuloTest {
  protected:
    // The three settings are copied after the base set-up and before the fax number is fixed, so
    // TearDown can put back what the tests change.
    void SetUp() override {
        MyyntuloTest::SetUp();
        savedWeb_ = CompanyHomePage;
        savedMail_ = CompanyEmail;
        savedFax_ = CompanyTelefax;
        CompanyTelefax = "09 765 4321";
    }
    void TearDown() override {
        CompanyHomePage = savedWeb_;
        CompanyEmail = savedMail_;
        CompanyTelefax = savedFax_;
        MyyntuloTest::TearDown();
    }
    std::string savedWeb_, savedMail_, savedFax_;
};

TEST_F(HeaderBlocks, TheEmailStandsUnderTheFaxOnlyBesideAWebSite) {
    struct Case {
        const char* web;
        bool emailShifted;
    };
    // The web site is the only input that differs between the two cases, so a shift of the e-mail
    // can come only from it.
    for (const Case& c : {Case{"", false}, Case{"www.testi.fi", true}}) {
        SCOPED_TRACE(c.web);
        CompanyHomePage = c.web;
        CompanyEmail = "myynti@testi.fi";
        TUIQ3Myyntulo form;
        form.SetDocumentCaptions(2);
        form.LayoutHeaderCompany(false, 0);
        const double h = form.LineHeight;
        EXPECT_TRUE(form.Item("HYKeYritys").Enabled());
        EXPECT_NEAR(form.Item("HYKeYrityskatuos").Top(), 2 * h, 1e-9);
        // The postal town follows the street on the same line, 5 units after the street's measured
        // width.
        EXPECT_NEAR(form.Item("HYKeYritysposos").Left(), form.Item("HYKeYrityskatuos").Width() + 5, 1e-9);
        EXPECT_EQ(form.Item("HOtWWW").Enabled(), std::string(c.web) != "");
        // The fax column is read from the form rather than written as a number. The check below
        // requires it to start to the right of the telephone number.
        const double faxColumn = form.Item("HOtFax").Left();
        EXPECT_GT(faxColumn, form.Item("HYKePuhelin").Left() + form.Item("HYKePuhelin").Width());
        EXPECT_NEAR(form.Item("HOtEmail").Top(), 4 * h, 1e-9);
        EXPECT_NEAR(form.Item("HOtEmail").Left(), c.emailShifted ? faxColumn : 0, 1e-9);
    }
}

TEST_F(HeaderBlocks, PrePrintedPaperPrintsNoCompanyItem) {
    // An e-mail is set so that its items have something to print; their being off is then due to
    // the pre-printed paper.
    CompanyEmail = "myynti@testi.fi";
    TUIQ3Myyntulo form;
    form.SetDocumentCaptions(2);
    form.LayoutHeaderCompany(true, 0);
    // The list takes in captions as well as values, since a caption left on would print over the
    // paper's own text.
    for (const char* name : {"HYKeYritys", "HYKeYrityskatuos", "HYKeYritysposos", "HOtpuh", "HYKePuhelin",
                             "HOtFax", "HYKeFax", "HOtEmail", "HYKeEmail"})
        EXPECT_FALSE(form.Item(name).Enabled()) << name;
}

TEST_F(HeaderBlocks, AnRtfExportJoinsEachCaptionAndValue) {
    TUIQ3Myyntulo form;
    // Must be set before the layout call, which decides there whether to join the items.
    form.RtfExport = true;
    form.SetDocumentCaptions(2);
    form.LayoutHeaderCompany(false, 0);
    // Caption and value become one text with " : " between them, and the value's own item is
    // switched off so that the number is not printed twice.
    EXPECT_EQ(form.Label("HOtpuh").Caption(), "Puhelin : 09 123 4567");
    EXPECT_FALSE(form.Item("HYKePuhelin").Enabled());
    EXPECT_EQ(form.Label("HOtFax").Caption(), "Faksi : 09 765 4321");
    EXPECT_FALSE(form.Item("HYKeFax").Enabled());
}

TEST_F(HeaderBlocks, PartyBlocksKeepTheirLinesWhateverIsLeftOut) {
    struct Case {
        bool billToLeft;
        const char* third;
        int16_t invoiceType;
        double streetLine;  // after the first line
        bool country, phone;
    };
    // Positions count in lines from the block's top at 5.5. The street stands at 5.5 + 3.6 = 9.1,
    // or one line lower at 10.1 when a third name line is present. Invoice type 0 shows neither
    // country nor telephone, type 1 the country and type 2 both.
    const Case cases[] = {
        {true, "", 0, 3.6, false, false},
        {true, "Osasto B", 0, 4.6, false, false},
        {true, "", 1, 3.6, true, false},
        {false, "Osasto B", 2, 4.6, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.third) + " " + std::to_string(c.invoiceType));
        BC1Myyntila order;
        order.Laskunimi = "Asiakas Oy";
        order.Laskukatuos = "Asiakastie 5";
        order.Toimnimi = "Varasto Ab";
        order.Toimkatuos = "Satamatie 2";
        order.BillingCustomer = std::make_unique<DO3Asiakas>();
        order.BillingCustomer->NIMI3 = c.third;
        order.BillingCustomer->PUHELIN = "040 111";
        order.BillingCustomer->Osoite = std::make_unique<DO3Sidososoite>();
        // Only the billing customer gets a country here, and the two telephone numbers differ, so
        // the texts show which party a block was filled from.
        order.BillingCustomer->Osoite->MAA = "Ruotsi";
        order.DeliveryCustomer = std::make_unique<DO3Asiakas>();
        order.DeliveryCustomer->NIMI3 = c.third;
        order.DeliveryCustomer->PUHELIN = "040 222";
        TUIQ3Myyntulo form;
        form.Order = &order;
        // The order owns both customers and the form borrows plain pointers, so the order has to
        // outlive the form.
        form.BillTo = order.BillingCustomer.get();
        form.DeliveryTo = order.DeliveryCustomer.get();
        form.PhaseRow.Laskutyyppi = c.invoiceType;
        // Caption set 2 goes with the bill-to party on the left, set 1 with the delivery party
        // there. The two layout calls get the same flag, which keeps the parties on opposite
        // sides.
        form.SetDocumentCaptions(c.billToLeft ? 2 : 1);
        form.LayoutLeftParty(c.billToLeft, 0, 5.5);
        form.LayoutRightParty(c.billToLeft, 95.25, 5.5);
        const double h = form.LineHeight;
        EXPECT_EQ(form.Label("HTKeVasennimi").Caption(), c.billToLeft ? "Asiakas Oy" : "Varasto Ab");
        EXPECT_EQ(form.Label("HTKeOikeanimi").Caption(), c.billToLeft ? "Varasto Ab" : "Asiakas Oy");
        // The name does not move, whichever of the optional lines are present.
        EXPECT_NEAR(form.Item("HTKeVasennimi").Top(), (5.5 + 1.6) * h, 1e-9);
        EXPECT_NEAR(form.Item("HTKeVasenkatu").Top(), (5.5 + c.streetLine) * h, 1e-9);
        EXPECT_NEAR(form.Item("HTKeOikeakatu").Left(), 95.25, 1e-9);
        EXPECT_EQ(form.Item("HTKeVasentoimipiste").Enabled(), std::string(c.third) != "");
        EXPECT_EQ(form.Item("HTKeVasenmaa").Enabled(), c.country);
        EXPECT_EQ(form.Item("HTKeVasenpuh").Enabled(), c.phone);
        if (c.phone) {
            // The telephone has a fixed line at 5.5 + 7.6 = 13.1, even though the third name line
            // has pushed the street down. In this case the delivery party is on the left, so the
            // right block shows the billing customer's data.
            EXPECT_NEAR(form.Item("HTKeVasenpuh").Top(), (5.5 + 7.6) * h, 1e-9);
            EXPECT_EQ(form.Label("HTKeOikeapuh").Caption(), "040 111");
            EXPECT_EQ(form.Label("HTKeOikeamaa").Caption(), "Ruotsi");
        }
    }
}

}  // namespace
}  // namespace printingtest
