// The edit window of one address label: the customer or supplier it is for
// and, optionally, one of that party's contact persons. Choosing another
// party drops the contact. GUI thread only.
#pragma once

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Editdb.h"

class DO3Postlista;
class DO3Sidostarra;

class TUIE3Sidostarra : public TKVL3Editdb {
  public:
    TUIE3Sidostarra(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag, const DO3Postlista* list);
    ~TUIE3Sidostarra() override;

    ui::TEntryField* ViewNimi;
    ui::TEntryField* ViewNimi2;
    ui::TEntryField* ViewNimi3;
    ui::TEntryField* ViewHenkilo;
    ui::TButton* SBAsiakas;
    ui::TButton* SBToimitta;
    ui::TButton* SBSidoshenk;
    ui::TMenuItem* MenuValitse;
    ui::TMenuItem* MenuValitseToimittaja;
    ui::TMenuItem* MenuPoistaHenkilo;

    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override;
    void ControlsToObject() override;

    void SBAsiakasClick();
    void SBToimittaClick();
    // Does nothing while the row has no party.
    void SBSidoshenkClick();
    void RemoveContact();

    DO3Sidostarra& Row();
    ui::TForm* CustomerPicker() const { return customers_.List(); }
    ui::TForm* SupplierPicker() const { return suppliers_.List(); }
    ui::TForm* ContactPicker() const { return contacts_.List(); }

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    void ShowRow();
    void TakeParty(DA3QuorvObj* party);

    const DO3Postlista* list_;
    bool shownChange_ = false;
    LookupChild customers_;
    LookupChild suppliers_;
    LookupChild contacts_;
};
