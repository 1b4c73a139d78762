#pragma once
// ScrollBar: the vertical scroll bar that a table places beside its body on
// the screen and reads the rows in view from. Positions and sizes are device
// pixels of the picture the bar sits on; the value runs over the range set.
class ScrollBar {
public:
    virtual ~ScrollBar() = default;

    virtual int value() const = 0;
    virtual int minimum() const = 0;
    virtual int maximum() const = 0;
    virtual void setRange(int minimum, int maximum) = 0;
    virtual void setPageStep(int step) = 0;
    virtual void setSingleStep(int step) = 0;

    virtual bool isHidden() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setGeometry(int x, int y, int width, int height) = 0;
    // The bar's height in millimetres at its logical resolution.
    virtual double heightMm() const = 0;
};
