#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// States in which the window manager, not the window, decides the bounds.
constexpr Qt::WindowStates PlacedByTheSystem =
    Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

// How often and how long the bounds are checked after the window left the maximised state, and
// how many checks in a row they must hold with the normal frame.
constexpr int SettleIntervalMilliseconds = 20;
constexpr int SettleLimitMilliseconds = 3000;
constexpr int SettledChecks = 5;

// The frame's share of the outer size.
QSize Extra(const QMargins &frame)
{
    return QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

} // namespace

WindowPlacement::WindowPlacement(QWidget *window, QSize minimumOuterSize)
    : m_window(window),
      m_minimum(minimumOuterSize)
{
    m_settleTimer.setInterval(SettleIntervalMilliseconds);
    QObject::connect(&m_settleTimer, &QTimer::timeout, &m_settleTimer, [this] { settle(); });
}

// The client area grown by the frame as the window manager has it now; before the window is on
// the screen, Qt's own frame geometry.
QRect WindowPlacement::outerBounds() const
{
    if (!m_window->windowHandle() || !m_window->isVisible())
        return m_window->frameGeometry();
    return m_window->geometry().marginsAdded(currentFrame());
}

QMargins WindowPlacement::currentFrame() const
{
    const QWindow *native = m_window->windowHandle();
    return native ? native->frameMargins() : QMargins();
}

int WindowPlacement::storedState() const
{
    return m_window->isMaximized() ? 2 : 0;
}

// Kept bounds below the minimum size are raised here, before the window is shown, and not by
// keepMinimumSize once the native window exists: a resize sent between its creation and its
// mapping reaches the window manager while it frames the window, and Qt learns of it only after
// the window was reparented, seeing the client at the corner of a frame not yet placed.
void WindowPlacement::restore(const QRect &outerBounds, int state)
{
    m_wantedBounds = QRect(outerBounds.topLeft(), outerBounds.size().expandedTo(m_minimum));
    applyOuterBounds(m_wantedBounds);
    const Qt::WindowStates normal = m_window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    switch (state) {
    case 0:
    case 1:
        m_window->setWindowState(normal);
        break;
    case 2:
        m_window->setWindowState(normal | Qt::WindowMaximized);
        break;
    default:
        break;
    }
}

void WindowPlacement::restoreBasicSize()
{
    const bool wasPlacedByTheSystem = m_window->windowState() & PlacedByTheSystem;
    m_window->setWindowState(m_window->windowState() & ~PlacedByTheSystem);
    const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    const QRect screenArea = screen->geometry();
    // A window that was maximised gets its frame back only as it is restored: the bounds are
    // applied again when the frame changes.
    m_wantedBounds = QRect(QPoint(screenArea.x() + (screenArea.width() - m_minimum.width()) / 2,
                                  screenArea.y() + (screenArea.height() - m_minimum.height()) / 2),
                           m_minimum);
    applyOuterBounds(m_wantedBounds);
    if (!wasPlacedByTheSystem) {
        m_wantedBounds = QRect();
        return;
    }
    m_systemFrame = currentFrame();
    m_settledChecks = 0;
    m_settleDeadline = QDeadlineTimer(SettleLimitMilliseconds);
    m_settleTimer.start();
}

// Applies the wanted bounds with the frame as it is now until they hold with a frame other than
// the maximised one, or the time is up (a window manager whose normal frame equals its maximised
// one, or none at all).
void WindowPlacement::settle()
{
    if (!m_wantedBounds.isValid() || m_settleDeadline.hasExpired()
        || (m_window->windowState() & PlacedByTheSystem)) {
        m_settleTimer.stop();
        m_wantedBounds = QRect();
        return;
    }
    const QMargins frame = currentFrame();
    if (m_window->geometry().marginsAdded(frame) == m_wantedBounds) {
        if (frame != m_systemFrame && ++m_settledChecks >= SettledChecks) {
            m_settleTimer.stop();
            m_wantedBounds = QRect();
        }
        return;
    }
    m_settledChecks = 0;
    m_window->setGeometry(m_wantedBounds.marginsRemoved(frame));
}

// The frame is known once the window manager has put the window on the screen (the window is
// exposed). Before that a window manager may still be framing the window, and Qt measures what
// it finds: a frame not yet placed, with the client still in its corner (no left or top side),
// or a frame smaller than the window (a side below nothing, never known). Without a window
// manager the frame is known to be none.
std::optional<QMargins> WindowPlacement::knownFrame() const
{
    const QWindow *native = m_window->windowHandle();
    if (!native || !native->isExposed())
        return std::nullopt;
    const QMargins frame = native->frameMargins();
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return std::nullopt;
    return frame;
}

// Places the window so that its outer bounds, frame included, are `bounds`. A window manager
// frames the window only once it is on the screen, so until then the frame counts as nothing
// and frameMayHaveChanged applies the bounds again when it is known.
void WindowPlacement::applyOuterBounds(const QRect &bounds)
{
    // Nothing while the frame is not known.
    const QSize extra = Extra(knownFrame().value_or(QMargins()));
    m_window->resize(bounds.width() - extra.width(), bounds.height() - extra.height());
    placeFrameAt(bounds.topLeft());
}

// The position of a window is its frame's. Once the native window exists, QWidget::move and
// every resize place the client area instead, which is wrong while the frame is not known: then
// the native window is given the frame position, last. Once the frame is known, QWidget::move
// places the client area where the frame puts it, which every window manager understands.
void WindowPlacement::placeFrameAt(QPoint topLeft)
{
    QWindow *native = m_window->windowHandle();
    if (native && !knownFrame())
        native->setFramePosition(topLeft);
    else
        m_window->move(topLeft);
}

// Under a window manager the frame becomes known when the window is exposed, or with a later
// move or resize. Bounds applied before then are applied again, now in the same sense as
// outerBounds reads them, so that a run that changes nothing stores what it read. Every side
// counts: a frame may change where it stands around the window and keep its size.
void WindowPlacement::frameMayHaveChanged()
{
    const std::optional<QMargins> known = knownFrame();
    if (!known || known == m_knownFrame)
        return;
    m_knownFrame = known;
    const QSize extra = Extra(*known);
    // A hint for window managers that honour it; the layout rules hold the minimum themselves.
    m_window->setMinimumSize(m_minimum.width() - extra.width(), m_minimum.height() - extra.height());
    if (m_wantedBounds.isValid() && !m_settleTimer.isActive()
        && !(m_window->windowState() & PlacedByTheSystem)) {
        const QRect bounds = m_wantedBounds;
        m_wantedBounds = QRect();
        applyOuterBounds(bounds);
    }
    keepMinimumSize();
}

void WindowPlacement::keepMinimumSize()
{
    const std::optional<QMargins> frame = knownFrame();
    if ((m_window->windowState() & PlacedByTheSystem) || !frame)
        return;
    const QSize extra = Extra(*frame);
    const QSize outer = m_window->size() + extra;
    if (outer.width() < m_minimum.width() || outer.height() < m_minimum.height()) {
        const QPoint topLeft = m_window->geometry().topLeft() - QPoint(frame->left(), frame->top());
        m_window->resize(std::max(outer.width(), m_minimum.width()) - extra.width(),
                         std::max(outer.height(), m_minimum.height()) - extra.height());
        placeFrameAt(topLeft);
    }
}
