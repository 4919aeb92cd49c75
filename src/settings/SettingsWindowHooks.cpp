/*
 * Gives the printing settings dialog two callbacks, one making the form list and one reading its
 * selection, so that the windows meet only here.
 */
#include "settings/SettingsWindowHooks.h"

#include "settings/PrintFormWindows.h"
#include "settings/TUIA4Tulostus.h"

void InstallSettingsWindowHooks() {
    TUIA4Tulostus::SetFormChoiceWindows({[](ui::TForm* owner, int printType, int formNumber) -> ui::TForm* {
                                             return CreateLomakeLookup(owner, printType, formNumber);
                                         },
                                         [](ui::TForm* list) -> std::unique_ptr<DA3QuorvObj> {
                                             // The cast gives null for a null window or another
                                             // kind of window, and the selection is then null too.
                                             auto* forms = dynamic_cast<TUIL4Lomake*>(list);
                                             return forms != nullptr ? forms->SelectedObject() : nullptr;
                                         }});
}
