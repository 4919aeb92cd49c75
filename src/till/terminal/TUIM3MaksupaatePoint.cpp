/*
 * Carries one card payment through the serial terminal: RunPayment checks the amount, opens the
 * port, probes, sends the request and waits for the result. The sending side and the receive
 * handler meet only in member fields. The handler passes bytes one by one to a small reader that
 * raises the ACK and NAK flags or, after a whole frame, stores the parsed result; the wait loops
 * look at those fields between short turns of the event loop. The reader and flags are reset
 * before each probe, so nothing from an earlier run is taken for an answer. Texts for the operator
 * are collected during the wait and shown after the port is closed.
 */
#include "till/terminal/TUIM3MaksupaatePoint.h"

#include <QEventLoop>
#include <QTimer>
#include <cctype>
#include <cmath>
#include <map>
#include <vector>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "platform/ui/Application.h"
#include "till/terminal/PointTerminalMessage.h"
#include "till/terminal/TUIP3MaksupaateSeur.h"

namespace {

constexpr char ENQ = 0x05, ACK = 0x06, STX = 0x02, ETX = 0x03, FS = 0x1C, NAK = 0x15;

constexpr int kBaud = 19200;
constexpr size_t kRequestLength = 64;  // part 1, FS, part 2
// Resends after a NAK, not counting the first send: the same request goes out three times at most.
constexpr int kMaxResends = 2;
constexpr long long kMaxCents = 9999999;  // the 7-digit cents field
// Bounds the text of one frame, so a lost ETX cannot make the buffer grow for ever.
constexpr size_t kMaxFrameText = 4096;
constexpr int kWaitTickMs = 5;

const char* const kNotReady = "Maksupääte ei ole valmiudessa";
const char* const kNoAnswer = "Ei vastausta maksupäätteeltä";
const char* const kWrongLength = "Väärä sanoma pituus";
const char* const kAmountNotPositive = "Korttimaksun summan on oltava suurempi kuin 0,00";
const char* const kAmountTooLarge = "Korttimaksun summa on liian suuri: suurin summa on 99999,99";
const char* const kOutcomeUnknown =
    "Maksupääte ei vastannut maksupyynnön jälkeen. Maksun tila on epävarma: tarkista maksupäätteeltä, "
    "veloitettiinko kortilta.";
const char* const kMonitorUnknown = "Maksun tila epävarma";

// Its text reaches the operator as it stands, through the catch in RunPayment.
class ETerminalError : public vcl::Exception {
  public:
    using vcl::Exception::Exception;
};

// XOR of all the bytes given. For "72" and ETX it is 0x37 ^ 0x32 ^ 0x03 = 0x06, the same value as
// ACK, which is why the reader must take the byte after ETX as a check byte whatever its value.
char Lrc(const std::string& bytes) {
    unsigned char x = 0;
    for (unsigned char c : bytes) x ^= c;
    return static_cast<char>(x);
}

std::string CancelFrame() {
    const std::string body = std::string("72") + ETX;
    return std::string(1, STX) + body + Lrc(body);
}

// The amount in cents, refused unless it fits the request's 7-digit field.
long long CheckedCents(double amount) {
    // NaN would slip through the comparisons below, and llround has no defined result for it.
    if (!std::isfinite(amount)) throw ETerminalError(kAmountNotPositive);
    // Compared as a double before the conversion, so a huge amount cannot overflow llround.
    if (amount >= static_cast<double>(kMaxCents + 1) / 100.0) throw ETerminalError(kAmountTooLarge);
    const long long cents = std::llround(amount * 100);
    if (cents <= 0) throw ETerminalError(kAmountNotPositive);
    // Rounding can still pass the limit: 99999.996 is below 100000 but becomes 10000000 cents,
    // eight digits. At the other end 0.004 becomes 0 cents and is refused above.
    if (cents > kMaxCents) throw ETerminalError(kAmountTooLarge);
    return cents;
}

// The sign is kept apart because the division would lose it: -5 cents gives "-0,05", and 1205
// gives "12,05".
std::string FormatCents(long long cents) {
    const bool negative = cents < 0;
    const long long v = negative ? -cents : cents;
    std::string frac = std::to_string(v % 100);
    if (frac.size() < 2) frac.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(v / 100) + "," + frac;
}

void ShowTerminalText(const std::string& text) {
    ui::MessageBox(text, ui::kApplicationTitle, ui::MessageIcon::None, {ui::Button::Ok}, ui::Button::Ok);
}

}  // namespace

