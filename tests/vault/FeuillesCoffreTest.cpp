/*
 * Tests the vault's backup and restore sheets, and the pure helpers they share for password
 * validation and restore reports. The fixture installs an in-memory keychain and a French
 * interface. It creates entries whose secrets go through `Vault`, so the sheets read and write
 * real stored secrets. Sealing and key derivation run on a worker thread, so each test pumps
 * events until a visible outcome appears before asserting.
 */
#include "fakes/EventLoop.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/WidgetImage.h"
#include "model/AppSettings.h"
#include "model/Keychain.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/theme/Theme.h"
#include "vault/Vault.h"
#include "vault/backup/FeuilleRestaurationCoffre.h"
#include "vault/backup/FeuilleSauvegardeCoffre.h"
#include "vault/backup/FeuillesCoffreContent.h"
#include "vault/backup/VaultBackup.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Key derivation and sealing run on a worker thread, for real: a loaded machine running the sanitised build
// needs seconds.
constexpr auto workLimit = 90s;
} // namespace

// Length is checked before equality and counts characters rather than UTF-16 units: seven emoji
// are 14 units and still too short, while the flag sequence counts once. Confirmation compares
// canonical forms, so precomposed and decomposed accents match, and a valid pair yields an empty
// string.
TEST(FeuillesCoffre, PasswordIsLongEnoughInVisibleCharactersAndConfirmedByCanonicalEquality)
{
    const QString tropCourt = u"Au moins 8 caractères."_s;
    const QString differents = u"Les deux saisies diffèrent."_s;
    struct Case
    {
        QString mdp;
        QString confirme;
        QString attendu;
    };
    const Case cases[] = {
        {u"abcdefg"_s, u"abcdefg"_s, tropCourt},
        {u"abcdefg"_s, u"autre chose"_s, tropCourt}, // the length is checked first
        {u"🙂🙂🙂🙂🙂🙂🙂"_s,
         u"🙂🙂🙂🙂🙂🙂🙂"_s,
         tropCourt}, // 14 UTF-16 units, 7 characters
        {u"motdepas"_s, u"motdepaS"_s, differents},
        {u"motdepas"_s, u"motdepas"_s, QString()},
        {u"éàü🙂🇫🇷abc"_s, u"éàü🙂🇫🇷abc"_s, QString()}, // 8 characters
        {u"caf\u00e9caf\u00e9"_s, u"cafe\u0301cafe\u0301"_s, QString()},     // NFC against NFD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mdp.toStdString() + " / " + c.confirme.toStdString());
        EXPECT_EQ(feuillesCoffre::erreurSaisie(c.mdp, c.confirme, Language::fr), c.attendu);
    }
    EXPECT_EQ(feuillesCoffre::erreurSaisie(u"abc"_s, u"abc"_s, Language::de), u"Mindestens 8 Zeichen."_s);
    // The report formats created and updated counts in the chosen language, zeros included.
    EXPECT_EQ(feuillesCoffre::rapport(1, 2, Language::fr), u"Fiches créées : 1 · mises à jour : 2"_s);
    EXPECT_EQ(feuillesCoffre::rapport(0, 0, Language::es), u"Fichas creadas: 0 · actualizadas: 0"_s);
}

