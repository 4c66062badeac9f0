#pragma once

#include <QAbstractTableModel>

class DesignDocument;

// The fills of a design as the fill list shows them: one row per fill in the design's order,
// the columns "Název výplně", "Pantone" (the name of the fill's PANTONE entry), "Procent",
// "Soubor" and "Typ". Every column has its text, so a screen reader reads a row by all of them;
// the first column's accessible text adds whether the fill is shown. Rows are dragged within
// the list; no row takes a drop onto itself.
class FillListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int ColumnCount = 5;

    explicit FillListModel(const DesignDocument *document, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;

    const DesignDocument *document() const { return m_document; }

private:
    const DesignDocument *m_document;
};
