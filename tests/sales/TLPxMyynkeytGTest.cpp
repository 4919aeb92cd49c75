// The invoice list's total converts markka rows to euros once, its days
// column counts from today, and the hidden repair commands of every phase
// list run only for a user of the highest rights level.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <memory>
#include <string>

#include "app/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "paradox/CDAO1Myyntila.h"
#include "platform/ui/TestApplication.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"
#include "sales/lists/TLPxMyynkeytG.h"
#include "sales/lists/TLPxPhaseWindows.h"
#include "support/NewCompany.h"

namespace {

class InvoiceListForTest : public TLPxMyynkeytG {
  public:
    InvoiceListForTest(ui::TForm* owner, TKVL1Database* module) : TLPxMyynkeytG(owner, 20, module, "") {
        GridForm->AddColumn("Lasku", "Lasku", 70);
        GridForm->AddColumn("Eropaiva", "+/-", 40);
        GridForm->AddColumn("Laskusumma", "Summa", 80);
        GridForm->LayoutChanged();
    }
};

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
    ASSERT_EQ(Store(200, Receivable(1, today - 1, 594.57, 0)), 0);
    ASSERT_EQ(Store(200, Receivable(2, today, 20.005, 0x100)), 0);
    std::unique_ptr<InvoiceListForTest> list(ui::CreateForm<InvoiceListForTest>(nullptr, nullptr));
    list->show();
    QApplication::processEvents();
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
        ASSERT_TRUE(list->ReadCurrent(rec, false));
        EXPECT_NEAR(rec.Laskusumma, c.sum, 1e-9) << c.list;
        EXPECT_EQ(rec.Toiminta, c.flags) << c.list;
    }
}

TEST_F(InvoiceLists, HiddenRepairCommandsNeedTheHighestRightsLevel) {
    ASSERT_EQ(Store(100, Receivable(1, 0, 10, 0)), 0);
    std::unique_ptr<TLPxKastelty> list(ui::CreateForm<TLPxKastelty>(nullptr, nullptr));
    list->show();
    QApplication::processEvents();
    DO3Kayttaja& user = CKVL3Istunto::Current().User();
    const int16_t level = user.Level;
    struct Case {
        int16_t level;
        int rowsLeft;
        const char* message;
    };
    for (const Case c :
         {Case{1, 1, "Ei käyttöoikeuksia."}, Case{0, 0, "Tieto ollaan poistamassa\nOletko varma ?"}}) {
        user.Level = c.level;
        company_.Messages().Reset();
        if (c.level == 0) company_.Messages().Answer(ui::Button::Yes);
        int key = Qt::Key_D;
        list->FormKeyDown(key, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(key, 0);
        EXPECT_EQ(list->RowCount(), c.rowsLeft) << c.level;
        ASSERT_EQ(company_.MessageTexts().size(), 1u) << c.level;
        EXPECT_EQ(company_.MessageTexts()[0], c.message);
    }
    user.Level = level;
}

}  // namespace
