// The small stock dialogs: the quantity dialogs "Lisää tuotteita varastoon" and "Poista
// tuotteita varastosta" that the product edit window reads after OK, and the group
// choice "Varastoryhmän valinta", whose group list (F5 or the speed button) puts the
// chosen group's code into the field. The choice dialog holds its group list and frees
// it when the list has answered or closed. GUI thread only.
#pragma once

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3OK.h"

class QGridLayout;
class TKVL1Database;

class TUIP3VarastoPois : public TKVL3OK {
  public:
    explicit TUIP3VarastoPois(ui::TForm* owner);

    ui::TEntryField* NumMaara;
    ui::TEntryField* EditYksikko;

  protected:
    QGridLayout* Fields;
};

class TUIP3VarastoLis : public TUIP3VarastoPois {
  public:
    explicit TUIP3VarastoLis(ui::TForm* owner);

    ui::TEntryField* NumHintayht;
    ui::TEntryField* EditAlennus;
    ui::TEntryField* NumAlvpros;
};

class TUIP3Varryhma : public TKVL3OK {
  public:
    // module: the group list's database module (the session's lookup module when null).
    explicit TUIP3Varryhma(ui::TForm* owner, TKVL1Database* module = nullptr);

    ui::TEntryField* EditRyhma;
    ui::TButton* SBVarryhma;
    LookupChild GroupList;

    void MenuF5Click();

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    TKVL1Database* module_;
};
