// Convert > Translate... and Analysis > Find All ORFs of the DNA window: the
// frames and codes chosen, and the ORF window's table, selection, exports,
// features, bad input and its life with its DNA window.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "ScriptedPrompts.h"
#include "StubHost.h"
#include "analysis/OrfFinder.h"
#include "analysis/ui/OrfFinderWindow.h"
#include "analysis/ui/TranslateDialog.h"
#include "documents/ui/DnaWindow.h"
#include "documents/ui/ProteinWindow.h"
#include "widgets/SequenceEditor.h"
#include "tests/TestData.h"
#include "WindowLeaks.h"

namespace {

// Concatenates every non-empty line that is not a '>' header from a fixture file, so multi-line
// FASTA becomes one string; a file that cannot be opened yields an empty string because getline
// fails at once.
std::string FastaBases(const char* name) {
    std::ifstream in(std::string(BASEPAD_FIXTURES) + "/" + name);
    std::string line, bases;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '>') bases += line;
    return bases;
}

// Goes through NewSequenceForm, so the window is named Untitled, which the expected descriptions
// and titles below rely on.
DnaWindow* NewDna(StubHost& host, const std::string& text) {
    auto* form = static_cast<DnaWindow*>(host.NewSequenceForm(basepad::SequenceKind::DNA));
    form->Editor->resetText(text);
    return form;
}

// Assumes the ORF window is the last one the host recorded after the action fires; qobject_cast
// gives null if that window is of another type.
OrfFinderWindow* OpenOrfs(StubHost& host, DnaWindow* dna) {
    dna->FindAllOrfsItem->trigger();
    return qobject_cast<OrfFinderWindow*>(host.windows.back().data());
}

// A fixed seed makes every call with the same length return the same text, so runs repeat.
std::string RandomDna(std::size_t length) {
    std::mt19937 random(19);
    return basepad::testdata::RandomDna(random, length);
}

// findData returns -1 for an absent id, which leaves the combo with no current item.
void SetCode(QComboBox* box, int id) { box->setCurrentIndex(box->findData(id)); }

// Runs a search to its end.
bool RunSearch(OrfFinderWindow* form) {
    // qWaitFor keeps processing events and gives false after 20000 ms, so a search that never ends
    // fails the QVERIFY instead of hanging the test.
    form->FindButton->click();
    return QTest::qWaitFor([form] { return !form->IsRunning(); }, 20000);
}

}  // namespace

