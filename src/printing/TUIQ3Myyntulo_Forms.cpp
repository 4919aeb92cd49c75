// The party's print form on the sales documents: which form, and what each of
// its field rows does to the items.
#include <map>

#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Lomkentta.h"
#include "printing/TUIQ3Myyntulo.h"

namespace {

// Print types of LOMAKE.TULOSTE.
constexpr int16_t kMyyntuloTypeDeliveryNote = 1;
constexpr int16_t kMyyntuloTypeInvoice = 2;
constexpr int16_t kMyyntuloTypeConfirmation = 3;
constexpr int16_t kMyyntuloTypeWorkOrder = 4;
constexpr int16_t kMyyntuloTypeCashInvoice = 8;

// Fields 200 to 214 map to ColumnOn entries 0 to 14.
constexpr int kMyyntuloFieldColumnFirst = 200;
constexpr int kMyyntuloFieldColumnLast = 214;
// From this field on, the heading belongs to ROFix1 to ROFix3 instead of the RO series.
constexpr int kMyyntuloFieldFixedFirst = 212;
constexpr int kMyyntuloFieldRowBarcode = 215;
constexpr int kMyyntuloFieldRowFont = 1201;
constexpr int kMyyntuloFieldRowBlockLeft = 1202;
constexpr int kMyyntuloFieldCompanySuffix = 1203;
// Both the row block field and the company suffix field write this slot, so the last row with a
// text wins.
constexpr int kMyyntuloSuffixSlot = 4;

// Field numbers whose TEKSTI becomes the item's caption.
const std::map<int, const char*>& FormCaptionItems() {
    static const std::map<int, const char*> items = {
        {12, "HOtLomake"},       {13, "HOtKopio"},         {15, "HOtNumero"},        {17, "HOtPaiva"},
        {21, "HOtOtsikkoVas"},   {27, "HOtsVasenpuh"},     {29, "HOtOtsikkoOik"},    {35, "HOtsOikeapuh"},
        {38, "HOtTilausnumero"}, {40, "HOtTilausmerkki"},  {42, "HOtToimehto"},      {44, "HOtToimtapa"},
        {46, "HOtAsiakasno"},    {48, "HOtViitteemme"},    {50, "HOtHuomaika"},      {52, "HOtMyyja"},
        {54, "HOtLahetyspaiva"}, {56, "HOtLahetysno"},     {58, "HOtLaskupaiva"},    {60, "HOtMaksuehto"},
        {62, "HOtKassapaiva"},   {64, "HOtNettopaiva"},    {66, "HOtViivkorko"},     {68, "HOtKassaalen"},
        {71, "HOtToimpaiva"},    {73, "HOtKasittelija"},   {76, "HOtYtunnus"},       {83, "HOtVerkkolasku"},
        {431, "FOtsToimkulu"},   {433, "FOtsLasklisa"},    {435, "FOtsKuljvak"},     {437, "FOtsPennpyor"},
        {439, "FOtsVeroton"},    {442, "FOtsAlverit"},     {444, "FOtsAlvosuus"},    {447, "FOtsMaksu"},
        {450, "FOtsViite"},      {455, "FOtstek1"},        {456, "FOtstek2"},        {478, "FOtsLoppusummaK"},
        {481, "FOtsKassaalenK"}, {484, "FOtsKassapaivaK"}, {486, "FOtsNettopaivaK"}, {488, "FOtsLaskunoK"},
        {490, "FOtsMyynerit"},
    };
    return items;
}

// Field numbers whose TEKSTI replaces a text slot.
const std::map<int, int>& FormTextSlots() {
    static const std::map<int, int> slots = {
        {4, 5},    {6, 7},    {8, 6},    {10, 8},   {14, 1},  {405, 9}, {407, 10},
        {409, 11}, {413, 13}, {415, 12}, {418, 14}, {427, 2}, {429, 3}, {492, 15},
    };
    return slots;
}

// A missing party gives 0, so the party list keeps its length and order.
int32_t MyyntuloPartyId(const DO3Asiakas* party) {
    return party ? party->RecordId : 0;
}

}  // namespace

// Resets all switches and then turns on the columns of the document kind. Because of the reset it
// must run before the form's rows are applied; run later it would discard what they switched.
void TUIQ3Myyntulo::SetColumnDefaults() {
    // Switches of fields 200 .. 214 by document kind.
    auto on = [this](int first, int last) {
        for (int n = first; n <= last; ++n) ColumnOn[size_t(n - kMyyntuloFieldColumnFirst)] = 1;
    };
    ColumnOn.fill(0);
    switch (DocumentKind) {
        case kDeliveryNote:
            on(200, 209);
            on(212, 214);
            break;
        case kInvoice:
            on(200, 212);
            break;
        case kConfirmation:
            on(200, 211);
            break;
        case kWorkOrder:
            on(200, 205);
            // Column 212 on a work order depends on its own print option.
            if (PrintLayouts[plWorkOrder].Options & kPrintWorkOrderDelivered) on(212, 212);
            break;
        default:
            break;
    }
}

