/*
 * The presets dialog builds a frame with a grid, its floating line editor, a header picture and
 * three row and balance buttons, then binds them all through clsFLX in Form_Load as three columns:
 * running number, container and mass. On opening, each presets column is loaded into the grid
 * column of the same index, keyed by "IDC", and the grid is refreshed. On OK, the open editor is
 * committed first, then all three columns are written back in one transaction, and the dialog
 * closes only when that write succeeded. Alt+Q and Escape are passed on to the main window through
 * a flag and a signal.
 */
#include "frmVVORGABEN.h"

#include "BalanceCapture.h"
#include "Connection.h"
#include "ErrorHandler.h"
#include "PictureSurface.h"
#include "QtGridWidget.h"
#include "RowButtons.h"
#include "Transaction.h"
#include "Twips.h"
#include "WorkingContext.h"
#include "clsDATEN.h"
#include "clsFLX.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// The container table: grid column, presets column.
const char* const PresetColumns[] = {"IDC", "CONT", "MC"};
// Index of the mass column, the only column handed to the balance capture.
constexpr int MassCol = 2;
// Grid size in twips, turned into pixels for this dialog when the grid is sized.
constexpr double GridWidth = 2700;
constexpr double GridHeight = 4500;
}

// createControls must run before Form_Load, which binds the widgets it creates.
frmVVORGABEN::frmVVORGABEN(WorkingContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName("frmVVORGABEN");
    setWindowTitle("Vorgabewerte");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont arial("Arial");
    arial.setPointSizeF(11.25);
    setFont(arial);
    createControls();
    createKeys();
    Form_Load();
}

frmVVORGABEN::~frmVVORGABEN() = default;

void frmVVORGABEN::createControls()
{
    auto* frame = new QGroupBox("Vorgaben für Behälter", this);
    frame->setObjectName("fraREITER_0");
    QFont bold = font();
    bold.setBold(true);
    frame->setFont(bold);
    // Only the frame's caption is bold.
    QFont plain = font();
    plain.setBold(false);
    m_msgFLX = new QtGridWidget(frame);
    m_msgFLX->setObjectName("msgFLX_0");
    m_msgFLX->setFont(plain);
    // The width gets 40 extra pixels on top of the converted twips; the height gets none.
    m_msgFLX->setFixedSize(Twips::toPixelsX(GridWidth, this) + 40, Twips::toPixelsY(GridHeight, this));
    m_txtFLX = new QLineEdit(frame);
    m_txtFLX->setObjectName("txtFLX_0");
    m_txtFLX->setFont(plain);
    m_picFLX = new PictureSurface(frame);
    m_picFLX->setObjectName("picFLX_0");
    m_cmdH = new QPushButton("Zeile einfügen", frame);
    m_cmdH->setObjectName("cmdH_0");
    m_cmdW = new QPushButton("Zeile entfernen", frame);
    m_cmdW->setObjectName("cmdW_0");
    m_cmdWAAGE = new QPushButton(BalanceCapture::buttonCaption(m_context.SPRACHE()), frame);
    m_cmdWAAGE->setObjectName("cmdWAAGE_0");
    m_cmdWAAGE->setToolTip(BalanceCapture::buttonToolTip(m_context.SPRACHE()));
    for (QPushButton* command : {m_cmdH, m_cmdW, m_cmdWAAGE}) {
        command->setFont(plain);
        // With auto-default off and no default button, Enter presses no button, so it stays with
        // the grid, where clsFLX commits the editor or appends a row.
        command->setAutoDefault(false);
    }
    auto* rows = new QHBoxLayout;
    rows->addWidget(m_cmdH);
    rows->addWidget(m_cmdW);
    rows->addWidget(m_cmdWAAGE);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(m_msgFLX);
    inner->addLayout(rows);

    m_cmdOK = new QPushButton("OK", this);
    m_cmdOK->setObjectName("cmdOK");
    m_cmdABBRECHEN = new QPushButton("Abbrechen", this);
    m_cmdABBRECHEN->setObjectName("cmdABBRECHEN");
    for (QPushButton* command : {m_cmdOK, m_cmdABBRECHEN})
        command->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdABBRECHEN);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmVVORGABEN::cmdOK_Click);
    connect(m_cmdABBRECHEN, &QPushButton::clicked, this, &QDialog::reject);
}

void frmVVORGABEN::createKeys()
{
    auto* quit = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, [this] {
        // The flag is read through quitRequested once the dialog has closed.
        m_quit = true;
        reject();
    });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &frmVVORGABEN::helpRequested);
}

void frmVVORGABEN::keyPressEvent(QKeyEvent* event)
{
    // Escape is the main window's "Abbrechen"; it does not close the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit cancelPanelRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmVVORGABEN::Form_Load()
{
    m_FLX = std::make_unique<clsFLX>();
    clsFLX& flx = *m_FLX;
    flx.setEFLX(m_msgFLX);
    flx.setETXT(m_txtFLX);
    flx.setEPIC(m_picFLX);
    // Widths go first because setting them resets the other column arrays.
    flx.setELSB({12.5, 15, 15});
    flx.setELST1({"Lfd.", "Cont.", "m{t,1}C"});
    flx.setELST2({"Nr.", "", "[g]"});
    flx.setELSTTT({"", "Container", "Masse mC"});
    // Column 0 is the running-number column (IndexColumn); the other two hold plain values.
    flx.setELSTYP({1, 0, 0});
    flx.setELA({1, 0, 1});
    flx.setELFORMAT({"#0", "", "#0.000"});
    flx.SCHRIFTEINSTELLUNGEN(QString(), 11, false, false, false, 0);
    flx.BESCHRIFTEN();
    // Masses are typed with a point here, whatever the user's separator.
    flx.setKeypadDecimal(".");
    RowButtons::connect(flx, m_cmdH, m_cmdW);
    // The balance writes only into the columns listed here, so only the mass column.
    m_balance = new BalanceCapture(flx, {MassCol}, *this, m_context.SPRACHE());
    m_balance->setButton(m_cmdWAAGE);

    m_presets = std::make_unique<clsDATEN>(m_context);
    m_presets->setEBOV(true);
    m_presets->setETABELLE(WorkingContext::ProgramTitle + "_V1");
    m_presets->setESPID(QString());
    // Loading stops at the first column that fails, so if "CONT" fails, "MC" is not read and stays
    // empty.
    for (int c = 0; c < 3; ++c)
        if (!m_presets->DTFF(PresetColumns[c], *m_msgFLX, QString::number(c), "IDC"))
            break;
    // Called after loading, as clsFLX requires; this refresh reports no edits.
    flx.AKTUALISIEREN();
}

void frmVVORGABEN::cmdOK_Click()
{
    // If the step fails, written stays false and the dialog stays open.
    ErrorHandler handler("OK", ErrorHandler::German);
    bool written = false;
    handler.step([&] {
        // What is still being typed over a cell belongs to the presets.
        m_FLX->EINFUEGEN(0);
        // The three columns are one table: written together or not at all.
        Connection& presets = m_context.developmentContext() ? m_context.cnnX() : m_context.cnnX_V();
        written = Transaction::run(presets, [&] {
            for (int c = 0; c < 3; ++c)
                if (!m_presets->DFTF(PresetColumns[c], *m_msgFLX, QString::number(c), "IDC"))
                    return false;
            return true;
        });
    });
    // The dialog closes only after a successful write, so on failure what was typed stays in the
    // grid.
    if (written)
        accept();
}
