#pragma once

#include <QWidget>

// The main window's content while the store is open: the root view filling the window, with the
// save-failure banner laid over its top edge (it covers the content rather than pushing it down).
class MainContent : public QWidget
{
    Q_OBJECT

public:
    MainContent(QWidget* root, QWidget* banner, QWidget* parent = nullptr);

    QWidget* root() const
    {
        return m_root;
    }
    QWidget* banner() const
    {
        return m_banner;
    }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* m_root;
    QWidget* m_banner;
};
