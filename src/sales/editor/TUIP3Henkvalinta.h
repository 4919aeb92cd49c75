// "Henkilövalinta": one staff member (a seller), typed by code or picked from
// the staff list. A code that is not found opens the list instead of an error.
// After OK the caller copies Person (null: nobody chosen). GUI thread only.
#pragma once

#include <memory>
#include <string>

#include "data/DO3Henkkunta.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"

class TUIP3Henkvalinta : public TKVL3OK {
  public:
    explicit TUIP3Henkvalinta(ui::TForm* owner);
    ~TUIP3Henkvalinta() override;

    // Primes the dialog with a copy of the person (the caller keeps its own).
    void SetPerson(const DO3Henkkunta& person);
    void EditHenkiloAfterEnter();
    void EditHenkiloExit();
    void SBHenkiloClick();

    ui::TEntryField* EditHenkilo;
    ui::TButton* SBHenkilo;
    std::unique_ptr<DO3Henkkunta> Person;
    LookupChild PersonLookup;

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    std::string textAtEntry_;
    void TakePerson(const DA3QuorvObj& person);
};
