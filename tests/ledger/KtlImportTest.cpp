// Reading bank reference-payment (KTL) files into the payments batch: the record
// fields at their positions, the accepted reference range on all 20 digits, batches
// in another currency, correction records, missing folders and files read twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PaymentBatchFixture.h"
#include "common/Ckvl3lib.h"
#include "paradox/PackedText.h"
#include "sales/ledger/TUIP3KtllukuVal.h"
#include "support/TempDir.h"

namespace ktlimporttest {

using ledgertest::Day;

// The bank's archive id of a payment: one per reference and amount here.
std::string ArchiveId(const std::string& reference, const std::string& cents) {
    // Takes the last six characters of the reference, or the whole of a shorter one. Reference
    // 1231 with 10000 cents gives "24021231C10000", which the resize fills with zeros to
    // "24021231C1000000". The archive field of the record is 16 characters wide, so a longer text
    // is cut to that as well.
    std::string id = "2402" + reference.substr(reference.size() > 6 ? reference.size() - 6 : 0) + "C" + cents;
    id.resize(16, '0');
    return id;
}

// A fixed-position record of 90 characters.
std::string PaymentRecord(const std::string& reference, const std::string& payer, const std::string& cents,
                          const std::string& booked = "240220", const std::string& paid = "240219",
                          char correction = '0', const std::string& archive = "") {
    // The widths must add up to 90: type 1, account 14, booking date 6, payment date 6, archive id
    // 16, reference 20, payer 12, two fixed characters, cents 10, correction mark 1 and two
    // blanks. Dates are written as YYMMDD. A change of one width shifts the fields after it away
    // from the positions the reader uses.
    std::string line = "3" + std::string("12345600001234") + booked + paid +
                       (archive.empty() ? ArchiveId(reference, cents) : archive);
    // The reference is right-aligned with leading zeros and may have at most 20 characters; with
    // more, the unsigned count would wrap round.
    line += std::string(20 - reference.size(), '0') + reference;
    // Padding first and cutting after gives exactly 12 characters for short and long names alike.
    line += (payer + std::string(12, ' ')).substr(0, 12);
    line += "1 ";
    // Cents are right-aligned in ten digits: "2500" becomes "0000002500", that is 25.00.
    line += std::string(10 - cents.size(), '0') + cents;
    line += correction;
    line += "  ";
    return line;
}

std::string BatchRecord(char currency) {
    // The currency mark is the 23rd character. The tests use '1' for a batch in euros and '0' for
    // one in markka, and the mark holds for the payment records that follow until the next batch
    // record.
    std::string line = "0" + std::string(21, '1') + currency;
    return line + std::string(90 - line.size(), ' ');
}

void WriteFile(const std::string& path, const std::vector<std::string>& lines) {
    // Binary mode keeps the bytes as given, so the line ends are CR LF on every platform and the
    // single-byte letters of a payer's name go out unchanged.
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
}

// Sets up bank accounts and a reference range for the import. These are program-wide settings, so
// SetUp keeps the old values and TearDown puts them back; otherwise later tests in the same
// process would read files with these accounts. A test may change BankAccounts after SetUp, but
// must do so before the reading or the dialog that depends on it.
class KtlImport : public ledgertest::PaymentBatchCase {
  protected:
    void SetUp() override {
        PaymentBatchCase::SetUp();
        for (int k = 0; k < kBankAccountCount; ++k) kept_[k] = BankAccounts[k];
        lower_ = ReferenceFileLowerLimit;
        upper_ = ReferenceFileUpperLimit;
        // References from 1000 to 1999 are accepted, both ends included: 1000 and 1999 pass, while
        // 999 and 2501 are left out.
        ReferenceFileLowerLimit = 1000;
        ReferenceFileUpperLimit = 1999;
        for (int k = 0; k < 3; ++k) {
            BankAccounts[k].Iban = "FI21123456000012" + std::to_string(k);
            BankAccounts[k].BankName = "Pankki " + std::to_string(k + 1);
            BankAccounts[k].ReferencePaymentFile = "ktl" + std::to_string(k + 1) + ".txt";
            // The first two accounts get a folder path in the temporary directory, but the folder
            // itself is made by the test. The third has a file name and no folder, which is the
            // case for the missing folder message.
            BankAccounts[k].MaterialDir = k < 2 ? dir_.File("tili" + std::to_string(k + 1)) : "";
        }
        // The fourth account is emptied, so nothing configured earlier can be offered or read.
        BankAccounts[3] = BankAccountSetting{};
    }
    void TearDown() override {
        for (int k = 0; k < kBankAccountCount; ++k) BankAccounts[k] = kept_[k];
        ReferenceFileLowerLimit = lower_;
        ReferenceFileUpperLimit = upper_;
        PaymentBatchCase::TearDown();
    }

