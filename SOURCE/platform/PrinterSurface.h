#pragma once
// PrinterSurface: the printer as a drawing surface — the system's default
// printer when one exists, otherwise a PDF file. The drawable area is the
// printable area of the sheet (on a PDF the whole sheet). Paper size and
// orientation are set before the first output; the document starts with the
// first output and ends with endDoc() (or on destruction).
#include "PainterSurface.h"

#include <QPainter>
#include <QPrinter>

class PrinterSurface : public PainterSurface {
public:
    static constexpr int PaperA4 = 9;
    static constexpr int Portrait = 1;
    static constexpr int Landscape = 2;

    // pdfPath: the file written when there is no printer, or always when
    // preferPrinter is false.
    explicit PrinterSurface(const QString& pdfPath, bool preferPrinter = true);
    ~PrinterSurface() override;

    static bool printerExists();

    QString name() const override { return QStringLiteral("Printer"); }
    bool isPrinter() const override { return true; }
    QSizeF sizeMm() const override { return m_sizeMm; }
    double pixelsPerMmX() const override;
    double pixelsPerMmY() const override;

    // Prints on the named printer instead; before the first output only.
    void usePrinter(const QString& printerName);
    // Whether the printer or the file reported a failure, or the PDF file
    // was not whole when the document ended (it is then removed).
    bool hasFailed() const { return m_cutShort || m_printer.printerState() == QPrinter::Error; }

    bool isPdf() const { return m_printer.outputFormat() == QPrinter::PdfFormat; }
    QString outputFileName() const { return m_printer.outputFileName(); }

    // Paper size code (9: A4; nothing else is used) and orientation (1, 2).
    void setPaperSize(int code);
    int orientation() const;
    void setOrientation(int orientation);

    // Whether the document holds output already (it starts with the first).
    bool hasOutput() const { return m_painter.isActive(); }
    void newPage();
    // Ends the document and sends it to the printer (or closes the file and
    // reads it back: a PDF that is not whole is removed, see hasFailed()).
    void endDoc();
    // Discards the document.
    void killDoc();

protected:
    QPaintDevice& device() const override { return const_cast<QPrinter&>(m_printer); }
    QPainter& painter() override;
    void clear() override {}

private:
    // The printable area, read again whenever paper or orientation change.
    void measurePage();

    QPrinter m_printer;
    QSizeF m_sizeMm;
    QPainter m_painter;
    bool m_cutShort = false;
};
