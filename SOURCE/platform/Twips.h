#pragma once
// Twips: form and control geometry is given in twips (1440 per inch, 56.7
// per millimetre); on screen it is converted with the widget's logical DPI.
class QWidget;

class Twips {
public:
    static constexpr double PerInch = 1440.0;
    static constexpr double PerMillimetre = 56.7;

    static int toPixelsX(double twips, const QWidget* widget);
    static int toPixelsY(double twips, const QWidget* widget);
    static double fromPixelsX(int pixels, const QWidget* widget);
    static double fromPixelsY(int pixels, const QWidget* widget);
};
