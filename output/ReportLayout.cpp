/*
 * Turns the JSON report file into report definitions and later fills the placeholders in their
 * texts. ReadReportFile loads the bytes and parse walks down through reports, pages, items and
 * fonts; the first fault anywhere throws ReadError, which ReadReportFile catches and words as a
 * reason for the user. Brace syntax is checked while reading, so ExpandReportText can work on item
 * texts without reporting syntax errors itself. Parameter names are not looked up until then.
 */
#include "output/ReportLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>

namespace {

// The first error found while reading, in words for the user.
class ReadError
{
public:
    explicit ReadError(QString text)
        : m_text(std::move(text))
    {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Letters and digits of any script count, so "{Šířka}" is a placeholder while "{a b}" and "{a-b}"
// are errors.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Throws ReadError for a brace that opens or closes no placeholder; "{{" and "}}" stand for
// single braces.
void checkPlaceholders(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('{') && c != QLatin1Char('}'))
            continue;
        // A pair is taken before a placeholder is tried. In "{{A}}" both pairs are skipped and the
        // text is fine; in "{A}}" the placeholder ends at the first closing brace and the second
        // one is left alone, which throws.
        if (i + 1 < text.size() && text.at(i + 1) == c) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('}'))
            throw ReadError(QStringLiteral("samostatná závorka „}“ v textu „%1“").arg(text));
        qsizetype end = i + 1;
        while (end < text.size() && isNameChar(text.at(end)))
            ++end;
        // Three cases fail here: no name as in "{}", the text ending first as in "{A", and a
        // character that cannot be in a name as in "{A B}".
        if (end == i + 1 || end >= text.size() || text.at(end) != QLatin1Char('}'))
            throw ReadError(QStringLiteral("neuzavřený parametr v textu „%1“").arg(text));
        i = end;
    }
}

// Names the place for messages, counting from one: where(1, 0) gives report 2, item 1. A negative
// item index means the report itself.
QString where(int reportIndex, int itemIndex)
{
    if (itemIndex < 0)
        return QStringLiteral("sestava č. %1").arg(reportIndex + 1);
    return QStringLiteral("sestava č. %1, položka č. %2").arg(reportIndex + 1).arg(itemIndex + 1);
}

// The fallback applies only to an absent key. A JSON null is present and not a number, so it is an
// error even for an optional key.
qreal number(const QJsonObject &object, const char *key, const QString &place, bool required,
             qreal fallback = 0)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        if (required)
            throw ReadError(QStringLiteral("%1: chybí údaj „%2“").arg(place, QLatin1String(key)));
        return fallback;
    }
    if (!value.isDouble())
        throw ReadError(QStringLiteral("%1: údaj „%2“ není číslo").arg(place, QLatin1String(key)));
    return value.toDouble();
}

// An absent optional key gives empty text, so callers treat it like "". A required key may still
// be "", which is why callers that need content test for it themselves.
QString text(const QJsonObject &object, const char *key, const QString &place, bool required)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        if (required)
            throw ReadError(QStringLiteral("%1: chybí údaj „%2“").arg(place, QLatin1String(key)));
        return {};
    }
    if (!value.isString())
        throw ReadError(QStringLiteral("%1: údaj „%2“ není text").arg(place, QLatin1String(key)));
    return value.toString();
}

