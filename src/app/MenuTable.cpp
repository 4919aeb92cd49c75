/*
 * Describes the main menu and the tool bar as plain data and offers lookups and consistency checks
 * over that data. Small helpers build single rows, one function per menu group lists its rows, and
 * BuildTable joins the groups into one flat list that is made once and then shared. Rows refer to
 * each other by text: a row's Parent is the Name of the menu it sits under, and a tool button
 * names the menu item it belongs to. The lookups and checks below read that shared list, so a
 * changed row reaches them without further edits. The last check also asks the MenuWindows
 * registry, so it gives a useful answer only after the windows have been registered there.
 */
#include "app/MenuTable.h"

#include <filesystem>
#include <map>
#include <set>

#include "app/MenuWindows.h"
#include "app/TKVL3Appform.h"
#include "common/Ckvl4struc.h"

namespace menutable {
namespace {

// One-letter names keep the rows below short. Rows with A or E pass a title as their last
// argument, while rows with B, C or D leave it empty; keep to this when changing a row's letter,
// since A and E put the item's text before errors.
constexpr MenuCatch A = MenuCatch::DatabaseTitled;  // a database error under the item's text
constexpr MenuCatch B = MenuCatch::PlainNoEmpty;    // quiet on an empty text
constexpr MenuCatch C = MenuCatch::Plain;           // no database branch
// Used by one row, the new sales order MenuMUusi.
constexpr MenuCatch D = MenuCatch::Silent;
constexpr MenuCatch E = MenuCatch::Titled;  // the item's text before every error

// A menu that holds other rows. An empty parent puts it on the top level, as with "PaaMyynti". The
// argument order is name, then parent, the reverse of Win; both are plain strings, so the compiler
// does not notice a swap.
MenuEntry Menu(const char* name, const char* parent, const char* caption) {
    MenuEntry entry;
    entry.Kind = MenuEntryKind::Menu;
    entry.Name = name;
    entry.Parent = parent;
    entry.Caption = caption;
    return entry;
}

// A dividing line; "-" is the caption VCL draws as a separator. Kind is not set here, so the row
// relies on the default of MenuEntry. Most separators have no name and cannot be looked up; give
// one a name when other code has to reach it.
MenuEntry Sep(const char* parent, const char* name = "", bool hidden = false) {
    MenuEntry entry;
    entry.Name = name;
    entry.Parent = parent;
    entry.Caption = "-";
    entry.Hidden = hidden;
    return entry;
}

// A row that opens a window. The parent comes before the name here. The slot must be unique among
// all window rows and the settings menu's slots, which CheckMenuSlots verifies. Level is the right
// the item asks for, on the scale where kAdminLevel, 0, means every right.
MenuEntry Win(const char* parent, const char* name, const char* caption, int level, int slot,
              MenuCatch handling, const char* title = "") {
    MenuEntry entry;
    entry.Kind = MenuEntryKind::Window;
    entry.Name = name;
    entry.Parent = parent;
    entry.Caption = caption;
    entry.Level = level;
    entry.Slot = slot;
    entry.Catch = handling;
    entry.Title = title;
    return entry;
}

// Takes the row by value and returns the changed copy, so it can wrap a Win call directly inside a
// list, and wrappers can be nested.
MenuEntry Banked(MenuEntry entry) {
    entry.Bank = true;
    return entry;
}

// Hides a row without removing it. FindMenuEntry still finds it and its slot stays reserved, so
// slot 44 of the hidden MenuPMVuosinelj may not be given to another window. OpeningMenuItems
// leaves it out, so it needs no registered window.
MenuEntry HiddenEntry(MenuEntry entry) {
    entry.Hidden = true;
    return entry;
}

// The parent of each row decides the nesting, and the order of the list decides the order within a
// menu. Each submenu row stands before the rows that name it as parent; keep that order when
// adding rows. MenuNM8 and MenuMN8 are two different separators, on either side of the offers
// submenu.
std::vector<MenuEntry> SalesMenu() {
    const char* m = "PaaMyynti";
    return {
        Menu(m, "", "&Myynti"),
        Banked(Win(m, "MenuMUusi", "&Uusi tilaus", 2, 9, D)),
        Sep(m),
        Menu("MenuMToimitus", m, "&Toimitus"),
        Banked(Win("MenuMToimitus", "MenuMLahetys", "&Lähetys", 3, 10, A, "Lähetyslupa")),
        Sep("MenuMToimitus"),
        Banked(Win("MenuMToimitus", "MenuMLasklupa", "L&askutuslupa", 3, 11, A, "Laskutuslupa")),
        Sep("MenuMToimitus"),
        Banked(Win("MenuMToimitus", "MenuMJalktoim", "&Jälkitoimitus", 3, 12, A, "Jälkitoimitus")),
        Sep(m),
        Menu("MenuMLaskutus", m, "&Laskutus"),
        Banked(Win("MenuMLaskutus", "MenuMLasku", "&Laskutus", 2, 13, A, "Laskutus")),
        Sep("MenuMLaskutus"),
        Banked(Win("MenuMLaskutus", "MenuMKauslask", "&Kausilaskutus", 1, 14, A, "Kausilaskutus")),
        Sep(m),
        Win(m, "MenuMNaytteet", "&Näytteet", 2, 16, A, "Näytteet"),
        Win(m, "MenuMKastelty", "Kä&sitellyt", 2, 18, A, "Käsitelty"),
        Sep(m),
        Win(m, "MenuMKorot", "&Korot", 1, 19, A, "Korot"),
        Sep(m, "MenuNM8"),
        Menu("MenuMTarjous", m, "T&arjous"),
        Banked(Win("MenuMTarjous", "MenuMTarjuusi", "&Uusi tarjous", 2, 94, B)),
        Sep("MenuMTarjous"),
        Win("MenuMTarjous", "MenuMTarjavoin", "&Avoimet tarjoukset", 2, 95, B),
        Sep("MenuMTarjous"),
        Win("MenuMTarjous", "MenuMTarjkast", "&Käsitellyt tarjoukset", 2, 96, B),
        Sep("MenuMTarjous"),
        Win("MenuMTarjous", "MenuMTarpohja", "&Tarjouspohjat", 2, 108, B),
        Sep(m, "MenuMN8"),
        Win(m, "MenuMKassmyyn", "K&assamyynti", 2, 78, A, "Kassamyynti"),
    };
}

// Invoice receivables, the accounting printouts under k, and the payment terminal submenu.
std::vector<MenuEntry> ReceivablesMenu() {
    const char* m = "PaaMyynresk";
    const char* k = "MenuRKirjpito";
    // Filled in by hand because no helper makes this kind. The row keeps its name and place in the
    // menu but opens nothing: Opens turns it down, and CheckMenuSlots skips it because it is not a
    // window, so it needs no slot.
    MenuEntry nothing;
    nothing.Kind = MenuEntryKind::Nothing;
    nothing.Name = "MenuRMyynresk";
    nothing.Parent = k;
    nothing.Caption = "M&yyntireskontralista";
    nothing.Hidden = true;
    return {
        Menu(m, "", "&Reskontra"),
        Win(m, "MenuRMyynsaat", "&Myyntisaatavat", 1, 20, A, "Myyntisaatavat"),
        Sep(m),
        Win(m, "MenuRSuoritus", "Myyntilaskun &suoritus", 1, 21, A, "Myyntisuoritus"),
        Win(m, "MenuRMaksetut", "M&aksetut myyntilaskut", 1, 22, A, "Maksetut"),
        Win(m, "MenuRKassmyynkuit", "&Kassamyynnin kuitit", 2, 79, A, "Kassamyynnin kuitit"),
        Sep(m),
        Menu(k, m, "&Kirjanpitotulosteet"),
        Win(k, "MenuRMyynlask", "&Myyntilaskuluettelo", 1, 24, C),
        Win(k, "MenuRKassmyynrap", "&Kassamyyntiraportti", 1, 98, A, "Kassamyyntiraportti "),
        Sep(k),
        Win(k, "MenuRMakssuor", "M&aksusuoritusluettelo", 1, 25, C),
        Sep(k),
        Win(k, "MenuRMyynsaatper", "Myyntisaatavat &per", 1, 77, A, "Myyntisaatavat per"),
        nothing,
        Win(m, "MenuRFactoring", "Factoring-aineisto", 1, 109, A, "Factoring aineisto "),
        Sep(m),
        Menu("MenuRMaksupaate", m, "Maks&upääte"),
        Win("MenuRMaksupaate", "MenuRMaksupaatemaksu", "&Maksupäätemaksu", 2, 115, A, "Maksupäätemaksu"),
    };
}

// Slot numbers need not follow menu order: MenuVVaraarvo has slot 31 yet comes after slots 35 and
// 36. It also shows that position does not nest a row, since it follows the inventory rows but
// hangs directly under m.
std::vector<MenuEntry> StockMenu() {
    const char* m = "PaaVarasto";
    const char* y = "MenuVYllapito";
    const char* i = "MenuVInvent";
    return {
        Menu(m, "", "&Varasto"),
        Win(m, "MenuVTuotteet", "&Tuotteet", 3, 27, A, "Tuotteet"),
        Sep(m),
        Win(m, "MenuVHinnoit", "&Hinnoittelu", 1, 28, A, "Hinnoittelu"),
        Win(m, "MenuVArvasetus", "&Arvojen asetus", 1, 29, A, "Hinta-asetus"),
        Win(m, "MenuVExcel", "Tuotteet &Excel taulusta", 2, 97, B),
        Sep(m),
        Win(m, "MenuVReseptit", "&Reseptit", 2, 30, A, "Reseptit"),
        Sep(m, "MenuVN3"),
        Menu(y, m, "&Ylläpito"),
        Win(y, "MenuVTilalist", "&Tilauslista", 3, 32, A, "Tilauslista"),
        Sep(y),
        Win(y, "MenuVSaaplist", "&Saapumislista", 4, 33, A, "Saapumislista"),
        Sep(y),
        Win(y, "MenuVSapeihin", "&Hinnoittelematta", 3, 34, A, "Saapumiset ei hintaa"),
        Menu(i, m, "&Inventario"),
        Win(i, "MenuVInvlist", "&Inventariolistat", 4, 35, A, "Inventarioon"),
        Sep(i),
        Win(i, "MenuVInvtulos", "I&nventoitu", 4, 36, A, "Inventoitu"),
        Win(m, "MenuVVaraarvo", "&Varastoarvo", 2, 31, A, "Varastoarvo"),
        Sep(m, "MenuVN7"),
        Win(m, "MenuVKiermaksu", "&Kierrätysmaksut", 2, 101, A, "Kierrätysmaksut"),
    };
}

// Gives two top-level menus, customers and persons, in one list; each starts at its own Menu row
// with an empty parent.
std::vector<MenuEntry> PartyMenus() {
    const char* a = "PaaAsiakas";
    const char* n = "PaaHenkilo";
    return {
        Menu(a, "", "&Asiakkaat"),
        Win(a, "MenuAAsiakas", "&Asiakkaat", 2, 37, B),
        Sep(a),
        Win(a, "MenuAAsiaryhm", "Asia&kasryhmät", 2, 39, B),
        Win(a, "MenuAMyynpiiri", "&Myyntipiirit", 2, 107, B),
        Menu(n, "", "He&nkilöt"),
        Win(n, "MenuNMyynhenk", "&Henkilökunta", 2, 41, B),
        Sep(n),
        Win(n, "MenuNTittelit", "&Tittelit", 2, 106, B),
        Sep(n),
        Win(n, "MenuNPosttarr", "&Postitustarrat", 2, 38, B),
        Win(n, "MenuNPostlista", "&Postituslistat", 2, 40, B),
    };
}

// Gives three top-level menus: purchase orders, purchase ledger and suppliers. The accounting
// printouts under k are a submenu of the ledger, s.
std::vector<MenuEntry> PurchaseMenus() {
    const char* o = "MenuOstotil";
    const char* s = "MenuOstores";
    const char* k = "MenuSKptulos";
    const char* t = "MenuToimit";
    // A dialog row is built by hand, as Win makes only window rows. It gets no slot, and
    // CheckMenuSlots passes over it, but Opens accepts it, so MenuItemsWithoutWindow reports it
    // unless something is registered under MenuOAvaaverlasku.
    MenuEntry einvoice;
    einvoice.Kind = MenuEntryKind::Dialog;
    einvoice.Name = "MenuOAvaaverlasku";
    einvoice.Parent = o;
    einvoice.Caption = "&Avaa verkkolasku";
    // A received invoice is purchase data: the same right as the purchase orders.
    einvoice.Level = 2;
    return {
        Menu(o, "", "&Ostotilaus"),
        Banked(Win(o, "MenuOUusiosto", "&Uusi ostotilaus", 2, 80, C)),
        Sep(o),
        Win(o, "MenuOOdota", "&Odottaa toimitusta", 2, 81, A, "Odota toimitusta"),
        Win(o, "MenuOJalktoim", "&Jälkitoimituksessa", 2, 82, A, "Jälkitoimitus"),
        Sep(o),
        Win(o, "MenuOLasku", "O&dottaa laskua", 2, 83, A, "Laskua odottavat"),
        Sep(o),
        Win(o, "MenuOKastelty", "&Käsitellyt", 2, 84, A, "Käsitellyt"),
        Sep(o),
        einvoice,
        Menu(s, "", "O&storeskontra"),
        Win(s, "MenuSOstovelk", "&Ostovelat", 1, 85, A, "Ostovelat"),
        Sep(s),
        Win(s, "MenuSOstosuor", "O&stolaskun suoritus", 1, 86, A, "Ostolaskun suoritus"),
        Win(s, "MenuSOstomaks", "&Maksetut ostolaskut", 1, 87, A, "Maksetut ostolaskut"),
        Sep(s),
        Menu(k, s, "&Kirjanpitotulosteet"),
        Win(k, "MenuSOstolask", "Os&tolaskuluettelo", 1, 88, A, "Ostolaskuluettelo"),
        Sep(k),
        Win(k, "MenuSSuorluet", "S&uoritusluettelo", 1, 89, A, "Ostosuoritusluettelo"),
        Sep(k),
        Win(k, "MenuSOstovelper", "Ostovelat &per", 1, 93, A, "Ostovelat per"),
        Menu(t, "", "&To&imittajat"),
        Win(t, "MenuIToimit", "&Toimittajat", 2, 91, C),
        Sep(t),
        Win(t, "MenuIToimryhm", "&T&oimittajaryhmät", 2, 92, A, "Toimittaja ryhmät"),
    };
}

// The reports go three menus deep, for example PaaRaportti, then MenuPMyynti, then MenuPMTilkan.
// Some titles end in a space or a colon; that ending is part of the stored text, and nothing here
// trims it.
std::vector<MenuEntry> ReportMenu() {
    const char* r = "PaaRaportti";
    const char* m = "MenuPMyynti";
    const char* mt = "MenuPMTilkan";
    const char* t = "MenuPTuote";
    const char* a = "MenuPAsiakas";
    const char* ar = "MenuPARyhma";
    const char* y = "MenuPMyyja";
    const char* o = "MenuPToimittaja";
    const char* j = "Tarjous1";
    return {
        Menu(r, "", "Ra&portit"),
        Menu(m, r, "&Myynti"),
        Win(m, "MenuPMVuosimyynti", "&Vuosimyynti", 2, 43, A, "Vuosimyynti"),
        HiddenEntry(Win(m, "MenuPMVuosinelj", "V&uosineljänneksittäin", 2, 44, A, "Vuosineljännes")),
        Sep(m, "MenuPMN1"),
        Win(m, "MenuPMMyyntilaskutus", "&Laskutusraportti", 2, 45, A, "Laskutusraportti : "),
        Win(m, "MenuPMMyyntitilaus", "&Myyntiraportti", 2, 46, A, "Myyntiraportti : "),
        Sep(m),
        Menu(mt, m, "&Tilauskanta"),
        Win(mt, "MenuPMTilkanTilaus", "&Tilauksittain", 2, 47, E, "Tilauskanta tilauksittain : "),
        Sep(mt),
        Win(mt, "MenuPMTilkanTuote", "T&uottettain", 2, 48, E, "Tilauskanta tuotteittain : "),
        Sep(m, "MenuPMN3"),
        Win(m, "MenuPMTilpaino", "Tilausten t&oimituspainot", 2, 117, A, "Myyntitilausten toimituspainot"),
        HiddenEntry(Win(m, "MenuPMTilkoht", "Til&auskohtainen", 2, 49, A, "Tilauskohtainen")),
        Sep(m, "MenuPMN5"),
        Win(m, "MenuPMKiermaksu", "&Kierrätysmaksut", 2, 105, A, "Kierrätysmaksut : "),
        Sep(r),
        Menu(t, r, "&Tuote"),
        Win(t, "MenuPTTuotemyyn", "&Tuotemyynti", 2, 50, A, "Tuotteen myynti 12 kk alv 0 % alkaen päivästä "),
        Win(t, "MenuPTParastuote", "&Paras tuote", 2, 51, A, "Paras tuote "),
        HiddenEntry(Win(t, "MenuPTEpakuran", "&Epäkurantiti", 2, 52, A, "Epäkurantit tuotteet ")),
        Sep(t),
        Win(t, "MenuPTTilkan", "T&uotteen tilauskanta", 2, 53, A, "Tuotteen tilauskanta "),
        Win(t, "MenuPTTilver", "T&uotteen  tilausvertailu", 2, 54, A, "Tuotteen tilausvertailu "),
        Win(t, "MenuPTOstohis", "Tuotteen o&stohistoria", 2, 55, A, "Tuotteen ostohistoria "),
        Sep(t),
        Win(t, "MenuPTTuotasiak", "Tuotteen &asiakkaat", 2, 56, A, "Tuotteen asiakkaat "),
        Sep(t),
        Win(t, "MenuPTRyhmamyyn", "&Ryhmäkohtainen", 2, 57, A, "Tuoteryhmän vuosimyynti alv 0 % "),
        Win(t, "MenuPTRyhtuote", "R&yhmän tuotekohtainen", 2, 58, A, "Tuoteryhmän tuotteiden myynti"),
        Win(t, "MenuPTRyhmaTilauskanta", "Ryh&män tilauskanta", 2, 116, A, "Tuotteen tilauskanta "),
        Sep(t, "", true),
        Win(t, "MenuPTVaapa", "&Vapaamuotoinen", 2, 59, A, "Tuotteet vapaaraportti"),
        Sep(r),
        Menu(a, r, "&Asiakas"),
        Win(a, "MenuPAMyynti", "&Asiakas myynti", 2, 60, A, "Asiakkaan myynti"),
        Win(a, "MenuPAParasasiak", "&Paras asiakas", 2, 61, A, "Paras asiakas : "),
        Sep(a),
        Win(a, "MenuPAAslaskut", "Asiakkaan &laskut", 2, 62, A, "Asiakkaan laskut : "),
        Win(a, "MenuPAAstilkan", "Asiakkaan &tilauskanta", 2, 63, B),
        Win(a, "MenuPAAstuote", "Asiakkaan t&uotteet", 2, 64, B),
        Win(a, "MenuPAsiakasTuoteryhma", "A&siakkaan tuoteryhmämyynti", 2, 65, C),
        Menu(ar, a, "Asiakas&ryhmän myynti"),
        Win(ar, "MenuPAsiaryhmTuote", "Asia&kasryhmän tuotteet", 2, 111, C),
        Sep(ar),
        Win(ar, "MenuPAsryhmaTuoteryhma", "Asiakasry&hmän tuoteryhmämyynti", 2, 66, C),
        Sep(a),
        Win(a, "MenuPAMakskayt", "&Maksukäyttäytyminen", 2, 67, B),
        Sep(a, "", true),
        Win(a, "MenuPAAsvapaa", "&Vapaamuotoinen", 2, 68, A, "Asiakas vapaaraportti"),
        Sep(r),
        Menu(y, r, "Myyj&ä"),
        Win(y, "MenuPYMyyjmyyn", "&Myyjän myynti", 2, 69, A, "Myyjän myynti"),
        Sep(y),
        Win(y, "MenuPYProvlask", "&Provisiolaskenta", 2, 42, A, "Provisiolaskenta"),
        Sep(y),
        Win(y, "MenuPYMyyjasiak", "Myyjän &asiakkaat", 2, 70, E, "Myyjän asiakkaat"),
        Win(y, "MenuPYMyyjlasku", "Myyjän &laskut", 2, 71, A, "Myyjän laskut"),
        Win(y, "MenuPYMyyjtilkan", "Myyjän &tilauskanta", 2, 72, E, "Myyjän tilauskanta : "),
        Win(y, "MenuPYMyyjtuot", "Myyjän t&uotteet", 2, 73, A, "Myyjän tuotteet"),
        Sep(y, "", true),
        Win(y, "MenuPYMyyjvapaa", "&Vapaamuotoinen", 2, 74, A, "Myyjän vapaamuotoinen"),
        Sep(r, "MenuPN4"),
        Menu(o, r, "T&oimittaja"),
        Win(o, "MenuPOOstot", "Toimittajalta &ostot", 2, 104, A, "Ostot toimittajalta alkaen "),
        Sep(o, "MenuPON1", true),
        Win(o, "MenuPOTuotteet", "Toimittajan t&uotteet", 2, 102, A, "Toimittajan tuotteet : "),
        Win(o, "MenuPOTilkan", "Toimittajan &avoimet toimitukset", 2, 103, A,
            "Toimittajan avoimet toimitukset : "),
        Sep(r, "MenuPN6"),
        Menu(j, r, "Ta&rjous"),
        Win(j, "MenuPRAvoimetTarj", "&Avoimet tarjoukset", 2, 112, B),
    };
}

// Rows added to the settings menu, whose own row MenuAsetukset is not in this table; the parent
// name must match the name that menu has elsewhere. Level 0 equals kAdminLevel, the level with
// every right.
std::vector<MenuEntry> SettingsAddition() {
    return {
        Sep("MenuAsetukset", "MenuEN2"),
        Win("MenuAsetukset", "MenuEAlvkorotus", "&Alv-prosenttien muutos", 0, 113, B),
    };
}

// Joins the groups in the order written, which puts the top-level menus in the order sales,
// receivables, stock, customers, persons, purchases and reports. The settings rows come last.
std::vector<MenuEntry> BuildTable() {
    std::vector<MenuEntry> table;
    for (auto part : {SalesMenu(), ReceivablesMenu(), StockMenu(), PartyMenus(), PurchaseMenus(),
                      ReportMenu(), SettingsAddition()})
        table.insert(table.end(), part.begin(), part.end());
    return table;
}

// Tells whether choosing the row should bring something up. Menus, separators, the Nothing row and
// hidden rows fail the test.
bool Opens(const MenuEntry& entry) {
    return (entry.Kind == MenuEntryKind::Window || entry.Kind == MenuEntryKind::Dialog) && !entry.Hidden;
}

}  // namespace
}  // namespace menutable

