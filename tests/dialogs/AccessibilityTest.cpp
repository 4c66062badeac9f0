// The dialogs as screen readers and dark desktops meet them: every control read by its own
// label, every text drawn in the palette's colours.
#include "DialogTestSupport.h"
#include "dialogs/TAboutDlg.h"
#include "dialogs/TConfigDlg.h"
#include "dialogs/TCustomerDlg.h"
#include "dialogs/TInquiryDlg.h"
#include "dialogs/TPantoneDlg.h"
#include "dialogs/TVyplnDlg.h"
#include "support/AccessibleNames.h"

#include <QApplication>
#include <QDialog>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct DialogCase
{
    const char *name;
    std::function<std::unique_ptr<QDialog>()> make;
};

const DialogCase Dialogs[] = {
    {"TVyplnDlg", [] { return std::make_unique<TVyplnDlg>(); }},
    {"TPantoneDlg", [] { return std::make_unique<TPantoneDlg>(); }},
    {"TConfigDlg", [] { return std::make_unique<TConfigDlg>(); }},
    {"TCustomerDlg", [] { return std::make_unique<TCustomerDlg>(); }},
    {"TAboutDlg", [] { return std::make_unique<TAboutDlg>(); }},
    {"TInquiryDlg",
     [] {
         return std::make_unique<TInquiryDlg>(QStringLiteral("poptavky@example.cz"),
                                              QStringList{QStringLiteral("/tmp/a.pdf")});
     }},
};

} // namespace

TEST(DialogsForScreenReaders, EveryControlIsReadByItsOwnLabel)
{
    for (const DialogCase &c : Dialogs) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        EXPECT_EQ(TestAccessibility::ControlsWithoutTheirOwnName(dialog.get()), QStringList());
    }
}

// With a dark desktop palette every text of every dialog keeps its contrast, the hand-painted
// rows of the colour list included.
TEST(DialogsOnADarkDesktop, EveryTextStaysReadable)
{
    const TestAccessibility::DarkDesktop dark;
    DialogTest::SetPantoneList({DialogTest::Entry(QStringLiteral("Bílá"), 255, 255, 255),
                                DialogTest::Entry(QStringLiteral("Černá"), 0, 0, 0)});
    for (const DialogCase &c : Dialogs) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        EXPECT_EQ(TestAccessibility::TestContrast::UnreadableTexts(dialog.get()), QStringList());
    }

    TPantoneDlg palette;
    palette.AddColor(QStringLiteral("Bílá"), 255, 255, 255);
    palette.AddColor(QStringLiteral("Černá"), 0, 0, 0);
    palette.Palette->clearSelection();
    palette.Palette->setCurrentItem(nullptr);
    palette.show();
    const QImage rows = DialogTest::Grab(palette.Palette->viewport());
    // The names stand at the left of each row, before the values and the swatch.
    int light = 0;
    for (int y = 0; y < std::min(rows.height(), 60); ++y)
        for (int x = 0; x < 120; ++x)
            light += QColor(rows.pixel(x, y)).lightness() > 150 ? 1 : 0;
    EXPECT_GT(light, 20) << "the rows' names are not drawn in the palette's text colour";
    PantoneList.reset();
}
