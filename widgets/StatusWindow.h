#pragma once

#include <QWidget>

class QLabel;

// The small window that tells which page is being made while pages go out.
class StatusWindow : public QWidget
{
public:
    StatusWindow(const QString &title, QWidget *parent);

    // Shows `text`, painted at once: the pages are made on this thread without returning to the
    // event loop.
    void showText(const QString &text);

private:
    QLabel *m_text = nullptr;
};
