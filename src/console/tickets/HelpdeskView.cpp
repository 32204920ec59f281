/*
 * Runs the helpdesk screen. It keeps the state in m_etat, derives the display content from it in
 * refresh, and passes that content to the list and thread panes, which report user actions back
 * through callbacks. Loading, opening, sending, proposing and deleting run as detached coroutines.
 * After each await they check a QPointer, and they compare either the installation/mailbox pair or
 * the m_ouverture counter with its value at the start, so a late answer is dropped instead of
 * landing in another conversation. showEvent starts apparaitre, which picks the wanted pair, loads
 * its list and opens a requested ticket number.
 */
#include "console/tickets/HelpdeskView.h"

#include "console/Console.h"
#include "console/kit/ConsoleAbsente.h"
#include "console/tickets/HelpdeskFil.h"
#include "console/tickets/HelpdeskListe.h"
#include "model/AppSettings.h"
#include "platform/async/Detach.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TitreDePage.h"
#include "writing/Anthropic.h"

#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

HelpdeskView::HelpdeskView(HelpdeskEntrees entrees, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_entrees(std::move(entrees))
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("helpdeskView"));
    // The language is read once here, for the page title, which is built only in the constructor.
    const Language language = AppSettings::shared().language();

    auto* content = new QWidget;
    auto* pile = new QVBoxLayout(content);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    m_absente = new ConsoleAbsente(m_environment.ouvrirReglages);
    pile->addWidget(m_absente, 1);

    // The picker reads and writes the pair directly in m_etat. The reload is queued to run after
    // the picker's own handling, and suivrePaire ignores a pair it already follows. For example,
    // if the picker sets the key and then the mailbox in one pass, two calls are queued: the first
    // loads the new pair and the second returns at once.
    ChoixBoite::Liaisons liaisons{
        [this] { return m_etat.cle; },
        [this](const QString& cle) {
            m_etat.cle = cle;
            QMetaObject::invokeMethod(this, &HelpdeskView::suivrePaire, Qt::QueuedConnection);
        },
        [this] { return m_etat.boiteID; },
        [this](qint64 boiteID) {
            m_etat.boiteID = boiteID;
            QMetaObject::invokeMethod(this, &HelpdeskView::suivrePaire, Qt::QueuedConnection);
        },
    };
    // The picker is shown only when the entries fix no mailbox.
    m_liste = new HelpdeskListe(m_environment.console, !m_entrees.boite.has_value(), std::move(liaisons));
    m_liste->setMinimumWidth(listeMinimum);
    m_liste->onRafraichir = [this] {
        async::detach(charger());
    };
    m_liste->onChoisir = [this](qint64 id) {
        ouvrirParId(id);
    };
    // The id is looked up in the current list; an id that is no longer listed is ignored.
    m_liste->onSupprimer = [this](qint64 id) {
        for (const Ticket& ticket : std::as_const(m_etat.tickets)) {
            if (ticket.id == id) {
                demanderSuppression(ticket);
                return;
            }
        }
    };

    m_fil = new HelpdeskFil;
    m_fil->setMinimumWidth(filMinimum);
    m_fil->onReponse = [this](const QString& texte) {
        setReponse(texte);
    };
    m_fil->onProposer = [this] {
        // The proposal starts only with a conversation open and the last derived content allowing
        // it.
        if (m_etat.choisi && m_content.proposerActif) {
            async::detach(proposer(*m_etat.choisi));
        }
    };
    m_fil->onEnvoyer = [this] {
        demanderEnvoi();
    };
    m_fil->onSupprimer = [this] {
        if (m_etat.choisi && m_content.corbeilleActive) {
            demanderSuppression(*m_etat.choisi);
        }
    };

    // The panes cannot be collapsed and only the thread stretches. The list starts at its ideal
    // width and the thread at twice its minimum.
    m_corps = new QSplitter(Qt::Horizontal);
    m_corps->setObjectName(QStringLiteral("helpdeskCorps"));
    m_corps->setChildrenCollapsible(false);
    m_corps->addWidget(m_liste);
    m_corps->addWidget(m_fil);
    m_corps->setStretchFactor(1, 1);
    m_corps->setSizes({listeIdeale, filMinimum * 2});
    m_corps->setContentsMargins(0, 6, 0, 0);
    pile->addWidget(m_corps, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(titrePage(content,
                                helpdesk::titre(m_entrees.boite, language),
                                QStringLiteral("lifepreserver.fill"),
                                Theme::amber(),
                                helpdesk::info(language)));

    connect(&m_environment.console, &Console::changed, this, [this] {
        // Other console changes do not refresh this screen; only a change in whether the console
        // is configured does.
        if (m_environment.console.configuree() != m_content.configuree) {
            refresh(); // the token came or went
        }
    });
    connect(&AppSettings::shared(), &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::consoleURL) {
            refresh(); // the address decides between the page and the notice
        }
    });
    // The first refresh shows the panes, or the notice, before anything is loaded.
    refresh();
}

