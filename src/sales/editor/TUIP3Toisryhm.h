// "Valitse ryhmä": the product group to invoice ("Laskutettava ryhmä"), typed
// or picked from the product-group list. The typed text is not checked here:
// the caller reads EditRyhma after OK. GUI thread only.
#pragma once

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"

class TKVL1Database;

class TUIP3Toisryhm : public TKVL3OK {
  public:
    // module: the group list's database module (the session's lookup module when null).
    explicit TUIP3Toisryhm(ui::TForm* owner, TKVL1Database* module = nullptr);

    // The group list, opened once and shown again while it is open.
    void SBMyyntitiliClick();

    ui::TEntryField* EditRyhma;
    ui::TButton* SBMyyntitili;
    LookupChild GroupLookup;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    TKVL1Database* module_;
};
