/*
 * Asks for a file name, typed into the field or put there by the browse button, and leaves reading
 * the field to the caller.
 */
#include "sales/ledger/TUIP3Tiedostovalinta.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QString>

TUIP3Tiedostovalinta::TUIP3Tiedostovalinta(ui::TForm* owner, const std::string& title) : TKVL3OK(owner) {
    SetCaption("Valitse tiedosto");
    auto* grid = new QGridLayout(PanelForm);
    LblOtsikko = new ui::TLabel(PanelForm, title);
    grid->addWidget(LblOtsikko, 0, 0, 1, 2);
    FileName = new ui::TEntryField(PanelForm, ui::TEntryDataType::String, &ControllerOK);
    // A starting pattern, not a file; it stays in the field until the user replaces it.
    FileName->SetAsString("*.csv");
    FileName->setMinimumWidth(360);
    grid->addWidget(FileName, 1, 0);
    BtnSelaa = new ui::TButton(PanelForm, "...");
    BtnSelaa->setFixedWidth(28);
    grid->addWidget(BtnSelaa, 1, 1);
    BtnSelaa->OnClick = [this](QObject*) { BtnSelaaClick(); };
}

void TUIP3Tiedostovalinta::BtnSelaaClick() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, QString::fromStdString(LblOtsikko->text().toStdString()),
                                     QString::fromStdString(initialDir_), "*.csv");
    // Cancelling gives an empty string, and the earlier text is then kept.
    if (!chosen.isEmpty()) FileName->SetAsString(chosen.toStdString());
}
