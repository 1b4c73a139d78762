#pragma once
// Twips: form and control geometry is given in twips (1440 per inch, 56.7
// per millimetre); on screen it is converted with the logical DPI of the
// paint device (the widget) it is drawn on.
class QPaintDevice;

class Twips {
public:
    static constexpr double PerInch = 1440.0;
    static constexpr double PerMillimetre = 56.7;

    static int toPixelsX(double twips, const QPaintDevice* device);
    static int toPixelsY(double twips, const QPaintDevice* device);
    static double fromPixelsX(int pixels, const QPaintDevice* device);
    static double fromPixelsY(int pixels, const QPaintDevice* device);
};
