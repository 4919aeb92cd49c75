// The waybill: the Finnish freight letter drawn whole on plain A4 (boxes,
// captions and values), with its number also as a Code 39 barcode, and the two
// print runs that the sales-order list calls.
//
// Order of use: FillCashOnDelivery, FillParties, FillCountry, FillRows,
// NumberWaybill, BuildPage, then print. BuildPage comes last because it measures
// the filled items. Every length is in millimetres on an eight-column grid
// (u = band width / 8) and on lines of one sixth of an inch.
//
// Numbering: a sales list takes the next number of series 15 with its first
// waybill and keeps it in MYYNRAHTI; a waybill without an order takes a new
// number each time and stores none. Waybills go straight to the waybill printer
// (RAHTITUL), one job per copy; there is no preview and no file.
//
// Errors: a run that cannot print (no copies set, no number from the series, a
// number that cannot be stored, a printer failure) says so in Finnish and
// prints nothing. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "paradox/TDB1AMyynkeyt.h"
#include "platform/barcode/TStBarCode.h"
#include "platform/report/NamedItems.h"
#include "platform/report/TQuickRep.h"
#include "platform/ui/TForm.h"

class BC1Myyntila;
class COB1Myyntila;
class DO3Asiakas;
class TDR3Raportti;
class TUIP3Rahtikirja;

inline constexpr int32_t kWaybillSeries = 15;
inline constexpr const char* kWaybillTitle = "Quorv rahtikirja";
inline constexpr const char* kWaybillNoCopiesText =
    "Rahtikirjakappaleiden määrä on 0.\nRahtikirjaa ei tulostettu. Tarkista tulostusasetukset.";
inline constexpr const char* kWaybillNoNumberText =
    "Rahtikirjanumeroa ei saatu numerosarjasta.\nRahtikirjaa ei tulostettu.";
inline constexpr const char* kWaybillNotPrintedText = "Rahtikirjaa ei tulostettu.";
inline constexpr const char* kWaybillNumberNotStoredText =
    "Rahtikirjanumeroa ei voitu tallentaa myyntilistalle.\nRahtikirjaa ei tulostettu.";

// The printed number: empty for 0; the plain number without a system number;
// otherwise the system number, the number in at least eight digits and the
// 7-3-1 check digit over both.
std::string WaybillNumberText(int32_t number, int32_t systemNumber);

class TUIQ3Rahtikirja : public ui::TForm {
  public:
    static constexpr double kLineHeight = 25.4 / 6;

    explicit TUIQ3Rahtikirja(ui::TForm* owner = nullptr);
    ~TUIQ3Rahtikirja() override;

    // The print runs. The order's waybill: the dialog with the order's data, then
    // the numbered waybill; the sales-order list has saved a cash-on-delivery
    // order (and so numbered its invoice) before. A blank waybill: no order, the
    // receiver from the dialog's customer lookup. True when the copies printed.
    static bool PrintForOrder(ui::TForm* owner, BC1Myyntila& order);
    static bool PrintBlank(ui::TForm* owner);

    void FillCashOnDelivery(const COB1Myyntila& order);
    void FillParties(DO3Asiakas& customer);
    void FillCountry(const MyynkeytRec& phase, int cashOnDelivery);
    void FillRows(const TUIP3Rahtikirja& dialog);
    // 0 when the waybill has its number and may print; the number text is set.
    int NumberWaybill(int32_t listNumber);
    void BuildPage();

    // Items by name, in any band; an unknown name raises report::EReportError.
    report::TQRPrintable& Item(const std::string& name) const;
    report::TQRLabel& Label(const std::string& name) const;
    report::TQRMemo& Memo(const std::string& name) const;
    report::TQRImage& Image(const std::string& name) const;

    report::TQuickRep Rahtikirja;
    report::TQRBand* BandHeader = nullptr;
    report::TQRBand* BandData = nullptr;
    report::TQRBand* BandFooter = nullptr;
    // Draws into ImageViivakoodi; it does not print itself.
    barcode::TStBarCode BarCode;
    std::unique_ptr<TDR3Raportti> ParcelRows;
    int32_t WaybillNumber = 0;
    // An EU or foreign invoice: the sender's postal line ends with " FINLAND".
    bool ForeignInvoice = false;

  private:
    void BuildComponents();
    template <class Item>
    Item& Add(report::TQRBand& band, const std::string& name);
    // Prints the copies on the waybill printer; false after a Finnish message.
    bool PrintCopies();
    // Band width, column unit and line advance of an item.
    double Width() const;
    double Unit() const { return Width() / 8; }
    double Advance(const std::string& name) const;
    // Switches the item on at (left, top).
    void Place(const std::string& name, double left, double top);
    void PlaceBox(const std::string& name, double left, double top, double width, double height);
    void PlaceLine(const std::string& name, double edge, double top, double height, bool shifted = true);
    void SetCaptions();
    void SetCompanyLines();
    double LayoutSenderBlock();
    void LayoutReceiverBlock(double yA);
    void LayoutStationsBlock(double yA);
    void LayoutParcelColumns(double yA);
    void LayoutFooterTotals();
    void LayoutFooterInstructions();
    void LayoutFooterSignatures();
    void DrawNumberBarcode();

    report::NamedItems items_;
};
