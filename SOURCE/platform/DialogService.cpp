/*
 * Holds the one installed dialog service and maps a message-box style to the answer of its
 * giving-up button.
 */
#include "DialogService.h"

#include <QtGlobal>

namespace {
DialogService* installed = nullptr;
}

DialogService& DialogService::instance()
{
    if (!installed)
        qFatal("DialogService::instance(): no dialog service installed "
               "(main() installs QtDialogService, tests a ScriptedDialogService)");
    return *installed;
}

int DialogService::cancellingAnswer(int style)
{
    // Only the low three bits choose the buttons, so icon and default-button flags are ignored:
    // YesNo | Question (36) gives 4, and thus No.
    switch (style & 7) {
    case Msg::OkOnly:
        return Msg::Ok;
    case Msg::AbortRetryIgnore:
        return Msg::Abort;
    case Msg::YesNo:
        return Msg::No;
    default:   // OkCancel, YesNoCancel, RetryCancel
        return Msg::Cancel;
    }
}

void DialogService::install(DialogService* service)
{
    installed = service;
}
