/*
 * Watches one window through an event filter and queues the application's quit when the program
 * itself hides that window while it is not minimised.
 */
#include "app/QuitOnClose.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

class CloseWatcher : public QObject {
  public:
    // The window is the watcher's parent and deletes it, so no one else has to own it.
    explicit CloseWatcher(QWidget& window) : QObject(&window), window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A hide the window system sends comes with minimising or a change of desktop.
        if (watched == &window_ && event->type() == QEvent::Hide && !event->spontaneous() &&
            !window_.isMinimized())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        // False lets the event go on to the window.
        return false;
    }

  private:
    QWidget& window_;
};

}  // namespace

void QuitOnClose(QWidget& window) {
    window.installEventFilter(new CloseWatcher(window));
}
