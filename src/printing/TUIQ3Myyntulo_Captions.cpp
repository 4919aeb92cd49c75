// The fixed Finnish captions and text slots of the sales documents, the row
// font and column captions, the company logo, the cash-discount sentence and
// the bank barcode image.
#include <QFileInfo>
#include <QImage>
#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "common/Dt3ibanbic.h"
#include "data/DO3Asiakas.h"
#include "platform/report/QRBarcode.h"
#include "printing/TUIQ3Myyntulo.h"
#include "sales/BC1Myyntila.h"

namespace {

// Caption sets of SetDocumentCaptions.
constexpr int kMyyntuloCaptionsDeliveryNote = 1;
constexpr int kMyyntuloCaptionsInvoice = 2;  // invoice layout 0 and the cash invoice
constexpr int kMyyntuloCaptionsLayout1 = 3;
constexpr int kMyyntuloCaptionsLayout2 = 4;
constexpr int kMyyntuloCaptionsConfirmation = 5;
constexpr int kMyyntuloCaptionsWorkOrder = 6;

// Invoice kinds of the phase row's Laskulaji.
constexpr int16_t kMyyntuloLaskulajiCash = 1;
constexpr int16_t kMyyntuloLaskulajiCredit = 2;
constexpr int16_t kMyyntuloLaskulajiInterest = 3;

// A relative name, so the file is looked up in the current working directory of the process.
constexpr const char* kMyyntuloLogoFile = "Logo.bmp";
// The form row with this field number supplies the logo's visibility and position.
constexpr int kMyyntuloLogoField = 20;
constexpr int kMyyntuloCompanyNameField = 1;
constexpr double kMyyntuloBankBarcodeWidth = 100.0;
// Height counted in text lines: it is multiplied by LineHeight, so the barcode grows with the line
// pitch while its width stays fixed.
constexpr double kMyyntuloBankBarcodeLines = 2.5;

std::string MyyntuloTrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Replaces the first occurrence only, so a placeholder written twice keeps its second copy. Text
// without the placeholder is left unchanged, which lets a settings sentence omit any of its
// values.
void MyyntuloReplaceFirst(std::string& text, const std::string& placeholder, const std::string& value) {
    const size_t at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}

// The sentence's amounts are written "%.2lf", with a point, as the settings text expects.
std::string MyyntuloAmount2(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2lf", value);
    return MyyntuloTrimRight(text);
}

}  // namespace

