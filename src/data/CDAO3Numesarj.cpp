#include "data/CDAO3Numesarj.h"

#include "common/Ckvl3virhe.h"
#include "data/DO3Numesarj.h"
#include "data/TDB3Numesarj.h"
#include "data/TKVL3Database.h"
#include "data/WaitKeepingWindows.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "platform/vcl/SysUtils.h"

namespace {

int retryPauseMs = kSeriesRetryPauseMs;

// The private module of one operation: opened on the session's database,
// flushed and deleted on every path.
class SeriesModule {
  public:
    SeriesModule() : module_(std::make_unique<TDB3Numesarj>(SessionDatabase(), 1)) {
        // A row that another workstation advanced while this one waited for its
        // lock is read again by the next try: no message for it.
        TDB3Numesarj* module = module_.get();
        module_->KVLTable->OnEditError = [module](vcl::TDataSet* d, vcl::EDatabaseError& e,
                                                  vcl::TDataAction& a) {
            const auto* engine = dynamic_cast<const qdb::EQDBEngineError*>(&e);
            if (engine && engine->ErrorCode() == qdb::QDB_KEYORRECDELETED) return;
            module->KVLTableEditError(d, e, a);
        };
    }
    ~SeriesModule() {
        try {
            if (module_->KVLTable->State() != vcl::dsBrowse) module_->KVLTable->Cancel();
            module_->FlushIfWritten();
        } catch (const std::exception&) {
            // Nothing is pending: the row was posted or given up already.
        }
    }
    TDB3Numesarj* operator->() { return module_.get(); }

    // Refreshes (other workstations' values) and finds the series row.
    bool Find(int32_t seriesId) {
        module_->KVLTable->Refresh();
        return module_->FindById(seriesId);
    }

  private:
    std::unique_ptr<TDB3Numesarj> module_;
};

// Cancels an edit that took the row's lock, so that the lock goes with it.
void ReleaseRow(TDB3Numesarj& module) {
    try {
        if (module.KVLTable->State() == vcl::dsEdit) module.KVLTable->Cancel();
    } catch (const vcl::Exception&) {
    }
}

// Tries that only found the row changed under them have shown nothing yet.
void ReportGivingUp(TDB3Numesarj& module) {
    if (!module.ErrorShown) ShowError(0, kRowLockedText);
}

bool PastMaximum(const DO3Numesarj& series, int32_t number) {
    return series.MAXARVO > 0 && number > series.MAXARVO;
}

void WarnWhenRunningOut(const DO3Numesarj& series, int32_t number) {
    if (series.HALYTYSRAJA > 0 && number >= series.HALYTYSRAJA)
        ShowInfo(0, SeriesRunningOutText(series.RecordId, series.MAXARVO));
}

// Reads the series row for update and hands it to change, which returns the result
// and leaves the row updated or released; a row locked or changed under the read is
// tried again.
template <class Change>
int ChangeSeriesRow(int32_t seriesId, Change change) {
    SeriesModule module;
    if (!module.Find(seriesId)) return 1;
    for (int attempt = 0; attempt < kSeriesAttempts; ++attempt) {
        try {
            if (attempt > 0 && !module.Find(seriesId)) return 1;
            std::unique_ptr<DA3QuorvObj> read = module->ReadForUpdate();
            if (!read) {
                // The frame has shown the locked-row message.
                WaitKeepingWindows(retryPauseMs);
                continue;
            }
            return change(*module.operator->(), dynamic_cast<DO3Numesarj&>(*read));
        } catch (const vcl::Exception&) {
            ReleaseRow(*module.operator->());
            WaitKeepingWindows(retryPauseMs);
        }
    }
    ReportGivingUp(*module.operator->());
    return 1;
}

}  // namespace

std::string SeriesReadFailedText(int32_t seriesId) {
    return "Virhe luettaessa lukuarvoa numerosarjasta\n" + std::to_string(seriesId);
}

std::string SeriesExhaustedText(int32_t seriesId) {
    return "Numerosarjan " + std::to_string(seriesId) + " lukuarvot ovat loppuneet !!!";
}

