// At start-up, when the data directory is missing: the offer to make a new
// company there, and the dialog that takes the company's two names and the
// first user's password.
#pragma once

#include <string>

#include "forms/TKVL3OK.h"

class TNewCompanyDialog : public TKVL3OK {
  public:
    explicit TNewCompanyDialog(ui::TForm* owner = nullptr);

    ui::TEntryField* EditLaskunimi;
    ui::TEntryField* EditYritysnimi;
    ui::TEntryField* EditSalasana;
    ui::TEntryField* EditUudelleen;
};

// Asks whether to make a new company in directory; on yes asks the first
// user's password and makes it. True when the company now exists; false when
// the user declined, cancelled or making it failed (the reason shown).
bool OfferNewCompany(const std::string& directory, ui::TForm* owner = nullptr);