// Writes the default captions for the caption set s, one of the kMyyntuloCaptions values. Both the
// labels and the numbered text slots are overwritten unconditionally, so this has to run before
// ApplyFormFields puts a form's own texts over them; called afterwards it would bring the defaults
// back.
void TUIQ3Myyntulo::SetDocumentCaptions(int s) {
    Text(1) = "Sivu";
    Text(5) = "Puhelin : ";
    Text(7) = "Kotisivu : ";
    Text(6) = "Faksi : ";
    Text(8) = "Email : ";

    std::string title = s == kMyyntuloCaptionsDeliveryNote ? "LÄHETE" : "";
    // The three invoice sets share the title logic below and differ in wording: layout 1 takes the
    // short words without the LASKU ending.
    const bool invoice =
        s == kMyyntuloCaptionsInvoice || s == kMyyntuloCaptionsLayout1 || s == kMyyntuloCaptionsLayout2;
    if (invoice) {
        // The assignments run from weak to strong, and the last one that matches wins. A reminder
        // of an ordinary invoice becomes MUISTUTUS and then MUISTUTUSLASKU, while a reminder of a
        // credit invoice ends as HYVITYSLASKU because the credit test comes later.
        const int16_t kind = PhaseRow.Laskulaji;
        if (Reminder) title = "MUISTUTUS";
        if (kind == kMyyntuloLaskulajiCash) title = s == kMyyntuloCaptionsLayout1 ? "KÄTEIS" : "KÄTEISKUITTI";
        if (kind == kMyyntuloLaskulajiCredit) title = "HYVITYS";
        // The reminder test keeps MUISTUTUS on a reminder of an interest invoice, which this line
        // would otherwise turn into KORKO.
        if (kind == kMyyntuloLaskulajiInterest && !Reminder) title = "KORKO";
        // An ordinary invoice still has an empty title here, so the ending alone makes it LASKU. A
        // cash invoice is left out because KÄTEISKUITTI is already a whole word.
        if (kind != kMyyntuloLaskulajiCash && s != kMyyntuloCaptionsLayout1) title += "LASKU";
    }
    if (s == kMyyntuloCaptionsConfirmation) title = "TILAUSVAHVISTUS";
    if (s == kMyyntuloCaptionsWorkOrder) title = "TYÖMÄÄRÄIN";
    Label("HOtLomake").SetCaption(title);

    Label("HOtKopio").SetCaption("KOPIO");
    Label("HOtNumero").SetCaption("Numero");
    Label("HOtPaiva").SetCaption("Päivä");
    Label("HOtVerkkolasku").SetCaption("Verkkolasku");

    // These two sets put the delivery address on the left and the billing address on the right.
    // The others show the delivery address on the right and leave the left heading empty.
    const bool deliveryFirst = s == kMyyntuloCaptionsDeliveryNote || s == kMyyntuloCaptionsWorkOrder;
    Label("HOtOtsikkoVas").SetCaption(deliveryFirst ? "Toimitusosoite :" : "");
    Label("HOtOtsikkoOik").SetCaption(deliveryFirst ? "Laskutusosoite :" : "Toimitusosoite :");
    Label("HOtsVasenpuh").SetCaption("Puhelin : ");
    Label("HOtsOikeapuh").SetCaption("Puhelin : ");

    const std::pair<const char*, const char*> orderData[] = {
        {"HOtTilausnumero", s == kMyyntuloCaptionsLayout1 ? "Tilausnumero :" : "Tilausnumero"},
        {"HOtTilausmerkki", "Tilausmerkki"},
        {"HOtToimehto", "Toimitusehto"},
        {"HOtToimtapa", "Toimitustapa"},
        {"HOtAsiakasno", "Asiakasno"},
        {"HOtViitteemme", "Viitteemme"},
        {"HOtHuomaika", "Huom.aika"},
        {"HOtMyyja", "Myyjä"},
        {"HOtLahetyspaiva", "Toimituspäivä"},
        {"HOtLahetysno", "Lähetysnumero"},
        {"HOtLaskupaiva", "Laskupäivä"},
        {"HOtMaksuehto", "Maksuehto"},
        {"HOtKassapaiva", "Kassapäivä"},
        {"HOtNettopaiva", "Nettopäivä"},
        {"HOtViivkorko", "Viiv.korko"},
        {"HOtKassaalen", "Kassa-alennus"},
        {"HOtToimpaiva", "Toimituspäivä"},
        {"HOtKasittelija", "Käsittelijä"},
        {"HOtYtunnus", "Asiakkaan Y-tunnus"},
    };
    for (const auto& [name, caption] : orderData) Label(name).SetCaption(caption);

    // Slots 9 to 14 are read back by the footer, which measures and places them as the captions of
    // the company block and the bank block. Changing a slot therefore also shifts the columns
    // beside it.
    Text(9) = "Puhelin : ";
    Text(10) = "Faksi : ";
    Text(11) = "Email : ";
    Text(12) = "Y-tunnus : ";
    Text(13) = "Kotipaikka : ";
    Text(14) = "Pankit : ";
    Label("FOtskoti").SetCaption("Kotipaikka : ");
    Text(2) = "Laskualennus";
    Text(3) = "Lisälaskualennus";

    const std::pair<const char*, const char*> totals[] = {
        {"FOtsToimkulu", "Toim.kulu"},        {"FOtsLasklisa", "Laskutuslisä"},
        {"FOtsKuljvak", "Kulj.vak."},         {"FOtsPennpyor", "Senttipyör."},
        {"FOtsVeroton", "Yhteensä ei alv."},  {"FOtsMyynerit", "Myyntierittely : "},
        {"FOtsAlverit", "Alverittely    : "}, {"FOtsAlvosuus", "Yhteensä alv."},
    };
    for (const auto& [name, caption] : totals) Label(name).SetCaption(caption);

    // Layout 1, the delivery note and the work order match neither branch, so FOtsMaksu keeps
    // whatever caption it had.
    if (s == kMyyntuloCaptionsInvoice || s == kMyyntuloCaptionsLayout2) {
        std::string due = "MAKSETTAVA";
        if (PhaseRow.Laskulaji == kMyyntuloLaskulajiCash) due = "MAKSETTU";
        if (PhaseRow.Laskulaji == kMyyntuloLaskulajiCredit) due = "HYVITETÄÄN";
        Label("FOtsMaksu").SetCaption(due);
    } else if (s == kMyyntuloCaptionsConfirmation) {
        Label("FOtsMaksu").SetCaption("TILAUS YHTEENSÄ");
    }

    const std::pair<const char*, const char*> slip[] = {
        {"FOtsViite", "Käyttäkää maksussa pankkiviitettä : "},
        {"FOtsLoppusummaK", "Laskun summa"},
        {"FOtsKassaalenK", "Kassa-alennus"},
        {"FOtsKassapaivaK", "Kassapäivä"},
        {"FOtsNettopaivaK", "Nettopäivä"},
        {"FOtsLaskunoK", "Laskunumero"},
        {"FOtsPerinta", "Huomautusmaksu"},
    };
    for (const auto& [name, caption] : slip) Label(name).SetCaption(caption);

    // FOtstek1 has two uses: here it is the date line for the recipient to fill in, and on an
    // invoice BuildCashDiscountText writes the cash-discount sentence into it.
    if (s == kMyyntuloCaptionsDeliveryNote) {
        Label("FOtstek1").SetCaption("Päivä ______________");
        Label("FOtstek2").SetCaption("Vastaanottaja_______________________________");
    }
    Text(15) = "Sis. alv % ";
    Label("FOtsIBAN").SetCaption("IBAN");
    Label("FOtsBIC").SetCaption("BIC");
}

