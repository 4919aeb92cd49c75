/*
 * Reads an order terminal file into the report table and applies the table's rows to real orders.
 * LoadFile parses the whole file before it stores a row. UpdateOrders copies the rows out of the
 * table and walks them; through its helper Update it opens an order's editor at the order's first
 * row, adds the lines and saves when the order changes. Update holds one editor and one locked
 * phase record at a time, so an order must be stored or released before the next one opens.
 */
#include "reportframework/TDR3Tilauspaate.h"

#include <cmath>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/TDV3Fields.h"
#include "dbengine/error/Win1252.h"
#include "forms/AreaWindowKinds.h"
#include "forms/TerminalOrderEntry.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/TForm.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TFields.h"
#include "reportframework/OrderTerminalFile.h"

TDR3Tilauspaate::TDR3Tilauspaate(vcl::TComponent* owner) : TDR3Raportti(owner) {
    KVLTable->OnCalcFields = [this](vcl::TDataSet* data) { KVLTableCalcFields(data); };
}

void TDR3Tilauspaate::CreateTable() {
    TDR3Raportti::CreateTable();
    if (KVLTable->FindField("LAJI") != nullptr) return;
    KVLTable->FieldDefs().Update();
    // Once a dataset has a field object of its own, it makes no others when it opens. Each table
    // column therefore needs one before LAJI is added, or LAJI would be the only field.
    for (int i = 0; i < KVLTable->FieldDefs().Count(); ++i)
        KVLTable->FieldDefs().Items(i)->CreateField(KVLTable.get());
    AddCalculatedField(*this, "LAJI", vcl::ftString, 6);
}

void TDR3Tilauspaate::KVLTableCalcFields(vcl::TDataSet* data) {
    // The constructor sets this handler before CreateTable adds LAJI, so the field may not exist
    // yet.
    vcl::TField* kind = data->FindField("LAJI");
    if (kind != nullptr) kind->SetAsString(data->FieldByName("LUKU2")->AsInteger() != 0 ? "Osto" : "Myynti");
}

void TDR3Tilauspaate::LoadFile() {
    Markers markers;
    markers.Sales = OrderLineMarker;
    markers.Purchase = PurchaseLineMarker;
    markers.Comment = OrderCommentMarker;
    LoadFile(OrderTerminalFile, markers);
}

void TDR3Tilauspaate::LoadFile(const std::string& path, const Markers& markers) {
    FilePath = path;
    Built = 0;
    const auto unreadable = [&path] { ShowInfo(0, "Tiedostoa " + path + "\nei voitu lukea"); };
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return unreadable();
        std::ostringstream all;
        all << in.rdbuf();
        // An empty file sets the fail state on the string stream, not on this one, so it passes
        // here as zero bytes.
        if (in.bad()) return unreadable();
        bytes = all.str();
    }
    const std::optional<std::vector<orderterminal::Row>> rows =
        orderterminal::ParseOrderTerminalFile(bytes, markers);
    // Opening comes before the check of the parse result, so a refused file still leaves the table
    // open.
    OpenIfClosed();
    // A file refused part way gives no rows at all.
    if (!rows) return unreadable();
    BuildScope scope(*this);
    DO3Raportti row;
    // The row is reused without clearing because each pass assigns all the fields that the loop
    // fills.
    for (const orderterminal::Row& line : *rows) {
        row.LISTA = line.Order;
        row.LUKU2 = line.Purchase ? 1 : 0;
        row.RIVI = line.Line;
        row.TEKSTI1 = line.Text1;
        row.TEKSTI2 = line.Text2;
        row.TEKSTI3 = line.Text3;
        row.SUMMA1 = line.Quantity;
        row.LUKU1 = line.Comment ? 1 : 0;
        Insert(&row);
    }
    Built = 1;
    KVLTable->First();
}

// One update: the phase tables, the product table, and the order open in its
// editor with its phase record locked.
struct TDR3Tilauspaate::Update {
    explicit Update(ui::TForm* editorOwner)
        : owner(editorOwner),
          delivery(nullptr, true, "LAHELUPA"),
          invoicePermission(nullptr, true, "LASKLUPA"),
          invoicing(nullptr, true, "LASKUTUS"),
          backOrder(nullptr, true, "JALKTOIM"),
          awaiting(nullptr, true, "ODOTATOI"),
          products(nullptr, true) {
        products.SetIndexName("Viivakoodi");
    }
    ~Update() { Release(); }

    ui::TForm* owner;
    TDB1AMyynkeyt delivery, invoicePermission, invoicing, backOrder;
    TDB1AOstokeyt awaiting;
    TDB1ATuotteet products;
    // The sales or purchase order's editor, opened by its area.
    std::unique_ptr<TerminalOrderEntry> order;
    // The table whose record this update holds locked.
    TKVL1AFRTable* locked = nullptr;
    // The lines added to the open order.
    std::vector<int32_t> pending;

    // The order's editor goes and its phase record is let go.
    void Release() {
        order.reset();
        ReleaseLock();
        pending.clear();
    }
    void ReleaseLock() {
        if (locked == nullptr) return;
        // Cancel ends the edit without writing it. Exceptions stop here because the destructor
        // also takes this path, and one escaping from there would end the program.
        try {
            if (locked->KVLTable->State() == vcl::dsEdit) locked->KVLTable->Cancel();
        } catch (const std::exception&) {
        }
        locked = nullptr;
    }

