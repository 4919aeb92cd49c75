// The sales order search "Myyntitilaushaku" of a phase list and its criteria
// dialog "Myyntilaushaku": the orders of the list's phase whose delivery and
// billing names, departments and addresses contain the typed texts, letter
// case ignored, every typed criterion required. The texts reach the query only
// as bound parameters and match literally: "'", "%" and "_" are plain
// characters. The window keeps its criteria between searches; the phase list
// that opened it owns it. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL3OK.h"
#include "paradox/TKVL1AFRQuery.h"
#include "reportframework/TKVL3Rapoform.h"

inline constexpr int kMyyntilahakuCriteria = 8;
inline constexpr int kMyyntilahakuTextLength = 30;
using MyyntilahakuCriteria = std::array<std::string, kMyyntilahakuCriteria>;

class TDQ1Myyntilahaku : public TKVL1AFRQuery {
  public:
    // module: the query's database module (the session's report module when null).
    explicit TDQ1Myyntilahaku(TKVL1Database* module = nullptr);
    ~TDQ1Myyntilahaku() override;

    // Criteria in the order delivery name, department, street, post, then the
    // same of the billing address; empty ones are left out.
    void BuildQuery(int32_t phase, const MyyntilahakuCriteria& criteria);
    // 0 opened, 1 not (no message).
    int Open();
};

class TUIP3Myyntilahaku : public TKVL3OK {
  public:
    explicit TUIP3Myyntilahaku(ui::TForm* owner);

    ui::TEntryField *EditToimasiakas, *EditToimosasto, *EditToimlahios, *EditToimpostios;
    ui::TEntryField *EditLaskuasiakas, *EditLaskuosasto, *EditLaskulahios, *EditLaskupostios;
    std::array<ui::TEntryField*, kMyyntilahakuCriteria> Fields() const;
};

class TUIH3Myyntilahaku : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 245;

    explicit TUIH3Myyntilahaku(ui::TForm* owner, TKVL1Database* module = nullptr);
    ~TUIH3Myyntilahaku() override;

    ui::TEntryField *ViewToimasiakas, *ViewToimosasto, *ViewToimlahios, *ViewToimpostios;
    ui::TEntryField *ViewLaskuasiakas, *ViewLaskuosasto, *ViewLaskulahios, *ViewLaskupostios;
    std::array<ui::TEntryField*, kMyyntilahakuCriteria> Views() const;
    std::unique_ptr<TDQ1Myyntilahaku> Query;
    int32_t Phase = 0;

    // The criteria dialog, then the search on OK.
    void MenuHHaeClick();
    void RunSearch();

    void UpdateTitle() override { SetCaption(Title); }
    void SetupColumns() override;
    void InitWindowState() override;
};
