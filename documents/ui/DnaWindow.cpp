#include "documents/ui/DnaWindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>

#include <algorithm>
#include <string>
#include <utility>

#include "analysis/ui/FindDnaDialog.h"
#include "analysis/ui/OrfFinderWindow.h"
#include "analysis/ui/TranslateDialog.h"
#include "analysis/Strand.h"
#include "analysis/Translation.h"
#include "analysis/ui/RemoveVectorDialog.h"
#include "analysis/VectorTrim.h"
#include "documents/ui/FeaturePane.h"
#include "graphicmap/ui/GraphicMapWindow.h"
#include "documents/ui/SelectRangeDialog.h"
#include "restriction/ui/DigestWindow.h"
#include "platform/FormHost.h"
#include "pcr/ui/PrimerParametersDialog.h"
#include "pcr/ui/PrimerDesign.h"
#include "pcr/ui/PrimerEvaluationWindow.h"
#include "platform/Errors.h"
#include "widgets/SequenceEditor.h"

namespace {

SequenceFormTraits DnaTraits() {
    return {basepad::SequenceKind::DNA,
            QStringLiteral("DNA->"),
            QStringLiteral("DNAForm"),
            QStringLiteral("DNA Length"),
            QStringLiteral("bp"),
            {QStringLiteral("Sequence Files|*.dna *.gb *.gbk *.gbff *.fa *.fasta *.fna *.seq *.txt *.TXT *.gz|"
                            "Basepad|*.dna|All Files|*.*"),
             QStringLiteral("dna"), false, {}},
            {QStringLiteral("Basepad Files|*.dna|GenBank|*.gb|FASTA|*.fasta|Text Files|*.TXT|DNAStar|*.seq"),
             QStringLiteral("dna"), false, {}}};
}

}  // namespace

