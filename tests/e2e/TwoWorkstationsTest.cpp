// Two workstations, two processes on one company database, enter sales orders
// through the order editor at the same time, each saving its orders one after
// another in one editor window as a user does. Afterwards every order has a
// list number of its own and is stored once, whole, in the phase it was saved
// into; the invoices have numbers of their own; each product's stock and
// reservation and each customer's balance are exactly their start plus what
// the orders of both workstations did. The other workstation is this program
// run again with only TwoWorkstationsOther.EnterOrders.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "data/CDAO3Sidosdet.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Database.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/TestApplication.h"
#include "sales/OrderEditorFixture.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "support/OtherWorkstation.h"
#include "support/WindowDriving.h"

namespace e2etest {
namespace {

constexpr int kOrdersEach = 20;
constexpr int kListSeries = 4;
constexpr int kInvoiceSeries = 2;
constexpr int kOrderPhase = 10;
constexpr int kReceivablesPhase = 200;
// A save that keeps failing this many times is a fault, not a busy row.
constexpr int kSaveAttempts = 20;
constexpr const char* kSaveQuestion = "Taltioidaan myyntitilaus ?";
const int32_t kCustomers[] = {1001, 1002, 1003};
// The phases a new order could land in.
const int kPhases[] = {10, 20, 30, 40, 200, 210};

struct PlannedRow {
    int product;  // index into the products
    double quantity;
};

// The rows of order i of workstation w: every order takes the first product,
// so both workstations change one stock row all the time.
std::vector<PlannedRow> RowsOf(int w, int i) {
    std::vector<PlannedRow> rows{{0, 1}, {1, double(1 + (i + w) % 3)}, {2, 2}};
    if (i % 2 == 0) rows.push_back({3, double(1 + w)});
    return rows;
}
// Every other order goes straight into receivables (stock taken, an invoice number).
int PhaseOf(int i) {
    return i % 2 == 0 ? kOrderPhase : kReceivablesPhase;
}
int32_t CustomerOf(int w, int i) {
    return kCustomers[(i + w) % 3];
}
std::string MarkOf(int w, int i) {
    return "TP" + std::to_string(w) + "-" + std::to_string(i);
}

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One order as its workstation saw it saved.
struct SavedOrder {
    int32_t list = 0;
    int attempts = 0;
    int64_t savedAt = 0;
};

// Enters order i of workstation w into the editor: the customer, the order mark, the rows.
void TypeOrder(TEPxMyyntilaLA& window, int w, int i, const std::vector<int32_t>& productIds) {
    testsupport::Type(window.EditToimasno, std::to_string(CustomerOf(w, i)));
    window.EditToimasiakas->setFocus();
    ordertest::Events();
    testsupport::Type(window.EditTilausmerkki, MarkOf(w, i));
    window.MenuF2Click();
    bool first = true;
    for (const PlannedRow& planned : RowsOf(w, i)) {
        if (!first) window.MenuF3Click();
        first = false;
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        if (!products.Locate("TuoteID", productIds[size_t(planned.product)]) ||
            products.ReadCurrent(&product) != 0)
            throw std::runtime_error("product " + std::to_string(planned.product) + " not found");
        window.AddProductRow(product);
        window.NumMaara->SetAsFloat(planned.quantity);
        window.NumMaaraExit();
    }
    window.TargetPhase = PhaseOf(i);
}

// What a save may say while the other workstation holds a row a moment too
// long: the user answers it, or saves again.
bool BusyRowMessage(const std::string& text) {
    return text == kRowLockedText || text.find("Yritetäänkö uudestaan ?") != std::string::npos;
}

// Presses F9 (answered Yes) until the editor starts a new order, as a user
// whose save found a row busy saves again. Every message but the save
// question and the busy-row ones goes into problems.
SavedOrder Save(TEPxMyyntilaLA& window, ui::RecordingPrompter& messages, std::vector<std::string>& problems) {
    SavedOrder saved;
    const int32_t before = window.LastSavedList;
    while (saved.attempts < kSaveAttempts) {
        ++saved.attempts;
        messages.Reset();
        messages.Answer(ui::Button::Yes);
        window.MenuF9Click();
        ordertest::Events();
        for (const ui::Message& message : messages.Messages())
            if (message.Text != kSaveQuestion && !BusyRowMessage(message.Text))
                problems.push_back(message.Text);
        if (messages.PendingAnswers() != 0) throw std::runtime_error("F9 asked nothing");
        if (window.LastSavedList != before && window.Order->PhaseRecord.Lista == 0) {
            saved.list = window.LastSavedList;
            saved.savedAt = Now();
            return saved;
        }
    }
    throw std::runtime_error("an order was not saved in " + std::to_string(kSaveAttempts) + " tries");
}

// The editor's settings of the order-editor fixture, in a process without it.
void UseTheFixturesOrderSettings() {
    VatRateTable[1] = {24, 0};
    CompanyVatPercent = 24;
    InvoiceDateBasis = 0;
    for (bool* flag : {&CheckCustomerBalance, &NewOrderToInvoicing, &MandatorySalesSeller,
                       &MandatorySalesOrderMark, &MandatorySalesDeliveryMethod, &MandatorySalesDeliveryTerms,
                       &MandatorySalesDeliveryCosts, &AutoAskSalesBackorder, &CheckStockBalance})
        *flag = false;
}

std::unique_ptr<TEPxMyyntilaLA> OpenEditor() {
    auto window = std::make_unique<TEPxMyyntilaLA>(nullptr, "Uusi tilaus", 0);
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    ordertest::Events();
    return window;
}

// Workstation w's orders, each saved once. ready() is called with the editor
// open and says whether to go on; the first order is pictured when a name is given.
template <typename Ready>
std::vector<SavedOrder> EnterOrders(int w, const std::vector<int32_t>& productIds,
                                    ui::RecordingPrompter& messages, std::vector<std::string>& problems,
                                    Ready ready, const std::string& screenshot = "") {
    auto window = OpenEditor();
    if (!ready()) throw std::runtime_error("the workstations did not start together");
    std::vector<SavedOrder> saved;
    for (int i = 0; i < kOrdersEach; ++i) {
        TypeOrder(*window, w, i, productIds);
#ifdef QUORV_SCREENSHOT_DIR
        if (i == 0 && !screenshot.empty()) testsupport::SaveScreenshot(*window, screenshot);
#endif
        saved.push_back(Save(*window, messages, problems));
    }
    return saved;
}

// The other workstation as a child process: started by the test, told where
// the company is by the environment; it writes "r" to the pipe once its
// editor is open and then enters its orders at once.
pid_t StartOtherWorkstation(const std::string& directory, const std::vector<int32_t>& productIds,
                            const std::string& out, int readyPipe[2]) {
    std::string ids;
    for (int32_t id : productIds) ids += std::to_string(id) + " ";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(readyPipe[0]);
        setenv("QUORV_TWO_WS_DIR", directory.c_str(), 1);
        setenv("QUORV_TWO_WS_PRODUCTS", ids.c_str(), 1);
        setenv("QUORV_TWO_WS_OUT", out.c_str(), 1);
        setenv("QUORV_TWO_WS_FD", std::to_string(readyPipe[1]).c_str(), 1);
        execl("/proc/self/exe", "e2e_tests", "--gtest_filter=TwoWorkstationsOther.EnterOrders", nullptr);
        _exit(127);
    }
    close(readyPipe[1]);
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The other workstation's file: a line "list attempts savedAt" per order, then
// a line "problem <text>" per message other than the save question.
void WriteSaved(const std::string& out, const std::vector<SavedOrder>& saved,
                const std::vector<std::string>& problems) {
    std::ofstream file(out);
    for (const SavedOrder& s : saved) file << s.list << " " << s.attempts << " " << s.savedAt << "\n";
    for (const std::string& problem : problems) file << "problem " << problem << "\n";
}

void ReadSaved(const std::string& out, std::vector<SavedOrder>& saved, std::vector<std::string>& problems) {
    std::ifstream file(out);
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("problem ", 0) == 0) {
            problems.push_back(line.substr(8));
            continue;
        }
        std::istringstream fields(line);
        SavedOrder s;
        fields >> s.list >> s.attempts >> s.savedAt;
        saved.push_back(s);
    }
}

