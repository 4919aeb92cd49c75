// Numbers from the document number series of NUMESARJ. The series row is
// locked while it is read and advanced, so workstations sharing the database
// never hand out one number twice. A series only moves forward: LUKUARVO
// never goes back, a number past MAXARVO is never handed out, and from
// HALYTYSRAJA on each number taken warns that the series is running out
// (a limit of 0 means none).
//
// A locked row is tried up to 10 times, each try on the row read again; a row
// that another workstation advanced meanwhile is simply tried again without a
// message, and a take that gives up always says so. After a failure the pause before the
// next try keeps the windows working, and no second save can start meanwhile
// (SaveBlocked). The operations work on a private module of the session's
// database, deleted on every path. GUI thread only.
//
// Lock order: a take's transaction first, then the series row, whether the
// take has a transaction of its own or runs inside a save's (TakeNextIn), so
// two workstations taking numbers never wait on each other in a circle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/CKVL3Dao.h"

namespace qdb {
class TQDBDatabase;
class TQDBTable;
}  // namespace qdb

inline constexpr int kSeriesAttempts = 10;
// The series table as a transaction's table list names it.
inline constexpr const char* kSeriesTable = "NUMESARJ";
inline constexpr int kSeriesRetryPauseMs = 1000;
// AdvanceFrom's answer when another workstation had moved the series past the number.
inline constexpr int kSeriesMovedPast = 2;

class CDAO3Numesarj : public CKVL3Dao {
  public:
    explicit CDAO3Numesarj(TKVL3Table* table);

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;

    // Takes the next number in a transaction of its own; 0 on success, 1
    // otherwise (also when a transaction is open already: nothing is written).
    static int TakeNext(int32_t seriesId, int32_t& value);
    // The same inside the caller's transaction.
    static int TakeNextNoTx(int32_t seriesId, int32_t& value);
    // The same through another database object of the company's directory,
    // inside its open transaction, which must cover NUMESARJ (kSeriesTable):
    // the row stays locked until that transaction ends and a rollback gives
    // the number back, so a save that fails leaves no gap. Used by the older
    // tables' saves, whose transaction a full one of the company database
    // cannot join. 0, or 1 with the series' message.
    static int TakeNextIn(qdb::TQDBDatabase& database, int32_t seriesId, int32_t& value);
    // The same through a table of the caller's, kept open from take to take:
    // opened on that database when it is closed. The row is found again at
    // every take, so what other workstations took meanwhile counts.
    static int TakeNextIn(qdb::TQDBDatabase& database, qdb::TQDBTable& table, int32_t seriesId,
                          int32_t& value);
    // The next number without advancing; raises vcl::Exception when it cannot be read.
    static int32_t PeekValue(int32_t seriesId);
    // Records the number as used: LUKUARVO := number + 1 unless it is past
    // that already. No transaction of its own; 0 or 1.
    static int SetValue(int32_t seriesId, int32_t number);
    // Confirms a peeked number and advances past it in a transaction of its
    // own; refuses a number another workstation has used meanwhile. 0 or 1.
    static int UseValue(int32_t seriesId, int32_t number);

    // Compare-and-set after the number was used: LUKUARVO := number + 1 when it
    // is at most number; kSeriesMovedPast when it is past number already (another
    // workstation has used it), 1 on failure. No transaction of its own.
    static int AdvanceFrom(int32_t seriesId, int32_t number);

    // Gives a number taken from the series back when nothing stored carries it:
    // LUKUARVO := number only while it is number + 1, so the series never goes
    // back past a number another workstation took meanwhile. 0 given back,
    // kSeriesMovedPast when it was not (the number stays used), 1 on failure.
    // No transaction of its own.
    static int GiveBack(int32_t seriesId, int32_t number);

    // Test hook: the pause between tries (a test shortens it).
    static void SetRetryPause(int milliseconds);

  private:
    static int Take(int32_t seriesId, int32_t& value, bool ownTransaction);
    // Sets the series past the number; with refuseMovedPast, a series already
    // past it is left as it is and kSeriesMovedPast returned.
    static int MoveTo(int32_t seriesId, int32_t number, bool refuseMovedPast);
};

// Texts of the series' own messages.
std::string SeriesReadFailedText(int32_t seriesId);
std::string SeriesExhaustedText(int32_t seriesId);
std::string SeriesRunningOutText(int32_t seriesId, int32_t maximum);
inline constexpr const char* kSeriesValueUsedText = "Lukuarvo numerosarjasta jo käytetty";