// Built at the first call and kept until the program ends, so references and pointers into it,
// such as those from FindMenuEntry, stay valid. C++ makes the first call safe even from several
// threads at once.
const std::vector<MenuEntry>& ProductMenuTable() {
    static const std::vector<MenuEntry> table = menutable::BuildTable();
    return table;
}

// The last text of a button is the name of its menu item. Most are rows of ProductMenuTable, but
// MenuTLopeta, MenuTSulje and MenuHOhje are not, so FindMenuEntry gives null for them. An empty {}
// is a default entry standing between groups of buttons. Renaming a menu row means changing its
// button here too.
const std::vector<ToolButtonEntry>& ToolBarTable() {
    static const std::vector<ToolButtonEntry> buttons = {
        {"TBLopeta", "Lopeta", "Lopeta", 0, "MenuTLopeta"},
        {},
        {"TBUusitil", "Uusi myynti", "Uusi myyntitilaus", 2, "MenuMUusi"},
        {"TBUusiosto", "Uusi osto", "Uusi ostotilaus", 2, "MenuOUusiosto"},
        {"TBKassamyyn", "Kassamyynti", "Kassamyynti", 8, "MenuMKassmyyn"},
        {},
        {"TBTuotteet", "Tuotteet", "Tuotteet", 6, "MenuVTuotteet"},
        {"TBAsiakkaat", "Asiakkaat", "Asiakkaat", 6, "MenuAAsiakas"},
        {"TBMyyjat", "Myyjät", "Myyjät", 6, "MenuNMyynhenk"},
        {},
        {"TBMyynsaat", "Myyntisaat.", "Myyntisaatavat", 3, "MenuRMyynsaat"},
        {},
        {"TBSulje", "Sulje ikk.", "Sulje ikkunat", 0, "MenuTSulje"},
        {},
        {"TBOhjeet", "Ohjeet", "Ohjeet", 9, "MenuHOhje"},
    };
    return buttons;
}

