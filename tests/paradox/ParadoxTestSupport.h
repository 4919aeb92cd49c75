// A temporary sales directory with its own legacy configuration and an alias
// on it, made the program's sales alias; a data module of its own made the
// session's data module; a recording prompter for the messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Ckvl4struc.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RecordingPrompter.h"
#include "support/TempDir.h"

namespace paradoxtest {

class ParadoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        legacydb::TLegacyConfig::Instance().SetFileName(root_.File("config/legacydb.cfg"));
        static int counter = 0;
        alias_ = "ParadoxData" + std::to_string(++counter);
        legacydb::TLegacyConfig::Instance().AddStandardAlias(alias_, root_.File("data"), "PARADOX");
        savedAlias_ = SalesAlias;
        savedStockAlias_ = StockAlias;
        SalesAlias = alias_;
        StockAlias = alias_;
        module_ = std::make_unique<TKVL1Database>();
        SetDataModule(module_.get());
    }

    void TearDown() override {
        SetDataModule(nullptr);
        module_.reset();
        SalesAlias = savedAlias_;
        StockAlias = savedStockAlias_;
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const ui::Message& m : messages_.Messages()) texts.push_back(m.Text);
        return texts;
    }

    testsupport::TempDir root_{"quorv-paradox"};
    std::string alias_, savedAlias_, savedStockAlias_;
    std::unique_ptr<TKVL1Database> module_;
    ui::RecordingPrompter messages_;
    ui::ScopedPrompter installed_{messages_};
};

// A table class of the tests' own, its table made and open.
template <typename T>
std::unique_ptr<T> Made() {
    auto made = std::make_unique<T>(nullptr, false);
    EXPECT_EQ(made->CreateTable(), 0);
    made->Open();
    return made;
}

}  // namespace paradoxtest