// Each test builds its own ScriptedPrompts and StubHost on the stack, so the host's destructor
// removes the windows a test leaves open.
class TranslateAndOrfWindowTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after every test function and every data row.
    void cleanup() { CheckNoWindowLeft(); }

    // Each row gives the DNA text, a 1-based selection, the frame caption to choose, the code's id
    // and the expected text and description of each protein window in order.
    void translateDialogOpensOneWindowPerFrame_data() {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<int>("from");  // 1-based selection, 0 for none
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("frames");  // the combo's caption
        QTest::addColumn<int>("table");
        QTest::addColumn<QStringList>("expected");  // text, description, ...

        // The six frames as transeq writes them, stops as * (Z would read as Glu/Gln).
        const QString six = "ATGAAACCCTGAGGGTTTAAACTNTTAGCATGCC";
        // With no selection where is empty, so d("", 1, "table 1 (Standard)") gives "Translation
        // of Untitled frame 1, table 1 (Standard)"; a selection passes "1->9 " with its own
        // trailing space.
        const auto d = [](const char* where, int frame, const char* code) {
            return QStringLiteral("Translation of Untitled %1frame %2, %3").arg(where).arg(frame).arg(code);
        };
        // Frame 1 reads ATG AAA CCC TGA GGG TTT AAA CTN TTA GCA TGC and a lone C: CTN is L since
        // every CT codon is Leu, and the leftover base gives the final X.
        QTest::newRow("six frames, standard code")
            << six << 0 << 0 << "six" << 1
            << QStringList{"MKP*GFKLLACX", d("", 1, "table 1 (Standard)"),  "*NPEGLNX*HA", d("", 2, "table 1 (Standard)"),
                           "ETLRV*TXSMP",  d("", 3, "table 1 (Standard)"),  "AC*XFKPSGFH", d("", -1, "table 1 (Standard)"),
                           "GMLXV*TLRVSX", d("", -2, "table 1 (Standard)"), "HAXSLNPQGFX", d("", -3, "table 1 (Standard)")};
        // Frame 2 reads TGG CCT and then AA, frame 3 GGC CTA and then A, so each ends in X for its
        // incomplete codon.
        QTest::newRow("three forward")
            << "ATGGCCTAA" << 0 << 0 << "three forward" << 1
            << QStringList{"MA*", d("", 1, "table 1 (Standard)"), "WPX", d("", 2, "table 1 (Standard)"),
                           "GLX", d("", 3, "table 1 (Standard)")};
        // Bases 1..9 are ATGAAACCC; their reverse complement GGGTTTCAT reads GFH.
        QTest::newRow("reverse frame of a selection, table 11")
            << six << 1 << 9 << "-1" << 11
            << QStringList{"GFH", d("1->9 ", -1, "table 11 (Bacterial, Archaeal and Plant Plastid)")};
        // AGA ATA TGA reads * M W in table 2.
        QTest::newRow("vertebrate mitochondrial: AGA stops, ATA is M")
            << "AGAATATGA" << 0 << 0 << "1" << 2
            << QStringList{"*MW", d("", 1, "table 2 (Vertebrate Mitochondrial)")};
    }
    void translateDialogOpensOneWindowPerFrame() {
        QFETCH(QString, sequence);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, frames);
        QFETCH(int, table);
        QFETCH(QStringList, expected);

        ScriptedPrompts prompts;
        StubHost host;
        DnaWindow* form = NewDna(host, sequence.toStdString());
        // from 0 means the whole text, with no selection set.
        if (from > 0) form->Editor->setSelection(from - 1, to);
        form->UpdateSelectionInfo();
        // Only the translate dialog is answered; any other dialog is rejected.
        prompts.onDialog = [&](QDialog* dialog) {
            auto* translate = qobject_cast<TranslateDialog*>(dialog);
            if (!translate) return int(QDialog::Rejected);
            translate->FrameBox->setCurrentText(frames);
            SetCode(translate->CodeBox, table);
            return int(QDialog::Accepted);
        };
        form->TranslateItem->trigger();

        // The DNA window plus one protein window per text and description pair.
        QCOMPARE(host.windows.size(), 1 + expected.size() / 2);
        // Several frames: each window's title names its frame.
        const QStringList titles = frames == "six" ? QStringList{"+1", "+2", "+3", "-1", "-2", "-3"}
                                   : frames == "three forward" ? QStringList{"+1", "+2", "+3"}
                                                               : QStringList{};
        // windows[0] is the DNA window, so results start at index 1.
        for (qsizetype i = 0; i < expected.size() / 2; ++i) {
            auto* result = qobject_cast<SequenceWindow*>(host.windows[i + 1].data());
            QVERIFY(result);
            // A single frame gets no frame suffix in its title.
            QCOMPARE(result->windowTitle(), titles.isEmpty() ? QStringLiteral("Protein->Untitled")
                                                             : QStringLiteral("Protein->Untitled [frame %1]").arg(titles[i]));
            QCOMPARE(result->Kind(), basepad::SequenceKind::Protein);
            QCOMPARE(QString::fromStdString(result->Editor->text()), expected[2 * i]);
            QCOMPARE(result->Description(), expected[2 * i + 1]);
        }
        // Translating leaves the DNA text untouched and the window unmodified.
        QCOMPARE(QString::fromStdString(form->Editor->text()), sequence);
        QVERIFY(!form->IsModified());
    }

    // A reverse-strand CDS in table 11 whose first codon is an alternative
    // start reads M; a feature past the text gives a message and no window.
    void translateFeatureOpensItsProtein() {
        ScriptedPrompts prompts;
        StubHost host;
        // complement(1..12) reads TTGAAACCCTAA: TTG starts in table 11.
        DnaWindow* dna = NewDna(host, "TTAGGGTTTCAAcc");
        basepad::Feature cds;
        cds.key = "CDS";
        cds.location = basepad::FeatureLocation::Parse("complement(1..12)");
        cds.AddQualifier("gene", "\"orfX\"");
        cds.AddQualifier("transl_table", "11");
        // Copies the qualifiers but spans 5..40, past the end of the 14-base text.
        basepad::Feature past = cds;
        past.location = basepad::FeatureLocation::Parse("5..40");
        dna->Document()->AddFeatures({cds, past});

        // The index is 0-based, while the message below counts features from 1.
        QVERIFY(ShowFeatureTranslation(*dna, 0));
        QCOMPARE(host.windows.size(), 2);
        auto* protein = qobject_cast<SequenceWindow*>(host.windows[1].data());
        QCOMPARE(QString::fromStdString(protein->Editor->text()), QStringLiteral("MKP"));
        QCOMPARE(protein->Description(), QStringLiteral("Translation of CDS orfX complement(1..12) table 11"));
        // Index 1 is the feature past the text and index 2 does not exist; each gives one message
        // and opens nothing.
        QVERIFY(!ShowFeatureTranslation(*dna, 1));
        QVERIFY(!ShowFeatureTranslation(*dna, 2));
        QCOMPARE(prompts.messages.size(), 2);
        QCOMPARE(prompts.messages[1].text, QStringLiteral("There is no feature 3"));
        QCOMPARE(host.windows.size(), 2);
    }

    // Nothing is scripted for the dialog, and the test expects that to end without a translation,
    // leaving only the DNA window.
    void translateDialogCancelledOpensNothing() {
        ScriptedPrompts prompts;
        StubHost host;
        NewDna(host, "ATG")->TranslateItem->trigger();
        QCOMPARE(host.windows.size(), 1);
    }

    // The ORF window starts with the record's own code: a bacterial record's
    // CDSs say /transl_table=11; a bare sequence gets the standard code.
    void orfWindowStartsWithTheRecordsCode() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* plasmid = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(plasmid->LoadSequenceFile(Fixture("pBR322.gb")));
        // Each OpenOrfs call makes its own ORF window; in the second, NewDna adds the DNA window
        // first, so the ORF window is still last.
        QCOMPARE(OpenOrfs(host, plasmid)->CodeBox->currentData().toInt(), 11);
        QCOMPARE(OpenOrfs(host, NewDna(host, "ATGAAATAA"))->CodeBox->currentData().toInt(), 1);
    }

    // Lambda, table 11, its alternative starts, both strands, 100 codons:
    // the rows are the core's ORFs in its order; sorting, clicks and exports.
    void lambdaOrfsSortSelectAndExport() {
        ScriptedPrompts prompts;
        StubHost host;
        const std::string lambda = FastaBases("NC_001416_lambda.fna");
        // Guards the fixture: the expected ORFs below are computed from this exact text.
        QCOMPARE(lambda.size(), std::size_t{48502});
        DnaWindow* dna = NewDna(host, lambda);
        OrfFinderWindow* form = OpenOrfs(host, dna);
        QVERIFY(form);
        QVERIFY(!form->CircularBox->isChecked());
        // The field is in codons; the core call below uses minLength 300, three times the 100
        // typed here, and the test expects the same rows.
        form->MinLengthEdit->setText("100");
        SetCode(form->CodeBox, 11);
        form->StrandBox->setCurrentText("Both");
        // Index 1 is expected to be the alternative starts, matching OrfStarts::Alternative below.
        form->StartBox->setCurrentIndex(1);
        QVERIFY(RunSearch(form));

        basepad::OrfOptions options;
        options.minLength = 300;
        options.starts = basepad::OrfStarts::Alternative;
        const std::vector<basepad::Orf> expected = basepad::FindOrfs(lambda, *basepad::FindGeneticCode(11), options);
        QVERIFY(expected.size() > 50);
        const auto& rows = form->Model->Rows();
        QCOMPARE(rows.size(), expected.size());
        // Compared before any sorting, so the model's rows must be in the core's order.
        for (std::size_t i = 0; i < rows.size(); ++i) QVERIFY(rows[i].orf == expected[i]);
        QCOMPARE(form->StatusLabel->text(), QStringLiteral("%L1 ORFs").arg(expected.size()));

        // First header click sorts up, the second down.
        QHeaderView* header = form->Table->horizontalHeader();
        // Five pixels inside the Codons section, half way down the header.
        const QPoint codons(header->sectionViewportPosition(OrfTableModel::CodonsColumn) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, codons);
        // rows is a reference to the model's vector, so a sort is seen here as a reordering of it.
        QVERIFY(rows.front().orf.codons <= rows.back().orf.codons);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, codons);
        QVERIFY(rows.front().orf.codons > rows.back().orf.codons);

        // A click on a row selects its bases, on either strand.
        for (const int frameSign : {1, -1}) {
            const auto it = std::find_if(rows.begin(), rows.end(),
                                         [&](const OrfRow& r) { return (r.orf.frame > 0) == (frameSign > 0); });
            QVERIFY(it != rows.end());
            const int row = static_cast<int>(it - rows.begin());
            // Scrolls first so the cell's rect is on screen for the click.
            form->Table->scrollTo(form->Model->index(row, 0));
            QTest::mouseClick(form->Table->viewport(), Qt::LeftButton, {},
                              form->Table->visualRect(form->Model->index(row, 2)).center());
            // from and to are reversed on the minus strand, so the span is taken by min and max.
            const std::int64_t lo = std::min(it->orf.from, it->orf.to);
            const std::int64_t hi = std::max(it->orf.from, it->orf.to);
            QCOMPARE(dna->Editor->selectionStart(), lo - 1);
            QCOMPARE(dna->Editor->selectionLength(), hi - lo + 1);
            QCOMPARE(dna->FromValue->text(), QString::number(lo));
            // The selection includes the stop codon: 99 codons give 3*99+3 = 300 bases.
            QCOMPARE(hi - lo + 1, 3 * it->orf.codons + 3);
        }

        // Two chosen rows become CDS features in one undoable step.
        form->Table->clearSelection();
        // Rows 0 and 3 are taken after the descending sort above.
        form->Table->selectionModel()->select(form->Model->index(0, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        form->Table->selectionModel()->select(form->Model->index(3, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        form->AddFeaturesButton->click();
        const basepad::FeatureTable& features = dna->Document()->Features();
        QCOMPARE(features.size(), std::size_t{2});
        for (std::size_t i = 0; i < 2; ++i) {
            // Features are expected in the order of the chosen rows: row 0 first, then row 3.
            const OrfRow& row = rows[i == 0 ? 0 : 3];
            const basepad::Feature& f = features.At(i);
            QCOMPARE(f.key, std::string("CDS"));
            QCOMPARE(f.Text("note").value_or(""), "ORF " + std::to_string(row.number));
            QCOMPARE(f.TranslationTable(), 11);
            // The location is 0-based and half-open: an ORF at 1..300 gives Start 0 and End 300.
            QCOMPARE(f.location.Start(), std::min(row.orf.from, row.orf.to) - 1);
            QCOMPARE(f.location.End(), std::max(row.orf.from, row.orf.to));
            QCOMPARE(f.location.GetStrand(), row.orf.frame > 0 ? basepad::Strand::Plus : basepad::Strand::Minus);
        }
        // One undo removes both features, so adding them was a single step.
        dna->EditUndoItem->trigger();
        QCOMPARE(dna->Document()->Features().size(), std::size_t{0});
        QCOMPARE(dna->Editor->text(), lambda);

        QTemporaryDir dir;
        const QString tsv = dir.filePath("orfs.tsv");
        const QString fasta = dir.filePath("orfs.fasta");
        // The prompts hand these paths out in order: TSV first, then FASTA.
        prompts.paths = {tsv, fasta};
        form->ExportTsvButton->click();
        form->ExportFastaButton->click();
        const QList<QByteArray> lines = ReadBytes(tsv).split('\n');
        // The file ends with a newline, so the split gives header, one line per ORF and an empty
        // last piece.
        QCOMPARE(lines.size(), static_cast<qsizetype>(expected.size()) + 2);  // header, rows, final empty piece
        QCOMPARE(lines[0], QByteArray("orf\tframe\tstrand\tfrom\tto\tcodons"));
        const OrfRow& first = rows.front();
        QCOMPARE(lines[1], QByteArray(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
                                          .arg(first.number).arg(first.orf.frame).arg(first.orf.frame > 0 ? "+" : "-")
                                          .arg(first.orf.from).arg(first.orf.to).arg(first.orf.codons).toLatin1()));
        const QByteArray proteins = ReadBytes(fasta);
        QCOMPARE(proteins.count('>'), static_cast<qsizetype>(expected.size()));
        // Every protein starts with M (table 11 starts) and holds no stop.
        for (const QByteArray& record : proteins.split('>').mid(1)) {
            // Drops the header line and joins the wrapped lines of one protein.
            const QByteArray protein = record.mid(record.indexOf('\n') + 1).replace('\n', "");
            QVERIFY(protein.startsWith('M'));
            QVERIFY(!protein.contains('*'));
        }
    }

    // A non-empty message means the search is refused before it starts; otherwise status is the
    // label after the run.
    void badInputAndEmptyResults_data() {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("message");  // a refusal, or empty
        QTest::addColumn<QString>("status");   // after a run

        const QString refusal = "The minimum length must be a whole number of codons, 1 or more";
        QTest::newRow("minimum 0") << "ATGAAATAA" << "0" << refusal << "";
        QTest::newRow("minimum not a number") << "ATGAAATAA" << "ten" << refusal << "";
        // Twenty digits exceed the range of a 64-bit integer, so the value is refused rather than
        // wrapped.
        QTest::newRow("minimum past any position") << "ATGAAATAA" << "99999999999999999999" << refusal << "";
        // 10^12 still parses, so the search runs and simply finds no ORF that long.
        QTest::newRow("minimum 10^12 finds nothing") << "ATGAAATAA" << "1000000000000" << "" << "No ORF found";
        QTest::newRow("only N") << QString(3000, 'N') << "1" << "" << "No ORF found";
        QTest::newRow("empty window") << "" << "1" << "" << "No ORF found";
        // ATG AAA then TAA is one ORF of 2 codons, which just meets the minimum.
        QTest::newRow("one short ORF") << "ATGAAATAA" << "2" << "" << "1 ORF";
    }
    void badInputAndEmptyResults() {
        QFETCH(QString, sequence);
        QFETCH(QString, minimum);
        QFETCH(QString, message);
        QFETCH(QString, status);

        ScriptedPrompts prompts;
        StubHost host;
        OrfFinderWindow* form = OpenOrfs(host, NewDna(host, sequence.toStdString()));
        form->MinLengthEdit->setText(minimum);
        // A refused search is expected not to leave the window running, so the wait ends at once.
        QVERIFY(RunSearch(form));
        if (message.isEmpty()) {
            QVERIFY(prompts.messages.isEmpty());
            QCOMPARE(form->StatusLabel->text(), status);
        } else {
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages[0].text, message);
            QCOMPARE(form->Model->rowCount(), 0);
        }
    }

    void proteinWindowHasNoOrfCommand() {
        StubHost host;
        SequenceWindow* protein = host.NewSequenceForm(basepad::SequenceKind::Protein);
        // Looks the actions up by object name: a protein window must have neither.
        QVERIFY(!protein->findChild<QAction*>(QStringLiteral("FindAllOrfsItem")));
        QVERIFY(!protein->findChild<QAction*>(QStringLiteral("TranslateItem")));
    }

    // The ORF window goes with its DNA window, also in the middle of a scan.
    void closingTheDnaWindowStopsAndClosesTheOrfWindow() {
        ScriptedPrompts prompts;
        StubHost host;
        std::string atg;
        // Six million bases of ATG with nested ORFs on and a minimum of one codon make the scan
        // long enough to still be running when the DNA window goes.
        for (int i = 0; i < 2'000'000; ++i) atg += "ATG";
        DnaWindow* dna = NewDna(host, atg + "TAA");
        QPointer<OrfFinderWindow> form = OpenOrfs(host, dna);
        form->MinLengthEdit->setText("1");
        form->NestedBox->setChecked(true);
        form->FindButton->click();
        QVERIFY(form->IsRunning());
        delete dna;
        // QTRY_VERIFY keeps processing events until the QPointer turns null or its timeout passes.
        QTRY_VERIFY(form.isNull());
    }

    // The rows a stopped scan handed over stay, numbered in the scan's order.
    void stopKeepsWhatWasFound() {
        ScriptedPrompts prompts;
        StubHost host;
        OrfFinderWindow* form = OpenOrfs(host, NewDna(host, RandomDna(3000)));
        form->Job().SetPlace(JobPlace::Background);
        // Each ORF spans 3*codons+3 bases: 1..300 is 99 codons, 20..400 is 126, and 900 down to
        // 301 on the minus strand is 199.
        const std::vector<basepad::Orf> given = {{1, 300, 1, 99, true}, {20, 400, 2, 126, true}, {900, 301, -1, 199, true}};
        // Hands over every ORF at once and then idles until keepGoing is false, so only a stop can
        // end this scan.
        form->SetScanner([&given](std::string_view, const basepad::GeneticCode&, const basepad::OrfOptions&, int,
                                  const std::function<void(const basepad::Orf&)>& visit,
                                  const std::function<bool(std::int64_t)>& keepGoing) {
            for (const basepad::Orf& orf : given) visit(orf);
            for (std::int64_t bases = 1; keepGoing(bases);) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        form->FindButton->click();
        // Waits until all three rows reach the model; the scan must still be running then.
        QTRY_COMPARE(form->Model->Rows().size(), given.size());
        QVERIFY(form->IsRunning());
        form->StopButton->click();
        QVERIFY(QTest::qWaitFor([form] { return !form->IsRunning(); }, 20000));
        QCOMPARE(form->StatusLabel->text(), QStringLiteral("Stopped: 3 ORFs found so far"));
        const auto& rows = form->Model->Rows();
        QCOMPARE(rows.size(), given.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QVERIFY(rows[i].orf == given[i]);
            // Rows are numbered from 1 in the order the scan handed them over.
            QCOMPARE(rows[i].number, static_cast<std::int64_t>(i + 1));
        }
        QVERIFY(form->FindButton->isEnabled());
        QVERIFY(prompts.messages.isEmpty());
    }

    // A scan that throws is a failure, shown once, with the rows it found; never "Stopped".
    void aFailedScanIsShownAsAFailure() {
        ScriptedPrompts prompts;
        StubHost host;
        OrfFinderWindow* form = OpenOrfs(host, NewDna(host, RandomDna(3000)));
        form->Job().SetPlace(JobPlace::Background);
        form->SetScanner([](std::string_view, const basepad::GeneticCode&, const basepad::OrfOptions&, int,
                            const std::function<void(const basepad::Orf&)>& visit,
                            const std::function<bool(std::int64_t)>&) {
            // One row is handed over before the throw, and it must survive the failure.
            visit({1, 300, 1, 99, true});
            throw std::runtime_error("the disk went away");
        });
        QVERIFY(RunSearch(form));
        QCOMPARE(form->StatusLabel->text(), QStringLiteral("Failed: the disk went away"));
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, QStringLiteral("the disk went away"));
        QCOMPARE(form->Model->Rows().size(), std::size_t{1});
        QVERIFY(form->FindButton->isEnabled());
    }

    // Closing the ORF window mid-scan ends the scan before the window is gone.
    void closingTheOrfWindowMidScan() {
        ScriptedPrompts prompts;
        StubHost host;
        DnaWindow* dna = NewDna(host, RandomDna(3000));
        QPointer<OrfFinderWindow> form = OpenOrfs(host, dna);
        form->Job().SetPlace(JobPlace::Background);
        // Shared and captured by value so the flag outlives both the scanner and the window;
        // atomic because the scanner thread writes it and this thread reads it.
        auto returned = std::make_shared<std::atomic<bool>>(false);
        form->SetScanner([returned](std::string_view, const basepad::GeneticCode&, const basepad::OrfOptions&, int,
                                    const std::function<void(const basepad::Orf&)>& visit,
                                    const std::function<bool(std::int64_t)>& keepGoing) {
            for (std::int64_t bases = 1; keepGoing(bases); ++bases) {
                visit({1, 300, 1, 99, true});
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            *returned = true;
        });
        form->FindButton->click();
        QTRY_VERIFY(!form->Model->Rows().empty());
        // Watches the window's job, so the test can see that it is destroyed together with the
        // window.
        const QPointer<BackgroundJob> job = &form->Job();
        delete form;
        // delete is synchronous, so the scanner must already have returned when it comes back.
        QVERIFY(!job);
        QVERIFY(returned->load());  // joined before the window went
        // Processes events for 20 ms so any queued result is delivered, and it must show nothing.
        QTest::qWait(20);            // anything still queued goes nowhere
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(dna->Document()->Features().size(), std::size_t{0});
    }

    // On a long sequence the first rows are in the table while the scan is
    // still short of the end, and the streamed rows are the core's, in order.
    void rowsArriveWhileTheScanRuns() {
        ScriptedPrompts prompts;
        StubHost host;
        const std::string text = RandomDna(6'000'000);
        OrfFinderWindow* form = OpenOrfs(host, NewDna(host, text));
        form->MinLengthEdit->setText("40");
        bool seen = false;
        bool runningThen = false;
        int progressThen = -1;
        // Records the state only at the first row insertion; later inserts return at once.
        connect(form->Model, &QAbstractItemModel::rowsInserted, form, [&] {
            if (seen) return;
            seen = true;
            runningThen = form->IsRunning();
            progressThen = form->Progress->value();
        });
        QVERIFY(RunSearch(form));
        QVERIFY(seen);
        QVERIFY(runningThen);
        // The first rows must arrive before progress reaches its maximum.
        QVERIFY(progressThen < form->Progress->maximum());

        basepad::OrfOptions options;
        // 40 codons typed is 120 bases for the core.
        options.minLength = 120;
        const std::vector<basepad::Orf> expected = basepad::FindOrfs(text, *basepad::FindGeneticCode(1), options);
        const auto& rows = form->Model->Rows();
        QCOMPARE(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QVERIFY(rows[i].orf == expected[i]);
            QCOMPARE(rows[i].number, static_cast<std::int64_t>(i + 1));
        }
        QCOMPARE(form->Model->rowCount(), static_cast<int>(expected.size()));
    }

    // An edit of the DNA window while the scan reads its text stops the scan
    // first; the rows are then from an older text: TSV still, no features,
    // no proteins, until the next search.
    void anEditStopsTheScanAndMarksTheRowsStale() {
        ScriptedPrompts prompts;
        StubHost host;
        DnaWindow* dna = NewDna(host, RandomDna(6'000'000));
        OrfFinderWindow* form = OpenOrfs(host, dna);
        form->MinLengthEdit->setText("40");
        form->FindButton->click();
        QVERIFY(form->IsRunning());
        // Replaces three bases of the text the scan is reading while it still runs.
        QVERIFY(dna->Document()->Replace(0, 3, "GGG"));
        QVERIFY(QTest::qWaitFor([form] { return !form->IsRunning(); }, 20000));
        QVERIFY(form->IsStale());
        QVERIFY(form->StatusLabel->text().startsWith("Stopped: the sequence changed"));

        const QString changed = "The sequence has changed since the search; find the ORFs again";
        // The scan may stop before any row arrives, so the feature check only runs when there is a
        // row.
        if (form->Model->rowCount() > 0) {
            form->Table->selectRow(0);
            form->AddFeaturesButton->click();
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages[0].text, changed);
            QCOMPARE(dna->Document()->Features().size(), std::size_t{0});
        }
        prompts.messages.clear();
        form->ExportFastaButton->click();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, changed);

        // Undo is an edit too; a new search is current again.
        dna->EditUndoItem->trigger();
        QVERIFY(RunSearch(form));
        QVERIFY(!form->IsStale());
        QVERIFY(form->Model->rowCount() > 0);
        QVERIFY(form->StatusLabel->text().endsWith("ORFs"));
    }
};

// QTEST_MAIN supplies main with the application object and runs each private slot; the moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TranslateAndOrfWindowTest)
#include "TranslateAndOrfWindowTest.moc"
