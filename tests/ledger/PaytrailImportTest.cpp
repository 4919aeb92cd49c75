// Reading a Paytrail settlement report into the payments batch: each payment clears
// its order's invoice with the service's charges as cash discount, lines that cannot
// be read are reported by number, and the report's folder is remembered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PaymentBatchFixture.h"
#include "common/Ckvl3lib.h"
#include "paradox/PackedText.h"
#include "sales/ledger/TUIP3PaytrailVal.h"
#include "support/TempDir.h"

namespace paytrailimporttest {

using ledgertest::Day;

// A report line: sixteen quoted fields, each closed by ";".
std::string ReportLine(const std::string& receivable, const std::string& payer, const std::string& fee1,
                       const std::string& fee2, const std::string& paid, const std::string& date,
                       const std::string& order) {
    // Counting from zero, the amounts sit at 2 (receivable), 10 and 11 (the two charges) and 12
    // (paid), the payer at 3, the date at 14 and the order number at 15. The "x" entries only hold
    // places, so a reader that is off by one finds text where it needs a number or a date.
    const std::vector<std::string> fields = {"20240220123456",
                                             "P1",
                                             receivable,
                                             payer,
                                             "x",
                                             "x",
                                             "x",
                                             "x",
                                             "x",
                                             "x",
                                             fee1,
                                             fee2,
                                             paid,
                                             "x",
                                             date,
                                             order};
    std::string line;
    // The last field gets its ";" too, and no line end is added, so callers choose their own. A
    // quote inside a field is not escaped.
    for (const std::string& field : fields) line += "\"" + field + "\";";
    return line;
}

// Bank accounts, report folder and current directory belong to the whole process, so they are kept
// in SetUp and put back in TearDown; otherwise one test's settings would reach the next.
class PaytrailImport : public ledgertest::PaymentBatchCase {
  protected:
    void SetUp() override {
        PaymentBatchCase::SetUp();
        for (int k = 0; k < kBankAccountCount; ++k) kept_[k] = BankAccounts[k];
        keptFolder_ = PaytrailDir;
        // With the accounts blanked, a test offers just those it fills through SetAccount,
        // whatever was configured before.
        for (int k = 0; k < kBankAccountCount; ++k) BankAccounts[k] = BankAccountSetting{};
        // The INI file is the current directory's.
        keptCwd_ = std::filesystem::current_path();
        // From here QUORV.INI is read and written in the temporary directory, not where the tests
        // were started.
        std::filesystem::current_path(dir_.Path());
    }
    void TearDown() override {
        // The process leaves the temporary directory while dir_ still exists, since members are
        // destroyed only after TearDown.
        std::filesystem::current_path(keptCwd_);
        for (int k = 0; k < kBankAccountCount; ++k) BankAccounts[k] = kept_[k];
        PaytrailDir = keptFolder_;
        PaymentBatchCase::TearDown();
    }

    // k counts from zero while the name shows k + 1. An account without an IBAN is not listed in
    // the account choice, which is how the tests make gaps in the list.
    static void SetAccount(int k, bool iban) {
        BankAccounts[k].BankName = "Pankki " + std::to_string(k + 1);
        BankAccounts[k].Iban = iban ? "FI2112345600001" + std::to_string(k) : "";
    }

    testsupport::TempDir dir_{"quorv-paytrail"};

