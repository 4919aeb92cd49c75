// Currency windows over VALUUTTA on the list and edit bases, as the code-table windows
// of the settings stand on them: a layer-4 list with its editor, and a layer-3 list
// with a business object that deletes softly. The tests drive them offscreen.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/CKVL3Business.h"
#include "data/CKVL3Dao.h"
#include "data/CKVL3Istunto.h"
#include "data/CodeTableTestSupport.h"
#include "data/DO3Valuutta.h"
#include "data/FO4Facade.h"
#include "data/TDB3Valuutta.h"
#include "data/TKVL3Database.h"
#include "data/TestCompanyDatabase.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/FormWindowState.h"
#include "forms/ListWindowBase.h"
#include "forms/TKVL3Editdb.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL3Tablelist.h"
#include "forms/TKVL4Editdb.h"
#include "forms/TKVL4Grid.h"
#include "forms/TKVL4Tableform.h"
#include "platform/ui/EntryFields.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace formstest {

// Fields of a currency editor of either layer.
struct CurrencyFields {
    // The page owns both fields through the Qt parent link, so nothing here deletes them. The
    // pointers are unset until Build has run, and every other method uses them unchecked.
    ui::TEntryField* Code;
    ui::TEntryField* Name;

    void Build(QWidget* page, const ui::TEntryController& controller) {
        auto* layout = new QFormLayout(page);
        Code = new ui::TEntryField(page, ui::TEntryDataType::String, &controller);
        Code->SetMaxLength(3);
        Name = new ui::TEntryField(page, ui::TEntryDataType::String, &controller);
        Name->SetMaxLength(25);
        layout->addRow("Valuutta", Code);
        layout->addRow("Nimi", Name);
    }
    void Show(const DO3Valuutta& c) {
        Code->SetAsString(c.VALUUTTATUNNUS);
        Name->SetAsString(c.VALUUTTANIMI);
    }
    // Copies just the two edited columns; the rest of the record, such as its id and rates, keeps
    // what it had.
    void Take(DO3Valuutta& c) const {
        c.VALUUTTATUNNUS = Code->AsString();
        c.VALUUTTANIMI = Name->AsString();
    }
    bool Modified() const { return Code->Modified() || Name->Modified(); }
    void ClearModified() {
        Code->ClearModified();
        Name->ClearModified();
    }
};

// The fields and their protocol, on either editor base.
template <class Base>
class CurrencyEditor : public Base {
  public:
    // Passes on whatever the base needs: the layer-3 editor is made from owner, record and add
    // flag, the layer-4 editor from owner and add flag.
    template <class... Args>
    explicit CurrencyEditor(Args&&... args) : Base(std::forward<Args>(args)...) {
        // Runs in the constructor body because the tab page and the entry controller belong to the
        // base and exist only once it is built.
        Fields.Build(this->TabSivu1, this->ControllerForm);
    }
    CurrencyFields Fields;

    bool IsModified() override { return Fields.Modified(); }
    // 0 means a required field is missing. Only the code is required; a currency with an empty
    // name is accepted.
    int IsValid() override { return Fields.Code->AsString().empty() ? 0 : 1; }
    void ClearModified() override { Fields.ClearModified(); }
    void FocusFirstField() override { Fields.Code->setFocus(); }
    void UpdateCaption() override {
        // Outside adding, the caption comes from the record and not from the field, so it follows
        // the record and not what is being typed.
        this->SetCaption(this->AddFlag == 1 ? "Uusi valuutta" : "Valuutta " + Currency().VALUUTTATUNNUS);
    }
    void ObjectToControls() override { Fields.Show(Currency()); }
    void ControlsToObject() override { Fields.Take(Currency()); }
    // Needs a RecordObject that is set and is a DO3Valuutta: the cast to a reference throws
    // std::bad_cast for any other type.
    DO3Valuutta& Currency() { return dynamic_cast<DO3Valuutta&>(*this->RecordObject); }
};

