// Materials and the product's materials driven offscreen: codes kept in upper case and
// found whatever the case, the soft delete that hides a material and its links while
// the rows stay, a product linked twice to one material refused, a typed code resolved
// without the picker, an unknown one opening it and never saved, the export, and the
// materials window following the product list.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ProductFixture.h"
#include "data/DO3Kayttaja.h"
#include "data/TKVL3Database.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/vcl/TField.h"
#include "products/TDB3Materiaali.h"
#include "products/TDB3Tuotemate.h"
#include "products/TDV3Tuotemate.h"
#include "products/TLPxTuotteet.h"
#include "products/TUIL3Materiaali.h"
#include "support/WindowDriving.h"

namespace {

using productstest::ProductFixture;

// Drives the real windows by clicking their menus and buttons, then checks both what the lists
// show and which rows the tables hold. Editors open from inside a menu click, so a test queues a
// script for the dialog and the answers to its questions before clicking. PendingScripts() is
// checked afterwards to prove that the dialog opened. The fixture owns the materials window and
// the product list, and the helpers return references into them that last until the window is
// replaced or the test ends.
constexpr int32_t kMaterialProduct = 1001;

class Materials : public ProductFixture {
  protected:
    void SetUp() override {
        ProductFixture::SetUp();
        CKVL3Istunto::Current().User().Level = 0;
        savedWorkDir_ = WorkDir;
        // The export in the first test writes its workbook here, so it lands in the temporary
        // directory.
        WorkDir = work_.Path();
    }
    void TearDown() override {
        // The windows go first, while the company and its tables that they show are still there.
        list_.reset();
        materials_.reset();
        WorkDir = savedWorkDir_;
        ProductFixture::TearDown();
    }

