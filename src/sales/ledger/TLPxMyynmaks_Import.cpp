// The bank reference-payment (KTL) and Paytrail file imports. The lines are read
// by the parsers of KtlRecordReader and PaytrailLineReader; every payment goes
// through the import's own payment form, which finds the open invoice, divides
// the amount and stores the payment through this window as if it had been typed.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3setup.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMaksarki.h"
#include "platform/legacydb/TTable.h"
#include "platform/vcl/SysUtils.h"
#include "sales/ledger/PaymentFileText.h"
#include "sales/ledger/TLPxMyynmaks.h"
#include "sales/ledger/TUIP3KtllukuVal.h"
#include "sales/ledger/TUIP3PaytrailVal.h"
#include "sales/ledger/TUIP3Tiedostovalinta.h"

namespace ledgerimport {

// The two numbers go to ShowError as its first argument for a KTL payment that found no invoice
// and for one in a batch that is not in euros. The other import messages pass 0 there.
constexpr int kMissingReferenceError = 27;
constexpr int kForeignCurrencyError = 44;
constexpr size_t kPaytrailNameLength = 30;
constexpr size_t kPaytrailOrderLength = 20;
// The comparison is <=, so a choice of five characters or fewer counts as no file: "a.csv" ends
// the command like a cancelled dialog, "ab.csv" goes on.
constexpr size_t kShortestFileName = 5;
// The largest file either import reads.
constexpr std::uintmax_t kMaxImportFileBytes = 64u << 20;

// The file's lines without their line ends; raises for a missing or oversized file.
std::vector<std::string> ReadLines(const std::string& path) {
    // The error code form does not throw, so a missing file and one over the limit (67108864
    // bytes) end in the same message. The size is tested before reading, which keeps an oversized
    // file out of memory.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxImportFileBytes) throw std::runtime_error("Tiedostoa ei voi lukea: " + path);
    // Binary mode hands the bytes over unchanged; SplitFileLines alone deals with the line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Tiedostoa ei voi lukea: " + path);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("Tiedostoa ei voi lukea: " + path);
    return SplitFileLines(bytes);
}

std::string AmountText(double amount) {
    return vcl::FloatToStr(amount);
}

// Three lines: reference, payer and amount. The amount comes last without a line end because
// callers append the currency straight after it.
std::string PaymentText(const LaskmaksRecord& p) {
    return UnpackText(p.Pankkiviite, sizeof p.Pankkiviite) + "\n" +
           UnpackText(p.Asiakasnimi, sizeof p.Asiakasnimi) + "\n" + AmountText(p.Maksettu);
}

// "C:\data\report.csv" gives "C:\data", and "a//b.csv" gives "a" because repeated separators are
// dropped from the end. A bare file name gives an empty folder.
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
    // The form is made for a new payment and shown without being modal, so control returns to the
    // import loop while it is visible. The caller must put it into paymentForm_ before
    // EnterImported can run.
    auto form = std::make_unique<TEPxMyynmaks>(this, uint8_t(1));
    form->UpdateCaption();
    form->show();
    return form;
}

void TLPxMyynmaks::CloseImportForm() {
    // The form goes first: a set paymentForm_ means that a payment form is open, and both import
    // commands refuse to start while it is.
    paymentForm_.reset();
    UpdateMenus();
    UpdateTotals();
}

// Needs an open form in paymentForm_. True says only that the invoice was found and the form's
// save ran, not that a row was stored; ReadKtlFile therefore looks at archiveRefused_ as well.
bool TLPxMyynmaks::EnterImported(const LaskmaksRecord& payment, int mode) {
    TEPxMyynmaks& form = *paymentForm_;
    form.ShowPayment(payment);
    form.ImportMode = mode;
    const int found = mode == kPaymentBankFile ? form.FindByReference() : form.FindByOrderNumber();
    if (found != 0) return false;
    // No focus moves during an import, so the exit handlers are called here in typing order. They
    // must run before the save, which works on what they leave in the form.
    form.EditMaksupaivaExit();
    form.NumMaksettuAfterExit();
    form.NumMyynsaatAfterExit();
    form.BtnTaltClick(nullptr);
    return true;
}

// ---------------------------------------------------------------------------
// KTL.

void TLPxMyynmaks::MenuMKtlClick(QObject*) {
    // Typed and imported payments share the one form pointer, so an import cannot start while a
    // payment is being typed.
    if (paymentForm_ != nullptr) return;
    TUIP3KtllukuVal dialog(this);
    if (dialog.ShowModal() != ui::mrOk) return;
    ReadKtlFiles(dialog.Ticked());
}

