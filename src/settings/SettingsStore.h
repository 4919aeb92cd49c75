// Loading and saving the company settings groups by number, and noticing when
// another workstation has saved settings.
//
// Groups: 1 mandatory fields, 2 bank accounts, 3 texts, 4 operating conditions,
// 5 voucher series, 6 printing, 7 constants, 8 company data, 10 receipt texts.
#pragma once

#include <cstdint>

// Loads one group; 0, or 1 when loading raised (no message). Group 0 or above
// 10 does nothing and gives 0.
int LoadDbSettings(int group);

// Saves one group in one transaction; 0 when saved. On success the
// workstation's copy of the change stamp takes the stamp just written, so its
// own save causes no reload. Group 0 or above 10 does nothing and gives 1.
// Exceptions pass on to the caller.
int SaveDbSettings(int group);

// Start-up and reload: every group and the change stamp, when the data
// directory and both settings tables exist. 0 when loaded; otherwise the
// Finnish error is shown and the result is 1.
int LoadAllDbSettings();

// The change stamp of the database; 1 when it cannot be read.
int32_t ReadDbChangeStamp();

// The stamp as this workstation last loaded or saved it (kept by the session).
int32_t SettingsChangeStampCopy();

// For the rights check of every menu command: reloads every group when another
// workstation has saved settings since this one last loaded them.
void ReloadDbSettingsIfChanged();
