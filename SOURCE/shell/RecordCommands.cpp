/*
 * Carries out the record commands of the main window: the constructor binds four menu commands and
 * status panels 8 and 9 to the methods below. Opening and choosing go through the selection dialog
 * and then read the records flagged AKT in table E1; "OK" and "Abbrechen" end an input form opened
 * by "&Neu" or "&Öffnen". The form and its sub-window are held by QPointer, so they read as null
 * once deleted. Storing runs recordIdFor, then store, then refreshes the display through
 * AKTANZEIGEN, marks the working copy changed and returns to the start screen.
 */
#include "RecordCommands.h"

#include "BalanceCapture.h"
#include "Connection.h"
#include "DialogService.h"
#include "ErrorHandler.h"
#include "EventWait.h"
#include "Recordset.h"
#include "Schema.h"
#include "StatusPanel.h"
#include "Transaction.h"
#include "WaitCursor.h"
#include "clsDATEN.h"
#include "frmAUSWAHL.h"
#include "frmMAIN.h"
#include "mdiAUTOSTART.h"
#include "mdiEINGABE.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <limits>

// Parented to the main window, so it lives exactly as long as the window whose commands capture
// this.
RecordCommands::RecordCommands(frmMAIN& main) : QObject(&main), m_main(main)
{
    main.connectCommand("mnuNEU", [this] { mnuNEU_Click(); });
    main.connectCommand("mnuOEFFNEN", [this] { mnuOEFFNEN_Click(); });
    main.connectCommand("mnuAUSWAHL", [this] { mnuAUSWAHL_Click(); });
    main.connectCommand("mnuLOESCHEN", [this] { mnuLOESCHEN_Click(); });
    main.setPanelCommand(8, [this] { panelOK(); });
    main.setPanelCommand(9, [this] { panelABBRECHEN(); });
}

RecordCommands::~RecordCommands() = default;

mdiEINGABE* RecordCommands::inputForm() const
{
    return m_input;
}

// The mode goes in through m_main.Tag, which the dialog is also given; the result is read back
// from Tag, so true only when it holds "OK" afterwards.
bool RecordCommands::selectRecords(const QString& mode)
{
    m_main.Tag = mode;
    frmAUSWAHL dialog(m_main.context(), m_main.Tag, m_main.mdiArea());
    DialogService::instance().exec(dialog);
    return m_main.Tag == "OK";
}

void RecordCommands::showInputForm()
{
    m_input = new mdiEINGABE(m_main.context());
    // Ctrl+S in the form is the "OK" panel.
    connect(m_input, &mdiEINGABE::okRequested, this, [this] { m_main.stbMAIN_PanelClick(8); });
    // Awaiting the balance is a command of its own: no panel runs meanwhile.
    m_input->balance().setCommandHost(&m_main, BalanceCapture::Scope::Own);
    // Maximised and without a control box: panels 8 and 9 end the input.
    m_inputWindow = m_main.mdiArea()->addSubWindow(m_input, Qt::SubWindow | Qt::FramelessWindowHint);
    m_inputWindow->setObjectName("mdiEINGABE_window");
    m_inputWindow->showMaximized();
}

// Both pointers are cleared at once, so inputForm() and panelOK see no form even before the
// deferred deletion happens.
void RecordCommands::unloadInputForm()
{
    // The form may be the one whose key started this command: it goes once
    // the event is over.
    if (m_inputWindow) {
        m_inputWindow->hide();
        m_inputWindow->deleteLater();
    }
    m_input = nullptr;
    m_inputWindow = nullptr;
}

// Without a start screen, or one not inside a sub-window, only the state and the cursor are reset.
void RecordCommands::enterStart()
{
    // The start screen comes to the front again.
    if (m_main.startScreen())
        if (auto* window = qobject_cast<QMdiSubWindow*>(m_main.startScreen()->parentWidget())) {
            window->showMaximized();
            m_main.mdiArea()->setActiveSubWindow(window);
        }
    m_main.setState(frmMAIN::State::Start);
    WaitCursor::normal();
}

