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

QLineEdit* Field(QWidget* parent, const char* name) {
    auto* edit = MakeNamed<QLineEdit>(name, parent);
    edit->setFixedWidth(49);
    SetColour(edit, QPalette::Text, Qt::red);
    return edit;
}

QLabel* Caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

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
    Edit1 = Field(buffer, "Edit1");
    Edit2 = Field(buffer, "Edit2");
    Edit12 = Field(buffer, "Edit12");
    auto* row1 = new QHBoxLayout;
    row1->addWidget(Caption(buffer, QStringLiteral("Tris-HCl ")));
    row1->addWidget(Edit1);
    row1->addWidget(Caption(buffer, QStringLiteral("mM, (pH 8.4), ")));
    row1->addWidget(Edit2);
    row1->addWidget(Caption(buffer, QStringLiteral("mM K(or Na)Cl ")));
    row1->addStretch();
    bufferGrid->addLayout(row1, 0, 0);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(Caption(buffer, QStringLiteral("Primer Final Concentration")));
    row2->addWidget(Edit12);
    row2->addWidget(Caption(buffer, QStringLiteral("nM")));
    row2->addStretch();
    bufferGrid->addLayout(row2, 1, 0);
    layout->addWidget(buffer);

    QGroupBox* preference = Group(this, QStringLiteral("Primer Preference"), Qt::darkGreen);
    auto* grid = new QGridLayout(preference);
    RadioButton1 = MakeNamed<QRadioButton>("RadioButton1", QStringLiteral("Within selected region"), preference);
    RadioButton2 = MakeNamed<QRadioButton>("RadioButton2", QStringLiteral("From entire sequence"), preference);
    auto* radios = new QHBoxLayout;
    radios->addWidget(RadioButton1);
    radios->addWidget(RadioButton2);
    grid->addLayout(radios, 0, 0, 1, 5);
    Edit10 = Field(preference, "Edit10");
    Edit3 = Field(preference, "Edit3");
    Edit4 = Field(preference, "Edit4");
    Edit6 = Field(preference, "Edit6");
    Edit5 = Field(preference, "Edit5");
    Edit7 = Field(preference, "Edit7");
    int row = 1;
    const auto line = [&](const QString& caption, QLineEdit* edit, const QString& unit) {
        grid->addWidget(Caption(preference, caption), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(Caption(preference, unit), row, 2, 1, 3);
        ++row;
    };
    line(QStringLiteral("Primer length                  around"), Edit10, QStringLiteral("nt"));
    line(QStringLiteral("Product length                around"), Edit3, QStringLiteral("nt"));
    grid->addWidget(Caption(preference, QStringLiteral("Melting temperature")), row, 0);
    grid->addWidget(Edit4, row, 1);
    grid->addWidget(Caption(preference, QStringLiteral("+/-")), row, 2);
    grid->addWidget(Edit6, row, 3);
    grid->addWidget(Caption(preference, QStringLiteral("<sup>o</sup>C")), row, 4);
    ++row;
    line(QStringLiteral("Dimer duplexing         less than"), Edit5, QStringLiteral("bp"));
    line(QStringLiteral("Hairpin duplexing       less than"), Edit7, QStringLiteral("bp"));
    grid->addWidget(Caption(preference, QStringLiteral("in Seq")), row, 4, Qt::AlignRight);
    grid->setColumnStretch(5, 1);
    layout->addWidget(preference);

    QGroupBox* gc = Group(this, QStringLiteral("Primer GC Density"), Qt::darkMagenta);
    auto* gcGrid = new QGridLayout(gc);
    Edit8 = Field(gc, "Edit8");
    Edit9 = Field(gc, "Edit9");
    RadioButton3 = MakeNamed<QRadioButton>("RadioButton3", QStringLiteral("High"), gc);
    RadioButton3->setChecked(true);
    RadioButton4 = MakeNamed<QRadioButton>("RadioButton4", QStringLiteral("Medium"), gc);
    gcGrid->addWidget(Caption(gc, QStringLiteral("GC content")), 0, 0);
    gcGrid->addWidget(Caption(gc, QStringLiteral(">")), 0, 1);
    gcGrid->addWidget(Edit8, 0, 2);
    gcGrid->addWidget(Caption(gc, QStringLiteral("%")), 0, 3);
    gcGrid->addWidget(Caption(gc, QStringLiteral("3' End Stability")), 1, 0);
    auto* stability = new QHBoxLayout;
    stability->addWidget(RadioButton3);
    stability->addWidget(RadioButton4);
    gcGrid->addLayout(stability, 1, 1, 1, 4);
    gcGrid->addWidget(Caption(gc, QStringLiteral("Uniqueness of 3' end")), 2, 0);
    gcGrid->addWidget(Caption(gc, QStringLiteral(">")), 2, 1);
    gcGrid->addWidget(Edit9, 2, 2);
    gcGrid->addWidget(Caption(gc, QStringLiteral("bp")), 2, 3);
    gcGrid->setColumnStretch(4, 1);
    layout->addWidget(gc);
    layout->addStretch();

    Button2 = MakeNamed<QPushButton>("Button2", QStringLiteral("Cancel"), this);
    Button3 = MakeNamed<QPushButton>("Button3", QStringLiteral("Standard Condition"), this);
    Button1 = MakeNamed<QPushButton>("Button1", QStringLiteral("Start Selection"), this);
    Button1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    // The designed texts are the defaults, which Standard Condition brings back.
    LoadParameterDialog(basepad::PrimerParameters{});

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &PrimerParametersDialog::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &PrimerParametersDialog::Button3Click);
    connect(RadioButton1, &QRadioButton::clicked, this, &PrimerParametersDialog::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &PrimerParametersDialog::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &PrimerParametersDialog::RadioButton3Click);
    connect(RadioButton4, &QRadioButton::clicked, this, &PrimerParametersDialog::RadioButton4Click);
}