namespace
{
class FeuillesCoffreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The backend is a member of the fixture and dies with it, so `TearDown` detaches it to
        // avoid leaving a dangling keychain for later tests.
        Keychain::setBackend(&m_keychain);
        AppSettings::shared().setLanguageChoice(u"fr"_s);
    }
    void TearDown() override
    {
        Keychain::setBackend(nullptr);
    }

    // The uid equals the label, and the password is stored through `Vault`, so later secret reads
    // follow the app's own account naming.
    Credential* entree(const QString& uid, const QString& pass)
    {
        auto c = std::make_unique<Credential>(CredentialKind::siteAccess, uid, nullptr);
        c->uid = uid;
        Credential* made = m_context.insert(std::move(c));
        Vault::setPassword(pass, *made);
        return made;
    }

    // Clearing first and typing key by key fires the same edit signals a person would, which the
    // sheets use to enable buttons.
    static void taper(QLineEdit* champ, const QString& texte)
    {
        champ->clear();
        QTest::keyClicks(champ, texte);
    }

    // Saves a screenshot for a person to look at, when the run asks for them.
    static void capture(QWidget& feuille, const QString& nom)
    {
        const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            const QImage image = fakes::paintedImage(feuille, appearance);
            // At least a third of the pixels must be near the night colour in both appearances.
            EXPECT_GT(fakes::pixelsNear(image, Theme::night().resolved(appearance)),
                      image.width() * image.height() / 3);
            if (!dossier.isEmpty()) {
                image.save(
                    QDir(dossier).filePath(nom + (appearance == Appearance::dark ? u"-dark.png"_s : u"-light.png"_s)));
            }
        }
    }

    MemoryKeychain m_keychain;
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    // Declared after `m_store`, so the store exists when this reference is bound.
    store::ModelContext& m_context = m_store->mainContext();
};
} // namespace

TEST_F(FeuillesCoffreTest, BackupSheetRefusesUntilThePasswordIsConfirmedThenHandsOverAFileAndCloses)
{
    entree(u"A"_s, u"secret A"_s);
    QList<QByteArray> rendus;
    FeuilleSauvegardeCoffre feuille(m_context.fetch<Credential>(),
                                    [&rendus](const QByteArray& b) { rendus.append(b); });
    feuille.show();
    // Export stays disabled until both fields hold text; a mismatch is reported only on click.
    EXPECT_FALSE(feuille.exportButton()->isEnabled());
    taper(feuille.mdpField(), u"motdepas"_s);
    EXPECT_FALSE(feuille.exportButton()->isEnabled()); // confirmation still empty
    taper(feuille.confirmeField(), u"motdepaS"_s);
    ASSERT_TRUE(feuille.exportButton()->isEnabled());
    QTest::mouseClick(feuille.exportButton(), Qt::LeftButton);
    EXPECT_EQ(feuille.erreurLabel()->text(), u"Les deux saisies diffèrent."_s);
    EXPECT_TRUE(feuille.erreurLabel()->isVisible());
    taper(feuille.confirmeField(), u"motdepas"_s);
    // Fixing the confirmation does not clear the error until the next attempt.
    EXPECT_EQ(feuille.erreurLabel()->text(), u"Les deux saisies diffèrent."_s); // kept while typing
    capture(feuille, u"sauvegarde"_s);

    QTest::keyClick(feuille.confirmeField(), Qt::Key_Return); // the export button is the default action
    // The file is handed over from the worker, so the test waits for the callback before checking
    // that the sheet closed accepted.
    ASSERT_TRUE(processEventsUntil([&] { return !rendus.isEmpty(); }, workLimit));
    EXPECT_EQ(feuille.result(), QDialog::Accepted);
    EXPECT_FALSE(feuille.isVisible());
    ASSERT_EQ(rendus.size(), 1);
    // Decrypting with the chosen password must return the single entry with its secret.
    const Result<QList<FicheExport>> lu = VaultBackup::dechiffrer(rendus.first(), u"motdepas"_s);
    ASSERT_TRUE(lu.ok());
    ASSERT_EQ(lu->size(), 1);
    EXPECT_EQ(lu->first().pass, u"secret A"_s);
}

