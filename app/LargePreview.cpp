/*
 * Draws the design in a worker thread at the size the window needs and shows it enlarged by whole
 * factors. A new design, zoom, size or showing goes through scheduleRedraw(), which gathers
 * requests and leads to startDrawing(); the worker's end brings drawingFinished(), which takes the
 * picture over or starts again. At most one drawing runs at a time. The flags m_drawing and
 * m_redrawPending belong to the window's thread; the worker shares just the cancel flag and its
 * result.
 */
#include "app/LargePreview.h"

#include "core/Config.h"
#include "util/KalvenorError.h"
#include "util/SafeWrite.h"
#include "widgets/Artwork.h"
#include "widgets/Fonts.h"
#include "widgets/Messages.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>
#include <random>

namespace {

// Whole hundreds, because m_zoom / 100 is used as an integer factor of 1, 2 or 4. setZoom()
// repeats these values and has to be changed along with them.
constexpr int ZoomSteps[] = {100, 200, 400};

// The design on a surface of `size`, drawn as the sample picture is drawn; a null picture when
// `cancel` ended the drawing first.
QImage DrawSurface(const PreviewDesign &design, QSize size, const std::atomic<bool> &cancel)
{
    QImage image(size, QImage::Format_RGB32);
    // Null tells drawingFinished() to keep the picture it has.
    if (!ComposeDesign(image, design.baseColor, design.fills, design.dataPath, design.seeds, cancel))
        return {};
    return image;
}

} // namespace

// The picture scaled by the zoom, pixel for pixel (no smoothing: the grains stay sharp).
class LargePreview::Canvas : public QWidget
{
public:
    explicit Canvas(LargePreview *owner)
        : QWidget(owner),
          m_owner(owner)
    {
        setObjectName(QStringLiteral("Canvas"));
        // Qt no longer clears the background, so paintEvent() has to cover the whole widget
        // itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(100, 100);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Shows wherever the picture does not reach, as after the window has grown and before the
        // new drawing is ready.
        painter.fillRect(rect(), QColor(ToQRgb(m_owner->m_design.baseColor)));
        const QImage &picture = m_owner->m_picture;
        if (picture.isNull())
            return;
        const qreal scale = m_owner->m_zoom / 100.0;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRectF(0, 0, picture.width() * scale, picture.height() * scale), picture);
    }

private:
    LargePreview *m_owner;
};

LargePreview::LargePreview(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("LargePreview"));
    setWindowTitle(QStringLiteral("Velký náhled"));
    // Closing only hides the window, so it can be shown again with its design and zoom kept.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(Fonts::Tahoma(8));

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("PreviewToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *zoomGroup = new QActionGroup(this);
    for (int i = 0; i < 3; ++i) {
        const int percent = ZoomSteps[i];
        QAction *action = ToolBar->addAction(QStringLiteral("%1 %").arg(percent));
        action->setObjectName(QStringLiteral("Zoom%1").arg(percent));
        action->setCheckable(true);
        action->setChecked(percent == m_zoom);
        action->setToolTip(QStringLiteral("Zvětšení %1 %").arg(percent));
        // The key follows the step's place, not its percentage: Ctrl+1, Ctrl+2 and Ctrl+3 give
        // 100, 200 and 400 %.
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        zoomGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, percent] { setZoom(percent); });
        ZoomActions[i] = action;
    }
    ToolBar->addSeparator();
    SaveAction = ToolBar->addAction(QStringLiteral("Uložit jako PNG..."));
    SaveAction->setObjectName(QStringLiteral("SavePng"));
    SaveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAction->setToolTip(QStringLiteral("Uložit zobrazený obrázek jako PNG"));
    Messages::ConnectCommand(SaveAction, &QAction::triggered, this, &LargePreview::saveAsPng);
    auto *close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
    // A shortcut works only when its action belongs to a widget, and this one is on no tool bar.
    addAction(close);

    m_canvas = new Canvas(this);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(2);
    layout->addWidget(ToolBar);
    layout->addWidget(m_canvas, 1);
    layout->addWidget(StatusLabel);
    StatusLabel->setContentsMargins(6, 0, 6, 0);

    resize(900, 700);
    updateStatus();
}

LargePreview::~LargePreview()
{
    // A drawing still on its way is ended and waited for: it must not outlive the program's
    // pattern cache. Ending it takes no longer than painting one run of grains.
    if (m_worker) {
        m_cancel->store(true);
        m_worker->wait();
    }
}

void LargePreview::setDesign(const PreviewDesign &design)
{
    m_design = design;
    m_haveDesign = true;
    scheduleRedraw();
}

void LargePreview::setZoom(int percent)
{
    if (percent != 100 && percent != 200 && percent != 400)
        return;
    // Done before the early return, so the buttons are right even when the zoom stays the same.
    for (int i = 0; i < 3; ++i)
        ZoomActions[i]->setChecked(ZoomSteps[i] == percent);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    // The old picture is shown at the new scale at once, until the redraw replaces it.
    m_canvas->update();
    scheduleRedraw();
}

// The canvas size divided by the zoom, rounded up so that no strip stays bare. A width of 901 at
// 400 % gives (901 + 3) / 4 = 226, which covers 904 pixels; rounding down would cover 900. At
// least 1 × 1, as an empty size would make a null image.
QSize LargePreview::surfaceSize() const
{
    const QSize view = m_canvas->size();
    const int zoomFactor = m_zoom / 100;
    return QSize(std::max(1, (view.width() + zoomFactor - 1) / zoomFactor),
                 std::max(1, (view.height() + zoomFactor - 1) / zoomFactor));
}

