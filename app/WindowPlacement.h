#pragma once

#include <QDeadlineTimer>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <optional>

class QWidget;

// Where the main window stands and how large it is, in outer bounds (the window manager's frame
// included), as the settings keep them. A window manager frames a window only once it is on the
// screen and may change the frame with the window's state, so bounds asked for before the frame
// is known are applied again when it becomes known. The frame counts as known only once the
// window manager has put the window on the screen: while it is still framing the window, Qt may
// measure a frame that is half built. The window is never smaller than the minimum outer size,
// whatever a window manager (or the lack of one) lets through.
class WindowPlacement
{
public:
    WindowPlacement(QWidget *window, QSize minimumOuterSize);

    // Outer bounds and the state to keep: 2 maximised, 0 any other.
    QRect outerBounds() const;
    int storedState() const;

    // Applies kept bounds, then the kept state: 0 or 1 normal, 2 maximised, any other value
    // leaves the state as it is.
    void restore(const QRect &outerBounds, int state);

    // The normal state at the minimum size, centred on the window's screen.
    void restoreBasicSize();

    // Call after every move and resize of the window and whenever it is exposed: follows a frame
    // that became known or changed.
    void frameMayHaveChanged();

    // Raises the window to the minimum outer size where it is smaller.
    void keepMinimumSize();

private:
    std::optional<QMargins> knownFrame() const;
    QMargins currentFrame() const;
    void settle();
    void applyOuterBounds(const QRect &bounds);
    void placeFrameAt(QPoint topLeft);

    QWidget *m_window;
    QSize m_minimum;
    // Outer bounds asked for before the window manager's frame was known; applied again, in
    // the same sense, once the frame is known.
    QRect m_wantedBounds;
    // The frame as last seen once known, all four sides (nothing before the window is managed).
    std::optional<QMargins> m_knownFrame;
    // Leaving the maximised state: the window manager gives the normal frame back some time
    // after the state changed, and Qt's own frame geometry learns of it only at a later move or
    // resize, so the bounds are checked against the frame as it is now until they hold.
    QTimer m_settleTimer;
    QDeadlineTimer m_settleDeadline;
    QMargins m_systemFrame; // the frame while the system placed the window
    int m_settledChecks = 0;
};
