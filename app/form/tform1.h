#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TForm1;
}

// The program's one window: the spectrum view with its magnifier, and the
// info page laid over it. On a screen smaller than the layout the content
// scrolls inside the window, at one picture pixel per logical pixel.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    void FormCreate();
    void FormActivate();
    void ScrollBar1Change();
    void PaintBox1Press(int column);
    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void readRegionalSettings();

    std::unique_ptr<Ui::TForm1> ui;
    QChar m_decimalSeparator;
    bool m_shown = false;
    bool m_activated = false;

    friend void UpdateView();
};

// The one window, reachable from the update procedure.
extern TForm1 *Form1;
