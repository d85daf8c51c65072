/*
 * Builds the DNA sequence window on the shared sequence window. The constructor lays out the File,
 * Edit, View, Convert, Analysis and PCR menus, wires each command to a handler and adds a feature
 * table under the editor. Most handlers read the editor's text and selection, act on the selection
 * or on the whole sequence when nothing is selected, and hand results to the host as new windows.
 * A selection always counts as linear, and circularity passes on only with the whole sequence. A
 * reads pane is made on first use and realigned after edits.
 */
#include "documents/ui/DnaWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>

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
#include "cloning/ui/CloningDialog.h"
#include "documents/ui/FeaturePane.h"
#include "graphicmap/ui/GraphicMapWindow.h"
#include "documents/ui/SelectRangeDialog.h"
#include "restriction/ui/DigestWindow.h"
#include "traces/ui/TracePane.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"
#include "platform/FormHost.h"
#include "pcr/ui/PrimerParametersDialog.h"
#include "pcr/ui/PrimerDesign.h"
#include "pcr/ui/PrimerEvaluationWindow.h"
#include "pcr/ui/PrimerPairDesignDialog.h"
#include "platform/Errors.h"
#include "widgets/SequenceEditor.h"

namespace {

// The open filter's first entry offers every readable extension in one pattern; entries alternate
// a description and its patterns, split by '|'.
SequenceFormTraits DnaTraits() {
    return {basepad::SequenceKind::DNA,
            QStringLiteral("DNA->"),
            QStringLiteral("DNAForm"),
            QStringLiteral("DNA Length"),
            QStringLiteral("bp"),
            {QStringLiteral("Sequence Files|*.dna *.gb *.gbk *.gbff *.gp *.embl *.fa *.fasta *.fna *.seq *.txt *.TXT *.gz|"
                            "Basepad|*.dna|SnapGene|*.dna|EMBL|*.embl|All Files|*.*"),
             QStringLiteral("dna"), false, {}},
            {QStringLiteral("Basepad Files|*.dna|GenBank|*.gb|FASTA|*.fasta|Text Files|*.TXT|DNAStar|*.seq"),
             QStringLiteral("dna"), false, {}}};
}

}  // namespace

