// The three offer lists, one per offer state: templates (10, window 108), open
// offers (20, window 95) and processed offers (100, window 96). A list shows
// the offers of its state with the rows of the current offer below and the
// customer's contact data beside; it opens the editor, moves selected offers
// to another state, deletes them (state 999), searches, filters by customer,
// handler and dates, and prints or writes them as files. The open-offers list
// also turns the selected offers one by one into sales orders. Every data
// change goes through the list's offer business object. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/TKVL3Tablelist.h"

class CBUS3Tarjous;
class DO3Henkkunta;
class TDV3Tarjous;
class TKVL3Grid;

inline constexpr int32_t kTarjousPohjWindowNumber = 108;
inline constexpr int32_t kTarjousAvoiWindowNumber = 95;
inline constexpr int32_t kTarjousKastWindowNumber = 96;
inline constexpr int32_t kTarjousPainoWindowNumber = 244;

class TUIL3Tarjous : public TKVL3Tablelist {
  public:
    TUIL3Tarjous(ui::TForm* owner, int32_t windowNumber, const std::string& caption);
    ~TUIL3Tarjous() override;

    void InitWindowState() override;
    void SetTila(int32_t state);
    int32_t Tila() const { return state_; }
    std::unique_ptr<CKVL3Business> CreateBusiness() override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    void DefineGridColumns() override;
    void Delete() override;
    void SearchByNumber() override;
    void SearchByText() override { SearchByNumber(); }
    void MenuTTulostaClick(QObject* sender) override;
    void UpdateMenus(bool empty) override;
    void OnChildClosed(ui::TMessage& message) override;

    CBUS3Tarjous* Tarjous();
    TDV3Tarjous* View() { return view_.get(); }

    // The selected offers to the state, all or none.
    int SetStateOfSelected(int32_t state);
    // The current offer to the state, with its error text on failure.
    int SetStateOfCurrent(int32_t state);
    void SearchByCustomerName();
    void SearchNext();
    void FilterByCustomer();
    void FilterByHandler();
    // fromOfferDate: the offer-date range, else the follow-up date range.
    void FilterByDates(bool offerDates);
    void FilterAll();
    // Prints (destination 0 or 1) or writes as files (2) the selected offers.
    void OutputSelected(bool electronic);
    // The selected offers' ids in their selection order.
    std::vector<int32_t> SelectedIds();
    void MakeFromTemplate();

    TKVL3Grid* GridForm;
    TKVL3Grid* GridTuote;
    ui::TEntryField *ViewTarjousno, *ViewAsiakas, *ViewOsasto, *ViewPuhelin, *ViewSahkoposti, *ViewHenkilo,
        *ViewHenkPuhelin, *ViewHenkMatkapuh, *ViewHenkEmail;
    ui::TMenuItem *MenuTSiirAvoin, *MenuTSiirKasit, *MenuTSiirPohja, *MenuTSahkoinen, *MenuHTarjousno,
        *MenuHAsiakas, *MenuHSeuraava, *MenuNaytaL, *MenuNAsiakas, *MenuNKasittelija, *MenuNTarjouspv,
        *MenuNSeurantapv, *MenuNKaikki, *MenuNPaino, *MenuValitse, *MenuVValitse, *MenuVKaikki, *MenuVPoista,
        *MenuVPoistaKaikki, *MenuTMuodtarjous = nullptr, *MenuTMuodtilaus = nullptr;

    int32_t SearchKind = 0;
    double OfferFrom = 0, OfferTo = 0, FollowFrom = 0, FollowTo = 0;
    std::unique_ptr<DO3Henkkunta> Handler;
    std::string BaseCaption;

  protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void ApplyFilter(int32_t sidosId, int32_t sidosnimiId);
    std::string CurrentText(const char* field);

    std::unique_ptr<TDV3Tarjous> view_;
    int32_t state_ = 0;
};

class TUIL3TarjousPohj : public TUIL3Tarjous {
  public:
    explicit TUIL3TarjousPohj(ui::TForm* owner);
};

class TUIL3TarjousAvoi : public TUIL3Tarjous {
  public:
    explicit TUIL3TarjousAvoi(ui::TForm* owner);
    ~TUIL3TarjousAvoi() override;

    // "Muodosta tilaus": says so when no offer is marked.
    void MenuTMuodtilausClick();
    // The next marked offer into an order; nothing when none is left.
    void NextOrderFromSelection();
    void MakeOrderFromCurrent();
    void OnChildClosed(ui::TMessage& message) override;
    void OnRecalculate(ui::TMessage& message) override;
    ui::TForm* OrderEditor() const { return orderEditor_; }

  private:
    // Freed once its close has been handled; the list never holds a closed one.
    ui::TForm* orderEditor_ = nullptr;
};

class TUIL3TarjousKast : public TUIL3Tarjous {
  public:
    explicit TUIL3TarjousKast(ui::TForm* owner);
};

// The text of the offer-to-order question, the state question and the state error.
std::string TarjousOrderQuestion(const std::string& number, const std::string& customer);
std::string TarjousProcessedQuestion(const std::string& number, const std::string& customer);
std::string TarjousStateErrorText(const std::string& number, const std::string& customer);
