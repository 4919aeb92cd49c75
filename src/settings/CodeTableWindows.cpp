/*
 * Defines eight code tables, each as a list window that shows, searches and picks rows and as an
 * editor window that changes one record. A list is little more than a CodeListKind description
 * handed to CodeTableList with the table's view, and its CreateEditForm makes the matching TUIE4
 * editor. An editor's constructor ties the entry fields to record members, after which the base
 * class can move values both ways. Controls of other kinds are copied in overrides of
 * ObjectToControls and ControlsToObject. CaptionParts and RequiredFilled read the controls, not
 * the record, so they follow what is typed before it is stored.
 */
#include "settings/CodeTableWindows.h"

#include "common/Ckvl3virhe.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Kiermaksu.h"
#include "data/DO3Maksehto.h"
#include "data/DO3Myynpiiri.h"
#include "data/DO3Titteli.h"
#include "data/DO3Toimehto.h"
#include "data/DO3Toimtapa.h"
#include "data/DO3Valuutta.h"
#include "data/TDV3Henkkunta.h"
#include "data/TDV3Kiermaksu.h"
#include "data/TDV3Maksehto.h"
#include "data/TDV3Myynpiiri.h"
#include "data/TDV3Titteli.h"
#include "data/TDV3Toimehto.h"
#include "data/TDV3Toimtapa.h"
#include "data/TDV3Valuutta.h"
#include "data/TKVL3Database.h"
#include "platform/ui/Controls.h"
#include "settings/CodeHolders.h"

