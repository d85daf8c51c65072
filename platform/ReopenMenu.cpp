/*
 * Builds the Reopen submenu, which rebuilds its entries from the recent-file setting each time it
 * is about to show. Each existing file becomes an action that calls the given open function under
 * RunCommand, so an exception while opening shows a message. Missing files stay listed but
 * disabled, and a Clear action empties the setting.
 */
#include "platform/ReopenMenu.h"

#include <QDir>
#include <QFileInfo>
#include <QAction>
#include <QMenu>

#include "platform/Errors.h"
#include "platform/Settings.h"

namespace {

void ListFiles(QMenu* menu, const std::function<void(const QString&)>& open) {
    menu->clear();
    const QStringList files = AppSettings().RecentFiles();
    int number = 0;
    for (const QString& file : files) {
        ++number;
        // A '&' in a path is doubled so Qt shows it instead of taking it as a shortcut; only the
        // first nine entries get &1 to &9 shortcuts.
        QString caption = QDir::toNativeSeparators(file).replace(u'&', QStringLiteral("&&"));
        caption = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                              : QStringLiteral("%1 %2").arg(number).arg(caption);
        QAction* action = menu->addAction(caption);
        action->setObjectName(QStringLiteral("Reopen%1").arg(number));
        action->setData(file);
        if (!QFileInfo(file).isFile()) {
            action->setEnabled(false);
            action->setToolTip(QStringLiteral("The file is not there any more"));
            continue;
        }
        // The path is captured by value; clear() deletes the menu's actions on the next rebuild.
        QObject::connect(action, &QAction::triggered, menu,
                         [open, file] { RunCommand([&] { open(file); }); });
    }
    if (files.isEmpty()) menu->addAction(QStringLiteral("(no files yet)"))->setEnabled(false);
    menu->addSeparator();
    QAction* clear = menu->addAction(QStringLiteral("&Clear list"));
    clear->setObjectName(QStringLiteral("ClearRecentItem"));
    clear->setEnabled(!files.isEmpty());
    QObject::connect(clear, &QAction::triggered, menu, [] { AppSettings().ClearRecentFiles(); });
}

}  // namespace

QMenu* NewReopenMenu(QWidget* parent, std::function<void(const QString&)> open) {
    auto* menu = new QMenu(QStringLiteral("R&eopen"), parent);
    menu->setObjectName(QStringLiteral("ReopenSubmenu"));
    menu->setToolTipsVisible(true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, open = std::move(open)] { ListFiles(menu, open); });
    return menu;
}
