#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a fill's sub-items say, read once: each value is there only when its sub-item exists
// and reads as it should (the PANTONE index, the coverage and the type as whole numbers).
// Every place that needs these values takes them from here and decides in one line of its own
// what a fill without them means to it.
struct FillValues
{
    qsizetype SubItemCount = 0;
    std::optional<qint32> PantoneIndex; // sub-item 0
    std::optional<qint32> Coverage;     // sub-item 1, in per cent
    std::optional<QString> Grain;       // sub-item 2, the pattern strip's name
    std::optional<qint32> Type;         // sub-item 3

    // The index, coverage and grain the picture and the fill table need.
    bool HasPatternValues() const { return PantoneIndex && Coverage && Grain; }
    // Everything the fill dialog shows and writes back.
    bool IsComplete() const { return HasPatternValues() && Type; }
};

// One crushed fill of a design: its name, its state index (1 shown, 0 hidden; anything above 0
// counts as shown) and its sub-items as text, exactly as a design file held them, so a fill
// with more or fewer than the four sub-items the program makes survives a load and a save.
struct Fill
{
    QString Caption;
    qint32 StateIndex = 1;
    QStringList SubItems;

    bool IsShown() const { return StateIndex > 0; }
    FillValues Values() const;

    // This fill with the four values the program writes (PANTONE index, coverage, grain name
    // and type, as decimal text) in place of the first four sub-items; sub-items past the
    // fourth stay as they were.
    Fill WithValues(qint32 pantoneIndex, int coverage, const QString &grain, qint32 type) const;

    bool operator==(const Fill &) const = default;
};
