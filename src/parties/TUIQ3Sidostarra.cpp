/*
 * Lays out one label as the detail band of a report and lets the report repeat it over the sheet.
 * Labels across become page columns, and labels down set the height of the band. All items are
 * first created disabled; those with a line in the layout then get their data field and position.
 * Refusal is a separate static check which the constructor does not call, so it belongs before
 * construction.
 */
#include "parties/TUIQ3Sidostarra.h"

#include "common/Ckvl4struc.h"
#include "platform/report/QRItems.h"

namespace {

// In millimetres, like the sheet settings it is reckoned with; it has to agree with the A4
// portrait page set in the constructor.
constexpr double kSidostarraPageLength = 297.0;
// Between the labels of a column, so that rounding never pushes the last row over.
constexpr double kSidostarraRowGap = 0.1;

struct SidostarraItem {
    const char* name;
    const char* field;
};
// Indexed by item number, so the order must be that of DT3SidostarraJarj. A pair in the wrong
// place would print one field on the line chosen for another.
constexpr SidostarraItem kSidostarraItems[DT3SidostarraJarj::ItemCount] = {{"DtaTitteli", "TITTELI"},
                                                                           {"DtaHenknimi", "HENKNIMI"},
                                                                           {"DtaNimi", "NIMI"},
                                                                           {"DtaNimi2", "NIMI2"},
                                                                           {"DtaNimi3", "NIMI3"},
                                                                           {"DtaLahiosoite", "TLAHIOSOITE"},
                                                                           {"DtaPostiosoite", "TPOSTIOSOITE"},
                                                                           {"DtaMaa", "TMAA"}};

}  // namespace

// Copies the settings as they are at the call; a later change to them does not reach a sheet
// already made.
SidostarraSheet SidostarraSheet::FromSettings() {
    SidostarraSheet sheet;
    sheet.Font = LabelFont;
    sheet.FontSize = LabelFontSize;
    sheet.LeftMargin = LabelLeftMargin;
    sheet.RightMargin = LabelRightMargin;
    sheet.TopMargin = LabelTopMargin;
    sheet.BottomMargin = LabelBottomMargin;
    sheet.TopEdge = LabelTopEdge;
    sheet.LeftEdge = LabelLeftEdge;
    sheet.Across = LabelsAcross;
    sheet.Down = LabelsDown;
    return sheet;
}

std::string TUIQ3Sidostarra::Refusal(const DT3SidostarraJarj& layout, const SidostarraSheet& sheet) {
    // An empty layout is reported first, so when both things are wrong only this text is returned.
    if (layout.KeyCount() == 0) return kSidostarraNothingToPrintText;
    if (sheet.Across <= 0 || sheet.Down <= 0) return kSidostarraNoSheetText;
    return {};
}

TUIQ3Sidostarra::TUIQ3Sidostarra(ui::TForm* owner, const DT3SidostarraJarj& layout, vcl::TDataSet* dataSet,
                                 const SidostarraSheet& sheet)
    : ui::TForm(owner), Raportti("Raportti") {
    Raportti.PrintIfEmpty = true;
    Raportti.SetTitle("Postitustarrat");
    Raportti.SetDataSet(dataSet);
    report::TQRPage& page = Raportti.Page();
    page.PaperSize = report::TQRPaperSize::A4;
    page.Orientation = report::TPrinterOrientation::poPortrait;
    // With one column per label across, a single detail band is exactly one label.
    page.Columns = sheet.Across;
    page.ColumnSpace = 0;
    page.TopMargin = sheet.TopMargin;
    page.BottomMargin = sheet.BottomMargin;
    page.RightMargin = sheet.RightMargin;
    page.LeftMargin = sheet.LeftMargin;
    Raportti.Font() = report::TFont{sheet.Font, double(sheet.FontSize)};
    QRBand1 = &Raportti.AddBand(report::TQRBandType::rbDetail, "QRBand1");
    for (int item = 0; item < DT3SidostarraJarj::ItemCount; ++item) {
        auto& text = QRBand1->Add<report::TQRDBText>(kSidostarraItems[item].name);
        text.SetAutoSize(true);
        text.SetWordWrap(true);
        text.SetEnabled(false);
        Items[item] = &text;
    }
    // Refused sheets are never made; guard the divisions all the same.
    const int down = sheet.Down > 0 ? sheet.Down : 1;
    const int count = layout.KeyCount() > 0 ? layout.KeyCount() : 1;
    // With the default margins of 10 and 8 labels down: (297 - 10 - 10 - 0.8) / 8 = 34.525 mm for
    // each label.
    LabelHeight =
        (kSidostarraPageLength - sheet.TopMargin - sheet.BottomMargin - down * kSidostarraRowGap) / down;
    QRBand1->SetHeight(LabelHeight);
    // The top edge is taken off twice, above and below the text, and the rest is shared evenly.
    // With a label of 34.525, an edge of 5 and a KeyCount of 4, a line is 24.525 / 4 = 6.13 mm.
    LineHeight = (LabelHeight - sheet.TopEdge * 2.0) / count;
    for (int item = 0; item < DT3SidostarraJarj::ItemCount; ++item) {
        const int32_t line = layout.Line(item);
        if (line == 0) continue;
        report::TQRDBText& text = *Items[item];
        text.SetDataField(kSidostarraItems[item].field);
        text.SetEnabled(true);
        text.SetLeft(sheet.LeftEdge);
        // The left edge is taken off the width too, or the text would reach past the right side of
        // the band.
        text.SetWidth(QRBand1->Width() - sheet.LeftEdge);
        text.SetTop((line - 1) * LineHeight + sheet.TopEdge);
    }
}
