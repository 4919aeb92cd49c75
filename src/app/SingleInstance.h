// One running copy of the program per user: the first copy holds a lock file
// and listens on a local socket, both in the user's runtime directory; a
// second copy finds the lock held and asks the first over the socket to bring
// its window up. A first copy that has no window left answers that it ends,
// and the second copy takes the lock over; one that does not answer is told
// of, so the user is never left with nothing on the screen.
//
// Only the user can reach the runtime directory, so no other user can take the
// lock or talk to the socket. A lock left by a copy that died is taken over.
// GUI thread only; the raise request arrives through the event loop, and the
// second copy keeps the event loop going while it waits for the answer.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject {
  public:
    enum class Outcome { Holder, Raised, NotAnswering };

    // directory: where the lock and socket live; empty: the user's runtime
    // directory.
    explicit SingleInstance(std::string name = "Quorv", std::string directory = {});
    ~SingleInstance() override;

    // True: this copy now holds the lock (it is the first, or took over from
    // a copy that had no window left). False: another copy runs; Result()
    // tells whether it raised its window or did not answer.
    bool Acquire();
    Outcome Result() const { return outcome_; }
    // The process id of the copy that holds the lock; 0 when not known.
    qint64 HolderProcess() const { return holder_; }

    // Runs in the first copy when a later copy asks it to show itself: true
    // when a window was brought up; false when there is none, and this copy
    // ends (it answers so, and the caller ends the program).
    std::function<bool()> OnRaise;

  private:
    // The running copy's answer: 'S' shown, 'Q' it ends, 0 none.
    char AskRunningCopy();
    bool WaitForLock(int milliseconds);
    void Listen();

    std::string lockPath_, socketPath_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    Outcome outcome_ = Outcome::Holder;
    qint64 holder_ = 0;
};
