/*
 * Builds the DNA sequence window on the shared sequence form: the constructor lays out the menus,
 * ties each command to a handler and adds a feature table under the editor. Most handlers work on
 * the editor's selection or, when nothing is selected, on its whole text. Case changes, clearing
 * and vector trimming edit the editor itself, while reversed strands, translations, maps and
 * digests open in new windows through the host. The circular flag applies only to whole-sequence
 * work, since a selection is treated as a linear piece. Every primer command goes through one
 * PrimerDesign that reads the editor when asked.
 */
#include "documents/DForm.h"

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

#include "analysis/FindForm.h"
#include "analysis/OrfFinderForm.h"
#include "analysis/TranslateDialog.h"
#include "analysis/Strand.h"
#include "analysis/Translation.h"
#include "analysis/VectForm.h"
#include "analysis/VectorTrim.h"
#include "documents/FeaturePane.h"
#include "maps/GraphicMapForm.h"
#include "documents/SelForm.h"
#include "restriction/DigestForm.h"
#include "platform/FormHost.h"
#include "pcr/PCRForm.h"
#include "pcr/PrimerDesign.h"
#include "pcr/pwindow.h"
#include "platform/Errors.h"
#include "widgets/SequenceEditor.h"

namespace {

// The DNA settings for the shared form: the kind, the window captions and the length label with bp
// as the unit, then the open and the save file filters, each with dna as the default extension.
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

// The menus come first because the connections below and BuildFeaturePane need their actions.
// FormCreate runs last, once every action, the pane and the focus order exist.
TDNAForm::TDNAForm(QWidget* parent) : TSequenceForm(DnaTraits(), parent) {
    setObjectName(QStringLiteral("DNAForm"));

    FileMenu->addAction(FileNewItem);
    FileMenu->addAction(FileOpenItem);
    FileMenu->addMenu(FileReopenMenu);
    AddSeparator(FileMenu, "N10");
    CLose1 = AddCommand(FileMenu, "CLose1", QStringLiteral("&Close"));
    AddSeparator(FileMenu, "N9");
    FileMenu->addAction(FileSaveItem);
    FileMenu->addAction(FileSaveAsItem);
    AddSeparator(FileMenu, "N11");
    QMenu* Import1 = FileMenu->addMenu(QStringLiteral("&Import"));
    Import1->setObjectName(QStringLiteral("Import1"));
    Genebank1 = AddCommand(Import1, "Genebank1", QStringLiteral("GenBank Report"));
    FastaFormat1 = AddCommand(Import1, "FastaFormat1", QStringLiteral("Fasta Format"));
    DNAStar1 = AddCommand(Import1, "DNAStar1", QStringLiteral("DNAStar"));
    AddPrintAndExit();

    EditMenu->addAction(EditUndoItem);
    AddSeparator(EditMenu, "N5");
    RemoveVectorSeq1 = AddCommand(EditMenu, "RemoveVectorSeq1", QStringLiteral("Remove &Vector Seq"),
                                  QStringLiteral("Remove the vector sequence"));
    AddClipboardCommands();
    Clear1 = AddCommand(EditMenu, "Clear1", QStringLiteral("Clea&r"));
    AddSeparator(EditMenu, "N12");
    Selectfromto1 = AddCommand(EditMenu, "Selectfromto1", QStringLiteral("Select &from ... to ..."));
    SelectAll1 = AddCommand(EditMenu, "SelectAll1", QStringLiteral("&Select All"));
    AddSeparator(EditMenu, "N6");
    TOUPPERCASE1 = AddCommand(EditMenu, "TOUPPERCASE1", QStringLiteral("TO UPP&ERCASE"));
    tolowercase1 = AddCommand(EditMenu, "tolowercase1", QStringLiteral("to &lowercase"));
    AddSeparator(EditMenu, "N16");
    Circular1 = AddCommand(EditMenu, "Circular1", QStringLiteral("Circul&ar"),
                           QStringLiteral("The sequence is a circle: sites and digests run over its origin"));
    // Its checked state is kept in step with the form's circular flag by the two connections
    // further down.
    Circular1->setCheckable(true);
    // Until the map window's Digest menu reaches it, the digest starts here.
    Digest1 = AddCommand(EditMenu, "Digest1", QStringLiteral("Di&gest..."),
                         QStringLiteral("Cut the sequence with chosen enzymes and show the fragments and a gel"));
    AddSeparator(EditMenu, "N7");
    EditMenu->addAction(Find1);
    FindORF1 = AddCommand(EditMenu, "FindORF1", QStringLiteral("Find &ORF..."));

    ViewMenu1 = AddMenu("ViewMenu1", QStringLiteral("&View"));
    Features1 = AddCommand(ViewMenu1, "Features1", QStringLiteral("&Features"),
                           QStringLiteral("Shows the table of the sequence's features"));
    Features1->setCheckable(true);
    FeatureLanes1 = AddCommand(ViewMenu1, "FeatureLanes1", QStringLiteral("Feature &Lanes"),
                               QStringLiteral("Shows the features as bars under the sequence's rows"));
    FeatureLanes1->setCheckable(true);
    // This is checked before BuildFeaturePane links its toggled signal, so it sends no lane count
    // to the editor. The editor keeps its own setting until the user first toggles the item.
    FeatureLanes1->setChecked(true);
    GraphicMap1 = AddCommand(ViewMenu1, "GraphicMap1", QStringLiteral("&Graphic Map"),
                             QStringLiteral("Open a circular or linear picture of the sequence"));

    Convert1 = AddMenu("Convert1", QStringLiteral("&Convert"));
    Reverse1 = AddCommand(Convert1, "Reverse1", QStringLiteral("&Reverse"));
    ReverseComplementry1 = AddCommand(Convert1, "ReverseComplementry1", QStringLiteral("Reverse+&Complement"));
    AddSeparator(Convert1, "N8");
    T1 = AddCommand(Convert1, "T1", QStringLiteral("Translate &one frame"));
    Translatethreeframe1 = AddCommand(Convert1, "Translatethreeframe1", QStringLiteral("Translate t&hree frames"));
    Translate1 = AddCommand(Convert1, "Translate1", QStringLiteral("&Translate..."),
                            QStringLiteral("Translate any of the six frames with any genetic code"));

    // With no menu, the command is put straight on the menu bar.
    RestrictionMap1 = AddCommand(nullptr, "RestrictionMap1", QStringLiteral("&RestrictionMap"),
                                 QStringLiteral("Open the restriction map window"));
    AddMenuBarAction(RestrictionMap1);

    Analysis1 = AddMenu("Analysis1", QStringLiteral("&Analysis"));
    FindAllORFs1 = AddCommand(Analysis1, "FindAllORFs1", QStringLiteral("Find All &ORFs..."),
                              QStringLiteral("List every open reading frame of the sequence"));

    PCRPrimers1 = AddMenu("PCRPrimers1", QStringLiteral("&PCRPrimers"));
    StartSelection1 = AddCommand(PCRPrimers1, "StartSelection1", QStringLiteral("Start Primer Selection"));
    AddSeparator(PCRPrimers1, "N14");
    N13 = AddCommand(PCRPrimers1, "N13", QStringLiteral("Edit Primer Parameters"));
    StandardParameters1 = AddCommand(PCRPrimers1, "StandardParameters1", QStringLiteral("Standard Parameters"));
    HighString1 = AddCommand(PCRPrimers1, "HighString1", QStringLiteral("Higher Stringency"));
    LowerStringency1 = AddCommand(PCRPrimers1, "LowerStringency1", QStringLiteral("Lower Stringency"));
    AddSeparator(PCRPrimers1, "N15");
    EvaluateaPrimer1 = AddCommand(PCRPrimers1, "EvaluateaPrimer1", QStringLiteral("Evaluate a Primer"));
    // The lambda reads the editor each time it runs, so primer work sees the current text and
    // selection rather than those at construction.
    Primers = new PrimerDesign(this, [this] {
        return PrimerSequence{Memo2->text(), Memo2->selectionStart(), Memo2->selectionLength()};
    });

    // Redo goes before the menu's second action, which puts it right after Undo when Undo is
    // first. value gives null when there is no second action, and insertAction then appends.
    EditMenu->insertAction(EditMenu->actions().value(1), EditRedoItem);
    CLose1->setShortcuts(QKeySequence::Close);
    SelectAll1->setShortcuts(QKeySequence::SelectAll);

    ConnectCommand(CLose1, &QAction::triggered, this, &TDNAForm::CLose1Click);
    ConnectCommand(Genebank1, &QAction::triggered, this, &TDNAForm::Genebank1Click);
    ConnectCommand(FastaFormat1, &QAction::triggered, this, &TDNAForm::FastaFormat1Click);
    ConnectCommand(DNAStar1, &QAction::triggered, this, &TDNAForm::DNAStar1Click);
    ConnectCommand(Clear1, &QAction::triggered, this, &TDNAForm::Clear1Click);
    ConnectCommand(Selectfromto1, &QAction::triggered, this, &TDNAForm::Selectfromto1Click);
    ConnectCommand(SelectAll1, &QAction::triggered, this, &TDNAForm::SelectAll1Click);
    ConnectCommand(TOUPPERCASE1, &QAction::triggered, this, &TDNAForm::TOUPPERCASE1Click);
    ConnectCommand(tolowercase1, &QAction::triggered, this, &TDNAForm::tolowercase1Click);
    ConnectCommand(Digest1, &QAction::triggered, this, &TDNAForm::Digest1Click);
    ConnectCommand(GraphicMap1, &QAction::triggered, this, &TDNAForm::GraphicMap1Click);
    // These two connections keep the check mark and the form's flag together without looping,
    // since setChecked emits toggled only when the state changes.
    connect(Circular1, &QAction::toggled, this, &TSequenceForm::SetCircular);
    connect(this, &TSequenceForm::circularChanged, Circular1, &QAction::setChecked);
    ConnectCommand(RemoveVectorSeq1, &QAction::triggered, this, &TDNAForm::RemoveVectorSeq1Click);
    Find1->setEnabled(true);
    ConnectCommand(Find1, &QAction::triggered, this, &TDNAForm::Find1Click);
    ConnectCommand(FindORF1, &QAction::triggered, this, &TDNAForm::FindORF1Click);
    ConnectCommand(Reverse1, &QAction::triggered, this, &TDNAForm::Reverse1Click);
    ConnectCommand(ReverseComplementry1, &QAction::triggered, this, &TDNAForm::ReverseComplementry1Click);
    ConnectCommand(T1, &QAction::triggered, this, &TDNAForm::T1Click);
    ConnectCommand(Translatethreeframe1, &QAction::triggered, this, &TDNAForm::Translatethreeframe1Click);
    ConnectCommand(Translate1, &QAction::triggered, this, &TDNAForm::Translate1Click);
    ConnectCommand(FindAllORFs1, &QAction::triggered, this, &TDNAForm::FindAllORFs1Click);
    ConnectCommand(StartSelection1, &QAction::triggered, this, &TDNAForm::StartSelection1Click);
    ConnectCommand(N13, &QAction::triggered, this, &TDNAForm::N13Click);
    ConnectCommand(StandardParameters1, &QAction::triggered, this, &TDNAForm::StandardParameters1Click);
    ConnectCommand(HighString1, &QAction::triggered, this, &TDNAForm::HighString1Click);
    ConnectCommand(LowerStringency1, &QAction::triggered, this, &TDNAForm::LowerStringency1Click);
    ConnectCommand(EvaluateaPrimer1, &QAction::triggered, this, &TDNAForm::EvaluateaPrimer1Click);
    ConnectCommand(RestrictionMap1, &QAction::triggered, this, &TDNAForm::RestrictionMap1Click);

    // Called after the View actions exist, since the pane's setup connects Features1 and
    // FeatureLanes1.
    BuildFeaturePane();

    // The editor is the active control; the gutter follows it in tab order.
    setFocusProxy(Memo2);
    setTabOrder(Memo2, Memo1);
    FormCreate();
}

// Below the editor, hidden until the document has features (or View >
// Features asks for it), so a window without them keeps its layout.
void TDNAForm::BuildFeaturePane() {
    // The pane is the splitter's second widget. When the splitter's height changes, the editor
    // gets three parts of the change for the pane's two.
    FeaturePane = new TFeaturePane(Document(), EditorSplit);
    EditorSplit->addWidget(FeaturePane);
    EditorSplit->setStretchFactor(0, 3);
    EditorSplit->setStretchFactor(1, 2);
    FeaturePane->setVisible(false);
    // The selection is given as a half-open range: 10 bases selected from offset 4 give (4, 14).
    FeaturePane->SetSelectionSource([this] {
        return std::pair<std::int64_t, std::int64_t>(Memo2->selectionStart(),
                                                     Memo2->selectionStart() + Memo2->selectionLength());
    });
    connect(Features1, &QAction::toggled, FeaturePane, &QWidget::setVisible);
    connect(FeatureLanes1, &QAction::toggled, this, [this](bool on) {
        // Unchecked sets zero lanes, so the bars go away; checked asks for the editor's default
        // count.
        Memo2->setFeatureLanes(on ? SequenceEditor::kDefaultFeatureLanes : 0);
    });
    connect(Memo2, &SequenceEditor::featureClicked, FeaturePane,
            [this](qint64 feature) { FeaturePane->ShowFeature(static_cast<std::size_t>(feature)); });
    connect(FeaturePane, &TFeaturePane::featureChosen, this, [this](qint64 start, qint64 end) {
        // The first call leaves the caret on the feature's end and scrolls that end into view.
        Memo2->setSelection(start, end);
        Memo2->ensureCaretVisible();
        // The start in view too, when the feature is longer than the window.
        Memo2->setSelection(end, start);
        Memo2->ensureCaretVisible();
        UpdateSelectionInfo();
    });
    // Shown when features arrive in a window that had none.
    connect(FeaturePane->Model, &FeatureTableModel::keysChanged, this, [this] {
        // The table is checked only when features appear in a window that had none. A user who
        // hides the table again is not overridden by later changes, until every feature is removed
        // and new ones arrive.
        const bool has = !Document()->Features().empty();
        if (has && !featuresShown_) Features1->setChecked(true);
        featuresShown_ = has;
    });
}

void TDNAForm::CLose1Click() { CloseWindow(); }

// All three import commands make this same host call with the DNA kind; no format is picked here.
void TDNAForm::Genebank1Click() { Host().OpenSequenceFile(basepad::SequenceKind::DNA); }

void TDNAForm::FastaFormat1Click() { Host().OpenSequenceFile(basepad::SequenceKind::DNA); }

void TDNAForm::DNAStar1Click() { Host().OpenSequenceFile(basepad::SequenceKind::DNA); }

void TDNAForm::Clear1Click() { Memo2->removeSelection(); }

void TDNAForm::Selectfromto1Click() {
    TSelect dialog(this);
    // Cancelling leaves the selection as it was.
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    const std::int64_t from = ToInteger(dialog.Edit1->text());
    // From is 1-based: from 5 puts the caret before the fifth base, at offset 4.
    Memo2->setSelection(from - 1, from - 1);
    // The length counts from where the editor put the caret.
    const std::int64_t start = Memo2->caretPosition();
    const std::int64_t to = ToInteger(dialog.Edit2->text());
    // Both ends count: from 5 to 14, with the caret at 4, selects offsets 4 to 14, which is ten
    // bases.
    Memo2->setSelection(start, start + to - from + 1);
    UpdateSelectionInfo();
    // Into view, from its start when it is longer than the window.
    Memo2->ensureCaretVisible();
    // With 60 bases a row, a start at offset 130 is on row 2. When that row is above the first one
    // shown, the view scrolls up so the selection begins on screen.
    const std::int64_t startRow = Memo2->selectionStart() / Memo2->residuesPerRow();
    if (startRow < Memo2->firstVisibleRow()) Memo2->setFirstVisibleRow(startRow);
}

// The selection, or the whole text when nothing is selected.
void TDNAForm::RestrictionMap1Click() {
    // An empty selection gives empty text, which picks the whole sequence below.
    std::string text = Memo2->selectedText();
    // A selection is a piece cut out of the molecule: always linear.
    const bool circular = text.empty() && IsCircular();
    if (text.empty()) text = Memo2->text();
    // The map window also gets this window's file name.
    Host().ShowRestrictionMap(std::move(text), circular, FileName);
}

// A new graphic map window, made with this form as its parent, is handed to the host.
void TDNAForm::GraphicMap1Click() { Host().AddChildWindow(new TGraphicMapForm(this)); }

void TDNAForm::SelectAll1Click() {
    Memo2->selectAll();
    UpdateSelectionInfo();
}

void TDNAForm::ChangeCase(bool upper) {
    // With no selection, the whole sequence is changed.
    const bool whole = Memo2->selectionLength() == 0;
    const std::int64_t start = whole ? 0 : Memo2->selectionStart();
    const std::int64_t count = whole ? Memo2->length() : Memo2->selectionLength();
    const std::string_view before = std::string_view(Memo2->text()).substr(start, count);
    std::string after(before);
    for (char& c : after) {
        // Only ASCII letters change; digits, blanks and other bytes pass through as they are.
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // Nothing is replaced when the case is already right, so uppercasing uppercase text leaves the
    // editor untouched.
    if (after != before) Memo2->replaceRange(start, count, after);
}

void TDNAForm::TOUPPERCASE1Click() { ChangeCase(true); }

void TDNAForm::tolowercase1Click() { ChangeCase(false); }

void TDNAForm::Digest1Click() {
    // A selection is a piece cut out of the molecule: always linear.
    const bool circular = Memo2->selectionLength() == 0 && IsCircular();
    // The digest dialog and the results both get this uppercased copy.
    const std::string upper = basepad::UpperCaseSequence(SelectedOrWhole());
    TDigestDialog dialog(upper, circular, this);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    // Enzymes picked from sets take priority: the single-enzyme list is read only when no set was
    // chosen, and with neither, no digest window opens.
    if (!dialog.ChosenFromSets().empty()) {
        // The returned digest window records this window's file name as its source.
        ShowDigest(upper, circular, dialog.ChosenFromSets())->SourceFile = FileName;
        return;
    }
    const std::vector<basepad::Enzyme> enzymes = dialog.ChosenEnzymes();
    if (enzymes.empty()) return;
    ShowDigest(upper, circular, enzymes)->SourceFile = FileName;
}

// Returns the selected span, or the whole text when nothing is selected; the editor's signed
// offsets are cast for substr.
std::string_view TDNAForm::SelectedOrWhole() const {
    const std::string_view text = Memo2->text();
    if (Memo2->selectionLength() == 0) return text;
    return text.substr(static_cast<std::size_t>(Memo2->selectionStart()),
                       static_cast<std::size_t>(Memo2->selectionLength()));
}

// Built with the room the new window's editor wants, so the result is the
// only copy made.
void TDNAForm::Reverse1Click() {
    const std::string_view source = SelectedOrWhole();
    std::string result;
    result.reserve(SequenceEditor::capacityFor(source.size()));
    basepad::AppendReverse(source, result);
    Host().ShowDNAResult(std::move(result), QStringLiteral("Reverse Sequence"));
}

void TDNAForm::ReverseComplementry1Click() {
    const std::string_view source = SelectedOrWhole();
    std::string result;
    result.reserve(SequenceEditor::capacityFor(source.size()));
    basepad::AppendReverseComplement(source, result);
    // The other strand of a whole circle is the same circle.
    const bool circular = Memo2->selectionLength() == 0 && IsCircular();
    // The features go along, flipped: all of them, or those inside the selection.
    const basepad::FeatureTable& features = Document()->Features();
    basepad::FeatureTable flipped;
    if (!features.empty()) {
        // This is the length of the piece being flipped: the selection, or the whole sequence.
        const auto length = static_cast<std::int64_t>(source.size());
        // With a 50-base selection from offset 100, Extract takes the features in 100 to 150, and
        // ReverseComplemented(50) flips them over a piece 50 long.
        flipped = Memo2->selectionLength() == 0
                      ? features.ReverseComplemented(length)
                      : features.Extract(Memo2->selectionStart(), Memo2->selectionStart() + length)
                            .ReverseComplemented(length);
    }
    // The new window gets the topology first, then the flipped features when there are any.
    TSequenceForm* form = Host().ShowDNAResult(std::move(result), QStringLiteral("Reverse Complement Sequence"));
    form->SetCircular(circular);
    if (!flipped.empty()) form->Document()->SetFeatures(std::move(flipped));
}

void TDNAForm::Translate(bool threeFrames) {
    const bool selection = Memo2->selectionLength() > 0;
    // The translation start is 1-based: a selection at offset 9 starts at base 10, and no
    // selection starts at base 1.
    const std::int64_t start = selection ? Memo2->selectionStart() + 1 : 1;
    const std::int64_t length = selection ? Memo2->selectionLength() : Memo2->length();
    // An unsaved window is named Untitled in the descriptions.
    const std::string name = FileNamePart(FileName.isEmpty() ? QStringLiteral("Untitled") : FileName).toStdString();
    const std::string from = std::to_string(SelectionFrom());
    const std::string to = std::to_string(SelectionTo());
    // Frame offsets are 0, 1 and 2 for three frames, and only 0 for one.
    for (int offset = 0; offset < (threeFrames ? 3 : 1); ++offset) {
        const std::string description = threeFrames
                                            ? basepad::ThreeFrameDescription(name, selection, from, to, offset + 1)
                                            : basepad::OneFrameDescription(name, selection, from, to);
        // The DNA window's text is read in place, and the protein is built with
        // the room its editor wants: it is the only new text.
        std::string protein;
        // (length + 2) / 3 rounds up, so 10 bases reserve room for 4 residues.
        protein.reserve(SequenceEditor::capacityFor(static_cast<std::size_t>((length + 2) / 3)));
        // A selection gives the codons inside it, never bases after it.
        const std::int64_t read = selection ? basepad::WholeCodonLength(length, offset) : length;
        // The whole editor text is passed with the 1-based start, the length to read and the frame
        // offset.
        basepad::AppendTranslation(Memo2->text(), start, read, offset, protein);
        // One protein window opens per frame, so three frames open three windows.
        Host().ShowProteinResult(std::move(protein), QString::fromStdString(description));
    }
}

void TDNAForm::T1Click() { Translate(false); }

void TDNAForm::Translatethreeframe1Click() { Translate(true); }

void TDNAForm::Translate1Click() {
    TTranslateDialog dialog(this);
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    const QString name = FileNamePart(FileName.isEmpty() ? QStringLiteral("Untitled") : FileName);
    // The text given is the selection or the whole sequence, together with the dialog's frames and
    // genetic code.
    ShowFrameTranslations(SelectedOrWhole(), name.toStdString(), Memo2->selectionLength() > 0, SelectionFrom(),
                          SelectionTo(), dialog.Frames(), dialog.Code());
}

void TDNAForm::FindAllORFs1Click() { ShowOrfFinder(this); }

void TDNAForm::RemoveVectorSeq1Click() {
    // The remembered sites are fields of the host, not of this window.
    FormHost& host = Host();
    {
        // The dialog lives in this block, so it is gone before the editor is changed.
        TForm2 dialog(this);
        // The sites are shown and stored as Latin-1 text.
        dialog.Edit1->setText(QString::fromLatin1(host.LeftVectorSeq.data(),
                                                  static_cast<qsizetype>(host.LeftVectorSeq.size())));
        dialog.Edit2->setText(QString::fromLatin1(host.RightVectorSeq.data(),
                                                  static_cast<qsizetype>(host.RightVectorSeq.size())));
        // The close box keeps the sites remembered before; OK stores the new ones.
        if (AppPrompts().execDialog(&dialog) == QDialog::Accepted) {
            host.LeftVectorSeq = dialog.Edit1->text().toLatin1().toStdString();
            host.RightVectorSeq = dialog.Edit2->text().toLatin1().toStdString();
        }
    }
    // Trimmed either way, with whatever sites are remembered now.
    const basepad::VectorCuts cuts = basepad::FindVectorCuts(Memo2->text(), host.LeftVectorSeq, host.RightVectorSeq);
    // Two deletions in the editor itself, each an undoable step like the user's own.
    if (cuts.leftLength > 0) {
        // The left cut removes offsets 0 up to leftLength.
        Memo2->setSelection(0, static_cast<std::int64_t>(cuts.leftLength));
        Memo2->removeSelection();
    }
    if (cuts.rightFound) {
        // The right cut removes everything from rightStart to the end.
        Memo2->setSelection(static_cast<std::int64_t>(cuts.rightStart), Memo2->length());
        Memo2->removeSelection();
    }
    Memo2->ensureCaretVisible();
    UpdateSelectionInfo();
    // A site that is not there trims nothing: say so rather than stay silent.
    QStringList missing;
    // A site left empty is not asked for, so it is never reported missing.
    if (!host.LeftVectorSeq.empty() && cuts.leftLength == 0)
        missing << QStringLiteral("left site %1").arg(QString::fromStdString(host.LeftVectorSeq));
    if (!host.RightVectorSeq.empty() && !cuts.rightFound)
        missing << QStringLiteral("right site %1").arg(QString::fromStdString(host.RightVectorSeq));
    if (!missing.isEmpty())
        StatusLine->showMessage(QStringLiteral("Not found, nothing trimmed there: ") + missing.join(QStringLiteral(", ")));
}

void TDNAForm::OpenFindDialog(const QString& text) {
    // The dialog is modeless and parented to this window: show returns at once, and each call
    // opens another dialog.
    auto* dialog = new TForm3(this);
    dialog->Edit1->setText(text);
    dialog->show();
    UpdateSelectionInfo();
}

void TDNAForm::Find1Click() { OpenFindDialog({}); }

void TDNAForm::FindORF1Click() {
    // Find ORF opens the same dialog with the ORF marker already typed in.
    OpenFindDialog(QString::fromLatin1(basepad::kOrfMarker.data(), static_cast<qsizetype>(basepad::kOrfMarker.size())));
}

// Starting a selection and editing the parameters both open the dialog with the standard preset.
void TDNAForm::StartSelection1Click() { StandardParameters1Click(); }

void TDNAForm::N13Click() { StandardParameters1Click(); }

void TDNAForm::StandardParameters1Click() { RunPrimerDialog(*Primers, basepad::PresetKind::Standard); }

void TDNAForm::HighString1Click() { RunPrimerDialog(*Primers, basepad::PresetKind::Higher); }

void TDNAForm::LowerStringency1Click() { RunPrimerDialog(*Primers, basepad::PresetKind::Lower); }

void TDNAForm::EvaluateaPrimer1Click() {
    // Each use opens another evaluation window; they go with this window.
    auto* evaluation = new TPrimerForm(this);
    evaluation->show();
}