class ValuuttaEdit4 : public CurrencyEditor<TKVL4Editdb> {
  public:
    using CurrencyEditor::CurrencyEditor;
    // A larger level number means fewer rights. With RightsLevel 2, a user of level 2 may edit and
    // one of level 3 only looks. A disabled field cannot hold the focus, so the read-only case
    // puts it on BtnPer.
    void ApplyRights() override {
        const bool readOnly = CKVL3Istunto::Current().UserLevel() > RightsLevel;
        Fields.Code->setEnabled(!readOnly);
        Fields.Name->setEnabled(!readOnly);
        BtnTalt->setEnabled(!readOnly);
        if (readOnly)
            BtnPer->setFocus();
        else
            FocusFirstField();
    }
    // The layer-4 editor makes its record itself, whereas the layer-3 one is handed the record of
    // the business object.
    std::unique_ptr<DA3QuorvObj> CreateObject() override { return CreateRecord<DO3Valuutta>(); }
};

// The layer-4 currency list: window and lookup id 8, sorted by code.
class ValuuttaList4 : public TKVL4Tableform {
  public:
    // The order counts: the grid must exist before the navigator is tied to it, and the table
    // before it is bound. The columns are added to a grid that already has its place in the
    // layout.
    ValuuttaList4(ui::TForm* owner, uint8_t lookupMode) : TKVL4Tableform(owner, lookupMode) {
        WindowId = 8;
        CaptionText = "Valuutat";
        MenuLKentta1->SetCaption("Valuutta");
        MenuLKentta2->SetCaption("Nimi");
        GridFrame = new TKVL4Grid(ClientArea());
        ClientArea()->layout()->addWidget(GridFrame);
        table_ = std::make_unique<TDB3Valuutta>(SessionDatabase(), 0);
        SetNavigatorSource(GridFrame);
        BindTable(table_.get());
        PlaceToolButtons();
        DefineGridColumns();
    }
    // table_ is destroyed before the base class takes down the grid and the navigator. Both are
    // cut from their data first, so that neither refers to a table that is gone.
    ~ValuuttaList4() override {
        GridFrame->DBSource.SetDataSet(nullptr);
        DBNavigator->SetDataSource(nullptr);
    }

    // Rows whose TILA is not 0 stay out of the list.
    void ApplySortOrder() {
        table_->SetFilter("(TILA = 0)");
        SetSortIndex("UNQ_VALUUTTA");
        SetSearchMenus("valuutta", "nimi", false);
    }
    void FindCode(const std::string& text) { table_->GotoNearestText("VALUUTTATUNNUS", text); }

    std::unique_ptr<FO4Facade> CreateFacade(TKVL3Table* table) override {
        return std::make_unique<FO4Facade>(0, table, nullptr);
    }
    // The caller owns the returned editor. The counter lets a test tell whether an editor was made
    // anew.
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override {
        ++EditorsMade;
        return std::unique_ptr<ui::TForm>(ui::CreateForm<ValuuttaEdit4>(this, addFlag));
    }
    void EntityName(std::string& text) override { text = "Valuutta"; }
    void DefineGridColumns() override {
        // Once the grid has its columns, a repeated call must not add them a second time.
        if (GridFrame->ColumnsAdded == 1) return;
        GridFrame->AddColumn("VALUUTTATUNNUS", 1, 70, "Valuutta");
        GridFrame->AddColumn("VALUUTTANIMI", 1, 200, "Nimi");
        GridFrame->AddColumn("LASKUKURSSI", 0, 90, "Laskukurssi");
    }
    // Only counts the calls, so that a test can see that a search was asked for.
    void SearchByNumber() override { ++Searches; }

    TKVL4Grid* GridFrame;
    int EditorsMade = 0;
    int Searches = 0;
    TDB3Valuutta& Table() { return *table_; }

  private:
    std::unique_ptr<TDB3Valuutta> table_;
};

// Layer 3: the DAO and business object of the currencies; Delete is soft here.
class ValuuttaDao : public CKVL3Dao {
  public:
    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override {
        return std::make_unique<TDB3Valuutta>(database, 0);
    }
};

class ValuuttaBusiness : public CKVL3Business {
  public:
    std::unique_ptr<CKVL3Dao> CreateDao() override { return std::make_unique<ValuuttaDao>(); }
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table*) override { return std::make_unique<ValuuttaDao>(); }
    void AssignNewIds() override {
        DA3QuorvDbObj* record = Dao()->Obj();
        // Only a record without an id takes the next one from the database; one that already has
        // an id keeps it, so saving it again does not turn it into another record.
        if (record->RecordId == 0) record->RecordId = Dao()->Table()->Database()->NextId();
    }
    int Delete() override { return SoftDelete(); }
};