// Without a "page" object, or with keys left out of it, the page is A4 portrait.
QPageLayout readPage(const QJsonObject &report, const QString &place)
{
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    const QJsonValue pageValue = report.value(QLatin1String("page"));
    if (!pageValue.isUndefined()) {
        if (!pageValue.isObject())
            throw ReadError(QStringLiteral("%1: údaj „page“ není objekt").arg(place));
        const QJsonObject page = pageValue.toObject();
        // The size is compared in capitals, so "a5" works; the orientation is compared as written.
        const QString sizeName = text(page, "size", place, false).toUpper();
        if (sizeName == QLatin1String("A5"))
            size = QPageSize::A5;
        else if (sizeName == QLatin1String("LETTER"))
            size = QPageSize::Letter;
        else if (!sizeName.isEmpty() && sizeName != QLatin1String("A4"))
            throw ReadError(QStringLiteral("%1: neznámý formát stránky „%2“").arg(place, sizeName));
        const QString orientationName = text(page, "orientation", place, false);
        if (orientationName == QLatin1String("landscape"))
            orientation = QPageLayout::Landscape;
        else if (!orientationName.isEmpty() && orientationName != QLatin1String("portrait"))
            throw ReadError(QStringLiteral("%1: neznámá orientace stránky „%2“").arg(place, orientationName));
    }
    // No margins, so that item positions count from the corner of the sheet.
    return QPageLayout(QPageSize(size), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Starts from the defaults of ReportFont and replaces what the object gives: {"size": 12} is
// Calibri at 12 points, neither bold nor italic.
ReportFont readFont(const QJsonObject &item, const QString &place)
{
    ReportFont font;
    const QJsonValue value = item.value(QLatin1String("font"));
    if (value.isUndefined())
        return font;
    if (!value.isObject())
        throw ReadError(QStringLiteral("%1: údaj „font“ není objekt").arg(place));
    const QJsonObject object = value.toObject();
    const QString family = text(object, "family", place, false);
    if (!family.isEmpty())
        font.family = family;
    font.size = number(object, "size", place, false, font.size);
    // Zero is refused and 200 is still allowed.
    if (font.size <= 0 || font.size > 200)
        throw ReadError(QStringLiteral("%1: velikost písma %2 není možná").arg(place).arg(font.size));
    const QString weight = text(object, "weight", place, false);
    if (weight == QLatin1String("bold"))
        font.bold = true;
    else if (!weight.isEmpty() && weight != QLatin1String("normal"))
        throw ReadError(QStringLiteral("%1: neznámá tloušťka písma „%2“").arg(place, weight));
    const QJsonValue italic = object.value(QLatin1String("italic"));
    if (!italic.isUndefined() && !italic.isBool())
        throw ReadError(QStringLiteral("%1: údaj „italic“ není true ani false").arg(place));
    // An absent value is undefined here and becomes false.
    font.italic = italic.toBool(false);
    return font;
}

// Reads the keys of one kind only; keys that belong to other kinds are ignored without an error.
// The range checks and the colour after the branches serve all kinds.
ReportItem readItem(const QJsonValue &value, const QString &place)
{
    if (!value.isObject())
        throw ReadError(QStringLiteral("%1 není objekt").arg(place));
    const QJsonObject object = value.toObject();
    ReportItem item;
    const QString kind = text(object, "kind", place, true);
    if (kind == QLatin1String("text")) {
        item.kind = ReportItem::Kind::Text;
        item.x = number(object, "x", place, true);
        item.y = number(object, "y", place, true);
        // Optional for text alone: 0 leaves the width to the text.
        item.width = number(object, "width", place, false);
        item.text = text(object, "text", place, true);
        checkPlaceholders(item.text);
        item.font = readFont(object, place);
        const QString align = text(object, "align", place, false);
        if (align == QLatin1String("right"))
            item.align = Qt::AlignRight;
        else if (align == QLatin1String("center"))
            item.align = Qt::AlignHCenter;
        else if (!align.isEmpty() && align != QLatin1String("left"))
            throw ReadError(QStringLiteral("%1: neznámé zarovnání „%2“").arg(place, align));
        // Right and centre need a box to align in, and a width of 0 gives none.
        if (item.align != Qt::AlignLeft && item.width <= 0)
            throw ReadError(QStringLiteral("%1: zarovnání potřebuje šířku „width“").arg(place));
    } else if (kind == QLatin1String("image")) {
        item.kind = ReportItem::Kind::Image;
        item.x = number(object, "x", place, true);
        item.y = number(object, "y", place, true);
        item.width = number(object, "width", place, true);
        item.height = number(object, "height", place, true);
        item.source = text(object, "source", place, true);
        if (item.source.isEmpty())
            throw ReadError(QStringLiteral("%1: údaj „source“ je prázdný").arg(place));
    } else if (kind == QLatin1String("line")) {
        item.kind = ReportItem::Kind::Line;
        // A line keeps its second end in width and height as a position, not a distance: x1 = 10
        // and x2 = 50 give x = 10 and width = 50, not 40.
        item.x = number(object, "x1", place, true);
        item.y = number(object, "y1", place, true);
        item.width = number(object, "x2", place, true);
        item.height = number(object, "y2", place, true);
        item.pen = number(object, "pen", place, false, item.pen);
    } else if (kind == QLatin1String("frame")) {
        item.kind = ReportItem::Kind::Frame;
        item.x = number(object, "x", place, true);
        item.y = number(object, "y", place, true);
        item.width = number(object, "width", place, true);
        item.height = number(object, "height", place, true);
        item.pen = number(object, "pen", place, false, item.pen);
    } else {
        throw ReadError(QStringLiteral("%1: neznámý druh položky „%2“").arg(place, kind));
    }
    // Lines are left out because their width and height are coordinates, which may be negative.
    if (item.kind != ReportItem::Kind::Line && (item.width < 0 || item.height < 0))
        throw ReadError(QStringLiteral("%1: záporný rozměr").arg(place));
    if (item.pen < 0)
        throw ReadError(QStringLiteral("%1: záporná tloušťka čáry").arg(place));
    const QString color = text(object, "color", place, false);
    if (!color.isEmpty()) {
        // An unknown colour text gives an invalid QColor, not an exception, so validity has to be
        // tested. Without the key the item stays black.
        item.color = QColor::fromString(color);
        if (!item.color.isValid())
            throw ReadError(QStringLiteral("%1: neznámá barva „%2“").arg(place, color));
    }
    return item;
}

// Builds the contents in a local object and returns it only when the whole document has passed.
ReportFileContents parse(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw ReadError(QStringLiteral("chybný zápis na znaku %1 (%2)")
                            .arg(parseError.offset)
                            .arg(parseError.errorString()));
    if (!document.isObject())
        throw ReadError(QStringLiteral("soubor nezačíná objektem"));
    const QJsonObject root = document.object();
    // toInt gives 0 when the key is absent or holds something other than a whole number, so the
    // text "1" is refused as well.
    if (root.value(QLatin1String("kalvenorReport")).toInt(0) != 1)
        throw ReadError(QStringLiteral("chybí označení „kalvenorReport“: 1"));
    const QJsonValue reportsValue = root.value(QLatin1String("reports"));
    // An empty list passes and gives contents without reports.
    if (!reportsValue.isArray())
        throw ReadError(QStringLiteral("chybí seznam sestav „reports“"));

    ReportFileContents contents;
    const QJsonArray reports = reportsValue.toArray();
    for (int r = 0; r < reports.size(); ++r) {
        const QString place = where(r, -1);
        if (!reports.at(r).isObject())
            throw ReadError(QStringLiteral("%1 není objekt").arg(place));
        const QJsonObject object = reports.at(r).toObject();
        ReportDefinition report;
        report.name = text(object, "name", place, true);
        if (report.name.isEmpty())
            throw ReadError(QStringLiteral("%1: prázdný název").arg(place));
        report.fullName = text(object, "fullName", place, false);
        report.pageLayout = readPage(object, place);
        const QJsonValue itemsValue = object.value(QLatin1String("items"));
        if (!itemsValue.isArray())
            throw ReadError(QStringLiteral("%1: chybí seznam položek „items“").arg(place));
        const QJsonArray items = itemsValue.toArray();
        // Items keep the order of the file.
        for (int i = 0; i < items.size(); ++i)
            report.items.append(readItem(items.at(i), where(r, i)));
        const QJsonValue continuationValue = object.value(QLatin1String("continuation"));
        // Absent and empty both leave the list empty, which the header defines as a page with the
        // continued picture alone.
        if (!continuationValue.isUndefined()) {
            if (!continuationValue.isArray())
                throw ReadError(QStringLiteral("%1: „continuation“ není seznam položek").arg(place));
            const QJsonArray following = continuationValue.toArray();
            for (int i = 0; i < following.size(); ++i)
                report.continuationItems.append(
                    readItem(following.at(i), where(r, i) + QStringLiteral(" pokračování")));
        }
        contents.reports.append(report);
    }
    return contents;
}

} // namespace

// On failure `contents` keeps what the caller had, since it is assigned only after parse succeeds.
// On success `errorText` is left as it was.
bool ReadReportFile(const QString &fileName, ReportFileContents &contents, QString &errorText)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    const QFileInfo info(fileName);
    if (!info.exists()) {
        errorText = QStringLiteral("Soubor sestavy %1 neexistuje.").arg(shown);
        return false;
    }
    QFile file(fileName);
    // isFile is tested first, so a folder is not opened and gets its own reason instead of the
    // file's error text.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        errorText = QStringLiteral("Soubor sestavy %1 nelze přečíst: %2")
                        .arg(shown, info.isFile() ? file.errorString() : QStringLiteral("není to soubor"));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading breaks off, so only the error state shows that
    // the bytes are incomplete.
    if (file.error() != QFileDevice::NoError) {
        errorText = QStringLiteral("Soubor sestavy %1 nelze přečíst: %2").arg(shown, file.errorString());
        return false;
    }
    try {
        contents = parse(bytes);
    } catch (const ReadError &error) {
        errorText = QStringLiteral("Soubor sestavy %1 je chybný: %2.").arg(shown, error.text());
        return false;
    }
    return true;
}

// Works in one pass and does not scan inserted values again, so a value containing "{B}" appears
// as written. With A = 5, "{{{A}}}" gives "{5}": a pair, the placeholder, a pair.
QString ExpandReportText(const QString &text, const QHash<QString, QString> &parameters, QString *unknown)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && i + 1 < text.size() && text.at(i + 1) == c) {
            result += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char('{')) {
            // Everything up to the next closing brace is the name; its characters are not checked
            // here, as checkPlaceholders does that for item texts.
            const qsizetype end = text.indexOf(QLatin1Char('}'), i + 1);
            // Without a closing brace the rest is dropped: "A {B" gives "A ".
            if (end < 0)
                break;
            const QString name = text.mid(i + 1, end - i - 1);
            const auto found = parameters.constFind(name);
            if (found == parameters.constEnd()) {
                // Only the first missing name is kept, so the caller must pass an empty string to
                // learn it.
                if (unknown && unknown->isEmpty())
                    *unknown = name;
            } else {
                result += *found;
            }
            // Stands on the closing brace; the loop's own step moves past it.
            i = end;
            continue;
        }
        result += c;
    }
    return result;
}
