/*
 * Edits one list of lines held in the credential editor's state, with one row per line: a text
 * field, an optional names menu, an optional copy button and a remove button. Rows are matched to
 * lines by QUuid, not by position. The add button and the row handlers change the list in the
 * state and call the view's modifie. rafraichir reconciles the rows with the list, then runs each
 * row's miseAJour closure to push texts and names back into the widgets.
 */
#include "vault/editor/ListeLignes.h"

#include "platform/ui/Mnemonic.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "vault/editor/CredentialEditView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
constexpr int listeLignesBouton = 22;
constexpr int listeLignesIcone = 16;
} // namespace

// liste points to a QList<LigneURI> member of CredentialEditState, read through the view each
// time, so the widget holds no copy of the lines.
ListeLignes::ListeLignes(CredentialEditView& vue,
                         QList<LigneURI> CredentialEditState::*liste,
                         Textes textes,
                         std::function<QStringList()> noms,
                         QWidget* parent)
    : QWidget(parent)
    , m_vue(vue)
    , m_lignes(liste)
    , m_textes(std::move(textes))
    , m_noms(std::move(noms))
{
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(8);
    m_rangees = new QVBoxLayout();
    m_rangees->setContentsMargins(0, 0, 0, 0);
    m_rangees->setSpacing(8);
    pile->addLayout(m_rangees);

    auto* ajouter = new QPushButton(m_textes.ajouter, this);
    ajouter->setObjectName(QStringLiteral("ajouterLigneButton"));
    ajouter->setFlat(true);
    ajouter->setAutoDefault(false);
    ajouter->setCursor(Qt::PointingHandCursor);
    ajouter->setIconSize(QSize(listeLignesIcone, listeLignesIcone));
    ajouter->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    themed::follow(*ajouter, [ajouter] {
        const QColor vert = Theme::ok().resolved(themed::appearanceAround(*ajouter));
        QPalette palette = ajouter->palette();
        palette.setColor(QPalette::ButtonText, vert);
        ajouter->setPalette(palette);
        ajouter->setIcon(symbols::icon(QStringLiteral("plus.circle.fill"), vert, listeLignesIcone * 2));
    });
    pile->addWidget(ajouter, 0, Qt::AlignLeft);
    // Appends a line with a fresh id and empty text; its row is built by rafraichir, not here.
    connect(ajouter, &QPushButton::clicked, this, [this] {
        lignes().append(LigneURI{QUuid::createUuid(), QString()});
        m_vue.modifie();
    });
    rafraichir();
}

QList<LigneURI>& ListeLignes::lignes() const
{
    return m_vue.etat().*m_lignes;
}

// Searches linearly by id and returns null once the line is gone, which every handler below checks
// before writing.
LigneURI* ListeLignes::ligne(const QUuid& id) const
{
    for (LigneURI& l : lignes()) {
        if (l.id == id) {
            return &l;
        }
    }
    return nullptr;
}

void ListeLignes::rafraichir()
{
    const QList<LigneURI>& actuelles = lignes();
    // Rows are rebuilt only when the sequence of ids differs, so text changes alone skip straight
    // to miseAJour. For example, ids [a,b] against built rows [a,b,c] fail on size.
    bool memes = actuelles.size() == m_construites.size();
    for (qsizetype i = 0; memes && i < actuelles.size(); ++i) {
        memes = actuelles[i].id == m_construites[i].id;
    }
    if (!memes) {
        // The rows of lines still there are kept (a field being typed in keeps its focus); the rows of removed
        // lines go once the event loop turns, since one of them may be handling its own remove click.
        QList<Rangee> suivantes;
        for (const LigneURI& l : actuelles) {
            const auto gardee = std::find_if(m_construites.cbegin(), m_construites.cend(), [&l](const Rangee& r) {
                return r.id == l.id;
            });
            suivantes.append(gardee != m_construites.cend() ? *gardee : construireRangee(l.id));
        }
        // Every old row leaves the layout and the kept ones are re-added below in the new order,
        // so a reordered list shows its rows reordered.
        for (const Rangee& ancienne : std::as_const(m_construites)) {
            m_rangees->removeWidget(ancienne.widget);
            const bool gardee = std::any_of(suivantes.cbegin(), suivantes.cend(), [&ancienne](const Rangee& r) {
                return r.id == ancienne.id;
            });
            if (!gardee) {
                ancienne.widget->hide();
                ancienne.widget->deleteLater();
            }
        }
        m_construites = suivantes;
        for (const Rangee& rangee : std::as_const(m_construites)) {
            m_rangees->addWidget(rangee.widget);
        }
    }
    // The names are fetched once per refresh and shared by every row's menu; with no names
    // callback the list is empty.
    m_nomsConnus = m_noms ? m_noms() : QStringList();
    for (const Rangee& rangee : std::as_const(m_construites)) {
        rangee.miseAJour();
    }
}

