// The bulk deletes of detail rows that are written again as a whole. The
// statements carry only a number, written as decimal digits.
#pragma once

#include <cstdint>

#include "data/TKVL3Query.h"

class TDQ3Quorvutil : public TKVL3Query {
  public:
    explicit TDQ3Quorvutil(vcl::TComponent* owner);
    // Writers inside a transaction pass the database of their table frame.
    explicit TDQ3Quorvutil(TKVL3Database* database);

    void PrepareDeleteSidostarra(int32_t postlistaId);
    void PrepareDeleteTarjousrivi(int32_t tarjousId);
    void PrepareDeleteTarjouskomm(int32_t tarjousId);
    // Runs the prepared statement; engine errors pass. Returns 0.
    int Exec();

  private:
    void PrepareDelete(const char* table, const char* keyColumn, int32_t value);
};
