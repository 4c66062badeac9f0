#pragma once

#include "app/FillListView.h"
#include "widgets/FillRow.h"
#include "app/TMain.h"
#include "core/Config.h"
#include "support/ModalAnswer.h"
#include "support/ProgramFolder.h"

#include <QApplication>
#include <QWindow>
#include <QTreeWidgetItem>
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
            window->NeedToSave = false;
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

    QTreeWidgetItem *addRow(const QString &name, const QStringList &subItems, int state = 1)
    {
        auto *row = new QTreeWidgetItem(window->SeznamVyplni);
        FillRow::SetCaption(row, name);
        FillRow::SetStateIndex(row, state);
        FillRow::SetSubItems(row, subItems);
        return row;
    }

    ProgramFolder folder;
    std::unique_ptr<TMain> window;
};
