#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ParadoxTestSupport.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/legacydb/TTable.h"

namespace paradoxtest {
namespace {

constexpr const char* kHeaderMissing = "Tilaustietoja ei löydy !!!";

class paradoxOrderAccess : public ParadoxTest {
  protected:
    void SetUp() override {
        ParadoxTest::SetUp();
        for (const char* name : {"LAHELUPA", "LASKLUPA", "LASKUTUS"})
            TDB1AMyynkeyt(nullptr, false, name).CreateTable();
        TDB1AMyynsaat(nullptr, false).CreateTable();
        TDB1AMyynmaks(nullptr, false).CreateTable();
        TDB1AMyyntila(nullptr, false).CreateTable();
    }

    static MyynkeytRec Row(int list, const char* name = "Asiakas") {
        MyynkeytRec rec;
        std::memset(&rec, 0, sizeof rec);
        rec.Index = 45000 + 693594;
        rec.Tilapaiva = 45000;
        rec.Lista = list;
        rec.Lasku = 30000 + list;
        std::strncpy(rec.Laskunimi, name, sizeof rec.Laskunimi - 1);
        return rec;
    }

    static void AddHeader(int list, int phase) {
        COB1Myyntila header;
        header.Myyntilista = list;
        header.Tila = int16_t(phase);
        ASSERT_EQ(CDAO1Myyntila::SaveHeader(list, &header), 0);
    }

    // The lists in a phase table, in key order.
    static std::vector<int> Lists(int phase) {
        std::vector<int> lists;
        auto frame = CDAO1Myyntila::OpenPhaseTable(phase);
        for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next())
            lists.push_back(frame->GetInt("Lista"));
        return lists;
    }

    static int Phase(int list) {
        COB1Myyntila header;
        if (CDAO1Myyntila::LoadHeader(list, &header) != 0) return -1;
        return header.Tila;
    }
};

TEST_F(paradoxOrderAccess, ACodeWithoutATableHasNoFrameAndNoRows) {
    const MyynkeytRec rec = Row(1);
    EXPECT_EQ(CDAO1Myyntila::OpenPhaseTable(60), nullptr);
    EXPECT_EQ(CDAO1Myyntila::PutPhaseRow(60, 1, &rec), 1);
    EXPECT_EQ(CDAO1Myyntila::AppendPhaseRow(60, &rec), 1);
    EXPECT_EQ(CDAO1Myyntila::MovePhase(1, 10, 60, &rec), 1);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_NE(dynamic_cast<TDB1AMyynsaat*>(CDAO1Myyntila::OpenPhaseTable(200).get()), nullptr);
    EXPECT_NE(dynamic_cast<TDB1AMyynmaks*>(CDAO1Myyntila::OpenPhaseTable(210).get()), nullptr);
}

TEST_F(paradoxOrderAccess, PuttingARowOverwritesTheListsRow) {
    MyynkeytRec rec = Row(5, "Ensin");
    ASSERT_EQ(CDAO1Myyntila::PutPhaseRow(10, 5, &rec), 0);
    rec = Row(5, "Sitten");
    rec.Index += 1;
    ASSERT_EQ(CDAO1Myyntila::PutPhaseRow(10, 5, &rec), 0);
    EXPECT_EQ(Lists(10), std::vector<int>{5});
    auto frame = CDAO1Myyntila::OpenPhaseTable(10);
    ASSERT_TRUE(frame->Locate("Lista", 5));
    MyynkeytRec read;
    ASSERT_EQ(CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &read), 0);
    EXPECT_STREQ(read.Laskunimi, "Sitten");
    ASSERT_EQ(CDAO1Myyntila::DeletePhaseRow(frame->KVLTable, 5), 0);
    EXPECT_EQ(CDAO1Myyntila::DeletePhaseRow(frame->KVLTable, 5), 0) << "nothing to delete";
    EXPECT_TRUE(Lists(10).empty());
}

TEST_F(paradoxOrderAccess, APhaseMoveLeavesTheOrderInTheTargetTableOnly) {
    AddHeader(7, 10);
    const MyynkeytRec rec = Row(7);
    ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(10, &rec), 0);
    ASSERT_EQ(CDAO1Myyntila::MovePhase(7, 10, 30, &rec), 0);
    EXPECT_TRUE(Lists(10).empty());
    EXPECT_EQ(Lists(30), std::vector<int>{7});
    EXPECT_EQ(Phase(7), 30);
    ASSERT_EQ(CDAO1Myyntila::MovePhase(7, 30, 30, &rec), 0) << "within one phase the row is rewritten";
    EXPECT_EQ(Lists(30), std::vector<int>{7});
}

