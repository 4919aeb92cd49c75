// The payments of sales invoices: MYYNSUOR keeps every booked payment with the
// split of the paid amount; LASKMAKS is the payment window's working table of
// invoices being paid, exchanged as a packed record.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/TKVL1AFRTable.h"

// Pankkitili of MYYNSUOR: the account kind in the low byte, this bit when the amounts are euros.
inline constexpr int kEuroFlag = 0x100;

class COB1Myynsuor : public DA3QuorvObj {
  public:
    COB1Myynsuor() { Clear(); }
    explicit COB1Myynsuor(const COB1Myynsuor* source) {
        Clear();
        if (source != nullptr) Assign(source);
    }
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    int32_t Tosite = 0, Laskuno = 0, Maksupaiva = 0, Kirjauspaiva = 0;
    double Maksettu = 0;
    int16_t Pankkitili = 0;  // the low byte only
    int32_t Muudebettili = 0;
    double Myyntisaatava = 0, Kassaalen = 0, Korko = 0, Kurssiero = 0, Perintakulut = 0;
    int32_t Muukredittili = 0;
    double Muukreditsumma = 0;
    int32_t AsiakasID = 0, Myyntilista = 0;
    int16_t Euro = 0;
};

class TKVL1Database;

class TDB1AMyynsuor : public TKVL1AFRTable {
  public:
    explicit TDB1AMyynsuor(TKVL1Database* module = nullptr, bool open = false);
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return new COB1Myynsuor; }
    // Splits Pankkitili into the account kind and the euro flag.
    void RecordToObject(DA3QuorvObj* object) override;
    void ObjectToRecord(DA3QuorvObj* object) override;

  protected:
    void DefineTable() override;
};

// The payment list's rows: every column, with the voucher's last six digits
// (Tositeno), the account the payment was booked to (Tilino) and its currency
// (Valuutta) calculated for each row.
class TDV1AMyynsuor : public TDB1AMyynsuor {
  public:
    explicit TDV1AMyynsuor(TKVL1Database* module = nullptr, bool open = false);
    // The account's name for a stored Pankkitili, cut to 15 characters.
    static std::string AccountText(int pankkitili);
};

#pragma pack(push, 1)
struct LaskmaksRecord {
    int32_t Tosite;
    char Pankkiviite[21];
    int32_t Laskuno;
    char Asiakasnimi[31];
    double Laskusumma;
    int32_t Kassapaiva, Nettopaiva, Maksupaiva, Kirjauspaiva;
    double Maksettu;
    int16_t Korkopaivia;
    double Korkosumma;
    int16_t Pankkitili;
    int32_t Muudebettili;
    double Myyntisaatava, Kassaalen, Korko, Kurssiero, Perintakulut;
    int32_t Muukredittili;
    double Muukreditsumma, Erotus, Avoimena;
    int32_t AsiakasID;
    int16_t Nettopaivia;
    int16_t Kassapaivia;  // the field's low byte
    int16_t Kassapros;
    int32_t Myyntilista;
    int16_t Maksumuistutuksia;  // the field's high byte
};
#pragma pack(pop)
static_assert(sizeof(LaskmaksRecord) == 192, "the payment record is packed");

class TDB1ALaskmaks : public TKVL1AFRTable {
  public:
    explicit TDB1ALaskmaks(TKVL1Database* module = nullptr, bool open = false);
    // The payment window's own table; the frame never closes it.
    explicit TDB1ALaskmaks(legacydb::TTable* table);
    void InitNames(bool useAlias) override;
    DA3QuorvObj* NewObject() override { return nullptr; }
    void RecordToObject(DA3QuorvObj*) override {}
    void ObjectToRecord(DA3QuorvObj*) override {}

    // Lock 1 takes the row's lock first (left with the caller). 0, or 1.
    int ReadRec(LaskmaksRecord& record, int lock);
    // Mode 0 appends; others write the current row (in edit state); mode 3 does not post.
    int WriteRec(const LaskmaksRecord& record, int mode);

  protected:
    void DefineTable() override;
};
