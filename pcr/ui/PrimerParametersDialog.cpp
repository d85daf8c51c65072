/*
 * Builds the "PCR Parameters" dialog from three coloured groups of integer text fields and radio
 * pairs, and moves values between those fields and a basepad::PrimerParameters. RunPrimerDialog
 * loads the design's parameters, lays the chosen preset over them and sets the region radio from
 * the selection. It then runs the dialog modally and stores and remembers the fields whatever
 * button closed it, acting only on acceptance. Remembered values live in the application settings
 * under "PCR/" keys, listed once so that reading and writing use the same keys.
 */
#include "pcr/ui/PrimerParametersDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "pcr/ui/PrimerListWindow.h"
#include "pcr/ui/PrimerDesign.h"
#include "platform/Errors.h"
#include "platform/FormHost.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"
#include "platform/WidgetParts.h"

namespace {

// Every numeric field is a 49-pixel line edit with red text, carrying the object name passed in.
QLineEdit* Field(QWidget* parent, const char* name) {
    auto* edit = MakeNamed<QLineEdit>(name, parent);
    edit->setFixedWidth(49);
    SetColour(edit, QPalette::Text, Qt::red);
    return edit;
}

QLabel* Caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// Only the title of the group takes the colour, through the WindowText role of its palette.
QGroupBox* Group(QWidget* parent, const QString& title, const QColor& colour) {
    auto* box = new QGroupBox(title, parent);
    SetColour(box, QPalette::WindowText, colour);
    return box;
}

}  // namespace

