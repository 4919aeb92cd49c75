// Keeps a list's grids sized to their panes. A window's resize arrives before
// its layouts and splitters have given the panes their new sizes, so the grids
// follow the panes' own resizes instead. GUI thread only.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>

class ListPaneWatch : public QObject {
  public:
    // Calls resized whenever one of the panes changed its size; the watch
    // lives as long as the first pane.
    static void Follow(std::initializer_list<QWidget*> panes, std::function<void()> resized) {
        if (panes.size() == 0) return;
        auto* watch = new ListPaneWatch(*panes.begin(), std::move(resized));
        for (QWidget* pane : panes) pane->installEventFilter(watch);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) resized_();
        return QObject::eventFilter(watched, event);
    }

  private:
    ListPaneWatch(QObject* parent, std::function<void()> resized)
        : QObject(parent), resized_(std::move(resized)) {}
    std::function<void()> resized_;
};
