// The product list "Varastoryhmät"/"Tuotteet": the stock groups on the left and the
// products of the current group on the right (a detail of the groups over index
// idxRyhma), with the free quantity and the price shown in the caller's currency.
//
// Opened from the menu (window id 27) or as a pick list (SetPickMode). In pick mode with
// multi-pick, "+" and "Poimi" on an unmarked product post kMsgPickRow with the lookup id
// to the owner, which takes the row with TakeSelected(true) (the row turns green) and
// may later undo it (kMsgRecalculate with kUndoPick unmarks the current row); Space and
// "H&yväksy" post the lookup-accepted message. A pick list closes itself when it loses
// the activation, but never for its own dialogs: while one runs, the list is held and a
// release of it waits (ui::TForm::HeldByModal).
//
// Searches: type-to-search and "&Ryhmä" on the groups, number and name within the group,
// number, name and barcode over all products (through the information dialog), and the
// search window; none says "not found", a miss moves nothing. PositionOn moves both grids
// to a group and a product.
//
// Maintenance ("&Muokkaa" and the tool buttons, acting on the focused grid): groups are
// added and changed in TEPxVarryhma, products in TEPxTuotteet; both editors are modal
// and the list writes what they hold. A product row is locked (and read again) from its
// load into the editor until it is posted or released, so the editor always shows the
// row as it stands under the lock. New products and copies take their ids from the
// record-id sequence shared by every workstation, skipping an id some product already
// has; a key violation on the id at the post takes the next one. A product number is
// unique within its group (error 7). A group whose code changes takes its products
// along. Moving products refuses a group that does not exist, and a product whose number
// the target group already holds stays where it is with error 7, as a copy does.
// GUI thread only.
#pragma once

#include <QColor>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVLPXGrid.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/TDataSource.h"

class COB1Tuoteryhma;
class COB1Tuotteet;
class TDB1ATuotteet;
class TEPxTuotteet;
class TTuottoimBase;
class TTuottextBase;
class TUIL3Tuotemate;
class TUIH3Tuotehaku;

class TLPxTuotteet : public TKVLPXSplit {
  public:
    static constexpr int32_t kWindowId = 27;

    TLPxTuotteet(ui::TForm* owner, TKVL1Database* module);
    ~TLPxTuotteet() override;

    std::unique_ptr<TDB1ATuotteet> ProductsFrame;
    legacydb::TTable* TableTuotteet;
    vcl::TDataSource DtsrcTuotteet;
    ui::TDBGrid* GridTuotteet;

    ui::TMenuItem* MenuHHaetuote;
    ui::TMenuItem* MenuHTuoteno;
    ui::TMenuItem* MenuHTuoteni;
    ui::TMenuItem* MenuHTuotenoK;
    ui::TMenuItem* MenuHTuoteniK;
    ui::TMenuItem* MenuHViivakoodi;
    ui::TMenuItem* MenuN;
    ui::TMenuItem* MenuNHintaikk;
    ui::TMenuItem* MenuNTuottoim;
    ui::TMenuItem* MenuNTuottext;
    ui::TMenuItem* MenuNTuotemate;
    ui::TMenuItem* MenuNSarjano;
    ui::TMenuItem* MenuMN2;
    ui::TMenuItem* MenuMListuote;
    ui::TMenuItem* MenuMMuutatuote;
    ui::TMenuItem* MenuMKopio;
    ui::TMenuItem* MenuMKopyksi;
    ui::TMenuItem* MenuMKopkaikki;
    ui::TMenuItem* MenuMSiiryksi;
    ui::TMenuItem* MenuMSiirkaikki;
    ui::TMenuItem* MenuMPoistuote;

    std::unique_ptr<COB1Tuoteryhma> LoadedGroup;
    std::unique_ptr<COB1Tuotteet> LoadedProduct;
    std::string TargetGroup;
    // The last product id this window gave out.
    int32_t LastProductId = 0;
    QAction* SeparatorPoimi;

    // Set when the products table reported an engine error; cleared by a refresh.
    bool ProductError() const;
    int32_t ProductGridWidth = 0;
    std::string PriceCurrency = "EUR";
    double PriceRate = 1.0;
    TUIH3Tuotehaku* SearchWindow = nullptr;
    bool MultiPick = false;
    // Rows the products table has computed (read into its buffers) since opening.
    int64_t RowsComputed = 0;

    void SetPickMode(bool on, int32_t lookupId, bool multi);
    std::unique_ptr<COB1Tuotteet> GetSelectedProduct();
    std::unique_ptr<COB1Tuotteet> TakeSelected(bool toggle);
    void PositionOn(const std::string& groupText, const std::string& productText);
    void SetCurrency(const std::string& code, double rate);
    bool LocateProduct(const std::string& field, const std::string& text, int mode);
    void UnmarkCurrent();
    bool ProductsGridActive() const { return productsActive_; }
    bool IsMarked();

