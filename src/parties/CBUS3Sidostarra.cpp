/*
 * Reads and writes address labels, and fills a mailing list with them from the customer register.
 * A fill walks the filtered customers, lets FillLabelRow build a row for the customer or for one
 * of its contacts, and passes it to SaveLabelRow, which overwrites or appends. PrepareLabelList is
 * a separate step for the caller to run before the fill, which must not follow when it returns
 * non-zero. The methods that touch stored labels share the DAO's table module.
 */
#include "parties/CBUS3Sidostarra.h"

#include "common/Ckvl3virhe.h"
#include "data/CDAO3Asiakas.h"
#include "data/CDAO3Sidoshenk.h"
#include "data/CDAO3Sidostarra.h"
#include "data/CDAO3Toimitta.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Postlista.h"
#include "data/DO3Sidostarra.h"
#include "data/DO3Toimitta.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Slider.h"
#include "platform/ui/Application.h"

namespace {

// Builds one bracketed comparison: "POSTINO", ">=" and 100 give "(POSTINO >= 100)". The value is
// an integer, so it needs no quoting.
std::string SidostarraCondition(const char* field, const char* op, int32_t value) {
    return std::string("(") + field + " " + op + " " + std::to_string(value) + ")";
}

void SidostarraAppend(std::string& filter, const std::string& part) {
    // The joining word goes in only when something stands before it, so the first condition never
    // starts with AND.
    if (!filter.empty()) filter += " AND ";
    filter += part;
}

}  // namespace

CBUS3Sidostarra::CBUS3Sidostarra(TKVL3Table* table) {
    Create(table);
}

std::unique_ptr<CKVL3Dao> CBUS3Sidostarra::CreateDao() {
    return std::make_unique<CDAO3Sidostarra>(nullptr);
}

std::unique_ptr<CKVL3Dao> CBUS3Sidostarra::CreateDao(TKVL3Table* table) {
    return std::make_unique<CDAO3Sidostarra>(table);
}

DO3Sidostarra* CBUS3Sidostarra::Row() {
    return static_cast<DO3Sidostarra*>(Dao()->Obj());
}

void CBUS3Sidostarra::AssignNewId() {
    DO3Sidostarra* row = Row();
    if (row->RecordId == 0) row->RecordId = Dao()->Table()->Database()->NextId();
}

int CBUS3Sidostarra::Read() {
    if (const int result = Dao()->Read(); result != 0) return result;
    DO3Sidostarra& row = *Row();
    DO3Sidosdet* party = DO3Sidosdet::Ensure(row.Sidos);
    // A party of another type, or one whose record is not found, keeps what the label row gave it;
    // neither case makes Read fail.
    if (party->RecordId != 0) {
        if (party->SIDOSTYYPPI == kSidostyyppiAsiakas) {
            if (auto customer = CDAO3Asiakas::ReadById(party->RecordId, false)) party->Assign(customer.get());
        } else if (party->SIDOSTYYPPI == kSidostyyppiToimittaja) {
            if (auto supplier = CDAO3Toimitta::ReadById(party->RecordId, false))
                party->Assign(supplier.get());
        }
    }
    if (const int32_t contactId = DO3Sidoshenk::IdOf(row.Henkilo.get()); contactId != 0) {
        // After release() this function no longer owns the contact; AssignFrom takes the pointer
        // into the row's link. A contact that is not found leaves the link as it was.
        if (auto contact = CDAO3Sidoshenk::ReadById(contactId, false))
            DO3Sidoshenk::AssignFrom(row.Henkilo, contact.release(), 1);
    }
    return 0;
}