DnaWindow::DnaWindow(QWidget* parent) : SequenceWindow(DnaTraits(), parent) {
    setObjectName(QStringLiteral("DnaWindow"));

    FileMenu->addAction(FileNewItem);
    FileMenu->addAction(FileOpenItem);
    FileMenu->addMenu(FileReopenMenu);
    AddSeparator(FileMenu, "FileOpenSeparator");
    CLose1 = AddCommand(FileMenu, "CLose1", QStringLiteral("&Close"));
    AddSeparator(FileMenu, "FileCloseSeparator");
    FileMenu->addAction(FileSaveItem);
    FileMenu->addAction(FileSaveAsItem);
    AddSeparator(FileMenu, "FileSaveSeparator");
    QMenu* Import1 = FileMenu->addMenu(QStringLiteral("&Import"));
    Import1->setObjectName(QStringLiteral("Import1"));
    Genebank1 = AddCommand(Import1, "Genebank1", QStringLiteral("GenBank Report"));
    FastaFormat1 = AddCommand(Import1, "FastaFormat1", QStringLiteral("Fasta Format"));
    DNAStar1 = AddCommand(Import1, "DNAStar1", QStringLiteral("DNAStar"));
    AddPrintAndExit();

    EditMenu->addAction(EditUndoItem);
    AddSeparator(EditMenu, "EditUndoSeparator");
    RemoveVectorSeq1 = AddCommand(EditMenu, "RemoveVectorSeq1", QStringLiteral("Remove &Vector Seq"),
                                  QStringLiteral("Remove the vector sequence"));
    AddClipboardCommands();
    Clear1 = AddCommand(EditMenu, "Clear1", QStringLiteral("Clea&r"));
    AddSeparator(EditMenu, "EditClearSeparator");
    Selectfromto1 = AddCommand(EditMenu, "Selectfromto1", QStringLiteral("Select &from ... to ..."));
    SelectAll1 = AddCommand(EditMenu, "SelectAll1", QStringLiteral("&Select All"));
    AddSeparator(EditMenu, "EditSelectSeparator");
    TOUPPERCASE1 = AddCommand(EditMenu, "TOUPPERCASE1", QStringLiteral("TO UPP&ERCASE"));
    tolowercase1 = AddCommand(EditMenu, "tolowercase1", QStringLiteral("to &lowercase"));
    AddSeparator(EditMenu, "EditCaseSeparator");
    Circular1 = AddCommand(EditMenu, "Circular1", QStringLiteral("Circul&ar"),
                           QStringLiteral("The sequence is a circle: sites and digests run over its origin"));
    Circular1->setCheckable(true);
    // Until the map window's Digest menu reaches it, the digest starts here.
    Digest1 = AddCommand(EditMenu, "Digest1", QStringLiteral("Di&gest..."),
                         QStringLiteral("Cut the sequence with chosen enzymes and show the fragments and a gel"));
    AddSeparator(EditMenu, "EditDigestSeparator");
    EditMenu->addAction(Find1);
    FindORF1 = AddCommand(EditMenu, "FindORF1", QStringLiteral("Find &ORF..."));

    ViewMenu1 = AddMenu("ViewMenu1", QStringLiteral("&View"));
    Features1 = AddCommand(ViewMenu1, "Features1", QStringLiteral("&Features"),
                           QStringLiteral("Shows the table of the sequence's features"));
    Features1->setCheckable(true);
    FeatureLanes1 = AddCommand(ViewMenu1, "FeatureLanes1", QStringLiteral("Feature &Lanes"),
                               QStringLiteral("Shows the features as bars under the sequence's rows"));
    FeatureLanes1->setCheckable(true);
    FeatureLanes1->setChecked(true);
    GraphicMap1 = AddCommand(ViewMenu1, "GraphicMap1", QStringLiteral("&Graphic Map"),
                             QStringLiteral("Open a circular or linear picture of the sequence"));

    Convert1 = AddMenu("Convert1", QStringLiteral("&Convert"));
    Reverse1 = AddCommand(Convert1, "Reverse1", QStringLiteral("&Reverse"));
    ReverseComplementry1 = AddCommand(Convert1, "ReverseComplementry1", QStringLiteral("Reverse+&Complement"));
    AddSeparator(Convert1, "ConvertReverseSeparator");
    T1 = AddCommand(Convert1, "T1", QStringLiteral("Translate &one frame"));
    Translatethreeframe1 = AddCommand(Convert1, "Translatethreeframe1", QStringLiteral("Translate t&hree frames"));
    Translate1 = AddCommand(Convert1, "Translate1", QStringLiteral("&Translate..."),
                            QStringLiteral("Translate any of the six frames with any genetic code"));

    RestrictionMap1 = AddCommand(nullptr, "RestrictionMap1", QStringLiteral("&RestrictionMap"),
                                 QStringLiteral("Open the restriction map window"));
    AddMenuBarAction(RestrictionMap1);

    Analysis1 = AddMenu("Analysis1", QStringLiteral("&Analysis"));
    FindAllORFs1 = AddCommand(Analysis1, "FindAllORFs1", QStringLiteral("Find All &ORFs..."),
                              QStringLiteral("List every open reading frame of the sequence"));

    PCRPrimers1 = AddMenu("PCRPrimers1", QStringLiteral("&PCRPrimers"));
    StartSelection1 = AddCommand(PCRPrimers1, "StartSelection1", QStringLiteral("Start Primer Selection"));
    AddSeparator(PCRPrimers1, "PrimerStartSeparator");
    EditPrimerParameters = AddCommand(PCRPrimers1, "EditPrimerParameters", QStringLiteral("Edit Primer Parameters"));
    StandardParameters1 = AddCommand(PCRPrimers1, "StandardParameters1", QStringLiteral("Standard Parameters"));
    HighString1 = AddCommand(PCRPrimers1, "HighString1", QStringLiteral("Higher Stringency"));
    LowerStringency1 = AddCommand(PCRPrimers1, "LowerStringency1", QStringLiteral("Lower Stringency"));
    AddSeparator(PCRPrimers1, "PrimerParametersSeparator");
    EvaluateaPrimer1 = AddCommand(PCRPrimers1, "EvaluateaPrimer1", QStringLiteral("Evaluate a Primer"));
    Primers = new PrimerDesign(this, [this] {
        return PrimerSequence{Editor->text(), Editor->selectionStart(), Editor->selectionLength()};
    });

    EditMenu->insertAction(EditMenu->actions().value(1), EditRedoItem);
    CLose1->setShortcuts(QKeySequence::Close);
    SelectAll1->setShortcuts(QKeySequence::SelectAll);

    ConnectCommand(CLose1, &QAction::triggered, this, &DnaWindow::CLose1Click);
    ConnectCommand(Genebank1, &QAction::triggered, this, &DnaWindow::Genebank1Click);
    ConnectCommand(FastaFormat1, &QAction::triggered, this, &DnaWindow::FastaFormat1Click);
    ConnectCommand(DNAStar1, &QAction::triggered, this, &DnaWindow::DNAStar1Click);
    ConnectCommand(Clear1, &QAction::triggered, this, &DnaWindow::Clear1Click);
    ConnectCommand(Selectfromto1, &QAction::triggered, this, &DnaWindow::Selectfromto1Click);
    ConnectCommand(SelectAll1, &QAction::triggered, this, &DnaWindow::SelectAll1Click);
    ConnectCommand(TOUPPERCASE1, &QAction::triggered, this, &DnaWindow::TOUPPERCASE1Click);
    ConnectCommand(tolowercase1, &QAction::triggered, this, &DnaWindow::tolowercase1Click);
    ConnectCommand(Digest1, &QAction::triggered, this, &DnaWindow::Digest1Click);
    ConnectCommand(GraphicMap1, &QAction::triggered, this, &DnaWindow::GraphicMap1Click);
    connect(Circular1, &QAction::toggled, this, &SequenceWindow::SetCircular);
    connect(this, &SequenceWindow::circularChanged, Circular1, &QAction::setChecked);
    ConnectCommand(RemoveVectorSeq1, &QAction::triggered, this, &DnaWindow::RemoveVectorSeq1Click);
    Find1->setEnabled(true);
    ConnectCommand(Find1, &QAction::triggered, this, &DnaWindow::Find1Click);
    ConnectCommand(FindORF1, &QAction::triggered, this, &DnaWindow::FindORF1Click);
    ConnectCommand(Reverse1, &QAction::triggered, this, &DnaWindow::Reverse1Click);
    ConnectCommand(ReverseComplementry1, &QAction::triggered, this, &DnaWindow::ReverseComplementry1Click);
    ConnectCommand(T1, &QAction::triggered, this, &DnaWindow::T1Click);
    ConnectCommand(Translatethreeframe1, &QAction::triggered, this, &DnaWindow::Translatethreeframe1Click);
    ConnectCommand(Translate1, &QAction::triggered, this, &DnaWindow::Translate1Click);
    ConnectCommand(FindAllORFs1, &QAction::triggered, this, &DnaWindow::FindAllORFs1Click);
    ConnectCommand(StartSelection1, &QAction::triggered, this, &DnaWindow::StartSelection1Click);
    ConnectCommand(EditPrimerParameters, &QAction::triggered, this, &DnaWindow::EditPrimerParametersClick);
    ConnectCommand(StandardParameters1, &QAction::triggered, this, &DnaWindow::StandardParameters1Click);
    ConnectCommand(HighString1, &QAction::triggered, this, &DnaWindow::HighString1Click);
    ConnectCommand(LowerStringency1, &QAction::triggered, this, &DnaWindow::LowerStringency1Click);
    ConnectCommand(EvaluateaPrimer1, &QAction::triggered, this, &DnaWindow::EvaluateaPrimer1Click);
    ConnectCommand(RestrictionMap1, &QAction::triggered, this, &DnaWindow::RestrictionMap1Click);

    BuildFeaturePane();

    // The editor is the active control; the gutter follows it in tab order.
    setFocusProxy(Editor);
    setTabOrder(Editor, LineNumbers);
    FormCreate();
}

