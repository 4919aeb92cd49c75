// A sales order header saved and read with its Finvoice 3.0 texts: the
// FINVOICE30 row appended only for a header with texts, updated afterwards,
// read back by every reader, and never deciding the result.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ParadoxTestSupport.h"
#include "data/CodeTableTestSupport.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB3Finvoice30.h"

namespace paradoxtest {
namespace {

std::vector<std::string> FinvoiceTexts(const COB1Myyntila& h) {
    return {h.BUYERREFERENCEIDENTIFIER, h.ACCOUNTDIMENSIONTEXT, h.DELIVERYSITECODE,
            h.CLASSIFICATIONCODE,       h.CLASSIFICATIONTEXT,   h.TENDERREFERENCE};
}

void SetFinvoiceTexts(COB1Myyntila& h, const std::string& tag) {
    h.BUYERREFERENCEIDENTIFIER = "Viite " + tag;
    h.ACCOUNTDIMENSIONTEXT = "Kustannuspaikka Äänekoski";
    h.DELIVERYSITECODE = "PISTE-" + tag;
    h.CLASSIFICATIONCODE = "LK" + tag;
    h.CLASSIFICATIONTEXT = "Luokitus " + tag;
    h.TENDERREFERENCE = "Tarjouspyyntö " + tag;
}

void OrderHeader(COB1Myyntila& header, int list, const std::string& receiver) {
    header.Clear();
    header.Myyntilista = list;
    header.Tila = 10;
    header.Toimnimi = receiver;
}

class paradoxOrderFinvoice : public ParadoxTest {
  protected:
    void SetUp() override {
        ParadoxTest::SetUp();
        TDB1AMyyntila(nullptr, false).CreateTable();
        TDB1AMyynsaat(nullptr, false).CreateTable();
    }

    // The company database, with FINVOICE30 or without it.
    void OpenCompany(bool withFinvoice) {
        std::vector<const TKVL3TableDef*> tables;
        if (withFinvoice) tables.push_back(&TDB3Finvoice30::Definition());
        ASSERT_TRUE(datatest::CreateFromDefinitions(company_, tables, datatest::SetupseqTable(1000, 1)));
        company_.Open();
    }

    int FinvoiceRows() { return company_.Value("SELECT COUNT(*) FROM FINVOICE30"); }

    static std::vector<std::string> Loaded(int list) {
        COB1Myyntila read;
        SetFinvoiceTexts(read, "vanha");
        if (CDAO1Myyntila::LoadHeader(list, &read) != 0) return {"not loaded"};
        return FinvoiceTexts(read);
    }

    datatest::TestCompanyDatabase company_;
};

TEST_F(paradoxOrderFinvoice, ARowIsAppendedForTextsOnlyAndThenUpdated) {
    OpenCompany(true);
    COB1Myyntila plain;
    OrderHeader(plain, 1, "Ilman tekstejä");
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(1, &plain), 0);
    EXPECT_EQ(FinvoiceRows(), 0) << "a header without texts gets no row";

    COB1Myyntila header;
    OrderHeader(header, 2, "Tekstien kanssa");
    SetFinvoiceTexts(header, "A");
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(2, &header), 0);
    EXPECT_EQ(FinvoiceRows(), 1);
    EXPECT_EQ(Loaded(2), FinvoiceTexts(header));

    SetFinvoiceTexts(header, "B");
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(2, &header), 0);
    EXPECT_EQ(FinvoiceRows(), 1) << "the second save updates the row";
    EXPECT_EQ(Loaded(2), FinvoiceTexts(header));

    // Emptied texts are written over the row, not left behind.
    COB1Myyntila emptied;
    OrderHeader(emptied, 2, "Tekstien kanssa");
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(2, &emptied), 0);
    EXPECT_EQ(Loaded(2), FinvoiceTexts(emptied));
    EXPECT_TRUE(company_.MessageTexts().empty());
}