namespace {

// Passes owner and addFlag on to ui::CreateForm and wraps the raw window in a unique_ptr, so
// whoever calls CreateEditForm owns the editor. Returning it as ui::TForm gives all editor classes
// the one return type the override needs.
template <class Editor>
std::unique_ptr<ui::TForm> MakeEditor(ui::TForm* owner, uint8_t addFlag) {
    return std::unique_ptr<ui::TForm>(ui::CreateForm<Editor>(owner, addFlag));
}

// Joins without looking at the parts, so the separator stays even when the text is empty: code
// "14", separator " - " and no text give "14 - ". Callers that want an empty caption test for it
// first.
std::string Joined(const std::string& code, const std::string& separator, const std::string& text) {
    return code + separator + text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lists.

const CodeListKind& TUIL4Maksehto::ListKind() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid for every list. The entries are positional, and index and field names are plain
    // strings the compiler can't check against the database: a renamed column must be followed up
    // here by hand. The discount column is read as CALC_KASSAAL, not as the KASSAPROS member the
    // editor writes, so the two names must not be mixed up.
    static const CodeListKind kind{3,
                                   "Maksuehdot",
                                   "Maksuehto",
                                   "UNQ_MAKSEHTO",
                                   "IDX_MAKSEHTO_TEXT",
                                   "Maksuehtotunnus",
                                   "Maksuehtoteksti",
                                   "tunnuksella",
                                   "tekstillä",
                                   "Haetaan maksuehtoa",
                                   {"Anna maksuehtotunnus", 3, "MAKSEHTOTUNNUS"},
                                   {"Anna maksuehtoteksti", 35, "MAKSEHTOTEXT"},
                                   {{"MAKSEHTOTUNNUS", 1, 50, "Tunnus"},
                                    {"MAKSEHTOTEXT", 1, 173, "Teksti"},
                                    {"KASSAPAIVIA", 0, 64, "Kassapäiviä"},
                                    {"CALC_KASSAAL", 0, 64, "Kassa-al %"},
                                    {"NETTOPAIVIA", 0, 64, "Nettopäiviä"}}};
    return kind;
}

const CodeListKind& TUIL4Toimehto::ListKind() {
    // The 3 beside the code prompt is the same figure the editor gives HeldCodeLength for
    // TOIMEHTOTUNNUS. Change the two together, or the search and the editor would disagree on how
    // long a code is.
    static const CodeListKind kind{
        5,
        "Toimitusehdot",
        "Toimitusehto",
        "UNQ_TOIMEHTO",
        "IDX_TOIMEHTO_TEXT",
        "Toimitusehtotunnus",
        "Toimitusehtoteksti",
        "tunnuksella",
        "tekstillä",
        "Haetaan toimitusehtoa",
        {"Anna toimitusehtotunnus", 3, "TOIMEHTOTUNNUS"},
        {"Anna toimitusehtoteksti", 35, "TOIMEHTOTEXT"},
        {{"TOIMEHTOTUNNUS", 1, 50, "Tunnus"}, {"TOIMEHTOTEXT", 1, 290, "Toimitusehto"}}};
    return kind;
}

const CodeListKind& TUIL4Toimtapa::ListKind() {
    static const CodeListKind kind{
        4,
        "Toimitustavat",
        "Toimitustapa",
        "UNQ_TOIMTAPA",
        "IDX_TOIMTAPA_TEXT",
        "Toimitustapatunnus",
        "Toimitustapateksti",
        "tunnuksella",
        "tekstillä",
        "Haetaan toimitustapaa",
        {"Anna toimitustapatunnus", 3, "TOIMTAPATUNNUS"},
        {"Anna toimitustapateksti", 35, "TOIMTAPATEXT"},
        {{"TOIMTAPATUNNUS", 1, 50, "Tunnus"}, {"TOIMTAPATEXT", 1, 290, "Toimitustapa"}}};
    return kind;
}

const CodeListKind& TUIL4Valuutta::ListKind() {
    // The second order and search go by the currency's name, so the caption reads "nimellä" and
    // the field is VALUUTTANIMI, although the index name ends in TEXT. Both rates are shown in the
    // list but have no search of their own.
    static const CodeListKind kind{8,
                                   "Valuutakurssit",
                                   "Valuutta",
                                   "UNQ_VALUUTTA",
                                   "IDX_VALUUTTA_TEXT",
                                   "Valuuttatunnus",
                                   "Valuuttateksti",
                                   "tunnuksella",
                                   "nimellä",
                                   "Haetaan valuuttaa",
                                   {"Anna valuuttaehtotunnus", 3, "VALUUTTATUNNUS"},
                                   {"Anna valuuttanimi", 35, "VALUUTTANIMI"},
                                   {{"VALUUTTATUNNUS", 1, 50, "Tunnus"},
                                    {"VALUUTTANIMI", 1, 177, "Valuuttanimi"},
                                    {"LASKUKURSSI", 0, 75, "Laskukurssi"},
                                    {"TULLIKURSSI", 0, 75, "Tullikurssi"}}};
    return kind;
}

const CodeListKind& TUIL4Titteli::ListKind() {
    // A title has no code. The second index and both field captions are therefore null, the code
    // search is left empty, and the name sits in the text search instead. A lookup on this list
    // has to be positioned by text, since the code search names no field.
    static const CodeListKind kind{106,
                                   "Tittelit",
                                   "Titteli",
                                   "UNQ_TITTELI",
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   "nimellä",
                                   "",
                                   "Haetaan titteliä",
                                   {},
                                   {"Anna titteli", 35, "TITTELINIMI"},
                                   {{"TITTELINIMI", 1, 320, "Titteli"}}};
    return kind;
}

const CodeListKind& TUIL4Myynpiiri::ListKind() {
    // District codes run to 12 characters, in the search as in the editor's field, where the
    // delivery and payment tables use 3.
    static const CodeListKind kind{
        107,
        "Myyntipiirit",
        "Myyntipiiri",
        "UNQ_MYYNPIIRI",
        "IDX_MYYNPIIRI_NIMI",
        "Myyntipiiritunnus",
        "Myyntipiirinimi",
        "tunnuksella",
        "nimellä",
        "Haetaan myyntipiiriä",
        {"Anna myyntipiiritunnus", 12, "MYYNPIIRITUNNUS"},
        {"Anna myyntipiirinimi", 35, "MYYNPIIRINIMI"},
        {{"MYYNPIIRITUNNUS", 1, 90, "Tunnus"}, {"MYYNPIIRINIMI", 1, 236, "Myyntipiiri"}}};
    return kind;
}

// The key is a number, edited through the mask "99", and its search field carries a further flag
// that the text keys leave at the default. The two entries after the columns, 0 and "tekstillä",
// are also given by this table alone among the eight; the others take the defaults.
const CodeListKind& TUIL4Kiermaksu::ListKind() {
    // The base sort captions stay; in name order the menus read "nimellä" and "tunnuksella".
    static const CodeListKind kind{101,
                                   "Kierrätysmaksut",
                                   "Kierrätysmaksu",
                                   "UNQ_KIERMAKSU",
                                   "IDX_KIERMAKSU_NIMI",
                                   nullptr,
                                   nullptr,
                                   "tunnuksella",
                                   "nimellä",
                                   "Haetaan kierrätusmaksua",
                                   {"Anna tunnus", 2, "KIERMAKSUTUNNUS", true},
                                   {"Anna kierrätysmaksunimi", 35, "KIERMAKSUNIMI"},
                                   {{"KIERMAKSUTUNNUS", 1, 50, "Tunnus"},
                                    {"KIERMAKSUNIMI", 1, 237, "Kierrätysmaksunimi"},
                                    {"KIERMAKSU", 0, 90, "Maksusumma"}},
                                   0,
                                   "tekstillä"};
    return kind;
}

const CodeListKind& TUIL4Henkkunta::ListKind() {
    // Persons are searched by code or by surname. First names and phone numbers are only columns
    // of the list.
    static const CodeListKind kind{41,
                                   "Henkilökunta",
                                   "Henkilö",
                                   "UNQ_HENKKUNTA",
                                   "IDX_HENKKUNTA_NIMI",
                                   "Tunnus",
                                   "Sukunimi",
                                   "tunnuksella",
                                   "nimellä",
                                   "Haetaan henkilöä",
                                   {"Anna henkilökuntatunnus", 12, "TUNNUS"},
                                   {"Anna sukunimi", 35, "SUKUNIMI"},
                                   {{"TUNNUS", 1, 90, "Tunnus"},
                                    {"SUKUNIMI", 1, 217, "Sukunimi"},
                                    {"ETUNIMET", 1, 217, "Etunimet"},
                                    {"PUHELIN", 1, 130, "Puhelin"},
                                    {"MATKAPUH", 1, 130, "Matkapuhelin"}}};
    return kind;
}

// Pastes one name into three class names: Maksehto gives the list TUIL4Maksehto, its view
// TDV3Maksehto and its editor TUIE4Maksehto, so a new table must follow the same naming. ListKind
// is static, which is what lets the constructor call it while the base part is still being built.
// The editor gets the list itself as owner.
#define QUORV_CODE_LIST_DEFINE(Name)                                                                         \
    TUIL4##Name::TUIL4##Name(ui::TForm* owner, uint8_t lookupMode)                                           \
        : CodeTableList(owner, lookupMode, ListKind(), std::make_unique<TDV3##Name>(SessionDatabase(), 0)) { \
    }                                                                                                        \
    std::unique_ptr<ui::TForm> TUIL4##Name::CreateEditForm(uint8_t addFlag) {                                \
        return MakeEditor<TUIE4##Name>(this, addFlag);                                                       \
    }