DnaWindow::DnaWindow(QWidget* parent) : SequenceWindow(DnaTraits(), parent) {
    setObjectName(QStringLiteral("DnaWindow"));

    // Menus fill in the order of these calls, so moving a call moves its item.
    FileMenu->addAction(FileNewItem);
    FileMenu->addAction(FileOpenItem);
    FileMenu->addMenu(FileReopenMenu);
    AddSeparator(FileMenu, "FileOpenSeparator");
    CloseItem = AddCommand(FileMenu, "CloseItem", QStringLiteral("&Close"));
    AddSeparator(FileMenu, "FileCloseSeparator");
    FileMenu->addAction(FileSaveItem);
    FileMenu->addAction(FileSaveAsItem);
    AddSeparator(FileMenu, "FileSaveSeparator");
    QMenu* ImportMenu = FileMenu->addMenu(QStringLiteral("&Import"));
    ImportMenu->setObjectName(QStringLiteral("ImportMenu"));
    GenBankItem = AddCommand(ImportMenu, "GenBankItem", QStringLiteral("GenBank Report"));
    FastaFormatItem = AddCommand(ImportMenu, "FastaFormatItem", QStringLiteral("Fasta Format"));
    DnaStarItem = AddCommand(ImportMenu, "DnaStarItem", QStringLiteral("DNAStar"));
    AddPrintAndExit();

    EditMenu->addAction(EditUndoItem);
    AddSeparator(EditMenu, "EditUndoSeparator");
    RemoveVectorItem = AddCommand(EditMenu, "RemoveVectorItem", QStringLiteral("Remove &Vector Seq"),
                                  QStringLiteral("Remove the vector sequence"));
    AddClipboardCommands();
    ClearItem = AddCommand(EditMenu, "ClearItem", QStringLiteral("Clea&r"));
    AddSeparator(EditMenu, "EditClearSeparator");
    SelectRangeItem = AddCommand(EditMenu, "SelectRangeItem", QStringLiteral("Select &from ... to ..."));
    SelectAllItem = AddCommand(EditMenu, "SelectAllItem", QStringLiteral("&Select All"));
    AddSeparator(EditMenu, "EditSelectSeparator");
    ToUpperCaseItem = AddCommand(EditMenu, "ToUpperCaseItem", QStringLiteral("TO UPP&ERCASE"));
    ToLowerCaseItem = AddCommand(EditMenu, "ToLowerCaseItem", QStringLiteral("to &lowercase"));
    AddSeparator(EditMenu, "EditCaseSeparator");
    CircularItem = AddCommand(EditMenu, "CircularItem", QStringLiteral("Circul&ar"),
                           QStringLiteral("The sequence is a circle: sites and digests run over its origin"));
    // Checked means circular; the two connections below keep the item and the window's circular
    // state in step.
    CircularItem->setCheckable(true);
    // Until the map window's Digest menu reaches it, the digest starts here.
    DigestItem = AddCommand(EditMenu, "DigestItem", QStringLiteral("Di&gest..."),
                         QStringLiteral("Cut the sequence with chosen enzymes and show the fragments and a gel"));
    AddSeparator(EditMenu, "EditDigestSeparator");
    EditMenu->addAction(FindItem);
    FindOrfItem = AddCommand(EditMenu, "FindOrfItem", QStringLiteral("Find &ORF..."));

    ViewMenu = AddMenu("ViewMenu", QStringLiteral("&View"));
    FeaturesItem = AddCommand(ViewMenu, "FeaturesItem", QStringLiteral("&Features"),
                           QStringLiteral("Shows the table of the sequence's features"));
    // Starts unchecked; the pane appears when features arrive or when the item is checked.
    FeaturesItem->setCheckable(true);
    FeatureLanesItem = AddCommand(ViewMenu, "FeatureLanesItem", QStringLiteral("Feature &Lanes"),
                               QStringLiteral("Shows the features as bars under the sequence's rows"));
    FeatureLanesItem->setCheckable(true);
    // Checked before BuildFeaturePane connects toggled, so this emits to no handler and the editor
    // keeps its own lane setting.
    FeatureLanesItem->setChecked(true);
    GraphicMapItem = AddCommand(ViewMenu, "GraphicMapItem", QStringLiteral("&Graphic Map"),
                             QStringLiteral("Open a circular or linear picture of the sequence"));

    ConvertMenu = AddMenu("ConvertMenu", QStringLiteral("&Convert"));
    ReverseItem = AddCommand(ConvertMenu, "ReverseItem", QStringLiteral("&Reverse"));
    ReverseComplementItem = AddCommand(ConvertMenu, "ReverseComplementItem", QStringLiteral("Reverse+&Complement"));
    AddSeparator(ConvertMenu, "ConvertReverseSeparator");
    TranslateOneFrameItem = AddCommand(ConvertMenu, "TranslateOneFrameItem", QStringLiteral("Translate &one frame"));
    TranslateThreeFramesItem = AddCommand(ConvertMenu, "TranslateThreeFramesItem", QStringLiteral("Translate t&hree frames"));
    TranslateItem = AddCommand(ConvertMenu, "TranslateItem", QStringLiteral("&Translate..."),
                            QStringLiteral("Translate any of the six frames with any genetic code"));

    // Not in any menu: the action stands on the menu bar itself.
    RestrictionMapItem = AddCommand(nullptr, "RestrictionMapItem", QStringLiteral("&RestrictionMap"),
                                 QStringLiteral("Open the restriction map window"));
    AddMenuBarAction(RestrictionMapItem);

    AnalysisMenu = AddMenu("AnalysisMenu", QStringLiteral("&Analysis"));
    FindAllOrfsItem = AddCommand(AnalysisMenu, "FindAllOrfsItem", QStringLiteral("Find All &ORFs..."),
                              QStringLiteral("List every open reading frame of the sequence"));
    AddReadsItem = AddCommand(AnalysisMenu, "AddReadsItem", QStringLiteral("Add Sequencing &Reads..."),
                              QStringLiteral("Align sequencing reads (traces, FASTA, FASTQ) to the sequence"));
    CloningMenu = AnalysisMenu->addMenu(QStringLiteral("&Cloning"));
    CloningMenu->setObjectName(QStringLiteral("CloningMenu"));
    PcrProductItem = AddCommand(CloningMenu, "PcrProductItem", QStringLiteral("&PCR Product..."),
                                QStringLiteral("The products of two primers on a template"));
    RestrictionCloningItem = AddCommand(CloningMenu, "RestrictionCloningItem", QStringLiteral("&Restriction Cloning..."),
                                        QStringLiteral("Ligate a vector fragment and an insert fragment"));
    GibsonAssemblyItem = AddCommand(CloningMenu, "GibsonAssemblyItem", QStringLiteral("&Gibson Assembly..."),
                                    QStringLiteral("Join fragments by their terminal overlaps"));
    GoldenGateItem = AddCommand(CloningMenu, "GoldenGateItem", QStringLiteral("Golden G&ate..."),
                                QStringLiteral("Join parts by the overhangs of a Type IIS enzyme"));
    // Each cloning item opens the cloning dialog of its kind; the init-capture copies the kind
    // into each lambda.
    for (const auto& [item, kind] : {std::pair{PcrProductItem, CloningKind::Pcr},
                                     std::pair{RestrictionCloningItem, CloningKind::Restriction},
                                     std::pair{GibsonAssemblyItem, CloningKind::Gibson},
                                     std::pair{GoldenGateItem, CloningKind::GoldenGate}})
        connect(item, &QAction::triggered, this, [this, kind = kind] { RunCloningDialog(kind, this); });

    PcrPrimersMenu = AddMenu("PcrPrimersMenu", QStringLiteral("&PCRPrimers"));
    StartSelectionItem = AddCommand(PcrPrimersMenu, "StartSelectionItem", QStringLiteral("Start Primer Selection"));
    AddSeparator(PcrPrimersMenu, "PrimerStartSeparator");
    EditPrimerParameters = AddCommand(PcrPrimersMenu, "EditPrimerParameters", QStringLiteral("Edit Primer Parameters"));
    StandardParametersItem = AddCommand(PcrPrimersMenu, "StandardParametersItem", QStringLiteral("Standard Parameters"));
    HigherStringencyItem = AddCommand(PcrPrimersMenu, "HigherStringencyItem", QStringLiteral("Higher Stringency"));
    LowerStringencyItem = AddCommand(PcrPrimersMenu, "LowerStringencyItem", QStringLiteral("Lower Stringency"));
    AddSeparator(PcrPrimersMenu, "PrimerParametersSeparator");
    EvaluatePrimerItem = AddCommand(PcrPrimersMenu, "EvaluatePrimerItem", QStringLiteral("Evaluate a Primer"));
    PrimerPairDesignItem = AddCommand(PcrPrimersMenu, "PrimerPairDesignItem", QStringLiteral("Primer Design..."),
                                      QStringLiteral("Design primer pairs around the selection"));
    // The callback reads the editor when the design runs, so primers see the current text and
    // selection rather than those at construction.
    Primers = new PrimerDesign(this, [this] {
        return PrimerSequence{Editor->text(), Editor->selectionStart(), Editor->selectionLength()};
    });

    // Redo goes before the Edit menu's second action, which puts it right after Undo, the first
    // one added; value gives a null action when there is none, and Redo is then appended.
    EditMenu->insertAction(EditMenu->actions().value(1), EditRedoItem);
    // Platform key sequences, so the shortcuts follow each system's convention.
    CloseItem->setShortcuts(QKeySequence::Close);
    SelectAllItem->setShortcuts(QKeySequence::SelectAll);

    ConnectCommand(CloseItem, &QAction::triggered, this, &DnaWindow::CloseClick);
    ConnectCommand(GenBankItem, &QAction::triggered, this, &DnaWindow::GenBankClick);
    ConnectCommand(FastaFormatItem, &QAction::triggered, this, &DnaWindow::FastaFormatClick);
    ConnectCommand(DnaStarItem, &QAction::triggered, this, &DnaWindow::DnaStarClick);
    ConnectCommand(ClearItem, &QAction::triggered, this, &DnaWindow::ClearClick);
    ConnectCommand(SelectRangeItem, &QAction::triggered, this, &DnaWindow::SelectRangeClick);
    ConnectCommand(SelectAllItem, &QAction::triggered, this, &DnaWindow::SelectAllClick);
    ConnectCommand(ToUpperCaseItem, &QAction::triggered, this, &DnaWindow::ToUpperCaseClick);
    ConnectCommand(ToLowerCaseItem, &QAction::triggered, this, &DnaWindow::ToLowerCaseClick);
    ConnectCommand(DigestItem, &QAction::triggered, this, &DnaWindow::DigestClick);
    ConnectCommand(GraphicMapItem, &QAction::triggered, this, &DnaWindow::GraphicMapClick);
    // Qt emits toggled only when the checked state changes, so echoing circularChanged back into
    // setChecked does not loop.
    connect(CircularItem, &QAction::toggled, this, &SequenceWindow::SetCircular);
    connect(this, &SequenceWindow::circularChanged, CircularItem, &QAction::setChecked);
    ConnectCommand(RemoveVectorItem, &QAction::triggered, this, &DnaWindow::RemoveVectorClick);
    FindItem->setEnabled(true);
    ConnectCommand(FindItem, &QAction::triggered, this, &DnaWindow::FindClick);
    ConnectCommand(FindOrfItem, &QAction::triggered, this, &DnaWindow::FindOrfClick);
    ConnectCommand(ReverseItem, &QAction::triggered, this, &DnaWindow::ReverseClick);
    ConnectCommand(ReverseComplementItem, &QAction::triggered, this, &DnaWindow::ReverseComplementClick);
    ConnectCommand(TranslateOneFrameItem, &QAction::triggered, this, &DnaWindow::TranslateOneFrameClick);
    ConnectCommand(TranslateThreeFramesItem, &QAction::triggered, this, &DnaWindow::TranslateThreeFramesClick);
    ConnectCommand(TranslateItem, &QAction::triggered, this, &DnaWindow::TranslateClick);
    ConnectCommand(FindAllOrfsItem, &QAction::triggered, this, &DnaWindow::FindAllOrfsClick);
    ConnectCommand(StartSelectionItem, &QAction::triggered, this, &DnaWindow::StartSelectionClick);
    ConnectCommand(EditPrimerParameters, &QAction::triggered, this, &DnaWindow::EditPrimerParametersClick);
    ConnectCommand(StandardParametersItem, &QAction::triggered, this, &DnaWindow::StandardParametersClick);
    ConnectCommand(HigherStringencyItem, &QAction::triggered, this, &DnaWindow::HigherStringencyClick);
    ConnectCommand(LowerStringencyItem, &QAction::triggered, this, &DnaWindow::LowerStringencyClick);
    ConnectCommand(EvaluatePrimerItem, &QAction::triggered, this, &DnaWindow::EvaluatePrimerClick);
    ConnectCommand(PrimerPairDesignItem, &QAction::triggered, this, &DnaWindow::PrimerPairDesignClick);
    ConnectCommand(RestrictionMapItem, &QAction::triggered, this, &DnaWindow::RestrictionMapClick);
    ConnectCommand(AddReadsItem, &QAction::triggered, this, &DnaWindow::AddReadsClick);

    // Comes after the menus because it connects the Features and Feature Lanes items, which must
    // exist by then.
    BuildFeaturePane();

    // The editor is the active control; the gutter follows it in tab order.
    setFocusProxy(Editor);
    setTabOrder(Editor, LineNumbers);
    FormCreate();
}

