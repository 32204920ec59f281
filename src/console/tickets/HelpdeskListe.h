#pragma once

#include "console/kit/ChoixBoite.h"
#include "console/tickets/HelpdeskContent.h"

#include <QWidget>

#include <functional>

class Console;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class RienAMontrer;

// The left pane of the helpdesk screen: the mailbox picker (unless the screen is pinned), the refresh button,
// the spinner, the error line, the empty block and one row per conversation with its context menu. It
// decides nothing: it shows the screen's content and reports what the user asks for.
class HelpdeskListe : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowSpacing = 4;
    static constexpr int dotSize = 8;

    /// `liaisons` binds the picker to the screen's pair; no picker when `choixBoite` is false.
    HelpdeskListe(Console& console, bool choixBoite, ChoixBoite::Liaisons liaisons, QWidget* parent = nullptr);

    /// Shows `content`, the rows of `tickets` and the selection of `choisi`.
    void afficher(const HelpdeskContent& content,
                  const QList<Ticket>& tickets,
                  const std::optional<qint64>& choisi,
                  Language language);

    QListWidget* liste() const
    {
        return m_liste;
    }
    ChoixBoite* choixBoite() const
    {
        return m_choix;
    }
    QPushButton* rafraichir() const
    {
        return m_rafraichir;
    }
    /// The context menu of the row at `row`, owned by the caller.
    QMenu* menuDeLigne(int row);

    /// The user asked for a reload.
    std::function<void()> onRafraichir;
    /// The user picked the row of that ticket id.
    std::function<void(qint64)> onChoisir;
    /// The user asked for the deletion of the row of that ticket id.
    std::function<void(qint64)> onSupprimer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* ligne(const Ticket& ticket, Language language);

    ChoixBoite* m_choix = nullptr;
    QPushButton* m_rafraichir = nullptr;
    QWidget* m_spinner = nullptr;
    QLabel* m_erreur = nullptr;
    RienAMontrer* m_vide = nullptr;
    QListWidget* m_liste = nullptr;
    QList<Ticket> m_montres; // the tickets the rows were built for
    QString m_supprimer;
};