    // Nothing is marked as locked until the read succeeds. When Open then fails, the lock and the
    // editor both remain, and the caller must call Release.
    bool OpenSales(TDB1AMyynkeyt& table, int32_t phaseCode) {
        MyynkeytRec rec{};
        if (table.ReadRec(&rec, 1) != 0) return false;
        locked = &table;
        order = Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kSalesTerminalOrderEntry, owner, phaseCode,
                                                 rec);
        return order->Open();
    }

    bool OpenPurchase(int32_t phaseCode) {
        COB1Ostokeyt row;
        if (awaiting.EditAndRead(&row) != 0) return false;
        locked = &awaiting;
        order = Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kPurchaseTerminalOrderEntry, owner,
                                                 phaseCode, row);
        return order->Open();
    }

    // The product of the barcode read; false, with the message, when none has it.
    bool FindProduct(const std::string& barcode, COB1Tuotteet& product) {
        // An empty barcode would match the first product without one.
        if (!barcode.empty() && products.LocateText("Viivakoodi", barcode) &&
            products.ReadCurrent(&product) == 0)
            return true;
        ShowError(0, "Tuotetta " + barcode + " ei löydy");
        return false;
    }

    void AddLine(const DO3Raportti& row) {
        if (row.LUKU1 == 0) {
            COB1Tuotteet product;
            // A line whose product is not found is left out of pending, so its number does not
            // reach AppliedLines, while the order's other lines still go on.
            if (!FindProduct(row.TEKSTI1, product)) return;
            order->AddProduct(product, row.SUMMA1);
        } else {
            order->AddComment(row.TEKSTI1 + row.TEKSTI2 + row.TEKSTI3);
        }
        pending.push_back(row.RIVI);
    }

    // The open order stored into the phase it was found in: 0 when stored or
    // when nothing was added to it (it is left as it was).
    int Store(std::set<int32_t>& applied) {
        int result = 0;
        if (!pending.empty()) {
            // Save gets the release of the phase record as a callback. Once that has run, locked
            // is null, so the Release below does not cancel a second time.
            if (order) result = order->Save([this] { ReleaseLock(); });
            if (result == 0) applied.insert(pending.begin(), pending.end());
        }
        Release();
        return result;
    }
};

bool TDR3Tilauspaate::UpdateOrders(ui::TForm* owner) {
    std::vector<std::unique_ptr<DO3Raportti>> rows;
    if (!KVLTable->Active()) return true;
    KVLTable->DisableControls();
    try {
        // The rows are copied first, so that the editors and message boxes below run after the
        // table's walk is over and its controls are enabled again.
        for (KVLTable->First(); !KVLTable->Eof(); KVLTable->Next()) {
            auto row = std::make_unique<DO3Raportti>();
            RecordToObject(row.get());
            rows.push_back(std::move(row));
        }
    } catch (...) {
        KVLTable->First();
        KVLTable->EnableControls();
        throw;
    }
    KVLTable->First();
    KVLTable->EnableControls();

    Update update(owner);
    bool allStored = true;
    // The order that the rows before belong to: its number and kind, and whether it is open.
    std::optional<std::pair<int32_t, int32_t>> current;
    bool found = false, opened = false;
    for (const std::unique_ptr<DO3Raportti>& line : rows) {
        const DO3Raportti& row = *line;
        const std::pair<int32_t, int32_t> order{row.LISTA, row.LUKU2};
        const bool sales = row.LUKU2 == 0;
        const std::string kind = sales ? "Myyntitilausta " : "Ostotilausta ";
        // A sales and a purchase order may share a number, so number and kind are compared
        // together: after (500, 0), a row with (500, 1) stores the first order and looks for the
        // second.
        if (!current || *current != order) {
            // An order that was not opened has nothing pending, so Store only releases. A failed
            // save ends the whole update, but orders stored earlier stay stored.
            if (current && update.Store(AppliedLines) != 0) return false;
            current = order;
            found = opened = false;
            if (sales) {
                const std::pair<TDB1AMyynkeyt*, int32_t> phases[] = {
                    {&update.delivery, kPhaseDeliveryApproval},
                    {&update.invoicePermission, kPhaseInvoiceApproval},
                    {&update.invoicing, kPhaseInvoicing},
                    {&update.backOrder, kPhaseBackorder}};
                // The first table that holds the order decides the phase: an order in both
                // delivery and backOrder opens from delivery. If that open fails, the later tables
                // are not tried.
                for (const auto& [table, phase] : phases) {
                    if (!table->Locate("Lista", row.LISTA)) continue;
                    found = true;
                    opened = update.OpenSales(*table, phase);
                    break;
                }
            } else if (update.awaiting.Locate("Lista", row.LISTA)) {
                found = true;
                opened = update.OpenPurchase(kPurchaseAwaitingDelivery);
            }
            if (found && !opened) {
                // A failed open can leave a lock and an editor behind, which must not stay while
                // later orders are handled. Since opened remains false, the order's other rows are
                // skipped without another message.
                update.Release();
                allStored = false;
                ShowError(0, kind + std::to_string(row.LISTA) +
                                 " ei voitu avata (toinen työasema käsittelee sitä tai sitä ei voi lukea); "
                                 "sen rivit jätettiin päivittämättä");
            }
        }
        if (!found) {
            allStored = false;
            ShowError(0, kind + std::to_string(row.LISTA) + " ei löydy");
            continue;
        }
        if (!opened) continue;
        update.AddLine(row);
    }
    // The last order has no following row to trigger its save, so it is stored here.
    if (current && opened && update.Store(AppliedLines) != 0) return false;
    return allStored;
}