// Gathers what the form search needs, namely the print type, the parties in order and the default
// form's number, and hands it to Fields.Resolve, which passes field rows to ApplyFormFields. Once
// FormResolved is set, further calls do nothing, so the captions and column defaults have to be in
// place before the first one.
void TUIQ3Myyntulo::ResolveDocumentForm(bool cashInvoice) {
    if (Fields.FormResolved) return;
    int16_t bindingType = 0;
    int16_t defaultType = 0;
    int16_t defaultNumber = 0;
    std::vector<int32_t> parties;
    switch (DocumentKind) {
        case kDeliveryNote:
            bindingType = defaultType = kMyyntuloTypeDeliveryNote;
            // The delivery party stands before the billed one; the invoice and the confirmation
            // list only the billed customer.
            parties = {MyyntuloPartyId(DeliveryTo), MyyntuloPartyId(BillTo)};
            defaultNumber = PrintLayouts[plDeliveryNote].FormNumber;
            break;
        case kInvoice:
            // A cash invoice changes both the print type and the layout that supplies the default
            // form number, and the two must stay in step.
            bindingType = defaultType = cashInvoice ? kMyyntuloTypeCashInvoice : kMyyntuloTypeInvoice;
            parties = {MyyntuloPartyId(BillTo)};
            defaultNumber = PrintLayouts[cashInvoice ? plCashInvoice : plInvoice].FormNumber;
            break;
        case kConfirmation:
            bindingType = defaultType = kMyyntuloTypeConfirmation;
            parties = {MyyntuloPartyId(BillTo)};
            defaultNumber = PrintLayouts[plConfirmation].FormNumber;
            break;
        case kWorkOrder:
            // The work order asks no party: only its default form applies.
            defaultType = kMyyntuloTypeWorkOrder;
            defaultNumber = PrintLayouts[plWorkOrder].FormNumber;
            break;
        default:
            break;
    }
    Fields.Resolve(bindingType, parties, defaultType, defaultNumber,
                   [this](const DO3Lomkentta& row) { ApplyFormFields(row); });
}

// Loads a particular form directly, without the party search, and treats its rows just as
// ResolveDocumentForm does.
void TUIQ3Myyntulo::LoadFormFields(int16_t printType, int16_t formNumber, int32_t formId) {
    PrintFormFields::LoadFormFields(printType, formNumber, formId,
                                    [this](const DO3Lomkentta& row) { ApplyFormFields(row); });
}

// Applies one form row: the number decides whether it sets a caption, a text slot, a column or a
// special setting. An empty TEKSTI keeps the default text, so a form cannot blank a caption this
// way.
void TUIQ3Myyntulo::ApplyFormFields(const DO3Lomkentta& row) {
    // Stored before any branch returns, because the layout code later asks Fields for the
    // visibility and position of every field, including those with no further effect here.
    Fields.Store(row);
    const int number = row.KENTTANO;
    const bool hasText = !row.TEKSTI.empty();
    if (const auto caption = FormCaptionItems().find(number); caption != FormCaptionItems().end()) {
        if (hasText) Label(caption->second).SetCaption(row.TEKSTI);
        return;
    }
    if (const auto slot = FormTextSlots().find(number); slot != FormTextSlots().end()) {
        if (hasText) Text(slot->second) = row.TEKSTI;
        return;
    }
    if (number >= kMyyntuloFieldColumnFirst && number <= kMyyntuloFieldColumnLast) {
        // Set even when the row has no text, so a form can switch a column while keeping its
        // default heading.
        ColumnOn[size_t(number - kMyyntuloFieldColumnFirst)] = row.ARVO != 0 ? 1 : 0;
        // Field 200 has a switch but no heading of its own.
        if (number == kMyyntuloFieldColumnFirst || !hasText) return;
        // 201 to 211 become RO1 to RO11, and 212 to 214 become ROFix1 to ROFix3.
        const std::string heading = number < kMyyntuloFieldFixedFirst
                                        ? "RO" + std::to_string(number - kMyyntuloFieldColumnFirst)
                                        : "ROFix" + std::to_string(number - 211);
        Label(heading).SetCaption(row.TEKSTI);
        return;
    }
    switch (number) {
        case kMyyntuloFieldRowBarcode:
            // PYSTY is given in tenths: 25 means 2.5 lines.
            BarcodeLines = row.PYSTY * 0.1;
            BarCode13.SetShowCode(row.ARVO != 0);
            break;
        case kMyyntuloFieldRowFont:
            // Values 1 to 3 take the row, normal or small font of the settings.
            if (row.ARVO >= 1 && row.ARVO <= 3) {
                // Translates the form's numbering to that of SettingsFont, so value 1 fetches font
                // 4, while 2 and 3 stay the same.
                static constexpr int kSettingsFont[] = {4, 2, 3};
                RowFont = SettingsFont(kSettingsFont[row.ARVO - 1]);
                // Also in tenths, so 12 gives a factor of 1.2; 0 keeps the current factor.
                if (row.VAAKA != 0) CharWidthFactor = row.VAAKA * 0.1;
            }
            // Runs for other values too, which puts the current RowFont on the row items again.
            ApplyRowFont(RowFont);
            break;
        case kMyyntuloFieldRowBlockLeft:
            RowBlockLeft = row.VAAKA;
            if (hasText) Text(kMyyntuloSuffixSlot) = row.TEKSTI;
            break;
        case kMyyntuloFieldCompanySuffix:
            if (hasText) Text(kMyyntuloSuffixSlot) = row.TEKSTI;
            break;
        default:
            break;
    }
}
