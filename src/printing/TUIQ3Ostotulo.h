// The printed purchase order: one report ("Tuloste") that lays out one saved
// purchase order of the older-generation purchase tables. Every printable item
// is designed switched off; BuildDocument switches on, fills and places what
// prints, by the supplier's print form (print type 5) where a form applies.
// The row data set drives one detail band per row; the printed row values come
// from the caller's row objects, fetched by position in CalcRow.
//
// Split by concern: TUIQ3Ostotulo.cpp (components, state, events, print form,
// captions), _Rows (row columns, row calculation, the order total, the build),
// _Blocks (header and footer blocks), _Output (the output run of the
// purchase-order caller). Every length is in millimetres.
//
// Order of use: construct; the four setters; OpenRows; RtfExport for an RTF
// file; BuildDocument; Tuloste.Prepare(); PageCount := the pages;
// BuildDocument; print, preview or export; SetOptionalBand before each further
// copy. RunPurchaseOrderOutput does all of it.
//
// Errors: a row list that does not match the stored rows raises
// report::EReportError with kOstotuloRowsMismatchText before any output;
// data-set errors of the row query surface from OpenRows. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/NamedItems.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/TForm.h"
#include "printing/PrintFormFields.h"

class CKVL3Oblist;
class COB1Ostokeyt;
class COB1Ostorivi;
class COV1Ostotila;
class DO3Lomkentta;
class DO3Toimitta;
class TDV1Ostotulo;

// The caller's rows do not match the rows stored for the order.
inline constexpr const char* kOstotuloRowsMismatchText =
    "Ostotilauksen rivit eivät vastaa tallennettuja rivejä.\nTulostus keskeytettiin.";

class TUIQ3Ostotulo : public ui::TForm {
  public:
    // The purchase-order print type (LOMAKE.TULOSTE).
    static constexpr int kPurchaseOrder = 5;
    static constexpr int kColumnCount = 15;
    static constexpr int kTextSlots = 12;

    explicit TUIQ3Ostotulo(ui::TForm* owner = nullptr);
    ~TUIQ3Ostotulo() override;

    // Message 32882 runs CalcRow; every other message goes to the inherited handler.
    void Dispatch(ui::TMessage& message) override;

    // The order's records; each setter only keeps the pointer (not owned).
    void SetPhaseRecord(const COB1Ostokeyt* phase) { PhaseRecord = phase; }
    void SetOrderHeader(const COV1Ostotila* header) { OrderHeader = header; }
    void SetSupplier(const DO3Toimitta* supplier) { Supplier = supplier; }
    void SetDeliveryParty(const DO3Toimitta* party) { DeliveryParty = party; }
    // Opens the stored rows of the list and takes the caller's row objects (not
    // owned), which must be those rows in row-number order; raises
    // EReportError(kOstotuloRowsMismatchText) otherwise, keeping no list.
    void OpenRows(int32_t list, const CKVL3Oblist* rows);

    // Builds the whole page from the stored order; the caption, font, column
    // and form steps run on the first call only.
    void BuildDocument();
    // The copy mark: on when header field 13 is visible.
    void SetOptionalBand();
    // The current record's calculated fields and row items (through message 32882).
    void CalcRow();
    // The order total on the last page, the continuation mark on the others.
    void ShowTotals(bool last);

    // Print form (TUIQ3Ostotulo.cpp).
    void ResolveDocumentForm();
    void LoadFormFields(int16_t printType, int16_t formNumber, int32_t formId);
    void ApplyFormFields(const DO3Lomkentta& row);
    void SetDocumentCaptions();
    void ApplyRowFont(const report::TFont& font);
    void SetRowColumnCaptions();
    void SetColumnDefaults();
    void LoadLogo();

    // Rows (TUIQ3Ostotulo_Rows.cpp). LayoutRowColumns returns the character unit.
    double LayoutRowColumns(int line, double& x, double headingTop);
    void LayoutPriceColumns(int line, double unit, double& x, double headingTop);
    void SetUnitPrice(COB1Ostorivi& row);
    std::string VatCodeText(int16_t code);

