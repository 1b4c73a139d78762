#pragma once
// clsFLX: the reusable cell-grid editor. One instance binds a grid of a form
// with a text editor and a list editor that float over the cell being typed
// into, and a header picture laid over the header row on which the column
// captions are drawn in the program's text markup (ρ, indices). The form
// describes its table once through per-column arrays (widths in mm,
// captions, tooltips, types, list items, number formats, alignments).
//
// Binding the grid also connects its events: a typed character opens the
// editor on the current cell with it, a double-click opens it with the
// cell's text, Enter in an editor commits it, a click or scroll of the grid
// commits into the cell that was being edited, Enter on the last cell
// appends a row, Ctrl+C / Ctrl+V copy and paste, the mouse shows the
// column's tooltip. Hosts call ZEILEEINFUEGEN / ZEILEENTFERNEN (after
// EINFUEGEN(0)) for their row buttons, BEARBEITEN(-1) / EINFUEGEN(-1) for
// copy and paste buttons, and EINFUEGEN(0) to commit an open editor before
// they read the grid. What the user changes through the editor is reported
// by cellsEdited (typed, chosen or pasted cells) and rowsEdited (rows
// appended, inserted or removed); loading and refreshing report nothing.
//
// Configuration order: EFLX, ETXT, EPIC, ECBO, ELSB (first: it resets the
// other arrays), ELST1, ELST2, ELSTTT, ELCBO, ELSTYP, ELA, ELFORMAT,
// SCHRIFTEINSTELLUNGEN, BESCHRIFTEN; AKTUALISIEREN after loading data.
#include "Grid.h"
#include "MarkupFonts.h"
#include "QtGridWidget.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <vector>

class PictureSurface;
class QComboBox;
class QLineEdit;

class clsFLX : public QObject {
    Q_OBJECT

public:
    // Column type codes (ELSTYP).
    static constexpr int ValueColumn = 0;
    static constexpr int IndexColumn = 1;
    static constexpr int ListColumn = 7;

    explicit clsFLX(QObject* parent = nullptr);
    ~clsFLX() override;

    QtGridWidget* EFLX() const { return m_grid; }
    void setEFLX(QtGridWidget* grid);
    void setETXT(QLineEdit* editor);
    void setECBO(QComboBox* editor);
    void setEPIC(PictureSurface* picture);

    const std::vector<double>& ELSB() const { return m_elsb; }
    void setELSB(const std::vector<double>& widthsMm);
    const QStringList& ELST1() const { return m_elst1; }
    void setELST1(const QStringList& captions);
    void setELST2(const QStringList& units);
    const QStringList& ELSTTT() const { return m_elsttt; }
    void setELSTTT(const QStringList& tooltips);
    const std::vector<int>& ELSTYP() const { return m_elstyp; }
    void setELSTYP(const std::vector<int>& types);
    void setELCBO(int col, const QStringList& items);
    const QStringList& ELFORMAT() const { return m_elformat; }
    void setELFORMAT(const QStringList& formats);
    void setELA(const std::vector<int>& alignments);
    bool EBOH() const { return m_eboh; }
    void setEBOH(bool on);

    // Row and column of the cell the open editor belongs to.
    int EZNR() const { return m_eznr; }
    int ESNR() const { return m_esnr; }

    void NUMMERIEREN();
    void SCHRIFTEINSTELLUNGEN(const QString& name, int size, bool bold, bool underline, bool italic,
                              std::int32_t colour);
    void BESCHRIFTEN();
    void AKTUALISIEREN();

    // code 0: open the editor with the cell's text; a character code above
    // 32: open it with that character; 13: append a row on the last cell;
    // -1: copy the selected block. x is not used.
    void BEARBEITEN(int code, float x = 0);
    // code 0 or 13: commit the open editor; -1: paste into the selection.
    void EINFUEGEN(int code);
    void ZEILEEINFUEGEN();
    void ZEILEENTFERNEN();
    // Writes a text into a data cell as if it had been typed there: in the
    // column's format, reported by cellsEdited when the cell changed.
    void EINTRAGEN(int row, int col, const QString& text);
    // x in twips from the left edge of the control under the mouse.
    void TOOLTIP(float x, float y = 0);

    // Whether an editor is open over a cell.
    bool editing() const;

    // What the decimal key of the numeric keypad types in the grid and its
    // editors (the input form: the working context's separator; the presets
    // dialog: "."). Empty: the key types what it types.
    void setKeypadDecimal(const QString& text) { m_keypadDecimal = text; }

signals:
    // Cells the user wrote, one block per row (a committed editor whose text
    // differs from its cell's, or what a paste wrote).
    void cellsEdited(const std::vector<Grid::Block>& rows);
    void rowsEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkColumns(qsizetype entries) const;
    void openTextEditor(int code);
    void openListEditor(int code);
    void placeOver(QWidget& editor, bool withHeight);
    void appendRow();
    void copy();
    void commit();
    // Writes a typed text into its cell; true when the cell changed.
    bool write(int row, int col, QString text);
    void paste();
    void pasteRows(const QString& text);
    // An emptied grid becomes an ordinary one again, its blank row the one data row.
    void revive();
    QString formatted(const QString& text, int col) const;
    void drawCaption(const QString& caption, double x, double y);
    void redrawHeaderSoon();
    bool typeKeypadDecimal(QObject* watched);

    QPointer<QtGridWidget> m_grid;
    QPointer<QLineEdit> m_txt;
    QPointer<QComboBox> m_cbo;
    QPointer<PictureSurface> m_pic;
    std::vector<double> m_elsb;
    QStringList m_elst1;
    QStringList m_elst2;
    bool m_elst2Set = false;
    QStringList m_elsttt;
    std::vector<int> m_elstyp;
    std::vector<QStringList> m_elcbo;
    QStringList m_elformat;
    std::vector<int> m_ela;
    bool m_eboh = false;
    int m_eznr = 0;
    int m_esnr = 0;
    int m_indexCol = -1;   // the running-number column, or -1
    bool m_headerPending = false;
    QString m_keypadDecimal;
    MarkupFonts m_headerFonts;
    std::vector<QMetaObject::Connection> m_connections;
};
