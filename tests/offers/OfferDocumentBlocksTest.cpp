// The layout blocks and settings of the offer document, read from its items
// after a build: company header and footer pairs, preprinted stationery, the
// RTF join, the offer's form fields, page set-up, the opening text and the
// delivery week.
#include <cmath>

#include "OfferPrintTestSupport.h"
#include "offers/TUIQ3Tarjoustulo.h"

namespace offerprint {
namespace {

class OfferDocumentBlocks : public OfferPrintTest {
  protected:
    // The stored offer built once, as the first build of an output does.
    std::unique_ptr<TUIQ3Tarjoustulo> Built(bool rtf = false) {
        // A new document is made on every call, so settings changed between calls, such as the
        // e-mail and home page in the loop below, are read by a first build. RtfExport and the
        // offer are set before BuildDocument, which lays out the blocks from them.
        auto document = std::make_unique<TUIQ3Tarjoustulo>();
        document->RtfExport = rtf;
        document->SetDocument(business_->Offer());
        document->BuildDocument();
        return document;
    }
    // Makes form 80 the offer layout's form 7. A row string holds the columns after the two ids:
    // field number, value, offset across, offset down, text and one more. The form has to be
    // stored before Built(), because a document reads it once, and the ids are fixed, so one call
    // per test.
    void DefaultForm(const std::vector<std::string>& fields) {
        company_.Exec("INSERT INTO LOMAKE VALUES (80, 6, 7, 'Oletus', 0, 0, 0)");
        int id = 81;
        for (const std::string& row : fields)
            company_.Exec("INSERT INTO LOMKENTTA VALUES (" + std::to_string(id++) + ", 80, " + row + ")");
        PrintLayouts[plOffer].FormNumber = 7;
    }
};

TEST_F(OfferDocumentBlocks, CompanyPairsFollowTheCompanyData) {
    StoreOffer(TwoRateRows());
    struct Case {
        std::string email, home;
        bool mailShown, mailInFaxColumn;
    };
    // Without an e-mail address, captions and values are both off in header and footer. An address
    // alone stands in a column of its own, and a home page beside it moves the address to the fax
    // column.
    const Case cases[] = {{"", "", false, false},
                          {"myynti@testiyhtio.fi", "", true, false},
                          {"myynti@testiyhtio.fi", "www.testiyhtio.fi", true, true}};
    for (const Case& c : cases) {
        CompanyEmail = c.email;
        CompanyHomePage = c.home;
        auto d = Built();
        EXPECT_EQ(d->Item("HOtEmail").Enabled(), c.mailShown) << c.email;
        EXPECT_EQ(d->Item("HYKeEmail").Enabled(), c.mailShown);
        EXPECT_EQ(d->Item("FOtsEmail").Enabled(), c.mailShown);
        EXPECT_EQ(d->Item("FYKeEmail").Enabled(), c.mailShown);
        EXPECT_EQ(d->Item("HYKeWWW").Enabled(), !c.home.empty());
        if (c.mailShown) {
            // Comparing two bools checks both directions: the columns must coincide in the last
            // case and must differ in the second. The tolerance is for positions computed as
            // doubles.
            EXPECT_EQ(std::abs(d->Item("HOtEmail").Left() - d->Item("HOtFax").Left()) < 1e-9,
                      c.mailInFaxColumn);
        }
        EXPECT_EQ(d->Label("HYKeYritys").Caption(), "Testiyhtiö Oy");
        EXPECT_EQ(d->Label("FYKeYritys").Caption(), "Testiyhtiö Oy Helsinki");
    }
}

TEST_F(OfferDocumentBlocks, PreprintedStationeryLeavesOutTheCompanyBlocks) {
    // An account and the bank option are set so that the bank items below are off because of the
    // stationery and not for want of data.
    BankAccounts[0] = Bank("Nordea", "123456-789", "NDEAFIHH", "FI2112345600000785");
    PrintLayouts[plOffer].Options = kPrintPreprinted | kPrintOfferBankAccount;
    StoreOffer(TwoRateRows());
    auto d = Built();
    for (const char* name :
         {"HYKeYritys", "HYKeYrityskatuos", "HOtpuh", "FYKeYritys", "FOtsPankit", "FYKeIBAN1", "FOtViiva1"})
        EXPECT_FALSE(d->Item(name).Enabled()) << name;
    // One item that must stay on, since a document with everything disabled would pass the loop
    // above.
    EXPECT_TRUE(d->Item("HOtLomake").Enabled());
}

TEST_F(OfferDocumentBlocks, AnRtfLayoutJoinsCaptionsAndValues) {
    BankAccounts[0] = Bank("Nordea", "123456-789", "NDEAFIHH", "FI2112345600000785");
    BankAccounts[1] = Bank("Aktia", "405511-222", "HELSFIHH", "FI5840551120000222");
    PrintLayouts[plOffer].Options = kPrintOfferBankAccount;
    StoreOffer(TwoRateRows());
    auto d = Built(true);
    // In RTF the value is appended to its caption's label and the value's own item is switched
    // off, so the text appears once.
    EXPECT_EQ(d->Label("HOtpuh").Caption(), "Puhelin : 09 123 4567");
    EXPECT_FALSE(d->Item("HYKePuhelin").Enabled());
    EXPECT_EQ(d->Label("FOtsLytunnus").Caption(), "Y-tunnus : 1234567-8");
    EXPECT_FALSE(d->Item("FYKeLytunnus").Enabled());
    EXPECT_EQ(d->Label("FYKePankki1").Caption(), "Nordea  123456-789");
    EXPECT_EQ(d->Label("FYKePankki2").Caption(), "Aktia");
}

TEST_F(OfferDocumentBlocks, TheOffersFormFieldsStoreMoveAndRecaption) {
    // Value 0 hides a field, 1 shows it with the given offset and text, and 2 picks another
    // content, here the VAT number in place of the business id. An empty text gives no new
    // caption.
    DefaultForm({"416, 2, 0, 0, '', 0", "442, 1, 5, 0, 'ALV-erittely :', 0", "13, 0, 0, 0, '', 0",
                 "420, 0, 0, 0, '', 0", "201, 0, 0, 0, '', 0", "206, 1, 0, 0, 'Hinta', 0",
                 "14, 1, 0, 0, 'Page', 0"});
    BankAccounts[0] = Bank("Nordea", "123456-789", "NDEAFIHH", "FI2112345600000785");
    BankAccounts[1] = Bank("Aktia", "405511-222", "HELSFIHH", "FI5840551120000222");
    BankAccounts[2] = Bank("Danske", "800012-333", "DABAFIHH", "FI4680001200063333");
    PrintLayouts[plOffer].Options = kPrintOfferBankAccount;
    StoreOffer(TwoRateRows());
    auto d = Built();
    EXPECT_EQ(d->Label("FYKeLytunnus").Caption(), "FI12345678") << "value 2: the VAT number";
    EXPECT_EQ(d->Label("FOtsAlverit").Caption(), "ALV-erittely :");
    EXPECT_DOUBLE_EQ(d->Field(442).OffsetX, 5);
    EXPECT_EQ(d->Text(1), "Page");
    EXPECT_FALSE(d->Item("RO1").Enabled());
    EXPECT_EQ(d->Label("RO6").Caption(), "Hinta");
    // RO1 is hidden, so RO2 takes over the left edge at 0.
    EXPECT_DOUBLE_EQ(d->Label("RO2").Left(), 0) << "the columns close up from the left";
    // The copy mark stays off when its field is hidden.
    d->MarkCopy();
    EXPECT_FALSE(d->Item("HOtKopio").Enabled());
    // A hidden bank name leaves no gap; the IBANs keep their own lines.
    EXPECT_FALSE(d->Item("FYKePankki2").Enabled());
    // With the second name hidden, the third bank name stands one line under the first, while the
    // third IBAN stays two lines under its first.
    EXPECT_NEAR(d->Item("FYKePankki3").Top() - d->Item("FYKePankki1").Top(), d->LineHeight, 1e-9);
    EXPECT_NEAR(d->Item("FYKeIBAN3").Top() - d->Item("FYKeIBAN1").Top(), 2 * d->LineHeight, 1e-9);
    // The form is applied once per document.
    company_.Exec("UPDATE LOMKENTTA SET TEKSTI = 'Muuttunut' WHERE KENTTANO = 206");
    // The stored caption has changed by now, but a second build of the same document still shows
    // the one read by the first build.
    d->BuildDocument();
    EXPECT_EQ(d->Label("RO6").Caption(), "Hinta");
}

TEST_F(OfferDocumentBlocks, PageSetUpOpeningTextAndDeliveryWeek) {
    PrintLayouts[plOffer].TopMargin = 30;
    PrintLayouts[plOffer].LeftMargin = 15.5;
    PrintLayouts[plOffer].BottomMargin = 12;
    PrintLayouts[plOffer].TopPartSize = 10;
    StoreOffer(TwoRateRows(), 0, [](DO3Tarjous& offer) {
        // Five lines, which the header band must make room for: they are the 5 in the height
        // checked below, and TopPartSize is the 10 added to it.
        offer.Text2()->MUISTIO = "1\r\n2\r\n3\r\n4\r\n5";
        // 14 January 2026 falls in ISO week 3, so the delivery week prints as 2603: two digits of
        // the year, then two of the week.
        offer.TOIMPAIVA = int32_t(vcl::EncodeDate(2026, 1, 14));
    });
    auto d = Built();
    // The top margin does not reach the page as set, 30 becoming 23, while the left and bottom
    // margins pass through unchanged.
    EXPECT_DOUBLE_EQ(d->Tuloste.Page().TopMargin, 23);
    EXPECT_DOUBLE_EQ(d->Tuloste.Page().LeftMargin, 15.5);
    EXPECT_DOUBLE_EQ(d->Tuloste.Page().BottomMargin, 12);
    EXPECT_NEAR(d->BandHeader->Height(), (19 + 5 + 3) * d->LineHeight + 10, 1e-9);
    EXPECT_EQ(d->Memo("HTKeYlateksti").Lines().size(), 5u);
    EXPECT_EQ(d->Label("HTKeToimpaiva").Caption(), "2603");
    EXPECT_EQ(d->Tuloste.Title(), "Quorv tarjous");
    // A named electronic printer changes the title to the form used for file names. The title is
    // set anew on every build, so rebuilding the same document is enough.
    ElectronicPrinter = "Sähköinen";
    d->BuildDocument();
    EXPECT_EQ(d->Tuloste.Title(), "Tarjous_" + business_->Offer()->TARJOUSNO);
}

}  // namespace
}  // namespace offerprint