  private:
    BankAccountSetting kept_[kBankAccountCount];
    std::string keptFolder_;
    std::filesystem::path keptCwd_;
};

TEST_F(PaytrailImport, PaymentsClearTheirInvoicesAndBadLinesAreReported) {
    // Two accounts with an IBAN make the import ask which one to use; with a single one there is
    // no question, and ChoosePaytrailAccount would not be tested.
    SetAccount(0, true);
    SetAccount(1, true);
    paymenttest::Invoice first;
    first.Lista = 41;
    first.Lasku = 7041;
    first.Amount = 100.00;
    first.NetDue = Day(2024, 3, 1);
    // The order number is what ties a report line to its invoice: T41 leads to invoice 7041.
    first.OrderNumber = "T41";
    first.Customer = 541;
    AddCustomer(541, 100.00);
    paymenttest::AddInvoice(first);
    paymenttest::Invoice second = first;
    second.Lista = 42;
    second.Lasku = 7042;
    second.Amount = 40.00;
    second.OrderNumber = "T42";
    second.Customer = 542;
    AddCustomer(542, 40.00);
    paymenttest::AddInvoice(second);

    // The report lies in a subfolder so that the remembered folder differs from the current
    // directory.
    std::filesystem::create_directory(dir_.File("raportit"));
    const std::string path = dir_.File("raportit") + "/tilitys.csv";
    {
        // Binary mode keeps the line ends exactly as written, and the inner scope closes the
        // stream so that the whole report is on disk before the window reads it.
        std::ofstream out(path, std::ios::binary);
        out << "\"Aika\";\"Maksutapahtuma\";\"Summa\";\"Maksaja\"\r\n";
        // The charges make up the difference: 100,00 - 1,50 - 1,00 = 97,50. The name is written
        // with single-byte characters, and the hex escape ends at "k" because that is no hex
        // digit.
        out << ReportLine("100,00", "M\xE4kel\xE4", "1,50", "1,00", "97,50", "2024-02-20 10:15", "T41")
            << "\r\n";
        // This line has decimal points, a date without a time and a lower-case order number, and
        // must still clear T42.
        out << ReportLine("40.00", "Niemi", "0", "0", "40.00", "2024-02-21", "t42") << "\r\n";
        out << ReportLine("abc", "Rikki", "0", "0", "1,00", "2024-02-21", "T41") << "\r\n";
        // This line is readable but no open invoice has its order number, so it gets a message of
        // its own and no row.
        out << ReportLine("10,00", "Tuntematon", "0", "0", "10,00", "2024-02-21", "T99") << "\r\n";
        out << "\r\n";
    }
    auto window = OpenWindow();
    std::string offered;
    window->ChoosePaytrailFile = [&](const std::string& folder) {
        offered = folder;
        return path;
    };
    window->ChoosePaytrailAccount = [] { return 1; };
    window->MenuMPaytrailClick(nullptr);

    const std::vector<std::string> messages = company_.MessageTexts();
    ASSERT_EQ(messages.size(), 2u) << ::testing::PrintToString(messages);
    // The unknown order is reported before the bad lines, which are gathered into one closing
    // message.
    EXPECT_EQ(messages[0], "Tilausnumeroa T99 ei löydy avoimista laskuista !!!\n\nTuntematon\n10 EUR");
    EXPECT_EQ(messages[1], "Paytrail-tiedoston " + path +
                               " virheelliset rivit ohitettiin:\n4: summa \"abc\" ei ole kelvollinen");

    const std::vector<LaskmaksRecord> rows = PendingRows();
    ASSERT_EQ(rows.size(), 2u);
    struct Expected {
        int32_t invoice;
        double paid, receivable, discount;
        int32_t day;
    };
    // Paid plus discount equals the receivable, booked as negative: 97.50 + 2.50 - 100.00 = 0, so
    // nothing stays open. The second payment has no charges and therefore no discount.
    for (const Expected& e : {Expected{7041, 97.50, -100.00, 2.50, Day(2024, 2, 20)},
                              Expected{7042, 40.00, -40.00, 0.00, Day(2024, 2, 21)}}) {
        SCOPED_TRACE(e.invoice);
        const LaskmaksRecord* row = nullptr;
        // Rows are looked up by invoice number, so the test does not depend on their order in the
        // batch.
        for (const LaskmaksRecord& r : rows)
            if (r.Laskuno == e.invoice) row = &r;
        ASSERT_NE(row, nullptr);
        EXPECT_NEAR(+row->Maksettu, e.paid, 1e-9);
        EXPECT_NEAR(+row->Myyntisaatava, e.receivable, 1e-9);
        EXPECT_NEAR(+row->Kassaalen, e.discount, 1e-9);
        EXPECT_NEAR(+row->Avoimena, 0.0, 1e-9);
        // Unary plus yields a copy of the value, so the macro binds its reference to that and not
        // to the record's field.
        EXPECT_EQ(+row->Maksupaiva, e.day);
        // The booking date also comes from the report line, not from the day of the import.
        EXPECT_EQ(+row->Kirjauspaiva, e.day);
        EXPECT_EQ(+row->Pankkitili, 1);
    }

    // The folder is remembered in the settings file and offered next time.
    EXPECT_EQ(PaytrailDir, dir_.File("raportit"));
    std::ifstream ini(dir_.File("QUORV.INI"), std::ios::binary);
    std::stringstream text;
    text << ini.rdbuf();
    EXPECT_NE(text.str().find("PAYTRAILHAK=" + dir_.File("raportit")), std::string::npos) << text.str();
    // The variable is spoiled on purpose: if the report's folder is offered all the same, it was
    // read back from the settings file.
    PaytrailDir = "./";
    window->ChoosePaytrailFile = [&](const std::string& folder) {
        offered = folder;
        return std::string();
    };
    window->MenuMPaytrailClick(nullptr);
    EXPECT_EQ(offered, dir_.File("raportit"));
}

TEST_F(PaytrailImport, TheAccountChoiceMapsItemsToTheirAccounts) {
    struct Case {
        std::vector<bool> ibans;
        bool asks;
        int chosenItem;
        int account;
    };
    // Items number only the accounts with an IBAN, in order. With accounts 1 and 3 listed, item 0
    // is account 1 and item 1 is account 3.
    const Case cases[] = {
        {{true, false, false, false}, false, 0, 0},
        {{true, true, false, false}, true, 1, 1},
        {{false, true, false, true}, true, 1, 3},
        // Confirmed without touching the choice: the first listed account, never -1.
        {{false, true, false, true}, true, -1, 1},
        {{true, false, false, true}, true, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ibans));
        // Every account is set again in each round, so no IBAN is left from the previous case.
        // Each case needs at least kBankAccountCount flags, as the index is not checked.
        for (int k = 0; k < kBankAccountCount; ++k) SetAccount(k, c.ibans[size_t(k)]);
        EXPECT_EQ(TUIP3PaytrailVal::HasChoice(), c.asks);
        TUIP3PaytrailVal dialog(nullptr);
        // A negative item means the choice is left as the dialog made it.
        if (c.chosenItem >= 0) dialog.RGTili->SetItemIndex(c.chosenItem);
        EXPECT_EQ(dialog.AccountIndex(), c.account);
    }
}

