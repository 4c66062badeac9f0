// The fill commands: the fill list, its buttons and keys, and the base colour.
#include "app/TMain.h"

#include "app/FillCommands.h"
#include "app/LargePreview.h"
#include "app/FillListView.h"
#include "core/Config.h"
#include "core/Pantone.h"
#include "dialogs/TPantoneDlg.h"
#include "dialogs/TVyplnDlg.h"
#include "render/DesignComposer.h"
#include "render/DesignRenderer.h"
#include "util/KalvenorError.h"
#include "widgets/DialogParts.h"
#include "widgets/FillRow.h"
#include "widgets/ImageView.h"
#include "widgets/Messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>

#include <algorithm>

void TMain::SetBaseColor(int Index)
{
    applyBaseColor(Index);
    DrawDesign();
}

void TMain::applyBaseColor(int Index)
{
    TColorInfo &color = Setup.ColorInfo;
    if (const TPantoneItem *item = GetPantoneItem(Index)) {
        color.Red = item->RGB.R;
        color.Green = item->RGB.G;
        color.Blue = item->RGB.B;
        DialogParts::ShowPantoneText(EdPantone, GetPantoneText(Index));
    } else {
        color.Red = color.Green = color.Blue = 0;
        EdPantone->clear();
    }
    color.PantoneIndex = Index;
    Pozadi->setBrushColor(MakeColorValue(color.Red, color.Green, color.Blue));
}

void TMain::DrawDesign()
{
    if (!Renderer) {
        Renderer = new DesignRenderer(this);
        connect(Renderer, &DesignRenderer::pictureDrawn, this, [this](const DrawnDesign &drawn) {
            if (!showDrawn(drawn))
                throw KalvenorError(drawn.error);
        });
    }
    QList<Fill> fills;
    fills.reserve(SeznamVyplni->topLevelItemCount());
    for (int i = 0; i < SeznamVyplni->topLevelItemCount(); ++i)
        fills.append(FillRow::Read(SeznamVyplni->topLevelItem(i)));
    describePicture(int(fills.size()), int(std::count_if(fills.cbegin(), fills.cend(),
                                                         [](const Fill &f) { return !f.IsShown(); })));
    // The title and the large preview follow the design at once, whatever the drawing does.
    showModified();
    updateLargePreview();
    const QImage &picture = Pozadi->picture();
    const DesignSnapshot design = DesignSnapshot::Of(picture.size(), picture.format(), Pozadi->brushColor(),
                                                     fills, fillSeeds(), PatternDataPath());
    if (const std::optional<DrawnDesign> drawn = Renderer->draw(design); drawn && !showDrawn(*drawn))
        throw KalvenorError(drawn->error);
}

void TMain::FinishDrawing()
{
    if (!Renderer || !Renderer->drawing())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The error, if any, was not shown yet: it is, but what waited for the picture goes on with
    // the fills before the pattern, as a quick redraw's picture would.
    if (const std::optional<DrawnDesign> drawn = Renderer->finish(); drawn && !showDrawn(*drawn))
        Messages::ShowError(drawn->error);
}

bool TMain::showDrawn(const DrawnDesign &drawn)
{
    // Whatever was drawn before an unreadable pattern stopped the drawing is shown.
    Pozadi->picture() = drawn.picture;
    Pozadi->update();
    return drawn.error.isEmpty();
}

// ---------------------------------------------------------------------------------------------
// The fills' arrangements

namespace {

// Each row keeps the seed of its fill's arrangement and what the fill was when the seed was
// given; they live with the row while the design is open and never reach the design file.
constexpr int SeedRole = Qt::UserRole + 101;
constexpr int SeededFillRole = Qt::UserRole + 102;

// What a fill's grains depend on: whether it is shown and its values (not its name).
QStringList ArrangementKey(const Fill &fill)
{
    QStringList key = fill.SubItems;
    key.prepend(fill.IsShown() ? QStringLiteral("1") : QStringLiteral("0"));
    return key;
}

} // namespace

FillSeeds TMain::fillSeeds()
{
    // A fill that is new, or changed since its seed was given, gets a new arrangement; every
    // other fill keeps its grains where they were, also when it moves in the list.
    FillSeeds seeds;
    seeds.reserve(SeznamVyplni->topLevelItemCount());
    for (int i = 0; i < SeznamVyplni->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = SeznamVyplni->topLevelItem(i);
        const QStringList key = ArrangementKey(FillRow::Read(row));
        if (!row->data(0, SeedRole).isValid() || row->data(0, SeededFillRole).toStringList() != key) {
            row->setData(0, SeedRole, QVariant::fromValue(qulonglong(NewFillSeed())));
            row->setData(0, SeededFillRole, key);
        }
        seeds.append(std::uint64_t(row->data(0, SeedRole).toULongLong()));
    }
    return seeds;
}

