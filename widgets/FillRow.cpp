/*
 * Stores a fill in column 0 of a tree row: the caption as the item's text, the state index and
 * sub-items under private data roles. Read and Write go through the single accessors, so the
 * storage layout is known only here.
 */
#include "widgets/FillRow.h"

#include <QTreeWidgetItem>

namespace {
constexpr int StateIndexRole = Qt::UserRole + 1;
constexpr int SubItemsRole = Qt::UserRole + 2;
} // namespace

namespace FillRow {

Fill Read(const QTreeWidgetItem *row)
{
    return Fill{Caption(row), StateIndex(row), SubItems(row)};
}

void Write(QTreeWidgetItem *row, const Fill &fill)
{
    SetCaption(row, fill.Caption);
    SetStateIndex(row, fill.StateIndex);
    SetSubItems(row, fill.SubItems);
}

QString Caption(const QTreeWidgetItem *row)
{
    return row->text(0);
}

void SetCaption(QTreeWidgetItem *row, const QString &caption)
{
    row->setText(0, caption);
}

int StateIndex(const QTreeWidgetItem *row)
{
    // A row with no stored state yields 0, which counts as hidden.
    return row->data(0, StateIndexRole).toInt();
}

void SetStateIndex(QTreeWidgetItem *row, int index)
{
    row->setData(0, StateIndexRole, index);
}

QStringList SubItems(const QTreeWidgetItem *row)
{
    return row->data(0, SubItemsRole).toStringList();
}

void SetSubItems(QTreeWidgetItem *row, const QStringList &subItems)
{
    row->setData(0, SubItemsRole, subItems);
}

void SetSubItem(QTreeWidgetItem *row, int i, const QString &text)
{
    // With two sub-items, i = 1 replaces the second, while i = 5 appends at 2, leaving no gap.
    QStringList items = SubItems(row);
    if (i < items.size())
        items[i] = text;
    else
        items.append(text);
    SetSubItems(row, items);
}

} // namespace FillRow
