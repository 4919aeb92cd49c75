#include "products/TLPxVarryhmaVal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_set>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "forms/TKVL3Slider.h"
#include "forms/TKVL4Search.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "platform/legacydb/EDBEngineError.h"
#include "platform/ui/TForm.h"
#include "platform/vcl/TField.h"
#include "products/ProductKeys.h"

namespace tlpxvarryhmaval {

constexpr int kGroupCodeLength = 4;
constexpr const char* kGroupIndex = "idxRyhma";
constexpr int kLockRetryMilliseconds = 20;
constexpr qint64 kEventIntervalMs = 25;
constexpr const char* kGroupSearchPrompt = "Anna varastoryhma";
constexpr const char* kGroupSearchCaption = "Haetaan varasroryhmä";

// The product fields the walk reads before it locks a product, looked up once per group.
struct WalkFields {
    explicit WalkFields(legacydb::TTable& table)
        : Group(table.FieldByName("Ryhmaindex")),
          Id(table.FieldByName("TuoteID")),
          Number(table.FieldByName("Tuotenumero")),
          Name(table.FieldByName("Tuotenimi")) {}
    vcl::TField* Group;
    vcl::TField* Id;
    vcl::TField* Number;
    vcl::TField* Name;
};

// The product's number and name, read without a lock (for a product that could not be locked).
void ReadNumberAndName(const WalkFields& fields, std::string& number, std::string& name) {
    try {
        number = fields.Number->AsString();
        name = fields.Name->AsString();
    } catch (const std::exception&) {
    }
}

}  // namespace tlpxvarryhmaval

std::optional<std::string> LockRowForChange(legacydb::TTable& table, int waitMilliseconds) {
    using namespace tlpxvarryhmaval;
    const vcl::TDataSetErrorEvent shown = table.OnEditError;
    table.OnEditError = nullptr;
    struct Restore {
        legacydb::TTable& table;
        const vcl::TDataSetErrorEvent& handler;
        ~Restore() { table.OnEditError = handler; }
    } restore{table, shown};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        try {
            table.Edit();
            return std::nullopt;
        } catch (const legacydb::EDBEngineError& error) {
            const int code = error.ErrorCount() > 0 ? error.Errors(0).ErrorCode : 0;
            if (code != legacydb::DBIERR_LOCKED || std::chrono::steady_clock::now() >= deadline)
                return TKVL1AFRTable::EngineErrorText(code, error.Message());
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLockRetryMilliseconds));
    }
}

std::string ProductNotUpdatedText(const std::string& number, const std::string& name) {
    return "Tuotetiedot eivät päivittyneet\n" + number + " \n" + name;
}

std::string BulkRunCancelledText(int changed) {
    return "Käsittely keskeytettiin. Muutettuja tuotteita: " + std::to_string(changed) +
           ".\nKeskeneräinen ryhmä ja käsittelemättömät ryhmät jäivät valituiksi.";
}

TLPxVarryhmaVal::TLPxVarryhmaVal(ui::TForm* owner, int32_t windowId, TKVL1Database* module)
    : TKVLPXGridval(owner, windowId, module, StockAlias) {
    TableForm->SetTableName("VARRYHMA.DB");
    GridForm->AddColumn("Ryhma", "Ryhmä", 60, vcl::TAlignment::taLeftJustify);
    GridForm->AddColumn("Ryhmanimi", "Ryhmänimi", 246, vcl::TAlignment::taLeftJustify);
    GridForm->LayoutChanged();
    ToolBarForm->SetButtonVisible(TBCustom1, true);
    TBCustom2->setToolTip("Valitse");
    TBCustom3->setToolTip("Valitse kaikki");
    MenuTEsikatselu->SetVisible(false);
    MenuTTulosta->SetVisible(false);
    MenuHHae->SetCaption("&Hae varastoryhmä");
}

void TLPxVarryhmaVal::SearchGroup() {
    std::string text = SearchChar;
    auto prompt = std::unique_ptr<TKVL4Search>(ui::CreateForm<TKVL4Search>(
        this, 1, text, tlpxvarryhmaval::kGroupCodeLength, tlpxvarryhmaval::kGroupSearchPrompt,
        tlpxvarryhmaval::kGroupSearchCaption));
    if (prompt->ShowModal() != ui::mrOk || text.empty()) return;
    LocateText("Ryhmaindex", text, 5);
}

