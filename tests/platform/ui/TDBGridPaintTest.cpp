// The grid draws its plain cells itself, from texts it lays out once and keeps: every
// pixel must be the one the style's own item drawing makes, at the first paint and at
// every paint after it.
#include <gtest/gtest.h>

#include <QImage>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "RowsDataSet.h"
#include "WindowDriver.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"
#include "platform/vcl/TField.h"

using namespace ui;
using namespace ui_test;

namespace {

class TDBGridPaintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        source_.SetDataSet(&data_);
        data_.Open();
        form_ = std::make_unique<TForm>();
        auto* layout = new QVBoxLayout(form_.get());
        grid_ = new TDBGrid(form_.get());
        layout->addWidget(grid_);
        form_->resize(700, 300);
        grid_->SetDataSource(&source_);
        grid_->AddColumn("NUMERO", "Numero", 60, vcl::taRightJustify);
        // Narrower than its names: each is cut with an ellipsis.
        grid_->AddColumn("NIMI", "Nimi", 58);
        grid_->AddColumn("SUMMA", "Summa", 80, vcl::taRightJustify).DisplayFormat = "0.00";
        grid_->AddColumn("RYHMA", "R", 40, vcl::taCenter);
        grid_->AddColumn("NIMI", "Nimi kokonaan", 160);
        grid_->AddColumn("SUMMA", "Kapea", 24, vcl::taRightJustify);
        grid_->LayoutChanged();
        // Coloured rows: a background of their own, a text colour of their own.
        grid_->OnGetCellParams = [](vcl::TField* field, QColor& background, QColor& text, bool highlight) {
            const int group = field->DataSet()->FieldByName("RYHMA")->AsInteger();
            if (!highlight && group == 2) background = QColor(255, 255, 160);
            if (!highlight && group == 3) text = Qt::red;
        };
        ShowActive(*form_);
        grid_->setFocus();
        grid_->ClickRow(3);
        ProcessEvents();
    }

    QImage Paint() { return grid_->grab().toImage(); }

    // The grid painted twice by its own cells, then by the style's item drawing.
    void ExpectTheStylesPixels(const char* what) {
        const QImage first = Paint();
        const QImage again = Paint();
        auto* own = grid_->itemDelegate();
        auto* plain = new QStyledItemDelegate(grid_);
        grid_->setItemDelegate(plain);
        const QImage style = Paint();
        grid_->setItemDelegate(own);
        delete plain;
        ASSERT_EQ(first.size(), style.size()) << what;
        EXPECT_TRUE(first == style) << what << ": the first paint differs from the style's";
        EXPECT_TRUE(again == style) << what << ": a paint of kept texts differs from the style's";
    }

    RowsDataSet data_{500};
    vcl::TDataSource source_;
    std::unique_ptr<TForm> form_;
    TDBGrid* grid_ = nullptr;
};

TEST_F(TDBGridPaintTest, PlainCutAlignedAndColouredCellsPaintAsTheStyleDoes) {
    ASSERT_TRUE(grid_->hasFocus());
    ExpectTheStylesPixels("focused");
    EXPECT_NE(grid_->CellText(1, 1), "") << "the rows are there to paint";
}

TEST_F(TDBGridPaintTest, ScrolledRowsAndAnInactiveOrDisabledGridPaintAsTheStyleDoes) {
    ExpectTheStylesPixels("before scrolling");
    grid_->ClickRow(grid_->VisibleRowCount() - 1);
    for (int i = 0; i < 5; ++i) data_.Next();
    ProcessEvents();
    ExpectTheStylesPixels("scrolled");
    // Every row painted once: more texts than the grid keeps at once.
    while (!data_.Eof()) {
        data_.MoveBy(grid_->VisibleRowCount());
        ProcessEvents();
        grid_->grab();
    }
    data_.MoveBy(-2 * grid_->VisibleRowCount());
    ProcessEvents();
    ExpectTheStylesPixels("after every row");
    TForm other;
    other.resize(200, 100);
    ShowActive(other);
    ASSERT_FALSE(form_->isActiveWindow());
    ExpectTheStylesPixels("inactive");
    other.hide();
    ShowActive(*form_);
    grid_->setEnabled(false);
    ExpectTheStylesPixels("disabled");
    grid_->setEnabled(true);
}

TEST_F(TDBGridPaintTest, ANewFontOrNewColumnWidthsPaintAsTheStyleDoes) {
    ExpectTheStylesPixels("as opened");
    QFont font = grid_->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    grid_->setFont(font);
    ProcessEvents();
    ExpectTheStylesPixels("a larger font");
    grid_->setColumnWidth(1, 120);
    grid_->setColumnWidth(4, 40);
    ProcessEvents();
    ExpectTheStylesPixels("other widths");
}

}  // namespace