// Collects the names of the row items, RO1 to RO11 and RD1 to RD11 with their three Fix items
// each, plus RDK, and gives them all the same font. An item that is not a text item fails the cast
// and is skipped.
void TUIQ3Myyntulo::ApplyRowFont(const report::TFont& font) {
    std::vector<std::string> names;
    for (int i = 1; i <= 11; ++i) names.push_back("RO" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) names.push_back("ROFix" + std::to_string(i));
    for (int i = 1; i <= 11; ++i) names.push_back("RD" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) names.push_back("RDFix" + std::to_string(i));
    names.push_back("RDK");
    for (const std::string& name : names)
        if (auto* text = dynamic_cast<report::TQRCustomText*>(&Item(name))) text->SetFont(font);
}

// Sets the default row headings from DocumentKind. Like SetDocumentCaptions it overwrites without
// asking, so headings taken from a form's field rows have to be applied after it.
void TUIQ3Myyntulo::SetRowColumnCaptions() {
    const bool note = DocumentKind == kDeliveryNote;
    const bool work = DocumentKind == kWorkOrder;
    // The price mode matters on a delivery note only, where it picks the heading of RO8: modes 0
    // and 1 give Nettohinta, other values Bruttohinta.
    const int16_t priceMode = PrintLayouts[plDeliveryNote].UnitPriceMode;
    Label("RO1").SetCaption("Ryhmä");
    Label("RO2").SetCaption("Tuotenumero");
    Label("RO3").SetCaption("Tuotenimi");
    Label("RO4").SetCaption("Määrä");
    Label("RO5").SetCaption("Yks.");
    Label("RO6").SetCaption(note ? "Hyllyp." : "A-hinta");
    Label("RO7").SetCaption("Alen.");
    Label("RO8").SetCaption(note ? (priceMode == 0 || priceMode == 1 ? "Nettohinta" : "Bruttohinta")
                                 : "Yht ei alv.");
    Label("RO9").SetCaption(note ? "Alv%" : "Alv");
    Label("RO10").SetCaption("Riviyht.");
    Label("RO11").SetCaption("Alv%");
    Label("ROFix1").SetCaption(note || work ? "Toimitettu" : "");
    Label("ROFix2").SetCaption(note ? "Jälkitoim." : "");
    Label("ROFix3").SetCaption(note ? "Val" : "");
    // The underscores are printed as blanks to be filled in by hand under the delivered and
    // back-order headings. Other documents get an empty caption instead, which clears the blanks
    // of an earlier kind.
    Label("RDFix1").SetCaption(note || work ? "______" : "");
    Label("RDFix2").SetCaption(note ? "______" : "");
}

void TUIQ3Myyntulo::LoadLogo() {
    PlaceDocumentLogo(Image("ImageLogo"), Fields);
}