// Below the editor, hidden until the document has features (or View >
// Features asks for it), so a window without them keeps its layout.
void DnaWindow::BuildFeaturePane() {
    // The pane reads its features from this window's document.
    FeaturesPane = new FeaturePane(Document(), EditorSplit);
    EditorSplit->addWidget(FeaturesPane);
    // The editor and the feature table share the height three to two.
    EditorSplit->setStretchFactor(0, 3);
    EditorSplit->setStretchFactor(1, 2);
    FeaturesPane->setVisible(false);
    // Gives the pane the selection as a start and an end offset, read when the pane asks.
    FeaturesPane->SetSelectionSource([this] {
        return std::pair<std::int64_t, std::int64_t>(Editor->selectionStart(),
                                                     Editor->selectionStart() + Editor->selectionLength());
    });
    // View > Features shows and hides the pane directly.
    connect(FeaturesItem, &QAction::toggled, FeaturesPane, &QWidget::setVisible);
    connect(FeatureLanesItem, &QAction::toggled, this, [this](bool on) {
        // Zero lanes hides the bars.
        Editor->setFeatureLanes(on ? SequenceEditor::kDefaultFeatureLanes : 0);
    });
    // A click on a lane bar shows that feature in the table.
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
        // featuresShown_ remembers whether the last change left features, so the pane is switched
        // on only when features go from none to some; a pane the user hid stays hidden through
        // later edits.
        const bool has = !Document()->Features().empty();
        if (has && !featuresShown_) FeaturesItem->setChecked(true);
        featuresShown_ = has;
    });
}

