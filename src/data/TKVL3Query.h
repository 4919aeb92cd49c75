// The frame of one query component bound to the program's database; the base
// of the query modules. Reopen never raises: the caller tests Opened, and
// OpenError holds the engine's message of an open that failed.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/TComponent.h"

class TKVL3Database;

namespace qdb {
class TQDBQuery;
}

class TKVL3Query : public vcl::TComponent {
  public:
    // On the session's database.
    explicit TKVL3Query(vcl::TComponent* owner);
    // On the given database, without owner.
    explicit TKVL3Query(TKVL3Database* database);
    ~TKVL3Query() override;

    // Null: the session's database. Only its names are kept.
    void SetDatabase(TKVL3Database* database);
    // Closes and opens the query; Opened tells whether the open succeeded.
    void Reopen();
    bool Opened() const { return opened_; }
    const std::string& OpenError() const { return openError_; }

    std::unique_ptr<qdb::TQDBQuery> KVLQuery;

  private:
    void MakeQuery();

    bool opened_ = false;
    std::string openError_;
};