std::unique_ptr<COB1Tuoteryhma> TLPxVarryhmaVal::CurrentGroup() {
    if (!TableForm->Active() || TableForm->IsEmpty()) return nullptr;
    TDB1ATuoteryhma frame(TableForm.get());
    return std::unique_ptr<COB1Tuoteryhma>(static_cast<COB1Tuoteryhma*>(frame.ReadToObject()));
}

BulkProductRun TLPxVarryhmaVal::RunMarkedProducts(const std::string& progressCaption,
                                                  const ProductChange& change) {
    BulkProductRun run;
    auto slider = std::unique_ptr<TKVL3Slider>(ui::CreateForm<TKVL3Slider>(this));
    slider->SetCaption(progressCaption);
    slider->Show();
    progressCaption_ = progressCaption;
    // One product table for the whole run, walked on its group index: a group is the
    // index's range, so a group costs its own products, not a pass over the table.
    TDB1ATuotteet frame(nullptr, true);
    frame.SetIndexName(tlpxvarryhmaval::kGroupIndex);
    ui::TBookmarkList& marks = GridForm->SelectedRows();
    while (marks.Count() > 0) {
        TableForm->GotoBookmark(marks.Items().front());
        if (std::unique_ptr<COB1Tuoteryhma> group = CurrentGroup()) {
            if (!RunGroup(*group, frame, *slider, change, run)) {
                run.Cancelled = true;
                break;
            }
        }
        marks.SetCurrentRowSelected(false);
        ++run.GroupsDone;
    }
    TableForm->First();
    slider.reset();
    LastRun = run;
    if (run.Cancelled) ShowInfo(0, BulkRunCancelledText(run.Changed));
    return run;
}

bool TLPxVarryhmaVal::RunGroup(const COB1Tuoteryhma& group, TDB1ATuotteet& frame, TKVL3Slider& slider,
                               const ProductChange& change, BulkProductRun& run) {
    using namespace tlpxvarryhmaval;
    slider.OvcMeter1->SetPercent(0);
    slider.SetCaption(progressCaption_ + group.Ryhma);
    QApplication::processEvents();
    // The index ignores case, so its range may also hold a code written in other
    // case: only the group's own key is the group's, as the key of each product is.
    const std::string groupKey = productkeys::KeyOf(group.Ryhmaindex);
    legacydb::TTable& table = *frame.KVLTable;
    table.SetRange({vcl::Variant(groupKey)}, {vcl::Variant(groupKey)});
    const int count = table.RecordCount();
    int done = 0;
    // A product whose number another user changes while the run goes moves in the
    // index and could come round again: each product is changed once per group.
    std::unordered_set<int32_t> handled;
    // The meter is set and events are let through a few dozen times a second, not
    // per product: enough for the cancel button, and the run does not wait on painting.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const WalkFields fields(table);
    for (table.First(); !table.Eof(); table.Next()) {
        if (fields.Group->AsString() != groupKey || !handled.insert(fields.Id->AsInteger()).second) continue;
        ++done;
        std::string number, name;
        ReadNumberAndName(fields, number, name);
        std::optional<std::string> failure = LockRowForChange(table, LockWaitMilliseconds);
        if (!failure) {
            COB1Tuotteet product;
            frame.RecordToObject(&product);
            if (product.Ryhmaindex != groupKey) {
                // Moved to another group by another user since the walk read it.
                CancelPendingEdit(&table);
                continue;
            }
            number = product.Tuotenumero;
            name = product.Tuotenimi;
            const COB1Tuotteet read(&product);
            failure = change(product, group);
            if (!failure && frame.UpdateChangesFromObject(read, product) != 0) failure = std::string();
            CancelPendingEdit(&table);
        }
        if (failure) {
            run.Failed.push_back(number + " " + name);
            ShowError(0, ProductNotUpdatedText(number, name) + (failure->empty() ? "" : "\n" + *failure));
        } else {
            ++run.Changed;
        }
        if (AfterProduct) AfterProduct(slider);
        if (sinceEvents.elapsed() >= kEventIntervalMs) {
            slider.OvcMeter1->SetPercent(count > 0 ? std::min(done * 100 / count, 100) : 100);
            QApplication::processEvents();
            sinceEvents.restart();
        }
        if (slider.Cancelled()) return false;
    }
    return true;
}