void DnaWindow::CloseClick() { CloseWindow(); }

// The three import commands open the same DNA file dialog.
void DnaWindow::GenBankClick() { Host().OpenSequenceFile(basepad::SequenceKind::DNA); }

void DnaWindow::FastaFormatClick() { Host().OpenSequenceFile(basepad::SequenceKind::DNA); }

void DnaWindow::DnaStarClick() { Host().OpenSequenceFile(basepad::SequenceKind::DNA); }

void DnaWindow::ClearClick() { Editor->removeSelection(); }

void DnaWindow::SelectRangeClick() {
    SelectRangeDialog dialog(this);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    const std::int64_t from = ToInteger(dialog.FromEdit->text());
    // From and To are 1-based and inclusive: From 5 and To 14 put the caret at offset 4 and select
    // ten bases.
    Editor->setSelection(from - 1, from - 1);
    // The length counts from where the editor put the caret.
    const std::int64_t start = Editor->caretPosition();
    const std::int64_t to = ToInteger(dialog.ToEdit->text());
    Editor->setSelection(start, start + to - from + 1);
    UpdateSelectionInfo();
    // Into view, from its start when it is longer than the window.
    Editor->ensureCaretVisible();
    // With 60 residues a row, a start at offset 130 lies on row 2, and the view scrolls up to it
    // when it is above the first visible row.
    const std::int64_t startRow = Editor->selectionStart() / Editor->residuesPerRow();
    if (startRow < Editor->firstVisibleRow()) Editor->setFirstVisibleRow(startRow);
}

