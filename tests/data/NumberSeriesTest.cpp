// Numbers from the number series: take, peek, set and use; a series that
// only moves forward, its maximum and alarm limit, a row held elsewhere, and
// no second save while a pause lets the windows run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "TestCompanyDatabase.h"
#include "TestOfferModules.h"
#include "data/CDAO3Numesarj.h"
#include "data/TDB3Numesarj.h"
#include "data/WaitKeepingWindows.h"

namespace datatest {
namespace {

// Three series cover the cases: 1 starts at 1000 with no limits given, 2 stands at 10 with the
// maximum 11, and 3 stands at 50 with the maximum 60 and the alarm limit 51.
class NumberSeries : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(
            company_.Create({SetupseqTable(100, 7),
                             NumesarjTable(),
                             OfferTables(),
                             {SeriesRow(1, 1000), SeriesRow(2, 10, 11, 0), SeriesRow(3, 50, 60, 51)}}));
        company_.Open(5, 2);
        // A short pause keeps the tests that run out of tries quick. The setting belongs to the
        // class and not to an object, so TearDown must restore it or later tests would run with it
        // too.
        CDAO3Numesarj::SetRetryPause(10);
    }
    void TearDown() override { CDAO3Numesarj::SetRetryPause(kSeriesRetryPauseMs); }
    int32_t Lukuarvo(int series) {
        return company_.Value("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = " + std::to_string(series));
    }

    TestCompanyDatabase company_;
};

TEST_F(NumberSeries, TakeNextHandsOutTheStoredNumberInATransactionOfItsOwn) {
    int32_t value = 0;
    ASSERT_EQ(CDAO3Numesarj::TakeNext(1, value), 0);
    EXPECT_EQ(value, 1000);
    EXPECT_EQ(Lukuarvo(1), 1001);
    // The row is stamped with the number of the transaction that took it, 7 being the first one in
    // this database.
    EXPECT_EQ(company_.Value("SELECT TAPAHTUMA FROM NUMESARJ WHERE NUMESARJID = 1"), 7);
    EXPECT_FALSE(company_.Database().InTransaction());

    value = 42;
    EXPECT_EQ(CDAO3Numesarj::TakeNext(77, value), 1);
    EXPECT_EQ(value, 42) << "a missing series leaves the value alone";
    EXPECT_TRUE(company_.Messages().Messages().empty());
}

TEST_F(NumberSeries, InsideAnOpenTransactionOnlyTheNoTransactionTakeWrites) {
    ASSERT_TRUE(company_.Database().StartTransaction());
    int32_t value = 0;
    // TakeNext needs a transaction of its own and fails when one is open. TakeNextNoTx writes
    // within the caller's transaction and leaves ending it to the caller, so its number is final
    // only once that caller commits.
    EXPECT_EQ(CDAO3Numesarj::TakeNext(1, value), 1);
    EXPECT_EQ(CDAO3Numesarj::TakeNextNoTx(1, value), 0);
    EXPECT_EQ(value, 1000);
    EXPECT_TRUE(company_.Database().InTransaction()) << "the open transaction stays with its owner";
    company_.Database().EndTransaction(1);
    EXPECT_EQ(Lukuarvo(1), 1000) << "rolled back with its owner's transaction";
}

TEST_F(NumberSeries, PeekDoesNotAdvanceAndSetValueOnlyMovesForward) {
    EXPECT_EQ(CDAO3Numesarj::PeekValue(1), 1000);
    EXPECT_EQ(CDAO3Numesarj::PeekValue(1), 1000);
    struct Case {
        int32_t used;
        int32_t expected;
    };
    // SetValue is told which number was used and stores the one after it, unless the series is
    // already further on: 1500 stores 1501, then 1200 would store 1201 and is passed over. Such a
    // late number still returns 0, as it is no error.
    const Case cases[] = {{1000, 1001}, {1500, 1501}, {1200, 1501}, {1501, 1502}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        EXPECT_EQ(CDAO3Numesarj::SetValue(1, c.used), 0);
        EXPECT_EQ(Lukuarvo(1), c.expected);
    }
    try {
        // Peeking has no result code to report a missing series with, so it throws, and the
        // message ends with the series id.
        CDAO3Numesarj::PeekValue(77);
        FAIL();
    } catch (const vcl::Exception& error) {
        EXPECT_EQ(error.Message(), "Virhe luettaessa lukuarvoa numerosarjasta\n77");
    }
}