struct Stock {
    double inStock = 0, reserved = 0;
};

class TwoWorkstations : public ordertest::OrderEditorCase {
  protected:
    void SetUp() override {
        OrderEditorCase::SetUp();
        productIds_.push_back(productId_);
        for (const char* number : {"P2", "P3", "P4"})
            productIds_.push_back(AddProduct("G1", number, 20, 500));
    }

    static Stock StockOf(int32_t productId) {
        TDB1ATuotteet products(nullptr, true);
        COB1Tuotteet product;
        EXPECT_TRUE(products.Locate("TuoteID", productId));
        EXPECT_EQ(products.ReadCurrent(&product), 0);
        return {product.Varastossa, product.Varattu};
    }

    static double BalanceOf(int32_t customer) {
        auto party = CDAO3Sidosdet::ReadById(customer, false);
        return party ? party->SALDO : -1;
    }

    // Each phase's rows by list number.
    static std::map<int, std::multiset<int32_t>> PhaseLists(std::map<int32_t, MyynkeytRec>& rows) {
        std::map<int, std::multiset<int32_t>> lists;
        for (int phase : kPhases) {
            auto frame = CDAO1Myyntila::OpenPhaseTable(phase);
            for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next()) {
                MyynkeytRec rec{};
                if (CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &rec) != 0) continue;
                lists[phase].insert(+rec.Lista);
                rows[+rec.Lista] = rec;
            }
        }
        return lists;
    }

    // The stored product rows of the list as (product, quantity).
    std::multiset<std::pair<int32_t, double>> StoredRows(int32_t list) const {
        TDB1AMyynrivi rows(nullptr, true);
        rows.SetRangeInt(list);
        std::multiset<std::pair<int32_t, double>> stored;
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            COB1Myynrivi row;
            if (rows.ReadCurrent(&row) == 0) stored.insert({row.Tuoteindex, row.Maara});
        }
        return stored;
    }

    std::multiset<std::pair<int32_t, double>> PlannedRows(int w, int i) const {
        std::multiset<std::pair<int32_t, double>> planned;
        for (const PlannedRow& row : RowsOf(w, i))
            planned.insert({productIds_[size_t(row.product)], row.quantity});
        return planned;
    }

    std::vector<int32_t> productIds_;
};

