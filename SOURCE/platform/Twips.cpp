#include "Twips.h"

#include <QWidget>
#include <cmath>

int Twips::toPixelsX(double twips, const QWidget* widget)
{
    return int(std::lround(twips * widget->logicalDpiX() / PerInch));
}

int Twips::toPixelsY(double twips, const QWidget* widget)
{
    return int(std::lround(twips * widget->logicalDpiY() / PerInch));
}

double Twips::fromPixelsX(int pixels, const QWidget* widget)
{
    return pixels * PerInch / widget->logicalDpiX();
}

double Twips::fromPixelsY(int pixels, const QWidget* widget)
{
    return pixels * PerInch / widget->logicalDpiY();
}
