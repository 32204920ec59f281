#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QPushButton;

// The lock screen shown in place of secrets while the vault session is closed: a lock in the page's tint,
// the page's explanation, the unlock button, and the refusal line after a refused owner check. The page
// gives the tint, the texts and the way to open the session, and watches the session to swap this view for
// its content.
class Verrou : public QWidget
{
    Q_OBJECT

public:
    static constexpr int symbolSize = 56;
    static constexpr int spacing = 16;
    static constexpr int explanationWidth = 380;

    struct Textes
    {
        QString explication;
        QString deverrouiller;
        QString refus; // empty: the page shows no refusal line
    };

    /// Asks the owner to open the session; true when it is open afterwards.
    using Ouverture = std::function<QCoro::Task<bool>()>;

    Verrou(Textes textes, ThemeColor teinte, Ouverture ouvrir, QWidget* parent = nullptr);

    bool refusee() const
    {
        return m_refusee;
    }
    /// Shows or hides the refusal line (a refused check elsewhere on the page sets it too).
    void setRefusee(bool refusee);

    /// What the unlock button does: asks to open the session, then shows the refusal line when it stays closed.
    QCoro::Task<> deverrouiller();

private:
    Ouverture m_ouvrir;
    QLabel* m_refus;
    QPushButton* m_bouton;
    bool m_refusee = false;
};
