// Process-wide settings values. Every subsystem reads them directly; they are
// filled at start-up from the workstation's INI file (Ckvl3setup) and from the
// company settings groups of the database, and changed only by the settings
// dialogs and the few commands that save settings.
//
// Kinds: text std::string (UTF-8), boolean bool, 16-bit int16_t, 32-bit int32_t,
// real double. Start values hold from program load; InitSettingsDefaults sets them.
#pragma once

#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------
// Workstation settings of the INI file.

// HAKEMISTO
extern std::string SalesDataDir;     // MYYNTIHAK, ~/QuorvData
extern std::string StockDataDir;     // VARASTOHAK
extern std::string CustomerDataDir;  // ASIAKASHAK
extern std::string WorkDir;          // TYÖHAK, <cwd>/RAPORTTI
extern std::string NetworkDir;       // VERKKOHAK, "/"
extern std::string SalesAlias;       // MYYNTIALIAS, "QrvDataDB"
extern std::string StockAlias;       // VARASTOALIAS, "QrvVarastoDB"
extern std::string CustomerAlias;    // ASIAKASALIAS, "QrvAsiakasDB"
extern std::string WorkAlias;        // TYOALIAS, "QrvRaporttiDB"
extern std::string DocumentDir;      // DOKUMHAK, <cwd>/RAPORTTI
extern std::string EInvoiceDir;      // FINVOICEHAK, <cwd>/RAPORTTI
extern std::string PaytrailDir;      // PAYTRAILHAK, "./"

// TOIMINTAEHTO
extern bool AutoShowPaymentTerms;        // MKEHTO
extern bool AutoShowDeliveryTerms;       // TMEHTO
extern bool AutoShowDeliveryMethods;     // TPEHTO
extern bool AutoAskHandler;              // KSEHTO
extern bool AutoAskSeller;               // MYEHTO
extern bool AutoAskSalesBackorder;       // JKEHTO
extern bool AutoAskPurchaseBackorder;    // JOEHTO
extern bool AutoShowGroupWindow;         // RIEHTO
extern bool CheckStockBalance;           // VSEHTO
extern bool HideDiscount;                // ALEHTO
extern bool EnterAsTab;                  // TABEHTO, true
extern bool AutoNotifyContractPrice;     // ASEHTO
extern bool AutoAskProductSortName;      // AKEHTO
extern int16_t ProductRowLookup;         // TUHAKU: 0 group + number, 1 number, 2 name, 3 barcode
extern bool SalesListsByCustomerNumber;  // MLHAEHTO
extern bool NewOrderToInvoicing;         // TLLAEHTO

// TULOSTIMET: printer names, empty = the report's own printer
extern std::string CashInvoicePrinter;    // KATEISTUL
extern std::string ParcelLabelPrinter;    // KOLLITUL
extern std::string InvoicePrinter;        // LASKUTUL
extern std::string DeliveryNotePrinter;   // LAHETETUL
extern std::string ParcelCardPrinter;     // POSKORTUL
extern std::string WaybillPrinter;        // RAHTITUL
extern std::string ConfirmationPrinter;   // VAHVISTUL
extern std::string WorkOrderPrinter;      // TYOMAARTUL
extern std::string PurchaseOrderPrinter;  // OSTOTUL
extern std::string OfferPrinter;          // TARJOUSTUL
extern std::string ElectronicPrinter;     // SAHKOINENTUL

// RAPORTTI: grid print reports, margins in mm
extern std::string ReportCompanyFont;  // RAPYRFONT, "Arial"
extern int16_t ReportCompanyFontSize;  // RAPYRFONTKOKO, 14
extern std::string ReportTitleFont;    // RAPOTSFONT, "Arial"
extern int16_t ReportTitleFontSize;    // RAPOTSFONTKOKO, 12
extern std::string ReportDataFont;     // RAPDATAFONT, "Arial"
extern int16_t ReportDataFontSize;     // RAPDATAFONTKOKO, 10
extern double ReportLeftMargin;        // RAPVASMARG, 10.0
extern double ReportRightMargin;       // RAPOIKEAMARG, 10.0
extern double ReportTopMargin;         // RAPYLAMARG, 10.0
extern double ReportBottomMargin;      // RAPALAMARG, 10.0
extern int16_t ReportCopies;           // KOPIOLKM, 1

