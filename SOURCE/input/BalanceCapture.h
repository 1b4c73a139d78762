#pragma once
// BalanceCapture: masses straight from the laboratory balance into a grid of
// a form. F9 on a mass cell of the grid, or the form's balance button, asks
// the balance for a stable weight; it is written into the cell as if it had
// been typed there (in grams, in the column's format, a change of the form's
// input) and the current cell moves on to the next mass cell. While the
// balance is awaited the status bar says so and Escape ends the wait;
// nothing blocks the window. A failure is reported with its cause and the
// cell stays as it was. F9 on any other cell does nothing.
//
// The wait is a command of the main window: it holds the command scope, so
// no other command starts until the weight has come, the balance failed or
// Escape ended it. A dialog that runs inside its own command (the presets)
// holds the scope already. Inserting or removing rows, or writing into the
// awaited cell, ends the wait too: the weight would land in the wrong place.
#include "Grid.h"

#include <QObject>
#include <QPointer>
#include <vector>

class BalanceReader;
class CommandHost;
class QPushButton;
class QShortcut;
class QWidget;
class clsFLX;
struct BalanceFailure;

class BalanceCapture : public QObject {
    Q_OBJECT
public:
    // Who holds the main window's command scope while the balance is awaited.
    enum class Scope {
        Own,    // the wait itself (the input form)
        Held,   // the command the form's dialog runs in (the presets)
    };

    // massColumns: the grid's columns of masses in grams, left to right.
    // Escape ends the wait anywhere in form; sprache picks the texts.
    BalanceCapture(clsFLX& editor, std::vector<int> massColumns, QWidget& form, short sprache);
    ~BalanceCapture() override;

    // The main window the wait is a command of (none: the form alone, its
    // status shown nowhere).
    void setCommandHost(CommandHost* host, Scope scope);
    // The balance button beside the row buttons: F9 by mouse. It is enabled
    // on mass cells while nothing is awaited.
    void setButton(QPushButton* button);
    // The balance button's caption and tooltip.
    static QString buttonCaption(short sprache);
    static QString buttonToolTip(short sprache);

    // F9: asks for a stable weight for the current cell, when it is a mass
    // cell and nothing is awaited yet.
    void capture();
    // Escape: ends the wait; the cell stays as it was.
    void cancel();
    bool waiting() const { return m_reader != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isMassColumn(int col) const;
    void weighed(double grams);
    void failed(const BalanceFailure& failure);
    // Ends the wait: the reader goes, the status clears, the scope is free.
    void finish();
    void moveOn(int row, int col);
    void updateButton();
    void cellsEdited(const std::vector<Grid::Block>& rows);

    clsFLX& m_editor;
    std::vector<int> m_massColumns;
    short m_sprache;
    CommandHost* m_host = nullptr;
    Scope m_scope = Scope::Own;
    QPointer<QPushButton> m_button;
    QShortcut* m_escape;
    BalanceReader* m_reader = nullptr;
    // The cell the weight is for.
    int m_row = 0;
    int m_col = 0;
};
