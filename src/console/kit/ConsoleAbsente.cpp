/*
 * Builds a centred column of a symbol, a wrapped explanation and a settings button between two
 * stretches. The texts are picked once, in the interface language read at construction. Clicking
 * the button only calls the stored callback, if any. The gear icon is drawn inside a
 * themed::follow closure that resolves the text colour against the button itself.
 */
#include "console/kit/ConsoleAbsente.h"

#include "model/AppSettings.h"
#include "platform/ui/controls/SymbolIcons.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/Themed.h"
#include "platform/ui/typography/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Each pick call here lists its texts in French, English, Spanish and German order; keep that
// order when adding a text.
QString consoleAbsenteExplication(Language language)
{
    return pick(language,
                QStringLiteral("Ces rubriques lisent vos serveurs par un point d'accès protégé par jeton. Renseignez "
                               "son adresse et son jeton dans les réglages pour voir vos contacts, vos tickets et "
                               "vos commandes ici."),
                QStringLiteral("These sections read your servers through a token-protected endpoint. Set its "
                               "address and token in the settings to see your contacts, tickets and orders here."),
                QStringLiteral("Estas secciones leen sus servidores mediante un punto de acceso protegido por "
                               "token. Indique su dirección y token en los ajustes para ver aquí sus contactos, "
                               "tickets y pedidos."),
                QStringLiteral("Diese Bereiche lesen Ihre Server über einen token-geschützten Endpunkt. Hinterlegen "
                               "Sie Adresse und Token in den Einstellungen, um hier Kontakte, Tickets und "
                               "Bestellungen zu sehen."));
}

QString consoleAbsenteBouton(Language language)
{
    return pick(language,
                QStringLiteral("Ouvrir les Réglages"),
                QStringLiteral("Open Settings"),
                QStringLiteral("Abrir Ajustes"),
                QStringLiteral("Einstellungen öffnen"));
}
} // namespace

ConsoleAbsente::ConsoleAbsente(std::function<void()> ouvrirReglages, QWidget* parent)
    : QWidget(parent)
    , m_ouvrirReglages(std::move(ouvrirReglages))
{
    setObjectName(QStringLiteral("consoleAbsente"));
    // Read once: changing the interface language later leaves this widget's texts as they were
    // built.
    const Language language = AppSettings::shared().language();
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(spacing);
    // This top stretch and the one added last share the free height equally, which centres the
    // block vertically.
    layout->addStretch(1);

    auto* symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("consoleAbsenteSymbole"));
    themed::setSymbol(*symbol,
                      QStringLiteral("antenna.radiowaves.left.and.right.slash"),
                      Theme::secondaryText(),
                      symbolSize);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);

    m_explication = themed::plainLabel(consoleAbsenteExplication(language), Theme::secondaryText(), 1.0, QFont::Normal);
    m_explication->setObjectName(QStringLiteral("consoleAbsenteExplication"));
    m_explication->setFont(textstyle::font(TextStyle::callout));
    m_explication->setWordWrap(true);
    m_explication->setAlignment(Qt::AlignHCenter);
    // A fixed width makes the text wrap at explanationWidth pixels whatever the window's width.
    m_explication->setFixedWidth(explanationWidth);
    // Centred by stretches, not by an alignment flag: a layout item with an alignment loses the label's
    // height for its width, and the text would show one line only.
    auto* ligne = new QHBoxLayout;
    ligne->addStretch(1);
    ligne->addWidget(m_explication);
    ligne->addStretch(1);
    layout->addLayout(ligne);

    m_bouton = new QPushButton(consoleAbsenteBouton(language));
    m_bouton->setObjectName(QStringLiteral("ouvrirReglagesButton"));
    // The closure resolves Theme::text against the button, so the gear's colour matches the
    // button's text in the current appearance; it draws at 16 px.
    themed::follow(*m_bouton, [this] {
        m_bouton->setIcon(symbols::icon(QStringLiteral("gearshape"), Theme::text().resolved(m_bouton), 16));
    });
    connect(m_bouton, &QPushButton::clicked, this, [this] {
        // An empty callback is allowed: the click then does nothing instead of throwing
        // std::bad_function_call.
        if (m_ouvrirReglages) {
            m_ouvrirReglages();
        }
    });
    // Only the button is aligned: unlike the label, it has no height that depends on its width.
    layout->addWidget(m_bouton, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}
