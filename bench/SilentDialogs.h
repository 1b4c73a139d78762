#pragma once
// SilentDialogs: answers every message and question with its first button and cancels
// every other dialog, without a window, so a bench run never waits.
#include "DialogService.h"

class SilentDialogs : public DialogService {
public:
    int msgBox(const QString&, int style, const QString&, const QString&, int) override
    {
        return (style & 7) == Msg::YesNo || (style & 7) == Msg::YesNoCancel ? Msg::Yes : Msg::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    int exec(QDialog&) override { return 0; }
    bool printDialog(PrintRequest&) override { return false; }
    std::int32_t chooseColor(std::int32_t initial, const QString&, bool& ok) override
    {
        ok = false;
        return initial;
    }
    int choose(const QString&, const QString&, const QStringList&, const QString&, QString&, int) override
    {
        return 0;
    }
};
