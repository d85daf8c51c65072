/*
 * Edits one feature in a form and turns the edited fields back into a feature. The constructor
 * fills the key, location, strand, name and qualifier widgets from the feature and keeps the
 * original name and qualifier text. Edits to the key, location or qualifiers rerun Result to
 * enable Ok and show any qualifier problem. Result starts from the original feature and reparses
 * only the fields whose text changed. QualifierLines and SetQualifierLines convert the qualifiers
 * to and from the text in the editor.
 */
#include "documents/ui/FeatureDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string>

// Each qualifier becomes "/name" or "/name=value". A value that holds newlines spans several
// lines, which SetQualifierLines reads back as continuation lines.
QString QualifierLines(const basepad::Feature& feature) {
    QStringList lines;
    for (const auto& q : feature.Qualifiers()) {
        QString line = QStringLiteral("/") + QString::fromStdString(std::string(q.name));
        if (q.hasValue) line += QStringLiteral("=") + QString::fromStdString(std::string(q.value));
        lines << line;
    }
    return lines.join(u'\n');
}

// A line starting with '/' starts a qualifier; the lines after it continue
// its value.
void SetQualifierLines(basepad::Feature& feature, const QString& lines) {
    // Only the key and location carry over; the qualifiers come from the text alone.
    basepad::Feature rebuilt;
    rebuilt.key = feature.key;
    rebuilt.location = feature.location;
    std::string name, value;
    bool open = false, hasValue = false;
    // Stores the open qualifier. A line such as "/" or "/=x" gives an empty name and is dropped.
    const auto flush = [&] {
        if (open && !name.empty()) rebuilt.AddQualifier(name, value, hasValue);
        open = false;
    };
    for (const QString& raw : lines.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'/')) {
            flush();
            const qsizetype eq = line.indexOf(u'=');
            // For "/note=abc", eq is 5, so the name is mid(1, 4), "note", and the value is "abc".
            // A line without '=' gives a qualifier with no value.
            name = (eq < 0 ? line.mid(1) : line.mid(1, eq - 1)).trimmed().toStdString();
            hasValue = eq >= 0;
            value = hasValue ? line.mid(eq + 1).toStdString() : std::string();
            open = true;
        } else if (open && !line.isEmpty()) {
            value += '\n' + line.toStdString();
        }
    }
    flush();
    feature = std::move(rebuilt);
}

FeatureDialog::FeatureDialog(const basepad::Feature& feature, QWidget* parent)
    : QDialog(parent), original_(feature) {
    setWindowTitle(QStringLiteral("Feature"));
    auto* form = new QFormLayout(this);
    Key = new QComboBox(this);
    Key->setEditable(true);
    Key->addItems({QStringLiteral("gene"), QStringLiteral("CDS"), QStringLiteral("promoter"),
                   QStringLiteral("terminator"), QStringLiteral("rep_origin"), QStringLiteral("primer_bind"),
                   QStringLiteral("protein_bind"), QStringLiteral("RBS"), QStringLiteral("misc_feature")});
    // The combo is editable, so a key missing from the list still shows as typed.
    Key->setCurrentText(QString::fromStdString(feature.key));
    Location = new QLineEdit(QString::fromStdString(feature.location.Format()), this);
    Strand = new QComboBox(this);
    Strand->setObjectName(QStringLiteral("Strand"));
    Strand->addItems({QStringLiteral("Forward (+)"), QStringLiteral("Reverse (-, complement)")});
    Strand->setCurrentIndex(feature.location.GetStrand() == basepad::Strand::Minus ? 1 : 0);
    // The original name and qualifier text let Result tell which fields the user changed.
    originalName_ = QString::fromStdString(feature.Name());
    Name = new QLineEdit(originalName_, this);
    originalQualifiers_ = QualifierLines(feature);
    Qualifiers = new QPlainTextEdit(originalQualifiers_, this);
    Qualifiers->setMinimumSize(420, 140);
    form->addRow(QStringLiteral("&Key:"), Key);
    form->addRow(QStringLiteral("&Location:"), Location);
    form->addRow(QStringLiteral("&Strand:"), Strand);
    form->addRow(QStringLiteral("&Name:"), Name);
    form->addRow(QStringLiteral("&Qualifiers:"), Qualifiers);
    QualifierProblem = new QLabel(this);
    QualifierProblem->setObjectName(QStringLiteral("QualifierProblem"));
    QualifierProblem->setVisible(false);
    form->addRow(QualifierProblem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    // Ok closes the dialog only when Result yields a feature; otherwise the dialog stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Result()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const auto check = [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(Result().has_value());
        const auto problem = basepad::QualifierLinesProblem(Qualifiers->toPlainText().toStdString());
        QualifierProblem->setText(problem ? QStringLiteral("Qualifiers, ") + QString::fromStdString(*problem)
                                          : QString());
        QualifierProblem->setVisible(problem.has_value());
    };
    connect(Location, &QLineEdit::textChanged, this, check);
    connect(Strand, &QComboBox::currentIndexChanged, this, [this](int index) {
        // With index 1, "12..80" becomes "complement(12..80)". Going back to index 0, mid(11, size
        // - 12) drops the 11-character "complement(" and the closing ')'. setText fires
        // textChanged, which reruns check.
        QString text = Location->text().simplified().remove(u' ');
        const bool complemented = text.startsWith(QStringLiteral("complement(")) && text.endsWith(u')');
        if (index == 1 && !complemented && !text.isEmpty()) text = QStringLiteral("complement(%1)").arg(text);
        if (index == 0 && complemented) text = text.mid(11, text.size() - 12);
        Location->setText(text);
    });
    connect(Key, &QComboBox::currentTextChanged, this, check);
    connect(Qualifiers, &QPlainTextEdit::textChanged, this, check);
}

std::optional<basepad::Feature> FeatureDialog::Result() const {
    basepad::Feature out = original_;
    const std::string key = Key->currentText().trimmed().toStdString();
    // A key must be non-empty and contain no spaces.
    if (key.empty() || key.find(' ') != std::string::npos) return std::nullopt;
    out.key = key;
    const QString locationText = Location->text().simplified().remove(u' ');
    // The location is reparsed only when its text differs from the original formatted location, so
    // an untouched location is kept as stored.
    if (locationText != QString::fromStdString(original_.location.Format())) {
        out.location = basepad::FeatureLocation::Parse(locationText.toStdString());
        if (out.location.unparsed) return std::nullopt;
    }
    if (Qualifiers->toPlainText() != originalQualifiers_) {
        if (basepad::QualifierLinesProblem(Qualifiers->toPlainText().toStdString())) return std::nullopt;
        SetQualifierLines(out, Qualifiers->toPlainText());
    }
    const QString name = Name->text().trimmed();
    if (name != originalName_) {
        // The name is the /label: replace it (or add one), quoted.
        QString lines = QualifierLines(out);
        QStringList kept;
        for (const QString& line : lines.split(u'\n', Qt::SkipEmptyParts))
            if (!line.startsWith(QStringLiteral("/label=")) && !line.startsWith(QStringLiteral("/label\n")))
                kept << line;
        if (!name.isEmpty()) {
            QString quoted = name;
            quoted.replace(u'"', QStringLiteral("\"\""));
            kept.prepend(QStringLiteral("/label=\"%1\"").arg(quoted));
        }
        SetQualifierLines(out, kept.join(u'\n'));
    }
    return out;
}