std::string CBUS3Sidostarra::CustomerFilter(const SidostarraEhdot& ehdot) {
    std::string filter;
    if (ehdot.MyyjaId != 0) SidostarraAppend(filter, SidostarraCondition("HENKKUNTAID", "=", ehdot.MyyjaId));
    // A range counts only when both ends are set: from 10 to 0 adds no condition, while 10 to 20
    // adds both limits, each inclusive.
    if (ehdot.RyhmaFrom != 0 && ehdot.RyhmaTo != 0) {
        SidostarraAppend(filter, SidostarraCondition("SIDOSLAJITUNNUS", ">=", ehdot.RyhmaFrom));
        SidostarraAppend(filter, SidostarraCondition("SIDOSLAJITUNNUS", "<=", ehdot.RyhmaTo));
    }
    if (ehdot.PostinoFrom != 0 && ehdot.PostinoTo != 0) {
        SidostarraAppend(filter, SidostarraCondition("POSTINO", ">=", ehdot.PostinoFrom));
        SidostarraAppend(filter, SidostarraCondition("POSTINO", "<=", ehdot.PostinoTo));
    }
    if (ehdot.VainAktiiviset) SidostarraAppend(filter, SidostarraCondition("AKTIIVI", "=", 0));
    // Added whatever the conditions are. MyyjaId 7 alone gives "(HENKKUNTAID = 7) AND (TILA = 0)",
    // and no conditions at all give "(TILA = 0)".
    SidostarraAppend(filter, SidostarraCondition("TILA", "=", 0));
    return filter;
}

// Copies ids and sort values into the row but does not touch its RecordId, which the caller sets.
// The list, party and contact ids set here are the ones SaveLabelRow searches by.
void CBUS3Sidostarra::FillLabelRow(DO3Sidostarra& row, const DO3Postlista& postlista,
                                   const DO3Sidoshenk* contact, const DO3Asiakas& customer) {
    DO3Postlista::SetIdOf(row.Postlista, postlista.RecordId);
    DO3Sidosdet* party = DO3Sidosdet::Ensure(row.Sidos);
    party->RecordId = customer.RecordId;
    party->AAKKOSID = customer.AAKKOSID;
    // A customer without an address record gets postal code 0.
    DO3Sidososoite::Ensure(party->Osoite)->POSTINO = customer.Osoite ? customer.Osoite->POSTINO : 0;
    party->SIDOSTYYPPI = kSidostyyppiAsiakas;
    // Id 0 stands for a label without a contact, and clears what the reused row held from the
    // label before.
    DO3Sidoshenk::SetIdOf(row.Henkilo, contact ? contact->RecordId : 0);
}

int CBUS3Sidostarra::SaveLabelRow(DO3Sidostarra& row) {
    auto& dao = static_cast<CDAO3Sidostarra&>(*Dao());
    // The three ids act as the label's key. Filling the same list a second time therefore finds
    // the earlier row and rewrites it instead of adding a double.
    const bool found = dao.LocateRow(DO3Postlista::IdOf(row.Postlista.get()), DO3Sidos::IdOf(row.Sidos.get()),
                                     DO3Sidoshenk::IdOf(row.Henkilo.get()));
    return found ? dao.Table()->Update(&row, true) : dao.Table()->Insert(&row);
}

int CBUS3Sidostarra::DeleteLabelsOf(int32_t postlistaId) {
    return static_cast<CDAO3Sidostarra&>(*Dao()).DeleteByPostlista(postlistaId);
}

int CBUS3Sidostarra::PrepareLabelList(int32_t postlistaId) {
    TKVL3Table* table = Dao()->Table();
    table->OpenIfClosed();
    table->KVLTable->First();
    // An empty list has nothing to keep or delete, so the user is not asked.
    if (table->KVLTable->IsEmpty()) return 0;
    // Yes keeps the old rows and lets the fill add to them; another answer goes on to the delete.
    if (ShowQuestion(kSidostarraKeepListQuestion, "") == IDYES) return 0;
    TKVL3Database* database = table->Database();
    // Someone else's transaction: the old rows cannot go, so the fill must not run.
    if (!database->StartTransaction()) return 1;
    int result = 1;
    try {
        result = DeleteLabelsOf(postlistaId);
    } catch (...) {
        // The transaction is ended as failed before the exception travels on; otherwise it would
        // stay open and block the next StartTransaction.
        database->EndTransaction(1);
        table->FlushIfWritten();
        throw;
    }
    database->EndTransaction(result);
    table->FlushIfWritten();
    // Runs after a failed delete too, so the module shows the rows that are really stored.
    table->KVLTable->Refresh();
    return result;
}

