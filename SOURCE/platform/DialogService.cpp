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

void DialogService::install(DialogService* service)
{
    installed = service;
}
