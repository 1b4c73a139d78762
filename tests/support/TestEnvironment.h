#pragma once
// TestEnvironment: a system environment with values the test chooses — user
// name, locale, settings store (in memory) — and a record of the programs
// started. It installs itself while it lives.
//
// Also helpers for a temporary installation: program folder with template,
// database folder, projects folder and a project database.
#include "SystemEnvironment.h"
#include "WorkingContext.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TestEnvironment : public SystemEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment() override;

    QString user = "tester";
    QString language = "de";
    QString decimal = ",";
    bool beepQueryWorks = true;
    QHash<QString, QString> settings;
    QStringList started;
    QStringList opened;     // documents opened with the default application
    bool openWorks = true;  // false: no application opens a document

    QString logOnName() const override { return user; }
    QString languageName() const override { return language; }
    QString decimalSeparator() const override { return decimal; }
    bool queryBeep(bool& on) const override;
    bool beepOn() const { return m_beep; }
    QString setting(const QString& key) const override { return settings.value(key); }
    void setSetting(const QString& key, const QString& value) override { settings[key] = value; }
    bool startProgram(const QString& path) override;
    bool openDocument(const QString& path) override;
};

// A complete installation in a temporary folder, laid out by the frame
// program's demo mode (template, ARCHIV/VORGABE/KENINF, project TE0000.00
// with two sample records) and handed over for env.user.
class TestInstallation {
public:
    explicit TestInstallation(TestEnvironment& environment);
    QString root() const { return m_dir.path(); }
    QString programFolder() const { return m_dir.path() + "/VALDOR"; }
    QString databaseFolder() const { return m_dir.path() + "/DATEN"; }
    QString projectDatabase() const { return m_dir.path() + "/PROJEKTE/TE0000.00/VALDOR.mdb"; }
    QString workingCopy(const QString& user) const;

private:
    QTemporaryDir m_dir;
};

// A working context whose connection is open on a new, empty project
// database VALDOR.mdb in folder.
std::unique_ptr<WorkingContext> openEmptyProject(const QTemporaryDir& folder, SystemEnvironment& environment);
