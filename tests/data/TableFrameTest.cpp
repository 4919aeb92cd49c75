// The table frame: its Finnish messages for engine errors (each shown once,
// nothing changed), searches of active rows, sums, whole-table reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include "TestCompanyDatabase.h"
#include "TestOfferModules.h"
#include "data/CKVL3Oblist.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/TField.h"

namespace datatest {
namespace {

// One byte at a time, one way.
class Pipe {
  public:
    Pipe() {
        if (pipe(fds_) != 0) std::abort();
    }
    ~Pipe() {
        close(fds_[0]);
        close(fds_[1]);
    }
    void Put(char c) {
        if (write(fds_[1], &c, 1) != 1) std::abort();
    }
    // Waits until a byte arrives, which is what makes the two processes take turns. A failed read
    // gives '\0', which matches none of the letters used, so the comparison after it fails.
    char Get() {
        char c = 0;
        return read(fds_[0], &c, 1) == 1 ? c : '\0';
    }

  private:
    int fds_[2];
};

// The values are id, number, TILA, SIDOSID, title and TAPAHTUMA. In the third row TILA equals the
// row's id, 3, which marks it as soft-deleted; the first two are active.
std::vector<std::string> OfferRows() {
    return {"INSERT INTO TARJOUS VALUES (1, 11, 0, 0, 'Yksi', 0)",
            "INSERT INTO TARJOUS VALUES (2, 12, 0, 0, 'Kaksi', 0)",
            "INSERT INTO TARJOUS VALUES (3, 13, 3, 0, 'Kolme', 0)"};
}

// Creates no database itself, because the two-process test must fork before opening one. Tests
// with a single user take the derived fixture, which does both steps in SetUp.
class TableFrame : public ::testing::Test {
  protected:
    // Counts by SQL, apart from any table object, so filters and positions there do not affect the
    // result.
    int32_t Count(const std::string& where) {
        return company_.Value("SELECT COUNT(*) FROM TARJOUS WHERE " + where);
    }

    TestCompanyDatabase company_;
};

// The letters set the order: on L the child locks row 1 and answers l, on D it lets go, deletes
// row 2 and answers d, and on Q it ends. Its exit codes 10 to 14 tell which step failed; 0 means
// all went through.
TEST_F(TableFrame, EngineErrorsAreShownOnceInFinnishAndChangeNothing) {
    ASSERT_TRUE(company_.Create({SetupseqTable(100, 1), OfferTables(), OfferRows()}));
    // Both pipes have to exist before the child is started, since it inherits its ends of them.
    Pipe toChild, toParent;
    // The second workstation, forked before this process opens the database.
    const pid_t child = StartChild([&] {
        if (toChild.Get() != 'L') return 10;
        company_.Open();
        OfferTable table(&company_.Database(), 1);
        if (!table.FindById(1)) return 11;
        table.KVLTable->Edit();
        toParent.Put('l');
        if (toChild.Get() != 'D') return 12;
        // Gives up row 1, so the child holds no edit while it deletes row 2.
        table.KVLTable->Cancel();
        if (!table.FindById(2)) return 13;
        table.KVLTable->Delete();
        toParent.Put('d');
        return toChild.Get() == 'Q' ? 0 : 14;
    });
    ASSERT_GT(child, 0);
    company_.Open(5, 3);
    OfferTable table(&company_.Database(), 1);
    OfferTable second(&company_.Database(), 1);
    // This table finds row 2 while it still exists and stays there, which sets up the deleted-row
    // case further down.
    ASSERT_TRUE(second.FindById(2));
    toChild.Put('L');
    ASSERT_EQ(toParent.Get(), 'l');

    // A row the other workstation holds.
    ASSERT_TRUE(table.FindById(1));
    EXPECT_EQ(table.ReadForUpdate(), nullptr);
    EXPECT_TRUE(table.ErrorShown);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{kRowLockedText});
    EXPECT_EQ(company_.Messages().Last().Caption, "Virhe");
    // Still browsing: the refused lock left no half-begun edit that the caller would have to
    // cancel.
    EXPECT_EQ(table.KVLTable->State(), vcl::dsBrowse);

    // A duplicate business key.
    company_.Messages().Reset();
    auto offer = CreateRecord<Offer>();
    // Id 50 is free while number 12 belongs to row 2, so the number is the one thing that
    // collides.
    offer->RecordId = 50;
    offer->TARJOUSNO = 12;
    EXPECT_EQ(table.Insert(offer.get()), 1);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Tarjous on jo olemassa !!!"});
    EXPECT_EQ(table.KVLTable->State(), vcl::dsBrowse) << "the pending row is dropped";

