#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

constexpr int kConnectWaitMs = 2000;
constexpr char kRaiseRequest = 'R';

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
    server_.reset();
    lock_.reset();
}

bool SingleInstance::Acquire() {
    lock_ = std::make_unique<QLockFile>(QString::fromStdString(lockPath_));
    // A lock whose process is gone is stale at once: take it over.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        AskRunningCopy();
        return false;
    }
    const QString socket = QString::fromStdString(socketPath_);
    QLocalServer::removeServer(socket);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(socket);
    QObject::connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->readAll().contains(kRaiseRequest) && OnRaise) OnRaise();
            });
        }
    });
    return true;
}

void SingleInstance::AskRunningCopy() {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath_));
    if (!socket.waitForConnected(kConnectWaitMs)) return;
    socket.write(&kRaiseRequest, 1);
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
}
