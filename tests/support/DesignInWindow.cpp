/*
 * Puts designs into a TMain window and works its fill list. A design gets in through Open, which
 * writes a file and loads it; AddFill extends a copy of the current record and goes the same way.
 * Clicks and selection act on the list widget, while Captions reads the document behind it.
 */
#include "support/DesignInWindow.h"

#include "app/FillListView.h"
#include "app/TMain.h"
#include "core/DesignDocument.h"

#include <QTemporaryDir>
#include <QTest>

namespace DesignInWindow {

void Open(TMain &window, const DesignRecord &design, QString *drawError)
{
    // The folder lasts for the whole test process and the counter gives each opening its own file,
    // so no design overwrites an earlier one.
    static QTemporaryDir files(QDir::tempPath() + QStringLiteral("/kalvenor-opened-XXXXXX"));
    static int number = 0;
    const QString path = files.filePath(QStringLiteral("otevreny-%1.KVA").arg(++number));
    QString reason;
    ASSERT_TRUE(DesignFile::Write(path, design, &reason)) << reason.toStdString();
    QString error;
    EXPECT_EQ(window.KvrLoad(path, &error), path);
    if (drawError)
        *drawError = error;
    else
        EXPECT_EQ(error.toStdString(), "");
}

int AddFill(TMain &window, const QString &caption, const QStringList &subItems, int state)
{
    DesignRecord design = window.document().record();
    design.Rows.append(Fill{caption, state, subItems});
    Open(window, design);
    return int(design.Rows.size()) - 1;
}

void MakeChanged(TMain &window)
{
    // Index 1 becomes 2 and any other becomes 1, so the colour differs from the current one.
    window.SetBaseColor(window.document().baseColorIndex() == 1 ? 2 : 1);
    EXPECT_TRUE(window.NeedToSave());
}

void ClickEye(TMain &window, int position)
{
    FillListView *list = List(window);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(list->rowLeft() + 4, list->rowRect(position).center().y()));
}

FillListView *List(const TMain &window)
{
    return Control<FillListView>(window, "SeznamVyplni");
}

QStringList Captions(const TMain &window)
{
    QStringList captions;
    for (const Fill &fill : window.document().fills())
        captions << fill.Caption;
    return captions;
}

void Select(TMain &window, int position)
{
    FillListView *list = List(window);
    list->setCurrentIndex(list->model()->index(position, 0));
}

int Selected(const TMain &window)
{
    return List(window)->selectedPosition();
}

} // namespace DesignInWindow