// The selection, or the whole text when nothing is selected.
void DnaWindow::RestrictionMapClick() {
    std::string text = Editor->selectedText();
    // A selection is a piece cut out of the molecule: always linear.
    const bool circular = text.empty() && IsCircular();
    // Without a selection the whole text goes, and the circle flag with it.
    if (text.empty()) text = Editor->text();
    Host().ShowRestrictionMap(std::move(text), circular, FileName);
}

void DnaWindow::GraphicMapClick() { Host().AddChildWindow(new GraphicMapWindow(this)); }

void DnaWindow::SelectAllClick() {
    Editor->selectAll();
    UpdateSelectionInfo();
}

void DnaWindow::ChangeCase(bool upper) {
    // With nothing selected the whole text is changed; only ASCII letters are touched.
    const bool whole = Editor->selectionLength() == 0;
    const std::int64_t start = whole ? 0 : Editor->selectionStart();
    const std::int64_t count = whole ? Editor->length() : Editor->selectionLength();
    // The range is converted and replaced as one block, so one case change makes one replaceRange
    // call.
    const std::string_view before = std::string_view(Editor->text()).substr(start, count);
    std::string after(before);
    for (char& c : after) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // A range already in the wanted case leaves the editor untouched.
    if (after != before) Editor->replaceRange(start, count, after);
}

