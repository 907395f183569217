// The diagnosis program's window: lists the flagged database-error records of the ring and
// clears the flag of each one the typed solution code answers.
#pragma once

#include <functional>

#include "platform/ui/tform.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class TfrmDescript;

class TfrmSysSolution : public TForm {
    Q_OBJECT
  public:
    explicit TfrmSysSolution(QWidget* parent = nullptr);

    QToolButton* tbAnalysis = nullptr;
    QToolButton* tbFixed = nullptr;
    QToolButton* tbAdvFixed = nullptr;
    QLabel* Image1 = nullptr;
    QLineEdit* edSolution = nullptr;
    QToolButton* sbHelp = nullptr;
    QTreeWidget* lvProblem = nullptr;
    QStatusBar* stbSysMant = nullptr;
    QLabel* statusText = nullptr;
    QProgressBar* pgProcess = nullptr;

    // The weekday a repair runs on (1 Monday .. 7 Sunday); tests fix it.
    std::function<int()> weekday;

    void tbAnalysisClick();
    void tbFixedClick();
    void sbHelpClick();

    int FlaggedCount() const { return counter_; }

  private:
    void FormCreate();
    void setStatus(const QString& text);

    int counter_ = 0;
};
