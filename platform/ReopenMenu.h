// File > Reopen: the files opened or saved last, newest first, listed afresh
// each time the menu opens. A file that is not there any more shows greyed.
#pragma once

#include <functional>

class QMenu;
class QString;
class QWidget;

// `open` is called with the chosen file's path. The menu belongs to `parent`.
QMenu* NewReopenMenu(QWidget* parent, std::function<void(const QString&)> open);