TUIM3MaksupaatePoint::TUIM3MaksupaatePoint(ui::TForm* owner, DO3Kassamaksu& payment)
    : TKVL3MaksupaateFrame(owner, payment), clock_([] { return std::chrono::steady_clock::now(); }) {
    ComPortMaksupaate.SetComNumber(CardTerminalPort);
    ComPortMaksupaate.SetDeviceName(CardTerminalDevice);
    ComPortMaksupaate.SetBaud(kBaud);
    // Zero or a negative setting keeps the default limit of the class.
    if (CardTerminalSilenceLimit > 0) silenceLimit_ = std::chrono::seconds(CardTerminalSilenceLimit);
    ComPortMaksupaate.OnData = [this](const std::string& bytes) {
        try {
            // An exception must not escape into the event loop that delivers the bytes; it is
            // turned into a lost line, which ends the waits.
            ComPortMaksupaateTriggerAvail(bytes);
        } catch (...) {
            lineLost_ = true;
        }
        if (waitLoop_ != nullptr) waitLoop_->quit();
    };
    ComPortMaksupaate.OnHangUp = [this] {
        lineLost_ = true;
        if (waitLoop_ != nullptr) waitLoop_->quit();
    };
}

// The handlers capture this object, so they are detached before the port is closed and the members
// go away.
TUIM3MaksupaatePoint::~TUIM3MaksupaatePoint() {
    ComPortMaksupaate.OnData = nullptr;
    ComPortMaksupaate.OnHangUp = nullptr;
    ComPortMaksupaate.Close();
}

// Exceptions, a refused amount among them, end here as Failed with their text shown. A result of
// -1 also leaves the outcome Failed, 0 makes it Approved, and 1 after the wait means that no
// verdict came.
PaymentOutcome TUIM3MaksupaatePoint::RunPayment(double amount) {
    PaymentOutcome outcome = PaymentOutcome::Failed;
    try {
        // Checked before the port is opened, so a refused amount puts nothing on the line.
        requestedCents_ = CheckedCents(amount);
        Monitor().Show();
        ui::ProcessMessages();
        if (!ComPortMaksupaate.IsOpen()) ComPortMaksupaate.Open();
        readState_ = ReadState::Idle;
        frameText_.clear();
        unread_.clear();
        awaitingAck_ = false;
        lineLost_ = false;
        // Waiting from before the request: a result may arrive in the same read as its ACK.
        result_ = 1;
        CardTerminalProbe();
        CardTerminalSend("0", "00000", amount, std::string(12, ' '));
        WaitForResult();
        if (result_ == 0) {
            outcome = PaymentOutcome::Approved;
            Payment().TerminalPaid = true;
            // SUMMA now holds what the terminal approved, not what was asked. Compared in whole
            // cents: a request of 1000 answered with 9.50 gives 950 and adds the notice.
            const long long approved = std::llround(Payment().SUMMA * 100);
            if (approved != requestedCents_)
                pendingInfo_ += "Maksupääte hyväksyi eri summan kuin pyydettiin: pyydetty " +
                                FormatCents(requestedCents_) + ", hyväksytty " + FormatCents(approved) +
                                ". Maksuksi kirjataan maksupäätteen summa.";
        } else if (result_ == 1) {
            outcome = PaymentOutcome::Unknown;
            ReportUnknownOutcome();
        }
        // Closed before the dialogs, so the port is not held while the operator reads them.
        ComPortMaksupaate.Close();
        ShowDeferredMessages();
        if (outcome == PaymentOutcome::Unknown) ShowTerminalText(kOutcomeUnknown);
    } catch (const std::exception& error) {
        ComPortMaksupaate.Close();
        pendingInfo_.clear();
        ShowTerminalText(error.what());
        outcome = PaymentOutcome::Failed;
    }
    return outcome;
}

void TUIM3MaksupaatePoint::CardTerminalProbe() {
    ackFlag_ = nakFlag_ = false;
    Send(std::string(1, ENQ));
    awaitingAck_ = true;
    // Without a resend text a NAK is ignored, and the wait goes on until an ACK, the limit or a
    // hang-up.
    WaitForAck(kNotReady, nullptr);
    AddMonitorLine("Connection to terminal : OK");
    ResumeAfterAck();
}

// The field widths add up to 24: "x", one character of text1, 7 for the cents, 7 zeros, 5 of text2
// and 3 zeros. An amount of 12.50 arrives as 1250 and is padded to "0001250".
std::string TUIM3MaksupaatePoint::RequestPart1(const std::string& text1, const std::string& text2,
                                               long long cents) {
    std::string amount = std::to_string(cents);
    if (amount.size() < 7) amount.insert(0, 7 - amount.size(), '0');
    return "x" + text1 + amount + "0000000" + text2 + "000";
}