// Below the editor, hidden until the document has features (or View >
// Features asks for it), so a window without them keeps its layout.
void DnaWindow::BuildFeaturePane() {
    FeaturesPane = new FeaturePane(Document(), EditorSplit);
    EditorSplit->addWidget(FeaturesPane);
    EditorSplit->setStretchFactor(0, 3);
    EditorSplit->setStretchFactor(1, 2);
    FeaturesPane->setVisible(false);
    FeaturesPane->SetSelectionSource([this] {
        return std::pair<std::int64_t, std::int64_t>(Editor->selectionStart(),
                                                     Editor->selectionStart() + Editor->selectionLength());
    });
    connect(Features1, &QAction::toggled, FeaturesPane, &QWidget::setVisible);
    connect(FeatureLanes1, &QAction::toggled, this, [this](bool on) {
        Editor->setFeatureLanes(on ? SequenceEditor::kDefaultFeatureLanes : 0);
    });
    connect(Editor, &SequenceEditor::featureClicked, FeaturesPane,
            [this](qint64 feature) { FeaturesPane->ShowFeature(static_cast<std::size_t>(feature)); });
    connect(FeaturesPane, &FeaturePane::featureChosen, this, [this](qint64 start, qint64 end) {
        Editor->setSelection(start, end);
        Editor->ensureCaretVisible();
        // The start in view too, when the feature is longer than the window.
        Editor->setSelection(end, start);
        Editor->ensureCaretVisible();
        UpdateSelectionInfo();
    });
    // Shown when features arrive in a window that had none.
    connect(FeaturesPane->Model, &FeatureTableModel::keysChanged, this, [this] {
        const bool has = !Document()->Features().empty();
        if (has && !featuresShown_) Features1->setChecked(true);
        featuresShown_ = has;
    });
}

