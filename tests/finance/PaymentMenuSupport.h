// The main window (StartSignedIn: a new company, the administrator signed in) for the
// finance windows that open from its menu into their slots, with statements on the
// session's database.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBQuery.h"
#include "shell/ProgramStart.h"

namespace paymenttest {

class FinanceMenu : public shelltest::ProgramStart {
  protected:
    static void Exec(const std::string& sql) {
        qdb::TQDBQuery query;
        Bind(query, sql);
        query.ExecSQL();
    }

    // The first column of the first row as a number; 0 when empty.
    static double Number(const std::string& sql) {
        qdb::TQDBQuery query;
        Bind(query, sql);
        query.Open();
        return query.IsEmpty() ? 0 : query.Fields().Fields(0)->AsFloat();
    }

  private:
    static void Bind(qdb::TQDBQuery& query, const std::string& sql) {
        TKVL3Database* database = SessionDatabase();
        query.SetSessionName(database->KVLDB->SessionName());
        query.SetDatabaseName(database->KVLDB->DatabaseName());
        query.SetSQL(sql);
    }
};

}  // namespace paymenttest
