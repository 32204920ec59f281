/*
 * Builds the card of a site's page that lists the site's vault entries, one row each, under a
 * header with a key symbol, the title and the copy notice. The constructor lays out the frame once
 * and then listens to the model context: each change naming Credential or Site rebuilds the rows
 * through refresh. refresh takes the ordered entries from accesCarte::lignes and builds each row
 * with ligne. The row buttons lead to copierIdentifiant, to copierSecret (a coroutine that unlocks
 * the session first) and to editer. Every copy outcome goes through setCopie into both m_copie and
 * the NoticeCopie.
 */
#include "vault/acces/AccesCard.h"

#include "model/AppSettings.h"
#include "model/TextesTrousseau.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "model/vault/CredentialKind.h"
#include "platform/async/Detach.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/SymbolButton.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "vault/Vault.h"
#include "vault/VaultSession.h"
#include "vault/editor/CredentialEditView.h"
#include "vault/liste/BoutonLigne.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// m_notice and m_lignesLayout start without a parent. Adding them to header and column, which hang
// under content, gives them their owner.
AccesCard::AccesCard(Site& site, Environment environment, QWidget* parent)
    : CardBackground(nullptr, parent)
    , m_site(site)
    , m_environment(std::move(environment))
    , m_notice(new NoticeCopie)
    , m_lignesLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("accesCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const Language language = AppSettings::shared().language();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* key = new QLabel;
    key->setObjectName(QStringLiteral("accesCardSymbol"));
    themed::setSymbol(*key, QStringLiteral("key.fill"), Theme::sky(), textstyle::pixelSize(TextStyle::headline));
    header->addWidget(key);
    QLabel* title = carteLibelle(accesCarte::titre(language), TextStyle::headline, Theme::text());
    title->setObjectName(QStringLiteral("accesCardTitle"));
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(m_notice);
    column->addLayout(header);

    m_lignesLayout->setContentsMargins(0, 0, 0, 0);
    m_lignesLayout->setSpacing(10);
    column->addLayout(m_lignesLayout);
    setContent(content);
    // m_copie is still default here, with an empty texte, so the notice stays hidden until the
    // first copy.
    m_notice->afficher(m_copie);

    // Changes to other model types leave the rows alone. Only a type list that contains Credential
    // or Site redraws them.
    connect(&m_environment.context, &store::ModelContext::changed, this, [this](const QStringList& types) {
        if (types.contains(QStringLiteral("Credential")) || types.contains(QStringLiteral("Site"))) {
            refresh();
        }
    });
    // The first drawing of the rows, once the layouts are in place.
    refresh();
}

CredentialEditView* AccesCard::editeur() const
{
    return m_editeur.data();
}

void AccesCard::refresh()
{
    // takeAt(0) repeats until the layout is empty. Each row is hidden and detached at once, so it
    // stops taking space before its deferred deletion. The QLayoutItem does not own the widget and
    // is deleted at once.
    while (QLayoutItem* item = m_lignesLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater(); // one of its buttons may be the one being clicked
        }
        delete item;
    }
    // A deleted site draws no rows instead of reading its relationship. m_lignes is replaced as a
    // whole, so lignes() keeps matching the drawn rows in order.
    m_lignes = m_site.isDeleted() ? QList<Credential*>() : accesCarte::lignes(m_site);
    const Language language = AppSettings::shared().language();
    for (Credential* entry : std::as_const(m_lignes)) {
        m_lignesLayout->addWidget(ligne(accesCarte::ligne(*entry), language));
    }
}

