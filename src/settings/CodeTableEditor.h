// The common record editor of the settings code tables: entry fields on TabSivu1 bound
// to the record object by show and take steps, the caption "<record name> : <parts>"
// renewed when a record is shown and when a caption field is left, and a user above
// the editor's rights level only looking. A text longer than its column is cut to the
// column when it is taken. The concrete editor adds its fields in its constructor;
// the creation step then clears and shows the record, focuses the first field and
// sizes the window to its buttons. GUI thread only.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "forms/TKVL4Editdb.h"

// A text cut to its column's length (characters, not bytes).
std::string CutToColumn(const std::string& text, int column);

class CodeTableEditor : public TKVL4Editdb {
  public:
    CodeTableEditor(ui::TForm* owner, uint8_t addFlag, std::string recordName);
    ~CodeTableEditor() override;

    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override;
    void ControlsToObject() override;
    void ApplyRights() override;

  protected:
    // Adds a labelled field; counts in IsModified unless countsAsEdit is false.
    ui::TEntryField* AddField(const std::string& label, ui::TEntryDataType type, const std::string& mask,
                              int maxLength, std::function<void(ui::TEntryField&)> show,
                              std::function<void(ui::TEntryField&)> take, bool countsAsEdit = true);
    // Any other control (check box, radio group), disabled for a looking user.
    void AddControl(const std::string& label, QWidget* control);
    // Later fields go onto this page.
    void UsePage(QWidget* page);
    // The caption follows the field: renewed when it is left.
    void RenewCaptionOnExit(ui::TEntryField* field);
    // The caption parts after "<record name> : "; empty leaves the caption at that.
    virtual std::string CaptionParts() = 0;
    // The check of the required fields.
    virtual bool RequiredFilled() = 0;
    // Extra edits that count as modified (controls without edit marks).
    virtual bool OtherModified() { return false; }
    // Sizes the window: right of BtnTalt + extraWidth, bottom of sizeControl + extraHeight.
    void SizeToButtons(QWidget* sizeControl, int extraWidth, int extraHeight);

    template <class R>
    R& Record() {
        return dynamic_cast<R&>(*RecordObject);
    }
    // A text field of the record, cut to its column when taken.
    template <class R>
    ui::TEntryField* AddText(const std::string& label, const std::string& mask, int maxLength,
                             std::string R::*member, int column) {
        return AddField(
            label, ui::TEntryDataType::String, mask, maxLength,
            [this, member](ui::TEntryField& f) { f.SetAsString(Record<R>().*member); },
            [this, member, column](ui::TEntryField& f) {
                Record<R>().*member = CutToColumn(f.AsString(), column);
            });
    }
    // A number field of the record; whole-number members take the rounded value.
    template <class R, class T>
    ui::TEntryField* AddNumber(const std::string& label, const std::string& mask, T R::*member) {
        return AddField(
            label, ui::TEntryDataType::Numeric, mask, 0,
            [this, member](ui::TEntryField& f) { f.SetAsFloat(static_cast<double>(Record<R>().*member)); },
            [this, member](ui::TEntryField& f) {
                if constexpr (std::is_integral_v<T>)
                    Record<R>().*member = static_cast<T>(std::llround(f.AsFloat()));
                else
                    Record<R>().*member = f.AsFloat();
            });
    }

  private:
    struct Binding {
        ui::TEntryField* Field;
        std::function<void(ui::TEntryField&)> Show;
        std::function<void(ui::TEntryField&)> Take;
        bool Counts;
    };
    std::string recordName_;
    QWidget* fieldArea_;
    std::vector<Binding> fields_;
    std::vector<QWidget*> controls_;
};
