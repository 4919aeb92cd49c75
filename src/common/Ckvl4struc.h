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
extern bool CardTerminalInUse;            // PKPAATE
extern int16_t CardTerminalPort;          // COMPORT: 0 none, 1..9 COM1..COM9
extern int16_t CardTerminalType;          // LAITETYYPPI: 0 Point
extern std::string CardTerminalDevice;    // COMLAITE: a device path in place of /dev/ttyS<COMPORT-1>
extern int16_t CardTerminalSilenceLimit;  // PKHILJAISUUS: seconds the terminal may stay silent, 180
extern bool ReceiptPrintingOn;            // TULONOFF, true
extern bool LunchVoucherPayment;          // LOUNASSETELIMAKSU
extern int16_t TillProductSearch;         // HAKUTAPATUOTE: 0 product number, 1 barcode
extern bool TillDiscountOn;               // ALEONOFF
extern std::string EmvCardDir;            // EMVCARDDIR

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

// Group 7: constants. Percentages kept in hundredths and read back through 16 bits.
extern double CompanyVatPercent;          // SETUPINT 35 / 100: a new document's VAT percent
extern double PenaltyInterestPercent;     // 36, "Viivästyskorko %"
extern double TransportInsurancePercent;  // 37, "Kuljetusvakuutus %"
extern double MarginLimitPercent;         // 38, "Kateraja %"
extern double SmallInvoiceLimit;          // 39, markka, "Pienlaskutusraja"
extern double SmallInvoiceSurcharge;      // 40, markka, "Pienlaskutuslisä"
extern double ReminderFee;                // 41, markka, "Huomautusmaksu"
extern int16_t ReminderPeriodDays;        // 42, "Huomautusaika pv"
extern int16_t DaysInAdvance;             // 43, "Ennakkopäiviä"
extern int16_t AllowedPaymentDelayDays;   // 44, "Sall. maksuviive pv"
extern int16_t ReservationNoticeDays;     // 45, "Varauksiin huom. pv"

// Group 1: fields an edit form must not leave empty. SETUPINT 118, sales order:
extern bool MandatorySalesSeller;          // bit 1, "Myyjä"
extern bool MandatorySalesOrderMark;       // bit 2, "Tilausnumero tai tilausmerkki"
extern bool MandatorySalesDeliveryMethod;  // bit 4, "Toimitustapa"
extern bool MandatorySalesDeliveryTerms;   // bit 8, "Toimitusehto"
extern bool MandatorySalesDeliveryCosts;   // bit 16, "Toimituskulut"
// SETUPINT 119, product card:
extern bool MandatoryProductName;        // bit 1, "Tuotenimi"
extern bool MandatoryProductUnit;        // bit 2, "Yksikkö"
extern bool MandatoryProductAlarmLimit;  // bit 4, "Hälytysraja"
extern bool MandatoryProductPrice1;      // bit 8, "Hinta 1"
extern bool MandatoryProductShelf;       // bit 16, "Hyllypaikka"
extern bool MandatoryProductWeight;      // bit 32, "Paino"
extern bool MandatoryProductVolume;      // bit 64, "Tilavuus"
// SETUPINT 120, customer card:
extern bool MandatoryCustomerName;          // bit 1, "Asiakasnimi"
extern bool MandatoryCustomerStreet;        // bit 2, "Laskutus lähiosoite"
extern bool MandatoryCustomerPostal;        // bit 4, "Laskutus postiosoite"
extern bool MandatoryCustomerPhone;         // bit 8, "Puhelin"
extern bool MandatoryCustomerPaymentTerms;  // bit 16, "Maksuehto"
extern bool MandatoryCustomerCreditLimit;   // bit 32, "Luottoraja"
extern bool MandatoryCustomerBusinessId;    // bit 64, "Asiakkaan Y-tunnnus"
extern bool MandatoryCustomerContact;       // bit 128, "Yhteyshenkilö"
// SETUPINT 121, seller card:
extern bool MandatorySellerSurname;     // bit 1, "Sukunimi"
extern bool MandatorySellerFirstNames;  // bit 2, "Etunimet"
extern bool MandatorySellerPhone;       // bit 4, "Puhelin"
extern bool MandatorySellerCommission;  // bit 8, "Provisioprosentti"

