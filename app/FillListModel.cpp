/*
 * Presents a design document as a flat table and keeps no copy of the fills: data() reads them
 * from the document at each call. The document's paired signals, one before and one after a
 * change, are turned into Qt's begin and end calls. Views therefore learn of a change while the
 * old rows are still there, and the pairs must not be broken up or nested.
 */
#include "app/FillListModel.h"

#include "core/DesignDocument.h"
#include "core/Pantone.h"

namespace {

// In column order. The texts are UTF-8 bytes, which headerData() decodes.
const char *const ColumnCaptions[FillListModel::ColumnCount] = {"Název výplně", "Pantone", "Procent",
                                                                "Soubor", "Typ"};

} // namespace

// The document is not owned and has to outlive the model.
FillListModel::FillListModel(const DesignDocument *document, QObject *parent)
    : QAbstractTableModel(parent),
      m_document(document)
{
    // Rows come one at a time, so the first and last new row are the same index.
    connect(document, &DesignDocument::fillAboutToBeInserted, this,
            [this](int position) { beginInsertRows(QModelIndex(), position, position); });
    connect(document, &DesignDocument::fillInserted, this, [this] { endInsertRows(); });
    connect(document, &DesignDocument::fillAboutToBeRemoved, this,
            [this](int position) { beginRemoveRows(QModelIndex(), position, position); });
    connect(document, &DesignDocument::fillRemoved, this, [this] { endRemoveRows(); });
    // The whole row is reported, without naming roles, so the accessible text is refreshed along
    // with the visible one.
    connect(document, &DesignDocument::fillChanged, this,
            [this](int position) { emit dataChanged(index(position, 0), index(position, ColumnCount - 1)); });
    // Moving row 1 to end at 3 passes 4, as the row still counts at its old place; moving row 3 to
    // 1 passes 1.
    connect(document, &DesignDocument::fillAboutToBeMoved, this, [this](int from, int to) {
        // Qt names the row the moved one goes before.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    });
    connect(document, &DesignDocument::fillMoved, this, [this] { endMoveRows(); });
    // A reset makes views drop their selection and stored indexes, so positions held from before
    // it are void.
    connect(document, &DesignDocument::designAboutToBeReset, this, [this] { beginResetModel(); });
    connect(document, &DesignDocument::designReset, this, [this] { endResetModel(); });
}

int FillListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children; a tree view does ask.
    return parent.isValid() ? 0 : m_document->fillCount();
}

int FillListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FillListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_document->fillCount())
        return QVariant();
    const Fill &fill = m_document->fill(index.row());
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return QVariant();
    QString text;
    if (index.column() == 0) {
        text = fill.Caption;
        if (role == Qt::AccessibleTextRole)
            text += fill.IsShown() ? QStringLiteral(", zobrazená") : QStringLiteral(", skrytá");
    } else if (index.column() == 1) {
        // A fill whose PANTONE index is no whole number shows no name, as one with no entry.
        text = GetPantoneName(fill.Values().PantoneIndex.value_or(-1));
    } else {
        // Sub-items lag the columns by one: column 2 shows SubItems[1]. SubItems[0] belongs to
        // column 1, which shows a name instead. A missing sub-item gives an empty text.
        text = fill.SubItems.value(index.column() - 1);
    }
    return text;
}

QVariant FillListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QVariant();
    return QString::fromUtf8(ColumnCaptions[section]);
}

Qt::ItemFlags FillListModel::flags(const QModelIndex &index) const
{
    // Drops land between rows, on the list itself.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

// Qt's default for drag actions follows this value too, so rows can only be moved, not copied.
Qt::DropActions FillListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}
