// The stock groups: the group chooser "Tuoteryhmät" (only ever a lookup, id 217) and the
// group edit window "Varastoryhmä" in which the product list adds or changes a group.
//
// The chooser offers no editing; its searches (the menu, Ctrl+F, a typed digit or letter)
// ask for a code and move to the nearest group at or after it. It closes itself when it
// loses the activation, but not for its own prompt.
//
// The edit window never writes: save, next and previous ask its owner list. Its account
// lookup serves both account fields and writes the chosen number into whichever of them
// has the focus when the choice arrives (neither when the focus is elsewhere); its VAT
// code lookup writes the code and shows the code's VAT-included percentage. A VAT code
// without rates shows 0. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL2Tablelist.h"
#include "forms/TKVLEditdb.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"

class COB1Tuoteryhma;
class TKVL2FRGrid;

class TUIL1Tuoteryhma : public TKVL2Tablelist {
  public:
    static constexpr int32_t kWindowId = 217;

    TUIL1Tuoteryhma(ui::TForm* owner, TKVL1Database* module);
    ~TUIL1Tuoteryhma() override;

    TKVL2FRGrid* GridForm;

    // The current group; null when there is none.
    std::unique_ptr<COB1Tuoteryhma> GetSelectedGroup();

    std::unique_ptr<CKVL1Dao> CreateDao() override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t) override { return nullptr; }
    void DefineGridColumns() override {}
    void AddOrModify(uint8_t) override {}
    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    void InitWindowState() override;
};

// The stock-group chooser as a lookup (id 217) on the given module (the session's lookup
// module when null); null when it could not be made.
TUIL1Tuoteryhma* CreateTuoteryhmaLookup(ui::TForm* owner, TKVL1Database* module = nullptr);

class TEPxVarryhma : public TKVLEditdb {
  public:
    TEPxVarryhma(ui::TForm* owner, uint8_t addFlag);
    ~TEPxVarryhma() override;

    ui::TEntryField* EditRyhma;
    ui::TEntryField* EditRyhmanimi;
    ui::TEntryField* NumMyyntitili;
    ui::TButton* SBMyyntitili;
    ui::TEntryField* NumOstotili;
    ui::TButton* SBOstotili;
    ui::TEntryField* NumProvisio;
    ui::TEntryField* NumAlvkoodi;
    ui::TButton* SBAlvkoodi;
    ui::TEntryField* ViewAlvpros;
    ui::TRadioGroup* RGVarastolaji;

    LookupChild AccountLookup;
    LookupChild VatCodeLookup;
    int LoadedStockKind = 0;

    void SetDefaults(bool reset);
    void ShowGroup(const COB1Tuoteryhma& group);
    void ReadGroup(COB1Tuoteryhma& group);

    void ClearIf(uint8_t flag) override;
    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override {}
    void ControlsToObject() override {}
    void OnChildClosed(ui::TMessage& message) override;
    void OnLookupAccepted(ui::TMessage& message) override;

    // tag 1 the sales account, 2 the purchase account.
    void SBMyyntitiliClick(int tag);
    void SBAlvkoodiClick();

  private:
    void ShowVatPercent();
};
