#pragma once

#include <QTreeView>

class FillListModel;

// The list of fills: a report-style list of the design's fills whose rows the program draws
// itself (name, PANTONE name, coverage, grain name, type, the state picture and a colour
// swatch). Presses and the Insert, Enter and Delete keys are passed on to the main window. A
// row dragged to another place in the list is not moved here: the main window is asked to move
// it, so that the move is a step of the design's history like every other change.
class FillListView : public QTreeView
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 17;

    explicit FillListView(FillListModel *model, QWidget *parent = nullptr);

    // Left edge of every row in viewport coordinates; moves left as the list scrolls sideways.
    int rowLeft() const;
    // The position of the one selected fill, or -1.
    int selectedPosition() const;
    // The position of the fill whose row is at `point` (viewport coordinates), or -1.
    int positionAt(QPoint point) const;
    // The rectangle of the fill's row over all columns, in viewport coordinates.
    QRect rowRect(int position) const;
    // Makes the fill at `position` the selected and current one and scrolls it into view.
    void showPosition(int position);
    // Where the row at `from` ends when it is dropped at `position` (viewport coordinates):
    // before the row under the point if the point is in that row's upper half, after it
    // otherwise, and last below the rows.
    int dropTarget(int from, QPoint position) const;

signals:
    void keyDown(int key);
    void mouseDown(Qt::MouseButton button, QPoint position);
    void dblClick();
    void moveRequested(int from, int to);

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent *event) override;

private:
    void drawFillRow(QPainter *painter, int position, const QRect &rowRect, bool selected) const;

    FillListModel *m_model;
};
