// The driver of the Point card terminal on a serial line.
//
// Protocol, as bytes on the line (19200 baud, raw 8N1):
//   probe      -> ENQ                  <- ACK
//   request    -> STX part1(24) FS part2(39) ETX LRC
//                                      <- ACK (a NAK resends the same bytes, twice at most)
//   result     <- STX text ETX LRC     -> ACK when the LRC is right, else NAK
//   cancel     -> STX "72" ETX LRC
// The LRC is the XOR of every byte after STX up to and including ETX. A frame's
// type is its first character: "2" status, "4" transaction result, "7" short
// message ("720" keep waiting, "721" stopped). Bytes outside a frame other than
// ACK and NAK are dropped.
//
// States of RunPayment: amount check (nothing is sent for a refused amount) ->
// probe (ACK limit) -> request (ACK limit) -> waiting for the result, ended by a
// result, a stopping status, the silence limit (reset by every good frame) or a
// hang-up. Until the request is acknowledged a failure is Failed; after it, a
// silence or hang-up is Unknown: the cancel frame is sent when the line is still
// up and the operator is told to check the terminal.
//
// The waits run a nested event loop, so the monitor's "Peruuta" and the serial
// handler run inside them. The receive handler never throws; messages that need
// the operator are shown after the wait. The clock and both limits can be set.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "till/terminal/TKVL3MaksupaateFrame.h"

class QEventLoop;

class TUIM3MaksupaatePoint : public TKVL3MaksupaateFrame {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Port number from COMPORT (device from COMLAITE when set), 19200 baud, the
    // silence limit from PKHILJAISUUS.
    TUIM3MaksupaatePoint(ui::TForm* owner, DO3Kassamaksu& payment);
    ~TUIM3MaksupaatePoint() override;

    PaymentOutcome RunPayment(double amount) override;
    void SendCancel() override;

    // Sends ENQ and waits for ACK; throws on time-out.
    void CardTerminalProbe();
    // Sends the purchase request and waits for ACK; throws on a wrong length, a
    // refused request or a time-out.
    void CardTerminalSend(const std::string& text1, const std::string& text2, double amount,
                          const std::string& text4);
    // The bytes that arrived, in order.
    void ComPortMaksupaateTriggerAvail(const std::string& bytes);
    // Parses one verified frame's text; returns the new result (1 waiting, 0
    // result received, -1 failed).
    int32_t ParseTerminalMessage(const std::string& frameText);
    static std::string TerminalStatusText(const std::string& code);

    // The two 64-byte parts; the cents field widens past 7 digits for large amounts.
    static std::string RequestPart1(const std::string& text1, const std::string& text2, long long cents);
    static std::string RequestPart2(const std::string& text4);

    void SetClock(Clock clock) { clock_ = std::move(clock); }
    void SetAckLimit(std::chrono::milliseconds limit) { ackLimit_ = limit; }
    void SetSilenceLimit(std::chrono::milliseconds limit) { silenceLimit_ = limit; }
    // The amount the request asked for, in cents.
    long long RequestedCents() const { return requestedCents_; }

  private:
    enum class ReadState { Idle, Text, Check };

    std::chrono::steady_clock::time_point Now() const { return clock_(); }
    void Send(const std::string& bytes);
    // Writes from inside the receive handler: a failure only marks the line lost.
    void SendQuietly(const std::string& bytes);
    void TakeByte(char c);
    void FrameEnded(char check);
    void ResumeAfterAck();
    void WaitForAck(const std::string& timeoutText, const std::string* resend);
    void WaitForResult();
    // One short turn of the event loop; ends early when bytes arrive.
    void WaitStep();
    void ParseStatus(const std::string& buffer);
    void ParseResult(const std::string& buffer);
    void AddMonitorLine(const std::string& line);
    void ShowDeferredMessages();
    void ReportUnknownOutcome();

    Clock clock_;
    std::chrono::milliseconds ackLimit_{3000};
    std::chrono::milliseconds silenceLimit_{180000};

    ReadState readState_ = ReadState::Idle;
    std::string frameText_;
    bool ackFlag_ = false;
    bool nakFlag_ = false;
    bool lineLost_ = false;
    bool awaitingAck_ = false;
    std::string unread_;  // bytes held back while an ACK is being noted
    int32_t result_ = 1;
    std::chrono::steady_clock::time_point lastFrame_{};
    long long requestedCents_ = 0;
    std::string pendingInfo_;
    QEventLoop* waitLoop_ = nullptr;
};
