// Shared by the window tests: every window a test opens is gone when it ends.
// A window left behind is a missed close or a leak that later tests would
// trip over instead.
#pragma once

#include <QApplication>
#include <QTest>

inline void CheckNoWindowLeft() { QTRY_COMPARE(QApplication::topLevelWidgets().size(), 0); }
