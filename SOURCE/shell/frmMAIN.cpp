#include "frmMAIN.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

frmMAIN::frmMAIN(const QString& programFolder, SystemEnvironment* environment)
    : m_context(programFolder, environment)
{
    setObjectName("frmMAIN");
    setWindowTitle("Terravis");
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    createStatusBar();
}

frmMAIN::~frmMAIN() = default;

void frmMAIN::createStatusBar()
{
    const QStringList texts = {"Projektspfad/", "Projekt", "/", "Programm", "/", "Datensatz", ""};
    for (int i = 0; i < 15; ++i) {
        auto* label = new QLabel(i < texts.size() ? texts[i] : QString(), this);
        label->setObjectName(QString("stbMAIN_%1").arg(i + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panels << label;
        statusBar()->addWidget(label, i == 6 ? 1 : 0);
        label->setVisible(i < 7);
    }
}

QLabel* frmMAIN::panel(int number) const
{
    return m_panels.value(number - 1);
}

void frmMAIN::setEnglish()
{
    setWindowTitle("Terravis");
}

void frmMAIN::setPanel(int number, const QString& text, const QString& toolTip)
{
    if (QLabel* label = panel(number)) {
        label->setText(text);
        label->setToolTip(toolTip);
    }
}

bool frmMAIN::startUp()
{
    if (m_context.start(*this) == WorkingContext::StartResult::Ended) {
        m_ended = true;
        return false;
    }
    showMaximized();
    return true;
}

void frmMAIN::closeEvent(QCloseEvent* event)
{
    if (!m_ended) {
        m_mdi->closeAllSubWindows();
        m_context.endRun();
        m_ended = true;
    }
    event->accept();
}
