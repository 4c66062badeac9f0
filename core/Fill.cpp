/*
 * Turns a fill's sub-item texts into typed values and back; both directions rely on the same
 * positions 0 to 3, so a change to the order must be made in both methods.
 */
#include "core/Fill.h"

#include "util/NumberText.h"

FillValues Fill::Values() const
{
    FillValues values;
    values.SubItemCount = SubItems.size();
    auto number = [this](qsizetype i) -> std::optional<qint32> {
        return i < SubItems.size() ? ParseInteger(SubItems.at(i)) : std::nullopt;
    };
    values.PantoneIndex = number(0);
    values.Coverage = number(1);
    if (SubItems.size() > 2)
        values.Grain = SubItems.at(2);
    values.Type = number(3);
    return values;
}

Fill Fill::WithValues(qint32 pantoneIndex, int coverage, const QString &grain, qint32 type) const
{
    Fill fill = *this;
    const QString values[] = {QString::number(pantoneIndex), QString::number(coverage), grain,
                              QString::number(type)};
    // With two sub-items present, 0 and 1 are overwritten and 2 and 3 appended.
    for (qsizetype i = 0; i < 4; ++i) {
        if (i < fill.SubItems.size())
            fill.SubItems[i] = values[i];
        else
            fill.SubItems.append(values[i]);
    }
    return fill;
}
