// Saves one file over and over through the program's writer until it is killed: the writers'
// tests kill it at random moments and look at what a killed save leaves.
//
//   save_loop FILE BYTES
//
// Each save holds BYTES bytes of one letter, the next letter each time ('a' to 'z').
#include "util/SafeWrite.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE BYTES\n", argv[0]);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const qsizetype size = QByteArray(argv[2]).toLongLong();
    for (int i = 0;; ++i) {
        QString reason;
        if (!SafeWrite::WriteBytes(file, QByteArray(size, char('a' + i % 26)), &reason)) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            return 1;
        }
    }
}