    // A row the other workstation deleted after this one found it.
    company_.Messages().Reset();
    toChild.Put('D');
    // Waiting for the answer makes sure the delete is done; without it the read below could come
    // first and succeed.
    ASSERT_EQ(toParent.Get(), 'd');
    EXPECT_EQ(second.ReadForUpdate(), nullptr);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{kRowGoneText});

    toChild.Put('Q');
    EXPECT_EQ(WaitChild(child), 0);
    // Three rows less the deleted one. Row 1 keeps its title and TAPAHTUMA 0, so the failed lock
    // wrote nothing, and the duplicate with id 50 was not stored.
    EXPECT_EQ(Count("TARJOUSID > 0"), 2);
    EXPECT_EQ(Count("TARJOUSID = 1 AND OTSIKKO = 'Yksi' AND TAPAHTUMA = 0"), 1);
    EXPECT_EQ(Count("TARJOUSID = 50"), 0);
}

// Creates and opens the database for tests that need no second process.
class TableFrameOneUser : public TableFrame {
  protected:
    void SetUp() override {
        ASSERT_TRUE(company_.Create({SetupseqTable(100, 1), OfferTables(), OfferRows()}));
        company_.Open();
    }
};

// The id is left at 0 as CreateRecord made it. The row is refused even though its number 99 is
// free.
TEST_F(TableFrameOneUser, ARowWithoutAnIdIsRefusedWhereIdsComeFromTheSequence) {
    OfferTable table(&company_.Database(), 1);
    auto offer = CreateRecord<Offer>();
    offer->TARJOUSNO = 99;
    EXPECT_EQ(table.Insert(offer.get()), 1);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{kNoIdText});
    EXPECT_EQ(Count("TARJOUSNO = 99"), 0);
}

// The same table object inserts first inside a transaction and then outside one. Just the second
// insert raises the mark, and FlushIfWritten takes it down again.
TEST_F(TableFrameOneUser, OnlyWritesOutsideATransactionWaitForAFlush) {
    OfferTable table(&company_.Database(), 1);
    auto offer = CreateRecord<Offer>();
    offer->RecordId = 60;
    offer->TARJOUSNO = 60;
    ASSERT_TRUE(company_.Database().StartTransaction());
    ASSERT_EQ(table.Insert(offer.get()), 0);
    EXPECT_FALSE(table.UnflushedWrites()) << "the commit puts a transaction's rows on disk";
    company_.Database().EndTransaction(0);
    offer->RecordId = 61;
    offer->TARJOUSNO = 61;
    ASSERT_EQ(table.Insert(offer.get()), 0);
    EXPECT_TRUE(table.UnflushedWrites());
    table.FlushIfWritten();
    EXPECT_FALSE(table.UnflushedWrites());
    EXPECT_EQ(Count("TARJOUSID >= 60"), 2);
}

