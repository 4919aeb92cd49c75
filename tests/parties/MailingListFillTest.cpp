// Filling a mailing list with address labels from the customers: the
// conditions as a table of cases over one company, removed customers and
// contacts never labelled, a fill stopped half way and repeated, and the
// emptying of a list before a new fill.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CustomerWindowSupport.h"
#include "data/CDAO3Sidostarra.h"
#include "data/DO3Postlista.h"
#include "data/TDV3Sidostarra.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Slider.h"
#include "parties/CBUS3Sidostarra.h"

namespace partiestest {
namespace {

using customerwindows::AddContact;
using customerwindows::AddCustomer;
using testsupport::NewCompany;
using Addressee = std::pair<int32_t, int32_t>;
using Addressees = std::set<Addressee>;

// Fills mailing lists from five customers and compares the rows written with the expected pairs of
// party and contact id, where contact 0 is a label for the party itself. A filling test calls
// NewList first, which creates the list row and points the shared view at it. It then fills the
// list through business_ and reads the rows back with Labels or Column. Those two read through the
// same view_, so each NewList call changes what later reads can see. The filter text is also
// checked on its own, without a fill.
class MailingListFill : public ::testing::Test {
  protected:
    // The customers differ so that each condition splits them: sellers 12, 12, 14, 0, 12, groups
    // 5, 7, 5, 9, 5 and postal codes 100, 200, 300, 400, 250. The last number is AKTIIVI, where 0
    // counts as active, so Berg with 1 drops out of an active-only fill.
    void SetUp() override {
        AddCustomer(company_, {1, "AALTO", 101, "Aalto Oy", "", 100, "A", "", "", 12, 5, 0});
        AddCustomer(company_, {2, "BERG", 102, "Berg Ab", "", 200, "B", "", "", 12, 7, 1});
        AddCustomer(company_, {3, "CEDER", 103, "Ceder Ky", "", 300, "C", "", "", 14, 5, 0});
        AddCustomer(company_, {4, "DAHL", 104, "Dahl Tmi", "", 400, "D", "", "", 0, 9, 0});
        AddCustomer(company_, {5, "EKMAN", 105, "Ekman Oy", "", 250, "E", "", "", 12, 5, 0});
        // Ekman has seller 12, group 5 and postal code 250, so it would match every condition
        // tried below; TILA alone keeps it out.
        company_.Exec("UPDATE ASIAKAS SET TILA = 5 WHERE SIDOSID = 5");
        AddContact(company_, 11, 1, 1, "Anna Aalto", "");
        AddContact(company_, 12, 1, 1, "Antti Aalto", "");
        // No expected set holds {1, 13}, while contacts 11 and 12 of the same customer do get
        // labels.
        AddContact(company_, 13, 1, 1, "Poistettu Aalto", "", 13);
        AddContact(company_, 31, 1, 3, "Cecilia Ceder", "");
        // A contact of the removed customer: choosing contacts must not bring party 5 back in.
        AddContact(company_, 51, 1, 5, "Eero Ekman", "");
        view_ = new TDV3Sidostarra(SessionDatabase(), 1);
        business_ = std::make_unique<CBUS3Sidostarra>(view_);
    }

    // The id must be unused, since a list row is inserted under it. The returned reference is
    // list_ itself, so a reference kept from an earlier call sees the new id as well.
    DO3Postlista& NewList(int32_t id) {
        company_.Exec("INSERT INTO POSTLISTA (POSTLISTAID, POSTLISTANIMI, TAPAHTUMA) VALUES (" +
                      std::to_string(id) + ", 'LISTA " + std::to_string(id) + "', 1)");
        list_.Init();
        list_.Clear();
        list_.RecordId = id;
        static_cast<CDAO3Sidostarra*>(business_->Dao())->FilterByPostlista(id);
        return list_;
    }

    // Duplicate rows would vanish in the set, so its size is compared with the row count in the
    // database: two rows for {1, 11} would leave the set one smaller than COUNT(*). The comparison
    // also fails if the view hides rows of the list.
    Addressees Labels(int32_t listId) {
        Addressees labels;
        auto& table = *view_->KVLTable;
        for (table.First(); !table.Eof(); table.Next()) {
            EXPECT_EQ(table.FieldByName("POSTLISTAID")->AsInteger(), listId);
            labels.insert(
                {table.FieldByName("SIDOSID")->AsInteger(), table.FieldByName("SIDOSHENKID")->AsInteger()});
        }
        EXPECT_EQ(int(labels.size()), company_.Value("SELECT COUNT(*) FROM SIDOSTARRA WHERE POSTLISTAID = " +
                                                     std::to_string(listId)))
            << "one row per addressee";
        return labels;
    }

