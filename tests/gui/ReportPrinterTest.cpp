// The printed reports as they come out: PDF files read back with pdftotext,
// the print commands of the sequence windows, the map's print dialog and the
// preview.
#include <QDir>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include "ScriptedPrompts.h"
#include "StubHost.h"
#include "documents/ui/DnaWindow.h"
#include "pcr/ui/PrimerListWindow.h"
#include "pcr/ui/PrimerDesign.h"
#include "restriction/ui/RestrictionMapWindow.h"
#include "platform/ReportPrinter.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

namespace {

// Gives an empty string when the program does not finish within 60 seconds or exits with a
// non-zero code, so a failing pdftotext makes the text checks below fail.
QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF in reading order, blanks between words cut to one, pages
// ended by form feeds; and its page count.
QString OneBlank(QString text) {
    // Built once for all calls; collapsing runs of spaces makes the -layout column padding
    // irrelevant, so the expected texts use single blanks.
    static const QRegularExpression blanks(QStringLiteral(" +"));
    return text.replace(blanks, QStringLiteral(" "));
}
QString PdfText(const QString& path) {
    // -layout keeps the columns of a report line on one text line, and "-" sends the text to
    // standard output for Run to read.
    return OneBlank(Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
}
// pdftotext ends each page with a form feed, so their count is the page count; an empty text gives
// 0.
int PdfPages(const QString& path) { return static_cast<int>(PdfText(path).count(u'\f')); }

struct Word {
    // -1 marks a position never read from the bbox output.
    double x = -1;
    double y = -1;
};
// Where pdftotext puts the first words on the first page, in points.
QList<Word> FirstWords(const QString& path, int count) {
    // -bbox writes each word with its box as HTML, and -l 1 stops after the first page.
    const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                                           QStringLiteral("1"), path, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)")re"));
    QList<Word> words;
    // Stops after count words, so the rest of the first page is left unread.
    for (auto it = word.globalMatch(html); it.hasNext() && words.size() < count;) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

// One primer row of seven columns; for n = 1 the range reads 101 and "->  121", and OneBlank turns
// the double blank into "-> 121", as the expected texts assume.
std::vector<std::string> Row(int n) {
    const std::string s = std::to_string(n);
    return {s, "GACTTCGGGTGATGACGGTG", "20", std::to_string(100 + n), "->  " + std::to_string(120 + n), "58",
            "-35.2"};
}

RestrictionMapWindow* OpenMap(StubHost& host, const std::string& text) {
    auto* form = new RestrictionMapWindow;
    form->SetSequence(text);
    host.AddChildWindow(form);
    return form;
}

// Row numbers run from first: Rows(3, 51) gives rows 51 to 53, whose ranges end at "-> 171" to "->
// 173".
basepad::ListRows Rows(int count, int first = 1) {
    return {count, [first](std::int64_t i) { return Row(first + static_cast<int>(i)); }};
}

}  // namespace

class ReportPrinterTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Every output file goes into the temporary directory, which QTemporaryDir removes with the
    // test object.
    QString Path(const QString& name) const { return dir_.filePath(name); }

    SequenceWindow* OpenPlasmid(StubHost& host, basepad::SequenceKind kind) {
        SequenceWindow* form = host.CreateSequenceForm(kind);
        form->LoadSequenceFile(Fixture("pBR322.gb"));
        return form;
    }