// Reuses one customer, one contact and one label record for the whole run, which is why they are
// cleared before each use. There is no transaction around the loop: labels written before a stop
// or an error remain.
void CBUS3Sidostarra::BuildCustomerLabelList(ui::TForm* owner, const DO3Postlista& postlista,
                                             const SidostarraEhdot& ehdot) {
    CDAO3Asiakas customers;
    CDAO3Sidoshenk contacts;
    DO3Asiakas customer;
    DO3Sidoshenk contact;
    DO3Sidostarra row;
    customer.Init();
    contact.Init();
    row.Init();
    TKVL3Table* labels = Dao()->Table();
    TKVL3Database* database = labels->Database();
    auto slider = std::make_unique<TKVL3Slider>(owner);

    TKVL3Table* customerTable = customers.Table();
    customerTable->SetFilter(CustomerFilter(ehdot));
    // Keeps the grid from following each written row. Both ways out, the catch block and the
    // normal end, must enable the controls again.
    labels->KVLTable->DisableControls();
    try {
        slider->SetCaption(kSidostarraProgressCaption);
        slider->OvcMeter1->SetPercent(0);
        slider->Show();
        const int total = customerTable->KVLTable->RecordCount();
        int done = 0;
        for (customerTable->KVLTable->First(); !customerTable->KVLTable->Eof();
             customerTable->KVLTable->Next()) {
            customer.Clear();
            bool failed = customerTable->ReadInto(&customer) != 0;
            if (!failed) {
                row.Clear();
                contact.Clear();
                // Takes a new id for each label because the row record is shared, and returns true
                // when the label was stored.
                auto writeLabel = [&](const DO3Sidoshenk* person) {
                    row.RecordId = database->NextId();
                    FillLabelRow(row, postlista, person, customer);
                    return SaveLabelRow(row) == 0;
                };
                // Without Henkilot a customer gets one label with no contact. With it, a customer
                // with three contacts gets three labels, and one with none gets a label only if
                // AinaTarra is set.
                if (!ehdot.Henkilot) {
                    failed = !writeLabel(nullptr);
                } else {
                    contacts.FilterBySidos(customer.RecordId);
                    TKVL3Table* contactTable = contacts.Table();
                    contactTable->KVLTable->First();
                    if (contactTable->KVLTable->IsEmpty()) {
                        if (ehdot.AinaTarra) failed = !writeLabel(nullptr);
                    } else {
                        for (; !failed && !contactTable->KVLTable->Eof(); contactTable->KVLTable->Next()) {
                            contact.Clear();
                            const bool read = contactTable->ReadInto(&contact) == 0;
                            // An unreadable contact does not stop the fill; its label is written
                            // without a person.
                            if (!read) contact.Clear();
                            failed = !writeLabel(read ? &contact : nullptr);
                        }
                    }
                }
            }
            if (failed) {
                ShowInfo(0, kSidostarraStoppedText + std::to_string(customer.ASIAKASNO));
                break;
            }
            ++done;
            // Whole-number percent: 3 of 8 customers gives 300 / 8 = 37. The test on total avoids
            // dividing by zero.
            if (total > 0) slider->OvcMeter1->SetPercent(done * 100 / total);
            // Lets the window handle a click on cancel while the loop runs. Cancelled() is asked
            // after the customer is finished, so a cancel does not leave a customer with part of
            // its contacts.
            ui::ProcessMessages();
            if (slider->Cancelled()) break;
        }
    } catch (...) {
        labels->KVLTable->First();
        labels->KVLTable->EnableControls();
        throw;
    }
    labels->KVLTable->First();
    labels->KVLTable->EnableControls();
}
