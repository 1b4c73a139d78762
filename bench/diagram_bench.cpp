// The diagram of the input data: 10,000 specimens drawn by the diagram
// drawer (axes, grid, saturation lines, markers, the running numbers that
// find room) on the page's screen picture and to a PDF page, against the
// same grid, lines, markers and as many numbers drawn straight with
// QPainter, in the same run (as the picture: no antialiasing but of texts).
#include "Bench.h"
#include "DialogService.h"
#include "PictureSurface.h"
#include "PrinterSurface.h"
#include "SaturationDiagram.h"
#include "SaturationDiagramDrawer.h"
#include "SilentDialogs.h"
#include "Value.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace {
constexpr int Specimens = 10000;

// A cloud of compacted samples around w 18 %, ρd 1.75, some of them wet.
SaturationDiagram cloud()
{
    SaturationDiagram::Record record;
    record.code = "B1";
    record.rhoS = 2.65;
    record.rhoW = 1.0;
    for (int i = 0; i < Specimens; ++i) {
        const double a = (i * 7919 % 1000) / 1000.0, b = (i * 104729 % 1000) / 1000.0;
        record.specimens.push_back({i, 0.10 + 0.16 * a, 1.55 + 0.30 * b - 0.2 * a});
    }
    return SaturationDiagram({record});
}

// The drawer's geometry straight to QPainter in device pixels, pens of whole
// pixels as the surfaces draw them: grid, frame, the three lines in 80
// segments each, the ticks' labels, a disc per point and `labels` numbers.
void drawDirect(QPainter& painter, double pixelsPerMm, const SaturationDiagram& diagram, const QRectF& plot, int labels)
{
    const auto& w = diagram.wAxis();
    const auto& rho = diagram.rhoAxis();
    const auto x = [&](double percent) {
        return (plot.left() + (percent - w.low) / (w.high - w.low) * plot.width()) * pixelsPerMm;
    };
    const auto y = [&](double value) {
        return (plot.bottom() - (value - rho.low) / (rho.high - rho.low) * plot.height()) * pixelsPerMm;
    };
    const auto pen = [&](const QColor& colour, double mm) {
        return QPen(colour, std::max(1, int(std::lround(mm * pixelsPerMm))));
    };
    const QRectF frame(plot.topLeft() * pixelsPerMm, plot.size() * pixelsPerMm);
    painter.setPen(pen(QColor(200, 200, 200), 0.1));
    for (double t : w.ticks())
        painter.drawLine(QPointF(x(t), frame.top()), QPointF(x(t), frame.bottom()));
    for (double t : rho.ticks())
        painter.drawLine(QPointF(frame.left(), y(t)), QPointF(frame.right(), y(t)));
    painter.setPen(pen(Qt::black, 0.25));
    painter.drawRect(frame);
    QFont font("Arial");
    font.setPointSizeF(8);
    painter.setFont(font);
    for (double t : w.ticks())
        painter.drawText(QPointF(x(t), frame.bottom() + 4 * pixelsPerMm), QString::number(t));
    for (double t : rho.ticks())
        painter.drawText(QPointF(frame.left() - 8 * pixelsPerMm, y(t)), QString::number(t, 'f', rho.decimals()));
    painter.setPen(pen(QColor(70, 70, 70), 0.3));
    for (double Sr : SaturationDiagram::Saturations) {
        const double start = std::max(w.low / 100, SaturationDiagram::waterContent(rho.high, Sr, 2.65, 1.0));
        const double end = std::min(w.high / 100, SaturationDiagram::waterContent(rho.low, Sr, 2.65, 1.0));
        QPointF previous(x(start * 100), y(SaturationDiagram::dryDensity(start, Sr, 2.65, 1.0)));
        for (int i = 1; i <= 80; ++i) {
            const double value = start + (end - start) * i / 80;
            const QPointF next(x(value * 100), y(SaturationDiagram::dryDensity(value, Sr, 2.65, 1.0)));
            painter.drawLine(previous, next);
            previous = next;
        }
    }
    painter.setPen(pen(Qt::black, 0.15));
    painter.setBrush(Qt::black);
    for (const SaturationDiagram::Specimen& s : diagram.records().front().specimens)
        painter.drawEllipse(QPointF(x(s.w * 100), y(s.rhoD)), 0.7 * pixelsPerMm, 0.7 * pixelsPerMm);
    font.setPointSizeF(7);
    painter.setFont(font);
    int drawn = 0;
    for (const SaturationDiagram::Specimen& s : diagram.records().front().specimens) {
        if (drawn++ == labels)
            break;
        painter.drawText(QPointF(x(s.w * 100) + 1.4 * pixelsPerMm, y(s.rhoD) + pixelsPerMm), QString::number(s.number));
    }
}

// Ours and the floor taking turns, best of `rounds` each: a machine busy
// with other work slows both alike.
Turns inTurns(const std::function<void()>& ours, const std::function<void()>& floor, int rounds)
{
    return takeTurns(rounds, [&] { return milliseconds(ours); }, [&] { return milliseconds(floor); });
}
}

BENCHMARK(diagram)
{
    SilentDialogs dialogs;
    DialogService::install(&dialogs);
    Value::setDecimalSeparator(",");
    const SaturationDiagram diagram = cloud();
    SaturationDiagramDrawer drawer;

    // The page's picture: 240 x 130 mm.
    PictureSurface picture;
    picture.resize(int(240 * picture.logicalDpiX() / 25.4), int(130 * picture.logicalDpiY() / 25.4));
    picture.setScaleMode(DrawingSurface::Millimeter);
    const QRectF frame(3, 3, 234, 124);
    drawer.draw(picture, diagram, frame);
    const int labels = diagram.pointCount() - drawer.unlabelled();
    QImage image(picture.size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(picture.logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(int(picture.logicalDpiY() / 0.0254));
    const Turns screen = inTurns(
        [&] {
            picture.cls();
            drawer.draw(picture, diagram, frame);
        },
        [&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            drawDirect(painter, picture.logicalDpiX() / 25.4, diagram, drawer.plotArea(), labels);
        },
        15);
    printHead("diagram drawer", "direct drawing");
    printRow(QString("screen picture, 240 x 130 mm, %1 specimens, %2 numbered, best of 15").arg(Specimens).arg(labels),
             screen);

    QTemporaryDir dir;
    const QRectF sheet(14, 35, 267, 143);
    const Turns pdf = inTurns(
        [&] {
            PrinterSurface printer(dir.filePath("ours.pdf"), false);
            printer.setOrientation(PrinterSurface::Landscape);
            printer.setScaleMode(DrawingSurface::Millimeter);
            drawer.draw(printer, diagram, sheet);
            printer.endDoc();
        },
        [&] {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath("direct.pdf"));
            printer.setPageOrientation(QPageLayout::Landscape);
            printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            QPainter painter(&printer);
            drawDirect(painter, printer.resolution() / 25.4, diagram, drawer.plotArea(),
                       diagram.pointCount() - drawer.unlabelled());
        },
        5);
    printRow("PDF page, best of 5", pdf);
}
