/*
 * Keeps a widget's drawing in an RGB32 image held at the widget's size. painter() opens a QPainter
 * on that image on first use and schedules a repaint. image(), clear(), paintEvent() and the
 * destructor end that painter first, so the image is never replaced or handed out while a painter
 * is still active on it. fitImage brings the image to the widget's current size before any drawing
 * or painting, keeping the old content at the top left.
 */
#include "PictureSurface.h"

#include <QPaintEvent>
#include <cmath>

PictureSurface::PictureSurface(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = newImage();
}

QImage PictureSurface::newImage()
{
    m_dpiX = logicalDpiX();
    m_dpiY = logicalDpiY();
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    // Text measured on the image must match the screen's resolution.
    image.setDotsPerMeterX(int(std::lround(m_dpiX / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(m_dpiY / 0.0254)));
    image.fill(color(m_backColor));
    return image;
}

PictureSurface::~PictureSurface()
{
    endPainting();
}

QSizeF PictureSurface::widgetSizeMm(const QWidget& widget)
{
    return {widget.width() * 25.4 / widget.logicalDpiX(), widget.height() * 25.4 / widget.logicalDpiY()};
}

QSizeF PictureSurface::sizeMm() const
{
    return {width() * 25.4 / m_dpiX, height() * 25.4 / m_dpiY};
}

double PictureSurface::pixelsPerMmX() const
{
    return m_dpiX / 25.4;
}

double PictureSurface::pixelsPerMmY() const
{
    return m_dpiY / 25.4;
}

void PictureSurface::setBackColor(std::int32_t rgb)
{
    m_backColor = rgb;
    cls();
}

QImage PictureSurface::image()
{
    endPainting();
    fitImage();
    return m_image;
}

QPainter& PictureSurface::painter()
{
    if (!m_painter.isActive()) {
        fitImage();
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }
    // Each fetch of the painter schedules a repaint, because the caller is about to draw and the
    // widget must show the image again.
    update();
    return m_painter;
}

void PictureSurface::endPainting()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PictureSurface::clear()
{
    endPainting();
    // A window moved to another screen may have a new resolution.
    if (m_image.size() == size() && m_dpiX == logicalDpiX() && m_dpiY == logicalDpiY())
        m_image.fill(color(m_backColor));
    else
        m_image = newImage();
    update();
}

void PictureSurface::paintEvent(QPaintEvent* event)
{
    endPainting();
    fitImage();
    QPainter widgetPainter(this);
    // Only the exposed rectangle is copied from the image, at the same position, since the image
    // and the widget share coordinates.
    widgetPainter.drawImage(event->rect(), m_image, event->rect());
}

void PictureSurface::fitImage()
{
    // The widget may have been resized while hidden, before any resize
    // event: what is drawn keeps its place, new room is background.
    if (m_image.size() == size() || width() < 1 || height() < 1)
        return;
    QImage fitted = newImage();
    QPainter copy(&fitted);
    copy.drawImage(0, 0, m_image);
    copy.end();
    m_image = fitted;
}
