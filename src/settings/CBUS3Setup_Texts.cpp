// The document texts group: one SETUPASC key per printed line, and the cash-day
// additional text with its switch.
#include <string>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Setup.h"
#include "settings/CBUS3Setup.h"
#include "settings/SetupGroupHelpers.h"

namespace {

constexpr int32_t kCashDayTextKey = 57;
constexpr int32_t kCashDaySwitchKey = 114;

// Ties one printed text to its storage: line i of the array is kept under keys[i]. The struct only
// points at the array and does not own it, so loading writes straight into the shared text. count
// must not exceed the number of keys listed, at most 10; the remaining keys are zero-filled and
// stay unread because the loops stop at count.
struct TextLines {
    std::string* lines;
    int count;
    int length;
    int32_t keys[10];
};

const TextLines kRemark1{RemarkText1, kRemarkTextLines, kDocumentTextLineLength, {24, 25, 26, 27, 28}};
const TextLines kRemark2{RemarkText2, kRemarkTextLines, kDocumentTextLineLength, {29, 30, 31, 32, 33}};
const TextLines kClause{ClauseText, kClauseTextLines, kDocumentTextLineLength, {34, 35, 36}};
const TextLines kDeliveryNote{
    DeliveryNoteText, kDeliveryNoteTextLines, kDocumentTextLineLength, {37, 38, 39, 133, 134, 135, 136, 137}};
const TextLines kInvoice{InvoiceText, kInvoiceTextLines, kDocumentTextLineLength, {40, 41, 42}};
const TextLines kPackage{PackageContentText,
                         kPackageContentLines,
                         kPackageContentLineLength,
                         {43, 44, 45, 46, 47, 48, 49, 50, 51, 52}};
const TextLines kPurchase{PurchaseText, kPurchaseTextLines, kDocumentTextLineLength, {53, 54, 55}};
const TextLines kFactoring{
    FactoringText, kFactoringTextLines, kDocumentTextLineLength, {140, 141, 142, 143, 144, 145}};

// LoadTexts walks this list, while SaveTexts names each text itself, so a new text has to be
// entered in both places.
const TextLines* const kAllTexts[] = {&kRemark1, &kRemark2, &kClause,   &kDeliveryNote,
                                      &kInvoice, &kPackage, &kPurchase, &kFactoring};

}  // namespace

void CBUS3Setup::LoadTexts() {
    dao_->Open();
    for (const TextLines* text : kAllTexts)
        for (int i = 0; i < text->count; ++i)
            text->lines[i] = setupgroup::CutToLength(dao_->GetString(text->keys[i]), text->length);
    CashDayExtraText = setupgroup::CutToLength(dao_->GetString(kCashDayTextKey), kCashDayExtraTextLength);
    // Bit 0 alone decides: a stored 1 or 3 turns the switch on, 0 or 2 turns it off.
    CashDayExtraTextOnInvoice = (dao_->GetInt(kCashDaySwitchKey) & 1) != 0;
}

int CBUS3Setup::SaveTexts() {
    return SaveGroup([&](CDAO3Setup& dao) {
        int result = 0;
        // The lambda shares result by reference and tests it before each line, so after the first
        // nonzero code the later calls write nothing and that code is what SaveGroup's callback
        // returns.
        const auto write = [&](const TextLines& text, int from, int to) {
            for (int i = from; i < to && result == 0; ++i)
                result = dao.SetString(text.keys[i], setupgroup::CutToLength(text.lines[i], text.length));
        };
        write(kRemark1, 0, kRemarkTextLines);
        write(kRemark2, 0, kRemarkTextLines);
        write(kClause, 0, kClauseTextLines);
        write(kDeliveryNote, 0, 3);
        write(kDeliveryNote, 3, kDeliveryNoteTextLines);
        write(kInvoice, 0, kInvoiceTextLines);
        write(kPackage, 0, kPackageContentLines);
        write(kPurchase, 0, kPurchaseTextLines);
        if (result == 0)
            result = dao.SetString(kCashDayTextKey,
                                   setupgroup::CutToLength(CashDayExtraText, kCashDayExtraTextLength));
        if (result == 0) result = dao.SetInt(kCashDaySwitchKey, CashDayExtraTextOnInvoice ? 1 : 0);
        if (result == 0) result = WriteChangeStamp();
        write(kFactoring, 0, kFactoringTextLines);
        return result;
    });
}
