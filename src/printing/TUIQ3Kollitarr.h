// Parcel labels of a sales order: one label per parcel with sender, recipient,
// parcel count, cash on delivery, the customer's order number and mark, the
// delivery method when set, and a Code 39 barcode of the order's waybill number,
// "F" and the label's position. Labels print on sheets (columns and rows are
// settings) or on a label printer, one label per page. A customer whose parcel
// label form is number 900 gets the terminal delivery label with a Code 128
// barcode of its order number.
//
// Order of use: the constructor, LoadLabelForm (which lays the label out),
// FillCountry, FillRecipient, FillCashOnDelivery, the parcel-label dialog, then
// FillRows and print or preview Raportti. PrintForOrder runs the whole sequence.
//
// Errors: FillRows raises vcl::Exception with an empty text when the rows cannot
// be staged (nothing is kept). GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "paradox/TDB1AMyynkeyt.h"
#include "platform/barcode/TStBarCode.h"
#include "platform/report/NamedItems.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/TForm.h"

class BC1Myyntila;
class COB1Myyntila;
class DO3Asiakas;
class TDR3Raportti;

inline constexpr int16_t kTerminalLabelForm = 900;
inline constexpr int16_t kParcelLabelPrintType = 7;
inline constexpr const char* kParcelLabelTitle = "Quorv kollitarrat";
inline constexpr const char* kParcelLabelsNotPrintedText = "Kollitarroja ei tulostettu.";
inline constexpr const char* kParcelLabelSizeMissingText =
    "Kollitarran kokoa ei ole asetettu. Aseta tarraleveys ja tarrakorkeus tulostusasetusten sivulla "
    "Kollitarra.";

class TUIQ3Kollitarr : public ui::TForm {
  public:
    explicit TUIQ3Kollitarr(ui::TForm* owner = nullptr);
    ~TUIQ3Kollitarr() override;

    // The print run of the sales-order list: the dialog, then the labels to the
    // parcel-label printer (KOLLITUL) or to the preview. True when they went out.
    static bool PrintForOrder(ui::TForm* owner, BC1Myyntila& order, bool preview);

    void LoadLabelForm(int32_t partyId);
    void FillCountry(const MyynkeytRec& phase);
    void FillRecipient(DO3Asiakas& customer);
    void FillCashOnDelivery(const COB1Myyntila& order);
    void FillRows(int16_t firstPosition, int16_t parcels, int32_t listNumber, int16_t labels);
    void BandTarraBeforePrint(report::TQRBand& sender, bool& printBand);

    report::TQRPrintable& Item(const std::string& name) const;
    report::TQRLabel& Label(const std::string& name) const;
    report::TQRImage& Image(const std::string& name) const;
    // Labels down, at least 1.
    int LabelsDown() const;
    bool Terminal() const { return LabelForm == kTerminalLabelForm; }

    report::TQuickRep Raportti;
    report::TQRBand* BandTarra = nullptr;
    // Draws into ImageViivakoodi; it does not print itself.
    barcode::TStBarCode BarCode;
    std::unique_ptr<TDR3Raportti> LabelRows;
    int16_t LabelForm = 0;
    int16_t LabelCounter = 1;
    int32_t WaybillNumber = 0;
    bool BarcodeOnLabel = false;
    double EdgeTop = 0;
    double EdgeLeft = 0;
    double LineHeight = 25.4 / 6;

  private:
    void BuildComponents();
    template <class Item>
    Item& Add(const std::string& name, double points, bool bold);
    void LayoutStandard();
    void LayoutTerminal();
    void Place(const std::string& name, double left, double top, double points = 0);
    double Advance(const std::string& name) const;
    // Moves the value to the box's bottom right corner, 0.8 inside.
    void AlignInBox(const std::string& value, const std::string& box);
    void DrawCode(const std::string& code);

    report::NamedItems items_;
    // What a printed label shows; blank positions switch exactly these off.
    std::vector<report::TQRPrintable*> labelItems_;
    bool labelItemsOn_ = true;
};
