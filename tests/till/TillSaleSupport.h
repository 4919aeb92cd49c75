// A new company with what a till sale needs: VAT codes 0-5 in the rate table,
// a product group per code and products in them, the till's settings off the
// printer and the terminal. Also the second workstation: this test program run
// again with only TillSecondWorkstation.Run, told by the environment what to do.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/ui/TestApplication.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"
#include "till/CLK1Kassamyynti.h"
#include "till/terminal/CDAO3Maksupyynto.h"

namespace till_test {

// Code k has the percentage kRates[k]; prices include VAT.
inline constexpr std::array<double, 6> kRates{0, 25.5, 13.5, 10, 14, 24};

inline std::string GroupOf(int code) {
    return "G" + std::to_string(code);
}

// Makes the groups of every code (sales account 3000 + code).
inline void AddGroups() {
    TDB1ATuoteryhma groups(nullptr, true);
    for (int code = 0; code < int(kRates.size()); ++code) {
        COB1Tuoteryhma group;
        group.Ryhmaindex = GroupOf(code);
        group.Ryhma = GroupOf(code);
        group.Ryhmanimi = "Ryhmä " + std::to_string(code);
        group.Alvkoodi = int16_t(code);
        group.Myyntitili = 3000 + code;
        ASSERT_EQ(groups.AppendFromObject(&group), 0);
    }
}

// A product of the code's group at a price with VAT; its id.
inline int32_t AddProduct(const std::string& number, int code, double price, double stock = 100,
                          double cost = 2) {
    TDB1ATuotteet products(nullptr, true);
    COB1Tuotteet product;
    product.Tuoteindex = number;
    product.Tuotenumero = number;
    product.Tuotenimi = "Tuote " + number;
    product.Ryhmaindex = GroupOf(code);
    product.Yksikko = "kpl";
    product.Hinta[0] = price;
    product.Varastossa = stock;
    product.Keskihinta = cost;
    EXPECT_EQ(products.AppendFromObject(&product), 0);
    return product.TuoteID;
}

// The rows of an older-generation table that the filter lets through (all for "").
template <class Frame>
int LegacyRows(const std::string& filter) {
    Frame frame(nullptr, true);
    if (!filter.empty()) frame.SetFilter(filter);
    int rows = 0;
    for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) ++rows;
    return rows;
}

inline double StockOf(const std::string& number) {
    CDAO1Tuotteet products;
    EXPECT_EQ(products.FindByIndex(number, 0, 0), 0);
    return products.Product()->Varastossa;
}

// The settings a till sale reads, put back when the guard goes.
class TillSettings {
  public:
    TillSettings() : rates_(VatRateTable) {
        for (size_t k = 0; k < kRates.size(); ++k) VatRateTable[k] = {kRates[k], kRates[k]};
        saved_ = {ReceiptPrintingOn, CardTerminalInUse, LunchVoucherPayment, UseCentRounding};
        savedPort_ = CardTerminalPort;
        ReceiptPrintingOn = false;
        CardTerminalInUse = false;
        LunchVoucherPayment = false;
        UseCentRounding = false;
        CardTerminalPort = 0;
        CDAO3Numesarj::SetRetryPause(5);
    }
    ~TillSettings() {
        VatRateTable = rates_;
        ReceiptPrintingOn = saved_[0];
        CardTerminalInUse = saved_[1];
        LunchVoucherPayment = saved_[2];
        UseCentRounding = saved_[3];
        CardTerminalPort = savedPort_;
        CardTerminalDevice.clear();
        CDAO3Numesarj::SetRetryPause(kSeriesRetryPauseMs);
    }

  private:
    std::array<VatRate, kVatRateCodes> rates_;
    std::array<bool, 4> saved_{};
    int16_t savedPort_ = 0;
};

class TillCompany : public ::testing::Test {
  protected:
    void SetUp() override {
        ui_test::EnsureApplication();
        SetTillWorkstation("KASSA1");
        AddGroups();
    }

    int32_t Count(const std::string& sql) { return company_.Value(sql); }
    int32_t Series(int id) {
        return Count("SELECT LUKUARVO FROM NUMESARJ WHERE NUMESARJID = " + std::to_string(id));
    }
    // The current row of the sale gets the product and the quantity.
    void Ring(CLK1Kassamyynti& till, const std::string& number, double quantity) {
        ASSERT_EQ(till.FindProduct(number, 0, false), 0) << number;
        till.CurrentRow()->Maara = quantity;
        till.RecalcCurrentRow();
        till.NextRow();
    }

    testsupport::NewCompany company_;
    TillSettings settings_;
};

// This program again as another workstation of the company in directory.
inline pid_t StartTillWorkstation(const std::string& mode, const std::string& directory, int count,
                                  const std::string& out, int readFd = -1, int writeFd = -1) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The test's end of the pipe stays with the test, so that closing it ends the read.
        if (writeFd >= 0) close(writeFd);
        setenv("QUORV_TILL_MODE", mode.c_str(), 1);
        setenv("QUORV_TILL_DIR", directory.c_str(), 1);
        setenv("QUORV_TILL_COUNT", std::to_string(count).c_str(), 1);
        setenv("QUORV_TILL_OUT", out.c_str(), 1);
        setenv("QUORV_TILL_FD", std::to_string(readFd).c_str(), 1);
        execl("/proc/self/exe", "till_tests", "--gtest_filter=TillSecondWorkstation.Run", nullptr);
        _exit(127);
    }
    return pid;
}

inline int WaitTillWorkstation(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace till_test
