#pragma once

#include "mailbox/ecran/FeuilleReponse.h"
#include "mailbox/ecran/MailboxEcran.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class PanneauMessage;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class Verrou;
class BoutonBarre;

// The mailbox page: behind the vault lock, the inbox headers of the mailboxes in scope, newest first, with
// their error rows, multiple selection, moves to Junk or the Trash, refresh and older headers; the selected
// message on the right with its text and the reply sheet. What is shown comes from MailboxEcran.
class MailboxView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listMinimumWidth = 340;
    static constexpr int listIdealWidth = 410;
    static constexpr int paneMinimumWidth = 380;

    MailboxView(mailboxecran::Portee portee, MailboxEcran::Environment environment, QWidget* parent = nullptr);

    MailboxEcran& ecran() const
    {
        return *m_ecran;
    }
    Verrou& verrou() const
    {
        return *m_verrou;
    }
    /// Whether the split view (not the lock screen) is shown.
    bool contenuVisible() const;
    QListWidget& liste() const
    {
        return *m_liste;
    }
    PanneauMessage& panneau() const
    {
        return *m_panneau;
    }
    /// The reply sheet while it is shown.
    FeuilleReponse* feuille() const
    {
        return m_feuille;
    }

    /// The Delete action: asks for confirmation, then moves the selection to the Trash.
    void supprimer();
    /// Opens the reply sheet on the shown message (nothing without a credential for it).
    void repondre();
    /// The rows' context menu entries for the row of `id` (Junk, Delete), as shown.
    QList<QAction*> menuPour(const QString& id, QObject* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow(bool unlocked);
    void render();
    void renderList(const mailboxecran::MailboxContent& content);
    void renderPanneau();
    /// What a finished move left to say: its failure, then the erasing of messages without Trash to confirm.
    void apresDeplacement();

    MailboxEcran* m_ecran;
    QStackedWidget* m_stack;
    Verrou* m_verrou;
    QWidget* m_contenu;
    QListWidget* m_liste;
    QProgressBar* m_lecture;
    PanneauMessage* m_panneau;
    QLabel* m_compte;
    QPushButton* m_indesirable;
    QPushButton* m_supprimer;
    BoutonBarre* m_rafraichir;
    QProgressBar* m_action;
    QPointer<FeuilleReponse> m_feuille;
    QString m_lu; // the identity whose text the pane last asked for
    // The rows last drawn: a change of selection alone keeps them, with the view's anchor for Shift-clicks.
    std::optional<mailboxecran::MailboxContent> m_lignesDessinees;
    bool m_apresDeplacementEnAttente = false;
};

// The right-hand pane: a placeholder, or the one selected message's header, text and Reply button.
class PanneauMessage : public QWidget
{
    Q_OBJECT

public:
    explicit PanneauMessage(QWidget* parent = nullptr);

    void setContent(const mailboxecran::PanneauContent& content, Language language);
    const mailboxecran::PanneauContent& content() const
    {
        return m_content;
    }
    QPushButton& repondre() const
    {
        return *m_repondre;
    }

Q_SIGNALS:
    void repondreDemande();

private:
    mailboxecran::PanneauContent m_content;
    QStackedWidget* m_stack;
    QLabel* m_placeholder;
    QLabel* m_sujet;
    QLabel* m_de;
    QLabel* m_adresse;
    QLabel* m_date;
    QPushButton* m_repondre;
    QWidget* m_chargement;
    QLabel* m_chargementTexte;
    QLabel* m_texte;
    QWidget* m_zoneTexte;
};
