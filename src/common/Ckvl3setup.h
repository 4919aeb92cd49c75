// The workstation's settings file "QUORV.INI" in the current directory, moved to
// and from the settings globals of Ckvl4struc. Every call builds the path from
// the directory current at that moment and opens and closes the file itself.
//
// The file is Windows-1252; the globals hold UTF-8. Sections and keys the program
// does not own are kept as they are, in their order.
#pragma once

#include <string>

// Reads the 77 keys of the eight sections (all but PAYTRAILHAK). A missing file,
// section or key, or a number key holding no number, keeps the setting's present
// value. With loadDbSettings it then loads the company settings and returns that
// result (0 success, 1 failure); otherwise returns 0. A file that exists but
// cannot be read raises ini::EIniError.
int ReadIniSettings(bool loadDbSettings);

// Writes the 77 keys from the globals. Raises ini::EIniError when the file cannot
// be written and qdb::EEncodingError for a text with no Windows-1252 form; the
// file is then left as it was.
void WriteIniSettings();

// HAKEMISTO/PAYTRAILHAK into PaytrailDir; a missing section or key keeps the value.
void ReadPaytrailDir();

// Writes the twelve HAKEMISTO keys, PAYTRAILHAK included.
void WriteDirectorySettings();

// The full path of the settings file in the current directory.
std::string IniSettingsPath();

// The company settings load that ReadIniSettings(true) runs: LoadAllDbSettings of
// the database settings unit, installed by it. Until one is installed the load
// reports failure (1).
using DbSettingsLoader = int (*)();
void SetDbSettingsLoader(DbSettingsLoader loader);
