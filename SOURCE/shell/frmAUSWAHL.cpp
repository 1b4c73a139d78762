/*
 * Record-selection dialog. Form_Load reads every E1 row with ID above 0 in KEN order into the
 * list, keeps each row's ID and KOM comment in item roles and preselects the rows marked AKT. Each
 * selection change runs lstKEN_Click: in mode "O" it keeps a single record, and in mode "A" it
 * refuses to add a record that has not been evaluated alone. m_filling tells these checks whether
 * the list is still being filled. OK writes every entry's selection back to AKT in one transaction
 * and reports "OK" through the caller's Tag; Abbrechen reports "Abbrechen".
 */
#include "frmAUSWAHL.h"

#include "Connection.h"
#include "DialogService.h"
#include "ErrorHandler.h"
#include "Recordset.h"
#include "Transaction.h"
#include "WaitCursor.h"
#include "WorkingContext.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Item data roles that carry the record's ID and comment, so an entry finds its record by key
// whatever its row.
constexpr int IdRole = Qt::UserRole;
constexpr int CommentRole = Qt::UserRole + 1;

struct ModeCaption {
    const char* mode;
    const char* german;
    const char* english;
};
// Window title for each mode in both languages; a mode that is not in this table leaves the title
// unset.
const ModeCaption Captions[] = {
    {"O", "Datei/Öffnen", "File/Open"},
    {"A", "Datei/Auswahl", "File/Select"},
    {"L", "Datei/Löschen", "File/Delete"},
};
}

// m_mode is copied from Tag here, so writing the result into m_tag later does not change the mode.
frmAUSWAHL::frmAUSWAHL(WorkingContext& context, QString& Tag, QWidget* area)
    : QDialog(area ? area->window() : nullptr), m_context(context), m_tag(Tag), m_mode(Tag), m_area(area)
{
    setObjectName("frmAUSWAHL");
    createControls();
    Form_Load();
}

std::int32_t frmAUSWAHL::recordId(const QListWidgetItem* entry)
{
    return entry->data(IdRole).toInt();
}

void frmAUSWAHL::createControls()
{
    m_lstKEN = new QListWidget(this);
    m_lstKEN->setObjectName("lstKEN");
    // Extended selection allows several records; the mode rules in lstKEN_Click narrow it again.
    m_lstKEN->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_cmdOK = new QPushButton("OK", this);
    m_cmdOK->setObjectName("cmdOK");
    m_cmdOK->setDefault(true);
    m_cmdABBRECHEN = new QPushButton(m_context.text("Abbrechen", "Cancel"), this);
    m_cmdABBRECHEN->setObjectName("cmdABBRECHEN");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdABBRECHEN);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_lstKEN);
    layout->addLayout(buttons);
    resize(360, 300);
    // Every selection change, including those made while filling, runs lstKEN_Click with the
    // current item, which can be null early on.
    connect(m_lstKEN, &QListWidget::itemSelectionChanged, this, [this] { lstKEN_Click(m_lstKEN->currentItem()); });
    connect(m_cmdOK, &QPushButton::clicked, this, &frmAUSWAHL::cmdOK_Click);
    connect(m_cmdABBRECHEN, &QPushButton::clicked, this, &frmAUSWAHL::cmdABBRECHEN_Click);
}

void frmAUSWAHL::Form_Load()
{
    // Set while filling so that lstKEN_Click can tell the preselection apart from the user's
    // clicks.
    m_filling = true;
    for (const ModeCaption& caption : Captions)
        if (m_mode == QLatin1String(caption.mode))
            setWindowTitle(m_context.text(QString::fromUtf8(caption.german), QString::fromUtf8(caption.english)));
    WaitCursor hourglass;
    ErrorHandler handler(windowTitle());
    handler.step([&] {
        Recordset records(m_context.cnnX(), "SELECT * FROM [E1] WHERE ID>0 ORDER BY [KEN]");
        for (; !records.IsEOF(); records.MoveNext()) {
            auto* entry = new QListWidgetItem(records.Field("KEN").toText(), m_lstKEN);
            entry->setData(IdRole, records.Field("ID").toLong());
            entry->setData(CommentRole, records.Field("KOM").toText());
            if (records.Field("AKT").toBoolean()) {
                // Select rather than ClearAndSelect keeps earlier active rows selected, so several
                // can be preselected. Each call emits itemSelectionChanged and runs lstKEN_Click
                // while m_filling is still true.
                m_lstKEN->setCurrentItem(entry, QItemSelectionModel::Select);
            }
        }
    });
    m_filling = false;
}

