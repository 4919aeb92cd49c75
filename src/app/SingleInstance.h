// One running copy of the program per user: the first copy holds a lock file
// and listens on a local socket, both in the user's runtime directory; a
// second copy finds the lock held, asks the first over the socket to bring its
// window up, and ends.
//
// Only the user can reach the runtime directory, so no other user can take the
// lock or talk to the socket. A lock left by a copy that died is taken over.
// GUI thread only; the raise request arrives through the event loop.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject {
  public:
    // directory: where the lock and socket live; empty: the user's runtime
    // directory.
    explicit SingleInstance(std::string name = "Quorv", std::string directory = {});
    ~SingleInstance() override;

    // True: this is the first copy and now holds the lock. False: another copy
    // runs, and it has been asked to raise its window.
    bool Acquire();

    // Runs in the first copy when a later copy asks it to show itself.
    std::function<void()> OnRaise;

  private:
    void AskRunningCopy();

    std::string lockPath_, socketPath_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};
