#include "dialogs/TPantoneDlg.h"

#include "widgets/DialogParts.h"
#include "widgets/Fonts.h"
#include "widgets/Screens.h"
#include "core/ColorValue.h"
#include "core/Pantone.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTreeWidget>

#include <iterator>

namespace {

// Column widths place the drawing; their captions are never shown.
constexpr int ColumnWidths[] = {80, 50, 50, 50, 80};
constexpr int ColumnCount = int(std::size(ColumnWidths));
constexpr int SubItemCount = 3; // red, green, blue in columns 1..3

// The colour list: each row is painted by hand (name, values, swatch), the way the palette has
// always looked, instead of Qt's cells.
class PaletteList : public QTreeWidget
{
public:
    explicit PaletteList(QWidget *parent)
        : QTreeWidget(parent)
    {}

    // The search follows the names, whichever column the user last clicked in.
    void keyboardSearch(const QString &search) override
    {
        const QModelIndex current = currentIndex();
        if (current.isValid() && current.column() != 0)
            selectionModel()->setCurrentIndex(current.siblingAtColumn(0), QItemSelectionModel::NoUpdate);
        QTreeWidget::keyboardSearch(search);
    }

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override
    {
        const QTreeWidgetItem *item = itemFromIndex(index);
        if (!item)
            return;

        const int left = header()->sectionViewportPosition(0);
        const int right = left + header()->length();
        const int top = option.rect.top();
        const int bottom = option.rect.top() + option.rect.height(); // exclusive

        const bool selected = selectionModel()->isSelected(index);
        const QColor background = selected ? palette().color(QPalette::Active, QPalette::Highlight)
                                           : palette().color(QPalette::Active, QPalette::Base);
        const QColor textColor = selected ? palette().color(QPalette::Active, QPalette::HighlightedText)
                                          : palette().color(QPalette::Active, QPalette::Text);

        painter->save();
        painter->fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), background);
        painter->setFont(Fonts::Tahoma(8));
        painter->setPen(textColor);

        const auto writeAt = [&](int x, const QString &text) {
            // Texts are not clipped at their column: a long name runs on into the next one.
            painter->drawText(QRect(x, top + 3, 1000, bottom - top),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        };
        writeAt(left + 8, item->text(0));
        int x = left + 8;
        for (int i = 0; i < SubItemCount; ++i) {
            x += header()->sectionSize(i);
            writeAt(x, item->text(i + 1));
        }

        // Three pixels inside the "Barva" column, two inside the row's other edges; no frame.
        const int swatchLeft = x + header()->sectionSize(SubItemCount) - 5;
        const QRect swatch(QPoint(swatchLeft, top + 2), QPoint(right - 3, bottom - 3));
        const ColorValue color = MakeColorValue(quint8(item->text(1).toInt()), quint8(item->text(2).toInt()),
                                                quint8(item->text(3).toInt()));
        if (swatch.isValid())
            painter->fillRect(swatch, QColor(ToQRgb(color)));
        painter->restore();
    }
};

QPushButton *MakeButton(const QString &text, const QRect &geometry, QWidget *parent)
{
    return DialogParts::MakeButton(parent, text, geometry);
}

} // namespace

