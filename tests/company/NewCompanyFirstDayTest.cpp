// A new company ready for its first day: the payment terms, delivery terms and
// methods an order asks for, the ledger accounts its posting settings name, and
// one copy of each document printed inside printable margins with the bank
// barcode on the invoice; all of it read back as the program reads it and
// saved again unchanged through the settings store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/Ckvl4struc.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Kptili.h"
#include "data/DO3Maksehto.h"
#include "data/DO3Toimehto.h"
#include "data/DO3Toimtapa.h"
#include "settings/CBUS3Setup.h"
#include "support/NewCompany.h"

namespace new_company_first_day_test {

class NewCompanyFirstDay : public ::testing::Test {
  protected:
    void SetUp() override {
        for (PrintLayoutSetting& layout : PrintLayouts) layout = PrintLayoutSetting{};
        CBUS3Setup setup;
        setup.LoadAll();
    }
    void TearDown() override {
        for (PrintLayoutSetting& layout : PrintLayouts) layout = PrintLayoutSetting{};
    }

    testsupport::NewCompany company_;
};

TEST_F(NewCompanyFirstDay, CommonPaymentTermsDeliveryTermsAndMethodsAreThere) {
    struct Term {
        const char* code;
        const char* text;
        int16_t netDays;
    };
    for (const Term& t :
         {Term{"14", "14 pv netto", 14}, Term{"30", "30 pv netto", 30}, Term{"0", "Käteinen", 0}}) {
        SCOPED_TRACE(t.code);
        std::unique_ptr<DO3Maksehto> term = CF4DBReadUnq::ReadMaksehto(t.code, 1);
        ASSERT_NE(term, nullptr);
        EXPECT_EQ(term->MAKSEHTOTEXT, t.text);
        EXPECT_EQ(term->NETTOPAIVIA, t.netDays);
    }
    for (const char* code : {"EXW", "FCA", "DAP"})
        EXPECT_NE(CF4DBReadUnq::ReadToimehto(code, 1), nullptr) << code;
    for (const char* code : {"NO", "PO", "MH", "KL"})
        EXPECT_NE(CF4DBReadUnq::ReadToimtapa(code, 1), nullptr) << code;
    EXPECT_TRUE(company_.MessageTexts().empty()) << ::testing::PrintToString(company_.MessageTexts());
    // Ordinary active rows, which the code tables change and delete as any other.
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM MAKSEHTO WHERE TILA <> 0"), 0);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TOIMEHTO WHERE TILA <> 0"), 0);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TOIMTAPA WHERE TILA <> 0"), 0);
}

TEST_F(NewCompanyFirstDay, TheAccountsThePostingSettingsNameExist) {
    for (int32_t account : {ReceivablesAccount, PayablesAccount, CashAccount}) {
        SCOPED_TRACE(account);
        std::unique_ptr<DO3Kptili> row = CF4DBReadUnq::ReadKptili(0, account, 1);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->TILINIMI.empty());
    }
    EXPECT_EQ(ReceivablesAccount, 1700);
    EXPECT_EQ(PayablesAccount, 2870);
    EXPECT_EQ(CashAccount, 1910);
}

TEST_F(NewCompanyFirstDay, OneCopyOfEachDocumentInsidePrintableMarginsWithTheBankBarcode) {
    for (PrintLayoutKind kind : {plCashInvoice, plInvoice, plDeliveryNote, plWaybill}) {
        SCOPED_TRACE(kind);
        const PrintLayoutSetting& layout = PrintLayouts[kind];
        EXPECT_EQ(layout.Copies, 1);
        // Office printers leave about 4 to 6 mm unprinted at each edge.
        EXPECT_GE(layout.LeftMargin, 6.0);
        EXPECT_GE(layout.TopMargin, 6.0);
        EXPECT_GE(layout.BottomMargin, 6.0);
    }
    EXPECT_NE(PrintLayouts[plInvoice].Options & kPrintInvoiceBarcode, 0);
    EXPECT_EQ(PrintLayouts[plInvoice].Options & kPrintPreprinted, 0);

    // Within every range of the printing dialog, and saved and read back unchanged.
    EXPECT_EQ(CBUS3Setup::PrintingRangeError(), "");
    const PrintLayoutSetting invoice = PrintLayouts[plInvoice];
    {
        CBUS3Setup setup;
        ASSERT_EQ(setup.SavePrinting(), 0);
    }
    PrintLayouts[plInvoice] = PrintLayoutSetting{};
    {
        CBUS3Setup setup;
        setup.LoadPrinting();
    }
    EXPECT_EQ(PrintLayouts[plInvoice].Copies, invoice.Copies);
    EXPECT_DOUBLE_EQ(PrintLayouts[plInvoice].LeftMargin, invoice.LeftMargin);
    EXPECT_EQ(PrintLayouts[plInvoice].Options, invoice.Options);
}

}  // namespace new_company_first_day_test
