#pragma once
// frmEXPIMP: the export and import dialog. It copies whole records between
// the current project (the working copy, right) and the database of another
// project (left), which the user picks by opening the project's folder in
// the folder tree. A copied record gets a new ID in the destination; a
// record whose code is already there is not copied.
//
// The dialog reports through the main window's Tag: "OK" when it opened
// another project or imported records, so the main window marks the
// working copy as changed.
#include "Connection.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <memory>

class QFileSystemModel;
class QGroupBox;
class QListWidget;
class QPushButton;
class QTreeView;
class WorkingContext;

class frmEXPIMP : public QDialog {
    Q_OBJECT
public:
    // tag: the main window's Tag, which the dialog sets to "OK" on closing
    // when it reports a change.
    frmEXPIMP(WorkingContext& context, QString& tag, QWidget* parent = nullptr);
    ~frmEXPIMP() override;

    // Fills a list with the records of a database: "KEN (KOM)" with the ID
    // as the entry's data, "<leer>" when there is none. The multiple
    // evaluation's record is never listed.
    static void LISTEFUELLEN(Connection& connection, QListWidget* list);

    // Copies the records selected in the source list into the destination.
    void UEBERTRAGEN(Connection& source, QListWidget* list, Connection& destination);

    // The folder tree's change event: the folder opened as the other project.
    void dirEXP_Change(const QString& folder);

    QGroupBox* fraEXP() const { return m_fraEXP; }
    QGroupBox* fraIMP() const { return m_fraIMP; }
    QTreeView* dirEXP() const { return m_dirEXP; }
    QListWidget* lstEXP() const { return m_lstEXP; }
    QListWidget* lstIMP() const { return m_lstIMP; }
    QPushButton* cmdEXP() const { return m_cmdEXP; }
    QPushButton* cmdIMP() const { return m_cmdIMP; }
    QPushButton* cmdSCHLIESSEN() const { return m_cmdSCHLIESSEN; }
    // The other project's database; closed until a project folder is opened.
    Connection& otherProject() { return *m_cnnEXP; }
    // Whether the other project was opened or records were imported.
    bool changed() const { return m_changed; }

public slots:
    void cmdEXP_Click();
    void cmdIMP_Click();
    void cmdSCHLIESSEN_Click();

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void Form_Load();
    bool isOtherProject(const QString& candidate) const;
    void openOtherProject(const QString& candidate);
    void closeOtherProject();
    void showFolder(const QString& folder);
    void restoreTopRow();

    WorkingContext& m_context;
    QString& m_tag;
    std::unique_ptr<Connection> m_cnnEXP;
    bool m_changed = false;
    bool m_closed = false;
    bool m_viewTaken = false;   // the user has moved in the folder tree
    QPersistentModelIndex m_topRow;   // the folder tree's row to keep on top
    bool m_foldersChanging = false;   // the tree's rows are being changed

    QGroupBox* m_fraEXP;
    QGroupBox* m_fraIMP;
    QFileSystemModel* m_folders;
    QTreeView* m_dirEXP;
    QListWidget* m_lstEXP;
    QListWidget* m_lstIMP;
    QPushButton* m_cmdEXP;
    QPushButton* m_cmdIMP;
    QPushButton* m_cmdSCHLIESSEN;
};
