// The older engine's session and database services over QDB. A session is one
// QDB session of its own, so that each database module of the program is its
// own lock owner: a record that one module holds is locked for another module of
// the same process exactly as for another process. Its databases are QDB
// databases on the directories of the aliases (or on a directory given by path)
// that the session opens when a table or query first names them.
//
// The alias registry and the driver and system settings are the layer's own
// configuration (TLegacyConfig), shared by every session of the process.
//
// Errors: EDBEngineError. A session is used by one thread; the registry of
// session names is thread-safe. Texts are UTF-8.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBSession.h"
#include "platform/legacydb/TLockHolders.h"
#include "platform/vcl/TComponent.h"

namespace legacydb {

class TSession;

// One database of a session: an alias (or a directory) and its QDB database.
class TDatabase {
  public:
    TDatabase(TSession& session, const std::string& databaseName, const std::string& directory,
              const std::string& engineName);
    const std::string& DatabaseName() const { return databaseName_; }
    const std::string& Directory() const { return directory_; }
    TSession& Session() const { return session_; }
    // The QDB database's name within the session's QDB session.
    const std::string& EngineName() const { return engineName_; }
    qdb::TQDBDatabase& Handle() { return *database_; }

  private:
    TSession& session_;
    std::string databaseName_;
    std::string directory_;
    std::string engineName_;
    std::unique_ptr<qdb::TQDBDatabase> database_;
};

class TSession : public vcl::TComponent {
  public:
    // A session with a name of its own making ("Session<n>").
    explicit TSession(vcl::TComponent* owner = nullptr);
    ~TSession() override;

    // The process's default session, named "Default".
    static TSession& Default();
    // The session of the name (any case); null when none has it.
    static TSession* Find(const std::string& sessionName);

    const std::string& SessionName() const { return sessionName_; }
    // Names must be unique in the process.
    void SetSessionName(const std::string& name);
    const std::string& NetFileDir() const { return netFileDir_; }
    void SetNetFileDir(const std::string& value) { netFileDir_ = value; }
    // The name other sessions see on the records this session locks: the login name.
    const std::string& UserName() const { return userName_; }

    // --- Aliases and settings (the layer's configuration) --------------------------
    bool IsAlias(const std::string& name);
    void GetAliasNames(std::vector<std::string>& names);
    void AddStandardAlias(const std::string& name, const std::string& path, const std::string& defaultDriver);
    void DeleteAlias(const std::string& name);
    void ModifyDriver(const std::string& name, const std::vector<std::string>& params);
    void SaveConfigFile();

    // --- Databases -------------------------------------------------------------------
    // The database of an alias or of a directory path, opened on first use.
    TDatabase& OpenDatabase(const std::string& databaseName);
    // The directory an alias or a directory path names.
    static std::string DirectoryOf(const std::string& databaseName);
    // A QDB session of this session that may also reach tables in extraDirectory
    // (its private directory), for queries that join another alias's tables.
    // Returns the QDB session's name and the name of its database on directory.
    std::pair<std::string, std::string> OpenJoinDatabase(const std::string& directory,
                                                         const std::string& extraDirectory);
    qdb::TQDBSession& EngineSession() { return *engine_; }
    TLockHolderSlot& Holders(const std::string& directory);

  private:
    struct JoinSession {
        std::unique_ptr<qdb::TQDBSession> Session;
        std::map<std::string, std::unique_ptr<qdb::TQDBDatabase>> Databases;
    };
    void PrepareEngineSession(qdb::TQDBSession& session, const std::string& name);

    std::string sessionName_;
    std::string netFileDir_;
    std::string userName_;
    std::unique_ptr<qdb::TQDBSession> engine_;
    std::map<std::string, std::unique_ptr<TDatabase>> databases_;  // by upper-case name
    std::map<std::string, std::unique_ptr<TLockHolderSlot>> holders_;
    std::map<std::string, JoinSession> joinSessions_;  // by extra directory
};

}  // namespace legacydb
