// The customer-group and supplier-group windows: the twin lists
// "Asiakasryhmät" (window 39, customer groups) and "Toimittajaryhmät"
// (window 92, supplier groups) on the active groups of their party type,
// with their one-page edit windows, and the form factory's creators of the
// two group pickers. A group is saved with the party type of the window that
// saved it, so it always belongs to that list; deleting marks it deleted and
// the parties of the group keep their links. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL3Editdb.h"
#include "forms/TKVL3Tablelist.h"

class TKVL3Grid;

// What differs between the customer-group and supplier-group windows.
struct PartyGroupKind {
    int16_t Sidostyyppi;
    int32_t WindowId;
    const char* ListCaption;
    const char* SearchMenuCaption;
    const char* SearchCaption;
    const char* GroupColumnTitle;
    const char* EditPageCaption;
    const char* EditCaption;
};

extern const PartyGroupKind kAsiaryhmKind;
extern const PartyGroupKind kToimryhmKind;

class PartyGroupList : public TKVL3Tablelist {
  public:
    PartyGroupList(ui::TForm* owner, const PartyGroupKind& kind);
    ~PartyGroupList() override;

    TKVL3Grid* GridForm;
    ui::TMenuItem* MenuHRyhma;

    void InitWindowState() override;
    // The search prompt for a group code, started with the typed character.
    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    std::unique_ptr<CKVL3Business> CreateBusiness() override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    void DefineGridColumns() override;
    // The nearest group whose code is at or after the code.
    void GotoCode(int16_t code);

    const PartyGroupKind& Kind() const { return kind_; }

  private:
    const PartyGroupKind& kind_;
};

class TUIL3Asiaryhm : public PartyGroupList {
  public:
    explicit TUIL3Asiaryhm(ui::TForm* owner) : PartyGroupList(owner, kAsiaryhmKind) {}
};

class TUIL3Toimryhm : public PartyGroupList {
  public:
    explicit TUIL3Toimryhm(ui::TForm* owner) : PartyGroupList(owner, kToimryhmKind) {}
};

class PartyGroupEditor : public TKVL3Editdb {
  public:
    PartyGroupEditor(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag, const PartyGroupKind& kind);
    ~PartyGroupEditor() override;

    ui::TEntryField* NumTunnus;
    ui::TEntryField* EditNimi;

    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override;
    void ControlsToObject() override;

  private:
    const PartyGroupKind& kind_;
};

class TUIE3Asiaryhm : public PartyGroupEditor {
  public:
    TUIE3Asiaryhm(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag)
        : PartyGroupEditor(owner, object, addFlag, kAsiaryhmKind) {}
};

class TUIE3Toimryhm : public PartyGroupEditor {
  public:
    TUIE3Toimryhm(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag)
        : PartyGroupEditor(owner, object, addFlag, kToimryhmKind) {}
};

// The group pickers (lookup ids 39 and 92), placed at the code when it is not 0;
// null when the list could not be made.
TUIL3Asiaryhm* CreateAsiaryhmLookup(ui::TForm* owner, int16_t code);
TUIL3Toimryhm* CreateToimryhmLookup(ui::TForm* owner, int16_t code);