void HelpdeskView::refresh()
{
    const Language language = AppSettings::shared().language();
    // The content is derived from the state, the entries, whether the console is configured, and
    // the language; the notice and the body are then shown one at a time.
    m_content = helpdeskContent(m_etat, m_entrees, m_environment.console.configuree(), language);
    m_absente->setVisible(!m_content.configuree);
    m_corps->setVisible(m_content.configuree);
    // The list needs only the chosen id, while the thread gets the whole state.
    const std::optional<qint64> choisi = m_etat.choisi ? std::optional<qint64>(m_etat.choisi->id) : std::nullopt;
    m_liste->afficher(m_content, m_etat.tickets, choisi, language);
    m_fil->afficher(m_content, m_etat, language);
}

QCoro::Task<> HelpdeskView::apparaitre()
{
    QPointer<HelpdeskView> self(this);
    // The console summary must be loaded before the wanted pair is read from helpdesksCache.
    co_await m_environment.console.chargerResume(false);
    if (!self) {
        co_return;
    }
    // When the wanted pair differs, the state is reset to it and marked as followed, so a queued
    // suivrePaire for the same pair does not load it a second time.
    const std::pair<QString, qint64> voulue = helpdesk::paireVoulue(m_entrees, m_environment.console.helpdesksCache());
    if (m_etat.cle != voulue.first || m_etat.boiteID != voulue.second) {
        m_etat.cle = voulue.first;
        m_etat.boiteID = voulue.second;
        m_paireSuivie = voulue; // loaded just below when there is an installation
        m_etat.tickets.clear();
        fermer();
        refresh();
    }
    // Loads only when no list is held; with an empty key nothing is loaded.
    if (m_etat.tickets.isEmpty() && !m_etat.cle.isEmpty()) {
        co_await charger();
        if (!self) {
            co_return;
        }
    }
    // A ticket number from the entries is opened only when nothing is chosen, so a later showing
    // leaves the open conversation alone.
    if (m_entrees.numeroAOuvrir && !m_etat.choisi) {
        if (const std::optional<Ticket> ticket = helpdesk::ticketNumero(m_etat.tickets, *m_entrees.numeroAOuvrir)) {
            co_await ouvrir(*ticket);
        }
    }
}

QCoro::Task<> HelpdeskView::charger()
{
    QPointer<HelpdeskView> self(this);
    // The pair is copied before the await so it can be compared with the pair shown once the
    // answer arrives.
    const QString cle = m_etat.cle;
    const qint64 boiteID = m_etat.boiteID;
    m_etat.chargement = true;
    m_etat.erreur.reset();
    refresh();
    const Result<QList<Ticket>> tickets = co_await m_environment.console.tickets(cle, boiteID);
    if (!self) {
        co_return; // the window is gone: touch no member
    }
    // A list of another installation or mailbox than the one now shown would send replies and deletions
    // to the wrong conversations: the load of the new pair writes the list instead.
    if (m_etat.cle == cle && m_etat.boiteID == boiteID) {
        if (tickets.ok()) {
            m_etat.tickets = *tickets;
        } else {
            m_etat.erreur = tickets.errorMessage();
            m_etat.tickets.clear();
        }
    }
    // The flag is cleared even when the result was dropped, so the spinner stops.
    m_etat.chargement = false;
    refresh();
}

