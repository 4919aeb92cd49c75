#include "till/terminal/TUIM3MaksupaatePoint.h"

#include <QEventLoop>
#include <QTimer>
#include <cctype>
#include <cmath>
#include <map>
#include <vector>

#include "app/Ckvl3virhe.h"
#include "app/Ckvl4struc.h"
#include "platform/ui/Application.h"
#include "till/terminal/CardNumberMask.h"
#include "till/terminal/TUIP3MaksupaateSeur.h"

namespace {

constexpr char ENQ = 0x05, ACK = 0x06, STX = 0x02, ETX = 0x03, FS = 0x1C, LF = 0x0A, NAK = 0x15;

constexpr int kBaud = 19200;
constexpr size_t kRequestLength = 64;  // part 1, FS, part 2
constexpr int kMaxResends = 2;
constexpr long long kMaxCents = 9999999;  // the 7-digit cents field
constexpr size_t kMaxFrameText = 4096;
constexpr int kWaitTickMs = 5;
constexpr size_t kTerminalReceiptLines = 12;
constexpr size_t kReceiptTextAt = 138;

const char* const kNotReady = "Maksupääte ei ole valmiudessa";
const char* const kNoAnswer = "Ei vastausta maksupäätteeltä";
const char* const kWrongLength = "Väärä sanoma pituus";
const char* const kAmountNotPositive = "Korttimaksun summan on oltava suurempi kuin 0,00";
const char* const kAmountTooLarge = "Korttimaksun summa on liian suuri: suurin summa on 99999,99";
const char* const kOutcomeUnknown =
    "Maksupääte ei vastannut maksupyynnön jälkeen. Maksun tila on epävarma: tarkista maksupäätteeltä, "
    "veloitettiinko kortilta.";
const char* const kMonitorUnknown = "Maksun tila epävarma";

class ETerminalError : public vcl::Exception {
  public:
    using vcl::Exception::Exception;
};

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
    if (!std::isfinite(amount)) throw ETerminalError(kAmountNotPositive);
    if (amount >= static_cast<double>(kMaxCents + 1) / 100.0) throw ETerminalError(kAmountTooLarge);
    const long long cents = std::llround(amount * 100);
    if (cents <= 0) throw ETerminalError(kAmountNotPositive);
    if (cents > kMaxCents) throw ETerminalError(kAmountTooLarge);
    return cents;
}

std::string FormatCents(long long cents) {
    const bool negative = cents < 0;
    const long long v = negative ? -cents : cents;
    std::string frac = std::to_string(v % 100);
    if (frac.size() < 2) frac.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(v / 100) + "," + frac;
}

std::string Field(const std::string& buffer, size_t at, size_t width) {
    return at < buffer.size() ? buffer.substr(at, width) : std::string();
}

int16_t DigitOrZero(const std::string& text) {
    return text.size() == 1 && std::isdigit(static_cast<unsigned char>(text[0]))
               ? static_cast<int16_t>(text[0] - '0')
               : 0;
}

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.pop_back();
    return text;
}

void ShowTerminalText(const std::string& text) {
    ui::MessageBox(text, ui::kApplicationTitle, ui::MessageIcon::None, {ui::Button::Ok}, ui::Button::Ok);
}

const std::map<char, const char*>& StateLines() {
    static const std::map<char, const char*> lines{
        {'0', "Waiting for card (chip or mag.stripe or manual entry)"},
        {'1', "Chip-card inserted."},
        {'2', "Waiting for mag.stripe (fallback)"},
        {'3', "Mag.stripe read"},
        {'4', "Manually entered card number, truncated cardnumber in extra info."},
        {'5', "Language selection"},
        {'6', "Application selection"},
        {'7', "CVM (PIN entry)"},
        {'8', "Authorization"},
        {'9', "Contactless (NFC) card read."},
        {'A', "Transaction initialization"},
        {'B', "Transaction preparation"},
        {'C', "Data authentication"},
        {'#', "ExtraInfo and ExtraInfo 2 contains max 22 character long PreauthorizationID"},
        {'$', "Transaction acceptance, waiting for AcceptTransaction"},
        {'Q', "Question for acceptance (a response from ECR requested)"},
        {'R', "Transaction Ready, waiting for card removal."},
    };
    return lines;
}

}  // namespace

