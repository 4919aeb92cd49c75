// A file layer that can be told to fail, for the storage tests: the n-th
// write of any engine file from now on raises QDB_WRITEERR as a full disk
// would, or the process ends before the n-th write that reaches a file, as
// a kill at that moment would end it. Nothing is armed unless a test arms it.
#pragma once

#include <cstdint>

namespace qdb {

// 0 disarms; n makes the n-th following write fail, once.
void SetWriteFaultAfter(int32_t writes);
// Counts one write; true when this is the one that must fail.
bool WriteFaultDue();

// 0 disarms; n ends the process (_exit) at the n-th following WriteCutPoint.
void SetWriteCutAfter(int32_t writes);
// Called just before a write reaches a file.
void WriteCutPoint();

}  // namespace qdb
