#pragma once
// FirstStartDialog: what the frame program shows when no project has been
// handed over to the user yet. It lays out a demo installation, or hands over
// a project of existing data (a database folder with VORGABE.mdb and a
// project folder with VALDOR.mdb), so that VALDOR can start: nothing needs
// to be copied by hand. "VALDOR starten" does the chosen set-up; a problem
// is shown and the dialog stays open.
#include <QDialog>

class QLineEdit;
class QRadioButton;
class SystemEnvironment;

class FirstStartDialog : public QDialog {
    Q_OBJECT
public:
    // programFolder: the program folder of the VALDOR this frame program starts.
    FirstStartDialog(QString programFolder, SystemEnvironment& environment, QWidget* parent = nullptr);

    // After the dialog was accepted: the program folder of the VALDOR to start.
    const QString& programToStart() const { return m_programToStart; }

    void accept() override;

private:
    const QString& text(const QString& german, const QString& english) const
    {
        return m_english ? english : german;
    }
    QLineEdit* folderField(const QString& name);
    void browse(QLineEdit* field);
    void setUp();
    // Shows a problem with the user's input.
    void problem(const QString& text);

    QString m_programFolder;
    SystemEnvironment& m_environment;
    bool m_english;
    QString m_programToStart;
    QRadioButton* m_demo = nullptr;
    QRadioButton* m_existing = nullptr;
    QLineEdit* m_demoFolder = nullptr;
    QLineEdit* m_databaseFolder = nullptr;
    QLineEdit* m_projectFolder = nullptr;
};
