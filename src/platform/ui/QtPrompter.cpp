#include "platform/ui/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ui {

namespace {

QMessageBox::Icon QtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

std::pair<QMessageBox::StandardButton, const char*> QtButton(Button button) {
    switch (button) {
        case Button::Ok:
            return {QMessageBox::Ok, kButtonTextOk};
        case Button::Cancel:
            return {QMessageBox::Cancel, kButtonTextCancel};
        case Button::Yes:
            return {QMessageBox::Yes, kButtonTextYes};
        case Button::No:
            return {QMessageBox::No, kButtonTextNo};
        case Button::None:
            break;
    }
    throw std::invalid_argument("message box button without a kind");
}

bool Has(const std::vector<Button>& buttons, Button b) {
    return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
}

// What closing the box without a button means: cancel where offered, else the
// negative answer, else the only button.
Button EscapeAnswer(const std::vector<Button>& buttons) {
    for (Button b : {Button::Cancel, Button::No, Button::Ok})
        if (Has(buttons, b)) return b;
    return buttons.empty() ? Button::None : buttons.back();
}

}  // namespace

Button QtPrompter::ShowMessage(const Message& message) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::logic_error("a message box needs a QApplication");

    QMessageBox box(QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(QtIcon(message.Icon));
    box.setWindowTitle(QString::fromStdString(message.Caption));
    // Exception texts may hold '<'; never read them as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(message.Text));

    std::vector<Button> buttons = message.Buttons.empty() ? std::vector<Button>{Button::Ok} : message.Buttons;
    std::vector<std::pair<QAbstractButton*, Button>> added;
    for (Button b : buttons) {
        auto [standard, text] = QtButton(b);
        QPushButton* widget = box.addButton(standard);
        widget->setText(QString::fromUtf8(text));
        added.emplace_back(widget, b);
        if (b == message.DefaultButton) box.setDefaultButton(widget);
    }

    box.exec();
    for (const auto& [widget, b] : added)
        if (box.clickedButton() == widget) return b;
    return EscapeAnswer(buttons);
}

}  // namespace ui
