#pragma once
// A demo installation in a temporary folder for the benchmarks, with an
// environment whose settings live in memory and a dialog service that
// answers every message with its first button, installed while it lives.
#include "DialogService.h"
#include "SilentDialogs.h"
#include "FrameProgram.h"
#include "Schema.h"
#include "SystemEnvironment.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

class BenchEnvironment : public SystemEnvironment {
public:
    QString logOnName() const override { return "bench"; }
    QString languageName() const override { return "de"; }
    QString decimalSeparator() const override { return ","; }
    QString setting(const QString& key) const override { return m_settings.value(key); }
    void setSetting(const QString& key, const QString& value) override { m_settings[key] = value; }
    bool startProgram(const QString&) override { return true; }
    bool openDocument(const QString&) override { return true; }

private:
    QHash<QString, QString> m_settings;
};

struct BenchInstallation {
    QTemporaryDir dir;
    BenchEnvironment environment;
    SilentDialogs dialogs;

    BenchInstallation()
    {
        SystemEnvironment::install(&environment);
        DialogService::install(&dialogs);
        QDir().mkpath(dir.path() + "/source");
        Schema::createProjectDatabase(dir.path() + "/source/VALDOR.mdb");
        FrameProgram::layOutDemo(dir.path(), dir.path() + "/source", environment);
    }
    ~BenchInstallation()
    {
        DialogService::install(nullptr);
        SystemEnvironment::install(nullptr);
    }
    QString programFolder() const { return dir.path() + "/VALDOR"; }
};
