#include "render/FillArrangements.h"

#include "core/DesignDocument.h"

FillArrangements::FillArrangements(const DesignDocument *document, QObject *parent)
    : QObject(parent),
      m_document(document)
{
    reset();
    // The document's fine-grained signals come while a step changes the fills, before the
    // `changed` on which the picture is drawn: the seeds are in step by then.
    connect(document, &DesignDocument::fillInserted, this,
            [this](int position) { m_seeds.insert(position, NewFillSeed()); });
    connect(document, &DesignDocument::fillRemoved, this,
            [this](int position) { m_seeds.removeAt(position); });
    connect(document, &DesignDocument::fillChanged, this,
            [this](int position) { m_seeds[position] = NewFillSeed(); });
    connect(document, &DesignDocument::fillMoved, this, [this](int from, int to) { m_seeds.move(from, to); });
    connect(document, &DesignDocument::designReset, this, &FillArrangements::reset);
}

void FillArrangements::renewAll()
{
    reset();
    emit renewed();
}

void FillArrangements::reset()
{
    m_seeds.clear();
    for (int i = 0; i < m_document->fillCount(); ++i)
        m_seeds.append(NewFillSeed());
}
