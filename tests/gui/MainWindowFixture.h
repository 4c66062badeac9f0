#pragma once

#include "app/FillListView.h"
#include "app/TMain.h"
#include "core/Config.h"
#include "core/DesignDocument.h"
#include "support/DesignInWindow.h"
#include "support/ModalAnswer.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

// A program folder with a colour list of 20 entries and two pattern strips, and the main
// window started for it.
class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        folder.writePantone(20);
        folder.writeStrip(QStringLiteral("JEMNE"), 10, 10, qRgb(10, 10, 10));
        folder.writeStrip(QStringLiteral("HRUBE"), 10, 20, qRgb(10, 10, 10));
    }

    void TearDown() override
    {
        if (window && window->isVisible()) {
            // Unsaved work is given up, as the user would after the question.
            if (window->NeedToSave())
                ModalAnswer::AnswerNextBox(QMessageBox::Yes, nullptr);
            window->close();
        }
        ModalAnswer::ExpectNothingPending();
        window.reset();
        EXPECT_TRUE(ModalAnswer::NoModalOpen());
    }

    void writeIni(const QByteArray &text) { folder.writeFile(QStringLiteral("kalvenor-designer.INI"), text); }

    void start()
    {
        window = std::make_unique<TMain>(folder.executablePath());
        window->show();
        QApplication::processEvents();
    }

    // The title as the desktop shows it: "[*]" gives way to "*" while the design is changed.
    QString shownTitle() const
    {
        return window->windowHandle() ? window->windowHandle()->title() : window->windowTitle();
    }

    // The design with one more fill, opened as a saved file; the fill's position.
    int addRow(const QString &name, const QStringList &subItems, int state = 1)
    {
        return DesignInWindow::AddFill(*window, name, subItems, state);
    }

    template<class T = QWidget>
    T *control(const char *name) const
    {
        return DesignInWindow::Control<T>(*window, name);
    }
    FillListView *fillList() const { return DesignInWindow::List(*window); }

    ProgramFolder folder;
    std::unique_ptr<TMain> window;
};