using ValuuttaEdit3 = CurrencyEditor<TKVL3Editdb>;

class ValuuttaList3 : public TKVL3Tablelist {
  public:
    explicit ValuuttaList3(ui::TForm* owner) : TKVL3Tablelist(owner) {
        SetCaption("Valuutat");
        GridFrame = new TKVL3Grid(ClientArea());
        ClientArea()->layout()->addWidget(GridFrame);
        // The base class reaches the grid through its own Grid pointer, while GridFrame keeps the
        // full type for the tests.
        Grid = GridFrame;
        GridFrame->KVLSource.SetDataSet(Table()->KVLTable.get());
        // Grid and navigator share one data source, so both follow the same current record.
        DBNavigator->SetDataSource(&GridFrame->KVLSource);
        DefineGridColumns();
    }
    void InitWindowState() override {
        // Set before the base call, so that the base works with this id. It differs from the 8 of
        // the layer-4 list, which keeps the two lists apart.
        WindowId = 108;
        TKVL3Tablelist::InitWindowState();
    }
    std::unique_ptr<CKVL3Business> CreateBusiness() override {
        auto business = std::make_unique<ValuuttaBusiness>();
        // Create comes first, since the next line already uses the DAO and its table.
        business->Create();
        business->Dao()->Table()->SetFilter("(TILA = 0)");
        return business;
    }
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override {
        ++EditorsMade;
        // The editor gets the DAO's record object, so list and editor speak of the same currency.
        // The caller owns the form.
        return std::unique_ptr<ui::TForm>(
            ui::CreateForm<ValuuttaEdit3>(this, Business()->Dao()->Obj(), addFlag));
    }
    void DefineGridColumns() override {
        if (ColumnsAdded == 1) return;
        AddGridColumn("VALUUTTATUNNUS", 1, 70, "Valuutta");
        AddGridColumn("VALUUTTANIMI", 1, 200, "Nimi");
    }
    // Both searches note their kind and text in one list, which shows a test their order too.
    void SearchByNumber() override { Searches.push_back("number:" + SearchText); }
    void SearchByText() override { Searches.push_back("text:" + SearchText); }

    TKVL3Grid* GridFrame;
    int EditorsMade = 0;
    std::vector<std::string> Searches;
};

// Shows a window and makes it the active one, so that its shortcuts work.
inline void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    // Makes the window active from within Qt, without waiting for a window manager that an
    // offscreen run does not have.
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

inline void ProcessEvents() {
    QApplication::processEvents();
    // processEvents alone does not carry out deleteLater, so the deferred deletions are sent
    // explicitly. The second processEvents then handles whatever those deletions posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// A key to the window's focused widget (the window itself when none has the focus).
inline void Key(QWidget& window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    // A focused widget in another top-level window is passed over too, so the key cannot land in a
    // window left over from an earlier step.
    if (target == nullptr || target->window() != window.window()) target = &window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
}

using testsupport::SaveScreenshot;

// A company database holding the currency table with EUR, SEK and USD (ids 1 to 3),
// the window-state file in a directory of its own.
class CurrencyDatabase : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // half-made database.
        ASSERT_TRUE(datatest::CreateFromDefinitions(company_, {&TDB3Valuutta::Definition()},
                                                    datatest::SetupseqTable(100, 1)));
        company_.Open();
        // The rows name no columns, so the values follow the column order of the table definition;
        // a change there must be repeated here.
        for (const char* row :
             {"(1, 'EUR', 'Euro', 1, 1, 1, 0, 0)", "(2, 'SEK', 'Ruotsin kruunu', 11.5, 11.4, 11.5, 0, 0)",
              "(3, 'USD', 'Yhdysvaltain dollari', 1.1, 1.09, 1.1, 0, 0)"})
            company_.Exec(std::string("INSERT INTO VALUUTTA VALUES ") + row);
        SetWindowStatePath(state_.Path() + "/QrvIkkuna");
    }
    void TearDown() override {
        // Windows waiting for deletion go now, while the database and the directory they may use
        // still exist.
        ProcessEvents();
        SetWindowStatePath("");
    }

    int32_t Value(const std::string& sql) { return company_.Value(sql); }
    std::vector<std::string> Texts() const { return company_.MessageTexts(); }

    datatest::TestCompanyDatabase company_;
    testsupport::TempDir state_{"quorv-state"};
};

}  // namespace formstest
