#pragma once
// ResultPage: what the main window and the page commands need of a result
// page (the single-record page mdiSEITE1, the multiple-evaluation page
// mdiMSEITE1), without knowing its widgets.
#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>

class PrinterSurface;

class ResultPage {
public:
    virtual ~ResultPage() = default;

    // The page's name ("mdiSEITE1", "mdiMSEITE1"); the page list orders by it.
    virtual QString pageName() const = 0;
    // Whether it shows several records (the main window's state of a multiple evaluation).
    virtual bool multiple() const { return pageName().contains(QStringLiteral("mdiMSEITE"), Qt::CaseInsensitive); }

    // Prints the page into the document of the printer: on a new sheet when
    // the document already holds sheets, on further sheets when its rows do
    // not fit one. The caller ends the document.
    virtual void DRUCKEN(PrinterSurface& printer) = 0;
    // Applies the layout dialog's choices (colours as 32-bit RGB) and redraws.
    virtual void KONTEXT(bool header, bool pageNumbers, std::int32_t formColour, std::int32_t pictureColour) = 0;

    // The page's visible pictures in control order, each by its control name.
    struct Picture {
        QString name;
        QImage image;
    };
    virtual QList<Picture> pictures() = 0;
};