    paymenttest::Invoice Invoice(int32_t list, double amount, const std::string& reference) {
        // The list number drives the rest: list 31 becomes invoice 7031 of customer 531, whose
        // balance equals the invoice sum. Because the customer is inserted here too, use a list
        // number once in a test.
        paymenttest::Invoice invoice;
        invoice.Lista = list;
        invoice.Lasku = 7000 + list;
        invoice.Amount = amount;
        invoice.Reference = reference;
        invoice.NetDue = Day(2024, 3, 1);
        invoice.Customer = 500 + list;
        invoice.Name = "Asiakas " + std::to_string(list);
        AddCustomer(invoice.Customer, amount);
        paymenttest::AddInvoice(invoice);
        return invoice;
    }

    void WriteFixtures() {
        // The folders must exist before the files are written, since opening an output stream does
        // not create them.
        std::filesystem::create_directory(dir_.File("tili1"));
        std::filesystem::create_directory(dir_.File("tili2"));
        // One record per outcome: 1231 pays its invoice in full, 1232 pays 25.00 of 80.00, 1233 is
        // marked as a correction, 2501 lies outside the range, and 1299 lies within it but has no
        // invoice. The records starting with 5 and 9 are no payments. The \xD6 bytes are Ö in
        // Latin-1, and the message about 1299 must show them as Ö.
        WriteFile(dir_.File("tili1/ktl1.txt"),
                  {BatchRecord('1'), PaymentRecord("1231", "VIRTANEN", "10000"),
                   PaymentRecord("1232", "LAINE", "2500"),
                   PaymentRecord("1233", "KORJAUS", "1000", "240220", "240219", '1'),
                   PaymentRecord("2501", "ULKONA", "700"), PaymentRecord("1299", "M\xD6TT\xD6NEN", "1234"),
                   "5" + std::string(89, '0'), "9" + std::string(89, '0')});
        // The second batch record switches the file from markka back to euros, so 1234 is refused
        // for its currency and 1235 is entered.
        WriteFile(dir_.File("tili2/ktl2.txt"), {BatchRecord('0'), PaymentRecord("1234", "MARKKA", "5000"),
                                                BatchRecord('1'), PaymentRecord("1235", "NIEMI", "4000")});
    }

    testsupport::TempDir dir_{"quorv-ktl"};