QCoro::Task<> HelpdeskView::ouvrir(Ticket ticket)
{
    QPointer<HelpdeskView> self(this);
    // Each opening takes a new number, and fermer increments the counter too. For example, opening
    // A takes 5 and opening B takes 6; when A's answer comes back, 5 differs from 6 and the answer
    // is dropped.
    const quint64 ouverture = ++m_ouverture;
    m_etat.choisi = ticket;
    m_etat.messages.clear();
    // The draft and the confirmation belonged to the previous conversation.
    m_etat.setReponse(QString());
    m_etat.confirmation.reset();
    refresh();
    const Result<Console::TicketDetaille> detail = co_await m_environment.console.ticket(m_etat.cle, ticket.id);
    if (!self || ouverture != m_ouverture) {
        co_return; // another conversation was opened since: this thread is not its
    }
    if (detail.ok()) {
        m_etat.messages = detail->messages; // the list row's record stays the one shown
    } else {
        // On failure the error is shown and the thread stays empty.
        m_etat.erreur = detail.errorMessage();
    }
    refresh();
}

QCoro::Task<> HelpdeskView::envoyer(Ticket ticket)
{
    QPointer<HelpdeskView> self(this);
    // The counter is read, not incremented, because sending opens nothing.
    const quint64 ouverture = m_ouverture;
    m_etat.envoi = true;
    m_etat.erreur.reset();
    m_etat.confirmation.reset();
    refresh();
    const Result<void> envoi = co_await m_environment.console.repondre(m_etat.cle,
                                                                       ticket.id,
                                                                       m_etat.reponse,
                                                                       AppSettings::shared().consoleAgent());
    if (!self) {
        co_return;
    }
    if (!envoi.ok()) {
        m_etat.erreur = envoi.errorMessage(); // the reply stays, to be sent again
    } else if (ouverture == m_ouverture) {
        m_etat.setReponse(QString());
        m_etat.textePropose = false;
        refresh();
        // Reopening reloads the thread, which then includes the sent reply, and increments
        // m_ouverture once. If the counter equals ouverture + 1 afterwards, nothing else was
        // opened or closed in the meantime, so only then is the confirmation shown. For example,
        // ouverture 7 becomes 8 and the check passes. The confirmation is set after ouvrir because
        // ouvrir clears it.
        co_await ouvrir(ticket);
        if (!self) {
            co_return;
        }
        if (m_ouverture == ouverture + 1) {
            m_etat.confirmation = helpdesk::envoyee(AppSettings::shared().language());
        }
    } // else: another conversation is open now; its reply area is not this one's
    // Reached on failure, on success and on a changed conversation alike, so the send spinner
    // always stops.
    m_etat.envoi = false;
    refresh();
}

QCoro::Task<> HelpdeskView::proposer(Ticket ticket)
{
    QPointer<HelpdeskView> self(this);
    const quint64 ouverture = m_ouverture;
    const Language language = AppSettings::shared().language();
    m_etat.propositionEnCours = true;
    m_etat.erreur.reset();
    refresh();
    // The brand name comes from the entries or from the cached helpdesks for the current pair.
    const QString marque =
        helpdesk::marque(m_entrees.boite, m_environment.console.helpdesksCache(), m_etat.cle, m_etat.boiteID);
    const WriterResult<QString> proposition =
        co_await Anthropic::proposerReponse(marque,
                                            ticket.subject.value_or(QString()),
                                            helpdesk::echanges(m_etat.messages, ticket, language));
    if (!self) {
        co_return;
    }
    // Cleared before the branches, so the spinner stops whatever the outcome.
    m_etat.propositionEnCours = false;
    if (ouverture != m_ouverture) {
        // Drafted from another conversation: it must not reach this one's customer.
    } else if (!proposition.ok()) {
        m_etat.erreur = proposition.errorDescription();
    } else if (proposition->isEmpty()) {
        m_etat.erreur = helpdesk::aucunePropositionTexte(language);
    } else {
        m_etat.textePropose = true;
        m_etat.setReponse(*proposition); // over typed text the mark goes at once
    }
    refresh();
}

