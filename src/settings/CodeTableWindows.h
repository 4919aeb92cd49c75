// The list and edit windows of the small code tables: payment terms, delivery terms,
// delivery methods, currencies, titles, sales districts, recycling fees and persons.
// Each list shows the active rows of its view and doubles as the lookup list of its
// window id; each editor edits one record object of its table (see CodeTableList and
// CodeTableEditor for the common behaviour). GUI thread only.
#pragma once

#include "forms/Ckvl3formfactory.h"
#include "settings/CodeTableEditor.h"
#include "settings/CodeTableList.h"

namespace ui {
// Declared only, because the editors hold plain pointers to them; the .cpp file includes the
// controls header for the full types.
class TCheckBox;
class TRadioGroup;
}  // namespace ui

// Declares the list class of one table; its constructor and CreateEditForm are defined from the
// same name in the .cpp file. The expansion ends at the closing brace, so each use supplies the
// semicolon. ListKind is public and static so that a lookup can read the window id before any list
// exists.
#define QUORV_CODE_LIST(Name)                                                \
    class TUIL4##Name : public CodeTableList {                               \
      public:                                                                \
        TUIL4##Name(ui::TForm* owner, uint8_t lookupMode);                   \
        std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override; \
        static const CodeListKind& ListKind();                               \
    }

QUORV_CODE_LIST(Maksehto);
QUORV_CODE_LIST(Toimehto);
QUORV_CODE_LIST(Toimtapa);
QUORV_CODE_LIST(Valuutta);
QUORV_CODE_LIST(Titteli);
QUORV_CODE_LIST(Myynpiiri);
QUORV_CODE_LIST(Kiermaksu);
QUORV_CODE_LIST(Henkkunta);

#undef QUORV_CODE_LIST

class TUIE4Maksehto : public CodeTableEditor {
  public:
    TUIE4Maksehto(ui::TForm* owner, uint8_t addFlag);
    // Filled in by the constructor and without a value before that, so CaptionParts and
    // RequiredFilled, which go through these pointers, must not run until construction is
    // complete. The same holds for the controls of the other editors.
    ui::TEntryField *EditKoodi, *EditTeksti, *NumKassapv, *NumKassapros, *NumNettopv;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;

  protected:
    std::string CaptionParts() override;
    bool RequiredFilled() override;
};

class TUIE4Toimehto : public CodeTableEditor {
  public:
    TUIE4Toimehto(ui::TForm* owner, uint8_t addFlag);
    ui::TEntryField *EditKoodi, *EditEhto;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;

  protected:
    std::string CaptionParts() override;
    bool RequiredFilled() override;
};

class TUIE4Toimtapa : public CodeTableEditor {
  public:
    TUIE4Toimtapa(ui::TForm* owner, uint8_t addFlag);
    ui::TEntryField *EditKoodi, *EditTapa;
    // Not bound to a record member; the ObjectToControls and ControlsToObject overrides exist for
    // this box alone.
    ui::TCheckBox* CBPikatoimitus;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;
    void ObjectToControls() override;
    void ControlsToObject() override;

  protected:
    std::string CaptionParts() override;
    bool RequiredFilled() override;
};

class TUIE4Valuutta : public CodeTableEditor {
  public:
    TUIE4Valuutta(ui::TForm* owner, uint8_t addFlag);
    // The control names differ from the members they edit: NumLaskutus holds LASKUKURSSI and
    // NumTullaus holds TULLIKURSSI.
    ui::TEntryField *EditKoodi, *EditNimi, *NumLaskutus, *NumTullaus;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;

  protected:
    std::string CaptionParts() override;
    bool RequiredFilled() override;
};

// The one editor here without a code field: the name identifies the record.
class TUIE4Titteli : public CodeTableEditor {
  public:
    TUIE4Titteli(ui::TForm* owner, uint8_t addFlag);
    ui::TEntryField* EditNimi;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;

  protected:
    std::string CaptionParts() override;
    bool RequiredFilled() override;
};

class TUIE4Myynpiiri : public CodeTableEditor {
  public:
    TUIE4Myynpiiri(ui::TForm* owner, uint8_t addFlag);
    // Both fields are required, but only EditNimi appears in the caption.
    ui::TEntryField *EditTunnus, *EditNimi;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;

  protected:
    std::string CaptionParts() override;
    bool RequiredFilled() override;
};