ListeLignes::Rangee ListeLignes::construireRangee(const QUuid& id)
{
    auto* rangee = new QWidget(this);
    rangee->setObjectName(QStringLiteral("ligneRow"));
    auto* disposition = new QHBoxLayout(rangee);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(8);

    auto* champ = new QLineEdit(rangee);
    champ->setObjectName(QStringLiteral("ligneField"));
    champ->setPlaceholderText(m_textes.placeholder);
    champ->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    disposition->addWidget(champ, 1);
    // textEdited fires only on user input, not on the setText in miseAJour, so a refresh never
    // writes back into the state.
    connect(champ, &QLineEdit::textEdited, this, [this, id](const QString& saisi) {
        if (LigneURI* l = ligne(id)) {
            l->texte = saisi;
            m_vue.modifie();
        }
    });

    SymbolButton* menuBouton = nullptr;
    QMenu* menu = nullptr;
    // The menu exists only when a names callback was given; miseAJour hides its button while that
    // callback yields no names.
    if (m_noms) {
        menuBouton = new SymbolButton(QStringLiteral("list.bullet"), Theme::sky(), listeLignesBouton, rangee);
        menuBouton->setObjectName(QStringLiteral("comptesMenuButton"));
        menu = new QMenu(menuBouton);
        menu->setObjectName(QStringLiteral("comptesMenu"));
        disposition->addWidget(menuBouton);
        connect(menuBouton, &SymbolButton::clicked, menu, [menuBouton, menu] {
            menu->popup(menuBouton->mapToGlobal(QPoint(0, menuBouton->height())));
        });
    }

    QWidget* copie = nullptr;
    if (!m_textes.nomCopie.isEmpty()) {
        // Reads the line's text by id at click time, giving an empty string once the line is gone.
        copie = m_vue.boutonCopie(m_textes.nomCopie, [this, id] {
            const LigneURI* l = ligne(id);
            return l ? l->texte : QString();
        });
        copie->setParent(rangee);
        disposition->addWidget(copie);
    }

    auto* retirer = new SymbolButton(QStringLiteral("minus.circle.fill"), Theme::down(), listeLignesBouton, rangee);
    retirer->setObjectName(QStringLiteral("retirerLigneButton"));
    retirer->setHelp(m_textes.retirer);
    disposition->addWidget(retirer);
    // Removes the line by id only; the row itself is left for rafraichir to dispose of.
    connect(retirer, &SymbolButton::clicked, this, [this, id] {
        lignes().removeIf([&id](const LigneURI& l) { return l.id == id; });
        m_vue.modifie();
    });

    // noms is this row's copy of the names last put into its menu, kept across calls by mutable.
    // The menu is refilled when the known names differ from it, or when the menu's emptiness
    // disagrees with it. For example, on a first call with known names {x, y}, the copy {}
    // differs, so the menu gets two actions and the button shows.
    auto miseAJour = [this, id, champ, menuBouton, menu, copie, noms = QStringList()]() mutable {
        const LigneURI* l = ligne(id);
        const QString texte = l ? l->texte : QString();
        if (champ->text() != texte) {
            const QSignalBlocker bloque(champ);
            champ->setText(texte);
        }
        if (copie) {
            copie->setVisible(!texte.isEmpty()); // as typed: a line of blanks can be copied
        }
        if (menu) {
            if (m_nomsConnus != noms || menu->isEmpty() != noms.isEmpty()) {
                noms = m_nomsConnus;
                remplirMenu(*menu, id, noms);
            }
            menuBouton->setVisible(!noms.isEmpty());
        }
    };
    return {id, rangee, std::move(miseAJour)};
}

void ListeLignes::remplirMenu(QMenu& menu, const QUuid& id, const QStringList& noms)
{
    menu.clear();
    for (const QString& nom : noms) {
        // The escaped name only labels the action; triggering it writes the raw name into the
        // line.
        QAction* action = menu.addAction(mnemonic::escaped(nom));
        connect(action, &QAction::triggered, this, [this, id, nom] {
            if (LigneURI* l = ligne(id)) {
                l->texte = nom; // replaces what was typed
                m_vue.modifie();
            }
        });
    }
}
