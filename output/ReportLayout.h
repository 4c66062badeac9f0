#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QString>

// The report file: a JSON document of our own that holds reports by name, each a page of items
// placed in millimetres from the page's top left corner, and optionally the items of the pages
// that continue a picture too long for its place (the fill table of many fills). The format is described in
// the README. Reading checks the structure; whether the parameters and pictures exist is checked when a
// report runs.

struct ReportFont
{
    QString family = QStringLiteral("Calibri");
    qreal size = 10; // points
    bool bold = false;
    bool italic = false;
};

struct ReportItem
{
    enum class Kind
    {
        Text,
        Image,
        Line,
        Frame
    };
    Kind kind = Kind::Text;
    qreal x = 0, y = 0;          // mm: top left corner (text, image, frame) or first end (line)
    qreal width = 0, height = 0; // mm: size (text: 0 means as wide as the text); line: 2nd end
    QString text;                // text with {Parameter} placeholders
    QString source;              // image: the parameter that holds the picture's path
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft;
    QColor color = Qt::black; // text and pen colour
    qreal pen = 0.25;         // mm: width of lines and frames
};

struct ReportDefinition
{
    QString name;     // what SelectReport matches
    QString fullName; // a longer title for people
    QPageLayout pageLayout;
    QList<ReportItem> items;
    // The items of each following page; empty: a following page holds only the continued picture.
    QList<ReportItem> continuationItems;
};

struct ReportFileContents
{
    QList<ReportDefinition> reports;
};

// Reads `fileName`. On failure returns false with a Czech reason that names the file.
bool ReadReportFile(const QString &fileName, ReportFileContents &contents, QString &errorText);

// `text` with each {Name} replaced by its parameter's value and "{{", "}}" by single braces.
// A name without a parameter gives empty text and, when `unknown` is given and still empty,
// is stored there.
QString ExpandReportText(const QString &text, const QHash<QString, QString> &parameters,
                         QString *unknown = nullptr);
