#pragma once

#include "core/ColorValue.h"

#include <QImage>
#include <QWidget>

// A fixed picture of its own pixel size: the picture is a bitmap that commands paint on, and
// its "brush colour" is the colour it is cleared with.
class ImageView : public QWidget
{
    Q_OBJECT

public:
    explicit ImageView(QSize pictureSize, QWidget *parent = nullptr);

    QImage &picture() { return m_picture; }
    const QImage &picture() const { return m_picture; }

    ColorValue brushColor() const { return m_brushColor; }
    void setBrushColor(ColorValue color) { m_brushColor = color; }

    // Fills the whole picture with the brush colour.
    void clearToBrush();

    QSize sizeHint() const override { return m_picture.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    ColorValue m_brushColor = 0;
};
