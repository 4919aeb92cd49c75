// Joins the settings windows that meet through installable hooks; the program's
// start-up calls InstallSettingsWindowHooks once, before any settings window opens.
// GUI thread only.
#pragma once

// The printing settings dialog chooses its default forms in the print-form list.
void InstallSettingsWindowHooks();