TEST_F(NumberSeries, UseValueConfirmsAPeekedNumberAndRefusesOneUsedMeanwhile) {
    const int32_t peeked = CDAO3Numesarj::PeekValue(1);
    EXPECT_EQ(CDAO3Numesarj::UseValue(1, peeked), 0);
    EXPECT_EQ(Lukuarvo(1), 1001);
    // The stored value is 1001 by now, so the same 1000 is refused with a message and the series
    // stays where it is.
    EXPECT_EQ(CDAO3Numesarj::UseValue(1, peeked), 1);
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>{kSeriesValueUsedText});
    EXPECT_EQ(Lukuarvo(1), 1001);
    EXPECT_FALSE(company_.Database().InTransaction());
}

TEST_F(NumberSeries, TheMaximumIsNeverPassedAndTheAlarmLimitWarns) {
    int32_t value = 0;
    ASSERT_EQ(CDAO3Numesarj::TakeNext(2, value), 0);
    ASSERT_EQ(CDAO3Numesarj::TakeNext(2, value), 0);
    EXPECT_EQ(value, 11);
    // The takes of 10 and 11 left 12 stored, which is past the maximum 11. The take and the
    // SetValue after it are both refused, each with its own message, and 12 stays.
    EXPECT_EQ(CDAO3Numesarj::TakeNext(2, value), 1);
    EXPECT_EQ(CDAO3Numesarj::SetValue(2, 12), 1);
    EXPECT_EQ(Lukuarvo(2), 12);
    EXPECT_EQ(company_.MessageTexts(),
              (std::vector<std::string>{SeriesExhaustedText(2), SeriesExhaustedText(2)}));

    company_.Messages().Reset();
    ASSERT_EQ(CDAO3Numesarj::TakeNext(3, value), 0);
    EXPECT_TRUE(company_.Messages().Messages().empty()) << "50 is below the alarm limit";
    // Handing out 51 reaches the alarm limit. The take still succeeds, so the message is only a
    // warning.
    ASSERT_EQ(CDAO3Numesarj::TakeNext(3, value), 0);
    EXPECT_EQ(value, 51);
    ASSERT_EQ(company_.MessageTexts(), std::vector<std::string>{SeriesRunningOutText(3, 60)});
    EXPECT_EQ(company_.Messages().Last().Caption, "Ilmoitus");
}

TEST_F(NumberSeries, ARowHeldElsewhereFailsAfterItsTriesWithTheLockedRowMessageEachTime) {
    // A second session of this process holds the row, as another workstation would.
    qdb::TQDBSession session;
    // The session and database need names of their own, so that the row lock belongs to another
    // user of the table and stands in the way of the take.
    session.SetSessionName("Toinen");
    qdb::TQDBDatabase other(&session);
    other.SetDatabaseName("Toinen");
    other.SetDirectory(company_.Directory());
    qdb::TQDBTable row;
    row.SetSessionName("Toinen");
    row.SetDatabaseName("Toinen");
    row.SetTableName("NUMESARJ");
    row.Open();
    ASSERT_TRUE(row.Locate("NUMESARJID", vcl::Variant(int32_t(1)), {}));
    // Edit locks the row until Cancel below lets it go.
    row.Edit();
    int32_t value = 5;
    EXPECT_EQ(CDAO3Numesarj::TakeNext(1, value), 1);
    // One message is expected for each try, kSeriesAttempts in all.
    EXPECT_EQ(company_.MessageTexts(), std::vector<std::string>(kSeriesAttempts, kRowLockedText));
    EXPECT_FALSE(company_.Database().InTransaction());
    row.Cancel();
    ASSERT_EQ(CDAO3Numesarj::TakeNext(1, value), 0);
    EXPECT_EQ(value, 1000);
}

TEST_F(NumberSeries, NoSecondSaveStartsWhileAPauseLetsTheWindowsRun) {
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    int ran = 0;
    // -1 is neither success nor failure, so a callback that never ran cannot pass for a refused
    // save.
    int secondSave = -1;
    int secondTake = -1;
    // The callback is only queued here and needs the application object above to be delivered. It
    // runs inside WaitKeepingWindows, where a user could press save again while the first save is
    // still waiting.
    QTimer::singleShot(0, [&] {
        ++ran;
        EXPECT_TRUE(SaveBlocked());
        OfferBusiness business;
        FillOffer(business.Document(), 5, 1);
        secondSave = business.Save(true);
        int32_t value = 0;
        secondTake = CDAO3Numesarj::TakeNext(1, value);
    });
    WaitKeepingWindows(30);
    EXPECT_EQ(ran, 1) << "the window events ran during the pause";
    EXPECT_EQ(secondSave, 1);
    EXPECT_EQ(secondTake, 1);
    EXPECT_FALSE(SaveBlocked());
    // Both refused calls left nothing behind: no offer was stored and the series did not move.
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM TARJOUS"), 0);
    EXPECT_EQ(Lukuarvo(1), 1000);
}

}  // namespace
}  // namespace datatest