PrimerParametersDialog::PrimerParametersDialog(bool hasSelection, QWidget* parent) : QDialog(parent), hasSelection_(hasSelection) {
    setObjectName(QStringLiteral("PrimerParametersDialog"));
    setWindowTitle(QStringLiteral("PCR Parameters"));
    resize(388, 574);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    auto* layout = new QVBoxLayout(this);

    QGroupBox* buffer = Group(this, QStringLiteral("PCR Buffer "), Qt::blue);
    auto* bufferGrid = new QGridLayout(buffer);
    TrisEdit = Field(buffer, "TrisEdit");
    SaltEdit = Field(buffer, "SaltEdit");
    PrimerConcentrationEdit = Field(buffer, "PrimerConcentrationEdit");
    auto* row1 = new QHBoxLayout;
    row1->addWidget(Caption(buffer, QStringLiteral("Tris-HCl ")));
    row1->addWidget(TrisEdit);
    row1->addWidget(Caption(buffer, QStringLiteral("mM, (pH 8.4), ")));
    row1->addWidget(SaltEdit);
    row1->addWidget(Caption(buffer, QStringLiteral("mM K(or Na)Cl ")));
    row1->addStretch();
    bufferGrid->addLayout(row1, 0, 0);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(Caption(buffer, QStringLiteral("Primer Final Concentration")));
    row2->addWidget(PrimerConcentrationEdit);
    row2->addWidget(Caption(buffer, QStringLiteral("nM")));
    row2->addStretch();
    bufferGrid->addLayout(row2, 1, 0);
    layout->addWidget(buffer);

    QGroupBox* preference = Group(this, QStringLiteral("Primer Preference"), Qt::darkGreen);
    auto* grid = new QGridLayout(preference);
    WithinSelectionRadio = MakeNamed<QRadioButton>("WithinSelectionRadio", QStringLiteral("Within selected region"), preference);
    EntireSequenceRadio = MakeNamed<QRadioButton>("EntireSequenceRadio", QStringLiteral("From entire sequence"), preference);
    auto* radios = new QHBoxLayout;
    radios->addWidget(WithinSelectionRadio);
    radios->addWidget(EntireSequenceRadio);
    grid->addLayout(radios, 0, 0, 1, 5);
    PrimerLengthEdit = Field(preference, "PrimerLengthEdit");
    ProductLengthEdit = Field(preference, "ProductLengthEdit");
    TmEdit = Field(preference, "TmEdit");
    TmToleranceEdit = Field(preference, "TmToleranceEdit");
    DimerEdit = Field(preference, "DimerEdit");
    HairpinEdit = Field(preference, "HairpinEdit");
    // Row 0 holds the region radios, so the fields start at row 1. Each `line` call fills one row
    // with a caption, an edit and a unit spanning columns 2–4. The Tm row is laid out by hand
    // because its value and tolerance need columns 1–4.
    int row = 1;
    const auto line = [&](const QString& caption, QLineEdit* edit, const QString& unit) {
        grid->addWidget(Caption(preference, caption), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(Caption(preference, unit), row, 2, 1, 3);
        ++row;
    };
    line(QStringLiteral("Primer length                  around"), PrimerLengthEdit, QStringLiteral("nt"));
    line(QStringLiteral("Product length                around"), ProductLengthEdit, QStringLiteral("nt"));
    grid->addWidget(Caption(preference, QStringLiteral("Melting temperature")), row, 0);
    grid->addWidget(TmEdit, row, 1);
    grid->addWidget(Caption(preference, QStringLiteral("+/-")), row, 2);
    grid->addWidget(TmToleranceEdit, row, 3);
    grid->addWidget(Caption(preference, QStringLiteral("<sup>o</sup>C")), row, 4);
    ++row;
    line(QStringLiteral("Dimer duplexing         less than"), DimerEdit, QStringLiteral("bp"));
    line(QStringLiteral("Hairpin duplexing       less than"), HairpinEdit, QStringLiteral("bp"));
    // "in Seq" goes on the row after the hairpin line, right-aligned in column 4. Column 5 takes
    // all the spare width, so columns 0–4 keep their natural widths.
    grid->addWidget(Caption(preference, QStringLiteral("in Seq")), row, 4, Qt::AlignRight);
    grid->setColumnStretch(5, 1);
    layout->addWidget(preference);

    QGroupBox* gc = Group(this, QStringLiteral("Primer GC Density"), Qt::darkMagenta);
    auto* gcGrid = new QGridLayout(gc);
    GcEdit = Field(gc, "GcEdit");
    EndUniquenessEdit = Field(gc, "EndUniquenessEdit");
    HighStabilityRadio = MakeNamed<QRadioButton>("HighStabilityRadio", QStringLiteral("High"), gc);
    // The constructor's later LoadParameterDialog call sets the stability pair again from the
    // defaults.
    HighStabilityRadio->setChecked(true);
    MediumStabilityRadio = MakeNamed<QRadioButton>("MediumStabilityRadio", QStringLiteral("Medium"), gc);
    gcGrid->addWidget(Caption(gc, QStringLiteral("GC content")), 0, 0);
    gcGrid->addWidget(Caption(gc, QStringLiteral(">")), 0, 1);
    gcGrid->addWidget(GcEdit, 0, 2);
    gcGrid->addWidget(Caption(gc, QStringLiteral("%")), 0, 3);
    gcGrid->addWidget(Caption(gc, QStringLiteral("3' End Stability")), 1, 0);
    auto* stability = new QHBoxLayout;
    stability->addWidget(HighStabilityRadio);
    stability->addWidget(MediumStabilityRadio);
    gcGrid->addLayout(stability, 1, 1, 1, 4);
    gcGrid->addWidget(Caption(gc, QStringLiteral("Uniqueness of 3' end")), 2, 0);
    gcGrid->addWidget(Caption(gc, QStringLiteral(">")), 2, 1);
    gcGrid->addWidget(EndUniquenessEdit, 2, 2);
    gcGrid->addWidget(Caption(gc, QStringLiteral("bp")), 2, 3);
    gcGrid->setColumnStretch(4, 1);
    layout->addWidget(gc);
    layout->addStretch();

    CancelButton = MakeNamed<QPushButton>("CancelButton", QStringLiteral("Cancel"), this);
    StandardButton = MakeNamed<QPushButton>("StandardButton", QStringLiteral("Standard Condition"), this);
    StartButton = MakeNamed<QPushButton>("StartButton", QStringLiteral("Start Selection"), this);
    // Enter in a field presses Start.
    StartButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CancelButton);
    buttons->addWidget(StandardButton);
    buttons->addWidget(StartButton);
    layout->addLayout(buttons);

    // The designed texts are the defaults, which Standard Condition brings back.
    LoadParameterDialog(basepad::PrimerParameters{});

    // Start accepts at once without checking any field; parsing and the negative-value check
    // happen in RunPrimerDialog after the dialog has closed.
    connect(StartButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &PrimerParametersDialog::CancelButtonClick);
    connect(StandardButton, &QPushButton::clicked, this, &PrimerParametersDialog::StandardButtonClick);
    connect(WithinSelectionRadio, &QRadioButton::clicked, this, &PrimerParametersDialog::WithinSelectionRadioClick);
    connect(EntireSequenceRadio, &QRadioButton::clicked, this, &PrimerParametersDialog::EntireSequenceRadioClick);
    connect(HighStabilityRadio, &QRadioButton::clicked, this, &PrimerParametersDialog::HighStabilityRadioClick);
    connect(MediumStabilityRadio, &QRadioButton::clicked, this, &PrimerParametersDialog::MediumStabilityRadioClick);
}

