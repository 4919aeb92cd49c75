#include "platform/report/PageRenderer.h"

#include <QPen>
#include <cmath>

#include "platform/report/ReportFonts.h"

namespace report {

namespace {

struct Scale {
    double dpi;
    double operator()(double mm) const { return mm * dpi / kMmPerInch; }
    QRectF Rect(const RectMm& r) const {
        return QRectF((*this)(r.Left), (*this)(r.Top), (*this)(r.Width), (*this)(r.Height));
    }
};

int AlignmentFlags(const TextOp& op) {
    int flags = Qt::AlignTop;
    switch (op.Alignment) {
        case TAlignment::taLeftJustify:
            flags |= Qt::AlignLeft;
            break;
        case TAlignment::taRightJustify:
            flags |= Qt::AlignRight;
            break;
        case TAlignment::taCenter:
            flags |= Qt::AlignHCenter;
            break;
    }
    if (op.WordWrap) flags |= Qt::TextWordWrap;
    return flags;
}

void DrawText(const TextOp& op, QPainter& painter, const Scale& s, const TFont*& current) {
    if (!current || !(*current == op.Font)) {
        painter.setFont(ToQFont(op.Font));
        current = &op.Font;
    }
    painter.setPen(Qt::black);
    if (!op.Clip) {
        painter.drawText(s.Rect(op.Box), AlignmentFlags(op), QString::fromStdString(op.Text));
        return;
    }
    painter.save();
    painter.setClipRect(s.Rect(op.Box), Qt::IntersectClip);
    painter.drawText(s.Rect(op.Box), AlignmentFlags(op), QString::fromStdString(op.Text));
    painter.restore();
}

// devicePixel: one pixel of the device in layout units, the thinnest line drawn.
void DrawShape(const ShapeOp& op, QPainter& painter, const Scale& s, double devicePixel) {
    QPen pen(Qt::black);
    pen.setWidthF(std::max(s(op.PenWidth), devicePixel));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF r = s.Rect(op.Box);
    switch (op.Shape) {
        case TShapeType::qrsRectangle: {
            const double half = pen.widthF() / 2;
            painter.drawRect(r.adjusted(half, half, -half, -half));
            break;
        }
        case TShapeType::qrsHorLine:
            painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            break;
        case TShapeType::qrsVertLine:
            painter.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
            break;
    }
}

void DrawImage(const ImageOp& op, QPainter& painter, const Scale& s) {
    const QRectF box = s.Rect(op.Box);
    if (op.Stretch) {
        painter.drawImage(box, op.Picture);
        return;
    }
    // Unstretched pictures keep their design size (pixels at 96 per inch), clipped to the box.
    const QSizeF natural(s(PixelsToMm(op.Picture.width())), s(PixelsToMm(op.Picture.height())));
    QRectF target(box.topLeft(), natural);
    if (op.Center) target.moveCenter(box.center());
    painter.save();
    painter.setClipRect(box);
    painter.drawImage(target, op.Picture);
    painter.restore();
}

}  // namespace

void RenderPage(const PreparedPage& page, QPainter& painter, double dpi) {
    painter.save();
    painter.scale(dpi / kLayoutDpi, dpi / kLayoutDpi);
    const Scale s{kLayoutDpi};
    const TFont* current = nullptr;  // the painter's font, set only when it changes
    for (const DrawOp& op : page.Ops) {
        if (const auto* t = std::get_if<TextOp>(&op))
            DrawText(*t, painter, s, current);
        else if (const auto* sh = std::get_if<ShapeOp>(&op))
            DrawShape(*sh, painter, s, kLayoutDpi / dpi);
        else if (const auto* im = std::get_if<ImageOp>(&op))
            DrawImage(*im, painter, s);
    }
    painter.restore();
}

QImage RenderPageImage(const PreparedDocument& document, int pageIndex, double dpi) {
    const Scale s{dpi};
    QImage image(std::max(1, static_cast<int>(std::lround(s(document.PaperWidth)))),
                 std::max(1, static_cast<int>(std::lround(s(document.PaperLength)))), QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    if (pageIndex >= 0 && pageIndex < static_cast<int>(document.Pages.size())) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        RenderPage(document.Pages[static_cast<size_t>(pageIndex)], painter, dpi);
    }
    return image;
}

}  // namespace report