// No semicolons are needed, as each line expands to complete function definitions. A name added
// here also needs its QUORV_CODE_LIST line in the header, or it does not compile, and a ListKind
// above, or it does not link.
QUORV_CODE_LIST_DEFINE(Maksehto)
QUORV_CODE_LIST_DEFINE(Toimehto)
QUORV_CODE_LIST_DEFINE(Toimtapa)
QUORV_CODE_LIST_DEFINE(Valuutta)
QUORV_CODE_LIST_DEFINE(Titteli)
QUORV_CODE_LIST_DEFINE(Myynpiiri)
QUORV_CODE_LIST_DEFINE(Kiermaksu)
QUORV_CODE_LIST_DEFINE(Henkkunta)

#undef QUORV_CODE_LIST_DEFINE

// ---------------------------------------------------------------------------
// Editors.

TUIE4Maksehto::TUIE4Maksehto(ui::TForm* owner, uint8_t addFlag)
    : CodeTableEditor(owner, addFlag, "Maksuehto") {
    using R = DO3Maksehto;
    // The member pointer names the record member the field works on, so these fields need no
    // copying code in this class. R must be the type CreateObject makes, because the bindings
    // reach the record as that type.
    EditKoodi = AddText<R>("Tunnus", "!!!", HeldCodeLength("MAKSEHTOTUNNUS", 3), &R::MAKSEHTOTUNNUS, 3);
    EditTeksti = AddText<R>("Maksuehtoteksti", "", 35, &R::MAKSEHTOTEXT, 25);
    NumKassapv = AddNumber<R>("Kassapäiviä", "9999", &R::KASSAPAIVIA);
    // The mask leaves room for two places before the point and one after it, so 12.5 fits; the day
    // counts beside it are whole numbers.
    NumKassapros = AddNumber<R>("Kassa-al. prosentti", "##.#", &R::KASSAPROS);
    NumNettopv = AddNumber<R>("Nettopäiviä", "9999", &R::NETTOPAIVIA);
    // The caption is built from exactly these two fields, so leaving either of them renews it. A
    // field added to CaptionParts needs its own call here.
    RenewCaptionOnExit(EditKoodi);
    RenewCaptionOnExit(EditTeksti);
    SizeToButtons(BtnEdel, 30, 50);
}
// Supplies an empty record of this editor's own table; the other editors do the same with theirs.
std::unique_ptr<DA3QuorvObj> TUIE4Maksehto::CreateObject() {
    return CreateRecord<DO3Maksehto>();
}
// Code "14" and text "Netto" give "14 - Netto". Without a code the result is empty even if a text
// has been typed.
std::string TUIE4Maksehto::CaptionParts() {
    return EditKoodi->AsString().empty() ? "" : Joined(EditKoodi->AsString(), " - ", EditTeksti->AsString());
}
// Only the code is demanded; the text and the numbers may be left empty.
bool TUIE4Maksehto::RequiredFilled() {
    return !EditKoodi->AsString().empty();
}

