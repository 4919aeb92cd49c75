// The printable items of a report band: labels, data texts, memos, system data,
// shapes and images. Positions and sizes are millimetres from the band's top
// left corner. Every item prints only while Enabled.
//
// Text items measure themselves: with AutoSize (and no WordWrap) Width() and
// Height() are those of the current text in the current font, readable as soon
// as the text or the font is set, and the item is drawn from Left() over exactly
// that width. With AutoSize and WordWrap the width stays as set and the height
// follows the wrapped text. Without AutoSize the set box is used and the text is
// aligned inside it.
#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "platform/report/PreparedDocument.h"
#include "platform/report/ReportTypes.h"

namespace report {

class TQRBand;
class TQuickRep;

class TQRPrintable {
  public:
    TQRPrintable(TQRBand& band, std::string name);
    virtual ~TQRPrintable() = default;
    TQRPrintable(const TQRPrintable&) = delete;
    TQRPrintable& operator=(const TQRPrintable&) = delete;

    const std::string& Name() const { return name_; }
    TQRBand& Band() const { return band_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    double Left() const { return left_; }
    void SetLeft(double mm) { left_ = mm; }
    double Top() const { return top_; }
    void SetTop(double mm) { top_ = mm; }
    virtual double Width() const { return width_; }
    void SetWidth(double mm) { width_ = mm; }
    virtual double Height() const { return height_; }
    void SetHeight(double mm) { height_ = mm; }
    void SetBounds(double left, double top, double width, double height);
    // A number the owner keeps with the item (a grid column index, say).
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // The item's drawing at the band's place on the page; a detail band also
    // collects the item's sheet cell (when the item has one).
    virtual void Emit(double bandLeft, double bandTop, std::vector<DrawOp>& ops,
                      std::vector<SheetCell>* cells) const = 0;

  protected:
    TQuickRep& Report() const;

  private:
    TQRBand& band_;
    std::string name_;
    bool enabled_ = true;
    double left_ = 0, top_ = 0, width_ = 20, height_ = 5;
    int tag_ = 0;
};

// What every text item shares.
class TQRCustomText : public TQRPrintable {
  public:
    TQRCustomText(TQRBand& band, std::string name);

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font) { font_ = font; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment) { alignment_ = alignment; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on) { autoSize_ = on; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on) { wordWrap_ = on; }
    bool AlignToBand() const { return alignToBand_; }
    void SetAlignToBand(bool on) { alignToBand_ = on; }

    double Width() const override;
    double Height() const override;

    void Emit(double bandLeft, double bandTop, std::vector<DrawOp>& ops,
              std::vector<SheetCell>* cells) const override;

  protected:
    // The text the item shows now (for a data text: of the current record).
    virtual std::string CurrentText() const = 0;
    // The sheet cell of the text just shown.
    virtual SheetCell CurrentCell(const std::string& text) const { return {text}; }
    RectMm BoxFor(const std::string& text) const;

  private:
    TFont font_;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool alignToBand_ = false;
};

class TQRLabel : public TQRCustomText {
  public:
    using TQRCustomText::TQRCustomText;
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption) { caption_ = caption; }

  protected:
    std::string CurrentText() const override { return caption_; }

  private:
    std::string caption_;
};

// A field of the report's row source, shown through the item's mask when it has
// one, else through the source's display text.
class TQRDBText : public TQRCustomText {
  public:
    using TQRCustomText::TQRCustomText;
    const std::string& DataField() const { return dataField_; }
    void SetDataField(const std::string& field) { dataField_ = field; }
    const std::string& Mask() const { return mask_; }
    void SetMask(const std::string& mask) { mask_ = mask; }

  protected:
    std::string CurrentText() const override;
    SheetCell CurrentCell(const std::string& text) const override;

  private:
    std::string dataField_;
    std::string mask_;
};

class TQRMemo : public TQRCustomText {
  public:
    using TQRCustomText::TQRCustomText;
    std::vector<std::string>& Lines() { return lines_; }
    const std::vector<std::string>& Lines() const { return lines_; }

  protected:
    std::string CurrentText() const override;

  private:
    std::vector<std::string> lines_;
};

enum class TQRSysDataType { qrsDate, qrsPageNumber };

// The current date or page number, after an optional text.
class TQRSysData : public TQRCustomText {
  public:
    using TQRCustomText::TQRCustomText;
    TQRSysDataType Data() const { return data_; }
    void SetData(TQRSysDataType data) { data_ = data; }
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }

  protected:
    std::string CurrentText() const override;

  private:
    TQRSysDataType data_ = TQRSysDataType::qrsDate;
    std::string text_;
};

class TQRShape : public TQRPrintable {
  public:
    using TQRPrintable::TQRPrintable;
    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType shape) { shape_ = shape; }
    // Pen width in 1/96 inch, as designed.
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width) { penWidth_ = width; }

    void Emit(double bandLeft, double bandTop, std::vector<DrawOp>& ops,
              std::vector<SheetCell>* cells) const override;

  private:
    TShapeType shape_ = TShapeType::qrsRectangle;
    int penWidth_ = 1;
};

class TQRImage : public TQRPrintable {
  public:
    using TQRPrintable::TQRPrintable;
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture) { picture_ = picture; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on) { stretch_ = on; }
    bool Center() const { return center_; }
    void SetCenter(bool on) { center_ = on; }

    void Emit(double bandLeft, double bandTop, std::vector<DrawOp>& ops,
              std::vector<SheetCell>* cells) const override;

  private:
    QImage picture_;
    bool stretch_ = false;
    bool center_ = false;
};

}  // namespace report
