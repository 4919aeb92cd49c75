// The order and offer document: the report form ("Tuloste") on which an offer
// is printed. It carries the three bands with every printable item (all
// designed switched off), the six document fonts, the print-form entries and
// text slots, the row query and the per-row calculation, the totals switching
// per page, the page caption and the copy mark. The derived document supplies
// the record, the captions and the row price, and its builder places the items
// through the operations here and the layout blocks.
//
// Split by concern: TUIQ3Tilaustulo.cpp (components, state, fonts, logo, print
// form, events), _Rows (row calculation and row columns), _Blocks (company,
// party, memo, footer company and bank blocks).
//
// Errors: a row list that does not match the row query raises
// report::EReportError with kTilaustuloRowsMismatchText before any output;
// engine errors of the row query pass. Every length is in millimetres, every
// line a multiple of LineHeight. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/report/NamedItems.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/TForm.h"
#include "printing/PrintFormFields.h"

class DO3Lomkentta;
class DO3Sidos;
class DO3Tilaus;
class DO3Tilausrivi;
class TDQ3Tilaustulo;

// The document's rows do not match the rows stored for it.
inline constexpr const char* kTilaustuloRowsMismatchText =
    "Tarjouksen rivit eivät vastaa tallennettuja rivejä.\nTulostus keskeytettiin.";

class TUIQ3Tilaustulo : public ui::TForm {
  public:
    // ColumnOn: field 200 + index (RDK, columns 1-11, fixed columns 1-3).
    static constexpr int kColumnCount = 15;
    static constexpr int kTextSlots = 12;

    explicit TUIQ3Tilaustulo(ui::TForm* owner = nullptr);
    ~TUIQ3Tilaustulo() override;

    // Message 32882 runs CalcRow; every other message goes to the inherited dispatch.
    void Dispatch(ui::TMessage& message) override;

    // The order or offer being printed (not owned).
    virtual DO3Tilaus* Document() const = 0;
    // Text slot defaults and the IBAN and BIC captions.
    virtual void SetCaptions();
    // Fills HINTA of the current record.
    virtual void SetRowPrice(DO3Tilausrivi& row) = 0;
    // Run at every page start: the totals of the last page, the continuation mark before it.
    virtual void ShowTotals(bool lastPage);
    // Stores one print-form row and performs its effect.
    virtual void ApplyFormFields(const DO3Lomkentta& row);

    void SetColumnDefaults();
    void ApplyRowFont(const report::TFont& font);
    void SetColumnCaptions();
    // Once per document object: the party's binding of the print type, else the
    // default form number of that type.
    void ResolveDocumentForm(int32_t partyId, int16_t printType, int16_t defaultFormNumber);
    void LoadFormFields(int16_t printType, int16_t formNumber, int32_t formId);
    void LoadLogo();
    // The copy mark for the following prints.
    void MarkCopy();
    // The current record's calculated fields and row items (through message 32882).
    void CalcRow();
    // Raises kTilaustuloRowsMismatchText unless the document's rows are those of the query.
    void CheckRows() const;

    // Layout blocks (TUIQ3Tilaustulo_Blocks.cpp). x in mm, lines in LineHeight units.
    void LayoutCompanyHeader(bool preprinted, int16_t showCountry, double x);
    // Each returns the relative line of its block's last line.
    double LayoutLeftParty(const DO3Sidos& party, int16_t showCountry, int phoneMode, double x, double line);
    double LayoutRightParty(const DO3Sidos& party, int16_t showCountry, int phoneMode, double x, double line);
    // Columns 1-5; gives back the character width unit and the running x.
    void LayoutRowColumns(int dataTop, double& charWidth, double& x, double headingTop);
    // One memo line per piece between line breaks; returns the lines added.
    static int SetMemoLines(report::TQRMemo& memo, const std::string& text);
    // Returns the bank lines.
    int LayoutFooterCompany(bool preprinted, bool bankData, int16_t showCountry, double line, double x);
    int LayoutBankBlock(bool ibanOnly, double line);

    // Print events of Tuloste.
    void TulosteBeforePrint(report::TQuickRep& sender);
    void TulosteAfterPrint(report::TQuickRep& sender);
    void TulosteStartPage(report::TQuickRep& sender);

    // Items by name, in any band; an unknown name raises EReportError.
    report::TQRPrintable& Item(const std::string& name) const;
    report::TQRLabel& Label(const std::string& name) const;
    report::TQRDBText& DBText(const std::string& name) const;
    report::TQRMemo& Memo(const std::string& name) const;
    report::TQRImage& Image(const std::string& name) const;
    // Text slots 1..12.
    std::string& Text(int slot);
    // The entry of a header (1-90) or footer (401-515) field.
    FormFieldEntry Field(int number) const { return Fields.Get(number); }
    bool FieldVisible(int number) const { return Fields.Get(number).Visible != 0; }
    // Places an item at its computed place: switched on exactly when its entry is
    // visible, moved by the entry's offsets.
    void PlaceItem(const std::string& name, int field, double left, double top);
    // The same at a line of the item's band.
    void PlaceAtLine(const std::string& name, int field, double left, double line) {
        PlaceItem(name, field, left, line * LineHeight);
    }
    // A label's caption and font.
    report::TQRLabel& SetLabel(const std::string& name, const std::string& caption,
                               const report::TFont& font);

    report::TQuickRep Tuloste;
    report::TQRBand* BandHeader = nullptr;
    report::TQRBand* BandData = nullptr;
    report::TQRBand* BandFooter = nullptr;

    std::unique_ptr<TDQ3Tilaustulo> Rows;
    double LineHeight = 25.4 / 6;
    bool Printed = false;
    bool ColumnsAligned = false;
    int PageCount = 0;
    double CharWidthFactor = 1.0;
    report::TFont CompanyFont, HeadingFont, NormalFont, SmallFont, RowFont, PartyFont;
    std::array<int, kColumnCount> ColumnOn{};
    bool RtfExport = false;
    int PageCounter = 0;
    // HeaderFields (1-90), FooterFields (401-515) and FormResolved.
    PrintFormFields Fields;
    double AmountColumnX = 0;

  protected:
    template <class T>
    T& Add(report::TQRBand& band, const std::string& name, double left = 0, double top = 0);
    report::TQRShape& AddRule(report::TQRBand& band, const std::string& name, double top);
    // Values of the record being calculated; outside a calculation nothing is set.
    void SetCalc(const char* field, double value);
    void SetCalc(const char* field, const std::string& value);
    // Stores the row's entry (Visible, offsets) when its number has one.
    void StoreField(const DO3Lomkentta& row);

  private:
    void BuildComponents();
    void CreateFonts();
    double PlacePartyBlock(bool left, const DO3Sidos& party, int16_t showCountry, int phoneMode, double x,
                           double line);
    double PlaceFooterPair(const char* caption, const char* value, int field, const std::string& captionText,
                           const std::string& valueText, double left, double gap, double line);

    std::array<std::string, kTextSlots> texts_;
    report::NamedItems items_;
};