// One row, from left to right: the kind symbol, the edit button holding the label and the optional
// user name, a stretch, then the copy buttons.
QWidget* AccesCard::ligne(const LigneAccesCarte& content, Language language)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("accesLine"));
    row->setProperty("uid", content.entry->uid);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* kind = new QLabel;
    kind->setObjectName(QStringLiteral("kindSymbol"));
    kind->setProperty("symbol", content.symbol);
    // The fixed width makes every row's texts start at the same x, whatever the width of the
    // symbol.
    kind->setFixedWidth(20);
    kind->setAlignment(Qt::AlignCenter);
    themed::setSymbol(*kind, content.symbol, content.tint, textstyle::pixelSize(TextStyle::caption));
    layout->addWidget(kind);

    // The edit button is its texts, without chrome.
    auto* edit = new BoutonLigne(QStringLiteral("editEntryButton"));
    auto* texts = new QVBoxLayout(edit);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    QLabel* label = carteLibelle(content.label, TextStyle::callout, Theme::text());
    label->setObjectName(QStringLiteral("labelLabel"));
    // The label lets clicks pass through, so a press on the text reaches the edit button
    // underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a button a label would take the button's text role and miss its colour.
    label->setForegroundRole(QPalette::WindowText);
    texts->addWidget(label);
    // An empty user name drops the second line here and the user-name copy button further down.
    if (!content.username.isEmpty()) {
        QLabel* user = carteLibelle(content.username, TextStyle::caption2, Theme::secondaryText());
        user->setObjectName(QStringLiteral("usernameLabel"));
        user->setAttribute(Qt::WA_TransparentForMouseEvents);
        user->setForegroundRole(QPalette::WindowText);
        texts->addWidget(user);
    }
    Credential* entry = content.entry;
    connect(edit, &BoutonLigne::clicked, this, [this, entry] { editer(*entry); });
    layout->addWidget(edit);
    layout->addStretch(1);

    // The copy buttons are squares 4 pixels larger than the body size: a 17-pixel body gives 21.
    const int box = textstyle::pixelSize(TextStyle::body) + 4;
    if (!content.username.isEmpty()) {
        auto* user = new SymbolButton(QStringLiteral("person.crop.circle"), Theme::secondaryText(), box);
        user->setObjectName(QStringLiteral("copyUserButton"));
        user->setHelp(copieCarte::identifiant(language));
        connect(user, &SymbolButton::clicked, this, [this, entry] { copierIdentifiant(*entry); });
        layout->addWidget(user);
    }
    auto* secret = new SymbolButton(QStringLiteral("doc.on.doc"), Theme::sky(), box);
    secret->setObjectName(QStringLiteral("copySecretButton"));
    secret->setHelp(copieCarte::copier(language));
    // The click handler does not await the task. It hands the task to async::detach and returns
    // while the unlock is still pending.
    connect(secret, &SymbolButton::clicked, this, [this, entry] { async::detach(copierSecret(entry)); });
    layout->addWidget(secret);
    return row;
}

// Copying the user name needs no unlock. echec is false, so the notice appends the copied word to
// the field's name.
void AccesCard::copierIdentifiant(Credential& entry)
{
    m_environment.copier(entry.username);
    setCopie({copieCarte::identifiant(AppSettings::shared().language()), false});
}

// The steps are: unlock, check that the card still exists, check the unlock outcome, read the
// secret, tell an unreadable secret (nullopt) apart from an empty one, then copy. `self` is
// checked because members must not be touched after the await once the card is gone.
QCoro::Task<> AccesCard::copierSecret(Credential* entry)
{
    QPointer<AccesCard> self(this);
    const bool ouvert = co_await m_environment.session.unlock();
    if (!self) {
        co_return; // the card left the page meanwhile
    }
    // The language is read after the await, so the message follows the language in force when the
    // outcome is known.
    const Language language = AppSettings::shared().language();
    if (!ouvert) {
        setCopie({copieCarte::refus(language), true});
        co_return;
    }
    // Entries of the google kind, compared by their stored number, copy the private key instead of
    // the password.
    const bool google = entry->kindRaw == qint64(CredentialKind::google);
    const std::optional<QString> secret =
        google ? Vault::privateKeySiLisible(*entry) : Vault::passwordSiLisible(*entry);
    if (!secret) {
        setCopie({textesTrousseau::lectureImpossible(language), true}); // not "no password": it may be there
        co_return;
    }
    // A secret that can be read but is empty is reported as no password stored, with nothing
    // copied.
    if (secret->isEmpty()) {
        setCopie({accesCarte::aucunMotDePasse(language), true});
        co_return;
    }
    m_environment.copier(*secret);
    setCopie({google ? accesCarte::clePrivee(language) : copieCarte::motDePasse(language), false});
}

// Only one editor exists at a time. A click while one is open does nothing.
void AccesCard::editer(Credential& entry)
{
    if (m_editeur) {
        return;
    }
    m_editing = &entry;
    // An unknown kind number opens the editor as `other`, the same fallback accesCarte::ligne
    // uses.
    const CredentialKind kind = credentialKind::fromRaw(entry.kindRaw).value_or(CredentialKind::other);
    m_editeur =
        new CredentialEditView(m_environment.context, &entry, kind, std::nullopt, nullptr, m_environment.session, this);
    // The dialog deletes itself after closing. The finished handler clears both pointers and
    // redraws, so edits show at once.
    m_editeur->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_editeur, &QDialog::finished, this, [this] {
        m_editeur = nullptr; // closed: it goes later, but a new one may open now
        m_editing = nullptr;
        refresh();
    });
    // open() returns right away with the sheet window-modal. finished arrives later.
    m_editeur->open();
}

// Keeps the card's copy() and the notice's display in step from one value.
void AccesCard::setCopie(const CopieCarte& copie)
{
    m_copie = copie;
    m_notice->afficher(m_copie);
}
