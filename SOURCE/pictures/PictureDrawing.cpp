/*
 * Paints the program's three fixed pictures with QPainter, each on a fresh antialiased pixmap: a
 * logo, a small icon and a specimen picture. All share the three Soil shades and the Ink colour,
 * and no function keeps state between calls. The logo and icon start transparent, and the specimen
 * picture starts white.
 */
#include "PictureDrawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// Three shades indexed 0 to 2; the logo stacks them from index 2 at the top down to 0 at the
// bottom.
const QColor Soil[] = {QColor(0x6b, 0x4f, 0x2a), QColor(0x9c, 0x76, 0x42), QColor(0xc8, 0xa2, 0x6a)};
const QColor Ink(0x20, 0x30, 0x50);
}

QPixmap PictureDrawing::logo()
{
    QPixmap pixmap(250, 200);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Three soil layers in a rounded shield.
    QPainterPath shield;
    // Clipping to the rounded shield cuts the square corners off the three 50-pixel bands, which
    // exactly fill its 150-pixel height; clipping is switched off again so the outline and the
    // text below are not cut.
    shield.addRoundedRect(QRectF(45, 10, 160, 150), 30, 30);
    painter.setClipPath(shield);
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRectF(45, 10 + i * 50, 160, 50), Soil[2 - i]);
    painter.setClipping(false);
    painter.setPen(QPen(Ink, 5));
    painter.drawPath(shield);
    painter.setFont(QFont("Arial", 26, QFont::Bold));
    painter.setPen(Ink);
    painter.drawText(QRectF(0, 160, 250, 40), Qt::AlignCenter, "MSB");
    return pixmap;
}

QPixmap PictureDrawing::familyIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Soil[1]);
    painter.setPen(QPen(Ink, 3));
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 10, 10);
    painter.setFont(QFont("Arial", 30, QFont::Bold));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(4, 4, 56, 56), Qt::AlignCenter, "T");
    return pixmap;
}

QPixmap PictureDrawing::specimen()
{
    QPixmap pixmap(420, 290);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // A cylindrical specimen, left.
    QLinearGradient body(30, 0, 130, 0);
    body.setColorAt(0, Soil[0]);
    body.setColorAt(0.5, Soil[2]);
    body.setColorAt(1, Soil[0]);
    painter.setPen(QPen(Ink, 2));
    painter.setBrush(body);
    // Body, then bottom ellipse, then top ellipse: the top one comes last so it lies over the
    // body's upper edge as the cylinder's face.
    painter.drawRect(QRectF(30, 80, 100, 150));
    painter.setBrush(Soil[1]);
    painter.drawEllipse(QRectF(30, 215, 100, 30));
    painter.setBrush(Soil[2]);
    painter.drawEllipse(QRectF(30, 65, 100, 30));
    painter.setFont(QFont("Arial", 11));
    painter.drawText(QRectF(20, 250, 120, 30), Qt::AlignCenter, QString::fromUtf8("d, h, m"));

    // Dry density against water content, right.
    const QRectF plot(190, 30, 200, 190);
    // Clearing the brush keeps the axes and the open curve paths from being filled.
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawText(QRectF(150, 10, 80, 20), Qt::AlignCenter, QString::fromUtf8("ρd"));
    painter.drawText(QRectF(plot.right() - 30, plot.bottom() + 5, 40, 20), Qt::AlignCenter, "w");
    QPainterPath curve;
    QPainterPath saturation;
    // 41 samples with t from 0 to 1 span 170 pixels, starting 15 right of the axis. The curve is a
    // bell peaking at t = 0.45 at y = 220 − 30 − 120 = 70; the saturation line is a parabola from
    // y = 40 at t = 0 to y = 190 at t = 1.
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        const QPointF point(plot.left() + 15 + t * 170, plot.bottom() - 30 - 120 * std::exp(-std::pow((t - 0.45) / 0.3, 2)));
        const QPointF full(plot.left() + 15 + t * 170, plot.top() + 10 + 150 * t * t);
        if (i == 0) {
            curve.moveTo(point);
            saturation.moveTo(full);
        } else {
            curve.lineTo(point);
            saturation.lineTo(full);
        }
    }
    painter.setPen(QPen(Soil[0], 3));
    painter.drawPath(curve);
    painter.setPen(QPen(Ink, 1.5, Qt::DashLine));
    painter.drawPath(saturation);
    painter.setPen(QPen(Ink, 1));
    painter.setBrush(Soil[1]);
    // The dots use the curve's own formula, so they lie exactly on it; pen and brush are reset
    // first to give them a thin outline and a fill.
    for (double t : {0.2, 0.35, 0.5, 0.62, 0.78})
        painter.drawEllipse(QPointF(plot.left() + 15 + t * 170,
                                    plot.bottom() - 30 - 120 * std::exp(-std::pow((t - 0.45) / 0.3, 2))),
                            4, 4);
    return pixmap;
}
