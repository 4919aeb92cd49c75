#include "platform/ui/UiGallery.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

TUiGalleryDialog::TUiGalleryDialog(TForm* owner) : TForm(owner) {
    SetCaption("Anna aikaväli");
    Position = TPosition::poOwnerFormCenter;
    KeyPreview = true;
    auto* layout = new QVBoxLayout(this);
    auto* panel = new TPanel(this, TBevelCut::bvLowered, TBevelCut::bvLowered);
    auto* form = new QFormLayout(panel);
    EditAlku = new TEntryField(panel, TEntryDataType::Date, &Controller);
    EditLoppu = new TEntryField(panel, TEntryDataType::Date, &Controller);
    form->addRow(new TLabel(panel, "Päivästä"), EditAlku);
    form->addRow(new TLabel(panel, "Päivään"), EditLoppu);
    layout->addWidget(panel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonOk = new TButton(this, "OK", mrOk);
    ButtonPer = new TButton(this, "Peruuta", mrCancel);
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonPer);
    layout->addLayout(buttons);
    ButtonOk->SetDefault(true);
    ButtonPer->SetCancel(true);
    resize(300, 150);
}

TUiGallery::TUiGallery(vcl::TDataSource* source, TForm* owner) : TForm(owner), MenuForm(this) {
    SetCaption("Käyttöliittymän osat");
    MenuTiedosto = MenuForm.Add("&Tiedosto");
    MenuTDialogi = MenuTiedosto->Add("&Aikaväli...", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    MenuTiedosto->Add("&Esikatselu")->Tag = 2;
    MenuTiedosto->Add("&Tulosta", QKeySequence(Qt::CTRL | Qt::Key_P))->Tag = 1;
    MenuTiedosto->AddSeparator();
    MenuTSulje = MenuTiedosto->Add("&Sulje ikkuna", QKeySequence(Qt::CTRL | Qt::Key_F4));
    MenuTSulje->SetImageIndex(0);
    MenuTSulje->OnClick = [this](QObject*) { Close(); };
    MenuTDialogi->OnClick = [this](QObject*) { OpenDialog(); };
    TMenuItem* hae = MenuForm.Add("&Hae");
    hae->Add("&Hae", QKeySequence(Qt::CTRL | Qt::Key_F));

    auto* top = new QHBoxLayout;
    ToolBarB1 = new TToolBar(this);
    ToolBarB1->AddButton(0, "Sulje")->OnClick = [this](QObject*) { Close(); };
    ToolBarB1->AddSeparator();
    ToolBarB1->AddButton(1, "Tulosta");
    ToolBarB1->AddSeparator();
    ToolBarB1->AddButton(6, "Hae");
    ToolBarB1->AddButton(2, "Lisää");
    ToolBarB1->AddButton(3, "Muuta");
    top->addWidget(ToolBarB1);
    DBNavigator = new TDBNavigator(this);
    DBNavigator->SetDataSource(source);
    top->addWidget(DBNavigator);
    top->addStretch();
    layout()->addItem(top);

    auto* splitter = new TSplitter(this, Qt::Horizontal);
    PageForm = new TPageControl(splitter);
    QWidget* page = PageForm->AddPage("Sivu");
    PageForm->AddPage("T&uotesivu");
    auto* fields = new QFormLayout(page);
    EditNimi = new TEntryField(page, TEntryDataType::String, &Controller);
    EditNimi->SetMaxLength(30);
    EditNimi->SetPictureMask("X");
    EditNimi->SetAsString("Oy Esimerkki Ab");
    EditSumma = new TEntryField(page, TEntryDataType::Numeric, &Controller);
    EditSumma->SetPictureMask("##########.##");
    EditSumma->SetAsFloat(1234.5);
    EditPaiva = new TEntryField(page, TEntryDataType::Date, &Controller);
    EditPaiva->SetAsDateTime(vcl::EncodeDate(2026, 12, 17));
    EditSalasana = new TEntryField(page, TEntryDataType::String, &Controller);
    EditSalasana->SetPasswordMode(true);
    EditSalasana->SetAsString("salasana");
    fields->addRow(new TLabel(page, "Nimi"), EditNimi);
    fields->addRow(new TLabel(page, "Summa"), EditSumma);
    fields->addRow(new TLabel(page, "Päivä"), EditPaiva);
    fields->addRow(new TLabel(page, "Salasana"), EditSalasana);
    RGLajittelu = new TRadioGroup(page, "Lajittelu", {"Tuotenumeron mukaan", "Tuotenimen mukaan"});
    RGLajittelu->SetItemIndex(0);
    fields->addRow(RGLajittelu);
    CBKaytossa = new TCheckBox(page, "Käyttäjärajoitukset käytössä");
    CBKaytossa->SetChecked(true);
    fields->addRow(CBKaytossa);
    Meter = new TProgressMeter(page);
    Meter->SetPercent(40);
    fields->addRow(new TLabel(page, "Edistyminen"), Meter);
    auto* open = new TButton(page, "Aikaväli...");
    open->OnClick = [this](QObject*) { OpenDialog(); };
    fields->addRow(open);
    EditMemo = new TMemo(splitter);
    EditMemo->SetText("Muistio: vapaa teksti\nkahdella rivillä");

    auto* body = new TSplitter(this, Qt::Vertical);
    body->addWidget(splitter);
    Grid = new TDBGrid(body);
    Grid->SetDataSource(source);
    Grid->SetShowFooter(true);
    Grid->OnGetFooterText = [this](int column, vcl::TField* field, std::string& text,
                                   Qt::Alignment& alignment) {
        if (column == 0) text = "Yhteensä";
        if (field != nullptr && field->FieldName() == TotalField) {
            text = TotalText;
            alignment = Qt::AlignRight;
        }
    };
    layout()->addWidget(body);
    StatusBar = new TStatusBar(this);
    StatusBar->SetSimpleText("Virtanen Matti");
    layout()->addWidget(StatusBar);
    resize(820, 620);
}

int TUiGallery::OpenDialog() {
    TUiGalleryDialog dialog(this);
    return dialog.ShowModal();
}

}  // namespace ui
