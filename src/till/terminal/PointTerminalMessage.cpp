/*
 * Turns the text of one terminal frame into a TerminalMessage. ParseTerminalMessage filters the
 * characters and then lets the first one choose the path: ParseStatus adds monitor lines and
 * perhaps a failure, ParseResult cuts a record of fixed positions into a payment, and a short
 * message mainly sets the result. All positions count from the start of the filtered text. Nothing
 * is remembered between calls, so the driver hands in its present result and takes the new one
 * from the message.
 */
#include "till/terminal/PointTerminalMessage.h"

#include <cctype>
#include <map>
#include <utility>

#include "till/terminal/CardNumberMask.h"

namespace pointterminal {
namespace {

constexpr char LF = 0x0A;
constexpr size_t kTerminalReceiptLines = 12;
// The last fixed field, FLAGS, is the one character at 137, so the free text begins at 138.
constexpr size_t kReceiptTextAt = 138;

// Guards substr, which throws when the start lies past the end. A short frame therefore gives
// short or empty fields: with 90 characters, the field at 88 of width 5 has two characters and the
// one at 93 is empty.
std::string Field(const std::string& buffer, size_t at, size_t width) {
    return at < buffer.size() ? buffer.substr(at, width) : std::string();
}

int16_t DigitOrZero(const std::string& text) {
    // The cast is needed because isdigit is undefined for negative char values. An empty field, a
    // space or a letter gives 0.
    return text.size() == 1 && std::isdigit(static_cast<unsigned char>(text[0]))
               ? static_cast<int16_t>(text[0] - '0')
               : 0;
}

bool AllDigits(const std::string& text) {
    // Empty text is refused because std::stoll, which the caller runs next, throws on it.
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.pop_back();
    return text;
}

// Keyed by the state character of a status whose code is "0000". A state without an entry puts no
// line on the monitor.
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

// The state is at position 1, the code at 2-5, ExtraInfo at 6-25 and ExtraInfo2 at 26-29. Code
// "0000" means that the state itself is the news; with another code the state is ignored and the
// code's text is shown. For example, "270000" has state 7 and code "0000" and shows "CVM (PIN
// entry)".
void ParseStatus(const std::string& buffer, TerminalMessage& message) {
    const std::string state = Field(buffer, 1, 1);
    const std::string code = Field(buffer, 2, 4);
    if (code == "0000") {
        const auto& lines = StateLines();
        const auto it = state.empty() ? lines.end() : lines.find(state[0]);
        if (it == lines.end()) return;
        message.MonitorLines.push_back(it->second);
        // An id of up to 22 characters does not fit in the 20 of ExtraInfo and runs on into
        // ExtraInfo2, so both are shown.
        if (state == "#") {
            message.MonitorLines.push_back("ExtraInfo =" + Field(buffer, 6, 20));
            message.MonitorLines.push_back("ExtraInfo2=" + Field(buffer, 26, 4));
        }
        return;
    }
    const std::string text = TerminalStatusText(code);
    message.MonitorLines.push_back(text);
    // Comparing as text matches numeric order only because the length is checked to be four. Codes
    // from 1000 to 1999 end the payment: "1006" sets Failure to "Card expired" and the result to
    // -1, while "0015" only shows its text and leaves the driver's result as it was.
    if (code.size() == 4 && code >= "1000" && code <= "1999") {
        message.Failure = text;
        message.Result = -1;
    }
}

// Cuts the result record by position; the character at 3 is not read. Number fields that do not
// hold digits become 0 instead of failing the whole record, because by now the terminal has given
// its answer and the payment must still reach the driver.
TerminalPayment ParseResult(const std::string& buffer) {
    TerminalPayment r;
    r.SANOMATUNNUS = Field(buffer, 0, 1);
    r.TAPAHTUMATYYPPI = Field(buffer, 1, 1);
    r.MAKSUTYYPPI = DigitOrZero(Field(buffer, 2, 1));
    r.TAPAHTUMAKUITTAUS = DigitOrZero(Field(buffer, 4, 1));
    r.SETTLEMENTID = Field(buffer, 5, 2);
    // Masked while being cut, so the full number is never put in the payment record.
    r.KORTTINO = till::MaskCardNumber(Field(buffer, 7, 19));
    r.AIDINDEX = Field(buffer, 26, 2);
    r.KORTTINIMI = Field(buffer, 28, 30);
    r.AUTENTISOINTI = Field(buffer, 58, 16);
    r.TVR = Field(buffer, 74, 10);
    r.TSI = Field(buffer, 84, 4);
    r.TAPAHTUMANO = Field(buffer, 88, 5);
    r.VIITENUMERO = Field(buffer, 93, 12);
    r.PAIVA = Field(buffer, 105, 12);
    // Seven digits of cents, too few to overflow: "0001250" becomes 1250 * 0.01 = 12.50.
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
        // Empty lines inside the text are kept, since the customer's share is counted by line
        // number. Text after the last LF is a line of its own, and an LF at the very end adds no
        // empty line.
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
    auto& customer = r.CustomerReceipt;
    auto& merchant = r.MerchantReceipt;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Masking works on one line at a time, after the split, and covers both copies. Merchant
        // lines are dropped when KUITTAUS is 0.
        const std::string line = till::MaskCardNumbersIn(lines[i]);
        if (i < kTerminalReceiptLines) {
            customer.push_back(line);
        } else if (r.KUITTAUS > 0) {
            merchant.push_back(line);
        }
    }
    return r;
}

}  // namespace

TerminalMessage ParseTerminalMessage(const std::string& frameText, int32_t result) {
    TerminalMessage message;
    // Starts from the driver's present result, so an empty frame, an unknown first character or a
    // status that stops nothing leaves the driver in the state it was in.
    message.Result = result;
    std::string buffer;
    for (char c : frameText) {
        const auto u = static_cast<unsigned char>(c);
        // LF is kept because it separates the receipt lines; other control characters and bytes
        // above 0x7F are dropped before any position is counted.
        if ((u >= 0x20 && u <= 0x7F) || c == LF) buffer += c;
    }
    buffer = TrimEnd(std::move(buffer));
    if (buffer.empty()) return message;
    switch (buffer[0]) {
        case '2':
            ParseStatus(buffer, message);
            return message;
        case '4':
            message.Payment = ParseResult(buffer);
            // A transaction result ends the waiting whatever its fields hold; comparing the sum
            // with the requested amount is left to the caller.
            message.Result = 0;
            return message;
        // "720" keeps the driver waiting (1). "721" fails without a line on the monitor, and any
        // other message starting with 7 fails and shows its raw text.
        case '7': {
            const std::string type = buffer.substr(0, 3);
            if (type == "720") {
                message.Result = 1;
                return message;
            }
            message.Result = -1;
            if (type != "721") message.MonitorLines.push_back(buffer);
            return message;
        }
        default:
            return message;
    }
}

std::string TerminalStatusText(const std::string& code) {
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
    // An unlisted code is still named to the operator. A status frame too short to hold a code
    // comes here with empty or partial text.
    return "Unknown code " + code;
}

}  // namespace pointterminal
