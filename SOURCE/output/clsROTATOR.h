#pragma once
// clsROTATOR: rotated text. Draws a label at the device's current point with
// the device's current font, turned counter-clockwise by Angle degrees,
// through the surface's logical-font text output.
#include "DrawingSurface.h"

class clsROTATOR {
public:
    // Binds the drawing surface and measures its pixels per scale unit.
    void setDevice(DrawingSurface* device);
    DrawingSurface* Device() const { return m_device; }

    short Angle() const { return m_angle; }
    void setAngle(short degrees) { m_angle = degrees; }

    void Label(const QString& text);

    // The logical font of a label in the device's current font.
    LogFont labelFont() const;

private:
    int PixelX(double x) const;
    int PixelY(double y) const;

    DrawingSurface* m_device = nullptr;
    float m_scaleLeft = 0;
    float m_scaleTop = 0;
    float m_pixelsPerUnitX = 1;
    float m_pixelsPerUnitY = 1;
    short m_angle = 0;
};
