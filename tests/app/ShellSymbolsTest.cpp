// Every symbol the app shell draws has a glyph of the icon font: none of them shows the missing-symbol
// placeholder.
#include "app/sidebar/footer/BoutonApparenceContent.h"
#include "model/vault/AIProvider.h"
#include "model/vault/CredentialKind.h"
#include "model/vault/DBEntryType.h"
#include "model/vault/GoogleKeyType.h"
#include "model/vault/SocialNetwork.h"
#include "platform/ui/controls/SymbolIcons.h"

#include <QSet>

#include <gtest/gtest.h>

namespace
{
// The symbols the shell names itself: sidebar rows and headers, footer and window toggles, the menu-bar
// extra, the onboarding, the help and links pages and the components.
const char* const shellSymbols[] = {
    "gauge.with.needle",
    "globe",
    "hammer.fill",
    "key.fill",
    "chart.bar.xaxis",
    "tray.full.fill",
    "tray.fill",
    "envelope.fill",
    "trash",
    "person.2.fill",
    "person.fill",
    "lifepreserver.fill",
    "cart.fill",
    "percent",
    "bubble.left.and.bubble.right.fill",
    "bubble.left.fill",
    "paintpalette.fill",
    "photo.artframe",
    "g.circle.fill",
    "plus.circle",
    "gearshape.fill",
    "questionmark.circle.fill",
    "sun.max.fill",
    "moon.fill",
    "sidebar.left",
    "info.circle",
    "chevron.down",
    "chevron.right",
    "arrow.down.circle.fill",
    "arrow.right.circle.fill",
    "checkmark.circle.fill",
    "exclamationmark.octagon.fill",
    "exclamationmark.triangle.fill",
    "externaldrive.badge.exclamationmark",
    "externaldrive.badge.timemachine",
    "externaldrive.badge.xmark",
    "lock.shield.fill",
    "questionmark.bubble",
    "sparkles",
    "arrow.up.forward.square",
    "bag",
    "checkmark.shield",
    "cloud",
    "dollarsign.circle",
    "envelope.badge",
    "flame",
    "key",
    "list.bullet.rectangle",
    "lock.shield",
    "magnifyingglass",
    "megaphone",
    "speedometer",
    "storefront",
    "tag",
};

// The symbols of the vault's PDF listing and of its preview sheet.
const char* const vaultPdfSymbols[] = {
    "key.fill",
    "doc.richtext",
    "arrow.down.doc",
};

// The symbols of the vault page's header and lock screen and of the credential row.
const char* const vaultPageSymbols[] = {
    "key.fill",
    "person.badge.key.fill",
    "key.horizontal.fill",
    "checkmark.seal.fill",
    "gearshape.2.fill",
    "chart.bar.fill",
    "checkerboard.shield",
    "envelope.fill",
    "cylinder.split.1x2.fill",
    "percent",
    "sparkles",
    "circle.hexagongrid.fill",
    "asterisk",
    "wind",
    "magnifyingglass.circle.fill",
    "cpu.fill",
    "brain.head.profile",
    "bubble.left.and.bubble.right.fill",
    "paintpalette.fill",
    "lock.fill",
    "lock.circle.fill",
    "touchid",
};

// The symbols of the mailbox page, its message pane and its reply sheet.
const char* const mailboxSymbols[] = {
    "tray.full.fill",
    "lock.circle.fill",
    "touchid",
    "exclamationmark.triangle.fill",
    "arrow.down.circle",
    "hand.thumbsdown",
    "trash",
    "arrow.clockwise",
    "envelope.open",
    "arrowshape.turn.up.left.fill",
    "paperplane.fill",
};

QSet<QString> modelSymbols()
{
    QSet<QString> names;
    for (const CredentialKind kind : credentialKind::allCases) {
        names.insert(credentialKind::symbol(kind));
    }
    for (const SocialNetwork network : socialNetwork::allCases) {
        names.insert(socialNetwork::symbol(network));
    }
    for (const GoogleKeyType type : googleKeyType::allCases) {
        names.insert(googleKeyType::symbol(type));
    }
    for (const AIProvider provider : aiProvider::allCases) {
        names.insert(aiProvider::symbol(provider));
    }
    for (const DBEntryType type : dbEntryType::allCases) {
        names.insert(dbEntryType::symbol(type));
    }
    for (const char* choice : {"clair", "sombre"}) {
        names.insert(boutonApparenceContent(QString::fromLatin1(choice), Language::fr).symbol);
    }
    return names;
}
} // namespace

TEST(ShellSymbols, EverySymbolOfTheShellIsAGlyphNotThePlaceholder)
{
    QSet<QString> names = modelSymbols();
    for (const char* name : shellSymbols) {
        names.insert(QString::fromLatin1(name));
    }
    for (const char* name : vaultPdfSymbols) {
        names.insert(QString::fromLatin1(name));
    }
    for (const char* name : vaultPageSymbols) {
        names.insert(QString::fromLatin1(name));
    }
    for (const char* name : mailboxSymbols) {
        names.insert(QString::fromLatin1(name));
    }
    QStringList missing;
    for (const QString& name : std::as_const(names)) {
        if (!symbols::glyph(name)) {
            missing.append(name);
        }
    }
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}
