/*
 * Asks for a backup password twice, then seals the given entries into an encrypted file and hands
 * its bytes to the exporter callback before accepting. The button is enabled as soon as both
 * fields hold text; the length and match rules of feuillesCoffre::erreurSaisie are checked only
 * when it is pressed. Records are built on the window's thread, then VaultBackup::lireEtChiffrer
 * reads the secrets and seals them on a pool thread. A QPointer guard tells the coroutine whether
 * the sheet survived the wait.
 */
#include "vault/backup/FeuilleSauvegardeCoffre.h"

#include "model/AppSettings.h"
#include "platform/async/Detach.h"
#include "platform/ui/theme/Theme.h"
#include "vault/backup/FeuillesCoffreContent.h"
#include "vault/backup/VaultBackup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrentRun>
#include <qcoro/qcorofuture.h>

FeuilleSauvegardeCoffre::FeuilleSauvegardeCoffre(QList<Credential*> credentials,
                                                 std::function<void(const QByteArray&)> exporter,
                                                 QWidget* parent)
    : FeuilleCoffreCadre(feuillesCoffre::titreSauvegarde(AppSettings::shared().language()),
                         QStringLiteral("lock.square"),
                         parent)
    , m_credentials(std::move(credentials))
    , m_rendre(std::move(exporter))
    , m_language(AppSettings::shared().language())
    , m_mdp(new QLineEdit(this))
    , m_confirme(new QLineEdit(this))
    , m_annuler(new QPushButton(feuillesCoffre::boutonAnnuler(m_language), this))
    , m_exporter(new QPushButton(feuillesCoffre::boutonExporter(m_language), this))
{
    setObjectName(QStringLiteral("feuilleSauvegardeCoffre"));
    m_mdp->setObjectName(QStringLiteral("mdpField"));
    m_confirme->setObjectName(QStringLiteral("confirmeField"));
    m_annuler->setObjectName(QStringLiteral("cancelButton"));
    m_exporter->setObjectName(QStringLiteral("exportButton"));
    m_mdp->setPlaceholderText(feuillesCoffre::invitationMotDePasse(m_language));
    m_confirme->setPlaceholderText(feuillesCoffre::invitationConfirmation(m_language));
    for (QLineEdit* champ : {m_mdp, m_confirme}) {
        champ->setEchoMode(QLineEdit::Password);
        // The message stays while the user corrects: only the next press replaces it.
        connect(champ, &QLineEdit::textChanged, this, &FeuilleSauvegardeCoffre::rafraichir);
    }
    m_annuler->setAutoDefault(false);
    m_exporter->setDefault(true);
    connect(m_annuler, &QPushButton::clicked, this, &FeuilleSauvegardeCoffre::reject);
    connect(m_exporter, &QPushButton::clicked, this, [this] { async::detach(chiffrerEtExporter()); });

    m_pile->addWidget(texte(feuillesCoffre::explicationSauvegarde(m_language), true, Theme::secondaryText()));
    m_pile->addWidget(m_mdp);
    m_pile->addWidget(m_confirme);
    m_pile->addWidget(erreurLabel());
    m_pile->addWidget(m_busy);
    m_pile->addLayout(rangeeBoutons({m_annuler, m_exporter}));
    rafraichir();
}

void FeuilleSauvegardeCoffre::rafraichir()
{
    m_mdp->setEnabled(!occupe());
    m_confirme->setEnabled(!occupe());
    m_annuler->setEnabled(!occupe());
    m_exporter->setEnabled(!occupe() && feuillesCoffre::exportPossible(m_mdp->text(), m_confirme->text()));
}

QCoro::Task<> FeuilleSauvegardeCoffre::chiffrerEtExporter()
{
    // Re-checks the button's own rule, so the coroutine does nothing while busy or with an empty
    // field.
    if (occupe() || !feuillesCoffre::exportPossible(m_mdp->text(), m_confirme->text())) {
        co_return;
    }
    const QString erreur = feuillesCoffre::erreurSaisie(m_mdp->text(), m_confirme->text(), m_language);
    // An empty message is passed too, so a message left by an earlier press is cleared before
    // sealing starts.
    setErreur(erreur);
    if (!erreur.isEmpty()) {
        co_return;
    }
    QPointer<FeuilleSauvegardeCoffre> self(this);
    setOccupe(true);
    // The store is read here, on its thread; the rest runs away from the window.
    QList<FicheExport> fiches = VaultBackup::exporterSansSecrets(m_credentials);
    QFuture<Result<QByteArray>> scellement =
        QtConcurrent::run(&VaultBackup::lireEtChiffrer, std::move(fiches), m_mdp->text());
    const Result<QByteArray> fichier = co_await scellement;
    if (!self) {
        co_return;
    }
    setOccupe(false);
    // A failure keeps the sheet open with both fields filled, so the user can press again.
    if (!fichier) {
        setErreur(fichier.errorMessage());
        co_return;
    }
    // With no callback the bytes are dropped, and the sheet still closes as accepted.
    if (m_rendre) {
        m_rendre(*fichier);
    }
    accept();
}
