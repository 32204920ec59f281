#pragma once

#include "model/Language.h"
#include "model/vault/CredentialKind.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class Credential;

// The printable A4 listing of every entry of the vault, secrets in clear: the emergency copy the owner keeps
// somewhere safe. It asks for no authentication; its callers decide when to build it.
namespace VaultPDF
{
/// One block of the listing.
struct Entree
{
    QString id; // the entry's uid
    CredentialKind kind = CredentialKind::other;
    QString icone; // symbol name
    ThemeColor couleur = ThemeColor::fixed(QStringLiteral("808080"));
    QString titre;
    QList<std::pair<QString, QString>> lignes; // (label, value), in listing order
};

/// What the listing reads of an entry, copied on the thread of its store so that the secrets can be read
/// and the pages drawn on another.
struct Fiche
{
    QString uid;
    qint64 kindRaw = 0;
    QString label;
    QString username;
    QString hostText;
    qint64 port = 0;
    QString databaseName;
    QString publicKey;
    QString partner;
    qint64 googleTypeRaw = 0;
    qint64 oauthTypeRaw = 0;
    qint64 accessRoleRaw = 0;
    QString displayName;
    QString accountEmail;
    QString accountGroups;
    QString accountID;
    std::optional<QDateTime> joinedAt;
    qint64 aiProviderRaw = 0;
    QString googleProject;
    QString redirectURIs;
    qint64 socialRaw = 0;
    QString loginURL;
    qint64 dbTypeRaw = 0;
    QStringList dbUserList;
    QString notes;
    std::optional<std::pair<QString, QString>> site; // the linked site's name and host
    QString comptePassword;                          // keychain accounts of the two secrets
    QString compteCle;
};

/// One page: the blocks it holds, in order.
using Page = QList<Entree>;

/// The entries' fields, on the thread of their context.
QList<Fiche> fiches(const QList<Credential*>& credentials);

/// The blocks in listing order (by stored kind number, then lower-cased label; stable), labels in
/// `language`, both secrets read from the keychain. Any thread.
QList<Entree> entrees(QList<Fiche> fiches, Language language);

/// entrees() of the credentials in the interface language; on the thread of their context.
QList<Entree> entrees(const QList<Credential*>& credentials);

/// The blocks shared into pages by an estimate of their height (15 points a line plus 42), nothing measured:
/// from 56 points down on the first page, from 24 on the next ones, a page closing before a block that
/// would end below 770. A block is never split; never an empty list (one empty page when there is nothing).
QList<Page> paginer(const QList<Entree>& entrees);

/// The PDF of those pages (595 × 842 points, no document information), `stamp` in the first page's header;
/// nothing when the writer cannot start. Any thread once printFonts::charger() and the symbol font ran.
std::optional<QByteArray> dessiner(const QList<Page>& pages, const QString& stamp);

/// The whole listing of `credentials` (kept alive by their context): their fields copied here, the secrets
/// read and the pages drawn on a worker thread, so the window goes on meanwhile. Nothing when the writer
/// cannot start. GUI thread.
QCoro::Task<std::optional<QByteArray>> generer(QList<Credential*> credentials);

/// The PDF with its document information dictionary emptied and no longer referenced (the writer always
/// puts its producer and creation date there); byte offsets are kept, so the cross-reference table stays
/// right.
QByteArray sansInformations(QByteArray pdf);
} // namespace VaultPDF

/// The moment as the header of the listing shows it: long date and short time in the language's locale.
QString exportStamp(const QDateTime& date, Language language);

/// exportStamp() of now in the interface language.
QString exportStamp();