// Loads the picture, then places it by the form's logo field. The position comes from fields, so
// the form rows have to be stored before the call, and the company name has to be placed after it
// because its offset may change here.
void PlaceDocumentLogo(report::TQRImage& logo, PrintFormFields& fields) {
    if (QFileInfo::exists(QString::fromLatin1(kMyyntuloLogoFile))) {
        const QImage picture(QString::fromLatin1(kMyyntuloLogoFile));
        // A file that is not a picture gives no logo, as no file does.
        if (!picture.isNull()) logo.SetPicture(picture);
    }
    const FormFieldEntry entry = fields.Get(kMyyntuloLogoField);
    logo.SetEnabled(entry.Visible != 0);
    logo.SetLeft(entry.OffsetX);
    logo.SetTop(entry.OffsetY);
    // Both sizes must be positive. Otherwise the image keeps its own size and the company name its
    // own offset. With LogoWidth 40 the company name's OffsetX becomes 41, one unit clear of the
    // logo.
    if (LogoWidth > 0 && LogoHeight > 0) {
        logo.SetWidth(LogoWidth);
        logo.SetHeight(LogoHeight);
        logo.SetStretch(true);
        // Only a logo that prints moves the company name beside it.
        if (!logo.Picture().isNull()) fields.Entry(kMyyntuloCompanyNameField)->OffsetX = LogoWidth + 1;
    }
}

// Fills the placeholders of the settings sentence: %1 is the cash date, %2 the amount after the
// discount and %3 the VAT contained in that amount. The result goes into FOtstek1, whose width the
// caller then uses to align it to the right. Without an order the date and currency are empty and
// the amounts are 0.00.
void TUIQ3Myyntulo::BuildCashDiscountText() {
    // Works on a copy, so the template in CashDayExtraText keeps its placeholders for the next
    // document.
    std::string text = CashDayExtraText;
    const double total = Order ? Order->Tilausyht : 0;
    const std::string currency = Order ? Order->Valuutta : "";
    // An order without a payment term has no cash discount.
    const double discount = Order && Order->PaymentTerm ? Order->CashDiscountAmount() : 0;
    // Rounded before the VAT is taken from it, so %3 is calculated from the same figure that %2
    // prints.
    const double discounted = RoundTo(total - discount, 2);
    // The VAT's share of the gross total, applied to the discounted amount. A total of 124.00 with
    // 24.00 VAT and a discount of 2.00 leaves 122.00, and 24 / 124 * 122 gives 23.61. A total that
    // rounds to zero takes share 0, which avoids dividing by it.
    const double vatShare = IsZeroAtDecimals(total, 2) || !Order ? 0 : Order->Alvosuus / total;
    MyyntuloReplaceFirst(text, "%1",
                         Order && Order->Kassapaiva != 0 ? vcl::DateToStr(Order->Kassapaiva) : "");
    MyyntuloReplaceFirst(text, "%2", " " + MyyntuloAmount2(discounted) + " " + currency);
    MyyntuloReplaceFirst(text, "%3",
                         " " + MyyntuloAmount2(RoundTo(vatShare * discounted, 2)) + " " + currency);
    Label("FOtstek1").SetCaption(text);
}

// Positions the bank barcode linesAboveBottom text lines above the lower edge of the footer band
// and draws it when there is something to encode. The position is set even when nothing is drawn,
// and the band must already have its final height and width.
void TUIQ3Myyntulo::MakeBankBarcodeImage(double linesAboveBottom) {
    // The factoring account is used only if one is configured and the billed customer is marked
    // for factoring; otherwise the first account receives the payment.
    const bool factored = FactoringBankAccount != 0 && BillTo && BillTo->Factoring;
    // FactoringBankAccount counts from 1 and the group from 0, so account 3 becomes group 2.
    const int16_t group = factored ? static_cast<int16_t>(FactoringBankAccount - 1) : 0;
    report::TQRImage& image = Image("ImagePankkiviiva");
    // Centred across the band: a band 190 wide puts the left edge at (190 - 100) / 2 = 45.
    image.SetBounds((BandFooter->Width() - kMyyntuloBankBarcodeWidth) / 2,
                    BandFooter->Height() - linesAboveBottom * LineHeight, kMyyntuloBankBarcodeWidth,
                    kMyyntuloBankBarcodeLines * LineHeight);
    // A picture of an earlier run never stays behind.
    image.SetPicture(QImage());
    // Cleared and disabled before the early returns below, so each of them leaves an empty, hidden
    // image.
    image.SetEnabled(false);
    if ((PrintLayouts[plInvoice].Options & kPrintInvoiceBarcode) == 0 || !Order) return;
    // A reminder adds its fee to the amount due.
    const double amount = Order->Tilausyht + (Reminder ? Order->Perintalisa : 0);
    const std::string code = BankBarcode(BankIban(group), Order->Nettopaiva, PhaseRow.Pankkiviite, amount);
    // With no code there is nothing to draw, and the image stays cleared.
    if (code.empty()) return;
    BarCode128C.SetCode(code);
    report::DrawBarcode(image, BarCode128C);
}