QCoro::Task<> HelpdeskView::supprimer(Ticket ticket)
{
    QPointer<HelpdeskView> self(this);
    // The key is copied so that, after the await, the open conversation is closed only if it still
    // belongs to the same installation.
    const QString cle = m_etat.cle;
    m_etat.suppressionEnCours = true;
    m_etat.erreur.reset();
    m_etat.confirmation.reset();
    refresh();
    const Result<QString> mode = co_await m_environment.console.supprimerTicket(cle, ticket.id, false);
    if (!self) {
        co_return;
    }
    // On failure both flags are reset and the list is not reloaded.
    if (!mode.ok()) {
        m_etat.erreur = mode.errorMessage();
        m_etat.suppressionEnCours = false;
        m_etat.aSupprimer.reset();
        refresh();
        co_return;
    }
    m_etat.confirmation = helpdesk::suppressionFaite(*mode, AppSettings::shared().language());
    // Ticket ids are compared only within one key, so a conversation with the same id under
    // another installation stays open.
    if (m_etat.choisi && m_etat.choisi->id == ticket.id && m_etat.cle == cle) {
        fermer();
    }
    refresh();
    // suppressionEnCours stays set until both the list and the console events have been reloaded.
    co_await charger();
    if (!self) {
        co_return;
    }
    co_await m_environment.console.chargerEvenements();
    if (!self) {
        co_return;
    }
    m_etat.suppressionEnCours = false;
    m_etat.aSupprimer.reset();
    refresh();
}

void HelpdeskView::demanderSuppression(const Ticket& ticket)
{
    const Language language = AppSettings::shared().language();
    // The pending ticket and the confirm flag are shown before the modal dialog opens.
    m_etat.aSupprimer = ticket;
    m_etat.confirmSuppr = true;
    refresh();
    QPointer<HelpdeskView> self(this);
    const std::optional<int> choix = Presenter::choose(this,
                                                       QMessageBox::Warning,
                                                       helpdesk::titreConfirmationSuppression(language),
                                                       helpdesk::explicationSuppression(language),
                                                       {helpdesk::supprimer(language)},
                                                       helpdesk::annuler(language));
    if (!self) {
        return;
    }
    m_etat.confirmSuppr = false;
    // Index 0 is the single delete button. Cancel or closing the dialog gives another index or no
    // value, and std::optional compares unequal to 0 when empty.
    if (choix == 0) {
        // The ticket is read from the state after the dialog; if it was reset in the meantime,
        // nothing is deleted.
        if (m_etat.aSupprimer) {
            async::detach(supprimer(*m_etat.aSupprimer));
        }
    } else {
        m_etat.aSupprimer.reset();
    }
    refresh();
}

void HelpdeskView::demanderEnvoi()
{
    if (!m_etat.choisi || !m_content.envoyerActif) {
        return;
    }
    const Language language = AppSettings::shared().language();
    // The ticket is copied before the dialog, so the conversation sent to is the one whose address
    // the dialog named.
    const Ticket ticket = *m_etat.choisi;
    m_etat.confirmEnvoi = true;
    QPointer<HelpdeskView> self(this);
    const std::optional<int> choix = Presenter::choose(this,
                                                       QMessageBox::Question,
                                                       helpdesk::titreConfirmationEnvoi(language),
                                                       helpdesk::messageConfirmationEnvoi(ticket.courriel, language),
                                                       {m_content.envoyer},
                                                       helpdesk::annuler(language));
    if (!self) {
        return;
    }
    m_etat.confirmEnvoi = false;
    if (choix == 0) {
        async::detach(envoyer(ticket));
    }
}

void HelpdeskView::choisirBoite(const QString& cle, qint64 boiteID)
{
    m_etat.cle = cle;
    m_etat.boiteID = boiteID;
    suivrePaire();
}

// Closes the open conversation and reloads only when the pair differs from the last one followed.
void HelpdeskView::suivrePaire()
{
    const std::pair<QString, qint64> paire{m_etat.cle, m_etat.boiteID};
    if (paire == m_paireSuivie) {
        return;
    }
    m_paireSuivie = paire;
    fermer();
    refresh();
    async::detach(charger());
}

void HelpdeskView::fermer()
{
    // Gives any opening, sending or proposal still in flight a different number, so it drops its
    // result.
    ++m_ouverture;
    m_etat.fermer();
}

void HelpdeskView::ouvrirParId(qint64 id)
{
    // An id that is not in the current list is ignored.
    for (const Ticket& ticket : std::as_const(m_etat.tickets)) {
        if (ticket.id == id) {
            async::detach(ouvrir(ticket));
            return;
        }
    }
}

void HelpdeskView::setReponse(const QString& texte)
{
    m_etat.setReponse(texte);
    refresh();
}

void HelpdeskView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; only shows caused by the application start apparaitre.
    if (!event->spontaneous()) {
        async::detach(apparaitre());
    }
}

void HelpdeskView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background colour is resolved at each paint, so it follows the theme.
    painter.fillRect(rect(), Theme::night().resolved(this));
}
