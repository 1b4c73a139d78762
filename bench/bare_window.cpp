// The start-up benchmark's bare program: what VALDOR's window shows at its
// first paint, built straight with the toolkit and nothing else — a
// QMainWindow with the program's menu tree (the same 34 entries, the same
// ones disabled), a QMdiArea and the 15 status-bar panels (the eight command
// panels hidden, as at the start), shown maximised. With VALDOR_FIRST_PAINT
// set it reports its first paint and closes, as VALDOR reports its start
// screen's.
#include "FirstPaintReport.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

namespace {
struct MenuEntry {
    const char* name;
    const char* parent;   // empty: a menu of the menu bar
    const char* text;     // null: a separator
    bool isMenu = false;
    bool enabled = true;
};

const MenuEntry MenuTree[] = {
    {"mnuDATEI", "", "&Datei", true},
    {"mnuNEU", "mnuDATEI", "&Neu"},
    {"mnuOEFFNEN", "mnuDATEI", "&Öffnen"},
    {"mnuAUSWAHL", "mnuDATEI", "&Auswahl"},
    {"mnuTRENN0", "mnuDATEI", nullptr},
    {"mnuEXPIMP", "mnuDATEI", "&Export-Import"},
    {"mnuEXPINF", "mnuDATEI", "Export-&Inf.system"},
    {"mnuAGS4", "mnuDATEI", "AGS&4-Export"},
    {"mnuLOESCHEN", "mnuDATEI", "&Löschen"},
    {"mnuSCHLIESSEN", "mnuDATEI", "&Schließen"},
    {"mnuTRENN1", "mnuDATEI", nullptr},
    {"mnuSPEICHERN", "mnuDATEI", "&Speichern"},
    {"mnuBEENDEN", "mnuDATEI", "&Beenden"},
    {"mnuAUSWERTEN", "", "&Auswerten", true},
    {"mnuEINGABEGRAFIK", "mnuAUSWERTEN", "&Eingabegrafik", false, false},
    {"mnuBERECHNEN", "mnuAUSWERTEN", "&Berechnen"},
    {"mnuMBERECHNEN", "mnuAUSWERTEN", "&MBerechnen", false, false},
    {"mnuFBERECHNEN", "mnuAUSWERTEN", "&FBerechnen", false, false},
    {"mnuNEUBERECHNEN", "mnuAUSWERTEN", "&Neuberechnen"},
    {"mnuEXTRAS", "", "E&xtras", true},
    {"mnuVVORGABEN", "mnuEXTRAS", "&Vorgaben"},
    {"mnuVEVORGABEN", "mnuEXTRAS", "&Elektronikvorgaben", false, false},
    {"mnuTRENN2", "mnuEXTRAS", nullptr},
    {"mnuWERKZEUGE", "mnuEXTRAS", "&Werkzeuge", true, false},
    {"mnuTEXT", "mnuWERKZEUGE", "&Text"},
    {"mnuPOLYGON", "mnuWERKZEUGE", "&Polygon"},
    {"mnuKREIS", "mnuWERKZEUGE", "&Kreisbogen"},
    {"mnuKOMPRIMIEREN", "mnuEXTRAS", "&Komprimieren"},
    {"mnuFRAGEZEICHEN", "", "&?", true},
    {"mnuHILFE", "mnuFRAGEZEICHEN", "&Hilfe"},
    {"mnuREADME", "mnuFRAGEZEICHEN", "&ReadMe"},
    {"mnuHINWEISE", "mnuFRAGEZEICHEN", "Hin&weise"},
    {"mnuTRENN4", "mnuFRAGEZEICHEN", nullptr},
    {"mnuINFO", "mnuFRAGEZEICHEN", "&Info"},
};

const char* const Panels[] = {"Projektspfad/", "Projekt", "/", "Programm", "/", "Datensatz", "",
                              "OK", "Abbrechen", "Anzeigen", "Drucken", "Kopie", "Word", "AutoCAD",
                              "Schließen"};
constexpr int FirstCommandPanel = 8;

void addMenus(QMainWindow& window)
{
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& entry : MenuTree) {
        QMenu* parent = menus.value(entry.parent);
        QAction* action = nullptr;
        if (entry.isMenu) {
            auto* menu = new QMenu(QString::fromUtf8(entry.text), &window);
            menus.insert(entry.name, menu);
            action = parent ? parent->addMenu(menu) : window.menuBar()->addMenu(menu);
        } else if (!entry.text) {
            action = parent->addSeparator();
        } else {
            action = parent->addAction(QString::fromUtf8(entry.text));
        }
        action->setEnabled(entry.enabled);
    }
}

void addPanels(QMainWindow& window)
{
    QStatusBar* bar = window.statusBar();
    bar->setSizeGripEnabled(false);
    for (int number = 1; number <= 15; ++number) {
        auto* panel = new QLabel(QString::fromUtf8(Panels[number - 1]), bar);
        panel->setMargin(2);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(panel, number == 7 ? 1 : 0);
        panel->setVisible(number < FirstCommandPanel);
    }
}
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QMdiArea);
    addMenus(window);
    addPanels(window);
    FirstPaintReport firstPaint(window, [&window]() -> QWidget* { return &window; });
    // Without a window manager maximising does nothing: the window takes the
    // screen's free area itself first, as VALDOR's does.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return QApplication::exec();
}