// TARRA: address-label sheet, mm
extern std::string LabelFont;     // TARFONT, "Arial"
extern int16_t LabelFontSize;     // TARFONTKOKO, 10
extern double LabelLeftMargin;    // TARVASMARG, 10.0
extern double LabelRightMargin;   // TAROIKEAMARG, 10.0
extern double LabelTopMargin;     // TARYLAMARG, 10.0
extern double LabelBottomMargin;  // TARALAMARG, 10.0
extern double LabelTopEdge;       // TARYLAREUNA, 5.0
extern double LabelLeftEdge;      // TARVASREUNA, 5.0
extern int16_t LabelsAcross;      // TARVAAKA, 4
extern int16_t LabelsDown;        // TARPYSTY, 8

// LISATEKSTI
extern int16_t ReceiptFontSize;  // KUITTIFONTKOKO, 10

// VIDAZI: handheld order terminal
extern bool OrderTerminalInUse;         // TILAUSPAATE
extern std::string OrderTerminalFile;   // TILAUSPAATETIED, <cwd>/tilauspaate.txt
extern std::string OrderLineMarker;     // TILAUSTUNNISTE, "..."
extern std::string OrderCommentMarker;  // TILAUSKOMMENTTITUNNISTE, "???"
extern std::string PurchaseLineMarker;  // OSTOTUNNISTE, "%%%"
extern bool DeliveryNoteEan;            // LAHETEEAN
extern bool WorkOrderEan;               // TYOMAARAINEAN

// KASSAMYYNTI: till and card terminal
extern bool CardTerminalInUse;     // PKPAATE
extern int16_t CardTerminalPort;   // COMPORT: 0 none, 1..9 COM1..COM9
extern int16_t CardTerminalType;   // LAITETYYPPI: 0 Point
extern std::string CardTerminalDevice;     // COMLAITE: a device path in place of /dev/ttyS<COMPORT-1>
extern int16_t CardTerminalSilenceLimit;   // PKHILJAISUUS: seconds the terminal may stay silent, 180
extern bool ReceiptPrintingOn;     // TULONOFF, true
extern bool LunchVoucherPayment;   // LOUNASSETELIMAKSU
extern int16_t TillProductSearch;  // HAKUTAPATUOTE: 0 product number, 1 barcode
extern bool TillDiscountOn;        // ALEONOFF
extern std::string EmvCardDir;     // EMVCARDDIR

// ---------------------------------------------------------------------------
// Company settings of the database, by settings group.

// Group 2: the four bank accounts, index 0..3 (account 1..4).
constexpr int kBankAccountCount = 4;
struct BankAccountSetting {
    int32_t Kept = 0;                     // SETUPINT 126 + i, read and written back unchanged
    std::string BankName;                 // SETUPASC 8 + i, "Pankki"
    std::string AccountNumber;            // SETUPASC 12 + i, "Tili", separator as 7th character
    std::string Bic;                      // SETUPASC 114 + 2i
    std::string Iban;                     // SETUPASC 115 + 2i, without blanks
    std::string MaterialDir;              // SETUPASC 58 + 3i, "Pankkiaineiston hakemisto"
    std::string ReferencePaymentFile;     // SETUPASC 59 + 3i, "Viitemaksutiedoston nimi"
    std::string PaymentId;                // SETUPASC 60 + 3i, "Maksatustunnus"
    bool MakeInvoicePaymentData = false;  // SETUPINT 130 bit 2^i, "Muod. laskunmaksutied."
};
extern BankAccountSetting BankAccounts[kBankAccountCount];

