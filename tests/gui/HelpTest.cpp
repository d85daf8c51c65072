// The user guide: Help > Contents and the "?" button open it, and every page,
// link and picture it holds is there.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextTable>
#include <QToolButton>
#include <QtTest>

#include "GuiTestSupport.h"
#include "app/HelpWindow.h"
#include "documents/ui/DnaWindow.h"
#include "WindowLeaks.h"

namespace {

// Pages from the directory walks come back as full resource paths under this prefix, such as
// ":/help/guide/index.html", and the link walk builds its paths the same way, so the two sets can
// be compared as plain strings.
const QString kGuide = QStringLiteral(":/help/guide/");

// Gives an empty string when the file cannot be opened, which the link walk then reports as a
// failed page.
QString Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Every href and src of a page, as written.
QStringList References(const QString& html) {
    // Only double-quoted values are captured, so a single-quoted or unquoted href or src is not
    // seen or checked; the pattern is static so it is compiled once.
    static const QRegularExpression attribute(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QRegularExpressionMatch& m : attribute.globalMatch(html)) found << m.captured(1);
    return found;
}

// Returns the first visible help window under the frame, or null when none is shown.
HelpWindow* ShownHelp(const MainFrame& frame) {
    for (HelpWindow* help : frame.findChildren<HelpWindow*>())
        if (help->isVisible()) return help;
    return nullptr;
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }
    void contentsAndTheQuestionButtonOpenOneGuide() {
        Program program;
        QCOMPARE(program.frame.ContentsItem->text(), QStringLiteral("&Contents"));
        program.frame.ContentsItem->trigger();
        HelpWindow* help = ShownHelp(program.frame);
        QVERIFY(help);
        QCOMPARE(help->Browser->source(), HelpWindow::HomePage());
        QVERIFY(!help->Browser->toPlainText().trimmed().isEmpty());
        QVERIFY(!help->BackButton->isEnabled());

        // A link and back again.
        help->ShowPage(QStringLiteral("digest.html"));
        QVERIFY(help->windowTitle().contains(help->Browser->documentTitle()));
        QVERIFY(help->BackButton->isEnabled());
        help->BackButton->click();
        QCOMPARE(help->Browser->source(), HelpWindow::HomePage());

        // "?" in a sequence window brings the same window forward.
        help->ShowPage(QStringLiteral("primers.html"));
        // The count of help windows under the frame staying at one is what shows the button reused
        // the open window instead of making another.
        program.frame.LastDNAForm->HelpButton->click();
        QCOMPARE(program.frame.findChildren<HelpWindow*>().size(), 1);
        QVERIFY(help->isVisible());
    }

    // Every page is reached from the contents, and every link and picture of
    // every page resolves to a file of the guide (and an anchor to a name in it).
    void everyLinkAndPictureResolves() {
        QStringList pages;
        for (QDirIterator it(kGuide, {QStringLiteral("*.html")}, QDir::Files); it.hasNext();) pages << it.next();
        QVERIFY(pages.contains(kGuide + QStringLiteral("index.html")));

        // A breadth-first walk from the contents page: a page is put in reached when it is queued,
        // so each page is read once and links that loop back end the walk.
        QSet<QString> reached{kGuide + QStringLiteral("index.html")};
        QStringList queue{kGuide + QStringLiteral("index.html")};
        QSet<QString> pictures;
        while (!queue.isEmpty()) {
            const QString page = queue.takeFirst();
            const QString html = Read(page);
            QVERIFY2(!html.isEmpty(), qPrintable(page));
            QVERIFY2(html.contains(QStringLiteral("<title>")), qPrintable(page));
            for (const QString& reference : References(html)) {
                const QUrl url(reference);
                // Outside web links are skipped and never fetched; anything else must be a
                // relative path inside the guide.
                if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) continue;
                QVERIFY2(url.scheme().isEmpty() && !reference.startsWith(u'/'),
                         qPrintable(page + QStringLiteral(": not inside the guide: ") + reference));
                // A link with no path, such as "#cuts", points at its own page; otherwise it is
                // resolved against the page as a qrc URL, so "img/cut.png" on
                // ":/help/guide/digest.html" gives "/help/guide/img/cut.png".
                const QString target =
                    url.path().isEmpty() ? page
                                         : QUrl(QStringLiteral("qrc") + page).resolved(QUrl(url.path())).path();
                // Resolved paths lose the leading colon of a resource path; it is put back so
                // QFile looks in the resources.
                const QString path = target.startsWith(u':') ? target : u':' + target;
                QVERIFY2(QFile::exists(path), qPrintable(page + QStringLiteral(" -> ") + reference));
                // The anchor is found by a plain text search for an id or name attribute with that
                // value in the target file.
                if (url.hasFragment()) {
                    const QString anchor = QStringLiteral("id=\"%1\"").arg(url.fragment());
                    const QString named = QStringLiteral("name=\"%1\"").arg(url.fragment());
                    const QString text = Read(path);
                    QVERIFY2(text.contains(anchor) || text.contains(named),
                             qPrintable(page + QStringLiteral(" -> missing anchor ") + reference));
                }
                // Pictures are recorded for the check below that none is shipped unused; only
                // pages go on the queue.
                if (path.endsWith(QLatin1String(".png"))) {
                    QVERIFY2(!QImage(path).isNull(), qPrintable(path));
                    pictures << path;
                } else if (path.endsWith(QLatin1String(".html")) && !reached.contains(path)) {
                    reached << path;
                    queue << path;
                }
            }
        }
        // The page list is read from the guide's top folder only, while the picture check below
        // also looks in subfolders.
        for (const QString& page : pages) QVERIFY2(reached.contains(page), qPrintable(page + " is not linked"));
        // No picture is shipped that no page shows.
        for (QDirIterator it(kGuide, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString picture = it.next();
            QVERIFY2(pictures.contains(picture), qPrintable(picture + " is shown on no page"));
        }
    }

    // The pages link one shared style sheet, which the help window skips
    // without a word when the link is not typed as CSS: every page's heading
    // must show the sheet's colour, and the contents keep their wider rows.
    void everyPageTakesTheSharedStyle() {
        HelpWindow help;
        for (QDirIterator it(kGuide, {QStringLiteral("*.html")}, QDir::Files); it.hasNext();) {
            const QString page = QFileInfo(it.next()).fileName();
            help.ShowPage(page);
            const QTextDocument* document = help.Browser->document();
            QTextBlock heading = document->begin();
            while (heading.isValid() && heading.blockFormat().headingLevel() != 1) heading = heading.next();
            QVERIFY2(heading.isValid(), qPrintable(page));
            // Only the first fragment of the heading is checked for the sheet's colour.
            QVERIFY2(heading.begin().fragment().charFormat().foreground().color() == QColor(0x1a, 0x3d, 0x6d),
                     qPrintable(page + QStringLiteral(": the shared style is not applied")));
        }

        // The first table found in the page shown with no argument is taken as the contents.
        help.ShowPage();
        const QTextTable* contents = nullptr;
        for (QTextBlock block = help.Browser->document()->begin(); !contents && block.isValid(); block = block.next())
            contents = QTextCursor(block).currentTable();
        QVERIFY(contents);
        // The padding of the first cell stands for the wider rows the shared sheet gives the
        // contents.
        QCOMPARE(contents->cellAt(0, 0).format().toTableCellFormat().topPadding(), 3.0);
    }
};

QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
