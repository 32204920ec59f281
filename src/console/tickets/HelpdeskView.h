#pragma once

#include "console/tickets/HelpdeskContent.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class Console;
class ConsoleAbsente;
class HelpdeskFil;
class HelpdeskListe;
class QSplitter;

// The helpdesk conversations of one installation of the owner's server (all its mailboxes, or the one the
// screen is pinned to) beside the thread of the conversation picked, with the reply sent as the configured
// agent, the AI-drafted reply and the deletion. Stores nothing: everything comes from the console each time
// the screen is shown.
class HelpdeskView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listeMinimum = 320;
    static constexpr int listeIdeale = 380;
    static constexpr int filMinimum = 380;

    /// What the page reads and calls outside itself.
    struct Environment
    {
        Console& console;
        /// Opens the settings page (the not-configured notice's button).
        std::function<void()> ouvrirReglages;
    };

    HelpdeskView(HelpdeskEntrees entrees, Environment environment, QWidget* parent = nullptr);

    const HelpdeskEtat& etat() const
    {
        return m_etat;
    }
    const HelpdeskContent& content() const
    {
        return m_content;
    }
    HelpdeskListe& liste() const
    {
        return *m_liste;
    }
    HelpdeskFil& fil() const
    {
        return *m_fil;
    }

    /// What the screen does each time it appears: the summary, the installation and mailbox wanted, the list
    /// when it is empty, and the conversation a link names.
    QCoro::Task<> apparaitre();
    /// Loads the list of the installation and mailbox shown.
    QCoro::Task<> charger();
    /// Opens the conversation and loads its thread.
    QCoro::Task<> ouvrir(Ticket ticket);
    /// Sends the reply as typed, as the agent of the settings, then reloads the thread.
    QCoro::Task<> envoyer(Ticket ticket);
    /// Asks the AI writer for a draft of the reply from the thread.
    QCoro::Task<> proposer(Ticket ticket);
    /// Asks the server to delete the conversation (to the trash, or for good when it is already there).
    QCoro::Task<> supprimer(Ticket ticket);

    /// Asks whether to delete the conversation, and starts the deletion when the user agrees.
    void demanderSuppression(const Ticket& ticket);
    /// Asks whether to send the reply to the open conversation's customer, and sends it when the user agrees.
    void demanderEnvoi();
    /// The installation and mailbox picked; any change closes the conversation and reloads the list.
    void choisirBoite(const QString& cle, qint64 boiteID);

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ouvrirParId(qint64 id);
    void setReponse(const QString& texte);
    /// The list follows the pair (cle, boiteID): when it is not the one last loaded for, the conversation
    /// closes and the list reloads.
    void suivrePaire();
    /// Closes the open conversation; what is still running for it is no longer applied.
    void fermer();

    HelpdeskEntrees m_entrees;
    Environment m_environment;
    HelpdeskEtat m_etat;
    HelpdeskContent m_content;
    std::pair<QString, qint64> m_paireSuivie; // the pair the list was last reset for
    quint64 m_ouverture = 0;                  // counts the openings and closings of a conversation

    ConsoleAbsente* m_absente = nullptr;
    QSplitter* m_corps = nullptr;
    HelpdeskListe* m_liste = nullptr;
    HelpdeskFil* m_fil = nullptr;
};