void DnaWindow::CLose1Click() { CloseWindow(); }

void DnaWindow::Genebank1Click() { Host().OpenSequenceFile(basepad::SequenceKind::DNA); }

void DnaWindow::FastaFormat1Click() { Host().OpenSequenceFile(basepad::SequenceKind::DNA); }

void DnaWindow::DNAStar1Click() { Host().OpenSequenceFile(basepad::SequenceKind::DNA); }

void DnaWindow::Clear1Click() { Editor->removeSelection(); }

void DnaWindow::Selectfromto1Click() {
    SelectRangeDialog dialog(this);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    const std::int64_t from = ToInteger(dialog.FromEdit->text());
    Editor->setSelection(from - 1, from - 1);
    // The length counts from where the editor put the caret.
    const std::int64_t start = Editor->caretPosition();
    const std::int64_t to = ToInteger(dialog.ToEdit->text());
    Editor->setSelection(start, start + to - from + 1);
    UpdateSelectionInfo();
    // Into view, from its start when it is longer than the window.
    Editor->ensureCaretVisible();
    const std::int64_t startRow = Editor->selectionStart() / Editor->residuesPerRow();
    if (startRow < Editor->firstVisibleRow()) Editor->setFirstVisibleRow(startRow);
}

// The selection, or the whole text when nothing is selected.
void DnaWindow::RestrictionMap1Click() {
    std::string text = Editor->selectedText();
    // A selection is a piece cut out of the molecule: always linear.
    const bool circular = text.empty() && IsCircular();
    if (text.empty()) text = Editor->text();
    Host().ShowRestrictionMap(std::move(text), circular, FileName);
}

void DnaWindow::GraphicMap1Click() { Host().AddChildWindow(new GraphicMapWindow(this)); }

void DnaWindow::SelectAll1Click() {
    Editor->selectAll();
    UpdateSelectionInfo();
}

void DnaWindow::ChangeCase(bool upper) {
    const bool whole = Editor->selectionLength() == 0;
    const std::int64_t start = whole ? 0 : Editor->selectionStart();
    const std::int64_t count = whole ? Editor->length() : Editor->selectionLength();
    const std::string_view before = std::string_view(Editor->text()).substr(start, count);
    std::string after(before);
    for (char& c : after) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (after != before) Editor->replaceRange(start, count, after);
}

