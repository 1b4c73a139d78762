#include "DialogService.h"
#include "QtDialogService.h"

namespace {
DialogService* installed = nullptr;
}

DialogService& DialogService::instance()
{
    static QtDialogService standard;
    return installed ? *installed : standard;
}

void DialogService::install(DialogService* service)
{
    installed = service;
}
