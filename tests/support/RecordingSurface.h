#pragma once
// RecordingSurface: a picture surface of an exact size in millimetres that
// records everything drawn on it — texts with font and top-left corner,
// lines, boxes, circles, points, rotated texts — in millimetres from its
// top-left corner, and still draws it, so measurements are real.
#include "PictureSurface.h"

#include <QList>
#include <QTest>

// REQUIRE_TEXT(name, surface, text): declares name as the first text equal to
// text drawn on surface; when there is none, the test fails there, showing
// what was drawn, and the test function returns.
#define REQUIRE_TEXT(name, surface, text)                                          \
    const RecordingSurface::Text* name = (surface).find(text);                      \
    QVERIFY2(name, qPrintable(QStringLiteral("\"%1\" was not drawn; drawn: %2")     \
                                  .arg(QString(text), (surface).allText())))

class RecordingSurface : public PictureSurface {
public:
    struct Text {
        QString text;
        SurfaceFont font;
        QPointF topLeft;
        QColor color;
        QSizeF size;   // measured in its font
        double right() const { return topLeft.x() + size.width(); }
        double bottom() const { return topLeft.y() + size.height(); }
    };
    struct Line {
        QPointF from, to;
        QColor color;
        int width;
    };
    struct Box {
        QRectF rect;
        QColor color;
        QColor fill;   // invalid: not filled
    };
    struct Circle {
        QPointF centre;
        double radius;
        QColor color;
        QColor fill;
    };
    struct Point {
        QPointF at;
        QColor color;
    };
    struct Rotated {
        QPointF pixel;
        QString text;
        LogFont font;
    };

    explicit RecordingSurface(QSizeF sizeMm, const QString& name = QStringLiteral("picBILD11"));

    QSizeF sizeMm() const override { return m_sizeMm; }

    QList<Text> texts;
    QList<Line> lines;
    QList<Box> boxes;
    QList<Circle> circles;
    QList<Point> points;
    QList<Rotated> rotated;
    void forget();

    // The texts joined in drawing order.
    QString allText() const;
    // The first recorded text equal to text, or null (REQUIRE_TEXT when it
    // must be there).
    const Text* find(const QString& text) const;

protected:
    void drawText(QPointF topLeftMm, const QString& text, const SurfaceFont& font, const QColor& color) override;
    void drawLine(QPointF fromMm, QPointF toMm, const Pen& pen) override;
    void drawBox(const QRectF& rectMm, const Pen& pen, const QColor& fill) override;
    void drawCircle(QPointF centreMm, double radiusMm, const Pen& pen, const QColor& fill) override;
    void drawPoint(QPointF pointMm, const Pen& pen) override;
    void drawRotatedText(QPointF pixel, const QString& text, const LogFont& font, const QColor& color) override;

private:
    QSizeF m_sizeMm;
};
