/*
 * Maps the product rows of an offer between TARJOUSRIVI and DO3Myyntirivi, and defines the table.
 * The definition is partly dynamic: its two product text lengths follow the company's settings and
 * are refreshed on each call. Writing first checks that the discount text fits its column and
 * throws if it does not, before any field is set. Product, group, account and VAT code are stored
 * as ids and kept in the object as references.
 */
#include "data/TDB3Tarjousrivi.h"

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Myyntirivi.h"
#include "data/RecordRefs.h"
#include "data/TDB3DayFields.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr int kDefaultProductTextLength = 24;
constexpr int kDiscountLength = 5;

// Zero and negative settings count as not configured: 0 gives 24, while 30 gives 30.
int LengthOrDefault(int16_t configured) {
    return configured > 0 ? configured : kDefaultProductTextLength;
}

}  // namespace

const TKVL3TableDef& TDB3Tarjousrivi::Definition() {
    // Not const, unlike a fixed definition, because the sizes are assigned below. The 24 given
    // here for the two product texts is a placeholder that those assignments replace.
    static TKVL3TableDef definition{"TARJOUSRIVI",
                                    {{"TARJOUSID", vcl::ftInteger, 0, true},
                                     {"RIVI", vcl::ftSmallint, 0, true},
                                     {"TUOTERYHMAID", vcl::ftInteger, 0, false},
                                     {"TUOTEID", vcl::ftInteger, 0, false},
                                     {"TUOTETUNNUS", vcl::ftString, kDefaultProductTextLength, false},
                                     {"TUOTENIMI", vcl::ftString, kDefaultProductTextLength, false},
                                     {"YKSIKKO", vcl::ftString, 4, false},
                                     {"HINTA", vcl::ftFloat, 0, false},
                                     {"ALENNUS", vcl::ftString, kDiscountLength, false},
                                     {"MAARA", vcl::ftFloat, 0, false},
                                     {"KATEHINTA", vcl::ftFloat, 0, false},
                                     {"KERROIN", vcl::ftFloat, 0, false},
                                     {"KIERMAKSU", vcl::ftFloat, 0, false},
                                     {"PAIVA", vcl::ftDate, 0, false},
                                     {"KPTILIID", vcl::ftInteger, 0, false},
                                     {"ALVKOODIID", vcl::ftInteger, 0, false},
                                     {"VALINNAT", vcl::ftSmallint, 0, false},
                                     {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                    "TARJOUSID;RIVI",
                                    {}};
    // The product texts are as long as the company has configured them.
    definition.Columns[4].Size = LengthOrDefault(ProductNumberLength);
    // Columns are addressed by position, counted from 0: 4 is TUOTETUNNUS and 5 is TUOTENIMI. A
    // column inserted before them shifts these numbers. The object is shared, so a new length also
    // shows through references returned earlier.
    definition.Columns[5].Size = LengthOrDefault(ProductNameLength);
    return definition;
}

void TDB3Tarjousrivi::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Myyntirivi&>(*object);
    // RecordId is the offer's id; the row is identified by it together with RIVI.
    o.RecordId = GetFieldInt("TARJOUSID");
    o.RIVI = int16_t(GetFieldInt("RIVI"));
    SetRecordIdOf(o.Tuoteryhma, GetFieldInt("TUOTERYHMAID"));
    SetRecordIdOf(o.Tuote, GetFieldInt("TUOTEID"));
    o.TUOTETUNNUS = GetText(*this, "TUOTETUNNUS");
    o.TUOTENIMI = GetText(*this, "TUOTENIMI");
    o.YKSIKKO = GetText(*this, "YKSIKKO");
    o.HINTA = GetFloat(*this, "HINTA");
    o.ALENNUS = GetText(*this, "ALENNUS");
    o.MAARA = GetFloat(*this, "MAARA");
    o.KATEHINTA = GetFloat(*this, "KATEHINTA");
    o.KERROIN = GetFloat(*this, "KERROIN");
    o.KIERMAKSU = GetFloat(*this, "KIERMAKSU");
    o.PAIVA = GetDay(*this, "PAIVA");
    SetRecordIdOf(o.Kptili, GetFieldInt("KPTILIID"));
    SetRecordIdOf(o.Alvkoodi, GetFieldInt("ALVKOODIID"));
    // Bit 0 alone decides, so 1 and 3 give true while 0 and 2 give false.
    o.Valinta = (GetFieldInt("VALINNAT") & 1) != 0;
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Tarjousrivi::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Myyntirivi&>(*object);
    // A discount cut to the column would price the row differently: refuse it.
    if (Utf8Length(o.ALENNUS) > size_t(KVLTable->FieldByName("ALENNUS")->Size())) {
        // The limit is the size of the open table's field, not kDiscountLength. With a size of 5,
        // a text of five characters passes and one of six is refused. The length is counted by
        // Utf8Length rather than in bytes, so a letter of several bytes does not use up extra
        // room.
        const std::string text = kDiscountTooLongText + o.ALENNUS;
        // The user sees the message with the offending text, and the exception then stops the
        // write; showing the error alone would let the code below go on.
        ShowError(0, text);
        throw vcl::Exception(text);
    }
    SetFieldInt("TARJOUSID", o.RecordId);
    SetFieldInt("RIVI", o.RIVI);
    // References are reduced to their ids; changes made to the product or group objects are not
    // saved by this write.
    SetFieldInt("TUOTERYHMAID", RecordIdOf(o.Tuoteryhma.get()));
    SetFieldInt("TUOTEID", RecordIdOf(o.Tuote.get()));
    SetText(*this, "TUOTETUNNUS", o.TUOTETUNNUS);
    SetText(*this, "TUOTENIMI", o.TUOTENIMI);
    SetText(*this, "YKSIKKO", o.YKSIKKO);
    SetFloat(*this, "HINTA", o.HINTA);
    SetText(*this, "ALENNUS", o.ALENNUS);
    SetFloat(*this, "MAARA", o.MAARA);
    SetFloat(*this, "KATEHINTA", o.KATEHINTA);
    SetFloat(*this, "KERROIN", o.KERROIN);
    SetFloat(*this, "KIERMAKSU", o.KIERMAKSU);
    SetDay(*this, "PAIVA", o.PAIVA);
    SetFieldInt("KPTILIID", RecordIdOf(o.Kptili.get()));
    SetFieldInt("ALVKOODIID", RecordIdOf(o.Alvkoodi.get()));
    // The whole column becomes 0 or 1, which matches the single bit tested on reading.
    SetFieldInt("VALINNAT", o.Valinta ? 1 : 0);
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