TPantoneDlg::TPantoneDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("PANTONE paleta"));
    setFixedSize(354, 566);

    auto *palette = new PaletteList(this);
    Palette = palette;
    Palette->setObjectName(QStringLiteral("Palette"));
    Palette->setAccessibleName(windowTitle());
    Palette->setGeometry(8, 8, 338, 521);
    Palette->setFont(Fonts::TahomaPixels(19));
    Palette->setColumnCount(ColumnCount);
    Palette->setHeaderLabels({QStringLiteral("Název"), QStringLiteral("R"), QStringLiteral("G"),
                              QStringLiteral("B"), QStringLiteral("Barva")});
    Palette->setHeaderHidden(true);
    Palette->header()->setStretchLastSection(false);
    for (int i = 0; i < ColumnCount; ++i)
        Palette->header()->resizeSection(i, ColumnWidths[i]);
    Palette->setRootIsDecorated(false);
    Palette->setIndentation(0);
    Palette->setUniformRowHeights(true); // every row alike; keeps thousands of rows fast
    Palette->setSelectionMode(QAbstractItemView::SingleSelection);
    Palette->setSelectionBehavior(QAbstractItemView::SelectRows);
    Palette->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Palette->setAllColumnsShowFocus(true);

    Button1 = MakeButton(QStringLiteral("Vybrat"), QRect(8, 535, 75, 25), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = MakeButton(QStringLiteral("Zavřít"), QRect(271, 535, 75, 25), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    // Between the buttons, where the layout has room. Out of the Tab chain, which stays the
    // list and its two buttons; a click or Ctrl+F reaches it.
    SearchField = new QLineEdit(this);
    SearchField->setObjectName(QStringLiteral("SearchField"));
    SearchField->setGeometry(89, 535, 176, 25);
    SearchField->setFont(Fonts::Tahoma(8));
    SearchField->setPlaceholderText(QStringLiteral("Hledat barvu (Ctrl+F)"));
    // Read by screen readers by its own name: the placeholder is no name.
    SearchField->setAccessibleName(QStringLiteral("Hledat barvu"));
    SearchField->setToolTip(QStringLiteral("Zobrazí jen barvy, jejichž název obsahuje zadaný text"));
    SearchField->setAccessibleName(QStringLiteral("Hledat barvu"));
    SearchField->setClearButtonEnabled(true);
    // The field has no label of its own: a screen reader reads what it is for.
    SearchField->setAccessibleName(QStringLiteral("Hledat barvu"));
    SearchField->setFocusPolicy(Qt::ClickFocus);
    auto *findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        SearchField->setFocus(Qt::ShortcutFocusReason);
        SearchField->selectAll();
    });

    setTabOrder(Palette, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, &TPantoneDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPantoneDlg::Button2Click);
    connect(Palette, &QTreeWidget::itemDoubleClicked, this, &TPantoneDlg::Button1Click);
    connect(SearchField, &QLineEdit::textChanged, this, &TPantoneDlg::SearchChanged);
    connect(SearchField, &QLineEdit::returnPressed, this, &TPantoneDlg::SearchReturnPressed);

    PantoneIndex = -1;
    CentreOnScreen(this);
}

void TPantoneDlg::AddColor(const QString &name, quint8 red, quint8 green, quint8 blue)
{
    auto *item =
        new QTreeWidgetItem({name, QString::number(red), QString::number(green), QString::number(blue)});
    Palette->addTopLevelItem(item);
}

void TPantoneDlg::SetIndex(int index)
{
    Palette->clearSelection();
    if (index < 0 || index >= Palette->topLevelItemCount()) {
        Palette->selectionModel()->clearCurrentIndex();
        Palette->scrollToTop();
        return;
    }
    QTreeWidgetItem *item = Palette->topLevelItem(index);
    Palette->setCurrentItem(item);
    item->setSelected(true);
    Palette->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

void TPantoneDlg::SearchChanged(const QString &text)
{
    const QString wanted = SearchFolded(text.trimmed());
    for (int i = 0; i < Palette->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = Palette->topLevelItem(i);
        item->setHidden(!wanted.isEmpty() && !SearchFolded(item->text(0)).contains(wanted));
    }
    // A hidden row cannot be chosen: "Vybrat" must never pick a colour the user cannot see.
    const QModelIndexList rows = Palette->selectionModel()->selectedRows();
    QTreeWidgetItem *selected = rows.isEmpty() ? nullptr : Palette->topLevelItem(rows.first().row());
    if (selected && selected->isHidden()) {
        Palette->clearSelection();
        Palette->selectionModel()->clearCurrentIndex();
        selected = nullptr;
    }
    if (selected)
        Palette->scrollToItem(selected, QAbstractItemView::EnsureVisible);
    else
        Palette->scrollToTop();
}

void TPantoneDlg::SearchReturnPressed()
{
    for (int i = 0; i < Palette->topLevelItemCount(); ++i) {
        if (!Palette->topLevelItem(i)->isHidden()) {
            PantoneIndex = i;
            accept();
            return;
        }
    }
}

void TPantoneDlg::Button1Click()
{
    const QModelIndexList rows = Palette->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    PantoneIndex = rows.first().row();
    accept();
}

void TPantoneDlg::Button2Click()
{
    PantoneIndex = -1;
    reject();
}

void TPantoneDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Palette->setFocus();
    // Before the dialog was shown the list had no real size to scroll in.
    const QModelIndexList rows = Palette->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        Palette->scrollTo(rows.first(), QAbstractItemView::EnsureVisible);
}

QString SearchFolded(const QString &text)
{
    // Canonical decomposition puts each accent after its letter as a combining mark.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}

qint32 ChoosePantoneColor(QWidget *parent, qint32 current)
{
    TPantoneDlg palette(parent);
    if (PantoneList) {
        for (const TPantoneItem &item : *PantoneList)
            palette.AddColor(item.Name, item.RGB.R, item.RGB.G, item.RGB.B);
    }
    palette.SetIndex(current);
    palette.exec();
    return palette.PantoneIndex;
}