    // Header and footer blocks (TUIQ3Ostotulo_Blocks.cpp). The footer routines
    // advance or take the line counter; both company footers return the bank lines.
    void LayoutCompanyHeader(bool prePrinted, double x);
    void LayoutTitleBlock();
    void LayoutSupplierBlock(double x, double first);
    void LayoutDeliveryBlock(double x, double first);
    void LayoutOrderData();
    void LayoutPurchaseText(bool on, int& line, double x);
    int LayoutFooterCompany(bool prePrinted, bool bankData, int line, double x);
    int LayoutBankBlock(int line);
    // A foreign order: the phase record's Laskutyyppi is not 0.
    bool Foreign() const;

    // Places an item by its header or footer form field: on exactly when the
    // entry is visible, moved by its offsets.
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
    // Text slots 1..12.
    std::string& Text(int slot);

    report::TQuickRep Tuloste;
    report::TQRBand* BandHeader = nullptr;
    report::TQRBand* BandData = nullptr;
    report::TQRBand* BandFooter = nullptr;

    // Run-time state.
    std::unique_ptr<TDV1Ostotulo> Rows;
    int DocumentKind = 0;
    double LineHeight = 25.4 / 6;
    bool Printed = false;
    bool ColumnsAligned = false;
    int PageCount = 0;
    double AmountColumnX = 0;
    double CharWidthFactor = 1.0;
    report::TFont CompanyFont, HeadingFont, NormalFont, SmallFont, RowFont, PartyFont;
    const CKVL3Oblist* RowList = nullptr;
    const COV1Ostotila* OrderHeader = nullptr;
    const COB1Ostokeyt* PhaseRecord = nullptr;
    const DO3Toimitta* Supplier = nullptr;
    const DO3Toimitta* DeliveryParty = nullptr;
    std::array<int, kColumnCount> ColumnOn{};
    bool RtfExport = false;
    int PageCounter = 0;
    // HeaderFields (1-90), FooterFields (401-515) and FormResolved.
    PrintFormFields Fields;

  private:
    void BuildHeaderBand();
    void BuildDataBand();
    void BuildFooterBand();
    template <class ItemType>
    ItemType& Add(report::TQRBand& band, const std::string& name);
    // Raises kOstotuloRowsMismatchText unless the open query holds exactly the list's rows.
    void CheckRows(const CKVL3Oblist& rows) const;
    void SetCalc(const char* field, double value);
    void SetCalc(const char* field, const std::string& value);
    void LayoutFooter();
    // The lines of a party block: an item that is not on takes no line.
    struct PartyLine {
        const char* name;
        int field;
        std::string text;
        bool on;
        bool heading;  // the block's caption: its own text, the normal font
    };
    using PartyLines = std::vector<PartyLine>;
    void LayoutPartyLines(const PartyLines& lines, double x, double first);
    // One row column: heading at (x, headingTop), its value item on the detail line.
    void PlaceColumn(const char* heading, const char* data, const char* field, int column, double units,
                     bool right, double unit, double& x, double headingTop, int line);
    // Caption and value of a company block as one item (RTF export).
    void JoinPair(const char* caption, const char* value);
    double PlaceFooterText(const std::string& name, int field, const std::string& text, double left,
                           double line);

    std::array<std::string, kTextSlots> texts_;
    report::NamedItems items_;
    std::map<int16_t, std::string> vatTexts_;
};

enum class OstotuloOutput {
    Printer,     // paper, every copy
    Preview,     // the preview; the remaining copies when the user printed from it
    Electronic,  // the electronic printer, or a PDF or RTF file in the document directory
};

// One output of one saved purchase order, as the purchase-order caller runs it:
// the form on the purchase-order printer (INI OSTOTUL) when named and
// installed, two builds around the page count, then the copies, the preview or
// the electronic output. A file is named "Order_" and the safe characters of
// the order number (the list number when none remain) and written whole into
// the document directory; its path is returned ("" for the other outputs).
// Raises vcl::Exception with a Finnish text on failure; no file is left behind.
std::string RunPurchaseOrderOutput(const COB1Ostokeyt& phase, const COV1Ostotila& header,
                                   const CKVL3Oblist& rows, OstotuloOutput output);