TUIE4Toimehto::TUIE4Toimehto(ui::TForm* owner, uint8_t addFlag)
    : CodeTableEditor(owner, addFlag, "Toimitusehto") {
    using R = DO3Toimehto;
    EditKoodi = AddText<R>("Tunnus", "!!!", HeldCodeLength("TOIMEHTOTUNNUS", 3), &R::TOIMEHTOTUNNUS, 3);
    EditEhto = AddText<R>("Toimitusehto", "", 25, &R::TOIMEHTOTEXT, 25);
    RenewCaptionOnExit(EditKoodi);
    RenewCaptionOnExit(EditEhto);
    SizeToButtons(BtnEdel, 30, 50);
}
std::unique_ptr<DA3QuorvObj> TUIE4Toimehto::CreateObject() {
    return CreateRecord<DO3Toimehto>();
}
std::string TUIE4Toimehto::CaptionParts() {
    return EditKoodi->AsString().empty() ? "" : Joined(EditKoodi->AsString(), " - ", EditEhto->AsString());
}
bool TUIE4Toimehto::RequiredFilled() {
    return !EditKoodi->AsString().empty();
}

TUIE4Toimtapa::TUIE4Toimtapa(ui::TForm* owner, uint8_t addFlag)
    : CodeTableEditor(owner, addFlag, "Toimitustapa") {
    using R = DO3Toimtapa;
    EditKoodi = AddText<R>("Tunnus", "!!!", HeldCodeLength("TOIMTAPATUNNUS", 3), &R::TOIMTAPATUNNUS, 3);
    EditTapa = AddText<R>("Toimitustapa", "", 25, &R::TOIMTAPATEXT, 25);
    // A check box is not an entry field and AddControl is given no record member, so nothing here
    // ties the box to Pikatoimitus; the two overrides below carry the value. The label is empty
    // because the box shows its own text.
    CBPikatoimitus = new ui::TCheckBox(this, "Pikatoimitus");
    AddControl("", CBPikatoimitus);
    RenewCaptionOnExit(EditKoodi);
    RenewCaptionOnExit(EditTapa);
    SizeToButtons(BtnEdel, 30, 50);
}
std::unique_ptr<DA3QuorvObj> TUIE4Toimtapa::CreateObject() {
    return CreateRecord<DO3Toimtapa>();
}
// The base class loads the entry fields, then the box is set from the record. With no record
// loaded the box is left as it is, since Record needs a RecordObject to refer to.
void TUIE4Toimtapa::ObjectToControls() {
    CodeTableEditor::ObjectToControls();
    if (RecordObject) CBPikatoimitus->SetChecked(Record<DO3Toimtapa>().Pikatoimitus);
}
// The way back: without this step a change to the box would never reach the record, as the base
// call doesn't know of it.
void TUIE4Toimtapa::ControlsToObject() {
    CodeTableEditor::ControlsToObject();
    if (RecordObject) Record<DO3Toimtapa>().Pikatoimitus = CBPikatoimitus->Checked();
}
std::string TUIE4Toimtapa::CaptionParts() {
    return EditKoodi->AsString().empty() ? "" : Joined(EditKoodi->AsString(), " - ", EditTapa->AsString());
}
bool TUIE4Toimtapa::RequiredFilled() {
    return !EditKoodi->AsString().empty();
}

