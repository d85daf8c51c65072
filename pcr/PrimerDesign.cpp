/*
 * Keeps the sequence reader and makes the window its Qt parent, which Window() casts back.
 */
#include "pcr/PrimerDesign.h"

#include <QWidget>

#include <utility>

PrimerDesign::PrimerDesign(QWidget* window, SequenceReader sequence)
    : QObject(window), sequence_(std::move(sequence)) {
    setObjectName(QStringLiteral("PrimerDesign"));
}

QWidget* PrimerDesign::Window() const { return qobject_cast<QWidget*>(parent()); }
