#pragma once
// mdiERGEBNIS: what the two result pages (mdiSEITE1 for one record,
// mdiMSEITE1 for several) share. The page is a child window of the main
// window whose form is a persistent drawing surface in millimetres carrying
// the header and footer; one picture box on it carries the results table
// and the density line, with the scroll bar of the table body.
//
// A page reads its data when it loads (load()), draws with target 0 on the
// screen and with target 1 on the printer, prints a table that does not fit
// one sheet on further sheets, applies the layout dialog's choices
// (KONTEXT), opens that dialog on a click and turns its keys into the main
// window's panel commands.
#include "PictureSurface.h"
#include "ResultPage.h"
#include "TableCells.h"
#include "clsTABELLE.h"

#include <memory>

class PageHost;
class PrinterSurface;
class QtScrollBar;
class clsDATEN;
class clsGRAFIK;
class clsKOPFFUSS;

class mdiERGEBNIS : public PictureSurface, public ResultPage {
public:
    // The page names its form, picture box and scroll bar; the layout of
    // its table and its texts come from the page.
    struct Layout {
        QString pictureName;
        QString scrollBarName;
        QString tableTitle;       // "Bild 11"
        QString lineTitle;        // "Bild 12"
        QString printTitle;       // "Drucken von Seite 1"
        QList<float> screenWidths;
        QList<float> printerWidths;
        QList<int> lines;         // ELGIT
        QList<int> mergedRows;    // ELGITLEER
        QList<int> alignments;    // ELA
        QStringList formats;      // ELFORMAT
        QList<int> statistics;    // ELMW
        QStringList header1;
        QStringList header2;
        float lineRight;          // right end of the density line in mm
    };

    ~mdiERGEBNIS() override;

    // The 14 columns of the specimens, from the running number to the water
    // content at saturation: texts, formats, rules and statistics; the
    // widths are the page's.
    static Layout specimenColumns();

    // Form_Load: reads the data and draws the page with the progress stages.
    void load();
    // Form_Load for a page that is only printed, never shown (the command
    // line): reads the data and draws nothing on the screen, neither now
    // nor after printing.
    void read();

    QString pageName() const override { return objectName(); }
    void DRUCKEN(PrinterSurface& printer) override;
    void KONTEXT(bool header, bool pageNumbers, std::int32_t formColour, std::int32_t pictureColour) override;
    QList<Picture> pictures() override;

    PictureSurface* picture() const { return m_picture; }
    QtScrollBar* scrollBar() const { return m_bar; }
    bool headerShown() const { return m_header; }
    bool pageNumbersShown() const { return m_pageNumbers; }
    // The table renderer of the last drawing (its rows in view: EEZ, ELZ).
    const clsTABELLE* table() const { return m_table.get(); }
    // The body cells as the last drawing showed them.
    const TableCells& bodyCells() const { return m_body; }

    // Form_KeyDown: the page's keys as the main window's panel commands.
    void Form_KeyDown(QKeyEvent* event);

protected:
    mdiERGEBNIS(PageHost& host, const QString& name, Layout layout, QWidget* parent);

    PageHost& host() { return m_host; }

    // One specimen as read: masses, diameter, height and volume from E2
    // (the latter three as stored), results from A2.
    struct Specimen {
        float M1 = 0, M2 = 0, MC = 0;
        Value D, H, V;
        float RHD = 0, W = 0, RH = 0, E = 0, SR = 0, RHSR = 0, WSR = 0;
    };
    // Reads specimen i of the record the data objects address.
    static void readSpecimen(clsDATEN& e2, clsDATEN& a2, int i, Specimen& specimen);
    // Fills a body row from the running number's column on: the running
    // number, the masses, diameter, height and volume, then the results;
    // "-" where a value cannot be shown (no diameter, height or volume, no
    // grain density).
    static void fillRow(TableCells& X, int row, int column, int number, const Specimen& specimen, float RHS);
    // The number of body rows of a record whose data objects give the
    // specimen indices: the highest index plus one, none without specimens.
    static int specimenCount(clsDATEN& e2);
    // Whether keys reach the form before its controls.
    virtual bool keyPreview() const { return true; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Reads the page's data (load steps 2 and 4); progress is reported between.
    virtual void readData() = 0;
    // The table body, one row per specimen; none on a page without a table.
    virtual TableCells body() const { return {}; }
    // The densities of the density line: water, grain.
    virtual void densities(float& water, float& grain) { water = grain = 0; }
    // The codes and the comment of the header.
    virtual QStringList codes() const = 0;
    virtual QString comment() const = 0;
    // The plausibility note line under the table; empty when nothing is odd.
    virtual QString note() = 0;

    // What the picture shows on the screen, below the header and above the
    // note: the results table and the density line.
    virtual void drawPicture();
    // The number of sheets the page prints on, and what one sheet shows
    // below its header: the table's rows that fit, the note line on the
    // last sheet, the density line.
    virtual int sheetCount();
    virtual void printSheet(int sheet);

    // Draws the results table (BILD11, BILD110) and the density line (BILD12, BILD120).
    void drawTable(short target, float dx, float dy);
    void drawDensityLine(short target, float dx, float dy);
    // KOPFFUSSZEILE: the header and footer.
    void KOPFFUSSZEILE(short target);
    // Reports the load stage to the start screen's progress bar.
    void progress(int value);
    // The note line with its top at top millimetres, on the page (0) or the printer (1).
    void drawNoteAt(short target, double top);
    // The printer of the print job under way.
    PrinterSurface& printer();

    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Form_Click: opens the layout dialog with the page's settings.
    void Form_Click();
    void vscChange();
    void redraw();
    // The table on the printer: rows first to last of the body, the
    // statistics when the last row is among them.
    void printTable(float dx, float dy, int first, int last);
    // Body rows that fit one sheet below the header, leaving the footer free
    // (and the note line's room when there is a note).
    int rowsPerSheet(float dy);
    // The note line under the table: on the screen below the picture, on
    // the printer below the statistics of the body rows the sheet shows.
    void drawNote(short target, float dy, int rows);
    // The header block and the statistics block with its labels.
    TableCells headerCells() const;
    TableCells statisticsCells() const;
    void prepareTable(clsTABELLE& table, DrawingSurface& target, float dx, float dy, bool printer);
    DrawingSurface& target(short code);

    PageHost& m_host;
    Layout m_layout;
    PictureSurface* m_picture;
    QtScrollBar* m_bar;
    bool m_header = true;
    bool m_pageNumbers = true;
    std::unique_ptr<clsTABELLE> m_table;
    // The body's statistics as last computed, by the screen or the printer.
    clsTABELLE::BodyStatistics m_statistics;
    bool m_drawn = false;   // load() drew the screen picture
    std::unique_ptr<clsGRAFIK> m_line;
    TableCells m_body;
    QString m_note;
    PrinterSurface* m_printer = nullptr;
    short m_sheet = 1;
    short m_sheets = 1;
    int m_rowsPerSheet = 1;
};
