// Files that fail under a window: a disk that fills up during a sequence, map or picture save (with the
// write fault shim preloaded, see WriteFaultShim.cpp), and things that are no
// sequence file at all given to Open.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include "GuiTestSupport.h"
#include "StubHost.h"
#include "documents/ui/DnaWindow.h"
#include "graphicmap/ui/GraphicMapWindow.h"
#include "restriction/ui/RestrictionMapWindow.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

// Each private slot below runs as one QtTest test function; the first three need the write fault
// shim and the last opens things that hold no sequence text.
class FileFaultTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls cleanup after every test function, so each test must close or release its
    // windows before returning.
    void cleanup() { CheckNoWindowLeft(); }

    void saveOnAFullDiskKeepsTheOldFile() {
        // A lookup with RTLD_DEFAULT searches every object already loaded in the process, so the
        // test is skipped unless the shim library was preloaded.
        if (!::dlsym(RTLD_DEFAULT, "basepad_write_fault_shim")) QSKIP("runs with the write fault shim preloaded");
        QTemporaryDir dir;
        Program program;
        ScriptedPrompts& prompts = program.prompts;
        SequenceWindow* form = program.frame.LastDNAForm;

        const QString path = dir.filePath(QStringLiteral("old.dna"));
        QTest::keyClicks(form->Editor, "ACGT");
        // The scripted prompt answers the save dialog with this path.
        prompts.paths = {path};
        form->FileSaveItem->trigger();
        const QByteArray old = ReadBytes(path);
        QVERIFY(old.endsWith("4bp DNA Sequence..\r\nACGT"));

        // A sequence far larger than what the disk takes before it is full.
        form->SetSequenceText(std::string(200000, 'G'));
        form->SetModified(true);
        // Both variables are set only around the two saves; the directory one is unset right after
        // them.
        qputenv("BASEPAD_FAIL_WRITES_AFTER", "4096");
        qputenv("BASEPAD_FAIL_WRITES_UNDER", QFile::encodeName(dir.path()));
        form->FileSaveItem->trigger();
        prompts.paths = {dir.filePath(QStringLiteral("new.dna"))};
        // Save and Save As are each expected to fail, which is why two messages are counted below.
        form->FileSaveAsItem->trigger();
        qunsetenv("BASEPAD_FAIL_WRITES_UNDER");

        QCOMPARE(prompts.messages.size(), 2);
        for (const auto& message : prompts.messages) {
            QVERIFY2(message.text.startsWith(QStringLiteral("Cannot write the file: ") + dir.path()),
                     qPrintable(message.text));
            QCOMPARE(message.caption, QStringLiteral("Error"));
        }
        // After both failures the window still counts as changed and keeps the old file name, so a
        // failed Save As does not rename the window.
        QVERIFY(form->IsModified());
        QCOMPARE(form->FileName, path);
        QCOMPARE(ReadBytes(path), old);  // byte for byte
        // Nothing half-written is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.dna")});
        // Cleared so the window does not end the test with unsaved changes.
        form->SetModified(false);
    }

    void mapSaveOnAFullDiskKeepsTheOldFile() {
        if (!::dlsym(RTLD_DEFAULT, "basepad_write_fault_shim")) QSKIP("runs with the write fault shim preloaded");
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = new RestrictionMapWindow;
        // 20000 bases give the save more to write than the 4096 byte limit set below.
        form->SetSequence(std::string(20000, 'A'));
        host.AddChildWindow(form);
        const QString old = dir.filePath(QStringLiteral("old.map"));
        QVERIFY(WriteBytes(old, "old map\r\n"));

        qputenv("BASEPAD_FAIL_WRITES_AFTER", "4096");
        qputenv("BASEPAD_FAIL_WRITES_UNDER", QFile::encodeName(dir.path()));
        prompts.paths = {old};
        form->SaveAsItem->trigger();
        qunsetenv("BASEPAD_FAIL_WRITES_UNDER");

        QCOMPARE(prompts.messages.size(), 1);
        // The map window words its failure differently from the sequence window: "Cannot create
        // file" plus the path.
        QCOMPARE(prompts.messages[0].text, "Cannot create file " + old);
        QCOMPARE(ReadBytes(old), QByteArray("old map\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.map")});
    }

    // The picture export once wrote over the old file in place.
    void pictureExportOnAFullDiskKeepsTheOldFile() {
        if (!::dlsym(RTLD_DEFAULT, "basepad_write_fault_shim")) QSKIP("runs with the write fault shim preloaded");
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        form->Editor->document()->ResetText(std::string(20000, 'A') + "GAATTC");
        // QPointer becomes null if the map window is destroyed elsewhere, so the delete at the end
        // is harmless in that case.
        QPointer<GraphicMapWindow> map = new GraphicMapWindow(form);
        const QString old = dir.filePath(QStringLiteral("old.svg"));
        QVERIFY(WriteBytes(old, "old picture"));

        // The limit here is 64 bytes, so the export fails almost at once.
        qputenv("BASEPAD_FAIL_WRITES_AFTER", "64");
        qputenv("BASEPAD_FAIL_WRITES_UNDER", QFile::encodeName(dir.path()));
        prompts.paths = {old};
        map->ExportSvgItem->trigger();
        qunsetenv("BASEPAD_FAIL_WRITES_UNDER");

        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, "Cannot write the file: " + old + ": No space left on device");
        QCOMPARE(ReadBytes(old), QByteArray("old picture"));
        // Hidden is included so a dot-named temporary file left by the export would also show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.svg")});
        delete map;
    }

    void openingWhatIsNoSequenceFile() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("stream"));
        // Mode 0600 is read and write for the owner only; nothing ever opens the write end, so a
        // blocking read would never return.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString binary = dir.filePath(QStringLiteral("binary"));
        QByteArray bytes;
        // The bytes follow (i * 7919) % 256; for example, i = 0 gives 0 and i = 1 gives 7919 - 30
        // * 256 = 239.
        for (int i = 0; i < 70000; ++i) bytes += static_cast<char>((i * 7919) % 256);
        QVERIFY(WriteBytes(binary, bytes));
        // 1 GB of NUL bytes, sparse so that it costs no disk.
        const QString zeros = dir.filePath(QStringLiteral("zeros"));
        QVERIFY(WriteBytes(zeros, QByteArray()));
        // 1 << 30 is 1073741824 bytes; truncate grows the empty file to that size without writing
        // any data.
        QVERIFY(::truncate(QFile::encodeName(zeros).constData(), std::int64_t{1} << 30) == 0);

        struct Case { QString path; bool opens; };
        const Case cases[] = {
            {dir.path(), false},                 // a directory
            {fifo, false},                       // a pipe whose writer never comes
            {QStringLiteral("/dev/zero"), false}, // a stream without end
            // No text: the message says what was found.
            {binary, false},
            {zeros, false},
        };
        // A fresh Program for each case, so its message list starts empty.
        for (const Case& c : cases) {
            Program program;
            SequenceWindow* form = program.frame.LastDNAForm;
            // Every case here expects LoadSequenceFile to return false.
            QCOMPARE(form->LoadSequenceFile(c.path), c.opens);
            QCOMPARE(program.prompts.messages.size(), c.opens ? 0 : 1);
            if (!c.opens)
                QVERIFY2(program.prompts.messages[0].text.startsWith("Cannot open the file: " + c.path + ": "),
                         qPrintable(program.prompts.messages[0].text));
            // Whatever the editor holds afterwards must contain only the listed base letters, in
            // upper or lower case.
            for (char base : form->Editor->text())
                QVERIFY(std::string_view("ACGTRYKMSWBDHVNacgtrykmswbdhvn").find(base) != std::string_view::npos);
            // For the all-NUL file the editor must end up empty.
            if (c.path == zeros) QVERIFY(form->Editor->text().empty());
        }
    }
};

// QTEST_MAIN provides main(), which builds the application object and runs every slot above.
QTEST_MAIN(FileFaultTest)
#include "FileFaultTest.moc"
