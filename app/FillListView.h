#pragma once

#include <QTreeWidget>

// The list of fills: a report-style list whose rows the program draws itself (name, PANTONE
// name, coverage, grain name, type, the state picture and a colour swatch). Presses and the
// Insert, Enter and Delete keys are passed on to the main window.
class FillListView : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 17;

    explicit FillListView(QWidget *parent = nullptr);

    // Left edge of every row in viewport coordinates; moves left as the list scrolls sideways.
    int rowLeft() const;
    // The one selected row, or null.
    QTreeWidgetItem *selectedRow() const;

signals:
    void keyDown(int key);
    void mouseDown(Qt::MouseButton button, QPoint position);
    void dblClick();

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void drawFillRow(QPainter *painter, const QTreeWidgetItem *row, const QRect &rowRect,
                     bool selected) const;
};
