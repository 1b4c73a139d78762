#pragma once
// HelpViewer: the program's help window. The help file holds HTML; a topic
// number n is the anchor "topic-n" in it. One viewer serves the whole
// program: opening help again reuses it. While a modal window is open (a
// message box with a Help button, say) the viewer opens above it, so it can
// be read and used without closing the question first.
#include <QPointer>
#include <QWidget>

class QTextBrowser;

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // Shows the help file at the topic (0: its contents, the beginning).
    // Throws RuntimeError 53 when the file does not exist.
    static HelpViewer* open(const QString& file, const QString& title, int topic = 0);
    // The viewer, if one is open.
    static HelpViewer* current();
    static void closeCurrent();

    QString file() const { return m_file; }
    int topic() const { return m_topic; }
    QTextBrowser* browser() const { return m_browser; }

private:
    explicit HelpViewer(QWidget* parent);
    void display(const QString& file, const QString& title, int topic);

    QTextBrowser* m_browser;
    QString m_file;
    int m_topic = 0;
    static QPointer<HelpViewer> s_current;
};
