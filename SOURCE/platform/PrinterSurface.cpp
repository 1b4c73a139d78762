#include "PrinterSurface.h"

#include "RuntimeError.h"

#include <QPageLayout>
#include <QPrinterInfo>

PrinterSurface::PrinterSurface(const QString& pdfPath, bool preferPrinter)
    : m_printer(QPrinter::HighResolution)
{
    if (preferPrinter && printerExists()) {
        m_printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    } else {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(pdfPath);
        m_printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    m_printer.setPageSize(QPageSize(QPageSize::A4));
    m_printer.setPageOrientation(QPageLayout::Portrait);
    measurePage();
}

void PrinterSurface::measurePage()
{
    m_sizeMm = m_printer.pageLayout().paintRect(QPageLayout::Millimeter).size();
}

void PrinterSurface::usePrinter(const QString& printerName)
{
    m_printer.setOutputFormat(QPrinter::NativeFormat);
    m_printer.setPrinterName(printerName);
    measurePage();
}

PrinterSurface::~PrinterSurface()
{
    endDoc();
}

bool PrinterSurface::printerExists()
{
    return !QPrinterInfo::defaultPrinter().isNull();
}


double PrinterSurface::pixelsPerMmX() const
{
    return m_printer.resolution() / 25.4;
}

double PrinterSurface::pixelsPerMmY() const
{
    return m_printer.resolution() / 25.4;
}

void PrinterSurface::setPaperSize(int code)
{
    if (code != PaperA4)
        throw RuntimeError(RuntimeError::InvalidPropertyValue);
    m_printer.setPageSize(QPageSize(QPageSize::A4));
    measurePage();
}

int PrinterSurface::orientation() const
{
    return m_printer.pageLayout().orientation() == QPageLayout::Landscape ? Landscape : Portrait;
}

void PrinterSurface::setOrientation(int orientation)
{
    if (orientation != Portrait && orientation != Landscape)
        throw RuntimeError(RuntimeError::InvalidPropertyValue);
    m_printer.setPageOrientation(orientation == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    measurePage();
}

QPainter& PrinterSurface::painter()
{
    if (!m_painter.isActive() && !m_painter.begin(&m_printer))
        throw RuntimeError(RuntimeError::PrinterError);
    return m_painter;
}

void PrinterSurface::newPage()
{
    if (!painter().isActive() || !m_printer.newPage())
        throw RuntimeError(RuntimeError::PrinterError);
}

void PrinterSurface::endDoc()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PrinterSurface::killDoc()
{
    if (m_painter.isActive()) {
        m_printer.abort();
        m_painter.end();
    }
}
