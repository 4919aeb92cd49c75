// The navigator and the data-aware edits.
//
// TDBNavigator moves its data source's dataset (first, prior, next, last) and
// refreshes it; the buttons follow the dataset (first and prior are off at its start,
// next and last at its end). OnClick runs after the button's own action with the
// button's index (nbRefresh is 9).
//
// TDBEdit and TDBCheckBox show one field of the current record. Typing puts the
// dataset into edit state (when the data source allows) and the value is written into
// the field when the control is left or the dataset posts; a field that cannot be
// modified makes the control read-only.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/vcl/DB.h"

namespace ui {

enum TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};

// A data link to one field of the current record.
class TFieldDataLink : public vcl::TDataLink {
  public:
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& name);
    vcl::TField* Field() const { return field_; }
    bool CanModify() const;
    std::function<void()> OnDataChange, OnUpdateData, OnActiveChange, OnEditingChange;

  protected:
    void ActiveChanged() override;
    void LayoutChanged() override { ActiveChanged(); }
    void RecordChanged(vcl::TField* field) override;
    void UpdateData() override;
    void EditingChanged() override;

  private:
    void UpdateField();
    std::string fieldName_;
    vcl::TField* field_ = nullptr;
};

class TDBNavigator : public QWidget {
  public:
    explicit TDBNavigator(QWidget* parent);
    ~TDBNavigator() override;
    void SetDataSource(vcl::TDataSource* source);
    // Presses a button as the user would (nothing when it is disabled).
    void Click(TNavigateBtn button);
    QToolButton* Button(TNavigateBtn button) const { return buttons_[button]; }
    std::function<void(TDBNavigator*, TNavigateBtn)> OnClick;

  private:
    class Link;
    void UpdateButtons();
    std::unique_ptr<Link> link_;
    std::array<QToolButton*, nbRefresh + 1> buttons_{};
};

class TDBEdit : public QLineEdit {
  public:
    explicit TDBEdit(QWidget* parent);
    ~TDBEdit() override;
    void SetDataSource(vcl::TDataSource* source) { link_.SetDataSource(source); }
    void SetDataField(const std::string& name) { link_.SetFieldName(name); }
    vcl::TField* Field() const { return link_.Field(); }

  protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Load();
    void Typed();
    TFieldDataLink link_;
    bool loading_ = false;
    bool starting_ = false;
    bool changed_ = false;
};

class TDBCheckBox : public QCheckBox {
  public:
    TDBCheckBox(QWidget* parent, const std::string& caption);
    ~TDBCheckBox() override;
    void SetDataSource(vcl::TDataSource* source) { link_.SetDataSource(source); }
    void SetDataField(const std::string& name) { link_.SetFieldName(name); }
    // The values written for checked and unchecked in a field that is not boolean.
    std::string ValueChecked = "1";
    std::string ValueUnchecked = "0";

  private:
    void Load();
    void Clicked(bool checked);
    TFieldDataLink link_;
    bool loading_ = false;
};

}  // namespace ui
