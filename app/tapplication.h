#pragma once

#include <QApplication>

#include <memory>

// The application object: names, icon and classic look, and the safety net
// that shows an error escaping an event handler in a message box and lets
// the program go on.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    // Ends the process with exit code 1, after one line on stderr, when no
    // display can be opened.
    static std::unique_ptr<TApplication> open(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows the message once the event loop is free again: the error may
    // have struck in the middle of painting.
    void showException(const QString &message);

private:
    TApplication(int &argc, char **argv);
};
