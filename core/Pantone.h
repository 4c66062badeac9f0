#pragma once

#include "core/ColorValue.h"

#include <QList>
#include <QString>
#include <memory>

// The list of named PANTONE colours from "pantone.txt". A colour is stored everywhere as its
// position in this list; an index that finds no entry yields empty text or black.

struct TColorRGB
{
    quint8 B = 0;
    quint8 G = 0;
    quint8 R = 0;
};

struct TPantoneItem
{
    QString Name;
    TColorRGB RGB;
};

using TPantoneList = QList<TPantoneItem>;

// The one list, owned here; null until the main window creates it and after it releases it.
extern std::unique_ptr<TPantoneList> PantoneList;

void CreatePantoneList();
void ReleasePantoneList();

// Empties the list, then reads one entry per line of `fileName` when the file exists
// (found whatever the case of its name, as Windows finds it).
// A file that exists but cannot be read throws KalvenorError, with no entry added.
void LoadPantoneList(const QString &fileName);
void ClearPantoneList();

// The entry at `index`, or null for no list, a negative index or one past the end.
const TPantoneItem *GetPantoneItem(qint32 index);
QString GetPantoneName(qint32 index);
// The same in `list` (null: no list), for code that is handed the list instead of owning it.
const TPantoneItem *GetPantoneItem(const TPantoneList *list, qint32 index);
QString GetPantoneName(const TPantoneList *list, qint32 index);
ColorValue GetPantoneColor(const TPantoneList *list, qint32 index);
// "Name (R:r/G:g/B:b)", or empty text without an entry.
QString GetPantoneText(qint32 index);
// The entry's colour value, 0 (black) without an entry.
ColorValue GetPantoneColor(qint32 index);
