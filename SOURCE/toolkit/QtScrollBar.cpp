/*
 * Reports the scroll bar's height in millimetres, using the vertical logical DPI.
 */
#include "QtScrollBar.h"

QtScrollBar::QtScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
{
}

double QtScrollBar::heightMm() const
{
    return height() * 25.4 / logicalDpiY();
}
