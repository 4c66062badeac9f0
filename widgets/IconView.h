#pragma once

#include <QIcon>
#include <QWidget>

// A fixed picture drawn from an icon at the widget's size, crisp at any screen density.
class IconView : public QWidget
{
    Q_OBJECT

public:
    explicit IconView(const QIcon &icon, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
};
