// The frame of the older generation's query classes: one legacy query on a
// database module's session.
#pragma once

#include <memory>

#include "platform/legacydb/TQuery.h"

class TKVL1Database;

class TKVL1AFRQuery {
  public:
    // Null: the data module.
    explicit TKVL1AFRQuery(TKVL1Database* module = nullptr);
    virtual ~TKVL1AFRQuery();
    void SetSession(TKVL1Database* module);

    std::unique_ptr<legacydb::TQuery> KVLQuery;

  protected:
    bool state_ = false;
};

// The bulk deletes of the sales rows, comments and customer prices.
class TDQ1Quorvutil : public TKVL1AFRQuery {
  public:
    explicit TDQ1Quorvutil(TKVL1Database* module = nullptr);
    void DeleteMyynrivi(int list);
    void DeleteKommrivi(int list);
    void DeleteAsiahint(int customerId);
    // Runs the statement: 0, or 1 on any error.
    int Exec();
};
