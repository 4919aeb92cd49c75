// The comparison of a window's picture with its reference: drawing differences of font
// rendering pass, a moved control, a shortened caption, a narrower column and a resized
// window fail, and a mismatch leaves its marked difference and the picture beside it.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "TestApplication.h"
#include "support/ScreenshotCompare.h"
#include "support/TempDir.h"

namespace screenshot_compare_test {

// Each case below changes one field through a designated initializer and leaves the rest at these
// values, so a failing case points at a single change. Draw({}) is the unchanged picture the
// others are held against.
struct Layout {
    int buttonX = 200;
    QString caption = "Asiakasnumero";
    int columnWidth = 90;
    QSize size = QSize(320, 160);
};

// A small window as the program builds them: a caption, a button and a grid with its titles.
QImage Draw(const Layout& layout) {
    // Qt needs its application object before the first QWidget is constructed, so this call has to
    // stay first.
    ui_test::EnsureApplication();
    QWidget window;
    window.resize(layout.size);
    // The window is the parent of every control and deletes them when it goes out of scope, so the
    // raw pointers need no delete.
    auto* label = new QLabel(layout.caption, &window);
    label->setGeometry(8, 8, 180, 20);
    auto* button = new QPushButton("Tallenna", &window);
    button->setGeometry(layout.buttonX, 6, 90, 26);
    auto* grid = new QTableWidget(2, 2, &window);
    grid->setGeometry(8, 40, 300, 110);
    grid->setHorizontalHeaderLabels({"Nimi", "Summa"});
    grid->setColumnWidth(0, layout.columnWidth);
    grid->setItem(0, 0, new QTableWidgetItem("Pajala Oy"));
    grid->setItem(0, 1, new QTableWidgetItem("400,00"));
    grid->setItem(1, 0, new QTableWidgetItem("Rovaniemen Puu Oy"));
    grid->setItem(1, 1, new QTableWidgetItem("102,55"));
    // grab() renders the window without it ever being shown. The conversion gives every picture
    // the same pixel format before it is compared or saved.
    return window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage TextAt(double x) {
    QImage image(320, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawText(QPointF(x, 20), "Myyntisaatavat per 10.12.2026");
    return image;
}

// The partly covered pixels of glyph and frame edges drawn lighter or darker, as another
// rasteriser or blend shades their coverage.
QImage Shaded(QImage image, double factor) {
    // The image parameter is the function's own copy: the first setPixel detaches it, so the
    // caller's picture keeps its pixels.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            if (grey < 40 || grey > 215) continue;  // the glyphs' cores and the paper stay
            // The distance from white is scaled, not the grey itself. Grey 155 lies 100 from
            // white: factor 0.8 gives 255 - 80 = 175, factor 1.2 gives 255 - 120 = 135. The clamp
            // matters for dark pixels with a factor above 1, where 255 minus the scaled distance
            // falls below 0.
            const int shaded = std::clamp(255 - static_cast<int>((255 - grey) * factor), 0, 255);
            image.setPixel(x, y, qRgb(shaded, shaded, shaded));
        }
    return image;
}

// Every channel moved a little, as blending rounds differently elsewhere.
QImage Tinted(QImage image, int step) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Neighbouring pixels move in opposite directions, so the picture as a whole grows
            // neither lighter nor darker. With step 12 a grey of 100 becomes 112 or 88, while
            // white becomes 243 on one pixel and is clamped to 255 on the next.
            const int d = (x + y) % 2 == 0 ? step : -step;
            image.setPixel(x, y,
                           qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
                                std::clamp(qBlue(p) + d, 0, 255)));
        }
    return image;
}

// The pictures are held as functions, so each is produced only when the loop reaches its case.
// Actual and reference are separate because a change has to be found whichever side it is on.
struct Case {
    const char* what;
    std::function<QImage()> actual;
    std::function<QImage()> reference;
    bool matches;
};

TEST(ScreenshotCompare, RenderingDifferencesPassAndLayoutChangesFail) {
    const QImage window = Draw({});
    // The cases hold the tolerance from both sides: a text 1 px off has to pass and the same text
    // 2 px off has to fail. Loosening the comparison breaks the second kind, tightening it breaks
    // the first.
    const Case cases[] = {
        {"the same window drawn again", [] { return Draw({}); }, [&] { return window; }, true},
        {"colours off by a few steps", [&] { return Tinted(window, 12); }, [&] { return window; }, true},
        {"edges shaded lighter", [&] { return Shaded(window, 0.8); }, [&] { return window; }, true},
        {"edges shaded darker", [&] { return Shaded(window, 1.2); }, [&] { return window; }, true},
        {"a text placed 1 px apart", [] { return TextAt(5); }, [] { return TextAt(4); }, true},
        {"the button moved 3 px", [] { return Draw({.buttonX = 203}); }, [&] { return window; }, false},
        {"the button moved 3 px, compared the other way", [&] { return window; },
         [] { return Draw({.buttonX = 203}); }, false},
        {"a caption one letter shorter", [] { return Draw({.caption = "Asiakasnumer"}); },
         [&] { return window; }, false},
        {"a caption one letter longer", [] { return Draw({.caption = "Asiakasnumeroa"}); },
         [&] { return window; }, false},
        {"a column 4 px narrower", [] { return Draw({.columnWidth = 86}); }, [&] { return window; }, false},
        {"a window 2 px taller", [] { return Draw({.size = QSize(320, 162)}); }, [&] { return window; },
         false},
        {"a text moved 2 px", [] { return TextAt(6); }, [] { return TextAt(4); }, false},
    };
    for (const Case& c : cases) {
        const testsupport::PictureComparison result = testsupport::ComparePictures(c.actual(), c.reference());
        EXPECT_EQ(result.Matches(), c.matches)
            << c.what << ": " << result.Differing << " of " << result.Pixels << " pixels differ";
    }
}

