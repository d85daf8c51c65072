// The "PCR Parameters" dialog and the primer commands of the DNA window that
// run it: load a window's parameters into it, apply a stringency preset to
// the fields, store the fields back and start a scan into a new primer list.
#pragma once

#include <QDialog>

#include "pcr/PrimerParameters.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class PrimerDesign;

class PrimerParametersDialog : public QDialog {
    Q_OBJECT

public:
    // The fields start with the default parameters. `hasSelection` is what
    // Standard Condition sets the region radio from.
    explicit PrimerParametersDialog(bool hasSelection, QWidget* parent = nullptr);

    void LoadParameterDialog(const basepad::PrimerParameters& params);
    // Overwrites the fields the preset names; the others keep their text.
    void ApplyPreset(const basepad::PrimerPreset& preset);
    // Stores field by field in a fixed order: a field that is not an integer
    // throws ConversionError with the fields before it already stored.
    void StoreParameterDialog(basepad::PrimerParameters& params) const;

    QLineEdit* TrisEdit;   // TrisMM
    QLineEdit* SaltEdit;   // SaltMM
    QLineEdit* PrimerConcentrationEdit;  // PrimerNM
    QRadioButton* WithinSelectionRadio;
    QRadioButton* EntireSequenceRadio;
    QLineEdit* PrimerLengthEdit;  // PrimerLength
    QLineEdit* ProductLengthEdit;   // ProductLength
    QLineEdit* TmEdit;   // TargetTm
    QLineEdit* TmToleranceEdit;   // TmTolerance
    QLineEdit* DimerEdit;   // DimerLimit
    QLineEdit* HairpinEdit;   // HairpinLimit
    QLineEdit* GcEdit;   // GCContent
    QRadioButton* HighStabilityRadio;
    QRadioButton* MediumStabilityRadio;
    QLineEdit* EndUniquenessEdit;   // EndUniqueness
    QPushButton* CancelButton;
    QPushButton* StandardButton;
    QPushButton* StartButton;

public slots:
    void CancelButtonClick();
    void StandardButtonClick();
    void WithinSelectionRadioClick();
    void EntireSequenceRadioClick();
    void HighStabilityRadioClick();
    void MediumStabilityRadioClick();

private:
    bool hasSelection_;
};

// The dialog flow of the PCRPrimers menu on the DNA window of `design`. The
// values stored are remembered for the next run as well.
void RunPrimerDialog(PrimerDesign& design, basepad::PresetKind preset);

// The parameters stored last (in any window, in this run or an earlier one):
// the defaults where nothing, or nothing usable, was stored.
[[nodiscard]] basepad::PrimerParameters RememberedPrimerParameters();
void RememberPrimerParameters(const basepad::PrimerParameters& params);
