#pragma once

#include "app/FillListView.h"
#include "app/TMain.h"
#include "core/Config.h"
#include "support/ModalAnswer.h"
#include "support/ProgramFolder.h"
#include "core/DesignDocument.h"
#include "support/DesignInWindow.h"
#include "widgets/Messages.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// What an outside program printed and how it ended.
struct ToolResult
{
    int exitCode = -1;
    QByteArray output;
    QByteArray errors; // what the tool wrote to its error output
};
ToolResult RunTool(const QString &program, const QStringList &arguments);

// The colour of pixel (x, y) of a bitmap as ImageMagick reads it, as "r,g,b".
QString IdentifyPixel(const QString &file, int x, int y);

// A program folder with a colour list of 20 entries, a grain strip, the shipped report file,
// a customer that needs no question, and the main window started for it.
class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs after the program folder is filled and before the window starts.
    virtual void beforeStart() {}

    // Writes the window's design and its picture (left half `left`, right half `right`) by hand
    // into `folderName` of the program folder, opens it as the saved current design and returns
    // its path.
    QString saveDesign(const QString &fileName = QStringLiteral("vzorek.KVA"),
                       const QString &folderName = QStringLiteral("Návrhy"), QRgb left = qRgb(200, 30, 40),
                       QRgb right = qRgb(20, 60, 210));
    // The design with one more fill, opened as a saved file; the fill's position.
    int addRow(const QString &name, const QStringList &subItems, int state = 1);

    // MakeReport(mode) as a command, the message box it must show answered with OK and returned.
    ModalAnswer::SeenBox runReport(int mode);
    // The same, expecting the general error box; its text.
    QString runReportError(int mode);
    // MakeReport(mode) as a command that must show no window; false when one came.
    bool runReportQuietly(int mode);

    QString programFile(const QString &name) const { return folder.filePath(name); }
    QString pdfPath() const { return programFile(QStringLiteral("ALDERMONT Kalvenor Designer.pdf")); }

    ProgramFolder folder;
    std::unique_ptr<TMain> window;
};