void frmAUSWAHL::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_area)
        return;
    // A fifth of the inner width from the left, a third of the free height from the top.
    const QPoint origin = m_area->mapToGlobal(QPoint(0, 0));
    // With the area at 1000×600 on screen and a dialog frame 300 high, the dialog goes 200 to the
    // right of the area's left edge and (600 − 300) / 3 = 100 below its top.
    move(origin.x() + m_area->width() / 5, origin.y() + (m_area->height() - frameGeometry().height()) / 3);
}

void frmAUSWAHL::lstKEN_Click(QListWidgetItem* clicked)
{
    if (!clicked)
        return;
    // The deselections below would otherwise emit itemSelectionChanged and run this method again.
    const QSignalBlocker blocker(m_lstKEN);
    // Counted before any entry is deselected, so the rules below judge the selection as the user
    // left it.
    const int selected = int(m_lstKEN->selectedItems().size());
    ErrorHandler handler(windowTitle());
    handler.step([&] {
        if (m_mode == "O" && selected > 1) {
            // One record only: while filling the first active record stays
            // selected, afterwards the entry just clicked is given up again.
            if (m_filling) {
                // Keeps the first selected row and deselects every later one: first stays true
                // until a selected row is passed. With rows 2 and 5 active, row 2 stays and row 5
                // is deselected.
                bool first = true;
                for (int row = 0; row < m_lstKEN->count(); ++row) {
                    QListWidgetItem* entry = m_lstKEN->item(row);
                    if (entry->isSelected() && !first)
                        entry->setSelected(false);
                    first = first && !entry->isSelected();
                }
            } else {
                // After filling, a second selection is undone by dropping the entry just clicked,
                // so the earlier record stays selected.
                clicked->setSelected(false);
            }
        } else if (m_mode == "A" && !m_filling && selected > 1 && clicked->isSelected()
                   && !evaluatedAlone(recordId(clicked))) {
            const QString code = clicked->text();
            DialogService::instance().msgBox(
                m_context.text("Datensatz " + code + " muß zuerst einzeln ausgewertet werden!",
                               "File " + code + " has to be calculated first!"),
                Msg::OkOnly | Msg::Exclamation, windowTitle());
            clicked->setSelected(false);
        }
        // Shows the comment of the clicked entry, even when that entry has just been deselected.
        m_lstKEN->setToolTip(clicked->data(CommentRole).toString());
    });
}

bool frmAUSWAHL::evaluatedAlone(std::int32_t id)
{
    Recordset state(m_context.cnnX(), "SELECT [BONEU] FROM [A1] WHERE [ID]=?", {Value(id)});
    // A record counts as evaluated alone only when an A1 row exists and its BONEU is false; a
    // missing row counts as not evaluated.
    return !state.IsEOF() && !state.Field("BONEU").toBoolean();
}

void frmAUSWAHL::cmdOK_Click()
{
    WaitCursor hourglass;
    ErrorHandler handler(windowTitle());
    Connection& connection = m_context.cnnX();
    // Every entry is written, so unselected records become inactive. If the step does not succeed
    // the dialog stays open and Tag keeps its value.
    if (handler.step([&] {
            Transaction::run(connection, [&] {
                for (int row = 0; row < m_lstKEN->count(); ++row) {
                    const QListWidgetItem* entry = m_lstKEN->item(row);
                    connection.execute("UPDATE [E1] SET [AKT]=? WHERE [ID]=?",
                                       {Value(entry->isSelected()), Value(recordId(entry))});
                }
                return true;
            });
        }) != ErrorHandler::Succeeded)
        return;
    // Written before accept, so the caller finds "OK" in its Tag once exec returns.
    m_tag = "OK";
    accept();
}

void frmAUSWAHL::cmdABBRECHEN_Click()
{
    m_tag = "Abbrechen";
    reject();
}