// The field after the one found last is only tried first: any order of names,
// in any case, across a close and reopen of the table, finds what FieldByName
// finds, and an unknown name raises as it does.
TEST_F(TableFrameOneUser, FieldNamedFindsWhatFieldByNameFindsInAnyOrder) {
    struct Case {
        const char* order;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases{
        {"the table's order", {"TARJOUSID", "TARJOUSNO", "TILA", "SIDOSID", "OTSIKKO", "TAPAHTUMA"}},
        {"backwards", {"TAPAHTUMA", "OTSIKKO", "SIDOSID", "TILA", "TARJOUSNO", "TARJOUSID"}},
        {"one name twice", {"TILA", "TILA", "SIDOSID", "SIDOSID"}},
        {"past the last field and round", {"TAPAHTUMA", "TARJOUSID", "TAPAHTUMA", "TARJOUSNO"}},
        {"other case", {"tarjousid", "TarjousNo", "tila", "otsikko"}},
    };
    OfferTable table(&company_.Database(), 1);
    // The second round runs after a close and reopen, so a position or field pointer remembered
    // from before would show as a mismatch. The reopen at the end of that round leaves the table
    // open for the checks below.
    for (int reopened = 0; reopened < 2; ++reopened) {
        for (const Case& c : cases) {
            for (const std::string& name : c.names)
                EXPECT_EQ(table.FieldNamed(name), table.KVLTable->FieldByName(name))
                    << c.order << ": " << name;
        }
        table.KVLTable->Close();
        table.KVLTable->Open();
    }
    EXPECT_THROW(table.FieldNamed("EI_OLE"), vcl::EDatabaseError);
    // A failed lookup must not spoil the next one.
    EXPECT_EQ(table.FieldNamed("TARJOUSID"), table.KVLTable->FieldByName("TARJOUSID"));
    // The maps by name read and write the same values as by FieldByName.
    ASSERT_TRUE(table.FindById(2));
    EXPECT_EQ(table.GetFieldInt("TARJOUSNO"), 12);
    EXPECT_EQ(table.GetFieldInt("tarjousid"), 2);
}

TEST_F(TableFrameOneUser, ActiveSearchesSkipSoftDeletedRows) {
    OfferTable table(&company_.Database(), 1);
    EXPECT_TRUE(table.LocateActiveText("OTSIKKO", "kaksi"));
    EXPECT_EQ(table.GetFieldInt("TARJOUSID"), 2);
    // The row does exist, as the plain LocateText below finds it. The search fails because of TILA
    // alone, not because of the text or its case.
    EXPECT_FALSE(table.LocateActiveText("OTSIKKO", "Kolme")) << "TILA holds the row's id";
    EXPECT_TRUE(table.LocateText("OTSIKKO", "KOLME"));
    EXPECT_TRUE(table.LocateActiveInt("TARJOUSNO", 11));
    // Number 13 is that same soft-deleted third row.
    EXPECT_FALSE(table.LocateActiveInt("TARJOUSNO", 13));
}

// The text may stand inside a value: "aks" is found within "Kaksi". To go on to a later match, a
// caller has to move off the current row first, or it finds the same row again.
TEST_F(TableFrameOneUser, FindNextContainingMatchesAnywhereOrShowsItsMessageAndStepsBack) {
    OfferTable table(&company_.Database(), 1);
    ASSERT_TRUE(table.FindById(2));
    EXPECT_TRUE(table.FindNextContaining("OTSIKKO", "aks"));
    EXPECT_EQ(table.GetFieldInt("TARJOUSID"), 2) << "the current row is tested first";
    EXPECT_FALSE(table.FindNextContaining("OTSIKKO", "ei ole"));
    // The search began on row 2 and ends on row 1, so a caller that wants its old row back must
    // find it again.
    EXPECT_EQ(table.GetFieldInt("TARJOUSID"), 1);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{"Haetavaa tietoa ei löydy !!!"});
}

// The amounts become 0.13 and 0.38 before they are added, which gives 0.51; adding first would
// give 0.50. An empty table gives the sum 0 and an empty list, not null.
TEST_F(TableFrameOneUser, SumFieldRoundsEachValueAndReadAllReadsEveryRow) {
    OfferRowTable rows(&company_.Database(), 1);
    EXPECT_EQ(rows.SumField("AHINTA"), 0.0);
    auto empty = rows.ReadAll();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Count(), 0);
    company_.Exec("INSERT INTO TARJOUSRIVI VALUES (1, 1, 'a', 1, 0.125, 0)");
    company_.Exec("INSERT INTO TARJOUSRIVI VALUES (1, 2, 'b', 1, 0.375, 0)");
    // The rows were added by SQL, past this table object, so it is refreshed before it sums them.
    rows.KVLTable->Refresh();
    EXPECT_DOUBLE_EQ(rows.SumField("AHINTA"), 0.51);
    auto all = rows.ReadAll();
    ASSERT_EQ(all->Count(), 2);
    // Items counts from 0, so this is the second row.
    EXPECT_EQ(dynamic_cast<OfferRow*>(all->Items(1))->RIVI, 2);
}

// Made with 0, the table starts closed, and EmptyTable leaves it that way.
TEST_F(TableFrameOneUser, EmptyTableKeepsTheOpenStateAndFiltersClear) {
    OfferTable table(&company_.Database(), 0);
    table.EmptyTable();
    EXPECT_FALSE(table.KVLTable->Active());
    table.OpenIfClosed();
    table.FilterEquals("TARJOUSNO", 11);
    EXPECT_EQ(table.KVLTable->Filter(), "(TARJOUSNO=11)");
    table.ClearFilter();
    EXPECT_FALSE(table.KVLTable->Filtered());
    // Clearing when no filter is set does no harm. With no filter on, the emptiness checked next
    // means that the rows are gone, not hidden.
    table.ClearFilter();
    EXPECT_TRUE(table.KVLTable->IsEmpty());
}

}  // namespace
}  // namespace datatest