void DnaWindow::ToUpperCaseClick() { ChangeCase(true); }

void DnaWindow::ToLowerCaseClick() { ChangeCase(false); }

void DnaWindow::DigestClick() {
    // A selection is a piece cut out of the molecule: always linear.
    const bool circular = Editor->selectionLength() == 0 && IsCircular();
    // The dialog and the digest work on an upper-case copy.
    const std::string upper = basepad::UpperCaseSequence(SelectedOrWhole());
    DigestDialog dialog(upper, circular, this);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    // Enzymes chosen from sets take precedence; otherwise the individually chosen enzymes are
    // used.
    if (!dialog.ChosenFromSets().empty()) {
        // The digest window records the file it came from.
        ShowDigest(upper, circular, dialog.ChosenFromSets())->SourceFile = FileName;
        return;
    }
    const std::vector<basepad::Enzyme> enzymes = dialog.ChosenEnzymes();
    // Accepting with no enzymes chosen opens nothing.
    if (enzymes.empty()) return;
    ShowDigest(upper, circular, enzymes)->SourceFile = FileName;
}

std::string_view DnaWindow::SelectedOrWhole() const {
    const std::string_view text = Editor->text();
    if (Editor->selectionLength() == 0) return text;
    // Offsets are cast to size_t for the view; the selection must lie inside the text.
    return text.substr(static_cast<std::size_t>(Editor->selectionStart()),
                       static_cast<std::size_t>(Editor->selectionLength()));
}

// Built with the room the new window's editor wants, so the result is the
// only copy made.
void DnaWindow::ReverseClick() {
    const std::string_view source = SelectedOrWhole();
    std::string result;
    result.reserve(SequenceEditor::capacityFor(source.size()));
    basepad::AppendReverse(source, result);
    Host().ShowDNAResult(std::move(result), QStringLiteral("Reverse Sequence"));
}

void DnaWindow::ReverseComplementClick() {
    const std::string_view source = SelectedOrWhole();
    std::string result;
    result.reserve(SequenceEditor::capacityFor(source.size()));
    basepad::AppendReverseComplement(source, result);
    // The other strand of a whole circle is the same circle.
    const bool circular = Editor->selectionLength() == 0 && IsCircular();
    // The features go along, flipped: all of them, or those inside the selection.
    const basepad::FeatureTable& features = Document()->Features();
    basepad::FeatureTable flipped;
    // Without features the new window gets none and the table is not touched.
    if (!features.empty()) {
        const auto length = static_cast<std::int64_t>(source.size());
        // With a selection, Extract takes the features between its start and end and the flip runs
        // over the selection's length; without one, the whole table flips over the whole length.
        flipped = Editor->selectionLength() == 0
                      ? features.ReverseComplemented(length)
                      : features.Extract(Editor->selectionStart(), Editor->selectionStart() + length)
                            .ReverseComplemented(length);
    }
    SequenceWindow* form = Host().ShowDNAResult(std::move(result), QStringLiteral("Reverse Complement Sequence"));
    // The new window takes the topology and the flipped features after it is shown.
    form->SetCircular(circular);
    if (!flipped.empty()) form->Document()->SetFeatures(std::move(flipped));
}

