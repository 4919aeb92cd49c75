#include "platform/report/PdfExport.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportFonts.h"

namespace report {

namespace {

// A PDF text string: UTF-16BE with its byte-order mark, as hex.
QByteArray PdfTextString(const std::string& text) {
    QByteArray out = "<FEFF";
    for (QChar c : QString::fromStdString(text))
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + ">";
}

// Qt writes no author; an incremental update adds a new information
// dictionary with the title, the author and Qt's own entries, leaving the
// bytes Qt wrote untouched.
bool AddInformation(const QString& path, const std::string& title, const std::string& author) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const QByteArray pdf = file.readAll();
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startAt < trailerAt) return false;
    const QByteArray trailer = pdf.mid(trailerAt, startAt - trailerAt);
    const auto size = QRegularExpression(R"(/Size\s+(\d+))").match(QString::fromLatin1(trailer));
    const auto root = QRegularExpression(R"(/Root\s+(\d+\s+\d+\s+R))").match(QString::fromLatin1(trailer));
    const auto prev = QRegularExpression(R"(startxref\s+(\d+))").match(QString::fromLatin1(pdf.mid(startAt)));
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch()) return false;
    const int object = size.captured(1).toInt();

    QByteArray update;
    if (!pdf.endsWith('\n')) update += '\n';
    const qint64 objectAt = pdf.size() + update.size();
    update += QByteArray::number(object) + " 0 obj\n<<\n/Title " + PdfTextString(title) + "\n/Author " +
              PdfTextString(author) + "\n/Creator " + PdfTextString("Quorv") + "\n/Producer " +
              PdfTextString("Quorv") + "\n>>\nendobj\n";
    const qint64 xrefAt = pdf.size() + update.size();
    update += "xref\n0 1\n0000000000 65535 f \n" + QByteArray::number(object) + " 1\n" +
              QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " +
              root.captured(1).toLatin1() + "\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " +
              prev.captured(1).toLatin1() + "\n>>\n";
    update += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return file.seek(pdf.size()) && file.write(update) == update.size() && file.flush();
}

}  // namespace

void WritePdf(const PreparedDocument& document, const std::string& path, const std::string& author) {
    const QString qpath = QString::fromStdString(path);
    {
        QPdfWriter writer(qpath);
        writer.setResolution(kLayoutDpi);
        writer.setTitle(QString::fromStdString(document.Title));
        writer.setCreator(QStringLiteral("Quorv"));
        // The paper as it lies; the layout is already turned.
        const QPageSize size(QSizeF(document.PaperWidth, document.PaperLength), QPageSize::Millimeter,
                             QString(), QPageSize::ExactMatch);
        writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) throw EReportError("PDF-tiedostoa " + path + " ei voi kirjoittaa");
        for (size_t i = 0; i < document.Pages.size(); ++i) {
            if (i > 0) writer.newPage();
            RenderPage(document.Pages[i], painter, kLayoutDpi);
        }
        if (!painter.end()) throw EReportError("PDF-tiedostoa " + path + " ei voi kirjoittaa");
    }
    if (!AddInformation(qpath, document.Title, author))
        throw EReportError("PDF-tiedostoa " + path + " ei voi kirjoittaa");
}

}  // namespace report
