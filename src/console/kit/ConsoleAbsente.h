#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// What a console screen shows in place of its content while the endpoint is not configured: why there is
// nothing, and a button that opens the settings page where the address and the token are set. Keeps
// nothing and sends nothing; its texts are in the interface language of the moment it is built.
class ConsoleAbsente : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 14;
    static constexpr int symbolSize = 46;
    static constexpr int explanationWidth = 420;

    /// `ouvrirReglages` opens the settings page (pushed on the main window's detail column).
    explicit ConsoleAbsente(std::function<void()> ouvrirReglages, QWidget* parent = nullptr);

    QLabel* explication() const
    {
        return m_explication;
    }
    QPushButton* bouton() const
    {
        return m_bouton;
    }

private:
    std::function<void()> m_ouvrirReglages;
    QLabel* m_explication;
    QPushButton* m_bouton;
};