void DnaWindow::Translate(bool threeFrames) {
    const bool selection = Editor->selectionLength() > 0;
    // Start is 1-based: a selection beginning at offset 9 translates from base 10.
    const std::int64_t start = selection ? Editor->selectionStart() + 1 : 1;
    const std::int64_t length = selection ? Editor->selectionLength() : Editor->length();
    const std::string name = FileNamePart(FileName.isEmpty() ? QStringLiteral("Untitled") : FileName).toStdString();
    // SelectionFrom and SelectionTo supply the numbers the descriptions quote.
    const std::string from = std::to_string(SelectionFrom());
    const std::string to = std::to_string(SelectionTo());
    // Three frames give three protein windows, at offsets 0, 1 and 2, each with its own
    // description.
    for (int offset = 0; offset < (threeFrames ? 3 : 1); ++offset) {
        const std::string description = threeFrames
                                            ? basepad::ThreeFrameDescription(name, selection, from, to, offset + 1)
                                            : basepad::OneFrameDescription(name, selection, from, to);
        // The DNA window's text is read in place, and the protein is built with
        // the room its editor wants: it is the only new text.
        std::string protein;
        // (length + 2) / 3 rounds up: ten bases reserve room for four residues.
        protein.reserve(SequenceEditor::capacityFor(static_cast<std::size_t>((length + 2) / 3)));
        // A selection gives the codons inside it, never bases after it.
        const std::int64_t read = selection ? basepad::WholeCodonLength(length, offset) : length;
        basepad::AppendTranslation(Editor->text(), start, read, offset, protein);
        Host().ShowProteinResult(std::move(protein), QString::fromStdString(description));
    }
}

void DnaWindow::TranslateOneFrameClick() { Translate(false); }

void DnaWindow::TranslateThreeFramesClick() { Translate(true); }

void DnaWindow::TranslateClick() {
    TranslateDialog dialog(this);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    // An unsaved window is named Untitled in the result descriptions.
    const QString name = FileNamePart(FileName.isEmpty() ? QStringLiteral("Untitled") : FileName);
    // The selection, or the whole text, is translated in the frames and with the genetic code
    // chosen in the dialog.
    ShowFrameTranslations(SelectedOrWhole(), name.toStdString(), Editor->selectionLength() > 0, SelectionFrom(),
                          SelectionTo(), dialog.Frames(), dialog.Code());
}

void DnaWindow::FindAllOrfsClick() { ShowOrfFinder(this); }