// Searches from the start and returns the first row with exactly this name, case included, or
// null. The caller does not own the result.
const MenuEntry* FindMenuEntry(const std::string& name) {
    for (const MenuEntry& entry : ProductMenuTable())
        if (!name.empty() && name == entry.Name) return &entry;
    return nullptr;
}

// Returns one text per problem, and an empty list when the slots are consistent. settingsSlots are
// the slots the settings menu already uses; they are neither range-checked nor compared with each
// other, only with the rows of this table.
std::vector<std::string> CheckMenuSlots(const std::vector<int>& settingsSlots) {
    std::vector<std::string> problems;
    std::map<int, std::string> owners;
    // Entered first, so a clash between the two menus is reported against the product row.
    for (int slot : settingsSlots) owners[slot] = "the settings menu";
    for (const MenuEntry& entry : ProductMenuTable()) {
        // Hidden windows are checked as well, because they still hold their slots.
        if (entry.Kind != MenuEntryKind::Window) continue;
        const std::string name = entry.Name;
        // Valid slots run from 0 to kChildSlots - 1. The highest in the table is 117, on
        // MenuPMTilpaino, so kChildSlots must be at least 118 for this test to stay quiet.
        if (entry.Slot < 0 || entry.Slot >= kChildSlots) {
            problems.push_back(name + ": slot " + std::to_string(entry.Slot) + " outside the slot table");
            // A slot out of range is not recorded as owned, so a second row with the same bad
            // number gets this message again and not a clash.
            continue;
        }
        // emplace leaves an existing owner in place and returns it. If three rows shared slot 20,
        // the second and the third would both be reported as clashing with the first.
        const auto [owner, added] = owners.emplace(entry.Slot, name);
        if (!added)
            problems.push_back(name + ": slot " + std::to_string(entry.Slot) + " already held by " +
                               owner->second);
    }
    return problems;
}

// Names of the visible window and dialog rows, in table order.
std::vector<std::string> OpeningMenuItems() {
    std::vector<std::string> names;
    for (const MenuEntry& entry : ProductMenuTable())
        if (menutable::Opens(entry)) names.push_back(entry.Name);
    return names;
}

// An empty result means that each visible opening item has an entry in MenuWindows under exactly
// its menu name. Called before the registrations have run, it would list items that are merely not
// registered yet.
std::vector<std::string> MenuItemsWithoutWindow() {
    std::vector<std::string> missing;
    for (const std::string& name : OpeningMenuItems())
        if (MenuWindows::Instance().Find(name) == nullptr) missing.push_back(name);
    return missing;
}

// A file mask for the XML files directly in EInvoiceDir. The path operator adds a separator only
// where one is needed, so the directory may be given with or without a trailing one; an empty
// directory leaves just "*.xml", which is relative to the current directory.
std::string ReceivedEInvoicePattern() {
    return (std::filesystem::path(EInvoiceDir) / "*.xml").string();
}