TUIE4Valuutta::TUIE4Valuutta(ui::TForm* owner, uint8_t addFlag)
    : CodeTableEditor(owner, addFlag, "Valuutta") {
    using R = DO3Valuutta;
    // The mask takes letters; the code is kept in upper case.
    EditKoodi = AddField(
        "Valuuttakoodi", ui::TEntryDataType::String, "AAA", HeldCodeLength("VALUUTTATUNNUS", 3),
        [this](ui::TEntryField& f) { f.SetAsString(Record<R>().VALUUTTATUNNUS); },
        [this](ui::TEntryField& f) {
            // Upper-casing comes before the cut, so the 3 characters kept belong to the final
            // form: "eur" is stored as "EUR". Converting here makes the stored code right even if
            // the field has not been left yet.
            Record<R>().VALUUTTATUNNUS = CutToColumn(CodeListUpper(f.AsString()), 3);
        });
    // Qt sends editingFinished on Enter or when focus leaves the field, so the user then sees the
    // code as it will be stored. With this as the context object the connection ends when the
    // editor is destroyed.
    QObject::connect(EditKoodi, &QLineEdit::editingFinished, this,
                     [this] { EditKoodi->setText(EditKoodi->text().toUpper()); });
    EditNimi = AddText<R>("Valuuttanimi", "", 25, &R::VALUUTTANIMI, 25);
    // Both rates get six decimals, so a rate such as 5.94573 is entered without rounding.
    NumLaskutus = AddNumber<R>("Valuuttakurssi", "######.######", &R::LASKUKURSSI);
    NumTullaus = AddNumber<R>("Tullauskurssi", "######.######", &R::TULLIKURSSI);
    RenewCaptionOnExit(EditKoodi);
    RenewCaptionOnExit(EditNimi);
    SizeToButtons(BtnEdel, 30, 50);
}
std::unique_ptr<DA3QuorvObj> TUIE4Valuutta::CreateObject() {
    return CreateRecord<DO3Valuutta>();
}
// Upper-cases the code itself, so the caption does not depend on whether the field was rewritten
// before or after the caption is renewed: "eur" and "Euro" give "EUR - Euro".
std::string TUIE4Valuutta::CaptionParts() {
    return EditKoodi->AsString().empty()
               ? ""
               : Joined(CodeListUpper(EditKoodi->AsString()), " - ", EditNimi->AsString());
}
bool TUIE4Valuutta::RequiredFilled() {
    return !EditKoodi->AsString().empty();
}

TUIE4Titteli::TUIE4Titteli(ui::TForm* owner, uint8_t addFlag) : CodeTableEditor(owner, addFlag, "Titteli") {
    using R = DO3Titteli;
    EditNimi = AddText<R>("Titteli", "", 35, &R::TITTELINIMI, 30);
    // The name is this editor's single field, and so also its caption and its required value.
    RenewCaptionOnExit(EditNimi);
    SizeToButtons(BtnEdel, 30, 50);
}
std::unique_ptr<DA3QuorvObj> TUIE4Titteli::CreateObject() {
    return CreateRecord<DO3Titteli>();
}
// Needs no test for an empty field: an empty name is already the empty caption.
std::string TUIE4Titteli::CaptionParts() {
    return EditNimi->AsString();
}
bool TUIE4Titteli::RequiredFilled() {
    return !EditNimi->AsString().empty();
}

