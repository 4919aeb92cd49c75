/*
 * Lets the user list products with freely chosen columns, optionally limited to one stock group.
 * The window gives its query object to the free-form base class, which calls back to open it and
 * to ask whether it is open. Group holds the limit: the lookup list or the clear command changes
 * it, CriteriaChangedRebuild follows, and BuildStatement reads it when the SQL is made.
 */
#include "reports/windows/TUIR3Tuotevapaa.h"

#include <QHBoxLayout>
#include <QIcon>

#include "forms/AreaWindowKinds.h"
#include "forms/TKVL3Grid.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "platform/legacydb/TQuery.h"
#include "platform/ui/TDBGrid.h"
#include "reports/windows/TQRATuotevapaa.h"

TUIR3Tuotevapaa::TUIR3Tuotevapaa(ui::TForm* owner, TKVL1Database* module)
    : FreeFormReportWindow(owner),
      Query(std::make_unique<TQRATuotevapaa>(module)),
      Group(std::make_unique<COB1Tuoteryhma>()) {
    // The callbacks below capture this reference, not the window's pointer, so the object in Query
    // must not be replaced while the base class still holds them.
    TQRATuotevapaa& query = *Query;
    InitFreeForm(
        {kWindowId, "Tuote vapaamuotoinen ", "Valitse kentät vapaaseen tuoteraporttiin",
         "Tuotevapaamuotoinen", false},
        *query.KVLQuery, TQRATuotevapaa::MakeCatalogue(),
        [&query](std::string& error) {
            query.Reopen();
            error = query.OpenError();
            return query.Ready();
        },
        [&query] { return query.Ready() && query.KVLQuery->Active(); });

    auto* row = new QHBoxLayout(PanelRapo);
    row->setContentsMargins(6, 2, 6, 2);
    LblRyhma = new ui::TLabel(PanelRapo, "Varastoryhmä");
    SBRyhma = new ui::TToolButton(PanelRapo, 0, "Varastoryhmät");
    SBRyhma->setIcon(QIcon());
    SBRyhma->setText("...");
    SBRyhma->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ViewRyhma = new ui::TEntryField(PanelRapo, ui::TEntryDataType::String);
    ViewRyhma->SetMaxLength(60);
    ViewRyhma->setFixedWidth(300);
    // Read-only and without focus, because the text only mirrors Group; typing here would not
    // change the limit.
    ViewRyhma->setReadOnly(true);
    ViewRyhma->setFocusPolicy(Qt::NoFocus);
    row->addWidget(LblRyhma);
    row->addWidget(SBRyhma);
    row->addWidget(ViewRyhma);
    row->addStretch(1);
    SBRyhma->OnClick = [this](QObject*) { MenuVVarryhmaClick(); };
    MenuVVarryhma = MenuValitse->Add("&Varastoryhmä", QKeySequence(Qt::Key_F5));
    MenuVVarryhma->OnClick = [this](QObject*) { MenuVVarryhmaClick(); };
    MenuVTyhjenna = MenuValitse->Add("Tyhjennä varastoryhmä valinta");
    MenuVTyhjenna->OnClick = [this](QObject*) { MenuVTyhjennaClick(); };
}

TUIR3Tuotevapaa::~TUIR3Tuotevapaa() {
    // The base class was given references into *Query, and members are destroyed before the base
    // destructor runs, so the query has to be released here.
    groupLookup_.Free();
    ReleaseQuery();
}

void TUIR3Tuotevapaa::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Tuotevapaa::BuildStatement() {
    Query->BuildSql(Chosen, *Group);
}

void TUIR3Tuotevapaa::ChooseGroup(const COB1Tuoteryhma& group) {
    // Group must be set before the rebuild, since BuildStatement reads it.
    Group->Assign(&group);
    ViewRyhma->SetAsString(Group->Ryhma + " " + Group->Ryhmanimi);
    ViewRyhma->setCursorPosition(0);
    CriteriaChangedRebuild();
}

void TUIR3Tuotevapaa::MenuVTyhjennaClick() {
    ViewRyhma->SetAsString("");
    Group->Clear();
    CriteriaChangedRebuild();
}

void TUIR3Tuotevapaa::MenuVVarryhmaClick() {
    // One lookup is kept at a time; a second press shows the open one again. The pointer is asked
    // for anew because opening may have given none.
    if (groupLookup_.List() == nullptr)
        groupLookup_.Hold(
            Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kProductGroupLookup, this, nullptr),
            Ckvl3formfactory::kTuoteryhmaLookup);
    if (ui::TForm* list = groupLookup_.List()) list->show();
}

void TUIR3Tuotevapaa::OnLookupAccepted(ui::TMessage& message) {
    ui::TForm* list = groupLookup_.Accepted(message);
    if (list == nullptr) return;
    // The choice is read from the list window, so this must come before Free. ChooseGroup works on
    // the returned object, which outlives the window.
    std::unique_ptr<COB1Tuoteryhma> chosen =
        Ckvl3formfactory::OpenAreaWindow(Ckvl3formfactory::kChosenProductGroup, *list);
    groupLookup_.Free();
    if (chosen) ChooseGroup(*chosen);
}

void TUIR3Tuotevapaa::OnChildClosed(ui::TMessage& message) {
    if (groupLookup_.Closed(message) && QueryOpen()) SetActiveControl(GridForm->DBGrid);
}
