#include "platform/report/ReportFonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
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

// Extents of unwrapped texts by font and text. Layout measures the same captions
// and field texts again on every pass and every output; the cached extent is the
// one the first measurement gave, so build-time and output widths stay equal.
class ExtentCache {
  public:
    const TextExtent* Find(const TFont& font, const std::string& text) {
        const auto found = entries_.find(Key(font, text));
        return found == entries_.end() ? nullptr : &found->second;
    }
    void Store(const TFont& font, const std::string& text, const TextExtent& extent) {
        // A bound on memory: a long run of distinct texts starts the cache afresh.
        if (entries_.size() >= kMaxEntries) entries_.clear();
        entries_.emplace(Key(font, text), extent);
    }

  private:
    static constexpr size_t kMaxEntries = 50000;
    static std::string Key(const TFont& font, const std::string& text) {
        std::string key = font.Name;
        key += '\0';
        key += std::to_string(font.Size);
        key +=
            static_cast<char>('0' + (font.Bold ? 1 : 0) + (font.Italic ? 2 : 0) + (font.Underline ? 4 : 0));
        key += '\0';
        key += text;
        return key;
    }
    std::unordered_map<std::string, TextExtent> entries_;
};

ExtentCache& Extents() {
    thread_local ExtentCache cache;
    return cache;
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
    if (wrapWidth <= 0)
        if (const TextExtent* known = Extents().Find(font, text)) return *known;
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
    const TextExtent extent{DeviceToMm(width),
                            DeviceToMm(fm.lineSpacing() * (lines.size() - 1) + fm.height())};
    Extents().Store(font, text, extent);
    return extent;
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
