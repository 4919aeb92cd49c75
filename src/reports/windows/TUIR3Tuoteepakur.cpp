/*
 * Sets up a report window with a single start date, which a button and a menu item both ask for
 * through MenuVAikavaliClick and UpdateTitle shows.
 */
#include "reports/windows/TUIR3Tuoteepakur.h"

#include <QHBoxLayout>
#include <QIcon>
#include <memory>

#include "reportframework/TDR3Tuoteepakur.h"

// Module must be read from the unique_ptr before InitReport takes the object over.
TUIR3Tuoteepakur::TUIR3Tuoteepakur(ui::TForm* owner) : TKVL3Rapoform(owner) {
    auto module = std::make_unique<TDR3Tuoteepakur>(nullptr);
    Module = module.get();
    InitReport(kWindowId, "Epäkurantit tuotteet ", std::move(module));
    auto* row = new QHBoxLayout(PanelRapo);
    row->setContentsMargins(6, 2, 6, 2);
    LblAlku = new ui::TLabel(PanelRapo, "Alkaen päivästä");
    SBAikavali = new ui::TToolButton(PanelRapo, 0, "Alkupäivä");
    SBAikavali->setIcon(QIcon());
    SBAikavali->setText("...");
    SBAikavali->setToolButtonStyle(Qt::ToolButtonTextOnly);
    DateAlku = new ui::TEntryField(PanelRapo, ui::TEntryDataType::Date);
    DateAlku->SetMaxLength(10);
    DateAlku->setFixedWidth(96);
    // The field is display only: the date is asked for by AskDate, never typed here.
    DateAlku->setEnabled(false);
    row->addWidget(LblAlku);
    row->addWidget(SBAikavali);
    row->addWidget(DateAlku);
    row->addStretch(1);
    SBAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
    MenuVAikavali = MenuValitse->Add("&Alkaen päivästä", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuVAikavali->OnClick = [this](QObject*) { MenuVAikavaliClick(); };
}

void TUIR3Tuoteepakur::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tuoteepakur::UpdateTitle() {
    // A StartDate of 0 means no date is chosen, so the field is emptied rather than showing day
    // zero.
    if (StartDate != 0)
        DateAlku->SetAsDateTime(StartDate);
    else
        DateAlku->clear();
}

void TUIR3Tuoteepakur::MenuVAikavaliClick() {
    AskDate();
}