  private:
    BankAccountSetting kept_[kBankAccountCount];
    int32_t lower_ = 0, upper_ = 0;
};

// ParseKtlLine returns 0 for a payment to enter and 1 for a line to pass over, and throws on a
// damaged one. The cases cover both ends of the reference range, a reference using all 20 digits,
// other record types and an empty line.
TEST_F(KtlImport, RecordsAreReadAtTheirPositions) {
    auto window = OpenWindow();
    struct Case {
        std::string line;
        int result;
        double amount;
        int32_t booked;
        std::string reference;
    };
    // "12345" cents read as 123.45, and the year 99 of "991231" as 2099, not 1999.
    const Case cases[] = {
        {PaymentRecord("1234", "A", "12345"), 0, 123.45, Day(2024, 2, 20), "00000000000000001234"},
        {PaymentRecord("1999", "A", "1", "991231"), 0, 0.01, Day(2099, 12, 31), "00000000000000001999"},
        {PaymentRecord("1000", "A", "1"), 0, 0.01, Day(2024, 2, 20), "00000000000000001000"},
        {PaymentRecord("2501", "A", "1"), 1, 0.01, Day(2024, 2, 20), "00000000000000002501"},
        {PaymentRecord("999", "A", "1"), 1, 0.01, Day(2024, 2, 20), "00000000000000000999"},
        // Beyond 32 bits the low digits alone would fall within the range.
        {PaymentRecord("10000000000000001234", "A", "1"), 1, 0.01, Day(2024, 2, 20), "10000000000000001234"},
        {"5" + std::string(89, '0'), 1, 0, 0, ""},
        {"9" + std::string(89, '0'), 1, 0, 0, ""},
        {"", 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LaskmaksRecord payment{};
        EXPECT_EQ(window->ParseKtlLine(c.line, 1, payment), c.result);
        // Other record types have no fields to compare. A payment outside the range does: it
        // returns 1, yet its amount, date and reference are filled in and checked below.
        if (c.line.empty() || c.line[0] != '3') continue;
        // The unary plus hands the check a copy of the value instead of a reference to the
        // record's field.
        EXPECT_NEAR(+payment.Maksettu, c.amount, 1e-9);
        EXPECT_EQ(+payment.Kirjauspaiva, c.booked);
        EXPECT_EQ(UnpackText(payment.Pankkiviite, sizeof payment.Pankkiviite), c.reference);
        // The account is no part of the parsed fields: it is the index given to ParseKtlLine.
        EXPECT_EQ(+payment.Pankkitili, 1);
    }
    // The cases above share one payment date, so this line uses 5 January against a booking date
    // of 20 February to show that the two fields are not mixed up.
    LaskmaksRecord dated{};
    ASSERT_EQ(window->ParseKtlLine(PaymentRecord("1234", "A", "1", "240220", "240105"), 0, dated), 0);
    EXPECT_EQ(+dated.Maksupaiva, Day(2024, 1, 5));
    // A line cut short or a date that is no date is an error of the file, never a field read past its end.
    LaskmaksRecord payment{};
    // 80 characters end inside the amount, after three of its ten digits.
    EXPECT_THROW(window->ParseKtlLine(PaymentRecord("1234", "A", "1").substr(0, 80), 0, payment),
                 std::exception);
    // Month 13 and day 40. The next line has a letter among the digits of the amount.
    EXPECT_THROW(window->ParseKtlLine(PaymentRecord("1234", "A", "1", "241340"), 0, payment), std::exception);
    EXPECT_THROW(window->ParseKtlLine(PaymentRecord("1234", "A", "12x4"), 0, payment), std::exception);
}

TEST_F(KtlImport, TwoAccountsFillTheBatchAndASecondReadingIsRefused) {
    Invoice(31, 100.00, "0001231");
    Invoice(32, 80.00, "0001232");
    Invoice(33, 10.00, "0001233");
    Invoice(34, 50.00, "0001234");
    Invoice(35, 40.00, "0001235");
    WriteFixtures();
    auto window = OpenWindow();

    // The partial payment: not cash discount (question 16), the rest left open (question 17).
    company_.Messages().Answer(ui::Button::No);
    company_.Messages().Answer(ui::Button::Yes);
    window->ReadKtlFiles({true, true, true, false});
    EXPECT_EQ(window->PaymentForm(), nullptr);

    const std::vector<std::string> messages = company_.MessageTexts();
    // Two questions for 1232, then the unknown reference 1299, the corrections, the markka payment
    // and the third account without a folder. Nothing is said of 2501, which is outside the range.
    ASSERT_EQ(messages.size(), 6u) << ::testing::PrintToString(messages);
    EXPECT_NE(messages[2].find("Pankkiviitettä ei löydy !!!\n00000000000000001299\nMÖTTÖNEN"),
              std::string::npos)
        << messages[2];
    EXPECT_NE(messages[2].find("12,34 EUR"), std::string::npos) << messages[2];
    // The correction stands before 1299 in the file but is reported after it: corrections are
    // gathered and named once the file's payments are through.
    EXPECT_NE(messages[3].find("oikaisutapahtumia"), std::string::npos);
    EXPECT_NE(messages[3].find("00000000000000001233"), std::string::npos);
    EXPECT_NE(messages[4].find("Suoritus ei ole reskontravaluutassa !!!\n00000000000000001234\nMARKKA"),
              std::string::npos)
        << messages[4];
    EXPECT_NE(messages[4].find(" FIM"), std::string::npos);
    EXPECT_NE(messages[5].find("Pankki 3"), std::string::npos) << messages[5];

    struct Expected {
        int32_t invoice;
        double paid, receivable, open;
        int account;
    };
    // The receivable is stored with its sign turned, so 25.00 paid on 80.00 gives -25.00 and
    // leaves 55.00 open. The last column is the account index, 0 for the first file and 1 for the
    // second.
    const Expected expected[] = {
        {7031, 100.00, -100.00, 0.00, 0}, {7032, 25.00, -25.00, 55.00, 0}, {7035, 40.00, -40.00, 0.00, 1}};
    const std::vector<LaskmaksRecord> rows = PendingRows();
    ASSERT_EQ(rows.size(), 3u);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.invoice);
        // The rows are looked up by invoice, so the test does not depend on their order in the
        // table. A pointer still null means the payment was not entered.
        const LaskmaksRecord* row = nullptr;
        for (const LaskmaksRecord& r : rows)
            if (r.Laskuno == e.invoice) row = &r;
        ASSERT_NE(row, nullptr);
        EXPECT_NEAR(+row->Maksettu, e.paid, 1e-9);
        EXPECT_NEAR(+row->Myyntisaatava, e.receivable, 1e-9);
        EXPECT_NEAR(+row->Avoimena, e.open, 1e-9);
        EXPECT_EQ(+row->Pankkitili, e.account);
        EXPECT_EQ(+row->Kirjauspaiva, Day(2024, 2, 20));
        EXPECT_EQ(+row->Maksupaiva, Day(2024, 2, 19));
        EXPECT_NE(+row->Tosite, 0);
    }
    // 100.00 + 25.00 + 40.00; the refused payments are not in the total.
    EXPECT_NEAR(window->ViewYhteensa->AsFloat(), 165.00, 1e-9);