void DnaWindow::TOUPPERCASE1Click() { ChangeCase(true); }

void DnaWindow::tolowercase1Click() { ChangeCase(false); }

void DnaWindow::Digest1Click() {
    // A selection is a piece cut out of the molecule: always linear.
    const bool circular = Editor->selectionLength() == 0 && IsCircular();
    const std::string upper = basepad::UpperCaseSequence(SelectedOrWhole());
    DigestDialog dialog(upper, circular, this);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    if (!dialog.ChosenFromSets().empty()) {
        ShowDigest(upper, circular, dialog.ChosenFromSets())->SourceFile = FileName;
        return;
    }
    const std::vector<basepad::Enzyme> enzymes = dialog.ChosenEnzymes();
    if (enzymes.empty()) return;
    ShowDigest(upper, circular, enzymes)->SourceFile = FileName;
}

std::string_view DnaWindow::SelectedOrWhole() const {
    const std::string_view text = Editor->text();
    if (Editor->selectionLength() == 0) return text;
    return text.substr(static_cast<std::size_t>(Editor->selectionStart()),
                       static_cast<std::size_t>(Editor->selectionLength()));
}

// Built with the room the new window's editor wants, so the result is the
// only copy made.
void DnaWindow::Reverse1Click() {
    const std::string_view source = SelectedOrWhole();
    std::string result;
    result.reserve(SequenceEditor::capacityFor(source.size()));
    basepad::AppendReverse(source, result);
    Host().ShowDNAResult(std::move(result), QStringLiteral("Reverse Sequence"));
}

void DnaWindow::ReverseComplementry1Click() {
    const std::string_view source = SelectedOrWhole();
    std::string result;
    result.reserve(SequenceEditor::capacityFor(source.size()));
    basepad::AppendReverseComplement(source, result);
    // The other strand of a whole circle is the same circle.
    const bool circular = Editor->selectionLength() == 0 && IsCircular();
    // The features go along, flipped: all of them, or those inside the selection.
    const basepad::FeatureTable& features = Document()->Features();
    basepad::FeatureTable flipped;
    if (!features.empty()) {
        const auto length = static_cast<std::int64_t>(source.size());
        flipped = Editor->selectionLength() == 0
                      ? features.ReverseComplemented(length)
                      : features.Extract(Editor->selectionStart(), Editor->selectionStart() + length)
                            .ReverseComplemented(length);
    }
    SequenceWindow* form = Host().ShowDNAResult(std::move(result), QStringLiteral("Reverse Complement Sequence"));
    form->SetCircular(circular);
    if (!flipped.empty()) form->Document()->SetFeatures(std::move(flipped));
}

void DnaWindow::Translate(bool threeFrames) {
    const bool selection = Editor->selectionLength() > 0;
    const std::int64_t start = selection ? Editor->selectionStart() + 1 : 1;
    const std::int64_t length = selection ? Editor->selectionLength() : Editor->length();
    const std::string name = FileNamePart(FileName.isEmpty() ? QStringLiteral("Untitled") : FileName).toStdString();
    const std::string from = std::to_string(SelectionFrom());
    const std::string to = std::to_string(SelectionTo());
    for (int offset = 0; offset < (threeFrames ? 3 : 1); ++offset) {
        const std::string description = threeFrames
                                            ? basepad::ThreeFrameDescription(name, selection, from, to, offset + 1)
                                            : basepad::OneFrameDescription(name, selection, from, to);
        // The DNA window's text is read in place, and the protein is built with
        // the room its editor wants: it is the only new text.
        std::string protein;
        protein.reserve(SequenceEditor::capacityFor(static_cast<std::size_t>((length + 2) / 3)));
        // A selection gives the codons inside it, never bases after it.
        const std::int64_t read = selection ? basepad::WholeCodonLength(length, offset) : length;
        basepad::AppendTranslation(Editor->text(), start, read, offset, protein);
        Host().ShowProteinResult(std::move(protein), QString::fromStdString(description));
    }
}

