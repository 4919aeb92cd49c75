// The tables an order's saves write in the session's databases: the rows, the
// comment rows, the header, the phase tables, the row log and the Finvoice
// texts. Each is opened when a save first needs it and stays open for the next
// saves of the same order object, as an editor saves order after order:
// opening a table costs more than the rows one save writes into it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

class TDB1AMyynrivi;
class TDB1AMyynkomm;
class TDB1AMyyntila;
class TDB1AMyynkeyt;
class TDB3Myyntirivilog;
class TDB3Myyntirividef;
class TDB3Finvoice30;
class TKVL3Database;
namespace qdb {
class TQDBDatabase;
class TQDBTable;
}  // namespace qdb

class BC1MyyntilaTables {
  public:
    BC1MyyntilaTables();
    ~BC1MyyntilaTables();
    BC1MyyntilaTables(const BC1MyyntilaTables&) = delete;
    BC1MyyntilaTables& operator=(const BC1MyyntilaTables&) = delete;

    TDB1AMyynrivi& Rows();
    TDB1AMyynkomm& Comments();
    TDB1AMyyntila& Header();
    // Null for a code without a table of its own.
    TDB1AMyynkeyt* Phase(int32_t phaseCode);
    // The company database's tables, opened again when the session's database is another one.
    TDB3Myyntirivilog& RowLog();
    TDB3Myyntirividef& RowDefinitions();
    // Null when FINVOICE30 cannot be opened.
    TDB3Finvoice30* Finvoice();
    // The number series' table for takes inside that database's transactions
    // (CDAO3Numesarj::TakeNextIn), closed while no take has opened it.
    qdb::TQDBTable& Series(qdb::TQDBDatabase& database);

    // Closes them all; a save after a failed one starts from tables opened afresh.
    void Forget();

  private:
    TKVL3Database* CompanyDatabase();

    std::unique_ptr<TDB1AMyynrivi> rows_;
    std::unique_ptr<TDB1AMyynkomm> comments_;
    std::unique_ptr<TDB1AMyyntila> header_;
    std::map<int32_t, std::unique_ptr<TDB1AMyynkeyt>> phases_;
    TKVL3Database* company_ = nullptr;
    std::unique_ptr<TDB3Myyntirivilog> log_;
    std::unique_ptr<TDB3Myyntirividef> definitions_;
    std::unique_ptr<TDB3Finvoice30> finvoice_;
    qdb::TQDBDatabase* seriesDatabase_ = nullptr;
    std::unique_ptr<qdb::TQDBTable> series_;
};
