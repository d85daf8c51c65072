/*
 * Shows the program's built-in HTML guide in its own top-level window, with Back, Forward and
 * Contents buttons above a QTextBrowser. Link clicks are handled here rather than by the browser:
 * web addresses go to the desktop, and every other link loads in place. The buttons' enabled
 * states follow the browser's history signals, and the window title follows each page's title.
 * ShowPage resolves a guide file name against the home page, so callers pass bare names.
 */
#include "app/HelpWindow.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/WindowPlacement.h"

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Basepad Help"));
    setAccessibleName(windowTitle());
    resize(960, 700);

    const auto button = [this](const char* name, const QString& text, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        // The tooltip drops every '&' mnemonic marker, so "&Back" shows as "Back".
        b->setToolTip(QString(text).remove(u'&'));
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        return b;
    };
    BackButton = button("BackButton", QStringLiteral("&Back"), QStyle::SP_ArrowBack);
    ForwardButton = button("ForwardButton", QStringLiteral("&Forward"), QStyle::SP_ArrowForward);
    HomeButton = button("HomeButton", QStringLiteral("&Contents"), QStyle::SP_DirHomeIcon);
    // Alt+Left and Alt+Right work in the page itself; the buttons keep their letters.

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setAccessibleName(QStringLiteral("User guide"));
    // Pages of the guide open here; a web address goes to the desktop's browser.
    Browser->setOpenLinks(false);
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Only http and https leave the window; every other scheme loads in this browser.
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(url);
        else
            Browser->setSource(url);
    });

    connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(HomeButton, &QToolButton::clicked, this, [this] { ShowPage(); });
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QWidget::setEnabled);
    // Both start disabled to match the empty history, since the availability signals only report
    // changes.
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString page = Browser->documentTitle();
        // A page with no <title> leaves just the program name; a page titled "Primers" gives
        // "Basepad Help - Primers".
        setWindowTitle(page.isEmpty() ? QStringLiteral("Basepad Help") : QStringLiteral("Basepad Help - ") + page);
    });

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(BackButton);
    bar->addWidget(ForwardButton);
    bar->addWidget(HomeButton);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(Browser);

    ShowPage();
    // The window is placed beside the work area only when it has an owner.
    if (owner) PlaceBesideWorkArea(this, owner);
}

QUrl HelpWindow::HomePage() { return QUrl(QStringLiteral("qrc:/help/guide/index.html")); }

void HelpWindow::ShowPage(const QString& page) {
    // A relative name resolves beside the home page, so "primers.html" becomes
    // qrc:/help/guide/primers.html.
    Browser->setSource(page.isEmpty() ? HomePage() : HomePage().resolved(QUrl(page)));
}
