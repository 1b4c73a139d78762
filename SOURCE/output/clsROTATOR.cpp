/*
 * Draws a text label at the device's current point, turned by the angle, by building a logical
 * font from the device's current font and passing it, with pixel coordinates, to the surface's
 * text output. Call setDevice first: it caches the scale origin and the pixels per unit that
 * PixelX and PixelY use, so a later change of the device's scale is not seen until setDevice is
 * called again.
 */
#include "clsROTATOR.h"

#include <cmath>

void clsROTATOR::setDevice(DrawingSurface* device)
{
    m_device = device;
    m_scaleLeft = float(device->scaleLeft());
    m_scaleTop = float(device->scaleTop());
    m_pixelsPerUnitX = float(device->pixelsPerUnitX());
    m_pixelsPerUnitY = float(device->pixelsPerUnitY());
}

int clsROTATOR::PixelX(double x) const
{
    return int(std::lround((x - m_scaleLeft) * m_pixelsPerUnitX));
}

int clsROTATOR::PixelY(double y) const
{
    return int(std::lround((y - m_scaleTop) * m_pixelsPerUnitY));
}

LogFont clsROTATOR::labelFont() const
{
    const SurfaceFont& font = m_device->font();
    // The size in points gives the em; the classic record wants the cell,
    // about 1.175 times as high.
    const long points = std::lrint(m_device->logPixelsY() * font.size) / 72;
    LogFont logFont;
    logFont.height = int(std::lround(points * 1.175));
    // Escapement and orientation are in tenths of a degree, so an Angle of 90 becomes 900.
    logFont.escapement = m_angle * 10;
    logFont.orientation = m_angle * 10;
    logFont.weight = font.weight;
    logFont.italic = font.italic;
    logFont.underline = font.underline;
    logFont.strikeOut = font.strikethrough;
    logFont.faceName = font.name;
    return logFont;
}

void clsROTATOR::Label(const QString& text)
{
    m_device->textOut(PixelX(m_device->currentX()), PixelY(m_device->currentY()), text, labelFont());
}
