// The graphic map window over a DNA window: opened through the menu, following
// the document's topology, selection and edits, selecting what is clicked,
// zooming a linear map, and its exports read back.
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWheelEvent>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <thread>

#include "ScriptedPrompts.h"
#include "StubHost.h"
#include "documents/ui/DnaWindow.h"
#include "graphicmap/MapSites.h"
#include "graphicmap/ui/GraphicMapWindow.h"
#include "pcr/ui/PrimerListWindow.h"
#include "restriction/ui/EnzymeChooser.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

using namespace basepad::graphicmap;

namespace {

GraphicMapWindow* LastMap(StubHost& host) {
    for (auto it = host.windows.rbegin(); it != host.windows.rend(); ++it)
        if (auto* map = qobject_cast<GraphicMapWindow*>(it->data())) return map;
    return nullptr;
}

QString Compact(const std::string& name) { return QString::fromStdString(name).remove(QLatin1Char(' ')); }

// The centre of the first drawn label of a site of the named enzyme.
std::optional<QPointF> SiteLabel(GraphicMapWindow& map, const QString& enzyme) {
    for (const Primitive& p : map.Scene().items)
        if (p.kind == PrimitiveKind::Text && p.hit == HitKind::Site &&
            Compact(map.Input().sites[p.item].name) == enzyme)
            return QPointF(p.rect.x + p.rect.w / 2, p.rect.y + p.rect.h / 2);
    return std::nullopt;
}

QString PdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!process.waitForFinished(20000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class GraphicMapWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }
    // Every test starts with short sequences searched at once.

