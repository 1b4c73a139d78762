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
    switch (style & 7) {
    case Msg::OkOnly:
        return Msg::Ok;
    case Msg::OkCancel:
        return m_continuing ? Msg::Ok : Msg::Cancel;
    case Msg::AbortRetryIgnore:
        return m_continuing ? Msg::Ignore : Msg::Abort;
    case Msg::YesNo:
        return Msg::No;
    default:   // OkCancel, YesNoCancel, RetryCancel
        return Msg::Cancel;
    }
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
