// Column access for the document and payment tables: Date columns held as
// whole day numbers, and Float columns that hold account numbers.
#pragma once

#include <cstdint>
#include <string>

#include "data/TKVL3Table.h"

// A null date reads as 0; a stored date reads as its whole day.
int32_t GetDay(TKVL3Table& table, const std::string& field);
// Day 0 clears the column (null).
void SetDay(TKVL3Table& table, const std::string& field, int32_t day);
// A Float column holding an account number: read truncated toward zero to 32 bits.
int32_t GetAccountNumber(TKVL3Table& table, const std::string& field);
void SetAccountNumber(TKVL3Table& table, const std::string& field, int32_t account);
