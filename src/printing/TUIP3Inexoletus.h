// The terminal delivery label's company defaults (supplier number, terminal
// name and address, procurement company), kept as texts of the settings table,
// and the small store both label and waybill default dialogs save through.
//
// Errors: SaveDefaultTexts writes every text or none. A transaction that is
// already open is left alone and nothing is written; a failing write rolls the
// whole set back. Both say so in Finnish and return 1. GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "forms/TKVL3OK.h"

inline constexpr const char* kDefaultsTransactionOpenText =
    "Oletustietoja ei taltioitu, koska tietokannassa on kesken toinen tapahtuma.";
inline constexpr const char* kDefaultsWriteFailedText =
    "Oletustietojen taltiointi epäonnistui.\nOletustiedot jäivät ennalleen.";

// The texts of the keys, in order; empty texts for missing rows. False (texts
// untouched) when the settings tables do not exist.
bool LoadDefaultTexts(const std::vector<int32_t>& keys, std::vector<std::string>& texts);
// Writes the texts in the given order in one transaction of its own: 0, or 1.
int SaveDefaultTexts(const std::vector<std::pair<int32_t, std::string>>& texts);

inline constexpr int32_t kInexSupplierNumberKey = 110;
inline constexpr int32_t kInexTerminalNameKey = 111;
inline constexpr int32_t kInexTerminalAddressKey = 112;
inline constexpr int32_t kInexProcurementKey = 113;

class TUIP3Inexoletus : public TKVL3OK {
  public:
    // The four entries start with the stored texts.
    explicit TUIP3Inexoletus(ui::TForm* owner);

    // Stores the four entries: 0, or 1 after a Finnish message (nothing changed).
    int SaveDefaults();

    ui::TLabel *LblToimitno, *LblTerninalnimi, *LblTerninalosoite, *LblHankintayht;
    ui::TEntryField *EditToimitno, *EditTerninalnimi, *EditTerninalosoite, *EditHankintayht;
};
