/*
 * Keeps a small fixed-size window showing one line of progress, repainted from inside the caller's
 * running work.
 */
#include "widgets/StatusWindow.h"

#include "widgets/Screens.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

StatusWindow::StatusWindow(const QString &title, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("StatusWindow"));
    setWindowTitle(title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("StatusText"));
    m_text->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    setFixedSize(260, 80);
    // Needs the final size, so it follows setFixedSize.
    CentreOnScreen(this);
}

void StatusWindow::showText(const QString &text)
{
    m_text->setText(text);
    if (!isVisible())
        show();
    // Clicks and keys stay queued, but timers and other events can run inside this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