std::string SeriesRunningOutText(int32_t seriesId, int32_t maximum) {
    std::string text = "Numerosarjan " + std::to_string(seriesId) + " lukuarvot ovat loppumassa !!!";
    if (maximum > 0) text += "\nSuurin lukuarvo on " + std::to_string(maximum) + ".";
    return text;
}

CDAO3Numesarj::CDAO3Numesarj(TKVL3Table* table) : CKVL3Dao(table) {}

std::unique_ptr<TKVL3Table> CDAO3Numesarj::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Numesarj>(database, 1);
}

void CDAO3Numesarj::SetRetryPause(int milliseconds) {
    retryPauseMs = milliseconds;
}

int CDAO3Numesarj::TakeNext(int32_t seriesId, int32_t& value) {
    return Take(seriesId, value, true);
}

int CDAO3Numesarj::TakeNextNoTx(int32_t seriesId, int32_t& value) {
    return Take(seriesId, value, false);
}

int CDAO3Numesarj::Take(int32_t seriesId, int32_t& value, bool ownTransaction) {
    if (SaveBlocked()) return 1;
    TKVL3Database* database = SessionDatabase();
    // Only a transaction of its own may be ended here; the open one is its owner's.
    if (ownTransaction && database->InTransaction()) return 1;
    SeriesModule module;
    if (!module.Find(seriesId)) return 1;
    int result = 1;
    for (int attempt = 0; attempt < kSeriesAttempts; ++attempt) {
        bool started = false;
        // The transaction before the row's lock, as a save taking its number
        // inside its own transaction (TakeNextIn) has them: holding the row
        // while waiting for the transaction would wait for that save in a circle.
        auto giveUp = [&] {
            ReleaseRow(*module.operator->());
            // Open also when its start raised after beginning it: none was open before.
            if (ownTransaction && database->InTransaction()) database->EndTransaction(1);
            started = false;
        };
        try {
            // Another workstation may have advanced the row since the last look.
            if (attempt > 0 && !module.Find(seriesId)) return 1;
            if (ownTransaction) {
                started = database->StartTransaction();
                if (!started) return 1;
            }
            std::unique_ptr<DA3QuorvObj> read = module->ReadForUpdate();
            if (!read) {
                giveUp();
                continue;
            }
            auto& series = dynamic_cast<DO3Numesarj&>(*read);
            const int32_t taken = series.LUKUARVO;
            if (PastMaximum(series, taken)) {
                giveUp();
                ShowError(0, SeriesExhaustedText(seriesId));
                return 1;
            }
            series.LUKUARVO = taken + 1;
            result = module->Update(&series, false);
            if (started) database->EndTransaction(result);
            started = false;
            if (result != 0) {
                ReleaseRow(*module.operator->());
                return result;
            }
            value = taken;
            WarnWhenRunningOut(series, taken);
            return 0;
        } catch (const vcl::Exception&) {
            giveUp();
            value = -1;
            WaitKeepingWindows(retryPauseMs);
        }
    }
    ReportGivingUp(*module.operator->());
    return result;
}

int CDAO3Numesarj::TakeNextIn(qdb::TQDBDatabase& database, int32_t seriesId, int32_t& value) {
    qdb::TQDBTable table;
    return TakeNextIn(database, table, seriesId, value);
}

