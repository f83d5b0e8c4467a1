#pragma once
#include <QWidget>

#include "env/meldinger.h"

class QListWidget;
class QPushButton;

// The message window "Meldinger": stays on top, a yellow list in navy bold
// text. Each line shows its time and its whole text, wrapped; a line about a
// failed spool job can be tried again with "Retry" (or a double click).
class MeldingWindow : public QWidget, public MeldingView {
  public:
    explicit MeldingWindow(TMeldingForm& form);
    void ShowLines(const std::vector<std::string>& lines,
                   const std::vector<MeldingDetail>& details) override;

    QListWidget* List() const { return list_; }
    QPushButton* RetryButton() const { return retry_; }

  private:
    void SelectionChanged();
    void RetrySelected();

    TMeldingForm& form_;
    QListWidget* list_;
    QPushButton* retry_;
};
