// The unlocked side of the vault page: its toolbar, its list, and the sheets and file actions they start.
#include "model/AppSettings.h"
#include "platform/async/Detach.h"
#include "platform/files/Files.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"
#include "vault/VaultSession.h"
#include "vault/VaultView.h"
#include "vault/backup/FeuilleRestaurationCoffre.h"
#include "vault/backup/FeuilleSauvegardeCoffre.h"
#include "vault/backup/FichierCoffre.h"
#include "vault/editor/CredentialEditView.h"
#include "vault/liste/LigneCoffre.h"
#include "vault/liste/LigneSociale.h"
#include "vault/liste/ListeCoffre.h"
#include "vault/pdf/ApercuPDF.h"
#include "vault/social/Presence.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace
{
constexpr int vaultBarreIconSize = 18;

void vaultBarreIcone(QWidget& widget, const QString& symbole, const ThemeColor& couleur, auto setIcon)
{
    // The icon is built inside the callback given to themed::follow, so the colour is resolved
    // against the widget when that callback runs, not once here.
    themed::follow(widget, [&widget, symbole, couleur, setIcon] {
        setIcon(symbols::icon(symbole, couleur.resolved(&widget), vaultBarreIconSize));
    });
}

QToolButton* vaultBarreOutil(const ActionBarre& action, const QString& nom)
{
    auto* outil = new QToolButton;
    outil->setObjectName(nom);
    outil->setText(action.texte);
    outil->setToolTip(action.texte);
    outil->setAccessibleName(action.texte);
    outil->setToolButtonStyle(Qt::ToolButtonIconOnly);
    outil->setAutoRaise(true);
    outil->setIconSize(QSize(vaultBarreIconSize, vaultBarreIconSize));
    // The button shows only its icon; the text still serves as tooltip and accessible name.
    vaultBarreIcone(*outil, action.symbole, Theme::sky(), [outil](const QIcon& icon) { outil->setIcon(icon); });
    outil->setVisible(action.visible);
    outil->setEnabled(action.actif);
    return outil;
}

// A menu item is no widget, so its icon follows the theme through the owning button.
QAction* vaultBarreItem(QMenu& menu, QWidget& owner, const ActionBarre& action, const ThemeColor& couleur)
{
    QAction* item = menu.addAction(action.texte);
    vaultBarreIcone(owner, action.symbole, couleur, [item](const QIcon& icon) { item->setIcon(icon); });
    return item;
}

// Reads a chosen file whole, away from the window.
Result<QByteArray> vaultRestaurationLire(const QString& chemin)
{
    // Runs through QtConcurrent in restaurer, off the window's thread, so it touches no widget.
    return files::readAll(chemin);
}
} // namespace

