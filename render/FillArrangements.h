#pragma once

#include "render/DesignComposer.h"

#include <QObject>

class DesignDocument;

// The arrangement of each fill's grains while the design is open: one seed a fill, kept in
// step with the document's fills, so a redraw places every fill's grains where they were. A
// fill that is added or changed (shown or hidden too) gets a new arrangement; the others keep
// theirs, also when fills move. The seeds live only as long as the design is open: the design
// file never holds them.
class FillArrangements : public QObject
{
    Q_OBJECT

public:
    explicit FillArrangements(const DesignDocument *document, QObject *parent = nullptr);

    // One seed a fill, in the order of the document's fills.
    const FillSeeds &seeds() const { return m_seeds; }

    // "Nové rozmístění zrn": every fill a new arrangement.
    void renewAll();

signals:
    // renewAll has given new arrangements; the picture is to be drawn again.
    void renewed();

private:
    void reset();

    const DesignDocument *m_document;
    FillSeeds m_seeds;
};
