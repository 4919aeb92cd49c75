// The sales-document form on a new company: a saved order, a small test driver
// that plays the dispatcher's part (open the rows, build, prepare, store the page
// count, build again, export a PDF), and the invoice build that an entry would
// run. The settings a test changes are put back when it ends.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "data/TO4Alvkoodi.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/report/ReportTypes.h"
#include "platform/ui/TestApplication.h"
#include "printing/TUIQ3Myyntulo.h"
#include "sales/BC1Myyntila.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"

namespace printingtest {

inline constexpr double kPointsPerMm = 72.0 / 25.4;
inline constexpr int32_t kBillToId = 7001;
inline constexpr int32_t kDeliveryToId = 7002;
inline constexpr int16_t kZeroVatCode = 9;
inline constexpr const char* kZeroVatText = "Veroton myynti AVL 73";

// Builds the document on the form as an invoice entry would (layout 0).
// BuildPagedInvoice keeps the designed footer, so each row takes a page of its own.
using Build = std::function<void(TUIQ3Myyntulo&)>;

inline void BuildInvoice(TUIQ3Myyntulo& form) {
    form.BeginDocument(TUIQ3Myyntulo::kInvoice, 2, false);
    // The totals layouts size the footer; these documents carry none, so rows share a page.
    form.BandFooter->SetHeight(20);
    form.LayoutHeaderCompany(false, 0);
    form.Label("HOtLomake").SetFont(form.HeadingFont);
    form.PlaceItem("HOtLomake", 12, 95.25, 0);
    form.LayoutLeftParty(true, 0, 5.5);
    form.LayoutRightParty(true, 95.25, 5.5);
    const double h = form.LineHeight;
    form.Label("HTKeTilausnumero").SetCaption(form.Order->Tilausnumero);
    form.Label("HTKeTilausmerkki").SetCaption(form.Order->Tilausmerkki);
    form.PlaceItem("HOtTilausnumero", 38, 0, 21 * h);
    form.PlaceItem("HTKeTilausnumero", 39, 40, 21 * h);
    form.PlaceItem("HOtTilausmerkki", 40, 0, 22 * h);
    form.PlaceItem("HTKeTilausmerkki", 41, 40, 22 * h);
    double x = form.RowBlockLeft;
    const double cw = form.LayoutRowColumns(0, x, 141.8 - 10);
    form.LayoutPriceColumns(0, cw, x, 141.8 - 10);
}

inline void BuildPagedInvoice(TUIQ3Myyntulo& form) {
    BuildInvoice(form);
    form.BandFooter->SetHeight(112.7);
}

// The dispatcher's part. Returns the error text shown, empty when the file was written.
inline std::string RunDocument(TUIQ3Myyntulo& form, BC1Myyntila& order, const Build& build,
                               const std::string& path) {
    try {
        form.OpenRows(&order);
        build(form);
        form.PageCount = form.Tuloste.Prepare();
        build(form);
        form.Tuloste.ExportToPdf(path);
        return "";
    } catch (const vcl::Exception& e) {
        ShowError(0, e.Message());
        return e.Message();
    }
}

class MyyntuloTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        saved_ = std::make_unique<Saved>();
        DocumentDir = documents_.Path();
        for (auto& layout : PrintLayouts) layout = PrintLayoutSetting{};
        ProductNumberLength = ProductNameLength = 24;
        LogoWidth = LogoHeight = 0;
        CompanyInvoicingName = "Testiyhtiö Oy";
        CompanyStreetAddress = "Tehtaankatu 1";
        CompanyPostalAddress = "00100 HELSINKI";
        CompanyPhone = "09 123 4567";
        for (int i = 0; i < 6; ++i) DocFontStyles[i] = 0;
        const int16_t sizes[] = {14, 12, 10, 8, 8, 10};
        for (int i = 0; i < 6; ++i) DocFontSizes[i] = sizes[i];
        VatRateTable[1] = {24, 0};
        company_.Exec(
            "INSERT INTO ALVKOODI (ALVKOODIID, ALVTUNNUS, ALVKUVAUS, ALVTEXT, ALVPROS, ALVSISPROS, TILA) "
            "VALUES (9901, 9, 'Veroton', '" +
            std::string(kZeroVatText) + "', 0, 0, 0)");
    }
    void TearDown() override { saved_.reset(); }

    // A product row (24 % unless the VAT code is given).
    static BC1Myynrivi* ProductRow(const std::string& number, const std::string& name, double quantity,
                                   double price, int16_t vatCode = 1) {
        auto* row = new BC1Myynrivi(true);
        row->Ryhma = "A1";
        row->Tuotenumero = number;
        row->Tuotenimi = name;
        row->Yksikko = "kpl";
        row->Maara = quantity;
        row->Hinta = price;
        row->Alvkoodi = vatCode;
        row->Maksalvpros = vatCode == kZeroVatCode ? 0 : 240;
        row->Sisalvpros = 0;
        row->CalcRowTotals();
        return row;
    }
    static BC1Myynrivi* CommentRow(const std::string& text) {
        auto* row = new BC1Myynrivi(true);
        row->RowKind = 1;
        row->CommentText = text;
        return row;
    }

    // Saves the order's rows under a list number of its own.
    void SaveOrder(BC1Myyntila& order, int32_t list) {
        order.Laskunimi = "Asiakas Oy";
        order.Laskukatuos = "Asiakastie 5";
        order.Laskupostios = "33100 TAMPERE";
        order.Toimnimi = "Varasto Ab";
        order.Toimkatuos = "Satamatie 2";
        order.Toimpostios = "20100 TURKU";
        order.Tilausnumero = "T-4711";
        order.Tilausmerkki = "Kevät";
        order.PhaseRecord.Lista = list;
        order.Myyntilista = list;
        order.BillingCustomer = std::make_unique<DO3Asiakas>();
        order.BillingCustomer->RecordId = kBillToId;
        order.DeliveryCustomer = std::make_unique<DO3Asiakas>();
        order.DeliveryCustomer->RecordId = kDeliveryToId;
        ASSERT_EQ(order.SaveRows(10, 10, &company_.LegacyModule()), 0);
    }

    std::string PdfPath(const std::string& name) const { return documents_.File(name); }
    std::vector<std::string> Messages() const { return company_.MessageTexts(); }

    // The settings the tests change, put back afterwards.
    struct Saved {
        std::array<PrintLayoutSetting, kPrintLayoutCount> layouts;
        int16_t numberLength = ProductNumberLength, nameLength = ProductNameLength;
        int32_t logoWidth = LogoWidth, logoHeight = LogoHeight;
        std::string documents = DocumentDir, name = CompanyInvoicingName, street = CompanyStreetAddress,
                    postal = CompanyPostalAddress, phone = CompanyPhone;
        std::array<int16_t, kDocFontCount> sizes{}, styles{};
        VatRate rate = VatRateTable[1];
        BankAccountSetting bank = BankAccounts[0];
        Saved() {
            for (int i = 0; i < kPrintLayoutCount; ++i) layouts[size_t(i)] = PrintLayouts[i];
            for (int i = 0; i < kDocFontCount; ++i)
                sizes[size_t(i)] = DocFontSizes[i], styles[size_t(i)] = DocFontStyles[i];
        }
        ~Saved() {
            for (int i = 0; i < kPrintLayoutCount; ++i) PrintLayouts[i] = layouts[size_t(i)];
            for (int i = 0; i < kDocFontCount; ++i)
                DocFontSizes[i] = sizes[size_t(i)], DocFontStyles[i] = styles[size_t(i)];
            ProductNumberLength = numberLength;
            ProductNameLength = nameLength;
            LogoWidth = logoWidth;
            LogoHeight = logoHeight;
            DocumentDir = documents;
            CompanyInvoicingName = name;
            CompanyStreetAddress = street;
            CompanyPostalAddress = postal;
            CompanyPhone = phone;
            VatRateTable[1] = rate;
            BankAccounts[0] = bank;
        }
    };

    testsupport::NewCompany company_;
    testsupport::TempDir documents_{"quorv-documents"};
    std::unique_ptr<Saved> saved_;
};

// The words of the PDF, and helpers over them.
using report_test::Word;
inline const Word* FindWord(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.Text == text) return &w;
    return nullptr;
}

}  // namespace printingtest
