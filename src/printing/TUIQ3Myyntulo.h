// The sales-document form: the one report ("Tuloste") on which every sales
// document of a sales order is laid out -- delivery note, invoice layouts, cash
// invoice, order confirmation and work order. It offers the components (three
// bands with every item designed switched off), the row data set, the run-time
// state and the print events; the document entries and the layout routines
// switch on, fill and move the items.
//
// Split by concern: TUIQ3Myyntulo.cpp (components, state, events), _Forms (print
// form choice and field rows), _Captions (captions, row font, logo, cash-discount
// text, bank barcode image), _Rows (row columns and the row calculation),
// _Header (company and party blocks), _Totals, _Footer, _Slip, _Invoice, and
// _Orders (delivery note, order confirmation, work order).
//
// Order of use (the dispatcher's part): construct; OpenRows with the saved order;
// an entry builds the document (BeginDocument, then the layout routines);
// Tuloste.Prepare(); PageCount := the pages; the same entry again; print or export
// through Tuloste. Every length is in millimetres.
//
// Errors: a row list that does not match the row query raises
// report::EReportError with kRowsMismatchText before any output; data-set errors
// of the row query surface from the constructor or OpenRows. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "paradox/TDB1AMyynkeyt.h"
#include "platform/barcode/TStBarCode.h"
#include "platform/report/NamedItems.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/TForm.h"
#include "printing/MyyntuloLayout.h"
#include "printing/PrintFormFields.h"

class BC1Myyntila;
class BC1Myynrivi;
class DO3Asiakas;
class DO3Henkkunta;
class DO3Lomkentta;
class TDV1Myyntulo;

// The order's rows do not match the rows its document would print.
inline constexpr const char* kRowsMismatchText =
    "Tilauksen rivit eivät vastaa tallennettuja rivejä.\nTulostus keskeytettiin.";

// The company logo ("Logo.bmp" of the current directory) into the image, placed
// by header field 20; with a logo size set, the company name (field 1) moves
// right of it. No file, or no picture in it, leaves the image empty.
void PlaceDocumentLogo(report::TQRImage& logo, PrintFormFields& fields);
// First names and surname of a person record; empty without one.
std::string MyyntuloPersonName(const DO3Henkkunta* person);

class TUIQ3Myyntulo : public ui::TForm {
  public:
    // DocumentKind values.
    static constexpr int kDeliveryNote = 1;
    static constexpr int kInvoice = 2;  // every invoice layout and the cash invoice
    static constexpr int kConfirmation = 3;
    static constexpr int kWorkOrder = 4;
    // Row columns: ColumnOn index of field 200 + i.
    static constexpr int kColumnCount = 15;
    static constexpr int kTextSlots = 15;

    explicit TUIQ3Myyntulo(ui::TForm* owner = nullptr);
    ~TUIQ3Myyntulo() override;

    // Message 32882 runs CalcRow; every other message goes to the inherited handler.
    void Dispatch(ui::TMessage& message) override;

    // Takes the saved order (not owned) and opens the rows of its list; raises
    // EReportError when the order holds fewer rows than the stored list.
    void OpenRows(BC1Myyntila* order);
    void SetOptionalBands(bool eInvoiceCopy);
    // The current record's calculated fields and row items (through message 32882).
    void CalcRow();

    // What every entry does first: the kind, the captions, the row font, the column
    // captions and defaults, then the party's print form -- the layout steps only
    // while the form has not been resolved.
    void BeginDocument(int documentKind, int captionSet, bool cashInvoice);

    // Captions, fonts, logo, bank barcode (TUIQ3Myyntulo_Captions.cpp).
    void SetDocumentCaptions(int captionSet);
    void ApplyRowFont(const report::TFont& font);
    void SetRowColumnCaptions();
    void SetColumnDefaults();
    void LoadLogo();
    void BuildCashDiscountText();
    void MakeBankBarcodeImage(double linesAboveBottom);

    // Print form (TUIQ3Myyntulo_Forms.cpp).
    void ResolveDocumentForm(bool cashInvoice);
    void LoadFormFields(int16_t printType, int16_t formNumber, int32_t formId);
    void ApplyFormFields(const DO3Lomkentta& row);

    // Header blocks (TUIQ3Myyntulo_Header.cpp).
    void LayoutHeaderCompany(bool prePrinted, double x0);
    void LayoutLeftParty(bool billToLeft, double x0, double first);
    void LayoutRightParty(bool billToLeft, double x0, double first);

