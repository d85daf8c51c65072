/*
 * Shows a modal about dialog: a painted helix picture beside a rich-text label with the program
 * name, version, a summary, and the Qt versions it was built with and runs on.
 */
#include "app/AboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "app/SplashWindow.h"
#include "common/Version.h"
#include "platform/Pixmaps.h"

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Basepad"));
    setModal(true);

    QPixmap picture = ScreenPixmap(QSize(140, 140));
    picture.fill(QColor(18, 52, 96));
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // Turns the canvas 60 degrees about its centre (70, 70), so a helix painted in a level
        // band runs diagonally.
        painter.translate(70, 70);
        painter.rotate(-60);
        painter.translate(-70, -70);
        // The band reaches 20 px past both sides of the 140 px picture.
        PaintHelix(painter, QRectF(-20, 45, 180, 50));
    }
    Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setPixmap(picture);

    VersionLabel = new QLabel(this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    // QT_VERSION_STR is fixed at build time; qVersion() reports the library loaded at run time.
    VersionLabel->setText(QStringLiteral("<b>Basepad</b> %1<br>").arg(QString::fromLatin1(basepad::kVersion)) +
                    QStringLiteral("Sequence work for the molecular-biology bench<br>"
                                   "DNA and protein windows, searches and translation<br>"
                                   "Restriction maps against 59 enzymes<br>"
                                   "PCR primer design and evaluation<br>"
                                   "Written by the Basepad developers<br>"
                                   "Free to use in any laboratory<br>"
                                   "Built with Qt %1, running on Qt %2")
                        .arg(QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion())));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(Picture);
    layout->addWidget(VersionLabel);
}
