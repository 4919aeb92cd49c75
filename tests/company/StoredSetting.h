// A text setting of a company made in a directory, read through a session of
// its own, with no fixture opened on it.
#pragma once

#include <string>

#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBSession.h"
#include "platform/vcl/TField.h"

namespace companytest {

// "<none>" when the company has no row for the key.
inline std::string StoredText(const std::string& directory, int32_t key) {
    static int counter = 0;
    const std::string name = "StoredSetting" + std::to_string(++counter);
    qdb::TQDBSession session;
    session.SetEngineVersion(kKvlEngineVersion);
    session.SetSessionName(name);
    qdb::TQDBDatabase database;
    database.SetEngineVersion(kKvlEngineVersion);
    database.SetSessionName(name);
    database.SetDatabaseName(name);
    database.SetDirectory(directory);
    database.Open();
    qdb::TQDBQuery query;
    query.SetSessionName(name);
    query.SetDatabaseName(name);
    query.SetSQL("SELECT ARVO FROM SETUPASC WHERE KENTTAID = " + std::to_string(key));
    query.Open();
    const std::string text = query.IsEmpty() ? "<none>" : query.Fields().Fields(0)->AsString();
    query.Close();
    database.Close();
    return text;
}

}  // namespace companytest