    // Rows (TUIQ3Myyntulo_Rows.cpp). LayoutRowColumns returns the character width.
    double LayoutRowColumns(int line, double& x, double headingTop);
    void LayoutPriceColumns(int line, double charWidth, double& x, double headingTop);
    void SetUnitPrice(BC1Myynrivi& row);
    void SetDeliveryNotePrice(BC1Myynrivi& row);
    std::string VatCodeText(int16_t code);
    // True when the document's rows carry a product barcode (delivery note or
    // order confirmation with their barcode setting).
    bool RowsCarryBarcode() const;

    // Totals and page footers (TUIQ3Myyntulo_Totals.cpp). LayoutTotals advances the
    // footer line counter; the page footers only switch the laid-out items per page.
    void LayoutTotals(int& line, double x0);
    std::string VatBreakdownText() const;
    std::string NetBreakdownText() const;
    void InvoicePageFooter(bool last);
    void DeliveryNotePageFooter(bool last);
    void PageTotal(bool last);
    // Tilausyht plus the reminder fee of a reminder.
    double DueAmount() const;

    // Footer texts and company block (TUIQ3Myyntulo_Footer.cpp). The line counter
    // is advanced; LayoutFooterCompany and LayoutBankBlock return the bank lines.
    void LayoutReminderTexts(int& line, double x);
    void LayoutDocumentTexts(bool on, int style, int& line, double x);
    int LayoutFooterCompany(bool prePrinted, bool bankInfo, int layout, int line, double x);
    int LayoutBankBlock(int line);
    double PlaceBanksCaption(int line, double x);
    double PlaceIbanCaption(int line, double x);
    double PlaceBicCaption(int line, double x);
    double PlaceBankName(int group, int line, double x);
    double PlaceAccountNumber(int group, int line, double x);
    // Bank group 1..4 at top y; each returns its width + 2 mm.
    double PlaceIban(int group, const report::TFont& font, double x, double y);
    double PlaceBic(int group, const report::TFont& font, double x, double y);

    // The bank transfer slip (TUIQ3Myyntulo_Slip.cpp): lays out the slip from footer
    // line L (x the right column, xL the left) and sets the footer band's height.
    void FillBankSlip(int line, double x, double xL);
    // The bank reference without leading zeros in groups of five from the right.
    std::string ReferenceGrouped() const;
    // The giro's boxes and captions around the slip laid out from line L on plain
    // paper, and the bank barcode under it (TUIQ3Myyntulo_Giro.cpp); they print on
    // the last page with the slip.
    void LayoutGiroForm(int line, double x, double xL);
    static constexpr int kGiroLineCount = 12;
    static constexpr int kGiroCaptionCount = 22;
    // The caption column of the giro form: the slip's values start right of it.
    static constexpr double kGiroCaptionColumn = 20.0;

    // Invoice entries (TUIQ3Myyntulo_Invoice.cpp). PrintInvoice picks the layout of
    // the invoice setting; a value outside 0-2 prints layout 0 and says so once.
    void PrintInvoice();
    void PrintCashInvoice();
    void PrintInvoiceLayout0(bool cash);
    void PrintInvoiceLayout1();
    void PrintInvoiceLayout2();
    static int InvoiceLayoutSetting();

    // The other documents of an order (TUIQ3Myyntulo_Orders.cpp), each called
    // twice per output run like the invoice entries.
    void PrintDeliveryNote();
    void PrintOrderConfirmation();
    void PrintWorkOrder();
    // The Code 39 picture of the order number right of the date (delivery note
    // and work order), moved with the document number's form field.
    void MakeOrderBarcodeImage();

    // Places an item at its computed place by its header or footer form field:
    // switched on exactly when the entry is visible, moved by its offsets.
    void PlaceItem(const std::string& name, int field, double left, double top);

    // Print events of Tuloste.
    void TulosteBeforePrint(report::TQuickRep& sender);
    void TulosteAfterPrint(report::TQuickRep& sender);
    void TulosteStartPage(report::TQuickRep& sender);

    // Items by name, in any band; an unknown name raises EReportError.
    report::TQRPrintable& Item(const std::string& name) const;
    report::TQRLabel& Label(const std::string& name) const;
    report::TQRDBText& DBText(const std::string& name) const;
    report::TQRImage& Image(const std::string& name) const;
    // The document font of the settings and the amount due's place (MyyntuloLayout.h).
    static report::TFont SettingsFont(int index) { return MyyntuloSettingsFont(index); }
    static double AmountDueGap(double amountWidth) { return MyyntuloAmountDueGap(amountWidth); }
    // Text slots 1..15.
    std::string& Text(int slot);
    FormFieldEntry& HeaderField(int number);
    FormFieldEntry& FooterField(int number);

