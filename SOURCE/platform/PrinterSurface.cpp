#include "PrinterSurface.h"

#include "RuntimeError.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace {
// Whether a PDF file is whole. The PDF writer does not report a write that
// fell short (a full disk, a file size limit), so what it wrote is read
// back: the file must end with its trailer, and the cross-reference table
// the trailer points to must find every object where the table says it
// begins — a part lost anywhere moves what follows it.
bool isWholePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pdf = file.readAll();
    if (file.error() != QFile::NoError || !pdf.startsWith("%PDF-"))
        return false;
    static const QRegularExpression trailer("startxref\\s+(\\d+)\\s+%%EOF\\s*$");
    const QRegularExpressionMatch end = trailer.match(QString::fromLatin1(pdf.right(64)));
    if (!end.hasMatch())
        return false;
    const qsizetype table = end.captured(1).toLongLong();
    if (table <= 0 || table >= pdf.size() || !pdf.mid(table).startsWith("xref"))
        return false;
    // "xref", the first object's number and the count, then one line of 20
    // bytes per object: its offset, generation and "n" (in use) or "f".
    qsizetype at = pdf.indexOf('\n', table) + 1;
    const QList<QByteArray> range = pdf.mid(at, pdf.indexOf('\n', at) - at).trimmed().split(' ');
    if (at <= 0 || range.size() != 2)
        return false;
    const int first = range[0].toInt();
    const int count = range[1].toInt();
    at = pdf.indexOf('\n', at) + 1;
    if (count <= 0 || at + qsizetype(count) * 20 > pdf.size())
        return false;
    for (int k = 0; k < count; ++k, at += 20) {
        if (pdf.at(at + 17) != 'n')
            continue;
        const qsizetype offset = pdf.mid(at, 10).toLongLong();
        if (offset <= 0 || offset >= table || !pdf.mid(offset, 24).startsWith(QByteArray::number(first + k) + " 0 obj"))
            return false;
    }
    return pdf.mid(at).startsWith("trailer");
}
}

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
    if (!m_painter.isActive())
        return;
    m_painter.end();
    // A PDF cut short is no document: it goes. A file that is not a
    // regular one (a FIFO, a device) cannot be read back.
    const QString pdf = isPdf() ? m_printer.outputFileName() : QString();
    if (!pdf.isEmpty() && QFileInfo(pdf).isFile() && !isWholePdf(pdf)) {
        m_cutShort = true;
        QFile::remove(pdf);
    }
}

void PrinterSurface::killDoc()
{
    if (m_painter.isActive()) {
        m_printer.abort();
        m_painter.end();
    }
}
