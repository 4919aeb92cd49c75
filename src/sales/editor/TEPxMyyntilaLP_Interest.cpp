// Late-payment interest as order rows: the interest invoice of the interest
// window and the rows added to an order being invoiced anyway.
#include <string>

#include "common/Ckvl3lib.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "platform/vcl/SysUtils.h"
#include "sales/editor/TEPxMyyntilaLP.h"

std::string TEPxMyyntilaLP::InterestRowNumber(int32_t invoice) {
    return "LASKU " + std::to_string(invoice) + " KORKOAIKA";
}

// The two ends count days from different starts: firstDay is already a TDateTime day number, while
// lastDayFromYearOne counts from year one and needs DateDelta taken off. With DateDelta at 693594,
// the value 693595 becomes day 1, which is 31.12.1899.
std::string TEPxMyyntilaLP::InterestRowPeriod(int32_t firstDay, int32_t lastDayFromYearOne) {
    return vcl::DateToStr(vcl::TDateTime(firstDay)) + " - " +
           vcl::DateToStr(vcl::TDateTime(lastDayFromYearOne - vcl::DateDelta));
}

double TEPxMyyntilaLP::InterestRowPrice(double amount) const {
    return RoundTo(amount * CurrencyFactor, 2);
}

int TEPxMyyntilaLP::AppendInterestRows(int32_t customerId, bool afterLastRow) {
    if (!RowsPageShowing()) PageControl->SetActivePage(TabSivu2);
    if (afterLastRow) {
        MenuMViimriviClick();
        MenuF3Click();
    }
    TDB1AMyynkeyt receivables(nullptr, false, "KORKSAAT");
    receivables.CreateTable();
    receivables.Open();
    receivables.SetRangeInt(customerId);
    int added = 0;
    for (receivables.KVLTable->First(); !receivables.KVLTable->Eof(); receivables.KVLTable->Next()) {
        MyynkeytRec rec{};
        // A failed read ends the loop but keeps the rows added so far, and the returned count
        // covers just those.
        if (receivables.ReadRec(&rec, 2) != 0) break;
        // While Busy is up NumMaaraExit returns at once, so half-filled fields are not taken into
        // the row. MenuF3Click takes them in below, after Busy is down again.
        ++Busy;
        EditTuotenumero->SetAsString(InterestRowNumber(rec.Lasku));
        EditTuotenimi->SetAsString(InterestRowPeriod(rec.Tilapaiva, rec.MyyjaID));
        NumMaara->SetAsFloat(1);
        NumHinta->SetAsFloat(InterestRowPrice(rec.Laskusumma));
        --Busy;
        QuantityOnEntry = 0;
        SetRowVatCode(0);
        MenuF3Click();
        ++added;
    }
    // The row the last one moved on to stays empty.
    if ((added > 0 || afterLastRow) && RowCount() > 1) MenuMPoisriviClick();
    ContentPresent = 1;
    return added;
}
