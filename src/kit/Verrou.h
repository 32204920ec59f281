#pragma once

#include "platform/ui/theme/ThemeColor.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class VaultSession;

// The lock screen shown in place of secrets while the vault session is closed: a lock in the page's tint,
// the page's explanation, the unlock button, and the refusal line after a refused owner check. The page
// gives the tint and the texts and watches the session to swap this view for its content.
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

    Verrou(Textes textes, ThemeColor teinte, VaultSession& session, QWidget* parent = nullptr);

    bool refusee() const
    {
        return m_refusee;
    }
    /// Shows or hides the refusal line (a refused check elsewhere on the page sets it too).
    void setRefusee(bool refusee);

    /// What the unlock button does: asks the session, then shows the refusal line when it stays closed.
    QCoro::Task<> deverrouiller();

private:
    VaultSession& m_session;
    QLabel* m_refus;
    QPushButton* m_bouton;
    bool m_refusee = false;
};
