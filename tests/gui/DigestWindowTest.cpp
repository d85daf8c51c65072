// The topology of the DNA window, the Digest command, the enzyme dialog and
// the fragments window with its gel.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <thread>

#include <random>

#include "ScriptedPrompts.h"
#include "StubHost.h"
#include "documents/ui/DnaWindow.h"
#include "documents/ui/ProteinWindow.h"
#include "restriction/ui/DigestWindow.h"
#include "restriction/ui/EnzymeList.h"
#include "restriction/ui/RestrictionMapWindow.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

namespace {

// The window is created in the host before loading, so it stays among the host's windows even when
// the fixture fails and nullptr is returned.
DnaWindow* OpenDNA(StubHost& host, const char* fixture) {
    auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
    if (!form->LoadSequenceFile(Fixture(fixture))) return nullptr;
    return form;
}

// Walks the host's windows newest first and returns the latest fragments window, or nullptr when
// none is open.
DigestWindow* LastDigestForm(StubHost& host) {
    for (auto it = host.windows.rbegin(); it != host.windows.rend(); ++it)
        if (auto* form = qobject_cast<DigestWindow*>(it->data())) return form;
    return nullptr;
}

// Each name must be one that FindEnzyme finds, since its result is dereferenced directly.
std::vector<basepad::Enzyme> Enzymes(std::initializer_list<const char*> names) {
    std::vector<basepad::Enzyme> out;
    for (const char* name : names) out.push_back(*basepad::FindEnzyme(name));
    return out;
}

// Reads the Length column in the model's current row order, so a sort changes the result.
QStringList Lengths(const DigestWindow* form) {
    QStringList lengths;
    for (int row = 0; row < form->Fragments->rowCount(); ++row)
        lengths << form->Fragments->index(row, FragmentModel::Length).data().toString();
    return lengths;
}

}  // namespace

class DigestWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }

    void topologyComesFromLocusAndTheCircularItem() {
        ScriptedPrompts prompts;
        StubHost host;
        struct Case { const char* file; bool circular; };
        // The first file opens circular; the other two open linear.
        for (const Case& c : {Case{"pBR322.gb", true}, Case{"addgene-plasmid-11664-sequence-180430.gbk", false},
                              Case{"NC_001802lc.fna", false}}) {
            DnaWindow* form = OpenDNA(host, c.file);
            QVERIFY(form);
            QCOMPARE(form->IsCircular(), c.circular);
            QCOMPARE(form->CircularItem->isChecked(), c.circular);
            QCOMPARE(form->LengthCaption->text(), c.circular ? QStringLiteral("Circular DNA") : QStringLiteral("DNA Length"));
        }

        // The item toggles it; a native file keeps no topology and opens linear.
        DnaWindow* form = OpenDNA(host, "pBR322.gb");
        // The item flips the topology without marking the document modified.
        form->CircularItem->trigger();
        QVERIFY(!form->IsCircular());
        QCOMPARE(form->LengthCaption->text(), QStringLiteral("DNA Length"));
        QVERIFY(!form->IsModified());  // the file does not change with it
        form->CircularItem->trigger();
        QVERIFY(form->IsCircular());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plasmid.dna"));
        // The native format starts with its own header line and, per the next check, stores
        // neither "Circular" nor "circular".
        QVERIFY(form->SaveSequenceFile(path));
        QVERIFY(ReadBytes(path).startsWith("Created by Basepad, Date: "));
        QVERIFY(!ReadBytes(path).contains("ircular"));
        DnaWindow* reopened = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(reopened->LoadSequenceFile(path));
        // So the reopened copy is linear even though the saved window was circular.
        QVERIFY(!reopened->IsCircular());

        // The reverse complement of the whole circle is circular; of a piece,
        // and a translation, not.
        const auto results = [&] { return host.windows.size(); };
        const qsizetype before = results();
        form->ReverseComplementItem->trigger();
        QVERIFY(static_cast<SequenceWindow*>(host.windows.back().data())->IsCircular());
        // Offsets 0 to 10 are a piece of the circle, so their reverse complement is linear.
        form->Editor->setSelection(0, 10);
        form->ReverseComplementItem->trigger();
        QVERIFY(!static_cast<SequenceWindow*>(host.windows.back().data())->IsCircular());
        // With the selection cleared, the translation covers the whole circle and is still linear.
        form->Editor->setSelection(0, 0);
        form->TranslateOneFrameItem->trigger();
        QVERIFY(!static_cast<SequenceWindow*>(host.windows.back().data())->IsCircular());
        QCOMPARE(results(), before + 3);

        // A protein is never circular.
        SequenceWindow* protein = host.CreateSequenceForm(basepad::SequenceKind::Protein);
        // SetCircular on a protein window is ignored.
        protein->SetCircular(true);
        QVERIFY(!protein->IsCircular());
    }

    void digestCommandOpensTheFragmentsOfTheChosenEnzymes() {
        ScriptedPrompts prompts;
        StubHost host;
        DnaWindow* form = OpenDNA(host, "pBR322.gb");
        QStringList shownCounts;
        prompts.onDialog = [&](QDialog* dialog) {
            auto* digest = qobject_cast<DigestDialog*>(dialog);
            // Answers only the digest dialog, and only while OK is still disabled, so a second
            // prompt with a preset choice is rejected.
            if (!digest) return int(QDialog::Rejected);
            if (digest->OKButton->isEnabled()) return int(QDialog::Rejected);  // nothing ticked yet
            for (int i = 0; i < digest->EnzymeList->count(); ++i)
                shownCounts << digest->EnzymeList->item(i)->text().section(u'\t', 2);
            digest->Choose({"EcoR I", "Pst I"});
            // Accepts only if ticking the two enzymes enabled OK.
            return int(digest->OKButton->isEnabled() ? QDialog::Accepted : QDialog::Rejected);
        };
        form->DigestItem->trigger();
        DigestWindow* digest = LastDigestForm(host);
        QVERIFY(digest);
        // EcoR I spans pBR322's origin: it cuts the circle once.
        QCOMPARE(shownCounts.at(22), QStringLiteral("1 cut"));
        // 3613 and 748 add up to 4361, the whole circle.
        QCOMPARE(Lengths(digest), (QStringList{"3613", "748"}));
        // The first fragment wraps the origin: 4360 and 4361 are 2 bp, plus 1 to 3611, giving
        // 3613.
        QCOMPARE(digest->Fragments->index(0, FragmentModel::From).data().toLongLong(), 4360);
        QCOMPARE(digest->Fragments->index(0, FragmentModel::To).data().toLongLong(), 3611);
        QCOMPARE(digest->Fragments->index(0, FragmentModel::LeftEnd).data().toString(), QStringLiteral("EcoR I"));
        QCOMPARE(digest->Gel->Lanes().size(), 3u);  // each enzyme alone, then both
        QCOMPARE(digest->LaneBox->count(), 3);
        digest->LaneBox->setCurrentIndex(0);
        QCOMPARE(Lengths(digest), QStringList{"4361"});  // one cut on a circle: the whole length, linear
        QCOMPARE(digest->Summary->text(), QStringLiteral("EcoR I: 1 fragment from the circular sequence of 4361 bp"));

        // A selection is a linear piece.
        form->Editor->setSelection(3000, 4361);
        form->DigestItem->trigger();
        DigestWindow* piece = LastDigestForm(host);
        QVERIFY(piece != digest);
        QCOMPARE(Lengths(piece), (QStringList{"750", "611"}));

        // Single Cutters ticks exactly the enzymes that cut once.
        DigestDialog dialog(basepad::UpperCaseSequence(form->Editor->text()), true);
        dialog.SingleCutters->click();
        const auto chosen = dialog.ChosenEnzymes();
        const auto counts = basepad::CutCounts(basepad::UpperCaseSequence(form->Editor->text()),
                                               basepad::EnzymeTable(), true);
        // Single Cutters ticks as many enzymes as CutCounts finds with exactly one cut over the
        // whole table.
        QCOMPARE(chosen.size(), static_cast<std::size_t>(std::count(counts.begin(), counts.end(), 1u)));
        QVERIFY(dialog.OKButton->isEnabled());
    }

    // A long sequence is counted on the worker: the list can be ticked at
    // once, Single Cutters waits for the counts, and Stop leaves them out.
    void longSequenceCountedOnTheWorker() {
        // Counting runs on the worker with the counting function left empty; the counts shown
        // below still match CutCounts.
        const CutCounting background{JobPlace::Background, {}};
        ScriptedPrompts prompts;
        StubHost host;
        const std::string plasmid = basepad::UpperCaseSequence(OpenDNA(host, "pBR322.gb")->Editor->text());
        const auto counts = basepad::CutCounts(plasmid, basepad::EnzymeTable(), true);
        {
            DigestDialog dialog(plasmid, true, nullptr, background);
            // Single Cutters needs the counts, so it stays off until they arrive, while ticking
            // already works.
            QVERIFY(!dialog.SingleCutters->isEnabled());
            dialog.Choose({"EcoR I"});
            QVERIFY(dialog.OKButton->isEnabled());
            // QTRY_VERIFY runs the event loop so that the worker's result can arrive.
            QTRY_VERIFY(dialog.SingleCutters->isEnabled());
            QVERIFY(!dialog.Counting());
            for (int i = 0; i < dialog.EnzymeList->count(); ++i) {
                const std::size_t n = counts[static_cast<std::size_t>(i)];
                // One cut reads "1 cut"; any other number, 0 included, reads "%1 cuts".
                QCOMPARE(dialog.EnzymeList->item(i)->text().section(u'\t', 2),
                         n == 1 ? QStringLiteral("1 cut") : QStringLiteral("%1 cuts").arg(n));
            }
            QCOMPARE(dialog.ChosenEnzymes().size(), 1u);  // the tick made while counting stays
        }
        {
            std::mt19937 random(7);
            // 3 << 20 gives 3,145,728 bases, built from a fixed seed so every run sees the same
            // sequence.
            std::string chromosome(std::size_t{3} << 20, 'A');
            for (char& c : chromosome) c = "ACGT"[random() & 3];
            // Linear this time, and stopped at once.
            DigestDialog dialog(chromosome, false, nullptr, background);
            dialog.StopButton->click();
            QTRY_VERIFY(!dialog.Counting());
            QTRY_COMPARE(dialog.Status->text(),
                         QStringLiteral("Counting stopped: the cuts in the sequence are not shown."));
            QVERIFY(!dialog.SingleCutters->isEnabled());
            // Only one tab: the name and one field, with no count field added.
            QCOMPARE(dialog.EnzymeList->item(0)->text().count(u'\t'), 1);  // no count shown
        }
    }

    // A count that throws is a failure, whether counted at once or on the
    // worker: said so, never "stopped", and no counts shown.
    void aFailedCountIsShownAsAFailure_data() {
        QTest::addColumn<bool>("inlineRun");
        QTest::newRow("at once") << true;
        QTest::newRow("on the worker") << false;
    }
    void aFailedCountIsShownAsAFailure() {
        QFETCH(bool, inlineRun);
        const JobPlace place = inlineRun ? JobPlace::Inline : JobPlace::Background;
        const std::string sequence = "GAATTCGGATCC";
        // The count throws from inside, at whichever place the job runs it.
        const CutCounting failing{place, [](auto&&...) -> std::optional<std::vector<std::size_t>> {
                                       throw std::runtime_error("the table is gone");
                                   }};
        DigestDialog dialog(sequence, false, nullptr, failing);
        QTRY_VERIFY(!dialog.Counting());
        // The exception's message is quoted in the status line.
        QCOMPARE(dialog.Status->text(),
                 QStringLiteral("Counting failed (the table is gone): the cuts in the sequence are not shown."));
        QVERIFY(!dialog.SingleCutters->isEnabled());
        // Both the progress bar and the Stop button are hidden once the count has failed.
        QVERIFY(dialog.Progress->isHidden());
        QVERIFY(dialog.StopButton->isHidden());
        QCOMPARE(dialog.EnzymeList->item(0)->text().count(u'\t'), 1);
    }

    // A dialog closed while its worker counts waits for it; nothing reaches it later.
    void closingTheDialogMidCount() {
        // Shared so the test can still read them after the dialog and its counting function are
        // gone.
        auto returned = std::make_shared<std::atomic<bool>>(false);
        auto calls = std::make_shared<std::atomic<int>>(0);
        const CutCounting slow{JobPlace::Background,
                               [returned, calls](std::string_view, std::span<const basepad::CutEnzyme> enzymes, bool,
                                                 std::size_t, const std::atomic<bool>& stop,
                                                 const std::function<void(std::size_t, std::size_t)>& progress)
                                   -> std::optional<std::vector<std::size_t>> {
                                   // Runs until the stop flag is set, reporting done of done + 1,
                                   // so progress never reaches its total.
                                   for (std::size_t done = 1; !stop; ++done) {
                                       progress(done, done + 1);
                                       ++*calls;
                                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                   }
                                   *returned = true;
                                   // On a stop it still returns a count of 1 for every enzyme,
                                   // which the deleted dialog must never receive.
                                   return std::vector<std::size_t>(enzymes.size(), 1);
                               }};
        const std::string sequence = "GAATTCGGATCC";
        // QPointer turns null when the dialog is deleted.
        QPointer<DigestDialog> dialog = new DigestDialog(sequence, false, nullptr, slow);
        QVERIFY(dialog->Counting());
        QTRY_VERIFY(*calls > 0);
        // Waits until a progress report has reached the bar, so the worker is mid-count at the
        // delete.
        QTRY_VERIFY(dialog->Progress->value() > 0);
        delete dialog;
        // Read right after the delete: the destructor stopped the worker and waited for it to
        // return.
        QVERIFY(returned->load());
        QTest::qWait(20);
        // Lets any delivery queued before the delete run; it must find no dialog to reach.
        QCoreApplication::processEvents();
    }

    void mapWindowFollowsTheTopologyAndDigests() {
        ScriptedPrompts prompts;
        StubHost host;
        DnaWindow* dna = OpenDNA(host, "pBR322.gb");
        dna->RestrictionMapItem->trigger();
        dna->Editor->setSelection(0, 100);
        dna->RestrictionMapItem->trigger();
        // The whole plasmid gives a circular map, and a selection of offsets 0 to 100 a linear
        // one.
        QCOMPARE(host.restrictionMapsCircular, (std::vector<bool>{true, false}));

        auto* map = new RestrictionMapWindow;
        host.AddChildWindow(map);
        // The first recorded map sequence, the whole plasmid, shown as circular.
        map->SetSequence(host.restrictionMaps.front(), true);
        // Index of the row with that name, or the row count if none has it.
        const auto row = [&](const char* name) {
            const auto& rows = map->Rows();
            return static_cast<int>(std::find_if(rows.begin(), rows.end(),
                                                 [&](const basepad::EnzymeRow& r) { return r.Name == name; }) -
                                    rows.begin());
        };
        QCOMPARE(QString::fromStdString(map->Rows()[static_cast<std::size_t>(row("EcoR I"))].Positions),
                 QStringLiteral("4359,"));
        map->DigestSelectedItem->trigger();  // nothing selected: nothing happens
        QVERIFY(!LastDigestForm(host));
        for (const char* name : {"EcoR I", "Pst I"})
            map->EnzymeView->selectionModel()->select(map->ListModel->index(row(name), 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        map->DigestSelectedItem->trigger();
        QVERIFY(LastDigestForm(host));
        // The same two enzymes give the same fragments as the Digest command.
        QCOMPARE(Lengths(LastDigestForm(host)), (QStringList{"3613", "748"}));

        map->DigestSingleCuttersItem->trigger();
        DigestWindow* singles = LastDigestForm(host);
        const auto counts = basepad::CutCounts(map->Sequence(), basepad::EnzymeTable(), true);
        // The title counts the single cutters of the map's own sequence.
        QCOMPARE(singles->windowTitle(),
                 QStringLiteral("Fragments: %1 enzymes").arg(std::count(counts.begin(), counts.end(), 1u)));
        QVERIFY(singles->Summary->text().contains(QStringLiteral("EcoR I + ")));
        QVERIFY(!singles->Summary->text().contains(QStringLiteral("Fok I")));  // cuts 12 times on both strands
        // One lane, since all single cutters go into one digest.
        QCOMPARE(singles->Gel->Lanes().size(), 1u);
        QVERIFY(std::count(counts.begin(), counts.end(), 1u) > 4);

        auto* empty = new RestrictionMapWindow;
        host.AddChildWindow(empty);
        // Fifty A's, which no enzyme in the table cuts once.
        empty->SetSequence(std::string(50, 'A'));
        empty->DigestSingleCuttersItem->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.front().text, QStringLiteral("No enzyme of the list cuts this sequence once."));
    }

    void uncutCircleAndSortableTable() {
        StubHost host;
        std::string sequence(300, 'A');
        DigestWindow* none = ShowDigest(sequence, true, Enzymes({"EcoR I"}));
        QCOMPARE(Lengths(none), QStringList{"300"});
        QVERIFY(none->Summary->text().contains(QStringLiteral("uncut circle")));
        QVERIFY(!none->LaneBox->isVisible());

        sequence.replace(10, 6, "GAATTC");
        sequence.replace(100, 6, "GAATTC");
        DigestWindow* form = ShowDigest(sequence, false, Enzymes({"EcoR I"}));
        // Unsorted, the fragments come longest first.
        QCOMPARE(Lengths(form), (QStringList{"199", "90", "11"}));
        form->FragmentList->sortByColumn(FragmentModel::From, Qt::AscendingOrder);
        QCOMPARE(Lengths(form), (QStringList{"11", "90", "199"}));
        // The first fragment starts at the sequence's own end, not at a cut, so its left end reads
        // "-".
        QCOMPARE(form->Fragments->index(0, FragmentModel::LeftEnd).data().toString(), QStringLiteral("-"));
    }

    void copySaveExportAndPrint() {
        ScriptedPrompts prompts;
        StubHost host;
        std::string sequence(2000, 'A');
        sequence.replace(500, 6, "GAATTC");
        sequence.replace(1500, 6, "CTGCAG");
        DigestWindow* form = ShowDigest(sequence, true, Enzymes({"EcoR I", "Pst I"}));
        const QString table = QStringLiteral("From\tTo\tLength\tLeft End\tRight End\n"
                                             "1506\t501\t996\tPst I\tEcoR I\n"
                                             "502\t1505\t1004\tEcoR I\tPst I\n");
        // Descending From puts 1506 first, the order of the expected table.
        form->FragmentList->sortByColumn(FragmentModel::From, Qt::DescendingOrder);
        form->CopyItem->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), table);
        // With a row selected, Copy takes only that row under the header.
        form->FragmentList->selectRow(1);
        form->CopyItem->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("From\tTo\tLength\tLeft End\tRight End\n502\t1505\t1004\tEcoR I\tPst I\n"));

        QTemporaryDir dir;
        // The file prompts take these paths in order: Save As, PNG export, SVG export, then a
        // folder that does not exist.
        prompts.paths = {dir.filePath("fragments.txt"), dir.filePath("gel.png"), dir.filePath("gel.svg"),
                         dir.filePath("no/such/folder/gel.png")};
        form->SaveAsItem->trigger();
        QCOMPARE(QString::fromUtf8(ReadBytes(dir.filePath("fragments.txt"))), table);
        form->ExportGelItem->trigger();
        const QImage png(dir.filePath("gel.png"));
        QVERIFY(!png.isNull());
        // The exported image is at least 360 by 640.
        QVERIFY(png.width() >= 360 && png.height() >= 640);
        form->ExportGelItem->trigger();
        const QByteArray svg = ReadBytes(dir.filePath("gel.svg"));
        QVERIFY(svg.contains("<svg"));
        QVERIFY(svg.contains("1 kb ladder") || svg.contains("100 bp ladder"));
        QVERIFY(prompts.messages.isEmpty());
        // The fourth export fails and says so in exactly one message.
        form->ExportGelItem->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY2(prompts.messages.front().text.startsWith(QStringLiteral("Cannot write the file: ")),
                 qPrintable(prompts.messages.front().text));

        // Print goes through the print dialog onto the frame's printer.
        QPrinter& printer = host.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("gel.pdf"));
        form->PrintGelItem->trigger();  // no answer: cancelled, nothing printed
        QVERIFY(!QFile::exists(dir.filePath("gel.pdf")));
        // Accepting the print dialog prints the gel into the PDF file.
        prompts.onDialog = [](QDialog*) { return int(QDialog::Accepted); };
        form->PrintGelItem->trigger();
        QVERIFY(ReadBytes(dir.filePath("gel.pdf")).startsWith("%PDF"));
    }

    void gelPlacesBandsBySizeAndDrawsManyFragmentsAsRows() {
        StubHost host;
        // Random DNA with tens of thousands of Mbo I and Hae III cuts.
        std::mt19937 rng(7);
        std::string sequence(2'000'000, 'A');
        for (char& c : sequence) c = "ACGT"[rng() % 4];
        DigestWindow* form = ShowDigest(sequence, true, Enzymes({"Mbo I", "Hae III"}));
        // More than ten thousand fragments, all drawn as rows.
        QVERIFY(form->Fragments->rowCount() > 10000);
        const QRectF area(0, 0, 400, 640);
        double last = -1;
        // The band's height grows as size falls: smaller fragments run further down the gel.
        for (double bp : {10000.0, 3000.0, 1000.0, 500.0, 250.0}) {
            const double y = form->Gel->BandY(bp, area);
            QVERIFY(y > last);
            last = y;
        }
        QImage image(400, 640, QImage::Format_RGB32);
        QPainter painter(&image);
        form->Gel->Render(painter, area);
        painter.end();
        // Small fragments in quantity make a bright smear low in the lane.
        const QRgb low = image.pixel(54 + 64 * 3 + 32, static_cast<int>(form->Gel->BandY(200, area)));
        // The pixel's red part must pass 60.
        QVERIFY(qRed(low) > 60);
    }
};

QTEST_MAIN(DigestWindowTest)
#include "DigestWindowTest.moc"
