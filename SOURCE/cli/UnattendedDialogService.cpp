/*
 * Answers every dialog without showing it. While the object lives it is the installed
 * DialogService, message boxes and button questions are recorded for the caller, and the
 * continuing flag decides whether a message box goes on or cancels.
 */
#include "UnattendedDialogService.h"

UnattendedDialogService::UnattendedDialogService()
{
    DialogService::install(this);
}

UnattendedDialogService::~UnattendedDialogService()
{
    DialogService::install(nullptr);
}

int UnattendedDialogService::msgBox(const QString& text, int style, const QString& title, const QString&, int)
{
    m_messages.push_back({text, title});
    // The low three bits pick the button set. Only the OK/Cancel and Abort/Retry/Ignore sets can
    // go on while continuing is set; any other set gets its cancelling answer.
    const int buttons = style & 7;
    if (m_continuing && buttons == Msg::OkCancel)
        return Msg::Ok;
    if (m_continuing && buttons == Msg::AbortRetryIgnore)
        return Msg::Ignore;
    return cancellingAnswer(style);
}

QString UnattendedDialogService::inputBox(const QString&, const QString&, const QString&)
{
    return {};
}

int UnattendedDialogService::exec(QDialog&)
{
    return 0;
}

bool UnattendedDialogService::printDialog(PrintRequest&)
{
    return false;
}

std::int32_t UnattendedDialogService::chooseColor(std::int32_t initial, const QString&, bool& ok)
{
    ok = false;
    return initial;
}

int UnattendedDialogService::choose(const QString& text, const QString& title, const QStringList& buttons,
                                    const QString&, QString&, int)
{
    m_messages.push_back({text, title});
    // The last button is taken as the cancelling one; with an empty button list this returns -1.
    return int(buttons.size()) - 1;
}
