// The contact-person lists of one party: "Asiakkaan yhteyshenkilöt" (window
// 207, a customer's contacts, with e-mail) and "Toimittajan yhteyshenkilöt"
// (window 226, a supplier's contacts). The caller hands the party over; the
// list then shows only that party's active contacts, and a contact added
// there is saved under that party. Deleting hides a contact; its row stays.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL3Tablelist.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/ui/Controls.h"

class DO3Sidos;
class DO3Sidosdet;
class TKVL3Grid;

// What differs between the two contact lists.
struct ContactListKind {
    int16_t Sidostyyppi;
    int32_t WindowId;
    const char* Caption;
    const char* PartyLabel;
    const char* SearchMenuCaption;
    int HelpContext;
};

extern const ContactListKind kAsiahenkKind;
extern const ContactListKind kToimhenkKind;

class ContactList : public TKVL3Tablelist {
  public:
    ContactList(ui::TForm* owner, const ContactListKind& kind);
    ~ContactList() override;

    ui::TEntryField* EditSidos;
    ui::TSplitter* SplitForm;
    TKVL3Grid* GridForm;
    ui::TMenuItem* MenuHHenkilo;

    void InitWindowState() override;
    // The name prompt, started with the typed character.
    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    std::unique_ptr<CKVL3Business> CreateBusiness() override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    void DefineGridColumns() override;

    // The nearest contact whose name is at or after the upper-cased text.
    void GotoName(const std::string& text);
    DO3Sidos* Party() const { return party_.get(); }
    const ContactListKind& Kind() const { return kind_; }

  protected:
    // The party's name shown and its active contacts listed.
    void FollowParty(const DO3Sidosdet& party);

  private:
    void BuildDetails();

    const ContactListKind& kind_;
    std::unique_ptr<DO3Sidos> party_;
};

class TUIL3Asiahenk : public ContactList, public CustomerFollower {
  public:
    explicit TUIL3Asiahenk(ui::TForm* owner);

    ui::TMenuItem* MenuSahkoposti;

    void SetCustomer(const DO3Sidosdet& customer) { FollowParty(customer); }
    void FollowCustomer(const DO3Asiakas& customer) override;
    // Mail to the current contact; error 38 without an address.
    void MenuSahkopostiClick();
};

class TUIL3Toimhenk : public ContactList {
  public:
    explicit TUIL3Toimhenk(ui::TForm* owner);

    // Does nothing without a supplier.
    void SetSupplier(const DO3Sidosdet* supplier) {
        if (supplier) FollowParty(*supplier);
    }
};

// The contact pickers (lookup ids 207 and 226) on the name index, in lookup
// mode when lookup is set; null when the list could not be made.
TUIL3Asiahenk* CreateAsiahenkLookup(ui::TForm* owner, bool lookup);
TUIL3Toimhenk* CreateToimhenkLookup(ui::TForm* owner, bool lookup);
