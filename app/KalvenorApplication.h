#pragma once

#include <QApplication>

// The application object: sets the title, the Czech standard texts and the fonts, and is the
// one place where an error that escapes a command is caught and shown.
class KalvenorApplication : public QApplication
{
    Q_OBJECT

public:
    KalvenorApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    bool m_iconPending = true;
};
