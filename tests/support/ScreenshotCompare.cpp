/*
 * Judges a saved window picture by looking, for each pixel, for matching colours in the other
 * picture around the same spot. MatchesReferenceScreenshot passes the built-in folder to
 * MatchesReferenceIn, which clears old results, loads the screenshot and checks the running
 * application's font and style. It then either copies the screenshot over the reference or hands
 * both pictures to ComparePictures, whose count and marked picture feed the verdict and the
 * failure message. The font and style come from QApplication, so the application object must exist
 * before a comparison.
 */
#include "support/ScreenshotCompare.h"

#include <QApplication>
#include <QColor>
#include <QFontInfo>
#include <QStyle>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testsupport {
namespace {

// The references were drawn offscreen in the Fusion style with DejaVu Sans from fonts-dejavu-core.
constexpr const char* kReferenceFont = "DejaVu Sans";
constexpr const char* kReferenceStyle = "fusion";
constexpr const char* kUpdateVariable = "QUORV_UPDATE_REFERENCE_SCREENSHOTS";

// Whether each channel of this pixel lies within the range that channel takes about the same place
// in the other picture: an edge drawn a fraction of a pixel apart blends between its neighbours.
bool HasMatch(QRgb pixel, const QImage& other, int x, int y, const PictureTolerance& tolerance) {
    // The limits start inverted so that the first pixel looked at sets both. The window always
    // holds at least the pixel at x, y when the pictures have equal sizes; at x = 0 with a Shift
    // of 1 it covers columns 0 and 1.
    int low[4] = {255, 255, 255, 255}, high[4] = {0, 0, 0, 0};
    const int top = std::max(0, y - tolerance.Shift),
              bottom = std::min(other.height() - 1, y + tolerance.Shift);
    const int left = std::max(0, x - tolerance.Shift),
              right = std::min(other.width() - 1, x + tolerance.Shift);
    for (int j = top; j <= bottom; ++j) {
        // Reading the line as QRgb needs 32-bit pixels, which ComparePictures ensures by
        // converting both pictures first.
        const auto* line = reinterpret_cast<const QRgb*>(other.constScanLine(j));
        for (int i = left; i <= right; ++i) {
            const int channels[4] = {qRed(line[i]), qGreen(line[i]), qBlue(line[i]), qAlpha(line[i])};
            for (int c = 0; c < 4; ++c) {
                low[c] = std::min(low[c], channels[c]);
                high[c] = std::max(high[c], channels[c]);
            }
        }
    }
    const int channels[4] = {qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel)};
    // Each channel is judged alone. With neighbours between 100 and 150 and a ChannelDistance of
    // 48, values from 52 to 198 pass and 199 fails.
    for (int c = 0; c < 4; ++c)
        if (channels[c] < low[c] - tolerance.ChannelDistance ||
            channels[c] > high[c] + tolerance.ChannelDistance)
            return false;
    return true;
}

// Only the exact value "1" asks for an update; an unset variable or any other value means compare.
bool UpdateRequested() {
    const char* value = std::getenv(kUpdateVariable);
    return value != nullptr && std::string(value) == "1";
}

// Returns what is wrong with the drawing setting, or an empty string when it fits the references.
// QFontInfo gives the font really in use, so a substitute for a missing font is noticed too.
std::string Setting() {
    const QString family = QFontInfo(QApplication::font()).family();
    const QString style = QApplication::style() != nullptr ? QApplication::style()->name() : QString();
    if (family != kReferenceFont)
        return "the windows are drawn in " + family.toStdString() + ", the references in " + kReferenceFont +
               " (fonts-dejavu-core, see scripts/install-deps)";
    if (style.compare(kReferenceStyle, Qt::CaseInsensitive) != 0)
        return "the windows are drawn in the style " + style.toStdString() + ", the references in " +
               kReferenceStyle + " (QT_QPA_PLATFORM=offscreen, no QT_STYLE_OVERRIDE)";
    return {};
}

}  // namespace