    // Keeps the order in which the view delivers the rows, which is what the sorting checks
    // compare; a set as in Labels would lose it.
    std::vector<std::string> Column(const char* field) {
        std::vector<std::string> values;
        auto& table = *view_->KVLTable;
        for (table.First(); !table.Eof(); table.Next())
            values.push_back(table.FieldByName(field)->AsString());
        return values;
    }

    NewCompany company_;
    TDV3Sidostarra* view_ = nullptr;
    std::unique_ptr<CBUS3Sidostarra> business_;
    DO3Postlista list_;
};

TEST_F(MailingListFill, ConditionsChooseTheCustomersAndContacts) {
    struct Case {
        const char* what;
        SidostarraEhdot ehdot;
        Addressees expected;
    };
    // Each case starts from default conditions and changes only what it names, so nothing leaks
    // from one case to the next.
    auto with = [](auto change) {
        SidostarraEhdot ehdot;
        change(ehdot);
        return ehdot;
    };
    // A range counts only when both ends are given. Groups 5 to 7 drop Dahl with group 9, but 6
    // alone filters nothing and all four remain. With Henkilot on, a customer without contacts
    // gets no label unless AinaTarra is on too, which adds {2, 0} and {4, 0}; a customer with
    // contacts never gets the extra one.
    const std::vector<Case> cases = {
        {"no condition", {}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"seller only", with([](auto& e) { e.MyyjaId = 12; }), {{1, 0}, {2, 0}}},
        {"group range", with([](auto& e) { e.RyhmaFrom = 5, e.RyhmaTo = 7; }), {{1, 0}, {2, 0}, {3, 0}}},
        {"group with one end", with([](auto& e) { e.RyhmaFrom = 6; }), {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"postal range", with([](auto& e) { e.PostinoFrom = 150, e.PostinoTo = 350; }), {{2, 0}, {3, 0}}},
        {"postal with one end", with([](auto& e) { e.PostinoTo = 150; }), {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"active only", with([](auto& e) { e.VainAktiiviset = true; }), {{1, 0}, {3, 0}, {4, 0}}},
        {"contacts", with([](auto& e) { e.Henkilot = true; }), {{1, 11}, {1, 12}, {3, 31}}},
        {"contacts or one label",
         with([](auto& e) { e.Henkilot = true, e.AinaTarra = true; }),
         {{1, 11}, {1, 12}, {2, 0}, {3, 31}, {4, 0}}},
        {"always one label without contacts",
         with([](auto& e) { e.AinaTarra = true; }),
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"seller, active and contacts",
         with([](auto& e) { e.MyyjaId = 12, e.VainAktiiviset = true, e.Henkilot = true; }),
         {{1, 11}, {1, 12}}},
    };
    // Indexed by party id, so slot 0 is only padding. A label for party 5 would be past the end,
    // and at() would throw.
    const std::vector<std::string> keys = {"", "AALTO", "BERG", "CEDER", "DAHL"};
    const std::vector<int32_t> postinos = {0, 100, 200, 300, 400};
    int32_t listId = 900;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case has a list of its own, from 901 to 911, so no case finds labels left by the
        // one before.
        DO3Postlista& list = NewList(++listId);
        ASSERT_EQ(business_->PrepareLabelList(listId), 0);
        business_->BuildCustomerLabelList(nullptr, list, c.ehdot);
        EXPECT_EQ(Labels(listId), c.expected);
        auto& table = *view_->KVLTable;
        for (table.First(); !table.Eof(); table.Next()) {
            const int32_t party = table.FieldByName("SIDOSID")->AsInteger();
            EXPECT_EQ(table.FieldByName("AAKKOSID")->AsString(), keys.at(party));
            EXPECT_EQ(table.FieldByName("POSTINO")->AsInteger(), postinos.at(party));
            EXPECT_EQ(table.FieldByName("SIDOSTYYPPI")->AsInteger(), 1);
        }
    }
    // Preparing an empty list asks nothing; a question would have left a message here.
    EXPECT_TRUE(company_.Messages().Messages().empty());

    // Both orders of the last list show the copied keys.
    NewList(++listId);
    // List 912 is new and empty, so the fill runs without PrepareLabelList.
    business_->BuildCustomerLabelList(nullptr, list_, {});
    view_->SortByPostino();
    EXPECT_EQ(Column("POSTINO"), (std::vector<std::string>{"100", "200", "300", "400"}));
    view_->SortByAakkosid();
    EXPECT_EQ(Column("AAKKOSID"), (std::vector<std::string>{"AALTO", "BERG", "CEDER", "DAHL"}));
}

// Only conditions that are set add a term, and TILA = 0 closes both texts, so removed customers
// stay out whatever else is chosen.
TEST_F(MailingListFill, TheFilterReadsAsTheConditionsWereGiven) {
    SidostarraEhdot ehdot;
    ehdot.MyyjaId = 12;
    ehdot.VainAktiiviset = true;
    EXPECT_EQ(CBUS3Sidostarra::CustomerFilter(ehdot), "(HENKKUNTAID = 12) AND (AKTIIVI = 0) AND (TILA = 0)");
    ehdot = {};
    ehdot.RyhmaFrom = 2;
    ehdot.RyhmaTo = 4;
    ehdot.PostinoFrom = 100;
    ehdot.PostinoTo = 990;
    EXPECT_EQ(
        CBUS3Sidostarra::CustomerFilter(ehdot),
        "(SIDOSLAJITUNNUS >= 2) AND (SIDOSLAJITUNNUS <= 4) AND (POSTINO >= 100) AND (POSTINO <= 990) AND "
        "(TILA = 0)");
}

TEST_F(MailingListFill, AStoppedFillIsCompletedByARepeatAndAnEmptiedListStartsOver) {
    SidostarraEhdot ehdot;
    ehdot.Henkilot = true;
    ehdot.AinaTarra = true;
    const Addressees all = {{1, 11}, {1, 12}, {2, 0}, {3, 31}, {4, 0}};
    DO3Postlista& list = NewList(950);

    // "Peruuta" on the progress window while the second customer is done.
    int rounds = 0;
    QTimer canceller;
    // A timer at interval 0 fires whenever events are processed, so this works only because the
    // fill lets events through while it runs. Ticks without a visible progress window are not
    // counted, and the second counted tick presses the button.
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* slider = dynamic_cast<TKVL3Slider*>(widget);
            if (slider == nullptr || !slider->isVisible()) continue;
            if (++rounds == 2) slider->ButtonPer->click();
        }
    });
    canceller.start(0);
    business_->BuildCustomerLabelList(nullptr, list, ehdot);
    canceller.stop();
    const Addressees stopped = Labels(950);
    // Something must have been written and something must be missing, otherwise the repeat below
    // would prove nothing. The exact number is left open, as it depends on when the timer ticks
    // fall.
    EXPECT_FALSE(stopped.empty());
    EXPECT_LT(stopped.size(), all.size());

