#include "app/FillListView.h"

#include "app/FillListModel.h"
#include "core/DesignDocument.h"
#include "core/Pantone.h"
#include "widgets/Artwork.h"

#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Every row has the same height: the state picture (16 pixels, one below the row's top) and
// the swatch inside it.
class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(FillListView::RowHeight);
        return size;
    }
};

constexpr int CaptionOffset = 37; // the caption starts right of the picture and the swatch
constexpr int SubItemInset = 10;  // each sub-item starts this far inside its own column
constexpr int SwatchLeft = 18;
constexpr int SwatchRight = 34; // exclusive

} // namespace

FillListView::FillListView(FillListModel *model, QWidget *parent)
    : QTreeView(parent),
      m_model(model)
{
    setModel(model);
    const int widths[] = {150, 70, 60, 300, 50};
    for (int i = 0; i < FillListModel::ColumnCount; ++i)
        header()->resizeSection(i, widths[i]);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new FixedHeightDelegate(this));
    setIconSize(QSize(16, 16));

    // Rows are dragged to another place in the list, never onto another row: the model lets
    // only the list itself take a drop.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
}

int FillListView::rowLeft() const
{
    return header()->sectionViewportPosition(0);
}

int FillListView::selectedPosition() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int FillListView::positionAt(QPoint point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

QRect FillListView::rowRect(int position) const
{
    const QModelIndex first = m_model->index(position, 0);
    const QModelIndex last = m_model->index(position, FillListModel::ColumnCount - 1);
    return visualRect(first) | visualRect(last);
}

void FillListView::showPosition(int position)
{
    const QModelIndex index = m_model->index(position, 0);
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    scrollTo(index);
}

int FillListView::dropTarget(int from, QPoint position) const
{
    const int under = positionAt(position);
    if (under < 0)
        return m_model->rowCount() - 1;
    int before = under;
    if (position.y() >= rowRect(under).center().y())
        ++before;
    return before > from ? before - 1 : before;
}

void FillListView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    // The row spans all columns from its own left edge, wherever the list is scrolled.
    int width = 0;
    for (int i = 0; i < header()->count(); ++i)
        width += header()->sectionSize(i);
    const QRect rowRect(rowLeft(), option.rect.top(), qMax(width, viewport()->width() - rowLeft()),
                        option.rect.height());
    drawFillRow(painter, index.row(), rowRect, selectionModel()->isSelected(index));
}

void FillListView::drawFillRow(QPainter *painter, int position, const QRect &r, bool selected) const
{
    painter->save();
    const QColor background =
        selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base);
    // The palette's own text colours, so the texts stay readable in a dark palette too (the
    // light palettes' text is black).
    const QColor text =
        selected ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text);
    painter->fillRect(r, background);
    painter->setPen(text);
    painter->setFont(font());

    const int textHeight = r.height();
    auto writeAt = [&](int x, const QString &s) {
        // Texts are not cut at column borders: a long one runs on under the next.
        painter->drawText(QRect(x, r.top(), 10000, textHeight),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
    };
    const Fill &fill = m_model->document()->fill(position);
    writeAt(r.left() + CaptionOffset, fill.Caption);

    // A fill from a hand-edited design file may hold other than four sub-items or text where
    // the PANTONE index belongs: it is drawn all the same, its PANTONE index as none (no name,
    // a black swatch), and only sub-items that have a column of their own are drawn.
    const QStringList &subItems = fill.SubItems;
    const qint32 pantoneIndex = fill.Values().PantoneIndex.value_or(-1);
    int columnsStart = 0;
    for (int i = 0; i < subItems.size() && i + 1 < header()->count(); ++i) {
        columnsStart += header()->sectionSize(i);
        writeAt(r.left() + SubItemInset + columnsStart,
                i == 0 ? GetPantoneName(pantoneIndex) : subItems.at(i));
    }

    Artwork::StateImage(fill.IsShown() ? 1 : 0).paint(painter, QRect(r.left(), r.top() + 1, 16, 16));

    const QRect swatch(r.left() + SwatchLeft, r.top() + 2, SwatchRight - SwatchLeft, r.height() - 4);
    painter->fillRect(swatch, Qt::black);
    const ColorValue color = GetPantoneColor(pantoneIndex);
    painter->fillRect(swatch.adjusted(1, 1, -1, -1), QColor::fromRgb(ToQRgb(color)));
    painter->restore();
}

void FillListView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
        emit keyDown(event->key());
        event->accept();
        return;
    default:
        QTreeView::keyPressEvent(event);
    }
}

void FillListView::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    emit mouseDown(event->button(), event->position().toPoint());
}

void FillListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click is a press too (it switches a row like any press);
    // Qt delivers it only as the double-click.
    QTreeView::mouseDoubleClickEvent(event);
    emit mouseDown(event->button(), event->position().toPoint());
    emit dblClick();
}

void FillListView::startDrag(Qt::DropActions)
{
    // Our own drag, whose end removes nothing: the drop asks for the move instead.
    const int position = selectedPosition();
    if (position < 0)
        return;
    QMimeData *rowData = m_model->mimeData(selectionModel()->selectedIndexes());
    if (!rowData)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(rowData);
    const QRect band = rowRect(position);
    drag->setPixmap(viewport()->grab(QRect(0, band.top(), viewport()->width(), band.height())));
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - QPoint(0, band.top()));
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void FillListView::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    const int from = selectedPosition();
    if (event->source() != this || from < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const int to = dropTarget(from, event->position().toPoint());
    if (to != from)
        emit moveRequested(from, to);
}