void DnaWindow::T1Click() { Translate(false); }

void DnaWindow::Translatethreeframe1Click() { Translate(true); }

void DnaWindow::Translate1Click() {
    TranslateDialog dialog(this);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    const QString name = FileNamePart(FileName.isEmpty() ? QStringLiteral("Untitled") : FileName);
    ShowFrameTranslations(SelectedOrWhole(), name.toStdString(), Editor->selectionLength() > 0, SelectionFrom(),
                          SelectionTo(), dialog.Frames(), dialog.Code());
}

void DnaWindow::FindAllORFs1Click() { ShowOrfFinder(this); }

void DnaWindow::RemoveVectorSeq1Click() {
    FormHost& host = Host();
    {
        RemoveVectorDialog dialog(this);
        dialog.LeftEdit->setText(QString::fromLatin1(host.LeftVectorSeq.data(),
                                                  static_cast<qsizetype>(host.LeftVectorSeq.size())));
        dialog.RightEdit->setText(QString::fromLatin1(host.RightVectorSeq.data(),
                                                  static_cast<qsizetype>(host.RightVectorSeq.size())));
        // The close box keeps the sites remembered before; OK stores the new ones.
        if (AppPrompts().execDialog(&dialog) == QDialog::Accepted) {
            host.LeftVectorSeq = dialog.LeftEdit->text().toLatin1().toStdString();
            host.RightVectorSeq = dialog.RightEdit->text().toLatin1().toStdString();
        }
    }
    // Trimmed either way, with whatever sites are remembered now.
    const basepad::VectorCuts cuts = basepad::FindVectorCuts(Editor->text(), host.LeftVectorSeq, host.RightVectorSeq);
    // Two deletions in the editor itself, each an undoable step like the user's own.
    if (cuts.leftLength > 0) {
        Editor->setSelection(0, static_cast<std::int64_t>(cuts.leftLength));
        Editor->removeSelection();
    }
    if (cuts.rightFound) {
        Editor->setSelection(static_cast<std::int64_t>(cuts.rightStart), Editor->length());
        Editor->removeSelection();
    }
    Editor->ensureCaretVisible();
    UpdateSelectionInfo();
    // A site that is not there trims nothing: say so rather than stay silent.
    QStringList missing;
    if (!host.LeftVectorSeq.empty() && cuts.leftLength == 0)
        missing << QStringLiteral("left site %1").arg(QString::fromStdString(host.LeftVectorSeq));
    if (!host.RightVectorSeq.empty() && !cuts.rightFound)
        missing << QStringLiteral("right site %1").arg(QString::fromStdString(host.RightVectorSeq));
    if (!missing.isEmpty())
        StatusLine->showMessage(QStringLiteral("Not found, nothing trimmed there: ") + missing.join(QStringLiteral(", ")));
}

void DnaWindow::OpenFindDialog(const QString& text) {
    auto* dialog = new FindDnaDialog(this);
    dialog->FindEdit->setText(text);
    dialog->show();
    UpdateSelectionInfo();
}

void DnaWindow::Find1Click() { OpenFindDialog({}); }

void DnaWindow::FindORF1Click() {
    OpenFindDialog(QString::fromLatin1(basepad::kOrfMarker.data(), static_cast<qsizetype>(basepad::kOrfMarker.size())));
}

void DnaWindow::StartSelection1Click() { StandardParameters1Click(); }

void DnaWindow::EditPrimerParametersClick() { StandardParameters1Click(); }

void DnaWindow::StandardParameters1Click() { RunPrimerDialog(*Primers, basepad::PresetKind::Standard); }

void DnaWindow::HighString1Click() { RunPrimerDialog(*Primers, basepad::PresetKind::Higher); }

void DnaWindow::LowerStringency1Click() { RunPrimerDialog(*Primers, basepad::PresetKind::Lower); }

void DnaWindow::EvaluateaPrimer1Click() {
    // Each use opens another evaluation window; they go with this window.
    auto* evaluation = new PrimerEvaluationWindow(this);
    evaluation->show();
}
