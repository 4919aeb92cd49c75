// Code-table rows one at a time, over the shared transactions of
// CS4Transaction. A read without an object gives a new one (null when the row
// is missing); a read into an object sets its ReadResult (0 read, 1 missing or
// unreadable) and returns it. With report 1 a miss is shown, ending in
// "ei löydy". The table is closed again after every read, also when it raises.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DO3Alvkoodi.h"
#include "data/DO3Henkkunta.h"
#include "data/DO3Kayttaja.h"
#include "data/DO3Kiermaksu.h"
#include "data/DO3Kptili.h"
#include "data/DO3Lomake.h"
#include "data/DO3Maksehto.h"
#include "data/DO3Myynpiiri.h"
#include "data/DO3Titteli.h"
#include "data/DO3Toimehto.h"
#include "data/DO3Toimtapa.h"
#include "data/DO3Valuutta.h"

// By record id, whatever the row's state.
class CF4DBReadKey {
  public:
    static std::unique_ptr<DO3Alvkoodi> ReadAlvkoodi(int32_t id, uint8_t report);
    static DO3Alvkoodi* ReadAlvkoodi(int32_t id, DO3Alvkoodi* object, uint8_t report);
    static std::unique_ptr<DO3Henkkunta> ReadHenkkunta(int32_t id, uint8_t report);
    static DO3Henkkunta* ReadHenkkunta(int32_t id, DO3Henkkunta* object, uint8_t report);
    static std::unique_ptr<DO3Kptili> ReadKptili(int32_t id, uint8_t report);
    static DO3Kptili* ReadKptili(int32_t id, DO3Kptili* object, uint8_t report);
    static std::unique_ptr<DO3Lomake> ReadLomake(int32_t id, uint8_t report);
    static DO3Lomake* ReadLomake(int32_t id, DO3Lomake* object, uint8_t report);
    static std::unique_ptr<DO3Maksehto> ReadMaksehto(int32_t id, uint8_t report);
    static DO3Maksehto* ReadMaksehto(int32_t id, DO3Maksehto* object, uint8_t report);
    static std::unique_ptr<DO3Myynpiiri> ReadMyynpiiri(int32_t id, uint8_t report);
    static DO3Myynpiiri* ReadMyynpiiri(int32_t id, DO3Myynpiiri* object, uint8_t report);
    static std::unique_ptr<DO3Titteli> ReadTitteli(int32_t id, uint8_t report);
    static DO3Titteli* ReadTitteli(int32_t id, DO3Titteli* object, uint8_t report);
    static std::unique_ptr<DO3Toimehto> ReadToimehto(int32_t id, uint8_t report);
    static DO3Toimehto* ReadToimehto(int32_t id, DO3Toimehto* object, uint8_t report);
    static std::unique_ptr<DO3Toimtapa> ReadToimtapa(int32_t id, uint8_t report);
    static DO3Toimtapa* ReadToimtapa(int32_t id, DO3Toimtapa* object, uint8_t report);
    static std::unique_ptr<DO3Valuutta> ReadValuutta(int32_t id, uint8_t report);
    static DO3Valuutta* ReadValuutta(int32_t id, DO3Valuutta* object, uint8_t report);
};

// The active row (TILA = 0) by its code: a text code without regard to case,
// a number code exactly, never a part of the key.
class CF4DBReadUnq {
  public:
    static std::unique_ptr<DO3Alvkoodi> ReadAlvkoodi(int16_t code, uint8_t report);
    static DO3Alvkoodi* ReadAlvkoodi(int16_t code, DO3Alvkoodi* object, uint8_t report);
    static std::unique_ptr<DO3Henkkunta> ReadHenkkunta(const std::string& code, uint8_t report);
    static DO3Henkkunta* ReadHenkkunta(const std::string& code, DO3Henkkunta* object, uint8_t report);
    static std::unique_ptr<DO3Kayttaja> ReadKayttaja(const std::string& code, uint8_t report);
    static DO3Kayttaja* ReadKayttaja(const std::string& code, DO3Kayttaja* object, uint8_t report);
    static std::unique_ptr<DO3Kiermaksu> ReadKiermaksu(int16_t code, uint8_t report);
    static DO3Kiermaksu* ReadKiermaksu(int16_t code, DO3Kiermaksu* object, uint8_t report);
    static std::unique_ptr<DO3Maksehto> ReadMaksehto(const std::string& code, uint8_t report);
    static DO3Maksehto* ReadMaksehto(const std::string& code, DO3Maksehto* object, uint8_t report);
    static std::unique_ptr<DO3Myynpiiri> ReadMyynpiiri(const std::string& code, uint8_t report);
    static DO3Myynpiiri* ReadMyynpiiri(const std::string& code, DO3Myynpiiri* object, uint8_t report);
    static std::unique_ptr<DO3Titteli> ReadTitteli(const std::string& code, uint8_t report);
    static DO3Titteli* ReadTitteli(const std::string& code, DO3Titteli* object, uint8_t report);
    static std::unique_ptr<DO3Toimehto> ReadToimehto(const std::string& code, uint8_t report);
    static DO3Toimehto* ReadToimehto(const std::string& code, DO3Toimehto* object, uint8_t report);
    static std::unique_ptr<DO3Toimtapa> ReadToimtapa(const std::string& code, uint8_t report);
    static DO3Toimtapa* ReadToimtapa(const std::string& code, DO3Toimtapa* object, uint8_t report);
    static std::unique_ptr<DO3Valuutta> ReadValuutta(const std::string& code, uint8_t report);
    static DO3Valuutta* ReadValuutta(const std::string& code, DO3Valuutta* object, uint8_t report);
    // By accounting period and account number; always a new object or null.
    static std::unique_ptr<DO3Kptili> ReadKptili(int32_t periodId, int32_t accountNumber, uint8_t report);
    static std::unique_ptr<DO3Lomake> ReadLomake(int16_t printType, int16_t formNumber, uint8_t report);
    static DO3Lomake* ReadLomake(int16_t printType, int16_t formNumber, DO3Lomake* object, uint8_t report);
    // Error box: the prefix, the code and directly "ei löydy".
    static void ReportNotFound(const std::string& prefix, const std::string& code);
};
