#pragma once
// clsSEITENBEFEHLE: the page commands of the status-bar panels 10 to 15 —
// show another page, print the loaded pages, save a screen copy, hand the
// page's pictures on in a text document, AutoCAD (no action) and close the
// pages. Files they write never replace another one unasked.
#include <QList>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class frmMAIN;

class clsSEITENBEFEHLE {
public:
    explicit clsSEITENBEFEHLE(frmMAIN& main);

    // The loaded result pages in page-number order: the pages whose names
    // contain "mdiESEITE", then "mdiSEITE", "mdiPSEITE", "mdiMSEITE" and "mdiGRAFIK"
    // (without regard to case), each group in the order they were loaded.
    static QList<QMdiSubWindow*> pageList(QMdiArea& area);
    // The number of the active page in the list, 0 when it is none of them.
    static int currentPage(QMdiArea& area);

    void anzeigen();
    void drucken();
    void kopie();
    void word();
    void schliessen();

    // The folder of the screen copies: PROJEKTSPFAD/<project>/JPG.
    QString copyFolder() const;
    // The project's folder, where printed and transferred pages are proposed.
    QString projectFolder() const;

private:
    // The code of the (first) active record as a file name.
    QString recordFileName() const;
    // A new document in the project folder, named after the record and the time.
    QString documentPath() const;

    frmMAIN& m_main;
};