// Writes each parameter as decimal text. It never touches the region radios, so callers set those
// themselves. Checking one radio of a pair clears its partner because both share a parent.
void PrimerParametersDialog::LoadParameterDialog(const basepad::PrimerParameters& params) {
    TrisEdit->setText(QString::number(params.TrisMM));
    SaltEdit->setText(QString::number(params.SaltMM));
    PrimerConcentrationEdit->setText(QString::number(params.PrimerNM));
    PrimerLengthEdit->setText(QString::number(params.PrimerLength));
    ProductLengthEdit->setText(QString::number(params.ProductLength));
    TmEdit->setText(QString::number(params.TargetTm));
    TmToleranceEdit->setText(QString::number(params.TmTolerance));
    DimerEdit->setText(QString::number(params.DimerLimit));
    HairpinEdit->setText(QString::number(params.HairpinLimit));
    GcEdit->setText(QString::number(params.GCContent));
    EndUniquenessEdit->setText(QString::number(params.EndUniqueness));
    (params.HighEndStability ? HighStabilityRadio : MediumStabilityRadio)->setChecked(true);
}

// Only the preset's engaged optionals are written, among Tm, tolerance, dimer limit, end
// uniqueness and stability. For example, a preset holding only TargetTm changes TmEdit and leaves
// every other field as loaded.
void PrimerParametersDialog::ApplyPreset(const basepad::PrimerPreset& preset) {
    if (preset.TargetTm) TmEdit->setText(QString::number(*preset.TargetTm));
    if (preset.TmTolerance) TmToleranceEdit->setText(QString::number(*preset.TmTolerance));
    if (preset.DimerLimit) DimerEdit->setText(QString::number(*preset.DimerLimit));
    if (preset.EndUniqueness) EndUniquenessEdit->setText(QString::number(*preset.EndUniqueness));
    if (preset.HighEndStability) (*preset.HighEndStability ? HighStabilityRadio : MediumStabilityRadio)->setChecked(true);
}

// The order here is the order in which a bad field stops storing. If TmEdit is not an integer,
// TrisMM, SaltMM and ProductLength are already overwritten and the rest keep their old values.
void PrimerParametersDialog::StoreParameterDialog(basepad::PrimerParameters& params) const {
    params.TrisMM = ToInteger(TrisEdit->text());
    params.SaltMM = ToInteger(SaltEdit->text());
    params.ProductLength = ToInteger(ProductLengthEdit->text());
    params.TargetTm = ToInteger(TmEdit->text());
    params.TmTolerance = ToInteger(TmToleranceEdit->text());
    params.DimerLimit = ToInteger(DimerEdit->text());
    params.HairpinLimit = ToInteger(HairpinEdit->text());
    params.GCContent = ToInteger(GcEdit->text());
    params.PrimerLength = ToInteger(PrimerLengthEdit->text());
    params.PrimerNM = ToInteger(PrimerConcentrationEdit->text());
    params.HighEndStability = HighStabilityRadio->isChecked();
    params.EndUniqueness = ToInteger(EndUniquenessEdit->text());
    // If neither region radio is checked, this still yields true (within the selection).
    params.WithinSelection = !EntireSequenceRadio->isChecked();
}

void PrimerParametersDialog::CancelButtonClick() { reject(); }

// Brings back the default texts and, unlike LoadParameterDialog, resets the region radio from
// whether a selection existed when the dialog was made.
void PrimerParametersDialog::StandardButtonClick() {
    LoadParameterDialog(basepad::PrimerParameters{});
    (hasSelection_ ? WithinSelectionRadio : EntireSequenceRadio)->setChecked(true);
}

// Each click slot only checks the clicked radio; the shared parent clears its partner.
void PrimerParametersDialog::WithinSelectionRadioClick() { WithinSelectionRadio->setChecked(true); }
void PrimerParametersDialog::EntireSequenceRadioClick() { EntireSequenceRadio->setChecked(true); }
void PrimerParametersDialog::HighStabilityRadioClick() { HighStabilityRadio->setChecked(true); }
void PrimerParametersDialog::MediumStabilityRadioClick() { MediumStabilityRadio->setChecked(true); }

