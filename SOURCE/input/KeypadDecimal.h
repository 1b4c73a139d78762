#pragma once
// KeypadDecimal: makes the decimal key of the numeric keypad type a chosen
// separator in every control of a form, whatever the keyboard layout puts
// on that key. It sees the form's key presses before its controls do.
#include <QObject>
#include <QString>

class QWidget;

class KeypadDecimal : public QObject {
    Q_OBJECT
public:
    // Lives as long as the form.
    KeypadDecimal(QWidget* form, QString separator);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_form;
    QString m_separator;
};
