#pragma once

#include <QWidget>

#include <memory>

class TGraphic;

// Shows its picture unscaled at its top left, clipped to its own bounds.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget *parent = nullptr);
    ~TImage() override;

    void setPicture(std::unique_ptr<TGraphic> picture);
    TGraphic *picture() const { return m_picture.get(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateOpaqueness();

    std::unique_ptr<TGraphic> m_picture;
};