void RunPrimerDialog(PrimerDesign& design, basepad::PresetKind preset) {
    QWidget* window = design.Window();
    // A zero-length selection counts as no selection.
    const bool hasSelection = design.Sequence().selectionLength > 0;
    PrimerParametersDialog dialog(hasSelection, window);
    // The order decides precedence: the window's stored parameters first, then the preset's fields
    // over them, then the region radio from the current selection.
    dialog.LoadParameterDialog(design.PrimerParameters);
    dialog.ApplyPreset(basepad::Preset(preset));
    (hasSelection ? dialog.WithinSelectionRadio : dialog.EntireSequenceRadio)->setChecked(true);
    // This is set before the dialog runs. If StoreParameterDialog throws, it stops before its last
    // line, so WithinSelection keeps this value.
    design.PrimerParameters.WithinSelection = hasSelection;
    // The result is only kept here. The fields are stored first, so the choice of button matters
    // only after that.
    const int result = AppPrompts().execDialog(&dialog);
    // Cancel and the close box store the fields too; a field that is not an
    // integer ends the command here.
    dialog.StoreParameterDialog(design.PrimerParameters);
    // Cancel is remembered too. A throw in StoreParameterDialog skips this line, so an unparsable
    // field leaves the remembered values unchanged.
    RememberPrimerParameters(design.PrimerParameters);
    if (result != QDialog::Accepted) return;
    // The negative values have already been stored in the design and remembered. The error only
    // stops the scan.
    if (const auto message = basepad::NegativeFieldMessage(design.PrimerParameters)) {
        AppPrompts().messageBox(window, QString::fromStdString(*message), QStringLiteral("Error"), QMessageBox::Ok,
                                QMessageBox::NoIcon);
        return;
    }
    // Paints the window at once, before the primer list is made and the scan runs.
    if (window) window->repaint();
    auto* list = new PrimerListWindow(&design);
    list->resize(636, 509);
    Host().AddChildWindow(list);
    // The list window is handed to the host before ScanPrimers fills it from the design.
    ScanPrimers(design, *list);
}

namespace {

// The remembered fields with their keys; the region choice follows the
// selection of each command and is not kept.
template <typename Visit>
void EachRememberedField(basepad::PrimerParameters& params, Visit visit) {
    // `visit` gets each key with a reference to its field, so the same walk serves loading (assign
    // to the field) and saving (read it). HighEndStability is a bool and is kept separately under
    // kHighEndStability.
    visit(QStringLiteral("PCR/TrisMM"), params.TrisMM);
    visit(QStringLiteral("PCR/SaltMM"), params.SaltMM);
    visit(QStringLiteral("PCR/PrimerNM"), params.PrimerNM);
    visit(QStringLiteral("PCR/PrimerLength"), params.PrimerLength);
    visit(QStringLiteral("PCR/ProductLength"), params.ProductLength);
    visit(QStringLiteral("PCR/TargetTm"), params.TargetTm);
    visit(QStringLiteral("PCR/TmTolerance"), params.TmTolerance);
    visit(QStringLiteral("PCR/DimerLimit"), params.DimerLimit);
    visit(QStringLiteral("PCR/HairpinLimit"), params.HairpinLimit);
    visit(QStringLiteral("PCR/GCContent"), params.GCContent);
    visit(QStringLiteral("PCR/EndUniqueness"), params.EndUniqueness);
}

const QString kHighEndStability = QStringLiteral("PCR/HighEndStability");

}  // namespace

// Starts from the defaults, and each key found in the settings overwrites its field. A missing key
// keeps the default.
basepad::PrimerParameters RememberedPrimerParameters() {
    basepad::PrimerParameters params;
    Settings& settings = AppSettings();
    EachRememberedField(params, [&](const QString& key, std::int32_t& field) {
        if (const std::optional<int> value = settings.Integer(key)) field = *value;
    });
    if (const std::optional<int> high = settings.Integer(kHighEndStability)) {
        // Only 0 or 1 is accepted. A stored 2, for instance, keeps the default and is reported as
        // damage to the settings.
        if (*high == 0 || *high == 1) params.HighEndStability = *high == 1;
        else settings.NoteDamage();
    }
    return params;
}

void RememberPrimerParameters(const basepad::PrimerParameters& params) {
    // The copy is needed because EachRememberedField takes a non-const reference for the loading
    // case.
    basepad::PrimerParameters copy = params;
    Settings& settings = AppSettings();
    EachRememberedField(copy, [&](const QString& key, std::int32_t& field) { settings.SetValue(key, field); });
    settings.SetValue(kHighEndStability, params.HighEndStability ? 1 : 0);
}
