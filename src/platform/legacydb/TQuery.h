// The older engine's query over a QDB query: SQL in the older dialect run on
// the database (alias or directory) named by DatabaseName in the session named
// by SessionName. Table references -- "RESEPTIT.DB", "MYYNRIVI", a quoted
// "KOMMRIVI.DB" or ":QrvVarastoDB:TUOTTEET.DB" -- are rewritten to the QDB tables
// of those directories (LegacySqlTables.h); parameters (":NAME"), UNION ALL and
// the rest are QDB's SQL.
//
// The engine reaches tables outside the query's own directory only through the
// session's private directory, so a query that joins the tables of another
// alias runs in a QDB session of its own whose private directory is that
// alias's directory; tables of a third directory in one statement are refused.
//
// Errors: EDBEngineError. One thread uses a query. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "dbengine/components/TQDBQuery.h"

namespace legacydb {

class TSession;
class TQuery;

// The query's SQL lines.
class TSQLStrings {
  public:
    explicit TSQLStrings(TQuery& query) : query_(query) {}
    void Clear();
    void Add(const std::string& line);
    int Count() const { return int(lines_.size()); }
    const std::string& Strings(int index) const { return lines_.at(size_t(index)); }
    // The lines joined with line feeds.
    std::string Text() const;
    void SetText(const std::string& text);

  private:
    TQuery& query_;
    std::vector<std::string> lines_;
};

class TQuery : public qdb::TQDBQuery {
  public:
    explicit TQuery(vcl::TComponent* owner = nullptr);
    ~TQuery() override;

    const std::string& DatabaseName() const { return legacyDatabaseName_; }
    void SetDatabaseName(const std::string& value);
    const std::string& SessionName() const { return legacySessionName_; }
    void SetSessionName(const std::string& value);
    TSQLStrings& SQL() { return sql_; }
    // The SQL as QDB runs it (after Prepare, Open or ExecSQL).
    const std::string& EngineSQL() const { return qdb::TQDBQuery::SQL(); }

    void Prepare();
    void ExecSQL();
    TSession& Session() const;

  protected:
    void OpenCursor(bool infoQuery) override;

  private:
    friend class TSQLStrings;
    void SQLChanged();
    // Rewrites the text for the session's directories and binds the query to them.
    void Bind();
    std::string Rewrite(const std::string& queryDirectory, std::string* otherDirectory);

    std::string legacyDatabaseName_;
    std::string legacySessionName_;
    TSQLStrings sql_{*this};
};

}  // namespace legacydb