TEST_F(TwoWorkstations, OrdersEnteredAtOnceGetNumbersOfTheirOwnAndLeaveTheStockExact) {
    const int32_t firstList = CDAO3Numesarj::PeekValue(kListSeries);
    const int32_t firstInvoice = CDAO3Numesarj::PeekValue(kInvoiceSeries);
    std::vector<Stock> start;
    for (int32_t id : productIds_) start.push_back(StockOf(id));
    std::map<int32_t, double> startBalance;
    for (int32_t customer : kCustomers) startBalance[customer] = BalanceOf(customer);

    // Workstation 0 is this process, workstation 1 the child.
    const std::string out = company_.Directory() + "/../other-workstation.txt";
    std::vector<std::string> problems;
    std::vector<SavedOrder> saved[2];
    pid_t other = -1;
    try {
        saved[0] = EnterOrders(
            0, productIds_, company_.Messages(), problems,
            [&] {
                int ready[2];
                if (pipe(ready) != 0) return false;
                other = StartOtherWorkstation(company_.Directory(), productIds_, out, ready);
                char c = 0;
                const bool started = read(ready[0], &c, 1) == 1 && c == 'r';
                close(ready[0]);
                return started;
            },
            "e2e-two-workstations-order.png");
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
    ASSERT_GT(other, 0);
    ASSERT_EQ(WaitFor(other), 0) << "the other workstation failed";
    ASSERT_EQ(saved[0].size(), size_t(kOrdersEach));
    ReadSaved(out, saved[1], problems);
    ASSERT_EQ(saved[1].size(), size_t(kOrdersEach));
    // Neither workstation was told of anything else going wrong.
    EXPECT_EQ(problems, std::vector<std::string>{});

    // The two really saved at the same time: each saved while the other was still saving.
    EXPECT_LT(saved[0].front().savedAt, saved[1].back().savedAt);
    EXPECT_LT(saved[1].front().savedAt, saved[0].back().savedAt);

    // List numbers: one each, taken from the series without a gap, the series past them.
    std::set<int32_t> lists;
    for (const auto& orders : saved)
        for (const SavedOrder& s : orders)
            EXPECT_TRUE(lists.insert(s.list).second) << "list " << s.list << " twice";
    ASSERT_EQ(lists.size(), size_t(2 * kOrdersEach));
    EXPECT_EQ(*lists.begin(), firstList);
    EXPECT_EQ(*lists.rbegin(), firstList + 2 * kOrdersEach - 1);
    EXPECT_EQ(CDAO3Numesarj::PeekValue(kListSeries), firstList + 2 * kOrdersEach);

    std::map<int32_t, MyynkeytRec> phaseRows;
    const std::map<int, std::multiset<int32_t>> phases = PhaseLists(phaseRows);
    std::set<int32_t> invoices;
    std::map<int32_t, double> invoiced;
    std::vector<Stock> expected = start;
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < kOrdersEach; ++i) {
            SCOPED_TRACE(MarkOf(w, i));
            const int32_t list = saved[w][size_t(i)].list;
            // In its own phase once, in no other.
            for (int phase : kPhases) {
                const auto found = phases.find(phase);
                const size_t count = found == phases.end() ? 0 : found->second.count(list);
                EXPECT_EQ(count, phase == PhaseOf(i) ? 1u : 0u) << "phase " << phase;
            }
            COB1Myyntila header;
            ASSERT_EQ(CDAO1Myyntila::LoadHeader(list, &header), 0);
            EXPECT_EQ(header.Tilausmerkki, MarkOf(w, i));
            EXPECT_EQ(header.Laskuasnum, CustomerOf(w, i));
            EXPECT_EQ(StoredRows(list), PlannedRows(w, i));
            if (PhaseOf(i) == kReceivablesPhase) {
                EXPECT_TRUE(invoices.insert(header.Laskunumero).second) << "invoice " << header.Laskunumero;
                invoiced[CustomerOf(w, i)] += phaseRows[list].Laskusumma;
            } else {
                EXPECT_EQ(header.Laskunumero, 0);
            }
            // Into receivables the rows leave the stock; before that they are reserved.
            for (const PlannedRow& row : RowsOf(w, i)) {
                Stock& s = expected[size_t(row.product)];
                if (PhaseOf(i) == kReceivablesPhase)
                    s.inStock -= row.quantity;
                else
                    s.reserved += row.quantity;
            }
        }
    }
    ASSERT_EQ(invoices.size(), size_t(kOrdersEach));
    EXPECT_EQ(*invoices.begin(), firstInvoice);
    EXPECT_EQ(*invoices.rbegin(), firstInvoice + kOrdersEach - 1);

    for (size_t p = 0; p < productIds_.size(); ++p) {
        SCOPED_TRACE("product " + std::to_string(p));
        const Stock now = StockOf(productIds_[p]);
        EXPECT_DOUBLE_EQ(now.inStock, expected[p].inStock);
        EXPECT_DOUBLE_EQ(now.reserved, expected[p].reserved);
    }
    for (int32_t customer : kCustomers)
        EXPECT_NEAR(BalanceOf(customer), startBalance[customer] + invoiced[customer], 0.005)
            << "customer " << customer;
}

