#pragma once

#include "vault/editor/CredentialEditState.h"

#include <QList>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>

class CredentialEditView;
class QMenu;
class QVBoxLayout;

// One line list of the credential editor (the account names of a database, the redirect addresses of an
// OAuth client), edited line by line: a field per line, the menu of known names when there are some, a copy
// button while the line holds text, a remove button; then the add button. It edits the state's list only.
class ListeLignes : public QWidget
{
    Q_OBJECT

public:
    struct Textes
    {
        QString placeholder;
        QString retirer;  // help of the remove button
        QString ajouter;  // label of the add button
        QString nomCopie; // what a copy notes; "" for a list without copy buttons
    };

    /// `noms`: the names the menu of each line offers (none: no menu); read at each redraw.
    ListeLignes(CredentialEditView& vue,
                QList<LigneURI> CredentialEditState::*liste,
                Textes textes,
                std::function<QStringList()> noms,
                QWidget* parent = nullptr);

    /// Follows the state: rows made again when lines were added or removed, texts and buttons updated.
    void rafraichir();

private:
    struct Rangee
    {
        QUuid id;
        QWidget* widget = nullptr;
        std::function<void()> miseAJour;
    };

    QList<LigneURI>& lignes() const;
    LigneURI* ligne(const QUuid& id) const;
    Rangee construireRangee(const QUuid& id);
    void remplirMenu(QMenu& menu, const QUuid& id, const QStringList& noms);

    CredentialEditView& m_vue;
    QList<LigneURI> CredentialEditState::*m_lignes;
    Textes m_textes;
    std::function<QStringList()> m_noms;
    QVBoxLayout* m_rangees = nullptr;
    QList<Rangee> m_construites;
    QStringList m_nomsConnus; // the names offered now, read once per redraw
};