// The try surrounds the whole loop. If the file of the second account raises, the third and fourth
// are not read, while the payments stored until then stay in the batch.
void TLPxMyynmaks::ReadKtlFiles(const std::array<bool, 4>& ticked) {
    if (paymentForm_ != nullptr) return;
    paymentForm_ = OpenImportForm();
    try {
        // The same index picks the tick and the bank account, so kBankAccountCount must not exceed
        // the four places of ticked.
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
    // Reached after a caught error too; with the form left open no further import could start.
    CloseImportForm();
}

// Besides filling payment, this leaves the parsed record in ktlLast_, where ReadKtlFile finds the
// correction mark and the archive id that are not copied into payment.
int TLPxMyynmaks::ParseKtlLine(const std::string& line, int account, LaskmaksRecord& payment) {
    using ledgerimport::KtlRecordReader;
    ktl_.SetBounds(ReferenceFileLowerLimit, ReferenceFileUpperLimit);
    // Emptied before each line, so that a batch or skipped line does not leave the previous
    // payment's archive id behind.
    ktlLast_ = ledgerimport::KtlPayment{};
    const KtlRecordReader::Kind kind = ktl_.Read(line, ktlLast_);
    if (kind == KtlRecordReader::Kind::Batch) payment = LaskmaksRecord{};
    // A payment outside the reference limits is still unpacked below and only then answered with
    // 1, so the caller skips it although payment is filled.
    if (kind != KtlRecordReader::Kind::Payment && kind != KtlRecordReader::Kind::OutsideBounds) return 1;
    payment = LaskmaksRecord{};
    payment.Pankkitili = int16_t(account);
    payment.Kirjauspaiva = ktlLast_.Booked;
    payment.Maksupaiva = ktlLast_.Paid;
    PackText(payment.Pankkiviite, sizeof payment.Pankkiviite, ktlLast_.Reference);
    PackText(payment.Asiakasnimi, sizeof payment.Asiakasnimi, ktlLast_.Payer);
    // The file's amount is in whole cents: 12345 becomes 123.45.
    payment.Maksettu = double(ktlLast_.Cents) * 0.01;
    return kind == KtlRecordReader::Kind::Payment ? 0 : 1;
}

void TLPxMyynmaks::ReadKtlFile(const std::string& path, int account) {
    using namespace ledgerimport;
    std::error_code missing;
    // A missing file is reported and returned from, not raised, so the files of the other ticked
    // accounts are still read.
    if (!std::filesystem::is_regular_file(path, missing)) {
        ShowError(0, "KTL-tiedostoa ei löydy !!!\n" + path);
        return;
    }
    const std::vector<std::string> lines = ReadLines(path);
    // A new reader for each file, since it remembers the currency of the last batch record and
    // that must not reach into the next file.
    ktl_ = KtlRecordReader(ReferenceFileLowerLimit, ReferenceFileUpperLimit);
    std::string corrections;
    int records = 0, alreadyRead = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        LaskmaksRecord payment{};
        int parsed = 1;
        try {
            parsed = ParseKtlLine(lines[n], account, payment);
        } catch (const std::exception&) {
            throw std::runtime_error("KTL-tiedoston " + path + " rivi " + std::to_string(n + 1) +
                                     " on virheellinen, lukeminen keskeytettiin");
        }
        // Counts every line that starts with 3, also those skipped for the limits, as corrections
        // or as already read. The closing message about a file without reference payments thus
        // appears only when it holds no such line.
        if (!lines[n].empty() && lines[n][0] == '3') ++records;
        if (parsed != 0) continue;
        // Corrections are not entered; their line numbers are gathered and shown in one message
        // after the file.
        if (ktlLast_.Correction) {
            corrections += "\n" + std::to_string(n + 1) + ": " + PaymentText(payment);
            continue;
        }
        if (ktl_.ForeignBatch()) {
            ShowError(kForeignCurrencyError, PaymentText(payment) + " FIM");
            continue;
        }
        // An early check that spares the form the work. The store checks the id again inside its
        // transaction, because another workstation may read the same file in between; both
        // outcomes add to alreadyRead.
        if (ArchiveIdRead(ktlLast_.ArchiveId)) {
            ++alreadyRead;
            continue;
        }
        // The payment record passed to EnterImported does not carry the archive id, so the store
        // takes it from this member.
        importArchiveId_ = ktlLast_.ArchiveId;
        archiveRefused_ = false;
        const bool found = EnterImported(payment, kPaymentBankFile);
        importArchiveId_.clear();
        // Tested before found, so a payment refused by the store is counted as read earlier and
        // gets no message of its own.
        if (archiveRefused_) {
            ++alreadyRead;
            continue;
        }
        if (!found) ShowError(kMissingReferenceError, PaymentText(payment) + " EUR");
    }
    if (!corrections.empty())
        ShowError(0, "KTL-tiedoston oikaisutapahtumia ei kirjattu, tarkista ne käsin:" + corrections);
    if (alreadyRead > 0)
        ShowError(0, "KTL-tiedoston " + path + " maksuista " + std::to_string(alreadyRead) +
                         " oli jo luettu aiemmin, niitä ei kirjattu uudelleen");
    if (records == 0) ShowError(0, "KTL-tiedostossa " + path + " ei ole yhtään viitemaksua");
    if (TableForm->Active()) TableForm->First();
}

