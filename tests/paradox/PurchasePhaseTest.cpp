/*
 * Checks the purchase phase tables, the list window data built on them and the purchase order with
 * its related records. One row layout is stored under a different table name for each phase, so
 * the first tests cover that mapping, the round trip of a row and its flag. The list tests then
 * fill headers, order rows and one phase table, and check how TDV1AOstokeyt joins them, follows
 * the current order and posts messages to its window. The last group loads parties, handler and
 * payment term into a COV1Ostotila and checks what a failed lookup leaves behind.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../data/PartyTestSupport.h"
#include "../data/TestCompanyDatabase.h"
#include "ParadoxTestSupport.h"
#include "data/TDB3Henkkunta.h"
#include "data/TDB3Maksehto.h"
#include "data/TKVL3TableDef.h"
#include "paradox/COV1Ostotila.h"
#include "paradox/TDB1AOstokeyt.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TestApplication.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TField.h"

namespace paradoxtest {
namespace {

// Drops the time fraction, giving the whole day number that the phase rows and order headers use
// for their dates.
int Today() {
    return int(std::trunc(vcl::Date()));
}

// The three arguments form the table's key, so callers vary at least one of them to get distinct
// rows. The other fields are fixed, apart from the invoice day, which is 14 days before the phase
// day: 46020 gives 46006. The party ids 301 and 302 match suppliers that the purchase order
// fixture inserts.
void FillRow(COB1Ostokeyt& row, int id, int day, int list) {
    row.OstotilaID = id;
    row.Tilapaiva = day;
    row.Lista = list;
    row.Lahete = 55;
    row.Lasku = "LASKU-123456";
    row.ToimittajaID = 301;
    row.ToimitusID = 302;
    row.Toimittaja = "Rautatukku Oy";
    row.Toimitus = "Oma varasto";
    row.Laskupaiva = day - 14;
    row.Laskusumma = -249.9;
    row.Laskulaji = 2;
    row.Laskutyyppi = 1;
    row.Toimittajanum = 1200;
    row.Toimitusnum = 1;
    row.Pankkiviite = "12345 67890";
    row.Sisainenlasku = 7001;
    // Includes bit 0x200, so a row filled here has the flag that HasFlag200 tests unless the
    // caller replaces the word.
    row.Toiminta = 0x300;
}

class paradoxPurchasePhases : public ParadoxTest {
  protected:
    // Creates and opens a phase table under the given name. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value. The caller owns the table.
    static std::unique_ptr<TDB1AOstokeyt> Phase(const std::string& name) {
        auto table = std::make_unique<TDB1AOstokeyt>(nullptr, false, name);
        EXPECT_EQ(table->CreateTable(), 0);
        table->Open();
        return table;
    }
};

TEST_F(paradoxPurchasePhases, EveryStateHasItsTable) {
    const std::map<int, std::string> tables = {{10, "ODOTATOI"},  {20, "OSJALKTO"},  {40, "OSTOLASK"},
                                               {100, "OSTOKAST"}, {200, "OSTOVELK"}, {210, "OSTOMAKS"}};
    for (const auto& [state, name] : tables) EXPECT_EQ(PurchasePhaseTable(state), name);
    // States between the known ones and just past the last, such as 211, have no nearest match;
    // they give an empty name.
    for (int unknown : {0, 30, 50, 70, 211}) EXPECT_EQ(PurchasePhaseTable(unknown), "") << unknown;
}

TEST_F(paradoxPurchasePhases, ANamedPhaseTableIsCreatedWithTheWholeLayout) {
    auto paid = Phase("OSTOMAKS");
    EXPECT_EQ(paid->TableBaseName(), "OSTOMAKS");
    EXPECT_EQ(paid->KeyFields(), "OstotilaID;Tilapaiva;Lista");
    EXPECT_EQ(paid->EntityCaption(), "Ostotieto");
    EXPECT_EQ(paid->KVLTable->FieldCount(), 18);
    std::vector<std::string> names;
    paid->KVLTable->GetIndexNames(names);
    for (const char* name : {"idxTilapaiva", "idxLaskupaiva", "idxLasku", "idxToimittaja"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // The count is a lower bound, so the list may also hold names other than the four looked up
    // above.
    EXPECT_GE(names.size(), 4u);

    // A table made without a phase name must also be creatable and readable.
    TDB1AOstokeyt unnamed;
    EXPECT_EQ(unnamed.CreateTable(), 0);
    unnamed.Open();
    EXPECT_EQ(unnamed.KVLTable->RecordCount(), 0);
    EXPECT_EQ(paid->KVLTable->RecordCount(), 0);
}

TEST_F(paradoxPurchasePhases, RowsAreWrittenAndReadBackEveryField) {
    auto payables = Phase("OSTOVELK");
    COB1Ostokeyt row;
    FillRow(row, 7001, 46020, 12);
    ASSERT_EQ(payables->AppendFromObject(&row), 0);
    COB1Ostokeyt noDates;
    FillRow(noDates, 7002, 46020, 13);
    // Day 0 stands for no date in the object. It must become a null column, not the calendar day
    // with number 0, and turn into 0 again on reading.
    noDates.Laskupaiva = 0;
    ASSERT_EQ(payables->AppendFromObject(&noDates), 0);

    ASSERT_TRUE(payables->LocateObject(row));
    COB1Ostokeyt back;
    ASSERT_EQ(payables->ReadCurrent(&back), 0);
    EXPECT_EQ(back.OstotilaID, 7001);
    EXPECT_EQ(back.Tilapaiva, 46020);
    EXPECT_EQ(back.Lista, 12);
    EXPECT_EQ(back.Lahete, 55);
    EXPECT_EQ(back.Lasku, "LASKU-123456");
    EXPECT_EQ(back.ToimittajaID, 301);
    EXPECT_EQ(back.ToimitusID, 302);
    EXPECT_EQ(back.Toimittaja, "Rautatukku Oy");
    EXPECT_EQ(back.Toimitus, "Oma varasto");
    EXPECT_EQ(back.Laskupaiva, 46006);
    EXPECT_EQ(back.Laskusumma, -249.9);
    EXPECT_EQ(back.Laskulaji, 2);
    EXPECT_EQ(back.Laskutyyppi, 1);
    EXPECT_EQ(back.Toimittajanum, 1200);
    EXPECT_EQ(back.Toimitusnum, 1);
    EXPECT_EQ(back.Pankkiviite, "12345 67890");
    EXPECT_EQ(back.Sisainenlasku, 7001);
    EXPECT_EQ(back.Toiminta, 0x300);

    ASSERT_TRUE(payables->LocateObject(noDates));
    EXPECT_TRUE(payables->KVLTable->FieldByName("Laskupaiva")->IsNull()) << "day 0 is stored as no date";
    // The object still holds the invoice day 46006 from the first row, so the 0 below shows that
    // reading a null date overwrites the old value.
    ASSERT_EQ(payables->ReadCurrent(&back), 0);
    EXPECT_EQ(back.Laskupaiva, 0);

    // Same id and day but another list, so the search misses on the last part of the key alone.
    COB1Ostokeyt other(&row);
    other.Lista = 99;
    EXPECT_FALSE(payables->LocateObject(other));
    EXPECT_EQ(payables->GetInt("Lista"), 13) << "a miss leaves the table where it was";
    // All three key parts repeat here. The append returns 1 and shows its own message instead of
    // throwing.
    EXPECT_EQ(payables->AppendFromObject(&row), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Ostotieto on jo olemassa !!!"});
}

// Only bit 0x200 decides: 0x2FF is true whatever its low bits hold, and 0x100 is false.
TEST_F(paradoxPurchasePhases, TheFlag200IsReadFromTheCurrentRow) {
    auto phase = Phase("ODOTATOI");
    const std::pair<int, bool> cases[] = {
        {0x300, true}, {0x200, true}, {0x100, false}, {0, false}, {0x2FF, true}};
    int list = 0;
    for (auto [flags, expected] : cases) {
        COB1Ostokeyt row;
        // The id and day stay the same, so the growing list number is what keeps the five keys
        // unique.
        FillRow(row, 1, 46000, ++list);
        row.Toiminta = int16_t(flags);
        ASSERT_EQ(phase->AppendFromObject(&row), 0);
        // HasFlag200 looks at the table's current row, not at the object, so the table must be
        // placed on the row first.
        ASSERT_TRUE(phase->LocateObject(row));
        EXPECT_EQ(phase->HasFlag200(), expected) << flags;
    }
}

class PurchaseWindow : public ui::TForm {
  public:
    std::vector<unsigned> received;

  protected:
    // Records the number of each message that arrives here and does not pass it on to the base
    // class.
    void DefaultHandler(ui::TMessage& message) override { received.push_back(message.Msg); }
};

// Headers, rows and a phase table as the purchase save leaves them.
class paradoxPurchaseLists : public paradoxPurchasePhases {
  protected:
    // Lists 12 and 13 differ in everything the tests compare: order sums 126 and 136.5, VAT 24 and
    // 0, two rows against one, and phase days yesterday and ten days ahead. The phase days are
    // relative to today because the list shows the distance to the current day.
    void SetUp() override {
        paradoxPurchasePhases::SetUp();
        auto headers = Made<TDB1AOstotila>();
        for (int list : {12, 13}) {
            COB1Ostotila header;
            header.Ostolista = list;
            header.Tilausnumero = "T-" + std::to_string(list);
            header.Toimittajaosasto = "Myynti";
            header.Toimitusosasto = "Varasto";
            header.Tilausyht = list * 10.5;
            header.Valuutta = "SEK";
            header.Kassapaiva = 46030;
            ASSERT_EQ(headers->AppendFromObject(&header), 0);
        }
        auto rows = Made<TDB1AOstorivi>();
        const std::pair<int, int> lines[] = {{12, 1}, {12, 2}, {13, 1}};
        for (auto [list, line] : lines) {
            COB1Ostorivi row;
            row.Ostolista = list;
            row.Ostorivi = int16_t(line);
            row.Sisalvpros = list == 12 ? 24 : 0;
            row.Maara = line;
            ASSERT_EQ(rows->AppendFromObject(&row), 0);
        }
        auto phase = Phase("ODOTATOI");
        const std::pair<int, int> phaseRows[] = {{12, Today() - 1}, {13, Today() + 10}};
        for (auto [list, day] : phaseRows) {
            COB1Ostokeyt row;
            FillRow(row, list, day, list);
            ASSERT_EQ(phase->AppendFromObject(&row), 0);
        }
    }
};

TEST_F(paradoxPurchaseLists, ThePhaseListShowsTheHeaderColumnsAndTheDaysToThePhaseDate) {
    TDV1AOstokeyt list;
    // The list serves all phases, so it has to be told its table before it is opened.
    list.SetTableName("ODOTATOI");
    list.Open();
    vcl::TDataSet& data = *list.KVLTable;
    data.First();
    EXPECT_EQ(list.GetInt("Lista"), 12);
    // This column is the phase day minus today, so a day already past is negative.
    EXPECT_EQ(data.FieldByName("Eropaiva")->AsInteger(), -1) << "yesterday";
    EXPECT_EQ(data.FieldByName("Tilausnumero")->AsString(), "T-12");
    // The two department columns have other names in the list than in the header: Toimosasto shows
    // Toimittajaosasto, and Vastosasto shows Toimitusosasto.
    EXPECT_EQ(data.FieldByName("Toimosasto")->AsString(), "Myynti");
    EXPECT_EQ(data.FieldByName("Vastosasto")->AsString(), "Varasto");
    EXPECT_EQ(data.FieldByName("Valuutta")->AsString(), "SEK");
    // Comes from the header's Tilausyht, 12 * 10.5 = 126, shown with two decimals and a decimal
    // comma.
    EXPECT_EQ(data.FieldByName("Tilaussumma")->DisplayText(), "126,00");
    EXPECT_EQ(int(data.FieldByName("Kassapv")->AsDateTime()), 46030);
    EXPECT_EQ(data.FieldByName("Laskusumma")->DisplayText(), "-249,90");
    data.Next();
    EXPECT_EQ(data.FieldByName("Eropaiva")->AsInteger(), 10) << "ten days ahead";
    EXPECT_EQ(data.FieldByName("Tilausnumero")->AsString(), "T-13");
}

TEST_F(paradoxPurchaseLists, TheRowsFollowTheCurrentOrder) {
    TDV1AOstokeyt list;
    list.SetTableName("ODOTATOI");
    list.Open();
    // Walks the detail table from its first row to the end and collects the order number and VAT
    // rate. Only rows of the order that is current in the phase list should appear, so a wrong
    // link shows up as a foreign order number.
    auto rowsShown = [&] {
        std::vector<std::pair<int, double>> shown;
        for (list.TBLOstorivi->First(); !list.TBLOstorivi->Eof(); list.TBLOstorivi->Next())
            shown.emplace_back(list.TBLOstorivi->FieldByName("Ostolista")->AsInteger(),
                               list.TBLOstorivi->FieldByName("Alvpros")->AsFloat());
        return shown;
    };
    list.KVLTable->First();
    EXPECT_EQ(rowsShown(), (std::vector<std::pair<int, double>>{{12, 24.0}, {12, 24.0}}));
    // The walk has reached the end, where the data set still stands on its last row, so the field
    // can be read without moving back.
    EXPECT_EQ(list.TBLOstorivi->FieldByName("Alvpros")->DisplayText(), "24,0");
    // Moving the phase list is enough; the detail table is not reopened or filtered by the test.
    list.KVLTable->Next();
    EXPECT_EQ(rowsShown(), (std::vector<std::pair<int, double>>{{13, 0.0}}));
    EXPECT_EQ(list.TBLOstorivi->FieldByName("Maara")->DisplayText(), "1,00");
}

TEST_F(paradoxPurchaseLists, MovesAreToldToTheWindowOnlyWhenAskedAndNotWhileControlsAreOff) {
    // The window and the event processing below need an application object, so it has to exist
    // before either is used.
    ui_test::EnsureApplication();
    PurchaseWindow window;
    TDV1AOstokeyt list(nullptr, &window);
    list.SetTableName("ODOTATOI");
    list.Open();
    list.KVLTable->Last();
    // Messages are posted, not sent. Without running the event loop the list of received messages
    // would be empty even if one was waiting, and the check would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.received.empty()) << "the flag is off after construction";

    list.NotifyOnScroll = true;
    // The table stood on the last row, so this is a real move to another record.
    list.KVLTable->First();
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.received.empty());
    for (unsigned message : window.received) EXPECT_EQ(message, 32874u);

    // The messages of the earlier move must go first, or the final check for an empty list would
    // fail on them.
    window.received.clear();
    // The flag stays on here, so the disabled controls alone keep the walk quiet. Enabling them
    // again must not post a late message either, which is why the queue is run only after that.
    list.KVLTable->DisableControls();
    for (list.KVLTable->First(); !list.KVLTable->Eof(); list.KVLTable->Next()) {
    }
    list.KVLTable->EnableControls();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.received.empty()) << "a walk with the controls off posts nothing";
}

TEST_F(paradoxPurchaseLists, TheListSortsByDateOrBySupplier) {
    TDV1AOstokeyt list;
    list.SetTableName("ODOTATOI");
    list.Open();
    list.SortByDate();
    EXPECT_EQ(list.KVLTable->IndexName(), "idxTilapaiva");
    list.SortBySupplier();
    EXPECT_EQ(list.KVLTable->IndexName(), "idxToimittaja");
}

// ---------------------------------------------------------------------------
// The purchase order with its related records

const std::string& NameOf(const std::unique_ptr<DO3Toimitta>& party) {
    return party->NIMI;
}

class paradoxPurchaseOrder : public ParadoxTest {
  protected:
    void SetUp() override {
        ParadoxTest::SetUp();
        const std::string directory = company_.Directory();
        // A child creates the tables, closes the database and returns 0. Waiting for it here
        // ensures that the tables are complete before the test opens the same directory and
        // inserts rows.
        ASSERT_EQ(datatest::WaitChild(datatest::StartChild([&] {
                      qdb::TQDBDatabase database;
                      database.SetDatabaseName("Codes");
                      database.SetDirectory(directory);
                      database.Open();
                      datatest::RunStatements(directory, datatest::SetupseqTable(1000, 1));
                      CreateTableFromDef(database, TDB3Henkkunta::Definition());
                      CreateTableFromDef(database, TDB3Maksehto::Definition());
                      for (const TKVL3TableDef* table : datatest::PartyTableDefinitions())
                          CreateTableFromDef(database, *table);
                      database.Close();
                      return 0;
                  })),
                  0);
        company_.Open();
        // The inserts name no columns, so the values must follow the column order of the table
        // definitions; a new column there means a new value here.
        company_.Exec(
            "INSERT INTO HENKKUNTA VALUES (3, 'MATTI', 'Virtanen', 'Matti', '', '', '', '', '', '', 0, 0, "
            "'', 0, "
            "0, 0)");
        company_.Exec("INSERT INTO MAKSEHTO VALUES (5, '1', '14 pv netto', 0, 14, 0, 0, 0)");
        const struct {
            int32_t id;
            const char* name;
        } suppliers[] = {
            {301, "Rautatukku Oy"}, {302, "Oma varasto"}, {401, "Huolinta Ab"}, {402, "Kuljetus Oy"}};
        // Each supplier needs a details row and a supplier row, and the same number links the two.
        // The last argument of DetailsRow is read back as SIDOSTYYPPI, 2 for these suppliers and 1
        // for the customer below.
        for (const auto& supplier : suppliers) {
            company_.Exec(datatest::DetailsRow(supplier.id, supplier.name, 0, 2));
            company_.Exec(
                datatest::SupplierRow(supplier.id, "T" + std::to_string(supplier.id), supplier.id, 0));
        }
        // A customer is no supplier.
        company_.Exec(datatest::DetailsRow(501, "Asiakas Oy", 0, 1));
        company_.Exec(datatest::CustomerRow(501, "A501", 501, 0));
    }

    datatest::TestCompanyDatabase company_;
};

TEST_F(paradoxPurchaseOrder, ANewOrderIsAClearedHeaderWithSixEmptyRecords) {
    COV1Ostotila order;
    EXPECT_EQ(order.Tilauspaiva, Today());
    EXPECT_EQ(order.Valuutta, "EUR");
    // The loop takes addresses because a unique_ptr cannot be copied. The null check must stop the
    // test, since NameOf follows the pointer.
    for (auto* party : {&order.DeliveryParty, &order.Supplier, &order.Forwarder, &order.Carrier}) {
        ASSERT_NE(*party, nullptr);
        EXPECT_EQ(NameOf(*party), "");
    }
    EXPECT_EQ(order.Handler->TUNNUS, "");
    EXPECT_EQ(order.PaymentTerm->MAKSEHTOTUNNUS, "");
}

// The ids come from two places: delivery party and supplier from the phase row, 302 and 301, and
// forwarder and carrier from the order itself, 401 and 402. The handler is found although its code
// is given in lower case.
TEST_F(paradoxPurchaseOrder, LoadRelatedFillsThePartiesHandlerAndPaymentTerm) {
    COV1Ostotila order;
    order.HuolitsijaID = 401;
    order.KuljliikeID = 402;
    order.Kasittelija = "matti";
    order.Maksuehto = "1";
    COB1Ostokeyt phase;
    FillRow(phase, 12, 46000, 12);
    ASSERT_EQ(order.LoadRelated(phase), 0);
    EXPECT_EQ(NameOf(order.DeliveryParty), "Oma varasto");
    EXPECT_EQ(NameOf(order.Supplier), "Rautatukku Oy");
    EXPECT_EQ(NameOf(order.Forwarder), "Huolinta Ab");
    EXPECT_EQ(NameOf(order.Carrier), "Kuljetus Oy");
    EXPECT_EQ(order.Supplier->RecordId, 301);
    EXPECT_EQ(order.Supplier->TOIMITTANO, 301);
    EXPECT_EQ(order.Supplier->SIDOSTYYPPI, 2);
    EXPECT_EQ(order.Handler->SUKUNIMI, "Virtanen");
    EXPECT_EQ(order.PaymentTerm->MAKSEHTOTEXT, "14 pv netto");
    EXPECT_EQ(order.PaymentTerm->NETTOPAIVIA, 14);
    EXPECT_TRUE(company_.MessageTexts().empty());

    // Clearing empties the related records and also the order's own fields, including the ids they
    // were loaded by.
    order.ClearAll();
    EXPECT_EQ(NameOf(order.Supplier), "");
    EXPECT_EQ(order.Handler->SUKUNIMI, "");
    EXPECT_EQ(order.PaymentTerm->MAKSEHTOTEXT, "");
    EXPECT_EQ(order.HuolitsijaID, 0);
}

TEST_F(paradoxPurchaseOrder, AMissingPartyClearsItsRecordAndIdZeroLeavesIt) {
    COV1Ostotila order;
    // The term must be one that exists: an unknown term shows a message, and the test ends by
    // expecting none.
    order.Maksuehto = "1";
    COB1Ostokeyt phase;
    FillRow(phase, 12, 46000, 12);
    ASSERT_EQ(order.LoadRelated(phase), 0);
    ASSERT_EQ(NameOf(order.DeliveryParty), "Oma varasto");

    ASSERT_EQ(NameOf(order.Supplier), "Rautatukku Oy");

    phase.ToimitusID = 999;  // no such party
    // Id 0 means that nothing is looked up, which is different from an id that is looked up and
    // not found. The supplier from the first load therefore stays, while the delivery party is
    // emptied.
    phase.ToimittajaID = 0;
    // This id exists among the party details but has no supplier row, so it counts as missing.
    order.HuolitsijaID = 501;  // a customer, not a supplier
    ASSERT_EQ(order.LoadRelated(phase), 0);
    EXPECT_EQ(NameOf(order.DeliveryParty), "") << "a missing party clears the record";
    EXPECT_EQ(order.DeliveryParty->RecordId, 0);
    EXPECT_EQ(NameOf(order.Supplier), "Rautatukku Oy") << "id 0 leaves the record";
    EXPECT_EQ(NameOf(order.Forwarder), "");
    EXPECT_TRUE(company_.MessageTexts().empty()) << "a missing party is not shown";
}

TEST_F(paradoxPurchaseOrder, AMissingHandlerIsQuietAndAMissingPaymentTermIsShown) {
    COV1Ostotila order;
    order.Kasittelija = "MATTI";
    order.Maksuehto = "1";
    COB1Ostokeyt phase;
    // The first load fills both records, so that the second one can show whether a failed lookup
    // clears or keeps them.
    ASSERT_EQ(order.LoadRelated(phase), 0);
    order.Kasittelija = "NOBODY";
    order.Maksuehto = "";
    // A failed lookup of the handler or the term does not make the load fail; the result is still
    // 0.
    ASSERT_EQ(order.LoadRelated(phase), 0);
    EXPECT_EQ(order.Handler->TUNNUS, "MATTI") << "a missing handler keeps the record";
    EXPECT_EQ(order.PaymentTerm->MAKSEHTOTUNNUS, "1") << "a missing term keeps the record";
    // One message over both loads: the missing term reports itself and the missing handler does
    // not.
    ASSERT_EQ(company_.MessageTexts().size(), 1u);
    EXPECT_NE(company_.MessageTexts()[0].find("ei löydy"), std::string::npos) << company_.MessageTexts()[0];
}

}  // namespace
}  // namespace paradoxtest
