// The contact-person editor of the customer and supplier contact lists. The
// contact is saved under the party the list holds at the moment of saving.
// The title is a code field: a name typed and left is linked when an active
// title has exactly that name, an empty field clears it, anything else opens
// the title picker positioned at the text. Eight digits typed in the date
// field are read as day, month and year. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Editdb.h"

class DO3Sidos;
class DO3Sidoshenk;

class TUIE3Sidoshenk : public TKVL3Editdb {
  public:
    // The contact belongs to the list's business object, the party to the list.
    TUIE3Sidoshenk(ui::TForm* owner, DA3QuorvObj* contact, uint8_t addFlag, DO3Sidos* party);
    ~TUIE3Sidoshenk() override;

    ui::TEntryField* EditTitteli;
    ui::TButton* SBTitteli;
    ui::TEntryField* EditYhteyshenk;
    ui::TEntryField* EditPuhelin;
    ui::TEntryField* EditMatkapuhelin;
    ui::TEntryField* EditFaksi;
    ui::TEntryField* EditSahkoposti;
    ui::TEntryField* EditMerkkipaiva;
    ui::TMenuItem* MenuF5;

    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override;
    void ControlsToObject() override;
    void OnChildClosed(ui::TMessage& message) override;
    void OnLookupAccepted(ui::TMessage& message) override;

    // The title picker (button or F5 in the title field).
    void OpenTitlePicker();
    ui::TForm* TitlePicker() const { return titlePicker_.List(); }
    // Help context of the party kind: 5040 customers, 4140 suppliers.
    int HelpContext() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    DO3Sidoshenk* Contact() const;
    void LeaveTitleField();
    void ShowTitle();

    DO3Sidos* party_;
    int32_t loadedTitleId_ = 0;
    std::string enteredTitle_;
    bool inTitleField_ = false;
    LookupChild titlePicker_;
};
