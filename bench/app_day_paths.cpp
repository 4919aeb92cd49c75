// The day's heaviest user paths on one company of 100 000 products, 20 000
// customers and 20 000 invoices of ten rows (200 000 invoice rows), each
// against the same work done with SQL in SQLite on the same rows, in a file
// beside the company, in the same program:
//   ProductList      the product list opened on its first screen of rows (made,
//                    shown, painted, closed), against SQLite selecting the same
//                    rows into a plain QTableView shown the same way ("ratio");
//                    "ratio_sql" is against the SELECT alone;
//   FindCustomer     in the open customer register, the name search with a part
//                    of a name three quarters down the register, the list moved
//                    onto that customer and painted, against SQLite finding the
//                    first customer in key order whose name holds the text and
//                    showing a screen of customers from it in a plain QTableView
//                    painted the same way ("ratio"); "ratio_sql" is against the
//                    search alone;
//   SaveOrder        F9 on a new 50-row order in the order editor (list number,
//                    row ids, rows, row log, reservations, header, phase row),
//                    against SQLite doing the same inserts and updates in one
//                    transaction, the row ids taken before it in a transaction of
//                    their own as the program takes them from its sequence, each
//                    commit as durable as the program's ("syncs" per save: one
//                    makes the id take durable, two the order's too);
//                    each new row logs one event, without waiting;
//   InvoicingReport  the invoicing report over 2024, against SQLite joining the
//                    same phase rows, headers and customers (BenchInvoicingPeer.h).
// The company is made once per run, before the benchmarks. "ratio" is the
// path's time over SQLite's; run with --benchmark_repetitions and read the medians.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchInvoicingPeer.h"
#include "BenchRatio.h"
#include "BenchSalesCompany.h"
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/TO4Alvkoodi.h"
#include "dbengine/util/OSLayer.h"
#include "forms/FormWindowState.h"
#include "forms/TKVL3Grid.h"
#include "forms/TKVL4Search.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "parties/TUIL3Asiakas.h"
#include "platform/ui/DialogRunner.h"
#include "platform/vcl/TField.h"
#include "products/TLPxTuotteet.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "support/NewCompany.h"

namespace {

// Fills a company in the program's own tables and a SQLite file with rows from the same formulas,
// then measures user paths on the two against each other. main makes both before the benchmarks
// run and lends them through g_company and g_sqlite. The list, search and save benchmarks hand a
// RatioTimer one lambda per side, then compare what the two sides showed or stored and end in an
// error when they differ. Saving an order changes both copies, so the order counter, the list
// numbers and the row ids have to advance in step.
constexpr int kProducts = 100000;
constexpr int kCustomers = 20000;
constexpr int kInvoices = 20000;
constexpr int kRowsPerInvoice = 10;
constexpr int kOrderRows = 50;
// The one product group, used both as its key and as its shown code. The whole product register
// carries it, so a selection by group covers the 100 000 products.
constexpr const char* kGroup = "A1";
// The customer searched for, three quarters down the register in key order.
constexpr int kSearchedCustomer = 15000;
// Must lie within 1 to kCustomers, as the customers are numbered from 1.
constexpr int32_t kOrderCustomer = 1001;
// The NUMESARJ row the order numbers come from. The SQL of takeNumber_ has this 4 written into it,
// so the two must change together.
constexpr int kListSeries = 4;
// Ids of the sequence the row ids come from: products 1.., invoice rows after them.
constexpr int32_t kFirstInvoiceRowId = kProducts + 1;
// 100 001 + 20 000 * 10 = 300 001, one past the last invoice row's id.
constexpr int32_t kFirstFreeId = kFirstInvoiceRowId + kInvoices * kRowsPerInvoice;
constexpr double kTarget = 3.0;

using benchsales::CheckSqlite;
using benchsales::ExecSqlite;

// processEvents leaves deferred deletions waiting when no event loop is running, so they are sent
// by hand; the second pass handles what the deletions themselves posted.
void Events() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Invoice row k: ten to an invoice, products scattered over the register.
struct InvoiceRow {
    int32_t id, lista, rivi, product;
    double quantity, price;
};
// 7919 has no factor in common with 100 000, so 100 000 rows in a run touch each product once, and
// the 200 000 rows touch it twice. Row k = 12 gets id 100 013, list 2, row 3, product 95 029 and
// quantity 3. The largest product, 199 999 * 7919, still fits an int; beyond about 271 000 rows it
// would overflow.
InvoiceRow InvoiceRowAt(int k) {
    const int i = (k * 7919) % kProducts;
    return {kFirstInvoiceRowId + k, 1 + k / kRowsPerInvoice,    1 + k % kRowsPerInvoice, i + 1,
            double(1 + k % 5),      benchsales::ProductPrice(i)};
}

// Row r of the n-th order saved: a product of its own, 1 to 4 of it.
struct OrderRow {
    // Counts from 0, as the benchsales name and price functions do; the product's id is index + 1.
    int index;
    double quantity;
};
// 37 shares no factor with 100 000, so a product comes round again only after 100 000 rows, or
// 2000 orders, and the rows of one order have different products. Order 3, row 5 gives 155 * 37 =
// 5735 and quantity 2. The 64-bit product keeps a large n from overflowing.
OrderRow OrderRowAt(int n, int r) {
    return {int((int64_t(n) * kOrderRows + r) * 37 % kProducts), double(1 + r % 4)};
}

// The company of the program: the tables of a new company, filled.
class DayCompany {
  public:
    DayCompany() {
        SetWindowStatePath(company_.Directory() + "/../QrvIkkuna");
        AddGroup();
        {
            // The table object lives only in this block, so its hold on the products is gone
            // before the customers and invoices are added.
            TDB1ATuotteet products(nullptr, true);
            benchsales::HoldAlone(products);
            benchsales::AppendProducts(*products.KVLTable, kProducts, kGroup);
        }
        benchsales::AppendCustomers(company_.Database(), kCustomers);
        benchsales::AppendInvoices(kInvoices, kCustomers);
        AppendInvoiceRows();
        // New orders and rows take numbers and ids past the ones given here.
        company_.Exec("UPDATE NUMESARJ SET LUKUARVO = " + std::to_string(kInvoices + 1) +
                      " WHERE NUMESARJID = " + std::to_string(kListSeries));
        // Fill puts the same starting values into SQLite, 20 001 as the next list number and 300
        // 001 as the next row id. Were they to differ, the two sides would number the same order
        // differently.
        company_.Exec("UPDATE SETUPSEQ SET ARVO = " + std::to_string(kFirstFreeId) + " WHERE KENTTAID = 1");
    }
    ~DayCompany() { SetWindowStatePath(""); }