TEST_F(PaytrailImport, LinesAreReadFieldByField) {
    auto window = OpenWindow();
    struct Case {
        std::string line;
        int result;
        double paid;
    };
    // Result 0 is a payment and 1 a refused line. A time after the date is ignored and year 0024
    // is read as 2024, but month 13 and one-digit months or days are refused.
    const Case cases[] = {
        {ReportLine("1,00", "A", "0", "0", "1,25", "2024-03-07 10:15", "T1"), 0, 1.25},
        {ReportLine("1.00", "A", "0", "0", "1.25", "0024-03-07", "T1"), 0, 1.25},
        {ReportLine("1,00", "A", "0", "0", "x", "2024-03-07", "T1"), 1, 0},
        {ReportLine("1,00", "A", "0", "0", "1", "2024-13-07", "T1"), 1, 0},
        {ReportLine("1,00", "A", "0", "0", "1", "2024-3-7", "T1"), 1, 0},
        {"\"short\";\"P1\";\"1\"", 1, 0},
        // The order number must be closed by ";" as well.
        {[] {
             std::string line = ReportLine("1,00", "A", "0", "0", "1", "2024-03-07", "T1");
             // Dropping the last character leaves the line ending in "T1" with its quotes but
             // without the ";".
             line.pop_back();
             return line;
         }(),
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LaskmaksRecord payment{};
        EXPECT_EQ(window->ParsePaytrailLine(c.line, 2, payment), c.result);
        // What a refused line leaves in the record is not part of the check.
        if (c.result != 0) continue;
        EXPECT_NEAR(+payment.Maksettu, c.paid, 1e-9);
        EXPECT_EQ(+payment.Maksupaiva, Day(2024, 3, 7));
        EXPECT_EQ(+payment.Pankkitili, 2);
        // The parser hands the order number on in Pankkiviite.
        EXPECT_EQ(UnpackText(payment.Pankkiviite, sizeof payment.Pankkiviite), "T1");
    }
}

}  // namespace paytrailimporttest

