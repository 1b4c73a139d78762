/*
 * Implements the scale and drawing model on top of the device primitives. Each drawing call
 * converts its scale-unit coordinates to millimetres with toMm, builds the pen from the fore
 * colour, width and style, calls the matching primitive and moves the current point. Scale width
 * and height come either from the stored user values or from the device size times units per
 * millimetre. Text is measured in millimetres and converted back to scale units.
 */
#include "DrawingSurface.h"

#include "RuntimeError.h"

#include <cmath>

DrawingSurface& DrawingSurface::bound(DrawingSurface* surface)
{
    if (!surface)
        throw RuntimeError(RuntimeError::ObjectNotSet);
    return *surface;
}

int DrawingSurface::logPixelsY() const
{
    // Pixels per millimetre times 25.4 mm per inch, rounded: 4 px/mm gives 102.
    return int(std::lround(pixelsPerMmY() * 25.4));
}

double DrawingSurface::unitsPerMm(int mode) const
{
    switch (mode) {
    // Units in one millimetre for each mode, with 1 for Millimeter and any mode not listed; at
    // 1440 twips per inch, 1 mm is about 56.7 twips.
    case Twip: return 1440 / 25.4;
    case Point: return 72 / 25.4;
    case Pixel: return pixelsPerMmX();
    case Inch: return 1 / 25.4;
    case Centimeter: return 0.1;
    default: return 1;
    }
}

void DrawingSurface::setScaleMode(int mode)
{
    m_scaleMode = mode;
    // Standard modes always put the origin back at the top-left; switching to User keeps the old
    // origin and the stored width and height.
    if (mode != User) {
        m_left = 0;
        m_top = 0;
    }
}

double DrawingSurface::scaleWidth() const
{
    return m_scaleMode == User ? m_width : sizeMm().width() * unitsPerMm(m_scaleMode);
}

double DrawingSurface::scaleHeight() const
{
    if (m_scaleMode == User)
        return m_height;
    // Pixels are square on both axes only where the device says so.
    return m_scaleMode == Pixel ? sizeMm().height() * pixelsPerMmY() : sizeMm().height() * unitsPerMm(m_scaleMode);
}

void DrawingSurface::scale(double x1, double y1, double x2, double y2)
{
    m_scaleMode = User;
    m_left = x1;
    m_top = y1;
    m_width = x2 - x1;
    m_height = y2 - y1;
}

DrawingSurface::ScaleState DrawingSurface::scaleState() const
{
    return {m_scaleMode, m_left, m_top, scaleWidth(), scaleHeight()};
}

void DrawingSurface::restoreScale(const ScaleState& state)
{
    // A user scale is rebuilt from its corners, while a standard one needs only its mode because
    // its size follows from the device.
    if (state.mode == User)
        scale(state.left, state.top, state.left + state.width, state.top + state.height);
    else
        setScaleMode(state.mode);
}

QPointF DrawingSurface::toMm(double x, double y) const
{
    const QSizeF size = sizeMm();
    // On a 200 mm wide surface with scale(0, 0, 100, 50), x = 25 gives 25 × 200 / 100 = 50 mm.
    return {(x - m_left) * size.width() / scaleWidth(), (y - m_top) * size.height() / scaleHeight()};
}

QColor DrawingSurface::color(std::int32_t rgb)
{
    // Red is the low byte, green the next and blue the third; the top byte is dropped.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

double DrawingSurface::textWidth(const QString& text) const
{
    return measureMm(text, m_font).width() * scaleWidth() / sizeMm().width();
}

double DrawingSurface::textHeight(const QString&) const
{
    // One line of text is as high as its font, whatever it says.
    return measureMm(QString(), m_font).height() * scaleHeight() / sizeMm().height();
}

DrawingSurface::Pen DrawingSurface::pen() const
{
    return {color(m_foreColor), m_drawWidth, m_drawStyle};
}

QColor DrawingSurface::insideFill() const
{
    // An invalid colour tells drawBox and drawCircle to leave the inside transparent.
    return m_fillStyle == Solid ? color(m_fillColor) : QColor();
}

void DrawingSurface::print(const QString& text)
{
    drawText(toMm(m_currentX, m_currentY), text, m_font, color(m_foreColor));
    // Only x advances, by the text's width, so successive prints continue on the same line.
    m_currentX += textWidth(text);
}

void DrawingSurface::line(double x1, double y1, double x2, double y2)
{
    drawLine(toMm(x1, y1), toMm(x2, y2), pen());
    m_currentX = x2;
    m_currentY = y2;
}

void DrawingSurface::box(double x1, double y1, double x2, double y2, bool filled)
{
    const QRectF rect = QRectF(toMm(x1, y1), toMm(x2, y2)).normalized();
    drawBox(rect, pen(), filled ? color(m_foreColor) : insideFill());
    m_currentX = x2;
    m_currentY = y2;
}

void DrawingSurface::circle(double cx, double cy, double radius)
{
    // The radius is converted with the horizontal scale only and made positive, so a scale running
    // right to left still gives a positive radius.
    const double radiusMm = std::fabs(radius * sizeMm().width() / scaleWidth());
    drawCircle(toMm(cx, cy), radiusMm, pen(), insideFill());
    m_currentX = cx;
    m_currentY = cy;
}

void DrawingSurface::pset(double x, double y)
{
    drawPoint(toMm(x, y), pen());
    m_currentX = x;
    m_currentY = y;
}

void DrawingSurface::textOut(int pixelX, int pixelY, const QString& text, const LogFont& font)
{
    // The pixel coordinates go to the device as they are, without the scale, and the current point
    // does not move.
    drawRotatedText(QPointF(pixelX, pixelY), text, font, color(m_foreColor));
}

void DrawingSurface::cls()
{
    clear();
    // The current point returns to the scale's origin, which under a user scale need not be 0, 0.
    m_currentX = m_left;
    m_currentY = m_top;
}
