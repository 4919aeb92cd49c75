/*
 * Defines the process-wide settings variables and gives them their start values when the program
 * is loaded. The object settingsLifetime at the end calls InitSettingsDefaults when it is
 * constructed and FreeSettingsStrings when it is destroyed. The first resets numbers, switches and
 * texts and then fills in directories, aliases, markers and fonts; the second empties texts and
 * gives back their memory. A new setting therefore needs its definition here and also a place in
 * the function or list that resets it.
 */
#include "common/Ckvl4struc.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

// Numeric start values are constants of the program; the texts get theirs from
// InitSettingsDefaults, run below when the program is loaded.

std::string SalesDataDir;
std::string StockDataDir;
std::string CustomerDataDir;
std::string WorkDir;
std::string NetworkDir;
std::string SalesAlias;
std::string StockAlias;
std::string CustomerAlias;
std::string WorkAlias;
std::string DocumentDir;
std::string EInvoiceDir;
std::string PaytrailDir;

// The initialisers from here on are repeated in InitNumericDefaults, which runs at load and
// overwrites them. A start value changed only at the definition is lost as soon as
// settingsLifetime is constructed.
bool AutoShowPaymentTerms = false;
bool AutoShowDeliveryTerms = false;
bool AutoShowDeliveryMethods = false;
bool AutoAskHandler = false;
bool AutoAskSeller = false;
bool AutoAskSalesBackorder = false;
bool AutoAskPurchaseBackorder = false;
bool AutoShowGroupWindow = false;
bool CheckStockBalance = false;
bool HideDiscount = false;
bool EnterAsTab = true;
bool AutoNotifyContractPrice = false;
bool AutoAskProductSortName = false;
int16_t ProductRowLookup = 0;
bool SalesListsByCustomerNumber = false;
bool NewOrderToInvoicing = false;

std::string CashInvoicePrinter;
std::string ParcelLabelPrinter;
std::string InvoicePrinter;
std::string DeliveryNotePrinter;
std::string ParcelCardPrinter;
std::string WaybillPrinter;
std::string ConfirmationPrinter;
std::string WorkOrderPrinter;
std::string PurchaseOrderPrinter;
std::string OfferPrinter;
std::string ElectronicPrinter;

std::string ReportCompanyFont;
int16_t ReportCompanyFontSize = 14;
std::string ReportTitleFont;
int16_t ReportTitleFontSize = 12;
std::string ReportDataFont;
int16_t ReportDataFontSize = 10;
double ReportLeftMargin = 10.0;
double ReportRightMargin = 10.0;
double ReportTopMargin = 10.0;
double ReportBottomMargin = 10.0;
int16_t ReportCopies = 1;

std::string LabelFont;
int16_t LabelFontSize = 10;
double LabelLeftMargin = 10.0;
double LabelRightMargin = 10.0;
double LabelTopMargin = 10.0;
double LabelBottomMargin = 10.0;
double LabelTopEdge = 5.0;
double LabelLeftEdge = 5.0;
int16_t LabelsAcross = 4;
int16_t LabelsDown = 8;

int16_t ReceiptFontSize = 10;

bool OrderTerminalInUse = false;
std::string OrderTerminalFile;
std::string OrderLineMarker;
std::string OrderCommentMarker;
std::string PurchaseLineMarker;
bool DeliveryNoteEan = false;
bool WorkOrderEan = false;

bool CardTerminalInUse = false;
int16_t CardTerminalPort = 0;
int16_t CardTerminalType = 0;
std::string CardTerminalDevice;
int16_t CardTerminalSilenceLimit = 180;
bool ReceiptPrintingOn = true;
bool LunchVoucherPayment = false;
int16_t TillProductSearch = 0;
bool TillDiscountOn = false;
std::string EmvCardDir;

// Reset in two places: InitNumericDefaults handles the number and the switch of each account,
// ClearArrayTexts its texts. A new field of BankAccountSetting has to be added to one of them.
BankAccountSetting BankAccounts[kBankAccountCount];

