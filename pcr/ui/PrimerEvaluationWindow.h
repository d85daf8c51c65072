// The "Primer Evaluation" window: the figures of one typed or pasted oligo.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class PrimerEvaluationWindow : public QWidget {
    Q_OBJECT

public:
    // A window of its own beside the frame; it goes with `owner`.
    explicit PrimerEvaluationWindow(QWidget* owner = nullptr);

    QLineEdit* PrimerEdit;
    QPushButton* PasteButton;
    QPushButton* EvaluateButton;
    QPushButton* CloseButton;
    QLabel* DeltaGLabel;   // Delta G (37 C)
    QLabel* DeltaHLabel;   // Delta H
    QLabel* DeltaSLabel;  // Delta S
    QLabel* TmLabel;  // Tm in PCR
    QLabel* GcLabel;  // GC Content
    QLabel* DimerLabel;   // Dimer Formation
    QLabel* HairpinLabel;   // Hairpin Formation
    QLabel* EndStabilityLabel;  // End Stability
    QLabel* ProbeTmLabel;  // Tm for Probe
    QLabel* LengthLabel;  // Primer Length

public slots:
    void PasteButtonClick();
    void EvaluateButtonClick();
    void CloseButtonClick();
};
