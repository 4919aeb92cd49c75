/*
 * Writes a prepared document as RTF in which each text and picture is a frame placed at a fixed
 * spot on the page. RtfDocument builds the body first, because each text frame registers its font
 * in a shared FontTable, and only then puts the header with the finished table in front. Each page
 * becomes a section with its own paper size and no margins, so frame positions count from the
 * paper's corner. Only text and picture operations are exported; other drawing is left out.
 * WriteRtf saves the result.
 */
#include "platform/report/RtfExport.h"

#include <QBuffer>
#include <QString>
#include <cmath>
#include <fstream>
#include <map>

namespace report {

namespace {

constexpr double kTwipsPerMm = 1440.0 / 25.4;

// Rounds to whole twips, 1440 an inch: 210 mm gives 11906 and 297 mm gives 16838.
long Twips(double mm) {
    return std::lround(mm * kTwipsPerMm);
}

// RTF text: ASCII as is (control characters escaped), Latin-1 letters as
// \'xx of the ANSI code page, everything else as \uN with '?' for readers
// that do not know it.
std::string Escape(const std::string& text) {
    std::string out;
    for (QChar qc : QString::fromStdString(text)) {
        const char16_t c = qc.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            // The trailing space ends the control word, so that a following letter is not read as
            // part of it.
            out += "\\line ";
        } else if (c >= 0x20 && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= 0xA0 && c <= 0xFF) {
            // From 0xA0 to 0xFF, Unicode and code page 1252, which the header declares, agree:
            // U+00E9 becomes \'e9.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\'%02x", static_cast<unsigned>(c));
            out += buf;
        } else if (c >= 0x20) {
            out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
        }
    }
    return out;
}

class FontTable {
  public:
    // The names the document asks for; the reader maps them to its own fonts.
    int IndexOf(const TFont& font) {
        const std::string& family = font.Name;
        // The size is read before the insertion, so a new family gets the next free index, which
        // is also its place in order_. Size and style play no part: fonts of one family share an
        // entry.
        auto [it, added] = fonts_.emplace(family, static_cast<int>(fonts_.size()));
        if (added) order_.push_back(family);
        return it->second;
    }
    std::string Rtf() const {
        std::string out = "{\\fonttbl";
        for (size_t i = 0; i < order_.size(); ++i)
            out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 " + Escape(order_[i]) + ";}";
        return out + "}";
    }

  private:
    std::map<std::string, int> fonts_;
    std::vector<std::string> order_;
};

// \pard\plain clears what the previous frame set. The minus in \absh makes the height exact rather
// than a minimum, and the floor of 1 is there because 0 would mean automatic size.
std::string FramePosition(const RectMm& box) {
    return "\\pard\\plain\\phpg\\posx" + std::to_string(Twips(box.Left)) + "\\pvpg\\posy" +
           std::to_string(Twips(box.Top)) + "\\absw" + std::to_string(std::max(1L, Twips(box.Width))) +
           "\\absh-" + std::to_string(std::max(1L, Twips(box.Height)));
}

std::string TextFrame(const TextOp& op, FontTable& fonts) {
    std::string out = FramePosition(op.Box);
    switch (op.Alignment) {
        case TAlignment::taLeftJustify:
            out += "\\ql";
            break;
        case TAlignment::taRightJustify:
            out += "\\qr";
            break;
        case TAlignment::taCenter:
            out += "\\qc";
            break;
    }
    // \fs counts half points, so 10.5 points gives 21. The braces keep font and style inside this
    // frame.
    out += "{\\f" + std::to_string(fonts.IndexOf(op.Font)) + "\\fs" +
           std::to_string(std::lround(op.Font.Size * 2));
    if (op.Font.Bold) out += "\\b";
    if (op.Font.Italic) out += "\\i";
    if (op.Font.Underline) out += "\\ul";
    return out + " " + Escape(op.Text) + "}\\par\n";
}

std::string ImageFrame(const ImageOp& op) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A picture that cannot be encoded as PNG yields an empty string, and the page goes on without
    // it.
    if (!op.Picture.save(&buffer, "PNG")) return "";
    std::string out =
        FramePosition(op.Box) + "{\\pict\\pngblip\\picw" + std::to_string(op.Picture.width()) + "\\pich" +
        std::to_string(op.Picture.height()) + "\\picwgoal" +
        std::to_string(Twips(op.Stretch ? op.Box.Width : PixelsToMm(op.Picture.width()))) + "\\pichgoal" +
        std::to_string(Twips(op.Stretch ? op.Box.Height : PixelsToMm(op.Picture.height()))) + "\n";
    out += png.toHex().toStdString();
    return out + "}\\par\n";
}

}  // namespace

std::string RtfDocument(const PreparedDocument& document) {
    FontTable fonts;
    fonts.IndexOf(TFont{});  // font 0 is the default
    std::string body;
    // Repeated for each page, because \sectd resets the section to its defaults.
    const std::string section = "\\sectd\\pgwsxn" + std::to_string(Twips(document.PaperWidth)) + "\\pghsxn" +
                                std::to_string(Twips(document.PaperLength)) +
                                "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0" +
                                (document.Landscape ? "\\lndscpsxn" : "") + "\n";
    for (size_t i = 0; i < document.Pages.size(); ++i) {
        if (i > 0) body += "\\sect\n";
        body += section;
        for (const DrawOp& op : document.Pages[i].Ops) {
            if (const auto* t = std::get_if<TextOp>(&op))
                body += TextFrame(*t, fonts);
            else if (const auto* im = std::get_if<ImageOp>(&op))
                body += ImageFrame(*im);
        }
    }
    // The font table may be written only now: a font registered after this point would have a
    // number but no entry.
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1" + fonts.Rtf() + "\n";
    out += "{\\info{\\title " + Escape(document.Title) + "}}\n";
    out += "\\paperw" + std::to_string(Twips(document.PaperWidth)) + "\\paperh" +
           std::to_string(Twips(document.PaperLength)) + "\\margl0\\margr0\\margt0\\margb0" +
           (document.Landscape ? "\\landscape" : "") + "\n";
    return out + body + "}\n";
}

void WriteRtf(const PreparedDocument& document, const std::string& path) {
    // Built before the file is opened, so an exception while building leaves an existing file
    // untouched.
    const std::string rtf = RtfDocument(document);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The flush brings out errors, such as a full disk, that buffering would otherwise hide until
    // the stream closes.
    if (!out || !out.write(rtf.data(), static_cast<std::streamsize>(rtf.size())) || !out.flush())
        throw EReportError("RTF-tiedostoa " + path + " ei voi kirjoittaa");
}

}  // namespace report
