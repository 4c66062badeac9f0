#pragma once

#include "core/ColorValue.h"
#include "core/Pantone.h"

#include <QString>
#include <initializer_list>

// The global colour list, created for one test with the given colours as entries 0, 1, ...
// and released at its end.
class PantoneListScope
{
public:
    explicit PantoneListScope(std::initializer_list<ColorValue> colors)
    {
        CreatePantoneList();
        int i = 0;
        for (ColorValue c : colors) {
            TPantoneItem item;
            item.Name = QStringLiteral("P%1").arg(i++);
            item.RGB.R = RedOf(c);
            item.RGB.G = GreenOf(c);
            item.RGB.B = BlueOf(c);
            PantoneList->append(item);
        }
    }
    ~PantoneListScope() { ReleasePantoneList(); }

    PantoneListScope(const PantoneListScope &) = delete;
    PantoneListScope &operator=(const PantoneListScope &) = delete;
};
