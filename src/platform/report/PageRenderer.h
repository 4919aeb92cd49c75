// Draws a prepared page with a painter whose device has the given resolution
// (dots per inch). The page is drawn in units of the layout resolution, scaled
// to the device, so text keeps the metrics it was measured with.
#pragma once

#include <QPainter>

#include "platform/report/PreparedDocument.h"

namespace report {

void RenderPage(const PreparedPage& page, QPainter& painter, double dpi);

// The page as an image at the given resolution, white paper.
QImage RenderPageImage(const PreparedDocument& document, int pageIndex, double dpi);

}  // namespace report