bool CheckCustomerBalance = false;
bool UseCentRounding = false;
bool AveragePriceOnArrival = false;
bool VatOnDeliveryCosts = false;
bool RemindOfBackups = false;
bool UserRestrictionsOn = false;
int32_t OperatingSwitchesKept = 0;
bool RecyclingFeeInSalesPrice = false;
// Starts as true because the stored switch is inverted: a clear bit means on, so true agrees with
// a settings word of 0.
bool CountOrderedQuantity = true;
bool PricePointRounding = false;
bool FactoryPriceAsPurchasePrice = false;
int16_t BackupIntervalDays = 0;
int32_t LastBackupDate = 0;
int16_t InvoiceDateBasis = 0;
int16_t ReferenceNumberBasis = 0;
int32_t ReferenceFileLowerLimit = 0;
int32_t ReferenceFileUpperLimit = 0;
int16_t FactoringCompanyNumber = 0;
int16_t RowCollectionMode = 0;
int16_t SalesAccountMode = 0;
int16_t BarcodeKind = 0;
int16_t ProductNumberLength = 24;
int16_t ProductNameLength = 24;
int16_t SalesPriceDecimals = 2;
int16_t PurchasePriceDecimals = 2;
int16_t DeliveryNoteDateBasis = 0;
std::string CollectedRowDateText;

std::string ReceiptTextLines[kReceiptTextLineCount];
int16_t CashQuantityDecimals = 0;

std::string DocCompanyFont;
std::string DocTitleFont;
std::string DocNormalFont;
std::string DocReducedFont;
std::string DocProductRowFont;
std::string DocCustomerNameFont;

std::string CompanyInvoicingName;
std::string CompanyName;
std::string CompanyStreetAddress;
std::string CompanyPostalAddress;
std::string CompanyPhone;
std::string CompanyTelefax;
std::string CompanyBusinessId;
std::string CompanyVatNumber;
std::string CompanyDomicile;
std::string CompanyOrgUnit;
std::string CompanyHomePage;
std::string CompanyEmail;
std::string FactoringContractNumber;
std::string FinanceCompanyId;
std::string FinanceApplicationId;
std::string FinanceContractId;
std::string EInvoiceAddress;
std::string EInvoiceOperator;
int16_t FactoringBankAccount = 0;
double CompanyVatPercent = 0;
double PenaltyInterestPercent = 0;
double TransportInsurancePercent = 0;
double MarginLimitPercent = 0;
double SmallInvoiceLimit = 0;
double SmallInvoiceSurcharge = 0;
double ReminderFee = 0;
int16_t ReminderPeriodDays = 0;
int16_t DaysInAdvance = 0;
int16_t AllowedPaymentDelayDays = 0;
int16_t ReservationNoticeDays = 0;

bool MandatorySalesSeller = false;
bool MandatorySalesOrderMark = false;
bool MandatorySalesDeliveryMethod = false;
bool MandatorySalesDeliveryTerms = false;
bool MandatorySalesDeliveryCosts = false;
bool MandatoryProductName = false;
bool MandatoryProductUnit = false;
bool MandatoryProductAlarmLimit = false;
bool MandatoryProductPrice1 = false;
bool MandatoryProductShelf = false;
bool MandatoryProductWeight = false;
bool MandatoryProductVolume = false;
bool MandatoryCustomerName = false;
bool MandatoryCustomerStreet = false;
bool MandatoryCustomerPostal = false;
bool MandatoryCustomerPhone = false;
bool MandatoryCustomerPaymentTerms = false;
bool MandatoryCustomerCreditLimit = false;
bool MandatoryCustomerBusinessId = false;
bool MandatoryCustomerContact = false;
bool MandatorySellerSurname = false;
bool MandatorySellerFirstNames = false;
bool MandatorySellerPhone = false;
bool MandatorySellerCommission = false;

int16_t VoucherSeriesSalesInvoices = 0;
int16_t VoucherSeriesSalesLedger = 0;
int16_t VoucherSeriesPurchaseInvoices = 0;
int16_t VoucherSeriesPurchaseLedger = 0;
int16_t VoucherSeriesCashBook = 0;
// The account defaults are named constants of the header, used both here and in
// InitNumericDefaults, so the two places cannot drift apart.
int32_t ReceivablesAccount = kDefaultReceivablesAccount;
int32_t PayablesAccount = kDefaultPayablesAccount;
int32_t CashAccount = kDefaultCashAccount;
int32_t DeliveryCostsAccount = kDefaultDeliveryCostsAccount;
int32_t SurchargeAccount = kDefaultSurchargeAccount;
int32_t FreightInsuranceAccount = kDefaultFreightInsuranceAccount;
int32_t CashRoundingAccount = kDefaultCashRoundingAccount;