// Group 5: voucher series of the bookkeeping, 0..99.
extern int16_t VoucherSeriesSalesInvoices;     // SETUPINT 115 first, "Myyntilaskut"
extern int16_t VoucherSeriesSalesLedger;       // 115 second, "Myyntireskontra"
extern int16_t VoucherSeriesPurchaseInvoices;  // 116 first, "Ostolaskut"
extern int16_t VoucherSeriesPurchaseLedger;    // 116 second, "Ostoreskontra"
extern int16_t VoucherSeriesCashBook;          // 117, "Kassakirja"
// The ledger accounts of the invoice postings, kept with the voucher series
// (SETUPINT 160..162); a missing key reads as the usual Finnish chart's account.
inline constexpr int32_t kDefaultReceivablesAccount = 1700;  // "Myyntisaamiset"
inline constexpr int32_t kDefaultPayablesAccount = 2870;     // "Ostovelat"
inline constexpr int32_t kDefaultCashAccount = 1910;         // "Kassa"

extern int32_t ReceivablesAccount;  // SETUPINT 160
extern int32_t PayablesAccount;     // SETUPINT 161
extern int32_t CashAccount;         // SETUPINT 162
// The accounts of a sales invoice's charges and of its cash rounding, kept
// beside them (SETUPINT 163..166), with the usual chart's accounts as defaults.
inline constexpr int32_t kDefaultDeliveryCostsAccount = 3450;     // "Toimitusmaksut"
inline constexpr int32_t kDefaultSurchargeAccount = 3460;         // "Laskutuslisät"
inline constexpr int32_t kDefaultFreightInsuranceAccount = 3470;  // "Kuljetusvakuutukset"
inline constexpr int32_t kDefaultCashRoundingAccount = 8590;      // "Senttipyöristys"

extern int32_t DeliveryCostsAccount;     // SETUPINT 163
extern int32_t SurchargeAccount;         // SETUPINT 164
extern int32_t FreightInsuranceAccount;  // SETUPINT 165
extern int32_t CashRoundingAccount;      // SETUPINT 166

// Group 6: the six document fonts of the printing group.
extern std::string DocCompanyFont;       // SETUPASC 18, "Arial"
extern std::string DocTitleFont;         // SETUPASC 19, "Arial"
extern std::string DocNormalFont;        // SETUPASC 20, "Arial"
extern std::string DocReducedFont;       // SETUPASC 21, "Arial"
extern std::string DocProductRowFont;    // SETUPASC 22, "Arial"
extern std::string DocCustomerNameFont;  // SETUPASC 23, "Arial"

// Group 6, further: one block of keys per document kind (PrintLayoutKind order).
enum PrintLayoutKind {
    plCashInvoice,    // "Käteislasku", keys 56..60
    plInvoice,        // "Lasku", 67..71 (unit-price mode in 72)
    plDeliveryNote,   // "Lähete", 73..77
    plParcelCard,     // "Postipakettikortti", 78..82
    plWaybill,        // "Rahtikirja", 83..87
    plConfirmation,   // "Tilausvahvistus", 88..92
    plWorkOrder,      // "Työmääräin", 93..97
    plOffer,          // "Tarjous", 98..102
    plPurchaseOrder,  // "Ostotilaus", 103..107
    kPrintLayoutCount
};
struct PrintLayoutSetting {
    int16_t FormNumber = 0;     // LOMAKENO of the default print form, 0 = as designed
    int16_t Copies = 0;         //
    double LeftMargin = 0;      // mm, one decimal
    double TopMargin = 0;       //
    double TopPartSize = 0;     // mm, -499.9..500.0
    double BottomPartSize = 0;  //
    double BottomMargin = 0;    //
    int16_t UnitPriceMode = 0;  // 0 without VAT, 1 with VAT (delivery note 0..3)
    int32_t Options = 0;        // the switch bits below, kept bits included
};
extern PrintLayoutSetting PrintLayouts[kPrintLayoutCount];
// Switch bits of PrintLayoutSetting::Options.
constexpr int32_t kPrintPreprinted = 1;            // every kind: "... esipainettu"
constexpr int32_t kPrintCashText = 2;              // cash invoice: "Laskuteksti käteislaskuun"
constexpr int32_t kPrintCashIbanBic = 8;           // cash invoice: "IBAN/ BIC tilitiedot käteislaskuun"
constexpr int32_t kPrintInvoiceText = 2;           // invoice: "Laskuteksti laskuun"
constexpr int32_t kPrintInvoiceBarcode = 4;        // invoice: "Pankkiviivakoodi laskuun"
constexpr int32_t kPrintDeliveryText = 2;          // delivery note: "Läheteteksti lähetteeseen"
constexpr int32_t kPrintDeliveryPrices = 4;        // "Hinnat lähetteessä"
constexpr int32_t kPrintDeliveryBarcode = 8;       // "Viivakoodi lähetteessä"
constexpr int32_t kPrintDeliveryBankAccount = 32;  // "Pankkitilitiedot lähetteeseen"
constexpr int32_t kPrintWaybillDeliveryNo = 4;     // "Lähetenro muihin tietohin"
constexpr int32_t kPrintConfirmationClause = 2;    // "Klausuli tilausvahvistukseen"
constexpr int32_t kPrintConfirmationBarcode = 4;   // "Viivakoodi tilausvahvistukseen"
constexpr int32_t kPrintConfirmationBankAccount = 8;
constexpr int32_t kPrintWorkOrderDelivered = 2;  // "Tulostetaan toimitettu tuoteriville"
constexpr int32_t kPrintWorkOrderBankAccount = 4;
constexpr int32_t kPrintOfferClause = 2;  // "Klausuli tarjoukseen"
constexpr int32_t kPrintOfferBankAccount = 4;
constexpr int32_t kPrintPurchaseText = 2;  // "Ostoteksti ostotilaukseen"
constexpr int32_t kPrintPurchaseBankAccount = 4;