// The steps build on each other and reuse one screenshot path: no reference yet, reference taken,
// mismatch, match again, other size. Each step relies on the files the one before it left, so they
// cannot be reordered.
TEST(ScreenshotCompare, AMismatchSavesTheMarkedDifferenceAndThePictureBesideTheScreenshot) {
    testsupport::TempDir dir("screenshot-compare");
    const std::filesystem::path references = std::filesystem::path(dir.Path()) / "references";
    const std::filesystem::path shots = std::filesystem::path(dir.Path()) / "shots";
    std::filesystem::create_directories(references);
    std::filesystem::create_directories(shots);
    const std::string shot = (shots / "window.png").string();
    const std::string diff = (shots / "window.diff.png").string();
    const std::string actual = (shots / "window.actual.png").string();

    ASSERT_TRUE(Draw({}).save(QString::fromStdString(shot)));
    // Without a stored reference the check has to fail and name the variable that creates one; a
    // pass here would hide a picture nobody compares.
    const ::testing::AssertionResult missing = testsupport::MatchesReferenceIn(references.string(), shot);
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("QUORV_UPDATE_REFERENCE_SCREENSHOTS=1"), std::string::npos)
        << missing.message();

    // The variable holds for the whole process, so it is set around a single call. Left set, it
    // would also reach the later calls that are expected to fail. The call between uses EXPECT,
    // not ASSERT, so that a failure still gets to unsetenv.
    ASSERT_EQ(setenv("QUORV_UPDATE_REFERENCE_SCREENSHOTS", "1", 1), 0);
    EXPECT_TRUE(testsupport::MatchesReferenceIn(references.string(), shot));
    unsetenv("QUORV_UPDATE_REFERENCE_SCREENSHOTS");
    EXPECT_TRUE(std::filesystem::exists(references / "window.png")) << "the update takes the picture";
    EXPECT_TRUE(testsupport::MatchesReferenceIn(references.string(), shot));

    // The new picture replaces window.png among the shots; the reference keeps the button at x =
    // 200.
    ASSERT_TRUE(Draw({.buttonX = 204}).save(QString::fromStdString(shot)));
    const ::testing::AssertionResult moved = testsupport::MatchesReferenceIn(references.string(), shot);
    EXPECT_FALSE(moved);
    for (const std::string& file : {diff, actual}) {
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_NE(std::string(moved.message()).find(file), std::string::npos) << moved.message();
    }
    const QImage marked(QString::fromStdString(diff));
    // The sizes have to agree before single pixels are read. At y = 18 the point x = 200 is the
    // button's old left edge, now bare window because the button starts at 204. The point x = 20
    // lies inside the caption, which is the same in both pictures.
    ASSERT_EQ(marked.size(), Draw({}).size());
    // The button's old and new edges are marked, the caption far from it is not.
    EXPECT_EQ(marked.pixel(200, 18), qRgb(255, 0, 0));
    EXPECT_NE(marked.pixel(20, 18), qRgb(255, 0, 0));
    EXPECT_EQ(QImage(QString::fromStdString(actual)), QImage(QString::fromStdString(shot)));

    // A match again clears what the mismatch left.
    ASSERT_TRUE(Draw({}).save(QString::fromStdString(shot)));
    EXPECT_TRUE(testsupport::MatchesReferenceIn(references.string(), shot));
    EXPECT_FALSE(std::filesystem::exists(diff));
    EXPECT_FALSE(std::filesystem::exists(actual));

    // A different size has to be reported with the new measurements, here a window 10 px wider
    // than its reference.
    ASSERT_TRUE(Draw({.size = QSize(330, 160)}).save(QString::fromStdString(shot)));
    const ::testing::AssertionResult resized = testsupport::MatchesReferenceIn(references.string(), shot);
    EXPECT_FALSE(resized);
    EXPECT_NE(std::string(resized.message()).find("330x160"), std::string::npos) << resized.message();
}

}  // namespace screenshot_compare_test
