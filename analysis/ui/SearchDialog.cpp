#include "analysis/ui/SearchDialog.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "documents/ui/SequenceWindow.h"
#include "platform/Errors.h"
#include "platform/Prompts.h"
#include "widgets/SequenceEditor.h"

namespace {

// Starts kept for "match 3 of 6"; past them the count says "more than".
constexpr std::size_t kCountedStarts = 1'000'000;

// Whether a motif holds IUPAC codes beyond A C G T (and only IUPAC letters),
// so that a plain search that found nothing may be offered as an IUPAC one.
bool HoldsIupacCodes(std::string_view motif) {
    bool codes = false;
    for (const char c : motif) {
        const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (u == 'A' || u == 'C' || u == 'G' || u == 'T') continue;
        if (u == 0 || std::string_view("RYKMSWBDHVNU").find(u) == std::string_view::npos) return false;
        codes = true;
    }
    return codes;
}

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
    connect(target->Editor, &SequenceEditor::textChanged, this, [this] { count_.valid = false; });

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
    const std::string motifText(motifView);
    if (const auto at = basepad::FindMotif(State, sequence, motifView, next, options)) {
        ShowHit(at->start - 1, motif.size(), at->reverse, MatchOf(at->start, motifText, options));
        return;
    }
    // A circle has no end: Find Next past the last hit goes on from the origin.
    if (next && options.circular) {
        if (const auto at = basepad::FindMotif(State, sequence, motifView, false, options)) {
            QString match = MatchOf(at->start, motifText, options);
            ShowHit(at->start - 1, motif.size(), at->reverse,
                    (match.isEmpty() ? QStringLiteral("Past the end") : match) +
                        QStringLiteral(", searched on from the origin"));
            return;
        }
    }
    // A plain search compares R, Y, N ... as letters; the user most likely
    // meant them as codes.
    if (IupacCodes && !options.iupac && HoldsIupacCodes(motifView)) {
        const QMessageBox::StandardButton answer = AppPrompts().messageBox(
            this,
            QStringLiteral("No match found for %1 as it is written.\n\nIt holds IUPAC codes (N, R, Y ...). "
                           "Search them as IUPAC codes?")
                .arg(typed),
            QStringLiteral("Search results..."), QMessageBox::Yes | QMessageBox::No, QMessageBox::Question);
        if (answer == QMessageBox::Yes) {
            IupacCodes->setChecked(true);
            Search(false);
        }
        return;
    }
    AppPrompts().messageBox(this, next ? QStringLiteral("No more match found!") : QStringLiteral("No match found!"),
                            QStringLiteral("Search results..."),
                            QMessageBox::Ok, QMessageBox::Warning);
}

QString SearchDialog::MatchOf(std::int64_t start, const std::string& motif, const basepad::MotifOptions& options) {
    if (motif.empty()) return {};
    if (!count_.valid || count_.motif != motif || count_.circular != options.circular ||
        count_.bothStrands != options.bothStrands || count_.iupac != options.iupac) {
        count_ = Count{true, motif, options.circular, options.bothStrands, options.iupac, {}, true};
        basepad::FindState state;
        bool next = false;
        while (const auto hit = basepad::FindMotif(state, target_->Editor->text(), motif, next, options)) {
            if (count_.starts.size() == kCountedStarts) {
                count_.complete = false;
                break;
            }
            count_.starts.push_back(hit->start);
            next = true;
        }
    }
    const auto it = std::lower_bound(count_.starts.begin(), count_.starts.end(), start);
    if (it == count_.starts.end() || *it != start) return {};
    const auto index = static_cast<qint64>(it - count_.starts.begin()) + 1;
    return count_.complete
               ? QStringLiteral("Match %1 of %2").arg(index).arg(static_cast<qint64>(count_.starts.size()))
               : QStringLiteral("Match %1 of more than %2").arg(index).arg(static_cast<qint64>(kCountedStarts));
}

void SearchDialog::StayClearOf(std::int64_t start, std::int64_t length) {
    if (!isVisible() || !target_) return;
    SequenceEditor* editor = target_->Editor;
    QWidget* view = editor->viewport();
    const std::int64_t perRow = std::max(1, editor->residuesPerRow());
    const std::int64_t firstRow = start / perRow - editor->firstVisibleRow();
    const std::int64_t lastRow = (start + std::max<std::int64_t>(length, 1) - 1) / perRow - editor->firstVisibleRow();
    const auto clampY = [view](std::int64_t y) { return static_cast<int>(std::clamp<std::int64_t>(y, 0, view->height())); };
    const int top = clampY(firstRow * editor->rowHeight());
    const int bottom = clampY((lastRow + 1) * editor->rowHeight());
    if (bottom <= top) return;
    const QRect hit(view->mapToGlobal(QPoint(0, top)), view->mapToGlobal(QPoint(view->width() - 1, bottom - 1)));
    const QRect frame = frameGeometry();
    if (!frame.intersects(hit)) return;
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect room = shown ? shown->availableGeometry() : QRect();
    constexpr int kGap = 8;
    // Below the hit when the dialog fits there, else above it.
    int y = hit.bottom() + 1 + kGap;
    if (room.isValid() && y + frame.height() > room.bottom() + 1) y = hit.top() - kGap - frame.height();
    if (room.isValid() && y < room.top()) {
        // No room above or below: beside the window's text instead.
        y = std::clamp(frame.y(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()));
        const int right = hit.right() + 1 + kGap;
        move(right + frame.width() <= room.right() + 1 ? right : std::max(room.left(), hit.left() - kGap - frame.width()),
             y);
        return;
    }
    move(frame.x(), y);
}

void SearchDialog::ShowHit(std::int64_t start, std::int64_t length, bool reverse, const QString& prefix) {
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
    StayClearOf(start, length);
    QString where;
    if (beyond > 0 && reverse)
        where = QStringLiteral("The match at %1 is on the reverse strand and runs across the origin to %2")
                    .arg(start + 1)
                    .arg(beyond);
    else if (beyond > 0)
        where = QStringLiteral("The match at %1 runs across the origin to %2").arg(start + 1).arg(beyond);
    else if (reverse)
        where = QStringLiteral("The match at %1..%2 is on the reverse strand").arg(start + 1).arg(start + length);
    if (prefix.isEmpty() && where.isEmpty())
        form->StatusLine->clearMessage();
    else if (prefix.isEmpty())
        form->StatusLine->showMessage(where);
    else if (where.isEmpty())
        form->StatusLine->showMessage(prefix);
    else
        form->StatusLine->showMessage(prefix + QStringLiteral(": ") + where.left(1).toLower() + where.mid(1));
}