TEST_F(paradoxOrderFinvoice, EveryReaderTakesTheListsOwnTexts) {
    OpenCompany(true);
    COB1Myyntila withTexts;
    OrderHeader(withTexts, 5, "Viisi");
    SetFinvoiceTexts(withTexts, "5");
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(5, &withTexts), 0);
    COB1Myyntila without;
    OrderHeader(without, 6, "Kuusi");
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(6, &without), 0);
    for (int list : {5, 6}) {
        MyynkeytRec rec{};
        rec.Lista = list;
        rec.Lasku = 30000 + list;
        ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(200, &rec), 0);
    }

    // One header object read list after list, as the factoring transfer does:
    // a list without a row does not keep the texts of the one before.
    CDAO1Myyntila invoices("MYYNSAAT");
    COB1Myynkeyt phaseRow;
    COB1Myyntila header;
    ASSERT_EQ(invoices.ReadInvoice(5, &phaseRow, &header), 0);
    EXPECT_EQ(FinvoiceTexts(header), FinvoiceTexts(withTexts));
    ASSERT_EQ(invoices.ReadInvoice(6, &phaseRow, &header), 0);
    EXPECT_EQ(header.Toimnimi, "Kuusi");
    EXPECT_EQ(FinvoiceTexts(header), FinvoiceTexts(without));
    EXPECT_EQ(Loaded(6), FinvoiceTexts(without));
    EXPECT_EQ(Loaded(5), FinvoiceTexts(withTexts));
}

TEST_F(paradoxOrderFinvoice, ARefusedTextLeavesTheHeaderSavedAndTheRowAsItWas) {
    OpenCompany(true);
    COB1Myyntila header;
    OrderHeader(header, 7, "Ensin");
    SetFinvoiceTexts(header, "1");
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(7, &header), 0);
    const std::vector<std::string> stored = FinvoiceTexts(header);

    struct Case {
        const char* what;
        int list;
    } cases[] = {{"an update of the list's row", 7}, {"an append for a new list", 8}};
    for (const Case& c : cases) {
        COB1Myyntila tooLong;
        OrderHeader(tooLong, c.list, "Toinen " + std::to_string(c.list));
        SetFinvoiceTexts(tooLong, "2");
        tooLong.CLASSIFICATIONCODE = std::string(11, 'X');
        const size_t messages = company_.MessageTexts().size();
        EXPECT_EQ(CDAO1Myyntila::SaveHeader(c.list, &tooLong), 0) << c.what;
        ASSERT_EQ(company_.MessageTexts().size(), messages + 1) << c.what;
        EXPECT_NE(company_.MessageTexts().back().find("CLASSIFICATIONCODE"), std::string::npos);
        COB1Myyntila read;
        ASSERT_EQ(CDAO1Myyntila::LoadHeader(c.list, &read), 0) << c.what;
        EXPECT_EQ(read.Toimnimi, tooLong.Toimnimi) << c.what;
    }
    EXPECT_EQ(Loaded(7), stored);
    EXPECT_EQ(FinvoiceRows(), 1);
    EXPECT_FALSE(company_.Database().InTransaction());
}

TEST_F(paradoxOrderFinvoice, AnAppendInsideTheCallersTransactionGoesWithIt) {
    OpenCompany(true);
    TKVL3Database& database = company_.Database();
    ASSERT_TRUE(database.StartTransaction());
    COB1Myyntila header;
    OrderHeader(header, 9, "Peruttava");
    SetFinvoiceTexts(header, "9");
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(9, &header), 0);
    EXPECT_TRUE(database.InTransaction()) << "the caller's transaction stays the caller's";
    database.EndTransaction(1);
    EXPECT_EQ(FinvoiceRows(), 0);
    COB1Myyntila read;
    ASSERT_EQ(CDAO1Myyntila::LoadHeader(9, &read), 0) << "MYYNTILA is not in the transaction";
    EXPECT_EQ(read.Toimnimi, "Peruttava");
}

TEST_F(paradoxOrderFinvoice, WithoutTheTableTheHeaderStillSavesAndLoads) {
    OpenCompany(false);
    COB1Myyntila header;
    OrderHeader(header, 4, "Neljä");
    SetFinvoiceTexts(header, "4");
    ASSERT_EQ(CDAO1Myyntila::SaveHeader(4, &header), 0);
    COB1Myyntila read;
    ASSERT_EQ(CDAO1Myyntila::LoadHeader(4, &read), 0);
    EXPECT_EQ(read.Toimnimi, "Neljä");
    MyynkeytRec rec{};
    rec.Lista = 4;
    ASSERT_EQ(CDAO1Myyntila::AppendPhaseRow(200, &rec), 0);
    CDAO1Myyntila invoices("MYYNSAAT");
    COB1Myynkeyt phaseRow;
    EXPECT_EQ(invoices.ReadInvoice(4, &phaseRow, &read), 0);
    // The frame shows why the table did not open; nothing else is reported.
    for (const std::string& text : company_.MessageTexts())
        EXPECT_NE(text.find("FINVOICE30"), std::string::npos) << text;
}

}  // namespace
}  // namespace paradoxtest
