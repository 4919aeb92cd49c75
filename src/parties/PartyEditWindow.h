// What the customer and supplier edit windows share: their code fields.
// Each link kind has a code field, an optional name label, a picker button
// and the lookup id its picker answers with. Leaving a code field whose
// content changed links the record of exactly that code, clears the link when
// the field is empty (0 for a number), or opens the field's picker positioned
// on the text when no record has the code. Pickers are kept one per slot
// (kinds may share a slot) and answer with the lookup-accepted and
// child-closed messages; the accepted row is linked with the focus back in
// its field. Pick-only fields (parties) are not typed into.
//
// The concrete window says how its kinds are read, picked, stored and shown.
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DA3QuorvDbObj.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Editdb.h"
#include "parties/PartyEditSupport.h"

class PartyEditWindow : public TKVL3Editdb {
  public:
    static constexpr int kMaxLinkKinds = 16;

    PartyEditWindow(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag);
    ~PartyEditWindow() override;

    bool IsModified() override;
    void ClearModified() override;
    void OnChildClosed(ui::TMessage& message) override;
    void OnLookupAccepted(ui::TMessage& message) override;

    // The field's content changed since it was entered: link, clear or pick.
    void ApplyCode(int kind);
    // Focuses the kind's field and opens (or shows again) its picker.
    void OpenPicker(int kind);
    // The record becomes the party's link of that kind (the copy is freed).
    void SetLink(int kind, std::unique_ptr<DA3QuorvDbObj> record, bool focus);
    // Code and name of one kind's link, 0: of every kind.
    void ShowLink(int kind);
    // The kind of a code field, 0 for any other control.
    int KindOfField(const QWidget* field) const;
    // The picker of a kind while it is open; null otherwise.
    ui::TForm* Picker(int kind) const;
    // F5: the picker of the focused code field.
    void MenuF5Click();
    // A page was chosen: the window's copies and focus follow.
    virtual void PageFormChange(int index) = 0;
    // Ctrl+Del: clears the focused pick-only field.
    virtual void ClearChoice() = 0;

    // The popup's separator, "&Valitse kenttään" (F5) and the clearing item (Ctrl+Del).
    ui::TMenuItem* MenuPopupN3 = nullptr;
    ui::TMenuItem* MenuF5 = nullptr;
    ui::TMenuItem* MenuClearChoice = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The popup items (the clearing one with its caption), the page and name
    // handlers, then a cleared record shown with nothing modified, sized to
    // at least minimum beside the owner. The last step of a constructor.
    void StartEditing(ui::TEntryField* name, const std::string& clearCaption, QSize minimum);
    // Kinds 1..count; call before binding.
    void SetLinkKinds(int count) { linkKinds_ = count; }
    void BindLink(int kind, ui::TEntryField* field, ui::TLabel* view, ui::TButton* button, int32_t lookupId);
    // The pages whose entry fields count for IsModified.
    void SetPages(std::initializer_list<QWidget*> pages);
    // The exit check of a code field being edited, run before the fields are stored.
    void LeaveEditedField();
    ui::TEntryField* LinkField(int kind) const { return links_[size_t(kind)].Field; }
    std::string FieldCode(int kind) const;
    // A numeric code field's number; 0 for text fields and unreadable entries.
    int32_t FieldNumber(int kind) const;
    void ClearLink(int kind);

    // The details' code link a kind is (payment term, currency, delivery
    // method or term), which this base reads, picks, stores and shows; none
    // for the kinds of the concrete window.
    virtual std::optional<partyedit::CodeLink> CodeLinkOf(int kind) const {
        (void)kind;
        return std::nullopt;
    }
    // Where a kind keeps its picker (0..15).
    virtual int PickerSlot(int kind) const { return kind - 1; }
    // False for fields that are only picked.
    virtual bool Typed(int /*kind*/) const { return true; }
    // The record of exactly the field's code (not-found report off), or null.
    virtual std::unique_ptr<DA3QuorvDbObj> ReadCode(int kind) = 0;
    virtual ui::TForm* CreatePicker(int kind) = 0;
    virtual void ResetLink(int kind) = 0;
    virtual void StoreLink(int kind, const DA3QuorvDbObj* record) = 0;
    virtual void LinkText(int kind, std::string& code, std::string& name) = 0;
    // The picked row of the picker of that kind.
    virtual std::unique_ptr<DA3QuorvDbObj> ReadPicked(int kind, ui::TForm& list);
    // Choices (check boxes, radio groups) that differ from the record.
    virtual bool ChoicesDifferFromRecord() const { return false; }

  private:
    struct LinkControls {
        ui::TEntryField* Field = nullptr;
        ui::TLabel* View = nullptr;
        int32_t LookupId = 0;
    };

    void LeaveCodeField(int kind);
    DO3Sidosdet* Party() const;
    std::unique_ptr<DA3QuorvDbObj> ReadKindCode(int kind);
    // The kind a picker's answer is for: the focused field of that picker, else
    // the kind it was last opened for.
    int KindOfLookup(int32_t lookupId) const;

    std::array<LinkControls, kMaxLinkKinds + 1> links_{};
    std::array<LookupChild, kMaxLinkKinds> pickers_;
    std::array<int, kMaxLinkKinds> openedFor_{};
    std::vector<QWidget*> pages_;
    int linkKinds_ = 0;
    int enteredKind_ = 0;
    std::string enteredText_;
    bool linkModified_ = false;
    bool watching_ = true;
    ui::TEntryField* name_ = nullptr;
};
