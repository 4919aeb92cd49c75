// "Postitustarrat": the address labels of one chosen mailing list, in
// alphabetical or postal-code order, with the fill from the customers, the
// label print settings and the label sheet print. Nothing can be added
// before a list is picked. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL3Tablelist.h"
#include "parties/DT3SidostarraJarj.h"

class CBUS3Sidostarra;
class DO3Postlista;
class TDV3Sidostarra;
class TKVL3Grid;

class TUIL3Sidostarra : public TKVL3Tablelist {
  public:
    explicit TUIL3Sidostarra(ui::TForm* owner);
    ~TUIL3Sidostarra() override;

    ui::TPanel* PanelPostituslista;
    ui::TEntryField* ViewNimi;
    ui::TButton* SBPostlista;
    TKVL3Grid* GridForm;
    ui::TMenuItem* MenuTMuodasiak;
    ui::TMenuItem* MenuTTarraAsetukset;
    ui::TMenuItem* MenuHPostlista;
    ui::TMenuItem* MenuHHenkilo;
    ui::TMenuItem* MenuLajittelu;
    ui::TMenuItem* MenuLAakkosilla;
    ui::TMenuItem* MenuLPostinumerolla;

    // The menu's rights check for the label print settings; null refuses them.
    std::function<bool(int requiredLevel)> SettingsRightCheck;

    void InitWindowState() override;
    std::unique_ptr<CKVL3Business> CreateBusiness() override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    void DefineGridColumns() override;
    void UpdateMenus(bool empty) override;
    // Company name prompt, started with the typed character.
    void SearchByNumber() override { SearchByName("Haetaan yritystä", "Anna yritysnimi", "NIMI"); }
    void SearchByText() override { SearchByNumber(); }
    void SearchByName(const char* caption, const char* prompt, const char* field);

    // The list's name shown, its labels listed alphabetically; adding only with a list.
    void ShowList();
    // Takes a copy of the list and shows it.
    void SetList(const DO3Postlista& list);
    void SBPostlistaClick();
    void SortAlphabetically();
    void SortByPostalCode();
    void MenuTMuodasiakClick();
    void MenuTTarraAsetuksetClick();
    void MenuTTulostaClick(QObject* sender) override;

    DO3Postlista& List() { return *list_; }
    DT3SidostarraJarj& Layout() { return layout_; }
    CBUS3Sidostarra& LabelBusiness();
    TDV3Sidostarra& View();
    ui::TForm* ListPicker() const { return picker_.List(); }

  protected:
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    std::unique_ptr<DO3Postlista> list_;
    DT3SidostarraJarj layout_;
    LookupChild picker_;
};
