// The business class of the address labels of a mailing list (SIDOSTARRA):
// one label row read with its party and contact, a label row written once per
// list, party and contact, and the fill of a list from the customer register.
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/CKVL3Business.h"

class DO3Asiakas;
class DO3Postlista;
class DO3Sidoshenk;
class DO3Sidostarra;
class TKVL3Table;
namespace ui {
class TForm;
}

// What the customers of a fill are chosen by; 0 means no condition.
struct SidostarraEhdot {
    int32_t MyyjaId = 0;
    int16_t RyhmaFrom = 0;
    int16_t RyhmaTo = 0;
    int32_t PostinoFrom = 0;
    int32_t PostinoTo = 0;
    bool Henkilot = false;
    bool AinaTarra = false;
    bool VainAktiiviset = false;
};

inline constexpr const char* kSidostarraNoListText = "Ei valittua postituslistaa";
inline constexpr const char* kSidostarraStoppedText = "Tarralistan muodostus keskeytetään ";
inline constexpr const char* kSidostarraProgressCaption = "Muodostetaan asiakastarralistaa";
inline constexpr int kSidostarraKeepListQuestion = 24;

class CBUS3Sidostarra : public CKVL3Business {
  public:
    // On the label module of the window (its view, filtered to the chosen
    // list); null lets the DAO make its own module.
    explicit CBUS3Sidostarra(TKVL3Table* table);

    // The current row with its party and contact looked up; 0 on success.
    int Read() override;
    // Without a module: the DAO makes its own on the session's database.
    std::unique_ptr<CKVL3Dao> CreateDao() override;
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    void AssignNewIds() override { AssignNewId(); }
    // SIDOSTARRAID := a new record id when it is 0.
    void AssignNewId();

    // The customer filter of the conditions; never empty, as removed
    // customers (TILA not 0) never get labels.
    static std::string CustomerFilter(const SidostarraEhdot& ehdot);
    // Adds a label row per chosen customer or contact to the list. Stops after
    // the current customer when the progress window is cancelled; the rows
    // written stay.
    void BuildCustomerLabelList(ui::TForm* owner, const DO3Postlista& postlista,
                                const SidostarraEhdot& ehdot);
    static void FillLabelRow(DO3Sidostarra& row, const DO3Postlista& postlista, const DO3Sidoshenk* contact,
                             const DO3Asiakas& customer);
    // Overwrites the row of the same list, party and contact, or appends; 0 ok, 1 error.
    int SaveLabelRow(DO3Sidostarra& row);
    // Asks whether the rows of a non-empty list are kept; on no they are
    // deleted in a transaction of their own. 0 to go on with the fill.
    int PrepareLabelList(int32_t postlistaId);
    // Deletes the list's label rows; no transaction of its own. 0 ok.
    int DeleteLabelsOf(int32_t postlistaId);

    DO3Sidostarra* Row();
};