// Group 4: operating conditions. SETUPINT 46 switches:
extern bool CheckCustomerBalance;         // bit 1
extern bool UseCentRounding;              // bit 2
extern bool AveragePriceOnArrival;        // bit 4
extern bool VatOnDeliveryCosts;           // bit 8
extern bool RemindOfBackups;              // bit 16
extern bool UserRestrictionsOn;           // bit 32, users must sign in
extern int32_t OperatingSwitchesKept;     // bits 64 and 128 as stored
extern bool RecyclingFeeInSalesPrice;     // bit 256
extern bool CountOrderedQuantity;         // bit 512, inverted: on when the bit is clear
extern bool PricePointRounding;           // bit 1024: price rounding by step table (true) or bands
extern bool FactoryPriceAsPurchasePrice;  // bit 2048
extern int16_t BackupIntervalDays;        // 47
extern int32_t LastBackupDate;            // 48, whole days since 1899-12-30
extern int16_t InvoiceDateBasis;          // 49 first: 0 today, 1 delivery date
extern int16_t ReferenceNumberBasis;      // 49 second: 0..6
extern int32_t ReferenceFileLowerLimit;   // 50
extern int32_t ReferenceFileUpperLimit;   // 51
extern int16_t FactoringCompanyNumber;    // 52 first, "Rahoitusyhtiönumero"
extern int16_t RowCollectionMode;         // 52 second: 0..5
extern int16_t SalesAccountMode;          // 53 first: 0 one sales account, 1 several
extern int16_t BarcodeKind;               // 53 second: 0 EAN 8, 1 EAN 13, 2 Code 128
extern int16_t ProductNumberLength;       // 54 first, 24
extern int16_t ProductNameLength;         // 54 second, 24
extern int16_t SalesPriceDecimals;        // 55 first, 2
extern int16_t PurchasePriceDecimals;     // 55 second, 2
extern int16_t DeliveryNoteDateBasis;     // 133 first: 0 delivery note date, 1 delivery date
extern std::string CollectedRowDateText;  // SETUPASC 56, "Toim.päivä teksti"

// Group 10: the till's receipt.
constexpr int kReceiptTextLineCount = 6;
extern std::string ReceiptTextLines[kReceiptTextLineCount];  // SETUPASC 123..128
extern int16_t CashQuantityDecimals;                         // SETUPINT 132

// Group 7: constants.
extern double CompanyVatPercent;  // SETUPINT 35 / 100: a new document's VAT percent

// Group 6: the six document fonts of the printing group.
extern std::string DocCompanyFont;       // SETUPASC 18, "Arial"
extern std::string DocTitleFont;         // SETUPASC 19, "Arial"
extern std::string DocNormalFont;        // SETUPASC 20, "Arial"
extern std::string DocReducedFont;       // SETUPASC 21, "Arial"
extern std::string DocProductRowFont;    // SETUPASC 22, "Arial"
extern std::string DocCustomerNameFont;  // SETUPASC 23, "Arial"

// Group 8: company data.
extern std::string CompanyInvoicingName;     // "Laskutusnimi", the main window's caption
extern std::string CompanyName;              // "Yritysnimi"
extern std::string CompanyStreetAddress;     // SETUPASC 1, "Lähiosoite"
extern std::string CompanyPostalAddress;     // SETUPASC 2, "Postiosoite"
extern std::string CompanyPhone;             // SETUPASC 3, "Puhelin"
extern std::string CompanyTelefax;           // SETUPASC 4, "Telefax"
extern std::string CompanyBusinessId;        // SETUPASC 5, "Ly-tunnus"
extern std::string CompanyVatNumber;         // SETUPASC 6, "VAT-numero"
extern std::string CompanyDomicile;          // SETUPASC 7, "Kotipaikka"
extern std::string CompanyOrgUnit;           // SETUPASC 122, "Organisaatioyks."
extern std::string CompanyHomePage;          // SETUPASC 16, "Kotisivu"
extern std::string CompanyEmail;             // SETUPASC 17, "Sähköposti"
extern std::string FactoringContractNumber;  // SETUPASC 129, "Sopimusnumero"
extern std::string FinanceCompanyId;         // SETUPASC 130, "Rah.yhtiötunnus"
extern std::string FinanceApplicationId;     // SETUPASC 131, "Rah.sovellustunnus"
extern std::string FinanceContractId;        // SETUPASC 132, "Rah.sopimustunnus"
extern std::string EInvoiceAddress;          // SETUPASC 138, "Verkkolaskutunnus"
extern std::string EInvoiceOperator;         // SETUPASC 139, "Verkkolaskuoper."
extern int16_t FactoringBankAccount;         // SETUPINT 143: 0 none, 1..4 bank account 1..4

// ---------------------------------------------------------------------------

// The fixed markka-to-euro rate: markka per euro.
extern const double MarkkaPerEuro;  // 5.94573

// Gives every setting its start value. Directory defaults derive from the current
// directory at the time of the call; the program calls it once, at load.
void InitSettingsDefaults();

// Releases the texts of every setting, in the reverse order of their initialisation.
void FreeSettingsStrings();