TUIM3MaksupaatePoint::TUIM3MaksupaatePoint(ui::TForm* owner, DO3Kassamaksu& payment)
    : TKVL3MaksupaateFrame(owner, payment), clock_([] { return std::chrono::steady_clock::now(); }) {
    ComPortMaksupaate.SetComNumber(CardTerminalPort);
    ComPortMaksupaate.SetDeviceName(CardTerminalDevice);
    ComPortMaksupaate.SetBaud(kBaud);
    if (CardTerminalSilenceLimit > 0) silenceLimit_ = std::chrono::seconds(CardTerminalSilenceLimit);
    ComPortMaksupaate.OnData = [this](const std::string& bytes) {
        try {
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

TUIM3MaksupaatePoint::~TUIM3MaksupaatePoint() {
    ComPortMaksupaate.OnData = nullptr;
    ComPortMaksupaate.OnHangUp = nullptr;
    ComPortMaksupaate.Close();
}

PaymentOutcome TUIM3MaksupaatePoint::RunPayment(double amount) {
    PaymentOutcome outcome = PaymentOutcome::Failed;
    try {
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
            const long long approved = std::llround(Payment().SUMMA * 100);
            if (approved != requestedCents_)
                pendingInfo_ += "Maksupääte hyväksyi eri summan kuin pyydettiin: pyydetty " +
                                FormatCents(requestedCents_) + ", hyväksytty " + FormatCents(approved) +
                                ". Maksuksi kirjataan maksupäätteen summa.";
        } else if (result_ == 1) {
            outcome = PaymentOutcome::Unknown;
            ReportUnknownOutcome();
        }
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
    WaitForAck(kNotReady, nullptr);
    AddMonitorLine("Connection to terminal : OK");
    ResumeAfterAck();
}

std::string TUIM3MaksupaatePoint::RequestPart1(const std::string& text1, const std::string& text2,
                                               long long cents) {
    std::string amount = std::to_string(cents);
    if (amount.size() < 7) amount.insert(0, 7 - amount.size(), '0');
    return "x" + text1 + amount + "0000000" + text2 + "000";
}

std::string TUIM3MaksupaatePoint::RequestPart2(const std::string& text4) {
    return std::string(6, ' ') + text4 + "000000000" + "0" + " " + "0" + "00" + " " + std::string(6, ' ');
}

void TUIM3MaksupaatePoint::CardTerminalSend(const std::string& text1, const std::string& text2, double amount,
                                            const std::string& text4) {
    const long long cents = CheckedCents(amount);
    const std::string part1 = RequestPart1(text1, text2, cents);
    const std::string part2 = RequestPart2(text4);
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

void TUIM3MaksupaatePoint::WaitForAck(const std::string& timeoutText, const std::string* resend) {
    int resends = 0;
    auto start = Now();
    for (;;) {
        if (ackFlag_) return;
        if (nakFlag_ && resend != nullptr) {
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
    lastFrame_ = Now();
    while (result_ == 1 && !lineLost_ && Now() - lastFrame_ <= silenceLimit_) WaitStep();
}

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

void TUIM3MaksupaatePoint::SendCancel() {
    SendQuietly(CancelFrame());
}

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
    awaitingAck_ = false;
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
            if (c == STX) {
                frameText_.clear();
            } else if (c == ETX) {
                readState_ = ReadState::Check;
            } else if (frameText_.size() >= kMaxFrameText) {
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
    if (Lrc(frameText_ + ETX) != check) {
        SendQuietly(std::string(1, NAK));
        return;
    }
    SendQuietly(std::string(1, ACK));
    result_ = ParseTerminalMessage(frameText_);
}

int32_t TUIM3MaksupaatePoint::ParseTerminalMessage(const std::string& frameText) {
    std::string buffer;
    for (char c : frameText) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 0x20 && u <= 0x7F) || c == LF) buffer += c;
    }
    buffer = TrimEnd(std::move(buffer));
    if (buffer.empty()) return result_;
    switch (buffer[0]) {
        case '2':
            ParseStatus(buffer);
            return result_;
        case '4':
            ParseResult(buffer);
            return 0;
        case '7': {
            const std::string type = buffer.substr(0, 3);
            if (type == "720") return 1;
            if (type == "721") return -1;
            AddMonitorLine(buffer);
            return -1;
        }
        default:
            return result_;
    }
}

void TUIM3MaksupaatePoint::ParseStatus(const std::string& buffer) {
    const std::string state = Field(buffer, 1, 1);
    const std::string code = Field(buffer, 2, 4);
    if (code == "0000") {
        const auto& lines = StateLines();
        const auto it = state.empty() ? lines.end() : lines.find(state[0]);
        if (it == lines.end()) return;
        AddMonitorLine(it->second);
        if (state == "#") {
            AddMonitorLine("ExtraInfo =" + Field(buffer, 6, 20));
            AddMonitorLine("ExtraInfo2=" + Field(buffer, 26, 4));
        }
        return;
    }
    const std::string text = TerminalStatusText(code);
    AddMonitorLine(text);
    if (code.size() == 4 && code >= "1000" && code <= "1999") {
        if (!pendingInfo_.empty()) pendingInfo_ += "\n";
        pendingInfo_ += text;
        result_ = -1;
    }
}

void TUIM3MaksupaatePoint::ParseResult(const std::string& buffer) {
    DO3Kassamaksu& r = Payment();
    r.SANOMATUNNUS = Field(buffer, 0, 1);
    r.TAPAHTUMATYYPPI = Field(buffer, 1, 1);
    r.MAKSUTYYPPI = DigitOrZero(Field(buffer, 2, 1));
    r.TAPAHTUMAKUITTAUS = DigitOrZero(Field(buffer, 4, 1));
    r.SETTLEMENTID = Field(buffer, 5, 2);
    r.KORTTINO = till::MaskCardNumber(Field(buffer, 7, 19));
    r.AIDINDEX = Field(buffer, 26, 2);
    r.KORTTINIMI = Field(buffer, 28, 30);
    r.AUTENTISOINTI = Field(buffer, 58, 16);
    r.TVR = Field(buffer, 74, 10);
    r.TSI = Field(buffer, 84, 4);
    r.TAPAHTUMANO = Field(buffer, 88, 5);
    r.VIITENUMERO = Field(buffer, 93, 12);
    r.PAIVA = Field(buffer, 105, 12);
    const std::string sum = Field(buffer, 117, 7);
    // A sum that is not a number is taken as 0, which the amount check then reports.
    r.SUMMA = AllDigits(sum) ? static_cast<double>(std::stoll(sum)) * 0.01 : 0.0;
    r.VALUUTTA = Field(buffer, 124, 3);
    r.MAKSUPAATETUNNUS = Field(buffer, 127, 9);
    r.KUITTAUS = DigitOrZero(Field(buffer, 136, 1));
    r.FLAGS = Field(buffer, 137, 1);

    std::vector<std::string> lines;
    if (buffer.size() > kReceiptTextAt) {
        const std::string text = buffer.substr(kReceiptTextAt);
        size_t at = 0;
        while (at < text.size()) {
            const size_t lf = text.find(LF, at);
            if (lf == std::string::npos) {
                lines.push_back(text.substr(at));
                break;
            }
            lines.push_back(text.substr(at, lf - at));
            at = lf + 1;
        }
    }
    auto& customer = r.CustomerReceipt();
    auto& merchant = r.MerchantReceipt();
    customer.clear();
    merchant.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = till::MaskCardNumbersIn(lines[i]);
        if (i < kTerminalReceiptLines) {
            customer.push_back(line);
        } else if (r.KUITTAUS > 0) {
            merchant.push_back(line);
        }
    }
}

std::string TUIM3MaksupaatePoint::TerminalStatusText(const std::string& code) {
    static const std::vector<std::pair<const char*, const char*>> texts{
        {"0001", "Bonus card detected. Status ok."},
        {"0002", "Unable to read the card, transaction continues by fallback operation. Status ok."},
        {"0003", "Blacklist missing or incorrect, suggesting reload"},
        {"0004", "CAPK missing or incorrect, suggesting reload"},
        {"0005", "Cardholder’s date of birth in extra info field, six digits, YYMMDD."},
        {"0014", "Using mag.stripe of a chip card prior trying chip. Chip card will be asked again."},
        {"0015", "Incorrect PIN given, retry still possible"},
        {"0016", "Authorization code checkdigit error, please retry."},
        {"0017", "PIN Bypass."},
        {"0018", "PIN Blocked."},
        {"0019",
         "Authorization cancel failed, transaction will be cancelled but authorization should be cancelled "
         "by "
         "phone."},
        {"0020", "Surcharge amount."},
        {"0021", "Unable to process NFC, fallback to chip"},
        {"0022", "Transactions pile into terminal. ExtraInfo contains number of offline transactions"},
        {"0023", "Unknown Card (NFC), terminal will request next card."},
        {"0024", "Amount exceeds maximum limit for NFC card used, terminal returns to waiting for card"},
        {"1001", "Unknown card or invalid card data"},
        {"1002", "Unable to read the card, transaction stopped."},
        {"1003", "Transaction interrupted, Card removed from the reader"},
        {"1004", "Transaction interrupted, Stop key pressed by the payer"},
        {"1005", "Card is not valid"},
        {"1006", "Card expired"},
        {"1007",
         "Card in blacklist, first digit in field ‘extrainfo’ tells the level of the warning (1,2 or 3)"},
        {"1008", "Original transaction not found (reversal, retrieve)"},
        {"1009", "Reversal/Refund not allowed"},
        {"1010", "Message syntax error (e.g. zero amount from ECR)"},
        {"1012", "Terminal error (terminal not configured etc)"},
        {"1013", "Operation Timed out (application selection, PIN entry)"},
        {"1014", "Using mag.stripe of a chip card prior trying chip"},
        {"1015", "Incorrect PIN given for last time"},
        {"1016", "Application not allowed"},
        {"1017", "PIN bypass not allowed"},
        {"1018", "Authorization code checkdigit error, transaction aborted."},
        {"1019", "Amount less than min. limit of application used"},
        {"1020", "Amount exceeds max. limit of application used"},
        {"1021", "Service not allowed with application used (withdrawal/cashback forbidden etc)"},
        {"1022",
         "Transaction automatically cancelled after sending the TransactionResult (The ECR didn’t ack all "
         "the "
         "message blocks). Not in use when terminal in “Auxiliary accept” –mode."},
        {"1024", "The terminal cannot process the card, give to cashier."},
        {"1100", "Network connection to Point service couldn't be established"},
        {"1102", "Preauthorized Transaction not found for given PreauthorizationID"},
        {"1103", "Invalid new preauthorization expiration date given."},
    };
    for (const auto& [key, text] : texts)
        if (code == key) return text;
    return "Unknown code " + code;
}

void TUIM3MaksupaatePoint::AddMonitorLine(const std::string& line) {
    Monitor().AddLine(line);
}

void TUIM3MaksupaatePoint::ShowDeferredMessages() {
    if (pendingInfo_.empty()) return;
    const std::string text = std::move(pendingInfo_);
    pendingInfo_.clear();
    ShowInfo(0, text);
}

void TUIM3MaksupaatePoint::ReportUnknownOutcome() {
    if (!lineLost_) SendQuietly(CancelFrame());
    AddMonitorLine(kMonitorUnknown);
}