    // Read again while the batch is pending: every payment already read is skipped, and counted per file.
    company_.Messages().Reset();
    window->ReadKtlFiles({true, true, false, false});
    std::vector<std::string> counted;
    for (const std::string& text : company_.MessageTexts()) {
        // A payment read before must be recognised before its invoice is checked, or the user
        // would get this message about an invoice that already has an entry.
        EXPECT_NE(text, "Laskulla on jo vienti !!!");
        // Messages of other kinds may come again on a second reading, so the count messages are
        // picked out by their text.
        if (text.find("oli jo luettu") != std::string::npos) counted.push_back(text);
    }
    // The first file counts 1231 and 1232, the second 1235. Payments refused the first time were
    // not entered and are not counted.
    EXPECT_EQ(counted, (std::vector<std::string>{
                           "KTL-tiedoston " + dir_.File("tili1") +
                               "/ktl1.txt maksuista 2 oli jo luettu aiemmin, niitä ei kirjattu uudelleen",
                           "KTL-tiedoston " + dir_.File("tili2") +
                               "/ktl2.txt maksuista 1 oli jo luettu aiemmin, niitä ei kirjattu uudelleen"}));
    EXPECT_EQ(PendingRows().size(), 3u);
}

TEST_F(KtlImport, AMissingFileIsReportedAndTheNextAccountIsRead) {
    Invoice(35, 40.00, "0001235");
    WriteFixtures();
    std::filesystem::remove(dir_.File("tili1/ktl1.txt"));
    auto window = OpenWindow();
    window->ReadKtlFiles({true, true, false, false});
    // Further messages may follow, as the second file holds a markka payment; what matters is that
    // the missing file is named first.
    ASSERT_GE(company_.MessageTexts().size(), 1u);
    EXPECT_EQ(company_.MessageTexts()[0], "KTL-tiedostoa ei löydy !!!\n" + dir_.File("tili1") + "/ktl1.txt");
    // Invoice 7035 comes from the second account, so the missing file did not end the run.
    ASSERT_EQ(PendingRows().size(), 1u);
    EXPECT_EQ(+PendingRows()[0].Laskuno, 7035);
}

