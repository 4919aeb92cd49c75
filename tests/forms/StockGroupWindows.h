// Stock-group windows over the older generation's VARRYHMA table on the older list and
// edit bases: a layer-2 list over the group DAO, a layer-1 list straight over a table,
// and PX grid, split and choice windows, each with a small editor of the code and name.
// The tests drive them offscreen.
#pragma once

#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLayout>
#include <memory>
#include <string>
#include <vector>

#include "CurrencyWindows.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL1Tablelist.h"
#include "forms/TKVL2Editdb.h"
#include "forms/TKVL2FRGrid.h"
#include "forms/TKVL2Tablelist.h"
#include "forms/TKVLEditdb.h"
#include "forms/TKVLPXGrid.h"
#include "paradox/ParadoxTestSupport.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/WindowMessages.h"
#include "support/TempDir.h"

namespace stockgrouptest {

// The code and name fields of a group editor, on either editor base.
template <class Base>
class GroupEditor : public Base {
  public:
    template <class... Args>
    explicit GroupEditor(COB1Tuoteryhma* group, Args&&... args)
        : Base(std::forward<Args>(args)...), Group(group) {
        auto* layout = new QFormLayout(this->TabSivu1);
        Code = new ui::TEntryField(this->TabSivu1, ui::TEntryDataType::String, &this->ControllerForm);
        Code->SetMaxLength(4);
        Name = new ui::TEntryField(this->TabSivu1, ui::TEntryDataType::String, &this->ControllerForm);
        Name->SetMaxLength(24);
        layout->addRow("Ryhmä", Code);
        layout->addRow("Nimi", Name);
    }

    COB1Tuoteryhma* Group;
    ui::TEntryField* Code;
    ui::TEntryField* Name;

    void ClearIf(uint8_t flag) override {
        if (flag != 1) return;
        Group->Clear();
        ObjectToControls();
    }
    bool IsModified() override { return Code->Modified() || Name->Modified(); }
    int IsValid() override { return Code->AsString().empty() ? 0 : 1; }
    void ClearModified() override {
        Code->ClearModified();
        Name->ClearModified();
    }
    void FocusFirstField() override { Code->setFocus(); }
    void UpdateCaption() override {
        this->SetCaption(this->AddFlag == 1 ? "Uusi tuoteryhmä" : "Tuoteryhmä " + Group->Ryhmaindex);
    }
    void ObjectToControls() override {
        Code->SetAsString(Group->Ryhmaindex);
        Name->SetAsString(Group->Ryhmanimi);
    }
    void ControlsToObject() override {
        Group->Ryhmaindex = Code->AsString();
        Group->Ryhmanimi = Name->AsString();
    }
};

using GroupEdit2 = GroupEditor<TKVL2Editdb>;
using GroupEditPx = GroupEditor<TKVLEditdb>;

// The layer-2 group list: window id 41; editing shown unless asked not to.
class GroupList2 : public TKVL2Tablelist {
  public:
    GroupList2(ui::TForm* owner, bool editing) : TKVL2Tablelist(owner, DataModule()) {
        WindowId = 41;
        SetCaption("Tuoteryhmät");
        Grid = new TKVL2FRGrid(ClientArea());
        ClientArea()->layout()->addWidget(Grid);
        Grid->KVLSource.SetDataSet(Table()->KVLTable);
        DBNavigator->SetDataSource(&Grid->KVLSource);
        Grid->AddColumn("Ryhmaindex", 1, 60, "Ryhmä");
        Grid->AddColumn("Ryhmanimi", 1, 200, "Nimi");
        if (editing) ShowEditing(*this);
    }

    std::unique_ptr<CKVL1Dao> CreateDao() override { return std::make_unique<CDAO1Tuoteryhma>(); }
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override {
        ++EditorsMade;
        auto* group = static_cast<COB1Tuoteryhma*>(Dao()->Object());
        return std::unique_ptr<ui::TForm>(ui::CreateForm<GroupEdit2>(group, this, addFlag));
    }
    void DefineGridColumns() override {}
    void SearchByText() override { Searches.push_back("text:" + SearchText); }

    int EditorsMade = 0;
    std::vector<std::string> Searches;
};

// The layer-1 group list straight over a table of its own; DeleteRecord can be made to fail.
class GroupList1 : public TKVL1Tablelist {
  public:
    explicit GroupList1(ui::TForm* owner) : TKVL1Tablelist(owner), frame_(nullptr, true) {
        WindowId = 42;
        SetCaption("Tuoteryhmät");
        Dataset = frame_.KVLTable;
        grid_ = new TKVL2FRGrid(ClientArea());
        ClientArea()->layout()->addWidget(grid_);
        grid_->KVLSource.SetDataSet(Dataset);
        DBNavigator->SetDataSource(&grid_->KVLSource);
        Grid = grid_->DBGrid;
        ShowEditing(*this);
    }
    ~GroupList1() override {
        grid_->KVLSource.SetDataSet(nullptr);
        DBNavigator->SetDataSource(nullptr);
    }

