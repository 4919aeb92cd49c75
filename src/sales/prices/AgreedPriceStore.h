// One customer's agreed prices (ASIAHINT) as the agreed-price window keeps them:
// a saved price switches the customer's agreed-price option on and deleting the
// last one switches it off; the sheet "Sopimushinnat" of "Sopimushinnat.xlsx" in
// the work folder is written whole or not at all, and read back only when every
// row belongs to the customer and every number converts, replacing the prices as
// one unit. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DO3Asiakas.h"
#include "paradox/TDB1AAsiahint.h"

using AgreedPriceList = std::vector<std::unique_ptr<COB1Asiahint>>;

inline constexpr const char* kAgreedPriceFileName = "Sopimushinnat.xlsx";
inline constexpr const char* kAgreedPriceSheetName = "Sopimushinnat";

class AgreedPriceStore {
  public:
    // The customer is copied; its option flag follows the saves and deletes.
    explicit AgreedPriceStore(const DO3Asiakas& customer);

    // 0 saved. A new price (isNew) is appended, else the customer's price of
    // that product is rewritten; a duplicate is refused by the table key.
    int SavePrice(COB1Asiahint& price, bool isNew);
    // 0 deleted; the option is switched off when no price is left.
    int DeletePrice(int32_t productId);
    AgreedPriceList Prices() const;

    // The work folder's sheet file; empty (with an error shown) when the work
    // folder setting is empty.
    std::string SheetPath() const;
    // progress(percent) returns false to cancel. 0 written; 1 failed or
    // cancelled, and an earlier file is left as it was.
    int ExportSheet(const std::function<bool(int)>& progress = {});
    // 0 read; 1 when nothing changed (a message has been shown).
    int ImportSheet(const std::function<bool(int)>& progress = {});

    const DO3Asiakas& Customer() const { return customer_; }
    std::string CustomerName() const;

  private:
    void SwitchOption(bool on);
    bool ReplacePrices(const AgreedPriceList& prices);

    DO3Asiakas customer_;
};

// The messages of the sheet exchange.
inline constexpr const char* kAgreedPriceWrongCustomerText = "Asiakastieto ei täsmää sopimushinnoissa";
inline constexpr const char* kAgreedPriceNoFileText = "Sopimushinnatiedostoa ei löydy";
inline constexpr const char* kAgreedPriceExportedText = "Sopimushinnat viety Excel tiedostoon";
inline constexpr const char* kAgreedPriceImportedText = "Sopimushinnat luettu Excel tiedostosta";
inline constexpr const char* kAgreedPriceNoWorkDirText =
    "Työhakemistoa (TYÖHAK) ei ole asetettu. Aseta työhakemisto asetuksissa.";
std::string AgreedPriceBadCellText(int row, const std::string& column, const std::string& text);