    testsupport::NewCompany& Company() { return company_; }

  private:
    // Adds the one group that the products and invoice rows refer to. A nonzero result from the
    // append throws, which stops the run before a half-filled company could be measured.
    static void AddGroup() {
        TDB1ATuoteryhma groups(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = kGroup;
        group.Ryhmanimi = "Kiinnikkeet";
        group.Alvkoodi = 1;
        group.Myyntitili = 3001;
        if (groups.AppendFromObject(&group) != 0) throw std::runtime_error("group");
    }

    static void AppendInvoiceRows() {
        TDB1AMyynrivi rows(nullptr, true);
        benchsales::HoldAlone(rows);
        COB1Myynrivi row;
        for (int k = 0; k < kInvoices * kRowsPerInvoice; ++k) {
            const InvoiceRow r = InvoiceRowAt(k);
            // One record object serves the whole loop; clearing it keeps a field of the previous
            // row from carrying over into this one.
            row.Clear();
            row.Lista = r.lista;
            row.Rivi = int16_t(r.rivi);
            row.MyynriviID = r.id;
            row.Tuoteindex = r.product;
            // r.product is an id counted from 1, while the name and number functions count from 0.
            row.Tuotenumero = benchsales::ProductNumber(r.product - 1);
            row.Tuotenimi = benchsales::ProductName(r.product - 1);
            row.Ryhma = kGroup;
            row.Maara = r.quantity;
            row.Hinta = r.price;
            row.Kerroin = 1;
            if (rows.AppendFromObject(&row) != 0) throw std::runtime_error("invoice row");
        }
    }

    testsupport::NewCompany company_;
};

// The same rows in SQLite, with the statements of each path prepared.
class SqliteDay {
  public:
    // Tables first, then their rows, then the invoicing peer, and the path statements last. The
    // order matters: Prepare compiles an INSERT into MYYNTILA, which the batch below does not
    // create, and SQLite cannot compile a statement on a table that does not exist yet.
    explicit SqliteDay(const std::string& path) {
        CheckSqlite(sqlite3_open((path + "/day.sqlite").c_str(), &db_), db_);
        ExecSqlite(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF");
        ExecSqlite(
            db_,
            "CREATE TABLE TUOTERYHMA (Ryhmaindex TEXT PRIMARY KEY, Ryhma TEXT, Ryhmanimi TEXT, Alvkoodi "
            "INTEGER);"
            "CREATE TABLE TUOTTEET (TuoteID INTEGER PRIMARY KEY, Tuoteindex TEXT, Ryhmaindex TEXT, "
            "Tuotenumero TEXT, Tuotenimi TEXT, Hinta1 REAL, Varastossa REAL, Varattu REAL);"
            "CREATE UNIQUE INDEX TUOTTEET_RYHMA ON TUOTTEET (Ryhmaindex, Tuoteindex);"
            "CREATE TABLE ASIAKAS (SIDOSID INTEGER PRIMARY KEY, AAKKOSID TEXT UNIQUE, ASIAKASNO INTEGER "
            "UNIQUE, POSTINO INTEGER, SIDOSLAJITUNNUS INTEGER, AKTIIVI INTEGER, TILA INTEGER);"
            "CREATE TABLE SIDOSDET (SIDOSID INTEGER PRIMARY KEY, NIMI TEXT, NIMI2 TEXT, LAHIOSOITE TEXT, "
            "POSTIOSOITE TEXT, PUHELIN TEXT, FAKSI TEXT);"
            "CREATE TABLE MYYNRIVI (MyynriviID INTEGER PRIMARY KEY, Lista INTEGER, Rivi INTEGER, "
            "Tuoteindex INTEGER, Ryhma TEXT, Tuotenumero TEXT, Tuotenimi TEXT, Maara REAL, Hinta REAL, "
            "Kerroin REAL, UNIQUE (Lista, Rivi));"
            "CREATE TABLE MYYNTIRIVILOG (ID INTEGER PRIMARY KEY, MYYNLISTA INTEGER, MYYNRIVIID INTEGER, "
            "TUOTEID INTEGER, MAARA REAL, AIKA REAL);"
            "CREATE TABLE LAHELUPA (Lista INTEGER PRIMARY KEY, Tilapaiva INTEGER, Laskuasnum INTEGER, "
            "Laskusumma REAL);"
            "CREATE TABLE NUMESARJ (NUMESARJID INTEGER PRIMARY KEY, LUKUARVO INTEGER);"
            "CREATE TABLE SETUPSEQ (KENTTAID INTEGER PRIMARY KEY, ARVO INTEGER)");
        Fill();
        invoicing_ = std::make_unique<benchsales::SqliteInvoicing>(db_, kInvoices, kCustomers);
        Prepare();
    }
    // SQLite refuses to close a connection that still has open statements, so the invoicing peer,
    // which was given db_, goes first and the statements next. A new statement member must be
    // added to this list; finalizing a null one does nothing.
    ~SqliteDay() {
        invoicing_.reset();
        for (sqlite3_stmt* statement : {screen_, find_, screenFrom_, keyOf_, takeIds_, takeNumber_, row_,
                                        log_, reserve_, reserved_, header_, phase_})
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    // A copy would finalize the same statements and close the same connection a second time.
    SqliteDay(const SqliteDay&) = delete;
    SqliteDay& operator=(const SqliteDay&) = delete;

    // How many of the save's two commits (the id take, then the order) are durable.
    void SetDurable(uint64_t syncsPerSave) {
        // With 0 neither commit waits for the disk; a count above two acts as two. The flags take
        // effect at the next SaveOrder.
        idsDurable_ = syncsPerSave >= 1;
        orderDurable_ = syncsPerSave >= 2;
    }

    // The first rows of the group in index order, as the list shows them.
    void ShowFirstScreen(QTableView& view, QStandardItemModel& model, int rows, double& sqlSeconds) {
        // The clock covers the two queries and the making of the texts, and stops before the model
        // is touched. That keeps widget work out of sqlSeconds, which is added to and not reset
        // here.
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::vector<QString>> texts;
        // SQLITE_STATIC makes SQLite keep the pointer without copying, which is right for a
        // literal that lives as long as the program. Texts built in local strings are bound with
        // SQLITE_TRANSIENT instead.
        sqlite3_bind_text(screen_, 1, kGroup, -1, SQLITE_STATIC);
        sqlite3_bind_int(screen_, 2, rows);
        while (sqlite3_step(screen_) == SQLITE_ROW) {
            texts.push_back({Text(screen_, 0), Text(screen_, 1),
                             QString::number(sqlite3_column_double(screen_, 2), 'f', 2),
                             QString::number(sqlite3_column_double(screen_, 3), 'f', 2),
                             QStringLiteral("EUR"),
                             QString::number(sqlite3_column_double(screen_, 4), 'f', 2)});
        }
        // A stepped statement must be reset before it can be bound again, and until then it holds
        // its read of the database open.
        sqlite3_reset(screen_);
        sqlGroups_ = 0;
        // Compiled afresh in each call, so unlike screen_ its preparation counts in the SQL time.
        sqlite3_stmt* groups = nullptr;
        CheckSqlite(sqlite3_prepare_v2(db_, "SELECT Ryhma, Ryhmanimi FROM TUOTERYHMA ORDER BY Ryhmaindex", -1,
                                       &groups, nullptr),
                    db_);
        while (sqlite3_step(groups) == SQLITE_ROW) ++sqlGroups_;
        sqlite3_finalize(groups);
        sqlSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        model.setRowCount(int(texts.size()));
        // Five selected values and the fixed EUR make six columns: number, name, free stock,
        // price, currency, stock.
        model.setColumnCount(6);
        for (size_t r = 0; r < texts.size(); ++r)
            for (size_t c = 0; c < texts[r].size(); ++c)
                model.setItem(int(r), int(c), new QStandardItem(texts[r][c]));
        // The view does not take ownership of the model, so the caller has to keep the model alive
        // while the view uses it.
        view.setModel(&model);
    }

    // The first customer in key order whose name holds the text; 0 when none.
    int32_t FindByName(const std::string& text) {
        // The leading % rules out an index lookup on the name, so rows are tested one after
        // another. LIKE ignores the case of ASCII letters, and a % or _ inside the text would
        // itself act as a wildcard.
        const std::string pattern = "%" + text + "%";
        sqlite3_bind_text(find_, 1, pattern.c_str(), int(pattern.size()), SQLITE_TRANSIENT);
        // The id is read before the reset, after which the column values are gone. A step that
        // fails also gives 0, just as a search without a match does.
        const int32_t found = sqlite3_step(find_) == SQLITE_ROW ? sqlite3_column_int(find_, 0) : 0;
        sqlite3_reset(find_);
        return found;
    }

    // A screen of the register in key order from the customer of that key, in
    // the list's columns.
    void ShowScreenFrom(QTableView& view, QStandardItemModel& model, const std::string& key, int rows) {
        sqlite3_bind_text(screenFrom_, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(screenFrom_, 2, rows);
        // Drops the rows of the previous search, so a shorter result cannot leave old customers
        // below it.
        model.setRowCount(0);
        model.setColumnCount(5);
        int r = 0;
        while (sqlite3_step(screenFrom_) == SQLITE_ROW) {
            model.setRowCount(r + 1);
            // The customer number is formatted from an integer; the four columns after it are
            // plain texts. The model takes ownership of the items.
            model.setItem(r, 0, new QStandardItem(QString::number(sqlite3_column_int(screenFrom_, 0))));
            for (int c = 1; c < 5; ++c) model.setItem(r, c, new QStandardItem(Text(screenFrom_, c)));
            ++r;
        }
        sqlite3_reset(screenFrom_);
        // The view is attached at the first call only; later calls change the model under it, and
        // the view follows row by row.
        if (view.model() != &model) view.setModel(&model);
        // As the list does: the view's pending updates painted, then the rows again,
        // so that none of the view's own painting waits for the list's next events.
        QApplication::processEvents();
        view.viewport()->repaint();
    }

    // The key of the customer of that SIDOSID.
    std::string KeyOf(int32_t id) {
        // The key stays empty when no customer has the id, as with the 0 that FindByName returns
        // for no match. The text is copied into key before the reset, which ends the life of
        // SQLite's pointer.
        sqlite3_bind_int(keyOf_, 1, id);
        std::string key;
        if (sqlite3_step(keyOf_) == SQLITE_ROW)
            key = reinterpret_cast<const char*>(sqlite3_column_text(keyOf_, 0));
        sqlite3_reset(keyOf_);
        return key;
    }

    // The n-th order: a number from the series, its rows with their log rows and
    // reservations, the header and the phase row, in one transaction.
    void SaveOrder(int n) {
        // SQLite does not let the synchronous level change inside a transaction, so it is set
        // before each BEGIN. IMMEDIATE takes the write lock at once rather than at the first
        // write.
        Synchronous(idsDurable_);
        ExecSqlite(db_, "BEGIN IMMEDIATE");
        // Takes 50 ids in one step. For the first order ARVO goes from 300 001 to 300 051 and
        // firstId is 300 001, so the rows get 300 001 to 300 050.
        sqlite3_bind_int(takeIds_, 1, kOrderRows);
        CheckSqlite(sqlite3_step(takeIds_), db_);
        const int32_t firstId = sqlite3_column_int(takeIds_, 0);
        // The UPDATE still stands on its returned row, and SQLite refuses to commit while a
        // writing statement is unfinished. The reset ends it before the COMMIT.
        sqlite3_reset(takeIds_);
        ExecSqlite(db_, "COMMIT");
        Synchronous(orderDurable_);
        ExecSqlite(db_, "BEGIN IMMEDIATE");
        CheckSqlite(sqlite3_step(takeNumber_), db_);
        const int32_t list = sqlite3_column_int(takeNumber_, 0);
        sqlite3_reset(takeNumber_);
        // The sum of the rows without tax; header_ works out the tax and the total with tax from
        // it.
        double total = 0;
        for (int r = 0; r < kOrderRows; ++r) {
            const OrderRow o = OrderRowAt(n, r);
            const std::string number = benchsales::ProductNumber(o.index);
            const std::string name = benchsales::ProductName(o.index);
            const double price = benchsales::ProductPrice(o.index);
            sqlite3_bind_int(row_, 1, list);
            sqlite3_bind_int(row_, 2, r + 1);
            sqlite3_bind_int(row_, 3, o.index + 1);
            sqlite3_bind_text(row_, 4, kGroup, -1, SQLITE_STATIC);
            sqlite3_bind_text(row_, 5, number.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(row_, 6, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(row_, 7, o.quantity);
            sqlite3_bind_double(row_, 8, price);
            // The id is the ninth parameter because row_ names MyynriviID last, unlike the insert
            // in Fill, where it is the first value.
            sqlite3_bind_int(row_, 9, firstId + r);
            CheckSqlite(sqlite3_step(row_), db_);
            sqlite3_reset(row_);
            const sqlite3_int64 rowId = firstId + r;
            sqlite3_bind_int(log_, 1, list);
            sqlite3_bind_int64(log_, 2, rowId);
            sqlite3_bind_int(log_, 3, o.index + 1);
            sqlite3_bind_double(log_, 4, o.quantity);
            CheckSqlite(sqlite3_step(log_), db_);
            sqlite3_reset(log_);
            // Adds to what is already reserved, so the reservations grow from order to order and
            // BM_SaveOrder can compare the running totals of both sides.
            sqlite3_bind_double(reserve_, 1, o.quantity);
            sqlite3_bind_int(reserve_, 2, o.index + 1);
            CheckSqlite(sqlite3_step(reserve_), db_);
            sqlite3_reset(reserve_);
            total += o.quantity * price;
        }
        sqlite3_bind_int(header_, 1, list);
        sqlite3_bind_int(header_, 2, kOrderCustomer);
        sqlite3_bind_double(header_, 3, total);
        CheckSqlite(sqlite3_step(header_), db_);
        sqlite3_reset(header_);
        sqlite3_bind_int(phase_, 1, list);
        sqlite3_bind_int(phase_, 2, kOrderCustomer);
        sqlite3_bind_double(phase_, 3, total);
        CheckSqlite(sqlite3_step(phase_), db_);
        sqlite3_reset(phase_);
        ExecSqlite(db_, "COMMIT");
    }

    // Gives -1 for a product that is not found, which cannot pass for a real reservation, as the
    // saves only add positive quantities.
    double Reserved(int32_t productId) {
        sqlite3_bind_int(reserved_, 1, productId);
        const double reserved =
            sqlite3_step(reserved_) == SQLITE_ROW ? sqlite3_column_double(reserved_, 0) : -1;
        sqlite3_reset(reserved_);
        return reserved;
    }

    benchsales::SqliteInvoicing& Invoicing() { return *invoicing_; }
    int Groups() const { return sqlGroups_; }

  private:
    void Synchronous(bool on) {
        if (on == synchronous_) return;
        ExecSqlite(db_, on ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
        synchronous_ = on;
    }

    // SQLite returns a null pointer for a NULL column, and fromUtf8 turns that into an empty
    // QString.
    static QString Text(sqlite3_stmt* statement, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
    }

    // The caller owns the result: the members are finalized in the destructor, the ones used for
    // filling in Fill itself.
    sqlite3_stmt* Statement(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        CheckSqlite(sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr), db_);
        return statement;
    }

    // One transaction holds the whole filling; without it each of the several hundred thousand
    // inserts would be a commit of its own. The formulas are those of the company, row for row.
    void Fill() {
        ExecSqlite(db_, "BEGIN");
        ExecSqlite(db_, std::string("INSERT INTO TUOTERYHMA VALUES ('") + kGroup + "', '" + kGroup +
                            "', 'Kiinnikkeet', 1)");
        sqlite3_stmt* product = Statement("INSERT INTO TUOTTEET VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < kProducts; ++i) {
            const std::string number = benchsales::ProductNumber(i);
            const std::string name = benchsales::ProductName(i);
            // Ids start at 1 while the formulas start at 0, so product i has id i + 1. The
            // searches and order rows depend on this shift.
            sqlite3_bind_int(product, 1, i + 1);
            sqlite3_bind_text(product, 2, number.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(product, 3, kGroup, -1, SQLITE_STATIC);
            sqlite3_bind_text(product, 4, number.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(product, 5, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(product, 6, benchsales::ProductPrice(i));
            sqlite3_bind_double(product, 7, benchsales::ProductStock(i));
            sqlite3_bind_double(product, 8, benchsales::kProductReserved);
            CheckSqlite(sqlite3_step(product), db_);
            sqlite3_reset(product);
        }
        sqlite3_finalize(product);
        // AKTIIVI and TILA are both 0, which is what find_ and screenFrom_ ask for, so no customer
        // is filtered out.
        sqlite3_stmt* customer = Statement("INSERT INTO ASIAKAS VALUES (?, ?, ?, ?, NULL, 0, 0)");
        sqlite3_stmt* details = Statement("INSERT INTO SIDOSDET VALUES (?, ?, ?, ?, '00100 HELSINKI', ?, ?)");
        for (int i = 0; i < kCustomers; ++i) {
            const std::string key = benchsales::CustomerKey(i), name = benchsales::CustomerName(i);
            const std::string department = benchsales::CustomerDepartment(i);
            const std::string street = "Katu " + std::to_string(i % 200);
            const std::string phone = benchsales::CustomerPhone(i), fax = benchsales::CustomerFax(i);
            // The same i + 1 serves as SIDOSID and as customer number, and it links the row to its
            // SIDOSDET details.
            sqlite3_bind_int(customer, 1, i + 1);
            sqlite3_bind_text(customer, 2, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(customer, 3, i + 1);
            sqlite3_bind_int(customer, 4, 100 + i % 99000);
            CheckSqlite(sqlite3_step(customer), db_);
            sqlite3_reset(customer);
            sqlite3_bind_int(details, 1, i + 1);
            sqlite3_bind_text(details, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(details, 3, department.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(details, 4, street.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(details, 5, phone.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(details, 6, fax.c_str(), -1, SQLITE_TRANSIENT);
            CheckSqlite(sqlite3_step(details), db_);
            sqlite3_reset(details);
        }
        sqlite3_finalize(customer);
        sqlite3_finalize(details);
        // The values go in the column order of the table, and Kerroin is fixed at 1 as in the
        // company's rows.
        sqlite3_stmt* row = Statement("INSERT INTO MYYNRIVI VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)");
        for (int k = 0; k < kInvoices * kRowsPerInvoice; ++k) {
            const InvoiceRow r = InvoiceRowAt(k);
            const std::string number = benchsales::ProductNumber(r.product - 1);
            const std::string name = benchsales::ProductName(r.product - 1);
            sqlite3_bind_int(row, 1, r.id);
            sqlite3_bind_int(row, 2, r.lista);
            sqlite3_bind_int(row, 3, r.rivi);
            sqlite3_bind_int(row, 4, r.product);
            sqlite3_bind_text(row, 5, kGroup, -1, SQLITE_STATIC);
            sqlite3_bind_text(row, 6, number.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 7, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(row, 8, r.quantity);
            sqlite3_bind_double(row, 9, r.price);
            CheckSqlite(sqlite3_step(row), db_);
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
        ExecSqlite(db_, "INSERT INTO SETUPSEQ VALUES (1, " + std::to_string(kFirstFreeId) + ")");
        ExecSqlite(db_, "INSERT INTO NUMESARJ VALUES (" + std::to_string(kListSeries) + ", " +
                            std::to_string(kInvoices + 1) + ")");
        ExecSqlite(db_, "COMMIT");
    }

    void Prepare() {
        // The group and the order match the index TUOTTEET_RYHMA, so SQLite can read just the
        // first rows from it without sorting the register. The third value is the free stock:
        // stock less reservations.
        screen_ = Statement(
            "SELECT Tuotenumero, Tuotenimi, Varastossa - Varattu, Hinta1, Varastossa FROM TUOTTEET WHERE "
            "Ryhmaindex = ?1 ORDER BY Ryhmaindex, Tuoteindex LIMIT ?2");
        // The unique index on AAKKOSID lets SQLite walk the customers in key order and stop at the
        // first match. For customer index 15 000 that means testing 15 001 names.
        find_ = Statement(
            "SELECT a.SIDOSID FROM ASIAKAS a JOIN SIDOSDET s ON s.SIDOSID = a.SIDOSID WHERE a.TILA = 0 AND "
            "a.AKTIIVI = 0 AND s.NIMI LIKE ?1 ORDER BY a.AAKKOSID LIMIT 1");
        // The >= makes the customer with the given key the first row of the screen, which
        // BM_FindCustomer checks.
        screenFrom_ = Statement(
            "SELECT a.ASIAKASNO, s.NIMI, s.NIMI2, s.PUHELIN, s.FAKSI FROM ASIAKAS a JOIN SIDOSDET s ON "
            "s.SIDOSID = a.SIDOSID WHERE a.TILA = 0 AND a.AKTIIVI = 0 AND a.AAKKOSID >= ?1 ORDER BY "
            "a.AAKKOSID LIMIT ?2");
        keyOf_ = Statement("SELECT AAKKOSID FROM ASIAKAS WHERE SIDOSID = ?");
        // RETURNING sees the row after the update, so taking ?1 off again gives the first of the
        // ids just reserved.
        takeIds_ = Statement("UPDATE SETUPSEQ SET ARVO = ARVO + ?1 WHERE KENTTAID = 1 RETURNING ARVO - ?1");
        // Returns the number before the increase: with LUKUARVO at 20 001 the order gets 20 001
        // and the next one 20 002.
        takeNumber_ = Statement(
            "UPDATE NUMESARJ SET LUKUARVO = LUKUARVO + 1 WHERE NUMESARJID = 4 RETURNING LUKUARVO - 1");
        row_ = Statement(
            "INSERT INTO MYYNRIVI (Lista, Rivi, Tuoteindex, Ryhma, Tuotenumero, Tuotenimi, Maara, Hinta, "
            "Kerroin, MyynriviID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?)");
        // ID is left out, so SQLite numbers the log rows itself.
        log_ = Statement(
            "INSERT INTO MYYNTIRIVILOG (MYYNLISTA, MYYNRIVIID, TUOTEID, MAARA, AIKA) VALUES (?, ?, ?, ?, "
            "julianday('now'))");
        reserve_ = Statement("UPDATE TUOTTEET SET Varattu = Varattu + ? WHERE TuoteID = ?");
        reserved_ = Statement("SELECT Varattu FROM TUOTTEET WHERE TuoteID = ?");
        // ?3 is the total without tax. A total of 100 stores 24 as the tax and 124 as the sum with
        // tax; the rate is written out here and must follow CompanyVatPercent in UseOrderSettings.
        header_ = Statement(
            "INSERT INTO MYYNTILA (Myyntilista, Laskunumero, Laskupaiva, Laskuasnum, Laskunimi, Myyja, "
            "Toimkulut, Alvpros, Alvosuus, Tilausyht, Laskutuskurssi, Katemk) VALUES (?1, 0, 0, ?2, "
            "'Asiakas', "
            "'', 0, 24, ?3 * 0.24, ?3 * 1.24, 1, 0)");
        phase_ = Statement("INSERT INTO LAHELUPA VALUES (?1, julianday('now'), ?2, ?3)");
    }

    sqlite3* db_ = nullptr;
    // Works on db_, so it has to be gone before the connection is closed.
    std::unique_ptr<benchsales::SqliteInvoicing> invoicing_;
    sqlite3_stmt* screen_ = nullptr;
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* screenFrom_ = nullptr;
    sqlite3_stmt* keyOf_ = nullptr;
    sqlite3_stmt* takeIds_ = nullptr;
    sqlite3_stmt* takeNumber_ = nullptr;
    sqlite3_stmt* row_ = nullptr;
    sqlite3_stmt* log_ = nullptr;
    sqlite3_stmt* reserve_ = nullptr;
    sqlite3_stmt* reserved_ = nullptr;
    sqlite3_stmt* header_ = nullptr;
    sqlite3_stmt* phase_ = nullptr;
    // The group count of the latest ShowFirstScreen.
    int sqlGroups_ = 0;
    bool idsDurable_ = false, orderDurable_ = false;
    bool synchronous_ = false;
};

// Borrowed from main, which owns both objects. They are globals because a registered benchmark
// function receives nothing but its State, and they are null outside the benchmark run.
DayCompany* g_company = nullptr;
SqliteDay* g_sqlite = nullptr;

// Returns void so that a benchmark can report the error and leave in one statement, as in return
// Fail(state, ...). SkipWithError alone does not leave the function.
void Fail(benchmark::State& state, const std::string& why) {
    state.SkipWithError(why.c_str());
}

// The product list: the rows computed at its opening, and the grid's size.
struct ListOpening {
    int64_t rows = 0;
    QSize gridSize{560, 380};
    bool firstRowShown = false;
};

// Opens, paints and reads the list, which is then destroyed on return, so a caller timing this
// call also times the closing. RowsComputed is read after the repaint, so it includes the rows the
// painting needed.
ListOpening OpenProductList() {
    ListOpening opening;
    std::unique_ptr<TLPxTuotteet> list(
        ui::CreateForm<TLPxTuotteet>(nullptr, &g_company->Company().LegacyModule()));
    list->show();
    QApplication::processEvents();
    ui::TDBGrid& grid = *list->GridTuotteet;
    grid.viewport()->repaint();
    opening.rows = list->RowsComputed;
    opening.gridSize = grid.size();
    // Product 0 has the first number, so finding it as the current row shows that the list opened
    // at its start.
    opening.firstRowShown =
        list->TableTuotteet->FieldByName("Tuotenumero")->AsString() == benchsales::ProductNumber(0);
    return opening;
}

void BM_ProductList(benchmark::State& state) {
    // An untimed opening that loads what a first use loads. It also fixes the number of rows and
    // the grid size the SQLite side has to match.
    const ListOpening warm = OpenProductList();
    if (!warm.firstRowShown || warm.rows <= 0)
        return Fail(state, "the product list did not open on its first row");
    // Sums over the iterations, so ratio_sql is total time over total time and not a mean of
    // single ratios.
    double listSeconds = 0, sqlSeconds = 0;
    ListOpening opening;
    int peerRows = 0;
    {
        bench::RatioTimer timer(state, kTarget);
        for (auto _ : state)
            timer.Run(
                [&] {
                    const auto start = std::chrono::steady_clock::now();
                    opening = OpenProductList();
                    listSeconds +=
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                },
                [&] {
                    // Declared before the view so that it is destroyed after it; the view uses the
                    // model to its end. Both are made and destroyed inside the timed lambda, as
                    // the list is.
                    QStandardItemModel model;
                    QTableView view;
                    g_sqlite->ShowFirstScreen(view, model, int(warm.rows), sqlSeconds);
                    peerRows = model.rowCount();
                    view.resize(warm.gridSize);
                    view.verticalHeader()->setDefaultSectionSize(17);
                    view.show();
                    QApplication::processEvents();
                    view.viewport()->repaint();
                });
    }
    // opening and peerRows hold the last iteration's results, so it is the last pair that is
    // compared.
    if (!opening.firstRowShown || peerRows != warm.rows) return Fail(state, "the two showed different rows");
    state.counters["ratio_sql"] = sqlSeconds > 0 ? listSeconds / sqlSeconds : 0;
    state.counters["rows_at_open"] = double(opening.rows);
}
// With manual time the reported figure is what is handed to the State, not the wall time of the
// loop. The iteration count is fixed, so the library does not look for one itself.
BENCHMARK(BM_ProductList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FindCustomer(benchmark::State& state) {
    const std::string wanted = benchsales::CustomerName(kSearchedCustomer);
    // Takes what follows the first space. A name without a space would be searched whole, since
    // npos + 1 wraps to 0.
    const std::string text = wanted.substr(wanted.find(' ') + 1);  // "15000 Oy"
    std::unique_ptr<TUIL3AsiakasA> list(ui::CreateForm<TUIL3AsiakasA>(nullptr));
    list->resize(1000, 460);
    list->SetIndex("UNQ_ASIAKAS_NIMI");
    list->show();
    QApplication::processEvents();
    ui::TDBGrid& grid = *list->GridForm->DBGrid;
    // The peer's view: the grid's size and rows, shown beside it.
    QStandardItemModel peerModel;
    QTableView peerView;
    peerView.resize(grid.size());
    peerView.verticalHeader()->setDefaultSectionSize(grid.DefaultRowHeight());
    peerView.show();
    QApplication::processEvents();
    // At least 1, so that the row-count check after the loop guarantees a first row before item(0,
    // 1) is read.
    const int screenRows = std::max(1, grid.VisibleRowCount());
    ui::ScriptedDialogRunner runner;
    bool found = true;
    int32_t peerFound = 0;
    double listSeconds = 0, sqlSeconds = 0;
    {
        bench::RatioTimer timer(state, kTarget);
        for (auto _ : state) {
            // Queued before the click because the search dialog is answered while the click is
            // still running. One script is added per iteration, so a script left over at the end
            // shows that a dialog did not open. The cast throws if some other form appears.
            runner.Then([&](ui::TForm& form) {
                auto& search = dynamic_cast<TKVL4Search&>(form);
                search.EditHaku->SetAsString(text);
                search.OKBtn->click();
            });
            timer.Run(
                [&] {
                    const auto start = std::chrono::steady_clock::now();
                    list->MenuHNimi->Click();
                    QApplication::processEvents();
                    grid.viewport()->repaint();
                    // Stays false after one miss, so a later success cannot hide a failed search.
                    found = found && list->Table()->KVLTable->FieldByName("NIMI")->AsString() == wanted;
                    listSeconds +=
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                },
                [&] {
                    const auto start = std::chrono::steady_clock::now();
                    peerFound = g_sqlite->FindByName(text);
                    // The SQL time ends here: looking up the key and showing the screen count in
                    // the ratio but not in ratio_sql.
                    sqlSeconds +=
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    g_sqlite->ShowScreenFrom(peerView, peerModel, g_sqlite->KeyOf(peerFound), screenRows);
                });
        }
    }
    if (!found || runner.PendingScripts() != 0) return Fail(state, "the register did not find the customer");
    // The peer's id is the index plus one, 15 001. The tests run left to right, so the item is
    // read only when the model has rows.
    if (peerFound != kSearchedCustomer + 1 || peerModel.rowCount() != screenRows ||
        peerModel.item(0, 1)->text().toStdString() != wanted)
        return Fail(state, "SQLite did not find the customer");
    state.counters["ratio_sql"] = sqlSeconds > 0 ? listSeconds / sqlSeconds : 0;
    state.counters["rows_walked"] = kSearchedCustomer + 1;
}
BENCHMARK(BM_FindCustomer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The editor's settings every test of the order save uses.
void UseOrderSettings() {
    // Gives the editor the 24 percent that header_ writes on the SQLite side. These settings are
    // globals and stay changed for whatever runs after this benchmark.
    VatRateTable[1] = {24, 0};
    CompanyVatPercent = 24;
    InvoiceDateBasis = 0;
    for (bool* flag : {&CheckCustomerBalance, &NewOrderToInvoicing, &MandatorySalesSeller,
                       &MandatorySalesOrderMark, &MandatorySalesDeliveryMethod, &MandatorySalesDeliveryTerms,
                       &MandatorySalesDeliveryCosts, &AutoAskSalesBackorder, &CheckStockBalance})
        *flag = false;
}

// Replaces what the field holds by typing the text, key by key.
void Type(ui::TEntryField& field, const std::string& text) {
    field.setFocus();
    field.SetAsString("");
    for (const QChar ch : QString::fromStdString(text)) {
        // Qt's key codes of the ASCII digits and letters are their upper-case codes.
        QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&field, &press);
    }
}

// Types the n-th order into the editor as a user would: customer, then the rows.
bool TypeOrder(TEPxMyyntilaLA& editor, int n) {
    Type(*editor.EditToimasno, std::to_string(kOrderCustomer));
    // Moving the focus makes the editor leave the customer field, and once the events have run the
    // order must carry that customer. A mismatch ends the typing before rows are added to the
    // wrong order.
    editor.EditToimasiakas->setFocus();
    Events();
    if (editor.Order->Laskuasnum != kOrderCustomer) return false;
    editor.MenuF2Click();
    TDB1ATuotteet products(nullptr, true);
    for (int r = 0; r < kOrderRows; ++r) {
        const OrderRow o = OrderRowAt(n, r);
        COB1Tuotteet product;
        if (!products.FindKey(o.index + 1) || products.ReadCurrent(&product) != 0) return false;
        // The first row is the one MenuF2Click left ready; the later ones are begun with F3.
        if (r > 0) editor.MenuF3Click();
        editor.AddProductRow(product);
        editor.NumMaara->SetAsFloat(o.quantity);
        // The quantity is set from code, not by leaving the field, so the exit handler is called
        // by hand.
        editor.NumMaaraExit();
    }
    return editor.RowCount() == kOrderRows;
}

// F9 answered Yes; true when the order was stored and a new one started.
bool PressF9(TEPxMyyntilaLA& editor) {
    // Success needs four signs together: the prepared Yes was used, exactly one message appeared,
    // the last saved list changed, and the order now open has no list number yet. An extra
    // question or error message therefore counts as a failure.
    ui::RecordingPrompter& messages = g_company->Company().Messages();
    messages.Reset();
    messages.Answer(ui::Button::Yes);
    const int32_t before = editor.LastSavedList;
    editor.MenuF9Click();
    Events();
    return messages.PendingAnswers() == 0 && messages.Messages().size() == 1 &&
           editor.LastSavedList != before && editor.Order->PhaseRecord.Lista == 0;
}

void BM_SaveOrder(benchmark::State& state) {
    UseOrderSettings();
    auto editor = std::make_unique<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0);
    editor->show();
    editor->activateWindow();
    QApplication::setActiveWindow(editor.get());
    Events();
    // Static because the function is entered again for repetitions: both copies keep the earlier
    // orders, and counting on gives a new order other products. The same n goes to both sides.
    static int orders = 0;
    // A first save warms the editor (it may make files); a second shows how
    // durable the commits of a save are.
    uint64_t syncs = 0;
    for (int warm = 0; warm < 2; ++warm) {
        const int n = orders++;
        if (!TypeOrder(*editor, n)) return Fail(state, "the order could not be typed");
        const uint64_t syncsBefore = qdb::OSFileSyncCount();
        if (!PressF9(*editor)) return Fail(state, "the order was not saved");
        syncs = qdb::OSFileSyncCount() - syncsBefore;
        // Set before the peer saves, so SQLite's commits match the save just counted. The second
        // pass overwrites the first, and its count stands for the timed loop.
        g_sqlite->SetDurable(syncs);
        g_sqlite->SaveOrder(n);
    }
    bool saved = true;
    {
        bench::RatioTimer timer(state, kTarget);
        for (auto _ : state) {
            const int n = orders++;
            // Typing happens outside the timer, so the program's side is measured from F9 until
            // its events are handled.
            if (!TypeOrder(*editor, n)) return Fail(state, "the order could not be typed");
            timer.Run([&] { saved = saved && PressF9(*editor); }, [&] { g_sqlite->SaveOrder(n); });
        }
    }
    g_sqlite->SetDurable(0);
    if (!saved) return Fail(state, "an order was not saved");
    // Both reserved the same quantities of the same products.
    TDB1ATuotteet products(nullptr, true);
    // Checks the products of the last order, found again from orders - 1. The stored values are
    // running totals, so agreement also covers what was reserved on them before; the tolerance
    // allows for rounding in the sums.
    for (int r = 0; r < kOrderRows; ++r) {
        const int32_t id = OrderRowAt(orders - 1, r).index + 1;
        COB1Tuotteet product;
        if (!products.FindKey(id) || products.ReadCurrent(&product) != 0 ||
            std::abs(product.Varattu - g_sqlite->Reserved(id)) > 1e-9)
            return Fail(state, "the reservations differ");
    }
    state.counters["syncs"] = double(syncs);
    // Counts order rows, 50 a save, so the item rate is rows per second.
    state.SetItemsProcessed(state.iterations() * kOrderRows);
}
BENCHMARK(BM_SaveOrder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The timing and checks are in RunInvoicingReport. If BM_SaveOrder has run earlier, both copies
// hold its orders too.
void BM_InvoicingReport(benchmark::State& state) {
    benchsales::RunInvoicingReport(state, &g_company->Company().LegacyModule(), g_sqlite->Invoicing(),
                                   kTarget);
}
BENCHMARK(BM_InvoicingReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when QApplication is constructed, so the variable is set before that.
    // A value already in the environment is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication gets arguments of its own, so it does not take options meant for the benchmark
    // library. It refers to them for its whole life, so they are declared ahead of it.
    int appArgc = 1;
    char name[] = "app_day_paths";
    char* appArgv[] = {name, nullptr};
    QApplication app(appArgc, appArgv);
    benchmark::Initialize(&argc, argv);
    // Checked before the company is made, so a mistyped option ends the run at once instead of
    // after the filling.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const auto start = std::chrono::steady_clock::now();
    auto company = std::make_unique<DayCompany>();
    // Declared after the company whose directory holds its file, so it is destroyed first and the
    // file is closed while the company still exists.
    auto sqlite = std::make_unique<SqliteDay>(company->Company().Directory());
    std::fprintf(stderr, "the company and its SQLite copy were made in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    g_company = company.get();
    g_sqlite = sqlite.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared while both objects still live, so the globals do not point at destroyed ones.
    g_sqlite = nullptr;
    g_company = nullptr;
    return 0;
}
