// The fill commands: the fill list, its buttons and keys, and the base colour.
#include "app/TMain.h"

#include "app/LargePreview.h"
#include "app/FillListView.h"
#include "core/Config.h"
#include "core/DesignDocument.h"
#include "core/Pantone.h"
#include "dialogs/TPantoneDlg.h"
#include "dialogs/TVyplnDlg.h"
#include "render/DesignComposer.h"
#include "render/DesignRenderer.h"
#include "render/FillArrangements.h"
#include "util/KalvenorError.h"
#include "widgets/DialogParts.h"
#include "widgets/ImageView.h"
#include "widgets/Messages.h"
#include "widgets/Screens.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>

#include <algorithm>

void TMain::followDocument()
{
    // The base colour is applied before the picture is drawn over it; a change ends in one
    // redraw. A pattern that cannot be drawn throws out of the change, which is complete by
    // then, to the command that made it.
    connect(m_document, &DesignDocument::baseColorChanged, this,
            [this](qint32 index) { applyBaseColor(index); });
    connect(m_document, &DesignDocument::changed, this, [this] {
        updateEditActions();
        SeznamVyplni->viewport()->update();
        DrawDesign();
    });
    connect(m_document, &DesignDocument::fillToShow, this,
            [this](int position) { SeznamVyplni->showPosition(position); });
    connect(m_document, &DesignDocument::modifiedChanged, this, [this] { showModified(); });
    // Each fill keeps its grains' arrangement while the design is open; a new one for all of
    // them redraws the picture.
    m_arrangements = new FillArrangements(m_document, this);
    connect(m_arrangements, &FillArrangements::renewed, this, [this] { DrawDesign(); });
}

void TMain::SetBaseColor(int Index)
{
    // The same colour again is no change, but the picture is drawn anew all the same.
    if (!m_document->setBaseColor(Index)) {
        applyBaseColor(Index);
        DrawDesign();
    }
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
    const QList<Fill> &fills = m_document->fills();
    describePicture(int(fills.size()), int(std::count_if(fills.cbegin(), fills.cend(),
                                                         [](const Fill &f) { return !f.IsShown(); })));
    // The title and the large preview follow the design at once, whatever the drawing does.
    showModified();
    updateLargePreview();
    const QImage &picture = Pozadi->picture();
    const DesignSnapshot design = DesignSnapshot::Of(picture.size(), picture.format(), Pozadi->brushColor(),
                                                     fills, m_arrangements->seeds(), PatternDataPath());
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

void TMain::NoveRozmisteniClick()
{
    // The design stays as it is; the redraw follows the new arrangements.
    m_arrangements->renewAll();
}

// The fill commands redraw the picture also when nothing changed: Cancel in the dialog gives
// the fills new random grains. A change redraws through the document.
void TMain::BitBtn2Click()
{
    TVyplnDlg dialog(this);
    dialog.Akce = 0;
    dialog.TypVyplne = 0;
    const int number = m_document->fillCount() + 1;
    dialog.EdName->setText(QStringLiteral("VYPLN ")
                           + QStringLiteral("%1").arg(number, 2, 16, QLatin1Char('0')).toUpper());
    dialog.SetColor(Setup.ColorInfo.PantoneIndex);
    if (dialog.exec() == QDialog::Accepted && dialog.Validate())
        m_document->appendFill(dialog.SetItems(Fill{QString(), 1, {}}));
    else
        DrawDesign();
}

void TMain::BitBtn3Click()
{
    const int position = SeznamVyplni->selectedPosition();
    if (position < 0)
        return;
    TVyplnDlg dialog(this);
    dialog.Akce = 1;
    dialog.SetColor(Setup.ColorInfo.PantoneIndex);
    const Fill before = m_document->fill(position);
    dialog.GetItems(before);
    if (dialog.exec() == QDialog::Accepted && dialog.Validate())
        m_document->replaceFill(position, dialog.SetItems(before));
    else
        DrawDesign();
}

void TMain::BitBtn4Click()
{
    const int position = SeznamVyplni->selectedPosition();
    if (position < 0)
        return;
    TVyplnDlg dialog(this);
    dialog.Akce = 2;
    dialog.GetItems(m_document->fill(position));
    if (dialog.Validate())
        m_document->removeFill(position);
    else
        DrawDesign();
}

void TMain::BtPantoneClick()
{
    const qint32 chosen = ChoosePantoneColor(this, Setup.ColorInfo.PantoneIndex);
    if (chosen != -1)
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
    const int position = SeznamVyplni->positionAt(Position);
    if (position < 0)
        return;
    const int left = SeznamVyplni->rowLeft();
    if (Position.x() < left || Position.x() > left + 16)
        return;
    m_document->switchFill(position);
}

// ---------------------------------------------------------------------------------------------
// The large preview

void TMain::VelkyNahled1Click()
{
    if (!m_largePreview) {
        m_largePreview = new LargePreview(this);
        CentreOnScreen(m_largePreview);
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
    design.fills = m_document->fills();
    design.seeds = m_arrangements->seeds();
    m_largePreview->setDesign(design);
}
