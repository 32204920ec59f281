/*
 * Builds the settings page's starting state from the keychain. Five secrets are read through one
 * helper that turns a missing item or bytes that are not valid UTF-8 into the empty text. Every
 * section key from the content is then marked unfolded.
 */
#include "settings/SettingsState.h"

#include "model/Keychain.h"
#include "platform/text/Text.h"
#include "platform/text/Utf8.h"
#include "settings/SettingsContent.h"

namespace
{
// Strict UTF-8: bytes that are not text read as no secret rather than as replacement characters.
QString reglagesSecret(const QString& compte)
{
    const std::optional<QByteArray> octets = Keychain::load(compte);
    if (!octets) {
        return {};
    }
    return utf8::decodeStrictly(*octets).value_or(QString());
}
} // namespace

SettingsState SettingsState::initial()
{
    SettingsState etat;
    // Only the three API keys are trimmed of white space and line breaks; the age key and the
    // console token keep their stored text exactly.
    etat.anthropicKey = text::trimmingWhiteSpaceAndLineBreaks(reglagesSecret(QStringLiteral("anthropic.apikey")));
    etat.deepInfraKey = text::trimmingWhiteSpaceAndLineBreaks(reglagesSecret(QStringLiteral("deepinfra.apikey")));
    etat.openAIKey = text::trimmingWhiteSpaceAndLineBreaks(reglagesSecret(QStringLiteral("openai.apikey")));
    etat.ageSecretKey = reglagesSecret(QStringLiteral("backup.age.secret"));
    etat.consoleToken = reglagesSecret(QStringLiteral("console.token"));
    const QStringList ouverts = reglages::tiroirsOuverts();
    etat.depliees = QSet<QString>(ouverts.begin(), ouverts.end());
    return etat;
}
