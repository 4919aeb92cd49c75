// The record editor of the QDB generation: shown modally by its owner list, it never
// writes by itself. Save (F9), next (F3) and previous (F4) ask the owner list with the
// save, next-record and prior-record messages and act on the answer; Escape cancels,
// asking first when something was typed. In add mode the editor stays open after each
// save with a fresh empty record.
//
// The ask-on-close flag is 0 only right after a successful save; the close question
// (unsaved changes: Yes saves, No drops, Cancel stays) runs whenever the flag is set and
// a field was changed. GUI thread only.
#pragma once

#include <cstdint>

#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TForm.h"

class DA3QuorvObj;

class TKVL3Editdb : public ui::TForm {
  public:
    // The record object belongs to the owner's business object; addFlag 1: a new record.
    TKVL3Editdb(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag);
    ~TKVL3Editdb() override;

    ui::TPageControl* PageForm;
    QWidget* TabSivu1;
    ui::TButton* BtnPopup;
    ui::TButton* BtnTalt;
    ui::TButton* BtnPer;
    ui::TButton* BtnSeur;
    ui::TButton* BtnEdel;
    ui::TButton* BtnApua;
    ui::TPopupMenu PopupForm;
    ui::TMenuItem* MenuEsc;
    ui::TMenuItem* MenuPopupN1;
    ui::TMenuItem* MenuF3;
    ui::TMenuItem* MenuF4;
    ui::TMenuItem* MenuPopupN2;
    ui::TMenuItem* MenuF9;
    // Two-digit years of the editor's date fields fall in 2000 to 2099.
    ui::TEntryController ControllerForm{2000};

    uint8_t AddFlag;
    int32_t AskOnClose = 1;
    uint8_t EnterAsTabFlag = 0;
    DA3QuorvObj* RecordObject;

    virtual void ClearIf(uint8_t flag);
    // 1, or 0 when one of its steps raised an exception.
    virtual int PrepareNew();
    virtual bool IsModified() = 0;
    virtual int IsValid() = 0;
    virtual void ClearModified() = 0;
    virtual void FocusFirstField() = 0;
    virtual void UpdateCaption() = 0;
    virtual void ObjectToControls() = 0;
    virtual void ControlsToObject() = 0;
    virtual void OnChildClosed(ui::TMessage& message) { (void)message; }
    virtual void OnLookupAccepted(ui::TMessage& message) { (void)message; }

    // The sender is null when the close question saves.
    void BtnTaltClick(QObject* sender);
    void BtnPerClick(QObject* sender);
    void BtnSeurClick(QObject* sender);
    void BtnEdelClick(QObject* sender);
    void FormCloseQuery(bool& canClose);
    void BtnPopupClick(QObject* sender);
    // Sizes the editor to reach control a's right and control b's bottom edge, then
    // places it beside its owner again.
    void FitFormToControls(const QWidget& a, const QWidget& b, int extraWidth, int extraHeight);

  protected:
    // Left at the owner's middle, 101 pixels below its top; kept on the screen.
    void PlaceBesideOwner();
    // The area of TabSivu1 where a concrete editor puts its fields.
    QWidget* ButtonRow() const { return buttonRow_; }

  private:
    void Step(unsigned message);
    QWidget* buttonRow_;
};
