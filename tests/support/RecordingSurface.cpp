/*
 * Each drawing call is first appended to a public list and then passed on to PictureSurface, so
 * the picture is really drawn and recorded text sizes come from real measurement. Tests search the
 * texts with find or allText and empty the lists with forget between drawings.
 */
#include "RecordingSurface.h"

#include <cmath>

RecordingSurface::RecordingSurface(QSizeF sizeMm, const QString& name)
    : m_sizeMm(sizeMm)
{
    setObjectName(name);
    // The size in pixels is rounded up, so the picture covers the whole size asked; e.g. 10.2 mm
    // at 4 pixels per mm gives 40.8, then 41 pixels.
    resize(int(std::ceil(sizeMm.width() * pixelsPerMmX())), int(std::ceil(sizeMm.height() * pixelsPerMmY())));
    setScaleMode(Millimeter);
}

void RecordingSurface::forget()
{
    // Only the records are emptied; what was already drawn stays on the picture.
    texts.clear();
    lines.clear();
    boxes.clear();
    circles.clear();
    points.clear();
    rotated.clear();
}

QString RecordingSurface::allText() const
{
    QString all;
    // Texts are joined without separators, in drawing order, as REQUIRE_TEXT shows them.
    for (const Text& t : texts)
        all += t.text;
    return all;
}

const RecordingSurface::Text* RecordingSurface::find(const QString& text) const
{
    // Only exact matches count, and with duplicates the first drawn wins. The pointer points into
    // texts, so forget or further drawing may invalidate it.
    for (const Text& t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

void RecordingSurface::drawText(QPointF topLeftMm, const QString& text, const SurfaceFont& font, const QColor& color)
{
    // The text is measured in its own font before drawing, which gives right() and bottom() the
    // text's extent.
    texts.append({text, font, topLeftMm, color, measureMm(text, font)});
    PictureSurface::drawText(topLeftMm, text, font, color);
}

void RecordingSurface::drawLine(QPointF fromMm, QPointF toMm, const Pen& pen)
{
    lines.append({fromMm, toMm, pen.color, pen.width});
    PictureSurface::drawLine(fromMm, toMm, pen);
}

void RecordingSurface::drawBox(const QRectF& rectMm, const Pen& pen, const QColor& fill)
{
    boxes.append({rectMm, pen.color, fill});
    PictureSurface::drawBox(rectMm, pen, fill);
}

void RecordingSurface::drawCircle(QPointF centreMm, double radiusMm, const Pen& pen, const QColor& fill)
{
    circles.append({centreMm, radiusMm, pen.color, fill});
    PictureSurface::drawCircle(centreMm, radiusMm, pen, fill);
}

void RecordingSurface::drawPoint(QPointF pointMm, const Pen& pen)
{
    points.append({pointMm, pen.color});
    PictureSurface::drawPoint(pointMm, pen);
}

void RecordingSurface::drawRotatedText(QPointF pixel, const QString& text, const LogFont& font, const QColor& color)
{
    // Rotated text keeps its position in pixels, and its colour is not recorded.
    rotated.append({pixel, text, font});
    PictureSurface::drawRotatedText(pixel, text, font, color);
}