    void followsTheDnaWindow() {
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        QVERIFY(form->ViewMenu->actions().contains(form->GraphicMapItem));
        form->GraphicMapItem->trigger();
        QPointer<GraphicMapWindow> map = LastMap(host);
        QVERIFY(map);
        map->resize(800, 760);
        QCOMPARE(map->Input().length, 4361);
        QCOMPARE(map->Input().name, std::string("pBR322"));

        // The file says circular; the map follows the window's topology both ways.
        QVERIFY(map->IsCircularView());
        form->CircularItem->setChecked(false);
        QVERIFY(!map->IsCircularView());
        QVERIFY(!map->Input().circular);
        form->CircularItem->setChecked(true);
        QVERIFY(map->IsCircularView());

        // Single cutters with sites of six bases or more by default, spelt as the enzyme data spells them.
        QStringList names;
        for (const MapSite& site : map->Input().sites) names << Compact(site.name);
        for (const char* enzyme : {"EcoRI", "HindIII", "BamHI"})
            QVERIFY2(names.count(QLatin1String(enzyme)) == 1, enzyme);
        // Each marked at the first base after its cut, as basepad-cli render marks it.
        for (const auto& [enzyme, position] : {std::pair{"EcoRI", 4360}, std::pair{"HindIII", 30}, std::pair{"BamHI", 376}})
            QCOMPARE(map->Input().sites[static_cast<std::size_t>(names.indexOf(QLatin1String(enzyme)))].position,
                     position);

        // A click on a site's label selects it in the editor; its position is the base after the cut.
        // EcoRI cuts G^AATTC at the start of pBR322's numbering, BamHI G^GATCC, SalI G^TCGAC ...
        // (those of a crowd that find no place for a label are listed instead: at least two are labelled).
        int clicked = 0;
        for (const auto& site : {std::pair{"EcoRI", "A"}, std::pair{"BamHI", "G"}, std::pair{"HindIII", "A"},
                                 std::pair{"PstI", "G"}, std::pair{"SalI", "T"}}) {
            const char* enzyme = site.first;
            const char* firstBase = site.second;
            const std::optional<QPointF> at = SiteLabel(*map, QLatin1String(enzyme));
            if (!at) {
                const QString listed = map->LeftOutText();
                QVERIFY2(listed.contains(QLatin1String(enzyme)), enzyme);
                continue;
            }
            ++clicked;
            QTest::mouseClick(map->Canvas(), Qt::LeftButton, {}, at->toPoint());
            const auto it = std::find_if(map->Input().sites.begin(), map->Input().sites.end(),
                                         [&](const MapSite& s) { return Compact(s.name) == QLatin1String(enzyme); });
            QCOMPARE(form->Editor->selectionStart(), it->position - 1);
            QCOMPARE(form->Editor->selectionLength(), 1);
            QCOMPARE(QString::fromStdString(form->Editor->selectedText()).toUpper(), QLatin1String(firstBase));
            QVERIFY(map->ToolTipAt(*at).remove(QLatin1Char(' ')).contains(QLatin1String(enzyme)));
        }
        QVERIFY(clicked >= 2);

        // The features come from the document; a click on tet's label selects the gene.
        QVERIFY(map->Input().features && map->Input().features->Count() > 20);
        std::optional<QPointF> tet;
        for (const Primitive& p : map->Scene().items)
            if (p.kind == PrimitiveKind::Text && p.hit == HitKind::Feature &&
                map->Input().features->At(p.item).name == "tet" && !tet)
                tet = QPointF(p.rect.x + p.rect.w / 2, p.rect.y + p.rect.h / 2);
        QVERIFY(tet);
        QTest::mouseClick(map->Canvas(), Qt::LeftButton, {}, tet->toPoint());
        QCOMPARE(form->Editor->selectionStart(), 85);
        QCOMPARE(form->Editor->selectionLength(), 1276 - 85);
        QVERIFY(map->ToolTipAt(*tet).startsWith(QLatin1String("tet (")));

        // The editor's selection shows on the map.
        form->Editor->setSelection(99, 250);
        QVERIFY(map->Input().selection);
        QCOMPARE(map->Input().selection->from, 100);
        QCOMPARE(map->Input().selection->to, 250);
        // A picture for a file leaves it out unless asked, and the window keeps it.
        auto shaded = [](const MapScene& scene) {
            return std::any_of(scene.items.begin(), scene.items.end(),
                               [](const Primitive& p) { return p.fill == basepad::Rgb{80, 150, 240, 60}; });
        };
        QVERIFY(shaded(map->Scene()));
        QVERIFY(!shaded(map->ExportScene()));
        QVERIFY(shaded(map->ExportScene(true)));
        QVERIFY(map->Input().selection);

        // An edit redraws after the pause, once for a run of typing.
        const int before = map->Rebuilds();
        for (char c : std::string("GATC")) form->Editor->replaceRange(10, 0, std::string(1, c));
        QCOMPARE(map->Rebuilds(), before);
        QVERIFY(map->RedrawPending());
        QTRY_COMPARE_WITH_TIMEOUT(map->Rebuilds(), before + 1, 3000);
        QCOMPARE(map->Input().length, 4365);

        // The map goes with its DNA window.
        delete form;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!map);
    }

    void enzymesChosenForTheWindow() {
        StubHost host;
        ScriptedPrompts prompts;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        form->GraphicMapItem->trigger();
        GraphicMapWindow* map = LastMap(host);
        QVERIFY(map->SitesMenu->actions().contains(map->ChooseEnzymesItem));

        // Any set: every site of the ticked enzymes.
        prompts.onDialog = [](QDialog* dialog) {
            auto* chooser = qobject_cast<EnzymeChooser*>(dialog);
            if (!chooser) return int(QDialog::Rejected);
            chooser->ShowSet(QStringLiteral("All"));
            chooser->Choose({"BsaI", "BsmBI"});
            return int(QDialog::Accepted);
        };
        map->ChooseEnzymesItem->trigger();
        QCOMPARE(map->SiteChoice(), MapSiteChoice::Chosen);
        QVERIFY(map->ChooseEnzymesItem->isChecked());
        auto names = [&] {
            QStringList out;
            for (const MapSite& site : map->Input().sites) out << QString::fromStdString(site.name);
            return out;
        };
        // One site a cut position, in order along the sequence.
        QCOMPARE(names(), (QStringList{QStringLiteral("BsmBI"), QStringLiteral("BsaI")}));
        // Where they cut, as sites --cuts lists them.
        QCOMPARE(map->Input().sites[0].position, 2117);
        QCOMPARE(map->Input().sites[1].position, 3428);
        QVERIFY(SiteLabel(*map, QStringLiteral("BsaI")));

        // The choice stays through edits.
        form->Editor->replaceRange(100, 0, "GGTCTCA");
        map->Rebuild();
        QCOMPARE(names().count(QStringLiteral("BsaI")), 2);

        // Cancelled, the choice in force stays and stays ticked.
        map->SetSiteChoice(MapSiteChoice::ClassicSingle);
        prompts.onDialog = [](QDialog*) { return int(QDialog::Rejected); };
        map->ChooseEnzymesItem->trigger();
        QCOMPARE(map->SiteChoice(), MapSiteChoice::ClassicSingle);
        QVERIFY(!map->ChooseEnzymesItem->isChecked());
        QVERIFY(names().contains(QStringLiteral("EcoRI")));
    }

    void searchRunsOffTheUiThread() {
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        form->GraphicMapItem->trigger();
        GraphicMapWindow* map = LastMap(host);
        map->Job().SetPlace(JobPlace::Background);
        map->resize(800, 760);
        map->SetShowOrfs(true);

        // The backbone and features at once; sites and ORFs when the worker is done.
        QVERIFY(map->SitesPending());
        QVERIFY(map->Input().sites.empty());
        QVERIFY(std::any_of(map->Scene().items.begin(), map->Scene().items.end(),
                            [](const Primitive& p) { return p.hit == HitKind::Feature; }));
        QTRY_VERIFY_WITH_TIMEOUT(!map->SitesPending(), 10000);
        auto ecoRI = [&]() -> std::int64_t {
            for (const MapSite& site : map->Input().sites)
                if (site.name == "EcoRI") return site.position;
            return 0;
        };
        QCOMPARE(ecoRI(), 4360);
        QVERIFY(!map->Input().orfs.empty());
        QVERIFY(SiteLabel(*map, QStringLiteral("EcoRI")));

        // A search made before an edit is dropped; the edited text is searched.
        const int stale = map->StaleSearches();
        map->Rebuild();
        form->Editor->replaceRange(100, 0, "AAAA");  // EcoR I runs over the origin: edit after it
        map->Rebuild();
        QTRY_VERIFY_WITH_TIMEOUT(!map->SitesPending(), 10000);
        QCOMPARE(map->StaleSearches(), stale + 1);
        QCOMPARE(ecoRI(), 4364);

        // An export waits for the sites.
        map->Rebuild();
        QVERIFY(map->SitesPending());
        QTemporaryDir dir;
        const QString svg = dir.filePath(QStringLiteral("map.svg"));
        QVERIFY(map->ExportTo(svg));
        QVERIFY(ReadBytes(svg).contains("EcoRI (4364)"));

        // A map closed while its search runs takes nothing with it.
        map->Rebuild();
        delete map;
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    void editsDuringTheCopyForTheWorker() {
        // Long enough to be copied for the worker over several turns of the event loop.
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        form->Editor->document()->ResetText(std::string(std::size_t{9} << 20, 'A'));
        QPointer<GraphicMapWindow> map = new GraphicMapWindow(form);
        QVERIFY(map->SitesPending());
        // Typed before the copy is done: that copy is dropped, the edited text searched.
        form->Editor->replaceRange(1000, 0, "GAATTC");
        QTRY_VERIFY_WITH_TIMEOUT(!map->SitesPending() && !map->RedrawPending(), 20000);
        QVERIFY(map->StaleSearches() >= 1);
        QCOMPARE(map->Input().sites.size(), std::size_t{1});
        QCOMPARE(map->Input().sites[0].position, 1002);
        delete map;
    }

    // Stop ends the search; the map goes on without sites.
    void stopEndsTheSearch() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        form->GraphicMapItem->trigger();
        GraphicMapWindow* map = LastMap(host);
        QVERIFY(!map->Input().sites.empty());  // short: searched at once
        QVERIFY(!map->StopSearchItem->isEnabled());
        map->Job().SetPlace(JobPlace::Background);
        auto searches = std::make_shared<std::atomic<int>>(0);
        auto release = std::make_shared<std::atomic<bool>>(false);
        map->SetSiteSearch([searches, release](std::string_view sequence, std::span<const basepad::CutEnzyme> enzymes,
                                               bool circular, bool singles, int threads,
                                               const basepad::StopQuery& stopped) {
            ++*searches;
            while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return basepad::graphicmap::CutSites(sequence, enzymes, circular, singles, threads, stopped);
        });
        map->SetSiteChoice(MapSiteChoice::ClassicAll);
        QVERIFY(map->SitesPending());
        QVERIFY(map->StopSearchItem->isEnabled());
        QTRY_COMPARE(searches->load(), 1);
        map->StopSearchItem->trigger();
        *release = true;
        QTRY_VERIFY(!map->SitesPending());
        QCOMPARE(searches->load(), 1);  // not searched again after the stop
        QVERIFY(map->Input().sites.empty());
        QVERIFY(!map->StopSearchItem->isEnabled());
        QVERIFY(prompts.messages.isEmpty());
    }

    // A search that throws says so the way the map shows its other failures.
    void aFailedSearchIsShown_data() {
        QTest::addColumn<bool>("outOfMemory");
        QTest::addColumn<QString>("message");
        QTest::newRow("out of memory") << true << "Not enough memory to search the sites and ORFs of the map.";
        QTest::newRow("any other failure")
            << false << "The sites and ORFs of the map could not be searched: no room for the sites";
    }
    void aFailedSearchIsShown() {
        QFETCH(bool, outOfMemory);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        form->GraphicMapItem->trigger();
        GraphicMapWindow* map = LastMap(host);
        map->Job().SetPlace(JobPlace::Background);
        map->SetSiteSearch([outOfMemory](std::string_view, std::span<const basepad::CutEnzyme>, bool, bool, int,
                                         const basepad::StopQuery&) -> std::vector<basepad::graphicmap::MapSite> {
            if (outOfMemory) throw std::bad_alloc();
            throw std::runtime_error("no room for the sites");
        });
        map->SetSiteChoice(MapSiteChoice::ClassicAll);
        QTRY_VERIFY(!map->SitesPending());
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, message);
        QVERIFY(map->Input().sites.empty());
        QVERIFY(!map->StopSearchItem->isEnabled());
    }

    // A map closed mid-search waits for its worker; nothing reaches it later.
    void closingTheMapMidSearch() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        form->GraphicMapItem->trigger();
        QPointer<GraphicMapWindow> map = LastMap(host);
        map->Job().SetPlace(JobPlace::Background);
        auto started = std::make_shared<std::atomic<int>>(0);
        auto ended = std::make_shared<std::atomic<int>>(0);
        map->SetSiteSearch([started, ended](std::string_view sequence, std::span<const basepad::CutEnzyme> enzymes,
                                            bool circular, bool singles, int threads,
                                            const basepad::StopQuery& stopped) {
            ++*started;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            auto sites = basepad::graphicmap::CutSites(sequence, enzymes, circular, singles, threads, stopped);
            ++*ended;
            return sites;
        });
        map->SetSiteChoice(MapSiteChoice::ClassicAll);
        QTRY_COMPARE(started->load(), 1);
        const QPointer<BackgroundJob> job = &map->Job();
        delete map;
        QVERIFY(!job);
        QCOMPARE(ended->load(), started->load());  // joined
        QTest::qWait(50);
        QCOMPARE(started->load(), 1);  // stopped after the run under way
        QVERIFY(prompts.messages.isEmpty());
    }

    void primersOfOpenLists() {
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        form->GraphicMapItem->trigger();
        GraphicMapWindow* map = LastMap(host);
        map->resize(800, 760);
        QVERIFY(!map->PrimersItem->isChecked());

        auto* list = new PrimerListWindow(form->Primers);
        basepad::PrimerCandidate forward;
        forward.from = 101;
        forward.length = 20;
        forward.sequence = std::string(20, 'A');
        basepad::PrimerCandidate reverse;
        reverse.from = 900;  // its 5' end; it reads down to 881
        reverse.length = 20;
        reverse.sequence = std::string(20, 'T');
        list->AddForwardCandidate(forward);
        list->AddReverseCandidate(reverse);
        list->ForwardRows->Commit();
        list->ReverseRows->Commit();
        form->Primers->ListsChanged();

        // Off by default; the View toggle draws them.
        QVERIFY(map->Input().primers.empty());
        map->PrimersItem->trigger();
        QCOMPARE(map->Input().primers.size(), std::size_t{2});
        const MapPrimer& r = map->Input().primers[1];
        QCOMPARE(r.from, 881);
        QCOMPARE(r.to, 900);
        QCOMPARE(r.strand, -1);

        // A click on a primer's label selects its bases.
        std::optional<QPointF> label;
        for (const Primitive& p : map->Scene().items)
            if (p.kind == PrimitiveKind::Text && p.hit == HitKind::Primer && p.item == 0) label = QPointF(p.rect.x + p.rect.w / 2, p.rect.y + p.rect.h / 2);
        QVERIFY(label);
        QTest::mouseClick(map->Canvas(), Qt::LeftButton, {}, label->toPoint());
        QCOMPARE(form->Editor->selectionStart(), 100);
        QCOMPARE(form->Editor->selectionLength(), 20);

        // The list closes: its primers go after the pause.
        delete list;
        QTRY_VERIFY_WITH_TIMEOUT(map->Input().primers.empty(), 3000);
    }

    void linearZoomAndPan() {
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        form->GraphicMapItem->trigger();
        GraphicMapWindow* map = LastMap(host);
        map->resize(900, 500);
        map->LinearItem->trigger();
        QVERIFY(!map->IsCircularView());

        // The wheel zooms about the pointer down to single bases, with their letters.
        const QPointF at(300, 200);
        (void)map->Scene();
        const double base = map->View().BaseAt(at.x());
        for (int i = 0; i < 40; ++i) {
            QWheelEvent wheel(at, map->Canvas()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(map->Canvas(), &wheel);
        }
        QVERIFY(map->View().PixelsPerBase() >= 10);
        QVERIFY(std::abs(map->View().BaseAt(at.x()) - base) < 1);
        const std::string& text = form->Editor->text();
        int letters = 0;
        for (const Primitive& p : map->Scene().items) {
            if (p.kind != PrimitiveKind::Text || p.text.size() != 1) continue;
            const double first = map->View().BaseAt(p.rect.x + p.rect.w / 2);
            QCOMPARE(p.text[0], text[static_cast<std::size_t>(first)]);
            ++letters;
        }
        QVERIFY(letters > 20);

        // A drag to the right shows earlier bases.
        const double first = map->View().First();
        QTest::mousePress(map->Canvas(), Qt::LeftButton, {}, QPoint(400, 300));
        QMouseEvent move(QEvent::MouseMove, QPointF(500, 300), map->Canvas()->mapToGlobal(QPointF(500, 300)),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(map->Canvas(), &move);
        QTest::mouseRelease(map->Canvas(), Qt::LeftButton, {}, QPoint(500, 300));
        QVERIFY(std::abs(map->View().First() - (first - 100 / map->View().PixelsPerBase())) < 0.01);
    }

    void exportsReadBack() {
        StubHost host;
        ScriptedPrompts prompts;
        QTemporaryDir dir;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        form->GraphicMapItem->trigger();
        GraphicMapWindow* map = LastMap(host);
        map->resize(700, 640);
        const QSize canvas = map->Canvas()->size();

        const QString svg = dir.filePath(QStringLiteral("map.svg"));
        const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
        const QString png = dir.filePath(QStringLiteral("map.png"));
        prompts.paths = {svg, pdf, png};
        map->ExportSvgItem->trigger();
        map->ExportPdfItem->trigger();
        prompts.onDialog = [](QDialog* dialog) {
            auto* scale = dialog->findChild<QComboBox*>(QStringLiteral("Scale"));
            scale->setCurrentIndex(scale->findData(3));
            return int(QDialog::Accepted);
        };
        map->ExportPngItem->trigger();
        QVERIFY(prompts.messages.isEmpty());
        // Each dialog starts in the sequence's folder with the sequence's name.
        QCOMPARE(prompts.offeredPaths.value(0), Fixture("pBR322.svg"));
        QCOMPARE(prompts.offeredPaths.value(2), Fixture("pBR322.png"));

        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString svgText = QString::fromUtf8(file.readAll());
        QVERIFY(svgText.startsWith(QLatin1String("<?xml")) || svgText.startsWith(QLatin1String("<svg")));
        const QString pdfText = PdfText(pdf);
        for (const QString& text : {svgText, pdfText}) {
            QVERIFY(text.contains(QLatin1String("pBR322")));
            QVERIFY(text.contains(QLatin1String("4,361 bp")));
            QVERIFY(text.contains(QLatin1String("EcoRI")));
            // The map alone: no count of what was left out.
            QVERIFY(!text.contains(QLatin1String(" sites")) && !text.contains(QLatin1String(" features")));
        }
        // Cut to the map with even margins, not the window's shape.
        const MapScene exported = map->ExportScene();
        QVERIFY(exported.width <= canvas.width() + 48 && exported.height <= canvas.height() + 48);
        const QImage image(png);
        QCOMPARE(image.size(), QSize(static_cast<int>(exported.width), static_cast<int>(exported.height)) * 3);

        // Print goes to the host's printer.
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        host.Printer().setOutputFormat(QPrinter::PdfFormat);
        host.Printer().setOutputFileName(printed);
        map->PrintItem->trigger();
        QVERIFY(PdfText(printed).contains(QLatin1String("pBR322")));
    }
};

QTEST_MAIN(GraphicMapWindowTest)
#include "GraphicMapWindowTest.moc"
