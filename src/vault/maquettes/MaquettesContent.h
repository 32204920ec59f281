#pragma once

#include "model/Language.h"

#include <QList>
#include <QString>

#include <optional>

class Credential;

// What the client mock-ups page shows, and its texts.
namespace maquettes
{
/// The mock-up entries in plain text order of their labels (stable), all of them, or only the one whose
/// uid is `uidFiltre` when it is given (none when no entry has it).
QList<Credential*> visibles(QList<Credential*> fiches, const std::optional<QString>& uidFiltre);

/// The page title: the label of the one entry shown, or the generic title.
QString titre(const QList<Credential*>& visibles, const std::optional<QString>& uidFiltre, Language language);

/// The introduction, shown above the cards of the page of every mock-up.
bool introduction(const QList<Credential*>& visibles, const std::optional<QString>& uidFiltre);

/// The address the open link of a card goes to: `hostText` without white space at either end (line
/// breaks stay), when it is a web address with a host. A bare host name gets no scheme and no link, and an
/// address of any other scheme ("file:", a custom handler) none either: a stored address, which an import
/// or a restored backup may have written, must not start a program.
std::optional<QString> url(const QString& hostText);

QString titrePage(Language language);
QString texteIntroduction(Language language);
QString texteVide(Language language);
QString ajouter(Language language);
QString modifier(Language language);
QString ouvrir(Language language);
QString adresse(Language language);
/// The eight bullets of a masked password.
QString masque();
} // namespace maquettes