// Panel 6 carries the active record codes; "-" marks an input not yet stored under any code.
void RecordCommands::mnuNEU_Click()
{
    WaitCursor::normal();
    ErrorHandler handler(m_main.caption("mnuNEU"));
    handler.run({
        [&] { showInputForm(); },
        [&] { m_main.setPanel(6, "-", QString()); },
        [&] { m_main.setState(frmMAIN::State::Input); },
    });
}

// Repeats the selection until exactly one record is active: with none or several, a message
// explains it, OK reopens the selection and Cancel ends the command.
void RecordCommands::mnuOEFFNEN_Click()
{
    const QString title = m_main.caption("mnuOEFFNEN");
    WorkingContext& context = m_main.context();
    ErrorHandler handler(title);
    for (;;) {
        if (!selectRecords("O"))
            return;
        std::vector<std::int32_t> ids;
        // ID 0 is left out, so a multiple-evaluation pseudo-record never counts as the one record
        // to open.
        if (handler.step([&] {
                Recordset active(context.cnnX(),
                                 "SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true and [ID]>0 ORDER BY [KEN]");
                for (; !active.IsEOF(); active.MoveNext())
                    ids.push_back(active.Field("ID").toLong());
            }) != ErrorHandler::Succeeded)
            return;
        if (ids.size() == 1) {
            WaitCursor hourglass;
            handler.run({
                [&] { showInputForm(); },
                [&] { EventWait::doEvents(); },
                [&] { m_main.AKTANZEIGEN(); },
                [&] { if (m_input) m_input->OEFFNEN(ids.front()); },
                [&] { EventWait::doEvents(); },
                [&] { m_main.setState(frmMAIN::State::Input); },
            });
            return;
        }
        // Example: three active records give the "only one" message, zero give the "no current
        // record" one.
        const QString message = ids.empty()
            ? context.text("Es gibt keinen aktuellen Datensatz!", "There is no selected file!")
            : context.text("Es kann nur ein aktueller Datensatz geöffnet werden!", "Only one file can be opened!");
        if (DialogService::instance().msgBox(message, Msg::OkCancel | Msg::Exclamation, title) != Msg::Ok)
            return;
    }
}

// After a selection the pseudo-record ID 0 in E1 and comment IDM 1 in M1 are removed only when
// more than one record is active, so the next multiple evaluation builds both again.
void RecordCommands::mnuAUSWAHL_Click()
{
    if (!selectRecords("A"))
        return;
    WorkingContext& context = m_main.context();
    ErrorHandler handler(m_main.caption("mnuAUSWAHL"));
    handler.run({
        [&] {
            Recordset active(context.cnnX(), "SELECT [ID] FROM [E1] WHERE [AKT]=true");
            if (active.RecordCount() <= 1)
                return;
            // A new choice of several records is a new multiple evaluation:
            // its pseudo-record and comment are made anew.
            Transaction::run(context.cnnX(), [&] {
                context.cnnX().execute("DELETE FROM [E1] WHERE [ID]=0");
                context.cnnX().execute("DELETE FROM [M1] WHERE [IDM]=1");
                return true;
            });
        },
        [&] { m_main.AKTANZEIGEN(); },
    });
    // The working copy counts as changed after the command, whatever the steps did.
    context.GEAENDERT = true;
}

// Each active record is asked about on its own: Cancel spares only that record and the loop goes
// on to the next; only the E1 row is deleted.
void RecordCommands::mnuLOESCHEN_Click()
{
    if (!selectRecords("L"))
        return;
    const QString title = m_main.caption("mnuLOESCHEN");
    WorkingContext& context = m_main.context();
    ErrorHandler handler(title);
    handler.run({
        [&] {
            Recordset active(context.cnnX(), "SELECT * FROM [E1] WHERE [AKT]=true");
            for (; !active.IsEOF(); active.MoveNext()) {
                const QString code = active.Field("KEN").toText();
                const int answer = DialogService::instance().msgBox(
                    context.text("Datensatz " + code + " wird gelöscht!", "File " + code + " will be deleted!"),
                    Msg::OkCancel | Msg::Exclamation, title);
                if (answer == Msg::Ok)
                    active.Delete();
            }
        },
        [&] { m_main.AKTANZEIGEN(); },
    });
    context.GEAENDERT = true;
}

