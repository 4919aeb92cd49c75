/*
 * Turns Qt focus events of the product fields into calls on the lookup. The constructor registers
 * the object with the lookup and hooks the fields; from then on eventFilter calls the lookup first
 * and passes the event on afterwards, so the field still handles its own focus change.
 */
#include "products/CUIP2TuotehakuWiring.h"

#include <QEvent>

#include "platform/ui/EntryFields.h"
#include "products/CUIP2Tuotehaku.h"

CUIP2TuotehakuWiring::CUIP2TuotehakuWiring(QObject* parent, CUIP2Tuotehaku& lookup, bool nameFieldExits)
    : QObject(parent), lookup_(lookup), nameFieldExits_(nameFieldExits) {
    lookup.Wiring = this;
    // All three fields must exist by now, since each is dereferenced here.
    for (QObject* field :
         {static_cast<QObject*>(lookup.GroupField), static_cast<QObject*>(lookup.NumberField),
          static_cast<QObject*>(lookup.NameField)})
        field->installEventFilter(this);
}

CUIP2TuotehakuWiring::~CUIP2TuotehakuWiring() = default;

bool CUIP2TuotehakuWiring::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == lookup_.GroupField) lookup_.GroupEnter();
        if (watched == lookup_.NumberField) lookup_.NumberEnter();
        if (watched == lookup_.NameField) lookup_.NameEnter();
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the group field starts no search, whatever the flag says.
        if (watched == lookup_.NumberField || (nameFieldExits_ && watched == lookup_.NameField))
            lookup_.ProductFieldExit();
    }
    return QObject::eventFilter(watched, event);
}
