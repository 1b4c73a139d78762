#pragma once
// VALDOR_TEST_MAIN(Class): a Qt Test main that always runs offscreen (test
// discovery at build time would abort without it) with a fresh settings path.
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// FreshSettings: while it lives, settings (QSettings, XDG_CONFIG_HOME) go to
// a temporary folder of the test program, never to the user's. Create it
// before the application.
class FreshSettings {
public:
    FreshSettings()
    {
        if (!m_folder.isValid())
            qFatal("no temporary folder for the settings");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    }

private:
    QTemporaryDir m_folder;
};

#define VALDOR_TEST_MAIN(TestClass)                                  \
    int main(int argc, char* argv[])                                 \
    {                                                                \
        qputenv("QT_QPA_PLATFORM", "offscreen");                     \
        FreshSettings settings;                                      \
        QApplication application(argc, argv);                        \
        TestClass test;                                              \
        return QTest::qExec(&test, argc, argv);                      \
    }
