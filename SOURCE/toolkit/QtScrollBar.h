/*
 * Adapts a vertical QScrollBar to the ScrollBar interface, forwarding each call to the widget's
 * own method. heightMm converts the pixel height with the widget's logical DPI.
 */
#pragma once
// QtScrollBar: a vertical QScrollBar as the scroll bar of a result page's
// picture.
#include "ScrollBar.h"

#include <QScrollBar>

class QtScrollBar : public QScrollBar, public ScrollBar {
    Q_OBJECT
public:
    explicit QtScrollBar(QWidget* parent = nullptr);

    int value() const override { return QScrollBar::value(); }
    int minimum() const override { return QScrollBar::minimum(); }
    int maximum() const override { return QScrollBar::maximum(); }
    void setRange(int minimum, int maximum) override { QScrollBar::setRange(minimum, maximum); }
    void setPageStep(int step) override { QScrollBar::setPageStep(step); }
    void setSingleStep(int step) override { QScrollBar::setSingleStep(step); }

    bool isHidden() const override { return QScrollBar::isHidden(); }
    void show() override { QScrollBar::show(); }
    void hide() override { QScrollBar::hide(); }
    void setGeometry(int x, int y, int width, int height) override { QScrollBar::setGeometry(x, y, width, height); }
    // For example, 96 pixels at 96 DPI gives 25.4 mm.
    double heightMm() const override;
};
