/*
 * Draws text, lines, boxes, circles and points given in millimetres, and rotated text given at a
 * pixel, onto the device and painter a subclass supplies. Positions are scaled by the device's
 * pixels per millimetre. Each font is built once into a toolkit font with metrics, and the cached
 * entry also keeps the widths of the texts measured in it. Symbol fonts draw in a Greek face, with
 * their text converted.
 */
#include "PainterSurface.h"

#include "SymbolEncoding.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

QFont PainterSurface::toQFont(const SurfaceFont& font)
{
    // Symbol fonts take the configured Greek face, or Arial when none is set; a size of zero or
    // less becomes 1 point, and the weight is held within 1 to 1000.
    const bool greek = font.name.compare(QLatin1StringView("Symbol"), Qt::CaseInsensitive) == 0;
    QFont qfont(greek ? (font.greekFace.isEmpty() ? QStringLiteral("Arial") : font.greekFace) : font.name);
    qfont.setPointSizeF(font.size > 0 ? font.size : 1);
    qfont.setWeight(QFont::Weight(std::clamp(font.weight, 1, 1000)));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikethrough);
    return qfont;
}

QString PainterSurface::shownText(const QString& text, const QString& fontName)
{
    const bool greek = fontName.compare(QLatin1StringView("Symbol"), Qt::CaseInsensitive) == 0;
    return greek ? SymbolEncoding::toGreek(text) : text;
}

PainterSurface::Realised& PainterSurface::realise(const SurfaceFont& font) const
{
    for (Realised& known : m_realised)
        if (known.font == font)
            return known;
    // At 16 fonts the whole cache, with all its measured widths, starts afresh instead of dropping
    // a single entry.
    if (m_realised.size() >= 16)
        m_realised.clear();
    const QFont qfont = toQFont(font);
    m_realised.push_back({font, qfont, QFontMetricsF(qfont, &device()), {}, {}, 0});
    return m_realised.back();
}

double PainterSurface::textAdvance(Realised& realised, const QString& text) const
{
    // The last text is checked first, without hashing; every miss replaces it.
    if (text == realised.lastText)
        return realised.lastWidth;
    realised.lastText = text;
    if (const auto known = realised.widths.find(text); known != realised.widths.end())
        return realised.lastWidth = known->second;
    // A page's texts are few; a long run of different ones starts afresh.
    if (realised.widths.size() >= 4096)
        realised.widths.clear();
    // Widths are in device pixels, so at 300 dpi (11.81 per mm) 236 pixels become about 20 mm in
    // measureMm.
    realised.lastWidth = realised.metrics.horizontalAdvance(shownText(text, realised.font.name));
    realised.widths.emplace(text, realised.lastWidth);
    return realised.lastWidth;
}

QSizeF PainterSurface::measureMm(const QString& text, const SurfaceFont& font) const
{
    Realised& realised = realise(font);
    const double height = realised.metrics.height() / pixelsPerMmY();
    if (text.isEmpty())
        return {0, height};
    return {textAdvance(realised, text) / pixelsPerMmX(), height};
}

QPainter& PainterSurface::preparedPainter(const Pen& pen, const QColor& fill)
{
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine};
    QPainter& p = painter();
    QPen qpen(pen.color, pen.width);
    // Style codes 0 to 6 map through the table; any other code draws solid.
    qpen.setStyle(pen.style >= 0 && pen.style <= 6 ? styles[pen.style] : Qt::SolidLine);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    p.setPen(qpen);
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    return p;
}

void PainterSurface::drawText(QPointF topLeftMm, const QString& text, const SurfaceFont& font, const QColor& color)
{
    QPainter& p = painter();
    const Realised& realised = realise(font);
    // Changing the painter's state costs more than the comparison.
    if (p.font() != realised.qfont)
        p.setFont(realised.qfont);
    // A wide or dashed pen left over from line drawing is replaced by a plain pen in the text
    // colour.
    if (p.pen().color() != color || p.pen().style() != Qt::SolidLine || p.pen().width() > 1)
        p.setPen(color);
    const QPointF origin = toPixels(topLeftMm);
    // QPainter places text by its baseline, so adding the ascent moves the text down from the
    // given top edge.
    p.drawText(QPointF(origin.x(), origin.y() + realised.metrics.ascent()), shownText(text, font.name));
}

void PainterSurface::drawLine(QPointF fromMm, QPointF toMm, const Pen& pen)
{
    preparedPainter(pen, QColor()).drawLine(toPixels(fromMm), toPixels(toMm));
}

void PainterSurface::drawBox(const QRectF& rectMm, const Pen& pen, const QColor& fill)
{
    preparedPainter(pen, fill).drawRect(QRectF(toPixels(rectMm.topLeft()), toPixels(rectMm.bottomRight())));
}

void PainterSurface::drawCircle(QPointF centreMm, double radiusMm, const Pen& pen, const QColor& fill)
{
    // Both radii use the horizontal scale, so the circle stays round in pixels.
    preparedPainter(pen, fill).drawEllipse(toPixels(centreMm), radiusMm * pixelsPerMmX(),
                                           radiusMm * pixelsPerMmX());
}

void PainterSurface::drawPoint(QPointF pointMm, const Pen& pen)
{
    preparedPainter(pen, QColor()).drawPoint(toPixels(pointMm));
}

void PainterSurface::drawRotatedText(QPointF pixel, const QString& text, const LogFont& font, const QColor& color)
{
    SurfaceFont face;
    face.name = font.faceName;
    face.weight = font.weight;
    face.italic = font.italic;
    face.underline = font.underline;
    face.strikethrough = font.strikeOut;
    QFont qfont = toQFont(face);
    // A positive height is the character cell (ascent + descent), not the em.
    qfont.setPixelSize(100);
    const double cell = QFontMetricsF(qfont, &device()).height();
    // For a height of 24 and a cell of 115 pixels at size 100, the pixel size is round(24 × 100 /
    // 115) = 21; a negative height is used as the pixel size itself.
    qfont.setPixelSize(std::max(1, int(std::lround(std::abs(font.height) * (font.height > 0 ? 100 / cell : 1.0)))));
    const QFontMetricsF metrics(qfont, &device());

    QPainter& p = painter();
    // save and restore keep the translation and rotation from reaching later drawing.
    p.save();
    p.setFont(qfont);
    p.setPen(color);
    p.translate(pixel);
    // Escapement is in tenths of a degree: 900 gives rotate(-90), so the text runs upward.
    p.rotate(-font.escapement / 10.0);
    p.drawText(QPointF(0, metrics.ascent()), shownText(text, font.faceName));
    p.restore();
}