class TUIE4Kiermaksu : public CodeTableEditor {
  public:
    TUIE4Kiermaksu(ui::TForm* owner, uint8_t addFlag);
    // NumTunnus is the key and must be a number other than 0; EditNimi may stay empty.
    ui::TEntryField *NumTunnus, *EditNimi, *NumMaksu;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;

  protected:
    std::string CaptionParts() override;
    bool RequiredFilled() override;
};

class TUIE4Henkkunta : public CodeTableEditor {
  public:
    TUIE4Henkkunta(ui::TForm* owner, uint8_t addFlag);
    ui::TEntryField *EditKoodi, *EditSukunimi, *EditEtunimet, *EditLahiosoite, *EditPostitoimi, *EditSotu;
    ui::TEntryField *EditPuhelin, *EditMatkapuhelin, *EditFaksi, *EditSahkoposti, *EditMerkkipaiva;
    ui::TEntryField* NumProvisio;
    // Its item index is the stored value of LASKENTATAPA. It needs three overrides: two to copy it
    // and OtherModified to notice a change.
    ui::TRadioGroup* RGLasktapa;
    // The commission page, added by the constructor; the first page, TabSivu1, comes from the base
    // class.
    QWidget* TabSivu2;
    std::unique_ptr<DA3QuorvObj> CreateObject() override;
    void ObjectToControls() override;
    void ControlsToObject() override;
    // Overridden because this editor has a second page that may be in front when the focus is to
    // be set.
    void FocusFirstField() override;

  protected:
    std::string CaptionParts() override;
    bool RequiredFilled() override;
    bool OtherModified() override;
};

// The lookups of these lists: lookup id = window id, positioned on the start code (the
// title list on the start name) when it is not empty; null when the list could not be made.
template <class List>
List* CreateCodeTableLookup(ui::TForm* owner, const std::string& start, bool byText = false) {
    // Reads the lookup id from the list's own description, so the two can't drift apart. The
    // function passed along positions the list and holds copies of start and byText, so it does
    // not depend on the caller's string.
    return Ckvl3formfactory::CreateCodeListLookup<List>(owner, List::ListKind().WindowId,
                                                        [start, byText](List& list) {
                                                            // With no start value no search is made at all,
                                                            // instead of a search for an empty code.
                                                            if (start.empty()) return;
                                                            // The choice must suit the list: FindCode needs a
                                                            // table with a code search, which the title list
                                                            // does not have.
                                                            if (byText)
                                                                list.FindText(start);
                                                            else
                                                                list.FindCode(start);
                                                        });
}
// The wrappers fix the list class and the kind of search, so callers pass just the start value,
// which may be empty.
inline TUIL4Maksehto* CreateMaksehtoLookup(ui::TForm* owner, const std::string& code) {
    return CreateCodeTableLookup<TUIL4Maksehto>(owner, code);
}
inline TUIL4Toimehto* CreateToimehtoLookup(ui::TForm* owner, const std::string& code) {
    return CreateCodeTableLookup<TUIL4Toimehto>(owner, code);
}
inline TUIL4Toimtapa* CreateToimtapaLookup(ui::TForm* owner, const std::string& code) {
    return CreateCodeTableLookup<TUIL4Toimtapa>(owner, code);
}
inline TUIL4Valuutta* CreateValuuttaLookup(ui::TForm* owner, const std::string& code) {
    return CreateCodeTableLookup<TUIL4Valuutta>(owner, code);
}
// Passes true to search by text, because a title has only its name.
inline TUIL4Titteli* CreateTitteliLookup(ui::TForm* owner, const std::string& name) {
    return CreateCodeTableLookup<TUIL4Titteli>(owner, name, true);
}
inline TUIL4Myynpiiri* CreateMyynpiiriLookup(ui::TForm* owner, const std::string& code) {
    return CreateCodeTableLookup<TUIL4Myynpiiri>(owner, code);
}
// The key is a number, but it is passed as text like the other codes, for example "5".
inline TUIL4Kiermaksu* CreateKiermaksuLookup(ui::TForm* owner, const std::string& code) {
    return CreateCodeTableLookup<TUIL4Kiermaksu>(owner, code);
}
inline TUIL4Henkkunta* CreateHenkkuntaLookup(ui::TForm* owner, const std::string& code) {
    return CreateCodeTableLookup<TUIL4Henkkunta>(owner, code);
}
