#pragma once

#include "core/Fill.h"

#include <QStringList>

class QTreeWidgetItem;

// A fill exists only as a row of the fill list: the caption is its name, the state index its
// visibility (1 shown, 0 hidden), and the sub-items its PANTONE index, coverage, grain name
// and type, all as text. Rows from design files may hold other numbers of sub-items.
namespace FillRow {

// The fill a row holds, and a row made to hold `fill`.
Fill Read(const QTreeWidgetItem *row);
void Write(QTreeWidgetItem *row, const Fill &fill);

QString Caption(const QTreeWidgetItem *row);
void SetCaption(QTreeWidgetItem *row, const QString &caption);

int StateIndex(const QTreeWidgetItem *row);
void SetStateIndex(QTreeWidgetItem *row, int index);
inline bool IsShown(const QTreeWidgetItem *row)
{
    return StateIndex(row) > 0;
}

QStringList SubItems(const QTreeWidgetItem *row);
void SetSubItems(QTreeWidgetItem *row, const QStringList &subItems);
// Replaces sub-item `i` when the row has it, appends it otherwise.
void SetSubItem(QTreeWidgetItem *row, int i, const QString &text);

} // namespace FillRow
