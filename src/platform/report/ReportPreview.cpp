/*
 * Shows one page of a prepared document at a time in a modal dialog. The state is the page index
 * and the zoom; ShowPage, SetZoom and, while fitting, a resize change or reuse it and end in
 * Refresh, which renders the page anew at the resolution Dpi works out. The dialog keeps a
 * reference to the document, which must outlive it. It prints nothing itself: the caller asks
 * PrintRequested after the dialog closes.
 */
#include "platform/report/ReportPreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/report/PageRenderer.h"

namespace report {

namespace {

constexpr double kScreenDpi = 96.0;
constexpr int kZooms[] = {0, 50, 75, 100, 150, 200};

// The button is made without a parent; it gets the dialog as its parent when the bar joins the
// dialog's layout.
QPushButton* AddButton(QHBoxLayout* bar, const QString& text, const QString& tip) {
    auto* button = new QPushButton(text);
    button->setToolTip(tip);
    bar->addWidget(button);
    return button;
}

}  // namespace

ReportPreview::ReportPreview(const PreparedDocument& document, QWidget* parent)
    : QDialog(parent), document_(document) {
    setWindowTitle(QString::fromStdString(document.Title));
    setModal(true);
    resize(900, 700);

    auto* bar = new QHBoxLayout;
    QPushButton* first = AddButton(bar, QStringLiteral("|<"), QStringLiteral("Ensimmäinen sivu"));
    QPushButton* previous = AddButton(bar, QStringLiteral("<"), QStringLiteral("Edellinen sivu"));
    pageLabel_ = new QLabel;
    bar->addWidget(pageLabel_);
    QPushButton* next = AddButton(bar, QStringLiteral(">"), QStringLiteral("Seuraava sivu"));
    QPushButton* last = AddButton(bar, QStringLiteral(">|"), QStringLiteral("Viimeinen sivu"));
    zoomBox_ = new QComboBox;
    // The percent travels as item data, so the handler does not depend on the shown text. The
    // first entry, 0, is selected on filling and agrees with the initial zoom_.
    for (int z : kZooms)
        zoomBox_->addItem(z == 0 ? QStringLiteral("Sovita") : QStringLiteral("%1 %").arg(z), z);
    bar->addWidget(zoomBox_);
    bar->addStretch();
    print_ = AddButton(bar, QStringLiteral("Tulosta"), QStringLiteral("Tulosta raportti"));
    QPushButton* close = AddButton(bar, QStringLiteral("Sulje"), QStringLiteral("Sulje esikatselu"));

    pageView_ = new QLabel;
    pageView_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea;
    scroll_->setWidget(pageView_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_);

    connect(first, &QPushButton::clicked, this, [this] { ShowPage(0); });
    connect(previous, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
    connect(last, &QPushButton::clicked, this, [this] { ShowPage(PageCount() - 1); });
    // Connected after the box is filled: adding the first item changes the current index and would
    // otherwise call SetZoom during construction.
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetZoom(zoomBox_->itemData(index).toInt()); });
    connect(print_, &QPushButton::clicked, this, [this] {
        // Set before accept, so that the flag is in place when the dialog's finish is signalled.
        printRequested_ = true;
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    Refresh();
}

void ReportPreview::ShowPage(int index) {
    // The buttons pass page_ - 1 and page_ + 1 unchecked and rely on this clamp: with 5 pages, 5
    // becomes 4 and -1 becomes 0. The inner max keeps the upper bound from falling below 0 in an
    // empty document.
    page_ = std::clamp(index, 0, std::max(0, PageCount() - 1));
    Refresh();
}

void ReportPreview::SetZoom(int percent) {
    zoom_ = std::max(0, percent);
    Refresh();
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (zoom_ == 0) Refresh();
}

// At 150 percent this gives 144. When fitting, the smaller resolution wins so the whole page
// shows: 880 x 632 pixels of room for 210 x 297 mm allow about 106 and 54, so 54 is used. The
// floors prevent division by zero and a resolution of zero or less in a tiny window.
double ReportPreview::Dpi() const {
    if (zoom_ > 0) return kScreenDpi * zoom_ / 100.0;
    const QSize room = scroll_->viewport()->size() - QSize(8, 8);
    const double byWidth = room.width() * kMmPerInch / std::max(1.0, document_.PaperWidth);
    const double byHeight = room.height() * kMmPerInch / std::max(1.0, document_.PaperLength);
    return std::max(10.0, std::min(byWidth, byHeight));
}

void ReportPreview::Refresh() {
    pageLabel_->setText(QStringLiteral("Sivu %1 / %2").arg(PageCount() ? page_ + 1 : 0).arg(PageCount()));
    pageView_->setPixmap(QPixmap::fromImage(RenderPageImage(document_, page_, Dpi())));
}

}  // namespace report
