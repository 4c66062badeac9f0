#pragma once

#include "core/ColorValue.h"
#include "core/Pantone.h"

#include <QList>
#include <QString>
#include <initializer_list>

// Setting the global colour list for tests.
namespace TestPantone {

inline TPantoneItem Entry(const QString &name, quint8 red, quint8 green, quint8 blue)
{
    TPantoneItem item;
    item.Name = name;
    item.RGB.R = red;
    item.RGB.G = green;
    item.RGB.B = blue;
    return item;
}

// Makes PantoneList hold exactly these entries.
inline void SetPantoneList(const QList<TPantoneItem> &entries)
{
    CreatePantoneList();
    PantoneList->append(entries);
}

// Entries "P0", "P1", ... of the given colours.
inline QList<TPantoneItem> NumberedEntries(std::initializer_list<ColorValue> colors)
{
    QList<TPantoneItem> entries;
    for (ColorValue c : colors)
        entries.append(Entry(QStringLiteral("P%1").arg(entries.size()), RedOf(c), GreenOf(c), BlueOf(c)));
    return entries;
}

} // namespace TestPantone

// The global colour list, created for one test with the given colours as entries 0, 1, ...
// and released at its end.
class PantoneListScope
{
public:
    explicit PantoneListScope(std::initializer_list<ColorValue> colors)
    {
        TestPantone::SetPantoneList(TestPantone::NumberedEntries(colors));
    }
    explicit PantoneListScope(const QList<TPantoneItem> &entries) { TestPantone::SetPantoneList(entries); }
    ~PantoneListScope() { ReleasePantoneList(); }

    PantoneListScope(const PantoneListScope &) = delete;
    PantoneListScope &operator=(const PantoneListScope &) = delete;
};
