// The splash window shown while the program starts.
#pragma once

#include <QWidget>

class QLabel;
class QPainter;
class QRectF;
class QTimer;

class SplashWindow : public QWidget {
    Q_OBJECT

public:
    explicit SplashWindow(QWidget* parent = nullptr);

    QLabel* Picture;
    QTimer* CloseTimer;

public slots:
    void CloseTimerTimeout();
};

// The program's picture: a stretch of double helix with its base pairs.
void PaintHelix(QPainter& painter, const QRectF& area);
