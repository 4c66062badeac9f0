#include "widgets/Messages.h"

#include "support/ModalAnswer.h"
#include "support/TextInk.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What the next box looked like when it was up; the box is then closed.
struct Look
{
    int width = 0;
    int captionWidth = 0; // the caption in the system's bold title font
    int textInkRows = 0;
    int textInkRowsUncut = 0;
};

std::shared_ptr<Look> LookAtNextBox()
{
    auto look = std::make_shared<Look>();
    ModalAnswer::WithNext<QMessageBox>([look](QMessageBox *box) {
        QApplication::processEvents(); // whatever the box does once it is up
        QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title.setBold(true);
        look->width = box->width();
        look->captionWidth = QFontMetrics(title).horizontalAdvance(box->windowTitle());
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            const QImage text = label->grab().toImage();
            look->textInkRows = TextInk::Rows(text, text.pixel(text.width() - 1, 0));
            look->textInkRowsUncut = TextInk::RowsUncut(label->font(), label->text());
        }
        box->done(QMessageBox::No);
    });
    return look;
}

struct BoxCase
{
    const char *name;
    std::function<void()> open;
};

const BoxCase Boxes[] = {
    {"message",
     [] {
         Messages::Show(nullptr, QStringLiteral("Kontrola před výstupem"),
                        QStringLiteral("Nejdříve uložte Váš návrh do souboru!"), QMessageBox::Critical);
     }},
    {"question",
     [] {
         Messages::AskYesNo(nullptr, QStringLiteral("Kalvenor Designer (kontrola uživatele)"),
                            QStringLiteral("Úspěšně?"));
     }},
    {"error", [] { Messages::ShowError(QStringLiteral("Šifrované spojení se nepodařilo navázat.")); }},
};

} // namespace

// A narrow box with a long caption: the title bar shows the whole caption beside its icon and
// buttons.
TEST(MessageBoxes, AreWideEnoughForTheirCaption)
{
    for (const BoxCase &c : Boxes) {
        SCOPED_TRACE(c.name);
        const auto look = LookAtNextBox();
        c.open();
        EXPECT_GE(look->width, look->captionWidth + 100);
    }
}

TEST(MessageBoxes, TextsKeepTheAccentsOfCapitals)
{
    for (const BoxCase &c : Boxes) {
        SCOPED_TRACE(c.name);
        const auto look = LookAtNextBox();
        c.open();
        EXPECT_GT(look->textInkRowsUncut, 0);
        EXPECT_EQ(look->textInkRows, look->textInkRowsUncut);
    }
}

// A command takes the signal's arguments or none, and an error it throws reaches the user.
TEST(Commands, TakeTheSignalsArgumentsOrNoneAndReportErrors)
{
    QSpinBox spin;
    QObject context;
    int value = -1;
    int calls = 0;
    Messages::ConnectCommand(&spin, &QSpinBox::valueChanged, &context, [&](int v) { value = v; });
    Messages::ConnectCommand(&spin, &QSpinBox::valueChanged, &context, [&] { ++calls; });
    Messages::ConnectCommand(&spin, &QSpinBox::valueChanged, &context, [](int v) {
        if (v == 7)
            throw KalvenorError(QStringLiteral("Sedm"));
    });
    spin.setValue(5);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(calls, 1);

    QString shown;
    ModalAnswer::WithNext<QMessageBox>([&](QMessageBox *box) {
        shown = box->text();
        box->accept();
    });
    spin.setValue(7);
    EXPECT_EQ(shown, QStringLiteral("Sedm"));
    EXPECT_EQ(calls, 2);
}