    TUIL3Materiaali& OpenMaterials() {
        materials_.reset(CreateMateriaaliLookup(nullptr, ""));
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is only
        // recorded here.
        EXPECT_TRUE(materials_);
        ui_test::ShowActive(*materials_);
        return *materials_;
    }
    // Adds all rows through one editor: each click on BtnTalt saves a material and leaves the
    // editor ready for the next. The script refers to the local rows, which works because it runs
    // inside the click below.
    void AddMaterials(TUIL3Materiaali& list, const std::vector<std::pair<std::string, std::string>>& rows) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& editor = dynamic_cast<TUIE3Materiaali&>(form);
            EXPECT_EQ(editor.Caption(), "Materiaali : ");
            for (const auto& [code, name] : rows) {
                editor.EditTunnus->SetAsString(code);
                editor.EditText->SetAsString(name);
                editor.BtnTalt->Click();
            }
            // The answer is queued only if closing will ask about unsaved changes; an unused one
            // would be left for a later question.
            if (editor.IsModified()) company_.Messages().Answer(ui::Button::No);
            editor.BtnPer->Click();
        });
        list.MenuMLisaa->Click();
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }
    TUIL3Tuotemate& OpenProductMaterials() {
        list_.reset(ui::CreateForm<TLPxTuotteet>(nullptr, DataModule()));
        ui_test::ShowActive(*list_);
        list_->GridTuotteet->setFocus();
        ui_test::ProcessEvents();
        list_->MenuNTuotemate->Click();
        EXPECT_TRUE(list_->MaterialsWindow);
        // The window belongs to the product list, so the reference is good only while list_ is.
        return *list_->MaterialsWindow;
    }
    // Types the code into the link editor and leaves the field.
    static void TypeCode(TUIE3Tuotemate& editor, const std::string& code) {
        // The enter and exit handlers are called directly because setting the text does not move
        // the focus. The exit handler looks the code up, so the order enter, set, exit matters.
        editor.EditMateriaalitunnusEnter();
        editor.EditMateriaalitunnus->SetAsString(code);
        editor.EditMateriaalitunnusExit();
    }
    void LinkMaterials(TUIL3Tuotemate& window, const std::vector<std::string>& codes) {
        ui::ScriptedDialogRunner runner;
        runner.Then([&](ui::TForm& form) {
            auto& editor = dynamic_cast<TUIE3Tuotemate&>(form);
            for (const std::string& code : codes) {
                TypeCode(editor, code);
                // An open picker would mean the code was not found, so this helper is only for
                // codes that exist.
                EXPECT_EQ(editor.MaterialLookup(), nullptr) << code;
                editor.BtnTalt->Click();
            }
            if (editor.IsModified()) company_.Messages().Answer(ui::Button::No);
            editor.BtnPer->Click();
        });
        window.MenuMLisaa->Click();
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }
    // Walks the window's own dataset and leaves it on the first row. A menu command that follows
    // therefore acts on the first code, not on the row selected before.
    static std::vector<std::string> Codes(vcl::TDataSet& data) {
        std::vector<std::string> codes;
        for (data.First(); !data.Eof(); data.Next())
            codes.push_back(data.FieldByName("MATERIAALITUNNUS")->AsString());
        data.First();
        return codes;
    }
    int LinkRows() {
        // Counts the table itself rather than the window's view, so links hidden by a deleted
        // material are included.
        TDB3Tuotemate links(SessionDatabase(), 1);
        int rows = 0;
        for (links.KVLTable->First(); !links.KVLTable->Eof(); links.KVLTable->Next()) ++rows;
        return rows;
    }
    bool MessageSeen(const std::string& text) {
        // Looks through all messages since the last Reset, so reset first when an earlier step
        // could have given the same text.
        for (const std::string& message : company_.MessageTexts())
            if (message.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<TUIL3Materiaali> materials_;
    std::unique_ptr<TLPxTuotteet> list_;
    testsupport::TempDir work_{"quorv-materials"};
    std::string savedWorkDir_;
};

TEST_F(Materials, CodesAreUpperCaseFoundInAnyCaseAndADeletedMaterialIsOnlyFoundById) {
    TUIL3Materiaali& list = OpenMaterials();
    EXPECT_EQ(list.Caption(), "Materiaalit");
    AddMaterials(list, {{"teräs", "Ruostumaton teräs"}, {"ALU", "Alumiini"}, {"puu", "Mänty"}});
    // Typed as teräs and puu but kept as TERÄS and PUU, the ä included, and listed by code instead
    // of in the order of adding.
    EXPECT_EQ(Codes(*list.Table()->KVLTable), (std::vector<std::string>{"ALU", "PUU", "TERÄS"}));
    auto steel = CDAO3Materiaali::ReadByTunnus("TERÄS", false);
    ASSERT_TRUE(steel);
    EXPECT_EQ(steel->MATERIAALITEXT, "Ruostumaton teräs");

    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) {
        auto& prompt = dynamic_cast<TKVL4Search&>(form);
        EXPECT_EQ(prompt.Caption(), "Haetaan materiaalia");
        // The start of a code in lower case is enough: pu stops at PUU.
        prompt.EditHaku->SetAsString("pu");
        prompt.OKBtn->Click();
    });
    list.MenuHHae->Click();
    EXPECT_EQ(list.Table()->KVLTable->FieldByName("MATERIAALITUNNUS")->AsString(), "PUU");
    testsupport::SaveScreenshot(list, "materials.png");

    // The id has to be read before the deletion, since afterwards the code no longer leads to the
    // row.
    auto woodBefore = CDAO3Materiaali::ReadByTunnus("PUU", false);
    ASSERT_TRUE(woodBefore);
    company_.Messages().Answer(ui::Button::Yes);
    list.MenuMPoista->Click();
    EXPECT_EQ(Codes(*list.Table()->KVLTable), (std::vector<std::string>{"ALU", "TERÄS"}));
    // Clears the deletion's question, so the message checked below can only come from the read.
    company_.Messages().Reset();
    // With true a failed search also gives a message; the earlier reads pass false.
    EXPECT_FALSE(CDAO3Materiaali::ReadByTunnus("PUU", true));
    EXPECT_EQ(company_.MessageTexts().back(), "Materiaalia PUU ei löydy");
    auto wood = CDAO3Materiaali::ReadById(woodBefore->RecordId, false);
    ASSERT_TRUE(wood);
    EXPECT_EQ(wood->TILA, wood->RecordId);
    // The deleted row stays with TILA holding its own id.
    TDB3Materiaali all(SessionDatabase(), 1);
    int deleted = 0;
    for (all.KVLTable->First(); !all.KVLTable->Eof(); all.KVLTable->Next())
        if (all.KVLTable->FieldByName("TILA")->AsInteger() ==
            all.KVLTable->FieldByName("MATERIAALIID")->AsInteger())
            ++deleted;
    // Of the three rows only PUU is marked; the other two hold something else than their own id in
    // TILA.
    EXPECT_EQ(deleted, 1);

    list.MenuTSahkoinen->Click();
    EXPECT_TRUE(std::filesystem::exists(work_.File("Materiaalit.xlsx")));
}

TEST_F(Materials, TheEditorsCaptionShowsTheCodeAndName) {
    TUIL3Materiaali& list = OpenMaterials();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3Materiaali&>(form);
        EXPECT_EQ(editor.Caption(), "Materiaali : ");
        editor.EditTunnus->SetAsString("CU");
        editor.EditText->SetAsString("Kupari");
        editor.UpdateCaption();
        EXPECT_EQ(editor.Caption(), "Materiaali : CU - Kupari");
        // The fields were changed but not saved, so closing is sure to ask; No drops the new
        // material.
        company_.Messages().Answer(ui::Button::No);
        editor.BtnPer->Click();
    });
    list.MenuMLisaa->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
}

