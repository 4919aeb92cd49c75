// Routes the focus events of a row editor's product fields to its product lookup:
// entering the group, number or name field snapshots the texts, and leaving the number
// field (and the name field when asked) runs the lookup's field exit. Installed as an
// event filter on the fields; owned by the editor (its QObject parent).
#pragma once

#include <QObject>

class CUIP2Tuotehaku;

class CUIP2TuotehakuWiring : public QObject {
  public:
    CUIP2TuotehakuWiring(QObject* parent, CUIP2Tuotehaku& lookup, bool nameFieldExits);
    ~CUIP2TuotehakuWiring() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    CUIP2Tuotehaku& lookup_;
    bool nameFieldExits_;
};