// The other workstation of the test above, run as its own process.
TEST(TwoWorkstationsOther, EnterOrders) {
    const char* directory = std::getenv("QUORV_TWO_WS_DIR");
    if (directory == nullptr) GTEST_SKIP() << "run by the two-workstation test";
    std::vector<int32_t> productIds;
    std::istringstream ids(std::getenv("QUORV_TWO_WS_PRODUCTS"));
    for (int32_t id; ids >> id;) productIds.push_back(id);
    const int readyFd = std::atoi(std::getenv("QUORV_TWO_WS_FD"));

    ui_test::EnsureApplication();
    testsupport::OtherWorkstation workstation(directory, "QuorvOtherWorkstation", "quorv-two-ws-work");
    UseTheFixturesOrderSettings();
    workstation.Connect();
    ui::RecordingPrompter& messages = workstation.Messages();

    std::vector<std::string> problems;
    std::vector<SavedOrder> saved;
    try {
        saved = EnterOrders(1, productIds, messages, problems, [&] {
            const char c = 'r';
            const bool told = write(readyFd, &c, 1) == 1;
            close(readyFd);
            return told;
        });
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
    WriteSaved(std::getenv("QUORV_TWO_WS_OUT"), saved, problems);
}

}  // namespace
}  // namespace e2etest
