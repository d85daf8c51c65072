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

    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QLabel* Label9;   // Delta G (37 C)
    QLabel* Label7;   // Delta H
    QLabel* Label11;  // Delta S
    QLabel* Label13;  // Tm in PCR
    QLabel* Label26;  // GC Content
    QLabel* Label3;   // Dimer Formation
    QLabel* Label5;   // Hairpin Formation
    QLabel* Label17;  // End Stability
    QLabel* Label15;  // Tm for Probe
    QLabel* Label29;  // Primer Length

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
};
