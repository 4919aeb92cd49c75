// The program-wide session: the company's databases of both generations, the
// signed-in user and that user's rights, and this workstation's copy of the
// settings change stamp. Made on first use, freed by the main window.
//
// The user starts at level 9 (no rights) until a login, or a start-up with
// logins off, sets it. The databases open on first use from the directories
// of the settings globals; opening errors pass to the caller. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class DO3Kayttaja;
class DO3Kayttooikeus;
class TKVL1Database;
class TKVL3Database;

// A level no menu item asks for: nothing is allowed.
inline constexpr int16_t kNoRightsLevel = 9;

class CKVL3Istunto {
  public:
    static CKVL3Istunto& Current();
    // Frees the session when there is one; the next Current makes a new one.
    static void Release();
    static bool Exists();

    ~CKVL3Istunto();
    CKVL3Istunto(const CKVL3Istunto&) = delete;
    CKVL3Istunto& operator=(const CKVL3Istunto&) = delete;

    // The older generation's data module for the menus' windows; made on first
    // call and installed as the data module of the tables given none.
    TKVL1Database* MenuDatabase();
    // The older generation's modules of the lookup lists and product pickers, and of
    // the report data (the product search runs on it); each a session of its own.
    TKVL1Database* LookupDatabase();
    TKVL1Database* ReportDatabase();
    // The company database; connected on first call and installed as the
    // database of the frames given none.
    TKVL3Database* Database();
    bool DatabaseOpen() const { return database_ != nullptr; }

    DO3Kayttaja& User() { return *user_; }
    DO3Kayttooikeus& Rights() { return *rights_; }
    int16_t UserLevel() const;
    // The person's surname, a blank and first names; " " for no person.
    std::string UserName();

    // Makes "LOCAL SHARE" TRUE; 1 when it had to change it (the running
    // program then must restart), else 0.
    int EnsureLocalShare();
    // The Paradox driver's language and the four standard aliases on the
    // INI's directories, added when missing; existing ones are kept.
    void PrepareBdeAliases();

    // SETUPINT 131 as this workstation last loaded or saved it.
    int32_t SettingsStamp = 0;
    // Running number of the reports' scratch tables.
    int32_t ReportCounter = 1000;

  private:
    CKVL3Istunto();

    std::unique_ptr<TKVL1Database> menuDatabase_;
    std::unique_ptr<TKVL1Database> lookupDatabase_;
    std::unique_ptr<TKVL1Database> reportDatabase_;
    std::unique_ptr<TKVL3Database> database_;
    std::unique_ptr<DO3Kayttaja> user_;
    std::unique_ptr<DO3Kayttooikeus> rights_;
};
