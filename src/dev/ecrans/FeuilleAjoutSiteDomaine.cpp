#include "dev/ecrans/FeuilleAjoutSiteDomaine.h"

#include "dev/ecrans/AjoutSiteDev.h"
#include "model/AppSettings.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FeuilleAjoutSiteDomaine::FeuilleAjoutSiteDomaine(const QString& nom,
                                                 const QString& url,
                                                 Actions actions,
                                                 QWidget* parent)
    : FeuilleDev(parent)
    , m_actions(std::move(actions))
    , m_nom(new QLineEdit(nom))
    , m_url(new QLineEdit(url))
    , m_enregistrer(new QPushButton)
{
    setObjectName(QStringLiteral("feuilleAjoutSiteDomaine"));
    setMinimumWidth(380);
    const Language language = AppSettings::shared().language();
    setWindowTitle(ajoutSiteDev::titre(language));

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(20, 20, 20, 20);
    colonne->setSpacing(14);
    QLabel* titre = themed::plainLabel(ajoutSiteDev::titre(language), Theme::text(), 1.0, QFont::Bold);
    titre->setFont(textstyle::font(TextStyle::title3, QFont::Bold));
    colonne->addWidget(titre);
    m_nom->setObjectName(QStringLiteral("nomField"));
    m_nom->setPlaceholderText(ajoutSiteDev::nom(language));
    m_nom->setAccessibleName(ajoutSiteDev::nom(language));
    colonne->addWidget(m_nom);
    m_url->setObjectName(QStringLiteral("urlField"));
    m_url->setPlaceholderText(ajoutSiteDev::adresse());
    m_url->setAccessibleName(ajoutSiteDev::adresse());
    m_url->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhUrlCharactersOnly);
    colonne->addWidget(m_url);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    auto* annuler = new QPushButton(ajoutSiteDev::annuler(language));
    annuler->setObjectName(QStringLiteral("annulerButton"));
    annuler->setAutoDefault(false);
    m_enregistrer->setObjectName(QStringLiteral("enregistrerButton"));
    m_enregistrer->setText(ajoutSiteDev::enregistrer(language));
    m_enregistrer->setDefault(true);
    boutons->addWidget(annuler);
    boutons->addWidget(m_enregistrer);
    colonne->addLayout(boutons);

    const auto saisie = [this] {
        rafraichir();
        if (m_actions.saisie) {
            m_actions.saisie(m_nom->text(), m_url->text());
        }
    };
    connect(m_nom, &QLineEdit::textChanged, this, saisie);
    connect(m_url, &QLineEdit::textChanged, this, saisie);
    connect(annuler, &QPushButton::clicked, this, [this] {
        if (m_actions.annuler) {
            m_actions.annuler();
        }
        reject();
    });
    connect(m_enregistrer, &QPushButton::clicked, this, &FeuilleAjoutSiteDomaine::enregistrer);
    rafraichir();
}

void FeuilleAjoutSiteDomaine::enregistrer()
{
    // Neither text is trimmed: a name of spaces is a name, an empty address is accepted.
    if (m_nom->text().isEmpty()) {
        return;
    }
    if (m_actions.enregistrer) {
        m_actions.enregistrer(m_nom->text(), m_url->text());
    }
    accept();
}

void FeuilleAjoutSiteDomaine::rafraichir()
{
    m_enregistrer->setEnabled(!m_nom->text().isEmpty());
}
