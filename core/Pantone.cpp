/*
 * Turns a tab-separated text file into the shared colour list and answers lookups in it by
 * position. A load runs from the file's bytes through DecodeColorList and the line split to one
 * entry per line, and fills PantoneList only once all lines are parsed. Name, text and colour
 * lookups rest on the range check in GetPantoneItem, so they accept an index that fits no entry.
 */
#include "core/Pantone.h"

#include "util/AnsiText.h"
#include "util/FileNames.h"
#include "util/KalvenorError.h"
#include "util/NumberText.h"
#include "util/Orvik.h"
#include "util/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

std::unique_ptr<TPantoneList> PantoneList;

namespace {

// A byte-order mark chooses UTF-8 or UTF-16; without one the file is Windows-1250.
QString DecodeColorList(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    // The mark also settles the byte order: after FF FE the bytes 41 00 read as "A", after FE FF
    // it is 00 41.
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder.decode(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16BE);
        return decoder.decode(QByteArrayView(bytes).sliced(2));
    }
    return FromAnsi(bytes);
}

// Only the lowest 8 bits of the number count; a field that is no number gives 0.
quint8 ColorComponent(const QString &field)
{
    const qint32 value = ParseInteger(field).value_or(0);
    // Going through quint32 makes negative numbers wrap too: 300 gives 44, 256 gives 0 and -1
    // gives 255.
    return quint8(quint32(value) & 0xFFu);
}

} // namespace

void CreatePantoneList()
{
    PantoneList = std::make_unique<TPantoneList>();
}

void ReleasePantoneList()
{
    PantoneList.reset();
}

void ClearPantoneList()
{
    // The list object itself stays, unlike in ReleasePantoneList, so a TPantoneList pointer held
    // elsewhere remains valid.
    if (PantoneList)
        PantoneList->clear();
}

void LoadPantoneList(const QString &name)
{
    // Cleared before the file is looked for, so a missing or unreadable file leaves no colours of
    // an earlier load behind.
    ClearPantoneList();
    // Found as Windows finds it: "PANTONE.TXT" is "pantone.txt".
    const QString fileName = FindPathCaseInsensitive(name);
    if (fileName.isEmpty())
        return;

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw KalvenorError(QStringLiteral("Seznam barev %1 nelze otevřít: %2")
                                .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so without this check a cut-off list would
    // pass for a whole one.
    if (file.error() != QFileDevice::NoError) {
        throw KalvenorError(QStringLiteral("Seznam barev %1 nelze přečíst: %2")
                                .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    }

    const QStringList lines = SplitTextLines(DecodeColorList(bytes));
    TPantoneList entries;
    entries.reserve(lines.size());
    const QChar tab(u'\t');
    for (const QString &line : lines) {
        // No line is skipped here, since colours are stored by position and a gap would shift
        // every later index. "A", 255, 128, 0 between tabs gives name A with R 255, G 128, B 0.
        TPantoneItem item;
        item.Name = GetToken(line, tab, 0);
        item.RGB.R = ColorComponent(GetToken(line, tab, 1));
        item.RGB.G = ColorComponent(GetToken(line, tab, 2));
        item.RGB.B = ColorComponent(GetToken(line, tab, 3));
        entries.append(item);
    }

    // Loading before the list was created still leaves the colours where every lookup finds them.
    if (!PantoneList)
        CreatePantoneList();
    *PantoneList = std::move(entries);
}

const TPantoneItem *GetPantoneItem(const TPantoneList *list, qint32 index)
{
    if (!list || index < 0 || index >= list->size())
        return nullptr;
    // Points into the list, not at a copy: don't keep it across a load, clear or release.
    return &list->at(index);
}

const TPantoneItem *GetPantoneItem(qint32 index)
{
    return GetPantoneItem(PantoneList.get(), index);
}

QString GetPantoneName(const TPantoneList *list, qint32 index)
{
    const TPantoneItem *item = GetPantoneItem(list, index);
    return item ? item->Name : QString();
}

QString GetPantoneName(qint32 index)
{
    return GetPantoneName(PantoneList.get(), index);
}

QString GetPantoneText(qint32 index)
{
    const TPantoneItem *item = GetPantoneItem(index);
    if (!item)
        return QString();
    return item->Name + QStringLiteral(" (R:") + QString::number(item->RGB.R) + QStringLiteral("/G:")
           + QString::number(item->RGB.G) + QStringLiteral("/B:") + QString::number(item->RGB.B)
           + QLatin1Char(')');
}

ColorValue GetPantoneColor(const TPantoneList *list, qint32 index)
{
    const TPantoneItem *item = GetPantoneItem(list, index);
    // A black entry gives 0 as well; only GetPantoneItem tells it from a missing one.
    return item ? MakeColorValue(item->RGB.R, item->RGB.G, item->RGB.B) : 0;
}

ColorValue GetPantoneColor(qint32 index)
{
    return GetPantoneColor(PantoneList.get(), index);
}
