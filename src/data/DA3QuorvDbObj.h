// Base of the record objects of the QDB tables: adds the record id, the
// transaction stamp TAPAHTUMA and the read result of the layer-4 readers.
//
// A record object is made with CreateRecord, which runs the most derived Init
// and then Clear once the object is complete (a constructor cannot reach them).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "data/DA3QuorvObj.h"

class DA3QuorvDbObj : public DA3QuorvObj {
  public:
    DA3QuorvDbObj() = default;

    void Clear() override;
    // Every record class implements it and calls this body first: the base
    // fields, and the id fields when the source is a DA3QuorvDbObj too.
    void Assign(const DA3QuorvObj* source) override = 0;
    // Kept for the record classes; nothing uses it here.
    virtual void Touch() {}

    // 0: not yet stored.
    int32_t RecordId = 0;
    // Number of the transaction that last wrote the row; set by the table frame.
    int32_t TAPAHTUMA = 0;
    // 0 found and read, 1 not found or unreadable.
    int32_t ReadResult = 0;
    int32_t Extra1 = 0;
    int32_t Extra2 = 0;
};

// Makes a record object and runs its Init and Clear; every creation of a
// record object goes through here.
template <class T, class... Args>
std::unique_ptr<T> CreateRecord(Args&&... args) {
    auto record = std::make_unique<T>(std::forward<Args>(args)...);
    record->Init();
    record->Clear();
    return record;
}
