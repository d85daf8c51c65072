// What the program remembers between runs: File > Reopen, the folders of the
// file dialogs, the frame's geometry, splitters and primer parameters, and a
// settings file that cannot be read.
#include <QDataStream>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "GuiTestSupport.h"
#include "documents/ui/DnaWindow.h"
#include "pcr/ui/PrimerParametersDialog.h"
#include "pcr/ui/PrimerDesign.h"
#include "platform/Settings.h"
#include "WindowLeaks.h"

namespace {

// One run of the program over a settings file: a new Settings over the same
// file is the next run.
struct Run {
    explicit Run(const QString& settingsFile) : settings(settingsFile) { InstallSettings(&settings); }
    ~Run() {
        program.reset();
        InstallSettings(nullptr);
    }
    Program& Start() {
        program = std::make_unique<Program>();
        return *program;
    }

    Settings settings;
    std::unique_ptr<Program> program;
};

// The Reopen menu as the user sees it: captions without the number, and
// which entries may be chosen.
struct ReopenEntry {
    QString path;
    bool enabled;
    bool operator==(const ReopenEntry&) const = default;
};

QList<ReopenEntry> ReopenEntries(QMenu* menu) {
    emit menu->aboutToShow();
    QList<ReopenEntry> entries;
    for (QAction* action : menu->actions())
        if (action->data().isValid()) entries.append({action->data().toString(), action->isEnabled()});
    return entries;
}

QAction* ReopenAction(QMenu* menu, const QString& path) {
    emit menu->aboutToShow();
    for (QAction* action : menu->actions())
        if (action->data().toString() == path) return action;
    return nullptr;
}

QString CopyFixture(const QTemporaryDir& dir, const char* name) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile::copy(Fixture(name), path);
    return path;
}

// A geometry as QWidget::saveGeometry writes it, saved on a screen
// `screenWidth` pixels wide.
QByteArray SavedGeometry(const QRect& normal, bool maximized, int screenWidth) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << normal << normal << qint32(0) << quint8(maximized)
           << quint8(0) << qint32(screenWidth) << normal;
    return bytes;
}