TUIE4Myynpiiri::TUIE4Myynpiiri(ui::TForm* owner, uint8_t addFlag)
    : CodeTableEditor(owner, addFlag, "Myyntipiiri") {
    using R = DO3Myynpiiri;
    EditTunnus = AddText<R>("Tunnus", "", 12, &R::MYYNPIIRITUNNUS, 12);
    EditNimi = AddText<R>("Nimi", "", 35, &R::MYYNPIIRINIMI, 30);
    // CaptionParts uses the name alone here, so leaving the code field has nothing to renew.
    RenewCaptionOnExit(EditNimi);
    SizeToButtons(BtnEdel, 30, 50);
}
std::unique_ptr<DA3QuorvObj> TUIE4Myynpiiri::CreateObject() {
    return CreateRecord<DO3Myynpiiri>();
}
std::string TUIE4Myynpiiri::CaptionParts() {
    return EditNimi->AsString();
}
// Stricter than the tables with a code and a text: a district must have both its code and its
// name.
bool TUIE4Myynpiiri::RequiredFilled() {
    return !EditTunnus->AsString().empty() && !EditNimi->AsString().empty();
}

TUIE4Kiermaksu::TUIE4Kiermaksu(ui::TForm* owner, uint8_t addFlag)
    : CodeTableEditor(owner, addFlag, "Kierrätysmaksu") {
    using R = DO3Kiermaksu;
    // The key is a number field, not text, which is why RequiredFilled must also look at its
    // value.
    NumTunnus = AddNumber<R>("Kierrätysmaksun tunnus", "99", &R::KIERMAKSUTUNNUS);
    EditNimi = AddText<R>("Kierrätysmaksun nimi", "", 30, &R::KIERMAKSUNIMI, 30);
    NumMaksu = AddNumber<R>("Kierrätysmaksu", "####.##", &R::KIERMAKSU);
    RenewCaptionOnExit(NumTunnus);
    SizeToButtons(BtnEdel, 30, 50);
}
std::unique_ptr<DA3QuorvObj> TUIE4Kiermaksu::CreateObject() {
    return CreateRecord<DO3Kiermaksu>();
}
std::string TUIE4Kiermaksu::CaptionParts() {
    return NumTunnus->AsString().empty() ? "" : Joined(NumTunnus->AsString(), " - ", EditNimi->AsString());
}
// An empty field and a typed 0 are both refused, while 5 passes. The empty test comes first, so
// AsInteger is asked only when there is something to convert.
bool TUIE4Kiermaksu::RequiredFilled() {
    return !NumTunnus->AsString().empty() && NumTunnus->AsInteger() != 0;
}