QImage LargePreview::shownPicture() const
{
    if (m_picture.isNull())
        return {};
    const int zoomFactor = m_zoom / 100;
    // The rounding up in surfaceSize() can overshoot the canvas, so the enlarged picture is cut to
    // what is visible: 904 pixels back to 901. Fast scaling repeats pixels without smoothing, as
    // the canvas does.
    const QSize shown = m_picture.size() * zoomFactor;
    return m_picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .copy(QRect(QPoint(0, 0), shown.boundedTo(m_canvas->size())));
}

bool LargePreview::savePicture(const QString &fileName, QString *errorText)
{
    const QImage image = shownPicture();
    if (image.isNull()) {
        if (errorText)
            *errorText = QStringLiteral("Náhled ještě není vykreslen.");
        return false;
    }
    // The PNG is made in memory first, so a failed conversion does not touch the file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        if (errorText)
            *errorText = QStringLiteral("Obrázek nelze převést do formátu PNG.");
        return false;
    }
    return SafeWrite::WriteBytes(fileName, bytes, errorText);
}

void LargePreview::saveAsPng()
{
    QFileDialog dialog(this, QStringLiteral("Uložit náhled jako PNG"));
    dialog.setObjectName(QStringLiteral("SavePngDialog"));
    // Qt's own dialog takes the Czech labels set below; a native one may ignore them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Obrázky PNG (*.png)"));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setDirectory(Setup.DataPath);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Oblast hledání:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Název souboru:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Uložit jako typ:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Uložit"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Storno"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = dialog.selectedFiles().constFirst();
    QString error;
    // The window goes on drawing while the dialog is open, so what is saved is the picture present
    // now, not the one from when the dialog opened.
    if (!savePicture(name, &error))
        Messages::Show(this, QStringLiteral("Velký náhled"),
                       QStringLiteral("Obrázek se nepodařilo uložit do souboru.\n%1\n%2")
                           .arg(QDir::toNativeSeparators(name), error),
                       QMessageBox::Warning);
}

void LargePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scheduleRedraw();
}

void LargePreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    scheduleRedraw();
}

// m_redrawPending has two meanings: during a drawing it asks drawingFinished() to start another,
// otherwise it says that the timer is already running.
void LargePreview::scheduleRedraw()
{
    // Resize and show events can come before the first design.
    if (!m_haveDesign)
        return;
    if (m_drawing) {
        // The picture on its way is already out of date: it is ended, the newest design follows.
        m_cancel->store(true);
        m_redrawPending = true;
        updateStatus();
        return;
    }
    // A resize comes as a stream of events: one drawing after the stream has paused.
    if (!m_redrawPending) {
        m_redrawPending = true;
        // The wait counts from the first request and is not restarted: requests at 0, 15 and 30 ms
        // give one drawing at 40 ms, with the design and size of that moment.
        QTimer::singleShot(40, this, [this] {
            // Cleared before the drawing starts, or drawingFinished() would take it for a new
            // request and draw once more.
            m_redrawPending = false;
            startDrawing();
        });
    }
    updateStatus();
}

void LargePreview::startDrawing()
{
    if (m_drawing)
        return;
    m_drawing = true;
    updateStatus();
    // The worker has copies of everything it reads: the window may change or close meanwhile.
    struct Result
    {
        QImage image;
        QString error;
    };
    // Shared by the worker and the finished handler. The worker writes it before it ends and the
    // handler reads it afterwards, so no lock is needed.
    auto result = std::make_shared<Result>();
    // A new flag for each drawing, because the previous one may still be set and would end this
    // drawing at once.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
    const PreviewDesign design = m_design;
    // Read here, as widgets may be used only in the window's thread.
    const QSize size = surfaceSize();
    QThread *worker = QThread::create([design, size, result, cancel] {
        // An exception leaving the thread's function would end the program, so it is carried over
        // as text.
        try {
            result->image = DrawSurface(design, size, *cancel);
        } catch (const KalvenorError &error) {
            result->error = error.message();
        } catch (const std::exception &error) {
            result->error = QString::fromLocal8Bit(error.what());
        }
    });
    m_worker = worker;
    worker->setObjectName(QStringLiteral("LargePreviewDrawing"));
    // With the window as receiver, the handler runs in the window's thread and is dropped if the
    // window is destroyed first.
    connect(worker, &QThread::finished, this,
            [this, result] { drawingFinished(result->image, result->error); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::LowPriority);
}

void LargePreview::drawingFinished(const QImage &image, const QString &error)
{
    // Has to come before startDrawing() below, which returns at once while this is set.
    m_drawing = false;
    m_drawError = error;
    // A cancelled or failed drawing gives a null image, and the last good picture stays.
    if (!image.isNull())
        m_picture = image;
    m_canvas->update();
    const bool again = m_redrawPending;
    m_redrawPending = false;
    // Starts without the timer's wait, and with the newest design, zoom and size.
    if (again)
        startDrawing();
    updateStatus();
    // Sent only when no further drawing follows, so a picture already out of date is not
    // announced. A failed drawing sends it too.
    if (!again)
        emit pictureShown();
}

// The order decides: an error stays visible until a later drawing ends without one, then comes
// progress, then the size. A 450 × 325 picture at 200 % reads "Plocha 450 × 325 bodů vzorku,
// zvětšení 200 %". Before the first design the text is empty.
void LargePreview::updateStatus()
{
    QString text;
    if (!m_drawError.isEmpty())
        text = m_drawError;
    else if (m_drawing || m_redrawPending)
        text = QStringLiteral("Vykresluje se…");
    else if (!m_picture.isNull())
        text = QStringLiteral("Plocha %1 × %2 bodů vzorku, zvětšení %3 %")
                   .arg(m_picture.width())
                   .arg(m_picture.height())
                   .arg(m_zoom);
    StatusLabel->setText(text);
}
