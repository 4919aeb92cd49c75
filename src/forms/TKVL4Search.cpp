/*
 * Builds a one-field prompt around a string that belongs to the caller. The constructor fills the
 * field and posts a focus message; OK copies the field into the string, and Cancel leaves it as it
 * was. As the dialog keeps only a reference, the string must outlive it.
 */
#include "forms/TKVL4Search.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

TKVL4Search::TKVL4Search(ui::TForm* owner, uint8_t mode, std::string& result, int maxLength,
                         const std::string& prompt, const std::string& caption)
    : ui::TForm(owner), result_(result) {
    SetCaption(caption);
    Position = ui::TPosition::poScreenCenter;
    ControllerHaku.Epoch = 1950;
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);

    auto* layout = new QVBoxLayout(this);
    auto* frame = new ui::TPanel(this, ui::TBevelCut::bvLowered);
    auto* fields = new QVBoxLayout(frame);
    LblHaku = new ui::TLabel(frame, prompt);
    EditHaku = new ui::TEntryField(frame, ui::TEntryDataType::String, &ControllerHaku);
    // The limit is at least 1, and the mask has one character per position: maxLength 4 gives
    // "9999", or "XXXX" in mode 1, while 0 gives a mask of one character.
    const int length = std::max(maxLength, 1);
    EditHaku->SetMaxLength(length);
    EditHaku->SetPictureMask(std::string(static_cast<size_t>(length), mode == 1 ? 'X' : '9'));
    fields->addWidget(LblHaku);
    fields->addWidget(EditHaku);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new ui::TButton(this, "OK", ui::mrOk);
    CancelBtn = new ui::TButton(this, "Peruuta", ui::mrCancel);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    OKBtn->SetDefault(true);
    CancelBtn->SetCancel(true);
    OKBtn->OnClick = [this](QObject*) { OKBtnClick(); };

    // The focus is set first and the selection dropped after it, so that typing does not replace
    // the text already there.
    HandleMessage(ui::kMsgFocusEntry, [this](ui::TMessage&) {
        EditHaku->setFocus();
        EditHaku->deselect();
        EditHaku->setCursorPosition(static_cast<int>(EditHaku->text().size()));
    });
    resize(300, 130);
    FormCreate();
}

void TKVL4Search::FormCreate() {
    if (!result_.empty()) EditHaku->SetAsString(result_);
    ui::PostMessage(this, ui::kMsgFocusEntry, 0, 0);
}

void TKVL4Search::OKBtnClick() {
    result_ = EditHaku->AsString();
}