TEST_F(KtlImport, AnAccountWithoutAFolderIsNamedAndTheAccountsAfterItAreRead) {
    Invoice(31, 100.00, "0001231");
    Invoice(35, 40.00, "0001235");
    std::filesystem::create_directory(dir_.File("tili1"));
    std::filesystem::create_directory(dir_.File("tili3"));
    WriteFile(dir_.File("tili1/ktl1.txt"), {BatchRecord('1'), PaymentRecord("1231", "VIRTANEN", "10000")});
    WriteFile(dir_.File("tili3/ktl3.txt"), {BatchRecord('1'), PaymentRecord("1235", "NIEMI", "4000")});
    // The second of three ticked accounts has a folder of spaces only.
    BankAccounts[1].MaterialDir = "   ";
    BankAccounts[2].MaterialDir = dir_.File("tili3");
    auto window = OpenWindow();
    window->ReadKtlFiles({true, true, true, false});
    // Comparing the whole list shows that the missing folder gives one message and the other two
    // accounts none.
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Pankkiaineiston hakemisto puuttuu tililtä " +
                                                                BankAccountText(1) + " !!!"});
    EXPECT_NE(BankAccountText(1).find("Pankki 2"), std::string::npos) << BankAccountText(1);
    std::map<int32_t, int> accountOf;
    for (const LaskmaksRecord& row : PendingRows()) accountOf[+row.Laskuno] = row.Pankkitili;
    // Pankkitili is the account's place in the settings, not a count of the files read: the third
    // account gives 2 although the second was skipped.
    EXPECT_EQ(accountOf, (std::map<int32_t, int>{{7031, 0}, {7035, 2}}));
}

TEST_F(KtlImport, TheAccountChoiceOffersAccountsWithAFile) {
    BankAccounts[1].ReferencePaymentFile.clear();
    TUIP3KtllukuVal dialog(nullptr);
    // What counts is the file name. The third account is ticked although its folder is empty, the
    // second loses its tick with its file name, and the emptied fourth cannot be chosen at all.
    const std::array<bool, 4> expected{true, false, true, false};
    EXPECT_EQ(dialog.Ticked(), expected);
    EXPECT_EQ(dialog.CBTili1->text().toStdString(), BankAccountText(0));
    EXPECT_FALSE(dialog.CBTili4->isEnabled());
}

}  // namespace ktlimporttest

namespace ktlimporttest {

// A file read again after its payments were posted, or whose pending payment was
// deleted: the bank's archive id decides what is entered again.
TEST_F(KtlImport, AFileReadAgainEntersOnlyPaymentsThatAreNeitherPendingNorPosted) {
    // Follows one file through four readings: new, after posting, with a second payment added, and
    // after that pending payment was deleted. An archive id that is pending or posted is skipped,
    // and one in neither place is entered.
    Invoice(31, 100.00, "0001231");
    Invoice(32, 80.00, "0001232");
    std::filesystem::create_directory(dir_.File("tili1"));
    WriteFile(dir_.File("tili1/ktl1.txt"), {BatchRecord('1'), PaymentRecord("1231", "VIRTANEN", "2500"),
                                            PaymentRecord("1232", "LAINE", "8000")});
    const std::string alreadyRead =
        "KTL-tiedoston " + dir_.File("tili1") +
        "/ktl1.txt maksuista 1 oli jo luettu aiemmin, niitä ei kirjattu uudelleen";
    auto window = OpenWindow();
    // 25.00 of 100.00: not cash discount (question 16), the rest left open (question 17).
    company_.Messages().Answer(ui::Button::No);
    company_.Messages().Answer(ui::Button::Yes);
    window->ReadKtlFiles({true, false, false, false});
    ASSERT_EQ(PendingRows().size(), 2u);
    // Posting moves both payments out of the pending batch, so the next reading can recognise them
    // only among the posted ones.
    ASSERT_EQ(window->PostPayments(), 0);
    ASSERT_TRUE(PendingRows().empty());

    // The partly paid invoice is still open for 75.00: the same payment again would match it.
    company_.Messages().Reset();
    window->ReadKtlFiles({true, false, false, false});
    EXPECT_TRUE(PendingRows().empty());
    const std::vector<std::string> messages = company_.MessageTexts();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "KTL-tiedoston " + dir_.File("tili1") +
                            "/ktl1.txt maksuista 2 oli jo luettu aiemmin, niitä ei kirjattu uudelleen"),
              messages.end())
        << ::testing::PrintToString(messages);
    std::map<int32_t, double> posted;
    // The amounts are summed by invoice, so a payment booked twice would show as 50.00 for 7031
    // instead of 25.00.
    for (const PostedRow& row : Posted()) posted[row.Laskuno] += row.Maksettu;
    EXPECT_EQ(posted, (std::map<int32_t, double>{{7031, 25.00}, {7032, 80.00}}));
    const std::vector<MyynkeytRec> open = Rows("MYYNSAAT");
    // Invoice 7032 is settled and gone from the open receivables; 7031 is left with 100.00 -
    // 25.00.
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NEAR(+open[0].Laskusumma, 75.00, 1e-9);

    // A second payment of the same invoice, with an archive id of its own, is entered.
    WriteFile(dir_.File("tili1/ktl1.txt"),
              {BatchRecord('1'), PaymentRecord("1231", "VIRTANEN", "2500"),
               PaymentRecord("1231", "VIRTANEN", "7500", "240301", "240229", '0', "240301ARK0000099")});
    company_.Messages().Reset();
    window->ReadKtlFiles({true, false, false, false});
    // One payment is skipped, the 25.00 already posted. The 75.00 equals the open sum, so it
    // raises no question about a partial payment.
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{alreadyRead});
    ASSERT_EQ(PendingRows().size(), 1u);
    EXPECT_NEAR(+PendingRows()[0].Maksettu, 75.00, 1e-9);

    // Deleted while pending, the payment was never booked: the file brings it back.
    window->TableForm->First();
    company_.Messages().Answer(ui::Button::Yes);
    window->MenuMPoistaClick(nullptr);
    ASSERT_TRUE(PendingRows().empty());
    company_.Messages().Reset();
    window->ReadKtlFiles({true, false, false, false});
    // The count is still one: the posted 25.00 is skipped, while the deleted 75.00 no longer
    // counts as read.
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{alreadyRead});
    ASSERT_EQ(PendingRows().size(), 1u);
    EXPECT_NEAR(+PendingRows()[0].Maksettu, 75.00, 1e-9);
}