PictureComparison ComparePictures(const QImage& actualPicture, const QImage& referencePicture,
                                  const PictureTolerance& tolerance) {
    PictureComparison result;
    result.SameSize = actualPicture.size() == referencePicture.size();
    // Leaves Marked null and the counts at 0. Two null pictures count as the same size, so
    // MatchesReferenceIn turns null pictures away before it calls this.
    if (!result.SameSize || actualPicture.isNull()) return result;
    const QImage actual = actualPicture.convertToFormat(QImage::Format_ARGB32);
    const QImage reference = referencePicture.convertToFormat(QImage::Format_ARGB32);
    result.Pixels = static_cast<long>(actual.width()) * actual.height();
    result.Marked = QImage(reference.size(), QImage::Format_ARGB32);
    const QRgb red = qRgb(255, 0, 0);
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        auto* marked = reinterpret_cast<QRgb*>(result.Marked.scanLine(y));
        // Equal pixels skip both searches. A place that fails in both directions still counts
        // once.
        for (int x = 0; x < actual.width(); ++x) {
            // Both ways: a text gone from the actual picture has no match for the reference's pixels.
            const bool same = a[x] == r[x] || (HasMatch(a[x], reference, x, y, tolerance) &&
                                               HasMatch(r[x], actual, x, y, tolerance));
            if (same) {
                // Fades the reference into the light range 192 to 255, so black becomes 192 and
                // white 192 + 63 = 255, and the red stands out.
                const int grey = 192 + qGray(r[x]) / 4;
                marked[x] = qRgb(grey, grey, grey);
            } else {
                ++result.Differing;
                marked[x] = red;
            }
        }
    }
    return result;
}

std::string ReferenceScreenshotDir() {
    return QUORV_REFERENCE_SCREENSHOT_DIR;
}

::testing::AssertionResult MatchesReferenceScreenshot(const std::string& screenshot,
                                                      const PictureTolerance& tolerance) {
    return MatchesReferenceIn(ReferenceScreenshotDir(), screenshot, tolerance);
}

::testing::AssertionResult MatchesReferenceIn(const std::string& referenceDir, const std::string& screenshot,
                                              const PictureTolerance& tolerance) {
    namespace fs = std::filesystem;
    const fs::path shot(screenshot);
    const fs::path reference = fs::path(referenceDir) / shot.filename();
    const fs::path diff = shot.parent_path() / (shot.stem().string() + ".diff.png");
    const fs::path actualCopy = shot.parent_path() / (shot.stem().string() + ".actual.png");
    // Results of an earlier run go first, so a passing run leaves no old difference picture
    // behind. With the error code, a failed removal does not throw.
    std::error_code ignored;
    fs::remove(diff, ignored);
    fs::remove(actualCopy, ignored);
    const QImage actual(QString::fromStdString(screenshot));
    if (actual.isNull()) return ::testing::AssertionFailure() << "no screenshot was saved at " << screenshot;
    // Comes before the update, so a picture drawn in another font or style cannot become the
    // reference.
    if (const std::string setting = Setting(); !setting.empty())
        return ::testing::AssertionFailure() << shot.filename().string() << ": " << setting;
    if (UpdateRequested()) {
        // Without an error code, a failure to make the folder or copy the file throws instead of
        // reporting an update.
        fs::create_directories(reference.parent_path());
        fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
        return ::testing::AssertionSuccess() << "the reference " << reference.string() << " was updated";
    }
    const QImage expected(QString::fromStdString(reference.string()));
    if (expected.isNull())
        return ::testing::AssertionFailure()
               << "there is no reference picture " << reference.string() << " for " << screenshot
               << "; look at the screenshot and take it with " << kUpdateVariable << "=1";
    const PictureComparison comparison = ComparePictures(actual, expected, tolerance);
    // The allowed number is cut to a whole one: with the default Share, 1280x1024 pixels allow 26
    // differing ones, and 200x100 allow none.
    if (comparison.Matches(tolerance)) return ::testing::AssertionSuccess();
    fs::copy_file(shot, actualCopy, fs::copy_options::overwrite_existing);
    auto failure = ::testing::AssertionFailure()
                   << screenshot << " differs from its reference " << reference.string();
    if (!comparison.SameSize) {
        failure << ": it is " << actual.width() << "x" << actual.height() << " px, the reference "
                << expected.width() << "x" << expected.height() << " px";
    } else {
        // Saved only for equal sizes, since Marked is null otherwise; the copy of the screenshot
        // is kept in both cases.
        comparison.Marked.save(QString::fromStdString(diff.string()), "PNG");
        failure << ": " << comparison.Differing << " of " << comparison.Pixels << " pixels differ (marked in "
                << diff.string() << ")";
    }
    return failure << "; the picture is saved as " << actualCopy.string()
                   << ". If the change is meant, take it as "
                   << "the reference with " << kUpdateVariable << "=1";
}

}  // namespace testsupport
