// Saved window pictures against the reference pictures kept in the tree
// (tests/reference-screenshots/<name>.png). Font rendering may differ a little between
// machines, so a pixel passes when its colour lies within the colours the other picture has
// at most one pixel away (give or take a few steps); a moved or cut control, a changed column width or a
// missing text does not. A mismatch leaves <name>.diff.png (the differences marked red on the faded
// reference) and <name>.actual.png beside the screenshot. A deliberate change of a window takes its new
// picture as the reference with QUORV_UPDATE_REFERENCE_SCREENSHOTS=1.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <string>

namespace testsupport {

struct PictureTolerance {
    // How far (0-255) a colour channel may lie outside the range of the other picture's pixels about it.
    int ChannelDistance = 48;
    // How far about a pixel the other picture is looked at, for glyph edges placed a pixel apart.
    int Shift = 1;
    // The differing pixels a picture may have, as a share of all its pixels: one in 50,000, fewer
    // than a letter of a caption has in the largest window.
    double Share = 0.00002;
};

struct PictureComparison {
    bool SameSize = false;
    long Differing = 0;  // pixels with no match within the tolerance, in either picture
    long Pixels = 0;
    QImage Marked;  // the reference faded, the differing pixels red; null when the sizes differ
    bool Matches(const PictureTolerance& tolerance = {}) const {
        return SameSize && Differing <= static_cast<long>(tolerance.Share * static_cast<double>(Pixels));
    }
};

PictureComparison ComparePictures(const QImage& actual, const QImage& reference,
                                  const PictureTolerance& tolerance = {});

// The folder of the reference pictures.
std::string ReferenceScreenshotDir();

// The screenshot saved at this path against the reference of the same file name. With
// QUORV_UPDATE_REFERENCE_SCREENSHOTS=1 the screenshot becomes the reference instead.
::testing::AssertionResult MatchesReferenceScreenshot(const std::string& screenshot,
                                                      const PictureTolerance& tolerance = {});
// The same against the references in another folder.
::testing::AssertionResult MatchesReferenceIn(const std::string& referenceDir, const std::string& screenshot,
                                              const PictureTolerance& tolerance = {});

}  // namespace testsupport
