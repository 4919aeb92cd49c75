// The users: the list of KAYTTAJA (window id 1, level 0 at the menu, no lookup mode)
// and its editor. A password is never shown or filled back: both password fields start
// empty, and in a change both left empty keep the stored password; a new user needs
// one. The password is kept only as the record's hash. Login codes are stored in upper
// case and must be unique among the active users. GUI thread only.
#pragma once

#include <QComboBox>

#include "forms/Ckvl3formfactory.h"
#include "settings/CodeTableEditor.h"
#include "settings/CodeTableList.h"

// The name of a user level, empty for a level without one.
std::string LevelName(int level);
// The level whose name is the text exactly; 9 for any other text.
int LevelOf(const std::string& text);

class TUIL4Kayttaja : public CodeTableList {
  public:
    TUIL4Kayttaja(ui::TForm* owner, uint8_t lookupMode);
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    // The name search: the first row whose name contains the text anywhere.
    void SearchAlternate() override;
    // Refuses a login code another active user has.
    int StoreEditForm() override;
    static const CodeListKind& ListKind();
};

class TUIE4Kayttaja : public CodeTableEditor {
  public:
    TUIE4Kayttaja(ui::TForm* owner, uint8_t addFlag);
    ~TUIE4Kayttaja() override;
    ui::TEntryField *EditTunnus, *EditKayttaja, *EditSala1, *EditSala2;
    ui::TButton* SBMyynhenk;
    QComboBox* CmbKayttooikeus;

    std::unique_ptr<DA3QuorvObj> CreateObject() override;
    void ObjectToControls() override;
    void ControlsToObject() override;
    void ClearModified() override;
    void ApplyRights() override;
    void ShowPersonName();
    void SBMyynhenkClick();
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;
    ui::TForm* StaffLookup() const { return staff_.List(); }

  protected:
    std::string CaptionParts() override;
    bool RequiredFilled() override;
    bool OtherModified() override;

  private:
    // Error 6 when the two password entries differ; true when they agree.
    bool PasswordsAgree();
    bool personChanged_ = false;
    LookupChild staff_;
};
