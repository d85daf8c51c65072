// Column behaviour shared by the program's lists and tables.
#pragma once

class QAbstractItemView;
class QString;
class QHeaderView;

// Widens `column` so that its widest cell text, and its header with the sort
// arrow, show whole in the view's font; never narrows it. Numbers grow with
// the sequence (a 250 Mb chromosome has seven-digit counts), so a list calls
// this again whenever it fills.
void FitColumnToValues(QAbstractItemView* view, QHeaderView* header, int column);
// The same for a list that knows its widest text without reading every row
// (a million primers: the largest number is the row count).
void FitColumnToText(QAbstractItemView* view, QHeaderView* header, int column, const QString& widest);

