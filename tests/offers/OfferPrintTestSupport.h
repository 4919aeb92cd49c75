// The offer printout on a new company: a stored offer loaded as the editor and
// the lists load it (locked, totals recomputed), the output run into a document
// directory of the test, and the settings a test changes put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "data/DO3Alvkoodi.h"
#include "data/DO3Sidoshenk.h"
#include "data/TDB3Tarjous.h"
#include "offers/CBUS3Tarjous.h"
#include "offers/CUIQ3Tarjoustulo.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTestSupport.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"

namespace offerprint {

// These ids are repeated by hand in the VAT rows that SetUp inserts, and StoreOffer picks the
// percentage by them. A new rate has to be added in all three places.
inline constexpr int32_t kVat24Id = 9924;
inline constexpr int32_t kVat14Id = 9914;
inline constexpr int32_t kVatFreeId = 9900;
inline constexpr const char* kVatFreeText = "Veroton myynti";

// One row for StoreOffer, made with Product or Comment. When comment is filled in, the other
// fields are not used.
struct OfferRow {
    std::string number, name;
    double quantity = 0, price = 0;
    int32_t vat = kVat24Id;
    std::string comment;  // not empty: a comment row
};

inline OfferRow Product(const std::string& number, const std::string& name, double quantity, double price,
                        int32_t vat = kVat24Id) {
    OfferRow row;
    row.number = number;
    row.name = name;
    row.quantity = quantity;
    row.price = price;
    row.vat = vat;
    return row;
}

inline OfferRow Comment(const std::string& text) {
    OfferRow row;
    row.comment = text;
    return row;
}

inline BankAccountSetting Bank(const std::string& name, const std::string& account, const std::string& bic,
                               const std::string& iban) {
    BankAccountSetting bank;
    bank.BankName = name;
    bank.AccountNumber = account;
    bank.Bic = bic;
    bank.Iban = iban;
    return bank;
}

// Settings the printout reads, put back when the test ends.
struct SavedPrintSettings {
    // The members take their copies when the object is made, and the destructor writes them back.
    // A setting added here needs a line in the destructor as well, or a test's value leaks into
    // the next test.
    std::array<PrintLayoutSetting, kPrintLayoutCount> layouts{};
    std::array<BankAccountSetting, kBankAccountCount> banks{};
    std::string documents = DocumentDir, offerPrinter = OfferPrinter, electronic = ElectronicPrinter,
                invoicingName = CompanyInvoicingName, name = CompanyName, street = CompanyStreetAddress,
                postal = CompanyPostalAddress, phone = CompanyPhone, fax = CompanyTelefax,
                email = CompanyEmail, home = CompanyHomePage, businessId = CompanyBusinessId,
                vatNumber = CompanyVatNumber, domicile = CompanyDomicile;
    int16_t format = ElectronicFileFormat, numberLength = ProductNumberLength, nameLength = ProductNameLength;
    int32_t logoWidth = LogoWidth, logoHeight = LogoHeight;
    SavedPrintSettings() {
        // The layouts and bank accounts are plain global arrays, so they are copied element by
        // element into the std::array members.
        for (int i = 0; i < kPrintLayoutCount; ++i) layouts[size_t(i)] = PrintLayouts[i];
        for (int i = 0; i < kBankAccountCount; ++i) banks[size_t(i)] = BankAccounts[i];
    }
    ~SavedPrintSettings() {
        for (int i = 0; i < kPrintLayoutCount; ++i) PrintLayouts[i] = layouts[size_t(i)];
        for (int i = 0; i < kBankAccountCount; ++i) BankAccounts[i] = banks[size_t(i)];
        DocumentDir = documents;
        OfferPrinter = offerPrinter;
        ElectronicPrinter = electronic;
        CompanyInvoicingName = invoicingName;
        CompanyName = name;
        CompanyStreetAddress = street;
        CompanyPostalAddress = postal;
        CompanyPhone = phone;
        CompanyTelefax = fax;
        CompanyEmail = email;
        CompanyHomePage = home;
        CompanyBusinessId = businessId;
        CompanyVatNumber = vatNumber;
        CompanyDomicile = domicile;
        ElectronicFileFormat = format;
        ProductNumberLength = numberLength;
        ProductNameLength = nameLength;
        LogoWidth = logoWidth;
        LogoHeight = logoHeight;
    }
};

// Common ground for the offer output tests. SetUp puts every setting the output reads into a known
// state, StoreOffer saves an offer and loads it back held for editing, and Output runs the real
// output and returns the message shown. The tests then look at the files in documents_ or at a
// printer's jobs.
class OfferPrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DocumentDir = documents_.Path();
        // With both printer names empty, output goes to a printer only when the test names one.
        OfferPrinter.clear();
        ElectronicPrinter.clear();
        ElectronicFileFormat = 0;
        ProductNumberLength = ProductNameLength = 24;
        LogoWidth = LogoHeight = 0;
        for (auto& layout : PrintLayouts) layout = PrintLayoutSetting{};
        // Has to follow the loop above, which resets every layout, this one included.
        PrintLayouts[plOffer].Copies = 1;
        for (auto& bank : BankAccounts) bank = BankAccountSetting{};
        CompanyInvoicingName = "Testiyhtiö Oy";
        CompanyName = "Testiyhtiö Oy Helsinki";
        CompanyStreetAddress = "Tehtaankatu 1";
        CompanyPostalAddress = "00100 HELSINKI";
        CompanyPhone = "09 123 4567";
        CompanyTelefax = "09 123 4568";
        CompanyEmail = "myynti@testiyhtio.fi";
        CompanyHomePage.clear();
        CompanyBusinessId = "1234567-8";
        CompanyVatNumber = "FI12345678";
        CompanyDomicile = "Helsinki";
        // The table holds the percentage in hundredths, 2400 for 24 %, while ALVPROS in a loaded
        // object is 24, as StoreOffer sets it.
        const char* codes[] = {"(9924, 91, '24 %', '', 2400, 0, 0)", "(9914, 92, '14 %', '', 1400, 0, 0)",
                               "(9900, 93, 'Veroton', 'Veroton myynti', 0, 0, 0)"};
        for (const char* code : codes)
            company_.Exec(
                std::string(
                    "INSERT INTO ALVKOODI (ALVKOODIID, ALVTUNNUS, ALVKUVAUS, ALVTEXT, ALVPROS, ALVSISPROS, "
                    "TILA) VALUES ") +
                code);
        table_ = std::make_unique<TDB3Tarjous>(&company_.Database(), 1);
        business_ = std::make_unique<CBUS3Tarjous>(table_.get());
    }
    void TearDown() override {
        // The offer may still be held, so it is released while the table and database exist. After
        // that business_ goes before table_, whose pointer it was given.
        business_->CancelEdit();
        business_.reset();
        table_.reset();
    }

    // Two products at different VAT rates with a comment row between them: 2 * 150 = 300 at 24 %
    // and 3 * 20 = 60 at 14 %. Tests rely on the products being rows 0 and 2.
    static std::vector<OfferRow> TwoRateRows() {
        return {Product("A-100", "Hyllykkö", 2, 150), Comment("Asennus sisältyy hintaan"),
                Product("B-200", "Kirja", 3, 20, kVat14Id)};
    }

    // Stores a new offer and loads it back as the editor and the lists do.
    DO3Tarjous& StoreOffer(const std::vector<OfferRow>& rows, int16_t salesType = 0,
                           const std::function<void(DO3Tarjous&)>& adjust = nullptr) {
        DO3Tarjous& offer = *business_->Offer();
        // The same offer object is filled each time, so a second call in one test starts from an
        // empty offer.
        offer.Clear();
        offer.Sidosnimi->NIMI = "Virtasen Paja";
        offer.Sidosnimi->NIMI2 = "Huolto";
        offer.Sidosnimi->Osoite->LAHIOSOITE = "Kujatie 3";
        offer.Sidosnimi->Osoite->SetPostiosoite("33100 TAMPERE");
        offer.Sidosnimi->Osoite->MAA = "SWEDEN";
        offer.MYYNTYYPPI = salesType;
        offer.TOIMKULUT = 12.40;
        // Leaves exactly the rows the test asked for, in their order, with no starting row among
        // them.
        offer.Rows.clear();
        offer.CurrentIndex = 0;
        for (const OfferRow& r : rows) {
            auto row = offer.CreateRow();
            // A comment row gets only its flag and text: no product, price or VAT code, and no row
            // calculation.
            if (!r.comment.empty()) {
                row->Kommentti = true;
                row->TEKSTI = r.comment;
            } else {
                row->TUOTETUNNUS = r.number;
                row->TUOTENIMI = r.name;
                row->YKSIKKO = "kpl";
                row->MAARA = r.quantity;
                row->HINTA = r.price;
                row->Alvkoodi = CreateRecord<DO3Alvkoodi>();
                // The VAT object is put together here, not read from the table. Its id ties the
                // row to the record SetUp inserted.
                row->Alvkoodi->RecordId = r.vat;
                // Any id other than the two rates gives 0, which covers the VAT-free code.
                row->Alvkoodi->ALVPROS = r.vat == kVat24Id ? 24 : r.vat == kVat14Id ? 14 : 0;
                row->Alvkoodi->ALVTEXT = r.vat == kVatFreeId ? kVatFreeText : "";
                // Comes after quantity, price and VAT code, because the row's sums are worked out
                // from them.
                row->CalcRow();
            }
            offer.Rows.push_back(std::move(row));
        }
        offer.Text2()->MUISTIO = "Kiitämme tiedustelustanne.\r\nTarjoamme seuraavaa:";
        offer.Text3()->MUISTIO = "Tarjous on voimassa 30 päivää.";
        auto contact = CreateRecord<DO3Sidoshenk>();
        contact->NIMI = "Liisa Virtanen";
        contact->PUHELIN = "040 555 1234";
        contact->EMAIL = "liisa@paja.fi";
        contact->VERSIO = 1;
        business_->SetSidoshenk(std::move(contact));
        // Runs after all the default contents and before the totals, so a test can change anything
        // and still have it counted and saved.
        if (adjust) adjust(offer);
        offer.CalcTotals(1);
        // PrepareNew makes the offer ready as a new open one and must come before Save. These are
        // EXPECT checks because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(business_->PrepareNew(0, kTarjousTilaAvoin), 0);
        EXPECT_EQ(business_->Save(true), 0);
        Reload(offer.RecordId);
        // Asks for the offer again after the reload, so the caller works on what was read back
        // from the database.
        return *business_->Offer();
    }

    // Lets go of the offer so that the test may write its rows.
    void Exec(const std::string& sql) {
        // The offer is no longer held after this, so call Reload before running an output on it.
        business_->CancelEdit();
        company_.Exec(sql);
    }

    // Lets go of the offer held now, finds the record, takes it for editing and recomputes the
    // totals, in that order. Unsaved changes are lost. A failed ASSERT returns only from here, so
    // the calling test goes on.
    void Reload(int32_t id) {
        business_->CancelEdit();
        ASSERT_TRUE(table_->FindById(id));
        ASSERT_EQ(business_->Load(), 0);
        business_->Offer()->CalcTotals(1);
    }

    // The offer written as a file; the error shown, empty when there was none.
    std::string Output(int32_t destination) {
        // Messages pile up over the whole test, so only those added after this count belong to
        // this output.
        const size_t before = company_.MessageTexts().size();
        CUIQ3Tarjoustulo::Output(nullptr, *business_, 1, destination);
        const std::vector<std::string> messages = company_.MessageTexts();
        // If the output showed several messages, only the last is returned.
        return messages.size() > before ? messages.back() : "";
    }

    std::vector<std::string> DocumentFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(documents_.Path()))
            names.push_back(entry.path().filename().string());
        // The directory is listed in no fixed order, so the names are sorted to compare with a
        // sorted list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Uses the offer number as it stands. That fits plain numbers only: "77 88" is written as
    // Tarjous_7788.pdf, which this would not find.
    std::string FileOf(const DO3Tarjous& offer, const char* extension = ".pdf") const {
        return documents_.File("Tarjous_" + offer.TARJOUSNO + extension);
    }

    // Declared before company_, so the settings are saved before the company is created and put
    // back after it is gone.
    SavedPrintSettings saved_;
    testsupport::NewCompany company_;
    testsupport::TempDir documents_{"quorv-offer-documents"};
    std::unique_ptr<TDB3Tarjous> table_;
    std::unique_ptr<CBUS3Tarjous> business_;
};

// Runs the action on the preview window each time one shows.
class PreviewDriver {
  public:
    // Looks for a visible preview every 10 ms and hands it to the action. The ticks come only
    // while an event loop runs, which is the case while the preview is open. The action should
    // close the window, or it runs again on the next tick.
    explicit PreviewDriver(std::function<void(report::ReportPreview&)> action) : action_(std::move(action)) {
        timer_.setInterval(10);
        // The lambda keeps a pointer to this driver. That holds because the timer is a member, so
        // its ticks end when the driver is destroyed.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* preview = dynamic_cast<report::ReportPreview*>(w); preview && preview->isVisible())
                    action_(*preview);
        });
        timer_.start();
    }

  private:
    QTimer timer_;
    std::function<void(report::ReportPreview&)> action_;
};

inline bool Contains(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

}  // namespace offerprint
