// The program-wide session: the company database (the older generation's modules
// live with it, TKVL1Istunto), the signed-in user and that user's rights, and this workstation's copy of the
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
class TKVL3Database;

// A part of the session that a layer above keeps in it.
class CKVL3IstuntoOsa {
  public:
    virtual ~CKVL3IstuntoOsa() = default;
};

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

    // What the older tables' layer keeps in the session (its data modules, TKVL1Istunto):
    // made there on first use, freed first when the session ends.
    std::unique_ptr<CKVL3IstuntoOsa>& OlderGeneration() { return olderGeneration_; }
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

    std::unique_ptr<CKVL3IstuntoOsa> olderGeneration_;
    std::unique_ptr<TKVL3Database> database_;
    std::unique_ptr<DO3Kayttaja> user_;
    std::unique_ptr<DO3Kayttooikeus> rights_;
};