// The move writes the target row first; whatever fails after it, the order
// stays in its old table with its old phase and the target gains nothing.
TEST_F(paradoxOrderAccess, APhaseMoveThatFailsHalfWayLeavesTheOrderWhereItWas) {
    struct Case {
        const char* what;
        bool header;
        const char* lockedTable;  // held by another workstation
        const char* message;
    };
    const Case cases[] = {
        {"the source row cannot be deleted", true, "LAHELUPA", "Tiedot käytössä !!!"},
        {"the header cannot be locked", true, "MYYNTILA", "Tiedot käytössä !!!"},
        {"the header is missing", false, nullptr, kHeaderMissing},
    };
    int list = 100;
    for (const Case& c : cases) {
        ++list;
        if (c.header) AddHeader(list, 10);
        const MyynkeytRec rec = Row(list);
        ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(10, &rec), 0);
        TKVL1Database other;
        std::unique_ptr<TKVL1AFRTable> held;
        if (c.lockedTable != nullptr) {
            if (std::string(c.lockedTable) == "MYYNTILA") {
                held = std::make_unique<TDB1AMyyntila>(&other, true);
                ASSERT_TRUE(held->FindKey(list));
            } else {
                held = std::make_unique<TDB1AMyynkeyt>(&other, true, c.lockedTable);
                ASSERT_TRUE(held->Locate("Lista", list));
            }
            held->KVLTable->Edit();
        }
        const size_t before = MessageTexts().size();

        EXPECT_EQ(CDAO1Myyntila::MovePhase(list, 10, 30, &rec), 1) << c.what;
        if (held) held->KVLTable->Cancel();
        EXPECT_EQ(Lists(10), std::vector<int>{list}) << c.what;
        EXPECT_TRUE(Lists(30).empty()) << c.what;
        if (c.header) {
            EXPECT_EQ(Phase(list), 10) << c.what;
        }
        ASSERT_EQ(MessageTexts().size(), before + 1) << c.what;
        EXPECT_EQ(MessageTexts().back().rfind(c.message, 0), 0u) << c.what << ": " << MessageTexts().back();

        // Nothing stays locked: the same move goes through now, unless the header is missing.
        if (!c.header) AddHeader(list, 10);
        EXPECT_EQ(CDAO1Myyntila::MovePhase(list, 10, 30, &rec), 0) << c.what;
        EXPECT_EQ(Lists(30), std::vector<int>{list}) << c.what;
        EXPECT_EQ(Phase(list), 30) << c.what;
        ASSERT_EQ(CDAO1Myyntila::DeletePhaseRow(CDAO1Myyntila::OpenPhaseTable(30)->KVLTable, list), 0);
    }
}

TEST_F(paradoxOrderAccess, PaidInvoicesMoveBetweenReceivablesAndPaid) {
    const MyynkeytRec rec = Row(9);
    ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(200, &rec), 0);
    TDB1AMyynsaat receivables(nullptr, true);
    ASSERT_TRUE(receivables.Locate("Lista", 9));
    ASSERT_EQ(CDAO1Myyntila::MoveToTable(&receivables, "MAKSETUT"), 0);
    EXPECT_TRUE(Lists(200).empty());
    EXPECT_EQ(Lists(210), std::vector<int>{9});
    EXPECT_EQ(receivables.KVLTable->State(), vcl::dsBrowse);

    // A row held elsewhere is not moved, and nothing is left half done.
    TDB1AMyynmaks paid(nullptr, true);
    ASSERT_TRUE(paid.Locate("Lista", 9));
    TKVL1Database other;
    TDB1AMyynmaks elsewhere(&other, true);
    ASSERT_TRUE(elsewhere.Locate("Lista", 9));
    elsewhere.KVLTable->Edit();
    EXPECT_EQ(CDAO1Myyntila::MoveToTable(&paid, "MYYNSAAT"), 1);
    elsewhere.KVLTable->Cancel();
    EXPECT_TRUE(Lists(200).empty());
    EXPECT_EQ(Lists(210), std::vector<int>{9});
    EXPECT_EQ(MessageTexts().size(), 1u);
}

TEST_F(paradoxOrderAccess, ARowTheTargetRefusesStaysInItsTable) {
    MyynkeytRec rec = Row(9);
    ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(200, &rec), 0);
    ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(210, &rec), 0) << "the same key already paid";
    TDB1AMyynsaat receivables(nullptr, true);
    ASSERT_TRUE(receivables.Locate("Lista", 9));
    EXPECT_EQ(CDAO1Myyntila::MoveToTable(&receivables, "MAKSETUT"), 1);
    EXPECT_EQ(Lists(200), std::vector<int>{9});
    EXPECT_EQ(Lists(210), std::vector<int>{9});
    EXPECT_EQ(receivables.KVLTable->State(), vcl::dsBrowse);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Myyntitilauksen päätieto on jo olemassa !!!"});
}

TEST_F(paradoxOrderAccess, HeadersAreSavedLoadedAndGivenTheirPhase) {
    COB1Myyntila header;
    EXPECT_EQ(CDAO1Myyntila::LoadHeader(3, &header), 1);
    EXPECT_EQ(CDAO1Myyntila::SetPhase(3, 30), 1);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{kHeaderMissing, kHeaderMissing}));
    header.Myyntilista = 3;
    header.Toimnimi = "Vastaanottaja";
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(3, &header), 0);
    header.Toimnimi = "Toinen";
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(3, &header), 0) << "the second save updates";
    ASSERT_EQ(CDAO1Myyntila::SetPhase(3, 40), 0);
    COB1Myyntila read;
    ASSERT_EQ(CDAO1Myyntila::LoadHeader(3, &read), 0);
    EXPECT_EQ(read.Toimnimi, "Toinen");
    EXPECT_EQ(read.Tila, 40);

    const MyynkeytRec rec = Row(3);
    ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(200, &rec), 0);
    CDAO1Myyntila invoices("MYYNSAAT");
    COB1Myynkeyt phaseRow;
    COB1Myyntila invoiceHeader;
    ASSERT_EQ(invoices.ReadInvoice(3, &phaseRow, &invoiceHeader), 0);
    EXPECT_EQ(phaseRow.Lasku, 30003);
    EXPECT_EQ(invoiceHeader.Toimnimi, "Toinen");
    EXPECT_EQ(invoices.ReadInvoice(4, &phaseRow, &invoiceHeader), 1);
}

}  // namespace
}  // namespace paradoxtest