QWidget* VaultView::construireBarre()
{
    const Language language = AppSettings::shared().language();
    // The toolbar content is computed once, with the probe's state at this moment; later changes
    // reach the verify button only through rafraichirBarre.
    const BarreCoffreContent barre = listeCoffre::barre(m_filtres, presence().enCours(), language);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("vaultBarre"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(ListeCoffre::marge, 4, ListeCoffre::marge, 6);
    row->setSpacing(4);

    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(barre.recherche);
    m_searchField->setClearButtonEnabled(true);
    // Each keystroke goes to setSearch, which redraws the list; setSearch skips equal text, so its
    // own setText does not loop back.
    connect(m_searchField, &QLineEdit::textChanged, this, &VaultView::setSearch);
    row->addWidget(m_searchField, 1);

    m_travail = new QProgressBar;
    m_travail->setObjectName(QStringLiteral("pdfProgress"));
    // A range of 0 to 0 makes Qt draw an indeterminate busy bar, since the PDF work reports no
    // progress.
    m_travail->setRange(0, 0);
    m_travail->setTextVisible(false);
    m_travail->setFixedSize(48, 8);
    m_travail->hide();
    row->addWidget(m_travail);

    // These object names are the ones barre() looks up.
    QToolButton* apercu = vaultBarreOutil(barre.apercuPDF, QStringLiteral("apercuPDFButton"));
    connect(apercu, &QToolButton::clicked, this, [this] { confirmerPDF(ActionPDF::apercu); });
    row->addWidget(apercu);
    QToolButton* exportPDF = vaultBarreOutil(barre.exportPDF, QStringLiteral("exportPDFButton"));
    connect(exportPDF, &QToolButton::clicked, this, [this] { confirmerPDF(ActionPDF::export_); });
    row->addWidget(exportPDF);

    m_verifier = vaultBarreOutil(barre.verifier, QStringLiteral("verifierButton"));
    connect(m_verifier, &QToolButton::clicked, this, [this] { async::detach(verifierComptes()); });
    row->addWidget(m_verifier);

    QToolButton* sauvegarde = vaultBarreOutil(barre.sauvegarde, QStringLiteral("sauvegardeMenu"));
    // InstantPopup opens the menu on a plain click, since the button itself has no action of its
    // own.
    sauvegarde->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(sauvegarde);
    QAction* chiffree = vaultBarreItem(*menu, *sauvegarde, barre.sauvegardeChiffree, Theme::text());
    chiffree->setObjectName(QStringLiteral("sauvegardeChiffreeAction"));
    connect(chiffree, &QAction::triggered, this, [this] { async::detach(sauvegarder()); });
    QAction* restaurer = vaultBarreItem(*menu, *sauvegarde, barre.restaurer, Theme::text());
    restaurer->setObjectName(QStringLiteral("restaurerAction"));
    connect(restaurer, &QAction::triggered, this, [this] { async::detach(this->restaurer()); });
    sauvegarde->setMenu(menu);
    row->addWidget(sauvegarde);

    QToolButton* nouvel = vaultBarreOutil(barre.nouvelAcces, QStringLiteral("nouvelAccesButton"));
    // With no kinds to choose from, a click opens the editor for the page's own filter; otherwise
    // a menu offers each kind.
    if (barre.genres.isEmpty()) {
        connect(nouvel, &QToolButton::clicked, this, [this] { setCreatingKind(m_filtres.filtre); });
    } else {
        nouvel->setPopupMode(QToolButton::InstantPopup);
        auto* genres = new QMenu(nouvel);
        for (const ChoixGenre& choix : barre.genres) {
            QAction* item = vaultBarreItem(*genres,
                                           *nouvel,
                                           {choix.symbole, choix.texte, true, true},
                                           credentialKind::tint(choix.kind));
            // The kind is stored on the item as an integer, so it can be read back from the
            // action.
            item->setData(qint64(choix.kind));
            // Copied out of the loop variable so each lambda captures its own kind by value.
            const CredentialKind kind = choix.kind;
            connect(item, &QAction::triggered, this, [this, kind] { setCreatingKind(kind); });
        }
        nouvel->setMenu(genres);
    }
    row->addWidget(nouvel);
    return bar;
}

QToolButton* VaultView::barre(const QString& objectName) const
{
    // Searches every descendant of the list zone; returns null when no tool button carries that
    // name.
    return m_liste->findChild<QToolButton*>(objectName);
}

void VaultView::rafraichirBarre()
{
    // Connected to Presence::enCoursChanged, so a second probe cannot start while one is running.
    m_verifier->setEnabled(!presence().enCours());
}

void VaultView::rafraichirListe()
{
    // While the vault is closed the list holds nothing; it is made again when the vault opens.
    if (!m_environment.session.unlocked()) {
        return;
    }
    // The index is built lazily and reset by rafraichirIndex and by closing the session, so it is
    // rebuilt only after the vault or its measures change.
    if (!m_index) {
        m_index.emplace(m_credentials.results(), m_mesures.results());
    }
    // Kept in a member because fabriquer reads it when ListeCoffre builds the rows, after this
    // call.
    m_tire = {filtres(), m_filtres, m_deplies, *m_index, AppSettings::shared().language()};
    // The empty state follows the search narrowed by the page's filters: a search that only
    // matches entries the filters exclude still shows the empty label.
    const bool vide = vaultContent::visibles(m_tire.filtres, m_filtres).isEmpty();
    m_listeCoffre->setElements(listeCoffre::elements(m_tire, vide));
}

void VaultView::rafraichirIndex()
{
    // Resetting first makes rafraichirListe rebuild the look-ups from the new query results.
    m_index.reset();
    rafraichirListe();
}

QWidget* VaultView::fabriquer(const ElementListe& element)
{
    switch (element.genre) {
    case ElementListe::Genre::entete: {
        QLabel* entete = themed::plainLabel(element.texte, Theme::secondaryText(), 0.9, QFont::DemiBold);
        entete->setObjectName(QStringLiteral("enteteSection"));
        entete->setContentsMargins(0, 10, 0, 0);
        entete->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        return entete;
    }
    case ElementListe::Genre::ligne:
        // The row content is derived from m_tire, the same source the element list was built from.
        return ligne(vaultSections::ligne(*element.entry, m_tire));
    case ElementListe::Genre::sociale: {
        // A social account is its row plus the state line under it, stacked in one widget.
        const LigneSocialeContent content = vaultSections::ligneSociale(*element.entry, m_tire.index, m_tire.language);
        auto* compte = new QWidget;
        compte->setObjectName(QStringLiteral("compteSocial"));
        auto* colonne = new QVBoxLayout(compte);
        colonne->setContentsMargins(0, 0, 0, 0);
        colonne->setSpacing(4);
        colonne->addWidget(ligneSociale(content));
        colonne->addWidget(etatDuCompte(content.etat));
        return compte;
    }
    // Falls through to the plain-text label after the switch, which is also what any other genre
    // value gets.
    case ElementListe::Genre::vide:
        break;
    }
    // Plain text format, so an entry text is never read as rich text.
    auto* vide = new QLabel(element.texte);
    vide->setObjectName(QStringLiteral("videLabel"));
    vide->setTextFormat(Qt::PlainText);
    vide->setWordWrap(true);
    vide->setFont(textstyle::font(TextStyle::callout));
    themed::setTextColour(*vide, Theme::secondaryText());
    return vide;
}

void VaultView::setCreatingKind(std::optional<CredentialKind> kind)
{
    // The same kind again does nothing, so a repeated click does not open a second editor.
    if (kind == m_creatingKind) {
        return;
    }
    m_creatingKind = kind;
    ouvrirEditeur();
}

CredentialEditView* VaultView::editeur() const
{
    return m_editeur;
}

void VaultView::ouvrirEditeur()
{
    // At most one editor at a time: m_editeur is a QPointer that goes null once the sheet is
    // deleted on close. With neither an entry nor a kind there is nothing to open.
    if (m_editeur || (!m_editing && !m_creatingKind)) {
        return;
    }
    // An entry is edited as the kind it is stored with; a new one starts as the page's database type, and
    // takes no other filter of the page.
    Credential* entry = m_editing;
    const CredentialKind kind = entry ? entry->kind() : *m_creatingKind;
    const std::optional<DBEntryType> dbType = entry ? std::nullopt : m_filtres.dbFiltre;
    auto* sheet =
        new CredentialEditView(m_environment.context, entry, kind, dbType, nullptr, m_environment.session, this);
    // The sheet deletes itself when closed, which clears m_editeur and lets the next editor open.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_editeur = sheet;
    // Captured at opening, so the finished handler undoes whichever state opened this sheet.
    const bool nouveau = entry == nullptr;
    // When the sheet finishes, the state that opened it is cleared: the kind for a new entry, the
    // edited entry otherwise.
    connect(sheet, &QDialog::finished, this, [this, nouveau] {
        if (nouveau) {
            m_creatingKind.reset();
        } else {
            setEditing(nullptr);
        }
    });
    sheet->open();
}

void VaultView::fermerFeuilles()
{
    // findChildren searches recursively, reaching every dialog parented to the page: the editor,
    // the PDF preview and the backup and restore sheets.
    for (QDialog* dialog : findChildren<QDialog*>()) {
        if (!dialog->isVisible()) {
            continue;
        }
        // Rejecting emits finished, so the editor's handler clears its own state as on a normal
        // close.
        dialog->reject();
        // A sheet in the middle of its work finishes it out of sight rather than be cut short.
        if (dialog->isVisible()) {
            dialog->hide();
        }
    }
    // Cleared again after the loop so the state is empty even when a sheet was not visible and was
    // skipped.
    m_creatingKind.reset();
    setEditing(nullptr);
}

Presence& VaultView::presence() const
{
    // With no presence in the environment, the app's shared probe is used.
    return m_environment.presence ? *m_environment.presence : Presence::shared();
}

void VaultView::confirmerPDF(ActionPDF action)
{
    const Language language = AppSettings::shared().language();
    const std::optional<int> choix = Presenter::choose(this,
                                                       QMessageBox::Warning,
                                                       listeCoffre::titreEnClair(language),
                                                       listeCoffre::messageEnClair(language),
                                                       {listeCoffre::continuerEnClair(language)});
    // 0 is the only button offered, continue; the list is checked again because the vault may have
    // locked while the warning was up.
    if (choix == 0 && listeVisible()) {
        async::detach(executerPDF(action));
    }
}

QCoro::Task<> VaultView::executerPDF(ActionPDF action)
{
    QPointer<VaultView> self(this);
    // The listing is the whole vault in label order: neither the search nor the filters narrow it.
    const QList<Credential*> tout = credentials();
    // Copied into the coroutine's frame, so the generator stays held while it is awaited.
    const auto generer = m_environment.genererPDF;
    if (!generer) {
        co_return;
    }
    m_travail->show();
    setCursor(Qt::BusyCursor);
    const std::optional<QByteArray> pdf = co_await generer(tout);
    // The page may be destroyed during generation; then neither the bar nor the cursor is touched
    // again.
    if (!self) {
        co_return;
    }
    m_travail->hide();
    unsetCursor();
    // No PDF, or a vault that locked during generation, ends here, so clear text is never shown
    // over the lock screen.
    if (!pdf || !listeVisible()) {
        co_return;
    }
    if (action == ActionPDF::export_) {
        exporter(*pdf, QString::fromUtf16(listeCoffre::nomPDF), documentSave::ContentType::pdf);
        co_return;
    }
    auto* apercu = new ApercuPDF(*pdf, this);
    apercu->setAttribute(Qt::WA_DeleteOnClose);
    apercu->open();
}

void VaultView::exporter(const QByteArray& data, const QString& nom, documentSave::ContentType type)
{
    // Only a failed Result shows the alert; a successful one says nothing, whatever it carries.
    const Result<std::optional<QString>> ecrit = FichierCoffre{data}.enregistrer(this, nom, type);
    if (!ecrit) {
        // One alert serves the PDF and the backup file alike.
        Presenter::message(this,
                           QMessageBox::Warning,
                           listeCoffre::titreErreurExport(AppSettings::shared().language()),
                           ecrit.errorMessage());
    }
}

QCoro::Task<> VaultView::verifierComptes()
{
    // The whole vault's social entries, whatever the search; the run outlives the page if it must.
    const QList<Credential*> entries = listeCoffre::aSonder(credentials(), m_filtres);
    Presence& probe = presence();
    store::ModelContext& context = m_environment.context;
    // After the await only locals are used, never this, which lets the run go on after the page is
    // gone.
    co_await probe.sonder(entries, context);
}

QCoro::Task<> VaultView::sauvegarder()
{
    // The page can be destroyed during the prompt; the QPointer makes that a silent return.
    QPointer<VaultView> self(this);
    VaultSession& session = m_environment.session;
    // On an open session this answers at once and restarts the auto-lock countdown; on a closed
    // one it prompts the owner.
    const bool ouvert = co_await session.unlock();
    // Stops when the page is gone, the owner did not open the session, or the lock screen is
    // showing.
    if (!self || !ouvert || !listeVisible()) {
        co_return;
    }
    // Captures the QPointer, not this, so a file delivered after the page is destroyed is dropped.
    auto recevoir = [self](const QByteArray& fichier) {
        // The save dialog opens once the sheet has closed, and not over a vault that locked meanwhile.
        QMetaObject::invokeMethod(
            self,
            [self, fichier] {
                if (self && self->listeVisible()) {
                    self->exporter(fichier,
                                   QString::fromUtf16(listeCoffre::nomSauvegarde),
                                   documentSave::ContentType::json);
                }
            },
            Qt::QueuedConnection);
    };
    // credentials() hands the sheet every entry, whatever the search and the filters.
    auto* sheet = new FeuilleSauvegardeCoffre(credentials(), std::move(recevoir), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

QCoro::Task<> VaultView::restaurer()
{
    QPointer<VaultView> self(this);
    VaultSession& session = m_environment.session;
    // Same gate as sauvegarder: an open, confirmed session with the list in view.
    const bool ouvert = co_await session.unlock();
    if (!self || !ouvert || !listeVisible()) {
        co_return;
    }
    // JSON or any data: the backup file written by this page ends in ".sauvegarde", and shows from the start.
    const std::optional<QString> chemin = Presenter::chooseFile(
        this,
        QString(),
        QString(),
        documentSave::openFilters({documentSave::ContentType::json, documentSave::ContentType::data}).join(u";;"));
    // A null path means the panel was cancelled.
    if (!self || !chemin) {
        co_return;
    }
    // The file is read off the window's thread; self is checked again after the await because the
    // page may be gone by then.
    const Result<QByteArray> lu = co_await QtConcurrent::run(vaultRestaurationLire, *chemin);
    // A file that cannot be read opens nothing and says nothing.
    if (!self || !lu || !listeVisible()) {
        co_return;
    }
    // The restore sheet gets the bytes read and the model context it restores into.
    auto* sheet = new FeuilleRestaurationCoffre(*lu, m_environment.context, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}