    // Kept: only the missing addressees are added.
    company_.Messages().Answer(ui::Button::Yes);
    ASSERT_EQ(business_->PrepareLabelList(950), 0);
    business_->BuildCustomerLabelList(nullptr, list, ehdot);
    EXPECT_EQ(Labels(950), all);
    // The lowest row id is remembered to tell, after the emptying, new rows from kept ones.
    const int firstRow = company_.Value("SELECT MIN(SIDOSTARRAID) FROM SIDOSTARRA WHERE POSTLISTAID = 950");

    // A transaction of someone else: the list cannot be emptied, so the fill must not run.
    company_.Messages().Answer(ui::Button::No);
    ASSERT_TRUE(SessionDatabase()->StartTransaction());
    // The caller must heed a result other than 0: the old labels are still there, as the next
    // check shows.
    EXPECT_NE(business_->PrepareLabelList(950), 0);
    SessionDatabase()->EndTransaction(0);
    EXPECT_EQ(Labels(950), all);

    // Emptied: the old rows go first, in one transaction.
    company_.Messages().Answer(ui::Button::No);
    const int32_t transactionsBefore = SessionDatabase()->TransactionNumber();
    ASSERT_EQ(business_->PrepareLabelList(950), 0);
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM SIDOSTARRA WHERE POSTLISTAID = 950"), 0);
    // MAX over no rows is NULL, which is expected to read as 0 here.
    EXPECT_EQ(company_.Value("SELECT MAX(TAPAHTUMA) FROM SIDOSTARRA WHERE POSTLISTAID = 950"), 0);
    EXPECT_GT(SessionDatabase()->TransactionNumber(), transactionsBefore);
    business_->BuildCustomerLabelList(nullptr, list, ehdot);
    EXPECT_EQ(Labels(950), all);
    // The same five addressees would also appear if the old rows had stayed; a higher lowest id
    // proves they were written anew.
    EXPECT_GT(company_.Value("SELECT MIN(SIDOSTARRAID) FROM SIDOSTARRA WHERE POSTLISTAID = 950"), firstRow);
    // Three answers were queued for three calls of PrepareLabelList, so the refused call asked its
    // question too.
    EXPECT_EQ(company_.Messages().PendingAnswers(), 0u);
}

TEST_F(MailingListFill, AnEmptySelectionWritesNothing) {
    DO3Postlista& list = NewList(960);
    SidostarraEhdot ehdot;
    // No customer has seller 99, so the fill has nothing to go through and must still end
    // normally.
    ehdot.MyyjaId = 99;
    business_->BuildCustomerLabelList(nullptr, list, ehdot);
    EXPECT_TRUE(Labels(960).empty());
}

}  // namespace
}  // namespace partiestest
