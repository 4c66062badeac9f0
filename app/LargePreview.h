#pragma once

#include "core/ColorValue.h"
#include "render/DesignComposer.h"

#include <QImage>
#include <QPointer>
#include <QThread>
#include <QList>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>

class QActionGroup;
class QAction;
class QLabel;
class QToolBar;

// What the large preview draws: the design as the sample picture has it.
struct PreviewDesign
{
    ColorValue baseColor = 0;
    QList<Fill> fills;
    QString dataPath;
    // One arrangement seed per fill, in the fills' order; a fill without one gets a new
    // arrangement at every drawing.
    FillSeeds seeds;
};

// "Velký náhled": the design over a surface as large as the window, at the sample's grain
// scale (the number of grains grows with the surface), with zoom 100, 200 and 400 % to look at
// the grains, and saving the picture as PNG. Drawing runs off the user-interface thread; the
// previous picture stays until the new one is complete, and a newer design or size supersedes
// the one being drawn.
class LargePreview : public QWidget
{
    Q_OBJECT

public:
    explicit LargePreview(QWidget *parent = nullptr);
    ~LargePreview() override;

    void setDesign(const PreviewDesign &design);

    // 100, 200 or 400; anything else is ignored.
    int zoom() const { return m_zoom; }
    void setZoom(int percent);

    // The surface the design is drawn on, in the sample's pixels: the view's size divided by
    // the zoom.
    QSize surfaceSize() const;

    // The last complete picture (of the surface's size when it was drawn) and whether a newer
    // one is on its way.
    const QImage &picture() const { return m_picture; }
    bool isDrawing() const { return m_drawing || m_redrawPending; }

    // The picture as the window shows it, zoom included.
    QImage shownPicture() const;
    // Writes shownPicture() as PNG, through a temporary file; false and the reason when it
    // could not be written.
    bool savePicture(const QString &fileName, QString *errorText = nullptr);

    QToolBar *ToolBar = nullptr;
    QAction *ZoomActions[3] = {nullptr, nullptr, nullptr}; // 100, 200, 400 %
    QAction *SaveAction = nullptr;                         // "Uložit jako PNG..."
    QLabel *StatusLabel = nullptr;

signals:
    // A new picture is shown.
    void pictureShown();

public slots:
    // Asks for a file name and saves the picture there.
    void saveAsPng();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void scheduleRedraw();
    void startDrawing();
    void drawingFinished(const QImage &image, const QString &error);
    void updateStatus();

    class Canvas;
    Canvas *m_canvas = nullptr;
    PreviewDesign m_design;
    QImage m_picture;
    QString m_drawError;
    int m_zoom = 100;
    bool m_drawing = false;
    bool m_redrawPending = false;
    bool m_haveDesign = false;
    // The drawing on its way and the flag that ends it early.
    QPointer<QThread> m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
};
