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

#include "forms/FormWindowState.h"
#include "platform/ui/EntryFields.h"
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
};

inline std::string Sql(const std::string& text) {
    std::string quoted;
    for (const char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return "'" + quoted + "'";
}

inline void AddCustomer(testsupport::NewCompany& company, const CustomerRow& row) {
    company.Exec(
        "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
        "SIDOSLAJITUNNUS, VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
        std::to_string(row.id) + ", " + Sql(row.key) + ", " + std::to_string(row.number) + ", " +
        std::to_string(row.postino) + ", " + Sql(row.postOffice) + ", " + std::to_string(row.seller) + ", " +
        std::to_string(row.group) + ", 0, " + std::to_string(row.inactive) + ", 0, 1)");
    company.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, "
        "PUHELIN, FAKSI, EMAIL, VERSIO, TAPAHTUMA) VALUES (" +
        std::to_string(row.id) + ", 1, " + Sql(row.name) + ", " + Sql(row.department) + ", " +
        Sql("Katu " + std::to_string(row.id)) + ", " +
        Sql(std::to_string(row.postino) + " " + row.postOffice) + ", 'Suomi', " + Sql(row.phone) + ", '', " +
        Sql(row.email) + ", 0, 1)");
}

// A contact person of the party (type 1 customer, 2 supplier); tila = its id hides it.
inline void AddContact(testsupport::NewCompany& company, int32_t id, int16_t type, int32_t party,
                       const char* name, const char* email, int32_t tila = 0) {
    company.Exec(
        "INSERT INTO SIDOSHENK (SIDOSHENKID, SIDOSTYYPPI, SIDOSID, NIMI, PUHELIN, MATKAPUH, FAKSI, "
        "EMAIL, TITTELIID, VALINNAT, TILA, TAPAHTUMA) VALUES (" +
        std::to_string(id) + ", " + std::to_string(type) + ", " + std::to_string(party) + ", " + Sql(name) +
        ", '', '', '', " + Sql(email) + ", 0, 0, " + std::to_string(tila) + ", 1)");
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
