#pragma once

#include "console/tickets/HelpdeskContent.h"

#include <QWidget>

#include <functional>

class CardBackground;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class SymbolButton;
class TagBadge;

// The right pane of the helpdesk screen: the open conversation's header with its trash button, one bubble
// per message, and the reply card with the draft and send buttons; or, with no conversation open, an
// invitation to pick one. It decides nothing: it shows the screen's content and reports what the user does.
class HelpdeskFil : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 14;
    static constexpr int bubblePadding = 12;
    static constexpr int bubbleRadius = 10;
    static constexpr qreal agentOpacity = 0.07;
    static constexpr int editorMinimumHeight = 110;

    explicit HelpdeskFil(QWidget* parent = nullptr);

    /// Shows `content`; the bubbles are built again only when the conversation or its thread changed.
    void afficher(const HelpdeskContent& content, const HelpdeskEtat& etat, Language language);

    QPlainTextEdit* editeur() const
    {
        return m_editeur;
    }
    QPushButton* proposer() const
    {
        return m_proposer;
    }
    QPushButton* envoyer() const
    {
        return m_envoyer;
    }
    SymbolButton* corbeille() const
    {
        return m_corbeille;
    }
    /// The bubbles, in the thread's order.
    QList<QWidget*> bulles() const;

    std::function<void(const QString&)> onReponse;
    std::function<void()> onProposer;
    std::function<void()> onEnvoyer;
    std::function<void()> onSupprimer;

private:
    QWidget* construireEntete();
    QWidget* construireReponse();
    void setBadges(const HelpdeskContent& content);

    QStackedLayout* m_pile = nullptr;
    QLabel* m_aucun = nullptr;
    QScrollArea* m_defilement = nullptr;

    QHBoxLayout* m_badges = nullptr;
    TagBadge* m_etat = nullptr;
    TagBadge* m_boite = nullptr;
    QLabel* m_numero = nullptr;
    SymbolButton* m_corbeille = nullptr;
    QLabel* m_sujet = nullptr;
    QLabel* m_contact = nullptr;

    QVBoxLayout* m_fil = nullptr;
    QList<QWidget*> m_bulles;
    std::optional<qint64> m_filDe; // the conversation the bubbles were built for
    QList<MessageTicket> m_filMontre;

    QLabel* m_titreReponse = nullptr;
    QPlainTextEdit* m_editeur = nullptr;
    QPushButton* m_proposer = nullptr;
    QWidget* m_spinnerProposition = nullptr;
    TagBadge* m_badge = nullptr;
    QHBoxLayout* m_controles = nullptr;
    QWidget* m_spinnerEnvoi = nullptr;
    QPushButton* m_envoyer = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_confirmation = nullptr;
};
