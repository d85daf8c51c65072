/*
 * Builds a top-level window for evaluating one oligo: a line edit, Paste, Evaluate and Close
 * buttons, and ten result labels in two blocks of five rows. Evaluate, reached also by Return in
 * the edit, reads the text, runs basepad::EvaluatePrimer and either warns or writes the figures
 * into the labels in order. Closing deletes the window, as WA_DeleteOnClose is set.
 */
#include "pcr/ui/PrimerEvaluationWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Convert.h"
#include "pcr/Evaluation.h"
#include "pcr/Thermodynamics.h"
#include "platform/LocaleNumbers.h"
#include "platform/Accessibility.h"
#include "platform/Errors.h"
#include "platform/Prompts.h"
#include "platform/WidgetParts.h"
#include "platform/WindowPlacement.h"

namespace {

// A fixed 49-pixel, centred result field, red on white; autoFillBackground is needed for the white
// window colour to be painted.
QLabel* ResultLabel(QWidget* parent, const char* name) {
    auto* label = MakeNamed<QLabel>(name, parent);
    label->setFixedWidth(49);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    SetColour(label, QPalette::Window, Qt::white);
    SetColour(label, QPalette::WindowText, Qt::red);
    return label;
}

}  // namespace

// The Qt::Window flag makes a separate top-level window that still has owner as its QObject
// parent.
PrimerEvaluationWindow::PrimerEvaluationWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("PrimerEvaluationWindow"));
    setWindowTitle(QStringLiteral("Primer Evaluation"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(439, 267);

    auto* caption = new QLabel(QStringLiteral("Primer Sequence"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSize(10);
    caption->setFont(bold);
    SetColour(caption, QPalette::WindowText, QColor(0, 0, 128));
    PrimerEdit = MakeNamed<QLineEdit>("PrimerEdit", this);
    PrimerEdit->setFixedWidth(281);
    SetColour(PrimerEdit, QPalette::Text, Qt::blue);
    caption->setBuddy(PrimerEdit);
    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(PrimerEdit);
    top->addStretch();

    PasteButton = MakeNamed<QPushButton>("PasteButton", QStringLiteral("Paste Primer"), this);
    EvaluateButton = MakeNamed<QPushButton>("EvaluateButton", QStringLiteral("Evaluate Primer"), this);
    EvaluateButton->setDefault(true);
    CloseButton = MakeNamed<QPushButton>("CloseButton", QStringLiteral("Close Window"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PasteButton);
    buttons->addWidget(EvaluateButton);
    buttons->addWidget(CloseButton);

    DeltaGLabel = ResultLabel(this, "DeltaGLabel");
    DeltaHLabel = ResultLabel(this, "DeltaHLabel");
    DeltaSLabel = ResultLabel(this, "DeltaSLabel");
    TmLabel = ResultLabel(this, "TmLabel");
    GcLabel = ResultLabel(this, "GcLabel");
    DimerLabel = ResultLabel(this, "DimerLabel");
    HairpinLabel = ResultLabel(this, "HairpinLabel");
    EndStabilityLabel = ResultLabel(this, "EndStabilityLabel");
    ProbeTmLabel = ResultLabel(this, "ProbeTmLabel");
    LengthLabel = ResultLabel(this, "LengthLabel");
    auto* grid = new QGridLayout;
    // Each row takes three grid columns, caption, figure and unit, so the second block begins at
    // column 3, which is kept at least 110 wide.
    const auto row = [&](int r, int column, const char* text, QLabel* value, const char* unit) {
        auto* caption = new QLabel(QLatin1String(text), this);
        grid->addWidget(caption, r, column);
        grid->addWidget(value, r, column + 1);
        // A screen reader reads the figure under its caption.
        CaptionFigure(caption, value);
        grid->addWidget(new QLabel(QLatin1String(unit), this), r, column + 2);
    };
    row(0, 0, "Delta G (37 C)", DeltaGLabel, "kcal/mol");
    row(1, 0, "Delta H", DeltaHLabel, "kcal/mol");
    row(2, 0, "Delta S", DeltaSLabel, "eu");
    row(3, 0, "Tm in PCR", TmLabel, "C");
    row(4, 0, "GC Content", GcLabel, "%");
    row(0, 3, "Dimer Formation", DimerLabel, "bp");
    row(1, 3, "Hairpin Formation", HairpinLabel, "bp");
    row(2, 3, "End Stability", EndStabilityLabel, "");
    row(3, 3, "Tm for Probe", ProbeTmLabel, "C");
    row(4, 3, "Primer Length", LengthLabel, "nt");
    grid->setColumnMinimumWidth(3, 110);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addLayout(grid);
    layout->addStretch();

    ConnectCommand(PasteButton, &QPushButton::clicked, this, &PrimerEvaluationWindow::PasteButtonClick);
    ConnectCommand(EvaluateButton, &QPushButton::clicked, this, &PrimerEvaluationWindow::EvaluateButtonClick);
    ConnectCommand(CloseButton, &QPushButton::clicked, this, &PrimerEvaluationWindow::CloseButtonClick);
    // Return in the edit clicks Evaluate, the same path as the button.
    connect(PrimerEdit, &QLineEdit::returnPressed, EvaluateButton, &QPushButton::click);

    // A window of its own, announced as one, beside the frame's work area
    // rather than over its menu bar.
    InstallAccessibility();
    // Placement needs an owner to stand beside; without one the window keeps its default position.
    if (owner) PlaceBesideWorkArea(this, owner);
}

// The clipboard text is inserted at the cursor, replacing any selection, and is not evaluated
// until asked.
void PrimerEvaluationWindow::PasteButtonClick() { PrimerEdit->insert(QApplication::clipboard()->text()); }

void PrimerEvaluationWindow::EvaluateButtonClick() {
    // The text exactly as typed, one byte a character.
    const std::string primer = PrimerEdit->text().toLatin1().toStdString();
    const auto evaluation = basepad::EvaluatePrimer(primer);
    // An empty result means the text is not a primer: a warning shows kNotAPrimerMessage and the
    // labels keep their last figures.
    if (!evaluation) {
        AppPrompts().messageBox(this, QString::fromLatin1(basepad::kNotAPrimerMessage.data(),
                                                          static_cast<int>(basepad::kNotAPrimerMessage.size())),
                                QStringLiteral("Error"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // Each figure's second member is the text shown, with its decimals written as the user's
    // locale writes them.
    const auto figures = basepad::EvaluationFigures(*evaluation);
    QLabel* const labels[] = {DeltaGLabel, DeltaHLabel, DeltaSLabel, TmLabel, GcLabel, DimerLabel, HairpinLabel, EndStabilityLabel, ProbeTmLabel, LengthLabel};
    // Figures fill the labels by position, stopping at whichever list is shorter, so the label
    // order above must follow that of EvaluationFigures.
    for (std::size_t i = 0; i < figures.size() && i < std::size(labels); ++i)
        labels[i]->setText(LocaleDecimalText(figures[i].second));
}

// With WA_DeleteOnClose set, close also deletes the window.
void PrimerEvaluationWindow::CloseButtonClick() { close(); }
