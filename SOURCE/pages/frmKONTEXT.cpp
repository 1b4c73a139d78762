/*
 * Builds and runs the layout dialog of a result page, with two colour buttons, a header/footer
 * box, a page-number box, OK and Cancel. open creates the dialog only when s_current holds none,
 * stores the page's choices in the boxes' tag properties and the colour array, shows the dialog
 * and reads the tags into the boxes. OK or Ctrl+S hands the choices to the host's active page and
 * closes; the dialog deletes itself on close.
 */
#include "frmKONTEXT.h"

#include "DialogService.h"
#include "PageHost.h"
#include "ResultPage.h"
#include "Twips.h"
#include "WaitCursor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Used both as the button texts and as the colour dialog titles.
const char* const ColourTitles[2] = {"Seitenfarbe", "Pictureboxfarben"};
// The dialog's place on the screen, in twips from the top-left corner.
constexpr double Left = 1134, Top = 1984.5;
}

frmKONTEXT::frmKONTEXT(PageHost& host, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint), m_host(host)
{
    setObjectName("frmKONTEXT");
    setAttribute(Qt::WA_DeleteOnClose);
    QFont arial("Arial");
    arial.setPointSize(9);
    setFont(arial);
    // The result pages leave their tag text empty: the title keeps its blank.
    setWindowTitle(QString::fromUtf8("Kontextmenü "));

    m_fraSKALEN = new QGroupBox("Seitenlayout", this);
    m_fraSKALEN->setObjectName("fraSKALEN");
    QFont bold("Arial");
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    m_fraSKALEN->setFont(bold);
    auto* settings = new QVBoxLayout(m_fraSKALEN);
    for (int i = 0; i < 2; ++i) {
        m_cmdFARBEN[i] = new QPushButton(ColourTitles[i], m_fraSKALEN);
        m_cmdFARBEN[i]->setObjectName(QString("cmdFARBEN_%1").arg(i));
        m_cmdFARBEN[i]->setFont(arial);
        // The index is captured by value, so each button edits its own colour.
        connect(m_cmdFARBEN[i], &QPushButton::clicked, this, [this, i] { cmdFARBEN_Click(i); });
        settings->addWidget(m_cmdFARBEN[i]);
    }
    m_chkBOKF = new QCheckBox(QString::fromUtf8("Kopf / Fußzeile darstellen"), m_fraSKALEN);
    m_chkBOKF->setObjectName("chkBOKF");
    m_chkBOKFS = new QCheckBox("Seitennummerierung darstellen", m_fraSKALEN);
    m_chkBOKFS->setObjectName("chkBOKFS");
    for (QCheckBox* box : {m_chkBOKF, m_chkBOKFS}) {
        box->setFont(arial);
        // Both boxes start checked; open then sets them from the page's choices.
        box->setChecked(true);
        settings->addWidget(box);
    }
    connect(m_chkBOKF, &QCheckBox::toggled, this, [this] { chkBOKF_Click(); });

    auto* buttons = new QHBoxLayout;
    m_cmdOK = new QPushButton("OK", this);
    m_cmdOK->setObjectName("cmdOK");
    m_cmdABBRECHEN = new QPushButton("Abbrechen", this);
    m_cmdABBRECHEN->setObjectName("cmdABBRECHEN");
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdABBRECHEN);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmKONTEXT::EINSTELLUNGENUEBERNEHMEN);
    connect(m_cmdABBRECHEN, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fraSKALEN);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

frmKONTEXT* frmKONTEXT::open(PageHost& host, QWidget* parent, bool header, bool pageNumbers,
                             std::int32_t formColour, std::int32_t pictureColour)
{
    // An open dialog is reused and filled with the new page's choices.
    if (!s_current)
        s_current = new frmKONTEXT(host, parent);
    frmKONTEXT* dialog = s_current;
    // The choices go through the tag property and are read back by EINSTELLUNGENLESEN after show.
    dialog->m_chkBOKF->setProperty("tag", header ? "1" : "0");
    dialog->m_chkBOKFS->setProperty("tag", pageNumbers ? "1" : "0");
    dialog->m_colours[0] = formColour;
    dialog->m_colours[1] = pictureColour;
    dialog->show();
    dialog->EINSTELLUNGENLESEN();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void frmKONTEXT::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Moved to the fixed place on every show, with twips converted to pixels for this widget.
    move(Twips::toPixelsX(Left, this), Twips::toPixelsY(Top, this));
}

void frmKONTEXT::EINSTELLUNGENLESEN()
{
    // The header box is read first: if it changes, its toggled handler overwrites the page-number
    // box, which is then set from its own tag.
    m_chkBOKF->setChecked(m_chkBOKF->property("tag").toString() == "1");
    m_chkBOKFS->setChecked(m_chkBOKFS->property("tag").toString() == "1");
}

void frmKONTEXT::chkBOKF_Click()
{
    // Without header and footer there is no page number to show.
    const bool header = m_chkBOKF->isChecked();
    m_chkBOKFS->setEnabled(header);
    // Turning the header back on also checks the page numbers again.
    m_chkBOKFS->setChecked(header);
}

void frmKONTEXT::cmdFARBEN_Click(int index)
{
    bool ok = false;
    const std::int32_t colour = DialogService::instance().chooseColor(m_colours[index], ColourTitles[index], ok);
    // A cancelled colour dialog keeps the previous colour.
    if (ok)
        m_colours[index] = colour;
}

void frmKONTEXT::EINSTELLUNGENUEBERNEHMEN()
{
    {
        // The wait cursor's scope ends before close. Without an active page nothing is applied,
        // but the dialog still closes.
        WaitCursor hourglass;
        if (ResultPage* page = m_host.activePage())
            page->KONTEXT(m_chkBOKF->isChecked(), m_chkBOKFS->isChecked(), m_colours[0], m_colours[1]);
    }
    close();
}

void frmKONTEXT::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves the focus instead of pressing a button.
        focusNextChild();
        return;
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_F1:
        m_host.mnuHILFE_Click();
        return;
    case Qt::Key_Q:
        if (control) {
            m_host.mnuBEENDEN_Click();
            return;
        }
        break;
    case Qt::Key_S:
        if (control) {
            EINSTELLUNGENUEBERNEHMEN();
            return;
        }
        break;
    default:
        break;
    }
    // Keys not handled above, and Q or S without Ctrl, go to the default dialog handling.
    QDialog::keyPressEvent(event);
}