    // Handlers.
    void GridFormEnter();
    void GridTuotteetEnter();
    void UpdateProductMenus();
    void RefreshTables();
    void TBCustom1Click();
    void MenuHHaeRyhmaClick();
    void MenuHHaetuoteClick();
    void MenuHTuotenoClick();
    void MenuHTuoteniClick();
    void MenuHTuotenoKClick();
    void MenuHTuoteniKClick();
    void MenuHViivakoodiClick();
    void MenuNHintaikkClick();
    // The current product's suppliers and texts beside the list; they follow its
    // current product while the products grid has the focus.
    void MenuNTuottoimClick();
    void MenuNTuottextClick();
    // The materials window stays (hidden when closed) until this window goes.
    void MenuNTuotemateClick();
    // Asks a serial number and shows the invoices whose comment rows hold it.
    void MenuNSarjanoClick();
    QPointer<TTuottoimBase> SuppliersWindow;
    QPointer<TTuottextBase> TextsWindow;
    QPointer<TUIL3Tuotemate> MaterialsWindow;
    void OnChildClosed(ui::TMessage& message) override;
    void SearchResultChosen();
    void MenuTTulostaClick(QObject* sender) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormCreate() override;
    void FormResize() override;
    void SearchByNumber() override;
    void SearchByText() override;
    void PrepareTable(const std::string& databaseName) override;
    // Groups: the base's editor protocol over TableForm.
    void AddOrModify(uint8_t addFlag) override;
    int LoadEditForm() override;
    int StoreEditForm() override { return SaveGroup(); }
    void AfterSave() override;
    bool IsEditFormOpen() override;
    void OnNextRequest(ui::TMessage& message) override;
    void OnPriorRequest(ui::TMessage& message) override;
    int SaveGroup();

    // Products.
    TEPxTuotteet* ProductEditWindow() const { return productEditor_.get(); }
    void EditProduct(uint8_t addFlag);
    int LoadProductEditWindow();
    bool CheckProductIndexFree();
    int StoreProductEditWindow();
    // From the record-id sequence, skipping ids in use; raises when none can be taken.
    int32_t NextProductId();
    // False when nothing was moved because the target group does not exist.
    bool MoveGroupProducts(const std::string& oldIndex, const std::string& newIndex);
    bool AskTargetGroup();
    void CopyProductToGroup(const std::string& source, const std::string& target);
    void CopyGroupToGroup(const std::string& source, const std::string& target);

    void TBLisaaClick();
    void TBMuutaClick();
    void MenuMListuoteClick();
    void MenuMMuutatuoteClick();
    void MenuMKopyksiClick();
    void MenuMKopkaikkiClick();
    void MenuMSiiryksiClick();
    void MenuMSiirkaikkiClick();
    void MenuMPoistuoteClick();
    void MenuMPoistaClick(QObject* sender) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void TableTuotteetCalcFields(vcl::TDataSet* dataSet);
    // The splitter's position, kept in the window's section of the window-state file.
    void RestoreSplitPosition();
    void SaveSplitPosition();
    void GroupSearch();
    void ProductSearchInGroup(const std::string& field, const std::string& label, const std::string& caption,
                              int maxLength);
    void SearchAll(int searchMode, const std::string& label, const std::string& caption, int maxLength);
    bool AskText(std::string& text, int maxLength, const std::string& label, const std::string& caption);
    void PostPick();
    void BuildEditMenu();
    void BuildProductChildMenus();
    void ProductChildrenFollow();
    void DropProductChildren();
    void SaveRequested(ui::TMessage& message);
    void SaveProduct(ui::TMessage& message);
    void StepProduct(ui::TMessage& message, bool forward);
    // A copy of the product into the target group through frame; false (with error 7)
    // when the target holds its number.
    bool CopyOne(const COB1Tuotteet& product, const std::string& target, TDB1ATuotteet& frame);
    bool GroupExists(const std::string& index);
    bool TargetHoldsNumber(const std::string& group, const std::string& index);
    // A frame of its own for the checks, so the list's rows keep their place and locks.
    TDB1ATuotteet& CheckFrame();
    void AfterCopyOrMove();
    bool productsActive_ = false;
    std::unique_ptr<TEPxTuotteet> productEditor_;
    std::unique_ptr<TDB1ATuotteet> checkFrame_;
    // Set by a group save whose code changed; the products follow once it is posted.
    std::string movedFrom_, movedTo_;
};