void TMain::NoveRozmisteniClick()
{
    for (int i = 0; i < SeznamVyplni->topLevelItemCount(); ++i)
        SeznamVyplni->topLevelItem(i)->setData(0, SeedRole, QVariant());
    DrawDesign();
}

void TMain::BitBtn2Click()
{
    TVyplnDlg dialog(this);
    dialog.Akce = 0;
    dialog.TypVyplne = 0;
    const int number = SeznamVyplni->topLevelItemCount() + 1;
    dialog.EdName->setText(QStringLiteral("VYPLN ")
                           + QStringLiteral("%1").arg(number, 2, 16, QLatin1Char('0')).toUpper());
    dialog.SetColor(Setup.ColorInfo.PantoneIndex);
    if (dialog.exec() == QDialog::Accepted && dialog.Validate()) {
        auto *row = new QTreeWidgetItem;
        FillRow::Write(row, dialog.SetItems(Fill{QString(), 1, {}}));
        pushChange(FillCommands::AddFill(SeznamVyplni, row));
    }
    DrawDesign();
}

void TMain::BitBtn3Click()
{
    QTreeWidgetItem *row = SeznamVyplni->selectedRow();
    if (!row)
        return;
    TVyplnDlg dialog(this);
    dialog.Akce = 1;
    dialog.SetColor(Setup.ColorInfo.PantoneIndex);
    const Fill before = FillRow::Read(row);
    dialog.GetItems(before);
    if (dialog.exec() == QDialog::Accepted && dialog.Validate())
        pushChange(FillCommands::EditFill(SeznamVyplni, SeznamVyplni->indexOfTopLevelItem(row), before,
                                          dialog.SetItems(before)));
    DrawDesign();
}

void TMain::BitBtn4Click()
{
    QTreeWidgetItem *row = SeznamVyplni->selectedRow();
    if (!row)
        return;
    TVyplnDlg dialog(this);
    dialog.Akce = 2;
    dialog.GetItems(FillRow::Read(row));
    if (dialog.Validate())
        pushChange(FillCommands::DeleteFill(SeznamVyplni, SeznamVyplni->indexOfTopLevelItem(row)));
    DrawDesign();
}

void TMain::BtPantoneClick()
{
    const qint32 before = Setup.ColorInfo.PantoneIndex;
    const qint32 chosen = ChoosePantoneColor(this, before);
    if (chosen == -1)
        return;
    if (chosen != before)
        pushChange(
            FillCommands::ChooseBaseColor([this](qint32 index) { applyBaseColor(index); }, before, chosen));
    SetBaseColor(chosen);
}

void TMain::SeznamVyplniKeyDown(int Key)
{
    switch (Key) {
    case Qt::Key_Insert:
        BitBtn2Click();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BitBtn3Click();
        break;
    case Qt::Key_Delete:
        BitBtn4Click();
        break;
    default:
        break;
    }
}

void TMain::SeznamVyplniMouseDown(Qt::MouseButton, QPoint Position)
{
    QTreeWidgetItem *row = SeznamVyplni->itemAt(Position);
    if (!row)
        return;
    const int left = SeznamVyplni->rowLeft();
    if (Position.x() < left || Position.x() > left + 16)
        return;
    pushChange(FillCommands::SwitchFill(SeznamVyplni, SeznamVyplni->indexOfTopLevelItem(row)));
    SeznamVyplni->viewport()->update();
    DrawDesign();
}

// ---------------------------------------------------------------------------------------------
// The large preview

void TMain::VelkyNahled1Click()
{
    if (!m_largePreview) {
        m_largePreview = new LargePreview(this);
        updateLargePreview();
    }
    m_largePreview->show();
    m_largePreview->raise();
    m_largePreview->activateWindow();
    updateLargePreview();
}

void TMain::updateLargePreview()
{
    if (!m_largePreview || !m_largePreview->isVisible())
        return;
    PreviewDesign design;
    design.baseColor = Pozadi->brushColor();
    design.dataPath = PatternDataPath();
    for (int i = 0; i < SeznamVyplni->topLevelItemCount(); ++i)
        design.fills.append(FillRow::Read(SeznamVyplni->topLevelItem(i)));
    design.seeds = fillSeeds();
    m_largePreview->setDesign(design);
}
