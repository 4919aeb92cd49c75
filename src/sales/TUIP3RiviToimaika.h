// The delivery time of one order or offer row: a delivery week and a date,
// kept consistent both ways. The caller takes the week text and the date
// (EditToimpv) over when the dialog closes with OK.
#pragma once

#include <cstdint>
#include <string>

#include "forms/TKVL3OK.h"

class DO3Tilausrivi;

class TUIP3RiviToimaika : public TKVL3OK {
  public:
    // An order row's delivery-week text and date (day number, 0: none).
    TUIP3RiviToimaika(ui::TForm* owner, const std::string& weekText, int32_t date);
    // An offer row's week and date.
    TUIP3RiviToimaika(ui::TForm* owner, const DO3Tilausrivi& offerRow);

    // An empty week clears the date; another week gives its date, and the
    // week is rewritten from that date. A week that is not one is refused.
    void EditToimvkoExit();
    // No date clears the week; a new date gives its week.
    void EditToimpvExit();

    std::string WeekText() const;
    // Day number, 0 for none.
    int32_t Date() const;

    ui::TEntryField* EditToimvko;
    ui::TEntryField* EditToimpv;

  private:
    void Build();
    void ShowWeekOf(int32_t date);

    int32_t date_ = 0;
};
