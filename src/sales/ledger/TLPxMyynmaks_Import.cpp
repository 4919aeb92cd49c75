// The bank reference-payment (KTL) and Paytrail file imports. Both files are
// Windows-1252; fields are cut from the bytes of a line only after its length has
// been checked, and only the texts are decoded. Every payment goes through the
// import's own payment form, which finds the open invoice, divides the amount and
// stores the payment through this window as if it had been typed.
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/Ckvl3lib.h"
#include "app/Ckvl3setup.h"
#include "app/Ckvl3virhe.h"
#include "app/Ckvl4struc.h"
#include "paradox/PackedText.h"
#include "platform/legacydb/TTable.h"
#include "platform/vcl/SysUtils.h"
#include "sales/ledger/TLPxMyynmaks.h"
#include "sales/ledger/TUIP3KtllukuVal.h"
#include "sales/ledger/TUIP3PaytrailVal.h"
#include "sales/ledger/TUIP3Tiedostovalinta.h"

namespace ledgerimport {

constexpr int kMissingReferenceError = 27;
constexpr int kForeignCurrencyError = 44;
// KTL record positions, 0-based offsets and lengths.
constexpr size_t kKtlCurrencyAt = 22;
constexpr size_t kKtlBookedAt = 15;
constexpr size_t kKtlPaidAt = 21;
constexpr size_t kKtlDateLength = 6;
constexpr size_t kKtlReferenceAt = 43;
constexpr size_t kKtlReferenceLength = 20;
constexpr size_t kKtlPayerAt = 63;
constexpr size_t kKtlPayerLength = 12;
constexpr size_t kKtlAmountAt = 77;
constexpr size_t kKtlAmountLength = 10;
constexpr size_t kKtlCorrectionAt = 87;
// A payment record must reach the end of its amount.
constexpr size_t kKtlPaymentMinimum = kKtlAmountAt + kKtlAmountLength;
constexpr int kKtlCenturyBase = 2000;
// Paytrail: the first field with its quotes is at least this long on a payment line.
constexpr size_t kPaytrailFirstFieldMinimum = 12;
constexpr size_t kPaytrailFields = 16;
constexpr const char* kPaytrailHeaderValue = "Maksutapahtuma";
constexpr size_t kPaytrailNameLength = 30;
constexpr size_t kPaytrailOrderLength = 20;
constexpr size_t kShortestFileName = 5;
// The largest file either import reads.
constexpr std::uintmax_t kMaxImportFileBytes = 64u << 20;

// Windows-1252 to UTF-8; the five unassigned bytes become U+FFFD.
std::string DecodeWin1252(std::string_view bytes) {
    static const char16_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        const char32_t u = c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// The file's lines without their line ends; raises for a missing or oversized file.
std::vector<std::string> ReadLines(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxImportFileBytes) throw std::runtime_error("Tiedostoa ei voi lukea: " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Tiedostoa ei voi lukea: " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

int64_t DigitsValue(std::string_view text) {
    if (!AllDigits(text)) throw std::invalid_argument("not a number");
    int64_t value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

int32_t KtlDate(std::string_view yymmdd) {
    const int64_t value = DigitsValue(yymmdd);
    vcl::TDateTime date = 0;
    if (!vcl::TryEncodeDate(kKtlCenturyBase + int(value / 10000), int(value / 100 % 100), int(value % 100),
                            date))
        throw std::invalid_argument("not a date");
    return int32_t(date);
}

std::string TrimRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string TrimBoth(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    return TrimRight(std::move(text));
}

// The reference within the company's accepted range, compared on all its 20 digits.
bool ReferenceWithinBounds(const std::string& reference) {
    if (ReferenceFileLowerLimit == 0 || ReferenceFileUpperLimit == 0) return true;
    const std::string digits = TrimBoth(reference);
    if (!AllDigits(digits) || digits.size() > kKtlReferenceLength) return false;
    const auto padded = [](const std::string& text) {
        return std::string(kKtlReferenceLength - text.size(), '0') + text;
    };
    const std::string value = padded(digits);
    return padded(std::to_string(ReferenceFileLowerLimit)) <= value &&
           value <= padded(std::to_string(ReferenceFileUpperLimit));
}

// A decimal number with a comma or a point, whatever the workstation's locale.
bool ParseAmount(std::string text, double& value) {
    text = TrimBoth(std::move(text));
    for (char& c : text)
        if (c == ',') c = '.';
    if (text.empty()) return false;
    const char* first = text.data();
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::string AmountText(double amount) {
    return vcl::FloatToStr(amount);
}

std::string PaymentText(const LaskmaksRecord& p) {
    return UnpackText(p.Pankkiviite, sizeof p.Pankkiviite) + "\n" +
           UnpackText(p.Asiakasnimi, sizeof p.Asiakasnimi) + "\n" + AmountText(p.Maksettu);
}

// The fields of a Paytrail line: each ends at a ";", its value without the first
// and last character (the quotes).
std::vector<std::string> PaytrailFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at = line.find(';'); at != std::string::npos; at = line.find(';', start)) {
        fields.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    return fields;
}

std::string Unquoted(const std::string& field) {
    return field.size() < 2 ? std::string() : field.substr(1, field.size() - 2);
}

bool IsPaytrailHeader(const std::string& line) {
    const std::vector<std::string> fields = PaytrailFields(line);
    return fields.size() >= 2 && Unquoted(fields[1]) == kPaytrailHeaderValue;
}

std::string FolderOf(const std::string& path) {
    std::string folder =
        path.substr(0, path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\"));
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

}  // namespace ledgerimport

// ---------------------------------------------------------------------------
// The import's payment form.

std::unique_ptr<TEPxMyynmaks> TLPxMyynmaks::OpenImportForm() {
    auto form = std::make_unique<TEPxMyynmaks>(this, uint8_t(1));
    form->UpdateCaption();
    form->show();
    return form;
}

void TLPxMyynmaks::CloseImportForm() {
    paymentForm_.reset();
    UpdateMenus();
    UpdateTotals();
}

bool TLPxMyynmaks::EnterImported(const LaskmaksRecord& payment, int mode) {
    TEPxMyynmaks& form = *paymentForm_;
    form.ShowPayment(payment);
    form.ImportMode = mode;
    const int found = mode == kPaymentBankFile ? form.FindByReference() : form.FindByOrderNumber();
    if (found != 0) return false;
    form.EditMaksupaivaExit();
    form.NumMaksettuAfterExit();
    form.NumMyynsaatAfterExit();
    form.BtnTaltClick(nullptr);
    return true;
}

// ---------------------------------------------------------------------------
// KTL.

void TLPxMyynmaks::MenuMKtlClick(QObject*) {
    if (paymentForm_ != nullptr) return;
    TUIP3KtllukuVal dialog(this);
    if (dialog.ShowModal() != ui::mrOk) return;
    ReadKtlFiles(dialog.Ticked());
}

void TLPxMyynmaks::ReadKtlFiles(const std::array<bool, 4>& ticked) {
    if (paymentForm_ != nullptr) return;
    paymentForm_ = OpenImportForm();
    try {
        for (int k = 0; k < kBankAccountCount; ++k) {
            if (!ticked[static_cast<size_t>(k)]) continue;
            std::string folder = ledgerimport::TrimBoth(BankAccounts[k].MaterialDir);
            if (folder.empty()) {
                // Without a folder the file would be looked for in the root directory.
                ShowError(
                    0, "Pankkiaineiston hakemisto puuttuu tililtä " + BankAccountText(int16_t(k)) + " !!!");
                continue;
            }
            if (folder.back() != '/' && folder.back() != '\\') folder += '/';
            ReadKtlFile(folder + ledgerimport::TrimBoth(BankAccounts[k].ReferencePaymentFile), k);
        }
    } catch (const std::exception& error) {
        ShowError(0, error.what());
    }
    CloseImportForm();
}

int TLPxMyynmaks::ParseKtlLine(const std::string& line, int account, LaskmaksRecord& payment) {
    using namespace ledgerimport;
    ktlCorrection_ = false;
    if (line.empty()) return 1;
    if (line[0] == '0') {
        payment = LaskmaksRecord{};
        // A batch record too short for its currency code is taken to be in euros.
        ktlForeignBatch_ = line.size() > kKtlCurrencyAt && line[kKtlCurrencyAt] != '1';
        return 1;
    }
    if (line[0] != '3') return 1;
    payment = LaskmaksRecord{};
    if (line.size() < kKtlPaymentMinimum) throw std::length_error("rivi on liian lyhyt");
    payment.Pankkitili = int16_t(account);
    payment.Kirjauspaiva = KtlDate(std::string_view(line).substr(kKtlBookedAt, kKtlDateLength));
    payment.Maksupaiva = KtlDate(std::string_view(line).substr(kKtlPaidAt, kKtlDateLength));
    const std::string reference = TrimRight(line.substr(kKtlReferenceAt, kKtlReferenceLength));
    PackText(payment.Pankkiviite, sizeof payment.Pankkiviite, reference);
    PackText(payment.Asiakasnimi, sizeof payment.Asiakasnimi,
             DecodeWin1252(std::string_view(line).substr(kKtlPayerAt, kKtlPayerLength)));
    payment.Maksettu =
        double(DigitsValue(std::string_view(line).substr(kKtlAmountAt, kKtlAmountLength))) * 0.01;
    ktlCorrection_ =
        line.size() > kKtlCorrectionAt && line[kKtlCorrectionAt] != '0' && line[kKtlCorrectionAt] != ' ';
    return ReferenceWithinBounds(reference) ? 0 : 1;
}

void TLPxMyynmaks::ReadKtlFile(const std::string& path, int account) {
    using namespace ledgerimport;
    std::error_code missing;
    if (!std::filesystem::is_regular_file(path, missing)) {
        ShowError(0, "KTL-tiedostoa ei löydy !!!\n" + path);
        return;
    }
    const std::vector<std::string> lines = ReadLines(path);
    ktlForeignBatch_ = false;
    std::string corrections;
    for (size_t n = 0; n < lines.size(); ++n) {
        LaskmaksRecord payment{};
        int parsed = 1;
        try {
            parsed = ParseKtlLine(lines[n], account, payment);
        } catch (const std::exception&) {
            throw std::runtime_error("KTL-tiedoston " + path + " rivi " + std::to_string(n + 1) +
                                     " on virheellinen, lukeminen keskeytettiin");
        }
        if (parsed != 0) continue;
        if (ktlCorrection_) {
            corrections += "\n" + std::to_string(n + 1) + ": " + PaymentText(payment);
            continue;
        }
        if (ktlForeignBatch_) {
            ShowError(kForeignCurrencyError, PaymentText(payment) + " FIM");
            continue;
        }
        if (!EnterImported(payment, kPaymentBankFile))
            ShowError(kMissingReferenceError, PaymentText(payment) + " EUR");
    }
    if (!corrections.empty())
        ShowError(0, "KTL-tiedoston oikaisutapahtumia ei kirjattu, tarkista ne käsin:" + corrections);
    if (TableForm->Active()) TableForm->First();
}

// ---------------------------------------------------------------------------
// Paytrail.

void TLPxMyynmaks::MenuMPaytrailClick(QObject*) {
    using namespace ledgerimport;
    if (paymentForm_ != nullptr) return;
    ReadPaytrailDir();
    std::string file;
    if (ChoosePaytrailFile) {
        file = ChoosePaytrailFile(PaytrailDir);
    } else {
        TUIP3Tiedostovalinta dialog(this, "Valitse luettava Paytrail tiedosto");
        dialog.SetInitialDir(PaytrailDir);
        if (dialog.ShowModal() == ui::mrOk) file = dialog.FileName->AsString();
    }
    if (file.size() <= kShortestFileName) return;
    PaytrailDir = FolderOf(file);
    try {
        WriteDirectorySettings();
    } catch (const std::exception& error) {
        ShowError(0, std::string("Paytrail-hakemistoa ei voitu tallentaa: ") + error.what());
    }
    int account = 0;
    if (TUIP3PaytrailVal::HasChoice()) {
        if (ChoosePaytrailAccount) {
            account = ChoosePaytrailAccount();
        } else {
            TUIP3PaytrailVal dialog(this);
            account = dialog.ShowModal() == ui::mrOk ? dialog.AccountIndex() : -1;
        }
        if (account < 0) return;
    }
    paymentForm_ = OpenImportForm();
    try {
        ReadPaytrailFile(account, file);
    } catch (const std::exception& error) {
        ShowError(0, error.what());
    }
    CloseImportForm();
}

int TLPxMyynmaks::ParsePaytrailLine(const std::string& line, int account, LaskmaksRecord& payment) {
    using namespace ledgerimport;
    payment = LaskmaksRecord{};
    payment.Pankkitili = int16_t(account);
    const std::vector<std::string> fields = PaytrailFields(line);
    if (fields.size() < kPaytrailFields || fields[0].size() < kPaytrailFirstFieldMinimum) return 1;
    if (Unquoted(fields[1]) == kPaytrailHeaderValue) return 1;
    double receivable = 0, discountA = 0, discountB = 0, paid = 0;
    if (!ParseAmount(Unquoted(fields[2]), receivable) || !ParseAmount(Unquoted(fields[10]), discountA) ||
        !ParseAmount(Unquoted(fields[11]), discountB) || !ParseAmount(Unquoted(fields[12]), paid))
        return 1;
    const std::string date = Unquoted(fields[14]);
    if (date.size() < 10 || !AllDigits(std::string_view(date).substr(0, 4)) ||
        !AllDigits(std::string_view(date).substr(5, 2)) || !AllDigits(std::string_view(date).substr(8, 2)))
        return 1;
    int year = std::stoi(date.substr(0, 4));
    if (year < kKtlCenturyBase) year += kKtlCenturyBase;
    vcl::TDateTime day = 0;
    if (!vcl::TryEncodeDate(year, std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2)), day)) return 1;
    payment.Myyntisaatava = receivable;
    PackText(payment.Asiakasnimi, sizeof payment.Asiakasnimi,
             Utf8Cut(DecodeWin1252(Unquoted(fields[3])), kPaytrailNameLength));
    payment.Kassaalen = discountA + discountB;
    payment.Maksettu = paid;
    payment.Maksupaiva = payment.Kirjauspaiva = int32_t(day);
    PackText(payment.Pankkiviite, sizeof payment.Pankkiviite,
             Utf8Cut(DecodeWin1252(Unquoted(fields[15])), kPaytrailOrderLength));
    return 0;
}

void TLPxMyynmaks::ReadPaytrailFile(int account, const std::string& path) {
    using namespace ledgerimport;
    std::error_code missing;
    if (!std::filesystem::is_regular_file(path, missing)) {
        ShowError(0, "Paytrail-tiedostoa ei löydy !!!\n" + path);
        return;
    }
    const std::vector<std::string> lines = ReadLines(path);
    std::string skipped;
    // The first line is the report's header.
    for (size_t n = 1; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (TrimBoth(line).empty() || IsPaytrailHeader(line)) continue;
        LaskmaksRecord payment{};
        const size_t firstSeparator = line.find(';');
        if (firstSeparator == std::string::npos || firstSeparator < kPaytrailFirstFieldMinimum ||
            ParsePaytrailLine(line, account, payment) != 0) {
            skipped += (skipped.empty() ? "" : ", ") + std::to_string(n + 1);
            continue;
        }
        if (!EnterImported(payment, kPaymentPaytrail)) {
            const std::string order = TrimBoth(UnpackText(payment.Pankkiviite, sizeof payment.Pankkiviite));
            ShowError(0, "Tilausnumeroa " + order + " ei löydy avoimista laskuista !!!\n" + "\n" +
                             UnpackText(payment.Asiakasnimi, sizeof payment.Asiakasnimi) + "\n" +
                             AmountText(payment.Maksettu) + " EUR");
        }
    }
    if (!skipped.empty()) ShowError(0, "Paytrail-tiedoston virheelliset rivit ohitettiin: " + skipped);
    if (TableForm->Active()) TableForm->First();
}
