// A new company with three stock groups and forty products, the VAT rates of two codes
// in the rate table, and a window-state file of its own:
//   "A1" VAT code 1 (24 %, prices include VAT), 20 products A1-00 .. A1-19
//   "B2" VAT code 2 (24 %, net prices), 15 products B2-00 .. B2-14
//   "K'Q" VAT code 1, 5 products KQ-00 .. KQ-04 (a quote in the group code)
// Product i of a group has stock 10 + i, reserved 3 and price 1 = 100 + i with a blank code.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "data/TO4Alvkoodi.h"
#include "forms/FormWindowState.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/WindowDriver.h"
#include "support/NewCompany.h"
#include "support/TempDir.h"

namespace productstest {

inline std::string NumberOf(const std::string& prefix, int i) {
    return prefix + "-" + (i < 10 ? "0" : "") + std::to_string(i);
}

class ProductFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SetWindowStatePath(state_.File("QrvIkkuna"));
        savedRates_ = VatRateTable;
        VatRateTable[1] = VatRate{24, 24};
        VatRateTable[2] = VatRate{24, 0};
        AddGroup("A1", "Asennustarvikkeet", 1);
        AddGroup("B2", "Baarikalusteet", 2);
        AddGroup("K'Q", "Kvartsit", 1);
        for (int i = 0; i < 20; ++i) AddProduct("A1", NumberOf("A1", i), "Tuote A " + std::to_string(i));
        for (int i = 0; i < 15; ++i) AddProduct("B2", NumberOf("B2", i), "Tuote B " + std::to_string(i));
        for (int i = 0; i < 5; ++i) AddProduct("K'Q", NumberOf("KQ", i), "Tuote K " + std::to_string(i));
    }
    void TearDown() override {
        VatRateTable = savedRates_;
        SetWindowStatePath("");
        CKVL3Istunto::Release();
    }

    void AddGroup(const std::string& code, const std::string& name, int vatCode) {
        TDB1ATuoteryhma frame(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = code;
        group.Ryhma = code;
        group.Ryhmanimi = name;
        group.Alvkoodi = static_cast<int16_t>(vatCode);
        ASSERT_EQ(frame.AppendFromObject(&group), 0) << code;
    }
    // Returns the product's id.
    int32_t AddProduct(const std::string& group, const std::string& number, const std::string& name,
                       double price1 = -1, const std::string& code1 = "", double purchase = 0) {
        TDB1ATuotteet frame(nullptr, true);
        COB1Tuotteet product;
        product.TuoteID = ++lastId_;
        product.Ryhmaindex = group;
        product.Tuotenumero = number;
        product.Tuoteindex = number;
        product.Tuotenimi = name;
        product.Viivakoodi = "640" + number;
        product.Varastossa = 10 + (lastId_ % 20);
        product.Varattu = 3;
        product.Hinta[0] = price1 >= 0 ? price1 : 100 + (lastId_ % 20);
        product.Koodi[0] = code1;
        product.Ostohinta = purchase;
        EXPECT_EQ(frame.AppendFromObject(&product), 0) << number;
        return product.TuoteID;
    }

    testsupport::NewCompany company_;
    testsupport::TempDir state_{"quorv-products-state"};
    std::array<VatRate, kVatRateCodes> savedRates_{};
    int32_t lastId_ = 1000;
};

}  // namespace productstest
