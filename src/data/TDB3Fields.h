// Column access shared by the write and read maps of the table modules.
#pragma once

#include <string>

#include "data/TKVL3Table.h"

// The column's text; a String column's text longer than its size is cut to it
// (whole characters) when written.
std::string GetText(TKVL3Table& table, const std::string& field);
void SetText(TKVL3Table& table, const std::string& field, const std::string& value);
double GetFloat(TKVL3Table& table, const std::string& field);
void SetFloat(TKVL3Table& table, const std::string& field, double value);
// A Smallint column in hundredths of a percent, held in percent.
double GetPercent(TKVL3Table& table, const std::string& field);
void SetPercent(TKVL3Table& table, const std::string& field, double percent);
// Null reads as 0.
double GetDateTime(TKVL3Table& table, const std::string& field);
void SetDateTime(TKVL3Table& table, const std::string& field, double value);
