/*
 * Keeps a single copy of the program running by means of a lock file and one-byte messages over a
 * local socket. Acquire tries the lock; when it is taken, AskRunningCopy sends a request, and the
 * answer decides between giving up and waiting in WaitForLock for the other copy to end. The copy
 * that gets the lock goes on to Listen, whose handler answers later copies through OnRaise. The
 * lock guards the socket path, so it is taken before the socket is made and let go after the
 * socket is closed.
 */
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

namespace {

// Used once for connecting and once for the answer, so a silent copy can hold a new one up for
// about 6 seconds.
constexpr int kAnswerWaitMs = 3000;
// A copy that ends needs a moment to close its windows and let go of the lock.
constexpr int kTakeOverWaitMs = 10000;
constexpr char kRaiseRequest = 'R';
constexpr char kShown = 'S';
constexpr char kEnding = 'Q';

std::string RuntimeDirectory() {
    QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (directory.isEmpty()) directory = QDir::tempPath();
    return directory.toStdString();
}

}  // namespace

SingleInstance::SingleInstance(std::string name, std::string directory) {
    if (directory.empty()) directory = RuntimeDirectory();
    lockPath_ = directory + "/" + name + ".lock";
    socketPath_ = directory + "/" + name + ".socket";
}

SingleInstance::~SingleInstance() {
    // The server closes while the lock is still held, so no successor can have its own socket at
    // this path yet.
    server_.reset();
    lock_.reset();
}

bool SingleInstance::Acquire() {
    lock_ = std::make_unique<QLockFile>(QString::fromStdString(lockPath_));
    // A lock whose process is gone is stale at once: take it over.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        qint64 pid = 0;
        QString host, application;
        if (lock_->getLockInfo(&pid, &host, &application)) holder_ = pid;
        const char answer = AskRunningCopy();
        if (answer == kShown) {
            outcome_ = Outcome::Raised;
            lock_.reset();
            return false;
        }
        // Only a copy that says it is ending is waited for. If the lock comes free in time,
        // control falls through and this copy becomes the holder like a first one.
        if (answer != kEnding || !WaitForLock(kTakeOverWaitMs)) {
            outcome_ = Outcome::NotAnswering;
            lock_.reset();
            return false;
        }
    }
    outcome_ = Outcome::Holder;
    holder_ = QCoreApplication::applicationPid();
    Listen();
    return true;
}

void SingleInstance::Listen() {
    const QString socket = QString::fromStdString(socketPath_);
    // A copy that died can leave its socket file behind, and listen would fail on it. Holding the
    // lock is what allows the removal.
    QLocalServer::removeServer(socket);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(socket);
    QObject::connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (!client->readAll().contains(kRaiseRequest)) return;
                // A copy still starting has no window yet, but it is alive.
                const bool shown = !OnRaise || OnRaise();
                const char answer = shown ? kShown : kEnding;
                client->write(&answer, 1);
                client->flush();
            });
        }
    });
}

char SingleInstance::AskRunningCopy() {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath_));
    if (!socket.waitForConnected(kAnswerWaitMs)) return 0;
    socket.write(&kRaiseRequest, 1);
    socket.flush();
    // The event loop keeps going meanwhile: the running copy may be this process.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    timeout.start(kAnswerWaitMs);
    // If the answer is already in, readyRead has fired and the loop would only run out its time.
    if (socket.bytesAvailable() == 0) loop.exec();
    const QByteArray answer = socket.readAll();
    socket.disconnectFromServer();
    return answer.isEmpty() ? 0 : answer.back();
}

bool SingleInstance::WaitForLock(int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
        // The lock is tried before the deadline is looked at, so even a wait of 0 makes one
        // attempt.
        if (lock_->tryLock(0)) return true;
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
}
