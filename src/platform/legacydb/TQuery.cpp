/*
 * Runs SQL of the older dialect on QDB by rewriting its table references. Each change to the SQL
 * lines closes the query and gives the engine a provisional text with the aliases dropped.
 * Prepare, ExecSQL and OpenCursor first go through Bind, which finds the session and database,
 * rewrites the lines again with real directories, and chooses between the session's own engine
 * session and a join session. Engine errors raised by the run itself are then translated to the
 * legacy kind.
 */
#include "platform/legacydb/TQuery.h"

#include <filesystem>

#include "dbengine/error/EQDBEngineError.h"
#include "platform/legacydb/EDBEngineError.h"
#include "platform/legacydb/LegacySqlTables.h"
#include "platform/legacydb/TSession.h"
#include "platform/legacydb/TTable.h"

namespace legacydb {

namespace {

// Gives two spellings of one directory the same text, so they can be compared as strings:
// "/data/a/../b/" becomes "/data/b". The size test below keeps the root "/" from becoming empty.
std::string Canonical(const std::string& directory) {
    std::error_code error;
    std::filesystem::path path =
        std::filesystem::weakly_canonical(std::filesystem::absolute(directory), error);
    if (error) path = std::filesystem::absolute(directory);
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The quotes keep a name with dots or slashes together as one identifier. A quote inside the name
// would end it early, so such a name is refused.
std::string Quoted(const std::string& name) {
    if (name.find('"') != std::string::npos)
        RaiseLegacyError(DBIERR_NOSUCHTABLE, "Invalid table name: " + name);
    return "\"" + name + "\"";
}

}  // namespace

void TSQLStrings::Clear() {
    lines_.clear();
    query_.SQLChanged();
}

// Rewrites the whole text so far on each call, so the engine query passes through unfinished
// statements while lines are added. SetText reports the change once, after the last line.
void TSQLStrings::Add(const std::string& line) {
    lines_.push_back(line);
    query_.SQLChanged();
}

std::string TSQLStrings::Text() const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return text;
}

// Accepts LF and CRLF line ends and keeps empty lines in the middle. A final line feed adds no
// empty line, so the result of Text() splits back into the same lines.
void TSQLStrings::SetText(const std::string& text) {
    lines_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
        start = end + 1;
    }
    query_.SQLChanged();
}

TQuery::TQuery(vcl::TComponent* owner) : qdb::TQDBQuery(owner) {}

TQuery::~TQuery() {
    Destroying();
    Close();
}

// The new name is only stored; it is resolved, and can fail, at the next Bind.
void TQuery::SetDatabaseName(const std::string& value) {
    if (value == legacyDatabaseName_) return;
    Close();
    legacyDatabaseName_ = value;
}

void TQuery::SetSessionName(const std::string& value) {
    if (value == legacySessionName_) return;
    Close();
    legacySessionName_ = value;
}

TSession& TQuery::Session() const {
    if (legacySessionName_.empty()) return TSession::Default();
    TSession* session = TSession::Find(legacySessionName_);
    if (session == nullptr)
        RaiseLegacyError(DBIERR_UNKNOWNDB, "Session " + legacySessionName_ + " not found");
    return *session;
}

// Parameters follow the text at once; the tables are resolved when it runs.
void TQuery::SQLChanged() {
    Close();
    // The alias is ignored here, so an unknown alias raises nothing until the query runs.
    const std::string text = RewriteLegacySql(sql_.Text(), [](const std::string&, const std::string& table) {
        return Quoted(StoredTableName(table));
    });
    qdb::TQDBQuery::SetSQL(text);
}

std::string TQuery::Rewrite(const std::string& queryDirectory, std::string* otherDirectory) {
    const std::string own = Canonical(queryDirectory);
    return RewriteLegacySql(sql_.Text(), [&](const std::string& alias, const std::string& table) {
        const std::string stored = StoredTableName(table);
        if (alias.empty()) return Quoted(stored);
        // The alias is looked up afresh on each run, whereas the query's own directory is the one
        // its database was opened on.
        const std::string directory = Canonical(TSession::DirectoryOf(alias));
        if (directory == own) return Quoted(stored);
        // With the query in /data/a, aliases leading to /data/b may appear any number of times,
        // but one leading to /data/c after that raises.
        if (!otherDirectory->empty() && *otherDirectory != directory)
            RaiseLegacyError(DBIERR_NOSUCHTABLE,
                             "A query may reach the tables of one other alias only: " + alias);
        *otherDirectory = directory;
        return Quoted(directory + "/" + stored);
    });
}

void TQuery::Bind() {
    TSession& session = Session();
    TDatabase& database = session.OpenDatabase(legacyDatabaseName_);
    std::string other;
    // The rewrite has to come first: only it shows whether a second directory, and so a join
    // session, is needed.
    const std::string text = Rewrite(database.Directory(), &other);
    std::string engineSession = session.EngineSession().SessionName();
    std::string engineDatabase = database.EngineName();
    if (!other.empty())
        std::tie(engineSession, engineDatabase) = session.OpenJoinDatabase(database.Directory(), other);
    if (qdb::TQDBQuery::SessionName() != engineSession || qdb::TQDBQuery::DatabaseName() != engineDatabase) {
        qdb::TQDBQuery::SetSessionName(engineSession);
        qdb::TQDBQuery::SetDatabaseName(engineDatabase);
    }
    // Without tables of another directory the text equals what SQLChanged set, and the engine
    // query is left as it is.
    if (qdb::TQDBQuery::SQL() != text) qdb::TQDBQuery::SetSQL(text);
}

void TQuery::OpenCursor(bool infoQuery) {
    Bind();
    try {
        qdb::TQDBQuery::OpenCursor(infoQuery);
    } catch (const qdb::EQDBEngineError& error) {
        // The empty place means the error names no table or lock holder, unlike the errors of
        // TTable.
        throw TranslateEngineError(error, {});
    }
}

void TQuery::Prepare() {
    Bind();
    try {
        qdb::TQDBQuery::Prepare();
    } catch (const qdb::EQDBEngineError& error) {
        throw TranslateEngineError(error, {});
    }
}

void TQuery::ExecSQL() {
    Bind();
    try {
        qdb::TQDBQuery::ExecSQL();
    } catch (const qdb::EQDBEngineError& error) {
        throw TranslateEngineError(error, {});
    }
}

}  // namespace legacydb
