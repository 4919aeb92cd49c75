#include "platform/report/ReportFonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace report {

namespace {

// An image only used as the paint device that fixes the measuring resolution.
const QImage& MeasureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = static_cast<int>(kLayoutDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// Metrics of the last font asked for: reports measure long runs in one font.
const QFontMetricsF& MetricsFor(const TFont& font) {
    thread_local TFont last;
    thread_local std::optional<QFontMetricsF> metrics;
    if (!metrics || !(font == last)) {
        metrics.emplace(ToQFont(font), &MeasureDevice());
        last = font;
    }
    return *metrics;
}

double DeviceToMm(double pixels) {
    return pixels * kMmPerInch / kLayoutDpi;
}
double MmToDevice(double mm) {
    return mm * kLayoutDpi / kMmPerInch;
}

}  // namespace

std::string SubstituteFamily(const std::string& name) {
    static const std::array<std::pair<const char*, const char*>, 4> map = {{
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
    }};
    const QString lower = QString::fromStdString(name).trimmed().toLower();
    for (const auto& [from, to] : map)
        if (lower == QLatin1String(from)) return to;
    return name;
}

QFont ToQFont(const TFont& font) {
    QFont f(QString::fromStdString(SubstituteFamily(font.Name)));
    const double points = font.Size > 0 ? font.Size : 10.0;
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * kLayoutDpi / kPointsPerInch))));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoSubpixelAntialias));
    return f;
}

TextExtent MeasureText(const TFont& font, const std::string& text, double wrapWidth) {
    const QFontMetricsF& fm = MetricsFor(font);
    const QString qtext = QString::fromStdString(text);
    if (wrapWidth > 0) {
        const QRectF box(0, 0, MmToDevice(wrapWidth), 1e9);
        const QRectF used = fm.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, qtext);
        return {wrapWidth, DeviceToMm(std::max(used.height(), fm.height()))};
    }
    const QStringList lines = qtext.split(QLatin1Char('\n'));
    double width = 0;
    for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
    return {DeviceToMm(width), DeviceToMm(fm.lineSpacing() * (lines.size() - 1) + fm.height())};
}

bool FitsWidth(const TFont& font, const std::string& text, double width) {
    const QFontMetricsF& fm = MetricsFor(font);
    const QString qtext = QString::fromStdString(text);
    if (fm.maxWidth() * qtext.size() <= MmToDevice(width)) return true;
    return MeasureText(font, text).Width <= width;
}

double LineHeight(const TFont& font) {
    return DeviceToMm(MetricsFor(font).height());
}

}  // namespace report
