// The small dialog that edits one feature: its key, location, name (/label)
// and qualifiers, one "/name=value" a line with the value as the file writes it.
#pragma once

#include <QDialog>

#include <optional>

#include "documents/Features.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class FeatureDialog : public QDialog {
    Q_OBJECT

public:
    FeatureDialog(const basepad::Feature& feature, QWidget* parent = nullptr);

    // The feature as edited; none while the location does not parse or a
    // qualifier line is not "/name=value".
    [[nodiscard]] std::optional<basepad::Feature> Result() const;

    QComboBox* Key;
    QLineEdit* Location;
    // Forward or reverse: puts the location in complement(...) or takes it out.
    QComboBox* Strand;
    QLineEdit* Name;
    QPlainTextEdit* Qualifiers;
    QLabel* QualifierProblem;  // why Ok is off, when the qualifier lines are the reason

private:
    basepad::Feature original_;
    QString originalName_;
    QString originalQualifiers_;
};

// The qualifiers as the dialog shows them, and back (asRead false, so the
// writer wraps them).
[[nodiscard]] QString QualifierLines(const basepad::Feature& feature);
void SetQualifierLines(basepad::Feature& feature, const QString& lines);