    int StoreEditForm() override {
        auto* editor = dynamic_cast<GroupEdit2*>(EditForm());
        editor->ControlsToObject();
        return editor->AddFlag == 1 ? frame_.AppendFromObject(&group_)
                                    : frame_.UpdateFromObject(&group_, false);
    }
    int LoadEditForm() override {
        auto* editor = dynamic_cast<GroupEdit2*>(EditForm());
        if (frame_.EditAndRead(&group_) != 0) return 1;
        editor->ObjectToControls();
        editor->ClearModified();
        editor->UpdateCaption();
        return 0;
    }
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override {
        return std::unique_ptr<ui::TForm>(ui::CreateForm<GroupEdit2>(&group_, this, addFlag));
    }
    void DefineGridColumns() override {}
    void DeleteText(std::string& text) override { text = "Tuoteryhmä " + frame_.GetString("Ryhmaindex"); }
    int DeleteRecord() override { return RefuseDelete ? 1 : frame_.DeleteCurrent(); }
    void SetErrorShown(uint8_t flag) override {
        if (flag == 0) frame_.ClearErrorFlag();
    }
    uint8_t ErrorShown() override { return frame_.ErrorFlag() ? 1 : 0; }

    bool RefuseDelete = false;

  private:
    TDB1ATuoteryhma frame_;
    COB1Tuoteryhma group_;
    TKVL2FRGrid* grid_;
};

// What the PX group windows share: the table, its frame and the editor.
template <class Base>
class GroupPx : public Base {
  public:
    template <class... Args>
    explicit GroupPx(ui::TForm* owner, int32_t windowId, Args&&... args)
        : Base(owner, windowId, nullptr, StockAlias, std::forward<Args>(args)...),
          frame_(this->TableForm.get()) {
        this->SetCaption("Varastoryhmät");
        this->TableForm->SetTableName("VARRYHMA");
        this->GridForm->AddColumn("Ryhmaindex", "Ryhmä", 60, vcl::TAlignment::taLeftJustify);
        this->GridForm->AddColumn("Ryhmanimi", "Nimi", 200, vcl::TAlignment::taLeftJustify);
        this->GridForm->LayoutChanged();
    }

    void AddOrModify(uint8_t addFlag) override {
        ++EditorsMade;
        this->ShowEditor(std::unique_ptr<TKVLEditdb>(ui::CreateForm<GroupEditPx>(&group_, this, 0, addFlag)));
    }
    int LoadEditForm() override {
        auto* editor = dynamic_cast<GroupEditPx*>(this->EditForm());
        frame_.RecordToObject(&group_);
        editor->ObjectToControls();
        editor->ClearModified();
        editor->UpdateCaption();
        return 0;
    }
    int StoreEditForm() override {
        auto* editor = dynamic_cast<GroupEditPx*>(this->EditForm());
        editor->ControlsToObject();
        if (StoreFails == 1) return 1;
        frame_.ObjectToRecord(&group_);
        if (StoreFails == 2) throw vcl::Exception("kenttä puuttuu");
        return 0;
    }
    // Counted only: the grid's own print goes to the system's printer.
    void PrintList() override { ++Prints; }
    void SearchByNumber() override { Searches.push_back("number:" + this->SearchChar); }
    void SearchByText() override { Searches.push_back("text:" + this->SearchChar); }

    // 1: the store refuses; 2: it raises after writing the fields.
    int StoreFails = 0;
    int EditorsMade = 0;
    int Prints = 0;
    std::vector<std::string> Searches;

  private:
    TDB1ATuoteryhma frame_;
    COB1Tuoteryhma group_;
};

using GroupGridPx = GroupPx<TKVLPXGrid>;
using GroupSplitPx = GroupPx<TKVLPXSplit>;

// The PX choice window over the groups: rows are chosen, nothing is edited.
class GroupChoicePx : public TKVLPXGridval {
  public:
    GroupChoicePx(ui::TForm* owner, int32_t windowId) : TKVLPXGridval(owner, windowId, nullptr, StockAlias) {
        SetCaption("Valitse varastoryhmät");
        TableForm->SetTableName("VARRYHMA");
        GridForm->AddColumn("Ryhmaindex", "Ryhmä", 60, vcl::TAlignment::taLeftJustify);
        GridForm->LayoutChanged();
    }
};

// A form that keeps the child-closed and lookup-accepted messages it receives.
class OwnerForm : public ui::TForm {
  public:
    OwnerForm() : ui::TForm(nullptr) {
        HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { Closed.push_back(m.WParam); });
        HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) { Accepted.push_back(m.WParam); });
    }
    std::vector<int64_t> Closed, Accepted;
};

// VARRYHMA with the groups A1, B2 and C3; the window-state file in a directory of its own.
class StockGroupTables : public paradoxtest::ParadoxTest {
  protected:
    void SetUp() override {
        ParadoxTest::SetUp();
        auto frame = paradoxtest::Made<TDB1ATuoteryhma>();
        for (auto [code, name] : {std::pair{"A1", "Elintarvikkeet"}, {"B2", "Juomat"}, {"C3", "Työkalut"}}) {
            COB1Tuoteryhma group;
            group.Ryhmaindex = code;
            group.Ryhmanimi = name;
            ASSERT_EQ(frame->AppendFromObject(&group), 0);
        }
        ::SetWindowStatePath(state_.Path() + "/QrvIkkuna");
    }
    // The directory goes with the test: later windows keep their place where they did before.
    void TearDown() override {
        ::SetWindowStatePath("");
        ParadoxTest::TearDown();
    }

    // Names of the groups in key order, read through a table of the test's own.
    std::vector<std::string> Groups() {
        TDB1ATuoteryhma frame(nullptr, true);
        std::vector<std::string> names;
        for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next())
            names.push_back(frame.GetString("Ryhmaindex") + " " + frame.GetString("Ryhmanimi"));
        return names;
    }

    testsupport::TempDir state_{"quorv-stockgroup-state"};
};

}  // namespace stockgrouptest
