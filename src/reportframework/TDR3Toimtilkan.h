// The data of the report "Toimittajan avoimet toimitukset": the rows of one
// supplier's purchase orders still waiting for delivery (ODOTATOI, then the back
// orders of OSJALKTO) that the caller's filter lets through, with each row's
// delivery date and the order's phase, one report row per purchase row or one
// total row per product (the choices of SupplierProductRows). The period is not
// part of the build: the window filters the finished table by delivery date.
//
// Errors: a failure while reading ends the build with Built 0, the rows stored
// so far kept, nothing sorted; no message. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "reportframework/TDR3Raportti.h"

class SupplierProductRows;
class TDB1AOstokeyt;
class TDB1AOstorivi;
class TKVL1Database;

// In ODOTATOI and OSJALKTO the order keeps its expected delivery day plus this in OstotilaID.
inline constexpr int32_t kToimtilkanDeliveryDayOffset = 693594;

class TDR3Toimtilkan : public TDR3Raportti {
  public:
    explicit TDR3Toimtilkan(vcl::TComponent* owner);

    // Null module: the session's report database.
    void Build(const std::string& filter, int32_t sortCode, int32_t choice, TKVL1Database* module = nullptr);

  private:
    void AddPhaseRows(TDB1AOstokeyt& phases, TDB1AOstorivi& rows, int32_t phaseCode,
                      SupplierProductRows& collect);
    void ApplyDisplayFormats();
};
