#pragma once

// Drawing the sample picture without holding the window: a redraw that takes longer than a
// moment goes on on a thread of its own while the window keeps answering.

#include "core/ColorValue.h"
#include "render/DesignComposer.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>

// Everything a picture is drawn from, copied from the design when the redraw is asked for, so
// that the drawing needs nothing of the window's while it runs.
struct DesignSnapshot
{
    QSize size{400, 400};
    QImage::Format format = QImage::Format_RGB32;
    ColorValue baseColor = 0;
    QList<Fill> fills;
    FillSeeds seeds; // empty: every fill seeded from the clock
    QString dataPath;
    // The PANTONE colours of the fills' rows, looked up when the snapshot was taken (the colour
    // list may change while the drawing runs).
    QList<ColorValue> colors;

    // The snapshot of a design, its rows' colours looked up now.
    static DesignSnapshot Of(QSize size, QImage::Format format, ColorValue baseColor,
                             const QList<Fill> &fills, const FillSeeds &seeds, const QString &dataPath);
};

// A finished picture: the whole design, or the fills before a pattern that could not be read
// together with that error's message.
struct DrawnDesign
{
    QImage picture;
    QString error;
    quint64 request = 0;
};

// Draws pictures of snapshots. Each draw() supersedes the one before: a drawing still running
// is stopped and its picture never delivered. A drawing that is done within the wait budget is
// returned by draw() itself (small designs, nearly all of them, appear at once, as before);
// any other is delivered by pictureDrawn() once complete, and the caller keeps showing the
// previous picture meanwhile.
class DesignRenderer : public QObject
{
    Q_OBJECT

public:
    explicit DesignRenderer(QObject *parent = nullptr);
    // Stops a running drawing and waits for its thread.
    ~DesignRenderer() override;

    std::optional<DrawnDesign> draw(const DesignSnapshot &design);

    // Waits for the latest drawing and returns it, when one is still to be delivered (it is then
    // not delivered by pictureDrawn()); nothing when every drawing has been delivered.
    std::optional<DrawnDesign> finish();

    // Whether a drawing is running whose picture is still to come.
    bool drawing() const;

    // How long draw() waits for a drawing before it lets it go on alone, in milliseconds
    // (by default 25: the window answers within 50 ms whatever the design).
    static void SetWaitBudget(int milliseconds);
    static int WaitBudget();

    // The picture of a snapshot, drawn on the calling thread; false when `cancel` stopped it.
    static bool Compose(const DesignSnapshot &design, QImage &picture, QString &error,
                        const std::atomic<bool> *cancel = nullptr);

signals:
    // The picture of the latest draw(), drawn off the window's thread.
    void pictureDrawn(const DrawnDesign &drawn);

private:
    struct Job;
    void deliver(const std::shared_ptr<Job> &job);

    QThreadPool m_threads;
    std::shared_ptr<Job> m_latest;
    quint64 m_requests = 0;
};
