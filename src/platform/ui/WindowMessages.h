// Private window messages between forms: a number (WM_APP + n) and two parameters.
// PostMessage queues the message as a Qt event, so it arrives after the sender's
// current handler has finished (a closing window announcing itself to its owner);
// SendMessage calls the receiver at once and gives back its result. Both reach the
// receiver's Dispatch, which picks the handler of the receiver's class.
// A posted message to a form that is freed before it arrives is dropped with it.
#pragma once

#include <QEvent>
#include <cstdint>

namespace ui {

class TForm;

inline constexpr unsigned WM_APP = 0x8000;

// The private messages of the list and edit windows (WParam and result as noted).
inline constexpr unsigned kMsgChildClosed = WM_APP + 100;      // posted; WParam window id (200: an editor)
inline constexpr unsigned kMsgSaveRequest = WM_APP + 101;      // sent; result 0 = saved
inline constexpr unsigned kMsgFocusEntry = WM_APP + 102;       // posted to itself by the search prompt
inline constexpr unsigned kMsgLookupAccepted = WM_APP + 104;   // WParam lookup id
inline constexpr unsigned kMsgRecordChanged = WM_APP + 106;    // posted after the current record moved
inline constexpr unsigned kMsgNextRecord = WM_APP + 111;       // sent; result 0 = the editor stays
inline constexpr unsigned kMsgPriorRecord = WM_APP + 112;      // sent; as kMsgNextRecord
inline constexpr unsigned kMsgRecalculate = WM_APP + 114;      // WParam a sub-code of the receiver
inline constexpr unsigned kMsgGridDoubleClick = WM_APP + 117;  // posted by a grid frame to its form

// The product pick protocol: a taken row (WParam what was taken, below), a pick list's
// pick request (posted; WParam its lookup id), and the kMsgRecalculate sub-code that
// undoes a refused pick.
inline constexpr unsigned kMsgRowTaken = WM_APP + 110;
inline constexpr unsigned kMsgPickRow = WM_APP + 113;
inline constexpr intptr_t kUndoPick = WM_APP + 115;

// The WParam of kMsgRowTaken: a product taken by the product lookup, a picked row to
// accept (the answer 2 refuses it), a search window's row accepted.
inline constexpr intptr_t kTakenProduct = 27;
inline constexpr intptr_t kTakenPickedRow = 213;
inline constexpr intptr_t kTakenSearchRow = 241;
inline constexpr intptr_t kPickRefused = 2;

struct TMessage {
    unsigned Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// The queued form of a posted message.
class TMessageEvent : public QEvent {
  public:
    static QEvent::Type EventType();
    explicit TMessageEvent(const TMessage& message) : QEvent(EventType()), message_(message) {}
    TMessage& Message() { return message_; }

  private:
    TMessage message_;
};

// Null targets are ignored (a window without an owner has no one to tell).
void PostMessage(TForm* target, unsigned msg, intptr_t wparam, intptr_t lparam);
intptr_t SendMessage(TForm* target, unsigned msg, intptr_t wparam, intptr_t lparam);

}  // namespace ui
