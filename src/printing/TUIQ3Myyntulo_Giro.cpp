// The printed form of the bank transfer slip for plain paper (invoice layout 2):
// the boxes and captions of the Finnish giro around the values the slip fills,
// and the bank barcode under it.
#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "printing/TUIQ3Myyntulo.h"

namespace {

// Rows of the form in lines from the slip's first line L, chosen so that the
// values of the slip stand inside their boxes: the accounts on L + 5 to L + 8,
// the receiver on L + 10, the payer on L + 13 to L + 16, the reference on
// L + 19 and the due date and amount on L + 21.
constexpr double kGiroTop = 4.5;         // top of the form, the account box
constexpr double kGiroReceiver = 9.5;    // receiver box
constexpr double kGiroPayer = 12.5;      // payer box
constexpr double kGiroReference = 18.5;  // signature | reference
constexpr double kGiroDue = 20.5;        // from-account | due date and amount
constexpr double kGiroBottom = 22.5;
// The barcode stands under the form, 2.5 lines high.
constexpr double kGiroBarcodeLinesAboveBottom = 3.0;
constexpr double kGiroCaptionSize = 6.0;       // points
constexpr double kGiroCaptionLine = 2.5;       // mm between caption lines
constexpr double kGiroPen = 0.3;               // mm
constexpr double kGiroRightColumnShift = 4.0;  // the slip's right column stands 4 mm right of x
constexpr double kGiroValueIndent = 12.0;      // reference and due date right of the right column
constexpr double kGiroDueWidth = 22.0;         // the due-date box, before the amount box
constexpr double kGiroCaptionGap = 1.0;        // between a caption column's edge and the values

}  // namespace

void TUIQ3Myyntulo::LayoutGiroForm(int L, double x, double xL) {
    const double lh = LineHeight;
    // Pre-printed paper carries the form already; the barcode is still printed.
    const bool prePrinted = (PrintLayouts[plInvoice].Options & kPrintPreprinted) != 0;
    const double xR = x + kGiroRightColumnShift;
    const double right = BandFooter->Width();
    const double euro = xR + kGiroValueIndent + kGiroDueWidth;
    const auto row = [&](double r) { return (L + r) * lh; };
    // Lines: the form's edges, the rows of the left part, the rows of the right
    // part, and the column edges.
    const struct {
        double x1, y1, x2, y2;
    } lines[kGiroLineCount] = {
        {0, row(kGiroTop), right, row(kGiroTop)},
        {0, row(kGiroReceiver), x, row(kGiroReceiver)},
        {0, row(kGiroPayer), x, row(kGiroPayer)},
        {0, row(kGiroReference), right, row(kGiroReference)},
        {0, row(kGiroDue), right, row(kGiroDue)},
        {0, row(kGiroBottom), right, row(kGiroBottom)},
        {0, row(kGiroTop), 0, row(kGiroBottom)},
        {xL - kGiroCaptionGap, row(kGiroTop), xL - kGiroCaptionGap, row(kGiroBottom)},
        {x, row(kGiroTop), x, row(kGiroBottom)},
        {xR + kGiroValueIndent - kGiroCaptionGap, row(kGiroReference),
         xR + kGiroValueIndent - kGiroCaptionGap, row(kGiroBottom)},
        {euro, row(kGiroDue), euro, row(kGiroBottom)},
        {right, row(kGiroTop), right, row(kGiroBottom)},
    };
    for (int i = 0; i < kGiroLineCount && !prePrinted; ++i) {
        const std::string name = "FGiroViiva" + std::to_string(i + 1);
        auto& shape = dynamic_cast<report::TQRShape&>(Item(name));
        const bool vertical = lines[i].x1 == lines[i].x2;
        shape.SetShape(vertical ? report::TShapeType::qrsVertLine : report::TShapeType::qrsHorLine);
        if (vertical)
            shape.SetBounds(lines[i].x1 - kGiroPen / 2, lines[i].y1, kGiroPen, lines[i].y2 - lines[i].y1);
        else
            shape.SetBounds(lines[i].x1, lines[i].y1 - kGiroPen / 2, lines[i].x2 - lines[i].x1, kGiroPen);
        shape.SetEnabled(true);
        slipShown_.emplace_back(name, 0);
    }

    // Captions in Finnish and Swedish, a line of the caption each.
    report::TFont font = SmallFont;
    font.Size = kGiroCaptionSize;
    font.Bold = false;
    const struct {
        double left, top;
        const char* text;
    } captions[kGiroCaptionCount] = {
        {1, row(kGiroTop), "Saajan"},
        {1, row(kGiroTop) + kGiroCaptionLine, "tilinumero"},
        {1, row(kGiroTop) + 2 * kGiroCaptionLine, "Mottagarens"},
        {1, row(kGiroTop) + 3 * kGiroCaptionLine, "kontonummer"},
        {xL, row(kGiroTop), "IBAN"},
        {xR, row(kGiroTop), "BIC"},
        {1, row(kGiroReceiver), "Saaja"},
        {1, row(kGiroReceiver) + kGiroCaptionLine, "Mottagare"},
        {1, row(kGiroPayer), "Maksajan nimi"},
        {1, row(kGiroPayer) + kGiroCaptionLine, "ja osoite"},
        {1, row(kGiroPayer) + 2 * kGiroCaptionLine, "Betalarens"},
        {1, row(kGiroPayer) + 3 * kGiroCaptionLine, "namn och adress"},
        {1, row(kGiroReference), "Allekirjoitus"},
        {1, row(kGiroReference) + kGiroCaptionLine, "Underskrift"},
        {1, row(kGiroDue), "Tililtä nro"},
        {1, row(kGiroDue) + kGiroCaptionLine, "Från konto nr"},
        {x + 1, row(kGiroReference), "Viitenro"},
        {x + 1, row(kGiroReference) + kGiroCaptionLine, "Ref.nr"},
        {x + 1, row(kGiroDue), "Eräpäivä"},
        {x + 1, row(kGiroDue) + kGiroCaptionLine, "Förfallodag"},
        {euro + 1, row(kGiroDue), "Euro"},
        {-1, row(kGiroTop), "TILISIIRTO GIRERING"},  // at the right edge
    };
    for (int i = 0; i < kGiroCaptionCount && !prePrinted; ++i) {
        const std::string name = "FGiroOts" + std::to_string(i + 1);
        report::TQRLabel& label = Label(name);
        label.SetFont(font);
        label.SetCaption(captions[i].text);
        label.SetLeft(captions[i].left >= 0 ? captions[i].left : right - 1 - label.Width());
        label.SetTop(captions[i].top);
        label.SetEnabled(true);
        slipShown_.emplace_back(name, 0);
    }

    // The bank barcode under the form, when the settings ask for it.
    MakeBankBarcodeImage(kGiroBarcodeLinesAboveBottom + PrintLayouts[plInvoice].BottomPartSize / lh);
    const bool domestic = !BillTo || BillTo->MYYNTYYPPI == 0;
    if (!domestic) Image("ImagePankkiviiva").SetEnabled(false);
    if (Image("ImagePankkiviiva").Enabled()) slipShown_.emplace_back("ImagePankkiviiva", 0);
}