namespace paytrailimporttest {

// Amounts that are no amounts, or not above zero, are refused where the file is read,
// by file and line, and nothing of them is entered; any line end is read.
TEST_F(PaytrailImport, AmountsThatAreNoPaymentAreRefusedByLineAndEveryLineEndIsRead) {
    // One account with an IBAN means no account question, so this test sets no
    // ChoosePaytrailAccount.
    SetAccount(0, true);
    // All refused lines name T51 and the good one T52, so a refused amount that slipped through
    // would show as a payment on invoice 7051.
    for (int list : {51, 52}) {
        paymenttest::Invoice invoice;
        invoice.Lista = list;
        invoice.Lasku = 7000 + list;
        invoice.Amount = 100.00;
        invoice.NetDue = Day(2024, 3, 1);
        invoice.OrderNumber = "T" + std::to_string(list);
        invoice.Customer = 500 + list;
        AddCustomer(invoice.Customer, invoice.Amount);
        paymenttest::AddInvoice(invoice);
    }
    const std::string path = dir_.File("tilitys.csv");
    auto window = OpenWindow();
    window->ChoosePaytrailFile = [&](const std::string&) { return path; };
    // A lone "\r" is included, so splitting at "\n" alone would see the whole report as one line.
    for (const char* end : {"\r", "\n", "\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << "\"Aika\";\"Maksutapahtuma\";\"Summa\";\"Maksaja\"" << end;
            out << ReportLine("100,00", "Miinus", "0", "0", "-100,00", "2024-02-20", "T51") << end;
            out << ReportLine("100,00", "Nolla", "0", "0", "0,00", "2024-02-20", "T51") << end;
            // Common number parsers accept "nan", "inf" and "1e308", so these lines prove that the
            // import is stricter. The line with 1000000000,00 is refused although it is written as
            // a plain amount.
            out << ReportLine("nan", "Luku", "0", "0", "100,00", "2024-02-20", "T51") << end;
            out << ReportLine("100,00", "Luku", "inf", "0", "100,00", "2024-02-20", "T51") << end;
            out << ReportLine("100,00", "Luku", "0", "0", "1e308", "2024-02-20", "T51") << end;
            out << ReportLine("100,00", "Luku", "0", "0", "1000000000,00", "2024-02-20", "T51") << end;
            out << ReportLine("100,00", "Oikea", "0", "0", "100,00", "2024-02-20", "T52") << end;
        }
        // Messages of the previous round are dropped because the whole list is compared.
        company_.Messages().Reset();
        window->MenuMPaytrailClick(nullptr);
        EXPECT_EQ(company_.MessageTexts(),
                  std::vector<std::string>{"Paytrail-tiedoston " + path +
                                           " virheelliset rivit ohitettiin:"
                                           "\n2: maksettu summa -100,00 ei ole nollaa suurempi"
                                           "\n3: maksettu summa 0,00 ei ole nollaa suurempi"
                                           "\n4: summa \"nan\" ei ole kelvollinen"
                                           "\n5: summa \"inf\" ei ole kelvollinen"
                                           "\n6: summa \"1e308\" ei ole kelvollinen"
                                           "\n7: summa \"1000000000,00\" ei ole kelvollinen"});
        const std::vector<LaskmaksRecord> rows = PendingRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(+rows[0].Laskuno, 7052);
        EXPECT_NEAR(+rows[0].Maksettu, 100.00, 1e-9);
        EXPECT_NEAR(+rows[0].Kassaalen, 0.00, 1e-9);
        // The next line end reads the same file again.
        window->TableForm->First();
        // The answer is queued before the click, since the deletion asks while it runs. With the
        // row gone, T52 can be paid again in the next round.
        company_.Messages().Answer(ui::Button::Yes);
        window->MenuMPoistaClick(nullptr);
        ASSERT_TRUE(PendingRows().empty());
    }
    // A report without a payment says so.
    for (const std::string& content : {std::string(), std::string("\"Aika\";\"Maksutapahtuma\";\r\r\r")}) {
        // The unnamed stream is closed at the end of this statement, so the content is written
        // before the import starts.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        company_.Messages().Reset();
        window->MenuMPaytrailClick(nullptr);
        EXPECT_EQ(company_.MessageTexts(),
                  std::vector<std::string>{"Paytrail-tiedostossa " + path + " ei ole yhtään maksua"});
    }
}

}  // namespace paytrailimporttest
