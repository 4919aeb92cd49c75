// The outcome of one report pass: pages of positioned drawing operations, in
// page coordinates (mm from the top left corner of the paper), and the detail
// records as rows of cells. Every output (printer, preview, PDF, RTF, sheet)
// works from this, so they all show the same layout.
#pragma once

#include <QImage>
#include <string>
#include <variant>
#include <vector>

#include "platform/report/ReportTypes.h"

namespace report {

struct TextOp {
    RectMm Box;
    TFont Font;
    TAlignment Alignment = TAlignment::taLeftJustify;
    bool WordWrap = false;
    // The text is wider than its fixed box: cut it at the box's left and right edges.
    bool Clip = false;
    std::string Text;
};

enum class TShapeType { qrsRectangle, qrsHorLine, qrsVertLine };

struct ShapeOp {
    RectMm Box;
    TShapeType Shape = TShapeType::qrsRectangle;
    double PenWidth = 0.3;  // mm
};

struct ImageOp {
    RectMm Box;
    QImage Picture;
    bool Stretch = false;
    bool Center = false;
};

using DrawOp = std::variant<TextOp, ShapeOp, ImageOp>;

struct PreparedPage {
    std::vector<DrawOp> Ops;
};

// One cell of a detail record as a sheet shows it.
struct SheetCell {
    std::string Text;
    bool IsNumber = false;
    double Number = 0;
};

struct PreparedDocument {
    std::string Title;
    double PaperWidth = 210;   // mm, as the page lies (after orientation)
    double PaperLength = 297;  // mm
    bool Landscape = false;
    std::vector<PreparedPage> Pages;
    std::vector<std::vector<SheetCell>> DetailRows;
    // Rows of the bands marked as sheet rows: page headers before the detail rows,
    // summaries after them.
    std::vector<std::vector<SheetCell>> HeadRows;
    std::vector<std::vector<SheetCell>> TailRows;
};

}  // namespace report
