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

    QLineEdit* Edit1;   // TrisMM
    QLineEdit* Edit2;   // SaltMM
    QLineEdit* Edit12;  // PrimerNM
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLineEdit* Edit10;  // PrimerLength
    QLineEdit* Edit3;   // ProductLength
    QLineEdit* Edit4;   // TargetTm
    QLineEdit* Edit6;   // TmTolerance
    QLineEdit* Edit5;   // DimerLimit
    QLineEdit* Edit7;   // HairpinLimit
    QLineEdit* Edit8;   // GCContent
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QLineEdit* Edit9;   // EndUniqueness
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button1;

public slots:
    void Button2Click();
    void Button3Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();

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
