#pragma once

#include <QApplication>

namespace ui {

// The program's application object. An exception that escapes the handling of an event (a click,
// a key, a timer: a figure out of range in a sum, a database failure nobody caught) does not end
// the program and every unsaved window with it: it is shown as "ERROR: " and its text, and the
// event counts as handled. The window stays as the failed handler left it. Input given while a
// database call kept the program waiting is dropped (dropInputAfterDatabaseWaits).
class Application : public QApplication {
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// What notify shows for an exception's text.
QString eventErrorText(const char *what);

} // namespace ui