TEST_F(Materials, ProductLinksResolveTypedCodesRefuseDuplicatesAndHideDeletedMaterials) {
    TUIL3Materiaali& materials = OpenMaterials();
    AddMaterials(materials, {{"ALU", "Alumiini"}, {"PUU", "Mänty"}, {"TERÄS", "Teräs"}});
    TUIL3Tuotemate& window = OpenProductMaterials();
    EXPECT_EQ(window.Caption(), "Tuotteen materiaalit");
    EXPECT_EQ(window.ViewTuote->AsString(), "A1-00 Tuote A 0");

    // Clears what adding the materials may have left, as MessageSeen below searches the whole
    // list.
    company_.Messages().Reset();
    ui::ScriptedDialogRunner runner;
    runner.Then([&](ui::TForm& form) {
        auto& editor = dynamic_cast<TUIE3Tuotemate&>(form);
        EXPECT_EQ(editor.Caption(), "Materiaali tuotteelle : A1-00 Tuote A 0");
        TypeCode(editor, "PUU");
        EXPECT_EQ(editor.ViewMateriaalitext->AsString(), "Mänty") << "filled without the picker";
        EXPECT_EQ(editor.MaterialLookup(), nullptr);
        editor.BtnTalt->Click();
        // An unknown code opens the picker; closed without a choice, the save is refused.
        TypeCode(editor, "KIVI");
        // KIVI falls between ALU and PUU, so the picker is expected at PUU, the next code after
        // it.
        ASSERT_NE(editor.MaterialLookup(), nullptr);
        EXPECT_EQ(editor.MaterialLookup()->Table()->KVLTable->FieldByName("MATERIAALITUNNUS")->AsString(),
                  "PUU")
            << "the picker stands at the nearest code";
        testsupport::SaveScreenshot(editor, "product-material-editor.png");
        // Plays the notice a closing picker sends, with 0 for nothing chosen, so the typed code
        // stays unresolved.
        ui::TMessage closed{ui::kMsgChildClosed, Ckvl3formfactory::kMateriaaliLookup, 0};
        editor.OnChildClosed(closed);
        editor.BtnTalt->Click();
        EXPECT_TRUE(MessageSeen("Materiaalia KIVI ei löydy"));
        // The same material twice for one product.
        TypeCode(editor, "PUU");
        // PUU was saved for this product at the start of the script, so this second save must be
        // refused.
        editor.BtnTalt->Click();
        EXPECT_TRUE(MessageSeen("Tuotemateriaali on jo olemassa !!!"));
        // Shows that the editor still saves after two refusals. Nothing is unsaved afterwards, so
        // closing needs no answer.
        TypeCode(editor, "ALU");
        editor.BtnTalt->Click();
        editor.BtnPer->Click();
    });
    window.MenuMLisaa->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // Only PUU and ALU were stored; the unknown code and the duplicate left no row.
    EXPECT_EQ(LinkRows(), 2);
    EXPECT_EQ(Codes(*window.View()->TuotemateQuery->KVLQuery), (std::vector<std::string>{"ALU", "PUU"}));
    testsupport::SaveScreenshot(window, "product-materials.png");

    // Another product has its own links; the window follows the product list.
    list_->TableTuotteet->Next();
    EXPECT_EQ(window.ViewTuote->AsString(), "A1-01 Tuote A 1");
    EXPECT_TRUE(Codes(*window.View()->TuotemateQuery->KVLQuery).empty());
    // Links the same material to another product, which is allowed: a duplicate is judged within
    // one product.
    LinkMaterials(window, {"PUU"});
    list_->TableTuotteet->Prior();
    EXPECT_EQ(Codes(*window.View()->TuotemateQuery->KVLQuery), (std::vector<std::string>{"ALU", "PUU"}));

    // Deleting PUU hides its links everywhere; the rows stay.
    ASSERT_TRUE(materials.Table()->LocateActiveText("MATERIAALITUNNUS", "PUU"));
    company_.Messages().Answer(ui::Button::Yes);
    materials.MenuMPoista->Click();
    // Setting the same product again makes the window read its links anew after the change made in
    // the other window.
    window.SetProduct(window.Product.get());
    EXPECT_EQ(Codes(*window.View()->TuotemateQuery->KVLQuery), std::vector<std::string>{"ALU"});
    // Two links of A1-00 and one of A1-01 are still stored, although both links to PUU are now
    // hidden.
    EXPECT_EQ(LinkRows(), 3);

    // Deleting a link removes its row.
    company_.Messages().Answer(ui::Button::Yes);
    // Codes() left the view on its first row, so ALU is the link deleted here.
    window.MenuMPoista->Click();
    EXPECT_TRUE(Codes(*window.View()->TuotemateQuery->KVLQuery).empty());
    // Unlike a deleted material, a deleted link is really gone: three rows become two, both of
    // them hidden links to PUU.
    EXPECT_EQ(LinkRows(), 2);
}

}  // namespace