TUIE4Henkkunta::TUIE4Henkkunta(ui::TForm* owner, uint8_t addFlag)
    : CodeTableEditor(owner, addFlag, "Henkilö") {
    using R = DO3Henkkunta;
    // Names the page that is already there; the second one is added further down. The code field
    // that follows is bound with two functions instead of a member pointer, because it is
    // upper-cased and then cut to 12 characters when stored: "mv1" becomes "MV1".
    PageForm->setTabText(0, "&Henkilö");
    EditKoodi = AddField(
        "Myyjätunnus", ui::TEntryDataType::String, "", 12,
        [this](ui::TEntryField& f) { f.SetAsString(Record<R>().TUNNUS); },
        [this](ui::TEntryField& f) { Record<R>().TUNNUS = CutToColumn(CodeListUpper(f.AsString()), 12); });
    EditSukunimi = AddText<R>("Sukunimi", "", 35, &R::SUKUNIMI, 30);
    EditEtunimet = AddText<R>("Etunimet", "", 35, &R::ETUNIMET, 30);
    EditLahiosoite = AddText<R>("Lähiosoite", "", 35, &R::LAHIOSOITE, 30);
    EditPostitoimi = AddText<R>("Postiosoite", "", 35, &R::POSTITOIMI, 30);
    EditSotu = AddText<R>("Sotu", "", 11, &R::SOTU, 12);
    EditPuhelin = AddText<R>("Puhelin", "", 35, &R::PUHELIN, 20);
    EditMatkapuhelin = AddText<R>("Matkapuhelin", "", 35, &R::MATKAPUH, 20);
    EditFaksi = AddText<R>("Faksi", "", 35, &R::FAKSI, 20);
    EditSahkoposti = AddText<R>("Sähköposti", "", 80, &R::EMAIL, 80);
    // A date has its own pair of accessors, so it is bound by functions too. They call Record at
    // each transfer and so work on the record loaded at that moment, not on one from construction
    // time.
    EditMerkkipaiva = AddField(
        "Merkkipäivä", ui::TEntryDataType::Date, "", 0,
        [this](ui::TEntryField& f) { f.SetAsDateTime(Record<R>().Merkkipaiva); },
        [this](ui::TEntryField& f) { Record<R>().Merkkipaiva = f.AsDateTime(); });
    TabSivu2 = PageForm->AddPage("&Provisio");
    // Controls added from here on go to the commission page, those added earlier stay on the
    // first. Moving an Add call across this line moves its control to the other page.
    UsePage(TabSivu2);
    NumProvisio = AddNumber<R>("Provisio %", "###.#", &R::PROVISIOPROS);
    // The position of the chosen caption is what LASKENTATAPA stores, so the order of this list is
    // part of the data. Reordering it or inserting in the middle would show existing persons with
    // another calculation method; new choices belong at the end.
    RGLasktapa =
        new ui::TRadioGroup(this, "Provision laskentatapa",
                            {"Ei alv hinnasta laskutuksen mukaan", "Alv hinnasta laskutuksen mukaan",
                             "Katemarkoista laskutuksen mukaan", "Ei alv hinnasta laskun maksun mukaan",
                             "Alv hinnasta laskun maksun mukaan", "Katemarkoista laskun maksun mukaan"});
    AddControl("", RGLasktapa);
    RenewCaptionOnExit(EditSukunimi);
    RenewCaptionOnExit(EditEtunimet);
    SizeToButtons(BtnEdel, 30, 50);
}
std::unique_ptr<DA3QuorvObj> TUIE4Henkkunta::CreateObject() {
    return CreateRecord<DO3Henkkunta>();
}
void TUIE4Henkkunta::ObjectToControls() {
    CodeTableEditor::ObjectToControls();
    // The group is not bound to the record, so its choice is set here, after the entry fields and
    // only when there is a record.
    if (RecordObject) RGLasktapa->SetItemIndex(Record<DO3Henkkunta>().LASKENTATAPA);
}
void TUIE4Henkkunta::ControlsToObject() {
    CodeTableEditor::ControlsToObject();
    // The cast narrows the index to the 16 bits of the record member, which the six choices fit
    // easily.
    if (RecordObject) Record<DO3Henkkunta>().LASKENTATAPA = static_cast<int16_t>(RGLasktapa->ItemIndex());
}
// The first page is brought forward before the base class sets the focus, because the window may
// have been left on the commission page, where the first field is hidden.
void TUIE4Henkkunta::FocusFirstField() {
    PageForm->SetActivePage(TabSivu1);
    CodeTableEditor::FocusFirstField();
}
// Shows surname and first names, but only once there is a code: the code decides whether the
// caption has a name part without appearing in it.
std::string TUIE4Henkkunta::CaptionParts() {
    return EditKoodi->AsString().empty() ? ""
                                         : Joined(EditSukunimi->AsString(), " ", EditEtunimet->AsString());
}
// Tells the user what is missing before answering false, where the other editors here only answer.
bool TUIE4Henkkunta::RequiredFilled() {
    if (!EditKoodi->AsString().empty()) return true;
    ShowInfo(0, "Tunnus puuttuu");
    return false;
}
// Reports a change the entry fields can't show: the commission choice differs from the stored one.
// Choosing the stored value again makes it unmodified, and with no record there is nothing to
// compare, so the answer is false.
bool TUIE4Henkkunta::OtherModified() {
    return RecordObject && RGLasktapa->ItemIndex() != Record<DO3Henkkunta>().LASKENTATAPA;
}
