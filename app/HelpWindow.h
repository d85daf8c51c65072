// The user guide: HTML pages built into the program, shown in a plain
// browser with Back, Forward and Home.
#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* owner = nullptr);

    // The guide's first page.
    static QUrl HomePage();

    QTextBrowser* Browser;
    QToolButton* BackButton;
    QToolButton* ForwardButton;
    QToolButton* HomeButton;

    // Shows `page` (a file name of the guide, or its home without one).
    void ShowPage(const QString& page = {});
};