// 39 characters when text4 has 12: 6 + 12 + 9 + 1 + 1 + 1 + 2 + 1 + 6.
std::string TUIM3MaksupaatePoint::RequestPart2(const std::string& text4) {
    return std::string(6, ' ') + text4 + "000000000" + "0" + " " + "0" + "00" + " " + std::string(6, ' ');
}

void TUIM3MaksupaatePoint::CardTerminalSend(const std::string& text1, const std::string& text2, double amount,
                                            const std::string& text4) {
    // Checked again because this method can be called without RunPayment.
    const long long cents = CheckedCents(amount);
    const std::string part1 = RequestPart1(text1, text2, cents);
    const std::string part2 = RequestPart2(text4);
    // 24 + 1 + 39 = 64. STX, ETX and the check byte are not counted. A text argument of the wrong
    // width is caught here, before anything is sent.
    if (part1.size() + part2.size() + 1 != kRequestLength) {
        AddMonitorLine(part1 + part2);
        throw ETerminalError(kWrongLength);
    }
    const std::string body = part1 + FS + part2 + ETX;
    const std::string request = STX + body + Lrc(body);
    ackFlag_ = nakFlag_ = false;
    Send(request);
    awaitingAck_ = true;
    WaitForAck(kNoAnswer, &request);
    AddMonitorLine("Transaction to terminal : OK");
    ResumeAfterAck();
}

// Returns only on an ACK. Each resend restarts the limit, so with the default of 3 seconds a
// request can wait about 9 seconds in all.
void TUIM3MaksupaatePoint::WaitForAck(const std::string& timeoutText, const std::string* resend) {
    int resends = 0;
    auto start = Now();
    for (;;) {
        // Looked at first, so an ACK that arrived just before a hang-up still counts.
        if (ackFlag_) return;
        if (nakFlag_ && resend != nullptr) {
            // Cleared before the resend, otherwise one NAK would use up all the resends.
            nakFlag_ = false;
            if (resends == kMaxResends) throw ETerminalError(timeoutText);
            ++resends;
            Send(*resend);
            start = Now();
            continue;
        }
        if (lineLost_ || Now() - start > ackLimit_) throw ETerminalError(timeoutText);
        WaitStep();
    }
}

void TUIM3MaksupaatePoint::WaitForResult() {
    // FrameEnded moves this time forward, so the limit measures silence and not the whole length
    // of the payment. If the result was already read by ResumeAfterAck, the loop does not turn at
    // all.
    lastFrame_ = Now();
    while (result_ == 1 && !lineLost_ && Now() - lastFrame_ <= silenceLimit_) WaitStep();
}

// The timer ends the turn even when nothing arrives, so that the callers get to look at the clock.
// The outer loop's pointer is put back because an event handled here may start a wait of its own.
void TUIM3MaksupaatePoint::WaitStep() {
    QEventLoop loop;
    QEventLoop* outer = waitLoop_;
    waitLoop_ = &loop;
    QTimer::singleShot(kWaitTickMs, &loop, &QEventLoop::quit);
    loop.exec();
    waitLoop_ = outer;
}

void TUIM3MaksupaatePoint::Send(const std::string& bytes) {
    ComPortMaksupaate.PutString(bytes);
}

// Does not let a standard exception out. A closed port, a hang-up or a failed write sets
// lineLost_, which the wait loops see at their next turn.
void TUIM3MaksupaatePoint::SendQuietly(const std::string& bytes) {
    try {
        if (ComPortMaksupaate.IsOpen() && !ComPortMaksupaate.HungUp()) {
            Send(bytes);
            return;
        }
    } catch (const std::exception&) {
    }
    lineLost_ = true;
}

// Only sends the frame. The result stays as it was, so a running wait goes on until the terminal
// reports, falls silent or hangs up.
void TUIM3MaksupaatePoint::SendCancel() {
    SendQuietly(CancelFrame());
}

// Bytes may come in pieces of any size; a half-read frame stays in readState_ and frameText_ until
// the next call. When ACK and a result frame come in one read, only the ACK is taken here and the
// rest stays in unread_.
void TUIM3MaksupaatePoint::ComPortMaksupaateTriggerAvail(const std::string& bytes) {
    unread_ += bytes;
    size_t used = 0;
    while (used < unread_.size()) {
        const char c = unread_[used++];
        TakeByte(c);
        // Frames that came with the ACK wait until the waiter has noted it, so the
        // monitor lists the traffic in order.
        if (awaitingAck_ && ackFlag_) break;
    }
    unread_.erase(0, used);
}

void TUIM3MaksupaatePoint::ResumeAfterAck() {
    // Must be cleared before the held bytes are read: ackFlag_ is still set, and the loop would
    // stop again after one byte.
    awaitingAck_ = false;
    // The empty string adds nothing; the call only works through what was held back.
    if (!unread_.empty()) ComPortMaksupaateTriggerAvail("");
}

