// Makes a new company database in one step: every table of the data framework
// and every older-generation table, with their indexes, in one directory, and
// the rows the program reads before it can start (the three sequences, the
// number series, the VAT codes and the default VAT rate, the currency EUR, the
// company's names and its other company data keys left empty, and a first user
// of the highest level with logins switched on, whose password is stored hashed),
// and what it trades with on its first day (CompanyDefaults.h).
//
// Safety: a directory that holds anything is never touched. The company is
// built in a fresh directory beside the target and renamed to the target only
// when every step has succeeded; on any failure the half-made directory is
// removed, so either the whole company exists or nothing does.
//
// Errors: vcl::Exception with a Finnish text; engine errors pass as they are
// (after the clean-up). GUI thread or a command-line run; not reentrant.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TKVL3TableDef;
class TKVL1AFRTable;
class TKVL1Database;

struct NewCompanyOptions {
    // The first user's login code (stored in upper case) and password.
    std::string AdminLogin = "ADMIN";
    std::string AdminPassword;
    // The company's two names ("Laskutusnimi", "Yritysnimi"), at most
    // kCompanyNameLength characters each.
    std::string InvoicingName;
    std::string CompanyName;
    // Called after each step with the step's name; a test throws from it to
    // stop the making half way.
    std::function<void(const std::string& step)> AfterStep;
};

// The text of a new-company step given no names.
inline constexpr const char* kCompanyNamesMissingText = "Anna yrityksen laskutusnimi ja yritysnimi.";

// Makes the company in directory (which must not exist, or be empty, and
// whose parent must exist). Raises on failure with nothing left behind.
void MakeNewCompany(const std::string& directory, const NewCompanyOptions& options);

// The tables of the data framework, in the order they are made.
const std::vector<const TKVL3TableDef*>& CompanyTableDefinitions();

// An older-generation table: its stored name and the class that defines it.
struct LegacyCompanyTable {
    std::string Name;
    std::function<std::unique_ptr<TKVL1AFRTable>(TKVL1Database*)> Make;
};
const std::vector<LegacyCompanyTable>& LegacyCompanyTables();

// The number series a new company starts with, each at Start.
struct CompanyNumberSeries {
    int32_t Id;
    const char* Description;
    int32_t Start = 1;
};
// Invoices start where their bank references (the number and its check digit)
// have the four digits the reference standard asks for.
inline constexpr int32_t kFirstInvoiceNumber = 100;
const std::vector<CompanyNumberSeries>& NewCompanyNumberSeries();

// The VAT codes a new company starts with; Rate is the percentage payable.
struct CompanyVatCode {
    int16_t Code;
    double Rate;
    const char* Description;
    const char* InvoiceText;
};
const std::vector<CompanyVatCode>& NewCompanyVatCodes();

// Settings keys a new company stores.
inline constexpr int32_t kSetupVatPercentKey = 35;      // SETUPINT: default VAT % x 100
inline constexpr int32_t kSetupSwitchesKey = 46;        // SETUPINT: operating switches
inline constexpr int32_t kSwitchUserRestrictions = 32;  // logins in use
inline constexpr double kGeneralVatRate = 25.5;
// The first user's level: every right.
inline constexpr int16_t kAdminLevel = 0;
// The first user's person.
inline constexpr const char* kAdminPersonName = "Pääkäyttäjä";
