#include <gtest/gtest.h>

#include "platform/report/TQuickRep.h"
#include "platform/ui/TestApplication.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/MemoryDataSet.h"
#include "platform/vcl/NumericFields.h"

using namespace report;
using namespace vcl;

TEST(DataSetSource, ReportRunsOverADatasetWithItsFieldsAndFormats) {
    ui_test::EnsureApplication();
    testing_vcl::MemoryDataSet ds;
    ds.Define("ID", ftInteger);
    ds.Define("NIMI", ftString, 20);
    ds.Define("SUMMA", ftFloat);
    ds.Define("PVM", ftDate);
    ds.Open();
    dynamic_cast<TFloatField&>(*ds.FieldByName("SUMMA")).DisplayFormat = "0.00";
    const TDateTime day = EncodeDate(2024, 12, 24);
    for (int i = 1; i <= 3; ++i)
        ds.AppendRecord({i, "Tuote " + std::to_string(i), i * 1.25, Variant::FromDateTime(day + i)});
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(4);
    ds.Post();  // a row of nulls besides its id

    TQuickRep report;
    report.SetDataSet(&ds);
    TQRBand& detail = report.AddBand(TQRBandType::rbDetail, "BandData");
    detail.SetHeight(5);
    const char* fields[] = {"id", "Nimi", "SUMMA", "PVM"};
    double left = 0;
    for (const char* f : fields) {
        TQRDBText& text = detail.Add<TQRDBText>(f);
        text.SetDataField(f);
        text.SetLeft(left += 30);
    }
    dynamic_cast<TQRDBText&>(*detail.FindItem("PVM")).SetMask("dd.mm.yyyy");
    std::vector<int> records;
    report.OnCalcRecord = [&](TQuickRep& r) { records.push_back(r.RecordNumber()); };

    const PreparedDocument doc = report.RunPass();
    EXPECT_EQ(records, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(doc.DetailRows.size(), 4u);
    const auto& row = doc.DetailRows[1];
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0].Text, "2");
    EXPECT_TRUE(row[0].IsNumber);
    EXPECT_EQ(row[1].Text, "Tuote 2");
    EXPECT_EQ(row[2].Text, "2,50");  // the field's display format
    EXPECT_DOUBLE_EQ(row[2].Number, 2.5);
    EXPECT_EQ(row[3].Text, "26.12.2024");
    const auto& empty = doc.DetailRows[3];
    EXPECT_EQ(empty[1].Text, "");
    EXPECT_EQ(empty[2].Text, "");
    EXPECT_FALSE(empty[2].IsNumber);

    dynamic_cast<TQRDBText&>(*detail.FindItem("PVM")).SetDataField("PUUTTUU");
    EXPECT_THROW(report.RunPass(), EReportError);
}
