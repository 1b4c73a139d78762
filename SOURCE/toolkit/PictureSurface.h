#pragma once
// PictureSurface: the picture box of a result page — a widget whose drawing
// persists (auto-redraw): everything is drawn into an image kept at the
// widget's size and painted from it whenever the window needs repainting.
// One device pixel is one screen pixel at the widget's logical resolution.
#include "PainterSurface.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

class PictureSurface : public QWidget, public PainterSurface {
public:
    explicit PictureSurface(QWidget* parent = nullptr);
    ~PictureSurface() override;

    // The drawing model's font, not the widget's.
    using DrawingSurface::font;
    using DrawingSurface::setFont;

    QString name() const override { return objectName(); }
    bool isPrinter() const override { return false; }
    QSizeF sizeMm() const override;
    double pixelsPerMmX() const override;
    double pixelsPerMmY() const override;

    std::int32_t backColor() const { return m_backColor; }
    // Sets the background and clears the picture, as a picture box does.
    void setBackColor(std::int32_t rgb);

    // The picture as drawn so far.
    QImage image();

    // The inner size of any widget in millimetres at its logical resolution.
    static QSizeF widgetSizeMm(const QWidget& widget);

protected:
    QPaintDevice& device() const override { return const_cast<QImage&>(m_image); }
    QPainter& painter() override;
    void clear() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void endPainting();
    // A blank image at the widget's size and the screen's resolution now.
    QImage newImage();
    void fitImage();

    QImage m_image;
    // The logical resolution the image was made for. Asking the widget goes
    // through its screen each time, far too slow for every text drawn, so
    // it is asked only when the image is made or cleared.
    double m_dpiX = 96;
    double m_dpiY = 96;
    QPainter m_painter;
    std::int32_t m_backColor = 0xFFFFFF;
};