void DnaWindow::RemoveVectorClick() {
    FormHost& host = Host();
    {
        RemoveVectorDialog dialog(this);
        // The remembered sites are kept on the host as bytes and shown as Latin-1 text.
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
        // The left cut removes offsets 0 to leftLength; the right cut below removes from
        // rightStart to the end.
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
    // An empty site was not asked for and is not reported.
    if (!host.LeftVectorSeq.empty() && cuts.leftLength == 0)
        missing << QStringLiteral("left site %1").arg(QString::fromStdString(host.LeftVectorSeq));
    if (!host.RightVectorSeq.empty() && !cuts.rightFound)
        missing << QStringLiteral("right site %1").arg(QString::fromStdString(host.RightVectorSeq));
    // The report goes to the status line, so no dialog interrupts.
    if (!missing.isEmpty())
        StatusLine->showMessage(QStringLiteral("Not found, nothing trimmed there: ") + missing.join(QStringLiteral(", ")));
}

void DnaWindow::OpenFindDialog(const QString& text) {
    // Modeless and parented to the window, so each use opens another find dialog that goes with
    // the window.
    auto* dialog = new FindDnaDialog(this);
    dialog->FindEdit->setText(text);
    // show, not exec: the call returns at once.
    dialog->show();
    UpdateSelectionInfo();
}

void DnaWindow::FindClick() { OpenFindDialog({}); }

void DnaWindow::FindOrfClick() {
    // Find ORF is the Find dialog opened with the ORF marker as its search text.
    OpenFindDialog(QString::fromLatin1(basepad::kOrfMarker.data(), static_cast<qsizetype>(basepad::kOrfMarker.size())));
}

// Start Primer Selection and Edit Primer Parameters both open the standard preset.
void DnaWindow::StartSelectionClick() { StandardParametersClick(); }

void DnaWindow::EditPrimerParametersClick() { StandardParametersClick(); }

// Each preset command runs the same primer dialog on the shared PrimerDesign, with its own preset.
void DnaWindow::StandardParametersClick() { RunPrimerDialog(*Primers, basepad::PresetKind::Standard); }

void DnaWindow::HigherStringencyClick() { RunPrimerDialog(*Primers, basepad::PresetKind::Higher); }

void DnaWindow::LowerStringencyClick() { RunPrimerDialog(*Primers, basepad::PresetKind::Lower); }

void DnaWindow::PrimerPairDesignClick() {
    // The window designs on the sequence as it is now, the selection as the target.
    auto* design = new PrimerPairDesignDialog(this, Editor->text(), Editor->selectionStart(), Editor->selectionLength(),
                                              QFileInfo(FileName).completeBaseName());
    design->show();
}

void DnaWindow::EvaluatePrimerClick() {
    // Each use opens another evaluation window; they go with this window.
    auto* evaluation = new PrimerEvaluationWindow(this);
    evaluation->show();
}

std::vector<basepad::Feature> DnaWindow::DocumentFeatures() const {
    std::vector<basepad::Feature> features;
    // Copies each feature out of the document's table by index; it is called on each add and
    // realign, so the reads see the features as they are at that moment.
    for (std::size_t i = 0; i < Document()->Features().size(); ++i) features.push_back(Document()->Features().At(i));
    return features;
}

void DnaWindow::AddReadsClick() {
    FileDialogSettings settings(
        QStringLiteral("Sequencing Reads|*.ab1 *.abi *.fsa *.scf *.ztr *.fastq *.fq *.fasta *.fa|All Files|*.*"), {},
        true);
    settings.purpose = QStringLiteral("Reads");
    const QString path = AppPrompts().getOpenFileName(this, settings);
    // Cancel leaves everything as it was.
    if (path.isEmpty()) return;
    // The pane and its timer are built on the first file of reads; later files join the same pane.
    if (!ReadsPane) {
        // The pane joins the editor split after the feature table.
        ReadsPane = new TracePane(EditorSplit);
        EditorSplit->addWidget(ReadsPane);
        // Choosing a difference in the pane selects that stretch of the sequence.
        connect(ReadsPane, &TracePane::differenceChosen, this, [this](qint64 start, qint64 end) {
            Editor->setSelection(start, end);
            Editor->ensureCaretVisible();
            UpdateSelectionInfo();
        });
        // The reads follow the sequence: aligned again once typing pauses.
        auto* realign = new QTimer(ReadsPane);
        realign->setSingleShot(true);
        realign->setInterval(300);
        // qOverload picks the argumentless start, which restarts a running timer.
        connect(Editor, &SequenceEditor::textChanged, realign, qOverload<>(&QTimer::start));
        connect(this, &SequenceWindow::circularChanged, realign, qOverload<>(&QTimer::start));
        connect(realign, &QTimer::timeout, this, [this] {
            // There is nothing to align until a reads file has loaded.
            if (!ReadsPane->HasReads()) return;
            WaitCursor wait;
            // Realigns against the document's current text, topology and features.
            ReadsPane->Realign(Document()->Text(), Document()->IsCircular(), DocumentFeatures());
        });
    }
    QString failure;
    {
        WaitCursor wait;
        // The reads are aligned to the document's text, topology and features as they stand now.
        failure = ReadsPane->AddReadsFile(path, Document()->Text(), Document()->IsCircular(), DocumentFeatures());
    }
    // On failure this call does not show the pane, and a warning names the path and the reason.
    if (!failure.isEmpty()) {
        AppPrompts().messageBox(this, FileFailureText(QStringLiteral("Cannot read the reads"), path, failure),
                                QStringLiteral("Add Sequencing Reads"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    ReadsPane->setVisible(true);
}