// A const variable at namespace scope is normally private to its file; the extern declaration in
// the header is what makes this one visible to other units. To turn markka into euros, divide by
// it: 59.4573 markka is 10 euros.
const double MarkkaPerEuro = 5.94573;

namespace {

// The data directory name is joined to the home directory; the work directory and order terminal
// file names are joined to the current directory.
constexpr const char* kDataDirName = "QuorvData";
constexpr const char* kWorkDirName = "RAPORTTI";
constexpr const char* kOrderTerminalFileName = "tilauspaate.txt";
constexpr const char* kDefaultFont = "Arial";

std::string CurrentDirectory() {
    std::error_code ec;
    // The error_code form reports failure without throwing. That matters because this runs while
    // the program is being loaded, where an uncaught exception would end it before main.
    std::filesystem::path dir = std::filesystem::current_path(ec);
    // With "." the defaults become relative paths such as "./RAPORTTI", which follow later changes
    // of the current directory.
    if (ec) return ".";
    std::string text = dir.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The company data default lives under the user's home directory.
std::string HomeDirectory() {
    // An empty HOME counts as missing; otherwise the data directory would become "/QuorvData" at
    // the root.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    // The passwd record belongs to the C library and may be overwritten by a later call, so its
    // directory is copied into the returned string at once.
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return ".";
}

// Joins with exactly one slash when dir ends in none or one: "/home/a" and "QuorvData" give
// "/home/a/QuorvData", and "/" gives "/QuorvData". An empty dir also yields a path at the root, so
// callers pass "." when they mean the current directory.
std::string JoinPath(const std::string& dir, const char* name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// Sets numbers and switches back to their start values, so that InitSettingsDefaults gives the
// same result however the settings were changed before. The values must agree with the
// initialisers at the definitions. Printing and label settings defined further down are handled by
// InitPrintingAndTextDefaults.
void InitNumericDefaults() {
    AutoShowPaymentTerms = false;
    AutoShowDeliveryTerms = false;
    AutoShowDeliveryMethods = false;
    AutoAskHandler = false;
    AutoAskSeller = false;
    AutoAskSalesBackorder = false;
    AutoAskPurchaseBackorder = false;
    AutoShowGroupWindow = false;
    CheckStockBalance = false;
    HideDiscount = false;
    EnterAsTab = true;
    AutoNotifyContractPrice = false;
    AutoAskProductSortName = false;
    ProductRowLookup = 0;
    SalesListsByCustomerNumber = false;
    NewOrderToInvoicing = false;

    ReportCompanyFontSize = 14;
    ReportTitleFontSize = 12;
    ReportDataFontSize = 10;
    ReportLeftMargin = ReportRightMargin = ReportTopMargin = ReportBottomMargin = 10.0;
    ReportCopies = 1;

    LabelFontSize = 10;
    LabelLeftMargin = LabelRightMargin = LabelTopMargin = LabelBottomMargin = 10.0;
    LabelTopEdge = LabelLeftEdge = 5.0;
    LabelsAcross = 4;
    LabelsDown = 8;
    ReceiptFontSize = 10;

    OrderTerminalInUse = false;
    DeliveryNoteEan = false;
    WorkOrderEan = false;

    CardTerminalInUse = false;
    CardTerminalPort = 0;
    CardTerminalType = 0;
    // A text among the numbers: kTextSettings does not list this one, so the loop in
    // InitSettingsDefaults does not reach it and it is emptied here.
    CardTerminalDevice.clear();
    CardTerminalSilenceLimit = 180;
    ReceiptPrintingOn = true;
    LunchVoucherPayment = false;
    TillProductSearch = 0;
    TillDiscountOn = false;

    // The loop variable is a reference; with a copy the accounts themselves would stay unchanged.
    for (BankAccountSetting& account : BankAccounts) {
        account.Kept = 0;
        account.MakeInvoicePaymentData = false;
    }

    CheckCustomerBalance = false;
    UseCentRounding = false;
    AveragePriceOnArrival = false;
    VatOnDeliveryCosts = false;
    RemindOfBackups = false;
    UserRestrictionsOn = false;
    OperatingSwitchesKept = 0;
    RecyclingFeeInSalesPrice = false;
    CountOrderedQuantity = true;
    PricePointRounding = false;
    FactoryPriceAsPurchasePrice = false;
    BackupIntervalDays = 0;
    LastBackupDate = 0;
    InvoiceDateBasis = 0;
    ReferenceNumberBasis = 0;
    ReferenceFileLowerLimit = 0;
    ReferenceFileUpperLimit = 0;
    FactoringCompanyNumber = 0;
    RowCollectionMode = 0;
    SalesAccountMode = 0;
    BarcodeKind = 0;
    ProductNumberLength = 24;
    ProductNameLength = 24;
    SalesPriceDecimals = 2;
    PurchasePriceDecimals = 2;
    DeliveryNoteDateBasis = 0;
    CashQuantityDecimals = 0;
    FactoringBankAccount = 0;
    CompanyVatPercent = PenaltyInterestPercent = TransportInsurancePercent = MarginLimitPercent = 0;
    SmallInvoiceLimit = SmallInvoiceSurcharge = ReminderFee = 0;
    ReminderPeriodDays = DaysInAdvance = AllowedPaymentDelayDays = ReservationNoticeDays = 0;
    // The list holds the addresses of the switches, so the loop writes to the globals themselves.
    // A new mandatory-field switch must be added here, or it keeps its old value when the defaults
    // are set again.
    for (bool* mandatory :
         {&MandatorySalesSeller,        &MandatorySalesOrderMark,       &MandatorySalesDeliveryMethod,
          &MandatorySalesDeliveryTerms, &MandatorySalesDeliveryCosts,   &MandatoryProductName,
          &MandatoryProductUnit,        &MandatoryProductAlarmLimit,    &MandatoryProductPrice1,
          &MandatoryProductShelf,       &MandatoryProductWeight,        &MandatoryProductVolume,
          &MandatoryCustomerName,       &MandatoryCustomerStreet,       &MandatoryCustomerPostal,
          &MandatoryCustomerPhone,      &MandatoryCustomerPaymentTerms, &MandatoryCustomerCreditLimit,
          &MandatoryCustomerBusinessId, &MandatoryCustomerContact,      &MandatorySellerSurname,
          &MandatorySellerFirstNames,   &MandatorySellerPhone,          &MandatorySellerCommission})
        *mandatory = false;
    VoucherSeriesSalesInvoices = VoucherSeriesSalesLedger = VoucherSeriesPurchaseInvoices = 0;
    VoucherSeriesPurchaseLedger = VoucherSeriesCashBook = 0;
    ReceivablesAccount = kDefaultReceivablesAccount;
    PayablesAccount = kDefaultPayablesAccount;
    CashAccount = kDefaultCashAccount;
    DeliveryCostsAccount = kDefaultDeliveryCostsAccount;
    SurchargeAccount = kDefaultSurchargeAccount;
    FreightInsuranceAccount = kDefaultFreightInsuranceAccount;
    CashRoundingAccount = kDefaultCashRoundingAccount;
}

// Every text setting, in initialisation order.
std::string* const kTextSettings[] = {
    &SalesDataDir,
    &StockDataDir,
    &CustomerDataDir,
    &SalesAlias,
    &StockAlias,
    &CustomerAlias,
    &WorkAlias,
    &PaytrailDir,
    &WorkDir,
    &DocumentDir,
    &EInvoiceDir,
    &NetworkDir,
    &OrderTerminalFile,
    &OrderLineMarker,
    &OrderCommentMarker,
    &PurchaseLineMarker,
    &ReportCompanyFont,
    &ReportTitleFont,
    &ReportDataFont,
    &LabelFont,
    &DocCompanyFont,
    &DocTitleFont,
    &DocNormalFont,
    &DocReducedFont,
    &DocProductRowFont,
    &DocCustomerNameFont,
    &CashInvoicePrinter,
    &ParcelLabelPrinter,
    &InvoicePrinter,
    &DeliveryNotePrinter,
    &ParcelCardPrinter,
    &WaybillPrinter,
    &ConfirmationPrinter,
    &WorkOrderPrinter,
    &PurchaseOrderPrinter,
    &OfferPrinter,
    &ElectronicPrinter,
    &EmvCardDir,
    &CollectedRowDateText,
    &CompanyInvoicingName,
    &CompanyName,
    &CompanyStreetAddress,
    &CompanyPostalAddress,
    &CompanyPhone,
    &CompanyTelefax,
    &CompanyBusinessId,
    &CompanyVatNumber,
    &CompanyDomicile,
    &CompanyOrgUnit,
    &CompanyHomePage,
    &CompanyEmail,
    &FactoringContractNumber,
    &FinanceCompanyId,
    &FinanceApplicationId,
    &FinanceContractId,
    &EInvoiceAddress,
    &EInvoiceOperator,
};

// Empties the texts that sit in arrays and so have no entry in kTextSettings. It serves both the
// setting of defaults and the release at the end.
void ClearArrayTexts() {
    for (std::string& line : ReceiptTextLines) {
        line.clear();
        // clear() alone keeps the allocated buffer; shrink_to_fit asks the string to give it back.
        line.shrink_to_fit();
    }
    // Touches the texts only, leaving Kept and MakeInvoicePaymentData as they are.
    for (BankAccountSetting& account : BankAccounts) {
        account.BankName.clear();
        account.AccountNumber.clear();
        account.Bic.clear();
        account.Iban.clear();
        account.MaterialDir.clear();
        account.ReferencePaymentFile.clear();
        account.PaymentId.clear();
    }
}

}  // namespace

// The numbers from here down have no initialisers. Static storage starts them at zero, and
// InitPrintingAndTextDefaults then sets them, including the font sizes, which are not zero.
PrintLayoutSetting PrintLayouts[kPrintLayoutCount];
int16_t InvoiceBaseForm;
int16_t EInvoiceCopies;
int16_t PrintingKept135;
int16_t FinvoiceVersion;
int16_t WaybillSystemNumber;
double ParcelLabelLeftMargin;
double ParcelLabelRightMargin;
double ParcelLabelTopMargin;
double ParcelLabelBottomMargin;
double ParcelLabelTopEdge;
double ParcelLabelLeftEdge;
int16_t ParcelLabelsAcross;
int16_t ParcelLabelsDown;
double ParcelLabelWidth;
double ParcelLabelHeight;
bool ParcelLabelBarcode;
bool ParcelLabelDeliveryMethod;
int32_t ParcelLabelKept;
int16_t DocFontSizes[kDocFontCount];
int16_t DocFontStyles[kDocFontCount];
int16_t ElectronicFileFormat;
int32_t LogoWidth;
int32_t LogoHeight;
int16_t ProductBarcodePlace;
int32_t ProductBarcodeWidth;
int32_t ProductBarcodeHeight;

std::string RemarkText1[kRemarkTextLines];
std::string RemarkText2[kRemarkTextLines];
std::string ClauseText[kClauseTextLines];
std::string InvoiceText[kInvoiceTextLines];
std::string DeliveryNoteText[kDeliveryNoteTextLines];
std::string PackageContentText[kPackageContentLines];
std::string PurchaseText[kPurchaseTextLines];
std::string FactoringText[kFactoringTextLines];
std::string CashDayExtraText;
bool CashDayExtraTextOnInvoice;

namespace {

// Empties the document texts, which are arrays of different lengths and are not listed in
// kTextSettings.
void ClearDocumentTexts() {
    // An array passed here decays to a pointer and loses its length, so each call must give the
    // count constant its array was declared with. A larger count would write past the end.
    auto clear = [](std::string* lines, int count) {
        for (int i = 0; i < count; ++i) {
            lines[i].clear();
            lines[i].shrink_to_fit();
        }
    };
    clear(RemarkText1, kRemarkTextLines);
    clear(RemarkText2, kRemarkTextLines);
    clear(ClauseText, kClauseTextLines);
    clear(InvoiceText, kInvoiceTextLines);
    clear(DeliveryNoteText, kDeliveryNoteTextLines);
    clear(PackageContentText, kPackageContentLines);
    clear(PurchaseText, kPurchaseTextLines);
    clear(FactoringText, kFactoringTextLines);
    // A single string is handled as an array of one line.
    clear(&CashDayExtraText, 1);
}

void InitPrintingAndTextDefaults() {
    // Assigning a fresh value applies the default member initialisers, so a field added to
    // PrintLayoutSetting is reset here without further change.
    for (PrintLayoutSetting& layout : PrintLayouts) layout = PrintLayoutSetting{};
    InvoiceBaseForm = EInvoiceCopies = PrintingKept135 = FinvoiceVersion = WaybillSystemNumber = 0;
    ParcelLabelLeftMargin = ParcelLabelRightMargin = ParcelLabelTopMargin = ParcelLabelBottomMargin = 0;
    ParcelLabelTopEdge = ParcelLabelLeftEdge = ParcelLabelWidth = ParcelLabelHeight = 0;
    ParcelLabelsAcross = ParcelLabelsDown = 0;
    ParcelLabelBarcode = ParcelLabelDeliveryMethod = false;
    ParcelLabelKept = 0;
    // The position is the link to the font: company name 14, titles 12, normal 10, reduced 8,
    // product rows 8, customer name 10. The order must stay that of the header's document fonts.
    const int16_t sizes[kDocFontCount] = {14, 12, 10, 8, 8, 10};
    for (int i = 0; i < kDocFontCount; ++i) {
        DocFontSizes[i] = sizes[i];
        // Style word 0 means no bold, italic or underline bit is set.
        DocFontStyles[i] = 0;
    }
    ElectronicFileFormat = ProductBarcodePlace = 0;
    LogoWidth = LogoHeight = ProductBarcodeWidth = ProductBarcodeHeight = 0;
    ClearDocumentTexts();
    CashDayExtraTextOnInvoice = false;
}

}  // namespace

// Works in two stages: first everything is reset, then the texts with a non-empty default are
// filled in. A later call would also discard settings already loaded from the INI file or the
// database.
void InitSettingsDefaults() {
    InitNumericDefaults();
    InitPrintingAndTextDefaults();
    // Must come before the assignments below, which it would otherwise wipe out. Texts not
    // assigned again, such as the printer names and company data, stay empty.
    for (std::string* text : kTextSettings) text->clear();
    ClearArrayTexts();

    // With HOME set to "/home/a", all three data directories start as "/home/a/QuorvData". Each
    // variable gets its own copy and can be changed alone later.
    const std::string dataDir = JoinPath(HomeDirectory(), kDataDirName);
    SalesDataDir = dataDir;
    StockDataDir = dataDir;
    CustomerDataDir = dataDir;
    SalesAlias = "QrvDataDB";
    StockAlias = "QrvVarastoDB";
    CustomerAlias = "QrvAsiakasDB";
    WorkAlias = "QrvRaporttiDB";
    PaytrailDir = "./";

    // Read once, so the work directory and the order terminal file are based on the same
    // directory. Started in "/srv/q", they become "/srv/q/RAPORTTI" and "/srv/q/tilauspaate.txt".
    // Only the path texts are made; no directory is created.
    const std::string startDir = CurrentDirectory();
    WorkDir = JoinPath(startDir, kWorkDirName);
    // WorkDir must already be set here. The value is copied, so a later change of WorkDir does not
    // move the document and e-invoice directories.
    DocumentDir = WorkDir;
    EInvoiceDir = WorkDir;
    // A drive root has no meaning here: the network control directory starts at the root.
    NetworkDir = "/";
    OrderTerminalFile = JoinPath(startDir, kOrderTerminalFileName);

    OrderLineMarker = "...";
    OrderCommentMarker = "???";
    PurchaseLineMarker = "%%%";

    // Every font name starts the same; the sizes are set apart from them, in the two numeric
    // functions. A new font setting belongs in this list and in kTextSettings.
    for (std::string* font :
         {&ReportCompanyFont, &ReportTitleFont, &ReportDataFont, &LabelFont, &DocCompanyFont, &DocTitleFont,
          &DocNormalFont, &DocReducedFont, &DocProductRowFont, &DocCustomerNameFont}) {
        *font = kDefaultFont;
    }
}

// Settings read after this call give empty texts, while numbers and switches keep their values.
// Calling it again does no harm, as clearing an empty string changes nothing.
void FreeSettingsStrings() {
    ClearArrayTexts();
    ClearDocumentTexts();
    // Walks the list from its end, so its order follows that of kTextSettings without a second
    // list to maintain.
    for (auto it = std::rbegin(kTextSettings); it != std::rend(kTextSettings); ++it) {
        (*it)->clear();
        (*it)->shrink_to_fit();
    }
}

namespace {

// Load and end of the program: start values in, texts out.
struct SettingsLifetime {
    // Runs before main, so the directory defaults come from the directory and the HOME value the
    // program was started with.
    SettingsLifetime() { InitSettingsDefaults(); }
    ~SettingsLifetime() { FreeSettingsStrings(); }
};
// Objects of one file are constructed in the order of their definitions and destroyed in reverse.
// Standing last, this one fills the strings once they exist and empties them before they are
// destroyed, so settings texts must be defined above it. The order against static objects of other
// files is not fixed, and their constructors cannot count on these values.
const SettingsLifetime settingsLifetime;

}  // namespace
