#include "BalanceCapture.h"

#include "BalanceFailure.h"
#include "BalanceReader.h"
#include "BalanceSettings.h"
#include "CommandHost.h"
#include "DialogService.h"
#include "QtGridWidget.h"
#include "QtSerialTransport.h"
#include "SystemEnvironment.h"
#include "Value.h"
#include "clsFLX.h"

#include <QEvent>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

namespace {
// The texts of the capture, German (SPRACHE 3) and English (1).
struct Text {
    const char* german;
    const char* english;
    QString in(short sprache) const { return QString::fromUtf8(sprache == 1 ? english : german); }
};
constexpr Text ButtonCaption{"Waage (F9)", "Balance (F9)"};
constexpr Text ButtonToolTip{"Masse von der Waage übernehmen (F9)", "Take the mass from the balance (F9)"};
constexpr Text Waiting{"Warte auf die Waage … (Esc bricht ab)", "Waiting for the balance … (Esc cancels)"};
constexpr Text MessageTitle{"Waage", "Balance"};
}

BalanceCapture::BalanceCapture(clsFLX& editor, std::vector<int> massColumns, QWidget& form, short sprache)
    : QObject(&form), m_editor(editor), m_massColumns(std::move(massColumns)), m_sprache(sprache)
{
    QtGridWidget* grid = editor.EFLX();
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), grid);
    f9->setContext(Qt::WidgetShortcut);
    connect(f9, &QShortcut::activated, this, &BalanceCapture::capture);
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), &form);
    m_escape->setContext(Qt::WidgetWithChildrenShortcut);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, &BalanceCapture::cancel);
    connect(grid, &QTableWidget::currentCellChanged, this, &BalanceCapture::updateButton);
    connect(&editor, &clsFLX::rowsEdited, this, &BalanceCapture::cancel);
    connect(&editor, &clsFLX::cellsEdited, this, &BalanceCapture::cellsEdited);
    if (form.isWindow())
        form.installEventFilter(this);
}

// The input form goes only by a command, which cannot run while the balance
// is awaited, or with the main window, which is then no longer there to hear
// that the wait ended. A dialog ends the wait when it closes.
BalanceCapture::~BalanceCapture()
{
    if (waiting())
        m_reader->cancel();
}

bool BalanceCapture::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched == parent())
        cancel();
    return false;
}

void BalanceCapture::setCommandHost(CommandHost* host, Scope scope)
{
    m_host = host;
    m_scope = scope;
}

void BalanceCapture::setButton(QPushButton* button)
{
    m_button = button;
    // The grid keeps the focus: F9 and the keys after it go on working there.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &BalanceCapture::capture);
    updateButton();
}

QString BalanceCapture::buttonCaption(short sprache)
{
    return ButtonCaption.in(sprache);
}

QString BalanceCapture::buttonToolTip(short sprache)
{
    return ButtonToolTip.in(sprache);
}

bool BalanceCapture::isMassColumn(int col) const
{
    return std::find(m_massColumns.begin(), m_massColumns.end(), col) != m_massColumns.end();
}

void BalanceCapture::capture()
{
    const QtGridWidget* grid = m_editor.EFLX();
    if (waiting() || !grid || !grid->Enabled() || !isMassColumn(grid->Col()))
        return;
    // What is being typed over a cell is the user's: it is committed first.
    m_editor.EINFUEGEN(0);
    if (m_host && m_scope == Scope::Own && !m_host->beginCommand())
        return;
    m_row = grid->Row();
    m_col = grid->Col();
    auto* transport = new QtSerialTransport;
    m_reader = new BalanceReader(BalanceSettings::load(SystemEnvironment::instance()), *transport);
    // The transport lives as long as the reader that uses it.
    transport->setParent(m_reader);
    m_reader->setParent(this);
    connect(m_reader, &BalanceReader::weighed, this, &BalanceCapture::weighed);
    connect(m_reader, &BalanceReader::failed, this, &BalanceCapture::failed);
    m_escape->setEnabled(true);
    updateButton();
    if (m_host)
        m_host->showStatus(Waiting.in(m_sprache));
    m_reader->requestStableWeight();
}

void BalanceCapture::cancel()
{
    if (!waiting())
        return;
    m_reader->cancel();
    finish();
}

void BalanceCapture::finish()
{
    m_reader->disconnect(this);
    // The reader may be the sender of the signal that ends the wait.
    m_reader->deleteLater();
    m_reader = nullptr;
    m_escape->setEnabled(false);
    updateButton();
    if (!m_host)
        return;
    m_host->showStatus(QString());
    if (m_scope == Scope::Own)
        m_host->endCommand();
}

void BalanceCapture::weighed(double grams)
{
    const int row = m_row;
    const int col = m_col;
    finish();
    m_editor.EINTRAGEN(row, col, Value(grams).toText());
    moveOn(row, col);
}

void BalanceCapture::failed(const BalanceFailure& failure)
{
    finish();
    DialogService::instance().msgBox(failure.text(m_sprache), Msg::OkOnly | Msg::Exclamation,
                                     MessageTitle.in(m_sprache));
}

// The next mass column of the row, else the first one of the next row; the
// last mass cell of the grid stays current.
void BalanceCapture::moveOn(int row, int col)
{
    QtGridWidget& grid = *m_editor.EFLX();
    const auto next = std::upper_bound(m_massColumns.begin(), m_massColumns.end(), col);
    if (next != m_massColumns.end())
        grid.setCurrentCell(row, *next);
    else if (row + 1 < grid.Rows())
        grid.setCurrentCell(row + 1, m_massColumns.front());
}

void BalanceCapture::updateButton()
{
    if (m_button)
        m_button->setEnabled(!waiting() && m_editor.EFLX() && isMassColumn(m_editor.EFLX()->Col()));
}

void BalanceCapture::cellsEdited(const std::vector<Grid::Block>& rows)
{
    if (!waiting())
        return;
    for (const Grid::Block& written : rows)
        if (written.top <= m_row && m_row <= written.bottom && written.left <= m_col && m_col <= written.right) {
            cancel();
            return;
        }
}
