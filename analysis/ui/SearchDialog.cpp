#include "analysis/ui/SearchDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "documents/ui/SequenceWindow.h"
#include "platform/Errors.h"
#include "platform/Prompts.h"
#include "widgets/SequenceEditor.h"

namespace {

QPushButton* NamedButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(90);
    return button;
}

}  // namespace

SearchDialog::SearchDialog(SequenceWindow* target, const QString& caption, bool orfMode)
    : QDialog(target), target_(target), orfMode_(orfMode) {
    setWindowTitle(caption);
    // Not modal: the user goes on working in the windows below it. A tool
    // window stays above the frame, yet lets the program's own modal dialogs
    // and message boxes come over it. As a child of its window it is
    // destroyed with that window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PromptLabel = new QLabel(QStringLiteral("Please input the sequence you want to search:"), this);
    PromptLabel->setObjectName(QStringLiteral("PromptLabel"));
    QFont bold = PromptLabel->font();
    bold.setBold(true);
    PromptLabel->setFont(bold);
    QPalette blue = PromptLabel->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    PromptLabel->setPalette(blue);
    FindLabel = new QLabel(QStringLiteral("To Find"), this);
    FindLabel->setObjectName(QStringLiteral("FindLabel"));
    FindLabel->setFont(bold);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindButton = NamedButton("FindButton", QStringLiteral("Find"), this);
    FindButton->setDefault(true);
    FindNextButton = NamedButton("FindNextButton", QStringLiteral("Find Next"), this);
    CancelButton = NamedButton("CancelButton", QStringLiteral("Cancel"), this);
    ConnectCommand(FindButton, &QPushButton::clicked, this, &SearchDialog::FindButtonClick);
    ConnectCommand(FindNextButton, &QPushButton::clicked, this, &SearchDialog::FindNextButtonClick);
    ConnectCommand(CancelButton, &QPushButton::clicked, this, &SearchDialog::CancelButtonClick);

    auto* field = new QHBoxLayout;
    field->addWidget(FindLabel);
    field->addWidget(FindEdit, 1);
    QHBoxLayout* options = nullptr;
    if (orfMode_) {
        BothStrands = new QCheckBox(QStringLiteral("Both &strands"), this);
        BothStrands->setObjectName(QStringLiteral("BothStrands"));
        BothStrands->setToolTip(QStringLiteral("Also find the motif's reverse complement"));
        IupacCodes = new QCheckBox(QStringLiteral("&IUPAC codes (N, R, Y ...)"), this);
        IupacCodes->setObjectName(QStringLiteral("IupacCodes"));
        IupacCodes->setToolTip(QStringLiteral("Read the motif's letters as IUPAC codes, ignoring case"));
        options = new QHBoxLayout;
        options->addWidget(BothStrands);
        options->addWidget(IupacCodes);
        options->addStretch(1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FindButton);
    buttons->addWidget(FindNextButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(PromptLabel);
    layout->addLayout(field);
    if (options) layout->addLayout(options);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // The designed size, or more where this platform's texts need it.
    resize(sizeHint().expandedTo(QSize(374, 148)));
    setMinimumSize(sizeHint());
}

// A tool window is not always given the keyboard when it appears; the user
// types the motif next.
void SearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    activateWindow();
    FindEdit->setFocus();
}

void SearchDialog::FindButtonClick() { Search(false); }

void SearchDialog::FindNextButtonClick() { Search(true); }

void SearchDialog::CancelButtonClick() { close(); }

void SearchDialog::Search(bool next) {
    // The window goes first and takes the dialog with it; until then its
    // buttons do nothing.
    if (!target_) return;
    const std::string& sequence = target_->Editor->text();
    const QString typed = FindEdit->text();
    if (orfMode_ && typed == QLatin1String(basepad::kOrfMarker.data(), basepad::kOrfMarker.size())) {
        if (const auto orf = basepad::FindOrf(State, sequence, next)) {
            ShowHit(orf->start - 1, orf->length);
            return;
        }
        AppPrompts().messageBox(this, next ? QStringLiteral("No more ORF found!") : QStringLiteral("No ORF found!"),
                                QStringLiteral("Search results..."),
                                QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    const QByteArray motif = typed.toLatin1();
    const std::string_view motifView(motif.constData(), static_cast<std::size_t>(motif.size()));
    basepad::MotifOptions options;
    options.circular = target_->IsCircular();
    options.bothStrands = BothStrands && BothStrands->isChecked();
    options.iupac = IupacCodes && IupacCodes->isChecked();
    if (const auto at = basepad::FindMotif(State, sequence, motifView, next, options)) {
        ShowHit(at->start - 1, motif.size(), at->reverse);
        return;
    }
    AppPrompts().messageBox(this, next ? QStringLiteral("No more match found!") : QStringLiteral("No match found!"),
                            QStringLiteral("Search results..."),
                            QMessageBox::Ok, QMessageBox::Warning);
}

void SearchDialog::ShowHit(std::int64_t start, std::int64_t length, bool reverse) {
    SequenceWindow* form = target_;
    // A hit across the origin of a circle: its bases up to the end are
    // selected, and the status line says where it goes on.
    const auto size = static_cast<std::int64_t>(form->Editor->text().size());
    const std::int64_t beyond = start + length - size;
    form->Editor->setSelection(start, std::min(start + length, size));
    // The focus goes to the frame and on to this dialog's own window, which
    // need not be the active one.
    if (auto* window = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        if (QMdiArea* area = window->mdiArea()) area->setActiveSubWindow(window);
    form->activateWindow();
    form->Editor->setFocus();
    form->UpdateSelectionInfo();
    form->Editor->ensureCaretVisible();
    if (beyond > 0 && reverse)
        form->StatusLine->showMessage(QStringLiteral("The match at %1 is on the reverse strand and runs across the origin to %2")
                                          .arg(start + 1)
                                          .arg(beyond));
    else if (beyond > 0)
        form->StatusLine->showMessage(QStringLiteral("The match at %1 runs across the origin to %2").arg(start + 1).arg(beyond));
    else if (reverse)
        form->StatusLine->showMessage(QStringLiteral("The match at %1..%2 is on the reverse strand").arg(start + 1).arg(start + length));
    else
        form->StatusLine->clearMessage();
}