int CDAO3Numesarj::TakeNextIn(qdb::TQDBDatabase& database, qdb::TQDBTable& table, int32_t seriesId,
                              int32_t& value) {
    if (SaveBlocked() || !database.InTransaction()) return 1;
    if (!table.Active()) {
        table.SetSessionName(database.SessionName());
        table.SetDatabaseName(database.DatabaseName());
        table.SetTableName(kSeriesTable);
    }
    for (int attempt = 0; attempt < kSeriesAttempts; ++attempt) {
        try {
            if (!table.Active()) {
                table.Open();
                table.SetIndexFieldNames("NUMESARJID");
            } else if (attempt > 0) {
                table.Refresh();
            }
            if (!table.FindKey({vcl::Variant(seriesId)})) {
                ShowError(0, SeriesReadFailedText(seriesId));
                return 1;
            }
            // Another workstation taking a number holds the row for a moment; the
            // lock taken here is kept until the transaction ends.
            table.Edit();
            const int32_t taken = table.FieldByName("LUKUARVO")->AsInteger();
            DO3Numesarj series;
            series.RecordId = seriesId;
            series.MAXARVO = table.FieldByName("MAXARVO")->AsInteger();
            series.HALYTYSRAJA = table.FieldByName("HALYTYSRAJA")->AsInteger();
            if (PastMaximum(series, taken)) {
                table.Cancel();
                ShowError(0, SeriesExhaustedText(seriesId));
                return 1;
            }
            table.FieldByName("LUKUARVO")->SetAsInteger(taken + 1);
            table.Post();
            value = taken;
            WarnWhenRunningOut(series, taken);
            return 0;
        } catch (const std::exception&) {
            try {
                if (table.State() == vcl::dsEdit) table.Cancel();
            } catch (const std::exception&) {
            }
            if (!table.Active()) break;
            WaitKeepingWindows(retryPauseMs);
        }
    }
    ShowError(0, SeriesReadFailedText(seriesId));
    return 1;
}

int32_t CDAO3Numesarj::PeekValue(int32_t seriesId) {
    SeriesModule module;
    if (module.Find(seriesId)) {
        for (int attempt = 0; attempt < kSeriesAttempts; ++attempt) {
            try {
                if (attempt > 0 && !module.Find(seriesId)) break;
                std::unique_ptr<DA3QuorvObj> read = module->ReadForUpdate();
                if (!read) continue;
                const int32_t value = dynamic_cast<DO3Numesarj&>(*read).LUKUARVO;
                ReleaseRow(*module.operator->());
                return value;
            } catch (const vcl::Exception&) {
                ReleaseRow(*module.operator->());
                WaitKeepingWindows(retryPauseMs);
            }
        }
    }
    throw vcl::Exception(SeriesReadFailedText(seriesId));
}

int CDAO3Numesarj::MoveTo(int32_t seriesId, int32_t number, bool refuseMovedPast) {
    if (SaveBlocked()) return 1;
    return ChangeSeriesRow(seriesId, [&](TDB3Numesarj& module, DO3Numesarj& series) {
        if (refuseMovedPast && series.LUKUARVO > number) {
            ReleaseRow(module);
            return kSeriesMovedPast;
        }
        if (PastMaximum(series, number)) {
            ReleaseRow(module);
            ShowError(0, SeriesExhaustedText(seriesId));
            return 1;
        }
        // A number at or past the stored one moves the series on; an older one changes nothing.
        if (number + 1 > series.LUKUARVO) series.LUKUARVO = number + 1;
        if (module.Update(&series, false) != 0) {
            ReleaseRow(module);
            return 1;
        }
        WarnWhenRunningOut(series, number);
        return 0;
    });
}

int CDAO3Numesarj::GiveBack(int32_t seriesId, int32_t number) {
    if (SaveBlocked() || number <= 0) return 1;
    return ChangeSeriesRow(seriesId, [&](TDB3Numesarj& module, DO3Numesarj& series) {
        if (series.LUKUARVO != number + 1) {
            ReleaseRow(module);
            return kSeriesMovedPast;
        }
        series.LUKUARVO = number;
        if (module.Update(&series, false) != 0) {
            ReleaseRow(module);
            return 1;
        }
        return 0;
    });
}

int CDAO3Numesarj::SetValue(int32_t seriesId, int32_t number) {
    return MoveTo(seriesId, number, false);
}

int CDAO3Numesarj::AdvanceFrom(int32_t seriesId, int32_t number) {
    return MoveTo(seriesId, number, true);
}

int CDAO3Numesarj::UseValue(int32_t seriesId, int32_t number) {
    if (SaveBlocked()) return 1;
    TKVL3Database* database = SessionDatabase();
    int result = 1;
    bool started = false;
    try {
        const int32_t current = PeekValue(seriesId);
        if (number != current) {
            ShowError(0, kSeriesValueUsedText);
            return 1;
        }
        started = database->StartTransaction();
        if (started) result = SetValue(seriesId, number);
    } catch (...) {
        result = 1;
    }
    if (started) {
        try {
            database->EndTransaction(result);
        } catch (...) {
            result = 1;
        }
    }
    return result;
}
