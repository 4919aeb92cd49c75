/*
 * Checks the message box the user really sees and the recording prompter that replaces it in
 * tests. ShowMessage on the real prompter blocks until its box closes, so each such test first
 * calls WatchNextBox, whose timer fires inside the box's own event loop, copies what is shown into
 * a SeenBox and closes the box. The answer and the copy are compared once ShowMessage has
 * returned. The recording prompter needs no box: it takes its answers from a script queued
 * beforehand.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "platform/ui/Prompter.h"
#include "platform/ui/QtPrompter.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/TestApplication.h"

using namespace ui;

namespace {

// What the user saw in a real box.
struct SeenBox {
    QString title, text, defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;  // sorted
    bool applicationModal = false;
};

// Once the modal box is up, notes what it shows into `seen`, then lets `act` close it.
void WatchNextBox(SeenBox& seen, std::function<void(QMessageBox&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Until a visible message box is the active modal widget, leave the timer running and look
        // again at the next tick, 5 ms later.
        if (!box || !box->isVisible()) return;
        timer->stop();
        // The running lambda belongs to this timer's connection, so the timer is deleted later,
        // not from inside its own handler.
        timer->deleteLater();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        // The order of buttons in a box depends on the platform's style, so the texts are sorted
        // to compare the same everywhere.
        seen.buttons.sort();
        if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
        act(*box);
    });
    timer->start();
}

// Clicks the button with exactly this text. If there is none, the test is marked failed and the
// box is still closed, so that the waiting ShowMessage can return.
void Press(QMessageBox& box, const QString& text) {
    for (QAbstractButton* b : box.buttons())
        if (b->text() == text) return b->click();
    ADD_FAILURE() << "no button " << text.toStdString();
    box.reject();
}

class QtPrompterTest : public ::testing::Test {
  protected:
    void SetUp() override { ui_test::EnsureApplication(); }
    // Built before SetUp runs, so its constructor cannot count on the application made there.
    QtPrompter prompter;
};

TEST_F(QtPrompterTest, ShowsFinnishButtonsAndReturnsTheOnePressed) {
    struct Case {
        std::vector<Button> buttons;
        QString press;
        Button expected;
        QStringList sortedTexts;
    } cases[] = {
        {{Button::Yes, Button::No}, "Kyllä", Button::Yes, {"Ei", "Kyllä"}},
        {{Button::Yes, Button::No}, "Ei", Button::No, {"Ei", "Kyllä"}},
        {{Button::Yes, Button::No, Button::Cancel}, "Peruuta", Button::Cancel, {"Ei", "Kyllä", "Peruuta"}},
        {{Button::Yes, Button::No, Button::Cancel}, "Ei", Button::No, {"Ei", "Kyllä", "Peruuta"}},
        {{Button::Ok}, "OK", Button::Ok, {"OK"}},
    };
    for (const Case& c : cases) {
        SeenBox seen;
        WatchNextBox(seen, [&](QMessageBox& box) { Press(box, c.press); });
        // The first button is the default. Pressing "Ei" while Yes is the default and getting No
        // shows that the pressed button is returned, not the default one.
        Message m{MessageIcon::Warning, "Varoitus", "Poistetaan tuote.", c.buttons, c.buttons.front()};
        EXPECT_EQ(prompter.ShowMessage(m), c.expected) << c.press.toStdString();
        EXPECT_EQ(seen.buttons, c.sortedTexts);
    }
}

TEST_F(QtPrompterTest, BoxCarriesCaptionPlainTextIconAndDefaultButton) {
    struct Case {
        MessageIcon icon;
        QMessageBox::Icon qtIcon;
    } cases[] = {{MessageIcon::Error, QMessageBox::Critical},
                 {MessageIcon::Warning, QMessageBox::Warning},
                 {MessageIcon::Question, QMessageBox::Question},
                 {MessageIcon::Information, QMessageBox::Information}};
    // Exception texts may hold markup characters; they must show as written.
    const std::string text = "Tuotetta ei löydy ?\n<b>X</b> & ä";
    for (const Case& c : cases) {
        SeenBox seen;
        // The default is No, the second of the two buttons, so neither the first button nor a
        // fixed Yes would pass.
        WatchNextBox(seen, [](QMessageBox& box) { box.defaultButton()->click(); });
        Button answer =
            prompter.ShowMessage({c.icon, "Kysymys", text, {Button::Yes, Button::No}, Button::No});
        EXPECT_EQ(answer, Button::No);
        EXPECT_EQ(seen.title, QString("Kysymys"));
        EXPECT_EQ(seen.text, QString::fromStdString(text));
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.icon, c.qtIcon);
        EXPECT_TRUE(seen.applicationModal);
        EXPECT_EQ(seen.defaultButton, QString("Ei"));
    }
}

TEST_F(QtPrompterTest, ClosingWithEscapeAnswersCancelWhereOffered) {
    struct Case {
        std::vector<Button> buttons;
        Button expected;
    } cases[] = {{{Button::Yes, Button::No, Button::Cancel}, Button::Cancel}, {{Button::Ok}, Button::Ok}};
    for (const Case& c : cases) {
        SeenBox seen;
        // reject() closes the box without a click on any button. The first case must give Cancel
        // although Yes is the default; a box with only OK must give Ok.
        WatchNextBox(seen, [](QMessageBox& box) { box.reject(); });
        EXPECT_EQ(prompter.ShowMessage({MessageIcon::Warning, "Varoitus", "x", c.buttons, c.buttons.front()}),
                  c.expected);
    }
}

TEST(RecordingPrompter, RecordsMessagesAndAnswersAsScripted) {
    RecordingPrompter rec;
    rec.Answer(Button::No);
    rec.Answer(Button::Cancel);
    const Message box{
        MessageIcon::Warning, "Varoitus", "a", {Button::Yes, Button::No, Button::Cancel}, Button::Yes};
    EXPECT_EQ(rec.ShowMessage(box), Button::No);
    EXPECT_EQ(rec.ShowMessage(box), Button::Cancel);
    // The script is used up: the default button answers, as Enter would.
    EXPECT_EQ(rec.ShowMessage(box), Button::Yes);
    // An assertion that ends the test here, because Last() throws when nothing has been recorded.
    ASSERT_EQ(rec.Messages().size(), 3u);
    EXPECT_EQ(rec.Last().Caption, "Varoitus");
    EXPECT_EQ(rec.PendingAnswers(), 0u);
    rec.Reset();
    EXPECT_TRUE(rec.Messages().empty());
}

TEST(RecordingPrompter, AnswerThatIsNotOnTheBoxFailsLoudly) {
    RecordingPrompter rec;
    rec.Answer(Button::Cancel);
    // Cancel is scripted but the box offers only Yes and No, so a script that does not fit the
    // code under test stops it instead of giving an impossible answer.
    EXPECT_THROW(
        rec.ShowMessage({MessageIcon::Question, "Kysymys", "q", {Button::Yes, Button::No}, Button::Yes}),
        std::logic_error);
    EXPECT_THROW(RecordingPrompter().Last(), std::logic_error);
}

TEST(Prompter, ScopedInstallationRestoresThePreviousPrompter) {
    Prompter* real = &CurrentPrompter();
    EXPECT_NE(dynamic_cast<QtPrompter*>(real), nullptr);
    // Declared outside the blocks, so both outlive the scopes that install them.
    RecordingPrompter outer, inner;
    {
        ScopedPrompter a(outer);
        EXPECT_EQ(&CurrentPrompter(), &outer);
        {
            ScopedPrompter b(inner);
            EXPECT_EQ(&CurrentPrompter(), &inner);
        }
        // Leaving the inner scope must bring back `outer`, the one it replaced, and not the real
        // prompter.
        EXPECT_EQ(&CurrentPrompter(), &outer);
    }
    EXPECT_EQ(&CurrentPrompter(), real);
}

}  // namespace
