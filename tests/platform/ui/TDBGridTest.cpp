/*
 * Drives the data grid, a navigator and data-bound edit controls in a shown window with simulated
 * keys, clicks and wheel turns, and checks both what the controls display and where the dataset
 * stands. The fixture's tests have no grid until they call Build, which opens the dataset, binds
 * it through the data source and shows the window. Control runs both ways: input on the grid moves
 * the dataset, and moves or edits on the dataset have to appear in the grid. Grid rows count from
 * 0 and record numbers from 1, so row 7 is record 8. The dataset's Reads counter, set to 0 before
 * a step, shows how many rows that step fetched. The last two tests build their own windows, for a
 * dataset that starts empty and for one that does not number its records.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "RowsDataSet.h"
#include "WindowDriver.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"
#include "platform/vcl/MemoryDataSet.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TStringField.h"

using namespace ui;
using namespace ui_test;
using vcl::TField;

namespace {

// Far above every read limit in the tests, so a grid that walked through all rows would fail them
// at once.
constexpr int kRows = 100000;

// Members are destroyed in reverse order, so the form and the grid it owns go before the data
// source and the dataset they use. grid_ is only a borrowed pointer and stays null until Build has
// run.
class TDBGridTest : public ::testing::Test {
  protected:
    void SetUp() override { EnsureApplication(); }

    // Opens the dataset (with persistent fields when asked) and a window with the grid.
    void Build(bool persistent = false, std::function<void()> beforeOpen = {}) {
        // Persistent fields come first, then the caller's hook, and both run while the dataset is
        // still closed. A test can therefore add calculated and lookup fields beside the
        // persistent ones before Open.
        if (persistent) data_.CreatePersistentFields();
        if (beforeOpen) beforeOpen();
        source_.SetDataSet(&data_);
        data_.Open();
        form_ = std::make_unique<TForm>();
        auto* layout = new QVBoxLayout(form_.get());
        grid_ = new TDBGrid(form_.get());
        layout->addWidget(grid_);
        form_->resize(640, 420);
        grid_->SetDataSource(&source_);
        // The window is shown before the grid takes the focus, since the simulated keys and the
        // count of visible rows depend on a grid that is laid out and active.
        ShowActive(*form_);
        grid_->setFocus();
        ProcessEvents();
    }
    // Finds a column by its field, so tests do not depend on column order. The first match wins
    // when a field is shown twice, and -1 means that no column shows it.
    int Col(const std::string& field) const {
        for (int c = 0; c < grid_->ColumnCount(); ++c)
            if (grid_->ColumnField(c) != nullptr && grid_->ColumnField(c)->FieldName() == field) return c;
        return -1;
    }
    std::string Cell(int row, const std::string& field) const { return grid_->CellText(row, Col(field)); }

    RowsDataSet data_{kRows};
    vcl::TDataSource source_;
    std::unique_ptr<TForm> form_;
    TDBGrid* grid_ = nullptr;
};

TEST_F(TDBGridTest, AHugeDatasetOpensAndScrollsToTheEndReadingOnlyTheRowsShown) {
    Build();
    const int shown = grid_->VisibleRowCount();
    EXPECT_GT(shown, 10);
    EXPECT_EQ(grid_->model()->rowCount(), kRows);
    // The model reports all 100000 rows while only about two screens may be read: with 15 rows
    // shown the limit is 32.
    EXPECT_LE(data_.Reads, 2 * shown + 2) << "opening reads one screen";
    EXPECT_EQ(Cell(0, "NIMI"), RowsDataSet::NameOf(0));

    data_.Reads = 0;
    QTest::keyClick(grid_, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid_->CurrentRow(), kRows - 1);
    EXPECT_TRUE(data_.Eof());
    EXPECT_EQ(Cell(kRows - 1, "NIMI"), RowsDataSet::NameOf(kRows - 1));
    // The scroll bar counts in rows and its value is the top row shown, so at the end it is the
    // row count less one screen.
    EXPECT_EQ(grid_->verticalScrollBar()->value(), kRows - shown);
    EXPECT_LE(data_.Reads, shown + 1) << "the end is reached without reading the rows between";

    data_.Reads = 0;
    grid_->verticalScrollBar()->setSliderPosition(kRows / 2);  // the thumb dragged to the middle
    ProcessEvents();
    EXPECT_NEAR(grid_->verticalScrollBar()->value(), kRows / 2, shown);
    // The drag may settle up to a screen away from the middle, so the rows are checked from the
    // top actually reached.
    const int top = grid_->verticalScrollBar()->value();
    EXPECT_EQ(Cell(top, "NIMI"), RowsDataSet::NameOf(top));
    EXPECT_EQ(Cell(top + shown - 1, "NIMI"), RowsDataSet::NameOf(top + shown - 1));
    EXPECT_LE(data_.Reads, 3 * shown);

    data_.Reads = 0;
    for (int page = 0; page < 10; ++page) QTest::keyClick(grid_, Qt::Key_PageDown);
    // Ten pages may cost ten screens of reads and one to spare, so rows already read have to be
    // kept from page to page.
    EXPECT_LE(data_.Reads, 10 * shown + shown);
    data_.Reads = 0;
    const int before = grid_->verticalScrollBar()->value();
    TurnWheel(*grid_->viewport(), -1);
    // One wheel step scrolls three rows, and only the rows that come into view may be read, with
    // one to spare.
    EXPECT_EQ(grid_->verticalScrollBar()->value(), before + 3);
    EXPECT_LE(data_.Reads, 3 + 1);
    EXPECT_EQ(grid_->CurrentRow(), data_.RecNo() - 1) << "the grid's row is always the dataset's record";
}

TEST_F(TDBGridTest, KeysAndClicksMoveTheDataset) {
    Build();
    QTest::keyClick(grid_, Qt::Key_Down);
    QTest::keyClick(grid_, Qt::Key_Down);
    EXPECT_EQ(data_.RecNo(), 3);
    grid_->ClickRow(7);
    EXPECT_EQ(data_.RecNo(), 8);
    QTest::keyClick(grid_, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(data_.RecNo(), 1);
    // The row header carries the state of the current record: an arrow while browsing, "I" while
    // it is being edited.
    EXPECT_EQ(grid_->model()->headerData(0, Qt::Vertical).toString(), QString::fromUtf8("▶"));
    data_.Edit();
    EXPECT_EQ(grid_->model()->headerData(0, Qt::Vertical).toString(), "I");
    data_.Cancel();

    int clicks = 0;
    grid_->OnDblClick = [&](QObject*) { ++clicks; };
    // visualRect gives viewport coordinates, so the double click has to be sent to the viewport
    // and not to the grid. It also makes the clicked row current: row 4 is record 5.
    const QRect cell = grid_->visualRect(grid_->model()->index(4, 1));
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(data_.RecNo(), 5);
}

TEST_F(TDBGridTest, MultiSelectSurvivesAnEditOfAnotherRow) {
    Build();
    grid_->SetMultiSelect(true);
    for (int row : {2, 5}) {
        // SetCurrentRowSelected works on the current row, so the click has to come first. A plain
        // click on another row leaves earlier selections in place, which the count of 2 further
        // down relies on.
        grid_->ClickRow(row);
        grid_->SelectedRows().SetCurrentRowSelected(true);
    }
    grid_->ClickRow(3);
    data_.Edit();
    data_.FieldByName("NIMI")->SetAsString("Muutettu");
    data_.Post();
    // Refresh follows the edit so that the selection has to outlive the rows being fetched again,
    // not just the change of one of them.
    data_.Refresh();
    EXPECT_EQ(Cell(3, "NIMI"), "Muutettu");
    ASSERT_EQ(grid_->SelectedRows().Count(), 2);
    std::vector<int> numbers;
    // The selection is kept as bookmarks. Going to each moves the dataset itself, and rows 2 and 5
    // come back as numbers 3 and 6.
    for (const auto& bookmark : grid_->SelectedRows().Items()) {
        data_.GotoBookmark(bookmark);
        numbers.push_back(data_.FieldByName("NUMERO")->AsInteger());
    }
    EXPECT_EQ(numbers, (std::vector<int>{3, 6}));
    // The current row is painted in the highlight colour too, so it is moved out of the way. Row 5
    // can then be highlighted only through its selection, and row 4 shows that an unselected row
    // is not.
    grid_->ClickRow(0);
    const QColor highlight = grid_->palette().color(QPalette::Highlight);
    EXPECT_EQ(grid_->model()->index(5, 0).data(Qt::BackgroundRole).value<QColor>(), highlight);
    EXPECT_NE(grid_->model()->index(4, 0).data(Qt::BackgroundRole).value<QColor>(), highlight);

    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid_->visualRect(grid_->model()->index(5, 0)).center());
    EXPECT_EQ(grid_->SelectedRows().Count(), 1) << "Ctrl+click takes a selected row off";
}

TEST_F(TDBGridTest, ColumnsFormatsRowColoursAndTheFooterCallback) {
    Build();
    // After Build alone the grid shows columns made from the dataset's fields. The first column
    // added by hand replaces them, so three calls give three columns and not three more.
    grid_->AddColumn("NUMERO", "Numero", 60, vcl::taRightJustify);
    grid_->AddColumn("NIMI", "Nimi", 160);
    grid_->AddColumn("SUMMA", "Summa", 80, vcl::taRightJustify).DisplayFormat = "0.00";
    grid_->LayoutChanged();
    EXPECT_EQ(grid_->ColumnCount(), 3);
    EXPECT_EQ(grid_->model()->headerData(2, Qt::Horizontal).toString(), "Summa");
    EXPECT_EQ(grid_->columnWidth(1), 160);
    EXPECT_EQ(grid_->CellText(1, 2), "1,25");
    EXPECT_TRUE(grid_->model()->index(1, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignRight);

    grid_->OnGetCellParams = [](TField* field, QColor& background, QColor&, bool highlight) {
        // Row 0 is the current record, yet the callback finds the group of the row being drawn
        // through the field's dataset. Row 1 belongs to group 2 and turns yellow; row 2 does not.
        if (!highlight && field->DataSet()->FieldByName("RYHMA")->AsInteger() == 2) background = Qt::yellow;
    };
    EXPECT_EQ(grid_->model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_NE(grid_->model()->index(2, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));

    int footerCalls = 0;
    // Text and alignment are passed by reference, and the callback fills them only for the columns
    // that have a footer.
    grid_->OnGetFooterText = [&](int column, TField*, std::string& text, Qt::Alignment& alignment) {
        ++footerCalls;
        if (column == 1) text = "Yhteensä";
        if (column == 2) {
            text = "1 234,50";
            alignment = Qt::AlignRight;
        }
    };
    grid_->SetShowFooter(true);
    grid_->RedrawFooter();
    form_->repaint();
    ProcessEvents();
    // One call for each of the three columns is the least a painted footer needs. Further repaints
    // may add more, so the count is not exact.
    EXPECT_GE(footerCalls, 3);
}

// Columns added one by one to a grid that shows rows: each comes in at the end
// with its cells, title and width, no narrower than its title, and the grid stays
// on its rows without reading them again. A cell in the grid's own colours paints
// as the plain view's; the current row and a row OnGetCellParams colours say so.
TEST_F(TDBGridTest, ColumnsAddedToAShownGridComeInWholeWithoutRereadingItsRows) {
    Build();
    grid_->ClickRow(4);
    grid_->AddColumn("NUMERO", "Numero", 60, vcl::taRightJustify);
    // The count starts after the first column, which replaces the columns made from the fields.
    // Only the three columns added next have to come in without a read.
    data_.Reads = 0;
    struct Case {
        const char* field;
        const char* title;
        int width;
        std::string cell;  // at row 1
    };
    const Case cases[] = {{"NIMI", "Nimi", 160, RowsDataSet::NameOf(1)},
                          {"SUMMA", "Summa", 80, "1,25"},
                          {"RYHMA", "Ryhmä, jolle rivi kuuluu", 10, "2"}};
    for (const Case& c : cases) grid_->AddColumn(c.field, c.title, c.width);
    ProcessEvents();
    EXPECT_EQ(data_.Reads, 0) << "the shown rows stay as they were read";
    ASSERT_EQ(grid_->ColumnCount(), 4);
    EXPECT_EQ(grid_->CurrentRow(), 4);
    EXPECT_EQ(grid_->CellText(1, 0), "2");
    // The header style keeps this margin on both sides of a title, hence twice.
    const int margins =
        2 * grid_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid_->horizontalHeader());
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        // NUMERO was added before the cases and holds column 0, so case 0 is column 1.
        const int column = i + 1;
        EXPECT_EQ(grid_->model()->headerData(column, Qt::Horizontal).toString(), QString::fromUtf8(c.title))
            << c.field;
        const int title =
            grid_->horizontalHeader()->fontMetrics().horizontalAdvance(QString::fromUtf8(c.title));
        // The wider of the two wins: "Nimi" keeps the 160 it asked for, while the long title with
        // a width of 10 is widened to its text and margins.
        EXPECT_EQ(grid_->columnWidth(column), std::max(c.width, title + margins)) << c.field;
        EXPECT_EQ(grid_->CellText(1, column), c.cell) << c.field;
    }

    const QColor highlight = grid_->palette().color(QPalette::Highlight);
    // An invalid value leaves the colour to the view's own palette. Row 1 is neither current nor
    // coloured by a callback, so it supplies no colour of its own.
    EXPECT_FALSE(grid_->model()->index(1, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(grid_->model()->index(1, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(grid_->model()->index(4, 1).data(Qt::BackgroundRole).value<QColor>(), highlight);
    EXPECT_EQ(grid_->model()->index(4, 1).data(Qt::ForegroundRole).value<QColor>(),
              grid_->palette().color(QPalette::HighlightedText));
    grid_->OnGetCellParams = [](TField*, QColor&, QColor& text, bool highlight) {
        if (!highlight) text = Qt::red;
    };
    // The callback sets only the text colour, so the background has to stay unset: the two are
    // decided separately.
    EXPECT_EQ(grid_->model()->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(grid_->model()->index(1, 1).data(Qt::BackgroundRole).isValid());
}

// A footer caption wider than its narrow column runs on over the empty cell
// beside it instead of being cut at the column's edge.
TEST_F(TDBGridTest, ATitleIsMeasuredInEachGridsOwnHeaderFont) {
    Build();
    const QString title = QStringLiteral("Ryhmä, jolle rivi kuuluu");
    grid_->AddColumn("RYHMA", FromQ(title), 10);
    const int margins =
        2 * grid_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid_->horizontalHeader());
    EXPECT_EQ(grid_->columnWidth(0),
              grid_->horizontalHeader()->fontMetrics().horizontalAdvance(title) + margins);

    // A second grid on the same source, with a header font twice the size. The font is set before
    // AddColumn because the width is measured from it when the column comes in.
    TDBGrid* wide = new TDBGrid(form_.get());
    QFont font = wide->horizontalHeader()->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    wide->horizontalHeader()->setFont(font);
    wide->SetDataSource(&source_);
    wide->AddColumn("RYHMA", FromQ(title), 10);
    const int measured = wide->horizontalHeader()->fontMetrics().horizontalAdvance(title) + margins;
    // Makes sure the larger font really gives a wider title; with equal widths the checks after it
    // would prove nothing.
    ASSERT_GT(measured, grid_->columnWidth(0));
    EXPECT_EQ(wide->columnWidth(0), measured);
    // The first grid is laid out again after the second has measured the same title. A width
    // remembered by title alone, without the font, would show up here as the larger one.
    grid_->LayoutChanged();
    EXPECT_EQ(grid_->columnWidth(0),
              grid_->horizontalHeader()->fontMetrics().horizontalAdvance(title) + margins);
}

TEST_F(TDBGridTest, AWideFooterCaptionRunsOnOverTheEmptyCellsBesideIt) {
    Build();
    grid_->AddColumn("NUMERO", "N", 30, vcl::taRightJustify);
    grid_->AddColumn("NIMI", "Nimi", 160);
    grid_->LayoutChanged();
    // The caption has to be wider than its column, otherwise it would never reach the next cell
    // and the pixel count would mean nothing.
    ASSERT_LT(grid_->columnWidth(0), grid_->fontMetrics().horizontalAdvance("Yhteensä"));
    grid_->OnGetFooterText = [](int column, TField*, std::string& text, Qt::Alignment&) {
        if (column == 0) text = "Yhteensä";
    };
    grid_->SetShowFooter(true);
    form_->repaint();
    ProcessEvents();
    auto* footer = grid_->findChild<QWidget*>("GridFooter");
    ASSERT_NE(footer, nullptr);
    const QImage image = footer->grab().toImage();
    // Text pixels in the second column's cell, right of its left edge.
    const int from = grid_->viewport()->x() + grid_->columnViewportPosition(1) + 2;
    // The caption starts in the first column, so its overhang must end before this point, one full
    // caption width into the second. The loop is also held to the image's width, as pixels outside
    // it cannot be read.
    const int to = from + grid_->fontMetrics().horizontalAdvance("Yhteensä");
    const QColor text = footer->palette().color(QPalette::ButtonText);
    int inked = 0;
    for (int x = from; x < std::min(to, image.width()); ++x)
        for (int y = 2; y < image.height() - 1; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            // Glyph edges are blended with the background, so a pixel counts as text when its
            // lightness is within 60 of the text colour's.
            if (std::abs(pixel.lightness() - text.lightness()) < 60) ++inked;
        }
    EXPECT_GT(inked, 5);
}

TEST_F(TDBGridTest, LookupAndCalculatedFieldsShowInTheGrid) {
    testing_vcl::MemoryDataSet groups;
    groups.Define("GID", vcl::ftInteger);
    groups.Define("GNAME", vcl::ftString, 20);
    groups.Open();
    for (int g = 1; g <= 4; ++g)
        groups.AppendRecord({vcl::Variant(g), vcl::Variant("Ryhmä " + std::to_string(g))});
    // The hook runs before Open, and each field gets its name and kind before SetDataSet attaches
    // it to the dataset.
    Build(true, [&] {
        auto* doubled = new vcl::TFloatField(&data_);
        doubled->SetFieldName("KAKSI");
        doubled->SetCalculated(true);
        doubled->SetDataSet(&data_);
        auto* group = new vcl::TStringField(&data_);
        group->SetFieldName("RYHMANIMI");
        group->SetSize(20);
        group->SetLookup(true);
        // The lookup goes from this row's RYHMA to the record with the same GID and takes its
        // GNAME. Row 1 has RYHMA 2, so it shows "Ryhmä 2".
        group->LookupDataSet = &groups;
        group->KeyFields = "RYHMA";
        group->LookupKeyFields = "GID";
        group->LookupResultField = "GNAME";
        group->SetDataSet(&data_);
        data_.OnCalcFields = [](vcl::TDataSet* d) {
            d->FieldByName("KAKSI")->SetAsFloat(d->FieldByName("SUMMA")->AsFloat() * 2);
        };
    });
    // Row 1 has the sum 1.25; doubled by OnCalcFields it is 2.5, shown with a decimal comma.
    EXPECT_EQ(Cell(1, "KAKSI"), "2,5");
    EXPECT_EQ(Cell(1, "RYHMANIMI"), "Ryhmä 2");
    EXPECT_EQ(Cell(3, "RYHMANIMI"), "Ryhmä 4");
}

TEST_F(TDBGridTest, DisabledControlsFreezeTheGridUntilEnabled) {
    Build();
    data_.DisableControls();
    // The dataset moves at once, but the grid keeps row 0 until EnableControls, when it catches up
    // with the record in one go.
    data_.MoveBy(10);
    EXPECT_EQ(grid_->CurrentRow(), 0);
    data_.EnableControls();
    EXPECT_EQ(grid_->CurrentRow(), 10);
}

TEST_F(TDBGridTest, TheNavigatorMovesAndRefreshesTheDataset) {
    Build();
    // The navigator lives on the stack although the form is its parent. It is destroyed first, at
    // the end of the test, and takes itself off the form's list of children, so it is not deleted
    // twice.
    TDBNavigator nav(form_.get());
    nav.SetDataSource(&source_);
    std::vector<int> pressed;
    nav.OnClick = [&](TDBNavigator*, TNavigateBtn b) { pressed.push_back(b); };
    EXPECT_FALSE(nav.Button(nbPrior)->isEnabled());
    nav.Click(nbNext);
    EXPECT_EQ(data_.RecNo(), 2);
    nav.Click(nbLast);
    EXPECT_EQ(grid_->CurrentRow(), kRows - 1);
    EXPECT_FALSE(nav.Button(nbNext)->isEnabled());
    nav.Click(nbNext);  // disabled: nothing
    nav.Click(nbPrior);
    // Prior from record 100000 gives 99999. Had the click on the disabled Next done anything, the
    // position or the list of presses below would differ.
    EXPECT_EQ(data_.RecNo(), kRows - 1);
    nav.Click(nbFirst);
    nav.Click(nbRefresh);
    EXPECT_EQ(data_.RecNo(), 1);
    EXPECT_EQ(pressed, (std::vector<int>{nbNext, nbLast, nbPrior, nbFirst, 9}));
    EXPECT_EQ(nav.Button(nbRefresh)->toolTip().toStdString(), "Päivitä");
}

TEST_F(TDBGridTest, DataAwareEditsWriteIntoTheCurrentRecord) {
    Build();
    auto* edit = new TDBEdit(form_.get());
    form_->layout()->addWidget(edit);
    edit->SetDataSource(&source_);
    edit->SetDataField("NIMI");
    edit->show();
    grid_->ClickRow(4);
    EXPECT_EQ(edit->text().toStdString(), RowsDataSet::NameOf(4));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "Uusi nimi");
    // Typing alone puts the dataset into edit state, with no call to Edit.
    EXPECT_EQ(data_.State(), vcl::dsEdit);
    grid_->setFocus();  // leaving the field writes it
    EXPECT_EQ(data_.FieldByName("NIMI")->AsString(), "Uusi nimi");
    // Post has to come after the focus has left the edit, because that is when the typed text
    // reaches the field.
    data_.Post();
    EXPECT_EQ(Cell(4, "NIMI"), "Uusi nimi");
    grid_->ClickRow(5);
    EXPECT_EQ(edit->text().toStdString(), RowsDataSet::NameOf(5));

    testing_vcl::MemoryDataSet flags;
    flags.Define("KAYTOSSA", vcl::ftBoolean);
    flags.Open();
    flags.AppendRecord({vcl::Variant(false)});
    vcl::TDataSource flagSource;
    flagSource.SetDataSet(&flags);
    TDBCheckBox box(form_.get(), "Käytössä");
    box.SetDataSource(&flagSource);
    box.SetDataField("KAYTOSSA");
    EXPECT_FALSE(box.isChecked());
    // The check box needs no change of focus: the click starts the edit, and Post right after it
    // already stores the new value.
    box.click();
    EXPECT_EQ(flags.State(), vcl::dsEdit);
    flags.Post();
    EXPECT_TRUE(flags.FieldByName("KAYTOSSA")->AsBoolean());
}

}  // namespace

namespace {

TEST(TDBGridChanges, RowsAddedAndDeletedShowAndTheSelectionDropsDeletedRows) {
    EnsureApplication();
    testing_vcl::MemoryDataSet names;
    names.Define("NIMI", vcl::ftString, 20);
    vcl::TDataSource source;
    source.SetDataSet(&names);
    names.Open();
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new TDBGrid(&form);
    layout->addWidget(grid);
    form.resize(400, 300);
    grid->SetDataSource(&source);
    ShowActive(form);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // With no records there is no current row, which the grid reports as -1.
    EXPECT_EQ(grid->CurrentRow(), -1);

    for (const char* n : {"Aino", "Eero", "Ilona", "Oskari", "Ursula"}) names.AppendRecord({vcl::Variant(n)});
    EXPECT_EQ(grid->model()->rowCount(), 5);
    // Each appended record becomes the current one, so the grid ends on the fifth, row 4.
    EXPECT_EQ(grid->CurrentRow(), 4);
    EXPECT_EQ(grid->CellText(2, 0), "Ilona");

    grid->SetMultiSelect(true);
    for (int row : {1, 3}) {
        grid->ClickRow(row);
        grid->SelectedRows().SetCurrentRowSelected(true);
    }
    // The last click left row 3 current, so Delete takes Oskari and his selection with him. Eero
    // stays selected, and Ursula moves up from row 4 to row 3.
    names.Delete();  // row 3, which is selected
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->SelectedRows().Count(), 1);
    names.GotoBookmark(grid->SelectedRows().Items()[0]);
    EXPECT_EQ(names.FieldByName("NIMI")->AsString(), "Eero");
    EXPECT_EQ(grid->CellText(3, 0), "Ursula");

    names.Insert();
    // A record being inserted is marked with a star in the row header. Cancel takes the row away
    // again and the count is back at 4.
    EXPECT_EQ(grid->model()->headerData(grid->CurrentRow(), Qt::Vertical).toString(), "*");
    names.Cancel();
    EXPECT_EQ(grid->model()->rowCount(), 4);
    names.Close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // Closing the dataset has to drop the selection with the rows, since its bookmarks point at
    // records that are no longer open.
    EXPECT_EQ(grid->SelectedRows().Count(), 0);
}

}  // namespace

namespace {

// A dataset that does not number its records.
class UnnumberedRows : public RowsDataSet {
  public:
    using RowsDataSet::RowsDataSet;
    // Turns off record numbering, so the grid cannot treat record numbers as row numbers and shows
    // only a window of records, as many as fit on the screen.
    bool IsSequenced() const override { return false; }
};

TEST(TDBGridUnnumbered, ShowsTheRingAndMovesTheRecordWithKeysAndWheel) {
    EnsureApplication();
    UnnumberedRows data(5000);
    vcl::TDataSource source;
    source.SetDataSet(&data);
    data.Open();
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new TDBGrid(&form);
    layout->addWidget(grid);
    form.resize(400, 300);
    grid->SetDataSource(&source);
    ShowActive(form);
    grid->setFocus();
    EXPECT_EQ(grid->model()->rowCount(), grid->VisibleRowCount());
    TurnWheel(*grid->viewport(), -2);
    // Two wheel steps of three rows move the record itself: from 1 to 7, which is row 6.
    EXPECT_EQ(data.RecNo(), 7);
    EXPECT_EQ(grid->CurrentRow(), 6);
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(data.Eof());
    const int last = grid->CurrentRow();
    // Here the current row is a place within the records shown, not the record's number: record
    // 5000 sits in the last visible row.
    EXPECT_EQ(last, grid->VisibleRowCount() - 1) << "the last record sits at the bottom of the ring";
    EXPECT_EQ(grid->CellText(last, 1), RowsDataSet::NameOf(4999));
    // The counter is never reset in this test, so the limit covers opening, wheel and the jump to
    // the end together.
    EXPECT_LE(data.Reads, 3 * grid->VisibleRowCount() + 10);
}

}  // namespace