void TUIM3MaksupaatePoint::TakeByte(char c) {
    switch (readState_) {
        case ReadState::Idle:
            // Outside a frame only the line's answers count; anything else is noise.
            if (c == STX) {
                frameText_.clear();
                readState_ = ReadState::Text;
            } else if (c == ACK) {
                ackFlag_ = true;
            } else if (c == NAK) {
                nakFlag_ = true;
            }
            break;
        case ReadState::Text:
            // A new STX means that the end of the previous frame was lost, so the text starts
            // over.
            if (c == STX) {
                frameText_.clear();
            } else if (c == ETX) {
                readState_ = ReadState::Check;
            } else if (frameText_.size() >= kMaxFrameText) {
                // The overlong frame is dropped without an answer, and its remaining bytes are
                // skipped as noise until the next STX.
                readState_ = ReadState::Idle;
            } else {
                frameText_ += c;
            }
            break;
        case ReadState::Check:
            readState_ = ReadState::Idle;
            FrameEnded(c);
            break;
    }
}

void TUIM3MaksupaatePoint::FrameEnded(char check) {
    // Any whole frame shows the terminal is alive, even one that must be sent again.
    lastFrame_ = Now();
    // The reader does not store ETX, but the check covers it, so it is put back here.
    if (Lrc(frameText_ + ETX) != check) {
        SendQuietly(std::string(1, NAK));
        return;
    }
    // Acknowledged before parsing, so the terminal gets its answer whatever the text turns out to
    // hold.
    SendQuietly(std::string(1, ACK));
    result_ = ParseTerminalMessage(frameText_);
}

int32_t TUIM3MaksupaatePoint::ParseTerminalMessage(const std::string& frameText) {
    pointterminal::TerminalMessage message = pointterminal::ParseTerminalMessage(frameText, result_);
    for (const std::string& line : message.MonitorLines) AddMonitorLine(line);
    if (!message.Failure.empty()) {
        if (!pendingInfo_.empty()) pendingInfo_ += "\n";
        pendingInfo_ += message.Failure;
        result_ = -1;
    }
    // Copies the reported payment into the till's record, including SUMMA, which RunPayment later
    // compares with the request. TerminalPaid is not touched here; RunPayment sets it once the
    // result is 0.
    if (message.Payment) {
        pointterminal::TerminalPayment& t = *message.Payment;
        DO3Kassamaksu& r = Payment();
        r.SANOMATUNNUS = t.SANOMATUNNUS;
        r.TAPAHTUMATYYPPI = t.TAPAHTUMATYYPPI;
        r.MAKSUTYYPPI = t.MAKSUTYYPPI;
        r.TAPAHTUMAKUITTAUS = t.TAPAHTUMAKUITTAUS;
        r.SETTLEMENTID = t.SETTLEMENTID;
        r.KORTTINO = t.KORTTINO;
        r.AIDINDEX = t.AIDINDEX;
        r.KORTTINIMI = t.KORTTINIMI;
        r.AUTENTISOINTI = t.AUTENTISOINTI;
        r.TVR = t.TVR;
        r.TSI = t.TSI;
        r.TAPAHTUMANO = t.TAPAHTUMANO;
        r.VIITENUMERO = t.VIITENUMERO;
        r.PAIVA = t.PAIVA;
        r.SUMMA = t.SUMMA;
        r.VALUUTTA = t.VALUUTTA;
        r.MAKSUPAATETUNNUS = t.MAKSUPAATETUNNUS;
        r.KUITTAUS = t.KUITTAUS;
        r.FLAGS = t.FLAGS;
        r.CustomerReceipt() = std::move(t.CustomerReceipt);
        r.MerchantReceipt() = std::move(t.MerchantReceipt);
    }
    return message.Result;
}

std::string TUIM3MaksupaatePoint::TerminalStatusText(const std::string& code) {
    return pointterminal::TerminalStatusText(code);
}

void TUIM3MaksupaatePoint::AddMonitorLine(const std::string& line) {
    Monitor().AddLine(line);
}

void TUIM3MaksupaatePoint::ShowDeferredMessages() {
    if (pendingInfo_.empty()) return;
    // Taken out before the dialog opens, so the same text cannot be shown twice.
    const std::string text = std::move(pendingInfo_);
    pendingInfo_.clear();
    ShowInfo(0, text);
}

// The cancel is sent without waiting for an answer, and the outcome stays Unknown, since the card
// may already have been charged.
void TUIM3MaksupaatePoint::ReportUnknownOutcome() {
    if (!lineLost_) SendQuietly(CancelFrame());
    AddMonitorLine(kMonitorUnknown);
}
