#include "platform/ui/GridCellDelegate.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <list>
#include <memory>

namespace ui {

namespace {

// The texts of plain cells laid out as the style lays them out: on one line in the cell
// less the item margins, cut with an ellipsis when they do not fit, placed by the cell's
// alignment. Each keeps its glyphs, so drawing it again shapes nothing. Two generations
// bound the memory: a full one becomes the old one, and an old text drawn again comes back.
class CellTexts {
  public:
    struct Key {
        QString text;
        int width = 0, height = 0;
        int alignment = 0;
        bool rightToLeft = false;
        Qt::TextElideMode elide = Qt::ElideRight;
        bool operator==(const Key&) const = default;
    };
    // A text laid out for a cell, and where it is drawn from the text rectangle's top left;
    // no layout for a text the style draws.
    struct Text {
        std::shared_ptr<QTextLayout> layout;
        QPointF offset;
    };

    // Null when the text is not a single line (the style's own drawing does those).
    const Text* Find(const QFont& font, const Key& key) {
        Texts& texts = Of(font);
        auto at = texts.current.find(key);
        if (at == texts.current.end()) {
            // A text of the generation before that is still shown comes back to the current one.
            auto old = texts.previous.find(key);
            at = texts.Keep(key, old != texts.previous.end() ? *old : Make(font, key));
        }
        return at->layout ? &*at : nullptr;
    }

  private:
    static constexpr qsizetype kGeneration = 1024;
    static constexpr size_t kFonts = 4;

    struct Texts {
        QFont font;
        QHash<Key, Text> current, previous;

        QHash<Key, Text>::iterator Keep(const Key& key, Text text) {
            if (current.size() >= kGeneration) {
                previous = std::move(current);
                current.clear();
            }
            return current.insert(key, std::move(text));
        }
    };

    // The texts of a font, the last font asked first; the font asked least lately makes way.
    Texts& Of(const QFont& font) {
        auto at = std::find_if(fonts_.begin(), fonts_.end(), [&](const Texts& t) { return t.font == font; });
        if (at == fonts_.end()) {
            if (fonts_.size() == kFonts) fonts_.pop_back();
            fonts_.push_front(Texts{font, {}, {}});
            return fonts_.front();
        }
        if (at != fonts_.begin()) fonts_.splice(fonts_.begin(), fonts_, at);
        return fonts_.front();
    }

    // QCommonStylePrivate::viewItemDrawText and calculateElidedText for a text of one line.
    static Text Make(const QFont& font, const Key& key) {
        const Qt::LayoutDirection direction = key.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        const Qt::Alignment alignment = Qt::Alignment::fromInt(key.alignment);
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        option.setTextDirection(direction);
        option.setAlignment(QStyle::visualAlignment(direction, alignment));
        const QRect textRect(0, 0, key.width, key.height);
        auto layout = std::make_shared<QTextLayout>(key.text, font);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        if (!LayOut(*layout, key.width)) return {};
        const QRect layoutRect = QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment,
                                                     layout->boundingRect().size().toSize(), textRect);
        QPointF position(textRect.x(), layoutRect.top());
        const QTextLine line = layout->lineAt(0);
        if (line.height() + layoutRect.top() <= textRect.top() || line.textStart() != 0 ||
            line.textLength() != key.text.size())
            return {};
        if (line.naturalTextWidth() > textRect.width()) {
            // QStackTextEngine::elidedText, as QFontMetrics does it for a text without variants.
            const QString elided = QFontMetrics(font).elidedText(key.text, key.elide, textRect.width(), 0);
            layout = std::make_shared<QTextLayout>(elided, font);
            layout->setTextOption(option);
            layout->setCacheEnabled(true);
            if (!LayOut(*layout, key.width)) return {};
        }
        return Text{std::move(layout), position};
    }

    // viewItemTextLayout: false when the text takes more than one line.
    static bool LayOut(QTextLayout& layout, int width) {
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
        }
        const bool single = line.isValid() && !layout.createLine().isValid();
        layout.endLayout();
        return single;
    }

    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.text, key.width, key.height, key.alignment, key.rightToLeft,
                          int(key.elide));
    }

    std::list<Texts> fonts_;
};

bool IsFusion(const QStyle* style) {
    // Exactly the Fusion style: a style sheet's or a proxy's drawing is their own.
    return style != nullptr && qstrcmp(style->metaObject()->className(), "QFusionStyle") == 0;
}
CellTexts& KeptTexts() {
    static CellTexts* const texts = new CellTexts;  // never freed: no font work after the application
    return *texts;
}
}  // namespace

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    if (!IsFusion(style)) return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    constexpr auto kOwnDrawing = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                                 QStyleOptionViewItem::HasDecoration;
    constexpr auto kOwnStates = QStyle::State_Selected | QStyle::State_Editing | QStyle::State_HasFocus;
    if ((opt.features & kOwnDrawing) || (opt.state & kOwnStates) || !opt.showDecorationSelected ||
        opt.text.contains(QChar::LineSeparator) || opt.text.contains(QChar(0x9c)))
        return style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const CellTexts::Text* text = nullptr;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    if (!opt.text.isEmpty()) {
        text = KeptTexts().Find(
            opt.font, {opt.text, textRect.width(), textRect.height(), int(opt.displayAlignment.toInt()),
                       opt.direction == Qt::RightToLeft, opt.textElideMode});
        if (text == nullptr) return style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }
    painter->save();
    // The style's clip, the cell within any clip already set, as a rectangle when there is none.
    if (painter->hasClipping())
        painter->setClipRegion(painter->clipRegion() & opt.rect);
    else
        painter->setClipRect(opt.rect);
    if (opt.backgroundBrush.style() != Qt::NoBrush) {
        const QPointF origin = painter->brushOrigin();
        painter->setBrushOrigin(opt.rect.topLeft());
        painter->fillRect(opt.rect, opt.backgroundBrush);
        painter->setBrushOrigin(origin);
    }
    if (text != nullptr) {
        QPalette::ColorGroup group =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
        painter->setPen(opt.palette.color(group, QPalette::Text));
        text->layout->draw(painter, QPointF(textRect.topLeft()) + text->offset);
    }
    painter->restore();
}

}  // namespace ui
