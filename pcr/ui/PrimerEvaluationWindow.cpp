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
    Edit1 = MakeNamed<QLineEdit>("Edit1", this);
    Edit1->setFixedWidth(281);
    SetColour(Edit1, QPalette::Text, Qt::blue);
    caption->setBuddy(Edit1);
    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(Edit1);
    top->addStretch();

    Button1 = MakeNamed<QPushButton>("Button1", QStringLiteral("Paste Primer"), this);
    Button2 = MakeNamed<QPushButton>("Button2", QStringLiteral("Evaluate Primer"), this);
    Button2->setDefault(true);
    Button3 = MakeNamed<QPushButton>("Button3", QStringLiteral("Close Window"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    Label9 = ResultLabel(this, "Label9");
    Label7 = ResultLabel(this, "Label7");
    Label11 = ResultLabel(this, "Label11");
    Label13 = ResultLabel(this, "Label13");
    Label26 = ResultLabel(this, "Label26");
    Label3 = ResultLabel(this, "Label3");
    Label5 = ResultLabel(this, "Label5");
    Label17 = ResultLabel(this, "Label17");
    Label15 = ResultLabel(this, "Label15");
    Label29 = ResultLabel(this, "Label29");
    auto* grid = new QGridLayout;
    const auto row = [&](int r, int column, const char* text, QLabel* value, const char* unit) {
        grid->addWidget(new QLabel(QLatin1String(text), this), r, column);
        grid->addWidget(value, r, column + 1);
        // A screen reader reads the figure under its caption.
        value->setAccessibleName(QLatin1String(text));
        grid->addWidget(new QLabel(QLatin1String(unit), this), r, column + 2);
    };
    row(0, 0, "Delta G (37 C)", Label9, "kcal/mol");
    row(1, 0, "Delta H", Label7, "kcal/mol");
    row(2, 0, "Delta S", Label11, "eu");
    row(3, 0, "Tm in PCR", Label13, "C");
    row(4, 0, "GC Content", Label26, "%");
    row(0, 3, "Dimer Formation", Label3, "bp");
    row(1, 3, "Hairpin Formation", Label5, "bp");
    row(2, 3, "End Stability", Label17, "");
    row(3, 3, "Tm for Probe", Label15, "C");
    row(4, 3, "Primer Length", Label29, "nt");
    grid->setColumnMinimumWidth(3, 110);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addLayout(grid);
    layout->addStretch();

    ConnectCommand(Button1, &QPushButton::clicked, this, &PrimerEvaluationWindow::Button1Click);
    ConnectCommand(Button2, &QPushButton::clicked, this, &PrimerEvaluationWindow::Button2Click);
    ConnectCommand(Button3, &QPushButton::clicked, this, &PrimerEvaluationWindow::Button3Click);
    connect(Edit1, &QLineEdit::returnPressed, Button2, &QPushButton::click);

    // A window of its own, announced as one, beside the frame's work area
    // rather than over its menu bar.
    InstallAccessibility();
    if (owner) PlaceBesideWorkArea(this, owner);
}

void PrimerEvaluationWindow::Button1Click() { Edit1->insert(QApplication::clipboard()->text()); }

void PrimerEvaluationWindow::Button2Click() {
    // The text exactly as typed, one byte a character.
    const std::string primer = Edit1->text().toLatin1().toStdString();
    const auto evaluation = basepad::EvaluatePrimer(primer);
    if (!evaluation) {
        AppPrompts().messageBox(this, QString::fromLatin1(basepad::kNotAPrimerMessage.data(),
                                                          static_cast<int>(basepad::kNotAPrimerMessage.size())),
                                QStringLiteral("Error"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    const auto figures = basepad::EvaluationFigures(*evaluation);
    QLabel* const labels[] = {Label9, Label7, Label11, Label13, Label26, Label3, Label5, Label17, Label15, Label29};
    for (std::size_t i = 0; i < figures.size() && i < std::size(labels); ++i)
        labels[i]->setText(LocaleDecimalText(figures[i].second));
}

void PrimerEvaluationWindow::Button3Click() { close(); }
