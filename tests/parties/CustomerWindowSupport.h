// Driving the customer windows offscreen on a new company: customers put in
// with SQL, activation, posted messages, typing and screenshots.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dbengine/components/TQDBTable.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL4Search.h"
#include "parties/PartyList.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/EntryFields.h"
#include "platform/vcl/TField.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"
#include "support/WindowDriving.h"

namespace customerwindows {

inline void ProcessEvents() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

inline void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ProcessEvents();
}

using testsupport::SaveScreenshot;
using testsupport::Type;

struct CustomerRow {
    int32_t id;
    const char* key;
    int32_t number;
    const char* name;
    const char* department;
    int32_t postino;
    const char* postOffice;
    const char* phone;
    const char* email;
    int32_t seller = 0;
    int16_t group = 0;
    int16_t inactive = 0;
    const char* fax = "";
};

inline std::string Sql(const std::string& text) {
    std::string quoted;
    for (const char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return "'" + quoted + "'";
}

// The name and address row of a customer (type 1) or a supplier (type 2), its
// street named after the party's id.
template <class Row>
void AddPartyDetails(testsupport::NewCompany& company, const Row& row, int type, const std::string& street) {
    company.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, "
        "PUHELIN, FAKSI, EMAIL, VERSIO, TAPAHTUMA) VALUES (" +
        std::to_string(row.id) + ", " + std::to_string(type) + ", " + Sql(row.name) + ", " +
        Sql(row.department) + ", " + Sql(street + " " + std::to_string(row.id)) + ", " +
        Sql(std::to_string(row.postino) + " " + row.postOffice) + ", 'Suomi', " + Sql(row.phone) + ", " +
        Sql(row.fax) + ", " + Sql(row.email) + ", 0, 1)");
}

inline void AddCustomer(testsupport::NewCompany& company, const CustomerRow& row) {
    company.Exec(
        "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
        "SIDOSLAJITUNNUS, VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
        std::to_string(row.id) + ", " + Sql(row.key) + ", " + std::to_string(row.number) + ", " +
        std::to_string(row.postino) + ", " + Sql(row.postOffice) + ", " + std::to_string(row.seller) + ", " +
        std::to_string(row.group) + ", 0, " + std::to_string(row.inactive) + ", 0, 1)");
    AddPartyDetails(company, row, 1, "Katu");
}

// A field of a party list's current row.
inline std::string Current(PartyList& list, const char* field = "AAKKOSID") {
    return list.Table()->KVLTable->FieldByName(field)->AsString();
}

// The keys the party list shows, in its order; back on the first row after.
inline std::vector<std::string> Keys(PartyList& list) {
    std::vector<std::string> keys;
    auto& table = *list.Table()->KVLTable;
    for (table.First(); !table.Eof(); table.Next()) keys.push_back(table.FieldByName("AAKKOSID")->AsString());
    table.First();
    return keys;
}

// Answers the next search prompt: checks it, enters the text and presses OK.
inline void AnswerSearch(ui::ScriptedDialogRunner& runner, const std::string& caption,
                         const std::string& shown, const std::string& text) {
    runner.Then([=](ui::TForm& form) {
        auto& search = dynamic_cast<TKVL4Search&>(form);
        EXPECT_EQ(search.Caption(), caption);
        EXPECT_EQ(search.EditHaku->AsString(), shown) << "prefilled with the typed character";
        if (text != shown) Type(search.EditHaku, text);
        search.OKBtn->click();
    });
}

// A contact person of the party (type 1 customer, 2 supplier); tila = its id hides it.
inline void AddContact(testsupport::NewCompany& company, int32_t id, int16_t type, int32_t party,
                       const char* name, const char* email, int32_t tila = 0, const char* phone = "",
                       const char* mobile = "") {
    company.Exec(
        "INSERT INTO SIDOSHENK (SIDOSHENKID, SIDOSTYYPPI, SIDOSID, NIMI, PUHELIN, MATKAPUH, FAKSI, "
        "EMAIL, TITTELIID, VALINNAT, TILA, TAPAHTUMA) VALUES (" +
        std::to_string(id) + ", " + std::to_string(type) + ", " + std::to_string(party) + ", " + Sql(name) +
        ", " + Sql(phone) + ", " + Sql(mobile) + ", '', " + Sql(email) + ", 0, 0, " + std::to_string(tila) +
        ", 1)");
}

// A new company whose windows keep their places in a directory of their own.
class CustomerWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { SetWindowStatePath(state_.Path() + "/QrvIkkuna"); }
    void TearDown() override {
        ProcessEvents();
        SetWindowStatePath("");
    }
    std::vector<std::string> Texts() const { return company_.MessageTexts(); }
    int32_t Value(const std::string& sql) { return company_.Value(sql); }

    testsupport::NewCompany company_;
    testsupport::TempDir state_{"quorv-state"};
};

}  // namespace customerwindows
