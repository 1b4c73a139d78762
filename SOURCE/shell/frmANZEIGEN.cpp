/*
 * Builds the non-modal page-choice dialog and keeps at most one of it open through s_current: open
 * closes any earlier instance before creating and showing a new one. On load it counts the result
 * pages from PageCommands::pageList and proposes the active page's number. The number in txtSEITE
 * is clamped to 1 … page count whenever the field loses focus and again on OK. OK then walks the
 * same page list, maximises and activates the chosen page and hides every other one.
 */
#include "frmANZEIGEN.h"

#include "PageCommands.h"
#include "frmMAIN.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>

frmANZEIGEN::frmANZEIGEN(frmMAIN& main)
    : QDialog(&main), m_main(main)
{
    setObjectName("frmANZEIGEN");
    // Deleted on close, so the QPointer s_current becomes null by itself after the dialog has gone
    // and a later open starts from a fresh instance.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Anzeigen");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Vorhandene Seiten:", this), 0, 0);
    m_lblANZAHL = new QLabel(this);
    m_lblANZAHL->setObjectName("lblANZAHL");
    layout->addWidget(m_lblANZAHL, 0, 1);
    layout->addWidget(new QLabel("Anzeigen: ", this), 1, 0);
    m_txtSEITE = new QLineEdit(this);
    m_txtSEITE->setObjectName("txtSEITE");
    // Only a single character fits; whatever is typed is brought into range when the field loses
    // focus.
    m_txtSEITE->setMaxLength(1);
    // The dialog watches the field's own events so that eventFilter can catch the moment it loses
    // focus.
    m_txtSEITE->installEventFilter(this);
    layout->addWidget(m_txtSEITE, 1, 1);
    m_cmdOK = new QPushButton("OK", this);
    m_cmdOK->setObjectName("cmdOK");
    m_cmdOK->setDefault(true);
    m_cmdABBRECHEN = new QPushButton("Abbrechen", this);
    m_cmdABBRECHEN->setObjectName("cmdABBRECHEN");
    layout->addWidget(m_cmdOK, 2, 0);
    layout->addWidget(m_cmdABBRECHEN, 2, 1);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmANZEIGEN::cmdOK_Click);
    connect(m_cmdABBRECHEN, &QPushButton::clicked, this, &QDialog::close);
    // Filled only after every control exists, since it writes into the label and the field.
    Form_Load();
}

frmANZEIGEN* frmANZEIGEN::open(frmMAIN& main)
{
    // Any dialog still open is closed first; because of WA_DeleteOnClose it then goes away,
    // leaving only the new one on screen.
    closeCurrent();
    s_current = new frmANZEIGEN(main);
    s_current->show();
    return s_current;
}

void frmANZEIGEN::closeCurrent()
{
    if (s_current)
        s_current->close();
}

void frmANZEIGEN::Form_Load()
{
    QMdiArea& area = *m_main.mdiArea();
    m_lblANZAHL->setText(QString::number(PageCommands::pageList(area).size()));
    // With three pages loaded and the second one active, the label reads 3 and the field 2; with
    // no result page active the field reads 0 until it is clamped.
    m_txtSEITE->setText(QString::number(PageCommands::currentPage(area)));
}

void frmANZEIGEN::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Placed towards the bottom right: on a 1920×1080 screen a 200×100 dialog goes to x = 1920
        // − 300 = 1620, y = 1080 − 200 = 880.
        move(int(area.width() - 1.5 * width()), area.height() - 2 * height());
    }
    // Focus and selection let a typed digit replace the proposed number at once.
    m_txtSEITE->setFocus();
    m_txtSEITE->selectAll();
}

bool frmANZEIGEN::eventFilter(QObject* watched, QEvent* event)
{
    // The clamp runs on every focus loss of the field; the event then passes on to the normal
    // filtering.
    if (watched == m_txtSEITE && event->type() == QEvent::FocusOut)
        txtSEITE_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void frmANZEIGEN::txtSEITE_LostFocus()
{
    const int count = int(PageCommands::pageList(*m_main.mdiArea()).size());
    bool numeric = false;
    const int number = m_txtSEITE->text().toInt(&numeric);
    // Text that is not a number and values at or below 0 become 1, values at or above the count
    // become the count. With 3 pages: "x" → 1, "0" → 1, "7" → 3, "2" stays. With no pages a digit
    // becomes 0.
    if (!numeric)
        m_txtSEITE->setText("1");
    else if (number >= count)
        m_txtSEITE->setText(QString::number(count));
    else if (number <= 0)
        m_txtSEITE->setText("1");
}

void frmANZEIGEN::cmdOK_Click()
{
    // The number is clamped on OK as well, so OK never names a missing page.
    txtSEITE_LostFocus();
    const int chosen = m_txtSEITE->text().toInt();
    const QList<QMdiSubWindow*> pages = PageCommands::pageList(*m_main.mdiArea());
    // Numbers are 1-based positions in the same ordering that pageList gave the label, so every
    // page except the chosen one is hidden.
    for (int number = 1; number <= pages.size(); ++number) {
        if (number == chosen) {
            pages[number - 1]->showMaximized();
            // Activating the page also reaches the main window's subWindowActivated handler, which
            // can set its state from the page.
            m_main.mdiArea()->setActiveSubWindow(pages[number - 1]);
        } else {
            pages[number - 1]->hide();
        }
    }
    close();
}
