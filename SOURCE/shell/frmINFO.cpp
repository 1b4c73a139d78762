/*
 * Builds the info dialog. createControls places the logo and icon beside two columns of eight
 * labels each, the address and the program identification, above a close button. fill then writes
 * the texts into those labels in the context's language. The developers line comes from the
 * trademarks text, which is shortened by developers and taken from the version information when
 * the caller passes a null string. A RuntimeError while filling shows a message and keeps the
 * labels filled so far.
 */
#include "frmINFO.h"

#include "DialogService.h"
#include "ErrorHandler.h"
#include "Pictures.h"
#include "RuntimeError.h"
#include "SystemEnvironment.h"
#include "VersionInfo.h"
#include "WorkingContext.h"
#include "clsADRESSE.h"
#include "mdiAUTOSTART.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Length up to which the trademarks text is shown whole.
constexpr int TrademarksShown = 50;
}

frmINFO::frmINFO(const WorkingContext& context, QWidget* parent, const QString& trademarks)
    : QDialog(parent)
{
    setObjectName("frmINFO");
    createControls();
    // isNull, not isEmpty: an explicitly passed empty text stays empty, and only the default
    // argument falls back to the version information.
    fill(context, trademarks.isNull() ? VersionInfo::LegalTrademarks : trademarks);
}

QString frmINFO::developers(const QString& trademarks)
{
    if (trademarks.size() <= TrademarksShown)
        return trademarks;
    // The search starts at index 49, the 50th character. A 60-character text with commas at
    // indexes 30 and 55 gives left(56) + " ...", while a text whose commas all lie before index 49
    // is shown whole.
    const int comma = trademarks.indexOf(',', TrademarksShown - 1);
    if (comma < 0)
        return trademarks;
    return trademarks.left(comma + 1) + " ...";
}

void frmINFO::createControls()
{
    auto* icon = new QLabel(this);
    icon->setObjectName("imgICON");
    icon->setPixmap(Pictures::familyIcon());
    auto* logo = new QLabel(this);
    logo->setObjectName("imgLOGO");
    logo->setPixmap(Pictures::logo().scaledToHeight(90, Qt::SmoothTransformation));

    auto* address = new QVBoxLayout;
    auto* program = new QVBoxLayout;
    // Row i of both columns is created together; fill and the lblGEO and lblINFO accessors read
    // them by the same index 0 to 7.
    for (int i = 0; i < 8; ++i) {
        m_lblGEO[i] = new QLabel(this);
        m_lblGEO[i]->setObjectName(QString("lblGEO_%1").arg(i));
        m_lblINFO[i] = new QLabel(this);
        m_lblINFO[i]->setObjectName(QString("lblINFO_%1").arg(i));
        address->addWidget(m_lblGEO[i]);
        program->addWidget(m_lblINFO[i]);
    }
    QFont bold = font();
    bold.setBold(true);
    // The first address line and the program title line are set in bold.
    m_lblGEO[0]->setFont(bold);
    m_lblINFO[1]->setFont(bold);

    m_cmdSCHLIESSEN = new QPushButton("Schließen", this);
    m_cmdSCHLIESSEN->setObjectName("cmdSCHLIESSEN");
    m_cmdSCHLIESSEN->setDefault(true);
    connect(m_cmdSCHLIESSEN, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(logo, 0, 0, Qt::AlignTop);
    grid->addLayout(address, 0, 1);
    grid->addWidget(icon, 1, 0, Qt::AlignTop | Qt::AlignHCenter);
    grid->addLayout(program, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdSCHLIESSEN);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setVerticalSpacing(18);
}

void frmINFO::fill(const WorkingContext& context, const QString& trademarks)
{
    const QString& title = WorkingContext::ProgramTitle;
    try {
        // The address is read in the context's language; a RuntimeError from it or from any later
        // text stops filling at that label.
        const clsADRESSE address(context.SPRACHE());
        setWindowTitle(context.text("Info zu ", "Info of ") + title);
        m_lblGEO[0]->setText(address.FIRMA1());
        m_lblGEO[1]->setText(address.FIRMA2());
        m_lblGEO[2]->setText(address.PLZ() + ", " + address.STR());
        m_lblGEO[3]->setText(context.text("Vorsitzender: ", "Head of Found.: ") + address.VORSITZ());
        m_lblGEO[4]->setText(context.text("Telefon: ", "Phone: ") + address.TEL());
        m_lblGEO[5]->setText("Fax: " + address.FAX());
        m_lblGEO[6]->setText("E-Mail: " + address.EMAIL());
        m_lblGEO[7]->setText("Internet: " + address.URL());
        m_lblINFO[0]->setText("Terravis");
        m_lblINFO[1]->setText(mdiAUTOSTART::titleText());
        m_lblINFO[2]->setText(mdiAUTOSTART::subtitleText());
        m_lblINFO[3]->setText("(" + SystemEnvironment::executableName(title) + ")");
        m_lblINFO[4]->setText(mdiAUTOSTART::versionText(context.SPRACHE()));
        m_lblINFO[5]->setText(context.text(
            QString::fromUtf8("© 2002 %1. Alle Rechte vorbehalten.").arg(VersionInfo::CompanyName),
            QString::fromUtf8("© 2002 %1. All rights reserved.").arg(VersionInfo::CompanyName)));
        m_lblINFO[6]->setText(context.text("Programmentwicklung: ", "Program developed by: ")
                              + developers(trademarks));
        // The last program line stays empty.
        m_lblINFO[7]->clear();
        // The button was created with its German caption, so only English needs a change here.
        if (context.isEnglish())
            m_cmdSCHLIESSEN->setText("Done");
    } catch (const RuntimeError& error) {
        // The dialog shows what was filled so far.
        DialogService::instance().msgBox(ErrorHandler::message(ErrorHandler::English, error.number(),
                                                               error.description()),
                                         Msg::OkOnly | Msg::Exclamation, title);
    }
}
