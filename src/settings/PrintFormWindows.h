// The print forms and their field settings: the list of the forms of one print type
// (window and lookup id 220, opened only as a lookup), its editor, the list of the
// field settings of one form (window id 240, opened from the form list) and its
// editor. A form is soft-deleted and keeps its field rows; a field row has no state
// and is removed. Searches take digits only and locate the first number that begins
// with them. GUI thread only.
#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "data/DO3Lomake.h"
#include "settings/CodeTableEditor.h"
#include "settings/CodeTableList.h"

class TUIL4Lomkentta;

class TUIL4Lomake : public CodeTableList {
  public:
    static constexpr int32_t kWindowId = 220;

    TUIL4Lomake(ui::TForm* owner, uint8_t lookupMode);
    ~TUIL4Lomake() override;
    static const CodeListKind& ListKind();

    ui::TMenuItem* MenuNayta;
    ui::TMenuItem* MenuNLomkentat;

    // The forms of this print type (1 to 8 name the caption); a new form gets it.
    void SetFormType(int printType);
    int FormType() const { return printType_; }
    // Positions on the first form whose number begins with the digits.
    void FindNumber(const std::string& text) { FindCode(text); }
    // Opens (or brings up) the field list of the current form; while it is open the
    // list does not close when it loses the focus.
    void MenuNLomkentatClick();
    void CloseFieldList();
    TUIL4Lomkentta* FieldList() const { return fieldList_.data(); }

    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    int printType_ = 0;
    QPointer<TUIL4Lomkentta> fieldList_;
};

class TUIL4Lomkentta : public CodeTableList {
  public:
    static constexpr int32_t kWindowId = 240;

    TUIL4Lomkentta(ui::TForm* owner, uint8_t lookupMode);
    ~TUIL4Lomkentta() override;
    static const CodeListKind& ListKind();

    // The rows of this form; the caption names its print type and number.
    void SetForm(const DO3Lomake& form);
    const DO3Lomake& Form() const { return *form_; }
    // Positions on the first field whose number begins with the digits.
    void FindNumber(const std::string& text) { FindCode(text); }

    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;

  private:
    std::unique_ptr<DO3Lomake> form_;
};

class TUIE4Lomake : public CodeTableEditor {
  public:
    TUIE4Lomake(ui::TForm* owner, int printType, uint8_t addFlag);
    ui::TEntryField *NumLomakeno, *EditLomakenimi;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;
    void ControlsToObject() override;

  protected:
    std::string CaptionParts() override;
    bool RequiredFilled() override;

  private:
    int printType_;
};

class TUIE4Lomkentta : public CodeTableEditor {
  public:
    // form: the list's form, which new rows belong to (not owned).
    TUIE4Lomkentta(ui::TForm* owner, const DO3Lomake* form, uint8_t addFlag);
    ui::TEntryField *NumKentta, *NumArvo, *NumVaaka, *NumPysty, *EditTeksti;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;
    void ControlsToObject() override;
    void UpdateCaption() override;

  protected:
    std::string CaptionParts() override { return ""; }
    bool RequiredFilled() override;

  private:
    const DO3Lomake* form_;
};

// The form list of a print type in lookup mode (id 220), positioned on the form number
// when it is not 0; not yet shown. Null when the list could not be made.
TUIL4Lomake* CreateLomakeLookup(ui::TForm* owner, int printType, int formNumber);
