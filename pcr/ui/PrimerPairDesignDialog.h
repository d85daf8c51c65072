// The "Primer Design" window: primer pairs around a target of the DNA
// window's sequence (the selection when it opens), with the constraints and
// tails as fields, the pairs in a table, copied as text or saved as a
// tab-separated list for ordering.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "pcr/PairDesign.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class PrimerPairDesignDialog : public QWidget {
    Q_OBJECT

public:
    // A window of its own beside the frame; it goes with `owner`. The target
    // starts as [selectionStart, selectionStart + selectionLength) (0-based),
    // or the middle of the sequence when nothing is selected.
    PrimerPairDesignDialog(QWidget* owner, std::string sequence, std::int64_t selectionStart,
                           std::int64_t selectionLength, QString name);

    QSpinBox* TargetFrom;  // 1-based, inclusive
    QSpinBox* TargetTo;
    QSpinBox* ProductMin;
    QSpinBox* ProductMax;
    QSpinBox* LengthMin;
    QSpinBox* LengthOpt;
    QSpinBox* LengthMax;
    QDoubleSpinBox* TmMin;
    QDoubleSpinBox* TmOpt;
    QDoubleSpinBox* TmMax;
    QDoubleSpinBox* GcMin;
    QDoubleSpinBox* GcMax;
    QSpinBox* GcClamp;
    QSpinBox* MaxPolyX;
    QDoubleSpinBox* MaxTmDifference;
    QSpinBox* PairCount;
    QLineEdit* ForwardTail;  // as design --tail-forward takes it
    QLineEdit* ReverseTail;
    QPushButton* DesignButton;
    QPushButton* CopyButton;
    QPushButton* ExportButton;
    QPushButton* CloseButton;
    QTableWidget* PairTable;
    QLabel* StatusLabel;  // the count of pairs, or why there is none

    // The table as tab-separated text with a header line.
    [[nodiscard]] QString PairsText() const;
    // The primers to order: Name, Sequence (tails included), Length, Tm.
    [[nodiscard]] QString OrderText() const;

public slots:
    void DesignButtonClick();
    void CopyButtonClick();
    void ExportButtonClick();

private:
    std::string sequence_;
    QString name_;
    std::vector<basepad::DesignedPair> pairs_;
};
