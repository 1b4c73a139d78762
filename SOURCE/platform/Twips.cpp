/*
 * Converts between twips and pixels using the device's logical DPI, separately for each axis.
 */
#include "Twips.h"

#include <QPaintDevice>
#include <cmath>

int Twips::toPixelsX(double twips, const QPaintDevice* device)
{
    // Rounded to the nearest pixel; for example, 720 twips at 96 DPI gives 48 pixels.
    return int(std::lround(twips * device->logicalDpiX() / PerInch));
}

int Twips::toPixelsY(double twips, const QPaintDevice* device)
{
    return int(std::lround(twips * device->logicalDpiY() / PerInch));
}

double Twips::fromPixelsX(int pixels, const QPaintDevice* device)
{
    return pixels * PerInch / device->logicalDpiX();
}

double Twips::fromPixelsY(int pixels, const QPaintDevice* device)
{
    return pixels * PerInch / device->logicalDpiY();
}
