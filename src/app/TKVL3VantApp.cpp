/*
 * Completes the main window with the Help menu, the caption and the About window. The base
 * constructors have already made the other menus, so Help is added after them. Its items are
 * registered by name, which lets a tool button find them at the click although the bar was built
 * earlier.
 */
#include "app/TKVL3VantApp.h"

#include <QDesktopServices>
#include <QMenuBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"

TKVL3VantApp::TKVL3VantApp(ui::TForm* owner) : TKVL3MellMenu(owner) {
    SetCaption(kProductTitle);
    StatusBar->show();
    MenuH = MainMenu.Add("O&hje");
    MenuHOhje = MenuH->Add("Quorv Vantora Ohje", QKeySequence(Qt::Key_F1));
    MenuHOhje->SetImageIndex(9);
    MenuHTietoja = MenuH->Add("Tietoja Quorvista");
    MenuHOhje->OnClick = [this](QObject*) { MenuHOhjeClick(); };
    MenuHTietoja->OnClick = [this](QObject*) { MenuHTietojaClick(); };
    NameItem("MenuH", MenuH);
    NameItem("MenuHOhje", MenuHOhje);
    NameItem("MenuHTietoja", MenuHTietoja);
    // Null when the tool-bar table has no such button.
    TBOhjeet = ToolButton("TBOhjeet");
    // Wide enough for the whole menu bar, "Ohje" last; a smaller screen still narrows it when shown.
    resize(std::max(width(), MainMenu.Bar()->sizeHint().width()), height());
}

void TKVL3VantApp::StartupFinished() {
    std::string caption = kProductTitle;
    // The name is known once the settings are loaded, so the constructor sets the bare title and
    // this step adds the name if there is one.
    if (!CompanyInvoicingName.empty()) caption += " " + CompanyInvoicingName;
    SetCaption(caption);
}

void TKVL3VantApp::MenuHOhjeClick() {
    std::error_code ignored;
    // The bare file name is resolved against the current working directory. If that fails the path
    // is empty, and the check below reports the help file as not found.
    const auto path = std::filesystem::absolute(kHelpFileName, ignored);
    if (!std::filesystem::is_regular_file(path, ignored)) {
        ShowError(0, std::string("Ohjetiedostoa ") + kHelpFileName + " ei löydy.");
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
}

void TKVL3VantApp::MenuHTietojaClick() {
    // Freed on return by unique_ptr, though the main window is its owner.
    std::unique_ptr<TKVL3AboutQuorv> about(ui::CreateForm<TKVL3AboutQuorv>(this));
    about->ShowModal();
}

TKVL3AboutQuorv::TKVL3AboutQuorv(ui::TForm* owner) : TKVL3OK(owner) {
    SetCaption("Tietoja Quorvista");
    auto* layout = new QVBoxLayout(PanelForm);
    layout->addWidget(new ui::TLabel(PanelForm, "Quorv"));
    layout->addWidget(new ui::TLabel(PanelForm, "Yrityksen myynnin, oston, varaston ja laskutuksen ohjelma"));
    ButtonPer->hide();
}
