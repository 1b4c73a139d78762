#pragma once
// frmINFO: the info dialog. It repeats the maker's address block and
// identifies the program: title, version, the maker's notice and the
// developers (from the trademarks field, cut after 50 characters).
#include <QDialog>

class QLabel;
class QPushButton;
class WorkingContext;

class frmINFO : public QDialog {
    Q_OBJECT
public:
    frmINFO(const WorkingContext& context, QWidget* parent = nullptr,
            const QString& trademarks = {});

    // The developers' names as shown: a trademarks text longer than 50
    // characters is cut after its first "," at or after position 50, and
    // " ..." appended; without such a comma it is shown whole.
    static QString developers(const QString& trademarks);

    QLabel* lblGEO(int index) const { return m_lblGEO[index]; }
    QLabel* lblINFO(int index) const { return m_lblINFO[index]; }
    QPushButton* cmdSCHLIESSEN() const { return m_cmdSCHLIESSEN; }

private:
    void createControls();
    void fill(const WorkingContext& context, const QString& trademarks);

    QLabel* m_lblGEO[8];
    QLabel* m_lblINFO[8];
    QPushButton* m_cmdSCHLIESSEN;
};
