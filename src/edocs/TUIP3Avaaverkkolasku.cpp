#include "edocs/TUIP3Avaaverkkolasku.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "platform/shell/UrlOpener.h"
#include "platform/xml/XmlDocument.h"

namespace tuip3avaaverkkolasku {
namespace {

// The file's lines from the first one holding "<?" on; false when it cannot be read.
bool ReadReceivedInvoiceLines(const std::string& path, std::string& kept) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kReceivedInvoiceMaxBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    bool keeping = false;
    kept.clear();
    while (std::getline(in, line)) {
        if (!keeping && line.find("<?") == std::string::npos) continue;
        keeping = true;
        kept += line;
        kept += '\n';
    }
    return !in.bad();
}

}  // namespace
}  // namespace tuip3avaaverkkolasku

TUIP3Avaaverkkolasku::TUIP3Avaaverkkolasku(ui::TForm* owner, const std::string& fileText) : TKVL3OK(owner) {
    SetCaption("Avaa verkkolasku");
    auto* grid = new QGridLayout(PanelForm);
    grid->addWidget(new ui::TLabel(PanelForm, "Verkkolasku"), 0, 0);
    EditTiedosto = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    EditTiedosto->SetMaxLength(255);
    EditTiedosto->setMinimumWidth(360);
    grid->addWidget(EditTiedosto, 0, 1);
    ButtonSelaa = new ui::TButton(PanelForm, "...");
    ButtonSelaa->OnClick = [this](QObject*) { ButtonSelaaClick(); };
    grid->addWidget(ButtonSelaa, 0, 2);
    if (!fileText.empty()) EditTiedosto->SetAsString(fileText);
}

void TUIP3Avaaverkkolasku::ButtonSelaaClick() {
    const std::filesystem::path current(EditTiedosto->AsString());
    const QString chosen = QFileDialog::getOpenFileName(
        this, "Avaa verkkolasku", QString::fromStdString(current.parent_path().string()),
        "XML (*.xml);;Kaikki (*)");
    if (!chosen.isEmpty()) EditTiedosto->SetAsString(chosen.toStdString());
}

bool TUIP3Avaaverkkolasku::OpenInvoice() {
    const std::string source = EditTiedosto->AsString();
    std::string kept;
    if (!tuip3avaaverkkolasku::ReadReceivedInvoiceLines(source, kept)) {
        ShowError(0, "Tiedostoa " + source + " ei voitu lukea");
        return false;
    }
    if (kept.empty()) return false;
    const std::string target = (std::filesystem::path(WorkDir) / kReceivedInvoiceWorkFile).string();
    try {
        xml::WriteFileReplacing(target, kept);
    } catch (const xml::XmlError& error) {
        ShowError(0, error.what());
        return false;
    }
    const std::string absolute = std::filesystem::absolute(target).string();
    const std::string url = QUrl::fromLocalFile(QString::fromStdString(absolute)).toString().toStdString();
    if (!shell::CurrentUrlOpener().Open(url)) {
        ShowError(0, kReceivedInvoiceNotOpenedText);
        return false;
    }
    return true;
}
