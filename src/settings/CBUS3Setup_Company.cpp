/*
 * Loads and saves the company's texts by walking one table that ties a text key to a global string
 * and its longest length, plus one integer for the factoring bank account. Both directions cut the
 * texts to those lengths, and a save writes them through SaveGroup.
 */
#include <string>

#include "common/Ckvl4struc.h"
#include "data/CDAO3Setup.h"
#include "settings/CBUS3Setup.h"
#include "settings/SetupGroupHelpers.h"

using setupgroup::CutToLength;

namespace {

// Setting points at the global itself, so one loop serves all rows and a new text needs just a
// table row with an unused text key.
struct CompanyText {
    int32_t Key;
    std::string* Setting;
    int MaxLength;
};

// In the order of loading and saving.
const CompanyText kCompanyTexts[] = {
    {kSetupInvoicingNameKey, &CompanyInvoicingName, kCompanyNameLength},
    {kSetupCompanyNameKey, &CompanyName, kCompanyNameLength},
    {1, &CompanyStreetAddress, 30},
    {2, &CompanyPostalAddress, 30},
    {3, &CompanyPhone, 30},
    {4, &CompanyTelefax, 30},
    {5, &CompanyBusinessId, 30},
    {6, &CompanyVatNumber, 30},
    {7, &CompanyDomicile, 30},
    {122, &CompanyOrgUnit, 30},
    {16, &CompanyHomePage, 80},
    {17, &CompanyEmail, 80},
    {129, &FactoringContractNumber, 6},
    {130, &FinanceCompanyId, 2},
    {131, &FinanceApplicationId, 4},
    {132, &FinanceContractId, 3},
    {138, &EInvoiceAddress, 35},
    {139, &EInvoiceOperator, 35},
};

constexpr int32_t kFactoringBankAccountKey = 143;

}  // namespace

void CBUS3Setup::LoadCompany() {
    dao_->Open();
    // Longer texts would overflow the lines and fixed fields they are printed into.
    for (const CompanyText& text : kCompanyTexts)
        *text.Setting = CutToLength(dao_->GetString(text.Key), text.MaxLength);
    FactoringBankAccount = setupgroup::Low16(dao_->GetInt(kFactoringBankAccountKey));
}

int CBUS3Setup::SaveCompany() {
    // Cuts the globals too, so memory matches what is written; a FactoringContractNumber of eight
    // characters is cut to six. They stay cut even if the save then fails.
    for (const CompanyText& text : kCompanyTexts) *text.Setting = CutToLength(*text.Setting, text.MaxLength);
    return SaveGroup([&](CDAO3Setup& dao) {
        setupgroup::Writes writes(dao);
        for (const CompanyText& text : kCompanyTexts) writes.Text(text.Key, *text.Setting);
        return writes.Int(kFactoringBankAccountKey, FactoringBankAccount)
            .Then([&] { return WriteChangeStamp(); })
            .Result();
    });
}
