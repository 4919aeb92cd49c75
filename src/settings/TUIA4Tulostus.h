// "Tulostukset": the printing group of the company settings and the printing
// values of the workstation's settings file, on fourteen pages. From its pages
// the user picks default print forms in the print-form list and edits the
// stored waybill and parcel-label defaults.
//
// Controls carry the component names of their settings as object names
// (NumLahYlaosa, CBKatEsipain, ComboLasTulostin, ...).
#pragma once

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/TKVL4Editconf.h"
#include "platform/ui/FindChildren.h"

class DA3QuorvObj;

// What the font dialog shows and gives back.
struct TFontChoice {
    std::string Name;
    int Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

class TUIA4Tulostus : public TKVL4Editconf {
  public:
    // The print-form list in lookup mode (lookup id 220) for a print type,
    // positioned on a form number, and the record of its current row.
    struct FormChoiceWindows {
        std::function<ui::TForm*(ui::TForm* owner, int printType, int formNumber)> Create;
        std::function<std::unique_ptr<DA3QuorvObj>(ui::TForm* list)> Selected;
    };
    static void SetFormChoiceWindows(FormChoiceWindows windows);
    // The defaults dialogs of the waybill and of the parcel label: each shows
    // its dialog modally and saves its entries when the user accepts.
    static void SetDefaultsDialogs(std::function<void(ui::TForm*)> waybill,
                                   std::function<void(ui::TForm*)> parcelLabel);

    // The menu's rights check with its required level: true lets the dialog open.
    using RightCheck = std::function<bool(int requiredLevel)>;
    static constexpr int kRequiredLevel = 2;
    // From the settings menu: the first page. From the address-label list: the
    // page "Tarra". Both after the menu's rights check; the result of the modal
    // showing, or 0 when the check refused.
    static int OpenFromMenu(ui::TForm* owner, const RightCheck& checkRight);
    static int OpenFromLabelList(ui::TForm* owner, const RightCheck& checkRight);

    explicit TUIA4Tulostus(ui::TForm* owner);
    ~TUIA4Tulostus() override;

    // Pages, in their order.
    QWidget *TabSivu2, *TabSivu3, *TabSivu4, *TabSivu6, *TabSivu7, *TabSivu8, *TabSivu9, *TabSivu10,
        *TabSivu11, *TabSivu12, *TabSivu13, *TabSivu15, *TabSivu14;
    ui::TMenuItem* MenuMuokkaa;
    // The shared font dialog: true when the user accepted the font.
    std::function<bool(TFontChoice&)> FontDialog1;

    template <typename T>
    T* Control(const char* name) const {
        return ui::FindChild<T>(this, name);
    }
    ui::TEntryField* Field(const char* name) const { return Control<ui::TEntryField>(name); }
    ui::TForm* FormChoice() const { return formChoice_; }
    int16_t FontStyle(int font) const { return fontStyles_[font]; }

    void OpenFormChoice(int printType, int formNumber);
    void AcceptFormChoice(int lookupId);
    void ReleaseFormChoice(int lookupId);
    void EditWaybillDefaults();
    void EditParcelLabelDefaults();
    void MenuMuokkaaClick();

  protected:
    void SettingsToControls() override;
    void ControlsToSettings() override;
    bool IsChanged() override;
    int IsValid() override;
    int StoreSettings() override;
    void FocusFirstField() override;

  private:
    struct Binding {
        std::function<void()> fill;
        std::function<void()> store;
        std::function<bool()> differs;
    };
    struct FormPage {
        QWidget* page;
        ui::TEntryField* formNumber;
        int buttonPrintType;
        int menuPrintType;
    };
    struct RangedField {
        ui::TEntryField* field;
        QWidget* page;
        std::string what;
        double low, high;
    };

    void BuildDocumentPages();
    void BuildParcelLabelPage();
    void BuildReportPage();
    void BuildLabelPage();
    void BuildElectronicPage();
    void BuildFontPage();
    ui::TEntryField* NumberField(QWidget* page, const char* name, const char* mask, int16_t* setting);
    ui::TEntryField* MillimetreField(QWidget* page, const char* name, const char* mask, double* setting,
                                     const std::string& what, double low, double high);
    QComboBox* PrinterBox(QWidget* page, const char* name, std::string* printer);
    void ReportFontButton(ui::TEntryField* name, ui::TEntryField* size);
    void DocumentFontButton(ui::TEntryField* name, ui::TEntryField* size, int font);
    void FormButton(const FormPage& page);
    void NumKolTarvaakaAfterExit();
    void FormActivate();

    std::vector<Binding> bindings_;
    std::vector<FormPage> formPages_;
    std::vector<RangedField> rangedFields_;
    int16_t fontStyles_[6] = {};
    ui::TForm* formChoice_ = nullptr;
};
