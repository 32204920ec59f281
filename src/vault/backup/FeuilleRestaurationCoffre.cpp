/*
 * Lets the user type the password of a backup whose bytes the caller already read, decrypts it on
 * a pool thread, merges the records into the store and shows how many entries were created and
 * updated. Two pages share the frame's stack: the password page with Cancel and Restore, and the
 * report page with Close, shown only after a successful merge. rafraichir keeps the controls in
 * step with the busy flag and the password field. restaurer is started detached from the Restore
 * button and checks after each await that the sheet still exists.
 */
#include "vault/backup/FeuilleRestaurationCoffre.h"

#include "model/AppSettings.h"
#include "platform/async/Detach.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/typography/TextStyle.h"
#include "vault/backup/FeuillesCoffreContent.h"
#include "vault/backup/VaultBackup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

FeuilleRestaurationCoffre::FeuilleRestaurationCoffre(QByteArray donnees, store::ModelContext& context, QWidget* parent)
    : FeuilleCoffreCadre(feuillesCoffre::titreRestauration(AppSettings::shared().language()),
                         QStringLiteral("arrow.counterclockwise.circle"),
                         parent)
    , m_donnees(std::move(donnees))
    , m_context(context)
    , m_language(AppSettings::shared().language())
    , m_saisie(new QWidget(this))
    , m_bilan(new QWidget(this))
    , m_rapport(nullptr)
    , m_mdp(new QLineEdit(this))
    , m_annuler(new QPushButton(feuillesCoffre::boutonAnnuler(m_language), this))
    , m_restaurer(new QPushButton(feuillesCoffre::boutonRestaurer(m_language), this))
    , m_fermer(new QPushButton(feuillesCoffre::boutonFermer(m_language), this))
{
    setObjectName(QStringLiteral("feuilleRestaurationCoffre"));
    m_mdp->setObjectName(QStringLiteral("mdpField"));
    m_annuler->setObjectName(QStringLiteral("cancelButton"));
    m_restaurer->setObjectName(QStringLiteral("restoreButton"));
    m_fermer->setObjectName(QStringLiteral("closeButton"));
    m_mdp->setEchoMode(QLineEdit::Password);
    m_mdp->setPlaceholderText(feuillesCoffre::invitationMotDePasse(m_language));
    connect(m_mdp, &QLineEdit::textChanged, this, &FeuilleRestaurationCoffre::rafraichir);
    // Restore is the default button, so Enter in the password field starts it. The other two are
    // not auto-default, so focusing them does not take Enter over.
    m_annuler->setAutoDefault(false);
    m_restaurer->setDefault(true);
    m_fermer->setAutoDefault(false);
    connect(m_annuler, &QPushButton::clicked, this, &FeuilleRestaurationCoffre::reject);
    // The click handler cannot await, so the coroutine is handed to async::detach and runs on its
    // own.
    connect(m_restaurer, &QPushButton::clicked, this, [this] { async::detach(restaurer()); });
    connect(m_fermer, &QPushButton::clicked, this, &FeuilleRestaurationCoffre::accept);

    auto* saisie = new QVBoxLayout(m_saisie);
    saisie->setContentsMargins(0, 0, 0, 0);
    saisie->setSpacing(14);
    saisie->addWidget(texte(feuillesCoffre::explicationRestauration(m_language), true, Theme::secondaryText()));
    saisie->addWidget(m_mdp);
    saisie->addWidget(erreurLabel());
    saisie->addWidget(m_busy);
    saisie->addLayout(rangeeBoutons({m_annuler, m_restaurer}));

    auto* bilan = new QVBoxLayout(m_bilan);
    bilan->setContentsMargins(0, 0, 0, 0);
    bilan->setSpacing(14);
    auto* ligne = new QHBoxLayout();
    auto* coche = new QLabel(m_bilan);
    const int taille = textstyle::pixelSize(TextStyle::callout);
    coche->setPixmap(symbols::icon(QStringLiteral("checkmark.circle.fill"), Theme::ok().resolved(this), taille)
                         .pixmap(taille, taille));
    // The report text is set only on success; until then the label stays empty on a hidden page.
    m_rapport = texte(QString(), false, Theme::ok());
    m_rapport->setObjectName(QStringLiteral("rapportLabel"));
    ligne->addWidget(coche);
    ligne->addWidget(m_rapport, 1);
    bilan->addLayout(ligne);
    bilan->addLayout(rangeeBoutons({m_fermer}));
    m_bilan->hide();

    m_pile->addWidget(m_saisie);
    m_pile->addWidget(m_bilan);
    m_pile->addStretch(1);
    rafraichir();
}

void FeuilleRestaurationCoffre::rafraichir()
{
    m_mdp->setEnabled(!occupe());
    m_annuler->setEnabled(!occupe());
    // Restore needs a non-empty password; its length is not checked here, since only decryption
    // tells whether it is right.
    m_restaurer->setEnabled(!occupe() && !m_mdp->text().isEmpty());
}

QCoro::Task<> FeuilleRestaurationCoffre::restaurer()
{
    if (occupe() || m_mdp->text().isEmpty()) {
        co_return;
    }
    // The sheet may be closed and deleted during either await; the guard lets the coroutine find
    // out and stop without touching members.
    QPointer<FeuilleRestaurationCoffre> self(this);
    setOccupe(true);
    // QtConcurrent::run keeps its own copies of the file bytes and the password text, so the pool
    // thread does not read the sheet.
    QFuture<Result<QList<FicheExport>>> lecture = QtConcurrent::run(VaultBackup::dechiffrer, m_donnees, m_mdp->text());
    const Result<QList<FicheExport>> fiches = co_await lecture;
    if (!self) {
        co_return;
    }
    if (!fiches) {
        setOccupe(false);
        setErreur(feuillesCoffre::echecDechiffrement(m_language)); // the password stays for a correction
        co_return;
    }
    QCoro::Task<Result<VaultBackup::Bilan>> fusion = VaultBackup::restaurerEnFond(*fiches, &m_context);
    const Result<VaultBackup::Bilan> bilan = co_await std::move(fusion);
    if (!self) {
        co_return;
    }
    // The busy flag drops before the result is checked, so both a failed and a successful merge
    // re-enable the controls.
    setOccupe(false);
    if (!bilan) {
        setErreur(bilan.errorMessage());
        co_return;
    }
    setErreur(QString());
    m_rapport->setText(feuillesCoffre::rapport(bilan->creees, bilan->maj, m_language));
    m_saisie->hide();
    m_bilan->show();
    // Default moves to Close, so Enter on the report page closes the sheet with accept.
    m_restaurer->setDefault(false);
    m_fermer->setDefault(true);
    m_fermer->setFocus();
    adjustSize();
}
