#include "forms/TPrintChoiceDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPrinterInfo>
#include <QSpinBox>

#include "platform/report/ReportPrinters.h"

namespace {

constexpr int kMaxCopies = 99;

}  // namespace

TPrintChoiceDialog::TPrintChoiceDialog(ui::TForm* owner, int printerIndex, int copies) : TKVL3OK(owner) {
    SetCaption("Tulosta");
    auto* layout = new QFormLayout(PanelForm);
    ComboTulostin = new QComboBox(PanelForm);
    for (const std::string& name : report::Printers::Instance().Names())
        ComboTulostin->addItem(ui::ToQ(name));
    EditKopiot = new QSpinBox(PanelForm);
    EditKopiot->setRange(1, kMaxCopies);
    EditKopiot->setValue(std::clamp(copies, 1, kMaxCopies));
    layout->addRow(new ui::TLabel(PanelForm, "Tulostin"), ComboTulostin);
    layout->addRow(new ui::TLabel(PanelForm, "Kopioita"), EditKopiot);
    SetPrinterIndex(printerIndex);
    resize(360, 140);
}

int TPrintChoiceDialog::PrinterIndex() const {
    return ComboTulostin->currentIndex();
}

void TPrintChoiceDialog::SetPrinterIndex(int index) {
    // The default printer shows as itself when the list has it.
    if (index < 0)
        index = report::Printers::Instance().IndexOf(ui::FromQ(QPrinterInfo::defaultPrinterName()));
    if (index < 0 || index >= ComboTulostin->count()) index = ComboTulostin->count() > 0 ? 0 : -1;
    ComboTulostin->setCurrentIndex(index);
}

int TPrintChoiceDialog::Copies() const {
    return EditKopiot->value();
}
