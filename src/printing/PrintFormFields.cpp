/*
 * Finds the print form that applies to a document and passes its field rows to the document's own
 * apply operation. Resolve picks the form and LoadFormFields reads its rows; the callback usually
 * calls Store, which writes into the header or footer array through Entry.
 */
#include "printing/PrintFormFields.h"

#include <memory>

#include "data/CDAO3Sidoslomake.h"
#include "data/CF4DBReadKey.h"
#include "data/CKVL3Oblist.h"
#include "data/CS4Dao.h"
#include "data/DO3Lomkentta.h"
#include "data/QO4Lomkentta.h"

namespace {

constexpr int kPrintFormFieldTableId = 13;
constexpr uint8_t kPrintFormReportMissing = 1;

}  // namespace

// Numbers are shifted to array positions: 401 is footer_[0] and 515 is footer_[114]. A number
// between the ranges, such as 200, gives null, so Store returns false and the callback must handle
// that row itself.
FormFieldEntry* PrintFormFields::Entry(int number) {
    if (number >= kHeaderFirst && number <= kHeaderLast) return &header_[size_t(number - kHeaderFirst)];
    if (number >= kFooterFirst && number <= kFooterLast) return &footer_[size_t(number - kFooterFirst)];
    return nullptr;
}

const FormFieldEntry* PrintFormFields::Entry(int number) const {
    return const_cast<PrintFormFields*>(this)->Entry(number);
}

FormFieldEntry PrintFormFields::Get(int number) const {
    const FormFieldEntry* entry = Entry(number);
    return entry ? *entry : FormFieldEntry{};
}

bool PrintFormFields::Store(const DO3Lomkentta& row) {
    FormFieldEntry* entry = Entry(row.KENTTANO);
    if (!entry) return false;
    entry->Visible = row.ARVO;
    entry->OffsetX = row.VAAKA;
    entry->OffsetY = row.PYSTY;
    return true;
}

void PrintFormFields::Resolve(int16_t bindingType, const std::vector<int32_t>& parties, int16_t defaultType,
                              int16_t defaultNumber, const ApplyRow& apply) {
    if (FormResolved) return;
    std::unique_ptr<DO3Sidoslomake> binding;
    if (bindingType != 0)
        for (int32_t party : parties) {
            if (party == 0) continue;
            binding = CDAO3Sidoslomake::ReadFor(party, bindingType);
            if (binding) break;
        }
    // A binding rules out the default form even when the bound form cannot be read; the document
    // then keeps its own settings.
    if (binding)
        LoadFormFields(0, 0, binding->LOMAKEID, apply);
    else if (defaultNumber != 0)
        LoadFormFields(defaultType, defaultNumber, 0, apply);
    // Set last, so an exception from the reading or from apply leaves the choice open for another
    // call.
    FormResolved = true;
}

void PrintFormFields::LoadFormFields(int16_t printType, int16_t formNumber, int32_t formId,
                                     const ApplyRow& apply) {
    const std::unique_ptr<DO3Lomake> form =
        formId != 0 ? CF4DBReadKey::ReadLomake(formId, kPrintFormReportMissing)
                    : CF4DBReadUnq::ReadLomake(printType, formNumber, kPrintFormReportMissing);
    if (!form) return;
    auto* fields = dynamic_cast<QO4Lomkentta*>(CS4Dao::Instance().Get(kPrintFormFieldTableId));
    if (!fields) return;
    std::unique_ptr<CKVL3Oblist> rows = fields->ListByLomake(form->RecordId);
    // The rows are already in the list, so the table can be closed before they are applied.
    fields->CloseTable();
    if (!rows) return;
    for (int i = 0; i < rows->Count(); ++i)
        if (const auto* row = dynamic_cast<const DO3Lomkentta*>(rows->Items(i))) apply(*row);
}
