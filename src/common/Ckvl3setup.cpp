/*
 * Moves program settings between global variables and an INI file in the current directory. Static
 * tables tie each key name to the address of a global, and one reader and one writer walk these
 * tables, choosing the conversion by the type of the global. Texts are UTF-8 in memory and
 * Windows-1252 in the file. Reading leaves a global as it was when its section is missing, while
 * writing puts out every key of the tables it handles. One directory key is kept out of the tables
 * and has its own read and write path. After the file is read, a registered callback can load
 * further settings.
 */
#include "common/Ckvl3setup.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include "common/Ckvl4struc.h"
#include "dbengine/util/Win1252.h"
#include "platform/ini/IniFile.h"

namespace {

constexpr const char* kIniFileName = "QUORV.INI";

constexpr std::string_view kDirectories = "HAKEMISTO";
constexpr std::string_view kOperatingOptions = "TOIMINTAEHTO";
constexpr std::string_view kPrinters = "TULOSTIMET";
constexpr std::string_view kReport = "RAPORTTI";
constexpr std::string_view kLabels = "TARRA";
constexpr std::string_view kExtraText = "LISATEKSTI";
constexpr std::string_view kOrderTerminal = "VIDAZI";
constexpr std::string_view kTill = "KASSAMYYNTI";
constexpr std::string_view kPaytrailKey = "PAYTRAILHAK";

// The stored 16-bit settings keep only the low 16 bits of the number in the file.
using Setting = std::variant<std::string*, bool*, int16_t*, double*>;

// Holds the address of a global, not a copy: reading a key changes the program's setting at once,
// and writing takes the value of that moment.
struct Key {
    std::string_view name;  // UTF-8; the file spells it in Windows-1252
    Setting setting;
};

// The names are views of string literals and constants, which live as long as the program, so the
// tables own no text of their own.
struct Section {
    std::string_view name;
    std::vector<Key> keys;  // in the order they are read and written
};

// Built on the first call and then shared by all readers and writers. PAYTRAILHAK belongs to the
// same file section but is left out of this table, so ReadIniSettings and WriteIniSettings do not
// touch it.
const Section& DirectorySection() {
    static const Section section{kDirectories,
                                 {
                                     {"MYYNTIHAK", &SalesDataDir},
                                     {"VARASTOHAK", &StockDataDir},
                                     {"ASIAKASHAK", &CustomerDataDir},
                                     {"TYÖHAK", &WorkDir},
                                     {"VERKKOHAK", &NetworkDir},
                                     {"MYYNTIALIAS", &SalesAlias},
                                     {"VARASTOALIAS", &StockAlias},
                                     {"ASIAKASALIAS", &CustomerAlias},
                                     {"TYOALIAS", &WorkAlias},
                                     {"DOKUMHAK", &DocumentDir},
                                     {"FINVOICEHAK", &EInvoiceDir},
                                 }};
    return section;
}

// One row here is enough for a new setting to be both read and written; no other code lists the
// keys.
const Section& OperatingSection() {
    static const Section section{kOperatingOptions,
                                 {
                                     {"MKEHTO", &AutoShowPaymentTerms},
                                     {"TMEHTO", &AutoShowDeliveryTerms},
                                     {"TPEHTO", &AutoShowDeliveryMethods},
                                     {"KSEHTO", &AutoAskHandler},
                                     {"MYEHTO", &AutoAskSeller},
                                     {"JKEHTO", &AutoAskSalesBackorder},
                                     {"JOEHTO", &AutoAskPurchaseBackorder},
                                     {"RIEHTO", &AutoShowGroupWindow},
                                     {"VSEHTO", &CheckStockBalance},
                                     {"ALEHTO", &HideDiscount},
                                     {"TABEHTO", &EnterAsTab},
                                     {"ASEHTO", &AutoNotifyContractPrice},
                                     {"AKEHTO", &AutoAskProductSortName},
                                     {"TUHAKU", &ProductRowLookup},
                                     {"MLHAEHTO", &SalesListsByCustomerNumber},
                                     {"TLLAEHTO", &NewOrderToInvoicing},
                                 }};
    return section;
}

const Section& PrinterSection() {
    static const Section section{kPrinters,
                                 {
                                     {"KATEISTUL", &CashInvoicePrinter},
                                     {"KOLLITUL", &ParcelLabelPrinter},
                                     {"LASKUTUL", &InvoicePrinter},
                                     {"LAHETETUL", &DeliveryNotePrinter},
                                     {"POSKORTUL", &ParcelCardPrinter},
                                     {"RAHTITUL", &WaybillPrinter},
                                     {"VAHVISTUL", &ConfirmationPrinter},
                                     {"TYOMAARTUL", &WorkOrderPrinter},
                                     {"OSTOTUL", &PurchaseOrderPrinter},
                                     {"TARJOUSTUL", &OfferPrinter},
                                     {"SAHKOINENTUL", &ElectronicPrinter},
                                 }};
    return section;
}

const Section& ReportSection() {
    static const Section section{kReport,
                                 {
                                     {"RAPYRFONT", &ReportCompanyFont},
                                     {"RAPYRFONTKOKO", &ReportCompanyFontSize},
                                     {"RAPOTSFONT", &ReportTitleFont},
                                     {"RAPOTSFONTKOKO", &ReportTitleFontSize},
                                     {"RAPDATAFONT", &ReportDataFont},
                                     {"RAPDATAFONTKOKO", &ReportDataFontSize},
                                     {"RAPVASMARG", &ReportLeftMargin},
                                     {"RAPOIKEAMARG", &ReportRightMargin},
                                     {"RAPYLAMARG", &ReportTopMargin},
                                     {"RAPALAMARG", &ReportBottomMargin},
                                     {"KOPIOLKM", &ReportCopies},
                                 }};
    return section;
}

const Section& LabelSection() {
    static const Section section{kLabels,
                                 {
                                     {"TARFONT", &LabelFont},
                                     {"TARFONTKOKO", &LabelFontSize},
                                     {"TARVASMARG", &LabelLeftMargin},
                                     {"TAROIKEAMARG", &LabelRightMargin},
                                     {"TARYLAMARG", &LabelTopMargin},
                                     {"TARALAMARG", &LabelBottomMargin},
                                     {"TARYLAREUNA", &LabelTopEdge},
                                     {"TARVASREUNA", &LabelLeftEdge},
                                     {"TARVAAKA", &LabelsAcross},
                                     {"TARPYSTY", &LabelsDown},
                                 }};
    return section;
}

const Section& ExtraTextSection() {
    static const Section section{kExtraText, {{"KUITTIFONTKOKO", &ReceiptFontSize}}};
    return section;
}

const Section& OrderTerminalSection() {
    static const Section section{kOrderTerminal,
                                 {
                                     {"TILAUSPAATE", &OrderTerminalInUse},
                                     {"TILAUSPAATETIED", &OrderTerminalFile},
                                     {"TILAUSTUNNISTE", &OrderLineMarker},
                                     {"TILAUSKOMMENTTITUNNISTE", &OrderCommentMarker},
                                     {"OSTOTUNNISTE", &PurchaseLineMarker},
                                     {"LAHETEEAN", &DeliveryNoteEan},
                                     {"TYOMAARAINEAN", &WorkOrderEan},
                                 }};
    return section;
}

const Section& TillSection() {
    static const Section section{kTill,
                                 {
                                     {"PKPAATE", &CardTerminalInUse},
                                     {"COMPORT", &CardTerminalPort},
                                     {"LAITETYYPPI", &CardTerminalType},
                                     {"COMLAITE", &CardTerminalDevice},
                                     {"PKHILJAISUUS", &CardTerminalSilenceLimit},
                                     {"TULONOFF", &ReceiptPrintingOn},
                                     {"LOUNASSETELIMAKSU", &LunchVoucherPayment},
                                     {"HAKUTAPATUOTE", &TillProductSearch},
                                     {"ALEONOFF", &TillDiscountOn},
                                     {"EMVCARDDIR", &EmvCardDir},
                                 }};
    return section;
}

// The pointers stay valid after the vector is gone, because each table is a function static.
std::vector<const Section*> ReadOrder() {
    return {&DirectorySection(), &OperatingSection(), &PrinterSection(),       &ReportSection(),
            &LabelSection(),     &ExtraTextSection(), &OrderTerminalSection(), &TillSection()};
}

// A new file gets its sections in this order.
std::vector<const Section*> WriteOrder() {
    // Differs from ReadOrder only in that the printers come before the operating options. A
    // section added to one list must be added to the other too, or it is only read or only
    // written.
    return {&DirectorySection(), &PrinterSection(),   &OperatingSection(),     &ReportSection(),
            &LabelSection(),     &ExtraTextSection(), &OrderTerminalSection(), &TillSection()};
}

// 40000 becomes -25536 and 70000 becomes 4464 (70000 - 65536). Values from -32768 to 32767 pass
// unchanged.
int16_t Low16Bits(int64_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

void ReadKey(const ini::IniDocument& doc, const std::string& section, const Key& key) {
    // The key must be converted before the lookup: the "Ö" of "TYÖHAK" is two bytes in UTF-8 but
    // one in the file.
    const std::string name = qdb::Utf8ToWin1252(key.name);
    std::visit(
        [&](auto* setting) {
            using T = std::remove_pointer_t<decltype(setting)>;
            if constexpr (std::is_same_v<T, std::string>) {
                // Without a value in the file the text keeps what it had. The other branches get
                // the same effect by passing the current value as the default.
                if (const auto value = doc.ReadValue(section, name)) *setting = qdb::Win1252ToUtf8(*value);
            } else if constexpr (std::is_same_v<T, bool>) {
                *setting = doc.ReadBoolean(section, name, *setting);
            } else if constexpr (std::is_same_v<T, int16_t>) {
                *setting = Low16Bits(doc.ReadInteger(section, name, *setting));
            } else {
                *setting = doc.ReadReal(section, name, *setting);
            }
        },
        key.setting);
}

// Mirror of ReadKey: the same branches in the same order, with the text converted from UTF-8 to
// Windows-1252. The two must change together, or a saved value will not read back as it was.
void WriteKey(ini::IniDocument& doc, const std::string& section, const Key& key) {
    const std::string name = qdb::Utf8ToWin1252(key.name);
    std::visit(
        [&](auto* setting) {
            using T = std::remove_pointer_t<decltype(setting)>;
            if constexpr (std::is_same_v<T, std::string>) {
                doc.WriteString(section, name, qdb::Utf8ToWin1252(*setting));
            } else if constexpr (std::is_same_v<T, bool>) {
                doc.WriteBoolean(section, name, *setting);
            } else if constexpr (std::is_same_v<T, int16_t>) {
                // The stored 16-bit value is written with its sign, so a 40000 once read from the
                // file goes back as -25536.
                doc.WriteInteger(section, name, *setting);
            } else {
                doc.WriteReal(section, name, *setting);
            }
        },
        key.setting);
}

void ReadSection(const ini::IniDocument& doc, const Section& section) {
    const std::string name(section.name);
    // A missing section leaves all its settings at their current values; it is not an error.
    if (!doc.SectionExists(name)) return;
    for (const Key& key : section.keys) ReadKey(doc, name, key);
}

void WriteSection(ini::IniDocument& doc, const Section& section) {
    const std::string name(section.name);
    // Created before its keys, since WriteKey does not see to the section itself.
    doc.CreateSection(name);
    for (const Key& key : section.keys) WriteKey(doc, name, key);
}

// Kept apart from DirectorySection so that only ReadPaytrailDir and WriteDirectorySettings handle
// it.
const Key& PaytrailKey() {
    static const Key key{kPaytrailKey, &PaytrailDir};
    return key;
}

// Null until SetDbSettingsLoader is called; ReadIniSettings checks for that.
DbSettingsLoader dbSettingsLoader = nullptr;

}  // namespace

// Worked out anew on each call, so a change of current directory between reading and writing leads
// to a different file.
std::string IniSettingsPath() {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::current_path(ec);
    // When the current directory cannot be found out, the bare name is returned and is resolved as
    // a relative path on opening.
    if (ec) return kIniFileName;
    return (dir / kIniFileName).string();
}

void SetDbSettingsLoader(DbSettingsLoader loader) {
    dbSettingsLoader = loader;
}

// Returns 0 when the database settings are not asked for, otherwise the result of the loader, or 1
// when no loader is set. The INI settings have been read in all three cases.
int ReadIniSettings(bool loadDbSettings) {
    {
        // The inner block destroys the file object before the loader runs, and the loader starts
        // with the INI values already in the globals.
        const ini::IniFile file(IniSettingsPath());
        for (const Section* section : ReadOrder()) ReadSection(file.Document(), *section);
    }
    if (!loadDbSettings) return 0;
    return dbSettingsLoader != nullptr ? dbSettingsLoader() : 1;
}

void WriteIniSettings() {
    ini::IniFile file(IniSettingsPath());
    for (const Section* section : WriteOrder()) WriteSection(file.Document(), *section);
    // The loop changes only the document held by the file object, so this call must come last,
    // after every section is in place.
    file.UpdateFile();
}

void ReadPaytrailDir() {
    const ini::IniFile file(IniSettingsPath());
    const std::string section(kDirectories);
    // Checks the section itself because it calls ReadKey directly, past the check in ReadSection.
    // Without the section PaytrailDir keeps its value.
    if (file.Document().SectionExists(section)) ReadKey(file.Document(), section, PaytrailKey());
}

// Writes PaytrailDir as it stands in memory. ReadIniSettings does not load it, so ReadPaytrailDir
// has to run first if the value in the file is to be kept.
void WriteDirectorySettings() {
    ini::IniFile file(IniSettingsPath());
    WriteSection(file.Document(), DirectorySection());
    // Relies on the line above having created the section, and must come before UpdateFile to be
    // saved with the rest.
    WriteKey(file.Document(), std::string(kDirectories), PaytrailKey());
    file.UpdateFile();
}
