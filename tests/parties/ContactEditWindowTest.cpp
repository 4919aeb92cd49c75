// The contact editor driven offscreen through its fields, with a stand-in for
// the contact list that saves through the contact business class: the party
// and type the contact is saved under, the title as a code field with its
// picker, the date typed as eight digits, and the required name.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PartiesTestSupport.h"
#include "data/CDAO3Sidoshenk.h"
#include "data/DO3Sidos.h"
#include "data/DO3Sidoshenk.h"
#include "data/TDV3Sidoshenk.h"
#include "parties/CBUS3Sidoshenk.h"
#include "parties/TUIE3Sidoshenk.h"
#include "platform/vcl/SysUtils.h"

namespace partiestest {
namespace {

using testsupport::NewCompany;

constexpr int32_t kEditedPartyId = 4711;

// Stands in for a contact list: owns the business object on a contact view
// of its own and its party, and saves when the editor asks.
class ContactOwner : public ui::TForm {
  public:
    ContactOwner() : ui::TForm(nullptr) {
        Business = std::make_unique<CBUS3Sidoshenk>(new TDV3Sidoshenk(SessionDatabase(), 1));
        Party = CreateRecord<DO3Sidos>();
        Party->RecordId = kEditedPartyId;
        Party->SIDOSTYYPPI = kSidostyyppiToimittaja;
        HandleMessage(ui::kMsgSaveRequest, [this](ui::TMessage& message) { message.Result = SaveRequest(); });
    }
    ~ContactOwner() override { Editor.reset(); }

    TUIE3Sidoshenk& OpenEditor() {
        Editor.reset(new TUIE3Sidoshenk(this, Business->Dao()->Obj(), 1, Party.get()));
        Activate(*Editor);
        return *Editor;
    }

    std::unique_ptr<CBUS3Sidoshenk> Business;
    std::unique_ptr<DO3Sidos> Party;
    std::unique_ptr<TUIE3Sidoshenk> Editor;
    int Saves = 0;

  private:
    int SaveRequest() {
        if (!Editor) return 1;
        Editor->ControlsToObject();
        const int result = Business->Save(true);
        if (result == 0) {
            ++Saves;
            Editor->PrepareNew();
        }
        return result;
    }
};

// Types into the field and leaves it for the name field (or the phone field), as a user does.
void EnterContactField(TUIE3Sidoshenk& editor, ui::TEntryField* field, const std::string& text) {
    Type(field, text);
    (field == editor.EditYhteyshenk ? editor.EditPuhelin : editor.EditYhteyshenk)->setFocus();
    QApplication::processEvents();
}

class ContactEditWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        company_.Exec("INSERT INTO TITTELI VALUES (9411, 'Myyntipäällikkö', 0, 0)");
        company_.Exec("INSERT INTO TITTELI VALUES (9412, 'Toimitusjohtaja', 0, 0)");
    }
    int Count(const std::string& sql) { return company_.Value(sql); }

    NewCompany company_;
    ContactOwner owner_;
};

TEST_F(ContactEditWindow, AContactIsSavedUnderTheListsPartyWithItsTitleAndDate) {
    TUIE3Sidoshenk& editor = owner_.OpenEditor();
    EXPECT_EQ(editor.Caption(), "Yhteyshenkilö : ");
    EXPECT_EQ(editor.HelpContext(), 4140);
    EnterContactField(editor, editor.EditTitteli, "Toimitusjohtaja");
    EXPECT_EQ(editor.TitlePicker(), nullptr) << "an existing title is linked, not picked";
    EnterContactField(editor, editor.EditYhteyshenk, "Sanna Salo");
    EXPECT_EQ(editor.Caption(), "Yhteyshenkilö : Sanna Salo");
    Type(editor.EditPuhelin, "09 123 4567");
    Type(editor.EditSahkoposti, "sanna.salo@tukku.example");
    EnterContactField(editor, editor.EditMerkkipaiva, "24121980");
    EXPECT_EQ(editor.EditMerkkipaiva->AsString().empty(), false);
    SaveScreenshot(editor, "contact-edit.png");
    editor.BtnTalt->click();
    ASSERT_EQ(owner_.Saves, 1);

    const std::string row =
        "SELECT COUNT(*) FROM SIDOSHENK WHERE NIMI = 'Sanna Salo' AND SIDOSID = 4711 "
        "AND SIDOSTYYPPI = 2 AND TITTELIID = 9412 AND PUHELIN = '09 123 4567'";
    EXPECT_EQ(Count(row), 1);
    auto saved = CDAO3Sidoshenk::ReadById(Count("SELECT SIDOSHENKID FROM SIDOSHENK"), false);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->MERKKIPAIVA, int32_t(std::floor(vcl::EncodeDate(1980, 12, 24))));
    EXPECT_EQ(editor.EditYhteyshenk->AsString(), "") << "a new one stays open, empty";

    // Without a title and without a name: the title is stored as none, the name is required.
    EnterContactField(editor, editor.EditPuhelin, "040 1");
    company_.Messages().Reset();
    editor.BtnTalt->click();
    EXPECT_EQ(owner_.Saves, 1);
    EXPECT_EQ(company_.MessageTexts(),
              std::vector<std::string>{"Kaikkia pakollisia kenttiä ei ole täytetty !!!"});
    EnterContactField(editor, editor.EditYhteyshenk, "Olli Oksa");
    editor.BtnTalt->click();
    ASSERT_EQ(owner_.Saves, 2);
    EXPECT_EQ(Count("SELECT TITTELIID FROM SIDOSHENK WHERE NIMI = 'Olli Oksa'"), 0);
}

TEST_F(ContactEditWindow, AnUnknownTitleOpensThePickerWhoseRowIsLinked) {
    TUIE3Sidoshenk& editor = owner_.OpenEditor();
    company_.Messages().Reset();
    EnterContactField(editor, editor.EditTitteli, "Myy");
    ASSERT_NE(editor.TitlePicker(), nullptr) << "a title that does not exist opens the title picker";
    EXPECT_TRUE(company_.MessageTexts().empty()) << "and says nothing";
    ui::TMessage accepted{ui::kMsgLookupAccepted, 106, 0, 0};
    editor.Dispatch(accepted);
    QApplication::processEvents();
    EXPECT_EQ(editor.EditTitteli->AsString(), "Myyntipäällikkö");
    ASSERT_TRUE(owner_.Business->Contact()->Titteli);
    EXPECT_EQ(owner_.Business->Contact()->Titteli->RecordId, 9411);
    EXPECT_EQ(editor.TitlePicker(), nullptr) << "the picker is freed";
    EXPECT_EQ(editor.focusWidget(), editor.EditTitteli);
    EXPECT_TRUE(editor.IsModified()) << "the title differs from the one loaded";

    // Emptying the field clears the link (the editor is active again once the picker has gone).
    Activate(editor);
    EnterContactField(editor, editor.EditTitteli, "");
    EXPECT_FALSE(owner_.Business->Contact()->Titteli);
    EXPECT_FALSE(editor.IsModified()) << "back to no title, as loaded";
}

}  // namespace
}  // namespace partiestest
