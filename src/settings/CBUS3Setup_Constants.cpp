/*
 * Loads and saves percentages, money limits and day counts through three tables. Percentages and
 * amounts are stored as whole hundredths, days as they are. A save runs the range checks for
 * percentages and amounts before SaveGroup starts. The amounts stay in markka in memory and in
 * storage, and the conversion functions serve places that show or take euros.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Setup.h"
#include "settings/CBUS3Setup.h"
#include "settings/ConstantsLimits.h"
#include "settings/SetupGroupHelpers.h"

using setupgroup::Hundredths;

namespace {

// Stored as hundredths that must fit 16 bits, since loading goes through Low16: 25.5 % is kept as
// 2550.
struct Percent {
    int32_t Key;
    double* Setting;
    const char* Caption;
};
const Percent kPercents[] = {
    {35, &CompanyVatPercent, "Alv %"},
    {36, &PenaltyInterestPercent, "Viivästyskorko %"},
    {37, &TransportInsurancePercent, "Kuljetusvakuutus %"},
    {38, &MarginLimitPercent, "Kateraja %"},
};

// Kept in markka.
struct Amount {
    int32_t Key;
    double* Setting;
    const char* Caption;
};
const Amount kAmounts[] = {
    {39, &SmallInvoiceLimit, "Pienlaskutusraja Eur"},
    {40, &SmallInvoiceSurcharge, "Pienlaskutuslisä Eur"},
    {41, &ReminderFee, "Huomautusmaksu Eur"},
};

// No caption and no range check, because an int16_t value fits its integer key whatever it is.
struct Days {
    int32_t Key;
    int16_t* Setting;
};
const Days kDays[] = {
    {42, &ReminderPeriodDays},
    {43, &DaysInAdvance},
    {44, &AllowedPaymentDelayDays},
    {45, &ReservationNoticeDays},
};

constexpr double kLargestHundredths = std::numeric_limits<int32_t>::max();

// The largest euro amount whose markka value still fits its key, to the cent.
double LargestEuroAmount() {
    // Takes 0.01 markka off the limit and rounds the euro amount down, which leaves room for the
    // rounding when the amount is turned back into markka.
    return std::floor((kLargestHundredths / 100 - 0.01) / MarkkaPerEuro * 100) / 100;
}

}  // namespace

bool ConstantPercentFits(const std::string& caption, double percent) {
    // Tests the hundredths that a save would store, not the raw value: 327.67 gives 32767, the
    // largest int16_t, while 327.68 gives 32768 and is out of range.
    return setupgroup::CheckRange(caption, static_cast<double>(Hundredths(percent)) / 100,
                                  std::numeric_limits<int16_t>::min() / 100.0,
                                  std::numeric_limits<int16_t>::max() / 100.0, 2);
}

bool ConstantAmountFits(const std::string& caption, double markka) {
    // Held in 64 bits, so that an amount too large for its key can be compared instead of
    // wrapping.
    const int64_t hundredths = Hundredths(markka);
    if (hundredths >= -kLargestHundredths && hundredths <= kLargestHundredths) return true;
    const double largest = LargestEuroAmount();
    return setupgroup::CheckRange(caption, MarkkaToEuroShown(markka), -largest, largest, 2);
}

double MarkkaToEuroShown(double markka) {
    return RoundTo(markka / MarkkaPerEuro, 2);
}

// A euro is worth several markka, so rounding to 0.01 markka moves the euro value by far less than
// half a cent, and a two-decimal euro amount comes back unchanged from MarkkaToEuroShown.
double EuroToMarkkaKept(double euro) {
    return RoundTo(euro * MarkkaPerEuro, 2);
}

void CBUS3Setup::LoadConstants() {
    dao_->Open();
    for (const Percent& percent : kPercents)
        *percent.Setting = RoundTo(setupgroup::Low16(dao_->GetInt(percent.Key)) / 100.0, 2);
    for (const Amount& amount : kAmounts) *amount.Setting = RoundTo(dao_->GetInt(amount.Key) / 100.0, 2);
    for (const Days& days : kDays) *days.Setting = setupgroup::Low16(dao_->GetInt(days.Key));
}

int CBUS3Setup::SaveConstants() {
    // The first value that fails ends the save with 1 before any transaction is opened.
    for (const Percent& percent : kPercents)
        if (!ConstantPercentFits(percent.Caption, *percent.Setting)) return 1;
    for (const Amount& amount : kAmounts)
        if (!ConstantAmountFits(amount.Caption, *amount.Setting)) return 1;
    return SaveGroup([&](CDAO3Setup& dao) {
        setupgroup::Writes writes(dao);
        for (const Percent& percent : kPercents)
            writes.Int(percent.Key, static_cast<int32_t>(Hundredths(*percent.Setting)));
        for (const Amount& amount : kAmounts)
            writes.Int(amount.Key, static_cast<int32_t>(Hundredths(*amount.Setting)));
        for (const Days& days : kDays) writes.Int(days.Key, *days.Setting);
        return writes.Then([&] { return WriteChangeStamp(); }).Result();
    });
}