    report::TQuickRep Tuloste;
    report::TQRBand* BandHeader = nullptr;
    report::TQRBand* BandData = nullptr;
    report::TQRBand* BandFooter = nullptr;
    // Barcode generators; they do not print, they draw into the image items.
    barcode::TStBarCode BarCode13, BarCode39, BarCode128C;

    // Run-time state.
    std::unique_ptr<TDV1Myyntulo> Rows;
    int DocumentKind = 0;
    double LineHeight = 25.4 / 6;
    bool Printed = false;
    bool ColumnsAligned = false;
    int PageCount = 0;
    double AmountColumnX = 0;
    double CharWidthFactor = 1.0;
    int SlipAccounts = 0;
    bool Reminder = false;
    int ReminderText = 0;
    bool StoredTotals = true;
    report::TFont CompanyFont, HeadingFont, NormalFont, SmallFont, RowFont, PartyFont;
    MyynkeytRec PhaseRow{};
    DO3Asiakas* BillTo = nullptr;
    DO3Asiakas* DeliveryTo = nullptr;
    std::array<int, kColumnCount> ColumnOn{};
    BC1Myyntila* Order = nullptr;
    bool RtfExport = false;
    int PageCounter = 0;
    double BarcodeLines = 2.5;
    // HeaderFields (1-90), FooterFields (401-515) and FormResolved.
    PrintFormFields Fields;
    double RowBlockLeft = 0;

  protected:
    // The page footers of the document kinds, prepared at every page start for the
    // page's place (last: the page is the last one); the totals layouts fill them.
    virtual void PrepareDeliveryNotePageFooter(bool last) { DeliveryNotePageFooter(last); }
    virtual void PrepareInvoicePageFooter(bool last) { InvoicePageFooter(last); }

  private:
    void BuildComponents();
    void BuildHeaderBand();
    void BuildDataBand();
    void BuildFooterBand();
    template <class Item>
    Item& Add(report::TQRBand& band, const std::string& name, double left = 0, double top = 0);
    void CreateFonts();
    // Raises kRowsMismatchText when the order's list is shorter than the query.
    void CheckRowCount() const;
    void DrawRowBarcode(const BC1Myynrivi& row);
    void PlaceRowItem(const std::string& data, const std::string& heading, const std::string& field,
                      int line);
    void SetCalc(const char* field, double value);
    std::string BreakdownText(bool vat) const;
    void OpenInvoice(int captionSet, bool cash);
    void FTKeMaksuOn();
    void LayoutInvoiceHeader(bool bold);
    void LayoutInvoiceRows(bool cash);
    void LayoutAmountDueLine(int line);
    void LayoutReferenceLine(int line, bool bold, double gap);
    void PlaceSlipItem(const std::string& name, int field, const std::string& text, double left, double top,
                       const report::TFont& font);
    void PlaceSlipValue(const std::string& name, int field, const std::string& text, double top);
    double PlaceFooterText(const std::string& name, int field, const std::string& text, double left,
                           int line);
    void PlaceTotal(const std::string& name, int field, double left, double top);
    void PlaceTotalAmount(const std::string& name, int field, const std::string& text,
                          const std::string& currencyItem, double top);
    void SetCalc(const char* field, const std::string& value);

    // Order documents (TUIQ3Myyntulo_Orders.cpp).
    struct OrderPair {
        const char* caption = nullptr;
        const char* value = nullptr;
        int captionField = 0, valueField = 0;
        std::string text;
    };
    using OrderRowPairs = std::vector<std::pair<OrderPair, OrderPair>>;
    void ApplyPageSetting(int kind);
    void PlaceOrderText(const char* name, int field, double left, double row, const std::string& text);
    void LayoutOrderTitle(bool copyAfterLongTitle);
    void LayoutOrderRows(const OrderRowPairs& rows, int firstRow);
    void PlaceRowBarcodeImage(double cw);
    void PlaceRowComment(int line);
    void PlaceHeadingRule(double headingTop);
    void PlaceExtraColumn(const char* heading, int column, double chars, bool right,
                          std::initializer_list<const char*> data, double cw, double& x, double y,
                          int dataLine);
    void LayoutDeliveryNoteRows(bool barcode, double y);
    void LayoutDeliveryNoteFooter();
    void LayoutConfirmationRows(bool barcode, double y);
    void LayoutConfirmationFooter(bool prePrinted);

    std::array<std::string, kTextSlots> texts_;
    report::NamedItems items_;
    // VAT-code print texts, read once per output run.
    std::map<int16_t, std::string> vatTexts_;
    // Footer items laid out by the totals and by the bank slip, with their footer
    // form field (0: none); they print on the last page only.
    std::vector<std::pair<std::string, int>> totalsShown_;
    std::vector<std::pair<std::string, int>> slipShown_;
    bool layoutFallbackShown_ = false;
};