private slots:
    void cleanup() { CheckNoWindowLeft(); }
    // QtTest runs slots in the order declared, so a missing pdftotext is reported here before the
    // tests that read PDFs back.
    void pdfToTextIsInstalled() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is needed; scripts/setup.sh installs it");
    }

    // One export of each report kind, read back.
    void exportsReadBack() {
        StubHost host;
        ScriptedPrompts prompts;
        SequenceWindow* dna = OpenPlasmid(host, basepad::SequenceKind::DNA);
        SequenceWindow* protein = host.NewSequenceForm(basepad::SequenceKind::Protein);
        std::string residues;
        // 3000 residues repeating MKVLAW, so the protein report ends with the count 3000 on its
        // second page.
        for (int i = 0; i < 3000; ++i) residues += "MKVLAW"[i % 6];
        protein->SetSequenceText(residues);
        protein->SetDocumentName(QStringLiteral("kinase.pro"));
        RestrictionMapWindow* map = OpenMap(host, dna->Editor->text());
        map->MapAllSitesItem->trigger();
        // The map's own lines give its expected texts, so they need not be written out here.
        const LineSource& mapLines = map->MapLines();

        struct Case {
            const char* name;
            std::function<void()> exportPdf;
            int pages;
            QStringList texts;  // in this order
        };
        const QList<Case> cases = {
            {"dna.pdf", [&] { dna->FileExportPdfItem->trigger(); }, 2,  // 73 lines: 45 + 28
             {"Printed by Basepad, Date: ", ", DNA->pBR322.gb",
              "ttctcatgtt tgacagctta tcatcgataa gctttaatgc ggtagtttat cacagttaaa 60", "\f",
              "tcccttcggg aagcgtggcg ctttctcata gctcacgctg taggtatctc agttcggtgt 2760",
              "ataaaaatag gcgtatcacg aggccctttc gtcttcaaga a 4361\n"}},
            {"protein.pdf", [&] { protein->FileExportPdfItem->trigger(); }, 2,
             {"Printed by Basepad, ", ", Protein->kinase.pro", "MKVLAWMKVL AWMKVLAWMK", " 2700\n", "\f", " 3000\n"}},
            {"primers.pdf",
             [&] { PrintPrimerListReport(dna, host.Printer(), ReportOutput::Pdf, Rows(50), Rows(3, 51)); },
             3,
             {"Printed by Basepad, Date: ", "No.", "Forward Primers", "Length", "Range", "Tm", "Delta G",
              "GACTTCGGGTGATGACGGTG", "-> 121", "-> 165", "\f", "-> 166", "-> 170", "\f", "Reverse Primers",
              "-> 171", "-> 173", "\f"}},
            {"map.pdf",
             [&] { map->ExportPdfItem->trigger(); },
             -1,
             {OneBlank(QString::fromStdString(mapLines.line(8))).trimmed(),
              OneBlank(QString::fromStdString(mapLines.line(9))).trimmed(),
              OneBlank(QString::fromStdString(mapLines.line(mapLines.lineCount() - 1))).trimmed() + u'\n'}},
        };
        for (const Case& c : cases) {
            const QString path = Path(QLatin1String(c.name));
            // Each case hands the save dialog its own path before exporting.
            prompts.paths = {path};
            c.exportPdf();
            QVERIFY2(prompts.messages.isEmpty(), c.name);
            const QString text = PdfText(path);
            qsizetype at = 0;
            for (const QString& expected : c.texts) {
                // Searching from the end of the previous match makes the texts count only in the
                // order listed.
                const qsizetype found = text.indexOf(expected, at);
                QVERIFY2(found >= 0, qPrintable(QString::fromLatin1(c.name) + QStringLiteral(": ") + expected));
                at = found + expected.size();
            }
            // -1 skips the exact page count; the map's is checked by range below.
            if (c.pages > 0) QCOMPARE(PdfPages(path), c.pages);
        }
        // The map fills its pages with whole lines: with every line there, the
        // page count is what the font's line pitch makes of the rectangle.
        const int mapPages = PdfPages(Path(QStringLiteral("map.pdf")));
        QVERIFY(mapPages >= 5 && mapPages <= 7);
        // The last save dialog offered only PDF files.
        QCOMPARE(prompts.fileDialogFilters.last(), QStringLiteral("PDF Files|*.pdf"));
    }

    // Positions are 1/300 inch at any resolution: the header starts 80/300
    // inch right of the printable area's left edge, the lines 125/300 inch,
    // 60/300 inch apart.
    void positionsScaleToTheDevice() {
        StubHost host;
        ScriptedPrompts prompts;
        SequenceWindow* dna = OpenPlasmid(host, basepad::SequenceKind::DNA);
        struct Case {
            const char* name;
            int resolution;  // 0: the PDF export
        };
        // The export and two printer resolutions, 96 and 600 dpi, must give the same positions in
        // points.
        for (const Case c : {Case{"export.pdf", 0}, Case{"printer96.pdf", 96}, Case{"printer600.pdf", 600}}) {
            const QString path = Path(QLatin1String(c.name));
            double left = 0;
            if (c.resolution == 0) {
                prompts.paths = {path};
                dna->FileExportPdfItem->trigger();
                // 6.35 mm is a quarter inch, 18 points.
                left = 6.35 / 25.4 * 72;  // the export's margin
            } else {
                QPrinter& printer = host.Printer();
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(path);
                printer.setResolution(c.resolution);
                dna->FilePrintItem->trigger();
                // For the printer, the left edge is the layout's paint rectangle in points.
                left = printer.pageLayout().paintRectPoints().left();
            }
            QVERIFY2(prompts.messages.isEmpty(), c.name);
            const QList<Word> words = FirstWords(path, 30);
            QVERIFY2(words.size() == 30, c.name);
            const double tolerance = 0.5;  // points
            // 80/300 inch is 19.2 points, so for the export the first header word must start near
            // 18 + 19.2 = 37.2 points, within half a point.
            QVERIFY2(qAbs(words[0].x - (left + 80 * 72.0 / 300)) < tolerance, qPrintable(QString::number(words[0].x)));
            // Header: "Printed by Basepad, Date: <date> <time> [AM], DNA->pBR322.gb"; then the lines of 7 words.
            qsizetype line = 1;
            while (line < words.size() && words[line].y - words[0].y < 100 * 72.0 / 300) ++line;
            // The loop above treats every word less than 100/300 inch (24 points) below the first
            // one as header; a full line of 7 words plus one more must follow.
            QVERIFY(line + 7 < words.size());
            // 125/300 inch is 30 points, so the first sequence line starts near left + 30.
            QVERIFY2(qAbs(words[line].x - (left + 125 * 72.0 / 300)) < tolerance, c.name);
            // A line has 7 words, so words[line + 7] opens the next line; its top must be 60/300
            // inch, 14.4 points, lower.
            QVERIFY2(qAbs(words[line + 7].y - words[line].y - 60 * 72.0 / 300) < tolerance, c.name);
        }
    }

    void printCommandsOfTheSequenceWindows() {
        StubHost host;
        ScriptedPrompts prompts;
        SequenceWindow* first = OpenPlasmid(host, basepad::SequenceKind::DNA);
        SequenceWindow* second = host.NewSequenceForm(basepad::SequenceKind::DNA);
        QVERIFY(first->FilePrintItem->isEnabled() && first->PrintButton->isEnabled());
        const QStringList menu = [&] {
            QStringList texts;
            for (QAction* a : first->FileMenu->actions())
                if (!a->isSeparator()) texts << a->text();
            return texts;
        }();
        // The four print commands must follow one another in this order; separators between them
        // are dropped from the texts.
        QVERIFY(menu.join(u'|').contains(
            QStringLiteral("&Print|Print Pre&view...|Export P&DF...|P&rint Setup...")));

        // No printer chosen and none installed: the printer error, nothing printed.
        QPrinter& printer = host.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        // With an empty output file name the PDF printer has nowhere to print, and the command
        // reports the printer error.
        printer.setOutputFileName({});
        first->FilePrintItem->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, QStringLiteral("There is no default printer currently selected"));
        prompts.messages.clear();

        // The header names the window that printed, not the newest one.
        const QString path = Path(QStringLiteral("first.pdf"));
        printer.setOutputFileName(path);
        // The toolbar button prints through the same printer into first.pdf.
        first->PrintButton->click();
        QVERIFY(PdfText(path).contains(QStringLiteral(", DNA->pBR322.gb\n")));
        // An empty sequence prints its header alone.
        second->FilePrintItem->trigger();
        const QString empty = PdfText(path);
        QVERIFY(empty.contains(QStringLiteral(", DNA->Untitled")));
        // One form feed and no newline inside the trimmed text: a single page holding only the
        // header line.
        QCOMPARE(empty.count(u'\f'), 1);
        QCOMPARE(empty.trimmed().count(u'\n'), 0);
        QVERIFY(prompts.messages.isEmpty());

        // Export: a cancelled save dialog writes nothing; a file that cannot
        // be written is reported and leaves nothing behind.
        first->FileExportPdfItem->trigger();
        QVERIFY(prompts.messages.isEmpty());
        // The directory "missing" does not exist, so the file cannot be created.
        const QString unwritable = Path(QStringLiteral("missing/dna.pdf"));
        prompts.paths = {unwritable};
        first->FileExportPdfItem->trigger();
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY2(prompts.messages[0].text.startsWith("Cannot write the file: " + unwritable + ": "),
                 qPrintable(prompts.messages[0].text));
        QCOMPARE(prompts.messages[0].caption, QStringLiteral("Error"));
        QVERIFY(!QFile::exists(unwritable));

        // The preview shows the report's pages.
        int previewPages = -1;
        prompts.onDialog = [&](QDialog* dialog) {
            auto* preview = dialog->findChild<QPrintPreviewWidget*>();
            if (!preview) return int(QDialog::Rejected);
            // updatePreview renders the pages, so pageCount is current before the dialog is
            // rejected.
            preview->updatePreview();
            previewPages = preview->pageCount();
            return int(QDialog::Rejected);
        };
        first->FilePrintPreviewItem->trigger();
        // Two pages, the same as the DNA export of this plasmid.
        QCOMPARE(previewPages, 2);
    }

    // Cancel in the progress dialog ends the job at the next page and leaves
    // no file behind, without a message.
    // A report prints on the printer it is handed, with no frame to ask.
    void printsOnThePrinterItIsHanded() {
        ScriptedPrompts prompts;
        QWidget window;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = Path(QStringLiteral("handed.pdf"));
        printer.setOutputFileName(path);
        const basepad::TextLines lines{3, [](std::int64_t i) { return "map line " + std::to_string(i + 1); }};
        OutputReport(&window, printer, ReportOutput::Printer, QStringLiteral("handed"),
                     [&](basepad::ReportCanvas& canvas) { return basepad::DrawRestrictionMap(canvas, lines); });
        QVERIFY(prompts.messages.isEmpty());
        const QString text = PdfText(path);
        QVERIFY2(text.contains(QStringLiteral("map line 1")) && text.contains(QStringLiteral("map line 3")),
                 qPrintable(text));
    }

    void cancelledExportLeavesNoFile() {
        StubHost host;
        ScriptedPrompts prompts;
        QWidget window;
        const QString path = Path(QStringLiteral("cancelled.pdf"));
        prompts.paths = {path};
        // Ends as one past the highest line index drawn.
        std::int64_t linesDrawn = 0;
        OutputReport(&window, host.Printer(), ReportOutput::Pdf, QStringLiteral("long"), [&](basepad::ReportCanvas& canvas) {
            const basepad::TextLines lines{100000, [](std::int64_t) { return std::string("line"); }};
            return basepad::DrawRestrictionMap(canvas, {lines.count, [&](std::int64_t i) {
                                                            if (i == 200) {
                                                                auto* progress = window.findChild<QProgressDialog*>();
                                                                if (progress) progress->cancel();
                                                            }
                                                            linesDrawn = i + 1;
                                                            return lines.line(i);
                                                        }});
        });
        QVERIFY(linesDrawn > 200 && linesDrawn < 400);  // to the end of the page
        QVERIFY(!QFile::exists(path));
        // No file whose name starts with cancelled, hidden or not, stays behind.
        QVERIFY(QDir(dir_.path()).entryList({QStringLiteral("cancelled*")}, QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(prompts.messages.isEmpty());
    }

    // The primer list window prints its two lists without a dialog; Export
    // PDF and Print Preview give the same pages.
    void primerListWindowPrintCommands() {
        StubHost host;
        ScriptedPrompts prompts;
        auto* dna = qobject_cast<DnaWindow*>(OpenPlasmid(host, basepad::SequenceKind::DNA));
        auto* list = new PrimerListWindow(dna->Primers);
        host.AddChildWindow(list);
        // Candidates 51 to 53 become reverse primers numbered 1 to 3, their ranges running back by
        // 20.
        for (int n = 1; n <= 53; ++n) {
            basepad::PrimerCandidate c;
            c.reverse = n > 50;
            c.number = c.reverse ? n - 50 : n;
            c.sequence = "GACTTCGGGTGATGACGGTG";
            c.length = 20;
            c.from = 100 + n;
            c.to = c.reverse ? c.from - 20 : c.from + 20;
            c.tm = 58;
            c.deltaG = -35.2;
            (c.reverse ? list->ReverseRows : list->ForwardRows)->Append(c);
        }
        list->ForwardRows->Commit();
        list->ReverseRows->Commit();
        QVERIFY(list->PrintItem->isEnabled());

        QPrinter& printer = host.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString printed = Path(QStringLiteral("list-printed.pdf"));
        printer.setOutputFileName(printed);
        // Prints on the host printer set up above, with no dialog.
        list->PrintItem->trigger();
        const QString exported = Path(QStringLiteral("list-exported.pdf"));
        prompts.paths = {exported};
        list->ExportPdfItem->trigger();
        int previewPages = -1;
        prompts.onDialog = [&](QDialog* dialog) {
            if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
                preview->updatePreview();
                previewPages = preview->pageCount();
            }
            return int(QDialog::Rejected);
        };
        list->PrintPreviewItem->trigger();
        QVERIFY(prompts.messages.isEmpty());
        // 53 rows give 3 pages: 45 forward rows, the last 5, then the reverse list.
        QCOMPARE(previewPages, 3);
        for (const QString& path : {printed, exported}) {
            QCOMPARE(PdfPages(path), 3);
            const QString text = PdfText(path);
            qsizetype at = 0;
            // Row 45 ends page 1, row 50 is on page 2 and the reverse list opens page 3; each
            // search starts where the previous one matched.
            for (const char* expected : {"Forward Primers", "45 GACTTCGGGTGATGACGGTG 20 145", "\f",
                                         "50 GACTTCGGGTGATGACGGTG 20 150", "\f", "Reverse Primers",
                                         "3 GACTTCGGGTGATGACGGTG 20 153"}) {
                at = text.indexOf(QLatin1String(expected), at);
                QVERIFY2(at >= 0, expected);
            }
        }
    }

    // The map window's Print asks with the print dialog first; Cancel prints
    // nothing. Its preview shows the pages that print.
    void mapWindowPrintCommands() {
        StubHost host;
        ScriptedPrompts prompts;
        RestrictionMapWindow* map = OpenMap(host, "GAATTCAAGCTTGGATCC");
        map->MapAllSitesItem->trigger();
        QStringList menu;
        for (QAction* action : map->FileMenu->actions())
            if (!action->isSeparator()) menu << action->text();
        QCOMPARE(menu, (QStringList{"&Save As...", "&Print", "Print Pre&view...", "Export P&DF...", "&Close"}));
        QPrinter& printer = host.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = Path(QStringLiteral("map-printed.pdf"));
        printer.setOutputFileName(path);

        QStringList dialogs;
        // Set before each command below to cancel or accept the next dialog.
        int answer = QDialog::Rejected;
        int previewPages = -1;
        prompts.onDialog = [&](QDialog* dialog) {
            // Records each dialog's class name, so the test sees which dialog each command opened.
            dialogs << QLatin1String(dialog->metaObject()->className());
            if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
                preview->updatePreview();
                previewPages = preview->pageCount();
            }
            return answer;
        };
        // Rejecting the print dialog prints nothing, so no file appears.
        map->PrintItem->trigger();  // cancelled
        QCOMPARE(dialogs, QStringList{QStringLiteral("QPrintDialog")});
        QVERIFY(!QFile::exists(path));

        answer = QDialog::Accepted;
        map->PrintItem->trigger();
        QCOMPARE(dialogs.size(), 2);
        // The accepted job names its document REMap.
        QCOMPARE(printer.docName(), QStringLiteral("REMap"));
        const QString text = PdfText(path);
        // All 18 letters and their count fit on one line.
        QVERIFY(text.contains(QStringLiteral("GAATTCAAGCTTGGATCC 18\n")));
        QVERIFY(text.contains(QStringLiteral("EcoR I")));
        QCOMPARE(PdfPages(path), 1);

        answer = QDialog::Rejected;
        map->PrintPreviewItem->trigger();
        QCOMPARE(dialogs.last(), QStringLiteral("QPrintPreviewDialog"));
        // The preview shows the same single page that printed.
        QCOMPARE(previewPages, 1);
        QVERIFY(prompts.messages.isEmpty());
    }
};

QTEST_MAIN(ReportPrinterTest)
#include "ReportPrinterTest.moc"
