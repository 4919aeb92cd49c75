// What the party tests share: the company with the few code rows they link
// to, a stand-in for the party lists' save protocol, the second
// workstation started as this program again, and window helpers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/CKVL3Dao.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "forms/TKVL3Editdb.h"
#include "parties/CBUS3Asiakas.h"
#include "parties/TUIE3Asiakas.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/TForm.h"
#include "platform/ui/WindowMessages.h"
#include "support/NewCompany.h"
#include "support/WindowDriving.h"

namespace partiestest {

// Print forms and code rows the tests link customers to.
inline constexpr int32_t kLaheteFormId = 9101;
inline constexpr int32_t kTarjousFormId = 9106;
inline constexpr int32_t kLaskuFormId = 9102;
inline constexpr int32_t kMaksehtoId = 9201;
inline constexpr int32_t kRyhmaId = 9301;

inline void AddCodeRows(testsupport::NewCompany& company) {
    company.Exec("INSERT INTO LOMAKE VALUES (9101, 1, 11, 'Lähete A4', 0, 0, 0)");
    company.Exec("INSERT INTO LOMAKE VALUES (9102, 2, 21, 'Lasku A4', 0, 0, 0)");
    company.Exec("INSERT INTO LOMAKE VALUES (9106, 6, 61, 'Tarjous A4', 0, 0, 0)");
    company.Exec("INSERT INTO MAKSEHTO VALUES (9201, 'P14', '14 pv netto', 0, 14, 0, 0, 0)");
    company.Exec("INSERT INTO SIDOSLAJI VALUES (9301, 5, 'Jälleenmyyjät', 1, 0, 0)");
}

inline void SetCustomerSeries(testsupport::NewCompany& company, int32_t value) {
    company.Exec("UPDATE NUMESARJ SET LUKUARVO = " + std::to_string(value) + " WHERE NUMESARJID = 7");
}

inline void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

using testsupport::SaveScreenshot;
using testsupport::Type;

// The key-and-number dialog as a user who accepts what is offered (or types
// another number); it records what it was shown.
struct KeyAndNumberAnswers {
    bool Accept = true;
    int32_t TypedNumber = 0;
    std::vector<AsiakasKeyAndNumber> Shown;

    void Install() {
        TUIE3Asiakas::SetKeyAndNumberDialog([this](ui::TForm*, AsiakasKeyAndNumber& values) {
            Shown.push_back(values);
            if (TypedNumber != 0 && values.Mode == 0) values.Number = TypedNumber;
            return Accept;
        });
    }
    ~KeyAndNumberAnswers() { TUIE3Asiakas::SetKeyAndNumberDialog(nullptr); }
};

// Stands in for a party list with menus: owns the business object on a
// table of its own and answers the edit window's save request as the list
// does (key and number first, then store and save).
template <class BusinessClass, class EditWindow>
class PartyOwner : public ui::TForm {
  public:
    explicit PartyOwner(std::unique_ptr<BusinessClass> business = std::make_unique<BusinessClass>())
        : ui::TForm(nullptr), Business(std::move(business)) {
        HandleMessage(ui::kMsgSaveRequest, [this](ui::TMessage& message) { message.Result = SaveRequest(); });
    }
    ~PartyOwner() override { Editor.reset(); }

    EditWindow& OpenEditor(uint8_t addFlag) {
        Editor.reset(ui::CreateForm<EditWindow>(this, Business->Dao()->Obj(), addFlag, Business.get()));
        return *Editor;
    }
    // Reads the party of that id (locked) and shows it, as the list's modify.
    int Modify(int32_t sidosId) {
        Editor.reset();
        if (!Business->Dao()->Table()->FindById(sidosId)) return 1;
        // Made first: a new edit window starts from a cleared record.
        EditWindow& editor = OpenEditor(0);
        const int result = Business->Read();
        if (result != 0) return result;
        editor.ObjectToControls();
        editor.ClearIf(0);
        editor.ClearModified();
        editor.UpdateCaption();
        return 0;
    }

    std::unique_ptr<BusinessClass> Business;
    std::unique_ptr<EditWindow> Editor;
    int Saves = 0;

  private:
    int SaveRequest() {
        if (!Editor || Editor->ConfirmKeyAndNumber() != 0) return 1;
        Editor->ControlsToObject();
        const int result = Business->Save(Editor->AddFlag == 1);
        if (result == 0) {
            ++Saves;
            if (Editor->AddFlag == 1) Editor->PrepareNew();
        }
        return result;
    }
};

using CustomerOwner = PartyOwner<CBUS3Asiakas, TUIE3Asiakas>;

// This program run again with one test, told by the environment what to do.
inline pid_t StartWorkstation(const std::string& mode, const std::string& directory,
                              const std::string& argument, int readFd, int writeFd) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QUORV_PARTY_MODE", mode.c_str(), 1);
        setenv("QUORV_PARTY_DIR", directory.c_str(), 1);
        setenv("QUORV_PARTY_ARG", argument.c_str(), 1);
        setenv("QUORV_PARTY_FDS", (std::to_string(readFd) + " " + std::to_string(writeFd)).c_str(), 1);
        execl("/proc/self/exe", "parties_tests", "--gtest_filter=CustomerWorkstation.Run", nullptr);
        _exit(127);
    }
    return pid;
}

}  // namespace partiestest
