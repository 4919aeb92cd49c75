// Grabs the gallery, a grid with its footer and a dialog to PNG files in the build
// directory (screenshots/), so that a person can see what the layer draws offscreen.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <filesystem>
#include <set>
#include <string>

#include "RowsDataSet.h"
#include "WindowDriver.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/UiGallery.h"
#include "platform/vcl/NumericFields.h"

using namespace ui;
using namespace ui_test;

namespace {

// The path is returned even when saving fails, because gtest's ASSERT macros cannot be used in a
// function that returns a value. The failure is recorded by EXPECT and the test goes on.
std::string Save(QWidget& widget, const std::string& name) {
    std::filesystem::create_directories(QUORV_SCREENSHOT_DIR);
    const std::string path = std::string(QUORV_SCREENSHOT_DIR) + "/" + name;
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(path), "PNG")) << path;
    return path;
}

// A real picture: the right size and more than a handful of colours.
void ExpectPicture(const std::string& path, QSize size) {
    QImage image(QString::fromStdString(path));
    // ASSERT leaves only this helper, not the test that called it, so the remaining pictures are
    // still checked.
    ASSERT_FALSE(image.isNull()) << path;
    EXPECT_EQ(image.size(), size);
    // Every third pixel in both directions is enough to tell a drawn window from a blank one,
    // which would give a single colour.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8u) << path;
}

TEST(ScreenshotTest, GalleryGridWithFooterAndDialog) {
    EnsureApplication();
    RowsDataSet data(1000);
    vcl::TDataSource source;
    source.SetDataSet(&data);
    // The fields are created before Open, so their format and labels are in place when the gallery
    // is built on them.
    data.CreatePersistentFields();
    static_cast<vcl::TFloatField*>(data.FieldByName("SUMMA"))->DisplayFormat = "# ##0.00";
    data.FieldByName("NUMERO")->DisplayLabel = "Numero";
    data.FieldByName("NIMI")->DisplayLabel = "Nimi";
    data.FieldByName("SUMMA")->DisplayLabel = "Summa";
    data.FieldByName("PVM")->DisplayLabel = "Päivä";
    data.FieldByName("RYHMA")->DisplayLabel = "Ryhmä";
    data.Open();

    TUiGallery gallery(&source);
    gallery.TotalField = "SUMMA";
    gallery.TotalText = "624 375,00";
    gallery.Grid->OnGetCellParams = [](vcl::TField* field, QColor& background, QColor&, bool highlight) {
        // The highlighted row is left alone so that it keeps its selection colour.
        if (!highlight && field->DataSet()->FieldByName("RYHMA")->AsInteger() == 3)
            background = QColor(220, 240, 220);
    };
    ShowActive(gallery);
    gallery.Grid->ClickRow(2);
    ProcessEvents();
    ExpectPicture(Save(gallery, "gallery.png"), gallery.size());
    ExpectPicture(Save(*gallery.Grid, "grid-footer.png"), gallery.Grid->size());

    ScriptedDialogRunner runner;
    std::string dialogPath;
    QSize dialogSize;
    // The script is stored here and runs while OpenDialog below has the dialog open. Path and size
    // are copied out for the check after it closes, and the click on OK is what makes OpenDialog
    // return mrOk.
    runner.Then([&](TForm& form) {
        auto& dialog = static_cast<TUiGalleryDialog&>(form);
        dialog.EditAlku->setText("1.1.26");
        dialog.EditLoppu->setText("31.12.2026");
        ProcessEvents();
        dialogSize = dialog.size();
        dialogPath = Save(dialog, "dialog.png");
        dialog.ButtonOk->click();
    });
    EXPECT_EQ(gallery.OpenDialog(), mrOk);
    ExpectPicture(dialogPath, dialogSize);
}

}  // namespace
