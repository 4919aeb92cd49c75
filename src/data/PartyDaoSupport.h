// Shared steps of the party data access objects: the static readers by id
// and the writers that change one row by themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/Ckvl3virhe.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "platform/vcl/SysUtils.h"

// Reads the row of the id as a new object through a private module of the
// session's database; null when it is missing (with the message when report
// is set). Code 0 shows the text alone.
template <class Module, class Record>
std::unique_ptr<Record> ReadRecordById(int32_t id, bool report, int messageCode, const std::string& text) {
    std::unique_ptr<Record> record;
    try {
        Module module(SessionDatabase(), 1);
        if (module.FindById(id)) {
            std::unique_ptr<DA3QuorvObj> read = module.ReadNew();
            if (auto* typed = dynamic_cast<Record*>(read.get())) {
                read.release();
                record.reset(typed);
            }
        }
    } catch (const vcl::Exception&) {
        record.reset();
    }
    if (!record && report) ShowError(messageCode, text);
    return record;
}

// Tries of a row writer that found the row changed by another workstation.
inline constexpr int kRowAloneAttempts = 20;

// Changes the row of the id on the module (edit, change, post) in a
// transaction of its own, reading the row under its lock, so that a change
// another workstation made meanwhile is never overwritten: a row found
// changed is read again and tried again. 1 when a transaction is open already
// (nothing is written and that transaction is left to its owner), when the
// row is missing, when it stays locked (the frame has said so) or when any
// step fails; the transaction is then rolled back.
int WriteRowAlone(TKVL3Table& module, int32_t id, const std::function<void()>& change);