// Files come with LF, CR LF or CR alone; a file without a reference payment says so.
TEST_F(KtlImport, EveryLineEndIsReadAndAFileWithoutPaymentsSaysSo) {
    auto window = OpenWindow();
    std::filesystem::create_directories(dir_.File("tili1"));
    int32_t list = 31;
    // Each round uses two new invoices, 7031 and 7032, then 7033 and 7034, then 7035 and 7036,
    // because the batch is not posted between rounds and earlier payments would be skipped as
    // already read. The last record has no line end after it and must still be read.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        const std::string first = std::to_string(1200 + list), second = std::to_string(1201 + list);
        Invoice(list, 100.00, "000" + first);
        Invoice(list + 1, 80.00, "000" + second);
        {
            // The inner block closes the stream, so the whole file is on disk before the window
            // reads it.
            std::ofstream out(dir_.File("tili1/ktl1.txt"), std::ios::binary | std::ios::trunc);
            out << BatchRecord('1') << end << PaymentRecord(first, "VIRTANEN", "10000") << end
                << PaymentRecord(second, "LAINE", "8000");
        }
        company_.Messages().Reset();
        window->ReadKtlFiles({true, false, false, false});
        EXPECT_TRUE(company_.MessageTexts().empty()) << ::testing::PrintToString(company_.MessageTexts());
        std::map<int32_t, double> paid;
        // Rows of earlier rounds are still pending and are left out by their lower invoice
        // numbers. The braces make a copy of the key, since the map takes it by reference.
        for (const LaskmaksRecord& row : PendingRows())
            if (row.Laskuno >= 7000 + list) paid[int32_t{row.Laskuno}] += row.Maksettu;
        EXPECT_EQ(paid, (std::map<int32_t, double>{{7000 + list, 100.00}, {7001 + list, 80.00}}));
        list += 2;
    }
    // An empty file and one with just a batch record and an end record must give the same message.
    for (const std::string& content : {std::string(), BatchRecord('1') + "\r" + "9" + std::string(89, '0')}) {
        // The unnamed stream is closed at the end of this statement, before the reading starts.
        std::ofstream(dir_.File("tili1/ktl1.txt"), std::ios::binary | std::ios::trunc) << content;
        company_.Messages().Reset();
        window->ReadKtlFiles({true, false, false, false});
        EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"KTL-tiedostossa " + dir_.File("tili1") +
                                                                    "/ktl1.txt ei ole yhtään viitemaksua"});
    }
}

}  // namespace ktlimporttest
