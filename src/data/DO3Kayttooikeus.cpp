/*
 * Resets and copies a set of access levels. Clear sets the four levels to 9, the same value a new
 * object starts with, and not to 0 like the numbers beside them.
 */
#include "data/DO3Kayttooikeus.h"

void DO3Kayttooikeus::Clear() {
    DA3QuorvDbObj::Clear();
    Value1 = 0;
    Value2 = 0;
    Text.clear();
    ModifyLevel = 9;
    EditorLevel = 9;
    AddLevel = 9;
    DeleteLevel = 9;
}

void DO3Kayttooikeus::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Kayttooikeus*>(source);
    // A source of another class has by now filled the base part only; the levels here stay as they
    // were.
    if (!other) return;
    Value1 = other->Value1;
    Value2 = other->Value2;
    Text = other->Text;
    ModifyLevel = other->ModifyLevel;
    EditorLevel = other->EditorLevel;
    AddLevel = other->AddLevel;
    DeleteLevel = other->DeleteLevel;
}
