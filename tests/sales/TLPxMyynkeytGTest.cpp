// The invoice list's total converts markka rows to euros once, its days
// column counts from today, and the hidden repair commands of every phase
// list run only for a user of the highest rights level.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/TPrintChoiceDialog.h"
#include "paradox/CDAO1Myyntila.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TestApplication.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "sales/lists/TLPxMyynkeytG.h"
#include "sales/lists/TLPxPhaseWindows.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"

namespace {

// The subclass adds the grid's columns itself, in its constructor, because the test reads Eropaiva
// and Laskusumma through them. LayoutChanged comes after the last AddColumn.
class InvoiceListForTest : public TLPxMyynkeytG {
  public:
    InvoiceListForTest(ui::TForm* owner, TKVL1Database* module) : TLPxMyynkeytG(owner, 20, module, "") {
        GridForm->AddColumn("Lasku", "Lasku", 70);
        GridForm->AddColumn("Eropaiva", "+/-", 40);
        GridForm->AddColumn("Laskusumma", "Summa", 80);
        GridForm->LayoutChanged();
    }
};

// Index and Lasku both become 1000 + list, so different list numbers give different invoices. The
// record starts zeroed and strncpy stops one byte short, so Laskunimi stays terminated.
MyynkeytRec Receivable(int32_t list, int32_t dueDay, double sum, int16_t flags) {
    MyynkeytRec rec{};
    rec.Index = rec.Lasku = 1000 + list;
    rec.Lista = list;
    rec.Tilapaiva = dueDay;
    rec.Laskusumma = sum;
    rec.Toiminta = flags;
    std::strncpy(rec.Laskunimi, "Asiakas Oy", sizeof rec.Laskunimi - 1);
    return rec;
}

// The record is taken by value because AppendPhaseRow wants a pointer to a modifiable one. The
// tests treat 0 as success.
int Store(int phase, MyynkeytRec rec) {
    return CDAO1Myyntila::AppendPhaseRow(phase, &rec);
}

class InvoiceLists : public ::testing::Test {
  protected:
    void SetUp() override { ui_test::EnsureApplication(); }
    testsupport::NewCompany company_;
};

TEST_F(InvoiceLists, TheTotalConvertsMarkkaRowsOnceAndDaysCountFromToday) {
    const int32_t today = int32_t(vcl::Date());
    // Row 1 lacks flag 0x100 and so counts as markka: 594.57 / 5.94573 rounds to 100.00. Row 2 has
    // the flag and keeps 20.005. The total 120.005 is expected as 120.01.
    ASSERT_EQ(Store(200, Receivable(1, today - 1, 594.57, 0)), 0);
    ASSERT_EQ(Store(200, Receivable(2, today, 20.005, 0x100)), 0);
    std::unique_ptr<InvoiceListForTest> list(ui::CreateForm<InvoiceListForTest>(nullptr, nullptr));
    list->show();
    QApplication::processEvents();
    // The second pass catches a repeated conversion, which would shrink row 1 from 100.00 to about
    // 16.82.
    for (int pass = 0; pass < 2; ++pass) EXPECT_NEAR(list->UpdateTotals(), 120.01, 1e-9) << pass;
    struct Case {
        int32_t list;
        int days;
        double sum;
        int16_t flags;
    };
    for (const Case c : {Case{1, -1, 100.00, 0x100}, Case{2, 0, 20.005, 0x100}}) {
        ASSERT_TRUE(list->LocateValue("Lista", vcl::Variant(c.list)));
        EXPECT_EQ(list->TableForm->FieldByName("Eropaiva")->AsInteger(), c.days) << c.list;
        MyynkeytRec rec{};
        // The record read back must hold the euro sum and flag 0x100 for both rows, since that
        // flag is what keeps the next pass from converting row 1 again.
        ASSERT_TRUE(list->ReadCurrent(rec, false));
        EXPECT_NEAR(+rec.Laskusumma, c.sum, 1e-9) << c.list;
        // Unary plus gives the macro a copy promoted to int, so it binds no reference to the
        // record's own field.
        EXPECT_EQ(+rec.Toiminta, c.flags) << c.list;
    }
}

// The receivables' columns: the invoice sum is the sixth.
class PrintedInvoiceList : public TLPxMyynkeytG {
  public:
    PrintedInvoiceList(ui::TForm* owner, TKVL1Database* module) : TLPxMyynkeytG(owner, 20, module, "") {
        // The print test later looks up the PDF under this same caption.
        SetCaption("Myyntisaatavat");
        GridForm->AddColumn("Lasku", "Lasku", 70);
        GridForm->AddColumn("Laskupaiva", "Laskupäivä", 70);
        GridForm->AddColumn("Tilapaiva", "Eräpäivä", 70);
        GridForm->AddColumn("Laskuasnum", "Asiakasno", 60);
        GridForm->AddColumn("Laskunimi", "Laskunimi", 180);
        GridForm->AddColumn("Laskusumma", "Laskusumma", 90);
        GridForm->AddColumn("Eropaiva", "+/-", 40);
        GridForm->LayoutChanged();
    }
};

TEST_F(InvoiceLists, ThePrintShowsTheInvoicesWithTheTotalOfTheirSums) {
    REQUIRE_TOOL("pdftotext");
    const int32_t today = int32_t(vcl::Date());
    // The sums 120.5 + 79.25 + 0.255 make 200.005, which the print must show as 200.01. Flag 0x100
    // keeps them from being converted.
    ASSERT_EQ(Store(200, Receivable(1, today + 14, 120.5, 0x100)), 0);
    ASSERT_EQ(Store(200, Receivable(2, today + 7, 79.25, 0x100)), 0);
    ASSERT_EQ(Store(200, Receivable(3, today - 3, 0.255, 0x100)), 0);
    std::unique_ptr<PrintedInvoiceList> list(ui::CreateForm<PrintedInvoiceList>(nullptr, nullptr));
    list->show();
    QApplication::processEvents();
    testsupport::TempDir dir("invoice-print");
    auto owned = std::make_unique<report::FilePrinter>("PDF-tiedostoon", dir.Path());
    // The raw pointer is taken before ownership moves to the printer registry; PathFor and Remove
    // need it later.
    report::FilePrinter* printer = owned.get();
    const int index = report::Printers::Instance().Add(std::move(owned));
    struct Case {
        const char* header;  // empty: only the caption
        std::function<void()> print;
    };
    // The first case prints through the menu entry, the second calls PrintWithTotals with a button
    // whose Tag asks for the dialog. Both must end in the same choice dialog.
    const Case cases[] = {{"", [&] { list->MenuTTulosta->Click(); }},
                          {"Asiakas : Asiakas Oy", [&] {
                               ui::TButton button(list.get(), "Tulosta");
                               button.Tag = kPrintTagDialog;
                               list->PrintWithTotals(&button, "Asiakas : Asiakas Oy");
                           }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        ui::ScriptedDialogRunner runner;
        // The script has to be queued before print() runs, because the dialog is modal and
        // answered from inside that call. The cast to a reference throws if another form opens.
        runner.Then([index](ui::TForm& f) {
            auto& dialog = dynamic_cast<TPrintChoiceDialog&>(f);
            dialog.SetPrinterIndex(index);
            dialog.ButtonOk->Click();
        });
        c.print();
        EXPECT_EQ(runner.PendingScripts(), 0u);
        const auto pages = report_test::PdfPages(printer->PathFor("Myyntisaatavat"));
        ASSERT_EQ(pages.size(), 1u);
        const std::string& text = pages[0];
        for (const char* expected : {"Myyntisaatavat", "Laskusumma", "Yhteensä", "200.01"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        if (*c.header) {
            EXPECT_NE(text.find(c.header), std::string::npos) << text;
        }
        // Both cases print to the same path, so the file is removed to keep the second case from
        // passing on the first one's output.
        std::filesystem::remove(printer->PathFor("Myyntisaatavat"));
    }
    report::Printers::Instance().Remove(*printer);
}

TEST_F(InvoiceLists, HiddenRepairCommandsNeedTheHighestRightsLevel) {
    ASSERT_EQ(Store(100, Receivable(1, 0, 10, 0)), 0);
    std::unique_ptr<TLPxKastelty> list(ui::CreateForm<TLPxKastelty>(nullptr, nullptr));
    list->show();
    QApplication::processEvents();
    DO3Kayttaja& user = CKVL3Istunto::Current().User();
    // The user object belongs to the session, so its level is kept here and put back at the end.
    const int16_t level = user.Level;
    struct Case {
        int16_t level;
        int rowsLeft;
        const char* message;
    };
    // The refused case runs first, while the row is still there: level 1 must leave one row, level
    // 0 then deletes it and leaves none.
    for (const Case c :
         {Case{1, 1, "Ei käyttöoikeuksia."}, Case{0, 0, "Tieto ollaan poistamassa\nOletko varma ?"}}) {
        user.Level = c.level;
        company_.Messages().Reset();
        if (c.level == 0) company_.Messages().Answer(ui::Button::Yes);
        int key = Qt::Key_D;
        list->FormKeyDown(key, Qt::ControlModifier | Qt::AltModifier);
        // FormKeyDown takes the key by reference and sets it to 0 when it has handled it, which
        // must happen on refusal too.
        EXPECT_EQ(key, 0);
        EXPECT_EQ(list->RowCount(), c.rowsLeft) << c.level;
        // A single message means that the refused user is not also asked the delete question.
        ASSERT_EQ(company_.MessageTexts().size(), 1u) << c.level;
        EXPECT_EQ(company_.MessageTexts()[0], c.message);
    }
    user.Level = level;
}

}  // namespace