extern int16_t InvoiceBaseForm;  // SETUPINT 72 second: 0 white paper, 1 pre-printed, 2 plain transfer form
extern int16_t EInvoiceCopies;   // 134 % 1000: copies of an invoice sent as an e-invoice
extern int16_t PrintingKept135;  // 135 % 1000, written back unchanged
extern int16_t FinvoiceVersion;  // 144 % 1000: 0 Finvoice 1.3, 1 Finvoice 3.0
extern int16_t WaybillSystemNumber;  // 139, 0..999

// Parcel label ("Kollitarra"), mm.
extern double ParcelLabelLeftMargin;    // 61 first
extern double ParcelLabelRightMargin;   // 61 second
extern double ParcelLabelTopMargin;     // 62 first
extern double ParcelLabelBottomMargin;  // 62 second
extern double ParcelLabelTopEdge;       // 63 first, top/bottom edge inside a label
extern double ParcelLabelLeftEdge;      // 63 second
extern int16_t ParcelLabelsAcross;      // 64 first
extern int16_t ParcelLabelsDown;        // 64 second
extern double ParcelLabelWidth;         // 65 first
extern double ParcelLabelHeight;        // 65 second
extern bool ParcelLabelBarcode;         // 66 bit 2
extern bool ParcelLabelDeliveryMethod;  // 66 bit 4
extern int32_t ParcelLabelKept;         // 66 bit 1 as stored

// Document fonts: sizes and style words (bit 1 bold, 2 italic, 4 underline),
// in the order company name, titles, normal, reduced, product rows, customer name.
constexpr int kDocFontCount = 6;
extern int16_t DocFontSizes[kDocFontCount];   // SETUPINT 108..110 pairs; 14, 12, 10, 8, 8, 10
extern int16_t DocFontStyles[kDocFontCount];  // SETUPINT 111..113 pairs
extern int16_t ElectronicFileFormat;          // 136: 0 PDF, 1 RTF
extern int32_t LogoWidth;                     // 137, mm
extern int32_t LogoHeight;                    // 138, mm
extern int16_t ProductBarcodePlace;           // 140: 0 after the product number, 1 after the name
extern int32_t ProductBarcodeWidth;           // 141, mm
extern int32_t ProductBarcodeHeight;          // 142, mm

// Group 3: document texts, one settings line per SETUPASC key.
constexpr int kRemarkTextLines = 5;  // 110 characters a line
constexpr int kClauseTextLines = 3;
constexpr int kInvoiceTextLines = 3;
constexpr int kDeliveryNoteTextLines = 8;
constexpr int kPackageContentLines = 10;  // 25 characters a line
constexpr int kPurchaseTextLines = 3;
constexpr int kFactoringTextLines = 6;
constexpr int kDocumentTextLineLength = 110;
constexpr int kPackageContentLineLength = 25;
constexpr int kCashDayExtraTextLength = 80;
extern std::string RemarkText1[kRemarkTextLines];             // 24..28
extern std::string RemarkText2[kRemarkTextLines];             // 29..33
extern std::string ClauseText[kClauseTextLines];              // 34..36
extern std::string InvoiceText[kInvoiceTextLines];            // 40..42
extern std::string DeliveryNoteText[kDeliveryNoteTextLines];  // 37..39, 133..137
extern std::string PackageContentText[kPackageContentLines];  // 43..52
extern std::string PurchaseText[kPurchaseTextLines];          // 53..55
extern std::string FactoringText[kFactoringTextLines];        // 140..145
extern std::string CashDayExtraText;                          // 57
extern bool CashDayExtraTextOnInvoice;                        // SETUPINT 114 bit 1

// Group 8: company data.
extern std::string CompanyInvoicingName;  // SETUPASC 150, "Laskutusnimi", the main window's caption
extern std::string CompanyName;           // SETUPASC 151, "Yritysnimi"
inline constexpr int32_t kSetupInvoicingNameKey = 150;
inline constexpr int32_t kSetupCompanyNameKey = 151;
inline constexpr int kCompanyNameLength = 35;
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