TEST_F(FeuillesCoffreTest, BackupSheetSaysTooShortWhateverTheConfirmation)
{
    // The callback fails the test if called, proving that a too-short password never starts an
    // export.
    FeuilleSauvegardeCoffre feuille({}, [](const QByteArray&) { ADD_FAILURE() << "nothing may be handed over"; });
    feuille.show();
    taper(feuille.mdpField(), u"abcdefg"_s);
    taper(feuille.confirmeField(), u"zzz"_s);
    QTest::mouseClick(feuille.exportButton(), Qt::LeftButton);
    EXPECT_EQ(feuille.erreurLabel()->text(), u"Au moins 8 caractères."_s);
    EXPECT_TRUE(feuille.isVisible());
    EXPECT_FALSE(feuille.occupe());
}

TEST_F(FeuillesCoffreTest, RestoreSheetKeepsThePasswordAfterAFailureThenReportsAndReturnCloses)
{
    entree(u"K1"_s, u"old"_s);
    entree(u"K2"_s, u"old"_s);
    QList<FicheExport> fiches;
    for (const QString& uid : {u"K1"_s, u"K2"_s, u"NEW"_s}) {
        FicheExport f;
        f.uid = uid;
        f.label = uid;
        f.pass = u"p-"_s + uid;
        fiches.append(f);
    }
    // On failure `valueOr` yields empty bytes, which the restore would then reject.
    const QByteArray fichier = VaultBackup::chiffrer(fiches, u"le bon mot"_s).valueOr({});
    FeuilleRestaurationCoffre feuille(fichier, m_context);
    feuille.show();
    EXPECT_FALSE(feuille.restoreButton()->isEnabled());

    taper(feuille.mdpField(), u"le mauvais"_s);
    QTest::mouseClick(feuille.restoreButton(), Qt::LeftButton);
    const QString echec = u"Déchiffrement impossible — mot de passe erroné ou fichier abîmé."_s;
    // A wrong password must end the busy state, keep the typed text, and leave the two existing
    // entries untouched.
    ASSERT_TRUE(processEventsUntil([&] { return !feuille.occupe(); }, workLimit));
    EXPECT_EQ(feuille.erreurLabel()->text(), echec);
    EXPECT_EQ(feuille.mdpField()->text(), u"le mauvais"_s);
    EXPECT_EQ(m_context.fetch<Credential>().size(), 2);
    capture(feuille, u"restauration-echec"_s);

    taper(feuille.mdpField(), u"le bon mot"_s);
    QTest::mouseClick(feuille.restoreButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return feuille.rapportLabel()->isVisible(); }, workLimit));
    // K1 and K2 match existing uids and count as updates, while NEW is created. The secrets are
    // replaced, and the context is saved with nothing pending.
    EXPECT_EQ(feuille.rapportLabel()->text(), u"Fiches créées : 1 · mises à jour : 2"_s);
    EXPECT_EQ(m_context.fetch<Credential>().size(), 3);
    EXPECT_EQ(Vault::lireSecret(u"vault.K1.pass"_s), u"p-K1"_s);
    EXPECT_FALSE(m_context.hasChanges());
    capture(feuille, u"restauration-rapport"_s);

    // After the report, Return closes the sheet as accepted.
    QTest::keyClick(&feuille, Qt::Key_Return);
    EXPECT_FALSE(feuille.isVisible());
    EXPECT_EQ(feuille.result(), QDialog::Accepted);
}

TEST_F(FeuillesCoffreTest, RestoringSomethingThatIsNoBackupFails)
{
    // Both empty bytes and a JSON object holding only a version field fail with the same
    // decryption message, and no report is shown.
    for (const QByteArray& donnees : {QByteArray(), QByteArray("{\"version\":1}")}) {
        FeuilleRestaurationCoffre feuille(donnees, m_context);
        feuille.show();
        taper(feuille.mdpField(), u"peu importe"_s);
        QTest::mouseClick(feuille.restoreButton(), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([&] { return !feuille.occupe(); }, workLimit));
        EXPECT_EQ(feuille.erreurLabel()->text(), u"Déchiffrement impossible — mot de passe erroné ou fichier abîmé."_s);
        EXPECT_FALSE(feuille.rapportLabel()->isVisible());
    }
}
