// View module of TARJOUS for the offer lists: the customer, contact and
// handler looked up, the customer name to show (the offer's own name version
// for a customer outside the register), and the current offer's rows as a
// detail table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "data/TDB3Henkkunta.h"
#include "data/TDB3Sidosdet.h"
#include "data/TDB3Sidoshenk.h"
#include "data/TDB3Sidosnimi.h"
#include "data/TDB3Tarjous.h"
#include "data/TDB3Tarjousrivi.h"

inline constexpr int kTarjousSearchCustomer = 4;

class TDV3Tarjous : public TDB3Tarjous {
  public:
    // Opens the table, its lookups and rows when openFlag is 1.
    TDV3Tarjous(TKVL3Database* database, uint8_t openFlag);
    ~TDV3Tarjous() override;

    void OpenIfClosed() override;
    // The shown customer name, upper-cased, whatever field is asked.
    std::string FieldText(const std::string& fieldName) override;
    // Kind 4: the next offer from the current one whose customer name holds
    // the text; other kinds find nothing.
    bool Find(int kind, const std::string& text);

    std::unique_ptr<TDB3Sidosdet> DB3SidosdetTarj;
    std::unique_ptr<TDB3Sidoshenk> DB3SidoshenkTarj;
    std::unique_ptr<TDB3Sidosnimi> DB3SidosnimiTarj;
    std::unique_ptr<TDB3Henkkunta> DB3HenkkuntaTarj;
    // The rows of the current offer once the list sets their master source.
    std::unique_ptr<TDB3Tarjousrivi> DB3TarjousriviTarj;

  private:
    void AddViewFields();
    // The id of the first offer from startId on (in the view's order and filter)
    // whose shown customer name holds the upper-cased text; 0 when none does.
    // Walks a plain cursor, so no lookup or calculated field is computed per offer.
    int32_t ScanForCustomerName(int32_t startId, const std::string& upperText);
    std::string CustomerNameOf(int32_t sidosId, int32_t sidosnimiId);
    void LoadCustomerNames();

    std::unique_ptr<TDB3Tarjous> scan_;
    std::unique_ptr<TDB3Sidosdet> scanParties_;
    std::unique_ptr<TDB3Sidosnimi> scanNames_;
    int32_t lastFoundId_ = 0;
    // Upper-cased names by id, read when a search starts.
    std::unordered_map<int32_t, std::string> versionNames_, partyNames_;
};

// "0." and that many zeros; "#" for none.
std::string PriceDisplayFormat(int decimals);