void PrimerParametersDialog::LoadParameterDialog(const basepad::PrimerParameters& params) {
    Edit1->setText(QString::number(params.TrisMM));
    Edit2->setText(QString::number(params.SaltMM));
    Edit12->setText(QString::number(params.PrimerNM));
    Edit10->setText(QString::number(params.PrimerLength));
    Edit3->setText(QString::number(params.ProductLength));
    Edit4->setText(QString::number(params.TargetTm));
    Edit6->setText(QString::number(params.TmTolerance));
    Edit5->setText(QString::number(params.DimerLimit));
    Edit7->setText(QString::number(params.HairpinLimit));
    Edit8->setText(QString::number(params.GCContent));
    Edit9->setText(QString::number(params.EndUniqueness));
    (params.HighEndStability ? RadioButton3 : RadioButton4)->setChecked(true);
}

void PrimerParametersDialog::ApplyPreset(const basepad::PrimerPreset& preset) {
    if (preset.TargetTm) Edit4->setText(QString::number(*preset.TargetTm));
    if (preset.TmTolerance) Edit6->setText(QString::number(*preset.TmTolerance));
    if (preset.DimerLimit) Edit5->setText(QString::number(*preset.DimerLimit));
    if (preset.EndUniqueness) Edit9->setText(QString::number(*preset.EndUniqueness));
    if (preset.HighEndStability) (*preset.HighEndStability ? RadioButton3 : RadioButton4)->setChecked(true);
}

void PrimerParametersDialog::StoreParameterDialog(basepad::PrimerParameters& params) const {
    params.TrisMM = ToInteger(Edit1->text());
    params.SaltMM = ToInteger(Edit2->text());
    params.ProductLength = ToInteger(Edit3->text());
    params.TargetTm = ToInteger(Edit4->text());
    params.TmTolerance = ToInteger(Edit6->text());
    params.DimerLimit = ToInteger(Edit5->text());
    params.HairpinLimit = ToInteger(Edit7->text());
    params.GCContent = ToInteger(Edit8->text());
    params.PrimerLength = ToInteger(Edit10->text());
    params.PrimerNM = ToInteger(Edit12->text());
    params.HighEndStability = RadioButton3->isChecked();
    params.EndUniqueness = ToInteger(Edit9->text());
    params.WithinSelection = !RadioButton2->isChecked();
}

void PrimerParametersDialog::Button2Click() { reject(); }

void PrimerParametersDialog::Button3Click() {
    LoadParameterDialog(basepad::PrimerParameters{});
    (hasSelection_ ? RadioButton1 : RadioButton2)->setChecked(true);
}

void PrimerParametersDialog::RadioButton1Click() { RadioButton1->setChecked(true); }
void PrimerParametersDialog::RadioButton2Click() { RadioButton2->setChecked(true); }
void PrimerParametersDialog::RadioButton3Click() { RadioButton3->setChecked(true); }
void PrimerParametersDialog::RadioButton4Click() { RadioButton4->setChecked(true); }

void RunPrimerDialog(PrimerDesign& design, basepad::PresetKind preset) {
    QWidget* window = design.Window();
    const bool hasSelection = design.Sequence().selectionLength > 0;
    PrimerParametersDialog dialog(hasSelection, window);
    dialog.LoadParameterDialog(design.PrimerParameters);
    dialog.ApplyPreset(basepad::Preset(preset));
    (hasSelection ? dialog.RadioButton1 : dialog.RadioButton2)->setChecked(true);
    design.PrimerParameters.WithinSelection = hasSelection;
    const int result = AppPrompts().execDialog(&dialog);
    // Cancel and the close box store the fields too; a field that is not an
    // integer ends the command here.
    dialog.StoreParameterDialog(design.PrimerParameters);
    RememberPrimerParameters(design.PrimerParameters);
    if (result != QDialog::Accepted) return;
    if (const auto message = basepad::NegativeFieldMessage(design.PrimerParameters)) {
        AppPrompts().messageBox(window, QString::fromStdString(*message), QStringLiteral("Error"), QMessageBox::Ok,
                                QMessageBox::NoIcon);
        return;
    }
    if (window) window->repaint();
    auto* list = new PrimerListWindow(&design);
    list->resize(636, 509);
    Host().AddChildWindow(list);
    ScanPrimers(design, *list);
}

namespace {

// The remembered fields with their keys; the region choice follows the
// selection of each command and is not kept.
template <typename Visit>
void EachRememberedField(basepad::PrimerParameters& params, Visit visit) {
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

basepad::PrimerParameters RememberedPrimerParameters() {
    basepad::PrimerParameters params;
    Settings& settings = AppSettings();
    EachRememberedField(params, [&](const QString& key, std::int32_t& field) {
        if (const std::optional<int> value = settings.Integer(key)) field = *value;
    });
    if (const std::optional<int> high = settings.Integer(kHighEndStability)) {
        if (*high == 0 || *high == 1) params.HighEndStability = *high == 1;
        else settings.NoteDamage();
    }
    return params;
}

void RememberPrimerParameters(const basepad::PrimerParameters& params) {
    basepad::PrimerParameters copy = params;
    Settings& settings = AppSettings();
    EachRememberedField(copy, [&](const QString& key, std::int32_t& field) { settings.SetValue(key, field); });
    settings.SetValue(kHighEndStability, params.HighEndStability ? 1 : 0);
}
