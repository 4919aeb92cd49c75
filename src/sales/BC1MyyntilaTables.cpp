/*
 * Opens each table on its first request and hands out the same object until it is dropped. The
 * company tables are tied to the session database they were opened in, and the series table to the
 * database passed in. Returned references and pointers hold only until Forget or a change of that
 * database.
 */
#include "sales/BC1MyyntilaTables.h"

#include "data/TDB3Myyntirividef.h"
#include "data/TDB3Myyntirivilog.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB3Finvoice30.h"

BC1MyyntilaTables::BC1MyyntilaTables() = default;

BC1MyyntilaTables::~BC1MyyntilaTables() {
    Forget();
}

TDB1AMyynrivi& BC1MyyntilaTables::Rows() {
    if (!rows_) rows_ = std::make_unique<TDB1AMyynrivi>(nullptr, true);
    return *rows_;
}

TDB1AMyynkomm& BC1MyyntilaTables::Comments() {
    if (!comments_) comments_ = std::make_unique<TDB1AMyynkomm>(nullptr, true);
    return *comments_;
}

TDB1AMyyntila& BC1MyyntilaTables::Header() {
    if (!header_) header_ = std::make_unique<TDB1AMyyntila>(nullptr, true);
    return *header_;
}

TDB1AMyynkeyt* BC1MyyntilaTables::Phase(int32_t phaseCode) {
    // The lookup adds an empty entry for a new code. A code without a table keeps it empty, so
    // null is returned and opening is tried again next time.
    std::unique_ptr<TDB1AMyynkeyt>& phase = phases_[phaseCode];
    if (!phase) phase = CDAO1Myyntila::OpenPhaseTable(phaseCode);
    return phase.get();
}

TKVL3Database* BC1MyyntilaTables::CompanyDatabase() {
    TKVL3Database* database = SessionDatabase();
    // The tables of the previous database go before the new pointer is stored, so none outlives a
    // switch.
    if (database != company_) {
        finvoice_.reset();
        definitions_.reset();
        log_.reset();
        company_ = database;
    }
    return database;
}

TDB3Myyntirivilog& BC1MyyntilaTables::RowLog() {
    // Must come before the test of log_, which this call may just have emptied.
    TKVL3Database* database = CompanyDatabase();
    if (!log_) log_ = std::make_unique<TDB3Myyntirivilog>(database, uint8_t(1));
    return *log_;
}

TDB3Myyntirividef& BC1MyyntilaTables::RowDefinitions() {
    TKVL3Database* database = CompanyDatabase();
    if (!definitions_) definitions_ = std::make_unique<TDB3Myyntirividef>(database, uint8_t(1));
    return *definitions_;
}

TDB3Finvoice30* BC1MyyntilaTables::Finvoice() {
    try {
        TKVL3Database* database = CompanyDatabase();
        if (!finvoice_) finvoice_ = std::make_unique<TDB3Finvoice30>(database, uint8_t(1));
    } catch (...) {
        // Tried again at the next save.
        finvoice_.reset();
    }
    return finvoice_.get();
}

qdb::TQDBTable& BC1MyyntilaTables::Series(qdb::TQDBDatabase& database) {
    // One series table is held at a time: alternating between two databases recreates it on each
    // call.
    if (!series_ || seriesDatabase_ != &database) {
        series_ = std::make_unique<qdb::TQDBTable>();
        seriesDatabase_ = &database;
    }
    return *series_;
}

void BC1MyyntilaTables::Forget() {
    series_.reset();
    seriesDatabase_ = nullptr;
    finvoice_.reset();
    definitions_.reset();
    log_.reset();
    // Cleared with its tables, so the next company request starts from the current session
    // database.
    company_ = nullptr;
    phases_.clear();
    header_.reset();
    comments_.reset();
    rows_.reset();
}