bool TLPxMyynmaks::ArchiveIdRead(const std::string& archiveId) {
    // A payment without an archive id is never taken as read already, so such payments are not
    // held back by this check.
    if (archiveId.empty()) return false;
    TDB1AMaksarki archive(*TableForm);
    return archive.Known(archiveId);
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
    // The folder is remembered before the account is asked, so it is kept even when the user
    // cancels that question. Failing to save it is reported and the import goes on.
    PaytrailDir = FolderOf(file);
    try {
        WriteDirectorySettings();
    } catch (const std::exception& error) {
        ShowError(0, std::string("Paytrail-hakemistoa ei voitu tallentaa: ") + error.what());
    }
    // The first account is used without asking when HasChoice finds nothing to choose between.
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

// Skipped, header and refused lines all answer 1 here and the reason is dropped; ReadPaytrailFile
// calls ReadPaytrailPayment directly because it reports the reason.
int TLPxMyynmaks::ParsePaytrailLine(const std::string& line, int account, LaskmaksRecord& payment) {
    std::string reason;
    return ReadPaytrailPayment(line, account, payment, reason) == ledgerimport::PaytrailLine::Payment ? 0 : 1;
}

ledgerimport::PaytrailLine TLPxMyynmaks::ReadPaytrailPayment(const std::string& line, int account,
                                                             LaskmaksRecord& payment, std::string& reason) {
    // Cleared before the line is parsed, so a line that is no payment leaves only the account set.
    payment = LaskmaksRecord{};
    payment.Pankkitili = int16_t(account);
    ledgerimport::PaytrailPayment read;
    const ledgerimport::PaytrailLine kind = ledgerimport::ReadPaytrailLine(line, read, reason);
    if (kind != ledgerimport::PaytrailLine::Payment) return kind;
    payment.Myyntisaatava = read.Receivable;
    PackText(payment.Asiakasnimi, sizeof payment.Asiakasnimi,
             Utf8Cut(read.Payer, ledgerimport::kPaytrailNameLength));
    payment.Kassaalen = read.Charges;
    payment.Maksettu = read.Paid;
    // The line gives one day, which serves as both payment day and booking day.
    payment.Maksupaiva = payment.Kirjauspaiva = read.Day;
    // The order number takes the place of the bank reference. ReadPaytrailFile unpacks it from
    // this field again for its message.
    PackText(payment.Pankkiviite, sizeof payment.Pankkiviite,
             Utf8Cut(read.Order, ledgerimport::kPaytrailOrderLength));
    return kind;
}

void TLPxMyynmaks::ReadPaytrailFile(int account, const std::string& path) {
    using namespace ledgerimport;
    std::error_code missing;
    if (!std::filesystem::is_regular_file(path, missing)) {
        ShowError(0, "Paytrail-tiedostoa ei löydy !!!\n" + path);
        return;
    }
    const std::vector<std::string> lines = ReadLines(path);
    std::string refused;
    int payments = 0;
    // The first line is the report's header.
    for (size_t n = 1; n < lines.size(); ++n) {
        LaskmaksRecord payment{};
        std::string reason;
        const PaytrailLine kind = ReadPaytrailPayment(lines[n], account, payment, reason);
        if (kind == PaytrailLine::Skip || kind == PaytrailLine::Header) continue;
        if (kind == PaytrailLine::Refused) {
            // Unlike a bad KTL line, a refused line does not stop the file: its number and reason
            // are gathered and the next line is read.
            refused += "\n" + std::to_string(n + 1) + ": " + reason;
            continue;
        }
        // Counted before the search, so a file whose orders are all unknown gets their messages
        // but not the one about having no payments.
        ++payments;
        if (!EnterImported(payment, kPaymentPaytrail)) {
            const std::string order = TrimBoth(UnpackText(payment.Pankkiviite, sizeof payment.Pankkiviite));
            ShowError(0, "Tilausnumeroa " + order + " ei löydy avoimista laskuista !!!\n" + "\n" +
                             UnpackText(payment.Asiakasnimi, sizeof payment.Asiakasnimi) + "\n" +
                             AmountText(payment.Maksettu) + " EUR");
        }
    }
    if (!refused.empty())
        ShowError(0, "Paytrail-tiedoston " + path + " virheelliset rivit ohitettiin:" + refused);
    else if (payments == 0)
        ShowError(0, "Paytrail-tiedostossa " + path + " ei ole yhtään maksua");
    if (TableForm->Active()) TableForm->First();
}