// Any step that refuses returns early and leaves the form open with its input.
void RecordCommands::panelOK()
{
    if (!m_input)
        return;
    const QString code = m_input->txtKEN()->text();
    if (!m_input->checkCode())
        return;
    bool existing = false;
    const std::optional<std::int32_t> id = recordIdFor(code, existing);
    if (!id)
        return;
    WaitCursor hourglass;
    if (!store(*id, existing))
        return;
    m_main.AKTANZEIGEN();
    m_main.context().GEAENDERT = true;
    unloadInputForm();
    enterStart();
}

// New IDs are the highest ID in E1 plus one, pseudo-record included: an empty table gives 1, a
// highest ID of 41 gives 42.
std::optional<std::int32_t> RecordCommands::recordIdFor(const QString& code, bool& existing)
{
    Connection& connection = m_main.context().cnnX();
    // The multiple-evaluation pseudo-record (ID 0) is no record a code can name.
    Recordset found(connection, "SELECT * FROM [E1] WHERE [KEN]=? AND [ID]>0", {Value(code)});
    existing = !found.IsEOF();
    const WorkingContext& context = m_main.context();
    if (!existing) {
        Recordset last(connection, "SELECT * FROM [E1] ORDER BY [ID] Desc");
        if (last.IsEOF())
            return 1;
        const std::int32_t highest = last.Field("ID").toLong();
        // Guards against overflowing std::int32_t at its maximum, where no next number exists.
        if (highest < std::numeric_limits<std::int32_t>::max())
            return highest + 1;
        // There is no number after the highest one: nothing is written.
        const QString number = QString::number(highest);
        DialogService::instance().msgBox(
            context.text("Die höchste Datensatznummer " + number
                             + " ist vergeben: ein neuer Datensatz kann nicht gespeichert werden!",
                         "The highest file number " + number + " is in use: a new file cannot be saved!"),
            Msg::OkOnly | Msg::Exclamation, clsDATEN::DataErrorTitle);
        return std::nullopt;
    }
    // Only Yes overwrites; the question is titled with the text of panel 8.
    const int answer = DialogService::instance().msgBox(
        context.text("Soll der vorhandene Datensatz " + code + " überschrieben werden?",
                     "Do you want to overwrite the file" + code + "?"),
        Msg::YesNo | Msg::Question, m_main.panel(8)->text());
    if (answer != Msg::Yes)
        return std::nullopt;
    return found.Field("ID").toLong();
}

// The form's OK writes the record; when it returns false the body returns false and store reports
// that nothing was stored.
bool RecordCommands::store(std::int32_t id, bool existing)
{
    Connection& connection = m_main.context().cnnX();
    return Transaction::run(connection, [&] {
        if (existing) {
            // The input form writes the record anew.
            connection.execute("DELETE FROM [E1] WHERE [ID]=?", {Value(id)});
        } else {
            // Rows a deleted record with this ID left behind ("&Löschen" keeps
            // them) are not the new record's.
            for (const QString& table : Schema::recordTables())
                connection.execute("DELETE FROM [" + table + "] WHERE [ID]=?", {Value(id)});
        }
        if (!m_input->OK(id))
            return false;
        // Every other active record is switched off, so after storing only this ID is active.
        connection.execute("UPDATE [E1] SET [AKT]=? WHERE [ID]<>? AND [AKT]=?", {Value(false), Value(id), Value(true)});
        return true;
    });
}

// With no form or no unsaved input nothing is asked.
bool RecordCommands::mayDiscardInput(const QString& title)
{
    if (!m_input || !m_input->unsavedInput())
        return true;
    const QString question = m_main.context().text("Änderungen verwerfen?", "Discard changes?");
    // No is the default: Enter alone keeps what was typed.
    return DialogService::instance().msgBox(question, Msg::YesNo | Msg::Question | Msg::DefaultButton2, title)
           == Msg::Yes;
}

// No to the question returns with the form left open.
void RecordCommands::panelABBRECHEN()
{
    if (!mayDiscardInput(m_main.panel(9)->text()))
        return;
    WaitCursor hourglass;
    unloadInputForm();
    enterStart();
}
