#include "data/TDB3Kassamaksuex.h"

#include "data/DO3Kassamaksu.h"
#include "data/TDB3Fields.h"
#include "data/TKVL3Database.h"

namespace {

// The customer receipt keeps at most this many lines when read.
constexpr size_t kCustomerReceiptLines = 12;

std::string JoinLines(const DO3Kassamaksu::Lines* lines) {
    std::string text;
    if (!lines) return text;
    for (size_t i = 0; i < lines->size(); ++i) {
        if (i > 0) text += "\r\n";
        text += (*lines)[i];
    }
    return text;
}

// Lines end at LF; a CR before the LF is not part of the line.
void SplitLines(const std::string& text, DO3Kassamaksu::Lines& lines, size_t limit) {
    size_t start = 0;
    while (start < text.size() && lines.size() < limit) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!last && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
}

}  // namespace

const TKVL3TableDef& TDB3Kassamaksuex::Definition() {
    static const TKVL3TableDef definition{"KASSAMAKSUEX",
                                          {{"KASSAMYYNID", vcl::ftInteger, 0, true},
                                           {"RIVI", vcl::ftSmallint, 0, true},
                                           {"SANOMATUNNUS", vcl::ftString, 1, false},
                                           {"TAPAHTUMATYYPPI", vcl::ftString, 1, false},
                                           {"MAKSUTYYPPI", vcl::ftSmallint, 0, false},
                                           {"TAPAHTUMAKUITTAUS", vcl::ftSmallint, 0, false},
                                           {"SETTLEMENTID", vcl::ftString, 2, false},
                                           {"KORTTINO", vcl::ftString, 19, false},
                                           {"AIDINDEX", vcl::ftString, 2, false},
                                           {"KORTTINIMI", vcl::ftString, 30, false},
                                           {"AUTENTISOINTI", vcl::ftString, 16, false},
                                           {"TVR", vcl::ftString, 10, false},
                                           {"TSI", vcl::ftString, 4, false},
                                           {"TAPAHTUMANO", vcl::ftString, 5, false},
                                           {"VIITENUMERO", vcl::ftString, 12, false},
                                           {"PAIVA", vcl::ftString, 12, false},
                                           {"SUMMA", vcl::ftFloat, 0, false},
                                           {"VALUUTTA", vcl::ftString, 3, false},
                                           {"MAKSUPAATETUNNUS", vcl::ftString, 9, false},
                                           {"KUITTAUS", vcl::ftSmallint, 0, false},
                                           {"FLAGS", vcl::ftString, 1, false},
                                           {"ASIAKASKUITTI", vcl::ftString, 512, false},
                                           {"KAUPPIASKUITTI", vcl::ftString, 512, false},
                                           {"AUDIT", vcl::ftString, 128, false},
                                           {"TAPAHTUMA", vcl::ftInteger, 0, false}},
                                          "KASSAMYYNID;RIVI",
                                          {}};
    return definition;
}

void TDB3Kassamaksuex::RecordToObject(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Kassamaksu&>(*object);
    o.RecordId = GetFieldInt("KASSAMYYNID");
    o.RIVI = int16_t(GetFieldInt("RIVI"));
    o.SANOMATUNNUS = GetText(*this, "SANOMATUNNUS");
    o.TAPAHTUMATYYPPI = GetText(*this, "TAPAHTUMATYYPPI");
    o.MAKSUTYYPPI = int16_t(GetFieldInt("MAKSUTYYPPI"));
    o.TAPAHTUMAKUITTAUS = int16_t(GetFieldInt("TAPAHTUMAKUITTAUS"));
    o.SETTLEMENTID = GetText(*this, "SETTLEMENTID");
    o.KORTTINO = GetText(*this, "KORTTINO");
    o.AIDINDEX = GetText(*this, "AIDINDEX");
    o.KORTTINIMI = GetText(*this, "KORTTINIMI");
    o.AUTENTISOINTI = GetText(*this, "AUTENTISOINTI");
    o.TVR = GetText(*this, "TVR");
    o.TSI = GetText(*this, "TSI");
    o.TAPAHTUMANO = GetText(*this, "TAPAHTUMANO");
    o.VIITENUMERO = GetText(*this, "VIITENUMERO");
    o.PAIVA = GetText(*this, "PAIVA");
    o.SUMMA = GetFloat(*this, "SUMMA");
    o.VALUUTTA = GetText(*this, "VALUUTTA");
    o.MAKSUPAATETUNNUS = GetText(*this, "MAKSUPAATETUNNUS");
    o.KUITTAUS = int16_t(GetFieldInt("KUITTAUS"));
    o.FLAGS = GetText(*this, "FLAGS");
    SplitLines(GetText(*this, "ASIAKASKUITTI"), o.CustomerReceipt(), kCustomerReceiptLines);
    o.MerchantReceipt().push_back(GetText(*this, "KAUPPIASKUITTI"));
    o.AuditLines().push_back(GetText(*this, "AUDIT"));
    o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
}

void TDB3Kassamaksuex::ObjectToRecord(DA3QuorvObj* object) {
    auto& o = dynamic_cast<DO3Kassamaksu&>(*object);
    SetFieldInt("KASSAMYYNID", o.RecordId);
    SetFieldInt("RIVI", o.RIVI);
    SetText(*this, "SANOMATUNNUS", o.SANOMATUNNUS);
    SetText(*this, "TAPAHTUMATYYPPI", o.TAPAHTUMATYYPPI);
    SetFieldInt("MAKSUTYYPPI", o.MAKSUTYYPPI);
    SetFieldInt("TAPAHTUMAKUITTAUS", o.TAPAHTUMAKUITTAUS);
    SetText(*this, "SETTLEMENTID", o.SETTLEMENTID);
    SetText(*this, "KORTTINO", o.KORTTINO);
    SetText(*this, "AIDINDEX", o.AIDINDEX);
    SetText(*this, "KORTTINIMI", o.KORTTINIMI);
    SetText(*this, "AUTENTISOINTI", o.AUTENTISOINTI);
    SetText(*this, "TVR", o.TVR);
    SetText(*this, "TSI", o.TSI);
    SetText(*this, "TAPAHTUMANO", o.TAPAHTUMANO);
    SetText(*this, "VIITENUMERO", o.VIITENUMERO);
    SetText(*this, "PAIVA", o.PAIVA);
    SetFloat(*this, "SUMMA", o.SUMMA);
    SetText(*this, "VALUUTTA", o.VALUUTTA);
    SetText(*this, "MAKSUPAATETUNNUS", o.MAKSUPAATETUNNUS);
    SetFieldInt("KUITTAUS", o.KUITTAUS);
    SetText(*this, "FLAGS", o.FLAGS);
    SetText(*this, "ASIAKASKUITTI", JoinLines(o.CustomerReceiptIfAny()));
    SetText(*this, "KAUPPIASKUITTI", JoinLines(o.MerchantReceiptIfAny()));
    SetText(*this, "AUDIT", JoinLines(o.AuditLinesIfAny()));
    SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
}
