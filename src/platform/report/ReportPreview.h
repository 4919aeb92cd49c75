// The preview window of a report: the prepared pages one at a time, page
// navigation, zoom (fit to the window at first) and a "Tulosta" button that
// closes the window with the answer that the user wants it printed.
#pragma once

#include <QDialog>

#include "platform/report/PreparedDocument.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

class ReportPreview : public QDialog {
  public:
    explicit ReportPreview(const PreparedDocument& document, QWidget* parent = nullptr);

    // True after "Tulosta" was pressed.
    bool PrintRequested() const { return printRequested_; }
    int CurrentPage() const { return page_; }  // from 0
    int PageCount() const { return static_cast<int>(document_.Pages.size()); }
    void ShowPage(int index);
    // Zoom in percent; 0 fits the page to the window.
    void SetZoom(int percent);
    QPushButton* PrintButton() const { return print_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Refresh();
    double Dpi() const;

    const PreparedDocument& document_;
    int page_ = 0;
    int zoom_ = 0;
    bool printRequested_ = false;
    QLabel* pageLabel_ = nullptr;
    QLabel* pageView_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QPushButton* print_ = nullptr;
};

}  // namespace report
