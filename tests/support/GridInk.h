#pragma once
// How wide the ink of a grid cell spreads, against the same text written
// whole in the grid's font: a cell that cuts its text short ("162,…")
// shows less ink than the whole text would.
#include "QtGridWidget.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

// The width in pixels over which a picture has dark pixels; 0 when none.
inline int inkWidth(const QImage& image)
{
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

// The ink of a data cell as the grid shows it (the cell should be neither
// selected nor current).
inline int cellInk(QtGridWidget& grid, int row, int col)
{
    return inkWidth(grid.grab(grid.cellRect(row, col)).toImage());
}

// The ink of the text written whole, black on white, in the grid's font.
inline int textInk(const QtGridWidget& grid, const QString& text)
{
    const QFontMetrics metrics(grid.font());
    QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(grid.font());
    painter.setPen(Qt::black);
    painter.drawText(10, metrics.ascent() + 2, text);
    painter.end();
    return inkWidth(image);
}
