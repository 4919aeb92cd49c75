/*
 * Maps the Finvoice texts of an order header to a table row, driven by one list of column name,
 * size and header member. The table definition, the reading and the writing all loop over that
 * list, so they cannot drift apart.
 */
#include "paradox/TDB3Finvoice30.h"

#include <array>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/TDB3Fields.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Size counts characters, not bytes. The array's length is fixed at 6 and must grow with its rows;
// a length larger than the rows given would leave an entry with a null Name.
struct TextColumn {
    const char* Name;
    int Size;
    std::string COB1Myyntila::*Member;
};

// Sizes of the Finvoice 3.0 elements the texts are written to.
const std::array<TextColumn, 6> kFinvoiceTexts{{
    {"BUYERREFERENCEIDENTIFIER", 70, &COB1Myyntila::BUYERREFERENCEIDENTIFIER},
    {"ACCOUNTDIMENSIONTEXT", 70, &COB1Myyntila::ACCOUNTDIMENSIONTEXT},
    {"DELIVERYSITECODE", 35, &COB1Myyntila::DELIVERYSITECODE},
    {"CLASSIFICATIONCODE", 10, &COB1Myyntila::CLASSIFICATIONCODE},
    {"CLASSIFICATIONTEXT", 100, &COB1Myyntila::CLASSIFICATIONTEXT},
    {"TENDERREFERENCE", 70, &COB1Myyntila::TENDERREFERENCE},
}};

}  // namespace

const TKVL3TableDef& TDB3Finvoice30::Definition() {
    // Built on the first call and kept, so the returned reference stays valid for callers.
    static const TKVL3TableDef definition = [] {
        TKVL3TableDef d{"FINVOICE30", {{"MYYNLISTA", vcl::ftInteger, 0, true}}, "MYYNLISTA", {}};
        for (const TextColumn& text : kFinvoiceTexts)
            d.Columns.push_back({text.Name, vcl::ftString, text.Size, false});
        return d;
    }();
    return definition;
}

void TDB3Finvoice30::RecordToObject(DA3QuorvObj* object) {
    auto& header = dynamic_cast<COB1Myyntila&>(*object);
    // Only the texts are filled in; the header's list number is left as it was.
    for (const TextColumn& text : kFinvoiceTexts) header.*text.Member = GetText(*this, text.Name);
}

void TDB3Finvoice30::ObjectToRecord(DA3QuorvObj* object) {
    auto& header = dynamic_cast<COB1Myyntila&>(*object);
    // Checked before any column is set, so a refused row leaves nothing half written.
    for (const TextColumn& text : kFinvoiceTexts) {
        // A CLASSIFICATIONCODE of 10 characters passes and one of 11 is refused, even where
        // letters such as ä take two bytes.
        if (Utf8Length(header.*text.Member) <= static_cast<size_t>(text.Size)) continue;
        const std::string message = "Finvoice-tieto " + std::string(text.Name) +
                                    " on liian pitkä (enintään " + std::to_string(text.Size) + " merkkiä).";
        ShowError(0, message);
        throw vcl::Exception(message);
    }
    SetFieldInt("MYYNLISTA", header.Myyntilista);
    for (const TextColumn& text : kFinvoiceTexts) SetText(*this, text.Name, header.*text.Member);
}