int SettingsMessages(const ScriptedPrompts& prompts) {
    int count = 0;
    for (const ShownMessage& message : prompts.messages)
        if (message.caption == QLatin1String("Settings")) ++count;
    return count;
}

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }
    // Opened and saved files are listed newest first, without duplicates, at
    // most eight, in the frame's and the sequence windows' File menus, and
    // are still there in the next run.
    void reopenListsFilesAcrossRuns() {
        QTemporaryDir dir;
        const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        const QString gb = CopyFixture(dir, "pBR322.gb");
        const QString fasta = CopyFixture(dir, "NC_001416_lambda.fna");
        const QString saved = dir.filePath(QStringLiteral("saved.dna"));
        {
            Run run(settingsFile);
            Program& program = run.Start();
            program.frame.OpenFiles({gb, fasta});
            // Save As puts the new file on top; opening an old one again moves it up.
            program.prompts.paths = {saved};
            auto* form = qobject_cast<SequenceWindow*>(program.frame.MdiArea->activeSubWindow()->widget());
            QVERIFY(form->FileSaveAs());
            program.frame.OpenFiles({gb});
            const QList<ReopenEntry> expected{{gb, true}, {saved, true}, {fasta, true}};
            QCOMPARE(ReopenEntries(program.frame.ReopenSubmenu), expected);
            QCOMPARE(ReopenEntries(form->FileReopenMenu), expected);
        }
        {
            Run run(settingsFile);
            Program& program = run.Start();
            QCOMPARE(ReopenEntries(program.frame.ReopenSubmenu),
                     (QList<ReopenEntry>{{gb, true}, {saved, true}, {fasta, true}}));
            // Choosing an entry opens the file, here in the empty first window.
            auto* first = qobject_cast<SequenceWindow*>(program.frame.MdiArea->activeSubWindow()->widget());
            ReopenAction(first->FileReopenMenu, fasta)->trigger();
            auto* opened = qobject_cast<SequenceWindow*>(program.frame.MdiArea->activeSubWindow()->widget());
            QCOMPARE(opened->FileName, fasta);
            // A file that has gone since shows greyed.
            QVERIFY(QFile::remove(saved));
            QCOMPARE(ReopenEntries(program.frame.ReopenSubmenu),
                     (QList<ReopenEntry>{{fasta, true}, {gb, true}, {saved, false}}));
            // Eight at most, the oldest dropping out.
            QStringList more;
            for (int i = 0; i < Settings::kRecentFiles; ++i) {
                more.prepend(dir.filePath(QStringLiteral("f%1.dna").arg(i)));
                run.settings.AddRecentFile(more.front());
            }
            QCOMPARE(run.settings.RecentFiles(), more);
            // Clear list empties it.
            program.frame.ReopenSubmenu->findChild<QAction*>(QStringLiteral("ClearRecentItem"))->trigger();
            QVERIFY(ReopenEntries(program.frame.ReopenSubmenu).isEmpty());
        }
    }

    // Each kind of file dialog starts where that kind was last left, in
    // this run and the next; a dialog that starts at the sequence's own file
    // keeps doing so.
    void fileDialogsStartInTheirLastFolder() {
        QTemporaryDir dir;
        const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("in")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pdf")));
        const QString in = dir.filePath(QStringLiteral("in"));
        const QString gb = in + QStringLiteral("/pBR322.gb");
        QFile::copy(Fixture("pBR322.gb"), gb);
        {
            Run run(settingsFile);
            Program& program = run.Start();
            program.prompts.paths = {gb};
            program.frame.OpenDnaFileClick();
            QCOMPARE(program.prompts.offeredFolders, QStringList{QString()});
            program.frame.OpenDnaFileClick();  // cancelled
            QCOMPARE(program.prompts.offeredFolders.value(1), in);
            // A PDF export has a folder of its own.
            program.prompts.paths = {dir.filePath(QStringLiteral("pdf/report.pdf"))};
            FileDialogSettings pdf{QStringLiteral("PDF Files|*.pdf"), QStringLiteral("pdf")};
            (void)AppPrompts().getSaveFileName(nullptr, pdf);
            QCOMPARE(program.prompts.offeredFolders.value(2), QString());
        }
        {
            Run run(settingsFile);
            Program& program = run.Start();
            program.frame.OpenDnaFileClick();
            QCOMPARE(program.prompts.offeredFolders, QStringList{in});
            FileDialogSettings pdf{QStringLiteral("PDF Files|*.pdf"), QStringLiteral("pdf")};
            (void)AppPrompts().getSaveFileName(nullptr, pdf);
            QCOMPARE(program.prompts.offeredFolders.value(1), dir.filePath(QStringLiteral("pdf")));
            // Save As of a named window offers the window's own file; the
            // remembered folder is only the fallback.
            auto* form = qobject_cast<SequenceWindow*>(program.frame.MdiArea->activeSubWindow()->widget());
            form->LoadSequenceFile(gb);
            (void)form->FileSaveAs();
            QCOMPARE(program.prompts.offeredPaths.value(2), in + QStringLiteral("/pBR322.gb"));
        }
    }

    // The frame comes back as it was left; one left beyond every screen
    // comes back onto the screen.
    void frameGeometryAcrossRuns() {
        QTemporaryDir dir;
        const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QSize left;
        {
            Run run(settingsFile);
            Program& program = run.Start();
            program.frame.setGeometry(QRect(screen.topLeft() + QPoint(30, 40), QSize(500, 400)));
            QCoreApplication::processEvents();
            left = program.frame.size();
            program.frame.close();
        }
        {
            Run run(settingsFile);
            MainFrame frame;
            QVERIFY(frame.RestoreFrameState());
            QCOMPARE(frame.size(), left);
            frame.move(screen.right() + 5000, screen.bottom() + 5000);
            frame.SaveFrameState();
        }
        {
            Run run(settingsFile);
            MainFrame frame;
            QVERIFY(frame.RestoreFrameState());
            QVERIFY(screen.intersects(frame.geometry()));
        }
    }

    // A frame left on a screen of quite another size (Qt itself turns such
    // a geometry down) is fitted to this screen without a word, maximised
    // if it was; bytes that are no geometry are damage.
    void aGeometryFromAnotherScreenIsFitted_data() {
        QTest::addColumn<QByteArray>("geometry");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("maximized");
        const int wide = 3 * QGuiApplication::primaryScreen()->geometry().width();
        QTest::newRow("larger screen") << SavedGeometry(QRect(200, 150, wide - 400, 2000), false, wide) << true << false;
        QTest::newRow("larger screen, maximised")
            << SavedGeometry(QRect(0, 0, wide, 2000), true, wide) << true << true;
        QTest::newRow("no geometry") << QByteArray("not a geometry") << false << false;
    }
    void aGeometryFromAnotherScreenIsFitted() {
        QFETCH(QByteArray, geometry);
        QFETCH(bool, restored);
        QFETCH(bool, maximized);
        QTemporaryDir dir;
        Run run(dir.filePath(QStringLiteral("settings.ini")));
        run.settings.SetValue(QStringLiteral("Frame/Geometry"), geometry);
        MainFrame frame;
        QCOMPARE(frame.RestoreFrameState(), restored);
        QCOMPARE(run.settings.Damaged(), !restored);
        if (!restored) return;
        QCOMPARE(bool(frame.windowState() & Qt::WindowMaximized), maximized);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(frame.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(frame.x())
                                                                   .arg(frame.y())
                                                                   .arg(frame.width())
                                                                   .arg(frame.height())));
    }

    // Sequence windows left maximised open maximised in the next run.
    void maximisedWindowsAcrossRuns() {
        QTemporaryDir dir;
        const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        {
            Run run(settingsFile);
            Program& program = run.Start();
            program.frame.NewDnaSequenceClick();
            program.frame.MdiArea->activeSubWindow()->showMaximized();
            program.frame.SaveFrameState();
        }
        for (const bool again : {true, false}) {
            Run run(settingsFile);
            Program& program = run.Start();
            QVERIFY(program.frame.RestoreFrameState());
            program.frame.NewDnaSequenceClick();
            QMdiSubWindow* window = program.frame.MdiArea->activeSubWindow();
            QTRY_COMPARE(window->isMaximized(), again);
            window->showNormal();
            program.frame.SaveFrameState();
        }
    }

    // A moved splitter keeps its sizes for the next one under the same key.
    void splitterSizesAcrossRuns() {
        QTemporaryDir dir;
        const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        const auto makeSplitter = [] {
            auto splitter = std::make_unique<QSplitter>(Qt::Vertical);
            splitter->addWidget(new QWidget);
            splitter->addWidget(new QWidget);
            splitter->resize(200, 300);
            RememberSplitter(splitter.get(), QStringLiteral("Splitters/Test"));
            return splitter;
        };
        QList<int> moved;
        {
            Run run(settingsFile);
            auto splitter = makeSplitter();
            splitter->show();
            splitter->setSizes({80, 200});
            moved = splitter->sizes();
            emit splitter->splitterMoved(moved.front(), 1);
        }
        // A pane shown after the splitter (the features under the editor)
        // gets the sizes once it is there.
        Run run(settingsFile);
        auto splitter = makeSplitter();
        splitter->widget(1)->hide();
        splitter->show();
        QCoreApplication::processEvents();
        splitter->widget(1)->show();
        QCoreApplication::processEvents();
        QCOMPARE(splitter->sizes(), moved);
    }

    // The primer parameters stored last are those of every new DNA window,
    // in the next run too; the region choice is not kept.
    void primerParametersAcrossRuns() {
        QTemporaryDir dir;
        const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        {
            Run run(settingsFile);
            Program& program = run.Start();
            auto* dna = program.frame.LastDNAForm.data();
            program.prompts.onDialog = [](QDialog*) { return int(QDialog::Rejected); };
            RunPrimerDialog(*dna->Primers, basepad::PresetKind::Lower);
            QCOMPARE(program.frame.LastDNAForm->Primers->PrimerParameters.TmTolerance, 10);
        }
        Run run(settingsFile);
        Program& program = run.Start();
        const basepad::PrimerParameters& params = program.frame.LastDNAForm->Primers->PrimerParameters;
        QCOMPARE(params.TmTolerance, 10);
        QCOMPARE(params.EndUniqueness, 4);
        QCOMPARE(params.HighEndStability, false);
        QCOMPARE(params.TargetTm, basepad::PrimerParameters{}.TargetTm);
    }

    // A settings file that is not one, or one edited by hand into values of
    // the wrong kind, starts the program with the defaults and one message.
    void damagedSettingsGiveDefaultsAndOneMessage_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray("\x01\x02\xff\xfe garbage\n[[[\n=\n");
        QTest::newRow("not ini") << QByteArray("key without a value\n");
        QTest::newRow("wrong kinds") << QByteArray(
            "[Frame]\nGeometry=not a geometry\n[PCR]\nTargetTm=hot\nHighEndStability=7\n"
            "[Recent]\nFiles=@ByteArray(xyz)\n[Folders]\nOpen=@ByteArray(/tmp)\n");
        // Well formed but far too large: parsing it held the start up.
        QByteArray large("[PCR]\nTargetTm=70\n");
        while (large.size() <= (1 << 20)) large += "; padding padding padding padding padding\n";
        QTest::newRow("too large") << large;
    }
    void damagedSettingsGiveDefaultsAndOneMessage() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        QVERIFY(WriteBytes(settingsFile, content));
        Run run(settingsFile);
        Program& program = run.Start();
        QVERIFY(!program.frame.RestoreFrameState());
        QVERIFY(ReopenEntries(program.frame.ReopenSubmenu).isEmpty());
        program.frame.OpenDnaFileClick();
        QCOMPARE(program.prompts.offeredFolders, QStringList{QString()});
        program.frame.NewDnaSequenceClick();
        const basepad::PrimerParameters& params = program.frame.LastDNAForm->Primers->PrimerParameters;
        QCOMPARE(params.TargetTm, basepad::PrimerParameters{}.TargetTm);
        QCOMPARE(params.HighEndStability, true);
        QCOMPARE(SettingsMessages(program.prompts), 1);
        // What is remembered from now on is kept.
        run.settings.AddRecentFile(Fixture("pBR322.gb"));
        QCOMPARE(run.settings.RecentFiles(), QStringList{Fixture("pBR322.gb")});
    }
};

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
